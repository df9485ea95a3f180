// Sliding a docked window along its own row: pushing its neighbours, letting
// squeezed windows grow back and shrinking others to make room.
#include <algorithm>

#include "hlwaz/status.h"
#include "rows.h"

namespace kv::menus::dock {

namespace {

int32_t redock()
{
    azerr = -1;
    return -1;
}

// The movable windows of a run, with their sums.
struct Run {
    std::vector<int32_t> at;  // indexes into the row, in row order
    int32_t nat = 0, cur = 0, least = 0;
    bool squeezed = false;
};

Run runOf(const Side& s, const std::vector<int32_t>& row, int32_t from, int32_t to)
{
    Run r;
    const int32_t E = s.edge();
    for (int32_t j = from; j < to; ++j) {
        const int32_t e = row[j];
        r.at.push_back(j);
        r.nat += s.natural(e) + 2 * E;
        r.cur += s.length(e) + 2 * E;
        r.least += s.squeezeUnit();
        if (s.length(e) != s.natural(e)) r.squeezed = true;
    }
    return r;
}

// Shrinks the windows at `order` (nearest first) by m in all, none below the
// minimum; their new lengths go into scratch.
void shrink(const Side& s, const std::vector<int32_t>& row, const std::vector<int32_t>& order, int32_t m,
            std::vector<int32_t>& scratch)
{
    const int32_t least = s.minLength();
    for (const int32_t j : order) {
        if (m <= 0) break;
        const int32_t l = s.length(row[j]);
        if (l <= least) continue;
        scratch[j] = shrunk(l, least, &m);
    }
}

// Re-places the windows [from, to) from the first one with a new length on,
// packed from that one's current position.
void repack(Side& s, const std::vector<int32_t>& row, int32_t from, int32_t to, const std::vector<int32_t>& scratch,
            Changes* changes)
{
    int32_t j = from;
    while (j < to && scratch[j] == 0) ++j;
    if (j == to) return;
    int32_t pos = s.along(row[j]);
    for (; j < to; ++j) {
        const int32_t e = row[j];
        const int32_t l = scratch[j] ? scratch[j] : s.length(e);
        const bool resized = l != s.length(e);
        if (s.place(e, pos, l)) resized ? changes->resized(e) : changes->moved(e);
        pos += l + 2 * s.edge();
    }
}

}  // namespace

int32_t move(Side& s, const Rows& list, int32_t index, int32_t px, int32_t py, const Rect& drop, Changes* changes)
{
    const std::vector<Row> rows = splitRows(list);
    int32_t r = 0, i = 0;
    if (!locate(rows, index, &r, &i)) return redock();
    const std::vector<int32_t>& e = rows[r].e;
    const int32_t count = static_cast<int32_t>(e.size());
    const int32_t w = e[i];
    const int32_t E = s.edge(), F = s.crossEdge();
    const int32_t pAcross = s.horizontal() ? py : px;
    const int32_t t = rowThickness(s, rows[r]);
    if (pAcross < s.across(w) - F || pAcross > s.across(w) + t + F) return redock();
    int32_t J = s.alongOf(drop);
    if (i > 0 && s.along(e[i - 1]) > J) return redock();
    if (i < count - 1 && J + s.natural(w) > s.along(e[i + 1]) + s.length(e[i + 1])) return redock();
    if (J == s.along(w)) return 0;

    int32_t first = i, last = i + 1;
    int32_t segStart = 0, segEnd = s.barLength();
    while (first > 0 && movable(e[first - 1])) --first;
    if (first > 0) segStart = s.along(e[first - 1]) + s.length(e[first - 1]) + E;
    while (last < count && movable(e[last])) ++last;
    if (last < count) segEnd = s.along(e[last]) - E;
    const Run before = runOf(s, e, first, i);
    const Run after = runOf(s, e, i + 1, last);
    const int32_t natW = s.natural(w), lenW = s.length(w), at = s.along(w);
    const bool squeezedW = lenW != natW;

    if (!before.squeezed && !after.squeezed && !squeezedW) {
        if (J < at) {
            if (segStart + before.nat >= J) J = segStart + before.nat + E;
            if (J == at) return 0;
            s.place(w, J, natW);
            changes->moved(w);
            for (int32_t j = i - 1; j >= first; --j) {
                if (s.along(e[j]) + s.length(e[j]) + 2 * E <= J) break;
                J -= s.length(e[j]) + 2 * E;
                if (s.place(e[j], J, s.length(e[j]))) changes->moved(e[j]);
            }
        } else {
            if (J + natW + E + after.nat >= segEnd) J = segEnd - E - natW - after.nat;
            if (J == at) return 0;
            s.place(w, J, natW);
            changes->moved(w);
            int32_t pos = J + natW + 2 * E;
            for (int32_t j = i + 1; j < last; ++j) {
                if (pos <= s.along(e[j])) break;
                if (s.place(e[j], pos, s.length(e[j]))) changes->moved(e[j]);
                pos += s.length(e[j]) + 2 * E;
            }
        }
        return 0;
    }

    std::vector<int32_t> scratch(e.size(), 0);
    if (J < at) {
        if (!squeezedW && !after.squeezed) return 0;
        const int32_t spareBefore = before.cur - before.least;
        if (spareBefore <= 0) return 0;
        int32_t m = std::min({at - J, (natW - lenW) + (after.nat - after.cur), spareBefore});
        if (m <= 0) return 0;
        // Grow w and the windows after it by m, starting m further back.
        std::vector<int32_t> nearest;
        for (int32_t j = i - 1; j >= first; --j) nearest.push_back(j);
        shrink(s, e, nearest, m, scratch);
        int32_t pos = at - m, left = m;
        for (int32_t j = i; j < last && left > 0; ++j) {
            const int32_t l = s.length(e[j]);
            const int32_t grow = std::clamp(s.natural(e[j]) - l, 0, left);
            left -= grow;
            if (s.place(e[j], pos, l + grow)) grow ? changes->resized(e[j]) : changes->moved(e[j]);
            pos += l + grow + 2 * E;
        }
        repack(s, e, first, i, scratch, changes);
        return 0;
    }

    if (!before.squeezed) return 0;
    const int32_t spareAfter = (after.cur - after.least) + (lenW - s.minLength());
    int32_t m = std::min(J - at, before.nat - before.cur);
    if (spareAfter <= 0) return 0;
    m = std::min(m, spareAfter);
    if (m <= 0) return 0;
    std::vector<int32_t> farthest;
    for (int32_t j = last - 1; j >= i; --j) farthest.push_back(j);
    shrink(s, e, farthest, m, scratch);
    int32_t pos = at + m;
    for (int32_t j = i; j < last; ++j) {
        const int32_t l = scratch[j] ? scratch[j] : s.length(e[j]);
        const bool resized = l != s.length(e[j]);
        if (s.place(e[j], pos, l)) resized ? changes->resized(e[j]) : changes->moved(e[j]);
        pos += l + 2 * E;
    }
    // The windows before w grow into the space, nearest first.
    std::vector<int32_t> grown(e.size(), 0);
    int32_t left = m;
    for (int32_t j = i - 1; j >= first && left > 0; --j) {
        const int32_t l = s.length(e[j]);
        const int32_t grow = std::clamp(s.natural(e[j]) - l, 0, left);
        if (grow == 0) continue;
        grown[j] = l + grow;
        left -= grow;
    }
    repack(s, e, first, i, grown, changes);
    return 0;
}

}  // namespace kv::menus::dock
