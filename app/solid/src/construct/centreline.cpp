// Centre lines of two parallel figures and bisectors of two lines, for the
// figure generation commands.
#include <cmath>
#include <cstring>

#include "../common/solid_internal.h"
#include "hlwa6/arc.h"
#include "hlwa6/distance.h"
#include "hlwa6/line3.h"
#include "solid/construct.h"

using namespace kv::solid;

namespace {

// Builds the line, arc or circle halfway between two parallel or concentric records, and the
// bisecting segments of two lines. a8CentreLine2 chooses a builder by record code and word count;
// the builder checks the pair, writes one record to out and sets distance and written only on
// success. Failure 2 stands for an unsuitable pair, 1 for too little room, 3 for coinciding
// figures and 4 for figures that do not face each other. a8Bisectors takes bare point pairs
// without a header, reports no status and gives 0, 7 or 14 doubles.
void sub3(const double* a, const double* b, double* out)
{
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}
double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross3(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
// (P - A) . (P - B) <= L: P lies within the segment A B.
bool within(const double* p, const double* a, const double* b, double eps)
{
    double pa[3], pb[3];
    sub3(p, a, pa);
    sub3(p, b, pb);
    return dot3(pa, pb) <= eps;
}
bool isLine(const double* h) { return (codeAt(h) == 5 || codeAt(h) == 6) && countAt(h) == 6; }

// a and b point past the header, at six doubles. The ends of a are dropped onto the line of b at
// f1 and f2 and the halfway points are joined, so the result spans a, not the common stretch. With
// a (0,0,0)-(10,0,0) and b (0,4,0)-(10,4,0) it is (0,2,0)-(10,2,0) with distance 4.
int32_t centreOfLines(const double* a, const double* b, double* distance, double* out, int32_t capacity,
                      int32_t* written, double eps)
{
    double d1[3], d2[3], c[3];
    sub3(a + 3, a, d1);
    sub3(b + 3, b, d2);
    cross3(d1, d2, c);
    if (dot3(c, c) > eps * eps) return kv::fail(2);
    double f1[3], f2[3], dist = 0;
    if (quiet([&] { return m_a6bdf1vec(3, a, b, d2, f1, &dist); }) != 0) return kv::fail(2);
    if (dist <= eps) return kv::fail(3);
    quiet([&] { return m_a6bf1vec(3, a + 3, b, d2, f2); });
    // The last two tests matter when b is the shorter line and lies inside f1-f2: neither foot
    // then falls within b, and only b's own ends show the overlap.
    if (!(within(f1, b, b + 3, eps) || within(f2, b, b + 3, eps) || within(b, f1, f2, eps) ||
          within(b + 3, f1, f2, eps)))
        return kv::fail(4);
    if (capacity < 7) return kv::fail(1);
    out[0] = header(5, 6);
    for (int i = 0; i < 3; ++i) {
        out[1 + i] = (a[i] + f1[i]) / 2;
        out[4 + i] = (a[3 + i] + f2[i]) / 2;
    }
    *distance = dist;
    *written = 7;
    return 0;
}

// An arc (11) or circle (10) record in positive form in place.
void positive(double* h)
{
    // Index of the radius; the normal follows it. Both are negated together, since a normal left
    // as it was would spoil the direction test in centreOfArcs.
    const int32_t r = codeAt(h) == 11 ? 10 : 7;
    if (h[r] < 0) {
        h[r] = -h[r];
        for (int i = 1; i <= 3; ++i) h[r + i] = -h[r + i];
    }
}

int32_t centreOfArcs(const double* a, const double* b, double* distance, double* out, int32_t capacity,
                     int32_t* written, double eps)
{
    if (dist2(a + 7, b + 7, 3) > eps * eps) return kv::fail(2);
    if (capacity < 15) return kv::fail(1);
    double second[15];
    // out serves as the working copy of a, so room is checked first, and out may be overwritten
    // even when a later check fails.
    std::memcpy(out, a, 15 * sizeof(double));
    std::memcpy(second, b, sizeof second);
    positive(out);
    positive(second);
    // Opposed normals mean that the arcs run in opposite senses, so the start of one lies beside
    // the end of the other. Swapping the second arc's ends pairs start with start; otherwise
    // points from different sides would be averaged.
    const bool opposite = dot3(out + 11, second + 11) < 0;
    const double* s2 = opposite ? second + 4 : second + 1;
    const double* e2 = opposite ? second + 1 : second + 4;
    const double r1 = out[10], r2 = second[10];
    const double dist = std::fabs(r1 - r2);
    if (dist <= eps) return kv::fail(3);
    double m1[3], m2[3], v1[3], v2[3];
    m_a6amp3(out + 1, m1);
    m_a6amp3(second + 1, m2);
    sub3(m1, out + 7, v1);
    sub3(m2, second + 7, v2);
    if (dot3(v1, v2) < 0) return kv::fail(4);
    for (int i = 0; i < 3; ++i) {
        out[1 + i] = (out[1 + i] + s2[i]) / 2;
        out[4 + i] = (out[4 + i] + e2[i]) / 2;
    }
    out[10] = (r1 + r2) / 2;
    *distance = dist;
    *written = 15;
    return 0;
}

int32_t centreOfCircles(const double* a, const double* b, double* distance, double* out, int32_t capacity,
                        int32_t* written, double eps)
{
    if (dist2(a + 4, b + 4, 3) > eps * eps) return kv::fail(2);
    if (capacity < 12) return kv::fail(1);
    std::memcpy(out, a, 12 * sizeof(double));
    positive(out);
    // The normal of b is not used here, so the absolute value is enough and b needs no positive
    // copy.
    const double r1 = out[7], r2 = std::fabs(b[7]);
    const double dist = std::fabs(r1 - r2);
    if (dist <= eps) return kv::fail(3);
    const double rm = (r1 + r2) / 2;
    // Scales the circle's own point about the centre. With radii 10 and 6, rm is 8, a point 10
    // away from the centre moves to 8, and distance is 4.
    for (int i = 0; i < 3; ++i) out[1 + i] = out[4 + i] + (out[1 + i] - out[4 + i]) * rm / r1;
    out[7] = rm;
    *distance = dist;
    *written = 12;
    return 0;
}

void segment(double* out, const double* m, const double* d)
{
    out[0] = header(5, 6);
    for (int i = 0; i < 3; ++i) {
        out[1 + i] = m[i] - d[i];
        out[4 + i] = m[i] + d[i];
    }
}

}  // namespace

extern "C" KV_EXPORT int32_t a8CentreLine2(const double* first, const double* second, double* distance, double* out,
                                           int32_t capacity, int32_t* written)
{
    const double eps = kernelEps();
    if (isLine(first) && isLine(second))
        return centreOfLines(first + 1, second + 1, distance, out, capacity, written, eps);
    if (codeAt(first) == 11 && codeAt(second) == 11 && countAt(first) == 14 && countAt(second) == 14)
        return centreOfArcs(first, second, distance, out, capacity, written, eps);
    if (codeAt(first) == 10 && codeAt(second) == 10 && countAt(first) == 11 && countAt(second) == 11)
        return centreOfCircles(first, second, distance, out, capacity, written, eps);
    return kv::fail(2);
}

// out has no capacity argument: the caller must provide room for 14 doubles.
extern "C" KV_EXPORT void a8Bisectors(const double* first, const double* second, double* out, int32_t* written)
{
    const double eps = kernelEps();
    *written = 0;
    double d1[3], d2[3];
    sub3(first + 3, first, d1);
    sub3(second + 3, second, d2);
    const bool short1 = dot3(d1, d1) <= eps * eps, short2 = dot3(d2, d2) <= eps * eps;
    if (short1 && short2) return;
    // The midpoint of one point from each of two parallel lines lies on their middle line, so the
    // start points will do. The segment reaches 100 times d to both sides.
    const auto centreLine = [&](const double* d) {
        double m[3], dd[3];
        for (int i = 0; i < 3; ++i) m[i] = (first[i] + second[i]) / 2, dd[i] = d[i] * 100;
        segment(out, m, dd);
        *written = 7;
    };
    if (short1 || short2) {
        centreLine(short1 ? d2 : d1);
        return;
    }
    double x[3];
    int32_t kind = 0;
    if (quiet([&] { return m_a63cc1v(first, d1, second, d2, x, &kind); }) != 0) return;
    if (kind == -2) return;
    // x is used for kind 1 alone; the kinds left here get the middle line along the first line's
    // direction.
    if (kind != 1) {
        centreLine(d1);
        return;
    }
    double u1[3], u2[3], b[3];
    const double l1 = std::sqrt(dot3(d1, d1)), l2 = std::sqrt(dot3(d2, d2));
    for (int i = 0; i < 3; ++i) u1[i] = d1[i] / l1, u2[i] = d2[i] / l2;
    // The sum and difference of two unit vectors are perpendicular and halve the angles; raw d1
    // and d2 of unequal length would not. For u1 (1,0,0) and u2 (0,1,0), b is (100000,100000,0)
    // and then (100000,-100000,0).
    for (int i = 0; i < 3; ++i) b[i] = 100000 * (u1[i] + u2[i]);
    segment(out, x, b);
    for (int i = 0; i < 3; ++i) b[i] = 100000 * (u1[i] - u2[i]);
    segment(out + 7, x, b);
    *written = 14;
}

extern "C" KV_EXPORT int32_t a8CentreLine(const double* first, const double* second, double* distance, double* out,
                                          int32_t capacity, int32_t* written)
{
    return a8CentreLine2(first, second, distance, out, capacity, written);
}

extern "C" KV_EXPORT void a8MiddleLines(const double* first, const double* second, double* out, int32_t* written)
{
    a8Bisectors(first, second, out, written);
}
