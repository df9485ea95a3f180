// Figures read in their cells' attributes, and a list of figures combined
// by one operation, figure after figure, through the driver.
//
// Invariants
//  - avSeparateSwitch is put back after every driver call.
//  - Figure 1's run always starts the buffer; the other figure's run lies
//    behind it and the driver's output behind both.
#include <algorithm>
#include <cstring>
#include <vector>

#include "booleans/commands.h"
#include "booleans/driver.h"
#include "db/figureread.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "layers/model.h"
#include "view/basegroup.h"

namespace {

using kv::db::intPair;
using kv::db::makeHeader;

// A read run: where its bare stream lies and how long both are.
struct Run {
    double* bare = nullptr;
    int32_t bareWords = 0, words = 0, context = 0;
};

int32_t readRun(int32_t figure, double* at, int64_t room, Run& r)
{
    const int32_t cap = static_cast<int32_t>(std::clamp<int64_t>(room, 0, INT32_MAX));
    return avReadCellFigure(figure, at, cap, &r.context, &r.bare, &r.bareWords, &r.words);
}

// The driver with the separation switch on for the call.
int32_t combine(int32_t operation, const Run& one, const Run& other, double* out, int64_t room, int32_t* written)
{
    const int32_t saved = avSeparateSwitch;
    avSeparateSwitch = 1;
    const int32_t cap = static_cast<int32_t>(std::clamp<int64_t>(room, 0, INT32_MAX));
    *written = 0;
    const int32_t st =
        operation == 1
            ? avoprt(1, one.bare - one.context, one.words, other.bare - other.context, other.words, out, cap, written)
            : avoprt(operation, one.bare, one.bareWords, other.bare, other.bareWords, out, cap, written);
    avSeparateSwitch = saved;
    return st;
}

}  // namespace

extern "C" KV_EXPORT int32_t avReadCellFigure(int32_t figure, double* buffer, int32_t capacity, int32_t* context,
                                              double** bare, int32_t* bareWords, int32_t* runWords)
{
    // A key that names no record is refused before the kernel reads it.
    if (figure <= 0 || capacity < 1 || m_a4vc(figure) != 1) return kv::fail(-50);
    const int32_t owner = m_a4gokk(figure);
    const int32_t cell = owner > 0 ? m_a4sf1(owner, 1) : 0;
    int32_t n = 0;
    if (cell > 0 && capacity > 4) {
        int32_t halves = 0;
        const int32_t saved = azerr;
        if (b0GetItemData(cell, reinterpret_cast<int32_t*>(buffer + 2), 2 * (capacity - 4), &halves) != 0) halves = 0;
        azerr = saved;
        n = std::clamp(halves, 0, 2 * (capacity - 4)) / 2;
    }
    const int32_t head = n > 0 ? n + 2 : 0;
    const int32_t room = capacity - head - (n > 0 ? 2 : 0);
    int32_t length = 0, cursor = 0;
    if (room < 1 || a7ReadFigure(figure, buffer + head, room, &length, &cursor) != 0 || cursor != 0 || length < 0 ||
        length > room)
        return kv::fail(-50);
    if (n > 0) {
        buffer[0] = makeHeader(kv::db::EC::AttrPush, 1);
        buffer[1] = intPair(n, 0);
        buffer[head + length] = makeHeader(kv::db::EC::AttrPull, 1);
        buffer[head + length + 1] = intPair(0, 0);
    }
    *context = head;
    *bare = buffer + head;
    *bareWords = length;
    *runWords = n > 0 ? length + n + 4 : length;
    return 0;
}

extern "C" KV_EXPORT int32_t avCombineFigures(int32_t operation, int32_t* keys, int32_t* count, int32_t* work,
                                              double* buffer, int32_t capacity, int32_t added, double** result,
                                              int32_t* resultWords, int32_t* context)
{
    if (*count < 2) return kv::fail(-50);
    std::copy(keys, keys + *count, work);
    int32_t limit = added > 0 ? *count - added + 1 : *count + 1;
    Run one, other;
    if (readRun(work[0], buffer, capacity, one) != 0) return kv::fail(-50);
    *context = one.context;
    int32_t index = 2;  // from 1: work[index - 1] is the other figure
    int32_t mark = 0;
    const auto readOther = [&]() {
        return readRun(work[index - 1], buffer + one.words, int64_t{capacity} - one.words, other);
    };
    const auto giveFigureOne = [&] {
        *result = buffer;
        *resultWords = one.words;
    };
    if (readOther() != 0) return kv::fail(-50);
    for (;;) {
        const int64_t at = int64_t{one.words} + other.words;
        int32_t written = 0;
        const int32_t st = combine(operation, one, other, buffer + at, int64_t{capacity} - at, &written);
        if (st == 0) {
            mark = 0;
            written = std::max(written, 0);
            std::memmove(buffer, buffer + at, size_t(written) * sizeof(double));
            one = {buffer, written, written, 0};
            if (index >= *count || written == 0) {
                // The last figure, or a running result swallowed whole: the
                // figures after it change nothing and stay in the list.
                giveFigureOne();
                return 0;
            }
            ++index;
            if (readOther() != 0) return kv::fail(-50);
            continue;
        }
        if (st != -10) {
            if (*count > 2 && index < limit) {
                // Dropped as a figure that misses (below).
            } else {
                giveFigureOne();
                return kv::fail(st);
            }
        } else if (operation == 1 && *count > 2) {
            bool rotated = false;
            while (index < *count) {
                const int32_t moved = work[index - 1];
                std::memmove(work + index - 1, work + index, sizeof(int32_t) * size_t(*count - index));
                work[*count - 1] = moved;
                if (mark == 0) mark = moved;
                if (work[index - 1] == mark) break;
                rotated = true;
                break;
            }
            if (rotated) {
                if (readOther() != 0) return kv::fail(-50);
                continue;
            }
            if (added > 0) giveFigureOne();
            return kv::fail(-10);
        } else if (added > 0) {
            giveFigureOne();
            return kv::fail(-10);
        }
        if (*count <= 2) return kv::fail(-10);
        // Drop the figure: shown again where it stands, taken off the list.
        const int32_t dropped = work[index - 1];
        {
            const int32_t saved = azerr;
            aoDisp(&dropped, 1);
            azerr = saved;
        }
        const int32_t at2 = static_cast<int32_t>(std::find(keys, keys + *count, dropped) - keys);
        if (at2 < *count) {
            std::memmove(keys + at2, keys + at2 + 1, sizeof(int32_t) * size_t(*count - at2 - 1));
            --*count;
            if (at2 + 1 < limit) --limit;
        }
        std::copy(keys, keys + *count, work);
        if (index > *count) {
            giveFigureOne();
            return 0;
        }
        if (readOther() != 0) return kv::fail(-50);
    }
}
