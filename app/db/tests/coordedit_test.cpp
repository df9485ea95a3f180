// In-place coordinate edits: moving a system's origin with its subtree, the
// subtree walk in batches, scaling size values, and moving or transforming
// curve pieces and system frames where they are stored.
#include <array>
#include <cmath>

#include "db/coordedit.h"
#include "db/coordsys.h"
#include "figuredb.h"

namespace coordedittest {

using Frame = std::array<double, 12>;
// Twelve values: the origin, then the x, y and z axes.
constexpr Frame kIdentity = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr Frame kAt10 = {10, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

class CoordEdit : public dbtest::FigureDatabase {
protected:
    void SetUp() override
    {
        FigureDatabase::SetUp();
        // Frames kept from an earlier test could belong to ids that this database hands out again,
        // so they are dropped before the first system is made and again in TearDown.
        a7ResetDocFrames();
        ASSERT_EQ(a7NewCoordSystem(1, kIdentity.data(), &root_), 0);
    }
    void TearDown() override
    {
        a7ResetDocFrames();
        FigureDatabase::TearDown();
    }
    int32_t system(int32_t parent, const Frame& f = kAt10)
    {
        int32_t id = 0;
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(a7NewCoordSystem(parent, f.data(), &id), 0);
        return id;
    }
    static std::array<double, 3> origin(int32_t id)
    {
        // Data words are 4 bytes, so the three doubles of the origin fill words 7 to 12.
        const std::vector<double> d = storedDoubles(id, 7, 3);
        return {d[0], d[1], d[2]};
    }
    int32_t root_ = 0;
};

TEST_F(CoordEdit, MovingASystemMovesItsSubtreeAndNotItsSiblings)
{
    const int32_t a = system(root_), sibling = system(root_);
    // Given as the identity relative to a, these are stored at a's own origin (10, 0, 0). Stored
    // frames are therefore not relative to the parent, and moving a has to rewrite each system
    // below it.
    const int32_t b = system(a, kIdentity), c = system(a, kIdentity);
    const int32_t grandchild = system(b, kIdentity);
    const double to[3] = {4, 1, 0};
    a7MoveCoordOrigin(a, root_, to);
    using O = std::array<double, 3>;
    EXPECT_EQ(origin(a), (O{4, 1, 0}));
    EXPECT_EQ(origin(b), (O{4, 1, 0}));
    EXPECT_EQ(origin(c), (O{4, 1, 0}));
    EXPECT_EQ(origin(grandchild), (O{4, 1, 0}));
    EXPECT_EQ(origin(sibling), (O{10, 0, 0}));
}

TEST_F(CoordEdit, MovingTheWorkFrameKeepsItAtZero)
{
    const int32_t a = system(root_);
    Frame plane = kIdentity;
    plane[0] = 1;
    a7SetWorkFrame(root_, root_, plane.data());
    const double to[3] = {3, 0, 0};
    a7MoveCoordOrigin(root_, root_, to);
    using O = std::array<double, 3>;
    // The work frame is the zero point itself, so moving it by (3, 0, 0) shows up in what is
    // measured from it.
    EXPECT_EQ(origin(root_), (O{0, 0, 0}));
    EXPECT_EQ(origin(a), (O{10, 0, 0}));  // moved with the frame and back
    int32_t flag = 0;
    Frame now{};
    a7GetWorkFrameMatrix(&flag, root_, now.data());
    EXPECT_EQ(flag, root_);
    // The plane's origin was at x = 1; seen from a zero point moved by 3 it is at 1 - 3 = -2.
    EXPECT_DOUBLE_EQ(now[0], -2);
}

TEST_F(CoordEdit, SubtreeWalkOneIdACall)
{
    const int32_t a = system(root_), s = system(root_);
    const int32_t b = system(a, kIdentity), c = system(a, kIdentity);
    std::vector<int32_t> seen;
    int32_t id = 0, count = 0, more = 1, calls = 0;
    // The limit of 20 calls ends the loop if the walk fails to clear more.
    while (more == 1 && calls < 20) {
        a7CoordSubtreeBatch(root_, &id, 1, &count, &more);
        ++calls;
        // A call may bring no id, so count is checked before id is used.
        if (count == 1) seen.push_back(id);
    }
    EXPECT_EQ(more, 0);
    // Only the set of ids is tested, not the order of the walk; the root is not among them.
    std::sort(seen.begin(), seen.end());
    std::vector<int32_t> want = {a, s, b, c};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(seen, want);
}

TEST_F(CoordEdit, ScalingSizeValues)
{
    auto dimension = [&](int32_t arrow) {
        std::vector<int32_t> data(70, 0);
        const double height = 2.5;
        // Copied as bytes because an int32_t array may not be accessed as a double.
        std::memcpy(&data[30], &height, 8);  // data word 31, a double size
        data[34] = arrow;                    // data word 35
        return figure(140, data);
    };
    // Shifts bind tighter than |, so the first value has 5 in its upper half and 3 in its lower
    // half; 65535 has an upper half of zero.
    const int32_t big = dimension(5 << 16 | 3), small = dimension(65535);
    a7ScaleRecordSizes(big, 2);
    a7ScaleSizes(small, 2);
    // Only the upper half is a size: 5 x 2 = 10, while the 3 below it stays.
    EXPECT_EQ(m_a4gd(big, 35), 10 << 16 | 3);
    EXPECT_EQ(m_a4gd(small, 35), 65535);
    EXPECT_DOUBLE_EQ(storedDoubles(big, 31, 1)[0], 5.0);

    std::vector<int32_t> attr(12, 0);
    const float h = 1.5f;
    std::memcpy(&attr[5], &h, 4);  // data word 6, a single-precision size
    const int32_t text = figure(46, attr);
    a7ScaleRecordSizes(text, 3);
    EXPECT_FLOAT_EQ(m_a4gdr(text, 6), 4.5f);
}

class CurvePieces : public CoordEdit {
protected:
    // A record whose curve pieces start at data word 7 (a circle's first
    // real field), in system sys; piece k holds 100 k + its coefficient index.
    int32_t pieces(int32_t n, int32_t sys)
    {
        // Pieces lie 26 words apart but their 12 doubles need 24, so the last one goes without the
        // 2 trailing words. One piece gives 6 + 26 - 2 = 30 words.
        std::vector<int32_t> data(static_cast<size_t>(6 + 26 * n - 2), 0);
        for (int32_t k = 0; k < n; ++k)
            for (int32_t i = 0; i < 12; ++i) {
                const double v = 100.0 * k + i;
                std::memcpy(&data[static_cast<size_t>(6 + 26 * k + 2 * i)], &v, 8);
            }
        const int32_t id = figure(10, data);
        // Hanging the record in a system matters: the edits refuse one that is in none, as the
        // loose record below shows.
        chain(sys, 5, id, 1);
        return id;
    }
};

TEST_F(CurvePieces, MoveShiftsTheConstantTermsOfEveryPiece)
{
    const int32_t id = pieces(3, root_);
    const double v[3] = {1, 2, 3};
    ASSERT_EQ(a7MoveCurvePieces(root_, v, id), 0);
    for (int32_t k = 0; k < 3; ++k) {
        const std::vector<double> p = storedDoubles(id, 7 + 26 * k, 12);
        for (int32_t i = 0; i < 12; ++i) {
            // Each coordinate has four coefficients with the constant term first, so x, y and z
            // shift at 0, 4 and 8 and the other nine must stay.
            const double shift = i == 0 ? 1 : i == 4 ? 2 : i == 8 ? 3 : 0;
            EXPECT_DOUBLE_EQ(p[static_cast<size_t>(i)], 100.0 * k + i + shift) << k << " " << i;
        }
    }
}

TEST_F(CurvePieces, FailuresWriteNothing)
{
    // Unlike Frame, this matrix has the three axis rows first and the shift last. It turns x to
    // (0, 1, 0) and y to (-1, 0, 0), a quarter turn about z.
    const double turn[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0};
    const int32_t single = pieces(1, root_);
    EXPECT_EQ(a7TransformCurvePieces(root_, turn, single), 3);
    // Coefficients 0 and 1 still hold their starting values 0 and 1, so the refused transform
    // wrote neither.
    EXPECT_DOUBLE_EQ(storedDoubles(single, 7, 1)[0], 0.0);
    EXPECT_DOUBLE_EQ(storedDoubles(single, 9, 1)[0], 1.0);
    const int32_t many = pieces(101, root_);
    const double v[3] = {1, 1, 1};
    EXPECT_EQ(a7MoveCurvePieces(root_, v, many), 2);
    const int32_t loose = figure(10, std::vector<int32_t>(40, 0));  // in no system
    EXPECT_EQ(a7MoveCurvePieces(root_, v, loose), 1);
    const int32_t two = pieces(2, root_);
    ASSERT_EQ(a7TransformCurvePieces(root_, turn, two), 0);
    // (x, y) = (0, 4) at the constant terms of piece 0 turns to (-4, 0).
    EXPECT_DOUBLE_EQ(storedDoubles(two, 7, 1)[0], -4.0);
    // Coefficient 4 is the constant term of y, four doubles or 8 words after the first; it held 4
    // and takes the old x, 0.
    EXPECT_DOUBLE_EQ(storedDoubles(two, 7 + 8, 1)[0], 0.0);
}

TEST_F(CurvePieces, SystemRecordsHaveTheirFrameMovedAndTurned)
{
    const int32_t a = system(root_);
    const double v[3] = {1, 0, 0};
    ASSERT_EQ(a7FrameRecMove(root_, v, a), 0);
    EXPECT_EQ(origin(a), (std::array<double, 3>{11, 0, 0}));
    const double turn[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0};
    ASSERT_EQ(a7FrameRecMatrix(root_, turn, a), 0);
    const std::vector<double> f = storedDoubles(a, 7, 12);
    // Origin and axes all turn: (11, 0, 0) goes to (0, 11, 0), x to (0, 1, 0) and y to (-1, 0, 0),
    // while z stays.
    const Frame want = {0, 11, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(f[static_cast<size_t>(i)], want[static_cast<size_t>(i)], 1e-12) << i;
    // The stored axes must still be unit length and at right angles: row products give 1 with
    // themselves and 0 with each other.
    for (int r = 1; r < 4; ++r)
        for (int s = 1; s < 4; ++s) {
            double dot = 0;
            for (int i = 0; i < 3; ++i) dot += f[static_cast<size_t>(3 * r + i)] * f[static_cast<size_t>(3 * s + i)];
            EXPECT_NEAR(dot, r == s ? 1 : 0, 1e-12);
        }
}

}  // namespace coordedittest
