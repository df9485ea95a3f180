// The values legend of an item over the attribute records of a layer
// model's elements: distinct values with the colour cycle, kept colours on
// a second opening, the empty value, values past 200 and past 80 bytes, and
// what opening it marks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/items.h"
#include "attributes/legend.h"
#include "attributes/start.h"
#include "attributes/values.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "layers/services.h"

namespace legend_test {

using kv::attributes::legendCollect;
using kv::attributes::legendLabel;
using kv::attributes::valueLegend;

// Checks the collection of an item's distinct values into a legend with colours and labels. The
// tests store values on new elements, call legendCollect and read the outcome through
// valueLegend(), a single shared state that outlives the call. That state holds one item at a time
// and is rebuilt when another item is collected, so the fixture resets it before and after each
// test. The last test goes through arxopn, which also sets the dirty mark and the date.
class Legend : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
        // A legend left by an earlier test could hold the same item id, and collecting that item
        // would then keep the old values instead of reading this drawing.
        kv::attributes::legendReset();
    }
    void TearDown() override
    {
        kv::attributes::legendReset();
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        kv::lateTable<AttributesApi>().install(nullptr);
        b0SetLayerServices(nullptr);
        LayerDrawing::TearDown();
    }
    static int32_t item(const std::string& name, int32_t type)
    {
        int32_t id = 0;
        EXPECT_EQ(artpvl(name.data(), int32_t(name.size()), type, &id), 0);
        return id;
    }
    // An element whose attribute record holds the value.
    static void holding(int32_t id, const std::string& value)
    {
        int32_t r = 0;
        ASSERT_EQ(arGetOrMakeAttrRecord(fileSegment(), &r), 0);
        ASSERT_EQ(arpvlp(r, 1, id, 0, value.data(), int32_t(value.size())), 0);
    }
    static std::vector<std::string> labels()
    {
        std::vector<std::string> out;
        for (int32_t k = 0; k < valueLegend().count; ++k) {
            char text[100];
            // The arguments are evaluated before the string is built, so legendLabel has filled
            // the buffer by then; its result is the label's length, and no terminating null is
            // needed.
            out.emplace_back(text, size_t(legendLabel(k, text, 100)));
        }
        return out;
    }
    static std::vector<int32_t> colour(int32_t k)
    {
        return {valueLegend().colours[k][0], valueLegend().colours[k][1], valueLegend().colours[k][2]};
    }
};

TEST_F(Legend, DistinctValuesTakeTheColourCycleWhichStartsAgainAtTheTwelfth)
{
    const int32_t room = item("部屋", 4);
    for (int i = 0; i < 12; ++i) holding(room, "室" + std::to_string(i));
    holding(room, "室3");  // a value held twice is listed once
    ASSERT_EQ(legendCollect(room), 0);
    // Thirteen values were stored, but the second 室3 adds no row, and it is not counted as dropped
    // either.
    ASSERT_EQ(valueLegend().count, 12);
    EXPECT_EQ(valueLegend().dropped, 0);
    EXPECT_EQ(colour(0), (std::vector<int32_t>{255, 255, 0}));
    EXPECT_EQ(colour(1), (std::vector<int32_t>{255, 255, 255}));
    EXPECT_EQ(colour(10), (std::vector<int32_t>{150, 100, 100}));
    // The cycle has eleven colours, so index 11 is back at index 0.
    EXPECT_EQ(colour(11), colour(0)) << "the twelfth value takes the first colour again";
    EXPECT_EQ(labels()[3], "室3");
}

TEST_F(Legend, ASecondOpeningKeepsTheValuesAndTheColoursChangedTheFirstTime)
{
    const int32_t room = item("部屋", 4), floor = item("階", 1);
    holding(room, "会議室");
    holding(room, "倉庫");
    const int32_t two = 2;
    int32_t r = 0;
    ASSERT_EQ(arGetOrMakeAttrRecord(fileSegment(), &r), 0);
    // The number is stored as its four raw bytes; the label expected for it further down is the
    // text 2.
    ASSERT_EQ(arpvlp(r, 1, floor, 0, &two, 4), 0);
    ASSERT_EQ(legendCollect(room), 0);
    // Written straight into the shared legend, as an edit between two openings would be; the
    // second collection must leave both changes alone.
    valueLegend().colours[1][0] = 7;
    valueLegend().textures[1] = 33;
    holding(room, "廊下");  // not looked for again while the item is held
    ASSERT_EQ(legendCollect(room), 0);
    EXPECT_EQ(labels(), (std::vector<std::string>{"会議室", "倉庫"}));
    EXPECT_EQ(valueLegend().colours[1][0], 7);
    EXPECT_EQ(valueLegend().textures[1], 33);

    // Another item rebuilds, the cycle from its start; numbers show as text.
    ASSERT_EQ(legendCollect(floor), 0);
    EXPECT_EQ(labels(), (std::vector<std::string>{"2"}));
    EXPECT_EQ(colour(0), (std::vector<int32_t>{255, 255, 0}));
    ASSERT_EQ(legendCollect(room), 0);
    // Collecting the other item discarded this one's legend, so the values are read afresh: 廊下 now
    // appears and the changed colour is gone.
    EXPECT_EQ(valueLegend().count, 3);
    EXPECT_EQ(valueLegend().colours[1][0], 255) << "rebuilt";
}

TEST_F(Legend, AnEmptyLastValueShowsAsNoneOnce)
{
    const int32_t room = item("部屋", 4);
    holding(room, "倉庫");
    holding(room, "");
    holding(room, "");
    // The second round shows that collecting again does not add another なし row; the two empty
    // values already share one.
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_EQ(legendCollect(room), 0);
        EXPECT_EQ(labels(), (std::vector<std::string>{"倉庫", "なし"}));
        // なし is supplied by the label alone, so an empty value stays distinct from a stored text
        // of that wording.
        EXPECT_EQ(valueLegend().lengths[1], 0) << "the held value stays empty";
    }
}

TEST_F(Legend, ValuesPastTheTwoHundredthAreCountedAndLongOnesToldApartWhole)
{
    const int32_t room = item("部屋", 4);
    for (int i = 0; i < 201; ++i) holding(room, "v" + std::to_string(i));
    ASSERT_EQ(legendCollect(room), 0);
    // The legend has room for 200 values; the 201st is not stored, only counted.
    EXPECT_EQ(valueLegend().count, 200);
    EXPECT_EQ(valueLegend().dropped, 1);

    // Two texts alike in their first 80 bytes, a double-byte character on
    // bytes 80 and 81.
    const int32_t note = item("備考", 4);
    const std::string head(79, 'a');
    holding(note, head + "室" + "x");
    holding(note, head + "室" + "y");
    ASSERT_EQ(legendCollect(note), 0);
    // The texts differ only after the double-byte character, beyond the 80 bytes kept, so they
    // must be compared whole to give two rows.
    ASSERT_EQ(valueLegend().count, 2);
    EXPECT_EQ(valueLegend().lengths[0], 79) << "cut without splitting the character";
    // Both rows show the same shortened text of 79 letters, although they stand for different
    // values.
    EXPECT_EQ(labels()[1], head);
}

TEST_F(Legend, OpeningMarksTheDisplaysAndDatesTheLegend)
{
    const int32_t room = item("部屋", 4);
    holding(room, "倉庫");
    // An unset date is ten blanks. The field is read with an explicit length here because it is
    // handled as ten characters without a terminating null.
    EXPECT_EQ(std::string(arLegendDate, 10), std::string(10, ' '));
    int32_t window = 0, event = 1;
    arxopn(room, &window, &event);  // no window database: the window cannot open
    EXPECT_EQ(arLegendDirty, 1);
    const std::string date(arLegendDate, 10);
    EXPECT_EQ(date[4], '/');
    EXPECT_EQ(date[7], '/');
    EXPECT_GE(std::stoi(date.substr(0, 4)), 2000);
    EXPECT_EQ(event, -1);
    // The values are collected even though the window fails to open, which the event of -1
    // reports.
    EXPECT_EQ(valueLegend().item, room);
    // A date already set is kept.
    std::memcpy(arLegendDate, "2001/02/03", 10);
    arxopn(room, &window, &event);
    EXPECT_EQ(std::string(arLegendDate, 10), "2001/02/03");
}

}  // namespace legend_test
