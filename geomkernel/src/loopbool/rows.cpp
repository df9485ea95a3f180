// LoopRows (rows.h).
#include "loopbool/rows.h"

#include <algorithm>
#include <cmath>

#include "hlwad/takes.h"
#include "plane2.h"

namespace kv::a6 {

int32_t LoopRows::row(double y) const
{
    const double r = std::floor((y - y0) / height);
    return static_cast<int32_t>(std::clamp(r, 0.0, static_cast<double>(rows - 1)));
}

int32_t LoopRows::build(const double* loop, int32_t count)
{
    rows = 0;
    if (count >= 2 && loop[2 * (count - 1)] == loop[0] && loop[2 * (count - 1) + 1] == loop[1]) --count;
    if (count < 3) return 0;
    pts = loop;
    n = count;
    double lo = loop[1], hi = loop[1];
    for (int32_t k = 1; k < n; ++k) {
        lo = std::min(lo, at(loop, k)[1]);
        hi = std::max(hi, at(loop, k)[1]);
    }
    const int32_t wanted = std::clamp(static_cast<int32_t>(2 * std::sqrt(static_cast<double>(n))), 1, 8192);
    y0 = lo;
    height = (hi - lo) / wanted;
    if (!(height > 0)) return 0;
    auto span = [&](int32_t k, int32_t* r0, int32_t* r1) {
        const double a = at(loop, k)[1], b = at(loop, (k + 1) % n)[1];
        *r0 = row(std::min(a, b));
        *r1 = row(std::max(a, b));
    };
    rows = wanted;
    int64_t total = 0;
    for (int32_t k = 0; k < n; ++k) {
        int32_t r0, r1;
        span(k, &r0, &r1);
        total += r1 - r0 + 1;
    }
    if (total > (int64_t{1} << 28) || m_adgwbl(rows + 2, &start) != 0 ||
        m_adgwbl(static_cast<int32_t>(total) + 1, &members) != 0) {
        rows = 0;
        return 10;
    }
    std::fill(start, start + rows + 2, 0);
    for (int32_t k = 0; k < n; ++k) {
        int32_t r0, r1;
        span(k, &r0, &r1);
        for (int32_t r = r0; r <= r1; ++r) ++start[r + 2];
    }
    for (int32_t r = 2; r <= rows + 1; ++r) start[r] += start[r - 1];
    for (int32_t k = 0; k < n; ++k) {
        int32_t r0, r1;
        span(k, &r0, &r1);
        for (int32_t r = r0; r <= r1; ++r) members[start[r + 1]++] = k;
    }
    // Each row twice: rightmost right ends first and leftmost left ends
    // first, each with its ends' x, so that a test takes only the edges that
    // reach its point from the side with fewer of them.
    if (m_adgwbl(static_cast<int32_t>(total) + 1, &lefts) != 0 ||
        m_adgwbd(static_cast<int32_t>(total) + 1, &rightX) != 0 ||
        m_adgwbd(static_cast<int32_t>(total) + 1, &leftX) != 0) {
        rows = 0;
        return 10;
    }
    auto right = [&](int32_t k) { return std::max(at(loop, k)[0], at(loop, (k + 1) % n)[0]); };
    auto left = [&](int32_t k) { return std::min(at(loop, k)[0], at(loop, (k + 1) % n)[0]); };
    for (int32_t r = 0; r < rows; ++r) {
        int32_t* m = members + start[r];
        int32_t* l = lefts + start[r];
        const int32_t size = start[r + 1] - start[r];
        std::copy(m, m + size, l);
        std::sort(m, m + size, [&](int32_t a, int32_t b) { return right(a) > right(b); });
        std::sort(l, l + size, [&](int32_t a, int32_t b) { return left(a) < left(b); });
        for (int32_t q = 0; q < size; ++q) {
            rightX[start[r] + q] = right(m[q]);
            leftX[start[r] + q] = left(l[q]);
        }
    }
    return 0;
}

int32_t LoopRows::classify(const double* p, double e) const
{
    if (rows == 0) return 0;
    // A little beyond e, so that rounding never hides an edge the full test
    // would count as touching the point.
    const double reach = e * 1.0625 + 1e-12 * (std::fabs(p[0]) + std::fabs(p[1]) + std::fabs(y0) + 1);
    const int32_t own = row(p[1]);
    // Crossings of the ray to the right, or of the ray to the left, whichever
    // side has fewer edges: every edge that crosses the whole line is on one
    // side, and a closed loop crosses the line an even number of times, so
    // both counts have one parity.
    bool odd = false;
    for (int32_t r = row(p[1] - reach), last = row(p[1] + reach); r <= last; ++r) {
        const double* rx = rightX + start[r];
        const double* lx = leftX + start[r];
        const int32_t size = start[r + 1] - start[r];
        // Edges wholly left (right) of the point and out of reach neither
        // touch it nor cross the ray to its right (left).
        const int32_t toRight = static_cast<int32_t>(
            std::partition_point(rx, rx + size, [&](double x) { return x >= p[0] - reach; }) - rx);
        const int32_t toLeft = static_cast<int32_t>(
            std::partition_point(lx, lx + size, [&](double x) { return x <= p[0] + reach; }) - lx);
        const bool rightward = toRight <= toLeft;
        const int32_t* list = rightward ? members + start[r] : lefts + start[r];
        for (int32_t q = 0, end = rightward ? toRight : toLeft; q < end; ++q) {
            const int32_t k = list[q];
            const double* a = at(pts, k);
            const double* b = at(pts, k + 1 < n ? k + 1 : 0);
            const double dx = b[0] - a[0], dy = b[1] - a[1];
            const double len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            const double fx = a[0] + t * dx - p[0], fy = a[1] + t * dy - p[1];
            if (fx * fx + fy * fy <= reach * reach) return 0;
            if (r == own && (a[1] > p[1]) != (b[1] > p[1]) &&
                (a[0] + (p[1] - a[1]) * dx / dy > p[0]) == rightward)
                odd = !odd;
        }
    }
    return odd ? -1 : 1;
}

}  // namespace kv::a6
