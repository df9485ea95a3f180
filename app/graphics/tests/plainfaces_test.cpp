// Faces reduced to plain points: codes, counts and the coordinates kept.
#include "engine_fixture.h"
#include "graphics/faces.h"

namespace plainfacestest {
using enginetest::code;
using enginetest::count;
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

class PlainFaces : public Engine {
protected:
    // The output starts out as -7 and the count as -1, so a test can see that a failed call left
    // the count alone. The buffer is four words longer than the capacity passed on.
    int32_t run(const Words& in, int32_t capacity = 200)
    {
        out_.assign(static_cast<size_t>(capacity) + 4, -7.0);
        written_ = -1;
        return agPlainFaces(in.data(), static_cast<int32_t>(in.size()), out_.data(), capacity, &written_);
    }
    // Only for use after a run that succeeded: with the count still at -1 the range would end
    // before it begins.
    Words got() const { return Words(out_.begin(), out_.begin() + written_); }
};

TEST_F(PlainFaces, VerticesLoseTheirExtraValues)
{
    // Kind 9: point and vector per vertex; kind 14: point and texture pair.
    const Words withVectors = face(25, 9, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1},
                                   {0, 0, 1});
    // Two headers, 4 * 6 = 24 values and the normal's 3 make 29 words. The plain face keeps 2 + 12
    // = 14.
    ASSERT_EQ(withVectors.size(), 29u);
    ASSERT_EQ(run(withVectors), 0);
    EXPECT_EQ(got(), face(26, 8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    ASSERT_EQ(run(face(65, 14, {1, 2, 3, 0.5, 0.5, 4, 5, 6, 0.7, 0.7, 7, 8, 9, 0.9, 0.9}, {0, 0, 1})), 0);
    EXPECT_EQ(got(), face(26, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(PlainFaces, ContainersAreRewrittenAtEveryDepthAndOthersCopied)
{
    const Words point{hdr(2, 3), 1, 2, 3};
    const Words f = face(25, 8, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1});
    Words inner = f;
    inner.insert(inner.end(), point.begin(), point.end());
    // The face shrinks from 14 words to 11 by losing its normal, so each enclosing header must
    // count 3 less: 18 becomes 15 in the innermost group, 20 becomes 17 in the outermost.
    const Words in = groupOf(35, groupOf(38, groupOf(39, inner)));
    ASSERT_EQ(run(in), 0);
    Words plainInner = face(26, 8, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    plainInner.insert(plainInner.end(), point.begin(), point.end());
    EXPECT_EQ(got(), groupOf(35, groupOf(38, groupOf(39, plainInner))));

    const Words noFaces = groupOf(48, point);  // not a container here: copied whole
    ASSERT_EQ(run(noFaces), 0);
    EXPECT_EQ(got(), noFaces);
}

TEST_F(PlainFaces, Failures)
{
    const Words f = face(25, 8, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1});
    // The plain face takes 11 words and the group's header one more, so a capacity of 11 is one
    // short.
    EXPECT_EQ(run(groupOf(38, f), 11), 1);
    EXPECT_EQ(written_, -1);
    EXPECT_EQ(run(face(25, 77, {0, 0, 0}, {0, 0, 1})), 5);
    EXPECT_EQ(run(Words{hdr(26, 30), ints(8, 3)}), 5);
}

}  // namespace plainfacestest
