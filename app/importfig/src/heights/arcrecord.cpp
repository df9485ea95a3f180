// Arc, circle, ellipse and elliptic-arc records from the arc parameters of
// the JWC and JWW readers.
#include <cmath>

#include "common.h"
#include "hlwaz/status.h"
#include "importfig/heights.h"

namespace {

using kv::importfig::Writer;

// The finite check reads eight doubles in a row from cx on, so ArcParams must keep its fields as
// eight adjacent doubles.
bool sound(const ArcParams* a, const double* out, const int32_t* written)
{
    return a && out && written && kv::importfig::finite(&a->cx, 8);
}

// The point at angle t on the curve.
void at(const ArcParams& a, double t, double* p)
{
    // The sign of r does not move the point; only tail() writes r with its sign.
    const double r1 = std::fabs(a.r);
    // On a circle the tilt just shifts the angle. On an ellipse t is the parameter, not the polar
    // angle: r 2, ratio 0.5, tilt 0 and t = pi/2 give the centre plus (0, 1).
    if (a.ratio == 1.0) {
        p[0] = a.cx + r1 * std::cos(t + a.tilt);
        p[1] = a.cy + r1 * std::sin(t + a.tilt);
    } else {
        const double r2 = a.ratio * r1, c = std::cos(a.tilt), s = std::sin(a.tilt);
        p[0] = a.cx + r1 * std::cos(t) * c - r2 * std::sin(t) * s;
        p[1] = a.cy + r1 * std::cos(t) * s + r2 * std::sin(t) * c;
    }
    p[2] = a.cz;
}

void tail(Writer& w, const ArcParams& a, bool ellipse)
{
    w.put(a.r);
    if (ellipse) {
        w.put(a.ratio * std::fabs(a.r));
        w.point(std::cos(a.tilt), std::sin(a.tilt), 0);
    }
    w.point(0, 0, 1);
    w.put(1.0);
}

}  // namespace

extern "C" {

int32_t FullCurveRecord(const ArcParams* a, double* out, int32_t room, int32_t* written)
{
    if (!sound(a, out, written)) return kv::fail(3);
    const bool ellipse = a->ratio != 1.0;
    // Header, two points, r, normal and closing word make 1 + 3 + 3 + 1 + 3 + 1 = 12 words; the
    // second radius and the axis of an ellipse add 4. Writer::put() does not look at the room, so
    // it is tested before the first word.
    const int32_t size = ellipse ? 16 : 12;
    if (room < size) return kv::fail(1);
    double s[3];
    at(*a, ellipse ? a->start : 0.0, s);
    Writer w{out, room};
    w.header(ellipse ? 12 : 10, size - 1);
    w.point(s);
    w.point(a->cx, a->cy, a->cz);
    tail(w, *a, ellipse);
    *written = size;
    return 0;
}

int32_t ArcRecord(const ArcParams* a, double* out, int32_t room, int32_t* written)
{
    if (!sound(a, out, written)) return kv::fail(3);
    if (a->start == a->end) return FullCurveRecord(a, out, room, written);
    const bool ellipse = a->ratio != 1.0;
    const int32_t size = ellipse ? 19 : 15;
    if (room < size) return kv::fail(1);
    double s[3], e[3];
    at(*a, a->start, s);
    at(*a, a->end, e);
    // End points a hair apart are one point: the arc is closed.
    if ((e[0] - s[0]) * (e[0] - s[0]) + (e[1] - s[1]) * (e[1] - s[1]) <= 1e-4) {
        // The limit is on the squared distance, so ends up to 0.01 apart are joined, as after a
        // sweep of 2 pi. z needs no copy, since both points have cz.
        e[0] = s[0];
        e[1] = s[1];
    }
    Writer w{out, room};
    w.header(ellipse ? 13 : 11, size - 1);
    w.point(s);
    w.point(e);
    w.point(a->cx, a->cy, a->cz);
    tail(w, *a, ellipse);
    *written = size;
    return 0;
}

}  // extern "C"
