// Message round trips through the window core, headless: a posted message
// taken by the pump and dispatched to a window procedure; a direct send;
// a send from outside that runs inside the wait; a raw click aimed, taken
// and dispatched.
#include <benchmark/benchmark.h>

#include "kvui/headless.h"
#include "kvui/window.h"

namespace {

using namespace kvui;

int64_t g_count = 0;
LResult countingProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    if (m >= 0x500 && m < 0x600) {
        ++g_count;
        return static_cast<LResult>(w) + 1;
    }
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP) ++g_count;
    return defWindowProc(h, m, w, l);
}

Hwnd setUp() {
    headless::reset();
    WndClass c;
    c.className = "BenchWindow";
    c.wndProc = countingProc;
    registerClass(c);
    Hwnd w = createWindowEx(0, "BenchWindow", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0, 0, nullptr);
    Msg m;
    while (peekMessage(&m, nullptr, 0, 0, PM_REMOVE)) dispatchMessage(&m);
    return w;
}

void PostGetDispatch(benchmark::State& state) {
    Hwnd w = setUp();
    // Extra child windows: the frames and canvases of a running program.
    for (int i = 1; i < state.range(0); ++i)
        createWindowEx(0, "BenchWindow", "", WS_CHILD | WS_VISIBLE, i % 300, i % 200, 50, 40, w, static_cast<uintptr_t>(i), 0, nullptr);
    Msg m;
    while (peekMessage(&m, nullptr, 0, 0, PM_REMOVE)) dispatchMessage(&m);
    g_count = 0;
    for (auto _ : state) {
        postMessage(w, 0x500, 1, 2);
        getMessage(&m, nullptr, 0, 0);
        translateMessage(&m);
        benchmark::DoNotOptimize(dispatchMessage(&m));
    }
    state.counters["round_trips_per_s"] = benchmark::Counter(static_cast<double>(g_count), benchmark::Counter::kIsRate);
}
BENCHMARK(PostGetDispatch)->Arg(1)->Arg(200);

void Send(benchmark::State& state) {
    Hwnd w = setUp();
    g_count = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sendMessage(w, 0x501, 3, 4));
    state.counters["round_trips_per_s"] = benchmark::Counter(static_cast<double>(g_count), benchmark::Counter::kIsRate);
}
BENCHMARK(Send);

void SendFromOutsideThroughTheWait(benchmark::State& state) {
    Hwnd w = setUp();
    g_count = 0;
    LResult r = 0;
    Msg m;
    for (auto _ : state) {
        headless::sendFromOutside(w, 0x502, 5, 0, &r);
        postMessage(w, 0x503, 0, 0);  // the wait returns with this after running the send
        getMessage(&m, nullptr, 0, 0);
        dispatchMessage(&m);
    }
    state.counters["messages_per_s"] = benchmark::Counter(static_cast<double>(g_count), benchmark::Counter::kIsRate);
}
BENCHMARK(SendFromOutsideThroughTheWait);

void ClickAimedTakenDispatched(benchmark::State& state) {
    setUp();
    g_count = 0;
    Msg m;
    bool down = true;
    for (auto _ : state) {
        if (down) headless::mouseDown(MouseButton::Left, 200, 150);
        else headless::mouseUp(MouseButton::Left, 200, 150);
        down = !down;
        while (peekMessage(&m, nullptr, 0, 0, PM_REMOVE)) dispatchMessage(&m);
        headless::advance(1000);  // never a double click
    }
    state.counters["messages_per_s"] = benchmark::Counter(static_cast<double>(g_count), benchmark::Counter::kIsRate);
}
BENCHMARK(ClickAimedTakenDispatched);

}  // namespace
