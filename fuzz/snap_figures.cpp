// Fuzz entry point: a snap figure file as QVT text. The input is read both
// from memory and from a file by the display's QVT reader, call after call
// into a buffer of exactly the room given, as the start-up loads a figure,
// and then as the one figure file of a folder through aoiset.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "tempfile.h"
#include "view/qvtread.h"
#include "view/snapfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    const char* text = reinterpret_cast<const char*>(data);
    std::vector<double> room(kSnapFigureWords);
    size_t pos = 0;
    int32_t have = 0;
    for (;;) {
        int32_t got = 0;
        const size_t before = pos;
        const int32_t st = kvview::qvtReadText(text, size, &pos, room.data() + have, kSnapFigureWords - have, &got);
        if (st != 0 || got == 0) break;
        if (got < 1 || got > kSnapFigureWords - have || pos <= before) __builtin_trap();
        have += got;
    }

    std::string dir = "/tmp/kvsnapfuzz-XXXXXX";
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
