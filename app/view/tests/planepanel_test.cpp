// The work-plane record panel over the program's plane list and a fake toolkit.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "kvtest/viewwindow.h"
#include "view/hooks.h"
#include "view/planelist.h"
#include "view/planepanel.h"
#include "view/windowophooks.h"

namespace viewplanepanel_test {

using kv::view::table;

// Drives the record panel by clicks and wheel turns and checks the real plane list behind it. The
// fixture opens the panel for window 1, click() sets the cell and sends the event, and the panel
// asks the fake toolkit for that cell and for any typed name. gCommon stands in for the common
// work plane: the store hooks read and write it, so a test sees both what a record takes from it
// and what a record puts into it.
std::array<double, 12> gCommon{};
int32_t gCellField = 1, gCellRow = 1;
std::string gTyped;
int32_t gKeyInEvent = -1;
std::string gProposed;
// Indexed by row number directly, 1 to 7, so element 0 stays unused.
std::vector<std::string> gRowTexts(8);

// The program's registered work planes, which the panel keeps.
int32_t count() { return awPlaneListCount; }
// A failed lookup gives "?", which no record here is called, so it shows up as a plain mismatch.
std::string nameOf(int32_t k)
{
    char out[128] = {};
    int32_t length = 0;
    if (awPlaneListGetName(k, out, sizeof out, &length) != 0) return "?";
    return std::string(out, length);
}
double originX(int32_t k)
{
    double frame[12] = {};
    return awPlaneListGet(k, frame) == 0 ? frame[0] : -1;
}
int32_t keyIn(int32_t, int32_t, int32_t, int32_t, int32_t, const char* text, int32_t length, char* out, int32_t,
              int32_t* outLength, int32_t*, int32_t* event)
{
    // What the panel offered is kept apart from the answer, which is gTyped whatever was proposed.
    gProposed.assign(text, length);
    std::memcpy(out, gTyped.data(), gTyped.size());
    *outLength = static_cast<int32_t>(gTyped.size());
    *event = gKeyInEvent;
    return 0;
}
void eventCell(int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column)
{
    *sub = 113;
    *pane = 1;
    *field = gCellField;
    *row = gCellRow;
    *column = 1;
}
void cell(int32_t, int32_t, int32_t field, int32_t row, int32_t, int32_t, const char* text, int32_t length)
{
    // Writes to other fields or rows are dropped, which also keeps the index inside the eight
    // elements.
    if (field == 1 && row >= 1 && row <= 7) gRowTexts[row].assign(text, length);
}

class PlanePanel : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        awPlaneListFree();
        // The origin 1, 2, 3 comes first, then three unit axes; a stored copy is recognised by its
        // first number.
        gCommon = {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        gTyped.clear();
        gKeyInEvent = -1;
        gRowTexts.assign(8, "");
        ViewServices s{};
        kv::view::PanelHooks panels{};
        panels.panelMove = [](int32_t, int32_t, int32_t) -> int32_t { return 0; };
        panels.panelOpen = [](int32_t) -> int32_t { return 0; };
        panels.panelEventCell = eventCell;
        panels.panelKeyIn = keyIn;
        panels.panelCell = cell;
        awSetViewServices(&s);
        kv::view::setPanelHooks(&panels);
        kv::view::WinStoreHooks store{};
        store.commonWorkPlane = [](double* f) { std::copy(gCommon.begin(), gCommon.end(), f); };
        store.setCommonWorkPlane = [](const double* f) { std::copy(f, f + 12, gCommon.begin()); };
        kv::view::setWinStoreHooks(&store);
        fake(1, 3, 1);
        fake(2, 2, 11);
        ASSERT_EQ(awOpenPlaneRecPanel(1), 0);
    }
    void TearDown() override
    {
        awPlaneListFree();
        ViewWindows::TearDown();
    }
    // Record i gets the name "R" plus i and the first frame number i, so either one tells which
    // record is meant after a deletion or a recall.
    void records(int n)
    {
        for (int i = 1; i <= n; ++i) {
            const double frame[12] = {double(i)};
            int32_t k = 0;
            ASSERT_EQ(awPlaneListPut(&k, frame), 0);
            const std::string name = "R" + std::to_string(i);
            ASSERT_EQ(awPlaneListSetName(k, name.data(), static_cast<int32_t>(name.size())), 0);
        }
    }
    int32_t click(int32_t event, int32_t field, int32_t row)
    {
        // The cell must be set before the event is sent, because the panel asks eventCell() for it
        // while handling the event.
        gCellField = field;
        gCellRow = row;
        return awPlaneRecPanelEvent(113, event);
    }
};

TEST_F(PlanePanel, OpensForModelViewsOnly)
{
    EXPECT_EQ(planeRecWin, 1);
    // A refused window answers 1, yet the panel that was open is closed all the same, and events
    // sent to it then answer 1 as well.
    EXPECT_EQ(awOpenPlaneRecPanel(2), 1);
    EXPECT_EQ(planeRecWin, 0);  // closed for the other window first
    EXPECT_EQ(awPlaneRecPanelEvent(113, 1), 1);
}

TEST_F(PlanePanel, FirstRowProposesANameAndStoresTheCommonPlane)
{
    gTyped = "任意1";
    // The list is empty, so row 1 is the first free row and the click adds a record instead of
    // bringing one back.
    EXPECT_EQ(click(1, 1, 1), 0);
    EXPECT_EQ(gProposed, "任意1");
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(nameOf(1), "任意1");
    EXPECT_EQ(originX(1), 1);  // the common plane of that moment
    EXPECT_EQ(awPlaneListSel, 1);
    gKeyInEvent = 3;  // Esc ends the key-in as a cancel
    EXPECT_EQ(click(1, 1, 2), 1);
    EXPECT_EQ(count(), 1);
    gKeyInEvent = -1;
    gTyped.clear();  // an empty name adds nothing
    EXPECT_EQ(click(7, 1, 2), 0);
    EXPECT_EQ(count(), 1);
}

TEST_F(PlanePanel, RightClickDeletesOnlyOnOk)
{
    records(3);
    // The answer has to be waiting before the click, since the question is asked inside the event
    // call.
    kvui::headless::answerNextModal(2);  // Cancel
    EXPECT_EQ(click(3, 1, 2), 0);
    EXPECT_EQ(count(), 3);
    kvui::headless::answerNextModal(1);  // OK
    EXPECT_EQ(click(3, 1, 2), 0);
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(nameOf(2), "R3");
    EXPECT_EQ(gRowTexts[2], "R3");  // the rows below move up
}

TEST_F(PlanePanel, WheelScrollsWithinBounds)
{
    struct Case {
        int records, rotation, top;
    };
    // One notch of 120 moves one row, and down is negative: -240 goes from 0 to 2. Six records do
    // not scroll at all, five notches up from row 3 stop at 0, and fifty down over 20 records stop
    // at 19, the last record counted from 0.
    const Case cases[] = {{6, -120, 0}, {20, -240, 2}, {20, 600, 0}, {20, -6000, 19}};
    for (const Case& c : cases) {
        awPlaneListFree();
        records(c.records);
        planeRecTop = 0;
        if (c.rotation == 600) planeRecTop = 3;
        // The rotation sits in the upper 16 bits. Going through an unsigned type keeps the shift
        // of a negative value well defined: -120 becomes 0xFF880000.
        myEventState().mouseKeys = static_cast<uint32_t>(c.rotation) << 16;
        EXPECT_EQ(awPlaneRecPanelEvent(113, 21), 0);
        EXPECT_EQ(planeRecTop, c.top) << c.records << " " << c.rotation;
    }
}

TEST_F(PlanePanel, BringingBackARecordPutsTheWindowOnTheCommonPlane)
{
    records(2);
    // Starts at 1 so that the -1 below can only come from the recall.
    table().workPlaneState[0] = 1;
    EXPECT_EQ(click(1, 1, 2), 0);
    EXPECT_EQ(table().workPlaneState[0], -1);
    EXPECT_EQ(gCommon[0], 2);
    EXPECT_EQ(awPlaneListSel, 2);
    const double first[12] = {1};
    awResetWorkPlane(2, first);  // a drawing window is left alone
    EXPECT_EQ(gCommon[0], 2);
    EXPECT_EQ(awPlaneListSel, 2);
    awResetWorkPlane(1, first);  // a model view's own plane is no longer a record
    EXPECT_EQ(gCommon[0], 1);
    EXPECT_EQ(awPlaneListSel, 0);
}

}  // namespace viewplanepanel_test
