// Patch groups meshed on uniform and adaptive grids: face counts, sizes,
// normals and the degenerate cells at a pole.
#include "engine_fixture.h"
#include "graphics/curves.h"

namespace patchestest {
using enginetest::code;
using enginetest::count;
using enginetest::Engine;
using enginetest::hdr;
using enginetest::high;
using enginetest::ints;
using enginetest::low;
using enginetest::Words;

// One patch, control point (i, j) at (i * sx, j * sy, z(i, j)).
template <class Z> Words patch(double sx, double sy, Z z)
{
    Words e{hdr(56, 49), ints(1, 1)};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) e.insert(e.end(), {i * sx, j * sy, z(i, j)});
    return e;
}
const auto kFlat = [](int, int) { return 0.0; };

class Patches : public Engine {
protected:
    int32_t run(const Words& e, const double* record, int32_t room = 20000)
    {
        out_.assign(static_cast<size_t>(room) + 4, -7.0);
        written_ = -1;
        return amcds3(out_.data(), room, &written_, e.data(), record);
    }
};

TEST_F(Patches, SmallPatchWithDefaultsIsOneCellOfTwoTriangles)
{
    const double defaults[7] = {};
    ASSERT_EQ(run(patch(0.1, 0.1, kFlat), defaults), 0);
    EXPECT_EQ(written_, 47);
    EXPECT_EQ(code(&out_[0]), 38);
    EXPECT_EQ(count(&out_[0]), 46);
    for (int f : {1, 24}) {
        EXPECT_EQ(code(&out_[f]), 25);
        EXPECT_EQ(low(&out_[f + 1]), 9);
        EXPECT_EQ(high(&out_[f + 1]), 18);
        EXPECT_NEAR(out_[f + 22], 1.0, 1e-12);  // face normal +z
    }
    EXPECT_EQ(Words(out_.begin() + 3, out_.begin() + 6), (Words{0, 0, 0}));
    EXPECT_NEAR(out_[9], 0.3, 1e-12);
    EXPECT_EQ(Words(out_.begin() + 12, out_.begin() + 15), (Words{0, 0, 1}));  // vertex normal
}

TEST_F(Patches, RecordInUseMeshesAdaptivelyAndKeepsModeFour)
{
    double record[7] = {1, 2, 0.5, 1, 0, 1, 0};
    ASSERT_EQ(run(patch(10, 10, kFlat), record), 0);
    EXPECT_EQ(record[1], 4.0);
    ASSERT_EQ(written_, 30);
    EXPECT_EQ(code(&out_[1]), 25);
    EXPECT_EQ(count(&out_[1]), 28);
    EXPECT_EQ(high(&out_[2]), 24);
    // A curved patch keeps more lines than the flat one.
    ASSERT_EQ(run(patch(10, 10, [](int i, int j) { return (i == 1 || i == 2) && (j == 1 || j == 2) ? 8.0 : 0.0; }),
                  record),
              0);
    EXPECT_GT(written_, 30 * 4);
    record[2] = 1e-9;  // 25 chords a patch row, far too many rows for 100 patches
    Words wide{hdr(56, 1 + 48 * 12), ints(12, 1)};
    for (int p = 0; p < 12; ++p) {
        const Words one = patch(10, 10, [](int i, int) { return i == 1 ? 5.0 : 0.0; });
        for (size_t k = 2; k < one.size(); k += 3) wide.insert(wide.end(), {one[k] + 30 * p, one[k + 1], one[k + 2]});
    }
    EXPECT_EQ(run(wide, record), 1);
}

TEST_F(Patches, PoleFacesAreLeftOutAndAzerrIsKept)
{
    // Row 0 collapsed into one point.
    Words e{hdr(56, 49), ints(1, 1)};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) e.insert(e.end(), {j == 0 ? 0.0 : i * 100.0, j * 100.0, 0});
    const double defaults[7] = {};
    azerr = 33;
    ASSERT_EQ(run(e, defaults, 400000), 0);
    EXPECT_EQ(azerr, 33);
    int faces = 0;
    for (int32_t at = 1; at < written_; at += count(&out_[at]) + 1) ++faces;
    EXPECT_GT(faces, 0);
    EXPECT_EQ(count(&out_[0]), written_ - 1);
}

TEST_F(Patches, Failures)
{
    const double defaults[7] = {};
    EXPECT_EQ(run(Words{hdr(56, 1), ints(0, 1)}, defaults), 4);
    EXPECT_EQ(run(Words{hdr(57, 1), ints(1, 1)}, defaults), 4);
    EXPECT_EQ(run(patch(0.1, 0.1, kFlat), defaults, 1000), 2);
    // A record not in use takes the defaults, also when the adaptive grid is called directly.
    std::vector<double> grid(271 * 271 * 6);
    int32_t w = 0;
    const Words e = patch(1, 1, kFlat);
    out_.assign(2000, 0);
    double direct[7] = {0, 5, 1, 1, 0, 1, 0};
    EXPECT_EQ(amcAdaptGrid(out_.data(), 2000, &w, e.data(), direct, grid.data()), 0);  // not in use: defaults
    EXPECT_EQ(agRoundInt(2.5), 3);
    EXPECT_EQ(agRoundInt(-2.5), -3);
    EXPECT_EQ(agRoundInt(-2.4), -2);
    const double line[6] = {0, 0, 0, 2, 0, 0};
    const double p[3] = {5, 3, 4};
    EXPECT_DOUBLE_EQ(agLineDist2(p, line), 25.0);
    const double none[6] = {0, 0, 0, 0, 0, 0};
    EXPECT_EQ(agLineDist(p, none), 0.0);
    int32_t n = 0;
    const double straight[12] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
    amcCubicSegs(&n, straight, 0.1);
    EXPECT_EQ(n, 1);
    const double bent[12] = {0, 0, 0, 0, 1000, 0, 3, 1000, 0, 3, 0, 0};
    amcCubicSegs(&n, bent, 1e-9);
    EXPECT_EQ(n, 25);
}

}  // namespace patchestest
