// Curve replacement and cutting on hand-made streams; the values worked
// by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "hlwad/stacks.h"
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
        g.agOutlineToPointElement2d = agOutlineToPointElement2d;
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

}  // namespace cut_test
