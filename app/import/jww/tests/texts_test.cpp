// JWW texts into text streams word by word, the control sequences stripped
// from contents, and picture references placed through recording doubles of
// the output, materials and parts tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "file_fixture.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "jww/convert.h"
#include "jww/frame.h"
#include "jww/pictures.h"
#include "jww/texts.h"
#include "materials/api.h"
#include "output/api.h"
#include "parts/api.h"
#include "writer/jwwwriter.h"

namespace {

using kv::db::ElementHeader;

// ---- recording doubles ----

struct Call {
    // One record is kept per call of a double, with what naming the double. Fields a double does
    // not fill keep their defaults, so they say nothing about the call.
    std::string what, path, texture;
    int32_t kind = 0, idsIn = 0, x = 0, y = 0, w = 0, h = 0;
    double frame[12] = {};
    double width = 0, height = 0;
};
std::vector<Call> gCalls;

Call named(const char* what, std::string path = "", std::string texture = "", int32_t kind = 0, int32_t idsIn = 0)
{
    Call c;
    c.what = what;
    c.path = std::move(path);
    c.texture = std::move(texture);
    c.kind = kind;
    c.idsIn = idsIn;
    return c;
}
// These are the texture names taken to exist already; the parts double searches them by prefix.
std::vector<std::string> gKeys;
int32_t gNextId = 101;

// The picture figure the doubles write: one point at the frame's origin
// moved by (100, 0, 0), and two new ids.
int32_t writePicture(const double* origin, double* out, int32_t* length, int32_t* ids, int32_t* idCount)
{
    // The header announces three coordinates, so the figure is four words long. The turn test
    // relies on this being a valid stream that can be transformed.
    out[0] = kv::db::makeHeader(kv::db::EC::Point, 3);
    out[1] = origin[0] + 100;
    out[2] = origin[1];
    out[3] = origin[2];
    *length = 4;
    // Ids handed in by the caller are kept. New ones are drawn only when none came, which lets the
    // cache test see whether the ids of the first placement were used again.
    if (*idCount == 0) {
        ids[0] = gNextId++;
        ids[1] = gNextId++;
        *idCount = 2;
    }
    return 0;
}

// A null pointer must not reach the std::string constructor, so it is recorded as an empty text.
std::string text(const char* s) { return s ? s : ""; }

// make() writes one text record, reads its fixed part with bjwReadRecord and lets bjwMake turn it
// into a figure; picture() does the same with a reference as content. Calls to the other modules
// end in doubles that log to gCalls in order, so a test can check both the figure and the steps
// that led to it.
class JwwTexts : public jwwtest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        m_adinit();
        gCalls.clear();
        gKeys.clear();
        gNextId = 101;
        // Kind 3 is the ordinary target, and the picture tests find it again in their calls. It is
        // state outside the fixture, so TearDown sets it once more after a test that changed it.
        bjSetImportTarget(kBjJww, 3);
        OutputApi out = kv::output::api();
        out.biImageToTexture = [](int32_t kind, const char* path, const char* texture, const double* frame,
                                  double width, double height, double* o, int32_t, int32_t* length, int32_t* ids,
                                  int32_t, int32_t* idCount) {
            Call c = named("file", text(path), text(texture), kind, *idCount);
            std::copy(frame, frame + 12, c.frame);
            c.width = width;
            c.height = height;
            gCalls.push_back(c);
            return writePicture(frame, o, length, ids, idCount);
        };
        out.biTextureTiles = [](int32_t kind, const double*, int32_t, int32_t w, int32_t h, const char* texture,
                                const double* inverse, double width, double height, double* o, int32_t, int32_t* length,
                                int32_t* ids, int32_t, int32_t* idCount) {
            Call c = named("tiles", "", text(texture), kind, *idCount);
            std::copy(inverse, inverse + 12, c.frame);
            c.w = w;
            c.h = h;
            c.width = width;
            c.height = height;
            gCalls.push_back(c);
            // Negating the shift of the inverse gives the origin back as long as the frame is not
            // turned: -1000 and -2000 become (1000, 2000). This is enough for the placements
            // tested here.
            const double origin[3] = {-inverse[0], -inverse[1], -inverse[2]};
            return writePicture(origin, o, length, ids, idCount);
        };
        out.biStoreTexturePicture = [](const double*, int32_t, const char* file, const char* texture) {
            gCalls.push_back(named("keep", text(file), text(texture)));
            return int32_t{0};
        };
        // The cut: a 24-bit DIB of the rectangle's sides.
        out.biCutDib = [](const uint8_t*, int32_t, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* o,
                          int32_t capacity, int32_t* bytes) {
            Call c = named("cut");
            c.x = x;
            c.y = y;
            c.w = w;
            c.h = h;
            gCalls.push_back(c);
            // A BMP file is a 14-byte file header followed by the DIB. The result of a cut is the
            // DIB alone, so these bytes are dropped from the size as well as from the copy.
            const std::vector<unsigned char> bmp = jwwtest::bmp(w, h, 24);
            if (static_cast<int32_t>(bmp.size()) - 14 > capacity) return int32_t{1};
            std::memcpy(o, bmp.data() + 14, bmp.size() - 14);
            *bytes = static_cast<int32_t>(bmp.size() - 14);
            return int32_t{0};
        };
        kv::lateTable<OutputApi>().install(&out);
        MaterialsApi m = kv::materials::api();
        m.bcSelectTexDb = [] {
            gCalls.push_back(named("select"));
            return int32_t{0};
        };
        kv::lateTable<MaterialsApi>().install(&m);
        PartsApi p = kv::parts::api();
        p.abFindKeyPrefix = [](const char* t, int32_t length, int32_t* id) {
            *id = 0;
            for (const std::string& k : gKeys)
                if (k.compare(0, static_cast<size_t>(length), t, static_cast<size_t>(length)) == 0) *id = 7;
            return int32_t{0};
        };
        kv::lateTable<PartsApi>().install(&p);
    }
    void TearDown() override
    {
        // The table of stored pictures outlives a test. Without this its rows, with their cached
        // ids, would still be there for the next one.
        bjwFreeImages();
        kv::lateTable<OutputApi>().install(nullptr);
        kv::lateTable<MaterialsApi>().install(nullptr);
        kv::lateTable<PartsApi>().install(nullptr);
        bjSetImportTarget(kBjJww, 3);
        FileTest::TearDown();
    }

    struct Made {
        int32_t result = -1, length = 0, idCount = 0;
        std::vector<double> out = std::vector<double>(kJwwFigureWords);
        int32_t ids[500] = {};
    };
    // One text record as the writer makes it, read and converted.
    Made make(const jwwtest::TextFields& t, const std::string& content, uint32_t flags = 0, double scale = 100,
              double baseHeight = 500, const std::string& font = "ＭＳ ゴシック")
    {
        jwwtest::Records r(700);
        jwwtest::Base b;
        b.flags = flags;
        r.textOf(b, t, font, content);
        std::vector<unsigned char> body(kJwwMinRecordRoom);
        // The file has to stay open beyond the record read: font and content are strings behind
        // the fixed part, and bjwMake reads them from here.
        const int32_t file = open(r.out.data);
        int32_t kind = 0, sub = 0;
        uint32_t index = 0x7FFF;
        Made m;
        EXPECT_EQ(bjwReadRecord(file, &kind, &sub, &index, body.data(), kJwwMinRecordRoom), 0);
        EXPECT_EQ(kind, 4);
        m.result = bjwMake(file, body.data(), scale, 1000, 0, 0, m.out.data(), kJwwFigureWords, &m.length, m.ids, 500,
                           &m.idCount, &settings_, baseHeight);
        return m;
    }
    // Position (10, 20) at scale 100 and base height 0 puts the picture's frame at (1000, 2000,
    // 0), the origin that the picture tests expect.
    Made picture(const std::string& content) { return make({10, 20}, content, 0, 100, 0); }
    // The pictures of the image section, read into the table.
    void store(const std::vector<std::pair<std::string, std::vector<unsigned char>>>& pictures)
    {
        jwwtest::Bytes b;
        for (const auto& [name, data] : pictures) jwwtest::picture(b, name, data);
        // The section is not preceded by a count here, so the number of pictures is passed along
        // with the file.
        ASSERT_EQ(bjwrimg(open(b.data, "pictures.bin"), static_cast<uint32_t>(pictures.size())), 0);
    }
    static std::vector<std::string> whats()
    {
        std::vector<std::string> w;
        for (const Call& c : gCalls) w.push_back(c.what);
        return w;
    }
    JwwSettings settings_{};
};

int32_t elementCode(const double* w) { return ElementHeader::read(w).code; }
int32_t elementCount(const double* w) { return ElementHeader::read(w).count; }
// Many stream words hold two 32-bit values in the space of a double. low() and lowF() take the
// first four bytes, high() and highF() the last four, copied bytewise so that the double is never
// interpreted as a number.
int32_t low(const double* w)
{
    int32_t v;
    std::memcpy(&v, w, 4);
    return v;
}
int32_t high(const double* w)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4, 4);
    return v;
}
float lowF(const double* w)
{
    float v;
    std::memcpy(&v, w, 4);
    return v;
}
float highF(const double* w)
{
    float v;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4, 4);
    return v;
}

// The words run without a gap: 137 takes words 0 and 1, 74 takes 2 to 4, 47 is at 5 and spans 21
// words up to 26, and 138 closes with 27 and 28, which makes 29. Inside 47, element 46 has its six
// words at 7 to 12, with the frame after it from 13.
TEST_F(JwwTexts, TextStreamWordByWord)
{
    const double half = std::sqrt(3.0) / 2;
    const Made m = make({10, 20, 0, 2.5, 3.0, 0.5, 30}, "ABC");
    ASSERT_EQ(m.result, 0);
    const double* o = m.out.data();
    EXPECT_EQ(m.length, 29);
    EXPECT_EQ(m.idCount, 0);
    EXPECT_EQ(elementCode(o), 137);
    EXPECT_EQ(elementCount(o), 1);
    EXPECT_EQ(low(o + 1), 3);
    EXPECT_EQ(high(o + 1), 0);
    EXPECT_EQ(elementCode(o + 2), 74);
    EXPECT_EQ(elementCount(o + 2), 2);
    EXPECT_EQ(elementCode(o + 5), 47);
    EXPECT_EQ(elementCount(o + 5), 21);
    EXPECT_EQ(elementCode(o + 6), 46);
    EXPECT_EQ(elementCount(o + 6), 6);
    const auto* b7 = reinterpret_cast<const unsigned char*>(o + 7);
    EXPECT_EQ(std::vector<int>(b7, b7 + 4), (std::vector<int>{1, 0, 3, 0}));
    // Sizes are multiplied by the scale of 100: height 3.0 gives 300, width 2.5 gives 250 and
    // spacing 0.5 gives 50 before the halving.
    EXPECT_FLOAT_EQ(highF(o + 7), 300.0f);
    EXPECT_FLOAT_EQ(lowF(o + 8), 250.0f);
    EXPECT_FLOAT_EQ(highF(o + 8), 25.0f);  // 50 halved: "A" is single-byte
    EXPECT_FLOAT_EQ(lowF(o + 9), 90.0f);
    EXPECT_FLOAT_EQ(highF(o + 9), 0.0f);
    EXPECT_EQ(low(o + 10), 0);
    EXPECT_EQ(high(o + 10), 13);
    // The font name is 13 bytes, since its six wide characters take two each and the space one. It
    // fills word 11 and part of word 12.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(o + 11), 13), "ＭＳ ゴシック");
    // The frame is the origin followed by three axes. The x axis is turned by the text's 30
    // degrees to (cos 30, sin 30, 0), y is square to it and z stays upright; the base height of
    // 500 is the origin's z.
    const double frame[12] = {1000, 2000, 500, half, 0.5, 0, -0.5, half, 0, 0, 0, 1};
    for (int32_t i = 0; i < 12; ++i) EXPECT_NEAR(o[13 + i], frame[i], 1e-12) << i;
    EXPECT_FLOAT_EQ(lowF(o + 25), 0.0f);
    EXPECT_EQ(high(o + 25), 3);
    // The content is filled up with zero bytes to a whole word.
    EXPECT_EQ(std::memcmp(o + 26, "ABC\0\0\0\0\0", 8), 0);
    EXPECT_EQ(elementCode(o + 27), 138);
    EXPECT_EQ(elementCount(o + 27), 1);
    EXPECT_EQ(low(o + 28), 0);
    EXPECT_EQ(high(o + 28), 0);
}

TEST_F(JwwTexts, KindsFlagsAndTheFirstCharacter)
{
    struct Case {
        uint32_t kind, flags;
        const char* content;
        int32_t k20, word10;
        float a, b, spacing;
    };
    // 10000 in the kind sets word 10 to 900, 20000 sets the byte k20, and 30000 does both. Flag
    // 0x20 adds 90 to each of the two angles. Spacing is halved for a single-byte first character;
    // a wide one, and also an empty text, keeps the full 50.
    const Case cases[] = {
        {30005, 0, "A", 1, 900, 90, 0, 25}, {20005, 0, "A", 1, 0, 90, 0, 25}, {10005, 0, "A", 0, 900, 90, 0, 25},
        {5, 0x20, "A", 0, 0, 180, 90, 25},  {0, 0, "１２", 0, 0, 90, 0, 50},  {0, 0, "1", 0, 0, 90, 0, 25},
        {0, 0, "", 0, 0, 90, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.content);
        const Made m = make({10, 20, c.kind, 2.5, 3.0, 0.5, 0}, c.content, c.flags);
        ASSERT_EQ(m.result, 0);
        const double* o = m.out.data();
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(o + 7)[3], c.k20);
        EXPECT_EQ(low(o + 10), c.word10);
        EXPECT_FLOAT_EQ(lowF(o + 9), c.a);
        EXPECT_FLOAT_EQ(highF(o + 9), c.b);
        EXPECT_FLOAT_EQ(highF(o + 8), c.spacing);
        // Content takes whole words, rounded up: one byte needs one word, four bytes also one, and
        // an empty text none, so the total is 28 or 29.
        const int32_t words = (static_cast<int32_t>(std::strlen(c.content)) + 7) / 8;
        EXPECT_EQ(m.length, 13 + 13 + words + 2);
    }
}

TEST_F(JwwTexts, ControlSequencesAreStripped)
{
    struct Case {
        std::string content, stripped;
    };
    const std::string dot = "\x81\x45";
    // A caret and its code letter vanish, and ^$ takes the next character with it if there is one.
    // Between ^* and ^^ text is kept as it stands, so that ^1 survives; a ^^ without the opening
    // is ordinary text, as is a lone caret. Picture references starting with ^@BM are left whole.
    // Five middle dots are removed, four are not.
    const Case cases[] = {
        {"^*^1^^abc", "^1abc"},
        {"^1abc", "abc"},
        {"^dx^#y", "xy"},
        {"^$Zab", "ab"},
        {"ab^$", "ab"},
        {"ab^$Z", "ab"},
        {"^^ab", "^^ab"},
        {"\x83\x5E\x31", "\x83\x5E\x31"},  // タ1: the caret is a trail byte
        {"寸法" + dot + dot + dot + dot + dot, "寸法"},
        {"a" + dot + dot + dot + dot, "a" + dot + dot + dot + dot},
        {"^!^/^_^-^u^o^c^B^b^n^9x", "x"},
        {"^@BM^x", "^@BM^x"},
        {"^", "^"},
        // The first dot's lead byte is the trail of 88 81: not five whole dots.
        {"\x88\x81\x45" + dot + dot + dot + dot, "\x88\x81\x45" + dot + dot + dot + dot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // The stripping works in place, so each case is copied first. Only the first n bytes hold
        // the result afterwards; what is behind them is left over.
        std::string s = c.content;
        int32_t n = -1;
        bjwStripControls(s.data(), static_cast<int32_t>(s.size()), &n);
        EXPECT_EQ(s.substr(0, static_cast<size_t>(n)), c.stripped);
    }
    // The whole content is stripped, far past 1024 bytes.
    std::string longText;
    // 12000 bytes go in and 6000 come out.
    for (int32_t i = 0; i < 3000; ++i) longText += "^1ab";
    std::string want;
    for (int32_t i = 0; i < 3000; ++i) want += "ab";
    int32_t n = 0;
    bjwStripControls(longText.data(), static_cast<int32_t>(longText.size()), &n);
    EXPECT_EQ(longText.substr(0, static_cast<size_t>(n)), want);
}

// The texture database is selected before the picture is registered. The reference gives size 50
// by 40, which scale 100 makes 5000 by 4000, and the figure is the picture's alone: the four words
// from the double, without any text stream.
TEST_F(JwwTexts, AFilePictureIsRegisteredAtTheTextsStart)
{
    const Made m = picture("^@BMc:\\img\\a.bmp,50,40");
    ASSERT_EQ(m.result, 0);
    ASSERT_EQ(whats(), (std::vector<std::string>{"select", "file"}));
    const Call& c = gCalls[1];
    EXPECT_EQ(c.kind, 3);
    EXPECT_EQ(c.path, "c:\\img\\a.bmp");
    EXPECT_EQ(c.texture, "JWW0");
    const double frame[12] = {1000, 2000, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(c.frame[i], frame[i]) << i;
    EXPECT_EQ(c.width, 5000);
    EXPECT_EQ(c.height, 4000);
    EXPECT_EQ(m.idCount, 2);
    EXPECT_EQ(m.ids[0], 101);
    EXPECT_EQ(m.ids[1], 102);
    EXPECT_EQ(m.length, 4);
    EXPECT_EQ(m.out[1], 1100);
}

TEST_F(JwwTexts, TextureNamesSkipTakenPrefixes)
{
    struct Case {
        std::vector<std::string> keys;
        const char* name;
    };
    // A name counts as taken if some key merely begins with it. With JWW0 and JWW10 present JWW1
    // is passed over because of JWW10, and JWW2 is used. The first free number wins, so JWW1 by
    // itself leaves JWW0 available.
    const Case cases[] = {{{}, "JWW0"}, {{"JWW0", "JWW1"}, "JWW2"}, {{"JWW0", "JWW10"}, "JWW2"}, {{"JWW1"}, "JWW0"}};
    for (const Case& c : cases) {
        gCalls.clear();
        gKeys = c.keys;
        ASSERT_EQ(picture("^@BMa.bmp,1,1").result, 0);
        ASSERT_EQ(gCalls.size(), 2u);
        EXPECT_EQ(gCalls[1].texture, c.name);
    }
}

// %temp% points to a picture stored in the drawing itself. The first placement makes tiles, keeps
// the bitmap under its texture name and remembers the result; the second passes the remembered ids
// in, needs no new texture name and keeps nothing again.
TEST_F(JwwTexts, AStoredPictureIsPlacedOnceThenFromItsCache)
{
    store({{"plan.bmp", jwwtest::bmp(16, 8, 24)}});
    const Made first = picture("^@BM%temp%plan.bmp,50,40");
    ASSERT_EQ(first.result, 0);
    ASSERT_EQ(whats(), (std::vector<std::string>{"select", "tiles", "keep"}));
    EXPECT_EQ(gCalls[1].idsIn, 0);
    EXPECT_EQ(gCalls[1].texture, "JWW0");
    EXPECT_EQ(gCalls[1].w, 16);
    EXPECT_EQ(gCalls[1].h, 8);
    EXPECT_EQ(gCalls[1].frame[0], -1000);  // the inverse frame
    EXPECT_EQ(gCalls[1].frame[1], -2000);
    EXPECT_EQ(gCalls[2].path, "plan.bmp");
    EXPECT_EQ(gCalls[2].texture, "JWW0");
    const JwwPicture& row = bjwPictureTable()->rows[0];
    ASSERT_EQ(row.cacheCount, 4);
    // The cache holds the pixel width and height followed by the ids of the tiles. These are what
    // the second placement must hand over.
    EXPECT_EQ(std::vector<int32_t>(row.cache, row.cache + 4), (std::vector<int32_t>{16, 8, 101, 102}));

    gCalls.clear();
    gKeys = {"JWW0"};
    const Made second = picture("^@BM%temp%plan.bmp,50,40");
    ASSERT_EQ(second.result, 0);
    ASSERT_EQ(whats(), (std::vector<std::string>{"select", "tiles"}));
    EXPECT_EQ(gCalls[1].idsIn, 2);
    EXPECT_EQ(gCalls[1].texture, "");
    EXPECT_EQ(second.idCount, 2);
    // Had new ids been drawn, they would be 103 and 104.
    EXPECT_EQ(second.ids[0], 101);
    EXPECT_EQ(second.ids[1], 102);
}

// The numbers after the size are the left and lower offsets and the share of the width. Of 400
// pixels 0.25 gives x = 100 and 0.5 gives a width of 200. The height follows the placed
// proportions, 200 * 50 / 100 = 100, and y is 300 - 100 = 200.
TEST_F(JwwTexts, ACroppedPictureIsCutByItsShareOfTheWidth)
{
    store({{"pic.bmp", jwwtest::bmp(400, 300, 24)}});
    const Made m = picture("^@BM%temp%pic.bmp,100,50,0.25,0,0.5");
    ASSERT_EQ(m.result, 0);
    ASSERT_EQ(whats(), (std::vector<std::string>{"select", "cut", "tiles", "keep"}));
    EXPECT_EQ(gCalls[1].x, 100);
    EXPECT_EQ(gCalls[1].y, 200);
    EXPECT_EQ(gCalls[1].w, 200);
    EXPECT_EQ(gCalls[1].h, 100);
    EXPECT_EQ(gCalls[2].w, 200);  // the tiles of the cut
    EXPECT_EQ(gCalls[2].h, 100);
    // A cropped placement leaves no cache.
    EXPECT_EQ(bjwPictureTable()->rows[0].cacheCount, 0);
}

TEST_F(JwwTexts, ReferencesThatCannotBePlaced)
{
    store({{"pic.bmp", jwwtest::bmp(400, 300, 24)}});
    struct Case {
        std::string content;
        int32_t result;
    };
    // Zero sizes, a crop value that is no number and an overlong name give 2, a stored picture
    // that does not exist gives 1. A name of 254 characters still passes while 259 do not. In the
    // last case the share is 400 * 0.001 = 0.4, less than one pixel, so there is nothing to cut.
    const Case cases[] = {
        {"^@BM%temp%pic.bmp,0,50,0.25", 2},
        {"^@BM%temp%pic.bmp,100,0,0.25", 2},
        {"^@BM%temp%pic.bmp,100,50,x", 2},
        {"^@BM%temp%missing.bmp", 1},
        {"^@BM" + std::string(255, 'n') + ".bmp", 2},
        {"^@BM" + std::string(250, 'n') + ".bmp,1,1", 0},
        {"^@BM%temp%pic.bmp,100,50,0.25,0,0.001", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // The status is global and would otherwise still hold the previous case's value, which
        // would hide a missing report or spoil the case that succeeds.
        azerr = 0;
        EXPECT_EQ(picture(c.content).result, c.result);
        EXPECT_EQ(azerr, c.result);
    }
}

// The crop matters here: a cut needs the pixels, so the file must be opened. An uncropped
// reference only passes its path on, which is why other tests can name files that do not exist.
TEST_F(JwwTexts, AFilePictureThatCannotBeReadGivesThree)
{
    const std::string path = dir_.file("nothing.bmp");
    EXPECT_EQ(picture("^@BM" + path + ",100,50,0.5").result, 3);
}

TEST_F(JwwTexts, ATurnedPictureTurnsAboutTheVerticalThroughTheStart)
{
    // The turn transforms the finished figure and is tested here alone among the picture tests, so
    // the type tables are loaded in this test only.
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    // Offsets 0 and 0 with share 1 mean the whole picture, so no file is read for a cut; the last
    // number is the angle in degrees.
    const Made m = picture("^@BMa.bmp,50,40,0,0,1,90");
    ASSERT_EQ(m.result, 0);
    ASSERT_EQ(m.length, 4);
    // (1100, 2000, 0) turned by 90 degrees about (1000, 2000).
    EXPECT_NEAR(m.out[1], 1000, 1e-9);
    EXPECT_NEAR(m.out[2], 2100, 1e-9);
    EXPECT_NEAR(m.out[3], 0, 1e-9);
}

// The kind is still 1 when the picture is registered and becomes -1 by the time the conversion
// returns. Code that places several pictures cannot assume that the target it set is still there
// after the first.
TEST_F(JwwTexts, ASheetPictureLeavesTheTargetKindAtMinusOne)
{
    bjSetImportTarget(kBjJww, 1);
    ASSERT_EQ(picture("^@BMa.bmp,50,40").result, 0);
    EXPECT_EQ(gCalls[1].kind, 1);
    EXPECT_EQ(bjImportTarget(kBjJww), -1);
    // An ordinary text leaves it.
    bjSetImportTarget(kBjJww, 1);
    ASSERT_EQ(make({10, 20}, "ABC").result, 0);
    EXPECT_EQ(bjImportTarget(kBjJww), 1);
}

TEST_F(JwwTexts, ATruncatedRecordFailsWithOne)
{
    jwwtest::Records r(700);
    r.textOf(jwwtest::Base{}, {10, 20}, "font", "content");
    std::vector<unsigned char> bytes = r.out.data;
    // Three bytes fewer cut only the content string at the end. The fixed part is complete, so
    // bjwReadRecord succeeds and the failure appears later, when bjwMake reads the strings.
    bytes.resize(bytes.size() - 3);
    std::vector<unsigned char> body(kJwwMinRecordRoom);
    const int32_t file = open(bytes);
    int32_t kind = 0, sub = 0, length = 0, idCount = 0, ids[4];
    uint32_t index = 0x7FFF;
    ASSERT_EQ(bjwReadRecord(file, &kind, &sub, &index, body.data(), kJwwMinRecordRoom), 0);
    std::vector<double> out(kJwwFigureWords);
    EXPECT_EQ(
        bjwMake(file, body.data(), 1, 1, 0, 0, out.data(), kJwwFigureWords, &length, ids, 4, &idCount, &settings_, 0),
        1);
}

}  // namespace
