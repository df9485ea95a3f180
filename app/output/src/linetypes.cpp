// Line types, dashes and line-end markers of the print renderer.
#include "output/linetypes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "db/stream.h"
#include "graphics/annotation.h"
#include "graphics/outlines.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "output/printrender.h"
#include "render_internal.h"

namespace {

using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::makeHeader;
using kv::output::detail::lengthTolerance;

// Writes one element (header and values) when it fits.
class Writer {
public:
    // Borrows the output and appends at used. put writes an element whole or not at all, so used
    // ends on an element boundary even after a refusal.
    Writer(double* out, int32_t capacity) : out_(out), capacity_(capacity) {}
    int32_t used = 0;
    bool put(int32_t code, const double* values, int32_t n, const double* tail = nullptr, int32_t tailN = 0)
    {
        if (used + 1 + n + tailN > capacity_) return false;
        // The header counts the values after it, tail included. The tail lets an arc piece carry
        // the arc's own data behind its two end points.
        out_[used++] = makeHeader(code, n + tailN);
        std::copy(values, values + n, out_ + used);
        used += n;
        if (tailN > 0) std::copy(tail, tail + tailN, out_ + used);
        used += tailN;
        return true;
    }

private:
    double* out_;
    int32_t capacity_;
};

// Patterned kinds are 2, a row of markers, 3, dashes and gaps, and 13, the same as 3 but beginning
// with a gap.
bool solidKind(int32_t kind) { return kind != 2 && kind != 3 && kind != 13; }

// Lengths usable for dashing: something positive to walk along.
bool walkable(const LinePattern& p)
{
    // v[0] is the length of a whole period and v[1] onward its entries, so at least two values are
    // needed.
    if (p.n < 2 || p.n > 8) return false;
    double total = 0;
    for (int32_t i = 1; i < p.n; ++i) {
        // In a marker pattern the odd entries hold the bits of an integer marker kind, which mean
        // nothing when read as a length.
        if (p.kind == 2 && i % 2 == 1) continue;
        if (!std::isfinite(p.v[i])) return false;
        total += p.v[i];
    }
    return total > 0 && std::isfinite(p.v[0]) && p.v[0] > 0;
}

// The pieces of one straight run (or one chord of an arc when arc is set).
int32_t dash(int32_t d, const double* p0, const double* u, double x, LinePattern* pat, int32_t* l, double* m,
             const double* arc, int32_t arcWords, double* out, int32_t capacity, int32_t* words)
{
    *words = 0;
    Writer w(out, capacity);
    // Pieces are written as line segments, or as arcs when arc data is passed; codes above 10000
    // are the 2D forms.
    const int32_t segCode = arc ? (d == 2 ? 10011 : 11) : (d == 2 ? 10005 : 5);
    const auto at = [&](double h, double* q) {
        for (int32_t i = 0; i < d; ++i) q[i] = p0[i] + h * u[i];
    };
    const auto piece = [&](double a, double b) {
        double v[6];
        at(a, v);
        at(b, v + d);
        return w.put(segCode, v, 2 * d, arc, arcWords);
    };
    const auto point = [&](double h) {
        double v[3];
        at(h, v);
        return w.put(d == 2 ? 10002 : 2, v, d);
    };
    // A solid or unusable pattern gives one piece over the full length and leaves the pattern
    // position as it was.
    if (solidKind(pat->kind) || !walkable(*pat)) {
        if (!piece(0, x)) return kv::fail(1);
        *words = w.used;
        return 0;
    }
    const int32_t g = pat->n - 1;
    const float* t = pat->v + 1;
    double h = 0;
    // *l is the current entry and *m how much of it is used up. Both carry over between calls,
    // which lets a pattern run on round a corner. An entry outside the pattern starts again at 0.
    if (*l < 0 || *l >= g) *l = 0;
    if (pat->kind == 3 || pat->kind == 13) {
        const int32_t phase = pat->kind == 13 ? 1 : 0;
        for (;;) {
            const double tl = t[*l];
            // Even entries are drawn and odd ones skipped; for kind 13 the phase swaps the two, so
            // the gap comes first.
            if ((phase + *l) % 2 == 0) {
                // A drawn entry of length 0 is a dot, written as a point.
                if (tl != 0) {
                    const double a = h;
                    // Only the unused rest of the entry is walked. With a dash of 4, a gap of 2
                    // and a run of 5, the run ends 1 into the gap, *m becomes 1, and the next run
                    // starts with the 1 that is left.
                    h = h + tl - *m;
                    if (x <= h) {
                        if (!piece(a, x)) return kv::fail(1);
                        break;
                    }
                    if (!piece(a, h)) return kv::fail(1);
                } else if (!point(h)) {
                    return kv::fail(1);
                }
            } else {
                h = h + tl - *m;
                if (x <= h) break;
            }
            *l = (*l + 1) % g;
            *m = 0;
        }
        *m = t[*l] - (h - x);
    } else {
        // Marker pattern: pairs of (kind, distance).
        *l -= *l % 2;
        double record[2];
        for (;;) {
            const int32_t kind = std::bit_cast<int32_t>(t[*l]);
            const double s = *l + 1 < g ? t[*l + 1] : 0;
            // The last run stopped between two markers: the rest of that distance is walked before
            // another marker is set.
            if (*m > 0) {
                h = h + s - *m;
                *m = 0;
                if (x <= h) break;
                *l = *l + 2 >= g ? 0 : *l + 2;
                continue;
            }
            double v[3];
            at(h, v);
            record[0] = makeHeader(kv::db::EC::Marker, 1);
            float size = awAttr.pointMarkerSize;
            kv::db::setLowInt(&record[1], kind);
            kv::db::setHighFloat(&record[1], size);
            // The marker setting has to be made before the point is copied. The size is the
            // current one from awAttr; only the kind comes from the pattern.
            awSetPointMarker(record);
            double pt[4];
            pt[0] = makeHeader(d == 2 ? 10002 : 2, d);
            std::copy(v, v + d, pt + 1);
            int32_t n = 0;
            if (awMarkPointCopy(pt, out + w.used, capacity - w.used, &n) != 0) return 1;
            w.used += n;
            h = h + s;
            // A distance that is not positive would never move h forward, so it also ends the
            // loop.
            if (x <= h || s <= 0) break;
            *l = *l + 2 >= g ? 0 : *l + 2;
        }
        const double s = *l + 1 < g ? t[*l + 1] : 0;
        *m = s - (h - x);
    }
    *words = w.used;
    return 0;
}

// Fits the pattern to a whole line of total length lambda.
// (a, b): the share of the first dash added to the periods, and the part of
// it already used at the start.
void fitWhole(LinePattern& f, double lambda, double a, double b, int32_t* l, double* m)
{
    *l = 0;
    *m = 0;
    // A solid or unusable pattern stays unfitted and starts at its first entry.
    if (solidKind(f.kind) || !walkable(f)) return;
    const double P = f.v[0];
    const double D1 = f.v[1];
    const double c = std::trunc(lambda / P);
    // A line too short for two dashes and a gap becomes a single dash. With a period of 10 and a
    // first dash of 6 that holds up to 5.8, and the widened dash of 10 covers such a line
    // entirely.
    if (c == 0 && lambda <= P - 0.7 * D1) {
        f.v[1] = static_cast<float>(P);
        return;
    }
    // Between that limit and one period the gap is centred. For a length of 8 with the same
    // pattern, *m is 6 - (8 - 4) / 2 = 4, which leaves 2 of dash, the gap of 4 and 2 of dash.
    if (c == 0) {
        *m = D1 - (lambda - (P - D1)) / 2;
        return;
    }
    if (f.kind == 2) {
        // Only the distances are scaled, not the marker kinds between them. The small deduction
        // makes the last marker fall just before the end; exactly on it, the x <= h test in dash
        // would drop it.
        const double s = lambda / (c * P) - 0.000001;
        f.v[0] = static_cast<float>(f.v[0] * s);
        for (int32_t i = 2; i < f.n; i += 2) f.v[i] = static_cast<float>(f.v[i] * s);
        return;
    }
    // Stretches the pattern so that c periods plus the share a of the first dash fill the line.
    // For a length of 47, period 10, dash 6 and a = 1 the factor is 47 / 46, and the line begins
    // and ends with a full dash.
    const double factor = lambda / (c * P + a * D1);
    for (int32_t i = 0; i < f.n; ++i) f.v[i] = static_cast<float>(f.v[i] * factor);
    *m = f.v[1] * b;
}

// Per-segment fitting of one segment of length L.
void fitSegment(LinePattern& f, double L, bool first, int32_t* l, double* m)
{
    *l = 0;
    *m = 0;
    if (solidKind(f.kind) || !walkable(f)) return;
    const double P = f.v[0];
    const double D1 = f.v[1];
    if (f.kind == 2) {
        // Shrinks the distances a little, so a marker due exactly at the end of the segment is
        // still placed.
        const float k = 0.999999f;
        f.v[0] *= k;
        for (int32_t i = 2; i < f.n; i += 2) f.v[i] *= k;
        return;
    }
    // A pattern that begins with a gap is used at its own size on each segment.
    if (f.kind == 13) return;
    const double c = std::trunc(L / P);
    if (c == 0 && L <= P - 0.7 * D1) {
        // Cuts the pattern to one entry as long as the period, so a short segment is drawn as one
        // dash.
        f.n = 2;
        f.v[0] = static_cast<float>(P);
        f.v[1] = static_cast<float>(P);
        return;
    }
    if (c == 0) {
        *m = D1 - (L - (P - D1)) / 2;
        return;
    }
    // The first segment starts with a full dash and ends halfway through one; later ones start and
    // end halfway. The two halves meet at the corner, which is thereby always drawn. For a length
    // of 47, period 10 and dash 6 the factors are 47 / 43 and 47 / 40.
    const double a = first ? 0.5 : 0.0, b = first ? 0.0 : 0.5;
    const double factor = L / (c * P + a * D1);
    for (int32_t i = 0; i < f.n; ++i) f.v[i] = static_cast<float>(f.v[i] * factor);
    *m = f.v[1] * b;
}

double distance(int32_t d, const double* a, const double* b)
{
    double s = 0;
    for (int32_t i = 0; i < d; ++i) s += (b[i] - a[i]) * (b[i] - a[i]);
    return std::sqrt(s);
}

// Line-end markers at the ends of an open vertex list, which is cut back
// under them. False when a marker could not be made.
bool endMarkers(int32_t d, std::vector<double>& V, bool markStart, bool markEnd, int32_t* status)
{
    const auto marker = [&](const PrintMarker& mk, bool atEnd) {
        const int32_t nv = static_cast<int32_t>(V.size()) / d;
        // With fewer than two vertices there is no direction for a marker; this counts as success,
        // and the line stays as it is.
        if (nv < 2) return true;
        // tip and nb point into V and are no longer valid once V is swapped below, so the marker
        // is drawn before the cut.
        const double* tip = atEnd ? &V[(nv - 1) * d] : &V[0];
        const double* nb = atEnd ? &V[(nv - 2) * d] : &V[d];
        double scratch[4];
        int32_t n = 0;
        if (awLineEndMark(d, tip, nb, &mk, scratch, 0, &n) != 0) {
            *status = 1;
            return false;
        }
        double extent = 0;
        agMarkerExtent(&mk, &extent);
        // Shortens the line by the marker's length, so that the stroke does not show under or
        // beyond it.
        if (extent > 0) {
            std::vector<double> cut(V.size());
            int32_t count = 0;
            agPolyCutLength(atEnd ? 1 : 0, d, extent / awLineScale, V.data(), static_cast<int32_t>(V.size()),
                            cut.data(), &count);
            cut.resize(static_cast<size_t>(std::max(count, 0)));
            V.swap(cut);
        }
        return true;
    };
    // Kind 0 means no marker. The start is handled first, so the end marker takes its direction
    // from the list already cut at the start.
    if (markStart && awAttr.start.kind != 0 && !marker(awAttr.start, false)) return false;
    if (markEnd && awAttr.end.kind != 0 && !marker(awAttr.end, true)) return false;
    return true;
}

}  // namespace

void awLoadLinePattern(LinePattern* p)
{
    // The preset describes a solid line, which stays in force if the lookup writes nothing.
    int32_t cells[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    kv::materials::api().bcLineTypeDef(awAttr.lineType, cells, 10);
    p->kind = cells[0];
    p->n = std::clamp(cells[1], 0, 8);
    // The lengths are floats stored bit for bit in integer cells, so they must not be converted by
    // value.
    for (int32_t i = 0; i < 8; ++i) p->v[i] = std::bit_cast<float>(cells[2 + i]);
    if (awAttr.lineType == 0) p->kind = 1;
    // Kinds other than 2 and 3 are reduced to solid here, so 13 can only come from the sign test
    // below.
    if (p->kind != 2 && p->kind != 3) {
        p->kind = 1;
        return;
    }
    const float scale = static_cast<float>(awLineScale > 0 ? awLineScale : 1.0);
    if (p->kind == 2) {
        // Steps over the odd entries, whose bits are marker kinds and would be spoilt by a
        // division.
        for (int32_t i = 0; i < p->n; i += 2) p->v[i] /= scale;
        return;
    }
    // A negative first entry means that the pattern begins with a gap. Kind 13 records this before
    // the signs are removed.
    if (p->n >= 2 && p->v[1] < 0) p->kind = 13;
    for (int32_t i = 0; i < p->n; ++i) p->v[i] = std::fabs(p->v[i]) / scale;
}

// Marks both ends, as for a line that stands alone.
int32_t awLineTypeLines(const double* element, double* out, int32_t capacity, int32_t* words)
{
    return awdcdcE(element, 1, 1, out, capacity, words);
}

int32_t awdcdcE(const double* element, int32_t markStart, int32_t markEnd, double* out, int32_t capacity,
                int32_t* words)
{
    *words = 0;
    kv::WorkLevel level("awdcdcE");
    const double tol = lengthTolerance();
    const double e2 = tol * tol;
    LinePattern loaded;
    awLoadLinePattern(&loaded);
    const int32_t whole = headerCount(element);
    int32_t code = headerCode32(element);
    const int32_t base = code > 10000 ? code - 10000 : code;
    // Elements other than codes 5, 6 and 8 and their 2D forms give no words and status 0.
    if (whole < 0 || (base != 5 && base != 6 && base != 8)) return 0;
    const int32_t d = code > 10000 ? 2 : 3;
    // Drops a trailing incomplete vertex: 7 values in 2D make 3 vertices.
    std::vector<double> V(element + 1, element + 1 + whole - whole % d);
    if (base == 8 && V.size() >= 2 * static_cast<size_t>(d)) {
        const size_t nv = V.size() / d;
        double s = 0;
        for (int32_t i = 0; i < d; ++i) s += (V[(nv - 1) * d + i] - V[i]) * (V[(nv - 1) * d + i] - V[i]);
        // A closed outline that repeats its first vertex at the end loses the copy, because the
        // closing side is made by the index wrapping round to vertex 0.
        if (s <= e2) V.resize((nv - 1) * d);
    }
    if (base != 8) {
        int32_t status = 0;
        if (!endMarkers(d, V, markStart == 1, markEnd == 1, &status)) return kv::fail(status);
    }
    const int32_t nv = static_cast<int32_t>(V.size()) / d;
    if (nv < 1) return 0;
    Writer w(out, capacity);
    const int32_t outCode = d == 2 ? 10000 + base : base;
    // The solid case keeps the element's own code, so a closed outline stays one element and is
    // not split into sides.
    if (solidKind(loaded.kind) || !walkable(loaded)) {
        if (!w.put(outCode, V.data(), d * nv)) return kv::fail(1);
        *words = w.used;
        return 0;
    }
    const bool closed = base == 8;
    const int32_t segments = closed ? nv : nv - 1;
    std::vector<double> L(static_cast<size_t>(std::max(segments, 0)));
    double lambda = 0;
    bool longOne = false;
    for (int32_t i = 0; i < segments; ++i) {
        L[i] = distance(d, &V[i * d], &V[((i + 1) % nv) * d]);
        lambda += L[i];
        // A segment counts as long from about 0.707 of the period: with a period of 10, from just
        // over 7.07.
        if (L[i] > loaded.v[0] / 1.41421356) longOne = true;
    }
    // One long segment is enough to fit each segment by itself. Without one, the pattern is fitted
    // to the total length and runs on across the vertices, so many short chords do not each
    // restart it.
    const bool perSegment = awAttr.textStroke == 0 && longOne;
    LinePattern fitted = loaded;
    int32_t l = 0;
    double m = 0;
    if (!perSegment) {
        fitWhole(fitted, lambda, closed ? 0.0 : 1.0, closed ? 0.5 : 0.0, &l, &m);
    }
    for (int32_t i = 0; i < segments; ++i) {
        // Repeated vertices give a length of 0, which would divide by zero in the direction below.
        if (L[i] <= 0) continue;
        const double* p0 = &V[i * d];
        const double* p1 = &V[((i + 1) % nv) * d];
        double u[3];
        for (int32_t j = 0; j < d; ++j) u[j] = (p1[j] - p0[j]) / L[i];
        if (perSegment) {
            // fitSegment scales in place, so each segment has to start from the loaded pattern.
            fitted = loaded;
            fitSegment(fitted, L[i], i == 0 && !closed && markStart == 1, &l, &m);
        }
        int32_t n = 0;
        if (dash(d, p0, u, L[i], &fitted, &l, &m, nullptr, 0, out + w.used, capacity - w.used, &n) != 0)
            return kv::fail(1);
        w.used += n;
    }
    *words = w.used;
    return 0;
}

// Draws the marker straight into awPrintWindow; out is not used and *words stays 0. Callers can
// therefore pass no capacity.
int32_t awLineEndMark(int32_t dim, const double* tip, const double* neighbour, const void* marker, double* out,
                      int32_t capacity, int32_t* words)
{
    (void)out;
    (void)capacity;
    *words = 0;
    // Streams reach here in their 2D form; a 3D tip is seen from above.
    const double t[2] = {tip[0], tip[1]}, nb[2] = {neighbour[0], neighbour[1]};
    (void)dim;
    std::vector<double> shape(4096);
    int32_t n = 0;
    if (agArrowShape(t, nb, marker, static_cast<float>(awLineScale), shape.data(), static_cast<int32_t>(shape.size()),
                     &n) != 0)
        return kv::fail(1);
    // The attribute level is raised only once the shape exists, so the failure return above has
    // nothing to put back.
    awAttrLevel(3, 1);
    if (n > 0) awdcrt(awPrintWindow, shape.data(), n);
    awAttrLevel(0, 1);
    return 0;
}

// Dashes one straight run. The caller keeps l and m between calls and passes a direction of length
// 1, since positions are start plus distance times direction.
int32_t awDashSegment(int32_t dim, const double* start, const double* direction, double length, LinePattern* pattern,
                      int32_t* l, double* m, double* out, int32_t capacity, int32_t* words)
{
    return dash(dim == 2 ? 2 : 3, start, direction, length, pattern, l, m, nullptr, 0, out, capacity, words);
}

// Like awDashSegment for one chord of an arc, but each piece is written as an arc that carries the
// curve's own data.
int32_t awDashArcSegment(const double* curve, const double* start, const double* direction, double length,
                         LinePattern* pattern, int32_t* l, double* m, double* out, int32_t capacity, int32_t* words)
{
    const int32_t code = headerCode32(curve);
    const int32_t count = headerCount(curve);
    int32_t d, first, n;
    // first is the word where the data to be copied begins: behind two points for codes 11 and
    // 10011, behind one for 10 and 10010.
    switch (code) {
    case 11: d = 3, first = 7, n = 8; break;
    case 10011: d = 2, first = 5, n = 4; break;
    case 10: d = 3, first = 4, n = 8; break;
    case 10010: d = 2, first = 3, n = 4; break;
    default: *words = 0; return kv::fail(2);
    }
    // The count leaves out the header, so the last word read has index first + n - 1: code 10011
    // needs at least 8 values.
    if (count < first + n - 1) {
        *words = 0;
        return kv::fail(2);
    }
    return dash(d, start, direction, length, pattern, l, m, curve + first, n, out, capacity, words);
}

// Codes 3 and 10003 are written as 2 and 10002. Other elements give no words and status 0, which
// callers do not see as an error.
int32_t awMarkPointCopy(const double* point, double* out, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t code = headerCode32(point);
    int32_t n;
    if (code == 2 || code == 3) n = 3;
    else if (code == 10002 || code == 10003) n = 2;
    else return 0;
    if (capacity < n + 1) return kv::fail(1);
    out[0] = makeHeader(code == 3 ? 2 : (code == 10003 ? 10002 : code), n);
    std::copy(point + 1, point + 1 + n, out + 1);
    *words = n + 1;
    return 0;
}

namespace {

// Output position shared by the members of one curve; each member appends at used.
struct CurveWalk {
    double* out;
    int32_t capacity;
    int32_t used = 0;
};

// Position in a composite: 0 outside, 1 first member, 2 last, 3 another.
int32_t curveElement(CurveWalk& cw, const double* e, int32_t position, int32_t startKind, int32_t endKind)
{
    const int32_t code = headerCode32(e);
    const int32_t k = headerCount(e);
    const int32_t base = code > 10000 ? code - 10000 : code;
    // Overwrites the shared attributes so that markers appear only at the outer ends of a
    // composite. awCurveLines puts the caller's kinds back.
    awAttr.start.kind = (position == 0 || position == 1) ? startKind : 0;
    awAttr.end.kind = (position == 0 || position == 2) ? endKind : 0;
    int32_t n = 0;
    if (base == 5 || base == 6 || base == 8) {
        const int32_t r = awdcdcE(e, position == 0 || position == 1, position == 0 || position == 2, cw.out + cw.used,
                                  cw.capacity - cw.used, &n);
        cw.used += n;
        return r;
    }
    if (code < 10000) return 0;  // the renderer hands over 2D curves only
    const bool knownCurve =
        (base >= 10 && base <= 13) || base == 16 || base == 17 || base == 18 || base == 19 || base == 55;
    // A negative result means a code not handled here; the callers turn it into status 0.
    if (!knownCurve) return -1;
    kv::WorkLevel level("ajdcir");
    std::vector<double> pts(100000);
    int32_t got = 0;
    // A curve that cannot be turned into points is passed over without an error.
    if (agstol2d(e, k + 1, pts.data(), static_cast<int32_t>(pts.size()), &got) != 0) return 0;
    std::vector<double> V(pts.begin(), pts.begin() + std::max(got - got % 2, 0));
    const bool closedCurve = base == 10 || base == 12 || base == 17;
    if (!closedCurve) {
        int32_t status = 0;
        // Both ends can be asked for, because the kinds set above are already 0 where this member
        // must have no marker.
        if (!endMarkers(2, V, true, true, &status)) return status;
    }
    const int32_t nv = static_cast<int32_t>(V.size()) / 2;
    if (nv < 2) return 0;
    LinePattern p;
    awLoadLinePattern(&p);
    Writer w(cw.out + cw.used, cw.capacity - cw.used);
    if (solidKind(p.kind) || !walkable(p)) {
        if (!w.put(10006, V.data(), 2 * nv)) return kv::fail(1);
        cw.used += w.used;
        return 0;
    }
    const bool arc = base == 10 || base == 11;
    std::vector<double> L(static_cast<size_t>(nv - 1));
    double lambda = 0;
    for (int32_t i = 0; i + 1 < nv; ++i) {
        L[i] = distance(2, &V[2 * i], &V[2 * i + 2]);
        lambda += L[i];
    }
    // Closed curves and inner members begin and end halfway through a dash, so neighbouring
    // members join up in one.
    double a = 0, b = 0.5;
    // A first member starts with a full dash and ends on a half, a last one the other way round,
    // and a curve standing alone has full dashes at both ends.
    if (position == 1) a = 0.5, b = 0;
    else if (position == 2) a = 0.5, b = 0.5;
    else if (position == 0 && !closedCurve) a = 1, b = 0;
    LinePattern f = p;
    int32_t l = 0;
    double m = 0;
    fitWhole(f, lambda, p.kind == 2 ? 0 : a, b, &l, &m);
    for (int32_t i = 0; i + 1 < nv; ++i) {
        if (L[i] <= 0) continue;
        const double u[2] = {(V[2 * i + 2] - V[2 * i]) / L[i], (V[2 * i + 3] - V[2 * i + 1]) / L[i]};
        int32_t n2 = 0;
        // Arcs keep their arc data in each piece; other curves are dashed along the straight
        // chords.
        const int32_t r =
            arc ? awDashArcSegment(e, &V[2 * i], u, L[i], &f, &l, &m, cw.out + cw.used, cw.capacity - cw.used, &n2)
                : awDashSegment(2, &V[2 * i], u, L[i], &f, &l, &m, cw.out + cw.used, cw.capacity - cw.used, &n2);
        if (r != 0) return r;
        cw.used += n2;
    }
    return 0;
}

int32_t composite(CurveWalk& cw, const double* members, int32_t words, bool open, int32_t startKind, int32_t endKind)
{
    std::vector<int32_t> at;
    for (int32_t p = 0; p < words;) {
        const int32_t k = headerCount(members + p);
        // A count that runs past the end stops the split; the members found before it are still
        // drawn.
        if (k < 0 || k > words - p - 1) break;
        at.push_back(p);
        p += k + 1;
    }
    for (size_t i = 0; i < at.size(); ++i) {
        int32_t position = 3;
        if (open && i == 0) position = 1;
        // The last member overrides position 1, and a lone member gets 0, which allows both end
        // markers.
        if (open && i + 1 == at.size()) position = at.size() == 1 ? 0 : 2;
        const int32_t r = curveElement(cw, members + at[i], position, open ? startKind : 0, open ? endKind : 0);
        // An unhandled member ends the composite with status 0, and the output of the members
        // before it stays.
        if (r != 0) return r < 0 ? 0 : r;
    }
    return 0;
}

}  // namespace

int32_t awCurveLines(const double* element, double* out, int32_t capacity, int32_t* words)
{
    *words = 0;
    // Kept because curveElement changes both kinds in the shared attributes; they are restored
    // below after errors too.
    const int32_t startKind = awAttr.start.kind, endKind = awAttr.end.kind;
    CurveWalk cw{out, capacity};
    const int32_t code = headerCode32(element);
    const int32_t k = headerCount(element);
    const int32_t base = code > 10000 ? code - 10000 : code;
    int32_t r = 0;
    if (k >= 0) {
        // Code 22 is treated as an open chain with markers at its outer ends, 23 as one without
        // ends.
        if (base == 22 || base == 23) r = composite(cw, element + 1, k, base == 22, startKind, endKind);
        else r = curveElement(cw, element, 0, startKind, endKind);
    }
    if (r < 0) r = 0;
    awAttr.start.kind = startKind;
    awAttr.end.kind = endKind;
    *words = cw.used;
    return r;
}
