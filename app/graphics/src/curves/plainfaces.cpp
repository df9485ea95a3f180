// Faces reduced to their outline points, for consumers that measure
// distances to face boundaries only.
#include <cstring>

#include "db/stream.h"
#include "graphics/faces.h"
#include "hlwaz/status.h"
#include "solid/kinds.h"

namespace {

using kv::db::headerCode16;
using kv::db::headerCount;

// Containers nest no deeper than the stream is long; the limit only keeps a
// hostile stream from exhausting the call stack.
constexpr int kMaxDepth = 100;

// Walks one level of records and calls itself on a group's contents with words set to that group's
// count, so a child that overruns its group fails with 5. The write position at is shared by the
// whole recursion.
int32_t plain(const double* in, int64_t words, double* out, int64_t capacity, int64_t& at, int depth)
{
    for (int64_t pos = 0; pos < words;) {
        const double* e = in + pos;
        const int32_t code = headerCode16(e);
        const int32_t count = headerCount(e);
        if (count < 0 || pos + int64_t{count} + 1 > words) return 5;
        if (code == 25 || code == 26 || code == 65) {
            if (count < 1) return 5;
            const int32_t kind = kv::db::lowInt(e + 1);
            const int32_t v = kv::db::highInt(e + 1);
            int32_t dim = 0, stride = 0;
            if (a8StrideOf(kind, &dim, &stride) != 0 || dim != 3) return 5;
            // Every code but 26 needs three more words after the coordinates, and these are
            // dropped: with v = 12, code 26 needs a count of at least 13, the others 16.
            if (v < 0 || int64_t{v} + 1 + (code == 26 ? 0 : 3) > count) return 5;
            const int32_t n = v / stride;
            if (at + 3 * int64_t{n} + 2 > capacity) return 1;
            // Only the first three values of each point survive: v = 24 at stride 6 gives n = 4, a
            // count of 13 and 14 words in all.
            out[at] = kv::db::makeHeader(26, 3 * n + 1);
            out[at + 1] = kv::db::intPair(8, 3 * n);
            for (int32_t i = 0; i < n; ++i) std::memcpy(out + at + 2 + 3 * i, e + 2 + int64_t{i} * stride, 3 * sizeof(double));
            at += 3 * int64_t{n} + 2;
        } else if (code == 35 || code == 38 || code == 39) {
            if (depth >= kMaxDepth) return 5;
            if (at + 1 > capacity) return 1;
            // The header's word is reserved first because the count is known only once the
            // children are written: slot 10 with at ending at 40 gives 29.
            const int64_t slot = at++;
            if (const int32_t s = plain(e + 1, count, out, capacity, at, depth + 1)) return s;
            out[slot] = kv::db::makeHeaderKeepingTag(e, code, static_cast<int32_t>(at - slot - 1));
        } else {
            if (at + count + 1 > capacity) return 1;
            std::memcpy(out + at, e, sizeof(double) * (count + 1));
            at += count + 1;
        }
        pos += int64_t{count} + 1;
    }
    return 0;
}

}  // namespace

// On failure written keeps its old value although out may be partly filled. The two buffers must
// not overlap, since records are copied with memcpy.
extern "C" KV_EXPORT int32_t agPlainFaces(const double* in, int32_t words, double* out, int32_t capacity,
                                          int32_t* written)
{
    if (words < 0 || capacity < 0) return kv::fail(5);
    int64_t at = 0;
    if (const int32_t s = plain(in, words, out, capacity, at, 0)) return kv::fail(s);
    *written = static_cast<int32_t>(at);
    return 0;
}
