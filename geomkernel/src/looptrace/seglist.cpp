// Segment lists of polylines, exactly opposite pairs, and the loops of a
// polygon whose parts are joined by bridge edges.
//
// Invariants
//  - Pairs are found only between segments of equal sort key (the smaller
//    x), compared exactly; a segment takes part in at most one pair.
//  - m_a6ldssNorm changes the caller's list only when it removed a pair.
#include <cstring>

#include "hlwa4/sort.h"
#include "hlwa6/loop.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "kernel.h"

using kv::fail;

namespace {

// The ends are compared exactly, without eps: (0,0,2,1) matches (2,1,0,0), but a difference in the
// last bit of one coordinate does not match.
bool reverses(const double* a, const double* b)
{
    return a[0] == b[2] && a[1] == b[3] && a[2] == b[0] && a[3] == b[1];
}

// Sorted order of the segments by their smaller x, and a partner per
// segment (-1 none) in that order. 0 or 10.
int32_t pairUp(const double* segments, int32_t n, int32_t** order, int32_t** partner)
{
    double* keys = nullptr;
    int32_t* stack = nullptr;
    // order and partner are handed back to the caller, which opens its work level before this call
    // and reads them within it.
    if (m_adgwbd(n, &keys) != 0 || m_adgwbl(n, order) != 0 || m_adgwbl(n, partner) != 0 ||
        m_adgwbl(130, &stack) != 0)
        return 10;
    for (int32_t i = 0; i < n; ++i) {
        const double* s = segments + 4 * i;
        // Swapping the ends leaves the smaller x unchanged, so both halves of a pair get the same
        // key: 0 for (0,0,2,1) and for (2,1,0,0).
        keys[i] = s[0] < s[2] ? s[0] : s[2];
        (*order)[i] = i;
        (*partner)[i] = -1;
    }
    if (m_k0qsd1(keys, *order, n, stack, 130) != 0) return 10;
    // After the sort equal keys are neighbours, so the inner scan can stop at the first different
    // key. a and b are sorted positions, i and j segment numbers, and partner is indexed by
    // segment number.
    for (int32_t a = 0; a < n; ++a) {
        const int32_t i = (*order)[a];
        if ((*partner)[i] >= 0) continue;
        for (int32_t b = a + 1; b < n && keys[b] == keys[a]; ++b) {
            const int32_t j = (*order)[b];
            // Without this skip, two copies of a segment could both claim a single reversal; as it
            // is, one copy stays unpaired.
            if ((*partner)[j] >= 0) continue;
            if (reverses(segments + 4 * i, segments + 4 * j)) {
                (*partner)[i] = j;
                (*partner)[j] = i;
                break;
            }
        }
    }
    return 0;
}

// Writes one segment per pair, the half that comes first in sorted order. When it returns 1, out
// may already hold earlier pairs while *pairs is still 0.
int32_t listPairs(const double* segments, int32_t n, double* out, int32_t capacity,
                  int32_t* pairs)
{
    *pairs = 0;
    if (n <= 1) return 0;
    int32_t* order = nullptr;
    int32_t* partner = nullptr;
    if (pairUp(segments, n, &order, &partner) != 0) return 10;
    int32_t found = 0;
    for (int32_t a = 0; a < n; ++a) {
        const int32_t i = order[a];
        if (partner[i] < 0) continue;
        // The other half was written earlier. For the pair 3 and 7, visiting 3 writes it and sets
        // partner[3] to -2; at 7, partner[7] is 3, whose mark says skip.
        if (partner[i] >= 0 && partner[partner[i]] == -2) continue;
        // capacity counts doubles, four per pair, so a capacity of 7 holds one pair.
        if (4 * (found + 1) > capacity) return 1;
        std::memcpy(out + 4 * found, segments + 4 * i, sizeof(double) * 4);
        ++found;
        partner[i] = -2;
    }
    *pairs = found;
    return 0;
}

}  // namespace

extern "C" {

// segments needs room for 4n doubles when closing is set, since n points can then give n segments.
KV_EXPORT int32_t m_a6ldss(int32_t closing, const double* points, int32_t n, double* segments,
                           int32_t* count)
{
    int32_t m = 0;
    // Points lie one after another, so four doubles from point k are both ends of the segment k to
    // k + 1.
    for (int32_t k = 0; k + 1 < n; ++k, ++m) std::memcpy(segments + 4 * m, points + 2 * k, sizeof(double) * 4);
    if (closing && n > 1) {
        const double* last = points + 2 * (n - 1);
        // A polygon that already repeats its first point gets no closing segment of zero length: a
        // square given as 4 or as 5 points yields 4 segments.
        if (last[0] != points[0] || last[1] != points[1]) {
            double* s = segments + 4 * m++;
            s[0] = last[0], s[1] = last[1], s[2] = points[0], s[3] = points[1];
        }
    }
    *count = m;
    return m;
}

// Returns 0 when nothing was removed, 2 when the list was shortened, possibly to zero, and 10 on
// failure, so a nonzero result is not always an error.
KV_EXPORT int32_t m_a6ldssNorm(double* segments, int32_t* count)
{
    const int32_t n = *count;
    if (n <= 1) return 0;
    kv::WorkLevel level("a6ldssN");
    int32_t* order = nullptr;
    int32_t* partner = nullptr;
    if (pairUp(segments, n, &order, &partner) != 0) return fail(10);
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (partner[i] >= 0) continue;
        // kept never exceeds i, so compacting in place overwrites only segments already examined,
        // and the survivors keep their order.
        if (kept != i) std::memmove(segments + 4 * kept, segments + 4 * i, sizeof(double) * 4);
        ++kept;
    }
    if (kept == n) return 0;
    *count = kept;
    return 2;
}

KV_EXPORT int32_t m_a6lgdssNorm(const double* segments, int32_t n, double* out,
                                int32_t capacity, int32_t* pairs)
{
    kv::WorkLevel level("a6lgdsN");
    const int32_t s = listPairs(segments, n, out, capacity, pairs);
    return s == 0 ? 0 : fail(s);
}

KV_EXPORT int32_t m_a6lgdssNormx(const double* points, int32_t n, double* out,
                                 int32_t capacity, int32_t* pairs)
{
    kv::WorkLevel level("a6lgdsN");
    *pairs = 0;
    if (n <= 1) return 0;
    double* segments = nullptr;
    if (m_adgwbd(4 * n, &segments) != 0) return fail(10);
    int32_t m = 0;
    m_a6ldss(1, points, n, segments, &m);
    const int32_t s = listPairs(segments, m, out, capacity, pairs);
    return s == 0 ? 0 : fail(s);
}

KV_EXPORT int32_t m_a6lReconst(const double* points, int32_t n, double* out, int32_t capacity,
                               int32_t* written, int32_t* counts, int32_t loopCapacity,
                               int32_t* loops)
{
    kv::WorkLevel level("a6lReco");
    *loops = 0;
    double* segments = nullptr;
    if (m_adgwbd(4 * (n > 0 ? n : 1), &segments) != 0) return fail(10);
    int32_t m = 0;
    m_a6ldss(1, points, n, segments, &m);
    // A bridge is walked once each way, so its two segments form an opposite pair and drop out,
    // leaving the segments of the parts it joined.
    const int32_t r = m_a6ldssNorm(segments, &m);
    if (r == 10) return fail(10);
    if (r == 0) {
        if (2 * n > capacity) return fail(2);
        if (loopCapacity < 1) return fail(1);
        // The polygon is copied as given, including a repeated first point, whereas the loops
        // built below leave their closing point out. out may be the input itself or overlap it.
        if (out != points) std::memmove(out, points, sizeof(double) * 2 * static_cast<size_t>(n));
        counts[0] = n;
        *loops = 1;
        *written = 2 * n;
        return 0;
    }
    int32_t* taken = nullptr;
    if (m_adgwbl(m > 0 ? m : 1, &taken) != 0) return fail(10);
    std::memset(taken, 0, sizeof(int32_t) * static_cast<size_t>(m > 0 ? m : 1));
    int32_t used = 0;
    for (int32_t i = 0; i < m; ++i) {
        if (taken[i]) continue;
        if (*loops >= loopCapacity) return fail(1);
        if (used + 4 >= capacity) return fail(2);
        taken[i] = 1;
        const int32_t first = used;
        std::memcpy(out + used, segments + 4 * i, sizeof(double) * 4);
        used += 4;
        // The scan goes once round the list and continues from each segment it joins, relying on
        // the polygon order that the removal kept. It also ends on coming back to i, whether or
        // not the chain has closed.
        for (int32_t j = (i + 1) % m; j != i; j = (j + 1) % m) {
            if (taken[j]) continue;
            const double* s = segments + 4 * j;
            if (s[0] != out[used - 2] || s[1] != out[used - 1]) continue;
            taken[j] = 1;
            // The closing segment is marked taken but its end is not written: a square stores 4 +
            // 2 + 2 doubles, hence 4 points.
            if (s[2] == out[first] && s[3] == out[first + 1]) break;
            if (used + 2 >= capacity) return fail(2);
            out[used] = s[2];
            out[used + 1] = s[3];
            used += 2;
        }
        counts[(*loops)++] = (used - first) / 2;
    }
    *written = used;
    return 0;
}

}  // extern "C"
