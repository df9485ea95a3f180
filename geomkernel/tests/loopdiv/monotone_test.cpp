// Monotone pieces of polygons with a vertex limit.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "../support/workmem.h"
#include "hlwa6/loopdiv.h"
#include "hlwaz/status.h"

namespace t_loopdiv_monotone_test {

namespace {

using a6test::WorkMemory;
using Doubles = std::vector<double>;

class Monotone : public WorkMemory {};

double shoelace(const double* p, int32_t n)
{
    double a = 0;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t j = (k + 1) % n;
        a += p[2 * k] * p[2 * j + 1] - p[2 * j] * p[2 * k + 1];
    }
    return a / 2;
}

struct Pieces {
    int32_t status = -1;
    std::vector<Doubles> pieces;
    int32_t total = -1;
};

Pieces cut(const Doubles& polygon, int32_t most, int32_t capacity = 400, int32_t pieceCapacity = 50)
{
    Doubles out(2 * capacity);
    std::vector<int32_t> counts(pieceCapacity);
    Pieces r;
    int32_t n = 0;
    r.status = m_a6lCrexy2Cut(0, polygon.data(), static_cast<int32_t>(polygon.size() / 2), most,
                              out.data(), capacity, &r.total, counts.data(), pieceCapacity, &n);
    int32_t at = 0;
    for (int32_t i = 0; i < n; ++i) {
        r.pieces.emplace_back(out.begin() + 2 * at, out.begin() + 2 * (at + counts[i]));
        at += counts[i];
    }
    if (r.status == 0) {
        EXPECT_EQ(r.total, at);
    }
    return r;
}

// Every line at a constant level (k = 1: y, k = 0: x) meets the piece in at
// most one span: the level coordinate goes down once and up once.
bool monotone(const Doubles& piece, int k)
{
    const size_t n = piece.size() / 2;
    int changes = 0;
    int last = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = piece[2 * ((i + 1) % n) + k] - piece[2 * i + k];
        const int s = d > 0 ? 1 : d < 0 ? -1 : 0;
        if (s == 0) continue;
        if (last != 0 && s != last) ++changes;
        last = s;
    }
    // Closing the cycle: compare the last sign with the first.
    int first = 0;
    for (size_t i = 0; i < n && first == 0; ++i) {
        const double d = piece[2 * ((i + 1) % n) + k] - piece[2 * i + k];
        first = d > 0 ? 1 : d < 0 ? -1 : 0;
    }
    if (first != 0 && last != 0 && first != last) ++changes;
    return changes <= 2;
}

Doubles regular(int n, double r)
{
    Doubles p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n + 0.1;
        p.push_back(r * std::cos(a));
        p.push_back(r * std::sin(a));
    }
    return p;
}

TEST_F(Monotone, SmallConvexPolygonComesBackWhole)
{
    const Doubles closed = {0, 0, 4, 0, 4, 3, 0, 3, 0, 0};
    const Pieces r = cut(closed, 6);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.pieces.size(), 1u);
    EXPECT_EQ(r.pieces[0], closed);
}

TEST_F(Monotone, LargeConvexPolygonSplitByHorizontalCuts)
{
    for (int32_t most : {4, 5, 7}) {
        SCOPED_TRACE(most);
        const Doubles p = regular(16, 10);
        const Pieces r = cut(p, most);
        ASSERT_EQ(r.status, 0);
        ASSERT_GT(r.pieces.size(), 1u);
        double sum = 0;
        for (const auto& piece : r.pieces) {
            EXPECT_LE(piece.size() / 2, static_cast<size_t>(most));
            sum += shoelace(piece.data(), static_cast<int32_t>(piece.size() / 2));
            EXPECT_TRUE(monotone(piece, 1));
        }
        EXPECT_NEAR(sum, shoelace(p.data(), 16), 1e-9);
        // The first piece begins at the topmost point.
        int top = 0;
        for (int i = 1; i < 16; ++i)
            if (p[2 * i + 1] > p[2 * top + 1]) top = i;
        EXPECT_EQ(r.pieces[0][0], p[2 * top]);
        EXPECT_EQ(r.pieces[0][1], p[2 * top + 1]);
    }
}

TEST_F(Monotone, UShapeIsMonotoneAlongX)
{
    const Doubles u = {0, 0, 3, 0, 3, 3, 2, 3, 2, 1, 1, 1, 1, 3, 0, 3};
    const Pieces whole = cut(u, 8);
    ASSERT_EQ(whole.status, 0);
    ASSERT_EQ(whole.pieces.size(), 1u);
    EXPECT_EQ(whole.pieces[0], u);
    const Pieces split = cut(u, 5);
    ASSERT_EQ(split.status, 0);
    ASSERT_GT(split.pieces.size(), 1u);
    double sum = 0;
    for (const auto& piece : split.pieces) {
        EXPECT_LE(piece.size() / 2, 5u);
        EXPECT_TRUE(monotone(piece, 0));
        sum += shoelace(piece.data(), static_cast<int32_t>(piece.size() / 2));
    }
    EXPECT_NEAR(sum, 7, 1e-9);
}

TEST_F(Monotone, SquareWithBridgedHole)
{
    // Outline 0..10, hole 4..6 bridged from (10,5) to (6,5) and back.
    const Doubles p = {0, 0, 10, 0, 10, 5, 6, 5, 6, 4, 4, 4, 4, 6, 6, 6, 6, 5, 10, 5, 10, 10, 0, 10};
    const Pieces r = cut(p, 8);
    ASSERT_EQ(r.status, 0);
    double sum = 0;
    for (const auto& piece : r.pieces) {
        const int32_t n = static_cast<int32_t>(piece.size() / 2);
        const double a = shoelace(piece.data(), n);
        EXPECT_GT(a, 0);
        sum += a;
        EXPECT_LE(n, 8);
        EXPECT_TRUE(monotone(piece, 1));
        // No piece covers the hole's centre.
        double cx = 0, cy = 0;
        for (int32_t i = 0; i < n; ++i) cx += piece[2 * i] / n, cy += piece[2 * i + 1] / n;
        EXPECT_FALSE(cx > 4 && cx < 6 && cy > 4 && cy < 6);
    }
    EXPECT_NEAR(sum, 96, 1e-9);
}

TEST_F(Monotone, EqualEventCountsCutHorizontally)
{
    // Hole 4..6 x 2..4 bridged from (10,3): two events along each axis.
    // Horizontal cuts at y = 2 and 4 leave a top band of 10 x 6; vertical
    // cuts at x = 4 and 6 would leave no piece larger than 40.
    const Doubles p = {0, 0, 10, 0, 10, 3, 6, 3, 6, 2, 4, 2, 4, 4, 6, 4, 6, 3, 10, 3, 10, 10, 0, 10};
    const Pieces r = cut(p, 8);
    ASSERT_EQ(r.status, 0);
    double largest = 0, sum = 0;
    for (const auto& piece : r.pieces) {
        const double a = shoelace(piece.data(), static_cast<int32_t>(piece.size() / 2));
        largest = std::max(largest, a);
        sum += a;
    }
    EXPECT_NEAR(largest, 60, 1e-9);
    EXPECT_NEAR(sum, 96, 1e-9);
}

TEST_F(Monotone, Limits)
{
    const Doubles p = regular(16, 10);
    EXPECT_EQ(cut(p, 2).status, 2);
    // Three points a piece would restart at the same cut for ever.
    EXPECT_EQ(cut(p, 3).status, 2);
    EXPECT_EQ(cut(p, 4, 400, 2).status, 1);
    EXPECT_EQ(cut(p, 4, 10).status, 1);
}

}  // namespace

}  // namespace t_loopdiv_monotone_test
