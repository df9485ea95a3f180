// The dimension and text settings: start values, marker kinds and families,
// the value-text encoding switch, and the session records.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "figset/records.h"
#include "figset/settings.h"
#include "figset_fixture.h"
#include "hlwaz/codepage.h"
#include "hlwaz/status.h"

using namespace figtest;

namespace {

// The tests write straight into the global settings records and put nothing back themselves. They
// depend on the base fixture to bring the start values back before each test; without that,
// StartValues would pass or fail by run order.
class Settings : public FigSet {};

// Saves the current settings into a buffer of exactly the size needed, 152 words. The checks are
// EXPECT because the ASSERT macros cannot be used in a function that returns a value, so the words
// come back even after a failed check.
std::vector<int64_t> saved()
{
    std::vector<int64_t> words(152, 0);
    int32_t used = 0;
    EXPECT_EQ(apFigureSettingsSave(words.data(), 152, &used), 0);
    EXPECT_EQ(used, 152);
    return words;
}

// A record starts with one header word, the tag in its low 32 bits and the payload length in its
// high 32 bits. The length counts 8-byte words without the header, so a count of 11 means the next
// record starts 12 words on.
int32_t tagAt(const std::vector<int64_t>& w, size_t i) { return static_cast<int32_t>(w[i] & 0xFFFFFFFF); }
int32_t countAt(const std::vector<int64_t>& w, size_t i) { return static_cast<int32_t>(w[i] >> 32); }

TEST_F(Settings, StartValues)
{
    EXPECT_EQ(DimSettings.flags, 1);
    EXPECT_EQ(DimSettings.anchor, 6);
    EXPECT_EQ(DimSettings.fontNameLength, 13);
    // Lengths are bytes, not characters: six full-width characters of two bytes and one
    // single-byte blank make 13.
    EXPECT_EQ(bytes(DimSettings.fontName, 13), "ＭＳ ゴシック");
    EXPECT_EQ(bytes(DimSettings.diameterPrefix, 2), "φ");
    EXPECT_EQ(DimSettings.diameterPrefixLength, 2);
    EXPECT_EQ(bytes(DimSettings.radiusPrefix, 2), "ｒ");
    EXPECT_EQ(bytes(DimSettings.angleSuffix, 2), "°");
    EXPECT_EQ(DimSettings.markerKind, 4);
    EXPECT_EQ(DimSettings.extLines, 3);
    EXPECT_DOUBLE_EQ(DimSettings.dimParamLength, 100.0);
    EXPECT_EQ(TextSettings.anchor, 3);
    EXPECT_EQ(TextSettings.textCapacity, 1024);
    EXPECT_DOUBLE_EQ(TextSettings.boxWidth, 5000.0);
    EXPECT_EQ(FittingTextSettings.fontNameLength, 13);
    EXPECT_FLOAT_EQ(MarkerSizeMemory.markerAngle, 0.2618f);
    EXPECT_EQ(bcGetFigMode(), 3);
    EXPECT_EQ(SweepPickSwitch, 1);
}

// Both tables list the kind first and the entry second, whichever way the call maps. Several kinds
// can share an entry: 4 and 5 both give entry 3, and 10 and 13 both give entry 10. An entry gives
// back a single kind, so only the trip from entry to kind and back is an identity. Values outside
// the tables, kind 18 and entry 15, give -1.
TEST_F(Settings, KindsAndEntries)
{
    struct Case {
        int32_t kind, entry;
    };
    constexpr Case toEntry[] = {{5, 3}, {10, 10}, {3, 2}, {13, 10}, {17, 14}, {0, 0}, {4, 3}, {11, 8}, {18, -1}};
    for (const Case& c : toEntry) EXPECT_EQ(apMarkerKindToEntry(c.kind), c.entry) << c.kind;
    constexpr Case toKind[] = {{4, 3}, {6, 4}, {11, 8}, {17, 14}, {0, 0}, {2, 2}, {-1, 15}};
    for (const Case& c : toKind) EXPECT_EQ(apMarkerEntryToKind(c.entry), c.kind) << c.entry;
    for (int32_t e = 0; e < 15; ++e) EXPECT_EQ(apMarkerKindToEntry(apMarkerEntryToKind(e)), e);
    EXPECT_STREQ(apMarkerPicture(0), "SARW0N");
    EXPECT_STREQ(apMarkerPicture(14), "SARW01");
    // Legacy kinds: 3 is an arrow with a length, 10 shares 13's angle.
    EXPECT_EQ(apMarkerSize2IsAngle(3), 0);
    EXPECT_EQ(apMarkerSize2IsAngle(10), 1);
    EXPECT_EQ(apMarkerSize2IsAngle(13), 1);
    EXPECT_EQ(apMarkerFamily(3), apMarkerFamily(2));
    EXPECT_EQ(apMarkerFamily(10), apMarkerFamily(13));
}

TEST_F(Settings, LabelsAreShiftJisOfTheirLength)
{
    // A leading blank and two bytes per full-width character.
    struct Case {
        int32_t kind, row;
        const char* text;
        size_t bytes;
    };
    const Case cases[] = {{1, 1, " 矢印の長さ", 11},
                          {1, 2, " 矢印の幅", 9},
                          {4, 1, " 丸印の直径", 11},
                          {4, 2, "", 0},
                          {6, 1, " 三角の長さ", 11},
                          {11, 2, " 辺の幅", 7},
                          {13, 1, " 長さ", 5},
                          {13, 2, " 角度", 5},
                          {0, 1, "", 0}};
    for (const Case& c : cases) {
        EXPECT_STREQ(apMarkerSizeLabel(c.kind, c.row), c.text);
        // The text comparison alone would also hold if both sides were compiled in another
        // character set. The byte count pins the encoding: a blank and five full-width characters
        // are 1 + 5 * 2 = 11 bytes here, but would be 16 in UTF-8.
        EXPECT_EQ(std::strlen(apMarkerSizeLabel(c.kind, c.row)), c.bytes);
    }
}

// Selection takes an entry, not a kind, so 10 selects kind 13 and 3 selects kind 4.
TEST_F(Settings, KindSelectionTakesRememberedSizes)
{
    ASSERT_EQ(apMarkerKindSelect(10), 0);  // kind 13
    EXPECT_EQ(DimSettings.markerKind, 13);
    EXPECT_FLOAT_EQ(DimSettings.markerSize1, 2.0f);
    EXPECT_FLOAT_EQ(DimSettings.markerSize2, 0.2618f);
    // A typed size goes to the size memory as well as the current marker; the last check of this
    // test relies on that.
    ASSERT_EQ(apMarkerSizeTyped(1, 7.5f), 0);
    EXPECT_FLOAT_EQ(MarkerSizeMemory.markerLength, 7.5f);
    ASSERT_EQ(apMarkerKindSelect(3), 0);  // a circle
    EXPECT_FLOAT_EQ(DimSettings.markerSize2, 0.0f);
    // Kind 4 has no second size, so a typed one is accepted with status 0 but leaves the field at
    // 0. Kind 0 below treats the first size the same way.
    ASSERT_EQ(apMarkerSizeTyped(2, 3.0f), 0);
    EXPECT_FLOAT_EQ(DimSettings.markerSize2, 0.0f);
    ASSERT_EQ(apMarkerKindSelect(0), 0);
    ASSERT_EQ(apMarkerSizeTyped(1, 3.0f), 0);
    EXPECT_FLOAT_EQ(DimSettings.markerSize1, 0.0f);
    // Coming back to kind 13 brings the typed 7.5, not the start value 2.0, so the selections and
    // the typing in between did not disturb the remembered length.
    ASSERT_EQ(apMarkerKindSelect(10), 0);
    EXPECT_FLOAT_EQ(DimSettings.markerSize1, 7.5f);
}

// The length is read from extGap while extLines has its start value 3; with extLines at 0 the
// result is 0 although the gap is still 25.
TEST_F(Settings, MarkerLengthIsTheFirstExtensionLength)
{
    DimSettings.extGap = 25.0;
    EXPECT_DOUBLE_EQ(apMarkerLength(), 25.0);
    DimSettings.extLines = 0;
    EXPECT_DOUBLE_EQ(apMarkerLength(), 0.0);
}

TEST_F(Settings, SaveWritesSevenRecords)
{
    const std::vector<int64_t> w = saved();
    struct Rec {
        int32_t tag, count;
    };
    // With one header word each, the records start at words 0, 2, 4, 16, 25, 33 and 50 and end at
    // 152. Later tests address words and bytes by these positions, so a change of order or size
    // here must be carried into them.
    constexpr Rec expected[] = {{20031, 1}, {20021, 1}, {20032, 11}, {20033, 8}, {20034, 7}, {20035, 16}, {20029, 101}};
    size_t at = 0;
    for (const Rec& r : expected) {
        EXPECT_EQ(tagAt(w, at), r.tag);
        EXPECT_EQ(countAt(w, at), r.count);
        at += 1 + static_cast<size_t>(r.count);
    }
    EXPECT_EQ(at, 152u);
}

// One word too few must fail before anything is written. The needed size is still reported in
// used, so a caller can learn how much room to provide, and the fill pattern shows up even a
// partial write.
TEST_F(Settings, SaveWithoutRoomWritesNothing)
{
    std::vector<int64_t> w(152, 0x5A5A5A5A5A5A5A5A);
    int32_t used = 0;
    azerr = 0;
    EXPECT_EQ(apFigureSettingsSave(w.data(), 151, &used), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(used, 152);
    for (int64_t v : w) EXPECT_EQ(v, 0x5A5A5A5A5A5A5A5A);
}

TEST_F(Settings, RoundTripKeepsWhatIsNotStored)
{
    DimSettings.extLength = 300.0;
    DimSettings.extGap = 12.5;
    DimSettings.decimals = 2;
    DimSettings.markerKind = 13;
    DimSettings.charHeight = 350.0f;
    DimSettings.fontName[0] = 'Z';
    TextSettings.lineGap = 45.0f;
    TextSettings.textAngle = -30.0f;
    TextSettings.fontName[1] = 'Q';
    SweepPickSwitch = 0;
    MakePartOnRegister = 0;
    ParamValuesD[7] = 2.5;
    ParamValuesI[49] = 9;
    ParamKeyStates[3] = 2;
    const std::vector<int64_t> w = saved();
    const DimSettingsRecord dim = DimSettings;
    const TextSettingsRecord text = TextSettings;

    // The reset removes the edited values, so those found after the load can only have come from
    // the saved words.
    apFigureSettingsReset();
    // Not stored: they keep their current values through a load.
    DimSettings.rounding = 2;
    DimSettings.valueDisplay = 1;
    DimSettings.anchor = 9;
    setText(DimSettings.linearPrefix, DimSettings.linearPrefixLength, "L=");
    MarkerSizeMemory.arrowWidth = 9.0f;
    apFigureSettingsLoad(w.data(), 152);

    EXPECT_DOUBLE_EQ(DimSettings.extLength, 300.0);
    EXPECT_DOUBLE_EQ(DimSettings.extGap, 12.5);
    EXPECT_EQ(DimSettings.decimals, 2);
    EXPECT_EQ(DimSettings.markerKind, 13);
    EXPECT_FLOAT_EQ(DimSettings.charHeight, 350.0f);
    // All 64 bytes are compared, so the bytes behind the name's length have to survive as well.
    EXPECT_EQ(std::memcmp(DimSettings.fontName, dim.fontName, 64), 0);
    EXPECT_EQ(std::memcmp(TextSettings.fontName, text.fontName, 64), 0);
    EXPECT_FLOAT_EQ(TextSettings.lineGap, 45.0f);
    EXPECT_FLOAT_EQ(TextSettings.textAngle, -30.0f);
    EXPECT_EQ(SweepPickSwitch, 0);
    EXPECT_EQ(MakePartOnRegister, 0);
    EXPECT_DOUBLE_EQ(ParamValuesD[7], 2.5);
    EXPECT_EQ(ParamValuesI[49], 9);
    EXPECT_EQ(ParamKeyStates[3], 2);
    EXPECT_EQ(DimSettings.rounding, 2);
    EXPECT_EQ(DimSettings.valueDisplay, 1);
    EXPECT_EQ(DimSettings.anchor, 9);
    EXPECT_EQ(DimSettings.linearPrefixLength, 2);
    EXPECT_FLOAT_EQ(MarkerSizeMemory.arrowWidth, 9.0f);
}

TEST_F(Settings, InwardMarkerWord)
{
    DimSettings.markerKind = 2;
    DimSettings.inward = 1;
    DimSettings.inwardLength = 12.7f;
    const std::vector<int64_t> w = saved();
    // Record 20032 starts at word 4; its payload at word 5; offset 56 is in word 12.
    const int32_t marker = static_cast<int32_t>(w[5 + 7] & 0xFFFFFFFF);
    // Kind and inward flag share the low half: kind 2 with inward set is stored as 128 + 2 = 130.
    // The high half holds the length as a whole number, so 12.7 becomes 12 and loads back as 12.0.
    EXPECT_EQ(marker & 0xFFFF, 130);
    EXPECT_EQ((marker >> 16) & 0xFFFF, 12);
    apFigureSettingsReset();
    apFigureSettingsLoad(w.data(), 152);
    EXPECT_EQ(DimSettings.markerKind, 2);
    EXPECT_EQ(DimSettings.inward, 1);
    EXPECT_FLOAT_EQ(DimSettings.inwardLength, 12.0f);

    DimSettings.inward = 0;
    DimSettings.markerKind = 6;
    const std::vector<int64_t> plain = saved();
    // Set after the save and left without a reset, so the load itself has to clear the flag and
    // the length when the stored word has no inward mark.
    DimSettings.inward = 1;
    DimSettings.inwardLength = 3.0f;
    apFigureSettingsLoad(plain.data(), 152);
    EXPECT_EQ(DimSettings.markerKind, 6);
    EXPECT_EQ(DimSettings.inward, 0);
    EXPECT_FLOAT_EQ(DimSettings.inwardLength, 0.0f);
}

TEST_F(Settings, ShortTextRecordKeepsLineGap)
{
    std::vector<int64_t> w = saved();
    TextSettings.lineGap = 77.0f;
    // Record 20034 at word 25, written again with count 6.
    ASSERT_EQ(tagAt(w, 25), 20034);
    // Header and six payload words; the seventh payload word, which carries the line gap, is left
    // out. The load must then keep 77 and not read beyond the record.
    std::vector<int64_t> shortRecord(w.begin() + 25, w.begin() + 32);
    shortRecord[0] = (int64_t{6} << 32) | 20034;
    apFigureSettingsLoad(shortRecord.data(), 7);
    EXPECT_FLOAT_EQ(TextSettings.lineGap, 77.0f);
}

TEST_F(Settings, KeyStatesStopAtAFortyNinthStateAboveThree)
{
    std::vector<int64_t> w = saved();
    // The 50 states are the last 200 bytes of the 152 * 8 = 1216 bytes saved.
    auto* states = reinterpret_cast<int32_t*>(reinterpret_cast<char*>(w.data()) + 1216 - 200);
    for (int i = 0; i < 50; ++i) states[i] = 2;
    states[48] = 4;
    // The kept value 1 differs from the stored 2, so the checks can tell a loaded state from an
    // untouched one. The 4 at index 48 ends the reading: 47 is loaded, 48 and 49 are not.
    ParamKeyStates[48] = 1;
    ParamKeyStates[49] = 1;
    // Word 50 is the header of record 20029; with its 101 payload words that makes 102.
    apFigureSettingsLoad(w.data() + 50, 102);
    EXPECT_EQ(ParamKeyStates[47], 2);
    EXPECT_EQ(ParamKeyStates[48], 1);
    EXPECT_EQ(ParamKeyStates[49], 1);
}

TEST_F(Settings, DamagedRecordsAreNotReadPast)
{
    // n 400 in a record of 3 words, then a 20032 cut to 2 words.
    std::vector<int64_t> w = {(int64_t{3} << 32) | 20029, 400, 0, 0, (int64_t{2} << 32) | 20032, 0, 0};
    // This value goes into the parameter record and arrives in ParamValuesD[0]; the one that
    // reaches DimSettings.extLength is ext, the first payload word of record 20032.
    double extLength = 1.0, ext = 0;
    std::memcpy(&w[2], &extLength, 8);
    ext = 42.0;
    std::memcpy(&w[5], &ext, 8);
    const int32_t kind = DimSettings.markerKind;
    apFigureSettingsLoad(w.data(), static_cast<int32_t>(w.size()));
    // The count word takes one of the three payload words, so only two of the claimed 400 values
    // are there to read.
    EXPECT_DOUBLE_EQ(ParamValuesD[0], 1.0);
    EXPECT_DOUBLE_EQ(ParamValuesD[1], 0.0);
    EXPECT_DOUBLE_EQ(DimSettings.extLength, 42.0);
    // The marker word lies at byte 56 of the payload, beyond the 16 bytes this cut record has, so
    // the kind stays.
    EXPECT_EQ(DimSettings.markerKind, kind);
    // A count running past the words given ends the walk.
    std::vector<int64_t> past = {(int64_t{50} << 32) | 20021, 0};
    SweepPickSwitch = 7;
    apFigureSettingsLoad(past.data(), 2);
    EXPECT_EQ(SweepPickSwitch, 7);
}

TEST_F(Settings, UnicodeFlagConvertsTheValueTexts)
{
    DimSettings.flags |= 8;
    const std::vector<int64_t> w = saved();
    apFigureSettingsReset();
    setText(DimSettings.linearSuffix, DimSettings.linearSuffixLength, "ｍｍ");
    // The reset cleared bit 8, so this load switches it on and converts the texts in memory,
    // including the suffix, which is not stored.
    apFigureSettingsLoad(w.data(), 152);
    EXPECT_EQ(DimSettings.flags & 8, 8);
    const std::u16string want = u"φ";
    EXPECT_EQ(DimSettings.diameterPrefixLength, 2);
    // The length is 2 bytes in both encodings, so only the bytes prove the conversion.
    EXPECT_EQ(bytes(DimSettings.diameterPrefix, 2), bytes(want.data(), 2));
    EXPECT_EQ(DimSettings.linearSuffixLength, 4);
    EXPECT_EQ(bytes(DimSettings.linearSuffix, 4), bytes(u"ｍｍ", 4));
    // Again: the texts are already UTF-16.
    apFigureSettingsLoad(w.data(), 152);
    EXPECT_EQ(bytes(DimSettings.linearSuffix, 4), bytes(u"ｍｍ", 4));
    // And back.
    apDimTextEncoding(0);
    EXPECT_EQ(DimSettings.flags & 8, 0);
    EXPECT_EQ(bytes(DimSettings.linearSuffix, DimSettings.linearSuffixLength), "ｍｍ");
    EXPECT_EQ(bytes(DimSettings.angleSuffix, DimSettings.angleSuffixLength), "°");
}

// Byte 80 is offset 40 in the payload of record 20032, which starts at byte 40. A stored length of
// 5000 must come back as 64, the size of the name buffer, or later reads by length would run past
// it.
TEST_F(Settings, OversizedFontNameLengthIsClamped)
{
    std::vector<int64_t> w = saved();
    auto* len = reinterpret_cast<int32_t*>(reinterpret_cast<char*>(w.data()) + 40 + 40);
    *len = 5000;
    apFigureSettingsLoad(w.data(), 152);
    EXPECT_EQ(DimSettings.fontNameLength, 64);
}

}  // namespace
