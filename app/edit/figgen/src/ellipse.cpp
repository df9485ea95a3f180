// The ellipse generator: centre, a point on the first axis and a third
// point; keys 4 and 5 the radii, free or fixed. Ellipse element: start,
// centre, first radius, second radius, unit first axis, in 3D the unit
// normal, roughness (16 words; 2D 10).
#include "curvegen.h"
#include "figgen/curves.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "genframe.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/ellipse.h"
#include "hlwa6/transform.h"

namespace {

using namespace kv::figgen::curves;
using kv::figgen::GenFrame;
using kv::figgen::Got;
using kv::figgen::hooks;

// Takes the centre, the end of the first axis and a third point in three stages, and fills the
// same output buffer for previews and for the final figure. A radius whose key is fixed is read
// from the parameter table; third() works out a free one and writes it back so that the table
// shows it. The buffer counts as a result only once words is set, which happens after third() has
// accepted a click. Cancel goes back one stage, and from the first it leaves the command.
constexpr int32_t kFirst = 4, kSecond = 5;

// State 3 marks a radius the user has fixed; in any other state the points decide it.
bool fixedKey(int32_t key) { return apParamKeyStates[key] == 3; }

struct Ellipse {
    int32_t dims, length;
    double* b;
    explicit Ellipse(double* buffer) : dims(dimsNow()), length(dims == 3 ? 16 : 10), b(buffer) {}
    void fill(const double* c, double r1, double r2, const double* u, const double* n) const
    {
        b[0] = kv::db::makeHeader(codeFor(12, dims), length - 1);
        double s[3];
        // The start point lies on the first axis, one first radius from the centre. u must have
        // unit length, or this point and the stored radius would disagree.
        for (int i = 0; i < 3; ++i) s[i] = c[i] + r1 * u[i];
        putPoint(b, 1, s, dims);
        putPoint(b, 1 + dims, c, dims);
        // The offsets follow dims: the radii are words 7 and 8 in 3D, 5 and 6 in 2D. The roughness
        // is the last word in both forms, which lets a table change patch it alone.
        b[1 + 2 * dims] = r1;
        b[2 + 2 * dims] = r2;
        putPoint(b, 3 + 2 * dims, u, dims);
        if (dims == 3) copy3(n, b + 12);
        b[length - 1] = roughness();
    }
};

}  // namespace

int32_t apeln(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t keys[] = {kFirst, kSecond, 41};
    GenFrame frame(keys, 3);
    Ellipse el(buffer);
    // The length is settled when Ellipse is built, so this one test covers every later fill.
    if (capacity < 1 || capacity < el.length) return tooSmall();
    const int32_t dims = el.dims;
    const double eps2 = kv::figgen::epsSquared(), eps = std::sqrt(eps2);
    double c[3] = {}, a[3] = {}, u[3] = {}, p[3] = {};
    double plane[12];
    int32_t stage = 1, window = 1, segment = 0;
    auto segmentDown = [&] {
        if (segment) hooks().overlayErase(segment);
        segment = 0;
    };
    auto toStage = [&](int32_t to) {
        segmentDown();
        // The height is freed first and then fixed at the point the new stage starts from, so
        // going back from stage 3 to 2 returns it to the centre's.
        hooks().heightMode(1, nullptr);
        stage = to;
        if (to == 2) hooks().heightMode(2, c);
        if (to == 3) hooks().heightMode(2, a);
    };
    // The ellipse of the third point q; 0, else the failure's status.
    auto third = [&](const double* q) -> int32_t {
        double r1 = 0, r2 = 0, axis[3] = {}, normal[3] = {0, 0, 1};
        if (fixedKey(kFirst)) {
            r1 = apParamValuesD[kFirst];
            double lq[3] = {};
            if (dims == 3) {
                double f[12];
                m_a6tm3(c, a, q, f);
                m_a6tr3(f, q, lq);
                copy3(f + 3, axis);
                copy3(f + 9, normal);
            } else {
                double f[6];
                const double c2[2] = {c[0], c[1]}, a2[2] = {a[0], a[1]}, q2[2] = {q[0], q[1]};
                m_a6tm2(c2, a2, f);
                m_a6tr2(f, q2, lq);
                axis[0] = f[2], axis[1] = f[3];
            }
            // This r2 only serves to refuse a third point lying on the first axis, where no plane
            // or side is defined; the code below replaces it with the fixed or the measured
            // radius.
            r2 = std::fabs(std::sqrt(2.0) * lq[1]);
            if (r2 < eps) return 1;
        } else {
            double e[11] = {};
            if (dims == 3) {
                if (const int32_t st = m_a6ege3(e, c, a, q); st != 0) return st;
                r1 = e[3], r2 = e[4];
                copy3(e + 5, axis);
                copy3(e + 8, normal);
            } else {
                const double c2[2] = {c[0], c[1]}, a2[2] = {a[0], a[1]}, q2[2] = {q[0], q[1]};
                if (const int32_t st = m_a6ege(e, c2, a2, q2); st != 0) return st;
                r1 = e[2], r2 = e[3];
                axis[0] = e[4], axis[1] = e[5];
            }
        }
        double d[3] = {0, 0, 0};
        for (int i = 0; i < dims; ++i) d[i] = q[i] - c[i];
        // The side direction: across the first axis in the ellipse's plane.
        double w[3] = {0, 0, 0};
        if (dims == 3) cross3(normal, axis, w);
        else w[0] = -axis[1], w[1] = axis[0];
        if (!fixedKey(kFirst)) {
            // With one radius fixed, the other is the offset of q measured along its own axis. For
            // centre (0, 0), axis (1, 0) and q = (3, 2), a fixed second radius gives r1 = 3, and a
            // fixed first radius gives r2 = 2. With both free, the values computed from the three
            // points stand.
            if (fixedKey(kSecond)) r1 = std::fabs(dot3(d, axis));
            apParamValuesD[kFirst] = r1;
            hooks().paramKeyText(kFirst);
        }
        if (fixedKey(kSecond)) {
            r2 = apParamValuesD[kSecond];
        } else {
            if (fixedKey(kFirst)) r2 = std::fabs(dot3(d, w));
            apParamValuesD[kSecond] = r2;
            hooks().paramKeyText(kSecond);
        }
        // Tested again because the radii may have been replaced since the first checks, by a fixed
        // value or by a projection close to zero.
        if (r1 < eps || r2 < eps) return 1;
        el.fill(c, r1, r2, axis, normal);
        return 0;
    };
    for (;;) {
        frame.guide(stage == 1 ? 194 : stage == 2 ? 213 : 187);
        const Got got = frame.wait(source, event, p);
        segmentDown();
        if (got == Got::End) return 0;
        if (got == Got::Cancel) {
            if (stage == 1) return 0;
            toStage(stage - 1);
            continue;
        }
        if (got == Got::Table) {
            for (const int32_t key : frame.changed())
                if (key == 41 && stage == 3) buffer[el.length - 1] = roughness();
            continue;
        }
        if (got != Got::Point) continue;
        if (dims == 2) p[2] = 0;
        if (stage == 1) {
            if (*event != 1 || *event == 31) continue;
            copy3(p, c);
            window = frame.window();
            toStage(2);
            continue;
        }
        if (stage == 2) {
            // Points too close to the centre are ignored, which also keeps the division by len
            // below away from zero.
            if (dist2(p, c, dims) < eps2) continue;
            double d[3] = {0, 0, 0};
            for (int i = 0; i < dims; ++i) d[i] = p[i] - c[i];
            const double len = std::sqrt(dot3(d, d));
            for (int i = 0; i < 3; ++i) u[i] = d[i] / len;
            if (fixedKey(kSecond)) {
                if (!fixedKey(kFirst)) {
                    apParamValuesD[kFirst] = len;
                    hooks().paramKeyText(kFirst);
                }
                double normal[3] = {0, 0, 1};
                if (dims == 3) {
                    planeFrame(window, plane);
                    double v[3];
                    // The two products leave the part of the window plane's normal that is
                    // perpendicular to u. With Z = (0, 0, 1) and u = (1, 0, 0), v is (0, 1, 0) and
                    // the normal (0, 0, 1). If u runs along Z the result is zero, and the plane's
                    // own Z is used.
                    cross3(plane + 9, u, v);
                    cross3(u, v, normal);
                    if (!unit3(normal)) copy3(plane + 9, normal);
                }
                el.fill(c, apParamValuesD[kFirst], apParamValuesD[kSecond], u, normal);
            }
            if (*event == 1) {
                copy3(p, a);
                if (dims == 2 && fixedKey(kFirst) && fixedKey(kSecond)) {
                    // Both radii known: the third point is only a formality.
                    const double q[3] = {p[0] - u[1] * apParamValuesD[kSecond], p[1] + u[0] * apParamValuesD[kSecond], 0};
                    if (third(q) == 0) {
                        *words = el.length;
                        return 0;
                    }
                }
                toStage(3);
                continue;
            }
            // With the second radius known, a whole ellipse can be previewed already; otherwise
            // only the axis is drawn as a segment.
            if (fixedKey(kSecond)) {
                frame.preview(buffer, el.length);
            } else {
                double seg[7];
                segmentRecord(c, p, seg);
                int32_t id = 0;
                if (hooks().overlayAdd(seg, 7, &id) == 0) segment = id;
            }
            continue;
        }
        if (const int32_t st = third(p); st != 0) {
            // While the cursor moves, a point that gives no ellipse is skipped silently; the error
            // is shown only for a click, and the stage stays open.
            if (*event == 1) hooks().showError("apeln", 10096, st);
            continue;
        }
        if (*event == 1) {
            *words = el.length;
            return 0;
        }
        frame.preview(buffer, el.length);
    }
}
