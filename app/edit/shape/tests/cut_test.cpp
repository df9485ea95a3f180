// Curve replacement and cutting on hand-made streams; the values worked
// by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/api.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "kvtest/fresh.h"
#include "kvtest/streambuilder.h"
#include "shape/cut.h"

namespace cut_test {

using kvtest::StreamBuilder;
using Words = std::vector<double>;
using Pt = std::array<double, 3>;

int32_t codeOf(const double* h) { return kv::db::headerCode16(h); }
int32_t countOf(const double* h) { return kv::db::headerCount(h); }

// The elements of a stream of pieces, each as its own words.
std::vector<Words> elements(const double* words, int32_t n)
{
    std::vector<Words> out;
    int64_t pos = 0;
    while (pos < n) {
        const int64_t at = pos;
        if (!kv::db::stepElement(words, n, pos)) break;
        out.emplace_back(words + at, words + pos);
    }
    return out;
}

Words payload(const Words& e) { return Words(e.begin() + 1, e.end()); }

class Cutting : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        Fresh::SetUp();
        m_adinit();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        AgGenerators g = agGenerators();
        g.agOutlineToPointElement = agOutlineToPointElement;
        kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, agOutlineToPointElement2d);
        agSetGenerators(&g);
    }
    void TearDown() override
    {
        kv::shape::cut::setFigureWriterForTest(nullptr);
        Fresh::TearDown();
    }

    std::vector<Words> cut(const Words& e, std::vector<int32_t> offsets, Words points, int32_t capacity = 1000)
    {
        Words out(static_cast<size_t>(capacity));
        int32_t w = 0;
        b0pcrs(e.data(), offsets.data(), points.data(), static_cast<int32_t>(offsets.size()), out.data(), capacity,
               &w);
        return elements(out.data(), w);
    }
};

// ---- replacing the curve member ----

// A sweep (code) over a leading segment and a curve, with an attribute
// element behind the container.
Words sweep(int32_t code, const Words& curve, const Pt& a = {0, 0, 0}, const Pt& b = {0, 10, 0})
{
    StreamBuilder s;
    s.open(code).seg(a, b).poly(6, curve).close().colourNo(3);
    return s.build();
}

// The leading segment of a sweep as sweep() builds it.
Words leading(const Words& stream) { return Words(stream.begin() + 1, stream.begin() + 8); }

TEST_F(Cutting, ACurveOfAnotherSizeMovesTheRestAndKeepsTheCountsRight)
{
    struct Case {
        Words curve;
        int32_t growth;
    } cases[] = {
        {{0, 0, 0, 100, 0, 0, 100, 100, 0}, 0},
        {{0, 0, 0, 100, 0, 0}, -3},
        {{0, 0, 0, 100, 0, 0, 100, 100, 0, 0, 100, 0}, 3},
    };
    for (const Case& c : cases) {
        Words s = sweep(28, {0, 0, 0, 50, 0, 0, 50, 50, 0});
        const Words before = s;
        const int32_t length0 = static_cast<int32_t>(s.size());
        s.resize(s.size() + 10);
        const Words curve = StreamBuilder().poly(6, c.curve).build();
        int32_t length = length0;
        b0ReplaceFigureCurve(s.data(), static_cast<int32_t>(s.size()), &length, curve.data(),
                             static_cast<int32_t>(curve.size()), 0);
        EXPECT_EQ(length, length0 + c.growth);
        EXPECT_EQ(countOf(s.data()), countOf(before.data()) + c.growth);
        EXPECT_EQ(Words(s.begin() + 8, s.begin() + 8 + curve.size()), curve);
        // The colour behind the container moved with it.
        EXPECT_EQ(codeOf(s.data() + length - 3), 74);
        EXPECT_EQ(leading(s), leading(before));
    }
    // No room for a longer curve: nothing changes.
    Words s = sweep(28, {0, 0, 0, 50, 0, 0});
    const Words before = s;
    int32_t length = static_cast<int32_t>(s.size());
    const Words longer = StreamBuilder().poly(6, {0, 0, 0, 1, 0, 0, 2, 0, 0}).build();
    b0ReplaceFigureCurve(s.data(), length, &length, longer.data(), static_cast<int32_t>(longer.size()), 1);
    EXPECT_EQ(s, before);
}

TEST_F(Cutting, AFaceHasItsCurveReplacedWithNothingCarried)
{
    Words s = StreamBuilder().face2({0, 0, 10, 0, 10, 10}).build();
    s.resize(30);
    int32_t length = 8;
    const Words square = StreamBuilder().poly(10008, {0, 0, 20, 0, 20, 20, 0, 20}).build();
    b0ReplaceFigureCurve(s.data(), 30, &length, square.data(), 9, 1);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(countOf(s.data()), 9);
    EXPECT_EQ(Words(s.begin() + 1, s.begin() + 10), square);
}

TEST_F(Cutting, TheLeadingMemberFollowsTheNewCurve)
{
    auto replaced = [](int32_t code, const Words& old, const Words& now) {
        Words s = sweep(code, old);
        int32_t length = static_cast<int32_t>(s.size());
        s.resize(s.size() + 20);
        const Words curve = StreamBuilder().poly(6, now).build();
        b0ReplaceFigureCurve(s.data(), static_cast<int32_t>(s.size()), &length, curve.data(),
                             static_cast<int32_t>(curve.size()), 1);
        return payload(leading(s));
    };
    auto near = [](const Words& got, const Words& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
    };
    // Restart, same start and first direction: it does not move.
    near(replaced(28, {0, 0, 0, 100, 0, 0}, {0, 0, 0, 50, 0, 0, 50, 50, 0}), {0, 0, 0, 0, 10, 0});
    // Restart 100 to the right, turned a quarter left: moved and turned.
    near(replaced(28, {0, 0, 0, 50, 0, 0}, {100, 0, 0, 100, 100, 0}), {100, 0, 0, 90, 0, 0});
    // Continuation of an extrusion: moved by the old curve's last - first.
    near(replaced(28, {0, 0, 0, 100, 0, 0}, {100, 0, 0, 200, 0, 0}), {100, 0, 0, 100, 10, 0});
    // Continuation of a rotating sweep whose old curve turned a quarter left
    // once: turned about its first point, then moved.
    near(replaced(36, {0, 0, 0, 100, 0, 0, 100, 100, 0}, {100, 100, 0, 100, 200, 0}), {100, 100, 0, 90, 100, 0});
}

TEST_F(Cutting, AClosedOldCurveWithoutItsClosingPointIsFollowedClosed)
{
    // The old square ends at its first point, so a new curve from there goes
    // on from it: an extrusion's leading member moves by last - first = 0
    // (followed open, it would be turned a quarter right).
    Words s;
    {
        StreamBuilder b;
        b.open(28).seg({0, 0, 0}, {0, 5, 0}).poly(8, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}).close();
        s = b.build();
    }
    int32_t length = static_cast<int32_t>(s.size());
    s.resize(s.size() + 20);
    const Words curve = StreamBuilder().poly(6, {0, 0, 0, 0, -10, 0}).build();
    b0ReplaceFigureCurve(s.data(), static_cast<int32_t>(s.size()), &length, curve.data(), 7, 1);
    EXPECT_EQ(payload(leading(s)), (Words{0, 0, 0, 0, 5, 0}));
}

// ---- cutting one element ----

TEST_F(Cutting, PolylinesAreCutWithoutDoubledVerticesOrEmptyPieces)
{
    const Words open = StreamBuilder().poly(6, {0, 0, 0, 10, 0, 0, 10, 10, 0}).build();
    auto p = cut(open, {1}, {5, 0, 0});
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(payload(p[0]), (Words{0, 0, 0, 5, 0, 0}));
    EXPECT_EQ(payload(p[1]), (Words{5, 0, 0, 10, 0, 0, 10, 10, 0}));
    p = cut(open, {4}, {10, 0, 0});
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(payload(p[0]), (Words{0, 0, 0, 10, 0, 0}));
    EXPECT_EQ(payload(p[1]), (Words{10, 0, 0, 10, 10, 0}));
    p = cut(open, {1, 1}, {5, 0, 0, 5, 0, 0});
    EXPECT_EQ(p.size(), 2u);

    // A closed square cut twice: the piece through the closing point first.
    const Words square = StreamBuilder().poly(10008, {0, 0, 4, 0, 4, 4, 0, 4}).build();
    p = cut(square, {1, 5}, {2, 0, 2, 4});
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(codeOf(p[0].data()), 10006);
    EXPECT_EQ(payload(p[0]), (Words{2, 4, 0, 4, 0, 0, 2, 0}));
    EXPECT_EQ(payload(p[1]), (Words{2, 0, 4, 0, 4, 4, 2, 4}));
}

TEST_F(Cutting, EveryCutOfAClosedPolylineClosesAPiece)
{
    // The square (0,0),(10,0),(10,10),(0,10): its closing side runs down x = 0
    // from (0,10) to (0,0), vertex offset 7.
    const Words square = StreamBuilder().poly(10008, {0, 0, 10, 0, 10, 10, 0, 10}).build();
    struct Case {
        const char* what;
        std::vector<int32_t> offsets;
        Words points;
        std::vector<Words> pieces;
    } cases[] = {
        {"three cuts on the closing side",
         {7, 7, 7},
         {0, 8, 0, 6, 0, 2},
         {{0, 2, 0, 0, 10, 0, 10, 10, 0, 10, 0, 8}, {0, 8, 0, 6}, {0, 6, 0, 2}}},
        {"four cuts on the closing side",
         {7, 7, 7, 7},
         {0, 9, 0, 8, 0, 6, 0, 2},
         {{0, 2, 0, 0, 10, 0, 10, 10, 0, 10, 0, 9}, {0, 9, 0, 8}, {0, 8, 0, 6}, {0, 6, 0, 2}}},
        {"one cut on the bottom, two on the closing side",
         {1, 7, 7},
         {5, 0, 0, 7, 0, 3},
         {{0, 3, 0, 0, 5, 0}, {5, 0, 10, 0, 10, 10, 0, 10, 0, 7}, {0, 7, 0, 3}}},
        // A cut at the first point: the piece through the closing point
        // already ends there, and takes it once.
        {"a cut at the first point", {1}, {0, 0}, {{0, 0, 10, 0, 10, 10, 0, 10, 0, 0}}},
        {"cuts at the first point and on the closing side",
         {1, 7},
         {0, 0, 0, 5},
         {{0, 5, 0, 0}, {0, 0, 10, 0, 10, 10, 0, 10, 0, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = cut(square, c.offsets, c.points);
        ASSERT_EQ(p.size(), c.pieces.size());
        for (size_t k = 0; k < p.size(); ++k) {
            EXPECT_EQ(codeOf(p[k].data()), 10006);
            EXPECT_EQ(payload(p[k]), c.pieces[k]) << "piece " << k;
        }
    }
}

// ---- seeded polylines against arc-length positions ----

// A polyline as the test sees it: its points and where each point lies
// along it.
struct Line {
    int32_t dim = 2;
    bool closed = false;
    std::vector<Words> points;
    std::vector<double> along;  // one more than the points when closed

    double length() const { return along.back(); }
    int32_t segments() const { return static_cast<int32_t>(along.size()) - 1; }
    const Words& end(int32_t i) const { return points[static_cast<size_t>(i) % points.size()]; }
    // The point at distance t along the line and the segment it lies on.
    Words at(double t, int32_t* segment) const
    {
        int32_t i = 0;
        while (i + 1 < segments() && along[static_cast<size_t>(i) + 1] <= t) ++i;
        const double f =
            (t - along[static_cast<size_t>(i)]) / (along[static_cast<size_t>(i) + 1] - along[static_cast<size_t>(i)]);
        Words p(static_cast<size_t>(dim));
        for (int32_t c = 0; c < dim; ++c) p[c] = end(i)[c] + f * (end(i + 1)[c] - end(i)[c]);
        *segment = i;
        return p;
    }
    Words element() const
    {
        Words flat;
        for (const Words& p : points) flat.insert(flat.end(), p.begin(), p.end());
        const int32_t code = (closed ? 8 : 6) + (dim == 2 ? 10000 : 0);
        Words e(1);
        e[0] = kv::db::makeHeader(code, static_cast<int32_t>(flat.size()));
        e.insert(e.end(), flat.begin(), flat.end());
        return e;
    }
};

double distanceOf(const double* a, const double* b, int32_t dim)
{
    double s = 0;
    for (int32_t c = 0; c < dim; ++c) s += (a[c] - b[c]) * (a[c] - b[c]);
    return std::sqrt(s);
}

TEST_F(Cutting, SeededPolylinesKeepTheirLengthAndGiveAPieceACut)
{
    // Each cut lands at a chosen distance along the line, inside a segment
    // or (one time in four) on a vertex; the pieces must be the stretches
    // between consecutive cuts (for a closed line the first runs from the
    // last cut through the closing point to the first cut).
    std::mt19937 random(31104);
    std::uniform_real_distribution<double> coord(-50, 50), unit(0, 1);
    int32_t cases = 0;
    for (int32_t tries = 0; cases < 400 && tries < 4000; ++tries) {
        Line line;
        line.dim = unit(random) < 0.5 ? 2 : 3;
        line.closed = cases % 3 != 0;
        const int32_t n = 3 + static_cast<int32_t>(unit(random) * 6);
        for (int32_t i = 0; i < n; ++i) {
            Words p(static_cast<size_t>(line.dim));
            for (double& v : p) v = std::round(coord(random) * 100) / 100;
            line.points.push_back(p);
        }
        line.along = {0};
        bool shortSide = false;
        for (int32_t i = 0; i + 1 < n + (line.closed ? 1 : 0); ++i) {
            const double side = distanceOf(line.end(i).data(), line.end(i + 1).data(), line.dim);
            shortSide = shortSide || side < 1;
            line.along.push_back(line.along.back() + side);
        }
        if (shortSide) continue;
        const double total = line.length();
        // 1 to 6 cuts at least 0.1 apart (around the closing point too) and,
        // on an open line, away from its ends.
        const int32_t m = 1 + static_cast<int32_t>(unit(random) * 6);
        std::vector<double> ts;
        for (int32_t k = 0; k < m; ++k) {
            double t = unit(random) * total;
            if (unit(random) < 0.25) t = line.along[static_cast<size_t>(unit(random) * line.segments())];
            ts.push_back(t);
        }
        std::sort(ts.begin(), ts.end());
        bool apart = true;
        for (size_t k = 0; k + 1 < ts.size(); ++k) apart = apart && ts[k + 1] - ts[k] > 0.1;
        if (line.closed) apart = apart && ts.front() + total - ts.back() > 0.1;
        else apart = apart && ts.front() > 0.1 && total - ts.back() > 0.1;
        if (!apart) continue;
        ++cases;

        std::vector<int32_t> offsets;
        Words points;
        std::vector<Words> cutAt;
        for (double t : ts) {
            int32_t segment = 0;
            const Words p = line.at(t, &segment);
            offsets.push_back(1 + segment * line.dim);
            points.insert(points.end(), p.begin(), p.end());
            cutAt.push_back(p);
        }
        // The stretches [from, to] the pieces must be.
        std::vector<std::pair<double, double>> want;
        if (line.closed) {
            want.emplace_back(ts.back(), ts.front() + total);
            for (size_t k = 1; k < ts.size(); ++k) want.emplace_back(ts[k - 1], ts[k]);
        } else {
            want.emplace_back(0, ts.front());
            for (size_t k = 1; k < ts.size(); ++k) want.emplace_back(ts[k - 1], ts[k]);
            want.emplace_back(ts.back(), total);
        }
        const Words e = line.element();
        SCOPED_TRACE(testing::Message() << "case " << cases << (line.closed ? " closed" : " open") << ", " << n
                                        << " points in " << line.dim << "D, " << m << " cuts");
        const auto pieces = cut(e, offsets, points, 4000);
        ASSERT_EQ(pieces.size(), want.size());
        double sum = 0;
        for (size_t k = 0; k < pieces.size(); ++k) {
            const Words& piece = pieces[k];
            EXPECT_EQ(kv::db::kindOf(codeOf(piece.data())), 6);
            const int32_t count = countOf(piece.data());
            ASSERT_EQ(count % line.dim, 0);
            const int32_t np = count / line.dim;
            ASSERT_GE(np, 2) << "piece " << k;
            double length = 0;
            for (int32_t i = 0; i + 1 < np; ++i) {
                const double side = distanceOf(&piece[1 + static_cast<size_t>(i * line.dim)],
                                               &piece[1 + static_cast<size_t>((i + 1) * line.dim)], line.dim);
                EXPECT_GT(side, 0.01) << "piece " << k << " doubles its point " << i;
                length += side;
            }
            sum += length;
            EXPECT_NEAR(length, want[k].second - want[k].first, 1e-9 * total) << "piece " << k;
            int32_t segment = 0;
            const Words from = line.at(want[k].first, &segment);
            const double end = line.closed && want[k].second >= total ? want[k].second - total : want[k].second;
            const Words to = line.at(end, &segment);
            EXPECT_LT(distanceOf(&piece[1], from.data(), line.dim), 1e-9) << "start of piece " << k;
            const Words last(piece.end() - line.dim, piece.end());
            EXPECT_LT(distanceOf(last.data(), to.data(), line.dim), 1e-9) << "end of piece " << k;
        }
        EXPECT_NEAR(sum, total, 1e-9 * total);
    }
    EXPECT_EQ(cases, 400);
}

TEST_F(Cutting, CirclesAndArcsBecomeArcsBetweenTheCuts)
{
    const Words circle = StreamBuilder().circle(10, 0, 0, 0, 10).build();
    auto p = cut(circle, {1, 1}, {0, 10, -10, 0});
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(codeOf(p[0].data()), 10011);
    EXPECT_EQ(payload(p[0]), (Words{-10, 0, 0, 10, 0, 0, 10, 0.01}));
    EXPECT_EQ(payload(p[1]), (Words{0, 10, -10, 0, 0, 0, 10, 0.01}));
    p = cut(circle, {1}, {0, 10});
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(payload(p[0]), (Words{0, 10, 0, 10, 0, 0, 10, 0.01}));

    const Words arc = StreamBuilder().arc(10, 0, 0, 10, 0, 0, 10).build();
    for (const Words& at : {Words{10, 0}, Words{0, 10}}) {
        p = cut(arc, {1}, at);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0], arc);
    }
    const Words seg = StreamBuilder().seg({0, 0, 0}, {10, 0, 0}).build();
    EXPECT_EQ(cut(seg, {1}, {10, 0, 0}), std::vector<Words>{seg});
    // Room for the segment but not for its pieces: the segment uncut.
    EXPECT_EQ(cut(seg, {1}, {4, 0, 0}, 10), std::vector<Words>{seg});
    EXPECT_TRUE(cut(seg, {1}, {4, 0, 0}, 5).empty());
}

TEST_F(Cutting, BezierPiecesMeetExactlyAtTheCut)
{
    const Words bez = StreamBuilder().bez(16, {0, 0, 0, 10, 20, 0, 20, 20, 0, 30, 0, 0}).build();
    Words start(3), end(3);
    ASSERT_EQ(b0gsep(bez.data(), start.data(), end.data()), 0);
    EXPECT_EQ(start, (Words{0, 0, 0}));
    EXPECT_EQ(end, (Words{30, 0, 0}));
    const auto p = cut(bez, {1}, {15, 15, 0});
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(Words(p[0].end() - 3, p[0].end()), (Words{15, 15, 0}));
    EXPECT_EQ(Words(p[1].begin() + 3, p[1].begin() + 6), (Words{15, 15, 0}));
}

// ---- cutting a figure into new figures ----

std::vector<Words>& written()
{
    static std::vector<Words> w;
    return w;
}

int32_t recordWrite(int32_t* figure, double* stream, int32_t n, int32_t*)
{
    written().emplace_back(stream, stream + n);
    *figure = static_cast<int32_t>(written().size());
    return 0;
}

class FigureCutting : public Cutting {
protected:
    void SetUp() override
    {
        Cutting::SetUp();
        written().clear();
        kv::shape::cut::setFigureWriterForTest(recordWrite);
    }
    int32_t cutFigure(const Words& figure, int32_t curveAt, std::vector<int32_t> offsets, Words points)
    {
        int32_t ids[20] = {}, n = 0;
        b0pcrc(figure.data(), static_cast<int32_t>(figure.size()), curveAt, offsets.data(), points.data(),
               static_cast<int32_t>(offsets.size()), ids, 20, &n);
        return n;
    }
};

TEST_F(FigureCutting, CompositePiecesRunAcrossJoints)
{
    StreamBuilder b;
    b.open(22).seg({0, 0, 0}, {10, 0, 0}).seg({10, 0, 0}, {20, 0, 0}).seg({20, 0, 0}, {30, 0, 0}).close();
    const Words comp = b.build();
    ASSERT_EQ(cutFigure(comp, 0, {9}, {15, 0, 0}), 2);
    ASSERT_EQ(written().size(), 2u);
    for (const Words& w : written()) EXPECT_EQ(codeOf(w.data()), 22);
    EXPECT_EQ(written()[0].size(), 15u);  // the first segment and half the second
    EXPECT_EQ(Words(written()[0].begin() + 8, written()[0].end()), (Words{written()[0][8], 10, 0, 0, 15, 0, 0}));
    EXPECT_EQ(Words(written()[1].begin() + 2, written()[1].begin() + 8), (Words{15, 0, 0, 20, 0, 0}));
}

TEST_F(FigureCutting, AClosedCompositeCutAtAJointGivesTwoPieces)
{
    StreamBuilder b;
    b.open(23)
        .seg({0, 0, 0}, {10, 0, 0})
        .seg({10, 0, 0}, {10, 10, 0})
        .seg({10, 10, 0}, {0, 10, 0})
        .seg({0, 10, 0}, {0, 0, 0})
        .close();
    const Words comp = b.build();
    // Cut inside the first side and at the joint of the second and third.
    ASSERT_EQ(cutFigure(comp, 0, {2, 16}, {5, 0, 0, 10, 10, 0}), 2);
    // The piece through the composite's joint: sides three and four and the
    // first half of side one; the other: the rest of side one and side two.
    const auto first = elements(written()[0].data() + 1, static_cast<int32_t>(written()[0].size()) - 1);
    const auto second = elements(written()[1].data() + 1, static_cast<int32_t>(written()[1].size()) - 1);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(payload(first[0]), (Words{10, 10, 0, 0, 10, 0}));
    EXPECT_EQ(payload(first[2]), (Words{0, 0, 0, 5, 0, 0}));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(payload(second[0]), (Words{5, 0, 0, 10, 0, 0}));
    EXPECT_EQ(payload(second[1]), (Words{10, 0, 0, 10, 10, 0}));
}

TEST_F(FigureCutting, TheSecondPieceOfASweepCarriesItsLeadingMember)
{
    const Words s = sweep(28, {0, 0, 0, 100, 0, 0, 100, 100, 0});
    ASSERT_EQ(cutFigure(s, 8, {1}, {50, 0, 0}), 2);
    EXPECT_EQ(payload(leading(written()[0])), (Words{0, 0, 0, 0, 10, 0}));
    EXPECT_EQ(payload(leading(written()[1])), (Words{50, 0, 0, 50, 10, 0}));
}

TEST_F(FigureCutting, DamagedStreamsGiveNoFigure)
{
    Words s = sweep(28, {0, 0, 0, 100, 0, 0});
    kv::db::setHeaderCount(s.data() + 8, 1000);
    EXPECT_EQ(cutFigure(s, 8, {1}, {50, 0, 0}), 0);
    EXPECT_EQ(cutFigure(s, -3, {1}, {50, 0, 0}), 0);
    EXPECT_EQ(cutFigure(s, 99, {1}, {50, 0, 0}), 0);
    const Words open = StreamBuilder().poly(6, {0, 0, 0, 10, 0, 0, 10, 10, 0}).build();
    // An offset that names no word of the element: the element uncut.
    EXPECT_EQ(cut(open, {77}, {5, 0, 0}), std::vector<Words>{open});
    EXPECT_TRUE(written().empty());
}

// The cut keeps its buffers from figure to figure: a cut carries nothing
// into the next, and a cut run from inside another's writer leaves the
// outer cut's pieces whole.
const Words& innerSweep()
{
    static const Words s = sweep(28, {0, 0, 0, 40, 0, 0, 40, 40, 0, 0, 40, 0, 0, 80, 0}, {0, 0, 0}, {0, 0, 7});
    return s;
}

int32_t nestingWrite(int32_t* figure, double* stream, int32_t n, int32_t* position)
{
    static bool inside = false;
    if (!inside && written().empty()) {
        inside = true;
        const std::vector<int32_t> offsets{1, 3};
        const Words points{20, 0, 0, 40, 20, 0};
        int32_t ids[20] = {}, made = 0;
        b0pcrc(innerSweep().data(), static_cast<int32_t>(innerSweep().size()), 8, offsets.data(), points.data(), 2,
               ids, 20, &made);
        inside = false;
    }
    return recordWrite(figure, stream, n, position);
}

TEST_F(FigureCutting, CutsShareNoWordsWithEachOtherEvenWhenOneRunsInsideAnother)
{
    const Words outer = sweep(28, {0, 0, 0, 100, 0, 0, 100, 100, 0});
    ASSERT_EQ(cutFigure(outer, 8, {1}, {50, 0, 0}), 2);
    const std::vector<Words> outerPieces = written();
    written().clear();
    ASSERT_EQ(cutFigure(innerSweep(), 8, {1, 3}, {20, 0, 0, 40, 20, 0}), 3);
    const std::vector<Words> innerPieces = written();
    // The short figure again after the long one: the same pieces.
    written().clear();
    ASSERT_EQ(cutFigure(outer, 8, {1}, {50, 0, 0}), 2);
    EXPECT_EQ(written(), outerPieces);

    written().clear();
    kv::shape::cut::setFigureWriterForTest(nestingWrite);
    ASSERT_EQ(cutFigure(outer, 8, {1}, {50, 0, 0}), 2);
    std::vector<Words> expected = innerPieces;
    expected.insert(expected.end(), outerPieces.begin(), outerPieces.end());
    EXPECT_EQ(written(), expected);
}

}  // namespace cut_test
