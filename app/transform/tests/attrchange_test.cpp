// The attribute change of the selected entries on fixture streams: a panel
// click scripted as the records it gives, the placed-part test answered by a
// double, the class table checked against the stream after every change.
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "editstate_fixture.h"
#include "hlwa4/record.h"
#include "hlwaz/providerapi.h"
#include "hlwaz/status.h"
#include "kvtest/database.h"
#include "kvtest/elementtext.h"
#include "kvtest/tempdir.h"
#include "materials/api.h"
#include "parts/api.h"
#include "transform/highlight.h"
#include "transform/mode.h"
#include "transform/state.h"

namespace {

using Words = std::vector<double>;
using kvtest::ElementText;

struct Seen {
    Words records;         // what the next panel click gives
    int32_t dispatch = 0;  // what bcPanelDispatch answers
    int32_t placedPart = 7;
    Words mappedFigure;  // the figure words bcTexMapCoordsB was given
    int32_t mappedWords = 0, mapCalls = 0;
};
Seen* seen = nullptr;

const BqDisplay kQuietDisplay{
    [](const double*, int32_t, double*, int32_t, int32_t* written) { return (*written = 0); },
    [](const double*, int32_t, int32_t* id) { return (*id = 1, 0); },
    [](const double*, int32_t, int32_t* id) { return (*id = 1, 0); },
    [](const int32_t*, int32_t) {},
    [](const int32_t*, int32_t) {},
    [](const int32_t*, int32_t) {},
    [](int32_t* shape) { *shape = 0; },
    [](int32_t) {},
    [](int32_t) {},
};

class AttrChange : public transformtest::EditState {
protected:
    void SetUp() override
    {
        transformtest::EditState::SetUp();
        seen = &state;
        bqSetDisplay(&kQuietDisplay);
        materials = MaterialsApi{};
        materials.bcPanelDispatch = [](int32_t*, int32_t*, int32_t* buffer, int32_t capacity, int32_t* count) {
            *count = 0;
            if (seen->dispatch != 0) return seen->dispatch;
            const int32_t halves = 2 * static_cast<int32_t>(seen->records.size());
            if (halves > capacity) return int32_t{1};
            std::memcpy(buffer, seen->records.data(), sizeof(double) * seen->records.size());
            *count = halves;
            return int32_t{0};
        };
        materials.bcTexMapCoordsB = [](int32_t* attrs, int32_t attrWords, const double* figure, int32_t words) {
            ++seen->mapCalls;
            seen->mappedWords = attrWords;
            seen->mappedFigure.assign(figure, figure + words);
            double origin = 42;
            std::memcpy(attrs + 2 * 4, &origin, 8);  // the texture origin's x
            return int32_t{0};
        };
        kv::lateTable<MaterialsApi>().install(&materials);
        parts = PartsApi{};
        parts.abPlacedPartId = [](int32_t) { return seen->placedPart; };
        kv::lateTable<PartsApi>().install(&parts);
        undo.assign(4000, 0);
        bqEditState.undoCopy = undo.data();
        bqEditState.undoLength = bqEditState.undoCount = 0;
        drawing = std::make_unique<kvtest::ScratchDatabase>(dir.file("a"));
        // A key record of no figure: the bracket's material view finds none.
        int32_t record = 0;
        ASSERT_EQ(m_a4ck(&record), 0);
        bqEditState.editedRecord = record;
        selectedCount = 0;
    }
    void TearDown() override
    {
        kv::lateTable<MaterialsApi>().install(nullptr);
        kv::lateTable<PartsApi>().install(nullptr);
        bqSetDisplay(nullptr);
        bqEditState.editedRecord = 0;
        bqEditState.undoCopy = nullptr;
        selectedCount = 0;
        seen = nullptr;
        drawing.reset();
        transformtest::EditState::TearDown();
    }
    void select(std::initializer_list<int32_t> rows)
    {
        selectedCount = 0;
        for (const int32_t r : rows) selectedEntries[selectedCount++] = r;
    }
    int32_t click(const std::string& records)
    {
        state.records = ElementText::parse(records);
        int32_t source = 120, event = 10;
        return bqbcchg(&source, &event);
    }
    int32_t rowOfWord(int32_t word) const
    {
        for (int32_t i = 0; i < bqClassTable.count; ++i)
            if (bqClassTable.words[i] == word) return i;
        return -1;
    }

    Seen state;
    kvtest::TempDir dir;
    std::unique_ptr<kvtest::ScratchDatabase> drawing;
    MaterialsApi materials{};
    PartsApi parts{};
    Words undo;
};

// A placed part: a set of a polyline and a line; rows 0 set, 1 polyline,
// 2-7 its segments and points, 8 the line (word 11).
const char* const kPart = "( 35 ( 6 0 0 0 1 0 0 1 1 0 ) ( 5 2 2 0 3 3 0 ) )";
const char* const kRed = "( 74 i:1:5 0 )";
const char* const kBlue = "( 74 i:1:9 0 )";
const char* const kDashed = "( 73 i:2:0 0 )";

TEST_F(AttrChange, AColourClickWrapsTheSelectedSegmentsPolylineInABracket)
{
    load(kPart);
    const int32_t rowsBefore = bqClassTable.count;
    ASSERT_EQ(bqClassTable.kinds[2], 5);
    select({2});
    const Words before = stream();
    ASSERT_EQ(click(kRed), 0);
    EXPECT_EQ(stream(), ElementText::parse("( 35 ( 137 i:3:0 ) ( 74 i:1:5 0 ) ( 6 0 0 0 1 0 0 1 1 0 ) ( 138 i:0:0 ) "
                                           "( 5 2 2 0 3 3 0 ) )"));
    EXPECT_TRUE(tableMatchesStream());
    EXPECT_EQ(bqClassTable.count, rowsBefore + 2);
    // The selection moved with its row: still the polyline's first segment,
    // and the line kept its pick id two rows down.
    EXPECT_EQ(selectedEntries[0], 3);
    EXPECT_EQ(bqClassTable.pickIds[3], 102);
    EXPECT_EQ(bqClassTable.pickIds[10], 108);
    EXPECT_EQ(bqClassTable.words[10], 18);
    EXPECT_EQ(bqClassTable.kinds[1], 137);
    EXPECT_EQ(bqClassTable.kinds[9], 138);
    // One undo step holding the stream before the click.
    EXPECT_EQ(bqEditState.undoCount, 1);
    ASSERT_EQ(bqEditState.undoLength, int32_t(before.size()));
    EXPECT_EQ(Words(undo.begin(), undo.begin() + bqEditState.undoLength), before);
}

TEST_F(AttrChange, LaterClicksMergeIntoTheBracketReplacingRecordsOfTheSameCode)
{
    load(kPart);
    select({2});
    ASSERT_EQ(click(kRed), 0);
    const int32_t rows = bqClassTable.count;
    ASSERT_EQ(click(kBlue), 0);
    EXPECT_EQ(stream(), ElementText::parse("( 35 ( 137 i:3:0 ) ( 74 i:1:9 0 ) ( 6 0 0 0 1 0 0 1 1 0 ) ( 138 i:0:0 ) "
                                           "( 5 2 2 0 3 3 0 ) )"));
    EXPECT_EQ(bqClassTable.count, rows);
    ASSERT_EQ(click(kDashed), 0);
    EXPECT_EQ(stream(), ElementText::parse("( 35 ( 137 i:6:0 ) ( 73 i:2:0 0 ) ( 74 i:1:9 0 ) ( 6 0 0 0 1 0 0 1 1 0 ) "
                                           "( 138 i:0:0 ) ( 5 2 2 0 3 3 0 ) )"));
    EXPECT_TRUE(tableMatchesStream());
    EXPECT_EQ(bqClassTable.pickIds[rowOfWord(21)], 108);  // the line's row followed its words
    EXPECT_EQ(bqEditState.undoCount, 3);

    // The push row itself selected: its bracket takes the records.
    select({1});
    ASSERT_EQ(click(kRed), 0);
    EXPECT_EQ(stream(), ElementText::parse("( 35 ( 137 i:6:0 ) ( 74 i:1:5 0 ) ( 73 i:2:0 0 ) ( 6 0 0 0 1 0 0 1 1 0 ) "
                                           "( 138 i:0:0 ) ( 5 2 2 0 3 3 0 ) )"));
    EXPECT_TRUE(tableMatchesStream());
}

TEST_F(AttrChange, SeveralSelectedElementsEachGetABracketAndEnclosingCountsFollow)
{
    // A set nested in the part: both sets grow by each bracket.
    load("( 35 ( 35 ( 2 1 1 1 ) ( 2 2 2 2 ) ) )");
    select({2, 3});
    ASSERT_EQ(click(kRed), 0);
    EXPECT_EQ(stream(), ElementText::parse("( 35 ( 35 ( 137 i:3:0 ) ( 74 i:1:5 0 ) ( 2 1 1 1 ) ( 138 i:0:0 ) "
                                           "( 137 i:3:0 ) ( 74 i:1:5 0 ) ( 2 2 2 2 ) ( 138 i:0:0 ) ) )"));
    EXPECT_TRUE(tableMatchesStream());
    EXPECT_EQ(selectedEntries[0], 3);
    EXPECT_EQ(selectedEntries[1], 6);
}

TEST_F(AttrChange, RefusalsAndNothingToDoLeaveTheStreamAsItWas)
{
    struct Case {
        const char* name;
        const char* stream;
        int32_t selected, placedPart, dispatch, result;
    };
    const Case cases[] = {
        {"not a placed part", kPart, 2, 0, 0, 2},
        {"inside a composite", "( 35 ( 22 ( 5 0 0 0 1 0 0 ) ( 5 1 0 0 2 0 0 ) ) )", 2, 7, 0, 2},
        {"no panel took it", kPart, 2, 7, 1, 1},
    };
    for (const Case& c : cases) {
        load(c.stream);
        select({c.selected});
        state.placedPart = c.placedPart;
        state.dispatch = c.dispatch;
        const Words before = stream();
        const int32_t rows = bqClassTable.count;
        EXPECT_EQ(click(kRed), c.result) << c.name;
        EXPECT_EQ(azerr, c.result) << c.name;
        EXPECT_EQ(stream(), before) << c.name;
        EXPECT_EQ(bqClassTable.count, rows) << c.name;
        EXPECT_EQ(bqEditState.undoCount, 0) << c.name;
    }
    // A point marker only for a line element: the lines' class keeps no
    // surface record, and nothing kept refuses.
    load(kPart);
    select({8});
    state.placedPart = 7, state.dispatch = 0;
    EXPECT_EQ(click("( 81 i:3:0 0 )"), 2);
    // No figure under edit: done, nothing changed.
    bqEditState.editedRecord = 0;
    const Words before = stream();
    EXPECT_EQ(click(kRed), 0);
    EXPECT_EQ(stream(), before);
}

TEST_F(AttrChange, NoRoomPutsStreamTableAndSelectionBack)
{
    load(kPart);
    bqEditState.streamCapacity = length() + 9;  // room for the first bracket only
    select({8, 2});
    const Words before = stream();
    const std::vector<transformtest::Row> rows = this->rows();
    ASSERT_EQ(click(kRed), 3);
    EXPECT_EQ(azerr, 3);
    EXPECT_EQ(stream(), before);
    EXPECT_EQ(this->rows(), rows);
    EXPECT_EQ(selectedEntries[0], 8);
    EXPECT_EQ(selectedEntries[1], 2);
    EXPECT_EQ(bqEditState.undoCount, 0);
}

TEST_F(AttrChange, ATextureCoordinateRecordIsMappedOntoTheElementBeforeItIsStored)
{
    // A face of the part: surfaces keep every record.
    const char* const face = "( 25 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 1 )";
    load(std::string("( 35 ") + face + " )");
    select({1});
    std::string record = "( 83";
    for (int k = 0; k < 15; ++k) record += " 0";
    record += " )";
    ASSERT_EQ(click(record + " " + kRed), 0);
    EXPECT_EQ(state.mapCalls, 1);
    EXPECT_EQ(state.mappedWords, 16);
    EXPECT_EQ(state.mappedFigure, ElementText::parse(face));
    // The mapped record is what the bracket holds.
    const Words s = stream();
    ASSERT_EQ(transformtest::lowOf(&s[1]), 137);
    ASSERT_EQ(transformtest::lowOf(&s[2]), 19);
    ASSERT_EQ(transformtest::lowOf(&s[3]), 83);
    EXPECT_EQ(s[3 + 4], 42);
    EXPECT_EQ(transformtest::lowOf(&s[19]), 74);
    EXPECT_TRUE(tableMatchesStream());
}

}  // namespace
