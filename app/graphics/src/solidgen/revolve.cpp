// Revolutions (29 surface, 33 solid): a profile turned about the axis A to
// B by the sweep angle in equal steps. The rings go out through the ring
// grid writers; a solid short of a full turn is closed by the profile and
// the profile turned by the whole angle.
//
// Invariants
//  - A full turn closes exactly: the last ring is a copy of the first.
//  - Only words inside the element's own count are read; the element is
//    never written.
//  - Options, GlDirectDraw, RendererFaceSwitch and the attribute depth are
//    as on entry on every exit, except the chord tolerance an element's
//    factor set.
#include <cmath>
#include <vector>

#include "db/transform.h"
#include "graphics/boxes.h"
#include "graphics/curves.h"
#include "graphics/meshout.h"
#include "graphics/solids.h"
#include "graphics/sweepcore.h"
#include "graphics/texcoords.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointgroup.h"
#include "hlwaz/status.h"
#include "gensupport.h"

namespace kv::solidgen {
namespace {

// Turns the profile held in an element into rings of points about an axis and hands them to
// agamsrtv, which writes or draws the side. agsrv is the entry: it saves the modes, runs
// Revolution once and puts the state back. Revolution::run goes one way, from profile to path,
// points, largest radius, step count, rings, side and, for a solid that stays open, caps.
// agRevMaxRadius supplies both the radius that sets the step count and the farthest point that
// gives the direction of motion. Texture coordinates come from agsmtexTwin or agsrtex1, in the
// same ring by ring order as the points.
constexpr double kFullTurn = 2 * M_PI;

// Step count of a factor: f >= 0 sets the chord tolerance (left so) and
// counts by the radius, a factor of exactly 0 meaning the base tolerance as
// it does for every curve; a negative f is the count, at least least.
int32_t stepCount(double f, double radius, double angle, int32_t least)
{
    if (f >= 0) {
        real(100) = real(101) * (f > 0 ? f : 1);
        int32_t n = 1;
        agArcSegCount(radius, angle, &n);
        return std::max(n, 1);
    }
    // Written as a negated test so that a NaN factor is caught here too. It keeps the cast below
    // inside the int32 range; a count of -8 gives 8, and -0.5 casts to 0 and is raised to least.
    if (!(f > -1e9)) return 1000000000;
    return std::max(static_cast<int32_t>(-f), least);
}

class Revolution {
public:
    Revolution(const double* e, double* out, int32_t room) : e_(e), out_(out), room_(room) {}

    int32_t run(int32_t* written)
    {
        *written = 0;
        const bool solid = code32(e_) == 33;
        const int32_t o = partWords(e_, 1);
        // The profile is followed by eight words: two axis points, the angle and the factor. With
        // o = 10 the profile is words 1 to 10, the axis 11 to 16, the angle 17 and the factor 18,
        // so the count must be at least 18.
        if (o == 0 || int64_t{o} + 8 > countOf(e_)) return 5;
        const double* profile = e_ + 1;
        const double* axis = e_ + 1 + o;
        double normal[3];
        if (isText(profile) && !textNormal(profile, normal)) return 5;  // its normal lies past it
        const double theta = axis[6], f = axis[7];

        int32_t stream = 0;
        WorkArray text;
        if (const int32_t s = shapeToPath(profile, text, &stream)) return s;
        if (stream == 0) return 6;
        const int32_t pieceCount = recordCount(text.data(), stream) + 1;
        std::vector<int32_t> sizes(size_t(pieceCount), 0), kinds(size_t(pieceCount), 0);

        const bool tangents = outlineMode() == 0 && opt(6) == 1 && PickWindowNumber == 0 && boxMode() != 2;
        WorkArray points, tans;
        int32_t used = 0, pieces = 0;
        // Status 1 means that the arrays were too small. The conversion then starts over with
        // larger ones until it fits or the size passes kStackDoubles; with tangents, where two
        // arrays grow, the step is half.
        for (size_t size = kPathStep;;) {
            if (points.take(size) || (tangents && tans.take(size))) return 10;
            const int32_t s = agPathToPoints(text.data(), stream, points.data(), tangents ? tans.data() : nullptr,
                                             static_cast<int32_t>(size), &used, sizes.data(), kinds.data(),
                                             pieceCount, &pieces);
            if (s == 0) break;
            if (s != 1) return s;
            size += kPathStep / (tangents ? 2 : 1);
            if (int64_t(size) > kStackDoubles) return 10;
        }
        if (boxMode() != 2 && agrmsrlv(points.data(), tangents ? tans.data() : nullptr, sizes.data(), kinds.data(),
                                       &used, pieceCount, &pieces) != 0)
            return 5;
        // Taken only now, because the call above is given used by address and may change it.
        const int32_t k = used / 3;
        if (k < 1) return 6;

        double radius = 0, far[3];
        if (agRevMaxRadius(points.data(), k, axis, &radius, far) != 0) return 4;
        const int32_t n = stepCount(f, radius, theta, 1);
        double M[12];
        m_a6bgrm(axis, theta / n, M);

        double c[3] = {0, 0, 0}, d = 0;
        // c is the axis direction crossed with the offset of the farthest point, which is the way
        // that point moves. For an axis along +z and a farthest point at (1, 0, 0), c is (0, 1,
        // 0).
        if (outlineMode() == 0 && boxMode() != 2) {
            double a[3], w[3];
            sub3(axis + 3, axis, a);
            sub3(far, axis, w);
            cross3(a, w, c);
            // A negative angle turns the other way: so does the point.
            if (theta < 0) c[0] = -c[0], c[1] = -c[1], c[2] = -c[2];
            if (solid) {
                double area[3];
                if (m_a6par3(points.data(), k, area) == 0) d = dot3(c, area);
                // Only the sampled points are reversed. d keeps its sign, because the caps below
                // are built from the element's own profile, which still runs the old way.
                if (d < 0)
                    reversePoints(points.data(), tangents ? tans.data() : nullptr, used, sizes.data(), kinds.data(),
                                  pieces);
            }
            if (tangents)
                for (int32_t i = 0; i < k; ++i) {
                    double* t = tans.data() + 3 * i;
                    // The normal is at right angles to both the profile's tangent and the
                    // direction of motion, so the tangent array holds normals from here on.
                    cross3(t, c, t);
                    unit3(t);
                }
        }

        // One ring more than there are steps: 4 points and 8 steps make 12 * 9 = 108 doubles. The
        // 64-bit product is tested before any narrowing.
        const int64_t ringDoubles = 3 * int64_t{k}, total = ringDoubles * (int64_t{n} + 1);
        if (total > kStackDoubles) return 10;
        WorkArray rings, normals, tex;
        if (rings.takeRaw(size_t(total))) return 10;
        std::copy_n(points.data(), ringDoubles, rings.data());
        // Source and target overlap by design. Only the first ring is filled so far, and the
        // output runs one ring ahead of the input, so ring j + 1 is made from ring j while the
        // call moves forward.
        m_a6bm33(rings.data(), n * k, M, rings.data() + ringDoubles);
        const bool fullTurn = std::fabs(theta) == kFullTurn;
        // Repeated turning gathers rounding, which would leave a thin gap at the seam.
        if (fullTurn) std::copy_n(rings.data(), ringDoubles, rings.data() + total - ringDoubles);
        if (boxMode() != 0) {
            double box[6];
            if (const int32_t s = agBoxOfPoints(rings.data(), static_cast<int32_t>(total / 3), box, 1)) return s;
        }

        if (room_ < 1) return 1;
        // out_[0] is kept free for the header, whose count is known only at the end.
        int32_t at = 1;
        const int32_t entryDirect = directDraw(), entry26 = opt(26);
        bool textured = false;
        if (boxMode() != 2) {
            if (outlineMode() == 0) {
                if (tangents) {
                    double turn[12];
                    // Normals are directions, so the step matrix is used without its last three
                    // numbers, the shift.
                    std::copy_n(M, 9, turn);
                    turn[9] = turn[10] = turn[11] = 0;
                    if (normals.takeRaw(size_t(total))) return 10;
                    std::copy_n(tans.data(), ringDoubles, normals.data());
                    m_a6bm33(normals.data(), n * k, turn, normals.data() + ringDoubles);
                }
                if (texturing()) {
                    if (tex.takeRaw(size_t(2 * (total / 3)))) return 10;
                    const AgTextureState& t = TextureMapState;
                    const int32_t s = t.variant == 0 ? agsmtexTwin(points.data(), k, radius * theta, n + 1, t.frame,
                                                                   t.uScale, t.vScale, tex.data())
                                                     : agsrtex1(points.data(), k, M, n + 1, t.frame, t.uScale,
                                                                t.vScale, tex.data());
                    if (s != 0) return s;
                    textured = true;
                }
            }
            int32_t w = 0;
            if (const int32_t s = agamsrtv(rings.data(), tangents ? normals.data() : nullptr,
                                           textured ? tex.data() : nullptr, static_cast<int32_t>(ringDoubles),
                                           static_cast<int32_t>(total), sizes.data(), kinds.data(), pieces, M,
                                           out_ + 1, room_ - 1, &w))
                return s;
            at += w;
        }

        if (solid && std::fabs(theta) < kFullTurn) {
            double tn[3];
            if (outlineMode() == 0 && textNormal(profile, tn)) {
                d = dot3(tn, c);
                directDraw() = 0;
            }
            // The side arrays go before the caps are built.
            rings = WorkArray{}, normals = WorkArray{}, tex = WorkArray{}, points = WorkArray{}, tans = WorkArray{};
            // The end profile is turned by the whole angle in one step, from the element's words
            // and not from the last ring.
            double whole[12];
            m_a6bgrm(axis, theta, whole);
            WorkArray end;
            if (end.take(size_t(o))) return 10;
            a7TransformRows(whole, profile, o, end.data());
            const CapJob job{profile, o, end.data(), o, d, textured, entryDirect, entry26};
            if (const int32_t s = writeCaps(job, out_, room_, &at)) return s;
        }
        // at is still 1 when the side and caps were drawn directly or only a box was wanted; then
        // no header is written and the count stays 0.
        if (boxMode() == 2 || at < 2) return 0;
        out_[0] = header(outlineMode() > 0 ? 35 : solid ? 39 : 38, at - 1);
        *written = at;
        return 0;
    }

private:
    const double* e_;
    double* out_;
    int32_t room_;
};

}  // namespace
}  // namespace kv::solidgen

using namespace kv::solidgen;

int32_t agsrv(const double* element, double* out, int32_t capacity, int32_t* written)
{
    if (!finiteElement(element)) {
        *written = 0;
        return kv::fail(2);
    }
    const int32_t faceSwitch = *RendererFaceSwitch();
    int32_t s = 0;
    double chord = 0;
    {
        SavedModes keep;
        kv::WorkLevel level("agsrv");
        s = Revolution(element, out, capacity).run(written);
        // Read before the block ends, since leaving it gives the saved modes back.
        chord = real(100);
    }
    real(100) = chord;  // a factor's chord tolerance stays after the call
    *RendererFaceSwitch() = faceSwitch;
    if (s != 0) *written = 0;
    return s ? kv::fail(s) : 0;
}

// The squared distance from the axis is the squared offset less the squared part along the axis.
// Axis (0,0,0) to (0,0,2) and point (3,4,5): 50 - 10 * 10 / 4 = 25, so the radius is 5.
int32_t agRevMaxRadius(const double* points, int32_t n, const double* axis, double* radius, double* farthest)
{
    const double t = lengthTolerance();
    double a[3];
    sub3(axis + 3, axis, a);
    const double aa = dot3(a, a);
    if (!(aa > t * t)) return kv::fail(4);
    double best = 0;
    // Gives farthest a value even if the whole profile lies on the axis and no point beats 0. With
    // n = 0 it is left unset.
    if (n > 0) std::copy_n(points, 3, farthest);
    for (int32_t i = 0; i < n; ++i) {
        double w[3];
        sub3(points + 3 * i, axis, w);
        const double aw = dot3(a, w);
        const double q = dot3(w, w) - aw * aw / aa;
        if (q > best) {
            best = q;
            std::copy_n(points + 3 * i, 3, farthest);
        }
    }
    *radius = std::sqrt(best);
    return 0;
}

// Unrolls the surface: one coordinate follows the length along the profile, the other the length
// along the rim, and both are turned by the texture angle before the offset is applied.
int32_t agsmtexTwin(const double* profile, int32_t k, double rimLength, int32_t rings, const double* frame,
                    double uScale, double vScale, double* out)
{
    kv::WorkLevel level("agsmtex");
    const double U = scaleOrOne(uScale), V = scaleOrOne(vScale);
    const double dv = rings > 1 ? rimLength / (rings - 1) / V : 0.0;
    double angle = 0;
    agGetTexAngle(&angle);
    const double phi = angle * M_PI / 180, cs = std::cos(phi), sn = std::sin(phi);
    double D[3];
    sub3(frame, profile, D);
    const double ou = -dot3(D, frame + 3) / U, ov = -dot3(D, frame + 6) / V;
    std::vector<double> s;
    try {
        s.assign(size_t(std::max(k, 1)), 0.0);
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    // Running length in texture units: points 3 and 4 apart with U = 2 give 0, 1.5 and 3.5. A jump
    // between two pieces counts as length too.
    for (int32_t i = 1; i < k; ++i)
        s[size_t(i)] = s[size_t(i) - 1] + std::sqrt(dist2(profile + 3 * (i - 1), profile + 3 * i)) / U;
    for (int32_t j = 0; j < rings; ++j) {
        const double t = j * dv;
        for (int32_t i = 0; i < k; ++i) {
            double* uv = out + 2 * (int64_t{j} * k + i);
            uv[0] = s[size_t(i)] * cs - t * sn - ou;
            uv[1] = s[size_t(i)] * sn + t * cs + ov;
        }
    }
    return 0;
}

// Projects the points onto the frame's two directions instead of unrolling them. A private copy of
// the profile is turned one step after each ring, so the caller's points stay as they are.
int32_t agsrtex1(const double* profile, int32_t k, const double* step, int32_t rings, const double* frame,
                 double uScale, double vScale, double* out)
{
    kv::WorkLevel level("agsrtex1");
    const double U = scaleOrOne(uScale), V = scaleOrOne(vScale);
    std::vector<double> copy;
    try {
        copy.assign(profile, profile + 3 * int64_t{std::max(k, 0)});
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    for (int32_t j = 0; j < rings; ++j) {
        for (int32_t i = 0; i < k; ++i) {
            double w[3];
            sub3(copy.data() + 3 * i, frame, w);
            double* uv = out + 2 * (int64_t{j} * k + i);
            uv[0] = dot3(w, frame + 3) / U;
            uv[1] = dot3(w, frame + 6) / V;
        }
        if (j + 1 < rings) m_a6bm33(copy.data(), k, step, copy.data());
    }
    return 0;
}
