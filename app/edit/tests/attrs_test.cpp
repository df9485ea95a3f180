// Attribute values, view clips, sheet target lists, colour modes and cell
// dependency links on the layer drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "edit/attrs.h"
#include "edit/cells.h"
#include "edit/services.h"
#include "entrywriter.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "layers/services.h"
#include "materials/api.h"

namespace {

// Checks the attribute, view clip, sheet target, colour and cell link calls against records built
// word by word, so that exact positions can be compared. An entry is an item number, a length in
// bytes and the value padded to whole 4-byte words; {9, 2, 0} is item 9 with two bytes in one
// word. recordWith stores such a list from data word 1 and words reads a record back whole. The
// entry writer is bound in SetUp, once the drawing is set up.
class AttrRecords : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        edittest::bindEntryWriter();
    }
    // An empty list gives a record without data, which is enough for a view or sheet that only
    // needs relations. A failed creation is noted by EXPECT, since ASSERT cannot be used in a
    // function that returns a value.
    static int32_t recordWith(const std::vector<int32_t>& words)
    {
        int32_t r = 0;
        EXPECT_EQ(m_a4ck(&r), 0);
        if (!words.empty()) m_a4pdn(r, 1, static_cast<int32_t>(words.size()), words.data());
        return r;
    }
    // The size is taken from the record itself, so comparing two results also shows whether the
    // record grew or shrank.
    static std::vector<int32_t> words(int32_t record)
    {
        std::vector<int32_t> w(static_cast<size_t>(m_a4gdsz(record)));
        int32_t got = 0;
        if (!w.empty()) m_a4gdn(record, 1, static_cast<int32_t>(w.size()), w.data(), &got);
        return w;
    }
};

TEST_F(AttrRecords, OccurrencesPickTheirEntryAndLongValuesAreCut)
{
    // Item 7 three times (values 11, 22, 33) with item 9 between.
    const int32_t r = recordWith({7, 4, 11, 9, 2, 0, 7, 4, 22, 7, 4, 33});
    struct Case {
        int32_t occurrence, value, length;
    };
    // Occurrences count from 1, and 0 picks the last entry: 33, the same as occurrence 3.
    // Occurrence 4 is one past the end and still succeeds, with length 0 and the value left at 0.
    constexpr Case kCases[] = {{0, 33, 4}, {1, 11, 4}, {2, 22, 4}, {3, 33, 4}, {4, 0, 0}};
    for (const Case& c : kCases) {
        int32_t value = 0, length = -1;
        EXPECT_EQ(arGetAttrValue(r, 7, c.occurrence, &value, 4, &length), 0) << c.occurrence;
        EXPECT_EQ(length, c.length) << c.occurrence;
        EXPECT_EQ(value, c.value) << c.occurrence;
    }
    // 10 bytes into 8.
    const char text[12] = "0123456789";
    // Ten bytes need three value words, so the entry is five words long. The copy of 12 bytes
    // takes in the zero bytes that end the text and fills the last word.
    std::vector<int32_t> w = {5, 10, 0, 0, 0};
    std::memcpy(&w[2], text, 12);
    const int32_t t = recordWith(w);
    char out[9] = {};
    int32_t length = 0;
    // Cleared first, because an error left by an earlier call would satisfy the check below.
    azerr = 0;
    EXPECT_EQ(arGetAttrValue(t, 5, 1, out, 8, &length), 1);
    EXPECT_EQ(azerr, 1);
    // The length is that of the stored value, not of the 8 bytes copied, so a caller can tell how
    // much room it needs.
    EXPECT_EQ(length, 10);
    EXPECT_EQ(std::string(out, 8), "01234567");
}

TEST_F(AttrRecords, DamagedEntriesAreRefused)
{
    int32_t value = 0, length = 0;
    EXPECT_EQ(arGetAttrValue(recordWith({7, -4, 1}), 7, 1, &value, 4, &length), 2);
    // Item 9 claims 400 bytes where only 16 follow. The walk must stop there with 2 and not go on
    // to the item 7 behind it.
    EXPECT_EQ(arGetAttrValue(recordWith({9, 400, 1, 7, 4, 5}), 7, 1, &value, 4, &length), 2);
    // The entry itself is sound here; it is the negative buffer size that is refused.
    EXPECT_EQ(arGetAttrValue(recordWith({7, 4, 1}), 7, 1, &value, -1, &length), 2);
    EXPECT_EQ(length, 0);
    // An item that is not there: length 0, success.
    EXPECT_EQ(arGetAttrValue(recordWith({7, 4, 1}), 8, 1, &value, 4, &length), 0);
    EXPECT_EQ(length, 0);
}

TEST_F(AttrRecords, ViewClipKeepsTheScaleAndMakesWhatIsMissing)
{
    // A view whose property record holds an 8-byte scale of 2.5.
    const int32_t view = recordWith({});
    int32_t prop = 0;
    ASSERT_EQ(m_a4cd(&prop), 0);
    m_a4l(view, 6, prop, 0);
    // Seven words stand before the entries of a property record, so the first entry begins at data
    // word 8, the start given to arGetAttrValueAt below. In w the item is at index 7, its length
    // at 8 and the scale from 9.
    std::vector<int32_t> w(7, 0);
    const double scale = 2.5;
    w.insert(w.end(), {49011, 8, 0, 0});
    std::memcpy(&w[9], &scale, 8);
    m_a4pdn(prop, 1, static_cast<int32_t>(w.size()), w.data());

    int32_t kind = -1;
    double box[4] = {};
    EXPECT_EQ(b0GetViewClip(view, &kind, box), 1);  // 8 bytes only
    // Two opposite corners in the wrong order: (30, 40) and (10, 5) must come back as the lower
    // corner (10, 5) and the upper corner (30, 40).
    const double corners[4] = {30, 40, 10, 5};
    EXPECT_EQ(b0PutViewClip(0, view, 1, corners), 0);
    unsigned char value[48] = {};
    int32_t length = 0;
    EXPECT_EQ(arGetAttrValueAt(prop, 8, 49011, 1, value, 48, &length), 0);
    // The value has grown from 8 to 48 bytes under the same item, with the scale still in its
    // first 8 bytes.
    EXPECT_EQ(length, 48);
    double kept = 0;
    std::memcpy(&kept, value, 8);
    EXPECT_EQ(kept, 2.5);
    EXPECT_EQ(b0GetViewClip(view, &kind, box), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[1], 5);
    EXPECT_EQ(box[2], 30);
    EXPECT_EQ(box[3], 40);

    // A view without property record gets one, with scale 1.0.
    const int32_t bare = recordWith({});
    // Kind 2 takes four 32-bit integers instead of doubles. They are ordered in the same way: 9,
    // 9, 1, 2 becomes 1, 2, 9, 9.
    const int32_t ints[4] = {9, 9, 1, 2};
    EXPECT_EQ(b0PutViewClip(0, bare, 2, ints), 0);
    EXPECT_EQ(b0GetViewClip(bare, &kind, box), 0);
    EXPECT_EQ(kind, 2);
    // The clip fills only the first 16 bytes of box with integers, so they are copied out as such
    // and not read as doubles.
    int32_t ordered[4];
    std::memcpy(ordered, box, 16);
    EXPECT_EQ(ordered[0], 1);
    EXPECT_EQ(ordered[3], 9);
    const int32_t made = m_a4sf1(bare, 6);
    ASSERT_GT(made, 0);
    EXPECT_EQ(arGetAttrValueAt(made, 8, 49011, 1, value, 48, &length), 0);
    std::memcpy(&kept, value, 8);
    EXPECT_EQ(kept, 1.0);

    // Its slot taken by a record that is no property record: refused, and
    // nothing is linked beside it (the kernel would stop).
    const int32_t taken = recordWith({});
    int32_t other = 0;
    ASSERT_EQ(m_a4cd(&other), 0);
    m_a4pci1(other, 3);
    m_a4l(taken, 6, other, 0);
    EXPECT_EQ(b0PutViewClip(0, taken, 2, ints), 2);
    // The slot must still lead to the same record after the refusal.
    EXPECT_EQ(m_a4sf1(taken, 6), other);
}

TEST_F(AttrRecords, OldSheetLayoutConvertsOnceAndReadsTheSame)
{
    const int32_t sheet = recordWith({});
    int32_t prop = 0;
    ASSERT_EQ(m_a4cd(&prop), 0);
    m_a4l(sheet, 6, prop, 0);
    // Older layout: entries from data word 1, the list among them.
    const std::vector<int32_t> old = {3, 4, 0, 49008, 20, 101, 4, 6, 0, 0};
    m_a4pdn(prop, 1, static_cast<int32_t>(old.size()), old.data());
    int32_t list[10] = {}, count = 0;
    EXPECT_EQ(b0SheetTargets(sheet, list, 10, &count), 0);
    // 20 bytes of list make five targets of 4 bytes each.
    ASSERT_EQ(count, 5);
    EXPECT_EQ(list[0], 101);
    const auto converted = words(prop);
    // Seven leading words, then item, length and five list words: 7 + 2 + 5 = 14. The three words
    // of item 3 no longer stand among the entries.
    ASSERT_EQ(converted.size(), 14u);
    EXPECT_EQ(converted[7], 49008);
    EXPECT_EQ(converted[8], 20);
    int32_t again[10] = {};
    EXPECT_EQ(b0SheetTargets(sheet, again, 10, &count), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(std::vector<int32_t>(again, again + 5), std::vector<int32_t>(list, list + 5));
    // The second read must find the new layout and leave the record alone, word for word.
    EXPECT_EQ(words(prop), converted);
    // Too small a buffer asks for a larger one.
    EXPECT_EQ(b0SheetTargets(sheet, again, 4, &count), 1);
    // No relation-6 record at all.
    EXPECT_EQ(b0SheetTargets(recordWith({}), again, 10, &count), 3);
}

TEST_F(AttrRecords, ColourModesConvertToTheNearestPaletteEntry)
{
    MaterialsApi m{};
    // Stands in for the materials library with a palette of four entries numbered from 0, in the
    // range 0 to 255. A request reaching past the fourth entry is refused with 1, so a search has
    // to stop at the end.
    m.bcGetPaletteColors = [](const char*, int32_t first, int32_t n, int32_t* rgb) {
        static const int32_t table[4][3] = {{0, 0, 0}, {255, 255, 255}, {120, 120, 120}, {130, 130, 130}};
        if (first < 0 || first + n > 4) return int32_t{1};
        std::memcpy(rgb, table[first], sizeof(int32_t) * 3 * static_cast<size_t>(n));
        return int32_t{0};
    };
    kv::lateTable<MaterialsApi>().install(&m);
    // An entry of code 74 whose count 2 is in 8-byte units: the form word and three floats are 16
    // bytes. Form 0 holds red, green and blue from 0 to 1; form 1 holds a palette number in the
    // first colour word.
    auto colour = [](int32_t form, float r, float g, float b) {
        std::vector<int32_t> s = {74, 2, form, 0, 0, 0};
        const float v[3] = {r, g, b};
        std::memcpy(&s[3], v, sizeof v);
        return s;
    };
    // 0.5 * 255 = 127.5: 130 is nearer than 120.
    auto s = colour(0, 0.5f, 0.5f, 0.5f);
    b0AttrColorMode(1, s.data(), static_cast<int32_t>(s.size()));
    EXPECT_EQ(s[2], 1);
    EXPECT_EQ(s[3], 3);
    // Back to RGB: the entry over 255.
    b0AttrColorMode(0, s.data(), static_cast<int32_t>(s.size()));
    EXPECT_EQ(s[2], 0);
    float v = 0;
    std::memcpy(&v, &s[3], 4);
    // The way back does not restore 0.5: the palette entry's 130 gives about 0.51.
    EXPECT_FLOAT_EQ(v, 130.0f / 255.0f);
    // Mode 2 and a damaged count change nothing.
    auto kept = colour(0, 0.5f, 0.5f, 0.5f);
    const auto before = kept;
    b0AttrColorMode(2, kept.data(), static_cast<int32_t>(kept.size()));
    EXPECT_EQ(kept, before);
    // A count of 40 would mean 80 words after the header where only four follow, so the form must
    // stay 0.
    kept[1] = 40;
    b0AttrColorMode(1, kept.data(), static_cast<int32_t>(kept.size()));
    EXPECT_EQ(kept[2], 0);
}

TEST_F(AttrRecords, RecordAttributesComeFromRelationNine)
{
    const int32_t layer = b0GetLayerId(3, 3);
    int32_t attrs = 0;
    ASSERT_EQ(m_a4cd(&attrs), 0);
    const int32_t stream[6] = {74, 2, 0, 0, 0, 0};
    m_a4pdn(attrs, 1, 6, stream);
    m_a4l(layer, 9, attrs, 0);
    int32_t out[16] = {}, count = -1;
    b0RecordAttrs(layer, out, 16, &count);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(out[0], 74);
    b0RecordAttrs(b0GetLayerId(3, 4), out, 16, &count);
    // Layer 4 has no relation-9 record, so the 6 left from the call before must be overwritten
    // with 0.
    EXPECT_EQ(count, 0);
}

TEST(TextureRefs, EachTextureOnceAndSetsAreEntered)
{
    // A set (35) of two textures 7 and 7, then texture 9, a segment, 82 of
    // count 2 (not a texture reference).
    std::vector<double> s(12, 0.0);
    // A header is two 32-bit integers in one 8-byte slot: the code, and the number of slots that
    // follow it.
    auto head = [&](size_t at, int32_t code, int32_t count) {
        const int32_t h[2] = {code, count};
        std::memcpy(&s[at], h, 8);
    };
    auto id = [&](size_t at, int32_t v) { std::memcpy(&s[at], &v, 4); };
    // The set's count of 4 covers slots 1 to 4, that is two references of a header and an id each.
    // The next entry therefore starts at slot 5.
    head(0, 35, 4);
    head(1, 82, 1);
    id(2, 7);
    head(3, 82, 1);
    id(4, 7);
    head(5, 82, 1);
    id(6, 9);
    head(7, 5, 1);
    head(9, 82, 2);
    id(10, 11);
    int32_t ids[8] = {}, n = 0;
    EXPECT_EQ(b0TextureRefs(s.data(), 12, ids, 8, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[1], 9);
    // Two different textures with room for one give 1.
    EXPECT_EQ(b0TextureRefs(s.data(), 12, ids, 1, &n), 1);
    // Slot 9 plus five more would end at slot 14, but the stream ends at slot 11.
    head(9, 82, 5);  // runs past the stream
    EXPECT_EQ(b0TextureRefs(s.data(), 12, ids, 8, &n), 2);
}

TEST_F(AttrRecords, CellLinksRefuseBadIds)
{
    struct Case {
        int32_t cell, figure;
    };
    // Zero and negative ids are tried on each side with a good number on the other, so both
    // arguments are shown to be checked.
    constexpr Case kCases[] = {{0, 5}, {5, 0}, {-1, 5}, {5, -2}};
    for (const Case& c : kCases) {
        azerr = 0;
        EXPECT_EQ(b0lkzx(0, c.cell, c.figure), 2);
        EXPECT_EQ(azerr, 2);
    }
}

TEST_F(AttrRecords, ElementGroupAndReversedMembers)
{
    int32_t cell = 0;
    // The test relies on the fixture's layer 2 and group 2 having a cell with two members.
    const int32_t group = b0GetGroupId(3, 2);
    b0FindCell(3, b0GetLayerId(3, 2), group, &cell);
    int32_t ids[4] = {}, n = 0, cursor = 0;
    b0CellMembersRev(cell, ids, 4, &n, &cursor);
    ASSERT_EQ(n, 2);
    int32_t g = -1;
    EXPECT_EQ(b0ElemGroup(ids[0], &g), 0);
    EXPECT_EQ(g, group);
    EXPECT_EQ(b0ElemGroup(-3, &g), 2);
}

}  // namespace
