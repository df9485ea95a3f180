// Polygon validity codes of agchek and the averaged vertex normals of agampv.
#include "engine_fixture.h"
#include "graphics/faces.h"

namespace polychecktest {
using enginetest::code;
using enginetest::count;
using enginetest::Engine;
using enginetest::hdr;
using enginetest::high;
using enginetest::ints;
using enginetest::low;
using enginetest::groupOf;
using enginetest::Words;

// Builds small word streams of polygon elements and pins the answers of two routines to them.
// agchek returns one validity code per stream and leaves the same code in azerr. agampv writes a
// second stream in which each face vertex is followed by its averaged normal, and reports the
// words used through its last argument. Both take lengths in words, not bytes, and both must cope
// with faces nested in groups.
Words face(int32_t c, int32_t kind, const Words& values, const Words& normal = {})
{
    return enginetest::faceElement(c, kind, values, normal);
}
int32_t chek(const Words& s) { return agchek(s.data(), static_cast<int32_t>(s.size())); }

using PolyCheck = Engine;

TEST_F(PolyCheck, ValidityCodes)
{
    const Words up{0, 0, 1}, down{0, 0, -1};
    const Words tri{0, 0, 0, 10, 0, 0, 0, 10, 0};
    const Words triClosed{0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 0};
    const Words quad{0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
    // The corners of quad in opposite order, so the loop runs clockwise seen from +z and disagrees
    // with up. The table expects 0 for that pairing, while the open triangle with down gives 26.
    const Words quadDown{0, 0, 0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    // In the bow ties, the edges (0,0)-(10,10) and (10,0)-(0,10) cross at (5,5). The damaged
    // stream's header announces 40 words but only one follows.
    struct Case {
        const char* what;
        Words stream;
        int32_t status;
    } cases[] = {
        {"triangle with closing point", face(25, 8, triClosed, up), 0},
        {"a, b, a", face(26, 8, {0, 0, 0, 5, 0, 0, 0, 0, 0}), 0},
        {"two equal consecutive points", face(26, 8, {0, 0, 0, 10, 0, 0, 10, 0, 0, 0, 10, 0}), 24},
        {"two points", face(26, 8, {0, 0, 0, 10, 0, 0}), 23},
        {"raised corner", face(26, 8, {0, 0, 0, 10, 0, 0, 10, 10, 1, 0, 10, 0}), 27},
        {"planar square in a set", groupOf(35, face(26, 8, quad)), 0},
        {"reversed normal", face(25, 8, tri, down), 26},
        {"reversed normal, closing point", face(25, 8, triClosed, down), 0},
        {"quad reversed", face(25, 8, quadDown, up), 0},
        {"bow tie", face(26, 8, {0, 0, 0, 10, 10, 0, 10, 0, 0, 0, 10, 0}), 28},
        {"2D bow tie", face(10026, 10008, {0, 0, 10, 10, 10, 0, 0, 10}), 28},
        {"damaged", Words{hdr(26, 40), ints(8, 9)}, 5},
    };
    for (const auto& c : cases) {
        // A leftover value that no case expects, so the rows with status 0 also prove that success
        // overwrites azerr.
        azerr = 77;
        EXPECT_EQ(chek(c.stream), c.status) << c.what;
        EXPECT_EQ(azerr, c.status) << c.what;
    }
}

TEST_F(PolyCheck, NestingLimit)
{
    Words s = face(26, 8, {0, 0, 0, 10, 0, 0, 0, 10, 0});
    // Each pass wraps the previous stream once more: 100 levels are accepted, and the 101st gives
    // 21.
    for (int i = 0; i < 100; ++i) s = groupOf(38, s);
    EXPECT_EQ(chek(s), 0);
    s = groupOf(38, s);
    EXPECT_EQ(chek(s), 21);
    // Far larger than the input, so the status 1 below comes from the depth and not from lack of
    // room.
    Words out(4000);
    int32_t n = -1;
    EXPECT_EQ(agampv(s.data(), static_cast<int32_t>(s.size()), out.data(), 4000, &n), 1);
}

TEST_F(PolyCheck, AveragedNormalsOfTwoCoplanarTriangles)
{
    const Words up{0, 0, 1};
    Words in = face(25, 8, {0, 0, 0, 10, 0, 0, 10, 10, 0}, up);
    const Words second = face(25, 8, {0, 0, 0, 10, 10, 0, 0, 10, 0}, up);
    in.insert(in.end(), second.begin(), second.end());
    const Words attr{hdr(71, 1), 3};
    const Words s = groupOf(38, [&] {
        Words w = in;
        // Word 14 is the end of the first face: header, kind word, nine coordinates, three normal
        // words.
        w.insert(w.begin() + 14, attr.begin(), attr.end());  // a non-face inside the run
        return w;
    }());
    Words out(200, -7);
    int32_t n = -1;
    ASSERT_EQ(agampv(s.data(), static_cast<int32_t>(s.size()), out.data(), 200, &n), 0);
    // One group header plus two faces of 23 words: header, kind word, 3 x 6 vertex words, face
    // normal. The two attribute words are gone.
    ASSERT_EQ(n, 47);
    EXPECT_EQ(code(&out[0]), 38);
    EXPECT_EQ(count(&out[0]), 46);
    for (int f = 0; f < 2; ++f) {
        const double* e = out.data() + 1 + 23 * f;
        EXPECT_EQ(code(e), 25);
        EXPECT_EQ(count(e), 22);
        EXPECT_EQ(low(e + 1), 9);
        EXPECT_EQ(high(e + 1), 18);
        for (int v = 0; v < 3; ++v) EXPECT_EQ(Words(e + 5 + 6 * v, e + 8 + 6 * v), up);
        EXPECT_EQ(Words(e + 20, e + 23), up);
    }
    EXPECT_EQ(out[1 + 2 + 6 * 1], 10.0);  // vertex coordinates kept

    // A bent pair: the shared edge's vertices get the normalised sum.
    Words bent = face(25, 8, {0, 0, 0, 10, 0, 0, 0, 10, 0}, up);
    const Words side = face(25, 8, {0, 0, 0, 0, 10, 0, 0, 0, 10}, {1, 0, 0});
    bent.insert(bent.end(), side.begin(), side.end());
    ASSERT_EQ(agampv(bent.data(), static_cast<int32_t>(bent.size()), out.data(), 200, &n), 0);
    // (0,0,1) + (1,0,0) has length sqrt(2), so x and z both become 0.7071.
    EXPECT_NEAR(out[5], std::sqrt(0.5), 1e-12);  // first vertex, shared
    EXPECT_NEAR(out[7], std::sqrt(0.5), 1e-12);
    EXPECT_EQ(Words(out.begin() + 11, out.begin() + 14), up);  // (10, 0, 0) only on the first

    // An empty polyface keeps its header; a face 26 alone is dropped.
    const Words empty = groupOf(38, {});
    ASSERT_EQ(agampv(empty.data(), 1, out.data(), 200, &n), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(count(&out[0]), 0);
    const Words plain = face(26, 8, {0, 0, 0, 10, 0, 0, 0, 10, 0});
    ASSERT_EQ(agampv(plain.data(), static_cast<int32_t>(plain.size()), out.data(), 200, &n), 0);
    EXPECT_EQ(n, 0);
    // The result needs 47 words, so room for 30 is refused with 1.
    EXPECT_EQ(agampv(s.data(), static_cast<int32_t>(s.size()), out.data(), 30, &n), 1);
}

}  // namespace polychecktest
