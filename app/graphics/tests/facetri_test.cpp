// Faces of a stream split into triangles: counts, vertices, normals and the
// recounted containers.
#include <cmath>

#include "engine_fixture.h"
#include "graphics/faces.h"
#include "hlwad/takes.h"

namespace facetritest {
using enginetest::code;
using enginetest::count;
using enginetest::elements;
using enginetest::Engine;
using enginetest::hdr;
using enginetest::high;
using enginetest::ints;
using enginetest::low;
using enginetest::groupOf;
using enginetest::Words;

Words face(int32_t c, int32_t kind, const Words& values, const Words& normal = {})
{
    return enginetest::faceElement(c, kind, values, normal);
}
Words cat(std::initializer_list<Words> parts)
{
    Words w;
    for (const auto& p : parts) w.insert(w.end(), p.begin(), p.end());
    return w;
}

// Each run starts from known output: words of -7 and a written count of -1, so results of an
// earlier call cannot satisfy a check. The buffer is four words longer than the capacity passed
// on.
class Triangulate : public Engine {
protected:
    int32_t run(const Words& in, int32_t capacity = 1000)
    {
        out_.assign(static_cast<size_t>(capacity) + 4, -7.0);
        written_ = -1;
        return agztd3(in.data(), static_cast<int32_t>(in.size()), out_.data(), capacity, &written_);
    }
};

TEST_F(Triangulate, TriangleKeepsItsVerticesAndGetsAFreshNormal)
{
    const Words pts{0, 0, 0, 1, 0, 0, 0, 1, 0};
    ASSERT_EQ(run(face(25, 8, pts, {0, 0, -1})), 0);
    // One header, one kind word, nine coordinates and three normal values make 14 words. The
    // header's count leaves itself out, hence 13 below.
    ASSERT_EQ(written_, 14);
    EXPECT_EQ(code(&out_[0]), 25);
    EXPECT_EQ(count(&out_[0]), 13);
    EXPECT_EQ(low(&out_[1]), 8);
    EXPECT_EQ(high(&out_[1]), 9);
    Words got(out_.begin() + 2, out_.begin() + 11);
    EXPECT_EQ(got, pts);
    // The input normal points to -z, but (1,0,0) x (0,1,0) gives +z, so a copied normal would fail
    // here.
    EXPECT_NEAR(out_[13], 1.0, 1e-12);  // recomputed from the vertices
}

TEST_F(Triangulate, SquareWithoutNormalGivesTwoFacesOfCountTen)
{
    ASSERT_EQ(run(face(26, 8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0})), 0);
    // Without a normal the count is the kind word plus nine coordinates, 10 for each half of the
    // square.
    EXPECT_EQ(elements(out_.data(), written_), (std::vector<std::pair<int32_t, int32_t>>{{26, 10}, {26, 10}}));
}

TEST_F(Triangulate, NestedContainersAreRecountedAndOthersPassInOrder)
{
    const Words point{hdr(2, 3), 7, 8, 9};
    // Kind 9 carries six values for each vertex, the position and then a vector, so four corners
    // take 24.
    const Words quad = face(65, 9, {0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 1, 2, 2, 0, 0, 0, 1, 0, 2, 0, 0, 0, 1},
                            {0, 0, 1});
    const Words in = cat({point, groupOf(38, groupOf(39, quad)), point});
    ASSERT_EQ(run(in), 0);
    // Each triangle: header, kind word, 3 x 6 values, normal = 23 words.
    EXPECT_EQ(elements(out_.data(), written_),
              (std::vector<std::pair<int32_t, int32_t>>{{2, 3}, {38, 47}, {2, 3}}));
    // The leading point fills words 0 to 3 and the header of 38 is word 4. Container 39 holds two
    // triangles of 23 words, 46, and 38 holds these and the header of 39, 47.
    EXPECT_EQ(code(&out_[5]), 39);
    EXPECT_EQ(count(&out_[5]), 46);
    EXPECT_EQ(code(&out_[6]), 65);
    EXPECT_EQ(high(&out_[7]), 18);
    EXPECT_EQ(Words(out_.begin() + written_ - 4, out_.begin() + written_), point);
}

TEST_F(Triangulate, CollinearTriangleIsLeftOutAndStreamStaysWellFormed)
{
    // The three points lie on the x axis, so their cross product is zero and gives no normal.
    const Words in = cat({face(25, 8, {0, 0, 0, 1, 0, 0, 2, 0, 0}, {0, 0, 1}), {hdr(2, 3), 1, 2, 3}});
    ASSERT_EQ(run(in), 0);
    EXPECT_EQ(elements(out_.data(), written_), (std::vector<std::pair<int32_t, int32_t>>{{2, 3}}));
}

TEST_F(Triangulate, Failures)
{
    const Words square = face(25, 8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 1});
    // The first triangle of 14 words fits in 20, the second does not.
    EXPECT_EQ(run(square, 20), 1);  // two triangles need 28 words
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(run(face(25, 77, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 1})), 5);
    // Output full stays 1 through two levels, so callers grow and retry;
    // a damaged face inside is 9.
    EXPECT_EQ(run(groupOf(38, groupOf(39, square)), 20), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(run(groupOf(38, face(25, 77, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 1}))), 9);
    Words cut = square;
    // The header still announces the word taken away.
    cut.pop_back();
    EXPECT_EQ(run(cut), 5);  // runs past the stream
    {
        // Taking all but 8 of the free amount leaves too little work space, which is reported as
        // 10 and not as the 1 of a full output.
        m_adowbn("exhaust");
        int32_t free = 0;
        m_adlwb(1, &free);
        int32_t* all = nullptr;
        m_adgwbi(free - 8, &all);
        EXPECT_EQ(run(square), 10);
        m_adcwbn("exhaust");
    }
}

}  // namespace facetritest
