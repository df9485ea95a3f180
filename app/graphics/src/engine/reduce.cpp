// The reduction passes over a written primitive stream: plain point
// elements only (agStripVectors) or the bare vertex coordinates
// (agCoordinateList). Both write front to back into a buffer that may be
// their input: what they write never overtakes what they still read.
//
// Invariants
//  - Every element read lies inside the input and inside its open level,
//    else 5; at most 10 levels are open, else 2.
//  - Nothing is written past the capacity (1).
#include "engine.h"
#include "solid/kinds.h"

namespace kv::engine {
namespace {

// Reduces a primitive stream in one forward walk, passing over group headers so that their
// contents are read next. strip keeps a stack of open faces and unions, because a face's trailing
// normal has to be left out and a union's count corrected once its contents are reduced.
// coordinates recurses into faces instead and shares one output position among its calls. The
// exported functions answer negative sizes with 5 and set written only on success; after a failure
// out may already hold part of the result.
constexpr int kMaxStripLevels = 10;

int32_t strip(const double* in, int64_t n, double* out, int64_t cap, int32_t* written)
{
    struct Level {
        int64_t end;  // face: where its normal begins; union: after its last word
        int64_t outAt;
        bool face;
    } lv[kMaxStripLevels];
    int depth = 0;
    int64_t o = 0;
    // memmove, not memcpy, since source and target overlap when the caller reduces in place.
    auto move = [&](const double* e, int64_t words) {
        if (o + words > cap) return false;
        std::memmove(out + o, e, sizeof(double) * static_cast<size_t>(words));
        o += words;
        return true;
    };
    for (int64_t p = 0;;) {
        // A loop, because closing a face moves p past its normal and can thereby reach the end of
        // the level around it. It stands before the end test so that levels finishing with the
        // stream are closed as well.
        while (depth > 0 && p >= lv[depth - 1].end) {
            const Level& l = lv[--depth];
            // A union's count is known only here: with its header at 10 and o at 35 it becomes 24.
            if (l.face) p = l.end + 3;
            else kv::db::setHeaderCount(out + l.outAt, static_cast<int32_t>(o - l.outAt - 1));
        }
        if (p >= n) break;
        // Inside a face the limit is where the normal begins, so an element running into the
        // normal is refused.
        const int64_t limit = depth > 0 ? lv[depth - 1].end : n;
        if (!fits(in, p, limit)) return 5;
        const double* e = in + p;
        const int32_t code = codeOf(e), count = countOf(e);
        const int32_t k = kv::db::kindOf(code);
        const int64_t words = int64_t{count} + 1;
        switch (k) {
        case 2: case 4: case 5: case 6: case 8: case 49: case 50: case 51:
            if (!move(e, words)) return 1;
            p += words;
            break;
        case 3: case 7: case 9: {
            // A point takes six doubles here and the first three are kept: code 7 with count 12
            // becomes code 6 with count 6. A remainder of fewer than six is dropped.
            const int64_t pts = count / 6;
            if (o + 1 + 3 * pts > cap) return 1;
            const double head = header(code - 1, static_cast<int32_t>(3 * pts));
            // Point i goes to o + 1 + 3i from p + 1 + 6i: never ahead of the read.
            for (int64_t i = 0; i < pts; ++i)
                std::memmove(out + o + 1 + 3 * i, e + 1 + 6 * i, 3 * sizeof(double));
            out[o] = head;
            o += 1 + 3 * pts;
            p += words;
            break;
        }
        case 25: case 65:
            // The last three words are the normal, so a smaller count cannot be a face. Its header
            // is not copied; the contents are reduced as if they stood alone.
            if (count < 3) return 5;
            if (depth >= kMaxStripLevels) return 2;
            lv[depth++] = Level{p + words - 3, 0, true};
            p += 1;
            break;
        case 22: case 23: case 26: case 35: case 36: case 37: case 38: case 39: case 48:
            p += 1;
            break;
        case 154: {
            const int64_t head = kv::db::is2DCode(code) ? 4 : 6;
            if (count < head) return 5;
            p += 1 + head;
            break;
        }
        case 129:
            if (depth >= kMaxStripLevels) return 2;
            // Room is asked for the union at its unreduced size, so 1 can come back even where the
            // reduced one would fit.
            if (o + words > cap) return 1;
            out[o] = e[0];
            lv[depth++] = Level{p + words, o, false};
            o += 1;
            p += 1;
            break;
        default:
            if (code >= 70 && code <= 99) {
                if (!move(e, words)) return 1;
            }
            p += words;
            break;
        }
    }
    *written = static_cast<int32_t>(o);
    return 0;
}

// o is shared by the recursive calls, so the coordinates of nested faces follow on without a gap.
// n bounds this call's own stretch of the stream, not the whole input.
int32_t coordinates(const double* in, int64_t n, double* out, int64_t cap, int64_t& o, int depth)
{
    if (depth > kMaxStripLevels) return 2;
    for (int64_t p = 0; p < n;) {
        if (!fits(in, p, n)) return 5;
        const double* e = in + p;
        const int32_t code = codeOf(e), count = countOf(e);
        const int32_t k = kv::db::kindOf(code);
        const int64_t words = int64_t{count} + 1;
        if (k >= 2 && k <= 9) {
            int32_t dim = 0, stride = 0;
            // Of every stride doubles the first dim are kept. A code for which a8StrideOf reports
            // failure adds nothing and is stepped over.
            if (a8StrideOf(code, &dim, &stride) == 0 && stride > 0) {
                const int64_t pts = count / stride;
                if (o + pts * dim > cap) return 1;
                for (int64_t i = 0; i < pts; ++i)
                    std::memmove(out + o + i * dim, e + 1 + i * stride, sizeof(double) * static_cast<size_t>(dim));
                o += pts * dim;
            }
            p += words;
        } else if (k == 25 || k == 65) {
            // Just the first element inside the face is read, then the face is passed over whole.
            // If that element does not fit, the face adds nothing and the walk goes on without an
            // error.
            if (count >= 1 && fits(e, 1, words))
                if (const int32_t s = coordinates(e + 1, countOf(e + 1) + 1, out, cap, o, depth + 1)) return s;
            p += words;
        } else if (k == 22 || k == 23 || (k >= 26 && k <= 39 && (k == 26 || k >= 35)) || k == 48) {
            p += 1;
        } else if (k == 154) {
            // A count too small for the header words skips the element here, where strip returns
            // 5.
            const int64_t head = kv::db::is2DCode(code) ? 4 : 6;
            p += count >= head ? 1 + head : words;
        } else {
            p += words;
        }
    }
    return 0;
}

}  // namespace
}  // namespace kv::engine

using namespace kv::engine;

extern "C" KV_EXPORT int32_t agStripVectors(const double* in, int32_t n, double* out, int32_t capacity,
                                            int32_t* written)
{
    if (n < 0 || capacity < 0) return kv::fail(5);
    const int32_t s = strip(in, n, out, capacity, written);
    return s ? kv::fail(s) : 0;
}

extern "C" KV_EXPORT int32_t agFacesToOutlines(const double* in, int32_t n, double* out, int32_t capacity,
                                               int32_t* written)
{
    return agStripVectors(in, n, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agCoordinateList(const double* in, int32_t n, double* out, int32_t capacity,
                                              int32_t* written)
{
    if (n < 0 || capacity < 0) return kv::fail(5);
    int64_t o = 0;
    const int32_t s = coordinates(in, n, out, capacity, o, 0);
    if (s) return kv::fail(s);
    *written = static_cast<int32_t>(o);
    return 0;
}
