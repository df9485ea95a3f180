// Pixel blocks of packed DIBs and the byte run-length packing.
#include "output/dibblocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "output/api.h"

namespace dibblocks_test {

using Bytes = std::vector<uint8_t>;

// DIB rows are padded to a multiple of 4 bytes. Three pixels at 24 bits are 72 bits, which round
// up to 96 bits or 12 bytes, the last 3 of them padding.
int32_t rowBytes(int32_t width, int32_t bits) { return (width * bits + 31) / 32 * 4; }

// A bottom-up DIB; pixel bytes from value(rowFromBottom, byte), a grey table
// for the indexed depths.
template <class F>
Bytes makeDib(int32_t width, int32_t height, int32_t bits, F value)
{
    // Indexed depths carry a table of 4-byte entries between header and pixels: 2 entries at 1
    // bit, 16 at 4 bits, 256 at 8 bits. Deeper pictures have none.
    const int32_t entries = bits <= 8 ? 1 << bits : 0, row = rowBytes(width, bits);
    Bytes d(40 + 4 * size_t(entries) + size_t(row) * height, 0);
    const int32_t head[6] = {40, width, height, 0, 0, row * height};
    // Only the first three values are copied here, because the plane count and depth that follow
    // are 16-bit fields. The image size goes in separately at byte 20.
    std::memcpy(&d[0], head, 12);
    d[12] = 1;
    d[14] = static_cast<uint8_t>(bits);
    std::memcpy(&d[20], &head[5], 4);
    for (int32_t e = 0; e < entries; ++e) d[40 + 4 * e] = d[41 + 4 * e] = d[42 + 4 * e] = uint8_t(e);
    uint8_t* px = d.data() + 40 + 4 * entries;
    // value() is asked for the padding bytes as well, so a row can be told by its whole content.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t k = 0; k < row; ++k) px[y * row + k] = value(y, k);
    return d;
}

// Offsets used below are 4 for the width, 8 for the height and 20 for the size of the pixel bytes.
int32_t head(const Bytes& d, int at)
{
    int32_t v;
    std::memcpy(&v, &d[size_t(at)], 4);
    return v;
}

TEST(RunPacking, WorkedFormsAndTheirRoundTrips)
{
    struct Case {
        Bytes plain, packed;
    };
    // A run is coded as 128 plus its length, then the byte. Four 5s become 132, 5, while two 7s
    // stay as they are because a marker pair would save nothing; three equal bytes are enough for
    // a run. A marker holds at most 127, so 200 nines split into 127 and 73, giving 255, 9, 201,
    // 9.
    std::vector<Case> cases = {
        {{5, 5, 5, 5, 7, 7, 9}, {132, 5, 7, 7, 9}},
        {Bytes(200, 9), {255, 9, 201, 9}},
        {{1, 2, 2, 2}, {1, 131, 2}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        Bytes out(c.packed.size() + 4);
        int32_t n = -1;
        // The empty case passes a size of 0 with a data pointer that may be null, so the size must
        // be respected before the pointer is used.
        ASSERT_EQ(biRunPack(c.plain.data(), int32_t(c.plain.size()), out.data(), int32_t(out.size()), &n), 0);
        out.resize(size_t(n));
        EXPECT_EQ(out, c.packed);
        Bytes back(c.plain.size() + 4, 0xCC);
        ASSERT_EQ(biRunUnpack(c.packed.data(), int32_t(c.packed.size()), back.data(), int32_t(back.size()), &n), 0);
        back.resize(size_t(n));
        EXPECT_EQ(back, c.plain);
    }
    // No room: a run needs two bytes, a plain byte one.
    const Bytes plain = {5, 5, 5, 5, 7, 7, 9};
    Bytes out(8);
    int32_t n = 0;
    // The full packing, 132, 5, 7, 7, 9, is five bytes long and misses this capacity by one.
    EXPECT_EQ(biRunPack(plain.data(), 7, out.data(), 4, &n), 1);
    EXPECT_EQ(biRunPack(plain.data(), 4, out.data(), 1, &n), 1);
}

TEST(RunPacking, UnpackingStopsAtTheCapacityAndAtACutMarker)
{
    const Bytes packed = {1, 2, 200, 7, 3};
    Bytes out(80, 0xCC);
    int32_t n = 0;
    // The marker 200 stands for 72 bytes of 7. With 2 bytes written, that makes 74, over the
    // capacity of 50, so nothing of the run is written and the 3 behind it is not reached either.
    EXPECT_EQ(biRunUnpack(packed.data(), 5, out.data(), 50, &n), 0);
    EXPECT_EQ(n, 2);  // the run of 72 would not fit
    EXPECT_EQ(out[2], 0xCC);
    EXPECT_EQ(biRunUnpack(packed.data(), 4, out.data(), 80, &n), 0);
    EXPECT_EQ(n, 74);
    // 130 announces a run, but the input ends before the byte to repeat. The marker is dropped and
    // the byte in front of it kept.
    const Bytes cut = {1, 130};
    // The status is 0 for a cut input as for a full capacity, so only the count tells a caller
    // that less came out than expected.
    EXPECT_EQ(biRunUnpack(cut.data(), 2, out.data(), 80, &n), 0);
    EXPECT_EQ(n, 1);

    // In place: the packed bytes share the destination.
    Bytes block = {131, 4, 9, 0, 0, 0};
    EXPECT_EQ(biRunUnpack(block.data(), 3, block.data(), 6, &n), 0);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(block, (Bytes{4, 4, 4, 9, 0, 0}));
}

TEST(RunPacking, PartPixelsPackInPlaceIntoZeroFilledUnits)
{
    // Six pixels by two rows, one byte each with no row padding: the runs may cross from one row
    // into the next.
    Bytes pixels = {3, 3, 3, 3, 3, 1, 2, 0, 0, 0, 0, 0};
    const Bytes original = pixels;
    int32_t units = 0;
    ASSERT_EQ(biPackPartPixels(pixels.data(), 6, 2, pixels.data(), 3, &units), 0);
    EXPECT_EQ(units, 2);
    // Six packed bytes, 133, 3, 1, 2, 133, 0, are rounded up to two 4-byte units. The two bytes of
    // fill must be zero, not leftovers of the pixels that shared the buffer.
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 8), (Bytes{133, 3, 1, 2, 133, 0, 0, 0}));
    Bytes back(16, 0xCC);
    ASSERT_EQ(biUnpackPartPixels(pixels.data(), units, 6, 2, back.data(), 4, &units), 0);
    // The zero fill unpacks as three more bytes: at most width x height + 3.
    EXPECT_EQ(units, 4);
    // Only the twelve real pixels are compared, because whatever the fill unpacks to lands behind
    // them.
    EXPECT_TRUE(std::equal(original.begin(), original.end(), back.begin()));
    EXPECT_EQ(back[15], 0xCC);
    // One unit holds four bytes, too few for the six packed ones.
    EXPECT_EQ(biPackPartPixels(original.data(), 6, 2, back.data(), 1, &units), 1);
}

TEST(DibCuts, OneBitRowsShiftByTheirStartingBit)
{
    // Row bytes 0xB4 0x5A 0xC3 0x0F: a 32-pixel 1-bit picture of 2 rows.
    const Bytes rowBits = {0xB4, 0x5A, 0xC3, 0x0F};
    const Bytes dib = makeDib(32, 2, 1, [&](int32_t, int32_t k) { return rowBits[size_t(k)]; });
    struct Case {
        int32_t x, width;
        Bytes row;
    };
    const Case cases[] = {
        {3, 16, {0xA2, 0xD6, 0, 0}},        // (B4 << 3 | 5A >> 5), (5A << 3 | C3 >> 5)
        {8, 16, {0x5A, 0xC3, 0, 0}},        // whole bytes
        {3, 40, {0xA2, 0xD6, 0x18, 0x78}},  // clipped to 29 pixels; past the row's end reads zero
    };
    // Each cut has two rows of four bytes, as both 16 and 29 pixels pad to 32 bits. The size is
    // therefore 40 + 8 for header and table plus 8 in all three cases.
    for (const Case& c : cases) {
        Bytes out(200, 0xCC);
        int32_t n = 0;
        ASSERT_EQ(biCutDib(dib.data(), int32_t(dib.size()), c.x, 0, c.width, 2, out.data(), int32_t(out.size()), &n),
                  0);
        // A width past the right edge is clipped, not refused: from x = 3 only 32 - 3 = 29 of the
        // 40 pixels asked for remain, and the new header must state 29.
        const int32_t width = std::min(c.width, 32 - c.x);
        EXPECT_EQ(n, 48 + 8);
        EXPECT_EQ(head(out, 4), width);
        EXPECT_EQ(head(out, 20), 8);
        // The buffer was filled with 0xCC, so the zeros in the expected rows show that the padding
        // is written too.
        EXPECT_EQ(Bytes(out.begin() + 48, out.begin() + 52), c.row) << c.x;
        EXPECT_TRUE(std::equal(dib.begin() + 40, dib.begin() + 48, out.begin() + 40));  // the table
    }
}

TEST(DibCuts, RowsComeFromTheTopAndRectanglesOutsideFail)
{
    // 24 bits, 4 x 3: every byte names its row from the bottom.
    const Bytes dib = makeDib(4, 3, 24, [](int32_t y, int32_t k) { return uint8_t(16 * y + k); });
    Bytes out(200, 0xCC);
    int32_t n = 0;
    ASSERT_EQ(biCutDib(dib.data(), int32_t(dib.size()), 1, 0, 2, 1, out.data(), int32_t(out.size()), &n), 0);
    EXPECT_EQ(n, 40 + 8);
    // The top row is row 2 from the bottom; x = 1 starts at byte 3.
    EXPECT_EQ(Bytes(out.begin() + 40, out.begin() + 48), (Bytes{35, 36, 37, 38, 39, 40, 0, 0}));
    // A start outside the picture fails with 2, both for x = 5 in a width of 4 and for y = 3 in a
    // height of 3. Status 1 is kept for a destination that is too small.
    EXPECT_EQ(biCutDib(dib.data(), int32_t(dib.size()), 5, 0, 1, 1, out.data(), 200, &n), 2);
    EXPECT_EQ(biCutDib(dib.data(), int32_t(dib.size()), 0, 3, 1, 1, out.data(), 200, &n), 2);
    EXPECT_EQ(biCutDib(dib.data(), int32_t(dib.size()), 0, 0, 4, 3, out.data(), 40 + 36 - 1, &n), 1);
    // Rows that the bytes given do not hold, and a depth of 2, are refused.
    EXPECT_EQ(biCutDib(dib.data(), int32_t(dib.size()) - 1, 0, 0, 1, 1, out.data(), 200, &n), 2);
    Bytes two = dib;
    two[14] = 2;
    EXPECT_EQ(biCutDib(two.data(), int32_t(two.size()), 0, 0, 1, 1, out.data(), 200, &n), 2);

    // Through the table y counts from the bottom row.
    Bytes viaApi(200, 0xCC);
    // One row starting at 2 from the bottom of three rows is row 3 - 2 - 1 = 0 from the top, the
    // same cut as above.
    ASSERT_EQ(kv::output::cutDibFromBottom(dib.data(), int32_t(dib.size()), 1, 2, 2, 1, viaApi.data(), 200, &n), 0);
    EXPECT_TRUE(std::equal(out.begin() + 40, out.begin() + 48, viaApi.begin() + 40));
}

TEST(DibCuts, ACanvasHoldsTheCutAtItsTopLeft)
{
    const Bytes dib = makeDib(2, 2, 32, [](int32_t y, int32_t k) { return uint8_t(1 + 16 * y + k); });
    Bytes out(200, 0xCC);
    int32_t n = 0;
    ASSERT_EQ(biCutDibToCanvas(dib.data(), int32_t(dib.size()), 0, 0, 2, 2, 3, 4, out.data(), 200, &n), 0);
    EXPECT_EQ(n, 40 + 48);
    EXPECT_EQ(head(out, 4), 3);
    EXPECT_EQ(head(out, 8), 4);
    // Rows run bottom-up, so a cut placed at the top left ends up in the last two of the four
    // canvas rows. Each row is 12 bytes: two copied pixels, then one zero pixel.
    const Bytes expected = {
        0,  0,  0,  0,  0,  0,  0,  0,  0, 0, 0, 0,                                      // bottom rows: canvas only
        0,  0,  0,  0,  0,  0,  0,  0,  0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0,  // the picture's bottom row
        17, 18, 19, 20, 21, 22, 23, 24, 0, 0, 0, 0,
    };
    EXPECT_EQ(Bytes(out.begin() + 40, out.begin() + 88), expected);
    // A canvas narrower than the cut is refused rather than clipping it.
    EXPECT_EQ(biCutDibToCanvas(dib.data(), int32_t(dib.size()), 0, 0, 2, 2, 1, 4, out.data(), 200, &n), 2);
    const Bytes eight = makeDib(4, 2, 8, [](int32_t, int32_t) { return uint8_t(0); });
    // The buffer of 2000 bytes is ample, so the 2 comes from the 8-bit depth.
    EXPECT_EQ(biCutDibToCanvas(eight.data(), int32_t(eight.size()), 0, 0, 2, 2, 4, 4, out.data(), 2000, &n), 2);
}

TEST(DibBlocks, RowsAreCopiedIntoTheTopOfTheDestination)
{
    const Bytes src = makeDib(4, 3, 24, [](int32_t y, int32_t k) { return uint8_t(16 * y + k); });
    // Three pixels take 9 of the 12 row bytes. Filling everything with 0xEE shows which bytes the
    // copy leaves alone.
    Bytes dst = makeDib(3, 4, 24, [](int32_t, int32_t) { return uint8_t(0xEE); });
    // Two rows from the top of the source, from pixel 1, two pixels wide.
    ASSERT_EQ(biCopyDibBlock(src.data(), int32_t(src.size()), 1, 0, 2, 2, dst.data(), int32_t(dst.size())), 0);
    const uint8_t* px = dst.data() + 40;
    EXPECT_EQ(Bytes(px + 24, px + 30), (Bytes{19, 20, 21, 22, 23, 24}));  // row 2 <- source row 1
    EXPECT_EQ(Bytes(px + 36, px + 42), (Bytes{35, 36, 37, 38, 39, 40}));  // row 3 <- source row 2
    // Byte 30 is the third pixel of row 2, right of the block, and byte 23 ends row 1, below it.
    // Both must survive.
    EXPECT_EQ(px[30], 0xEE);
    EXPECT_EQ(px[23], 0xEE);

    const Bytes wide = makeDib(4, 3, 32, [](int32_t, int32_t) { return uint8_t(1); });
    const Bytes four = makeDib(8, 3, 4, [](int32_t, int32_t) { return uint8_t(1); });
    Bytes fourDst = four;
    // An empty block is a success, but the calls after it show that depths and rows are checked
    // first: a width of 0 still fails when the depths differ, when they are 4 bits, or when rows 2
    // and 3 are asked of three.
    EXPECT_EQ(biCopyDibBlock(src.data(), int32_t(src.size()), 0, 0, 0, 1, dst.data(), int32_t(dst.size())), 0);
    EXPECT_EQ(biCopyDibBlock(wide.data(), int32_t(wide.size()), 0, 0, 0, 1, dst.data(), int32_t(dst.size())), 2);
    EXPECT_EQ(biCopyDibBlock(four.data(), int32_t(four.size()), 0, 0, 0, 1, fourDst.data(), int32_t(fourDst.size())),
              2);
    EXPECT_EQ(fourDst, four);
    EXPECT_EQ(biCopyDibBlock(src.data(), int32_t(src.size()), 0, 2, 0, 2, dst.data(), int32_t(dst.size())), 2);
}

TEST(DibBlocks, PaletteIndicesBecomePaddedBgrRows)
{
    std::vector<int32_t> table;
    // The table holds red, green and blue as three integers per entry, whereas the output bytes
    // are in the order blue, green, red.
    for (int32_t i = 0; i < 16; ++i) table.insert(table.end(), {10 + i, 100 + i, 200 + i});
    const Bytes indices = {0, 15, 20, 1};
    Bytes out(16, 0xCC);
    int32_t n = 0;
    ASSERT_EQ(biExpandPalette(table.data(), 16, 2, 2, indices.data(), out.data(), 16, &n), 0);
    EXPECT_EQ(n, 16);
    // Row 1: index 20 is past the table (black), then index 1.
    EXPECT_EQ(out, (Bytes{200, 100, 10, 215, 115, 25, 0, 0, 0, 0, 0, 201, 101, 11, 0, 0}));
    // Two rows of 6 bytes pad to 8 each, so 16 bytes are needed and 15 are refused.
    EXPECT_EQ(biExpandPalette(table.data(), 16, 2, 2, indices.data(), out.data(), 15, &n), 1);

    Bytes row(6);
    // The single-row form writes no padding: two pixels fill exactly 6 bytes. Index 20 turns black
    // here too.
    EXPECT_EQ(kv::output::expandPaletteRow(indices.data() + 1, 2, table.data(), 16, row.data(), 6), 0);
    EXPECT_EQ(row, (Bytes{215, 115, 25, 0, 0, 0}));
}

TEST(DibBlocks, InfoReadsTheHeaderAndRefusesShortPictures)
{
    const Bytes dib = makeDib(5, 3, 8, [](int32_t, int32_t) { return uint8_t(0); });
    int32_t w = 0, h = 0, bits = 0, total = 0;
    ASSERT_EQ(biDibInfo(dib.data(), int32_t(dib.size()), &w, &h, &bits, &total), 0);
    // Five 8-bit pixels pad to 8 bytes, so three rows take 24. The table of 256 entries adds 1024
    // and the header 40.
    EXPECT_EQ(std::tuple(w, h, bits, total), std::tuple(5, 3, 8, 40 + 1024 + 24));
    EXPECT_EQ(biDibInfo(dib.data(), int32_t(dib.size()) - 1, &w, &h, &bits, &total), 2);
    // One byte less than a header, which has to be refused before any field is read.
    EXPECT_EQ(biDibInfo(dib.data(), 39, &w, &h, &bits, &total), 2);
}

}  // namespace dibblocks_test
