// Picture elements packed as kinds -2 and -3 and unpacked again.
#include "output/piccode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "kvimage/codec.h"
#include "kvimage/pixels.h"

namespace piccode_test {

using kvimage::Bytes;
using Words = std::vector<double>;

// A plain picture element of the given depth; indexed depths get a table of
// distinct colours, every pixel byte follows a pattern with runs.
Words picture(int32_t width, int32_t height, int32_t bits)
{
    Bytes dib = kvimage::newDib(width, height, bits);
    kvimage::DibLayout l;
    EXPECT_TRUE(kvimage::dibLayout(dib.data(), dib.size(), &l));
    // Blue, green and red are 3, 4 and 5 times the index modulo 256: entry 100 becomes 44, 144,
    // 244. As 3 is odd, the blue values of up to 256 entries all differ.
    for (size_t e = 0; e < l.tableEntries; ++e)
        for (int k = 0; k < 3; ++k) dib[l.tableAt + 4 * e + size_t(k)] = uint8_t(e * (k + 3));
    // Of every 35 bytes, 7 vary and 28 are 200. The loop runs to the end of the bitmap, so row
    // padding gets the pattern too and must survive packing.
    for (size_t i = l.pixelsAt; i < dib.size(); ++i) dib[i] = uint8_t((i / 7) % 5 == 0 ? i * 31 : 200);
    // One leading word, then the bitmap rounded up to whole words: 5 x 3 pixels at 24 bits take 40
    // + 3 * 16 = 88 bytes, so 12 words. Bytes left over in the last word stay zero.
    Words e(1 + (dib.size() + 7) / 8, 0.0);
    // The leading word holds the element code and the number of words that follow it.
    const int32_t head[2] = {110, static_cast<int32_t>(e.size() - 1)};
    std::memcpy(e.data(), head, 8);
    std::memcpy(e.data() + 1, dib.data(), dib.size());
    return e;
}

// The offset counts from the start of the element, so a field of the bitmap header lies 8 bytes
// further on than in the header itself.
int32_t field(const Words& e, size_t byte)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(e.data()) + byte, 4);
    return v;
}

using Codec = int32_t (*)(const double*, int32_t, double*, int32_t, int32_t*);

TEST(PictureCodes, EveryDepthPacksAndComesBackByteForByte)
{
    struct Case {
        int32_t width, height, bits;
        Codec pack, unpack;
        int32_t kind;  // 0: stays plain
    };
    // At every depth but 32 the widths leave padding at the row ends: 37 pixels of 24 bits fill
    // 111 of 112 bytes.
    const Case cases[] = {
        {37, 13, 24, biPackPicture, biUnpackPicture, -2},     {9, 5, 32, biPackPicture, biUnpackPicture, -2},
        {21, 6, 8, biPackPicture, biUnpackPicture, -2},       {35, 3, 1, biPackPicture, biUnpackPicture, -2},
        {13, 4, 4, biPackPicture, biUnpackPicture, -2},       {37, 13, 24, biPackAcpPicture, biUnpackAcpPicture, -3},
        {9, 5, 32, biPackAcpPicture, biUnpackAcpPicture, -3}, {21, 6, 8, biPackAcpPicture, biUnpackAcpPicture, 0},
    };
    for (const Case& c : cases) {
        // No fourth byte in the 32-bit picture is zero, so no pixel is clear here; the next test
        // covers the clear colour.
        const Words plain = picture(c.width, c.height, c.bits);
        Words coded(plain.size() + 16, 0.0);
        int32_t words = 0;
        ASSERT_EQ(c.pack(plain.data(), int32_t(plain.size()), coded.data(), int32_t(coded.size()), &words), 0)
            << c.bits;
        EXPECT_EQ(field(coded, 8 + 16), c.kind) << c.bits;
        if (c.kind == 0) {
            EXPECT_EQ(Words(coded.begin(), coded.begin() + words), plain);
            continue;
        }
        EXPECT_EQ(field(coded, 4) + 1, words);
        // Seven words precede the coded bytes: the leading word, five for the 40-byte header and
        // one for the byte count at offset 48. A count of 100 would give 13 + 7 = 20 words.
        EXPECT_EQ((field(coded, 48) + 7) / 8 + 7, words);
        // The filler makes words that unpacking leaves unwritten show up in the comparison.
        Words back(plain.size(), -1.0);
        int32_t backWords = 0;
        ASSERT_EQ(c.unpack(coded.data(), words, back.data(), int32_t(back.size()), &backWords), 0) << c.bits;
        EXPECT_EQ(backWords, int32_t(plain.size()));
        EXPECT_TRUE(std::memcmp(back.data(), plain.data(), plain.size() * 8) == 0) << c.bits << " " << c.kind;
    }
}

TEST(PictureCodes, AThirtyTwoBitPictureKeepsItsClearColour)
{
    Words plain = picture(4, 1, 32);
    // A 32-bit picture has no colour table here, so its pixels follow the 40-byte header directly.
    auto* px = reinterpret_cast<uint8_t*>(plain.data() + 1) + 40;
    // (b, g, r, a): the first clear pixel is pure red; then near and far colours.
    const uint8_t pixels[16] = {0, 0, 255, 0, 5, 5, 250, 255, 0, 0, 249, 255, 0, 6, 255, 255};
    std::memcpy(px, pixels, 16);
    Words coded(plain.size() + 16);
    int32_t words = 0;
    ASSERT_EQ(biPackPicture(plain.data(), int32_t(plain.size()), coded.data(), int32_t(coded.size()), &words), 0);
    // The clear colour travels in the header field at offset 24, with red in its second byte.
    const auto* xpels = reinterpret_cast<const uint8_t*>(coded.data() + 1) + 24;
    EXPECT_EQ(Bytes(xpels, xpels + 4), (Bytes{0, 255, 0, 0}));
    Words back(plain.size());
    ASSERT_EQ(biUnpackPicture(coded.data(), words, back.data(), int32_t(back.size()), &words), 0);
    const auto* out = reinterpret_cast<const uint8_t*>(back.data() + 1) + 40;
    // The second pixel went in with alpha 255 but comes back clear, because each channel is only 5
    // away from the key. The third is 6 away in red, the fourth 6 in green, and both stay opaque.
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[7], 0);     // within 5 of the key
    EXPECT_EQ(out[11], 255);  // red 249
    EXPECT_EQ(out[15], 255);  // green 6
}

TEST(PictureCodes, ShortCapacitiesAndDamageAreRefusedWithinTheBuffer)
{
    const Words plain = picture(37, 13, 24);
    Words coded(plain.size() + 16), acp(plain.size() + 16);
    int32_t words = 0, acpWords = 0;
    ASSERT_EQ(biPackPicture(plain.data(), int32_t(plain.size()), coded.data(), int32_t(coded.size()), &words), 0);
    ASSERT_EQ(biPackAcpPicture(plain.data(), int32_t(plain.size()), acp.data(), int32_t(acp.size()), &acpWords), 0);
    // The plain element takes 1 + 1496 / 8 = 188 words, so this is exactly one too few.
    const int32_t shortCapacity = int32_t(plain.size()) - 1;
    for (const auto& [element, n, unpack, status] :
         {std::tuple{&coded, words, &biUnpackPicture, 5}, {&acp, acpWords, &biUnpackAcpPicture, 5}}) {
        Words back(plain.size(), -1.0);
        int32_t got = 0;
        EXPECT_EQ(unpack(element->data(), n, back.data(), shortCapacity, &got), status);
        // The last word lies just beyond the stated capacity, so it shows that the refused call
        // did not write there.
        EXPECT_EQ(back.back(), -1.0);
        // The coded bytes reach into the last word, so passing one word fewer already makes their
        // count too large.
        EXPECT_EQ(unpack(element->data(), n - 1, back.data(), int32_t(back.size()), &got), 6);  // L past the words
        EXPECT_EQ(unpack(plain.data(), int32_t(plain.size()), back.data(), int32_t(back.size()), &got), 2);
    }
    // The acp block itself larger than the capacity.
    {
        Words back(8, -1.0);
        int32_t got = 0;
        EXPECT_EQ(biUnpackAcpPicture(acp.data(), acpWords, back.data(), 7, &got), 4);
    }
    // A stream claiming 2^30 plain bytes is refused before anything is taken for it.
    Words huge = coded;
    const int32_t claim = 1 << 30;
    // The coded stream starts at word 7, and its first four bytes give the plain size. The claim
    // gets the same result as a capacity that is too short.
    std::memcpy(huge.data() + 7, &claim, 4);
    Words back(plain.size());
    int32_t got = 0;
    EXPECT_EQ(biUnpackPicture(huge.data(), words, back.data(), int32_t(back.size()), &got), 5);
    // A damaged stream.
    Words damaged = coded;
    auto* bytes = reinterpret_cast<uint8_t*>(damaged.data() + 7);
    // Starting at 4 leaves the claimed plain size intact, so the refusal comes from the stream's
    // contents and not from its size.
    for (int i = 4; i < 40; ++i) bytes[i] = 0xFF;
    EXPECT_EQ(biUnpackPicture(damaged.data(), words, back.data(), int32_t(back.size()), &got), 6);
    // Packing into too little room.
    EXPECT_EQ(biPackPicture(plain.data(), int32_t(plain.size()), back.data(), 7, &got), 2);
}

// The element of kind -2 of L bytes, stored unchanged: the plain DIB itself.
Words storedElement(const Words& plain, int32_t length)
{
    // Length must not exceed the bytes after plain's leading word, since that many are copied from
    // there.
    Words e(7 + (size_t(length) + 7) / 8, 0.0);
    std::memcpy(e.data() + 1, plain.data() + 1, 40);
    const int32_t kind = -2;
    // Only the element's own header is marked as packed; the bitmap copied to word 7 keeps its
    // plain header.
    std::memcpy(reinterpret_cast<uint8_t*>(e.data() + 1) + 16, &kind, 4);
    std::memcpy(e.data() + 6, &length, 4);
    std::memcpy(e.data() + 7, plain.data() + 1, size_t(length));
    const int32_t head[2] = {110, static_cast<int32_t>(e.size() - 1)};
    std::memcpy(e.data(), head, 8);
    return e;
}

TEST(PictureCodes, AStoredPictureIsTakenWholeOrRefused)
{
    const Words plain = picture(5, 3, 24);
    // This counts whole words, so any fill after the bitmap is stored as well; here the bitmap's
    // 88 bytes fill 11 words exactly.
    const int32_t bytes = int32_t(plain.size() - 1) * 8;
    Words back(plain.size() + 2, -1.0);
    int32_t got = 0;
    const Words whole = storedElement(plain, bytes);
    ASSERT_EQ(biUnpackPicture(whole.data(), int32_t(whole.size()), back.data(), int32_t(back.size()), &got), 0);
    EXPECT_EQ(got, int32_t(plain.size()));
    EXPECT_EQ(std::memcmp(back.data() + 1, plain.data() + 1, size_t(bytes)), 0);
    // Bytes that begin like an information block but end before it are no
    // stored picture: the coder's stream of them does not expand.
    for (const int32_t length : {4, 20, 39}) {
        // All three lengths are below the 40 bytes of an information block; 39 is the closest
        // miss.
        const Words cut = storedElement(plain, length);
        EXPECT_EQ(biUnpackPicture(cut.data(), int32_t(cut.size()), back.data(), int32_t(back.size()), &got), 6)
            << length;
    }
    // A header whose height has no side at all.
    Words lying = whole;
    // INT32_MIN has no positive counterpart in 32 bits, so its row count can't be had by negating
    // it. The element's header is changed, while the stored copy still says 3 rows.
    const int32_t rows = INT32_MIN;
    std::memcpy(reinterpret_cast<uint8_t*>(lying.data() + 1) + 8, &rows, 4);
    EXPECT_EQ(biUnpackPicture(lying.data(), int32_t(lying.size()), back.data(), int32_t(back.size()), &got), 6);
}

}  // namespace piccode_test
