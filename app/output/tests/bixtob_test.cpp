// The picture coding dispatcher over every kind, with a double of the
// drawing's internal files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "db/services.h"
#include "kvimage/codec.h"
#include "kvimage/pixels.h"
#include "output/api.h"
#include "output/jpegpic.h"
#include "output/piccode.h"
#include "output/start.h"

namespace bixtob_test {

using Words = std::vector<double>;

// Builds a bitmap element: one header word holding code 110 and the count of words after it, then
// the DIB bytes. The DIB is rounded up to whole 8-byte words. A 33 x 9 picture at 24 bits has rows
// of 100 bytes, so its 40 + 900 bytes take 118 words and the element 119.
Words picture(int32_t width, int32_t height, int32_t bits)
{
    kvimage::Bytes dib = kvimage::newDib(width, height, bits);
    kvimage::DibLayout l;
    EXPECT_TRUE(kvimage::dibLayout(dib.data(), dib.size(), &l));
    // Nine varying bytes alternate with eighteen bytes of 90, so the pixels hold runs that packing
    // can shorten as well as stretches that it cannot.
    for (size_t i = l.pixelsAt; i < dib.size(); ++i) dib[i] = uint8_t((i / 9) % 3 == 0 ? i * 13 : 90);
    // Every fourth byte is the alpha of a 32-bit pixel. At 255 throughout, the picture has no
    // clear pixel, and the byte-for-byte round trips below depend on that.
    if (bits == 32)
        for (size_t i = l.pixelsAt + 3; i < dib.size(); i += 4) dib[i] = 255;
    // The vector starts as zeros, so the unused bytes of the last word are known and whole words
    // can be compared later.
    Words e(1 + (dib.size() + 7) / 8, 0.0);
    const int32_t head[2] = {110, static_cast<int32_t>(e.size() - 1)};
    std::memcpy(e.data(), head, 8);
    std::memcpy(e.data() + 1, dib.data(), dib.size());
    return e;
}

// Offsets count from the start of the element, so the DIB header begins at byte 8. memcpy reads
// fields that are not aligned to their size.
int32_t field(const Words& e, size_t byte)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(e.data()) + byte, 4);
    return v;
}
// Byte 16 of a DIB header is its compression field, which carries the kind: 0 for a plain picture,
// negative numbers for the coded ones.
int32_t kindOf(const Words& e) { return field(e, 8 + 16); }
// The bit count is a 16-bit field at byte 14. The four bytes read also take in half of the
// compression field, which the mask drops.
int32_t bitsOf(const Words& e) { return field(e, 8 + 14) & 0xFFFF; }

// Internal files held in memory.
std::map<int32_t, std::vector<int32_t>> store;
// Ignores the name and numbers the files from 1. Entries are not erased singly, so size + 1 is a
// free number until SetUp empties the map.
int32_t create(const char*, int32_t, int32_t* number)
{
    *number = int32_t(store.size()) + 1;
    store[*number];
    return 0;
}
int32_t largestCapacity = 0;  // the largest buffer a read was handed
int32_t read(int32_t number, int32_t* buffer, int32_t capacity, int32_t* size)
{
    // Noted before the lookup and the size test, so that a refused read counts as well.
    largestCapacity = std::max(largestCapacity, capacity);
    const auto f = store.find(number);
    if (f == store.end()) return 2;
    *size = int32_t(f->second.size());
    // The size is already set when the buffer is too small, so a caller can ask for it with a
    // capacity of 0 and read afterwards. Sizes and capacities are in 32-bit units, not bytes.
    if (*size > capacity) return 1;
    std::memcpy(buffer, f->second.data(), f->second.size() * 4);
    return 0;
}
int32_t write(int32_t number, const int32_t* data, int32_t size)
{
    store[number].assign(data, data + size);
    return 0;
}
// At namespace scope, so the address handed over in SetUp stays valid for the length of every
// test.
const kv::output::PictureFiles kFiles{create, read, write};

class Bixtob : public testing::Test {
protected:
    void SetUp() override
    {
        // A fresh store makes the first file created in each test number 1, whatever ran before.
        store.clear();
        kv::output::setPictureFiles(&kFiles);
    }
    void TearDown() override { kv::output::setPictureFiles(nullptr); }
};

TEST_F(Bixtob, PackedPicturesComeBackByteForByteInOneBuffer)
{
    for (const int32_t bits : {1, 4, 8, 24, 32}) {
        const Words plain = picture(45, 11, bits);
        // Source and destination are the same buffer in both directions, so the coder must not
        // lose input it has yet to read. The sixteen extra words lie past the picture but within
        // the capacity passed.
        Words buffer = plain;
        buffer.resize(plain.size() + 16, -1.0);
        int32_t words = int32_t(plain.size());
        ASSERT_EQ(bixtob(2, buffer.data(), buffer.data(), int32_t(buffer.size()), &words), 0) << bits;
        EXPECT_EQ(kindOf(buffer), -2);
        // The count in the header word leaves out the header word itself, while the returned count
        // includes it.
        EXPECT_EQ(field(buffer, 4) + 1, words);
        ASSERT_EQ(bixtob(0, buffer.data(), buffer.data(), int32_t(buffer.size()), &words), 0) << bits;
        ASSERT_EQ(words, int32_t(plain.size()));
        // Compares the header word and the zero fill after the last pixel too, not just the DIB.
        EXPECT_EQ(std::memcmp(buffer.data(), plain.data(), plain.size() * 8), 0) << bits;
    }
}

TEST_F(Bixtob, NothingToDoLeavesDestinationAndCountUntouched)
{
    const Words plain = picture(20, 7, 24);
    Words packed(plain.size() + 16);
    int32_t words = 0;
    ASSERT_EQ(bixtob(2, plain.data(), packed.data(), int32_t(packed.size()), &words), 0);
    packed.resize(size_t(words));
    // Code 111 with a count of 0 stands for an element that is not a picture. Both modes have to
    // pass over it.
    Words line = plain;
    line[0] = 0;
    std::memcpy(line.data(), "\x6F\0\0\0", 4);  // code 111: no picture
    // The four cases are a plain picture to be expanded, a packed one to be packed, and the
    // non-picture in either mode. Only the first entry spells out std::pair, because the element
    // type is deduced from it.
    for (const auto& [mode, source] : {std::pair{0, &plain}, {2, &packed}, {2, &line}, {0, &line}}) {
        Words out(plain.size() + 16, -3.0);
        // 77 and the -3.0 fill are marks. Status 0 with an unchanged count is how a caller learns
        // that the source still holds the valid element, so it must set the count beforehand.
        int32_t n = 77;
        EXPECT_EQ(bixtob(mode, source->data(), out.data(), int32_t(out.size()), &n), 0);
        EXPECT_EQ(n, 77);
        EXPECT_EQ(out, Words(plain.size() + 16, -3.0));
    }
}

TEST_F(Bixtob, AJpegPictureIsDecodedBeforeItIsPacked)
{
    // At 24 x 16 the rows are 72 bytes, so the element has 1 + (40 + 1152) / 8 = 150 words.
    const Words plain = picture(24, 16, 24);
    Words jpeg(plain.size() + 64);
    int32_t words = 0;
    ASSERT_EQ(bixtob(1, plain.data(), jpeg.data(), int32_t(jpeg.size()), &words), 0);
    EXPECT_EQ(kindOf(jpeg), -1);
    jpeg.resize(size_t(words));
    Words out(plain.size() + 16);
    ASSERT_EQ(bixtob(2, jpeg.data(), out.data(), int32_t(out.size()), &words), 0);
    EXPECT_EQ(kindOf(out), -2);
    Words back(plain.size());
    // Only the size and depth are compared after the way back, since JPEG does not keep pixel
    // bytes exactly.
    ASSERT_EQ(bixtob(0, out.data(), back.data(), int32_t(back.size()), &words), 0);
    EXPECT_EQ(words, int32_t(plain.size()));
    EXPECT_EQ(bitsOf(back), 24);
}

TEST_F(Bixtob, AClearColourIsKeptAsTheKeyOfBothCodings)
{
    // Just the first five of the sixteen pixels are replaced; the others keep the alpha of 255
    // from picture(). The first pixel is therefore the only clear one and fixes the key colour.
    Words plain = picture(8, 2, 32);
    auto* px = reinterpret_cast<uint8_t*>(plain.data() + 1) + 40;
    // (b, g, r, a): the first clear pixel pure red; then pixels near and just outside it.
    const uint8_t pixels[20] = {0, 0, 255, 0, 5, 5, 250, 255, 0, 0, 249, 255, 6, 0, 255, 255, 3, 2, 252, 255};
    std::memcpy(px, pixels, sizeof pixels);
    const Words original = plain;
    Words packed(plain.size() + 16);
    int32_t words = 0;
    ASSERT_EQ(bixtob(2, plain.data(), packed.data(), int32_t(packed.size()), &words), 0);
    // Byte 24 of the DIB header is the horizontal resolution field, which carries the key colour
    // here. For pure red its second byte is 255 and the others are 0.
    const auto* xpels = reinterpret_cast<const uint8_t*>(packed.data() + 1) + 24;
    EXPECT_EQ(kvimage::Bytes(xpels, xpels + 4), (kvimage::Bytes{0, 255, 0, 0}));
    Words back(plain.size());
    ASSERT_EQ(bixtob(0, packed.data(), back.data(), int32_t(back.size()), &words), 0);
    const auto* out = reinterpret_cast<const uint8_t*>(back.data() + 1) + 40;
    // Alpha is worked out again from the distance to the key, and a pixel is clear when each
    // channel differs by at most 5. (5, 5, 250) differs by 5 in all three and turns clear although
    // it was opaque; red 249 or blue 6 is one step too far.
    const uint8_t alphas[5] = {0, 0, 255, 255, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[4 * i + 3], alphas[i]) << i;

    // The plain element has only 14 words, and the tables in a JPEG stream can outweigh so small a
    // picture, hence the generous room.
    Words jpeg(plain.size() + 512);
    ASSERT_EQ(bixtob(1, plain.data(), jpeg.data(), int32_t(jpeg.size()), &words), 0);
    EXPECT_EQ(bitsOf(jpeg), 32);
    // Neither coding may write to its source when the destination is another buffer.
    EXPECT_EQ(std::memcmp(plain.data(), original.data(), plain.size() * 8), 0);
}

TEST_F(Bixtob, InternalFilePicturesReadTheirBytesFromTheDrawing)
{
    const Words plain = picture(30, 10, 24);
    kvimage::Bytes file;
    ASSERT_EQ(
        kvimage::encodeJpeg(reinterpret_cast<const uint8_t*>(plain.data() + 1), (plain.size() - 1) * 8, 95, &file),
        kvimage::Status::ok);
    // The file is stored in whole 8-byte words, counted in 32-bit units. A length of 1001 bytes
    // gives 126 words, so 252 units, with the last 7 bytes zero.
    const int32_t length = int32_t(file.size()), units = 2 * ((length + 7) / 8);
    std::vector<int32_t> data(size_t(units), 0);
    std::memcpy(data.data(), file.data(), file.size());
    int32_t number = 0;
    create("tex1", 4, &number);
    write(number, data.data(), units);

    // Kind -5: header of the plain picture, word 6 the length and extension, word 7 the file.
    auto element = [&](const char* ext, int32_t claimed) {
        // Eight words: the element header, five words of DIB header, then words 6 and 7. The
        // claimed length is a parameter so that it can disagree with the file.
        Words e(8, 0.0);
        std::memcpy(e.data() + 1, plain.data() + 1, 40);
        const int32_t kind = -5, head[2] = {110, 7};
        std::memcpy(e.data(), head, 8);
        std::memcpy(reinterpret_cast<uint8_t*>(e.data() + 1) + 16, &kind, 4);
        std::memcpy(e.data() + 6, &claimed, 4);
        // Copied without a terminator: "jpeg" fills all four bytes, while "jpg" leaves one zero
        // byte behind it.
        std::memcpy(reinterpret_cast<uint8_t*>(e.data() + 6) + 4, ext, std::strlen(ext));
        std::memcpy(e.data() + 7, &number, 4);
        return e;
    };
    for (const char* ext : {"jpg", "JPG", "jpeg"}) {
        Words out(plain.size());
        int32_t words = 0;
        // The temporary vector lives until the end of the full expression, so its data() is valid
        // during the call.
        ASSERT_EQ(bixtob(0, element(ext, length).data(), out.data(), int32_t(out.size()), &words), 0) << ext;
        EXPECT_EQ(words, int32_t(plain.size()));
        EXPECT_EQ(kindOf(out), 0);
    }
    Words out(plain.size());
    int32_t words = 5;
    // The file holds fewer bytes than word 6 says, or more.
    EXPECT_EQ(bixtob(0, element("jpg", length + 9).data(), out.data(), int32_t(out.size()), &words), 6);
    EXPECT_EQ(words, 0);
    // Nine bytes more or less always change the rounded word count, so the mismatch shows in the
    // file's size. For 1001 bytes, 126 words become 127 with 1010 and 124 with 992.
    EXPECT_EQ(bixtob(0, element("jpg", length - 9).data(), out.data(), int32_t(out.size()), &words), 6);
    // A damaged length is refused by the file's own size, before any room
    // is taken for it.
    largestCapacity = 0;
    // INT32_MAX is the harder of the two, as rounding it up to whole words no longer fits in 32
    // bits.
    for (const int32_t claimed : {1 << 28, INT32_MAX})
        EXPECT_EQ(bixtob(0, element("jpg", claimed).data(), out.data(), int32_t(out.size()), &words), 6) << claimed;
    EXPECT_EQ(largestCapacity, 0);
    // No such file: the reader's status at step 7.
    Words missing = element("jpg", length);
    // File 99 was never created, so read returns 2, and the result is 2 x 1000 + 7.
    const int32_t none = 99;
    std::memcpy(missing.data() + 7, &none, 4);
    EXPECT_EQ(bixtob(0, missing.data(), out.data(), int32_t(out.size()), &words), 2007);
}

TEST_F(Bixtob, FailuresComposeTheirStepAndWriteNothingPastTheCapacity)
{
    const Words plain = picture(33, 9, 24);
    Words packed(plain.size() + 16);
    int32_t words = 0;
    ASSERT_EQ(bixtob(2, plain.data(), packed.data(), int32_t(packed.size()), &words), 0);
    packed.resize(size_t(words));
    Words out(plain.size(), -1.0);
    // One word less than the plain picture needs: status 5 at step 4. The last word of out lies
    // past the stated capacity and must keep its -1.0.
    EXPECT_EQ(bixtob(0, packed.data(), out.data(), int32_t(plain.size()) - 1, &words), 5004);
    // A failure sets the count to 0, unlike the case with nothing to do, which leaves it alone.
    EXPECT_EQ(words, 0);
    EXPECT_EQ(out.back(), -1.0);
    // A JPEG picture into one word short: the converter's 1 passes as it is.
    Words jpeg(plain.size() + 64);
    ASSERT_EQ(bixtob(1, plain.data(), jpeg.data(), int32_t(jpeg.size()), &words), 0);
    EXPECT_EQ(bixtob(0, jpeg.data(), out.data(), int32_t(plain.size()) - 1, &words), 1);
    // Unknown kinds and modes.
    Words odd = plain;
    const int32_t kind = -7;
    std::memcpy(reinterpret_cast<uint8_t*>(odd.data() + 1) + 16, &kind, 4);
    EXPECT_EQ(bixtob(0, odd.data(), out.data(), int32_t(out.size()), &words), 2);
    EXPECT_EQ(bixtob(4, plain.data(), out.data(), int32_t(out.size()), &words), 2);
    // Packing into too little room: step 4.
    EXPECT_EQ(bixtob(2, plain.data(), out.data(), 7, &words), 2004);
    // A coded header claiming a picture no drawing holds is refused without taking memory for it.
    Words huge = packed;
    // At 24 bits, 2^20 x 2^20 pixels would need 3 x 2^40 bytes, so the size has to be judged
    // before the allocation.
    const int32_t side = 1 << 20;
    std::memcpy(reinterpret_cast<uint8_t*>(huge.data() + 1) + 4, &side, 4);
    std::memcpy(reinterpret_cast<uint8_t*>(huge.data() + 1) + 8, &side, 4);
    EXPECT_EQ(bixtob(3, huge.data(), out.data(), int32_t(out.size()), &words), 3);
}

TEST_F(Bixtob, APartPictureThatDoesNotShrinkStaysPlainInItsBuffer)
{
    // The table entry bixtob is reached through api(), so start() has to run before the first use.
    // The table is cleared again at the end so that later tests don't inherit it.
    kv::lateTable<OutputApi>().install(nullptr);
    kv::output::start();
    Words noise = picture(64, 64, 24);
    uint32_t x = 12345;
    auto* bytes = reinterpret_cast<uint8_t*>(noise.data() + 1) + 40;
    for (size_t i = 0; i < 64 * 64 * 3; ++i) {
        // Unsigned arithmetic wraps, which gives the same sequence on every run. The top byte is
        // taken because the low bits of such a generator repeat quickly.
        x = x * 1103515245u + 12345u;
        bytes[i] = uint8_t(x >> 24);
    }
    Words buffer = noise;
    int32_t words = int32_t(noise.size());
    // The capacity is exactly the size of the picture, which leaves no room for a coding that
    // grows. The table's entry then reports success and keeps the plain bytes, so callers must
    // look at the kind to know what they hold.
    EXPECT_EQ(kv::output::api().bixtob(2, buffer.data(), int32_t(buffer.size()), &words), 0);
    EXPECT_EQ(std::memcmp(buffer.data(), noise.data(), noise.size() * 8), 0);
    // With room to spare it is packed.
    const Words plain = picture(64, 64, 24);
    buffer = plain;
    words = int32_t(plain.size());
    EXPECT_EQ(kv::output::api().bixtob(2, buffer.data(), int32_t(buffer.size()), &words), 0);
    EXPECT_EQ(kindOf(buffer), -2);
    EXPECT_LT(words, int32_t(plain.size()));
    kv::lateTable<OutputApi>().install(nullptr);
}

TEST_F(Bixtob, APartPicturePackedForStorageIsReadBackInPlaceAsBeforeCoding)
{
    // The parts library packs its pictures through the table; the figure
    // store expands them in the buffer they were read into.
    kv::lateTable<OutputApi>().install(nullptr);
    kv::output::start();
    for (const int32_t bits : {8, 24, 32}) {
        const Words plain = picture(48, 40, bits);
        // Unlike the first test, the buffer has no spare words here: packing and expanding both
        // work within the size of the plain picture.
        Words buffer = plain;
        int32_t words = int32_t(plain.size());
        ASSERT_EQ(kv::output::api().bixtob(2, buffer.data(), int32_t(buffer.size()), &words), 0) << bits;
        ASSERT_EQ(kindOf(buffer), -2) << bits;
        int32_t n = 0;
        // The packed count goes in as the source size and the full buffer as the capacity, since
        // the picture grows back over its own packed words.
        ASSERT_EQ(kv::db::serviceExpandPicture(-2, buffer.data(), words, buffer.data(), int32_t(buffer.size()), &n), 0)
            << bits;
        ASSERT_EQ(n, int32_t(plain.size())) << bits;
        EXPECT_EQ(std::memcmp(buffer.data(), plain.data(), plain.size() * 8), 0) << bits;
    }
    kv::lateTable<OutputApi>().install(nullptr);
}

}  // namespace bixtob_test
