// Fuzz entry point: a snap figure file as QVT text. The input is read by the
// QVT text reader with the shipped program store, call after call into a
// buffer of exactly the room given, as the start-up loads a figure, and then
// as the one figure file of a folder through aoiset.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "tempfile.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "hlwad/stacks.h"
#include "hlwaz/latebound.h"
#include "qvf/api.h"
#include "qvf/qvtread.h"
#include "view/snapfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    static const bool ready = [] {
        m_adinit();
        if (acLoadProgramStore(KV_CL_SHIPPED_STORE, -1) != 0) __builtin_trap();
        static QvfApi q = kv::qvf::api();
        q.CETIN = CETIN;
        kv::lateTable<QvfApi>().install(&q);
        return true;
    }();
    (void)ready;
    acResetLevels();
    acResetProgramStack();
    std::vector<double> room(kSnapFigureWords);
    std::string text(reinterpret_cast<const char*>(data), size);
    FILE* f = size ? fmemopen(text.data(), size, "r") : nullptr;
    int32_t have = 0;
    for (int calls = 0; f && calls < kSnapFigureWords + 1; ++calls) {
        int32_t got = 0;
        const long before = std::ftell(f);
        const int32_t st = CETIN(f, room.data() + have, kSnapFigureWords - have, &got);
        if (st != 0 || got == 0) break;
        if (got < 1 || got > kSnapFigureWords - have || std::ftell(f) <= before) __builtin_trap();
        have += got;
    }
    if (f) std::fclose(f);

    std::string dir = kvfuzz::workPath("kvsnapfuzz-XXXXXX");
    if (!mkdtemp(dir.data())) return 0;
    const std::string file = kvfuzz::writeTemp("kvsnapfuzz", data, size);
    if (!file.empty()) {
        std::error_code ec;
        std::filesystem::rename(file, dir + "/snap1.qvt", ec);
        kvview::setSnapFolder(dir);
        aoiset();
        int32_t words = 0;
        const double* figure = aoSnapFigure(1, &words);
        if (figure && (words < 0 || words > kSnapFigureWords)) __builtin_trap();
        aoisetFree();
        std::filesystem::remove(dir + "/snap1.qvt", ec);
    }
    rmdir(dir.c_str());
    return 0;
}
