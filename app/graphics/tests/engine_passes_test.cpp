// Reduction passes, arrays, region operations, start and midpoints, line
// members and the stream shape class.
#include <cmath>

#include "booleans/api.h"
#include "engine_fixture.h"
#include "graphics/members.h"

namespace engine_passes_test {
using namespace enginetest;

using Passes = Engine;
using Arrays = Engine;
using Regions = Engine;
using Points = Engine;
using Members = Engine;

TEST_F(Passes, StripVectors)
{
    // A face with a closed polyline with vectors becomes a closed polyline of half the count.
    const Words face = SB().faceN(25, 9, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1},
                                  {0, 0, 1}).build();
    // The same buffer serves as input and output here, so the test also covers stripping in place.
    Words buf = face;
    int32_t w = 0;
    ASSERT_EQ(agStripVectors(buf.data(), static_cast<int32_t>(buf.size()), buf.data(), 64, &w), 0);
    // The face takes 29 words: header, kind word, 24 values and a normal. Each of its 4 points
    // keeps 3 of 6 values, and the kind word and normal go, which leaves a header and 12 values.
    ASSERT_EQ(w, 13);
    EXPECT_EQ(code(&buf[0]), 8);
    EXPECT_EQ(count(&buf[0]), 12);
    EXPECT_EQ(Words(buf.begin() + 1, buf.begin() + 4), (Words{0, 0, 0}));
    EXPECT_EQ(Words(buf.begin() + 4, buf.begin() + 7), (Words{1, 0, 0}));

    // A union around two faces keeps its header with the new count; a text is dropped.
    Words u = SB()
                  .group(129, [](SB& b) {
                      b.faceN(25, 8, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 1})
                          .faceN(25, 8, {0, 0, 1, 1, 0, 1, 1, 1, 1}, {0, 0, 1});
                  })
                  .element(42, {SB::real(1)})
                  .build();
    ASSERT_EQ(agStripVectors(u.data(), static_cast<int32_t>(u.size()), u.data(), 64, &w), 0);
    // Each 3-point face shrinks to a header and 9 values, 10 words. Two of them and the union's
    // header make 21, and the text adds nothing.
    ASSERT_EQ(w, 21);
    EXPECT_EQ(code(&u[0]), 129);
    EXPECT_EQ(count(&u[0]), 20);

    // Beyond 10 open levels: 2.
    SB deep;
    for (int i = 0; i < 11; ++i) deep.open(129);
    for (int i = 0; i < 11; ++i) deep.close();
    Words d = deep.build();
    EXPECT_EQ(agStripVectors(d.data(), static_cast<int32_t>(d.size()), d.data(), 64, &w), 2);
    // Too little room: 1.
    Words small = SB().poly(6, {0, 0, 0, 1, 1, 1}).build();
    // The polyline carries no vectors and would keep its 7 words, so a room of 6 is exactly one
    // word short.
    EXPECT_EQ(agStripVectors(small.data(), 7, small.data(), 6, &w), 1);
}

TEST_F(Passes, CoordinateList)
{
    Words s = SB().poly(7, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 1, 3, 0, 0, 0, 0, 1}).build();
    int32_t w = 0;
    ASSERT_EQ(agCoordinateList(s.data(), static_cast<int32_t>(s.size()), s.data(), 64, &w), 0);
    // The result is bare coordinates without a header: 4 points of 3 values each, the vector after
    // each point skipped.
    EXPECT_EQ(w, 12);
    EXPECT_EQ(Words(s.begin(), s.begin() + 12), (Words{0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}));
    const Words again = SB().poly(7, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1}).build();
    double out[8];
    // Two points need 6 words, and the room is 5.
    EXPECT_EQ(agCoordinateList(again.data(), 13, out, 5, &w), 1);
}

// An array of one point item: base P0, first copy P1, ends P2 and P3.
Words array(int32_t code, const SB::Point& p1, const SB::Point& p2, const SB::Point& p3, int32_t n1, int32_t n2)
{
    // The item's own coordinates and the base P0 are both zero, so the coordinates of an expanded
    // copy are simply its displacement.
    std::vector<SB::Word> w{SB::ints(2, 3), SB::real(0), SB::real(0), SB::real(0), SB::real(0), SB::real(0),
                            SB::real(0)};
    for (const auto& p : {p1, p2, p3})
        for (double v : p) w.push_back(SB::real(v));
    w.push_back(SB::ints(n1, n2));
    return SB().element(code, w).build();
}

TEST_F(Arrays, FullGridOfCopies)
{
    // P2 and P3 lie one step beyond the last copy: the first step is (40 - 10) / 3 = 10 and the
    // second 20 / 2 = 10. So x stops at 30 and y at 10. The first direction runs fastest, and each
    // copy is a 4-word point, 24 words in total.
    const Words a = array(153, {10, 0, 0}, {40, 0, 0}, {10, 20, 0}, 3, 2);
    ASSERT_EQ(expand(a), 0);
    ASSERT_EQ(written_, 24);
    const double want[6][2] = {{10, 0}, {20, 0}, {30, 0}, {10, 10}, {20, 10}, {30, 10}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(code(&out_[4 * i]), 2);
        EXPECT_DOUBLE_EQ(out_[4 * i + 1], want[i][0]) << i;
        EXPECT_DOUBLE_EQ(out_[4 * i + 2], want[i][1]) << i;
    }
}

TEST_F(Arrays, DegenerateDirectionsAndCounts)
{
    // P2 = P1: the first direction is the second turned by -90 degrees.
    const Words a = array(153, {0, 0, 0}, {0, 0, 0}, {0, 5, 0}, 2, 1);
    double move[3], s1[3], s2[3];
    agArrayVectors(a.data(), move, s1, s2);
    // The second direction is (0, 5). Turned by -90 degrees it is (5, 0), and divided by the first
    // count, 2, it gives 2.5. The second count is 1, so that step stays 5.
    EXPECT_DOUBLE_EQ(s1[0], 2.5);
    EXPECT_DOUBLE_EQ(s1[1], 0);
    EXPECT_DOUBLE_EQ(s2[1], 5);
    // No copies for N <= 0 or an empty item.
    int32_t w = -1;
    double out[16];
    // A zero or negative count is an empty result, not an error: the status is 0 and the written
    // count is set to 0.
    for (const Words& bad : {array(153, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, 0, 3),
                             array(153, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, 3, -1)}) {
        EXPECT_EQ(agArrayExpand(bad.data(), out, 16, &w), 0);
        EXPECT_EQ(w, 0);
    }
    // The grid would have 10,000,000,000 copies, more than a 32-bit integer holds. The expected
    // answer is still the output-full status, as the room takes only four points.
    const Words huge = array(153, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, 100000, 100000);
    EXPECT_EQ(agArrayExpand(huge.data(), out, 16, &w), 1);
}

TEST_F(Arrays, CornersBoxesAndViewClipping)
{
    agSetIntOption(37, 1);
    ASSERT_EQ(expand(array(153, {0, 0, 0}, {10, 0, 0}, {0, 20, 0}, 1, 4)), 0);
    EXPECT_EQ(written_, 16);
    // Option 37 returns to its load value, so the cases below run on the ordinary grid.
    agSetIntOption(37, 0);

    // Box only: nothing written, every copy boxed; 158 not boxed here.
    agSetIntOption(12, 2);
    ASSERT_EQ(expand(array(153, {10, 0, 0}, {40, 0, 0}, {10, 20, 0}, 3, 2)), 0);
    EXPECT_EQ(written_, 0);
    // Word 0 of the box is its header, so the comparison starts at word 1. The high corner is the
    // last copy, (30, 10, 0), not the ends at x = 40 and y = 20.
    EXPECT_EQ(Words(box_ + 1, box_ + 7), (Words{10, 0, 0, 30, 10, 0}));
    // The reset empties the running box, which would otherwise still hold the copies of the 153
    // array. It also resets the options, so option 12 has to be set again.
    agResetEngine();
    agSetIntOption(12, 2);
    ASSERT_EQ(expand(array(158, {10, 0, 0}, {40, 0, 0}, {10, 20, 0}, 3, 2)), 0);
    // A low x above the high x marks a box that nothing has been added to.
    EXPECT_GT(AgRunningBox[0], AgRunningBox[3]);
    agSetIntOption(12, 0);

    // A view far away shows nothing; one at the last copy leaves out the first column.
    agSetArrayViewClip(1, 1000, 1000, 5);
    ASSERT_EQ(expand(array(153, {10, 0, 0}, {40, 0, 0}, {10, 20, 0}, 3, 2)), 0);
    EXPECT_EQ(written_, 0);
    agSetArrayViewClip(1, 30, 10, 1);
    ASSERT_EQ(expand(array(153, {10, 0, 0}, {40, 0, 0}, {10, 20, 0}, 3, 2)), 0);
    // Clipping is by whole steps rather than exact: copies one step from (30, 10) are kept
    // although the last argument is only 1. The four points left are x = 20 and 30 in both rows.
    ASSERT_EQ(written_, 16);
    EXPECT_DOUBLE_EQ(out_[1], 20);
    EXPECT_DOUBLE_EQ(out_[13], 30);
    EXPECT_DOUBLE_EQ(out_[14], 10);
    // Steps or a view that are no numbers place no copy.
    agSetArrayViewClip(1, std::nan(""), 10, 1);
    ASSERT_EQ(expand(array(153, {10, 0, 0}, {40, 0, 0}, {10, 20, 0}, 3, 2)), 0);
    EXPECT_EQ(written_, 0);
    agSetArrayViewClip(1, 30, 10, 1);
    // Here the view is valid and the NaN is in P2, which makes the first step a NaN. Ordered
    // comparisons with a NaN are false, and converting one to an integer is undefined in C++, so
    // this case is separate from the range checks above.
    ASSERT_EQ(expand(array(153, {10, 0, 0}, {std::nan(""), 0, 0}, {10, 20, 0}, 3, 2)), 0);
    EXPECT_EQ(written_, 0);
    agSetArrayViewClip(0, 0, 0, 0);
}

TEST_F(Regions, OperandsCombinedLeftToRight)
{
    // The list is static so that the lambda below can use it without a capture, which it needs to
    // convert to a plain function pointer. A static outlives the test body, hence the clear.
    static std::vector<std::pair<int32_t, Words>> ops;
    ops.clear();
    // Starting from the current table keeps its other entries; only the one operation is replaced.
    BooleansApi g = kv::booleans::api();
    // The result names the operation and its operands' first x values.
    g.avBooleanOp = [](int32_t type, const double* a, int32_t, const double* b, int32_t, double* out, int32_t,
                       int32_t* written) {
        ops.push_back({type, {a[1], b[1]}});
        out[0] = hdr(2, 3), out[1] = a[1] * 10 + b[1], out[2] = 0, out[3] = 0;
        *written = 4;
        return 0;
    };
    kv::lateTable<BooleansApi>().install(&g);
    // A failing ASSERT returns from the test at once, so the table is put back by a destructor.
    // Declared after g, this object is destroyed before it.
    struct Restore {
        ~Restore() { kv::lateTable<BooleansApi>().install(nullptr); }
    } restore;
    const Words one = SB().group(156, [](SB& b) { b.poly(2, {1, 0, 0}); }).build();
    ASSERT_EQ(expand(one), 0);
    EXPECT_EQ(result(), (Words{hdr(2, 3), 1, 0, 0}));
    ASSERT_EQ(expand(SB().group(155, [](SB&) {}).build()), 0);
    EXPECT_EQ(written_, 0);
    const Words three =
        SB().group(156, [](SB& b) { b.poly(2, {1, 0, 0}).poly(2, {2, 0, 0}).poly(2, {3, 0, 0}); }).build();
    ASSERT_EQ(expand(three), 0);
    // The list was not cleared after the one-operand and empty groups, so a size of 2 also shows
    // that neither of them called the operation.
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0], (std::pair<int32_t, Words>{2, {1, 2}}));
    // The first result is 1 * 10 + 2 = 12, and it becomes the left operand of the second call.
    // Combining from the right would give other pairs.
    EXPECT_EQ(ops[1], (std::pair<int32_t, Words>{2, {12, 3}}));
}

TEST_F(Regions, OptionsBackAfterAFailingOperand)
{
    agSetIntOption(12, 1);
    agSetIntOption(22, 1);
    int32_t w = 0;
    double out[64];
    // The first operand succeeds and the second, code 0, fails with 5, so the failure comes when
    // work on the group has already begun.
    const Words s = SB().group(157, [](SB& b) { b.poly(2, {1, 0, 0}).element(0, {}); }).build();
    // agpro is called directly, not through expand, so the options checked below can't have been
    // put back by agpg0.
    EXPECT_EQ(agpro(s.data(), static_cast<int32_t>(s.size()), out, 64, &w), 5);
    int32_t v12 = 0, v22 = 0, v1 = 0;
    agGetIntOption(12, &v12), agGetIntOption(22, &v22), agGetIntOption(1, &v1);
    EXPECT_EQ(v12, 1);
    EXPECT_EQ(v22, 1);
    EXPECT_EQ(v1, 1);
}

TEST_F(Points, StartPoints)
{
    // The start value -1 shows that z is really written: a 2D segment must yield z = 0.
    double p[3] = {-1, -1, -1};
    const Words seg2 = SB().seg(1, 2, 3, 4).build();
    ASSERT_EQ(aegstn(seg2.data(), 5, p), 0);
    EXPECT_EQ(Words(p, p + 3), (Words{1, 2, 0}));
    const Words bez = SB().bez(16, {7, 8, 9, 1, 1, 1, 2, 2, 2, 3, 3, 3}).build();
    ASSERT_EQ(aegstn(bez.data(), static_cast<int32_t>(bez.size()), p), 0);
    EXPECT_EQ(Words(p, p + 3), (Words{7, 8, 9}));

    AgGenerators g{};
    // A solid expands into a polyhedron of faces.
    g.agsmv = [](const double*, double* out, int32_t room, int32_t* written) {
        const Words poly = SB()
                               .group(39, [](SB& b) {
                                   // The first vertex (4, 5, 6) occurs nowhere else, so finding it
                                   // proves that the search went through the polyhedron and into
                                   // its first face.
                                   b.faceN(25, 8, {4, 5, 6, 1, 0, 0, 1, 1, 0}, {0, 0, 1});
                               })
                               .build();
        if (room < static_cast<int32_t>(poly.size())) return kv::fail(1);
        std::copy(poly.begin(), poly.end(), out);
        *written = static_cast<int32_t>(poly.size());
        return 0;
    };
    agSetGenerators(&g);
    const Words solid = SB().element(32, {SB::real(0)}).build();
    ASSERT_EQ(aegstn(solid.data(), 2, p), 0);
    EXPECT_EQ(Words(p, p + 3), (Words{4, 5, 6}));
    const Words attrs = SB().element(70, {SB::real(0)}).build();
    // An attribute element has no point to start from, which gives 2; an empty stream gives 1.
    EXPECT_EQ(aegstn(attrs.data(), 2, p), 2);
    EXPECT_EQ(aegstn(attrs.data(), 0, p), 1);
}

TEST_F(Points, MidPointOfTheFirstSegment)
{
    static int32_t seenCount = 0;
    AgGenerators g{};
    g.aqgdvn = [](const double* e, int32_t n, double* pts, double*, int32_t* count) {
        // The parameter count hides the fixture's function of that name, so the call has to be
        // qualified.
        seenCount = enginetest::count(e);
        for (int i = 0; i <= n; ++i)
            for (int c = 0; c < 3; ++c) pts[3 * i + c] = e[1 + c] + (e[4 + c] - e[1 + c]) * i / n;
        *count = n + 1;
        return 0;
    };
    agSetGenerators(&g);
    const Words closed = SB().poly(8, {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 0, 0}).build();
    double p[3];
    ASSERT_EQ(aeMidPoint(closed.data(), p), 0);
    EXPECT_EQ(Words(p, p + 3), (Words{2, 0, 0}));
    // Only the first segment reaches the generator: 6 values are two points, though the closed
    // polyline has 12. Its middle is (2, 0, 0).
    EXPECT_EQ(seenCount, 6);
    EXPECT_EQ(aeMidPoint(SB().seg(0, 0, 1, 1).build().data(), p), 1);
}

TEST_F(Members, WrappedElementsCarryTheMemberData)
{
    auto member = [](int32_t kind) {
        // word 0: kind; word 1: k = 0, so the data start at payload word 2.
        return SB().element(159, {SB::ints(kind), SB::ints(0, 0), SB::real(1), SB::real(2), SB::real(3),
                                  SB::real(4), SB::real(5)}).build();
    };
    const Words in = SB()
                         .poly(6, {0, 0, 0, 1, 0, 0})
                         .colourNo(3)
                         .set([](SB& b) { b.poly(6, {0, 0, 0, 0, 1, 0}); })
                         .build();
    Words out(64);
    int32_t w = 0;
    const Words m41 = member(41), m40 = member(40);
    ASSERT_EQ(agWrapAsMembers(m41.data(), in.data(), static_cast<int32_t>(in.size()), out.data(), 64, &w), 0);
    // Each polyline becomes 13 words: the new header, the 7-word polyline and 5 data values. The
    // colour passes through with its 3 words and the set's header disappears, so 13 + 3 + 13 = 29.
    EXPECT_EQ(w, 29);
    EXPECT_EQ(code(&out[0]), 41);
    EXPECT_EQ(count(&out[0]), 12);
    EXPECT_EQ(out[12], 5);
    EXPECT_EQ(code(&out[13]), 74);
    ASSERT_EQ(agWrapAsMembers(m40.data(), in.data(), static_cast<int32_t>(in.size()), out.data(), 64, &w), 0);
    // Without the colour 20 words remain, 10 for each polyline, so kind 40 carries only 2 data
    // values after the 7 words.
    EXPECT_EQ(w, 23);
    EXPECT_EQ(agWrapAsMembers(m41.data(), in.data(), static_cast<int32_t>(in.size()), out.data(), 20, &w), 1);
    // The first argument must be a member element; a polyline in its place is refused with 2.
    EXPECT_EQ(agWrapAsMembers(in.data(), in.data(), static_cast<int32_t>(in.size()), out.data(), 64, &w), 2);

    // A textured face of 4 vertices (code 15, 32 values) becomes a 12-value point face.
    std::vector<double> values;
    // The first three values of a vertex are its point, and the other five are 9, so any that
    // slipped through would show in the output.
    for (int i = 0; i < 4; ++i)
        for (int v = 0; v < 8; ++v) values.push_back(v < 3 ? i + v : 9);
    const Words face = SB().faceN(25, 15, values, {0, 0, 1}).build();
    ASSERT_EQ(agWrapAsMembers(m41.data(), face.data(), static_cast<int32_t>(face.size()), out.data(), 64, &w), 0);
    EXPECT_EQ(code(&out[1]), 25);
    EXPECT_EQ(low(&out[2]), 8);
    EXPECT_EQ(high(&out[2]), 12);
    EXPECT_EQ(Words(out.begin() + 3, out.begin() + 6), (Words{0, 1, 2}));
    // The normal follows the 12 point values directly: words 3 to 14 hold the points and 15 to 17
    // the normal.
    EXPECT_EQ(Words(out.begin() + 15, out.begin() + 18), (Words{0, 0, 1}));
}

TEST_F(Members, ShapeClass)
{
    struct Case {
        const char* name;
        Words stream;
        int32_t want;
    };
    SB deep;
    for (int i = 0; i < 21; ++i) deep.open(176);
    for (int i = 0; i < 21; ++i) deep.raw({0, 0, 0, 0, 0, 1, 0, 0, 1}).close();
    // Wanted values below zero are negated status codes, 2 for too many levels and 5 for a bad
    // code. A solid outranks a curve: the same circle gives 1 without it and 2 with it.
    const Case cases[] = {
        {"empty", {}, 0},
        {"polyline and circle", SB().polyline({{0, 0, 0}, {1, 0, 0}}).circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}).build(), 1},
        {"and a solid", SB().circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}).element(32, {SB::real(0)}).poly(2, {0}).build(), 2},
        {"face alone", SB().faceN(25, 8, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 1}).build(), 0},
        {"hatching with an arc",
         SB().open(130, {SB::real(0)}).arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, {0, 0, 1}).close().build(), 1},
        {"21 levels", deep.build(), -2},
        {"code 214", SB().element(214, {}).build(), -5},
        {"code 0", SB().element(0, {}).build(), -5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(agStreamShapeClass(c.stream.data(), static_cast<int32_t>(c.stream.size())), c.want) << c.name;
}

}  // namespace engine_passes_test
