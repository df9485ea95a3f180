// The window journal: records of every change to the set of view windows
// and their arrangement, written into the open undo step and replayed
// backwards (undo) or forwards (redo), and the pane-layout state they refer
// to.
//
// A record is (kind, n, n payload words, n again). Kinds 1/3, 4/5 and
// 10/11 flip at every replay; 2 and 14 swap their contents; the others are
// replayed from fixed contents.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The pane layout: code (0 none, 1-5), multi-window mode (1 windows are
// panes), caption height of a free window, right and bottom edge of the
// panes' client area, the split lines.
KV_EXPORT extern int32_t awLayoutCode;
KV_EXPORT extern int32_t awMultiMode;
KV_EXPORT extern int32_t awCaptionHeight;
KV_EXPORT extern int32_t awClientRight;
KV_EXPORT extern int32_t awClientBottom;
KV_EXPORT extern int32_t awSplitX;
KV_EXPORT extern int32_t awSplitY;
// The partner link beside partnerMaster: mode (1 the master is the
// alternative mode of its function) and partner window.
KV_EXPORT extern int32_t awPartnerMode;
KV_EXPORT extern int32_t awPartnerWin;

// 1 while the journal is replayed (the core's winJournalSuspend).
KV_EXPORT int32_t awUndoReplaying(void);
// The display-object setting (0, 1, 2).
KV_EXPORT int32_t awGetDispObjMode(void);
KV_EXPORT void awSetDispObjMode(int32_t value);

// Appends one record of `kind` for window n; payload: the caller's words
// for kinds 10-14. 0; 1 (azerr 1) when a view definition cannot be written.
// Nothing while replaying.
KV_EXPORT int32_t awRec(int32_t kind, int32_t n, const int32_t* payload);
KV_EXPORT int32_t awJournal(int32_t kind, int32_t n);
// Replays count words: direction 1 backwards (undo), else forwards
// (redo), rewriting the records for the other direction. Checks no results.
KV_EXPORT void awundo(int32_t direction, int32_t* words, int32_t count);

// Places window n at `placement` (left, bottom, right, top in the main
// frame's client pixels) as a pane (right and bottom limited to the
// client area) or as a free window, keeping its picture centred.
KV_EXPORT void awMakePane(int32_t n, const int32_t* placement, const int32_t* other);
KV_EXPORT void awMakeFreeWin(int32_t n, const int32_t* placement, const int32_t* other);

}  // extern "C"
