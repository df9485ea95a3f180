// Word moves and the conversions between the DXF form of ellipses and
// elliptic arcs (centre, major-axis end vector, ratio, extrusion normal,
// start and end parameters) and the kernel's ellipse records.
//
// Invariants
//  - Moves count 8-byte words and come out right for overlapping areas
//    where their contract says so.
//  - Parameters come back from atan2, between -pi and pi.
#include <cmath>
#include <cstring>

#include "arc/curves.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/ellipse.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"

using namespace kv::a6;

namespace {

// The cast to size_t would turn a negative n into a huge size, so n has to be above zero here;
// both callers test that first.
void copyWords(const void* source, int32_t n, void* destination)
{
    std::memmove(destination, source, static_cast<size_t>(n) * 8);
}

// Runs from the last word down, so when the destination lies above an overlapping source each word
// is read before it is overwritten. An n of zero or less copies nothing.
void copyBackwards(const void* source, int32_t n, void* destination)
{
    const auto* s = static_cast<const uint64_t*>(source);
    auto* d = static_cast<uint64_t*>(destination);
    for (int32_t i = n - 1; i >= 0; --i) d[i] = s[i];
}

// Frame with origin c, X axis x, Y = n x X, Z = n.
void dxfFrame(const double* c, const double* x, const double* n, double* frame)
{
    // The frame is orthonormal only if x and n come in as unit vectors at right angles; nothing is
    // normalised here.
    copy3(c, frame);
    copy3(x, frame + 3);
    m_a6vep3(n, x, frame + 6);
    copy3(n, frame + 9);
}

// Dividing y by the ratio puts the point on the circle of the major radius, so the result is the
// ellipse parameter and not the angle seen from the centre. With a = 2 and k = 0.5 the point
// (1.414, 0.707) gives atan2(1.414, 1.414) = pi/4, though it is seen at about 26.6 degrees.
double parameterOf(const double* local, double k)
{
    return std::atan2(local[1] / k, local[0]);
}

}  // namespace

extern "C" {

// A positive n moves n words; zero or a negative n fills -n words with the first source word. n =
// -3 writes s[0] to d[2], d[1] and d[0]; n = 0 writes nothing but still reads s[0], so source must
// be readable.
KV_EXPORT void m_a6dmov(const void* source, int32_t n, void* destination)
{
    if (n == 2) {
        std::memmove(destination, source, 16);
        return;
    }
    if (n <= 0) {
        const auto* s = static_cast<const uint64_t*>(source);
        auto* d = static_cast<uint64_t*>(destination);
        // Taken before the loop so that a fill area overlapping the source cannot change the value
        // being spread.
        const uint64_t first = s[0];
        for (int32_t i = -n - 1; i >= 0; --i) d[i] = first;
        return;
    }
    copyWords(source, n, destination);
}

KV_EXPORT void m_a6dmovb(const void* source, int32_t n, void* destination)
{
    copyBackwards(source, n, destination);
}

// Zero or a negative n does nothing here, while m_a6dmov would fill.
KV_EXPORT void m_a6dzmv(const void* source, int32_t n, void* destination)
{
    if (n > 0) copyWords(source, n, destination);
}

// Drops z from n points. Reading x and y before writing, in rising order, lets destination be the
// same array as source: point i lands at 2i and 2i + 1, below the next read at 3i + 3.
KV_EXPORT void m_a6dmov32(const double* source, int32_t n, double* destination)
{
    for (int32_t i = 0; i < n; ++i) {
        const double x = source[3 * i], y = source[3 * i + 1];
        destination[2 * i] = x;
        destination[2 * i + 1] = y;
    }
}

KV_EXPORT void m_a6dset(double value, int32_t n, double* destination)
{
    for (int32_t i = n - 1; i >= 0; --i) destination[i] = value;
}

// The record is start, end, centre, r1, r2, axis and normal, 17 values. r1 comes out positive, so
// the arc turns counter-clockwise about n from s to e. m must not be zero, since its length is a
// divisor. With m = (2, 0, 0), k = 0.5, n = (0, 0, 1), s = 0 and e = pi/2, the arc runs from c +
// (2, 0, 0) to c + (0, 1, 0).
KV_EXPORT void m_a6dxfela(const double* c, const double* m, double k, const double* n, double s,
                          double e, double* arc)
{
    const double a = std::sqrt(dot3(m, m));
    const double x[3] = {m[0] / a, m[1] / a, m[2] / a};
    double frame[12];
    dxfFrame(c, x, n, frame);
    const double local[4] = {a * std::cos(s), a * k * std::sin(s), a * std::cos(e),
                             a * k * std::sin(e)};
    double out[17];
    m_a6tri23(frame, local, 2, out);
    copy3(c, out + 6);
    out[9] = a;
    out[10] = a * k;
    copy3(x, out + 11);
    copy3(n, out + 14);
    // Copied last, when the inputs are no longer needed, so arc may overlap them.
    std::memcpy(arc, out, sizeof out);
}

// This record leads with the start point c + m, ahead of the centre. It is written while c, m and
// n are still being read, so it must not overlap them.
KV_EXPORT void m_a6dxfeln(const double* c, const double* m, double k, const double* n,
                          double* ellipse)
{
    const double a = std::sqrt(dot3(m, m));
    for (int i = 0; i < 3; ++i) ellipse[i] = c[i] + m[i];
    copy3(c, ellipse + 3);
    ellipse[6] = a;
    ellipse[7] = a * k;
    for (int i = 0; i < 3; ++i) ellipse[8 + i] = m[i] / a;
    copy3(n, ellipse + 11);
}

KV_EXPORT void m_a6idxfela(const double* arc, double* c, double* m, double* k, double* n,
                           double* s, double* e)
{
    double normal[3];
    copy3(arc + 14, normal);
    // Reversing the normal turns a clockwise arc into a counter-clockwise one with the same start
    // and end, so s and e need no exchange.
    if (arc[9] < 0) for (double& v : normal) v = -v;
    const double a = std::fabs(arc[9]), b = arc[10];
    double u[3];
    double ratio;
    // m has to be the longer half axis, so the ratio never exceeds 1. With r1 = -1, r2 = 2, axis
    // (1, 0, 0) and normal (0, 0, 1), the normal becomes (0, 0, -1), u is (0, -1, 0), m is (0, -2,
    // 0) and the ratio 0.5.
    if (a < b) {
        m_a6vep3(normal, arc + 11, u);
        for (int i = 0; i < 3; ++i) m[i] = b * u[i];
        ratio = a / b;
    } else {
        copy3(arc + 11, u);
        for (int i = 0; i < 3; ++i) m[i] = a * u[i];
        ratio = b / a;
    }
    double frame[12], local[4];
    // Built on u, the direction of m, so that the parameters count from the major axis even when
    // that is not the record's own axis.
    dxfFrame(arc + 6, u, normal, frame);
    m_a6tr32(frame, arc, 2, local);
    *s = parameterOf(local, ratio);
    *e = parameterOf(local + 2, ratio);
    copy3(arc + 6, c);
    copy3(normal, n);
    *k = ratio;
}

KV_EXPORT void m_a6idxfela2(const double* arc, double* c, double* m, double* k, double* s,
                            double* e)
{
    const double a = std::fabs(arc[6]), b = arc[7];
    const double ux = arc[8], uy = arc[9];
    double frame[6];
    double ratio;
    frame[0] = arc[4];
    frame[1] = arc[5];
    if (a < b) {
        m[0] = -b * uy;
        m[1] = b * ux;
        ratio = a / b;
        frame[2] = -uy; frame[3] = ux;
        frame[4] = -ux; frame[5] = -uy;
    } else {
        m[0] = a * ux;
        m[1] = a * uy;
        ratio = b / a;
        frame[2] = ux; frame[3] = uy;
        frame[4] = -uy; frame[5] = ux;
    }
    double ls[2], le[2];
    m_a6tr2(frame, arc, ls);
    m_a6tr2(frame, arc + 2, le);
    double ps = parameterOf(ls, ratio), pe = parameterOf(le, ratio);
    // The plane form returns no normal that could be reversed, so a clockwise arc is given
    // counter-clockwise by exchanging its ends.
    if (arc[6] < 0) std::swap(ps, pe);
    c[0] = arc[4];
    c[1] = arc[5];
    *k = ratio;
    *s = ps;
    *e = pe;
}

KV_EXPORT void m_a6idxfeln(const double* ellipse, double* c, double* m, double* k, double* n)
{
    // A clockwise ellipse (r1 < 0) is the same curve counter-clockwise about
    // the reversed normal, as the arc conversion takes it.
    const double r1 = std::fabs(ellipse[6]), r2 = ellipse[7];
    double normal[3];
    copy3(ellipse + 11, normal);
    if (ellipse[6] < 0) for (double& v : normal) v = -v;
    copy3(ellipse + 3, c);
    copy3(normal, n);
    if (r1 < r2) {
        double u[3];
        m_a6vep3(normal, ellipse + 8, u);
        for (int i = 0; i < 3; ++i) m[i] = r2 * u[i];
        *k = r1 / r2;
    } else {
        for (int i = 0; i < 3; ++i) m[i] = r1 * ellipse[8 + i];
        *k = r2 / r1;
    }
}

// The sign of r1 leaves no trace in the result, and the record's start point is dropped. With r1 =
// 1, r2 = 3 and axis (1, 0), m is (0, 3) and k is 1/3.
KV_EXPORT void m_a6idxfeln2(const double* ellipse, double* c, double* m, double* k)
{
    const double r1 = std::fabs(ellipse[4]), r2 = ellipse[5];
    const double ux = ellipse[6], uy = ellipse[7];
    c[0] = ellipse[2];
    c[1] = ellipse[3];
    if (r1 < r2) {
        m[0] = -r2 * uy;
        m[1] = r2 * ux;
        *k = r1 / r2;
    } else {
        m[0] = r1 * ux;
        m[1] = r1 * uy;
        *k = r2 / r1;
    }
}

}  // extern "C"
