// The element class table of a figure stream, walked in one pass.
#include "transform/classwalk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "db/stream.h"
#include "hlwaz/status.h"

namespace {

// Codes run from 0 to 217. An element with a code outside that range gets no row and is stepped
// over by its word count.
constexpr int32_t kCodes = 218;

struct ClassList {
    int16_t walk;
    std::initializer_list<int16_t> codes;
};

// Codes that no list names keep class 0, which the walk skips without a row. The table is built as
// a constant expression, so a listed code of 218 or more fails to compile.
constexpr std::array<int16_t, kCodes> makeTable()
{
    std::array<int16_t, kCodes> t{};
    const ClassList lists[] = {
        {20, {2,   3,   10,  11,  12,  13,  18,  19,  42,  44,  45,  47,  54,  100, 111,
              117, 118, 119, 121, 122, 124, 128, 140, 141, 142, 143, 149, 158, 213}},
        {40, {4, 5, 6, 8}},
        {70, {7, 9}},
        {71, {14, 15}},
        {160, {16, 17}},
        {270, {22, 23, 26, 27, 28, 31, 32, 35, 36, 37, 48, 58, 59, 60, 63, 125, 126, 129, 139}},
        {250, {25, 40, 41}},
        {290, {20, 29, 30, 33, 34, 101}},
        {1050, {105}},
        {1060, {106}},
        {1070, {107}},
        {1080, {104, 108}},
        {1090, {109}},
        {1270, {127}},
        {380, {38, 39}},
        {1130, {113}},
        {1140, {114}},
        {1150, {115}},
        {1300, {130}},
        {1320, {132}},
        {1340, {134}},
        {1360, {136}},
        {1480, {148}},
        {1590, {159}},
        {1370, {137}},
        {1380, {138}},
        {1460, {146}},
    };
    for (const ClassList& l : lists)
        for (const int16_t c : l.codes) t[static_cast<size_t>(c)] = l.walk;
    return t;
}

constexpr std::array<int16_t, kCodes> kWalkClass = makeTable();

// The trailing words a container keeps out of the walk.
int32_t trailing(int32_t walk)
{
    // The count is taken off the container's last word to give the limit. A class 290 element at
    // word 0 with 20 words ends at word 20, and elements inside it may start up to word 12.
    switch (walk) {
    case 250: return 3;
    case 290: return 8;
    case 1050: return 6;
    case 1060: return 2;
    case 1070: return 5;
    case 1080: return 4;
    case 1090: return 9;
    case 1270: return 1;
    default: return 0;
    }
}

// A limit read from the stream, kept between "closes at once" and the
// element's own last word.
int32_t limitWithin(int64_t limit, int32_t last) { return static_cast<int32_t>(std::clamp<int64_t>(limit, -1, last)); }

// An element may start inside the container up to and including limit; resume is the container's
// last word, after which the walk goes on once it closes.
struct Open {
    int32_t limit;
    int32_t resume;
    int32_t walk;
    bool hiding;  // the flag as it was when the container opened
};

// One forward pass with an explicit stack in place of recursion. Plain elements add their rows and
// move the position past themselves, while containers push a limit and move it only into their
// payload. The level is the stack depth plus one, negated for rows that are hidden or lie below an
// element. A failure is 1 for a full table, 2 for nesting too deep and 3 for counts that don't fit
// the stream.
class Walk {
public:
    Walk(const double* s, int32_t words, int32_t* levels, int32_t* positions, int32_t* kinds, int32_t capacity)
        : s_(s), words_(words), levels_(levels), positions_(positions), kinds_(kinds), capacity_(capacity)
    {
    }

    int32_t run(int32_t* count)
    {
        int32_t pos = 0;
        for (;;) {
            // One position can end several nested containers, so closing repeats until the
            // innermost open one still has room. Class 380 withholds no trailing words, so it only
            // restores the flag; the others jump over what they kept out of the walk.
            while (depth_ > 0 && pos > open_[depth_ - 1].limit) {
                const Open& o = open_[--depth_];
                if (o.walk == 380) hiding_ = o.hiding;
                else pos = o.resume + 1;
            }
            if (pos >= words_) break;
            const int32_t stored = kv::db::lowInt(s_ + pos), n = kv::db::highInt(s_ + pos);
            // The sum is made in 64 bits because a damaged count could overflow 32. The element's
            // last word must lie inside the stream before anything in it is read.
            if (n < 0 || static_cast<int64_t>(pos) + n >= words_) return kv::fail(3);
            const bool flat = stored > 10000;
            const int32_t code = flat ? stored - 10000 : stored;
            const int32_t last = pos + n;
            if (code < 0 || code >= kCodes) {
                pos = last + 1;
                continue;
            }
            const int32_t walk = kWalkClass[static_cast<size_t>(code)];
            const int32_t L = depth_ + 1;
            // Inside class 380 only the point lists, class 160 and the containers that leave
            // negate set use this level. That set has to match hiddenWhenInside in change.cpp,
            // which applies the same sign when rows are rebuilt.
            const int32_t shown = hiding_ ? -L : L;
            switch (walk) {
            case 0: pos = last + 1; break;
            case 20:
                if (!add(L, pos, stored)) return kv::fail(1);
                pos = last + 1;
                break;
            case 40:
            case 70:
            case 71: {
                int32_t size = walk == 70 ? 6 : flat ? 2 : 3;
                if (walk == 71) size = code == 15 ? 8 : flat ? 4 : 5;
                if (!add(shown, pos, stored)) return kv::fail(1);
                const int32_t offset = size == 2 ? 10000 : 0;
                const int32_t pointCode = (size == 8 ? 3 : 2) + offset, segmentCode = 5 + offset;
                const int32_t points = n / size;
                // Each segment lists both its ends, so an inner point appears twice. A 3D list of
                // three points at word 10, at the top level, gives the element, then a segment at
                // 11 with points at 11 and 14, then a segment at 14 with points at 14 and 17. Two
                // points give no segment row and sit one level higher. Insertion and deletion in
                // change.cpp count on exactly these rows.
                for (int32_t i = 0; i + 1 < points; ++i) {
                    const int32_t a = pos + 1 + i * size;
                    if (points != 2 && !add(-(L + 1), a, segmentCode)) return kv::fail(1);
                    const int32_t level = points == 2 ? -(L + 1) : -(L + 2);
                    if (!add(level, a, pointCode) || !add(level, a + size, pointCode)) return kv::fail(1);
                }
                pos = last + 1;
                break;
            }
            case 160: {
                if (!add(shown, pos, code)) return kv::fail(1);
                const int32_t size = flat ? 2 : 3;
                const int32_t segments = n >= 2 ? kv::db::lowInt(s_ + pos + 2) : 0;
                // Only the nodes that lie inside the element are listed.
                for (int32_t j = 0; j < segments; ++j) {
                    const int64_t at = pos + 3 + static_cast<int64_t>(j) * 4 * size;
                    if (at + size - 1 > last) break;
                    if (!add(-(L + 1), static_cast<int32_t>(at), 2)) return kv::fail(1);
                }
                // Nodes are four points apart, and code 16 also lists the last point of its last
                // segment. With two 3D segments at word 0, the nodes are at 3 and 15 and the
                // closing one at 24.
                if (code == 16 && segments > 0) {
                    const int64_t at = pos + 3 + (static_cast<int64_t>(segments) * 4 - 1) * size;
                    if (at + size - 1 <= last && !add(-(L + 1), static_cast<int32_t>(at), 2)) return kv::fail(1);
                }
                pos = last + 1;
                break;
            }
            case 1370:
            case 1380:
                if (!add(L, pos, code)) return kv::fail(1);
                // With a single word, that word tells how many more words to pass over, and they
                // are not walked. At word 10 with 5 enclosed, the walk goes on at 17.
                if (n == 1) {
                    const int32_t enclosed = kv::db::lowInt(s_ + pos + 1);
                    if (enclosed < 0 || static_cast<int64_t>(pos) + 2 + enclosed > words_) return kv::fail(3);
                    pos += 2 + enclosed;
                } else {
                    pos = last + 1;
                }
                break;
            case 1460: {
                const int64_t embedded = n >= 1 ? kv::db::highInt(s_ + pos + 1) : 0;
                // The limit is the last word of the element embedded at pos + 1, so just that
                // element is walked and the rest of the container is skipped.
                if (!push(limitWithin(pos + 1 + std::max<int64_t>(embedded, 0), last), last, walk)) return kv::fail(2);
                if (!add(L, pos, code)) return kv::fail(1);
                pos += 1;
                break;
            }
            default: {
                // Containers: the walk goes into the payload, skipping j
                // leading words and stopping k words before the end.
                int32_t j = 0;
                int64_t k = trailing(walk);
                bool hidingContainer = false, negate = true;
                switch (walk) {
                case 380: hidingContainer = true, negate = false; break;
                case 1130: j = 1, negate = false; break;
                case 1140:
                // Subtracting this k from the last word leaves pos + 1 plus the embedded count,
                // the end of the embedded element. Class 1300 does the same one word further on.
                case 1150: k = int64_t{n} - (n >= 1 ? kv::db::highInt(s_ + pos + 1) : 0) - 1, negate = false; break;
                case 1300:
                    j = 1, k = int64_t{n} - (n >= 2 ? kv::db::highInt(s_ + pos + 2) : 0) - 2, negate = false;
                    break;
                case 1320:
                case 1590: j = 1, k = 3, negate = false; break;
                case 1340:
                case 1360: j = 1, k = 7, negate = false; break;
                case 1480: j = flat ? 3 : 4, negate = false; break;
                default: break;
                }
                // The push has to come before hiding_ is set below, since it stores the flag that
                // closing restores. L and shown were worked out earlier, so the container's own
                // row keeps the outer level.
                if (!push(limitWithin(last - k, last), last, walk)) return kv::fail(2);
                if (!add(negate ? shown : L, pos, code)) return kv::fail(1);
                if (hidingContainer) hiding_ = true;
                // The minimum keeps a container shorter than its leading words from sending the
                // position beyond its end.
                pos += 1 + std::min(j, n);
                break;
            }
            }
        }
        *count = count_;
        return 0;
    }

private:
    bool add(int32_t level, int32_t position, int32_t kind)
    {
        // One entry stays unused: a capacity of 10 takes 9 rows.
        if (count_ + 1 >= capacity_) return false;
        levels_[count_] = level;
        positions_[count_] = position;
        kinds_[count_] = kind;
        ++count_;
        return true;
    }
    bool push(int32_t limit, int32_t resume, int32_t walk)
    {
        if (depth_ >= kClassWalkDepth) return false;
        open_[depth_++] = Open{limit, resume, walk, hiding_};
        return true;
    }

    const double* s_;
    int32_t words_;
    int32_t *levels_, *positions_, *kinds_;
    int32_t capacity_;
    int32_t count_ = 0;
    Open open_[kClassWalkDepth] = {};
    int32_t depth_ = 0;
    bool hiding_ = false;
};

}  // namespace

extern "C" {

// Expects a bare code. A 2D code such as 10005 is out of range and gives 0, so callers strip the
// offset first.
int32_t bqWalkClass(int32_t code) { return code >= 0 && code < kCodes ? kWalkClass[static_cast<size_t>(code)] : 0; }

int32_t bqClassWalk(const double* stream, int32_t words, int32_t* levels, int32_t* positions, int32_t* kinds,
                    int32_t capacity, int32_t* count)
{
    if (!stream || words < 0 || !levels || !positions || !kinds || !count) return kv::fail(3);
    // The table's own count is written only once the walk has ended well.
    int32_t n = 0;
    // Rows go straight into the caller's arrays, so after a failure these may be partly
    // overwritten although the count is unchanged.
    Walk w(stream, words, levels, positions, kinds, capacity);
    const int32_t st = w.run(&n);
    if (st == 0) *count = n;
    return st;
}

}  // extern "C"

extern "C" {

// Shared by the editing functions, which shift its rows and words together with the stream; it
// starts with no rows.
BqClassTable bqClassTable{};

int32_t bqEditorClassOf(int32_t code)
{
    // The bound is the size of this table, not kCodes, and codes outside it give 0.
    return code >= 0 && code < static_cast<int32_t>(BqEditorClass.size()) ? BqEditorClass[static_cast<size_t>(code)]
                                                                          : 0;
}

}  // extern "C"
