// The face drawers compiling display lists, beside plain GL and direct GLU:
//  - 100,000 small triangles of a 224 x 224 grid as one stream through the
//    player (the batched path), the same triangles each through a GLU
//    tessellation, and plain glBegin(GL_TRIANGLES);
//  - 10,000 concave 20-gons (stars) through ajdpln and through direct GLU.
// Each pair measures the compile time (with the heap the list holds as
// "list MB") and the time to call the list. A 256 x 256 headless GL window.
// The "Against" benchmarks run the renderer's path and its peer side by side
// in one context (see side_by_side.h) and report ours over the peer's.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "kvtest/streambuilder.h"
#include "render_canvas.h"
#include "side_by_side.h"

namespace {
using namespace kvui;

constexpr int kSize = 256;
constexpr int kGrid = 224;  // cells a side: 2 x 224 x 224 = 100,352 triangles
constexpr int kStars = 10000;
constexpr int kStarCorners = 20;
constexpr uint32_t kList = 600;
constexpr uint32_t kPeerList = 601;

using kvtest::StreamBuilder;

using Polygon = std::vector<double>;  // x y z per corner

std::vector<Polygon> gridTriangles() {
    std::vector<Polygon> out;
    const double step = 1.0;
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c < kGrid; ++c) {
            const double x = 16 + c * step, y = 16 + r * step;
            out.push_back({x, y, 0, x + step, y, 0, x + step, y + step, 0});
            out.push_back({x, y, 0, x + step, y + step, 0, x, y + step, 0});
        }
    return out;
}

std::vector<Polygon> stars() {
    std::vector<Polygon> out;
    for (int i = 0; i < kStars; ++i) {
        const double cx = 20 + (i % 100) * 2.2, cy = 20 + (i / 100) * 2.2;
        Polygon p;
        for (int k = 0; k < kStarCorners; ++k) {
            const double a = k * 2 * M_PI / kStarCorners, radius = k % 2 ? 0.5 : 1.2;
            p.insert(p.end(), {cx + radius * std::cos(a), cy + radius * std::sin(a), 0});
        }
        out.push_back(p);
    }
    return out;
}

// Faces of code 26, point kind 8, back to back.
std::vector<uint64_t> stream(const std::vector<Polygon>& polygons) {
    std::vector<uint64_t> s;
    for (const Polygon& p : polygons) {
        s.push_back(StreamBuilder::ints(26, static_cast<int32_t>(p.size()) + 1));
        s.push_back(StreamBuilder::ints(8, static_cast<int32_t>(p.size())));
        for (double v : p) s.push_back(StreamBuilder::real(v));
    }
    return s;
}

struct Canvas : kvbench::RenderCanvas {
    Canvas() : RenderCanvas("FacesBench", kSize) {}
    ~Canvas() { gl::deleteLists(kList, 1); }
};

// Heap in use (allocated blocks and mapped chunks), in MB.
double heapMB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// Compiles into kList; the time of each compile, and once the heap the
// list holds.
void compileBench(benchmark::State& state, const std::function<void()>& compile) {
    Canvas c;
    if (!c.rc) return state.SkipWithError("no GL context");
    gl::newList(kList, GL_COMPILE);
    gl::endList();
    glFinish();
    const double before = heapMB();
    compile();
    glFinish();
    state.counters["list MB"] = heapMB() - before;
    for (auto _ : state) {
        compile();
        glFinish();
    }
}

void callBench(benchmark::State& state, const std::function<void()>& compile) {
    Canvas c;
    if (!c.rc) return state.SkipWithError("no GL context");
    compile();
    for (auto _ : state) {
        gl::callList(kList);
        glFinish();
    }
}

// ---- the three ways of compiling ---------------------------------------------------

std::function<void()> throughPlayer(const std::vector<uint64_t>& s, uint32_t list = kList) {
    return [&s, list] {
        int32_t flags = 0;
        ajNewList(static_cast<int32_t>(list));
        ajdcrt(s.data(), static_cast<int32_t>(s.size()), &flags);
        ajEndList();
    };
}

std::function<void()> throughFaceDrawer(const std::vector<uint64_t>& s, uint32_t list = kList) {
    return [&s, list] {
        int32_t used = 0;
        ajNewList(static_cast<int32_t>(list));
        ajdpln(s.data(), static_cast<int32_t>(s.size()), &used);
        ajEndList();
    };
}

GLUtesselator* plainTess() {
    static GLUtesselator* t = [] {
        GLUtesselator* t = gluNewTess();
        gluTessCallback(t, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(glBegin));
        gluTessCallback(t, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(glEnd));
        gluTessCallback(t, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(glVertex3dv));
        return t;
    }();
    return t;
}

std::function<void()> throughGlu(const std::vector<Polygon>& polygons, uint32_t list = kList) {
    return [&polygons, list] {
        GLUtesselator* t = plainTess();
        gl::newList(list, GL_COMPILE);
        glNormal3d(0, 0, 1);
        for (const Polygon& p : polygons) {
            gluTessBeginPolygon(t, nullptr);
            gluTessBeginContour(t);
            for (size_t i = 0; i < p.size(); i += 3) {
                double* v = const_cast<double*>(p.data() + i);
                gluTessVertex(t, v, v);
            }
            gluTessEndContour(t);
            gluTessEndPolygon(t);
        }
        gl::endList();
    };
}

std::function<void()> plainTriangles(const std::vector<Polygon>& polygons, uint32_t list = kList) {
    return [&polygons, list] {
        gl::newList(list, GL_COMPILE);
        glBegin(GL_TRIANGLES);
        for (const Polygon& p : polygons) {
            glNormal3d(0, 0, 1);
            for (size_t i = 0; i < p.size(); i += 3) glVertex3dv(p.data() + i);
        }
        glEnd();
        gl::endList();
    };
}

const std::vector<Polygon>& grid() {
    static const auto g = gridTriangles();
    return g;
}
const std::vector<uint64_t>& gridStream() {
    static const auto s = stream(grid());
    return s;
}
const std::vector<Polygon>& starPolygons() {
    static const auto p = stars();
    return p;
}
const std::vector<uint64_t>& starStream() {
    static const auto s = stream(starPolygons());
    return s;
}

void BM_GridBatchedCompile(benchmark::State& s) { compileBench(s, throughPlayer(gridStream())); }
void BM_GridBatchedCall(benchmark::State& s) { callBench(s, throughPlayer(gridStream())); }
void BM_GridEachTessellatedCompile(benchmark::State& s) { compileBench(s, throughGlu(grid())); }
void BM_GridEachTessellatedCall(benchmark::State& s) { callBench(s, throughGlu(grid())); }
void BM_GridPlainTrianglesCompile(benchmark::State& s) { compileBench(s, plainTriangles(grid())); }
void BM_GridPlainTrianglesCall(benchmark::State& s) { callBench(s, plainTriangles(grid())); }
void BM_StarsFaceDrawerCompile(benchmark::State& s) { compileBench(s, throughFaceDrawer(starStream())); }
void BM_StarsFaceDrawerCall(benchmark::State& s) { callBench(s, throughFaceDrawer(starStream())); }
void BM_StarsDirectGluCompile(benchmark::State& s) { compileBench(s, throughGlu(starPolygons())); }
void BM_StarsDirectGluCall(benchmark::State& s) { callBench(s, throughGlu(starPolygons())); }

// ---- side by side ------------------------------------------------------------------

// The heap a list holds, in MB: compiled a second time in a fresh window,
// once GL's compile buffers have grown for it and the first copy is gone.
double listMB(const std::function<void()>& compile, uint32_t list) {
    Canvas c;
    if (!c.rc) return 0;
    compile();
    gl::deleteLists(list, 1);
    glFinish();
    malloc_trim(0);
    const double before = heapMB();
    compile();
    glFinish();
    return heapMB() - before;
}

// Compiles ours (into kList) and the peer's (into kPeerList) in turn, then
// calls them in turn; reports both ratios and, with the list sizes, "list
// ratio".
void against(benchmark::State& state, const std::function<void()>& ours, const std::function<void()>& peer) {
    const double oursMB = listMB(ours, kList), peerMB = listMB(peer, kPeerList);
    Canvas c;
    if (!c.rc) return state.SkipWithError("no GL context");
    kvbench::SideBySide compiles, calls;
    for (auto _ : state) {
        compiles.round([&] { ours(), glFinish(); }, [&] { peer(), glFinish(); });
        calls.round([] { gl::callList(kList), glFinish(); }, [] { gl::callList(kPeerList), glFinish(); });
    }
    compiles.report(state, "compile ");
    calls.report(state, "call ");
    state.counters["list MB"] = oursMB;
    state.counters["peer list MB"] = peerMB;
    state.counters["list ratio"] = peerMB > 0 ? oursMB / peerMB : 0;
    gl::deleteLists(kPeerList, 1);
}

// The grid through the player's batch against plain GL_TRIANGLES.
void BM_GridBatchedAgainstPlainTriangles(benchmark::State& s) {
    against(s, throughPlayer(gridStream()), plainTriangles(grid(), kPeerList));
}
// The stars through ajdpln against direct GLU.
void BM_StarsFaceDrawerAgainstDirectGlu(benchmark::State& s) {
    against(s, throughFaceDrawer(starStream()), throughGlu(starPolygons(), kPeerList));
}

BENCHMARK(BM_GridBatchedAgainstPlainTriangles)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StarsFaceDrawerAgainstDirectGlu)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_GridBatchedCompile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridBatchedCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridEachTessellatedCompile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridEachTessellatedCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridPlainTrianglesCompile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridPlainTrianglesCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StarsFaceDrawerCompile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StarsFaceDrawerCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StarsDirectGluCompile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StarsDirectGluCall)->Unit(benchmark::kMillisecond);

}  // namespace
