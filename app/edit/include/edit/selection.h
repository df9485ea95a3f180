// The selection list shared by every picking command, its highlight, the
// element pick loop and the saved copy of the edit command's last selection.
// The list itself (capacity, count, numbers) is SelectionList of
// db/editstate.h; this library owns its buffer, growth and highlight.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Start-up: a heap buffer of 2000 entries; 0, or 1 with capacity 0 when it
// cannot be had (start-up goes on). b0SelectionInit is the same routine.
KV_EXPORT int32_t b0SelListInit(void);
KV_EXPORT int32_t b0SelectionInit(void);
// Program end: frees the buffer, capacity 0. b0SelectionFree is the same.
KV_EXPORT void b0SelListFree(void);
KV_EXPORT void b0SelectionFree(void);
// Replaces the buffer by one of capacity + n + 2000 entries keeping the
// entries; nothing changes when it cannot be had. 0, or 1 refused.
KV_EXPORT int32_t b0SelListGrow(int32_t n);

// Appends n element numbers and highlights them (flag 1: in the RGB colour
// of three int32); numbers that do not fit are dropped and the selection is
// then shown by one box outline. Always 0.
KV_EXPORT int32_t b0SelAdd(int32_t flag, const int32_t* rgb, const int32_t* numbers, int32_t n);
KV_EXPORT int32_t b0SelAddKeys(const int32_t* numbers, int32_t n);
KV_EXPORT int32_t b0SelAddColour(const int32_t* rgb, const int32_t* numbers, int32_t n);
// Element keys turned into their figures' numbers and added (keys without a
// figure are skipped); 0, or azerr 1 when the work array cannot be had.
KV_EXPORT int32_t B0ECHO(int32_t flag, const int32_t* rgb, const int32_t* keys, int32_t n);
KV_EXPORT int32_t b0SelAddNums(const int32_t* keys, int32_t n);
KV_EXPORT int32_t b0SelAddNumsColour(const int32_t* rgb, const int32_t* keys, int32_t n);
// Removes the first occurrence of a number (by key: of its figure's number)
// and its highlight. Always 0.
KV_EXPORT int32_t b0SelRemove(int32_t number);
KV_EXPORT int32_t b0SelRemoveNum(int32_t key);
// Empties the list and removes the highlight (Drop: without redrawing the
// elements, which are about to be redrawn anyway).
KV_EXPORT void b0SelClear(void);
KV_EXPORT void b0SelDrop(void);
// Removes the outline standing for the selection when one does (the list
// is left as it is): 1 when one did, else 0.
KV_EXPORT int32_t b0SelClearTemporary(void);
// The figures of window n inside the rectangle of two points (6 doubles)
// appended to numbers from *count on (at most capacity in all) and selected;
// *count the new total. 0.
KV_EXPORT int32_t b0SelInBox(int32_t window, const double* points, int32_t* numbers, int32_t capacity, int32_t* count);
// The temporary highlight of the picked figures removed (the selection
// emptied).
KV_EXPORT void b0PickHighlightClear(void);
// The temporary outline element standing for the selection (0: none) and
// its box (6 doubles).
KV_EXPORT int32_t b0SelOutlineId(void);
KV_EXPORT void b0SelOutlineBox(double* box);

// The saved last selection. Save: 0, or 1 (nothing stored) when its buffer
// cannot be had. Read: up to n numbers from *cursor into buffer, *got of
// them; the cursor advances by n while more remain and is 0 after the last
// chunk; 1 for n below 1.
KV_EXPORT int32_t b0SaveLastSelection(const int32_t* numbers, int32_t n);
KV_EXPORT int32_t b0ReadLastSelection(int32_t* buffer, int32_t n, int32_t* got, int32_t* cursor);
KV_EXPORT void b0ClearSavedSelection(void);
KV_EXPORT void b0FreeSavedSelection(void);
// b0FreeSavedSelection and b0SelListFree.
KV_EXPORT void b0FreeEditBuffer(void);

// Collects elements by click or dragged box. window and event in/out (the
// point input's convention), at most capacity numbers into buffer, *count of
// them. 0, or the point input's status. Event 1 a click (count 0 or 1), 4 a
// box; any other event is handed back as it came with count 0.
KV_EXPORT int32_t b0PickLoop(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count);

KV_END_C

namespace kv::edit {
// Tests: the allocator of the selection buffers (null: malloc); what it
// gives is released with free.
using SelectionAllocator = void* (*)(size_t bytes);
void setSelectionAllocator(SelectionAllocator allocate);
// The outline fallback forgotten (library reset).
void resetSelectionState();
}  // namespace kv::edit
