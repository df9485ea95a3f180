// Overlap check of elements: contact, containment both ways, 2D elements,
// boxes that touch without their outlines, and failures, over outlines
// given per element and a half-space classifier for the solids.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "booleans/api.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/status.h"
#include "kvtest/streambuilder.h"
#include "solid/services.h"
#include "view/overlap.h"

namespace display_overlap_test {

using kvtest::StreamBuilder;
using Words = std::vector<double>;

// Outline words keyed by element number, shared by the tests and the primitives callback. The map
// outlives each test, so SetUp has to clear it.
std::map<int32_t, Words>& outlines()
{
    static std::map<int32_t, Words> m;
    return m;
}

int32_t primitives(int32_t, int32_t element, double* out, int32_t capacity, int32_t* len)
{
    *len = 0;
    // Status 1 is also what an erased or never filled entry gives, even for a number that valid
    // accepts. The failure tests rely on that difference: the check turns this 1 into 1 x 1000 + 2
    // = 1002.
    auto it = outlines().find(element);
    if (it == outlines().end()) return 1;
    // Refused before anything is copied, so on either failure the length stays 0 and the buffer is
    // untouched.
    if (int32_t(it->second.size()) > capacity) return 2;
    std::copy(it->second.begin(), it->second.end(), out);
    *len = int32_t(it->second.size());
    return 0;
}
// Records 1-99 exist.
int32_t valid(int32_t element) { return element >= 1 && element <= 99 ? 1 : 0; }

// A convex polyhedron of faces with outward normals (25): a point is inside
// when it is behind every face.
int32_t halfSpaces(const double* p, avFaceSet* set, const double* const* faces, double* const*, double**, int32_t* cls,
                   const double** face)
{
    bool on = false;
    for (int32_t i = 0; i < set->faceCount; ++i) {
        const double* f = faces[i];
        int32_t count = 0;
        std::memcpy(&count, reinterpret_cast<const char*>(f) + 4, 4);
        // The count excludes the head word, so the record ends at f[count] and the normal is its
        // last three words. A four-cornered face has 1 + 12 + 3 = 16 words after the head: corners
        // from f[2], normal at f[14] to f[16].
        const double* n = f + count - 2;
        const double* v = f + 2;
        const double s = (p[0] - v[0]) * n[0] + (p[1] - v[1]) * n[1] + (p[2] - v[2]) * n[2];
        // One face with the point in front settles it as outside (0), even if an earlier face had
        // the point in its plane. So -1 means on the boundary itself, not just on the extended
        // plane of a face.
        if (s > 0.001) {
            *cls = 0;
            return 0;
        }
        // Within 0.001 of the plane counts as on the face. For cube(4, 6) and the point (6, 5, 5),
        // the x = 6 face gives s = 0 and the other five are negative, so the class is -1. At an
        // edge the last matching face is reported.
        if (s >= -0.001) {
            on = true;
            *face = f;
        }
    }
    *cls = on ? -1 : 1;
    return 0;
}
int32_t sameFaces(const double* const* faces, int32_t n, double*, const double** plain, int32_t* used)
{
    // Passes on the caller's own face pointers without copying, so no word of the work buffer is
    // used.
    for (int32_t i = 0; i < n; ++i) plain[i] = faces[i];
    *used = 0;
    return 0;
}

Words cube(double lo, double hi)
{
    auto f = [](std::vector<double> v, double l, double h) {
        // The corner lists are written for a unit cube: 0 becomes the low bound and 1 the high
        // one. Normals are passed separately because they must not be scaled.
        for (double& x : v) x = x == 0 ? l : h;
        return v;
    };
    return StreamBuilder()
        .group(39,
               [&](auto& p) {
                   // Each normal has to point out of the cube, since halfSpaces reads a positive
                   // distance as outside.
                   p.faceN(25, 8, f({0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}, lo, hi), {0, 0, -1})
                       .faceN(25, 8, f({0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1}, lo, hi), {0, 0, 1})
                       .faceN(25, 8, f({0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}, lo, hi), {0, -1, 0})
                       .faceN(25, 8, f({0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0}, lo, hi), {0, 1, 0})
                       .faceN(25, 8, f({0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0}, lo, hi), {-1, 0, 0})
                       .faceN(25, 8, f({1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1}, lo, hi), {1, 0, 0});
               })
        .build();
}

Words square2d(double lo, double hi)
{
    return StreamBuilder().seg(lo, lo, hi, lo).seg(hi, lo, hi, hi).seg(hi, hi, lo, hi).seg(lo, hi, lo, lo).build();
}

class Overlap : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        // The same 0.001 as the band in halfSpaces, so outline contact and point classification
        // agree on what touches.
        m_a6z7es(0.001);
        outlines().clear();
        const kvview::OverlapSource s{primitives, valid};
        kvview::overlapSetSource(&s);
        // Starts from the full table and replaces two entries before installing it, so the other
        // boolean functions stay available.
        BooleansApi booleans = kv::booleans::api();
        booleans.avvcpt = halfSpaces;
        booleans.avPlainFaces = sameFaces;
        kv::lateTable<BooleansApi>().install(&booleans);
        kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
        kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
    }
    void TearDown() override
    {
        kvview::overlapSetSource(nullptr);
        a8SetSolidServices(nullptr);
        // The tables are global, so they are emptied here to keep these entries from reaching
        // later tests.
        kv::lateTable<GraphicsApi>().install(nullptr);
        kv::lateTable<BooleansApi>().install(nullptr);
    }
    static std::vector<int32_t> check(int32_t element, std::vector<int32_t> candidates, int32_t status = 0)
    {
        // -7 is no result the check is expected to give, so an entry that still holds it was not
        // written.
        std::vector<int32_t> results(candidates.size(), -7);
        EXPECT_EQ(bgpchkDefault(element, candidates.data(), int32_t(candidates.size()), results.data()), status);
        return results;
    }
};

TEST_F(Overlap, ContactAndContainmentBothWays)
{
    outlines()[1] = cube(4, 6);                                           // E
    outlines()[2] = StreamBuilder().seg({6, 5, 5}, {8, 5, 5}).build();    // touches E's face
    outlines()[3] = cube(0, 10);                                          // holds E
    outlines()[4] = square2d(0, 10);                                      // 2D, around E in plan
    outlines()[5] = StreamBuilder().seg({20, 0, 0}, {30, 0, 0}).build();  // far away
    // Codes: 1 is contact, 3 means the candidate holds the element, and 2, in the reverse call
    // below, means the element holds the candidate. The element itself as a candidate gives 0.
    EXPECT_EQ(check(1, {1, 2, 3, 4, 5}), (std::vector<int32_t>{0, 1, 3, 0, 0}));
    EXPECT_EQ(check(3, {1}), (std::vector<int32_t>{2}));
    // A candidate that is no record, or whose outline fails.
    outlines().erase(5);
    EXPECT_EQ(check(1, {100, 5}), (std::vector<int32_t>{0, -1}));
}

TEST_F(Overlap, TwoDimensionalElementsAreNeverInside)
{
    outlines()[1] = square2d(4, 6);
    outlines()[2] = square2d(0, 10);
    outlines()[3] = square2d(6, 10);  // shares an edge
    // The squares 4 to 6 and 6 to 10 meet at (6, 6), and one common point is enough for 1.
    EXPECT_EQ(check(1, {2, 3}), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(check(2, {1}), (std::vector<int32_t>{0}));
}

TEST_F(Overlap, TouchingBoxesWithOutlinesApartAreZero)
{
    outlines()[1] = StreamBuilder().seg({0, 0, 0}, {1, 1, 0}).build();
    outlines()[2] = StreamBuilder().seg({1, 0, 0}, {2, 0, 0}).build();
    outlines()[3] = StreamBuilder().seg({1, 1, 0}, {2, 0, 0}).build();  // meets at (1, 1)
    // The boxes of 1 and 2 share the point (1, 0), but the diagonal passes about 0.71 away from
    // it, so box contact alone must not count.
    EXPECT_EQ(check(1, {2, 3}), (std::vector<int32_t>{0, 1}));
}

TEST_F(Overlap, ElementFailuresLeaveTheResultsAlone)
{
    outlines()[2] = cube(0, 1);
    // Not a valid record: 1.
    azerr = 0;
    EXPECT_EQ(check(100, {2}, 1), (std::vector<int32_t>{-7}));
    EXPECT_EQ(azerr, 1);
    // A valid record whose outline cannot be made: its status x 1000 + 2.
    EXPECT_EQ(check(7, {2}, 1002), (std::vector<int32_t>{-7}));
    // No candidates: nothing to do.
    EXPECT_EQ(bgpchkDefault(100, nullptr, 0, nullptr), 0);
}

// The boxes a caller filters candidates by before the check: the outline's
// total box, empty for what the check can never find, and no candidate the
// check finds lies outside the element's box widened by the tolerance.
TEST_F(Overlap, OutlineBoxesHoldEveryCandidateTheCheckFinds)
{
    outlines()[1] = cube(4, 6);
    outlines()[2] = StreamBuilder().seg({6, 5, 5}, {8, 5, 5}).build();  // touches E's face
    outlines()[3] = cube(0, 10);
    outlines()[4] = StreamBuilder().seg({6.01, 5, 5}, {8, 5, 5}).build();  // apart
    outlines()[5] = square2d(6, 10);
    // An outline that exists but is empty succeeds with status 0, unlike element 7, which has no
    // entry and gets 1002.
    outlines()[6] = Words{};  // no shapes
    const std::vector<int32_t> all{1, 2, 3, 4, 5, 6, 7, 100};
    std::vector<double> boxes(6 * all.size(), -7);
    std::vector<int32_t> statuses(all.size(), -7);
    ASSERT_EQ(bgOutlineBoxes(0, all.data(), int32_t(all.size()), boxes.data(), statuses.data()), 0);
    EXPECT_EQ(statuses, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 1002, 1}));
    EXPECT_EQ(std::vector<double>(boxes.begin(), boxes.begin() + 6), (std::vector<double>{4, 4, 4, 6, 6, 6}));
    const auto box = [&](size_t i) { return boxes.data() + 6 * i; };
    // An empty box has its low x above its high x. An entry left at the -7 fill would have them
    // equal and fail here.
    for (size_t i : {5u, 6u, 7u}) EXPECT_GT(box(i)[0], box(i)[3]) << all[i];  // empty
    double eps = 0;
    m_a6z7eg(&eps);
    // Only the first box is widened, by the tolerance on both sides. Element 1 ends at x = 6 and
    // reaches 6.001, so it meets the box starting at 6 but not the one at 6.01.
    const auto meet = [&](size_t a, size_t b) {
        for (int k = 0; k < 3; ++k)
            if (box(a)[k] - eps > box(b)[k + 3] || box(b)[k] > box(a)[k + 3] + eps) return false;
        return true;
    };
    // Stops before 7 and 100, whose failure status would trip the expectation inside check.
    for (size_t e = 0; e < 6; ++e) {
        const std::vector<int32_t> found = check(all[e], {1, 2, 3, 4, 5, 6});
        // Tested one way only: a find requires meeting boxes, while boxes that meet may still give
        // 0.
        for (size_t c = 0; c < 6; ++c)
            if (found[c] > 0) { EXPECT_TRUE(meet(e, c)) << all[e] << " finds " << all[c]; }
    }
    // Shows that the loop above had real finds to test, and that the gap of 0.01 is no contact.
    EXPECT_EQ(check(1, {2, 3, 4}), (std::vector<int32_t>{1, 3, 0}));
    EXPECT_EQ(bgOutlineBoxes(0, nullptr, 0, nullptr, nullptr), 0);
}

}  // namespace display_overlap_test
