// Crossings of lines, half-lines, segments and rectangles with closed
// polygons, and points found inside a polygon.
//
// Invariants
//  - An output is written only after its capacity was checked; a full
//    output returns 1 without writing the count, and what was written
//    before stays.
//  - Scratch lists hold every point their collection can find: one per
//    edge for the line forms, two per edge for the segment forms (an edge
//    along the segment gives both ends of the common part).
//  - Every work level is closed on every path; no routine keeps an address
//    into a level after it returned.
#include <cmath>
#include <cstring>
#include <optional>

#include "hlwa6/box.h"
#include "hlwa6/clip.h"
#include "hlwa6/distance.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "edgebands.h"
#include "kernel.h"
#include "plane2.h"

using kv::fail;
using kv::a6::eps;
using kv::a6::eps2;
using kv::a6::at;
using kv::a6::dist2;
using kv::a6::boxesApart;

namespace {

// Crossings from which the pieces of a touching line are tested through an
// edge index, and whether they are at all (m_a6lcrIndexed).
constexpr int32_t kIndexedFrom = 16;
int32_t g_indexed = 1;

bool sameExactly(const double* a, const double* b) { return a[0] == b[0] && a[1] == b[1]; }

// The edges of a closed polygon: n - 1 between neighbours, then the
// closing edge unless the last point repeats the first (a single point
// always repeats itself and has no edge).
int32_t edgeCount(int32_t n, bool closingRepeat)
{
    if (n <= 0) return 0;
    return closingRepeat ? n - 1 : n;
}

// Edge k as an a6Segment2 (a copy for the closing edge).
const double* edge(const double* points, int32_t n, int32_t k, double* scratch)
{
    if (k < n - 1) return at(points, k);
    std::memcpy(scratch, at(points, n - 1), sizeof(double) * 2);
    std::memcpy(scratch + 2, points, sizeof(double) * 2);
    return scratch;
}

// A list of points being filled within a capacity in points.
struct PointOut {
    double* out;
    int32_t capacity;
    int32_t count = 0;

    bool full() const { return count >= capacity; }
    void add(const double* p)
    {
        out[2 * count] = p[0];
        out[2 * count + 1] = p[1];
        ++count;
    }
};

// A piece list being filled within a capacity in doubles.
struct PieceOut {
    double* out;
    int32_t capacity;
    int32_t written = 0;

    // 1 when four more doubles do not fit.
    int32_t add(const double* a, const double* b)
    {
        if (capacity - written < 4) return fail(1);
        out[written++] = a[0];
        out[written++] = a[1];
        out[written++] = b[0];
        out[written++] = b[1];
        return 0;
    }
};

enum class Axis { Horizontal, Vertical };

// Edge against an axis line through `c`: the segment-against-line kinds.
void axisKind(Axis axis, const double* e, double c, double* point, int32_t* kind)
{
    if (axis == Axis::Horizontal) m_a6bcc2x(e, c, point, kind);
    else kv::a6::a6bcc2y(e, c, point, kind);
}

// Crossing points of an axis line with the polygon, kinds 0, 1 and 2 (the
// edge's end on the line is the next edge's start). `touch` notes any
// point that is not a proper crossing.
int32_t collectAxis(Axis axis, const double* points, int32_t n, double c, bool closingRepeat,
                    PointOut& out, bool* touch)
{
    double closing[4];
    for (int32_t k = 0; k < edgeCount(n, closingRepeat); ++k) {
        double p[2];
        int32_t kind = -1;
        axisKind(axis, edge(points, n, k, closing), c, p, &kind);
        if (kind != 0 && kind != 1 && kind != 2) continue;
        if (out.full()) return fail(1);
        if (touch && kind != 1) *touch = true;
        out.add(p);
    }
    return 0;
}

// The same for a general line, classified by m_a6bcc2.
int32_t collectLine(const double* line, const double* points, int32_t n, PointOut& out,
                    bool* touch)
{
    const bool closingRepeat = n >= 1 && sameExactly(at(points, n - 1), points);
    double closing[4];
    for (int32_t k = 0; k < edgeCount(n, closingRepeat); ++k) {
        double p[2];
        int32_t kind = -1;
        if (m_a6bcc2(edge(points, n, k, closing), line, p, &kind) != 0) continue;
        if (kind != 0 && kind != 1 && kind != 2) continue;
        if (out.full()) return fail(1);
        if (touch && kind != 1) *touch = true;
        out.add(p);
    }
    return 0;
}

// Crossings of the segment with the polygon's edges: proper crossings,
// edge ends inside the segment, and both ends of every common part.
// `out` has room for two points an edge.
void collectSegment(const double* segment, const double* points, int32_t n, PointOut& out)
{
    const bool closingRepeat = n >= 1 && sameExactly(at(points, n - 1), points);
    double closing[4];
    for (int32_t k = 0; k < edgeCount(n, closingRepeat); ++k) {
        const double* e = edge(points, n, k, closing);
        double p[2];
        int32_t kind = -1, sub = 0;
        m_a6bcc3(segment, e, p, &kind, &sub);
        if (kind == 0) {
            double common[4];
            int32_t code = 0;
            m_a6bpro(segment, e, common, &code);
            if (code == 2) {
                out.add(common);
                out.add(common + 2);
            }
        } else if (kind == 1 || kind == 2) {
            out.add(p);
        }
    }
}

int32_t classify(const double* p, const double* points, int32_t n, const double* box)
{
    int32_t result = 1;
    m_a6lcp2(p, points, n, box, &result);
    return result;
}

void midpoint(const double* a, const double* b, double* mid)
{
    mid[0] = (a[0] + b[0]) / 2;
    mid[1] = (a[1] + b[1]) / 2;
}

// The pieces of a line inside the polygon from its k crossings in scratch:
// none, a lone crossing as it stands, or, once sort has put them in order
// along the line, the steps between them that are not too short: with
// touches those whose midpoint (put back on the line by onLine) is not
// outside, without every other one. An axis line gives its axis (0: x = c,
// 1: y = c) and c, another line -1.
template <class Sort, class TooShort, class OnLine>
int32_t insidePieces(double* scratch, int32_t k, bool touch, const double* points, int32_t n, const double* box,
                     double* out, int32_t capacity, int32_t* count, Sort sort, TooShort tooShort, OnLine onLine,
                     int lineAxis, double lineC)
{
    if (k == 0) {
        *count = 0;
        return 0;
    }
    if (k == 1) {
        if (capacity < 2) return fail(1);
        out[0] = scratch[0];
        out[1] = scratch[1];
        *count = 2;
        return 0;
    }
    sort();
    PieceOut pieces{out, capacity};
    // Many pieces against a long outline: the edges are bucketed once, so
    // that each piece's test visits the edges near it rather than all.
    std::optional<kv::a6::EdgeBands> bands;
    for (int32_t i = 1; i < k; ++i) {
        const double* a = at(scratch, i - 1);
        const double* b = at(scratch, i);
        if (tooShort(a, b)) continue;
        if (touch) {
            double mid[2];
            midpoint(a, b, mid);
            onLine(mid);
            if (!bands && g_indexed && k >= kIndexedFrom && n >= kIndexedFrom) {
                bands.emplace(points, n);
                if (lineAxis >= 0) bands->along(lineAxis, lineC);
            }
            int32_t where = 1;
            if (bands) bands->classify(mid, box, &where);
            else where = classify(mid, points, n, box);
            if (where == 1) continue;
        } else if (i % 2 == 0) {
            continue;
        }
        if (const int32_t status = pieces.add(a, b)) return status;
    }
    *count = pieces.written;
    return 0;
}

// Parts of an axis line inside the polygon (m_a6lcr2x / m_a6lcr2y).
int32_t axisInside(const char* name, Axis axis, const double* points, int32_t n,
                   const double* box, double c, double* out, int32_t capacity, int32_t* count)
{
    kv::WorkLevel level(name);
    double* scratch = nullptr;
    if (m_adgwbd(2 * (n > 0 ? n : 0), &scratch) != 0) return fail(10);
    const bool closingRepeat = n >= 1 && sameExactly(at(points, n - 1), points);
    PointOut found{scratch, n};
    bool touch = false;
    if (const int32_t status = collectAxis(axis, points, n, c, closingRepeat, found, &touch))
        return status;
    const int along = axis == Axis::Horizontal ? 0 : 1;
    return insidePieces(
        scratch, found.count, touch, points, n, box, out, capacity, count,
        [&] { m_a6sortxy(along, scratch, found.count); },
        [&](const double* a, const double* b) {
            const double d = b[along] - a[along];
            return d * d <= eps2();
        },
        [&](double* mid) { mid[1 - along] = c; }, 1 - along, c);
}

// Walks from the segment's start through the sorted points to its end and
// hands each step longer than eps, with the class of its midpoint, to
// `take`; a true answer from `take` ends the walk. Returns take's status.
template <class Take>
int32_t walkSegment(const double* segment, const double* sorted, int32_t k, const double* points,
                    int32_t n, const double* box, Take take)
{
    const double* previous = segment;
    for (int32_t i = 0; i <= k; ++i) {
        const double* current = i < k ? at(sorted, i) : segment + 2;
        if (dist2(previous, current) > eps2()) {
            double mid[2];
            midpoint(previous, current, mid);
            bool stop = false;
            if (const int32_t status =
                    take(previous, current, classify(mid, points, n, box), &stop))
                return status;
            if (stop) return 0;
        }
        previous = current;
    }
    return 0;
}

// Signed distance of P from the directed line through `start` along d.
double signedDistance(const double* p, const double* start, const double* d, double length)
{
    return (d[0] * (p[1] - start[1]) - d[1] * (p[0] - start[0])) / length;
}

// Finishes one side of m_a6lcRect: its contacts and its corners, repeats
// removed, in order along the side, the pieces between them classified.
// Returns true when the answer is 1 (the boundaries cross).
bool classifySidePieces(const double* side, double* list, int32_t contacts, const double* points,
                        int32_t npoints, const double* box, int32_t* state)
{
    std::memcpy(list + 2 * contacts, side, sizeof(double) * 4);
    int32_t k = contacts + 2;
    m_a6rsp2(list, &k);
    m_a6sort(side, list, k);
    for (int32_t i = 1; i < k; ++i) {
        double mid[2];
        midpoint(at(list, i - 1), at(list, i), mid);
        const int32_t where = classify(mid, points, npoints, box);
        if (where == -1) {
            if (*state == 1) return true;
            *state = 2;
        } else if (where == 1) {
            if (*state == 2) return true;
            *state = 1;
        }
    }
    return false;
}


}  // namespace

extern "C" {

KV_EXPORT int32_t m_a6lcr1(const double* line, const double* points, int32_t n, double* out,
                           int32_t capacity, int32_t* count)
{
    PointOut found{out, capacity};
    const bool vertical = line[0] == line[2];
    if (vertical || line[1] == line[3]) {
        // The axis variants close the polygon unless its last point lies
        // within eps of the first, a looser test than the general form's.
        const bool closingRepeat = n >= 1 && dist2(at(points, n - 1), points) <= eps2();
        const Axis axis = vertical ? Axis::Vertical : Axis::Horizontal;
        const double c = vertical ? line[0] : line[1];
        if (const int32_t status = collectAxis(axis, points, n, c, closingRepeat, found, nullptr))
            return status;
        *count = found.count;
        m_a6sortxy(vertical ? 1 : 0, out, found.count);
        return 0;
    }
    if (const int32_t status = collectLine(line, points, n, found, nullptr)) return status;
    *count = found.count;
    m_a6sort(line, out, found.count);
    return 0;
}

KV_EXPORT int32_t m_a6lcr1h(const double* line, const double* points, int32_t n, double* out,
                            int32_t capacity, int32_t* count)
{
    const double d[2] = {line[2] - line[0], line[3] - line[1]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    PointOut found{out, capacity};
    const int32_t last = n >= 1 && dist2(at(points, n - 1), points) <= eps2() ? n - 1 : n;
    for (int32_t i = 0; i < last; ++i) {
        const double* v = at(points, i);
        const double* w = at(points, i + 1 < n ? i + 1 : 0);
        const double sv = signedDistance(v, line, d, length);
        const double sw = signedDistance(w, line, d, length);
        double candidate[2];
        if (std::fabs(sv) <= eps()) {
            candidate[0] = v[0];
            candidate[1] = v[1];
        } else if (std::fabs(sw) > eps() && sv * sw < 0) {
            const double av = std::fabs(sv), aw = std::fabs(sw);
            candidate[0] = (aw * v[0] + av * w[0]) / (av + aw);
            candidate[1] = (aw * v[1] + av * w[1]) / (av + aw);
        } else {
            continue;
        }
        if (found.full()) return fail(1);
        if ((candidate[0] - line[0]) * d[0] + (candidate[1] - line[1]) * d[1] >= 0)
            found.add(candidate);
    }
    *count = found.count;
    m_a6sort(line, out, found.count);
    return 0;
}

KV_EXPORT int32_t m_a6lcrx(const double* line, const double* points, int32_t n, double* out,
                           int32_t* kinds, int32_t* positions, int32_t capacity,
                           int32_t* count)
{
    const double dx = line[2] - line[0], dy = line[3] - line[1];
    if (n == 1) {
        const double c = (points[0] - line[0]) * dy - (points[1] - line[1]) * dx;
        if (c * c <= eps2() * (dx * dx + dy * dy)) {
            if (capacity < 1) return fail(1);
            out[0] = points[0];
            out[1] = points[1];
            kinds[0] = 2;
            positions[0] = 0;
            *count = 1;
        } else {
            *count = 0;
        }
        return 0;
    }
    const bool closingRepeat = n >= 1 && sameExactly(at(points, n - 1), points);
    double closing[4];
    int32_t stored = 0;
    for (int32_t k = 0; k < edgeCount(n, closingRepeat); ++k) {
        const double* e = edge(points, n, k, closing);
        double p[2];
        int32_t kind = -1;
        if (m_a6bcc2(e, line, p, &kind) != 0) continue;
        if (kind != 0 && kind != 1 && kind != 2) continue;
        if (stored >= capacity) return fail(1);
        out[2 * stored] = p[0];
        out[2 * stored + 1] = p[1];
        positions[stored] = 2 * k + (kind == 1 ? 1 : 0);
        if (kind == 0) kind = (e[2] - e[0]) * dx + (e[3] - e[1]) * dy >= 0 ? 3 : 4;
        kinds[stored] = kind;
        ++stored;
    }
    *count = stored;
    return 0;
}

KV_EXPORT int32_t m_a6lcr2(const double* points, int32_t n, const double* box,
                           const double* line, double* out, int32_t capacity, int32_t* count)
{
    // The horizontal case is tested first here (m_a6lcr1 tests the vertical
    // one first), so two equal points make a horizontal line.
    if (line[1] == line[3]) return m_a6lcr2x(points, n, box, line[1], out, capacity, count);
    if (line[0] == line[2]) return m_a6lcr2y(points, n, box, line[0], out, capacity, count);
    kv::WorkLevel level("a6lcr2");
    double* scratch = nullptr;
    if (m_adgwbd(2 * (n > 0 ? n : 0), &scratch) != 0) return fail(10);
    PointOut found{scratch, n};
    bool touch = false;
    if (const int32_t status = collectLine(line, points, n, found, &touch)) return status;
    return insidePieces(
        scratch, found.count, touch, points, n, box, out, capacity, count,
        [&] { m_a6sort(line, scratch, found.count); },
        [](const double* a, const double* b) { return (a[0] == b[0] && a[1] == b[1]) || dist2(a, b) <= eps2(); },
        [](double*) {}, -1, 0.0);
}

KV_EXPORT int32_t m_a6lcrIndexed(int32_t on)
{
    const int32_t before = g_indexed;
    g_indexed = on != 0;
    return before;
}

KV_EXPORT int32_t m_a6lcr2x(const double* points, int32_t n, const double* box, double y,
                            double* out, int32_t capacity, int32_t* count)
{
    return axisInside("a6lcr2x", Axis::Horizontal, points, n, box, y, out, capacity, count);
}

KV_EXPORT int32_t m_a6lcr2y(const double* points, int32_t n, const double* box, double x,
                            double* out, int32_t capacity, int32_t* count)
{
    return axisInside("a6lcr2y", Axis::Vertical, points, n, box, x, out, capacity, count);
}

KV_EXPORT int32_t m_a6lcr3(const double* points, int32_t n, const double* box,
                           const double* segment, double* out, int32_t capacity,
                           int32_t* count)
{
    kv::WorkLevel level("a6lcr3");
    double* scratch = nullptr;
    if (m_adgwbd(4 * (n > 0 ? n : 0), &scratch) != 0) return fail(10);
    PointOut found{scratch, 2 * n};
    collectSegment(segment, points, n, found);
    PieceOut pieces{out, capacity};
    if (found.count == 0) {
        double mid[2];
        midpoint(segment, segment + 2, mid);
        if (classify(mid, points, n, box) == -1) {
            if (const int32_t status = pieces.add(segment, segment + 2)) return status;
        }
        *count = pieces.written;
        return 0;
    }
    m_a6sort(segment, scratch, found.count);
    const int32_t status = walkSegment(
        segment, scratch, found.count, points, n, box,
        [&](const double* a, const double* b, int32_t where, bool*) {
            return where == -1 ? pieces.add(a, b) : 0;
        });
    if (status) return status;
    *count = pieces.written;
    return 0;
}

KV_EXPORT int32_t m_a6lcr3on(const double* points, int32_t n, const double* box,
                             const double* segment, double* out, int32_t capacity,
                             int32_t* count)
{
    kv::WorkLevel level("a6lcr3on");
    double* scratch = nullptr;
    if (m_adgwbd(2 * (n > 0 ? n : 0), &scratch) != 0) return fail(10);
    int32_t k = 0;
    if (const int32_t status = m_a6lcr1(segment, points, n, scratch, n, &k)) return status;
    if (k == 1) {
        // The line touches the polygon once: that point, on the segment or not.
        if (capacity < 2) return fail(1);
        out[0] = scratch[0];
        out[1] = scratch[1];
        *count = 2;
        return 0;
    }
    PieceOut pieces{out, capacity};
    for (int32_t i = 1; i < k; ++i) {
        const double* a = at(scratch, i - 1);
        if (dist2(a, a + 2) <= eps2()) continue;
        double mid[2];
        midpoint(a, a + 2, mid);
        if (classify(mid, points, n, box) == 1) continue;
        double common[4];
        int32_t code = 0;
        m_a6bpro(a, segment, common, &code);
        if (code != 2) continue;
        if (const int32_t status = pieces.add(common, common + 2)) return status;
    }
    *count = pieces.written;
    return 0;
}

KV_EXPORT int32_t m_a6lcr3a(const double* points, int32_t n, const double* box,
                            const double* segment, int32_t* inside, int32_t* boundary,
                            int32_t* outside)
{
    kv::WorkLevel level("a6lcr3a");
    double* scratch = nullptr;
    if (m_adgwbd(4 * (n > 0 ? n : 0), &scratch) != 0) return fail(10);
    *inside = *boundary = *outside = 0;
    PointOut found{scratch, 2 * n};
    collectSegment(segment, points, n, found);
    if (found.count == 0) {
        double mid[2];
        midpoint(segment, segment + 2, mid);
        const int32_t where = classify(mid, points, n, box);
        if (where == -1) *inside = 4;
        else if (where == 1) *outside = 4;
        return 0;
    }
    m_a6sort(segment, scratch, found.count);
    return walkSegment(segment, scratch, found.count, points, n, box,
                       [&](const double*, const double*, int32_t where, bool* stop) {
                           if (where == -1) {
                               *inside += 4;
                               *stop = *outside > 0;
                           } else if (where == 1) {
                               *outside += 4;
                               *stop = *inside > 0;
                           } else {
                               *boundary += 4;
                           }
                           return 0;
                       });
}

KV_EXPORT void m_a6lcRect(const double* points, int32_t n, const double* box,
                          const double* rectangle, const double* rectBox, int32_t* result)
{
    if (boxesApart(box, rectBox, eps())) {
        *result = 0;
        return;
    }
    if (box[0] > rectBox[0] + eps() && box[1] > rectBox[1] + eps() &&
        box[2] < rectBox[2] - eps() && box[3] < rectBox[3] - eps()) {
        *result = 3;
        return;
    }
    const int32_t npoints = n + 1;  // the polygon's last point repeats its first

    // A side holds at most one contact an edge and its two corners. Small
    // polygons keep them in the frame; larger ones take a work level.
    constexpr int32_t kFramePoints = 50;
    double frame[2 * kFramePoints];
    double* list = frame;
    std::optional<kv::WorkLevel> level;
    if (n + 2 > kFramePoints) {
        level.emplace("a6lcRect");
        if (m_adgwbd(2 * (n + 2), &list) != 0) {
            fail(10);
            *result = 1;  // undecided: report the boundaries as crossing
            return;
        }
    }

    int32_t state = -1;
    for (int32_t s = 0; s < 4; ++s) {
        double side[4];
        std::memcpy(side, rectangle + 2 * s, sizeof(double) * 2);
        std::memcpy(side + 2, rectangle + 2 * ((s + 1) % 4), sizeof(double) * 2);
        const double sideBox[4] = {std::fmin(side[0], side[2]), std::fmin(side[1], side[3]),
                                   std::fmax(side[0], side[2]), std::fmax(side[1], side[3])};
        if (boxesApart(box, sideBox, eps())) continue;
        int32_t contacts = 0;
        for (int32_t j = 0; j < n; ++j) {
            double p[2];
            int32_t kind = -1, sub = 0;
            m_a6bcc3(side, at(points, j), p, &kind, &sub);
            if (kind == 1) {
                *result = 1;
                return;
            }
            if (kind == 0) {
                if (state == -1) state = 0;
            } else if (kind >= 2) {
                list[2 * contacts] = p[0];
                list[2 * contacts + 1] = p[1];
                ++contacts;
                if (state != 1 && state != 2) state = 3;
            }
        }
        if (state == -1 || state == 0) continue;
        if (classifySidePieces(side, list, contacts, points, npoints, box, &state)) {
            *result = 1;
            return;
        }
    }
    if (state == -1) {
        // No side meets the polygon: the rectangle lies inside it or apart
        // from it. Within a concave polygon's box it may still lie outside,
        // so one corner decides.
        // The boxes are compared without eps here, unlike the tests above.
        const bool boxInside = rectBox[0] > box[0] && rectBox[1] > box[1] &&
                               rectBox[2] < box[2] && rectBox[3] < box[3];
        *result = boxInside && classify(rectangle, points, npoints, box) == -1 ? 2 : 0;
    } else if (state == 1) {
        // Bounds included, without eps.
        const bool firstInRect = points[0] >= rectBox[0] && points[0] <= rectBox[2] &&
                                 points[1] >= rectBox[1] && points[1] <= rectBox[3];
        *result = firstInRect ? 3 : 0;
    } else {
        *result = 2;
    }
}

KV_EXPORT int32_t m_a6lgip(const double* points, int32_t n, double ratio, double* point)
{
    while (n >= 1 && sameExactly(points, at(points, n - 1))) {
        --n;
        if (n < 3) return fail(2);
    }
    if (n <= 0) return fail(2);
    if (n == 3 && ratio == 0.5) {
        point[0] = (points[0] + points[2] + points[4]) / 3;
        point[1] = (points[1] + points[3] + points[5]) / 3;
        return 0;
    }
    double box[4];
    m_a6lsq(points, n, box);
    for (int32_t i = 0; i < n; ++i) {
        const double* p = at(points, i);
        const double* q = at(points, i + 1 < n ? i + 1 : 0);
        const double dx = q[0] - p[0], dy = q[1] - p[1];
        // A fixed constant, not eps: the trial offsets are in drawing units.
        const double m = dx * dx >= dy * dy ? std::fabs(dx) : std::fabs(dy);
        if (m <= 0.001) continue;
        const double ux = dx / m, uy = dy / m;
        const double bx = ratio * p[0] + (1 - ratio) * q[0];
        const double by = ratio * p[1] + (1 - ratio) * q[1];
        for (double offset = 1.0; offset > 0.001; offset /= 2) {
            const double candidate[2] = {bx - offset * uy, by + offset * ux};
            if (classify(candidate, points, n, box) == -1) {
                point[0] = candidate[0];
                point[1] = candidate[1];
                return 0;
            }
        }
    }
    if (m_a6gpinloop(points, n, box, 1.0, point) == 0) return 0;
    return fail(2);
}

KV_EXPORT int32_t m_a6gpinloop(const double* points, int32_t n, const double* box,
                               double orientation, double* point)
{
    if (orientation == 0) m_a6par(points, n, &orientation);
    if (n == 3 && orientation > 0) {
        point[0] = (points[0] + points[2] + points[4]) / 3;
        point[1] = (points[1] + points[3] + points[5]) / 3;
        return 0;
    }
    if (orientation == 0) return fail(2);
    for (int32_t i = 0; i < n; ++i) {
        const double* p = at(points, i);
        const double* q = at(points, i + 1 < n ? i + 1 : 0);
        const double normal[2] = {-(q[1] - p[1]) * orientation, (q[0] - p[0]) * orientation};
        if (normal[0] == 0 && normal[1] == 0) continue;  // an edge of no length has no normal
        double unit[2];
        m_a6vnrm2(normal, unit);
        // A fixed constant, not eps.
        const double candidate[2] = {(p[0] + q[0]) / 2 + 0.001 * unit[0],
                                     (p[1] + q[1]) / 2 + 0.001 * unit[1]};
        if (classify(candidate, points, n, box) == -1) {
            point[0] = candidate[0];
            point[1] = candidate[1];
            return 0;
        }
    }
    const double ym = (box[1] + box[3]) / 2;
    const double across[4] = {box[0], ym, box[2], ym};
    double pieces[100];
    int32_t written = 0;
    const int32_t before = azerr;
    const int32_t status = m_a6lcr3(points, n, box, across, pieces, 100, &written);
    if (status == 1) {
        // The list filled up: its first piece is still an answer.
        azerr = before;
        written = 4;
    } else if (status != 0) {
        return status;
    }
    if (written < 4) return fail(2);
    point[0] = (pieces[0] + pieces[2]) / 2;
    point[1] = (pieces[1] + pieces[3]) / 2;
    return 0;
}

}  // extern "C"
