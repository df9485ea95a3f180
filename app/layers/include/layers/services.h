// What the layers, groups and sheets take through their table from the
// subsystems above or beside them: the edit commands' redraw switch and
// change notices, the materials' current attributes and samples, the
// attribute items, model display, and the layer table's own routines, which
// tests replace. One
// late-bound table; each entry starts on the neutral default its comment
// names, the owner fills it at start-up, tests put doubles in.
#pragma once
#include <stdint.h>

#include <vector>

#include "hlwaz/latebound.h"

extern "C" {

// One light source as the lights place it: state (0 off, 1 "◎", 2 on),
// kind (0 parallel, else positional), position and direction, and its
// OpenGL light number plus 1 (0 none).
struct LightPlacement {
    int32_t state, kind;
    double position[3], direction[3];
    int32_t glPlusOne;
};

struct LayerServices {
    // ---- edit commands ----
    // The redraw-suspend switch. Missing: 0 (not suspended).
    int32_t (*b0GetRedrawSuspend)(void);
    // Change notice of created elements (keys, n); non-zero on failure.
    // Missing: 0.
    int32_t (*b0ceCreated)(const int32_t* keys, int32_t n);
    // Follow-up after a figure was filed in an entry (0, entry, figure).
    // Missing: 0.
    int32_t (*b0lkzx)(int32_t mode, int32_t entry, int32_t figure);
    // The display-attribute stream of a layer (4-byte words, at most max);
    // 0. Missing: 0 words.
    int32_t (*b0RecordAttrs)(int32_t record, int32_t* buffer, int32_t max, int32_t* words);
    // Change notices of elements about to be re-filed and re-filed (keys,
    // n); non-zero on failure. Missing: 1, 1.
    int32_t (*b0ceRelinkD)(const int32_t* keys, int32_t n);
    int32_t (*b0ceRelinkS)(const int32_t* keys, int32_t n);
    // Sets the switch that lets element deletion call the hook
    // Mono_Delete_Before; the previous value. Missing: 0.
    int32_t (*b0SwapDeleteHookSwitch)(int32_t value);
    // Draws a cell's figures in a window; 0. Missing: 1.
    int32_t (*b0hgu2)(int32_t window, int32_t cell);
    // The value of an attribute item read from the attribute entries that
    // start at data word `start` of a record (bytes into buffer, *length
    // its bytes); 0. Missing: 1 (no value).
    int32_t (*arGetAttrValueAt)(int32_t record, int32_t start, int32_t item, int32_t occurrence, void* buffer,
                                int32_t bytes, int32_t* length);
    // ---- attributes ----
    // Writes an attribute value into a record (record, start word, item,
    // occurrence, value, bytes); 0. Missing: 1 (not written).
    int32_t (*arpvlp)(int32_t record, int32_t start, int32_t item, int32_t occurrence, const void* value,
                      int32_t bytes);
    // ---- the layer table's own routines ----
    // Shows the current cell's attributes in the material panels. Default:
    // the layers' own routine.
    void (*cwShowCurCellAttrs)(void);
    // The display state of a cell in a window, -1 when it has none. The
    // layers' routines (layers/table.h) are the defaults; tests put doubles in.
    int32_t (*b0LayerStateOfFig)(int32_t window, int32_t cell);
    int32_t (*b0ElemStateInWin)(int32_t window, int32_t cell);
    // ---- the layer table's neighbours ----
    // Remembered display states of cells (window, cells, n), emptied, and
    // those of one window dropped. Missing: nothing.
    void (*b0PendingShowAdd)(int32_t window, const int32_t* cells, int32_t count);
    void (*b0PendingShowClear)(void);
    void (*b0PendingShowDropWin)(int32_t window);
    // The display objects of the target windows set from a source window.
    // Missing: nothing.
    void (*b0whrs)(int32_t source, const int32_t* targets, int32_t count);
    // The edit command's list of elements being moved. Missing: empty.
    void (*b0MovingList)(int32_t** numbers, int32_t** count);
    // The model layers whose name key is the text (at most capacity); 0.
    // Missing: 0 found.
    int32_t (*b0LayersByKey)(const char* text, int32_t length, int32_t* out, int32_t capacity, int32_t* count);
    // A window's kind clamped to 0-3. Missing: 3.
    int32_t (*b0WinKind3)(int32_t window);
    // ---- edit commands: what the sheets take ----
    // Change notice of modified elements (keys, n); non-zero on failure.
    // Missing: 1 (not sent).
    int32_t (*b0ceModified)(const int32_t* keys, int32_t n);
    // The elements of a cell in batches (at most capacity from *cursor; 0 at
    // the end). Missing: none.
    void (*b0CellElements)(int32_t cell, int32_t* ids, int32_t capacity, int32_t* count, int32_t* cursor);
    // The group holding a cell entry (0 none); 0. Missing: 2 (group 0).
    int32_t (*b0EntryGroup)(int32_t entry, int32_t* group);
    // Every model cell (at most capacity); 0, 1 more than capacity.
    // Missing: none, 0.
    int32_t (*b0ListModelCells)(int32_t* out, int32_t capacity, int32_t* count);
    // What a new window shows: 1 every model cell, 2 nothing, otherwise the
    // current model cell. Missing: 1.
    int32_t (*b0GetNewWinScope)(void);
    // ---- edit commands: picked figures (layer manager) ----
    // The figures of window n inside the box of two points (6 doubles),
    // at most capacity; their number. Missing: 0 found.
    int32_t (*b0SelInBox)(int32_t window, const double* points, int32_t* out, int32_t capacity);
    // Highlights figures as selected, takes one away, and clears the
    // temporary highlight of the picked figures. Missing: nothing.
    int32_t (*b0SelAddNums)(const int32_t* keys, int32_t n);
    int32_t (*b0SelRemoveNum)(int32_t key);
    void (*b0PickHighlightClear)(void);
    // ---- edit commands: the picks of the selection input ----
    // The figures of window n inside the box of two model points (6
    // doubles); 0. Missing: 0 found, 0.
    int32_t (*b0PickInBox)(int32_t window, const double* points, int32_t* keys, int32_t capacity, int32_t* count);
    // The figures of window n inside (mode 0) or touching (1) the polygon of
    // n view points (x, y each); 0, 1 the output filled up, 2 fewer than 2
    // points. Missing: 0 found, 0.
    int32_t (*b0bget)(int32_t mode, int32_t window, const double* points, int32_t n, int32_t* keys, int32_t capacity,
                      int32_t* count);
};

// Installs the table (null, or a null entry: the default); tests reset with
// null.
void b0SetLayerServices(const LayerServices* services);
const LayerServices& b0LayerServices(void);

}  // extern "C"

KV_LATE_TABLE_OF(LayerServices);
