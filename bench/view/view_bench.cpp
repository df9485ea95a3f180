// The view core's conversions and captures: 1,000,000 model points to view
// coordinates (parallel and perspective) beside a plain 4 x 4 matrix loop; a
// 1920 x 1080 capture into a bitmap beside the bare glReadPixels; device
// records of a 1,000,000-word stream.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "hlwad/stacks.h"
#include "kvtest/glpopup.h"
#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "view/capture.h"
#include "view/overlay.h"
#include "view/rotate.h"
#include "view/table.h"
#include "view/transform.h"

namespace {
using namespace kvui;

// Times calls on a view window registered as number 1, the number the measured calls are given.
// Two setups prepare it: registerFake fills in a table entry without creating a window or context,
// and GlView builds a real window with a GL context for the benchmarks that read or present
// pixels. Both clear the process-wide view table first, so a benchmark does not depend on the one
// that ran before it. Setup stays outside the timed loops, and the plain loop and bare read use
// the same point count and picture size as the calls they are compared with.
constexpr int kPoints = 1000000;

// Lays the points out as x, y, z triples on a grid 1000 columns wide, with z cycling through 37
// heights. Point 1001 is column 1, row 1, height step 2, which gives (-5987, -3493, 22).
std::vector<double> somePoints()
{
    std::vector<double> p(3 * kPoints);
    for (int i = 0; i < kPoints; ++i) {
        p[3 * i] = (i % 1000) * 13.0 - 6000;
        p[3 * i + 1] = (i / 1000) * 7.0 - 3500;
        p[3 * i + 2] = (i % 37) * 11.0;
    }
    return p;
}

void registerFake(int32_t func)
{
    // The stacks are set up and the table emptied before the registration, so window 1 is the sole
    // entry afterwards.
    m_adinit();
    kv::view::resetAll();
    ViewWinDesc desc;
    desc.func = func;
    desc.width = 1920;
    desc.height = 1080;
    // A bare number serves as the frame handle. No window stands behind it, so this setup suits
    // only calls that work from the table entry.
    desc.frame = reinterpret_cast<Hwnd>(uintptr_t{0x1000});
    awRegisterWin(1, &desc);
}

void BM_ModelToView(benchmark::State& state)
{
    // Argument 2 selects func 5 and argument 1 selects func 6, so the two runs differ only in the
    // window's func.
    registerFake(state.range(0) == 2 ? 5 : 6);
    const std::vector<double> in = somePoints();
    std::vector<double> out(in.size());
    for (auto _ : state) {
        awModelToView(1, in.data(), kPoints, 1, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ModelToView)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PlainMatrixLoop(benchmark::State& state)
{
    const std::vector<double> in = somePoints();
    std::vector<double> out(in.size());
    // Stored by columns, with the translation in elements 12 to 14. The point (1, 0, 0) becomes
    // (10.75, 20.45, 29.52).
    const double m[16] = {0.75, 0.45, -0.48, 0, -0.66, 0.51, -0.55, 0, 0, 0.73, 0.68, 0, 10, 20, 30, 1};
    for (auto _ : state) {
        for (int i = 0; i < kPoints; ++i) {
            const double x = in[3 * i], y = in[3 * i + 1], z = in[3 * i + 2];
            out[3 * i] = m[0] * x + m[4] * y + m[8] * z + m[12];
            out[3 * i + 1] = m[1] * x + m[5] * y + m[9] * z + m[13];
            out[3 * i + 2] = m[2] * x + m[6] * y + m[10] * z + m[14];
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PlainMatrixLoop)->Unit(benchmark::kMillisecond);

// Owns the window, device context and GL context for the length of one benchmark. The constructor
// does not stop when no context is made, so users must test rc before drawing.
struct GlView {
    Hwnd hwnd = nullptr;
    HDC dc = nullptr;
    HGLRC rc = nullptr;
    GlView()
    {
        headless::reset();
        m_adinit();
        kv::view::resetAll();
        kvtest::registerGlClass("ViewBench");
        kvtest::glPopup("ViewBench", 0, 1920, 1080, &hwnd, &dc);
        rc = wglCreateContext(dc);
        ViewWinDesc desc;
        desc.width = 1920;
        desc.height = 1080;
        // One window is both frame and canvas, so the client area is the full picture and no child
        // window is needed.
        desc.frame = desc.canvas = hwnd;
        desc.dc = dc;
        desc.context = rc;
        awRegisterWin(1, &desc);
        // GL calls act on the current context, so this must come before the clear below.
        wglMakeCurrent(dc, rc);
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SwapBuffers(dc);
    }
    ~GlView()
    {
        // Teardown runs in reverse: the table entry goes while its handles still exist, the
        // context is released from the thread before it is deleted, and the device context is
        // given back last.
        kv::view::resetAll();
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(rc);
        ReleaseDC(hwnd, dc);
        headless::reset();
    }
};

void BM_ReadPixelsDib(benchmark::State& state)
{
    GlView v;
    if (!v.rc) return state.SkipWithError("no GL context");
    // A row is 1920 * 3 = 5760 bytes, already a multiple of 4, so it needs no padding. With 40
    // bytes in front of the pixels that is 6,220,840 bytes or 777,605 doubles, plus one spare.
    std::vector<double> bitmap((40 + 5760 * 1080) / 8 + 1);
    for (auto _ : state) {
        int32_t words = 0;
        awReadPixelsDib(1, 0, 0, 1920, 1080, bitmap.data(), static_cast<int32_t>(bitmap.size()), &words);
        benchmark::DoNotOptimize(bitmap.data());
    }
}
BENCHMARK(BM_ReadPixelsDib)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareReadPixels(benchmark::State& state)
{
    GlView v;
    if (!v.rc) return state.SkipWithError("no GL context");
    // Holds exactly the tightly packed rows. GL's default pack alignment of 4 adds nothing,
    // because 5760 divides by 4.
    std::vector<uint8_t> bits(5760 * 1080);
    for (auto _ : state) {
        gl::readBuffer(GL_BACK);
        gl::readPixels(0, 0, 1920, 1080, GL_RGB, GL_UNSIGNED_BYTE, bits.data());
        benchmark::DoNotOptimize(bits.data());
    }
}
BENCHMARK(BM_BareReadPixels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeviceRecords(benchmark::State& state)
{
    registerFake(1);
    // The output window and band box are globals set before the timed call. The band spans 1920 x
    // 1080 around the origin, and the points below stay within -950 to 949 and -500 to 499, so
    // they lie inside it.
    outputWin = 1;
    const double band[4] = {-960, -540, 960, 540};
    std::memcpy(bandBox, band, sizeof band);
    // Polylines of 10 points (21 words each) up to 1,000,000 words.
    std::vector<double> stream;
    // Stops at 47,619 polylines, which is 999,999 words, since one more would pass the limit.
    while (stream.size() + 21 <= 1000000) {
        double h;
        // Two 32-bit integers share one 8-byte stream word. The second, 20, is the number of
        // coordinate words that follow: 10 points of 2.
        const int32_t head[2] = {10006, 20};
        std::memcpy(&h, head, 8);
        stream.push_back(h);
        for (int k = 0; k < 10; ++k) {
            stream.push_back((k * 37 + stream.size()) % 1900 - 950.0);
            stream.push_back((k * 53 + stream.size()) % 1000 - 500.0);
        }
    }
    // Room for two 32-bit words per stream double.
    std::vector<int32_t> out(2 * stream.size());
    for (auto _ : state) {
        int32_t words = 0;
        awzstop(stream.data(), static_cast<int32_t>(stream.size()), out.data(), static_cast<int32_t>(out.size()),
                &words);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(stream.size()));
}
BENCHMARK(BM_DeviceRecords)->Unit(benchmark::kMillisecond);

// One frame of the rotation display on llvmpipe: the view turned by one
// step, projection and matrices rebuilt, the picture cleared and presented
// (model display's repaint stands in as a clear of the back buffer).
void BM_RotationFrame(benchmark::State& state)
{
    GlView v;
    if (!v.rc) return state.SkipWithError("no GL context");
    const double axis[3] = {0, 0, 1};
    for (auto _ : state) {
        // The view is turned first, so that the projection and matrices rebuilt after it belong to
        // the new position.
        kv::view::rotateStep(1, axis, awRotateStepAngle(300), 10000.0, 0);
        awBuildProjection(1);
        awLoadViewMatrices(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SwapBuffers(v.dc);
    }
}
BENCHMARK(BM_RotationFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
