// Editing the views placed on a sheet in the sheet's window: selection by
// click, Shift-click or box, moves, resizes at the focus view's edges and
// deletions, each one undoable operation, while the command-language
// program "CWSYED" runs.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// A view's rectangle on its sheet (sheet coordinates), valid 0 without one.
typedef struct ViewRect {
    double x1, y1, x2, y2;
    int32_t valid;
} ViewRect;

// The pick tolerance on screen (pixels, divided by a window's scale) and
// the screen distance below which a press and release are a click.
KV_EXPORT extern double PickTolerance;
KV_EXPORT extern double DragDistance;

// The view that has the focus (active 1) and its synonym window; the
// sub-window of the focus view's scale panel (0 none); the id of the focus
// view's temporary highlight (0 none).
typedef struct ViewFocusState {
    int32_t active, view, window;
} ViewFocusState;
KV_EXPORT extern int32_t ViewPanelWin;
KV_EXPORT extern ViewFocusState ViewFocus;
KV_EXPORT extern int32_t ViewFocusTemp;
// Gives the focus to a view: its highlight (red frame and corner points) as
// a temporary element of the current window and, unless keep is 1, its
// window the layer table's target.
KV_EXPORT void cwViewFocus(int32_t keep, int32_t view, int32_t window);
// Takes it away: the highlight deleted, the window redrawn and, unless keep
// is 1, the view window's display-limit box restored and the current window
// the layer table's target again.
KV_EXPORT void cwViewUnfocus(int32_t keep, int32_t view, int32_t window);

// mode 0 edit, 1 delete; start: a view's window to click at once (another
// window: the program's commands first). 0; 1 a synonym window detached for
// resizing or the current window shows no sheet; 2 no range-frame layer,
// cell or views; 3 the program "CWSYED" missing or unpushable, or more than
// 20 arguments.
KV_EXPORT int32_t CWSYED(int32_t mode, int32_t start, int32_t* window, int32_t* event);
KV_EXPORT int32_t cwViewEdit(int32_t start, int32_t* window, int32_t* event);
KV_EXPORT int32_t cwViewDelete(int32_t start, int32_t* window, int32_t* event);
// The view's range frame as (xmin, ymin, xmax, ymax) in its sheet's system:
// 0; 2 no figure, no sheet system or no closed 2D polyline inside what was
// read.
KV_EXPORT int32_t cwViewRangeRect(int32_t view, ViewRect* rect);

// For each selected view (negative id) of n: a colour element (mode 1
// red, 2 blue, 0 none) and its range frame as a 2D closed polyline, into
// out (8-byte words, *words of them); the views that would pass capacity -
// 12 words are left out. 0.
KV_EXPORT int32_t cwViewFrameStream(int32_t colourMode, const int32_t* views, const int32_t* windows, int32_t n,
                                    double* out, int32_t capacity, int32_t* words);

// ---- pasting views ----
// New views placed on the current sheet from the view chooser, the views
// already there edited between placements. 0 a view was placed; 1 ended by
// the user; 2 failure.
KV_EXPORT int32_t cwViewPaste(int32_t* window, int32_t* event);
// One placement of the chooser's value (-k a new view of view function k,
// n a copy of view window n's view) by a press in a sheet window; the
// preview rectangle follows the cursor. 0 placed ("シート - ビュー貼付"); 1
// ended (event 999 or the chooser closed: the chooser closed too; a right
// button or a press in the chooser: the chooser left open); 2 the current
// window is no sheet window, or the placement failed.
KV_EXPORT int32_t cwViewPasteAt(int32_t* window, int32_t* event, int32_t chosen);

KV_END_C

#ifdef __cplusplus
namespace kv::layers {
// The hit of point p (x, y) among n rectangles with tolerance d: the first
// with an edge code (1 x1, 2 y1, 4 x2, 8 y2; of two opposite edges the
// nearer), else the first strictly containing p (code -1), else code 0
// with index -1.
void viewHitTest(const double* p, const ViewRect* rects, int32_t n, double d, int32_t* code, int32_t* index);
// The first closed 2D polyline of a read figure of n 8-byte words (a
// figure head or a 2D face at the start stepped into), followed only while
// each element lies inside what was read: its first word and its length in
// words (header included); false when there is none.
bool frameOutline(const double* words, int32_t n, int32_t* first, int32_t* length);
// A range frame's rectangle from its read figure: (xmin, ymin) from the
// fourth point, (xmax, ymax) from the second, ordered; false without an
// outline of at least four points.
bool frameRect(const double* words, int32_t n, ViewRect* rect);
// The cursor shape over the focus view for an edge code (-1 inside).
int32_t viewEdgeCursor(int32_t code, bool pressed);
void resetViewEdit();
// The current window, made its sheet window first when it is one of that
// sheet's synonym windows (the sheet modes work in the sheet's window).
int32_t currentSheetWindow();
// The half width and height of the paste preview: 0.9 x floor(W m / 4) and
// 0.9 x floor(H m / 4) for paper (H, W) of the index and orientation, m the
// scale denominator with scaled units, else 1. false for an unknown paper.
bool viewPasteHalfSize(int32_t paper, int32_t orientation, int32_t scaledUnits, int32_t scale, double* halfWidth,
                       double* halfHeight);
}  // namespace kv::layers
#endif
