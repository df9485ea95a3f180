// The texture library: names, images, registration from files, tiles,
// deletion and the material files' texture part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "db/readsettings.h"
#include "db/setcopy.h"
#include "hlwa4/database.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvimage/codec.h"
#include "kvtest/tempdir.h"
#include "materials/attrsets.h"
#include "materials/teximage.h"
#include "materials/texmap.h"
#include "parts/slots.h"
#include "texlib_fixture.h"

namespace {

using mattest::i32;
using mattest::picture;
using mattest::pixel;
using mattest::word;

// Database, stub mode and read frame as a caller left them.
struct Context {
    int32_t db = 0, stub = 0, frame = 0, attr = 0;
    static Context now()
    {
        Context c;
        m_a2qvcb(&c.db);
        c.stub = b4StubGetMode();
        a7GetReadFrame(&c.frame, &c.attr);
        return c;
    }
    // The defaulted comparison takes in every field, so a field added to the struct is checked as
    // well.
    bool operator==(const Context&) const = default;
};

// Adds the files the tests read and write: bmp() turns a picture of known pixels into a BMP whose
// stem becomes the texture name, and readAll() and writeAll() move material files as whole 8-byte
// words.
class TexLib : public mattest::TexLibrary {
protected:
    std::string bmp(const std::string& stem, int32_t w, int32_t h)
    {
        const std::vector<double> e = picture(w, h);
        kvimage::Bytes file;
        EXPECT_EQ(kvimage::encodeBmp(reinterpret_cast<const uint8_t*>(e.data() + 1), (e.size() - 1) * 8, &file),
                  kvimage::Status::ok);
        const std::string path = dir_.file(stem + ".bmp");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        return path;
    }
    static std::vector<double> readAll(const std::string& path)
    {
        // Opened at its end so that tellg gives the size. The file must exist, and bytes beyond
        // the last whole word are dropped.
        std::ifstream f(path, std::ios::binary | std::ios::ate);
        std::vector<double> out(size_t(f.tellg()) / 8);
        f.seekg(0);
        f.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size() * 8));
        return out;
    }
    static void writeAll(const std::string& path, const std::vector<double>& words)
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(words.data()), std::streamsize(words.size() * 8));
    }
};

TEST_F(TexLib, NamesAreAddedFoundListedAndRefusedWhenTakenEmptyOrLong)
{
    const int32_t wood = add("wood"), stone = add("stone");
    EXPECT_GT(wood, 0);
    EXPECT_NE(wood, stone);
    EXPECT_EQ(find("wood"), wood);
    EXPECT_EQ(find("woo"), 0);
    EXPECT_EQ(nameOf(stone), "stone");
    int32_t id = 0;
    EXPECT_EQ(bcAddTexName(1, "wood", 4, &id), 1);
    EXPECT_EQ(bcAddTexName(1, "", 0, &id), 1);
    // 25 bytes, one more than the 24 a name can hold.
    EXPECT_EQ(bcAddTexName(1, "abcdefghijklmnopqrstuvwxy", 25, &id), 1);
    // None of the three refusals wrote an id.
    EXPECT_EQ(id, 0);
    int32_t count = 0;
    bcTexCount(1, &count);
    EXPECT_EQ(count, 2);
    int32_t ids[4] = {}, n = 0, cursor = 0;
    bcTexList(1, ids, 4, &n, &cursor);
    ASSERT_EQ(n, 2);
    // A cursor of 0 after the call means the list is complete: two names fitted into four places.
    EXPECT_EQ(cursor, 0);
    char name[8];
    // Positions count from 0 and the return value is the name's length, so 5 is "stone". Past the
    // end it is -1.
    EXPECT_EQ(bcTexNameAt(1, name, 8), 5);
    EXPECT_EQ(bcTexNameAt(2, name, 8), -1);
}

TEST_F(TexLib, EveryOperationGivesBackTheDatabaseStubModeAndReadFrame)
{
    const int32_t wood = add("wood");
    // Values other than the defaults, so an operation that leaves zeros behind instead of
    // restoring what it found is noticed.
    b4StubSetMode(1);
    a7SetReadFrame(77, 3);
    const Context before = Context::now();
    int32_t id = 0, n = 0;
    const std::vector<double> img = picture(4, 4);
    EXPECT_EQ(bcPutTexImage(1, wood, img.data(), int32_t(img.size())), 0);
    EXPECT_EQ(Context::now(), before);
    // The refused calls are checked too, because an early return must give the context back just
    // as success does.
    EXPECT_EQ(bcPutTexImage(1, wood, img.data(), 0), 1);  // refused
    EXPECT_EQ(Context::now(), before);
    bcFindTexName(1, "wood", 4, &id);
    bcTexImageSize(1, wood, &n);
    EXPECT_EQ(Context::now(), before);
    std::vector<double> out(static_cast<size_t>(n));
    EXPECT_EQ(bcGetTexImage(1, wood, out.data(), n, &n), 0);
    // A buffer that is too small gives status 1 and a word count of 0, not a cut image.
    EXPECT_EQ(bcGetTexImage(1, wood, out.data(), 2, &n), 1);  // too small
    EXPECT_EQ(n, 0);
    EXPECT_EQ(Context::now(), before);
    EXPECT_EQ(bctdel("nothing", 7, 1), 0);
    EXPECT_EQ(Context::now(), before);
    // Back to the defaults, since these settings are not tied to this test's drawing.
    b4StubSetMode(0);
    a7SetReadFrame(0, 0);
}

TEST_F(TexLib, TheLevelsAreToldApart)
{
    const int32_t wood = add("wood");
    const std::vector<double> img = picture(4, 4);
    ASSERT_EQ(bcPutTexImage(1, wood, img.data(), int32_t(img.size())), 0);
    int32_t expected = 0;
    bcTexImageSize(1, wood, &expected);
    ASSERT_GT(expected, 0);
    // 0 the parts routines' level (the drawing's here); 2 the file of slot
    // 3, none open; others no level at all.
    struct Case {
        int32_t level;
        bool reads;
    } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {-1, false}};
    for (const Case& c : cases) {
        // The outputs start at -1, which shows that each call writes its result even for a level
        // that cannot be read.
        int32_t words = -1, flag = -1, got = -1;
        bcTexImageSize(c.level, wood, &words);
        EXPECT_EQ(words, c.reads ? expected : 0) << c.level;
        std::vector<double> out(static_cast<size_t>(expected));
        EXPECT_EQ(bcGetTexImage(c.level, wood, out.data(), expected, &got), c.reads ? 0 : 1) << c.level;
        EXPECT_EQ(got, c.reads ? expected : 0) << c.level;
        bcTexHasAlpha(c.level, wood, &flag);
        EXPECT_EQ(flag, 0) << c.level;
    }
    // Without a file in slot 3 level 2 lists, finds and stores nothing.
    int32_t id = -1, n = -1;
    bcFindTexName(2, "wood", 4, &id);
    EXPECT_EQ(id, 0);
    bcTexCount(2, &n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(bcAddTexName(2, "oak", 3, &id), 1);
    // The refused name did not fall through to the drawing's library either.
    EXPECT_EQ(find("oak"), 0);
    EXPECT_EQ(bcPutTexImage(2, wood, img.data(), int32_t(img.size())), 1);
    bcTexCount(1, &n);
    EXPECT_EQ(n, 1);
}

// Level 2 is the texture class of the parts file open in slot 3: its
// textures are named, listed, renamed and given images there, apart from
// the drawing's.
TEST_F(TexLib, LevelTwoIsTheLibraryOfTheFileInSlotThree)
{
    // Added before the file is opened, so both levels hold a texture and a mix-up between them
    // would show.
    const int32_t wood = add("wood");
    const std::string file = dir_.file("LIB.klv3");
    ASSERT_EQ(abOpenDbSlot(3, file.data(), static_cast<int32_t>(file.size()), 3), 0);
    const int32_t fileDb = abGetDbSlotDb(3);
    ASSERT_NE(fileDb, 0);
    int32_t oak = 0, n = -1, id = -1;
    ASSERT_EQ(bcAddTexName(2, "oak", 3, &oak), 0);
    ASSERT_GT(oak, 0);
    EXPECT_EQ(bcAddTexName(2, "oak", 3, &id), 1) << "a name once a level";
    bcFindTexName(2, "oak", 3, &id);
    EXPECT_EQ(id, oak);
    bcFindTexName(2, "wood", 4, &id);
    EXPECT_EQ(id, 0) << "the drawing's texture is not the file's";
    EXPECT_EQ(find("oak"), 0);
    EXPECT_EQ(find("wood"), wood);
    bcTexCount(2, &n);
    EXPECT_EQ(n, 1);
    bcTexCount(1, &n);
    EXPECT_EQ(n, 1);
    // The lookups of the file's library go by level, so only "oak" is listed although the drawing
    // has a texture too.
    int32_t ids[4] = {}, count = 0, skip = 0;
    bcTexListTop(2, ids, 4, &count, &skip);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ids[0], oak);
    // Its image lives in the file, read back through level 2.
    const std::vector<double> img = picture(4, 4);
    ASSERT_EQ(bcPutTexImage(2, oak, img.data(), int32_t(img.size())), 0);
    int32_t words = 0, got = 0;
    bcTexImageSize(2, oak, &words);
    ASSERT_GT(words, 0);
    std::vector<double> out(static_cast<size_t>(words));
    ASSERT_EQ(bcGetTexImage(2, oak, out.data(), words, &got), 0);
    EXPECT_EQ(pixel(out, 3, 1), (std::array<int, 3>{3, 1, 7}));
    EXPECT_EQ(bcRenameTex(2, oak, "ash", 3), 0);
    bcFindTexName(2, "ash", 3, &id);
    // Renaming keeps the id, so references to the texture by number stay valid.
    EXPECT_EQ(id, oak);
    char name[24];
    int32_t length = 0;
    bcTexName(2, oak, name, 24, &length);
    EXPECT_EQ(std::string(name, size_t(length)), "ash");
    // A record of the file that is no texture takes no image.
    EXPECT_EQ(bcPutTexImage(2, wood, img.data(), int32_t(img.size())), 1);
    abCloseDbSlot(3, "CANCEL");
}

TEST_F(TexLib, APlainImageIsStoredUnpackedWithoutTheCoderAndAsJpegWithIt)
{
    const int32_t raw = add("raw");
    const std::vector<double> img = picture(16, 8);
    ASSERT_EQ(bcPutTexImage(1, raw, img.data(), int32_t(img.size())), 0);
    EXPECT_EQ(image(raw), img);  // compression 0: unchanged

    // Installed only after the first image was stored, so one test sees both ways of storing.
    withJpeg();
    const int32_t packed = add("packed");
    ASSERT_EQ(bcPutTexImage(1, packed, img.data(), int32_t(img.size())), 0);
    // Stored as kind -1: its size reads from the packed header.
    const std::vector<double> back = image(packed);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(i32(back.data(), 12), 16);
    EXPECT_EQ(i32(back.data(), 16), 8);
    // Compression 0: the read has decoded the JPEG, and the caller gets a plain image.
    EXPECT_EQ(i32(back.data(), 24), 0);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const auto want = pixel(img, x, y), got = pixel(back, x, y);
            // JPEG loses detail, so each channel may be off by up to 8.
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 8) << x << "," << y;
        }
}

TEST_F(TexLib, AFileIsRegisteredOnAPowerOfTwoCanvasPictureTopLeft)
{
    int32_t id = 0;
    ASSERT_EQ(BCZAPTTwin(bmp("wood", 300, 200).c_str(), &id), 0);
    EXPECT_EQ(id, find("wood"));
    const std::vector<double> img = image(id);
    ASSERT_FALSE(img.empty());
    // Each side grows to the next power of two: 300 to 512 and 200 to 256. The picture is not
    // scaled.
    EXPECT_EQ(i32(img.data(), 12), 512);
    EXPECT_EQ(i32(img.data(), 16), 256);
    // The bit count is a 2-byte field, so the mask removes the half of the compression field that
    // is read along with it.
    EXPECT_EQ(i32(img.data(), 22) & 0xFFFF, 24);
    EXPECT_EQ(pixel(img, 0, 0), (std::array<int, 3>{0, 0, 7}));
    EXPECT_EQ(pixel(img, 299, 199), (std::array<int, 3>{299 & 255, 199, 7}));
    // The canvas beyond the picture is black. Column 300 is the first outside it, and so is row
    // 200 below.
    EXPECT_EQ(pixel(img, 300, 0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(pixel(img, 0, 200), (std::array<int, 3>{0, 0, 0}));

    int32_t again = -1;
    // The file's stem gives the name "wood" again, which is taken: message 13001 is sent and no
    // second texture is made.
    EXPECT_EQ(BCZAPTTwin(bmp("wood", 300, 200).c_str(), &again), 1);
    EXPECT_EQ(messages(), std::vector<int32_t>{13001});
    int32_t count = 0;
    bcTexCount(1, &count);
    EXPECT_EQ(count, 1);

    ASSERT_EQ(BCZAPTTwin(bmp("dot", 1, 1).c_str(), &id), 0);
    const std::vector<double> dot = image(id);
    // 1 is itself a power of two, yet the canvas is 2 x 2, so a side never comes out as 1 here.
    EXPECT_EQ(i32(dot.data(), 12), 2);
    EXPECT_EQ(i32(dot.data(), 16), 2);
}

TEST_F(TexLib, NamesFromFilesAreCutWithoutSplittingADoubleByteCharacter)
{
    // A path comes in as UTF-8 and the name goes out with double-byte characters: the three bytes
    // e6 9c a8 become the two bytes 96 d8. After 23 ASCII bytes those two would end at byte 25, so
    // the character is dropped whole. The four-byte character in the last case has no double-byte
    // form and becomes "_".
    struct Case {
        std::string path, want;
    } cases[] = {
        {"C:\\img\\wood.jpg", "wood"},
        {"/img/wood.bmp", "wood"},
        {"/a/abcdefghijklmnopqrstuvwxyz0123.png", "abcdefghijklmnopqrstuvwx"},
        // 23 ASCII bytes then a double-byte character at byte 24.
        {"/a/abcdefghijklmnopqrstuvw\xe6\x9c\xa8xyz.png", "abcdefghijklmnopqrstuvw"},
        {"/a/\xe6\x9c\xa8.png", "\x96\xd8"},
        {"/a/x\xf0\x9f\x98\x80y.png", "x_y"},
    };
    for (const Case& c : cases) {
        char name[24];
        // The buffer takes exactly 24 bytes with no terminator, so the length returned is the only
        // mark of where the name ends.
        const int32_t n = bcTexNameFromPath(c.path.c_str(), name);
        EXPECT_EQ(std::string(name, size_t(n)), c.want) << c.path;
    }
}

TEST_F(TexLib, AnImageLargerThanTheLimitIsRefusedWith13002)
{
    int32_t id = 0;
    // A width of 8193 would need a canvas 16384 wide.
    EXPECT_EQ(BCZAPTTwin(bmp("wide", 8193, 1).c_str(), &id), 1);
    EXPECT_EQ(messages(), std::vector<int32_t>{13002});
    // The refusal leaves no name behind that would stand for a texture without an image.
    EXPECT_EQ(find("wide"), 0);
}

TEST_F(TexLib, TilesAreNamedFromTheBaseAndClippedAtTheEdges)
{
    const std::vector<double> img = picture(100, 100);
    int32_t ids[4] = {}, n = -1;
    // 100 pixels cut by 64 need two tiles each way, four in all. Three places are too few, and the
    // call gives up before it makes anything, the base included.
    EXPECT_EQ(bcTexTilesByRef(img.data(), "b", 1, 64, 64, ids, 3, &n), 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(find("b"), 0);
    ASSERT_EQ(bcTexTilesByRef(img.data(), "b", 1, 64, 64, ids, 4, &n), 0);
    ASSERT_EQ(n, 4);
    const int32_t base = find("b");
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(find("b@" + std::to_string(i)), ids[i]);
        // Relation 21 of a tile gives the texture it was cut from.
        EXPECT_EQ(m_a4sf1(ids[i], 21), base);
    }
    int32_t top = 0;
    bcTexCountTop(1, &top);
    // Only the base counts at the top; with its four tiles the library holds five textures.
    EXPECT_EQ(top, 1);
    // A name that leaves no room for the tile number: nothing made.
    const std::string long22(22, 'q');
    // Cutting by 10 gives 100 tiles, so the 100 places are enough and only the name is at fault:
    // 22 characters, "@" and a two-digit number make 25, one over the limit. The status is in the
    // last three digits of the result, hence % 1000.
    EXPECT_EQ(bcTexTilesByRef(img.data(), long22.data(), 22, 10, 10, ids, 100, &n) % 1000, 8);
    EXPECT_EQ(find(long22), 0);
}

TEST_F(TexLib, APictureStoredUnderItsTilesNameGoesIntoThatTexture)
{
    // The image paste registers the tiles first, then stores the picture
    // under the same name: before, the store refused the taken name.
    const std::vector<double> img = picture(100, 100);
    int32_t ids[4] = {}, n = 0;
    ASSERT_EQ(bcTexTilesByRef(img.data(), "tex1", 4, 64, 64, ids, 4, &n), 0);
    const int32_t base = find("tex1");
    ASSERT_GT(base, 0);
    const std::vector<double> other = picture(20, 10);
    // The name is taken by the tiles' base, and the picture goes into that texture instead of
    // being refused.
    ASSERT_EQ(bcStoreTexture("tex1", other.data(), int32_t(other.size())), 0);
    EXPECT_EQ(find("tex1"), base);
    int32_t count = 0;
    bcTexCountTop(1, &count);
    EXPECT_EQ(count, 1);
    int32_t w = 0, h = 0;
    // The size of the new picture, not the 100 x 100 the tiles were cut from, so the image did
    // change.
    ASSERT_EQ(bcTexImagePixelSize(base, &w, &h), 0);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);
    // A new name is a new texture.
    ASSERT_EQ(bcStoreTexture("tex2", other.data(), int32_t(other.size())), 0);
    EXPECT_GT(find("tex2"), 0);
    EXPECT_NE(find("tex2"), base);
}

TEST_F(TexLib, ATileIsCutFromItsSourceDecodedOnceForManyTiles)
{
    const std::vector<double> img = picture(100, 100);
    int32_t ids[4] = {}, n = 0;
    ASSERT_EQ(bcTexTilesByRef(img.data(), "b", 1, 64, 64, ids, 4, &n), 0);
    // Puts the picture into the base, which is where the tiles take their pixels from when they
    // are read.
    ASSERT_EQ(bcPutTexImage(1, find("b"), img.data(), int32_t(img.size())), 0);
    // The counter runs on across tests, so only its growth is compared.
    const int32_t loads = bcTexSourceLoads();
    const std::vector<double> second = image(ids[1]);  // x = 64: w = 36
    const std::vector<double> first = image(ids[0]);
    // Two tiles were read but the source was loaded once, the second read using the decoded
    // picture again.
    EXPECT_EQ(bcTexSourceLoads(), loads + 1);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(i32(second.data(), 12), 64);
    EXPECT_EQ(i32(second.data(), 16), 64);
    EXPECT_EQ(pixel(second, 0, 0), pixel(img, 64, 0));
    EXPECT_EQ(pixel(second, 35, 63), pixel(img, 99, 63));
    // The source ends at column 99, so the tile starting at 64 has 36 columns of picture, 0 to 35,
    // and is black from 36 on.
    EXPECT_EQ(pixel(second, 36, 0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(pixel(first, 63, 63), pixel(img, 63, 63));
    int32_t w = 0, h = 0;
    // The corner tile has only 36 x 36 pixels of picture but still reports its full size.
    EXPECT_EQ(bcTexImagePixelSize(ids[3], &w, &h), 0);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
}

TEST_F(TexLib, ATileAt96OfA100WideSourceHoldsItsLastFourColumns)
{
    const std::vector<double> img = picture(100, 100);
    const int32_t src = add("src");
    ASSERT_EQ(bcPutTexImage(1, src, img.data(), int32_t(img.size())), 0);
    const int32_t tile = add("src@0");
    // Ten integers make five words: the header (189, 4) and four words after it. The source's id
    // comes first, and 96, 0 is where the tile starts. It spans columns 96 to 159, of which the
    // source has just 96 to 99.
    int32_t t[10] = {189, 4, src, 0, 64, 64, 96, 0, 64, 64};
    double words[5];
    std::memcpy(words, t, sizeof words);
    ASSERT_EQ(bcPutTexImage(1, tile, words, 5), 0);
    const std::vector<double> out = image(tile);
    ASSERT_FALSE(out.empty());
    // The first and last rows, so that a tile read upside down or shifted by a row fails.
    for (int32_t y : {0, 63}) {
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(pixel(out, x, y), pixel(img, 96 + x, y));
        EXPECT_EQ(pixel(out, 4, y), (std::array<int, 3>{0, 0, 0}));
    }
}

TEST_F(TexLib, DeletionTakesTheExactNameOrEveryUnusedOneOfAPrefix)
{
    const int32_t wood = add("wood"), wood2 = add("wood2");
    // With 1 as the last argument only the exact name goes; with 0, as below, every name that
    // begins with it.
    EXPECT_EQ(bctdel("wood", 4, 1), 0);
    EXPECT_EQ(find("wood"), 0);
    EXPECT_EQ(find("wood2"), wood2);
    EXPECT_EQ(bctdel("", 0, 0), 1);  // an empty name deletes nothing
    EXPECT_EQ(find("wood2"), wood2);
    // A name over 24 bytes has a status of its own, 2.
    EXPECT_EQ(bctdel("abcdefghijklmnopqrstuvwxy", 25, 0), 2);
    (void)wood;

    // The current attributes name one: it stays, the other goes.
    const int32_t a = add("woodA"), b = add("woodB");
    int64_t* slot = kv::materials::attrSlot(1, 82);
    ASSERT_NE(slot, nullptr);
    // The attribute slot is not part of the scratch drawing, so its two words are put back after
    // the deletion.
    const int64_t saved[2] = {slot[0], slot[1]};
    // The record's header: code 82 in the low half and one following word in the high half. The
    // word after it holds the texture's id.
    slot[0] = static_cast<int64_t>(uint32_t(82)) | (int64_t{1} << 32);
    slot[1] = a;
    // Returns 1 because a matching texture was in use and had to stay. The others are deleted all
    // the same.
    EXPECT_EQ(bctdel("wood", 4, 0), 1);
    slot[0] = saved[0];
    slot[1] = saved[1];
    EXPECT_EQ(find("woodA"), a);
    EXPECT_EQ(find("woodB"), 0);
    // "wood2" begins with "wood" as well, so it went together with "woodB".
    EXPECT_EQ(find("wood2"), 0);
    (void)b;
}

TEST_F(TexLib, DeletingASourceTakesItsTiles)
{
    const std::vector<double> img = picture(20, 10);
    int32_t ids[2] = {}, n = 0;
    ASSERT_EQ(bcTexTilesByRef(img.data(), "t", 1, 10, 10, ids, 2, &n), 0);
    // An exact deletion of "t", yet its tiles "t@0" and "t@1" go too, as they have no pixels
    // without their source.
    ASSERT_EQ(bctdel("t", 1, 1), 0);
    int32_t count = -1;
    bcTexCount(1, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(TexLib, AMaterialFileCarriesTheTextureNameAndImage)
{
    const int32_t wood = add("wood");
    const std::vector<double> img = picture(4, 2);
    ASSERT_EQ(bcPutTexImage(1, wood, img.data(), int32_t(img.size())), 0);
    // A colour record (70, 1) and the texture record (82, 1).
    int32_t material[8] = {70, 1, 5, 0, 82, 1, wood, 0};
    const std::string path = dir_.file("m.zai");
    ASSERT_EQ(bcmput(path.c_str(), material, 4), 0);
    const std::vector<double> f = readAll(path);
    // The texture part is the image plus three words: the name record's header (43, 2) and its two
    // words.
    const size_t k = img.size() + 3;
    // The first count takes in all that follows it in the material part, the second only the
    // material: 5 = 1 + 4.
    std::vector<double> want = {word(35, 5), word(35, 4)};
    for (int i = 0; i < 4; ++i) want.push_back(word(material[2 * i], material[2 * i + 1]));
    want.push_back(word(35, int32_t(k)));
    want.push_back(word(43, 2));
    // The second half is the length of the name in bytes, 4. The name itself is filled up with
    // blanks to a whole word.
    want.push_back(word(1, 4));
    double name = 0;
    std::memcpy(&name, "wood    ", 8);
    want.push_back(name);
    want.insert(want.end(), img.begin(), img.end());
    EXPECT_EQ(f, want);

    // Into a drawing that has "wood": the texture is linked, the image ignored.
    int32_t record[8] = {}, length = 0;
    ASSERT_EQ(bcmget(path.c_str(), record, 8, &length), 0);
    EXPECT_EQ(length, 4);
    // The id sits in the low half of the fourth word.
    EXPECT_EQ(record[6], wood);
    int32_t count = 0;
    bcTexCount(1, &count);
    EXPECT_EQ(count, 1);

    // Into a drawing without it: registered with the file's image.
    ASSERT_EQ(bctdel("wood", 4, 1), 0);
    ASSERT_EQ(bcmget(path.c_str(), record, 8, &length), 0);
    // The id depends on the drawing, so the record is rewritten to the number that the name has
    // received here.
    EXPECT_EQ(record[6], find("wood"));
    EXPECT_EQ(image(record[6]), img);
}

TEST_F(TexLib, AMaterialWithoutATextureWritesAnEmptyTexturePart)
{
    int32_t material[4] = {70, 1, 5, 0};
    // A texture record with no words is a texture switched off, which counts as having none.
    int32_t off[4] = {82, 0, 0, 0};
    const std::string path = dir_.file("n.zai");
    for (const int32_t* m : {material, off}) {
        ASSERT_EQ(bcmput(path.c_str(), m, 2), 0);
        const std::vector<double> f = readAll(path);
        // Two count words, two words of material and the empty texture part, which is written even
        // when there is nothing to carry.
        ASSERT_EQ(f.size(), 5u);
        EXPECT_EQ(f[4], word(35, 0));
    }
}

TEST_F(TexLib, DamagedMaterialFilesAreRefusedWithTheirStatus)
{
    const std::string path = dir_.file("bad.zai");
    int32_t record[16] = {}, length = 0;
    // A file that cannot be opened gives 2. Below, 1 is a buffer that is too small, 3 a file that
    // ends before its counts, and 5 contents that contradict themselves.
    EXPECT_EQ(bcmget(dir_.file("none.zai").c_str(), record, 16, &length), 2);
    struct Case {
        std::vector<double> words;
        int32_t capacity, want;
    } cases[] = {
        {{word(35, 3), word(35, 2), word(100, 0), word(0, 0)}, 16, 5},               // not an attribute record
        {{word(35, 3), word(35, 2), word(70, 1), word(5, 0)}, 1, 1},                 // larger than the buffer
        {{word(35, 3), word(35, 9), word(70, 1)}, 16, 5},                            // count past the file
        {{word(35, 3), word(35, 1), word(70, 5)}, 16, 5},                            // record past the material
        {{word(35, 3), word(35, 2), word(82, 1), word(9, 0), word(35, 50)}, 16, 5},  // texture part past the end
        {{word(35, 3), word(35, 2), word(82, 1), word(9, 0), word(35, 3), word(43, 1), word(1, 30), word(0, 0)},
         16,
         5},  // name longer than its record
        {{word(35, 3), word(35, 2), word(82, 1), word(9, 0), word(35, 2), word(110, 1), word(0, 0)}, 16, 5},
        {{word(35, 3)}, 16, 3},  // no room for the count
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each case replaces the file at the same path, so nothing of the one before is left in
        // it.
        writeAll(path, cases[i].words);
        EXPECT_EQ(bcmget(path.c_str(), record, cases[i].capacity, &length), cases[i].want) << i;
    }
    int32_t count = 0;
    bcTexCount(1, &count);
    // Several cases fail only in the texture part, after a valid material, and even those register
    // no texture.
    EXPECT_EQ(count, 0);
}

TEST_F(TexLib, TheUndoHookClearsThePanelsTextureOfTheTexture)
{
    int64_t* slot = kv::materials::attrSlot(1, 82);
    ASSERT_NE(slot, nullptr);
    // Makes texture 41 the current one, as a record (82, 1) followed by the id.
    slot[0] = static_cast<int64_t>(uint32_t(82)) | (int64_t{1} << 32);
    slot[1] = 41;
    const int32_t other = 40, same = 41;
    // The hook is given another texture's id, so the slot must keep 41.
    EXPECT_EQ(bcTexImageUndoHook(&other, 1), 0);
    EXPECT_EQ(slot[1], 41);
    // Empties the list of changed slots, so the ones found at the end come from the second call
    // alone.
    kv::materials::clearChangedSlotsA();
    EXPECT_EQ(bcTexImageUndoHook(&same, 1), 0);
    EXPECT_EQ(slot[1], 0);
    // The high half of the header is the word count, and a negative one marks the record as off.
    EXPECT_LT(static_cast<int32_t>(slot[0] >> 32), 0);  // switched off
    // The panels learn of the three texture slots (12-14), so they redraw them.
    const std::vector<int32_t>& changed = kv::materials::changedSlotsA();
    for (int32_t s : {12, 13, 14}) EXPECT_NE(std::find(changed.begin(), changed.end(), s), changed.end()) << s;
}

TEST_F(TexLib, ImagesThatCannotBeDecodedGiveTheirStatusAndNoWords)
{
    struct Case {
        const char* name;
        int32_t kind, internalFile, want;
    } cases[] = {
        {"coded", -2, 0, 3},  // its decoder is not there: drawn untextured
        {"runs", -3, 0, 3},
        {"internal", -5, 99, 6},  // no such internal file
        {"nofile", -5, 0, 6},
    };
    for (const Case& c : cases) {
        const int32_t id = add(c.name);
        std::vector<double> e = picture(4, 4);
        // The fields are written at fixed bytes: the kind at 24 in the DIB header, then behind
        // that header the length at 48, "jpg" with its terminator at 52 and the internal file's
        // number at 56.
        std::memcpy(reinterpret_cast<uint8_t*>(e.data()) + 24, &c.kind, 4);
        const int32_t length = 40;
        std::memcpy(reinterpret_cast<uint8_t*>(e.data()) + 48, &length, 4);
        std::memcpy(reinterpret_cast<uint8_t*>(e.data()) + 52, "jpg", 4);
        std::memcpy(reinterpret_cast<uint8_t*>(e.data()) + 56, &c.internalFile, 4);
        // Storing does not try to decode, so the image is accepted and its status appears only
        // when it is read.
        ASSERT_EQ(bcPutTexImage(1, id, e.data(), int32_t(e.size())), 0);  // packed: stored as it is
        // 200 words are far more than a 4 x 4 picture needs, 12 with its header, so the failure
        // cannot come from the buffer.
        std::vector<double> out(200);
        int32_t words = -1;
        EXPECT_EQ(bcGetTexImage(1, id, out.data(), 200, &words), c.want) << c.name;
        // The status is also left in azerr, which must agree with the return value.
        EXPECT_EQ(azerr, c.want) << c.name;
        EXPECT_EQ(words, 0) << c.name;
    }
    const int32_t bare = add("bare");
    std::vector<double> out(8);
    int32_t words = -1;
    // A texture that never got an image gives 1, which differs from the statuses 3 and 6 of images
    // that are there but cannot be decoded.
    EXPECT_EQ(bcGetTexImage(1, bare, out.data(), 8, &words), 1);  // no image figure
    int32_t size = -1;
    bcTexImageSize(1, bare, &size);
    EXPECT_EQ(size, 0);
}

}  // namespace
