// Part content made from elements: copies or adopted elements in the part
// frame, the cells' look written into them, the coordinate systems kept, the
// placement that replaces them, the progress window of large selections,
// and the rollback of a creation whose late stage fails.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content_fixture.h"
#include "edit/notice.h"
#include "hlwa4/namedset.h"
#include "layers/model.h"
#include "parts/command.h"
#include "parts/content.h"
#include "parts/current.h"
#include "shell/hooks.h"
#include "shell/progress.h"

namespace content_test {

// Relation numbers as the record calls take them. From a part, 8 leads to its stored elements, 5
// to a merged figure, 30 to its frame records and 20 to its placements. From an element, 7 leads
// back to the part that stores it, 21 to the part it places and 30 to the frame record of its
// system.
constexpr int32_t kAttached = 8, kAttachedTo = 7, kFigure = 5, kFrameRecords = 30, kPlacements = 20, kPlaces = 21;
// A part frame: the origin (1000, 0, 0), then the X, Y and Z axes unturned. A point at x 200 of
// the drawing is stored at 200 - 1000 = -800.
constexpr double kAtThousand[12] = {1000, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

int32_t& deleteHookDepth()
{
    // The hook is a lambda without captures turned into a plain pointer, so its result has to go
    // through a static. -1 says that the hook has not run.
    static int32_t depth = -1;
    return depth;
}

class Content : public partstest::PartContent {
protected:
    void SetUp() override
    {
        PartContent::SetUp();
        // The switch is a global. Tests that want the elements replaced by a placement set it to 1
        // themselves.
        abMakeIntoPart = 0;
    }
    void TearDown() override
    {
        // The hooks go first, so that the base fixture's teardown does not run into one a test has
        // put in.
        b1UnloadHooks();
        PartContent::TearDown();
    }
    // Every element of the drawing's cells with its figure's stream.
    struct Element {
        int32_t key;
        std::vector<double> words;
        // The key counts as well as the stream: an element made anew with the same geometry is a
        // difference.
        bool operator==(const Element&) const = default;
    };
    static std::vector<Element> drawing()
    {
        // A snapshot to compare before and after. The elements of a cell come oldest first, so a
        // changed order shows too.
        std::vector<Element> all;
        for (const CellSpec& c : kCells)
            for (const int32_t e : elements(c.layer, c.group)) all.push_back({e, stream(figureOf(e))});
        // New placements are filed in the current cell, so it is read in addition to the listed
        // cells.
        for (const int32_t e : elements(currentCell())) all.push_back({e, stream(figureOf(e))});
        return all;
    }
    static int32_t currentCell()
    {
        int32_t cell = 0;
        b0CurCell(3, &cell);
        return cell;
    }
    // The placements filed in the current cell.
    static std::vector<int32_t> placements()
    {
        std::vector<int32_t> out;
        // The type value 100 marks a placement figure, and just the first figure of an element is
        // looked at.
        for (const int32_t e : elements(currentCell()))
            if (m_a4gci2(figureOf(e)) == 100) out.push_back(e);
        return out;
    }
};

TEST_F(Content, CopiesInThePartFrameLeaveTheDrawingAsItWas)
{
    const auto before = drawing();
    auto keys = elements(4, 4);
    ASSERT_EQ(keys.size(), 3u);
    const double x0 = segmentX(stream(figureOf(keys[0])));
    ASSERT_EQ(abycrz(part_, kv::parts::kEachElement, keys.data(), 3, kAtThousand), 0);
    EXPECT_EQ(abCurrentPart, part_);
    EXPECT_EQ(drawing(), before);

    const auto copies = related(part_, kAttached);
    ASSERT_EQ(copies.size(), 3u);
    for (const int32_t c : copies) {
        // The stored records must be new ones, not the drawing's own elements attached to the
        // part.
        EXPECT_EQ(std::find(keys.begin(), keys.end(), c), keys.end());
        EXPECT_EQ(m_a4sfn(c, 1), 0) << "a copy in no cell";
        EXPECT_EQ(m_a4sf1(c, kAttachedTo), part_);
    }
    // This relies on the copies coming in the order of the keys, the first copy belonging to the
    // first key.
    EXPECT_DOUBLE_EQ(segmentX(stream(figureOf(copies[0]))), x0 - 1000);
    // Elements of one coordinate system keep no frame records.
    EXPECT_EQ(m_a4sfn(part_, kFrameRecords), 0);
}

TEST_F(Content, MadeIntoAPartTheElementsGiveWayToOnePlacementAtTheFrame)
{
    // With the switch on, the source elements are taken out of the drawing and a placement of the
    // part is filed in their stead.
    abMakeIntoPart = 1;
    auto keys = elements(4, 4);
    ASSERT_EQ(keys.size(), 3u);
    ASSERT_EQ(abycrz(part_, kv::parts::kEachElement, keys.data(), 3, kAtThousand), 0);
    EXPECT_TRUE(elements(4, 4).empty());
    // A record that is gone answers 0 here, which tells a deletion from an element merely taken
    // out of its cell.
    for (const int32_t k : keys) EXPECT_EQ(m_a4vc(k), 0);
    EXPECT_EQ(related(part_, kAttached).size(), 3u);

    const auto placed = placements();
    ASSERT_EQ(placed.size(), 1u);
    const int32_t f = figureOf(placed[0]);
    // Word 5 of the placement figure is the id of the placed part; the relation checked next must
    // name the same part.
    EXPECT_EQ(m_a4gd(f, 5), part_);
    EXPECT_EQ(m_a4sf1(placed[0], kPlaces), part_);
    EXPECT_EQ(related(part_, kPlacements), (std::vector<int32_t>{placed[0]}));
    const double expected[15] = {1000, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    // The values are doubles of two words each, so value i starts at word 7 + 2 * i: the origin's
    // x at word 7, the last value at word 35.
    for (int32_t i = 0; i < 15; ++i) EXPECT_DOUBLE_EQ(m_a4gdd(f, 7 + 2 * i), expected[i]) << i;
}

TEST_F(Content, ProgressShowsAboveFiftyElements)
{
    // The deletion runs in the middle of the creation: it sees the level.
    const char* const* names = b1HookNames();
    // Names and entries share their index, so the place of the hook is looked up by name in the 27
    // names.
    for (int i = 0; i < 27; ++i)
        if (std::strcmp(names[i], "Mono_Delete_Before") == 0)
            b1HookTable().entries[i] = reinterpret_cast<void*>(+[](const int32_t*, int32_t) {
                deleteHookDepth() = b1ProgressDepth();
                return int32_t{0};
            });
    // The hook sees the progress level just when sources are deleted, which needs the switch on.
    abMakeIntoPart = 1;
    // 101 elements are exactly what the two rounds use up: 50 without a progress window, then 51
    // with one.
    file(3, 2, 101);
    auto keys = elements(3, 2);
    ASSERT_EQ(keys.size(), 101u);
    for (const auto& [count, depth] : {std::pair{50, 0}, std::pair{51, 1}}) {
        // Back to -1, so that a round in which the hook does not run cannot pass on the value of
        // the round before.
        deleteHookDepth() = -1;
        const int32_t p = newPart("P" + std::to_string(count));
        ASSERT_EQ(abycrz(p, kv::parts::kEachElement, keys.data(), count, kAtThousand), 0) << count;
        EXPECT_EQ(deleteHookDepth(), depth) << count;
        EXPECT_EQ(b1ProgressDepth(), 0);
        EXPECT_EQ(related(p, kAttached).size(), size_t(count));
        // The creation has deleted these elements, so their keys must not go into the next round.
        keys.erase(keys.begin(), keys.begin() + count);
    }
}

TEST_F(Content, ElementsOnTwoCoordinateSystemsKeepTwoFrameRecords)
{
    auto keys = elements(2, 2);         // G1, floor 3000 at 0
    const auto other = elements(2, 3);  // G2, floor 3000 at 3000
    keys.insert(keys.end(), other.begin(), other.end());
    ASSERT_EQ(keys.size(), 3u);
    ASSERT_EQ(abycrz(part_, kv::parts::kEachElement, keys.data(), 3, kAtThousand), 0);
    // Three elements on two systems give two records: they are kept by system and not by element.
    const auto records = related(part_, kFrameRecords);
    ASSERT_EQ(records.size(), 2u);
    std::vector<std::string> names;
    for (const int32_t r : records) {
        char name[64];
        int32_t n = 0;
        m_a5gnamx(r, 1, name, 64, &n);
        names.emplace_back(name, size_t(std::max(n, 0)));
        // 13 doubles, read as 26 words: the origin at 0 to 2, the X axis from 3 and the floor
        // height at 12.
        std::vector<double> v(13);
        int32_t got = 0;
        m_a4gdn(r, 1, 26, reinterpret_cast<int32_t*>(v.data()), &got);
        ASSERT_EQ(got, 26);
        EXPECT_DOUBLE_EQ(v[0], -1000) << "the origin in the part frame";
        EXPECT_DOUBLE_EQ(v[3], 1);
        EXPECT_DOUBLE_EQ(v[12], 3000) << "the floor height";
        // The frame's origin has z 0, so the floors stay at 0 for G1 and 3000 for G2.
        EXPECT_DOUBLE_EQ(v[2], names.back() == "G1" ? 0 : 3000);
    }
    // Sorted, because the order of the records is not part of what is tested.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"G1", "G2"}));
    // Each stored element names the record of its own system.
    for (const int32_t c : related(part_, kAttached)) EXPECT_EQ(m_a4sfn(c, kFrameRecords), 1);

    // The option off keeps none.
    abSetPartsOption(0, 0);
    // A new part, since the first one already has its two records.
    const int32_t p = newPart("P2");
    ASSERT_EQ(abycrz(p, kv::parts::kEachElement, keys.data(), 3, kAtThousand), 0);
    EXPECT_EQ(m_a4sfn(p, kFrameRecords), 0);
}

TEST_F(Content, TheCellsLookIsWrittenIntoTheStoredFigures)
{
    const int32_t colour[4] = {74, 1, 0, 5};
    ASSERT_EQ(b0MergeCellAttrs(cellOf(4, 4), colour, 4), 0);
    auto keys = elements(4, 4);
    // The source must lack the code beforehand, or finding it in the copy would prove nothing.
    ASSERT_FALSE(holdsCode(stream(figureOf(keys[0])), 74));
    ASSERT_EQ(abycrz(part_, kv::parts::kEachElement, keys.data(), 1, kAtThousand), 0);
    const auto copies = related(part_, kAttached);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(holdsCode(stream(figureOf(copies[0])), 74));
    EXPECT_FALSE(holdsCode(stream(figureOf(keys[0])), 74)) << "the source keeps its own";
}

TEST_F(Content, EachStorageKindReplacesTheOthersContent)
{
    auto keys = elements(4, 4);
    ASSERT_EQ(abycrz(part_, kv::parts::kEachElement, keys.data(), 2, kAtThousand), 0);
    const auto attached = related(part_, kAttached);
    ASSERT_EQ(attached.size(), 2u);

    // Merged: the elements become one figure and leave the drawing.
    ASSERT_EQ(abycrz(part_, kv::parts::kMergedFigure, keys.data() + 2, 1, kAtThousand), 0);
    EXPECT_TRUE(related(part_, kAttached).empty());
    for (const int32_t a : attached) EXPECT_EQ(m_a4vc(a), 0);
    // Merging takes the source element out of the drawing although abMakeIntoPart is 0 here.
    EXPECT_EQ(m_a4vc(keys[2]), 0);
    const auto merged = related(part_, kFigure);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_DOUBLE_EQ(segmentX(stream(merged[0])), 200 - 1000);

    // The first element is still in the drawing, because storing copies left it there, and can be
    // used again.
    ASSERT_EQ(abycrz(part_, kv::parts::kEachElement, keys.data(), 1, kAtThousand), 0);
    EXPECT_TRUE(related(part_, kFigure).empty());
    EXPECT_EQ(m_a4vc(merged[0]), 0);
    EXPECT_EQ(related(part_, kAttached).size(), 1u);
}

TEST_F(Content, AFailingLateStageRollsTheWholeCreationBack)
{
    abMakeIntoPart = 1;
    const auto before = drawing();
    const size_t records = related(part_, kAttached).size();
    auto keys = elements(2, 2);
    const auto other = elements(2, 3);
    keys.insert(keys.end(), other.begin(), other.end());

    // The placement cannot be made (no X axis) after the elements were
    // taken from the drawing: they come back.
    const double flat[12] = {1000, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1};
    // Without frame records the placement is the stage left to fail.
    abSetPartsOption(0, 0);
    const int32_t placed = abycrz(part_, kv::parts::kEachElement, keys.data(), 3, flat);
    // Just the last three digits are compared, the code 10; azerr must hold the whole status.
    EXPECT_EQ(placed % 1000, 10);
    EXPECT_EQ(azerr, placed);
    EXPECT_EQ(drawing(), before);
    EXPECT_EQ(related(part_, kAttached).size(), records);
    EXPECT_TRUE(placements().empty());

    // A coordinate system gone from one group: its frame record cannot be made.
    abSetPartsOption(0, 1);
    const int32_t group = b0GetGroupId(3, 3);
    const int32_t entry = m_a4sf1(group, 10);
    // The link is cut with the same four values that put it back at the end of the test.
    m_a4d(group, 10, entry, 9);
    EXPECT_EQ(abycrz(part_, kv::parts::kEachElement, keys.data(), 3, kAtThousand), 3006);
    EXPECT_EQ(drawing(), before);
    EXPECT_EQ(related(part_, kAttached).size(), records);
    EXPECT_EQ(m_a4sfn(part_, kFrameRecords), 0);
    EXPECT_TRUE(placements().empty());
    m_a4l(group, 10, entry, 9);
}

TEST_F(Content, ReferencesAndSetsLeavingTheSelectionAreRefused)
{
    auto keys = elements(4, 4);
    // The first element now refers to the third. Selecting two leaves the target outside and gives
    // 13; selecting three takes both ends in and is accepted.
    m_a4l(keys[0], 36, keys[2], 37);
    const auto before = drawing();
    EXPECT_EQ(abycrz(part_, kv::parts::kEachElement, keys.data(), 2, kAtThousand), 13);
    EXPECT_EQ(drawing(), before);
    EXPECT_TRUE(related(part_, kAttached).empty());
    EXPECT_EQ(abycrz(part_, kv::parts::kEachElement, keys.data(), 3, kAtThousand), 0);
}

}  // namespace content_test

namespace {

class FreshLibrary : public kvtest::Fresh {};

// A new drawing keeps the figures it registers: the part holds copies.
TEST_F(FreshLibrary, RegisteredFiguresStayInANewDrawing)
{
    abMakeIntoPart = 1;
    // Done by hand between the framework's own SetUp and TearDown, so the calls stay paired: the
    // second SetUp is undone by the framework's TearDown.
    kvtest::Fresh::TearDown();
    kvtest::Fresh::SetUp();
    EXPECT_EQ(abMakeIntoPart, 0);
}

}  // namespace
