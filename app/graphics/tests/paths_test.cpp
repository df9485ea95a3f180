// Shapes to path pieces (agrdPath) and the ends of paths.
#include "engine_fixture.h"
#include "graphics/paths.h"

namespace pathstest {

using namespace enginetest;
using enginetest::code;
using enginetest::count;
using enginetest::hdr;
using enginetest::Words;
using Els = std::vector<std::pair<int32_t, int32_t>>;

// Runs element words through agrdPath and keeps the result in the fixture's out_ and written_, so
// a test reads the pieces of its latest path() call.
class Paths : public Engine {
protected:
    int32_t path(const Words& e, int32_t capacity = 4096)
    {
        // The buffer is four words longer than the capacity agrdPath is told, and -9 marks words
        // that were not written.
        out_.assign(static_cast<size_t>(capacity) + 4, -9.0);
        written_ = -1;
        const int32_t st = agrdPath(e.data(), out_.data(), capacity, &written_);
        // Success trims out_ to the written length, so whole-vector comparisons and els() see
        // output only. After a failure the padded buffer stays, and els() would walk filler words.
        if (st == 0) out_.resize(static_cast<size_t>(written_));
        return st;
    }
    Els els() const { return elements(out_.data(), static_cast<int32_t>(out_.size())); }
};

TEST_F(Paths, PointListsAreCopiedAndClosed)
{
    // Four points go in. A last x of 0 or 0.0005 counts as closed and keeps 12 words; at 1 the gap
    // is real, so the first point is appended and the count becomes 15.
    struct Case {
        double lastX;
        int32_t count;
        double lastOut;
    } cases[] = {{0, 12, 0}, {0.0005, 12, 0}, {1, 15, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(path(SB().poly(8, {0, 0, 0, 10, 0, 0, 10, 10, 0, c.lastX, 0, 0}).build()), 0);
        EXPECT_EQ(els(), (Els{{8, c.count}})) << c.lastX;
        // Word 0 is the header, so the last point's x is at count - 2: word 10 of 12 or word 13 of
        // 15. Expecting 0 for the 0.0005 case shows that the near miss is replaced by the exact
        // start.
        EXPECT_EQ(out_[static_cast<size_t>(c.count) - 2], c.lastOut) << c.lastX;
    }
    // A face's vertex list with vectors: the points alone, closed.
    const Words face = SB()
                           .group(25,
                                  [](SB& b) {
                                      // Six triples alternate point and vector, and the raw triple
                                      // after them belongs to the face, not to the list. Three
                                      // points remain, and the repeated first one brings the
                                      // output to 12 words.
                                      b.poly(9, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1});
                                      b.raw({0, 0, 1});
                                  })
                           .build();
    ASSERT_EQ(path(face), 0);
    EXPECT_EQ(out_, (Words{hdr(8, 12), 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0}));
}

TEST_F(Paths, CompositesGiveTheirMembersAndCurvesStayRecords)
{
    agSetIntOption(2, 0);
    const Words s = SB()
                        .group(22,
                               [](SB& b) {
                                   b.seg({0, 0, 0}, {1, 0, 0});
                                   b.arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, {0, 0, 1});
                               })
                        .build();
    ASSERT_EQ(path(s), 0);
    EXPECT_EQ(els(), (Els{{6, 6}, {11, 14}}));
    // In s the group header takes word 0 and the segment words 1 to 7, so the arc starts at word
    // 8. The output has no group header, which puts the same arc at word 7.
    EXPECT_EQ(Words(out_.begin() + 7, out_.end()), Words(s.begin() + 8, s.end()));
    // Option 2 was set to 0 before the call and is expected to read 1 after it, unlike options 0,
    // 22 and 26 in the failure test, which keep their values.
    EXPECT_EQ(agOptions.ints[2], 1);
    // The trailing 6 is the number of sides: six corners plus the repeated first one make 7
    // points, or 21 words. Words 19 to 21 must therefore equal words 1 to 3.
    ASSERT_EQ(path(SB().poly(124, {10, 0, 0, 0, 0, 0, 10, 0, 0, 1, 6}).build()), 0);
    EXPECT_EQ(els(), (Els{{8, 21}}));
    EXPECT_EQ(Words(out_.begin() + 19, out_.end()), Words(out_.begin() + 1, out_.begin() + 4));
}

TEST_F(Paths, ClassesThatAreNoPathOrNothing)
{
    EXPECT_EQ(path(SB().set([](SB& b) { b.seg({0, 0, 0}, {1, 0, 0}); }).build()), 5);
    EXPECT_EQ(path(SB().group(49, [](SB& b) { b.seg({0, 0, 0}, {1, 0, 0}); }).build()), 5);
    EXPECT_EQ(path(Words{hdr(300, 0)}), 5);
    ASSERT_EQ(path(SB().poly(140, {1, 2, 3}).build()), 0);
    EXPECT_EQ(written_, 0);
    // Code 47 is passed over while option 28 is 1. The option has to go back to 0 before the last
    // call, which expects the refusal.
    agSetIntOption(28, 1);
    ASSERT_EQ(path(SB().poly(47, {1, 2, 3}).build()), 0);
    EXPECT_EQ(written_, 0);
    agSetIntOption(28, 0);
    EXPECT_EQ(path(SB().poly(47, {1, 2, 3}).build()), 5);  // no text strokes bound
}

TEST_F(Paths, PolyfacesGiveTheOutlineOfTheirFaces)
{
    // Two squares sharing an edge: one outline around both.
    const Words two = SB()
                          .group(38,
                                 [](SB& b) {
                                     b.face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
                                     b.face({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
                                 })
                          .build();
    ASSERT_EQ(path(two), 0);
    // Stops the test here if no piece came out, since the next line reads the first element.
    ASSERT_FALSE(els().empty());
    EXPECT_EQ(els()[0].first, 8);
    // A single member is entered.
    const Words one = SB().group(38, [](SB& b) { b.face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}); }).build();
    ASSERT_EQ(path(one), 0);
    EXPECT_EQ(els(), (Els{{8, 12}}));
}

TEST_F(Paths, OptionsComeBackAfterAFailure)
{
    // The three options are set to 1 up front so that a value changed during the call and not put
    // back would show after either failure.
    agSetIntOption(0, 1);
    agSetIntOption(22, 1);
    agSetIntOption(26, 1);
    EXPECT_EQ(path(SB().group(23, [](SB& b) { b.seg({0, 0, 0}, {1, 0, 0}).poly(35, {1}); }).build()), 5);
    // Two points need 7 words with their header, and the capacity of 6 is one short, hence status
    // 1.
    EXPECT_EQ(path(SB().poly(6, {0, 0, 0, 1, 0, 0}).build(), 6), 1);
    EXPECT_EQ(agOptions.ints[0], 1);
    EXPECT_EQ(agOptions.ints[22], 1);
    EXPECT_EQ(agOptions.ints[26], 1);
}

TEST_F(Paths, StartsAndDirections)
{
    double start[3] = {-1, -1, -1}, dir[3] = {-1, -1, -1};
    // The -1 makes the arc run clockwise about +z, so at (1, 0, 0) it heads towards (0, -1, 0).
    const Words arc = SB().arc({1, 0, 0}, {0, -1, 0}, {0, 0, 0}, -1, {0, 0, 1}).build();
    ASSERT_EQ(agrdGetS(arc.data(), static_cast<int32_t>(arc.size()), start, dir), 0);
    EXPECT_EQ(Words(start, start + 3), (Words{1, 0, 0}));
    EXPECT_EQ(Words(dir, dir + 3), (Words{0, -1, 0}));
    // A one-point piece: a zero direction.
    const Words one = SB().poly(6, {5, 6, 7}).build();
    ASSERT_EQ(agrdGetS(one.data(), static_cast<int32_t>(one.size()), start, dir), 0);
    EXPECT_EQ(Words(dir, dir + 3), (Words{0, 0, 0}));
    // A first element converting to nothing answers for the whole path.
    const Words s = SB().lineType(2).seg({0, 0, 0}, {1, 0, 0}).build();
    // The segment would give 0 here, so a surviving -5 proves that the search ended at the line
    // type instead of going on to the segment.
    start[0] = -5;
    ASSERT_EQ(agrdGetS(s.data(), static_cast<int32_t>(s.size()), start, dir), 0);
    EXPECT_EQ(start[0], -5);
    // With option 28 a text is passed over.
    agSetIntOption(28, 1);
    const Words text = SB().poly(47, {1, 2, 3}).seg({3, 0, 0}, {4, 0, 0}).build();
    ASSERT_EQ(agrdGetS(text.data(), static_cast<int32_t>(text.size()), start, dir), 0);
    EXPECT_EQ(start[0], 3);
    // 2D: a circle's direction turns its radius by +90 degrees.
    const Words c2 = SB().circle(1, 0, 0, 0, 1).build();
    double s2[2], d2[2];
    ASSERT_EQ(agrdGetS(c2.data(), static_cast<int32_t>(c2.size()), s2, d2), 0);
    EXPECT_EQ(Words(d2, d2 + 2), (Words{0, 1}));
}

TEST_F(Paths, EllipsesAndTwoDimensionalPolygons)
{
    double start[3], dir[3];
    // The expected direction is the start (2, 0, 0) turned by 90 degrees about z. It keeps the
    // radius length 2 and is not normalised.
    const Words ellipse = SB().poly(12, {2, 0, 0, 0, 0, 0, 2, 1, 1, 0, 0, 0, 0, 1, 1}).build();
    ASSERT_EQ(agrdGetS(ellipse.data(), static_cast<int32_t>(ellipse.size()), start, dir), 0);
    EXPECT_EQ(Words(dir, dir + 3), (Words{0, 2, 0}));
    // The 2D ends take a polygon as its circle: closed from its first corner.
    const Words polygon = SB().poly(10124, {10, 0, 0, 0, 10, 4}).build();
    double s2[2] = {}, d2[2] = {}, e2[2] = {-3, -3};
    int32_t closed = 0;
    // The direction (0, 10) is the circle's tangent at (10, 0), not the first side of the square,
    // which would be (-10, 10). The end direction may be null here, and a closed path leaves the
    // end point at its filler value.
    ASSERT_EQ(agrdGetSE(polygon.data(), static_cast<int32_t>(polygon.size()), s2, d2, e2, nullptr, &closed), 0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Words(s2, s2 + 2), (Words{10, 0}));
    EXPECT_EQ(Words(d2, d2 + 2), (Words{0, 10}));
    EXPECT_EQ(e2[0], -3);
}

TEST_F(Paths, EndsAndClosure)
{
    double start[3], sdir[3], end[3] = {-7, -7, -7}, edir[3] = {-7, -7, -7};
    int32_t closed = -1;
    // Equal start and end points mean a full circle. The path is closed, and end keeps its -7
    // because it is filled for open paths only.
    const Words arc = SB().arc({1, 0, 0}, {1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}).build();
    ASSERT_EQ(agrdGetSE(arc.data(), static_cast<int32_t>(arc.size()), start, sdir, end, edir, &closed), 0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Words(start, start + 3), (Words{1, 0, 0}));
    EXPECT_EQ(end[0], -7);
    const Words nearly = SB().poly(6, {0, 0, 0, 5, 0, 0, 5, 5, 0, 0.0005, 0, 0}).build();
    ASSERT_EQ(agrdGetSE(nearly.data(), static_cast<int32_t>(nearly.size()), start, sdir, end, edir, &closed), 0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(end[0], -7);
    const Words open = SB().seg({0, 0, 0}, {1, 0, 0}).seg({1, 0, 0}, {1, 2, 0}).build();
    ASSERT_EQ(agrdGetSE(open.data(), static_cast<int32_t>(open.size()), start, sdir, end, edir, &closed), 0);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(Words(end, end + 3), (Words{1, 2, 0}));
    // The end direction is the whole vector of the last segment, from (1, 0, 0) to (1, 2, 0), with
    // its length kept.
    EXPECT_EQ(Words(edir, edir + 3), (Words{0, 2, 0}));
    // An element without a rule is converted in a growing area.
    const Words big = SB().poly(124, {10, 0, 0, 0, 0, 0, 10, 0, 0, 1, 40000}).build();
    ASSERT_EQ(agrdGetSE(big.data(), static_cast<int32_t>(big.size()), start, sdir, end, edir, &closed), 0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(start[0], 10);
    // Growth stops with 10.
    const Words huge = SB().poly(124, {10, 0, 0, 0, 0, 0, 10, 0, 0, 1, 5e7}).build();
    EXPECT_EQ(agrdGetSE(huge.data(), static_cast<int32_t>(huge.size()), start, sdir, end, edir, &closed), 10);
}

}  // namespace pathstest
