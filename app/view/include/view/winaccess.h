// Window-state accessors: the per-window values and the few global switches
// other subsystems read and set without touching the window table, the
// point-input resets, the sheet's paper outline and the largest perspective
// window.
//
// Invariants
//  - Window numbers outside 1..100 are never indexes: getters give their
//    absent value and setters do nothing.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The drawing scale of n.
KV_EXPORT void awSetWinDouble(int32_t n, double x);
// View option 6 (display style).
KV_EXPORT void awSetWinDrawStyle(int32_t n, int32_t style);
KV_EXPORT void awGetWinDrawStyle(int32_t n, int32_t* out);
// count ints into n's view options from option first (1-based), never past option 9.
KV_EXPORT void awSetWinOptionRange(int32_t n, int32_t first, int32_t count, const int32_t* values);
KV_EXPORT void awGetWinDepth(int32_t n, double* out);
KV_EXPORT double awGetWinPictureDist(int32_t n);
// The output's reference scale during an output job for a parallel window, else n's own.
KV_EXPORT double awGetWinRefScale(int32_t n);
// 1 when n < 1, else 0.
KV_EXPORT int32_t awSetWinRefScale(int32_t n, double x);
KV_EXPORT int32_t awSetWinRefScaleDen(int32_t n, int32_t d);
KV_EXPORT int32_t awGetWinViewByte(int32_t n);
KV_EXPORT void awSetWinViewByte(int32_t n, int32_t v);
// Grid range (min x, min y, max x, max y) and pitch of n.
KV_EXPORT void awSetWinGridRange(int32_t n, double minX, double minY, double maxX, double maxY);
KV_EXPORT void awSetWinGridPitch(int32_t n, double x);
// Perspective windows: the full view angle in degrees; 0. Parallel: 2, out untouched.
KV_EXPORT int32_t awGetViewAngle(int32_t n, double* out);

KV_EXPORT int32_t awGetWinRestoreMode(void);
KV_EXPORT void awSetWinRestoreMode(int32_t mode);
KV_EXPORT void awSetViewCommandBusy(int32_t busy);
KV_EXPORT void awSetPartnerState(int32_t state);
KV_EXPORT int32_t awIsPartnerWin(int32_t n);
KV_EXPORT int32_t awGetResizeWin(void);
// Slot k (1..8) of the undo-menu state table positive (a >= 1) or negative;
// 0, or 2 (azerr 2) for k outside 1..8.
KV_EXPORT int32_t awSetMenuSlotState(int32_t k, int32_t a);
KV_EXPORT int32_t awGetMenuSlotState(int32_t k);
// The one-shot placement of the next window: rectangle and scale denominator.
KV_EXPORT void awSetPendingPlace(const int32_t* rect, int32_t d);
// Layout tables of code 10000 (4 ints), 10001 (3), 10003 (ints 1-2), 10004
// (ints 3-4), 10005 (1): A the functions, B the standard views.
KV_EXPORT void awSetLayoutPresetA(int32_t code, const int32_t* values);
KV_EXPORT void awSetLayoutPresetB(int32_t code, const int32_t* values);

// The sub-view placement switch (the setter gives the value), the edit
// command's int, the snap and display settings' grid int (the drawing's
// work value), the drawing close's int, the registered-plane list's
// capacity, and the per-window ints kept for the view core.
KV_EXPORT int32_t awGetSubViewSnap(void);
KV_EXPORT int32_t awSetSubViewSnap(int32_t value);
KV_EXPORT void awSetEditMark(int32_t value);
KV_EXPORT int32_t awGetEditMark(void);
KV_EXPORT int32_t bwGetDbWorkValue(void);
KV_EXPORT void bwSetDbWorkValue(int32_t value);
KV_EXPORT int32_t bwGetExitValue(void);
KV_EXPORT int32_t awGetPlaneListCap(void);
KV_EXPORT void awSetAuxValue(int32_t n, int32_t value);
KV_EXPORT int32_t awGetAuxValue(int32_t n);
// Window n becomes the partner window / the partner master, unless it is
// attached to a parent.
KV_EXPORT void awSetPartnerWin(int32_t n);
KV_EXPORT void awSetPartnerMaster(int32_t n);
// The mark state (count, at most 2 ints) of every window (a 0) or of window a.
KV_EXPORT void awSetWinMarkState(int32_t a, const int32_t* values, int32_t count);
KV_EXPORT void awGetWinMarkState(int32_t n, int32_t* values);
// The cached model-to-view transform of n for cs (12 doubles).
KV_EXPORT void awGetWinTransform(int32_t n, int32_t cs, double* out);
// Sets n's view centre to its own box's centre at scale x and refreshes it.
KV_EXPORT void awCentreOwnBox(int32_t n, double x);
// Clears the partner state and its outline when a is the partner master.
KV_EXPORT void awDropPartnerOutline(int32_t a);

// Point input: every reset of the state (nothing when a and b are both 3),
// and the six switches' defaults with the height mode "高さﾌﾘｰ".
KV_EXPORT void bwResetInputState(int32_t a, int32_t b);
KV_EXPORT void bwInputDefaults(void);
// Refreshes every top-level view window of all drawings.
KV_EXPORT void awRefreshAllWins(void);

// The paper of sheet paper a (0..21) in orientation b and its inner frame
// with margins (4 doubles) as two 2D closed polylines scaled by c: 18
// words; 0, or 1 (azerr 1) for a bad paper, scale or size below 18.
KV_EXPORT int32_t awSheetFrameOutline(int32_t a, int32_t b, const double* margins, int32_t c, double* out,
                                      int32_t size, int32_t* count);
KV_EXPORT int32_t awSheetFrameOutline1(int32_t a, int32_t b, const double* margins, double* out, int32_t size,
                                       int32_t* count);
// Re-centres n's view on the middle of its picture: 0, or 1 (azerr 1) for a
// picture below 2 pixels wide or high.
KV_EXPORT int32_t awRecentreOnPicture(int32_t n);
// k points of cs into n's view coordinates (copied for a drawing window).
KV_EXPORT void awProjectPoints(int32_t n, const double* src, int32_t k, int32_t cs, double* dst);
// k view points (x, y pairs) to the 2D picture through n's 4 x 4 matrix.
KV_EXPORT void awPointsToPicture2D(int32_t n, const double* points, int32_t k, double* out);
// The cameras of every window in cs moved by the transform (12 doubles).
KV_EXPORT void awTransformWinCameras(int32_t cs, const double* transform);
// The work-plane origin of n: mode 1 the point, 2 moved by the point (of the
// common plane for a window following it). 0; 1 (azerr 1) for a bad window
// or one without a work plane.
KV_EXPORT int32_t awSetPlaneOrigin(int32_t mode, int32_t n, const double* point);
KV_EXPORT int32_t awSetPlaneOriginAbs(int32_t n, const double* point);
KV_EXPORT int32_t awSetPlaneOriginRel(int32_t n, const double* point);
// The current window when it is perspective or axonometric, else the
// largest such window of the current slot; 0 for none.
KV_EXPORT void awLargestWin(int32_t* out);

// Every model view (kind 3 or 4, no sub-views) of all drawings gets an
// empty damage entry: flag set, -99 for kind 4 and -1 for kind 3 (a whole
// repaint); flag 0, 0 for both.
KV_EXPORT void awMarkModelWinsDamaged(int32_t flag);
// n's drawing child moved to (left, top) of rect {left, bottom, right, top},
// right - left + 1 wide and bottom - top + 1 high; nothing without a frame.
KV_EXPORT void awMoveDrawChild(int32_t n, const int32_t* rect);
// At program end: every view window of every drawing closed.
KV_EXPORT void awTermWinModule(void);
// a ints into the fixed store (64 ints, read by awFixedStore); 0, or 1
// (azerr 1) for a negative count or one the store cannot hold (the first
// 64 are kept).
KV_EXPORT int32_t awCopyToFixedStore(const int32_t* values, int32_t a);
KV_EXPORT const int32_t* awFixedStore(void);
// After window n was made or made again: its marks, damage and deferred
// lists cleared, the pseudo entries of its element index entered, its grid
// and work plane rebuilt and the hook reporting an opened window run.
KV_EXPORT void awAfterWinCreate(int32_t n);
// The same after a restore, with n current meanwhile (the current window
// given back after), a sub-view placed on its sheet again first and its
// selection highlight drawn again.
KV_EXPORT void awRestoreWinDisplay(int32_t n);

}  // extern "C"
