// The point against the handles of an element, and the small utilities.
#include <filesystem>
#include <fstream>

#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "eval_fixture.h"
#include "graphics/api.h"
#include "graphics/evalutil.h"
#include "graphics/pointtest.h"
#include "hlwaz/lateentry.h"
#include "kvtest/tempdir.h"

namespace {

using namespace evaltest;

// Drives aeTestPointOnElement directly: an element written as text becomes words through parse,
// and status, kind and word come back together so that a table row can check all three.
class PointTest : public EvalTest {
protected:
    struct Answer {
        int32_t status, kind, word;
    };
    // The point is passed as three doubles even for 2D elements, whose cases leave z at 0.
    static Answer test(const std::string& element, double x, double y, double z = 0)
    {
        const Words e = parse(element);
        const double p[3] = {x, y, z};
        // Both outputs start at -7, which no row expects for a kind, so an output the call leaves
        // unwritten shows up as a mismatch instead of passing as 0.
        int32_t word = -7, kind = -7;
        const int32_t status = aeTestPointOnElement(p, e.data(), &word, &kind);
        return {status, kind, word};
    }
};

TEST_F(PointTest, Handles)
{
    // The first case uses t itself as x, which pins the hit distance as inclusive: a point exactly
    // 0.001 from the vertex still counts.
    const double t = 0.001;
    struct Case {
        const char* what;
        const char* element;
        double x, y, z;
        int32_t status, kind, word;
    };
    // The header is word 0, so the points start at words 1, 4, 7 and 10. A segment hit reports the
    // word of the segment's end point: (1.5, 1) lies between the points at 7 and 10 and answers
    // 10, and (0.5, 0) answers 4.
    const char* polyline = "( 6 0 0 0 1 0 0 1 1 0 2 1 0 )";
    // Radius 2 about the origin, from (2, 0, 0) to (0, 2, 0). The words answered for an arc are
    // not offsets into it: its end gives 4 and its centre 7, while those fields start at words 8
    // and 2.
    const char* arc = "( 11 2 0 0 0 2 0 0 0 0 2 0 0 1 0.01 )";
    // In the 2D polylines points take two words. With the start repeated, the last segment ends at
    // word 7; without it, the closing segment answers 9, one past the last coordinate at word 8.
    // Behind an extension header the word counts from the inner element, so the line's end is
    // still 4. The rotation axis answers 8 because the nested line fills words 1 to 7. Coincident
    // points give status 1, yet kind and word are still set to 0.
    const Case cases[] = {
        {"exactly t from a vertex", polyline, t, 0, 0, 0, 1, 1},
        {"third segment of an open polyline", polyline, 1.5, 1, 0, 0, 2, 10},
        {"first segment", polyline, 0.5, 0, 0, 0, 2, 4},
        {"off every segment", polyline, 0.5, 0.5, 0, 0, 0, 0},
        {"arc: end-centre line", arc, 0, 1, 0, 0, 6, 0},
        {"arc: start-centre line", arc, 1, 0, 0, 0, 5, 0},
        {"arc: centre", arc, 0, 0, 0, 0, 3, 7},
        {"arc: end", arc, 0, 2, 0, 0, 2, 4},
        {"arc: nothing", arc, 1, 1, 0, 0, 4, 0},
        {"circle: radius line", "( 10 2 0 0 0 0 0 2 0 0 1 0.01 )", 1, 0, 0, 0, 5, 0},
        {"light of type 1", "( 111 0 0 5 1 0 0 0 1 0 0 0 1 10 if:0:1 f:1:1 1 if:0:1 f:1:1 1 if:0:1 f:1:1 1"
                            " i:1:1 0.5 1 1 0 0 i:1:0 )", 3, 3, 3, 0, 7, 0},
        {"light of type 1 at its position", "( 111 0 0 5 1 0 0 0 1 0 0 0 1 10 if:0:1 f:1:1 1 if:0:1 f:1:1 1"
                                            " if:0:1 f:1:1 1 i:1:1 0.5 1 1 0 0 i:1:0 )", 0, 0, 5, 0, 18, 1},
        {"coincident consecutive points", "( 6 0 0 0 1 0 0 1 0 0 1 1 0 )", 5, 5, 0, 1, 0, 0},
        {"a code without a test", "( 4 0 0 0 4 0 0 )", 2, 0, 0, 0, 0, 0},
        {"the element behind an extension header", "h:149:8 ( 5 0 0 0 4 0 0 )", 2, 0, 0, 0, 2, 4},
        {"frame: +X handle", "( 1 0 0 0 1 0 0 0 1 0 0 0 1 )", 100, 0, 0, 0, 15, 0},
        {"frame: -Y handle", "( 1 0 0 0 1 0 0 0 1 0 0 0 1 )", 0, -3000, 0, 0, 13, 0},
        {"frame: beyond -Y", "( 1 0 0 0 1 0 0 0 1 0 0 0 1 )", 0, -3300, 0, 0, 0, 0},
        {"2D ellipse: minor end", "( 10012 3 0 0 0 3 1.5 1 0 0.01 )", 0, -1.5, 0, 0, 9, -7},
        {"2D ellipse: opposite minor end", "( 10012 3 0 0 0 3 1.5 1 0 0.01 )", 0, 1.5, 0, 0, 9, 0},
        {"2D ellipse: major half-axis", "( 10012 3 0 0 0 3 1.5 1 0 0.01 )", 1, 0, 0, 0, 10, 0},
        {"closed 2D polyline repeating its start", "( 10008 0 0 2 0 2 2 0 0 )", 1, 1.0005, 0, 0, 2, 7},
        {"closed 2D polyline: closing segment", "( 10008 0 0 2 0 2 2 0 2 )", 0, 1, 0, 0, 2, 9},
        {"sphere off its plane", "( 128 1 0 0 0 0 0 1 0 0 1 0.01 )", 0.5, 0.5, 0.5, 0, 7, 0},
        {"sphere on its plane", "( 128 1 0 0 0 0 0 1 0 0 1 0.01 )", 0.5, 0.5, 0, 0, 4, 0},
        {"rotation axis", "( 20 ( 5 1 0 0 2 0 0 ) 0 0 0 0 0 1 1.5707963267948966 0.01 )", 0, 0, 0.5, 0, 14, 8},
    };
    for (const Case& c : cases) {
        const Answer a = test(c.element, c.x, c.y, c.z);
        EXPECT_EQ(a.status, c.status) << c.what;
        EXPECT_EQ(a.kind, c.kind) << c.what;
        // An expected word of -7 leaves the word unchecked for that row; only the first minor end
        // of the 2D ellipse uses it.
        if (c.word != -7) {
            EXPECT_EQ(a.word, c.word) << c.what;
        }
    }
}

TEST_F(PointTest, BezierExpansionsThatNeedMoreGetTwiceTheRoom)
{
    // Static because the lambda below captures nothing, so it can reach only variables with static
    // storage. The clear that follows keeps a repeated run in one process from seeing old entries.
    static std::vector<int32_t> capacities;
    capacities.clear();
    kv::setLateEntry(&GraphicsApi::agExpand, [](const double*, int32_t, double* out, int32_t capacity, int32_t* len) {
        capacities.push_back(capacity);
        // Status 1 is the answer that makes the caller try again with more room; refusing exactly
        // the first capacity forces one retry, at 600000.
        if (capacity <= 300000) return kv::fail(1);
        // The fake curve is simply the control polygon as a polyline, so (1.5, 1) lies on its
        // middle segment and must be hit.
        const Words w = parse("( 6 0 0 0 1 1 0 2 1 0 3 0 0 )");
        std::memcpy(out, w.data(), sizeof(double) * w.size());
        *len = static_cast<int32_t>(w.size());
        return 0;
    });
    // One group of four 3D control points starts at word 3, after the header, the tolerance and
    // the integer pair. The expected word is therefore 3 + 1 * 4 * 3 = 15.
    const Answer a = test("( 16 0.01 i:1:0 0 0 0 1 1 0 2 1 0 3 0 0 )", 1.5, 1);
    EXPECT_EQ(capacities, (std::vector<int32_t>{300000, 600000}));
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.kind, 2);
    EXPECT_EQ(a.word, 15) << "no group starts after the hit: 3 + groups * 4 * dim";
    // A control point is a vertex hit before any expansion; the reflection of
    // the second one about the first is the tangent handle before the start.
    EXPECT_EQ(test("( 16 0.01 i:1:0 0 0 0 1 1 0 2 1 0 3 0 0 )", -1, -1).kind, 3);
    // Both tables are cleared to drop the fake agExpand, then the fixture is set up again by hand.
    // The same element and point now give status 2, which shows that a status other than 1 is
    // passed on.
    setGraphicsServices(nullptr);
    kv::lateTable<GraphicsApi>().install(nullptr);
    EvalTest::SetUp();
    EXPECT_EQ(test("( 16 0.01 i:1:0 0 0 0 1 1 0 2 1 0 3 0 0 )", 1.5, 1).status, 2) << "no expansion: its status";
}

TEST_F(PointTest, LinearDimensionHandles)
{
    // Works on a copy of the current services so that only the marker length changes and the other
    // entries stay as the fixture left them.
    GraphicsServices s = graphicsServices();
    // A length of 1 fixes the numbers below: (2, -4.5) is 0.5 from the dimension point at y = -5
    // and misses the extension line, while (2, -3) is 2 away and hits it.
    s.apMarkerLength = [] { return 1.0; };
    setGraphicsServices(&s);
    // Start (0, 0, 0) along x; one dimension point (2, -5, 0) with an
    // extension length 4 and its value shown at (5, 1, 0).
    const char* dim = "( 140 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1"
                      " 1 2.5 if:196609:0 fi:0:2 0 0 0 1 0 0 0 1 0 2 -5 0 4 i:0:1 1000 5 1 0 )";
    EXPECT_EQ(test(dim, 0, 0).kind, 30);
    EXPECT_EQ(test(dim, 2, -5).kind, 23);
    // The word is the zero-based entry that was hit. With a single dimension point a hit gives 0,
    // and the miss at the end gives 1, so a caller must look at the kind before using the word as
    // an index.
    const Answer extension = test(dim, 2, -3);
    EXPECT_EQ(extension.kind, 41);
    EXPECT_EQ(extension.word, 0);
    EXPECT_EQ(test(dim, 2, -4.5).kind, 0) << "inside the marker length";
    EXPECT_EQ(test(dim, 2, 1).kind, 41) << "the far end of the extension line";
    EXPECT_EQ(test(dim, 5, 1).kind, 40);
    EXPECT_EQ(test(dim, 7, 7).word, 1) << "no hit: the word holds the number of entries";
}

// The classes whose handles lie along their own axes and vectors; the start
// and mid points of nested elements and the text box come from doubles.
TEST_F(PointTest, HandlesOfFramesTextsSolidsLightsAndDimensions)
{
    kv::graphics::GraphicsEvalHooks s = kv::graphics::graphicsEvalHooks();
    // Takes the three words after the header as the start point, which fits the lines and
    // polylines nested in the cases. The comma expression drops memcpy's result and returns status
    // 0.
    s.aegstn = [](const double* e, int32_t, double* p) { return std::memcpy(p, e + 1, 3 * sizeof(double)), 0; };
    // Averages only the first two points. The member's axis gives (2, 0, 0) and its solid (0.5, 0,
    // 0), so the two member rows can tell which of them the handle starts from.
    s.aeMidPoint = [](const double* e, double* p) {
        for (int i = 0; i < 3; ++i) p[i] = (e[1 + i] + e[4 + i]) / 2;
        return 0;
    };
    // Returns the same 4 by 1 box whatever the text is; the boxed text rows take their corner (4,
    // 1) and their edge point (2, 0) from it.
    kv::setLateEntry(&GraphicsApi::agmojnR, [](const double*, double* c) {
        const double corners[12] = {0, 0, 0, 4, 0, 0, 4, 1, 0, 0, 1, 0};
        return std::memcpy(c, corners, sizeof corners), 0;
    });
    kv::graphics::setGraphicsEvalHooks(&s);
    const std::string attr = "( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) ";
    const std::string boxed = "( 44 " + attr + "0 0 0 1 0 0 0 1 0 0 0 1 4 1 ";
    const std::string text = "( 47 " + attr + "0 0 0 1 0 0 0 1 0 0 0 1 )";
    // Ends in the middle of an integer pair: each row appends the light's type, and lightTail
    // completes the pair and the element. Position is (0, 0, 5), pointing down z.
    const std::string light = "( 111 0 0 5 1 0 0 0 1 0 0 0 -1 10 if:0:1 f:1:1 1 if:0:1 f:1:1 1 if:0:1 f:1:1 1 i:";
    const std::string lightTail = ":1 30 1 1 0 0 i:1:0 )";
    // Stops just before the flag that shows the value. With 1 appended the point (1, 1, 0) gives
    // kind 40, with 0 it gives no hit.
    const std::string angular = "( 141 " + attr + "1 1 0 1 0 0 0 1 0 0 0 1 0 0 0 0 3 4 0 0 ( 5 1 1 0 3 4 0 )"
                                                 " ( 5 1 1 0 4 1 0 ) i:0:";
    // The direction (0.6, 0.8, 0) on a circle of radius 5 puts the expected handle at (3, 4, 0).
    const std::string radial = "( 142 " + attr + "1 1 0 1 0 0 0 1 0 0 0 1 0 0 0 0.6 0.8 0"
                                                " ( 10 5 0 0 0 0 0 5 0 0 1 0.01 ) i:0:";
    // The spot light sits at z = 5 with length 10 and angle 30 degrees, so its base plane is at
    // about z = -3.66. The row tests (3, 3) in that plane, away from the axis.
    const double coneBase = 5 - 10 * std::cos(M_PI / 6);
    struct Case {
        const char* what;
        std::string element;
        double x, y, z;
        int32_t kind, word;
    };
    // Handles of solids are measured from the profile's start (1, 1, 0): height 3 along z gives
    // (1, 1, 3) and half of it z = 1.5; width 4 along y gives y = 1 + 4 / 2 = 3, and if that width
    // is 0, width 6 gives y = 4. In the last two rows x = 4.5 lies between the major radius 3 and
    // its double, 6, so the 2D arc hits and the 3D arc does not.
    const Case cases[] = {
        {"polygon: start-centre line", "( 124 2 0 0 0 0 0 2 0 0 1 6 )", 1, 0, 0, 5, 0},
        {"polygon: in its plane, no handle", "( 124 2 0 0 0 0 0 2 0 0 1 6 )", 0, 1, 0, 4, 0},
        {"polygon: off its plane", "( 124 2 0 0 0 0 0 2 0 0 1 6 )", 1, 0, 1, 0, 0},
        {"texture frame: origin", "( 83 i:0:0 2 3 0 0 0 1 0 0 0 1 0 0 0 1 )", 0, 0, 0, 18, 4},
        {"texture frame: U tip", "( 83 i:0:0 2 3 0 0 0 1 0 0 0 1 0 0 0 1 )", 6000, 0, 0, 27, 3},
        {"texture frame: U handle", "( 83 i:0:0 2 3 0 0 0 1 0 0 0 1 0 0 0 1 )", 100, 0, 0, 15, 0},
        {"texture frame: V tip", "( 83 i:0:0 2 3 0 0 0 1 0 0 0 1 0 0 0 1 )", 0, 6000, 0, 28, 6},
        {"texture frame: V handle", "( 83 i:0:0 2 3 0 0 0 1 0 0 0 1 0 0 0 1 )", 0, 100, 0, 16, 0},
        {"texture frame: far corner", "( 83 i:0:0 2 3 0 0 0 1 0 0 0 1 0 0 0 1 )", 2, 3, 0, 31, 0},
        {"texture frame: edge at full U", "( 83 i:0:0 2 3 0 0 0 1 0 0 0 1 0 0 0 1 )", 2, 1, 0, 32, 2},
        {"texture frame: edge at full V", "( 83 i:0:0 2 3 0 0 0 1 0 0 0 1 0 0 0 1 )", 1, 3, 0, 32, 3},
        {"boxed text: a corner", boxed + "i:0:0 )", 4, 1, 0, 21, 0},
        {"boxed text: an edge", boxed + "i:0:0 )", 2, 0, 0, 23, 0},
        {"boxed text without box handles: its X axis", boxed + "i:65536:0 )", 2, 0, 0, 15, 0},
        {"boxed text: -Y handle", boxed + "i:0:0 )", 0, -3000, 0, 13, 0},
        {"text: behind its origin on X", text, -100, 0, 0, 15, 0},
        {"text: Y handle", text, 0, 100, 0, 16, 0},
        {"text: below its origin on Z", text, 0, 0, -1000, 17, 0},
        {"text: below its origin on Y", text, 0, -100, 0, 0, 0},
        {"height: full", "( 104 ( 6 1 1 0 5 1 0 5 5 0 ) 0 0 1 3 )", 1, 1, 3, 19, 0},
        {"height: half", "( 108 ( 6 1 1 0 5 1 0 5 5 0 ) 0 0 1 3 )", 1, 1, 1.5, 21, 0},
        {"height: elsewhere", "( 104 ( 6 1 1 0 5 1 0 5 5 0 ) 0 0 1 3 )", 1, 1, 1, 7, 0},
        {"width: half of width 1", "( 107 ( 6 1 1 0 5 1 0 ) 0 1 0 4 6 )", 1, 3, 0, 22, 0},
        {"width: half of width 2 when width 1 is 0", "( 107 ( 6 1 1 0 5 1 0 ) 0 1 0 0 6 )", 1, 4, 0, 22, 0},
        {"board: height", "( 105 ( 6 1 1 0 5 1 0 ) 1 1 2 0 1 0 )", 1, 3, 0, 19, 0},
        {"board: half height", "( 105 ( 6 1 1 0 5 1 0 ) 1 1 2 0 1 0 )", 1, 2, 0, 20, 0},
        {"width and height: width handle", "( 109 ( 6 1 1 0 5 1 0 ) 1 0 0 0 0 1 0.5 0.7 2 )", 2001, 1, 0, 22, 0},
        {"width and height: height handle", "( 109 ( 6 1 1 0 5 1 0 ) 1 0 0 0 0 1 0.5 0.7 2 )", 1, 1, 2000, 21, 0},
        {"width and height: width 1 up the height", "( 109 ( 6 1 1 0 5 1 0 ) 1 0 0 0 0 1 0.5 0.7 2 )", 1, 1, 0.5,
         19, 0},
        {"sweep: from its profile's start", "( 40 ( 5 0 0 0 0 0 5 ) ( 6 1 1 0 5 1 0 ) 0 0 1 )", 1, 1, 2000, 20, 0},
        {"sweep: not from its path's start", "( 41 ( 5 0 0 0 0 0 5 ) ( 6 1 1 0 5 1 0 ) 0 0 1 )", 0, 0, 2000, 7, 0},
        {"member: from its axis' middle", "( 159 i:7:0 ( 6 0 0 0 1 0 0 1 1 0 ) ( 5 0 0 0 4 0 0 ) 0 1 0 )", 2, 2000, 0,
         20, 0},
        {"member: not from its solid's middle", "( 159 i:7:0 ( 6 0 0 0 1 0 0 1 1 0 ) ( 5 0 0 0 4 0 0 ) 0 1 0 )", 0.5,
         2000, 0, 7, 0},
        {"spot light: base plane", light + "2" + lightTail, 3, 3, coneBase, 4, 0},
        {"spot light: direction", light + "2" + lightTail, 0, 0, 0, 5, 0},
        {"spot light: elsewhere", light + "2" + lightTail, 3, 3, 3, 7, 0},
        {"light of type 3: off its direction", light + "3" + lightTail, 3, 3, 3, 18, 0},
        {"light of type 3: on its direction", light + "3" + lightTail, 0, 0, 0, 7, 0},
        {"angular dimension: start", angular + "1 0 )", 3, 4, 0, 24, 0},
        {"angular dimension: value shown", angular + "1 0 )", 1, 1, 0, 40, 0},
        {"angular dimension: value hidden", angular + "0 0 )", 1, 1, 0, 0, 0},
        {"radius dimension: centre", radial + "1 0 )", 0, 0, 0, 26, 0},
        {"radius dimension: on the circle along its line", radial + "1 0 )", 3, 4, 0, 25, 0},
        {"radius dimension: value shown", radial + "1 0 )", 1, 1, 0, 40, 0},
        {"2D elliptic arc: twice the major radius", "( 10013 3 0 0 1.5 0 0 3 1.5 1 0 0.01 )", 4.5, 0, 0, 10, 0},
        {"3D elliptic arc: the major radius once", "( 13 3 0 0 0 1.5 0 0 0 0 3 1.5 1 0 0 0 0 1 0.01 )", 4.5, 0, 0,
         4, 0},
    };
    for (const Case& c : cases) {
        const Answer a = test(c.element, c.x, c.y, c.z);
        EXPECT_EQ(a.status, 0) << c.what;
        EXPECT_EQ(a.kind, c.kind) << c.what;
        EXPECT_EQ(a.word, c.word) << c.what;
    }
    // The tables outlive the test, so the agmojnR fake is removed here. The checks above are
    // non-fatal, so a failed row does not skip this.
    setGraphicsServices(nullptr);
    kv::lateTable<GraphicsApi>().install(nullptr);
}

// ---- the small utilities ----

TEST(EvalUtilities, TableSearchNarrowsKeyByKey)
{
    // Four sorted records of two words: (1, 5), (2, 3), (2, 7) and (2, 7) again. The search
    // numbers them from 1.
    const int32_t table[8] = {1, 5, 2, 3, 2, 7, 2, 7};
    struct Case {
        int32_t key[2], last, status, position;
    };
    // Status 0 is a single match, 1 a match with duplicates, giving the first of them, and 2 no
    // match, giving the place to insert: (2, 4) belongs before record 3, and (3, 0) after the last
    // gives 4. An empty range gives position 0, not 1.
    const Case cases[] = {
        {{2, 4}, 3, 2, 3}, {{2, 3}, 3, 0, 2}, {{2, 7}, 4, 1, 3}, {{0, 0}, 3, 2, 1},
        {{3, 0}, 3, 2, 4}, {{1, 5}, 0, 2, 0},  // an empty range
    };
    for (const Case& c : cases) {
        int32_t position = -1;
        EXPECT_EQ(aeTableSearch(table, 1, c.last, c.key, 2, &position), c.status) << c.key[0] << "," << c.key[1];
        EXPECT_EQ(position, c.position) << c.key[0] << "," << c.key[1];
    }
}

TEST(EvalUtilities, TableInsertKeepsTheTableWhenFull)
{
    int32_t table[6] = {1, 5, 2, 3, 0, 0};
    int32_t count = 2;
    const int32_t record[2] = {2, 4};
    // The capacity counts words, not records: two records use 4, a third needs 6, so 5 is refused
    // with status 1 and nothing is changed.
    EXPECT_EQ(aeTableInsert(table, &count, 5, record, 2, 3), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(table[4], 0);
    // A negative position returns status 0 but inserts nothing, so success alone does not mean
    // that the count grew.
    EXPECT_EQ(aeTableInsert(table, &count, 6, record, 2, -1), 0);
    EXPECT_EQ(count, 2);
    // Position 0 puts the record in front and moves the others up by one record, filling the table
    // exactly.
    EXPECT_EQ(aeTableInsert(table, &count, 6, record, 2, 0), 0);
    EXPECT_EQ(count, 3);
    const int32_t expected[6] = {2, 4, 1, 5, 2, 3};
    EXPECT_TRUE(std::equal(table, table + 6, expected));
    EXPECT_EQ(aeCommandHook(1280), 1);
    EXPECT_EQ(aeCommandHook(99999), 1);
}

TEST(EvalUtilities, ProgramsOnTheStack)
{
    m_adinit();
    kvtest::TempDir dir;
    const std::string source = dir.file("PROGS.SRC");
    {
        // Binary mode keeps the written line ends as they are, and the enclosing block closes the
        // stream so that the text is on disk before actset reads it.
        std::ofstream out(source, std::ios::binary);
        out << "KLVMAIN  NEW      101   KLV COMMAND\r\nZMENU1   MENU     201\r\n";
    }
    // The stack is shared by the whole process, so it is emptied before the test and again at the
    // end.
    acResetProgramStack();
    ASSERT_EQ(actset(source.c_str(), -1), 0);
    int32_t index = 0;
    ASSERT_EQ(findProgram("KLVMAIN", &index), 0);
    ASSERT_EQ(pushProgram(index), 0);
    EXPECT_EQ(aeProgramOnStack("KLVMAIN", 7), 1);
    // A trailing blank is ignored, and a leading part such as KLV matches too. ZMENU1 is in the
    // same source but was not pushed, so being loaded is not enough.
    EXPECT_EQ(aeProgramOnStack("KLVMAIN ", 8), 1);
    EXPECT_EQ(aeProgramOnStack("KLV", 3), 1);
    EXPECT_EQ(aeProgramOnStack("ZMENU1", 6), 0);
    EXPECT_EQ(acProgramActive("KLVMAIN", 7), 1);
    EXPECT_EQ(acProgramActive("KLVMAINX", 8), 0);
    acResetProgramStack();
    EXPECT_EQ(aeProgramOnStack("KLVMAIN", 7), 0);
}

}  // namespace
