// The circle generators: through three points, by centre and radius, and in
// the plane of a third point. Circle element: start, centre, radius, in 3D
// the unit normal, roughness (12 words; 2D 7 with a signed radius).
#include "curvegen.h"
#include "figgen/curves.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "genframe.h"
#include "hlwa6/arc.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/line3.h"
#include "hlwa6/transform.h"
#include "inputs.h"

namespace {

using namespace kv::figgen::curves;
using kv::figgen::GenFrame;
using kv::figgen::Got;
using kv::figgen::hooks;
using kv::figgen::planeCross;

// Generates circle records from points and typed values. Circle knows where each part lies in the
// 2D and 3D layouts, and the three commands write through it into the caller's buffer while the
// cursor moves, so the preview and the final result are the same words. Each command loops on
// frame.wait and moves through its stages: a click goes forward, a cancel goes back or ends.
// *words stays 0 until a circle is complete, which tells the caller whether the buffer counts.
struct Circle {
    int32_t dims, length;
    double* b;
    Circle(double* buffer) : dims(dimsNow()), length(dims == 3 ? 12 : 7), b(buffer) {}
    void header() const { b[0] = kv::db::makeHeader(codeFor(10, dims), length - 1); }
    void start(const double* p) const { putPoint(b, 1, p, dims); }
    void centre(const double* p) const { putPoint(b, 1 + dims, p, dims); }
    // Word 7 in 3D and word 5 in 2D, behind the header and two points.
    void radius(double r) const { b[1 + 2 * dims] = r; }
    double radiusNow() const { return b[1 + 2 * dims]; }
    void normal(const double* n) const
    {
        // The 2D record has seven words and no place for a normal, so callers may pass one in
        // either mode.
        if (dims == 3) copy3(n, b + 8);
    }
    void rough() const { b[length - 1] = roughness(); }
};

// The open polyline start - centre - second point of the three-point
// preview, 3D form.
void spokes(const double* a, const double* c, const double* e, double* out)
{
    // Nine coordinates behind the header, ten words in all, which is the size apcir hands to the
    // overlay.
    out[0] = kv::db::makeHeader(6, 9);
    copy3(a, out + 1);
    copy3(c, out + 4);
    copy3(e, out + 7);
}

}  // namespace

// Fixes the start and a second point by clicks, then computes the circle through these and the
// moving third point. Stage numbers 1 to 3 name the point awaited.
int32_t apcir(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t keys[] = {0, 41};
    GenFrame frame(keys, 2);
    Circle c(buffer);
    if (capacity < 1 || capacity < c.length) return tooSmall();
    c.header();
    // Point distances are compared as squares, so the limit is squared too.
    const double eps2 = kv::figgen::epsSquared();
    double s[3] = {}, m[3] = {}, p[3] = {};
    int32_t stage = 1, spokesId = 0;
    auto eraseSpokes = [&] {
        if (spokesId) hooks().overlayErase(spokesId);
        spokesId = 0;
    };
    // Serves both directions. It clears the aids of the stage being left before setting those of
    // the new one, so going back from 3 to 2 restores the band from the start point.
    auto toStage = [&](int32_t to) {
        eraseSpokes();
        hooks().rubberBand(0, nullptr);
        hooks().heightMode(1, nullptr);
        stage = to;
        if (to == 2) {
            hooks().heightMode(2, s);
            hooks().rubberBand(1, s);
        } else if (to == 3) {
            // Reads the roughness on entry to the last stage, which is why a change of key 41 in
            // an earlier stage can be passed over.
            c.rough();
            hooks().heightMode(2, m);
        }
    };
    for (;;) {
        frame.guide(stage == 1 ? 185 : stage == 2 ? 186 : 187);
        const Got got = frame.wait(source, event, p);
        // The spokes belong to one cursor position and go before any answer is handled, whatever
        // it is.
        eraseSpokes();
        if (got == Got::End) {
            hooks().rubberBand(0, nullptr);
            return 0;
        }
        if (got == Got::Cancel) {
            if (stage == 1) return 0;
            toStage(stage - 1);
            continue;
        }
        if (got == Got::Table) {
            for (const int32_t key : frame.changed())
                if (key == 41 && stage == 3) c.rough();
            continue;
        }
        if (got != Got::Point) continue;
        if (stage == 1) {
            if (*event != 1) continue;
            copy3(p, s);
            c.start(s);
            toStage(2);
            continue;
        }
        if (stage == 2) {
            // A second point on top of the first is refused, since the two could not help to
            // define a circle.
            if (*event != 1 || dist2(p, s, c.dims) < eps2) continue;
            copy3(p, m);
            toStage(3);
            continue;
        }
        double centre[3] = {}, normal[3] = {0, 0, 1}, r = 0;
        int32_t st = 0;
        if (c.dims == 3) {
            st = m_a6aga3(s, m, p, centre, &r, normal);
        } else {
            // The sign of the radius turns with start, second point, P.
            const double s2[2] = {s[0], s[1]}, m2[2] = {m[0], m[1]}, p2[2] = {p[0], p[1]};
            double c2[2] = {};
            st = m_a6aga(s2, m2, p2, c2, &r);
            centre[0] = c2[0];
            centre[1] = c2[1];
        }
        if (st != 0) {
            // While the cursor moves, a position that gives no circle is silently skipped; the
            // message comes on a click, and the stage stays open.
            if (*event == 1) hooks().showError("apcir", 10096, st);
            continue;
        }
        c.centre(centre);
        c.radius(r);
        c.normal(normal);
        // The table shows the size alone, because the 2D radius carries a sign for the direction
        // of turn.
        apParamValuesD[0] = std::fabs(r);
        hooks().paramKeyText(0);
        if (*event == 1) {
            hooks().rubberBand(0, nullptr);
            *words = c.length;
            return 0;
        }
        frame.preview(buffer, c.length);
        double line[10];
        spokes(s, centre, m, line);
        int32_t id = 0;
        if (hooks().overlayAdd(line, 10, &id) == 0) spokesId = id;
    }
}

// Works in two ways, chosen by the state of key 1. In state 2 the first click sets the centre and
// a second point or a typed value gives the radius; otherwise the table's radius is used and each
// cursor position is already the centre of a whole circle.
int32_t apcirr(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t keys[] = {1, 41};
    GenFrame frame(keys, 2);
    Circle c(buffer);
    if (capacity < 1 || capacity < c.length) return tooSmall();
    c.header();
    const double eps2 = kv::figgen::epsSquared();
    double centre[3] = {}, p[3] = {};
    bool second = false;
    // Switches off the band and height mode and goes back to awaiting a centre, so it serves both
    // for a cancel and before a return.
    auto leave = [&] {
        hooks().rubberBand(0, nullptr);
        hooks().heightMode(1, nullptr);
        second = false;
    };
    for (;;) {
        frame.guide(second ? 33 : 31);
        const Got got = frame.wait(source, event, p);
        if (got == Got::End) {
            leave();
            return 0;
        }
        if (got == Got::Cancel) {
            if (!second) return 0;
            leave();
            continue;
        }
        if (got == Got::Table) {
            // Before the centre is set there is nothing to update; the values are read when the
            // next point arrives.
            if (!second) continue;
            bool finish = false, show = false;
            for (const int32_t key : frame.changed()) {
                if (key == 1) {
                    // A typed radius lays the start on the model's +X.
                    const double r = apParamValuesD[1];
                    // With centre (2,3,0) and a typed radius of 4 the start becomes (6,3,0), and
                    // the normal is the model's Z.
                    const double start[3] = {centre[0] + r, centre[1], centre[2]}, up[3] = {0, 0, 1};
                    c.start(start);
                    c.radius(r);
                    c.normal(up);
                    *source = -1;
                    show = true;
                    if (apParamKeyStates[1] == 3) finish = true;
                } else if (key == 41) {
                    c.rough();
                    show = true;
                }
            }
            // Checked after the loop, so a roughness changed in the same table event still gets
            // into the finished circle.
            if (finish) {
                leave();
                *words = c.length;
                return 0;
            }
            if (show) frame.preview(buffer, c.length);
            continue;
        }
        if (got != Got::Point) continue;
        if (!second) {
            if (apParamKeyStates[1] == 2) {
                if (*event != 1) continue;
                copy3(p, centre);
                c.centre(centre);
                c.rough();
                second = true;
                hooks().heightMode(2, centre);
                hooks().rubberBand(1, centre);
                continue;
            }
            double plane[12];
            planeFrame(frame.window(), plane);
            const double r = apParamValuesD[1];
            double start[3];
            // The start lies one radius from the centre along the work plane's first axis, which
            // begins at plane + 3.
            for (int i = 0; i < 3; ++i) start[i] = p[i] + r * plane[3 + i];
            c.start(start);
            c.centre(p);
            c.radius(r);
            c.normal(plane + 9);
            c.rough();
        } else {
            // A point on the centre would give a zero radius and no direction for the normal.
            if (dist2(p, centre, c.dims) < eps2) continue;
            double d[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
            // In 2D the third component stays 0, so the radius is measured in the plane alone.
            for (int i = 0; i < c.dims; ++i) d[i] = p[i] - centre[i];
            if (c.dims == 3) {
                double plane[12];
                kv::figgen::workPlaneOf(frame.window(), plane);
                // Without a usable normal for this direction the point is ignored, and the last
                // preview stays.
                if (!planeCross(plane, d, normal)) continue;
            }
            const double r = std::sqrt(dot3(d, d));
            c.start(p);
            c.radius(r);
            c.normal(normal);
            apParamValuesD[1] = r;
            hooks().paramKeyText(1);
        }
        // Both ways of working meet here with a complete record, so one click test serves them.
        if (*event == 1) {
            leave();
            *words = c.length;
            return 0;
        }
        frame.preview(buffer, c.length);
    }
}

// Takes the centre, then a start point that sets the radius, then a third point that just tilts
// the circle about that radius. It needs 3D, as a 2D record has no normal to tilt.
int32_t apcir3(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t keys[] = {0, 41};
    GenFrame frame(keys, 2);
    if (FigDimMode != 3) return needs3D(event);
    if (capacity < 12) return tooSmall();
    Circle c(buffer);
    c.header();
    const double eps2 = kv::figgen::epsSquared();
    double centre[3] = {}, start[3] = {}, p[3] = {}, normal[3] = {0, 0, 1};
    double radius = 0;
    int32_t stage = 1, segmentId = 0;
    auto eraseSegment = [&] {
        if (segmentId) hooks().overlayErase(segmentId);
        segmentId = 0;
    };
    auto toStage = [&](int32_t to) {
        eraseSegment();
        hooks().heightMode(1, nullptr);
        stage = to;
        if (to == 2) hooks().heightMode(2, centre);
        if (to == 3) hooks().heightMode(2, start);
    };
    // Rewrites start, radius and normal together, since a typed radius or a new point can change
    // more than one of them.
    auto show = [&] {
        c.start(start);
        c.radius(radius);
        c.normal(normal);
        frame.preview(buffer, 12);
    };
    for (;;) {
        frame.guide(stage == 1 ? 31 : stage == 2 ? 33 : 17);
        const Got got = frame.wait(source, event, p);
        if (got == Got::End) {
            eraseSegment();
            return 0;
        }
        if (got == Got::Cancel) {
            if (stage == 1) return 0;
            toStage(stage - 1);
            continue;
        }
        if (got == Got::Table) {
            if (stage != 3) continue;
            for (const int32_t key : frame.changed()) {
                // The old radius is the divisor below, so it must be above 0.
                if (key == 0 && radius > 0) {
                    const double r = apParamValuesD[0];
                    // Moves the start along its ray from the centre to keep the direction. With
                    // centre (0,0,0), start (2,0,0) and a new radius of 5, the factor is 2.5 and
                    // the start becomes (5,0,0).
                    for (int i = 0; i < 3; ++i) start[i] = centre[i] + (start[i] - centre[i]) * (r / radius);
                    radius = r;
                } else if (key == 41) {
                    c.rough();
                }
            }
            show();
            continue;
        }
        if (got != Got::Point) continue;
        if (stage == 1) {
            if (*event != 1) continue;
            copy3(p, centre);
            c.centre(centre);
            c.rough();
            toStage(2);
            continue;
        }
        double plane[12];
        kv::figgen::workPlaneOf(frame.window(), plane);
        if (stage == 2) {
            if (dist2(p, centre, 3) < eps2) continue;
            double d[3];
            sub3(p, centre, d);
            // When the radius direction gives no normal with this plane, the plane's first axis is
            // used, so that a preview is still possible.
            if (!planeCross(plane, d, normal)) copy3(plane + 3, normal);
            copy3(p, start);
            radius = std::sqrt(dot3(d, d));
            apParamValuesD[0] = radius;
            hooks().paramKeyText(0);
            eraseSegment();
            show();
            double line[7];
            segmentRecord(centre, p, line);
            int32_t id = 0;
            if (hooks().overlayAdd(line, 7, &id) == 0) segmentId = id;
            // toStage also erases the radius line added just above, so it does not remain into the
            // last stage.
            if (*event == 1) toStage(3);
            continue;
        }
        double d[3];
        sub3(start, centre, d);
        int32_t pos = 3;
        if (m_a63cn1v(p, centre, d, &pos) != 0) continue;
        // With pos at 0 the third point is left out and the normal comes from the work plane and
        // the radius direction, as in stage 2. Otherwise the frame through centre, start and point
        // supplies it.
        if (pos == 0) {
            if (!planeCross(plane, d, normal)) continue;
        } else {
            double f[12];
            m_a6tm3(centre, start, p, f);
            copy3(f + 9, normal);
            // Keeps the normal on the work plane's side, so the circle does not reverse as the
            // cursor crosses over: against a plane normal of (0,0,1), (0,0,-1) becomes (0,0,1).
            if (dot3(normal, plane + 9) < 0)
                for (double& v : normal) v = -v;
        }
        // The record is written again here because show runs on moves, and this click may have
        // brought a new normal.
        if (*event == 1) {
            eraseSegment();
            c.start(start);
            c.radius(radius);
            c.normal(normal);
            *words = 12;
            return 0;
        }
        show();
    }
}

int32_t apGenCircle2(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return apcirr(s, e, b, c, w); }
int32_t apGenCircle3(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return apcir3(s, e, b, c, w); }
