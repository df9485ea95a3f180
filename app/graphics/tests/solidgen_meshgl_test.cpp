// Meshes and sweep meshes as the renderer receives them: the texture rule
// of stored meshes in both modes, a flat 53 written as a 64, the sweep
// wire frame drawn in drawing mode, and the normal arrays of a swept solid
// handed to GL.
#include <cmath>

#include "graphics/meshout.h"
#include "kvtest/glrecorder.h"
#include "solidgen_gens_fixture.h"

namespace solidgen_meshgl_test {
using namespace solidgentest;
using SB = kvtest::StreamBuilder;

// A 53 of m x k points (x = column, y = row, z = 0), flags 0.
Words mesh53(int32_t m, int32_t k)
{
    Words v{ints(m, k), ints(0, 0)};
    for (int32_t i = 0; i < m; ++i)
        for (int32_t j = 0; j < k; ++j) v.insert(v.end(), {double(j), double(i), 0});
    return rec(53, v);
}

// A 54 of m x k points with their vectors (0, 0, 1).
Words mesh54(int32_t m, int32_t k)
{
    Words v{ints(m, k)};
    for (int32_t i = 0; i < m; ++i)
        for (int32_t j = 0; j < k; ++j) v.insert(v.end(), {double(j), double(i), 0, 0, 0, 1});
    return rec(54, v);
}

class MeshGl : public Generators {
protected:
    void texture(int32_t variant)
    {
        agOptions.ints[26] = 1;
        TextureMapState.on = 1;
        TextureMapState.variant = variant;
        TextureMapState.uScale = TextureMapState.vScale = 1;
        const double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(TextureMapState.frame, frame, sizeof frame);
    }
    // The (u, v) pairs of the faces of kind 14 written, in order.
    std::vector<double> pairs() const
    {
        std::vector<double> uv;
        for (int32_t p = 1; p < written_;) {
            const int32_t c = codeAt(&out_[size_t(p)]);
            if ((c == 25 || c == 26) && codeAt(&out_[size_t(p) + 1]) == 14) {
                const int32_t n = countAt(&out_[size_t(p) + 1]);
                for (int32_t i = 0; i < n; i += 5) uv.insert(uv.end(), {out_[size_t(p + 5 + i)], out_[size_t(p + 6 + i)]});
            }
            p += (c == 38 || c == 35) ? 1 : countAt(&out_[size_t(p)]) + 1;
        }
        return uv;
    }
};

TEST_F(MeshGl, StoredMeshTextureRule)
{
    texture(1);
    ASSERT_EQ(gen(agsmsh, mesh53(2, 3)), 0);
    const std::vector<double> uv = pairs();
    ASSERT_EQ(uv.size(), 16u);  // two quads of four corners
    // Projected: (u, v) is the corner's (x, y).
    EXPECT_EQ(std::vector<double>(uv.begin(), uv.begin() + 8), (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1}));
    texture(0);
    ASSERT_EQ(gen(agsmsh, mesh53(2, 3)), 0);
    const std::vector<double> unrolled = pairs();
    ASSERT_EQ(unrolled.size(), 16u);
    EXPECT_DOUBLE_EQ(unrolled[2] - unrolled[0], 1);  // a column on: one unit of u
    EXPECT_DOUBLE_EQ(unrolled[5] - unrolled[3], 1);  // a row on: one unit of v
    ASSERT_EQ(gen(agsmsh, mesh54(2, 3)), 0);
    EXPECT_EQ(pairs().size(), 16u);
    agOptions.ints[26] = 0;
    ASSERT_EQ(gen(agsmsh, mesh53(2, 3)), 0);
    EXPECT_TRUE(pairs().empty());
    agOptions.ints[26] = 1;
    agOptions.ints[17] = 1;
    ASSERT_EQ(gen(agsmsh, mesh53(2, 3)), 0);
    EXPECT_TRUE(pairs().empty());
}

TEST_F(MeshGl, DrawingModeTexturesOnlyWithASelectedTexture)
{
    texture(1);
    agOptions.ints[6] = 1;
    TextureMapState.on = 0;  // the engine's flag does not count in drawing mode
    ajwAttrState().textureOn = 1;
    *GlDirectDraw() = 1;
    const auto texcoordDraws = [&](int32_t number) {
        ajwAttrState().textureNumber = number;
        kvtest::GlRecording rec;
        EXPECT_EQ(gen(agsmsh, mesh54(3, 4)), 0);
        int n = 0;
        for (const kvtest::GlCall& c : rec->calls())
            for (const auto& a : c.arrays) n += a.first == "texcoord";
        return n;
    };
    EXPECT_GT(texcoordDraws(3), 0);
    EXPECT_EQ(texcoordDraws(0), 0);
    *GlDirectDraw() = 0;
    ajwAttrState().textureOn = 0;
    ajwAttrState().textureNumber = 0;
}

TEST_F(MeshGl, FlatMeshWrittenAsA64UnderOption22)
{
    agOptions.ints[22] = 1;
    const Words e = mesh53(2, 3);
    ASSERT_EQ(gen(agsmsh, e), 0);
    ASSERT_EQ(codeAt(&out_[0]), 38);
    std::vector<int32_t> inner = topCodes(Words(out_.begin() + 1, out_.begin() + written_));
    ASSERT_EQ(inner, (std::vector<int32_t>{64}));
    EXPECT_EQ(kv::db::lowInt(&out_[2]), 2);
    EXPECT_EQ(kv::db::highInt(&out_[2]), 3);
    EXPECT_EQ(kv::db::lowInt(&out_[3]) & 1, 0);  // no normals
    EXPECT_EQ(Words(out_.begin() + 4, out_.begin() + 22), Words(e.begin() + 3, e.end()));
}

TEST_F(MeshGl, SweepWireFrameDrawnInDrawingMode)
{
    // A square's four segments as pairs, at z 0 and z 1.
    const double sq[] = {0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0};
    Words v;
    for (int z = 0; z < 2; ++z)
        for (int i = 0; i < 8; ++i) v.insert(v.end(), {sq[2 * i], sq[2 * i + 1], double(z)});
    const int32_t ps = 24, pk = 0, qs = 6, qk = 0;
    agOptions.ints[17] = 1;
    *GlDirectDraw() = 1;
    Words out(64, -7.0);
    int32_t w = -1;
    {
        kvtest::GlRecording rec;
        ASSERT_EQ(agwsmmv(v.data(), 24, 48, &ps, &pk, 1, &qs, &qk, 1, out.data(), 64, &w), 0);
        EXPECT_EQ(w, 0);
        const auto draws = rec->texts({"glDrawElements", "glDrawArrays"});
        ASSERT_FALSE(draws.empty());
        for (const std::string& t : draws) EXPECT_NE(t.find("GL_LINE_STRIP"), std::string::npos) << t;
        EXPECT_EQ(rec->count("glEnableClientState"), rec->count("glDisableClientState"));
    }
    EXPECT_EQ(out[0], -7.0);
    *GlDirectDraw() = 0;
}

TEST_F(MeshGl, SweptSolidHandsOutwardUnitNormalsToGl)
{
    SB b;
    kvtest::sweepElement(
        b, 32, [](SB& s) { s.face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}); },
        [](SB& s) { s.seg({0, 0, 0}, {0, 0, 2}); });
    *GlDirectDraw() = 1;
    kvtest::GlRecording rec;
    ASSERT_EQ(gen(agsmv, b.build()), 0);
    int checked = 0;
    for (const kvtest::GlCall& c : rec->calls()) {
        const std::vector<double>* vertices = nullptr;
        const std::vector<double>* normals = nullptr;
        for (const auto& a : c.arrays) {
            if (a.first == "vertex") vertices = &a.second;
            if (a.first == "normal") normals = &a.second;
        }
        if (!vertices || !normals) continue;
        ASSERT_EQ(vertices->size(), normals->size());
        for (size_t i = 0; i + 2 < normals->size(); i += 3) {
            const double* n = normals->data() + i;
            const double* p = vertices->data() + i;
            EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1, 1e-12);
            EXPECT_EQ(n[2], 0);
            EXPECT_GT(n[0] * (p[0] - 0.5) + n[1] * (p[1] - 0.5), 0);  // away from the axis
            ++checked;
        }
    }
    EXPECT_GE(checked, 16);
    *GlDirectDraw() = 0;
}

}  // namespace solidgen_meshgl_test
