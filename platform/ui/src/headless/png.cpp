// PNG files of surfaces (8-bit RGB), through libpng.
#include <png.h>

#include <cstdio>
#include <vector>

#include "kvui/headless.h"

namespace kvui::headless {

namespace {
// Owns the open file and closes it when the enclosing function returns, on the early failures too.
struct File {
    FILE* f = nullptr;
    ~File() {
        if (f) std::fclose(f);
    }
};
}  // namespace

bool savePng(const Surface& surface, const std::string& path) {
    // Tested before the file is opened, because opening with "wb" empties a file already at that
    // path.
    if (surface.width <= 0 || surface.height <= 0) return false;
    File file{std::fopen(path.c_str(), "wb")};
    if (!file.f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // No error handler was given, so libpng reports a failure in a later call by jumping back
    // here, where setjmp then returns nonzero. info is null when its own creation failed.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file.f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width), static_cast<png_uint_32>(surface.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Three bytes a pixel; the top byte of each surface pixel is not stored. 0x336699 becomes
    // 0x33, 0x66, 0x99.
    std::vector<png_byte> row(static_cast<size_t>(surface.width) * 3);
    for (int y = 0; y < surface.height; ++y) {
        const uint32_t* src = surface.row(y);
        for (int x = 0; x < surface.width; ++x) {
            row[static_cast<size_t>(x) * 3 + 0] = static_cast<png_byte>((src[x] >> 16) & 0xFF);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>((src[x] >> 8) & 0xFF);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(src[x] & 0xFF);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The picture is built in a local surface and moved to out only after the last row, so on a false
// return out is as it was.
bool loadPng(const std::string& path, Surface* out) {
    if (!out) return false;
    File file{std::fopen(path.c_str(), "rb")};
    if (!file.f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_init_io(png, file.f);
    png_read_info(png, info);
    // These conversions bring palette, low-depth, 16-bit, gray and transparent pictures to one
    // form, 8-bit RGB, which the three-byte steps below rely on.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    // Must follow the conversions and precede png_get_rowbytes, which then gives the size of a
    // converted row rather than a stored one.
    png_read_update_info(png, info);
    int w = static_cast<int>(png_get_image_width(png, info));
    int h = static_cast<int>(png_get_image_height(png, info));
    Surface s(w, h);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    for (int y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < w; ++x)
            s.set(x, y, (static_cast<uint32_t>(row[static_cast<size_t>(x) * 3]) << 16) |
                            (static_cast<uint32_t>(row[static_cast<size_t>(x) * 3 + 1]) << 8) | row[static_cast<size_t>(x) * 3 + 2]);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    *out = std::move(s);
    return true;
}

}  // namespace kvui::headless
