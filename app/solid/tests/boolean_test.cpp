// The Boolean of coplanar face sets.
#include "solid/measure.h"
#include "solid/planeloops.h"
#include "solid/region.h"

#include <random>

#include "solidtest.h"

#ifdef KV_TEST_CLIPPER
#include <polyclipping/clipper.hpp>
#endif

namespace soltest {
namespace boolean_tests {

// The Boolean asks nothing of the expansion engine: it runs on the
// services' defaults.
class FaceBoolean : public SolidTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that the null services set after it are what the tests
        // run with.
        SolidTest::SetUp();
        a8SetSolidServices(nullptr);
    }
};

// Corners run counter-clockwise from (x0, y0) when x0 < x1 and y0 < y1, which gives the face a
// positive area. The sides need not be equal.
Words squareFace(double x0, double y0, double x1, double y1)
{
    return StreamBuilder().face2({x0, y0, x1, y0, x1, y1, x0, y1}).build();
}

// Result of one Boolean call. The areas are filled on status 0 only; out keeps its full capacity,
// so written tells how much of it is result.
struct Outcome {
    int32_t status;
    std::vector<double> areas;  // per face, sorted
    Words out;
    int32_t written;
};
// Runs one Boolean and measures each face of the result. Words not written keep 7.0 and written
// starts at -1, so a test can tell that a refused call left both alone.
Outcome combine(int32_t op, const Words& a, const Words& b, int32_t cap = 4000)
{
    Outcome o{0, {}, Words(static_cast<size_t>(cap), 7.0), -1};
    const double eps = tolerance();
    o.status = a8lp2da(op, 0, a.data(), size32(a), b.data(), size32(b), o.out.data(), cap, &o.written);
    // Holds for failures too, as it comes before the early return: the call must leave the global
    // tolerance as it found it.
    EXPECT_EQ(tolerance(), eps);
    if (o.status != 0) return o;
    // The faces lie end to end, each a header and as many words as it counts.
    for (int32_t pos = 0; pos < o.written; pos += countOf(o.out.data() + pos) + 1) {
        const double* f = o.out.data() + pos;
        EXPECT_TRUE(codeOf(f) == 10026 || codeOf(f) == 26) << codeOf(f);
        double area = 0;
        // The area is taken from the face's contents, so the header is stepped over.
        EXPECT_EQ(a6lgs2(f + 1, countOf(f), &area), 0);
        o.areas.push_back(area);
    }
    // Sorted so that tests do not depend on the order in which faces are written.
    std::sort(o.areas.begin(), o.areas.end());
    return o;
}
void expectAreas(const Outcome& o, std::vector<double> want, const char* what)
{
    // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
    ASSERT_EQ(o.status, 0) << what;
    std::sort(want.begin(), want.end());
    expectNear(o.areas, want, what);
}

TEST_F(FaceBoolean, OverlappingSquares)
{
    const Words a = squareFace(0, 0, 2, 2), b = squareFace(1, 1, 3, 3);
    // The squares share (1, 1)-(2, 2). Union: 4 + 4 - 1 = 7. Division gives what A has alone, 3,
    // and the shared 1 as a face of its own.
    expectAreas(combine(avOpUnion, a, b), {7}, "union");
    expectAreas(combine(avOpIntersection, a, b), {1}, "intersection");
    expectAreas(combine(avOpDivision, a, b), {3, 1}, "division");
    // Every face is one loop of segments or polylines.
    const Outcome u = combine(avOpUnion, a, b);
    EXPECT_EQ(records(u.out.data(), u.written).size(), 1u);
    // The word after the face header opens its outline, here a closed composite.
    EXPECT_EQ(codeOf(u.out.data() + 1), 10023);
}

TEST_F(FaceBoolean, ApartInsideAndTouching)
{
    const Words a = squareFace(0, 0, 2, 2);
    // Boxes apart: 2 and the output untouched.
    const Outcome apart = combine(avOpUnion, a, squareFace(5, 5, 6, 6));
    EXPECT_EQ(apart.status, 2);
    EXPECT_EQ(azerr, 2);
    // Compares all 4000 words with the fill, so a single stray write would show.
    EXPECT_EQ(apart.out, Words(4000, 7.0));
    EXPECT_EQ(apart.written, -1);

    const Words big = squareFace(0, 0, 4, 4), inner = squareFace(1, 1, 2, 2);
    expectAreas(combine(avOpUnion, big, inner), {16}, "B inside A: union");
    expectAreas(combine(avOpIntersection, big, inner), {1}, "B inside A: intersection");
    const Outcome div = combine(avOpDivision, big, inner);
    // 16 - 1 = 15 for A around B. The hole does not make a separate face.
    expectAreas(div, {15, 1}, "B inside A: division, A with B bridged in, and B");

    // Shares the edge x = 2 with a and no area. Union can still join the two into 4 + 4 = 8, while
    // division and intersection have nothing to work on and answer 2.
    const Words right = squareFace(2, 0, 4, 2);
    expectAreas(combine(avOpUnion, a, right), {8}, "touching: union joins");
    EXPECT_EQ(combine(avOpDivision, a, right).status, 2);
    EXPECT_EQ(combine(avOpIntersection, a, right).status, 2);
}

TEST_F(FaceBoolean, DivisionKeepsEveryRegionInBoth)
{
    // A U open at the top, a bar across both arms.
    const Words u = StreamBuilder().face2({0, 0, 3, 0, 3, 3, 2, 3, 2, 1, 1, 1, 1, 3, 0, 3}).build();
    // Each arm is 1 wide and the bar 0.5 high, so each overlap is 0.5, and so is each arm top from
    // y = 2.5 to 3. The base keeps 3 + 1 + 1 = 5, and the five faces add up to the U's 7.
    const Words bar = squareFace(-1, 2, 4, 2.5);
    // The bar cuts the U into its base and two arm tops; both overlaps stay.
    expectAreas(combine(avOpDivision, u, bar), {5, 0.5, 0.5, 0.5, 0.5}, "both overlaps kept");
    expectAreas(combine(avOpIntersection, u, bar), {0.5, 0.5}, "intersection");
}

TEST_F(FaceBoolean, ArcsStayArcs)
{
    const Words disc = StreamBuilder().group(10026, [](auto& f) { f.circle(1, 0, 0, 0, 1); }).build();
    const Words sq = squareFace(0, 0, 2, 2);
    const Outcome i = combine(avOpIntersection, disc, sq);
    expectAreas(i, {M_PI / 4}, "quarter disc");
    // Opens the face and its composite, so that the records inside them are listed and the arc can
    // be found.
    const auto recs = recordsEntering(i.out.data(), i.written, {10026, 10023});
    EXPECT_TRUE(std::any_of(recs.begin(), recs.end(), [](const Record& r) { return r.code == 10011; }));
    // The square covers one quarter of the disc; the other three add to its area of 4.
    expectAreas(combine(avOpUnion, disc, sq), {4 + 3 * M_PI / 4}, "union");
}

TEST_F(FaceBoolean, ThreeDimensionalPairComesBackInItsPlane)
{
    const Words a = StreamBuilder().face({{0, 0, 5}, {2, 0, 5}, {2, 2, 5}, {0, 2, 5}}).build();
    const Words b = StreamBuilder().face({{1, 1, 5}, {3, 1, 5}, {3, 3, 5}, {1, 3, 5}}).build();
    Words out(4000);
    int32_t written = 0;
    // Called directly, because combine accepts 2D result faces only and this one must be 25.
    ASSERT_EQ(a8lp2da(avOpUnion, 0, a.data(), size32(a), b.data(), size32(b), out.data(), size32(out), &written), 0);
    EXPECT_EQ(tolerance(), 0.001);
    ASSERT_GT(written, 0);
    ASSERT_EQ(codeOf(out.data()), 25);
    // One face fills the whole output, so its last three words are also the output's last three.
    ASSERT_EQ(countOf(out.data()) + 1, written);
    expectNear(Words(out.begin() + written - 3, out.begin() + written), {0, 0, 1}, "the plane's normal");
    int points = 0;
    // Walks the records between the face header and the normal. A 23 header is passed by one word,
    // which leads into its contents; other records are skipped whole.
    for (int32_t pos = 1; pos < written - 3;) {
        const double* h = out.data() + pos;
        if (codeOf(h) == 23) {
            pos += 1;
            continue;
        }
        if (codeOf(h) == 5) {
            // A 3D segment holds two points after its header, so their z values are h[3] and h[6].
            for (int k = 0; k < 2; ++k, ++points) EXPECT_NEAR(h[3 + 3 * k], 5, 1e-9);
        }
        pos += countOf(h) + 1;
    }
    // The union of the two squares has eight corners, hence eight segments with two ends each. The
    // count also fails if the outline comes in another record type, whose z the loop would not
    // check.
    EXPECT_EQ(points, 16);
}

TEST_F(FaceBoolean, FailuresLeaveTheToleranceAlone)
{
    const Words a = squareFace(0, 0, 2, 2), b = squareFace(1, 1, 3, 3);
    // Five words cannot hold the union's face.
    Words small(5);
    int32_t written = -1;
    EXPECT_EQ(a8lp2da(avOpUnion, 0, a.data(), size32(a), b.data(), size32(b), small.data(), 5, &written), 1);
    EXPECT_EQ(tolerance(), 0.001);
    {
        // The same call with the same five words gives 10 instead of 1 while full exists. The
        // block ends it before the calls below.
        ExhaustedWords full;
        EXPECT_EQ(a8lp2da(avOpUnion, 0, a.data(), size32(a), b.data(), size32(b), small.data(), 5, &written), 10);
    }
    EXPECT_EQ(tolerance(), 0.001);
    // Neither failure touched the count.
    EXPECT_EQ(written, -1);
    // At tolerance 0 test points sit 2e-13 inside.
    m_a6z7es(0);
    Words out(4000);
    EXPECT_EQ(a8lp2da(avOpIntersection, 0, a.data(), size32(a), b.data(), size32(b), out.data(), 4000, &written), 0);
    // A tolerance of 0 must come back as 0, not as some default or the small distance used inside.
    EXPECT_EQ(tolerance(), 0.0);
    m_a6z7es(0.001);
}

#ifdef KV_TEST_CLIPPER
// The area of Clipper's union (1) or intersection (3) of two polygons.
double clipperArea(int32_t op, const std::vector<double>& a, const std::vector<double>& b)
{
    // Clipper works on integers, so coordinates are scaled up and rounded; at 1e9 the rounding
    // moves a point by at most 5e-10 in each coordinate.
    constexpr double kScale = 1e9;
    auto path = [&](const std::vector<double>& p) {
        ClipperLib::Path out;
        for (size_t i = 0; i + 1 < p.size(); i += 2)
            out.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p[i] * kScale)),
                             static_cast<ClipperLib::cInt>(std::llround(p[i + 1] * kScale)));
        return out;
    };
    ClipperLib::Clipper c;
    c.AddPath(path(a), ClipperLib::ptSubject, true);
    c.AddPath(path(b), ClipperLib::ptClip, true);
    ClipperLib::Paths result;
    // Any op other than 1 is taken as an intersection.
    c.Execute(op == 1 ? ClipperLib::ctUnion : ClipperLib::ctIntersection, result, ClipperLib::pftNonZero,
              ClipperLib::pftNonZero);
    double area = 0;
    // Clipper gives holes the opposite orientation and so a negative area; the plain sum already
    // subtracts them.
    for (const auto& p : result) area += ClipperLib::Area(p);
    // Both coordinates were scaled, so the area carries the scale squared.
    return area / (kScale * kScale);
}
#endif

TEST_F(FaceBoolean, RandomPolygonsKeepTheirAreas)
{
    // Seeded star-shaped polygons: |A ∪ B| + |A ∩ B| = |A| + |B|, the pieces
    // of a division sum to |A|, and union and intersection agree with
    // Clipper where it is at hand. Random vertices fall within the default
    // tolerance of other edges now and then, where both kernels decide
    // apart by design; the comparison runs at a fine tolerance.
    m_a6z7es(1e-7);
    // A fixed start value, so that a failing index i can be run again.
    uint64_t seed = 12345;
    auto next = [&] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift keeps the top 53 bits, as many as a double holds exactly, and dividing by 2^53
        // gives a value in [0, 1).
        return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    auto star = [&](double cx, double cy, int n) {
        std::vector<double> pts;
        for (int i = 0; i < n; ++i) {
            // The shift of less than 0.3 of a step keeps the angles rising, so the outline runs
            // counter-clockwise and never crosses itself. The radius lies in [1, 3).
            const double t = 2 * M_PI * (i + 0.3 * next()) / n, r = 1 + 2 * next();
            pts.push_back(cx + r * std::cos(t));
            pts.push_back(cy + r * std::sin(t));
        }
        return pts;
    };
    auto face = [](const std::vector<double>& pts) {
        return StreamBuilder().group(10026, [&](auto& f) { f.poly(10008, pts); }).build();
    };
    auto areaOf = [](const Words& w) {
        double s = 0;
        a6lgs2(w.data() + 1, countOf(w.data()), &s);
        return s;
    };
    auto total = [](const Outcome& o) {
        double s = 0;
        for (double x : o.areas) s += x;
        return s;
    };
    int checked = 0;
    for (int i = 0; i < 300; ++i) {
        // Between 3 and 10 corners, as next() stays below 1.
        const auto pa = star(0, 0, 3 + static_cast<int>(next() * 8));
        const auto pb = star(2 * next() - 1, 2 * next() - 1, 3 + static_cast<int>(next() * 8));
        const Words a = face(pa), b = face(pb);
        const double ea = areaOf(a), eb = areaOf(b);
        const Outcome u = combine(avOpUnion, a, b), x = combine(avOpIntersection, a, b),
                      d = combine(avOpDivision, a, b);
        // The call found nothing to combine, so there are no areas to compare; the count at the
        // end limits how often this may happen.
        if (u.status == 2) continue;
        ASSERT_EQ(u.status, 0) << i;
        ASSERT_EQ(x.status, 0) << i;
        ASSERT_EQ(d.status, 0) << i;
        // The overlap is counted once in the union and once in the intersection, which balances
        // its double count in ea + eb. The allowed error grows with the areas.
        EXPECT_NEAR(total(u) + total(x), ea + eb, 1e-6 * (ea + eb)) << i;
        // Division returns A's own part and the part shared with B, so B's area does not enter.
        EXPECT_NEAR(total(d), ea, 1e-6 * ea) << i;
#ifdef KV_TEST_CLIPPER
        const double cu = clipperArea(1, pa, pb), cx = clipperArea(3, pa, pb);
        EXPECT_NEAR(total(u), cu, 1e-6 * cu) << i;
        EXPECT_NEAR(total(x), cx, 1e-6 * cx) << i;
#endif
        ++checked;
    }
    m_a6z7es(0.001);
    // Keeps the test from passing on skipped pairs: over 250 of the 300 must have been compared.
    EXPECT_GT(checked, 250);
}

TEST_F(FaceBoolean, PiecesAlongEachOtherWithinTheToleranceKeepTheRegionInBoth)
{
    // A star of 1200 points and the polygon through points just outside
    // the midpoints of every other side: many of B's corners lie within the
    // tolerance of A's sides and B's chords run along A's sides for a
    // stretch. The split leaves twin pieces there, which once joined the
    // region in both to the outside (no intersection, a union of slivers).
    std::mt19937 rng(23);
    // The jitter stays below one step, so the angles rise and the star does not cross itself.
    std::uniform_real_distribution<double> jitter(0, 0.9 * 2 * M_PI / 1200), radius(9, 10);
    std::vector<double> pa, pb;
    for (int k = 0; k < 1200; ++k) {
        const double t = k * 2 * M_PI / 1200 + jitter(rng), r = radius(rng);
        pa.push_back(r * std::cos(t));
        pa.push_back(r * std::sin(t));
    }
    // Four values are two points, so every second side gives a corner: 600 for B.
    for (size_t k = 0; k + 3 < pa.size(); k += 4) {
        // The factor moves a midpoint at radius 9.5 outward by about 0.0038. Where a side is
        // steep, say 0.5 in radius over 0.05 along the circle, that is only about 0.0004 from the
        // side's line, below the tolerance of 0.001.
        pb.push_back(1.0004 * (pa[k] + pa[k + 2]) / 2);
        pb.push_back(1.0004 * (pa[k + 1] + pa[k + 3]) / 2);
    }
    auto face = [](const std::vector<double>& pts) {
        return StreamBuilder().group(10026, [&](auto& f) { f.poly(10008, pts); }).build();
    };
    auto perimeter = [](const std::vector<double>& p) {
        double s = 0;
        for (size_t i = 0; i < p.size(); i += 2) {
            // The modulo adds the closing side from the last point to the first.
            const size_t j = (i + 2) % p.size();
            s += std::hypot(p[j] - p[i], p[j + 1] - p[i + 1]);
        }
        return s;
    };
    auto total = [](const Outcome& o) {
        double s = 0;
        for (double x : o.areas) s += x;
        return s;
    };
    const Words a = face(pa), b = face(pb);
    double ea = 0, eb = 0;
    a6lgs2(a.data() + 1, countOf(a.data()), &ea);
    a6lgs2(b.data() + 1, countOf(b.data()), &eb);
    // Every boundary point may move by the tolerance.
    const double slack = tolerance() * (perimeter(pa) + perimeter(pb));
    // The default of 4000 words is too little for outlines of this many corners.
    const int32_t cap = 200000;
    const Outcome u = combine(avOpUnion, a, b, cap), x = combine(avOpIntersection, a, b, cap),
                  d = combine(avOpDivision, a, b, cap);
    ASSERT_EQ(u.status, 0);
    ASSERT_EQ(x.status, 0);
    ASSERT_EQ(d.status, 0);
    // The sum of areas alone could hide slivers; one face each for union and intersection rules
    // them out.
    EXPECT_EQ(u.areas.size(), 1u);
    EXPECT_EQ(x.areas.size(), 1u);
    // A region in both that was lost would leave this sum short by its whole area, far beyond the
    // slack.
    EXPECT_NEAR(total(u) + total(x), ea + eb, slack);
    EXPECT_NEAR(total(d), ea, slack);
#ifdef KV_TEST_CLIPPER
    EXPECT_NEAR(total(u), clipperArea(1, pa, pb), slack);
    EXPECT_NEAR(total(x), clipperArea(3, pa, pb), slack);
#endif
}

}  // namespace boolean_tests
}  // namespace soltest
