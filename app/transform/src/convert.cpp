// The whole-element conversions: polyline, decomposition, arc or circle,
// Bezier curve.
#include "transform/convert.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "db/attrstack.h"
#include "figgen/params.h"
#include "graphics/curves.h"
#include "graphics/expand.h"
#include "hlwa6/arc.h"
#include "hlwa6/line3.h"
#include "hlwa6/plane.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "scopes.h"
#include "view/capture.h"
#include "view/repr.h"
#include "view/table.h"
#include "words.h"

namespace {

using namespace kv::transform;

// Words of each of the two work buffers in bqagpg, and the limit for the element with its texture
// bracket.
constexpr int32_t kWork = 600000;
// Words for the coarse expansion from which bqc010 and bqc017 take their points.
constexpr int32_t kScratch = 20000;
constexpr int32_t kPush = 137, kPull = 138;
constexpr int32_t kTextureKinds[3] = {82, 83, 84};
// Runs parallel to kTextureKinds. The record rows in bqagpg have 32 ints, so an entry here must
// not exceed 16.
constexpr int32_t kTextureRoom[3] = {2, 16, 8};  // 8-byte words

bool isCurve(int32_t code) { return (code >= 10 && code <= 23) || code == 124; }

// The range is tested before the table is read, so codes outside 0 to 23 do not index it; 124 is
// closed without a lookup.
bool closedKind(int32_t code) { return code == 124 || (code >= 0 && code < 24 && BqClosedKind[code]); }

// The words an attribute bracket takes at s (room words readable): 1 for a
// count 0, else its enclosed words plus 2; 0 when it runs past the room.
int64_t bracketWords(const double* s, int64_t room)
{
    if (room < 1) return 0;
    if (highInt(s) == 0) return 1;
    if (room < 2) return 0;
    // The low half of the second word counts the enclosed words: 5 there makes 7 words in all. A
    // negative count is read as 0.
    const int64_t n = 2 + int64_t{std::max(lowInt(s + 1), 0)};
    return n > room ? 0 : n;
}

// The points of the point lists of a primitive stream, d coordinates each, a
// point that repeats the one before dropped.
bool pointsOf(const double* x, int32_t words, int32_t d, std::vector<double>& points)
{
    double eps = 0;
    m_a6z7eg(&eps);
    points.clear();
    for (int64_t p = 0; p < words;) {
        const int32_t code = bareCode(lowInt(x + p));
        const int64_t count = highInt(x + p);
        // A record that runs past the stream makes the whole result invalid, although points may
        // already have been collected.
        if (count < 0 || p + 1 + count > words) return false;
        if (code == 5 || code == 6 || code == 8) {
            // A remainder of fewer than d values at the end of a list is ignored.
            for (int64_t i = 0; i + d <= count; i += d) {
                const double* q = x + p + 1 + i;
                const size_t n = points.size();
                if (n >= static_cast<size_t>(d)) {
                    double s = 0;
                    for (int32_t k = 0; k < d; ++k) s += (q[k] - points[n - d + k]) * (q[k] - points[n - d + k]);
                    // Compares squared lengths with the last point kept, even one from an earlier
                    // list, so the joint between two pieces appears once.
                    if (s <= eps * eps) continue;
                }
                points.insert(points.end(), q, q + d);
            }
        }
        p += 1 + count;
    }
    return !points.empty();
}

// The element expanded coarsely into its points; false when the expansion
// fails or gives no point.
bool expandedPoints(const double* element, double* scratch, int32_t d, std::vector<double>& points)
{
    int32_t n = 0;
    {
        // The inner block limits the coarse setting to the expansion.
        CoarseChords coarse;
        const int32_t saved = azerr;
        if (agExpand(element, highInt(element) + 1, scratch, kScratch, &n) != 0) return false;
        azerr = saved;
    }
    return pointsOf(scratch, n, d, points);
}

// A closed outline's repeated first point dropped.
void dropClosingPoint(std::vector<double>& p, int32_t d)
{
    double eps = 0;
    m_a6z7eg(&eps);
    const size_t n = p.size() / static_cast<size_t>(d);
    // A single point would be compared with itself and dropped.
    if (n < 2) return;
    double s = 0;
    for (int32_t k = 0; k < d; ++k) s += (p[k] - p[p.size() - d + k]) * (p[k] - p[p.size() - d + k]);
    if (s <= eps * eps) p.resize(p.size() - static_cast<size_t>(d));
}

double extraOf(const double* element)
{
    double extra = 0;
    // Kinds without such a word get the value from the parameter table instead.
    if (bqcExtraWord(element, highInt(element), &extra) != 0) extra = apParamValuesD[41];
    return extra;
}

// Writes header and words into out; false when out has no room.
bool emit(double* out, int32_t capacity, int32_t code, const std::vector<double>& words, int32_t* written)
{
    const int32_t n = static_cast<int32_t>(words.size());
    // Counts the header too. On failure neither out nor written has been changed.
    if (n + 1 > capacity) return false;
    out[0] = makeHeader(code, n);
    std::memcpy(out + 1, words.data(), sizeof(double) * words.size());
    *written = n + 1;
    return true;
}

// The work plane of the window, or of the first view window: origin and
// three axes; an axis never set reads as the world's.
bool workPlane(int32_t window, double* plane)
{
    // A window of 0 or less stands for the first one that awEnumWins8 lists; with none listed
    // there is no plane.
    if (window <= 0) {
        int32_t list[1] = {}, count = 0, cursor = 0;
        awEnumWins8(list, 1, &count, &cursor);
        if (count < 1) return false;
        window = list[0];
    }
    awGetWorkPlane(window, plane);
    static constexpr double kWorld[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int a = 0; a < 3; ++a) {
        // The plane takes 12 values: the origin in 0 to 2, then three axes of three values each.
        double* v = plane + 3 + 3 * a;
        if (v[0] == 0 && v[1] == 0 && v[2] == 0) std::memcpy(v, kWorld + 3 * a, 3 * sizeof(double));
    }
    return true;
}

// The result says whether the test could be made, and on receives the answer. The status is put
// back only on success, so a failure stays visible to the caller.
bool onLine3(const double* p, const double* s, const double* e, bool* on)
{
    const double line[6] = {s[0], s[1], s[2], e[0], e[1], e[2]};
    int32_t side = 0;
    const int32_t saved = azerr;
    if (m_a63cn1(p, line, &side) != 0) return false;
    azerr = saved;
    *on = side == 0;
    return true;
}

// The flat counterpart of onLine3, with the same meaning of result and status.
bool onLine2(const double* p, const double* s, const double* e, bool* on)
{
    const double line[4] = {s[0], s[1], e[0], e[1]};
    int32_t side = 0;
    const int32_t saved = azerr;
    if (m_a6bcn1(p, line, &side) != 0) return false;
    azerr = saved;
    *on = side == 0;
    return true;
}

// The arc or circle of the points (d coordinates, closed or open).
int32_t arcOf(const std::vector<double>& pts, int32_t d, bool closed, double extra, int32_t window, double* out,
              int32_t capacity, int32_t* written)
{
    // Closed points give a circle about their computed centre. Open ones give an arc from the
    // first to the last point through a third, which is the middle point or, for a straight run,
    // one placed beside the chord.
    const int32_t n = static_cast<int32_t>(pts.size()) / d;
    const double* first = pts.data();
    const int32_t saved = azerr;
    if (closed) {
        double c[3] = {}, normal[3] = {};
        if (d == 3) {
            if (m_a6pcg3(first, n, c) != 0 || m_a6pnr3(first, n, normal) != 0) return kv::fail(2);
        } else if (m_a6pcg(first, n, c) != 0) {
            return kv::fail(2);
        }
        azerr = saved;
        double r2 = 0;
        // The radius is measured from the centre to the first point, so the stored start point
        // lies on the circle.
        for (int32_t k = 0; k < d; ++k) r2 += (first[k] - c[k]) * (first[k] - c[k]);
        // Word order of a circle: start point, centre, radius, normal in 3D only, extra word. That
        // makes 11 words after the header in 3D and 6 in 2D.
        std::vector<double> w(first, first + d);
        w.insert(w.end(), c, c + d);
        w.push_back(std::sqrt(r2));
        if (d == 3) w.insert(w.end(), normal, normal + 3);
        w.push_back(extra);
        return emit(out, capacity, d == 3 ? 10 : 10010, w, written) ? 0 : kv::fail(2);
    }
    if (n < 2) return kv::fail(2);
    const double* start = first;
    const double* end = first + (n - 1) * d;
    double third[3] = {};
    bool found = false;
    if (n > 2) {
        // Of five points this takes the one at index 2. If it lies on the chord it cannot fix an
        // arc, and the third point is made up below.
        const double* mid = first + (n / 2) * d;
        bool on = false;
        if (!(d == 3 ? onLine3(mid, start, end, &on) : onLine2(mid, start, end, &on))) return kv::fail(2);
        if (!on) {
            std::memcpy(third, mid, sizeof(double) * static_cast<size_t>(d));
            found = true;
        }
    }
    if (!found && d == 3) {
        double plane[12] = {};
        if (!workPlane(window, plane)) return kv::fail(2);
        const double chord[3] = {start[0] - end[0], start[1] - end[1], start[2] - end[2]};
        // Tries the plane's third axis first; when the chord runs along it the cross product
        // vanishes, and the next axis gets its turn.
        for (int axis = 2; axis >= 0 && !found; --axis) {
            const double* a = plane + 3 + 3 * axis;
            const double cross[3] = {chord[1] * a[2] - chord[2] * a[1], chord[2] * a[0] - chord[0] * a[2],
                                     chord[0] * a[1] - chord[1] * a[0]};
            double dir[3] = {};
            if (m_a6vnrm3(cross, dir) != 0) continue;
            // The third point stands 500 units beside the chord's middle whatever the chord's
            // length. From (0,0,0) to (10,0,0) with z as the axis it is (5,500,0), which makes the
            // arc bulge towards +y.
            for (int k = 0; k < 3; ++k) third[k] = (start[k] + end[k]) / 2 + 500 * dir[k];
            bool on = true;
            if (onLine3(third, start, end, &on) && !on) found = true;
        }
        // Axes that failed on the way may have left a status behind.
        azerr = saved;
    } else if (!found) {
        const double dx = end[0] - start[0], dy = end[1] - start[1];
        const double mx = (start[0] + end[0]) / 2, my = (start[1] + end[1]) / 2;
        // From (0,0) to (10,0) this gives (5,-1). From (0,0) to (10,10) it gives (4,4), which is
        // on the chord, and the correction below makes it (4,6).
        third[0] = mx - 0.1 * dy;
        third[1] = my - 0.1 * dx;
        bool on = false;
        if (!onLine2(third, start, end, &on)) return kv::fail(2);
        // At 45 degrees that offset runs along the chord: take the perpendicular.
        if (on) third[1] = my + 0.1 * dx;
        found = true;
    }
    if (!found) return kv::fail(2);
    double c[3] = {}, r = 0, normal[3] = {};
    if ((d == 3 ? m_a6aga3(start, end, third, c, &r, normal) : m_a6aga(start, end, third, c, &r)) != 0)
        return kv::fail(2);
    azerr = saved;
    // Word order of an arc: start, end, centre, radius, normal in 3D only, extra word; 14 words
    // after the header in 3D and 8 in 2D.
    std::vector<double> w(start, start + d);
    w.insert(w.end(), end, end + d);
    w.insert(w.end(), c, c + d);
    w.push_back(r);
    if (d == 3) w.insert(w.end(), normal, normal + 3);
    w.push_back(extra);
    return emit(out, capacity, d == 3 ? 11 : 10011, w, written) ? 0 : kv::fail(2);
}

}  // namespace

extern "C" {

int32_t bqToPolyline(const double* element, double* out, int32_t capacity, int32_t* written)
{
    // The largest count is refused because adding the header word to it would overflow.
    if (!isCurve(bareCode(lowInt(element))) || highInt(element) < 0 || highInt(element) == INT32_MAX)
        return kv::fail(1);
    CoarseChords coarse;
    int32_t n = 0;
    // The expansion goes straight into out, so out may be partly filled after a failure; written
    // is set only on success.
    if (agExpand(element, highInt(element) + 1, out, capacity, &n) != 0 || n < 1) return kv::fail(2);
    *written = n;
    return 0;
}

// Replays the attribute brackets before the element to learn which texture records apply to it,
// wraps a copy of the element in them, expands that, and copies the primitives to out without any
// brackets.
int32_t bqagpg(const double* stream, int32_t words, int32_t index, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("bqagpg");
    double* built = nullptr;
    double* expansion = nullptr;
    if (m_adgwbd(kWork, &built) != 0 || m_adgwbd(kWork, &expansion) != 0) return kv::fail(1);
    // Order matters: the index is checked before the header is read, and the end of the element is
    // computed in 64 bits.
    if (index < 0 || index >= words || highInt(stream + index) < 0 ||
        int64_t{index} + 1 + highInt(stream + index) > words)
        return kv::fail(3);
    // The attribute stack is shared state, so its content is saved before the replay and then
    // cleared, leaving only what this stream pushes.
    std::vector<int32_t> savedStack(kA7AttrSavedWords, 0);
    int32_t savedWords = 0;
    if (a7AttrSave(savedStack.data(), kA7AttrSavedWords, &savedWords) != 0) return kv::fail(15);
    a7AttrReset();
    // Restores the stack on every return from here on. It holds a reference to savedStack, which
    // must therefore be declared earlier so that it is destroyed later.
    struct StackBack {
        const std::vector<int32_t>& block;
        int32_t n;
        ~StackBack()
        {
            a7AttrReset();
            a7AttrRestore(block.data(), n);
        }
    } stackBack{savedStack, savedWords};

    for (int64_t p = 0; p < index;) {
        const int32_t code = bareCode(lowInt(stream + p));
        if (code == kPush || code == kPull) {
            // The room ends at the element, so a bracket reaching into it is an error.
            const int64_t n = bracketWords(stream + p, index - p);
            if (n == 0) return kv::fail(3);
            if (code == kPush) {
                // The stack counts in 32-bit ints, two to a word.
                if (a7AttrPush(reinterpret_cast<const int32_t*>(stream + p), static_cast<int32_t>(2 * n)) != 0)
                    return kv::fail(15);
            } else if (a7AttrDepth() > 0) {
                int32_t scratch[kA7AttrStoreWords];
                int32_t got = 0;
                a7AttrPop(scratch, kA7AttrStoreWords, &got);
            }
            p += n;
            continue;
        }
        const int64_t count = highInt(stream + p);
        if (count < 0) return kv::fail(3);
        p += 1 + count;
    }

    // The element, with the texture records in force bracketed around it.
    const double* element = stream + index;
    const int32_t elementWords = highInt(element) + 1;
    int32_t records[3][32] = {};
    int32_t recordInts[3] = {};
    for (int k = 0; k < 3; ++k)
        if (a7AttrCurrentKind(kTextureKinds[k], records[k], 2 * kTextureRoom[k], &recordInts[k]) != 0)
            recordInts[k] = 0;
    int64_t used = 0;
    // A record of the first kind decides; records of the other two alone do not cause a bracket.
    const bool textured = recordInts[0] > 0;
    const int64_t enclosed = (recordInts[0] + recordInts[1] + recordInts[2]) / 2;
    // Two words open the bracket and five close it: the pull header, its second word and one empty
    // header per texture kind.
    if ((textured ? 2 + enclosed + elementWords + 5 : elementWords) > kWork) return kv::fail(1);
    if (textured) {
        built[used++] = makeHeader(kPush, 1);
        // The low half holds the number of enclosed words, where bracketWords looks for it.
        built[used++] = makeHeader(static_cast<int32_t>(enclosed), 0);
        for (int k = 0; k < 3; ++k) {
            std::memcpy(built + used, records[k], sizeof(int32_t) * static_cast<size_t>(recordInts[k]));
            used += recordInts[k] / 2;
        }
    }
    std::memcpy(built + used, element, sizeof(double) * static_cast<size_t>(elementWords));
    used += elementWords;
    if (textured) {
        built[used++] = makeHeader(kPull, 1);
        built[used++] = makeHeader(EC::PointVec, 0);
        for (const int32_t kind : kTextureKinds) built[used++] = makeHeader(kind, 0);
    }

    int32_t n = 0;
    {
        // The option applies to the texture step and the expansion, and ends with the block.
        IntOptionScope option26(26, 1);
        aoTexAngle(built, static_cast<int32_t>(used));
        // An expansion that gives nothing is no decomposition.
        if (agExpand(built, static_cast<int32_t>(used), expansion, kWork, &n) != 0 || n < 1) return kv::fail(3);
    }
    int64_t w = 0;
    for (int64_t p = 0; p < n;) {
        const int32_t code = bareCode(lowInt(expansion + p));
        if (code == kPush || code == kPull) {
            const int64_t m = bracketWords(expansion + p, n - p);
            if (m == 0) return kv::fail(3);
            p += m;
            continue;
        }
        const int64_t m = 1 + int64_t{highInt(expansion + p)};
        if (m < 1 || p + m > n) return kv::fail(3);
        // Records copied before the room ran out stay in out, but written is not set.
        if (w + m > capacity) return kv::fail(1);
        std::memcpy(out + w, expansion + p, sizeof(double) * static_cast<size_t>(m));
        w += m;
        p += m;
    }
    // An expansion made of brackets alone counts as failure.
    if (w == 0) return kv::fail(3);
    *written = static_cast<int32_t>(w);
    return 0;
}

int32_t bqcExtraWord(const double* element, int32_t count, double* extra)
{
    *extra = 0;
    const int32_t code = lowInt(element);
    // The stored code is looked up as it is, with the 10000 of flat elements included, so the
    // table is indexed by both forms. The plain 1 returned here sets no status.
    if (code < 0 || code >= static_cast<int32_t>(BqExtraWordKind.size()) || BqExtraWordKind[code] == 0 || count < 1)
        return 1;
    *extra = BqExtraWordKind[code] == 1 ? element[count] : element[1];
    return 0;
}

// Turns a curve into a circle if its kind is closed, else into an arc, by way of its coarse
// points. Kinds 10 and 11 are refused, being circle and arc already.
int32_t bqc010(const double* element, int32_t window, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("bqc010");
    double* scratch = nullptr;
    if (m_adgwbd(kScratch, &scratch) != 0) return kv::fail(2);
    const int32_t stored = lowInt(element);
    const int32_t code = bareCode(stored);
    const int32_t d = stored > 10000 ? 2 : 3;
    if (!((code >= 4 && code <= 23) || code == 124) || code == 10 || code == 11 || highInt(element) < 0)
        return kv::fail(1);
    const double extra = extraOf(element);
    std::vector<double> points;
    if (!expandedPoints(element, scratch, d, points)) return kv::fail(2);
    const bool closed = closedKind(code);
    // The repeated point would otherwise go twice into the calculation of the centre.
    if (closed) dropClosingPoint(points, d);
    return arcOf(points, d, closed, extra, window, out, capacity, written);
}

// Arcs and circles are converted directly by amsCurvesToBezier; other kinds are expanded into
// points and a spline is laid through those. Kinds 16 and 17 are refused.
int32_t bqc017(const double* element, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("bqc017");
    double* scratch = nullptr;
    if (m_adgwbd(kScratch, &scratch) != 0) return kv::fail(2);
    const int32_t stored = lowInt(element);
    const int32_t code = bareCode(stored);
    const int32_t d = stored > 10000 ? 2 : 3;
    if (!((code >= 4 && code <= 23) || code == 124) || code == 16 || code == 17 || highInt(element) < 0)
        return kv::fail(1);
    const double extra = extraOf(element);
    int32_t n = 0;
    const int32_t saved = azerr;
    if (code == 10 || code == 11) {
        if (amsCurvesToBezier(element, highInt(element) + 1, out, capacity, &n) != 0) return kv::fail(2);
    } else {
        std::vector<double> points;
        if (!expandedPoints(element, scratch, d, points)) return kv::fail(2);
        // Chooses between the closed and the open spline; for the closed one the repeated end
        // point must go first.
        const bool closed = closedKind(code);
        if (closed) dropClosingPoint(points, d);
        const int32_t count = static_cast<int32_t>(points.size()) / d;
        const int32_t r = closed ? amcClosedSpline(d, points.data(), count, out, capacity, &n)
                                 : amcOpenSpline(d, points.data(), count, out, capacity, &n);
        if (r != 0) return kv::fail(2);
    }
    azerr = saved;
    // Word 1 is written next, so the result must have at least a header and one word.
    if (n < 2) return kv::fail(2);
    // Carries the source's extra word over into the new curve. The segment count is not touched,
    // as bqhbzkn reads it from word 2.
    out[1] = extra;
    *written = n;
    return 0;
}

}  // extern "C"
