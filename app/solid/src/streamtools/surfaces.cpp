// Turning the surface records of a stream over, and tidying a stream of
// empty attribute levels and empty groups.
//
// Invariants
//  - a8RevStream writes each record at its own offset; a record is copied
//    first and then turned where it lies, so the output may be the input.
//  - No nested block is trusted: a block that runs past its record leaves
//    the record copied unchanged; a record that runs past the stream ends
//    the walk with the rest copied unchanged.
//  - a8TidyStream's output position never passes its input position, so it
//    may copy onto its input; it follows 20 pushes and 20 groups and copies
//    deeper ones as they stand.
#include <algorithm>
#include <array>
#include <cstring>

#include "solid/kinds.h"
#include "solid/streamtools.h"
#include "../common/solid_internal.h"

namespace kv::solid {
namespace {

void moveWords(const double* from, int64_t n, double* to)
{
    if (n > 0 && from != to) std::memmove(to, from, static_cast<size_t>(n) * sizeof(double));
}

// The points of each of m rows of n points (stride doubles) reversed in
// place; negate flips every value.
void reverseRows(double* p, int64_t m, int64_t n, int stride, bool negate)
{
    for (int64_t r = 0; r < m; ++r) {
        double* row = p + r * n * stride;
        for (int64_t i = 0, j = n - 1; i < j; ++i, --j)
            std::swap_ranges(row + i * stride, row + (i + 1) * stride, row + j * stride);
        if (negate)
            for (int64_t k = 0; k < n * stride; ++k) row[k] = -row[k];
    }
}

// The nested point-list record at block (within limit words) turned through
// the stream reversal; false when it does not fit.
bool reverseBlock(double* block, int64_t limit, int64_t* words = nullptr)
{
    if (limit < 1 || countAt(block) < 0 || recordWords(block) > limit) return false;
    const int64_t w = recordWords(block);
    if (words) *words = w;
    return quiet([&] { return a8rvce(block, static_cast<int32_t>(w), block); }) == 0;
}

// The record at h (count words of payload, copied already) turned in place.
void turnRecord(double* h)
{
    const int32_t code = codeAt(h);
    const int64_t count = countAt(h);
    double* p = h + 1;
    switch (code) {
    case 25: case 65: {
        int64_t bw = 0;
        if (count < 4 || countAt(p) < 0 || recordWords(p) + 3 > count) return;
        if (!reverseBlock(p, count - 3, &bw)) return;
        for (int i = 0; i < 3; ++i) p[bw + i] = -p[bw + i];
        return;
    }
    case 26: case 10026:
        // The whole payload is one point-list stream.
        if (count > 0) quiet([&] { return a8rvce(p, static_cast<int32_t>(count), p); });
        return;
    case 53: case 54: case 64: {
        if (count < 1) return;
        // m rows of n points, as the record says; a grid of no points is
        // no surface, however many rows it claims.
        const int64_t m = kv::db::lowInt(p), n = kv::db::highInt(p);
        if (m < 1 || n < 1) return;
        const int64_t cells = m * n;  // below 2^62
        if (code == 54) {
            if (!countedFits(1, cells, 6, count)) return;
            reverseRows(p + 1, m, n, 6, false);
            return;
        }
        if (count < 2) return;
        const int32_t flags = code == 64 ? kv::db::lowInt(p + 1) : 0;
        const int64_t perCell = 3 + ((flags & 1) ? 3 : 0) + ((flags & 2) ? 2 : 0) + ((flags & 4) ? 1 : 0);
        if (!countedFits(2, cells, perCell, count)) return;
        double* part = p + 2;
        reverseRows(part, m, n, 3, false);
        part += cells * 3;
        if (flags & 1) {
            reverseRows(part, m, n, 3, true);
            part += cells * 3;
        }
        if (flags & 2) {
            reverseRows(part, m, n, 2, false);
            part += cells * 2;
        }
        if (flags & 4) reverseRows(part, m, n, 1, false);
        return;
    }
    case 27: {
        int64_t bw = 0;
        if (!reverseBlock(p, count, &bw)) return;
        if (2 * bw <= count) reverseBlock(p + bw, bw);
        return;
    }
    case 28: case 36: case 40: case 30: case 29: case 104:
        // The first block turned; what follows it is copied.
        reverseBlock(p, count);
        return;
    case 107: {
        if (count < 1 || countAt(p) < 0) return;
        const int64_t bw = recordWords(p);
        if (bw + 5 > count) return;
        double* v = p + bw;
        for (int i = 0; i < 3; ++i) v[i] = -v[i];
        std::swap(v[3], v[4]);
        return;
    }
    default:
        return;
    }
}

bool containerCode(int32_t code)
{
    return code == 35 || code == 38 || code == 48 || code == 156 || code == 157;
}
bool turnedCode(int32_t code)
{
    switch (code) {
    case 25: case 65: case 26: case 53: case 54: case 64: case 27: case 28: case 36: case 40: case 30: case 29:
    case 104: case 107:
        return true;
    default:
        return false;
    }
}

// ---- tidy ----------------------------------------------------------------------------

constexpr int kTracked = 20;

bool groupCode(int32_t code)
{
    const int32_t kind = kindOf(code);
    return kind == 35 || kind == 38 || kind == 39;
}

}  // namespace
}  // namespace kv::solid

extern "C" KV_EXPORT void a8RevStream(const double* stream, int32_t words, double* out)
{
    using namespace kv::solid;
    const int64_t end = words < 0 ? 0 : words;
    for (int64_t pos = 0; pos < end;) {
        if (!fits(stream, end, pos)) {
            moveWords(stream + pos, end - pos, out + pos);
            return;
        }
        const double* h = stream + pos;
        if (containerCode(codeAt(h))) {
            out[pos] = h[0];
            pos += 1;
            continue;
        }
        const int64_t n = recordWords(h);
        moveWords(h, n, out + pos);
        turnRecord(out + pos);
        pos += n;
    }
}

extern "C" KV_EXPORT int32_t a8RevStreamCheck(const double* stream, int32_t words)
{
    using namespace kv::solid;
    const int64_t end = words < 0 ? 0 : words;
    for (int64_t pos = 0; pos < end;) {
        if (!fits(stream, end, pos)) return 3;
        const int32_t code = codeAt(stream + pos);
        if (containerCode(code)) {
            pos += 1;
            continue;
        }
        if (!turnedCode(code)) return 3;
        pos += recordWords(stream + pos);
    }
    return 0;
}

extern "C" KV_EXPORT void a8TidyStream(int32_t, const double* stream, int32_t words, double* out, int32_t* wordsOut)
{
    using namespace kv::solid;
    struct Push {
        int64_t at, length;
        int groupLevel;
    };
    struct Group {
        int64_t inputEnd, headerAt;
    };
    std::array<Push, kTracked> pushes{};
    std::array<Group, kTracked> groups{};
    int pushDepth = 0, groupDepth = 0;  // pushDepth counts untracked pushes too
    const int64_t end = words < 0 ? 0 : words;
    int64_t in = 0, w = 0;

    auto closeGroups = [&]() {
        while (groupDepth > 0 && in >= groups[groupDepth - 1].inputEnd) {
            const Group& g = groups[--groupDepth];
            const int64_t inner = w - g.headerAt - 1;
            if (inner == 0) w = g.headerAt;
            else setCount(out + g.headerAt, static_cast<int32_t>(inner));
        }
    };
    // The end of the innermost tracked group, or of the stream.
    auto limit = [&]() { return groupDepth > 0 ? groups[groupDepth - 1].inputEnd : end; };

    while (true) {
        closeGroups();
        if (in >= end) break;
        const int64_t stop = limit();
        const double* h = stream + in;
        const int32_t code = codeAt(h);
        int64_t span = 0;
        if (code == 137 || code == 138) span = bracketWords(stream, stop, in);
        else if (fits(stream, stop, in)) span = recordWords(h);
        else span = -1;
        if (span < 1) {
            // Damaged: the rest goes out as it stands.
            moveWords(stream + in, end - in, out + w);
            w += end - in;
            in = end;
            while (groupDepth > 0) {
                const Group& g = groups[--groupDepth];
                setCount(out + g.headerAt, static_cast<int32_t>(w - g.headerAt - 1));
            }
            break;
        }
        if (code == 137) {
            if (pushDepth < kTracked) pushes[pushDepth] = {w, span, groupDepth};
            ++pushDepth;
            moveWords(h, span, out + w);
            w += span;
            in += span;
            continue;
        }
        if (code == 138) {
            bool dropped = false;
            if (pushDepth > 0) {
                --pushDepth;
                if (pushDepth < kTracked) {
                    const Push& p = pushes[pushDepth];
                    if (p.groupLevel == groupDepth && p.at + p.length == w) {
                        w = p.at;
                        dropped = true;
                    }
                }
            }
            if (!dropped) {
                moveWords(h, span, out + w);
                w += span;
            }
            in += span;
            continue;
        }
        if (groupCode(code) && groupDepth < kTracked) {
            groups[groupDepth++] = {in + span, w};
            out[w++] = h[0];
            in += 1;
            continue;
        }
        moveWords(h, span, out + w);
        w += span;
        in += span;
    }
    *wordsOut = static_cast<int32_t>(w);
}
