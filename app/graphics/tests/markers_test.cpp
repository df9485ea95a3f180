// Point marker shapes and the refresh of stored face normals.
#include "engine_fixture.h"
#include "graphics/faces.h"

namespace markerstest {
using enginetest::code;
using enginetest::count;
using enginetest::Engine;
using enginetest::hdr;
using enginetest::ints;
using enginetest::groupOf;
using enginetest::Words;

// Builds marker records and face streams in memory, runs agMarkerShape and agFaceNormals on them
// and compares return codes and output words. The shape helper refills out_ and resets written_
// before its call, so the checks after it read that call's result from these two members. The
// normals test uses neither: its streams are changed in place.
class Markers : public Engine {
protected:
    int32_t shape(int32_t type, float size, int32_t capacity = 1000)
    {
        // Type and size share the second word: the int32 fills its first four bytes, the float the
        // last four.
        double marker[2] = {hdr(71, 1), 0};
        std::memcpy(&marker[1], &type, 4);
        std::memcpy(reinterpret_cast<char*>(&marker[1]) + 4, &size, 4);
        const double at[2] = {0, 0};
        // Four doubles beyond the capacity keep out_[0] valid even when the capacity is 0.
        out_.assign(static_cast<size_t>(capacity) + 4, -7.0);
        written_ = -1;
        return agMarkerShape(marker, at, out_.data(), capacity, &written_);
    }
};

TEST_F(Markers, ShapesAndSizes)
{
    for (int32_t keep : {1, 4}) {
        agOptions.ints[8] = keep;
        struct Case {
            int32_t type, words, first;
        } cases[] = {{0, 13, 8}, {6, 14, 26}, {2, 14, 5}, {5, 14, 5}, {12, 42, 5}, {3, 21, 5}, {14, 21, 5},
                     {99, 21, 5}, {7, 10, 8}, {9, 11, 26}, {15, 10, 8}, {4, 64, 6}, {1, 65, 26}, {13, 128, 6}};
        for (const auto& c : cases) {
            ASSERT_EQ(shape(c.type, 10), 0) << c.type;
            EXPECT_EQ(written_, c.words) << c.type << " at level " << keep;
            EXPECT_EQ(code(&out_[0]) == c.first || (c.first == 6 && code(&out_[0]) == 8), true) << c.type;
        }
        EXPECT_EQ(agOptions.ints[8], keep);
    }
    ASSERT_EQ(shape(0, 10), 0);
    // Size 10 is the full width, so the square's corners lie at -5 and 5.
    EXPECT_EQ(Words(out_.begin() + 1, out_.begin() + 13), (Words{-5, -5, 0, 5, -5, 0, 5, 5, 0, -5, 5, 0}));
    ASSERT_EQ(shape(1, 10), 0);
    EXPECT_EQ(count(&out_[0]), 64);  // the face's vertex list is the point list after it
    EXPECT_EQ(out_[2], 5.0);
}

TEST_F(Markers, Failures)
{
    EXPECT_EQ(shape(0, 0), 1);
    EXPECT_EQ(written_, 0);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(shape(0, -3), 1);
    EXPECT_EQ(shape(0, 10, 0), 2);
    // Type 4 writes 64 words, so 63 is one short.
    EXPECT_EQ(shape(4, 10, 63), 2);
    EXPECT_EQ(written_, 0);
    const double notMarker[2] = {hdr(72, 1), 0};
    const double at[2] = {0, 0};
    EXPECT_EQ(agMarkerShape(notMarker, at, out_.data(), 100, &written_), 1);
}

Words face(int32_t c, const Words& values, const Words& normal)
{
    return enginetest::faceElement(c, 8, values, normal);
}

TEST_F(Markers, FaceNormalsFollowTheVertexOrder)
{
    // Clockwise seen from +z, so the vertex order gives (0, 0, -1), against the stored (0, 0, 1).
    const Words reversed{0, 0, 0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    struct Case {
        const char* what;
        Words stream;
        // Index of the normal's first word: 2 + 9 coordinates is 11 for a triangle, 1 group word +
        // 2 + 12 is 15 for the square.
        size_t normalAt;
        Words normal;
    } cases[] = {
        {"reversed face in a set", groupOf(35, face(25, reversed, {0, 0, 1})), 15, {0, 0, -1}},
        {"convex face", face(65, {0, 0, 0, 10, 0, 0, 0, 10, 0}, {0, 0, -1}), 11, {0, 0, 1}},
        {"inside a union", groupOf(155, face(25, reversed, {0, 0, 1})), 15, {0, 0, 1}},
        {"inside an array", groupOf(158, face(25, reversed, {0, 0, 1})), 15, {0, 0, 1}},
        {"degenerate", face(25, {0, 0, 0, 1, 0, 0, 2, 0, 0}, {0, 1, 0}), 11, {0, 1, 0}},
    };
    for (auto& c : cases) {
        agFaceNormals(c.stream.data(), static_cast<int32_t>(c.stream.size()));
        EXPECT_EQ(Words(c.stream.begin() + c.normalAt, c.stream.begin() + c.normalAt + 3), c.normal) << c.what;
    }
}

}  // namespace markerstest
