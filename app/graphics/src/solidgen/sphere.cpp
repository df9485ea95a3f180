// Spheres (128): one meridian from the north pole to the south pole turned
// about the axis in 2n steps of pi / n. The poles are copied into every
// meridian and the last meridian is the first, so nothing opens at the
// poles or along the seam; n stays low enough that no face next to a pole
// is narrower than the length tolerance.
//
// Invariants
//  - The element is read only inside its own count and never written.
//  - Options, GlDirectDraw and the attribute depth are as on entry, except
//    the chord tolerance a factor set.
#include <cmath>
#include <optional>
#include <vector>

#include "db/counts.h"
#include "graphics/boxes.h"
#include "graphics/curves.h"
#include "graphics/meshout.h"
#include "graphics/solids.h"
#include "graphics/texcoords.h"
#include "hlwa6/arc.h"
#include "hlwa6/pointgroup.h"
#include "hlwaz/status.h"
#include "gensupport.h"

namespace kv::solidgen {
namespace {

// The narrowest faces lie next to the poles: their side across the
// meridians is 2R sin(pi / n) sin(pi / 2n). Below the length tolerance the
// face writer merges their corners and the bands there open, so the steps
// are lowered until that side exceeds it; two steps (the octahedron) always
// do for a radius above the tolerance.
int32_t closingSteps(double R, double t, int32_t n)
{
    auto across = [R](int64_t k) { return 2 * R * std::sin(M_PI / double(k)) * std::sin(M_PI / (2 * double(k))); };
    const double least = t * (1 + 1e-6);
    if (n <= 2 || across(n) > least) return n;
    // across(k) < pi^2 R / k^2: no count from pi sqrt(R / t) on will do.
    int64_t k = std::min<int64_t>(n, static_cast<int64_t>(M_PI * std::sqrt(R / t)) + 2);
    while (k > 2 && !(across(k) > least)) --k;
    return static_cast<int32_t>(k);
}

int32_t sphere(const double* e, double* out, int32_t room, int32_t* written)
{
    *written = 0;
    if (countOf(e) < 11) return 5;
    const double* Q = e + 1;
    const double* C = e + 4;
    const double R = e[7];
    const double f = e[11];
    const double t = lengthTolerance();
    if (!(R > t)) return 9;
    // An axis that is not of unit length is taken as its direction.
    double u[3] = {e[8], e[9], e[10]};
    if (std::fabs(dot3(u, u) - 1) > t * t) {
        if (!(dot3(u, u) > 0)) return 9;
        unit3(u);
    }
    if (boxMode() != 0) {
        const double corners[6] = {C[0] - R, C[1] - R, C[2] - R, C[0] + R, C[1] + R, C[2] + R};
        agBoxAddPoints3(corners, 2);
        if (boxMode() == 2) return 0;
    }
    double w[3], m[3];
    sub3(Q, C, w);
    cross3(w, u, m);
    const double ml = std::sqrt(dot3(m, m));
    if (!(ml > 1e-13)) return 9;
    m[0] /= ml, m[1] /= ml, m[2] /= ml;

    int32_t n = 2;
    if (f >= 0) {
        real(100) = real(101) * (f > 0 ? f : 1);  // 0: the base tolerance, as for every curve
        agArcSegCount(R, M_PI, &n);
    } else {
        n = f > -1e9 ? static_cast<int32_t>(-f) : 1000000000;
    }
    if (n < 1) n = 2;  // no step angle below one step: the octahedron
    n = closingSteps(R, t, n);
    const int64_t perMeridian = 3 * (int64_t{n} + 1), meridians = 2 * int64_t{n} + 1;
    const std::optional<int64_t> grid64 = kv::counts::words(0, {perMeridian, meridians});
    if (!grid64 || *grid64 > kStackDoubles) return 10;
    const int64_t total = *grid64;

    kv::WorkLevel level("agsphe");
    WorkArray grid, normals, tex;
    if (grid.takeRaw(size_t(total))) return 10;
    const double N[3] = {C[0] + R * u[0], C[1] + R * u[1], C[2] + R * u[2]};
    const double S[3] = {C[0] - R * u[0], C[1] - R * u[1], C[2] - R * u[2]};
    const double arc[13] = {N[0], N[1], N[2], S[0], S[1], S[2], C[0], C[1], C[2], R, m[0], m[1], m[2]};
    double stepAngle = 0;
    if (m_a6adv3(arc, n, grid.data(), &stepAngle) != 0) return 9;
    const double axis[6] = {N[0], N[1], N[2], S[0], S[1], S[2]};
    double M[12];
    m_a6bgrm(axis, -M_PI / n, M);
    double* g = grid.data();
    for (int64_t j = 1; j < 2 * int64_t{n}; ++j) {
        double* cur = g + j * perMeridian;
        const double* prev = cur - perMeridian;
        std::copy_n(prev, 3, cur);
        if (n > 1) m_a6bm33(prev + 3, n - 1, M, cur + 3);
        std::copy_n(prev + 3 * int64_t{n}, 3, cur + 3 * int64_t{n});
    }
    std::copy_n(g, perMeridian, g + 2 * int64_t{n} * perMeridian);

    const int64_t points = total / 3;
    bool withNormals = false, textured = false;
    if (outlineMode() == 0) {
        PrimitiveClassMark = std::max(PrimitiveClassMark, 2);
        if (opt(10) == 0) {
            if (opt(6) != 0 && PickWindowNumber == 0) {
                if (normals.takeRaw(size_t(total))) return 10;
                for (int64_t i = 0; i < points; ++i)
                    for (int k = 0; k < 3; ++k) normals.data()[3 * i + k] = (g[3 * i + k] - C[k]) / R;
                withNormals = true;
            }
            if (texturing()) {
                if (tex.takeRaw(size_t(2 * points))) return 10;
                const AgTextureState& ts = TextureMapState;
                if (ts.variant != 0) {
                    agPlaneTexCoords(g, static_cast<int32_t>(points), 3, ts.frame, ts.uScale, ts.vScale, tex.data());
                } else {
                    const double U = scaleOrOne(ts.uScale), V = scaleOrOne(ts.vScale);
                    double angle = 0;
                    agGetTexAngle(&angle);
                    const double phi = angle * M_PI / 180, cs = std::cos(phi), sn = std::sin(phi);
                    const double b = M_PI * R / n;
                    double D[3];
                    sub3(ts.frame, N, D);
                    const double ou = -dot3(D, ts.frame + 3) / U, ov = -dot3(D, ts.frame + 6) / V;
                    for (int64_t j = 0; j < meridians; ++j)
                        for (int64_t i = 0; i <= n; ++i) {
                            const double tt = double(j) * b / U, s = double(n - i) * b / V;
                            double* uv = tex.data() + 2 * (j * (n + 1) + i);
                            uv[0] = tt * cs - s * sn + ou;
                            uv[1] = tt * sn + s * cs + ov;
                        }
                }
                textured = true;
            }
        }
    }
    if (room < 1) return 1;
    const int32_t size = static_cast<int32_t>(perMeridian), kind = 1;
    int32_t words = 0;
    if (const int32_t s = agamsrtv(g, withNormals ? normals.data() : nullptr, textured ? tex.data() : nullptr, size,
                                   static_cast<int32_t>(total), &size, &kind, 1, M, out + 1, room - 1, &words))
        return s;
    if (words >= 1) {
        out[0] = header(outlineMode() == 0 ? 39 : 35, words);
        *written = words + 1;
    }
    return 0;
}

}  // namespace
}  // namespace kv::solidgen

using namespace kv::solidgen;

int32_t agsphe(const double* element, double* out, int32_t capacity, int32_t* written)
{
    if (!finiteElement(element)) {
        *written = 0;
        return kv::fail(2);
    }
    int32_t s = 0;
    double chord = 0;
    {
        SavedModes keep;
        s = sphere(element, out, capacity, written);
        chord = real(100);
    }
    real(100) = chord;
    if (s != 0) *written = 0;
    return s ? kv::fail(s) : 0;
}
