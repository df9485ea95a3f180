// Snap settings, the snap search and the snap points of each kind.
//
// Invariants
//  - The candidate list never holds more than 30 entries; stepping wraps
//    within the entries it holds.
//  - Every candidate is measured by |dx| + |dy| in the searched window's
//    view, and a record's priority above 0 makes its tolerance unlimited.
//  - The search reads the snap buffer only inside its words in use and each
//    element only inside its count.
#include "input/snapsearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "hlwa6/distance.h"
#include "hlwa6/plane.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "input/guidehooks.h"
#include "input/pick.h"
#include "input/trace.h"
#include "internal.h"
#include "solid/snap.h"
#include "view/inputsettings.h"
#include "view/reader.h"
#include "view/subview.h"
#include "view/transform.h"

// Slot kind-1 switches a snap kind on when it is not 0: 0 end, 1 on element, 2 middle, 3 crossing,
// 4 face, 5 centre. The same twelve values stand in resetSnap, so a changed default has to be
// changed in both places.
int32_t SnapSettings[12] = {1, 1, 1, 1, 1, 1, 1, 1, 20000, 0, 20000, 0};
// Cleared when a fresh search starts, then rewritten with every new best and every chosen list
// entry, so after a call they belong to the point handed back.
int32_t SnapReportIds[2] = {0, 0};

namespace kv::input {
namespace {

// The grid candidate in aqSnapSearch is guarded by a literal 30, so a change here must be made
// there too.
constexpr int32_t kCandidates = 30;
constexpr int32_t kCopyLimit = 100;
// Centre, end, crossing, middle, on element, face; the first 0 ends the walk. The order is a
// ranking: without priorities or cycling the search stops after the first kind that finds a point,
// so a centre in reach beats an end that lies closer.
constexpr int32_t kOrder[8] = {6, 1, 4, 3, 2, 5, 0, 0};

// pos1 and pos2 are 1-based word positions in the snap buffer, 0 for no element. The point is kept
// in model coordinates, so stepping can hand it out without converting again.
struct Candidate {
    int32_t code = 0, pos1 = 0, pos2 = 0, id1 = 0, id2 = 0, rep1 = 0, rep2 = 0;
    double point[3] = {};
};

// current is 1-based, with 0 meaning that nothing has been chosen yet. A count above 0 makes
// aqSnapSearch step through the list instead of searching.
struct CandidateList {
    Candidate entries[kCandidates];
    int32_t count = 0, current = 0;
} gList;

// Both describe the window of the last fresh search; stepping through the list leaves them alone.
// The distance keeps its earlier value when the view frame cannot be read.
int32_t gProjection = 1;
double gDistance = 1.0;

// One record of the buffer as the kinds read it.
struct Rec {
    // The pointers of a Rec lead into the snap buffer and own nothing, so a record is good only as
    // long as the buffer's words stay unchanged.
    const double* at = nullptr;  // its header
    int32_t position = 0;        // 1-based word position of the header
    int32_t key = 0, code = 0, window = 0, subId = 0, copyWords = 0;
    float priority = 0;
    bool guide = false;
    const double* copy = nullptr;
    const double* hit = nullptr;       // the hit primitive inside the record
    // The element after the record, or the hit primitive when another record or nothing readable
    // follows. kindCross compares it with hit to tell the two cases apart.
    const double* display = nullptr;   // the primitive behind the record
    int32_t displayPosition = 0;
};

// Only negative keys can belong to guides. The scan has no bound of its own: it ends on a match or
// when the hook returns non-zero, so a replacement hook must do that past its last entry.
bool isGuideKey(int32_t key)
{
    if (key >= 0) return false;
    for (int32_t entry = 1;; ++entry) {
        int32_t id = 0, kind = 0;
        if (kv::input::guideHooks().guideEntry(entry, &id, &kind) != 0) return false;
        if (id == key) return true;
    }
}

// Walks the buffer element by element and collects the snap records in buffer order. Records the
// reader refuses are left out, but the walk goes on behind them.
std::vector<Rec> readRecords(const SnapStream& b)
{
    std::vector<Rec> out;
    const double* p = b.words;
    const double* end = b.words + b.length;
    while (p && p < end) {
        const int32_t n = elementWords(p, end);
        // A length of 0 means no whole element can be read here; without the break the walk would
        // stay on this word for ever.
        if (n == 0) break;
        SnapRecordView v;
        if (codeOf(p) == kSnapRecordCode && countOf(p) >= 2 &&
            aqReadSnapRecord(b.words, b.length, static_cast<int32_t>(p - b.words), &v) == 0) {
            Rec r;
            r.at = p;
            // The reader takes a 0-based offset while positions are 1-based: a record at offset 12
            // gets position 13, which leaves 0 free for "no element".
            r.position = static_cast<int32_t>(p - b.words) + 1;
            r.key = v.key, r.code = v.code, r.window = v.window, r.subId = v.subId, r.copyWords = v.copyWords;
            r.priority = v.priority;
            r.guide = isGuideKey(v.key);
            if (v.copyWords > 0) r.copy = p + kSnapRecordHead;
            // The hit primitive sits behind the head and the copy. It is looked for only inside
            // the record's own n words, so a record that ends with its copy leaves hit null.
            const double* hit = p + kSnapRecordHead + v.copyWords;
            if (hit < p + n && elementWords(hit, p + n) > 0) r.hit = hit;
            const double* next = p + n;
            if (next < end && codeOf(next) != kSnapRecordCode && elementWords(next, end) > 0) {
                r.display = next;
                r.displayPosition = static_cast<int32_t>(next - b.words) + 1;
            } else if (r.hit) {
                r.display = r.hit;
                r.displayPosition = static_cast<int32_t>(r.hit - b.words) + 1;
            }
            out.push_back(r);
        }
        p += n;
    }
    return out;
}

int32_t reportId(const Rec& r) { return r.subId != 0 ? r.subId : r.key; }

// The state of one search. cursor and best are in view coordinates, geometry is a model point
// followed by a vector, and t and g are the tolerances for ordinary elements and for guides.
struct Search {
    int32_t window = 0, kind = 3, constraint = 0, cycle = 0;
    bool plan = false, collection = false;
    double eps = 1e-6, t = 1, g = 5;
    double cursor[3] = {};  // view
    double geometry[6] = {};
    // The best so far.
    double best[3] = {};
    // Starting at the largest distance lets the first candidate of equal priority win without a
    // special case.
    double bestDist = azdmax;
    float bestPri = 0, bestPriMin = 0, bestPriMax = 0;
    bool bestIsCross = false;
    int32_t crossPass = 0, passNo = 0;
    int32_t pos1 = 0, pos2 = 0, id1 = 0, id2 = 0, rep1 = 0, rep2 = 0;
    // takeBest writes improved, and aqSnapSearch copies it here only after the kind has finished.
    // So candidates of one kind compete by distance, while a later kind finds the earlier result
    // already settled.
    int32_t snapCode = 0;  // set when a kind improved the best
    int32_t improved = 0;
    // The face pass.
    bool facePass = false;
    double asideDist = azdmax;
    double faceBestZ = 0;
    bool faceAny = false;
};

// Works on its own copy of the view point, so the caller's array stays as it was. For window kinds
// below 3 the model z is forced to 0.
void toModel(const Search& s, const double* view, double* model)
{
    double v[3] = {view[0], view[1], view[2]};
    awViewToModel(s.window, v, 1, currentCs(), model);
    if (s.kind < 3) model[2] = 0;
}

// On failure view may not hold a usable point, so callers must test the result before reading it.
bool toView(const Search& s, const double* model, double* view)
{
    if (awModelToView(currentCs(), model, 1, s.window, view) != 0) return false;
    if (s.kind < 3) view[2] = 0;
    return true;
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The constraint filter (plane: on it; line: on the infinite line).
bool passesConstraint(const Search& s, const double* view)
{
    if (s.constraint == 0) return true;
    double m[3];
    toModel(s, view, m);
    const double* p = s.geometry;
    const double* v = s.geometry + 3;
    const double d[3] = {m[0] - p[0], m[1] - p[1], m[2] - p[2]};
    // The part of d along the normal is the distance from the plane: with v = (0,0,2) and d =
    // (1,1,4), 8 / 2 = 4, far above eps. A zero normal refuses every point.
    if (s.constraint == 1) {
        const double len = std::sqrt(dot(v, v));
        return len > 0 && std::fabs(dot(d, v) / len) <= s.eps;
    }
    const double vv = dot(v, v);
    if (vv <= 0) return false;
    // Taking away the part of d along v leaves the offset from the line: with v = (2,0,0) and d =
    // (4,3,0), k = 8 / 4 = 2, off = (0,3,0) and the distance is 3.
    const double k = dot(d, v) / vv;
    const double off[3] = {d[0] - k * v[0], d[1] - k * v[1], d[2] - k * v[2]};
    return std::sqrt(dot(off, off)) <= s.eps;
}

// Stores a candidate only while cycling, and drops it silently once the list is full. The offering
// functions call it for losing candidates too, so that stepping can reach them.
void listCandidate(const Search& s, int32_t code, const double* view, int32_t pos1, int32_t pos2, int32_t id1,
                   int32_t id2, int32_t rep1, int32_t rep2)
{
    if (s.cycle == 0 || gList.count >= kCandidates) return;
    Candidate& c = gList.entries[gList.count++];
    c = {code, pos1, pos2, id1, id2, rep1, rep2, {}};
    toModel(s, view, c.point);
}

// Leaves the crossing and face fields alone; each caller must set bestIsCross, and offerFace also
// faceBestZ, or the next comparison uses values of an older best.
void takeBest(Search& s, int32_t code, const double* view, double d, float pri, int32_t pos1, int32_t pos2,
              int32_t id1, int32_t id2, int32_t rep1, int32_t rep2)
{
    std::memcpy(s.best, view, sizeof s.best);
    s.bestDist = d;
    s.bestPri = pri;
    s.pos1 = pos1, s.pos2 = pos2, s.id1 = id1, s.id2 = id2, s.rep1 = rep1, s.rep2 = rep2;
    SnapReportIds[0] = rep1;
    SnapReportIds[1] = rep2;
    s.improved = code;
}

// An ordinary candidate of one element.
void offer(Search& s, int32_t code, const double* view, float pri, const Rec& r, int32_t position)
{
    // Codes 2, 5 and 8 skip the filter because kindOn and kindFace have already worked the
    // constraint into their points.
    if (code != 2 && code != 5 && code != 8 && !passesConstraint(s, view)) return;
    const double d = std::fabs(view[0] - s.cursor[0]) + std::fabs(view[1] - s.cursor[1]);
    const double q = s.bestPri;
    bool wins;
    // Priority decides before distance: priority 2 at distance 50 beats priority 1 at distance 0.
    // At equal priority an earlier kind's point within s.t stays; otherwise the new one must be
    // closer by more than eps, so the first of two equally close points is kept.
    if (pri > q) wins = true;
    else if (pri < q) wins = false;
    else if (s.snapCode != 0 && s.bestDist <= s.t) wins = false;
    else wins = s.bestDist - d > s.eps;
    if (wins) {
        takeBest(s, code, view, d, pri, position, 0, r.key, 0, reportId(r), 0);
        s.bestIsCross = false;
    }
    listCandidate(s, code, view, position, 0, r.key, 0, reportId(r), 0);
}

void offerCross(Search& s, const double* view, const Rec& a, const Rec* b, int32_t posA, int32_t posB)
{
    if (!passesConstraint(s, view)) return;
    // A self-crossing has no second record and counts the first one's priority twice.
    const float pa = a.priority, pb = b ? b->priority : a.priority;
    const float pmax = std::max(pa, pb), pmin = std::min(pa, pb);
    const double d = std::fabs(view[0] - s.cursor[0]) + std::fabs(view[1] - s.cursor[1]);
    const double q = s.bestPri;
    bool wins;
    // The higher priority of the pair is held against the best. At equal rank the crossing must be
    // closer, and within one pass it also loses if either its lower or its higher priority falls
    // below that of the best crossing: a closer 2/0 pair does not replace a 2/1 pair.
    if (pmin > q || pmax > q) wins = true;
    else if (pmax < q) wins = false;
    else if (s.snapCode != 0 && s.bestDist <= s.t) wins = false;
    else if (s.bestDist - d <= s.eps) wins = false;
    else if (s.bestIsCross && s.crossPass == s.passNo && (s.bestPriMin > pmin || s.bestPriMax > pmax)) wins = false;
    else wins = true;
    const int32_t id2 = b ? b->key : 0, rep2 = b ? reportId(*b) : 0;
    if (wins) {
        takeBest(s, 4, view, d, pmax, posA, posB, a.key, id2, reportId(a), rep2);
        s.bestIsCross = true;
        s.crossPass = s.passNo;
        s.bestPriMin = pmin;
        s.bestPriMax = pmax;
    }
    listCandidate(s, 4, view, posA, posB, a.key, id2, reportId(a), rep2);
}

// Returns a squared distance, to be compared with dx*dx + dy*dy. With a priority above 0 the
// largest number itself is the limit, so the cursor may be anywhere.
double tolerance2(const Search& s, const Rec& r)
{
    if (r.priority > 0) return azdmax;
    const double t = r.guide ? s.g : s.t;
    return t * t;
}

// The record's copy in the searched window's view; false when unusable.
bool viewCopy(const Search& s, const Rec& r, std::vector<double>& out)
{
    // aqCopyToView accepts circles, arcs and faces alone, so for records of other codes this ends
    // in false even when a copy of good length is present.
    if (!r.copy || r.copyWords < 1 || r.copyWords > kCopyLimit) return false;
    // The 16 spare zeroed words give the conversions room to work; the resize at the end cuts them
    // off again.
    out.assign(static_cast<size_t>(r.copyWords) + 16, 0.0);
    const int32_t from = r.window != 0 ? r.window : s.window;
    if (aqCopyToView(from, r.copy, r.copyWords, out.data(), static_cast<int32_t>(out.size())) != 0) return false;
    // A record of another window is first brought into that window's view and from there into the
    // searched one, since the cursor is in the searched window's view. Window 0 in a record means
    // the searched window.
    if (from != s.window) {
        std::vector<double> moved(out.size());
        int32_t written = 0;
        if (aqztrss(from, out.data(), r.copyWords, s.window, moved.data(), static_cast<int32_t>(moved.size()),
                    &written) != 0)
            return false;
        out = moved;
    }
    out.resize(static_cast<size_t>(r.copyWords));
    return true;
}

// The flat 2D forms carry the 3D code plus 10000, so 10011 and 11 both give 11.
int32_t baseCode(int32_t code) { return code % 10000; }
bool circleOrArc(int32_t code) { return baseCode(code) == 10 || baseCode(code) == 11; }

void kindCentre(Search& s, const std::vector<Rec>& recs)
{
    for (const Rec& r : recs) {
        if (!circleOrArc(r.code)) continue;
        std::vector<double> copy;
        if (!viewCopy(s, r, copy)) continue;
        double c[3];
        if (aqArcCentre(copy.data(), c) != 0) continue;
        if (s.kind < 3) c[2] = 0;
        const double dx = c[0] - s.cursor[0], dy = c[1] - s.cursor[1];
        // The reach is a circle round the cursor, while offer ranks by |dx| + |dy|: an offset of
        // (3, 4) is tested as 25 against the squared tolerance but ranked with distance 7.
        if (dx * dx + dy * dy >= tolerance2(s, r)) continue;
        offer(s, 7, c, r.priority, r, r.displayPosition);
    }
}

void kindEnd(Search& s, const std::vector<Rec>& recs)
{
    for (const Rec& r : recs) {
        const int32_t b = baseCode(r.code);
        // Of the guides, arcs and elements of code 2 alone have ends to offer.
        if (r.guide && b != 11 && b != 2) continue;
        if (b == 10 || b == 12 || b == 17) continue;
        double out[3];
        // An arc's ends come from the record's copy, so an arc without a usable copy gives no end
        // point; the other codes are left to a8SnapVertex and the primitive behind the record.
        if (b == 11) {
            std::vector<double> copy;
            if (!viewCopy(s, r, copy)) continue;
            double ends[6];
            if (aqArcEnds(copy.data(), ends) != 0) continue;
            const double* best = nullptr;
            // Starting from the tolerance makes one loop do both jobs: an end must lie strictly
            // inside the reach, and the second replaces the first only when it is closer.
            double bd = tolerance2(s, r);
            for (int i = 0; i < 2; ++i) {
                const double dx = ends[3 * i] - s.cursor[0], dy = ends[3 * i + 1] - s.cursor[1];
                if (dx * dx + dy * dy < bd) bd = dx * dx + dy * dy, best = ends + 3 * i;
            }
            if (!best) continue;
            std::memcpy(out, best, sizeof out);
        } else {
            if (!r.display) continue;
            const int32_t endsOnly = b == 13 || b == 16 || b == 55 ? 1 : 0;
            if (a8SnapVertex(s.cursor, tolerance2(s, r), r.display, endsOnly, out) != 0) continue;
        }
        if (s.kind < 3) out[2] = 0;
        offer(s, 1, out, r.priority, r, r.displayPosition);
    }
}

void kindMid(Search& s, const std::vector<Rec>& recs)
{
    for (const Rec& r : recs) {
        const int32_t b = baseCode(r.code);
        if (r.guide || b == 10 || b == 12 || b == 17) continue;
        const int32_t mode = b == 11 || b == 13 || b == 16 || b == 55 ? 1 : 0;
        double out[3];
        bool found = false;
        if (b == 11) {
            // An arc whose copy length is out of range gives no middle at all, even when a
            // primitive stands behind the record.
            if (r.copyWords < 1 || r.copyWords > kCopyLimit) continue;
            std::vector<double> copy;
            // The copy is used under projection 1 only. Under another projection, or when the copy
            // yields nothing, the test below tries the primitive behind the record.
            if (projectionOf(s.window) == 1 && viewCopy(s, r, copy)) found = a8phxx(s.cursor, tolerance2(s, r), copy.data(), 1, out) == 0;
        }
        if (!found && r.display) found = a8phxx(s.cursor, tolerance2(s, r), r.display, mode, out) == 0;
        if (!found) continue;
        if (s.kind < 3) out[2] = 0;
        offer(s, 3, out, r.priority, r, r.displayPosition);
    }
}

// The closest points of two infinite lines (p + s u, q + t v); false when parallel.
bool lineMeet(const double* p, const double* u, const double* q, const double* v, double* a, double* b, double* sOut)
{
    const double w[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    const double uu = dot(u, u), uv = dot(u, v), vv = dot(v, v), uw = dot(u, w), vw = dot(v, w);
    // This is the squared length of u x v, near 0 for parallel lines. The limit grows with the
    // vectors' lengths, so long vectors are not taken for crossing lines through rounding alone.
    const double den = uu * vv - uv * uv;
    if (std::fabs(den) <= 1e-18 * std::max(1.0, uu * vv)) return false;
    // For p = (0,0,0), u = (2,0,0), q = (1,-1,0), v = (0,1,0): w = (-1,1,0), den = 4, sp = 2 / 4 =
    // 0.5 and tq = 4 / 4 = 1, so a and b are both (1,0,0). sp counts in lengths of u, so 0 to 1
    // spans the segment.
    const double sp = (uv * vw - vv * uw) / den, tq = (uu * vw - uv * uw) / den;
    for (int i = 0; i < 3; ++i) a[i] = p[i] + sp * u[i], b[i] = q[i] + tq * v[i];
    *sOut = sp;
    return true;
}

// The first two points of a primitive in model coordinates.
bool firstSegment(const Search& s, const double* prim, double* a, double* b)
{
    const int32_t code = codeOf(prim), count = countOf(prim);
    // Word 0 is the header. A code of 10005 gives dim 2: the first point is in words 1 and 2, the
    // second in words 3 and 4, and both heights are 0.
    const int32_t dim = code > 10000 ? 2 : 3;
    if (count < 2 * dim) return false;
    double va[3] = {prim[1], prim[2], dim == 3 ? prim[3] : 0.0};
    double vb[3] = {prim[1 + dim], prim[2 + dim], dim == 3 ? prim[3 + dim] : 0.0};
    toModel(s, va, a);
    toModel(s, vb, b);
    return true;
}

void kindOn(Search& s, const std::vector<Rec>& recs)
{
    for (const Rec& r : recs) {
        const int32_t b = baseCode(r.code);
        // The point is sought on the hit primitive, not on the primitive behind the record; a
        // record without one, or with one of code 2, has no such point.
        if (!r.hit || baseCode(codeOf(r.hit)) == 2) continue;
        std::vector<double> copy;
        bool usable = false;
        if (circleOrArc(b)) {
            if (r.copyWords < 1 || r.copyWords > kCopyLimit) continue;
            usable = viewCopy(s, r, copy);
        }
        const double tol = r.guide ? s.g : s.t;
        const double lim = r.priority > 0 ? azdmax : tol;
        double out[3];
        bool found = false;
        if (s.constraint == 0) {
            // The copy of a circle or arc is tried first, and the hit primitive serves when that
            // finds nothing.
            if (usable) found = a8SnapOnElement(s.cursor, tol, copy.data(), out) == 0;
            if (!found) found = a8SnapOnElement(s.cursor, tol, r.hit, out) == 0;
        } else if (s.constraint == 2) {
            double a[3], bb[3];
            if (!firstSegment(s, r.hit, a, bb)) continue;
            const double u[3] = {bb[0] - a[0], bb[1] - a[1], bb[2] - a[2]};
            double pa[3], pb[3], k = 0;
            if (!lineMeet(a, u, s.geometry, s.geometry + 3, pa, pb, &k)) {
                // Coincident lines: any point of the element.
                double w[3] = {s.geometry[0] - a[0], s.geometry[1] - a[1], s.geometry[2] - a[2]};
                // |u x w| / |u| is the distance of the constraint's point from the element's line.
                // Parallel lines within eps count as one line, and then the element is snapped to
                // as if there were no constraint.
                double cr[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
                const double uu = std::sqrt(dot(u, u));
                if (uu > 0 && std::sqrt(dot(cr, cr)) / uu <= s.eps)
                    found = a8SnapOnElement(s.cursor, tol, r.hit, out) == 0;
            } else {
                const double gap[3] = {pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]};
                const double uu = std::sqrt(dot(u, u));
                // Turns the length eps into a share of the segment: on a segment 10 long, 1e-6
                // becomes 1e-7. The meeting point may then overshoot either end by eps, whatever
                // the segment's length.
                const double e = uu > 0 ? s.eps / uu : 0;
                // Lines in space may pass without touching, so the gap between their closest
                // points must vanish too. toView has to come before the cursor tests because it
                // fills out.
                if (std::sqrt(dot(gap, gap)) <= s.eps && k >= -e && k <= 1 + e && toView(s, pa, out) &&
                    std::fabs(out[0] - s.cursor[0]) <= lim && std::fabs(out[1] - s.cursor[1]) <= lim)
                    found = true;
            }
        } else {
            double a[3], bb[3];
            if (!firstSegment(s, r.hit, a, bb)) continue;
            const double* n = s.geometry + 3;
            const double nl = std::sqrt(dot(n, n));
            if (nl <= 0) continue;
            // Signed distances of the segment's two ends from the constraint plane; different
            // signs mean that the segment goes through it.
            const double da = (dot(a, n) - dot(s.geometry, n)) / nl, db = (dot(bb, n) - dot(s.geometry, n)) / nl;
            if (std::fabs(da) <= s.eps && std::fabs(db) <= s.eps) {
                found = a8SnapOnElement(s.cursor, tol, r.hit, out) == 0;
            } else if ((da <= s.eps && db >= -s.eps) || (da >= -s.eps && db <= s.eps)) {
                // da = 3 and db = -1 give k = 3 / 4, three quarters of the way from a to bb. The
                // divisor cannot be 0: equal distances that pass this condition lie within eps and
                // were taken by the branch above.
                const double k = da / (da - db);
                const double m[3] = {a[0] + k * (bb[0] - a[0]), a[1] + k * (bb[1] - a[1]), a[2] + k * (bb[2] - a[2])};
                const double l2 = r.priority > 0 ? azdmax : tol * tol;
                if (toView(s, m, out)) {
                    const double dx = out[0] - s.cursor[0], dy = out[1] - s.cursor[1];
                    found = dx * dx <= l2 && dy * dy <= l2;
                }
            }
        }
        if (!found) continue;
        if (s.kind < 3) out[2] = 0;
        offer(s, 2, out, r.priority, r, r.displayPosition);
    }
}

void kindCross(Search& s, const std::vector<Rec>& recs, const SnapStream& buf)
{
    // Numbers the pass so that offerCross applies its rule on paired priorities only against a
    // best crossing of the same pass.
    ++s.passNo;
    for (size_t i = 0; i < recs.size(); ++i) {
        const Rec& a = recs[i];
        std::vector<double> copyA;
        const bool curveA = circleOrArc(a.code);
        if (curveA && (a.copyWords < 1 || a.copyWords > kCopyLimit)) continue;
        // The copy serves for positive keys only, so guides, whose keys are negative, go through
        // their primitives.
        const bool usableA = curveA && a.key > 0 && viewCopy(s, a, copyA);
        const double* primA = a.display ? a.display : a.hit;
        // Starting at i + 1 tries each pair once and keeps a record from being crossed with
        // itself; self-crossings have their own loop below.
        for (size_t j = i + 1; j < recs.size(); ++j) {
            const Rec& b = recs[j];
            std::vector<double> copyB;
            const bool curveB = circleOrArc(b.code);
            if (curveB && (b.copyWords < 1 || b.copyWords > kCopyLimit)) continue;
            const bool usableB = curveB && b.key > 0 && viewCopy(s, b, copyB);
            const double* primB = b.display ? b.display : b.hit;
            // The guide tolerance applies only when both records are guides; a guide crossing an
            // ordinary element has to meet the ordinary one.
            double tol2 = (a.guide && b.guide) ? s.g * s.g : s.t * s.t;
            if (a.priority > 0 || b.priority > 0) tol2 = azdmax;
            double out[6];
            bool found = false;
            if (usableA || usableB)
                found = aqCurveCross(s.cursor, tol2, usableA ? copyA.data() : primA, usableB ? copyB.data() : primB,
                                     out) == 0;
            // Also the second chance when the curve routine refuses the pair or finds no crossing
            // in reach.
            if (!found && primA && primB) found = a8SnapCross(s.cursor, tol2, primA, primB, out) == 0;
            if (!found) continue;
            // out holds the crossing as a point on each element. Different heights, such as 0 and
            // 5, mean that the two only appear to cross on the screen, which counts in a plan
            // window alone.
            if (!s.plan && std::fabs(out[2] - out[5]) > s.eps) continue;
            if (s.kind < 3) out[2] = 0;
            offerCross(s, out, a, &b, a.displayPosition, b.displayPosition);
        }
    }
    // Self-crossings of the primitives behind each record.
    for (const Rec& r : recs) {
        // When display has fallen back to the hit primitive there is no separate element behind
        // the record to test.
        if (!r.display || r.display == r.hit) continue;
        const int32_t b = baseCode(codeOf(r.display));
        if (b == 25 || b == 26) continue;
        double out[6];
        if (a8pix1(s.cursor, tolerance2(s, r), r.display, out) != 0) continue;
        if (!s.plan && std::fabs(out[2] - out[5]) > s.eps) continue;
        if (s.kind < 3) out[2] = 0;
        offerCross(s, out, r, nullptr, r.displayPosition, 0);
    }
    (void)buf;
}

void offerFace(Search& s, const double* view, const Rec& r, int32_t position, int32_t code)
{
    const double d = std::fabs(view[0] - s.cursor[0]) + std::fabs(view[1] - s.cursor[1]);
    const double q = s.bestPri;
    bool wins;
    // The first face is measured against the result of the earlier kinds: it needs at least their
    // priority, and at equal priority it loses to a point they found within s.t. Later faces
    // compete with the best face by distance, and within eps of each other the one with the
    // greater view z wins.
    if (!s.faceAny) wins = r.priority >= q && !(s.snapCode != 0 && s.asideDist <= s.t && r.priority == q);
    else if (r.priority > q) wins = true;
    else if (r.priority < q) wins = false;
    else if (s.snapCode != 0 && s.asideDist <= s.t) wins = false;
    else wins = s.bestDist - d > s.eps || (std::fabs(s.bestDist - d) <= s.eps && view[2] - s.faceBestZ > s.eps);
    if (wins) {
        takeBest(s, code, view, d, r.priority, position, 0, r.key, 0, reportId(r), 0);
        s.faceAny = true;
        s.faceBestZ = view[2];
        s.bestIsCross = false;
    }
    listCandidate(s, code, view, position, 0, r.key, 0, reportId(r), 0);
}

// The outline of a face (view coordinates) in model coordinates; false
// when it is not a closed polyline of at least three points.
bool faceOutline(const Search& s, const double* face, std::vector<std::array<double, 3>>& out)
{
    out.clear();
    const int32_t code = codeOf(face), count = countOf(face);
    if (count < 1) return false;
    const bool flat = code > 10000;
    const int32_t dim = flat ? 2 : 3;
    const int32_t values = countOf(face + 1);
    // The outline is an element nested in the face: its header is at face + 1 and its points start
    // at face + 2. Three flat points are 6 values, so the face must count at least 7 words, the
    // nested header included.
    if (codeOf(face + 1) != (flat ? 10008 : 8) || values < 3 * dim || values + 1 > count) return false;
    for (int32_t k = 0; k + dim <= values; k += dim) {
        const double* q = face + 2 + k;
        const double v[3] = {q[0], q[1], flat ? 0.0 : q[2]};
        std::array<double, 3> m{};
        toModel(s, v, m.data());
        out.push_back(m);
    }
    return out.size() >= 3;
}

// A face point on the constraint line: where the line meets the face's
// plane, or, for a line lying in that plane, the face under the cursor's
// foot on the line.
bool faceOnLine(const Search& s, const double* face, double t, double* out)
{
    std::vector<std::array<double, 3>> v;
    if (!faceOutline(s, face, v)) return false;
    double normal[3];
    // The plane is built from the first three outline points alone, so a face for which they give
    // no normal yields no point.
    const double three[9] = {v[0][0], v[0][1], v[0][2], v[1][0], v[1][1], v[1][2], v[2][0], v[2][1], v[2][2]};
    if (m_a6pnr3(three, 3, normal) != 0) return false;
    const double plane[6] = {v[0][0], v[0][1], v[0][2], normal[0], normal[1], normal[2]};
    const double* lp = s.geometry;
    const double* lv = s.geometry + 3;
    // The constraint holds a point and a direction, while the plane and foot routines take a line
    // as two points.
    const double line[6] = {lp[0], lp[1], lp[2], lp[0] + lv[0], lp[1] + lv[1], lp[2] + lv[2]};
    double m[3];
    int32_t flag = -9;
    // The trial may set the global error code; putting it back keeps a face that merely does not
    // fit from looking like a failure of the search.
    const int32_t saved = azerr;
    const int32_t st = m_a6pcn1(plane, line, m, &flag);
    azerr = saved;
    bool found = false;
    if (st == 0 && flag == 2) {
        found = toView(s, m, out) && std::fabs(out[0] - s.cursor[0]) <= t && std::fabs(out[1] - s.cursor[1]) <= t;
    } else if (st == 0 && flag == 0) {
        double cursor[3], foot[3], footView[3];
        toModel(s, s.cursor, cursor);
        // The line lies in the face's plane, so it has no single meeting point. The cursor's foot
        // on the line stands in for the cursor, and the face is searched round that foot.
        if (m_a6bf1(3, cursor, line, foot) != 0 || !toView(s, foot, footView)) return false;
        found = a8psxx(footView, t * t, face, out) == 0;
    }
    // Tightens the square reach used above to |dx| + |dy|: an offset of 0.6 t in both directions
    // passes the square test but sums to 1.2 t and is refused.
    return found && std::fabs(out[0] - s.cursor[0]) + std::fabs(out[1] - s.cursor[1]) <= t;
}

// A face point on the constraint plane: the face's outline cut by the
// plane gives segments across the face; the point of one nearest the
// cursor, within t, the nearest of them (or the one in front).
bool faceOnPlane(const Search& s, const double* face, double t, double* out)
{
    std::vector<std::array<double, 3>> v;
    if (!faceOutline(s, face, v)) return false;
    const double* plane = s.geometry;
    double pair[6];
    int32_t inPair = 0;
    bool kept = false;
    double bestDist = azdmax, bestZ = 0;
    // The modulo closes the outline with an edge from the last point back to the first. Two cuts
    // in a row make one segment across the face, which is measured and then dropped to start the
    // next pair.
    for (size_t i = 0; i < v.size(); ++i) {
        const auto& a = v[i];
        const auto& b = v[(i + 1) % v.size()];
        const double edge[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
        double cut[3] = {};
        int32_t kind = -9, end = 0;
        const int32_t saved = azerr;
        const int32_t st = m_a6pcn2(plane, edge, cut, &kind, &end);
        azerr = saved;
        if (st != 0) continue;
        if (kind == 0) {
            // An edge lying in the plane is itself a segment, so it replaces a single cut
            // collected before. It is measured when the plane next cuts an edge.
            if (inPair < 2) {
                std::memcpy(pair, edge, sizeof pair);
                inPair = 2;
                continue;
            }
            // The outline runs along the plane: the face itself decides.
            return a8psxx(s.cursor, t * t, face, out) == 0;
        }
        if (kind != 2 && kind != 3 && kind != 4) continue;
        if (inPair < 2) std::memcpy(pair + 3 * inPair++, cut, 3 * sizeof(double));
        if (inPair < 2) continue;
        double cursor[3], nearest[3], view[3];
        int32_t pos = 0;
        toModel(s, s.cursor, cursor);
        if (m_a6bf3(3, cursor, pair, nearest, &pos) == 0 && toView(s, nearest, view)) {
            const double d = std::fabs(view[0] - s.cursor[0]) + std::fabs(view[1] - s.cursor[1]);
            // Within t the nearest segment wins, and at distances equal to within eps the one with
            // the greater view z.
            if (d <= t && (bestDist - d > s.eps || (std::fabs(bestDist - d) <= s.eps && view[2] - bestZ > s.eps))) {
                std::memcpy(out, view, sizeof view);
                bestDist = d, bestZ = view[2];
                kept = true;
            }
        }
        inPair = 0;
    }
    return kept;
}

void kindFace(Search& s, const SnapStream& buf)
{
    // Distances start afresh so that faces compete among themselves. The earlier best distance is
    // set aside for offerFace, and comes back at the end if no face won; otherwise the untouched
    // best point would be left with the wrong distance.
    s.asideDist = s.bestDist;
    s.bestDist = azdmax;
    s.faceAny = false;
    const double* p = buf.words;
    const double* end = buf.words + buf.length;
    // Carries the key and priority of the last record read to the faces behind it; faces before
    // the first record count with key 0 and priority 0.
    Rec current;
    while (p && p < end) {
        const int32_t n = elementWords(p, end);
        if (n == 0) break;
        if (codeOf(p) == kSnapRecordCode) {
            SnapRecordView v;
            if (aqReadSnapRecord(buf.words, buf.length, static_cast<int32_t>(p - buf.words), &v) == 0) {
                current = Rec{};
                current.key = v.key, current.subId = v.subId, current.priority = v.priority;
            }
            // The record's copy is in model coordinates: the faces that
            // count follow the record.
            p += n;
            continue;
        }
        const int32_t b = baseCode(codeOf(p));
        if (b == 25 || b == 26) {
            const double t = current.priority > 0 ? azdmax : s.t;
            double out[3];
            bool found = false;
            if (s.constraint == 0) {
                found = a8psxx(s.cursor, t * t, p, out) == 0;
            } else if (s.constraint == 2) {
                found = faceOnLine(s, p, t, out);
            } else if (s.constraint == 1) {
                found = faceOnPlane(s, p, t, out);
            }
            if (found) {
                if (s.kind < 3) out[2] = 0;
                // aqzhq tells which way the face is turned: 8 is reported for the reversed side
                // and 5 for the other.
                const int32_t code = aqzhq(s.window, p) ? 8 : 5;
                offerFace(s, out, current, static_cast<int32_t>(p - buf.words) + 1, code);
            }
        }
        p += n;
    }
    if (!s.faceAny) s.bestDist = s.asideDist;
}

// at is 1-based and must lie between 1 and the list's count, as nothing is checked here.
void chooseEntry(int32_t at, double* point, int32_t* elementId, int32_t* snapCode, int32_t window)
{
    const Candidate& c = gList.entries[at - 1];
    *snapCode = c.code;
    *elementId = c.id1;
    SnapReportIds[0] = c.rep1;
    SnapReportIds[1] = c.rep2;
    std::memcpy(point, c.point, sizeof c.point);
    // A grid point has code 0 and no element behind it, so it leaves no trace.
    if (c.code >= 1) aqSnapTrace(window, c.pos1, c.pos2, c.code, c.id1, c.id2, point);
}

}  // namespace

void resetSnap()
{
    const int32_t initial[12] = {1, 1, 1, 1, 1, 1, 1, 1, 20000, 0, 20000, 0};
    std::memcpy(SnapSettings, initial, sizeof initial);
    SnapReportIds[0] = SnapReportIds[1] = 0;
    gList = CandidateList{};
    gProjection = 1;
    gDistance = 1.0;
}

}  // namespace kv::input

using namespace kv::input;

extern "C" KV_EXPORT int32_t aqSnapProj(double* distance)
{
    if (distance) *distance = gDistance;
    return gProjection;
}

int32_t aqSnapCandidateCount(void) { return gList.count; }
// Must be called before a new search when the list is filled: until then aqSnapSearch hands out
// stored entries and ignores the cursor. Old entries stay in memory behind the count.
void aqSnapCandidatesClear(void)
{
    gList.count = 0;
    gList.current = 0;
}

// Tries the kinds in kOrder on the records of the snap buffer, lets them compete in one Search and
// returns the winner in model coordinates. With cycle set it also fills the candidate list, and
// later calls step through that. When nothing is found, point receives the cursor and the code and
// element are 0.
void aqSnapSearch(int32_t constraint, int32_t cycle, int32_t window, const double* geometry, const double* cursor,
                  double* point, int32_t* elementId, int32_t* snapCode)
{
    if (gList.count > 0) {
        // Steps forward with 1 and backward with 2, wrapping at the ends: of 5 entries, 5 is
        // followed by 1 and 1 is preceded by 5. Any other value repeats the current entry.
        if (cycle == 1) gList.current = gList.current >= gList.count ? 1 : gList.current + 1;
        else if (cycle == 2) gList.current = gList.current <= 1 ? gList.count : gList.current - 1;
        if (gList.current < 1) gList.current = 1;
        chooseEntry(gList.current, point, elementId, snapCode, window);
        return;
    }
    Search s;
    s.window = window;
    s.kind = windowKind(window);
    s.constraint = constraint;
    s.cycle = cycle;
    m_a6z7eg(&s.eps);
    s.plan = awIsPlanWin(window) != 0;
    const double scale = displayScale(window);
    // The apertures are divided by the display scale, so the reach in view units shrinks as the
    // scale grows: an aperture of 5 at scale 2 reaches 2.5.
    s.t = bwPickAperture / scale;
    s.g = bwSnapAperture / scale;
    *snapCode = 0;
    *elementId = 0;
    SnapReportIds[0] = SnapReportIds[1] = 0;
    // Kept in model coordinates as the answer when nothing is found; as a copy it also holds when
    // the caller passes one array as cursor and point.
    const double saved[3] = {cursor[0], cursor[1], cursor[2]};
    if (!toView(s, saved, s.cursor)) std::memcpy(s.cursor, saved, sizeof s.cursor);
    gProjection = projectionOf(window);
    {
        double frame[12], target[3], distance = 1, depth[2];
        if (awGetViewFrameEx(window, frame, target, &distance, depth) == 0) gDistance = distance;
    }
    if (constraint != 0 && geometry) std::memcpy(s.geometry, geometry, sizeof s.geometry);
    const SnapStream& buf = *aqSnapBuffer();
    const std::vector<Rec> recs = readRecords(buf);
    // Cycling needs every kind to fill the list, and with priorities a later kind may outrank an
    // earlier find. In both cases the loop must not stop at the first success.
    s.collection = cycle != 0;
    for (const Rec& r : recs)
        if (r.priority != 0) s.collection = true;
    for (int32_t k = 0; kOrder[k] != 0; ++k) {
        const int32_t kind = kOrder[k];
        const int32_t index = kind == 6 ? 5 : kind == 5 ? 4 : kind - 1;
        if (SnapSettings[index] == 0) continue;
        s.improved = 0;
        switch (kind) {
        case 6: kindCentre(s, recs); break;
        case 1: kindEnd(s, recs); break;
        case 4: kindCross(s, recs, buf); break;
        case 3: kindMid(s, recs); break;
        case 2: kindOn(s, recs); break;
        case 5: kindFace(s, buf); break;
        default: break;
        }
        if (s.improved != 0) {
            // Settles the kind's result before the next kind runs; the offering functions read it
            // to protect a point already found within s.t.
            s.snapCode = s.improved;
            if (!s.collection) break;
        }
    }
    if (cycle != 0) {
        if (gList.count < 30 && hasWorkPlane(window)) {
            double snapped[3], onPlane[3];
            int32_t flag = 0;
            awGridSnap(window, currentCs(), saved, snapped, onPlane, &flag);
            if (flag) {
                Candidate& c = gList.entries[gList.count++];
                // Clearing the list resets only its counters, so the slot may still hold the codes
                // and positions of an older candidate.
                c = Candidate{};
                std::memcpy(c.point, snapped, sizeof c.point);
            }
        }
        if (gList.count == 0) {
            std::memcpy(point, saved, sizeof saved);
            return;
        }
        // Brings an entry of the best point's element to the front. The match is by pos1 alone, so
        // it is the first entry listed for that element; without a best, pos1 is 0 and matches the
        // grid point.
        if (gList.count > 1)
            for (int32_t i = 0; i < gList.count; ++i)
                if (gList.entries[i].pos1 == s.pos1) {
                    if (i != 0) std::swap(gList.entries[0], gList.entries[i]);
                    break;
                }
        gList.current = 1;
        // The front entry is passed over at once: with 4 entries, cycle 1 starts at 2 and cycle 2
        // at 4. Later calls go on from there.
        if (cycle == 1) gList.current = gList.count > 1 ? 2 : 1;
        else if (cycle == 2) gList.current = gList.count;
        chooseEntry(gList.current, point, elementId, snapCode, window);
        return;
    }
    if (s.snapCode == 0) {
        std::memcpy(point, saved, sizeof saved);
        return;
    }
    *snapCode = s.snapCode;
    toModel(s, s.best, point);
    *elementId = s.id1;
    aqSnapTrace(window, s.pos1, s.pos2, s.snapCode, s.id1, s.id2, point);
}

// Copies the words and converts them in place, so out may already be overwritten when 2 or 3 is
// reported. Error 1 is a bad length, 2 a code other than circle, arc or face, and 3 a failed
// conversion.
int32_t aqCopyToView(int32_t window, const double* copy, int32_t words, double* out, int32_t capacity)
{
    if (words < 1 || words > capacity) return kv::fail(1);
    std::memcpy(out, copy, sizeof(double) * static_cast<size_t>(words));
    const int32_t code = codeOf(out);
    if (baseCode(code) != 10 && baseCode(code) != 11 && baseCode(code) != 25 && baseCode(code) != 26)
        return kv::fail(2);
    if (code > 10000) return 0;  // 2D forms are already in the window's plane
    return convertElement(window, out, true) ? 0 : kv::fail(3);
}

// An arc stores its start and then its end, before centre and radius. Flat arcs have two values
// per point and get z = 0, so callers can read six values in either case.
int32_t aqArcEnds(const double* copy, double* ends)
{
    const int32_t code = codeOf(copy), count = countOf(copy);
    const double* p = copy + 1;
    if (code == 11 && count >= 6) {
        std::memcpy(ends, p, 6 * sizeof(double));
        return 0;
    }
    if (code == 10011 && count >= 4) {
        ends[0] = p[0], ends[1] = p[1], ends[2] = 0, ends[3] = p[2], ends[4] = p[3], ends[5] = 0;
        return 0;
    }
    return kv::fail(1);
}

// The centre follows the points on the curve: one for a circle, two for an arc. That puts it at
// value 3 or 6 in space, and at value 2 or 4 in the flat forms.
int32_t aqArcCentre(const double* copy, double* centre)
{
    const int32_t code = codeOf(copy), count = countOf(copy);
    const double* p = copy + 1;
    if (code == 10 && count >= 6) std::memcpy(centre, p + 3, 3 * sizeof(double));
    else if (code == 11 && count >= 9) std::memcpy(centre, p + 6, 3 * sizeof(double));
    else if (code == 10010 && count >= 4) centre[0] = p[2], centre[1] = p[3], centre[2] = 0;
    else if (code == 10011 && count >= 6) centre[0] = p[4], centre[1] = p[5], centre[2] = 0;
    else return kv::fail(1);
    return 0;
}

namespace {

struct Circle {
    double centre[3], start[3], end[3], radius, normal[3];
    bool arc, flat;
};

bool readCircle(const double* e, Circle& c)
{
    const int32_t code = codeOf(e), count = countOf(e);
    const double* p = e + 1;
    c = Circle{};
    // Flat forms carry no normal, so theirs stays the z axis.
    c.normal[2] = 1;
    switch (code) {
    case 10:
        if (count < 10) return false;
        std::memcpy(c.start, p, 24), std::memcpy(c.centre, p + 3, 24), c.radius = p[6];
        std::memcpy(c.normal, p + 7, 24);
        // A full circle ends where it starts; arc stays false, so onLocal accepts every point on
        // it.
        std::memcpy(c.end, c.start, 24);
        return true;
    case 11:
        if (count < 13) return false;
        std::memcpy(c.start, p, 24), std::memcpy(c.end, p + 3, 24), std::memcpy(c.centre, p + 6, 24);
        c.radius = p[9];
        std::memcpy(c.normal, p + 10, 24);
        c.arc = true;
        return true;
    case 10010:
        if (count < 5) return false;
        c.start[0] = p[0], c.start[1] = p[1], c.centre[0] = p[2], c.centre[1] = p[3], c.radius = p[4];
        std::memcpy(c.end, c.start, 24);
        c.flat = true;
        return true;
    case 10011:
        if (count < 7) return false;
        c.start[0] = p[0], c.start[1] = p[1], c.end[0] = p[2], c.end[1] = p[3], c.centre[0] = p[4], c.centre[1] = p[5];
        c.radius = p[6];
        c.arc = c.flat = true;
        return true;
    default: return false;
    }
}

// The axes must be unit vectors at right angles: only then do the dot products in local give
// coordinates that global turns back into the same point.
struct Frame {
    double o[3], x[3], y[3], z[3];
    void local(const double* p, double* l) const
    {
        const double d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
        l[0] = dot(d, x), l[1] = dot(d, y), l[2] = dot(d, z);
    }
    void global(const double* l, double* p) const
    {
        for (int i = 0; i < 3; ++i) p[i] = o[i] + l[0] * x[i] + l[1] * y[i] + l[2] * z[i];
    }
};

// Leaves a zero vector as it is instead of dividing by 0; aqCurveCross relies on this to notice a
// missing x axis.
void normalise(double* v)
{
    const double l = std::sqrt(dot(v, v));
    if (l > 0) v[0] /= l, v[1] /= l, v[2] /= l;
}

// Whether local angle a lies on an arc from angle 0 to end (ccw when sweep > 0).
bool onArc(double angle, double endAngle, bool ccw, double eps)
{
    const double twoPi = 2 * M_PI;
    auto norm = [&](double v) {
        v = std::fmod(v, twoPi);
        return v < 0 ? v + twoPi : v;
    };
    // Clockwise arcs are mirrored so that one comparison serves both directions: end -90 degrees
    // and angle -45 become 90 and 45, and the point is on the arc.
    double a = norm(ccw ? angle : -angle), e = norm(ccw ? endAngle : -endAngle);
    // An end that coincides with the start means a full turn, not an empty arc.
    if (e <= eps) e = twoPi;
    // The second test catches angles that rounding has put just below 0 and norm has moved to
    // almost a full turn.
    return a <= e + eps || a >= twoPi - eps;
}

}  // namespace

int32_t aqCurveCross(const double* cursor, double tolerance2, const double* a, const double* b, double* out)
{
    double eps = 1e-6;
    m_a6z7eg(&eps);
    const int32_t ca = baseCode(codeOf(a)), cb = baseCode(codeOf(b));
    const bool segA = ca == 5 || ca == 4, segB = cb == 5 || cb == 4;
    if ((segA && segB) || (!segA && ca != 10 && ca != 11) || (!segB && cb != 10 && cb != 11)) return kv::fail(1);
    Circle first;
    const double* other = b;
    const double* defining = a;
    // The frame and the first circle must come from a circle or arc, so a segment given first
    // changes places. The check above has made sure that one of the two is a curve.
    if (segA) std::swap(defining, other);
    if (!readCircle(defining, first)) return kv::fail(1);
    Frame f;
    const bool flat = codeOf(a) > 10000 || codeOf(b) > 10000;
    if (flat) {
        f = Frame{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    } else {
        std::memcpy(f.o, first.centre, 24);
        std::memcpy(f.z, first.normal, 24);
        normalise(f.z);
        // The x axis points from the centre to the start. Its part along the normal is removed, so
        // the axes stay at right angles even when the stored start lies slightly off the circle's
        // plane.
        for (int i = 0; i < 3; ++i) f.x[i] = first.start[i] - first.centre[i];
        const double k = dot(f.x, f.z);
        for (int i = 0; i < 3; ++i) f.x[i] -= k * f.z[i];
        normalise(f.x);
        f.y[0] = f.z[1] * f.x[2] - f.z[2] * f.x[1];
        f.y[1] = f.z[2] * f.x[0] - f.z[0] * f.x[2];
        f.y[2] = f.z[0] * f.x[1] - f.z[1] * f.x[0];
        // A unit axis gives 1 and a zero one 0, so this refuses a circle whose start coincides
        // with its centre.
        if (dot(f.x, f.x) < 0.5) return kv::fail(1);
    }
    struct Local {
        double c[3], r;
        bool arc, ccw;
        double endAngle, startAngle;
    };
    auto localCircle = [&](const Circle& c, Local& l) {
        f.local(c.centre, l.c);
        double s[3], e[3];
        f.local(c.start, s);
        f.local(c.end, e);
        double n[3] = {0, 0, 1};
        if (!c.flat) {
            double nz[3];
            std::memcpy(nz, c.normal, 24);
            normalise(nz);
            // The cosine between the two normals: 1 or -1 means parallel planes, and anything else
            // is refused because the plane formulas below would not hold.
            n[2] = dot(nz, f.z);
            if (std::fabs(n[2] * n[2] - 1) > eps) return false;
        }
        l.r = std::fabs(c.radius);
        l.arc = c.arc;
        // A negative radius and a normal turned against the frame each reverse the direction:
        // radius -5 with an aligned normal runs clockwise, and with an opposite normal
        // counterclockwise again.
        l.ccw = (c.radius >= 0) == (n[2] > 0);
        l.startAngle = std::atan2(s[1] - l.c[1], s[0] - l.c[0]);
        l.endAngle = std::atan2(e[1] - l.c[1], e[0] - l.c[0]) - l.startAngle;
        return true;
    };
    Local la;
    if (!localCircle(first, la)) return kv::fail(1);
    std::vector<std::array<double, 3>> points;  // local, with the counterpart height
    std::vector<double> heights;
    auto onLocal = [&](const Local& l, const double* p) {
        if (!l.arc) return true;
        return onArc(std::atan2(p[1] - l.c[1], p[0] - l.c[0]) - l.startAngle, l.endAngle, l.ccw, 1e-9);
    };
    if (other == b ? !segB : !segA) {
        Circle second;
        if (!readCircle(other, second)) return kv::fail(1);
        Local lb;
        if (!localCircle(second, lb)) return kv::fail(1);
        const double dx = lb.c[0] - la.c[0], dy = lb.c[1] - la.c[1];
        const double d = std::sqrt(dx * dx + dy * dy);
        // Refuses circles that share a centre, lie too far apart or lie one inside the other. The
        // first test also keeps d from being 0 in the divisions below.
        if (d <= eps || d > la.r + lb.r + eps || d < std::fabs(la.r - lb.r) - eps) return kv::fail(1);
        // k is the distance from the first centre to the chord, and h is half the chord: two radii
        // of 5 at distance 6 give k = 36 / 12 = 3 and h = 4. The max keeps rounding at a touching
        // point from giving a negative root.
        const double k = (la.r * la.r - lb.r * lb.r + d * d) / (2 * d);
        const double h = std::sqrt(std::max(0.0, la.r * la.r - k * k));
        const double mx = la.c[0] + k * dx / d, my = la.c[1] + k * dy / d;
        for (int sgn = -1; sgn <= 1; sgn += 2) {
            const double p[3] = {mx + sgn * h * -dy / d, my + sgn * h * dx / d, 0};
            if (onLocal(la, p) && onLocal(lb, p)) {
                points.push_back({p[0], p[1], 0});
                // The second circle may lie in a parallel plane. Its height is recorded, so that
                // the caller can tell a real crossing from one that is only seen.
                heights.push_back(std::fabs(lb.c[2]) > eps ? lb.c[2] : 0.0);
            }
            if (h <= eps) break;
        }
    } else {
        const int32_t dim = codeOf(other) > 10000 ? 2 : 3;
        if (countOf(other) < 2 * dim) return kv::fail(1);
        double p0[3] = {other[1], other[2], dim == 3 ? other[3] : 0.0};
        double p1[3] = {other[1 + dim], other[2 + dim], dim == 3 ? other[3 + dim] : 0.0};
        double q0[3], q1[3];
        f.local(p0, q0);
        f.local(p1, q1);
        const bool off = std::fabs(q0[2]) > eps || std::fabs(q1[2]) > eps;
        const double ux = q1[0] - q0[0], uy = q1[1] - q0[1];
        const double A = ux * ux + uy * uy;
        // A segment that runs along the frame's z axis shrinks to a point in the plane and would
        // lead to a division by 0.
        if (A <= 0) return kv::fail(1);
        const double wx = q0[0] - la.c[0], wy = q0[1] - la.c[1];
        // Solves |w + t u| = r for t. With r = 5 and a segment from (-10,3) to (10,3): A = 400, B
        // = -400, C = 84, the root is 160, and t = 0.3 and 0.7 give x = -4 and 4.
        const double B = 2 * (ux * wx + uy * wy), C = wx * wx + wy * wy - la.r * la.r;
        const double disc = B * B - 4 * A * C;
        if (disc < 0) return kv::fail(1);
        const double sq = std::sqrt(disc);
        const double len = std::sqrt(A);
        for (int sgn = -1; sgn <= 1; sgn += 2) {
            const double t = (-B + sgn * sq) / (2 * A);
            // Lets the crossing overshoot the segment's ends by eps, measured as a length.
            if (t < -eps / len || t > 1 + eps / len) continue;
            const double p[3] = {q0[0] + t * ux, q0[1] + t * uy, 0};
            if (!onLocal(la, p)) continue;
            points.push_back({p[0], p[1], 0});
            heights.push_back(off ? q0[2] + t * (q1[2] - q0[2]) : 0.0);
            // The line touches the circle, so the other root would give the same point again.
            if (sq <= eps) break;
        }
    }
    int32_t best = -1;
    double bd = tolerance2;
    double bestPoint[6] = {};
    for (size_t i = 0; i < points.size(); ++i) {
        double g[3], h[3];
        f.global(points[i].data(), g);
        const double lh[3] = {points[i][0], points[i][1], heights[i]};
        f.global(lh, h);
        const double dx = g[0] - cursor[0], dy = g[1] - cursor[1];
        // The limit tightens with each hit, so the loop ends with the crossing nearest the cursor;
        // of two equally near, the later one stays.
        if (dx * dx + dy * dy <= bd) {
            bd = dx * dx + dy * dy;
            best = static_cast<int32_t>(i);
            std::memcpy(bestPoint, g, 24);
            // The first three values are the crossing in the circle's plane, the last three the
            // same place at the other element's height; kindCross compares the two heights.
            std::memcpy(bestPoint + 3, h, 24);
        }
    }
    if (best < 0) return kv::fail(1);
    std::memcpy(out, bestPoint, sizeof bestPoint);
    return 0;
}

// Returns 1 for a face turned backwards and 0 otherwise, including for elements that are not faces
// or whose outline does not fit into them.
int32_t aqzhq(int32_t window, const double* face)
{
    const int32_t code = codeOf(face), count = countOf(face);
    if (baseCode(code) != 25 && baseCode(code) != 26) return 0;
    if (count < 1) return 0;
    const int32_t values = countOf(face + 1);
    const int32_t dim = code > 10000 ? 2 : 3;
    if (values < 3 * dim || values + 1 > count) return 0;
    const double* pts = face + 2;
    const int32_t n = values / dim;
    auto signedArea = [&] {
        double a = 0;
        for (int32_t i = 0; i < n; ++i) {
            const double* p = pts + dim * i;
            const double* q = pts + dim * ((i + 1) % n);
            // Sums the cross products of neighbouring points, so a clockwise outline comes out
            // negative: (0,0), (0,1), (1,1) gives -1, an area of -0.5, and so the result 1.
            a += p[0] * q[1] - q[0] * p[1];
        }
        return a / 2;
    };
    if (projectionOf(window) == 2) return signedArea() < 0 ? 1 : 0;
    // A face of code 25 can carry values behind its outline, and the sign of the third decides.
    // The count test makes sure that it exists: the value sits at word values + 4 of the face.
    if (code == 25 && count >= values + 4) return pts[values + 2] < 0 ? 1 : 0;
    return signedArea() < 0 ? 1 : 0;
}
