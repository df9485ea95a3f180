// The stream player compiling a display list from 1,000,000 words of
// attribute records and small faces, calling that list, and beside them the
// same faces drawn as plain glBegin / glEnd with a colour each, immediate and
// compiled. A 256 x 256 headless GL window; the faces go through a plain
// polygon drawer standing in for the face drawer.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/playerhooks.h"
#include "render_canvas.h"

namespace {
using namespace kvui;

constexpr int kSize = 256;
constexpr int32_t kStreamWords = 1000000;
// Counts the header itself: 1 + 1 + 3 points of 3 doubles = 11 words. The header that stream()
// writes therefore says 10, and drawFaces steps by that figure plus one.
constexpr int32_t kFaceWords = 11;                 // header, point kind, 3 points
constexpr int32_t kGroupWords = 3 + 2 + kFaceWords;  // colour, width, face
constexpr uint32_t kList = 500;

// These helpers build one 8-byte stream word by copying bytes, so the first argument lies at the
// lower address and no value is converted on the way.
uint64_t ints(int32_t lo, int32_t hi) {
    uint64_t w;
    const int32_t v[2] = {lo, hi};
    std::memcpy(&w, v, 8);
    return w;
}
uint64_t intFloat(int32_t lo, float hi) {
    uint64_t w;
    std::memcpy(&w, &lo, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &hi, 4);
    return w;
}
uint64_t floats(float lo, float hi) {
    uint64_t w;
    const float v[2] = {lo, hi};
    std::memcpy(&w, v, 8);
    return w;
}
uint64_t real(double v) {
    uint64_t w;
    std::memcpy(&w, &v, 8);
    return w;
}

// Held as plain numbers so that the player's stream and the plain GL path draw from the same data;
// p is x y z for the three corners in turn.
struct Face {
    float rgb[3];
    double p[9];
};

// Small triangles over the window, each with its own colour.
std::vector<Face> faces() {
    std::vector<Face> out;
    // 1,000,000 / 16 gives 62,500 faces, which stream() turns back into exactly 1,000,000 words.
    for (int32_t i = 0; i < kStreamWords / kGroupWords; ++i) {
        // The remainder by 252 leaves room for the 3-unit legs, so no corner passes 254. Face 40
        // gets x = 280 % 252 = 28 and y = 40 / 37 * 5 = 5; the integer division keeps y for 37
        // faces at a time.
        const double x = (i * 7) % (kSize - 4), y = (i / 37 * 5) % (kSize - 4);
        Face f{{(i % 3) / 2.0f, (i % 5) / 4.0f, (i % 7) / 6.0f}, {x, y, 0, x + 3, y, 0, x, y + 3, 0}};
        out.push_back(f);
    }
    return out;
}

std::vector<uint64_t> stream(const std::vector<Face>& fs) {
    std::vector<uint64_t> s;
    for (const Face& f : fs) {
        // A record's header holds its code and the number of words after it. The sizes here must
        // add up to kGroupWords: 3 + 2 + 11 = 16.
        s.push_back(ints(74, 2));
        s.push_back(intFloat(0, f.rgb[0]));
        s.push_back(floats(f.rgb[1], f.rgb[2]));
        s.push_back(ints(76, 1));
        s.push_back(floats(0.3f, 0));
        s.push_back(ints(26, 10));
        s.push_back(ints(8, 9));
        for (double v : f.p) s.push_back(real(v));
    }
    return s;
}

// The polygon drawer standing in for the face drawer.
int32_t drawFaces(const void* at, int32_t words, int32_t* consumed) {
    const char* p = static_cast<const char*>(at);
    int32_t pos = 0;
    // Stops before a face that the remaining words cannot hold whole, so the reads below stay
    // within the given length.
    while (pos + kFaceWords <= words) {
        int32_t head[2];
        std::memcpy(head, p + pos * 8, 8);
        // Another record ends the run. The count handed back then covers just the faces drawn, and
        // is 0 if the first record is no face.
        if (head[0] != 26) break;
        double v[9];
        // Skips the header and the point kind; exactly three points are read, as stream() writes
        // them.
        std::memcpy(v, p + (pos + 2) * 8, sizeof v);
        ajOpenBracket(GL_POLYGON);
        for (int k = 0; k < 3; ++k) glVertex3dv(v + 3 * k);
        ajCloseBracket();
        pos += head[1] + 1;
    }
    *consumed = pos;
    return 0;
}

// The renderer's canvas with the polygon drawer in place of the face drawer.
struct Canvas : kvbench::RenderCanvas {
    Canvas() : RenderCanvas("RenderBench", kSize) {
        // Starts from the hooks in force, so replacing one leaves the others as they were. The
        // base constructor has already started the renderer by now.
        kv::graphics::PlayerDrawHooks s = kv::graphics::playerDrawHooks();
        s.ajdpln = drawFaces;
        kv::graphics::setPlayerDrawHooks(&s);
    }
};

void BM_PlayerCompilesAList(benchmark::State& state) {
    Canvas c;
    // wglCreateContext gives null on failure, and GL calls need a current context.
    if (!c.rc) return state.SkipWithError("no GL context");
    const auto s = stream(faces());
    for (auto _ : state) {
        int32_t flags = 0;
        ajNewList(kList);
        ajdcrt(s.data(), static_cast<int32_t>(s.size()), &flags);
        ajEndList();
        // Waits for GL to complete the work, so that its cost falls inside the iteration that
        // caused it.
        glFinish();
    }
    // The words of one iteration; the flag multiplies them by the iterations and divides by the
    // time.
    state.counters["words/s"] = benchmark::Counter(static_cast<double>(s.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlayerCompilesAList)->Unit(benchmark::kMillisecond);

void BM_PlayerListCalled(benchmark::State& state) {
    Canvas c;
    if (!c.rc) return state.SkipWithError("no GL context");
    const auto s = stream(faces());
    int32_t flags = 0;
    // Compiled once ahead of the loop, so the timing covers the replay alone.
    ajNewList(kList);
    ajdcrt(s.data(), static_cast<int32_t>(s.size()), &flags);
    ajEndList();
    for (auto _ : state) {
        gl::callList(kList);
        glFinish();
    }
}
BENCHMARK(BM_PlayerListCalled)->Unit(benchmark::kMillisecond);

void plainFaces(const std::vector<Face>& fs) {
    for (const Face& f : fs) {
        const GLfloat rgba[4] = {f.rgb[0], f.rgb[1], f.rgb[2], 1};
        glColor4fv(rgba);
        glBegin(GL_POLYGON);
        for (int k = 0; k < 3; ++k) glVertex3dv(f.p + 3 * k);
        glEnd();
    }
}

void BM_PlainFacesImmediate(benchmark::State& state) {
    Canvas c;
    if (!c.rc) return state.SkipWithError("no GL context");
    const auto fs = faces();
    for (auto _ : state) {
        plainFaces(fs);
        glFinish();
    }
}
BENCHMARK(BM_PlainFacesImmediate)->Unit(benchmark::kMillisecond);

void BM_PlainFacesCompiled(benchmark::State& state) {
    Canvas c;
    if (!c.rc) return state.SkipWithError("no GL context");
    const auto fs = faces();
    for (auto _ : state) {
        // Ending a list under a number already in use replaces its contents, so each iteration
        // compiles afresh. GL_COMPILE records the faces without drawing them.
        gl::newList(kList, GL_COMPILE);
        plainFaces(fs);
        gl::endList();
        glFinish();
    }
}
BENCHMARK(BM_PlainFacesCompiled)->Unit(benchmark::kMillisecond);

void BM_PlainFacesListCalled(benchmark::State& state) {
    Canvas c;
    if (!c.rc) return state.SkipWithError("no GL context");
    gl::newList(kList, GL_COMPILE);
    plainFaces(faces());
    gl::endList();
    for (auto _ : state) {
        gl::callList(kList);
        glFinish();
    }
}
BENCHMARK(BM_PlainFacesListCalled)->Unit(benchmark::kMillisecond);

}  // namespace
