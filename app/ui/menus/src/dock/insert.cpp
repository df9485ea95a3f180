// Docking a dropped window into a side: the row and place it goes to, room
// made by pushing and shortening the movable windows of its segment, or a
// new row.
#include <algorithm>

#include "hlwaz/status.h"
#include "rows.h"

namespace kv::menus::dock {

namespace {

// Finds a place for a dropped window and makes room for it. insert looks for the row under the
// drop and an index in it, or leaves the work to newRow when no row matches. segmentAt then
// measures the stretch between the nearest immovable windows, since nothing beyond those may
// shift. Neighbours are pushed first, and shortened only when pushing cannot free enough length.
struct Segment {
    int32_t nb = 0, sb = 0, na = 0, sa = 0;
    int32_t prevEnd = 0, segStart = 0, nextStart = 0, segEnd = 0;
};

// ip is an insertion index from 0 to the row's size. With E 2, bar length 400, a movable window at
// 2 and an immovable one at 302, both 96 long, ip 1 gives nb 1, sb 100, prevEnd 100, segStart 0,
// and nextStart and segEnd 300.
Segment segmentAt(const Side& s, const std::vector<int32_t>& row, int32_t ip)
{
    const int32_t E = s.edge();
    Segment g;
    g.prevEnd = ip > 0 ? s.along(row[ip - 1]) + s.length(row[ip - 1]) + E : 0;
    for (int32_t j = ip - 1; j >= 0; --j) {
        if (!movable(row[j])) {
            g.segStart = s.along(row[j]) + s.length(row[j]) + E;
            break;
        }
        ++g.nb;
        g.sb += s.length(row[j]) + 2 * E;
    }
    const int32_t count = static_cast<int32_t>(row.size());
    g.nextStart = ip < count ? s.along(row[ip]) - E : s.barLength();
    g.segEnd = s.barLength();
    for (int32_t j = ip; j < count; ++j) {
        if (!movable(row[j])) {
            g.segEnd = s.along(row[j]) - E;
            break;
        }
        ++g.na;
        g.sa += s.length(row[j]) + 2 * E;
    }
    return g;
}

// A new row goes before the first row or behind the last, not between two. Going before takes over
// the first row's position and shifts every window, movable or not, by the new thickness plus two
// edges: 28 for 24 and edges of 2. A pointer exactly on the first row's position counts as before
// on sides 1 and 3 only.
int32_t newRow(Side& s, const std::vector<Row>& rows, int32_t pAcross, int32_t g, const Rect& drop, Rect* result,
               Changes* changes)
{
    const int32_t F = s.crossEdge();
    const int32_t len = s.lengthOf(drop), thick = s.thicknessOf(drop);
    const Row* first = nullptr;
    const Row* last = nullptr;
    for (const Row& r : rows) {
        if (r.e.empty()) continue;
        if (!first) first = &r;
        last = &r;
    }
    if (!first) {
        *result = s.make(g, F, len, thick);
        return 0;
    }
    const int32_t w0 = first->e.front();
    const bool before = (s.side() == 1 || s.side() == 3) ? pAcross <= s.across(w0) : pAcross < s.across(w0);
    if (before) {
        *result = s.make(g, s.across(w0), len, thick);
        for (const Row& r : rows) {
            for (const int32_t e : r.e) {
                s.shiftAcross(e, thick + 2 * F);
                changes->moved(e);
            }
        }
        return 0;
    }
    *result = s.make(g, s.across(last->e.back()) + rowThickness(s, *last) + 2 * F, len, thick);
    return 0;
}

}  // namespace

int32_t insert(Side& s, const Rows& list, int32_t px, int32_t py, const Rect& drop, Rect* result, Changes* changes)
{
    const int32_t E = s.edge(), F = s.crossEdge(), B = s.barLength(), SQ = s.squeezeUnit();
    const int32_t len = s.lengthOf(drop);
    const int32_t pAlong = s.horizontal() ? px : py;
    const int32_t pAcross = s.horizontal() ? py : px;
    if (B < len + 2 * E) {
        azerr = 1;
        return 1;
    }
    // The length check above keeps this range from being empty: bar 400, length 100 and edge 2
    // allow 2 to 298.
    int32_t g = std::max(s.alongOf(drop), E);
    g = std::min(g, B - len - E);

    const std::vector<Row> rows = splitRows(list);
    const int32_t reference = s.horizontal() ? drop.y : px;
    const Row* row = nullptr;
    int32_t ip = 0, examined = 0;
    for (const Row& r : rows) {
        const int32_t t = rowThickness(s, r);
        const int32_t count = static_cast<int32_t>(r.e.size());
        for (int32_t i = 0; i < count; ++i) {
            const int32_t w = r.e[i];
            if (reference < s.across(w) - F || reference > s.across(w) + t + F) break;
            // A window at 100 with length 80 is split at 140: a pointer there docks before it, one
            // at 141 goes on to the next.
            if (pAlong > s.along(w) + s.length(w) / 2) {
                if (i + 1 < count) continue;
                row = &r, ip = count, examined = w;
            } else {
                row = &r, ip = i, examined = w;
            }
            break;
        }
        if (row) break;
    }
    if (!row) return newRow(s, rows, pAcross, g, drop, result, changes);

    const std::vector<int32_t>& e = row->e;
    const int32_t count = static_cast<int32_t>(e.size());
    Segment sg = segmentAt(s, e, ip);
    // Every movable window may shrink to SQ, so this is the least room needed. A segment too small
    // is left only by stepping over an immovable window at ip; otherwise the insert fails, with
    // nothing placed yet.
    while (len + 2 * E + (sg.nb + sg.na) * SQ > sg.segEnd - sg.segStart) {
        if (ip < count - 1 && !movable(e[ip])) {
            sg = segmentAt(s, e, ++ip);
            continue;
        }
        azerr = 1;
        return 1;
    }

    const int32_t segLen = sg.segEnd - sg.segStart;
    const int32_t freeLen = segLen - sg.sb - sg.sa;
    const int32_t slackBefore = sg.prevEnd - sg.segStart - sg.sb;
    const int32_t slackAfter = sg.segEnd - sg.nextStart - sg.sa;
    const bool fits = freeLen >= len + 2 * E;
    int32_t pushFrom = 0, pushTo = 0;
    if (fits) {
        const int32_t overBefore = sg.prevEnd + E - g;
        const int32_t overAfter = g + len + E - sg.nextStart;
        bool afterTest = true;
        // Neighbours that cannot give way far enough fix the drop right behind them once packed.
        // The test for the other side is then skipped, because a drop that fits leaves the
        // followers enough room to yield.
        if (overBefore > 0 && slackBefore <= 0) {
            g = sg.prevEnd + E;
            afterTest = false;
        } else if (overBefore > 0 && slackBefore < overBefore) {
            g = sg.segStart + sg.sb + E;
            afterTest = false;
        }
        if (afterTest && overAfter > 0) {
            // The drop backs off by what the followers cannot absorb: an overlap of 50 with slack
            // 30 moves it back 20.
            if (slackAfter <= 0) g -= overAfter;
            else if (slackAfter < overAfter) g -= overAfter - slackAfter;
        }
        pushFrom = g;
        pushTo = g + len + 2 * E;
    } else {
        pushFrom = sg.segStart + sg.sb + E;
        pushTo = sg.segEnd - sg.sa + E;
        if (g > pushFrom) g = pushFrom;
        if (g + len + E < sg.segEnd - sg.sa) g = sg.segEnd - sg.sa - len - E;
        // The drop must leave SQ for each window on either side; the loop above ensured that these
        // two limits do not cross.
        if (g < sg.segStart + sg.nb * SQ + E) g = sg.segStart + sg.nb * SQ + E;
        else if (g > sg.segEnd - sg.na * SQ - len - E) g = sg.segEnd - sg.na * SQ - len - E;
    }
    *result = s.make(g, s.across(examined), len, s.thicknessOf(drop));

    if (slackBefore > 0) {
        int32_t pos = pushFrom;
        // The walk goes outward from the drop and stops at the first window already clear of it,
        // as those beyond are clear too.
        for (int32_t j = ip - 1; j >= 0 && movable(e[j]); --j) {
            pos -= s.length(e[j]) + 2 * E;
            if (pos >= s.along(e[j])) break;
            if (s.place(e[j], pos, s.length(e[j]))) changes->moved(e[j]);
        }
    }
    if (slackAfter > 0) {
        int32_t pos = pushTo;
        for (int32_t j = ip; j < count && movable(e[j]); ++j) {
            if (s.along(e[j]) >= pos) break;
            if (s.place(e[j], pos, s.length(e[j]))) changes->moved(e[j]);
            pos += s.length(e[j]) + 2 * E;
        }
    }
    if (!fits) {
        int32_t pos = g;
        for (int32_t j = ip - 1; j >= 0 && movable(e[j]); --j) {
            const int32_t prev = pos;
            const int32_t l = s.length(e[j]);
            pos -= l + 2 * E;
            if (pos >= s.along(e[j])) break;
            // The near end stays and the overlap comes off the length. With E 2, SQ 30 and g 120,
            // a window at 2 with length 146 gives pos -30 and d 32, so it shrinks to 114. One that
            // would fall below SQ gets the minimum and pushes the overlap on to the next window.
            const int32_t d = s.along(e[j]) - pos;
            int32_t newLen = 0;
            if (l + 2 * E - d < SQ) {
                newLen = SQ - 2 * E;
                pos = prev - SQ;
            } else {
                newLen = l - d;
                pos = s.along(e[j]);
            }
            s.place(e[j], pos, newLen);
            changes->resized(e[j]);
        }
        pos = g + len + 2 * E;
        for (int32_t j = ip; j < count && movable(e[j]); ++j) {
            const int32_t at = s.along(e[j]);
            if (at >= pos) break;
            const int32_t newLen = std::max(s.length(e[j]) - (pos - at), SQ - 2 * E);
            s.place(e[j], pos, newLen);
            changes->resized(e[j]);
            pos += newLen + 2 * E;
        }
    }
    return 0;
}

}  // namespace kv::menus::dock
