// Booleans and division of planar faces against the real loop kernel.
#include "solid/facebool.h"

#include <random>

#include "solidtest.h"

#ifdef KV_TEST_CLIPPER
#include <polyclipping/clipper.hpp>
#endif

namespace soltest {
namespace facebool_tests {

// Both fixtures add nothing to SolidTest; they only give the boolean tests and the division tests
// separate suite names, so either group can be filtered and run alone.
class PlanarFaceBoolean : public SolidTest {};
class FaceDivision : public SolidTest {};

using P2 = std::array<double, 2>;
using P3 = std::array<double, 3>;

Words face2(std::vector<P2> pts)
{
    // A header's count leaves out the header word itself. Four points give an inner count of 8, an
    // outer count of 9 with the inner header included, and a record of 10 words. The first point
    // isn't repeated at the end.
    Words w{kv::db::makeHeader(10026, int32_t(2 * pts.size() + 1)), kv::db::makeHeader(10008, int32_t(2 * pts.size()))};
    for (auto& p : pts) w.insert(w.end(), p.begin(), p.end());
    return w;
}
// A code-25 face, vertex format 8 (points) or 9 (point and a zero vector).
Words face25(std::vector<P3> pts, P3 normal, int32_t format = 8, int32_t code = 25)
{
    const int32_t per = format == 9 ? 6 : 3, values = per * int32_t(pts.size());
    // The 4 added to the outer count are the vertex header and the three words of the normal. Four
    // points in format 8 give 12 values, a count of 16 and a record of 17 words.
    Words w{kv::db::makeHeader(code, values + 4), kv::db::makeHeader(format, values)};
    for (auto& p : pts) {
        w.insert(w.end(), p.begin(), p.end());
        if (format == 9) w.insert(w.end(), {0, 0, 1});
    }
    w.insert(w.end(), normal.begin(), normal.end());
    return w;
}
// Reversing the order turns a counterclockwise loop into a clockwise one over the same points,
// which flips the sign of areaOf.
std::vector<P2> reversed(std::vector<P2> p) { return {p.rbegin(), p.rend()}; }
// The two squares of area 100 share a 5 by 5 corner. This fixes the expected areas in the tests
// below: union 175, difference 75, intersection 25.
const std::vector<P2> kSqA{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<P2> kSqB{{5, 5}, {15, 5}, {15, 15}, {5, 15}};

// The signed area of the 2D points of the xy-projection of a vertex block.
double areaOf(const double* v, int32_t n, int32_t stride)
{
    // The shoelace sum: positive for counterclockwise loops, negative for clockwise ones. The
    // modulo closes the loop, and a repeated closing point adds nothing, so callers needn't strip
    // it. With stride 3 the height is skipped.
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
    // This says what the status doesn't: 0 after a boolean of crossing loops, 2 when the loops
    // don't cross and nothing was written. It starts at -1 so that a value never set shows up.
    int32_t state;
    Words out;
};
BoolRun llopc(int op, const Words& a, const Words& b)
{
    BoolRun r{0, -1, Words(200, 7.0)};
    int32_t written = -1;
    r.status = a8llopc(op, a.data(), b.data(), r.out.data(), size32(r.out), &written, &r.state);
    // If the call leaves written at -1, the maximum turns it into an empty output; cast to size_t
    // directly, it would become a huge size.
    r.out.resize(size_t(std::max(written, 0)));
    return r;
}

TEST_F(PlanarFaceBoolean, ClockwiseLoopsAreReorientedInCopies)
{
    const Words a = face2(kSqA), b = face2(kSqB), bCw = face2(reversed(kSqB));
    // The copy is taken before the calls so that the comparison afterwards can show a
    // reorientation done in the caller's own record instead of in a copy.
    const Words bCwBefore = bCw;
    const BoolRun ccw = llopc(1, a, b), mixed = llopc(1, face2(reversed(kSqA)), bCw);
    ASSERT_EQ(ccw.status, 0);
    ASSERT_EQ(mixed.status, 0);
    EXPECT_EQ(bCw, bCwBefore) << "the caller's record was changed";
    ASSERT_EQ(records(ccw.out).size(), 1u);
    EXPECT_EQ(codeOf(ccw.out.data()), 10026);
    // The loop header is the one extra word, so the equality also shows that the face holds a
    // single loop.
    EXPECT_EQ(countOf(ccw.out.data()), countOf(ccw.out.data() + 1) + 1);
    EXPECT_NEAR(areaOf(ccw.out.data() + 2, countOf(ccw.out.data() + 1) / 2, 2), 175, 1e-9);
    // The outputs are compared word for word, not by area: the orientation of the operands must
    // not even change the starting corner of the result.
    EXPECT_EQ(mixed.out, ccw.out);
    // Intersection and difference go through the same path.
    const BoolRun inter = llopc(3, a, bCw), diff = llopc(2, a, b);
    ASSERT_EQ(inter.status, 0);
    EXPECT_NEAR(areaOf(inter.out.data() + 2, countOf(inter.out.data() + 1) / 2, 2), 25, 1e-9);
    ASSERT_EQ(diff.status, 0);
    EXPECT_NEAR(areaOf(diff.out.data() + 2, countOf(diff.out.data() + 1) / 2, 2), 75, 1e-9);
}

// Status 0 alone doesn't mean that a result was written. A caller has to look at state 2 and
// decide for itself what the operation means for loops that don't cross.
TEST_F(PlanarFaceBoolean, LoopsThatDoNotCrossLeaveTheOutputUntouched)
{
    Words out(50, 7.0);
    // Starting at 99 proves that the call itself sets the count to 0; the 7.0 fill of the output
    // likewise shows any stray write.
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
    // The output of 4 words is too small for any result here as well, yet the answer is 2, so the
    // form of the faces decides before the room does. The temporary face lives until the end of
    // the full expression, long enough for the call.
    EXPECT_EQ(a8llopc(1, open.data(), face2(kSqB).data(), out.data(), 4, &written, &state), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(a8llopc(1, face2(kSqA).data(), face2(kSqB).data(), out.data(), 4, &written, &state), 1);
}

TEST_F(PlanarFaceBoolean, FaceAgainstFacesInItsPlane)
{
    // The first face lies at z = 5, its points given with vectors (format 9).
    const Words first = face25({{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}}, {0, 0, 1}, 9);
    // Seen from above the loop is clockwise, which agrees with its normal pointing down. The
    // result must still take the first face's normal (0, 0, 1) and a positive area.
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
        // The result is written in format 8 even though the first operand came in format 9, so
        // each vertex takes three values and the fixed part is again 4 words.
        EXPECT_EQ(countOf(out.data()), values + 4);
        EXPECT_NEAR(areaOf(out.data() + 2, values / 3, 3), c.area, 1e-9) << c.op;
        for (int32_t k = 0; k < values / 3; ++k) EXPECT_NEAR(out[2 + 3 * k + 2], 5, 1e-9);
        expectNear({out.begin() + 2 + values, out.begin() + 5 + values}, {0, 0, 1}, "normal");
    }
}

TEST_F(PlanarFaceBoolean, EmptyOrDistantSecondOperand)
{
    const Words first = face25({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {0, 0, 1});
    // With nothing in the second operand, union and difference return the first face as it stands,
    // word for word, and the intersection is empty with status 0.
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
    // The face to be copied takes 17 words, so the plain copy has to check the room too.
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

// The faces of an a8llopc result: their number, distinct vertices and total
// signed area (holes are bridged into their outer loops).
struct ResultFaces {
    int32_t faces = 0;
    // The corners of each face without the repeated closing point, so that counts don't depend on
    // whether a loop is written closed.
    std::vector<int32_t> vertices;
    double area = 0;
};
ResultFaces facesOf(const Words& out)
{
    ResultFaces r;
    // Each record is stepped over by its count plus the header word. The division by 2 below makes
    // this suitable for 2D faces only.
    for (int32_t pos = 0; pos < size32(out); pos += countOf(out.data() + pos) + 1) {
        const double* loop = out.data() + pos + 1;
        int32_t n = countOf(loop) / 2;
        r.area += areaOf(loop + 1, n, 2);
        // The last point sits at loop[2n - 1] and loop[2n], the first at loop[1] and loop[2]. The
        // comparison is exact, since a closing point is a copy of the first; n > 1 keeps a single
        // point from being dropped as its own repeat.
        if (n > 1 && loop[1] == loop[2 * n - 1] && loop[2] == loop[2 * n]) --n;
        ++r.faces;
        r.vertices.push_back(n);
    }
    return r;
}

TEST_F(PlanarFaceBoolean, CrossingLoopsNeverReportAFullOutputThatIsNot)
{
    // A plus sign: the kernel keeps the five faces of the arrangement before
    // it chains them into one outline, more than 6 doubles a point.
    const Words upright = face2({{30, 0}, {40, 0}, {40, 40}, {30, 40}});
    const Words across = face2({{10, 10}, {50, 10}, {50, 20}, {10, 20}});
    // The room is far more than the plus sign needs, so a status of 1 here could only come from
    // the kernel's inner storage and not from this output.
    Words out(200000);
    int32_t written = -1, state = -1;
    ASSERT_EQ(a8llopc(1, upright.data(), across.data(), out.data(), size32(out), &written, &state), 0);
    EXPECT_EQ(state, 0);
    out.resize(size_t(written));
    const ResultFaces plus = facesOf(out);
    EXPECT_EQ(plus.faces, 1);
    EXPECT_EQ(plus.vertices, std::vector<int32_t>{12});
    // Each bar has area 400 and they share a 10 by 10 middle: 400 + 400 - 100 = 700. The 12
    // corners are the 8 bar ends and the 4 crossings.
    EXPECT_NEAR(plus.area, 700, 1e-9);
    EXPECT_EQ(openLevels(), 0);
    // The caller's own output is what 1 speaks of: the face needs 2 + 2 x 12
    // words or more.
    Words small(20);
    EXPECT_EQ(a8llopc(1, upright.data(), across.data(), small.data(), 20, &written, &state), 1);
    EXPECT_EQ(azerr, 1);
    // The expected refusal left 1 in azerr; it is cleared so that it can't be taken for an error
    // of the calls that follow.
    azerr = 0;

    // The same in 3D, into an output with room for the plus alone: one face
    // of its 12 corners and the first again, 3 x 13 + 5 words.
    const Words upright3 = face25({{30, 0, 2}, {40, 0, 2}, {40, 40, 2}, {30, 40, 2}}, {0, 0, 1});
    const Words across3 = face25({{10, 10, 2}, {50, 10, 2}, {50, 20, 2}, {10, 20, 2}}, {0, 0, 1});
    // The 44 words are the face header, the vertex header, 39 coordinates and 3 words of normal.
    // One word less must already be refused, which the call with 43 checks.
    Words exact(44);
    ASSERT_EQ(a8llop(1, upright3.data(), across3.data(), size32(across3), exact.data(), 44, &written), 0);
    ASSERT_EQ(written, 44);
    EXPECT_EQ(countOf(exact.data() + 1), 39);
    EXPECT_NEAR(areaOf(exact.data() + 2, 13, 3), 700, 1e-9);
    EXPECT_EQ(a8llop(1, upright3.data(), across3.data(), size32(across3), exact.data(), 43, &written), 1);
    EXPECT_EQ(openLevels(), 0);
    azerr = 0;
}

#ifdef KV_TEST_CLIPPER
// Clipper's area of the union (1), difference (2) or intersection (3) of two
// simple polygons, on integers scaled by 1e14 (coordinates stay below 10).
double clipperArea(int op, const std::vector<P2>& a, const std::vector<P2>& b)
{
    // Clipper works on 64-bit integers. Coordinates below 10 become values below 1e15, well inside
    // that range, and the rounding step of 1e-14 stays far under the tolerances compared later.
    constexpr double kScale = 1e14;
    auto path = [&](const std::vector<P2>& pts) {
        ClipperLib::Path p;
        for (const P2& q : pts)
            p.emplace_back(static_cast<ClipperLib::cInt>(std::llround(q[0] * kScale)),
                           static_cast<ClipperLib::cInt>(std::llround(q[1] * kScale)));
        return p;
    };
    ClipperLib::Clipper c;
    c.AddPath(path(a), ClipperLib::ptSubject, true);
    c.AddPath(path(b), ClipperLib::ptClip, true);
    ClipperLib::Paths result;
    const ClipperLib::ClipType type = op == 1 ? ClipperLib::ctUnion
                                      : op == 2 ? ClipperLib::ctDifference
                                                : ClipperLib::ctIntersection;
    // With the non-zero rule a clockwise path with winding -1 is filled just like a
    // counterclockwise one, so the randomly reversed polygons need no reorientation for Clipper.
    c.Execute(type, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double area = 0;
    // Area is signed and holes run opposite to outer loops, so the plain sum subtracts them. Both
    // axes were scaled, hence the division by the square of the scale.
    for (const auto& p : result) area += ClipperLib::Area(p);
    return area / (kScale * kScale);
}

TEST_F(PlanarFaceBoolean, RandomPairsAgreeWithClipper)
{
    // Seeded pairs of star-shaped polygons (3 to 40 corners, either
    // orientation) and of rectangles, overlapping, nested or apart: every
    // operation succeeds with an area within 1e-9 (relative) of Clipper's,
    // and the kernel's "no crossing" comes only where Clipper finds no
    // common area. The tolerance is fine so that both decide alike.
    m_a6z7es(1e-12);
    // The fixed seed repeats the engine's sequence on each run, so a pair number printed by a
    // failure can be found again.
    std::mt19937_64 random(20261217);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto star = [&](double cx, double cy) {
        const int n = 3 + static_cast<int>(random() % 38);
        std::vector<P2> pts;
        for (int i = 0; i < n; ++i) {
            // The angle moves by at most 0.8 of a step, so the corners stay in angular order and
            // the outline doesn't cross itself. Radii up to 3 around centres up to 2 from the
            // origin on each axis keep coordinates within the bound clipperArea relies on.
            const double t = 2 * M_PI * (i + uniform(0, 0.8)) / n, r = uniform(0.3, 3);
            pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
        }
        return random() % 2 ? pts : reversed(pts);
    };
    auto rectangle = [&] {
        const double x = uniform(-2, 1), y = uniform(-2, 1), w = uniform(0.1, 4), h = uniform(0.1, 4);
        return std::vector<P2>{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    };
    int falseFull = 0, apart = 0;
    for (int pair = 0; pair < 2000; ++pair) {
        // Every fourth pair is made of rectangles, 500 of the 2000. Their edges are parallel or
        // perpendicular, which the star shapes hardly ever produce.
        const bool rects = pair % 4 == 3;
        const std::vector<P2> pa = rects ? rectangle() : star(0, 0);
        const std::vector<P2> pb = rects ? rectangle() : star(uniform(-2, 2), uniform(-2, 2));
        const Words a = face2(pa), b = face2(pb);
        for (int op = 1; op <= 3; ++op) {
            Words out(100000);
            int32_t written = -1, state = -1;
            const int32_t status = a8llopc(op, a.data(), b.data(), out.data(), size32(out), &written, &state);
            // Counted before the assertion below, with an output of 100000 words that these small
            // polygons can't fill.
            falseFull += status == 1;
            ASSERT_EQ(status, 0) << "pair " << pair << " operation " << op;
            ASSERT_EQ(openLevels(), 0);
            const double expected = clipperArea(op, pa, pb);
            // Nothing was written, so there is no area to compare; what is checked is that
            // Clipper's intersection is empty. The pair is counted for operation 1 only, so that
            // it enters apart once and not three times.
            if (state == 2) {
                EXPECT_EQ(clipperArea(3, pa, pb), 0) << "pair " << pair << ": the loops overlap";
                apart += op == 1;
                continue;
            }
            out.resize(size_t(written));
            // The floor of 1e-3 keeps the allowed error at 1e-12 or more; a purely relative one
            // would shrink to 0 for an empty result and demand exact equality.
            EXPECT_NEAR(facesOf(out).area, expected, 1e-9 * std::max(expected, 1e-3))
                << "pair " << pair << " operation " << op;
        }
    }
    // The tolerance is set back to 0.001 for whatever runs next, because it isn't held by this
    // test's own objects.
    m_a6z7es(0.001);
    EXPECT_EQ(falseFull, 0);
    // The bound guards the test's own worth: if many more pairs lay apart, the area comparisons
    // above would be skipped for them.
    EXPECT_LT(apart, 300);  // most pairs overlap
}

#endif

TEST_F(PlanarFaceBoolean, AStaircaseOfSquaresIsOneFaceAndDamageIsRefused)
{
    // 200 squares, each over half the one before: one face of 4 corners a
    // square, closed.
    Words faces;
    // Square k spans 10k to 10k + 20 on both axes, so neighbours share a 10 by 10 patch and
    // squares two apart touch only at a corner point that lies inside the square between them.
    for (int k = 0; k < 200; ++k) {
        const double x = 10.0 * k;
        const Words f = face2({{x, x}, {x + 20, x}, {x + 20, x + 20}, {x, x + 20}});
        faces.insert(faces.end(), f.begin(), f.end());
    }
    Words out(100000);
    int32_t written = -1;
    ASSERT_EQ(a8llopcAll(faces.data(), size32(faces), out.data(), size32(out), &written), 0);
    out.resize(size_t(written));
    const ResultFaces r = facesOf(out);
    EXPECT_EQ(r.faces, 1);
    // Each of the 199 overlaps hides two corners and creates two crossings, so the count stays at
    // 4 x 200 = 800.
    EXPECT_EQ(r.vertices, std::vector<int32_t>{800});
    // The total is 80000 less 199 patches of 100, which is 60100. The absolute value leaves the
    // orientation of the outline open.
    EXPECT_NEAR(std::fabs(r.area), 200 * 400 - 199 * 100, 1e-6);
    // A face of another form, a stream cut short, a full output.
    Words open{kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::FaceNoNormal), 3),
               kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::OpenPolyline), 2), 0, 0};
    EXPECT_EQ(a8llopcAll(open.data(), size32(open), out.data(), size32(out), &written), 2);
    // Three words short, the last record claims more than the stream holds. This is damaged input
    // and gives 2, while a full output, tried next, gives 1.
    EXPECT_EQ(a8llopcAll(faces.data(), size32(faces) - 3, out.data(), size32(out), &written), 2);
    EXPECT_EQ(a8llopcAll(faces.data(), size32(faces), out.data(), 10, &written), 1);
    // After a refusal the count is 0, so a caller that goes by it won't read a partly filled
    // output.
    EXPECT_EQ(written, 0);
    EXPECT_EQ(openLevels(), 0);
}

struct Division {
    int32_t status;
    // Sorted from small to large, because the tests compare pieces without relying on the order in
    // which the division writes them.
    std::vector<double> areas;
    Words out;
};
Division divide(const Words& face, const Words& lines)
{
    Division d{0, {}, Words(400)};
    int32_t written = -1;
    d.status = a8ldv4(face.data(), lines.data(), size32(lines), d.out.data(), size32(d.out), &written);
    // The status is part of the loop condition, so a refused division leaves areas empty and its
    // output is never walked. Unlike llopc, this helper doesn't cut out to the written length; the
    // rest stays zero.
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
    // The output still has its zero tail, so the walk ends at the first word that isn't the header
    // of a code-25 face.
    for (int32_t pos = 0; pos < size32(cut.out) && codeOf(cut.out.data() + pos) == 25;
         pos += countOf(cut.out.data() + pos) + 1) {
        const double* h = cut.out.data() + pos;
        EXPECT_EQ(codeOf(h + 1), 8);
        // The normal takes the last three words of the record. With four corners the count is 16
        // and the record has 17 words, so they are at 14 to 16, which is count - 2 onwards.
        expectNear({h + countOf(h) - 2, h + countOf(h) + 1}, {0, 0, 1}, "normal");
    }
    // A closed dividing loop, given with and without its closing point.
    const Words open = StreamBuilder().poly(8, {2, 2, 0, 4, 2, 0, 4, 4, 0, 2, 4, 0}).build();
    const Words closed = StreamBuilder().poly(8, {2, 2, 0, 4, 2, 0, 4, 4, 0, 2, 4, 0, 2, 2, 0}).build();
    // Both spellings must give two pieces, the 2 by 2 inner square and the rest of the face. A
    // repeated closing point must therefore not act as an extra side of length zero.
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
    // Three points on one line span no plane, so no normal can be found and the face is refused
    // with 3, here even with no dividing lines at all.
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

TEST_F(FaceDivision, LinesThatMeetOnlyEachOtherDivideNothing)
{
    // Groups of dividing lines that meet each other but no edge of the face
    // and close no path: the face comes back undivided where they miss it,
    // and they leave the pieces that other lines cut where they lie inside.
    // (The tracer walks round such a group as a loop whose area is rounding
    // noise; these inputs gave it a positive one.)
    struct Case {
        const char* what;
        std::vector<P2> face;
        std::vector<std::vector<P2>> lines;
        // One flag for each line: true writes it under code 8, whose last point joins the first,
        // false under the open code 6.
        std::vector<bool> closed;
        size_t pieces;
    };
    // The coordinates must keep all their digits. The sign of the area around such a group is
    // decided by rounding, so shortened values could turn it negative and no longer exercise the
    // case.
    const Case kCases[] = {
        {"three lines crossing each other below the face",
         {{3.4219765649634608, 0.012648842381576826}, {4.1937531742474921, 3.5608864563197247},
          {0.14533677160638545, 5.0627737739879581}, {-2.9657356119694405, 3.0642936455364373},
          {-4.4532636123457578, 1.5816778597666978}, {-2.4168949503194721, -2.5549389948347612},
          {-2.3273236576579279, -4.5076472750173942}, {1.1325059335881413, -4.064220158744444},
          {4.8234157579383572, -2.3021598003340134}},
         {{{-1.0329339067902126, -8.2658485577877912}, {6.6637641484060914, -10.27615240567255}},
          {{6.2171253297547082, -11.674377789759534}, {9.4635074426818626, 11.100876116905866}},
          {{-4.3300627499466717, -5.145956518632433}, {7.1164628718323648, -6.9583996406857791}}},
         {false, false, false},
         1},
        {"a closed triangle across the face, a tree of three lines inside and outside it",
         {{3.4589137098589005, 1.6625449862199644}, {2.9044548594268345, 3.2314680555698314},
          {-1.382834225471842, 4.0131343885888748}, {-2.4498041307328999, 3.3205181303887445},
          {-5.6885264808581697, -0.89785553251454775}, {-3.6941921724128863, -2.986273447010737},
          {-1.7127607763108643, -5.1068411519784771}, {0.79274724089116544, -3.263990120526743},
          {4.5498835349737066, -2.4979667355983466}},
         {{{-3.0010354676451465, 5.5839632431527964}, {3.4319633627168376, 4.872896541442767},
           {1.8610143873770326, 6.410075251288486}},
          {{-3.8485690062956603, 1.1768897056721954}, {4.6477357724959205, 5.1777509591428839},
           {2.9853926022267743, -5.6794956564889878}},
          {{0.5211889239363785, 5.4177715751867375}, {1.6723707327473534, 4.530283768451083}},
          {{-1.1760044010290205, 4.1248582771787365}, {2.7032346279346164, -0.29266989680669653}}},
         {false, true, false, false},
         4},
    };
    for (const Case& c : kCases) {
        std::vector<P3> corners;
        for (const P2& p : c.face) corners.push_back({p[0], p[1], 0});
        Words lines;
        for (size_t l = 0; l < c.lines.size(); ++l) {
            lines.push_back(kv::db::makeHeader(c.closed[l] ? 8 : 6, 3 * int32_t(c.lines[l].size())));
            for (const P2& p : c.lines[l]) lines.insert(lines.end(), {p[0], p[1], 0});
        }
        const Words face = face25(corners, {0, 0, 1});
        // Measured on the input face with the same function as the pieces, so the two sides of the
        // final comparison are formed alike.
        const double area = areaOf(face.data() + 2, int32_t(corners.size()), 3);
        const Division d = divide(face, lines);
        ASSERT_EQ(d.status, 0) << c.what;
        EXPECT_EQ(d.areas.size(), c.pieces) << c.what;
        double total = 0;
        for (double a : d.areas) total += a;
        // The number of pieces alone would miss a wrong outline. The sum shows that the pieces
        // cover the face without loss and that no area is counted twice, as a stray loop around a
        // group of lines would do.
        EXPECT_NEAR(total, area, 1e-9 * area) << c.what;
        EXPECT_EQ(openLevels(), 0);
    }
}

TEST_F(FaceDivision, CountsThatPassAnyRecordAreRefused)
{
    // Vertex blocks and loops claiming INT32_MAX values inside short records:
    // their words are counted in 64 bits and found past the record.
    using kv::db::makeHeader;
    // Adding even the header word to this count passes the range of int32_t. A sum kept in 32 bits
    // could come out negative and seem to fit in the record, hence the 64-bit counting.
    constexpr int32_t kMax = INT32_MAX;
    const Words square = face25({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {0, 0, 1});
    const Words face3{makeHeader(25, 7), makeHeader(8, kMax), 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The outer count of 7 is right for one header and three points; only the inner header is out
    // of range. The loop therefore has to be checked against its record and not just the record
    // against the stream.
    const Words face2d{makeHeader(10026, 7), makeHeader(10008, kMax), 0, 0, 1, 0, 1, 1};
    const Words faceNoNormal{makeHeader(26, 4), makeHeader(8, kMax), 0, 0, 0};
    Words out(400);
    int32_t written = 0, state = 0;
    EXPECT_EQ(a8llop(1, face3.data(), square.data(), size32(square), out.data(), 400, &written), 2);
    // The same face is now the second operand, which is read from a stream with a given length,
    // while the first comes as a bare pointer. Both ways in have to refuse it with 2.
    EXPECT_EQ(a8llop(1, square.data(), face3.data(), size32(face3), out.data(), 400, &written), 2);
    EXPECT_EQ(a8llopc(1, face2d.data(), face2({{0, 0}, {1, 0}, {0, 1}}).data(), out.data(), 400, &written, &state), 2);
    const Words cut = StreamBuilder().poly(6, {5, 0, 0, 5, 10, 0}).build();
    EXPECT_EQ(a8ldv4(face3.data(), cut.data(), size32(cut), out.data(), 400, &written), 2);
    // A face without a stored normal is tried separately, because its vertices are also needed to
    // work out the plane before anything is divided.
    EXPECT_EQ(a8ldv4(faceNoNormal.data(), cut.data(), size32(cut), out.data(), 400, &written), 2);
    EXPECT_EQ(a8gtl2(face2d.data(), size32(face2d), out.data(), 400, &written), 2);
    // None of the refusals may leave a level open, so each of these early returns has to give back
    // what it had opened.
    EXPECT_EQ(openLevels(), 0);
    azerr = 0;
}

}  // namespace facebool_tests
}  // namespace soltest
