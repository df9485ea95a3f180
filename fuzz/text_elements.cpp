// Fuzz entry point: text elements as drawings deliver them (44, 47 and their
// 2D forms, old texts 42 and 10042, label series 186 and 10186, colour grids
// 187), as arbitrary words, through the text generator, the old-format and
// simple generators, the frame, background and path routines and the label
// and grid generators. The first byte chooses the element code, the second
// the engine options; the element's count is made to match its words, and
// every buffer is exactly its capacity, so a read or write past one is caught
// by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "graphics/generators.h"
#include "graphics/text.h"
#include "graphics/textfont.h"
#include "hlwad/stacks.h"

namespace {

bool setup()
{
    m_adinit();
    AgGenerators g{};
    g.agmojn = agmojn;
    g.agTextBox = agTextBox;
    g.agmojnTwin = agmojnTwin;
    g.agfmjn = agfmjn;
    g.agTrueTypeFontSet = agTrueTypeFontSet;
    agSetGenerators(&g);
    agTextFontStart();
#ifdef KV_KIND_TABLES
    a7ReadTypeTables(KV_KIND_TABLES, -1);
#endif
    return true;
}

constexpr int32_t kCodes[] = {47, 44, 10047, 10044, 42, 10042, 186, 10186, 187};

}  // namespace

// The TrueType face set up at the start starts fontconfig, which keeps its
// configuration for the life of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    (void)ready;
    if (size < 16 || size > 64000) return 0;
    const int32_t code = kCodes[data[0] % (sizeof kCodes / sizeof kCodes[0])];
    const uint8_t options = data[1];
    std::vector<double> e((size - 8) / 8);
    std::memcpy(e.data(), data + 8, e.size() * 8);
    const int32_t words = static_cast<int32_t>(e.size());
    const int32_t head[2] = {code, words - 1};
    std::memcpy(e.data(), head, 8);
    agResetEngine();
    agSetIntOption(12, options & 3);
    agSetIntOption(16, (options >> 2) & 1);
    agSetIntOption(17, (options >> 3) & 1);
    agSetIntOption(24, (options >> 4) & 1);
    agSetIntOption(28, (options >> 5) & 1);
    agSetIntOption(34, (options >> 6) & 1);
    const int32_t room = 3000;
    std::vector<double> out(room);
    int32_t written = 0;
    auto check = [&](int32_t status) {
        if (status == 0 && (written < 0 || written > room)) std::abort();
        written = 0;
    };
    switch (code) {
    case 42: check(agOldText3(e.data(), words, out.data(), room, &written)); break;
    case 10042: check(agfmoj(e.data(), words, out.data(), room, &written)); break;
    case 186: check(agcsrb(e.data(), out.data(), room, &written)); break;
    case 10186: check(agfcsrb(e.data(), out.data(), room, &written)); break;
    case 187: check(aghan(e.data(), out.data(), room, &written)); break;
    default: {
        check(agmojn(e.data(), out.data(), room, &written));
        check(agmojnH(e.data(), out.data(), room, &written));
        check(code < 10000 ? agmojnTwin(e.data(), words, out.data(), room, &written)
                           : agfmjn(e.data(), words, out.data(), room, &written));
        double corners[12], box[6], start[3], dir[3];
        agmojnR(e.data(), corners);
        agTextBox(e.data(), box);
        check(agrdmoj(e.data(), out.data(), room, &written));
        agrdmojTwin(e.data(), start, dir);
    }
    }
    agResetEngine();
    return 0;
}
