// Scroll bars: native scroll-bar controls driven by a caller's scroll record,
// attached scroll-bar panes along a pane whose content does not fit, and
// bars and sliders the toolkit draws itself on a canvas pane, tracked with
// the mouse and repeated by timer 1 while a button is held.
//
// A ScrollRecord is three int32 words: total, page (0: a slider), position.
//
// Invariants
//  - A position written into a record lies in 0..total - page (0..total - 1
//    for a slider) whenever the record itself is consistent.
//  - While a drawn-bar part is active, timer 1 runs on its window and the
//    motion and button-up switches are on; ending the tracking puts both
//    switches back as they were and stops the timer.
//  - Scroll-bar panes carry the attachment -p of their pane p, so that
//    closing p removes them.
#pragma once
#include <cstdint>

#include "forms/pool.h"
#include "hlwaz/export.h"

inline constexpr int32_t kBxScrollBarThickness = 17;

extern "C" {
KV_EXPORT void bxSetScrollBar(BxWindowNo n, int32_t p, int32_t f, const int32_t* record);
// The sub-window, pane and field of the scroll bar of the last event and its scroll code.
KV_EXPORT void bxScrollEvent(int32_t* n, int32_t* p, int32_t* f, int32_t* code);
KV_EXPORT void bxApplyScroll(BxWindowNo n, int32_t p, int32_t f, int32_t code, int32_t* record);
// 0; 1 the pane is missing or has no entries.
KV_EXPORT int32_t bxPaneContentExtent(BxWindowNo n, int32_t p, int32_t* left, int32_t* top, int32_t* right,
                                      int32_t* bottom);
// 0 bars added; 1 nothing added.
KV_EXPORT int32_t bxcswscr(int32_t draw, BxWindowNo n, int32_t p);
KV_EXPORT int32_t bxcswscrQuiet(BxWindowNo n, int32_t p);
// 0; 1 no such pane; 2 a plain canvas; 3 the store failed.
KV_EXPORT int32_t bxSetScrollAttachment(BxWindowNo n, int32_t p, int32_t value);
// 0 the position changed and the bar was repainted; 1 otherwise.
KV_EXPORT int32_t bxDrawnBarTrackH(BxWindowNo n, int32_t p, int32_t part, int32_t code, int32_t* record);
KV_EXPORT int32_t bxDrawnBarTrackV(BxWindowNo n, int32_t p, int32_t part, int32_t code, int32_t* record);
KV_EXPORT void bxDrawnBarPaintH(BxWindowNo n, int32_t p, const int32_t* record);
KV_EXPORT void bxDrawnBarPaintV(BxWindowNo n, int32_t p, const int32_t* record);
KV_EXPORT void bxDrawnBarStop(void);
}

// Pane painting: removes the scroll-bar panes attached to p and lays them out again.
void bxRelayoutScrollBars(BxWindowNo n, int32_t p);
