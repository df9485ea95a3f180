// The parameter change of elements: keys collected per element kind, the
// shown-keys list, and the write-back of changed values into the geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "figset/params.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "figset_fixture.h"

namespace {

using figtest::ints;

double gValues[200];
int32_t gInts[200];
int32_t gStates[200];
int32_t gTypes[200];
std::vector<int32_t> gPending;  // keys APPMNT reports, in order

class Params : public figtest::FigSet {
protected:
    void SetUp() override
    {
        figtest::FigSet::SetUp();
        std::fill(std::begin(gValues), std::end(gValues), 0.0);
        std::fill(std::begin(gInts), std::end(gInts), 0);
        ParamShownKeys = ParamShownKeysRecord{};
        gPending.clear();
        FigSetServices s = *apGetFigSetServices();
        s.ParamTable = [] { return ParamTableRecord{200, gValues, gInts, gStates, gTypes}; };
        s.APPMNT = [](int32_t, int32_t* event, int32_t* key, int32_t* more) {
            *key = 0;
            *more = 0;
            if (*event == 999 || gPending.empty()) return;
            *key = gPending.front();
            gPending.erase(gPending.begin());
            *more = gPending.empty() ? 0 : 1;
        };
        apSetFigSetServices(&s);
    }
    void TearDown() override
    {
        apSetFigSetServices(nullptr);
        figtest::FigSet::TearDown();
    }
};

std::vector<double> rectangle(double w, double h) { return {ints(8, 12), 0, 0, 0, w, 0, 0, w, h, 0, 0, h, 0}; }

// A 2D arc: start, end, centre, signed radius, word 8.
std::vector<double> arc2d(double sx, double sy, double ex, double ey, double cx, double cy, double r)
{
    return {ints(10011, 8), sx, sy, ex, ey, cx, cy, r, 0.0};
}

// Collects the one element, sets key to v and writes it back.
void change(std::vector<double>& e, int32_t key, double v, int32_t mode = 0)
{
    ParamShownKeys = ParamShownKeysRecord{};
    const int32_t starts[1] = {0};
    int32_t first[1] = {-1};
    ASSERT_EQ(apParamCollect(1, e.data(), static_cast<int32_t>(e.size()), 0, starts, 1, nullptr, first), 0);
    ASSERT_EQ(first[0], 0);
    gValues[key] = v;
    gPending = {key};
    int32_t event = 1, changed = -1;
    appch1(0, &event, e.data(), static_cast<int32_t>(e.size()), mode, starts, first, 1, &changed);
    EXPECT_EQ(changed, 1);
}

std::vector<int32_t> shownKeys() { return {ParamShownKeys.keys, ParamShownKeys.keys + ParamShownKeys.count}; }

void expectWords(const std::vector<double>& e, size_t from, const std::vector<double>& want)
{
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(e[from + i], want[i], 1e-9) << "word " << from + i;
}

// A move-rotate line as the figure command line writes it: a point turned
// about the axis from (0, 0, 0) to (0, 0, 5000) and moved along its path
// from (1000, 0, 0) to (1000, 0, 5000); a full turn, roughness 1.
std::vector<double> moveRotateLine()
{
    return {ints(20, 19), ints(2, 3), 1000, 0, 0, ints(6, 6), 1000, 0, 0, 1000, 0, 5000,
            0,            0,          0,    0, 0, 5000,       2 * M_PI, 1.0};
}

// A frustum on a circle of radius 500: the axis from the base centre
// (0, 0, 0) to the top (0, 0, 5000), cut at 4000.
std::vector<double> frustum()
{
    return {ints(127, 20), ints(10, 11), 500, 0, 0, 0, 0, 0, 500, 0, 0, 1, 1.0, ints(6, 6), 0, 0, 0, 0, 0, 5000,
            4000};
}

TEST_F(Params, RectangleSideChanged)
{
    std::vector<double> r = rectangle(1000, 500);
    double second = 0, first = 0;
    apRectSides(r.data(), &second, &first);
    EXPECT_DOUBLE_EQ(first, 1000);
    EXPECT_DOUBLE_EQ(second, 500);
    change(r, 46, 800);
    const std::vector<double> want = {ints(8, 12), 0, 0, 0, 800, 0, 0, 800, 500, 0, 0, 500, 0};
    for (size_t i = 1; i < want.size(); ++i) EXPECT_DOUBLE_EQ(r[i], want[i]) << i;
    EXPECT_EQ(ParamShownKeys.count, 2);
    EXPECT_EQ(ParamShownKeys.keys[0], 45);
    EXPECT_EQ(ParamShownKeys.keys[1], 46);

    // A side running the other way keeps its direction.
    std::vector<double> back = {ints(8, 12), 0, 0, 0, -1000, 0, 0, -1000, -500, 0, 0, -500, 0};
    apRectSides(back.data(), &second, &first);
    EXPECT_DOUBLE_EQ(first, -1000);
    EXPECT_DOUBLE_EQ(second, -500);
    ParamShownKeys = ParamShownKeysRecord{};
    change(back, 45, -200);
    EXPECT_DOUBLE_EQ(back[8], -200);
    EXPECT_DOUBLE_EQ(back[11], -200);
}

TEST_F(Params, ArcRadiusAndAngle)
{
    // A quarter arc of radius 10 about the origin.
    std::vector<double> a = arc2d(10, 0, 0, 10, 0, 0, 10);
    const int32_t starts[1] = {0};
    int32_t first[1] = {-1};
    ASSERT_EQ(apParamCollect(1, a.data(), 9, 0, starts, 1, nullptr, first), 0);
    EXPECT_DOUBLE_EQ(gValues[35], 10);
    EXPECT_NEAR(gValues[40], 90, 1e-9);

    // A radius below the half chord gives the half chord: a half circle.
    ParamShownKeys = ParamShownKeysRecord{};
    change(a, 35, 1);
    const double h = std::sqrt(200.0) / 2;
    EXPECT_NEAR(a[7], h, 1e-9);
    EXPECT_NEAR(a[5], 5, 1e-9);
    EXPECT_NEAR(a[6], 5, 1e-9);
    EXPECT_DOUBLE_EQ(a[1], 10);  // the ends stay
    EXPECT_DOUBLE_EQ(a[4], 10);

    // A closed arc shows 360.
    std::vector<double> closed = arc2d(10, 0, 10, 0, 0, 0, 10);
    ParamShownKeys = ParamShownKeysRecord{};
    first[0] = -1;
    ASSERT_EQ(apParamCollect(1, closed.data(), 9, 0, starts, 1, nullptr, first), 0);
    EXPECT_DOUBLE_EQ(gValues[40], 360);

    // The angle turns the end point about the centre.
    std::vector<double> b = arc2d(10, 0, 0, 10, 0, 0, 10);
    ParamShownKeys = ParamShownKeysRecord{};
    change(b, 40, 180);
    EXPECT_NEAR(b[3], -10, 1e-9);
    EXPECT_NEAR(b[4], 0, 1e-9);
}

TEST_F(Params, CircleRadiusScalesTheStartPoint)
{
    // 3D circle: start, centre, radius, normal, word 11.
    std::vector<double> c = {ints(10, 11), 15, 5, 0, 5, 5, 0, 10, 0, 0, 1, 1.0};
    change(c, 35, 20);
    EXPECT_DOUBLE_EQ(c[1], 25);
    EXPECT_DOUBLE_EQ(c[2], 5);
    EXPECT_DOUBLE_EQ(c[7], 20);
}

TEST_F(Params, ShownKeysListHoldsTwenty)
{
    // Ten rectangles: 20 keys; the eleventh is refused.
    std::vector<double> stream;
    std::vector<int32_t> starts;
    for (int i = 0; i < 11; ++i) {
        starts.push_back(static_cast<int32_t>(stream.size()));
        const std::vector<double> r = rectangle(10 + i, 5);
        stream.insert(stream.end(), r.begin(), r.end());
    }
    std::vector<int32_t> first(11, -1);
    const auto words = static_cast<int32_t>(stream.size());
    for (int32_t i = 0; i < 10; ++i)
        ASSERT_EQ(apParamCollect(1, stream.data(), words, i, starts.data(), 11, nullptr, first.data()), 0);
    EXPECT_EQ(ParamShownKeys.count, 20);
    EXPECT_EQ(apParamCollect(1, stream.data(), words, 10, starts.data(), 11, nullptr, first.data()), 1);
    EXPECT_EQ(ParamShownKeys.count, 20);
    EXPECT_EQ(first[10], -1);

    // Dropping from the third element drops its keys and all later ones.
    apParamDropFrom(2, 11, first.data());
    EXPECT_EQ(ParamShownKeys.count, 4);
    EXPECT_EQ(first[2], -1);
    EXPECT_EQ(first[9], -1);
    EXPECT_EQ(first[1], 2);
    apParamDropFrom(0, 11, first.data());  // the first never drops
    EXPECT_EQ(ParamShownKeys.count, 4);
}

TEST_F(Params, CollectionStopsAtAThirdSimpleCurve)
{
    // A face, its boundary circle, then another circle.
    std::vector<double> stream = {ints(25, 0)};
    std::vector<int32_t> starts = {0};
    for (int i = 0; i < 2; ++i) {
        starts.push_back(static_cast<int32_t>(stream.size()));
        const std::vector<double> c = {ints(10, 11), 15, 5, 0, 5, 5, 0, 10, 0, 0, 1, 1.0};
        stream.insert(stream.end(), c.begin(), c.end());
    }
    std::vector<int32_t> first(3, -1);
    ASSERT_EQ(apParamChangeAny(stream.data(), static_cast<int32_t>(stream.size()), -1, starts.data(), 3, nullptr, nullptr,
                               first.data()),
              0);
    EXPECT_EQ(first[1], 0);
    EXPECT_EQ(first[2], -1);
    EXPECT_EQ(ParamShownKeys.count, 2);

    // Without the face a circle in second place stops it too.
    ParamShownKeys = ParamShownKeysRecord{};
    std::vector<int32_t> tail(starts.begin() + 1, starts.end());
    std::vector<int32_t> first2(2, -1);
    ASSERT_EQ(apParamChangeAny(stream.data(), static_cast<int32_t>(stream.size()), -1, tail.data(), 2, nullptr, nullptr,
                               first2.data()),
              0);
    EXPECT_EQ(first2[0], 0);
    EXPECT_EQ(first2[1], -1);
}

TEST_F(Params, EmbeddedPathsTakeTheirLengthFromTheSolid)
{
    std::vector<double> line = moveRotateLine();
    change(line, 38, 3000);
    EXPECT_EQ(shownKeys(), (std::vector<int32_t>{38, 10, 42}));
    EXPECT_DOUBLE_EQ(gValues[10], 360);
    expectWords(line, 6, {1000, 0, 0, 1000, 0, 3000});
    expectWords(line, 12, {0, 0, 0, 0, 0, 5000});  // the axis stays
    change(line, 10, 90);
    EXPECT_DOUBLE_EQ(line[18], M_PI / 2);

    std::vector<double> f = frustum();
    change(f, 38, 2000);
    EXPECT_EQ(shownKeys(), (std::vector<int32_t>{38, 39}));
    EXPECT_DOUBLE_EQ(gValues[39], 4000);
    expectWords(f, 14, {0, 0, 0, 0, 0, 2000});
    change(f, 39, 1500);
    EXPECT_DOUBLE_EQ(f[20], 1500);

    // A prism's axis of more than two points is no length to change.
    std::vector<double> prism = {ints(125, 22), ints(10, 11), 500, 0, 0, 0, 0, 0, 500, 0, 0, 1, 1.0,
                                 ints(6, 9),    0,            0,   0, 0, 0, 5000, 0, 0, 6000};
    const int32_t starts[1] = {0};
    int32_t first[1] = {-1};
    ParamShownKeys = ParamShownKeysRecord{};
    EXPECT_EQ(apParamCollect(1, prism.data(), 23, 0, starts, 1, nullptr, first), 0);
    EXPECT_EQ(first[0], -1);
}

TEST_F(Params, ASegmentShowsItsLengthOnlyAsThePathOfItsSolid)
{
    // The frustum at level 0, its base circle and its axis at level 1.
    std::vector<double> f = frustum();
    const int32_t starts[3] = {0, 1, 13};
    const int32_t levels[3] = {0, 1, 1};
    int32_t first[3] = {-1, -1, -1};
    ParamShownKeys = ParamShownKeysRecord{};
    EXPECT_EQ(apParamCollect(1, f.data(), 21, 2, starts, 3, levels, first), 0);
    EXPECT_EQ(first[2], -1);  // never appended
    EXPECT_EQ(ParamShownKeys.count, 0);
    EXPECT_EQ(apParamCollect(0, f.data(), 21, 2, starts, 3, levels, first), 0);
    EXPECT_DOUBLE_EQ(gValues[38], 5000);

    struct Case {
        const char* what;
        std::vector<int32_t> levels;
    };
    const Case cases[] = {{"no levels", {}}, {"same level as the solid", {0, 0, 0}}, {"two levels down", {0, 1, 2}}};
    for (const Case& c : cases) {
        gValues[38] = -1;
        apParamCollect(0, f.data(), 21, 2, starts, 3, c.levels.empty() ? nullptr : c.levels.data(), first);
        EXPECT_EQ(gValues[38], -1) << c.what;
    }
    // The profile of a move-rotate line is no path.
    std::vector<double> line = moveRotateLine();
    line[1] = ints(5, 6);  // a segment in place of the point, the path after it
    line.insert(line.begin() + 5, {0, 0, 0});
    line[0] = ints(20, 22);
    const int32_t lineStarts[3] = {0, 1, 8};
    gValues[38] = -1;
    apParamCollect(0, line.data(), 23, 1, lineStarts, 3, levels, first);
    EXPECT_EQ(gValues[38], -1);
    apParamCollect(0, line.data(), 23, 2, lineStarts, 3, levels, first);
    EXPECT_DOUBLE_EQ(gValues[38], 5000);
}

TEST_F(Params, EveryTailWordOf114IsAKey)
{
    // A head word, a segment, then two tail words.
    std::vector<double> e = {ints(114, 10), ints(0, 0), ints(5, 6), 0, 0, 0, 1, 1, 1, 7.5, 8.5};
    change(e, 48, 9);
    EXPECT_EQ(shownKeys(), (std::vector<int32_t>{48, 48}));
    EXPECT_DOUBLE_EQ(e[9], 7.5);
    EXPECT_DOUBLE_EQ(e[10], 9);  // the row the table shows last
}

TEST_F(Params, AnEllipticArcKeepsItsEndsOnTheChangedEllipse)
{
    // 2D: about the origin, radii 10 and 5 along x and y, from parameter
    // 45 degrees to 90 degrees.
    const double c45 = std::sqrt(0.5);
    std::vector<double> e = {ints(10013, 11), 10 * c45, 5 * c45, 0, 5, 0, 0, 10, 5, 1, 0, 1.0};
    change(e, 36, 20);
    expectWords(e, 1, {20 * c45, 5 * c45, 0, 5});
    EXPECT_DOUBLE_EQ(e[7], 20);
    change(e, 37, 8);
    expectWords(e, 1, {20 * c45, 8 * c45, 0, 8});
    EXPECT_DOUBLE_EQ(e[8], 8);
    change(e, 41, 2);
    EXPECT_DOUBLE_EQ(e[11], 2);

    // 3D in the XY plane, the same arc.
    std::vector<double> a = {ints(13, 18), 10 * c45, 5 * c45, 0, 0, 5, 0, 0, 0, 0, 10, 5, 1, 0, 0, 0, 0, 1, 1.0};
    change(a, 37, 2.5);
    expectWords(a, 1, {10 * c45, 2.5 * c45, 0, 0, 2.5, 0});
    EXPECT_DOUBLE_EQ(a[11], 2.5);
}

TEST_F(Params, AnArcAngleOnItsChordMovesTheCentre)
{
    // The quarter arc from (10, 0) to (0, 10) about the origin; half chord h.
    const double h = std::sqrt(200.0) / 2;
    struct Case {
        double angle;
        double radius, cx, cy;
    };
    const Case cases[] = {{180, h, 5, 5}, {90, 10, 0, 0}, {270, 10, 10, 10}};
    for (const Case& c : cases) {
        std::vector<double> a = arc2d(10, 0, 0, 10, 0, 0, 10);
        change(a, 40, c.angle, 5);
        expectWords(a, 1, {10, 0, 0, 10, c.cx, c.cy, c.radius});
    }
    // 3D uses mode 7; mode 5 there turns the end.
    std::vector<double> a = {ints(11, 14), 10, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0, 1, 1.0};
    change(a, 40, 180, 7);
    expectWords(a, 1, {10, 0, 0, 0, 10, 0, 5, 5, 0, h});
    std::vector<double> b = {ints(11, 14), 10, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0, 1, 1.0};
    change(b, 40, 180, 5);
    expectWords(b, 4, {-10, 0, 0, 0, 0, 0, 10});
}

TEST_F(Params, NothingChangesWithoutAKnownKey)
{
    std::vector<double> r = rectangle(1000, 500);
    const std::vector<double> before = r;
    const int32_t starts[1] = {0};
    int32_t first[1] = {-1};
    ASSERT_EQ(apParamCollect(1, r.data(), 13, 0, starts, 1, nullptr, first), 0);
    struct Case {
        int32_t event;
        std::vector<int32_t> keys;
    };
    const Case cases[] = {{999, {46}}, {1, {}}, {1, {35}}};
    for (const Case& c : cases) {
        gPending = c.keys;
        int32_t event = c.event, changed = -1;
        appch1(0, &event, r.data(), 13, 0, starts, first, 1, &changed);
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(r, before);
    }
    // A kind without parameters and a record running past the stream add
    // nothing.
    std::vector<double> seg = {ints(2, 3), 1, 2, 3};
    first[0] = -1;
    EXPECT_EQ(apParamCollect(1, seg.data(), 4, 0, starts, 1, nullptr, first), 0);
    EXPECT_EQ(first[0], -1);
    EXPECT_EQ(apParamCollect(1, r.data(), 5, 0, starts, 1, nullptr, first), 0);
    EXPECT_EQ(first[0], -1);
}

}  // namespace
