// Fuzz entry point: arbitrary bytes as the JPEG bands of a print job played
// back into a one-page PDF. Byte 0 gives the rows and byte 1 the columns of
// bands (1-3 each); then each band as a 2-byte length and its bytes, the
// last band taking what is left (a band the bytes run out before is
// missing). The bands are written as "tmp<n>.jpg" of a scratch folder and
// the document to a file beside them: it must be there exactly when the
// playback answers 0, and an answer other than 0 or 9 is a fault.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scratch.h"
#include "output/bandplay.h"

namespace {

std::string bandPath(const std::string& folder, int32_t n) { return folder + "/tmp" + std::to_string(n) + ".jpg"; }

void removeFolder();

const std::string& folder()
{
    // Kept past the exit handlers: the last of them removes the folder.
    static const std::string* f = [] {
        auto* name = new std::string(kvfuzz::newFolder("kv-band-playback-XXXXXX"));
        std::atexit(removeFolder);
        return name;
    }();
    return *f;
}

void removeBands()
{
    for (int32_t n = 0; n < 9; ++n) std::remove(bandPath(folder(), n).c_str());
}

void removeFolder()
{
    removeBands();
    std::remove((folder() + "/page.pdf").c_str());
    rmdir(folder().c_str());
}

bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

void writeBand(int32_t n, const uint8_t* bytes, size_t size)
{
    std::FILE* f = std::fopen(bandPath(folder(), n).c_str(), "wb");
    if (!f) std::abort();
    if (size > 0) std::fwrite(bytes, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 20)) return 0;
    const int32_t rows = 1 + data[0] % 3, columns = 1 + data[1] % 3, bands = rows * columns;
    size_t at = 2;
    removeBands();
    for (int32_t n = 0; n < bands && at <= size; ++n) {
        size_t length = size - at;
        if (n + 1 < bands) {
            if (at + 2 > size) break;
            length = std::min<size_t>(data[at] | size_t{data[at + 1]} << 8, size - at - 2);
            at += 2;
        }
        writeBand(n, data + at, length);
        at += length;
    }
    const std::string target = folder() + "/page.pdf";
    std::remove(target.c_str());
    const int32_t st = kv::output::brPdfFromBands(folder(), rows, columns, 210, 297, target);
    if ((st != 0 && st != 9) || (st == 0) != exists(target)) std::abort();
    return 0;
}
