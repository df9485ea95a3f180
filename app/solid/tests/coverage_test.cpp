// Hidden-line removal of segments by one face, against the real crossings.
#include "solid/hidden.h"

#include "solidtest.h"

namespace soltest {
namespace coverage_tests {

class Coverage : public SolidTest {};

// The square (0,0)-(10,10), counter-clockwise, at depth 5.
const Words kFace = [] {
    // The outer count of 16 covers the inner header, its 12 coordinates and the 3 values of the
    // normal appended below. Changing the outline means changing both counts.
    Words f{kv::db::makeHeader(25, 16), kv::db::makeHeader(8, 12), 0, 0, 5, 10, 0, 5, 10, 10, 5, 0, 10, 5};
    f.insert(f.end(), {0, 0, 1});
    return f;
}();
// Lowest corner, then highest; it must enclose kFace.
const double kBox[6] = {0, 0, 5, 10, 10, 5};

TEST_F(Coverage, PiecesOutsideTheOutlineStay)
{
    struct Case {
        const char* what;
        std::vector<double> in, out;
    };
    // Four values a segment. The outline runs counter-clockwise, so a segment along the bottom
    // edge stays when it runs the same way and goes when reversed. In the last row three segments
    // go in and three come out: one vanishes and one splits at x = 0 and x = 10.
    const Case cases[] = {
        {"outside the box", {20, 0, 30, 0}, {20, 0, 30, 0}},
        {"inside the outline", {2, 2, 8, 2}, {}},
        {"crossing twice", {-5, 5, 15, 5}, {-5, 5, 0, 5, 10, 5, 15, 5}},
        {"along an edge in its direction", {2, 0, 8, 0}, {2, 0, 8, 0}},
        {"along an edge against it", {8, 0, 2, 0}, {}},
        {"several in a row", {2, 2, 8, 2, -5, 5, 15, 5, 20, 0, 30, 0},
         {-5, 5, 0, 5, 10, 5, 15, 5, 20, 0, 30, 0}},
    };
    for (const Case& c : cases) {
        std::vector<double> segs = c.in;
        // 40 doubles hold ten segments, leaving room for pieces added by splits.
        segs.resize(40);
        int32_t n = int32_t(c.in.size() / 4);
        ASSERT_EQ(a8mh01(segs.data(), &n, 40, kFace.data(), kBox), 0) << c.what;
        ASSERT_EQ(n, int32_t(c.out.size() / 4)) << c.what;
        expectNear({segs.begin(), segs.begin() + 4 * n}, c.out, c.what);
    }
}

TEST_F(Coverage, FullArrayAndDegenerateInput)
{
    std::vector<double> segs = {-5, 5, 15, 5};
    int32_t n = 1;
    // The array holds one segment and the split needs two.
    EXPECT_EQ(a8mh01(segs.data(), &n, 4, kFace.data(), kBox), 1);
    segs = {3, 3, 3, 3};
    n = 1;
    EXPECT_EQ(a8mh01(segs.data(), &n, 4, kFace.data(), kBox), 2);
}

}  // namespace coverage_tests
}  // namespace soltest
