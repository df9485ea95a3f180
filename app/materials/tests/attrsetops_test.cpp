// The current attribute sets' defaults, the stream fills and writes, the
// change lists and the helpers on records' attribute streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "kvtest/scratchdb.h"
#include "materials/api.h"
#include "materials/attrsets.h"
#include "materials/colours.h"
#include "materials/start.h"

namespace {

using kv::materials::attrSlot;
using kv::materials::changedSlotsA;
using kv::materials::changedSlotsB;

// Builds a record's header word: the kind in the first four bytes, the count in the next four. The
// count is the number of 8-byte payload words that follow, so a record takes 1 + count words; a
// negative count marks a record that is switched off but keeps its payload.
int64_t rec(int32_t kind, int32_t count)
{
    const int32_t v[2] = {kind, count};
    int64_t w = 0;
    std::memcpy(&w, v, sizeof v);
    return w;
}

// The sign tells whether the slot is on, the magnitude how many payload words it has: -2 is a
// switched off slot with two.
int32_t slotCountOf(int32_t set, int32_t kind)
{
    int32_t v[2] = {};
    std::memcpy(v, attrSlot(set, kind), sizeof v);
    return v[1];
}

int32_t kindAt(const int64_t* w)
{
    int32_t v[2] = {};
    std::memcpy(v, w, sizeof v);
    return v[0];
}
// Reads the header of a record inside a stream, where slotCountOf looks a slot up by set and kind.
int32_t countAt(const int64_t* w)
{
    int32_t v[2] = {};
    std::memcpy(v, w, sizeof v);
    return v[1];
}

// Each test starts from the default sets with empty change lists, so the expected counts and list
// sizes below hold whatever ran before.
class AttrSetOps : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        // The override hides the base's set-up, so it has to be called here, before the sets are
        // filled.
        kvtest::Fresh::SetUp();
        azerr = 0;
        bcAttrSetsInit();
    }
};

TEST_F(AttrSetOps, EverySetStartsWithTheDefaultsOnAndOffAsTheyShip)
{
    for (int32_t set = 0; set <= 2; ++set)
        for (int32_t kind = 71; kind <= 87; ++kind) {
            // Kind 74 and kinds 77 to 84 start off, nine of the seventeen; the other eight start
            // on.
            const bool off = kind == 74 || (kind >= 77 && kind <= 84);
            EXPECT_EQ(slotCountOf(set, kind) < 0, off) << set << " " << kind;
            // A zero count has no sign and could not be told apart as on or off.
            EXPECT_NE(slotCountOf(set, kind), 0) << set << " " << kind;
        }
    // The grey of the colour record: form 0, then 150/255 three times.
    const int64_t* colour = attrSlot(1, 74);
    int32_t form = -1;
    float rgb[3] = {};
    std::memcpy(&form, colour + 1, 4);
    // The two payload words hold four 4-byte values: form, red, green, blue. Red is the second
    // half of the first word; green and blue fill the second word and are copied together.
    std::memcpy(&rgb[0], reinterpret_cast<const char*>(colour + 1) + 4, 4);
    std::memcpy(&rgb[1], colour + 2, 8);
    EXPECT_EQ(form, 0);
    for (float f : rgb) EXPECT_FLOAT_EQ(f, 150.0f / 255.0f);
    double shininess = 0, axis = 0;
    // Word 0 of a slot is its header, so the payload begins at + 1.
    std::memcpy(&shininess, attrSlot(1, 81) + 1, 8);
    std::memcpy(&axis, attrSlot(1, 83) + 15, 8);  // the last axis' z
    EXPECT_EQ(shininess, 64.0);
    EXPECT_EQ(axis, 1.0);
    EXPECT_TRUE(changedSlotsA().empty() && changedSlotsB().empty()) << "the start marks nothing";
    // A slot that is off and a kind that has no slot, such as 99, both answer 0.
    EXPECT_EQ(bcAttrPresent(82), 0) << "texture off";
    EXPECT_EQ(bcAttrPresent(76), 1);
    EXPECT_EQ(bcAttrPresent(99), 0);
}

TEST_F(AttrSetOps, WritingOutTurnsRecordsOnButTexturesGoOutAsEmptyHeaders)
{
    std::vector<int64_t> out(64, -1);
    int32_t written = -1;
    EXPECT_EQ(bcAttrSetToStream1(out.data(), 64, &written), 40);
    EXPECT_EQ(written, 40);
    // Kind order, each record whole: the size of each as the slots hold them.
    const int32_t kinds[] = {71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87};
    // The 23 payload words and 17 headers make the 40 written. Counts are positive even for slots
    // that are off, such as 74, while 82 to 84 go out as a header with no payload.
    const int32_t counts[] = {1, 2, 1, 2, 1, 1, 2, 2, 2, 2, 1, 0, 0, 0, 1, 1, 4};
    int32_t at = 0;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        EXPECT_EQ(kindAt(&out[size_t(at)]), kinds[i]);
        EXPECT_EQ(countAt(&out[size_t(at)]), counts[i]) << kinds[i];
        at += 1 + counts[i];
    }
    EXPECT_EQ(at, 40);
    // Records 71 to 74 take 2 + 3 + 2 + 3 = 10 words. With room for 9, writing stops at 7: record
    // 75 needs two words and would still fit, but nothing after the first record that does not fit
    // is tried.
    EXPECT_EQ(bcAttrSetToStream1(out.data(), 10, &written), 10) << "71-74 fit, 75 does not";
    EXPECT_EQ(bcAttrSetToStream1(out.data(), 9, &written), 7) << "74 does not fit";

    int32_t used = -1;
    // Writes only the slots that are on: 2 + 3 + 2 + 2 + 2 + 2 + 2 + 5 = 20 words. The return
    // value is a status and the length comes back in used, whereas bcAttrSetToStream1 returns the
    // length itself.
    EXPECT_EQ(bcAttrSetOut1(out.data(), 64, &used), 0);
    EXPECT_EQ(used, 20) << "71, 72, 73, 75, 76, 85, 86, 87";
    // A new layer cell takes set 0 as the layers ask for it.
    used = -1;
    EXPECT_EQ(kv::materials::api().bcCurAttrStream(reinterpret_cast<double*>(out.data()), 64, &used), 0);
    EXPECT_EQ(used, 0) << "unbound in the bare table";
    // Binds the entry, so the same call now gives the 20 words of set 0, whose on and off slots
    // match those of set 1.
    kv::materials::start();
    EXPECT_EQ(kv::materials::api().bcCurAttrStream(reinterpret_cast<double*>(out.data()), 64, &used), 0);
    EXPECT_EQ(used, 20);
    kv::lateTable<MaterialsApi>().install(nullptr);
}

TEST_F(AttrSetOps, OffThenAnEmptyStreamLeavesEverySlotOffWithItsPayload)
{
    const int64_t before = attrSlot(1, 76)[1];
    // Slots that are already off stay off: the count is made negative, not flipped, so 74 does not
    // come back on. The two empty streams that follow, one null and one of length 0, must change
    // nothing.
    bcAttrSetOff1();
    bcAttrSetFromStream1(nullptr, 0);
    const int64_t none = 0;
    bcAttrSetFromStream1(&none, 0);
    for (int32_t kind = 71; kind <= 87; ++kind) EXPECT_LT(slotCountOf(1, kind), 0) << kind;
    EXPECT_EQ(attrSlot(1, 76)[1], before);
    EXPECT_EQ(slotCountOf(1, 76), -1);
}

TEST_F(AttrSetOps, AStreamFillsOnlyTheSlotsItsRecordsFit)
{
    const int64_t mark = 0x1111;
    // Switched off, too large for slot 74 (3 words), a dimension attribute, then a width that fits.
    const std::vector<int64_t> stream = {rec(71, -2), 7, 8, rec(74, 5), 1, 2, 3, 4, 5, rec(88, 1), 9, rec(76, 1), mark};
    // For 75 the header itself is kept, since that is what an overlong copy into slot 74 would
    // overwrite.
    const int64_t marker = attrSlot(1, 71)[1], colour = attrSlot(1, 74)[1], transparency = attrSlot(1, 75)[0];
    // The headers stand at words 0, 3, 9 and 11. To reach the width at 11 the reader must step
    // over two payload words for the count of -2, and over the full length of each record it does
    // not take.
    bcAttrSetFromStream1(stream.data(), int32_t(stream.size()));
    EXPECT_EQ(attrSlot(1, 71)[1], marker) << "a count of -2 leaves the slot";
    EXPECT_EQ(slotCountOf(1, 71), 1);
    EXPECT_EQ(attrSlot(1, 74)[1], colour) << "count 5 for a slot of 3 words: skipped";
    // A skipped record does not switch its slot on either.
    EXPECT_EQ(slotCountOf(1, 74), -2);
    EXPECT_EQ(attrSlot(1, 75)[0], transparency) << "not copied over the next slot";
    EXPECT_EQ(attrSlot(1, 76)[1], mark);

    // A record that runs past the stream's end is not copied.
    const std::vector<int64_t> cut = {rec(72, 2), 5};
    const int64_t fill = attrSlot(1, 72)[1];
    // The header promises two payload words but only one is left within the length of 2.
    bcAttrSetFromStream1(cut.data(), 2);
    EXPECT_EQ(attrSlot(1, 72)[1], fill);
}

TEST_F(AttrSetOps, TheChangeListsFollowTheSetThatChanged)
{
    const std::vector<int64_t> stream = {rec(76, 1), 0, rec(75, 1), 0, rec(76, 1), 0};
    bcAttrSetFromStream0(stream.data(), 6);
    EXPECT_TRUE(changedSlotsA().empty()) << "set 0 marks nothing";
    bcAttrSetFromStream2(stream.data(), 6);
    // The lists hold slot numbers, which are the kind less 70: 76 gives 6 and 75 gives 5. The
    // second 76 adds nothing.
    EXPECT_EQ(changedSlotsA(), (std::vector<int32_t>{6, 5})) << "once each, in order";
    EXPECT_TRUE(changedSlotsB().empty());
    bcAttrSetOff2();
    EXPECT_EQ(changedSlotsB().size(), 17u) << "every slot of set 2";
    // Slot 6 is already listed and slot 1 is new, so the list grows from two to three.
    bcAttrMarkChanged(6);
    bcAttrMarkChanged(1);
    EXPECT_EQ(changedSlotsA().size(), 3u);
    // Entries stay until they are cleared; left in place, they would mix with the slots that the
    // next call marks.
    kv::materials::clearChangedSlots();
    bcAttrSetMaterialDefaults(2, 1);
    EXPECT_EQ(changedSlotsA().size(), 11u);
    EXPECT_EQ(changedSlotsB().size(), 11u);
    kv::materials::clearChangedSlots();
    bcAttrSetDisplayDefaults(1, 1);
    EXPECT_EQ(changedSlotsA().size(), 6u);
    EXPECT_TRUE(changedSlotsB().empty());
}

TEST_F(AttrSetOps, TextureIdsAreCollectedOnceInsideSetsAndAFullListIsRefused)
{
    // The set of kind 35 has a payload of four words, which are themselves two records: texture 7
    // again and the 2D texture 9. The 82 after the width's header is payload and must not be taken
    // for a kind.
    const std::vector<int64_t> stream = {rec(82, 1), 7,          rec(35, 4), rec(82, 1), 7, rec(10082, 1),
                                         9,          rec(76, 1), 82,         rec(82, 2), 5, 6};
    std::vector<int32_t> ids(4, 0);
    int32_t count = 0;
    // Four words end inside the set's payload, right after a header without its id, so only the
    // first 7 is found.
    EXPECT_EQ(bcStreamTextureIds(stream.data(), 4, ids.data(), 4, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ids[0], 7);
    count = 0;
    EXPECT_EQ(bcStreamTextureIds(stream.data(), int32_t(stream.size()), ids.data(), 4, &count), 0);
    EXPECT_EQ(count, 2) << "7 once, the 2D texture 9; the width's payload and a count-2 record not read";
    EXPECT_EQ(ids[1], 9);
    // The count is read on entry as the number of ids already in the list. With one id and room
    // for one, the 7 has no place: the call returns 1, sets azerr and empties the count.
    count = 1;
    ids[0] = 3;
    azerr = 0;
    EXPECT_EQ(bcStreamTextureIds(stream.data(), 2, ids.data(), 1, &count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(azerr, 1);
}

TEST_F(AttrSetOps, ARecordsAttributeStreamIsStoredReplacedAndRemoved)
{
    kvtest::ScratchDatabases dbs;
    dbs.open("drawing");
    int32_t record = 0;
    // The databases must be open before a record is asked for, and without a record the rest of
    // the test has nothing to work on.
    ASSERT_EQ(m_a4ck(&record), 0);
    const std::vector<int64_t> first = {rec(76, 1), 42, rec(75, 1), 0};
    EXPECT_EQ(bcPutRecordAttrs(record, first.data(), 4), 0);
    std::vector<int64_t> back(8, -1);
    int32_t count = -1;
    EXPECT_EQ(bcGetRecordAttrs(record, back.data(), 8, &count), 0);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(back[1], 42);
    // Too little room is not an error: the result is still 0, so a caller that needs the whole
    // stream has to give enough room.
    EXPECT_EQ(bcGetRecordAttrs(record, back.data(), 2, &count), 0);
    EXPECT_EQ(count, 2) << "at most the room";

    const std::vector<int64_t> second = {rec(73, 1), 3};
    EXPECT_EQ(bcPutRecordAttrs(record, second.data(), 2), 0);
    EXPECT_EQ(bcGetRecordAttrs(record, back.data(), 8, &count), 0);
    EXPECT_EQ(count, 2) << "replaced, not appended";
    EXPECT_EQ(kindAt(&back[0]), 73);

    // An empty stream removes what was stored.
    EXPECT_EQ(bcPutRecordAttrs(record, nullptr, 0), 0);
    EXPECT_EQ(bcGetRecordAttrs(record, back.data(), 8, &count), 0);
    EXPECT_EQ(count, 0);
    // Record 0 is accepted by both calls with result 0, but nothing is stored or read.
    EXPECT_EQ(bcPutRecordAttrs(0, first.data(), 4), 0);
    EXPECT_EQ(bcGetRecordAttrs(0, back.data(), 8, &count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(AttrSetOps, TheCellsStreamFillsTheReferenceAndThePanelsSets)
{
    // The payload's first word holds form 1 in its low half and colour number 5 in its high half,
    // in contrast to form 0, which carries red, green and blue.
    const std::vector<int64_t> stream = {rec(74, 2), 1 | (int64_t(5) << 32), 0};
    bcShowCellAttrs(stream.data(), 3);
    EXPECT_EQ(slotCountOf(0, 74), 2);
    EXPECT_EQ(slotCountOf(1, 74), 2);
    // Set 2 is left as it was, still switched off.
    EXPECT_EQ(slotCountOf(2, 74), -2);
    int32_t n = 0;
    EXPECT_EQ(bcCurrentColorNo(1, &n), 0);
    EXPECT_EQ(n, 5);
}

}  // namespace

TEST_F(AttrSetOps, ThePanelsColourAndFillAreSavedLentAndRestoredWithTheirOffState)
{
    const int32_t codes[2] = {74, 72};
    int32_t saved[64] = {}, words = 0;
    ASSERT_EQ(bcCurSettingsGet(codes, 2, saved, 64, &words), 0);
    // Here words are 4 bytes while a record's count is in 8-byte words: each record takes 2 + 2 *
    // 2 = 6, and two make 12. Records come in the order of the codes asked for, so 72 starts at
    // index 6.
    ASSERT_EQ(words, 12) << "two records of two payload words";
    EXPECT_EQ(saved[0], 74);
    EXPECT_EQ(saved[1], -2) << "the colour ships switched off";
    EXPECT_EQ(saved[6], 72);

    float red = 1.0f;
    int32_t bits = 0;
    std::memcpy(&bits, &red, 4);
    // The same layout filled by hand: colour form 0 with red 1.0, then the fill with 2 and 33 in
    // its first payload word. The positive counts switch both on.
    const int32_t lent[12] = {74, 2, 0, bits, 0, 0, 72, 2, 2, 33, 0, 0};
    bcSetCurSettings1(lent, 12);
    EXPECT_EQ(slotCountOf(1, 74), 2);
    int32_t rgb[3] = {}, number = 0, numbered = 0;
    bcCurrentColorRgb(rgb, &number, &numbered);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
    int32_t now[64] = {};
    ASSERT_EQ(bcCurSettingsGet(codes + 1, 1, now, 64, &words), 0);
    EXPECT_EQ(std::vector<int32_t>(now, now + 4), (std::vector<int32_t>{72, 2, 2, 33}));
    EXPECT_EQ(slotCountOf(0, 74), -2) << "only the panels' set";

    // The saved count of -2 goes back with the payload, so lending a colour does not leave it
    // switched on.
    bcSetCurSettings1(saved, 12);
    EXPECT_EQ(slotCountOf(1, 74), -2) << "restored switched off";
    ASSERT_EQ(bcCurSettingsGet(codes, 2, now, 64, &words), 0);
    EXPECT_EQ(std::vector<int32_t>(now, now + 12), std::vector<int32_t>(saved, saved + 12));

    // Too little room; a record running past the words, or a kind without
    // a slot, leaves the set alone.
    EXPECT_EQ(bcCurSettingsGet(codes, 2, now, 11, &words), 1);
    EXPECT_EQ(words, 0);
    // A count of 2 needs six words and only five are given; had it been taken, slot 74 would be on
    // at the end.
    const int32_t cut[5] = {74, 2, 0, bits, 0};
    bcSetCurSettings1(cut, 5);
    // This record is complete at 2 + 2 words, so it is the kind alone that keeps it out.
    const int32_t stray[4] = {9999, 1, 5, 5};
    bcSetCurSettings1(stray, 4);
    EXPECT_EQ(slotCountOf(1, 74), -2);
}
