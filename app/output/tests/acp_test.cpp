// The acp run-length codec and the cpc and acp band files.
#include "output/acp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <vector>

#include "hlwa4/codec.h"
#include "hlwaz/status.h"
#include "kvtest/tempdir.h"

namespace acp_test {

using Bytes = std::vector<uint8_t>;

// Copies in the host's byte order; memcpy puts no alignment demand on p.
void put32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }

// A bottom-up DIB of the given bits with rows padded to 4 bytes; pixel(x, y)
// gives each pixel's bytes.
template <class F>
Bytes makeDib(int32_t width, int32_t height, int32_t bits, F pixel)
{
    // Five 24-bit pixels take 15 bytes, so the row becomes 16.
    const int32_t b = bits / 8, rowBytes = (width * b + 3) / 4 * 4;
    // The zero fill also sets the row padding, so whole DIBs can be compared byte for byte. Pixels
    // follow the 40-byte header directly, at 8 bits too: no colour table is written.
    Bytes d(40 + size_t(rowBytes) * height, 0);
    put32(&d[0], 40);
    put32(&d[4], width);
    put32(&d[8], height);
    d[12] = 1;
    d[14] = static_cast<uint8_t>(bits);
    put32(&d[20], rowBytes * height);
    put32(&d[24], 3780);
    put32(&d[28], 3780);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) pixel(x, y, &d[40 + size_t(y) * rowBytes + size_t(x) * b]);
    return d;
}

// Packs one row with room to spare and cuts the result to the length reported. The check is an
// EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a value.
Bytes packRow24(const Bytes& row)
{
    Bytes out(row.size() * 2 + 8);
    int32_t n = -1;
    EXPECT_EQ(brPackRow24(row.data(), int32_t(row.size()), out.data(), int32_t(out.size()), &n), 0);
    out.resize(size_t(n));
    return out;
}

TEST(AcpRows, PackedRowsMatchTheirWorkedForms)
{
    const Bytes four = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3};
    // The control byte's high bit marks a run and its low seven bits count pixels: 0x84 is four
    // times the pixel 1, 2, 3.
    EXPECT_EQ(packRow24(four), (Bytes{0x84, 1, 2, 3}));
    // Without the high bit the count is in bytes, not pixels: 0x04 covers one pixel and one byte
    // of padding.
    EXPECT_EQ(packRow24({7, 8, 9, 0}), (Bytes{0x04, 7, 8, 9, 0}));

    Bytes run;
    // 128 equal pixels are one more than seven bits can count: 0xFF repeats the pixel 127 times,
    // and the one left over goes out as a literal of three bytes.
    for (int i = 0; i < 128; ++i) run.insert(run.end(), {5, 6, 7});
    EXPECT_EQ(packRow24(run), (Bytes{0xFF, 5, 6, 7, 0x03, 5, 6, 7}));

    // 60 different pixels: 41 pixels in a literal of 123 bytes, then 19 more.
    Bytes distinct;
    for (int i = 0; i < 60; ++i) distinct.insert(distinct.end(), {uint8_t(i), 0, 0});
    const Bytes packed = packRow24(distinct);
    // Two control bytes and 180 literal bytes. The second control byte sits at 1 + 123 = 124 and
    // holds 19 x 3 = 57.
    ASSERT_EQ(packed.size(), 2u + 180u);
    EXPECT_EQ(packed[0], 0x7B);
    EXPECT_EQ(packed[124], 57);
    EXPECT_TRUE(std::equal(distinct.begin(), distinct.begin() + 123, packed.begin() + 1));
    EXPECT_TRUE(std::equal(distinct.begin() + 123, distinct.end(), packed.begin() + 125));

    // A run ending the row leaves the padding as a literal of its own.
    EXPECT_EQ(packRow24({1, 1, 1, 1, 1, 1, 9, 9}), (Bytes{0x82, 1, 1, 1, 0x02, 9, 9}));

    for (const Bytes* row : std::initializer_list<const Bytes*>{&four, &run, &distinct}) {
        const Bytes p = packRow24(*row);
        // brRunLength24 gives the unpacked size of the packets, which must equal the row's,
        // padding included. The -1 makes a count that was never stored fail.
        int32_t count = -1;
        EXPECT_EQ(brRunLength24(p.data(), int32_t(p.size()), &count), 0);
        EXPECT_EQ(count, int32_t(row->size()));
    }
}

TEST(AcpRows, ThirtyTwoBitLiteralsHoldOneHundredTwentyFourBytes)
{
    Bytes row;
    // 40 pixels of four bytes are 160 bytes. The first literal takes 31 pixels, 124 bytes, since
    // one more would make 128, past seven bits. The second control byte is therefore at 125 and
    // counts the other nine pixels, 36 bytes.
    for (int i = 0; i < 40; ++i) row.insert(row.end(), {uint8_t(i), 1, 2, 3});
    Bytes out(400);
    int32_t n = 0;
    ASSERT_EQ(brPackRow32(row.data(), int32_t(row.size()), out.data(), int32_t(out.size()), &n), 0);
    ASSERT_EQ(n, 2 + 160);
    EXPECT_EQ(out[0], 124);
    EXPECT_EQ(out[125], 36);
    int32_t count = 0;
    EXPECT_EQ(brRunLength32(out.data(), n, &count), 0);
    EXPECT_EQ(count, 160);
}

TEST(AcpRows, FullOutputAndCutPacketsAreRefused)
{
    const Bytes row = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
    const Bytes whole = packRow24(row);
    // Tries each room from nothing up to one byte less than the packed row needs; all of them must
    // give status 1.
    for (size_t room = 0; room < whole.size(); ++room) {
        // The four bytes behind the room are guards: the packer is told only of room bytes, so a
        // changed 0xCC shows a write past the end.
        Bytes out(room + 4, 0xCC);
        int32_t n = -1;
        EXPECT_EQ(brPackRow24(row.data(), int32_t(row.size()), out.data(), int32_t(room), &n), 1) << room;
        for (size_t k = room; k < out.size(); ++k) EXPECT_EQ(out[k], 0xCC) << room;
    }
    int32_t count = 0;
    // With its last byte cut off, the final packet claims more bytes than are left.
    EXPECT_EQ(brRunLength24(whole.data(), int32_t(whole.size()) - 1, &count), 10);
}

// A rendered band: background with lines, a noisy patch and odd widths.
Bytes band(int32_t width, int32_t height, int32_t bits, uint32_t seed)
{
    // The standard fixes mt19937's sequence for a seed, and its raw output is used without a
    // distribution, so a seed gives the same band on each run.
    std::mt19937 rng(seed);
    return makeDib(width, height, bits, [&](int32_t x, int32_t y, uint8_t* p) {
        const bool line = x % 97 == 0 || y % 41 == 0;
        // Narrow pictures may have little or no noise: at width 5 the patch covers x = 2 to 4, at
        // width 1 none.
        const bool noise = x > width / 3 && x < width / 3 + 50 && y < 60;
        for (int32_t k = 0; k < bits / 8; ++k)
            p[k] = noise ? uint8_t(rng()) : line ? uint8_t(40 * k) : uint8_t(250 - k);
    });
}

TEST(AcpBlocks, PackedPicturesComeBackByteForByte)
{
    // The 24-bit widths 1, 5 and 333 give rows of 3, 15 and 999 bytes, each with one byte of
    // padding; 32-bit rows have none.
    for (const auto& [w, h, bits] : {std::tuple{1, 1, 24}, {5, 3, 24}, {333, 17, 24}, {130, 9, 32}, {1, 2, 32}}) {
        const Bytes dib = band(w, h, bits, uint32_t(w * h));
        // A packed block starts with a 4-byte size and the 40-byte header, so the 1 x 1 picture, a
        // DIB of 44 bytes, grows when packed. With only the DIB's own size as room the packer
        // would store a copy and return -1.
        Bytes packed(dib.size() + 64);
        int32_t n = 0;
        ASSERT_EQ(brPackAcp(dib.data(), int32_t(dib.size()), packed.data(), int32_t(packed.size()), &n), 0);
        Bytes back(dib.size(), 0xCC);
        int32_t t = 0;
        ASSERT_EQ(brUnpackAcp(packed.data(), n, back.data(), int32_t(back.size()), &t), 0) << w << "x" << h;
        EXPECT_EQ(t, int32_t(dib.size()));
        EXPECT_EQ(back, dib) << w << "x" << h << "x" << bits;
    }
}

TEST(AcpBlocks, OtherPicturesAreStoredUnpacked)
{
    const Bytes dib = makeDib(8, 2, 8, [](int32_t x, int32_t, uint8_t* p) { *p = uint8_t(x); });
    Bytes out(dib.size());
    int32_t n = 0;
    // -1 is no failure: the DIB was copied unchanged and n is its whole size. Only room too small
    // for that copy gives 1.
    EXPECT_EQ(brPackAcp(dib.data(), int32_t(dib.size()), out.data(), int32_t(out.size()), &n), -1);
    EXPECT_EQ(n, int32_t(dib.size()));
    EXPECT_EQ(out, dib);
    EXPECT_EQ(brPackAcp(dib.data(), int32_t(dib.size()), out.data(), int32_t(out.size()) - 1, &n), 1);

    // Noise that does not pack into the DIB's own size is copied too.
    const Bytes noisy = band(200, 4, 24, 1);
    Bytes room(noisy.size());
    std::mt19937 rng(3);
    Bytes random = noisy;
    // Starts behind the header, so the picture is still a valid 24-bit DIB. Random pixels hardly
    // ever repeat, and their control bytes push the packed form past the room, which is exactly
    // the DIB's size.
    for (size_t i = 40; i < random.size(); ++i) random[i] = uint8_t(rng());
    EXPECT_EQ(brPackAcp(random.data(), int32_t(random.size()), room.data(), int32_t(room.size()), &n), -1);
}

// Builds a packed block by hand: the claimed size t, the header of a 2 x 1 picture at 24 bits,
// then the packets. The real DIB is 40 + 8 = 48 bytes, its row being six bytes of pixels and two
// of padding.
Bytes packed24(int32_t t, const Bytes& packets)
{
    const Bytes dib = makeDib(2, 1, 24, [](int32_t, int32_t, uint8_t*) {});
    Bytes p(4);
    put32(p.data(), t);
    p.insert(p.end(), dib.begin(), dib.begin() + 40);
    p.insert(p.end(), packets.begin(), packets.end());
    return p;
}

TEST(AcpBlocks, DamagedBlocksGiveTheirStatus)
{
    struct Case {
        const char* what;
        int32_t t;
        Bytes packets;
        int32_t capacity;
        int32_t status;
    };
    // In "exact" the run gives 2 x 3 bytes and the literal two, so 40 + 8 = 48. With 0x83 the run
    // gives nine and the total is 51. 0xFF asks for 127 x 3 = 381 bytes, far past a capacity of
    // 48.
    const Case cases[] = {
        {"exact", 48, {0x82, 1, 2, 3, 0x02, 0, 0}, 48, 0},
        {"expands to t + 3", 48, {0x83, 1, 2, 3, 0x02, 0, 0}, 64, 10},
        {"capacity below t", 48, {0x82, 1, 2, 3, 0x02, 0, 0}, 47, 1},
        {"literal past the input", 48, {0x82, 1, 2, 3, 0x05, 0, 0}, 64, 10},
        {"run pixel past the input", 48, {0x82, 1, 2}, 64, 10},
        {"short of t", 48, {0x82, 1, 2, 3}, 64, 10},
        {"run past the capacity", 48, {0xFF, 1, 2, 3}, 48, 10},
        {"t below a header", 39, {}, 64, 10},
    };
    for (const Case& c : cases) {
        const Bytes p = packed24(c.t, c.packets);
        // Sixteen guard bytes follow the capacity, and they must be untouched whether the block is
        // accepted or refused.
        Bytes out(size_t(std::max(c.capacity, 0)) + 16, 0xCC);
        int32_t n = -1;
        // Cleared so that a status left by the case before cannot pass for this one's.
        azerr = 0;
        EXPECT_EQ(brUnpackAcp(p.data(), int32_t(p.size()), out.data(), c.capacity, &n), c.status) << c.what;
        for (size_t k = size_t(c.capacity); k < out.size(); ++k) ASSERT_EQ(out[k], 0xCC) << c.what;
        if (c.status != 0) {
            EXPECT_EQ(azerr, c.status) << c.what;
        }
    }
    Bytes eight = packed24(48, {0x02, 0, 0});
    // Skips the 4-byte size to reach the header's bit count at offset 14. A block claiming 8 bits
    // a pixel is refused with 2, not with the 10 of damaged packets.
    eight[4 + 14] = 8;
    Bytes out(64);
    int32_t n = 0;
    EXPECT_EQ(brUnpackAcp(eight.data(), int32_t(eight.size()), out.data(), 64, &n), 2);
}

// A file that cannot be opened reads as empty.
Bytes fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(BandFiles, CapturedBandsComeBackByteForByte)
{
    kvtest::TempDir dir;
    // The second size is no multiple of 8 bytes: its last bytes must survive too.
    for (const auto& [w, h] : {std::pair{1754, 977}, {1753, 5}}) {
        // The first DIB is 40 + 5264 x 977 = 5142968 bytes, a multiple of 8. The second is 40 +
        // 5260 x 5 = 26340, which leaves four bytes over.
        const Bytes dib = band(w, h, 24, 7);
        const std::string tag = std::to_string(w);
        const std::string cpc = dir.file(tag + ".cpc"), acp = dir.file(tag + ".acp");
        ASSERT_EQ(kv::output::writeCpcFile(dib.data(), int32_t(dib.size()), cpc.c_str()), 0);
        ASSERT_EQ(kv::output::writeAcpFile(dib.data(), int32_t(dib.size()), acp.c_str()), 0);
        EXPECT_LT(fileBytes(acp).size(), dib.size() / 4);
        for (const auto& [path, read] : {std::pair{cpc, &brReadCpcBand}, {acp, &brReadAcpBand}}) {
            // The buffer is 8 bytes larger than the DIB, so n has to come from the file and not
            // from the capacity.
            Bytes back(dib.size() + 8, 0xCC);
            int32_t n = 0;
            ASSERT_EQ(read(path.c_str(), back.data(), int32_t(back.size()), &n), 0) << path;
            ASSERT_EQ(n, int32_t(dib.size()));
            back.resize(dib.size());
            EXPECT_TRUE(back == dib) << path;
            EXPECT_EQ(read(path.c_str(), back.data(), int32_t(dib.size()) - 1, &n), 10) << path;
        }
        // Band files are created, never replaced.
        EXPECT_EQ(kv::output::writeAcpFile(dib.data(), int32_t(dib.size()), acp.c_str()), 5);
        EXPECT_EQ(kv::output::writeCpcFile(dib.data(), int32_t(dib.size()), cpc.c_str()), 5);
    }
}

TEST(BandFiles, DamagedFilesAreRefused)
{
    kvtest::TempDir dir;
    const Bytes dib = band(64, 8, 24, 2);
    const std::string cpc = dir.file("a.cpc"), acp = dir.file("a.acp");
    ASSERT_EQ(kv::output::writeCpcFile(dib.data(), int32_t(dib.size()), cpc.c_str()), 0);
    ASSERT_EQ(kv::output::writeAcpFile(dib.data(), int32_t(dib.size()), acp.c_str()), 0);
    Bytes out(dib.size() * 4);
    int32_t n = 0;
    EXPECT_EQ(brReadCpcBand(dir.file("none.cpc").c_str(), out.data(), int32_t(out.size()), &n), 5);
    EXPECT_EQ(brReadAcpBand(dir.file("none.acp").c_str(), out.data(), int32_t(out.size()), &n), 5);

    // Writes a changed copy under another name, so each kind of damage starts from the intact
    // file. The temporary stream closes at the end of its statement, before a reader opens the
    // copy.
    auto rewrite = [&](const std::string& from, const std::string& to, auto change) {
        Bytes b = fileBytes(from);
        change(b);
        std::ofstream(to, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return to;
    };
    // Three bytes cannot hold the 4-byte size at the front, which gives 6; a file cut further on,
    // with that size intact, gives 7.
    const std::string shortHead = rewrite(cpc, dir.file("s.cpc"), [](Bytes& b) { b.resize(3); });
    EXPECT_EQ(brReadCpcBand(shortHead.c_str(), out.data(), int32_t(out.size()), &n), 6);
    const std::string cut = rewrite(cpc, dir.file("c.cpc"), [](Bytes& b) { b.resize(b.size() / 2); });
    EXPECT_EQ(brReadCpcBand(cut.c_str(), out.data(), int32_t(out.size()), &n), 7);
    // A claim of 2^30 plain bytes meets the caller's capacity first.
    const std::string huge = rewrite(cpc, dir.file("h.cpc"), [](Bytes& b) { put32(b.data(), 1 << 30); });
    EXPECT_EQ(brReadCpcBand(huge.c_str(), out.data(), int32_t(out.size()), &n), 10);
    const std::string acpCut = rewrite(acp, dir.file("c.acp"), [](Bytes& b) { b.resize(b.size() - 1); });
    EXPECT_EQ(brReadAcpBand(acpCut.c_str(), out.data(), int32_t(out.size()), &n), 7);
    // Overwrites the first word of the file with 12, which no longer agrees with what follows it.
    const std::string acpSize = rewrite(acp, dir.file("z.acp"), [](Bytes& b) { put32(b.data(), 12); });
    EXPECT_EQ(brReadAcpBand(acpSize.c_str(), out.data(), int32_t(out.size()), &n), 7);
}

TEST(BandFiles, AnEightBitPictureIsNoAcpBand)
{
    kvtest::TempDir dir;
    const Bytes dib = makeDib(16, 4, 8, [](int32_t x, int32_t, uint8_t* p) { *p = uint8_t(x); });
    const std::string path = dir.file("e.acp");
    // brPackAcp would only store such a picture unpacked; the file writer refuses it instead and
    // leaves no file behind.
    EXPECT_EQ(kv::output::writeAcpFile(dib.data(), int32_t(dib.size()), path.c_str()), 7);
    EXPECT_FALSE(std::ifstream(path).good());
}

}  // namespace acp_test
