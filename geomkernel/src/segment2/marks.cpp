// Crossing marks on point lists: curves kept as growing point lists are
// cut at their common points, and each common point carries one id in
// every list that holds it.
//
// Invariants
//  - A list only grows: a point is inserted inside the piece it was found
//    on, never beyond its capacity, and a point within eps of one already
//    in that piece is not inserted again.
//  - A polyline's given segments are always tested with their given ends;
//    the points inserted into a segment so far are found by index range.
//  - Ids are only ever given, never changed once set: two set ids stay as
//    they are even when they differ.
#include <algorithm>
#include <cstring>

#include "hlwa4/area.h"
#include "hlwa6/arc.h"
#include "hlwa6/circle.h"
#include "hlwa6/marks.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwa6/segset.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "kernel.h"

using kv::fail;
using kv::a6::eps2;

namespace {

// Zero stands for no id yet. With both at zero the counter is raised first, so a counter at 0
// hands out id 1 and 0 never becomes a real id. With one set, the other takes it over; with both
// set, neither branch applies.
void markIds(int32_t& a, int32_t& b, int32_t* counter)
{
    if (a == 0 && b == 0) a = b = ++*counter;
    else if (a == 0) a = b;
    else if (b == 0) b = a;
}

// Keeps the smallest marked index, with -1 for none so far. An inserted point is marked right
// after its insertion, so a mark it pushes up by one still has a smaller marked index before it
// and the stored value stays right. A null pointer means the caller wants no such index.
void lower(int32_t* first, int32_t index)
{
    if (first != nullptr && (*first == -1 || *first > index)) *first = index;
}

// A piece of a list: the whole of a line list, or the points s..e of a
// polyline list.
struct Piece {
    double* p;
    int32_t* ids;
    int32_t cap;
    // Shared with every other piece of the same list, so an insertion through one piece is seen by
    // all. The indices s and e are copies and have to be moved along by whoever inserts.
    int32_t* count;
    int32_t* first;
    int32_t s;
    // Inclusive index of the end point. It grows with insertions into this piece, so the next
    // piece of a polyline starts exactly here.
    int32_t e;
    bool line;
    int32_t full;  // status when the list is full
};

// The end index is taken from the count at this moment, so a piece built before an insertion made
// by other means would miss the true end. The list needs at least one point.
Piece lineOf(double* p, int32_t* ids, int32_t cap, int32_t* count, int32_t* first, int32_t full)
{
    return Piece{p, ids, cap, count, first, 0, *count - 1, true, full};
}

// Reads only the two end points, whatever has been inserted between them. As insertions go
// strictly between s and e, this gives the segment as it was handed in, free of rounding from
// earlier cuts.
void segmentOf(const Piece& x, double* seg)
{
    std::memcpy(seg, x.p + 2 * x.s, 2 * sizeof(double));
    std::memcpy(seg + 2, x.p + 2 * x.e, 2 * sizeof(double));
}

int32_t insertInto(Piece& x, const double* point, int32_t* index, bool* inserted)
{
    *inserted = false;
    // Tested before the search for a near point, so a full list fails even when the point is
    // already there and nothing would have to be added.
    if (*x.count >= x.cap) return fail(x.full);
    const int32_t before = *x.count;
    const double pt[2] = {point[0], point[1]};
    // A line is searched as a whole and its end follows the count. A polyline piece is searched
    // only from s to e, and the callee gets e by address to move it.
    if (x.line) {
        m_a6isr2(x.p, x.ids, x.count, pt, index);
        x.e = *x.count - 1;
    } else {
        m_a6sisr(x.p, x.ids, x.count, x.s, &x.e, pt, index);
    }
    *inserted = *x.count != before;
    return 0;
}

// Marks a point where m_a6bcn3 placed it against the piece: on its start
// (-1), on its end (1) or inserted between (0); anywhere else, nothing.
int32_t markPointOn(Piece& piece, int32_t pos, const double* point, int32_t* pointId,
                    int32_t* counter)
{
    // Only positions -1, 1 and 0 set an index; the other exit returns before the index is used, so
    // the arrays are not read at -1.
    int32_t index = -1;
    bool inserted = false;
    if (pos == -1) index = piece.s;
    else if (pos == 1) index = piece.e;
    else if (pos == 0) {
        if (const int32_t s = insertInto(piece, point, &index, &inserted); s != 0) return s;
    } else {
        return 0;
    }
    markIds(piece.ids[index], *pointId, counter);
    lower(piece.first, index);
    return 0;
}

void markAt(Piece& a, int32_t i, Piece& b, int32_t j, int32_t* counter)
{
    markIds(a.ids[i], b.ids[j], counter);
    lower(a.first, i);
    lower(b.first, j);
}

// Classifies the two pieces' given segments and marks their common point.
// When both pieces belong to one list, b lies after a and moves with a's
// insertions. kind receives the crossing kind.
int32_t crossPieces(Piece& a, Piece& b, bool sameList, int32_t* counter, int32_t* kind,
                    bool* insertedA, bool* insertedB)
{
    *insertedA = *insertedB = false;
    // Both segments are copied out before anything is inserted, so the classification does not
    // depend on shifts made further down.
    double sa[4], sb[4], x[2];
    segmentOf(a, sa);
    segmentOf(b, sb);
    int32_t sub = 0;
    *kind = -1;
    m_a6bcc3(sa, sb, x, kind, &sub);
    int32_t i = 0, j = 0;
    // Inserting into a moves every later point of its list up by one. When b lies in the same list
    // its range must follow before it is read or cut: with a at 0..1 and b at 2..3, one insertion
    // gives a at 0..2 and b at 3..4. An insertion into b needs no such step, because a lies before
    // it.
    auto intoA = [&]() -> int32_t {
        if (const int32_t s = insertInto(a, x, &i, insertedA); s != 0) return s;
        if (sameList && *insertedA) {
            ++b.s;
            ++b.e;
        }
        return 0;
    };
    // Kind 1 lies inside both pieces, 2 inside a at an end of b, 3 inside b at an end of a, and 4
    // and 5 at an end of each. Any other kind leaves without a mark, kind 0 included, which the
    // caller learns from kind and may treat itself.
    switch (*kind) {
    case 1:
        if (const int32_t s = intoA(); s != 0) return s;
        if (const int32_t s = insertInto(b, x, &j, insertedB); s != 0) return s;
        break;
    case 2:
        if (const int32_t s = intoA(); s != 0) return s;
        // Read after the insertion into a, since that may just have moved b.
        j = sub == 2 ? b.e : b.s;
        break;
    case 3:
        if (const int32_t s = insertInto(b, x, &j, insertedB); s != 0) return s;
        i = sub == 2 ? a.e : a.s;
        break;
    case 4:
    case 5:
        // The subkind counts the four end pairs: 1 is start with start, 2 a's start with b's end,
        // 3 a's end with b's start, 4 end with end.
        i = (sub == 3 || sub == 4) ? a.e : a.s;
        j = (sub == 2 || sub == 4) ? b.e : b.s;
        break;
    default:
        return 0;
    }
    markAt(a, i, b, j, counter);
    return 0;
}

// A position code on a piece (1 start, 2 inside, 3 end) to an index,
// inserting for 2. index -1: nothing to mark.
int32_t placeOnPiece(Piece& x, int32_t code, const double* point, int32_t* index,
                     bool* inserted)
{
    *inserted = false;
    *index = -1;
    // The ends are taken from the piece as it stands now, so code 3 still finds the end point
    // after earlier insertions have moved it.
    if (code == 1) *index = x.s;
    else if (code == 3) *index = x.e;
    else if (code == 2) return insertInto(x, point, index, inserted);
    return 0;
}

// The a6Arc2 an arc list describes.
void arcOf(const double* list, int32_t count, double* arc)
{
    // The points of an arc list run from index 0 to count - 3; the last two slots carry the three
    // numbers of its circle. With a count of 5 the end point is at index 2 and the circle in slots
    // 3 and 4.
    arc[0] = list[0];
    arc[1] = list[1];
    arc[2] = list[2 * (count - 3)];
    arc[3] = list[2 * (count - 3) + 1];
    arc[4] = list[2 * (count - 2)];
    arc[5] = list[2 * (count - 2) + 1];
    arc[6] = list[2 * (count - 1)];
}

// Codes are those of placeOnPiece, but the end is count - 3 because of the two circle slots behind
// it. It is worked out from the live count, so it stays right after insertions. Any other code
// leaves the index at -1, which callers take as nothing to mark.
int32_t placeOnArc(double* list, int32_t* ids, int32_t cap, int32_t* count, int32_t code,
                   const double* point, int32_t full, int32_t* index)
{
    *index = -1;
    if (code == 1) *index = 0;
    else if (code == 3) *index = *count - 3;
    else if (code == 2) {
        if (*count >= cap) return fail(full);
        const double pt[2] = {point[0], point[1]};
        m_a6aisr(list, ids, count, pt, index);
    }
    return 0;
}

// Both indices must be current: the callers mark a pair at once, before the next insertion into
// either list can shift them.
void markArcPair(int32_t* ids1, int32_t i, int32_t* first1, int32_t* ids2, int32_t j,
                 int32_t* first2, int32_t* counter)
{
    markIds(ids1[i], ids2[j], counter);
    lower(first1, i);
    lower(first2, j);
}

// Walks the given segments of a polyline against one fixed piece or arc.
template <class Visit>
int32_t walkPolyline(double* p, int32_t* ids, int32_t cap, int32_t* count, int32_t* first,
                     int32_t full, Visit visit)
{
    // The number of segments is fixed before the first visit. The count grows during the walk, and
    // a loop bound by it would visit inserted points as segments of their own.
    const int32_t given = *count - 1;
    int32_t s = 0;
    for (int32_t g = 0; g < given; ++g) {
        // A segment not yet visited still has just its two points, hence s + 1. The visitor must
        // insert through this piece, because its end gives the next start: if segment 0..1 gains
        // one point it becomes 0..2, and the next piece is 2..3.
        Piece piece{p, ids, cap, count, first, s, s + 1, false, full};
        if (const int32_t st = visit(piece); st != 0) return st;
        s = piece.e;
    }
    return 0;
}

}  // namespace

extern "C" {

// Cuts two lines at their common point and reports the lowest marked index in each, or -1. Status
// 1 or 2 tells which list is full.
KV_EXPORT int32_t m_a6dil2(double* p1, int32_t* ids1, int32_t cap1, int32_t* count1,
                           int32_t* first1, double* p2, int32_t* ids2, int32_t cap2,
                           int32_t* count2, int32_t* first2, int32_t* counter)
{
    *first1 = *first2 = -1;
    Piece a = lineOf(p1, ids1, cap1, count1, first1, 1);
    Piece b = lineOf(p2, ids2, cap2, count2, first2, 2);
    int32_t kind = -1;
    bool ia = false, ib = false;
    if (const int32_t s = crossPieces(a, b, false, counter, &kind, &ia, &ib); s != 0) return s;
    // Kind 0 has no single common point to insert, so the pair goes to m_a6sill with the same
    // lists and counter; its failure becomes status 3.
    if (kind == 0 &&
        m_a6sill(p1, ids1, cap1, count1, first1, p2, ids2, cap2, count2, first2, counter) != 0)
        return fail(3);
    return 0;
}

KV_EXPORT int32_t m_a6dip2(double* p, int32_t* ids, int32_t cap, int32_t* count, int32_t* first,
                           const double* point, int32_t* pointId, int32_t* counter)
{
    *first = -1;
    const double seg[4] = {p[0], p[1], p[2 * (*count - 1)], p[2 * (*count - 1) + 1]};
    // A start value that is none of the three positions, so that an unset result marks nothing.
    int32_t pos = 99;
    if (const int32_t s = m_a6bcn3(point, seg, &pos); s != 0) return s;
    Piece line = lineOf(p, ids, cap, count, first, 3);
    return markPointOn(line, pos, point, pointId, counter);
}

// The line is the fixed side and the polyline is walked. Pairs of kind 0 get no mark here, unlike
// in m_a6dil2. Status 3 means the line is full, 4 the polyline.
KV_EXPORT int32_t m_a6dls2(double* p1, int32_t* ids1, int32_t cap1, int32_t* count1,
                           int32_t* first1, double* p2, int32_t* ids2, int32_t cap2,
                           int32_t* count2, int32_t* first2, int32_t* counter)
{
    *first1 = *first2 = -1;
    return walkPolyline(p2, ids2, cap2, count2, first2, 4, [&](Piece& piece) {
        // Built anew for each segment, so its end index takes in the points inserted by the
        // segments before.
        Piece line = lineOf(p1, ids1, cap1, count1, first1, 3);
        int32_t kind = -1;
        bool ia = false, ib = false;
        return crossPieces(line, piece, false, counter, &kind, &ia, &ib);
    });
}

// Tests the point against each given segment. At an inner vertex it is met twice, as the end of
// one segment and the start of the next; both are the same index, and the second marking finds
// both ids set and equal.
KV_EXPORT int32_t m_a6dps2(double* p, int32_t* ids, int32_t cap, int32_t* count, int32_t* first,
                           const double* point, int32_t* pointId, int32_t* counter)
{
    *first = -1;
    return walkPolyline(p, ids, cap, count, first, 3, [&](Piece& piece) -> int32_t {
        double seg[4];
        segmentOf(piece, seg);
        int32_t pos = 99;
        if (const int32_t s = m_a6bcn3(point, seg, &pos); s != 0) return s;
        return markPointOn(piece, pos, point, pointId, counter);
    });
}

KV_EXPORT int32_t m_a6dss2(double* p1, int32_t* ids1, int32_t cap1, int32_t* count1,
                           int32_t* first1, double* p2, int32_t* ids2, int32_t cap2,
                           int32_t* count2, int32_t* first2, int32_t* counter)
{
    *first1 = *first2 = -1;
    kv::WorkLevel level("a6dss2");
    const int32_t given2 = *count2 - 1;
    // The number of parts each given segment of the second list consists of by now. The second
    // list is walked again for every segment of the first, so its segments can no longer be
    // assumed to have two points only.
    int32_t* pieces = nullptr;
    if (m_adgwbl(std::max(given2, 1), &pieces) != 0) return fail(1);
    std::fill(pieces, pieces + std::max(given2, 0), 1);
    return walkPolyline(p1, ids1, cap1, count1, first1, 3, [&](Piece& a) -> int32_t {
        int32_t s2 = 0;
        for (int32_t g = 0; g < given2; ++g) {
            // The range spans all parts of segment g. With two segments and the first cut once,
            // pieces is {2, 1} and the ranges are 0..2 and 2..3.
            Piece b{p2, ids2, cap2, count2, first2, s2, s2 + pieces[g], false, 4};
            int32_t kind = -1;
            bool ia = false, ib = false;
            if (const int32_t s = crossPieces(a, b, false, counter, &kind, &ia, &ib); s != 0)
                return s;
            // Raised only for a real insertion; a crossing at a point already in the list adds no
            // part, and counting it would shift the ranges of all later segments.
            if (ib) ++pieces[g];
            s2 = b.e;
        }
        return 0;
    });
}

// Marks the crossings of a polyline with itself, each pair of segments once. With segments 0 and 2
// of a four point list crossing, the list grows to six points and pieces to {2, 1, 2}. Fewer than
// three points make at most one segment, which has nothing to cross.
KV_EXPORT int32_t m_a6dslf(double* p, int32_t* ids, int32_t cap, int32_t* count,
                           int32_t* counter)
{
    if (*count < 3) return 0;
    kv::WorkLevel level("a6dslf");
    const int32_t given = *count - 1;
    int32_t* pieces = nullptr;
    if (m_adgwbl(given, &pieces) != 0) return fail(1);
    std::fill(pieces, pieces + given, 1);
    int32_t s1 = 0;
    for (int32_t i = 0; i < given; ++i) {
        Piece a{p, ids, cap, count, nullptr, s1, s1 + pieces[i], false, 3};
        // The direct neighbour is left out, because it shares a vertex with segment i and would be
        // reported as a crossing there.
        if (i + 2 < given) {
            // Skips the parts of segment i + 1, which may have been cut in an earlier round.
            int32_t s2 = a.e + pieces[i + 1];
            for (int32_t j = i + 2; j < given; ++j) {
                Piece b{p, ids, cap, count, nullptr, s2, s2 + pieces[j], false, 3};
                int32_t kind = -1;
                bool ia = false, ib = false;
                if (const int32_t s = crossPieces(a, b, true, counter, &kind, &ia, &ib); s != 0)
                    return s;
                // Insertions into a have moved b already, so b.e is the right start for the next j
                // even when both grew.
                if (ia) ++pieces[i];
                if (ib) ++pieces[j];
                s2 = b.e;
            }
        }
        s1 = a.e;
    }
    // The two ends of a closed list are one point at two indices; they are joined under one id
    // after the last insertion, with the final count.
    m_a6dend(p, ids, *count, counter);
    return 0;
}

KV_EXPORT int32_t m_a6diaa(double* a1, int32_t* ids1, int32_t cap1, int32_t* count1,
                           int32_t* first1, double* a2, int32_t* ids2, int32_t cap2,
                           int32_t* count2, int32_t* first2, int32_t* counter)
{
    *first1 = *first2 = -1;
    double arc1[7], arc2[7];
    arcOf(a1, *count1, arc1);
    arcOf(a2, *count2, arc2);
    int32_t circles = 0;
    // Result 4 stands for arcs on one and the same circle, which may share a whole stretch and not
    // single points; m_a6siaa takes these over and its status is passed on unchanged.
    if (m_a6ccnc(arc1 + 4, arc2 + 4, nullptr, &circles) == 0 && circles == 4)
        return m_a6siaa(a1, ids1, cap1, count1, first1, a2, ids2, cap2, count2, first2, counter);
    int32_t n = 0, pos1[4], pos2[4];
    double pts[8];
    if (const int32_t s = m_a6aan1(arc1, arc2, &n, pts, pos1, pos2); s != 0) return s;
    // Positions refer to the arcs as given. Indices are looked up for each point in turn, so
    // insertions for one point cannot spoil those of the next.
    for (int32_t k = 0; k < n; ++k) {
        int32_t i = -1, j = -1;
        if (const int32_t s = placeOnArc(a1, ids1, cap1, count1, pos1[k], pts + 2 * k, 3, &i); s != 0)
            return s;
        if (i < 0) continue;
        if (const int32_t s = placeOnArc(a2, ids2, cap2, count2, pos2[k], pts + 2 * k, 4, &j); s != 0)
            return s;
        if (j < 0) continue;
        markArcPair(ids1, i, first1, ids2, j, first2, counter);
    }
    return 0;
}

KV_EXPORT int32_t m_a6dial(double* a, int32_t* ids1, int32_t cap1, int32_t* count1,
                           int32_t* first1, double* p, int32_t* ids2, int32_t cap2,
                           int32_t* count2, int32_t* first2, int32_t* counter)
{
    *first1 = *first2 = -1;
    double arc[7];
    arcOf(a, *count1, arc);
    // One piece serves both possible points: the first insertion moves its end, so the second
    // point still finds the line's end through it.
    Piece line = lineOf(p, ids2, cap2, count2, first2, 4);
    double seg[4];
    segmentOf(line, seg);
    int32_t n = 0, posArc[2], posSeg[2];
    double pts[4];
    m_a6aln1(arc, seg, &n, pts, posArc, posSeg);
    for (int32_t k = 0; k < n; ++k) {
        int32_t i = -1, j = -1;
        bool inserted = false;
        if (const int32_t s = placeOnArc(a, ids1, cap1, count1, posArc[k], pts + 2 * k, 3, &i); s != 0)
            return s;
        if (i < 0) continue;
        if (const int32_t s = placeOnPiece(line, posSeg[k], pts + 2 * k, &j, &inserted); s != 0)
            return s;
        if (j < 0) continue;
        markArcPair(ids1, i, first1, ids2, j, first2, counter);
    }
    return 0;
}

// Position 0 or an unknown one places nothing, and then the point's id and the counter stay
// untouched.
KV_EXPORT int32_t m_a6diap(double* a, int32_t* ids, int32_t cap, int32_t* count, int32_t* first,
                           const double* point, int32_t* pointId, int32_t* counter)
{
    *first = -1;
    double arc[7];
    arcOf(a, *count, arc);
    int32_t pos = 0, index = -1;
    m_a6apn1(arc, point, &pos);
    if (const int32_t s = placeOnArc(a, ids, cap, count, pos, point, 3, &index); s != 0) return s;
    if (index < 0) return 0;
    markIds(ids[index], *pointId, counter);
    lower(first, index);
    return 0;
}

KV_EXPORT int32_t m_a6dias(double* a, int32_t* ids1, int32_t cap1, int32_t* count1,
                           int32_t* first1, double* p, int32_t* ids2, int32_t cap2,
                           int32_t* count2, int32_t* first2, int32_t* counter)
{
    *first1 = *first2 = -1;
    return walkPolyline(p, ids2, cap2, count2, first2, 4, [&](Piece& piece) -> int32_t {
        double arc[7], seg[4], pts[4];
        // Read through the live count, as cuts by earlier segments have moved the end point and
        // the circle slots further back.
        arcOf(a, *count1, arc);
        segmentOf(piece, seg);
        int32_t n = 0, posArc[2], posSeg[2];
        m_a6aln1(arc, seg, &n, pts, posArc, posSeg);
        for (int32_t k = 0; k < n; ++k) {
            int32_t i = -1, j = -1;
            bool inserted = false;
            if (const int32_t s = placeOnArc(a, ids1, cap1, count1, posArc[k], pts + 2 * k, 3, &i);
                s != 0)
                return s;
            if (i < 0) continue;
            if (const int32_t s = placeOnPiece(piece, posSeg[k], pts + 2 * k, &j, &inserted); s != 0)
                return s;
            if (j < 0) continue;
            markArcPair(ids1, i, first1, ids2, j, first2, counter);
        }
        return 0;
    });
}

// Joins the ends only when they agree exactly in both coordinates; m_a6dend is the variant with a
// tolerance.
KV_EXPORT void m_a6darc(const double* p, int32_t* ids, int32_t n, int32_t* counter)
{
    if (n < 2) return;
    const double* last = p + 2 * (n - 1);
    if (p[0] == last[0] && p[1] == last[1]) markIds(ids[0], ids[n - 1], counter);
}

KV_EXPORT void m_a6dend(const double* p, int32_t* ids, int32_t n, int32_t* counter)
{
    if (n < 2) return;
    const double* last = p + 2 * (n - 1);
    const double dx = last[0] - p[0], dy = last[1] - p[1];
    // Squared distance against the squared tolerance, which saves the root; a gap of exactly eps
    // still counts as closed.
    if (dx * dx + dy * dy <= eps2()) markIds(ids[0], ids[n - 1], counter);
}

KV_EXPORT int32_t m_a6dill(double* p1, int32_t* ids1, int32_t cap1, int32_t* count1, double* p2,
                           int32_t* ids2, int32_t cap2, int32_t* count2, int32_t* counter)
{
    // Closes an open list by appending its first point. One whose ends are within eps stays as it
    // is, so no tiny closing segment arises; an empty list is passed over.
    auto close = [](double* p, int32_t cap, int32_t* count, int32_t status) -> int32_t {
        if (*count < 1) return 0;
        const double* last = p + 2 * (*count - 1);
        const double dx = last[0] - p[0], dy = last[1] - p[1];
        if (dx * dx + dy * dy <= eps2()) return 0;
        if (*count >= cap) return fail(status);
        p[2 * *count] = p[0];
        p[2 * *count + 1] = p[1];
        ++*count;
        return 0;
    };
    if (const int32_t s = close(p1, cap1, count1, 1); s != 0) return s;
    if (const int32_t s = close(p2, cap2, count2, 2); s != 0) return s;
    // Cleared after the closing, so that the appended point starts without an id too. The counter
    // is not reset and goes on from the caller's value.
    std::fill(ids1, ids1 + *count1, 0);
    std::fill(ids2, ids2 + *count2, 0);
    int32_t first1 = -1, first2 = -1;
    return m_a6dss2(p1, ids1, cap1, count1, &first1, p2, ids2, cap2, count2, &first2, counter);
}

KV_EXPORT int32_t m_a6dl(const double* p1, int32_t n1, const double* p2, int32_t n2,
                         double* out1, int32_t cap1, int32_t* count1, double* out2, int32_t cap2,
                         int32_t* count2)
{
    // The copies must fit before anything is written.
    if (n1 > cap1) return fail(1);
    if (n2 > cap2) return fail(2);
    kv::WorkLevel level("a6dl");
    int32_t* ids1 = nullptr;
    int32_t* ids2 = nullptr;
    // Ids are sized by capacity, not by the present count, because they grow in step with the
    // points.
    if (m_adgwbl(std::max(cap1, 1), &ids1) != 0 || m_adgwbl(std::max(cap2, 1), &ids2) != 0)
        return fail(1);
    std::fill(ids1, ids1 + std::max(cap1, 1), 0);
    std::fill(ids2, ids2 + std::max(cap2, 1), 0);
    // The moves allow the output to be the input array itself.
    std::memmove(out1, p1, sizeof(double) * 2 * n1);
    std::memmove(out2, p2, sizeof(double) * 2 * n2);
    *count1 = n1;
    *count2 = n2;
    int32_t counter = 0, first1 = -1, first2 = -1;
    return m_a6dil2(out1, ids1, cap1, count1, &first1, out2, ids2, cap2, count2, &first2,
                    &counter);
}

// Builds for each id the list of places that hold it. A group is its size, a countdown word and
// one slot per place; list 1 is entered as i + 1, list 2 as -(i + 1), so that index 0 keeps a sign
// too. For ids {1, 0} and {0, 1} the groups become {2, 0, -2, 1}. Ids must lie within 0..largest.
KV_EXPORT int32_t m_a6dii(const int32_t* ids1, int32_t n1, const int32_t* ids2, int32_t n2,
                          int32_t largest, int32_t* positions1, int32_t* positions2,
                          int32_t* groups, int32_t capacity, int32_t* used)
{
    kv::WorkLevel level("a6dii");
    int32_t* at = nullptr;
    if (m_adgwbl(std::max(largest + 1, 1), &at) != 0) return fail(1);
    std::fill(at, at + largest + 1, 0);
    for (int32_t i = 0; i < n1; ++i) ++at[ids1[i]];
    for (int32_t i = 0; i < n2; ++i) ++at[ids2[i]];
    int32_t offset = 0;
    for (int32_t id = 1; id <= largest; ++id) {
        const int32_t c = at[id];
        // Summed in 64 bits so that a large offset cannot wrap past the test. An id that occurs
        // nowhere still takes its two words.
        if (int64_t{offset} + 2 + c > capacity) return fail(1);
        groups[offset] = c;
        groups[offset + 1] = c;
        // The counts have served their purpose, so the same array now gives each id the position
        // of its countdown word.
        at[id] = offset + 1;
        offset += 2 + c;
    }
    auto enter = [&](const int32_t* ids, int32_t n, int32_t* positions, int32_t sign) {
        // Slots fill from the back, so running down the list leaves its entries in rising order of
        // index. List 2 is entered second and therefore stands before list 1 in each group.
        for (int32_t i = n - 1; i >= 0; --i) {
            const int32_t id = ids[i];
            if (id == 0) {
                positions[i] = 0;
                continue;
            }
            const int32_t g = at[id];
            positions[i] = g;
            groups[g + groups[g]] = sign * (i + 1);
            --groups[g];
        }
    };
    enter(ids1, n1, positions1, 1);
    enter(ids2, n2, positions2, -1);
    *used = offset;
    return 0;
}

}  // extern "C"

namespace {

// A line that grew is kept in two chained-cell areas (points as pairs of
// words, ids) until its turn comes to be written out.
struct Spill {
    int32_t pointDesc[8];
    int32_t idDesc[8];
    int32_t* pointArea;
    int32_t* idArea;
};

// A remainder too short for a whole cell is left unused: 4000 words in cells of 18 give 222 cells.
void freshArea(int32_t* desc, int32_t words, int32_t cellSize)
{
    const int32_t cells = words / cellSize;
    const int32_t d[8] = {cells, cells, 0, cellSize, 2, 0, 0, 0};
    std::memcpy(desc, d, sizeof d);
}

// Writes a line into its chains, taking them the first time; false when
// the areas run out.
bool spillLine(Spill& s, int32_t* cells, const double* p, const int32_t* ids, int32_t count)
{
    // A negative start marks a line without chains. A line already spilled is written over its old
    // chains from the first word on.
    if (cells[0] < 0) {
        if (m_a0ga(s.pointDesc, s.pointArea, &cells[0]) != 0) return false;
        if (m_a0ga(s.idDesc, s.idArea, &cells[1]) != 0) return false;
    }
    // A point is two doubles, thus four words of the area.
    return m_a0putn(s.pointDesc, s.pointArea, cells[0], 1, 4 * count,
                    reinterpret_cast<const int32_t*>(p)) == 0 &&
           m_a0putn(s.idDesc, s.idArea, cells[1], 1, count, ids) == 0;
}

// The chains are read with the length kept by the caller, which must be the one last written.
void readLine(Spill& s, const int32_t* cells, int32_t count, double* p, int32_t* ids)
{
    int32_t got = 0;
    m_a0getn(s.pointDesc, s.pointArea, cells[0], 1, 4 * count, reinterpret_cast<int32_t*>(p), &got);
    m_a0getn(s.idDesc, s.idArea, cells[1], 1, count, ids, &got);
}

}  // namespace

// Cuts a set of lines against each other and writes them out one after another. Line i is complete
// once it has met all later ones; each later line carries its cuts forward, in the input ids if it
// has not grown and in the spill areas if it has. Thus ids is changed as well.
extern "C" KV_EXPORT int32_t m_a6diln(const double* points, int32_t* ids, const int32_t* counts,
                                      int32_t nLines, double* outPoints, int32_t* outIds,
                                      int32_t capacity, int32_t* outCounts, int32_t* total,
                                      int32_t* counter)
{
    constexpr int32_t kTemporary = 500;
    kv::WorkLevel level("a6diln");
    const int32_t lines = std::max(nLines, 0);
    const int32_t max = std::max(4000, capacity);
    Spill spill{};
    double* tempPoints = nullptr;
    int32_t* tempIds = nullptr;
    double* ends = nullptr;
    double* boxes = nullptr;
    int32_t* cells = nullptr;
    int32_t* offsets = nullptr;
    if (m_adgwbl(max, &spill.pointArea) != 0 || m_adgwbl(std::max(max / 4, 6), &spill.idArea) != 0 ||
        m_adgwbd(2 * kTemporary, &tempPoints) != 0 || m_adgwbl(kTemporary, &tempIds) != 0 ||
        m_adgwbd(4 * std::max(lines, 1), &ends) != 0 || m_adgwbd(4 * std::max(lines, 1), &boxes) != 0 ||
        m_adgwbl(2 * std::max(lines, 1), &cells) != 0 || m_adgwbl(std::max(lines, 1), &offsets) != 0)
        return fail(1);
    freshArea(spill.pointDesc, max, 18);
    freshArea(spill.idDesc, std::max(max / 4, 6), 6);
    int32_t offset = 0;
    for (int32_t k = 0; k < lines; ++k) {
        const double* first = points + 2 * offset;
        const double* last = points + 2 * (offset + counts[k] - 1);
        double* e = ends + 4 * k;
        e[0] = first[0];
        e[1] = first[1];
        e[2] = last[0];
        e[3] = last[1];
        double* b = boxes + 4 * k;
        // The two ends bound the whole line, and since insertions fall between them the box holds
        // throughout.
        b[0] = std::min(e[0], e[2]);
        b[1] = std::min(e[1], e[3]);
        b[2] = std::max(e[0], e[2]);
        b[3] = std::max(e[1], e[3]);
        cells[2 * k] = cells[2 * k + 1] = -1;
        offsets[k] = offset;
        outCounts[k] = counts[k];
        offset += counts[k];
    }
    const double e = kv::a6::eps();
    int32_t position = 0;
    for (int32_t i = 0; i < lines; ++i) {
        const int32_t rest = capacity - position;
        // Line i is built in place at the end of the output, so it may use all the room left; it
        // must fit before it is copied.
        if (outCounts[i] > rest) return fail(1);
        double* lp = outPoints + 2 * position;
        int32_t* li = outIds + position;
        if (cells[2 * i] >= 0) {
            readLine(spill, cells + 2 * i, outCounts[i], lp, li);
            // The chains go back at once, making room for lines that grow later.
            m_a0fa(spill.pointDesc, spill.pointArea, cells[2 * i]);
            m_a0fa(spill.idDesc, spill.idArea, cells[2 * i + 1]);
            cells[2 * i] = cells[2 * i + 1] = -1;
        } else {
            std::memcpy(lp, points + 2 * offsets[i], sizeof(double) * 2 * outCounts[i]);
            std::memcpy(li, ids + offsets[i], sizeof(int32_t) * outCounts[i]);
        }
        const double* bi = boxes + 4 * i;
        for (int32_t j = i + 1; j < lines; ++j) {
            const double* bj = boxes + 4 * j;
            // The boxes are widened by eps, so that lines which only touch within the tolerance
            // are not ruled out.
            if (bi[0] - e > bj[2] || bj[0] > bi[2] + e || bi[1] - e > bj[3] || bj[1] > bi[3] + e)
                continue;
            int32_t kind = -1, sub = 0;
            // A trial on the given ends alone spares fetching line j when there is no contact.
            // Kind 0 passes, since m_a6dil2 handles it.
            m_a6bcc3(ends + 4 * i, ends + 4 * j, nullptr, &kind, &sub);
            if (kind == -1) continue;
            int32_t countJ = outCounts[j];
            if (cells[2 * j] >= 0) {
                readLine(spill, cells + 2 * j, countJ, tempPoints, tempIds);
            } else {
                std::memcpy(tempPoints, points + 2 * offsets[j], sizeof(double) * 2 * countJ);
                std::memcpy(tempIds, ids + offsets[j], sizeof(int32_t) * countJ);
            }
            int32_t first1 = -1, first2 = -1;
            const int32_t s = m_a6dil2(lp, li, rest, &outCounts[i], &first1, tempPoints, tempIds,
                                       kTemporary, &countJ, &first2, counter);
            if (s == 1 || s == 2) return fail(1);
            if (s != 0) return fail(3);
            // Without growth only ids can have changed, and they fit back into the input. Once a
            // line has chains they hold its current state, so it is written there from then on.
            if (countJ <= counts[j] && cells[2 * j] < 0) {
                std::memcpy(ids + offsets[j], tempIds, sizeof(int32_t) * countJ);
            } else {
                if (!spillLine(spill, cells + 2 * j, tempPoints, tempIds, countJ)) return fail(3);
                outCounts[j] = countJ;
            }
        }
        // Moved on only now, because line i could grow until its last partner was done.
        position += outCounts[i];
    }
    *total = position;
    return 0;
}
