// The change buffer and the point insertion and deletion of the transform
// mode: the stream under edit changed in place, the class table kept in step
// row by row (pick ids and parameter slots follow their rows).
#include "transform/change.h"

#include <algorithm>
#include <cstring>

#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "solid/kinds.h"
#include "view/tempdisp.h"
#include "words.h"

using namespace kv::transform;

namespace {

constexpr int32_t kMaxDepth = 64;

// Walk classes whose element rows the walk negates inside a polyface or
// polyhedron.
bool hiddenWhenInside(int32_t kind)
{
    switch (bqWalkClass(bareCode(kind))) {
    case 40:
    case 70:
    case 71:
    case 160:
    case 270:
    case 250:
    case 290:
    case 1050:
    case 1060:
    case 1070:
    case 1080:
    case 1090:
    case 1270: return true;
    default: return false;
    }
}

// Adds delta to the count of every element that encloses row e (and of e's
// own element when self), reading each header inside the stream.
void growEnclosing(double* s, int32_t length, const BqClassTable& t, int32_t e, int32_t delta, bool self)
{
    int32_t up[kMaxDepth];
    const int32_t n = ancestorsOf(t, e, up, kMaxDepth);
    const int32_t word = t.words[e];
    auto grow = [&](int32_t row) {
        const int32_t w = t.words[row];
        if (w < 0 || w >= length) return;
        if (static_cast<int64_t>(w) + highInt(s + w) >= word) setHighInt(s + w, highInt(s + w) + delta);
    };
    if (self) setHighInt(s + word, highInt(s + word) + delta);
    for (int32_t i = 0; i < n; ++i) grow(up[i]);
}

// The point layout of a point-list code: its stride and the kinds of its
// segment and point rows as the walk writes them; false for another code.
struct Layout {
    int32_t stride = 0, axes = 0, segmentKind = 0, pointKind = 0;
};
bool layoutOf(int32_t code, Layout* l)
{
    const int32_t c = bareCode(code);
    if (bqWalkClass(c) != 40 && bqWalkClass(c) != 70 && bqWalkClass(c) != 71) return false;
    if (a8StrideOf(code, &l->axes, &l->stride) != 0) return false;
    const int32_t offset = l->stride == 2 ? 10000 : 0;
    l->segmentKind = 5 + offset;
    l->pointKind = (l->stride == 8 ? 3 : 2) + offset;
    return true;
}

void setRow(BqClassTable& t, int32_t i, int32_t level, int32_t word, int32_t kind)
{
    t.levels[i] = level, t.words[i] = word, t.kinds[i] = kind, t.pickIds[i] = 0, t.slots[i] = -1;
}

int32_t signedLike(int32_t kind, int32_t magnitude) { return kind < 0 ? -magnitude : magnitude; }

}  // namespace

extern "C" {

int32_t bqbchg(double* s, int32_t capacity, int32_t* length, int32_t index, const double* newWords, int32_t newCount)
{
    kv::WorkLevel level("bqbchg");
    BqClassTable& t = bqClassTable;
    if (s == nullptr || length == nullptr || newWords == nullptr || newCount < 1) return kv::fail(1);
    const int32_t len = *length;
    if (index < 0 || index >= len) return kv::fail(1);
    const int32_t oldCode = lowInt(s + index), oldWords = highInt(s + index);
    if (oldWords < 0 || static_cast<int64_t>(index) + oldWords >= len) return kv::fail(1);
    const int32_t oldLength = oldWords + 1;
    const int32_t first = rowAt(t, index);
    if (first < 0) return kv::fail(1);
    int32_t after = first + 1;
    while (after < t.count && t.words[after] < index + oldLength) ++after;
    const int32_t growth = newCount - oldLength;
    if (static_cast<int64_t>(len) + growth > capacity) return kv::fail(1);

    // The new element is walked before anything moves, so that a table that
    // would overflow refuses the change whole.
    const int32_t newCode = lowInt(newWords);
    const bool sameHeader = newCode == oldCode && highInt(newWords) == oldWords;
    const int32_t bare = bareCode(newCode);
    const bool rebuild = !sameHeader && newCode == oldCode && bare != 35 && bare != 38 && bare != 39;
    int32_t *levels = nullptr, *offsets = nullptr, *kinds = nullptr;
    int32_t walked = -1;
    if (rebuild) {
        const int32_t room = newCount > INT32_MAX / 2 ? INT32_MAX : 2 * newCount;
        if (m_adgwbl(room, &levels) != 0 || m_adgwbl(room, &offsets) != 0 || m_adgwbl(room, &kinds) != 0)
            return kv::fail(1);
        int32_t n = 0;
        const int32_t saved = azerr;
        if (bqClassWalk(newWords, newCount, levels, offsets, kinds, room, &n) == 0) walked = n;
        azerr = saved;
        if (walked >= 0 && static_cast<int64_t>(t.count) + walked - (after - first) > kClassTableEntries)
            return kv::fail(1);
    }

    if (growth != 0) {
        growEnclosing(s, len, t, first, growth, false);
        for (int32_t i = after; i < t.count; ++i) t.words[i] += growth;
        std::memmove(s + index + newCount, s + index + oldLength,
                     sizeof(double) * static_cast<size_t>(len - index - oldLength));
        *length = len + growth;
    }
    std::memmove(s + index, newWords, sizeof(double) * static_cast<size_t>(newCount));

    if (sameHeader) return 0;
    if (!rebuild || walked < 0) return kv::fail(2);

    for (int32_t i = first; i < after; ++i)
        if (t.pickIds[i] != 0) {
            aodelp(&t.pickIds[i], 1);
            t.pickIds[i] = 0;
        }
    const int32_t shift = walked - (after - first);
    moveRows(t, after, shift);
    t.count += shift;
    const int32_t slot = t.slots[first], kind = t.kinds[first], base = std::abs(t.levels[first]) - 1;
    const bool hidden = t.levels[first] < 0;  // inside a polyface or polyhedron
    for (int32_t i = 0; i < walked; ++i) {
        int32_t lv = levels[i] >= 0 ? levels[i] + base : levels[i] - base;
        if (hidden && lv > 0 && hiddenWhenInside(kinds[i])) lv = -lv;
        setRow(t, first + i, lv, index + offsets[i], kinds[i]);
    }
    if (walked > 0) {
        t.slots[first] = slot;
        if (kind < 0) t.kinds[first] = -std::abs(t.kinds[first]);
    }
    return 0;
}

int32_t bqhpins(double* s, int32_t* length, int32_t elementWord, const double* point, int32_t at)
{
    BqClassTable& t = bqClassTable;
    if (s == nullptr || length == nullptr || point == nullptr || elementWord < 0 || elementWord >= *length)
        return kv::fail(1);
    Layout l;
    const int32_t code = lowInt(s + elementWord), count = highInt(s + elementWord);
    if (!layoutOf(code, &l) || count < 2 * l.stride || count % l.stride != 0) return kv::fail(1);
    const int32_t w1 = elementWord + 1, end = w1 + count;
    if (at < w1 || at > end || (at - w1) % l.stride != 0 || end > *length) return kv::fail(1);
    const int32_t e = rowAt(t, elementWord);
    const int32_t points = count / l.stride;
    const bool twoPoints = points == 2;
    if (e < 0 || t.count + 4 > kClassTableEntries) return kv::fail(1);
    int32_t f = e + 1;
    while (f < t.count && t.words[f] < end) ++f;
    // The rows of the element must be its segments and points as walked.
    if (f - e - 1 != (twoPoints ? 2 : 3 * (points - 1))) return kv::fail(1);

    growEnclosing(s, *length, t, e, l.stride, true);
    if (bareCode(code) == 5) setLowInt(s + elementWord, code + 1);
    std::memmove(s + at + l.stride, s + at, sizeof(double) * static_cast<size_t>(*length - at));
    *length += l.stride;
    s[at] = point[0], s[at + 1] = point[1];
    if (l.axes == 3) s[at + 2] = point[2];

    const int32_t L = std::abs(t.levels[e]);
    if (twoPoints) {
        // A two-point list gets its first segment row; its points go one level down.
        moveRows(t, e + 1, 1);
        ++t.count, ++f;
        setRow(t, e + 1, -(L + 1), w1, l.segmentKind);
        for (int32_t i = e + 2; i < f; ++i) t.levels[i] = t.levels[i] <= 0 ? t.levels[i] - 1 : t.levels[i] + 1;
        if (bareCode(t.kinds[e]) == 5) t.kinds[e] = signedLike(t.kinds[e], std::abs(t.kinds[e]) + 1);
    }
    // The new segment runs from the new point to the one after it, or from
    // the old last point when the point is appended.
    const int32_t split = std::min((at - w1) / l.stride, points - 1);
    const int32_t g = e + 1 + 3 * split, from = w1 + split * l.stride;
    moveRows(t, g, 3);
    for (int32_t i = g + 3; i < t.count + 3; ++i) t.words[i] += l.stride;
    t.count += 3;
    setRow(t, g, -(L + 1), from, l.segmentKind);
    setRow(t, g + 1, -(L + 2), from, l.pointKind);
    setRow(t, g + 2, -(L + 2), from + l.stride, l.pointKind);
    return 0;
}

void bqhpdel(double* s, int32_t* length, int32_t elementWord, int32_t at)
{
    BqClassTable& t = bqClassTable;
    if (s == nullptr || length == nullptr || elementWord < 0 || elementWord >= *length) return;
    Layout l;
    const int32_t code = lowInt(s + elementWord), count = highInt(s + elementWord);
    if (!layoutOf(code, &l) || count % l.stride != 0) return;
    const int32_t w1 = elementWord + 1, end = w1 + count, points = count / l.stride;
    // A point list keeps two points.
    if (points < 3 || at < w1 || at >= end || (at - w1) % l.stride != 0 || end > *length) return;
    const int32_t e = rowAt(t, elementWord);
    if (e < 0) return;
    int32_t f = e + 1;
    while (f < t.count && t.words[f] < end) ++f;
    if (f - e - 1 != 3 * (points - 1)) return;

    growEnclosing(s, *length, t, e, -l.stride, true);
    std::memmove(s + at, s + at + l.stride, sizeof(double) * static_cast<size_t>(*length - at - l.stride));
    *length -= l.stride;

    const bool last = at == end - l.stride;
    int32_t r = e + 1;
    while (r < t.count && t.words[r] < at) ++r;
    if (last) r -= 2;
    for (int32_t i = r + 3; i < t.count; ++i) t.words[i] -= l.stride;
    moveRows(t, r + 3, -3);
    t.count -= 3;
    if (points == 3) {
        // Two points left: no segment row, the points one level up, as walked.
        moveRows(t, e + 2, -1);
        --t.count;
        for (int32_t i = e + 1; i < e + 3; ++i) t.levels[i] += 1;
    }
}

void bqhrnd(const double* s, int32_t, int32_t elementWord, int32_t vertexOffset, int32_t* start, int32_t* offset)
{
    const BqClassTable& t = bqClassTable;
    *start = -1;
    if (s == nullptr || elementWord < 0) return;
    const int32_t code = lowInt(s + elementWord), count = highInt(s + elementWord);
    if (bareCode(code) == 8) {
        *start = elementWord, *offset = vertexOffset;
        return;
    }
    const int32_t e = rowAt(t, elementWord);
    if (e < 0) return;
    const int32_t L = std::abs(t.levels[e]);
    for (int32_t j = e - 1; j >= 0; --j) {
        if (std::abs(t.levels[j]) != L - 1) continue;
        const int32_t parent = bareCode(t.kinds[j]);
        if (parent == 22 || parent == 23) {
            *start = t.words[j], *offset = elementWord - t.words[j] + vertexOffset;
            return;
        }
        break;
    }
    const int32_t axes = code > 10000 ? 2 : 3;
    if (vertexOffset == 1 || vertexOffset == count + 1 - axes) return;
    *start = elementWord, *offset = vertexOffset;
}

}  // extern "C"
