// Refitting the rows of a side to a new bar length, segment by segment from
// each row's far end: overflowing windows shift back or shorten down to the
// minimum, squeezed ones grow back where there is room.
#include <algorithm>

#include "rows.h"

namespace kv::menus::dock {

namespace {

// Overlapping windows that no longer fit are laid this far apart.
constexpr int32_t kOverlapStep = 10;

struct Pass {
    Side& s;
    const std::vector<int32_t>& e;
    std::vector<int32_t>& scratch;  // lengths set by shortening, kept for the call
    Changes* changes;

    // The movable windows [from, to) with the segment's end and first position.
    void segment(int32_t from, int32_t to, int32_t segEnd, int32_t first) const
    {
        const int32_t E = s.edge();
        const int32_t segLen = segEnd - (first - E);
        int32_t natural = 0, total = 0, squeezed = 0;
        for (int32_t j = from; j < to; ++j) {
            natural += s.natural(e[j]) + 2 * E;
            total += s.length(e[j]) + 2 * E;
            if (s.length(e[j]) != s.natural(e[j])) ++squeezed;
        }
        const int32_t farEnd = s.along(e[to - 1]) + s.length(e[to - 1]) + E;
        if (squeezed > 0) {
            if (total > segLen) shrink(from, to, total - segLen, segEnd, first);
            else if (total < segLen) grow(from, to, segLen - total);
        } else if (natural > segLen) {
            shrink(from, to, total - segLen, segEnd, first);
        } else if (farEnd > segEnd) {
            int32_t pos = segEnd + E;
            for (int32_t j = to - 1; j >= from; --j) {
                pos -= s.length(e[j]) + 2 * E;
                if (s.along(e[j]) < pos) break;
                if (s.place(e[j], pos, s.length(e[j]))) changes->moved(e[j]);
            }
        }
    }

    void shrink(int32_t from, int32_t to, int32_t m, int32_t segEnd, int32_t first) const
    {
        const int32_t E = s.edge(), least = s.minLength();
        for (int32_t j = to - 1; j >= from && m > 0; --j) {
            const int32_t l = s.length(e[j]);
            if (l <= least) continue;
            scratch[j] = shrunk(l, least, &m);
        }
        int32_t pos = first;
        for (int32_t j = from; j < to; ++j) {
            const int32_t l = scratch[j] ? scratch[j] : s.length(e[j]);
            const bool resized = l != s.length(e[j]);
            if (s.place(e[j], pos, l)) resized ? changes->resized(e[j]) : changes->moved(e[j]);
            // Windows that no longer fit overlap, none starting past the
            // segment's last edge (also on later passes, where they are
            // already in place).
            if (pos + l + 2 * E > segEnd) pos = std::min(pos + kOverlapStep, segEnd - E);
            else pos += l + 2 * E;
        }
    }

    void grow(int32_t from, int32_t to, int32_t m) const
    {
        int32_t j = from;
        while (j < to && s.length(e[j]) == s.natural(e[j])) ++j;
        if (j == to) return;
        int32_t pos = s.along(e[j]);
        for (; j < to; ++j) {
            const int32_t l = s.length(e[j]), shortfall = s.natural(e[j]) - l;
            int32_t len = l;
            if (m == 0) {
                len = l;
            } else if (shortfall > m) {
                len = l + m;
                m = 0;
            } else {
                len = s.natural(e[j]);
                m -= shortfall;
            }
            if (s.place(e[j], pos, len)) len != l ? changes->resized(e[j]) : changes->moved(e[j]);
            pos += len + 2 * s.edge();
        }
    }

    void run() const
    {
        const int32_t E = s.edge();
        const int32_t count = static_cast<int32_t>(e.size());
        int32_t fixed = count - 1;
        while (fixed >= 0 && movable(e[fixed])) --fixed;
        int32_t segEnd = s.barLength();
        int32_t to = count;
        for (;;) {
            const int32_t from = fixed + 1;
            const int32_t first = fixed >= 0 ? s.along(e[fixed]) + s.length(e[fixed]) + 2 * E : E;
            if (from < to) segment(from, to, segEnd, first);
            // Only a fixed window anchored to the far end lets the segment
            // before it be refitted too.
            if (fixed < 0 || s.definedAlong(e[fixed]) >= 0) return;
            int32_t runStart = fixed;
            while (runStart > 0 && !movable(e[runStart - 1])) --runStart;
            if (runStart == 0) return;
            segEnd = s.along(e[runStart]) - E;
            to = runStart;
            fixed = runStart - 1;
            while (fixed >= 0 && movable(e[fixed])) --fixed;
        }
    }
};

}  // namespace

int32_t refit(Side& s, const Rows& list, Changes* changes)
{
    for (const Row& row : splitRows(list)) {
        std::vector<int32_t> scratch(row.e.size(), 0);
        const Pass pass{s, row.e, scratch, changes};
        for (size_t k = 0; k < row.e.size(); ++k) pass.run();
    }
    return 0;
}

}  // namespace kv::menus::dock
