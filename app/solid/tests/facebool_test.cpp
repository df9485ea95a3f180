// Booleans and division of planar faces against the real loop kernel.
#include "solid/facebool.h"

#include "solidtest.h"

namespace soltest {
namespace facebool_tests {

class PlanarFaceBoolean : public SolidTest {};
class FaceDivision : public SolidTest {};

using P2 = std::array<double, 2>;
using P3 = std::array<double, 3>;

Words face2(std::vector<P2> pts)
{
    Words w{kv::db::makeHeader(10026, int32_t(2 * pts.size() + 1)), kv::db::makeHeader(10008, int32_t(2 * pts.size()))};
    for (auto& p : pts) w.insert(w.end(), p.begin(), p.end());
    return w;
}
// A code-25 face, vertex format 8 (points) or 9 (point and a zero vector).
Words face25(std::vector<P3> pts, P3 normal, int32_t format = 8, int32_t code = 25)
{
    const int32_t per = format == 9 ? 6 : 3, values = per * int32_t(pts.size());
    Words w{kv::db::makeHeader(code, values + 4), kv::db::makeHeader(format, values)};
    for (auto& p : pts) {
        w.insert(w.end(), p.begin(), p.end());
        if (format == 9) w.insert(w.end(), {0, 0, 1});
    }
    w.insert(w.end(), normal.begin(), normal.end());
    return w;
}
std::vector<P2> reversed(std::vector<P2> p) { return {p.rbegin(), p.rend()}; }
const std::vector<P2> kSqA{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<P2> kSqB{{5, 5}, {15, 5}, {15, 15}, {5, 15}};

// The signed area of the 2D points of the xy-projection of a vertex block.
double areaOf(const double* v, int32_t n, int32_t stride)
{
    double a = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double* p = v + stride * i;
        const double* q = v + stride * ((i + 1) % n);
        a += p[0] * q[1] - q[0] * p[1];
    }
    return a / 2;
}

struct BoolRun {
    int32_t status;
    int32_t state;
    Words out;
};
BoolRun llopc(int op, const Words& a, const Words& b)
{
    BoolRun r{0, -1, Words(200, 7.0)};
    int32_t written = -1;
    r.status = a8llopc(op, a.data(), b.data(), r.out.data(), size32(r.out), &written, &r.state);
    r.out.resize(size_t(std::max(written, 0)));
    return r;
}

TEST_F(PlanarFaceBoolean, ClockwiseLoopsAreReorientedInCopies)
{
    const Words a = face2(kSqA), b = face2(kSqB), bCw = face2(reversed(kSqB));
    const Words bCwBefore = bCw;
    const BoolRun ccw = llopc(1, a, b), mixed = llopc(1, face2(reversed(kSqA)), bCw);
    ASSERT_EQ(ccw.status, 0);
    ASSERT_EQ(mixed.status, 0);
    EXPECT_EQ(bCw, bCwBefore) << "the caller's record was changed";
    ASSERT_EQ(records(ccw.out).size(), 1u);
    EXPECT_EQ(codeOf(ccw.out.data()), 10026);
    EXPECT_EQ(countOf(ccw.out.data()), countOf(ccw.out.data() + 1) + 1);
    EXPECT_NEAR(areaOf(ccw.out.data() + 2, countOf(ccw.out.data() + 1) / 2, 2), 175, 1e-9);
    EXPECT_EQ(mixed.out, ccw.out);
    // Intersection and difference go through the same path.
    const BoolRun inter = llopc(3, a, bCw), diff = llopc(2, a, b);
    ASSERT_EQ(inter.status, 0);
    EXPECT_NEAR(areaOf(inter.out.data() + 2, countOf(inter.out.data() + 1) / 2, 2), 25, 1e-9);
    ASSERT_EQ(diff.status, 0);
    EXPECT_NEAR(areaOf(diff.out.data() + 2, countOf(diff.out.data() + 1) / 2, 2), 75, 1e-9);
}

TEST_F(PlanarFaceBoolean, LoopsThatDoNotCrossLeaveTheOutputUntouched)
{
    Words out(50, 7.0);
    int32_t written = 99, state = -1;
    const Words far = face2({{20, 20}, {30, 20}, {30, 30}, {20, 30}});
    EXPECT_EQ(a8llopc(1, face2(kSqA).data(), far.data(), out.data(), 50, &written, &state), 0);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(out, Words(50, 7.0));
}

TEST_F(PlanarFaceBoolean, RefusesFacesOfAnotherFormAndAFullOutput)
{
    Words out(4);
    int32_t written = 0, state = 0;
    const Words open = StreamBuilder().poly(10006, {0, 0, 1, 0, 1, 1}).build();
    EXPECT_EQ(a8llopc(1, open.data(), face2(kSqB).data(), out.data(), 4, &written, &state), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(a8llopc(1, face2(kSqA).data(), face2(kSqB).data(), out.data(), 4, &written, &state), 1);
}

TEST_F(PlanarFaceBoolean, FaceAgainstFacesInItsPlane)
{
    // The first face lies at z = 5, its points given with vectors (format 9).
    const Words first = face25({{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}}, {0, 0, 1}, 9);
    Words second = face25({{5, 5, 5}, {5, 15, 5}, {15, 15, 5}, {15, 5, 5}}, {0, 0, -1});  // clockwise
    struct Case {
        int op;
        double area;
    };
    for (const Case c : {Case{1, 175}, Case{2, 75}, Case{3, 25}}) {
        Words out(300);
        int32_t written = -1;
        ASSERT_EQ(a8llop(c.op, first.data(), second.data(), size32(second), out.data(), 300, &written), 0) << c.op;
        ASSERT_EQ(records(out, written).size(), 1u) << c.op;
        const int32_t values = countOf(out.data() + 1);
        EXPECT_EQ(codeOf(out.data()), 25);
        EXPECT_EQ(codeOf(out.data() + 1), 8);
        EXPECT_EQ(countOf(out.data()), values + 4);
        EXPECT_NEAR(areaOf(out.data() + 2, values / 3, 3), c.area, 1e-9) << c.op;
        for (int32_t k = 0; k < values / 3; ++k) EXPECT_NEAR(out[2 + 3 * k + 2], 5, 1e-9);
        expectNear({out.begin() + 2 + values, out.begin() + 5 + values}, {0, 0, 1}, "normal");
    }
}

TEST_F(PlanarFaceBoolean, EmptyOrDistantSecondOperand)
{
    const Words first = face25({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {0, 0, 1});
    for (int op : {1, 2, 3}) {
        Words out(100, 7.0);
        int32_t written = -1;
        ASSERT_EQ(a8llop(op, first.data(), nullptr, 0, out.data(), 100, &written), 0);
        if (op == 3) {
            EXPECT_EQ(written, 0);
        } else {
            ASSERT_EQ(written, size32(first));
            EXPECT_EQ(Words(out.begin(), out.begin() + written), first);
        }
    }
    Words tooSmall(5);
    int32_t written = 0;
    EXPECT_EQ(a8llop(1, first.data(), nullptr, 0, tooSmall.data(), 5, &written), 1);
    // A face lying apart: the difference is the first face, not a failure.
    const Words apart = face25({{20, 0, 0}, {30, 0, 0}, {30, 10, 0}, {20, 10, 0}}, {0, 0, 1});
    Words out(100);
    ASSERT_EQ(a8llop(2, first.data(), apart.data(), size32(apart), out.data(), 100, &written), 0);
    ASSERT_GT(written, 0);
    EXPECT_NEAR(areaOf(out.data() + 2, countOf(out.data() + 1) / 3, 3), 100, 1e-9);
}

struct Division {
    int32_t status;
    std::vector<double> areas;
    Words out;
};
Division divide(const Words& face, const Words& lines)
{
    Division d{0, {}, Words(400)};
    int32_t written = -1;
    d.status = a8ldv4(face.data(), lines.data(), size32(lines), d.out.data(), size32(d.out), &written);
    for (int32_t pos = 0; d.status == 0 && pos < written; pos += countOf(d.out.data() + pos) + 1) {
        const double* h = d.out.data() + pos;
        d.areas.push_back(areaOf(h + 2, countOf(h + 1) / 3, 3));
    }
    std::sort(d.areas.begin(), d.areas.end());
    return d;
}

TEST_F(FaceDivision, CutsTheFaceAlongPolylines)
{
    const Words square = face25({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {0, 0, 1});
    const Division cut = divide(square, StreamBuilder().poly(6, {5, 0, 0, 5, 10, 0}).build());
    ASSERT_EQ(cut.status, 0);
    EXPECT_EQ(cut.areas, (std::vector<double>{50, 50}));
    for (int32_t pos = 0; pos < size32(cut.out) && codeOf(cut.out.data() + pos) == 25;
         pos += countOf(cut.out.data() + pos) + 1) {
        const double* h = cut.out.data() + pos;
        EXPECT_EQ(codeOf(h + 1), 8);
        expectNear({h + countOf(h) - 2, h + countOf(h) + 1}, {0, 0, 1}, "normal");
    }
    // A closed dividing loop, given with and without its closing point.
    const Words open = StreamBuilder().poly(8, {2, 2, 0, 4, 2, 0, 4, 4, 0, 2, 4, 0}).build();
    const Words closed = StreamBuilder().poly(8, {2, 2, 0, 4, 2, 0, 4, 4, 0, 2, 4, 0, 2, 2, 0}).build();
    for (const Words* lines : {&open, &closed}) {
        const Division d = divide(square, *lines);
        ASSERT_EQ(d.status, 0);
        ASSERT_EQ(d.areas.size(), 2u);
        EXPECT_NEAR(d.areas[0], 4, 1e-9);
    }
}

TEST_F(FaceDivision, NormalOfOtherCodesAndDegenerateFaces)
{
    // A face without a stored normal (26) gets it from its points.
    const Words noNormal = StreamBuilder().square(0, 0, 10, 10, 3).build();
    const Division d = divide(noNormal, StreamBuilder().poly(6, {0, 5, 3, 10, 5, 3}).build());
    ASSERT_EQ(d.status, 0);
    EXPECT_EQ(d.areas, (std::vector<double>{50, 50}));
    const Words line = StreamBuilder().face({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}).build();
    EXPECT_EQ(divide(line, {}).status, 3);
    EXPECT_EQ(azerr, 3);
    // No room for the second piece.
    Words out(20);
    int32_t written = 0;
    const Words square = face25({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {0, 0, 1});
    const Words cut = StreamBuilder().poly(6, {5, 0, 0, 5, 10, 0}).build();
    EXPECT_EQ(a8ldv4(square.data(), cut.data(), size32(cut), out.data(), 20, &written), 1);
}

}  // namespace facebool_tests
}  // namespace soltest
