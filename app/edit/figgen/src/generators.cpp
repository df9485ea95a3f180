// The direct generators: point, marker point, regular polygon, move-rotate
// generated line and sphere.
#include "figgen/generators.h"

#include <cmath>

#include "db/stream.h"
#include "figgen/hooks.h"
#include "figgen/loops.h"
#include "figgen/placement.h"
#include "figgen/params.h"
#include "figgen/services.h"
#include "figset/settings.h"
#include "genframe.h"
#include "inputs.h"
#include "hlwa6/line3.h"
#include "hlwaz/status.h"

namespace {

using kv::db::intPair;
using kv::db::makeHeader;
using kv::figgen::Got;
using kv::figgen::GenFrame;
using kv::figgen::hooks;
using kv::figgen::planeCross;

// Builds figure records interactively. Each generator waits on a GenFrame for points, table
// changes, cancel or end, writes a record from the pick and the shared parameter arrays, and
// either previews it or, when *event is 1, hands it over by setting *words. A return of 0 with
// *words still 0 means that no figure was made. Generators with several picks keep their stage in
// local variables, and cancel goes back one stage before it ends the loop. The short-named
// functions forward to these loops, and the slot bindings make them callable through one call
// record.
constexpr double kPi = 3.14159265358979323846;

// Any mode other than 3 counts as 2D.
int32_t dimsNow() { return FigDimMode == 3 ? 3 : 2; }

// The code is left in azerr as well as returned; the generators have already set *words to 0 by
// then.
int32_t tooSmall()
{
    azerr = 1;
    return 1;
}

// Refusal outside 3D mode. It also sets *event to -1, which the capacity refusal leaves alone.
int32_t needs3D(int32_t* event)
{
    *event = -1;
    azerr = 6;
    return 6;
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The results go through locals so that out may be the same array as a or b.
void cross3(const double* a, const double* b, double* out)
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// The table value is clamped to 3 to 1000 corners: 2 gives 3, 5000 gives 1000.
int32_t cornersNow()
{
    const int32_t n = apParamValuesI[8];
    return n < 3 ? 3 : n > 1000 ? 1000 : n;
}

// Shared by the point generators: the bracket with a marker around a point.
void writeMarkerPoint(double* rec, int32_t dims, int32_t kind, float size, const double* p)
{
    // Fills 7 + dims words, 10 in 3D and 9 in 2D; rec must have that room, as nothing is checked
    // here.
    rec[0] = makeHeader(137, 1);
    rec[1] = intPair(2, 0);
    rec[2] = makeHeader(71, 1);
    rec[3] = 0;
    // Kind and size share this word, the integer in its low half and the float in its high half.
    kv::db::setLowInt(&rec[3], kind);
    kv::db::setHighFloat(&rec[3], size);
    rec[4] = makeHeader(dims == 3 ? 2 : 10002, dims);
    for (int i = 0; i < dims; ++i) rec[5 + i] = p[i];
    rec[5 + dims] = makeHeader(138, 1);
    rec[6 + dims] = intPair(0, 0);
}

}  // namespace

// The point is previewed with its marker, but only the bare element is delivered. So the caller's
// buffer needs just dims + 1 words, and the full bracket stays in the local rec.
int32_t apGenPoint(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    GenFrame frame(nullptr, 0);
    const int32_t dims = dimsNow();
    if (capacity < dims + 1) return tooSmall();
    frame.guide(18);
    double rec[10];
    double p[3] = {};
    for (;;) {
        const Got got = frame.wait(source, event, p);
        if (got == Got::End || got == Got::Cancel) return 0;
        if (got != Got::Point) continue;
        writeMarkerPoint(rec, dims, 1, 2.0f, p);
        if (*event == 1) {
            // The point element starts at rec[4]: in 3D, rec[4] to rec[7] become buffer[0] to
            // buffer[3].
            for (int i = 0; i <= dims; ++i) buffer[i] = rec[4 + i];
            *words = dims + 1;
            return 0;
        }
        frame.preview(rec, 7 + dims);
    }
}

// Here the whole bracket is the result, so it is written straight into buffer, for previews too,
// and the capacity must cover all dims + 7 words.
int32_t apGenMarkerPoint(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    GenFrame frame(nullptr, 0);
    const int32_t dims = dimsNow();
    if (capacity < dims + 7) return tooSmall();
    frame.guide(18);
    double p[3] = {};
    for (;;) {
        const Got got = frame.wait(source, event, p);
        if (got == Got::End || got == Got::Cancel) return 0;
        if (got != Got::Point) continue;
        writeMarkerPoint(buffer, dims, 3, 2.7f, p);
        if (*event == 1) {
            *words = dims + 7;
            return 0;
        }
        frame.preview(buffer, dims + 7);
    }
}

// With key 1 in state 2 the first pick is the centre and the second the vertex, whose distance
// gives the radius. In other states one pick is enough: it is the centre, and the radius comes
// from the table.
int32_t apGenPolygon(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t keys[] = {8, 1};
    GenFrame frame(keys, 2);
    const int32_t dims = dimsNow();
    // In 3D the vertex is at words 1 to 3, the centre at 4 to 6, the radius at 7, the normal at 8
    // to 10 and the corners at 11. In 2D there is no normal: vertex 1 to 2, centre 3 to 4, radius
    // 5, corners 6.
    const int32_t length = dims == 3 ? 12 : 7;
    if (capacity < length) return tooSmall();
    buffer[0] = makeHeader(dims == 3 ? 124 : 10124, length - 1);
    const double eps2 = kv::figgen::epsSquared();

    // Vertex, centre, radius, normal and corners into the record.
    auto build = [&](const double* vertex, const double* centre, double r, const double* normal) {
        for (int i = 0; i < dims; ++i) {
            buffer[1 + i] = vertex[i];
            buffer[1 + dims + i] = centre[i];
        }
        buffer[1 + 2 * dims] = r;
        if (dims == 3)
            for (int i = 0; i < 3; ++i) buffer[8 + i] = normal[i];
        buffer[length - 1] = double(cornersNow());
    };
    const double up[3] = {0, 0, 1};
    double centre[3] = {}, p[3] = {}, plane[12];
    bool second = false;
    // Undoes the rubber band and the height mode set when the centre was fixed. Each exit from the
    // second stage and the step back to the first has to run it.
    auto leaveSecond = [&] {
        if (second) hooks().rubberBand(0, nullptr);
        hooks().heightMode(1, nullptr);
        second = false;
    };
    for (;;) {
        frame.guide(second ? 33 : 31);
        const Got got = frame.wait(source, event, p);
        if (got == Got::End) {
            leaveSecond();
            return 0;
        }
        if (got == Got::Cancel) {
            if (!second) return 0;
            leaveSecond();
            continue;
        }
        if (!second) {
            // A table change before the centre is fixed is passed over; the next point reads the
            // new values anyway.
            if (got != Got::Point) continue;
            if (apParamKeyStates[1] == 2) {
                // A mere move must not fix the centre; only event 1 does.
                if (*event != 1) continue;
                for (int i = 0; i < 3; ++i) centre[i] = p[i];
                second = true;
                hooks().heightMode(2, centre);
                hooks().rubberBand(1, centre);
                continue;
            }
            frame.plane(plane);
            const double r = apParamValuesD[1];
            double vertex[3];
            // The vertex lies r along the plane's vector at index 3: p = (10, 0, 0), r = 5 and a
            // vector (1, 0, 0) give (15, 0, 0).
            for (int i = 0; i < 3; ++i) vertex[i] = p[i] + r * plane[3 + i];
            build(vertex, p, r, plane + 9);
        } else if (got == Got::Table) {
            bool finish = false, show = false;
            for (const int32_t key : frame.changed()) {
                if (key != 8 && key != 1) continue;
                const double r = apParamValuesD[1];
                // A typed value brings no direction, so the vertex goes to +x of the centre and
                // the normal to z: centre (10, 20, 0) with r = 5 gives vertex (15, 20, 0).
                const double vertex[3] = {centre[0] + r, centre[1], centre[2]};
                build(vertex, centre, r, up);
                show = true;
                if (key == 1) {
                    *source = -1;
                    // In state 3 the typed radius completes the polygon without a second pick; in
                    // other states it is only previewed.
                    if (apParamKeyStates[1] == 3) finish = true;
                }
            }
            if (finish) {
                leaveSecond();
                *words = length;
                return 0;
            }
            if (show) frame.preview(buffer, length);
            continue;
        } else {
            if (got != Got::Point) continue;
            double d[3] = {0, 0, 0};
            // In 2D d[2] stays 0, so a height in the pick cannot lengthen the radius.
            for (int i = 0; i < dims; ++i) d[i] = p[i] - centre[i];
            const double d2 = dot3(d, d);
            // A vertex on the centre gives neither a direction nor a usable radius, so the point
            // is dropped and the wait goes on.
            if (d2 < eps2) continue;
            double normal[3] = {0, 0, 1};
            if (dims == 3) {
                frame.plane(plane);
                if (!planeCross(plane, d, normal)) continue;
            }
            const double r = std::sqrt(d2);
            // The measured radius goes back into the table value, so a later change of key 8 alone
            // rebuilds with this radius and not an older one.
            apParamValuesD[1] = r;
            hooks().paramKeyText(1);
            build(p, centre, r, normal);
        }
        // Both stages arrive here: with a radius from the table, the first pick already finishes
        // the polygon.
        if (*event == 1) {
            leaveSecond();
            *words = length;
            return 0;
        }
        frame.preview(buffer, length);
    }
}

// Stage 1 fixes the centre, stage 2 the vertex and with it the radius, stage 3 the plane. Moves in
// stages 2 and 3 only preview; event 1 goes on. The vertex, radius and normal are kept outside the
// loop because build writes the record from them in later rounds.
int32_t apGenPolygon3P(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t keys[] = {8, 0};
    GenFrame frame(keys, 2);
    if (FigDimMode != 3) return needs3D(event);
    if (capacity < 12) return tooSmall();
    buffer[0] = makeHeader(124, 11);
    const double eps2 = kv::figgen::epsSquared();
    double centre[3] = {}, vertex[3] = {}, normal[3] = {}, p[3] = {}, plane[12];
    double radius = 0;
    int32_t stage = 1;
    // The segment centre - vertex stays up from stage 2 until the end.
    int32_t segment = 0;
    auto eraseSegment = [&] {
        if (segment) hooks().overlayErase(segment);
        segment = 0;
    };
    auto build = [&] {
        for (int i = 0; i < 3; ++i) {
            buffer[1 + i] = vertex[i];
            buffer[4 + i] = centre[i];
            buffer[8 + i] = normal[i];
        }
        buffer[7] = radius;
        buffer[11] = double(cornersNow());
    };
    for (;;) {
        frame.guide(stage == 1 ? 31 : stage == 2 ? 33 : 17);
        const Got got = frame.wait(source, event, p);
        if (got == Got::End) {
            eraseSegment();
            return 0;
        }
        if (got == Got::Cancel) {
            if (stage == 1) {
                eraseSegment();
                return 0;
            }
            eraseSegment();
            hooks().heightMode(1, nullptr);
            // Back from stage 3, the height is tied to the centre again for a new vertex. Back
            // from stage 2, the centre itself is open, so mode 1 stays.
            if (--stage == 2) hooks().heightMode(2, centre);
            continue;
        }
        if (got == Got::Table) {
            bool show = false;
            for (const int32_t key : frame.changed()) {
                if (key == 8) show = true;
                // A typed radius counts only once a vertex gives the direction; radius > 0 also
                // guards the division below.
                if (key == 0 && stage == 3 && radius > 0) {
                    const double r = apParamValuesD[0];
                    // Keeps the direction and scales the distance: going from radius 10 to 25
                    // turns the offset (6, 8, 0) into (15, 20, 0).
                    for (int i = 0; i < 3; ++i) vertex[i] = centre[i] + (vertex[i] - centre[i]) * (r / radius);
                    radius = r;
                    show = true;
                }
            }
            if (show && stage == 3) {
                build();
                frame.preview(buffer, 12);
            }
            continue;
        }
        if (got != Got::Point) continue;
        if (stage == 1) {
            if (*event != 1) continue;
            for (int i = 0; i < 3; ++i) centre[i] = p[i];
            stage = 2;
            hooks().heightMode(2, centre);
            continue;
        }
        frame.plane(plane);
        if (stage == 2) {
            const double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
            const double d2 = dot3(d, d);
            if (d2 < eps2) continue;
            for (int i = 0; i < 3; ++i) vertex[i] = p[i];
            radius = std::sqrt(d2);
            apParamValuesD[0] = radius;
            hooks().paramKeyText(0);
            // When the plane and the vertex direction yield no normal, the plane's vector at index
            // 3 stands in, so the preview can still be drawn.
            if (!planeCross(plane, d, normal))
                for (int i = 0; i < 3; ++i) normal[i] = plane[3 + i];
            build();
            // Each point event in stage 2 adds a new segment, so the previous one has to go first
            // or they would pile up.
            eraseSegment();
            double line[7];
            line[0] = makeHeader(5, 6);
            for (int i = 0; i < 3; ++i) {
                line[1 + i] = centre[i];
                line[4 + i] = p[i];
            }
            int32_t id = 0;
            // The id is kept only when the add succeeded; 0 remains the sign that there is nothing
            // to erase.
            if (hooks().overlayAdd(line, 7, &id) == 0) segment = id;
            frame.preview(buffer, 12);
            if (*event == 1) {
                stage = 3;
                hooks().heightMode(2, vertex);
            }
            continue;
        }
        // Stage 3: the third point fixes the plane.
        const double d[3] = {vertex[0] - centre[0], vertex[1] - centre[1], vertex[2] - centre[2]};
        int32_t pos = 3;
        if (m_a63cn1v(p, centre, d, &pos) != 0) continue;
        // With pos 0 the third point is left out, and the normal comes from the vertex direction
        // and the current plane. Otherwise it is the cross product of the two directions from the
        // centre.
        if (pos == 0) {
            if (!planeCross(plane, d, normal)) continue;
        } else {
            const double q[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
            double z[3];
            cross3(d, q, z);
            const double len = std::sqrt(dot3(z, z));
            // The negated test drops NaN as well as 0 before the division by len.
            if (!(len > 0)) continue;
            // Turns the normal to the side of the plane's vector at index 9, whichever side the
            // third point is on: d = (1, 0, 0) and q = (0, -1, 0) give z = (0, 0, -1), which
            // against (0, 0, 1) is flipped to (0, 0, 1).
            const double sign = dot3(z, plane + 9) >= 0 ? 1.0 : -1.0;
            for (int i = 0; i < 3; ++i) normal[i] = sign * z[i] / len;
        }
        build();
        if (*event == 1) {
            eraseSegment();
            *words = 12;
            return 0;
        }
        frame.preview(buffer, 12);
    }
}

// One pick is enough, as all other values come from the table. They are read afresh at each point
// event, so a table change shows with the next one.
int32_t apGenMoveRotLine(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t keys[] = {11, 10, 6, 7, 41};
    GenFrame frame(keys, 5);
    if (FigDimMode != 3) return needs3D(event);
    if (capacity < 20) return tooSmall();
    frame.guide(31);
    double p[3] = {}, plane[12];
    for (;;) {
        const Got got = frame.wait(source, event, p);
        if (got == Got::End || got == Got::Cancel) return 0;
        if (got != Got::Point) continue;
        frame.plane(plane);
        const double* x = plane + 3;
        const double* z = plane + 9;
        const double h = apParamValuesD[11], r1 = apParamValuesD[6], r2 = apParamValuesD[7];
        // The outer header counts 19 words and encloses two complete records, the start point at
        // words 1 to 4 and the generating line at 5 to 11. Two points of the axis, the angle and
        // the value of key 41 follow.
        buffer[0] = makeHeader(20, 19);
        buffer[1] = makeHeader(2, 3);
        buffer[5] = makeHeader(6, 6);
        for (int i = 0; i < 3; ++i) {
            const double s = p[i] + r1 * x[i];
            buffer[2 + i] = s;
            buffer[6 + i] = s;
            // The start is already r1 out from the axis, so adding r2 - r1 puts the end at r2.
            // With p at the origin, x and z along the axes, r1 = 5, r2 = 8 and h = 100, the line
            // runs from (5, 0, 0) to (8, 0, 100).
            buffer[9 + i] = s + (r2 - r1) * x[i] + h * z[i];
            buffer[12 + i] = p[i];
            buffer[15 + i] = p[i] + h * z[i];
        }
        // The table holds degrees and the record radians: 90 becomes about 1.5708.
        buffer[18] = apParamValuesD[10] * kPi / 180.0;
        buffer[19] = apParamValuesD[41];
        if (*event == 1) {
            *words = 20;
            return 0;
        }
        frame.preview(buffer, 20);
    }
}

// Goes through the same two stages as apGenPolygon, with key 2 as the radius. The record holds a
// point on the sphere at words 1 to 3, the centre at 4 to 6, the radius at 7, a direction at 8 to
// 10 and the value of key 41 at 11.
int32_t apGenSphere(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t keys[] = {2, 41};
    GenFrame frame(keys, 2);
    if (FigDimMode != 3) return needs3D(event);
    if (capacity < 12) return tooSmall();
    buffer[0] = makeHeader(128, 11);
    const double eps2 = kv::figgen::epsSquared();
    auto build = [&](const double* s, const double* c, double r, const double* a) {
        for (int i = 0; i < 3; ++i) {
            buffer[1 + i] = s[i];
            buffer[4 + i] = c[i];
            buffer[8 + i] = a[i];
        }
        buffer[7] = r;
        buffer[11] = apParamValuesD[41];
    };
    double centre[3] = {}, p[3] = {}, plane[12];
    bool second = false;
    for (;;) {
        frame.guide(second ? 33 : 31);
        const Got got = frame.wait(source, event, p);
        if (got == Got::End) return 0;
        if (got == Got::Cancel) {
            if (!second) return 0;
            hooks().heightMode(1, nullptr);
            second = false;
            continue;
        }
        if (!second) {
            if (got != Got::Point) continue;
            if (apParamKeyStates[2] == 2) {
                if (*event != 1) continue;
                for (int i = 0; i < 3; ++i) centre[i] = p[i];
                second = true;
                hooks().heightMode(2, centre);
                continue;
            }
            frame.plane(plane);
            const double r = apParamValuesD[2];
            double s[3];
            for (int i = 0; i < 3; ++i) s[i] = p[i] + r * plane[3 + i];
            build(s, p, r, plane + 9);
        } else if (got == Got::Table) {
            bool finish = false, show = false;
            for (const int32_t key : frame.changed()) {
                if (key == 2) {
                    const double r = apParamValuesD[2];
                    const double s[3] = {centre[0] + r, centre[1], centre[2]};
                    const double a[3] = {0, 0, 1};
                    build(s, centre, r, a);
                    show = true;
                    if (apParamKeyStates[2] == 3) {
                        *source = -1;
                        finish = true;
                    }
                } else if (key == 41) {
                    // Only the last word changes; the rest of the record stays as the latest build
                    // left it.
                    buffer[11] = apParamValuesD[41];
                    show = true;
                }
            }
            if (finish) {
                *words = 12;
                return 0;
            }
            if (show) frame.preview(buffer, 12);
            continue;
        } else {
            if (got != Got::Point) continue;
            const double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
            const double d2 = dot3(d, d);
            if (d2 < eps2) continue;
            frame.plane(plane);
            double a[3];
            // Where apGenPolygon drops such a point, this one takes the plane's vector at index 3
            // and goes on.
            if (!planeCross(plane, d, a))
                for (int i = 0; i < 3; ++i) a[i] = plane[3 + i];
            const double r = std::sqrt(d2);
            apParamValuesD[2] = r;
            hooks().paramKeyText(2);
            build(p, centre, r, a);
        }
        if (*event == 1) {
            *words = 12;
            return 0;
        }
        frame.preview(buffer, 12);
    }
}

// b gives only the direction of the first side; c decides both lengths. For a = (0, 0, 0), b =
// (10, 0, 0) and c = (6, 4, 0), t is 6 and the corners are (0, 0, 0), (6, 0, 0), (6, 4, 0) and (0,
// 4, 0). Returns 1 with out untouched when a and b coincide within the tolerance; otherwise out
// receives 12 values.
int32_t apRectFrom3Points(const double* a, const double* b, const double* c, double* out)
{
    double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double len = std::sqrt(dot3(u, u));
    double eps2 = kv::figgen::epsSquared();
    if (len * len < eps2 || !(len > 0)) return 1;
    for (double& v : u) v /= len;
    const double ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double t = dot3(ac, u);
    for (int i = 0; i < 3; ++i) {
        const double foot = a[i] + t * u[i];
        out[i] = a[i];
        out[3 + i] = foot;
        out[6 + i] = c[i];
        // Repeats the step from foot to c at a. A c on the line through a and b makes that step
        // zero, and the rectangle collapses to a segment.
        out[9 + i] = a[i] + (c[i] - foot);
    }
    return 0;
}

// Short names for the six loops above, with the arguments in the same order.
int32_t appnt1(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return apGenPoint(s, e, b, c, w); }
int32_t appnt2(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return apGenMarkerPoint(s, e, b, c, w); }
int32_t appgon(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return apGenPolygon(s, e, b, c, w); }
int32_t appgon3(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return apGenPolygon3P(s, e, b, c, w); }
int32_t aphelix(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return apGenMoveRotLine(s, e, b, c, w); }
int32_t apsphr(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return apGenSphere(s, e, b, c, w); }

namespace kv::figgen {

// Each lambda unpacks one ApGenCall into its generator's own parameters, so all slots share one
// signature. c->code is passed as the event pointer, which the generators both read and write.
void fillGeneratorSlots(FigGenServices& t)
{
    KV_BIND(t, appnt1,
            [](const ApGenCall* c) { return apGenPoint(c->source, c->code, c->buffer, c->capacity, c->words); });
    KV_BIND(t, appnt2,
            [](const ApGenCall* c) { return apGenMarkerPoint(c->source, c->code, c->buffer, c->capacity, c->words); });
    KV_BIND(t, appgon,
            [](const ApGenCall* c) { return apGenPolygon(c->source, c->code, c->buffer, c->capacity, c->words); });
    KV_BIND(t, appgon3,
            [](const ApGenCall* c) { return apGenPolygon3P(c->source, c->code, c->buffer, c->capacity, c->words); });
    KV_BIND(t, aphelix,
            [](const ApGenCall* c) { return apGenMoveRotLine(c->source, c->code, c->buffer, c->capacity, c->words); });
    KV_BIND(t, apsphr,
            [](const ApGenCall* c) { return apGenSphere(c->source, c->code, c->buffer, c->capacity, c->words); });
    // The column generators also take a word list with its capacity and a pending count, besides
    // the five usual arguments.
    KV_BIND(t, apcolsq, [](const ApGenCall* c) {
        return apGenSquareColumn(c->source, c->code, c->buffer, c->capacity, c->words, c->wordList,
                                 c->listCapacity, c->pendingCount);
    });
    KV_BIND(t, apcolrd, [](const ApGenCall* c) {
        return apGenRoundColumn(c->source, c->code, c->buffer, c->capacity, c->words, c->wordList, c->listCapacity,
                                c->pendingCount);
    });
    KV_BIND(t, apcolh, [](const ApGenCall* c) {
        return apGenHColumn(c->source, c->code, c->buffer, c->capacity, c->words, c->wordList, c->listCapacity,
                            c->pendingCount);
    });
    // Expects the call's front[0] to be filled, as it goes ahead of the usual arguments; apcloop
    // below does the same.
    KV_BIND(t, aptori, [](const ApGenCall* c) {
        return aptori(c->front[0], c->source, c->code, c->buffer, c->capacity, c->words, c->wordList,
                      c->listCapacity, c->pendingCount);
    });
    KV_BIND(t, apscun,
            [](const ApGenCall* c) { return apGenScaleUnion(c->source, c->code, c->buffer, c->capacity, c->words); });
    KV_BIND(t, apcloop, [](const ApGenCall* c) {
        return apcloop(c->front[0], c->source, c->code, c->buffer, c->capacity, c->words);
    });
}

}  // namespace kv::figgen
