// Joining curves end to end: the pair join's results by kind, reversal,
// closing, the refusals, the chain join over many pieces and the join
// dialogue's clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "edit/editcmd.h"
#include "edits_fixture.h"
#include "shape/edits.h"

namespace join_test {

using namespace shapetest;

class Join : public Dialogs {};

TEST_F(Join, ReversalRunsEachKindTheOtherWay)
{
    struct Case {
        Words in, out;
    } cases[] = {
        {StreamBuilder().seg(0, 0, 10, 0).build(), StreamBuilder().seg(10, 0, 0, 0).build()},
        {StreamBuilder().poly(10006, {0, 0, 1, 1, 2, 0}).build(), StreamBuilder().poly(10006, {2, 0, 1, 1, 0, 0}).build()},
        // 2D arc: the ends swap and the sense of rotation with them.
        {StreamBuilder().arc(10, 0, 0, 10, 0, 0, 10).build(), StreamBuilder().arc(0, 10, 10, 0, 0, 0, -10).build()},
        // 3D arc: the normal turns over.
        {StreamBuilder().arc({10, 0, 0}, {0, 10, 0}, {0, 0, 0}, 10, {0, 0, 1}).build(),
         StreamBuilder().arc({0, 10, 0}, {10, 0, 0}, {0, 0, 0}, 10, {0, 0, -1}).build()},
        {StreamBuilder().bez(10016, {0, 0, 1, 1, 2, 1, 3, 0}).build(),
         StreamBuilder().bez(10016, {3, 0, 2, 1, 1, 1, 0, 0}).build()},
        // A composite: members in the other order, each reversed.
        {StreamBuilder().group(10022, [](StreamBuilder& b) { b.seg(0, 0, 1, 0).seg(1, 0, 1, 1); }).build(),
         StreamBuilder().group(10022, [](StreamBuilder& b) { b.seg(1, 1, 1, 0).seg(1, 0, 0, 0); }).build()},
    };
    for (const Case& c : cases) {
        Words w = c.in;
        B0LNRV(w.data(), static_cast<int32_t>(w.size()));
        expectWords(w, c.out);
    }
}

TEST_F(Join, PairsBecomeOneFlatComposite)
{
    // Two segments end to end: a composite of two segment members.
    {
        const int32_t a = file(StreamBuilder().seg(0, 0, 10, 0).build());
        const int32_t b = file(StreamBuilder().seg(10, 0, 10, 5).build());
        int32_t made = 0;
        ASSERT_EQ(B0LNK1(a, b, &made), 0);
        const Words c = curveOf(made);
        EXPECT_EQ(codeOf(c), 10022);
        const auto m = members(c);
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(codeOf(m[0]), 10005);
        EXPECT_EQ(codeOf(m[1]), 10005);
        EXPECT_NEAR(length(made), 15, 1e-9);
        // The sources stay for the caller's notice.
        EXPECT_EQ(m_a4vc(a), 1);
        EXPECT_EQ(m_a4vc(b), 1);
    }
    // An arc whose end touches the segment's end runs on from it, reversed.
    {
        const int32_t a = file(StreamBuilder().seg(0, 0, 10, 0).build());
        const int32_t b = file(StreamBuilder().arc(20, 10, 10, 0, 20, 0, 10).build());
        int32_t made = 0;
        ASSERT_EQ(B0LNK1(a, b, &made), 0);
        const auto m = members(curveOf(made));
        ASSERT_EQ(m.size(), 2u);
        expectWords(payload(m[1]), {10, 0, 20, 10, 20, 0, -10, 0.01});
    }
    {
        const int32_t a = file(StreamBuilder().seg({0, 0, 0}, {10, 0, 0}).build());
        const int32_t b = file(StreamBuilder().arc({20, 10, 0}, {10, 0, 0}, {20, 0, 0}, 10, {0, 0, 1}).build());
        int32_t made = 0;
        ASSERT_EQ(B0LNK1(a, b, &made), 0);
        const auto m = members(curveOf(made));
        ASSERT_EQ(m.size(), 2u);
        expectWords(payload(m[1]), {10, 0, 0, 20, 10, 0, 20, 0, 0, 10, 0, 0, -1, 0.01});
    }
    // Composite and composite: one composite of all four members.
    {
        const int32_t a = file(StreamBuilder()
                                   .group(10022, [](StreamBuilder& b) { b.seg(0, 0, 1, 0).seg(1, 0, 2, 0); })
                                   .build());
        const int32_t b = file(StreamBuilder()
                                   .group(10022, [](StreamBuilder& b) { b.seg(2, 0, 3, 0).seg(3, 0, 4, 0); })
                                   .build());
        int32_t made = 0;
        ASSERT_EQ(B0LNK1(a, b, &made), 0);
        const auto m = members(curveOf(made));
        ASSERT_EQ(m.size(), 4u);
        for (const Words& part : m) EXPECT_EQ(codeOf(part), 10005);
        EXPECT_NEAR(length(made), 4, 1e-9);
    }
}

TEST_F(Join, ClosingAFigureOrAPairThatMeetsItself)
{
    // An open polyline whose ends meet: a closed polyline of its dimension.
    for (const auto& [stream, code] :
         std::vector<std::pair<Words, int32_t>>{{StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10, 0, 0}).build(), 10008},
                                                {StreamBuilder().poly(6, {0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 0}).build(), 8}}) {
        const int32_t a = file(stream);
        int32_t made = 0;
        EXPECT_EQ(B0LNK1(a, a, &made), -1);
        EXPECT_EQ(codeOf(curveOf(made)), code);
    }
    // One arc closed on itself: a circle of its start, centre and radius.
    {
        const int32_t a = file(StreamBuilder().arc(10, 0, 10, 0, 0, 0, 10).build());
        int32_t made = 0;
        EXPECT_EQ(B0LNK1(a, a, &made), -1);
        const Words c = curveOf(made);
        EXPECT_EQ(codeOf(c), 10010);
        expectWords(payload(c), {10, 0, 0, 0, 10, 0.01});
    }
    {
        const int32_t a = file(StreamBuilder().arc({10, 0, 0}, {10, 0, 0}, {0, 0, 0}, 10, {0, 0, 1}).build());
        int32_t made = 0;
        EXPECT_EQ(B0LNK1(a, a, &made), -1);
        const Words c = curveOf(made);
        EXPECT_EQ(codeOf(c), 10);
        EXPECT_EQ(kv::db::headerCount(c.data()), 11);
    }
    // Two arcs of one circle: a closed composite, not one arc.
    {
        const int32_t a = file(StreamBuilder().arc(10, 0, -10, 0, 0, 0, 10).build());
        const int32_t b = file(StreamBuilder().arc(-10, 0, 10, 0, 0, 0, 10).build());
        int32_t made = 0;
        EXPECT_EQ(B0LNK1(a, b, &made), -1);
        const Words c = curveOf(made);
        EXPECT_EQ(codeOf(c), 10023);
        EXPECT_EQ(members(c).size(), 2u);
    }
}

TEST_F(Join, RefusalsChangeNothing)
{
    const auto refused = [](int32_t a, int32_t b) {
        int32_t made = -1;
        const int32_t r = B0LNK1(a, b, &made);
        EXPECT_EQ(made, 0);
        return r;
    };
    // Ends apart, and a polyline whose ends do not meet, closed on itself.
    const int32_t a = file(StreamBuilder().seg(0, 0, 10, 0).build());
    const int32_t b = file(StreamBuilder().seg(11, 0, 20, 0).build());
    EXPECT_EQ(refused(a, b), 1);
    EXPECT_EQ(refused(a, a), 1);
    // A closed polyline has no ends to join.
    const int32_t c = file(StreamBuilder().poly(10008, {10, 0, 20, 0, 20, 10}).build());
    EXPECT_EQ(refused(a, c), 1);
    // A 2D and a 3D curve.
    const int32_t d = file(StreamBuilder().seg({10, 0, 0}, {20, 0, 0}).build());
    EXPECT_EQ(refused(a, d), 1);
    // A result above 10000 words.
    std::vector<double> p1, p2;
    for (int i = 0; i < 1700; ++i) {
        p1.insert(p1.end(), {double(i), 0, 0});
        p2.insert(p2.end(), {double(1699 + i), 0, 0});
    }
    const int32_t e = file(StreamBuilder().poly(6, p1).build());
    const int32_t f = file(StreamBuilder().poly(6, p2).build());
    EXPECT_EQ(refused(e, f), 1);
    EXPECT_EQ(cellFigures().size(), 6u);
}

TEST_F(Join, AChainInAnyOrderBecomesOneFigure)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < 50; ++i) ids.push_back(file(StreamBuilder().seg(10.0 * i, 0, 10.0 * (i + 1), 0).build()));
    std::mt19937 random(113);
    std::shuffle(ids.begin(), ids.end(), random);
    const std::vector<int32_t> inputs = ids;
    std::vector<int32_t> created(50), consumed(50);
    int32_t nc = 0, nd = 0;
    const double reference[3] = {250, 100, 0};
    ASSERT_EQ(b0JoinChains(reference, ids.data(), 50, created.data(), &nc, consumed.data(), &nd), 0);
    ASSERT_EQ(nc, 1);
    EXPECT_EQ(nd, 50);
    std::vector<int32_t> sortedIn = inputs, sortedOut(consumed.begin(), consumed.begin() + nd);
    std::sort(sortedIn.begin(), sortedIn.end());
    std::sort(sortedOut.begin(), sortedOut.end());
    EXPECT_EQ(sortedOut, sortedIn);
    EXPECT_EQ(members(curveOf(created[0])).size(), 50u);
    EXPECT_NEAR(length(created[0]), 500, 1e-6);
    // Only the final figure and the inputs are left: the steps between went.
    EXPECT_EQ(cellFigures().size(), 51u);
}

TEST_F(Join, ARefusedCandidateIsSkippedAndTheChainGoesOn)
{
    // b touches a but is 3D; c touches a as well and is joined.
    const int32_t a = file(StreamBuilder().seg(0, 0, 10, 0).build());
    const int32_t b = file(StreamBuilder().poly(10008, {10, 0, 20, 5, 20, -5}).build());
    const int32_t c = file(StreamBuilder().seg(10, 0, 10, 10).build());
    int32_t ids[3] = {a, b, c}, created[3] = {}, consumed[3] = {}, nc = 0, nd = 0;
    const double reference[3] = {0, 0, 0};
    ASSERT_EQ(b0JoinChains(reference, ids, 3, created, &nc, consumed, &nd), 0);
    EXPECT_EQ(nc, 1);
    EXPECT_EQ(nd, 2);
}

TEST_F(Join, TheTouchTestGivesTheEndsAndTheirAngles)
{
    const int32_t a = file(StreamBuilder().seg(0, 0, 10, 0).build());
    const int32_t up = file(StreamBuilder().seg(10, 0, 10, 10).build());
    const int32_t back = file(StreamBuilder().seg(0, 10, 0, 0).build());
    const int32_t away = file(StreamBuilder().seg(50, 50, 60, 60).build());
    const double p[3] = {10, 10, 0};
    int32_t touch = -1;
    double s = -1, e = -1;
    B0LNCH(a, up, p, &touch, &s, &e);
    EXPECT_EQ(touch, 2);
    // At (10, 0) the reference and the far end (10, 10) lie the same way.
    EXPECT_NEAR(e, 0, 1e-9);
    B0LNCH(a, back, p, &touch, &s, &e);
    EXPECT_EQ(touch, 1);
    // At (0, 0): towards (10, 10) and towards (0, 10), 45 degrees apart.
    EXPECT_NEAR(s, 45, 1e-9);
    B0LNCH(a, away, p, &touch, &s, &e);
    EXPECT_EQ(touch, 0);
}

TEST_F(Join, ClickingAPolylineTwiceClosesItAndEmptiesTheSelection)
{
    const int32_t p = file(StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10, 0, 0}).build());
    inputs() = {at(5, 0, {p}), at(10, 5, {p})};
    int32_t window = -1, event = 0, count = 0;
    std::vector<int32_t> keys(100);
    ASSERT_EQ(B0LNK(&window, keys.data(), 100, &count, &event), 0);
    EXPECT_EQ(count, 0);
    const auto now = cellFigures();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now[0], p);
    EXPECT_EQ(codeOf(curveOf(now[0])), 10008);
    EXPECT_EQ(lastCaption(), "結合");
}

TEST_F(Join, AnOpenJoinStaysSelectedAndARefusedPairKeepsTheSecond)
{
    const int32_t a = file(StreamBuilder().seg(0, 0, 10, 0).build());
    const int32_t b = file(StreamBuilder().seg(10, 0, 20, 0).build());
    const int32_t far = file(StreamBuilder().seg(50, 0, 60, 0).build());
    inputs() = {at(5, 0, {a}), at(15, 0, {b})};
    int32_t window = -1, event = 0, count = 0;
    std::vector<int32_t> keys(100);
    ASSERT_EQ(B0LNK(&window, keys.data(), 100, &count, &event), 0);
    ASSERT_EQ(count, 1);
    const int32_t joined = keys[0];
    EXPECT_NEAR(length(joined), 20, 1e-9);
    EXPECT_EQ(cellFigures().size(), 2u);
    // The next click extends the selected result; far does not touch it.
    inputs() = {at(55, 0, {far})};
    ASSERT_EQ(B0LNK(&window, keys.data(), 100, &count, &event), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(keys[0], far);
    EXPECT_EQ(cellFigures().size(), 2u);
}

TEST_F(Join, TwoOrMoreSelectedAreJoinedAtOnce)
{
    std::vector<int32_t> keys(100);
    keys[0] = file(StreamBuilder().seg(0, 0, 10, 0).build());
    keys[1] = file(StreamBuilder().seg(20, 0, 10, 0).build());
    keys[2] = file(StreamBuilder().seg(20, 0, 20, 10).build());
    int32_t window = -1, event = 0, count = 3;
    ASSERT_EQ(B0LNK(&window, keys.data(), 100, &count, &event), 0);
    EXPECT_EQ(count, 0);
    const auto now = cellFigures();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NEAR(length(now[0]), 30, 1e-9);
    // One undo step takes it all back.
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(cellFigures().size(), 3u);
}

}  // namespace join_test
