// Point-grid surfaces shown as curve wireframes or sampled meshes: word
// counts, the data points kept, the density taken from the first span, and
// the statuses passed on.
#include "engine_fixture.h"
#include "graphics/curves.h"
#include "graphics/generators.h"
#include "hlwad/stacks.h"

namespace pointgridtest {
using enginetest::code;
using enginetest::count;
using enginetest::elements;
using enginetest::Engine;
using enginetest::hdr;
using enginetest::high;
using enginetest::ints;
using enginetest::low;
using enginetest::Words;

// An m x n grid, point (r, c) at (c * dx, r * dy, z(r, c)).
Words grid(int32_t m, int32_t n, double dx, double dy, double (*z)(int, int) = nullptr)
{
    Words e{hdr(57, 1 + 3 * m * n), ints(m, n)};
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < n; ++c) e.insert(e.end(), {c * dx, r * dy, z ? z(r, c) : 0.0});
    return e;
}

Words gotMesh;
int32_t fakeMesh(const double* mesh, double* out, int32_t room, int32_t* written)
{
    gotMesh.assign(mesh, mesh + count(mesh) + 1);
    if (room < 2) return kv::fail(1);
    out[0] = hdr(26, 1);
    out[1] = 0;
    *written = 2;
    return 0;
}
int32_t refusingMesh(const double*, double*, int32_t, int32_t* written)
{
    *written = 0;
    return kv::fail(10);
}

class PointGrid : public Engine {
protected:
    void SetUp() override
    {
        Engine::SetUp();
        agOptions.reals[0] = 1;  // tolerance and chord factor: spans below 6 give one sample
        agOptions.reals[5] = 1;
        gotMesh.clear();
    }
    int32_t run(const Words& e, int32_t room = 20000)
    {
        out_.assign(static_cast<size_t>(room) + 4, -7.0);
        written_ = -1;
        return amcds5(out_.data(), room, &written_, e.data(), nullptr);
    }
};

TEST_F(PointGrid, WireframeIsOneCurveAPerRowAndColumn)
{
    agOptions.ints[17] = 1;
    ASSERT_EQ(run(grid(2, 2, 1, 1)), 0);
    EXPECT_EQ(written_, 60);
    EXPECT_EQ(elements(out_.data(), written_), (std::vector<std::pair<int32_t, int32_t>>{
                                                   {16, 14}, {16, 14}, {16, 14}, {16, 14}}));
    // Column 1 runs from (1, 0, 0) to (1, 1, 0).
    EXPECT_EQ(Words(out_.begin() + 48, out_.begin() + 51), (Words{1, 0, 0}));
    EXPECT_EQ(Words(out_.begin() + 57, out_.begin() + 60), (Words{1, 1, 0}));
    // A repeated point shortens its row's curve; written counts what is there.
    Words twice = grid(2, 3, 1, 1);
    std::copy(twice.begin() + 5, twice.begin() + 8, twice.begin() + 8);  // (0, 2) = (0, 1)
    ASSERT_EQ(run(twice), 0);
    EXPECT_EQ(count(&out_[0]), 14);
    EXPECT_EQ(written_, 12 * 2 * 2 + 12 * 3 + 3 * 5 - 12);
    // Too little room, a row whose points all coincide, other modes.
    EXPECT_EQ(run(grid(2, 2, 1, 1), 59), 1);
    Words flat = grid(2, 2, 0, 1);
    EXPECT_EQ(run(flat), 9);  // the spline's own status, not a retryable 1
    agOptions.ints[17] = 2;
    ASSERT_EQ(run(grid(2, 2, 1, 1)), 0);
    EXPECT_EQ(written_, 0);
}

TEST_F(PointGrid, MeshOfShortSpansIsTheDataPoints)
{
    agOptions.ints[17] = 0;
    agOptions.ints[0] = 1;  // keep the mesh element
    const Words e = grid(3, 2, 1, 2, [](int r, int c) { return double(r * c); });
    ASSERT_EQ(run(e), 0);
    ASSERT_EQ(written_, 3 * 3 * 2 + 3);
    EXPECT_EQ(code(&out_[0]), 53);
    EXPECT_EQ(count(&out_[0]), written_ - 1);
    EXPECT_EQ(low(&out_[1]), 3);
    EXPECT_EQ(high(&out_[1]), 2);
    EXPECT_EQ(low(&out_[2]), 1);
    EXPECT_EQ(high(&out_[2]), 1);
    EXPECT_EQ(Words(out_.begin() + 3, out_.begin() + written_), Words(e.begin() + 2, e.end()));
    // Without the option the mesh goes to the mesh-solid generator.
    agOptions.ints[0] = 0;
    EXPECT_EQ(run(e), 5);  // no generator installed
    AgGenerators g{};
    g.agsmsh = fakeMesh;
    agSetGenerators(&g);
    ASSERT_EQ(run(e), 0);
    EXPECT_EQ(written_, 2);
    EXPECT_EQ(Words(gotMesh.begin() + 3, gotMesh.end()), Words(e.begin() + 2, e.end()));
    g.agsmsh = refusingMesh;
    agSetGenerators(&g);
    EXPECT_EQ(run(e), 10);
    char names[256];
    int32_t used = 0;
    m_adchek(names, sizeof names, &used);
    EXPECT_EQ(used, 0);  // the level closed on the failing path
}

TEST_F(PointGrid, DensityComesFromTheFirstSpanOnly)
{
    agOptions.ints[17] = 0;
    agOptions.ints[0] = 1;
    // First span 12 long: f = 2; the long rows (100 apart) use it too.
    const Words e = grid(2, 2, 12, 100);
    ASSERT_EQ(run(e), 0);
    EXPECT_EQ(low(&out_[1]), 3);
    EXPECT_EQ(high(&out_[1]), 3);
    ASSERT_EQ(written_, 3 * 9 + 3);
    // The middle sample of a straight edge lies halfway; the corners are exact.
    EXPECT_NEAR(out_[3 + 3], 6.0, 1e-9);
    EXPECT_EQ(Words(out_.begin() + 3 + 24, out_.begin() + 30), (Words{12, 100, 0}));
    EXPECT_EQ(run(e, 29), 1);
    // A zero tolerance asks for endless samples: refused as too large.
    agOptions.reals[0] = 0;
    EXPECT_EQ(run(e), 1);
}

TEST_F(PointGrid, DamagedGridsAreRefused)
{
    agOptions.ints[17] = 1;
    Words e = grid(2, 2, 1, 1);
    e.pop_back();
    e[0] = hdr(57, static_cast<int32_t>(e.size()) - 1);
    EXPECT_EQ(run(e), 5);
    EXPECT_EQ(run(Words{hdr(57, 1), ints(0, 4)}), 5);
    EXPECT_EQ(run(Words{hdr(56, 1), ints(1, 1)}), 5);
}

}  // namespace pointgridtest
