// Fuzz entry point: the drawing streams the view core turns into overlay
// items and device records. The first byte chooses the reader (overlay item
// of kind 1, 2 or -1; device records with or without a clip rectangle); the
// rest is the stream's words. Output buffers are exactly their capacity, so
// a write past one is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwad/stacks.h"
#include "view/overlay.h"
#include "view/table.h"
#include "word_input.h"

namespace {

bool setup()
{
    m_adinit();
    ViewWinDesc desc;
    desc.kind = 3;
    desc.func = 1;
    desc.width = 200;
    desc.height = 100;
    desc.frame = reinterpret_cast<kvui::Hwnd>(uintptr_t{0x1000});
    return awRegisterWin(1, &desc) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    kvfuzz::WordInput input;
    if (!ready || !kvfuzz::readWordInput(data, size, input)) return 0;
    const uint8_t which = input.which;
    std::vector<double>& in = input.in;
    const int32_t words = input.words;
    switch (which % 5) {
    case 0:
    case 1:
    case 2: {
        static constexpr int32_t kKinds[3] = {1, 2, -1};
        std::vector<int32_t> item(64 + (which >> 3));
        int32_t length = 0, clipped = 0;
        awrgp(1, in.data(), words, kKinds[which % 5], item.data(), static_cast<int32_t>(item.size()), &length,
              &clipped);
        break;
    }
    default: {
        auto& t = kv::view::table();
        t.clipMode[0] = which % 5 == 4 ? 1 : 0;
        t.clipRect[0] = {-20, -10, 30, 40};
        outputWin = 1;
        const double band[4] = {-100, -50, 100, 50};
        std::memcpy(bandBox, band, sizeof band);
        std::vector<int32_t> out(256 + (which >> 3));
        int32_t written = 0;
        awzstop(in.data(), words, out.data(), static_cast<int32_t>(out.size()), &written);
        break;
    }
    }
    return 0;
}
