// Corner rounding of polyline outlines with eps 0.001.
#include "solid/fillet.h"

#include <cmath>

#include "solidtest.h"

namespace soltest {
namespace fillet_tests {

class Fillet : public SolidTest {};

TEST_F(Fillet, VertexInsideAnOpenPolylineGivesThreeMembers)
{
    // The second argument of a82aia is the index of the word holding the vertex's x. The header is
    // word 0 and the points start at words 1, 3 and 5, so 3 names the corner (10, 0).
    const Words outline = StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10}).build();
    Words out(64, 0);
    int32_t written = -1;
    ASSERT_EQ(a82aia(outline.data(), 3, 2, out.data(), 64, &written), 0);
    // The composite's header, a polyline of two points (1 + 4), the arc (1 + 8) and another
    // polyline of two points. The composite's own count leaves out its header.
    ASSERT_EQ(written, 1 + 5 + 9 + 5);
    EXPECT_EQ(codeOf(out.data()), 10022);
    EXPECT_EQ(countOf(out.data()), written - 1);
    const auto members = records(out.data() + 1, written - 1);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].code, 10006);
    // At a right angle each leg loses exactly the radius: (10, 0) moves back to (8, 0) and on to
    // (10, 2), with the centre at (8, 2).
    expectNear(members[0].payload, {0, 0, 8, 0}, "first part");
    EXPECT_EQ(members[1].code, 10011);
    ASSERT_EQ(members[1].payload.size(), 8u);
    expectNear({members[1].payload.begin(), members[1].payload.begin() + 6}, {8, 0, 10, 2, 8, 2}, "arc");
    // The radius is compared without its sign.
    EXPECT_NEAR(std::fabs(members[1].payload[6]), 2, 1e-9);
    EXPECT_EQ(members[2].code, 10006);
    expectNear(members[2].payload, {10, 2, 10, 10}, "second part");
}

TEST_F(Fillet, FirstVertexOfAClosedPolylineClosesTheComposite)
{
    const Words outline = StreamBuilder().poly(8, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}).build();
    Words out(64, 0);
    int32_t written = -1;
    ASSERT_EQ(a8aia(outline.data(), 1, 1, out.data(), 64, &written), 0);
    // The outline was closed, so the composite is 23 and not 22, while its polyline turns from the
    // closed code 8 into the open code 6.
    EXPECT_EQ(codeOf(out.data()), 23);
    const auto members = records(out.data() + 1, written - 1);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].code, 6);
    // The closing point is added, then both ends at the corner are trimmed.
    expectNear(members[0].payload, {1, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 1, 0}, "opened polyline");
    EXPECT_EQ(members[1].code, 11);
    expectNear({members[1].payload.begin(), members[1].payload.begin() + 9}, {0, 1, 0, 1, 0, 0, 1, 1, 0}, "arc");
}

TEST_F(Fillet, Failures)
{
    struct Case {
        const char* what;
        Words outline;
        int32_t u;
        double radius;
        int32_t capacity, status;
    };
    // The legs are 10 long and a right angle takes the radius off each, so 11 does not fit (status
    // 2). The rounded outline with radius 2 needs 20 words, so 19 are one too few (status 1).
    // Parallel legs, a vertex in a circle and a radius that is not finite or not above the
    // tolerance of 0.001 all give 3.
    const Case cases[] = {
        {"radius too large for the legs", StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10}).build(), 3, 11, 64, 2},
        {"parallel legs", StreamBuilder().poly(10006, {0, 0, 5, 0, 10, 0}).build(), 3, 1, 64, 3},
        {"no room", StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10}).build(), 3, 2, 19, 1},
        {"vertex in a circle", StreamBuilder().circle(1, 0, 0, 0, 1).build(), 1, 1, 64, 3},
        {"radius 0", StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10}).build(), 3, 0, 64, 3},
        {"radius within the tolerance", StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10}).build(), 3, 0.0005, 64, 3},
        {"radius NaN", StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10}).build(), 3, std::nan(""), 64, 3},
        {"radius infinite", StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10}).build(), 3, HUGE_VAL, 64, 3},
    };
    for (const Case& c : cases) {
        Words out(64, 0);
        int32_t written = -1;
        EXPECT_EQ(a82aia(c.outline.data(), c.u, c.radius, out.data(), c.capacity, &written), c.status) << c.what;
        // The returned status is also left in azerr, and written keeps its old value on failure.
        EXPECT_EQ(azerr, c.status) << c.what;
        EXPECT_EQ(written, -1) << c.what;
    }
}

TEST_F(Fillet, TheCornerFilletRefusesARadiusThatIsNoLength)
{
    // The corner of (0, 0)-(10, 0) and (10, 0)-(10, 10): radius 2 touches
    // the legs at (8, 0) and (10, 2); without a usable radius nothing is
    // written.
    for (const double radius : {0.0, -0.0, 1e-9, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        const double first[4] = {0, 0, 10, 0}, second[4] = {10, 0, 10, 10};
        // The sevens are marks: arc[0] still being 7 shows that no arc was written.
        double a[4] = {7, 7, 7, 7}, b[4] = {7, 7, 7, 7}, arc[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
        EXPECT_EQ(a8Fillet2(first, second, radius, a, b, arc), 3) << radius;
        EXPECT_EQ(azerr, 3);
        EXPECT_EQ(arc[0], 7) << radius;
        const double first3[6] = {0, 0, 0, 10, 0, 0}, second3[6] = {10, 0, 0, 10, 10, 0};
        double a3[6] = {}, b3[6] = {}, arc3[15] = {};
        EXPECT_EQ(a8Fillet3(first3, second3, radius, a3, b3, arc3), 3) << radius;
    }
    const double first[4] = {0, 0, 10, 0}, second[4] = {10, 0, 10, 10};
    double a[4] = {}, b[4] = {}, arc[9] = {};
    // The same legs succeed once the radius is usable, so the refusals above come from the radius
    // and not from the corner.
    ASSERT_EQ(a8Fillet2(first, second, 2, a, b, arc), 0);
    expectNear({a, a + 4}, {0, 0, 8, 0}, "first leg");
    expectNear({b, b + 4}, {10, 2, 10, 10}, "second leg");
}

// Every composite's count spans exactly its members, down to the leaves;
// the leaves in order with the composite codes entered.
void expectWellNested(const double* s, int32_t words, std::initializer_list<int32_t> composites)
{
    // A stack of the words at which the open composites end. The bottom entry is the end of the
    // whole stream and is not popped.
    std::vector<int64_t> ends{words};
    // Several composites may end at the same word, so the inner loop pops all of them before the
    // next record is read. Comparing with == is enough, since the assertion below lets no record
    // run past the innermost end.
    for (int64_t p = 0; p < words;) {
        while (ends.size() > 1 && p == ends.back()) ends.pop_back();
        const int32_t n = countOf(s + p);
        ASSERT_LE(p + n + 1, ends.back()) << "record at " << p << " runs past its composite";
        if (std::find(composites.begin(), composites.end(), codeOf(s + p)) != composites.end()) {
            ends.push_back(p + n + 1);
            // A composite is entered by stepping over its header only, so its members are checked
            // against its end; other records are skipped whole.
            p += 1;
        } else {
            p += n + 1;
        }
    }
}

// A run of a82aia / a8aia whose result must succeed.
Words rounded(const Words& outline, int32_t u, double radius, bool threeD = false)
{
    // 256 words is ample for the outlines used here; the tests for lack of room call a82aia
    // directly.
    Words out(256, 0);
    int32_t written = -1;
    const int32_t st = threeD ? a8aia(outline.data(), u, radius, out.data(), 256, &written)
                              : a82aia(outline.data(), u, radius, out.data(), 256, &written);
    EXPECT_EQ(st, 0);
    // An empty result stands for failure, so callers test for it before they read the header.
    if (st != 0) return {};
    EXPECT_EQ(countOf(out.data()), written - 1);
    // Cut to the words written, so that size32 gives the true length and two results can be
    // compared as a whole.
    out.resize(static_cast<size_t>(written));
    return out;
}

// Leaves of a result with the composite codes given, as (code, payload).
std::vector<Record> leaves(const Words& out, std::initializer_list<int32_t> composites)
{
    // Starts behind the outermost header, whose code the callers check themselves. Records without
    // payload are dropped, which leaves out the entries of the composites that were entered.
    std::vector<Record> all = recordsEntering(out.data() + 1, size32(out) - 1, composites), kept;
    for (const Record& r : all)
        if (!r.payload.empty()) kept.push_back(r);
    return kept;
}

// ends holds the start, the end and the centre, two values each. The radius is fixed at 2, so this
// fits only corners rounded with that radius.
void expectArc2(const Record& r, std::vector<double> ends, const char* what)
{
    ASSERT_EQ(r.code, 10011) << what;
    ASSERT_EQ(r.payload.size(), 8u) << what;
    expectNear({r.payload.begin(), r.payload.begin() + 6}, ends, what);
    EXPECT_NEAR(std::fabs(r.payload[6]), 2, 1e-9) << what;
    EXPECT_EQ(r.payload[7], 1.0) << what;
}

// A joint of two polylines gives one result whichever member's end names it.
TEST_F(Fillet, JointGivenByEitherMemberLeavesAnOpenOutlineOpen)
{
    const Words outline = StreamBuilder()
                              .open(10022)
                              .poly(10006, {0, 0, 10, 0})
                              .poly(10006, {10, 0, 10, 10})
                              .close()
                              .build();
    // Words 4 and 7 both hold the point (10, 0): the first member's header is at word 1 with
    // points at 2 and 4, the second's at word 6 with points at 7 and 9.
    const Words viaFirst = rounded(outline, 4, 2), viaSecond = rounded(outline, 7, 2);
    ASSERT_FALSE(viaFirst.empty());
    // Equal to the last word, so the members' order and the arc's direction do not depend on which
    // end was named.
    EXPECT_EQ(viaFirst, viaSecond);
    EXPECT_EQ(codeOf(viaFirst.data()), 10022);
    const auto members = records(viaFirst.data() + 1, size32(viaFirst) - 1);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].code, 10006);
    expectNear(members[0].payload, {0, 0, 8, 0}, "first member");
    expectArc2(members[1], {8, 0, 10, 2, 8, 2}, "arc");
    EXPECT_EQ(members[2].code, 10006);
    expectNear(members[2].payload, {10, 2, 10, 10}, "second member");
}

// A closed composite of two polylines: its start (given as the first
// member's first point or the last member's last point) joins both.
TEST_F(Fillet, StartOfAClosedCompositeJoinsItsLastMember)
{
    const Words outline = StreamBuilder()
                              .open(10023)
                              .poly(10006, {0, 0, 10, 0, 10, 10})
                              .poly(10006, {10, 10, 0, 10, 0, 0})
                              .close()
                              .build();
    struct Case {
        int32_t u;
        int arcAt;
    };
    // Words 2 and 13 both hold (0, 0). Named through the first member, the arc goes in front of it
    // (index 0); named through the last member, it goes behind that (index 2). The arc itself is
    // the same, from (0, 2) to (2, 0).
    for (const Case c : {Case{2, 0}, Case{13, 2}}) {
        const Words out = rounded(outline, c.u, 2);
        ASSERT_FALSE(out.empty()) << c.u;
        EXPECT_EQ(codeOf(out.data()), 10023) << c.u;
        const auto members = records(out.data() + 1, size32(out) - 1);
        ASSERT_EQ(members.size(), 3u) << c.u;
        expectArc2(members[c.arcAt], {0, 2, 2, 0, 2, 2}, "arc");
        // The two polylines keep their order, shifted by one when the arc comes first.
        const int first = c.arcAt == 0 ? 1 : 0;
        expectNear(members[first].payload, {2, 0, 10, 0, 10, 10}, "first member");
        expectNear(members[first + 1].payload, {10, 10, 0, 10, 0, 2}, "last member");
    }
}

// Joints across nested composites: every composite's count is mended for
// the arc it gained, and the legs are found through the nesting.
TEST_F(Fillet, JointsAcrossNestedComposites)
{
    // [22 [6 a] [22 [22 [6 b]] [5 c]]]: joints a|b and b|c, both ways.
    const Words outline = StreamBuilder()
                              .open(10022)
                              .poly(10006, {0, 0, 10, 0})
                              .open(10022)
                              .open(10022)
                              .poly(10006, {10, 0, 10, 10})
                              .close()
                              .seg(10, 10, 0, 10)
                              .close()
                              .close()
                              .build();
    // Words: 0 outer, 1 a (pts 2, 4), 6 inner, 7 innermost, 8 b (pts 9, 11), 13 c (pts 14, 16).
    struct Case {
        int32_t u;
        std::vector<double> arc, legs;
    };
    // Each joint is named once through either member. At a|b the legs shrink to (8, 0) and (10,
    // 2); at b|c to (10, 8) and (8, 10). The leg that is not at the joint must come back
    // unchanged.
    const Case cases[] = {
        {4, {8, 0, 10, 2, 8, 2}, {0, 0, 8, 0, 10, 2, 10, 10, 10, 10, 0, 10}},
        {9, {8, 0, 10, 2, 8, 2}, {0, 0, 8, 0, 10, 2, 10, 10, 10, 10, 0, 10}},
        {11, {10, 8, 8, 10, 8, 8}, {0, 0, 10, 0, 10, 0, 10, 8, 8, 10, 0, 10}},
        {14, {10, 8, 8, 10, 8, 8}, {0, 0, 10, 0, 10, 0, 10, 8, 8, 10, 0, 10}},
    };
    for (const Case& c : cases) {
        const Words out = rounded(outline, c.u, 2);
        ASSERT_FALSE(out.empty()) << c.u;
        EXPECT_EQ(codeOf(out.data()), 10022) << c.u;
        // Checked apart from the geometry below, because the leaves could be right while a
        // composite's count is still the one from before the arc was added.
        expectWellNested(out.data() + 1, size32(out) - 1, {10022});
        std::vector<double> legs;
        int arcs = 0;
        // The legs are strung together without the arc, so this loop checks its shape and that
        // there is one, but not its place among the leaves.
        for (const Record& r : leaves(out, {10022})) {
            if (r.code == 10011) {
                ++arcs;
                ASSERT_EQ(r.payload.size(), 8u);
                expectNear({r.payload.begin(), r.payload.begin() + 6}, c.arc, "arc");
                continue;
            }
            legs.insert(legs.end(), r.payload.begin(), r.payload.end());
        }
        EXPECT_EQ(arcs, 1) << c.u;
        expectNear(legs, c.legs, "legs in order");
    }
}

// A rectangle of four 3D segments: the joint of the last and the first
// closes the composite; segments stay segments.
TEST_F(Fillet, SegmentsOfA3DComposite)
{
    const Words outline = StreamBuilder()
                              .open(22)
                              .seg({0, 0, 1}, {10, 0, 1})
                              .seg({10, 0, 1}, {10, 10, 1})
                              .seg({10, 10, 1}, {0, 10, 1})
                              .seg({0, 10, 1}, {0, 0, 1})
                              .close()
                              .build();
    // Word 0 is the composite's header and word 1 the segment's, so 2 is the x of (0, 0, 1).
    const Words out = rounded(outline, 2, 2, true);  // the first segment's start
    ASSERT_FALSE(out.empty());
    // The outline was given as an open 22 whose last point meets its first; rounding that joint
    // turns it into the closed 23.
    EXPECT_EQ(codeOf(out.data()), 23);
    const auto members = records(out.data() + 1, size32(out) - 1);
    // The four segments and the arc, which comes first because the joint was named through the
    // first member.
    ASSERT_EQ(members.size(), 5u);
    EXPECT_EQ(members[0].code, 11);
    expectNear({members[0].payload.begin(), members[0].payload.begin() + 9}, {0, 2, 1, 2, 0, 1, 2, 2, 1}, "arc");
    EXPECT_EQ(members[1].code, 5);
    expectNear(members[1].payload, {2, 0, 1, 10, 0, 1}, "first segment");
    EXPECT_EQ(members[4].code, 5);
    expectNear(members[4].payload, {0, 10, 1, 0, 2, 1}, "last segment");
}

TEST_F(Fillet, CompositeFailures)
{
    // The headers of the composites take the words 0 to depth - 1. The first polyline's header is
    // at word depth with points at depth + 1 and depth + 3, so depth + 3 is the joint (10, 0); the
    // second polyline's header is at depth + 5.
    auto nested = [](int depth) {
        StreamBuilder b;
        for (int i = 0; i < depth; ++i) b.open(10022);
        b.poly(10006, {0, 0, 10, 0}).poly(10006, {10, 0, 10, 10});
        for (int i = 0; i < depth; ++i) b.close();
        return b.build();
    };
    Words overrun = nested(2);
    // Its true count is 10, two polylines of 5 words each, and the outer composite's is 11.
    overrun[1] = kv::db::makeHeader(10022, 40);  // the inner composite runs past the outer
    struct Case {
        const char* what;
        Words outline;
        int32_t u, capacity, status;
    };
    // With nested(1) the headers are at words 0, 1 and 6, the points at 2, 4, 7 and 9, and the
    // outline ends after 11 words; 6 is thus no point and 40 lies outside. The capacities 6 and 0
    // are both below the 20 words of the result.
    const Case cases[] = {
        {"start joined to a last member that is an arc",
         StreamBuilder().open(10022).poly(10006, {2, 0, 10, 0, 10, 10}).arc(10, 10, 2, 0, 10, 0, 8).close().build(), 2,
         256, 3},
        {"joint with a circle", StreamBuilder().open(10022).poly(10006, {0, 0, 10, 0}).circle(12, 0, 10, 0, 2).close().build(),
         4, 256, 3},
        {"vertex word on a member's header", nested(1), 6, 256, 3},
        {"vertex word past the outline", nested(1), 40, 256, 3},
        {"eleven composites inside the outline", nested(12), 12 + 3, 256, 3},
        {"a member past its composite", overrun, 7, 256, 3},
        {"no room for the gap", nested(1), 7, 6, 1},
        {"no room for the header", nested(1), 7, 0, 1},
    };
    for (const Case& c : cases) {
        // The buffer keeps 256 words whatever capacity is passed, so the lack of room is only what
        // the call is told.
        Words out(256, 0);
        int32_t written = -1;
        EXPECT_EQ(a82aia(c.outline.data(), c.u, 2, out.data(), c.capacity, &written), c.status) << c.what;
        EXPECT_EQ(azerr, c.status) << c.what;
        EXPECT_EQ(written, -1) << c.what;
    }
    // Ten composites inside the outline are still followed.
    const Words deep = nested(11);
    // The limit counts the composites inside the outermost one: nested(11) has ten and works,
    // nested(12) has eleven and gives 3.
    EXPECT_FALSE(rounded(deep, 11 + 3, 2).empty());
}

TEST_F(Fillet, NoWorkBufferForTheCopy)
{
    const Words outline = StreamBuilder().open(10022).poly(10006, {0, 0, 10, 0}).poly(10006, {10, 0, 10, 10}).close().build();
    // Has to be in scope while a82aia runs. The same outline, vertex and radius succeed in the
    // joint test above and 64 words would hold the result, so status 10 comes from this object.
    ExhaustedWords hold;
    Words out(64, 0);
    int32_t written = -1;
    EXPECT_EQ(a82aia(outline.data(), 4, 2, out.data(), 64, &written), 10);
    EXPECT_EQ(azerr, 10);
}

TEST_F(Fillet, CornerMember)
{
    // Header at word 0, start at word 1 and end at word 3.
    const Words single = StreamBuilder().seg(0, 0, 10, 0).build();
    // [22 [6 (0,0) (5,0) (5,5)] [6 (5,5) (0,5)]]: members at words 1 and 8.
    const Words two = StreamBuilder()
                          .open(10022)
                          .poly(10006, {0, 0, 5, 0, 5, 5})
                          .poly(10006, {5, 5, 0, 5})
                          .close()
                          .build();
    // The members' headers are at words 1, 6 and 11, so word 7 is the start of the middle one.
    const Words three = StreamBuilder()
                            .open(10022)
                            .seg(0, 0, 5, 0)
                            .seg(5, 0, 5, 5)
                            .seg(5, 5, 0, 5)
                            .close()
                            .build();
    const Words withArc = StreamBuilder().open(10022).seg(0, 0, 5, 0).arc(5, 0, 5, 4, 5, 2, 2).close().build();
    // member is the word of the found member's header; side is 0 for its start and 1 for its end.
    // before is 1 in the case that picks the last member of a composite and 0 in the others that
    // succeed.
    struct Case {
        const char* what;
        const Words* outline;
        int32_t u;
        double px, py;
        int32_t status, member, before, side;
    };
    // The point given counts when a lone segment is named by its start: (9, 0) is nearer the end
    // (10, 0) and gives side 1, (1, 0) gives side 0. Named by its end, the segment gives side 1
    // although the point lies on its start. In a composite, vertices inside the first member, in a
    // middle member or in an arc are refused with 3.
    const Case cases[] = {
        {"lone segment, start given, point nearer its end", &single, 1, 9, 0, 0, 0, 0, 1},
        {"lone segment, start given, point nearer its start", &single, 1, 1, 0, 0, 0, 0, 0},
        {"lone segment, its end", &single, 3, 0, 0, 0, 0, 0, 1},
        {"first member's first point", &two, 2, 0, 0, 0, 1, 0, 0},
        {"last member's second-to-last point", &two, 9, 0, 0, 0, 8, 1, 1},
        {"first member inside", &two, 4, 0, 0, 3, 0, 0, 0},
        {"middle member", &three, 7, 0, 0, 3, 0, 0, 0},
        {"last member is an arc", &withArc, 7, 0, 0, 3, 0, 0, 0},
        {"past the outline", &two, 40, 0, 0, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const double point[2] = {c.px, c.py};
        int32_t member = -1, before = -1, side = -1;
        EXPECT_EQ(a8CornerMember2(c.outline->data(), c.u, point, &member, &before, &side), c.status) << c.what;
        if (c.status != 0) {
            EXPECT_EQ(azerr, c.status) << c.what;
            // On failure only the status and azerr are checked, not what the three outputs hold.
            continue;
        }
        EXPECT_EQ(member, c.member) << c.what;
        EXPECT_EQ(before, c.before) << c.what;
        EXPECT_EQ(side, c.side) << c.what;
    }
    // The 3D form: a lone 3D segment's second point.
    const Words seg3 = StreamBuilder().seg({0, 0, 0}, {0, 0, 4}).build();
    const double point[3] = {0, 0, 0};
    int32_t member = -1, before = -1, side = -1;
    // Three coordinates put the second point at word 4. The point passed equals the segment's
    // start, yet the side is 1, as in 2D when the end is named.
    EXPECT_EQ(a8CornerMember3(seg3.data(), 4, point, &member, &before, &side), 0);
    EXPECT_EQ(side, 1);
}

}  // namespace fillet_tests
}  // namespace soltest
