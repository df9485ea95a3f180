// The loop trace around a click: contact rules, flattening, the tracer over
// a fake element index, the closed-loop command and the search near a
// point.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "edit/edithooks.h"
#include "figgen/loops.h"
#include "figgen/services.h"
#include "graphics/agoptions.h"
#include "hlwa6/tolerance.h"
#include "kvtest/streambuilder.h"
#include "genharness.h"

namespace {

using figgentest::GenHarness;
using figgentest::rec;
using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::makeHeader;
using kvtest::StreamBuilder;
using Words = std::vector<double>;

// A working segment is five words: a header whose count of 4 leaves out the header itself, then
// start and end.
Words seg(double x1, double y1, double x2, double y2) { return {makeHeader(10005, 4), x1, y1, x2, y2}; }
Words arc(double sx, double sy, double ex, double ey, double cx, double cy, double r)
{
    // Words 1 to 6 are start, end and centre, word 7 the radius. Word 8 is fixed at 0.5 so that
    // whole records can be compared exactly; a test that needs another value overwrites it.
    return {makeHeader(10011, 8), sx, sy, ex, ey, cx, cy, r, 0.5};
}

// The outcome of one rule call. The flags start at -1, so a rule that leaves one unwritten cannot
// pass for one that answers 0 or 1; c and k are the two records after the call, since the rules
// edit them in place.
struct Rule {
    int32_t status = -1, cut = -1, take = -1;
    Words c, k;
};

// Both records come by value, so the rule works on private copies and the caller's C can serve for
// the next case.
Rule apply(int32_t (*rule)(double*, double*, int32_t*, int32_t*), Words c, Words k)
{
    Rule r;
    r.status = rule(c.data(), k.data(), &r.cut, &r.take);
    r.c = c;
    r.k = k;
    return r;
}

TEST(LoopRules, SegmentsAgainstTheCurrentSegment)
{
    struct Case {
        const char* what;
        Words k;
        int32_t cut, take;
        Words c, kAfter;
    };
    // C runs along +x, so its left side is y > 0; whether a segment is taken depends on its part
    // on that side.
    const Words c = seg(0, 0, 10, 0);
    // A cut without a take does not occur here. For a crossing at (5, 0), C is shortened to end
    // there and K is rewritten to start there and run to the left, so (5, -5)-(5, 5) and its
    // reverse give the same pair. Contact at C's end is a take without a cut: C stays whole.
    const Case cases[] = {
        {"crossing upwards", seg(5, -5, 5, 5), 1, 1, seg(0, 0, 5, 0), seg(5, 0, 5, 5)},
        {"crossing downwards: taken reversed", seg(5, 5, 5, -5), 1, 1, seg(0, 0, 5, 0), seg(5, 0, 5, 5)},
        {"starting inside, leaving to the right", seg(5, 0, 5, -5), 0, 0, c, seg(5, 0, 5, -5)},
        {"starting inside, leaving to the left", seg(5, 0, 5, 5), 1, 1, seg(0, 0, 5, 0), seg(5, 0, 5, 5)},
        {"ending inside from the left", seg(5, 5, 5, 0), 1, 1, seg(0, 0, 5, 0), seg(5, 0, 5, 5)},
        {"ending inside from the right", seg(5, -5, 5, 0), 0, 0, c, seg(5, -5, 5, 0)},
        {"at C's end", seg(10, 0, 10, 5), 0, 1, c, seg(10, 0, 10, 5)},
        {"ending at C's end", seg(10, -5, 10, 0), 0, 1, c, seg(10, 0, 10, -5)},
        {"only at C's start", seg(0, 0, 0, 5), 0, 0, c, seg(0, 0, 0, 5)},
        {"collinear past C's end", seg(5, 0, 15, 0), 0, 1, c, seg(10, 0, 15, 0)},
        {"collinear, C's own source backwards", seg(10, 0, 0, 0), 0, 1, c, seg(10, 0, 0, 0)},
        {"parallel", seg(0, 1, 10, 1), 0, 0, c, seg(0, 1, 10, 1)},
    };
    for (const Case& t : cases) {
        const Rule r = apply(bgPolCrossSS, c, t.k);
        // No contact is still status 0; just the two flags tell it from a hit.
        EXPECT_EQ(r.status, 0) << t.what;
        EXPECT_EQ(r.cut, t.cut) << t.what;
        EXPECT_EQ(r.take, t.take) << t.what;
        EXPECT_EQ(r.c, t.c) << t.what;
        // Exact comparison, header included: a K that is not taken must come back word for word.
        EXPECT_EQ(r.k, t.kAfter) << t.what;
    }
}

TEST(LoopRules, ArcsAgainstSegmentsAndArcs)
{
    // The right half of the circle about (5, 0), radius 5, upwards: it meets
    // C at C's end and leaves to C's left.
    Rule r = apply(bgPolCrossSA, seg(0, 0, 10, 0), arc(5, -5, 5, 5, 5, 0, 5));
    // The contact at (10, 0) is C's end, so C needs no cut, while the arc loses its first quarter.
    // Centre, radius and the last word survive the shortening.
    EXPECT_EQ(r.cut, 0);
    EXPECT_EQ(r.take, 1);
    EXPECT_EQ(r.k, arc(10, 0, 5, 5, 5, 0, 5));

    // Over the top of that circle to the left, a vertical line through its
    // top: C is cut there and the line is taken downwards, into the circle.
    r = apply(bgPolCrossAS, arc(10, 0, 0, 0, 5, 0, 5), seg(5, -5, 5, 10));
    // At (5, 5) C is heading towards -x, so its left is downwards. The line is drawn upwards
    // through that point and therefore has to be turned round, losing the piece from y = 5 to y =
    // 10.
    EXPECT_EQ(r.cut, 1);
    EXPECT_EQ(r.take, 1);
    EXPECT_EQ(r.c, arc(10, 0, 5, 5, 5, 0, 5));
    EXPECT_EQ(r.k, seg(5, 5, 5, -5));

    // The lower half of the same circle goes on from C's end.
    r = apply(bgPolCrossAA, arc(10, 0, 0, 0, 5, 0, 5), arc(0, 0, 10, 0, 5, 0, 5));
    // Both arcs lie on one circle, so the contact is the shared end point (0, 0) and not a
    // crossing; K is taken whole.
    EXPECT_EQ(r.cut, 0);
    EXPECT_EQ(r.take, 1);
    EXPECT_EQ(r.k, arc(0, 0, 10, 0, 5, 0, 5));

    // Two circles crossing: C (about (0,0), radius 5, from (5,0) counter-
    // clockwise to (-5,0)) meets the circle about (5,5), radius 5, at
    // (0,5) and (5,0); (5,0) is C's start, so only (0,5) counts, where the
    // lower half of the other circle starts.
    r = apply(bgPolCrossAA, arc(5, 0, -5, 0, 0, 0, 5), arc(0, 5, 10, 5, 5, 5, 5));
    EXPECT_EQ(r.cut, 1);
    EXPECT_EQ(r.take, 1);
    // Words 3 and 4 of C are its end, words 1 and 2 of K its start: both must be the computed
    // crossing (0, 5), hence the tolerance instead of equality.
    EXPECT_NEAR(r.c[3], 0, 1e-9);
    EXPECT_NEAR(r.c[4], 5, 1e-9);
    EXPECT_NEAR(r.k[1], 0, 1e-9);
    EXPECT_NEAR(r.k[2], 5, 1e-9);
}

TEST(LoopRules, AWrongKindChangesNothing)
{
    // A segment followed by an arc is the pair for bgPolCrossSA alone, so the three rules in the
    // loop must refuse it; bgPolCrossSA is then given the pair the wrong way round.
    const Words c = seg(0, 0, 10, 0), k = arc(5, -5, 5, 5, 5, 0, 5);
    for (auto rule : {bgPolCrossSS, bgPolCrossAS, bgPolCrossAA}) {
        // Reset on each pass, so that the 2 checked below comes from this call and not from the
        // rule before.
        azerr = 0;
        const Rule r = apply(rule, c, k);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(azerr, 2);
        // A refusal still writes both flags: they go from -1 to 0, so a caller that reads them
        // without looking at the status takes nothing.
        EXPECT_EQ(r.cut, 0);
        EXPECT_EQ(r.take, 0);
        EXPECT_EQ(r.c, c);
        EXPECT_EQ(r.k, k);
    }
    EXPECT_EQ(apply(bgPolCrossSA, k, c).status, 2);
}

TEST(LoopFlatten, RecordsBecomeWorkingSegmentsAndArcs)
{
    // The leading 10023 header counts 20 words, yet the records behind it are flattened: the walk
    // goes into it and does not step over its contents. The colour record gives no output.
    const Words in = StreamBuilder()
                         .raw({makeHeader(10023, 20)})
                         .poly(10008, {0, 0, 10, 0, 10, 5})
                         .circle(5, 0, 0, 0, 5, 0.25)
                         .arc({0, 0, 0}, {-1, 1, 0}, {-1, 0, 0}, 1, {0, 0, -1}, 0.5)
                         .colourNo(3)
                         .seg({1, 2, 3}, {4, 5, 6})
                         .build();
    Words out(64, -7);
    int32_t words = -1;
    ASSERT_EQ(bgPolFlatten(in.data(), int32_t(in.size()), out.data(), 64, &words), 0);
    Words want;
    // Three points give three segments: the list is closed from (10, 5) back to (0, 0), though its
    // first point is not repeated.
    for (const Words& w : {seg(0, 0, 10, 0), seg(10, 0, 10, 5), seg(10, 5, 0, 0)}) want.insert(want.end(), w.begin(), w.end());
    // A circle becomes two half arcs, so neither has its start on its end. Both begin or end at
    // the circle's given point (5, 0) and carry its last value, 0.25, in word 8.
    for (Words w : {arc(5, 0, -5, 0, 0, 0, 5), arc(-5, 0, 5, 0, 0, 0, 5)}) {
        w[8] = 0.25;
        want.insert(want.end(), w.begin(), w.end());
    }
    // The arc's normal points to -z; in the flat record that is kept as the sign of the radius,
    // -1.
    Words a = arc(0, 0, -1, 1, -1, 0, -1);
    want.insert(want.end(), a.begin(), a.end());
    // The z values 3 and 6 are dropped.
    const Words s = seg(1, 2, 4, 5);
    want.insert(want.end(), s.begin(), s.end());
    // Three segments, three arcs and one more segment: 15 + 27 + 5 = 47 words, within the 64
    // given.
    ASSERT_EQ(words, int32_t(want.size()));
    EXPECT_EQ(Words(out.begin(), out.begin() + words), want);

    // Too little room: status 1, nothing past the room.
    Words small(12, -7);
    // Ten words take exactly two segments of five. The third does not fit, and word 10, which
    // exists in the vector but lies past the stated room, must keep its fill value.
    EXPECT_EQ(bgPolFlatten(in.data(), int32_t(in.size()), small.data(), 10, &words), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(small[10], -7);

    // A count running past the stream ends the walk.
    const Words damaged = {makeHeader(10005, 4), 0, 0, 1, 0, makeHeader(10006, 400), 1, 2};
    // The second header claims 400 words where two follow. The walk stops there with status 0, and
    // the five words of the good segment before it are kept.
    ASSERT_EQ(bgPolFlatten(damaged.data(), int32_t(damaged.size()), out.data(), 64, &words), 0);
    EXPECT_EQ(words, 5);
}

// A fake window: elements as 2D view streams, found by box overlap.
struct FakeDrawing {
    std::vector<Words> elements;
};
// fakeExpand has no context argument, so it reaches the streams through this one static object,
// which lives on from test to test until show() replaces its contents.
FakeDrawing& drawing()
{
    static FakeDrawing d;
    return d;
}

// The box starts inverted, so the first point sets all four sides; an empty stream leaves it
// inverted.
void boxOf(const Words& s, double* b)
{
    b[0] = b[1] = 1e300;
    b[2] = b[3] = -1e300;
    for (size_t pos = 0; pos < s.size();) {
        const int32_t code = headerCode16(&s[pos]), n = headerCount(&s[pos]);
        const double* p = &s[pos + 1];
        auto take = [&](double x, double y) {
            b[0] = std::min(b[0], x), b[1] = std::min(b[1], y), b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
        };
        // A circle record holds a point on it, then the centre at 2 and 3 and the radius at 4. Its
        // box needs centre and radius, as the one point would give a box without size; fabs allows
        // for a signed radius.
        if (code == 10010) {
            const double r = std::fabs(p[4]);
            take(p[2] - r, p[3] - r);
            take(p[2] + r, p[3] + r);
        } else {
            // Other kinds are read as plain x, y pairs, which fits segments and point lists; a
            // kind with other values among its words needs a branch of its own. The bound i + 1 <
            // n leaves out an odd last word.
            for (int32_t i = 0; i + 1 < n; i += 2) take(p[i], p[i + 1]);
        }
        // The count excludes the header, so the step to the next record is one more.
        pos += size_t(n) + 1;
    }
}

// The fake drawing shown in a window: element i is key i + 1.
void show(std::vector<Words> elements, int32_t window = 1)
{
    // One drawing is held at a time: showing elements in a second window replaces those of the
    // first.
    drawing().elements = std::move(elements);
    std::vector<figgentest::ShownBox> boxes;
    for (size_t i = 0; i < drawing().elements.size(); ++i) {
        double b[4];
        boxOf(drawing().elements[i], b);
        // The key given to the index must agree with fakeExpand, which reads element number - 1.
        boxes.push_back({int32_t(i) + 1, b[0], b[1], b[2], b[3]});
    }
    figgentest::showBoxes(window, boxes);
}

// Stands in for the expansion of an element into its view stream. An unknown number throws from
// at() instead of reading past the list.
int32_t fakeExpand(int32_t, int32_t number, double* buffer, int32_t capacity, int32_t* words, int32_t* state)
{
    const Words& e = drawing().elements.at(size_t(number) - 1);
    *state = 0;
    // Leaves before words is written, so a stream that is too long is reported by the status
    // alone.
    if (int32_t(e.size()) > capacity) return 1;
    std::copy(e.begin(), e.end(), buffer);
    *words = int32_t(e.size());
    return 0;
}

class Loops : public GenHarness {
protected:
    void SetUp() override
    {
        GenHarness::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        show({});
        // The current table is copied and one entry replaced, so the other hooks keep working as
        // they were.
        kv::edit::EditBoxHooks e = kv::edit::editBoxHooks();
        e.aozdpxSame = fakeExpand;
        kv::edit::setEditBoxHooks(&e);
        // Taken before a trace has run: expectSettingsBack() compares against this value, whatever
        // it is.
        agGetIntOption(17, &option17_);
    }
    void TearDown() override
    {
        // The reverse of SetUp: what this fixture set goes first, the base fixture's state last.
        apSetFigGenServices(nullptr);
        kv::edit::setEditBoxHooks(nullptr);
        GenHarness::TearDown();
    }
    // A trace may change the tolerance and option 17 while it runs. This is called after hits,
    // misses and failures alike, since each way out has to restore both.
    void expectSettingsBack()
    {
        double eps = 0;
        m_a6z7eg(&eps);
        EXPECT_EQ(eps, 0.001);
        int32_t o = -1;
        agGetIntOption(17, &o);
        EXPECT_EQ(o, option17_);
    }
    // Traces in window 1. On failure out is emptied, so an empty out says "no loop" just when the
    // status is 0 as well.
    int32_t trace(double x, double y, Words& out, int32_t capacity = 400)
    {
        out.assign(size_t(capacity) + 2, -7);
        int32_t words = -1;
        const double p[3] = {x, y, 0};
        const int32_t st = bgpol(1, p, out.data(), capacity, &words);
        // With status 0 the count must have been written; the -1 it starts on would become an
        // enormous size here.
        out.resize(st == 0 ? size_t(words) : 0);
        return st;
    }
    int32_t option17_ = 0;
};

const Words kRectangle = StreamBuilder().poly(10008, {0, 0, 100, 0, 100, 50, 0, 50, 0, 0}).build();

TEST_F(Loops, AClickInsideARectangleGivesItsOutlineCounterClockwise)
{
    show({kRectangle});
    Words out;
    ASSERT_EQ(trace(50, 25, out), 0);
    // A header and five points of three coordinates, the first corner repeated at the end.
    ASSERT_EQ(out.size(), 16u);
    EXPECT_EQ(headerCode16(&out[0]), 8);
    const Words corners(out.begin() + 1, out.end());
    // The ray up from (50, 25) meets the top side, which is followed with the click on its left,
    // towards -x. That is why the outline starts at (100, 50) and not at the rectangle's own first
    // point.
    EXPECT_EQ(corners, (Words{100, 50, 0, 0, 50, 0, 0, 0, 0, 100, 0, 0, 100, 50, 0}));
    expectSettingsBack();

    // Sheet windows keep the view-plane form.
    rec().windowKinds[1] = 1;
    ASSERT_EQ(trace(50, 25, out), 0);
    // Five points again, but as x, y pairs: 1 + 10 words.
    ASSERT_EQ(out.size(), 11u);
    EXPECT_EQ(headerCode16(&out[0]), 10008);
}

TEST_F(Loops, TheInnerOfTwoNestedRectanglesAndSegmentsDrawnApart)
{
    show({kRectangle, StreamBuilder().poly(10008, {20, 10, 80, 10, 80, 40, 20, 40, 20, 10}).build()});
    Words out;
    ASSERT_EQ(trace(50, 25, out), 0);
    ASSERT_EQ(out.size(), 16u);
    // The ray from (50, 25) meets the inner top at y = 40 before the outer one at y = 50, so the
    // outline starts with the inner side from (80, 40) to (20, 40).
    EXPECT_EQ(Words(out.begin() + 1, out.begin() + 4), (Words{80, 40, 0}));
    EXPECT_EQ(Words(out.begin() + 4, out.begin() + 7), (Words{20, 40, 0}));

    // Between the two the ray meets the outer top, and the trace goes round
    // the outer outline; the inner one is never met.
    ASSERT_EQ(trace(50, 45, out), 0);
    ASSERT_EQ(out.size(), 16u);
    EXPECT_EQ(Words(out.begin() + 4, out.begin() + 7), (Words{0, 50, 0}));

    // Four segments drawn one by one, each running past the corners.
    show({StreamBuilder().seg(-10, 0, 110, 0).build(), StreamBuilder().seg(100, -10, 100, 60).build(),
          StreamBuilder().seg(110, 50, -10, 50).build(), StreamBuilder().seg(0, 60, 0, -10).build()});
    // The overhangs of 10 at both ends of each segment must be cut away: the result is word for
    // word that of the single rectangle.
    ASSERT_EQ(trace(50, 25, out), 0);
    ASSERT_EQ(out.size(), 16u);
    EXPECT_EQ(Words(out.begin() + 1, out.end()), (Words{100, 50, 0, 0, 50, 0, 0, 0, 0, 100, 0, 0, 100, 50, 0}));
}

TEST_F(Loops, NoLoopAroundThePointGivesNoWords)
{
    show({kRectangle});
    Words out;
    EXPECT_EQ(trace(200, 200, out), 0);
    EXPECT_TRUE(out.empty()) << "nothing above the point";
    // From here the ray does meet a side, the bottom one at y = 0, but the outline found does not
    // enclose the point. This too is status 0 without words, not an error.
    EXPECT_EQ(trace(50, -20, out), 0);
    EXPECT_TRUE(out.empty()) << "the trace went round the outside";
    expectSettingsBack();
}

TEST_F(Loops, ACircleGivesItsCircle)
{
    show({StreamBuilder().circle(10, 0, 0, 0, 10, 0.5).build()});
    Words out;
    ASSERT_EQ(trace(1, 2, out), 0);
    // A single arc record of 15 words comes back, not the two halves bgPolFlatten makes of a
    // circle: start, end, centre, radius, normal and a last value.
    ASSERT_EQ(out.size(), 15u);
    EXPECT_EQ(headerCode16(&out[0]), 11);
    EXPECT_EQ(Words(out.begin() + 1, out.begin() + 4), Words(out.begin() + 4, out.begin() + 7)) << "a full arc";
    EXPECT_EQ(Words(out.begin() + 7, out.begin() + 11), (Words{0, 0, 0, 10}));
    EXPECT_EQ(Words(out.begin() + 11, out.begin() + 14), (Words{0, 0, 1}));
}

TEST_F(Loops, FailuresPutTheSettingsBack)
{
    show({kRectangle});
    Words out;
    // Twelve words would hold the 11-word view-plane form but not the 16 words that window 1 gets.
    EXPECT_EQ(trace(50, 25, out, 12), 1) << "the output cannot hold the loop";
    EXPECT_TRUE(out.empty());
    expectSettingsBack();
}

TEST_F(Loops, TheCommandWrapsTheLoopIntoAFace)
{
    show({kRectangle});
    std::vector<double> buffer(200, -7);
    int32_t source = 0, event = 0, words = -1;
    // Events are source, code, x, y, with source -1 for window 1: a move, a click outside the
    // rectangle and one inside it.
    rec().events.assign({{-1, 10, 50, 25}, {-1, 1, 200, 200}, {-1, 1, 50, 25}});
    ASSERT_EQ(apcloop(1, &source, &event, buffer.data(), 200, &words), 0);
    EXPECT_EQ(rec().messages, (std::vector<int32_t>{68})) << "the click outside is refused and waits";
    // The face is a header, the 16-word loop and the three words of the normal; its count of 19
    // leaves out its own header.
    ASSERT_EQ(words, 20);
    EXPECT_EQ(headerCode16(&buffer[0]), 25);
    EXPECT_EQ(headerCount(&buffer[0]), 19);
    EXPECT_EQ(headerCode16(&buffer[1]), 8);
    EXPECT_EQ(Words(buffer.begin() + 17, buffer.begin() + 20), (Words{0, 0, 1}));
    EXPECT_EQ(rec().guides, (std::vector<int32_t>{35}));
    EXPECT_GE(rec().guideClears, 1);

    rec().windowKinds[2] = 1;
    show({kRectangle}, 2);
    rec().events.assign({{-2, 1, 50, 25}});
    ASSERT_EQ(apcloop(1, &source, &event, buffer.data(), 200, &words), 0);
    // On a sheet window the face is a header around the 11-word loop, with no normal behind it.
    ASSERT_EQ(words, 12);
    EXPECT_EQ(headerCode16(&buffer[0]), 10026);
    EXPECT_EQ(headerCount(&buffer[0]), 11);

    rec().messages.clear();
    rec().viewFunctions[3] = 5;
    show({kRectangle}, 3);
    rec().lastPointState = 0;
    // The click in window 3 is refused with message 69 and the command goes on waiting, so the
    // cancel after it is needed to end the call.
    rec().events.assign({{-3, 1, 50, 25}, {-1, 3}});
    ASSERT_EQ(apcloop(1, &source, &event, buffer.data(), 200, &words), 0);
    EXPECT_EQ(words, 0) << "the cancel ends without a face";
    EXPECT_EQ(rec().messages, (std::vector<int32_t>{69}));

    rec().messages.clear();
    show({kRectangle});
    rec().events.assign({{-1, 1, 50, 25}});
    // Sixteen words would take the loop by itself, but the face needs 20. The command reports this
    // by message and stays at status 0.
    ASSERT_EQ(apcloop(1, &source, &event, buffer.data(), 16, &words), 0);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(rec().messages, (std::vector<int32_t>{10097})) << "the trace did not fit: asked again";
    // No room at all is a caller's error, refused with status 1 instead of a message.
    EXPECT_EQ(apcloop(1, &source, &event, buffer.data(), 0, &words), 1);
    EXPECT_EQ(azerr, 1);
}

// What the hooks of NearSearch answer from, with a log of the records that were given to the touch
// test.
struct FakeIndex {
    std::vector<std::vector<int32_t>> entries;  // per figure id - 1: 11-word records
    std::vector<int32_t> members;               // relation 4 of figure 9
    std::vector<int32_t> touching;              // records the probe touches
    std::vector<int32_t> tested;
};
FakeIndex& index()
{
    static FakeIndex i;
    return i;
}

// An index entry is 11 integers: the record key, then six floats copied bit by bit into words 1 to
// 6 as the low and high corner of the box. The z range is 0 to 0.
std::vector<int32_t> entryRecord(int32_t key, float x0, float y0, float x1, float y1)
{
    std::vector<int32_t> r(11, 0);
    r[0] = key;
    const float b[6] = {x0, y0, 0, x1, y1, 0};
    std::memcpy(&r[1], b, sizeof b);
    return r;
}

class NearSearch : public GenHarness {
protected:
    void SetUp() override
    {
        GenHarness::SetUp();
        // The static object outlives a test, so it is emptied before each one.
        index() = FakeIndex{};
        kv::figgen::Hooks h = figgentest::scriptedHooks();
        // Figure ids from 1 up to the number of entry lists are in the index. Word 4 of the entry
        // gets the id, and indexBatch uses the same numbering: set 1 is entries[0].
        h.indexLookup = [](int32_t, int32_t key, int32_t* entry, int32_t* found) {
            *found = key >= 1 && size_t(key) <= index().entries.size() ? 1 : 0;
            entry[4] = key;
        };
        // Hands over a whole list in one batch and sets the cursor to 0, which ends the walk.
        h.indexBatch = [](int32_t set, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor) {
            const std::vector<int32_t>& e = index().entries[size_t(set) - 1];
            *count = std::min(int32_t(e.size() / 11), max);
            std::copy(e.begin(), e.begin() + 11 * *count, dst);
            *cursor = 0;
        };
        h.ownerRecord = [](int32_t key) { return key; };
        // Gives one member per call to exercise the cursor: for 301, 302 the first call leaves it
        // at 1, the second puts it back to 0. An empty list gives a count of 0 and cursor 0.
        h.relationMembers = [](int32_t, int32_t* ids, int32_t, int32_t* n, int32_t* cursor) {
            const std::vector<int32_t>& m = index().members;
            *n = 0;
            if (size_t(*cursor) < m.size()) {
                ids[0] = m[size_t(*cursor)];
                *n = 1;
                ++*cursor;
            }
            if (size_t(*cursor) >= m.size()) *cursor = 0;
        };
        h.touchTest = [](const double*, int32_t, const double*, int32_t record, int32_t* result) {
            // Logged before the answer, so the test can tell a record that was never tried from
            // one that was tried and missed.
            index().tested.push_back(record);
            const auto& t = index().touching;
            *result = std::find(t.begin(), t.end(), record) != t.end() ? 1 : 0;
            return int32_t{0};
        };
        kv::figgen::setHooks(&h);
    }
};

TEST_F(NearSearch, EachTouchingRecordIsFoundOnce)
{
    int32_t found[10], count = -1;
    const double p[3] = {5, 5, 0};
    // With no ids the null pointer is acceptable, and the count must still be written.
    EXPECT_EQ(bglchk(p, 1, nullptr, 0, found, 10, &count), 0);
    EXPECT_EQ(count, 0) << "an empty list";

    // Figure 1: two entries of record 101 meet the box, one of 102 does not.
    std::vector<int32_t> e;
    for (const auto& r : {entryRecord(101, 0, 0, 10, 10), entryRecord(101, 4, 4, 6, 6), entryRecord(102, 20, 20, 30, 30)})
        e.insert(e.end(), r.begin(), r.end());
    index().entries = {e, entryRecord(201, 6, 6, 8, 8)};  // figure 2: its box touches at a face
    index().members = {301, 302};                       // figure 9 is in no index
    index().touching = {101, 201, 302};
    const int32_t ids[3] = {1, 2, 9};
    // The probe about (5, 5) with radius 1 spans 4 to 6. Record 101 has two entries there but is
    // tested and found once; figure 9 is reached through its members, of which 301 is tested and
    // does not touch.
    ASSERT_EQ(bglchk(p, 1, ids, 3, found, 10, &count), 0);
    EXPECT_EQ(std::vector<int32_t>(found, found + count), (std::vector<int32_t>{101, 201, 302}));
    EXPECT_EQ(index().tested, (std::vector<int32_t>{101, 201, 301, 302})) << "102 lies outside the box";

    index().tested.clear();
    // Three records touch and there is room for two: the status is 1, and the two already found
    // are still counted.
    EXPECT_EQ(bglchk(p, 1, ids, 3, found, 2, &count), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(count, 2);
}

}  // namespace
