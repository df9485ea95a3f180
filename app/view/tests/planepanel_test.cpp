// The work-plane record panel over a fake record store and toolkit.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "kvtest/viewwindow.h"
#include "view/planepanel.h"

namespace viewplanepanel_test {

using kv::view::table;

struct Record {
    std::string name;
    std::array<double, 12> frame;
};
std::vector<Record> gRecords;
int32_t gCurrent = 0;
std::array<double, 12> gCommon{};
int32_t gCellField = 1, gCellRow = 1;
std::string gTyped;
int32_t gKeyInEvent = -1;
std::string gProposed;
std::vector<std::string> gRowTexts(8);

int32_t count() { return static_cast<int32_t>(gRecords.size()); }
int32_t name(int32_t k, char* out, int32_t capacity, int32_t* length)
{
    if (k < 1 || k > count()) return 2;
    *length = std::min<int32_t>(capacity, static_cast<int32_t>(gRecords[k - 1].name.size()));
    std::memcpy(out, gRecords[k - 1].name.data(), *length);
    return 0;
}
int32_t frame(int32_t k, double* out)
{
    if (k < 1 || k > count()) return 2;
    std::copy(gRecords[k - 1].frame.begin(), gRecords[k - 1].frame.end(), out);
    return 0;
}
int32_t store(int32_t* k, const double* f)
{
    Record r;
    std::copy(f, f + 12, r.frame.begin());
    gRecords.push_back(r);
    *k = count();
    return 0;
}
int32_t setName(int32_t k, const char* text, int32_t length)
{
    if (k < 1 || k > count()) return 2;
    gRecords[k - 1].name.assign(text, length);
    return 0;
}
int32_t remove(int32_t k)
{
    if (k < 1 || k > count()) return 2;
    gRecords.erase(gRecords.begin() + (k - 1));
    return 0;
}
void newName(char* out, int32_t, int32_t* length)
{
    const std::string n = "任意" + std::to_string(count() + 1);
    std::memcpy(out, n.data(), n.size());
    *length = static_cast<int32_t>(n.size());
}
int32_t keyIn(int32_t, int32_t, int32_t, int32_t, int32_t, const char* text, int32_t length, char* out, int32_t,
              int32_t* outLength, int32_t*, int32_t* event)
{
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
    if (field == 1 && row >= 1 && row <= 7) gRowTexts[row].assign(text, length);
}

class PlanePanel : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        gRecords.clear();
        gCurrent = 0;
        gCommon = {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        gTyped.clear();
        gKeyInEvent = -1;
        gRowTexts.assign(8, "");
        ViewServices s{};
        s.panelMove = [](int32_t, int32_t, int32_t) -> int32_t { return 0; };
        s.panelOpen = [](int32_t) -> int32_t { return 0; };
        s.panelEventCell = eventCell;
        s.panelKeyIn = keyIn;
        s.panelCell = cell;
        s.planeRecCount = count;
        s.planeRecCurrent = [] { return gCurrent; };
        s.planeRecName = name;
        s.planeRecFrame = frame;
        s.planeRecStore = store;
        s.planeRecSetName = setName;
        s.planeRecDelete = remove;
        s.planeRecSetCurrent = [](int32_t k) { gCurrent = k; };
        s.planeRecNewName = newName;
        s.commonWorkPlane = [](double* f) { std::copy(gCommon.begin(), gCommon.end(), f); };
        s.setCommonWorkPlane = [](const double* f) { std::copy(f, f + 12, gCommon.begin()); };
        awSetViewServices(&s);
        fake(1, 3, 1);
        fake(2, 2, 11);
        ASSERT_EQ(awOpenPlaneRecPanel(1), 0);
    }
    void records(int n)
    {
        for (int i = 1; i <= n; ++i) gRecords.push_back({"R" + std::to_string(i), {double(i)}});
    }
    int32_t click(int32_t event, int32_t field, int32_t row)
    {
        gCellField = field;
        gCellRow = row;
        return awPlaneRecPanelEvent(113, event);
    }
};

TEST_F(PlanePanel, OpensForModelViewsOnly)
{
    EXPECT_EQ(planeRecWin, 1);
    EXPECT_EQ(awOpenPlaneRecPanel(2), 1);
    EXPECT_EQ(planeRecWin, 0);  // closed for the other window first
    EXPECT_EQ(awPlaneRecPanelEvent(113, 1), 1);
}

TEST_F(PlanePanel, FirstRowProposesANameAndStoresTheCommonPlane)
{
    gTyped = "任意1";
    EXPECT_EQ(click(1, 1, 1), 0);
    EXPECT_EQ(gProposed, "任意1");
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(gRecords[0].name, "任意1");
    EXPECT_EQ(gRecords[0].frame[0], 1);  // the common plane of that moment
    EXPECT_EQ(gCurrent, 1);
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
    kvui::headless::answerNextModal(2);  // Cancel
    EXPECT_EQ(click(3, 1, 2), 0);
    EXPECT_EQ(count(), 3);
    kvui::headless::answerNextModal(1);  // OK
    EXPECT_EQ(click(3, 1, 2), 0);
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(gRecords[1].name, "R3");
    EXPECT_EQ(gRowTexts[2], "R3");  // the rows below move up
}

TEST_F(PlanePanel, WheelScrollsWithinBounds)
{
    struct Case {
        int records, rotation, top;
    };
    const Case cases[] = {{6, -120, 0}, {20, -240, 2}, {20, 600, 0}, {20, -6000, 19}};
    for (const Case& c : cases) {
        gRecords.clear();
        records(c.records);
        planeRecTop = 0;
        if (c.rotation == 600) planeRecTop = 3;
        myEventState().mouseKeys = static_cast<uint32_t>(c.rotation) << 16;
        EXPECT_EQ(awPlaneRecPanelEvent(113, 21), 0);
        EXPECT_EQ(planeRecTop, c.top) << c.records << " " << c.rotation;
    }
}

TEST_F(PlanePanel, BringingBackARecordPutsTheWindowOnTheCommonPlane)
{
    records(2);
    table().workPlaneState[0] = 1;
    EXPECT_EQ(click(1, 1, 2), 0);
    EXPECT_EQ(table().workPlaneState[0], -1);
    EXPECT_EQ(gCommon[0], 2);
    EXPECT_EQ(gCurrent, 2);
    awResetWorkPlane(2, gRecords[0].frame.data());  // a drawing window is left alone
    EXPECT_EQ(gCommon[0], 2);
    EXPECT_EQ(gCurrent, 2);
}

}  // namespace viewplanepanel_test
