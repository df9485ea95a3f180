// The view event reader: the next input event for a command that waits in
// the view windows, with everything that belongs to the user interface
// settled on the way (menu refresh, dropped files, the main close button,
// strip buttons, wheel, arrow and shortcut keys, clicks in other drawings).
// Events that start something in the command language are queued as
// command text and reported as 999.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "kvui/window.h"

extern "C" {

// mode 1 also clears extra3; extra1 is always cleared; point is 3 doubles.
// Source -n for the drawing area of view window n; never event -1 or 20.
KV_EXPORT void awReadEvent(int32_t mode, int32_t setOnly, int32_t* source, int32_t* event, double* point,
                           int32_t* extra1, int32_t* extra2, int32_t* extra3);
KV_EXPORT void awMenuInput(int32_t* source, int32_t* event, double* point);
KV_EXPORT void awAnyInput(int32_t* source, int32_t* event, double* point);
KV_EXPORT void awMenuInputEx(int32_t* source, int32_t* event, double* point, int32_t* extra1, int32_t* extra2,
                             int32_t* extra3);
KV_EXPORT void awAnyInputEx(int32_t* source, int32_t* event, double* point, int32_t* extra1, int32_t* extra2,
                            int32_t* extra3);
// The shortcut-key switch (1 at start).
KV_EXPORT int32_t awGetKeyinFlag(void);
KV_EXPORT void awSetKeyinFlag(int32_t value);
// 1 when a click in window n is no input for the current window's command
// (another drawing; another kind, 3 and 4 as one; with a sheet window
// current, any other window); 1 too when there is no current window.
KV_EXPORT int32_t awIsOtherSet(int32_t n);
KV_EXPORT int32_t awGetDimensionB(int32_t n);
KV_EXPORT int32_t awFuncDefaultDimension(int32_t f);
KV_EXPORT int32_t awIsPlanFunc(int32_t f);
KV_EXPORT int32_t awIsPlanWin(int32_t n);
// 1 when the last strip popup was asked for from a toolbar (panels open at
// the cursor), 0 from the strip itself.
KV_EXPORT extern int32_t popupAtCursor;

}  // extern "C"

namespace kv::view {

// The form pane a window is (sub-window and pane, 0 and 0 for none): the
// toolkit's own answer unless a test puts its own (null: the toolkit's).
struct PaneHooks {
    void (*paneRecord)(kvui::Hwnd window, int32_t* subWindow, int32_t* pane);
};
const PaneHooks& paneHooks();
void setPaneHooks(const PaneHooks* hooks);

}  // namespace kv::view
