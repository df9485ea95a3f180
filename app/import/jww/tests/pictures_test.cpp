// The image section of a JWW file read into the picture table: plain and
// compressed pictures, the reading buffer's growth, a table built twice,
// and damaged sections refused with their results.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/stream.h"
#include "file_fixture.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "jww/pictures.h"
#include "kvsys/memory.h"
#include "writer/jwwwriter.h"

namespace {

using Data = std::vector<unsigned char>;

// A gzip (windowBits 31) or zlib (15) stream of the bytes.
Data deflated(const Data& in, int windowBits)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives room for the whole result, so the single call with Z_FINISH below must
    // reach the end of the stream.
    Data out(deflateBound(&z, in.size()) + 32);
    // next_in isn't const in zlib by default, though deflate only reads from it.
    z.next_in = const_cast<unsigned char*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A gzip stream of n zero bytes, made a megabyte at a time.
Data gzipZeros(size_t n)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 1, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The same megabyte is fed again and again, so the input never exists in memory as a whole.
    const Data zeros(1 << 20, 0);
    Data out;
    unsigned char piece[1 << 16];
    while (true) {
        const size_t take = n < zeros.size() ? n : zeros.size();
        n -= take;
        z.next_in = const_cast<unsigned char*>(zeros.data());
        z.avail_in = static_cast<uInt>(take);
        // Only the last portion closes the stream; finishing earlier would end it before all n
        // bytes are in.
        const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        // A piece filled to the brim may mean that more output is waiting, so deflate is called
        // again until it leaves room over.
        do {
            z.next_out = piece;
            z.avail_out = sizeof piece;
            rc = deflate(&z, flush);
            out.insert(out.end(), piece, piece + (sizeof piece - z.avail_out));
        } while (z.avail_out == 0);
        if (n == 0) {
            EXPECT_EQ(rc, Z_STREAM_END);
            break;
        }
    }
    deflateEnd(&z);
    return out;
}

// A picture as it lies in the file: the data is written as given, so a compressed one has to be
// packed beforehand and carry its .gz in the name.
struct Stored {
    std::string name;
    Data data;
};

// The pictures follow one another with no count in front; the reader is told their number
// separately, which lets a test announce more than there are.
Data section(const std::vector<Stored>& pictures)
{
    jwwtest::Bytes b;
    for (const Stored& p : pictures) jwwtest::picture(b, p.name, p.data);
    return b.data;
}

class JwwPictures : public jwwtest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        m_adinit();
    }
    void TearDown() override
    {
        // The picture table is reached without a handle and outlives the fixture, so its images
        // are given back after each test.
        bjwFreeImages();
        jwwtest::FileTest::TearDown();
    }
    int32_t read(const std::vector<Stored>& pictures, uint32_t count)
    {
        return bjwrimg(open(section(pictures)), count);
    }
    // The reference holds only until the next read or bjwFreeImages, since both give up the rows
    // it points into.
    static const JwwPicture& row(int32_t i) { return bjwPictureTable()->rows[i]; }
};

// An element begins with one word of header holding its code and the number of words behind it;
// the picture data starts at image + 1.
int32_t code(const double* image) { return kv::db::ElementHeader::read(image).code; }
int32_t count(const double* image) { return kv::db::ElementHeader::read(image).count; }

TEST_F(JwwPictures, CompressedAndPlainPicturesBecomeBitmapElements)
{
    // 54 bytes of headers and 4 rows of 12 bytes make 102. The second picture has 54 + 16 * 16 * 4
    // = 1078.
    const Data photo = jwwtest::bmp(4, 4, 24);
    ASSERT_EQ(photo.size(), 102u);
    const Data plan = jwwtest::bmp(16, 16, 32);
    ASSERT_EQ(plan.size(), 1078u);
    const Data packed = deflated(plan, 15);
    // Gzip and zlib streams are both accepted behind .gz, and the ending is recognised in capitals
    // too. Only that ending is taken off the name: zplan.BMP keeps its capitals.
    ASSERT_EQ(read({{"photo.bmp.gz", deflated(photo, 31)}, {"plan.bmp", plan}, {"zplan.BMP.GZ", packed}}, 3), 0);

    const JwwPictureTable* t = bjwPictureTable();
    ASSERT_EQ(t->count, 3);
    struct Want {
        const char* name;
        const Data* bmp;
        int32_t words;
    };
    // The words follow from the size without the 14-byte file header, rounded up: 88 bytes make 11
    // and 1064 make 133.
    const Want want[] = {{"photo.bmp", &photo, 11}, {"plan.bmp", &plan, 133}, {"zplan.BMP", &plan, 133}};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_STREQ(row(i).name, want[i].name);
        ASSERT_NE(row(i).image, nullptr);
        EXPECT_EQ(code(row(i).image), 110);
        EXPECT_EQ(count(row(i).image), want[i].words);
        // One more than the element's own count, as the header word is included.
        EXPECT_EQ(row(i).imageWords, want[i].words + 1);
        EXPECT_EQ(std::memcmp(row(i).image + 1, want[i].bmp->data() + 14, want[i].bmp->size() - 14), 0);
        EXPECT_EQ(row(i).cacheCount, 0);
    }
}

// A compressed picture goes straight into its element when its stream
// holds exactly the file its header tells of; a header telling another
// length, or a stream running on past it, is read as the whole stream
// expanded, as always: the element holds every byte after the file header.
TEST_F(JwwPictures, CompressedPicturesHoldTheirWholeStreamWhateverTheirHeaderSays)
{
    const Data photo = jwwtest::bmp(4, 4, 24);
    // Overwrites the file size that a BMP header keeps in the four bytes from offset 2, and leaves
    // the data itself at its real length.
    auto withSize = [&](Data d, uint32_t size) {
        std::memcpy(d.data() + 2, &size, 4);
        return d;
    };
    Data longer = photo;
    // The header still tells of 102 bytes while the stream now holds 166, so the element must grow
    // to (166 - 14) / 8 = 19 words.
    longer.insert(longer.end(), 64, 0);
    const struct {
        const char* what;
        Data file;
    } cases[] = {
        {"as told", photo},
        {"told longer", withSize(photo, 202)},
        {"told shorter", withSize(photo, 92)},
        {"running on past it", longer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(read({{"a.bmp.gz", deflated(c.file, 31)}}, 1), 0);
        const int32_t words = static_cast<int32_t>((c.file.size() - 14 + 7) / 8);
        ASSERT_EQ(bjwPictureTable()->count, 1);
        EXPECT_EQ(count(row(0).image), words);
        EXPECT_EQ(row(0).imageWords, words + 1);
        EXPECT_EQ(std::memcmp(row(0).image + 1, c.file.data() + 14, c.file.size() - 14), 0);
        const auto* tail = reinterpret_cast<const uint8_t*>(row(0).image + 1);
        for (size_t k = c.file.size() - 14; k < size_t(words) * 8; ++k) EXPECT_EQ(tail[k], 0) << k;
        bjwFreeImages();
    }
}

TEST_F(JwwPictures, ALargePictureGrowsTheBufferBehindIt)
{
    // 10000 words hold 80000 bytes: the picture and the 2 bytes before it.
    EXPECT_EQ(kv::jww::pictureExtension(1000000, 80000), 126001);
    // The answer is in words: the missing bytes rounded up to words, plus 11000 to spare. 79998
    // and 2 just fit and need nothing; 79999 lack one byte, giving 1 + 11000. For 1000000 it is
    // 115001 + 11000.
    EXPECT_EQ(kv::jww::pictureExtension(79998, 80000), 0);
    EXPECT_EQ(kv::jww::pictureExtension(79999, 80000), 11001);

    const Data big = jwwtest::bmp(500, 500, 24, 1000000);
    ASSERT_EQ(read({{"big.bmp", big}, {"plan.bmp", jwwtest::bmp(16, 16, 32)}}, 2), 0);
    EXPECT_EQ(count(row(0).image), 124999);  // (1000000 - 14) / 8, rounded up
    EXPECT_EQ(std::memcmp(row(0).image + 1, big.data() + 14, big.size() - 14), 0);
    // The picture behind the large one shows that reading stays in step after the buffer has
    // grown.
    EXPECT_EQ(count(row(1).image), 133);
}

TEST_F(JwwPictures, ASecondTableFreesTheFirst)
{
    ASSERT_EQ(read({{"a.bmp", jwwtest::bmp(4, 4, 24)}, {"b.bmp", jwwtest::bmp(4, 4, 24)}}, 2), 0);
    // Kept only as a handle to ask about: once the second table is read its memory is gone and
    // must not be looked into.
    double* first = row(0).image;
    ASSERT_EQ(read({{"c.bmp", jwwtest::bmp(16, 16, 32)}}, 1), 0);
    EXPECT_EQ(bjwPictureTable()->count, 1);
    EXPECT_STREQ(row(0).name, "c.bmp");
    EXPECT_FALSE(kvsys::globalFree(first));  // already given back

    bjwFreeImages();
    EXPECT_EQ(bjwPictureTable()->count, 0);
    EXPECT_EQ(bjwPictureTable()->rows, nullptr);
}

TEST_F(JwwPictures, DamagedSectionsAreRefused)
{
    const Data good = jwwtest::bmp(4, 4, 24);
    Data wide = good;
    // Byte 18 is the lowest byte of the width. At 255 a row would need 768 bytes, so four rows far
    // exceed the 48 bytes of pixels present.
    wide[18] = 0xFF;  // width 4 becomes 255: the pixels run past the data
    struct Case {
        const char* what;
        Data bytes;
        uint32_t count;
        int32_t result;
        int32_t kept;  // rows read before the failure
    };
    jwwtest::Bytes pastEnd;
    pastEnd.string("a.bmp");
    // The length in front of the data says 200, but only 102 bytes follow.
    pastEnd.u32(200);
    pastEnd.data.insert(pastEnd.data.end(), good.begin(), good.end());
    Data cut = deflated(good, 31);
    // A gzip stream ends in 8 bytes of checksum and length, so cutting 9 also takes the last byte
    // of the compressed data.
    cut.resize(cut.size() - 9);
    jwwtest::Bytes longName;
    longName.string(std::string(256, 'n'));
    // Result 1 stands for a stream that can't be expanded, and 2 for data that is there but
    // doesn't make a picture or doesn't fit the file. A sound stream holding only 20 bytes thus
    // gives 2.
    const Case cases[] = {
        {"a 10-byte picture", section({{"a.bmp", Data(10, 'B')}}), 1, 2, 0},
        {"a DIB past its data", section({{"a.bmp", good}, {"w.bmp", wide}}), 2, 2, 1},
        {"a size past the end", pastEnd.data, 1, 2, 0},
        {"more pictures than the file holds", section({{"a.bmp", good}}), 40, 2, 0},
        {"a name past 255 bytes", longName.data, 1, 2, 0},
        {"a broken gzip stream", section({{"a.bmp.gz", Data(30, 0x1F)}}), 1, 1, 0},
        {"a truncated gzip stream", section({{"a.bmp.gz", cut}}), 1, 1, 0},
        {"a gzip stream expanding to a short picture", section({{"a.bmp.gz", deflated(Data(20, 'B'), 31)}}), 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // azerr is global and would otherwise still hold the code of the case before.
        azerr = 0;
        EXPECT_EQ(bjwrimg(open(c.bytes), c.count), c.result);
        EXPECT_EQ(azerr, c.result);
        const JwwPictureTable* t = bjwPictureTable();
        int32_t kept = 0;
        // The rows are counted by their images, because after a failure the table can hold rows
        // whose picture was never read.
        for (int32_t i = 0; i < t->count; ++i) kept += t->rows[i].image != nullptr;
        EXPECT_EQ(kept, c.kept);
    }
}

TEST_F(JwwPictures, APictureExpandingPastTheBoundFailsWithoutAFile)
{
    // One byte more than 256 MiB once expanded.
    const Data bomb = gzipZeros((size_t{1} << 28) + 1);
    // The packed stream stays under 2 MiB, so it is the expanded size that has to trip the bound,
    // not the size of the file.
    ASSERT_LT(bomb.size(), size_t{1} << 21);
    EXPECT_EQ(read({{"bomb.bmp.gz", bomb}}, 1), 1);
    EXPECT_EQ(bjwPictureTable()->rows[0].image, nullptr);
    // Only the drawing itself is in the test's folder.
    int32_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

}  // namespace
