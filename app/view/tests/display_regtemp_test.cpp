// The moved-element preview and the attribute override of an index entry,
// over windows made by awCreateWin: the preview's list replays the
// elements' lists under the placement, its record takes their boxes moved,
// a repeated call replaces it and a call without elements keeps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "creation_fixture.h"
#include "graphics/render.h"
#include "hlwaz/status.h"
#include "kvtest/glrecorder.h"
#include "view/attrset.h"
#include "view/displayhooks.h"
#include "view/dispoptions.h"
#include "view/dispswitch.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"
#include "view/tempdisp.h"
#include "window/glstate.h"

namespace display_regtemp_test {

// Tests the preview of moved elements and the reading of an entry's attribute override, both in
// window 1. SetUp enters element 700, puts records 801 and 802 into its set and compiles a list
// for each. The preview tests call aodptz, then look at the recorded GL calls and at the record
// left in the set of pseudo entry -4. The list number goes in and out of aodptz: 0 asks for a new
// one, an earlier number has that preview replaced.
int32_t f2i(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}
float i2f(int32_t i)
{
    float f = 0;
    std::memcpy(&f, &i, sizeof f);
    return f;
}

class MovePreview : public creation_fixture::Windows {
protected:
    // Set of entry 700. alect2 fills it in SetUp, and put writes into it, so put must not run
    // earlier.
    KeySetNo set_ = 0;
    void SetUp() override
    {
        kvview::keySetResetAll();
        kvview::dispSwitchReset();
        kvview::attrSetReset();
        creation_fixture::Windows::SetUp();
        ajStartRenderer();
        kvtest::GlRecorder::get().knowLists(600, 1000);
        ASSERT_EQ(make(1, 1), 0);
        kv::view::table().viewOptions[0][kv::view::kOptDisplay] = 3;
        // The first bound lies above the second, so the range covers no depth at the start.
        kv::view::table().depthRange[0] = {1e9, -1e9};
        // Enters the pseudo entries, among them -4, which holds the preview. Without that entry
        // aodptz returns 10.
        ASSERT_EQ(aoIdxInitPseudo(1), 0);
        aoOwnSetsForAll(1);
        const int32_t in[4] = {700, 0, 3, f2i(0.65f)};
        ASSERT_EQ(alect2(1, in, &set_, 1), 0);
        aoOwnSetsForAll(0);
        put(801, {0, 0, 0, 1, 1, 1}, 0x3);
        put(802, {-100, -100, -100, 100, 100, 100}, 0x2000);  // no list body of its own
        // A list is compiled into the context that is current, so window 1 has to be current
        // before the loop.
        awMakeCurrent(1, 0);
        for (const int32_t k : {801, 802}) {
            ASSERT_EQ(ajNewList(k), 0);
            ajEndList();
        }
    }
    void TearDown() override
    {
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
        kvview::attrSetReset();
    }
    void install() override
    {
        ViewServices s = services();
        s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
        kv::view::ElementHooks elements{};
        // Takes the box straight from words 1 to 6 of the record, so the boxes given to put are
        // exactly those the preview works with.
        elements.elemViewBox = [](int32_t, const int32_t* rec, float* box) -> int32_t {
            for (int k = 0; k < 6; ++k) box[k] = i2f(rec[1 + k]);
            return 0;
        };
        elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 1; };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&s);
    }
    void put(int32_t key, std::initializer_list<float> box, int32_t flags)
    {
        std::vector<int32_t> r(11, 0);
        r[0] = key;
        int k = 1;
        for (const float v : box) r[size_t(k++)] = f2i(v);
        r[7] = flags;
        ASSERT_EQ(aoIdxPutOver(set_, r.data(), 1), 0);
    }
    static KeySetNo previewSet()
    {
        // The set number is the fifth word of the entry; a window without entry -4 gives 0.
        int32_t e[5] = {}, found = 0;
        aoIdxLookup(1, -4, e, &found);
        return found ? e[4] : 0;
    }
    static std::vector<int32_t> previewKeys()
    {
        std::vector<int32_t> keys(10);
        int32_t count = 0, cursor = 0;
        aoIdxListAll(previewSet(), keys.data(), 10, &count, &cursor);
        keys.resize(size_t(count));
        return keys;
    }
};

// Moved by (10, 0, 0), unit axes and scales.
constexpr double kMove[15] = {10, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};

TEST_F(MovePreview, TheListReplaysTheElementsAndItsRecordTakesTheirMovedBox)
{
    const int32_t lists[2] = {801, 802};
    int32_t list = 0;
    kvtest::GlRecording rec;
    ASSERT_EQ(aodptz(0, kMove, lists, 2, &list), 0);
    ASSERT_NE(list, 0);
    const auto texts = rec->texts({"glNewList", "glCallList", "glCallLists"});
    const auto open = std::find_if(texts.begin(), texts.end(),
                                   [](const std::string& t) { return t.rfind("glNewList(", 0) == 0; });
    ASSERT_NE(open, texts.end()) << rec->log();
    // Searches from glNewList onward for the number right after the bracket, so a replay before
    // the list was opened does not count.
    auto called = [&](int32_t k) {
        return std::any_of(open, texts.end(),
                           [&](const std::string& t) { return t.find("(" + std::to_string(k)) != std::string::npos; });
    };
    EXPECT_TRUE(called(801));
    EXPECT_TRUE(called(802)) << "a record without a box is still replayed";
    int32_t got[11] = {};
    // The box (0,0,0) to (1,1,1) of 801 moves by 10 in x to (10,0,0) to (11,1,1). Had 802 counted,
    // x would run from -90 to 110 and its flag 0x2000 would show in word 7.
    ASSERT_EQ(aoIdxGet(previewSet(), list, got), 0);
    // The box of 801 alone, moved.
    EXPECT_EQ((std::vector<float>{i2f(got[1]), i2f(got[2]), i2f(got[3]), i2f(got[4]), i2f(got[5]), i2f(got[6])}),
              (std::vector<float>{10, 0, 0, 11, 1, 1}));
    EXPECT_EQ(got[7], 0x3) << "the flags of the records with a box";

    // Again with the number: replaced, one record under it.
    const int32_t again = list;
    ASSERT_EQ(aodptz(0, kMove, lists, 1, &list), 0);
    EXPECT_EQ(list, again);
    EXPECT_EQ(previewKeys(), std::vector<int32_t>{again});

    // No elements: 2, the old preview kept.
    azerr = 0;
    EXPECT_EQ(aodptz(0, kMove, lists, 0, &list), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(previewKeys(), std::vector<int32_t>{again});

    aodptzDel(list);
    EXPECT_TRUE(previewKeys().empty());
    // ajwIsList asks the current context, so window 1 is made current before the deleted list is
    // looked for.
    awMakeCurrent(1, 0);
    EXPECT_EQ(ajwIsList(again), 0);
}

TEST_F(MovePreview, ElementsTheWindowDoesNotShowGiveNoPreview)
{
    const int32_t lists[1] = {999};
    int32_t list = 0;
    // Finding nothing to show is no failure: the status is 0 and the list number stays 0, so a
    // caller has to look at the number.
    EXPECT_EQ(aodptz(0, kMove, lists, 1, &list), 0);
    EXPECT_EQ(list, 0);
    EXPECT_TRUE(previewKeys().empty());
    // No window holds pseudo entry -4: 10.
    kvview::keySetResetAll();
    EXPECT_EQ(aodptz(0, kMove, lists, 1, &list), 10);
}

TEST_F(MovePreview, AnEntrysOverrideIsReadAsItsAttributeRecords)
{
    std::vector<double> colour(3, 0.0);
    const int32_t h[6] = {74, 2, 1, 5, 0, 0};
    // Attribute sets are stored as doubles, two ints to each, so these three read back as six
    // ints.
    std::memcpy(colour.data(), h, sizeof h);
    int32_t slot = 0, out[16] = {}, count = -1;
    EXPECT_EQ(aoElemDispKeys(1, 700, out, 16, &count), 0);
    EXPECT_EQ(count, 0) << "no override";
    ASSERT_EQ(aoAttrSetIntern(&slot, colour.data(), 3), 0);
    // Interning only yields a slot number; the entry has an override once that slot is assigned to
    // it.
    ASSERT_EQ(aoAttrSetAssign(1, 700, slot), 0);
    ASSERT_EQ(aoElemDispKeys(1, 700, out, 16, &count), 0);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(std::vector<int32_t>(out, out + 6), std::vector<int32_t>(h, h + 6));
    count = -1;
    EXPECT_EQ(aoElemDispKeys(1, 710, out, 16, &count), 0);
    EXPECT_EQ(count, 0) << "a key the window does not hold";
    // Six ints do not fit into room for four, which gives an error status.
    EXPECT_NE(aoElemDispKeys(1, 700, out, 4, &count), 0) << "no room";
}

}  // namespace display_regtemp_test
