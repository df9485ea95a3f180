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
    const int32_t starts[1] = {0};
    int32_t first[1] = {-1};
    ASSERT_EQ(apParamCollect(1, e.data(), static_cast<int32_t>(e.size()), 0, starts, 1, first), 0);
    ASSERT_EQ(first[0], 0);
    gValues[key] = v;
    gPending = {key};
    int32_t event = 1, changed = -1;
    appch1(0, &event, e.data(), static_cast<int32_t>(e.size()), mode, starts, first, 1, &changed);
    EXPECT_EQ(changed, 1);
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
    ASSERT_EQ(apParamCollect(1, a.data(), 9, 0, starts, 1, first), 0);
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
    ASSERT_EQ(apParamCollect(1, closed.data(), 9, 0, starts, 1, first), 0);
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
        ASSERT_EQ(apParamCollect(1, stream.data(), words, i, starts.data(), 11, first.data()), 0);
    EXPECT_EQ(ParamShownKeys.count, 20);
    EXPECT_EQ(apParamCollect(1, stream.data(), words, 10, starts.data(), 11, first.data()), 1);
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
    ASSERT_EQ(apParamChangeAny(stream.data(), static_cast<int32_t>(stream.size()), -1, starts.data(), 3, nullptr,
                               first.data()),
              0);
    EXPECT_EQ(first[1], 0);
    EXPECT_EQ(first[2], -1);
    EXPECT_EQ(ParamShownKeys.count, 2);

    // Without the face a circle in second place stops it too.
    ParamShownKeys = ParamShownKeysRecord{};
    std::vector<int32_t> tail(starts.begin() + 1, starts.end());
    std::vector<int32_t> first2(2, -1);
    ASSERT_EQ(apParamChangeAny(stream.data(), static_cast<int32_t>(stream.size()), -1, tail.data(), 2, nullptr,
                               first2.data()),
              0);
    EXPECT_EQ(first2[0], 0);
    EXPECT_EQ(first2[1], -1);
}

TEST_F(Params, NothingChangesWithoutAKnownKey)
{
    std::vector<double> r = rectangle(1000, 500);
    const std::vector<double> before = r;
    const int32_t starts[1] = {0};
    int32_t first[1] = {-1};
    ASSERT_EQ(apParamCollect(1, r.data(), 13, 0, starts, 1, first), 0);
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
    EXPECT_EQ(apParamCollect(1, seg.data(), 4, 0, starts, 1, first), 0);
    EXPECT_EQ(first[0], -1);
    EXPECT_EQ(apParamCollect(1, r.data(), 5, 0, starts, 1, first), 0);
    EXPECT_EQ(first[0], -1);
}

}  // namespace
