// Curve tessellation beside reference tessellators: NURBS flattening and the
// Bezier polyline beside GLU's NURBS tessellator at the same tolerance
// (GLU_PARAMETRIC_ERROR, one model unit a pixel), the open spline through
// 10,000 points beside GSL's natural cubic spline, and arc flattening beside
// a sin/cos loop. The "points" counter is the points each produced.
// BM_NurbsQuarterVsGlu times the quarter circle three ways in one run, in
// blocks of shuffled order (CPU time, the median of 5): the flattening,
// its first-built path (the test support's copy, the tests' oracle:
// "oracle" in the counters) and GLU, with the ratios to GLU and each one's
// largest chord error; it fails when a chord of the flattening passes the
// tolerance, an end differs from the oracle's or it gives more points than
// the oracle (its split points may differ from the oracle's).
// BM_NurbsFirstCallVsGlu times the first call in a process: each round
// starts this program anew, which makes one flattening and one GLU curve of
// the quarter circle (in alternating order) before anything else and ends.
#include <GL/glu.h>
#include <benchmark/benchmark.h>
#include <gsl/gsl_spline.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "graphics/agoptions.h"
#include "graphics/curves.h"
#include "graphics/nurbs.h"
#include "hlwad/stacks.h"
#include "nurbs_reference.h"

namespace {

const double kS = std::sqrt(0.5);

double ints(int32_t a, int32_t b)
{
    double d;
    const int32_t v[2] = {a, b};
    std::memcpy(&d, v, 8);
    return d;
}
// A quarter circle of radius 1000 as a rational quadratic.
const double kQuarter[] = {1000, 0, 0, 1000, 1000, 0, 0, 1000, 0};
const double kQuarterWeights[] = {1, kS, 1};
const double kQuarterKnots[] = {0, 0, 0, 1, 1, 1};
// A cubic S-curve of four segments, clamped, for GLU and as Bezier segments.
const double kCubic[] = {0, 0, 0, 300, 600, 0, 600, -600, 0, 900, 0, 0};

void BM_NurbsElemToPoints(benchmark::State& state)
{
    std::vector<double> out(30000);
    std::vector<double> words;
    words.push_back(0);
    words.push_back(ints(2, 0));
    words.push_back(ints(0, 9));
    words.insert(words.end(), kQuarter, kQuarter + 9);
    words.push_back(ints(0, 3));
    words.insert(words.end(), kQuarterWeights, kQuarterWeights + 3);
    words.push_back(ints(0, 6));
    words.insert(words.end(), kQuarterKnots, kQuarterKnots + 6);
    words[0] = ints(18, static_cast<int32_t>(words.size()) - 1);
    int32_t written = 0;
    for (auto _ : state) {
        agNurbsElemToPoints(words.data(), 0, out.data(), 30000, &written);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["points"] = written / 3;
}
BENCHMARK(BM_NurbsElemToPoints);

struct GluCount {
    int points = 0;
};
void GLAPIENTRY gluVertex(GLfloat*, void* data) { ++static_cast<GluCount*>(data)->points; }

// GLU's tessellator at a parametric error of 1 with one model unit a pixel
// (identity matrices on a 2 x 2 viewport), counting the vertices it gives.
// GLU_OBJECT_PARAMETRIC_ERROR (range 1) measures the same tolerance in model
// units; GLU's screen-space GLU_PARAMETRIC_ERROR hardly samples curves.
GLUnurbs* gluTessellator(GLfloat method = GLU_PARAMETRIC_ERROR)
{
    GLUnurbs* nurb = gluNewNurbsRenderer();
    gluNurbsProperty(nurb, GLU_NURBS_MODE, GLU_NURBS_TESSELLATOR);
    gluNurbsProperty(nurb, GLU_SAMPLING_METHOD, method);
    gluNurbsProperty(nurb, GLU_PARAMETRIC_TOLERANCE, 1.0f);
    gluNurbsProperty(nurb, GLU_AUTO_LOAD_MATRIX, GL_FALSE);
    gluNurbsProperty(nurb, GLU_CULLING, GL_FALSE);
    const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const GLint viewport[4] = {0, 0, 2, 2};
    gluLoadSamplingMatrices(nurb, identity, identity, viewport);
    gluNurbsCallback(nurb, GLU_NURBS_VERTEX_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(gluVertex));
    return nurb;
}

void BM_GluNurbsQuarter(benchmark::State& state)
{
    GLUnurbs* nurb = gluTessellator(state.range(0) ? GLU_OBJECT_PARAMETRIC_ERROR : GLU_PARAMETRIC_ERROR);
    GLfloat knots[6] = {0, 0, 0, 1, 1, 1};
    // Homogeneous control points (x w, y w, z w, w).
    GLfloat ctl[12] = {1000, 0, 0, 1, float(1000 * kS), float(1000 * kS), 0, float(kS), 0, 1000, 0, 1};
    GluCount count;
    for (auto _ : state) {
        count.points = 0;
        gluNurbsCallbackData(nurb, &count);
        gluBeginCurve(nurb);
        gluNurbsCurve(nurb, 6, knots, 4, ctl, 3, GL_MAP1_VERTEX_4);
        gluEndCurve(nurb);
    }
    state.counters["points"] = count.points;
    gluDeleteNurbsRenderer(nurb);
}
BENCHMARK(BM_GluNurbsQuarter)->Arg(0)->Arg(1);

void BM_BezToPolyline(benchmark::State& state)
{
    std::vector<double> e{0, 0, 0};
    e[0] = ints(16, 14);
    e[2] = ints(1, 0);
    e.insert(e.end(), kCubic, kCubic + 12);
    agResetEngine();
    double step = 0;
    agOptions.reals[1] = 1.0;  // base tolerance 1 model unit
    agSetCurveTol(1, &step);
    const double record[3] = {1, 1, step};
    std::vector<double> out(30000);
    int32_t written = 0;
    agOptions.ints[9] = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        agBezToPolyline(out.data(), 30000, &written, e.data(), record);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["points"] = (written - 1) / 3;
    agResetEngine();
}
BENCHMARK(BM_BezToPolyline)->Arg(0)->Arg(1);

void BM_GluNurbsCubic(benchmark::State& state)
{
    GLUnurbs* nurb = gluTessellator(state.range(0) ? GLU_OBJECT_PARAMETRIC_ERROR : GLU_PARAMETRIC_ERROR);
    GLfloat knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    GLfloat ctl[12];
    for (int i = 0; i < 12; ++i) ctl[i] = static_cast<GLfloat>(kCubic[i]);
    GluCount count;
    for (auto _ : state) {
        count.points = 0;
        gluNurbsCallbackData(nurb, &count);
        gluBeginCurve(nurb);
        gluNurbsCurve(nurb, 8, knots, 3, ctl, 4, GL_MAP1_VERTEX_3);
        gluEndCurve(nurb);
    }
    state.counters["points"] = count.points;
    gluDeleteNurbsRenderer(nurb);
}
BENCHMARK(BM_GluNurbsCubic)->Arg(0)->Arg(1);

double cpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return 1e9 * double(t.tv_sec) + double(t.tv_nsec);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The largest distance of a chord of the quarter circle (radius 1000) from
// its arc, over a list of 3D points.
double worstSagitta(const std::vector<double>& p)
{
    double worst = 0;
    for (size_t i = 0; i + 5 < p.size(); i += 3) {
        const double c = std::hypot(p[i + 3] - p[i], p[i + 4] - p[i + 1], p[i + 5] - p[i + 2]);
        worst = std::max(worst, 1000 - std::sqrt(1000.0 * 1000 - c * c / 4));
    }
    return worst;
}

struct GluPoints {
    std::vector<double> points;
};
void GLAPIENTRY gluKeep(GLfloat* v, void* data)
{
    auto& p = static_cast<GluPoints*>(data)->points;
    p.insert(p.end(), {v[0], v[1], v[2]});
}

void BM_NurbsQuarterVsGlu(benchmark::State& state)
{
    constexpr int kBlock = 2000;
    const double w[3] = {1, kS, 1};
    std::vector<double> ours(3000), first(3000);
    int32_t nOurs = 0, nFirst = 0;
    GLUnurbs* nurb = gluTessellator(GLU_OBJECT_PARAMETRIC_ERROR);
    GLfloat knots[6] = {0, 0, 0, 1, 1, 1};
    GLfloat ctl[12] = {1000, 0, 0, 1, float(1000 * kS), float(1000 * kS), 0, float(kS), 0, 1000, 0, 1};
    gluNurbsCallback(nurb, GLU_NURBS_VERTEX_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(gluKeep));
    GluPoints glu;
    gluNurbsCallbackData(nurb, &glu);
    const std::function<void()> runs[3] = {
        [&] { agNurbsToPoints(3, 2, 3, kQuarter, w, kQuarterKnots, 1.0, ours.data(), 3000, &nOurs); },
        [&] {
            nurbsreference::referenceNurbsToPoints(3, 2, 3, kQuarter, w, kQuarterKnots, 1.0, first.data(), 3000,
                                                   &nFirst);
        },
        [&] {
            glu.points.clear();
            gluBeginCurve(nurb);
            gluNurbsCurve(nurb, 6, knots, 4, ctl, 3, GL_MAP1_VERTEX_4);
            gluEndCurve(nurb);
        }};
    std::vector<double> ns[3];
    std::mt19937 shuffle(7);
    for (auto _ : state) {
        int order[3] = {0, 1, 2};
        std::shuffle(order, order + 3, shuffle);
        double total = 0;
        for (int k : order) {
            const double t0 = cpuNs();
            for (int i = 0; i < kBlock; ++i) runs[k]();
            const double t = cpuNs() - t0;
            ns[k].push_back(t / kBlock);
            total += t;
        }
        state.SetIterationTime(total * 1e-9);
    }
    gluDeleteNurbsRenderer(nurb);
    const double o = median(ns[0]), f = median(ns[1]), g = median(ns[2]);
    ours.resize(static_cast<size_t>(3 * nOurs));
    first.resize(static_cast<size_t>(3 * nFirst));
    state.counters["ours_ns"] = o;
    state.counters["oracle_ns"] = f;
    state.counters["glu_ns"] = g;
    state.counters["ours/glu"] = g > 0 ? o / g : 0;
    state.counters["oracle/glu"] = g > 0 ? f / g : 0;
    state.counters["ours_pts"] = nOurs;
    state.counters["glu_pts"] = static_cast<double>(glu.points.size() / 3);
    state.counters["ours_err"] = worstSagitta(ours);
    state.counters["glu_err"] = worstSagitta(glu.points);
    state.counters["oracle_pts"] = nFirst;
    state.counters["oracle_err"] = worstSagitta(first);
    // The points may differ from the oracle's; the chords may not
    // pass the tolerance, the ends must be the curve's, and no more points.
    const bool endsKept = nOurs >= 2 && nFirst >= 2 && std::equal(ours.begin(), ours.begin() + 3, first.begin()) &&
                          std::equal(ours.end() - 3, ours.end(), first.end() - 3);
    if (!(worstSagitta(ours) <= 1.0) || !endsKept || nOurs > nFirst)
        state.SkipWithError("the flattening passes the tolerance, moves an end or gives more points");
}
BENCHMARK(BM_NurbsQuarterVsGlu)->UseManualTime()->Iterations(5);

// The first flattening and the first GLU curve of a process: when the
// environment names an order ("ours" or "glu" first), the program makes
// them before main and writes their CPU times (ns) to its output, ours
// first, and ends there.
const bool gFirstCallRun = [] {
    const char* order = std::getenv("KV_NURBS_FIRST_CALL");
    if (order == nullptr) return false;
    const double w[3] = {1, kS, 1};
    std::vector<double> out(3000);
    int32_t n = 0;
    GLUnurbs* nurb = gluTessellator(GLU_OBJECT_PARAMETRIC_ERROR);
    GluCount count;
    gluNurbsCallbackData(nurb, &count);
    GLfloat knots[6] = {0, 0, 0, 1, 1, 1};
    GLfloat ctl[12] = {1000, 0, 0, 1, float(1000 * kS), float(1000 * kS), 0, float(kS), 0, 1000, 0, 1};
    auto ours = [&] {
        const double t0 = cpuNs();
        agNurbsToPoints(3, 2, 3, kQuarter, w, kQuarterKnots, 1.0, out.data(), 3000, &n);
        return cpuNs() - t0;
    };
    auto glu = [&] {
        const double t0 = cpuNs();
        gluBeginCurve(nurb);
        gluNurbsCurve(nurb, 6, knots, 4, ctl, 3, GL_MAP1_VERTEX_4);
        gluEndCurve(nurb);
        return cpuNs() - t0;
    };
    double o = 0, g = 0;
    if (std::strcmp(order, "glu") == 0) {
        g = glu();
        o = ours();
    } else {
        o = ours();
        g = glu();
    }
    std::printf("%.0f %.0f %d %d\n", o, g, n, count.points);
    std::fflush(stdout);
    std::_Exit(0);
}();

void BM_NurbsFirstCallVsGlu(benchmark::State& state)
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return state.SkipWithError("no path of the program");
    self[length] = 0;
    std::vector<double> ours, glu;
    int points = 0, gluPoints = 0;
    for (auto _ : state) {
        const std::string command =
            std::string("KV_NURBS_FIRST_CALL=") + (ours.size() % 2 ? "glu" : "ours") + " '" + self + "'";
        FILE* run = popen(command.c_str(), "r");
        double o = 0, g = 0;
        const bool read = run != nullptr && std::fscanf(run, "%lf %lf %d %d", &o, &g, &points, &gluPoints) == 4;
        if (run != nullptr) pclose(run);
        if (!read) return state.SkipWithError("the first-call run gave nothing");
        ours.push_back(o);
        glu.push_back(g);
        state.SetIterationTime((o + g) * 1e-9);
    }
    const double o = median(ours), g = median(glu);
    state.counters["ours_ns"] = o;
    state.counters["glu_ns"] = g;
    state.counters["ours/glu"] = g > 0 ? o / g : 0;
    state.counters["ours_pts"] = points;
    state.counters["glu_pts"] = gluPoints;
}
BENCHMARK(BM_NurbsFirstCallVsGlu)->UseManualTime()->Iterations(9);

// A clamped cubic of 2,000 control points: the flattening beside its
// first-built path, which weighs every control point at every output point.
void BM_NurbsManyControlPoints(benchmark::State& state)
{
    const int n = 2000, p = 3;
    std::vector<double> pts, w, k;
    for (int i = 0; i < n; ++i) pts.insert(pts.end(), {i * 100.0, 2000 * std::sin(i * 0.3), 0});
    w.assign(n, 1.0);
    for (int i = 0; i < n + p + 1; ++i) k.push_back(std::clamp(i - p, 0, n - p));
    std::vector<double> out(600000);
    int32_t written = 0;
    for (auto _ : state) {
        if (state.range(0) == 0)
            agNurbsToPoints(3, p, n, pts.data(), w.data(), k.data(), 1.0, out.data(), 600000, &written);
        else
            nurbsreference::referenceNurbsToPoints(3, p, n, pts.data(), w.data(), k.data(), 1.0, out.data(), 600000,
                                                   &written);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["points"] = written;
    state.SetLabel(state.range(0) == 0 ? "flattening" : "first-built path");
}
BENCHMARK(BM_NurbsManyControlPoints)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::vector<double> wavyPoints(int n)
{
    std::vector<double> p(static_cast<size_t>(3 * n));
    for (int i = 0; i < n; ++i) {
        p[3 * i] = i * 10.0;
        p[3 * i + 1] = 100 * std::sin(i * 0.05);
        p[3 * i + 2] = 0;
    }
    return p;
}

void BM_OpenSpline10000(benchmark::State& state)
{
    m_adinit();
    const int n = 10000;
    const auto p = wavyPoints(n);
    std::vector<double> out(static_cast<size_t>(12 * n + 10));
    int32_t written = 0;
    for (auto _ : state) {
        amcOpenSpline(3, p.data(), n, out.data(), static_cast<int32_t>(out.size()), &written);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["points"] = (written - 3) / 3;
}
BENCHMARK(BM_OpenSpline10000);

void BM_GslNaturalSpline10000(benchmark::State& state)
{
    const int n = 10000;
    const auto p = wavyPoints(n);
    // Chord-length parameters, one natural spline per coordinate.
    std::vector<double> t(n), x(n), y(n), z(n);
    for (int i = 0; i < n; ++i) {
        x[i] = p[3 * i];
        y[i] = p[3 * i + 1];
        z[i] = p[3 * i + 2];
        t[i] = i == 0 ? 0 : t[i - 1] + std::hypot(x[i] - x[i - 1], y[i] - y[i - 1]);
    }
    for (auto _ : state) {
        gsl_spline* sx = gsl_spline_alloc(gsl_interp_cspline, n);
        gsl_spline* sy = gsl_spline_alloc(gsl_interp_cspline, n);
        gsl_spline* sz = gsl_spline_alloc(gsl_interp_cspline, n);
        gsl_spline_init(sx, t.data(), x.data(), n);
        gsl_spline_init(sy, t.data(), y.data(), n);
        gsl_spline_init(sz, t.data(), z.data(), n);
        benchmark::DoNotOptimize(sx);
        gsl_spline_free(sx);
        gsl_spline_free(sy);
        gsl_spline_free(sz);
    }
    state.counters["points"] = n;
}
BENCHMARK(BM_GslNaturalSpline10000);

void BM_ArcToPoints(benchmark::State& state)
{
    agResetEngine();
    const double circle[6] = {10000, 0, 0, 0, 10000, 0.01};  // a fine tolerance: many chords
    std::vector<double> out(200000);
    int32_t written = 0;
    for (auto _ : state) {
        agArcToPointsCopy(circle, out.data(), 200000, &written);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["points"] = written / 2;
    state.SetLabel("chords from the tolerance");
}
BENCHMARK(BM_ArcToPoints);

void BM_SinCosLoop(benchmark::State& state)
{
    agResetEngine();
    agOptions.reals[0] = 174.609375 * 0.01;
    int32_t n = 0;
    agArcSegCount(10000, 2 * 3.141592653589793, &n);
    std::vector<double> out(static_cast<size_t>(2 * (n + 1)));
    for (auto _ : state) {
        for (int32_t i = 0; i <= n; ++i) {
            const double a = 2 * 3.141592653589793 * i / n;
            out[2 * i] = 10000 * std::cos(a);
            out[2 * i + 1] = 10000 * std::sin(a);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["points"] = n + 1;
    agResetEngine();
}
BENCHMARK(BM_SinCosLoop);

}  // namespace
