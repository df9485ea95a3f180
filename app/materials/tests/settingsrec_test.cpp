// The settings records of the POV-Ray output and of the import options:
// their sizes, round trips, and what short or damaged records set.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dxf/api.h"
#include "hlwaz/status.h"
#include "jww/api.h"
#include "kvtest/fresh.h"
#include "materials/importopts.h"
#include "materials/povset.h"

namespace {

using kv::materials::povSettings;

// Reads one of the two 32-bit integers in a stored word, h being 0 for the first four bytes and 1
// for the last four. In a record's head, half 0 is the tag and half 1 the number of words that
// follow.
int32_t half(const int64_t* w, int h)
{
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4 * h, 4);
    return v;
}
// The same for a float. The bits are copied, since reading an int64_t through a float pointer
// would break the aliasing rules.
float real(const int64_t* w, int h)
{
    float v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4 * h, 4);
    return v;
}

// The tests work on the one settings object behind povSettings(): they change it, save it into
// words, change or reset it, and load the words back.
class PovRecords : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        // Cleared so that an error code found by a test comes from its own calls.
        azerr = 0;
    }
    // Sets the text and its length together, since the record stores both. The ending zero is
    // copied but not counted, and the text has to fit the field.
    static void include(const std::string& text)
    {
        std::memcpy(povSettings().include, text.c_str(), text.size() + 1);
        povSettings().includeLength = int32_t(text.size());
    }
};

TEST_F(PovRecords, TheDefaultsGoOutAsTwoRecordsOfTheirSizes)
{
    // The words are filled with -1, so zero bytes found later, such as the tail after the text,
    // must have been written by the save.
    std::vector<int64_t> out(64, -1);
    int32_t written = 0;
    // One word too few is refused, and the call still reports the need: 7 words for the first
    // record and 23 for the second, heads included.
    EXPECT_EQ(cvSavePovSettings(out.data(), 29, &written), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(written, 30) << "the room needed";
    ASSERT_EQ(cvSavePovSettings(out.data(), 64, &written), 0);
    EXPECT_EQ(written, 30);
    EXPECT_EQ(half(&out[0], 0), 20040);
    EXPECT_EQ(half(&out[0], 1), 6);
    const int32_t ints[] = {320, 240, 8, 0, 0, 0};
    // Two values share a word: k = 3 is read from the second half of out[2].
    for (int k = 0; k < 6; ++k) EXPECT_EQ(half(&out[1 + k / 2], k % 2), ints[k]) << k;
    const float floats[] = {0.3f, 0.4f, 1.0f, 1.0f, 1.0f, 1.0f};
    // The six integers fill words 1 to 3, so the floats start at word 4 and end in word 6, just
    // before the second head.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(real(&out[4 + k / 2], k % 2), floats[k]) << k;
    EXPECT_EQ(half(&out[7], 0), 20041);
    EXPECT_EQ(half(&out[7], 1), 22);
    // The length is kept in bytes in a word of its own. The 161 bytes of text need 21 words, and
    // with the length word that makes the 22 of the head. The text leaves seven bytes of the last
    // word free.
    EXPECT_EQ(half(&out[8], 0), 161);
    const std::string text(reinterpret_cast<const char*>(&out[9]), 161);
    EXPECT_EQ(text.substr(0, 22), "#include \"colors.inc\"\r");
    EXPECT_NE(text.find("#include \"Woods.inc\"\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(138), "#include \"metals.inc\"\r\n");
    EXPECT_EQ(reinterpret_cast<const char*>(&out[9])[161], 0) << "the last word's tail is 0";
}

TEST_F(PovRecords, TheIncludeTextTakesWholeWordsAndComesBack)
{
    struct Case {
        std::string text;
        int32_t count;
    };
    // The count is one length word plus the text rounded up to whole words: 0 bytes give 1, 8
    // bytes give 2 and 9 bytes give 3. A text of exactly eight bytes gets no extra word for an
    // ending zero, so loading has to end the string by the stored length.
    for (const Case& c : {Case{"", 1}, Case{"12345678", 2}, Case{"123456789", 3}}) {
        include(c.text);
        std::vector<int64_t> out(16, -1);
        int32_t written = 0;
        ASSERT_EQ(cvSavePovSettings(out.data(), 16, &written), 0);
        EXPECT_EQ(half(&out[7], 1), c.count) << c.text;
        EXPECT_EQ(written, c.count + 8);
        // Another text is put in first, so a load that did nothing would be noticed.
        include("something else");
        cvLoadPovSettings(&out[7], c.count + 1);
        EXPECT_EQ(povSettings().includeLength, int32_t(c.text.size()));
        EXPECT_EQ(std::string(povSettings().include), c.text);
    }
}

TEST_F(PovRecords, LoadingAppliesTheStoredFieldsAndNothingOfDamagedRecords)
{
    povSettings().outputWidth = 640;
    povSettings().quality = 11;
    povSettings().background2[1] = 0.5f;
    povSettings().antiAlias = -0.3f;
    std::vector<int64_t> out(64);
    int32_t written = 0;
    ASSERT_EQ(cvSavePovSettings(out.data(), 64, &written), 0);
    kv::materials::resetPovSettings();
    // Six words are the head and five of its six payload words.
    cvLoadPovSettings(out.data(), 6);
    EXPECT_EQ(povSettings().outputWidth, 320) << "fewer than 6 payload words: nothing";
    cvLoadPovSettings(out.data(), 7);
    EXPECT_EQ(povSettings().outputWidth, 640);
    EXPECT_EQ(povSettings().quality, 11);
    EXPECT_EQ(povSettings().background2[1], 0.5f);
    EXPECT_EQ(povSettings().antiAlias, 0.3f) << "the threshold is never saved";

    // A stored length past the field or the record, or negative.
    std::vector<int64_t> text(700, 0x4141414141414141);
    // The tag goes into the low half and the payload count into the high half. With the head, 699
    // makes the 700 words passed in.
    text[0] = int64_t(20041) | (int64_t(699) << 32);
    // The record holds 698 text words, or 5584 bytes, so 5000 would fit the record. It is the
    // field that cuts the text to 1023 characters and an ending zero.
    text[1] = 5000;
    cvLoadPovSettings(text.data(), 700);
    EXPECT_EQ(povSettings().includeLength, 1023);
    EXPECT_EQ(std::strlen(povSettings().include), 1023u);
    cvLoadPovSettings(text.data(), 3);
    EXPECT_EQ(povSettings().includeLength, 8) << "the record holds one text word";
    text[1] = -4;
    cvLoadPovSettings(text.data(), 700);
    EXPECT_EQ(povSettings().includeLength, 0);
    text[0] = int64_t(20041) | (int64_t(-3) << 32);
    cvLoadPovSettings(text.data(), 700);
    EXPECT_EQ(povSettings().includeLength, 0);
    // A complete record under another tag must leave the settings alone, so the width loaded
    // earlier stays.
    const int64_t other[7] = {20042};
    cvLoadPovSettings(other, 7);
    EXPECT_EQ(povSettings().outputWidth, 640);
}

// The importers' stores stood for by these while the records are read.
class ImportRecords : public PovRecords {
protected:
    DxfImportOptions dxf;
    int32_t jwc[4] = {1, 0, 0, 0}, jww[9] = {1, 0, 0, 0, 0, 2, 2, 0, 0};
    // The table entries are plain function pointers, and a lambda that captures cannot become one.
    // The replacements find the running fixture through this pointer, which SetUp sets before it
    // installs them.
    static inline ImportRecords* self = nullptr;
    DxfApi dxfTable{};
    JwwApi jwwTable{};
    void SetUp() override
    {
        PovRecords::SetUp();
        self = this;
        // The importer's own table is copied and only the options entry replaced. The copy is a
        // member, so it lives until TearDown takes it out again.
        dxfTable = kv::dxf::api();
        dxfTable.bdImportOptions = [] { return &self->dxf; };
        kv::lateTable<DxfApi>().install(&dxfTable);
        jwwTable = kv::jww::api();
        jwwTable.bjcOptions = [] { return self->jwc; };
        jwwTable.bjwOptions = [] { return self->jww; };
        kv::lateTable<JwwApi>().install(&jwwTable);
    }
    void TearDown() override
    {
        // The replaced entries hand out pointers into this fixture, so they must be gone before it
        // is destroyed.
        kv::lateTable<DxfApi>().install(nullptr);
        kv::lateTable<JwwApi>().install(nullptr);
        PovRecords::TearDown();
    }
};

TEST_F(ImportRecords, EachRecordComesBackAsItWasSaved)
{
    std::vector<int64_t> out(32);
    int32_t used = 0;
    ASSERT_EQ(cvSaveDxfOptions(out.data(), 32, &used), 0);
    // One head and 13 payload words: six for options A to K, three for the offsets and four for
    // the eight further values. That is why the last further value sits in the second half of
    // out[13].
    EXPECT_EQ(used, 14);
    EXPECT_EQ(half(&out[1], 1), 1) << "option B: the closed polylines stay outlines";
    EXPECT_EQ(half(&out[13], 1), 1) << "the eighth further value";
    dxf.unitMode = 2;
    dxf.colourRange = 1;
    dxf.offset[2] = -12.5;
    dxf.further[5] = 9;
    ASSERT_EQ(cvSaveDxfOptions(out.data(), 32, &used), 0);
    // Back to the start values, so what is read next can only come from the record.
    dxf = DxfImportOptions{};
    EXPECT_EQ(cvLoadDxfOptions(out.data(), used), 0);
    EXPECT_EQ(dxf.unitMode, 2);
    EXPECT_EQ(dxf.colourRange, 1);
    EXPECT_EQ(dxf.offset[2], -12.5);
    EXPECT_EQ(dxf.further[5], 9);

    jww[8] = 4;
    jwc[2] = 7;
    ASSERT_EQ(cvSaveJwwOptions(out.data(), 32, &used), 0);
    // Nine integers take five words, the last one half used, and the head makes six. The four
    // values of the other array take two words and a head.
    EXPECT_EQ(used, 6);
    jww[8] = 0;
    EXPECT_EQ(cvLoadJwwOptions(out.data(), used), 0);
    EXPECT_EQ(jww[8], 4);
    ASSERT_EQ(cvSaveJwcOptions(out.data(), 32, &used), 0);
    EXPECT_EQ(used, 3);
    jwc[2] = 0;
    EXPECT_EQ(cvLoadJwcOptions(out.data(), used), 0);
    EXPECT_EQ(jwc[2], 7);

    kv::materials::importExtra().c = 42;
    ASSERT_EQ(cvSaveImportExtra(out.data(), 4, &used), 0);
    EXPECT_EQ(used, 4);
    kv::materials::resetImportExtra();
    EXPECT_EQ(cvLoadImportExtra(out.data(), used), 0);
    EXPECT_EQ(kv::materials::importExtra().c, 42);
    EXPECT_EQ(kv::materials::importExtra().d, 1.0);
    azerr = 0;
    // One word short is refused with used set to 0, whereas the POV-Ray save reports the room it
    // needs.
    EXPECT_EQ(cvSaveImportExtra(out.data(), 3, &used), 1);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(cvLoadJwcOptions(out.data(), 4), 2) << "another tag";
}

TEST_F(ImportRecords, AShortRecordSetsTheGroupsItHolds)
{
    std::vector<int64_t> out(32);
    int32_t used = 0;
    dxf.joinCurves = 2;
    dxf.offset[0] = 3.5;
    dxf.further[0] = 6;
    ASSERT_EQ(cvSaveDxfOptions(out.data(), 32, &used), 0);
    dxf = DxfImportOptions{};
    // The marker -1 differs from the saved 3.5 and 6, so it shows whether a later group was
    // touched.
    dxf.offset[0] = -1;
    dxf.further[0] = -1;
    azerr = 0;
    // The head still announces 13 payload words but only six are passed. The call returns 2, yet
    // the first group is complete and is applied.
    EXPECT_EQ(cvLoadDxfOptions(out.data(), 7), 2) << "ends after six payload words";
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(dxf.joinCurves, 2) << "options A-K set";
    EXPECT_EQ(dxf.offset[0], -1.0);
    EXPECT_EQ(dxf.further[0], -1);

    // Shorter than its first group, or a negative count: nothing set.
    dxf.joinCurves = 0;
    // Five payload words do not complete the first group, so even its whole words are left unused.
    EXPECT_EQ(cvLoadDxfOptions(out.data(), 6), 2);
    EXPECT_EQ(dxf.joinCurves, 0);
    int64_t negative = out[0];
    // The right tag with the true count negated: the 14 words passed would be enough, so it is the
    // count that is refused.
    const int32_t head[2] = {20046, -13};
    std::memcpy(&negative, head, 8);
    out[0] = negative;
    EXPECT_EQ(cvLoadDxfOptions(out.data(), 14), 2);
    EXPECT_EQ(dxf.joinCurves, 0);
}

TEST_F(ImportRecords, TheEntriesStartWithTheImportersStartValues)
{
    // With the fixture's tables taken out, the entries read below are the importers' own. Their
    // start values agree with the ones the fixture's arrays begin with.
    kv::lateTable<DxfApi>().install(nullptr);
    kv::lateTable<JwwApi>().install(nullptr);
    const DxfImportOptions* o = kv::dxf::api().bdImportOptions();
    EXPECT_EQ(o->closedPolylineOutlines, 1);
    EXPECT_EQ(o->pane6Choice, 1);
    EXPECT_EQ(o->further[7], 1);
    EXPECT_EQ(kv::jww::api().bjcOptions()[0], 1);
    EXPECT_EQ(kv::jww::api().bjwOptions()[5], 2);
    EXPECT_EQ(kv::jww::api().bjwOptions()[6], 2);
}

}  // namespace
