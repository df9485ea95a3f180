// Fonts 1-50 of the window database and the picture index of a database,
// with the figure store doubled.
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "forms/figurehooks.h"
#include "forms/imageread.h"
#include "forms_fixture.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/variable.h"
#include "kvui/font.h"

namespace kvforms_test {
namespace {

// Exercises the font numbers 1 to 50 and the picture index against the scratch window database
// that FormsTest sets up. A font gets its definition either through bxDefineFont or from a record
// written straight into the database, and is then read back as text, as a handle or as a table
// word. For pictures, two of the figure hooks write to a map in memory, so the image behind a
// record id can be compared pixel by pixel. That map and the hooks are shared by the whole
// program, so Pictures::SetUp clears and installs them before each test. Opening another database
// makes it the current one, and some tests depend on that.
class Fonts : public FormsTest {
protected:
    // Stores a font definition record as the definition script writes it.
    void storeFont(int32_t n, const std::string& text) {
        // The m_a4 calls below take no database argument, so the scope has to stay alive until the
        // last of them has run.
        BxWindowDbScope scope;
        ASSERT_EQ(bxEnsureWindowRoots(), 0);
        int32_t record = 0;
        ASSERT_EQ(m_a4cwk(&record), 0);
        std::string padded = text;
        // Pads with blanks to 80 bytes because the put below reads exactly 80, however short the
        // text is.
        padded.resize(80, ' ');
        m_a4pdcn(record, 1, 80, padded.data());
        // The font number is itself the word index in the fonts table, and the word holds the id
        // of the definition record. A word of 0 means no definition.
        m_a4pd(bxWindowRoots().fonts, n, record);
    }
    static kvui::LOGFONTA logFont(kvui::HFONT font) {
        kvui::LOGFONTA lf;
        EXPECT_NE(kvui::GetObject(font, sizeof lf, &lf), 0);
        return lf;
    }
};

TEST_F(Fonts, DefinitionsKeep79BytesWithoutTrailingBlanks) {
    const std::string long120(120, 'a');
    // Cutting is silent: 120 bytes go in, 79 are kept and the result is still 0.
    EXPECT_EQ(bxDefineFont(3, long120.c_str(), 120), 0);
    EXPECT_EQ(bxFontDefinition(3), std::string(79, 'a'));
    EXPECT_EQ(bxDefineFont(4, "16Gothic     ", 13), 0);
    EXPECT_EQ(bxFontDefinition(4), "16Gothic");
    // 0 and 51 lie just outside the range and are refused with 1.
    EXPECT_EQ(bxDefineFont(0, "16x", 3), 1);
    EXPECT_EQ(bxDefineFont(51, "16x", 3), 1);
    char buffer[8];
    int32_t length = 0;
    // A capacity of exactly 8 is enough for 8 bytes, so no terminator is counted and the string
    // has to be built from an explicit length.
    EXPECT_EQ(bxFontText(4, buffer, 8, &length), 0);
    EXPECT_EQ(std::string(buffer, 8), "16Gothic");
    EXPECT_EQ(bxFontText(4, buffer, 7, &length), 1);
    EXPECT_EQ(length, 8);
    // Result 2 covers both a number without a definition (9) and one outside the range (77), while
    // a buffer that is too small gives 1.
    EXPECT_EQ(bxFontText(9, buffer, 8, &length), 2);
    EXPECT_EQ(bxFontText(77, buffer, 8, &length), 2);
}

TEST_F(Fonts, HandlesAreCachedUntilTheDefinitionChanges) {
    // The count is in bytes, with two for each full-width character: 2 digits + 4 + 1 blank + 8 =
    // 15. The leading digits become the height and the rest the face name.
    bxDefineFont(5, "16ＭＳ ゴシック", 15);
    kvui::HFONT first = nullptr, again = nullptr, renewed = nullptr, turned = nullptr;
    bxFontHandle(5, &first);
    ASSERT_TRUE(first);
    EXPECT_EQ(logFont(first).lfHeight, 16);
    EXPECT_STREQ(logFont(first).lfFaceName, "ＭＳ ゴシック");
    bxFontHandle(5, &again);
    EXPECT_EQ(again, first);
    // The angle is in tenths of a degree, so 900 is a quarter turn. The turned handle is not the
    // cached one, and the test deletes it itself; the cached handles are left to the toolkit.
    bxFontHandleRotated(5, 900, &turned);
    ASSERT_TRUE(turned);
    EXPECT_NE(turned, first);
    EXPECT_EQ(logFont(turned).lfEscapement, 900);
    kvui::DeleteObject(turned);
    bxDefineFont(5, "20Mincho", 8);
    // Renewal is judged by height and face, not by comparing handles, since a released handle
    // value may be handed out again.
    bxFontHandle(5, &renewed);
    ASSERT_TRUE(renewed);
    EXPECT_EQ(logFont(renewed).lfHeight, 20);
    EXPECT_STREQ(logFont(renewed).lfFaceName, "Mincho");
}

TEST_F(Fonts, StoredDefinitionsLoadAndTableWordZeroGivesNothing) {
    // Goes round bxDefineFont, so the first request for the handle has to load the definition from
    // the database.
    storeFont(7, "12ＭＳ 明朝");
    kvui::HFONT font = nullptr;
    bxFontHandle(7, &font);
    ASSERT_TRUE(font);
    EXPECT_EQ(logFont(font).lfHeight, 12);
    EXPECT_EQ(bxFontDefinition(7), "12ＭＳ 明朝");
    // Starts from a non-null value, so the null below proves that the call writes its result even
    // when there is no font.
    font = reinterpret_cast<kvui::HFONT>(1);
    bxFontHandle(8, &font);  // table word 0
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(bxFontDefinition(8), "");
    bxFontHandle(0, &font);
    EXPECT_EQ(font, nullptr);
    // A face longer than 31 bytes is cut at a character boundary.
    std::string face;
    // 20 characters of two bytes make 40, and 42 with the height digits. A cut at 31 bytes would
    // split the 16th character, so 15 whole ones, 30 bytes, remain.
    for (int i = 0; i < 20; ++i) face += "あ";
    bxDefineFont(9, ("10" + face).c_str(), 42);
    bxFontHandle(9, &font);
    ASSERT_TRUE(font);
    EXPECT_EQ(std::string(logFont(font).lfFaceName), face.substr(0, 30));
}

TEST_F(Fonts, DeletingAFontTakesItsStoredRecordAway) {
    storeFont(11, "14Gothic");
    int32_t record = 0;
    {
        BxWindowDbScope scope;
        // The id has to be fetched before the deletion, because the table word that leads to it is
        // 0 afterwards. The end checks both the word and the record, as clearing the word alone
        // would leave the record behind.
        record = m_a4gd(bxWindowRoots().fonts, 11);
    }
    kvui::HFONT font = nullptr;
    bxFontHandle(11, &font);
    ASSERT_TRUE(font);
    EXPECT_EQ(bxDeleteFont(11), 0);
    EXPECT_EQ(bxFontDefinition(11), "");
    bxFontHandle(11, &font);
    EXPECT_EQ(font, nullptr);
    BxWindowDbScope scope;
    EXPECT_EQ(m_a4gd(bxWindowRoots().fonts, 11), 0);
    EXPECT_EQ(m_a4vc(record), 0);
    // Deleting a number outside the range counts as success, whereas defining one does not.
    EXPECT_EQ(bxDeleteFont(99), 0);
}

// ---- pictures ----------------------------------------------------------------------------

struct FigureStore {
    // Static because the hooks are plain functions without an object. The map outlives a single
    // test.
    static std::map<int32_t, std::vector<double>>& streams() {
        static std::map<int32_t, std::vector<double>> m;
        return m;
    }
    // A record id of 0 asks for a new record, whose id is handed back through the pointer; any
    // other id is kept. If no record can be created the result is 1 and the map stays as it was.
    static int32_t check(int32_t* record, const double* stream, int32_t length) {
        if (*record == 0 && m_a4cd(record) != 0) return 1;
        streams()[*record].assign(stream, stream + length);
        return 0;
    }
    static int32_t replace(int32_t record, const double* stream, int32_t length) {
        streams()[record].assign(stream, stream + length);
        return 0;
    }
};

// A 1 x 1 picture of 24 bits, 14 + 40 + 4 bytes: blue, green, red.
void writeOnePixelBmp(const std::string& path, uint8_t blue, uint8_t green, uint8_t red) {
    // 58 bytes are the two headers (14 + 40) and one row: three colour bytes and a zero that pads
    // the row to a multiple of four.
    std::vector<uint8_t> f(58, 0);
    // The wider header fields are little-endian and every value here is below 256, so setting the
    // low byte is enough: file size 58, pixels from byte 54, header of 40, 1 x 1, one plane, 24
    // bits.
    f[0] = 'B', f[1] = 'M', f[2] = 58, f[10] = 54, f[14] = 40, f[18] = 1, f[22] = 1, f[26] = 1, f[28] = 24;
    f[54] = blue, f[55] = green, f[56] = red;
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);
}

// The first pixel of a picture element read from such a file: its bytes
// follow the header word and the 40-byte information header.
std::vector<uint8_t> firstPixel(const std::vector<double>& element) {
    // Needs 51 bytes, hence at least 7 doubles. A shorter or missing element gives an empty
    // vector, which makes the comparison fail instead of reading past the end.
    if (element.size() * 8 < 8 + 40 + 3) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(element.data());
    return {bytes + 8 + 40, bytes + 8 + 40 + 3};
}

class Pictures : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        FigureStore::streams().clear();
        const kv::forms::FormsFigureHooks figures = {nullptr, FigureStore::check, FigureStore::replace};
        kv::forms::setFigureHooks(&figures);
        red = dbs.dir().file("red.bmp");
        blue = dbs.dir().file("blue.bmp");
        writeOnePixelBmp(red, 0, 0, 255);
        writeOnePixelBmp(blue, 255, 0, 0);
    }
    static int32_t make(const std::string& path, const char* name, int32_t* record) {
        return BIKFC3(path.c_str(), static_cast<int32_t>(path.size()), name, static_cast<int32_t>(std::strlen(name)),
                      record);
    }
    std::string red, blue;
    // Creates a bare record in whichever database is current; it gets no stream in the figure
    // store.
    static int32_t figure() {
        int32_t r = 0;
        m_a4cd(&r);
        return r;
    }
};

TEST_F(Pictures, NamesAreTheirFirst16BytesAndTestModeChangesNothing) {
    const int32_t a = figure(), b = figure();
    const char* twenty = "ABCDEFGHIJKLMNOPQRST";
    ASSERT_EQ(bxNamePicture(twenty, 20, a, "OVER"), 0);
    int32_t found = 0;
    // Both names share the 16 bytes A to P, and what follows does not count, so this finds the
    // record named with 20 bytes.
    ASSERT_EQ(bxFindPicture("ABCDEFGHIJKLMNOPxyz", 19, &found), 0);
    EXPECT_EQ(found, a);
    EXPECT_EQ(bxFindPicture("ABCDEFGHIJKLMNO", 15, &found), 0);  // a prefix is another name
    EXPECT_EQ(found, 0);
    // With "T" a name already in use gives 1 and keeps its record; "OVER" moves the name to the
    // new one.
    EXPECT_EQ(bxNamePicture(twenty, 16, b, "T"), 1);
    bxFindPicture(twenty, 16, &found);
    EXPECT_EQ(found, a);
    EXPECT_EQ(bxNamePicture(twenty, 16, b, "OVER"), 0);
    bxFindPicture(twenty, 16, &found);
    EXPECT_EQ(found, b);
    EXPECT_EQ(bxNamePicture(twenty, 0, b, "OVER"), 1);
    bxFindPicture(twenty, 0, &found);
    EXPECT_EQ(found, 0);
    // The record carries the name and belongs to the picture set.
    char name[20] = {};
    int32_t length = 0;
    m_a5gnam(b, name, 16, &length);
    EXPECT_EQ(std::string(name, 16), "ABCDEFGHIJKLMNOP");
    EXPECT_NE(m_a4gsop(b), 0);
}

TEST_F(Pictures, DeletingANameGivesItsRecordAndLeavesLongerNames) {
    const int32_t a = figure(), b = figure();
    bxNamePicture("ABC", 3, a, "OVER");
    bxNamePicture("ABCDEF", 6, b, "OVER");
    int32_t gone = 0;
    EXPECT_EQ(bxDeletePicture("ABC", &gone), 0);
    EXPECT_EQ(gone, a);
    int32_t found = 0;
    bxFindPicture("ABCDEF", 6, &found);
    EXPECT_EQ(found, b);
    bxFindPicture("ABC", 3, &found);
    EXPECT_EQ(found, 0);
    // A name that is already gone is no error: the result is 0 and the id is overwritten with 0.
    EXPECT_EQ(bxDeletePicture("ABC", &gone), 0);
    EXPECT_EQ(gone, 0);
}

TEST_F(Pictures, MakingAPictureTwiceKeepsItsRecordAndReplacesItsImage) {
    int32_t first = 0, second = 0;
    ASSERT_EQ(make(red, "CHECKMARK", &first), 0);
    ASSERT_GT(first, 0);
    EXPECT_EQ(firstPixel(FigureStore::streams()[first]), (std::vector<uint8_t>{0, 0, 255}));
    ASSERT_EQ(make(blue, "CHECKMARK", &second), 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(firstPixel(FigureStore::streams()[first]), (std::vector<uint8_t>{255, 0, 0}));
    // One stream in the map shows that the second call went through replace and created no second
    // record.
    EXPECT_EQ(FigureStore::streams().size(), 1u);
    const std::string longPath(256, 'p');
    // The path names no file either, yet the code differs from the 2003 of a missing file, so the
    // length is tested before the file is read.
    EXPECT_EQ(BIKFC3(longPath.c_str(), 256, "X", 1, &second), 3003);
}

TEST_F(Pictures, FailuresOfTheReaderAndTheStoreCarryTheirStep) {
    // A store that refuses every stream.
    const kv::forms::FormsFigureHooks refusing = {nullptr, [](int32_t*, const double*, int32_t) { return int32_t{1}; },
                                                  nullptr};
    kv::forms::setFigureHooks(&refusing);
    int32_t record = 5;
    EXPECT_EQ(BIKFC3("/nonexistent/missing.bmp", 24, "P", 1, &record), 2003);
    EXPECT_EQ(record, 0);
    EXPECT_EQ(make(red, "P", &record), 1004);
}

TEST_F(Pictures, EachDatabaseHasItsOwnIndex) {
    const int32_t a = figure();
    bxNamePicture("SHARED", 6, a, "OVER");
    const auto drawing = dbs.open("drawing");
    int32_t found = 7;
    EXPECT_EQ(bxFindPicture("SHARED", 6, &found), 0);
    EXPECT_EQ(found, 0);
    // Opening the second database made it current, so the first must be selected again before its
    // index answers.
    m_a4svcb(windowDb.id);
    bxFindPicture("SHARED", 6, &found);
    EXPECT_EQ(found, a);
    (void)drawing;
}

TEST_F(Pictures, ADamagedIndexFailsWithItsCodeAndTheProgramGoesOn) {
    int32_t key[2];
    // Copies the 8 characters, without a terminator, into the two words that form the variable's
    // key.
    std::memcpy(key, "IMAGE   ", 8);
    struct Case {
        const char* name;
        std::function<void()> damage;
        int32_t code;
    };
    const Case cases[] = {
        {"the variable names no record", [&] { const int32_t bad = 999999; m_a4pvlp(1, 0, key, 2, &bad, 1); }, 2},
        {"the set reaches no list",
         [&] {
             int32_t set = 0;
             m_a5cs("IMAGEDPX", 8, 10, &set);
             m_a4pvlp(1, 0, key, 2, &set, 1);
         },
         2},
        {"the variable names a record that is no set",
         [&] {
             const int32_t other = figure();
             m_a4pvlp(1, 0, key, 2, &other, 1);
         },
         2},
    };
    for (const Case& c : cases) {
        bxResetPictureIndex();
        // The order matters: the damage writes its variable into the current database, so it has
        // to follow the opening and come before the first lookup.
        dbs.open(std::string("damaged") + std::to_string(&c - cases));
        c.damage();
        int32_t found = 5;
        EXPECT_EQ(bxFindPicture("X", 1, &found), c.code) << c.name;
        EXPECT_EQ(found, 0) << c.name;
        EXPECT_EQ(bxNamePicture("X", 1, figure(), "OVER"), c.code) << c.name;
        int32_t made = 0;
        // Damage to the index comes back as the plain code 2 here too, not as a code like 2003 or
        // 1004.
        EXPECT_EQ(make(red, "X", &made), c.code) << c.name;
    }
}

TEST_F(Pictures, MissingServicesAreListed) {
    bxSetFormsServices(nullptr);
    EXPECT_EQ(kv::lateNames(kv::unboundEntries(bxFormsServices())),
              (std::vector<std::string>{"viewCopying", "setWindowStyleFull", "pointWait", "openFileDialog",
                                        "checkGuidanceItem", "slotCount", "slotFile", "undoJournal", "readWinClick",
                                        "getKeyinFlag", "setKeyinFlag"}));
}

}  // namespace
}  // namespace kvforms_test
