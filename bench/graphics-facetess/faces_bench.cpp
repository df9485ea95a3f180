// Faces split into triangles by agztd3 beside GLU's polygon tessellator on
// the same 100,000 polygons of 4 to 64 vertices; a 10 x 10 patch group
// meshed by amcds3 beside GLU's NURBS surface tessellator at the same
// tolerance; the face check (option 18 = 2) and vertex welding per million
// vertices. "triangles" counts what each produced.
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/agoptions.h"
#include "graphics/curves.h"
#include "graphics/faces.h"
#include "hlwad/stacks.h"

namespace {

using Words = std::vector<double>;

// Packs two 32-bit integers into the eight bytes of a stream word: a goes first in memory, b
// second. The result is a bit pattern, not a number to calculate with. word(26, 13) heads an
// element of code 26 with 13 words after the header. memcpy does the conversion because reading an
// int32_t array through a double pointer would break the aliasing rules.
double word(int32_t a, int32_t b)
{
    double d;
    const int32_t v[2] = {a, b};
    std::memcpy(&d, v, 8);
    return d;
}

// The inverse of word(): halves(word(8, 12)) gives {8, 12}. Element [1] is the count that
// BM_Amcds3 uses to step through its output.
std::array<int32_t, 2> halves(double w)
{
    std::array<int32_t, 2> v;
    std::memcpy(v.data(), &w, 8);
    return v;
}

void ready()
{
    // The static initialiser runs once per process, so several benchmarks, and the repeated calls
    // the library makes to find an iteration count, share one engine start. m_adinit has to come
    // before agResetEngine.
    static const bool done = [] {
        m_adinit();
        agResetEngine();
        return true;
    }();
    (void)done;
}

// Face i: a star of 4 + i % 61 vertices (concave from 6 on) in z = 0.
std::vector<double> polygon(int i)
{
    const int n = 4 + i % 61;
    std::vector<double> p;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        // Centres are 30 apart and the outer radius is 10, so neighbouring faces keep a gap of at
        // least 10. With an odd n the last and the first vertex are both on the outer radius,
        // since k = n - 1 is even.
        const double r = n >= 6 && k % 2 ? 6.0 : 10.0;
        p.insert(p.end(), {(i % 100) * 30 + r * std::cos(a), (i / 100) * 30 + r * std::sin(a), 0});
    }
    return p;
}

constexpr int kFaces = 100000;

const Words& faceStream()
{
    // Built on first use and kept, so the time loop reads a finished stream.
    static const Words s = [] {
        Words w;
        for (int i = 0; i < kFaces; ++i) {
            const std::vector<double> p = polygon(i);
            // The outer count includes the inner header, the inner one covers the coordinates
            // alone. Face 0 has 4 vertices, hence 12 values: word(26, 13), word(8, 12), then the
            // 12 coordinates, 14 words in all.
            w.push_back(word(26, static_cast<int32_t>(p.size()) + 1));
            w.push_back(word(8, static_cast<int32_t>(p.size())));
            w.insert(w.end(), p.begin(), p.end());
        }
        return w;
    }();
    return s;
}

void BM_Agztd3(benchmark::State& state)
{
    ready();
    const Words& in = faceStream();
    int64_t triangles = 0;
    // A simple polygon of n vertices splits into n - 2 triangles, so the output size is known
    // beforehand. Face 0 gives 2 and face 60, with 64 vertices, gives 62.
    for (int i = 0; i < kFaces; ++i) triangles += 4 + i % 61 - 2;
    // Eleven words a triangle are two headers and 9 coordinates, the same layout as an input face
    // of three vertices; 16 words are spare.
    Words out(static_cast<size_t>(triangles) * 11 + 16);
    int32_t written = 0;
    for (auto _ : state) {
        if (agztd3(in.data(), static_cast<int32_t>(in.size()), out.data(), static_cast<int32_t>(out.size()),
                   &written) != 0) {
            state.SkipWithError("agztd3 failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    // written holds the result of the last call, so this is the count of one pass and not a sum
    // over iterations.
    state.counters["triangles"] = static_cast<double>(written / 11);
    state.SetItemsProcessed(state.iterations() * kFaces);
}
BENCHMARK(BM_Agztd3)->Unit(benchmark::kMillisecond);

// Passed to GLU as user data and shared by the three callbacks below. vertices restarts with each
// primitive, while triangles adds up until the benchmark clears it.
struct Counted {
    GLenum type = 0;
    int64_t vertices = 0, triangles = 0;
};
void GLAPIENTRY onBeginData(GLenum type, void* user) { auto* c = static_cast<Counted*>(user); c->type = type, c->vertices = 0; }
void GLAPIENTRY onVertexData(void*, void* user) { ++static_cast<Counted*>(user)->vertices; }
void GLAPIENTRY onEndData(void* user)
{
    auto* c = static_cast<Counted*>(user);
    // Separate triangles use three vertices each, so 12 vertices make 4. In strips and fans every
    // vertex after the second adds one, so 5 vertices make 3; a quad strip cut into triangles
    // follows the same n - 2. The maximum keeps a primitive of fewer than two vertices from
    // lowering the sum.
    c->triangles += c->type == GL_TRIANGLES ? c->vertices / 3 : std::max<int64_t>(c->vertices - 2, 0);
}
// Registered under GLU_TESS_ERROR, the form without user data, so its signature has the error code
// alone.
void GLAPIENTRY onError(GLenum) {}

void BM_GluTessFaces(benchmark::State& state)
{
    std::vector<std::vector<GLdouble>> faces;
    for (int i = 0; i < kFaces; ++i) faces.push_back(polygon(i));
    // No combine callback is set: GLU needs one when it must create a vertex where edges cross or
    // merge, and these contours don't cross themselves.
    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(onBeginData));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(onVertexData));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(onEndData));
    gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(onError));
    // Gives GLU the plane of the faces, z = 0, so it need not work out a normal from the vertices
    // of each polygon.
    gluTessNormal(tess, 0, 0, 1);
    Counted counted;
    for (auto _ : state) {
        counted.triangles = 0;
        for (auto& f : faces) {
            gluTessBeginPolygon(tess, &counted);
            gluTessBeginContour(tess);
            // The first pointer is the position, the second the data handed to onVertexData. GLU
            // keeps the data pointer until gluTessEndPolygon, so the coordinates must stay in
            // place until then; faces owns them and isn't changed in the loop.
            for (size_t k = 0; k < f.size(); k += 3) gluTessVertex(tess, &f[k], &f[k]);
            gluTessEndContour(tess);
            gluTessEndPolygon(tess);
        }
    }
    gluDeleteTess(tess);
    state.counters["triangles"] = static_cast<double>(counted.triangles);
    state.SetItemsProcessed(state.iterations() * kFaces);
}
BENCHMARK(BM_GluTessFaces)->Unit(benchmark::kMillisecond);

// A wavy 31 x 31 control net, 100 units apart: 10 x 10 bicubic patches.
constexpr int kNet = 31;
// Used by both patchGroup() and the GLU control net, which makes the two benchmarks mesh the same
// surface. Change it here and both follow.
double netZ(int i, int j) { return 40 * std::sin(i * 0.4) * std::cos(j * 0.3); }

Words patchGroup()
{
    // A patch has 16 control points of 3 values, 48 words. With 100 patches and the word that
    // holds the 10 x 10 grid size, the header counts 4,801 words.
    Words e{word(56, 48 * 100 + 1), word(10, 10)};
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            for (int k = 0; k < 4; ++k)
                for (int m = 0; m < 4; ++m) {
                    // Stepping by 3 while a patch is 4 points wide makes neighbours repeat their
                    // common edge: patch 0 uses columns 0 to 3, patch 1 uses 3 to 6. The last, c =
                    // 9 and m = 3, reaches column 30, the end of the net.
                    const int i = 3 * c + m, j = 3 * r + k;
                    e.insert(e.end(), {i * 100.0, j * 100.0, netZ(i, j)});
                }
    return e;
}

constexpr double kTolerance = 1.0;

void BM_Amcds3(benchmark::State& state)
{
    ready();
    const Words e = patchGroup();
    Words out(4000000);
    int32_t written = 0;
    int64_t triangles = 0;
    for (auto _ : state) {
        // Set up inside the loop so that each call starts from the same values.
        double record[7] = {1, 3, kTolerance, 1, 0, 1, 0};  // adaptive, vertex and face normals
        if (amcds3(out.data(), static_cast<int32_t>(out.size()), &written, e.data(), record) != 0) {
            state.SkipWithError("amcds3 failed");
            break;
        }
    }
    // Starts at 1 to pass the group's own header, then moves by an element's count plus one for
    // its header. The inner header at at + 1 gives the number of values: 24 values are 4 vertices,
    // which make 2 triangles.
    for (int32_t at = 1; at < written; at += halves(out[at])[1] + 1)
        triangles += halves(out[at + 1])[1] / 6 - 2;  // vertices with normals, 6 values each
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_Amcds3)->Unit(benchmark::kMillisecond);

void BM_GluNurbsSurface(benchmark::State& state)
{
    std::vector<GLfloat> ctl;
    for (int j = 0; j < kNet; ++j)
        for (int i = 0; i < kNet; ++i) ctl.insert(ctl.end(), {i * 100.0f, j * 100.0f, float(netZ(i, j))});
    // Four knots at each end and three at each of 1 to 9 make 35, the 31 control points plus the
    // order 4. The triple inner knots turn the B-spline into separate Bezier pieces, so the net
    // means the same patches as in patchGroup().
    std::vector<GLfloat> knots{0, 0, 0, 0};
    for (int s = 1; s < 10; ++s) knots.insert(knots.end(), {float(s), float(s), float(s)});
    knots.insert(knots.end(), {10, 10, 10, 10});
    GLUnurbs* nurb = gluNewNurbsRenderer();
    // In this mode the primitives go to the callbacks below instead of being drawn.
    gluNurbsProperty(nurb, GLU_NURBS_MODE, GLU_NURBS_TESSELLATOR);
    // Measures the error in object space, so the tolerance has the units of the control points and
    // doesn't depend on a view.
    gluNurbsProperty(nurb, GLU_SAMPLING_METHOD, GLU_OBJECT_PARAMETRIC_ERROR);
    gluNurbsProperty(nurb, GLU_PARAMETRIC_TOLERANCE, float(kTolerance));
    gluNurbsProperty(nurb, GLU_CULLING, GL_FALSE);
    gluNurbsCallback(nurb, GLU_NURBS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(onBeginData));
    gluNurbsCallback(nurb, GLU_NURBS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(onVertexData));
    gluNurbsCallback(nurb, GLU_NURBS_END_DATA, reinterpret_cast<_GLUfuncptr>(onEndData));
    Counted counted;
    for (auto _ : state) {
        counted.triangles = 0;
        gluNurbsCallbackData(nurb, &counted);
        gluBeginSurface(nurb);
        // The net was filled with i running fastest, hence a stride of 3 floats in the first
        // direction and of 3 * kNet, a whole row, in the second.
        gluNurbsSurface(nurb, static_cast<GLint>(knots.size()), knots.data(), static_cast<GLint>(knots.size()),
                        knots.data(), 3, 3 * kNet, ctl.data(), 4, 4, GL_MAP2_VERTEX_3);
        gluEndSurface(nurb);
    }
    gluDeleteNurbsRenderer(nurb);
    state.counters["triangles"] = static_cast<double>(counted.triangles);
}
BENCHMARK(BM_GluNurbsSurface)->Unit(benchmark::kMillisecond);

// 250,000 plane quadrilaterals 25 (a million vertices), in a polyface.
Words quads()
{
    // A placeholder: the count is filled in at the end, once the size is known.
    Words w{word(38, 0)};
    for (int i = 0; i < 250000; ++i) {
        const double x = (i % 500) * 2, y = (i / 500) * 2;
        // The 16 counted words are the inner header, 12 coordinates and three closing values, 0 0
        // 1, which match the normal of the counter-clockwise corners. Sides are 1 and the spacing
        // 2, so the quadrilaterals don't touch.
        w.insert(w.end(), {word(25, 16), word(8, 12), x, y, 0, x + 1, y, 0, x + 1, y + 1, 0, x, y + 1, 0, 0, 0, 1});
    }
    w[0] = word(38, static_cast<int32_t>(w.size()) - 1);
    return w;
}

void BM_AgpchkTwinMillionVertices(benchmark::State& state)
{
    ready();
    const Words in = quads();
    Words buf(in.size() + 16);
    agOptions.ints[18] = 2;
    for (auto _ : state) {
        // agpchkTwin gets a writable buffer and a pointer to its length, so both are restored
        // before each call. The copy is part of the measured time.
        std::memcpy(buf.data(), in.data(), sizeof(double) * in.size());
        int32_t length = static_cast<int32_t>(in.size());
        if (agpchkTwin(0, buf.data(), static_cast<int32_t>(buf.size()), &length) != 0) {
            state.SkipWithError("agpchkTwin failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_AgpchkTwinMillionVertices)->Unit(benchmark::kMillisecond);

// A million vertices in faces of 8 (the pairwise path) or 48 (the sorted
// path) points, neighbours a tenth of the tolerance apart in pairs.
void BM_WeldMillionVertices(benchmark::State& state)
{
    ready();
    const int n = static_cast<int>(state.range(0));
    Words w;
    // Integer division: 125,000 faces of 8 points, or 20,833 faces of 48.
    for (int f = 0; f < 1000000 / n; ++f) {
        w.insert(w.end(), {word(26, 3 * n + 1), word(8, 3 * n)});
        for (int k = 0; k < n; ++k) {
            // k / 2 is an integer division, so points 0 and 1 share an angle, 2 and 3 the next,
            // and so on. The odd one of a pair is then moved by 1e-4 in x. With n = 8 there are
            // four pairs, 90 degrees apart. The face number as z puts each face in its own plane.
            const double a = 2 * M_PI * (k / 2) / (n / 2);
            w.insert(w.end(), {100 * std::cos(a) + (k % 2) * 1e-4, 100 * std::sin(a), double(f)});
        }
    }
    Words buf(w.size());
    for (auto _ : state) {
        // Welding works in the buffer itself, so without a fresh copy later iterations would start
        // from vertices already welded.
        std::memcpy(buf.data(), w.data(), sizeof(double) * w.size());
        agFaceWeldVertices(buf.data(), static_cast<int32_t>(buf.size()));
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_WeldMillionVertices)->Arg(8)->Arg(48)->Unit(benchmark::kMillisecond);

}  // namespace
