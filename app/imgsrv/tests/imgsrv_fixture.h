// Pictures and areas for the server's tests: PNG files written with libpng,
// request areas filled field by field.
#pragma once
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kvimage/pixels.h"

namespace imgsrvtest {

// A width x height PNG: 8 bits with a palette, else 24-bit colour.
inline bool writePng(const std::string& path, int width, int height, bool palette)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error callbacks given, libpng reports an error by jumping back here, where the
    // structures and the file are released. The jump target must be set before the writing calls
    // below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // All 256 entries are set because the pixel bytes below run through 0 to 255 and serve as
    // indexes in a palette picture.
    std::vector<png_color> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[static_cast<size_t>(i)] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i), 7};
    // The palette must be set before png_write_info, which writes it out ahead of the pixels.
    if (palette) png_set_PLTE(png, info, colours.data(), 256);
    png_write_info(png, info);
    const int channels = palette ? 1 : 3;
    // PNG rows have no padding, unlike DIB rows: 3 colour pixels are 9 bytes here, not 12.
    std::vector<png_byte> row(static_cast<size_t>(width * channels));
    for (int y = 0; y < height; ++y) {
        for (size_t x = 0; x < row.size(); ++x)
            row[x] = static_cast<png_byte>((x * 7 + static_cast<size_t>(y) * 3) & 255);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so its result decides whether the file
    // counts as written.
    return std::fclose(f) == 0;
}

// A request area written field by field.
struct Area {
    std::vector<uint8_t> bytes;
    // Zero filling gives unset fields the value 0 and supplies the terminator that text leaves
    // out.
    explicit Area(size_t size) : bytes(size, 0) {}
    uint8_t* data() { return bytes.data(); }
    size_t size() const { return bytes.size(); }
    // Copied bytewise because request fields may be unaligned, such as the one at 5. The caller
    // keeps at + 4 within the size.
    void i32(size_t at, int32_t v) { std::memcpy(&bytes[at], &v, 4); }
    void u8(size_t at, uint8_t v) { bytes[at] = v; }
    int32_t i32(size_t at) const
    {
        int32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    }
    int16_t i16(size_t at) const
    {
        int16_t v;
        std::memcpy(&v, &bytes[at], 2);
        return v;
    }
    // No terminator is written, so text that reaches the area's end stays unterminated.
    void text(size_t at, const std::string& s) { std::memcpy(&bytes[at], s.data(), s.size()); }
    // An input picture: its count, then the DIB.
    size_t image(size_t at, const std::vector<uint8_t>& dib)
    {
        // The DIB follows the count with no alignment gap: a count at 47 puts the DIB at 51.
        i32(at, static_cast<int32_t>(dib.size()));
        std::memcpy(&bytes[at + 4], dib.data(), dib.size());
        return at + 4 + dib.size();
    }
};

}  // namespace imgsrvtest
