// Picture elements written as BMP or PNG files.
#include "forms/imagewrite.h"

#include <png.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hlwa4/fileio.h"
#include "hlwaz/status.h"

namespace {

struct Bitmap {
    const uint8_t* dib = nullptr;  // the 40-byte header
    const uint8_t* bits = nullptr;
    int32_t width = 0, height = 0, bits_per_pixel = 0;
    int64_t stride = 0, bytes = 0;  // the DIB's bytes: header and rows
    bool topDown = false;
};

int32_t get32(const uint8_t* p)
{
    int32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}
int16_t get16(const uint8_t* p)
{
    int16_t v = 0;
    std::memcpy(&v, p, 2);
    return v;
}

// The element's bitmap when it holds together within words.
bool bitmapOf(const double* element, int32_t words, Bitmap* b)
{
    if (!element || words < 6) return false;
    int32_t head[2];
    std::memcpy(head, element, sizeof head);
    if (head[0] != 110 || head[1] < 5 || head[1] > words - 1) return false;
    const auto* dib = reinterpret_cast<const uint8_t*>(element + 1);
    const int64_t room = int64_t{head[1]} * 8;
    const int32_t size = get32(dib), width = get32(dib + 4), height = get32(dib + 8);
    const int16_t planes = get16(dib + 12), bits = get16(dib + 14);
    const int32_t compression = get32(dib + 16);
    if (size != 40 || planes != 1 || compression != 0 || (bits != 24 && bits != 32)) return false;
    if (width <= 0 || width > (1 << 16) || height == 0 || height == INT32_MIN || std::abs(height) > (1 << 16))
        return false;
    b->dib = dib;
    b->bits = dib + 40;
    b->width = width;
    b->height = std::abs(height);
    b->topDown = height < 0;
    b->bits_per_pixel = bits;
    b->stride = ((int64_t{width} * bits + 31) / 32) * 4;
    b->bytes = 40 + b->stride * b->height;
    return b->bytes <= room;
}

// Row y of the picture counted from the top.
const uint8_t* rowFromTop(const Bitmap& b, int32_t y)
{
    return b.bits + (b.topDown ? y : b.height - 1 - y) * b.stride;
}

bool writeFile(const char* name, const std::vector<uint8_t>& bytes)
{
    int32_t number = 0;
    if (m_aicopn0(name, "O", "OVER", &number) != 0) return false;
    bool ok = true;
    for (size_t at = 0; ok && at < bytes.size();) {
        const size_t n = std::min<size_t>(bytes.size() - at, size_t{1} << 30);
        ok = m_aicwr(number, bytes.data() + at, static_cast<int32_t>(n)) == 0;
        at += n;
    }
    ok = m_aiccls0(number) == 0 && ok;
    // The delete takes patterns: a name holding one is left as it is.
    if (!ok && !std::strpbrk(name, "*?")) m_aicdel(name);
    return ok;
}

void put32(std::vector<uint8_t>& v, size_t at, int32_t x) { std::memcpy(v.data() + at, &x, 4); }

bool saveBmp(const char* name, const Bitmap& b)
{
    constexpr size_t kFileHeader = 14;
    std::vector<uint8_t> file(kFileHeader + static_cast<size_t>(b.bytes), 0);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, static_cast<int32_t>(file.size()));
    put32(file, 10, static_cast<int32_t>(kFileHeader + 40));
    std::memcpy(file.data() + kFileHeader, b.dib, static_cast<size_t>(b.bytes));
    put32(file, kFileHeader + 20, static_cast<int32_t>(b.stride * b.height));
    return writeFile(name, file);
}

// libpng's failures end in the caller's setjmp without a word on stderr.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

bool savePng(const char* name, const Bitmap& b)
{
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(static_cast<size_t>(b.width) * 3);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &bytes, appendBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(b.width), static_cast<png_uint_32>(b.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int step = b.bits_per_pixel / 8;
    for (int32_t y = 0; y < b.height; ++y) {
        const uint8_t* src = rowFromTop(b, y);
        for (int32_t x = 0; x < b.width; ++x) {
            // DIB pixels are blue, green, red.
            row[static_cast<size_t>(x) * 3 + 0] = src[x * step + 2];
            row[static_cast<size_t>(x) * 3 + 1] = src[x * step + 1];
            row[static_cast<size_t>(x) * 3 + 2] = src[x * step + 0];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return writeFile(name, bytes);
}

int32_t typeOfName(const char* name)
{
    const size_t n = name ? std::strlen(name) : 0;
    if (n < 4) return 0;
    std::string ext(name + n - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".bmp") return kImageBmp;
    if (ext == ".jpg") return kImageJpeg;
    if (ext == ".tif") return kImageTiff;
    if (ext == ".png") return kImagePng;
    return 0;
}

int32_t save(int32_t type, const char* name, const double* element, int32_t words)
{
    if (type == kImageJpeg || type == kImageTiff) return kv::fail(5);
    Bitmap b;
    if (!name || !bitmapOf(element, words, &b)) return kv::fail(3);
    const bool ok = type == kImageBmp ? saveBmp(name, b) : savePng(name, b);
    return ok ? 0 : kv::fail(4);
}

}  // namespace

extern "C" {

KV_EXPORT int32_t biSaveImageByExt(const char* name, const double* element, int32_t words, const void*)
{
    const int32_t type = typeOfName(name);
    if (type == 0) return kv::fail(1);
    return save(type, name, element, words);
}

KV_EXPORT int32_t bifsav(int32_t type, const char* name, const double* element, int32_t words, const void*)
{
    if (type < kImageBmp || type > kImagePng) return kv::fail(2);
    return save(type, name, element, words);
}

}  // extern "C"
