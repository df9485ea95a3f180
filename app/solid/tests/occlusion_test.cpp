// Occlusion of streams by one face, eps 0.001, parallel unless stated.
#include "hlwa6/box.h"
#include "kvtest/fresh.h"
#include "solid/occlusion.h"
#include "solidtest.h"

namespace soltest {
namespace occlusion_tests {

class Occlusion : public SolidTest {
protected:
    void SetUp() override
    {
        SolidTest::SetUp();
        a8SetHiddenViewState(1, 1.0);
    }
    void TearDown() override
    {
        a8SetHiddenViewState(1, 1.0);
        SolidTest::TearDown();
    }
};

// A horizontal square face 25 from (x0, y0) to (x1, y1) at height z,
// counter-clockwise seen from above.
Words square25(double x0, double y0, double x1, double y1, double z)
{
    return StreamBuilder().faceN(25, 8, {x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z}, {0, 0, 1}).build();
}

// An occluder: its record, box and plane.
struct Occluder {
    Words face;
    double box[6];
    double plane[6];
    explicit Occluder(Words f) : face(std::move(f))
    {
        m_a6boxx(face.data() + 2, countOf(face.data() + 1), 3, 3, box, 0);
        EXPECT_EQ(a8RecNormal(face.data(), plane), 0);
    }
};

struct Result {
    int32_t status = -1, written = -1, changed = -1, hidden = -1;
    Words out;
};

Result occlude(const Words& stream, const double* own, const Occluder& g, int32_t capacity = 512)
{
    Result r;
    r.out.assign(static_cast<size_t>(capacity), 0);
    r.status = a8zc3zx(stream.data(), size32(stream), own, g.face.data(), g.box, g.plane, r.out.data(), capacity,
                       &r.written, &r.changed, &r.hidden);
    if (r.status == 0 && r.changed == 1) r.out.resize(static_cast<size_t>(r.written));
    return r;
}

const double kUp[6] = {0, 0, 0, 0, 0, 1};

// The records of a result that must have changed (none when it did not).
std::vector<Record> changedRecords(const Result& r)
{
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.changed, 1);
    return r.status == 0 && r.changed == 1 ? records(r.out) : std::vector<Record>{};
}

TEST_F(Occlusion, FacesAgainstFaces)
{
    // G inside F's outline and in front: F keeps one face around a hole.
    {
        const Words f = square25(0, 0, 10, 10, 0);
        const Occluder g(square25(3, 3, 6, 6, 5));
        const Result r = occlude(f, kUp, g);
        const auto recs = changedRecords(r);
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0].code, 25);
        // Both squares' corners appear, each at z 0, and the bridge doubles
        // two points: 4 + 4 + 2 points.
        const int32_t values = kv::db::highInt(r.out.data() + 1);
        EXPECT_EQ(values, 3 * 10);
        std::vector<std::pair<double, double>> corners;
        for (int32_t i = 0; i < values / 3; ++i) {
            EXPECT_EQ(r.out[static_cast<size_t>(2 + 3 * i + 2)], 0.0);
            corners.emplace_back(r.out[static_cast<size_t>(2 + 3 * i)], r.out[static_cast<size_t>(3 + 3 * i)]);
        }
        for (const auto& c : {std::pair{0.0, 0.0}, {10.0, 10.0}, {3.0, 3.0}, {6.0, 6.0}})
            EXPECT_NE(std::find(corners.begin(), corners.end(), c), corners.end()) << c.first << "," << c.second;
        EXPECT_EQ(r.hidden, 0);
    }
    struct Case {
        const char* what;
        Words f;
        Words g;
        int32_t changed, written;
    };
    const Case cases[] = {
        {"F inside G and behind: removed", square25(3, 3, 6, 6, 0), square25(0, 0, 10, 10, 5), 1, 0},
        {"coplanar: unchanged", square25(0, 0, 10, 10, 0), square25(3, 3, 6, 6, 0), 0, 0},
        {"G behind F's plane: unchanged", square25(0, 0, 10, 10, 5), square25(3, 3, 6, 6, 0), 0, 0},
        {"F in front of G: unchanged", square25(0, 0, 10, 10, 5), square25(-5, -5, 15, 15, 0), 0, 0},
        {"outlines apart", square25(0, 0, 1, 1, 0), square25(0.5, 3, 2, 4, 5), 0, 0},
    };
    for (const Case& c : cases) {
        const Occluder g(c.g);
        const Result r = occlude(c.f, kUp, g);
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.changed, c.changed) << c.what;
        if (c.changed) { EXPECT_EQ(r.written, c.written) << c.what; }
        EXPECT_EQ(r.hidden, 0) << c.what;
    }
}

// Two faces crossing in the view: F keeps the part G does not cover.
TEST_F(Occlusion, OverlappingFacesKeepTheUncoveredRegion)
{
    const Words f = square25(0, 0, 10, 10, 0);
    const Occluder g(square25(5, -5, 15, 15, 5));
    const Result r = occlude(f, kUp, g);
    const auto recs = changedRecords(r);
    ASSERT_EQ(recs.size(), 1u);
    double area = 0;
    const int32_t n = kv::db::highInt(r.out.data() + 1) / 3;
    for (int32_t i = 0; i < n; ++i) {
        const double* a = r.out.data() + 2 + 3 * i;
        const double* b = r.out.data() + 2 + 3 * ((i + 1) % n);
        area += a[0] * b[1] - b[0] * a[1];
    }
    EXPECT_NEAR(area / 2, 50, 1e-9);
}

TEST_F(Occlusion, SegmentsAndPolylines)
{
    const Occluder g(square25(0, 0, 10, 10, 0));
    // A segment crossing the plane whose back half falls outside a
    // triangle's outline is one polyline again.
    {
        const Occluder tri(StreamBuilder().faceN(25, 8, {0, 0, 0, 10, 0, 0, 10, 10, 0}, {0, 0, 1}).build());
        const Words seg = StreamBuilder().seg({-5, 5, 10}, {5, 5, -10}).build();
        const Result r = occlude(seg, kUp, tri);
        const auto recs = changedRecords(r);
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0].code, 6);
        expectNear(recs[0].payload, {-5, 5, 10, 5, 5, -10}, "rejoined polyline");
    }
    // The third of five records changed: 1, 2, its pieces, 4, 5.
    {
        const Words s = StreamBuilder()
                            .record(2, {50, 50, 0})
                            .seg({20, 20, -1}, {30, 20, -1})
                            .seg({-5, 5, -1}, {15, 5, -1})
                            .seg({20, 30, -1}, {30, 30, -1})
                            .record(2, {60, 60, 0})
                            .build();
        const Result r = occlude(s, kUp, g);
        const auto recs = changedRecords(r);
        ASSERT_EQ(recs.size(), 6u);
        const auto in = records(s);
        EXPECT_EQ(recs[0].payload, in[0].payload);
        EXPECT_EQ(recs[1].payload, in[1].payload);
        expectNear(recs[2].payload, {-5, 5, -1, 0, 5, -1}, "left piece");
        expectNear(recs[3].payload, {10, 5, -1, 15, 5, -1}, "right piece");
        EXPECT_EQ(recs[4].payload, in[3].payload);
        EXPECT_EQ(recs[5].payload, in[4].payload);
    }
    // Nothing meets the occluder's box: no change, nothing written.
    {
        const Words far = StreamBuilder().seg({20, 20, -1}, {30, 20, -1}).build();
        const Result r = occlude(far, kUp, g);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.changed, 0);
        EXPECT_EQ(r.written, 0);
    }
    // An occluder seen edge-on changes nothing.
    {
        const Words wall = StreamBuilder().faceN(25, 8, {0, 5, -5, 10, 5, -5, 10, 5, 5, 0, 5, 5}, {0, -1, 0}).build();
        const Occluder edge(wall);
        const Words seg = StreamBuilder().seg({-5, 6, -1}, {15, 6, -1}).build();
        Words out(64, 0);
        int32_t written = -7, changed = 0;
        EXPECT_EQ(a8sc3z(seg.data(), edge.face.data(), edge.box, edge.plane, out.data(), 64, &written, &changed), 0);
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(written, -7);
    }
}

TEST_F(Occlusion, CompositePiecesAreChainedAgain)
{
    const Occluder g(square25(0, 0, 10, 10, 0));
    const Words s = StreamBuilder()
                        .open(22)
                        .seg({-5, 5, -1}, {-3, 5, -1})
                        .seg({-3, 5, -1}, {15, 5, -1})
                        .close()
                        .build();
    const Result r = occlude(s, kUp, g);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.changed, 1);
    // [22 [5 -5..-3] [6 -3..0]] and a bare [6 10..15].
    const auto recs = recordsEntering(r.out.data(), r.written, {22});
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs[0].code, 22);
    EXPECT_EQ(countOf(r.out.data()), 7 + 7);
    expectNear(recs[1].payload, {-5, 5, -1, -3, 5, -1}, "untouched member");
    expectNear(recs[2].payload, {-3, 5, -1, 0, 5, -1}, "left piece");
    expectNear(recs[3].payload, {10, 5, -1, 15, 5, -1}, "right piece");
}

TEST_F(Occlusion, CirclesAndArcs)
{
    const Occluder g(square25(0, 0, 10, 10, 0));
    const Words hidden = StreamBuilder().circle({6, 5, -1}, {5, 5, -1}, 1, {0, 0, 1}).build();
    const Result gone = occlude(hidden, kUp, g);
    ASSERT_EQ(gone.status, 0);
    EXPECT_EQ(gone.changed, 1);
    EXPECT_EQ(gone.written, 0);

    // A circle half under the occluder: the outer half stays as one arc.
    const Words half = StreamBuilder().circle({12, 5, -1}, {10, 5, -1}, 2, {0, 0, 1}).build();
    const Result r = occlude(half, kUp, g);
    const auto recs = changedRecords(r);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].code, 11);
    expectNear({recs[0].payload.begin(), recs[0].payload.begin() + 6}, {10, 3, -1, 10, 7, -1}, "visible half");

    // A circle behind the plane but outside the outline is copied whole.
    const Words outside = StreamBuilder().circle({21, 20, -1}, {20, 20, -1}, 1, {0, 0, 1}).build();
    Words out(64, 0);
    int32_t written = 0, changed = 0;
    ASSERT_EQ(a8ac3z(outside.data(), g.face.data(), g.box, g.plane, out.data(), 64, &written, &changed), 0);
    EXPECT_EQ(changed, 1);
    ASSERT_EQ(written, size32(outside));
    EXPECT_EQ(Words(out.begin(), out.begin() + written), outside);
    EXPECT_EQ(a8ac3z(outside.data(), g.face.data(), g.box, g.plane, out.data(), 5, &written, &changed), 1);

    // Any circle met in a perspective pass fails the whole call.
    a8SetHiddenViewState(2, 10);
    const Result persp = occlude(hidden, kUp, g);
    EXPECT_EQ(persp.status, 2);
    EXPECT_EQ(azerr, 2);
}

// Perspective at d = 10: screen coordinates, eye-space depths.
TEST_F(Occlusion, PerspectiveFacesAndSegments)
{
    a8SetHiddenViewState(2, 10);
    const Occluder g(square25(3, 3, 6, 6, -10));
    const Result r = occlude(square25(0, 0, 10, 10, -20), kUp, g);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.changed, 1);
    ASSERT_EQ(records(r.out).size(), 1u);
    const int32_t n = kv::db::highInt(r.out.data() + 1) / 3;
    EXPECT_EQ(n, 10);
    for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(r.out[static_cast<size_t>(4 + 3 * i)], -20, 1e-9) << i;

    const Occluder wide(square25(0, 0, 10, 10, -10));
    const Words seg = StreamBuilder().seg({-5, 5, -20}, {15, 5, -20}).build();
    const Result cut = occlude(seg, kUp, wide);
    const auto recs = changedRecords(cut);
    ASSERT_EQ(recs.size(), 2u);
    expectNear(recs[0].payload, {-5, 5, -20, 0, 5, -20}, "left piece");
    expectNear(recs[1].payload, {10, 5, -20, 15, 5, -20}, "right piece");
}

TEST_F(Occlusion, Helpers)
{
    // View and eye conversions are inverse for points in front of the eye.
    const double eye[6] = {1, 2, -4, -3, 0.5, -8};
    double view[6], back[6];
    ASSERT_EQ(aeEyeToView(2, 2, eye, 2, view), 0);
    expectNear({view, view + 6}, {0.5, 1, -4, -0.75, 0.125, -8}, "view");
    a8Unproject(2, view, 2, back);
    expectNear({back, back + 6}, {eye, eye + 6}, "eye");
    EXPECT_EQ(aeEyeToView(7, 2, eye, 2, view), 3);

    // A face 26 of point kind 9 is read every sixth value.
    const Words f9 = [] {
        StreamBuilder b;
        b.open(26).poly(9, {0, 0, 0, 9, 9, 9, 1, 0, 0, 9, 9, 9, 0, 1, 0, 9, 9, 9}).close();
        return b.build();
    }();
    double plane[6];
    ASSERT_EQ(a8RecNormal(f9.data(), plane), 0);
    expectNear({plane, plane + 6}, {0, 0, 0, 0, 0, 1}, "kind 9 plane");
    const Words text = StreamBuilder().seg({0, 0, 0}, {1, 1, 1}).build();
    EXPECT_EQ(a8RecNormal(text.data(), plane), 2);
    // A 149 of no words wraps nothing: the text record after it is not its.
    using kv::db::makeHeader;
    Words after{makeHeader(149, 0), makeHeader(44, 15), 0};  // the frame right after the word of k = 0
    for (double v : {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 7, 7}) after.push_back(v);
    EXPECT_EQ(a8RecNormal(after.data(), plane), 2);
    EXPECT_EQ(a8RecNormal(after.data() + 1, plane), 0);  // read alone it is whole
    azerr = 0;

    // A loop lifted onto a plane facing away is written reversed.
    const double loop[6] = {0, 0, 1, 0, 0, 1};
    const double down[6] = {0, 0, 3, 0, 0, -1};
    double out[16];
    int32_t written = 0;
    ASSERT_EQ(a8LoopToFace(loop, 3, down, out, 16, &written), 0);
    EXPECT_EQ(written, 14);
    expectNear({out + 2, out + 14}, {0, 1, 3, 1, 0, 3, 0, 0, 3, 0, 0, -1}, "reversed face");
    EXPECT_EQ(a8LoopToFace(loop, 3, down, out, 13, &written), 1);

    // Faces to 2D outlines: the first point repeated when missing.
    const Words faces = StreamBuilder().square(0, 0, 1, 1).build();
    double outlines[16];
    ASSERT_EQ(a8FacesToOutlines2(faces.data(), size32(faces), outlines, 16, &written), 0);
    EXPECT_EQ(written, 11);
    EXPECT_EQ(codeOf(outlines), 10008);
    expectNear({outlines + 1, outlines + 11}, {0, 0, 1, 0, 1, 1, 0, 1, 0, 0}, "outline");
    EXPECT_EQ(a8FacesToOutlines2(faces.data(), size32(faces), outlines, 10, &written), 1);

    // Split points: inserted in order, never twice, never beyond the end.
    double list[10] = {0, 0, 10, 0};
    int32_t k = 2;
    const double p5[2] = {5, 0}, p2[2] = {2, 0}, again[2] = {5.0005, 0}, beyond[2] = {12, 0};
    a8InsertSplitPoint(list, &k, p5);
    a8InsertSplitPoint(list, &k, p2);
    a8InsertSplitPoint(list, &k, again);
    a8InsertSplitPoint(list, &k, beyond);
    ASSERT_EQ(k, 4);
    expectNear({list, list + 8}, {0, 0, 2, 0, 5, 0, 10, 0}, "split list");
}

// The library's one reset gives the pass its parallel view back.
TEST_F(Occlusion, TheLibraryResetRestoresTheParallelView)
{
    a8SetHiddenViewState(2, 10);
    kvtest::resetAll();
    EXPECT_EQ(a8GetHiddenViewState().mode, 1);
    EXPECT_EQ(a8GetHiddenViewState().distance, 1.0);
}

}  // namespace occlusion_tests
}  // namespace soltest
