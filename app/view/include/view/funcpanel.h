// The window-function panel, synonym windows, the release of a deleted
// window's display and the partner pick.
//
// Invariants
//  - The view-command busy flag (and for the partner pick awPartnerPair[3])
//    is cleared on every return; the function panel is closed on every exit.
//  - The function panel changes nothing itself: it queues "AWCFID n, f, s;"
//    with event 999, and the queued command changes the function.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The panel's tables: item (1..12) to function and to the standard view of
// an elevation item, function (1..14, or above 1000) to its item; 0 none.
KV_EXPORT int32_t awItemToFunc(int32_t item);
KV_EXPORT int32_t awItemToView(int32_t item);
KV_EXPORT int32_t awFuncToItem(int32_t f);
// The item the panel highlights for window n: its function's, and for an
// elevation the one of items 5..8 whose standard view's camera lies nearest
// about the vertical (the first within 45 degrees); 0 none.
KV_EXPORT int32_t awFuncPanelItem(int32_t n);
// Runs the function panel (sub-window 299) of view window |*source|, reading
// events through the same three words. A new item queues its function
// change (*event 999); the present item, cancel, Esc, Enter or the close box
// give -1; an event of another sub-window is passed on. 0; 2 (azerr 2) the
// panel cannot be placed; 3 (azerr 3) it cannot be opened, or a click named
// another sub-window's cell.
KV_EXPORT int32_t awFuncPanel(int32_t* source, int32_t* event, double* point);

// Deletes synonym window n (a window attached to another) as the undo step
// "シノニムウィンドウ削除" (journal kind 5 with its view record) unless
// awNoJournal. 0; 1 n is not attached.
KV_EXPORT int32_t awDeleteSynonymWin(int32_t n);
// Deletes n's background display list and texture list (with its context
// current) and clears both.
KV_EXPORT void awFreeWinLists(int32_t n);
// The first window whose on-sheet byte equals a (a > 0, as a signed byte); 0 none.
KV_EXPORT int32_t awFindWinOnSheet(int32_t a);
// Window n's on-sheet byte set to the low byte of a (n outside 1..100 ignored).
KV_EXPORT void awSetWinOnSheet(int32_t n, int32_t a);
// The display side of deleting window n: its drawing selected for a while,
// its work-plane aids taken off, the current window handed on when n was it
// (unless windows are being rebuilt, awViewCommandBusy 2), and the hook
// Window_Close_After run.
KV_EXPORT void awReleaseWinDisplay(int32_t n);

// Reads view-window events until a click in a model view window that is
// not attached, not a sheet window and not the partner master; that window
// becomes the partner (awPartnerPair[1]) and its outline is shown, *event
// -1. Cancel (3) gives -1, 999 is passed on; other events are read past.
KV_EXPORT void awPickPartnerWin(int32_t* source, int32_t* event, double* point);

}  // extern "C"
