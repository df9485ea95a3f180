// One cursor move of the point input over 10,000 segments, headless: the
// pick (box prefilter, expansion and measuring of the elements near the
// cursor), the snap search and the feedback; beside a Boost.Geometry R-tree
// nearest query on the segments' end points in the same run.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <cstdint>
#include <cstring>
#include <vector>

#include "db/coordsys.h"
#include "graphics/services.h"
#include "hlwad/stacks.h"
#include "hlwa4/record.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/pick.h"
#include "input/pickhooks.h"
#include "input/services.h"
#include "input/snaprecord.h"
#include "input/snapsearch.h"
#include "kvtest/scratchdb.h"
#include "kvui/headless.h"
#include "view/inputsettings.h"
#include "view/table.h"
#include "view/transform.h"

namespace {

constexpr int32_t kSegments = 10000;

std::vector<int32_t> gBoxes;
std::vector<std::vector<double>> gGeometry;
double gCursor[3];

int32_t word(float f)
{
    int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// A grid of 100 x 100 short segments, 10 units apart, in window 1's view,
// in a drawing of dbs.
void setUp(kvtest::ScratchDatabases& dbs)
{
    kvui::headless::reset();
    m_adinit();
    kv::view::resetAll();
    ViewWinDesc desc;
    desc.func = 1;
    desc.width = 1920;
    desc.height = 1080;
    desc.frame = reinterpret_cast<kvui::Hwnd>(uintptr_t{0x1000});
    awRegisterWin(1, &desc);
    awCurWin = 1;
    kv::view::table().viewScale[0] = 1.0;
    // The segments are element records 2 to 10,001 of a drawing (the kernel
    // keeps record 1).
    dbs.open("segments");
    for (int32_t i = 0; i < kSegments; ++i) {
        int32_t id = 0;
        m_a4cd(&id);
    }
    const int32_t cs = a7CurrentCoordSystem();
    gGeometry.assign(kSegments, {});
    gBoxes.assign(5, 0);
    for (int32_t i = 0; i < kSegments; ++i) {
        const double x = (i % 100) * 10.0, y = (i / 100) * 10.0;
        double a[3] = {x, y, 0}, b[3] = {x + 6, y + 3, 0}, va[3], vb[3];
        awModelToView(cs, a, 1, 1, va);
        awModelToView(cs, b, 1, 1, vb);
        gGeometry[static_cast<size_t>(i)] = {snapWord(5, 6), a[0], a[1], a[2], b[0], b[1], b[2]};
        gBoxes.push_back(i + 2);
        for (float v : {float(std::min(va[0], vb[0])), float(std::min(va[1], vb[1])), float(-1e6),
                        float(std::max(va[0], vb[0])), float(std::max(va[1], vb[1])), float(1e6)})
            gBoxes.push_back(word(v));
        for (int k = 0; k < 4; ++k) gBoxes.push_back(0);
    }
    gBoxes[0] = 7, gBoxes[1] = 6, gBoxes[2] = 1, gBoxes[3] = word(1.0f), gBoxes[4] = 11 * kSegments;
    kv::input::InputPickHooks picks = kv::input::pickHooks();
    picks.aoBoxBuffer = [](int32_t, const int32_t** words, int32_t* length, int32_t* top) {
        *words = gBoxes.data();
        *length = static_cast<int32_t>(gBoxes.size());
        *top = 5;
        return int32_t{0};
    };
    picks.aoElemGeometry = [](int32_t, int32_t key, double* out, int32_t, int32_t* words) {
        const auto& g = gGeometry[static_cast<size_t>(key - 2)];
        std::memcpy(out, g.data(), g.size() * sizeof(double));
        *words = static_cast<int32_t>(g.size());
        return int32_t{0};
    };
    kv::input::setPickHooks(&picks);
    GraphicsServices g = graphicsServices();
    g.aqSnapStream = aqSnapBuffer;
    g.aqGrowSnapStream = aqSnapBufferGrow;
    setGraphicsServices(&g);
    aqSnapBufferInit();
    bwPickAperture = 2.0;
    const double near[3] = {506.2, 503.2, 0};
    awModelToView(cs, near, 1, 1, gCursor);
}

void BM_CursorMovePickSnapFeedback(benchmark::State& state)
{
    // The drawing lives for this run only: one kept until exit would be
    // closed after the kernel's own state is gone, and every run of the
    // function would open another over the same files.
    kvtest::ScratchDatabases dbs;
    setUp(dbs);
    int32_t keys[100], found = 0, id = 0, code = 0;
    double model[3], point[3];
    awViewToModel(1, gCursor, 1, a7CurrentCoordSystem(), model);
    for (auto _ : state) {
        aqSnapBuffer()->length = 0;
        aqgpik(1, gCursor, 10, 100, keys, &found);
        aqSnapSearch(0, 0, 1, nullptr, model, point, &id, &code);
        if (code != 0) aqSnapFeedback(1, code, point);
        else aqFeedbackClear();
        benchmark::DoNotOptimize(point);
    }
    state.counters["found"] = found;
    state.counters["code"] = code;
}
BENCHMARK(BM_CursorMovePickSnapFeedback);

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using Point = bg::model::point<double, 2, bg::cs::cartesian>;
using Value = std::pair<Point, int32_t>;

void BM_RtreeNearestEndPoint(benchmark::State& state)
{
    std::vector<Value> values;
    for (int32_t i = 0; i < kSegments; ++i) {
        const double x = (i % 100) * 10.0, y = (i / 100) * 10.0;
        values.emplace_back(Point(x, y), i);
        values.emplace_back(Point(x + 6, y + 3), i);
    }
    bgi::rtree<Value, bgi::quadratic<16>> tree(values.begin(), values.end());
    std::vector<Value> out;
    for (auto _ : state) {
        out.clear();
        tree.query(bgi::nearest(Point(506.2, 503.2), 1), std::back_inserter(out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_RtreeNearestEndPoint);

}  // namespace
