// Pieces of face loops that continue each other joined again
// (a8FaceEdgeMerge).
#include "hlwa6/circle.h"
#include "hlwa6/line3.h"
#include "hlwa6/segment.h"
#include "loopkernel.h"
#include "solid/planeloops.h"

namespace kv::solid::loops {
namespace {

// 1 when the later piece continues the earlier one: 2D and 3D segments on
// one line end to end, arcs on one circle turning the same way.
bool continues(const double* earlier, const double* later, double eps)
{
    const int32_t code = codeAt(earlier);
    if (code != codeAt(later) || countAt(earlier) != countAt(later)) return false;
    const double* a = earlier + 1;
    const double* b = later + 1;
    StatusKeeper keep;
    double p[3];
    int32_t kind = -1, sub = 0;
    switch (code) {
    case kSeg:
        if (countAt(earlier) != 4) return false;
        m_a6bcc3(a, b, p, &kind, &sub);
        return kind == 5;
    case 5:
        if (countAt(earlier) != 6) return false;
        m_a63cc3(a, b, p, &kind, &sub);
        return kind == 5;
    case kArc:
        if (countAt(earlier) != 8 || (a[6] < 0) != (b[6] < 0)) return false;
        return m_a6ccnc(a + 4, b + 4, nullptr, &kind) == 0 && kind == 4;
    case 11:
        if (countAt(earlier) != 14) return false;
        return a[10] == b[10] && a[11] == b[11] && a[12] == b[12] && dist2(a + 6, b + 6, 3) <= eps * eps &&
               std::fabs(std::fabs(a[9]) - std::fabs(b[9])) <= eps && (a[9] < 0) == (b[9] < 0);
    default:
        return false;
    }
}

// Dimension of the points of a piece.
int dimOf(const double* h) { return is2D(codeAt(h)) ? 2 : 3; }

}  // namespace
}  // namespace kv::solid::loops

using namespace kv::solid;
using namespace kv::solid::loops;

namespace {

// Copies the loop members [from, to) of in to out at *w, joining pieces.
void mergeLoop(const double* in, int64_t from, int64_t to, double* out, int64_t* w, double eps)
{
    int64_t first = -1, last = -1;
    for (int64_t pos = from; pos < to && fits(in, to, pos);) {
        const double* h = in + pos;
        const int64_t words = recordWords(h);
        pos += words;
        if (last >= 0 && continues(out + last, h, eps)) {
            const int d = dimOf(h);
            std::memcpy(out + last + 1 + d, h + 1 + d, static_cast<size_t>(d) * sizeof(double));
            continue;
        }
        moveWords(out + *w, h, words);
        last = *w;
        if (first < 0) first = *w;
        *w += words;
    }
    if (first >= 0 && last > first && continues(out + first, out + last, eps)) {
        // The loop started inside a piece: the first piece starts where the
        // last did.
        const int d = dimOf(out + first);
        std::memcpy(out + first + 1, out + last + 1, static_cast<size_t>(d) * sizeof(double));
        *w = last;
    }
}

void mergeRange(const double* in, int64_t from, int64_t to, double* out, int64_t* w, double eps, int depth)
{
    for (int64_t pos = from; pos < to && fits(in, to, pos) && depth < kMaxNesting;) {
        const double* h = in + pos;
        const int32_t code = codeAt(h), kind = kindOf(code), n = countAt(h);
        const int64_t end = pos + 1 + n;
        if (kind == 25 || kind == 26) {
            const int64_t head = (*w)++;
            const int64_t bodyEnd = kind == 25 ? end - 3 : end;
            double normal[3] = {0, 0, 0};
            if (kind == 25 && n >= 3) std::memcpy(normal, in + end - 3, sizeof normal);
            mergeRange(in, pos + 1, bodyEnd, out, w, eps, depth + 1);
            if (kind == 25) {
                std::memcpy(out + *w, normal, sizeof normal);
                *w += 3;
            }
            out[head] = header(code, static_cast<int32_t>(*w - head - 1));
        } else if (kind == 23) {
            const int64_t head = (*w)++;
            mergeLoop(in, pos + 1, end, out, w, eps);
            out[head] = header(code, static_cast<int32_t>(*w - head - 1));
        } else {
            moveWords(out + *w, h, 1 + n);
            *w += 1 + n;
        }
        pos = end;
    }
}

}  // namespace

extern "C" KV_EXPORT void a8FaceEdgeMerge(const double* in, int32_t nIn, double* out, int32_t room,
                                          int32_t* written)
{
    (void)room;  // the output never grows beyond the input
    int64_t w = 0;
    mergeRange(in, 0, nIn, out, &w, kernelEps(), 0);
    *written = static_cast<int32_t>(w);
}
