// The view window table: one slot per window number 1..100, held as parallel
// per-window arrays, the view-function table, the accessors and the window
// enumerator.
//
// Invariants
//  - A slot is in use while its frameWnd is non-null; a free slot's other
//    fields are meaningless.
//  - A sub-view's parentWin names an open sheet window; it draws through the
//    parent's frame, canvas and device context with a GL context of its own.
//  - A window number outside 1..100 is treated as a free slot, never used as
//    an index.
//  - awCurWin changes only through the window switch; awGlWin and awGlOwner
//    only through the GL binding.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hlwaz/export.h"
#include "kvui/gdi.h"
#include "kvui/gl.h"
#include "kvui/window.h"

namespace kv::view {

constexpr int kWindows = 100;
template <class T>
using PerWin = std::array<T, kWindows>;

// The words of a window's view options, counted from 0.
enum ViewOption : size_t {
    kOptProjection = 0,  // 1 parallel, 2 perspective
    kOptDisplay = 1,     // 2 two-dimensional, 3 three-dimensional
    kOptDepthMode = 2,
    kOptDisplayMode = 5,
    kOptLight = 7,
};

struct DamageBlock;  // draw modes and damage lists
struct DeferredBlock;

// One saved view state of the view history.
struct SavedView {
    double distance = 0;
    int32_t depthMode = 0;
    double scale = 0;
    double eyeHeight = 0;
    std::array<double, 4> box{};
    std::array<double, 12> camera{};
    std::array<double, 3> target{};
    std::array<double, 2> depth{};
};

// Every per-window field of the core, each an array over the 100 slots so
// that one field's values can be handed on as one array.
struct WindowTable {
    // ---- the window itself -------------------------------------------------------
    PerWin<kvui::Hwnd> frameWnd{};
    PerWin<kvui::Hwnd> canvasWnd{};
    PerWin<int32_t> kind{};  // 1 sheet, 2 drawing, 3 model view, 4 second variant
    PerWin<int32_t> func{};  // 1..14, +1000 in the alternative mode
    PerWin<int32_t> drawingSlot{};
    PerWin<int32_t> sheetNo{};
    PerWin<int32_t> parentWin{};
    PerWin<kvui::HDC> awWinDC{};
    PerWin<kvui::HGLRC> hglrc{};
    PerWin<int32_t> awWinDrawMode{};
    PerWin<int32_t> minimised{};
    PerWin<int32_t> shownMaximised{};
    PerWin<std::array<int32_t, 4>> restoreRect{};
    PerWin<std::array<int32_t, 4>> clientRect{};  // left, bottom, right, top
    PerWin<std::array<int32_t, 9>> viewOptions{};
    PerWin<std::array<int32_t, 3>> renderSwitches{};
    PerWin<int32_t> sheetFlag{};
    PerWin<int32_t> awWinScaleDen{};
    PerWin<double> viewScale{};
    PerWin<double> drawScaleRatio{};
    PerWin<double> drawScale{};
    PerWin<uint8_t> styleByte{};
    PerWin<int32_t> propArea{};
    PerWin<int32_t> redrawCount{};
    PerWin<std::array<double, 12>> workPlane{};
    PerWin<int32_t> viewRecord{};
    // Set by the view commands: the work plane's axis (+-1 XY, +-2 YZ, +-3 ZX)
    // and state (1 own, -1 taken over), the clip mode (0 none, 1 rectangle,
    // 2 polygon) with its rectangle in view coordinates.
    PerWin<int32_t> workPlaneAxis{};
    PerWin<int32_t> workPlaneState{};
    PerWin<int32_t> clipMode{};
    PerWin<std::array<double, 4>> clipRect{};
    // The hide region: a 2D stream of closed outlines inside which the
    // picture is hidden; its size is the window's awClipCount.
    PerWin<std::vector<double>> hideRegion{};

    // ---- view transforms ---------------------------------------------------------------
    PerWin<std::array<double, 12>> viewFrame{};
    PerWin<int32_t> viewFrameCs{};
    PerWin<std::array<double, 3>> viewTarget{};
    PerWin<double> perspDistance{};
    PerWin<std::array<double, 2>> depthRange{};
    PerWin<std::array<double, 16>> projMatrix{};
    PerWin<std::array<double, 16>> projInverse{};
    PerWin<std::array<double, 4>> viewExtents{};

    // ---- sheet sub-views -------------------------------------------------------------------
    PerWin<std::array<double, 4>> subViewPlacement{};
    PerWin<std::array<double, 4>> subViewArea{};

    // ---- draw modes, damage and deferred lists -------------------------------------------
    PerWin<int32_t> repaintPending{};
    PerWin<std::unique_ptr<DamageBlock>> damageList{};
    PerWin<std::unique_ptr<DeferredBlock>> deferredLists{};

    // ---- grid, axes and limit boxes ------------------------------------------------------------
    PerWin<double> gridXMin{}, gridYMin{}, gridXMax{}, gridYMax{}, gridPitch{};
    PerWin<int32_t> gridSpan{};
    PerWin<int32_t> axisMarkId{};
    PerWin<std::array<int32_t, 2>> limitBoxArea{};  // area handle, box count

    // ---- selection keys ---------------------------------------------------------------------------
    PerWin<std::array<int32_t, 3>> selectKeys{};  // count, key 1, key 2

    // ---- creation, sub-view state and the property store ------------------------------------
    // Sub-view state byte: 0 synonym window, > 0 the linked window, -1 none,
    // -2 the linked window was deleted.
    PerWin<int8_t> subViewState{};
    PerWin<std::array<double, 2>> deviceFactors{};
    PerWin<double> planHeight{};
    PerWin<std::array<double, 2>> heightRange{};
    PerWin<int32_t> glMode{};
    PerWin<int32_t> fromLayout{};
    PerWin<int32_t> reloadMark{};
    PerWin<std::array<int32_t, 3>> counters{};
    PerWin<std::array<int32_t, 8>> clipWords{};

    // ---- view commands: the property item, the work plane's base frame and grid items ----
    // The window's item in the property area (0 none); propArea stays the
    // store switch (negative: a window without a store).
    PerWin<int32_t> propItem{};
    // The base frame the XY, YZ and ZX planes of the window derive from.
    PerWin<std::array<double, 12>> planeBase{};
    // Three display groups of 11 words (key, view box): 0 the grid
    // subdivision, 1 the main grid, 2 the coordinate axes.
    PerWin<std::array<int32_t, 33>> gridItems{};

    // ---- view commands: view history and movement -------------------------------------------
    // The ten saved view states of the window, the ring's positions (start,
    // end: 1-based, start 0 = empty; cursor: -1 at the newest state, else
    // the slot reached by stepping), the view serial, the move flags (bit 0:
    // a pan leaves its repaint to the caller). planHeight is the eye height.
    PerWin<std::array<SavedView, 10>> viewHistory{};
    PerWin<std::array<int32_t, 3>> viewHistoryPos{};
    PerWin<int32_t> viewSerial{};
    PerWin<int32_t> moveFlags{};
    // The view kept as the window's home (its snapshot) with its 4 x 4 matrix.
    PerWin<SavedView> homeView{};
    PerWin<std::array<double, 16>> homeMatrix{};
    // The bound sheet view: its id (0 none) and the record's words 2, 3 and
    // rectangle (word 1 is awWinScaleDen).
    PerWin<int32_t> sheetView{};
    PerWin<int32_t> sheetParamA{}, sheetParamB{};
    PerWin<std::array<int32_t, 4>> sheetRect{};

    // ---- view commands: the background ----------------------------------------------------------
    // The background's display list and its texture (a negative texture
    // list, or a registered texture's record id); 0 none.
    PerWin<int32_t> backList{}, backTex{};
    // The texture object an image's texture list binds (0 none). Shared by
    // the window contexts, so it is deleted with the window, not with its
    // context.
    PerWin<uint32_t> backTexObject{};

    // ---- kept for other folders ---------------------------------------------------------------
    // What another folder keeps with a window and the core only carries (the
    // values a drawing's saved screen holds beyond these fields); dropped
    // when the slot is freed.
    PerWin<std::shared_ptr<void>> ownerData{};

    WindowTable();
    ~WindowTable();
};

WindowTable& table();
// The slot index of window n, or -1 when n lies outside 1..100.
inline int slotOf(int32_t n) { return n >= 1 && n <= kWindows ? n - 1 : -1; }
// Whether window n exists (its number is valid and its frame non-null).
bool exists(int32_t n);
// The window itself, or its sheet window when it is a sub-view.
int32_t dcOwner(int32_t n);
// A placeholder of a layout restore (WinRestoreMode on, propArea negative).
bool placeholder(int32_t n);
// Client width (right - left) and height (bottom - top).
int32_t clientWidth(int32_t n);
int32_t clientHeight(int32_t n);
// Empties the whole table and the core's global state (tests).
void resetAll();

// One row of the view-function table: name, kind, view group, default
// view (writable: creating an elevation window or the view commands make
// another view the function's default), default view options, view class.
struct FunctionRow {
    const char* name;
    int32_t kind;
    int32_t group;
    int32_t base;
    std::array<int32_t, 9> options;
    int32_t viewClass;
};
// Row f (1..14, or above 1000 read modulo 1000); null outside.
const FunctionRow* functionRow(int32_t func);
// Makes view v (1..12) the default view of function f; false outside.
bool setFunctionDefaultView(int32_t func, int32_t view);
// Sets word k (0..8) of function f's default view options; false outside.
bool setFunctionDefaultOption(int32_t func, int32_t k, int32_t value);

// One default view: the view frame (eye, x, y, z axes; the camera looks
// along -z), target, depth range (front, back), perspective distance and
// the fraction of the extents left and below the origin.
struct DefaultView {
    std::array<double, 12> frame;
    std::array<double, 3> target;
    std::array<double, 2> depth;
    double distance;
    std::array<double, 2> origin;
};
// View v (1..12); null outside.
const DefaultView* defaultView(int32_t view);
// The reuse counter of slot n (raised at every deletion); 0 outside.
int32_t reuseCount(int32_t n);
void bumpReuseCount(int32_t n);
// The pan flag word of n; a sheet window's is the largest of its placed
// windows', and clearing it clears theirs until it is set again.
int32_t panFlags(int32_t n);
void setPanFlags(int32_t n, int32_t flags);

}  // namespace kv::view

// What a window slot is opened with (window creation and tests).
struct ViewWinDesc {
    int32_t kind = 3;
    int32_t func = 1;
    int32_t drawingSlot = 1;
    int32_t parentWin = 0;
    kvui::Hwnd frame = nullptr;
    kvui::Hwnd canvas = nullptr;
    kvui::HDC dc = nullptr;
    kvui::HGLRC context = nullptr;
    int32_t left = 0, top = 0, width = 0, height = 0;  // client area in MDI-client pixels
    int32_t propArea = 1;
};

extern "C" {

KV_EXPORT extern int32_t awCurWin;
KV_EXPORT extern int32_t awGlWin;
KV_EXPORT extern int32_t awGlOwner;
KV_EXPORT extern int32_t enumKind;
KV_EXPORT extern int32_t winJournalSuspend;
KV_EXPORT extern int32_t winJournalFlags;
KV_EXPORT extern int32_t viewBusy;
KV_EXPORT extern int32_t partnerMaster;
KV_EXPORT extern int32_t WinRestoreMode;
// The sub-view being resized (0 none); read here, owned by the sub-view resize.
KV_EXPORT extern int32_t awResizeWin;

// Fills slot n (1..100) from the description with the function's defaults (view
// options, frame, target, render switches, scales, grid); a sub-view's
// frame, canvas and DC are its parent's. 0; 2 (azerr 2) for a bad number,
// function or parent. While WinRestoreMode is on the slot is only
// registered: frameWnd and propArea -1, no canvas or DC.
KV_EXPORT int32_t awRegisterWin(int32_t n, const ViewWinDesc* desc);
// Frees slot n (its fields back to their start values); 0, 2 for a bad number.
KV_EXPORT int32_t awUnregisterWin(int32_t n);
// Closes every view window of drawing slot `slot` (the drawing is being
// closed), sub-views first: each deleted with its frame and contexts
// (awDeleteWin), and a window left in the table has its slot freed.
KV_EXPORT void bwCloseSlotWindows(int32_t slot);

// The view layer's start flag (1 once the program has started).
KV_EXPORT void awSetStartFlag(int32_t flag);
KV_EXPORT int32_t awGetStartFlag(void);
KV_EXPORT void awGetCurWin(int32_t* n);
KV_EXPORT void awGetWinKind(int32_t n, int32_t* kind);
KV_EXPORT int32_t awGetWinFunc(int32_t n);
KV_EXPORT int32_t awWinFunc(int32_t n);
// The sheet shown by window n; 0 when n <= 0 or none.
KV_EXPORT int32_t awGetSheetNo(int32_t n);
// The draw mode of n, or of its parent for a sub-view.
KV_EXPORT void awGetDrawMode(int32_t n, int32_t* mode);
// drawScale of the current window; 1.0 when there is none.
KV_EXPORT double awGetDrawScale(void);
KV_EXPORT int32_t awGetJournalFlags(void);
KV_EXPORT int32_t awSetJournalFlags(int32_t flags);
// The default frame (12 doubles) of the function's base function; zeros for
// an unknown function.
KV_EXPORT void awGetDefaultFrame(int32_t func, double* frame);
// Filter bits: 1 other drawings, 2 sub-views, 4 other kinds, 8 every sheet
// window. Cursor 0 starts; 0 on return when complete.
KV_EXPORT void awEnumWins(int32_t filter, int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor);
KV_EXPORT void awEnumWins15(int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor);
KV_EXPORT void awEnumWins8(int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor);
KV_EXPORT void awEnumWins13(int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor);
KV_EXPORT void awEnumWins10(int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor);
KV_EXPORT void awEnumWins2(int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor);
KV_EXPORT void awEnumWins14(int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor);
}  // extern "C"
