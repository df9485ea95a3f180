// The figure settings' dialogs and panels: each waits through the point
// input (InputApi.aqPoint) or is fed the events of the running
// command, and writes the settings (figset/settings.h) as they change.
//
// window and event are the in/out words of the point input: the sub-window
// or view window (negative) of the last event, and its code; a dialog that
// ends on an event of another window leaves that event for the caller.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The ON/OFF switch of SweepPickSwitch (sub-window 19), placed by the last
// mouse event. 0; 4 (azerr 4) when the window cannot be moved, opened or
// shown.
KV_EXPORT int32_t apOnOffSwitch(int32_t* window, int32_t* event);
KV_EXPORT int32_t apOnOffPanel(int32_t* window, int32_t* event);
KV_EXPORT int32_t apSweepAlignDialog(int32_t* window, int32_t* event);

// The line-end marker settings dialog (sub-window 169). 0; 2 the wait
// failed; 3 the window cannot be opened or shown (also in azerr).
KV_EXPORT int32_t aphpra(int32_t* window, int32_t* event);
// Fills the marker kind list (pane 3, field 1) of an open sub-window with
// the 15 pictures of the kinds.
KV_EXPORT void apMarkerKindList(int32_t window);

// The fitting text options (sub-window 281 cut to its settings, on
// FittingTextSettings). 0; 2 (azerr 2) when it cannot be opened or shown.
KV_EXPORT int32_t apmcop(void);
// The text input dialog of the text transform editor (sub-window 281 on
// TextSettings). 0; 2 (azerr 2) when it cannot be opened or shown.
KV_EXPORT int32_t apTextDialogOpen(void);
// Its handler: 1 when the dialog was closed, for event 17 and for a click
// outside fields 5-8; else 0.
KV_EXPORT int32_t apmjin(int32_t* window, int32_t* event);

// The marker panels 170 (markers) and 171 (markers and value texts) of the
// dimension commands, opened with a DimKind (0 linear, 1 diameter, 2 radius,
// 3 angular; plus 100 from the figure edit dialog: no colour swatch). 0; 3
// (azerr 3) when the panel cannot be opened or shown.
KV_EXPORT int32_t apMarkerPanelOpen(int32_t kind);
KV_EXPORT int32_t apMarkerValuePanelOpen(int32_t kind);
KV_EXPORT void apMarkerPanelClose(void);
KV_EXPORT void apMarkerValuePanelClose(void);
// Paints the swatch of an open panel with red, green, blue (0-255).
KV_EXPORT void apMarkerPanelSwatch(const int32_t* colour);
KV_EXPORT void apMarkerValuePanelSwatch(const int32_t* colour);
// Handles one event of panel 170 / 171: *changed 1 when DimSettings changed.
// 0; 1 (azerr 1) for another window or a press outside the panel. On return
// the event is -1 (consumed), 3 (closed or cancelled), or a press in another
// cell of the panel that ended a typed entry, to be handed in again.
KV_EXPORT int32_t aphpraiInputTwin(int32_t* window, int32_t* event, int32_t* changed);
KV_EXPORT int32_t aphpraiInput(int32_t* window, int32_t* event, int32_t* changed);

// The text attribute panel (sub-window 283) on TextSettings. Open2 opens and
// fills it, Fill (Refresh) draws it again from TextSettings: 0, or 2 (azerr
// 2) when it cannot be opened or shown. apTextPanelOpen handles one event
// of the command's input loop (the handler "apmjbin"): 1 when the panel was
// closed or activated, or for a press outside pane 1; else 0 (also for
// an event of another window, left alone).
KV_EXPORT int32_t apTextPanelOpen2(void);
KV_EXPORT int32_t apTextPanelFill(void);
KV_EXPORT int32_t apTextPanelRefresh(void);
KV_EXPORT int32_t apTextPanelOpen(int32_t* window, int32_t* event);
KV_EXPORT void apTextPanelBoxCells(void);
KV_EXPORT void apTextPanelClose(void);

KV_END_C
