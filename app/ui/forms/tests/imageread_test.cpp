// Image files into picture elements: uncompressed BMP files directly,
// damaged files refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "forms/imageread.h"
#include "kvtest/tempdir.h"

namespace {

// A BMP file: file header, information header, colour table, rows.
std::vector<uint8_t> bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0,
                         uint32_t clrUsed = 0, int extraBytes = 0) {
    // Only depths up to 8 bits have a table; a clrUsed of 0 stands for the full one, 256 entries
    // at 8 bits.
    const int64_t entries = bits <= 8 ? (clrUsed ? clrUsed : (1u << bits)) : 0;
    const int64_t row = ((static_cast<int64_t>(width) * bits + 31) / 32) * 4;
    // The absolute value allows a negative height, which in a BMP means rows stored top first.
    const int64_t size = 14 + 40 + 4 * entries + row * std::abs(height) + extraBytes;
    std::vector<uint8_t> f(static_cast<size_t>(size), 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&f[at], &v, 2); };
    f[0] = 'B', f[1] = 'M';
    put32(2, static_cast<uint32_t>(size));
    put32(10, static_cast<uint32_t>(14 + 40 + 4 * entries));
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    put16(26, 1);
    put16(28, bits);
    put32(30, compression);
    put32(46, clrUsed);
    // Table and rows get a running pattern. As 13 is odd, i * 13 takes all 256 byte values before
    // repeating, so shifted content would not compare equal.
    for (size_t i = 54; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 13);
    return f;
}

// Gives each test its own temporary folder and a way to place raw bytes there under a chosen name,
// since the extension is part of what is tested.
class ImageRead : public ::testing::Test {
protected:
    kvtest::TempDir dir;
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir.file(name);
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
};

// The DIB must equal the file without its 14-byte header, in the bare form and again behind an
// element head.
TEST_F(ImageRead, AnUncompressedBmpIsTheFileFromByte14) {
    // 24 bits, 10 x 31 rows of 32 bytes: 14 + 40 + 992 = 1046 bytes... made 1000 bytes exactly below.
    std::vector<uint8_t> file = bmp(10, 29, 24, 0, 0, 0);
    file.resize(1000, 0x55);  // trailing bytes of the file belong to it too
    // The file size field at byte 2, 1000 in little-endian order.
    std::memcpy(&file[2], "\xE8\x03\0\0", 4);
    const std::string path = write("picture.BMP", file);
    // The bytes of -1.0 are not all zero, so words left unwritten would show in the tail check.
    std::vector<double> words(200, -1);
    int32_t needed = 0;
    ASSERT_EQ(biReadPicFile(path.c_str(), words.data(), 200, &needed), 0);
    // The count follows the whole file size, 1000 / 8 = 125 words, although only 986 bytes are
    // copied. The last 14 bytes are the tail checked below.
    EXPECT_EQ(needed, 125);
    EXPECT_EQ(std::memcmp(words.data(), file.data() + 14, file.size() - 14), 0);
    // The words counted past the pixels hold nothing of the buffer's former content.
    const auto* tail = reinterpret_cast<const uint8_t*>(words.data());
    for (size_t i = file.size() - 14; i < size_t(needed) * 8; ++i) EXPECT_EQ(tail[i], 0) << i;
    int32_t total = 0;
    ASSERT_EQ(biReadImage(path.c_str(), words.data(), 200, &total), 0);
    // One word more than the bare DIB, for the element's head; the count inside that head leaves
    // itself out.
    EXPECT_EQ(total, 126);
    int32_t header[2];
    std::memcpy(header, words.data(), 8);
    EXPECT_EQ(header[0], kPictureElementCode);
    EXPECT_EQ(header[1], 125);
    EXPECT_EQ(std::memcmp(words.data() + 1, file.data() + 14, file.size() - 14), 0);
    // Too small a buffer: 1, with the words needed.
    double one = 0;
    // The buffer really is one double, so a refused call must not write beyond it.
    EXPECT_EQ(biReadPicFile(path.c_str(), &one, 1, &needed), 1);
    EXPECT_EQ(needed, 125);
}

// Five colours are declared at 8 bits: reading keeps the 20-byte table, while biImageInfo reports
// the size with a full one.
TEST_F(ImageRead, AShortColourTableIsKeptAsItIs) {
    const std::vector<uint8_t> file = bmp(3, 2, 8, 0, 5);
    const std::string path = write("short.bmp", file);
    std::vector<double> words(64, 0);
    int32_t needed = 0;
    ASSERT_EQ(biReadPicFile(path.c_str(), words.data(), 64, &needed), 0);
    EXPECT_EQ(std::memcmp(words.data(), file.data() + 14, file.size() - 14), 0);
    int32_t width = 0, height = 0, bits = 0, rows = 0, dib = 0;
    ASSERT_EQ(biImageInfo(path.c_str(), nullptr, &width, &height, &bits, &rows, &dib), 0);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(bits, 8);
    // This value is the bytes in a row, not the number of rows: 3 pixels of 8 bits padded to 4.
    EXPECT_EQ(rows, 4);
    // A full table of 1024 bytes and two rows of 4 bytes bring the total to 1072.
    EXPECT_EQ(dib, 40 + 4 * 256 + 8) << "the size of the plain DIB a decode makes";
}

// Each damaged file must give its status and leave the element's head alone, so a caller never
// finds a half-made element.
TEST_F(ImageRead, DamagedFilesAreRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t status;
    };
    std::vector<uint8_t> truncated = bmp(16, 16, 24);
    truncated.resize(truncated.size() - 10);
    std::vector<uint8_t> notBmp = bmp(4, 4, 24);
    notBmp[0] = 'X';
    std::vector<uint8_t> badDepth = bmp(4, 4, 24);
    // Byte 28 is the low byte of the bit count, and a BMP has no 7-bit depth.
    badDepth[28] = 7;
    std::vector<uint8_t> hugeHeader = bmp(4, 4, 24);
    // Claims an information header of 65535 bytes in a file of 102.
    std::memcpy(&hugeHeader[14], "\xFF\xFF\0\0", 4);
    const Case cases[] = {
        {"cut.bmp", truncated, 3},  // rows beyond the end of the file
        {"magic.bmp", notBmp, 3},
        {"depth.bmp", badDepth, 3},
        {"header.bmp", hugeHeader, 3},
        {"tiny.bmp", {'B', 'M', 0}, 3},
        {"photo.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J'}, 3},  // a JPEG cut short
        {"image.PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0}, 3},
    };
    for (const Case& c : cases) {
        const std::string path = write(c.name, c.bytes);
        std::vector<double> words(4096, 0);
        int32_t needed = 0;
        EXPECT_EQ(biReadImage(path.c_str(), words.data(), 4096, &needed), c.status) << c.name;
        // The buffer starts as zeros, so a head written before the failure was noticed would show
        // here.
        EXPECT_EQ(words[0], 0.0) << "word 0 untouched: " << c.name;
    }
    std::vector<double> words(16, 0);
    int32_t needed = 0;
    // A file that is not there gives 2, apart from the 3 for damaged content.
    EXPECT_EQ(biReadPicFile(dir.file("missing.bmp").c_str(), words.data(), 16, &needed), 2);
    int32_t w = 0, h = 0, b = 0, r = 0, d = 0;
    EXPECT_EQ(
        biImageInfo(write("x.gif", {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0}).c_str(), nullptr, &w, &h, &b, &r, &d),
        1);
}

}  // namespace
