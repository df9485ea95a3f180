// What the edit commands take through their table from the subsystems above: the
// figure command line, the edit command's tools, the material panel and the
// parameter panel. One
// late-bound table; each entry starts on the neutral default its comment
// names, the owner fills it at start-up, tests put doubles in.
#pragma once
#include <stdint.h>

#include <vector>

#include "hlwaz/latebound.h"

extern "C" {

struct EditServices {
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
