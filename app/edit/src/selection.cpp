// The selection list's buffer, growth and highlight, and the saved copy of
// the edit command's last selection.
//
// Invariants
//  - SelectionList.count stays within 0 .. capacity; capacity is 0 exactly
//    when there is no buffer.
//  - While the outline stands for the selection (gOutline.active) no element of the
//    list carries its own selection highlight; the outline's box holds every
//    element listed since the fallback began.
//  - The saved selection's count never exceeds its capacity.
#include "edit/selection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "edit/outlines.h"
#include "db/altsets.h"
#include "db/editstate.h"
#include "db/helpers.h"
#include "edit/edithooks.h"
#include "edit/outline.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/highlight.h"
#include "view/removal.h"

namespace {

constexpr int32_t kStartRoom = 2000;
constexpr int32_t kGrowStep = 2000;
constexpr int32_t kOutlineRoom = 60;

// When unset, std::malloc serves instead. Buffers from either source are released with std::free
// in this file, so an installed allocator has to return memory that std::free accepts.
kv::edit::SelectionAllocator gAllocate = nullptr;
int32_t* gHeap = nullptr;  // the heap buffer SelectionList points at, if any

struct Outline {
    bool active = false;  // the outline, not the per-element highlight, shows the list
    int32_t id = 0;       // its temporary element, 0 when it could not be shown
    // Three low coordinates, then the three highs. It has no initial value here; gOutlineInit sets
    // it to the empty box at start-up.
    double box[6];
};
Outline gOutline;

// Holds its own copy of the numbers. The buffer grows when a longer selection is saved and is kept
// when a shorter one follows.
struct Saved {
    int32_t capacity = 0;
    int32_t count = 0;
    int32_t* numbers = nullptr;
};
Saved gSaved;

// Takes a 64-bit count so that callers can add up capacities without wrapping first. Null comes
// back for a count below 1, for one that an int32_t capacity could not hold, and when memory runs
// out.
int32_t* allocateEntries(int64_t n)
{
    if (n <= 0 || n > INT32_MAX) return nullptr;
    const size_t bytes = static_cast<size_t>(n) * sizeof(int32_t);
    return static_cast<int32_t*>(gAllocate ? gAllocate(bytes) : std::malloc(bytes));
}

// An empty box is inverted, its lows at the largest value and its highs at the smallest.
// showOutline recognises it by box[0] being greater than box[3].
void emptyBox(double* box)
{
    for (int i = 0; i < 3; ++i) {
        box[i] = azdmax;
        box[i + 3] = azdmin;
    }
}

// Replaces the outline element by the outline of the current box.
void showOutline()
{
    const kv::edit::EditInputHooks& s = kv::edit::editInputHooks();
    double lines[kOutlineRoom];
    int32_t words = 0;
    // For an empty box words stays 0, so the old element below is still deleted but no new one is
    // shown.
    if (gOutline.box[0] <= gOutline.box[3]) a7BoxToLines(3, gOutline.box, lines, kOutlineRoom, &words);
    if (gOutline.id != 0) {
        aodelt(&gOutline.id, 1);
        // Cleared before the new element is tried, so a failed show leaves 0 and not the id of a
        // deleted element.
        gOutline.id = 0;
    }
    int32_t id = 0;
    if (words > 0 && s.aoTempShow(lines, words, &id) == 0) gOutline.id = id;
}

// Draws in overlay mode 1 and puts the former mode back afterwards; both switches are skipped when
// mode 1 is already on. The colour counts only with flag 1 and a non-null rgb, otherwise the
// default highlight is used.
void highlight(int32_t flag, const int32_t* rgb, const int32_t* numbers, int32_t n)
{
    const kv::edit::EditInputHooks& s = kv::edit::editInputHooks();
    const int32_t mode = kv::edit::overlayMode();
    if (mode != 1) aosdmd(1);
    if (flag == 1 && rgb) aohlsdColour(rgb, numbers, n);
    else s.aohlsd(numbers, n);
    if (mode != 1) aosdmd(mode);
}

// Removes whichever display is in use, the outline or the per-element highlight. The mode matters
// only for the latter. The list is emptied but keeps its buffer and capacity for the next
// selection.
void clearWith(int32_t mode)
{
    SelectionListState& l = SelectionList;
    if (gOutline.active) {
        if (gOutline.id != 0) aodelt(&gOutline.id, 1);
        gOutline.id = 0;
        gOutline.active = false;
        emptyBox(gOutline.box);
    } else if (l.count > 0) {
        kv::edit::editInputHooks().aohlr0(mode);
    }
    l.count = 0;
}

void releaseHeap()
{
    if (gHeap) std::free(gHeap);
    gHeap = nullptr;
}

struct OutlineInit {
    OutlineInit() { emptyBox(gOutline.box); }
} gOutlineInit;

}  // namespace

namespace kv::edit {
void setSelectionAllocator(SelectionAllocator allocate) { gAllocate = allocate; }

// Forgets the outline without deleting its element through aodelt, and leaves SelectionList as it
// is. Use b0SelClear where the display has to be taken down as well.
void resetSelectionState()
{
    gOutline.active = false;
    gOutline.id = 0;
    emptyBox(gOutline.box);
}
}  // namespace kv::edit

extern "C" {

// Moves the list into a new buffer of kStartRoom entries. Numbers already listed are carried over
// as far as they fit: of 2500, the first 2000 stay.
int32_t b0SelListInit(void)
{
    SelectionListState& l = SelectionList;
    int32_t* buffer = allocateEntries(kStartRoom);
    if (!buffer) {
        // Keep whatever buffer there is: a missing heap must not lose numbers.
        if (!l.ids) l.capacity = 0;
        return 1;
    }
    const int32_t keep = std::clamp(l.count, 0, std::min(l.capacity, kStartRoom));
    if (l.ids && keep > 0) std::memcpy(buffer, l.ids, sizeof(int32_t) * static_cast<size_t>(keep));
    // Only after the copy, because l.ids may point into this very buffer.
    releaseHeap();
    gHeap = buffer;
    l.ids = buffer;
    l.capacity = kStartRoom;
    l.count = keep;
    return 0;
}

int32_t b0SelectionInit(void) { return b0SelListInit(); }

void b0SelListFree(void)
{
    SelectionListState& l = SelectionList;
    // The list can point at a buffer that was not allocated here. Such a buffer is not freed, and
    // the list keeps it with its capacity and count.
    if (l.ids == gHeap) {
        releaseHeap();
        l.ids = nullptr;
        l.capacity = 0;
        l.count = 0;
    }
}

void b0SelectionFree(void) { b0SelListFree(); }

int32_t b0SelListGrow(int32_t n)
{
    SelectionListState& l = SelectionList;
    if (n < 0) n = 0;
    // The extra step spares a reallocation on each small add: with capacity 2000 and n = 50 the
    // new capacity is 4050. The sum is 64-bit, and allocateEntries refuses it if it exceeds
    // int32_t.
    const int64_t capacity = (l.ids ? int64_t{l.capacity} : 0) + n + kGrowStep;
    int32_t* buffer = allocateEntries(capacity);
    if (!buffer) return 1;
    const int32_t keep = l.ids ? std::clamp(l.count, 0, l.capacity) : 0;
    if (keep > 0) std::memcpy(buffer, l.ids, sizeof(int32_t) * static_cast<size_t>(keep));
    releaseHeap();
    gHeap = buffer;
    l.ids = buffer;
    l.capacity = static_cast<int32_t>(capacity);
    l.count = keep;
    return 0;
}

// Lists the numbers and shows them, either by highlighting each one or, once the list has failed
// to grow, by one outline around everything. The result is 0 in both cases, so it does not tell
// the caller that some numbers were left out of the list.
int32_t b0SelAdd(int32_t flag, const int32_t* rgb, const int32_t* numbers, int32_t n)
{
    if (n < 1 || !numbers) return 0;
    SelectionListState& l = SelectionList;
    if (!l.ids) l.capacity = 0;
    l.count = std::clamp(l.count, 0, l.capacity);
    // The result is not needed: a failed growth leaves the capacity unchanged, and the comparisons
    // below detect that.
    if (int64_t{l.count} + n > l.capacity) b0SelListGrow(n);
    const int32_t before = l.count;
    // After a failed growth only the part that fits is stored. With capacity 2000, 1990 listed and
    // n = 25, ten are added and fifteen are not.
    const int32_t added = std::min(n, l.capacity - before);
    if (added > 0) std::memcpy(l.ids + before, numbers, sizeof(int32_t) * static_cast<size_t>(added));
    l.count = before + std::max(added, 0);
    if (gOutline.active) {
        // The box takes in all n numbers, including those that found no room in the list.
        b0SelBox(0, gOutline.box, numbers, n);
        showOutline();
        return 0;
    }
    if (int64_t{before} + n <= l.capacity) {
        highlight(flag, rgb, l.ids + before, added);
        return 0;
    }
    // The list could not grow: one outline stands for the whole selection.
    emptyBox(gOutline.box);
    if (before > 0) {
        b0SelBox(0, gOutline.box, l.ids, before);
        // The per-element highlight must go before the outline takes over, since clearWith removes
        // just one of the two.
        kv::edit::editInputHooks().aohlr0(0);
    }
    b0SelBox(0, gOutline.box, numbers, n);
    gOutline.active = true;
    showOutline();
    return 0;
}

int32_t b0SelAddKeys(const int32_t* numbers, int32_t n) { return b0SelAdd(0, nullptr, numbers, n); }

int32_t b0SelAddColour(const int32_t* rgb, const int32_t* numbers, int32_t n) { return b0SelAdd(1, rgb, numbers, n); }

// Turns keys into figure numbers and hands them to b0SelAdd. Keys of 0 or less and keys without a
// figure are skipped, so at most n numbers are written and the table always has room. If none
// remain, b0SelAdd returns at once.
int32_t B0ECHO(int32_t flag, const int32_t* rgb, const int32_t* keys, int32_t n)
{
    if (n < 1 || !keys) return 0;
    kv::WorkLevel level("B0ECHO");
    int32_t* numbers = nullptr;
    if (m_adgwbi(n, &numbers) != 0) return azerr = 1;
    int32_t m = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (keys[i] <= 0) continue;
        int32_t range[2] = {}, got[2] = {}, figure = 0;
        b4ksfFirst(keys[i], 5, range, got, &figure);
        if (figure > 0) numbers[m++] = figure;
    }
    b0SelAdd(flag, rgb, numbers, m);
    return 0;
}

int32_t b0SelAddNums(const int32_t* keys, int32_t n) { return B0ECHO(0, nullptr, keys, n); }

int32_t b0SelAddNumsColour(const int32_t* rgb, const int32_t* keys, int32_t n) { return B0ECHO(1, rgb, keys, n); }

// Takes out the first occurrence only; a number listed twice stays listed once. An unlisted number
// changes nothing.
int32_t b0SelRemove(int32_t number)
{
    SelectionListState& l = SelectionList;
    if (!l.ids) return 0;
    l.count = std::clamp(l.count, 0, l.capacity);
    int32_t* end = l.ids + l.count;
    int32_t* at = std::find(l.ids, end, number);
    if (at == end) return 0;
    // Under the outline the element has no highlight of its own to remove. The outline's box is
    // not made smaller either.
    if (!gOutline.active) kv::edit::editInputHooks().aohlrd(number);
    std::copy(at + 1, end, at);
    --l.count;
    return 0;
}

int32_t b0SelRemoveNum(int32_t key)
{
    if (key <= 0) return 0;
    int32_t range[2] = {}, got[2] = {}, figure = 0;
    b4ksfFirst(key, 5, range, got, &figure);
    if (figure > 0) b0SelRemove(figure);
    return 0;
}

void b0SelClear(void) { clearWith(0); }

void b0SelDrop(void) { clearWith(1); }

// Takes down just the outline; the numbers stay listed. Returns 1 if there was an outline and 0 if
// not.
int32_t b0SelClearTemporary(void)
{
    if (!gOutline.active) return 0;
    if (gOutline.id != 0) aodelt(&gOutline.id, 1);
    gOutline.id = 0;
    gOutline.active = false;
    emptyBox(gOutline.box);
    return 1;
}

int32_t b0SelOutlineId(void) { return gOutline.id; }

// The caller provides room for six doubles. Without an outline the result is the inverted empty
// box.
void b0SelOutlineBox(double* box) { std::memcpy(box, gOutline.box, sizeof gOutline.box); }

int32_t b0SaveLastSelection(const int32_t* numbers, int32_t n)
{
    // Reset first, so that a failed allocation leaves an empty saved selection and not the
    // previous one.
    gSaved.count = 0;
    if (n < 1 || !numbers) return 0;
    if (gSaved.capacity < n) {
        std::free(gSaved.numbers);
        gSaved.numbers = nullptr;
        // Capacity goes to 0 together with the pointer, so the two still agree if the allocation
        // below fails.
        gSaved.capacity = 0;
        gSaved.numbers = allocateEntries(n);
        if (!gSaved.numbers) return 1;
        gSaved.capacity = n;
    }
    std::memcpy(gSaved.numbers, numbers, sizeof(int32_t) * static_cast<size_t>(n));
    gSaved.count = n;
    return 0;
}

// Hands out the saved numbers in portions, starting at the cursor. With five saved and n = 2,
// successive calls give 2, 2 and 1 numbers and leave the cursor at 2, 4 and 0. A cursor of 0 after
// a call means nothing is left.
int32_t b0ReadLastSelection(int32_t* buffer, int32_t n, int32_t* got, int32_t* cursor)
{
    if (n < 1) {
        *got = 0;
        *cursor = 0;
        return 1;
    }
    // Nothing saved, or a cursor outside the saved numbers, is a normal end: zero numbers, cursor
    // 0 and result 0.
    if (gSaved.count <= 0 || !gSaved.numbers || *cursor < 0 || *cursor >= gSaved.count) {
        *got = 0;
        *cursor = 0;
        return 0;
    }
    const int32_t from = *cursor;
    const int32_t take = std::min(n, gSaved.count - from);
    std::memcpy(buffer, gSaved.numbers + from, sizeof(int32_t) * static_cast<size_t>(take));
    *got = take;
    *cursor = from + take < gSaved.count ? from + n : 0;
    return 0;
}

// Keeps the buffer for the next save, whereas b0FreeSavedSelection gives it back.
void b0ClearSavedSelection(void) { gSaved.count = 0; }

void b0FreeSavedSelection(void)
{
    std::free(gSaved.numbers);
    gSaved = Saved{};
}

void b0FreeEditBuffer(void)
{
    b0FreeSavedSelection();
    b0SelListFree();
}

}  // extern "C"
