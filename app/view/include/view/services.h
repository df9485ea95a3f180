// What the view window core takes from subsystems that are not built yet or
// that sit above it (the renderer's state words, model display, the window
// creation share, the view commands' settings, the output, the shell's
// drawing slots). Each entry is a function pointer installed by its owner at
// start-up; while one is missing the core does what the entry says.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ViewServices {
    // ---- renderer state (the renderer and the window layer's stores) ----------
    // ajwSetDrawState, ajwSetDimension, ajwSetSheetMode, ajwSetStyleByte,
    // ajwSetVariantFlag; missing: nothing stored.
    void (*setDrawState)(int32_t state);
    void (*setDimension)(int32_t dimension);
    void (*setSheetMode)(int32_t flag);
    void (*setStyleByte)(int32_t value);
    void (*setVariantFlag)(int32_t flag);
    // ajwSetBackColourList / ajwSetForeColourList (0-1 each); missing: nothing.
    void (*setBackColourList)(float red, float green, float blue);
    void (*setForeColourList)(float red, float green, float blue);
    // bcRecordColourLists: re-records the table colours' lists; missing: nothing.
    void (*recordColourLists)(void);
    // The renderer's plane normal of slot 0 (3 doubles); missing: nothing.
    void (*setPlaneNormal)(const double* normal);
    // ajSetScalePair, ajSetMarkScale, ajSetDisplayScale; missing: nothing.
    void (*setScalePair)(double first, double second);
    void (*setMarkScale)(double scale);
    void (*setDisplayScale)(double scale);
    // ajRecordOrientationList (the view frame, 12 doubles); missing: nothing.
    void (*recordOrientationList)(const double* frame);
    // cwReapplyLights; missing: nothing.
    void (*reapplyLights)(void);
    // ajGetDrawFlags; missing: 0.
    int32_t (*drawFlags)(void);
    // Expansion options: agSetRealOption and agGetIntOption; missing: nothing
    // set, integer option 21 is 2 (dots), others 0.
    void (*setRealOption)(int32_t number, double value);
    int32_t (*intOption)(int32_t number);
    // bcGetPaletteColors: count RGB triples (0-255) of a colour table from
    // first; 0 found. Missing: 1 (not found; callers fall back to white).
    int32_t (*paletteColors)(const char* table, int32_t first, int32_t count, int32_t* rgb);
    // ajMouseMovePending, ajPeekWheel: 1 when such a message waits; missing: 0.
    int32_t (*mouseMovePending)(void);
    int32_t (*wheelPending)(void);

    // ---- model display ----------------------------------------------------------
    // aoRepaint: repaints a window from its display lists; missing: nothing repainted.
    void (*repaint)(int32_t window);
    // aorclr: the window's overlay items are no longer on screen; missing: nothing.
    void (*overlaysOffScreen)(int32_t window);
    // Marks the window's overlay items for redrawing; missing: nothing.
    void (*markOverlays)(int32_t window);
    // awFlushPending: applies the window's damage boxes or deferred lists;
    // 1 when there was pending work; missing: 0 (none).
    int32_t (*flushPending)(int32_t window);
    // awCursorOverlayState: the cursor overlay is not drawn when it lies in
    // the window; missing: nothing.
    void (*cursorOverlayOff)(int32_t window);
    // aqElemViewBox: an element box record projected into the view
    // coordinates of a window (6 floats); 0. Missing: 1 (cannot project).
    int32_t (*elemViewBox)(int32_t window, const int32_t* record, float* box);
    // aoTempShowWin: shows a stream as the window's temporary element *id
    // (replacing it); 0. Missing: 1.
    int32_t (*tempShow)(int32_t window, const double* stream, int32_t words, int32_t* id);
    // aodelt / aoDelTempAll: deletes temporary elements; missing: nothing.
    void (*tempDelete)(const int32_t* windows, const int32_t* ids, int32_t count);

    // ---- the window creation share --------------------------------------------------
    // awCreateWin, awDeleteWin, awFreeWinGL; missing: 1.
    int32_t (*createWin)(int32_t function, int32_t* window);
    int32_t (*deleteWin)(int32_t window);
    int32_t (*freeWinGL)(int32_t window);

    // ---- view settings, output and the shell ------------------------------------------
    // snapPixels; missing: 1.0.
    double (*snapPixels)(void);
    // Whether the grid (sub 0) or the sub-grid (sub 1) of a window is shown; missing: 1.
    int32_t (*gridShown)(int32_t window, int32_t sub);
    // The axis-mark stream of a window (at most capacity words); 0. Missing: 1.
    int32_t (*axisMarkStream)(int32_t window, double* out, int32_t capacity, int32_t* words);
    // awOutputCopyFlag of the view commands; missing: 0.
    int32_t (*outputCopy)(void);
    // brOutputMode, brPrintMethod and the window being printed; missing: 0.
    int32_t (*outputMode)(void);
    int32_t (*printMethod)(void);
    int32_t (*printWindow)(void);
    // Makes a drawing slot current for a while and gives the previous one;
    // missing: nothing switched, 0.
    int32_t (*switchDrawingSlot)(int32_t slot);
    // b1SlotRoot: the context windows the current drawing slot keeps (which
    // 0 or 1); missing: 0 (none).
    int32_t (*slotRootWindow)(int32_t which);
    // backColour and ForegroundColourNo of "NORIXCOL"; missing: -1 (not in
    // the table: white background) and 103.
    int32_t (*backColour)(void);
    int32_t (*foregroundColour)(void);
    // AWCLIP: clips an overlay item's pixel records to the window's client
    // rectangle; 0 inside, -1 clipped, positive failure. Missing: 0.
    int32_t (*clipItem)(int32_t window, int32_t* item, int32_t capacity);
};

// Installs the services (copied; null entries take the defaults); nullptr
// restores every default.
void awSetViewServices(const ViewServices* services);
const ViewServices& awViewServices();
// The names of the entries still on their defaults.
std::vector<std::string> awMissingViewServices();
