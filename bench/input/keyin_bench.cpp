// One coordinate typed on the status bar, headless: a press on the X value
// cell, the cell's edit taking "12.5" and Enter, the value locked and shown
// again (aqspnt); beside the floor of the same value parsed and formatted.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "forms/defining.h"
#include "forms/events.h"
#include "forms/install.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "hlwad/stacks.h"
#include "hlwaz/numtext.h"
#include "input/coordkeyin.h"
#include "kvtest/fresh.h"
#include "kvtest/scratchdb.h"
#include "kvui/headless.h"
#include "shell/driver.h"
#include "shell/timemarks.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/services.h"

namespace {

// The status line's layout as the shipped one, X's value cell at 740.
constexpr int32_t kValueX = 740;

// Input still to be played, front first. BM_KeyInRoundTrip refills it for each iteration and the
// idle handler set in setUp takes one step per call.
std::vector<std::function<void()>> gSteps;

void setUp(kvtest::ScratchDatabases& dbs)
{
    kvtest::resetAll();
    m_adinit();
    bxSetWindowDatabase(dbs.open("window").id);
    myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr);
    myRegisterDockBarClass();
    bxInstallToolkitServices();
    StatusLineServices status{};
    status.coordMode = [] { return b1CoordMode(); };
    status.drawCell = [](StatusCell, int32_t, const char*, int32_t, int32_t) {};
    status.drawLamp = [](int32_t, const char*) {};
    mySetStatusLineServices(&status);
    b1SetMessageSink([](const char*, int32_t, int32_t) {});
    b1SetCoordMode(0);
    bxNumPadSwitch = 0;
    // The step is copied out and erased before it runs, so the queue is already consistent if the
    // step leads back into this handler. False tells the caller that nothing was left to do.
    kvui::headless::setIdleHandler([] {
        if (gSteps.empty()) return false;
        const auto step = gSteps.front();
        gSteps.erase(gSteps.begin());
        step();
        return true;
    });
    ViewWinDesc desc;
    desc.func = 1;
    desc.width = 400;
    desc.height = 300;
    // A made-up non-null handle: no window stands behind it, so nothing in this set-up may draw
    // into it.
    desc.frame = reinterpret_cast<kvui::Hwnd>(uintptr_t{0x1000});
    awRegisterWin(1, &desc);
    awCurWin = 1;
    kv::view::table().drawScale[0] = 2.0;
    // Left edges and widths of fields 1 to 10. Field 6 starts at 740, which must stay equal to
    // kValueX: the benchmark presses at 743, inside its 63 units.
    const int32_t x[10] = {1, 560, 610, 665, 710, 740, 805, 835, 900, 930};
    const int32_t w[10] = {557, 48, 53, 43, 28, 63, 28, 63, 28, 63};
    bxDefineWindow(kStatusBarWindow, 0, 600, 1024, 20);
    bxSetWindowStyle(kStatusBarWindow, 3, 0, 1, 0, 0);
    bxDefinePane(kStatusBarWindow, 1, 1, 0, 0, 1024, 20);
    for (int32_t f = 1; f <= 10; ++f)
        bxDefineField(kStatusBarWindow, 1, f, x[f - 1], 1, w[f - 1], 18, 1, 1, 0, 0, w[f - 1], 18, 3);
    bxhdsp(kStatusBarWindow);
}

void BM_KeyInRoundTrip(benchmark::State& state)
{
    kvtest::ScratchDatabases dbs;
    setUp(dbs);
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(kStatusBarWindow, 1, &pane);
    int32_t r = 0;
    for (auto _ : state) {
        // The lock left by the previous iteration is cleared, so that each pass locks the value
        // anew.
        aqCoordKeyIn().lock[0] = 0;
        // Queued before the press, because the steps run from the idle handler while events are
        // being waited for. Text and Enter are separate steps, so the text is typed in one idle
        // call and confirmed in a later one.
        gSteps = {[] { kvui::headless::typeText(u"12.5"); }, [] { kvui::headless::keyPress(kvui::VK_RETURN); }};
        kvui::headless::advance(1000);
        kvui::headless::clickAt(pane, kvui::MouseButton::Left, kValueX + 3, 9);
        int32_t source = 0, event = -1;
        // -1 stands for no event yet. The limit of 200 waits ends the loop even when the key-in
        // produces nothing; aqspnt is then handed the -1.
        for (int i = 0; i < 200 && event == -1; ++i) bxWaitEvent(&source, &event);
        double point[3];
        r = aqspnt(&source, &event, point);
        benchmark::DoNotOptimize(point);
    }
    // Both counters show the last iteration only: the lock it left and the status aqspnt returned.
    state.counters["locked"] = aqCoordKeyIn().lock[0];
    state.counters["result"] = r;
    // The handler, the sink and the services are process-wide and would outlast this run. The
    // window database is detached here too, while dbs, which opened it, is still alive; dbs goes
    // at the end of the function.
    kvui::headless::setIdleHandler({});
    b1SetMessageSink(nullptr);
    mySetStatusLineServices(nullptr);
    bxSetWindowDatabase(0);
    kvtest::resetAll();
}
BENCHMARK(BM_KeyInRoundTrip);

void BM_ParseAndFormatFloor(benchmark::State& state)
{
    const char typed[] = "12.5";
    char text[64];
    for (auto _ : state) {
        double value = 0;
        // 4 is the length of "12.5" without its terminator.
        m_aaatof(typed, 4, &value);
        // The division and multiplication stand for the view's draw scale of 2.0 in setUp: 12.5
        // becomes 6.25 and 12.5 again, printed right-aligned in ten characters.
        const int n = std::snprintf(text, sizeof text, "%10.1f", value / 2.0 * 2.0);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_ParseAndFormatFloor);

}  // namespace
