// Image files into picture elements: BMP files without compression read
// directly, JPEG bytes through the converter, everything else through the
// image library's loaders (all over kvimage, in process).
#include "forms/imageread.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "forms/images.h"
#include "hlwa4/fileio.h"
#include "hlwaz/status.h"
#include "kvimage/pixels.h"

namespace {

#pragma pack(push, 1)
// Reads an image file into a buffer of 8-byte words as a 40-byte info header, a colour table and
// pixel rows. biReadPicFile reads an uncompressed BMP directly; other files go to the JPEG
// converter and, if that refuses, to the image library. biReadImage puts one word in front to make
// a picture element. The loaders report the words needed even when the buffer is too small, so a
// caller can enlarge it and call again. The image library is loaded on first use and shared
// through bxIkLibrary.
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
// The header is copied byte for byte from files and library blocks, so padding would shift its
// fields.
static_assert(sizeof(InfoHeader) == 40);

// These bytes come before the info header in a BMP file and are not passed on to the buffer.
constexpr int64_t kFileHeader = 14;

bool endsWithBmp(const char* path) {
    // The last three letters decide, in either case and without asking for a dot. What the file
    // really holds is tested later in readHeaders.
    const size_t n = path ? std::strlen(path) : 0;
    if (n < 3) return false;
    return std::tolower(static_cast<unsigned char>(path[n - 3])) == 'b' &&
           std::tolower(static_cast<unsigned char>(path[n - 2])) == 'm' &&
           std::tolower(static_cast<unsigned char>(path[n - 1])) == 'p';
}

// Byte for byte: ".PNG" goes through the general loader.
bool endsWithLowerPng(const char* path) {
    const size_t n = path ? std::strlen(path) : 0;
    return n >= 4 && std::strcmp(path + n - 4, ".png") == 0;
}

int64_t colourEntries(const InfoHeader& h) {
    if (h.bitCount > 8) return 0;
    const int64_t full = int64_t{1} << h.bitCount;
    // A count of 0, or one above the full table, means the full table: at 8 bits, 16 gives 16
    // entries, while 0 and 300 give 256.
    return h.clrUsed != 0 && h.clrUsed < full ? h.clrUsed : full;
}

int64_t fullEntries(int32_t bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

// An open file number that closes itself.
class File {
public:
    // A null path leaves the object not ok, and the destructor closes just what was opened.
    // Copying is deleted so that one number is not closed twice.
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
        // A short read counts as failure, so callers need not look for partly filled data.
        return m_aicrd(number_, out, static_cast<int32_t>(n), &got) == 0 && got == n;
    }

private:
    int32_t number_ = 0;
    bool ok_ = false;
};

// The headers of a BMP file whose header lies inside it, with a sound depth and sides.
bool readHeaders(File& f, int64_t size, InfoHeader* h) {
    char magic[2];
    if (size < kFileHeader + 40 || !f.read(0, magic, 2) || magic[0] != 'B' || magic[1] != 'M') return false;
    if (!f.read(kFileHeader, h, 40)) return false;
    // A negative height is accepted and its absolute value used; INT32_MIN is refused because it
    // has no positive counterpart in 32 bits.
    if (h->size < 40 || h->size > size - kFileHeader || h->width <= 0 || h->height == 0 || h->height == INT32_MIN ||
        h->planes != 1)
        return false;
    switch (h->bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    return h->width <= kvimage::kMaxSide && std::abs(h->height) <= kvimage::kMaxSide;
}

int32_t setNeeded(int32_t* wordsNeeded, int64_t words) {
    // A count too large for the result is reported as INT32_MAX instead of wrapping.
    if (wordsNeeded) *wordsNeeded = static_cast<int32_t>(std::min<int64_t>(words, INT32_MAX));
    return 0;
}

// The bytes from written up to the end of the words counted set to 0.
void clearTail(double* buffer, int64_t written, int64_t words) {
    if (written < words * 8) std::memset(reinterpret_cast<uint8_t*>(buffer) + written, 0, size_t(words * 8 - written));
}

}  // namespace

extern "C" {

KV_EXPORT int32_t biImageInfo(const char* path, void*, int32_t* width, int32_t* height, int32_t* bitsPerPixel,
                              int32_t* rows, int32_t* dibBytes) {
    IkLibrary& ik = bxIkLibrary();
    // The first call finds no function and loads the library; if it is still absent afterwards,
    // the load did not succeed.
    if (!ik.fileType()) biLoadIKLib();
    if (!ik.fileType()) return kv::fail(5);
    // The library fills 1064 bytes; callers of the library reserve 1072.
    alignas(8) uint8_t info[1072] = {};
    if (!path || ik.fileType()(path, 0, info) == 0) return kv::fail(1);
    int16_t bits = 0;
    int32_t w = 0, h = 0, rowBytes = 0, image = 0;
    std::memcpy(&bits, info, 2);
    std::memcpy(&w, info + 12, 4);
    std::memcpy(&h, info + 16, 4);
    std::memcpy(&rowBytes, info + 20, 4);
    std::memcpy(&image, info + 24, 4);
    if (width) *width = w;
    if (height) *height = h;
    if (bitsPerPixel) *bitsPerPixel = bits;
    if (rows) *rows = rowBytes;
    // Rows are padded to 4 bytes: 10 rows of 13 bytes take 160. The larger of this and the
    // library's own figure is used, so an 8-bit image needs at least 40 + 1024 + 160 = 1224 bytes.
    const int64_t padded = (int64_t{rowBytes} + 3) / 4 * 4 * std::abs(int64_t{h});
    const int64_t total = 40 + 4 * fullEntries(bits) + std::max<int64_t>(image, padded);
    if (dibBytes) *dibBytes = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
    return 0;
}

KV_EXPORT int32_t biLoadWithIK(const char* path, double* buffer, int32_t capacity, int32_t* wordsNeeded) {
    IkLibrary& ik = bxIkLibrary();
    const bool png = endsWithLowerPng(path);
    // The PNG loader is a separate function of the library and is tested by itself.
    if (png ? !ik.pngFileLoad() : !ik.fileLoad()) biLoadIKLib();
    if (png ? !ik.pngFileLoad() : !ik.fileLoad()) return kv::fail(3);
    uint8_t out1 = 0, out2 = 0, out3 = 0;
    void* block =
        png ? ik.pngFileLoad()(path, 2, 0, &out1, &out2, &out3) : ik.fileLoad()(path, 0, 0, 0, 0, &out1, &out2, &out3);
    // The library's status goes into the thousands: status 7 is reported as 7002.
    if (!block) return kv::fail((ik.errorStatus() ? ik.errorStatus()() : 0) * 1000 + 2);
    InfoHeader h;
    std::memcpy(&h, block, 40);
    // The size is worked out from the block's header, with a full colour table for its depth.
    const int64_t size = int64_t{h.size} + 4 * fullEntries(h.bitCount) + h.sizeImage;
    const int64_t needed = (size + 7) / 8;
    // The status is held back instead of returned at once, so the block is released below in
    // either case.
    int32_t status = 0;
    setNeeded(wordsNeeded, needed);
    if (capacity < needed || !buffer) status = 1;
    else {
        std::memcpy(buffer, block, static_cast<size_t>(size));
        clearTail(buffer, size, needed);
    }
    if (ik.freeMemory()) ik.freeMemory()(block);
    return status ? kv::fail(status) : 0;
}

KV_EXPORT int32_t biReadPicFile(const char* path, double* buffer, int32_t capacity, int32_t* wordsNeeded) {
    const bool bmp = endsWithBmp(path);
    if (bmp) {
        File f(path);
        if (!f.ok()) return kv::fail(2);
        const int64_t size = f.size();
        // The whole file is counted, its 14-byte file header included. An unknown size of -1 gives
        // 0 words and is then refused by readHeaders.
        setNeeded(wordsNeeded, (size + 7) / 8);
        if (capacity < (size + 7) / 8 || !buffer) return kv::fail(1);
        InfoHeader h;
        if (!readHeaders(f, size, &h)) return kv::fail(3);
        if (h.compression == 0) {
            // The file's own header and (possibly short) colour table are kept.
            const int64_t rest = size - kFileHeader - 40;
            const int64_t table = static_cast<int64_t>(h.size) - 40 + 4 * colourEntries(h);
            const int64_t rows = kvimage::rowBytes(h.width, h.bitCount) * std::abs(static_cast<int64_t>(h.height));
            // A file cut off within its table or rows is refused before anything is written to the
            // buffer.
            if (rest < table + rows) return kv::fail(3);
            auto* bytes = reinterpret_cast<char*>(buffer);
            std::memcpy(bytes, &h, 40);
            if (!f.read(kFileHeader + 40, bytes + 40, rest)) return kv::fail(3);
            // The words counted for the file header hold no pixels: cleared,
            // so that what the caller's buffer held before is not kept with them.
            clearTail(buffer, 40 + rest, (size + 7) / 8);
            return 0;
        }
    }
    // Compressed BMP files arrive here too, along with all other kinds.
    int32_t width = 0, height = 0, bits = 0, dibBytes = 0;
    if (biImageInfo(path, nullptr, &width, &height, &bits, nullptr, &dibBytes) != 0) return kv::fail(3);
    const int64_t needed = (int64_t{dibBytes} + 7) / 8;
    setNeeded(wordsNeeded, needed);
    if (capacity < needed || !buffer) return kv::fail(1);
    const InfoHeader header{
        40, width, height, 1, static_cast<uint16_t>(bits), 0, static_cast<uint32_t>(dibBytes - 40), 3780, 3780, 0, 0};
    // The converter delivers pixels without a header, so this one is written first and its output
    // placed behind it, from byte 40.
    std::memcpy(buffer, &header, 40);
    std::vector<uint8_t> bytes;
    {
        File f(path);
        if (!f.ok()) return kv::fail(2);
        const int64_t size = f.size();
        // For a BMP the file header is skipped, so the converter's input starts at the info
        // header.
        const int64_t from = bmp ? kFileHeader : 0;
        if (size < from || size > kvimage::kMaxFileBytes) return kv::fail(3);
        bytes.resize(static_cast<size_t>(size - from));
        if (!f.read(from, bytes.data(), size - from)) return kv::fail(3);
    }
    int32_t n = 0;
    const int32_t saved = azerr;
    if (biJpeg2Bitmap(bytes.data(), static_cast<int32_t>(bytes.size()), reinterpret_cast<uint8_t*>(buffer) + 40, &n) ==
        0) {
        // The 5 words are the header's 40 bytes. With n = 100 the count is 13 + 5 = 18 words, or
        // 144 bytes, of which the last 4 are cleared.
        clearTail(buffer, 40 + int64_t{n}, (int64_t{n} + 7) / 8 + 5);
        setNeeded(wordsNeeded, (int64_t{n} + 7) / 8 + 5);
        return 0;
    }
    // A refusal by the converter just means another format, so its error is dropped and the
    // library writes the buffer afresh.
    azerr = saved;
    return biLoadWithIK(path, buffer, capacity, wordsNeeded);
}

KV_EXPORT int32_t biReadImage(const char* path, double* element, int32_t capacity, int32_t* words) {
    if (!element || capacity < 1) return kv::fail(1);
    int32_t needed = 0;
    // The picture starts in the second word, hence the capacity less one and the count plus one.
    // The count is passed on after a failure too, so the caller can size its next attempt.
    if (const int32_t st = biReadPicFile(path, element + 1, capacity - 1, &needed); st != 0) {
        if (words) *words = needed + 1;
        return st;
    }
    // The first word holds two integers: the element code and the number of words that follow.
    const int32_t header[2] = {kPictureElementCode, needed};
    std::memcpy(element, header, sizeof header);
    if (words) *words = needed + 1;
    return 0;
}

}  // extern "C"
