// Consistent face orientation, eps 0.001.
#include "solid/solidtables.h"
#include "solidtest.h"

namespace soltest {
namespace orient_tests {

class Orient : public SolidTest {};

using P = std::array<double, 3>;

// Values of a kind-8 point list.
std::vector<double> flat(std::initializer_list<P> pts)
{
    std::vector<double> v;
    for (const P& p : pts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

// The normal has to agree with the order of the points: for the first face below, the edges
// (0,1,0) and (1,0,0) have the cross product (0,0,-1).
struct CubeFace {
    std::vector<P> pts;
    P normal;
};

// A cube from `lo` with side 1, every face counter-clockwise seen from
// outside; the faces named in `turned` are given inside out.
void cube(StreamBuilder& b, P lo, std::initializer_list<int> turned = {})
{
    auto at = [&](double x, double y, double z) { return P{lo[0] + x, lo[1] + y, lo[2] + z}; };
    const CubeFace faces[] = {
        {{at(0, 0, 0), at(0, 1, 0), at(1, 1, 0), at(1, 0, 0)}, {0, 0, -1}},
        {{at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1)}, {0, 0, 1}},
        {{at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), at(0, 0, 1)}, {0, -1, 0}},
        {{at(0, 1, 0), at(0, 1, 1), at(1, 1, 1), at(1, 1, 0)}, {0, 1, 0}},
        {{at(0, 0, 0), at(0, 0, 1), at(0, 1, 1), at(0, 1, 0)}, {-1, 0, 0}},
        {{at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(1, 0, 1)}, {1, 0, 0}},
    };
    // The numbers in `turned` index the table above. Face 0 is emitted first, and the cube test
    // leaves it unturned because the other faces are brought into line with it.
    for (int i = 0; i < 6; ++i) {
        std::vector<P> pts = faces[i].pts;
        P n = faces[i].normal;
        // Turning reverses the whole point list, first point included, so a second reversal
        // restores it exactly and results can be compared with ==. Negated zeros become -0.0,
        // which still equals 0.
        if (std::find(turned.begin(), turned.end(), i) != turned.end()) {
            std::reverse(pts.begin(), pts.end());
            n = {-n[0], -n[1], -n[2]};
        }
        std::vector<double> v;
        for (const P& p : pts) v.insert(v.end(), p.begin(), p.end());
        b.faceN(25, 8, v, n);
    }
}

Words polyhedron(std::initializer_list<int> turned)
{
    StreamBuilder b;
    b.open(39);
    cube(b, {0, 0, 0}, turned);
    b.close();
    return b.build();
}

TEST_F(Orient, CubeWithThreeFacesTurnedAgreesWithTheSeed)
{
    const Words right = polyhedron({});
    const Words wrong = polyhedron({1, 3, 5});
    // a8mnrm is given no output capacity, so the buffer must already have the input's length;
    // turning a face reorders points and negates its normal but adds no words.
    Words out(wrong.size(), 0);
    ASSERT_EQ(a8mnrm(wrong.data(), size32(wrong), out.data()), 0);
    EXPECT_EQ(out, right);
    // In place, and an already consistent cube is left as it is.
    Words inPlace = wrong;
    ASSERT_EQ(a8mnrm(inPlace.data(), size32(inPlace), inPlace.data()), 0);
    EXPECT_EQ(inPlace, right);
    ASSERT_EQ(a8mnrm(right.data(), size32(right), out.data()), 0);
    EXPECT_EQ(out, right);
}

TEST_F(Orient, FaceWithoutNormalAndRepeatedClosingPoint)
{
    // Two triangles on the edge (0,0,0)-(1,0,0) running it the same way;
    // the second (26, no normal) repeats its first point and is turned.
    // The line after it is left alone.
    const Words s = StreamBuilder()
                        .faceN(25, 8, flat({{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}}), {0, 0, 1})
                        .face({{0, 0, 0}, {1, 0, 0}, {0.5, -1, 0}, {0, 0, 0}})
                        .seg({0, 0, 0}, {1, 0, 0})
                        .build();
    Words out(s.size(), 0);
    ASSERT_EQ(a8mnrm(s.data(), size32(s), out.data()), 0);
    const auto recs = records(out);
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[1].code, 26);
    // Reversing all four points keeps the origin both first and last, so the turned loop stays
    // closed.
    const Words turned = StreamBuilder()
                             .face({{0, 0, 0}, {0.5, -1, 0}, {1, 0, 0}, {0, 0, 0}})
                             .build();
    EXPECT_EQ(recs[1].payload, records(turned)[0].payload);
    EXPECT_EQ(recs[2].payload, records(s)[2].payload);
}

TEST_F(Orient, Failures)
{
    // The cubes share no edge, so the orientation of one cannot be carried over to the other. Each
    // has a turned face, so an unchanged output also shows that no partial turn is left behind.
    StreamBuilder two;
    two.open(39);
    cube(two, {0, 0, 0}, {2});
    cube(two, {5, 0, 0}, {1});
    two.close();
    const Words apart = two.build();
    // Two faces agree when they run their shared edge in opposite directions; with three on
    // (0,0,0)-(1,0,0), two of them always run it the same way.
    const Words threeOnAnEdge = StreamBuilder()
                                    .face({{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}})
                                    .face({{1, 0, 0}, {0, 0, 0}, {0.5, -1, 0}})
                                    .face({{0, 0, 0}, {1, 0, 0}, {0.5, 0, 1}})
                                    .build();
    const Words openList = StreamBuilder()
                               .face({{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}})
                               .faceN(25, 6, flat({{1, 0, 0}, {0, 0, 0}, {0.5, -1, 0}}), {0, 0, 1})
                               .build();
    Words damaged = polyhedron({});
    // Word 0 is the header of group 39, word 1 the first face's and word 2 its point list's, whose
    // real count is 12 for four points; 400 reaches beyond the face.
    damaged[2] = kv::db::makeHeader(8, 400);
    struct Case {
        const char* what;
        const Words* s;
        int32_t status;
        // False leaves the output uncompared; it does not demand a change.
        bool unchanged;
    };
    const Case cases[] = {
        {"two cubes apart", &apart, 2, true},
        {"three faces on one edge", &threeOnAnEdge, 3, false},
        {"a face of an open point list", &openList, 0, true},
        {"a point list past its face", &damaged, 2, true},
    };
    for (const Case& c : cases) {
        for (const bool inPlace : {false, true}) {
            // In place, `out` starts as the input and is also the source. Otherwise it starts as
            // zeros, so a match with the input shows that the stream was copied out even on a
            // failure status.
            Words out = inPlace ? *c.s : Words(c.s->size(), 0);
            const double* src = inPlace ? out.data() : c.s->data();
            EXPECT_EQ(a8mnrm(src, size32(*c.s), out.data()), c.status) << c.what;
            if (c.status != 0) { EXPECT_EQ(azerr, c.status) << c.what; }
            if (c.unchanged) { EXPECT_EQ(out, *c.s) << c.what << (inPlace ? " in place" : ""); }
        }
    }
}

}  // namespace orient_tests
}  // namespace soltest
