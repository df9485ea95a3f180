// Splitting of 2D boundary pieces at their crossings (a8lDC0), its pair
// tests and the sort of points along a piece.
#include "hlwa6/arc.h"
#include "hlwa6/circle.h"
#include "hlwa6/ellipse.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwa6/transform.h"
#include "loopkernel.h"
#include "solid/planeloops.h"
#include "solid/region.h"

namespace kv::solid::loops {
namespace {

// The cursors of one pair test: entries (piece, point address) and the
// point area, with what is left of their room.
struct Cursor {
    const double** pieces;
    double** points;
    int32_t room;
    int32_t added = 0;
    double* area;
    int32_t roomDoubles;
    int32_t addedDoubles = 0;

    bool fits(int32_t entries, int32_t doubles) const
    {
        return added + entries <= room && addedDoubles + doubles <= roomDoubles;
    }
    double* store(const double* p)
    {
        double* at = area + addedDoubles;
        at[0] = p[0];
        at[1] = p[1];
        addedDoubles += 2;
        return at;
    }
    void entry(const double* piece, double* at)
    {
        pieces[added] = piece;
        points[added] = at;
        ++added;
    }
};

// A point lying on pieces a and b: an entry for each piece it lies strictly
// inside, the point stored being the other piece's end when it lies there
// (null otherwise), so that the pieces meet exactly. False without room.
bool recordPoint(Cursor& c, const double* a, bool inA, const double* endOfA, const double* b, bool inB,
                 const double* endOfB, const double* x)
{
    if (inA) {
        if (!c.fits(inB ? 2 : 1, 2)) return false;
        double* at = c.store(endOfB ? endOfB : x);
        c.entry(a, at);
        if (inB) c.entry(b, at);
    } else if (inB) {
        if (!c.fits(1, 2)) return false;
        c.entry(b, c.store(endOfA ? endOfA : x));
    }
    return true;
}
// The end of a piece a place code names (start, end), else null.
const double* endAt(const double* piece, int32_t place, int32_t atStart, int32_t atEnd)
{
    return place == atStart ? piece + 1 : place == atEnd ? piece + 3 : nullptr;
}

int32_t finish(const Cursor& c, int32_t* added, int32_t* addedDoubles, int32_t status)
{
    *added = c.added;
    *addedDoubles = c.addedDoubles;
    return status ? kv::fail(status) : 0;
}

// The 6 values of the ellipse of an elliptic-arc record.
const double* ellipseOf(const double* e) { return e + 5; }

// The values of a segment, arc or elliptic arc (by header) lie where the
// kernel's ellipse crossings can work: their refinement splits every chord
// near a circle of damaged size and never ends.
bool saneRecord(const double* h) { return saneCoordinates(h + 1, countAt(h)); }

// A conic as an implicit function f(p) = 0 with its gradient: a circle
// (centre, radius) or an ellipse (centre, r1, r2, first axis).
struct Conic {
    double cx, cy, a, b, ux, uy;
    static Conic circle(const double* c) { return {c[0], c[1], std::fabs(c[2]), std::fabs(c[2]), 1, 0}; }
    static Conic ellipse(const double* e) { return {e[0], e[1], std::fabs(e[2]), std::fabs(e[3]), e[4], e[5]}; }
    double value(const double* p, double* grad) const
    {
        const double dx = p[0] - cx, dy = p[1] - cy;
        const double x = dx * ux + dy * uy, y = -dx * uy + dy * ux;
        const double gx = 2 * x / (a * a), gy = 2 * y / (b * b);
        grad[0] = gx * ux - gy * uy;
        grad[1] = gx * uy + gy * ux;
        return x * x / (a * a) + y * y / (b * b) - 1;
    }
};

// Crossing points of two conics as the curve routines give them lie only
// near both; a few Newton steps put them on both, so that the place tests
// along each piece can decide.
void refineCrossing(const Conic& f, const Conic& g, double* p)
{
    for (int step = 0; step < 8; ++step) {
        double df[2], dg[2];
        const double vf = f.value(p, df), vg = g.value(p, dg);
        const double det = df[0] * dg[1] - df[1] * dg[0];
        if (det == 0 || !std::isfinite(det)) return;
        const double sx = (vf * dg[1] - vg * df[1]) / det, sy = (df[0] * vg - dg[0] * vf) / det;
        p[0] -= sx;
        p[1] -= sy;
        if (sx * sx + sy * sy < 1e-30) return;
    }
}

}  // namespace
}  // namespace kv::solid::loops

using namespace kv::solid;
using namespace kv::solid::loops;

extern "C" KV_EXPORT int32_t a8CrossSegSeg(const double* a, const double* b, const double** pieces, double** points,
                                           int32_t room, int32_t* added, double* pointArea, int32_t roomDoubles,
                                           int32_t* addedDoubles)
{
    Cursor c{pieces, points, room, 0, pointArea, roomDoubles};
    double p[2];
    int32_t kind = -1, sub = 0;
    {
        StatusKeeper keep;
        m_a6bcc3(a + 1, b + 1, p, &kind, &sub);
    }
    // An end lying inside the other piece is recorded as that end itself,
    // so the pieces meet exactly.
    if (kind == 2) std::memcpy(p, sub == 1 ? b + 1 : b + 3, sizeof p);
    if (kind == 3) std::memcpy(p, sub == 1 ? a + 1 : a + 3, sizeof p);
    switch (kind) {
    case 1:
        if (!c.fits(2, 2)) return finish(c, added, addedDoubles, 12);
        {
            double* at = c.store(p);
            c.entry(a, at);
            c.entry(b, at);
        }
        break;
    case 2:
    case 3:
        if (!c.fits(1, 2)) return finish(c, added, addedDoubles, 12);
        c.entry(kind == 2 ? a : b, c.store(p));
        break;
    case 0:
        return finish(c, added, addedDoubles, 2);
    default:
        break;
    }
    return finish(c, added, addedDoubles, 0);
}

extern "C" KV_EXPORT int32_t a8CrossSegArc(const double* s, const double* arc, const double** pieces,
                                           double** points, int32_t room, int32_t* added, double* pointArea,
                                           int32_t roomDoubles, int32_t* addedDoubles)
{
    Cursor c{pieces, points, room, 0, pointArea, roomDoubles};
    double p[4];
    int32_t count = 0, kind = 0;
    {
        StatusKeeper keep;
        if (m_a6acr3(arc + 1, s + 1, p, &count, &kind) != 0) count = 0;
    }
    for (int32_t i = 0; i < count && i < 2; ++i) {
        const double* x = p + 2 * i;
        int32_t onS = 0, onA = 0;
        m_a6spck(s + 1, x, &onS);
        m_a6apck(arc + 1, x, &onA);
        if (!recordPoint(c, s, onS == 2, endAt(s, onS, 1, 3), arc, onA == 2, endAt(arc, onA, 1, 3), x))
            return finish(c, added, addedDoubles, 1);
    }
    return finish(c, added, addedDoubles, 0);
}

extern "C" KV_EXPORT int32_t a8CrossArcArc(const double* a, const double* b, const double** pieces, double** points,
                                           int32_t room, int32_t* added, double* pointArea, int32_t roomDoubles,
                                           int32_t* addedDoubles)
{
    Cursor c{pieces, points, room, 0, pointArea, roomDoubles};
    double p[4];
    int32_t kind = 0;
    {
        StatusKeeper keep;
        if (m_a6ccnc(a + 5, b + 5, p, &kind) != 0) return finish(c, added, addedDoubles, 3);
    }
    if (kind < 4) return finish(c, added, addedDoubles, 0);
    if (kind == 4) return finish(c, added, addedDoubles, 2);
    const int32_t n = kind == 8 ? 2 : 1;
    for (int32_t i = 0; i < n; ++i) {
        const double* x = p + 2 * i;
        int32_t onA = 0, onB = 0;
        m_a6apck(a + 1, x, &onA);
        m_a6apck(b + 1, x, &onB);
        if (onA == 0 || onB == 0) continue;
        if (!recordPoint(c, a, onA == 2, endAt(a, onA, 1, 3), b, onB == 2, endAt(b, onB, 1, 3), x))
            return finish(c, added, addedDoubles, 1);
    }
    return finish(c, added, addedDoubles, 0);
}

extern "C" KV_EXPORT int32_t a8CrossSegEllArc(const double* s, const double* e, const double** pieces,
                                              double** points, int32_t room, int32_t* added, double* pointArea,
                                              int32_t roomDoubles, int32_t* addedDoubles)
{
    Cursor c{pieces, points, room, 0, pointArea, roomDoubles};
    if (!saneRecord(s) || !saneRecord(e)) return finish(c, added, addedDoubles, 3);
    const double eps = kernelEps();
    if (std::fabs(e[7]) <= eps || std::fabs(e[8]) <= eps) return finish(c, added, addedDoubles, 12);
    // In the ellipse's circle space the elliptic arc is an arc of radius r1.
    double frame[6];
    circleSpace(e + 5, e + 9, frame);
    const double k = std::fabs(e[8] / e[7]);
    double localArc[9], localSeg[5];
    localArc[0] = header(kArc, 8);
    m_a6tr2n(frame, e + 1, 2, localArc + 1);
    localArc[2] /= k;
    localArc[4] /= k;
    localArc[5] = localArc[6] = 0;
    localArc[7] = e[7];
    localArc[8] = e[11];
    localSeg[0] = header(kSeg, 4);
    m_a6tr2n(frame, s + 1, 2, localSeg + 1);
    localSeg[2] /= k;
    localSeg[4] /= k;
    int32_t n = 0, nd = 0;
    const int32_t st = a8CrossSegArc(localSeg, localArc, pieces, points, room, &n, pointArea, roomDoubles, &nd);
    for (int32_t i = 0; i < n; ++i) pieces[i] = pieces[i] == localSeg ? s : e;
    for (int32_t d = 0; d < nd; d += 2) {
        double local[2] = {pointArea[d], pointArea[d + 1] * k};
        m_a6tri2(frame, local, 1, pointArea + d);
    }
    // Ends of the pieces themselves are put back exactly.
    for (int32_t i = 0; i < n; ++i)
        for (const double* end : {s + 1, s + 3, e + 1, e + 3})
            if (dist2(points[i], end, 2) <= eps * eps) std::memcpy(points[i], end, 2 * sizeof(double));
    *added = n;
    *addedDoubles = nd;
    return st;
}

extern "C" KV_EXPORT int32_t a8CrossArcEllArc(const double* a, const double* e, const double** pieces,
                                              double** points, int32_t room, int32_t* added, double* pointArea,
                                              int32_t roomDoubles, int32_t* addedDoubles)
{
    Cursor c{pieces, points, room, 0, pointArea, roomDoubles};
    if (!saneRecord(a) || !saneRecord(e)) return finish(c, added, addedDoubles, 3);
    double p[8];
    int32_t count = 0;
    {
        StatusKeeper keep;
        if (m_a6ecnc(ellipseOf(e), a + 5, p, &count) != 0) return finish(c, added, addedDoubles, 3);
    }
    for (int32_t i = 0; i < count && i < 4; ++i)
        refineCrossing(Conic::circle(a + 5), Conic::ellipse(ellipseOf(e)), p + 2 * i);
    for (int32_t i = 0; i < count && i < 4; ++i) {
        const double* x = p + 2 * i;
        int32_t onA = 0, onE = 0;
        m_a6apck(a + 1, x, &onA);
        {
            StatusKeeper keep;
            if (m_a6ocnp(e + 1, x, &onE) != 0) continue;
        }
        if (onA == 0 || onE < -1 || onE > 1) continue;
        if (!recordPoint(c, a, onA == 2, endAt(a, onA, 1, 3), e, onE == 0, endAt(e, onE, -1, 1), x))
            return finish(c, added, addedDoubles, 1);
    }
    return finish(c, added, addedDoubles, 0);
}

extern "C" KV_EXPORT int32_t a8CrossEllArcEllArc(const double* a, const double* b, const double** pieces,
                                                 double** points, int32_t room, int32_t* added, double* pointArea,
                                                 int32_t roomDoubles, int32_t* addedDoubles)
{
    Cursor c{pieces, points, room, 0, pointArea, roomDoubles};
    if (!saneRecord(a) || !saneRecord(b)) return finish(c, added, addedDoubles, 3);
    double p[16];
    int32_t count = 0;
    {
        StatusKeeper keep;
        if (m_a6ecne(ellipseOf(a), ellipseOf(b), p, &count) != 0) return finish(c, added, addedDoubles, 3);
    }
    for (int32_t i = 0; i < count && i < 8; ++i)
        refineCrossing(Conic::ellipse(ellipseOf(a)), Conic::ellipse(ellipseOf(b)), p + 2 * i);
    for (int32_t i = 0; i < count && i < 8; ++i) {
        const double* x = p + 2 * i;
        int32_t onA = 9, onB = 9;
        {
            StatusKeeper keep;
            m_a6ocnp(a + 1, x, &onA);
            m_a6ocnp(b + 1, x, &onB);
        }
        if (onA < -1 || onA > 1 || onB < -1 || onB > 1) continue;
        if (!recordPoint(c, a, onA == 0, endAt(a, onA, -1, 1), b, onB == 0, endAt(b, onB, -1, 1), x))
            return finish(c, added, addedDoubles, 1);
    }
    return finish(c, added, addedDoubles, 0);
}

extern "C" KV_EXPORT void a8SortOnPiece(const double* record, double* points, int32_t n)
{
    if (n < 2) return;
    StatusKeeper keep;
    switch (codeAt(record)) {
    case kSeg: m_a6sort(record + 1, points, n); break;
    case 5: m_a6sort3(record + 1, points, n); break;
    case kArc: m_a6psorta(record + 1, points, n); break;
    case kEllArc: {
        // Points of an ellipse order about its centre as on a circle.
        const double arc[7] = {record[1], record[2], record[3], record[4], record[5], record[6], record[7]};
        m_a6psorta(arc, points, n);
        break;
    }
    case 11: m_a6psorta3(record + 1, points, n); break;
    case 13: {
        // a6EllArc3 start, end, centre, r1, r2, axis, normal -> an a6Arc3.
        const double* v = record + 1;
        const double arc[13] = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[14], v[15], v[16]};
        m_a6psorta3(arc, points, n);
        break;
    }
    default: break;
    }
}

namespace {

// The pair test for a new record k against an active record j, arguments
// in the order the test takes them.
bool pairTest(int32_t codeK, int32_t codeJ, const double* k, const double* j, a8CrossTest* test, const double** a,
              const double** b)
{
    *a = k;
    *b = j;
    if (codeK == kSeg && codeJ == kSeg) *test = a8CrossSegSeg;
    else if (codeK == kSeg && codeJ == kArc) *test = a8CrossSegArc;
    else if (codeK == kSeg && codeJ == kEllArc) *test = a8CrossSegEllArc;
    else if (codeK == kArc && codeJ == kSeg) *test = a8CrossSegArc, *a = j, *b = k;
    else if (codeK == kArc && codeJ == kArc) *test = a8CrossArcArc;
    else if (codeK == kArc && codeJ == kEllArc) *test = a8CrossArcEllArc;
    else if (codeK == kEllArc && codeJ == kSeg) *test = a8CrossSegEllArc, *a = j, *b = k;
    else if (codeK == kEllArc && codeJ == kArc) *test = a8CrossArcEllArc, *a = j, *b = k;
    else if (codeK == kEllArc && codeJ == kEllArc) *test = a8CrossEllArcEllArc;
    else return false;
    return true;
}

bool isPiece(int32_t code, int32_t count)
{
    return (code == kSeg && count == 4) || (code == kArc && count == 8) || (code == kEllArc && count == 11);
}

// Splits the piece at h at the sorted points c (n of them), appending at
// *w below capacity. False when a record does not fit; the piece then
// keeps its extent.
bool splitPiece(double* stream, int64_t capacity, int64_t* w, double* h, const double* c, int32_t n)
{
    const int32_t code = codeAt(h);
    const int64_t size = recordWords(h);
    const bool full = code != kSeg && isFullArc(h);
    auto append = [&](const double* from, const double* to) {
        if (*w + size > capacity) return false;
        double* o = stream + *w;
        std::memcpy(o, h, static_cast<size_t>(size) * sizeof(double));
        o[1] = from[0];
        o[2] = from[1];
        o[3] = to[0];
        o[4] = to[1];
        *w += size;
        return true;
    };
    for (int32_t i = 0; i + 1 < n; ++i)
        if (!append(c + 2 * i, c + 2 * i + 2)) return false;
    if (*w + size > capacity) return false;
    const double* last = c + 2 * (n - 1);
    if (full) {
        h[1] = last[0];
        h[2] = last[1];
    } else {
        const double end[2] = {h[3], h[4]};
        if (!append(last, end)) return false;
    }
    h[3] = c[0];
    h[4] = c[1];
    return true;
}

}  // namespace

extern "C" KV_EXPORT int32_t a8lDC0(double* stream, int32_t capacity, int32_t* count, int32_t* found)
{
    kv::WorkLevel level("a8lDC0");
    const double eps = kernelEps();
    const int32_t used = *count;
    // Pieces lying on one another are joined first: no crossing test can
    // split two pieces that share a stretch.
    int32_t n = 0;
    {
        kv::WorkLevel copyLevel("a8lDC0cp");
        double* copy = nullptr;
        if (takeDoubles(used, &copy)) {
            *count = 0;
            return kv::fail(10);
        }
        if (const int32_t st = a8bind(stream, used, copy, used, &n); st != 0) {
            *count = 0;
            return st;
        }
        moveWords(stream, copy, n);
    }
    int32_t i = 0;
    for (int64_t pos = 0; pos < n && fits(stream, n, pos); pos += recordWords(stream + pos)) ++i;
    double** recs = nullptr;
    double *boxes = nullptr, *evKeys = nullptr;
    int32_t *evRec = nullptr, *evOrder = nullptr;
    if (takeAddresses(i, &recs) || takeDoubles(4 * int64_t(i), &boxes) || takeDoubles(2 * int64_t(i), &evKeys) ||
        takeInts(2 * int64_t(i), &evRec) || takeInts(2 * int64_t(i), &evOrder)) {
        *count = 0;
        return kv::fail(10);
    }
    {
        int32_t k = 0;
        for (int64_t pos = 0; pos < n && fits(stream, n, pos); pos += recordWords(stream + pos), ++k) {
            recs[k] = stream + pos;
            double* b = boxes + 4 * k;
            boundaryBox(recs[k], static_cast<int32_t>(recordWords(recs[k])), b);
            evKeys[2 * k] = b[0] - eps;
            evRec[2 * k] = k;
            evKeys[2 * k + 1] = b[2] + eps;
            evRec[2 * k + 1] = k;
        }
    }
    // Events by key, starts before ends at one key: a vertical piece at
    // tolerance 0 opens before it closes.
    for (int32_t e = 0; e < 2 * i; ++e) evOrder[e] = e;
    std::stable_sort(evOrder, evOrder + 2 * i, [&](int32_t a, int32_t b) {
        if (evKeys[a] != evKeys[b]) return evKeys[a] < evKeys[b];
        return (a & 1) < (b & 1);
    });

    int32_t* active = nullptr;
    const double** entPiece = nullptr;
    double** entPoint = nullptr;
    double* area = nullptr;
    int64_t roomEntries = 4 * int64_t(i), roomDoubles = 8 * int64_t(i);
    if (takeInts(i, &active) || takeAddresses(roomEntries, &entPiece) || takeAddresses(roomEntries, &entPoint) ||
        takeDoubles(roomDoubles, &area)) {
        *count = n;
        return kv::fail(10);
    }
    int32_t nActive = 0, m = 0, md = 0;
    // The crossing table doubled, its entries kept: pieces that cross many
    // others fill it whatever room the stream has. False without memory.
    auto growTable = [&]() {
        if (2 * roomDoubles > INT32_MAX) return false;
        const double** pieces = nullptr;
        double** points = nullptr;
        double* doubles = nullptr;
        if (takeAddresses(2 * roomEntries, &pieces) || takeAddresses(2 * roomEntries, &points) ||
            takeDoubles(2 * roomDoubles, &doubles))
            return false;
        std::copy(entPiece, entPiece + m, pieces);
        for (int32_t k = 0; k < m; ++k) points[k] = doubles + (entPoint[k] - area);
        std::copy(area, area + md, doubles);
        entPiece = pieces, entPoint = points, area = doubles;
        roomEntries *= 2, roomDoubles *= 2;
        return true;
    };
    for (int32_t ev = 0; ev < 2 * i; ++ev) {
        const int32_t e = evOrder[ev], k = evRec[e];
        if (e & 1) {
            for (int32_t a = 0; a < nActive; ++a)
                if (active[a] == k) {
                    active[a] = active[--nActive];
                    break;
                }
            continue;
        }
        const double* rk = recs[k];
        const double* bk = boxes + 4 * k;
        if (isPiece(codeAt(rk), countAt(rk))) {
            for (int32_t a = 0; a < nActive; ++a) {
                const int32_t j = active[a];
                const double* rj = recs[j];
                const double* bj = boxes + 4 * j;
                if (bk[1] - eps > bj[3] || bj[1] > bk[3] + eps) continue;
                a8CrossTest test = nullptr;
                const double *first = nullptr, *second = nullptr;
                if (!isPiece(codeAt(rj), countAt(rj)) ||
                    !pairTest(codeAt(rk), codeAt(rj), rk, rj, &test, &first, &second))
                    continue;
                for (;;) {
                    int32_t added = 0, addedD = 0;
                    const int32_t st =
                        test(first, second, entPiece + m, entPoint + m, static_cast<int32_t>(roomEntries - m), &added,
                             area + md, static_cast<int32_t>(roomDoubles - md), &addedD);
                    // A test that ran out of room is told apart from its
                    // other faults by the room it had left; it runs again
                    // with more.
                    if ((st == 1 || st == 12) && (roomEntries - m - added < 2 || roomDoubles - md - addedD < 4)) {
                        if (growTable()) continue;
                        *count = n;
                        return kv::fail(10);
                    }
                    m += added;
                    md += addedD;
                    break;
                }
            }
        }
        active[nActive++] = k;
    }
    *found = m > 0 ? 1 : 0;

    // Entries grouped by piece, in stream order.
    int32_t* order = nullptr;
    double* pts = nullptr;
    if (takeInts(m, &order) || takeDoubles(2 * int64_t(m), &pts)) {
        *count = n;
        return kv::fail(10);
    }
    orderBy(order, m, [&](int32_t a) { return entPiece[a]; });
    int64_t w = n;
    int32_t status = 0;
    for (int32_t g = 0; g < m;) {
        const double* piece = entPiece[order[g]];
        int32_t c = 0;
        for (; g + c < m && entPiece[order[g + c]] == piece; ++c) {
            pts[2 * c] = entPoint[order[g + c]][0];
            pts[2 * c + 1] = entPoint[order[g + c]][1];
        }
        g += c;
        a8SortOnPiece(piece, pts, c);
        if (!splitPiece(stream, capacity, &w, const_cast<double*>(piece), pts, c)) {
            status = 1;
            break;
        }
    }
    *count = static_cast<int32_t>(w);
    return status ? kv::fail(status) : 0;
}
