// The view history of the view windows (the last ten view states of each
// window, stepped back and forward), the refresh steps every view change
// ends with, the window redraw command and the partner outline.
//
// Invariants
//  - Window numbers outside 1..100 are never indexes: the calls do nothing.
//  - awNoJournal is the core's winJournalSuspend; every routine that holds
//    it restores it.
//  - awHistorySuspended 1 makes pushes do nothing; it is restored by
//    whoever set it.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

KV_EXPORT extern int32_t awHistorySuspended;
// Master window, partner window, overlay id of the outline (0 none), state.
KV_EXPORT extern int32_t awPartnerPair[4];

// Saves window n's view state as the newest entry (nothing while suspended).
KV_EXPORT void awPushViewHistory(int32_t n);
// Steps back (forward 0) or forward, exchanging the view with the entry, and
// refreshes the window; nothing when there is no entry in that direction.
KV_EXPORT void awViewHistoryStep(int32_t n, int32_t forward);
KV_EXPORT void awViewBack(int32_t n);
KV_EXPORT void awPreviousView(int32_t n);
// The ring's positions {start, end, cursor}; zeros for a bad number.
KV_EXPORT void awGetViewHistoryPos(int32_t n, int32_t* pos);
KV_EXPORT int32_t awGetHistorySuspend(void);
KV_EXPORT void awSetHistorySuspend(int32_t flag);
// Sets the suspension and gives the previous value.
KV_EXPORT int32_t awSwapHistorySuspend(int32_t flag);
// Empties window n's history.
KV_EXPORT void awClearWinHistory(int32_t n);

// The view-dependent decorations after a view change: the full form, the
// lighter form after a pan, and the overlays only.
KV_EXPORT void awResetWinDisplay(int32_t n);
KV_EXPORT void awResetPanDisplay(int32_t n);
KV_EXPORT void awResetOverlays(int32_t n);
// The windows attached to n follow it: a window placed on n is placed again,
// another takes n's view settings.
KV_EXPORT void awUpdateAttachedWins(int32_t n);

// The window redraw command, one undo step unless awNoJournal is 1; 0.
KV_EXPORT int32_t awRedrawWinCmd(int32_t n);
// Redraws every view window.
KV_EXPORT void awRedrawAllWins(void);
KV_EXPORT int32_t awGetNoJournal(void);
KV_EXPORT void awSetNoJournal(int32_t on);

// Refreshes the partner outline when n is the master or the partner.
KV_EXPORT void awShowPartnerRect(int32_t n);
// The outline stream of n's view box (18 words); 0, 1 (azerr 1) when
// capacity is below 18.
KV_EXPORT int32_t awPartnerRectStream(int32_t n, double* out, int32_t capacity, int32_t* count);

// Erases a shown rubber band and anchors the band in window n with mode (0
// none, 1 or 11 line, 2 or 12 box); a non-zero mode takes viewPoint (view
// coordinates of n) as the anchor.
KV_EXPORT void awSetRubberBand(int32_t n, int32_t mode, const double* viewPoint);

}  // extern "C"
