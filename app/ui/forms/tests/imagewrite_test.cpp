// Picture elements written as BMP and PNG files and read back, PNG files of
// every colour type read as 24-bit bitmaps, and what is refused.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/imageread.h"
#include "forms/imagewrite.h"
#include "hlwaz/status.h"
#include "kvtest/tempdir.h"

namespace {

// A picture element of width x height pixels given top row first as
// 0xRRGGBB, stored bottom-up (or top-down) with 24 or 32 bits.
std::vector<double> element(int32_t width, int32_t height, int16_t bits, bool topDown,
                            const std::vector<uint32_t>& rgb) {
    // Three pixels take 9 bytes at 24 bits, padded to 12, and exactly 12 bytes at 32 bits, so both
    // depths give the same stride for the test pictures.
    const int32_t stride = ((width * bits + 31) / 32) * 4;
    // Fields not set below stay zero; a zero compression field means plain uncompressed pixels.
    std::vector<uint8_t> dib(40 + static_cast<size_t>(stride * height), 0);
    // A negative height is how a DIB says that its top row comes first.
    const int32_t header[3] = {40, width, topDown ? -height : height};
    std::memcpy(dib.data(), header, 12);
    const int16_t planes = 1;
    std::memcpy(dib.data() + 12, &planes, 2);
    std::memcpy(dib.data() + 14, &bits, 2);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = rgb[static_cast<size_t>(y * width + x)];
            // The caller's rows run from the top, so a bottom-up picture puts row y at height - 1
            // - y: with two rows, row 0 goes last. At 32 bits the fourth byte of a pixel stays 0.
            uint8_t* p = dib.data() + 40 + (topDown ? y : height - 1 - y) * stride + x * (bits / 8);
            p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF;
        }
    std::vector<double> e(1 + (dib.size() + 7) / 8, 0.0);
    // The header word is put together by hand from two 32-bit halves, code 110 and the count of
    // words after it. A 3 x 2 picture has 64 bytes, so the count is 8 and the element 9 words
    // long.
    const int32_t head[2] = {110, static_cast<int32_t>(e.size() - 1)};
    std::memcpy(e.data(), head, 8);
    std::memcpy(e.data() + 1, dib.data(), dib.size());
    return e;
}

// The pixels of a picture element's DIB (24 or 32 bits, either order), top row first.
std::vector<uint32_t> pixelsOf(const std::vector<double>& e) {
    const auto* dib = reinterpret_cast<const uint8_t*>(e.data() + 1);
    int32_t w = 0, h = 0;
    int16_t bits = 0;
    std::memcpy(&w, dib + 4, 4);
    std::memcpy(&h, dib + 8, 4);
    std::memcpy(&bits, dib + 14, 2);
    // The order is read from the sign before the sign is dropped. The pixels then come out in the
    // order element() takes them, so both lists compare directly.
    const bool topDown = h < 0;
    h = std::abs(h);
    const int32_t stride = ((w * bits + 31) / 32) * 4;
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* p = dib + 40 + (topDown ? y : h - 1 - y) * stride + x * (bits / 8);
            out.push_back(static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0]);
        }
    return out;
}

// A PNG file of the colour type, bit depth and interlace, rows given as bytes.
void writePng(const std::string& path, int width, int height, int colourType, int depth, bool interlaced,
              const std::vector<std::vector<uint8_t>>& rows, const std::vector<png_color>& palette = {}) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT leaves just this helper, not the test that called it; the test then fails on
    // reading the file.
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point with a non-zero value, so it must be
    // set before the calls that write. The branch frees the structures and closes the file before
    // failing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        FAIL() << "png write";
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette belongs to the header chunks and has to be set before png_write_info writes
    // them.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (const auto& r : rows) pointers.push_back(const_cast<png_bytep>(r.data()));
    // Takes the whole image as row pointers and makes the passes of an interlaced file itself, so
    // the rows are given in full in both cases.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// Reads into a buffer of 4096 words and cuts it to the count reported. The caller must check the
// status before looking at pixels, since after a failure the element may hold none.
std::vector<double> readBack(const std::string& path, int32_t* status) {
    std::vector<double> e(4096, 0.0);
    int32_t words = 0;
    *status = biReadImage(path.c_str(), e.data(), static_cast<int32_t>(e.size()), &words);
    // At least one word is kept, so the header word can be addressed even when the read reported
    // no words.
    e.resize(static_cast<size_t>(std::max(words, 1)));
    return e;
}

// Two rows of three, all different, so a swapped row, column or colour channel shows up; 0x102030
// has three unequal channels.
const std::vector<uint32_t> kSix = {0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0xFFFFFF, 0x000000};

TEST(ImageWrite, PicturesRoundTripThroughBmpAndPngFiles) {
    kvtest::TempDir dir;
    // Both depths and both row orders go through each format, and the mixed-case names check that
    // the extension is matched without regard to case.
    const struct {
        int16_t bits;
        bool topDown;
        const char* name;
    } cases[] = {
        {32, false, "a.bmp"}, {24, true, "b.BMP"}, {32, false, "c.png"}, {24, true, "d.Png"}, {24, false, "e.png"},
    };
    for (const auto& c : cases) {
        const std::vector<double> e = element(3, 2, c.bits, c.topDown, kSix);
        const std::string path = dir.file(c.name);
        ASSERT_EQ(biSaveImageByExt(path.c_str(), e.data(), static_cast<int32_t>(e.size()), nullptr), 0) << c.name;
        int32_t status = -1;
        const std::vector<double> back = readBack(path, &status);
        ASSERT_EQ(status, 0) << c.name;
        EXPECT_EQ(pixelsOf(back), kSix) << c.name;
        int32_t w = 0, h = 0, bits = 0, row = 0, bytes = 0;
        ASSERT_EQ(biImageInfo(path.c_str(), nullptr, &w, &h, &bits, &row, &bytes), 0) << c.name;
        EXPECT_EQ(w, 3) << c.name;
        // The sign is dropped because a file may keep either row order; the pixels were compared
        // above.
        EXPECT_EQ(std::abs(h), 2) << c.name;
    }
    // By type: the name's extension is not read.
    const std::vector<double> e = element(3, 2, 24, false, kSix);
    const std::string typed = dir.file("typed.bin");
    // Starts at -1 so that the 0 expected below shows that the call stored it.
    int32_t keys = -1;
    ASSERT_EQ(bifsav(kImagePng, typed.c_str(), e.data(), static_cast<int32_t>(e.size()), nullptr, 0, nullptr, &keys),
              0);
    EXPECT_EQ(keys, 0);
    FILE* f = std::fopen(typed.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char magic[4] = {};
    EXPECT_EQ(std::fread(magic, 1, 4, f), 4u);
    std::fclose(f);
    // A PNG file starts with byte 0x89 and the letters PNG, which shows that the type argument
    // chose the format despite the .bin name.
    EXPECT_EQ(std::memcmp(magic, "\x89PNG", 4), 0);
}

TEST(ImageWrite, DamagedElementsUnknownKindsAndUnwritableFilesAreRefused) {
    kvtest::TempDir dir;
    const std::vector<double> good = element(3, 2, 24, false, kSix);
    std::vector<double> short_ = good;
    // good has 9 words, header included, so its true count is 8; writing 9 claims a word past the
    // end.
    int32_t head[2] = {110, static_cast<int32_t>(good.size())};  // one word more than there is
    std::memcpy(short_.data(), head, 8);
    std::vector<double> rle = good;
    const int32_t one = 1;
    // Byte 16 of the DIB header is the compression field; 1 stands for run-length coding, which
    // the writer must not take for plain pixels.
    std::memcpy(reinterpret_cast<uint8_t*>(rle.data() + 1) + 16, &one, 4);
    std::vector<double> wide = good;
    // At 24 bits a row of 1000 pixels needs 3000 bytes, while the element holds 24 bytes of pixels
    // in all.
    const int32_t width = 1000;  // rows beyond the words given
    std::memcpy(reinterpret_cast<uint8_t*>(wide.data() + 1) + 4, &width, 4);
    std::vector<double> sixteen = good;
    // Halving the depth keeps the element sound: a row is 6 bytes padded to 8, so two rows fit in
    // the 24 bytes there.
    const int16_t bits = 16;
    std::memcpy(reinterpret_cast<uint8_t*>(sixteen.data() + 1) + 14, &bits, 2);
    // The statuses tell the causes apart: 5 for a name without a known extension (plain "png" has
    // no dot), 1 for a damaged element, 6 for a file that cannot be created, here for want of its
    // folder.
    const struct {
        std::string name;
        const std::vector<double>* e;
        int32_t status;
    } cases[] = {
        {"a.gif", &good, 5}, {"png", &good, 5},   {"s.bmp", &short_, 1},
        {"r.png", &rle, 1},  {"w.bmp", &wide, 1}, {"missing/folder/a.bmp", &good, 6},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        // azerr is global and keeps its last value, so it is cleared to make sure that the status
        // found afterwards comes from this call.
        azerr = 0;
        EXPECT_EQ(biSaveImageByExt(path.c_str(), c.e->data(), static_cast<int32_t>(c.e->size()), nullptr), c.status)
            << c.name;
        EXPECT_EQ(azerr, c.status) << c.name;
        EXPECT_FALSE(std::filesystem::exists(path)) << "nothing left: " << c.name;
    }
    azerr = 0;
    int32_t keys = -1;
    // Kind 4 is refused with 2 although the name ends in .bmp, and keys is set to 0 even on
    // failure.
    EXPECT_EQ(bifsav(4, dir.file("x.bmp").c_str(), good.data(), static_cast<int32_t>(good.size()), nullptr, 0, nullptr,
                     &keys),
              2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(keys, 0);
    // A 16-bit picture is sound: it is written (as BMP at its depth).
    EXPECT_EQ(
        biSaveImageByExt(dir.file("b.bmp").c_str(), sixteen.data(), static_cast<int32_t>(sixteen.size()), nullptr), 0);
}

// Grey, grey with alpha at 16 bits, a palette of 2-bit indexes, colour with
// alpha and an interlaced file all come as bitmaps of their colours: 32
// bits for the files with alpha, else 24.
TEST(ImageWrite, PngFilesOfEveryColourTypeReadAsTheirColours) {
    kvtest::TempDir dir;
    struct Case {
        const char* name;
        int type, depth;
        bool interlaced;
        std::vector<std::vector<uint8_t>> rows;
        std::vector<uint32_t> expected;
    };
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {16, 32, 48}};
    // The palette row 0x1B is 00 01 10 11 in bits, the indexes 0 to 3 in turn. Of 16-bit samples
    // the high byte is kept, 0x1234 giving 0x12. Pixels with alpha 0 keep their colour and are not
    // blended with a background.
    const Case cases[] = {
        {"grey.png", PNG_COLOR_TYPE_GRAY, 8, false, {{0x00, 0x80, 0xFF}}, {0x000000, 0x808080, 0xFFFFFF}},
        {"greyalpha16.png", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {{0x12, 0x34, 0, 0, 0xAB, 0xCD, 0xFF, 0xFF}},
         {0x121212, 0xABABAB}},
        {"palette.png", PNG_COLOR_TYPE_PALETTE, 2, false, {{0x1B}}, {0xFF0000, 0x00FF00, 0x0000FF, 0x102030}},
        {"rgba.png", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {{1, 2, 3, 0, 4, 5, 6, 255}}, {0x010203, 0x040506}},
        {"interlaced.png", PNG_COLOR_TYPE_RGB, 8, true,
         {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {16, 32, 48, 255, 255, 255, 0, 0, 0}},
         {0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0xFFFFFF, 0x000000}},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        // Row bytes say little about the width, as a pixel may take from 2 bits to 4 bytes, so it
        // is taken from the expected pixels: 6 over 2 rows gives 3.
        const int width = static_cast<int>(c.expected.size() / c.rows.size());
        writePng(path, width, static_cast<int>(c.rows.size()), c.type, c.depth, c.interlaced, c.rows,
                 c.type == PNG_COLOR_TYPE_PALETTE ? palette : std::vector<png_color>{});
        int32_t w = 0, h = 0, bits = 0, row = 0, bytes = 0;
        ASSERT_EQ(biImageInfo(path.c_str(), nullptr, &w, &h, &bits, &row, &bytes), 0) << c.name;
        const int32_t depth = (c.type & PNG_COLOR_MASK_ALPHA) ? 32 : 24;
        EXPECT_EQ(bits, depth) << c.name;
        EXPECT_EQ(row, ((w * depth + 31) / 32) * 4) << c.name;
        // The size counts the 40-byte header and the padded rows: three grey pixels come as 24
        // bits, a row of 12, so 52 bytes. The sum holds only for a positive height, that is,
        // bottom-up rows.
        EXPECT_EQ(bytes, 40 + row * h) << c.name;
        int32_t status = -1;
        const std::vector<double> back = readBack(path, &status);
        ASSERT_EQ(status, 0) << c.name;
        EXPECT_EQ(pixelsOf(back), c.expected) << c.name;
    }
    // Too small a buffer: 1 with the words needed, word 0 untouched.
    const std::string path = dir.file("grey.png");
    // The file is still there from the loop above. It needs 8 words, so 3 are too few, and the
    // count reported tells a caller how large a buffer to bring.
    std::vector<double> small(3, 0.0);
    int32_t words = 0;
    EXPECT_EQ(biReadImage(path.c_str(), small.data(), 3, &words), 1);
    EXPECT_EQ(words, 1 + (40 + 12 + 7) / 8) << "three pixels: a row of 12 bytes";
    EXPECT_EQ(small[0], 0.0);
}

}  // namespace
