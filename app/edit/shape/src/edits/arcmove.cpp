// Moving one end of an arc: the arc is rebuilt through its kept end, the
// new end and a middle point that keeps its height over the chord, so the
// arc bends as it did.
#include <cmath>
#include <vector>

#include "db/stream.h"
#include "edits_internal.h"
#include "hlwa6/arc.h"
#include "hlwaz/status.h"
#include "shape/edits.h"

namespace {

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross3(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Unit direction of the chord and its perpendicular in the arc's plane.
bool chordFrame(const double* s, const double* e, const double* normal, double* t, double* p)
{
    double d[3] = {e[0] - s[0], e[1] - s[1], e[2] - s[2]};
    const double len = std::sqrt(dot3(d, d));
    // Written as a negated comparison so that a NaN length is refused along with a chord too short
    // to have a direction.
    if (!(len > kv::shape::edits::eps())) return false;
    for (double& c : d) c /= len;
    // Normal cross chord: for a chord along +x and normal +z the perpendicular is +y. It turns
    // with the chord, so a signed height along it stays on the same side of the arc.
    cross3(normal, d, p);
    for (int k = 0; k < 3; ++k) t[k] = d[k];
    return true;
}

// Works on local copies and writes to the arc only after the last check, so a refused move leaves
// the record as it was.
int32_t moveEnd(int32_t end, double* arc, const double* point)
{
    using kv::db::EC;
    if (!arc || !point || (end != 1 && end != 2)) return 1;
    const int32_t code = kv::db::headerCode16(arc);
    if (kv::db::kindOf(code) != EC::Arc) return 1;
    const int32_t d = kv::db::dimOf(code);
    const int32_t count = kv::db::headerCount(arc);
    // After the header come start, end, centre and radius, which makes 7 values in 2D; in 3D the
    // normal follows, which makes 13.
    if (count < (d == 2 ? 7 : 13)) return 1;
    double* w = arc + 1;
    const double radius = w[3 * d];
    double normal[3] = {0, 0, 1};
    if (d == 3)
        for (int k = 0; k < 3; ++k) normal[k] = w[10 + k];

    double s[3] = {}, e[3] = {}, m[3] = {};
    for (int k = 0; k < d; ++k) {
        s[k] = w[k];
        e[k] = w[d + k];
    }
    if (d == 2) m_a6amp(w, m);
    else m_a6amp3(w, m);
    double t[3], p[3];
    if (!chordFrame(s, e, normal, t, p)) return 1;
    double mid[3] = {(s[0] + e[0]) / 2, (s[1] + e[1]) / 2, (s[2] + e[2]) / 2};
    const double rel[3] = {m[0] - mid[0], m[1] - mid[1], m[2] - mid[2]};
    // Signed, so it also records which side the arc bulges to. With start (0,0), end (10,0) and
    // middle (5,-2) it is -2; moving the end to (0,10) turns the perpendicular to (-1,0) and puts
    // the new middle at (2,5).
    const double height = dot3(rel, p);

    double* moved = end == 1 ? s : e;
    for (int k = 0; k < d; ++k) moved[k] = point[k];
    if (!chordFrame(s, e, normal, t, p)) return 1;
    for (int k = 0; k < 3; ++k) mid[k] = (s[k] + e[k]) / 2 + height * p[k];

    double centre[3] = {};
    if ((d == 2 ? m_a6ago(s, e, mid, centre) : m_a6ago3(s, e, mid, centre)) != 0) return 1;
    double r2 = 0;
    for (int k = 0; k < d; ++k) r2 += (s[k] - centre[k]) * (s[k] - centre[k]);
    const double r = std::sqrt(r2);
    if (!std::isfinite(r) || !(r > kv::shape::edits::eps())) return 1;
    for (int k = 0; k < d; ++k) {
        w[k] = s[k];
        w[d + k] = e[k];
        w[2 * d + k] = centre[k];
    }
    // The sign of the stored radius is carried over, since the computed one is always positive.
    w[3 * d] = radius < 0 ? -r : r;
    return 0;
}

}  // namespace

extern "C" {

int32_t bqArcMoveEnd(int32_t end, double* arc, const double* point)
{
    if (moveEnd(end, arc, point) != 0) {
        azerr = 1;
        return 1;
    }
    return 0;
}

}  // extern "C"
