// The mesh writers: records 53, 54 and 64 of paired and plain grids, faces
// one quad at a time, point lists, and drawing mode.
#include <gtest/gtest.h>

#include "graphics/meshout.h"
#include "kvtest/glrecorder.h"
#include "solidgen_fixture.h"

namespace solidgentest {
namespace {

// A grid of rows x columns: x = column, y = row, z = 0; normals (0, 0, 1),
// texture pairs (column, row).
struct TestGrid {
    Words points, normals, tex;
    TestGrid(int32_t rows, int32_t columns)
    {
        for (int32_t i = 0; i < rows; ++i)
            for (int32_t j = 0; j < columns; ++j) {
                points.insert(points.end(), {double(j), double(i), 0.0});
                normals.insert(normals.end(), {0.0, 0.0, 1.0});
                tex.insert(tex.end(), {double(j), double(i)});
            }
    }
};

// A band of 2 rows around the unit square stored as 4 point pairs.
Words squareBand()
{
    const double c[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    Words p;
    for (double z : {0.0, 1.0})
        for (int32_t k = 0; k < 4; ++k) {
            p.insert(p.end(), {c[k][0], c[k][1], z});
            p.insert(p.end(), {c[k + 1][0], c[k + 1][1], z});
        }
    return p;
}

class MeshOut : public SolidGen {
protected:
    int32_t paired(const double* p, const double* n, const double* t, int32_t rows, int32_t columns, int32_t rf,
                   int32_t cf, int32_t capacity = 4096)
    {
        out_.assign(size_t(capacity), -7.0);
        written_ = -1;
        return agMeshOutPaired(p, n, t, rows, columns, rf, cf, out_.data(), capacity, &written_);
    }
    int32_t plain(const TestGrid& g, int32_t rows, int32_t columns, int32_t rf, int32_t cf, int32_t capacity = 4096)
    {
        out_.assign(size_t(capacity), -7.0);
        written_ = -1;
        return agMeshOut(g.points.data(), g.normals.data(), g.tex.data(), rows, columns, rf, cf, out_.data(),
                         capacity, &written_);
    }
    int32_t quad(const Words& corners, int32_t capacity = 64)
    {
        out_.assign(size_t(capacity), -7.0);
        written_ = -1;
        // Corners given as A, B, D, C laid out as a 2 x 2 grid.
        return agGridQuad(corners.data(), nullptr, nullptr, nullptr, 2, out_.data(), capacity, &written_);
    }
};

TEST_F(MeshOut, PairedBandUnpairsIntoOneMesh53)
{
    const Words band = squareBand();
    agOptions.ints[10] = 1;
    ASSERT_EQ(paired(band.data(), nullptr, nullptr, 2, 8, 0, 0), 0);
    ASSERT_EQ(written_, 33);
    EXPECT_EQ(codeAt(&out_[0]), 53);
    EXPECT_EQ(countAt(&out_[0]), 32);
    EXPECT_EQ(out_[1], ints(2, 5));
    EXPECT_EQ(out_[2], ints(0, 0));
    // The fifth column closes the loop on the first point.
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(out_[3 + 15 * row + 12 + c], out_[3 + 15 * row + c]);
    // Too small by one word: nothing written.
    EXPECT_EQ(paired(band.data(), nullptr, nullptr, 2, 8, 0, 0, 32), 1);
    EXPECT_EQ(written_, 0);
    EXPECT_EQ(azerr, 1);
}

TEST_F(MeshOut, Paired64LayoutsAndTheirRoom)
{
    const Words band = squareBand();
    TestGrid tg(2, 8);
    agOptions.ints[22] = 1;
    agOptions.ints[6] = 1;
    agOptions.ints[26] = 1;
    // Both flags flat: normals dropped, texture kept, G = 5.
    ASSERT_EQ(paired(band.data(), tg.normals.data(), tg.tex.data(), 2, 8, 0, 0), 0);
    EXPECT_EQ(codeAt(&out_[0]), 64);
    EXPECT_EQ(countAt(&out_[0]), 10 * 5 + 2);
    EXPECT_EQ(out_[1], ints(2, 5));
    EXPECT_EQ(kv::db::lowInt(&out_[2]), 2);
    // Row pairs over smooth columns: one record a pair of rows.
    TestGrid g(4, 10);
    ASSERT_EQ(paired(g.points.data(), g.normals.data(), nullptr, 4, 10, 0, 1), 0);
    ASSERT_EQ(written_, 246);
    EXPECT_EQ(topCodes(result()), (std::vector<int32_t>{64, 64}));
    EXPECT_EQ(countAt(&out_[0]), 122);
    EXPECT_EQ(out_[1], ints(2, 10));
    EXPECT_EQ(kv::db::lowInt(&out_[2]), 1);
    EXPECT_EQ(out_[123 + 3 + 1], 2.0);  // the second record starts at row 2
    EXPECT_EQ(paired(g.points.data(), g.normals.data(), nullptr, 4, 10, 0, 1, 245), 1);
    EXPECT_EQ(written_, 0);
    // Column pairs over smooth rows: 5 records of rows x 2, each pair's
    // points, then its normals.
    ASSERT_EQ(paired(g.points.data(), g.normals.data(), nullptr, 4, 10, 1, 0), 0);
    EXPECT_EQ(topCodes(result()), (std::vector<int32_t>(5, 64)));
    EXPECT_EQ(out_[1], ints(4, 2));
    EXPECT_EQ(Words(out_.begin() + 3, out_.begin() + 9), (Words{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(Words(out_.begin() + 27, out_.begin() + 30), (Words{0, 0, 1}));
    // Both smooth: the blocks as they are.
    ASSERT_EQ(paired(g.points.data(), g.normals.data(), g.tex.data(), 4, 10, 1, 1), 0);
    EXPECT_EQ(written_, 40 * 8 + 3);
    EXPECT_EQ(kv::db::lowInt(&out_[2]), 3);
}

TEST_F(MeshOut, SwitchesThatDropNormalsOrChooseFaces)
{
    TestGrid g(3, 3);
    agOptions.ints[6] = 0;
    agOptions.ints[26] = 1;
    agOptions.ints[22] = 1;
    ASSERT_EQ(paired(g.points.data(), g.normals.data(), nullptr, 3, 3, 1, 1), 0);
    EXPECT_EQ(kv::db::lowInt(&out_[2]), 0);
    ASSERT_EQ(plain(g, 3, 3, 1, 1), 0);
    EXPECT_EQ(kv::db::lowInt(&out_[2]), 2);
    // Faces without option 6 carry no vertex normals (kind 14: x y z u v).
    agOptions.ints[22] = 0;
    ASSERT_EQ(paired(g.points.data(), g.normals.data(), g.tex.data(), 3, 3, 1, 1), 0);
    EXPECT_EQ(topCodes(result()), (std::vector<int32_t>(4, 25)));
    EXPECT_EQ(codeAt(&out_[1]), 14);
    // Texture on without coordinates under option 0 = 1: faces, not records.
    const AgTextureState saved = TextureMapState;
    TextureMapState.on = 1;
    agOptions.ints[0] = 1;
    agOptions.ints[22] = 1;
    agOptions.ints[10] = 1;
    ASSERT_EQ(paired(g.points.data(), nullptr, nullptr, 3, 3, 1, 1), 0);
    EXPECT_EQ(topCodes(result()), (std::vector<int32_t>(4, 25)));
    TextureMapState = saved;
}

TEST_F(MeshOut, PairedFacesOneQuadAPair)
{
    // 2 rows x 8 columns flat both ways: the 4 quads of the loop.
    const Words band = squareBand();
    ASSERT_EQ(paired(band.data(), nullptr, nullptr, 2, 8, 0, 0), 0);
    EXPECT_EQ(topCodes(result()), (std::vector<int32_t>(4, 25)));
    EXPECT_EQ(written_, 4 * 17);
    // The first face that does not fit stops the run with 1; earlier stay.
    EXPECT_EQ(paired(band.data(), nullptr, nullptr, 2, 8, 0, 0, 40), 1);
    EXPECT_EQ(written_, 34);
}

TEST_F(MeshOut, DrawingModeWritesNothing)
{
    TestGrid g(2, 3);
    agOptions.ints[10] = 1;
    agOptions.ints[22] = 1;
    agOptions.ints[17] = 2;
    for (int32_t mode : {0, 1}) {
        *GlDirectDraw() = mode ? 1 : 0;
        agOptions.ints[0] = mode ? 0 : 3;
        kvtest::GlRecording rec;
        EXPECT_EQ(paired(g.points.data(), nullptr, nullptr, 2, 3, 1, 1), 0);
        EXPECT_EQ(written_, 0);
        EXPECT_EQ(plain(g, 2, 3, 1, 1), 0);
        EXPECT_EQ(written_, 0);
        EXPECT_GE(rec->count("glDrawElements"), 1);
    }
    *GlDirectDraw() = 0;
}

TEST_F(MeshOut, PlainGridRecordsByTheSwitches)
{
    TestGrid g(3, 4);
    agOptions.ints[6] = 1;
    // 53 keeps the flags as passed.
    agOptions.ints[10] = 1;
    ASSERT_EQ(plain(g, 3, 4, 1, 0), 0);
    EXPECT_EQ(written_, 39);
    EXPECT_EQ(out_[2], ints(1, 0));
    EXPECT_EQ(plain(g, 3, 4, 1, 0, 38), 1);
    agOptions.ints[10] = 0;
    // 54 under option 0 = 2 with normals.
    agOptions.ints[0] = 2;
    ASSERT_EQ(plain(g, 3, 4, 1, 1), 0);
    EXPECT_EQ(codeAt(&out_[0]), 54);
    EXPECT_EQ(countAt(&out_[0]), 73);
    EXPECT_EQ(Words(out_.begin() + 8, out_.begin() + 14), (Words{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(plain(g, 3, 4, 1, 1, 73), 1);
    // Both flags flat drop the normals: no 54, faces.
    ASSERT_EQ(plain(g, 3, 4, 0, 0), 0);
    EXPECT_EQ(topCodes(result()), (std::vector<int32_t>(6, 25)));
    agOptions.ints[0] = 0;
    // Outline modes: wire grid and point list.
    agOptions.ints[17] = 1;
    ASSERT_EQ(plain(g, 3, 4, 1, 1), 0);
    EXPECT_EQ(topCodes(result()).size(), 7u);
    agOptions.ints[17] = 2;
    ASSERT_EQ(plain(g, 3, 4, 1, 1), 0);
    EXPECT_EQ(topCodes(result()), (std::vector<int32_t>{6}));
}

TEST_F(MeshOut, GridPointList)
{
    TestGrid g(2, 3);
    Words out(19, -7.0);
    int32_t w = -1;
    ASSERT_EQ(agGridPointList(g.points.data(), 3, 2, out.data(), 19, &w), 0);
    EXPECT_EQ(w, 19);
    EXPECT_EQ(codeAt(&out[0]), 6);
    EXPECT_EQ(countAt(&out[0]), 18);
    EXPECT_EQ(Words(out.begin() + 1, out.end()), g.points);
    EXPECT_EQ(agGridPointList(g.points.data(), 3, 2, out.data(), 18, &w), 1);
    EXPECT_EQ(w, 0);
}

// ---- agGridQuad ----

// Corners A, B, C, D as the 2 x 2 grid A B / D C.
Words quadOf(const Words& a, const Words& b, const Words& c, const Words& d)
{
    Words g;
    for (const Words* p : {&a, &b, &d, &c}) g.insert(g.end(), p->begin(), p->end());
    return g;
}

TEST_F(MeshOut, GridQuadFacesAndTriangles)
{
    const Words square = quadOf({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    ASSERT_EQ(quad(square), 0);
    ASSERT_EQ(written_, 17);
    EXPECT_EQ(codeAt(&out_[0]), 25);
    EXPECT_EQ(codeAt(&out_[1]), 8);
    EXPECT_EQ(Words(out_.begin() + 14, out_.begin() + 17), (Words{0, 0, 1}));
    EXPECT_EQ(quad(square, 16), 1);
    EXPECT_EQ(written_, 0);
    agOptions.ints[1] = 0;
    ASSERT_EQ(quad(square), 0);
    EXPECT_EQ(written_, 14);
    EXPECT_EQ(codeAt(&out_[0]), 26);
    agOptions.ints[1] = 1;
    // D on A: three vertices, and still the room of four asked.
    const Words tri = quadOf({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0});
    ASSERT_EQ(quad(tri), 0);
    EXPECT_EQ(written_, 14);
    EXPECT_EQ(quad(tri, 16), 1);
    // B turns against the normal: split along B-D.
    const Words reflex = quadOf({0, 0, 0}, {1, 0.8, 0}, {2, 0, 0}, {1, 2, 0.3});
    ASSERT_EQ(quad(reflex), 0);
    ASSERT_EQ(written_, 28);
    EXPECT_EQ(Words(out_.begin() + 2, out_.begin() + 5), (Words{1, 0.8, 0}));
    EXPECT_EQ(Words(out_.begin() + 16, out_.begin() + 19), (Words{1, 0.8, 0}));
    EXPECT_EQ(Words(out_.begin() + 22, out_.begin() + 25), (Words{0, 0, 0}));
    EXPECT_GT(out_[13], 0);  // the first triangle's normal points up
}

TEST_F(MeshOut, GridQuadTwistAndPickWindow)
{
    const Words bow = quadOf({0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 1, 0});
    agOptions.ints[18] = 1;
    EXPECT_EQ(quad(bow), 2);
    EXPECT_EQ(azerr, 2);
    agOptions.ints[18] = 0;
    ASSERT_EQ(quad(bow), 0);
    EXPECT_EQ(topCodes(result()).size(), 1u);
    const Words square = quadOf({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    PickWindowFlag = 1;
    PickWindowCentre[0] = 5;
    PickWindowCentre[1] = 0.5;
    PickWindowHalfSize = 1;
    EXPECT_EQ(quad(square), 0);
    EXPECT_EQ(written_, 0);
    PickWindowCentre[0] = 1.5;
    EXPECT_EQ(quad(square), 0);
    EXPECT_EQ(written_, 17);
    PickWindowFlag = 0;
}

}  // namespace
}  // namespace solidgentest
