// The sheet view a window shows, the window of a sheet view or stored view,
// the view function of a stored view, the window's home snapshot and the
// default view definition of a new window.
//
// Invariants
//  - Window numbers outside 1..100 are never indexes.
//  - Id 0 never matches a window, even one with an empty binding.
//  - Asking the function of a stored view makes no record.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Binds sheet view id with its record (7 ints: scale denominator, two
// words, rectangle) to window n; 0, 1 for a bad number or record.
KV_EXPORT int32_t awBindSheetView(int32_t n, const int32_t* record, int32_t id);
// The lowest window showing sheet view id; 0 for none or id 0.
KV_EXPORT int32_t awFindViewSlot(int32_t id);
// A sheet window's binding (7 ints, id); 0. Another window: 1 (azerr 1),
// outputs untouched.
KV_EXPORT int32_t awGetSheetBinding(int32_t n, int32_t* record, int32_t* id);
KV_EXPORT int32_t awGetSheetScaleDen(int32_t n);
// The lowest window showing stored view v; 0 for none or v 0.
KV_EXPORT int32_t awFindWinByTag(int32_t v);
// The view function of stored view v: its window's, else the one its stored
// window record holds; 0 when neither can be read.
KV_EXPORT int32_t awStoredViewFunction(int32_t v);
// Keeps window n's present view (and its matrix) as its home view.
KV_EXPORT void awSnapViewState(int32_t n);
// The default view definition of a new window: function 6, kind a + 3.
KV_EXPORT int32_t awInitWinDefaults(int32_t n, int32_t a);
// The stored view a synonym window being made from its view record shows:
// set by its maker around the making, taken (and cleared) when the window
// is registered under its sheet window. 0 none.
KV_EXPORT extern int32_t awPendingSubViewTag;
// Window n shows stored view v (0 none).
KV_EXPORT void awSetViewRecord(int32_t n, int32_t v);

}  // extern "C"
