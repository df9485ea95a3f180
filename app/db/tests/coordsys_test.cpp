// Coordinate systems: the transform cache and its eviction across drawing
// slots, the work plane, creating and re-rooting systems, moving points, a
// figure's own system and work-frame adoption.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "db/coordsys.h"
#include "db/services.h"
#include "figuredb.h"
#include "hlwaz/libreset.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"

namespace kvdb_coordsys_test {

using Frame = std::array<double, 12>;

constexpr Frame kIdentity = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
// Origin (1, 2, 3), turned a quarter about z: x axis (0, 1, 0), y axis (-1, 0, 0).
constexpr Frame kTurned = {1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1};
constexpr Frame kShifted = {10, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// The drawing slot and the view windows the tests pretend the shell and the
// view core have.
struct Views {
    int32_t slot = 1;
    int32_t frameCalls = 0;
    int32_t drops = 0;
    std::map<int32_t, Frame> frames;  // by window; a missing window has no view
};
Views gViews;

int32_t slotDouble() { return gViews.slot; }
int32_t viewDouble(int32_t window, int32_t* system, double* frame)
{
    ++gViews.frameCalls;
    const auto it = gViews.frames.find(window);
    if (it == gViews.frames.end()) return 1;
    *system = 1;
    std::copy(it->second.begin(), it->second.end(), frame);
    return 0;
}
void dropDouble(int32_t window, int32_t system)
{
    if (window == 0 && system == 0) ++gViews.drops;
}

Frame transform(int32_t a, int32_t b, int32_t* status = nullptr)
{
    Frame f{};
    const int32_t r = a7FrameTransform(a, b, f.data());
    if (status) *status = r;
    return f;
}

void expectFrame(const Frame& got, const Frame& want, const char* what)
{
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << what << " value " << i;
}

Frame inverse(const Frame& f)
{
    Frame r{};
    m_a6tim3(f.data(), r.data());
    return r;
}

class CoordSystems : public dbtest::FigureDatabase {
protected:
    void SetUp() override
    {
        FigureDatabase::SetUp();
        gViews = Views{};
        for (int32_t w = 1; w <= 100; ++w) gViews.frames[w] = {double(w), 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        FigureServices s{};
        s.currentDrawingSlot = slotDouble;
        s.viewFrame = viewDouble;
        s.dropViewMatrices = dropDouble;
        kv::db::setFigureServices(&s);
        resetAllSlots();
    }
    void TearDown() override
    {
        resetAllSlots();
        kv::db::setFigureServices(nullptr);
        FigureDatabase::TearDown();
    }
    static void resetAllSlots()
    {
        for (int32_t s = 1; s <= kA7DrawingSlots; ++s) {
            gViews.slot = s;
            a7ResetDocFrames();
        }
        gViews.slot = 1;
    }
    // A lookup of (window w, world) in slot s; true when it was computed
    // afresh (a miss), false when the cache held it.
    static bool missed(int32_t s, int32_t window)
    {
        gViews.slot = s;
        const int32_t before = gViews.frameCalls;
        const double* f = nullptr;
        EXPECT_EQ(a7FrameTransformIndex(-10 - window, 1, &f), 0);
        return gViews.frameCalls != before;
    }
};

TEST_F(CoordSystems, EqualIdsGiveTheIdentityWithoutTouchingTheCache)
{
    ASSERT_TRUE(missed(1, 1));
    ASSERT_TRUE(missed(1, 2));
    for (int32_t id : {1, 5, -11, 0, -3}) {
        const double* f = nullptr;
        EXPECT_EQ(a7FrameTransformIndex(id, id, &f), 0) << id;
        expectFrame(Frame{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11]}, kIdentity,
                    "equal ids");
    }
    // Both entries are still there, the most recent first.
    EXPECT_FALSE(missed(1, 2));
    EXPECT_FALSE(missed(1, 1));
    EXPECT_EQ(gViews.frameCalls, 2);
}

TEST_F(CoordSystems, WorkPlaneFrames)
{
    a7SetWorkFrame(1, 1, kTurned.data());
    expectFrame(transform(-1, -1), inverse(kTurned), "(-1, -1) is the inverse work plane");
    expectFrame(transform(1, -1), kTurned, "world to work plane");
    expectFrame(transform(-1, 1), inverse(kTurned), "work plane to world");
    int32_t flag = 0;
    Frame got{};
    a7GetWorkFrameMatrix(&flag, 1, got.data());
    EXPECT_EQ(flag, 1);
    expectFrame(got, kTurned, "work plane read back");
    // Setting the plane drops the frames to and from -1: the new plane is seen.
    a7SetWorkFrame(1, 1, kShifted.data());
    expectFrame(transform(1, -1), kShifted, "after a new work plane");
}

TEST_F(CoordSystems, IdsThatNameNoSystemGiveAStatus)
{
    gViews.frames.erase(7);
    for (int32_t id : {0, -2, -10, -111, -17}) {
        int32_t status = 0;
        const Frame f = transform(id, 1, &status);
        EXPECT_EQ(status, 7) << id;
        EXPECT_EQ(azerr, 7);
        expectFrame(f, kIdentity, "refused lookup");
        transform(1, id, &status);
        EXPECT_EQ(status, 7) << id;
    }
    const int32_t line = figure(4);
    int32_t status = 0;
    transform(line, 1, &status);
    EXPECT_EQ(status, 7);
    // No slot current.
    gViews.slot = 0;
    transform(1, -1, &status);
    EXPECT_EQ(status, 7);
}

TEST_F(CoordSystems, WindowFrames)
{
    // Window 3's view frame (3, 0, 0) is given in the world.
    const Frame toView = transform(1, -13);
    expectFrame(toView, Frame{3, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, "world to window 3");
    const double p[3] = {5, 1, 1};
    double q[3];
    ASSERT_EQ(a7PointsBetween(-13, p, 1, -14, q), 0);
    EXPECT_DOUBLE_EQ(q[0], 4);  // 5 + 3 in the world, less 4
}

TEST_F(CoordSystems, FullPoolWithTwoEntriesASlotReusesTheSlotsOwnEntry)
{
    for (int32_t s = 1; s <= 10; ++s) {
        ASSERT_TRUE(missed(s, 9 * s + 1));
        ASSERT_TRUE(missed(s, 9 * s + 2));
    }
    ASSERT_TRUE(missed(3, 99));  // evicts window 28, slot 3's least recent
    EXPECT_FALSE(missed(3, 29));
    EXPECT_FALSE(missed(3, 99));
    for (int32_t s = 1; s <= 10; ++s) {
        if (s == 3) continue;
        EXPECT_FALSE(missed(s, 9 * s + 1)) << s;
        EXPECT_FALSE(missed(s, 9 * s + 2)) << s;
    }
    EXPECT_TRUE(missed(3, 28));
}

TEST_F(CoordSystems, SlotWithThreeOrMoreGivesOneAway)
{
    for (int32_t w = 1; w <= 4; ++w) ASSERT_TRUE(missed(1, w));
    for (int32_t s = 2; s <= 9; ++s) {
        ASSERT_TRUE(missed(s, 10 * s + 1));
        ASSERT_TRUE(missed(s, 10 * s + 2));
    }
    ASSERT_TRUE(missed(10, 99));  // slot 1's least recent (window 1) goes
    EXPECT_FALSE(missed(10, 99));
    for (int32_t w = 2; w <= 4; ++w) EXPECT_FALSE(missed(1, w)) << w;
    for (int32_t s = 2; s <= 9; ++s) EXPECT_FALSE(missed(s, 10 * s + 1)) << s;
    EXPECT_TRUE(missed(1, 1));
}

TEST_F(CoordSystems, CacheReferencesLiveUntilTheNextEvictingCall)
{
    const double* kept = nullptr;
    ASSERT_EQ(a7FrameTransformIndex(-11, 1, &kept), 0);
    EXPECT_EQ(kept[0], -1);  // back from window 1, whose origin is (1, 0, 0)
    // Hits and other entries taken leave it alone.
    for (int32_t w = 2; w <= 20; ++w) ASSERT_TRUE(missed(1, w));
    EXPECT_FALSE(missed(1, 1));
    EXPECT_EQ(kept[0], -1);
    // Once the pool is full, the least recent entry is reused: window 2's
    // lookup now evicts window 3, and so on, until window 1's entry goes too.
    for (int32_t w = 21; w <= 40; ++w) ASSERT_TRUE(missed(1, w));
    EXPECT_NE(kept[0], -1);
}

TEST_F(CoordSystems, DroppingBySourceRemovesEveryTargetAndTheViewMatrices)
{
    const double* f = nullptr;
    ASSERT_EQ(a7FrameTransformIndex(-12, 1, &f), 0);
    ASSERT_EQ(a7FrameTransformIndex(-12, -13, &f), 0);
    ASSERT_TRUE(missed(1, 4));
    const int32_t drops = gViews.drops;
    a7DropFrameTransforms(-12, 0);
    EXPECT_EQ(gViews.drops, drops + 1);
    EXPECT_TRUE(missed(1, 2));
    EXPECT_FALSE(missed(1, 4));
    a7DropFrameTransforms(0, 0);
    EXPECT_TRUE(missed(1, 4));
}

TEST_F(CoordSystems, FirstSystemOfASlotStoresTheIdentityAndBecomesTheWorkFrame)
{
    int32_t first = 0;
    ASSERT_EQ(a7NewCoordSystem(0, kTurned.data(), &first), 0);
    const std::vector<double> stored = storedDoubles(first, 7, 12);
    expectFrame(Frame{stored[0], stored[1], stored[2], stored[3], stored[4], stored[5], stored[6], stored[7], stored[8],
                      stored[9], stored[10], stored[11]},
                kIdentity, "first system");
    int32_t wf = 0;
    a7GetWorkFrame(&wf);
    EXPECT_EQ(wf, first);
    EXPECT_EQ(m_a4gci1(first), 1);
    EXPECT_EQ(m_a4gci2(first), 1);

    // A system under the work frame keeps its frame and is linked.
    int32_t second = 0;
    ASSERT_EQ(a7NewCoordSystem(first, kTurned.data(), &second), 0);
    expectFrame(transform(1, second), kTurned, "world to the second system");
    EXPECT_EQ(m_a4sf1(second, 1), first);
    EXPECT_EQ(m_a4sf1(second, 3), first);
    // A system under the second: its frame was relative to the second.
    int32_t third = 0;
    ASSERT_EQ(a7NewCoordSystem(second, kShifted.data(), &third), 0);
    const double p[3] = {0, 0, 0};
    double q[3];
    ASSERT_EQ(a7PointsBetween(third, p, 1, 1, q), 0);
    // Third's origin is (10, 0, 0) in the second's axes: (1, 2, 3) + 10 x (0, 1, 0).
    EXPECT_NEAR(q[0], 1, 1e-12);
    EXPECT_NEAR(q[1], 12, 1e-12);
    EXPECT_NEAR(q[2], 3, 1e-12);

    int32_t bad = 0;
    EXPECT_EQ(a7NewCoordSystem(figure(4), kTurned.data(), &bad), 2);
    EXPECT_EQ(bad, 0);
}

// The library's reset starts every slot afresh, also while no slot is
// current (the shell after closing its drawing): a later drawing of slot 1
// got the closed drawing's work frame, which names no system of its own.
TEST_F(CoordSystems, TheLibraryResetClearsEverySlotWhateverSlotIsCurrent)
{
    for (int32_t s : {1, 2}) {
        gViews.slot = s;
        int32_t system = 0;
        ASSERT_EQ(a7NewCoordSystem(0, kTurned.data(), &system), 0);
        a7SetWorkFrame(1, 1, kTurned.data());
        ASSERT_TRUE(missed(s, 3));
    }
    gViews.slot = 0;
    kv::resetLibraries();
    for (int32_t s : {1, 2}) {
        gViews.slot = s;
        int32_t work = -1, flag = -1;
        a7GetWorkFrame(&work);
        EXPECT_EQ(work, 0) << s;
        Frame plane{};
        a7GetWorkFrameMatrix(&flag, 1, plane.data());
        EXPECT_EQ(flag, 0) << s;
        EXPECT_TRUE(missed(s, 3)) << "no cached frame left in slot " << s;
    }
}

TEST_F(CoordSystems, ReRootingKeepsTheSystemsRelativePlacement)
{
    int32_t w = 0, a = 0, b = 0;
    ASSERT_EQ(a7NewCoordSystem(0, kIdentity.data(), &w), 0);
    ASSERT_EQ(a7NewCoordSystem(w, kTurned.data(), &a), 0);
    ASSERT_EQ(a7NewCoordSystem(w, kShifted.data(), &b), 0);
    const double p[3] = {1, 2, 5};
    double inA[3], bInA[3];
    // A point given in b, seen in a's local coordinates, before.
    ASSERT_EQ(a7PointsBetween(b, p, 1, a, bInA), 0);
    ASSERT_EQ(a7PointsBetween(1, p, 1, a, inA), 0);

    a7MakeWorkFrame(a);
    int32_t wf = 0;
    a7GetWorkFrame(&wf);
    EXPECT_EQ(wf, a);
    // After: work-frame coordinates are a's former local ones.
    double now[3];
    ASSERT_EQ(a7PointsBetween(b, p, 1, 1, now), 0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(now[i], bInA[i], 1e-12) << i;
    ASSERT_EQ(a7PointsBetween(w, p, 1, 1, now), 0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(now[i], inA[i], 1e-12) << i;
    EXPECT_EQ(m_a4sf1(w, 3), a);
    EXPECT_EQ(m_a4sf1(b, 3), a);
}

TEST_F(CoordSystems, SingularFrameReportsThroughAzerr)
{
    int32_t w = 0, flat = 0;
    ASSERT_EQ(a7NewCoordSystem(0, kIdentity.data(), &w), 0);
    const Frame singular = {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(a7NewCoordSystem(w, singular.data(), &flat), 0);
    azerr = 0;
    transform(flat, 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(CoordSystems, CurrentSystemAndPointMoves)
{
    int32_t previous = -5;
    a7SwapCoordSystem(4, &previous);
    EXPECT_EQ(previous, 0);
    a7SwapCoordSystem(-2, &previous);
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(a7CurrentCoordSystem(), 4);

    a7SetWorkFrame(1, 1, kTurned.data());
    // 2D vectors turn by the x axis row only: a mirrored y axis is ignored.
    const Frame mirrored = {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, -1};
    a7SetWorkFrame(1, 1, mirrored.data());
    const double v[2] = {1, 0};
    double turned[2];
    ASSERT_EQ(a7VectorsBetween2d(1, v, 1, -1, turned), 0);
    EXPECT_NEAR(turned[0], 0, 1e-12);
    EXPECT_NEAR(turned[1], -1, 1e-12);
    const double p2[2] = {1, 1};
    double q2[2];
    ASSERT_EQ(a7PointsBetween2d(1, p2, 1, -1, q2), 0);
    EXPECT_NEAR(q2[0], 1, 1e-12);
    EXPECT_NEAR(q2[1], 1, 1e-12);
    // Equal systems other than -1 copy; -1 to -1 moves by the inverse plane.
    a7SetWorkFrame(1, 1, kShifted.data());
    const double p[3] = {1, 2, 3};
    double q[3];
    ASSERT_EQ(a7PointsBetween(5, p, 1, 5, q), 0);
    EXPECT_EQ(q[0], 1);
    ASSERT_EQ(a7FramePoints(-1, p, 1, -1, q), 0);
    EXPECT_NEAR(q[0], 11, 1e-12);
}

TEST_F(CoordSystems, FigureFrameAndWorkFrameAdoption)
{
    int32_t w = 0, cs = 0;
    ASSERT_EQ(a7NewCoordSystem(0, kIdentity.data(), &w), 0);
    ASSERT_EQ(a7NewCoordSystem(w, kTurned.data(), &cs), 0);
    const int32_t line = figure(4);
    chain(cs, 5, line, 1);
    int32_t found = -1;
    ASSERT_EQ(a7FigureFrame(line, &found), 0);
    EXPECT_EQ(found, cs);
    ASSERT_EQ(a7FigureFrame(figure(4), &found), 0);
    EXPECT_EQ(found, 0);

    // Adoption: a slot without a work frame takes the system's own one.
    gViews.slot = 2;
    int32_t adopted = 0;
    a7AdoptWorkFrame(cs, &adopted);
    EXPECT_EQ(adopted, w);
    a7AdoptWorkFrame(line, &adopted);
    EXPECT_EQ(adopted, w);
    gViews.slot = 3;
    a7AdoptWorkFrame(w, &adopted);  // an empty slot 3: the system itself
    EXPECT_EQ(adopted, w);
}

}  // namespace kvdb_coordsys_test
