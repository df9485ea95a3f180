// Pieces of face loops that continue each other joined again
// (a8FaceEdgeMerge).
//
// Invariants
//  - The whole input is checked before a word is written, so that a refused
//    stream merged in place comes back as it was.
//  - Nothing is written past room; the output never runs ahead of the input.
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

// 0 when every face of [from, to) is whole: each record fits its container,
// a face with normal holds its 3 values, nesting stays within bounds; else 2.
// Checked before anything is written, so that a refused stream merged in
// place comes back as it was.
int32_t checkRange(const double* in, int64_t from, int64_t to, int depth)
{
    if (depth >= kMaxNesting) return 2;
    for (int64_t pos = from; pos < to;) {
        if (!fits(in, to, pos)) return 2;
        const double* h = in + pos;
        const int32_t kind = kindOf(codeAt(h)), n = countAt(h);
        const int64_t end = pos + recordWords(h);
        if (kind == 25 && n < 3) return 2;
        if (kind == 25 || kind == 26 || kind == 23) {
            const int64_t bodyEnd = kind == 25 ? end - 3 : end;
            if (const int32_t st = checkRange(in, pos + 1, bodyEnd, depth + 1); st != 0) return st;
        }
        pos = end;
    }
    return 0;
}

// Output words at *w, never past room.
struct Output {
    double* words;
    int64_t room;
    int64_t w = 0;
    bool has(int64_t n) const { return n <= room - w; }
};

// Copies the loop members [from, to) of in to out, joining pieces. 0, or 1
// when out is full.
int32_t mergeLoop(const double* in, int64_t from, int64_t to, Output& out, double eps)
{
    int64_t first = -1, last = -1;
    for (int64_t pos = from; pos < to;) {
        const double* h = in + pos;
        const int64_t words = recordWords(h);
        pos += words;
        if (last >= 0 && continues(out.words + last, h, eps)) {
            const int d = dimOf(h);
            std::memcpy(out.words + last + 1 + d, h + 1 + d, static_cast<size_t>(d) * sizeof(double));
            continue;
        }
        if (!out.has(words)) return 1;
        moveWords(out.words + out.w, h, words);
        last = out.w;
        if (first < 0) first = out.w;
        out.w += words;
    }
    if (first >= 0 && last > first && continues(out.words + first, out.words + last, eps)) {
        // The loop started inside a piece: the first piece starts where the
        // last did.
        const int d = dimOf(out.words + first);
        std::memcpy(out.words + first + 1, out.words + last + 1, static_cast<size_t>(d) * sizeof(double));
        out.w = last;
    }
    return 0;
}

// Merges the loops of [from, to), checked by checkRange. 0, or 1 when out is
// full.
int32_t mergeRange(const double* in, int64_t from, int64_t to, Output& out, double eps)
{
    for (int64_t pos = from; pos < to;) {
        const double* h = in + pos;
        const int32_t code = codeAt(h), kind = kindOf(code);
        const int64_t end = pos + recordWords(h);
        if (kind == 25 || kind == 26 || kind == 23) {
            if (!out.has(1)) return 1;
            const int64_t head = out.w++;
            const int64_t bodyEnd = kind == 25 ? end - 3 : end;
            // In place the normal may be overwritten by the merged body.
            double normal[3] = {0, 0, 0};
            if (kind == 25) std::memcpy(normal, in + bodyEnd, sizeof normal);
            const int32_t st =
                kind == 23 ? mergeLoop(in, pos + 1, end, out, eps) : mergeRange(in, pos + 1, bodyEnd, out, eps);
            if (st != 0) return st;
            if (kind == 25) {
                if (!out.has(3)) return 1;
                std::memcpy(out.words + out.w, normal, sizeof normal);
                out.w += 3;
            }
            out.words[head] = header(code, static_cast<int32_t>(out.w - head - 1));
        } else {
            if (!out.has(end - pos)) return 1;
            moveWords(out.words + out.w, h, end - pos);
            out.w += end - pos;
        }
        pos = end;
    }
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t a8FaceEdgeMerge(const double* in, int32_t nIn, double* out, int32_t room,
                                             int32_t* written)
{
    *written = 0;
    if (nIn < 0 || room < 0 || checkRange(in, 0, nIn, 0) != 0) return kv::fail(2);
    Output o{out, room};
    const int32_t st = mergeRange(in, 0, nIn, o, kernelEps());
    *written = static_cast<int32_t>(o.w);
    return st == 0 ? 0 : kv::fail(st);
}
