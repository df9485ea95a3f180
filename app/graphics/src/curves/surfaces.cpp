// Special free-form surfaces (58-63) turned into bicubic patch groups (56):
// the working form of their Bezier curves, the curve collection, control
// nets as lines, and the five evaluators that compute the patches straight
// from the curves' control points.
//
// Working form of a Bezier curve: header (count 12N + 1), counts (N, 0),
// then N segments of 4 points; the stored form has the tolerance factor
// between header and counts.
//
// Invariants
//  - Nothing is read past an element or written past the room given.
//  - Curve copies and the boundary grid live in work buffers, never on the
//    stack; every level opened here is closed on every path.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "curves.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

using namespace kv::curves;

namespace {

// Serves both as the shortest length that still has a direction and as the smallest gap between
// two curve fractions.
constexpr double kTiny = 1e-10;
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kMaxSegments = 90;
constexpr int32_t kCurveDoubles = 2 + 12 * kMaxSegments;  // 1082
// Bounds the recursion of convertForm into nested surfaces: depths 0 to 9 are converted, a surface
// at depth 10 fails.
constexpr int32_t kMaxLevels = 10;
// Neighbouring segments share their joint, so N segments have 3N + 1 distinct control points.
constexpr int32_t kGridSide = 3 * kMaxSegments + 1;  // 271

bool isSurface(int32_t code) { return code >= 58 && code <= 63; }
// Valid in the working form only; in the stored form word 1 is the tolerance factor and the counts
// come after it.
int32_t segmentsOf(const double* c) { return kv::db::lowInt(c + 1); }
// Segments store all four of their points, so a joint appears twice: as point 3 of segment i and
// as point 0 of segment i + 1. Point (1, 2) starts at c + 2 + 12 + 6 = c + 20.
double* point(double* c, int32_t i, int32_t k) { return c + 2 + 12 * i + 3 * k; }
const double* point(const double* c, int32_t i, int32_t k) { return c + 2 + 12 * i + 3 * k; }

void sub3(const double* a, const double* b, double* out)
{
    for (int c = 0; c < 3; ++c) out[c] = a[c] - b[c];
}
double len3(const double* v) { return std::sqrt(dot3(v, v)); }
// Unit length in place; false (v unchanged) when shorter than the tolerance.
bool unit3(double* v)
{
    const double l = len3(v);
    if (l < kTiny) return false;
    for (int c = 0; c < 3; ++c) v[c] /= l;
    return true;
}

// Work-buffer copies of curves, taken under the caller's level.
double* takeCurve()
{
    double* c = nullptr;
    if (m_adgwbd(kCurveDoubles, &c) != 0) return nullptr;
    // A zero header marks the buffer as absent until a curve is copied in. amsMatchCurves relies
    // on this to fill Q from P when there is no end profile.
    c[0] = 0;
    return c;
}

// A curve an evaluator takes: open (16), 1 to 90 segments, whole.
bool usable(const double* c)
{
    // The word count is tested before the counts word is read, so a bare header is not read past
    // its end.
    if (codeOf(c) != 16 || countOf(c) < 1) return false;
    const int32_t n = segmentsOf(c);
    return n >= 1 && n <= kMaxSegments && countOf(c) >= 12 * n + 1;
}
// Both a null pointer and a lone zero word stand for a curve that was not given.
bool absent(const double* c) { return !c || codeOf(c) == 0; }

void copyCurve(double* to, const double* from)
{
    // The source must have passed a check of its segment count, because the size copied comes from
    // that count and the buffers from takeCurve hold at most 90 segments.
    std::memcpy(to, from, sizeof(double) * (2 + 12 * static_cast<size_t>(segmentsOf(from))));
    // An accepted curve may carry more words than its segments need. Only the segments are copied,
    // so the count is set to match them.
    to[0] = header(codeOf(from), 12 * segmentsOf(from) + 1);
}

// The parameter check of every evaluator: modes (default 1) rounded half
// away from zero in 1-3, values at least 0. The matching mode or 0.
int32_t matchingMode(const SurfaceParams* p, bool modeCMustBeOne)
{
    double w[7] = {0, 1, 1, 1, 1, 1, 1};
    if (p && p->use != 0) {
        const double given[6] = {p->modeA, p->valueA, p->matchMode, p->matchValue, p->modeC, p->valueC};
        // A mode of zero keeps the defaults for both the mode and its value. Any other mode
        // replaces both, so 0.4 is not treated as unset: it rounds to 0 and is rejected below.
        for (int pair = 0; pair < 3; ++pair)
            if (given[2 * pair] != 0) w[1 + 2 * pair] = given[2 * pair], w[2 + 2 * pair] = given[2 * pair + 1];
    }
    int32_t modes[3];
    for (int pair = 0; pair < 3; ++pair) {
        const double m = std::round(w[1 + 2 * pair]);
        // The conditions are written negated so that a NaN fails them too, and a mode is known to
        // be in range before it is cast.
        if (!(m >= 1 && m <= 3) || !(w[2 + 2 * pair] >= 0)) return 0;
        modes[pair] = static_cast<int32_t>(m);
    }
    if (modeCMustBeOne && modes[2] != 1) return 0;
    // The other modes and the values are validated only; nothing but the matching mode leaves this
    // function.
    return modes[1];
}

// Points are row vectors: each coordinate multiplies one axis row, then the origin row is added.
// The result is built in r first, so out may be the same array as p.
void applyFrame(const double* f, const double* p, double* out)
{
    double r[3];
    for (int c = 0; c < 3; ++c) r[c] = p[0] * f[c] + p[1] * f[4 + c] + p[2] * f[8 + c] + f[12 + c];
    std::memcpy(out, r, sizeof r);
}

// The curve's control points mapped by the inverse of frame.
void curveToFrame(double* c, const double* frame)
{
    double inv[16];
    std::memcpy(inv, frame, sizeof inv);
    amsFrameInverse(inv);
    amsFramePoints(inv, c + 2, 4 * segmentsOf(c));
}

// Arc-length fraction of control point (i, k) from the sums L.
double fraction(const double* L, int32_t n, int32_t i, int32_t k)
{
    // Adjoining segments agree at their joint. With sums 2 and 6, point 3 of segment 0 gives (0 +
    // 2) / 6 and point 0 of segment 1 gives 2 / 6. A path of zero length gives 0 everywhere, which
    // selects the start profile.
    const double before = i > 0 ? L[i - 1] : 0;
    const double total = L[n - 1];
    return total > 0 ? (before + (L[i] - before) * k / 3) / total : 0;
}

// Control point (j, m) of the blend of P and Q at s.
void blend(const double* P, const double* Q, double s, int32_t j, int32_t m, double* out)
{
    // Both curves need the same segment count, since (j, m) indexes them alike; amsMatchCurves has
    // to run first.
    const double* p = point(P, j, m);
    const double* q = point(Q, j, m);
    for (int c = 0; c < 3; ++c) out[c] = (1 - s) * p[c] + s * q[c];
}

// The group's header and counts when 48RC + 2 words fit.
int32_t startGroup(double* out, int32_t room, int32_t rows, int32_t cols)
{
    // A patch has 16 points of 3 doubles, hence 48. Two rows of three patches need 48 * 6 + 2 =
    // 290 words and a header count of 289. The size is formed in 64 bits and compared with room
    // before it is narrowed.
    const int64_t size = 48 * int64_t{rows} * cols + 2;
    if (size > room) return kv::fail(2);
    out[0] = header(56, static_cast<int32_t>(size - 1));
    out[1] = kv::db::intPair(cols, rows);
    return 0;
}
double* patchPoint(double* out, int32_t cols, int32_t i, int32_t j, int32_t k, int32_t m)
{
    // Patches are stored row by row. Index k runs across the rows, in the direction of i, and m
    // runs along a row, in the direction of j.
    return out + 2 + 48 * (int64_t{i} * cols + j) + 12 * k + 3 * m;
}

// Breakpoints of a curve at its normalised cumulative lengths.
std::vector<double> breakpoints(const double* c)
{
    const int32_t n = segmentsOf(c);
    // One entry more than there are segments, because amsSegLengths writes a closing zero after
    // the sums.
    std::vector<double> L(static_cast<size_t>(n) + 1);
    amsSegLengths(L.data(), c);
    std::vector<double> b;
    // The end of the curve is no breakpoint, so n segments give n - 1 values; sums of 1 and 4 give
    // just 0.25. A curve without length is divided evenly instead of dividing by zero.
    for (int32_t i = 0; i + 1 < n; ++i) b.push_back(L[n - 1] > 0 ? L[i] / L[n - 1] : double(i + 1) / n);
    return b;
}

// The curve re-divided at the cuts (fractions in (0, 1), ascending).
int32_t redivide(double* c, const std::vector<double>& cuts)
{
    const int32_t n = segmentsOf(c);
    // The curve's own breakpoints must be taken before c is overwritten. Each segment then covers
    // the range a to b of the whole curve.
    const std::vector<double> own = breakpoints(c);
    std::vector<double> out;
    size_t cut = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double a = i > 0 ? own[i - 1] : 0, b = i + 1 < n ? own[i] : 1;
        double seg[12];
        std::memcpy(seg, point(c, i, 0), sizeof seg);
        double from = a;
        // Takes the cuts that fall inside this segment. A cut at b itself is left for the next
        // segment, where it equals the start and is skipped, so existing joints are not split
        // again. A curve with a break at 0.5 and cuts 0.25 and 0.5 becomes three segments.
        while (cut < cuts.size() && cuts[cut] <= b - kTiny) {
            if (cuts[cut] <= from + kTiny) {
                ++cut;
                continue;
            }
            double left[12], right[12];
            // The split parameter is relative to the piece still left, not to the whole segment.
            // For a segment from 0 to 0.6 cut at 0.2 and 0.4, the parameters are 1/3 and then 1/2.
            agBezSplitSeg(left, right, seg, (cuts[cut] - from) / (b - from));
            out.insert(out.end(), left, left + 12);
            std::memcpy(seg, right, sizeof seg);
            from = cuts[cut++];
        }
        out.insert(out.end(), seg, seg + 12);
    }
    const int32_t segs = static_cast<int32_t>(out.size() / 12);
    // Tested before c is written, so a failure leaves the curve as it was and the result stays
    // within a curve buffer.
    if (segs > kMaxSegments) return kv::fail(4);
    c[0] = header(16, 12 * segs + 1);
    c[1] = kv::db::intPair(segs, 0);
    std::memcpy(c + 2, out.data(), sizeof(double) * out.size());
    return 0;
}

int32_t checkedMode(const SurfaceParams* params, bool trans)
{
    // The translational sweep also demands that the third mode be 1. Zero means the parameters
    // were rejected, and each evaluator then returns the matching code, 3 or -1, itself.
    const int32_t mode = matchingMode(params, trans);
    if (mode == 0) kv::fail(trans ? 3 : -1);
    return mode;
}

// Start and end profiles brought into copies, mapped into their frames and
// matched.
struct Profiles {
    // Both point into work buffers, so the caller opens its WorkLevel before take and keeps it
    // open for as long as the profiles are used.
    double* P = nullptr;
    double* Q = nullptr;
    int32_t take(const double* start, const double* end)
    {
        P = takeCurve();
        Q = takeCurve();
        if (!P || !Q) return kv::fail(10);
        copyCurve(P, start);
        // Without an end profile Q keeps its zero header, and matching later makes it a copy of P
        // as P stands by then.
        if (!absent(end)) copyCurve(Q, end);
        return 0;
    }
};

// The profiles matched and the group of rows x M patches started, M their
// common segment count.
int32_t matchAndStart(Profiles& pr, int32_t mode, double* out, int32_t room, int32_t rows, int32_t& M)
{
    if (const int32_t s = amsMatchCurves(pr.P, pr.Q, mode)) return s;
    // Read only after matching, which may have raised the segment count of both profiles.
    M = segmentsOf(pr.P);
    return startGroup(out, room, rows, M);
}

// The cumulative segment lengths of a curve.
std::vector<double> lengthSums(const double* c)
{
    std::vector<double> L(static_cast<size_t>(segmentsOf(c)) + 1);
    amsSegLengths(L.data(), c);
    return L;
}

// Row (i, k) of the group: the blend of the profiles at s, its x scaled by
// rho, placed by frame F.
void placeRow(double* out, int32_t M, int32_t i, int32_t k, const Profiles& pr, double s, const double* F,
              double rho = 1)
{
    // The four rows k of patch row i are filled by four separate calls, each covering all M
    // patches. Both profiles must already be in frame coordinates.
    for (int32_t j = 0; j < M; ++j)
        for (int32_t m = 0; m < 4; ++m) {
            double D[3];
            blend(pr.P, pr.Q, s, j, m, D);
            // The scale acts on the frame's x coordinate before placement; amsRevolve uses it to
            // push points away from the axis without moving them along it.
            D[0] *= rho;
            applyFrame(F, D, patchPoint(out, M, i, j, k, m));
        }
}

}  // namespace

extern "C" {

const SurfaceParams amsDefaultParams = {0, 1, 1, 1, 1, 1, 1};

// ---- form conversions -------------------------------------------------------

namespace {

int32_t convertForm(const double* src, int64_t words, double* dst, int64_t capacity, int64_t& at, int32_t depth,
                    bool toWork)
{
    for (int64_t pos = 0; pos < words;) {
        const double* e = src + pos;
        const int32_t n = countOf(e);
        // The element's extent is checked against the words left before anything but its header is
        // read.
        if (n < 0 || pos + n + 1 > words) return kv::fail(5);
        const int32_t code = codeOf(e);
        if (code == 16 || code == 17) {
            // Going to the working form removes the tolerance word, so there has to be at least
            // one word after the header.
            if (toWork && n < 1) return kv::fail(5);
            // The element has n + 1 words in all; the working form has one fewer and the stored
            // form one more. One stored segment has n = 14 and becomes 14 words with a count of
            // 13, which is 12 * 1 + 1.
            const int32_t out = toWork ? n : n + 2;
            if (at + out > capacity) return kv::fail(1);
            dst[at] = kv::db::makeHeaderKeepingTag(e, code, out - 1);
            if (toWork) {
                std::memmove(dst + at + 1, e + 2, sizeof(double) * (n - 1));
            } else {
                // The working form carries no tolerance factor, so the stored form gets 1.0
                // whatever the curve had before.
                dst[at + 1] = 1.0;
                std::memmove(dst + at + 2, e + 1, sizeof(double) * n);
            }
            at += out;
        } else if (isSurface(code)) {
            if (depth >= kMaxLevels) return kv::fail(2);
            // Codes 61 and 62 begin with six axis words, and 61 also ends with one extra word.
            // These are plain numbers, not elements, and must be kept out of the recursion.
            const int32_t axis = code == 61 || code == 62 ? 6 : 0;
            const int32_t tail = code == 61 ? 1 : 0;
            if (n < axis + tail) return kv::fail(5);
            if (at + 1 + axis > capacity) return kv::fail(1);
            // The header position is reserved here and filled in last, because the nested curves
            // change length and the new count is known only after they are converted.
            const int64_t head = at;
            std::memmove(dst + at + 1, e + 1, sizeof(double) * axis);
            at += 1 + axis;
            // The nested call appends at the same running position, so the payload lands straight
            // after the axis words.
            if (const int32_t s = convertForm(e + 1 + axis, n - axis - tail, dst, capacity, at, depth + 1, toWork))
                return s;
            if (tail) {
                if (at + 1 > capacity) return kv::fail(1);
                dst[at++] = e[n];
            }
            dst[head] = kv::db::makeHeaderKeepingTag(e, code, static_cast<int32_t>(at - head - 1));
        } else {
            if (at + n + 1 > capacity) return kv::fail(1);
            std::memmove(dst + at, e, sizeof(double) * (n + 1));
            at += n + 1;
        }
        pos += int64_t{n} + 1;
    }
    return 0;
}

int32_t formEntry(const double* src, int32_t count, double* dst, int32_t capacity, int32_t* written, bool toWork)
{
    if (count < 0 || capacity < 0) return kv::fail(1);
    int64_t at = 0;
    // The position cannot pass capacity, an int32_t, so the narrowing of the result below loses
    // nothing.
    if (const int32_t s = convertForm(src, count, dst, capacity, at, 0, toWork)) return s;
    *written = static_cast<int32_t>(at);
    return 0;
}

}  // namespace

KV_EXPORT int32_t amsToWorkForm(const double* src, int32_t count, double* dst, int32_t capacity, int32_t* written)
{
    return formEntry(src, count, dst, capacity, written, true);
}

KV_EXPORT int32_t amsToStoreForm(const double* src, int32_t count, double* dst, int32_t capacity, int32_t* written)
{
    return formEntry(src, count, dst, capacity, written, false);
}

KV_EXPORT int32_t amsListCurves(const double* payload, int32_t count, const double** list, int32_t max, int32_t* found)
{
    // The list receives pointers into payload, not copies, so payload has to outlive it. Only
    // curves at this level are found; other elements, nested surfaces included, are stepped over
    // whole.
    int32_t k = 0;
    for (int64_t pos = 0; pos < count;) {
        const double* e = payload + pos;
        const int32_t n = countOf(e);
        if (n < 0 || pos + n + 1 > count) return kv::fail(5);
        if (codeOf(e) == 16 || codeOf(e) == 17) {
            if (k >= max) return kv::fail(1);
            list[k++] = e;
        }
        pos += int64_t{n} + 1;
    }
    *found = k;
    return 0;
}

// ---- control nets as lines --------------------------------------------------

KV_EXPORT int32_t amsNetLinesSparse(const double* points, int32_t n, int32_t rows, int32_t sparseRows,
                                    int32_t sparseColumns, double* out, int32_t capacity, int32_t* written)
{
    if (n < 1 || rows < 1) return kv::fail(1);
    // Every second point, the last always kept.
    auto index = [](int32_t q, int32_t count, bool sparse) { return sparse ? std::min(2 * q, count - 1) : q; };
    // An even count needs one extra entry for the last point. Five points keep 0, 2, 4 and four
    // points keep 0, 2, 3, so both give three.
    const int32_t perRow = sparseRows ? (n + 1) / 2 + (n % 2 == 0 ? 1 : 0) : n;
    const int32_t perColumn = sparseColumns ? (rows + 1) / 2 + (rows % 2 == 0 ? 1 : 0) : rows;
    // The rows make one polyline each and the n columns another, each with a header word and three
    // doubles per point. The total is checked up front, so the loops below need no tests.
    const int64_t need = int64_t{rows} * (3 * int64_t{perRow} + 1) + int64_t{n} * (3 * int64_t{perColumn} + 1);
    if (need > capacity) return kv::fail(1);
    int64_t at = 0;
    for (int32_t r = 0; r < rows; ++r) {
        out[at++] = header(6, 3 * perRow);
        for (int32_t q = 0; q < perRow; ++q, at += 3)
            std::memcpy(out + at, points + 3 * (int64_t{r} * n + index(q, n, sparseRows)), 3 * sizeof(double));
    }
    for (int32_t c = 0; c < n; ++c) {
        out[at++] = header(6, 3 * perColumn);
        for (int32_t q = 0; q < perColumn; ++q, at += 3)
            std::memcpy(out + at, points + 3 * (int64_t{index(q, rows, sparseColumns)} * n + c), 3 * sizeof(double));
    }
    *written = static_cast<int32_t>(at);
    return 0;
}

KV_EXPORT int32_t amsNetLines(const double* points, int32_t n, int32_t rows, double* out, int32_t capacity,
                              int32_t* written)
{
    return amsNetLinesSparse(points, n, rows, 0, 0, out, capacity, written);
}

KV_EXPORT int32_t agGridPolylines(const double* points, int32_t n, int32_t rows, double* out, int32_t capacity,
                                  int32_t* written)
{
    return amsNetLines(points, n, rows, out, capacity, written);
}

// ---- frames and angles --------------------------------------------------------

KV_EXPORT void amsFrameSet(double* frame, const double* x, const double* y, const double* z, const double* origin)
{
    // The axes and the origin are the rows of the matrix and the last column is 0, 0, 0, 1, which
    // is the layout applyFrame multiplies by.
    const double* rows[4] = {x, y, z, origin};
    for (int r = 0; r < 4; ++r) {
        std::memcpy(frame + 4 * r, rows[r], 3 * sizeof(double));
        frame[4 * r + 3] = r == 3 ? 1 : 0;
    }
}

KV_EXPORT void amsFramePoint(const double* frame, double* p) { applyFrame(frame, p, p); }

KV_EXPORT void amsFramePoints(const double* frame, double* points, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) applyFrame(frame, points + 3 * i, points + 3 * i);
}

KV_EXPORT void amsCopyFrame(double* to, const double* from) { std::memcpy(to, from, 16 * sizeof(double)); }

KV_EXPORT void amsTranspose4(double* m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c) std::swap(m[4 * r + c], m[4 * c + r]);
}

KV_EXPORT void amsFrameInverse(double* frame)
{
    double f[16];
    amsCopyFrame(f, frame);
    // Assumes three perpendicular axes of equal length, so the inverse is the transpose divided by
    // the squared length, taken from the first axis alone. Axes of length 2 give s2 = 4 and
    // inverse axes of length 1/2. The frames from amsRailFrame, scaled evenly, fit this.
    const double s2 = dot3(f, f);
    double t[16];
    amsCopyFrame(t, f);
    amsTranspose4(t);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) frame[4 * r + c] = s2 > 0 ? t[4 * r + c] / s2 : 0;
        frame[4 * r + 3] = 0;
        // The new origin is the old one measured along each old axis, negated, so the old origin
        // maps to zero. It needs the untouched copy f, since frame is being overwritten. A first
        // axis of zero length gives zeros instead of a division by zero.
        frame[12 + r] = s2 > 0 ? -dot3(f + 4 * r, f + 12) / s2 : 0;
    }
    frame[15] = 1;
}

KV_EXPORT double amsVecAngle(const double* a, const double* b)
{
    const double la = len3(a), lb = len3(b);
    if (la < kTiny || lb < kTiny) return 0;
    const double c = dot3(a, b) / (la * lb);
    // Rounding can push the cosine slightly outside -1 to 1, where acos would return NaN. Vectors
    // too short to have a direction gave angle 0 above.
    if (c >= 1) return 0;
    if (c <= -1) return kPi;
    return std::acos(c);
}

KV_EXPORT double amsSignedAngle(const double* a, const double* b, const double* n)
{
    const double angle = amsVecAngle(a, b);
    double x[3];
    cross3(a, b, x);
    // The cross product's side relative to n decides the sign: from (1,0,0) to (0,-1,0) about
    // (0,0,1) it points along -z, giving -pi/2. Parallel vectors have no usable cross product, so
    // they come out as 0 or pi.
    const double c = unit3(x) ? dot3(x, n) : 0;
    if (c > kTiny) return angle;
    if (c < -kTiny) return -angle;
    return angle < kTiny ? 0 : kPi;
}

KV_EXPORT int32_t amsSegLengths(double* L, const double* curve)
{
    const int32_t code = codeOf(curve);
    if ((code != 16 && code != 17) || segmentsOf(curve) < 1) return kv::fail(4);
    const int32_t n = segmentsOf(curve);
    double sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        double speed = 0;
        // The value agBezMidSpeed gives for a segment stands for its length, so the sums are
        // estimates and not exact arc lengths.
        agBezMidSpeed(&speed, point(curve, i, 0));
        L[i] = sum += speed;
    }
    // L needs room for n + 1 values, one more than the number of sums.
    L[n] = 0;
    return 0;
}

KV_EXPORT int32_t amsMatchCurves(double* P, double* Q, int32_t mode)
{
    if (mode < 1 || mode > 3) return kv::fail(3);
    auto curve = [](const double* c) {
        return (codeOf(c) == 16 || codeOf(c) == 17) && segmentsOf(c) >= 1 && segmentsOf(c) <= kMaxSegments;
    };
    if (!curve(P)) return kv::fail(4);
    // The copy takes P as it is now, so any change of coordinates made to P beforehand is shared
    // by Q. Q must have room for a whole curve.
    if (absent(Q)) {
        copyCurve(Q, P);
        return 0;
    }
    if (!curve(Q)) return kv::fail(4);
    const int32_t np = segmentsOf(P), nq = segmentsOf(Q);
    // Equal counts are accepted in every mode without comparing where the breakpoints lie. With
    // unequal counts mode 1 fails, and modes 2 and 3 both re-divide.
    if (np == nq) return 0;
    if (mode == 1) return kv::fail(4);
    // Both re-divided at the union of their breakpoints.
    std::vector<double> cuts = breakpoints(P);
    const std::vector<double> more = breakpoints(Q);
    cuts.insert(cuts.end(), more.begin(), more.end());
    // Only inner breakpoints; a NaN from damaged points is no cut at all.
    cuts.erase(std::remove_if(cuts.begin(), cuts.end(), [](double c) { return !(c > 0 && c < 1); }), cuts.end());
    std::sort(cuts.begin(), cuts.end());
    // Needs the sorted order. Breakpoints that nearly coincide count as one, so no sliver segment
    // arises between them.
    cuts.erase(std::unique(cuts.begin(), cuts.end(), [](double a, double b) { return b - a <= kTiny; }), cuts.end());
    // With breaks at 1/2 in P and at 1/3 and 2/3 in Q, the three cuts give both curves four
    // segments. The curves are changed in place, so a failure on Q leaves P already divided; the
    // evaluators pass copies.
    if (const int32_t s = redivide(P, cuts)) return s;
    if (const int32_t s = redivide(Q, cuts)) return s;
    return segmentsOf(P) == segmentsOf(Q) ? 0 : kv::fail(4);
}

KV_EXPORT int32_t amsRailFrame(double* frame, const double* railA, const double* railB, int32_t i, int32_t k)
{
    double d0[3], d[3], t[3], z[3], y[3];
    // The distance between the rails at their start is the reference for the scale, so the frame
    // at (0, 0) has unit axes.
    sub3(point(railB, 0, 0), point(railA, 0, 0), d0);
    const double L0 = len3(d0);
    const double* T = point(railA, i, k);
    sub3(point(railB, i, k), T, d);
    const double L = len3(d);
    // Rails that meet here or at the start give neither a direction nor a scale.
    if (L < kTiny || L0 < kTiny) return kv::fail(4);
    for (double& v : d) v /= L;
    // The whole part of the parameter is the segment and k / 3 the place within it. The direction
    // comes from the curve there, while the origin T is the control point, because the rows built
    // from this frame are control points too.
    if (const int32_t s = agBezEvalRec(t, railA, i + k / 3.0, 0, 1)) return kv::fail(s);
    unit3(t);
    cross3(d, t, z);
    // A rail direction parallel to the line between the rails leaves the frame's plane undefined.
    if (!unit3(z)) return kv::fail(4);
    cross3(z, d, y);
    unit3(y);
    amsFrameSet(frame, d, y, z, T);
    // The nine axis values are scaled and the origin is not. Rails 2 apart at the start and 3
    // apart here make the axes 1.5 long, so the profile grows evenly in all directions.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) frame[4 * r + c] *= L / L0;
    return 0;
}

// ---- the evaluators -------------------------------------------------------------

KV_EXPORT int32_t amsTransSweep(const SurfaceParams* params, double* out, int32_t room, int32_t* written,
                                const double* path, const double* start, const double* end)
{
    const int32_t mode = checkedMode(params, true);
    if (mode == 0) return 3;
    *written = 0;
    if (!usable(path) || !usable(start) || (!absent(end) && !usable(end))) return kv::fail(4);
    kv::WorkLevel level("amsTransSweep");
    Profiles pr;
    if (const int32_t s = pr.take(start, end)) return s;
    const int32_t N = segmentsOf(path);
    const double* o = point(path, 0, 0);
    // The start profile is stored relative to the path's first point and the end profile relative
    // to its last, so each returns to its given place when the path point is added again.
    for (int32_t q = 0; q < 4 * segmentsOf(pr.P); ++q) sub3(pr.P + 2 + 3 * q, o, pr.P + 2 + 3 * q);
    if (!absent(end)) {
        const double* e = point(path, N - 1, 3);
        for (int32_t q = 0; q < 4 * segmentsOf(pr.Q); ++q) sub3(pr.Q + 2 + 3 * q, e, pr.Q + 2 + 3 * q);
    }
    int32_t M = 0;
    // Has to follow the shift above: without an end profile Q is copied from P here and must be
    // path-relative as well.
    if (const int32_t s = matchAndStart(pr, mode, out, room, N, M)) return s;
    const std::vector<double> L = lengthSums(path);
    for (int32_t i = 0; i < N; ++i)
        for (int32_t k = 0; k < 4; ++k) {
            static const double kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0}, kZ[3] = {0, 0, 1};
            double F[16];
            // The axes stay those of the coordinate system, so the profile is moved along the path
            // without turning. A profile offset of (1,0,0) at path point (0,0,5) lands on (1,0,5).
            amsFrameSet(F, kX, kY, kZ, point(path, i, k));
            placeRow(out, M, i, k, pr, fraction(L.data(), N, i, k), F);
        }
    *written = 48 * N * M + 2;
    return 0;
}

KV_EXPORT int32_t amsPlaneSweep(const SurfaceParams* params, double* out, int32_t room, int32_t* written,
                                const double* path, const double* start, const double* end)
{
    const int32_t mode = checkedMode(params, false);
    if (mode == 0) return -1;
    *written = 0;
    if (!usable(path) || !usable(start) || (!absent(end) && !usable(end))) return kv::fail(4);
    const int32_t N = segmentsOf(path);
    const double* c0 = point(path, 0, 0);
    double d[3];
    // The first two control points give the starting direction, so they must not coincide.
    sub3(point(path, 0, 1), c0, d);
    if (!unit3(d)) return kv::fail(4);
    // The path's plane: through d and the control point most across it.
    double best = 1.0, w[3] = {};
    for (int32_t q = 0; q < 4 * N; ++q) {
        double v[3];
        sub3(path + 2 + 3 * q, c0, v);
        if (!unit3(v)) continue;
        // The smallest absolute cosine marks the point whose direction is nearest to
        // perpendicular, which gives the steadiest plane normal.
        if (std::fabs(dot3(d, v)) < best) best = std::fabs(dot3(d, v)), std::memcpy(w, v, sizeof w);
    }
    // A straight path has no control point off its line, so it defines no plane and is refused.
    if (!(best < 1.0)) return kv::fail(4);
    double n[3];
    cross3(d, w, n);
    if (!unit3(n)) return kv::fail(4);

    kv::WorkLevel level("amsPlaneSweep");
    Profiles pr;
    if (const int32_t s = pr.take(start, end)) return s;
    // Builds a frame with x across the path in its plane, y along the path and z along the plane
    // normal, from the direction between two neighbouring control points.
    auto frameAt = [&](const double* tangentFrom, const double* tangentTo, const double* origin, double* frame) {
        double t[3], b[3];
        sub3(tangentTo, tangentFrom, t);
        if (!unit3(t)) return kv::fail(4);
        cross3(t, n, b);
        if (!unit3(b)) return kv::fail(4);
        amsFrameSet(frame, b, t, n, origin);
        return 0;
    };
    double F[16];
    if (const int32_t s = frameAt(point(path, 0, 0), point(path, 0, 1), point(path, 0, 0), F)) return s;
    // The start profile is expressed in the frame at the path's start, and the end profile below
    // in the frame at its end. Rows in between blend the two in those local coordinates.
    curveToFrame(pr.P, F);
    if (!absent(end)) {
        if (const int32_t s = frameAt(point(path, N - 1, 2), point(path, N - 1, 3), point(path, N - 1, 3), F)) return s;
        curveToFrame(pr.Q, F);
    }
    int32_t M = 0;
    if (const int32_t s = matchAndStart(pr, mode, out, room, N, M)) return s;
    const std::vector<double> L = lengthSums(path);
    for (int32_t i = 0; i < N; ++i)
        for (int32_t k = 0; k < 4; ++k) {
            double t[3], b[3];
            if (const int32_t s = agBezEvalRec(t, path, i + k / 3.0, 0, 1)) return kv::fail(s);
            cross3(t, n, b);
            if (!unit3(b)) return kv::fail(4);
            amsFrameSet(F, b, t, n, point(path, i, k));
            placeRow(out, M, i, k, pr, fraction(L.data(), N, i, k), F);
        }
    *written = 48 * N * M + 2;
    return 0;
}

KV_EXPORT int32_t amsRailSweep(const SurfaceParams* params, double* out, int32_t room, int32_t* written,
                               const double* railA, const double* railB, const double* start, const double* end)
{
    const int32_t mode = checkedMode(params, false);
    if (mode == 0) return -1;
    *written = 0;
    if (!usable(railA) || !usable(railB) || !usable(start) || (!absent(end) && !usable(end))) return kv::fail(4);
    kv::WorkLevel level("amsRailSweep");
    double* A = takeCurve();
    double* B = takeCurve();
    Profiles pr;
    if (!A || !B) return kv::fail(10);
    if (const int32_t s = pr.take(start, end)) return s;
    copyCurve(A, railA);
    copyCurve(B, railB);
    const int32_t lengthsOf = segmentsOf(railA);
    // Taken from the rail before matching, together with its segment count, so that a later change
    // can be noticed.
    std::vector<double> L = lengthSums(railA);
    if (const int32_t s = amsMatchCurves(A, B, mode)) return s;
    const int32_t Nr = segmentsOf(A);
    double F[16];
    if (const int32_t s = amsRailFrame(F, A, B, 0, 0)) return s;
    curveToFrame(pr.P, F);
    if (!absent(end)) {
        // This frame carries the scale of the rails' distance at the end, so mapping by its
        // inverse removes that scale and the last row puts it back.
        if (const int32_t s = amsRailFrame(F, A, B, Nr - 1, 3)) return s;
        curveToFrame(pr.Q, F);
    }
    int32_t M = 0;
    if (const int32_t s = matchAndStart(pr, mode, out, room, Nr, M)) return s;
    // Fractions from rail A as given; a re-divided rail takes its own.
    if (Nr != lengthsOf) L = lengthSums(A);
    for (int32_t i = 0; i < Nr; ++i)
        for (int32_t k = 0; k < 4; ++k) {
            if (const int32_t s = amsRailFrame(F, A, B, i, k)) return s;
            placeRow(out, M, i, k, pr, fraction(L.data(), Nr, i, k), F);
        }
    *written = 48 * Nr * M + 2;
    return 0;
}

namespace {

// The radial direction of a profile about the axis a through A: the control
// point most across the axis; false when every point lies on it.
bool radial(const double* profile, const double* A, const double* a, double* w)
{
    // Starts above any cosine, so the first point off the axis origin is taken as a candidate.
    // Success then needs a cosine below 1, a point that is not on the axis.
    double best = 2.0;
    for (int32_t q = 0; q < 4 * segmentsOf(profile); ++q) {
        double v[3];
        sub3(profile + 2 + 3 * q, A, v);
        if (!unit3(v)) continue;
        if (std::fabs(dot3(a, v)) < best) best = std::fabs(dot3(a, v)), std::memcpy(w, v, 3 * sizeof(double));
    }
    return best < 1.0;
}

// The axis frame of a profile: x radial, y across, z along the axis.
bool axisFrame(const double* profile, const double* A, const double* a, double* w, double* frame)
{
    if (!radial(profile, A, a, w)) return false;
    double b[3];
    cross3(a, w, b);
    if (!unit3(b)) return false;
    // Crossing back makes w perpendicular to the axis. With a = (0,0,1) and w = (0.6,0,0.8), b
    // becomes (0,1,0) and w becomes (1,0,0). The caller gets this corrected w and measures angles
    // with it.
    cross3(b, a, w);
    if (!unit3(w)) return false;
    amsFrameSet(frame, w, b, a, A);
    return true;
}

}  // namespace

KV_EXPORT int32_t amsRevolve(const SurfaceParams* params, double* out, int32_t room, int32_t* written,
                             const double* axis, const double* start, const double* end)
{
    const int32_t mode = checkedMode(params, false);
    if (mode == 0) return -1;
    *written = 0;
    if (!usable(start) || (!absent(end) && !usable(end))) return kv::fail(4);
    const double* A = axis;
    double a[3];
    // The axis record holds two points, and a seventh word with the angle that is used when there
    // is no end profile.
    sub3(axis + 3, axis, a);
    if (!unit3(a)) return kv::fail(4);
    kv::WorkLevel level("amsRevolve");
    Profiles pr;
    if (const int32_t s = pr.take(start, end)) return s;
    double w[3], G[16];
    if (!axisFrame(pr.P, A, a, w, G)) return kv::fail(4);
    double R0[16];
    const double zero[3] = {};
    std::memcpy(R0, G, sizeof R0);
    // With its origin at zero R0 turns directions without moving them, as needed for the radial
    // vectors in the loop.
    std::memcpy(R0 + 12, zero, sizeof zero);
    curveToFrame(pr.P, G);
    double theta = axis[6];
    if (!absent(end)) {
        double w2[3], G2[16];
        if (!axisFrame(pr.Q, A, a, w2, G2)) return kv::fail(4);
        curveToFrame(pr.Q, G2);
        // With an end profile the angle comes from the two radial directions. A negative angle is
        // taken the long way round, so -pi/2 becomes 3 pi/2, and two profiles at the same angle
        // are refused.
        theta = amsSignedAngle(w, w2, a);
        if (theta < -kTiny)
            theta += 2 * kPi;
        else if (!(theta > kTiny))
            return kv::fail(4);
    } else {
        if (theta == 0 || !std::isfinite(theta)) return kv::fail(4);
        // More than a full turn would cover the same surface again, so the angle stops at 2 pi.
        if (theta >= 2 * kPi) theta = 2 * kPi;
    }
    const double turns = std::fabs(theta) / (kPi / 2);
    // Tested before the cast, so the quarter-turn count fits an int32_t.
    if (!(turns < 1e6)) return kv::fail(2);
    // Truncating and adding one keeps each segment below a quarter turn: an angle of pi gives 2 +
    // 1 = 3 segments and a full turn gives 5.
    const int32_t Ns = static_cast<int32_t>(turns) + 1;
    int32_t M = 0;
    if (const int32_t s = matchAndStart(pr, mode, out, room, Ns, M)) return s;
    const double phi = theta / Ns;
    // This is the handle length of a cubic Bezier arc of angle phi on a unit circle. The inner
    // control points lie outside the circle, at sqrt(1 + f * f) times the radius: for phi = pi/3,
    // f is about 0.357 and rho about 1.062.
    const double f = 4.0 / 3.0 * std::tan(phi / 4);
    for (int32_t i = 0; i < Ns; ++i)
        for (int32_t k = 0; k < 4; ++k) {
            const double rho = k == 1 || k == 2 ? std::sqrt(1 + f * f) : 1.0;
            // The blend between the profiles follows the angle turned, not a length.
            const double t = (i + k / 3.0) / Ns;
            const double alpha = theta * (i + k / 3.0) / Ns;
            double dir[3] = {std::cos(alpha), std::sin(alpha), 0};
            double across[3], F[16];
            applyFrame(R0, dir, dir);
            cross3(a, dir, across);
            unit3(across);
            amsFrameSet(F, dir, across, a, A);
            placeRow(out, M, i, k, pr, t, F, rho);
        }
    *written = 48 * Ns * M + 2;
    return 0;
}

KV_EXPORT int32_t amsBoundary(const SurfaceParams* params, double* out, int32_t room, int32_t* written,
                              const double* c1, const double* c2, const double* c3, const double* c4)
{
    const int32_t mode = checkedMode(params, false);
    if (mode == 0) return -1;
    *written = 0;
    // All four curves are required here; the boundary surface has no optional one.
    for (const double* c : {c1, c2, c3, c4})
        if (!usable(c)) return kv::fail(4);
    kv::WorkLevel level("amsBoundary");
    double* k[4];
    for (double*& c : k)
        if (!(c = takeCurve())) return kv::fail(10);
    copyCurve(k[0], c1);
    copyCurve(k[1], c2);
    copyCurve(k[2], c3);
    copyCurve(k[3], c4);
    // Opposite curves are matched in pairs: the first two set the number of patch rows and the
    // last two the number of columns.
    if (const int32_t s = amsMatchCurves(k[0], k[1], mode)) return s;
    if (const int32_t s = amsMatchCurves(k[2], k[3], mode)) return s;
    const int32_t Nu = segmentsOf(k[0]), Nv = segmentsOf(k[2]);
    if (const int32_t s = startGroup(out, room, Nu, Nv)) return s;
    double* grid = nullptr;
    // Sized for the largest case, so the row stride is kGridSide whatever the actual counts are.
    if (m_adgwbd(3 * kGridSide * kGridSide, &grid) != 0) return kv::fail(10);
    // Control point number p of a curve: point p mod 3 of segment p div 3.
    auto control = [](const double* c, int32_t p) {
        const int32_t n = segmentsOf(c);
        // The last point has no segment of its own to start, so it is read as point 3 of the last
        // segment; p / 3 would point past the end.
        return p == 3 * n ? point(c, n - 1, 3) : point(c, p / 3, p % 3);
    };
    const int32_t iu = 3 * Nu, jv = 3 * Nv;
    for (int32_t i = 0; i <= iu; ++i)
        for (int32_t j = 0; j <= jv; ++j) {
            const double s = double(i) / iu, t = double(j) / jv;
            double U[3], V[3];
            for (int c = 0; c < 3; ++c) {
                // U runs between the first two curves and V between the last two, each linear in
                // the other direction.
                U[c] = (1 - t) * control(k[0], i)[c] + t * control(k[1], i)[c];
                V[c] = (1 - s) * control(k[2], j)[c] + s * control(k[3], j)[c];
            }
            // Each weight vanishes on the sides its own curves do not describe. At t = 0, wv is 0
            // and the result is U, the first curve; at s = 0, wu is 0 and it is V, the third. In
            // the middle both are 0.0625 and the result is the mean.
            const double wu = s * s * (1 - s) * (1 - s), wv = t * t * (1 - t) * (1 - t);
            const double w = wv + wu;
            double* g = grid + 3 * (int64_t{i} * kGridSide + j);
            // Both weights are zero at the four corners, where U is used instead of dividing by
            // zero.
            for (int c = 0; c < 3; ++c) g[c] = w == 0 ? U[c] : (wu * U[c] + wv * V[c]) / w;
        }
    // Adjoining patches read the same grid row or column for their shared edge, so they meet
    // exactly.
    for (int32_t i = 0; i < Nu; ++i)
        for (int32_t j = 0; j < Nv; ++j)
            for (int32_t kk = 0; kk < 4; ++kk)
                for (int32_t m = 0; m < 4; ++m)
                    std::memcpy(patchPoint(out, Nv, i, j, kk, m), grid + 3 * (int64_t{3 * i + kk} * kGridSide + 3 * j + m),
                                3 * sizeof(double));
    *written = 48 * Nu * Nv + 2;
    return 0;
}

// ---- meshing a stream -------------------------------------------------------------

KV_EXPORT int32_t ammsrf(const SurfaceParams* params, const double* stream, int32_t count, double* out,
                         int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("ammsrf");
    double* work = nullptr;
    // The working form is never longer than the stored one, since each curve loses a word, so
    // count words are enough. An empty stream still asks for one.
    if (count < 0 || m_adgwbd(std::max(count, 1), &work) != 0) return kv::fail(10);
    int32_t workWords = 0;
    // This pass also checks every element's extent in the stream, so the loop below can step by
    // the counts without testing them again.
    if (const int32_t s = amsToWorkForm(stream, count, work, count, &workWords)) return s;
    // A single zero word reads as an absent curve, so the evaluators can be given it for a missing
    // end profile.
    static const double kAbsent = 0;
    int64_t at = 0;
    // The stored and the working stream side by side: surfaces from the
    // working copy, everything else as stored (a free Bezier curve keeps
    // its tolerance factor).
    for (int64_t pos = 0, wpos = 0; pos < count;) {
        const double* e = stream + pos;
        const double* we = work + wpos;
        // The same element differs in length between the two streams, so each keeps its own count
        // and position.
        const int32_t n = countOf(e), wn = countOf(we);
        const int32_t code = codeOf(e);
        const int32_t room = static_cast<int32_t>(capacity - at);
        int32_t w = 0;
        if (!isSurface(code)) {
            if (n + 1 > room) return kv::fail(2);
            std::memcpy(out + at, e, sizeof(double) * (n + 1));
            w = n + 1;
        } else {
            // The entries point into the work buffer, which the level opened at the top keeps
            // valid during the evaluation.
            const double* list[10] = {};
            int32_t found = 0;
            const int32_t axis = code == 61 || code == 62 ? 6 : 0;
            const int32_t tail = code == 61 ? 1 : 0;
            // The axis words and the last word are left out of the search, using the same layout
            // as convertForm, because they are not elements.
            if (const int32_t s = amsListCurves(we + 1 + axis, wn - axis - tail, list, 10, &found)) return s;
            auto need = [&](int32_t lo, int32_t hi) { return found >= lo && found <= hi; };
            const double* opt3 = found >= 3 ? list[2] : &kAbsent;
            int32_t s = 0;
            switch (code) {
            case 58: s = need(2, 3) ? amsTransSweep(params, out + at, room, &w, list[0], list[1], opt3) : kv::fail(4); break;
            case 59: s = need(2, 3) ? amsPlaneSweep(params, out + at, room, &w, list[0], list[1], opt3) : kv::fail(4); break;
            case 60:
                s = need(3, 4) ? amsRailSweep(params, out + at, room, &w, list[0], list[1], list[2],
                                              found == 4 ? list[3] : &kAbsent)
                               : kv::fail(4);
                break;
            case 61:
            case 62: {
                double record[7];
                std::memcpy(record, we + 1, 6 * sizeof(double));
                // Code 61 keeps its angle in the element's last word. Code 62 has two profiles,
                // from which amsRevolve works out the angle, so the zero here is not used.
                record[6] = code == 61 ? we[wn] : 0.0;
                s = need(code == 61 ? 1 : 2, code == 61 ? 1 : 2)
                        ? amsRevolve(params, out + at, room, &w, record, list[0], code == 62 ? list[1] : &kAbsent)
                        : kv::fail(4);
                break;
            }
            // Only 63 arrives here, because isSurface has let through nothing but 58 to 63.
            default: s = need(4, 4) ? amsBoundary(params, out + at, room, &w, list[0], list[1], list[2], list[3]) : kv::fail(4);
            }
            if (s != 0) return kv::fail(s);
        }
        // The output advances by what was written, which for a surface is the size of its patch
        // group and not that of the element it replaces.
        at += w;
        pos += int64_t{n} + 1;
        wpos += int64_t{wn} + 1;
    }
    *written = static_cast<int32_t>(at);
    return 0;
}

KV_EXPORT int32_t amSurfaceCurveConvert(const double* element, int32_t words, double* out, int32_t capacity,
                                        int32_t* written)
{
    return amsPrepSurface(element, words, out, capacity, written);
}

}  // extern "C"
