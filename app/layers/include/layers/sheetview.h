// Views placed on sheets: their range frames on "ST.範囲枠", their synonym
// windows inside the sheet's window, moving and resizing them open or
// closed, what they show (the view box), their display targets and their
// deletion.
//
// Rectangles are x1, y1, x2, y2 doubles in the sheet's coordinates. A view
// box is 16 doubles: the view frame (origin, three axes), the width and
// height of the view range, the near and far depth; perspectives (4, 5),
// drawings (11) and sheets (12) have none.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

struct ViewBox {
    double frame[12];
    double width, height;
    double nearDepth, farDepth;
};

// ---- placing and opening ----
// Places a new view (function above 0, else from the open window): frame,
// view record, automatic box, display targets and, when a window shows the
// sheet, its synonym window with the creation notice. 0, 1.
KV_EXPORT int32_t cwPlaceView(int32_t sheet, int32_t function, int32_t window, const double* rect, int32_t* view);
KV_EXPORT int32_t cwPlaceViewFunc(int32_t sheet, int32_t function, const double* rect, int32_t* view);
KV_EXPORT int32_t cwPlaceViewWin(int32_t sheet, int32_t window, const double* rect, int32_t* view);
// The range frame element of a new view (flag non-zero): 0; 1 flag 0; 2 the
// layer, cell, figure or entry cannot be made; 3 the sheet has no
// coordinate system.
KV_EXPORT int32_t cwcslyr(int32_t sheet, const double* rect, int32_t flag, int32_t* view);
// Opens the view's synonym window in the sheet window from its view record
// (sourceWindow 0: none); the record reader's status, or above 0 when the
// window cannot be made.
KV_EXPORT int32_t cwOpenSynonymWin(int32_t sheetWindow, int32_t sourceWindow, int32_t view, int32_t* window);
KV_EXPORT int32_t cwOpenSynonymWinPlain(int32_t sheetWindow, int32_t view, int32_t* window);
// Opens an existing view in its sheet's window: 0; 2 no window shows its
// sheet; 3 failure.
KV_EXPORT int32_t cwOpenView(int32_t view, int32_t* window, int32_t sourceWindow);

// ---- the frame and the placement ----
// Rewrites the frame figure from the placement: 0; 1 no view record; 2 no
// coordinate system or figure, or not written; 3 view 0.
KV_EXPORT int32_t cwUpdateViewFrame(int32_t view);
// The frame figure behind a head word {26 + 10000, count} (capacity and
// *words in 8-byte words): 0; 1 capacity below 2; 2 no figure.
KV_EXPORT int32_t cwReadViewFrame(int32_t view, double* out, int32_t capacity, int32_t* words);
// Mode 0 moves the view by values (dx, dy), mode 1 resizes it to values[4];
// 0, 1.
KV_EXPORT int32_t cwsyupd(int32_t view, const double* values, int32_t mode);
KV_EXPORT int32_t cwMoveView(int32_t view, const double* values);
KV_EXPORT int32_t cwResizeView(int32_t view, const double* values);
// The undo-restore callback of moves and resizes ({3, view, mode, 0, values}).
KV_EXPORT int32_t cwViewUndo(const int32_t* words, int32_t count);

// ---- what a view shows ----
KV_EXPORT int32_t cwGetWinViewBox(int32_t window, double* box);
KV_EXPORT int32_t cwgbox2(int32_t view, double* box);
KV_EXPORT int32_t cwSetWinViewBox(int32_t window, const double* box);
KV_EXPORT int32_t cwSetWinLimitBox(int32_t window, const double* box);
KV_EXPORT int32_t cwsbox2(int32_t view, const double* box);
KV_EXPORT int32_t cwGetWinViewVolume(int32_t window, double* box);
KV_EXPORT int32_t cwSetWinViewVolume(int32_t window, const double* box);
// The view range (x1, y1, x2, y2 in view coordinates).
KV_EXPORT int32_t cwqrng(int32_t view, double* out);

// ---- display targets ----
// Saves what window shows: mode 1 into the view target (items 49008-49010),
// mode 0 into the sheet target's record (item 49008). 0, 1.
KV_EXPORT int32_t cwsprm(int32_t mode, int32_t target, int32_t window);
// The open window's view record stored as the view's item 49007; 0, 1.
KV_EXPORT int32_t cwsprmTwin(int32_t view, int32_t window);
// Default targets of a new view by the new-window setting; 0, 2.
KV_EXPORT int32_t b0ale(int32_t view);
// Completes or checks the pair (0 = find it), then saves the targets; 2 a
// missing or mismatched pair.
KV_EXPORT int32_t cwResolveWinSheet(int32_t view, int32_t window);
KV_EXPORT int32_t cwResolveWinSheetA(const int32_t* view, const int32_t* window, int32_t* result);
KV_EXPORT int32_t cwResolveViewWin(int32_t sheet, int32_t window);

// ---- deleting ----
// 0; 1 the view is not filed in exactly one cell; 2 view id not above 0;
// 100 no work memory; else the deletion notice's status.
KV_EXPORT int32_t cwsydel(int32_t view);
KV_EXPORT int32_t cwsydelA(const int32_t* view, int32_t* result);

// ---- neighbours ----
// State 1 greys, 0 enables the import and export items of the menu
// "ファイル"; 1 when the menu is missing.
KV_EXPORT int32_t cwFileMenuState(int32_t state);
// owner = the cell's relation slot 4 (its layer), group = its first record
// on relation 7; both 0 for a cell id not above 0.
KV_EXPORT int32_t b0CellGroupOwner(int32_t cell, int32_t* group, int32_t* owner);

KV_END_C
