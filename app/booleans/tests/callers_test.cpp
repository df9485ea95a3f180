// The planar-loop routines that reach the face services through the table:
// points against solids, the contact of two figures and the face crossings,
// with the services the start binds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "booleans/start.h"
#include "graphics/api.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/status.h"
#include "kvtest/booleanfixtures.h"
#include "kvtest/fresh.h"
#include "solid/contact.h"
#include "solid/facebool.h"
#include "solid/occlusion.h"
#include "solid/services.h"

namespace {

using kvtest::Words;

// Returns 1 with out and w untouched when the stream does not fit; otherwise the copy is exact, so
// faces pass through the expansion as the tests built them.
int32_t identityExpansion(const double* s, int32_t words, double* out, int32_t capacity, int32_t* w)
{
    if (words > capacity) return 1;
    std::copy(s, s + words, out);
    *w = words;
    return 0;
}

// The box of one face record (the expansion engine's, which the program
// binds): its points' extent.
int32_t faceBox(const double* s, int32_t words, double* box, int32_t mode)
{
    if (words < 2) return 2;
    int32_t values = 0;
    // The upper four bytes of the second word hold the count of coordinate values, three to a
    // point; memcpy reads them without aliasing a double as an integer.
    std::memcpy(&values, reinterpret_cast<const char*>(s + 1) + 4, 4);
    for (int32_t i = 0; i + 3 <= values && i + 2 < words; i += 3)
        for (int k = 0; k < 3; ++k) {
            const double v = s[2 + i + k];
            // Mode 0 starts the box at the first point, whatever it held before; other modes widen
            // the box passed in, which must then hold an extent already.
            if (mode == 0 && i == 0) box[k] = box[k + 3] = v;
            box[k] = std::min(box[k], v);
            box[k + 3] = std::max(box[k + 3], v);
        }
    return 0;
}

class Callers : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        // The base goes up first and comes down last, so m_adinit and m_adterm both run inside it.
        kvtest::Fresh::SetUp();
        m_adinit();
        m_a6z7es(0.001);
        kv::booleans::start();
        kv::setLateEntry(&GraphicsApi::agBoxElements3, faceBox);
        kv::setLateEntry(&GraphicsApi::agExpand, identityExpansion);
    }
    void TearDown() override
    {
        a8SetSolidServices(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        // The crossing test sets this state to 2, 10; putting back 1, 1 here keeps it from
        // carrying over, even when an ASSERT ends that test early.
        a8SetHiddenViewState(1, 1);
        m_adterm();
        kvtest::Fresh::TearDown();
    }
    static int32_t size32(const Words& w) { return static_cast<int32_t>(w.size()); }
};

TEST_F(Callers, PointsAgainstASolid)
{
    const Words box = kvtest::BOX(0, 0, 0, 10, 10, 10);
    struct Case {
        double p[3];
        int32_t cls;
    };
    // Class 1 is inside, 0 outside and -1 on the surface: (5, 5, 10) lies on the top face, z = 10.
    const Case kCases[] = {{{5, 5, 5}, 1}, {{15, 5, 5}, 0}, {{5, 5, 10}, -1}};
    for (const Case& c : kCases) {
        int32_t cls = 9;
        EXPECT_EQ(a8chic(c.p, box.data(), size32(box), &cls), 0);
        EXPECT_EQ(cls, c.cls) << c.p[0] << " " << c.p[1] << " " << c.p[2];
    }
}

TEST_F(Callers, ContainmentOfTwoSolids)
{
    const Words big = kvtest::BOX(0, 0, 0, 10, 10, 10), small = kvtest::BOX(2, 2, 2, 8, 8, 8),
                apart = kvtest::BOX(20, 0, 0, 30, 10, 10);
    // The answer follows the order of the operands: the same pair gives 3 as (small, big) and 2 as
    // (big, small).
    int32_t result = 9;
    EXPECT_EQ(a8ElemTouch(small.data(), size32(small), big.data(), size32(big), &result), 0);
    EXPECT_EQ(result, 3) << "A inside B";
    EXPECT_EQ(a8ElemTouch(big.data(), size32(big), small.data(), size32(small), &result), 0);
    EXPECT_EQ(result, 2) << "B inside A";
    EXPECT_EQ(a8ElemTouch(big.data(), size32(big), apart.data(), size32(apart), &result), 0);
    EXPECT_EQ(result, 0);
}

TEST_F(Callers, TwoSteepFacesGiveTheirCrossing)
{
    a8SetHiddenViewState(2, 10);
    // Two walls crossing along the z axis from 0 to 3.
    const Words walls = kvtest::group(35, {kvtest::face25({{-5, 0, 0}, {5, 0, 0}, {5, 0, 3}, {-5, 0, 3}}, {0, -1, 0}),
                                           kvtest::face25({{0, -5, 0}, {0, 5, 0}, {0, 5, 3}, {0, -5, 3}}, {1, 0, 0})});
    Words out(200);
    int32_t w = 0;
    // The stream is passed from its second word, past the group's first, so the length drops by
    // one as well.
    ASSERT_EQ(a8gtl3(walls.data() + 1, size32(walls) - 1, out.data(), size32(out), &w), 0);
    // One leading word and two end points of three coordinates: 1 + 6 = 7.
    ASSERT_EQ(w, 7);
    std::array<double, 6> seg;
    std::copy(out.begin() + 1, out.begin() + 7, seg.begin());
    // The test accepts either direction of the segment: one running from z = 3 to 0 has its ends
    // swapped before the comparison.
    if (seg[2] > seg[5]) std::swap_ranges(seg.begin(), seg.begin() + 3, seg.begin() + 3);
    const std::array<double, 6> expected{0, 0, 0, 0, 0, 3};
    for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(seg[k], expected[k], 1e-9);
}

}  // namespace
