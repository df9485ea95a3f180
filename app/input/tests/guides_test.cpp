// Guide figures: the registry, the builders on a plan window whose work
// plane is the model's XY plane, the erasers with the snap buffer and the
// picked keys, and the release of references to deleted elements. The
// model display is a fake that keeps the shown streams by id.
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "input/driver.h"
#include "input/guides.h"
#include "input_fixture.h"
#include "view/overlayhooks.h"
#include "view/services.h"
#include "window/events.h"
#include "view/inputsettings.h"

namespace {

using Words = std::vector<double>;
// Streams are copied in, so a test can read a figure after the builder has returned. Ids count
// down from -1, so begin() is the figure shown last.
std::map<int32_t, Words> gShown;
// Reset for each test, which lets the bodies name figures by the order they were shown: -1 the
// first, -2 the second.
int32_t gNextId = -1;
bool gRefuse = false;

// Replaces the display calls for temporary figures with a map, so a test can count the figures on
// screen and read their words. Slots, settings and registry outlive a single test, so set-up and
// tear-down clear them.
class Guides : public inputtest::PointInput {
protected:
    void SetUp() override
    {
        PointInput::SetUp();
        ASSERT_EQ(fake(1, 3, 1), 1);
        awCurWin = 1;
        gShown.clear();
        gNextId = -1;
        gRefuse = false;
        ViewServices v = awViewServices();
        // Starts from the hooks in force and replaces just the two for temporary figures, so the
        // others keep working.
        kv::view::TempFigureHooks tempDoubles = kv::view::tempFigureHooks();
        tempDoubles.tempFigure = [](const double* stream, int32_t words, int32_t* id) {
            if (gRefuse) return int32_t{1};
            *id = gNextId--;
            gShown[*id] = Words(stream, stream + words);
            return int32_t{0};
        };
        tempDoubles.tempFigureDown = [](int32_t id) { gShown.erase(id); };
        awSetViewServices(&v);
        kv::view::setTempFigureHooks(&tempDoubles);
        // These accessors return references to shared state; without the reset a slot or distance
        // left by one test would add guides to the next.
        aqGuideRefSlots() = GuideRefSlots{};
        aqAuxLineState() = AuxLineState{};
        for (int k = 0; k < kGuideKinds; ++k) aqGuideModes()[k] = 0;
    }
    void TearDown() override
    {
        int32_t none = 0;
        // Empties the registry while the fixture still stands. Kinds of both signs and slot 0 are
        // included because figures built without a reference are registered too. There are no
        // picked keys to filter, hence the null list with count 0.
        for (int32_t kind : {0, -1, 1, -2, 2, -3, 3, 4, 5, 6, 7})
            for (int32_t slot : {0, 1, 2}) aqGuideErase(kind, slot, nullptr, &none);
        PointInput::TearDown();
    }
    // The last stored point of the driver is the origin: the ring starts at 0.
    static void slot(int32_t s, int32_t key, const Words& record)
    {
        GuideRefSlots& g = aqGuideRefSlots();
        g.key[s - 1] = key;
        // A line has 7 words and a circle 11, so without clearing, a line put over a circle would
        // keep the circle's tail.
        std::memset(g.figure[s - 1], 0, sizeof g.figure[s - 1]);
        std::copy(record.begin(), record.end(), g.figure[s - 1]);
        // The order lists slot numbers, oldest first, with 0 for none. Filling 1 and then 2 gives
        // {1, 2}; filling the first one again adds nothing.
        if (g.order[0] == 0) g.order[0] = s;
        else if (g.order[0] != s) g.order[1] = s;
    }
    static Words line(double x1, double y1, double x2, double y2)
    {
        return {snapWord(4, 6), x1, y1, 0, x2, y2, 0};
    }
    static Words circle(double cx, double cy, double r, const Words& normal = {0, 0, 1})
    {
        // The start point is offset along x, so it lies on the circle for the normal (0, 1, 0) as
        // well as for the default.
        return {snapWord(10, 10), cx + r, cy, 0, cx, cy, 0, r, normal[0], normal[1], normal[2]};
    }
    static std::vector<int32_t> kinds()
    {
        std::vector<int32_t> out;
        // Entries count from 1 and the first nonzero status ends the walk, so the result keeps the
        // registry's order.
        for (int32_t e = 1;; ++e) {
            int32_t id = 0, kind = 0;
            if (aqGuideEntry(e, &id, &kind) != 0) break;
            out.push_back(kind);
        }
        return out;
    }
    // The direction (unit, x-y) of the line shown with id.
    static std::vector<double> direction(int32_t id)
    {
        const Words& w = gShown.at(id);
        // The sign depends on which end is stored first, so callers compare absolute values. A
        // line of zero length would divide by zero.
        const double dx = w[4] - w[1], dy = w[5] - w[2], n = std::hypot(dx, dy);
        return {dx / n, dy / n};
    }
};

TEST_F(Guides, KindOneWithoutAndWithAReferenceLine)
{
    int32_t before = -1;
    aqAuxLineKind(1, 1, &before);
    EXPECT_EQ(before, 0);
    // Without a reference the kind shows two figures, registered as -1. The reference below adds
    // four of kind 1 and leaves these two in place.
    EXPECT_EQ(kinds(), (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(gShown.size(), 2u);
    // Asking again for on changes nothing.
    aqAuxLineKind(1, 1, &before);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(gShown.size(), 2u);

    slot(1, 77, line(0, 0, 10, 0));
    ASSERT_EQ(aqGuideHV1(1, 1), 0);
    EXPECT_EQ(kinds(), (std::vector<int32_t>{-1, -1, 1, 1, 1, 1}));

    // The last kind off: every figure erased and both slots emptied.
    aqAuxLineKind(1, 0, &before);
    EXPECT_TRUE(gShown.empty());
    EXPECT_EQ(aqGuideCount(), 0);
    EXPECT_EQ(aqGuideRefSlots().key[0], 0);
}

TEST_F(Guides, PerpendicularOfAPointOnTheReferenceIsTheLineTurnedAboutIt)
{
    slot(1, 77, line(0, 0, 10, 0));
    const double on[3] = {4, 0, 0};
    int32_t none = 0;
    // The point is its own foot on the reference, so no direction can be taken from point to foot;
    // the builder has to turn the line instead.
    ASSERT_EQ(aqGuideHV2AtPoint(1, on, nullptr, &none), 0);
    ASSERT_EQ(kinds(), (std::vector<int32_t>{-2, -2}));
    auto d = direction(-1);
    EXPECT_NEAR(std::fabs(d[1]), 1.0, 1e-12) << "turned 90 degrees";
    EXPECT_NEAR(gShown.at(-1)[1], 4.0, 1e-12);
    d = direction(-2);
    EXPECT_NEAR(std::fabs(d[0]), 1.0, 1e-12) << "the parallel through the point";

    // Off the line: the line to the foot.
    const double off[3] = {3, 5, 0};
    ASSERT_EQ(aqGuideHV2AtPoint(1, off, nullptr, &none), 0);
    ASSERT_EQ(gShown.size(), 2u) << "the previous pair erased";
    // The second call shows -3 and -4 after taking down -1 and -2. The foot of (3, 5) on the x
    // axis is (3, 0), the line's second point.
    const Words& first = gShown.at(-3);
    EXPECT_NEAR(first[4], 3, 1e-12);
    EXPECT_NEAR(first[5], 0, 1e-12);
}

TEST_F(Guides, TangentsFromInsideOnAndOutsideAndATiltedCircle)
{
    struct Case {
        const char* name;
        Words circle;
        double p[3];
        size_t lines;
    };
    // The radius is 5 and the distances from the centre are about 1.41, 5 and 10, giving no, one
    // and two tangents. The last circle stands upright on the work plane, so it gives none
    // although the point is outside.
    const Case cases[] = {
        {"inside", circle(0, 0, 5), {1, 1, 0}, 0},
        {"on", circle(0, 0, 5), {5, 0, 0}, 1},
        {"outside", circle(0, 0, 5), {10, 0, 0}, 2},
        {"not parallel to the plane", circle(0, 0, 5, {0, 1, 0}), {10, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slot(1, 77, c.circle);
        int32_t none = 0;
        // The status is 0 even when no tangent exists, so only the number of figures tells the
        // cases apart.
        EXPECT_EQ(aqGuideTangentAtPoint(c.p, nullptr, &none), 0);
        EXPECT_EQ(gShown.size(), c.lines);
        // Clears the figures so that the next case counts from zero.
        aqGuideEraseTangents(0, nullptr, &none);
    }
    // A tilted circle refused by the slot builder with status 3.
    slot(1, 77, circle(0, 0, 5, {0, 1, 0}));
    EXPECT_EQ(aqGuideTangent(1, 1), 3);
    EXPECT_TRUE(gShown.empty());
}

TEST_F(Guides, ParallelsAtTheDistanceAndNoneAtZero)
{
    slot(1, 77, line(0, 0, 10, 0));
    aqAuxLineState().distance = 2;
    ASSERT_EQ(aqGuideParallel(1, 1), 0);
    ASSERT_EQ(gShown.size(), 2u);
    // Word 2 is the y of the first point: the reference lies at y = 0, its parallels at 2 and -2.
    EXPECT_NEAR(gShown.at(-1)[2], 2, 1e-12);
    EXPECT_NEAR(gShown.at(-2)[2], -2, 1e-12);
    int32_t none = 0;
    aqGuideEraseParallel(1, nullptr, &none);
    aqAuxLineState().distance = 0;
    // Cleared first, so the 3 read below was set by this call.
    azerr = 0;
    EXPECT_EQ(aqGuideParallel(1, 1), 3);
    EXPECT_EQ(azerr, 3);
    EXPECT_TRUE(gShown.empty());
}

TEST_F(Guides, AngleLinesFromAPointOnTheReference)
{
    slot(1, 77, line(-10, 0, 10, 0));
    aqAuxLineState().angle = 30;
    ASSERT_EQ(aqGuideAngle(1, 1), 0);  // the last point is the origin, on the line
    ASSERT_EQ(gShown.size(), 2u);
    for (int32_t id : {-1, -2}) {
        const auto d = direction(id);
        // The lines rise and fall at 30 degrees, and the absolute value joins the two. A line
        // stored from the other end would read 150, so the check also fixes the order of its
        // points.
        EXPECT_NEAR(std::fabs(std::atan2(d[1], d[0])) * 180 / M_PI, 30, 1e-9);
    }
}

TEST_F(Guides, LengthCircleAndDivisionPoints)
{
    aqAuxLineState().length = 3;
    const double p[3] = {1, 2, 0};
    ASSERT_EQ(aqGuideLength(1, 0, p), 0);
    const Words& c = gShown.at(-1);
    EXPECT_EQ(snapLow(c[0]), 10);
    EXPECT_EQ(c.size(), 12u);
    // The circle starts at centre x plus radius, 1 + 3 = 4. Word 7 is the radius.
    EXPECT_NEAR(c[1], 4, 1e-12);
    EXPECT_NEAR(c[7], 3, 1e-12);
    // Again: the old circle goes first.
    ASSERT_EQ(aqGuideLength(1, 0, p), 0);
    EXPECT_EQ(gShown.size(), 1u);
    // The length eraser ignores its slot argument.
    int32_t none = 0;
    aqGuideEraseLength(1, nullptr, &none);
    EXPECT_TRUE(gShown.empty());

    slot(2, 78, {snapWord(5, 6), 0, 0, 0, 10, 0, 0});
    // Five equal parts have six division points with both ends counted. Each is a header and three
    // coordinates, so the figure has 6 * 4 = 24 words.
    aqAuxLineState().divisions = 5;
    ASSERT_EQ(aqGuideDivide(1, 2), 0);
    const Words& d = gShown.begin()->second;
    EXPECT_EQ(d.size(), 24u) << "six points of four words";
    EXPECT_EQ(kinds(), (std::vector<int32_t>{7}));
}

TEST_F(Guides, FullRegistryLeavesNothingOnScreen)
{
    // These ids are only registered and never shown, so the screen is empty while the registry is
    // full.
    for (int32_t i = 0; i < kGuideCapacity; ++i) ASSERT_EQ(aqGuideRegister(0, 1000 + i, 5), 0);
    aqAuxLineState().length = 1;
    const double p[3] = {0, 0, 0};
    EXPECT_EQ(aqGuideLength(1, 0, p), 1);
    EXPECT_TRUE(gShown.empty()) << "the figure just shown is taken down";
    int32_t ids[kGuideCapacity], n = 0;
    // Takes the made-up entries out again; the count below shows that taking also removes them.
    aqGuideTake(0, 5, ids, kGuideCapacity, &n);
    EXPECT_EQ(n, kGuideCapacity);
    EXPECT_EQ(aqGuideCount(), 0);
}

TEST_F(Guides, ErasedGuideLeavesTheSnapBufferAndThePickedKeys)
{
    aqAuxLineState().length = 1;
    const double p[3] = {0, 0, 0};
    ASSERT_EQ(aqGuideLength(1, 0, p), 0);
    const int32_t guide = gShown.begin()->first;
    EXPECT_EQ(aqIsNotGuide(guide), 0);
    EXPECT_EQ(aqIsNotGuide(55), 1);
    const std::vector<double> a = {0, 0, 0}, b = {1, 0, 0};
    record(55, 5, segment(a, b));
    // The guide's record sits between those of two elements, as its key does in the list below, so
    // both erasures have to close a gap.
    record(guide, 10, segment(a, b), segment(b, a));
    record(56, 5, segment(b, a));
    const int32_t before = aqSnapBuffer()->length;
    int32_t keys[3] = {55, guide, 56}, count = 3;
    // The count goes in as 3 and comes back as 2. Key 56 moves up to the second place, so the
    // order of the remaining keys is kept.
    aqGuideEraseLength(0, keys, &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(keys[0], 55);
    EXPECT_EQ(keys[1], 56);
    EXPECT_EQ(aqSnapBuffer()->length, before - (16 + 7) - 7) << "the record and the element behind it";
    EXPECT_EQ(snapLow(aqSnapBuffer()->words[1]), 55);
    EXPECT_EQ(aqIsNotGuide(guide), 1);
}

TEST_F(Guides, DeletedReferencesReleaseTheirSlots)
{
    slot(1, 71, line(0, 0, 10, 0));
    slot(2, 72, line(0, 5, 10, 5));
    aqAuxLineState().distance = 1;
    aqAuxLineState().length = 1;
    ASSERT_EQ(aqGuideParallel(1, 1), 0);
    ASSERT_EQ(aqGuideParallel(1, 2), 0);
    const double p[3] = {0, 0, 0};
    ASSERT_EQ(aqGuideLength(1, 0, p), 0);
    // Two parallels for each slot and one length circle.
    ASSERT_EQ(gShown.size(), 5u);

    const int32_t nobody[1] = {99};
    aqAuxRefReleaseTemp(nobody, 1);
    // With count 0 the list must not be looked at.
    aqAuxRefReleaseTemp(nobody, 0);
    EXPECT_EQ(gShown.size(), 5u) << "nothing held: no change";

    const int32_t first[1] = {71};
    aqAuxRefReleaseTemp(first, 1);
    // A reference to the live slots, so the checks after the second release see the new state
    // without asking again.
    const GuideRefSlots& g = aqGuideRefSlots();
    EXPECT_EQ(g.key[0], 0);
    EXPECT_EQ(g.key[1], 72);
    // The order closes up from {1, 2} to {2, 0}, which makes slot 2 the oldest.
    EXPECT_EQ(g.order[0], 2);
    EXPECT_EQ(g.order[1], 0);
    EXPECT_EQ(gShown.size(), 3u) << "slot 2's parallels and the length circle stay";

    // One element held by both slots frees both.
    slot(1, 72, line(0, 0, 10, 0));
    const int32_t both[1] = {72};
    aqAuxRefReleaseTemp(both, 1);
    EXPECT_EQ(g.key[0], 0);
    EXPECT_EQ(g.key[1], 0);
    // The length circle was built from a point with slot 0, so it depends on neither reference and
    // stays.
    EXPECT_EQ(kinds(), (std::vector<int32_t>{4}));
}

}  // namespace

namespace {

// Drives the picking of references by cursor moves, where the tests above fill the slots by hand.
class Acquire : public Guides {
protected:
    void SetUp() override
    {
        Guides::SetUp();
        aqGuideModes()[4] = 1;  // parallels on
        // Needed because parallels at distance zero are refused.
        aqAuxLineState().distance = 1;
    }
    // The pick of one move over the segment of key (view coordinates).
    void over(int32_t key, double x1, double y1, double x2, double y2, int32_t event = 10)
    {
        // Emptied each time, so the segment of this move is the only one in the buffer.
        aqSnapBuffer()->length = 0;
        record(key, 5, {snapWord(5, 6), x1, y1, 0, x2, y2, 0});
        // The start of the segment, so the cursor lies on it.
        const double p[3] = {x1, y1, 0};
        const int32_t keys[1] = {key};
        aqAuxAcquire(-1, p, event, keys, 1);
    }
    static int32_t slotOf(int32_t key)
    {
        const GuideRefSlots& g = aqGuideRefSlots();
        // An empty slot has key 0, so ask only for nonzero keys.
        return g.key[0] == key ? 1 : g.key[1] == key ? 2 : 0;
    }
};

TEST_F(Acquire, SixMovesOverOneSegmentTakeItAndAMoveOfItRestarts)
{
    for (int i = 0; i < 5; ++i) over(71, 0, 0, 10, 0);
    EXPECT_EQ(slotOf(71), 0) << "five moves are not enough";
    // The same key with its end at y = 1. This move is the first of a new count, the four below
    // bring it to five, and the sixth takes the segment.
    over(71, 0, 0, 10, 1);  // the segment moved: counting starts again
    for (int i = 0; i < 4; ++i) over(71, 0, 0, 10, 1);
    EXPECT_EQ(slotOf(71), 0);
    over(71, 0, 0, 10, 1);
    ASSERT_EQ(slotOf(71), 1);
    // Its line (kind 0) and its two parallels (kind 5).
    EXPECT_EQ(kinds(), (std::vector<int32_t>{0, 5, 5}));
    // The picked segment was a record of type 5; the slot stores it as a line of type 4.
    EXPECT_EQ(snapLow(aqGuideRefSlots().figure[0][0]), 4);
}

TEST_F(Acquire, AThirdReferenceEvictsTheOldest)
{
    for (int32_t key : {71, 72, 73})
        for (int i = 0; i < 6; ++i) over(key, 0, key, 10, key);
    EXPECT_EQ(slotOf(71), 0);
    EXPECT_EQ(slotOf(72), 2);
    // 71 took slot 1 and 72 slot 2. 73 replaces 71 in slot 1, so slot 2 is now the oldest and the
    // order reads {2, 1}.
    EXPECT_EQ(slotOf(73), 1);
    const GuideRefSlots& g = aqGuideRefSlots();
    EXPECT_EQ(g.order[0], 2);
    EXPECT_EQ(g.order[1], 1);
    EXPECT_EQ(gShown.size(), 6u) << "two lines and four parallels";
}

TEST_F(Acquire, CtrlTakesAtOnceAndReleasesAHeldElement)
{
    bwAuxLineMode = 1;
    myEventState().value = 0;
    over(71, 0, 0, 10, 0, 30);
    EXPECT_EQ(slotOf(71), 0) << "a key that is not Ctrl";
    over(71, 0, 0, 10, 0, 10);
    EXPECT_EQ(slotOf(71), 0) << "moves do not count in Ctrl mode";
    // With this value, event 30 counts as the Ctrl key. The same event with value 0 did nothing
    // above.
    myEventState().value = 601;
    over(71, 0, 0, 10, 0, 30);
    EXPECT_EQ(slotOf(71), 1) << "taken at once";
    EXPECT_FALSE(gShown.empty());
    over(71, 0, 0, 10, 0, 30);
    EXPECT_EQ(slotOf(71), 0) << "Ctrl over the held element releases it";
    EXPECT_TRUE(gShown.empty());
    EXPECT_EQ(aqGuideRefSlots().order[0], 0);
    // The event state is shared, so a Ctrl left here would reach later tests.
    myEventState().value = 0;
}

TEST_F(Acquire, NothingWithoutAKindOnOrFromAnotherSource)
{
    aqGuideModes()[4] = 0;
    for (int i = 0; i < 6; ++i) over(71, 0, 0, 10, 0);
    EXPECT_EQ(slotOf(71), 0);
    aqGuideModes()[4] = 1;
    const int32_t keys[1] = {71};
    const double p[3] = {};
    // The buffer still holds 71's segment from the last over(), p is its start and the kind is on.
    // Only the source, 152 in place of -1, keeps it from being taken.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(aqAuxAcquire(152, p, 10, keys, 1), 0);
    EXPECT_EQ(slotOf(71), 0);
}

}  // namespace
