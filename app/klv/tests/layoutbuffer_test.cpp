// What the shell's start binds, through its settings load: the
// window layout loader sets resizable windows aside into the buffer the load
// lends, the schedule window then takes its placement by its own rules and
// every other window still takes its saved place; no buffer stays lent.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "forms/opening.h"
#include "menus/services.h"
#include "menus/winlayout.h"
#include "schedule/api.h"
#include "services.h"
#include "input/start.h"
#include "view/start.h"
#include "shell/envrec.h"
#include "shell/mainwin.h"
#include "shell/menusettingshooks.h"
#include "shell/services.h"
#include "shell/start.h"

namespace klv_layoutbuffer_test {
namespace {

using Rect = std::array<int32_t, 4>;

std::vector<std::string>& schedule()
{
    static std::vector<std::string> s;
    return s;
}

class ProgramStartedWithAScheduleDouble : public kvforms_test::ToolkitTest {
protected:
    static constexpr int32_t kTool = 20, kSchedule = 202;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        setShellServices(nullptr);
        bnSetMenusServices(nullptr);
        bxResetWinLayout();
        klvstart::start();
        kv::shell::start();
        ScheduleApi s = kv::schedule::api();
        s.ckOpenWindow = [] { return schedule().push_back("open"), int32_t{0}; };
        s.ckCloseWindow = [] { schedule().push_back("close"); };
        s.ckRefresh = [] { return schedule().push_back("refresh"), int32_t{0}; };
        kv::lateTable<ScheduleApi>().install(&s);
        schedule().clear();
        b1SetDrawingScope(0);
        b1MainWinFlags() = 0;
        int32_t mainNo = 0;
        bxMainWindowNumber(&mainNo);
        defineWindow(mainNo, 0, 0, 800, 600);
        ASSERT_EQ(b1OpenMainWindow(), 0);
        for (const int32_t n : {kTool, kSchedule}) {
            defineWindow(n, 0, 0, 50, 50);
            ASSERT_EQ(bxSetWindowStyle(n, 3, 1, 1, 0, 0), 0);  // resizable
        }
    }
    void TearDown() override
    {
        bxResetWinLayout();
        setShellServices(nullptr);
        ToolkitTest::TearDown();
    }
    static Rect window(int32_t n)
    {
        Rect r{};
        bxWindowRect(n, &r[0], &r[1], &r[2], &r[3]);
        return r;
    }
    // Appends a record: tag, count of 8-byte units, then 32-bit words.
    static void put(std::vector<int64_t>& b, int32_t tag, std::vector<int32_t> words)
    {
        words.resize((words.size() + 1) / 2 * 2, 0);
        std::vector<int32_t> r{tag, static_cast<int32_t>(words.size() / 2)};
        r.insert(r.end(), words.begin(), words.end());
        const size_t at = b.size();
        b.resize(at + r.size() / 2);
        std::memcpy(&b[at], r.data(), r.size() * sizeof(int32_t));
    }
    // A shown window n defined at rect, frame kind 3, style 1.
    static void placed(std::vector<int64_t>& b, int32_t n, const Rect& rect)
    {
        put(b, kLayoutWindowTag, {1, n, rect[0], rect[1], rect[2], rect[3], 3, 1});
    }
    static int32_t load(const std::vector<int64_t>& b) { return b1svl0(1, b.data(), static_cast<int32_t>(b.size())); }
};

TEST_F(ProgramStartedWithAScheduleDouble, TheScheduleWindowOpensWithItsPlacementAndOtherWindowsKeepTheirPlaces)
{
    std::vector<int64_t> b;
    put(b, kLayoutHeaderTag, {1, 0});
    placed(b, kTool, {30, 40, 200, 100});
    placed(b, kSchedule, {60, 70, 300, 200});
    ASSERT_EQ(load(b), 0);
    // Set aside during the walk and applied after it: the schedule window is
    // opened and refreshed in its new place, the tool window is not dropped.
    EXPECT_EQ(schedule(), (std::vector<std::string>{"open", "refresh"}));
    EXPECT_EQ(window(kSchedule), (Rect{60, 70, 300, 200}));
    EXPECT_EQ(window(kTool), (Rect{30, 40, 200, 100}));
    EXPECT_EQ(bxWinLayoutBufferUsed(), 0) << "the buffer is taken back";

    // Saved closed: the schedule window is not opened.
    std::vector<int64_t> closed;
    put(closed, kLayoutHeaderTag, {1, 0});
    put(closed, kLayoutWindowTag, {0, kSchedule, 10, 20, 300, 200, 3, 1});
    schedule().clear();
    ASSERT_EQ(load(closed), 0);
    EXPECT_TRUE(schedule().empty());
    EXPECT_EQ(window(kSchedule), (Rect{10, 20, 300, 200}));
}

TEST_F(ProgramStartedWithAScheduleDouble, ALoadThatRecognisesNothingLeavesNoBufferLent)
{
    std::vector<int64_t> nothing;
    put(nothing, 20036, {0, 0});
    ASSERT_EQ(load(nothing), 6);
    // A record read after that load is placed at once, not set aside into
    // the buffer of a load that has ended.
    std::vector<int64_t> b;
    placed(b, kTool, {5, 6, 120, 80});
    kv::shell::menuSettingsHooks().bxWinLayoutLoad(b.data(), static_cast<int32_t>(b.size()));
    EXPECT_EQ(window(kTool), (Rect{5, 6, 120, 80}));
    EXPECT_EQ(bxWinLayoutBufferUsed(), 0);
}

}  // namespace
}  // namespace klv_layoutbuffer_test
