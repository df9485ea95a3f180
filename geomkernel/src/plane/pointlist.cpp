// Sorting, searching and editing of point lists in the caller's arrays.
//
// Invariants
//  - Only the three angular sorts take work memory; each opens its own
//    level and closes it on every path.
//  - The duplicate removers count in doubles, everything else in points.
//  - Sorts along a segment are selection sorts from the end that keep the
//    higher position among equal keys, so their order is reproducible.
//  - Insertion into a run never writes before the run's first point, also
//    for an empty list.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "hlwa4/sort.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "along.h"
#include "kernel.h"
#include "plane2.h"
#include "scratch.h"

using kv::fail;
using kv::a6::eps2;
using kv::a6::dist2;

namespace {

double dist2_3(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

void swapGroups(double* a, double* b, int32_t size)
{
    for (int32_t k = 0; k < size; ++k) std::swap(a[k], b[k]);
}

// Pseudo-angle of v, or false for the zero vector (nothing reported).
bool keyOf(double x, double y, double* key)
{
    if (x == 0 && y == 0) return false;
    m_a6vsat2(y, x, key);
    return true;
}

// Where X goes into the run whose first point is at `first`, inner points
// first + 1 .. last - 1. Returns true with the index of an inner point
// within eps of X (nothing to insert), else false with the insertion index.
bool findInRun(const double* points, int32_t first, int32_t last, const double* x,
               int32_t* index)
{
    const double* s = points + 2 * first;
    for (int32_t i = first + 1; i <= last - 1; ++i) {
        const double* p = points + 2 * i;
        if (dist2(p, x) <= eps2()) {
            *index = i;
            return true;
        }
        if ((s[0] - x[0]) * (p[0] - x[0]) + (s[1] - x[1]) * (p[1] - x[1]) < 0) {
            *index = i;
            return false;
        }
    }
    *index = last > first ? last : first;
    return false;
}

// Moves points and ids from `at` to count - 1 up one place and puts X there.
void insertAt(double* points, int32_t* ids, int32_t count, int32_t at, const double* x)
{
    const double px = x[0], py = x[1];  // X may lie in the list itself
    for (int32_t i = count - 1; i >= at; --i) {
        points[2 * i + 2] = points[2 * i];
        points[2 * i + 3] = points[2 * i + 1];
        ids[i + 1] = ids[i];
    }
    points[2 * at] = px;
    points[2 * at + 1] = py;
    ids[at] = 0;
}

using kv::a6::AlongKey;
using kv::a6::alongKey;

// Selection sort from the end; swap(i, j) exchanges whole elements.
template <class Swap>
void sortAlong(const double* points, int32_t n, int32_t stride, AlongKey key, Swap swapItems)
{
    for (int32_t pos = n - 1; pos >= 1; --pos) {
        int32_t best = 0;
        for (int32_t i = 1; i <= pos; ++i) {
            const double v = points[stride * i + key.axis];
            const double b = points[stride * best + key.axis];
            if (key.ascending ? v >= b : v <= b) best = i;  // the higher position keeps a tie
        }
        if (best != pos) swapItems(best, pos);
    }
}

// The selection sort's order by a merge sort of positions, where that
// order is the only one: no key is NaN, and points of equal keys are equal
// word for word (the selection sort may exchange those among themselves).
// False, with the points untouched, when it is not so or no heap is had.
bool sortAlongFast(double* points, int32_t n, int dim, AlongKey key)
{
    kv::a6::Scratch<int32_t> orderStore;
    kv::a6::Scratch<double> copyStore;
    int32_t* order = nullptr;
    double* copy = nullptr;
    if (!orderStore.takeFromHeap(n, &order) || !copyStore.takeFromHeap(int64_t{n} * dim, &copy)) return false;
    const auto keyOf = [&](int32_t i) { return points[static_cast<std::ptrdiff_t>(dim) * i + key.axis]; };
    for (int32_t i = 0; i < n; ++i) {
        if (std::isnan(keyOf(i))) return false;
        order[i] = i;
    }
    std::stable_sort(order, order + n,
                     [&](int32_t i, int32_t j) { return key.ascending ? keyOf(i) < keyOf(j) : keyOf(i) > keyOf(j); });
    for (int32_t t = 1; t < n; ++t)
        if (keyOf(order[t]) == keyOf(order[t - 1]) &&
            std::memcmp(points + static_cast<std::ptrdiff_t>(dim) * order[t],
                        points + static_cast<std::ptrdiff_t>(dim) * order[t - 1], sizeof(double) * dim) != 0)
            return false;
    for (int32_t t = 0; t < n; ++t)
        std::memcpy(copy + static_cast<std::ptrdiff_t>(dim) * t, points + static_cast<std::ptrdiff_t>(dim) * order[t],
                    sizeof(double) * dim);
    std::memcpy(points, copy, sizeof(double) * dim * static_cast<size_t>(n));
    return true;
}

void sortAlongSegment(const double* segment, double* points, int32_t n, int dim)
{
    double d[3];
    for (int k = 0; k < dim; ++k) d[k] = segment[dim + k] - segment[k];
    const AlongKey key = alongKey(d, dim);
    // The selection sort's passes grow with the square of the crossings.
    if (n > 16 && sortAlongFast(points, n, dim, key)) return;
    sortAlong(points, n, dim, key, [&](int32_t i, int32_t j) { swapGroups(points + dim * i, points + dim * j, dim); });
}

// Quicksort of whole 2D points by one coordinate, Hoare partitioning with
// the middle point's key as pivot. The smaller side recurses.
void quickSortBy(double* points, int32_t lo, int32_t hi, int axis)
{
    while (hi - lo >= 1) {
        const double pivot = points[2 * (lo + (hi - lo) / 2) + axis];
        int32_t i = lo - 1, j = hi + 1;
        for (;;) {
            do ++i; while (points[2 * i + axis] < pivot);
            do --j; while (points[2 * j + axis] > pivot);
            if (i >= j) break;
            swapGroups(points + 2 * i, points + 2 * j, 2);
        }
        if (j - lo < hi - j) {
            quickSortBy(points, lo, j, axis);
            lo = j + 1;
        } else {
            quickSortBy(points, j + 1, hi, axis);
            hi = j;
        }
    }
}

// Drops consecutive repeats of points `stride` doubles apart, comparing
// the first `dim` coordinates (exactly when `exact`); returns the points kept.
int32_t dropConsecutive(const double* in, int32_t count, int32_t stride, int dim, bool exact,
                        double* out)
{
    if (count <= 0) return 0;
    if (out != in) std::memmove(out, in, sizeof(double) * stride);
    int32_t kept = 1;
    for (int32_t i = 1; i < count; ++i) {
        const double* p = in + static_cast<std::ptrdiff_t>(stride) * i;
        const double* last = out + static_cast<std::ptrdiff_t>(stride) * (kept - 1);
        bool repeat;
        if (exact) repeat = p[0] == last[0] && p[1] == last[1];
        else {
            double d2 = 0;
            for (int k = 0; k < dim; ++k) d2 += (p[k] - last[k]) * (p[k] - last[k]);
            repeat = d2 <= eps2();
        }
        if (repeat) continue;
        double* to = out + static_cast<std::ptrdiff_t>(stride) * kept;
        if (to != p) std::memmove(to, p, sizeof(double) * stride);
        ++kept;
    }
    return kept;
}

void dropConsecutiveInPlace(double* points, int32_t* length, int32_t stride, int dim, bool exact)
{
    const int32_t count = *length / stride;
    const int32_t kept = dropConsecutive(points, count, stride, dim, exact, points);
    if (kept != count) *length = kept * stride;
}

// Removes every later point within eps (in x, y) of a kept point by moving
// the current last point into its place.
int32_t dropAnyRepeats(double* points, int32_t* count, int32_t stride)
{
    int32_t n = *count;
    for (int32_t r = 0; r < n; ++r) {
        const double* kept = points + stride * r;
        for (int32_t j = r + 1; j < n;) {
            double* p = points + stride * j;
            if (dist2(kept, p) <= eps2()) {
                --n;
                if (j != n) std::memcpy(p, points + stride * n, sizeof(double) * stride);
                continue;  // the moved point is compared with the same kept point
            }
            ++j;
        }
    }
    *count = n;
    return n;
}

// Point of the cubic piece of a spline record at parameter s.
void splinePoint(const double* record, double s, double* out)
{
    for (int k = 0; k < 3; ++k) {
        const double* c = record + 3 + 4 * k;
        out[k] = c[0] + c[1] * s + c[2] * s * s + c[3] * s * s * s;
    }
}

}  // namespace

extern "C" {

KV_EXPORT void m_a6irvrs(const int32_t* source, int32_t n, int32_t* destination)
{
    if (source == destination) {
        for (int32_t i = 0, j = n - 1; i < j; ++i, --j) std::swap(destination[i], destination[j]);
        return;
    }
    for (int32_t i = 0; i < n; ++i) destination[i] = source[n - 1 - i];
}

KV_EXPORT void m_a6rvrs(const double* source, int32_t length, int32_t stride,
                        double* destination)
{
    if (stride <= 0) return;
    const int32_t n = length / stride;
    if (source == destination) {
        for (int32_t i = 0, j = n - 1; i < j; ++i, --j)
            swapGroups(destination + stride * i, destination + stride * j, stride);
        return;
    }
    for (int32_t i = 0; i < n; ++i)
        std::memcpy(destination + stride * i, source + stride * (n - 1 - i),
                    sizeof(double) * stride);
}

KV_EXPORT void m_a6isr2(double* points, int32_t* ids, int32_t* count, const double* point,
                        int32_t* index)
{
    int32_t at = 0;
    if (findInRun(points, 0, *count - 1, point, &at)) {
        *index = at;
        return;
    }
    insertAt(points, ids, *count, at, point);
    ++*count;
    *index = at;
}

KV_EXPORT void m_a6sisr(double* points, int32_t* ids, int32_t* count, int32_t start,
                        int32_t* end, const double* point, int32_t* index)
{
    int32_t at = 0;
    if (findInRun(points, start, *end, point, &at)) {
        *index = at;
        return;
    }
    insertAt(points, ids, *count, at, point);
    ++*count;
    ++*end;
    *index = at;
}

KV_EXPORT void m_a6iisr(const double* points, const int32_t* ids, int32_t count,
                        const double* point, double* outPoints, int32_t* outIds,
                        int32_t* outCount, int32_t* index)
{
    int32_t at = 0;
    const bool found = findInRun(points, 0, count - 1, point, &at);
    const double px = point[0], py = point[1];
    if (count > 0) {
        std::memmove(outPoints, points, sizeof(double) * 2 * count);
        std::memmove(outIds, ids, sizeof(int32_t) * count);
    }
    *index = at;
    if (found) {
        *outCount = count;
        return;
    }
    const double x[2] = {px, py};
    insertAt(outPoints, outIds, count, at, x);
    *outCount = count + 1;
}

KV_EXPORT void m_a6lpnx(const int32_t* list, int32_t* current)
{
    const int32_t n = list[0];
    const int32_t* items = list + 2;
    for (int32_t k = n - 1; k >= 0; --k) {
        if (items[k] == *current) {
            *current = k == 0 ? items[n - 1] : items[k - 1];
            return;
        }
    }
}

KV_EXPORT void m_a6psort(const double* centre, const double* points, int32_t* ids, int32_t n,
                         double direction, int32_t* code)
{
    *code = 0;
    if (n <= 1) return;
    if (n == 2) {
        // Two ids are in angular order either way round; only equal keys are
        // reported (a point at the centre has no key: 99, as below).
        double k0 = 99, k1 = 99;
        keyOf(points[0] - centre[0], points[1] - centre[1], &k0);
        keyOf(points[2] - centre[0], points[3] - centre[1], &k1);
        if (k0 == k1) *code = 1;
        return;
    }
    kv::WorkLevel level("a6psort");
    double* keys = nullptr;
    int32_t* stack = nullptr;
    if (m_adgwbd(n, &keys) != 0 || m_adgwbl(n, &stack) != 0) return;  // azerr set by the take
    for (int32_t i = 0; i < n; ++i) {
        if (!keyOf(points[2 * i] - centre[0], points[2 * i + 1] - centre[1], &keys[i])) {
            keys[i] = 99;  // after every real key
            *code = 2;
        }
    }
    // A few keys all different (and no NaN) have one ascending order,
    // whatever the sort: placed by insertion, as the sort would place
    // them; others go to the sort, whose order of equal keys stands.
    constexpr int32_t kFew = 8;
    bool distinct = n <= kFew;
    for (int32_t i = 0; i < n && distinct; ++i) {
        distinct = !std::isnan(keys[i]);
        for (int32_t j = 0; j < i && distinct; ++j) distinct = keys[i] != keys[j];
    }
    if (distinct) {
        for (int32_t i = 1; i < n; ++i) {
            const double key = keys[i];
            const int32_t id = ids[i];
            int32_t j = i;
            for (; j > 0 && keys[j - 1] > key; --j) keys[j] = keys[j - 1], ids[j] = ids[j - 1];
            keys[j] = key, ids[j] = id;
        }
    } else {
        m_k0qsd1(keys, ids, n, stack, n);
    }
    for (int32_t i = 1; i < n; ++i) {
        if (keys[i] == keys[i - 1]) {
            *code += 1;
            break;
        }
    }
    if (direction == -1) m_a6irvrs(ids, n, ids);
}

KV_EXPORT void m_a6pst(const double* centre, const double* points, int32_t n, double direction,
                       int32_t* ids, int32_t* code)
{
    for (int32_t i = 0; i < n; ++i) ids[i] = i;
    m_a6psort(centre, points, ids, n, direction, code);
}

KV_EXPORT int32_t m_a6psorta(const double* arc, double* points, int32_t n)
{
    if (n <= 1) return 0;
    kv::WorkLevel level("a6psorta");
    double* keys = nullptr;
    int32_t* stack = nullptr;
    int32_t* positions = nullptr;
    if (m_adgwbd(n, &keys) != 0 || m_adgwbl(n, &stack) != 0 || m_adgwbl(n, &positions) != 0)
        return fail(10);
    const double sx = arc[0] - arc[4], sy = arc[1] - arc[5];
    const bool clockwise = arc[6] < 0;
    for (int32_t i = 0; i < n; ++i) {
        const double px = points[2 * i] - arc[4], py = points[2 * i + 1] - arc[5];
        double k = 0;  // a point at the centre has no direction: it goes with the start
        const double s[2] = {sx, sy}, p[2] = {px, py};
        if (!(px == 0 && py == 0) && !(sx == 0 && sy == 0)) m_a6vsagl(s, p, &k);
        if (clockwise) k = k == 0 ? -8 : -k;  // the start direction still comes first
        keys[i] = k;
        positions[i] = i;
    }
    m_k0qsd1(keys, positions, n, stack, n);
    double* copy = nullptr;
    if (m_adgwbd(2 * n, &copy) != 0) return fail(10);
    std::memcpy(copy, points, sizeof(double) * 2 * n);
    for (int32_t i = 0; i < n; ++i) {
        points[2 * i] = copy[2 * positions[i]];
        points[2 * i + 1] = copy[2 * positions[i] + 1];
    }
    return 0;
}

KV_EXPORT int32_t m_a6psorta3(const double* arc, double* points, int32_t n)
{
    if (n <= 1) return 0;
    kv::WorkLevel level("a6psorta3");
    int32_t* positions = nullptr;
    int32_t* stack = nullptr;
    double* keys = nullptr;
    double* copy = nullptr;
    if (m_adgwbl(n, &positions) != 0 || m_adgwbl(n, &stack) != 0 || m_adgwbd(n, &keys) != 0 ||
        m_adgwbd(3 * n, &copy) != 0)
        return fail(10);
    const double* centre = arc + 6;
    const double* normal = arc + 10;
    const bool startAtCentre = dist2_3(arc, centre) <= eps2();
    for (int32_t i = 0; i < n; ++i) {
        double k = 0;  // a point at the centre has no angle: it goes with the start
        if (!startAtCentre && dist2_3(points + 3 * i, centre) > eps2())
            m_a6vag3(arc, centre, points + 3 * i, normal, &k);
        keys[i] = k;
        positions[i] = i;
    }
    m_k0qsd1(keys, positions, n, stack, n);
    std::memcpy(copy, points, sizeof(double) * 3 * n);
    auto put = [&](int32_t to, int32_t from) {
        std::memcpy(points + 3 * to, copy + 3 * positions[from], sizeof(double) * 3);
    };
    if (arc[9] > 0) {
        for (int32_t i = 0; i < n; ++i) put(i, i);
        return 0;
    }
    int32_t to = 0;
    for (int32_t i = 0; i < n; ++i)
        if (keys[i] == 0) put(to++, i);
    for (int32_t i = n - 1; i >= 0; --i)
        if (keys[i] != 0) put(to++, i);
    return 0;
}

KV_EXPORT void m_a6rpa2(double* points, int32_t* length)
{
    dropConsecutiveInPlace(points, length, 2, 2, false);
}

KV_EXPORT void m_a6rpa20(double* points, int32_t* length)
{
    dropConsecutiveInPlace(points, length, 2, 2, true);
}

KV_EXPORT void m_a6rpa3(double* points, int32_t* length)
{
    dropConsecutiveInPlace(points, length, 3, 3, false);
}

KV_EXPORT void m_a6rpa6(double* points, int32_t* length)
{
    dropConsecutiveInPlace(points, length, 6, 3, false);
}

KV_EXPORT void m_a6rpax(const double* points, int32_t length, int32_t dim, int32_t stride,
                        double* out, int32_t* outLength)
{
    if (stride <= 0) {
        *outLength = 0;
        return;
    }
    int compared = dim == 2 ? 2 : 3;
    if (compared > stride) compared = stride;  // never read into the next point
    const int32_t kept = dropConsecutive(points, length / stride, stride, compared, false, out);
    *outLength = kept * stride;
}

KV_EXPORT int32_t m_a6rsp2(double* points, int32_t* count)
{
    return dropAnyRepeats(points, count, 2);
}

KV_EXPORT int32_t m_a6rsp3(double* points, int32_t* count)
{
    return dropAnyRepeats(points, count, 3);
}

KV_EXPORT void m_a6sort(const double* segment, double* points, int32_t n)
{
    sortAlongSegment(segment, points, n, 2);
}

KV_EXPORT void m_a6sort3(const double* segment, double* points, int32_t n)
{
    sortAlongSegment(segment, points, n, 3);
}

KV_EXPORT int32_t m_a6srtx(const double* segment, double* points, int32_t* kinds,
                           int32_t* indices, int32_t n)
{
    const double d[2] = {segment[2] - segment[0], segment[3] - segment[1]};
    sortAlong(points, n, 2, alongKey(d, 2), [&](int32_t i, int32_t j) {
        swapGroups(points + 2 * i, points + 2 * j, 2);
        std::swap(kinds[i], kinds[j]);
        std::swap(indices[i], indices[j]);
    });
    for (int32_t i = 0; i + 2 < n; ++i) {
        if (kinds[i] == 1 || kinds[i + 1] == 1 || kinds[i + 2] == 1) continue;
        if (dist2(points + 2 * i, points + 2 * i + 2) > eps2()) continue;
        const int32_t gap = indices[i] - indices[i + 2];
        if (gap > 2 || gap < -2) continue;
        std::swap(kinds[i], kinds[i + 1]);
        std::swap(indices[i], indices[i + 1]);
    }
    return n - 2;
}

KV_EXPORT void m_a6sortx(double* points, int32_t n)
{
    if (n >= 2) quickSortBy(points, 0, n - 1, 0);
}

KV_EXPORT void m_a6sortxy(int32_t flag, double* points, int32_t n)
{
    if (n >= 2) quickSortBy(points, 0, n - 1, flag == 0 ? 0 : 1);
}

KV_EXPORT void m_a6srch(int32_t value, const int32_t* array, int32_t n, int32_t* index)
{
    *index = -1;
    for (int32_t i = 0; i < n; ++i) {
        if (array[i] == value) {
            *index = i;
            return;
        }
    }
}

KV_EXPORT int32_t m_a6sls1(const double* records, int32_t nrecords, int32_t samples,
                           double* out)
{
    const int32_t m = nrecords - 1;
    if (m < 1) return fail(1);
    // Without a sample a piece the knots alone would overrun the caller's
    // room of (records - 1) * samples + 1 points.
    if (samples < 1) return fail(1);
    constexpr int kRecord = 15;
    const double* last = records + kRecord * m;
    const int32_t b = samples;
    double* to = out;
    auto chord = [&](int32_t i) { return std::sqrt(dist2_3(records + kRecord * (i + 1),
                                                            records + kRecord * i)); };

    const double c = last[3];
    double d = chord(0);
    for (int32_t k = 0; k < b; ++k, to += 3) splinePoint(records, c + k * (d - c) / b, to);
    for (int32_t i = 1; i <= m - 1; ++i) {
        const double* r = records + kRecord * i;
        d = i == m - 1 ? last[4] : chord(i);
        std::memcpy(to, r, sizeof(double) * 3);
        to += 3;
        for (int32_t k = 1; k < b; ++k, to += 3) splinePoint(r, k * d / b, to);
    }
    splinePoint(records + kRecord * (m - 1), d, to);
    return 0;
}

}  // extern "C"
