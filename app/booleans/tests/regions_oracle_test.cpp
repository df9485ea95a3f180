// The Boolean of planar regions in 2D form against Clipper's, on seeded
// pairs of rectangles with integer corners (shared edges and corners by the
// hundred) and of turned squares.
#include <cmath>
#include <random>
#include <vector>

#include "booleans/driver.h"
#include "booleans_fixture.h"
#include "kvtest/booleanfixtures.h"

#ifdef KV_TEST_CLIPPER
#include <polyclipping/clipper.hpp>
#endif

namespace booleans_tests {
namespace {

#ifdef KV_TEST_CLIPPER

using kvtest::headerWord;
using kvtest::highHalf;
using kvtest::lowHalf;
using kvtest::Words;
using P2 = std::array<double, 2>;

// Builds a plain record from corners without a closing copy. Four corners give an inner count of 8
// and an outer count of 9, ten words in all.
Words polygon(const std::vector<P2>& pts)
{
    Words w{headerWord(10026, int32_t(2 * pts.size() + 1)), headerWord(10008, int32_t(2 * pts.size()))};
    for (const P2& p : pts) w.insert(w.end(), p.begin(), p.end());
    return w;
}

// The faces' areas of a stream, faces in 10038 entered; faces holes bridged
// in count by their shoelace area.
double areaOf(const double* s, int64_t words)
{
    double total = 0;
    for (int64_t p = 0; p < words;) {
        const int32_t code = lowHalf(s[p]) & 0xffff, count = highHalf(s[p]);
        // A record that claims more words than remain ends the walk. The -1 returned for the
        // stream matches no real area, so the comparison in compare fails instead of reading past
        // the end.
        if (count < 0 || p + count + 1 > words) return -1;
        if (code == 10038) {
            total += areaOf(s + p + 1, count);
        } else if (code == 10026) {
            // The inner header counts doubles, two to a corner. The index modulo n joins the last
            // corner to the first.
            const int32_t n = highHalf(s[p + 1]) / 2;
            double a = 0;
            for (int32_t i = 0; i < n; ++i) {
                const double* u = s + p + 2 + 2 * i;
                const double* v = s + p + 2 + 2 * ((i + 1) % n);
                a += u[0] * v[1] - u[1] * v[0];
            }
            total += std::fabs(a) / 2;
        }
        // The count leaves out the header word itself, hence the one added; the sum is made in 64
        // bits.
        p += int64_t{count} + 1;
    }
    return total;
}

double clipperArea(int op, const std::vector<P2>& a, const std::vector<P2>& b)
{
    // Clipper works on integers, so a coordinate of 20 becomes 2e10. Areas come back scaled by the
    // square of this factor and are divided by it twice.
    constexpr double kScale = 1e9;
    const auto path = [&](const std::vector<P2>& pts) {
        ClipperLib::Path p;
        for (const P2& q : pts)
            p.emplace_back(static_cast<ClipperLib::cInt>(std::llround(q[0] * kScale)),
                           static_cast<ClipperLib::cInt>(std::llround(q[1] * kScale)));
        return p;
    };
    ClipperLib::Clipper c;
    c.AddPath(path(a), ClipperLib::ptSubject, true);
    c.AddPath(path(b), ClipperLib::ptClip, true);
    ClipperLib::Paths result;
    // The numbers follow the engine's operations: 1 unites, 2 takes b from a, and anything else
    // intersects. With an empty b, operation 2 gives the area of a alone, which compare and
    // TurnedSquares use.
    const ClipperLib::ClipType type = op == 1   ? ClipperLib::ctUnion
                                      : op == 2 ? ClipperLib::ctDifference
                                                : ClipperLib::ctIntersection;
    c.Execute(type, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double area = 0;
    // Clipper's areas are signed and holes run against their outer outline, so the plain sum
    // already subtracts them.
    for (const auto& p : result) area += ClipperLib::Area(p);
    return std::fabs(area) / (kScale * kScale);
}

double perimeter(const std::vector<P2>& p)
{
    double l = 0;
    for (size_t i = 0; i < p.size(); ++i)
        l += std::hypot(p[(i + 1) % p.size()][0] - p[i][0], p[(i + 1) % p.size()][1] - p[i][1]);
    return l;
}

class RegionsOracle : public BooleansTest {
protected:
    // Runs the four operations on the pair and compares them with Clipper.
    void compare(const std::vector<P2>& a, const std::vector<P2>& b, bool apart, double tolerance, int pair)
    {
        const Words wa = polygon(a), wb = polygon(b);
        double ours[4] = {0, 0, 0, 0};
        for (int op = 1; op <= 4; ++op) {
            std::vector<double> out(20000);
            int32_t written = 0;
            const int32_t st = avBooleanOp(op, wa.data(), int32_t(wa.size()), wb.data(), int32_t(wb.size()), out.data(),
                                           int32_t(out.size()), &written);
            if (apart) {
                // Regions that do not meet must give -10 for each of the four operations, and
                // there is no area to compare.
                EXPECT_EQ(st, -10) << "pair " << pair << " op " << op;
                continue;
            }
            ASSERT_NE(st, -10) << "pair " << pair << " op " << op << ": the regions meet";
            // Operation 4 keeps all of a, divided along b, so its area is the part outside b plus
            // the part inside.
            if (op == 4) {
                const double diff = clipperArea(2, a, b), common = clipperArea(3, a, b);
                // When b covers a or barely reaches it, one of the two parts vanishes and there is
                // nothing to divide: both -12 and 0 are accepted, and the area is not checked.
                if (diff <= tolerance || common <= tolerance) {
                    EXPECT_TRUE(st == -12 || st == 0) << "pair " << pair << ": " << st;
                    continue;
                }
                ASSERT_EQ(st, 0) << "pair " << pair << " op 4";
                EXPECT_NEAR(areaOf(out.data(), written), diff + common, tolerance) << "pair " << pair << " op 4";
                continue;
            }
            ASSERT_EQ(st, 0) << "pair " << pair << " op " << op;
            ours[op - 1] = areaOf(out.data(), written);
            EXPECT_NEAR(ours[op - 1], clipperArea(op, a, b), tolerance) << "pair " << pair << " op " << op;
        }
        if (!apart) {
            const double areaA = clipperArea(2, a, {}), areaB = clipperArea(2, b, {});
            // Checks the engine's results against each other: the union must equal both areas less
            // the common part. Two squares of 100 that share 25 give 175.
            EXPECT_NEAR(ours[0], areaA + areaB - ours[2], tolerance) << "pair " << pair;
        }
    }
};

TEST_F(RegionsOracle, RectanglesWithIntegerCorners)
{
    // The fixed seed makes the generator repeat its sequence, so a pair number in a failure
    // message leads back to the same rectangles. The remainder by 21 gives corners from 0 to 20.
    std::mt19937_64 random(20270101);
    const auto corner = [&] { return double(random() % 21); };
    const auto rectangle = [&] {
        // Corners are redrawn until they differ in x and in y, so no rectangle has zero width or
        // height; the swaps below then put the lower value first.
        double x0 = corner(), x1 = corner(), y0 = corner(), y1 = corner();
        while (x1 == x0) x1 = corner();
        while (y1 == y0) y1 = corner();
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        return std::array<double, 4>{x0, y0, x1, y1};
    };
    int shared = 0;
    for (int pair = 0; pair < 1000; ++pair) {
        const auto r = rectangle(), s = rectangle();
        const std::vector<P2> a{{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}};
        const std::vector<P2> b{{s[0], s[1]}, {s[2], s[1]}, {s[2], s[3]}, {s[0], s[3]}};
        // The comparisons are strict: rectangles that share only an edge or a corner are not
        // apart, and compare then requires a status other than -10.
        const bool apart = r[2] < s[0] || s[2] < r[0] || r[3] < s[1] || s[3] < r[1];
        for (double x : {r[0], r[2]})
            for (double y : {s[0], s[2]}) shared += x == y;
        // Two billionths of the larger area: for a full 20 by 20 rectangle that is 8e-7.
        const double larger = std::max((r[2] - r[0]) * (r[3] - r[1]), (s[2] - s[0]) * (s[3] - s[1]));
        compare(a, b, apart, 1e-9 * 2 * larger, pair);
        // A failed ASSERT only leaves compare, so the loop has to stop itself or it would go on
        // through the remaining pairs.
        if (HasFatalFailure()) return;
    }
    // Guards the sample rather than the engine: if the generator or range changes, the test must
    // still meet many pairs with vertical sides at the same x.
    EXPECT_GT(shared, 100) << "edges in line by the hundred";
}

TEST_F(RegionsOracle, TurnedSquares)
{
    std::mt19937_64 random(20270102);
    // The distribution's algorithm is left to the standard library, so the same seed may give
    // other squares on another platform.
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    const auto square = [&] {
        // h is the distance from centre to corner, not the side: the area is 2 * h * h, from 2 to
        // 72.
        const double cx = uniform(0, 20), cy = uniform(0, 20), h = uniform(1, 6), t = uniform(0, 3.14159);
        std::vector<P2> p;
        for (int k = 0; k < 4; ++k) {
            const double a = t + k * 3.14159265358979323846 / 2;
            p.push_back({cx + h * std::cos(a), cy + h * std::sin(a)});
        }
        return p;
    };
    for (int pair = 0; pair < 300; ++pair) {
        const std::vector<P2> a = square(), b = square();
        // Apart when neither square's corner lies in the other and no edges
        // cross: Clipper's common area is then 0 with room to spare.
        const double common = clipperArea(3, a, b);
        // Allows a strip three eps wide along both outlines. Two squares with h = 1 have
        // perimeters of about 5.66 each, which gives about 0.034.
        const double tolerance = 3 * 0.001 * (perimeter(a) + perimeter(b));
        if (common <= tolerance && common > 0) continue;  // grazing: decided either way
        // Apart needs both signs: no common area, and a union no smaller than the two areas
        // together, less rounding.
        const bool apart = common == 0 && clipperArea(1, a, b) >= clipperArea(2, a, {}) + clipperArea(2, b, {}) - 1e-12;
        if (apart) {
            // Within eps of each other the engine may still find a touch.
            bool close = false;
            for (const P2& p : a)
                for (size_t i = 0; i < b.size(); ++i) {
                    const P2& u = b[i];
                    const P2& v = b[(i + 1) % b.size()];
                    const double dx = v[0] - u[0], dy = v[1] - u[1];
                    // Projects the corner onto the edge and clamps to its ends, so the distance
                    // below is to the edge itself and not to its endless line.
                    const double t =
                        std::clamp(((p[0] - u[0]) * dx + (p[1] - u[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
                    // The limit is ten times the eps of 0.001, which keeps pairs in doubt well
                    // away from the strict -10 check.
                    close |= std::hypot(p[0] - u[0] - t * dx, p[1] - u[1] - t * dy) < 0.01;
                }
            if (close) continue;
        }
        compare(a, b, apart, tolerance, pair);
        if (HasFatalFailure()) return;
    }
}

#endif

}  // namespace
}  // namespace booleans_tests
