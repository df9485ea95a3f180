// Polygon services of the 2D form, and the outline parts one face has inside
// a coplanar other.
#include <algorithm>
#include <cmath>
#include <vector>

#include "booleans/faceset.h"
#include "booleans_fixture.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "kvtest/booleanfixtures.h"

namespace booleans_tests {
namespace {

using kvtest::SQ;
using kvtest::Words;

// The tests here read results by their length in doubles: in 2D a point is 2 and a segment 4, in
// 3D a point is 3 and a segment 6. A count of a single point therefore means contact without a
// shared stretch.
class Polygons : public BooleansTest {};

// Segments of 4 doubles, each with its ends in ascending order, sorted.
std::vector<std::vector<double>> segments2(const double* out, int32_t doubles)
{
    std::vector<std::vector<double>> r;
    // A remainder shorter than a segment is ignored. Ordering the ends and then the list makes the
    // comparison independent of direction and sequence: {5, 10, 5, 5} becomes {5, 5, 5, 10}.
    for (int32_t i = 0; i + 4 <= doubles; i += 4) {
        std::vector<double> a(out + i, out + i + 2), b(out + i + 2, out + i + 4);
        if (b < a) std::swap(a, b);
        a.insert(a.end(), b.begin(), b.end());
        r.push_back(a);
    }
    std::sort(r.begin(), r.end());
    return r;
}

TEST_F(Polygons, EdgePartsInsideAClipPolygon)
{
    const Words clip = SQ(0, 0, 10, 10);
    // Lowest x and y, then highest x and y, of the clip polygon; it has to match the clip's
    // corners.
    const double box[4] = {0, 0, 10, 10};
    struct Case {
        const char* what;
        Words other;
        int32_t count;
        std::vector<std::vector<double>> parts;
    };
    // The count is in doubles, not segments: 8 is two segments, 16 is four, and 2 is the lone
    // point (10, 10) that the squares sharing a corner have in common.
    const Case kCases[] = {
        {"overlapping corners", SQ(5, 5, 15, 15), 8, {{5, 5, 5, 10}, {5, 5, 10, 5}}},
        {"sharing a corner", SQ(10, 10, 20, 20), 2, {}},
        {"apart", SQ(20, 20, 30, 30), 0, {}},
        {"inside, along the outline", SQ(0, 0, 5, 5), 16, {{0, 0, 0, 5}, {0, 0, 5, 0}, {0, 5, 5, 5}, {5, 0, 5, 5}}},
        {"crossing twice", SQ(-5, 4, 15, 6), 8, {{0, 4, 10, 4}, {0, 6, 10, 6}}},
    };
    for (const Case& c : kCases) {
        double out[64];
        int32_t count = -1;
        ASSERT_EQ(avpc22(clip.data(), box, c.other.data(), out, 64, &count), 0) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
        // With 2 doubles or fewer there is no segment to compare, so the count alone decides those
        // cases.
        if (count > 2) {
            EXPECT_EQ(segments2(out, count), c.parts) << c.what;
        }
    }
    // Room for less than a segment with a part to write: 1.
    const Words other = SQ(5, 5, 15, 15);
    double out[4];
    int32_t count = -1;
    // The array holds 4 doubles but the call is told 3, one short of a segment, so the refusal
    // depends on the stated room.
    EXPECT_EQ(avpc22(clip.data(), box, other.data(), out, 3, &count), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(Polygons, AShortBoundaryPartIsDecidedFinerAndTheToleranceRestored)
{
    // The other polygon's edge runs along the clip's edge y = 0 and is cut
    // 0.0015 from its end by a clip edge: the short part lies on the
    // outline within eps.
    const Words clip{
        kvtest::headerWord(10026, 11), kvtest::headerWord(10008, 10), 0, 0, 10, 0, 10, 10, 5, 10, 9.9985, 0.0004};
    double box[4] = {0, 0, 10, 10};
    const Words other = SQ(9, -1, 11, 1);
    double out[64];
    int32_t count = 0;
    ASSERT_EQ(avpc22(clip.data(), box, other.data(), out, 64, &count), 0);
    // Reads the tolerance back after the call. The comparison is exact because a restored value
    // must be the same double, not one close to it.
    double eps = 0;
    m_a6z7eg(&eps);
    EXPECT_EQ(eps, 0.001);
    EXPECT_GT(count, 2);
}

TEST_F(Polygons, CoplanarFacesShareOutlineParts)
{
    const Words r = kvtest::face25({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {0, 0, 1});
    const Words corner = kvtest::face25({{10, 10, 0}, {20, 10, 0}, {20, 20, 0}, {10, 20, 0}}, {0, 0, 1});
    const Words overlap = kvtest::face25({{5, 5, 0}, {15, 5, 0}, {15, 15, 0}, {5, 15, 0}}, {0, 0, 1});
    // Zero on entry and passed to both calls. Both have r as their first face, so a frame filled
    // in by the first call still fits the second.
    double frame[12] = {};
    double out[36];
    int32_t count = -1;
    ASSERT_EQ(avpcls(r.data(), frame, corner.data(), out, 36, &count), 0);
    // Three doubles are one 3D point, here (10, 10, 0); the overlapping face below gives 12, two
    // segments of 6.
    EXPECT_EQ(count, 3) << "a shared vertex only";
    ASSERT_EQ(avpcls(r.data(), frame, overlap.data(), out, 36, &count), 0);
    ASSERT_EQ(count, 12);
    std::vector<std::vector<double>> got;
    for (int i = 0; i < 12; i += 6) {
        std::vector<double> a(out + i, out + i + 3), b(out + i + 3, out + i + 6);
        if (b < a) std::swap(a, b);
        a.insert(a.end(), b.begin(), b.end());
        // Rounding to nine decimals removes arithmetic noise, so whole vectors can be compared
        // with ==. It has to precede the sort of the list, or noise in a leading coordinate could
        // change the order of the segments.
        for (double& v : a) v = std::round(v * 1e9) / 1e9;
        got.push_back(a);
    }
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::vector<double>>{{5, 5, 0, 5, 10, 0}, {5, 5, 0, 10, 5, 0}}));
}

TEST_F(Polygons, PolygonsAgainstTheFacesOfAFigure)
{
    const Words a = SQ(0, 0, 10, 10), b = SQ(20, 0, 30, 10);
    const double* plains[2] = {a.data(), b.data()};
    // Four doubles for each polygon, in the same order as plains; boxes points into this one
    // array.
    double boxStore[8] = {0, 0, 10, 10, 20, 0, 30, 10};
    double* boxes[2] = {boxStore, boxStore + 4};
    avFaceSet set{};
    set.faceCount = 2;
    struct Case {
        const char* what;
        Words polygon;
        int32_t status, result;
    };
    // In the header words the inner count is two per point and the outer count one more, for the
    // inner header: three points give 6 and 7. The closing copy raises them to 8 and 9 without
    // adding a corner.
    const Case kCases[] = {
        {"a triangle inside the first",
         {kvtest::headerWord(10026, 7), kvtest::headerWord(10008, 6), 1, 1, 4, 1, 1, 4},
         0,
         1},
        {"a square inside the second", SQ(22, 2, 28, 8), 0, 1},
        {"a square between them", SQ(12, 2, 18, 8), 0, 0},
        {"a closing copy counts once",
         {kvtest::headerWord(10026, 9), kvtest::headerWord(10008, 8), 1, 1, 4, 1, 1, 4, 1, 1},
         0,
         1},
        {"two points", {kvtest::headerWord(10026, 5), kvtest::headerWord(10008, 4), 1, 1, 4, 1}, 2, 9},
    };
    for (const Case& c : kCases) {
        // The calls that succeed give 0 or 1, so a 9 still standing after the two-point polygon
        // shows that the refused call left the result alone.
        int32_t result = 9;
        EXPECT_EQ(avPolyInFaces(c.polygon.data(), &set, plains, boxes, &result), c.status) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST_F(Polygons, AFaceDividedIntoTwoDimensionalPieces)
{
    kv::WorkLevel level("engine");
    void** t = nullptr;
    // A piece takes three pointers in the table, so these 3 slots match the pieceCapacity of 1 set
    // below.
    ASSERT_EQ(m_adgwba(3, &t), 0);
    const double** table = static_cast<const double**>(static_cast<void*>(t));
    avPieceList list{};
    list.pieceCapacity = 1;
    const Words face = SQ(0, 0, 10, 10);
    // The segment overshoots the square by 1 at both ends and cuts it at x = 5 into two halves of
    // 5 by 10.
    const double segment[4] = {5, -1, 5, 11};
    ASSERT_EQ(avAddPieces(face.data(), face.data(), nullptr, &list, table, segment, 4), 0);
    ASSERT_EQ(list.pieceCount, 2);
    // Two pieces do not fit a capacity of 1; the growth is by 1000, giving 1001.
    EXPECT_EQ(list.pieceCapacity, 1001);
    for (int32_t i = 0; i < 2; ++i) {
        const double* p = table[3 * i + 1];
        EXPECT_EQ(kvtest::lowHalf(p[0]), 10026);
        // Nine words are the inner header and four corners of two doubles, which the area loop
        // below relies on.
        EXPECT_EQ(kvtest::highHalf(p[0]), 9);
        EXPECT_EQ(table[3 * i], p) << "a plain source's piece is its plain record";
        double area = 0;
        for (int k = 0; k < 4; ++k) {
            const double* u = p + 2 + 2 * k;
            const double* v = p + 2 + 2 * ((k + 1) % 4);
            area += u[0] * v[1] - u[1] * v[0];
        }
        // The shoelace sum is twice the signed area. The absolute value accepts either direction
        // of the outline, and each half must come to 50.
        EXPECT_NEAR(std::fabs(area) / 2, 50, 1e-9);
    }
    // No segment: the face itself.
    ASSERT_EQ(avAddPieces(face.data(), face.data(), face.data(), &list, table, nullptr, 0), 0);
    // The third piece lands at index 2, after the two already listed. With nothing to cut, the
    // table holds the caller's own pointer and no copy, so the face must live as long as the table
    // is read.
    EXPECT_EQ(table[3 * 2], face.data());
    EXPECT_EQ(table[3 * 2 + 2], face.data());
    // Frees the piece list while the work level is still open; the level closes only at the end of
    // the scope.
    avPieceStoreFree(&list);
}

}  // namespace
}  // namespace booleans_tests
