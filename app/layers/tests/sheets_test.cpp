// The sheet record, its drawing scale and the sheet's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kvtest/layerfixture.h"
#include "layers/lists.h"
#include "layers/sheet.h"

namespace sheets_test {
namespace {

// Exercises the sheet record as raw words: seven parameters, then attribute entries of an id, a
// length in bytes and the data padded to whole 4-byte words. The drawing scale is one such entry,
// 49011, so parameters and scale share a record and must not disturb each other. Tests write
// through the layer calls and compare with the words recordOf reads, which also shows that a
// refused call wrote nothing. The later tests cover sheet names, limited to 40 bytes, and the
// listing of a sheet's views in batches.
class Sheets : public kvtest::LayerDrawing {
protected:
    int32_t sheet1() const { return b0GetSheetGroupId(1); }
    // The sheet record's words, empty when there is none.
    static std::vector<int32_t> recordOf(int32_t sheet)
    {
        int32_t ids[20], n = 0, cursor = 0;
        m_a4sf(sheet, 6, ids, 20, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            // A sheet may have other children under relation 6; the record is the one with these
            // two values, 10 and 0.
            if (m_a4gcc(ids[i]) != 10 || m_a4gci1(ids[i]) != 0) continue;
            std::vector<int32_t> w(static_cast<size_t>(m_a4gdsz(ids[i])));
            int32_t got = 0;
            // Positions count from 1, so starting at 1 for the full size reads the whole record.
            if (!w.empty()) m_a4gdn(ids[i], 1, static_cast<int32_t>(w.size()), w.data(), &got);
            return w;
        }
        return {};
    }
};

TEST_F(Sheets, ASheetWithoutRecordReadsNothingAndTheScaleMakesIt)
{
    const int32_t s = sheet1();
    ASSERT_GT(s, 0);
    int32_t params[7];
    double scale = 5;
    EXPECT_EQ(cwReadSheetView(s, params), 1);
    EXPECT_EQ(cwGetDrawScale(s, &scale), 1);
    EXPECT_EQ(cwReadSheetView(0, params), 1);
    // Setting a scale on a sheet without a record creates one, with the seven parameter words in
    // front of the entry.
    ASSERT_EQ(cwSetDrawScale(0, s, 50.0), 0);
    std::vector<int32_t> w = recordOf(s);
    // Seven parameters, the entry's id and length, and the 8-byte double as two words: 11 words.
    ASSERT_EQ(w.size(), 7u + 2 + 2);
    EXPECT_EQ(w[7], 49011);
    EXPECT_EQ(w[8], 8);
    EXPECT_EQ(cwGetDrawScale(s, &scale), 0);
    EXPECT_EQ(scale, 50.0);
    const int32_t p[7] = {100, 3, 2, 1, 2, 3, 4};
    ASSERT_EQ(cwSetSheetParams(s, p), 0);
    ASSERT_EQ(cwReadSheetView(s, params), 0);
    EXPECT_EQ(std::vector<int32_t>(params, params + 7), std::vector<int32_t>(p, p + 7));
    // The parameters leave the scale's entry alone; a 48-byte value keeps its clip.
    EXPECT_EQ(cwGetDrawScale(s, &scale), 0);
    EXPECT_EQ(scale, 50.0);
}

TEST_F(Sheets, DamagedAttributeEntriesAreRefusedAndNotWrittenOver)
{
    const int32_t s = sheet1();
    const int32_t p[7] = {1, 4, 1, 0, 0, 0, 0};
    ASSERT_EQ(cwPutSheetRecord(s, p, 7), 0);
    ASSERT_EQ(cwSetDrawScale(0, s, 2.0), 0);
    std::vector<int32_t> w = recordOf(s);
    // Entries whose length runs past the record, a negative length, a cut head.
    for (const std::vector<int32_t>& tail : {std::vector<int32_t>{49011, 400, 0}, std::vector<int32_t>{49008, -4},
                                             std::vector<int32_t>{49008}}) {
        // Only the seven parameters are kept; the good scale entry is replaced by the damaged
        // tail.
        std::vector<int32_t> bad(w.begin(), w.begin() + 7);
        bad.insert(bad.end(), tail.begin(), tail.end());
        ASSERT_EQ(cwPutSheetRecord(s, bad.data(), static_cast<int32_t>(bad.size())), 0);
        int32_t n = static_cast<int32_t>(bad.size());
        // Shrink the record to exactly the damaged words.
        int32_t ids[4], got = 0, cursor = 0;
        m_a4sf(s, 6, ids, 4, &got, &cursor);
        // The first record had 11 words and the damaged ones have 10, 9 and 8, so words of a
        // longer predecessor must not stay behind the tail and complete it.
        m_a4pdsz(ids[0], n);
        double scale = 0;
        // Result 2 means damaged, as opposed to 1 for absent. Writing is refused as well, since
        // the end of a broken entry, and so the place for a new one, is unknown.
        EXPECT_EQ(cwGetDrawScale(s, &scale), 2);
        EXPECT_EQ(cwSetDrawScale(0, s, 3.0), 2);
        EXPECT_EQ(recordOf(s), bad);
    }
}

TEST_F(Sheets, ItemReaderTableOfEntries)
{
    using kv::layers::sheetItemRead;
    struct Case {
        std::vector<int32_t> words;
        int32_t result;
        size_t bytes;
    };
    // In the fourth row 5 bytes take two words, 9 and 49011. The walk goes on at 8, reads it as an
    // id with length 0, and is left with a lone 0, too short for a head: result 2. An entry of
    // length 0, as in the third row, counts as found.
    const Case cases[] = {
        {{}, 1, 0},
        {{1, 4, 9, 49011, 8, 0, 0}, 0, 8},
        {{49011, 0}, 0, 0},
        {{1, 5, 9, 49011, 8, 0, 0}, 2, 0},   // the first entry swallows the next head
        {{1, 2147483647}, 2, 0},
        {{49008, 4, 1, 7}, 2, 0},             // a lone word after the last entry
    };
    for (const Case& c : cases) {
        std::vector<char> v;
        EXPECT_EQ(sheetItemRead(c.words, 0, 49011, v), c.result);
        EXPECT_EQ(v.size(), c.bytes);
    }
    std::vector<int32_t> w = {7, 4, 1};
    const double d = 3;
    ASSERT_EQ(kv::layers::sheetItemWrite(w, 0, 49011, &d, 8), 0);
    // The first write appends four words to the three. Growing item 7 from 4 to 8 bytes adds one
    // more, which moves the head of 49011 from index 3 to 4.
    ASSERT_EQ(kv::layers::sheetItemWrite(w, 0, 7, &d, 8), 0);  // replaced in place, grown
    EXPECT_EQ(w.size(), 4u + 4u);
    EXPECT_EQ(w[0], 7);
    EXPECT_EQ(w[1], 8);
    EXPECT_EQ(w[4], 49011);
}

TEST_F(Sheets, NamesAreFoundOverFortyBytesAndARenameToAnotherSheetsNameIsRefused)
{
    const int32_t s = sheet1();
    int32_t found = -1;
    EXPECT_EQ(cwgSheetNametoKer("SHEET1", -1, &found), 0);
    EXPECT_EQ(found, s);
    EXPECT_EQ(cwgSheetNametoKer("", 0, &found), 1);
    const std::string long40(40, 'A');
    ASSERT_EQ(cwRenameSheet(s, long40.c_str(), 40), 0);
    // Only the first 40 bytes of the name count, so "tail" does not prevent the match.
    EXPECT_EQ(cwgSheetNametoKer((long40 + "tail").c_str(), 44, &found), 0);
    EXPECT_EQ(found, s);
    char name[64];
    int32_t length = 0;
    ASSERT_EQ(cwSheetName(s, name, 64, &length), 0);
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), long40);
    EXPECT_EQ(cwSheetName(s, name, 0, &length), 1);
    EXPECT_EQ(cwSheetName(0, name, 64, &length), 1);
    int32_t other = 0;
    const double values[2] = {0, 0};
    // Made as a bare group, without the kernel, because only a second name is needed here.
    ASSERT_EQ(b0NewGroup(1, 0, "SHEET2", -1, values, &other), 0);
    EXPECT_EQ(cwRenameSheet(other, long40.c_str(), 40), 10);
    EXPECT_EQ(cwRenameSheet(s, long40.c_str(), 40), 0);  // its own name again
    // A double-byte character across byte 40 is dropped whole.
    const std::string cut = std::string(39, 'B') + "表";
    ASSERT_EQ(cwRenameSheet(other, cut.c_str(), static_cast<int32_t>(cut.size())), 0);
    ASSERT_EQ(cwSheetName(other, name, 64, &length), 0);
    // The character starts at byte 40, so cutting there would leave half of it; the name ends at
    // 39.
    EXPECT_EQ(length, 39);
}

TEST_F(Sheets, ViewsAreTheEntriesOfTheRangeFrameCellInBatches)
{
    const int32_t s = sheet1();
    int32_t out[4], n = 9, cursor = 0;
    EXPECT_EQ(cwSheetViews(s, out, 4, &n, &cursor), 0);  // no "ST.範囲枠" layer yet
    EXPECT_EQ(n, 0);
    int32_t layer = 0, cell = 0;
    ASSERT_EQ(b0NewLayer(1, 0, "ST.範囲枠", -1, &layer), 0);
    ASSERT_EQ(b0FindOrNewCell(1, 2, layer, s, &cell), 0);
    std::vector<int32_t> made;
    // Five entries against room for four force at least a second call.
    for (int i = 0; i < 5; ++i) {
        auto frame = segment(10.0 * i);
        int32_t entry = 0;
        ASSERT_EQ(b0cokl(cell, frame.data(), 7, &entry), 0);
        made.push_back(entry);
    }
    std::vector<int32_t> seen;
    // The cursor starts at 0 and must be passed on unchanged; it returns to 0 when the list is
    // done. The test on n stops the loop should a batch come back empty.
    cursor = 0;
    do {
        ASSERT_EQ(cwSheetViews(s, out, 4, &n, &cursor), 0);
        seen.insert(seen.end(), out, out + n);
    } while (cursor != 0 && n > 0);
    // The order of the entries is not part of the check, only that each one comes exactly once.
    std::sort(seen.begin(), seen.end());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(seen, made);
}

}  // namespace
}  // namespace sheets_test
