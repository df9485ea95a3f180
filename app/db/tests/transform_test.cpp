// The stream transformer and the orientation repair after mirroring.
#include <memory>

#include "db/transform.h"
#include "dbtest.h"
#include "hlwa6/matrix.h"

namespace {

using namespace dbtest;
using kv::db::highInt;
using kv::db::lowFloat;
using kv::db::lowInt;

// Runs one operation over a whole stream and returns the result. The parameter count must suit the
// operation: 12 words for 1 and 5, three for 2, four for 3 and 13, six for 4, none for 0. The list
// carries no length to the transformer, which gets a bare pointer.
Words transformed(int32_t op, std::initializer_list<double> params, const Words& in)
{
    const std::vector<double> p(params);
    // The output starts as -7 rather than 0, because many sample words are 0: a word the
    // transformer left unwritten would otherwise pass for a correct result.
    Words out(in.size(), -7.0);
    a7StreamTransform(op, p.data(), in.data(), static_cast<int32_t>(in.size()), out.data());
    return out;
}

// Switches back to their start values after each test.
class Transform : public ShippedTables {
protected:
    // The switches outlive a test, and a failed ASSERT leaves a test body early. Googletest still
    // runs TearDown then, so the next test starts with sizes scaled, heights scaled and member
    // scaling on.
    void TearDown() override
    {
        a7SetKeepTextSize(0);
        a7SetPlanScaling(0);
        a7SetMemberScaling(1);
    }
};

// Applies neutral operations and pairs that undo each other to each sample kind, so a layout that
// misplaces a coordinate, a length or a direction shows up without a hand-written expectation per
// kind.
TEST_F(Transform, EverySampleSurvivesNeutralAndInverseOperations)
{
    // Twelve words make a system: origin (1, 2, 3), then the x, y and z axes. The transform
    // subtracts the origin and takes the products with the axes, so it leads into the system and
    // the inverse frame leads out again.
    double frame[12] = {1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1};  // a quarter turn about z, moved
    double inverse[12];
    ASSERT_EQ(m_a6tim3(frame, inverse), 0);
    for (const auto& s : samples()) {
        const Words& in = s.words;
        const int32_t n = static_cast<int32_t>(in.size());
        SCOPED_TRACE(s.name);
        // The identity has to give back the exact words. The round trips below use nearlyEqual
        // because their arithmetic may round.
        EXPECT_EQ(transformed(1, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, in), in) << "identity frame";
        const Words moved = transformed(2, {3, -4, 5}, in);
        EXPECT_TRUE(nearlyEqual(transformed(2, {-3, 4, -5}, moved), in));
        Words there(in.size()), back(in.size());
        a7TransformMatrix(frame, in.data(), n, there.data());
        a7TransformMatrix(inverse, there.data(), n, back.data());
        EXPECT_TRUE(nearlyEqual(back, in)) << dump(back);
        Words scaled(in.size());
        a7Scale(std::vector<double>{1, 1, 0, 2}.data(), in.data(), n, scaled.data());
        // Input and output are the same buffer here, so a word must not be read again after its
        // scaled value was stored. About x = 1 a coordinate 3 goes to 1 + 2 x 2 = 5 and back to 1
        // + 0.5 x 4 = 3.
        a7Scale(std::vector<double>{1, 1, 0, 0.5}.data(), scaled.data(), n, scaled.data());
        EXPECT_TRUE(nearlyEqual(scaled, in)) << "in place, " << dump(scaled);
        // The six words are a point of the plane and its normal. Mirroring also repairs
        // orientation, so the second pass has to undo reversed point orders and turned signs as
        // well as the coordinates.
        Words mirrored = transformed(4, {0, 0, 0, 1, 0, 0}, in);
        EXPECT_TRUE(nearlyEqual(transformed(4, {0, 0, 0, 1, 0, 0}, mirrored), in)) << "mirrored twice";
    }
}

// Checks by hand-worked numbers which words an operation treats as points, as directions and as
// lengths. The line and circles have no point order to reverse, so orientation repair does not
// blur the result.
TEST_F(Transform, PointsDirectionsAndSizesByOperation)
{
    // A line, a circle (radius 2, normal +z) and a 2D line in one stream.
    const Words in = parse("( 4 1 2 3  4 5 6 ) ( 10 2 0 0 0 0 0 2 0 0 1 0.01 ) ( 10004 1 2 3 4 )");
    // The parameters go to the transformer as they stand, so their order is that of the operation:
    // origin and axes for 1, centre and factor for 3, point and normal for 4, three rows and then
    // the move for 5.
    struct Case {
        const char* what;
        int32_t op;
        std::vector<double> p;
        std::string expect;
    };
    // In the first case (4, 5, 6) less the origin (1, 0, 0) is (3, 5, 6). Its products with the
    // axes (0, 2, 0), (-2, 0, 0) and (0, 0, 2) are 10, -6 and 12. The axes are not normalised for
    // points, yet the radius stays 2 and the normal keeps length 1.
    const Case cases[] = {
        {"to local coordinates of a system with axes of length 2", 1, {1, 0, 0, 0, 2, 0, -2, 0, 0, 0, 0, 2},
         "( 4 4 0 6  10 -6 12 ) ( 10 0 -2 0 0 2 0 2 0 0 1 0.01 ) ( 10004 4 0 8 -4 )"},
        {"translate", 2, {1, 1, 1}, "( 4 2 3 4 5 6 7 ) ( 10 3 1 1 1 1 1 2 0 0 1 0.01 ) ( 10004 2 3 4 5 )"},
        {"scale about (1, 1, 1) by 2", 3, {1, 1, 1, 2},
         "( 4 1 3 5 7 9 11 ) ( 10 3 -1 -1 -1 -1 -1 4 0 0 1 0.01 ) ( 10004 1 3 5 7 )"},
        {"mirror in x = 0", 4, {0, 0, 0, 1, 0, 0},
         "( 4 -1 2 3 -4 5 6 ) ( 10 -2 0 0 0 0 0 2 0 0 1 0.01 ) ( 10004 -1 2 -3 4 )"},
        {"rows: swap x and y, move by (10, 0, 0)", 5, {0, 1, 0, 1, 0, 0, 0, 0, 1, 10, 0, 0},
         "( 4 12 1 3 15 4 6 ) ( 10 10 2 0 10 0 0 2 0 0 1 0.01 ) ( 10004 12 1 14 3 )"},
    };
    EXPECT_EQ(transformed(0, {}, in), in) << "operation 0 copies";
    for (const Case& c : cases) {
        Words out(in.size());
        a7StreamTransform(c.op, c.p.data(), in.data(), static_cast<int32_t>(in.size()), out.data());
        EXPECT_TRUE(nearlyEqual(out, parse(c.expect))) << c.what << "\n" << dump(out);
    }
}

// The same element code occurs with and without a path, so the walk has to recognise the nested
// path before it reads the axis or scale. Otherwise the words that follow would be taken for the
// wrong thing.
TEST_F(Transform, SweepsAlongAPathMoveTheirPathWithTheirProfile)
{
    // A display stream holds a sweep's path between its profile and its
    // axis or scale; the stored form has none. Into the local coordinates
    // of a system at (10, 0, 0) turned a quarter about z, profile and path
    // move together and the axis turns.
    const std::vector<double> turn = {10, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    struct Case {
        const char* what;
        const char* in;
        const char* expect;
    };
    // The path end (2, 0, 3) less the origin is (-8, 0, 3), which gives (0, 8, 3) along the turned
    // axes. The axis (1, 0, 0) is a direction: the origin is not subtracted, and it becomes (0,
    // -1, 0). The scale 0.5 must pass unchanged.
    const Case cases[] = {
        {"fixed axis with its path", "( 41 ( 26 ( 8 0 0 0 1 0 0 1 1 0 ) ) ( 4 0 0 0 2 0 3 ) 1 0 0 )",
         "( 41 ( 26 ( 8 0 10 0 0 9 0 1 9 0 ) ) ( 4 0 10 0 0 8 3 ) 0 -1 0 )"},
        {"fixed axis as stored", "( 41 ( 26 ( 8 0 0 0 1 0 0 1 1 0 ) ) 1 0 0 )",
         "( 41 ( 26 ( 8 0 10 0 0 9 0 1 9 0 ) ) 0 -1 0 )"},
        {"scaled sweep with its path", "( 123 ( 26 ( 8 0 0 0 1 0 0 1 1 0 ) ) ( 4 0 0 0 2 0 3 ) 0.5 )",
         "( 123 ( 26 ( 8 0 10 0 0 9 0 1 9 0 ) ) ( 4 0 10 0 0 8 3 ) 0.5 )"},
    };
    for (const Case& c : cases) {
        const Words in = parse(c.in);
        Words out(in.size());
        a7TransformMatrix(turn.data(), in.data(), static_cast<int32_t>(in.size()), out.data());
        EXPECT_TRUE(nearlyEqual(out, parse(c.expect))) << c.what << "\n" << dump(out);
    }
}

// Repair reverses the boundary of a face without a stored normal, since the order of its points
// carries its orientation. The cases separate operations that trigger the repair from those that
// must leave the order alone.
TEST_F(Transform, MirroringIsRepairedForMirrorsAndLeftHandedSystemsOnly)
{
    // A face whose boundary runs (0, 0, 0), (1, 0, 0), (1, 1, 0): a repaired
    // face starts at the image of its last point.
    const Words face = parse("( 26 ( 8 0 0 0 1 0 0 1 1 0 ) )");
    struct Case {
        const char* what;
        int32_t op;
        std::vector<double> p;
        Words first;  // the boundary's first point afterwards
    };
    // The left-handed system has z axis (0, 0, -1), so its determinant is -1 and the last point
    // (1, 1, 0) comes first. A scale by -1 also has a negative determinant in space, but it keeps
    // the point order. A mirror with a zero normal has no plane and reverses nothing.
    const Case cases[] = {
        {"mirror", 4, {0, 0, 0, 1, 0, 0}, {-1, 1, 0}},
        {"left-handed system", 1, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, -1}, {1, 1, 0}},
        {"left-handed rows", 5, {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {-1, 1, 0}},
        {"scale by -1", 3, {0, 0, 0, -1}, {0, 0, 0}},
        {"right-handed system", 1, {0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1}, {0, 0, 0}},
        {"all-zero mirror", 4, {0, 0, 0, 0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Words out(face.size());
        a7StreamTransform(c.op, c.p.data(), face.data(), static_cast<int32_t>(face.size()), out.data());
        // Words 0 and 1 are the headers of the face and of its boundary, so the first point lies
        // in words 2 to 4.
        EXPECT_TRUE(nearlyEqual(Words(out.begin() + 2, out.begin() + 5), c.first)) << c.what << "\n" << dump(out);
    }
    // A face without normal last in a stream reverses as when followed.
    const Words reversed = parse("( 26 ( 8 1 1 0 1 0 0 0 0 0 ) )");
    Words followed = face;
    // A point element of three words follows the face, so that the face no longer ends where the
    // stream does.
    followed.insert(followed.end(), {kv::db::makeHeader(2, 3), 0, 0, 0});
    // The face lies in z = 0, so this mirror changes nothing but the order, and the result can be
    // compared exactly.
    const double noMove[6] = {0, 0, 0, 0, 0, 1};  // mirror in z = 0 leaves the points
    Words out(face.size());
    a7Mirror(noMove, face.data(), static_cast<int32_t>(face.size()), out.data());
    EXPECT_EQ(out, reversed);
    Words out2(followed.size());
    a7Mirror(noMove, followed.data(), static_cast<int32_t>(followed.size()), out2.data());
    EXPECT_EQ(Words(out2.begin(), out2.begin() + static_cast<long>(face.size())), reversed);
}

// Each switch covers its own types of size: member scaling governs the member's scale triple,
// while keeping text sizes also stops that triple but through another switch. The setters change
// state shared with later calls, so the order of the steps matters.
TEST_F(Transform, ScalingOfSizesFollowsTheSwitches)
{
    // A point member: scale triple (type 14) from word 14; a text attribute:
    // height float (type 17); an arc: radius (type 18).
    const Words member = sample(100);
    const Words attr = sample(46);
    auto scaled = [](const Words& in) { return transformed(3, {0, 0, 0, 2}, in); };
    EXPECT_EQ(scaled(member)[14], 2);
    EXPECT_EQ(kv::db::highFloat(&scaled(attr)[1]), 5.0f);
    a7SetMemberScaling(0);
    EXPECT_EQ(scaled(member)[14], 1) << "member scaling off";
    EXPECT_EQ(kv::db::highFloat(&scaled(attr)[1]), 5.0f) << "type 17 scales regardless";
    a7SetMemberScaling(1);
    // The setter returns the value it replaces. That is also how the test reads the switch further
    // down, where setting 0 and getting 0 shows that the wrapper did not leave it at 1.
    const int32_t was = a7SetKeepTextSize(1);
    EXPECT_EQ(was, 0);
    EXPECT_EQ(scaled(member)[14], 1) << "sizes kept";
    EXPECT_EQ(a7SetKeepTextSize(0), 1);
    Words kept(member.size());
    a7ScaleKeepText(std::vector<double>{0, 0, 0, 2}.data(), member.data(), static_cast<int32_t>(member.size()),
                    kept.data());
    EXPECT_EQ(kept[14], 1);
    EXPECT_EQ(a7SetKeepTextSize(0), 0) << "the wrapper restores the switch";
    EXPECT_EQ(cwGetTextScaling(), 1);
    // Other operations leave lengths and sizes alone, also with long axes.
    const Words arc = sample(11);
    // Axes of length 3 stretch the coordinates threefold, so this is where a length could wrongly
    // follow. The radius in word 10 stays 2, and the normal's z in word 13 is 1 rather than 3.
    const Words local = transformed(1, {0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 3}, arc);
    EXPECT_EQ(local[10], 2) << "radius";
    EXPECT_EQ(local[13], 1) << "normal turned by the unit axes";
    EXPECT_EQ(transformed(1, {0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 3}, member)[14], 1);
}

// A negative factor is a point reflection in 2D, a half turn: arcs, circles
// and ellipses keep their sense and their lengths grow by |f| (a signed
// radius that took the factor's sign would give the complementary arc or
// the reversed circle). Worked by hand, about the origin unless said.
TEST_F(Transform, NegativeFactorsKeepTheSenseOfArcsAndCircles)
{
    struct Case {
        const char* what;
        std::vector<double> p;  // centre, factor
        std::string in, out;
    };
    // About (1, 2) by -2 the start (10, 0) goes to 1 - 2 x 9 = -17 and 2 + 2 x 2 = 6, and the
    // radius 10 becomes 20. A clockwise arc has a negative radius, which keeps its sign: -10 by -1
    // stays -10. In 3D the sense lies in the normal, so (0, 0, 1) stays although the points change
    // sides.
    const Case cases[] = {
        {"2D arc, a half turn", {0, 0, 0, -1}, "( 10011 10 0 0 10 0 0 10 0.01 )", "( 10011 -10 0 0 -10 0 0 10 0.01 )"},
        {"2D arc, twice", {0, 0, 0, -2}, "( 10011 10 0 0 10 0 0 10 0.01 )", "( 10011 -20 0 0 -20 0 0 20 0.01 )"},
        {"2D arc, half", {0, 0, 0, -0.5}, "( 10011 10 0 0 10 0 0 10 0.01 )", "( 10011 -5 0 0 -5 0 0 5 0.01 )"},
        {"2D arc about (1, 2) by -2",
         {1, 2, 0, -2},
         "( 10011 10 0 0 10 0 0 10 0.01 )",
         "( 10011 -17 6 3 -14 3 6 20 0.01 )"},
        {"2D clockwise arc", {0, 0, 0, -1}, "( 10011 0 10 10 0 0 0 -10 0.01 )", "( 10011 0 -10 -10 0 0 0 -10 0.01 )"},
        {"2D circle", {0, 0, 0, -1}, "( 10010 10 0 0 0 10 0.01 )", "( 10010 -10 0 0 0 10 0.01 )"},
        {"2D clockwise circle, half", {0, 0, 0, -0.5}, "( 10010 10 0 0 0 -10 0.01 )", "( 10010 -5 0 0 0 -5 0.01 )"},
        {"2D ellipse, twice", {0, 0, 0, -2}, "( 10012 3 0 0 0 3 1.5 1 0 0.01 )", "( 10012 -6 0 0 0 6 3 1 0 0.01 )"},
        {"2D clockwise ellipse",
         {0, 0, 0, -1},
         "( 10012 3 0 0 0 3 -1.5 1 0 0.01 )",
         "( 10012 -3 0 0 0 3 -1.5 1 0 0.01 )"},
        {"2D elliptic arc",
         {0, 0, 0, -1},
         "( 10013 3 0 0 1.5 0 0 3 1.5 1 0 0.01 )",
         "( 10013 -3 0 0 -1.5 0 0 3 1.5 1 0 0.01 )"},
        {"2D composite with an arc",
         {0, 0, 0, -1},
         "( 10022 ( 10005 0 0 10 0 ) ( 10011 10 0 0 10 0 0 10 0.01 ) )",
         "( 10022 ( 10005 0 0 -10 0 ) ( 10011 -10 0 0 -10 0 0 10 0.01 ) )"},
        {"3D arc",
         {0, 0, 0, -1},
         "( 11 10 0 0 0 10 0 0 0 0 10 0 0 1 0.01 )",
         "( 11 -10 0 0 0 -10 0 0 0 0 10 0 0 1 0.01 )"},
        {"3D arc above the plane, twice",
         {0, 0, 0, -2},
         "( 11 10 0 5 0 10 5 0 0 5 10 0 0 1 0.01 )",
         "( 11 -20 0 -10 0 -20 -10 0 0 -10 20 0 0 1 0.01 )"},
        {"3D circle, half", {0, 0, 0, -0.5}, "( 10 10 0 0 0 0 0 10 0 0 1 0.01 )", "( 10 -5 0 0 0 0 0 5 0 0 1 0.01 )"},
        {"3D ellipse",
         {0, 0, 0, -1},
         "( 12 3 0 0 0 0 0 3 1.5 1 0 0 0 0 1 0.01 )",
         "( 12 -3 0 0 0 0 0 3 1.5 1 0 0 0 0 1 0.01 )"},
        {"3D elliptic arc, twice",
         {0, 0, 0, -2},
         "( 13 3 0 0 0 1.5 0 0 0 0 3 1.5 1 0 0 0 0 1 0.01 )",
         "( 13 -6 0 0 0 -3 0 0 0 0 6 3 1 0 0 0 0 1 0.01 )"},
        {"3D closed composite with an arc, twice",
         {0, 0, 0, -2},
         "( 23 ( 5 0 0 0 10 0 0 ) ( 11 10 0 0 0 10 0 0 0 0 10 0 0 1 0.01 ) ( 5 0 10 0 0 0 0 ) )",
         "( 23 ( 5 0 0 0 -20 0 0 ) ( 11 -20 0 0 0 -20 0 0 0 0 20 0 0 1 0.01 ) ( 5 0 -20 0 0 0 0 ) )"},
        {"a face bounded by a circle, half",
         {0, 0, 0, -0.5},
         "( 25 ( 10 10 0 0 0 0 0 10 0 0 1 0.01 ) 0 0 1 )",
         "( 25 ( 10 -5 0 0 0 0 0 5 0 0 1 0.01 ) 0 0 1 )"},
        {"a positive factor as before",
         {0, 0, 0, 2},
         "( 10011 10 0 0 10 0 0 -10 0.01 )",
         "( 10011 20 0 0 20 0 0 -20 0.01 )"},
    };
    for (const Case& c : cases) {
        const Words in = parse(c.in);
        Words out(in.size());
        a7Scale(c.p.data(), in.data(), static_cast<int32_t>(in.size()), out.data());
        EXPECT_TRUE(nearlyEqual(out, parse(c.out))) << c.what << "\n" << dump(out);
        // These streams hold no hatch pattern, so both entry points must give the same words.
        a7ScaleWithPatterns(c.p.data(), in.data(), static_cast<int32_t>(in.size()), out.data());
        EXPECT_TRUE(nearlyEqual(out, parse(c.out))) << c.what << " with patterns\n" << dump(out);
    }
}

// With plan scaling on, the z of a point stays while x and y grow. A texture's origin is the
// exception and scales in all three coordinates.
TEST_F(Transform, PlanScalingKeepsHeightsButNotTextureOrigins)
{
    const Words in = parse("( 2 1 1 1 ) ( 83 i:1:0 100 50 1 1 1 1 0 0 0 1 0 0 0 1 )");
    a7SetPlanScaling(1);
    // Two pairs of accessors work on one switch with opposite sense: plan scaling 1 reads as z
    // scaling 0, and setting z scaling to 1 below turns plan scaling off.
    EXPECT_EQ(a7StreamScaleZGet(), 0);
    const Words out = transformed(3, {0, 0, 0, 2}, in);
    EXPECT_EQ(Words(out.begin() + 1, out.begin() + 4), (Words{2, 2, 1}));
    // The point takes words 0 to 3 and the texture's header is word 4, so its width and height are
    // words 6 and 7 and its origin is words 8 to 10.
    EXPECT_EQ(Words(out.begin() + 8, out.begin() + 11), (Words{2, 2, 2})) << "texture origin scales fully";
    EXPECT_EQ(out[6], 200) << "texture width";
    EXPECT_EQ(out[7], 100) << "texture height";
    a7StreamScaleZSet(1);
    EXPECT_EQ(a7GetPlanScaling(), 0);
}

// The full form has 16 words, as in the test above; this one breaks off inside its second axis. It
// must then be copied whole: even the width 100, which is present, does not become 300 under a
// factor of 3.
TEST_F(Transform, ShortTextureCoordinatesAreCopiedByEveryOperation)
{
    const Words in = parse("( 83 i:1:0 100 50 1 1 1 1 0 0 0 1 )");  // 12 words
    ASSERT_EQ(in.size(), 12u);
    EXPECT_EQ(transformed(1, {1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 1}, in), in);
    EXPECT_EQ(transformed(3, {0, 0, 0, 3}, in), in);
    EXPECT_EQ(transformed(4, {0, 0, 0, 1, 0, 0}, in), in);
}

// Two sizes are packed into parts of a word here, so scaling has to touch one part and leave the
// other. 196609 is 3 x 65536 + 1; doubling the mark size gives 6 x 65536 + 1, whereas doubling the
// whole word would also turn the arrow kind 1 into 2.
TEST_F(Transform, DimensionMarksAndHatchPatternsScale)
{
    // Mark size 3 in the upper 16 bits of the arrow word, arrow kind 1 below.
    struct Case {
        int32_t code;
        // Word 0 is the element's header and cannot be an arrow word, which leaves 0 free to mean
        // that there is none.
        int32_t word;  // the arrow word; 0: no mark size
    };
    const Case cases[] = {{140, 21}, {141, 21}, {142, 20}, {143, 20}, {147, 12}, {151, 12}, {152, 11},
                          {10140, 15}, {10142, 14}, {10147, 10}, {10151, 10}, {10152, 9}, {153, 0}};
    for (const Case& c : cases) {
        const Words in = sample(c.code);
        const Words out = transformed(3, {0, 0, 0, 2}, in);
        if (c.word == 0) {
            // Without a known position the test looks for the value itself: wherever the input
            // holds 196609, it must come out as it was.
            for (size_t i = 0; i < in.size(); ++i)
                if (lowInt(&in[i]) == 196609) { EXPECT_EQ(lowInt(&out[i]), 196609) << c.code; }
            continue;
        }
        ASSERT_EQ(lowInt(&in[c.word]), 196609) << c.code;
        EXPECT_EQ(lowInt(&out[c.word]), (6 << 16) | 1) << c.code;
    }
    // Scaling with patterns: a pattern value of 0 takes the factor.
    const Words hatch = parse("( 130 i:0:1 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 0 1 0 0 f:0:1.5 )");
    // Operation 13 scales patterns too. The high value 1.5 doubles to 3, while the low value 0
    // would stay 0 if multiplied; it counts as 1 and becomes 2.
    const Words out = transformed(13, {0, 0, 0, 2}, hatch);
    EXPECT_EQ(lowFloat(&out[18]), 2.0f);
    EXPECT_EQ(kv::db::highFloat(&out[18]), 3.0f);
    EXPECT_EQ(transformed(3, {0, 0, 0, 2}, hatch)[18], hatch[18]) << "plain scaling leaves patterns";
}

// When the walk fails anywhere, the whole stream comes back as it was. In the first case a
// readable line stands before the unknown code, and it must not be moved either, or the drawing
// would be half translated.
TEST_F(Transform, StreamsTheWalkCannotFollowAreCopied)
{
    const Words line = sample(4);
    Words unknown = line;
    unknown.push_back(kv::db::makeHeader(21, 1));
    unknown.push_back(1.0);
    unknown.insert(unknown.end(), line.begin(), line.end());
    Words pastTheEnd = line;
    // A line carries six words, so a count of 7 reaches one word beyond the stream.
    kv::db::setHeaderCount(&pastTheEnd[0], 7);
    Words pastItsSet = parse("( 35 ( 4 0 0 0 1 1 1 ) ) ( 4 0 0 0 1 1 1 )");
    // The set holds seven words, the line's header and its six coordinates. With a count of 3 the
    // line still claims six words and so runs out of its container, although not out of the
    // stream.
    kv::db::setHeaderCount(&pastItsSet[0], 3);  // the set ends inside its line
    struct Case {
        const char* what;
        // The table refers to the streams instead of copying them, so they must be declared before
        // it and stay unchanged while it is in use.
        const Words& in;
    };
    const Case cases[] = {
        {"a code without kind", unknown},
        {"a count past the end", pastTheEnd},
        {"a nested element past its container", pastItsSet},
    };
    for (const Case& c : cases) EXPECT_EQ(transformed(2, {1, 1, 1}, c.in), c.in) << c.what;
}

// A repeated group normally ends when the element's words are used up. A group that uses none
// would repeat for ever, so the walk has to notice the lack of progress and copy the element.
TEST_F(Transform, LayoutsThatTakeNoWordsDoNotHang)
{
    // A kind whose repeated group takes no words.
    auto t = std::make_unique<ElementKindTables>(tables());
    // Code indexes and layout positions count from 1, hence the -1 at each array access. The range
    // is inclusive: first and first + 1 are the marker and the jump back to it.
    const int32_t slot = a7CodeIndex(4);
    const int32_t first = t->layoutRange[slot - 1][0];
    t->layoutType[first - 1] = 13;       // marker
    t->layoutType[first] = -1;           // back to it
    t->layoutRange[slot - 1][1] = first + 1;
    ASSERT_TRUE(kv::db::installKindTables(*t));
    const Words in = parse("( 4 1 2 3 4 5 6 )");
    EXPECT_EQ(transformed(2, {1, 1, 1}, in), in);
}

// ---- orientation repair ----

TEST_F(Transform, RepairTurnsArcsFacesMeshesAndBoards)
{
    // Both streams are compared exactly, since the repair moves words and turns signs but computes
    // nothing that could round.
    struct Case {
        const char* what;
        std::string in, out;
    };
    // Repair follows a mirroring that has already moved the points, so an arc keeps its ends and
    // just turns its sense, here through the radius. Boards swap their two widths, and a mesh
    // reverses its points within a row, which leaves a mesh of one column as it is. The composite
    // boundary reverses its segments and also swaps the ends of each, so that it stays connected:
    // (0, 0) to (1, 1), to (1, 0), to (0, 0).
    const Case cases[] = {
        {"2D arc: radius", "( 10011 2 0 0 2 0 0 2 0.01 )", "( 10011 2 0 0 2 0 0 -2 0.01 )"},
        {"3D elliptic arc: both axis lengths",
         "( 13 3 0 0 0 1.5 0 0 0 0 3 1.5 1 0 0 0 0 1 0.01 )", "( 13 3 0 0 0 1.5 0 0 0 0 -3 -1.5 1 0 0 0 0 1 0.01 )"},
        {"revolution surface: angle", "( 29 ( 5 1 0 0 2 0 0 ) 0 0 0 0 1 0 6 0.01 )",
         "( 29 ( 5 1 0 0 2 0 0 ) 0 0 0 0 1 0 -6 0.01 )"},
        {"rotation surface 1: last word", "( 61 0 0 0 0 0 1 ( 5 1 0 0 1 0 1 ) 6 )",
         "( 61 0 0 0 0 0 1 ( 5 1 0 0 1 0 1 ) -6 )"},
        {"3D board: widths", "( 105 ( 5 0 0 0 4 0 0 ) 0.1 0.2 3 0 1 0 )", "( 105 ( 5 0 0 0 4 0 0 ) 0.2 0.1 3 0 1 0 )"},
        {"2D board: last two words", "( 10105 ( 10005 0 0 4 0 ) 0.1 0.2 )", "( 10105 ( 10005 0 0 4 0 ) 0.2 0.1 )"},
        {"mesh of one row", "( 53 i:1:3 i:0:0 0 0 0 1 0 0 2 0 0 )", "( 53 i:1:3 i:0:0 2 0 0 1 0 0 0 0 0 )"},
        {"mesh of one column", "( 53 i:3:1 i:0:0 0 0 0 1 0 0 2 0 0 )", "( 53 i:3:1 i:0:0 0 0 0 1 0 0 2 0 0 )"},
        {"2D mesh with vectors", "( 10054 i:1:2 0 0 0 1 1 0 0 1 )", "( 10054 i:1:2 1 0 0 1 0 0 0 1 )"},
        {"face with a composite boundary of three segments",
         "( 25 ( 23 ( 5 0 0 0 1 0 0 ) ( 5 1 0 0 1 1 0 ) ( 5 1 1 0 0 0 0 ) ) 0 0 1 )",
         "( 25 ( 23 ( 5 0 0 0 1 1 0 ) ( 5 1 1 0 1 0 0 ) ( 5 1 0 0 0 0 0 ) ) 0 0 1 )"},
    };
    for (const Case& c : cases) {
        Words w = parse(c.in);
        a7RepairOrientation(w.data(), static_cast<int32_t>(w.size()));
        EXPECT_EQ(w, parse(c.out)) << c.what << "\n" << dump(w);
    }
}

// Reversal, unlike the repair above, runs an element backwards along the same curve: the ends of
// an arc change places and its sense turns with them, so it still covers the same points.
TEST_F(Transform, ReversalOfRegions)
{
    struct Case {
        const char* what;
        std::string in, out;
    };
    // Records move as units. The textured loop has 15 words in three records of five, so the first
    // and last change places and the middle one stays; reversing single words or triples would
    // part texture coordinates from their points.
    const Case cases[] = {
        {"2D arc: ends swapped, radius turned", "( 10011 2 0 0 2 0 0 2 0.01 )", "( 10011 0 2 2 0 0 0 -2 0.01 )"},
        {"3D arc: ends swapped, normal turned", "( 11 2 0 0 0 2 0 0 0 0 2 0 0 1 0.01 )",
         "( 11 0 2 0 2 0 0 0 0 0 2 0 0 -1 0.01 )"},
        {"Bezier of three points keeps its middle", "( 16 0.01 i:1:0 0 0 0 1 1 0 2 0 0 )",
         "( 16 0.01 i:1:0 2 0 0 1 1 0 0 0 0 )"},
        {"textured loop: records of five", "( 14 0 0 0 0 0 1 0 0 1 0 1 1 0 1 1 )", "( 14 1 1 0 1 1 1 0 0 1 0 0 0 0 0 0 )"},
        {"polyline with vectors: pairs stay together", "( 10007 0 0 1 0 1 0 0 1 )", "( 10007 1 0 0 1 0 0 1 0 )"},
        {"other kinds stay", "( 10 2 0 0 0 0 0 2 0 0 1 0.01 )", "( 10 2 0 0 0 0 0 2 0 0 1 0.01 )"},
    };
    for (const Case& c : cases) {
        Words w = parse(c.in);
        // The length passed counts the words after the header, hence the size less one.
        a7inrv(w.data(), static_cast<int32_t>(w.size()) - 1);
        EXPECT_EQ(w, parse(c.out)) << c.what << "\n" << dump(w);
    }
    // A region shorter than its element's count is left alone.
    Words w = parse("( 6 0 0 0 1 0 0 2 0 0 )");
    const Words before = w;
    // The header announces nine words but the region has five, so a reversal by the header's count
    // would reach beyond the region.
    a7inrv(w.data(), 5);
    EXPECT_EQ(w, before);
}

}  // namespace
