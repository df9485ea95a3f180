// Doubled-back edges (antennas) removed from a face loop (a8gtlxEntry,
// a8gtlx2d, a8gtlx2dTwin, a8LoopEdges3) and the faces of a plane as faces of
// one loop each (a8gtllsx).
#include "hlwa6/arc.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/line3.h"
#include "hlwa6/loop.h"
#include "hlwa6/segment.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "loopkernel.h"
#include "solid/kinds.h"
#include "solid/loopclean.h"
#include "solid/outline.h"
#include "solid/planeloops.h"

namespace kv::solid::loops {
namespace {

// Point layout of an edge record: offsets of its start and end point and
// the doubles a point spans (with its vector for kind 7).
struct EdgeShape {
    int dim;
    int span;
    int start;
    int end;
};
// A kind 7 record is header, point, vector, point, vector, so its ends lie at 1 and 7 and moving
// one takes 6 doubles. Comparisons use dim, which leaves the vector out; copies use span, which
// carries it along.
EdgeShape shapeOf(const double* h)
{
    switch (codeAt(h)) {
    case kSeg: case kArc: case kEllArc: return {2, 2, 1, 3};
    case 7: return {3, 6, 1, 7};
    default: return {3, 3, 1, 4};  // 5, 11, 13
    }
}

bool sameAt(const double* a, const double* b, int dim) { return samePoint(a, b, dim); }

// Whether B runs back over A (B starts where A ends).
bool doublesBack(const double* a, const double* b)
{
    // The caller has already found code and count equal in both records, so the shape of A also
    // serves for B.
    const int32_t code = codeAt(a);
    const EdgeShape s = shapeOf(a);
    if (!sameAt(b + s.start, a + s.end, s.dim)) return false;
    const double* x = a + 1;
    const double* y = b + 1;
    StatusKeeper keep;
    double p[3];
    int32_t kind = -1, sub = 0;
    switch (code) {
    case kSeg:
        m_a6bcc3(x, y, p, &kind, &sub);
        // Kind 0 is an overlap. Kind 5, where B carries on in the direction of A, must not count,
        // or straight runs would be removed.
        return kind == 0;
    case 5:
    case 7: {
        // Only the end points go into the test, so a kind 7 edge is treated as the straight
        // segment between its points, whatever its vectors are.
        const double sa[6] = {a[s.start], a[s.start + 1], a[s.start + 2], a[s.end], a[s.end + 1], a[s.end + 2]};
        const double sb[6] = {b[s.start], b[s.start + 1], b[s.start + 2], b[s.end], b[s.end + 1], b[s.end + 2]};
        m_a63cc3(sa, sb, p, &kind, &sub);
        return kind == 0;
    }
    case kArc:
        // Same centre and the same radius with opposite sign: the sign holds the sense of turning.
        // The comparison is exact, without tolerance.
        return x[4] == y[4] && x[5] == y[5] && x[6] == -y[6];
    case 11:
        // The sense of a 3D arc depends on both the sign of the radius x[9] and the normal at x +
        // 10. Exactly one of them may be reversed; with both reversed, the arc would turn the same
        // way again.
        return samePoint(x + 6, y + 6, 3) &&
               ((x[9] == -y[9] && samePoint(x + 10, y + 10, 3)) ||
                (x[9] == y[9] && x[10] == -y[10] && x[11] == -y[11] && x[12] == -y[12]));
    case kEllArc: {
        // The same ellipse run the other way.
        const bool sameAxis = x[8] == y[8] && x[9] == y[9], oppositeAxis = x[8] == -y[8] && x[9] == -y[9];
        return samePoint(x + 4, y + 4, 2) && x[7] == y[7] && (sameAxis || oppositeAxis) && x[6] == -y[6];
    }
    case 13: {
        // The axis may point either way, since an ellipse is unchanged by reversing it. The sense
        // of turning is settled below by x[9] and the normal, as for code 11.
        const bool axisOk = samePoint(x + 11, y + 11, 3) || (x[11] == -y[11] && x[12] == -y[12] && x[13] == -y[13]);
        const bool normalSame = samePoint(x + 14, y + 14, 3);
        const bool normalOpp = x[14] == -y[14] && x[15] == -y[15] && x[16] == -y[16];
        return samePoint(x + 6, y + 6, 3) && x[10] == y[10] && axisOk &&
               ((x[9] == -y[9] && normalSame) || (x[9] == y[9] && normalOpp));
    }
    default:
        return false;
    }
}

// The results are compared only between two edges that doublesBack has matched, thus of one code
// and on one line, circle or ellipse. Kind 7 counts by the distance between its points, and signs
// are dropped because sense plays no part here.
double lengthOf(const double* h)
{
    const double* v = h + 1;
    double a = 0;
    StatusKeeper keep;
    switch (codeAt(h)) {
    case kSeg: return dist2(v, v + 2, 2);
    case 5: return dist2(v, v + 3, 3);
    case 7: return dist2(v, v + 6, 3);
    case kArc: m_a6aagl2(v, &a); return std::fabs(a);
    case 11: m_a6aagl(v, &a); return std::fabs(a);
    case kEllArc: m_a6vag2(v, v + 4, v + 2, v[6] < 0 ? -1 : 1, &a); return std::fabs(a);
    case 13: m_a6vag3(v, v + 6, v + 3, v + 14, &a); return std::fabs(a);
    default: return 0;
    }
}

// The removal pass over the edges at the offsets (entries -1 once removed).
void removeAntennas(double* edges, int32_t* index, int32_t m)
{
    for (int32_t i = 0; i < m; ++i) {
        if (index[i] < 0) continue;
        // The successor is the next edge not yet removed, wrapping past the end so that the last
        // edge is tested against the first. Coming back to i means a single edge is left, and the
        // pass ends.
        int32_t j = (i + 1) % m;
        while (j != i && index[j] < 0) j = (j + 1) % m;
        if (j == i) return;
        double* a = edges + index[i];
        double* b = edges + index[j];
        if (codeAt(a) != codeAt(b) || countAt(a) != countAt(b) || !doublesBack(a, b)) continue;
        const EdgeShape s = shapeOf(a);
        // B returns exactly to the start of A, so both vanish. The index then steps back to test
        // the entry before against its new neighbour: from i = 3 it goes to 1, and the loop's
        // increment makes it 2. From 0 it restarts at 0.
        if (sameAt(b + s.end, a + s.start, s.dim)) {
            index[i] = index[j] = -1;
            if (i > 0) i -= 2;
            else i -= 1;
            continue;
        }
        // B overshoots the start of A: with A from 0 to 10 and B from 10 to -5, B becomes 0 to -5
        // and A goes.
        if (lengthOf(b) > lengthOf(a)) {
            std::memcpy(b + s.start, a + s.start, static_cast<size_t>(s.span) * sizeof(double));
            index[i] = -1;
            i -= i > 0 ? 2 : 1;
        } else {
            // B stops short: with A from 0 to 10 and B from 10 to 4, A becomes 0 to 4 and B goes.
            // The same i is then tested again, as its new end may meet another edge running back.
            // A turn like this removes an entry, so the pass ends.
            std::memcpy(a + s.end, b + s.end, static_cast<size_t>(s.span) * sizeof(double));
            index[j] = -1;
            i -= 1;
        }
    }
}

// Offsets of the edge records; false when a Bezier piece is among them.
bool indexEdges(const double* edges, int32_t words, int32_t* index, int32_t* m)
{
    *m = 0;
    for (int64_t p = 0; p < words; p += recordWords(edges + p)) {
        const int32_t code = codeAt(edges + p);
        // Code 16 is what a8LoopEdges3 writes for curve pieces. One such piece rejects the whole
        // loop, not just that edge.
        if (code == kBezier || code == 16) return false;
        index[(*m)++] = static_cast<int32_t>(p);
    }
    return true;
}

// Splits the record into single edges, removes the doubled-back ones and writes the rest; in 3D,
// consecutive straight edges are gathered into polylines again. The record is not read after the
// split, so out may be the same buffer.
int32_t clean(bool twoD, const double* record, int32_t words, double* out, int32_t capacity, int32_t* outWords)
{
    kv::WorkLevel level("a8gtlx2d");
    const int64_t room = int64_t(words) + 10000;
    double* edges = nullptr;
    int32_t* index = nullptr;
    // An edge takes at least 5 words, a header and two 2D points, so room / 5 + 1 offsets are
    // enough.
    if (takeDoubles(room, &edges) || takeInts(room / 5 + 1, &index)) return kv::fail(10);
    int32_t n = 0;
    {
        StatusKeeper keep;
        const int32_t st = twoD ? a8lToEdges(record, words, edges, static_cast<int32_t>(room), &n)
                                : a8LoopEdges3(record, words, edges, static_cast<int32_t>(room), &n);
        // A split that fails counts as no edges, so the call ends with 0 words and result 0, as it
        // does for a loop with Bezier spans.
        if (st != 0) n = 0;
    }
    int32_t m = 0;
    // A loop with Bezier spans is kept as it is by the caller.
    if (!indexEdges(edges, n, index, &m)) {
        *outWords = 0;
        return 0;
    }
    removeAntennas(edges, index, m);
    int64_t w = 0;
    int64_t last = -1;
    for (int32_t i = 0; i < m; ++i) {
        if (index[i] < 0) continue;
        const double* e = edges + index[i];
        const int32_t code = codeAt(e);
        // The record at last is the tail of out, so a point written at w extends it directly.
        // Edges A-B and B-C first give a code 6 record of 6 values; C then adds 3, making 9. An
        // edge that does not start at the last point opens a new record.
        if (!twoD && last >= 0) {
            double* l = out + last;
            const int32_t lc = codeAt(l), ln = countAt(l);
            if (code == 5 && lc == 6 && samePoint(e + 1, l + 1 + ln - 3, 3)) {
                if (w + 3 > capacity) return kv::fail(1);
                std::memcpy(out + w, e + 4, 3 * sizeof(double));
                w += 3;
                setCount(l, ln + 3);
                continue;
            }
            if (code == 7 && lc == 7 && samePoint(e + 1, l + 1 + ln - 6, 3)) {
                if (w + 6 > capacity) return kv::fail(1);
                // Only the end point and its vector are added; at the joint, the vector of the
                // earlier edge stays.
                std::memcpy(out + w, e + 7, 6 * sizeof(double));
                w += 6;
                setCount(l, ln + 6);
                continue;
            }
        }
        const int64_t ew = recordWords(e);
        if (w + ew > capacity) return kv::fail(1);
        std::memcpy(out + w, e, static_cast<size_t>(ew) * sizeof(double));
        if (!twoD && code == 5) out[w] = header(6, countAt(e));
        last = w;
        w += ew;
    }
    if (!twoD)
        for (int64_t p = 0; p < w; p += recordWords(out + p)) {
            double* h = out + p;
            const int32_t c = codeAt(h), n2 = countAt(h);
            // A polyline ending where it began becomes the closed code, 6 to 8 and 7 to 9, with
            // the repeated point kept. Only the code changes, so recordWords still steps
            // correctly.
            if (c == 6 && n2 >= 6 && samePoint(h + 1, h + 1 + n2 - 3, 3)) h[0] = header(8, n2);
            if (c == 7 && n2 >= 12 && samePoint(h + 1, h + 1 + n2 - 6, 3)) h[0] = header(9, n2);
        }
    *outWords = static_cast<int32_t>(w);
    return 0;
}

}  // namespace
}  // namespace kv::solid::loops

using namespace kv::solid;
using namespace kv::solid::loops;

// Writes the loop as independent edges with two end points each: polylines are cut at their
// points, circles into halves and curves into four-point pieces. Codes without a case give no
// edge.
extern "C" KV_EXPORT int32_t a8LoopEdges3(const double* stream, int32_t words, double* edges, int32_t capacity,
                                          int32_t* written)
{
    int64_t w = 0;
    auto reserve = [&](int32_t values) -> double* {
        // Space is claimed only when the header and all values fit, so the cases below can fill
        // the record without further checks.
        if (w + 1 + values > capacity) return nullptr;
        double* o = edges + w;
        w += 1 + values;
        return o;
    };
    for (int64_t pos = 0; pos < words;) {
        if (!fits(stream, words, pos)) return kv::fail(2);
        const double* h = stream + pos;
        const int32_t code = codeAt(h), n = countAt(h);
        const double* v = h + 1;
        // Only the container's header is skipped, so its members are read as if they stood at top
        // level.
        if (code == 22 || code == 23 || code == 35) {
            pos += 1;
            continue;
        }
        pos += recordWords(h);
        switch (code) {
        case 5:
        case 11: {
            if (n != (code == 5 ? 6 : 14)) break;  // damaged: no edge
            double* o = reserve(n);
            if (!o) return kv::fail(12);
            std::memcpy(o, h, static_cast<size_t>(n + 1) * sizeof(double));
            break;
        }
        case 6:
        case 8:
        case 7:
        case 9: {
            const int stride = code == 7 || code == 9 ? 6 : 3;
            const int32_t pts = n / stride;
            // A closed polygon gets an edge back to its start unless it already repeats that
            // point. Four distinct points give 4 edges; five points with the last equal to the
            // first also give 4, with no zero-length edge added.
            const bool close = (code == 8 || code == 9) && pts > 1 && !samePoint(v, v + stride * (pts - 1), 3);
            for (int32_t i = 0; i + 1 < pts + (close ? 1 : 0); ++i) {
                double* o = reserve(2 * stride);
                if (!o) return kv::fail(12);
                o[0] = header(stride == 6 ? 7 : 5, 2 * stride);
                const double* b = i + 1 < pts ? v + stride * (i + 1) : v;
                std::memcpy(o + 1, v + stride * i, static_cast<size_t>(stride) * sizeof(double));
                std::memcpy(o + 1 + stride, b, static_cast<size_t>(stride) * sizeof(double));
            }
            break;
        }
        case 10: {
            if (n != 11) break;
            // The point across the circle is the start mirrored at the centre: centre (5, 0, 0)
            // and start (7, 0, 0) give (3, 0, 0). The two halves run start to opposite and back,
            // sharing the remaining values.
            const double opposite[3] = {2 * v[3] - v[0], 2 * v[4] - v[1], 2 * v[5] - v[2]};
            for (int half = 0; half < 2; ++half) {
                double* o = reserve(n + 3);
                if (!o) return kv::fail(12);
                o[0] = header(11, n + 3);
                std::memcpy(o + 1, half == 0 ? v : opposite, 3 * sizeof(double));
                std::memcpy(o + 4, half == 0 ? opposite : v, 3 * sizeof(double));
                std::memcpy(o + 7, v + 3, static_cast<size_t>(n - 3) * sizeof(double));
            }
            break;
        }
        case 12: {
            if (n != 15) break;
            double* o = reserve(n + 3);
            if (!o) return kv::fail(12);
            // A full ellipse stays one edge whose start and end are the same point.
            o[0] = header(13, n + 3);
            std::memcpy(o + 1, v, 3 * sizeof(double));
            std::memcpy(o + 4, v, 3 * sizeof(double));
            std::memcpy(o + 7, v + 3, static_cast<size_t>(n - 3) * sizeof(double));
            break;
        }
        case 16:
        case 17: {
            const int32_t pts = (n - 2) / 3;
            // Neighbouring pieces share a point, so the step is 3. With n = 23 there are 7 points,
            // giving pieces 0-3 and 3-6; points left over that do not fill a piece are dropped.
            for (int32_t first = 0; first + 3 < pts; first += 3) {
                double* o = reserve(14);
                if (!o) return kv::fail(12);
                o[0] = header(16, 14);
                o[1] = v[0];
                o[2] = 0;
                kv::db::setLowInt(o + 2, 1);
                std::memcpy(o + 3, v + 2 + 3 * first, 12 * sizeof(double));
            }
            break;
        }
        default:
            break;
        }
    }
    *written = static_cast<int32_t>(w);
    return 0;
}

extern "C" KV_EXPORT int32_t a8gtlx2d(const double* record, int32_t words, double* out, int32_t capacity,
                                      int32_t* outWords)
{
    return clean(true, record, words, out, capacity, outWords);
}

extern "C" KV_EXPORT int32_t a8gtlx2dTwin(const double* record, int32_t words, double* out, int32_t capacity,
                                          int32_t* outWords)
{
    return clean(false, record, words, out, capacity, outWords);
}

extern "C" KV_EXPORT int32_t a8gtlxEntry(const double* record, int32_t words, double* out, int32_t capacity,
                                         int32_t* outWords)
{
    if (!record || words < 1) {
        *outWords = 0;
        return 0;
    }
    return codeAt(record) > 10000 ? a8gtlx2d(record, words, out, capacity, outWords)
                                  : a8gtlx2dTwin(record, words, out, capacity, outWords);
}

// 3D faces are first mapped into the plane of the first usable one, outlined and split in 2D, then
// lifted back; 2D input skips both mappings. The buffers work and out alternate as source and
// target of the steps, so their order matters.
extern "C" KV_EXPORT int32_t a8gtllsx(const double* stream, int32_t words, double* out, int32_t capacity,
                                      int32_t* outWords)
{
    kv::WorkLevel level("a8gtllsx");
    double* work = nullptr;
    if (capacity < 1 || takeDoubles(capacity, &work)) return kv::fail(10);
    const bool twoD = words > 0 && codeAt(stream) > 9999;
    double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double* faces = stream;
    int32_t faceWords = words;
    if (!twoD) {
        // Faces into the plane of the first one, as 2D faces.
        bool framed = false;
        int64_t w = 0;
        for (int64_t pos = 0; pos < words; pos += recordWords(stream + pos)) {
            if (!fits(stream, words, pos)) return kv::fail(2);
            const double* h = stream + pos;
            const int32_t code = codeAt(h), n = countAt(h);
            if ((code != 25 && code != 26) || n < 1) continue;
            const double* pl = h + 1;
            const int32_t values = countAt(pl);
            // The polygon's header, its values and, for code 25, the three normal values at the
            // end must fit in the face's own count.
            if (!countedFits(1 + (code == 25 ? 3 : 0), values, 1, n)) return kv::fail(2);
            const int32_t pts = values / 3;
            // Skipped before the frame is set, so the plane comes from the first face with at
            // least three points.
            if (pts < 3) continue;
            if (!framed) {
                StatusKeeper keep;
                const int32_t st = code == 25 ? m_a6tmlz(pl + 1, pts, h + 1 + n - 3, frame)
                                              : m_a6tmlxx(pl + 1, pts, 3, frame);
                if (st != 0) return kv::fail(5);
                framed = true;
            }
            if (w + 2 + 2 * int64_t(pts) > capacity) return kv::fail(1);
            // The face count includes the polygon's header: a triangle gives counts 7 and 6, 8
            // words in all.
            work[w] = header(kFace, 2 * pts + 1);
            work[w + 1] = header(kClosedPoly, 2 * pts);
            m_a6tr32(frame, pl + 1, pts, work + w + 2);
            w += 2 + 2 * int64_t(pts);
        }
        faces = work;
        faceWords = static_cast<int32_t>(w);
    }
    int32_t traced = 0;
    {
        StatusKeeper keep;
        // An empty outline is reported as failure 5, so input without a usable face does not
        // return an empty success.
        if (a8gtlGFO(faces, faceWords, out, capacity, &traced) != 0 || traced == 0) return kv::fail(5);
    }
    int32_t single = 0;
    {
        StatusKeeper keep;
        if (m_a6llsx(reinterpret_cast<const uint64_t*>(out), traced, reinterpret_cast<uint64_t*>(work), capacity,
                     &single) != 0)
            return kv::fail(4);
    }
    const double eps = kernelEps();
    int64_t w = 0;
    for (int64_t pos = 0; pos < single; pos += recordWords(work + pos)) {
        const double* h = work + pos;
        int32_t c = countAt(h);
        const double* p = h + 1;
        // The loop is closed explicitly when its ends lie more than eps apart. A square of 8
        // values becomes 10, or 5 points, which needs 12 words in 2D and 20 in 3D.
        const bool append = c >= 4 && dist2(p, p + c - 2, 2) > eps * eps;
        const int32_t values = c + (append ? 2 : 0);
        const int32_t pts = values / 2;
        const int64_t need = twoD ? 2 + values : 2 + 3 * int64_t(pts) + 3;
        if (w + need > capacity) return kv::fail(1);
        double* o = out + w;
        if (twoD) {
            o[0] = header(kFace, values + 1);
            o[1] = header(kClosedPoly, values);
            std::memcpy(o + 2, p, static_cast<size_t>(c) * sizeof(double));
            if (append) o[2 + c] = p[0], o[3 + c] = p[1];
        } else {
            o[0] = header(25, 3 * pts + 4);
            o[1] = header(8, 3 * pts);
            double* q = o + 2;
            std::memcpy(q, p, static_cast<size_t>(c) * sizeof(double));
            if (append) q[c] = p[0], q[c + 1] = p[1];
            // The points grow from two to three values within the same buffer, so m_a6tri23 must
            // accept equal source and target.
            m_a6tri23(frame, q, pts, q);
            // The frame's third axis is the plane's normal, so all faces written get the same one,
            // including those that came from code 26 without a normal.
            std::memcpy(q + 3 * pts, frame + 9, 3 * sizeof(double));
        }
        w += need;
    }
    *outWords = static_cast<int32_t>(w);
    return 0;
}
