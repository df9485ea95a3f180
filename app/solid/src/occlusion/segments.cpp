// What a face hides of segments and polylines: each segment is cut at the
// occluder's plane, the part behind it clipped against the occluder's
// outline, and the visible pieces chained again into open polylines.
//
// Invariants
//  - A record none of whose segments reaches behind the plane is reported
//    unchanged (changed and written left alone).
//  - Split lists stay sorted from the candidate's start and never exceed
//    their limit.
#include <algorithm>
#include <cmath>

#include "hlwa6/inpolygon.h"
#include "hlwa6/line3.h"
#include "hlwa6/plane.h"
#include "hlwa6/segment.h"
#include "hlwad/worklevel.h"
#include "occlusion_internal.h"

namespace kv::solid::occlusion {
namespace {

constexpr int32_t kSegmentWords = 7;

// The point goes before the first entry for which it lies between that entry and the start, shown
// by a negative dot product. In (0,0), (10,0) the point (4,0) gives -4 * 6 = -24 and becomes entry
// 1. A point beyond the end, such as (12,0), gives no negative product and is dropped, as is one
// within the tolerance of a later entry or exactly on the start. The list needs room for one more
// point.
void insertSplit(double* list, int32_t* k, const double* point)
{
    const double eps = kernelEps();
    const double d0x = list[0] - point[0], d0y = list[1] - point[1];
    for (int32_t i = 1; i < *k; ++i) {
        const double dx = list[2 * i] - point[0], dy = list[2 * i + 1] - point[1];
        if (dx * dx + dy * dy <= eps * eps) return;
        if (d0x * dx + d0y * dy < 0) {
            std::copy_backward(list + 2 * i, list + 2 * *k, list + 2 * *k + 2);
            list[2 * i] = point[0];
            list[2 * i + 1] = point[1];
            ++*k;
            return;
        }
    }
}

// Serves one record. run sorts the segments by their side of the plane and hands the parts behind
// it to clip; what stays visible goes through write into out_ as two-point records. chain then
// reads these back and overwrites them with the final polylines, so out_ is scratch space until
// chain is done. The work arrays are taken inside run's work level.
class SegmentCut {
public:
    SegmentCut(const double* g, const double* gBox, double* out, int32_t capacity)
        : g_(g), gBox_(gBox), out_(out), capacity_(capacity)
    {
    }
    int32_t run(const double* record, const double* gPlane, int32_t* written, int32_t* changed);

private:
    int32_t write(const double* a, const double* b);
    int32_t clip(const double* p0, const double* p1, const double* q0, const double* q1, const double* a,
                 const double* b);
    int32_t chain(int32_t* written);

    const double* g_;
    const double* gBox_;
    double* out_;
    int64_t capacity_;
    int64_t w_ = 0;
    double plane_[6] = {};
    double* outline_ = nullptr;
    int32_t outlineN_ = 0;
    double outlineBox_[4] = {};
    double* split_ = nullptr;
    int32_t splitLimit_ = 0;
};

int32_t SegmentCut::write(const double* a, const double* b)
{
    // Tested before anything is stored, so a full buffer ends the run with 1 and no write past its
    // end.
    if (w_ + kSegmentWords > capacity_) return kv::fail(1);
    out_[w_] = header(5, 6);
    std::copy(a, a + 3, out_ + w_ + 1);
    std::copy(b, b + 3, out_ + w_ + 4);
    w_ += kSegmentWords;
    return 0;
}

// The candidate a-b (view points on the segment p0-p1; q0, q1 its ends in
// the plane-test space) clipped against the occluder's outline.
int32_t SegmentCut::clip(const double* p0, const double* p1, const double* q0, const double* q1, const double* a,
                         const double* b)
{
    // Built at the first candidate and kept for the later ones; a record whose segments all miss
    // the occluder's box does not need it. The extra point is room for closing the outline.
    if (!outline_) {
        FaceView gv{};
        if (const int32_t st = readFace(g_, gv); st != 0) return st;
        if (takeDoubles(2 * (int64_t{gv.points} + 1), &outline_) != 0) return kv::fail(10);
        a8FaceOutline2(gv.pseudo, gBox_, outline_, outlineBox_, &outlineN_);
    }
    int32_t k = 2;
    split_[0] = a[0], split_[1] = a[1], split_[2] = b[0], split_[3] = b[1];
    const double cand[4] = {a[0], a[1], b[0], b[1]};
    auto insert = [&](const double* p) {
        if (k + 1 > splitLimit_) return kv::fail(9);
        insertSplit(split_, &k, p);
        return 0;
    };
    for (int32_t e = 0; e + 1 < outlineN_; ++e) {
        const double* edge = outline_ + 2 * e;
        double p[2];
        int32_t kind = -1, sub = 0;
        m_a6bcc3(cand, edge, p, &kind, &sub);
        // Kinds 1 and 2 give one meeting point. For kind 0 both ends of the edge are offered
        // instead, and insertSplit drops those outside the candidate. Other kinds add no split.
        if (kind == 1 || kind == 2) {
            if (const int32_t st = insert(p); st != 0) return st;
        } else if (kind == 0) {
            if (const int32_t st = insert(edge); st != 0) return st;
            if (const int32_t st = insert(edge + 2); st != 0) return st;
        }
    }
    const double dx = p1[0] - p0[0], dy = p1[1] - p0[1];
    // Interpolating along the longer axis keeps the divisor from zero, as run has skipped segments
    // that are a point in the view. For (0,0,0)-(2,4,8) the axis is y and the slope 2, so y = 1
    // gives z = 2.
    const int axis = dy * dy > dx * dx ? 1 : 0;
    const double slope = (p1[2] - p0[2]) / (p1[axis] - p0[axis]);
    for (int32_t i = 0; i + 1 < k; ++i) {
        const double* pa = split_ + 2 * i;
        const double* pb = pa + 2;
        // The outline is met only at split points, so the middle of a piece decides for the whole
        // piece. Only the answer 1, outside, lets it be written.
        const double mid[2] = {(pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2};
        int32_t where = 1;
        quiet([&] { return m_a6lcp2(mid, outline_, outlineN_, outlineBox_, &where); });
        if (where != 1) continue;
        double ends[6];
        for (int j = 0; j < 2; ++j) {
            const double* pt = j == 0 ? pa : pb;
            double* e = ends + 3 * j;
            if (!perspective()) {
                e[0] = pt[0], e[1] = pt[1];
                e[2] = p0[2] + (pt[axis] - p0[axis]) * slope;
            } else {
                // In perspective the depth is not interpolated. The sight line runs from the
                // drawing point at z = -viewDistance() to the eye at the origin; its meeting with
                // the eye-space segment is then turned back into a view point.
                const double sight[6] = {pt[0], pt[1], -viewDistance(), 0, 0, 0};
                const double seg[6] = {q0[0], q0[1], q0[2], q1[0], q1[1], q1[2]};
                m_a63cc1x(sight, seg, e);
                aeEyeToView(2, viewDistance(), e, 1, e);
            }
        }
        if (const int32_t st = write(ends, ends + 3); st != 0) return st;
    }
    return 0;
}

int32_t SegmentCut::run(const double* record, const double* gPlane, int32_t* written, int32_t* changed)
{
    kv::WorkLevel level("a8sc3z");
    const double nz = gPlane[5];
    if (nz == 0) return 0;
    const double eps = kernelEps(), e2 = eps * eps;
    const int32_t count = countAt(record);
    int32_t m = count / 3;
    if (m < 2) return 0;
    const double* pts = record + 1;
    double* closedCopy = nullptr;
    // Code 8 is treated as a closed polygon: unless its last point already repeats the first, the
    // first is appended, so 4 points give 4 segments instead of 3.
    if (codeAt(record) == 8 && !samePoint(pts, pts + 3 * (m - 1), 3)) {
        if (takeDoubles(3 * (int64_t{m} + 1), &closedCopy) != 0) return kv::fail(10);
        std::copy(pts, pts + 3 * m, closedCopy);
        std::copy(pts, pts + 3, closedCopy + 3 * m);
        pts = closedCopy;
        ++m;
    }
    // The plane-test space: the record's own points, or their eye-space copy.
    const double* test = pts;
    if (!perspective()) {
        std::copy(gPlane, gPlane + 6, plane_);
    } else {
        double* eye = nullptr;
        if (takeDoubles(3 * int64_t{m}, &eye) != 0) return kv::fail(10);
        a8Unproject(viewDistance(), pts, m, eye);
        test = eye;
        FaceView gv{};
        if (const int32_t st = readFace(g_, gv); st != 0) return st;
        double* tmp = nullptr;
        if (takeDoubles(3 * int64_t{gv.points} + 1, &tmp) != 0) return kv::fail(10);
        if (const int32_t st = quiet([&] { return eyePlane(gv, tmp, plane_); }); st != 0) return kv::fail(st);
    }
    int32_t side = 0;
    m_a6lpcn(3, test, m, plane_, &side);
    if (side == 2 || side * nz > 0) return 0;
    // The limit counts points of two values, so the list takes about as many words as the output
    // has room for; 2 is the least, for the candidate's own ends.
    splitLimit_ = static_cast<int32_t>(std::max<int64_t>(capacity_ / 2, 2));
    if (takeDoubles(2 * int64_t{splitLimit_}, &split_) != 0) return kv::fail(10);

    const double* p = plane_;
    const double* n = plane_ + 3;
    bool hit = false;
    for (int32_t i = 0; i + 1 < m; ++i) {
        const double* p0 = pts + 3 * i;
        const double* p1 = p0 + 3;
        const double* q0 = test + 3 * i;
        const double* q1 = q0 + 3;
        const double dx = p0[0] - p1[0], dy = p0[1] - p1[1];
        if (dx * dx + dy * dy <= e2) continue;  // a point in the view
        // Beside the occluder's box the segment is visible whole. It is written all the same,
        // because a later segment may set hit and the output must then hold the entire record;
        // without a hit, what was written is ignored.
        if ((p0[0] < gBox_[0] && p1[0] < gBox_[0]) || (p0[0] > gBox_[3] && p1[0] > gBox_[3]) ||
            (p0[1] < gBox_[1] && p1[1] < gBox_[1]) || (p0[1] > gBox_[4] && p1[1] > gBox_[4])) {
            if (const int32_t st = write(p0, p1); st != 0) return st;
            continue;
        }
        const double h0 = (q0[0] - p[0]) * n[0] + (q0[1] - p[1]) * n[1] + (q0[2] - p[2]) * n[2];
        const double h1 = (q1[0] - p[0]) * n[0] + (q1[1] - p[1]) * n[1] + (q1[2] - p[2]) * n[2];
        const bool on0 = h0 * h0 <= e2, on1 = h1 * h1 <= e2;
        const bool front0 = !on0 && h0 * nz >= 0, front1 = !on1 && h1 * nz >= 0;
        const bool behind1 = !on1 && h1 * nz < 0;
        double x[3];
        auto cut = [&] {
            // The distances weight the opposite ends: h0 = 3, h1 = -1 gives (q0 + 3 * q1) / 4,
            // three quarters of the way to q1. Both callers have ends strictly on opposite sides,
            // so h0 - h1 is not zero.
            for (int c = 0; c < 3; ++c) x[c] = (-h1 * q0[c] + h0 * q1[c]) / (h0 - h1);
            if (perspective()) aeEyeToView(2, viewDistance(), x, 1, x);
        };
        int32_t st = 0;
        if ((on0 && !behind1) || (front0 && !behind1)) {
            st = write(p0, p1);
        } else if (front0 && behind1) {
            cut();
            st = write(p0, x);
            if (st == 0) st = clip(p0, p1, q0, q1, x, p1);
            hit = true;
        } else if (!on0 && !front0 && front1) {
            cut();
            st = write(x, p1);
            if (st == 0) st = clip(p0, p1, q0, q1, p0, x);
            hit = true;
        } else {
            // Left here are segments with no part in front: both ends behind, or one behind and
            // one on the plane. hit says that a part lies behind the plane, not that something was
            // hidden; the record is rebuilt even if clip keeps all of it.
            st = clip(p0, p1, q0, q1, p0, p1);
            hit = true;
        }
        if (st != 0) return st;
    }
    if (!hit) return 0;
    *changed = 1;
    return chain(written);
}

// The segments written, chained into open polylines in table order.
int32_t SegmentCut::chain(int32_t* written)
{
    const int32_t segments = static_cast<int32_t>(w_ / kSegmentWords);
    double* copy = nullptr;
    int32_t* table = nullptr;
    // Room for a chain that takes in every segment at one end: it starts in the middle with two
    // points, and each further segment adds at most one point, before head or after tail.
    double* pts = nullptr;
    if (takeDoubles(w_ + 1, &copy) != 0 || takeInts(segments + 1, &table) != 0 ||
        takeDoubles(3 * (2 * int64_t{segments} + 3), &pts) != 0)
        return kv::fail(10);
    std::copy(out_, out_ + w_, copy);
    for (int32_t i = 0; i < segments; ++i) table[i] = i;
    int32_t nTable = segments;
    int64_t w = 0;
    for (int32_t i = 0; i < nTable; ++i) {
        // The chain's points lie in pts[3 head .. 3 tail), room both ways.
        int32_t head = segments + 1, tail = head;
        auto point = [&](int32_t at) { return pts + 3 * at; };
        auto put = [&](int32_t at, const double* v) { std::copy(v, v + 3, point(at)); };
        const double* s = copy + kSegmentWords * table[i] + 1;
        put(tail++, s);
        put(tail++, s + 3);
        for (int32_t j = i + 1; j < nTable;) {
            const double* t = copy + kSegmentWords * table[j] + 1;
            const double* tStart = t;
            const double* tEnd = t + 3;
            bool taken = false;
            int32_t kind = -1, sub = 0;
            double cross[3];
            // With a single segment, first and last are the same, and the test against the last
            // segment below covers both ends. Only a longer chain needs its first segment tested
            // separately.
            if (tail - head > 2) {
                const double first[6] = {point(head)[0], point(head)[1], point(head)[2],
                                         point(head + 1)[0], point(head + 1)[1], point(head + 1)[2]};
                if (quiet([&] { return m_a63cc3(first, t, cross, &kind, &sub); }) != 0) return kv::fail(3);
                if (kind == 4 && (sub == 1 || sub == 2)) {
                    put(--head, sub == 1 ? tEnd : tStart);
                    taken = true;
                } else if (kind == 5 && (sub == 1 || sub == 2)) {
                    // Kind 5 moves the end point instead of adding one, so a segment that
                    // continues in line leaves no extra vertex. sub tells which end of t meets the
                    // chain, and the other end is the one stored.
                    put(head, sub == 1 ? tEnd : tStart);
                    taken = true;
                }
            }
            if (!taken) {
                const double last[6] = {point(tail - 2)[0], point(tail - 2)[1], point(tail - 2)[2],
                                        point(tail - 1)[0], point(tail - 1)[1], point(tail - 1)[2]};
                if (quiet([&] { return m_a63cc3(last, t, cross, &kind, &sub); }) != 0) return kv::fail(3);
                const bool one = tail - head == 2;
                if (kind == 4) {
                    // A meeting at the last segment's start is the chain's
                    // start only while the chain is one segment.
                    if ((sub == 1 || sub == 2) && one) put(--head, sub == 1 ? tEnd : tStart), taken = true;
                    else if (sub == 3 || sub == 4) put(tail++, sub == 3 ? tEnd : tStart), taken = true;
                } else if (kind == 5) {
                    if ((sub == 1 || sub == 2) && one) put(head, sub == 1 ? tEnd : tStart), taken = true;
                    else if (sub == 3 || sub == 4) put(tail - 1, sub == 3 ? tEnd : tStart), taken = true;
                }
            }
            if (taken) {
                // The last table entry takes the place of the used one, and j stays where it is so
                // that the entry moved in is tested too.
                table[j] = table[--nTable];
                continue;
            }
            ++j;
        }
        const int32_t n = tail - head;
        // No capacity test is needed: a chain of c segments has at most c + 1 points and takes 3c
        // + 4 words, while its segments took 7c. Three segments shrink from 21 words to 13.
        out_[w] = header(6, 3 * n);
        std::copy(point(head), point(tail), out_ + w + 1);
        w += 3 * int64_t{n} + 1;
    }
    *written = static_cast<int32_t>(w);
    return 0;
}

}  // namespace
}  // namespace kv::solid::occlusion

using namespace kv::solid;
using namespace kv::solid::occlusion;

// No limit is tested here; the caller provides the room for the added point.
extern "C" KV_EXPORT void a8InsertSplitPoint(double* list, int32_t* k, const double* point)
{
    insertSplit(list, k, point);
}

// written and changed are set only when a part of the record lies behind the plane, so the caller
// must clear them first, as the driver does with its w and hit.
extern "C" KV_EXPORT int32_t a8sc3z(const double* record, const double* occluder, const double* occluderBox,
                                    const double* occluderPlane, double* out, int32_t capacity, int32_t* written,
                                    int32_t* changed)
{
    SegmentCut cut(occluder, occluderBox, out, capacity);
    return cut.run(record, occluderPlane, written, changed);
}
