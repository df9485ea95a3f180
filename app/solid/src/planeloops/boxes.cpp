// Boxes of boundary records, computed from their geometry so that the loop
// kernel does not wait on the expansion engine.
#include "hlwa6/arc.h"
#include "hlwa6/box.h"
#include "hlwa6/circle.h"
#include "hlwa6/ellipse.h"
#include "loopkernel.h"
#include "solid/region.h"

namespace kv::solid::loops {

// Computes the box around a stream of boundary records and classifies points against a loop,
// either directly through a8lcp2 or through rows prepared beforehand. The box starts inverted and
// is widened by each member whose code is handled, so a stream without one leaves the lows above
// the highs. loopRows has to run before a classification through rows, which falls back to the
// direct test where a loop has none.
void boundaryBox(const double* stream, int64_t words, double* box)
{
    const double big = azdmax;
    box[0] = box[1] = big;
    box[2] = box[3] = -big;
    auto widen = [&](const double* b) {
        box[0] = std::min(box[0], b[0]);
        box[1] = std::min(box[1], b[1]);
        box[2] = std::max(box[2], b[2]);
        box[3] = std::max(box[3], b[3]);
    };
    auto points = [&](const double* p, int64_t n, int stride) {
        for (int64_t i = 0; i < n; ++i) {
            const double b[4] = {p[stride * i], p[stride * i + 1], p[stride * i], p[stride * i + 1]};
            widen(b);
        }
    };
    for (int64_t pos = 0; pos < words && fits(stream, words, pos);) {
        const double* h = stream + pos;
        const int32_t code = codeAt(h), n = countAt(h);
        const double* v = h + 1;
        // Stepping over the header word alone makes the members inside the container come up next
        // as records of their own.
        if (code == kFace || code == kLoop || code == kOpenChain || code == 10035) {
            pos += 1;
            continue;
        }
        pos += recordWords(h);
        double b[4];
        switch (code) {
        case kSeg: case kPoly: case kClosedPoly: case 10002: case 10004:
            points(v, n / 2, 2);
            break;
        case 10014:
            points(v, n / 4, 4);
            break;
        case kArc:
            if (n >= 7) m_a6abox(v, b, 0), widen(b);
            break;
        case kCircle:
            if (n >= 5) m_a6cbox(v + 2, b, 0), widen(b);
            break;
        case kEllipse:
            if (n >= 8) m_a6ebox(v + 2, b, 0), widen(b);
            break;
        case kEllArc:
            if (n >= 10) m_a6obox(v, b, 0), widen(b);
            break;
        // The curve stays within the hull of its control points, so the box encloses it but can be
        // larger than the curve.
        case kBezier:  // a piece, or a whole curve: its control points
        case 10017:
            if (n >= 2) points(v + 2, (n - 2) / 2, 2);
            break;
        default:
            break;
        }
    }
}

int32_t pointInLoop(const double* point, const double* loop, const double* box, int32_t* result)
{
    const double* l = loop;
    while ((codeAt(l) == kLoop || codeAt(l) == kFace) && countAt(l) >= 1) l += 1;
    // Each header skipped comes off the length: a face of 12 words around a bare polyline leaves
    // 11.
    const int64_t words = recordWords(loop) - (l - loop);
    return a8lcp2(point, l, static_cast<int32_t>(words), box, result);
}

int32_t pointInLoop(const double* point, const double* loop, const double* box, const PointRows* rows,
                    int32_t* result)
{
    if (rows == nullptr || rows->rows == 0) return pointInLoop(point, loop, box, result);
    return rows->classify(point, box, result);
}

void loopRows(const double* loop, PointRows* rows)
{
    constexpr int64_t kManyWords = 64;
    *rows = PointRows();
    const double* l = loop;
    while ((codeAt(l) == kLoop || codeAt(l) == kFace) && countAt(l) >= 1) l += 1;
    const int64_t words = recordWords(loop) - (l - loop);
    // A closed polyline of 31 points takes 63 words and keeps the empty rows set above; one of 32
    // points takes 65 and gets rows built.
    if (words >= kManyWords) rows->build(l, words);
}

}  // namespace kv::solid::loops
