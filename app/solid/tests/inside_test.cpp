// Points of figures against solids, and the contact of two figures.
#include "solid/contact.h"

#include "solidtest.h"

namespace soltest {
namespace inside_tests {

// The classifier double: a half-space test of a convex polyhedron of faces
// with normals (25), counting its calls and checking the set-up it gets.
struct ClassifierLog {
    // The number of times the classifier was reached. A test compares two readings of it to show
    // that a call ended before any classification.
    int32_t calls = 0;
    int32_t faces = 0;
    // Starts true and can only drop to false, so one badly set-up face in any call since the last
    // reset stays visible.
    bool framesCleared = true;
    // A nonzero value makes the double fail with that status. It does so before it writes a class,
    // but after the call and its face count are logged.
    int32_t failWith = 0;
};
// The double is installed as a plain function with no context argument, so it reports through this
// one static object. The object outlives a test, which is why SetUp has to reset it.
ClassifierLog& log()
{
    static ClassifierLog l;
    return l;
}

// Writes class 1 for a point inside, 0 outside and -1 on the boundary. The inside answer holds for
// convex solids only, as it means no more than being behind every face plane.
int32_t halfSpaces(const double* p, avFaceSet* set, const double* const* faces, double* const* boxes, double** frames,
                   int32_t* cls, const double** face)
{
    ++log().calls;
    log().faces = set->faceCount;
    if (log().failWith) return kv::fail(log().failWith);
    bool on = false;
    for (int32_t i = 0; i < set->faceCount; ++i) {
        // The caller has to hand over null frames and a box for each face. The double only notes a
        // breach, and the test checks the flag later.
        if (frames[i] != nullptr || boxes[i] == nullptr) log().framesCleared = false;
        const double* f = faces[i];
        // The count leaves out the header word, so the last three words start at count - 2. A
        // four-sided face has 1 + 1 + 12 + 3 = 17 words and a count of 16, which puts the normal
        // at words 14 to 16. The first vertex is at word 2, after the headers of the face and of
        // its vertex block.
        const double* n = f + countOf(f) - 2;
        const double* v = f + 2;
        // With a unit normal this is the signed distance from the face plane, positive on the
        // outer side.
        const double s = (p[0] - v[0]) * n[0] + (p[1] - v[1]) * n[1] + (p[2] - v[2]) * n[2];
        // One plane with the point in front of it settles the matter, so the remaining faces need
        // no look.
        if (s > 0.001) {
            *cls = 0;
            return 0;
        }
        // The loop must go on after a hit, since a point in one face's plane can still be outside
        // another. In the box 0 to 10, (11, 5, 10) has s = 0 at the top face, then s = 1 at the x
        // = 10 face, and ends as outside.
        if (s >= -0.001) {
            on = true;
            *face = f;
        }
    }
    *cls = on ? -1 : 1;
    return 0;
}
// Hands the face pointers through unchanged and reports no words used, so the classifier sees the
// very records of the stream.
int32_t sameFaces(const double* const* faces, int32_t n, double*, const double** plain, int32_t* used)
{
    for (int32_t i = 0; i < n; ++i) plain[i] = faces[i];
    *used = 0;
    return 0;
}

// An axis-aligned box from lo to hi as a polyhedron of outward faces.
Words box(double lo, double hi)
{
    // Turns a pattern of zeros and ones into corner coordinates: 0 becomes the low bound, anything
    // else the high one. With 4 and 6, the pattern 0, 1, 0 gives 4, 6, 4.
    auto f = [](std::vector<double> v, double l, double h) {
        for (double& x : v) x = x == 0 ? l : h;
        return v;
    };
    // The loops run counter-clockwise as seen from outside, in agreement with their normals. The
    // whole stream is 1 + 6 * 17 = 103 words.
    return StreamBuilder().group(39, [&](auto& p) {
        p.faceN(25, 8, f({0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}, lo, hi), {0, 0, -1})
            .faceN(25, 8, f({0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1}, lo, hi), {0, 0, 1})
            .faceN(25, 8, f({0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}, lo, hi), {0, -1, 0})
            .faceN(25, 8, f({0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0}, lo, hi), {0, 1, 0})
            .faceN(25, 8, f({0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0}, lo, hi), {-1, 0, 0})
            .faceN(25, 8, f({1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1}, lo, hi), {1, 0, 0});
    }).build();
}

class Inside : public SolidTest {
protected:
    // A failWith left by an earlier test would make the next one fail, hence the fresh log. The
    // two entries are filled in before install() is called.
    void SetUp() override
    {
        SolidTest::SetUp();
        log() = ClassifierLog{};
        booleans_.avvcpt = halfSpaces;
        booleans_.avPlainFaces = sameFaces;
        install();
    }
};

TEST_F(Inside, PointsAgainstASolid)
{
    const Words solid = box(0, 10);
    struct Case {
        double p[3];
        int32_t cls;
    };
    // The third point has x = 10, exactly in the plane of the last face, so its distance there is
    // 0 and the class is -1.
    const Case kCases[] = {{{5, 5, 5}, 1}, {{5, 5, 11}, 0}, {{10, 5, 5}, -1}};
    for (const Case& c : kCases) {
        // 9 is no class, so a result that was not written would show up.
        int32_t cls = 9;
        EXPECT_EQ(a8chic(c.p, solid.data(), size32(solid), &cls), 0);
        EXPECT_EQ(cls, c.cls) << c.p[0] << " " << c.p[1] << " " << c.p[2];
    }
    // The face count comes from the last call alone, whereas the flag below covers all three.
    EXPECT_EQ(log().faces, 6);
    EXPECT_TRUE(log().framesCleared);
    // The classifier's failure is passed on.
    log().failWith = 20;
    int32_t cls = 9;
    EXPECT_EQ(a8chic(kCases[0].p, solid.data(), size32(solid), &cls), 20);
    EXPECT_EQ(azerr, 20);
    // Without a classifier: 2, class 0.
    kv::lateTable<BooleansApi>().install(nullptr);
    // failWith is still 20 here, so a status of 2 also shows that the double was not reached.
    EXPECT_EQ(a8chic(kCases[0].p, solid.data(), size32(solid), &cls), 2);
    EXPECT_EQ(cls, 0);
}

TEST_F(Inside, FirstPointOfAFigure)
{
    const Words solid = box(0, 10);
    int32_t cls = 9;
    // Attributes, a bracket and 2D records come before the first 3D point.
    const Words inside = StreamBuilder()
                             .colourNo(2)
                             .push(137, [](auto& b) { b.record(2, {50, 50, 50}); })
                             .seg(60, 60, 70, 70)
                             .set([](auto& b) { b.seg({5, 5, 5}, {50, 50, 50}); })
                             .build();
    // The first 3D point that counts is (5, 5, 5). Reading the bracketed point, or the segment's
    // far end, would give (50, 50, 50) and class 0 instead.
    EXPECT_EQ(a8kcmn_av(inside.data(), size32(inside), solid.data(), size32(solid), &cls), 0);
    EXPECT_EQ(cls, 1);
    const Words face = StreamBuilder().face({{20, 0, 0}, {21, 0, 0}, {20, 1, 0}}).build();
    EXPECT_EQ(a8kcmn_av(face.data(), size32(face), solid.data(), size32(solid), &cls), 0);
    // The face is judged by its first vertex, (20, 0, 0), which is beyond the x = 10 side.
    EXPECT_EQ(cls, 0);
    // No point at all, or no polyhedron: class 0; the latter without work.
    const Words flat = StreamBuilder().colourNo(2).seg(1, 1, 2, 2).build();
    EXPECT_EQ(a8kcmn_av(flat.data(), size32(flat), solid.data(), size32(solid), &cls), 0);
    EXPECT_EQ(cls, 0);
    // Kept so that the comparison at the end can show that a figure without a polyhedron does not
    // reach the classifier.
    const int32_t calls = log().calls;
    const Words notPolyhedron = StreamBuilder().set([](auto& b) { b.square(0, 0, 1, 1); }).build();
    EXPECT_EQ(a8kcmn_av(inside.data(), size32(inside), notPolyhedron.data(), size32(notPolyhedron), &cls), 0);
    EXPECT_EQ(cls, 0);
    EXPECT_EQ(log().calls, calls);
}

TEST_F(Inside, FaceTableFullAndNoWorkBuffer)
{
    // Ten faces of two words each in 21 words: room for three.
    StreamBuilder b;
    b.open(39);
    // Each face is a header and an empty vertex block, 2 words. With the group's header that makes
    // 1 + 10 * 2 = 21.
    for (int i = 0; i < 10; ++i) b.element(26, {StreamBuilder::ints(8, 0)});
    const Words crowded = b.close().build();
    const double p[3] = {0, 0, 0};
    int32_t cls = 9;
    EXPECT_EQ(a8chic(p, crowded.data(), size32(crowded), &cls), 5);
    EXPECT_EQ(azerr, 5);
    const Words point = StreamBuilder().record(2, {1, 1, 1}).build();
    // The figure has a usable point, so the full face table is met on this path too and comes back
    // with the same status.
    EXPECT_EQ(a8kcmn_av(point.data(), size32(point), crowded.data(), size32(crowded), &cls), 5);
    const Words solid = box(0, 10);
    // Work buffers are refused from here to the end of the test. The solid itself is in order, so
    // 10 can only come from the refusal.
    ExhaustedWords full;
    EXPECT_EQ(a8chic(p, solid.data(), size32(solid), &cls), 10);
}

// Status and result are separate answers. The result is 0 for no contact, 1 for contact, 2 when A
// holds B and 3 when B holds A; the status is 2 for a figure with text and 3 for 2D mixed with 3D.
TEST_F(Inside, ContactOfTwoFigures)
{
    struct Case {
        const char* what;
        Words a, b;
        int32_t status, result;
    };
    // The two point pairs bracket the contact tolerance, which lies between 0.0009 and 0.0011. In
    // the nested boxes no faces meet, so the answer depends on the classifier: the corners of the
    // box 4 to 6 are inside the box 0 to 10. Exchanging the figures turns 2 into 3.
    const Case kCases[] = {
        {"attributes only", StreamBuilder().colourNo(1).build(), StreamBuilder().lineWidth(0.5f).build(), 0, 0},
        {"points 0.0009 apart", StreamBuilder().record(2, {1, 1, 1}).build(),
         StreamBuilder().record(2, {1.0009, 1, 1}).build(), 0, 1},
        {"points 0.0011 apart", StreamBuilder().record(2, {1, 1, 1}).build(),
         StreamBuilder().record(2, {1.0011, 1, 1}).build(), 0, 0},
        {"segments crossing at their midpoints", StreamBuilder().seg({0, 0, 0}, {2, 2, 0}).build(),
         StreamBuilder().seg({0, 2, 0}, {2, 0, 0}).build(), 0, 1},
        {"segments apart", StreamBuilder().seg({0, 0, 0}, {2, 0, 0}).build(),
         StreamBuilder().seg({0, 2, 0}, {2, 2, 0}).build(), 0, 0},
        {"point on a polyline, inside a set", StreamBuilder().set([](auto& s) { s.poly(6, {0, 0, 0, 4, 0, 0}); }).build(),
         StreamBuilder().colourNo(3).record(2, {2, 0, 0}).build(), 0, 1},
        {"segment through a face", StreamBuilder().square(0, 0, 2, 2).build(),
         StreamBuilder().seg({1, 1, -1}, {1, 1, 1}).build(), 0, 1},
        {"arc meeting a segment", StreamBuilder().seg({-2, 0, 0}, {2, 0, 0}).build(),
         StreamBuilder().circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}).build(), 0, 1},
        {"text in A", StreamBuilder().record(42, {1, 2}).build(), StreamBuilder().record(2, {0, 0, 0}).build(), 2, 0},
        {"text in B", StreamBuilder().record(2, {0, 0, 0}).build(), StreamBuilder().record(42, {1, 2}).build(), 2, 0},
        {"a 2D with a 3D segment", StreamBuilder().seg(0, 0, 1, 1).build(),
         StreamBuilder().seg({0, 1, 0}, {1, 0, 0}).build(), 3, 0},
        {"A holds B", box(0, 10), box(4, 6), 0, 2},
        {"B holds A", box(4, 6), box(0, 10), 0, 3},
        {"polyhedra apart", box(0, 1), box(4, 6), 0, 0},
        {"a point inside a polyhedron B", StreamBuilder().record(2, {5, 5, 5}).build(), box(0, 10), 0, 3},
    };
    for (const Case& c : kCases) {
        // The refused pairs expect 0, not 9, so the result has to be written even when the status
        // is an error.
        int32_t result = 9;
        EXPECT_EQ(a8ElemTouch(c.a.data(), size32(c.a), c.b.data(), size32(c.b), &result), c.status) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST_F(Inside, ContainmentPassesOnAFailingClassifier)
{
    const Words big = box(0, 10), small = box(4, 6);
    log().failWith = 20;
    int32_t result = 9;
    // The faces of the two boxes do not touch, so the call goes on to ask the classifier and
    // returns its status. The result still becomes 0.
    EXPECT_EQ(a8ElemTouch(big.data(), size32(big), small.data(), size32(small), &result), 20);
    EXPECT_EQ(result, 0);
}

}  // namespace inside_tests
}  // namespace soltest

namespace soltest {
namespace polygon_tests {

class Polygon : public SolidTest {};

// The square (0,0)-(10,10), counter-clockwise.
const double kSquare[8] = {0, 0, 10, 0, 10, 10, 0, 10};

// Result 2 means inside, 1 partly inside or on the boundary, and 0 outside or nothing to test.
TEST_F(Polygon, StreamsAgainstAPolygon)
{
    struct Case {
        const char* what;
        Words stream;
        int32_t result;
    };
    // A lone point on the boundary gives 1, but a segment from (5, 5) that ends on it at (10, 5)
    // still counts as inside. The face around the polygon gives 1 although none of its corners is
    // inside. The four words after the 10154 header are not part of its count; a walk that trusted
    // the count would take 50 for a header.
    const Case kCases[] = {
        {"empty", Words{}, 0},
        {"only passed-over records", StreamBuilder().colourNo(1).seg({1, 1, 0}, {2, 2, 0}).record(10042, {1, 2}).build(), 0},
        {"a point inside", StreamBuilder().record(10002, {5, 5}).build(), 2},
        {"a point on the boundary", StreamBuilder().record(10002, {10, 5}).build(), 1},
        {"one point in, one out", StreamBuilder().record(10002, {5, 5}).record(10002, {15, 5}).build(), 1},
        {"points outside", StreamBuilder().record(10002, {-5, 5}).record(10002, {15, 5}).build(), 0},
        {"a segment touching the boundary at one end", StreamBuilder().seg(5, 5, 10, 5).build(), 2},
        {"a segment crossing", StreamBuilder().seg(5, 5, 15, 5).build(), 1},
        {"a closed polyline repeating its first point",
         StreamBuilder().poly(10008, {2, 2, 8, 2, 8, 8, 2, 2}).build(), 2},
        {"a closed polyline whose closing side crosses",
         StreamBuilder().poly(10008, {2, 2, 8, 2, 15, 8}).build(), 1},
        {"a face inside, in a set", StreamBuilder().set2([](auto& b) { b.face2({2, 2, 8, 2, 8, 8}); }).build(), 2},
        {"a face around the polygon", StreamBuilder().face2({-5, -5, 15, -5, 15, 15, -5, 15}).build(), 1},
        {"a face beside it", StreamBuilder().face2({20, 0, 30, 0, 30, 10}).build(), 0},
        {"a 10154 record passed by four words",
         StreamBuilder().element(10154, {}).raw({50, 50, 60, 60}).record(10002, {5, 5}).build(), 2},
    };
    for (const Case& c : kCases) {
        int32_t result = -1;
        // The 4 counts points, not words: the square is eight doubles.
        ASSERT_EQ(a8kc2dBox(c.stream.data(), size32(c.stream), kSquare, 4, &result), 0) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
    }
    const Words point = StreamBuilder().record(10002, {5, 5}).build();
    ExhaustedWords full;
    int32_t result = -1;
    EXPECT_EQ(a8kc2d(point.data(), size32(point), kSquare, 4, kSquareBox, &result), 10);
    // When the work buffer is refused the result is left as it was, so callers must look at the
    // status first.
    EXPECT_EQ(result, -1);
}

}  // namespace polygon_tests
}  // namespace soltest
