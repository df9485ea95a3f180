// The arc generators: start, end and a third point (or the fan angle of key
// 34), and centre, start and end. Arc element: start, end, centre, radius,
// in 3D the unit normal, roughness (15 words; 2D 9, the radius negative for
// a clockwise arc).
#include "curvegen.h"
#include "figgen/curves.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "genframe.h"
#include "hlwa6/arc.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/line3.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/vector.h"
#include "inputs.h"

namespace {

using namespace kv::figgen::curves;
using kv::figgen::GenFrame;
using kv::figgen::Got;
using kv::figgen::hooks;
using kv::figgen::planeCross;

// Two interactive loops that fill an arc record in the caller's buffer from picked points and
// table keys. Each loop keeps a stage from 1 to 3: an accepted point (event 1) moves it on, a
// cancel moves it back one or leaves at stage 1, and other point events only refresh the preview.
// Geometry is written through Arc as soon as it is known, and the keys carry values both ways:
// state 3 makes a key an input, otherwise the loop writes the measured value into it. The word
// count stays 0 until finish sets it, so leaving early yields no record.
constexpr int32_t kFan = 34;

// A view of the caller's buffer that owns nothing; the dimension is read once, so the layout stays
// fixed during a command. After the header come start, end and centre with dims words each, then
// the radius: word 10 in 3D, word 7 in 2D. The setters check no bounds, so the capacity must be
// tested before the first of them.
struct Arc {
    int32_t dims, length;
    double* b;
    explicit Arc(double* buffer) : dims(dimsNow()), length(dims == 3 ? 15 : 9), b(buffer) {}
    // The count in the header leaves out the header word itself: 14 in 3D, 8 in 2D.
    void header() const { b[0] = kv::db::makeHeader(codeFor(11, dims), length - 1); }
    void start(const double* p) const { putPoint(b, 1, p, dims); }
    void end(const double* p) const { putPoint(b, 1 + dims, p, dims); }
    void centre(const double* p) const { putPoint(b, 1 + 2 * dims, p, dims); }
    void radius(double r) const { b[1 + 3 * dims] = r; }
    double radiusNow() const { return b[1 + 3 * dims]; }
    void normal(const double* n) const
    {
        // Word 11 follows the radius in 3D; a 2D record ends at word 8, so writing a normal there
        // would run past it.
        if (dims == 3) copy3(n, b + 11);
    }
    void rough() const { b[length - 1] = roughness(); }
};

// The arc of chord s-e with fan angle theta (radians) to the left of the
// chord about the normal; false when no normal is had (3D).
bool chordArc(const Arc& a, const double* s, const double* e, double theta, const double* plane)
{
    // The third component stays 0 in 2D, so dot3 gives the length in the plane.
    double d[3] = {0, 0, 0};
    for (int i = 0; i < a.dims; ++i) d[i] = e[i] - s[i];
    const double c = std::sqrt(dot3(d, d));
    // Written as a negation so that a NaN length is refused along with a zero one.
    if (!(c > 0)) return false;
    double u[3] = {0, 0, 0}, n[3] = {0, 0, 1};
    if (a.dims == 3) {
        // Failing here leaves the record untouched, because the setters run only after the whole
        // geometry is known.
        if (!planeCross(plane, d, n)) return false;
        cross3(n, d, u);
        for (double& v : u) v /= c;
    } else {
        u[0] = -d[1] / c;
        u[1] = d[0] / c;
    }
    // Half the chord is r * sin(theta / 2). With a chord of 2 and a fan of 90 degrees, h = 1, r =
    // 1.414 and off = 1, so the centre lies one unit left of the chord's middle.
    const double h = c / 2, r = h / std::sin(theta / 2);
    // At a half circle r equals h, and rounding could make the difference slightly negative; the
    // max keeps the root defined.
    double off = std::sqrt(std::max(0.0, r * r - h * h));
    // Beyond a half turn the centre changes sides: 270 degrees over the same chord of 2 gives r =
    // 1.414 again, but off = -1.
    if (theta > kPi) off = -off;
    double centre[3];
    for (int i = 0; i < 3; ++i) centre[i] = (s[i] + e[i]) / 2 + off * u[i];
    if (a.dims == 2) centre[2] = 0;
    a.start(s);
    a.end(e);
    a.centre(centre);
    a.radius(std::fabs(r));
    a.normal(n);
    // Only the value of key 0 is set here; the callers refresh its text.
    apParamValuesD[0] = std::fabs(r);
    return true;
}

// The preview companions: a polyline s - centre - e, or the two segments
// from the centre.
class Companion {
public:
    // Returns that do not call erase themselves still take the companions off the screen.
    ~Companion() { erase(); }
    void erase()
    {
        // Zero marks an empty slot, so erasing twice, or before anything was shown, does nothing.
        for (int32_t& id : ids_)
            if (id) hooks().overlayErase(id), id = 0;
    }
    void show(const double* record, int32_t words, int slot)
    {
        int32_t id = 0;
        // The slot is overwritten without erasing what it held, so callers erase first; otherwise
        // the old id would be lost and its overlay could not be removed.
        if (hooks().overlayAdd(record, words, &id) == 0) ids_[slot] = id;
    }

private:
    int32_t ids_[2] = {};
};

}  // namespace

// Stage 1 takes the start, stage 2 the end, and stage 3 either a point on the arc or a fan angle
// from the table. When key 34 is in state 3, the end point completes the arc and stage 3 is
// skipped.
int32_t aparc(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t keys[] = {0, kFan, 41};
    GenFrame frame(keys, 3);
    Arc a(buffer);
    if (capacity < 1 || capacity < a.length) return tooSmall();
    a.header();
    const double eps2 = kv::figgen::epsSquared();
    double s[3] = {}, e[3] = {}, p[3] = {};
    int32_t stage = 1;
    Companion extra;
    // Clears the aids of the stage being left before setting those of the new one, so it serves
    // steps forward and back alike. s must be stored before going to stage 2, and e before stage
    // 3.
    auto toStage = [&](int32_t to) {
        extra.erase();
        hooks().rubberBand(0, nullptr);
        hooks().heightMode(1, nullptr);
        stage = to;
        if (to == 2) {
            hooks().heightMode(2, s);
            hooks().rubberBand(1, s);
        } else if (to == 3) {
            hooks().heightMode(2, e);
        }
    };
    auto finish = [&] {
        extra.erase();
        hooks().rubberBand(0, nullptr);
        *words = a.length;
        return 0;
    };
    // The arc through s, e and p; the status of the circle computation.
    auto threePoint = [&](const double* q) -> int32_t {
        // The results are kept in locals until the circle and the fan angle have both succeeded,
        // so a failure leaves the previous arc in the buffer intact.
        double centre[3] = {}, normal[3] = {0, 0, 1}, r = 0, angle = 0;
        if (a.dims == 3) {
            if (const int32_t st = m_a6aga3(s, e, q, centre, &r, normal); st != 0) return st;
            if (m_a6vag3(s, centre, e, normal, &angle) != 0) return 2;
        } else {
            // Clockwise from s through q to e gives the negative radius.
            const double s2[2] = {s[0], s[1]}, e2[2] = {e[0], e[1]}, q2[2] = {q[0], q[1]};
            double c2[2] = {};
            if (const int32_t st = m_a6aga(s2, e2, q2, c2, &r); st != 0) return st;
            centre[0] = c2[0], centre[1] = c2[1];
            if (m_a6vag2(s2, c2, e2, r < 0 ? -1.0 : 1.0, &angle) != 0) return 2;
        }
        a.start(s);
        a.end(e);
        a.centre(centre);
        a.radius(r);
        a.normal(normal);
        // The record keeps the sign of a 2D radius while the key shows its size: r = -5 is stored
        // as -5 and shown as 5.
        apParamValuesD[0] = std::fabs(r);
        apParamValuesD[kFan] = angle * 180 / kPi;
        hooks().paramKeyText(0);
        hooks().paramKeyText(kFan);
        return 0;
    };
    auto showArc = [&] {
        frame.preview(buffer, a.length);
        extra.erase();
        double centre[3] = {};
        // The centre is read back from the record because two routes lead here, chordArc and
        // threePoint, and both leave it there.
        getPoint(buffer, 1 + 2 * a.dims, centre, a.dims);
        double line[10];
        line[0] = kv::db::makeHeader(6, 9);
        copy3(s, line + 1);
        copy3(centre, line + 4);
        copy3(e, line + 7);
        extra.show(line, 10, 0);
    };
    for (;;) {
        frame.guide(stage == 1 ? 185 : stage == 2 ? 186 : 187);
        const Got got = frame.wait(source, event, p);
        if (got == Got::End) {
            extra.erase();
            hooks().rubberBand(0, nullptr);
            return 0;
        }
        if (got == Got::Cancel) {
            if (stage == 1) return 0;
            toStage(stage - 1);
            continue;
        }
        if (got == Got::Table) {
            // Without both chord ends a new fan cannot form an arc; stage 2 reads the key itself
            // when the end is picked.
            if (stage != 3) continue;
            bool show = false, done = false;
            for (const int32_t key : frame.changed()) {
                if (key == kFan) {
                    double plane[12];
                    // A table entry uses the work plane of window 1, and the source is set to -1
                    // to match; a picked point uses the plane of its own window.
                    kv::figgen::workPlaneOf(1, plane);
                    if (!chordArc(a, s, e, apParamValuesD[kFan] * kPi / 180, plane)) continue;
                    a.rough();
                    *source = -1;
                    hooks().paramKeyText(0);
                    show = true;
                    // State 3 completes the arc, any other state only previews it. The loop still
                    // runs through the remaining changed keys, so a roughness changed in the same
                    // batch gets into the record.
                    done = apParamKeyStates[kFan] == 3;
                } else if (key == 41) {
                    a.rough();
                }
            }
            if (done) return finish();
            if (show) showArc();
            continue;
        }
        if (got != Got::Point) continue;
        if (stage == 1) {
            if (*event != 1) continue;
            copy3(p, s);
            toStage(2);
            continue;
        }
        if (stage == 2) {
            // An end on top of the start is ignored even when clicked, since the chord would have
            // no direction.
            if (dist2(p, s, a.dims) < eps2) continue;
            copy3(p, e);
            if (apParamKeyStates[kFan] != 3) {
                if (*event != 1) continue;
                a.rough();
                toStage(3);
                continue;
            }
            double plane[12];
            kv::figgen::workPlaneOf(frame.window(), plane);
            if (!chordArc(a, s, e, apParamValuesD[kFan] * kPi / 180, plane)) continue;
            hooks().paramKeyText(0);
            a.rough();
            if (*event == 1) return finish();
            showArc();
            continue;
        }
        if (const int32_t st = threePoint(p); st != 0) {
            // Only a click reports the failure; a cursor merely passing over an unusable position
            // stays silent.
            if (*event == 1) hooks().showError("aparc", 10096, st);
            continue;
        }
        a.rough();
        if (*event == 1) return finish();
        showArc();
    }
}

// The centre comes first, then a point that fixes the start and, unless key 1 is in state 3, the
// radius, then the direction of the end. With key 34 in state 3 the end is the start turned by the
// fan, and stage 3 is skipped.
int32_t aparcc(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t keys[] = {1, kFan, 41};
    GenFrame frame(keys, 3);
    Arc a(buffer);
    if (capacity < 1 || capacity < a.length) return tooSmall();
    a.header();
    const double eps = std::sqrt(kv::figgen::epsSquared()), eps2 = eps * eps;
    double c[3] = {}, s[3] = {}, p[3] = {}, normal[3] = {0, 0, 1};
    // previous holds the last fan angle in radians; 0 means that there is none to compare with
    // yet.
    double radius = 0, previous = 0;
    int32_t stage = 1;
    Companion extra;
    auto toStage = [&](int32_t to) {
        extra.erase();
        hooks().heightMode(1, nullptr);
        stage = to;
        if (to >= 2) hooks().heightMode(2, c);
    };
    // Reads c and s by reference, so s must be current before the call. The end spoke goes into
    // the second slot and is left out while the end is unknown.
    auto spokes = [&](const double* end) {
        extra.erase();
        double seg[7];
        segmentRecord(c, s, seg);
        extra.show(seg, 7, 0);
        if (end) {
            segmentRecord(c, end, seg);
            extra.show(seg, 7, 1);
        }
    };
    auto finish = [&] {
        extra.erase();
        *words = a.length;
        return 0;
    };
    for (;;) {
        frame.guide(stage == 1 ? 31 : stage == 2 ? 33 : 147);
        const Got got = frame.wait(source, event, p);
        if (got == Got::End) {
            extra.erase();
            return 0;
        }
        if (got == Got::Cancel) {
            if (stage == 1) return 0;
            toStage(stage - 1);
            continue;
        }
        if (got == Got::Table) {
            // Changes to the radius and fan keys need no action here, because their values are
            // read at the next point.
            for (const int32_t key : frame.changed())
                if (key == 41) a.rough();
            continue;
        }
        if (got != Got::Point) continue;
        if (stage == 1) {
            if (*event != 1) continue;
            copy3(p, c);
            if (a.dims == 2) c[2] = 0;
            toStage(2);
            continue;
        }
        double plane[12];
        kv::figgen::workPlaneOf(frame.window(), plane);
        if (stage == 2) {
            double d[3] = {0, 0, 0};
            for (int i = 0; i < a.dims; ++i) d[i] = p[i] - c[i];
            const double r = std::sqrt(dot3(d, d));
            // Too close to the centre the point gives no direction, and the scaling below divides
            // by r.
            if (r < eps) continue;
            double start[3] = {0, 0, 0};
            if (apParamKeyStates[1] != 3) {
                radius = r;
                apParamValuesD[1] = r;
                hooks().paramKeyText(1);
            } else {
                radius = apParamValuesD[1];
            }
            // With the centre at the origin, p = (3, 4) and key 1 fixed at 10, r is 5 and the
            // start becomes (6, 8). When the radius is free the factor is 1 and the start is p
            // itself.
            for (int i = 0; i < a.dims; ++i) start[i] = c[i] + d[i] * (radius / r);
            if (a.dims == 3 && !planeCross(plane, d, normal)) continue;
            copy3(start, s);
            a.start(s);
            a.centre(c);
            a.radius(radius);
            a.normal(normal);
            if (apParamKeyStates[kFan] != 3) {
                if (*event == 1) {
                    toStage(3);
                    // Forgets the angle of an earlier visit to stage 3, so that the first new
                    // position cannot count as a swing across the start.
                    previous = 0;
                    continue;
                }
                spokes(nullptr);
                continue;
            }
            const double theta = apParamValuesD[kFan] * kPi / 180;
            double e[3] = {0, 0, 0};
            if (a.dims == 3) {
                // The axis is given as two points, the centre and the centre moved along the
                // normal.
                const double axis[6] = {c[0], c[1], c[2], c[0] + normal[0], c[1] + normal[1], c[2] + normal[2]};
                m_a6brpa(s, 1, axis, theta, e);
            } else {
                const double s2[2] = {s[0], s[1]}, c2[2] = {c[0], c[1]};
                double e2[2];
                m_a6brpp(s2, 1, c2, theta, e2);
                e[0] = e2[0], e[1] = e2[1];
            }
            a.end(e);
            a.rough();
            if (*event == 1) return finish();
            frame.preview(buffer, a.length);
            spokes(e);
            continue;
        }
        // Stage 3: the end on the circle in the direction of p.
        if (dist2(p, s, a.dims) < eps2 || dist2(p, c, a.dims) < eps2) continue;
        double d[3] = {0, 0, 0}, e[3] = {0, 0, 0};
        for (int i = 0; i < a.dims; ++i) d[i] = p[i] - c[i];
        const double len = std::sqrt(dot3(d, d));
        for (int i = 0; i < a.dims; ++i) e[i] = c[i] + d[i] * (radius / len);
        // Takes the signed radius from the record, so the turning direction chosen at earlier
        // cursor positions carries over.
        double angle = 0, r = a.radiusNow();
        if (a.dims == 3) {
            double cs[3];
            sub3(s, c, cs);
            int32_t pos = 3;
            if (m_a63cn1v(e, c, cs, &pos) != 0) continue;
            // Three points on one line have no plane of their own, so for pos 0 the normal comes
            // from the work plane, as in stage 2.
            if (pos != 0) {
                double f[12];
                m_a6tm3(c, s, p, f);
                copy3(f + 9, normal);
                if (dot3(normal, plane + 9) < 0)
                    for (double& v : normal) v = -v;
            } else if (!planeCross(plane, cs, normal)) {
                continue;
            }
            if (m_a6vag3(s, c, e, normal, &angle) != 0) continue;
            a.normal(normal);
        } else {
            const double s2[2] = {s[0], s[1]}, c2[2] = {c[0], c[1]}, e2[2] = {e[0], e[1]};
            if (m_a6vag2(s2, c2, e2, r < 0 ? -1.0 : 1.0, &angle) != 0) continue;
        }
        // Swinging across the start turns a 2D arc the other way; a 3D arc
        // turns with its normal, which faces the work plane's.
        if (a.dims == 2 && previous != 0 && std::fabs(angle - previous) > kPi) {
            r = -r;
            a.radius(r);
            const double s2[2] = {s[0], s[1]}, c2[2] = {c[0], c[1]}, e2[2] = {e[0], e[1]};
            m_a6vag2(s2, c2, e2, r < 0 ? -1.0 : 1.0, &angle);
        }
        // Stored after the possible reversal, so the next angle is compared in the same turning
        // direction.
        previous = angle;
        // The fan shown is the arc's own, in its present turning direction.
        apParamValuesD[kFan] = angle * 180 / kPi;
        hooks().paramKeyText(kFan);
        a.end(e);
        a.rough();
        if (*event == 1) return finish();
        frame.preview(buffer, a.length);
        spokes(e);
    }
}

// Passes its arguments on to aparcc unchanged.
int32_t apGenArcLine(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return aparcc(s, e, b, c, w); }
