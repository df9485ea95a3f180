// Timers in virtual time: a wait with nothing else to do jumps the clock to
// the next due timer, so timer-driven code runs instantly and the same way
// every run.
#include "fixture.h"

namespace kvtest_ui {
namespace {

using Timers = UiTest;

std::vector<uint64_t>& procTicks() {
    static std::vector<uint64_t> v;
    return v;
}
void tickProc(Hwnd, uint32_t, uintptr_t, uint32_t time) { procTicks().push_back(time); }

TEST_F(Timers, FireInVirtualTimeAtTheirPeriods) {
    Hwnd w = topLevel(10, 10, 200, 100);
    pumpAll();
    const uint64_t start = headless::now();
    ASSERT_EQ(setTimer(w, 1, 500, nullptr), 1u);
    ASSERT_EQ(setTimer(w, 2, 50, nullptr), 2u);
    // Worked schedule: timer 2 at 50, 100, ..., timer 1 at 500, 1000.
    std::vector<std::pair<WParam, uint64_t>> ticks;
    Msg m;
    while (ticks.size() < 12 && getMessage(&m, nullptr, 0, 0)) {
        if (m.message != WM_TIMER) continue;
        ticks.push_back({m.wParam, headless::now() - start});
    }
    const std::vector<std::pair<WParam, uint64_t>> expected = {
        {2, 50}, {2, 100}, {2, 150}, {2, 200}, {2, 250}, {2, 300}, {2, 350}, {2, 400}, {2, 450}, {1, 500}, {2, 500}, {2, 550},
    };
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(getTickCount(), static_cast<uint32_t>(start + 550));
}

TEST_F(Timers, RestartKillAndDestroyStopThem) {
    Hwnd w = topLevel(10, 10, 200, 100);
    Hwnd v = topLevel(10, 10, 200, 100);
    pumpAll();
    const uint64_t start = headless::now();
    setTimer(w, 7, 100, nullptr);
    headless::advance(60);
    setTimer(w, 7, 100, nullptr);  // restarting counts from now
    setTimer(v, 8, 300, nullptr);
    setTimer(w, 9, 200, nullptr);
    EXPECT_TRUE(killTimer(w, 9));
    EXPECT_FALSE(killTimer(w, 9));
    Msg m;
    ASSERT_EQ(getMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(headless::now() - start, 160u);
    destroyWindow(w);
    ASSERT_EQ(getMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.hwnd, v);
    EXPECT_EQ(headless::now() - start, 360u);
    EXPECT_EQ(setTimer(w, 1, 10, nullptr), 0u);  // a destroyed window gets no timer
}

// A display hands its input over only when the core asks (a poll or a
// wait). A timer whose work outlasts its period is always due; a click that
// reaches the display meanwhile still comes before the next tick.
TEST_F(Timers, InputThatArrivedComesBeforeATimerThatIsAlwaysDue) {
    struct Display final : Backend {
        Backend& inner = currentBackend();
        bool clicked = false;
        uint64_t now() override { return inner.now(); }
        void sleep(uint32_t ms) override { inner.sleep(ms); }
        Wake wait(uint64_t due) override {
            handOver();
            return inner.wait(due);
        }
        void poll() override { handOver(); }
        void handOver() {
            if (!clicked) return;
            clicked = false;
            inputMouseMove({60, 40});
            inputMouseButton(MouseButton::Right, true);
            inputMouseButton(MouseButton::Right, false);
        }
    } display;
    Hwnd w = topLevel(10, 10, 200, 100);
    pumpAll();
    ASSERT_EQ(setTimer(w, 1, 10, nullptr), 1u);
    setBackend(&display);
    int ticks = 0;
    bool pressed = false;
    Msg m;
    while (ticks < 50 && !pressed && getMessage(&m, nullptr, 0, 0)) {
        if (m.message == WM_RBUTTONDOWN) pressed = true;
        if (m.message != WM_TIMER) continue;
        ++ticks;
        headless::advance(25);  // each tick's work takes longer than the period
        if (ticks == 3) display.clicked = true;
    }
    setBackend(nullptr);
    EXPECT_TRUE(pressed) << "the right press never came through the ticks";
    EXPECT_EQ(ticks, 3) << "the press comes right after the tick during which it arrived";
}

TEST_F(Timers, TimerProceduresAndThreadTimers) {
    procTicks().clear();
    uintptr_t id = setTimer(nullptr, 0, 40, tickProc);
    ASSERT_NE(id, 0u);
    Msg m;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(getMessage(&m, nullptr, 0, 0), 1);
        EXPECT_EQ(m.message, static_cast<uint32_t>(WM_TIMER));
        EXPECT_EQ(m.hwnd, nullptr);
        dispatchMessage(&m);
    }
    ASSERT_EQ(procTicks().size(), 3u);
    EXPECT_EQ(procTicks()[1] - procTicks()[0], 40u);
    EXPECT_EQ(procTicks()[2] - procTicks()[1], 40u);
    killTimer(nullptr, id);
}

TEST_F(Timers, ARunWithoutInputEndsAfterTheIdleLimit) {
    Hwnd w = topLevel(10, 10, 200, 100);
    pumpAll();
    headless::setIdleTimeLimit(1000);
    setTimer(w, 3, 300, nullptr);
    int ticks = 0;
    Msg m;
    while (getMessage(&m, nullptr, 0, 0))
        if (m.message == WM_TIMER) ++ticks;
    EXPECT_EQ(ticks, 3);  // 300, 600, 900; 1200 lies past the limit
    // Input given by the idle handler keeps the run going.
    int fed = 0;
    headless::setIdleHandler([&] {
        if (fed == 2) return false;
        ++fed;
        postMessage(w, 0x555, static_cast<WParam>(fed), 0);
        return true;
    });
    std::vector<WParam> got;
    while (getMessage(&m, nullptr, 0x555, 0x555)) got.push_back(m.wParam);
    EXPECT_EQ(got, (std::vector<WParam>{1, 2}));
}

TEST_F(Timers, SleepAndBeepsTakeTheirTimeAtOnce) {
    uint32_t t0 = getTickCount();
    kvui::sleep(2500);
    EXPECT_EQ(getTickCount() - t0, 2500u);
    EXPECT_TRUE(beep(440, 100));
    EXPECT_FALSE(beep(36, 100));     // below the audible range the system refuses
    EXPECT_FALSE(beep(32768, 100));
    EXPECT_EQ(getTickCount() - t0, 2600u);
    auto tones = headless::beeps();
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones[0].frequency, 440u);
    EXPECT_EQ(tones[0].milliseconds, 100u);
}

}  // namespace
}  // namespace kvtest_ui
