// Plain pictures coded as JPEG elements and decoded again, with the key of
// 32-bit pictures.
#include "output/jpegpic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kvimage/codec.h"
#include "window/process_host.h"

namespace jpegpic_test {

using kvimage::Bgra;
using kvimage::Bytes;
using Words = std::vector<double>;

// Picture coordinates with y from the top: red and green above, blue and yellow below, each block
// 2 x 2. Bgra lists blue first, so {0, 0, 255, 255} is opaque red.
Bgra block(int x, int y)
{
    if (y < 2) return x < 2 ? Bgra{0, 0, 255, 255} : Bgra{0, 255, 0, 255};
    return x < 2 ? Bgra{255, 0, 0, 255} : Bgra{0, 255, 255, 255};
}

Bytes fourBlocks(int bits)
{
    Bytes dib = kvimage::newDib(4, 4, bits);
    kvimage::DibLayout l;
    kvimage::dibLayout(dib.data(), dib.size(), &l);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Rows are stored bottom-up, so picture row y goes to stored row 3 - y and y = 0 lands
            // in the last one.
            uint8_t* p = dib.data() + l.pixelsAt + static_cast<size_t>(3 - y) * l.stride + x * (bits / 8);
            const Bgra c = block(x, y);
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
            if (bits == 32) p[3] = 255;
        }
    return dib;
}

// Wraps a bitmap as a head word plus the bitmap rounded up to whole words. The head's second
// number counts the words after it. The 24-bit picture has 40 + 48 = 88 bytes, so 11 words follow
// and the element has 12.
Words element(const Bytes& dib)
{
    Words e(1 + (dib.size() + 7) / 8, 0.0);
    const int32_t head[2] = {110, static_cast<int32_t>(e.size() - 1)};
    std::memcpy(e.data(), head, 8);
    std::memcpy(e.data() + 1, dib.data(), dib.size());
    return e;
}

// Offsets count from the element's start, head word included, so a bitmap header field at h is
// read at 8 + h. Copying avoids reading an int32_t through a double's storage.
int32_t field(const Words& e, size_t byte)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(e.data()) + byte, 4);
    return v;
}

TEST(JpegPictures, APictureCodesAndDecodesWithinEightPerChannel)
{
    // The setting outlasts the call, so the test sets 95 again at its end.
    biSetJpegQuality(100);
    const Words plain = element(fourBlocks(24));
    int32_t sourceWords = static_cast<int32_t>(plain.size());
    Words coded(4096, 0.0);
    int32_t words = 0;
    ASSERT_EQ(biBmpToJpeg(plain.data(), &sourceWords, coded.data(), 4096, &words), 0);
    EXPECT_EQ(field(coded, 8 + 16), -1);
    const int32_t length = field(coded, 48);
    // Seven words precede the JPEG bytes: the head, five of bitmap header and one that starts with
    // the byte length. A length of 700 gives 7 + 707 / 8 = 95 words.
    EXPECT_EQ(words, 7 + (length + 7) / 8);
    EXPECT_EQ(field(coded, 4), words - 1);
    Words back(4096, 0.0);
    int32_t backWords = 0;
    ASSERT_EQ(biJpegToBmp2(coded.data(), words, back.data(), 4096, &backWords), 0);
    const auto* dib = reinterpret_cast<const uint8_t*>(back.data() + 1);
    kvimage::DibLayout l;
    ASSERT_TRUE(kvimage::dibLayout(dib, static_cast<size_t>(backWords - 1) * 8, &l));
    EXPECT_EQ(l.bits, 24);
    EXPECT_EQ(l.compression, 0u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const Bgra c = kvimage::pixelAt(dib, l, x, y), w = block(x, y);
            EXPECT_NEAR(c.r, w.r, 8);
            EXPECT_NEAR(c.g, w.g, 8);
            EXPECT_NEAR(c.b, w.b, 8);
        }
    // One word short: 1, nothing written past the capacity.
    Words tight(static_cast<size_t>(words) + 4, -7.0);
    // The buffer is longer than the capacity passed, so a small overrun shows as a lost -7.0
    // instead of a write outside the vector.
    EXPECT_EQ(biBmpToJpeg(plain.data(), &sourceWords, tight.data(), words - 1, &words), 1);
    for (size_t i = static_cast<size_t>(words - 1); i < tight.size(); ++i) EXPECT_EQ(tight[i], -7.0);
    // Not kind -1 / -4.
    EXPECT_EQ(biJpegToBmp2(plain.data(), sourceWords, back.data(), 4096, &backWords), 2);
    // This decoder takes kind -4, as the stored-file test shows, and refuses the -1 element that
    // biJpegToBmp2 decoded above.
    EXPECT_EQ(biJpegToBmp(coded.data(), words, back.data(), 4096, &backWords), 2);
    biSetJpegQuality(95);
}

TEST(JpegPictures, AClearPixelsColourBecomesTheKeyAndComesBackAsAlpha)
{
    Bytes dib = fourBlocks(32);
    kvimage::DibLayout l;
    kvimage::dibLayout(dib.data(), dib.size(), &l);
    // The first clear pixel in storage order: bottom-left, made pure red.
    uint8_t* first = dib.data() + l.pixelsAt;
    first[0] = 0, first[1] = 0, first[2] = 255, first[3] = 0;
    const Words source = element(dib);
    const Words copy = source;
    int32_t sourceWords = static_cast<int32_t>(source.size());
    Words coded(4096, 0.0);
    int32_t words = 0;
    ASSERT_EQ(biBmpToJpeg(source.data(), &sourceWords, coded.data(), 4096, &words), 0);
    EXPECT_EQ(std::memcmp(source.data(), copy.data(), copy.size() * 8), 0) << "the caller's element unchanged";
    EXPECT_EQ(sourceWords, static_cast<int32_t>(copy.size()));
    uint16_t bits = 0;
    // The depth stays 32 although the JPEG data has no alpha channel; the decoded picture must
    // have 32 bits again.
    std::memcpy(&bits, reinterpret_cast<const uint8_t*>(coded.data() + 1) + 14, 2);
    EXPECT_EQ(bits, 32);
    // Header offset 24 is the horizontal resolution field, which carries the key here, with red's
    // 255 in its second byte.
    const auto* xpels = reinterpret_cast<const uint8_t*>(coded.data() + 1) + 24;
    EXPECT_EQ(xpels[0], 0);
    EXPECT_EQ(xpels[1], 0xFF);
    EXPECT_EQ(xpels[2], 0);
    EXPECT_EQ(xpels[3], 0);
    Words back(4096, 0.0);
    int32_t backWords = 0;
    ASSERT_EQ(biJpegToBmp2(coded.data(), words, back.data(), 4096, &backWords), 0);
    const auto* out = reinterpret_cast<const uint8_t*>(back.data() + 1);
    kvimage::DibLayout o;
    ASSERT_TRUE(kvimage::dibLayout(out, static_cast<size_t>(backWords - 1) * 8, &o));
    ASSERT_EQ(o.bits, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const Bgra c = kvimage::pixelAt(out, o, x, y);
            // The key is matched by colour, so the opaque red block at the top left is expected to
            // come back clear too, along with the one pixel that was clear in the source.
            const bool nearKey = c.r >= 250 && c.g <= 5 && c.b <= 5;
            EXPECT_EQ(c.a, nearKey ? 0 : 255) << x << "," << y;
        }
}

TEST(JpegPictures, StoredFileBytesDecodeToTheirPixels)
{
    const Bytes dib = fourBlocks(24);
    Bytes png;
    ASSERT_EQ(kvimage::encodePng(dib.data(), dib.size(), {}, &png), kvimage::Status::ok);
    Words e(7 + (png.size() + 7) / 8, 0.0);
    std::memcpy(e.data() + 1, dib.data(), 40);
    const int32_t kind = -4, length = static_cast<int32_t>(png.size());
    std::memcpy(reinterpret_cast<uint8_t*>(e.data() + 1) + 16, &kind, 4);
    std::memcpy(e.data() + 6, &length, 4);
    // The name follows the 4-byte length in the same word; its fourth byte stays zero from the
    // fill and ends the string.
    std::memcpy(reinterpret_cast<uint8_t*>(e.data() + 6) + 4, "png", 3);
    std::memcpy(e.data() + 7, png.data(), png.size());
    const int32_t head[2] = {110, static_cast<int32_t>(e.size() - 1)};
    std::memcpy(e.data(), head, 8);
    Words back(64, 0.0);
    int32_t words = 0;
    ASSERT_EQ(biJpegToBmp(e.data(), static_cast<int32_t>(e.size()), back.data(), 64, &words), 0);
    EXPECT_EQ(std::memcmp(back.data() + 1, dib.data(), dib.size()), 0);
    // A damaged file or a capacity below the plain picture: 1.
    Words damaged = e;
    // The file starts at word 7, so this clears its bytes 8 to 23: the PNG signature survives, but
    // the first chunk's length, type, width and height are gone.
    std::memset(damaged.data() + 8, 0, 16);
    EXPECT_EQ(biJpegToBmp(damaged.data(), static_cast<int32_t>(damaged.size()), back.data(), 64, &words), 1);
    // The plain picture needs 12 words, so 11 is the largest capacity that must fail.
    EXPECT_EQ(biJpegToBmp(e.data(), static_cast<int32_t>(e.size()), back.data(), 11, &words), 1);
}

}  // namespace jpegpic_test
