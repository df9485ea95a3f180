// The delete command b0del and the keyword sub-commands B0SUB on a drawing
// with an undo journal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "edit/editcmd.h"
#include "edit/services.h"
#include "editcmd_fixture.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "materials/api.h"
#include "shell/undo.h"

namespace edittest {
namespace {

using Numbers = std::vector<int32_t>;

class DeleteCommandTest : public EditCommandDrawing {};

TEST_F(DeleteCommandTest, ClicksToggleBoxesAddAndConfirmDeletes)
{
    const auto f = figures();
    const size_t before = allElements().size();
    Script& s = script();
    s.answers = {
        {0, -1, 30, {}, {}, 127},  // Delete with nothing listed: nothing
        {0, -1, 1, {f[0]}},        // click: listed
        {0, -1, 1, {f[0]}},        // the second click takes it off
        {0, -1, 4, {f[1], f[2]}},  // a box adds
        {0, -1, 4, {f[2], f[3]}},  // a box never removes
        {0, -1, 30, {}, {}, 13},   // Enter deletes three in one step
        {0, -1, 7},                // double click with nothing listed ends
        {0, -1, 1, {f[0]}},        // never reached
    };
    int32_t window = -1, event = 0;
    EXPECT_EQ(b0del(&window, &event), 0);
    EXPECT_EQ(allElements().size(), before - 3);
    EXPECT_EQ(caption(), "消去");
    EXPECT_EQ(s.answers.size(), 1u);
    undo_back(1);  // one step undoes the three
    EXPECT_EQ(allElements().size(), before);
}

TEST_F(DeleteCommandTest, EscEmptiesThenEnds)
{
    const auto f = figures();
    Script& s = script();
    s.answers = {{0, -1, 1, {f[0]}}, {0, -1, 3}, {0, -1, 3}, {0, -1, 1, {f[0]}}};
    int32_t window = -1, event = 0;
    const size_t before = allElements().size();
    EXPECT_EQ(b0del(&window, &event), 0);
    EXPECT_EQ(s.answers.size(), 1u);
    EXPECT_EQ(allElements().size(), before);
}

class KeywordCommandTest : public EditCommandDrawing {};

TEST_F(KeywordCommandTest, RefusedDeletionKeepsTheCurrentCellAndLeavesNoStep)
{
    ASSERT_EQ(b0SetCurrent(3, 1, 3), 0);
    int32_t before = 0;
    b0GetCurGroupId(3, &before);
    Script& s = script();
    s.commands = {{0, 112, {999999, -1}}, {0, 113, {999999, -1}}};
    const int32_t step = undo_step_number();
    int32_t window = -1, event = 0;
    EXPECT_EQ(B0SUB(&window, &event), 0);
    EXPECT_NE(s.intStore[1], 0);
    int32_t current = 0;
    b0GetCurGroupId(3, &current);
    EXPECT_EQ(current, before);
    EXPECT_EQ(undo_step_number(), step);
    EXPECT_EQ(undo_operation_open(), 0);
}

TEST_F(KeywordCommandTest, MaterialFilesAndTheKeyInWindow)
{
    MaterialsApi m = kv::materials::api();
    static int32_t reads = 0;
    reads = 0;
    m.bcmget = [](const char*, int32_t*, int32_t, int32_t* length) {
        ++reads;
        *length = 0;
        return int32_t{1};
    };
    kv::lateTable<MaterialsApi>().install(&m);
    const int32_t key = 1;
    EXPECT_EQ(b0smat(&key, 0, "WOOD", 4), 0);  // a count of 0 reads nothing
    EXPECT_EQ(reads, 0);
    const std::string longName(300, 'A');
    EXPECT_EQ(b0slmat(longName.data(), int32_t(longName.size())), 0);  // too long: nothing, no box
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(script().boxes.empty());
    EXPECT_EQ(b0smat(&key, 1, "WOOD", 4), 1);
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(script().boxes.size(), 1u);
    EXPECT_EQ(script().boxes[0].rfind("ARC B0SMAT File ", 0), 0u);
    // A file read whole goes to the material change with all its words.
    static int32_t changed = -1;
    m.bcmget = [](const char*, int32_t* record, int32_t, int32_t* length) {
        const int32_t colour[6] = {74, 2, 0, 0, 0, 0};
        std::memcpy(record, colour, sizeof colour);
        *length = 3;
        return int32_t{0};
    };
    m.BCZCHG = [](const int32_t*, int32_t, const int32_t*, int32_t words) { return changed = words, int32_t{0}; };
    kv::lateTable<MaterialsApi>().install(&m);
    EXPECT_EQ(b0smat(&key, 1, "WOOD", 4), 0);
    EXPECT_EQ(changed, 3);

    // Key-in mode: an empty line ends without a message.
    Script& s = script();
    s.menuMode = 0;
    s.commands = {{3}};
    s.lines = {""};
    messages().clear();
    int32_t window = -1, event = 0;
    EXPECT_EQ(B0SUB(&window, &event), 0);
    EXPECT_TRUE(messages().empty());

    // 21 arguments typed: 10024, the process goes on.
    s.commands = {{0, 107, std::vector<int32_t>(21, 0)}};
    EXPECT_EQ(B0SUB(&window, &event), 9999);
    EXPECT_TRUE(reported(10024));
    EXPECT_EQ(s.fatalStops, 0);
}

}  // namespace
}  // namespace edittest
