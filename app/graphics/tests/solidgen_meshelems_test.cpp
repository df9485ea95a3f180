// Stored meshes (53, 54, 64) and column and beam sections expanded.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/meshout.h"
#include "graphics/outlines.h"
#include "graphics/solids.h"
#include "solidgen_fixture.h"

namespace solidgentest {
namespace {

// A 53 of m x k points (x = column, y = row, z = 0) with flags (c, d).
Words mesh53(int32_t m, int32_t k, int32_t c, int32_t d)
{
    // Two words come before the points, each holding a pair of 32-bit integers, so the record
    // carries 2 + 3mk words after its header.
    Words v{ints(m, k), ints(c, d)};
    for (int32_t i = 0; i < m; ++i)
        for (int32_t j = 0; j < k; ++j) v.insert(v.end(), {double(j), double(i), 0});
    return rec(53, v);
}
Words mesh54(int32_t m, int32_t k)
{
    // Each point takes six words, position then vector, and no flags word stands between the sizes
    // and the points.
    Words v{ints(m, k)};
    for (int32_t i = 0; i < m; ++i)
        for (int32_t j = 0; j < k; ++j) v.insert(v.end(), {double(j), double(i), 0, 0, 0, 1});
    return rec(54, v);
}
Words mesh64(int32_t m, int32_t k, int32_t bits)
{
    Words v{ints(m, k), ints(bits)};
    // The arrays follow one another as whole blocks: all points, then all normals if bit 1 is set,
    // then all pairs if bit 2 is set. Point i lies in column i % k and row i / k.
    for (int32_t i = 0; i < m * k; ++i) v.insert(v.end(), {double(i % k), double(i / k), 0});
    if (bits & 1)
        for (int32_t i = 0; i < m * k; ++i) v.insert(v.end(), {0, 0, 1});
    if (bits & 2)
        for (int32_t i = 0; i < m * k; ++i) v.insert(v.end(), {0.5, 0.5});
    return rec(64, v);
}

class MeshElements : public SolidGen {
protected:
    // The generator gets no element length, so the header's count is all it has to tell where the
    // element ends; gen64 passes the length as well.
    int32_t gen(int32_t (*f)(const double*, double*, int32_t, int32_t*), const Words& e, int32_t capacity = 4096)
    {
        // The -7 fill makes untouched words recognisable, and the count starts at -1 so that a
        // reported 0 must have been set by the call.
        out_.assign(size_t(capacity), -7.0);
        written_ = -1;
        return f(e.data(), out_.data(), capacity, &written_);
    }
    int32_t gen64(const Words& e, int32_t capacity = 4096)
    {
        out_.assign(size_t(capacity), -7.0);
        written_ = -1;
        return agsMesh64(e.data(), int32_t(e.size()), out_.data(), capacity, &written_);
    }
};

TEST_F(MeshElements, Mesh53FlatInsideA38SmoothBare)
{
    ASSERT_EQ(gen(agsmsh, mesh53(2, 3, 0, 0)), 0);
    ASSERT_EQ(topCodes(result()), (std::vector<int32_t>{38}));
    // The header's count takes in everything after it, so the faces lie inside the 38 and not
    // behind it.
    EXPECT_EQ(countAt(&out_[0]), written_ - 1);
    agOptions.ints[17] = 1;
    ASSERT_EQ(gen(agsmsh, mesh53(2, 3, 0, 0)), 0);
    EXPECT_EQ(topCodes(result()), (std::vector<int32_t>{35}));
    // The switch has to go back to 0 here, or the next mesh would still be generated in outline
    // mode.
    agOptions.ints[17] = 0;
    ASSERT_EQ(gen(agsmsh, mesh53(3, 3, 1, 0)), 0);
    EXPECT_EQ(topCodes(result()).front(), 25);
    // No rows: nothing, in box mode too.
    for (int32_t box : {0, 1}) {
        agOptions.ints[12] = box;
        ASSERT_EQ(gen(agsmsh, mesh53(0, 3, 0, 0)), 0);
        EXPECT_EQ(written_, 0);
    }
}

TEST_F(MeshElements, SizesPastSixtyFourBitsAreRefused)
{
    // values x m x k passes 2^63 while the element holds a few words.
    struct Case {
        int32_t code, m, k, bits;
    } cases[] = {{53, INT32_MAX, INT32_MAX, 0}, {54, INT32_MAX, INT32_MAX, 0}, {64, INT32_MAX, INT32_MAX, 3}};
    for (const Case& c : cases) {
        // The product m x k is about 4.6e18 and still fits in 63 bits; three words a point make
        // 1.4e19, which does not. Only eight words follow the header, so a wrapped size could pass
        // for a small one.
        const Words e = rec(c.code, {ints(c.m, c.k), ints(c.bits, 0), 1, 2, 3, 4, 5, 6});
        const int32_t st = c.code == 64 ? gen64(e) : gen(agsmsh, e);
        EXPECT_EQ(st, 5) << c.code << " " << c.m << " " << c.k;
    }
}

TEST_F(MeshElements, Mesh54WireGridAnd64)
{
    agOptions.ints[17] = 1;
    ASSERT_EQ(gen(agsmsh, mesh54(2, 3)), 0);
    // Two rows of three points take 2 x (1 + 9) = 20 words and three columns of two points take 3
    // x (1 + 6) = 21, together 41 in five records.
    EXPECT_EQ(written_, 41);
    EXPECT_EQ(topCodes(result()), (std::vector<int32_t>{6, 6, 6, 6, 6}));
    EXPECT_EQ(gen(agsmsh, mesh54(2, 3), 40), 1);
    agOptions.ints[0] = 1;
    ASSERT_EQ(gen(agsmsh, mesh54(2, 3)), 0);
    EXPECT_EQ(codeAt(&out_[0]), 64);
    // Sizes word, bits word and 6 x 3 coordinates make 20, so the vectors of the 54 are not
    // carried over.
    EXPECT_EQ(countAt(&out_[0]), 20);
    EXPECT_EQ(written_, 21);
    agOptions.ints[0] = 0;
    agOptions.ints[17] = 0;
    // Faces inside a 38.
    ASSERT_EQ(gen(agsmsh, mesh54(2, 3)), 0);
    EXPECT_EQ(topCodes(result()), (std::vector<int32_t>{38}));
}

TEST_F(MeshElements, Mesh64CopiedOrWritten)
{
    const Words e = mesh64(2, 3, 1);
    agOptions.ints[22] = 1;
    ASSERT_EQ(gen64(e), 0);
    EXPECT_EQ(result(), e);
    // The copy needs the whole element's room; one word less gives 1.
    EXPECT_EQ(gen64(e, int32_t(e.size()) - 1), 1);
    agOptions.ints[22] = 0;
    agOptions.ints[6] = 1;
    ASSERT_EQ(gen64(e), 0);
    // The parentheses matter: this is two elements of 25, one for each quad of the 2 x 3 grid, and
    // no 38 around them.
    EXPECT_EQ(topCodes(result()), (std::vector<int32_t>(2, 25)));
    EXPECT_EQ(codeAt(&out_[1]), 9);  // vertex normals carried
}

TEST_F(MeshElements, DamagedMeshesAreRefused)
{
    Words e = mesh53(2, 3, 0, 0);
    e.pop_back();
    // The header is rewritten to agree with the shortened data, so only the sizes give the damage
    // away: 2 x 3 points need 20 words and 19 are there.
    e[0] = hdr(53, int32_t(e.size()) - 1);
    EXPECT_EQ(gen(agsmsh, e), 5);
    Words big = mesh53(1, 1, 0, 0);
    // 2^20 x 2^20 is 2^40 points, a product that would wrap to 0 in 32 bits and look like an empty
    // mesh.
    big[1] = ints(1 << 20, 1 << 20);
    EXPECT_EQ(gen(agsmsh, big), 5);
    Words neg = mesh54(1, 1);
    // A negative size is an error, unlike the zero rows of a 53, which succeed and write nothing.
    neg[1] = ints(-1, 1);
    EXPECT_EQ(gen(agsmsh, neg), 5);
    Words m64 = mesh64(2, 2, 3);
    // The undamaged element has to pass first, so that the refusal below comes from the changes
    // made to it.
    EXPECT_EQ(gen64(m64, 4096), 0);
    m64[2] = ints(3 | 4);
    m64.resize(m64.size() - 2);
    m64[0] = hdr(64, int32_t(m64.size()) - 1);
    EXPECT_EQ(gen64(m64), 5);
    // A length of 2 ends before the bits word at index 2, although the header counts more.
    EXPECT_EQ(agsMesh64(m64.data(), 2, out_.data(), 100, &written_), 5);
}

// ---- sections ----

Words section(int32_t code, const Words& values, bool leftHanded = false)
{
    // The frame is an origin and three axes, twelve words ahead of the section's own values.
    // Turning the third axis to (0, 0, -1) makes it left-handed.
    Words v{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, leftHanded ? -1.0 : 1.0};
    v.insert(v.end(), values.begin(), values.end());
    return rec(code, v);
}

class SectionFaces : public MeshElements {
protected:
    void SetUp() override
    {
        MeshElements::SetUp();
        agOptions.reals[0] = 1.0;
        agOptions.reals[1] = 1.0;
    }
};

TEST_F(SectionFaces, RoundPipeAndAngleOutlines)
{
    agOptions.reals[0] = 7.0;
    ASSERT_EQ(gen(agsSectionOutline, section(119, {100, 0, 0, 1})), 0);
    EXPECT_EQ(codeAt(&out_[0]), 8);
    // 46 points of three words: 45 chords round the circle, with the first point repeated exactly
    // at the end to close it.
    EXPECT_EQ(countAt(&out_[0]), 138);
    EXPECT_EQ(written_, 139);
    EXPECT_EQ(Words(out_.begin() + 1, out_.begin() + 4), (Words{100, 0, 0}));
    EXPECT_EQ(Words(out_.begin() + 136, out_.begin() + 139), (Words{100, 0, 0}));
    // The caller's setting must survive the call, and also the call below that fails for want of
    // one word.
    EXPECT_EQ(agOptions.reals[0], 7.0);
    EXPECT_EQ(gen(agsSectionOutline, section(119, {100, 0, 0, 1}), 138), 1);
    EXPECT_EQ(agOptions.reals[0], 7.0);
    // The round beam hangs its centre r below the offset.
    ASSERT_EQ(gen(agsSectionOutline, section(120, {100, 0, 0, 1})), 0);
    // The centre is (0, -100), so the first point, at angle 0, is (100, -100).
    EXPECT_NEAR(out_[2], -100, 1e-9);
    EXPECT_NEAR(out_[1], 100, 1e-9);
    ASSERT_EQ(gen(agsSectionOutline, section(194, {200, 10, 0, 0, 1})), 0);
    EXPECT_EQ(written_, 274);
    ASSERT_EQ(gen(agsSectionOutline, section(210, {100, 100, 10, 0, 0, 1})), 0);
    EXPECT_EQ(written_, 52);
    ASSERT_EQ(gen(agsSectionOutline, section(211, {100, 100, 10, 0, 0, 1})), 0);
    EXPECT_EQ(written_, 100);
    // Symmetric about x = 0: every point has its mirror.
    for (int32_t i = 0; i < 32; ++i) {
        // Point i has its x at word 1 + 3i and its y in the next. A point on x = 0 counts as its
        // own mirror.
        bool mirrored = false;
        for (int32_t j = 0; j < 32 && !mirrored; ++j)
            mirrored = std::fabs(out_[1 + 3 * i] + out_[1 + 3 * j]) < 1e-9 &&
                       std::fabs(out_[2 + 3 * i] - out_[2 + 3 * j]) < 1e-9;
        EXPECT_TRUE(mirrored) << i;
    }
}

TEST_F(SectionFaces, OtherKindsAndDamage)
{
    const Words square = section(117, {100, 100, 0, 0, 0, 0});
    Words mine(4096), theirs(4096);
    int32_t a = -1, b = -1;
    // For this kind both functions must agree in status, count and words, so no expected figures
    // are written down here.
    const int32_t sa = agsSectionOutline(square.data(), mine.data(), 4096, &a);
    const int32_t sb = agSectionOutline(square.data(), theirs.data(), 4096, &b);
    EXPECT_EQ(sa, sb);
    EXPECT_EQ(a, b);
    // The max keeps the ranges valid if a count is still -1.
    EXPECT_EQ(Words(mine.begin(), mine.begin() + std::max(a, 0)), Words(theirs.begin(), theirs.begin() + std::max(b, 0)));
    EXPECT_EQ(gen(agsSectionOutline, section(25, {1})), 3);
    // The frame is complete but only three values follow it, one fewer than the 119 above has.
    Words shortOne = section(119, {100, 0, 0});
    EXPECT_EQ(gen(agsSectionOutline, shortOne), 5);
}

TEST_F(SectionFaces, FaceNormalByHandedness)
{
    ASSERT_EQ(gen(agsSectionFace, section(119, {100, 0, 0, 1})), 0);
    EXPECT_EQ(codeAt(&out_[0]), 25);
    // The 139 words of the outline move up by one behind the face's header, and three words of
    // normal follow: 1 + 139 + 3 = 143.
    EXPECT_EQ(written_, 139 + 4);
    EXPECT_EQ(Words(out_.begin() + 140, out_.begin() + 143), (Words{0, 0, 1}));
    ASSERT_EQ(gen(agsSectionFace, section(119, {100, 0, 0, 1}, true)), 0);
    EXPECT_EQ(Words(out_.begin() + 140, out_.begin() + 143), (Words{0, 0, 1}));  // -A3 of (0, 0, -1)
    EXPECT_EQ(gen(agsSectionFace, section(119, {100, 0, 0, 1}), 142), 1);
    // In outline mode the face header and the normal fall away and the bare outline is left.
    agOptions.ints[17] = 1;
    ASSERT_EQ(gen(agsSectionFace, section(119, {100, 0, 0, 1})), 0);
    EXPECT_EQ(codeAt(&out_[0]), 8);
    EXPECT_EQ(written_, 139);
}

}  // namespace
}  // namespace solidgentest
