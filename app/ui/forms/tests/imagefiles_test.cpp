// Image files of every format read into picture elements and written from
// them, on a 4 x 4 picture of red, green, blue and yellow 2 x 2 blocks; the
// JPEG converter's bounds.
#include <fcntl.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "forms/imageread.h"
#include "forms/images.h"
#include "forms/imagewrite.h"
#include "kvimage/codec.h"
#include "kvsys/filefault.h"
#include "kvtest/tempdir.h"

namespace imagefiles_test {

using kvimage::Bgra;
using kvimage::Bytes;
using Words = std::vector<double>;

// Coordinates are those of the 4 x 4 picture with y from the top. The initialisers run blue,
// green, red, alpha, so {0, 0, 255, 255} is opaque red and {0, 255, 255, 255} yellow.
Bgra block(int x, int y) {
    if (y < 2) return x < 2 ? Bgra{0, 0, 255, 255} : Bgra{0, 255, 0, 255};
    return x < 2 ? Bgra{255, 0, 0, 255} : Bgra{0, 255, 255, 255};
}

// Builds the blocks at 24 bits at any size and widens them afterwards when 32 bits are asked for;
// any other value of bits gives the 24-bit form.
Bytes picture(int32_t w, int32_t h, int32_t bits) {
    Bytes dib = kvimage::newDib(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Scaling to the 4 x 4 grid keeps the blocks at half the width and height: with w =
            // 100, x = 49 gives column 1 and x = 50 gives column 2.
            const Bgra c = block(x * 4 / w, y * 4 / h);
            uint8_t* p = dib.data() + 40 + static_cast<size_t>(h - 1 - y) * kvimage::rowBytes(w, 24) + 3 * x;
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    return bits == 32 ? kvimage::to32(dib.data(), dib.size()) : dib;
}

// Wraps a DIB as a picture element: word 0 holds the code 110 and the number of words after it,
// and the DIB follows. The 4 x 4 picture at 24 bits has 40 + 48 = 88 bytes, so 11 words follow and
// the vector has 12.
Words element(const Bytes& dib) {
    Words e(1 + (dib.size() + 7) / 8, 0.0);
    const int32_t head[2] = {110, static_cast<int32_t>(e.size() - 1)};
    std::memcpy(e.data(), head, 8);
    std::memcpy(e.data() + 1, dib.data(), dib.size());
    return e;
}

void put(const std::string& path, const Bytes& bytes) {
    // The stream is a temporary, so the file is closed at the end of this statement and can be
    // read at once.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
Bytes get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The element's pixels, each within tolerance of the four blocks.
void expectBlocks(const Words& e, int tolerance, const std::string& what) {
    // Word 0 is the element's head, so the DIB starts one word in. The length given to dibLayout
    // is in whole words and may include padding after the last row.
    const auto* dib = reinterpret_cast<const uint8_t*>(e.data() + 1);
    kvimage::DibLayout l;
    ASSERT_TRUE(kvimage::dibLayout(dib, (e.size() - 1) * 8, &l)) << what;
    for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x) {
            const Bgra c = kvimage::pixelAt(dib, l, x, y), w = block(x * 4 / l.width, y * 4 / l.height);
            // A failed ASSERT leaves only this helper; the calling test goes on to its next
            // statement.
            ASSERT_TRUE(std::abs(c.r - w.r) <= tolerance && std::abs(c.g - w.g) <= tolerance &&
                        std::abs(c.b - w.b) <= tolerance)
                << what << " at " << x << "," << y;
        }
}

// Reads a file into an element cut to the words reported. On a failed status the vector keeps its
// full capacity, so callers check the status before using the content.
Words read(const std::string& path, int32_t* status, int32_t capacity = 1 << 16) {
    Words e(static_cast<size_t>(capacity), 0.0);
    int32_t words = 0;
    *status = biReadImage(path.c_str(), e.data(), capacity, &words);
    if (*status == 0) e.resize(static_cast<size_t>(words));
    return e;
}

Bytes uncompressedTiff(const Bytes& dib) {
    Bytes lzw;
    kvimage::encodeTiff(dib.data(), dib.size(), &lzw);
    return lzw;
}

class ImageFiles : public ::testing::Test {
protected:
    // Runs also when an ASSERT ends a test early, so a slot emptied by a test is always followed
    // by this call.
    void TearDown() override { bxIkEmptySlotForTests(-1); }
    kvtest::TempDir dir;
};

// The same 4 x 4 picture goes through each format and must come back as an uncompressed DIB with
// the same blocks, JPEG within a tolerance because it is lossy.
TEST_F(ImageFiles, EveryFormatReadsIntoAPlainPictureOfItsPixels) {
    const Bytes dib = picture(4, 4, 24);
    Bytes bmp, png, jpeg, tiff;
    kvimage::encodeBmp(dib.data(), dib.size(), &bmp);
    kvimage::encodePng(dib.data(), dib.size(), {}, &png);
    kvimage::encodeJpeg(dib.data(), dib.size(), 100, &jpeg);
    kvimage::encodeTiff(dib.data(), dib.size(), &tiff);
    // An uncompressed TIFF written by libtiff itself.
    const std::string plainTif = dir.file("plain.tif");
    {
        TIFF* t = TIFFOpen(plainTif.c_str(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 4);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 4);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        for (int y = 0; y < 4; ++y) {
            // Four pixels of three samples, in the red, green, blue order that PHOTOMETRIC_RGB
            // means; a DIB stores blue first. Scanline 0 is the top row here, so y needs no flip.
            uint8_t row[12];
            for (int x = 0; x < 4; ++x)
                row[3 * x] = block(x, y).r, row[3 * x + 1] = block(x, y).g, row[3 * x + 2] = block(x, y).b;
            TIFFWriteScanline(t, row, static_cast<uint32_t>(y), 0);
        }
        // Closing writes the TIFF directory, so it has to come before the file is read.
        TIFFClose(t);
    }
    // RLE8 with a table of the four colours.
    Bytes rle = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    {
        Bytes h(40, 0);
        const int32_t v[] = {40, 4, 4};
        std::memcpy(h.data(), v, 12);
        // One plane, 8 bits per pixel, compression 1 (RLE8) and 4 colours used, so the table holds
        // 4 entries instead of 256.
        h[12] = 1, h[14] = 8, h[16] = 1, h[32] = 4;
        rle.insert(rle.end(), h.begin(), h.end());
        // Entries are blue, green, red and a zero byte: index 0 is red, 1 green, 2 blue and 3
        // yellow.
        const Bytes table = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 255, 0};
        rle.insert(rle.end(), table.begin(), table.end());
        // The pixel data begins after 14 + 40 + 16 = 70 bytes, and this offset goes into bytes 10
        // to 13 of the file header.
        const uint32_t at = static_cast<uint32_t>(rle.size());
        std::memcpy(rle.data() + 10, &at, 4);
        // Each pair is a run length and an index, bottom row first: 2, 2, 2, 3 is two blue and two
        // yellow pixels. The pair 0, 0 ends a row and 0, 1 ends the bitmap.
        const Bytes codes = {2, 2, 2, 3, 0, 0, 2, 2, 2, 3, 0, 0, 2, 0, 2, 1, 0, 0, 2, 0, 2, 1, 0, 1};
        rle.insert(rle.end(), codes.begin(), codes.end());
    }
    put(dir.file("a.bmp"), bmp);
    put(dir.file("rle.bmp"), rle);
    put(dir.file("a.png"), png);
    put(dir.file("a.PNG"), png);
    put(dir.file("a.jpg"), jpeg);
    put(dir.file("a.tif"), tiff);
    const struct {
        const char* name;
        int tolerance;
    } cases[] = {{"a.bmp", 0}, {"rle.bmp", 0}, {"a.png", 0},    {"a.PNG", 0},
                 {"a.jpg", 8}, {"a.tif", 0},   {"plain.tif", 0}};
    for (const auto& c : cases) {
        int32_t status = -1;
        const Words e = read(dir.file(c.name), &status);
        ASSERT_EQ(status, 0) << c.name;
        expectBlocks(e, c.tolerance, c.name);
        uint32_t compression = 1;
        // Byte 16 of the information header is the compression field; 0 for rle.bmp shows that the
        // runs were expanded and not passed on.
        std::memcpy(&compression, reinterpret_cast<const uint8_t*>(e.data() + 1) + 16, 4);
        EXPECT_EQ(compression, 0u) << c.name;
    }
    int32_t s1 = 0, s2 = 0;
    const Words lower = read(dir.file("a.png"), &s1), upper = read(dir.file("a.PNG"), &s2);
    ASSERT_EQ(lower.size(), upper.size());
    // The comparison covers word 0 as well, so the code and the word count must agree too.
    EXPECT_EQ(std::memcmp(lower.data(), upper.data(), lower.size() * 8), 0) << "both loaders decode alike";
    // The element of an uncompressed BMP is the file from byte 14 on.
    const Words direct = read(dir.file("a.bmp"), &s1);
    EXPECT_EQ(std::memcmp(direct.data() + 1, bmp.data() + 14, bmp.size() - 14), 0);
}

// Checks the space a JPEG needs against its dimensions, then empties one library slot to show
// which calls depend on it.
TEST_F(ImageFiles, AJpegIsSizedFromItsHeaderAndRefusedWithoutTheLibrary) {
    const Bytes dib = picture(100, 50, 24);
    Bytes jpeg, bmp;
    kvimage::encodeJpeg(dib.data(), dib.size(), 90, &jpeg);
    kvimage::encodeBmp(dib.data(), dib.size(), &bmp);
    const std::string jpg = dir.file("wide.jpg"), bmpPath = dir.file("wide.bmp");
    put(jpg, jpeg);
    put(bmpPath, bmp);
    Words buffer(4096, 0.0);
    int32_t needed = 0;
    ASSERT_EQ(biReadPicFile(jpg.c_str(), buffer.data(), 4096, &needed), 0);
    // A row of 100 pixels takes 300 bytes with no padding, so 50 rows take 15000; with the 40-byte
    // header that is 15040 bytes, or 1880 words.
    EXPECT_EQ(needed, 1880);
    uint32_t sizeImage = 0;
    // biReadPicFile stores the bare DIB without an element head, so the image size field is at
    // byte 20 of the buffer itself.
    std::memcpy(&sizeImage, reinterpret_cast<const uint8_t*>(buffer.data()) + 20, 4);
    EXPECT_EQ(sizeImage, 15000u);
    // One word too few gives status 1, and the needed count is still reported so that a caller can
    // allocate and try again.
    EXPECT_EQ(biReadPicFile(jpg.c_str(), buffer.data(), 1879, &needed), 1);
    EXPECT_EQ(needed, 1880);
    // A missing file gives 3 under a JPEG name but 2 under a BMP name.
    EXPECT_EQ(biReadPicFile(dir.file("none.jpg").c_str(), buffer.data(), 4096, &needed), 3);
    EXPECT_EQ(biReadPicFile(dir.file("none.bmp").c_str(), buffer.data(), 4096, &needed), 2);
    bxIkEmptySlotForTests(0);  // IKFileType
    // With the slot empty the JPEG that was read above is refused, while the BMP below still
    // reads.
    EXPECT_EQ(biReadPicFile(jpg.c_str(), buffer.data(), 4096, &needed), 3);
    EXPECT_EQ(biReadPicFile(bmpPath.c_str(), buffer.data(), 4096, &needed), 0);
    int32_t w = 0, h = 0, b = 0, r = 0, d = 0;
    EXPECT_EQ(biImageInfo(jpg.c_str(), nullptr, &w, &h, &b, &r, &d), 5);
}

// The PNG colour type in the file's header.
int pngType(const std::string& path) {
    // The 8-byte signature, the chunk length and type, width, height and bit depth take bytes 0 to
    // 24, so the colour type is byte 25. A missing or shorter file gives -1.
    const Bytes f = get(path);
    return f.size() > 25 ? f[25] : -1;
}

// Follows alpha through each way of saving: an unsupported extension leaves no file, RGBA keeps
// the alpha, a palette marks key entries, and an opaque picture yields no keys.
TEST_F(ImageFiles, SavingKeepsOrKeysTransparency) {
    const Words plain = element(picture(4, 4, 24));
    Bytes clear = picture(4, 4, 32);
    kvimage::DibLayout l;
    kvimage::dibLayout(clear.data(), clear.size(), &l);
    // The top-left red block made clear: its first clear pixel in storage order is red.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) clear[l.pixelsAt + static_cast<size_t>(3 - y) * l.stride + 4 * x + 3] = 0;
    const Words alpha = element(clear);
    const int32_t params[2] = {0, 100};
    int32_t keys[256], count = -1;
    EXPECT_EQ(bifsavByName(dir.file("a.gif").c_str(), plain.data(), static_cast<int32_t>(plain.size()), params, 0, keys,
                           &count),
              5);
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.gif")));
    // Upper-case ".JPG" at quality 100.
    ASSERT_EQ(bifsavByName(dir.file("A.JPG").c_str(), plain.data(), static_cast<int32_t>(plain.size()), params, 0, keys,
                           &count),
              0);
    {
        const Bytes f = get(dir.file("A.JPG"));
        jpeg_decompress_struct info{};
        jpeg_error_mgr err{};
        // The standard handler ends the process on a fatal JPEG error. It must be set before
        // jpeg_create_decompress, which may already report through it.
        info.err = jpeg_std_error(&err);
        jpeg_create_decompress(&info);
        // The decompressor reads straight from f without copying, so f has to outlive it.
        jpeg_mem_src(&info, f.data(), f.size());
        ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
        // The output dimensions checked next are set by this call.
        jpeg_start_decompress(&info);
        EXPECT_EQ(info.output_width, 4u);
        EXPECT_EQ(info.output_height, 4u);
        for (int y = 0; y < 4; ++y) {
            uint8_t row[12];
            JSAMPROW p = row;
            jpeg_read_scanlines(&info, &p, 1);
            for (int x = 0; x < 4; ++x) {
                EXPECT_NEAR(row[3 * x], block(x, y).r, 8);
                EXPECT_NEAR(row[3 * x + 1], block(x, y).g, 8);
                EXPECT_NEAR(row[3 * x + 2], block(x, y).b, 8);
            }
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
    }
    // 32 bits with clear pixels as PNG in palette mode 0: RGBA, alpha kept.
    ASSERT_EQ(bifsav(kImagePng, dir.file("alpha.png").c_str(), alpha.data(), static_cast<int32_t>(alpha.size()), params,
                     0, keys, &count),
              0);
    // Colour type 6 is RGB with alpha.
    EXPECT_EQ(pngType(dir.file("alpha.png")), 6);
    int32_t status = -1;
    const Words back = read(dir.file("alpha.png"), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(std::memcmp(back.data() + 1, clear.data(), clear.size()), 0) << "pixels and alpha as saved";
    // Palette mode 1: an 8-bit PNG whose red entries come back as key indices.
    ASSERT_EQ(bifsav(kImagePng, dir.file("keyed.png").c_str(), alpha.data(), static_cast<int32_t>(alpha.size()), params,
                     1, keys, &count),
              0);
    // Colour type 3 is a palette image.
    EXPECT_EQ(pngType(dir.file("keyed.png")), 3);
    ASSERT_GE(count, 1);
    const Words keyed = read(dir.file("keyed.png"), &status);
    ASSERT_EQ(status, 0);
    // The key entries are written transparent: the red block reads with alpha 0.
    const auto* kd = reinterpret_cast<const uint8_t*>(keyed.data() + 1);
    kvimage::DibLayout kl;
    ASSERT_TRUE(kvimage::dibLayout(kd, (keyed.size() - 1) * 8, &kl));
    EXPECT_EQ(kvimage::pixelAt(kd, kl, 0, 0).a, 0);
    // The yellow corner must stay opaque, so a writer that made the whole palette transparent
    // would fail here.
    EXPECT_EQ(kvimage::pixelAt(kd, kl, 3, 3).a, 255);
    // 32 bits without clear pixels as JPEG: no key.
    const Words opaque = element(picture(4, 4, 32));
    // Set to -1 so that the 0 expected below can only come from the call.
    count = -1;
    ASSERT_EQ(bifsav(kImageJpeg, dir.file("o.jpg").c_str(), opaque.data(), static_cast<int32_t>(opaque.size()), params,
                     1, keys, &count),
              0);
    EXPECT_EQ(count, 0);
}

// Saves by extension and lets libtiff judge the result, then repeats the save with writes failing
// and compares the file byte for byte.
TEST_F(ImageFiles, TiffReadsBackThroughLibtiffAndAFailedWriteKeepsTheOldFile) {
    const Words plain = element(picture(4, 4, 24));
    const std::string tif = dir.file("a.tif");
    ASSERT_EQ(biSaveImageByExt(tif.c_str(), plain.data(), static_cast<int32_t>(plain.size()), nullptr), 0);
    TIFF* t = TIFFOpen(tif.c_str(), "r");
    ASSERT_NE(t, nullptr);
    uint16_t compression = 0;
    TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
    EXPECT_EQ(compression, COMPRESSION_LZW);
    std::vector<uint32_t> raster(16);
    // The top-left orientation puts the picture's top row first in the raster, so raster[y * 4 +
    // x] matches block(x, y); libtiff's default starts at the bottom.
    ASSERT_TRUE(TIFFReadRGBAImageOriented(t, 4, 4, raster.data(), ORIENTATION_TOPLEFT, 0));
    TIFFClose(t);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint32_t p = raster[static_cast<size_t>(y) * 4 + x];
            EXPECT_EQ(TIFFGetR(p), block(x, y).r);
            EXPECT_EQ(TIFFGetG(p), block(x, y).g);
            EXPECT_EQ(TIFFGetB(p), block(x, y).b);
        }
    // Taken before the fault is set, as the reference for the failed save.
    const Bytes before = get(tif);
    {
        kvsys::FileFault fault;
        fault.operations = kvsys::kFileWrite;
        fault.folder = dir.path().string();
        // Lives only to the end of this block, so the file and folder checks below run after it is
        // gone.
        kvsys::ScopedFileFault scoped(fault);
        int32_t count = 0;
        EXPECT_EQ(bifsav(kImageTiff, tif.c_str(), plain.data(), static_cast<int32_t>(plain.size()), nullptr, 0, nullptr,
                         &count),
                  6);
    }
    EXPECT_EQ(get(tif), before);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string(), "a.tif") << "no part file left";
}

// Both directions of the JPEG converter are given too little room, and a fill of 0xEE shows
// whether a refused call wrote anything.
TEST_F(ImageFiles, TheConverterWritesNothingPastWhatFits) {
    const Bytes dib = picture(4, 4, 24);
    Bytes jpeg;
    kvimage::encodeJpeg(dib.data(), dib.size(), 95, &jpeg);
    // A header one row short of the picture.
    Bytes dest(40 + 48 + 16, 0xEE);
    std::fill(dest.begin(), dest.begin() + 40, uint8_t{0});
    const int32_t v[] = {40, 4, 3};
    std::memcpy(dest.data(), v, 12);
    const uint16_t bits = 24;
    std::memcpy(dest.data() + 14, &bits, 2);
    int32_t n = 0;
    // The converter gets a pointer to the pixels, with the header in the 40 bytes before it. Only
    // the height in that header differs between this refused call and the accepted one below.
    EXPECT_EQ(biJpeg2Bitmap(jpeg.data(), static_cast<int32_t>(jpeg.size()), dest.data() + 40, &n), 4);
    EXPECT_TRUE(std::all_of(dest.begin() + 40, dest.end(), [](uint8_t b) { return b == 0xEE; }));
    const int32_t four = 4;
    std::memcpy(dest.data() + 8, &four, 4);
    ASSERT_EQ(biJpeg2Bitmap(jpeg.data(), static_cast<int32_t>(jpeg.size()), dest.data() + 40, &n), 0);
    // Four rows of 12 bytes.
    EXPECT_EQ(n, 48);
    // A noisy 64 x 64 picture at quality 100 codes larger than its own DIB:
    // it does not fit the element's words, and nothing is written.
    Bytes noisy = kvimage::newDib(64, 64, 24);
    uint32_t seed = 12345;
    // A fixed seed gives the same noise on every run. The unsigned product wraps by definition,
    // and the top byte is taken because the low bits of such a generator repeat quickly.
    for (size_t i = 40; i < noisy.size(); ++i)
        noisy[i] = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    const Words e = element(noisy);
    // The output has 1000 bytes more than the DIB, so a write somewhat past the DIB's size would
    // still land in the buffer and be seen.
    Bytes out(noisy.size() + 1000, 0xEE);
    EXPECT_EQ(biBitmap2Jpeg(e.data(), 100, out.data(), &n), 4);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xEE; }));
}

}  // namespace imagefiles_test
