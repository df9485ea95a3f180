// Lines, hatching and arrays compiling display lists:
//  - 100,000 dashed segments through ajdcdcE (the pattern walked in software)
//    beside the same segments drawn with GL's own glLineStipple, and beside
//    the very vertices ajdcdcE makes, handed to GL in one bracket;
//  - one hatching of 1,000 families over a square with a square hole;
//  - an array of 1000 x 1000 copies of a small segment, simplified (the
//    copies collapse to one face), instanced (level lists) and plain;
//  - the same dash vertices handed to the list compiler each way GL takes
//    them, beside the stipple.
// A 256 x 256 headless GL window; each measures the compile of one list.
// BM_DashedSegmentsAgainstGlStipple runs the dashes both ways side by side
// in one context (see side_by_side.h), compiling and calling each list, and
// reports ours over glLineStipple's.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/api.h"
#include "hlwaz/lateentry.h"
#include "kvtest/streambuilder.h"
#include "materials/api.h"
#include "render_canvas.h"
#include "side_by_side.h"

namespace {

using kvtest::StreamBuilder;
using W = StreamBuilder;

constexpr int kSize = 256;
constexpr int kSegments = 100000;
constexpr int kFamilies = 1000;
constexpr uint32_t kList = 600;
constexpr uint32_t kPeerList = 601;

ArrayDisplayWords arrayWords;

struct Fixture {
    kvbench::RenderCanvas canvas{"KvLinesBench", kSize};
    Fixture() {
        MaterialsApi m = kv::materials::api();
        m.bcLineTypeDef = [](int32_t, int32_t* cells, int32_t) -> int32_t {
            const float l = 10, v = 5;
            cells[0] = 3, cells[1] = 3;
            std::memcpy(&cells[2], &l, 4);
            std::memcpy(&cells[3], &v, 4);
            std::memcpy(&cells[4], &v, 4);
            return 0;
        };
        kv::lateTable<MaterialsApi>().install(&m);
        GraphicsServices s = graphicsServices();
        s.arrayDisplayWords = [] { return &arrayWords; };
        kv::setLateEntry(&GraphicsApi::agBoxElements3, [](const double*, int32_t, double* box, int32_t) -> int32_t {
            const double b[6] = {0, 0, 0, 0.5, 0.5, 0};
            std::memcpy(box, b, sizeof b);
            return 0;
        });
        s.aoVisibleBox = [] {
            static const double v[6] = {0, 0, 0, 256, 256, 0};
            return static_cast<const double*>(v);
        };
        setGraphicsServices(&s);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Segments of 40 to 80 units across the window.
StreamBuilder segments() {
    StreamBuilder s;
    for (int i = 0; i < kSegments; ++i) {
        const double y = (i % 250) + 2, x = (i / 250) % 100;
        s.record(5, {x, y, 0, x + 40 + (i % 41), y, 0});
    }
    return s;
}

// The segments' end points, x y z x y z each.
std::vector<double> segmentPoints(const StreamBuilder& s) {
    std::vector<double> points;
    for (int32_t pos = 0; pos < s.size(); pos += 7) {
        const double* v = reinterpret_cast<const double*>(s.data() + pos + 1);
        points.insert(points.end(), v, v + 6);
    }
    return points;
}

void compileDashedInSoftware(const StreamBuilder& s, uint32_t list) {
    ajState()->PatternLineSwitch = 1;
    ajwAttrState().lineType = 2;
    ajNewList(static_cast<int32_t>(list));
    int32_t used = 0;
    ajdcdcE(s.data(), 1, 1, s.size(), &used);
    ajEndList();
    benchmark::DoNotOptimize(used);
    ajState()->PatternLineSwitch = 0;
    ajwAttrState().lineType = 1;
}

void compileWithGlStipple(const std::vector<double>& points, uint32_t list) {
    ajNewList(static_cast<int32_t>(list));
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(5, 0x00FF);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (int i = 0; i < kSegments; ++i) {
        glVertexPointer(3, GL_DOUBLE, 0, points.data() + 6 * i);
        glDrawArrays(GL_LINES, 0, 2);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_LINE_STIPPLE);
    ajEndList();
}

void BM_DashedSegmentsInSoftware(benchmark::State& state) {
    fixture();
    const StreamBuilder s = segments();
    for (auto _ : state) compileDashedInSoftware(s, kList);
}
BENCHMARK(BM_DashedSegmentsInSoftware)->Unit(benchmark::kMillisecond);

void BM_DashedSegmentsWithGlStipple(benchmark::State& state) {
    fixture();
    const StreamBuilder s = segments();
    const std::vector<double> points = segmentPoints(s);
    for (auto _ : state) compileWithGlStipple(points, kList);
}
BENCHMARK(BM_DashedSegmentsWithGlStipple)->Unit(benchmark::kMillisecond);

void BM_DashedSegmentsAgainstGlStipple(benchmark::State& state) {
    fixture();
    const StreamBuilder s = segments();
    const std::vector<double> points = segmentPoints(s);
    kvbench::SideBySide compiles, calls;
    for (auto _ : state) {
        compiles.round([&] { compileDashedInSoftware(s, kList), glFinish(); },
                       [&] { compileWithGlStipple(points, kPeerList), glFinish(); });
        calls.round([] { kvui::gl::callList(kList), glFinish(); },
                    [] { kvui::gl::callList(kPeerList), glFinish(); });
    }
    compiles.report(state, "compile ");
    calls.report(state, "call ");
    kvui::gl::deleteLists(kPeerList, 1);
}
BENCHMARK(BM_DashedSegmentsAgainstGlStipple)->Unit(benchmark::kMillisecond)->Iterations(9);

// The vertices ajdcdcE hands GL for the segments, caught in feedback mode
// (the pixel projection makes window coordinates the segments' own).
std::vector<double> dashVertices(const StreamBuilder& s) {
    std::vector<GLfloat> feedback(size_t{kSegments} * 40 * 7);
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    ajState()->PatternLineSwitch = 1;
    ajwAttrState().lineType = 2;
    int32_t used = 0;
    ajdcdcE(s.data(), 1, 1, s.size(), &used);
    ajState()->PatternLineSwitch = 0;
    ajwAttrState().lineType = 1;
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<double> vertices;
    for (GLint k = 0; k + 6 < n;) {
        const GLfloat token = feedback[static_cast<size_t>(k)];
        if (token != GL_LINE_TOKEN && token != GL_LINE_RESET_TOKEN) break;
        for (int j = 1; j <= 6; ++j) vertices.push_back(j % 3 == 0 ? 0.0 : feedback[static_cast<size_t>(k + j)]);
        k += 7;
    }
    return vertices;
}

// The floor under ajdcdcE's compile: the same number of line vertices handed
// to GL in one bracket. The dashes need about seven times the stipple's
// vertices, and the list compiler's cost goes by the vertex.
void BM_DashedSegmentsAgainstTheirOwnVertices(benchmark::State& state) {
    fixture();
    const StreamBuilder s = segments();
    const std::vector<double> vertices = dashVertices(s);
    const auto count = static_cast<GLsizei>(vertices.size() / 3);
    kvbench::SideBySide compiles;
    for (auto _ : state) {
        compiles.round([&] { compileDashedInSoftware(s, kList), glFinish(); },
                       [&] {
                           ajNewList(static_cast<int32_t>(kPeerList));
                           glBegin(GL_LINES);
                           for (GLsizei k = 0; k < count; ++k) glVertex3dv(&vertices[3 * static_cast<size_t>(k)]);
                           glEnd();
                           ajEndList();
                           glFinish();
                       });
    }
    compiles.report(state, "compile ");
    state.counters["vertices a segment"] = static_cast<double>(count) / kSegments;
    kvui::gl::deleteLists(kPeerList, 1);
}
BENCHMARK(BM_DashedSegmentsAgainstTheirOwnVertices)->Unit(benchmark::kMillisecond)->Iterations(9);

// The same dash vertices compiled into a list by each way GL takes them:
// one bracket of glVertex3dv (0) or glVertex3fv (1), brackets of 4,096
// glVertex3fv (2), one glDrawArrays of doubles (3) or floats (4), and
// glDrawArrays of 4,096 floats at a time (5). Beside the stipple's list of
// the segments themselves, in turn: "ratio" is each one's compile over the
// stipple's, the floor of any way of handing the dashes to the list.
void BM_DashVerticesEachWayAgainstGlStipple(benchmark::State& state) {
    fixture();
    const StreamBuilder s = segments();
    const std::vector<double> points = segmentPoints(s);
    const std::vector<double> vertices = dashVertices(s);
    const std::vector<float> floats(vertices.begin(), vertices.end());
    const auto count = static_cast<GLsizei>(vertices.size() / 3);
    constexpr GLsizei kRun = 4096;
    const int way = static_cast<int>(state.range(0));
    auto compile = [&] {
        ajNewList(static_cast<int32_t>(kList));
        switch (way) {
        case 0:
            glBegin(GL_LINES);
            for (GLsizei k = 0; k < count; ++k) glVertex3dv(&vertices[3 * static_cast<size_t>(k)]);
            glEnd();
            break;
        case 1:
        case 2:
            for (GLsizei k = 0; k < count; k += way == 1 ? count : kRun) {
                glBegin(GL_LINES);
                const GLsizei end = way == 1 ? count : std::min(count, k + kRun);
                for (GLsizei j = k; j < end; ++j) glVertex3fv(&floats[3 * static_cast<size_t>(j)]);
                glEnd();
            }
            break;
        default:
            glEnableClientState(GL_VERTEX_ARRAY);
            if (way == 3) glVertexPointer(3, GL_DOUBLE, 0, vertices.data());
            else glVertexPointer(3, GL_FLOAT, 0, floats.data());
            for (GLsizei k = 0; k < count; k += way == 5 ? kRun : count)
                glDrawArrays(GL_LINES, k, way == 5 ? std::min(kRun, count - k) : count);
            glDisableClientState(GL_VERTEX_ARRAY);
            break;
        }
        ajEndList();
        glFinish();
    };
    kvbench::SideBySide compiles;
    for (auto _ : state) compiles.round(compile, [&] { compileWithGlStipple(points, kPeerList), glFinish(); });
    compiles.report(state, "compile ");
    static const char* const kWays[] = {"glVertex3dv", "glVertex3fv", "glVertex3fv, 4096 a bracket",
                                        "glDrawArrays of doubles", "glDrawArrays of floats",
                                        "glDrawArrays, 4096 floats a call"};
    state.SetLabel(kWays[way]);
    kvui::gl::deleteLists(kPeerList, 1);
}
BENCHMARK(BM_DashVerticesEachWayAgainstGlStipple)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HatchingOfAThousandFamilies(benchmark::State& state) {
    fixture();
    std::vector<W::Word> p{W::ints(0, 0)};
    const double outline[] = {0, 0, 200, 0, 200, 200, 0, 200, 0, 0, 60, 60, 60, 140, 140, 140, 140, 60, 60, 60};
    p.push_back(W::ints(10008, 20));
    for (double v : outline) p.push_back(W::real(v));
    for (double v : {0.0, 0.0, 1.0, 0.0}) p.push_back(W::real(v));
    p.push_back(W::floats(1, 1));
    for (int f = 0; f < kFamilies; ++f) {
        for (double v : {0.001 * f, 0.0, 0.0, 0.0, 4.0 + f % 7}) p.push_back(W::real(v));
        p.push_back(W::floats(0));
        p.push_back(W::ints(0, 1));
        p.push_back(W::ints(0, 0));
    }
    const StreamBuilder hatch = StreamBuilder().element(10130, p);
    for (auto _ : state) {
        ajNewList(kList);
        benchmark::DoNotOptimize(ajdhat2(hatch.data()));
        ajEndList();
    }
}
BENCHMARK(BM_HatchingOfAThousandFamilies)->Unit(benchmark::kMillisecond);

StreamBuilder bigArray() {
    std::vector<W::Word> p;
    const StreamBuilder item = StreamBuilder().record(5, {0, 0, 0, 0.5, 0.5, 0});
    p.insert(p.end(), item.words().begin(), item.words().end());
    for (double v : {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 250.0, 0.0, 0.0, 0.0, 250.0, 0.0}) p.push_back(W::real(v));
    p.push_back(W::ints(1000, 1000));
    return StreamBuilder().element(153, p);
}

void BM_ArrayOfAMillion(benchmark::State& state) {
    fixture();
    const StreamBuilder a = bigArray();
    const int mode = static_cast<int>(state.range(0));
    arrayWords = {};
    arrayWords.ArraySimplifyMode = mode == 0 ? 1 : 0;
    arrayWords.ArrayPixelLength = 1;
    for (auto _ : state) {
        arrayWords.ArrayListNo = mode == 1 ? 700 : 0;
        ajNewList(kList);
        int32_t flags = 0;
        benchmark::DoNotOptimize(agmtz(a.data(), &flags));
        ajEndList();
    }
    state.SetLabel(mode == 0 ? "simplified" : mode == 1 ? "instanced" : "plain");
}
BENCHMARK(BM_ArrayOfAMillion)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
