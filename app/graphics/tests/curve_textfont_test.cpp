/*
 * Checks that agTextFontStart and agTextFontStop acquire and release the right resources, by
 * replacing the layers beneath them with fakes. The fixture installs the fakes through three
 * setter calls and clears agTextFontState, which the tests then fill in or read directly. Each
 * recording fake appends a line to one shared log, and a test compares that log with the exact
 * sequence it expects, so a missing, extra or reordered call fails.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/generators.h"
#include "graphics/services.h"
#include "graphics/textfont.h"

namespace curvetextfont {

// Everything the fakes saw.
struct Seen {
    std::vector<std::string> calls;
    std::string vecfontWork, temporary;
    int32_t vecfontIndex = -1;
    // The fakes are installed as plain function pointers with no context argument, so they reach
    // their record through this single static instance.
    static Seen& get()
    {
        static Seen s;
        return s;
    }
};

// Fake DC and font objects: addresses of two tokens.
char dcToken, fontToken;
kvui::HDC fakeDc() { return reinterpret_cast<kvui::HDC>(&dcToken); }
kvui::HGDIOBJ fakeFont() { return reinterpret_cast<kvui::HGDIOBJ>(&fontToken); }

// Besides logging, fills in the DC and face name in agTextFontState, which is what the later stop
// call finds to release. The face is passed by length, not by terminator.
int32_t selectFace(const char* face, int32_t length, int32_t italic, int32_t bold)
{
    Seen::get().calls.push_back("select " + std::string(face, static_cast<size_t>(length)) + " " +
                                std::to_string(italic) + std::to_string(bold));
    agTextFontState.fontDc = fakeDc();
    std::memcpy(agTextFontState.faceName, face, static_cast<size_t>(length));
    agTextFontState.faceNameLength = length;
    return 0;
}
kvui::BOOL deleteDc(kvui::HDC dc)
{
    // A handle other than the fake one is logged with a question mark, so the list comparison
    // fails.
    Seen::get().calls.push_back(dc == fakeDc() ? "deleteDc" : "deleteDc?");
    return 1;
}
// Leaves no log entry, so the expected lists say nothing about when the font is queried.
kvui::HGDIOBJ currentFont(kvui::HDC) { return fakeFont(); }
kvui::BOOL deleteObject(kvui::HGDIOBJ o)
{
    Seen::get().calls.push_back(o == fakeFont() ? "deleteFont" : "deleteObject?");
    return 1;
}
int32_t closeFile(int32_t n)
{
    Seen::get().calls.push_back("closeFile " + std::to_string(n));
    return 0;
}
int32_t closeDb(int32_t save, int32_t free)
{
    Seen::get().calls.push_back("closeDb " + std::to_string(save) + std::to_string(free));
    return 0;
}
int32_t deleteFiles(const char* pattern)
{
    Seen::get().calls.push_back(std::string("delete ") + pattern);
    return 0;
}
// Serves two values: index 14 with which 0, and vecfontIndex with which 1. Anything else succeeds
// with length 0, like an empty value; a value longer than capacity returns 5, also with length 0.
// No terminator is written.
int32_t config(int32_t index, int32_t which, char* buffer, int32_t capacity, int32_t* length)
{
    auto& s = Seen::get();
    const std::string* v = nullptr;
    if (index == 14 && which == 0) v = &s.temporary;
    if (index == s.vecfontIndex && which == 1) v = &s.vecfontWork;
    *length = 0;
    if (!v) return 0;
    if (static_cast<int32_t>(v->size()) > capacity) return 5;
    std::memcpy(buffer, v->data(), v->size());
    *length = static_cast<int32_t>(v->size());
    return 0;
}

class TextFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        Seen::get() = Seen{};
        AgGenerators g{};
        g.agTrueTypeFontSet = selectFace;
        agSetGenerators(&g);
        const TextFontLayers l{deleteDc, currentFont, deleteObject, closeFile, closeDb, deleteFiles};
        agSetTextFontLayers(&l);
        GraphicsServices sv{};
        sv.b1ConfigValueAt = sv.b1ConfigWorkValue = config;
        setGraphicsServices(&sv);
        agTextFontState = TextFontState{};
    }
    void TearDown() override
    {
        agSetGenerators(nullptr);
        agSetTextFontLayers(nullptr);
        setGraphicsServices(nullptr);
        agTextFontState = TextFontState{};
    }
    std::vector<std::string>& calls() { return Seen::get().calls; }
};

TEST_F(TextFont, StartThenStopReleasesTheDcAndItsFont) {
    agTextFontStart();
    EXPECT_EQ(agTextFontState.fontKind, 1);
    // Two double-byte letters, one space and four double-byte kana: 4 + 1 + 8 = 13 bytes.
    EXPECT_EQ(agTextFontState.faceNameLength, 13);  // the face in Shift-JIS
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0], "select ＭＳ ゴシック 00");
    agTextFontStop();
    // The DC goes before the font, because GDI must not delete a font still selected into a DC.
    const std::vector<std::string> expect{"select ＭＳ ゴシック 00", "deleteDc", "deleteFont"};
    EXPECT_EQ(calls(), expect);
    EXPECT_EQ(agTextFontState.fontKind, 0);
    EXPECT_EQ(agTextFontState.fontDc, nullptr);
    agTextFontStop();  // nothing the second time
    EXPECT_EQ(calls(), expect);
}

TEST_F(TextFont, RawFontFileIsClosedWithoutTheConfiguration) {
    agTextFontState.openMode = 1;
    agTextFontState.handle = 27;
    agTextFontStop();
    const std::vector<std::string> expect{"closeFile 27"};
    EXPECT_EQ(calls(), expect);
    EXPECT_EQ(agTextFontState.handle, 0);
}

TEST_F(TextFont, DatabaseCopyIsDeletedOnlyInsideTheTemporaryFolder) {
    struct Case { const char* work; const char* temporary; bool deleted; };
    const Case cases[] = {
        {"/opt/klv/TMP/VECWK.TMP", "/opt/klv/TMP/", true},
        {"C:\\KLV\\tmp\\vecwk.tmp", "c:\\klv\\TMP\\", true},  // separators and case as one
        {"/opt/klv/TMP/*.TMP", "/opt/klv/TMP/", false},       // a wildcard
        {"/opt/klv/TMP/VEC?.TMP", "/opt/klv/TMP/", false},
        {"/home/user/drawing.klv", "/opt/klv/TMP/", false},   // outside the folder
        {"/opt/klv/TMP/sub/x.tmp", "/opt/klv/TMP/", false},   // deeper down
        {"/opt/klv/TMP/VECWK.TMP", "", false},                // no TEMPORARY value
        {"", "/opt/klv/TMP/", false},                         // no work value
    };
    for (const auto& c : cases) {
        // SetUp runs once for the whole table, so each row clears the log and refills the values
        // itself.
        Seen::get() = Seen{};
        Seen::get().vecfontIndex = 30;
        Seen::get().vecfontWork = c.work;
        Seen::get().temporary = c.temporary;
        // Set again for each row, since stopping resets the handle to 0.
        agTextFontState.openMode = 2;
        agTextFontState.handle = 31;
        agTextFontStop();
        // The digits are save 0 and free 1. The close is expected in every row, whether or not a
        // delete follows.
        std::vector<std::string> expect{"closeDb 01"};
        // The delete comes after the close and gets the path as configured, with its own case and
        // separators, even where the folder matched only loosely.
        if (c.deleted) expect.push_back(std::string("delete ") + c.work);
        EXPECT_EQ(calls(), expect) << c.work;
        EXPECT_EQ(agTextFontState.handle, 0);
        EXPECT_EQ(Seen::get().vecfontWork, c.work);  // the key's value stays
    }
}

TEST_F(TextFont, WithoutTheShellNothingIsDeleted) {
    // With no services there is no configuration to read the paths from, yet the database must
    // still be closed.
    setGraphicsServices(nullptr);
    agTextFontState.openMode = 2;
    agTextFontState.handle = 31;
    agTextFontStop();
    const std::vector<std::string> expect{"closeDb 01"};
    EXPECT_EQ(calls(), expect);
}

}  // namespace curvetextfont
