// View records (settings tag 20036): one view window described whole, and
// the re-creation of open, drawn view windows from a run of them.
//
// A record is an 8-byte-unit frame (tag, n, then n units) with a fixed part
// of 632 bytes from the header on and optional items that are read only
// while they lie inside the n units.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/export.h"

struct ViewRecordFields {
    // The fixed part.
    int32_t func = 0;
    std::array<int32_t, 9> options{};
    std::array<int32_t, 3> displayInts{};
    std::array<int32_t, 4> pixelRect{};  // a maximised window's normal rectangle
    std::array<double, 4> extents{};
    std::array<double, 12> frame{};  // eye point and three axes
    std::array<double, 3> target{};
    std::array<double, 2> depth{};
    std::array<double, 2> range{};
    double distance = 0, level = 0, scale = 0;
    std::array<double, 12> workFrame{};
    std::array<double, 12> gridFrame{};
    std::array<double, 12> currentWorkFrame{};
    std::array<double, 5> grid{};
    int32_t gridMode = 0, gridSwitch = 0, maximised = 0, state = 0;
    // The optional items, with their defaults.
    int32_t flags = 0, activate = 0;
    int32_t partnerMaster = 0, partner = 0;
    int32_t sheetNo = 0, subView = 0, subViewFlag = 0;
    std::array<double, 4> subPlace{};
    std::string sheetName;  // item 4: the sheet named by the record
    bool sheetNamed = false;
    double tolerance = 0.005;
    int32_t kind = 3;
    std::array<double, 4> sheetRect{};  // a sub-view's; its extents when the record ends before
    std::vector<std::array<int32_t, 7>> limitBoxes;  // box id and six coordinates
    int32_t displayByte = 0;
    double drawScale = 1.0;
    int32_t clipOn = 0;
    std::array<double, 4> clipBox{};
};

// The kind a window function gives: 3 model view (1-10, 13, 14), 2 drawing
// (11), 1 sheet (12); a function above 1000 counts as its value less 1000.
int32_t b1FunctionKind(int32_t func);
// Decodes one record of units units (its header included). False when it is
// shorter than the fixed part; optional items that do not lie inside it keep
// their defaults, and so do the items after them.
bool b1DecodeViewRecord(const int64_t* record, int32_t units, ViewRecordFields& fields);

// Steps of a view window's bring-up, handed in this order to the view
// window core's entry awViewWinStep (see b1OpenViewsFromRecords).
enum ViewWinStep : int32_t {
    kWinPrepare = 1,        // matrix cache dropped, projection built, the window in the current slot
    kWinSetupGL,            // OpenGL set-up
    kWinTitle,              // the title
    kWinScaleTitle,         // the scale property
    kWinPopupBar,           // the window-function popup bar
    kWinViewMatrices,       // the view matrices loaded
    kWinPixelFactors,       // the pixel factors
    kWinDefer,              // deferred drawing (when not already deferred)
    kWinInitDisplays,       // grid, boxes, overlays and the open hook
    kWinDisplayObjects,     // the display objects
    kWinInitGrid,           // the grid
    kWinShowWorkPlane,      // the work plane shown
    kWinSheetTitleOrMenus,  // a sheet window's title, other kinds' popup menus
    kWinDisplayMenuEntry,   // the frame title and display-menu entry from the properties
    kWinEndDefer,           // deferred drawing ended
    kWinRedraw,             // a complete redraw
    kWinClearAux,           // the auxiliary word cleared
    kWinReserve,            // a sub-view's slot marked as reserved
    kWinSubViewRange,       // the parent sheet's range frame read into the placement
    kWinSubViewShare,       // the parent's handle, context and display byte shared
    kWinPlaceSubView,       // placed inside its parent
    kWinRestoreLimitBox,    // the limit box restored
    kWinDrawModeZero,       // draw mode 0
    // the window layout restore
    kWinInitDefaults,       // the master view's defaults (value 0 model, 1 drawing)
    kWinBuildProjection,    // the projection
    kWinSetupMenus,         // the window's menus
    kWinBuildPopupMenu,     // its popup menu
    kWinInitBackground,     // its background
    kWinInitState,          // its state
    kWinPixelScale,         // its pixel scale
    kWinInitSubViewState,   // a sub-view's state
    kWinRefreshState,       // the state after a switch
    kWinPropertyMark,       // present for the property store (value 1) or not (0)
};

// The switch for restoring limit boxes from view records (default 1).
int32_t& b1LimitBoxRestore();

extern "C" {
// Opens a window for each record of the run: target 0 takes free slots,
// else the window number to (re)create from one record; parent a sheet
// window that receives the records as sub-views (the result is then minus
// the last window number); placeFlag, when given, the sub-views' placement
// flag. 0; 1 (azerr 1) target and parent 0 and a view window is open;
// 2 (azerr 2) no free window slot (windows made before stay open).
KV_EXPORT int32_t b1OpenViewsFromRecords(int32_t target, int32_t parent, int32_t placeFlag, const int64_t* records,
                                         int32_t units);
KV_EXPORT int32_t b1OpenViewsFromSettings(const int64_t* records, int32_t units);
}
