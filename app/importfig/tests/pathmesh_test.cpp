// GDSII path outlines and the connected parts of an imported mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "db/stream.h"
#include "hlwaz/status.h"
#include "importfig/gdsii.h"
#include "importfig/meshparts.h"
#include "importfig_fixture.h"
#include "kvtest/solidcheck.h"
#ifdef KV_HAVE_CLIPPER
#include <polyclipping/clipper.hpp>
#endif

namespace importfig_pathmesh {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::highInt;
using kv::db::lowInt;
using Words = std::vector<double>;

class PathMesh : public importfig_test::Builders {};

// The buffer starts as `room` zeros and is cut to the reported length only when the status is 0.
// After a refusal it therefore still has `room` words, and its size says nothing about the
// outline.
int32_t path(int32_t dim, const std::vector<double>& pts, int32_t type, double width, Words* out, int32_t room = 400)
{
    out->assign(size_t(room), 0.0);
    int32_t written = -1;
    const int32_t st = a8GdsPa(dim, pts.data(), int32_t(pts.size() / 2), type, width, out->data(), room, &written);
    if (st == 0) out->resize(size_t(written));
    return st;
}

// The area of a flush or extended outline (3D face 25 of points).
double faceArea(const Words& f) { return kvtest::checkSolid(f.data(), int32_t(f.size())).area; }

TEST_F(PathMesh, StraightPathOfEachEndType)
{
    const std::vector<double> pts = {0, 0, 10, 0};
    Words out;
    ASSERT_EQ(path(3, pts, 0, 2, &out), 0);
    ASSERT_EQ(out.size(), 17u);
    EXPECT_EQ(headerCode16(out.data()), 25);
    EXPECT_EQ(headerCount(out.data()), 16);
    EXPECT_EQ(lowInt(&out[1]), 8);
    EXPECT_EQ(highInt(&out[1]), 12);
    // The half width is 1, so the corners lie at y -1 and 1 and run counter-clockwise from the
    // start of the path. The last three values are the normal: one header, one counts word, 12
    // coordinates and 3 normal words make the 17 above.
    const Words expect = {0, -1, 0, 10, -1, 0, 10, 1, 0, 0, 1, 0, 0, 0, 1};
    for (size_t i = 0; i < expect.size(); ++i) EXPECT_NEAR(out[2 + i], expect[i], 1e-9) << i;

    ASSERT_EQ(path(3, pts, 2, 2, &out), 0);
    // End type 2 lengthens the path by the half width at both ends: x runs from -1 to 11, and 12
    // times the width 2 gives the area 24.
    EXPECT_NEAR(out[2], -1, 1e-9);
    EXPECT_NEAR(out[5], 11, 1e-9);
    EXPECT_NEAR(faceArea(out), 24, 1e-9);

    // Round ends: segment, arc about (10, 0), segment, arc about (0, 0).
    ASSERT_EQ(path(3, pts, 1, 2, &out), 0);
    EXPECT_EQ(headerCode16(out.data()), 25);
    EXPECT_EQ(headerCount(out.data()), int32_t(out.size()) - 1);
    EXPECT_EQ(headerCode16(&out[1]), 23);
    // Two headers stand before the curve's own words and three words follow them, hence 5 less
    // than the whole stream.
    EXPECT_EQ(headerCount(&out[1]), int32_t(out.size()) - 5);
    const int32_t codes[4] = {5, 11, 5, 11};
    size_t p = 2;
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(headerCode16(&out[p]), codes[i]) << i;
        const double* r = &out[p + 1];
        // Each piece adds its cross-product term, half of x0*y1 - x1*y0, with the start point in
        // r[0..2] and the end point in r[3..5]. The sum is the enclosed area only if the pieces
        // join up and run counter-clockwise. Here the lower edge gives 5, the chord at x 10 gives
        // 10, the upper edge 5 and the chord at x 0 nothing: 20, plus two half discs.
        if (codes[i] == 5) area += 0.5 * (r[0] * r[4] - r[3] * r[1]);
        else {
            EXPECT_EQ(r[7], i == 1 ? 0 : 0);
            EXPECT_EQ(r[6], i == 1 ? 10 : 0);
            EXPECT_EQ(r[9], 1);
            // Chord term plus the half disc of radius 1.
            area += 0.5 * (r[0] * r[4] - r[3] * r[1]) + M_PI / 2;
        }
        // A record's count leaves out its own header, so the next record starts one word further
        // on.
        p += size_t(headerCount(&out[p])) + 1;
    }
    EXPECT_NEAR(area, 20 + M_PI, 1e-9);

    ASSERT_EQ(path(2, pts, 1, 2, &out), 0);
    EXPECT_EQ(headerCode16(out.data()), 10026);
    EXPECT_EQ(headerCode16(&out[1]), 10023);
    // In two dimensions nothing follows the curve, so its count is short of the stream by the two
    // headers alone.
    EXPECT_EQ(headerCount(&out[1]), int32_t(out.size()) - 2);
    EXPECT_EQ(headerCode16(&out[2]), 10005);
}

TEST_F(PathMesh, ZeroWidthOnePointAndRefusals)
{
    Words out;
    // Without a width there is no outline to build: the three points come back as one header and
    // nine coordinates.
    ASSERT_EQ(path(3, {0, 0, 1, 0, 1, 1}, 0, 0, &out), 0);
    EXPECT_EQ(headerCode16(out.data()), 6);
    EXPECT_EQ(out.size(), 10u);
    ASSERT_EQ(path(3, {5, 5}, 0, 2, &out), 0);
    EXPECT_EQ(headerCode16(&out[1]), 10);
    // The first value is the point's x of 5 plus the half width 1.
    EXPECT_EQ(out[2], 6);
    ASSERT_EQ(path(2, {5, 5}, 4, 2, &out), 0);
    EXPECT_EQ(headerCount(out.data()), 9);
    // From here on the input is refused with status 3: a negative width, a dimension of 4, two
    // points that coincide and a coordinate that is not a number.
    EXPECT_EQ(path(3, {0, 0, 10, 0}, 0, -1, &out), 3);
    EXPECT_EQ(azerr, 3);
    EXPECT_EQ(path(4, {0, 0, 10, 0}, 0, 2, &out), 3);
    EXPECT_EQ(path(3, {0, 0, 0, 0}, 0, 2, &out), 3);
    EXPECT_EQ(path(3, {0, 0, NAN, 0}, 0, 2, &out), 3);
}

TEST_F(PathMesh, CornersAreMitredAndThePointsStayAsGiven)
{
    const std::vector<double> pts = {0, 0, 10, 0, 10, 10};
    std::vector<double> copy = pts;
    Words out;
    ASSERT_EQ(path(3, copy, 0, 2, &out), 0);
    // The mitre adds a unit square outside the corner, and the two arms overlap in a unit square
    // inside it. The area thus stays the centre line's length 20 times the width 2.
    EXPECT_NEAR(faceArea(out), 40, 1e-9);
    EXPECT_EQ(std::memcmp(copy.data(), pts.data(), pts.size() * sizeof(double)), 0);
    Words small;
    // Ten words cannot hold the outline. The result goes into a buffer of its own because `out` is
    // measured again below, and the points must be unchanged after a failure too.
    EXPECT_EQ(path(3, copy, 0, 2, &small, 10), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(std::memcmp(copy.data(), pts.data(), pts.size() * sizeof(double)), 0);
#ifdef KV_HAVE_CLIPPER
    ClipperLib::Path line;
    // Clipper works in integers, so coordinates are scaled by 1000. The offset of 1000 is then the
    // half width 1, and areas come out 1e6 times too large. Their sign depends on the orientation,
    // hence the fabs.
    for (size_t i = 0; i < pts.size(); i += 2)
        line.push_back(ClipperLib::IntPoint(ClipperLib::cInt(pts[i] * 1000), ClipperLib::cInt(pts[i + 1] * 1000)));
    ClipperLib::ClipperOffset off(10.0);
    off.AddPath(line, ClipperLib::jtMiter, ClipperLib::etOpenButt);
    ClipperLib::Paths res;
    off.Execute(res, 1000);
    double a = 0;
    for (const auto& r : res) a += ClipperLib::Area(r);
    EXPECT_NEAR(faceArea(out), std::fabs(a) / 1e6, 1e-9);
#endif

    // A closed square path: the outer and the inner ring in one face.
    ASSERT_EQ(path(3, {0, 0, 10, 0, 10, 10, 0, 10, 0, 0}, 0, 2, &out), 0);
    // Thirty coordinates are ten points, five to a ring, the fifth repeating the first. That is
    // why the x of the fifth point, 12 words on, is compared with the first.
    EXPECT_EQ(highInt(&out[1]), 30);
    EXPECT_NEAR(out[2], out[2 + 12], 1e-9) << "the outer ring closes";
    EXPECT_NEAR(std::fabs(out[2]), 1, 1e-9);

    // A sharp right turn after a very short segment leaves no loop.
    ASSERT_EQ(path(3, {0, 0, 10, 0, 10.2, -0.1, 0, -3}, 0, 2, &out), 0);
    // The middle segment is about 0.22 long, well below the half width of 1, so an inner side
    // offset piece by piece would run backwards there.
    const kvtest::SolidReport r = kvtest::checkSolid(out.data(), int32_t(out.size()));
    EXPECT_EQ(r.badNormals, 0);
}

// ---- mesh parts -------------------------------------------------------------------

struct Mesh {
    std::vector<float> pos;
    std::vector<int32_t> faces;
    int32_t nv = 0;
    void cube(float x)
    {
        // Indices count from the vertices already present, so several cubes can share one mesh
        // without sharing vertices.
        const int32_t b = nv;
        for (int i = 0; i < 8; ++i) {
            // The bits of i select the corner: bit 0 is x, bit 1 y and bit 2 z. Corner 5 is (x +
            // 1, 0, 1).
            pos.push_back(x + float(i & 1));
            pos.push_back(float((i >> 1) & 1));
            pos.push_back(float((i >> 2) & 1));
        }
        nv += 8;
        const int32_t q[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        // Each square is split along the diagonal from its first to its third corner, which makes
        // 12 triangles a cube.
        for (const auto& f : q) {
            faces.insert(faces.end(), {b + f[0], b + f[1], b + f[2]});
            faces.insert(faces.end(), {b + f[0], b + f[2], b + f[3]});
        }
    }
    int32_t nf() const { return int32_t(faces.size() / 3); }
};

// The faces of a 213 record as sets of vertex positions.
std::vector<std::vector<float>> facesOf(const Words& r, int32_t k)
{
    // The number of doubles per vertex depends on the format code. The position comes first in
    // each case, so the rest can be stepped over.
    const int32_t per = lowInt(&r[1]) == 214 ? 3 : lowInt(&r[1]) == 215 ? 6 : lowInt(&r[1]) == 216 ? 4 : 7;
    const int32_t v = highInt(&r[1]);
    std::vector<int32_t> idx;
    // The indices are packed two to a word and start after the header, the format word, the v
    // vertex words and one more word.
    for (size_t w = size_t(3 + v); w < r.size(); ++w) {
        idx.push_back(lowInt(&r[w]));
        idx.push_back(highInt(&r[w]));
    }
    std::vector<std::vector<float>> out;
    // An odd number of indices leaves half a word over; the division drops it. For one cube, 44 -
    // 24 - 2 = 18 words hold 36 indices, or 12 triangles.
    const size_t nf = size_t((headerCount(&r[0]) - v - 2) * 2) / size_t(k);
    for (size_t f = 0; f < nf && (f + 1) * size_t(k) <= idx.size(); ++f) {
        std::vector<float> key;
        // Faces are keyed by position because a part numbers its own vertices, so indices from two
        // parts cannot be compared.
        for (int32_t s = 0; s < k; ++s)
            for (int j = 0; j < 3; ++j) key.push_back(float(r[size_t(2 + idx[f * size_t(k) + size_t(s)] * per + j)]));
        out.push_back(key);
    }
    return out;
}

TEST_F(PathMesh, TwoCubesComeOutAsTwoParts)
{
    Mesh m;
    m.cube(0);
    m.cube(5);
    Words out(200, 0.0);
    // The state carries the walk from call to call: 0 starts it, a value other than 0 means that
    // parts remain, and 0 comes back with the last one.
    int32_t written = 0, state = 0;
    ASSERT_EQ(A8PLS(m.pos.data(), nullptr, nullptr, nullptr, 16, m.faces.data(), 24, 3, 100, out.data(), 200, &written,
                    &state),
              0);
    EXPECT_EQ(headerCode16(out.data()), 213);
    EXPECT_EQ(headerCount(out.data()), 44);
    EXPECT_EQ(lowInt(&out[1]), 214);
    EXPECT_EQ(written, 45);
    EXPECT_EQ(state, 12);
    for (int i = 0; i < 8; ++i) EXPECT_LT(out[size_t(2 + 3 * i)], 2) << "the first cube";
    ASSERT_EQ(A8PLS(m.pos.data(), nullptr, nullptr, nullptr, 16, m.faces.data(), 24, 3, 100, out.data(), 200, &written,
                    &state),
              0);
    EXPECT_EQ(state, 0);
    EXPECT_GE(out[2], 5);

    std::vector<uint32_t> colours(16, 0xff00ffu);
    state = 0;
    ASSERT_EQ(A8PLS(m.pos.data(), nullptr, colours.data(), nullptr, 16, m.faces.data(), 24, 3, 100, out.data(), 200,
                    &written, &state),
              0);
    EXPECT_EQ(lowInt(&out[1]), 216);
    // A coloured vertex takes four words, so 8 vertices need 32. The colour is in the low half of
    // the fourth word, which is out[5] for the first vertex.
    EXPECT_EQ(highInt(&out[1]), 32);
    EXPECT_EQ(lowInt(&out[5]), int32_t(0xff00ff));
    EXPECT_EQ(highInt(&out[5]), 0);

    // Too small: 1, the size needed, and the mesh must start over.
    state = 0;
    EXPECT_EQ(A8PLS(m.pos.data(), nullptr, nullptr, nullptr, 16, m.faces.data(), 24, 3, 100, out.data(), 20, &written,
                    &state),
              1);
    EXPECT_EQ(written, 45);
    EXPECT_EQ(state, 0);

    // The vertices are numbered 0 to 15, so 16 is the first index out of range.
    m.faces[5] = 16;
    EXPECT_EQ(A8PLS(m.pos.data(), nullptr, nullptr, nullptr, 16, m.faces.data(), 24, 3, 100, out.data(), 200, &written,
                    &state),
              3);
    EXPECT_EQ(state, 0);
}

TEST_F(PathMesh, FansAndLimitedParts)
{
    // 300 triangles round one vertex: one part, past any 8-bit counter.
    Mesh fan;
    fan.nv = 302;
    fan.pos.assign(3 * 302, 0.0f);
    // The last rim point is at angle 6.0, short of a full turn, so no two rim points coincide.
    for (int i = 0; i < 301; ++i) {
        fan.pos[size_t(3 * (i + 1))] = float(std::cos(i * 0.02));
        fan.pos[size_t(3 * (i + 1) + 1)] = float(std::sin(i * 0.02));
    }
    for (int i = 0; i < 300; ++i) fan.faces.insert(fan.faces.end(), {0, i + 1, i + 2});
    Words out(4000, 0.0);
    int32_t written = 0, state = 0;
    ASSERT_EQ(A8PLS(fan.pos.data(), nullptr, nullptr, nullptr, 302, fan.faces.data(), 300, 3, 1000, out.data(), 4000,
                    &written, &state),
              0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(highInt(&out[1]), 302 * 3);

    // A strip of 250 triangles with a limit of 100.
    Mesh strip;
    strip.nv = 252;
    for (int i = 0; i < 252; ++i) strip.pos.insert(strip.pos.end(), {float(i / 2), float(i % 2), 0});
    // Neighbouring triangles share an edge, so the strip is one connected piece and only the limit
    // can divide it. With 250 triangles and 100 to a part, at least three parts are needed.
    for (int i = 0; i < 250; ++i) strip.faces.insert(strip.faces.end(), {i, i + 1, i + 2});
    std::set<std::vector<float>> seen;
    int parts = 0, total = 0;
    state = 0;
    do {
        ASSERT_EQ(A8PLS(strip.pos.data(), nullptr, nullptr, nullptr, 252, strip.faces.data(), 250, 3, 100, out.data(),
                        4000, &written, &state),
                  0);
        // Cut to the record's length, because facesOf reads indices up to the end of the vector.
        out.resize(size_t(written));
        const auto fs = facesOf(out, 3);
        EXPECT_LE(fs.size(), 100u);
        for (const auto& f : fs) EXPECT_TRUE(seen.insert(f).second) << "a face given twice";
        total += int(fs.size());
        ++parts;
        // The next call is told there is room for 4000 words, so the buffer must have its full
        // size again.
        out.assign(4000, 0.0);
    } while (state != 0 && parts < 300);
    EXPECT_GE(parts, 3);
    // No face was seen twice, so a total of 250 means that none was lost either.
    EXPECT_EQ(total, 250);
}

}  // namespace importfig_pathmesh
