// User hatching: tiles on a grid (resumable by cell number) and on a
// lattice, whole cells as point members or tile copies, boundary cells
// clipped, and the renderer's entry playing the batches.
#include <cmath>

#include "kvtest/glrecorder.h"
#include "solidgen_hatch_fixture.h"

namespace solidgen_userhatch_test {
using namespace solidgentest;

const Words kSquare2 = {1, 1, 9, 1, 9, 9, 1, 9, 1, 1};
// The tile is one diagonal from corner to corner, so a cell yields at most one segment and the
// clipped pieces can be counted by hand.
const Words kTile = rec(10005, {0, 0, 2, 2});

// A 2D user hatching over the square [1, 9]^2, identity frame.
Words grid2d(double s = 1, double w = 2, double h = 2, const Words& square = kSquare2)
{
    Words e{iv(42, 0)};
    const Words region = face(10026, rec(10008, square));
    e.insert(e.end(), region.begin(), region.end());
    // Origin, x direction, scale, cell width and cell height. With these defaults cells begin at
    // even coordinates while the square runs from 1 to 9, so the outer ring of cells is cut
    // through the middle.
    e.insert(e.end(), {0, 0, 1, 0, s, w, h});
    e.insert(e.end(), kTile.begin(), kTile.end());
    return rec(10134, e);
}
Words grid3d()
{
    Words e{iv(42, 0)};
    const Words region = face(25, rec(8, {1, 1, 0, 9, 1, 0, 9, 9, 0, 1, 9, 0, 1, 1, 0}), {0, 0, 1});
    e.insert(e.end(), region.begin(), region.end());
    e.insert(e.end(), {0, 0, 0, 1, 0, 0, 1, 2, 2});
    e.insert(e.end(), kTile.begin(), kTile.end());
    return rec(134, e);
}
// The same on a lattice: A = (2, 0), B = (0, 2), tile corner 0 0 to 2 2.
Words lattice2d(float sx = 1, float sy = 1, const Words& a = {2, 0}, const Words& b = {0, 2})
{
    Words e{iv(42, 0)};
    const Words region = face(10026, rec(10008, kSquare2));
    e.insert(e.end(), region.begin(), region.end());
    e.insert(e.end(), {0, 0, 1, 0, fpair(sx, sy)});
    e.insert(e.end(), a.begin(), a.end());
    e.insert(e.end(), b.begin(), b.end());
    e.insert(e.end(), {1, 1, 0, 0, 2, 2});
    e.insert(e.end(), kTile.begin(), kTile.end());
    return rec(10150, e);
}

class UserHatch : public HatchFixture {
protected:
    void SetUp() override
    {
        HatchFixture::SetUp();
        // Tests below set this global to 1, so it goes back to point members before each test.
        agHatchMode = 0;
    }
    int32_t tiles(const Words& e, int32_t capacity = 4096, int32_t cell = 0)
    {
        out_.assign(size_t(capacity), -7.0);
        written_ = -1;
        cell_ = cell;
        // The cell number goes in as the entry cell and comes back as the cell to resume at, or 0
        // when the region is finished.
        return agdhatu(e.data(), out_.data(), capacity, &written_, &cell_);
    }
    // The insertion points of the point members (x, y).
    std::vector<std::pair<double, double>> members(int32_t code) const
    {
        std::vector<std::pair<double, double>> m;
        // A record is its count plus one header word long. The list number takes offset 1, so the
        // point begins at offset 2.
        for (int32_t p = 0; p < written_; p += countAt(&out_[size_t(p)]) + 1)
            if (codeAt(&out_[size_t(p)]) == code) m.push_back({out_[size_t(p) + 2], out_[size_t(p) + 3]});
        return m;
    }
    int32_t cell_ = 0;
};

// Whole cells lie within 1 to 9 on both axes: corners 2, 4 and 6 qualify, while a cell at 8 would
// reach 10. The comparison also fixes the order, x running fastest.
const std::vector<std::pair<double, double>> kInside = {{2, 2}, {4, 2}, {6, 2}, {2, 4}, {4, 4},
                                                        {6, 4}, {2, 6}, {4, 6}, {6, 6}};

TEST_F(UserHatch, WholeCellsBecomePointMembersAndBoundaryCellsAreClipped)
{
    ASSERT_EQ(tiles(grid2d()), 0);
    EXPECT_EQ(cell_, 0);
    EXPECT_EQ(members(10100), kInside);
    int segments = 0;
    for (int32_t p = 0; p < written_; p += countAt(&out_[size_t(p)]) + 1) {
        const double* r = &out_[size_t(p)];
        if (codeAt(r) == 10100) {
            EXPECT_EQ(countAt(r), 9);
            EXPECT_EQ(kv::db::lowInt(r + 1), 42);
            EXPECT_EQ(r[8], 1.0);
            EXPECT_EQ(r[9], 1.0);
            continue;
        }
        ASSERT_EQ(codeAt(r), 10005);
        ++segments;
        for (int k = 1; k <= 4; ++k) {
            EXPECT_GE(r[k], 1 - 1e-9);
            EXPECT_LE(r[k], 9 + 1e-9);
        }
    }
    // The region meets 5 x 5 = 25 cells, 9 of them whole, which leaves 16. In the cell at 0 8 the
    // diagonal meets the square just at 1 9, and in the cell at 8 0 just at 9 1, so 14 remain.
    EXPECT_EQ(segments, 14);  // the tiles of two corner cells only touch the square
    // Copies of the tile in place of members.
    agHatchMode = 1;
    ASSERT_EQ(tiles(grid2d()), 0);
    EXPECT_TRUE(members(10100).empty());
    bool copied = false;
    for (int32_t p = 0; p < written_; p += countAt(&out_[size_t(p)]) + 1) {
        const double* r = &out_[size_t(p)];
        copied = copied || (r[1] == 4 && r[2] == 4 && r[3] == 6 && r[4] == 6);
    }
    EXPECT_TRUE(copied);

}

TEST_F(UserHatch, ThreeDimensionalMembersAndRefusedCells)
{
    ASSERT_EQ(tiles(grid3d()), 0);
    int n = 0;
    for (int32_t p = 0; p < written_; p += countAt(&out_[size_t(p)]) + 1) {
        const double* r = &out_[size_t(p)];
        if (codeAt(r) == 100) {
            EXPECT_EQ(countAt(r), 16);
            ++n;
        } else {
            EXPECT_EQ(codeAt(r), 5);
        }
    }
    EXPECT_EQ(n, 9);
    // Copies lifted into the plane.
    agHatchMode = 1;
    ASSERT_EQ(tiles(grid3d()), 0);
    bool copied = false;
    for (int32_t p = 0; p < written_; p += countAt(&out_[size_t(p)]) + 1) {
        const double* r = &out_[size_t(p)];
        ASSERT_EQ(codeAt(r), 5);
        copied = copied || (r[1] == 4 && r[2] == 4 && r[3] == 0 && r[4] == 6 && r[5] == 6 && r[6] == 0);
    }
    EXPECT_TRUE(copied);
    EXPECT_EQ(tiles(grid2d(1, 0, 2)), 2);
    EXPECT_EQ(written_, 0);
    EXPECT_EQ(tiles(grid2d(1, 2, 1e-5)), 2);
}

TEST_F(UserHatch, ResumedBatchesGiveTheOneShotOutput)
{
    ASSERT_EQ(tiles(grid2d()), 0);
    const Words whole = result();
    Words joined;
    int32_t cell = 0, batches = 0;
    // Cell 0 means both start and finished, so the test for 0 has to follow the call. The whole
    // output is 9 members of 10 words and 14 segments of 5, 160 words, so batches of 40 need at
    // least four; the limit of 100 ends a walk that makes no progress.
    do {
        ASSERT_EQ(tiles(grid2d(), 40, cell), 0);
        ASSERT_GT(written_, 0);
        joined.insert(joined.end(), out_.begin(), out_.begin() + written_);
        cell = cell_;
        ++batches;
    } while (cell != 0 && batches < 100);
    EXPECT_GT(batches, 2);
    EXPECT_EQ(joined, whole);
    // Not even one cell fits: 1, the walk still at its entry cell.
    EXPECT_EQ(tiles(grid2d(), 3, 7), 1);
    EXPECT_EQ(cell_, 7);
}

TEST_F(UserHatch, LatticeMatchesTheGridAndChecksItsVectors)
{
    out_.assign(4096, -7);
    ASSERT_EQ(agdhatu2s(lattice2d().data(), out_.data(), 4096, &written_), 0);
    EXPECT_EQ(members(10100), kInside);
    // Different scales: the members carry them.
    ASSERT_EQ(agdhatu2s(lattice2d(2, 1, {4, 0}, {0, 2}).data(), out_.data(), 4096, &written_), 0);
    ASSERT_FALSE(members(10100).empty());
    for (int32_t p = 0; p < written_; p += countAt(&out_[size_t(p)]) + 1)
        if (codeAt(&out_[size_t(p)]) == 10100) {
            // The x scale of 2 widens the tile to 4, which is why A was lengthened to 4 0 with it.
            EXPECT_EQ(out_[size_t(p) + 8], 2.0);
            EXPECT_EQ(out_[size_t(p) + 9], 1.0);
        }
    EXPECT_EQ(agdhatu2s(lattice2d(1, 1, {0, 0}).data(), out_.data(), 4096, &written_), 2);
    // A x B = 2 * -1 - 0 * -2 = -2: B lies clockwise from A, and the answer is 2 as for a zero
    // vector.
    EXPECT_EQ(agdhatu2s(lattice2d(1, 1, {2, 0}, {-2, -1}).data(), out_.data(), 4096, &written_), 2);
    EXPECT_EQ(agdhatu2s(lattice2d().data(), out_.data(), 20, &written_), 1);
}

// The replacement hook below captures nothing, so its totals live outside the test. last starts at
// -1 so that a final 0 must have come from a call.
struct Batches {
    int calls = 0, last = -1;
    int64_t words = 0;
};
Batches gBatches;

TEST_F(UserHatch, RendererResumesAMillionCellsUntilTheCellNumberIsZero)
{
    agStartHatchGenerators();
    agHatchMode = 1;
    // Cells of 2 from 0 to 2000 give 1000 per axis. The border at 0.5 lies off the cell middle, so
    // the corner cells keep a piece too: the one at 0 1998 runs from 0.5 1998.5 to 1.5 1999.5. A
    // million segments of 5 words make the 5000000 below.
    const Words big = grid2d(1, 2, 2, {0.5, 0.5, 1999.5, 0.5, 1999.5, 1999.5, 0.5, 1999.5, 0.5, 0.5});
    kv::graphics::LineDrawHooks s = kv::graphics::lineDrawHooks();
    s.agdhatu = [](const void* e, void* out, int32_t capacity, int32_t* words, int32_t* cell) -> int32_t {
        const int32_t st = agdhatu(static_cast<const double*>(e), static_cast<double*>(out), capacity, words, cell);
        ++gBatches.calls;
        gBatches.words += *words;
        gBatches.last = *cell;
        return st;
    };
    kv::graphics::setLineDrawHooks(&s);
    gBatches = Batches{};
    EXPECT_EQ(ajdhatTwin(big.data()), 0);
    EXPECT_GT(gBatches.calls, 10);
    EXPECT_EQ(gBatches.last, 0);
    // 1000 x 1000 cells, each one segment: a copy of the tile or its clipped piece.
    EXPECT_EQ(gBatches.words, 5000000);
}

}  // namespace solidgen_userhatch_test
