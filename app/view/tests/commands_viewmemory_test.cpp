// The command strip's presses and the 40-slot view memory.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "forms/messages.h"
#include "kvtest/viewwindow.h"
#include "kvui/headless.h"
#include "view/history.h"
#include "view/hooks.h"
#include "view/services.h"
#include "view/transform.h"
#include "view/viewmemory.h"
#include "view/viewpanel.h"

namespace viewmemory_test {

using kv::view::table;

struct Spy {
    std::array<int32_t, 4> cell{1, 8, 1, 1};  // pane, field, row, column
    std::vector<int32_t> errors;
    std::vector<std::pair<int32_t, int32_t>> deleteCell;  // highlighted, field
};
Spy spy;

class Memory : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        spy = Spy{};
        awViewMemoryReset();
        mySetPixelSize(0.25, 0.25);
        ASSERT_EQ(fake(1, 3, 1, 400, 300), 1);
        ASSERT_EQ(fake(2, 3, 1, 200, 100), 2);
        ASSERT_EQ(fake(3, 3, 2, 400, 300), 3);
        ViewServices s = awViewServices();
        kv::view::PanelHooks panels = kv::view::panelHooks();
        panels.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
            *sub = 112, *pane = spy.cell[0], *field = spy.cell[1], *row = spy.cell[2], *column = spy.cell[3];
        };
        azmSetErrorSink([](const char*, int32_t code, int32_t) { spy.errors.push_back(code); });
        panels.panelCell = [](int32_t, int32_t, int32_t field, int32_t, int32_t, int32_t swapped, const char*,
                              int32_t) {
            if (field == 7) spy.deleteCell.emplace_back(swapped, field);
        };
        awSetViewServices(&s);
        kv::view::setPanelHooks(&panels);
        for (int32_t n = 1; n <= 3; ++n) view(n, n * 100.0, 0.01 * n);
    }
    void TearDown() override
    {
        awViewMemoryReset();
        ViewWindows::TearDown();
    }
    static void view(int32_t n, double x, double scale)
    {
        auto& t = table();
        const int i = n - 1;
        t.viewOptions[i][1] = 2;
        t.viewFrame[i] = {x, 2 * x, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        t.viewTarget[i] = {x, 2 * x, -1};
        t.viewScale[i] = scale;
        t.viewExtents[i] = {x, x, x + 100, x + 50};
        awBuildProjection(n);
    }
    // A press on a field of the strip shown for window n.
    static int32_t press(int32_t n, int32_t field, int32_t row = 1, int32_t column = 1)
    {
        awViewPanelWin = n;
        spy.cell = {1, field, row, column};
        return awrhip(112, 1);
    }
    static int32_t used()
    {
        int32_t k = 0;
        for (const auto& s : kv::view::viewMemory()) k += s.key != 0;
        return k;
    }
};

TEST_F(Memory, StoreAndRecallInAnotherWindowOfTheFunction)
{
    auto& t = table();
    ASSERT_EQ(press(1, 8, 2, 3), 0);
    ASSERT_EQ(used(), 1);
    const auto& slot = kv::view::viewMemory()[0];
    EXPECT_EQ(slot.key, 101);
    EXPECT_EQ(slot.row, 2);
    EXPECT_EQ(slot.column, 3);
    // The strip's recorded view follows.
    EXPECT_EQ(kv::view::recordedViews()[0].tag, 101);
    // Window 2 (the same function) recalls it.
    const auto camera = t.viewFrame[0];
    ASSERT_EQ(press(2, 8, 2, 3), 0);
    EXPECT_EQ(used(), 1);
    EXPECT_EQ(t.viewFrame[1][0], camera[0]);
    EXPECT_EQ(t.viewFrame[1][1], camera[1]);
    for (int k = 3; k < 12; ++k) EXPECT_EQ(t.viewFrame[1][k], camera[k]);
    EXPECT_EQ(t.viewTarget[1], t.viewTarget[0]);
    EXPECT_EQ(t.viewScale[1], 0.01);
    // The box keeps the stored middle at window 2's size (200 x 100 px).
    const auto& b = t.viewExtents[1];
    EXPECT_NEAR((b[0] + b[2]) / 2, 150, 1e-9);
    EXPECT_NEAR(b[2] - b[0], 200 * 0.25 / 0.01, 1e-9);
    EXPECT_NEAR(b[3] - b[1], 100 * 0.25 / 0.01, 1e-9);
    // A window of another function sees the cell empty and stores its own.
    ASSERT_EQ(press(3, 8, 2, 3), 0);
    EXPECT_EQ(used(), 2);
    EXPECT_EQ(kv::view::viewMemory()[1].key, 102);
    EXPECT_EQ(t.viewScale[2], 0.03);
}

TEST_F(Memory, DeleteModeAndItsMessages)
{
    // No own slot: "削除" does nothing.
    ASSERT_EQ(press(1, 7), 0);
    EXPECT_EQ(awStripMode, 1);
    EXPECT_TRUE(spy.deleteCell.empty());
    press(1, 8, 1, 1);
    ASSERT_EQ(press(1, 7), 0);
    EXPECT_EQ(awStripMode, 3);
    EXPECT_EQ(spy.deleteCell.back().first, 1);
    // An empty cell in delete mode: 51.
    press(1, 8, 4, 4);
    EXPECT_EQ(spy.errors, std::vector<int32_t>{51});
    EXPECT_EQ(awStripMode, 3);
    // A cancelled confirmation keeps the slot and leaves the mode.
    kvui::headless::answerNextModal(2);
    press(1, 8, 1, 1);
    EXPECT_EQ(used(), 1);
    EXPECT_EQ(awStripMode, 1);
    // Confirmed: the slot and its recorded view are freed.
    press(1, 7);
    kvui::headless::answerNextModal(1);
    press(1, 8, 1, 1);
    EXPECT_EQ(used(), 0);
    EXPECT_EQ(kv::view::recordedViews()[0].tag, 0);
    EXPECT_EQ(awStripMode, 1);
    EXPECT_EQ(spy.deleteCell.back().first, 0);
}

TEST_F(Memory, FullMemoryAndEmptyPicture)
{
    for (int32_t k = 0; k < 40; ++k) ASSERT_EQ(press(1, 8, k / 8 + 1, k % 8 + 1), 0);
    EXPECT_EQ(used(), 40);
    const auto before = kv::view::viewMemory();
    press(3, 8, 1, 1);
    EXPECT_EQ(spy.errors, std::vector<int32_t>{10040});
    EXPECT_EQ(used(), 40);
    EXPECT_EQ(kv::view::viewMemory()[0].key, before[0].key);
    awViewMemoryReset();
    // A window without a picture rectangle cannot store: the slot is freed.
    table().clientRect[0] = {0, 0, 0, 0};
    EXPECT_EQ(awViewMemoryStore(1, 0, 1, 1), 1);
    EXPECT_EQ(used(), 0);
}

TEST_F(Memory, StripFieldsAndForeignEvents)
{
    auto& t = table();
    // Not the strip's: 1.
    EXPECT_EQ(awrhip(110, 1), 1);
    EXPECT_EQ(awrhip(112, 999), 1);
    EXPECT_EQ(awrhip(112, 30), 1);
    EXPECT_EQ(awrhip(112, 3), 1);
    EXPECT_EQ(awrhip(112, 44), 1);
    EXPECT_EQ(awrhip(112, -1), 0);
    // Back and forward through the history; home.
    awClearWinHistory(1);
    awPushViewHistory(1);
    t.viewScale[0] = 0.5;
    press(1, 4);
    EXPECT_EQ(t.viewScale[0], 0.01);
    press(1, 5);
    EXPECT_EQ(t.viewScale[0], 0.5);
    press(1, 3);
    EXPECT_EQ(t.viewScale[0], 0.01);
    // The close clears the strip's window.
    EXPECT_EQ(awrhip(112, 15), 0);
    EXPECT_EQ(awStripWin, 0);
}

}  // namespace viewmemory_test
