// Redraw suspension of the layer table, its refresh after changes, the
// remembered layer display of one window (hiding the other layers and
// putting them back), the window-kind clamp, the deletion-hook switch and
// the layer-class override.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

enum { kPendingShowCapacity = 1000 };

// Remembered display states: (view window, layer-group cell, state 0..100),
// each cell at most once.
typedef struct PendingLayerShowList {
    int32_t count;
    int32_t entries[kPendingShowCapacity][3];
} PendingLayerShowList;
KV_EXPORT extern PendingLayerShowList PendingLayerShow;

// 0 redraws run; 1 (any value but 0 and -1) suspends; -1 lifts without a
// redraw; 0 while suspended lifts and catches up (b0RedrawDeferred).
KV_EXPORT void b0SetRedrawSuspend(int32_t value);
KV_EXPORT int32_t b0GetRedrawSuspend(int32_t* out);
// The switch as a value (what the shell's and layers' tables read).
KV_EXPORT int32_t b0RedrawSuspended(void);
// Rebuilds the visible layer table of the current kind; nothing while
// suspended. Ends with the hook Disp_CrossLayer_After.
KV_EXPORT void b0RedrawDeferred(void);
// Redraws the visible cells when the table is shown (nothing while
// suspended), then runs Disp_CrossLayer_After.
KV_EXPORT void b0LayerCellsRefresh(void);
// The vertical (horizontal) scroll range of the table: n items, v visible.
KV_EXPORT int32_t b0TableScrollRange(int32_t items, int32_t visible);

// Gives every other cell of the current kind the state in the window,
// remembering their states; 0, azerr 101 no work memory, else
// b0ShowInWindow's status.
KV_EXPORT int32_t b0lsbx(int32_t window, const int32_t* keep, int32_t count, int32_t state);
KV_EXPORT void b0PendingShowAdd(int32_t window, const int32_t* cells, int32_t count);
// Puts the remembered states back and remembers the states replaced.
KV_EXPORT void b0PendingShowApply(void);
KV_EXPORT void b0PendingShowClear(void);
KV_EXPORT void b0PendingShowDropWin(int32_t window);

// The window's kind clamped to 0..3 (0 for window < 1 or kind < 1).
KV_EXPORT int32_t b0WinKind3(int32_t window);
// Sets the deletion-hook switch (1 at start); the previous value.
KV_EXPORT int32_t b0SetDeleteHookSwitch(int32_t value);
KV_EXPORT int32_t b0SwapDeleteHookSwitch(int32_t value);
KV_EXPORT int32_t b0DeleteHookSwitch(void);
// 1 while a deletion may be vetoed: the switch is on and the extension
// library has its deletion hook.
KV_EXPORT int32_t b0DeleteHookActive(void);
// flag 1: while set, the layer name (cut to 42 bytes) classifies as the
// class; flag 0 clears it.
KV_EXPORT void b0SetPendingName(int32_t flag, const char* name, int32_t length, int32_t klass);
// The override's class for the name, -1 when it does not apply.
KV_EXPORT int32_t b0PendingNameClass(const char* name, int32_t length);

KV_END_C

#ifdef __cplusplus
namespace kv::edit {
// Test seam: how many catch-up redraws of the layer table have run.
int32_t deferredRedrawsForTest();
}  // namespace kv::edit
#endif
