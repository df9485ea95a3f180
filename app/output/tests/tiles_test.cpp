// Pictures placed as textured tiles, over a double of the texture library
// and of the drawing's internal files.
#include "output/tiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "db/stream.h"
#include "kvimage/codec.h"
#include "kvimage/pixels.h"
#include "kvui/clipboard.h"
#include "materials/api.h"
#include "output/api.h"
#include "output/piccode.h"
#include "output/start.h"
#include "db/coordsys.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/process_host.h"
#include "window/tables.h"

namespace tiles_test {

using Words = std::vector<double>;

// Places pictures as textured tiles and checks the resulting element stream word by word. The
// fixture swaps the texture library and the internal files for functions that record into globals,
// so a test can see which textures were registered, deleted or given an image. Calls under test
// cut a picture into tiles, register them through the double, write the stream and, for image
// files, store the picture with its texture. The globals are cleared before each test, and tests
// that make a window current must undo that themselves.
struct Library {
    int32_t tw = 0, th = 0, registered = 0, registerStatus = 0;
    std::vector<std::string> deleted;
    std::map<std::string, int32_t> records;
    std::map<int32_t, Words> images;
} lib;

// Contents by file number, where a number is the name's position in fileNames counted from 1.
std::map<int32_t, std::vector<int32_t>> files;
std::vector<std::string> fileNames;

// The name comes with a length and is not assumed to end in a null. A name already created gives
// 10 and leaves the number alone, which drives the fallback in the stored-picture test.
int32_t createFile(const char* name, int32_t length, int32_t* number)
{
    const std::string n(name, size_t(length));
    for (const std::string& f : fileNames)
        if (f == n) return 10;
    fileNames.push_back(n);
    *number = int32_t(fileNames.size());
    return 0;
}
// Reading fails with 2 whatever is asked, and the outputs stay untouched.
int32_t readFile(int32_t, int32_t*, int32_t, int32_t*) { return 2; }
// The size counts 32-bit values, not bytes, and a second write to the same number replaces the
// first.
int32_t writeFile(int32_t number, const int32_t* data, int32_t size)
{
    files[number].assign(data, data + size);
    return 0;
}
const kv::output::PictureFiles kFiles{createFile, readFile, writeFile};

int32_t i32(const void* p)
{
    // Copying the bytes avoids alignment and aliasing trouble, since callers point into doubles
    // and into byte buffers.
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Builds a picture element: one header word, then the DIB padded with zeros to whole 8-byte words.
// A 3 x 5 picture of 24 bits has 40 + 5 * 12 = 100 bytes, so it takes 13 words and the element 14.
Words picture(int32_t width, int32_t height, int32_t bits)
{
    kvimage::Bytes dib = kvimage::newDib(width, height, bits);
    kvimage::DibLayout l;
    // EXPECT is needed here because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(kvimage::dibLayout(dib.data(), dib.size(), &l));
    // The pattern starts at the pixels, so the header and any colour table stay valid.
    for (size_t i = l.pixelsAt; i < dib.size(); ++i) dib[i] = uint8_t(i * 7);
    Words e(1 + (dib.size() + 7) / 8, 0.0);
    // The second value counts the words after the header word, not the header itself.
    const int32_t head[2] = {110, int32_t(e.size() - 1)};
    std::memcpy(e.data(), head, 8);
    std::memcpy(e.data() + 1, dib.data(), dib.size());
    return e;
}

class Tiles : public testing::Test {
protected:
    void SetUp() override
    {
        lib = Library{};
        // A texture that exists beforehand has record 7, while registering moves the name to
        // record 100. The record an image lands in therefore tells which path stored it.
        lib.records["tex1"] = 7;
        files.clear();
        fileNames.clear();
        kv::output::setPictureFiles(&kFiles);
        // The limit is global, so it is saved for TearDown. With 512 the tile counts below are
        // fixed whatever was set before.
        saved_ = biGetTextureLimit();
        biSetTextureLimit(512);
        // Starts from the current table, so entries not replaced here keep their binding.
        MaterialsApi m = kv::materials::api();
        m.bcSelectTexDb = [] { return 0; };
        m.bcTexTilesByRef = [](const double* element, const char* name, int32_t length, int32_t tw, int32_t th,
                               int32_t* ids, int32_t capacity, int32_t* count) {
            *count = 0;
            // A set status fails before anything is recorded, with the count already 0.
            if (lib.registerStatus) return lib.registerStatus;
            lib.tw = tw;
            lib.th = th;
            // Skips the header word; the DIB then holds its width at byte 4 and its height at byte
            // 8.
            const auto* dib = reinterpret_cast<const uint8_t*>(element + 1);
            // Rounds up on both axes: 1000 x 600 with 512 x 512 tiles gives 2 * 2 = 4.
            const int32_t n = (i32(dib + 4) + tw - 1) / tw * ((i32(dib + 8) + th - 1) / th);
            if (n > capacity) return 1;
            for (int32_t i = 0; i < n; ++i) ids[i] = 101 + i;
            lib.records[std::string(name, size_t(length))] = 100;
            ++lib.registered;
            *count = n;
            return 0;
        };
        m.bctdel = [](const char* name, int32_t length, int32_t) {
            // Only the name is noted; the record stays in lib.records.
            lib.deleted.emplace_back(name, size_t(length));
            return 0;
        };
        m.bcTexRecordByName = [](const char* name, int32_t length, int32_t, int32_t* record) {
            const auto r = lib.records.find(std::string(name, size_t(length)));
            *record = r == lib.records.end() ? 0 : r->second;
            return *record ? 0 : 1;
        };
        m.bcPutTexImage = [](int32_t record, const double* image, int32_t words) {
            // Keeps a copy, so the image can be checked after the call's buffers are gone. A later
            // image for the same record replaces it.
            lib.images[record].assign(image, image + words);
            return 0;
        };
        kv::lateTable<MaterialsApi>().install(&m);
        // The test's name in the path keeps the files of different tests apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("kv_tiles_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        // The replaced tables point to this file's functions and globals, so they are taken out
        // again after each test.
        kv::lateTable<MaterialsApi>().install(nullptr);
        kv::output::setPictureFiles(nullptr);
        biSetTextureLimit(saved_);
        std::filesystem::remove_all(dir_);
    }
    // The stream of a picture at the identity frame.
    int32_t tiles(int32_t dimension, int32_t width, int32_t height, Words* out, int32_t capacity, int32_t* count)
    {
        const Words image = picture(width, height, 24);
        const double inverse[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        // The filler is not 0, so a word the call leaves unwritten inside the stream does not pass
        // for a zero coordinate.
        out->assign(size_t(capacity) + 4, -7.0);
        int32_t length = 0;
        *count = 0;
        ids_.assign(64, 0);
        const int32_t r = biTextureTiles(dimension, image.data(), int32_t(image.size()), width, height, "tex1", inverse,
                                         width, height, out->data(), capacity, &length, ids_.data(), 64, count);
        // Cuts the buffer to the stream's length, or to nothing after a failure.
        out->resize(size_t(r == 0 ? length : 0));
        return r;
    }
    std::string write(const char* name, const kvimage::Bytes& bytes)
    {
        const std::string path = (dir_ / name).string();
        // Binary mode keeps the platform from translating line ends inside the picture data.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
    // Puts the 14-byte file header before the element's DIB, padding included. The 3 x 5 picture
    // gives 14 + 104 = 118 bytes.
    std::string bmp(const char* name, const Words& element)
    {
        const size_t n = (element.size() - 1) * 8;
        kvimage::Bytes file(14 + n, 0);
        file[0] = 'B';
        file[1] = 'M';
        const int32_t size = int32_t(file.size());
        const auto* dib = reinterpret_cast<const uint8_t*>(element.data() + 1);
        kvimage::DibLayout l;
        EXPECT_TRUE(kvimage::dibLayout(dib, n, &l));
        // Pixels are located from the start of the file, so the 14 bytes are added to their place
        // in the DIB.
        const int32_t offset = int32_t(14 + l.pixelsAt);
        std::memcpy(file.data() + 2, &size, 4);
        std::memcpy(file.data() + 10, &offset, 4);
        std::memcpy(file.data() + 14, dib, n);
        return write(name, file);
    }
    // JPEG loses detail, so tests using these files compare sizes, markers and sides rather than
    // pixels.
    std::string jpeg(const char* name, const Words& element)
    {
        kvimage::Bytes bytes;
        EXPECT_EQ(kvimage::encodeJpeg(reinterpret_cast<const uint8_t*>(element.data() + 1), (element.size() - 1) * 8,
                                      90, &bytes),
                  kvimage::Status::ok);
        return write(name, bytes);
    }

    std::vector<int32_t> ids_;
    std::filesystem::path dir_;
    int32_t saved_ = 512;
};

// The element codes of a stream in order.
std::vector<int32_t> codes(const Words& s)
{
    std::vector<int32_t> c;
    for (size_t i = 0; i < s.size();) {
        // Other elements are passed by their count plus the header word. Doing that to the
        // polyface of a one-tile 3D stream would jump from word 13 to word 53 and miss everything
        // in the tile.
        const int32_t code = kv::db::headerCode16(&s[i]);
        c.push_back(code);
        // The polyface holds the tiles: step into it.
        i += code == 38 || code == 10038 ? 1 : size_t(kv::db::headerCount(&s[i])) + 1;
    }
    return c;
}

// Each side of the 512 tile is halved while the picture still fits: 100 gives 128, as 64 would be
// too small, and 40 gives 64.
TEST_F(Tiles, ASmallPictureGetsOneHalvedTileCoveringIt)
{
    Words s;
    int32_t count = 0;
    ASSERT_EQ(tiles(3, 100, 40, &s, 1000, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(lib.tw, 128);
    EXPECT_EQ(lib.th, 64);
    // 14 words come before the tile, 39 belong to it and 2 close the stream.
    ASSERT_EQ(s.size(), 55u);
    EXPECT_EQ(codes(s), (std::vector<int32_t>{137, 74, 84, 38, 137, 82, 83, 25, 138, 138}));
    EXPECT_EQ(kv::db::headerCount(&s[13]), 39);
    EXPECT_EQ(i32(&s[17]), 101);     // the tile's texture
    const double* mapping = &s[18];  // 83: size, then the frame
    EXPECT_EQ(std::vector<double>(mapping + 2, mapping + 4), (std::vector<double>{128, 64}));
    // The tile hangs from the picture's top edge, so its lower-left corner is at 40 - 64 = -24 and
    // the unused rows lie below the picture.
    EXPECT_EQ(std::vector<double>(mapping + 4, mapping + 16),
              (std::vector<double>{0, -24, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
    const double* face = &s[34];
    EXPECT_EQ(kv::db::headerCode16(&face[0]), 25);
    EXPECT_EQ(kv::db::headerCode16(&face[1]), 8);
    EXPECT_EQ(kv::db::headerCount(&face[1]), 12);
    // Corners run top left, bottom left, bottom right, top right, followed by the normal.
    EXPECT_EQ(std::vector<double>(face + 2, face + 17),
              (std::vector<double>{0, 40, 0, 0, 0, 0, 100, 0, 0, 100, 40, 0, 0, 0, 1}));
    // White, so that the texture shows its own colours.
    float white[3];
    // The three floats start 4 bytes into the word and run over into the next, hence the byte
    // copy.
    std::memcpy(white, reinterpret_cast<const uint8_t*>(&s[3]) + 4, 12);
    EXPECT_EQ(std::vector<float>(white, white + 3), (std::vector<float>{1, 1, 1}));
}

TEST_F(Tiles, ALargePictureIsCutIntoFullTilesWithShortLastColumnAndRow)
{
    Words s;
    int32_t count = 0;
    ASSERT_EQ(tiles(3, 1000, 600, &s, 1000, &count), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(lib.tw, 512);
    EXPECT_EQ(lib.th, 512);
    ASSERT_EQ(s.size(), 172u);
    // Tile by tile from the top left: the face's x and y extents.
    struct Edge {
        double left, right, bottom, top;
    };
    // The width splits into 512 + 488 and the height into 512 + 88. Rows start at the top, so the
    // short row is the bottom one, from 0 to 88.
    const Edge expected[4] = {{0, 512, 88, 600}, {512, 1000, 88, 600}, {0, 512, 0, 88}, {512, 1000, 0, 88}};
    for (int t = 0; t < 4; ++t) {
        // Tiles follow one another without a gap, 39 words each, which makes the total 14 + 4 * 39
        // + 2 = 172.
        const double* tile = &s[14 + 39 * size_t(t)];
        EXPECT_EQ(i32(&tile[3]), 101 + t);
        const double* face = tile + 20;
        ASSERT_EQ(kv::db::headerCode16(&face[0]), 25);
        // Words 2 and 3 are the top-left corner, words 8 and 9 the bottom-right one.
        EXPECT_EQ(face[2], expected[t].left) << t;
        EXPECT_EQ(face[3], expected[t].top) << t;
        EXPECT_EQ(face[8], expected[t].right) << t;
        EXPECT_EQ(face[9], expected[t].bottom) << t;
        // The mapping keeps the full tile, from its full-size lower-left corner.
        const double* mapping = tile + 4;
        EXPECT_EQ(mapping[2], 512);
        // For the lower row this is 88 - 512 = -424, well below the picture.
        EXPECT_EQ(mapping[5], expected[t].top - 512) << t;
    }
}

TEST_F(Tiles, TwoDimensionalStreamsDropTheNormal)
{
    // Dimensions 1 and 2 give the same stream. Dropping four z values and the three words of the
    // normal turns 39 words per tile into 32, so the total is 14 + 32 + 2 = 48.
    for (const int32_t dimension : {1, 2}) {
        Words s;
        int32_t count = 0;
        ASSERT_EQ(tiles(dimension, 100, 40, &s, 1000, &count), 0);
        ASSERT_EQ(s.size(), 48u);
        EXPECT_EQ(codes(s), (std::vector<int32_t>{137, 74, 84, 10038, 137, 82, 83, 10026, 138, 138}));
        EXPECT_EQ(kv::db::headerCount(&s[13]), 32);
        const double* face = &s[34];
        EXPECT_EQ(kv::db::headerCode16(&face[1]), 10008);
        EXPECT_EQ(std::vector<double>(face + 2, face + 10), (std::vector<double>{0, 40, 0, 0, 100, 0, 100, 40}));
    }
}

TEST_F(Tiles, AStreamThatDoesNotFitLeavesNoTexturesBehind)
{
    Words s;
    int32_t count = 0;
    // One word short of the 55 needed. The textures are registered by then, so the call must
    // delete them and report no ids.
    EXPECT_EQ(tiles(3, 100, 40, &s, 54, &count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lib.deleted, (std::vector<std::string>{"tex1"}));
    lib.deleted.clear();
    lib.registerStatus = 8;
    // When registering itself fails there is nothing to delete, and the library's 8 comes back as
    // 8003.
    EXPECT_EQ(tiles(3, 100, 40, &s, 1000, &count), 8003);
    EXPECT_TRUE(lib.deleted.empty());
}

TEST_F(Tiles, GivenIdsAreUsedWithoutRegistering)
{
    const Words image = picture(100, 40, 24);
    const double inverse[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    Words s(100);
    // A count other than 0 on entry means that the ids are already known, so the library is not
    // asked.
    int32_t length = 0, ids[1] = {555}, count = 1;
    ASSERT_EQ(biTextureTiles(3, image.data(), int32_t(image.size()), 100, 40, "tex1", inverse, 100, 40, s.data(), 100,
                             &length, ids, 1, &count),
              0);
    EXPECT_EQ(lib.registered, 0);
    EXPECT_EQ(i32(&s[17]), 555);
}

TEST_F(Tiles, ThePlacementFrameCarriesThePicture)
{
    // Origin (10, 20, 5), the picture's x along the world's y and its y along -x.
    const double frame[12] = {10, 20, 5, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    double inverse[12];
    // The tile call takes the inverse of the placement frame, not the frame itself.
    ASSERT_TRUE(kv::output::invertFrame(frame, inverse));
    const Words image = picture(100, 40, 24);
    Words s(100);
    int32_t length = 0, ids[4] = {}, count = 0;
    // 100 x 40 pixels are placed at 50 x 20 units, so size in the drawing is independent of the
    // pixel count.
    ASSERT_EQ(biTextureTiles(3, image.data(), int32_t(image.size()), 100, 40, "tex1", inverse, 50, 20, s.data(), 100,
                             &length, ids, 4, &count),
              0);
    const double* face = &s[34];
    // Corners (0, 20), (0, 0), (50, 0), (50, 20) of the picture's plane.
    const std::vector<double> corners{-10, 20, 5, 10, 20, 5, 10, 70, 5, -10, 70, 5};
    for (size_t k = 0; k < corners.size(); ++k) EXPECT_NEAR(face[2 + k], corners[k], 1e-12) << k;
    // The mapping's axes are the frame's.
    const double* mapping = &s[18];
    const std::vector<double> axes{0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (size_t k = 0; k < axes.size(); ++k) EXPECT_NEAR(mapping[7 + k], axes[k], 1e-12) << k;
    // The x and y axes are parallel here, so the frame has no inverse.
    const double degenerate[12] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 1};
    EXPECT_FALSE(kv::output::invertFrame(degenerate, inverse));
}

TEST_F(Tiles, StoredPicturesKeepTheFileBytesWhereTheyFit)
{
    const Words rgb = picture(30, 20, 24);
    const std::string bmpPath = bmp("plain.bmp", rgb);
    ASSERT_EQ(biStoreTexturePicture(rgb.data(), int32_t(rgb.size()), bmpPath.c_str(), "tex1"), 0);
    EXPECT_EQ(lib.images[7], rgb);

    const std::string jpgPath = jpeg("photo.JPG", rgb);
    const auto size = int32_t(std::filesystem::file_size(jpgPath));
    // The blanks after the path and the capitals in the extension must not matter.
    ASSERT_EQ(biStoreTexturePicture(rgb.data(), int32_t(rgb.size()), (jpgPath + "   ").c_str(), "tex1"), 0);
    const Words& internal = lib.images[7];
    // One header word, five words of DIB header, then two words with the size, the extension and
    // the file number.
    ASSERT_EQ(internal.size(), 8u);
    // Byte 16 of the DIB is its compression field: -5 marks bytes kept in an internal file, -1
    // bytes kept in the element.
    EXPECT_EQ(i32(reinterpret_cast<const uint8_t*>(&internal[1]) + 16), -5);
    EXPECT_EQ(i32(&internal[6]), size);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&internal[6]) + 4, 3), "JPG");
    EXPECT_EQ(i32(&internal[7]), 1);
    // The file is written in whole 8-byte words, each holding two 32-bit values.
    EXPECT_EQ(int32_t(files[1].size()), 2 * ((size + 7) / 8));
    EXPECT_EQ(fileNames, (std::vector<std::string>{"tex1"}));

    // The internal file exists now: the bytes go into the element.
    ASSERT_EQ(biStoreTexturePicture(rgb.data(), int32_t(rgb.size()), jpgPath.c_str(), "tex1"), 0);
    // The double answers 10 for a name it already has, and the call still succeeds by this other
    // route.
    const Words& inside = lib.images[7];
    EXPECT_EQ(i32(reinterpret_cast<const uint8_t*>(&inside[1]) + 16), -1);
    EXPECT_EQ(kv::db::headerCount(&inside[0]), (size + 7) / 8 + 6);
    // The element decodes to the picture's sides.
    Words back(rgb.size());
    int32_t words = 0;
    ASSERT_EQ(bixtob(0, inside.data(), back.data(), int32_t(back.size()), &words), 0);
    EXPECT_EQ(words, int32_t(rgb.size()));
}

TEST_F(Tiles, StoredPicturesRefuseWhatTheyCannotKeep)
{
    const Words indexed = picture(30, 20, 8);
    const std::string path = bmp("indexed.bmp", indexed);
    const Words rgb = picture(30, 20, 24);
    const struct {
        const Words* image;
        std::string path, texture;
        int32_t status;
    } cases[] = {
        {&indexed, path, "tex1", 1},                     // the file's header and table do not fit
        {&rgb, path, "tex9", 6},                         // no such texture
        {&rgb, (dir_ / "a.tiff5").string(), "tex1", 5},  // extension too long
        {&rgb, (dir_ / "noextension").string(), "tex1", 1},
        {&rgb, (dir_ / "missing.png").string(), "tex1", 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(biStoreTexturePicture(c.image->data(), int32_t(c.image->size()), c.path.c_str(), c.texture.c_str()),
                  c.status)
            << c.path;
    }
    // A refusal must come before anything is stored, so neither an image nor an internal file may
    // exist.
    EXPECT_TRUE(lib.images.empty());
    EXPECT_TRUE(fileNames.empty());
}

TEST_F(Tiles, AnImageFileBecomesTilesAndKeepsItsBytes)
{
    const std::string path = jpeg("wall.jpg", picture(1000, 600, 24));
    const double frame[12] = {5, 6, 7, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    Words s(400);
    // The 3 must be ignored: unlike biTextureTiles, this call registers its own textures and only
    // reports their count.
    int32_t length = 0, ids[8] = {}, count = 3;
    ASSERT_EQ(biImageToTexture(3, path.c_str(), "tex1", frame, 1000, 600, s.data(), 400, &length, ids, 8, &count), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(length, 172);
    // 14 words before the tile, 20 to its face and 2 to the first corner. That corner is (0, 600),
    // moved by (5, 6).
    EXPECT_EQ(s[14 + 20 + 2], 5);  // the first face's corner moved by the frame
    EXPECT_EQ(s[14 + 20 + 3], 606);
    ASSERT_EQ(lib.images.count(100), 1u);
    EXPECT_EQ(i32(reinterpret_cast<const uint8_t*>(&lib.images[100][1]) + 16), -5);
    EXPECT_NE(biImageToTexture(3, (dir_ / "none.jpg").string().c_str(), "tex1", frame, 10, 10, s.data(), 400, &length,
                               ids, 8, &count),
              0);
}

// A bitmap file is read whole, its file header included, so it takes more
// room than its picture: a size that no whole word holds (3 x 5 pixels of
// 24 bits) and one with bytes after its pixels.
TEST_F(Tiles, ABitmapFileBecomesTilesAsAJpegDoes)
{
    const double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const Words image = picture(3, 5, 24);
    const std::string plain = bmp("small.bmp", image);
    Words s(400);
    int32_t length = 0, ids[8] = {}, count = 0;
    ASSERT_EQ(biImageToTexture(3, plain.c_str(), "tex1", frame, 3, 5, s.data(), 400, &length, ids, 8, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_GT(length, 0);
    kvimage::Bytes trailing;
    {
        std::FILE* f = std::fopen(plain.c_str(), "rb");
        ASSERT_TRUE(f);
        // The buffer is larger than the 118-byte file, and the second resize cuts it to what was
        // read.
        trailing.resize(4096);
        trailing.resize(std::fread(trailing.data(), 1, trailing.size(), f));
        std::fclose(f);
    }
    // The size field in the file header is left as it was, so it no longer agrees with the file's
    // length.
    trailing.insert(trailing.end(), 100, 0x55);
    const std::string padded = write("padded.bmp", trailing);
    count = 0;
    EXPECT_EQ(biImageToTexture(3, padded.c_str(), "tex1", frame, 3, 5, s.data(), 400, &length, ids, 8, &count), 0);
    EXPECT_EQ(count, 1);
}

TEST_F(Tiles, APastedPictureIsCentredInTheWindowAtItsScreenSize)
{
    ViewWinDesc desc;
    desc.kind = 2;
    // An invented handle value; no real window stands behind it.
    desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
    ASSERT_EQ(awRegisterWin(1, &desc), 0);
    // Window 1 uses index 0 in the view table.
    kv::view::table().clientRect[0] = {0, 0, 400, 300};
    const Words image = picture(100, 40, 24);
    Words s(200);
    int32_t length = 0;
    kv::view::table().viewScale[0] = 0;
    // Without a scale no size can be worked out, so the call must stop before it registers a
    // texture.
    EXPECT_EQ(biPlaceImage("tex1", image.data(), int32_t(image.size()), 1, s.data(), 200, &length), 7);
    EXPECT_EQ(lib.registered, 0);

    kv::view::table().viewScale[0] = 0.5;
    ASSERT_EQ(biPlaceImage("tex1", image.data(), int32_t(image.size()), 1, s.data(), 200, &length), 0);
    EXPECT_EQ(lib.registered, 1);
    ASSERT_EQ(length, 48);  // a drawing window: 2D
    double px = 0, py = 0;
    myPixelSize(&px, &py);
    // Corners (x, yTop), (x, yTop - rowH), (x + colW, yTop - rowH): the picture's width and height on screen.
    const double* face = &s[34];
    // One pixel covers px / 0.5 model units at this scale, so 100 pixels cover 100 * px / 0.5.
    EXPECT_NEAR(face[6] - face[2], 100 * px / 0.5, 1e-9);
    EXPECT_NEAR(face[3] - face[5], 40 * px / 0.5, 1e-9);
    awUnregisterWin(1);
    EXPECT_EQ(biPlaceImage("tex1", image.data(), int32_t(image.size()), 1, s.data(), 200, &length), 1006);
}

// A 400 x 300 drawing window made current at the given scale.
void drawingWindow(double scale)
{
    ViewWinDesc desc;
    desc.kind = 2;
    desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
    ASSERT_EQ(awRegisterWin(1, &desc), 0);
    kv::view::table().clientRect[0] = {0, 0, 400, 300};
    kv::view::table().viewScale[0] = scale;
    // biPlaceImageFile takes no window number and works on the current window, so tests using it
    // must set this and clear it at their end.
    awCurWin = 1;
}

// The model point under the drawing area's centre pixel.
void areaCentre(double* model)
{
    const int32_t centre[2] = {200, 150};
    double view[3];
    // Goes from pixels to view and on to the current coordinate system, where the expected corners
    // are compared.
    awPixelsToView(1, centre, 1, view);
    awViewToModel(1, view, 1, a7CurrentCoordSystem(), model);
}

TEST_F(Tiles, AnImageFileIsFittedIntoTheCurrentWindowAndKeptWithItsTexture)
{
    drawingWindow(0.5);
    const Words image = picture(1000, 600, 24);
    const std::string path = bmp("wall.bmp", image);
    Words s(400);
    int32_t length = 0;
    ASSERT_EQ(biPlaceImageFile(path.c_str(), "tex1", s.data(), 400, &length), 0);
    // 14 words, four tiles of 32 and 2 closing words.
    EXPECT_EQ(length, 144);  // four 2D tiles
    EXPECT_EQ(lib.registered, 1);
    EXPECT_EQ(lib.tw, 512);
    // 80 % of 400 x 300 is 320 x 240 pixels: the width limits a 5:3 picture.
    double px = 0, py = 0;
    myPixelSize(&px, &py);
    // The height is 320 * 0.6 = 192 pixels, within the 240 allowed.
    const double W = 320 * px / 0.5, H = W * 0.6;
    // The top-left tile's first corner and the bottom-right tile's third.
    const double* first = &s[34];
    // The last tile starts at 14 + 3 * 32 = 110 and its face at 130, which is 14 words before the
    // end.
    const double* last = &s[length - 14];
    double centre[3];
    areaCentre(centre);
    EXPECT_NEAR(first[2], centre[0] - W / 2, 1e-6);
    EXPECT_NEAR(first[3], centre[1] + H / 2, 1e-6);
    EXPECT_NEAR(last[6], centre[0] + W / 2, 1e-6);
    EXPECT_NEAR(last[7], centre[1] - H / 2, 1e-6);
    // A 24-bit BMP is kept as it was read.
    ASSERT_EQ(lib.images.count(100), 1u);
    const Words& kept = lib.images[100];
    ASSERT_GE(kept.size(), image.size());
    // The comparison skips the header word, because the kept element may be longer and its count
    // may differ.
    EXPECT_TRUE(std::equal(image.begin() + 1, image.end(), kept.begin() + 1));
    awUnregisterWin(1);
    awCurWin = 0;
}

TEST_F(Tiles, AnImageFileKeepsItsOwnBytesAndFailuresRegisterNothing)
{
    drawingWindow(0.5);
    const std::string path = jpeg("wall.jpg", picture(100, 40, 24));
    Words s(200);
    int32_t length = 0;
    ASSERT_EQ(biPlaceImageFile(path.c_str(), "tex1", s.data(), 200, &length), 0);
    EXPECT_EQ(length, 48);
    ASSERT_EQ(lib.images.count(100), 1u);
    EXPECT_EQ(i32(reinterpret_cast<const uint8_t*>(&lib.images[100][1]) + 16), -5);
    ASSERT_EQ(fileNames.size(), 1u);
    EXPECT_EQ(fileNames[0], "tex1");

    // This also drops the record of tex1 and the image stored above, so the counts below start
    // from 0.
    lib = Library{};
    // Only the last three digits are compared, so the part in the thousands is left open.
    EXPECT_EQ(biPlaceImageFile((dir_ / "none.jpg").string().c_str(), "tex1", s.data(), 200, &length) % 1000, 2);
    kv::view::table().viewScale[0] = 0;
    EXPECT_EQ(biPlaceImageFile(path.c_str(), "tex1", s.data(), 200, &length), 7);
    kv::view::table().viewScale[0] = 0.5;
    // One word short of 48, so this is the one call here that registers, and it must delete the
    // texture again.
    EXPECT_EQ(biPlaceImageFile(path.c_str(), "tex1", s.data(), 47, &length), 1);
    EXPECT_EQ(lib.registered, 1);
    EXPECT_EQ(lib.deleted, std::vector<std::string>{"tex1"});
    awUnregisterWin(1);
    awCurWin = 0;
    lib.registered = 0;
    EXPECT_EQ(biPlaceImageFile(path.c_str(), "tex1", s.data(), 200, &length), 1006);
    EXPECT_EQ(lib.registered, 0);
}

TEST_F(Tiles, TheClipboardsBitmapIsPlacedAsAPlainPicture)
{
    drawingWindow(0.5);
    kvui::resetClipboard();
    Words s(200);
    int32_t length = 0;
    // A blank path stands for the clipboard, which is still empty.
    EXPECT_EQ(biPlaceImageFile(" ", "tex1", s.data(), 200, &length), 1002);
    EXPECT_EQ(lib.registered, 0);

    // A 32-bit bitmap whose alpha is 0 throughout would be a clear texture.
    kvimage::Bytes dib = kvimage::newDib(100, 40, 32);
    kvimage::DibLayout l;
    ASSERT_TRUE(kvimage::dibLayout(dib.data(), dib.size(), &l));
    for (size_t i = l.pixelsAt; i < dib.size(); i += 4) dib[i] = dib[i + 1] = dib[i + 2] = 200, dib[i + 3] = 0;
    ASSERT_TRUE(kvui::putClipboardData(nullptr, kvui::CF_DIB, dib.data(), dib.size()));
    ASSERT_EQ(biPlaceImageFile(" ", "tex1", s.data(), 200, &length), 0);
    EXPECT_EQ(length, 48);
    ASSERT_EQ(lib.images.count(100), 1u);
    const auto* kept = reinterpret_cast<const uint8_t*>(&lib.images[100][1]);
    EXPECT_EQ(i32(kept + 4), 100);
    EXPECT_EQ(i32(kept + 8), 40);
    // Byte 14 holds the bits per pixel: going from 32 to 24 drops the alpha.
    EXPECT_EQ(kept[14], 24);
    // Compression 0 means plain pixels. There are no file bytes to keep, so no internal file is
    // created either.
    EXPECT_EQ(i32(kept + 16), 0);
    EXPECT_TRUE(fileNames.empty());
    kvui::resetClipboard();
    awUnregisterWin(1);
    awCurWin = 0;
}

TEST_F(Tiles, TheStartBindsThePlacementEntries)
{
    kv::lateTable<OutputApi>().install(nullptr);
    kv::output::start();
    Words s;
    int32_t count = 0;
    const Words image = picture(100, 40, 24);
    const double inverse[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    Words out(100);
    int32_t length = 0, ids[2] = {};
    // Calls through the table rather than directly, so an entry that the start did not bind would
    // show here.
    EXPECT_EQ(kv::output::api().biTextureTiles(3, image.data(), int32_t(image.size()), 100, 40, "tex1", inverse, 100,
                                               40, out.data(), 100, &length, ids, 2, &count),
              0);
    EXPECT_EQ(length, 55);
    kv::lateTable<OutputApi>().install(nullptr);
}

}  // namespace tiles_test
