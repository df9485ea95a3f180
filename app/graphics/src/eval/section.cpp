// Section faces of a polyhedron cut by the upper depth bound.
//
// Invariants
//  - The kernel tolerance is 0.1 for the loop tracing only and is back to
//    the caller's value on every exit.
//  - Loop records are read only as far as the tracing says it wrote.
#include "eval.h"

using namespace kv::eval;

namespace {

// The kernel tolerance set for a scope and restored on every exit.
class ToleranceFor {
public:
    explicit ToleranceFor(double tol) : saved_(tolerance()) { m_a6z7es(tol); }
    ~ToleranceFor() { m_a6z7es(saved_); }
    ToleranceFor(const ToleranceFor&) = delete;
    ToleranceFor& operator=(const ToleranceFor&) = delete;

private:
    double saved_;
};

}  // namespace

extern "C" {

KV_EXPORT int32_t ae3dan(int32_t projection, double d, const DepthRange* range, const double* segments,
                         int32_t words, double* out, int32_t room, int32_t* written)
{
    *written = 0;
    kv::WorkLevel level("ae3dan");
    ToleranceFor wide(0.1);
    double* loops = nullptr;
    if (!takeDoubles(room, &loops)) return kv::fail(10);
    int32_t loopWords = 0;
    if (const int32_t s = evalHooks().a8lglp2(segments, words / 4, loops, room, &loopWords)) return kv::fail(s);
    loopWords = std::min(loopWords, room);
    const int32_t mode = aeViewOptions.depthMode;
    const double depth = mode == kDepthOnUpper || mode == (kDepthOnUpper | kDepthBeyond) ? 0.0 : range->upper;
    int64_t at = 0;
    for (int32_t p = 0; p + 2 <= loopWords;) {
        const int32_t k = countOf(loops + p);
        if (k < 1 || p + int64_t{k} + 1 > loopWords) break;
        const int32_t e = std::max(highInt(loops + p + 1), 0) / 2;
        if (e > (k - 1) / 2) break;
        if (at + 3 * int64_t{e} + 5 > room) return kv::fail(1);
        double* h = out + at;
        putHeader(h, EC::Face, 3 * e + 4);
        putInts(h + 1, EC::ClosedPolyline, 3 * e);
        const double* pts = loops + p + 2;
        for (int32_t i = 0; i < e; ++i) {
            h[2 + 3 * i] = pts[2 * i];
            h[3 + 3 * i] = pts[2 * i + 1];
            h[4 + 3 * i] = depth;
        }
        if (projection >= kViewPerspective)
            if (const int32_t s = aePerspective3(projection, d, h + 2, e, h + 2)) return s;
        double* n = h + 2 + 3 * e;
        n[0] = 0;
        n[1] = 0;
        n[2] = 1;
        at += 3 * int64_t{e} + 5;
        p += k + 1;
    }
    *written = static_cast<int32_t>(at);
    return 0;
}

}  // extern "C"
