// Image files into picture elements: BMP files read directly, everything
// else left to the outside image library, which is not available here.
#include "forms/imageread.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "hlwa4/fileio.h"
#include "hlwaz/status.h"

namespace {

#pragma pack(push, 1)
struct InfoHeader {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPels, yPels;
    uint32_t clrUsed, clrImportant;
};
#pragma pack(pop)
static_assert(sizeof(InfoHeader) == 40);

constexpr int64_t kFileHeader = 14;

bool endsWithBmp(const char* path) {
    const size_t n = path ? std::strlen(path) : 0;
    if (n < 3) return false;
    return std::tolower(static_cast<unsigned char>(path[n - 3])) == 'b' &&
           std::tolower(static_cast<unsigned char>(path[n - 2])) == 'm' &&
           std::tolower(static_cast<unsigned char>(path[n - 1])) == 'p';
}

int64_t colourEntries(const InfoHeader& h) {
    if (h.bitCount > 8) return 0;
    const int64_t full = int64_t{1} << h.bitCount;
    return h.clrUsed != 0 && h.clrUsed < full ? h.clrUsed : full;
}

int64_t rowBytes(int64_t width, int bits) { return ((width * bits + 31) / 32) * 4; }

// An open file number that closes itself.
class File {
public:
    explicit File(const char* path) { ok_ = path && m_aicopn0(path, "I", "TO", &number_) == 0; }
    ~File() {
        if (ok_) m_aiccls0(number_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool ok() const { return ok_; }
    int64_t size() {
        int32_t s = -1;
        return m_aicGetFileSize(number_, &s) == 0 ? s : -1;
    }
    bool read(int64_t at, void* out, int64_t n) {
        if (n == 0) return true;
        if (m_aiclsk(number_, static_cast<int32_t>(at), 0) != 0) return false;
        int32_t got = 0;
        return m_aicrd(number_, out, static_cast<int32_t>(n), &got) == 0 && got == n;
    }

private:
    int32_t number_ = 0;
    bool ok_ = false;
};

// The headers of a BMP file whose header, colour table and rows lie inside it.
bool readHeaders(File& f, int64_t size, InfoHeader* h) {
    char magic[2];
    if (size < kFileHeader + 40 || !f.read(0, magic, 2) || magic[0] != 'B' || magic[1] != 'M') return false;
    if (!f.read(kFileHeader, h, 40)) return false;
    if (h->size < 40 || h->size > size - kFileHeader || h->width <= 0 || h->height == 0 || h->height == INT32_MIN ||
        h->planes != 1)
        return false;
    switch (h->bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    if (h->width > (1 << 16) || std::abs(h->height) > (1 << 16)) return false;
    return true;
}

// The plain DIB's size of an uncompressed BMP: header, table, rows.
int64_t plainSize(const InfoHeader& h) {
    return 40 + 4 * colourEntries(h) + rowBytes(h.width, h.bitCount) * std::abs(static_cast<int64_t>(h.height));
}

}  // namespace

extern "C" {

KV_EXPORT int32_t biImageInfo(const char* path, void*, int32_t* width, int32_t* height, int32_t* bitsPerPixel,
                              int32_t* rows, int32_t* dibBytes) {
    if (!endsWithBmp(path)) return kv::fail(5);
    File f(path);
    InfoHeader h;
    if (!f.ok() || !readHeaders(f, f.size(), &h)) return kv::fail(1);
    if (width) *width = h.width;
    if (height) *height = h.height;
    if (bitsPerPixel) *bitsPerPixel = h.bitCount;
    if (rows) *rows = static_cast<int32_t>(rowBytes(h.width, h.bitCount));
    if (dibBytes) *dibBytes = static_cast<int32_t>(plainSize(h));
    return 0;
}

KV_EXPORT int32_t biReadPicFile(const char* path, double* buffer, int32_t capacity, int32_t* wordsNeeded) {
    if (!endsWithBmp(path)) {
        // Other files need the outside library: its size query already fails.
        return kv::fail(3);
    }
    File f(path);
    if (!f.ok()) return kv::fail(2);
    const int64_t size = f.size();
    const int64_t needed = (size + 7) / 8;
    if (wordsNeeded) *wordsNeeded = static_cast<int32_t>(std::min<int64_t>(needed, INT32_MAX));
    if (capacity < needed) return kv::fail(1);
    InfoHeader h;
    if (!readHeaders(f, size, &h)) return kv::fail(3);
    // A compressed file needs the outside library to become a plain DIB.
    if (h.compression != 0) return kv::fail(3);
    const int64_t rest = size - kFileHeader - 40;
    const int64_t table = static_cast<int64_t>(h.size) - 40 + 4 * colourEntries(h);
    if (rest < table + rowBytes(h.width, h.bitCount) * std::abs(static_cast<int64_t>(h.height))) return kv::fail(3);
    auto* bytes = reinterpret_cast<char*>(buffer);
    std::memcpy(bytes, &h, 40);
    if (!f.read(kFileHeader + 40, bytes + 40, rest)) return kv::fail(3);
    return 0;
}

KV_EXPORT int32_t biReadImage(const char* path, double* element, int32_t capacity, int32_t* words) {
    if (!element || capacity < 1) return kv::fail(1);
    int32_t needed = 0;
    if (const int32_t st = biReadPicFile(path, element + 1, capacity - 1, &needed); st != 0) {
        if (words) *words = needed + 1;
        return st;
    }
    const int32_t header[2] = {kPictureElementCode, needed};
    std::memcpy(element, header, sizeof header);
    if (words) *words = needed + 1;
    return 0;
}

}  // extern "C"
