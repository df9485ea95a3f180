// The engines of solids and surfaces through avBooleanOp: volumes, closure
// and the containment, touching and coplanar cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "booleans/driver.h"
#include "booleans/engines.h"
#include "booleans_fixture.h"
#include "kvtest/booleanfixtures.h"
#include "kvtest/solidcheck.h"

namespace booleans_tests {
namespace {

using kvtest::BOX;
using kvtest::PRISM;
using kvtest::Words;

// The top-level elements of a stream: code and words.
struct Top {
    int32_t code;
    int64_t at, words;
};
std::vector<Top> topLevel(const Words& s, int32_t n)
{
    std::vector<Top> r;
    for (int64_t p = 0; p < n;) {
        const int32_t code = kvtest::lowHalf(s[size_t(p)]) & 0xffff, count = kvtest::highHalf(s[size_t(p)]);
        r.push_back({code, p, int64_t{count} + 1});
        p += int64_t{count} + 1;
    }
    return r;
}

class Engines : public BooleansTest {
protected:
    int32_t run(int32_t op, const Words& a, const Words& b, int32_t capacity = 200000)
    {
        out.assign(size_t(capacity) + 1, 0.0);
        written = -1;
        return avBooleanOp(op, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), out.data(), capacity,
                           &written);
    }
    kvtest::SolidReport report() const { return kvtest::checkSolid(out.data(), written); }
    // The solids of the result, each checked on its own.
    std::vector<kvtest::SolidReport> bodies() const
    {
        std::vector<kvtest::SolidReport> r;
        for (const Top& t : topLevel(out, written))
            if (t.code == 39) r.push_back(kvtest::checkSolid(out.data() + t.at, int32_t(t.words)));
        return r;
    }
    Words out;
    int32_t written = -1;
};

const Words A = BOX(0, 0, 0, 10, 10, 10);

// Two boxes that meet along an edge only: their union has that edge four
// times, two faces each way. It comes as one closed shell a part, every
// edge of each with one face each way, of the parts' volumes; a notch that
// cuts a box into two parts meeting along an edge likewise.
TEST_F(Engines, PartsTouchingAlongAnEdgeAreShellsOfTheirOwn)
{
    const struct {
        Words a, b;
        int32_t op;
        std::vector<double> volumes;
    } cases[] = {
        {BOX(3, 4, 8, 5, 6, 9), BOX(5, 5, 4, 8, 6, 8), 1, {4, 12}},
        {BOX(0, 0, 0, 2, 2, 2), BOX(2, 2, 0, 4, 4, 3), 1, {8, 12}},
        {BOX(0, 0, 0, 2, 2, 2), BOX(2, 0, 2, 3, 2, 3), 1, {8, 2}},
        // A diamond notch whose lowest edge lies on the box's bottom face
        // leaves two prisms meeting along that edge.
        {BOX(0, 0, 0, 4, 2, 2), PRISM(4, 2, 1, {2, 0, 2}, -1, 3), 2, {4, 4}},
        // A box and a diamond prism whose edge lies inside the box's side
        // face: the face stays whole, so no edge is shared and one closed
        // solid holds both.
        {BOX(0, 0, 0, 2, 2, 2), PRISM(4, 1, 2, {3, 1, 0}, 0, 2), 1, {12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " volumes " << c.volumes[0] << " " << c.volumes[1]);
        ASSERT_EQ(run(c.op, c.a, c.b), 0);
        const auto parts = bodies();
        ASSERT_EQ(parts.size(), c.volumes.size());
        std::vector<double> volumes;
        for (const auto& part : parts) {
            EXPECT_TRUE(part.closed) << "unpaired " << part.unpaired << " multi " << part.multiPaired;
            volumes.push_back(part.volume);
        }
        std::sort(volumes.begin(), volumes.end());
        std::vector<double> want = c.volumes;
        std::sort(want.begin(), want.end());
        for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(volumes[k], want[k], 1e-9);
    }
}

TEST_F(Engines, OverlappingBoxesInEveryOperation)
{
    const Words B = BOX(5, 5, 5, 15, 15, 15);
    const struct {
        int32_t op;
        bool swap;
        std::vector<double> volumes;
    } cases[] = {
        {1, false, {1875}}, {3, false, {125}}, {2, false, {875}}, {2, true, {875}}, {4, false, {875, 125}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << (c.swap ? " B, A" : " A, B"));
        ASSERT_EQ(run(c.op, c.swap ? B : A, c.swap ? A : B), 0);
        const auto parts = bodies();
        ASSERT_EQ(parts.size(), c.volumes.size());
        for (size_t k = 0; k < parts.size(); ++k) {
            EXPECT_TRUE(parts[k].closed) << "unpaired " << parts[k].unpaired << " multi " << parts[k].multiPaired;
            EXPECT_EQ(parts[k].badNormals, 0);
            EXPECT_NEAR(parts[k].volume, c.volumes[k], 1e-6);
        }
    }
}

TEST_F(Engines, AnOutputOneWordShortIsRefusedAndTheRetryGivesTheSame)
{
    const Words B = BOX(5, 5, 5, 15, 15, 15);
    ASSERT_EQ(run(1, A, B), 0);
    const Words full(out.begin(), out.begin() + written);
    const int32_t need = written;
    EXPECT_EQ(run(1, A, B, need - 1), 1);
    EXPECT_EQ(written, -1);
    ASSERT_EQ(run(1, A, B, need), 0);
    EXPECT_EQ(Words(out.begin(), out.begin() + written), full);
}

TEST_F(Engines, DifferenceSeparatedIntoItsParts)
{
    ASSERT_EQ(run(2, A, BOX(-5, 4, -5, 15, 6, 15)), 0);
    const auto parts = bodies();
    ASSERT_EQ(parts.size(), 2u);
    for (const auto& p : parts) {
        EXPECT_TRUE(p.closed);
        EXPECT_NEAR(p.volume, 400, 1e-6);
    }
}

TEST_F(Engines, CoplanarSidesOfAUnionAreMerged)
{
    ASSERT_EQ(run(1, A, BOX(5, 0, 0, 15, 10, 10)), 0);
    const auto r = report();
    EXPECT_TRUE(r.closed);
    EXPECT_EQ(r.faces, 6);
    EXPECT_NEAR(r.volume, 1500, 1e-6);
}

TEST_F(Engines, TouchingAndCoincidentSolids)
{
    const Words T = BOX(10, 0, 0, 20, 10, 10);
    ASSERT_EQ(run(1, A, T), 0);
    EXPECT_EQ(report().faces, 6);
    EXPECT_TRUE(report().closed);
    EXPECT_NEAR(report().volume, 2000, 1e-6);
    ASSERT_EQ(run(3, A, T), 0);
    EXPECT_EQ(written, 0);
    ASSERT_EQ(run(2, A, T), 0);
    EXPECT_NEAR(report().volume, 1000, 1e-6);

    ASSERT_EQ(run(1, A, A), 0);
    EXPECT_EQ(report().faces, 6);
    EXPECT_NEAR(report().volume, 1000, 1e-6);
    ASSERT_EQ(run(3, A, A), 0);
    EXPECT_NEAR(report().volume, 1000, 1e-6);
    ASSERT_EQ(run(2, A, A), 0);
    EXPECT_EQ(written, 0);

    ASSERT_EQ(run(1, A, BOX(10, 10, 0, 20, 20, 10)), 0);
    EXPECT_EQ(report().unpaired, 0);
    EXPECT_NEAR(report().volume, 2000, 1e-6);
}

TEST_F(Engines, PrismWithCapsInTheBoxPlanes)
{
    const Words P = PRISM(12, 4, 2, {5, 5, 0}, 0, 10);
    const double prism = 0.5 * 12 * 16 * std::sin(2 * std::numbers::pi / 12) * 10;  // 480
    ASSERT_EQ(run(2, A, P), 0);
    EXPECT_TRUE(report().closed);
    EXPECT_NEAR(report().volume, 1000 - prism, 1e-6);
    ASSERT_EQ(run(3, A, P), 0);
    EXPECT_NEAR(report().volume, prism, 1e-6);
    ASSERT_EQ(run(1, A, P), 0);
    EXPECT_NEAR(report().volume, 1000, 1e-6);
}

// Prisms crossing at right angles, the cap of one through the other's axis:
// an edge of each passes a few eps (or a small fraction of one) from the
// other's edge, so that two faces meet at a pair of cut points that each
// snaps its own way. Every part closed and outward, and the parts add up.
TEST_F(Engines, CrossingPrismsWithEdgesASnapApartStayClosed)
{
    const struct {
        int nA;
        double rA;
        int nB;
        double rB;
    } kPairs[] = {{53, 1, 27, 1}, {25, 2, 31, 1}, {63, 1, 62, 1}};
    for (const auto& c : kPairs) {
        SCOPED_TRACE(testing::Message() << c.nA << " against " << c.nB << " sides");
        const Words a = PRISM(c.nA, c.rA, 0, {10, 8, 4}, 0, 10), b = PRISM(c.nB, c.rB, 1, {10, 1, 4}, 4, 10);
        const double va = 0.5 * c.nA * c.rA * c.rA * std::sin(2 * std::numbers::pi / c.nA) * 10;
        const double vb = 0.5 * c.nB * c.rB * c.rB * std::sin(2 * std::numbers::pi / c.nB) * 6;
        const double band = 3 * 0.001 *
                            (kvtest::checkSolid(a.data(), int32_t(a.size())).area +
                             kvtest::checkSolid(b.data(), int32_t(b.size())).area);
        double volume[3] = {};
        for (const int32_t op : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "op " << op);
            ASSERT_EQ(run(op, a, b), 0);
            const kvtest::SolidReport r = report();
            EXPECT_EQ(r.unpaired, 0);
            EXPECT_EQ(r.multiPaired, 0);
            EXPECT_EQ(r.badNormals, 0);
            EXPECT_GT(r.volume, 0);
            volume[op - 1] = r.volume;
        }
        EXPECT_NEAR(volume[1] + volume[2], va, band) << "A - B and A n B make A";
        EXPECT_NEAR(volume[0], va + vb - volume[2], band) << "A u B = A + B - A n B";
    }
}

TEST_F(Engines, ContainedAndApartSolids)
{
    const Words C = BOX(2, 2, 2, 8, 8, 8);
    ASSERT_EQ(run(1, A, C), 0);
    EXPECT_EQ(Words(out.begin(), out.begin() + written), A);
    ASSERT_EQ(run(3, A, C), 0);
    EXPECT_EQ(Words(out.begin(), out.begin() + written), C);
    ASSERT_EQ(run(2, A, C), 0);
    ASSERT_EQ(bodies().size(), 1u);
    EXPECT_TRUE(report().closed);
    EXPECT_NEAR(report().volume, 784, 1e-6);
    ASSERT_EQ(run(2, C, A), 0);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(run(1, A, BOX(20, 20, 20, 30, 30, 30)), -10);
}

TEST_F(Engines, PrismsThroughAndAcross)
{
    ASSERT_EQ(run(2, A, PRISM(32, 3, 2, {5, 5, 0}, -1, 11)), 0);
    EXPECT_TRUE(report().closed);
    EXPECT_NEAR(report().volume, 1000 - 16 * 9 * std::sin(std::numbers::pi / 16) * 10, 1e-6);
    const Words X = PRISM(32, 3, 0, {0, 5, 5}, -1, 11), Y = PRISM(32, 3, 1, {5, 0, 5}, -1, 11);
    const struct {
        int32_t op;
        double volume;
    } cases[] = {{1, 531.615613}, {3, 142.616540}, {2, 194.499536}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        ASSERT_EQ(run(c.op, X, Y), 0);
        EXPECT_EQ(report().unpaired, 0);
        EXPECT_NEAR(report().volume, c.volume, 1e-5);
    }
}

// A faceted sphere: rings x rings faces, quads between the rings and
// triangles at the poles, each with its outward normal.
Words sphere(const kvtest::P3& c, double r, int rings)
{
    const auto at = [&](int i, int j) {
        if (i == 0) return kvtest::P3{c[0], c[1], c[2] - r};
        if (i == rings) return kvtest::P3{c[0], c[1], c[2] + r};
        const double t = std::numbers::pi * i / rings - std::numbers::pi / 2, f = 2 * std::numbers::pi * j / rings;
        return kvtest::P3{c[0] + r * std::cos(t) * std::cos(f), c[1] + r * std::cos(t) * std::sin(f),
                          c[2] + r * std::sin(t)};
    };
    std::vector<Words> faces;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < rings; ++j) {
            const int k = (j + 1) % rings;
            std::vector<kvtest::P3> q;
            if (i == 0) q = {at(0, 0), at(1, k), at(1, j)};
            else if (i == rings - 1) q = {at(i, j), at(i, k), at(rings, 0)};
            else q = {at(i, j), at(i, k), at(i + 1, k), at(i + 1, j)};
            const kvtest::P3 u{q[1][0] - q[0][0], q[1][1] - q[0][1], q[1][2] - q[0][2]};
            const kvtest::P3 v{q[2][0] - q[0][0], q[2][1] - q[0][1], q[2][2] - q[0][2]};
            kvtest::P3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (double& x : n) x /= l;
            faces.push_back(kvtest::face25(q, n));
        }
    return kvtest::group(39, faces);
}

// Finely faceted solids keep a whole ring of faces within any x range: the
// pairs of faces and the classes of the pieces are found through grids of
// the faces' boxes, and every cut must still be made on both sides.
TEST_F(Engines, FacetedSpheresInEveryOperation)
{
    const Words S = sphere({0, 0, 0}, 10, 24), T = sphere({5, 1, 2}, 10, 24);
    const double vs = kvtest::checkSolid(S.data(), int32_t(S.size())).volume;
    const double vt = kvtest::checkSolid(T.data(), int32_t(T.size())).volume;
    double volumes[5] = {};
    for (const int32_t op : {1, 3, 2}) {
        SCOPED_TRACE(op);
        ASSERT_EQ(run(op, S, T, 400000), 0);
        const auto parts = bodies();
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_TRUE(parts[0].closed) << "unpaired " << parts[0].unpaired << " multi " << parts[0].multiPaired;
        EXPECT_EQ(parts[0].badNormals, 0);
        EXPECT_EQ(parts[0].parts, 1);
        volumes[op] = parts[0].volume;
    }
    EXPECT_GT(volumes[3], 0);
    EXPECT_NEAR(volumes[1] + volumes[3], vs + vt, 1e-6 * vs);
    EXPECT_NEAR(volumes[2] + volumes[3], vs, 1e-6 * vs);
}

TEST_F(Engines, TurnedPrismsWithTopsInOnePlane)
{
    // Turned nearly onto the y axis, a point of B's top beside A's top lay
    // in A's plane 14 eps beyond A's edge; the parity along z took it for a
    // point on A, and the part of B's top outside A went missing. Volumes
    // from CGAL's exact Nef polyhedra of the unturned pair.
    const auto turned = [](Words s) {
        for (size_t p = 0; p < s.size();) {
            const int32_t code = kvtest::lowHalf(s[p]) & 0xffff, count = kvtest::highHalf(s[p]);
            if (code == 39) {
                ++p;
                continue;
            }
            for (int32_t k = 0; k <= kvtest::highHalf(s[p + 1]); k += 3) {
                double* q = s.data() + p + 2 + k;
                const kvtest::P3 r = kvtest::turn({q[0], q[1], q[2]}, -2.141888, 1.539996);
                std::copy(r.begin(), r.end(), q);
            }
            p += size_t(count) + 1;
        }
        return s;
    };
    const Words a = turned(PRISM(26, 5, 2, {5, 0, 6}, 4, 6)), b = turned(PRISM(57, 3, 2, {8, 1, 2}, 1, 10));
    const struct {
        int32_t op;
        bool swap;
        double volume;
    } cases[] = {{1, false, 363.529638707}, {2, true, 207.974456920}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        ASSERT_EQ(c.swap ? run(c.op, b, a) : run(c.op, a, b), 0);
        EXPECT_EQ(report().unpaired, 0);
        EXPECT_NEAR(report().volume, c.volume, 1e-3);
    }
}

// Faces that run parallel within the snap band (between eps and 10 eps
// apart) cut slivers whose every test point lies on the other's face.
// Coaxial prisms of one radius and 50 and 51 sides; a prism of radius 1
// whose side lies 1.5 eps from the other's end cap. Volumes from CGAL's
// exact Nef polyhedra.
TEST_F(Engines, FacesParallelWithinTheBand)
{
    const struct {
        Words a, b;
        int32_t op;
        double volume;
    } cases[] = {
        {PRISM(50, 1, 2, {4, 1, 3}, 2, 13), PRISM(51, 1, 2, {4, 1, 3}, 4, 9), 1, 34.4776113},
        {PRISM(63, 4, 1, {9, 6, 10}, 1, 6), PRISM(58, 1, 2, {5, 8, 0}, 8, 14), 1, 264.682775481},
        {PRISM(63, 4, 1, {9, 6, 10}, 1, 6), PRISM(58, 1, 2, {5, 8, 0}, 8, 14), 3, 5.040907146},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        if (run(c.op, c.a, c.b) != 0) {
            ADD_FAILURE() << "refused";
            continue;
        }
        EXPECT_EQ(report().unpaired, 0);
        EXPECT_NEAR(report().volume, c.volume, 1e-2);
    }
}

// An edge of A a fraction of eps off a face of B, ending on it: A's lowest
// edge lies 0.73 eps below B's flat bottom face and ends on it at A's cap.
// A's two faces beside the edge meet that plane 7.6 and 22.7 eps away in
// their own planes, while the cap touches it at the edge's end; the edge is
// put onto the face, so that all of them meet it there. Volumes from CGAL's
// exact Nef polyhedra.
TEST_F(Engines, AnEdgeAFractionOfEpsOffAFaceItEndsOnIsPutOnIt)
{
    const Words a = PRISM(49, 1, 0, {10, 8, 4}, 0, 10), b = PRISM(63, 1, 1, {10, 1, 4}, 4, 10);
    const struct {
        int32_t op;
        bool swap;
        double volume;
    } cases[] = {{1, false, 47.490353365}, {2, false, 28.672030358}, {3, false, 2.657874255}, {2, true, 16.160448752}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.op << (c.swap ? " B - A" : ""));
        ASSERT_EQ(c.swap ? run(c.op, b, a) : run(c.op, a, b), 0);
        EXPECT_EQ(report().unpaired, 0);
        EXPECT_NEAR(report().volume, c.volume, 1e-2);
    }
}

// A strip of one face within eps of the other's plane beside the line where
// the two planes cross at a shallow angle (a sine of 0.06 to 0.09): B's
// side narrows to a strip under A's top face (18/35) or A's bottom runs a
// strip past B's axis a fraction of eps over B's bottom ridge (62/48, B
// moved up by eps). The strip goes with the side of the crossing it lies
// on, as the faces beside it do, not with the face whose band holds it.
// Volumes from CGAL's exact Nef polyhedra.
TEST_F(Engines, AStripInTheBandOfAShallowCrossingTakesItsSide)
{
    const struct {
        Words a, b;
        int32_t op;
        bool swap;
        double volume;
    } cases[] = {
        {PRISM(18, 1, 0, {10, 8, 4}, 0, 10), PRISM(35, 1, 1, {10, 1, 4}, 4, 10), 3, false, 2.615236832},
        {PRISM(18, 1, 0, {10, 8, 4}, 0, 10), PRISM(35, 1, 1, {10, 1, 4}, 4, 10), 2, false, 28.166576067},
        {PRISM(62, 1, 0, {10, 8, 4}, 0, 10), PRISM(48, 1, 1, {10, 1, 4.001}, 4, 10), 1, false, 47.500423391},
        {PRISM(62, 1, 0, {10, 8, 4}, 0, 10), PRISM(48, 1, 1, {10, 1, 4.001}, 4, 10), 2, true, 16.138243575},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.op << (c.swap ? " B - A" : "") << " " << c.volume);
        ASSERT_EQ(c.swap ? run(c.op, c.b, c.a) : run(c.op, c.a, c.b), 0);
        EXPECT_EQ(report().unpaired, 0);
        // Within the band the welds of the result may move a corner by.
        EXPECT_NEAR(report().volume, c.volume, 1e-2);
    }
}

// B's top ridge lies in the plane of A's cap, and a side face of B beside
// it is cut by two side faces of A: the one up to a cap corner of A 0.8 eps
// under the ridge's side, the other from there on to the ridge, 16 eps
// along A's cap edge and within eps of it all the way. That second cut
// divides B's face where its part beyond A meets the ridge; without it the
// face stays whole and its part outside A is taken as inside (a volume 0.96
// too large or small). Volumes from CGAL's exact Nef polyhedra.
TEST_F(Engines, ACutAlongACapEdgeWithinEpsReachesTheRidgeInTheCapsPlane)
{
    const Words a = PRISM(51, 5, 1, {10, 1, 3}, 1, 7), b = PRISM(53, 1, 0, {5, 7, 0}, 4, 12);
    const struct {
        int32_t op;
        bool swap;
        double volume;
    } cases[] = {
        {1, false, 479.633517694}, {3, false, 15.488106334}, {2, false, 454.559605459}, {2, true, 9.585805902}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.op << (c.swap ? " B - A" : ""));
        ASSERT_EQ(c.swap ? run(c.op, b, a) : run(c.op, a, b), 0);
        EXPECT_EQ(report().unpaired, 0);
        EXPECT_EQ(report().badNormals, 0);
        EXPECT_NEAR(report().volume, c.volume, 1e-2);
    }
}

// B's face passes A's ridge at a shallow angle just under it: the two faces
// beside the ridge and the ridge itself put three crossings 3 to 5 eps apart
// (13/51 with B's ridge 0.3 eps under A's, 9/55 with B moved by eps). The
// weld joins the two on the faces, which closes the notch B's face had
// between them; its apex, the ridge's crossing, goes with them in every
// face, so the face beside the ridge that met it there meets its neighbour
// again. Volumes from CGAL's exact Nef polyhedra.
TEST_F(Engines, ThreeCrossingsBesideARidgeAreWeldedAsOne)
{
    const Words a13 = PRISM(13, 1, 0, {10, 8, 4}, 0, 10), b51 = PRISM(51, 1, 1, {10, 1, 4}, 4, 10);
    const Words a9 = PRISM(9, 1, 0, {10, 8, 4}, 0, 10), b55 = PRISM(55, 1, 1, {10.001, 1, 4.001}, 4, 10);
    const struct {
        const Words &a, &b;
        int32_t op;
        bool swap;
        double volume;
    } cases[] = {
        {a13, b51, 1, false, 46.426304683}, {a13, b51, 2, false, 27.624396212}, {a13, b51, 2, true, 16.219298501},
        {a9, b55, 1, false, 45.235563174},  {a9, b55, 2, false, 26.426980542},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.op << (c.swap ? " B - A" : "") << " " << c.volume);
        ASSERT_EQ(c.swap ? run(c.op, c.b, c.a) : run(c.op, c.a, c.b), 0);
        EXPECT_EQ(report().unpaired, 0);
        EXPECT_EQ(report().multiPaired, 0);
        EXPECT_NEAR(report().volume, c.volume, 1e-2);
    }
}

// A's cap corner lies 0.7 eps above B's top face, the cap's edges from it
// at a sine of 0.05 to that face, which runs on into A past the cap (55/28,
// B moved by -eps in x and z). A's sides through those edges cross B's face
// 8 and 25 eps from the corner; the cap is cut there too, not touched at
// the corner, so that B's face is divided where A's cuts end on it, not
// left whole inside A. Volumes from CGAL's exact Nef polyhedra.
TEST_F(Engines, ACapCornerJustAboveAShallowFaceIsCutWhereItsSidesAre)
{
    const Words a = PRISM(55, 1, 0, {10, 8, 4}, 0, 10), b = PRISM(28, 1, 1, {9.999, 1, 3.999}, 4, 10);
    const struct {
        int32_t op;
        bool swap;
        double volume;
    } cases[] = {{1, false, 47.397040732}, {3, false, 2.642355441}, {2, false, 28.705282279}, {2, true, 16.049403012}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.op << (c.swap ? " B - A" : ""));
        ASSERT_EQ(c.swap ? run(c.op, b, a) : run(c.op, a, b), 0);
        EXPECT_EQ(report().unpaired, 0);
        EXPECT_NEAR(report().volume, c.volume, 1e-2);
    }
}

// The two prisms along x touch in the plane x = 17, their caps partly
// overlapping (turned off the axes). A's cap edge from its corner P crosses
// B's bottom side edge 3.4 eps from P: the caps' cut ends there, which the
// weld takes onto P, so B's side face through that edge must go through P
// as well, though P lies more than eps off the edge. Volume from CGAL's
// exact Nef polyhedra of the turned pair.
TEST_F(Engines, AnEdgeThroughACutEndWeldedOntoACornerGoesThroughTheCorner)
{
    const auto turned = [](Words s) {
        for (size_t p = 0; p < s.size();) {
            const int32_t code = kvtest::lowHalf(s[p]) & 0xffff, count = kvtest::highHalf(s[p]);
            if (code == 39) {
                ++p;
                continue;
            }
            for (int32_t k = 0; k <= kvtest::highHalf(s[p + 1]); k += 3) {
                double* q = s.data() + p + 2 + k;
                const kvtest::P3 r = kvtest::turn({q[0], q[1], q[2]}, 0x1.ef7c16e53853p-3, 0x1.37e94518e0182p+1);
                std::copy(r.begin(), r.end(), q);
            }
            p += size_t(count) + 1;
        }
        return s;
    };
    const Words a = turned(PRISM(56, 3, 0, {4, 2, 1}, 6, 13)), b = turned(PRISM(38, 1, 0, {9, 5, 2}, 8, 18));
    ASSERT_EQ(run(1, a, b), 0);
    EXPECT_EQ(report().unpaired, 0);
    EXPECT_EQ(report().multiPaired, 0);
    EXPECT_NEAR(report().volume, 228.778308, 1e-2);
}

// B's bottom ridge lies in A's cap plane exactly eps above A's bottom
// corner, crossing A's two bottom edges a few eps either side of it: A's
// cap keeps the sliver under the ridge, and B's face beside the ridge takes
// the corner into its edge or leaves it out as that sliver's edge along the
// ridge does, not by its own line, which rounding puts a little off the
// sliver's (1 unpaired and 2 doubled edges before). Volumes from CGAL's
// exact Nef polyhedra.
TEST_F(Engines, ACornerEpsUnderARidgeInTheCapsPlaneIsTakenAlikeByBothFaces)
{
    const struct {
        int nA, nB;
        double volume;
    } cases[] = {{48, 24, 378.423913054}, {12, 48, 369.826038881}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nA << "/" << c.nB);
        const Words a = PRISM(c.nA, 3, 0, {10, 8, 4}, 0, 10), b = PRISM(c.nB, 3, 1, {10, 1, 4.001}, 4, 10);
        ASSERT_EQ(run(1, a, b), 0);
        EXPECT_EQ(report().unpaired, 0);
        EXPECT_EQ(report().multiPaired, 0);
        EXPECT_NEAR(report().volume, c.volume, 1e-2);
    }
}

// B's top ridge runs eps before and eps under A's top corner in A's cap
// plane (B moved by -eps in x and z), so A's cap keeps a sliver over B's
// face beside the ridge, its base on that face's line in the cap, its tip
// 1.4 eps in front of that face. The sliver's test points lie within eps of
// both faces at the ridge; the one the test meets first has the sliver's
// base just behind it (or, B square, as far behind as the tip is in front
// of the other), so that face alone took it inside (the intersection and
// the division kept it: 2 unpaired edges and a doubled one). The ridge is
// convex: in front of either face is outside. Volumes from CGAL's exact Nef
// polyhedra.
TEST_F(Engines, ASliverByAConvexRidgeInFrontOfEitherFaceIsOutside)
{
    const struct {
        int nA, rA, nB, rB;
        double common, aMinusB;
    } cases[] = {{8, 1, 6, 1, 2.118712372, 26.165558875},
                 {12, 2, 5, 2, 16.407214999, 103.592785001},
                 {12, 3, 4, 3, 47.384536742, 222.615463258}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nA << "/" << c.nB);
        const Words a = PRISM(c.nA, c.rA, 0, {10, 8, 4}, 0, 10), b = PRISM(c.nB, c.rB, 1, {9.999, 1, 3.999}, 4, 10);
        ASSERT_EQ(run(3, a, b), 0);
        EXPECT_EQ(report().unpaired, 0);
        EXPECT_EQ(report().multiPaired, 0);
        EXPECT_NEAR(report().volume, c.common, 1e-2);
        ASSERT_EQ(run(4, a, b), 0);
        double total = 0;
        for (const auto& part : bodies()) {
            EXPECT_TRUE(part.closed);
            total += part.volume;
        }
        EXPECT_NEAR(total, c.common + c.aMinusB, 1e-2);
    }
}

// B's top ridge runs eps before A's cap at the height of A's top ridge (B
// moved by eps in x), so that A's top corner lies 2.3 eps from each of the
// two points where B's face beside the ridge crosses A's top faces in the
// cap, which lie 4.6 eps apart: the weld took the corner onto the one and
// left the other apart, and the faces through the corner met the one while
// those through the other cut end met the other (2 unpaired edges, one
// doubled). The corner joins the two. Likewise where B's bottom ridge runs
// eps before A's cap eps above A's bottom faces (47/4 with B moved by eps in
// x and z, 49/23 with B moved by eps in x and -eps in z). Volumes from
// CGAL's exact Nef polyhedra.
TEST_F(Engines, ACornerWithinTheWeldOfTwoCutEndsJoinsThem)
{
    const struct {
        int nA, rA, nB, rB, dz;
        int32_t op;
        bool swap;
        double volume;
    } cases[] = {{20, 1, 9, 1, 0, 1, false, 45.783616462},
                 {20, 1, 9, 1, 0, 2, true, 14.881917025},
                 {47, 3, 4, 3, 1, 1, false, 341.142592801},
                 {49, 2, 23, 2, -1, 1, false, 178.681134445},
                 {49, 2, 23, 2, -1, 2, true, 53.361515994}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nA << "/" << c.nB << " op " << c.op << (c.swap ? " B - A" : ""));
        const Words a = PRISM(c.nA, c.rA, 0, {10, 8, 4}, 0, 10),
                    b = PRISM(c.nB, c.rB, 1, {10.001, 1, 4 + 0.001 * c.dz}, 4, 10);
        ASSERT_EQ(c.swap ? run(c.op, b, a) : run(c.op, a, b), 0);
        EXPECT_EQ(report().unpaired, 0);
        EXPECT_EQ(report().multiPaired, 0);
        EXPECT_NEAR(report().volume, c.volume, 1e-2);
    }
}

// B's top ridge runs eps before A's cap and eps over A's top edge (B moved
// by eps in x, -eps in z: 36/13; 28/3 moved by eps in x and z): the cut of
// B's face ends on A's cap edge in the cap, and inside A's top face within
// eps of that edge, exactly eps apart. The top face snapped the end on its
// edge onto the one inside, off the edge the cap keeps it on (3 unpaired
// in every operation). The end nearest the outline now stands for both.
// Volumes from CGAL's exact Nef polyhedra.
TEST_F(Engines, CutEndsSnappedTogetherOnAnEdgeKeepTheOneOnIt)
{
    const Words a36 = PRISM(36, 2, 0, {10, 8, 4}, 0, 10), b13 = PRISM(13, 2, 1, {10.001, 1, 3.999}, 4, 10);
    const Words a28 = PRISM(28, 3, 0, {10, 8, 4}, 0, 10), b3 = PRISM(3, 2, 1, {10.001, 1, 4.001}, 4, 10);
    const struct {
        const Words &a, &b;
        int32_t op;
        double volume;
    } cases[] = {{a36, b13, 1, 176.888458965}, {a36, b13, 3, 20.635043794}, {a36, b13, 2, 104.391644126},
                 {a28, b3, 1, 296.465083602},  {a28, b3, 3, 15.088207719},  {a28, b3, 2, 265.288169066}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.op << " " << c.volume);
        ASSERT_EQ(run(c.op, c.a, c.b), 0);
        EXPECT_EQ(report().unpaired, 0);
        EXPECT_EQ(report().multiPaired, 0);
        EXPECT_NEAR(report().volume, c.volume, 2e-2);
    }
}

// A figure whose faces hold a coordinate that is not finite is refused as
// damaged (4), in either place and by both engines, and nothing is written.
TEST_F(Engines, FiguresThatAreNotFiniteAreRefused)
{
    const Words B = BOX(5, 5, 5, 15, 15, 15);
    const Words P = kvtest::face25({{-5, -5, 5}, {15, -5, 5}, {15, 15, 5}, {-5, 15, 5}}, {0, 0, 1});
    const double inf = std::numeric_limits<double>::infinity();
    for (const double bad : {std::nan(""), inf, -inf}) {
        // The first x of the first face: past the group and face headers
        // and the point-kind word.
        Words damaged = A;
        damaged[3] = bad;
        Words plate = P;
        plate[2] = bad;
        const struct {
            int32_t op;
            const Words *a, *b;
        } cases[] = {
            {1, &damaged, &B}, {2, &damaged, &B}, {3, &damaged, &B}, {4, &damaged, &B}, {1, &B, &damaged},
            {2, &B, &damaged}, {3, &plate, &A},   {2, &plate, &A},   {4, &A, &plate},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "op " << c.op << " value " << bad << " case " << (&c - cases));
            EXPECT_EQ(run(c.op, *c.a, *c.b), 4);
            EXPECT_EQ(written, -1);
        }
    }
}

// The face 25 at z = 5 over the square, upward.
Words plate(double x0, double y0, double x1, double y1)
{
    return kvtest::face25({{x0, y0, 5}, {x1, y0, 5}, {x1, y1, 5}, {x0, y1, 5}}, {0, 0, 1});
}

double areaOf(const Words& s, int32_t n)
{
    double total = 0;
    std::vector<const double*> stack;
    for (int64_t p = 0; p < n;) {
        const int32_t code = kvtest::lowHalf(s[size_t(p)]) & 0xffff, count = kvtest::highHalf(s[size_t(p)]);
        if (code == 38 || code == 39 || code == 35) {
            ++p;
            continue;
        }
        if (code == 25) {
            const double* f = s.data() + p;
            const int32_t values = kvtest::highHalf(f[1]);
            double v[3] = {0, 0, 0};
            const int32_t m = values / 3;
            for (int32_t i = 0; i < m; ++i) {
                const double* a = f + 2 + 3 * i;
                const double* b = f + 2 + 3 * ((i + 1) % m);
                v[0] += a[1] * b[2] - a[2] * b[1];
                v[1] += a[2] * b[0] - a[0] * b[2];
                v[2] += a[0] * b[1] - a[1] * b[0];
            }
            total += 0.5 * std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        }
        p += int64_t{count} + 1;
    }
    return total;
}

TEST_F(Engines, SurfaceAndSolid)
{
    const Words P = plate(-5, -5, 15, 15);
    ASSERT_EQ(run(2, P, A), 0);
    EXPECT_NEAR(areaOf(out, written), 300, 1e-6);
    ASSERT_EQ(run(3, P, A), 0);
    EXPECT_NEAR(areaOf(out, written), 100, 1e-6);
    ASSERT_EQ(run(3, A, P), 0);
    EXPECT_NEAR(areaOf(out, written), 100, 1e-6);
    ASSERT_EQ(run(4, A, P), 0);
    const auto parts = bodies();
    ASSERT_EQ(parts.size(), 2u);
    for (const auto& p : parts) {
        EXPECT_TRUE(p.closed);
        EXPECT_NEAR(p.volume, 500, 1e-6);
    }
    EXPECT_EQ(run(4, A, plate(-5, -5, 5, 15)), -12);
}

// The faces of a result, each top-level element apart: its code and the
// area of its faces.
std::vector<std::pair<int32_t, double>> surfaceParts(const Words& s, int32_t n)
{
    std::vector<std::pair<int32_t, double>> parts;
    for (const Top& t : topLevel(s, n)) {
        const Words part(s.begin() + t.at, s.begin() + t.at + t.words);
        parts.push_back({t.code, areaOf(part, int32_t(part.size()))});
    }
    return parts;
}

TEST_F(Engines, TwoSurfacesDivided)
{
    // The plate at z = 5 over [0, 10]^2 by the wall x = 4 standing through it.
    const Words wall = kvtest::face25({{4, -5, 0}, {4, 15, 0}, {4, 15, 10}, {4, -5, 10}}, {1, 0, 0});
    ASSERT_EQ(run(4, plate(0, 0, 10, 10), wall), 0);
    auto parts = surfaceParts(out, written);
    ASSERT_EQ(parts.size(), 2u);
    // A part of one face is that face, bare.
    EXPECT_EQ(parts[0].first, 25);
    EXPECT_EQ(parts[1].first, 25);
    EXPECT_NEAR(parts[0].second + parts[1].second, 100, 1e-6);
    EXPECT_NEAR(std::min(parts[0].second, parts[1].second), 40, 1e-6);

    // The plate as two faces meeting at x = 6: the part of two faces is a
    // polyface 38, the other a bare face.
    const Words two = kvtest::group(38, {kvtest::face25({{0, 0, 5}, {6, 0, 5}, {6, 10, 5}, {0, 10, 5}}, {0, 0, 1}),
                                         kvtest::face25({{6, 0, 5}, {10, 0, 5}, {10, 10, 5}, {6, 10, 5}}, {0, 0, 1})});
    ASSERT_EQ(run(4, two, wall), 0);
    parts = surfaceParts(out, written);
    ASSERT_EQ(parts.size(), 2u);
    std::sort(parts.begin(), parts.end());
    EXPECT_EQ(parts[0].first, 25);
    EXPECT_NEAR(parts[0].second, 40, 1e-6);
    EXPECT_EQ(parts[1].first, 38);
    EXPECT_NEAR(parts[1].second, 60, 1e-6);

    // A wall that does not reach across the plate divides nothing.
    const Words short_ = kvtest::face25({{4, 2, 0}, {4, 8, 0}, {4, 8, 10}, {4, 2, 10}}, {1, 0, 0});
    EXPECT_EQ(run(4, plate(0, 0, 10, 10), short_), -12);
}

TEST_F(Engines, OneFaceDividedByACoplanarFace)
{
    // The plate over [0, 10]^2 by the plate over [5, 15] x [-5, 15] in its
    // plane: the part outside it and the part under it, each bare.
    ASSERT_EQ(run(4, plate(0, 0, 10, 10), plate(5, -5, 15, 15)), 0);
    auto parts = surfaceParts(out, written);
    ASSERT_EQ(parts.size(), 2u);
    for (const auto& [code, area] : parts) {
        EXPECT_EQ(code, 25);
        EXPECT_NEAR(area, 50, 1e-6);
    }
    // A coplanar face that covers the plate leaves nothing to divide.
    EXPECT_EQ(run(4, plate(0, 0, 10, 10), plate(-5, -5, 15, 15)), -12);
}

TEST_F(Engines, FaceIntersectWithNothingNearDividesNothing)
{
    avFaceSet a{}, b{};
    avPieceList list{};
    int32_t desc[8];
    int32_t* storage = nullptr;
    ASSERT_EQ(avCutStoreInit(desc, &storage, 10), 0);
    ASSERT_EQ(avFaceIntersect(&a, nullptr, nullptr, nullptr, nullptr, nullptr, &b, nullptr, nullptr, nullptr, desc,
                              nullptr, nullptr, &storage, nullptr, nullptr, &list, nullptr),
              0);
    EXPECT_EQ(a.firstUnsettled, 0);
    EXPECT_EQ(list.insideEnd + list.oppositeEnd + list.sameEnd, 0);
    avCutStoreFree(&storage);
}

}  // namespace
}  // namespace booleans_tests
