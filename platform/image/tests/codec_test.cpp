// The codecs on a 4 x 4 picture of red, green, blue and yellow 2 x 2 blocks:
// every format read back to the same pixels, run-length and bit-field BMP
// files, damaged files refused, streams expanded within their bound.
#include "kvimage/codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace codec_test {

using kvimage::Bgra;
using kvimage::Bytes;
using kvimage::Status;

// Top-left red, top-right green, bottom-left blue, bottom-right yellow.
Bgra expected(int x, int y)
{
    // The order is blue, green, red, alpha, so {0, 0, 255, 255} is opaque red.
    if (y < 2) return x < 2 ? Bgra{0, 0, 255, 255} : Bgra{0, 255, 0, 255};
    return x < 2 ? Bgra{255, 0, 0, 255} : Bgra{0, 255, 255, 255};
}

// Always drawn at 24 bits, and converted only when 32 are asked for.
Bytes fourColours(int32_t bits)
{
    Bytes dib = kvimage::newDib(4, 4, 24);
    kvimage::DibLayout l;
    kvimage::dibLayout(dib.data(), dib.size(), &l);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // newDib stores rows bottom-up, so row y from the top is stored row 3 - y.
            uint8_t* p = dib.data() + l.pixelsAt + (3 - y) * l.stride + 3 * x;
            const Bgra c = expected(x, y);
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    return bits == 32 ? kvimage::to32(dib.data(), dib.size()) : dib;
}

// Reads through pixelAt, so it works for any depth a decoder returns. Alpha is not compared.
void expectColours(const Bytes& dib, int tolerance)
{
    kvimage::DibLayout l;
    // A failed ASSERT leaves only this helper, not the test that called it; it still stops the
    // reads below, which need a valid layout.
    ASSERT_TRUE(kvimage::dibLayout(dib.data(), dib.size(), &l));
    ASSERT_EQ(l.width, 4);
    ASSERT_EQ(l.height, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const Bgra c = kvimage::pixelAt(dib.data(), l, x, y), e = expected(x, y);
            EXPECT_NEAR(c.r, e.r, tolerance) << x << "," << y;
            EXPECT_NEAR(c.g, e.g, tolerance) << x << "," << y;
            EXPECT_NEAR(c.b, e.b, tolerance) << x << "," << y;
        }
}

void put32(Bytes& v, size_t at, uint32_t x) { std::memcpy(v.data() + at, &x, 4); }
void put16(Bytes& v, size_t at, uint16_t x) { std::memcpy(v.data() + at, &x, 2); }

// A BMP file of an information header, table and pixel bytes.
Bytes bmpFile(int bits, uint32_t compression, const Bytes& table, const Bytes& pixels)
{
    // A 14-byte file header and the 40-byte information header, zeroed, so fields not set below
    // are 0.
    Bytes f(14 + 40);
    f[0] = 'B', f[1] = 'M';
    // Pixels begin behind the table: with the 16-byte kTable that is 54 + 16 = 70. For bit fields
    // the table argument carries the masks.
    put32(f, 10, static_cast<uint32_t>(54 + table.size()));
    put32(f, 14, 40);
    put32(f, 18, 4);
    put32(f, 22, 4);
    put16(f, 26, 1);
    put16(f, 28, static_cast<uint16_t>(bits));
    put32(f, 30, compression);
    put32(f, 34, static_cast<uint32_t>(pixels.size()));
    // Tells the decoder that the table is short: 16 bytes make 4 entries, not the full 256.
    if (bits <= 8) put32(f, 46, static_cast<uint32_t>(table.size() / 4));
    f.insert(f.end(), table.begin(), table.end());
    f.insert(f.end(), pixels.begin(), pixels.end());
    // The file size is filled in last, once the table and pixels have been added.
    put32(f, 2, static_cast<uint32_t>(f.size()));
    return f;
}

// Table: red, green, blue, yellow as entries 0-3.
const Bytes kTable = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 255, 0};

TEST(Codec, EveryFormatReadsBackTheSamePixels)
{
    const Bytes dib = fourColours(24);
    Bytes file, back;
    ASSERT_EQ(kvimage::encodeBmp(dib.data(), dib.size(), &file), Status::ok);
    ASSERT_EQ(kvimage::decode(file.data(), file.size(), &back), Status::ok);
    // Tolerance 0 demands exact values, which lossless formats must give.
    expectColours(back, 0);
    ASSERT_EQ(kvimage::encodePng(dib.data(), dib.size(), {}, &file), Status::ok);
    ASSERT_EQ(kvimage::decode(file.data(), file.size(), &back), Status::ok);
    expectColours(back, 0);
    ASSERT_EQ(kvimage::encodeTiff(dib.data(), dib.size(), &file), Status::ok);
    ASSERT_EQ(kvimage::sniff(file.data(), file.size()), kvimage::Format::tiff);
    ASSERT_EQ(kvimage::decode(file.data(), file.size(), &back), Status::ok);
    expectColours(back, 0);
    ASSERT_EQ(kvimage::encodeJpeg(dib.data(), dib.size(), 100, &file), Status::ok);
    ASSERT_EQ(kvimage::decode(file.data(), file.size(), &back), Status::ok);
    // JPEG is lossy even at quality 100, so each channel may be off by up to 8.
    expectColours(back, 8);
    const Bytes eight = kvimage::quantise8(dib.data(), dib.size());
    ASSERT_FALSE(eight.empty());
    // Four colours fit easily in 256 boxes, so reducing the picture must not change them.
    expectColours(eight, 0);
    // Encodes the indexed picture, so the colours now have to pass through its table.
    ASSERT_EQ(kvimage::encodeTiff(eight.data(), eight.size(), &file), Status::ok);
    ASSERT_EQ(kvimage::decode(file.data(), file.size(), &back), Status::ok);
    expectColours(back, 0);
}

TEST(Codec, RunLengthAndBitFieldFilesDecodeToPlainPictures)
{
    // Rows bottom-up: blue blue yellow yellow twice, then red red green green twice.
    const Bytes rle8 = {2, 2, 2, 3, 0, 0, 0, 4, 2, 2, 3, 3, 0, 0, 2, 0, 2, 1, 0, 0, 2, 0, 2, 1, 0, 1};
    Bytes back;
    // In the data above, a pair such as 2, 3 is two pixels of index 3, while 0, 4 announces four
    // indices as they are. 0, 0 ends a row and 0, 1 the picture.
    Bytes file = bmpFile(8, 1, kTable, rle8);
    ASSERT_EQ(kvimage::decode(file.data(), file.size(), &back), Status::ok);
    kvimage::DibLayout l;
    ASSERT_TRUE(kvimage::dibLayout(back.data(), back.size(), &l));
    EXPECT_EQ(l.bits, 8);
    // The result must be expanded, as dibLayout refuses run-length pictures.
    EXPECT_EQ(l.compression, 0u);
    expectColours(back, 0);
    // RLE4: runs of nibble pairs and an absolute row of four nibbles.
    const Bytes rle4 = {2, 0x22, 2, 0x33, 0, 0, 0, 4, 0x22, 0x33, 0, 0, 2, 0x00, 2, 0x11, 0, 0, 0, 4, 0x00, 0x11, 0, 1};
    // Each byte now holds two indices: 2, 0x22 gives two pixels of index 2, and the four plain
    // indices take two bytes.
    file = bmpFile(4, 2, kTable, rle4);
    ASSERT_EQ(kvimage::decode(file.data(), file.size(), &back), Status::ok);
    expectColours(back, 0);
    // 16 bits with 5-6-5 fields.
    Bytes pixels;
    // From the bottom row up, as a positive height demands. Rows are 4 * 2 = 8 bytes, so they need
    // no padding.
    for (int y = 3; y >= 0; --y)
        for (int x = 0; x < 4; ++x) {
            const Bgra c = expected(x, y);
            // Yellow becomes 31 << 11 | 63 << 5 = 0xFFE0 and is stored low byte first.
            const uint16_t v = static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
            pixels.push_back(static_cast<uint8_t>(v)), pixels.push_back(static_cast<uint8_t>(v >> 8));
        }
    // The masks 0xF800, 0x07E0 and 0x001F as little-endian words.
    const Bytes masks = {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
    file = bmpFile(16, 3, masks, pixels);
    ASSERT_EQ(kvimage::decode(file.data(), file.size(), &back), Status::ok);
    // Exact despite the short fields: the channels are 0 or 255, and a field of all ones widens to
    // 255.
    expectColours(back, 0);
}

TEST(Codec, DamagedFilesAreRefused)
{
    const Bytes dib = fourColours(24);
    for (int kind = 0; kind < 4; ++kind) {
        Bytes file;
        if (kind == 0) kvimage::encodeBmp(dib.data(), dib.size(), &file);
        if (kind == 1) kvimage::encodePng(dib.data(), dib.size(), {}, &file);
        if (kind == 2) kvimage::encodeJpeg(dib.data(), dib.size(), 90, &file);
        if (kind == 3) kvimage::encodeTiff(dib.data(), dib.size(), &file);
        Bytes back;
        // Cuts within the signature, halfway, and just before the end, where only the last 4 bytes
        // are gone.
        for (size_t cut : {size_t{3}, file.size() / 2, file.size() - 4})
            EXPECT_NE(kvimage::decode(file.data(), cut, &back), Status::ok) << kind << " cut " << cut;
    }
    // Sides past the limit are refused from the header.
    Bytes big = bmpFile(24, 0, {}, Bytes(48));
    // Offset 18 holds the width. The pixel bytes are far too few for it as well, so tooLarge shows
    // that the size limit is tested first.
    put32(big, 18, 70000);
    Bytes back;
    EXPECT_EQ(kvimage::decode(big.data(), big.size(), &back), Status::tooLarge);
    // A GIF opening matches no format that probe reports, which is told apart from a damaged file.
    const char gif[] = "GIF89a\x04\x00\x04\x00";
    kvimage::Probe p;
    EXPECT_EQ(kvimage::probe(reinterpret_cast<const uint8_t*>(gif), sizeof gif, &p), Status::unknown);
}

// A PNG file with a chunk put behind its header: length as stored, the
// bytes given and a sound check word over them.
Bytes pngWithChunk(const Bytes& png, uint32_t length, const char* type, const Bytes& bytes)
{
    // PNG numbers are big-endian. The length is written as given, not taken from bytes, so a test
    // can make the two disagree.
    Bytes chunk = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), bytes.begin(), bytes.end());
    // The check word covers the type and the data but not the length, so it skips the first 4
    // bytes and stays right when the length is false.
    const uint32_t crc = uint32_t(crc32(0, chunk.data() + 4, uInt(chunk.size() - 4)));
    for (int k = 3; k >= 0; --k) chunk.push_back(uint8_t(crc >> (8 * k)));
    Bytes file = png;
    // 33 is the 8-byte signature plus IHDR: 4 length, 4 type, 13 data and 4 check bytes.
    file.insert(file.begin() + 33, chunk.begin(), chunk.end());  // signature and IHDR
    return file;
}

TEST(Codec, PngChunksLongerThanTheFileAreRefusedBeforeTheyAreRead)
{
    Bytes png;
    // Builds the picture twice, once for the bytes and once for the size. Both temporaries last
    // until the call has returned.
    ASSERT_EQ(kvimage::encodePng(fourColours(24).data(), fourColours(24).size(), {}, &png), Status::ok);
    const Bytes text = {'T', 'i', 't', 'l', 'e', 0, 'a'};
    Bytes back;
    kvimage::Probe p;
    const Bytes sound = pngWithChunk(png, uint32_t(text.size()), "tEXt", text);
    // The control case: an honest extra chunk is accepted, so the refusal below comes from the
    // length alone.
    ASSERT_EQ(kvimage::decode(sound.data(), sound.size(), &back), Status::ok);
    expectColours(back, 0);
    // A text of 1.4 GB in a file of a few hundred bytes.
    const Bytes lying = pngWithChunk(png, 0x55000056, "tEXt", text);
    EXPECT_EQ(kvimage::probe(lying.data(), lying.size(), &p), Status::damaged);
    EXPECT_EQ(kvimage::decode(lying.data(), lying.size(), &back), Status::damaged);
    // Cut inside the picture data, the header still tells the size.
    EXPECT_EQ(kvimage::probe(sound.data(), sound.size() - 20, &p), Status::ok);
    EXPECT_EQ(p.width, 4);
    // The closing IEND chunk takes 12 bytes, so removing 20 also cuts into the chunk before it.
    EXPECT_NE(kvimage::decode(sound.data(), sound.size() - 20, &back), Status::ok);
}

TEST(Codec, PngKeepsAlphaAndPaletteKeys)
{
    Bytes dib = fourColours(32);
    // The first stored pixel follows the 40-byte header, and its fourth byte is alpha.
    dib[40 + 3] = 0;  // one clear pixel, bottom-left
    kvimage::PngOptions keep;
    keep.keepAlpha = true;
    Bytes file, back;
    ASSERT_EQ(kvimage::encodePng(dib.data(), dib.size(), keep, &file), Status::ok);
    // Byte 25 follows the 8-byte signature, 8 bytes of length and type, two 4-byte sides and the
    // depth. Type 6 is colour with alpha.
    EXPECT_EQ(file[25], 6);  // colour type in IHDR
    ASSERT_EQ(kvimage::decode(file.data(), file.size(), &back), Status::ok);
    kvimage::DibLayout l;
    ASSERT_TRUE(kvimage::dibLayout(back.data(), back.size(), &l));
    EXPECT_EQ(l.bits, 32);
    // pixelAt counts from the top, so bottom-left is y = 3. Its neighbour must stay opaque.
    EXPECT_EQ(kvimage::pixelAt(back.data(), l, 0, 3).a, 0);
    EXPECT_EQ(kvimage::pixelAt(back.data(), l, 1, 3).a, 255);
}

TEST(Codec, InflateTellsZlibFromGzipAndKeepsItsBound)
{
    Bytes plain(10000);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>((i * 7919) >> 5);
    // For zlib, 15 gives a stream with the zlib wrapper, and adding 16 gives gzip.
    for (int windowBits : {15, 31}) {
        z_stream z{};
        ASSERT_EQ(deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
        // Room for the worst case, so a single deflate call with Z_FINISH can complete the stream.
        Bytes packed(deflateBound(&z, plain.size()));
        z.next_in = plain.data();
        z.avail_in = static_cast<uInt>(plain.size());
        z.next_out = packed.data();
        z.avail_out = static_cast<uInt>(packed.size());
        ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        packed.resize(z.total_out);
        deflateEnd(&z);
        Bytes out;
        ASSERT_EQ(kvimage::inflate(packed.data(), packed.size(), 1 << 20, &out), Status::ok);
        EXPECT_EQ(out, plain);
        // Three bytes less damage only the trailer behind the compressed data, so inflate must
        // notice an incomplete ending even though the data is all there.
        EXPECT_EQ(kvimage::inflate(packed.data(), packed.size() - 3, 1 << 20, &out), Status::damaged);
    }
    // 2^20 zero bytes from about a thousand.
    Bytes zeros(1 << 20, 0), packed(compressBound(zeros.size()));
    uLongf n = packed.size();
    ASSERT_EQ(compress2(packed.data(), &n, zeros.data(), zeros.size(), 9), Z_OK);
    packed.resize(n);
    // A marker value: after the refusal it must still be there, so output over the bound is never
    // handed out in part.
    Bytes out = {42};
    EXPECT_EQ(kvimage::inflate(packed.data(), packed.size(), 1 << 16, &out), Status::tooLarge);
    EXPECT_EQ(out, Bytes{42});
    Bytes noise(500);
    // rand is not seeded, so a given C library yields the same bytes on each run.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(std::rand());
    // Which failure is reported depends on the bytes, so the test only rules out ok.
    EXPECT_NE(kvimage::inflate(noise.data(), noise.size(), 1 << 16, &out), Status::ok);
}

}  // namespace codec_test
