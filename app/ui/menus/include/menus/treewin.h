// Tree windows: a tree menu's records and everything they open shown as the
// indented rows of an outline list in a sub-window, each row greyed while
// the item it stands for is disabled.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// window: the sub-window (0 or less: make -window again at its place);
// records: what to list. At least 100 x 100 pixels. 0; 1 no rows; 2 the
// window not made; 3 levels refused; 4 texts refused or greying failed;
// 5 not shown (azerr).
KV_EXPORT int32_t bnOpenTreeWindow(int32_t window, int32_t dock, int32_t x, int32_t y, int32_t width, int32_t height,
                                   const int32_t* records, int32_t count, const char* title);
// Greys the rows whose items are disabled. 0; 1 no tree table for the window.
KV_EXPORT int32_t bnGreyTreeRows(int32_t window);
// flag 0 normal, 1 greyed; a row of no item gives its state to the rows
// under it. 0; 1 no tree table; 2 no row for the pair.
KV_EXPORT int32_t bnSetTreeRowState(int32_t window, int32_t menu, int32_t item, int32_t flag);
// Closes the window, deletes its definition and releases its rows. 0; 1 none.
KV_EXPORT int32_t bnCloseTreeWindow(int32_t window);

KV_END_C
