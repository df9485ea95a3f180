// What the edit commands take from subsystems built later or higher up: the
// sheets' target lists, the schedule's motion control, the colour mode, the
// attribute sets, the model display's removal and redraw of display objects,
// the point input's remembered elements and the figure command line. One
// late-bound table; each entry starts on the neutral default its comment
// names, the owner fills it at start-up, tests put doubles in.
#pragma once
#include <stdint.h>

#include <vector>

#include "hlwaz/latebound.h"

extern "C" {

struct EditServices {
    // ---- layers and sheets ----
    // Gives each of the cells the display state in the window; 0. Missing:
    // 1 (nothing shown).
    int32_t (*b0ShowInWindow)(int32_t window, const int32_t* cells, int32_t count, int32_t state);
    // The sheet scale of a sheet record; 0. Missing: 1 (scale 1).
    int32_t (*b0GetSheetScale)(int32_t sheet, double* scale);
    // ---- materials ----
    // ---- attributes ----
    // The attribute set record of a record, made when missing; 0. Missing:
    // 1 (no set).
    int32_t (*arGetOrMakeSet)(int32_t record, int32_t* set);
    // ---- model display and point input ----
    // Redraws elements in every window; with a failed list, the figures that
    // could not be drawn are appended there. 0, else the failure code.
    // Missing: 0 (nothing to redraw).
    int32_t (*aordk)(const int32_t* keys, int32_t count, int32_t* failed, int32_t* failedCount);
    // The point input drops (changed: refreshes) remembered reference
    // elements among the figures or keys. Missing: nothing.
    void (*aqRefElemsDeleted)(const int32_t* figures, int32_t count);
    void (*aqRefElemsChanged)(const int32_t* keys, int32_t count);
    // ---- figures and point input ----
    // Box test of candidates against an element (mode 0 default): flags[i]
    // above 0 where the boxes meet. 0 tested. Missing: 1 (not tested).
    int32_t (*bgpchk)(int32_t element, const int32_t* candidates, int32_t n, int32_t mode, int32_t* flags);
    // ---- figure command line ----
    // The figure command line (buffer, capacity, words, resume state, event
    // source, event code); 0 with one figure or none. Missing: 1 (no figure,
    // event code 999).
    int32_t (*apip)(double* buffer, int32_t capacity, int32_t* words, int32_t* state, int32_t* source,
                    int32_t* code);
    // ---- the edit command's tools (each: status 0; missing: 1, nothing made) ----
    // (Set operations and the opening cut are the solid Booleans', booleans/api.h.)
    // Clipboard: write the elements (0, 1 no memory, 3 refused); paste into
    // the current cell (0, 1 no memory, 3 empty or unreadable, 4 another kind).
    int32_t (*b0ccpy)(const int32_t* numbers, int32_t count);
    int32_t (*b0cpst)(int32_t* numbers, int32_t capacity, int32_t* count);
    // Split, join, line erase on the selection (count in and out).
    int32_t (*b0cut)(int32_t* window, int32_t* numbers, int32_t capacity, int32_t* count, int32_t* event);
    int32_t (*B0LNK)(int32_t* window, int32_t* numbers, int32_t capacity, int32_t* count, int32_t* event);
    int32_t (*b0bcut)(int32_t* window, int32_t* numbers, int32_t capacity, int32_t* count, int32_t* event);
    // Trimming: mode 1 with a boundary selection, 2 without.
    int32_t (*B0TRM)(int32_t mode, int32_t* window, int32_t* numbers, int32_t capacity, int32_t* count,
                     int32_t* event);
    // Chamfer, corner, face slope and fold: they pick for themselves.
    int32_t (*B0MMEN)(int32_t* window, int32_t* event);
    int32_t (*B0CNER)(int32_t* window, int32_t* event);
    int32_t (*B0MENKEI)(int32_t* window, int32_t* event);
    int32_t (*B0MENORI)(int32_t* window, int32_t* event);
    // Image-plane edit of the first selected element.
    int32_t (*b0TPlanEdit)(int32_t number, int32_t* window, int32_t* event);
    // Reverses the polygons of a figure.
    int32_t (*b0rvpl)(int32_t number);
    // ---- materials (missing: 1) ----
    // The material panel: mode 1 nothing shown, 2 the element's material.
    // Missing: nothing.
    void (*B0ZHPZ)(int32_t mode, int32_t number);
    // ---- the selected-figure list and the figure edit dialog ----
    // The small text dialog (mode 1) at screen x, y with the caption, on the
    // text (capacity bytes, *length in and out); 0 confirmed, 1 cancelled.
    // Missing: 1.
    int32_t (*bcPickDialog)(int32_t mode, int32_t x, int32_t y, const char* caption, int32_t* source, int32_t* code,
                            char* text, int32_t capacity, int32_t* length);
    // ---- the figure edit dialog's neighbours ----
    // The parameter panel (sub-window 290) shown for the keys as its rows,
    // built again when rebuild is 1 or the row count changed; 0. Missing:
    // 1 (no panel).
    int32_t (*apParamPanelShow)(const int32_t* keys, int32_t count, int32_t rebuild);
};

// Installs the table (null, or a null entry: the default); tests reset with
// null.
void b0SetEditServices(const EditServices* services);
const EditServices& b0EditServices(void);

}  // extern "C"

KV_LATE_TABLE_OF(EditServices);
