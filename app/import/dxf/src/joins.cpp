// Joining touching curves and grouping small figures by area.
//
// Invariants
//  - A join that has no room changes nothing: every size is worked out
//    before the first word moves.
//  - A figure is rewritten whole or not at all; the elements a pass merges
//    into another are deleted only after that figure was stored.
//  - No pass reads a figure longer than 5000 words; such figures stay as
//    they are and are counted in the diagnostics.
#include "dxf/joins.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "dxf/filing.h"
#include "dxf/state.h"
#include "graphics/boxes.h"
#include "graphics/paths.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "solid/kinds.h"

namespace {

using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::makeHeader;

using EC = kv::db::EC;
// The plane form of an element has its space code plus this offset; kindOf takes it off again.
constexpr int32_t kTwoD = EC::Plane2D;
constexpr int32_t kPolyline = EC::OpenPolyline, kClosedPolyline = EC::ClosedPolyline, kComposite = EC::CompositeCurve,
                  kSet = EC::Set;
constexpr int32_t kPush = EC::AttrPush, kPull = EC::AttrPull;
constexpr int32_t kFigureWords = 5000;
// The area pass tests this limit after adding a member, so its buffer has room for one more full
// figure beyond it.
constexpr int32_t kGroupWords = 200000;
constexpr int32_t kMembers = 4;   // 族子
constexpr int32_t kFigureOf = 5;  // 図形子
// Marks kept above the low bits of a slot's joinable value: the slot has taken in the one after
// it, and the curve it holds is still open after a join.
constexpr int32_t kJoinedNext = 1 << 16, kJoinedOpen = 1 << 17;
// The work area of the consecutive join: the figures of the slots before.
constexpr int32_t kJoinWords = 300000;

// Both forms of a kind give the same number, so a code can be tested without knowing whether the
// element is 2D or 3D.
int32_t kindOf(int32_t code) { return code > kTwoD ? code - kTwoD : code; }
// A negative count is taken as 0, so the result is at least 1 and a walk over a stream moves
// forward.
int32_t elementWords(const double* e) { return 1 + std::max(headerCount(e), 0); }
bool isAttribute(int32_t code) { return kv::db::isAttributeCode(code); }

// The tolerance is returned squared because bdPointsApart compares squared distances and takes no
// root.
double tolerance2()
{
    double t = 0;
    m_a6z7eg(&t);
    return t * t;
}

// Start and end point of a curve element; a path whose ends meet gives its
// start for both.
bool ends(const double* e, double* start, double* end)
{
    double s[3] = {}, d[3] = {}, f[3] = {}, fd[3] = {};
    int32_t closed = 0;
    // The global status is put back after the call, so a curve without usable ends leaves no error
    // behind for the caller. The other wrappers here do the same.
    const int32_t saved = azerr;
    const int32_t r = agrdGetSE(e, elementWords(e), s, d, f, fd, &closed);
    azerr = saved;
    if (r != 0) return false;
    std::copy(s, s + 3, start);
    if (closed) std::copy(s, s + 3, end);
    else std::copy(f, f + 3, end);
    return true;
}

// Where the parts of a stored figure lie: its attribute run (the attribute
// elements ahead of the curve, brackets before the first passed over), the
// last attribute element and the curve.
struct Layout {
    int32_t runStart = -1, runEnd = -1;  // run words [runStart, runEnd)
    int32_t lastAttr = -1;
    int32_t curve = -1;
    bool pushFirst = false;
};

// Walks the elements up to the first that is neither a leading bracket nor an attribute. A push of
// 2 words, an attribute of 4 and then a curve give runStart 2, runEnd 6, lastAttr 2 and curve 6.
// *out is written only on success; a code of 0 or below, an element running past n or a stream
// without a curve gives false.
bool layout(const double* s, int32_t n, Layout* out)
{
    Layout l;
    int32_t at = 0;
    while (at < n) {
        const int32_t code = headerCode32(s + at);
        const int32_t words = elementWords(s + at);
        if (words > n - at || code <= 0) return false;
        if ((code == kPush || code == kPull) && l.runStart < 0) {
            if (at == 0 && code == kPush) l.pushFirst = true;
            at += words;
            continue;
        }
        if (isAttribute(code)) {
            if (l.runStart < 0) l.runStart = at;
            l.lastAttr = at;
            at += words;
            l.runEnd = at;
            continue;
        }
        l.curve = at;
        *out = l;
        return true;
    }
    return false;
}

// The attribute run of a figure against an entity's attribute words.
bool sameRun(const double* s, const Layout& l, const int32_t* attrs, int32_t attrCount)
{
    // A stream word is a double and holds two 32-bit units, so a run of 3 words matches an
    // attrCount of 6.
    const int32_t units = l.runStart < 0 ? 0 : 2 * (l.runEnd - l.runStart);
    if (units != attrCount) return false;
    return units == 0 || std::memcmp(s + l.runStart, attrs, sizeof(int32_t) * static_cast<size_t>(units)) == 0;
}

bool sameElement(const double* a, const double* b)
{
    // Two figures without an attribute count as alike; one with and one without do not.
    if (!a || !b) return !a && !b;
    const int32_t n = elementWords(a);
    return n == elementWords(b) && std::memcmp(a, b, sizeof(double) * static_cast<size_t>(n)) == 0;
}

// The stream cut after its curve, the bracket the cut dropped closed again.
int32_t cutAfterCurve(double* s, const Layout& l, int32_t curveWords)
{
    // Up to 2 words are added behind the curve. The reads and the rooms handed to bdJoinCurves
    // hold 2 words back for them.
    int32_t n = l.curve + curveWords;
    if (l.runStart >= 0) {
        s[n++] = makeHeader(kPull, 1);
        s[n++] = 0;
    }
    return n;
}

// The figure number is a local copy, so what the write stores through the pointer does not reach
// the caller; only the result does.
int32_t rewrite(int32_t figure, double* s, int32_t n)
{
    int32_t position = 0;
    const int32_t saved = azerr;
    const int32_t r = a7WriteFigure(&figure, s, n, &position);
    azerr = saved;
    return r;
}

// The curve of slot `slot` read into area; false when it cannot be read
// or holds no joinable curve.
bool readSlot(int32_t figure, std::vector<double>& area, int32_t* n, Layout* l)
{
    int32_t cursor = 0;
    *n = 0;
    const int32_t saved = azerr;
    const int32_t r = a7ReadFigure(figure, area.data(), static_cast<int32_t>(area.size()) - 2, n, &cursor);
    azerr = saved;
    // A cursor other than 0 counts as a failed read, so a partly read figure is never joined and
    // written back short.
    if (r != 0 || cursor != 0 || *n <= 0) return false;
    return layout(area.data(), *n, l) && bdJoinableCode(headerCode32(area.data() + l->curve));
}

std::vector<double>& joinArea(int32_t which)
{
    // Two work areas, filled on first use and kept for the life of the process. They are shared
    // between calls, so a nested join would overwrite the curve being grown.
    static std::vector<double>* areas = new std::vector<double>[2];
    if (areas[which].empty()) areas[which].assign(kJoinWords, 0.0);
    return areas[which];
}

// Joins the new entity to the figure of the slot before it. Gives 0 when joined and stored, 1 when
// nothing was joined, so that the entity still has to be filed on its own, and 2 when the write
// failed.
int32_t joinConsecutive(DxfJoinSlots* slots, double* stream, int32_t length, const int32_t* attrs, int32_t attrCount)
{
    DxfImportState& st = *bdImportState();
    const int32_t i = *slots->slot;
    if (i < 1) return 1;
    // The entity must be the curve alone: what follows it would be lost.
    const int32_t qAt = 0;
    if (qAt >= length || elementWords(stream + qAt) != length) return 1;
    const int32_t codeQ = headerCode32(stream + qAt);
    if (!bdJoinableCode(codeQ)) return 1;
    const int32_t dim = st.targetKind == 1 ? 2 : 3;
    const double t2 = tolerance2();

    std::vector<double>& a = joinArea(0);
    int32_t n = 0;
    Layout l;
    if (!readSlot(slots->figures[i - 1], a, &n, &l) || !sameRun(a.data(), l, attrs, attrCount)) return 1;
    const int32_t pWords = elementWords(a.data() + l.curve);
    // The words by which the curve may grow inside the area, after what stands ahead of it, its
    // own length and the closing bracket.
    const int32_t room = static_cast<int32_t>(a.size()) - 2 - (l.curve + pWords);
    int32_t newWords = 0;
    const int32_t r = bdJoinCurves(dim, t2, headerCode32(a.data() + l.curve), a.data() + l.curve, kindOf(codeQ),
                                   stream + qAt, room, &newWords);
    // Neither 0 (no common end) nor 99 (no room) leaves anything to store, so the slot's figure
    // stays as it is.
    if (r != 1 && r != -1) return 1;
    int32_t prev = i - 1;
    // The marks are kept as they were before this join, because the test for reaching back asks
    // whether the slot had grown already.
    const int32_t before = slots->joinable[prev];
    slots->joinable[prev] |= kJoinedNext;
    int32_t outN = cutAfterCurve(a.data(), l, newWords);
    double* out = a.data();
    bool closed = r == -1;

    // The chain may now reach back to the slot before: then both go into
    // that one.
    if (!closed && (before & kJoinedOpen) == 0 && i > 1 && slots->layers[i - 2] == slots->layers[i - 1] &&
        slots->joinable[i - 2] != 0 && (slots->joinable[i - 2] & kJoinedNext) == 0) {
        std::vector<double>& b = joinArea(1);
        int32_t m = 0;
        Layout k;
        if (readSlot(slots->figures[i - 2], b, &m, &k) && sameRun(b.data(), k, attrs, attrCount)) {
            const int32_t kWords = elementWords(b.data() + k.curve);
            const int32_t room2 = static_cast<int32_t>(b.size()) - 2 - (k.curve + kWords);
            int32_t words2 = 0;
            // The curve just grown in area a now plays the second curve and is added to the one of
            // slot i - 2 in area b.
            double* made = a.data() + l.curve;
            const int32_t r2 = bdJoinCurves(dim, t2, headerCode32(b.data() + k.curve), b.data() + k.curve,
                                            headerCode32(made), made, room2, &words2);
            if (r2 == 1 || r2 == -1) {
                int32_t gone = slots->figures[i - 1];
                b4DeleteTree(&gone, 1);
                // Target and current slot both move back by one: with i = 5 the figure of slot 4
                // is gone, slot 3 holds the chain and 4 is the current slot.
                prev = i - 2;
                *slots->slot = i - 1;
                outN = cutAfterCurve(b.data(), k, words2);
                out = b.data();
                closed = r2 == -1;
            }
        }
    }
    // A closed curve has no free end. The value 0 marks the slot as not joinable, which the test
    // for reaching back respects.
    if (closed) slots->joinable[prev] = 0;
    else slots->joinable[prev] |= kJoinedOpen;
    if (rewrite(slots->figures[prev], out, outN) != 0) {
        st.warnings = 1;
        return 2;
    }
    return 0;
}

// One candidate figure of a layer pass.
struct Candidate {
    double box[4];  // min x, min y, max x, max y
    int32_t words;
    int32_t element;
    int32_t figure;
    // Set once the figure has started a curve or group of its own or has gone into another, so it
    // is handled only once per pass.
    bool used;
    double start[3] = {}, end[3] = {};  // of the curve, for the layer join
    bool hasEnds = false;
};

// Touching edges count as overlap. Only y is compared, since the caller has settled x through the
// sort order.
bool overlapsY(const double* a, const double* b) { return a[1] <= b[3] && b[1] <= a[3]; }

// The minimum x is left alone: candidates are sorted by it, so the figure that starts a group
// already has the smallest.
void widen(double* box, const double* by)
{
    box[1] = std::min(box[1], by[1]);
    box[2] = std::max(box[2], by[2]);
    box[3] = std::max(box[3], by[3]);
}

bool readFigure(int32_t figure, double* area, int32_t* n)
{
    int32_t cursor = 0;
    *n = 0;
    const int32_t saved = azerr;
    const int32_t r = a7ReadFigure(figure, area, kFigureWords, n, &cursor);
    azerr = saved;
    return r == 0 && cursor == 0 && *n > 0;
}

bool boxOf(const double* s, int32_t n, double t, double* box)
{
    double record[7] = {};
    const int32_t header[2] = {5, 6};
    std::memcpy(&record[0], header, sizeof header);
    for (int32_t k = 0; k < 3; ++k) {
        // The box starts inside out, minimum above maximum. If nothing in the stream widens it, it
        // stays so and the test after aggbox drops the figure.
        record[1 + k] = 3.4028234663852886e38;
        record[4 + k] = -3.4028234663852886e38;
    }
    const int32_t saved = azerr;
    const int32_t r = aggbox(s, n, record);
    azerr = saved;
    if (r != 0 || record[1] > record[4]) return false;
    // Each side moves out by the tolerance, so figures that only touch still overlap: 10 to 20
    // with t = 0.01 becomes 9.99 to 20.01. The z range is dropped.
    box[0] = record[1] - t;
    box[1] = record[2] - t;
    box[2] = record[4] + t;
    box[3] = record[5] + t;
    return true;
}

// The cell's figures that pass the filter, sorted by minimum x.
template <class Keep>
std::vector<Candidate> candidates(int32_t cell, double t, std::vector<double>& area, Keep keep)
{
    std::vector<Candidate> list;
    std::vector<int32_t> ids(256);
    int32_t cursor = 0;
    // The members come in portions of up to 256; the cursor carries the place from call to call
    // and is 0 after the last.
    do {
        int32_t got = 0;
        m_a4sfh(cell, kMembers, ids.data(), static_cast<int32_t>(ids.size()), 1, &got, &cursor);
        for (int32_t k = 0; k < got; ++k) {
            const int32_t element = ids[static_cast<size_t>(k)];
            const int32_t figure = element > 0 ? m_a4sf1(element, kFigureOf) : 0;
            if (figure <= 0) continue;
            int32_t n = 0;
            if (!readFigure(figure, area.data(), &n)) {
                ++kv::dxf::joinDiagnostics().tooLong;
                continue;
            }
            Candidate c{{0, 0, 0, 0}, n, element, figure, false};
            if (!keep(area.data(), n, c) || !boxOf(area.data(), n, t, c.box)) continue;
            list.push_back(c);
        }
    } while (cursor != 0);
    // The scans rely on this order: they can stop at the first box that begins beyond the current
    // one. Being stable, the sort keeps figures with the same minimum x in cell order.
    std::stable_sort(list.begin(), list.end(),
                     [](const Candidate& a, const Candidate& b) { return a.box[0] < b.box[0]; });
    return list;
}

// The ends of the candidates' curves by the cells of a grid twice the
// tolerance wide: the curves that may meet an end are those of its cell and
// the cells around it. Ends that are no numbers meet anything, as the
// join's own test of two points takes them.
class EndIndex {
public:
    // With cells 2t wide, two points within t of each other lie in the same or in adjoining cells.
    // For t = 0.01, ends at 0.019 and 0.021 fall into cells 0 and 1. The lower bound keeps a
    // tolerance of 0 from dividing by zero.
    EndIndex(const std::vector<Candidate>& list, double t) : cell_(std::max(2 * t, 1e-300))
    {
        // Positions in the list are stored, not pointers, so the list must keep its order while
        // the index is in use. Used candidates stay in the index; the caller passes over them.
        for (size_t i = 0; i < list.size(); ++i) {
            const Candidate& c = list[i];
            if (!c.hasEnds) continue;
            if (!finite(c.start) || !finite(c.end)) {
                wild_.push_back(i);
                continue;
            }
            cells_[keyOf(c.start)].push_back(i);
            // A curve with both ends in one cell is entered there once.
            if (keyOf(c.end) != keyOf(c.start)) cells_[keyOf(c.end)].push_back(i);
        }
    }

    // The candidates that may meet start or end, in x order.
    void near(const double* start, const double* end, std::vector<size_t>& found) const
    {
        found = wild_;
        if (!finite(start) || !finite(end)) {
            // A search point that is no number may meet anything, so all indexed candidates are
            // returned.
            for (const auto& [key, members] : cells_) found.insert(found.end(), members.begin(), members.end());
        } else {
            for (const double* p : {start, end}) {
                const Key k = keyOf(p);
                for (int64_t dx = -1; dx <= 1; ++dx)
                    for (int64_t dy = -1; dy <= 1; ++dy) {
                        const auto it = cells_.find({k.x + dx, k.y + dy});
                        if (it != cells_.end()) found.insert(found.end(), it->second.begin(), it->second.end());
                    }
            }
        }
        // Positions follow the minimum x, so sorting them restores the x order. A curve reached
        // through several cells would otherwise appear more than once.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }

private:
    struct Key {
        int64_t x, y;
        bool operator==(const Key& o) const { return x == o.x && y == o.y; }
        bool operator!=(const Key& o) const { return !(*this == o); }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            // The factor breaks the symmetry of the exclusive or; without it the cells (3, 7) and
            // (7, 3) would hash alike.
            return std::hash<int64_t>()(k.x) ^ (std::hash<int64_t>()(k.y) * 0x9E3779B97F4A7C15ULL);
        }
    };
    static bool finite(const double* p) { return std::isfinite(p[0]) && std::isfinite(p[1]); }
    Key keyOf(const double* p) const
    {
        // The limit keeps the conversion within 64 bits and leaves room for the step of one cell
        // to either side. Points beyond it share the outermost cell, which is harmless because
        // bdJoinCurves still measures the real distance.
        constexpr double kFar = 4e18;
        const auto at = [&](double v) { return static_cast<int64_t>(std::clamp(std::floor(v / cell_), -kFar, kFar)); };
        return {at(p[0]), at(p[1])};
    }

    double cell_;
    std::unordered_map<Key, std::vector<size_t>, KeyHash> cells_;
    std::vector<size_t> wild_;
};

// Takes the elements out of the run's filed list before deleting them, so that the display refresh
// does not meet elements that are gone. The list is emptied afterwards, ready for the next figure.
void deleteElements(std::vector<int32_t>& gone)
{
    if (gone.empty()) return;
    std::vector<int32_t>& filed = kv::dxf::filedEntries();
    std::vector<int32_t> sorted = gone;
    std::sort(sorted.begin(), sorted.end());
    filed.erase(std::remove_if(filed.begin(), filed.end(),
                               [&](int32_t e) { return std::binary_search(sorted.begin(), sorted.end(), e); }),
                filed.end());
    b4DeleteTree(gone.data(), static_cast<int32_t>(gone.size()));
    gone.clear();
}

}  // namespace

namespace kv::dxf {
JoinDiagnostics& joinDiagnostics()
{
    // One object for the whole process; the passes add to it and callers read the same counts
    // through the reference.
    static JoinDiagnostics d;
    return d;
}
}  // namespace kv::dxf

KV_BEGIN_C

KV_EXPORT int32_t bdPointsApart(int32_t dimension, double t2, const double* a, const double* b)
{
    // The squared distance grows axis by axis and stops once it is too large. With t = 0.01,
    // offsets of 0.006 and 0.009 give 0.000036 + 0.000081 = 0.000117, above 0.0001, so the points
    // are apart. A distance equal to the tolerance still meets, and so does one that is no number,
    // since its comparisons are false.
    double d = (a[0] - b[0]) * (a[0] - b[0]);
    if (d > t2) return 1;
    d += (a[1] - b[1]) * (a[1] - b[1]);
    if (d > t2) return 1;
    if (dimension == 3) {
        d += (a[2] - b[2]) * (a[2] - b[2]);
        if (d > t2) return 1;
    }
    return 0;
}

// Adds q to p in place; p needs room free words behind it, and q may come back reversed. Gives 1
// for an open result, -1 for a closed one, 0 for no join and 99 for too little room. *length is
// the length of p, grown only when the curves were joined.
KV_EXPORT int32_t bdJoinCurves(int32_t dimension, double t2, int32_t codeP, double* p, int32_t codeQ, double* q,
                               int32_t room, int32_t* length)
{
    *length = elementWords(p);
    double ps[3], pe[3], qs[3], qe[3];
    if (!ends(p, ps, pe) || !ends(q, qs, qe)) return 0;
    auto meet = [&](const double* a, const double* b) { return bdPointsApart(dimension, t2, a, b) == 0; };
    // The case says which curve must be turned so that the end of p meets the start of q: 1
    // neither, 2 q, 3 p, 4 both. A negative case closes the curve. Cases 3 and 4 cannot close, as
    // the end of p has already missed both ends of q.
    int32_t kase = 0;
    if (meet(pe, qs)) kase = meet(ps, qe) ? -1 : 1;
    else if (meet(pe, qe)) kase = meet(ps, qs) ? -2 : 2;
    else if (meet(ps, qs)) kase = 3;
    else if (meet(ps, qe)) kase = 4;
    if (kase == 0) return 0;
    const bool closed = kase < 0;
    const bool flat = codeP <= 6 && codeQ <= 6;
    const int32_t pWords = elementWords(p), qWords = elementWords(q);
    const int32_t stride = headerCode32(p) > kTwoD ? 2 : 3;
    const int32_t pPoints = headerCount(p) / stride, qPoints = headerCount(q) / stride;
    // A segment or polyline of fewer than two points has no end to join at.
    if (flat && (pPoints < 2 || qPoints < 2)) return 0;
    // A closed polyline needs at least three different points. Two segments between the same two
    // points give 2 + 2 - 1 = 3 and are refused; three points and a segment give 4 and become a
    // triangle.
    if (closed && flat && pPoints + qPoints - 1 <= 3) return 0;
    // The growth, known before anything moves.
    int32_t grow = 0;
    const bool qComposite = kindOf(codeQ) == kComposite;
    // The shared point is not stored twice: a 3D q of 4 points adds 3 points or 9 words, and 2
    // points or 6 words when it closes. Otherwise a p that is no composite yet needs one word for
    // the new header, and a composite q loses its own.
    if (flat) grow = (qPoints - 1 - (closed ? 1 : 0)) * stride;
    else grow = (kindOf(codeP) == kComposite ? 0 : 1) + (qComposite ? qWords - 1 : qWords);
    // Tested before any curve is turned, so p and q are both untouched when 99 is returned.
    if (grow > room) return 99;

    const bool reverseP = kase == 3 || kase == 4;
    const bool reverseQ = kase == 2 || kase == -2 || kase == 4;
    if (reverseP && a8rvce(p, pWords, p) != 0) return 0;
    if (reverseQ && a8rvce(q, qWords, q) != 0) {
        // p is turned back, so that a join refused at this point leaves it running in its old
        // direction.
        if (reverseP) a8rvce(p, pWords, p);
        return 0;
    }
    const bool twoD = headerCode32(p) > kTwoD;
    if (flat) {
        const int32_t add = qPoints - 1 - (closed ? 1 : 0);
        // Copying starts behind the header of q and its first point, which p already ends with.
        // When the curve closes, add also leaves out the last point of q, which is the first of p.
        std::memcpy(p + pWords, q + 1 + stride, sizeof(double) * static_cast<size_t>(add * stride));
        const int32_t code = (closed ? kClosedPolyline : kPolyline) + (twoD ? kTwoD : 0);
        p[0] = makeHeader(code, headerCount(p) + add * stride);
        *length = pWords + add * stride;
        return closed ? -1 : 1;
    }
    int32_t n = pWords;
    if (kindOf(codeP) != kComposite) {
        // The ranges overlap, hence memmove. p moves up one word and becomes the first member
        // behind the new composite header.
        std::memmove(p + 1, p, sizeof(double) * static_cast<size_t>(pWords));
        p[0] = makeHeader(kComposite + (twoD ? kTwoD : 0), pWords);
        n = pWords + 1;
    }
    if (qComposite) {
        // The members of a composite q go in without its header, so no composite ends up inside
        // another.
        std::memcpy(p + n, q + 1, sizeof(double) * static_cast<size_t>(qWords - 1));
        n += qWords - 1;
    } else {
        std::memcpy(p + n, q, sizeof(double) * static_cast<size_t>(qWords));
        n += qWords;
    }
    // The header is written last, when the full length is known; the closed composite code is the
    // open one plus 1.
    p[0] = makeHeader(kComposite + (closed ? 1 : 0) + (twoD ? kTwoD : 0), n - 1);
    *length = n;
    return closed ? -1 : 1;
}

// Grows each unused curve of the cell by whatever meets its ends until nothing more fits, then
// stores it and deletes the figures it took in. A cell of 0 or below is no error and gives 0; a
// figure that cannot be stored ends the pass with 2.
KV_EXPORT int32_t bdJoinLayerCurves(int32_t cell)
{
    kv::WorkLevel level("bdJoinLayerCurves");
    if (cell <= 0) return 0;
    const double t2 = tolerance2();
    const double t = std::sqrt(t2);
    std::vector<double> area(kFigureWords + 2), j(kFigureWords + 2), k(kFigureWords + 2);
    int32_t dimension = 0;
    std::vector<Candidate> list = candidates(cell, t, area, [&](const double* s, int32_t n, Candidate& c) {
        Layout l;
        if (!layout(s, n, &l)) return false;
        const int32_t code = headerCode32(s + l.curve);
        // The first figure with a readable layout decides between 2D and 3D for the whole cell,
        // even if its own curve cannot be joined.
        if (dimension == 0) dimension = code > kTwoD ? 2 : 3;
        if (bdJoinableCode(code) == 0) return false;
        c.hasEnds = ends(s + l.curve, c.start, c.end);
        return true;
    });
    // The index is built once. The ends of a grown curve are ends of the curves it took in, and it
    // is only looked up by them, never entered again.
    const EndIndex index(list, t);
    std::vector<size_t> near;
    std::vector<int32_t> gone;
    for (size_t a = 0; a < list.size(); ++a) {
        Candidate& cj = list[a];
        if (cj.used) continue;
        // Marked before the search, since the index also finds the curve itself at its own ends.
        cj.used = true;
        int32_t nj = 0;
        Layout lj;
        if (!readFigure(cj.figure, j.data(), &nj) || !layout(j.data(), nj, &lj)) continue;
        // The joins need a copy of the last attribute element: the curve
        // before it grows.
        std::vector<double> lastJ;
        if (lj.lastAttr >= 0)
            lastJ.assign(j.begin() + lj.lastAttr, j.begin() + lj.lastAttr + elementWords(&j[size_t(lj.lastAttr)]));
        int32_t pWords = elementWords(j.data() + lj.curve);
        bool joined = false;
        // The first candidate in x order whose curve meets an end of the
        // curve joins; the grown curve's ends are looked for again.
        bool more = true;
        while (more) {
            more = false;
            double js[3], je[3];
            if (!ends(j.data() + lj.curve, js, je)) break;
            index.near(js, je, near);
            for (const size_t b : near) {
                Candidate& ck = list[b];
                if (ck.used) continue;
                int32_t nk = 0;
                Layout lk;
                if (!readFigure(ck.figure, k.data(), &nk) || !layout(k.data(), nk, &lk)) continue;
                const double* lastK = lk.lastAttr >= 0 ? k.data() + lk.lastAttr : nullptr;
                // Only curves with the same last attribute element join, because the result keeps
                // the attributes of the first.
                if (!sameElement(lastJ.empty() ? nullptr : lastJ.data(), lastK)) continue;
                // The grown figure with its closing bracket stays within 5000 words, so that a
                // later pass can read it again.
                const int32_t room = kFigureWords - (lj.curve + pWords) - 2;
                int32_t words = 0;
                const int32_t r = bdJoinCurves(dimension, t2, headerCode32(j.data() + lj.curve), j.data() + lj.curve,
                                               headerCode32(k.data() + lk.curve), k.data() + lk.curve, room, &words);
                // Too little room ends the growth altogether: more is still false, so the outer
                // loop stops as well.
                if (r == 99) break;
                if (r == 0) continue;
                pWords = words;
                joined = true;
                ck.used = true;
                gone.push_back(ck.element);
                // A closed curve has no free end, so the search goes on only after an open join.
                more = r != -1;
                break;
            }
        }
        if (!joined) continue;
        const int32_t n = cutAfterCurve(j.data(), lj, pWords);
        if (rewrite(cj.figure, j.data(), n) != 0) return kv::fail(2);
        deleteElements(gone);
    }
    return 0;
}

// Gathers figures whose boxes overlap into one set, stored in the first figure, while the common
// box stays within dx by dy and the words within the limit. The other figures are deleted once the
// set is stored.
KV_EXPORT int32_t bdiBoxc(int32_t cell, double dx, double dy)
{
    kv::WorkLevel level("bdiBoxc");
    if (cell <= 0) return 0;
    double t = 0;
    m_a6z7eg(&t);
    std::vector<double> area(kFigureWords + 2);
    std::vector<Candidate> list = candidates(cell, t, area, [](const double* s, int32_t, Candidate&) {
        // The first element decides: a figure beginning with a push bracket or an attribute stays
        // out of the groups.
        const int32_t code = headerCode32(s);
        return code != kPush && !isAttribute(code) && kindOf(code) <= 23;
    });
    std::vector<double> group(static_cast<size_t>(kGroupWords + kFigureWords + 8));
    std::vector<int32_t> gone;
    for (size_t a = 0; a < list.size(); ++a) {
        Candidate& cj = list[a];
        if (cj.used) continue;
        cj.used = true;
        double box[4];
        std::copy(cj.box, cj.box + 4, box);
        int64_t total = cj.words;
        std::vector<size_t> members;
        bool full = false;
        for (size_t b = a + 1; b < list.size() && !full;) {
            Candidate& ck = list[b];
            // The candidates are sorted by minimum x, so no later box can reach the group either.
            if (ck.box[0] > box[2]) break;
            if (ck.used || !overlapsY(ck.box, box)) {
                ++b;
                continue;
            }
            ck.used = true;
            members.push_back(b);
            widen(box, ck.box);
            total += ck.words;
            // The member that passes a limit is still taken in and then ends the group: with dx =
            // 10, one that widens the box from 8 to 12 belongs to it. Otherwise the scan starts
            // again behind the first figure, because the wider box may now touch figures it missed
            // before.
            if (total > kGroupWords || box[2] - box[0] > dx || box[3] - box[1] > dy) full = true;
            else b = a + 1;
        }
        if (members.empty()) continue;
        // Word 0 stays free for the set's header, which is written when the total length is known.
        int32_t n = 1, nj = 0;
        if (!readFigure(cj.figure, group.data() + 1, &nj)) return kv::fail(2);
        n += nj;
        const bool twoD = headerCode32(group.data() + 1) > kTwoD;
        for (const size_t m : members) {
            int32_t got = 0;
            if (!readFigure(list[m].figure, group.data() + n, &got)) return kv::fail(2);
            n += got;
            gone.push_back(list[m].element);
        }
        group[0] = makeHeader(kSet + (twoD ? kTwoD : 0), n - 1);
        if (rewrite(cj.figure, group.data(), n) != 0) return kv::fail(2);
        deleteElements(gone);
    }
    return 0;
}

// Hands the three passes to the import: the join with the slot before, the join over a layer and
// the grouping by area. The order of the entries must match the fields of DxfPassHooks.
KV_EXPORT void bdInstallJoins(void)
{
    const DxfPassHooks hooks = {joinConsecutive, bdJoinLayerCurves, bdiBoxc};
    bdSetPassHooks(&hooks);
}

KV_END_C
