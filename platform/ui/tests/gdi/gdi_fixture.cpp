#include "gdi_fixture.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kvgditest {

Canvas::Canvas(int w, int h, uint32_t fillPx) {
    dc_ = CreateCompatibleDC(nullptr);
    bm_ = CreateCompatibleBitmap(nullptr, w, h);
    old_ = SelectObject(dc_, bm_);
    fill(fillPx);
}

Canvas::~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bm_);
    DeleteDC(dc_);
}

void Canvas::fill(uint32_t px) {
    for (auto& p : surface().pixels) p = px;
}

int Canvas::countNot(uint32_t background) const {
    int n = 0;
    for (uint32_t p : surface().pixels) n += (p & 0xFFFFFF) != background;
    return n;
}

int Canvas::count(uint32_t px) const {
    int n = 0;
    for (uint32_t p : surface().pixels) n += (p & 0xFFFFFF) == px;
    return n;
}

RECT Canvas::inkBox(uint32_t background) const {
    const Surface& s = surface();
    RECT r{s.width, s.height, -1, -1};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if ((s.at(x, y) & 0xFFFFFF) != background) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    if (r.right < 0) return RECT{};
    return r;
}

void Canvas::scramble(uint32_t seed) {
    uint32_t v = seed * 2654435761u + 1;
    for (auto& p : surface().pixels) {
        v = v * 1664525u + 1013904223u;
        p = (v >> 8) & 0xFFFFFF;
    }
}

std::vector<uint32_t> Canvas::snapshot() const { return surface().pixels; }

bool writePng(const Surface& s, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(s.width) * 3);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            uint32_t p = s.at(x, y);
            row[3 * x] = static_cast<png_byte>(p >> 16);
            row[3 * x + 1] = static_cast<png_byte>(p >> 8);
            row[3 * x + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

bool readPng(const std::string& path, Surface* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    png_set_strip_16(png);
    png_set_palette_to_rgb(png);
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    png_read_update_info(png, info);
    int w = static_cast<int>(png_get_image_width(png, info)), h = static_cast<int>(png_get_image_height(png, info));
    out->resize(w, h);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    for (int y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < w; ++x)
            out->set(x, y, (uint32_t(row[3 * x]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x + 2]);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

::testing::AssertionResult matchesReference(const Surface& actual, const std::string& name, int tol, int maxBad) {
    std::string ref = KV_TEST_DATA;
    ref += '/';
    ref += name;
    const char* update = std::getenv("KV_UPDATE_REFERENCE");
    if (update && std::string(update) == "1") {
        if (!writePng(actual, ref)) return ::testing::AssertionFailure() << "cannot write " << ref;
        return ::testing::AssertionSuccess();
    }
    Surface expected;
    if (!readPng(ref, &expected)) return ::testing::AssertionFailure() << "cannot read reference " << ref;
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", reference "
                                             << expected.width << "x" << expected.height;
    Surface diff(actual.width, actual.height);
    int bad = 0;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            uint32_t a = actual.at(x, y), e = expected.at(x, y);
            int worst = 0;
            for (int k = 0; k < 24; k += 8)
                worst = std::max(worst, std::abs(static_cast<int>((a >> k) & 0xFF) - static_cast<int>((e >> k) & 0xFF)));
            bool off = worst > tol;
            bad += off;
            // Differences in red over a faded copy of the reference.
            uint32_t g = ((e >> 16 & 0xFF) + (e >> 8 & 0xFF) + (e & 0xFF)) / 6 + 128;
            diff.set(x, y, off ? 0xFF0000 : (g << 16) | (g << 8) | g);
        }
    if (bad <= maxBad) return ::testing::AssertionSuccess();
    auto dir = std::filesystem::temp_directory_path();
    std::string stem = name.substr(0, name.rfind('.'));
    stem += '-';
    stem += std::to_string(getpid());
    std::string diffPath = (dir / (stem + "-diff.png")).string(), actualPath = (dir / (stem + "-actual.png")).string();
    writePng(diff, diffPath);
    writePng(actual, actualPath);
    return ::testing::AssertionFailure() << bad << " pixels differ by more than " << tol << " (allowed " << maxBad
                                         << "); difference image " << diffPath << ", actual " << actualPath;
}

}  // namespace kvgditest
