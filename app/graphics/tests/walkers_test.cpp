// The 2D projection (aegp) and the 3D view expansion (ae3gmm) over whole
// streams: levels, composite curves, unions, polyhedra, 2D input.
#include <algorithm>

#include "eval_fixture.h"
#include "graphics/api.h"
#include "hlwaz/lateentry.h"

namespace {

using namespace evaltest;

// Sends whole element streams through the 2D projection or the 3D expansion and compares the
// records that come out, mostly as lists of codes. Streams are written as text, turned into words
// by parse and handed to the function the enum selects, with the depth range kept in the fixture.
// Many cases run the same input through both, because they share their rules for levels, brackets
// and clipping but differ in which headers they keep. In the results a projected element has its
// code raised by 10000, while the expansion keeps the original code. Status has to be read before
// the next walk, which overwrites it.
enum class Walker { Projection, Expansion };

class Walkers : public EvalTest {
protected:
    // Builds the view options for a parallel view, runs the chosen function and returns just the
    // words it wrote. A failure gives an empty stream, the same as an input that vanished, so
    // status tells the two apart. Mode, culling, scale and frame have defaults that suit a plain
    // plan view.
    Words walk(Walker w, const Words& in, int32_t capacity = 2000, int32_t mode = 1, int32_t cull = 0,
               double scale = 1, const double* frame = kPlan)
    {
        const ViewOptions o = options(kViewParallel, mode, cull);
        Words out(capacity);
        int32_t len = -1;
        // Both functions have the same signature, so one pointer serves for either.
        auto f = w == Walker::Projection ? aegp : ae3gmm;
        status = f(frame, 0, &range, &o, scale, in.data(), static_cast<int32_t>(in.size()), out.data(), capacity, &len);
        out.resize(status == 0 ? len : 0);
        return out;
    }
    Words walk(Walker w, const std::string& text, int32_t capacity = 2000) { return walk(w, parse(text), capacity); }
    int32_t status = 0;
    // Upper and lower depth for the walks. Elements at depth 500 in the tests lie outside it and
    // are dropped.
    DepthRange range{100, -100};
};

TEST_F(Walkers, CompositeCurvesSplitWhereTheirMembersPart)
{
    struct Case {
        const char* curve;
        std::vector<int32_t> projected, expanded;
    };
    // Code 23 stays if the remaining members join and the last end meets the first start;
    // otherwise the run becomes 22. In the second case the first segment ends at x = 1 and the
    // next starts at x = 5, so the curve splits into a run of one member and a run of two.
    const Case cases[] = {
        {"( 23 ( 5 0 0 0 1 0 0 ) ( 5 1 0 0 1 1 0 ) ( 5 1 1 0 0 0 0 ) )", {10023, 10005, 10005, 10005}, {23, 5, 5, 5}},
        {"( 23 ( 5 0 0 0 1 0 0 ) ( 5 5 0 0 5 1 0 ) ( 5 5 1 0 5 2 0 ) )",
         {10022, 10005, 10022, 10005, 10005},
         {22, 5, 22, 5, 5}},
        {"( 23 ( 5 0 0 0 1 0 0 ) ( 5 1 0 0 1 1 0 ) )", {10022, 10005, 10005}, {22, 5, 5}},  // ends apart
        {"( 23 ( 6 0 0 0 1 0 0 0 0 0 ) )", {10023, 10006}, {23, 6}},  // one member meeting itself
        {"( 22 ( 5 0 0 500 1 0 500 ) )", {}, {}},  // every member beyond the range: header gone too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codes(walk(Walker::Projection, c.curve), true), c.projected) << c.curve;
        EXPECT_EQ(codes(walk(Walker::Expansion, c.curve), true), c.expanded) << c.curve;
    }
    const Words out = walk(Walker::Projection, std::string(cases[1].curve));
    // One projected segment is a header and four coordinates, so the first header counts 5 words.
    EXPECT_EQ(count(&out[0]), 5);  // the first run: one segment
}

// n attribute brackets nested in one another around a colour.
Words nestedBrackets(int n)
{
    Words w;
    for (int i = 0; i < n; ++i) {
        w.push_back(kv::db::makeHeader(137, 1));
        // The low half holds the number of words enclosed: two for each bracket further in and
        // three for the colour record. With n = 2 the outer bracket holds 5 and the inner one 3.
        w.push_back(kv::db::intPair(2 * (n - 1 - i) + 3, 0));
    }
    const Words colour = parse("( 74 if:0:0.5 f:0.25:1 )");
    w.insert(w.end(), colour.begin(), colour.end());
    return w;
}

TEST_F(Walkers, LevelLimitsAreTwentyAndTwoHundred)
{
    struct Case {
        Walker walker;
        int accepted;
    };
    // The deepest nesting accepted comes back word for word, and one level more fails with 3. Both
    // stacks must then be at -1, or the next walk would start with levels left open by the failed
    // one.
    for (const Case c : {Case{Walker::Projection, 20}, Case{Walker::Expansion, 200}}) {
        EXPECT_EQ(walk(c.walker, nestedBrackets(c.accepted)), nestedBrackets(c.accepted));
        EXPECT_EQ(status, 0);
        walk(c.walker, nestedBrackets(c.accepted + 1));
        EXPECT_EQ(status, 3);
        EXPECT_EQ(azerr, 3);
        EXPECT_EQ(aeLevelStack.top, -1) << "a failing call drops the levels it opened";
        EXPECT_EQ(aeViewLevelStack.top, -1);
    }
}

TEST_F(Walkers, BracketsCountWhatTheyEnclose)
{
    // The bracket encloses the two words of the 74 record, and the count in the output is still 2.
    // The line behind it lies outside that count.
    const Words in = parse("h:137:1 i:2:0 ( 74 i:1:3 ) ( 5 0 0 0 1 1 0 ) h:138:1 i:0:0");
    const Words out = walk(Walker::Projection, in);
    EXPECT_EQ(codes(out), (std::vector<int32_t>{137, 74, 10005, 138}));
    EXPECT_EQ(low(&out[1]), 2);
}

TEST_F(Walkers, EmptyInputsAndEmptyBracketsLeaveOnlyAttributes)
{
    EXPECT_TRUE(walk(Walker::Projection, Words{}).empty());
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(walk(Walker::Expansion, Words{}).empty());
    const std::string attrs = "( 74 i:1:3 ) h:137:1 i:0:0 h:138:1 i:0:0 ( 76 fi:0.35:0 )";
    // The pair of brackets with nothing between them disappears, while the attributes before and
    // after it are copied unchanged.
    EXPECT_EQ(walk(Walker::Projection, attrs), parse("( 74 i:1:3 ) ( 76 fi:0.35:0 )"));
    EXPECT_EQ(walk(Walker::Expansion, attrs), parse("( 74 i:1:3 ) ( 76 fi:0.35:0 )"));
}

TEST_F(Walkers, BadCodesAndOverrunsAreRefused)
{
    walk(Walker::Projection, "h:0:0");
    EXPECT_EQ(status, 2);
    walk(Walker::Expansion, "( 20000 1 )");
    EXPECT_EQ(status, 2);
    walk(Walker::Projection, "h:5:9 0 0 0");  // a count past the stream
    EXPECT_EQ(status, 2);
    // The set claims two words, but the segment inside it needs seven.
    walk(Walker::Expansion, "h:35:2 ( 5 0 0 0 1 1 0 )");  // a member past its set
    EXPECT_EQ(status, 2);
}

TEST_F(Walkers, DisplayScaleZeroIsRefused)
{
    const Words in = parse("( 129 ( 2 0 0 0 ) ( 5 0 0 0 1 1 0 ) )");
    azerr = 0;
    // The expansion refuses scale 0 even for a plain line that does not depend on it. The
    // projection fails when it meets the scale-dependent union.
    walk(Walker::Expansion, parse("( 5 0 0 0 1 1 0 )"), 100, 1, 0, 0);
    EXPECT_EQ(status, 9);
    EXPECT_EQ(azerr, 9);
    walk(Walker::Projection, in, 100, 1, 0, 0);
    EXPECT_EQ(status, 9);
    EXPECT_EQ(walk(Walker::Projection, parse("( 5 0 0 0 1 1 0 )"), 100, 1, 0, 0), parse("( 10005 0 0 1 1 )"))
        << "a projection that needs no scale goes on";
}

TEST_F(Walkers, SetsKeepTheirHeaderInViewStreamsPolyfacesDoNot)
{
    const std::string set = "( 35 ( 5 0 0 0 1 0 0 ) ( 5 0 0 500 1 0 500 ) ( 2 1 1 0 ) )";
    const Words out = walk(Walker::Expansion, set);
    EXPECT_EQ(codes(out, true), (std::vector<int32_t>{35, 5, 2}));
    // The member at depth 500 is gone and the header is counted anew: seven words for the segment
    // and four for the point.
    EXPECT_EQ(count(&out[0]), 11);
    EXPECT_EQ(codes(walk(Walker::Projection, set)), (std::vector<int32_t>{10005, 10002}));
    EXPECT_EQ(codes(walk(Walker::Expansion, "( 38 ( 26 ( 8 0 0 0 1 0 0 1 1 0 ) ) )")), std::vector<int32_t>{26});
}

TEST_F(Walkers, TwoDimensionalElementsLieInThePlaneZeroAndCircularBeamsAreCopied)
{
    EXPECT_EQ(walk(Walker::Projection, "( 10005 1 2 3 4 )"), parse("( 10005 1 2 3 4 )"));
    EXPECT_EQ(walk(Walker::Expansion, "( 10005 1 2 3 4 )"), parse("( 5 1 2 0 3 4 0 )"));
    const std::string beam = "( 120 0 0 0 1 0 0 0 1 0 0 0 1 0.2 0 0 0.01 )";
    EXPECT_EQ(walk(Walker::Expansion, beam), parse(beam));
    EXPECT_EQ(walk(Walker::Projection, beam), parse(beam));
    // A 2D scale-dependent union keeps its code and has its contents scaled
    // about its anchor.
    const Words in = parse("( 10129 ( 10002 1 1 ) ( 10005 1 1 3 1 ) )");
    const Words out = walk(Walker::Projection, in, 100, 1, 0, 2);
    // At a display scale of 2 distances from the anchor are halved: x = 3 lies 2 from the anchor
    // at 1 and moves to 1 + 2 / 2 = 2. The expansion gives the same 2D record instead of lifting
    // it into the plane z = 0.
    EXPECT_EQ(out, parse("( 10129 ( 10002 1 1 ) ( 10005 1 1 2 1 ) )"));
    EXPECT_EQ(walk(Walker::Expansion, in, 100, 1, 0, 2), out);
}

TEST_F(Walkers, QuadStripsGiveNothingInTheProjection)
{
    EXPECT_TRUE(walk(Walker::Projection, "( 66 0 0 0 0 1 0 1 0 0 0 1 0 0 1 0 0 1 0 )").empty());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(codes(walk(Walker::Expansion, "( 66 0 0 0 0 1 0 1 0 0 0 1 0 0 1 0 0 1 0 )")), std::vector<int32_t>{66});
}

TEST_F(Walkers, ScreenUnionsKeepTheirMembersAtTheirScreenSize)
{
    // The anchor at (10, 20, 0); a segment of length 1 stays 1 long on screen
    // whatever the display scale.
    const std::string union49 = "( 49 ( 2 10 20 0 ) ( 5 0 0 0 100 0 0 ) )";
    // At scale 100 the member's length of 100 becomes 100 / 100 = 1, and it is placed at the
    // anchor, so x runs from 10 to 11.
    Words out = walk(Walker::Projection, parse(union49), 100, 1, 0, 100);
    EXPECT_EQ(out, parse("( 10049 ( 10002 10 20 ) ( 10005 10 20 11 20 ) )"));
    out = walk(Walker::Expansion, parse(union49), 100, 1, 0, 100);
    EXPECT_EQ(out, parse("( 49 i:2:3 10 20 0 ( 5 10 20 0 11 20 0 ) )"));
    aeExpandTextFlag = 1;
    // With the flag set the union header and its anchor go, and the scaled member stands alone.
    EXPECT_EQ(walk(Walker::Projection, parse(union49), 100, 1, 0, 100), parse("( 10005 10 20 11 20 )"));
    aeExpandTextFlag = 0;
    // A textured face keeps its points when flattened inside the union.
    aeNestedScaleFlag = 1;
    // Each vertex of format 14 has five values; the flattened contour has format 10008 with x and
    // y alone, so the texture values do not pass for points.
    out = walk(Walker::Projection, parse("( 49 ( 2 0 0 0 ) ( 26 ( 14 0 0 0 .5 .5 1 0 0 1 0 1 1 0 1 1 ) ) )"));
    EXPECT_EQ(out, parse("( 10049 ( 10002 0 0 ) ( 10026 ( 10008 0 0 1 0 1 1 ) ) )"));
}

TEST_F(Walkers, EdgeOnFacesOfPolyhedraStayAfterTheMarker)
{
    // A vertical face: seen edge-on in a plan view; culled unless 999 comes first.
    const std::string poly = "( 39 ( 25 ( 8 0 0 0 1 0 0 1 0 1 ) 0 -1 0 ) )";
    EXPECT_TRUE(walk(Walker::Projection, parse(poly), 200, 1, 2).empty());
    EXPECT_TRUE(walk(Walker::Expansion, parse(poly), 200, 1, 2).empty());
    Words marked = parse("( 999 0 )");
    const Words p = parse(poly);
    marked.insert(marked.end(), p.begin(), p.end());
    // Neither the marker nor the polyhedron header appears in the output. The marker changes how
    // the faces after it are treated.
    EXPECT_EQ(codes(walk(Walker::Expansion, marked, 200, 1, 2)), std::vector<int32_t>{25});
    EXPECT_EQ(codes(walk(Walker::Projection, marked, 200, 1, 2)), std::vector<int32_t>{10005})
        << "the face seen edge-on is drawn as its outline";
}

TEST_F(Walkers, PolyhedronSectionLiesInsideTheAttributeBracketOfItsFaces)
{
    const std::string cube =
        "( 39 h:137:1 i:2:0 ( 74 i:1:3 )"
        "     ( 25 ( 8 0 0 0 10 0 0 10 0 10 0 0 10 ) 0 -1 0 )"
        "     ( 25 ( 8 0 10 0 0 10 10 10 10 10 10 10 0 ) 0 1 0 )"
        "     ( 25 ( 8 0 0 0 0 0 10 0 10 10 0 10 0 ) -1 0 0 )"
        "     ( 25 ( 8 10 0 0 10 10 0 10 10 10 10 0 10 ) 1 0 0 )"
        "     h:138:1 i:2:0 ( 74 i:1:5 ) )";
    // Cuts the cube at half its height, while the lower bound stays clear of it. The sides alone
    // supply the section's outline, as the input has no top or bottom.
    range = {5, -100};
    // Four clipped sides, seen edge-on as segments, then the section face,
    // all before the pull that closes the faces' attributes.
    const std::vector<int32_t> expected{137, 74, 10005, 10005, 10005, 10005, 10026, 138, 74};
    EXPECT_EQ(codes(walk(Walker::Projection, cube)), expected);
    EXPECT_EQ(codes(walk(Walker::Expansion, cube)), (std::vector<int32_t>{137, 74, 25, 25, 25, 25, 25, 138, 74}));
}

TEST_F(Walkers, DimensionExtensionsFollowTheirDimension)
{
    const std::string visible =
        "( 149 ( 140 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1 1 2.5 if:196609:0 fi:0:2"
        " 0 0 0 1 0 0 0 1 0 0 0 0 1 i:1:0 1000 0 1 0 ) i:0:2 s:%f )";
    Words out = walk(Walker::Projection, visible);
    ASSERT_EQ(codes(out), std::vector<int32_t>{10149});
    EXPECT_EQ(code(&out[1]), 10140);
    // The words behind the embedded dimension are a pair whose high half is the byte length, 2,
    // and the text itself. The last word of the output must still be the packed text.
    EXPECT_EQ(out.back(), parse("( 1 s:%f )")[1]);
    out = walk(Walker::Expansion, visible);
    ASSERT_EQ(codes(out), std::vector<int32_t>{149});
    EXPECT_EQ(code(&out[1]), 140);
    // An invisible embedded element takes its trailing words along.
    EXPECT_TRUE(walk(Walker::Expansion, "( 149 ( 5 0 0 500 1 0 500 ) i:0:2 s:%f )").empty());
}

TEST_F(Walkers, SourceTextsSeenEdgeOnVanishWithTheirContents)
{
    // The six values are two directions. The first points along the view here and shrinks to
    // nothing on screen, so the text has no visible plane and the segment inside goes too,
    // although it would be visible by itself. With (0, 1, 0) instead, both directions survive as
    // 2D pairs.
    const std::string edgeOn = "( 154 0 0 1 1 0 0 ( 5 0 0 0 1 0 0 ) )";
    EXPECT_TRUE(walk(Walker::Projection, edgeOn).empty());
    EXPECT_TRUE(walk(Walker::Expansion, edgeOn).empty());
    const Words out = walk(Walker::Projection, "( 154 0 1 0 1 0 0 ( 5 0 0 0 1 0 0 ) )");
    EXPECT_EQ(out, parse("( 10154 0 1 1 0 ( 10005 0 0 1 0 ) )"));
}

TEST_F(Walkers, BoxWidensByTheProjection)
{
    // Stands in for the box function and widens the box by the x, y pairs of each projected
    // record. It keeps the maxima at indices 3 and 4, while the caller's box has four values with
    // the maxima at 2 and 3, so aegpBox has to convert between the two layouts.
    kv::setLateEntry(&GraphicsApi::agBoxElements2, [](const double* st, int32_t n, double* box, int32_t) {
        for (int32_t p = 0; p < n; p += count(st + p) + 1)
            for (int32_t i = 0; i < count(st + p) / 2; ++i) {
                box[0] = std::min(box[0], st[p + 1 + 2 * i]), box[1] = std::min(box[1], st[p + 2 + 2 * i]);
                box[3] = std::max(box[3], st[p + 1 + 2 * i]), box[4] = std::max(box[4], st[p + 2 + 2 * i]);
            }
        return 0;
    });
    const Words in = parse("( 5 -1 2 0 3 4 0 )");
    const ViewOptions o = options();
    Words out(50);
    int32_t len = 0;
    // The start box is only widened, never replaced. The line spans x -1 to 3 and y 2 to 4, so the
    // lower y stays 0 and the other three values move out.
    double box[4] = {0, 0, 1, 1};
    ASSERT_EQ(aegpBox(kPlan, 0, &range, &o, 1, in.data(), 7, out.data(), 50, &len, box), 0);
    EXPECT_EQ(box[0], -1);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], 3);
    EXPECT_EQ(box[3], 4);
}

}  // namespace
