#include "curve_fixture.h"
#include "graphics/generators.h"

namespace curvedim {

using namespace curvetest;

class DimAnchors : public CurveTest {
protected:
    void TearDown() override
    {
        agSetGenerators(nullptr);
        CurveTest::TearDown();
    }
};

constexpr int32_t kN = 1;  // attribute words of the value text

void put(Words& e, int32_t at, std::initializer_list<double> v) { std::copy(v.begin(), v.end(), e.begin() + at); }

// A 3D linear dimension (140) through points with (shown, hand) flags and
// hand-placed positions; dimension line (0, 50, 0) along x, extension
// lines along y, text offset 5, text y axis (0, 1, 0).
Words linear3(const std::vector<std::array<double, 3>>& pts, std::vector<std::pair<int, int>> flags = {},
              const std::array<double, 3>& ext = {0, 1, 0})
{
    const int32_t k = static_cast<int32_t>(pts.size());
    Words e(static_cast<size_t>(kN + 27 + 9 * k), 0.0);
    e[0] = hdr(140, kN + 26 + 9 * k);
    e[1] = ints(0, kN);
    put(e, kN + 8, {0, 1, 0});
    e[kN + 15] = 5;
    put(e, kN + 18, {0, 50, 0, 1, 0, 0, ext[0], ext[1], ext[2]});
    for (int32_t j = 0; j < k; ++j) {
        const int32_t r = kN + 27 + 9 * j;
        put(e, r, {pts[j][0], pts[j][1], pts[j][2]});
        const auto f = j < static_cast<int32_t>(flags.size()) ? flags[j] : std::pair<int, int>{1, 0};
        e[r + 4] = ints(f.first, f.second);
        put(e, r + 6, {-1, -2, -3});
    }
    return e;
}

TEST_F(DimAnchors, LinearAnchorsAboveTheMiddleOfEachSegment) {
    const Words e = linear3({{0, 0, 0}, {100, 0, 0}});
    double out[9];
    int32_t count = -1;
    ASSERT_EQ(agLinDimTextPos3(1, e.data(), out, 9, &count), 0);
    ASSERT_EQ(count, 3);
    EXPECT_NEAR(out[0], 50, 1e-12);
    EXPECT_NEAR(out[1], 55, 1e-12);
    EXPECT_NEAR(out[2], 0, 1e-12);

    // Three points: the hidden first segment is left out unless mode 1; a
    // hand-placed segment takes its stored position.
    const Words f = linear3({{0, 0, 0}, {100, 0, 0}, {300, 7, 0}}, {{0, 0}, {1, 1}, {1, 0}});
    ASSERT_EQ(agLinDimTextPos3(0, f.data(), out, 9, &count), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(out[0], -1);
    ASSERT_EQ(agLinDimTextPos3(1, f.data(), out, 9, &count), 0);
    ASSERT_EQ(count, 6);
    EXPECT_NEAR(out[0], 50, 1e-12);
    EXPECT_EQ(out[4], -2);
    // Full: 1 with count 0.
    EXPECT_EQ(agLinDimTextPos3(1, f.data(), out, 5, &count), 1);
    EXPECT_EQ(count, 0);
    // Extension lines along the dimension line never meet it.
    const Words g = linear3({{0, 0, 0}, {100, 0, 0}}, {}, {1, 0, 0});
    EXPECT_EQ(agLinDimTextPos3(1, g.data(), out, 9, &count), 9);
    EXPECT_EQ(count, 0);
    Words bad = e;
    bad[0] = hdr(140, kN + 30);
    EXPECT_EQ(agLinDimTextPos3(1, bad.data(), out, 9, &count), 5);
}

TEST_F(DimAnchors, LinearIn2D) {
    const int32_t k = 2;
    Words e(static_cast<size_t>(kN + 18 + 7 * k), 0.0);
    e[0] = hdr(10140, kN + 17 + 7 * k);
    e[1] = ints(0, kN);
    put(e, kN + 6, {0, 1});
    e[kN + 9] = 5;
    put(e, kN + 12, {0, 50, 1, 0, 0, 1});
    put(e, kN + 18, {0, 0});
    put(e, kN + 25, {100, 0});
    e[kN + 21] = e[kN + 28] = ints(1, 0);
    double out[4];
    int32_t count = 0;
    ASSERT_EQ(agLinDimTextPos(1, e.data(), out, 4, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(out[0], 50, 1e-12);
    EXPECT_NEAR(out[1], 55, 1e-12);
}

TEST_F(DimAnchors, SamePointsAfterAnEdit) {
    const Words a = linear3({{0, 0, 0}, {100, 0, 0}});
    Words moved = a;  // the dimension line moved parallel: same points
    moved[kN + 19] = 80;
    int32_t same = -1;
    ASSERT_EQ(agLinDimSamePoints(a.data(), moved.data(), &same), 0);
    EXPECT_EQ(same, 0);
    Words along = a;  // a point slid along its extension line: still the same
    along[kN + 27 + 1] = 40;
    ASSERT_EQ(agLinDimSamePoints(a.data(), along.data(), &same), 0);
    EXPECT_EQ(same, 0);
    Words sideways = a;
    sideways[kN + 27 + 9] = 100.01;
    ASSERT_EQ(agLinDimSamePoints(a.data(), sideways.data(), &same), 0);
    EXPECT_EQ(same, 1);
    // Wrapped in an extension element (149).
    Words wrapped{hdr(149, static_cast<int32_t>(a.size()))};
    wrapped.insert(wrapped.end(), a.begin(), a.end());
    ASSERT_EQ(agLinDimSamePoints(wrapped.data(), a.data(), &same), 0);
    EXPECT_EQ(same, 0);
    const Words three = linear3({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    EXPECT_EQ(agLinDimSamePoints(a.data(), three.data(), &same), 2);
}

// The payload of a figure reference (the words after its header): a
// bracket of count 0 before the wrapped element, and its id list.
Words referencePayload(const Words& wrapped)
{
    Words p{hdr(137, 0)};
    p.insert(p.end(), wrapped.begin(), wrapped.end());
    p.push_back(hdr(138, 0));
    p.push_back(ints(1, 11));
    return p;
}

TEST_F(DimAnchors, AReferencesDimensionMovedOrNot)
{
    const Words a = linear3({{0, 0, 0}, {100, 0, 0}});
    const Words before = referencePayload(a);
    int32_t moved = -1;
    auto compare = [&](const Words& x, const Words& y) {
        return agRefDimMoved(x.data(), static_cast<int32_t>(x.size()), y.data(), static_cast<int32_t>(y.size()),
                             &moved);
    };
    // The dimension line moved: the definition points stay.
    Words line = a;
    line[kN + 19] = 80;
    ASSERT_EQ(compare(before, referencePayload(line)), 0);
    EXPECT_EQ(moved, 0);
    // A point 0.002 off (the tolerance is 0.001), even along its extension line.
    Words off = a;
    off[kN + 27 + 9 + 1] = 0.002;
    ASSERT_EQ(compare(before, referencePayload(off)), 0);
    EXPECT_EQ(moved, 1);
    // Inside a dimension extension (149) on one side.
    Words wrapped{hdr(149, static_cast<int32_t>(a.size()))};
    wrapped.insert(wrapped.end(), a.begin(), a.end());
    ASSERT_EQ(compare(before, referencePayload(wrapped)), 0);
    EXPECT_EQ(moved, 0);
    // No linear dimension, another point count, a payload cut short.
    const Words segment{hdr(5, 6), 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(compare(before, referencePayload(segment)), 2);
    EXPECT_EQ(compare(before, referencePayload(linear3({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}))), 2);
    EXPECT_EQ(agRefDimMoved(before.data(), 10, before.data(), static_cast<int32_t>(before.size()), &moved), 2);
}

// A 2D angular dimension (10141): line 1 along +x, line 2 along +y from
// the origin, radius 50, offset 5, P choosing the angle.
Words angular2(double px, double py, const std::array<double, 4>& line2 = {0, 0, 0, 100})
{
    Words e(static_cast<size_t>(kN + 26), 0.0);
    e[0] = hdr(10141, kN + 25);
    e[1] = ints(0, kN);
    put(e, kN + 2, {-7, -8});
    e[kN + 8] = 50;
    e[kN + 9] = 5;
    put(e, kN + 12, {px, py});
    e[kN + 14] = ints(1, 1);
    put(e, kN + 16, {0, 0, 100, 0});
    put(e, kN + 21, {line2[0], line2[1], line2[2], line2[3]});
    e[kN + 25] = ints(1, 0);
    return e;
}

TEST_F(DimAnchors, AngularIn2D) {
    double out[2];
    int32_t count = 0;
    const Words e = angular2(30, 30);
    ASSERT_EQ(agAngDimTextPos(e.data(), out, &count), 0);
    ASSERT_EQ(count, 2);
    const double m = 50 * std::sqrt(0.5) * 1.1;
    EXPECT_NEAR(out[0], m, 1e-9);
    EXPECT_NEAR(out[1], m, 1e-9);
    // P in the opposite angle: the reflex arc, its middle opposite.
    const Words r = angular2(-30, -30);
    ASSERT_EQ(agAngDimTextPos(r.data(), out, &count), 0);
    EXPECT_NEAR(out[0], -m, 1e-9);
    EXPECT_NEAR(out[1], -m, 1e-9);
    Words hand = e;
    hand[kN + 25] = ints(1, 1);
    ASSERT_EQ(agAngDimTextPos(hand.data(), out, &count), 0);
    EXPECT_EQ(out[0], -7);
    const Words parallel = angular2(30, 30, {0, 10, 100, 10});
    EXPECT_EQ(agAngDimTextPos(parallel.data(), out, &count), 9);
    EXPECT_EQ(count, 0);
}

struct TextSeen {
    double value = -1;
    int32_t unit = -1, decimals = -1;
    int calls = 0;
};
TextSeen seen;

int32_t fakeValueText(double value, int32_t unit, int32_t decimals, void* text, int32_t, int32_t* length)
{
    seen = {value, unit, decimals, seen.calls + 1};
    std::memcpy(static_cast<char*>(text) + 8, "90.0", 4);
    *length = 4;
    return 0;
}
int32_t fakeTextBox(const double* text, double* box)
{
    // Measured in its own frame: an identity frame at the origin.
    if (text[kN + 5] != 1 || text[kN + 9] != 1) return 2;
    const double b[6] = {-10, 0, 0, 30, 8, 0};
    std::copy(b, b + 6, box);
    return 0;
}

// A 3D angular dimension (141) in the plane z = 0, as the 2D one.
Words angular3(double px, double py, int32_t kind, const std::array<double, 6>& line2 = {0, 0, 0, 0, 100, 0})
{
    Words e(static_cast<size_t>(kN + 38), 0.0);
    e[0] = hdr(141, kN + 37);
    e[1] = ints(0, kN);
    put(e, kN + 2, {-7, -8, -9, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    e[kN + 14] = 50;
    e[kN + 15] = 5;
    e[kN + 17] = ints(0, 1);
    put(e, kN + 18, {px, py, 0});
    e[kN + 21] = ints(1, 1);
    put(e, kN + 23, {0, 0, 0, 100, 0, 0});
    put(e, kN + 30, {line2[0], line2[1], line2[2], line2[3], line2[4], line2[5]});
    e[kN + 36] = ints(kind, 0);
    e[kN + 37] = 12.5;
    return e;
}

TEST_F(DimAnchors, AngularIn3DCentresTheMeasuredText) {
    AgGenerators g{};
    g.agDimValueText = g.agDimValueTextW = fakeValueText;
    g.agTextBox = fakeTextBox;
    agSetGenerators(&g);
    seen = {};
    double out[3];
    int32_t count = 0;
    const double kept[6] = {1, 2, 3, 4, 5, 6};
    std::copy(kept, kept + 6, AgRunningBox);
    const Words e = angular3(30, 30, 1);
    ASSERT_EQ(agAngDimTextPos3(e.data(), out, &count), 0);
    ASSERT_EQ(count, 3);
    EXPECT_NEAR(seen.value, 90, 1e-9);
    EXPECT_EQ(seen.unit, 3);
    EXPECT_EQ(seen.decimals, 1);
    EXPECT_TRUE(bitEqual(AgRunningBox, kept, 6));
    // M + 5 y - 10 x with y = (s, s, 0) and x = y x z = (s, -s, 0).
    const double s = std::sqrt(0.5), m = 50 * s;
    EXPECT_NEAR(out[0], m + 5 * s - 10 * s, 1e-9);
    EXPECT_NEAR(out[1], m + 5 * s + 10 * s, 1e-9);
    EXPECT_NEAR(out[2], 0, 1e-9);
    // The opposite angle: the reflex arc and 360 minus the angle.
    const Words r = angular3(-30, -30, 1);
    ASSERT_EQ(agAngDimTextPos3(r.data(), out, &count), 0);
    EXPECT_NEAR(seen.value, 270, 1e-9);
    // Kind 2 takes the stored value; kind 3 the ditto mark without a value text.
    const Words stored = angular3(30, 30, 2);
    ASSERT_EQ(agAngDimTextPos3(stored.data(), out, &count), 0);
    EXPECT_EQ(seen.value, 12.5);
    const int before = seen.calls;
    const Words ditto = angular3(30, 30, 3);
    ASSERT_EQ(agAngDimTextPos3(ditto.data(), out, &count), 0);
    EXPECT_EQ(seen.calls, before);
    EXPECT_EQ(count, 3);
    const Words hidden = angular3(30, 30, 0);
    ASSERT_EQ(agAngDimTextPos3(hidden.data(), out, &count), 0);
    EXPECT_EQ(count, 0);
    const Words parallel = angular3(30, 30, 1, {0, 10, 0, 100, 10, 0});
    EXPECT_EQ(agAngDimTextPos3(parallel.data(), out, &count), 9);
}

int32_t givenLimit = 0;
// Writes the longest text the given room allows, as a huge angle value does.
int32_t fillingValueText(double, int32_t, int32_t, void* text, int32_t limit, int32_t* length)
{
    givenLimit = limit;
    *length = 4 * limit - 8;
    std::memset(static_cast<char*>(text) + 8, '9', static_cast<size_t>(*length));
    return 0;
}

TEST_F(DimAnchors, AngularIn3DOffersTheValueTextOnlyTheRoomItHas)
{
    AgGenerators g{};
    g.agDimValueText = g.agDimValueTextW = fillingValueText;
    g.agTextBox = fakeTextBox;
    agSetGenerators(&g);
    double out[3];
    int32_t count = 0;
    const Words e = angular3(30, 30, 1);
    ASSERT_EQ(agAngDimTextPos3(e.data(), out, &count), 0);
    // The text record is 17 doubles: 8 bytes of header and 128 of text.
    EXPECT_EQ(givenLimit, 17 * 8 / 4);
    EXPECT_EQ(count, 3);
}

// A radius (143) or diameter (142) dimension about a circle at the origin
// of radius 100; offset 5, text y axis (0, 1, 0), direction (1, 0, 0).
Words diameter3(int32_t code, int32_t hand = 0)
{
    Words e(static_cast<size_t>(kN + 33), 0.0);
    e[0] = hdr(code, kN + 32);
    e[1] = ints(0, kN);
    put(e, kN + 2, {-7, -8, -9, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    e[kN + 14] = 5;
    put(e, kN + 17, {1, 0, 0});
    e[kN + 20] = hdr(10, 11);
    put(e, kN + 21, {100, 0, 0, 0, 0, 0, -100, 0, 0, 1, 0});
    e[kN + 32] = ints(1, hand);
    return e;
}

TEST_F(DimAnchors, DiameterAndRadius) {
    double out[3];
    int32_t count = 0;
    const Words radius = diameter3(143);
    ASSERT_EQ(agDiaDimTextPos3(radius.data(), out, &count), 0);
    ASSERT_EQ(count, 3);
    EXPECT_NEAR(out[0], 50, 1e-12);
    EXPECT_NEAR(out[1], 5, 1e-12);
    const Words dia = diameter3(142);
    ASSERT_EQ(agDiaDimTextPos3(dia.data(), out, &count), 0);
    EXPECT_NEAR(out[0], 0, 1e-12);
    EXPECT_NEAR(out[1], 5, 1e-12);
    const Words hand = diameter3(142, 1);
    ASSERT_EQ(agDiaDimTextPos3(hand.data(), out, &count), 0);
    EXPECT_EQ(out[0], -7);
    Words noCircle = radius;
    noCircle[kN + 20] = hdr(12, 11);
    EXPECT_EQ(agDiaDimTextPos3(noCircle.data(), out, &count), 5);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(agDiaDimTextPos(radius.data(), out, &count), 5);
    Words shortOne = radius;
    shortOne[0] = hdr(143, kN + 25);
    EXPECT_EQ(agDiaDimTextPos3(shortOne.data(), out, &count), 5);
}

}  // namespace curvedim
