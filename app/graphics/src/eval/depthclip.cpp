// Depth clipping of points, lines and faces into ViewStream records.
//
// Invariants
//  - Nothing is written at or past out + capacity and nothing is read past
//    an element's own count; a face whose values run past its record is
//    refused with 2.
//  - The perspective division comes after clipping: clipping works on the
//    undivided view triples, whose depth is linear along every edge.
//  - A face is divided in its own plane: the side kept is the one whose
//    depth lies at or below U (between L and U with bit 1), found from the
//    depth axis' component of the local frame, so the rule holds for every
//    U; the pieces beyond U are kept only with bit 4.
//  - The caller's depth range is never written: aeIgnoreDepthRange replaces
//    it by a local copy.
#include <algorithm>
#include <type_traits>
#include <vector>

#include "eval.h"
#include "expand_internal.h"
#include "hlwa6/box.h"
#include "hlwa6/clip.h"
#include "hlwa6/cut.h"
#include "hlwa6/plane.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"

using namespace kv::eval;

namespace {

// Values a point and output code of the point records 1-9.
constexpr int32_t kValuesPerPoint[9] = {3, 3, 6, 3, 3, 3, 6, 3, 6};
constexpr int32_t kOutputCode[9] = {1, 2, 2, 4, 5, 6, 6, 8, 8};

void minMaxDepth(const double* triples, int32_t n, double* zmin, double* zmax)
{
    *zmin = triples[2];
    *zmax = triples[2];
    for (int32_t i = 1; i < n; ++i) {
        *zmin = std::min(*zmin, triples[3 * i + 2]);
        *zmax = std::max(*zmax, triples[3 * i + 2]);
    }
}

// Divides the triples of every record of a ViewStream region in place,
// stepping into 68 wrappers so that the record inside is divided too.
int32_t divideRecords(int32_t projection, double d, double* region, int32_t words)
{
    for (int32_t p = 0; p < words;) {
        const int32_t code = codeOf(region + p), k = countOf(region + p);
        if (code == EC::TriangleFan) {
            p += 2;
            continue;
        }
        if (const int32_t s = aePerspective3(projection, d, region + p + 1, k / 3, region + p + 1)) return s;
        p += k + 1;
    }
    return 0;
}

// Pieces of one polyline being clipped, written behind a header slot each.
class PieceWriter {
public:
    PieceWriter(double* out, int32_t capacity, int32_t sourceCode)
        : out_(out), capacity_(capacity), code_(sourceCode)
    {
    }
    bool add(const double* p)
    {
        const int64_t at = start_ + 1 + 3 * int64_t{n_};
        if (at + 3 > capacity_) return false;
        out_[at] = p[0];
        out_[at + 1] = p[1];
        out_[at + 2] = p[2];
        ++n_;
        return true;
    }
    bool crossing(const double* p, const double* q, double fp, double fq, double depth)
    {
        const double t = -fp / (fq - fp);
        const double c[3] = {p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]), depth};
        return add(c);
    }
    // Ends the piece: one point is wrapped in a 68 record, two make a
    // segment, more an open or (first and last equal) closed polyline.
    bool end()
    {
        double* h = out_ + start_;
        if (n_ == 0) return true;
        if (n_ == 1) {
            if (start_ + 6 > capacity_) return false;
            std::memmove(h + 3, h + 1, 3 * sizeof(double));
            putHeader(h, EC::TriangleFan, 5);
            putInts(h + 1, code_, 0);
            putHeader(h + 2, EC::Point, 3);
            start_ += 6;
        } else {
            int32_t code = EC::Segment;
            if (n_ > 2) {
                const double* last = h + 1 + 3 * (n_ - 1);
                code = std::memcmp(h + 1, last, 3 * sizeof(double)) == 0 ? EC::ClosedPolyline : EC::OpenPolyline;
            }
            putHeader(h, code, 3 * n_);
            start_ += 1 + 3 * n_;
        }
        n_ = 0;
        return true;
    }
    int32_t written() const { return static_cast<int32_t>(start_); }

private:
    double* out_;
    int64_t capacity_;
    int32_t code_;
    int64_t start_ = 0;
    int32_t n_ = 0;
};

// The clipped branch of ae3l: the record at rec (header, m view triples)
// clipped to the range into out, then divided. rec may be out: the record
// then moves to a buffer of the level first.
int32_t clipViewRecord(const ViewOptions& o, const DepthRange& r, double d, double* rec, int32_t m, LazyLevel& level,
                       double* out, int32_t capacity, int32_t* outLength)
{
    const int64_t words = 3 * int64_t{m} + 1;
    // The record moves to a buffer of its own, with the closing edge of a
    // closed polyline made explicit.
    double* src = rec;
    if (rec == out) {
        if (!level.take(words + 3, &src)) return kv::fail(10);
        std::memcpy(src, rec, sizeof(double) * static_cast<size_t>(words));
    }
    if (codeOf(src) == EC::ClosedPolyline && std::memcmp(src + 1, src + 1 + 3 * (m - 1), 3 * sizeof(double)) != 0) {
        std::memcpy(src + 1 + 3 * m, src + 1, 3 * sizeof(double));
        putHeader(src, EC::ClosedPolyline, 3 * (m + 1));
    }
    int32_t len = 0;
    if (aeClipDepth(o.depthMode, &r, src, out, capacity, &len) != 0) return kv::fail(1);
    if (o.projection != kViewParallel)
        if (const int32_t s = divideRecords(o.projection, d, out, len)) return s;
    *outLength = len;
    return 0;
}

}  // namespace

namespace kv::eval {

int32_t flatLine(const double* frame, double d, const DepthRange* range, const double* element, double* view,
                 int32_t viewRoom, double* out, int32_t capacity, int32_t* outLength, bool clip)
{
    *outLength = 0;
    const ViewOptions o = aeViewOptions;
    const int32_t code = codeOf(element);
    if (o.depthMode == kDepthBeyond || code < 4 || code > 9) return -1;
    const bool parallel = o.projection == kViewParallel;
    if (!parallel && o.projection != kViewPerspective) return -1;
    const int32_t vpp = kValuesPerPoint[code - 1];
    // (Divided by a constant: no hardware division for every line.)
    const int32_t m = vpp == 3 ? countOf(element) / 3 : countOf(element) / 6;
    if (m <= 0) return -1;
    const DepthRange r = effectiveRange(range);
    // The frame is read once: out could otherwise reach it.
    double local[12];
    std::memcpy(local, frame, sizeof local);
    const View v{local};
    const double tol = tolerance();
    const double tol2 = tol * tol;
    // One pass: each point projected, its depth taken into the bounds, and
    // its image divided as aePerspective3 divides and merged as aeViewTo2d
    // merges, written to out before the bounds are known. Only a line that
    // lies wholly within the range keeps what was written; the others are
    // taken again from the start.
    double zmin = 0, zmax = 0;
    int32_t n = 0;
    bool full = false;
    if (2 * int64_t{m} + 1 <= capacity) {
        // Room for every point: no check for it, one loop for each projection.
        const auto pass = [&](auto divided) {
            const auto image = [&](const double* p, double* x, double* y) {
                if constexpr (decltype(divided)::value) {
                    const double z = p[2];
                    const double f = z <= -1e-12 ? -d / z : d / 1e-12;
                    *x = p[0] * f;
                    *y = p[1] * f;
                } else {
                    *x = p[0];
                    *y = p[1];
                }
            };
            const double* src = element + 1;
            double* w = out + 1;
            double p[3], last[2];
            v.point(src, p);
            zmin = zmax = p[2];
            image(p, &last[0], &last[1]);
            w[0] = last[0];
            w[1] = last[1];
            w += 2;
            for (int32_t i = 1; i < m; ++i) {
                src += vpp;
                v.point(src, p);
                zmin = std::min(zmin, p[2]);
                zmax = std::max(zmax, p[2]);
                double xy[2];
                image(p, &xy[0], &xy[1]);
                if (dist2d2(xy, last) < tol2) continue;
                w[0] = last[0] = xy[0];
                w[1] = last[1] = xy[1];
                w += 2;
            }
            n = static_cast<int32_t>((w - out - 1) / 2);
        };
        if (parallel) pass(std::false_type{});
        else pass(std::true_type{});
    } else {
        const double* src = element + 1;
        double p[3];
        v.point(src, p);
        zmin = zmax = p[2];
        int32_t i = 0;
        double last[2] = {0, 0};
        for (;;) {
            double xy[2] = {p[0], p[1]};
            if (!parallel) {
                const double z = p[2];
                const double f = z <= -1e-12 ? -d / z : d / 1e-12;
                xy[0] *= f;
                xy[1] *= f;
            }
            if (n == 0 || !(dist2d2(xy, last) < tol2)) {
                if (2 * int64_t{n} + 3 > capacity) {
                    full = true;
                    break;
                }
                out[2 * n + 1] = last[0] = xy[0];
                out[2 * n + 2] = last[1] = xy[1];
                ++n;
            }
            if (++i == m) break;
            src += vpp;
            v.point(src, p);
            zmin = std::min(zmin, p[2]);
            zmax = std::max(zmax, p[2]);
        }
        // Past a full output only the depth bounds are wanted.
        while (++i < m) {
            src += vpp;
            v.point(src, p);
            zmin = std::min(zmin, p[2]);
            zmax = std::max(zmax, p[2]);
        }
    }
    const double B = o.depthMode == kDepthOnUpper ? r.upper : r.lower;
    if (zmin > r.upper + tol || zmax < B - tol) return 0;
    if (!(zmin >= B - tol && zmax <= r.upper + tol)) {
        if (!clip || 3 * int64_t{m} + 1 > viewRoom) return -2;
        // ae3l's record, clipped and divided, then flattened.
        for (int32_t j = 0; j < m; ++j) v.point(element + 1 + int64_t{j} * vpp, view + 1 + 3 * j);
        putHeader(view, kOutputCode[code - 1], 3 * m);
        LazyLevel level("ae3l");
        int32_t len = 0;
        if (const int32_t s = clipViewRecord(o, r, d, view, m, level, view, viewRoom, &len)) return s;
        if (len == 0) return 0;
        return aeViewTo2d(view, len, out, capacity, outLength);
    }
    if (full) return kv::fail(1);
    if (n < 2) return 0;
    putHeader(out, (n == 2 ? EC::Segment : kOutputCode[code - 1]) + EC::Plane2D, 2 * n);
    *outLength = 2 * n + 1;
    return 0;
}

}  // namespace kv::eval

extern "C" {

KV_EXPORT int32_t aeClipDepth(int32_t depthMode, const DepthRange* range, const double* polyline, double* out,
                              int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    const double tol = tolerance();
    const double U = range->upper, L = range->lower;
    const bool between = (depthMode & kDepthBetween) != 0, onUpper = (depthMode & kDepthOnUpper) != 0;
    const int32_t m = countOf(polyline) / 3;
    const double* pts = polyline + 1;
    PieceWriter w(out, capacity, codeOf(polyline));
    for (int32_t i = 0; i + 1 < m; ++i) {
        const double* p = pts + 3 * i;
        const double* q = p + 3;
        const double duP = p[2] - U, duQ = q[2] - U, dlP = p[2] - L, dlQ = q[2] - L;
        const bool last = i + 2 == m;
        bool ok = true;
        if (duP <= 0) {
            if (onUpper && std::fabs(duP) < tol) ok = w.add(p);
            else if (between && dlP >= 0) ok = w.add(p);
            else if (between && dlP * dlQ < 0) ok = w.crossing(p, q, dlP, dlQ, L);
        }
        if (ok && duP * duQ < 0 && (between || onUpper)) ok = w.crossing(p, q, duP, duQ, U);
        if (ok && duQ <= 0) {
            const bool kept = (onUpper && std::fabs(duQ) <= tol) || (between && dlQ >= 0);
            if (kept) {
                if (last) ok = w.add(q);
            } else if (between && dlP * dlQ < 0) {
                ok = w.crossing(p, q, dlP, dlQ, L);
            }
        }
        if (ok && (duQ > 0 || dlQ < 0 || last || depthMode == kDepthOnUpper)) ok = w.end();
        if (!ok) return kv::fail(1);
    }
    *outLength = w.written();
    return 0;
}

KV_EXPORT int32_t ae3l(const double* frame, double d, const DepthRange* range, const double* element, double* out,
                       int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    const ViewOptions o = aeViewOptions;
    const DepthRange r = effectiveRange(range);
    const int32_t code = codeOf(element);
    if (o.depthMode == kDepthBeyond || code < 1 || code > 9) return 0;
    const int32_t vpp = kValuesPerPoint[code - 1];
    const int32_t m = countOf(element) / vpp;
    if (m <= 0) return 0;
    const bool parallel = o.projection == kViewParallel;
    const int64_t words = 3 * int64_t{m} + 1;
    LazyLevel level("ae3l");
    // The view coordinates go straight into the output when it has room
    // (the divide then works in place); a work level only for the rest.
    double* rec = out;
    if (parallel) {
        if (words > capacity) return kv::fail(1);
    } else if (words > capacity && !level.take(words + 3, &rec)) {
        return kv::fail(10);
    }
    putHeader(rec, kOutputCode[code - 1], 3 * m);
    aeProjectPoints3(vpp, kViewParallel, frame, d, element + 1, m, rec + 1);

    const double tol = tolerance();
    double zmin, zmax;
    minMaxDepth(rec + 1, m, &zmin, &zmax);
    const double B = o.depthMode == kDepthOnUpper ? r.upper : r.lower;
    if (zmin > r.upper + tol || zmax < B - tol) return 0;
    if (zmin >= B - tol && zmax <= r.upper + tol) {
        if (!parallel) {
            if (words > capacity) return kv::fail(1);
            out[0] = rec[0];
            if (const int32_t s = aePerspective3(o.projection, d, rec + 1, m, out + 1)) return s;
        }
        *outLength = static_cast<int32_t>(words);
        return 0;
    }
    return clipViewRecord(o, r, d, rec, m, level, out, capacity, outLength);
}

KV_EXPORT int32_t aeImageArea(int32_t projection, double d, const double* triples, int32_t n, double* area)
{
    *area = 0;
    if (n < 3) return kv::fail(9);
    if (projection != kViewParallel && projection != kViewPerspective) return kv::fail(3);
    const double tol = tolerance();
    auto image = [&](int32_t i, double* out) {
        const double* p = triples + 3 * (i % n);
        double f = 1;
        if (projection == kViewPerspective) f = p[2] > tol ? d / p[2] : p[2] < -tol ? -d / p[2] : -d / tol;
        out[0] = p[0] * f;
        out[1] = p[1] * f;
    };
    int32_t base = 0;
    if (projection == kViewPerspective) {
        base = -1;
        for (int32_t i = 0; i < n && base < 0; ++i)
            if (std::fabs(triples[3 * i + 2]) > tol) base = i;
        if (base < 0) return kv::fail(9);
    }
    double b[2], e1[2], e2[2];
    image(base, b);
    image(base + 1, e1);
    e1[0] -= b[0];
    e1[1] -= b[1];
    double sum = 0;
    for (int32_t j = 2; j < n; ++j) {
        image(base + j, e2);
        e2[0] -= b[0];
        e2[1] -= b[1];
        sum += e1[0] * e2[1] - e1[1] * e2[0];
        e1[0] = e2[0];
        e1[1] = e2[1];
    }
    *area = sum;
    return 0;
}

KV_EXPORT int32_t aeLocalPieces(const double* localFrame, double* out, int32_t capacity, int32_t* outLength,
                                const double* points, const int32_t* counts, int32_t pieces)
{
    *outLength = 0;
    int64_t at = 0;
    const double* p = points;
    for (int32_t i = 0; i < pieces; ++i) {
        const int32_t m = counts[i];
        if (at + 3 * int64_t{m} + 5 > capacity) return kv::fail(1);
        double* h = out + at;
        putHeader(h, EC::Face, 3 * m + 4);
        putInts(h + 1, EC::ClosedPolyline, 3 * m);
        m_a6tri23(localFrame, p, m, h + 2);
        std::memcpy(h + 2 + 3 * m, localFrame + 9, 3 * sizeof(double));
        at += 3 * int64_t{m} + 5;
        p += 2 * m;
    }
    *outLength = static_cast<int32_t>(at);
    return 0;
}

}  // extern "C"

namespace {

// The pieces of a local polygon on either side of a line (a6Segment2).
struct Division {
    double* left = nullptr;
    double* right = nullptr;
    int32_t* leftCounts = nullptr;
    int32_t* rightCounts = nullptr;
    double* cuts = nullptr;
    int32_t* cutFlags = nullptr;
    int32_t nLeft = 0, nRight = 0, nCuts = 0;
};

// Divides n local points by the line. 0, 9 the kernel cannot divide them,
// 10 no work arrays (40n doubles and n integers each side).
int32_t divide(const double* points, int32_t n, const double* line, Division* out)
{
    const int32_t room = 20 * std::max(n, 2);
    int32_t *lc = nullptr, *rc = nullptr, *cf = nullptr;
    if (!takeDoubles(2 * int64_t{room}, &out->left) || !takeDoubles(2 * int64_t{room}, &out->right) ||
        !takeDoubles(4 * int64_t{n} + 4, &out->cuts) || m_adgwbl(n + 1, &lc) != 0 || m_adgwbl(n + 1, &rc) != 0 ||
        m_adgwbl(n + 1, &cf) != 0)
        return kv::fail(10);
    out->leftCounts = lc;
    out->rightCounts = rc;
    out->cutFlags = cf;
    if (m_a6ldv2(points, n, line, out->left, room, lc, n + 1, &out->nLeft, out->right, room, rc, n + 1, &out->nRight,
                 out->cuts, 4, cf, n + 1, &out->nCuts) != 0)
        return kv::fail(9);
    return 0;
}

// The pieces of one side of a division.
struct Side {
    const double* points;
    const int32_t* counts;
    int32_t n;
};
Side sideOf(const Division& d, bool left)
{
    return left ? Side{d.left, d.leftCounts, d.nLeft} : Side{d.right, d.rightCounts, d.nRight};
}

// Appends the end points of a local cut (x1, 0, x2, 0) to the scratch list
// as view x, y.
bool scratchCut(const double* P0, const double* X, const double* cut, double* scratch, int32_t room, int32_t* used)
{
    if (*used + 4 > room) return false;
    double* s = scratch + *used;
    s[0] = P0[0] + cut[0] * X[0];
    s[1] = P0[1] + cut[0] * X[1];
    s[2] = P0[0] + cut[2] * X[0];
    s[3] = P0[1] + cut[2] * X[1];
    *used += 4;
    return true;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t ae3m1(int32_t polyhedron, int32_t depthMode, const DepthRange* range, double* face,
                        int32_t capacity, int32_t* outLength, double* scratch, int32_t scratchRoom,
                        int32_t* scratchUsed)
{
    *outLength = 0;
    *scratchUsed = 0;
    const int32_t k = countOf(face);
    const int32_t n = (k - 4) / 3;
    if (n < 3) return 0;
    const double U = range->upper, L = range->lower;
    double frame[12];
    double* P0 = frame;
    double* X = frame + 3;
    double* Y = frame + 6;
    double* Z = frame + 9;
    std::memcpy(Z, face + 2 + 3 * n, 3 * sizeof(double));
    const double upperPlane[6] = {0, 0, U, 0, 0, 1};
    double facePlane[6];
    std::memcpy(facePlane, face + 2 + 3 * (n - 1), 3 * sizeof(double));
    std::memcpy(facePlane + 3, Z, 3 * sizeof(double));
    double line[6];
    int32_t flag = 0;
    m_a6pcpp(upperPlane, facePlane, line, &flag);
    if (flag != 2) {  // parallel to the depth planes: never cut
        *outLength = k + 1;
        return 0;
    }
    std::memcpy(P0, line, 3 * sizeof(double));
    X[0] = line[3] - line[0];
    X[1] = line[4] - line[1];
    X[2] = 0;
    if (m_a6vnrm3(X, X) != 0) {
        *outLength = k + 1;
        return 0;
    }
    m_a6vep3(Z, X, Y);
    kv::WorkLevel level("ae3m1");
    double* local = nullptr;
    if (!takeDoubles(2 * int64_t{n}, &local)) return kv::fail(10);
    m_a6tr32(frame, face + 2, n, local);

    if (depthMode == kDepthOnUpper) {
        double box[4];
        m_a6lsq(local, n, box);
        double* parts = nullptr;
        if (!takeDoubles(4 * int64_t{n} + 4, &parts)) return kv::fail(10);
        int32_t count = 0;
        if (m_a6lcr2x(local, n, box, 0.0, parts, 4 * n + 4, &count) != 0) return kv::fail(9);
        if (count < 4) return 0;
        int64_t at = 0;
        for (int32_t i = 0; i + 4 <= count; i += 4) {
            const double* c = parts + i;
            if (polyhedron == 1) {
                if (!scratchCut(P0, X, c, scratch, scratchRoom, scratchUsed)) return kv::fail(1);
                continue;
            }
            const bool wrap = aePieceWrapFlag == 1;
            if (at + (wrap ? 9 : 7) > capacity) return kv::fail(1);
            if (wrap) {
                putHeader(face + at, EC::TriangleFan, 8);
                putInts(face + at + 1, EC::Face, 0);
                at += 2;
            }
            double* s = face + at;
            putHeader(s, EC::Segment, 6);
            for (int e = 0; e < 2; ++e) {
                const double t = c[2 * e];
                s[1 + 3 * e] = P0[0] + t * X[0];
                s[2 + 3 * e] = P0[1] + t * X[1];
                s[3 + 3 * e] = U;
            }
            at += 7;
        }
        *outLength = static_cast<int32_t>(at);
        return 0;
    }

    // The left side of the local X axis lies at depth U + y·Y.z: it is the
    // side at or below U exactly when Y.z is negative.
    const double axis[4] = {0, 0, 1, 0};
    Division cut;
    if (const int32_t s = divide(local, n, axis, &cut)) return s;
    const bool belowIsLeft = Y[2] < 0;
    const Side below = sideOf(cut, belowIsLeft);
    int64_t at = 0;
    auto write = [&](const Side& side) {
        int32_t len = 0;
        if (aeLocalPieces(frame, face + at, static_cast<int32_t>(capacity - at), &len, side.points, side.counts,
                          side.n))
            return false;
        at += len;
        return true;
    };
    if (depthMode & kDepthBetween) {
        // The line of depth L in the face's plane, in local coordinates; its
        // side towards U is left when going along it turns depth upwards.
        const double lowerPlane[6] = {0, 0, L, 0, 0, 1};
        double lowerLine[6], ends[4];
        m_a6pcpp(lowerPlane, facePlane, lowerLine, &flag);
        m_a6tr32(frame, lowerLine, 2, ends);
        const bool upIsLeft = (ends[2] - ends[0]) * Y[2] > 0;
        const double* piece = below.points;
        for (int32_t i = 0; i < below.n; ++i) {
            const int32_t m = below.counts[i];
            Division second;
            if (const int32_t s = divide(piece, m, ends, &second)) return s;
            if (!write(sideOf(second, upIsLeft))) return kv::fail(1);
            piece += 2 * m;
        }
    }
    if ((depthMode & kDepthBeyond) && !write(sideOf(cut, !belowIsLeft))) return kv::fail(1);
    if (polyhedron == 1)
        for (int32_t i = 0; i < cut.nCuts; ++i)
            if (!scratchCut(P0, X, cut.cuts + 4 * i, scratch, scratchRoom, scratchUsed)) return kv::fail(1);
    *outLength = static_cast<int32_t>(at);
    return 0;
}

}  // extern "C"
