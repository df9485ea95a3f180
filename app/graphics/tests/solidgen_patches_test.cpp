// Swept grids cut into patches: plain meshes per loop and piece, patches
// with the normals their smoothness asks, grid normals, the wire frame.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/meshout.h"
#include "solidgen_fixture.h"

namespace solidgentest {
namespace {

// A cylinder-like grid: R rows (z = row) of a profile.
struct Swept {
    Words p;
    int32_t a = 0, b = 0;
    Swept(const Words& profile, int32_t rows)
    {
        a = int32_t(profile.size() / 3);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < a; ++c) p.insert(p.end(), {profile[3 * c], profile[3 * c + 1], double(r)});
        b = 3 * a * rows;
    }
};

Words ring(int32_t n, bool closed)
{
    Words w;
    for (int32_t k = 0; k < n; ++k) {
        const double t = 2 * M_PI * k / (closed ? n - 1 : n);
        w.insert(w.end(), {std::cos(t), std::sin(t), 0});
    }
    return w;
}

class PatchMeshes : public SolidGen {
protected:
    int32_t run(const Swept& g, const std::vector<int32_t>& loops, const std::vector<int32_t>& pieces,
                int32_t capacity = 16384)
    {
        std::vector<int32_t> ls, lf, ps, pf;
        for (size_t k = 0; k < loops.size(); k += 2) ls.push_back(loops[k]), lf.push_back(loops[k + 1]);
        for (size_t k = 0; k < pieces.size(); k += 2) ps.push_back(pieces[k]), pf.push_back(pieces[k + 1]);
        out_.assign(size_t(capacity), -7.0);
        written_ = -1;
        return agamsmt(g.p.data(), nullptr, g.a, g.b, ls.data(), lf.data(), int32_t(ls.size()), ps.data(),
                       pf.data(), int32_t(ps.size()), out_.data(), capacity, &written_);
    }
};

TEST_F(PatchMeshes, PlainMeshesShareTheRowBetweenPieces)
{
    const Swept g(ring(4, false), 8);
    agOptions.ints[10] = 1;
    ASSERT_EQ(run(g, {12, 0}, {15, 1, 12, 0}), 0);
    ASSERT_EQ(topCodes(result()), (std::vector<int32_t>{53, 53}));
    EXPECT_EQ(out_[1], ints(5, 4));
    EXPECT_EQ(out_[2], ints(1, 0));
    const size_t second = size_t(countAt(&out_[0])) + 1;
    EXPECT_EQ(out_[second + 1], ints(4, 4));
    EXPECT_EQ(out_[second + 3 + 2], 4.0);  // its first row is row 4
    EXPECT_EQ(out_[3 + 4 * 12 + 2], 4.0);  // the first's last row too
    EXPECT_EQ(run(g, {12, 0}, {15, 1, 12, 0}, 62), 1);
    EXPECT_EQ(written_, 0);
}

TEST_F(PatchMeshes, PatchesBySmoothness)
{
    agOptions.ints[6] = 1;
    agOptions.ints[22] = 1;
    // A square of flat edges along one flat piece: one record, no normals.
    const Swept box(ring(5, true), 3);
    ASSERT_EQ(run(box, {15, 0}, {9, 0}), 0);
    ASSERT_EQ(topCodes(result()), (std::vector<int32_t>{64}));
    EXPECT_EQ(out_[1], ints(3, 5));
    EXPECT_EQ(kv::db::lowInt(&out_[2]), 0);
    // A smooth loop along two flat pieces sharing the middle row: row pairs
    // with normals.
    const Swept tube(ring(9, true), 3);
    ASSERT_EQ(run(tube, {27, 1}, {6, 0, 6, 0}), 0);
    ASSERT_EQ(topCodes(result()), (std::vector<int32_t>{64, 64}));
    EXPECT_EQ(out_[1], ints(2, 9));
    EXPECT_EQ(kv::db::lowInt(&out_[2]), 1);
    // The seam is smooth: the first and last columns share their normal.
    const double* normals = &out_[3 + 2 * 9 * 3];
    for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(normals[c], normals[8 * 3 + c], 1e-12);
    EXPECT_NEAR(normals[0], 1.0, 1e-12);
    // A flat loop along a smooth piece: column strips r x 2.
    ASSERT_EQ(run(box, {15, 0}, {9, 1}), 0);
    EXPECT_EQ(topCodes(result()), (std::vector<int32_t>(4, 64)));
    EXPECT_EQ(out_[1], ints(3, 2));
    // Kinds other than 1 are flat here.
    ASSERT_EQ(run(tube, {27, 5}, {9, 5}), 0);
    EXPECT_EQ(kv::db::lowInt(&out_[2]), 0);
}

TEST_F(PatchMeshes, GridNormalsAtSeamsAndPoles)
{
    // 3 x 5 with the last column on the first.
    const Swept tube(ring(5, true), 3);
    Words n(tube.p.size());
    ASSERT_EQ(agmeshv(tube.p.data(), 3, 5, n.data()), 0);
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(n[15 * r + c], n[15 * r + 12 + c], 1e-12);
    EXPECT_NEAR(n[0], 1.0, 1e-12);
    // A cone whose first row is its apex: the apex points keep their own
    // quads' normals.
    Words cone;
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 5; ++c) {
            const double t = 2 * M_PI * c / 4;
            cone.insert(cone.end(), {r * std::cos(t), r * std::sin(t), 1.0 - r});
        }
    Words cn(cone.size());
    ASSERT_EQ(agmeshv(cone.data(), 2, 5, cn.data()), 0);
    // Apex point 1 belongs to quads 0 and 1 only, point 3 to quads 2 and 3:
    // were they grouped, both would have the cone's axis as normal.
    EXPECT_GT(std::fabs(cn[4]), 0.5);
    EXPECT_NEAR(cn[4], -cn[10], 1e-12);
}

TEST_F(PatchMeshes, WireFrameThinsSmoothLoops)
{
    const Swept tube(ring(100, false), 2);
    agOptions.ints[17] = 1;
    agOptions.ints[27] = 1;
    PrimitiveClassMark = 0;
    ASSERT_EQ(run(tube, {300, 1}, {6, 0}), 0);
    EXPECT_EQ(PrimitiveClassMark, 1);
    const std::vector<int32_t> codes = topCodes(result());
    // 2 row lines, generators at 0, 5, ..., 95 and 99.
    EXPECT_EQ(codes.size(), 2u + 21u);
    EXPECT_EQ(run(tube, {300, 1}, {6, 0}, 300), 1);
    agOptions.ints[17] = 2;
    ASSERT_EQ(run(tube, {300, 1}, {6, 0}), 0);
    EXPECT_EQ(written_, 601);
    EXPECT_EQ(run(tube, {300, 1}, {6, 0}, 600), 1);
    EXPECT_EQ(written_, 0);
}

}  // namespace
}  // namespace solidgentest
