// The curve-editing sub-commands of the edit command: line erase (20),
// split by click or box (15), trimming of curves (14) and faces (25) with
// its parameter window, corner join (22), rounding a corner (21) and join
// (19), with the routines they share.
//
// Each dialogue runs on the edit command's event pair: *window the source
// of the last event (-n view window n, a positive number a sub-window) and
// *event its code; they return 0 when the user ended them with the ending
// event left in the pair. Key lists are figure record ids; counts in and
// out are the edit command's selection count.
//
// Invariants
//  - Every dialogue puts back the event switches, the overlay mode, the
//    cursor and the guidance line it changed, on every way out.
//  - Every change is one undo step; a step whose changes cannot all be
//    stored is aborted, so no figure is half changed or lost.
//  - The record-copy flags changed for copying an entry are put back on
//    every way out.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// ---- line erase ("線消し") ----
// 0 ended by the user; the point input's status; 100 no work area; a failed
// change notice's status.
KV_EXPORT int32_t b0bcut(int32_t* window, int32_t* keys, int32_t capacity, int32_t* count, int32_t* event);

// ---- split ("分割") ----
// 0 ended by the user, else the point input's status.
KV_EXPORT int32_t b0cut(int32_t* window, int32_t* keys, int32_t capacity, int32_t* count, int32_t* event);
// Splits the figures at the crossings of their curves inside the view box
// (6 doubles: min x, y, depth, max x, y, depth in view coordinates of the
// window) and sends the notices. 0, or the status of a failed notice.
KV_EXPORT int32_t b0cut2(int32_t window, const double* box, const int32_t* figures, int32_t n);
// The figures a dragged box splits: those whose display boxes in the window
// meet the view box in x and y (6 doubles as for b0cut2) and whose curve is
// a member, each once in the order of the display's entries and records;
// at most capacity (*count the number). 0.
KV_EXPORT int32_t b0cutFigures(int32_t window, const double* box, int32_t* figures, int32_t capacity, int32_t* count);

// ---- trimming ("トリミング") ----
// entry 1 curves, 2 face edges. 0, or azerr (10 no work area, the point
// input's status).
KV_EXPORT int32_t B0TRM(int32_t entry, int32_t* window, int32_t* keys, int32_t capacity, int32_t* count,
                       int32_t* event);
// Trims the listed figures to the cutter (mode -1 guide line, -2 plane, 1-3
// extent along X, Y, Z, 4 length; record 6 doubles) and stores each as a
// new figure under a copy of its entry, then sends the notices. picked 1
// when the figure was picked at `pick`. 0 at least one stored; 1 none; 10
// no work area; a failed notice's status.
KV_EXPORT int32_t B0TRMX(int32_t entry, int32_t window, int32_t mode, const double* cutter, const double* pick,
                         int32_t picked, const int32_t* keys, int32_t n);
// The trimming parameter window (sub-window 230): open for an entry (0, 1
// when it cannot be shown), close, handle one of its events (0 handled,
// *changed 1 when the active row or value changed, the event set to -1; 1
// not its event; 2 closed), set a row active with a value in model units
// (row 0 clears it) and read the active row and value ((0, 0) none). Set
// and get give 1 when the window is not open or the row is outside 0-4.
KV_EXPORT int32_t b0thinpOpen(int32_t entry);
KV_EXPORT void b0thinpClose(void);
KV_EXPORT int32_t b0thinp(int32_t* window, int32_t* event, int32_t* changed);
KV_EXPORT int32_t b0thinpSet(int32_t row, double value);
KV_EXPORT int32_t b0thinpGet(int32_t* row, double* value);

// ---- corner join ("角合わせ") and rounding a corner ("面取り") ----
KV_EXPORT int32_t B0CNER(int32_t* window, int32_t* event);
KV_EXPORT int32_t B0MMEN(int32_t* window, int32_t* event);

// ---- join ("結合") ----
// 0 ended by the user; the point input's status; 10 no work memory.
KV_EXPORT int32_t B0LNK(int32_t* window, int32_t* keys, int32_t capacity, int32_t* count, int32_t* event);
// Joins the curves of figures a and b (a == b closes a) into a new figure
// under a copy of a's entry; the sources stay. -1 the result is closed, 0
// open; 1 cannot be joined, 2 cannot be stored, 10 no work memory (azerr).
// *made 0 on failure.
KV_EXPORT int32_t B0LNK1(int32_t a, int32_t b, int32_t* made);
// Joins every chain of touching curves among the figures, choosing at each
// end the candidate at the smallest angle seen from the reference point
// (3 doubles). The ids are used as work space. created: the final joined
// figures; consumed: the input figures that went into joins (the caller
// deletes them). 0, or 1 when an intermediate figure could not be deleted.
KV_EXPORT int32_t b0JoinChains(const double* reference, int32_t* ids, int32_t n, int32_t* created,
                               int32_t* createdCount, int32_t* consumed, int32_t* consumedCount);
// How a candidate's curve touches the current one's: 0 not (or not
// joinable), 1 at its start, 2 at its end, 3 both; the angles in degrees
// at each touching end between the reference point and the candidate's far
// end.
KV_EXPORT void B0LNCH(int32_t current, int32_t candidate, const double* reference, int32_t* touch,
                      double* startAngle, double* endAngle);
// Reverses one curve element (words long, header included) in place.
KV_EXPORT void B0LNRV(double* element, int32_t words);

// ---- arcs ----
// Moves the start (end 1) or end (2) of an arc element to the point (3
// doubles, z unused in 2D) and rebuilds the arc through its start, a middle
// point keeping its height over the chord, and its end. 0; 1 (azerr 1) when
// the arc cannot be rebuilt (unchanged).
KV_EXPORT int32_t bqArcMoveEnd(int32_t end, double* arc, const double* point);

KV_END_C
