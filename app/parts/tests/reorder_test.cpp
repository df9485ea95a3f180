// The current part moved in its class's order: its own cell and the next
// keep it, the first cell and the end move it, moves in a row are one undo
// step, a database part or one part alone; the pointing loop.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "parts/current.h"
#include "parts/listwindow.h"
#include "parts/reorder.h"
#include "parts/slots.h"
#include "shell/undo.h"
#include "window/events.h"

namespace reorder_test {

struct Click {
    int32_t window, event, pane, field, row, column;
};
std::deque<Click>& clicks()
{
    static std::deque<Click> c;
    return c;
}
Click last{};
int32_t point(int32_t* window, int32_t* event)
{
    if (clicks().empty()) {
        *event = 999;
        return 0;
    }
    last = clicks().front();
    clicks().pop_front();
    *window = last.window;
    *event = last.event;
    return 0;
}
void cell(int32_t* pane, int32_t* field, int32_t* row, int32_t* column)
{
    *pane = last.pane;
    *field = last.field;
    *row = last.row;
    *column = last.column;
}

class Reorder : public partstest::PartContent {
protected:
    void SetUp() override
    {
        PartContent::SetUp();
        clicks().clear();
        static const kv::parts::ReorderHooks hooks{&point, &cell};
        kv::parts::setReorderHooks(&hooks);
        savedColumns_ = abListLayout.columns;
        abListLayout.columns = 4;
        PartsListState.list.firstPart = 0;
    }
    void TearDown() override
    {
        abListLayout.columns = savedColumns_;
        abCurrentPart = 0;
        kv::parts::setReorderHooks(nullptr);
        PartContent::TearDown();
    }
    std::vector<int32_t> order() const
    {
        const PartsDirCache* c = kv::parts::dirCache(1, abGetDbSlot());
        return related(c->openItem, 16);
    }
    int32_t savedColumns_ = 0;
};

TEST_F(Reorder, OnePartAloneOrNoInternalPartCurrentMovesNothing)
{
    abCurrentPart = part_;
    int32_t window = 3, event = 1;
    clicks() = {{3, kEvLeftDown, 1, 2, 1, 1}};
    EXPECT_EQ(abReorderPart(&window, &event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(clicks().size(), 1u) << "no click waited for";
    abCurrentPart = -part_;
    EXPECT_EQ(abReorderPart(&window, &event), 9);
    int32_t moved = 0;
    EXPECT_EQ(abMovePartInClass(0, &moved), 9);
}

TEST_F(Reorder, TheCellsPickWhereThePartGoesAndMovesInARowAreOneStep)
{
    const int32_t p2 = newPart("P2"), p3 = newPart("P3"), p4 = newPart("P4");
    ASSERT_EQ(order(), (std::vector<int32_t>{part_, p2, p3, p4}));
    abCurrentPart = p3;
    int32_t moved = -1;
    for (const int32_t same : {2, 3}) {
        ASSERT_EQ(abMovePartInClass(same, &moved), 0);
        EXPECT_EQ(moved, 0) << same;
    }
    const int32_t steps = undo_current_step();
    ASSERT_EQ(abMovePartInClass(0, &moved), 0);
    EXPECT_EQ(order(), (std::vector<int32_t>{p3, part_, p2, p4}));
    ASSERT_EQ(abMovePartInClass(4, &moved), 0);
    EXPECT_EQ(order(), (std::vector<int32_t>{part_, p2, p4, p3})) << "the end";
    EXPECT_GT(undo_current_step(), steps);
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(order(), (std::vector<int32_t>{part_, p2, p3, p4})) << "both moves in one step";

    // Pointing: a mouse move and a press on the name pane wait; a press on
    // the first cell moves it there.
    abCurrentPart = p4;
    clicks() = {{3, 10, 0, 0, 0, 0}, {3, kEvLeftDown, 2, 1, 1, 1}, {3, kEvLeftDown, 1, 2, 1, 1}};
    int32_t window = 3, event = 0;
    ASSERT_EQ(abReorderPart(&window, &event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(order(), (std::vector<int32_t>{p4, part_, p2, p3}));
    clicks() = {{3, kEvRightDown, 1, 2, 1, 1}};
    EXPECT_EQ(abReorderPart(&window, &event), 1);
    EXPECT_EQ(order(), (std::vector<int32_t>{p4, part_, p2, p3}));
}

}  // namespace reorder_test
