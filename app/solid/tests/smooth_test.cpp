// Smooth vertex normals of polyfaces.
#include "solid/construct.h"

#include "solidtest.h"

namespace soltest {
namespace smooth_tests {

// Runs a8SmoothNormals on small groups of faces and reads the output by fixed offsets. The helper
// face() appends one face to a group, cube() builds a closed solid from six of them, and the group
// header is written last, once its length is known. The tests vary the crease limit and then cover
// coplanar neighbours, repeated closing points, refused input and short output space.
class SmoothNormals : public SolidTest {};

using P3 = std::array<double, 3>;
void face(Words& g, std::vector<P3> pts, P3 normal)
{
    // The count 3n + 4 covers the inner header, 3n coordinates and the three normal values that
    // follow without a header. Four points give 16, so the face takes 17 words with its own
    // header.
    g.push_back(kv::db::makeHeader(25, int32_t(3 * pts.size() + 4)));
    g.push_back(kv::db::makeHeader(8, int32_t(3 * pts.size())));
    for (auto& p : pts) g.insert(g.end(), p.begin(), p.end());
    g.insert(g.end(), normal.begin(), normal.end());
}
// The unit cube as a polyface (38), faces counter-clockwise from outside.
Words cube()
{
    // The single zero keeps the place of the group header.
    Words g{0};
    face(g, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 0, -1});
    face(g, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {0, 0, 1});
    face(g, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, -1, 0});
    face(g, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {0, 1, 0});
    face(g, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {-1, 0, 0});
    face(g, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {1, 0, 0});
    // The count leaves out the header itself: 6 faces of 17 words make 102.
    g[0] = kv::db::makeHeader(38, int32_t(g.size() - 1));
    return g;
}

TEST_F(SmoothNormals, CreaseLimitDecidesBetweenFlatAndSmooth)
{
    const Words g = cube();
    const double pi = 3.141592653589793;
    // Neighbouring cube faces have normals pi / 2 apart. A limit just below that keeps every
    // corner flat, while pi lets the faces at a corner be averaged.
    for (const double limit : {pi / 2 - 0.01, pi}) {
        Words out(1000);
        int32_t w = 0;
        ASSERT_EQ(a8SmoothNormals(limit, g.data(), out.data(), 1000, &w), 0);
        ASSERT_EQ(codeOf(out.data()), 38);
        // Each face takes 35 words: two headers, five vertices of position and normal, and the
        // face normal. The total is 1 + 6 * 35 = 211.
        ASSERT_EQ(w, 1 + 6 * (6 * 5 + 5));
        for (int f = 0; f < 6; ++f) {
            const double* h = out.data() + 1 + f * 35;
            ASSERT_EQ(codeOf(h), 25);
            ASSERT_EQ(codeOf(h + 1), 9);
            ASSERT_EQ(countOf(h + 1), 30);
            // The face normal follows two headers and 30 vertex values.
            const double* fn = h + 32;
            expectNear({h + 2, h + 5}, {h[2 + 24], h[3 + 24], h[4 + 24]}, "first vertex repeated");
            for (int k = 0; k < 5; ++k) {
                const double* p = h + 2 + 6 * k;
                std::vector<double> want;
                if (limit < pi / 2) {
                    want = {fn[0], fn[1], fn[2]};
                } else {
                    // At a corner three perpendicular unit normals add up to (±1, ±1, ±1), whose
                    // length is sqrt(3). The sign is plus where the coordinate is 1.
                    for (int d = 0; d < 3; ++d) want.push_back((p[d] > 0.5 ? 1 : -1) / std::sqrt(3.0));
                }
                expectNear({p + 3, p + 6}, want, "vertex normal");
            }
        }
    }
}

TEST_F(SmoothNormals, SharedEdgesClosingPointsAndFailures)
{
    // Two coplanar faces sharing an edge, the second repeating its first point.
    Words g{0};
    face(g, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1});
    g.insert(g.end(), {kv::db::makeHeader(74, 2), 0, 0});  // an attribute record, passed over
    face(g, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 0, 1});
    g[0] = kv::db::makeHeader(35, int32_t(g.size() - 1));
    Words out(200);
    int32_t w = 0;
    ASSERT_EQ(a8SmoothNormals(0.1, g.data(), out.data(), 200, &w), 0);
    EXPECT_EQ(codeOf(out.data()), 35);
    // Only the two faces are written; the attribute record between them takes no room in the
    // output.
    EXPECT_EQ(w, 1 + 2 * 35);
    EXPECT_EQ(countOf(out.data() + 36 + 1), 30) << "the closing point is not a further corner";
    for (int k = 0; k < 5; ++k) expectNear({&out[36 + 2 + 6 * k + 3], &out[36 + 2 + 6 * k + 6]}, {0, 0, 1}, "normal");

    const Words empty = {kv::db::makeHeader(38, 0)};
    EXPECT_EQ(a8SmoothNormals(1, empty.data(), out.data(), 200, &w), 2);
    const Words segment = StreamBuilder().open(38).seg({0, 0, 0}, {1, 0, 0}).close().build();
    EXPECT_EQ(a8SmoothNormals(1, segment.data(), out.data(), 200, &w), 2);
    // Starting one word in presents the first face, code 25, in place of the group.
    EXPECT_EQ(a8SmoothNormals(1, g.data() + 1, out.data(), 200, &w), 2) << "not a group";
    // The first face would end at word 36, but both need 71, so 40 words are too few and the
    // status is 1.
    EXPECT_EQ(a8SmoothNormals(1, g.data(), out.data(), 40, &w), 1);
}

}  // namespace smooth_tests
}  // namespace soltest
