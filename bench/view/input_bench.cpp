// View input, headless: a click handed through the view input loop
// (awinp1: reader, click conversion, loop) to the returned model point; a
// right-button move classified by the gesture filter (awueww); beside the
// window core's bare post/get/dispatch of one message in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "hlwad/stacks.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "view/gesture.h"
#include "view/inputloop.h"
#include "view/services.h"
#include "view/table.h"
#include "view/toolkithooks.h"
#include "window/events.h"

namespace {

using namespace kvui;

void registerFake()
{
    m_adinit();
    kv::view::resetAll();
    ViewWinDesc desc;
    desc.func = 1;
    desc.width = 1920;
    desc.height = 1080;
    desc.frame = reinterpret_cast<Hwnd>(uintptr_t{0x1000});
    awRegisterWin(1, &desc);
    awCurWin = 1;
}

void clickEvent(int32_t* source, int32_t* code)
{
    *source = 401;
    *code = 1;
}
void clickPos(int32_t, int32_t* pane, int32_t* x, int32_t* y)
{
    *pane = 2;
    *x = 960;
    *y = 540;
}

void BM_ClickThroughInputLoop(benchmark::State& state)
{
    headless::reset();
    registerFake();
    ViewServices s{};
    kv::view::HostHooks host{};
    s.readEvent = clickEvent;
    s.eventPos = clickPos;
    host.hostFind = [](const char*, int32_t* index) -> int32_t { return *index = 1, 0; };
    host.hostPush = [](int32_t) -> int32_t { return 0; };
    // No command language: the loop hands every command on.
    host.hostPull = [] {};
    host.hostNext = [](int32_t*, int32_t*, void**, int32_t*) -> int32_t { return 1; };
    awSetViewServices(&s);
    kv::view::setHostHooks(&host);
    // The release already waits: the hold test sees a click at once.
    headless::mouseUp(MouseButton::Left, 100, 100);
    int32_t source = 0, event = 0;
    double point[3];
    for (auto _ : state) {
        awinp1(&source, &event, point);
        benchmark::DoNotOptimize(point);
    }
    awSetViewServices(nullptr);
}
BENCHMARK(BM_ClickThroughInputLoop);

void BM_GestureClassified(benchmark::State& state)
{
    headless::reset();
    registerFake();
    awSetViewServices(nullptr);
    myEventState().mouseKeys = MK_RBUTTON;
    awSetMouseFlags(2);
    int32_t source = -1, code = 3;
    double start[3] = {0, 0, 0};
    // A press that moved at once starts the gesture.
    headless::mouseMove(4000, 4000);
    awueww(&source, &code, start);
    int i = 0;
    for (auto _ : state) {
        double point[3] = {double(20 + i % 40), double(-20 - i % 30), 0};
        source = -1;
        code = 10;
        benchmark::DoNotOptimize(awueww(&source, &code, point));
        ++i;
    }
}
BENCHMARK(BM_GestureClassified);

LResult plainProc(Hwnd h, uint32_t m, WParam w, LParam l) { return defWindowProc(h, m, w, l); }

void BM_BarePostGetDispatch(benchmark::State& state)
{
    headless::reset();
    WndClass c;
    c.className = "ViewBenchWindow";
    c.wndProc = plainProc;
    registerClass(c);
    Hwnd w = createWindowEx(0, "ViewBenchWindow", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0,
                            0, nullptr);
    Msg m;
    while (peekMessage(&m, nullptr, 0, 0, PM_REMOVE)) dispatchMessage(&m);
    for (auto _ : state) {
        postMessage(w, 0x500, 1, 2);
        getMessage(&m, nullptr, 0, 0);
        benchmark::DoNotOptimize(dispatchMessage(&m));
    }
}
BENCHMARK(BM_BarePostGetDispatch);

}  // namespace
