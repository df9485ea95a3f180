// Vertex polyfaces, faces given a height or a width and free-form
// surfaces: faces, edges once each, refused lists, and the sweeps and
// surface displays they hand over to.
#include <cstring>

#include "graphics/boxes.h"
#include "solidgen_gens_fixture.h"

namespace solidgen_surfaces_test {
using namespace solidgentest;

class SurfaceGens : public Generators {
protected:
    void SetUp() override
    {
        // The base fixture is prepared first, and the band generators are started on top of it.
        Generators::SetUp();
        agStartBandGenerators();
    }
};

// A vertex polyface: vertex list code, values, face size, face integers.
Words polyface(int32_t list, const Words& values, int32_t n, int32_t size, std::vector<int32_t> numbers)
{
    // Two integers share one word, so an odd list gets a 0 at its end. The n passed in is still
    // written as given: {-4, 0, 1, 2, 3} takes three words while n stays 5.
    if (numbers.size() % 2) numbers.push_back(0);
    // The outer count is a placeholder until the whole element is there. Four vertices and six
    // integers give 1 + 1 + 12 + 1 + 3 = 18 words, so the final count is 17.
    Words e{hdr(213, 0), hdr(list, static_cast<int32_t>(values.size()))};
    e.insert(e.end(), values.begin(), values.end());
    e.push_back(ints(n, size));
    for (size_t k = 0; k < numbers.size(); k += 2) e.push_back(ints(numbers[k], numbers[k + 1]));
    e[0] = hdr(213, static_cast<int32_t>(e.size()) - 1);
    return e;
}
// The corners of the unit square at z = 0, counter-clockwise seen from above, so faces listed in
// this order have normal +z.
const Words kVerts = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};

TEST_F(SurfaceGens, VertexPolyfaceWritesFacesOrEdgesOnce)
{
    // Two triangles that share the diagonal from vertex 0 to vertex 2.
    const Words e = polyface(214, kVerts, 6, 3, {0, 1, 2, 0, 2, 3});
    ASSERT_EQ(gen(agsgfsv, e), 0);
    // Each face is a 25 header and 13 words: a code-8 header, nine coordinates and a normal. With
    // the outer header that is 1 + 2 * 14 = 29.
    EXPECT_EQ(written_, 29);
    EXPECT_EQ(codeAt(&out_[0]), 38);
    EXPECT_EQ(codeAt(&out_[1]), 25);
    EXPECT_EQ(countAt(&out_[1]), 13);
    EXPECT_EQ(codeAt(&out_[2]), 8);
    EXPECT_DOUBLE_EQ(out_[14], 1);  // normal z of the first face
    agOptions.ints[17] = 1;
    ASSERT_EQ(gen(agsgfsv, e), 0);
    // One outer header and five segments of 7 words each, 1 + 5 * 7 = 36; six segments would mean
    // the diagonal was written twice.
    EXPECT_EQ(written_, 36);
    EXPECT_EQ(codeAt(&out_[0]), 35);
    // Five distinct edges, the diagonal once.
    std::vector<std::array<double, 6>> edges;
    for (int32_t p = 1; p < written_; p += 7) {
        ASSERT_EQ(codeAt(&out_[size_t(p)]), 5);
        std::array<double, 6> s;
        std::copy_n(&out_[size_t(p) + 1], 6, s.begin());
        edges.push_back(s);
    }
    // The comparison is exact and depends on direction, so it finds the diagonal only as written
    // from vertex 0 to vertex 2.
    const std::array<double, 6> diagonal = {0, 0, 0, 1, 1, 0};
    EXPECT_EQ(std::count(edges.begin(), edges.end(), diagonal), 1);
    agOptions.ints[17] = 2;
    ASSERT_EQ(gen(agsgfsv, e), 0);
    // A header and four points of three coordinates, not the six corners the two triangles name.
    EXPECT_EQ(written_, 13);
    EXPECT_EQ(codeAt(&out_[0]), 6);
}

TEST_F(SurfaceGens, FaceListsOfFixedAndVaryingSize)
{
    // With n = 0 both complete quads are still read. The 1, 2 left at the end are too few for a
    // face of 4 and add none.
    ASSERT_EQ(gen(agsgfsv, polyface(214, kVerts, 0, 4, {0, 1, 2, 3, 3, 2, 1, 0, 1, 2})), 0);
    EXPECT_EQ(faces(), 2);
    // With size 0 each face starts with its own vertex count. A count of -4 is accepted and gives
    // four vertices, 12 coordinates.
    ASSERT_EQ(gen(agsgfsv, polyface(214, kVerts, 5, 0, {-4, 0, 1, 2, 3})), 0);
    EXPECT_EQ(faces(), 1);
    EXPECT_EQ(countAt(&out_[2]), 12);
    Words withNormals;
    // List 215 holds six numbers a vertex, the position and then the normal (0, 0, 1).
    for (int k = 0; k < 4; ++k) withNormals.insert(withNormals.end(), {kVerts[3 * k], kVerts[3 * k + 1], 0, 0, 0, 1});
    ASSERT_EQ(gen(agsgfsv, polyface(215, withNormals, 6, 3, {0, 1, 2, 0, 2, 3})), 0);
    EXPECT_EQ(codeAt(&out_[2]), 8);  // vertex normals not wanted
    agOptions.ints[6] = 1;
    ASSERT_EQ(gen(agsgfsv, polyface(215, withNormals, 6, 3, {0, 1, 2, 0, 2, 3})), 0);
    EXPECT_EQ(codeAt(&out_[2]), 9);
    // Three vertices with a position and a normal each make 3 * 6 = 18.
    EXPECT_EQ(countAt(&out_[2]), 18);
}

TEST_F(SurfaceGens, DamagedVertexPolyfacesAreRefused)
{
    EXPECT_EQ(gen(agsgfsv, polyface(220, kVerts, 6, 3, {0, 1, 2, 0, 2, 3})), 5);
    // Index 9 lies past the four vertices, and the refusal leaves a written count of 0.
    EXPECT_EQ(gen(agsgfsv, polyface(214, kVerts, 6, 3, {0, 1, 9, 0, 2, 3})), 5);
    EXPECT_EQ(written_, 0);
    EXPECT_EQ(gen(agsgfsv, polyface(214, kVerts, 9, 0, {3, 0, 1, 2})), 5);  // N past the list
    // A negative leading count is allowed, as the accepted -4 list shows, but a negative vertex
    // index is refused.
    EXPECT_EQ(gen(agsgfsv, polyface(214, kVerts, 5, 0, {-4, 0, -1, 2, 3})), 5);
    agOptions.ints[17] = 1;
    EXPECT_EQ(gen(agsgfsv, polyface(214, kVerts, 6, 3, {0, 1, 2, 0, 2, 7})), 5);
    // The edge option is still set, so the valid list needs 36 words and a room of 20 fails with
    // status 1.
    EXPECT_EQ(gen(agsgfsv, polyface(214, kVerts, 6, 3, {0, 1, 2, 0, 2, 3}), 20), 1);
}

TEST_F(SurfaceGens, ZeroAreaFacesAreDropped)
{
    // The second face names vertex 0 three times; it is left out without failing the call.
    ASSERT_EQ(gen(agsgfsv, polyface(214, kVerts, 6, 3, {0, 1, 2, 0, 0, 0})), 0);
    EXPECT_EQ(faces(), 1);
}

// A face given a height or a width: the path, d, and the sizes.
Words swept(int32_t code, const Words& path, std::initializer_list<double> tail)
{
    Words e{hdr(code, 0)};
    e.insert(e.end(), path.begin(), path.end());
    e.insert(e.end(), tail);
    e[0] = hdr(code, static_cast<int32_t>(e.size()) - 1);
    return e;
}

TEST_F(SurfaceGens, HeightFaceIsTheParallelSweepOfItsPath)
{
    const Words path = rec(8, kSquare);
    ASSERT_EQ(gen(agshim, swept(104, path, {0, 0, 1, 2})), 0);
    // The next gen call writes to the same out_, so the first result is copied before it.
    const Words mine(out_.begin(), out_.begin() + written_);
    // The path is followed by a segment of 7 words, its header and six coordinates. It runs from
    // the origin to (0, 0, 2), which is direction z times height 2.
    const Words sweep = join({Words{hdr(28, static_cast<int32_t>(path.size()) + 7)}, path,
                              rec(5, {0, 0, 0, 0, 0, 2})});
    ASSERT_EQ(gen(agsmv, sweep), 0);
    ASSERT_EQ(int32_t(mine.size()), written_);
    // A comparison of bytes is stricter than one of values: even 0 and -0 would differ.
    EXPECT_EQ(std::memcmp(mine.data(), out_.data(), mine.size() * 8), 0);
}

TEST_F(SurfaceGens, WidthFaceOfNoWidthIsNothing)
{
    // A marker value: the last check finds it unchanged after both a successful and a refused
    // call.
    agOptions.ints[8] = 3;
    // The sizes -1 and 1 leave no width between the two sides, which counts as success with
    // nothing written.
    ASSERT_EQ(gen(agswim, swept(107, rec(8, kSquare), {0, 0, 1, -1, 1})), 0);
    EXPECT_EQ(written_, 0);
    // The words are laid out for a width face, but the 104 header alone is enough for a refusal.
    EXPECT_EQ(gen(agswim, swept(104, rec(8, kSquare), {0, 0, 1, 1, 1})), 5);
    EXPECT_EQ(agOptions.ints[8], 3);
}

TEST_F(SurfaceGens, FreeFormPatchGoesThroughTheSurfaceDisplay)
{
    agOptions.reals[1] = 0.01;  // the base chord tolerance the sampling step follows
    out_.assign(20000, -7.0);
    // One word of paired integers and 16 control points of three coordinates make 49. The calls
    // pass 50 because their length includes the header.
    Words patch{hdr(56, 49), ints(1, 1)};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) patch.insert(patch.end(), {double(j), double(i), 0});
    ASSERT_EQ(agsbz(patch.data(), 50, out_.data(), 20000, &written_), 0);
    EXPECT_GT(written_, 0);
    agOptions.ints[12] = 2;
    // The inverted box makes the first point set every bound, so what is read afterwards comes
    // from this patch alone. Its control points span 0 to 3 in x and y.
    for (int k = 0; k < 3; ++k) AgRunningBox[k] = 1e300, AgRunningBox[k + 3] = -1e300;
    ASSERT_EQ(agsbz(patch.data(), 50, out_.data(), 20000, &written_), 0);
    EXPECT_EQ(written_, 0);
    EXPECT_DOUBLE_EQ(AgRunningBox[3], 3);
    EXPECT_DOUBLE_EQ(AgRunningBox[4], 3);
}

}  // namespace solidgen_surfaces_test
