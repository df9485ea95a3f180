// Bounding boxes and cubic Bezier pieces.
//
// Invariants
//  - A box built with flag 0 starts from its first point; a box passed with
//    a flag must be valid (min <= max), since a point that lowers a minimum
//    is not also tested against the maximum. The set routines test min and
//    max independently and so also start from an inverted box.
//  - Only m_a6lclf reads the tolerance; nothing here reports a status.
#include <cmath>

#include "hlwa6/box.h"
#include "kernel.h"

namespace {

using Index = std::ptrdiff_t;

// Box of n points of `dims` coordinates, stride doubles apart; box slots
// min at minAt[i], max at maxAt[i].
void boxOf(const double* p, int32_t n, int32_t stride, int dims, const int* minAt,
           const int* maxAt, double* box, bool start)
{
    // When a box is being extended, the loop below begins at point 0, because the box already
    // holds usable bounds.
    int32_t k = 0;
    if (start) {
        // With no points there is nothing to start from, so the box keeps whatever the caller had
        // in it.
        if (n < 1) return;
        // Setting min and max to the same point gives the valid box that the else-if below depends
        // on.
        for (int i = 0; i < dims; ++i) box[minAt[i]] = box[maxAt[i]] = p[i];
        k = 1;
    }
    for (; k < n; ++k) {
        // The offset is computed in pointer width, so a large stride times k does not wrap at 32
        // bits where pointers are wider.
        const double* q = p + static_cast<Index>(stride) * k;
        for (int i = 0; i < dims; ++i) {
            // A NaN coordinate fails both comparisons and leaves the bounds as they are.
            if (q[i] < box[minAt[i]]) box[minAt[i]] = q[i];
            else if (q[i] > box[maxAt[i]]) box[maxAt[i]] = q[i];
        }
    }
}

constexpr int kMin2[2] = {0, 1}, kMax2[2] = {2, 3};
constexpr int kMin3[3] = {0, 1, 2}, kMax3[3] = {3, 4, 5};
// Two-coordinate points stored in a six-slot box: slots 2 and 5, the z bounds, are not touched.
constexpr int kMin3as2[2] = {0, 1}, kMax3as2[2] = {3, 4};

// Power-basis coefficients of one axis of a piece, control values c0..c3.
void axisCoefficients(double c0, double c1, double c2, double c3, double* k)
{
    // Highest power first, from expanding the Bernstein form. Control values 0, 2, -1, 1 give 10,
    // -15, 6, 0, that is 10t^3 - 15t^2 + 6t.
    k[0] = -c0 + 3 * c1 - 3 * c2 + c3;
    k[1] = 3 * c0 - 6 * c1 + 3 * c2;
    k[2] = -3 * c0 + 3 * c1;
    k[3] = c0;
}

double cubic(const double* k, double t) { return k[0] * t * t * t + k[1] * t * t + k[2] * t + k[3]; }

// Extent of one axis of a piece; `k` its coefficients, ends its first and
// last control values.
void axisExtent(const double* k, double first, double last, double* lo, double* hi)
{
    *lo = first < last ? first : last;
    *hi = first < last ? last : first;
    // An extremum counts only inside the piece, t from 0 to 1. The ends have already set lo <= hi,
    // so a value can move at most one of the two.
    auto take = [&](double t) {
        if (t < 0 || t > 1) return;
        const double v = cubic(k, t);
        if (v < *lo) *lo = v;
        else if (v > *hi) *hi = v;
    };
    const double a = k[0], b = k[1], c = k[2];
    // Dividing by 3a below needs a nonzero a. Control values 0, 1, 1, 0 come here with b = -3 and
    // c = 3, so t = 0.5 and the extent grows from 0..0 to 0..0.75.
    if (a == 0) {
        // A quadratic (or straight) axis: the derivative is 2bt + c.
        if (b != 0) take(-c / (2 * b));
        return;
    }
    // The derivative is 3at^2 + 2bt + c; halving its middle coefficient leaves b^2 - 3ac under the
    // root and 3a below the line.
    const double disc = b * b - 3 * a * c;
    // Without a real root the axis is monotone, and its end values are already the extent.
    if (disc < 0) return;
    const double s = std::sqrt(disc);
    take((s - b) / (3 * a));
    if (s != 0) take((-s - b) / (3 * a));
}

void pieceBox(const double* control, int dims, const int* minAt, const int* maxAt, double* box,
              int32_t flag)
{
    for (int i = 0; i < dims; ++i) {
        double k[4];
        // Control points are interleaved, so axis i of point j is at j * dims + i.
        axisCoefficients(control[i], control[dims + i], control[2 * dims + i],
                         control[3 * dims + i], k);
        double lo, hi;
        axisExtent(k, control[i], control[3 * dims + i], &lo, &hi);
        if (flag == 0) {
            box[minAt[i]] = lo;
            box[maxAt[i]] = hi;
        } else {
            // The two tests are independent because lo and hi are different values and one piece
            // may widen both sides.
            if (lo < box[minAt[i]]) box[minAt[i]] = lo;
            if (hi > box[maxAt[i]]) box[maxAt[i]] = hi;
        }
    }
}

void scale(int32_t k, const double* points, int32_t n, const double* centre, const double* f,
           bool perAxis, double* out)
{
    // The counter runs over single coordinates and i % k recovers the axis. Element i is read
    // before it alone is written, so out may be the same array as points.
    for (Index i = 0; i < static_cast<Index>(n) * k; ++i) {
        const int32_t c = static_cast<int32_t>(i % k);
        // With centre 2 and factor 3, a coordinate of 4 goes to 2 + 3 * 2 = 8. A uniform scale
        // reads just f[0].
        out[i] = centre[c] + (perAxis ? f[c] : f[0]) * (points[i] - centre[c]);
    }
}

}  // namespace

extern "C" {

KV_EXPORT void m_a6box2(const double* points, int32_t n, double* box, int32_t flag)
{
    boxOf(points, n, 2, 2, kMin2, kMax2, box, flag == 0);
}

KV_EXPORT void m_a6box3(const double* points, int32_t n, double* box, int32_t flag)
{
    boxOf(points, n, 3, 3, kMin3, kMax3, box, flag == 0);
}

// Records are six doubles long, and the first three of each are taken as the point.
KV_EXPORT void m_a6box6(const double* records, int32_t n, double* box, int32_t flag)
{
    boxOf(records, n, 6, 3, kMin3, kMax3, box, flag == 0);
}

KV_EXPORT void m_a6boxx(const double* coords, int32_t count, int32_t dim, int32_t stride,
                        double* box, int32_t flag)
{
    // The stride is a divisor below; zero or less leaves the box unchanged.
    if (stride <= 0) return;
    // count is in doubles and is rounded up to whole starts: 7 doubles at stride 3 give 3 points,
    // the last at index 6. That last point must still have all dim coordinates readable.
    const int32_t n = count > 0 ? (count + stride - 1) / stride : 0;
    if (dim == 3) boxOf(coords, n, stride, 3, kMin3, kMax3, box, flag == 0);
    else boxOf(coords, n, stride, 2, kMin3as2, kMax3as2, box, flag == 0);
}

// There is no flag here: the old box contents are replaced, unless n is below 1, when they stay.
KV_EXPORT void m_a6lsq(const double* points, int32_t n, double* box)
{
    boxOf(points, n, 2, 2, kMin2, kMax2, box, true);
}

KV_EXPORT void m_a6lsqdn(const double* points, int32_t n, int32_t stride, double* box)
{
    boxOf(points, n, stride, 2, kMin2, kMax2, box, true);
}

KV_EXPORT void m_a6lsq3(const double* points, int32_t n, double* box)
{
    boxOf(points, n, 3, 3, kMin3, kMax3, box, true);
}

KV_EXPORT void m_a6lsq3dn(const double* points, int32_t n, int32_t stride, double* box)
{
    boxOf(points, n, stride, 3, kMin3, kMax3, box, true);
}

// b grows to the union of both boxes, and a is only read.
KV_EXPORT void m_a6box2set(const double* a, double* b)
{
    for (int i = 0; i < 2; ++i) {
        if (a[i] < b[i]) b[i] = a[i];
        if (a[2 + i] > b[2 + i]) b[2 + i] = a[2 + i];
    }
}

KV_EXPORT void m_a6box3set(const double* a, double* b)
{
    for (int i = 0; i < 3; ++i) {
        if (a[i] < b[i]) b[i] = a[i];
        if (a[3 + i] > b[3 + i]) b[3 + i] = a[3 + i];
    }
}

KV_EXPORT void m_a6box2pset(const double* point, double* box)
{
    for (int i = 0; i < 2; ++i) {
        if (point[i] < box[i]) box[i] = point[i];
        if (point[i] > box[2 + i]) box[2 + i] = point[i];
    }
}

KV_EXPORT void m_a6box3pset(const double* point, double* box)
{
    for (int i = 0; i < 3; ++i) {
        if (point[i] < box[i]) box[i] = point[i];
        if (point[i] > box[3 + i]) box[3 + i] = point[i];
    }
}

// This compares the segment's extent with the box, not the segment itself. For box 0,0,1,1 the
// segment (0,3)-(3,0) answers 1 although it passes outside the corner. Touching bounds also answer
// 1.
KV_EXPORT void m_a6lc3f(const double* segment, const double* box, int32_t* answer)
{
    const double x1 = std::fmin(segment[0], segment[2]), x2 = std::fmax(segment[0], segment[2]);
    const double y1 = std::fmin(segment[1], segment[3]), y2 = std::fmax(segment[1], segment[3]);
    const bool apart = x2 < box[0] || x1 > box[2] || y2 < box[1] || y1 > box[3];
    *answer = apart ? 0 : 1;
}

KV_EXPORT void m_a6lclf(const double* a, const double* b, int32_t* answer)
{
    const double e = kv::a6::eps();
    // Boxes separated by a gap of up to e still count as meeting.
    const bool apart = a[0] > b[2] + e || a[1] > b[3] + e || a[2] < b[0] - e || a[3] < b[1] - e;
    *answer = apart ? 0 : 1;
}

KV_EXPORT void m_a6bzbb(const double* control, double* coefficients)
{
    for (int i = 0; i < 2; ++i) {
        double k[4];
        // The four values of an axis are collected in k before the same four slots are written, so
        // control and coefficients may be one array.
        axisCoefficients(control[i], control[2 + i], control[4 + i], control[6 + i], k);
        for (int p = 0; p < 4; ++p) coefficients[2 * p + i] = k[p];
    }
}

KV_EXPORT void m_a6bzbb3(const double* control, double* coefficients)
{
    for (int i = 0; i < 3; ++i) {
        double k[4];
        axisCoefficients(control[i], control[3 + i], control[6 + i], control[9 + i], k);
        for (int p = 0; p < 4; ++p) coefficients[3 * p + i] = k[p];
    }
}

KV_EXPORT void m_a6bzbt(const double* coefficients, double t, double* point)
{
    for (int i = 0; i < 2; ++i) {
        // This picks one axis out of the interleaved layout that m_a6bzbb writes.
        const double k[4] = {coefficients[i], coefficients[2 + i], coefficients[4 + i],
                             coefficients[6 + i]};
        point[i] = cubic(k, t);
    }
}

KV_EXPORT void m_a6bzbox(const double* control, double* box, int32_t flag)
{
    pieceBox(control, 2, kMin2, kMax2, box, flag);
}

KV_EXPORT void m_a6bzbox3(const double* control, double* box, int32_t flag)
{
    pieceBox(control, 3, kMin3, kMax3, box, flag);
}

KV_EXPORT void m_a6bztlty(const double* control, double* parameters, int32_t* count)
{
    double k[4];
    // Only the y values are used, so the results are the parameters where the tangent has no y
    // component.
    axisCoefficients(control[1], control[3], control[5], control[7], k);
    const double a = k[0], b = k[1], c = k[2];
    auto inside = [](double t) { return t >= 0 && t <= 1; };
    *count = 0;
    if (a == 0) {
        // The derivative 2bt + c has at most one root.
        if (b == 0) return;
        const double t = -c / (2 * b);
        if (inside(t)) {
            parameters[0] = t;
            *count = 1;
        }
        return;
    }
    const double disc = b * b - 3 * a * c;
    if (disc < 0) return;
    if (disc == 0) {
        // The slot is written even when the root lies outside 0..1; count tells whether it holds a
        // result.
        parameters[0] = -b / (3 * a);
        *count = inside(parameters[0]) ? 1 : 0;
        return;
    }
    const double s = std::sqrt(disc);
    // y values 0, 2, -1, 1 give a = 10, b = -15, c = 6, disc = 45, hence t1 = 0.276 and t2 =
    // 0.724.
    const double t1 = (-b - s) / (3 * a);
    const double t2 = (-b + s) / (3 * a);
    // Both slots are written before the range tests, so parameters needs room for two whatever
    // count becomes.
    parameters[0] = t1;
    parameters[1] = t2;
    if (inside(t1) && inside(t2)) {
        *count = 2;
        // A negative a reverses the order of the roots; the swap keeps the output ascending.
        if (t2 < t1) {
            parameters[0] = t2;
            parameters[1] = t1;
        }
    } else if (inside(t1)) {
        *count = 1;
    } else if (inside(t2)) {
        *count = 1;
        parameters[0] = t2;
    }
}

KV_EXPORT void m_a6bzmt(int32_t k, const double* points, int32_t n, const double* centre,
                        double f, double* out)
{
    scale(k, points, n, centre, &f, false, out);
}

KV_EXPORT void m_a6bzyx(int32_t k, const double* points, int32_t n, const double* centre,
                        const double* factors, double* out)
{
    scale(k, points, n, centre, factors, true, out);
}

}  // extern "C"
