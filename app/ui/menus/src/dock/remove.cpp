// Taking a window out of its row (its space goes back to the squeezed
// windows of its segment, an emptied row closes up) or refitting a docked
// window whose natural length changed.
#include <algorithm>
#include <cstdlib>

#include "rows.h"

namespace kv::menus::dock {

int32_t remove(Side& s, const Rows& list, int32_t index, Changes* changes)
{
    const std::vector<Row> rows = splitRows(list);
    int32_t r = 0, i = 0;
    if (index == 0 || !locate(rows, std::abs(index), &r, &i)) return 0;
    const std::vector<int32_t>& e = rows[r].e;
    const int32_t count = static_cast<int32_t>(e.size());
    const int32_t w = e[i];
    const bool resized = index > 0;
    const int32_t E = s.edge(), F = s.crossEdge();

    int32_t first = i, last = i + 1;
    while (first > 0 && movable(e[first - 1])) --first;
    while (last < count && movable(e[last])) ++last;
    const int32_t segStart = first > 0 ? s.along(e[first - 1]) + s.length(e[first - 1]) + E : 0;
    const int32_t segEnd = last < count ? s.along(e[last]) - E : s.barLength();
    const int32_t prevEnd = i > 0 ? s.along(e[i - 1]) + s.length(e[i - 1]) + E : 0;
    const int32_t nextStart = i + 1 < count ? s.along(e[i + 1]) - E : s.barLength();
    int32_t curBefore = 0, natBefore = 0, curAfter = 0, natAfter = 0;
    for (int32_t j = first; j < i; ++j) {
        curBefore += s.length(e[j]) + 2 * E;
        natBefore += s.natural(e[j]) + 2 * E;
    }
    for (int32_t j = i + 1; j < last; ++j) {
        curAfter += s.length(e[j]) + 2 * E;
        natAfter += s.natural(e[j]) + 2 * E;
    }
    const int32_t room = segEnd - segStart - curBefore - curAfter;
    const int32_t slackBefore = s.along(w) - segStart - curBefore;
    const int32_t slackAfter = segEnd - nextStart - curAfter;
    const int32_t natW = s.natural(w);

    auto packBefore = [&](int32_t pos) {
        for (int32_t j = i - 1; j >= first; --j) {
            pos -= s.length(e[j]) + 2 * E;
            if (s.along(e[j]) <= pos) break;
            if (s.place(e[j], pos, s.length(e[j]))) changes->moved(e[j]);
        }
    };
    auto packAfter = [&](int32_t pos) {
        for (int32_t j = i + 1; j < last; ++j) {
            if (s.along(e[j]) >= pos) break;
            if (s.place(e[j], pos, s.length(e[j]))) changes->moved(e[j]);
            pos += s.length(e[j]) + 2 * E;
        }
    };

    if (resized && room < natW + 2 * E) {
        if (room < s.length(w) + 2 * E) return 0;
        // The whole room, packed one edge after the windows before it.
        const int32_t at = segStart + curBefore + E;
        const int32_t len = room - 2 * E;
        s.place(w, at, len);
        changes->resized(w);
        if (slackBefore > 0) packBefore(at);
        if (slackAfter > 0) packAfter(at + len + 2 * E);
        return 0;
    }

    if (curBefore + curAfter == natBefore + natAfter) {
        if (resized) {
            const int32_t over = s.along(w) + natW + E - nextStart;
            int32_t at = s.along(w);
            if (slackAfter > 0 && slackAfter < over) at -= over - slackAfter;
            else if (slackAfter <= 0 && over > 0) at -= over;
            if (slackBefore > 0) packBefore(at);
            if (slackAfter > 0) packAfter(at + natW + 2 * E);
            s.place(w, at, natW);
            if (!s.horizontal()) s.setThickness(w, s.naturalThickness(w));
            changes->resized(w);
        }
    } else {
        int32_t spare = room - (resized ? natW + 2 * E : 0);
        int32_t at = s.along(w);
        int32_t posBefore = std::max(segStart + std::min(curBefore + spare, natBefore), prevEnd) + E;
        if (at < posBefore) at = posBefore;
        for (int32_t j = i - 1; j >= first && spare > 0; --j) {
            const int32_t grow = std::clamp(s.natural(e[j]) - s.length(e[j]), 0, spare);
            spare -= grow;
            const int32_t len = s.length(e[j]) + grow;
            posBefore -= len + 2 * E;
            s.place(e[j], posBefore, len);
            changes->resized(e[j]);
        }
        if (spare > 0) {
            int32_t posAfter = std::min(segEnd - std::min(curAfter + spare, natAfter), nextStart) + E;
            if (at + natW + E > posAfter) at = posAfter - natW - 2 * E;
            for (int32_t j = i + 1; j < last && spare > 0; ++j) {
                const int32_t grow = std::clamp(s.natural(e[j]) - s.length(e[j]), 0, spare);
                spare -= grow;
                const int32_t len = s.length(e[j]) + grow;
                s.place(e[j], posAfter, len);
                changes->resized(e[j]);
                posAfter += len + 2 * E;
            }
        }
        if (resized) {
            s.place(w, at, natW);
            s.setThickness(w, s.naturalThickness(w));
            changes->resized(w);
        }
    }

    if (!resized && count == 1) {
        const int32_t step = s.thickness(w) + 2 * F;
        for (size_t k = static_cast<size_t>(r) + 1; k < rows.size(); ++k) {
            for (const int32_t x : rows[k].e) {
                s.shiftAcross(x, -step);
                changes->append(-x);
            }
        }
    }
    return 0;
}

}  // namespace kv::menus::dock
