// The edit commands' calls of the layer table, the sheets, the model
// display, the point input, the text input, the element boxes and what the
// edit inputs show that tests replace: each seam
// holds the real routines unless a test puts its own (null entries keep the
// real ones; nullptr puts them all back), and the edit commands' reset puts
// them back.
#pragma once
#include <cstdint>

namespace kv::edit {

// The display of what the edit commands changed.
struct EditDisplayHooks {
    // Gives each of the cells the display state in the window; 0.
    int32_t (*b0ShowInWindow)(int32_t window, const int32_t* cells, int32_t count, int32_t state);
    // Redraws elements in every window; with a failed list, the figures that
    // could not be drawn are appended there. 0, else the failure code.
    int32_t (*aordk)(const int32_t* keys, int32_t count, int32_t* failed, int32_t* failedCount);
    // The point input drops (changed: refreshes) remembered reference
    // elements among the figures or keys.
    void (*aqRefElemsDeleted)(const int32_t* figures, int32_t count);
    void (*aqRefElemsChanged)(const int32_t* keys, int32_t count);
    // Box test of candidates against an element (mode 0 default): flags[i]
    // above 0 where the boxes meet. 0 tested.
    int32_t (*bgpchk)(int32_t element, const int32_t* candidates, int32_t n, int32_t mode, int32_t* flags);
};
const EditDisplayHooks& editDisplayHooks();
void setEditDisplayHooks(const EditDisplayHooks* hooks);

// The sheets' scale and the attribute sets of views.
struct EditSheetHooks {
    // The sheet scale of a sheet record; 0.
    int32_t (*b0GetSheetScale)(int32_t sheet, double* scale);
    // The attribute set record of a record, made when missing; 0.
    int32_t (*arGetOrMakeSet)(int32_t record, int32_t* set);
};
const EditSheetHooks& editSheetHooks();
void setEditSheetHooks(const EditSheetHooks* hooks);

// The small text dialog of the figure information window.
struct EditTextHooks {
    // The dialog (mode 1) at screen x, y with the caption, on the text
    // (capacity bytes, *length in and out); 0 confirmed, 1 cancelled.
    int32_t (*bcPickDialog)(int32_t mode, int32_t x, int32_t y, const char* caption, int32_t* source, int32_t* code,
                            char* text, int32_t capacity, int32_t* length);
};
const EditTextHooks& editTextHooks();
void setEditTextHooks(const EditTextHooks* hooks);

// The displayed geometry and boxes of elements the edit inputs test.
struct EditBoxHooks {
    // The element expanded as window shows it, in chunks from *state (0
    // first, 0 again after the last); 0, 1 does not fit, other failures.
    int32_t (*aozdpxSame)(int32_t window, int32_t number, double* buffer, int32_t capacity, int32_t* words,
                          int32_t* state);
    // The element's box as shown in window, view coordinates (6 doubles); 0.
    int32_t (*bgvbox)(int32_t window, int32_t number, double* box);
    // The box of an element number, 6 doubles in model coordinates; 0.
    int32_t (*aqElemBoxB)(int32_t number, double* box);
};
const EditBoxHooks& editBoxHooks();
void setEditBoxHooks(const EditBoxHooks* hooks);

// What the selection highlight, the pick loop, the handles and the drags
// show in the model display: the per-element highlight, temporary elements
// and previews, the overlay move and the placed drawing of a drag.
struct EditInputHooks {
    // Highlights the elements in every view window.
    void (*aohlsd)(const int32_t* numbers, int32_t n);
    // Removes every selection highlight (mode 1: without redrawing the
    // elements); aohlrd the highlight of one element.
    void (*aohlr0)(int32_t mode);
    void (*aohlrd)(int32_t number);
    // A stream shown as a temporary element (a preview) in every view
    // window, *id out; 0.
    int32_t (*aoTempShow)(const double* stream, int32_t words, int32_t* id);
    int32_t (*aoTempShowPreview)(const double* stream, int32_t words, int32_t* id);
    // The preview id shows the stream instead; 0.
    int32_t (*aoTempReplacePreview)(int32_t id, const double* stream, int32_t words);
    // Deletes temporary previews.
    void (*aodelp)(const int32_t* ids, int32_t n);
    // Moves the overlay by a vector; 0, else the caller draws it anew.
    int32_t (*aormv)(int32_t id, const double* vector);
    // The elements drawn with the 15-double placement as temporary display
    // *id (kept when non-zero) in window / every view window; 0. aodptzDel
    // takes it down.
    int32_t (*aodptz)(int32_t window, const double* placement, const int32_t* numbers, int32_t n, int32_t* id);
    int32_t (*aodptzAll)(const double* placement, const int32_t* numbers, int32_t n, int32_t* id);
    void (*aodptzDel)(int32_t id);
};
const EditInputHooks& editInputHooks();
void setEditInputHooks(const EditInputHooks* hooks);

// Puts every seam back on the real routines.
void resetEditHooks();

}  // namespace kv::edit
