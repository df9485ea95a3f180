// bqClassWalk of a 20000-point polyline (59998 rows) beside a loop that
// only steps over the same stream's headers; bqbchg growing the first
// element of a 600000-word stream by 3 words and back beside
// std::vector<double>::insert and erase of the same words; bqyodp in mode 1
// of a figure of 2000 lines into a display double that only counts (its
// validity expansion a pass-through) beside bare copies of the same words;
// a vertex put into and merged out of a long polyline beside the same
// vector insert and erase; the drag steps of a knot of a 1000-knot open
// Bezier curve (the refit into the editor's scratch element at each move)
// beside a bare fit with the same end tangents and GSL's natural cubic
// spline through the same knots; a boxed text of 1000 bytes rebuilt from
// the text settings and put back into a 100000-word stream (the text
// editor's rebuild) beside the bare build of the record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "figset/records.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "graphics/api.h"
#include "graphics/curves.h"
#include "hlwa4/record.h"
#include "hlwaz/lateentry.h"
#include "input/feedback.h"
#include "hlwad/stacks.h"
#include "kvtest/scratchdb.h"
#include "transform/change.h"
#include "transform/editors.h"
#include "transform/mode.h"
#include "transform/classwalk.h"
#include "transform/highlight.h"
#include "transform/shapeeditors.h"
#include "transform/state.h"

#ifdef KV_BENCH_GSL
#include <gsl/gsl_spline.h>
#endif
#include <cmath>

namespace {

double header(int32_t code, int32_t count)
{
    double w;
    const int32_t v[2] = {code, count};
    std::memcpy(&w, v, 8);
    return w;
}

std::vector<double> polyline(int32_t points)
{
    std::vector<double> s{header(6, 3 * points)};
    for (int32_t i = 0; i < points; ++i) s.insert(s.end(), {double(i), double(i % 7), 0.0});
    return s;
}

void ClassWalk(benchmark::State& state)
{
    const std::vector<double> s = polyline(20000);
    std::vector<int32_t> levels(kClassTableEntries), words(kClassTableEntries), kinds(kClassTableEntries);
    for (auto _ : state) {
        int32_t count = 0;
        bqClassWalk(s.data(), static_cast<int32_t>(s.size()), levels.data(), words.data(), kinds.data(),
                    kClassTableEntries, &count);
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * 59998);
}
BENCHMARK(ClassWalk)->Unit(benchmark::kMicrosecond);

void HeaderSteps(benchmark::State& state)
{
    const std::vector<double> s = polyline(20000);
    std::vector<int32_t> words(kClassTableEntries);
    for (auto _ : state) {
        int32_t n = 0;
        for (int32_t p = 0; p < static_cast<int32_t>(s.size()) && n < kClassTableEntries;) {
            int32_t h[2];
            std::memcpy(h, &s[size_t(p)], 8);
            words[size_t(n++)] = p;
            p += h[1] + 1;
        }
        benchmark::DoNotOptimize(words.data());
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(HeaderSteps)->Unit(benchmark::kMicrosecond);

// A 3-point polyline, then a polyline filling the stream to 600000 words.
std::vector<double> bigStream()
{
    std::vector<double> s = polyline(3);
    const std::vector<double> rest = polyline((600000 - 10 - 1) / 3);
    s.insert(s.end(), rest.begin(), rest.end());
    return s;
}

void ChangeBufferGrow(benchmark::State& state)
{
    m_adinit();
    std::vector<double> s = bigStream();
    const int32_t used = static_cast<int32_t>(s.size());
    s.resize(size_t(used) + 3);
    BqClassTable& t = bqClassTable;
    // The table of the first element and the big one's header alone.
    t.count = 8;
    const int32_t rows[8][3] = {{1, 0, 6},  {-2, 1, 5}, {-3, 1, 2}, {-3, 4, 2},
                                {-2, 4, 5}, {-3, 4, 2}, {-3, 7, 2}, {1, 10, 6}};
    for (int32_t i = 0; i < 8; ++i)
        t.levels[i] = rows[i][0], t.words[i] = rows[i][1], t.kinds[i] = rows[i][2], t.pickIds[i] = 0, t.slots[i] = -1;
    const std::vector<double> grown = polyline(4), small = polyline(3);
    for (auto _ : state) {
        int32_t length = used;
        bqbchg(s.data(), static_cast<int32_t>(s.size()), &length, 0, grown.data(), 13);
        bqbchg(s.data(), static_cast<int32_t>(s.size()), &length, 0, small.data(), 10);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(ChangeBufferGrow)->Unit(benchmark::kMicrosecond);

void VectorInsert(benchmark::State& state)
{
    std::vector<double> s = bigStream();
    const double extra[3] = {1, 2, 3};
    for (auto _ : state) {
        s.insert(s.begin() + 10, extra, extra + 3);
        s.erase(s.begin() + 10, s.begin() + 13);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(VectorInsert)->Unit(benchmark::kMicrosecond);

// A vertex put into and merged out of a polyline of 19998 points, the most
// whose walk the class table holds, ahead of 80002 more points (100000 in
// the stream), through bqhpins and bqhpdel with the table; beside
// std::vector<double>::insert and erase of the same words.
std::vector<double> vertexStream()
{
    std::vector<double> s = polyline(19998);
    const std::vector<double> rest = polyline(80002);
    s.insert(s.end(), rest.begin(), rest.end());
    return s;
}

void VertexInsertMerge(benchmark::State& state)
{
    m_adinit();
    const std::vector<double> first = polyline(19998);
    std::vector<double> s = vertexStream();
    const int32_t used = static_cast<int32_t>(s.size());
    s.resize(size_t(used) + 3);
    BqClassTable& t = bqClassTable;
    if (bqClassWalk(first.data(), static_cast<int32_t>(first.size()), t.levels, t.words, t.kinds, kClassTableEntries,
                    &t.count) != 0) {
        state.SkipWithError("the polyline does not walk");
        return;
    }
    t.levels[t.count] = 1, t.words[t.count] = static_cast<int32_t>(first.size()), t.kinds[t.count] = 6;
    ++t.count;
    for (int32_t i = 0; i < t.count; ++i) t.pickIds[i] = 0, t.slots[i] = -1;
    const double p[3] = {0.5, 0.25, 0};
    const int32_t at = 1 + 3 * 10;
    for (auto _ : state) {
        int32_t length = used;
        if (bqhpins(s.data(), &length, 0, p, at) != 0) {
            state.SkipWithError("bqhpins refused the vertex");
            break;
        }
        bqhpdel(s.data(), &length, 0, at);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(VertexInsertMerge)->Unit(benchmark::kMicrosecond);

void VertexVectorInsertErase(benchmark::State& state)
{
    std::vector<double> s = vertexStream();
    const double p[3] = {0.5, 0.25, 0};
    for (auto _ : state) {
        s.insert(s.begin() + 31, p, p + 3);
        s.erase(s.begin() + 31, s.begin() + 34);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(VertexVectorInsertErase)->Unit(benchmark::kMicrosecond);

std::vector<double> lines(int32_t count)
{
    std::vector<double> s;
    for (int32_t i = 0; i < count; ++i) s.insert(s.end(), {header(5, 6), double(i), 0, 0, double(i), 1, 0});
    return s;
}

int32_t gShown = 0;
const BqDisplay kCounting{
    [](const double*, int32_t, double*, int32_t, int32_t* written) { return (*written = 1, int32_t{0}); },
    [](const double*, int32_t n, int32_t* id) { return (gShown += n, *id = *id ? *id : 1, int32_t{0}); },
    [](const double*, int32_t n, int32_t* id) { return (gShown += n, *id = *id ? *id : 1, int32_t{0}); },
    [](const int32_t*, int32_t) {},
    [](const int32_t*, int32_t) {},
    [](const int32_t*, int32_t) {},
    [](int32_t* shape) { *shape = 1; },
    [](int32_t) {},
    [](int32_t) {},
};

void HighlightRedisplay(benchmark::State& state)
{
    m_adinit();
    std::vector<double> s = lines(2000);
    BqClassTable& t = bqClassTable;
    bqClassWalk(s.data(), static_cast<int32_t>(s.size()), t.levels, t.words, t.kinds, kClassTableEntries, &t.count);
    bqSetDisplay(&kCounting);
    selectedCount = 0;
    bqyodp(s.data(), static_cast<int32_t>(s.size()), 0);
    for (auto _ : state) benchmark::DoNotOptimize(bqyodp(s.data(), static_cast<int32_t>(s.size()), 1));
    bqSetDisplay(nullptr);
    state.SetItemsProcessed(state.iterations() * t.count);
}
BENCHMARK(HighlightRedisplay);

void HighlightBareCopies(benchmark::State& state)
{
    const std::vector<double> s = lines(2000);
    std::vector<double> out(64);
    for (auto _ : state) {
        for (size_t at = 0; at < s.size(); at += 7) {
            std::memcpy(out.data(), s.data() + at, 7 * sizeof(double));
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(HighlightBareCopies);

// A point, then 19999 arcs: 299989 words.
std::vector<double> figureOf300000()
{
    std::vector<double> s{header(2, 3), 1, 2, 0};
    const double arc[15] = {header(11, 14), 2, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 1, 1};
    for (int32_t i = 0; i < 19999; ++i) s.insert(s.end(), arc, arc + 15);
    return s;
}
const std::vector<double>& theFigure()
{
    static const std::vector<double> s = figureOf300000();
    return s;
}

// Scripted input: the events of one iteration, then Enter.
struct Scripted {
    int32_t source, event;
    double x, y;
    bool onPoint;
};
std::vector<Scripted> gScript;
size_t gNext = 0;
int32_t gKey = 0;

int32_t nextEvent(int32_t* source, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count)
{
    const Scripted e = gNext < gScript.size() ? gScript[gNext++] : Scripted{-1, 30, 0, 0, false};
    *source = e.source;
    *event = e.event;
    point[0] = e.x, point[1] = e.y, point[2] = 0;
    gKey = e.event == 30 ? 13 : 0;
    if (count) *count = 0;
    if (e.onPoint && keys && count && capacity > 0) keys[0] = bqClassTable.pickIds[0], *count = 1;
    return 0;
}

const BqInput kInput{
    nextEvent,
    [](int32_t* s, int32_t* e, double* p) { return nextEvent(s, e, p, nullptr, 0, nullptr); },
    [](int32_t* s, int32_t* e, int32_t* keys, int32_t capacity, int32_t* count) {
        double p[3];
        return nextEvent(s, e, p, keys, capacity, count);
    },
    [](int32_t* down) { *down = 1; },
    [](int32_t* value) { *value = gKey; },
    [](int32_t, const double*, double, int32_t* apart) { *apart = 1; },
    [](int32_t, double* n) { n[0] = 0, n[1] = 0, n[2] = 1; },
    [](int32_t*, int32_t*, double*) { return int32_t{1}; },
    [](int32_t, int32_t*, double*, int32_t, int32_t, const int32_t*, const int32_t*, int32_t, int32_t* changed) {
        *changed = 0;
    },
};

// The mode over the bench's figure (record 5 of a scratch drawing).
class ModeBench {
public:
    ModeBench()
    {
        m_adinit();
        dbs_.open("bench");
        for (int32_t id = 0; id < 5;) m_a4cd(&id);
        services_ = *bqModeServices();
        services_.readFigure = [](int32_t, double* out, int32_t capacity, int32_t* length, int32_t* cursor) {
            const std::vector<double>& s = theFigure();
            *cursor = 0;
            if (static_cast<int32_t>(s.size()) > capacity) return int32_t{1};
            std::memcpy(out, s.data(), sizeof(double) * s.size());
            *length = static_cast<int32_t>(s.size());
            return int32_t{0};
        };
        services_.nextCommand = [](int32_t*, int32_t*, int32_t*, int32_t*) { return int32_t{1}; };
        bqSetModeServices(&services_);
        bqSetInput(&kInput);
        bqSetDisplay(&kCounting);
    }
    ~ModeBench()
    {
        bqSetModeServices(nullptr);
        bqSetInput(nullptr);
        bqSetDisplay(nullptr);
    }
    int32_t run(std::vector<Scripted> events)
    {
        gScript = std::move(events);
        gNext = 0;
        int32_t length = 0, source = 0, event = -1, next = 0;
        double point[3] = {};
        return bqeditD(5, out_.data(), static_cast<int32_t>(out_.size()), &length, &source, &event, point, &next);
    }

private:
    kvtest::ScratchDatabases dbs_;
    BqModeServices services_{};
    std::vector<double> out_ = std::vector<double>(600000);
};

void TakeOfAFigure(benchmark::State& state)
{
    ModeBench mode;
    for (auto _ : state) benchmark::DoNotOptimize(mode.run({}));
    state.SetBytesProcessed(state.iterations() * int64_t(theFigure().size()) * 8);
}
BENCHMARK(TakeOfAFigure)->Unit(benchmark::kMillisecond);

// One drag more than the take: the difference of the two is the drag.
void TakeAndOneDrag(benchmark::State& state)
{
    ModeBench mode;
    for (auto _ : state)
        benchmark::DoNotOptimize(mode.run({{-1, 1, 1, 2, true}, {-1, 10, 3, 3, false}, {-1, 4, 5, 6, false}}));
    state.SetBytesProcessed(state.iterations() * int64_t(theFigure().size()) * 8);
}
BENCHMARK(TakeAndOneDrag)->Unit(benchmark::kMillisecond);

void BareCopyOfTheFigure(benchmark::State& state)
{
    const std::vector<double>& s = theFigure();
    std::vector<double> out(s.size());
    for (auto _ : state) {
        std::memcpy(out.data(), s.data(), sizeof(double) * s.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(s.size()) * 8);
}
BENCHMARK(BareCopyOfTheFigure)->Unit(benchmark::kMillisecond);

// ---- the Bezier editor's drag ----

// 1000 knots along a wave.
std::vector<double> waveKnots(int32_t n)
{
    std::vector<double> k;
    for (int32_t i = 0; i < n; ++i) k.insert(k.end(), {100.0 * i, 300 * std::sin(i * 0.1), 0.0});
    return k;
}

// bqh016 on the curve through the knots, entered by a press on the middle
// knot; `moves` drag steps, the release and Enter.
class BezierDrag {
public:
    explicit BezierDrag(int32_t knots) : knots_(waveKnots(knots))
    {
        m_adinit();
        std::vector<double> curve(size_t(12 * knots + 10));
        int32_t written = 0;
        amcOpenSpline(3, knots_.data(), knots, curve.data(), static_cast<int32_t>(curve.size()), &written);
        curve.resize(size_t(written));
        curve_ = curve;
        bqSetInput(&kInput);
        bqSetDisplay(&kCounting);
    }
    ~BezierDrag()
    {
        bqSetInput(nullptr);
        bqSetDisplay(nullptr);
        aqSetLastSnapKind(0);
    }
    int32_t run(int32_t moves)
    {
        const size_t room = curve_.size() + 4000;
        stream_.assign(room, 0.0);
        restore_.assign(room, 0.0);
        undo_.assign(room, 0.0);
        std::copy(curve_.begin(), curve_.end(), stream_.begin());
        BqEditState& st = bqEditState;
        st.stream = stream_.data();
        st.restoreCopy = restore_.data();
        st.undoCopy = undo_.data();
        st.streamLength = static_cast<int32_t>(curve_.size());
        st.streamCapacity = static_cast<int32_t>(room);
        BqClassTable& t = bqClassTable;
        bqClassWalk(stream_.data(), st.streamLength, t.levels, t.words, t.kinds, kClassTableEntries, &t.count);
        for (int32_t i = 0; i < t.count; ++i) t.pickIds[i] = 0, t.slots[i] = -1;
        const size_t middle = knots_.size() / 6;
        const double x = knots_[3 * middle], y = knots_[3 * middle + 1];
        gScript.clear();
        for (int32_t i = 1; i <= moves; ++i) gScript.push_back({-1, 10, x, y + i, false});
        gScript.push_back({-1, 4, x, y + moves, false});
        gNext = 0;
        aqSetLastSnapKind(1);
        int32_t source = -1, event = 1, picked = 0;
        double point[3] = {x, y, 0};
        return bqh016(stream_.data(), st.streamCapacity, &st.streamLength, 0, 0, &source, &event, point, &picked);
    }

private:
    std::vector<double> knots_, curve_, stream_, restore_, undo_;
};

// The drag of one step and of 65: their difference over 64 is one step.
void BezierDragOfOneStep(benchmark::State& state)
{
    BezierDrag drag(1000);
    for (auto _ : state) benchmark::DoNotOptimize(drag.run(1));
}
BENCHMARK(BezierDragOfOneStep)->Unit(benchmark::kMicrosecond);

void BezierDragOf65Steps(benchmark::State& state)
{
    BezierDrag drag(1000);
    for (auto _ : state) benchmark::DoNotOptimize(drag.run(65));
}
BENCHMARK(BezierDragOf65Steps)->Unit(benchmark::kMicrosecond);

// The fit alone, with given end tangents as each step gives them.
void BareBezierFit1000(benchmark::State& state)
{
    m_adinit();
    const std::vector<double> k = waveKnots(1000);
    std::vector<double> out(12 * 1000 + 10);
    const double ends[6] = {1, 0, 0, 1, 0, 0};
    int32_t written = 0;
    for (auto _ : state) {
        amcpnt(3, k.data(), ends, 2, 2, 1000, out.data(), &written, static_cast<int32_t>(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BareBezierFit1000)->Unit(benchmark::kMicrosecond);

#ifdef KV_BENCH_GSL
// GSL's natural cubic spline through the same knots, chord-length
// parameters, one spline a coordinate.
void GslNaturalSpline1000(benchmark::State& state)
{
    const std::vector<double> k = waveKnots(1000);
    const int n = 1000;
    std::vector<double> t(n), x(n), y(n), z(n);
    for (int i = 0; i < n; ++i) {
        x[size_t(i)] = k[size_t(3 * i)], y[size_t(i)] = k[size_t(3 * i + 1)], z[size_t(i)] = k[size_t(3 * i + 2)];
        t[size_t(i)] =
            i == 0 ? 0
                   : t[size_t(i - 1)] + std::hypot(x[size_t(i)] - x[size_t(i - 1)], y[size_t(i)] - y[size_t(i - 1)]);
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
}
BENCHMARK(GslNaturalSpline1000)->Unit(benchmark::kMicrosecond);
#endif

// A boxed text of 1000 bytes at the head of a 100000-word stream (a
// polyline after it), its settings in TextSettings; the text's extent is
// answered from the settings' box, so that the figures are those of the
// record's build and its replacement, not of a font.
int32_t boxCorners(const double* e, double* corners)
{
    int32_t c = 0;
    std::memcpy(&c, reinterpret_cast<const char*>(e + 1) + 4, 4);
    const double* o = e + 2 + c;
    const double w = o[12], h = o[13];
    const double at[12] = {o[0], o[1], 0, o[0] + w, o[1], 0, o[0] + w, o[1] + h, 0, o[0], o[1] + h, 0};
    std::memcpy(corners, at, sizeof at);
    return 0;
}

struct TextStream {
    std::vector<double> stream;
    int32_t length = 0, status = 0;
    double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    TextStream()
    {
        m_adinit();
        static FigSetServices services = [] {
            FigSetServices f = *apGetFigSetServices();
            kv::setLateEntry(&GraphicsApi::agmojnR, boxCorners);
            return f;
        }();
        apSetFigSetServices(&services);
        TextSettingsRecord& t = TextSettings;
        t = TextSettingsRecord{};
        t.flags = 0;
        t.anchor = 5;
        t.charHeight = t.charWidth = 100;
        t.boxWidth = 4000, t.boxHeight = 1000;
        t.textCapacity = 1024;
        t.textLength = 1000;
        for (int32_t i = 0; i < 1000; ++i) t.textBuffer[i] = static_cast<char>('A' + i % 26);
        std::vector<double> text(512);
        int32_t words = 0;
        status = apmjbbf(frame, text.data(), 512, &words);
        text.resize(static_cast<size_t>(words));
        stream = text;
        const std::vector<double> rest = polyline((100000 - words - 1) / 3);
        stream.insert(stream.end(), rest.begin(), rest.end());
        length = static_cast<int32_t>(stream.size());
        stream.resize(stream.size() + 100);
        BqClassTable& c = bqClassTable;
        bqClassWalk(stream.data(), length, c.levels, c.words, c.kinds, kClassTableEntries, &c.count);
    }
};

void BoxedTextRebuild(benchmark::State& state)
{
    TextStream ts;
    if (ts.status != 0) state.SkipWithError(("the boxed text was not built: " + std::to_string(ts.status)).c_str());
    double built[512];
    for (auto _ : state) {
        int32_t words = 0;
        apmjbbf(ts.frame, built, 512, &words);
        bqbchg(ts.stream.data(), static_cast<int32_t>(ts.stream.size()), &ts.length, 0, built, words);
        benchmark::DoNotOptimize(ts.stream.data());
    }
}
BENCHMARK(BoxedTextRebuild)->Unit(benchmark::kMicrosecond);

void BoxedTextBareBuild(benchmark::State& state)
{
    TextStream ts;
    if (ts.status != 0) state.SkipWithError(("the boxed text was not built: " + std::to_string(ts.status)).c_str());
    double built[512];
    for (auto _ : state) {
        int32_t words = 0;
        apmjbbf(ts.frame, built, 512, &words);
        benchmark::DoNotOptimize(built);
    }
}
BENCHMARK(BoxedTextBareBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
