// Image files into picture elements: BMP files read directly, PNG files
// decoded by libpng into 24-bit bitmaps, everything else left to the
// outside image library, which is not available here.
#include "forms/imageread.h"

#include <png.h>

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

bool endsWithPng(const char* path) {
    const size_t n = path ? std::strlen(path) : 0;
    if (n < 4) return false;
    std::string ext(path + n - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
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


// ---- PNG files ----------------------------------------------------------------------------
// A PNG file is taken whole into memory (at most kPngFileMost bytes) and
// decoded from there; pictures beyond 65536 pixels a side or kPngPixelsMost
// pixels are refused before anything is sized from them.
constexpr int64_t kPngFileMost = int64_t{1} << 28;
constexpr int64_t kPngPixelsMost = int64_t{1} << 26;

// libpng's failures end in the caller's setjmp without a word on stderr.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

struct PngSource {
    const uint8_t* data = nullptr;
    size_t size = 0, at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > s->size - s->at) png_error(png, "truncated");
    std::memcpy(out, s->data + s->at, length);
    s->at += length;
}

bool loadFile(const char* path, std::vector<uint8_t>* bytes) {
    File f(path);
    if (!f.ok()) return false;
    const int64_t size = f.size();
    if (size < 8 || size > kPngFileMost) return false;
    bytes->resize(static_cast<size_t>(size));
    return f.read(0, bytes->data(), size);
}

struct PngPicture {
    int32_t width = 0, height = 0;
    int64_t stride = 0;
    int64_t dibBytes() const { return 40 + stride * height; }
};

// Decodes the file's bytes; with out null only the size is read. The rows go
// bottom-up as blue, green, red behind a 40-byte header at out.
bool decodePng(const std::vector<uint8_t>& bytes, PngPicture* picture, uint8_t* out) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    PngSource source{bytes.data(), bytes.size(), 0};
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, readFromMemory);
    png_set_user_limits(png, 1 << 16, 1 << 16);
    png_read_info(png, info);
    const int64_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (width <= 0 || height <= 0 || width * height > kPngPixelsMost) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    picture->width = static_cast<int32_t>(width);
    picture->height = static_cast<int32_t>(height);
    picture->stride = rowBytes(width, 24);
    if (!out) {
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 3) png_error(png, "unexpected row");
    InfoHeader h{};
    h.size = 40;
    h.width = picture->width;
    h.height = picture->height;
    h.planes = 1;
    h.bitCount = 24;
    h.sizeImage = static_cast<uint32_t>(picture->stride * height);
    h.xPels = h.yPels = 3780;
    std::memcpy(out, &h, 40);
    uint8_t* bits = out + 40;
    std::memset(bits, 0, static_cast<size_t>(picture->stride * height));
    // Interlaced files are read in passes over the rows in place.
    for (int pass = 0; pass < passes; ++pass)
        for (int64_t y = 0; y < height; ++y) png_read_row(png, bits + (height - 1 - y) * picture->stride, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

int32_t pngInfo(const char* path, int32_t* width, int32_t* height, int32_t* bitsPerPixel, int32_t* rows,
                int32_t* dibBytes) {
    std::vector<uint8_t> bytes;
    PngPicture p;
    if (!loadFile(path, &bytes) || !decodePng(bytes, &p, nullptr)) return kv::fail(1);
    if (width) *width = p.width;
    if (height) *height = p.height;
    if (bitsPerPixel) *bitsPerPixel = 24;
    if (rows) *rows = static_cast<int32_t>(p.stride);
    if (dibBytes) *dibBytes = static_cast<int32_t>(p.dibBytes());
    return 0;
}

int32_t pngRead(const char* path, double* buffer, int32_t capacity, int32_t* wordsNeeded) {
    std::vector<uint8_t> bytes;
    if (!File(path).ok()) return kv::fail(2);
    PngPicture p;
    if (!loadFile(path, &bytes) || !decodePng(bytes, &p, nullptr)) return kv::fail(3);
    const int64_t needed = (p.dibBytes() + 7) / 8;
    if (wordsNeeded) *wordsNeeded = static_cast<int32_t>(std::min<int64_t>(needed, INT32_MAX));
    if (capacity < needed || !buffer) return kv::fail(1);
    if (!decodePng(bytes, &p, reinterpret_cast<uint8_t*>(buffer))) return kv::fail(3);
    return 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t biImageInfo(const char* path, void*, int32_t* width, int32_t* height, int32_t* bitsPerPixel,
                              int32_t* rows, int32_t* dibBytes) {
    if (endsWithPng(path)) return pngInfo(path, width, height, bitsPerPixel, rows, dibBytes);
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
    if (endsWithPng(path)) return pngRead(path, buffer, capacity, wordsNeeded);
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
