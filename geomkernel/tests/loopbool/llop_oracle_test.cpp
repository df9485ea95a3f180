// Loop Booleans of hostile random stars checked against an independent
// clipper (Clipper 6, on integers scaled by 1e9).
//
// The stars have 2,000 to 5,000 corners at uneven angles and radii of 5 to
// 10 about (0, 0) and (1, 0.5): long spikes that cross each other many
// thousands of times. Membership is compared along horizontal lines through
// the whole result (every place where the two results differ on a line is
// found, not a sample of points); a difference must lie within a band about
// the input edges.
//
// Each pair has its own seed. CI runs pairs 35 and 895;
// KV_LOOPBOOL_ORACLE_FIRST=k and KV_LOOPBOOL_ORACLE_PAIRS=m run pairs k to
// k + m - 1 (0 and 2000: the full set), KV_LOOPBOOL_ORACLE_DEFAULT_EPS_ONLY=1
// leaves out the runs at eps 1e-6, KV_LOOPBOOL_ORACLE_REPORT=1 prints each
// comparison.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/eps.h"
#include "../support/shapes.h"
#include "../support/workmem.h"
#include "hlwa6/loopbool.h"

#if KV_TEST_CLIPPER
#include <polyclipping/clipper.hpp>
#endif

namespace t_loopbool_llop_oracle_test {

namespace {

#if KV_TEST_CLIPPER

using a6test::distanceToBoundary;
using a6test::nearBoundary;
using Doubles = std::vector<double>;
using Loops = std::vector<Doubles>;

constexpr double kScale = 1e9;

struct Kernel {
    int32_t status = -1;
    Loops loops;
};

Kernel kernelOperation(int32_t op, const Doubles& a, const Doubles& b)
{
    const double* pa = a.data();
    const double* pb = b.data();
    const int32_t na = static_cast<int32_t>(a.size() / 2), nb = static_cast<int32_t>(b.size() / 2);
    const int32_t capacity = 40 * (na + nb) + 1000;
    std::vector<uint64_t> out(capacity);
    int32_t words = 0;
    Kernel k;
    k.status = m_a6llop(op, &pa, &na, 1, &pb, &nb, 1, out.data(), capacity, &words);
    if (k.status != 0) return k;
    for (int32_t w = 0; w < words;) {
        const int32_t c = static_cast<int32_t>(out[w] >> 32);
        k.loops.emplace_back(c);
        std::memcpy(k.loops.back().data(), out.data() + w + 1, sizeof(double) * c);
        w += 1 + c;
    }
    return k;
}

Loops clipperOperation(int32_t op, const Doubles& a, const Doubles& b)
{
    auto path = [](const Doubles& l) {
        ClipperLib::Path p;
        for (size_t k = 0; k < l.size(); k += 2)
            p.emplace_back(static_cast<ClipperLib::cInt>(std::llround(l[k] * kScale)),
                           static_cast<ClipperLib::cInt>(std::llround(l[k + 1] * kScale)));
        return p;
    };
    ClipperLib::Clipper c;
    c.AddPath(path(a), ClipperLib::ptSubject, true);
    c.AddPath(path(b), ClipperLib::ptClip, true);
    const ClipperLib::ClipType type = op == 1   ? ClipperLib::ctUnion
                                      : op == 2 ? ClipperLib::ctDifference
                                                : ClipperLib::ctIntersection;
    ClipperLib::Paths result;
    c.Execute(type, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    Loops loops;
    for (const auto& p : result) {
        Doubles l;
        for (const auto& q : p) l.insert(l.end(), {q.X / kScale, q.Y / kScale});
        loops.push_back(std::move(l));
    }
    return loops;
}

double area(const Loops& loops)
{
    double sum = 0;
    for (const auto& l : loops) {
        const size_t n = l.size() / 2;
        for (size_t k = 0; k < n; ++k) {
            const size_t j = (k + 1) % n;
            sum += (l[2 * k] * l[2 * j + 1] - l[2 * j] * l[2 * k + 1]) / 2;
        }
    }
    return sum;
}

// Where the edges of the loops cross the line at height y, sorted: the
// even-odd inside of the loops is [x0, x1], [x2, x3], ...
std::vector<double> crossings(const Loops& loops, double y)
{
    std::vector<double> xs;
    for (const auto& l : loops) {
        const size_t n = l.size() / 2;
        for (size_t k = 0; k < n; ++k) {
            const double* a = &l[2 * k];
            const double* b = &l[2 * ((k + 1) % n)];
            if ((a[1] > y) == (b[1] > y)) continue;
            // From the lower end, so that an edge and its reverse (the two
            // sides of a bridge to a hole) cross at one x.
            if (a[1] > b[1]) std::swap(a, b);
            xs.push_back(a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1]));
        }
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

// The pieces of the line at height y that lie inside exactly one of the two
// results, as (from, to) pairs.
std::vector<std::pair<double, double>> differences(const Loops& p, const Loops& q, double y)
{
    const std::vector<double> xp = crossings(p, y), xq = crossings(q, y);
    std::vector<std::pair<double, double>> out;
    size_t i = 0, j = 0;
    bool inP = false, inQ = false;
    double from = 0;
    while (i < xp.size() || j < xq.size()) {
        const bool takeP = j == xq.size() || (i < xp.size() && xp[i] <= xq[j]);
        const double x = takeP ? xp[i++] : xq[j++];
        if (inP != inQ && x > from) out.emplace_back(from, x);
        (takeP ? inP : inQ) = !(takeP ? inP : inQ);
        from = x;
    }
    return out;
}

int fromEnvironment(const char* name, int otherwise)
{
    const char* v = std::getenv(name);
    return v != nullptr ? std::atoi(v) : otherwise;
}

class LoopBoolOracle : public a6test::WorkMemory {};

struct Limits {
    double eps;
    double band;      // places where the results differ must lie this close to an input edge
    double relative;  // area against the oracle's
};

// Runs the three operations on one pair and compares each with the oracle
// along kLines horizontal lines.
void compareWithOracle(const Doubles& a, const Doubles& b, const Limits& limits,
                       std::mt19937_64& rng, const std::string& name)
{
    constexpr int kLines = 64;
    a6test::EpsScope scope(limits.eps);
    std::uniform_real_distribution<double> height(-10, 10.5);
    for (int32_t op = 1; op <= 3; ++op) {
        SCOPED_TRACE(name + ", operation " + std::to_string(op));
        const Kernel k = kernelOperation(op, a, b);
        ASSERT_EQ(k.status, 0);
        const Loops c = clipperOperation(op, a, b);
        int far = 0;
        double farthest = 0;
        for (int line = 0; line < kLines; ++line) {
            const double y = height(rng);
            for (const auto& [from, to] : differences(k.loops, c, y)) {
                const double x = (from + to) / 2;
                if (nearBoundary(a, x, y, limits.band) || nearBoundary(b, x, y, limits.band))
                    continue;
                ++far;
                farthest = std::max(farthest, std::min(distanceToBoundary(a, x, y),
                                                       distanceToBoundary(b, x, y)));
            }
        }
        EXPECT_EQ(far, 0) << "the results differ " << farthest << " from the nearest edge";
        const double relative = std::fabs(area(k.loops) - area(c)) / area(c);
        EXPECT_LE(relative, limits.relative);
        if (std::getenv("KV_LOOPBOOL_ORACLE_REPORT"))
            std::printf("%s eps %g op %d relative area %.3g farthest outside the band %.3g\n", name.c_str(),
                        limits.eps, op, relative, farthest);
    }
}

// Every operation succeeds at the default eps, whatever the stars. There
// the kernel joins corners and edges that come within eps, and in the dense
// fans of nearly parallel spikes of these stars (a thousand corners
// within eps of another edge) that moves edges and the faces between them
// by many eps: the results agree with the oracle to a band of 64 eps and
// an area within 1%. At eps 1e-6 no two features come that close, and the
// same pairs agree to 2 eps and an area within 1e-6.
TEST_F(LoopBoolOracle, HostileStars)
{
    std::uniform_int_distribution<int> corners(2000, 5000);
    // By default pair 35, where the first test point of its largest face
    // lies within eps of an input edge that the snapping kept out of the
    // face, and pair 895, where a face's first test point lies inside a spike
    // of the other star narrower than eps (which the full point test counts
    // as inside).
    std::vector<int> chosen = {35, 895};
    if (std::getenv("KV_LOOPBOOL_ORACLE_FIRST") != nullptr) {
        const int first = fromEnvironment("KV_LOOPBOOL_ORACLE_FIRST", 0);
        chosen.clear();
        for (int k = 0; k < fromEnvironment("KV_LOOPBOOL_ORACLE_PAIRS", 1); ++k)
            chosen.push_back(first + k);
    }
    for (const int pair : chosen) {
        std::mt19937_64 rng(20261217 + pair);  // each pair on its own, so that runs can split
        const int n1 = corners(rng), n2 = corners(rng);
        const Doubles a = a6test::randomStar(rng, n1, 0, 0, 5, 10),
                      b = a6test::randomStar(rng, n2, 1, 0.5, 5, 10);
        const std::string name = "pair " + std::to_string(pair) + " (" + std::to_string(n1) +
                                 " and " + std::to_string(n2) + " corners)";
        compareWithOracle(a, b, {1e-3, 64e-3, 1e-2}, rng, name);
        // Of the default pairs only the first is run at eps 1e-6 as well.
        const bool secondDefault = std::getenv("KV_LOOPBOOL_ORACLE_FIRST") == nullptr &&
                                   pair != chosen.front();
        if (fromEnvironment("KV_LOOPBOOL_ORACLE_DEFAULT_EPS_ONLY", 0) == 0 && !secondDefault)
            compareWithOracle(a, b, {1e-6, 2e-6, 1e-6}, rng, name);
    }
}

#else

TEST(LoopBoolOracle, HostileStars)
{
    GTEST_SKIP() << "the clipper used as the oracle (libpolyclipping-dev) is not installed";
}

#endif

}  // namespace

}  // namespace t_loopbool_llop_oracle_test
