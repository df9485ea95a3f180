// Filled circles and arcs of a JWW drawing as faces bounded by curve
// records, with the heights of the height point under the centre.
#include <cmath>
#include <cstring>

#include "common.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/segment.h"
#include "hlwaz/status.h"
#include "importfig/heights.h"

namespace {

using kv::importfig::PointTable;
using kv::importfig::Writer;

// v must hold eight doubles in the field order of ArcParams: centre at 0 to 2, r at 3, ratio at 4,
// tilt at 5, the end angles at 6 and 7. FilledArcHeights() changes them by these indexes.
ArcParams params(const double* v)
{
    ArcParams a;
    std::memcpy(&a, v, sizeof a);
    return a;
}

// Appends one curve at the writer's place. w.at moves only on success, by the length the record
// reports.
int32_t record(const ArcParams& a, bool full, Writer& w)
{
    int32_t n = 0;
    const int32_t room = int32_t(std::min<int64_t>(w.room - w.at, INT32_MAX));
    const int32_t st = full ? FullCurveRecord(&a, w.out + w.at, room, &n) : ArcRecord(&a, w.out + w.at, room, &n);
    if (st == 0) w.at += n;
    return st;
}

// The inner curve of a ring: radius -w, the same flatness, or (kind 3) the
// band kept as wide on the second axis as on the first.
ArcParams inner(const ArcParams& a, int32_t kind, double w)
{
    ArcParams b = a;
    b.r = -w;
    if (kind == 3 && w != 0) {
        const double r1 = std::fabs(a.r);
        // For radii 10 and 5 (ratio 0.5) and w = 8 the band is 2 wide, so the second inner radius
        // is 5 - 2 = 3 and the ratio 3 / 8 = 0.375. With the ratio kept at 0.5 it would be 4.
        b.ratio = (a.ratio * r1 - (r1 - w)) / std::fabs(w);
    }
    return b;
}

}  // namespace

extern "C" {

int32_t FilledArcFace(int32_t kind, const double* arc, double* out, int32_t room, int32_t* written)
{
    if (!arc || !out || !written || kind < 0 || kind > 4 || !kv::importfig::finite(arc, 9)) return kv::fail(3);
    const ArcParams a = params(arc);
    const double w = arc[8];
    const bool full = std::fabs(a.end - a.start) >= 2 * M_PI;
    Writer out2{out, room};
    if (!out2.fits(1)) return kv::fail(1);
    // The lengths are not known yet, so both headers start with count 0 and get the real one after
    // the curves are written.
    out2.header(25, 0);
    int32_t st = 0;
    if (full && kind == 0) {
        st = record(a, true, out2);
    } else {
        const int64_t composite = out2.at;
        if (!out2.fits(1)) return kv::fail(1);
        out2.header(23, 0);
        if (full) {
            if ((st = record(a, true, out2)) == 0) st = record(inner(a, kind, w), true, out2);
        } else if (kind <= 1) {
            double s[4] = {0, 0, 0, 0};
            if ((st = record(a, false, out2)) == 0) {
                // The end points are read back from the arc just written: its 15 words less the
                // header on a circle, 19 less the header on an ellipse. They include the joining
                // of near ends done by ArcRecord(), so the outline closes exactly.
                const double* r = out + out2.at - (a.ratio == 1.0 ? 14 : 18);
                std::memcpy(s, r, 3 * sizeof(double));
                const int32_t points = kind == 0 ? 3 : 2;
                if (!out2.fits(1 + 3 * points)) return kv::fail(1);
                out2.header(6, 3 * points);
                // From the arc's end back to its start, by way of the centre for kind 0 and
                // straight along the chord for kind 1.
                out2.point(r + 3);
                if (kind == 0) out2.point(a.cx, a.cy, a.cz);
                out2.point(s);
            }
        } else if (kind <= 3) {
            ArcParams b = inner(a, kind, w);
            // With the angles swapped, the inner arc runs back from the end angle to the start
            // angle.
            std::swap(b.start, b.end);
            if ((st = record(a, false, out2)) == 0) st = record(b, false, out2);
        } else {
            // The corner where the tangents at the two ends meet.
            const double r1 = std::fabs(a.r), r2 = a.ratio * r1;
            // Worked in the curve's own axes, before tilt and centre. Each line is given by an end
            // point and that point plus the derivative there. For r 1, ratio 1, start 0 and end
            // pi/2, the lines x = 1 and y = 1 meet at (1, 1).
            const double ps[2] = {r1 * std::cos(a.start), r2 * std::sin(a.start)};
            const double pe[2] = {r1 * std::cos(a.end), r2 * std::sin(a.end)};
            const double lines[8] = {ps[0], ps[1], ps[0] - r1 * std::sin(a.start), ps[1] + r2 * std::cos(a.start),
                                     pe[0], pe[1], pe[0] - r1 * std::sin(a.end),   pe[1] + r2 * std::cos(a.end)};
            double corner[3] = {0, 0, 0};
            int32_t meet = 0;
            m_a6bcc1(lines, lines + 4, corner, &meet);
            // Parallel tangents, as at the ends of a half circle, have no corner to draw.
            if (meet != 1) return kv::fail(3);
            double turn[12];
            m_a6bgrmz(a.tilt, turn);
            m_a6bm33(corner, 1, turn, corner);
            corner[0] += a.cx;
            corner[1] += a.cy;
            corner[2] = a.cz;
            ArcParams b = a;
            // The arc is written from its end angle to its start angle, so r + 3 below is the
            // point at the start angle. The polyline leaves from there and returns over the corner
            // to the arc's first point.
            b.r = -a.r;
            std::swap(b.start, b.end);
            if ((st = record(b, false, out2)) == 0) {
                const double* r = out + out2.at - (a.ratio == 1.0 ? 14 : 18);
                double s[3], e[3];
                std::memcpy(s, r, sizeof s);
                std::memcpy(e, r + 3, sizeof e);
                if (!out2.fits(10)) return kv::fail(1);
                out2.header(6, 9);
                out2.point(e);
                out2.point(corner);
                out2.point(s);
            }
        }
        if (st == 0) kv::db::setHeaderCount(out + composite, int32_t(out2.at - composite - 1));
    }
    if (st != 0) return kv::fail(st);
    if (!out2.fits(3)) return kv::fail(1);
    out2.point(0, 0, 1);
    kv::db::setHeaderCount(out, int32_t(out2.at - 1));
    *written = int32_t(out2.at);
    return 0;
}

int32_t FilledArcHeights(int32_t kind, int32_t layerKey, double baseHeight, const double* arc, const int32_t* layerKeys,
                         const double* positions, const double* values, const int32_t* counts, int32_t n, double* out,
                         int32_t room, int32_t* written)
{
    const PointTable t(layerKeys, positions, values, counts, n);
    if (!t.ok || !arc || !out || !written || room < 0 || kind < 0 || kind > 4 || !kv::importfig::finite(arc, 9) ||
        !std::isfinite(baseHeight))
        return kv::fail(3);
    double v[9];
    std::memcpy(v, arc, sizeof v);
    // Points with no values or more than seven are passed over, so a later one in the table can
    // still match.
    const int32_t i = kv::importfig::firstMatch(t, layerKey, v[0], v[1], 1, 7);
    const int32_t c = i < 0 ? 0 : t.count(i);
    Writer w{out, room};
    const auto face = [&](const double* a) {
        int32_t got = 0;
        const int32_t st =
            FilledArcFace(kind, a, out + w.at, int32_t(std::min<int64_t>(w.room - w.at, INT32_MAX)), &got);
        if (st == 0) w.at += got;
        return st;
    };
    int32_t st = 0;
    if (c <= 1) {
        v[2] = (c == 1 ? t.value(i, 0) : 0) + baseHeight;
        st = face(v);
    } else if (c <= 3 && v[4] == 0.1 && t.value(i, 0) >= 1000000) {
        // A lying cylinder: an upright disc and its copy moved along its normal.
        if (kind != 0 || std::fabs(v[7] - v[6]) < 2 * M_PI) return kv::fail(3);
        // A circular disc takes 16 words: face header, 12-word circle and face normal. Two discs
        // and the outer header make 33.
        if (room < 33) return kv::fail(1);
        // The ratio 0.1 only selects this case. The disc itself is a circle, and the fixed offsets
        // below hold only for the shorter circle record.
        v[4] = 1.0;
        w.header(31, 32);
        if ((st = face(v)) != 0) return kv::fail(st);
        double* disc = out + 1;
        // The start point lies in the direction of the tilt from the centre. This normal is at
        // right angles to it, so the point stays on the upright circle; tilt 0 gives (0, -1, 0).
        // It replaces (0, 0, 1) in the circle record and in the face.
        const double nrm[3] = {std::sin(v[5]), -std::cos(v[5]), 0};
        std::memcpy(disc + 9, nrm, sizeof nrm);
        std::memcpy(disc + 13, nrm, sizeof nrm);
        std::memcpy(out + 17, disc, 16 * sizeof(double));
        const double len = t.value(i, 1);
        for (int32_t j = 0; j < 3; ++j) {
            // Only the start point and the centre move; radius and normals are the same on both
            // discs.
            out[17 + 2 + j] += len * nrm[j];
            out[17 + 5 + j] += len * nrm[j];
        }
        w.at = 33;
    } else {
        // The bottom face uses the arc's own radii; after it v is changed in place for the top, so
        // the order of the two calls matters.
        v[2] = t.value(i, 0) + baseHeight;
        if ((st = face(v)) != 0) return kv::fail(st);
        v[2] = t.value(i, 1) + baseHeight;
        if (c >= 4) v[0] += t.value(i, 3);
        if (c >= 5) v[1] += t.value(i, 4);
        bool apex = false;
        if (c >= 6) {
            // With six values the second radius equals the first, which gives ratio 1. Values 4
            // and 2 give r 4 and ratio 0.5.
            const double e = kv::importfig::eps(), r5 = t.value(i, 5), r6 = c >= 7 ? t.value(i, 6) : r5;
            if (std::fabs(r5) <= e && std::fabs(r6) <= e) {
                apex = true;
            } else {
                // r5 is the divisor of the ratio below, so it may be zero only together with r6.
                if (std::fabs(r5) <= e) return kv::fail(3);
                v[3] = r5;
                v[4] = std::fabs(r6 / r5) <= e ? 0.01 : r6 / r5;
            }
        }
        // When both top radii are zero the top is a single point, written as a point record
        // instead of a second face.
        if (apex) {
            if (!w.fits(4)) return kv::fail(1);
            w.header(2, 3);
            w.point(v[0], v[1], v[2]);
        } else {
            st = face(v);
        }
    }
    if (st != 0) return kv::fail(st);
    *written = int32_t(w.at);
    return 0;
}

}  // extern "C"
