// Reversal of an element stream: records in reverse order, each reversed.
//
// The stream is checked whole before anything is written, so a damaged
// stream leaves the output untouched.
#include <algorithm>

#include "common/solid_internal.h"
#include "hlwad/worklevel.h"
#include "solid/kinds.h"

namespace kv::solid {
namespace {

// Payload words a record must hold for its reversal rule.
int32_t leastPayload(int32_t code)
{
    // Each minimum lies above the highest index reverseRecord changes by a fixed position: a 3D
    // arc needs 14 values and has q[10] to q[12] negated. Kinds with 0 are handled at any count.
    if (!is2D(code)) {
        switch (code) {
        case EC::Circle: case EC::Polygon: return 11;
        case EC::Ellipse: return 15;
        case EC::Arc: return 14;
        case EC::EllipticArc: return 18;
        case EC::OpenBezier: case EC::ClosedBezier: return 2;
        default: return 0;
        }
    }
    switch (code - EC::Plane2D) {
    case EC::Circle: case EC::Polygon: return 6;
    case EC::Ellipse: return 9;
    case EC::Arc: return 8;
    case EC::EllipticArc: return 11;
    case EC::OpenBezier: case EC::ClosedBezier: return 2;
    default: return 0;
    }
}

bool isComposite(int32_t code)
{
    const int32_t kind = kindOf(code);
    return kind == EC::CompositeCurve || kind == EC::ClosedCompositeCurve;
}

// Descends into composite curves, whose payload is itself a stream that its records must fill
// exactly. The depth limit also bounds the recursion of reverseStream, which does no checks of its
// own.
int32_t checkStream(const double* s, int64_t words, int depth)
{
    for (int64_t pos = 0; pos < words; pos += recordWords(s + pos)) {
        if (!fits(s, words, pos)) return 2;
        const double* h = s + pos;
        if (countAt(h) < leastPayload(codeAt(h))) return 2;
        if (isComposite(codeAt(h))) {
            if (depth >= kMaxNesting) return 2;
            if (const int32_t status = checkStream(h + 1, countAt(h), depth + 1); status != 0) return status;
        }
    }
    return 0;
}

// Points of `stride` values in reverse order (trailing words kept in place).
void reversePoints(const double* p, int32_t n, int32_t stride, int32_t from, double* q)
{
    // Copying everything first leaves the first `from` values and an incomplete last point in
    // place. With n = 12, stride 3 and from 2 there are 3 points: p[8..10] goes to q[2..4], and
    // q[11] keeps its value.
    std::copy(p, p + n, q);
    const int32_t points = (n - from) / stride;
    for (int32_t i = 0; i < points; ++i)
        std::copy(p + from + (points - 1 - i) * stride, p + from + (points - i) * stride, q + from + i * stride);
}
// Negates values [first, first + count) of every point.
void negateVectors(double* q, int32_t n, int32_t stride, int32_t first, int32_t count)
{
    // Works on the output, after the points are reordered. Stride 6 with first 3 and count 3 flips
    // values 3 to 5 of each whole point.
    for (int32_t at = 0; at + stride <= n; at += stride)
        for (int32_t k = first; k < first + count; ++k) q[at + k] = -q[at + k];
}
void exchangeEnds(const double* p, int32_t dim, double* q)
{
    std::copy(p + dim, p + 2 * dim, q);
    std::copy(p, p + dim, q + dim);
}

void reverseStream(const double* in, int64_t words, double* out);

void reverseRecord(const double* h, double* o)
{
    const int32_t code = codeAt(h);
    const int32_t n = countAt(h);
    const double* p = h + 1;
    double* q = o + 1;
    o[0] = h[0];
    // Kinds without a rule below stay as copied. A record has to keep its length, since
    // reverseStream places it by the length of the input record.
    std::copy(p, p + n, q);
    const bool flat = is2D(code);
    switch (kindOf(code)) {
    case EC::Segment: case EC::OpenPolyline: case EC::ClosedPolyline:
        reversePoints(p, n, flat ? 2 : 3, 0, q);
        break;
    case EC::TexturedLoop:
        if (!flat) reversePoints(p, n, 5, 0, q);
        break;
    case EC::OpenPolylineVec: case EC::ClosedPolylineVec:
        reversePoints(p, n, flat ? 4 : 6, 0, q);
        negateVectors(q, n, flat ? 4 : 6, flat ? 2 : 3, flat ? 2 : 3);
        break;
    case EC::TexturedLoopVec:
        if (!flat) {
            reversePoints(p, n, 8, 0, q);
            negateVectors(q, n, 8, 3, 3);
        }
        break;
    case EC::Circle: case EC::Polygon:
        // A 2D circle carries its direction in the sign of the radius, a 3D one in its normal;
        // flipping it also flips the area found by a6lgs2 or a6lgs3.
        if (flat) q[4] = -q[4];
        else for (int k = 7; k < 10; ++k) q[k] = -q[k];
        break;
    case EC::Ellipse:
        if (flat) q[4] = -q[4];
        else for (int k = 11; k < 14; ++k) q[k] = -q[k];
        break;
    case EC::Arc:
        // Exchanging the ends alone would describe the rest of the circle, so the sign of the
        // radius or the normal is turned as well to keep the same curve.
        exchangeEnds(p, flat ? 2 : 3, q);
        if (flat) q[6] = -q[6];
        else for (int k = 10; k < 13; ++k) q[k] = -q[k];
        break;
    case EC::EllipticArc:
        exchangeEnds(p, flat ? 2 : 3, q);
        if (flat) q[6] = -q[6];
        else for (int k = 14; k < 17; ++k) q[k] = -q[k];
        break;
    case EC::OpenBezier: case EC::ClosedBezier:
        // The first two payload values are not points and stay in front.
        reversePoints(p, n, flat ? 2 : 3, 2, q);
        break;
    // On failure header and payload are copied again, because the call was given o to write to and
    // may have changed it.
    case EC::Sweep18: case EC::Sweep19:
        // The curve tessellation reverses NURBS records; without it the
        // record stays as it was.
        if (services().agNurbsRev(h, n + 1, o) != 0) std::copy(h, h + n + 1, o);
        break;
    case EC::CompositeCurve: case EC::ClosedCompositeCurve:
        reverseStream(p, n, q);
        break;
    default:
        break;
    }
}

void reverseStream(const double* in, int64_t words, double* out)
{
    // Fills out from the back: records of 4, 7 and 3 words in a stream of 14 land at 10, 3 and 0.
    // Input and output must be separate, as early writes fall where later records are still to be
    // read.
    int64_t at = words;
    for (int64_t pos = 0; pos < words; pos += recordWords(in + pos)) {
        at -= recordWords(in + pos);
        reverseRecord(in + pos, out + at);
    }
}

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

extern "C" KV_EXPORT int32_t a8rvce(const double* stream, int32_t words, double* out)
{
    if (words < 0 || checkStream(stream, words, 0) != 0) return kv::fail(2);
    if (words == 0) return 0;
    // Both ranges are half-open, so buffers that merely touch need no copy.
    const bool overlap = out < stream + words && stream < out + words;
    if (!overlap) {
        reverseStream(stream, words, out);
        return 0;
    }
    kv::WorkLevel level("a8rvce");
    double* copy = nullptr;
    // Still ahead of the first write, so a failure here leaves out untouched too.
    if (takeDoubles(words, &copy) != 0) return kv::fail(10);
    std::copy(stream, stream + words, copy);
    reverseStream(copy, words, out);
    return 0;
}
