// The generators' parameter table: 60 keys with their labels, kinds, values,
// ranges and states, the keys of the running command, and the table
// window's handler.
//
// Invariants
//  - A typed real value lies in its key's range; stored initial values are
//    left as they are.
//  - The current command's key list holds at most 20 keys, no key twice.
//  - Window 290 does not stay open over a list that apParamRemove emptied.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

enum {
    kApParamKeys = 60,      // keys in use
    kApParamEntries = 200,  // room of the value and state arrays
    kApParamListMax = 20,
};

// Key states: 0 and 1 plain values, 2 free (follows the input), 3 fixed.
struct ParamTableRow {
    char label[13];  // Shift-JIS, NUL padded
    int32_t kind;    // 1 integer, 3 real, 7 length at the drawing scale
    int32_t intValue;
    double value;
    double low, high;  // the range a typed value is clamped into
    int32_t state;
};

KV_EXPORT extern double apParamValuesD[kApParamEntries];
KV_EXPORT extern int32_t apParamValuesI[kApParamEntries];
KV_EXPORT extern int32_t apParamKeyStates[kApParamEntries];
KV_EXPORT extern int32_t apParamKinds[kApParamEntries];
// The button chosen in the table's 3 x 3 placement grid (1-9: 1 2 3 the top
// row, 7 8 9 the bottom; 5 at start), and the section picture the table
// shows (117, 119, 122; 0 none).
KV_EXPORT extern int32_t ParamAnchorPoint;
KV_EXPORT extern int32_t ParamPanelPicture;

// The key's row as it stands now (labels and ranges fixed, values and
// states live). 0; 1 for a key outside 0-59.
KV_EXPORT int32_t apParamRow(int32_t key, struct ParamTableRow* row);
// Values and states back to their initial contents.
KV_EXPORT void apParamReset(void);

// Adds keys to the current command's list (-1, -2: the table variants with
// the nine-point placement grid). 0; 1 (azerr 1) a key outside the table or
// the list would pass 20 keys (nothing added).
KV_EXPORT int32_t apParamAdd(const int32_t* keys, int32_t count);
// Removes keys from the list (absent ones are ignored); window 290, when
// shown, follows the list and closes once it is empty. Returns 0.
KV_EXPORT int32_t apParamRemove(const int32_t* keys, int32_t count);
// The current list and its grid variant (0, -1 or -2).
KV_EXPORT int32_t apParamList(int32_t* keys, int32_t capacity);
KV_EXPORT int32_t apParamGrid(void);

// The table window's answer to one of its events: a click on a key's state
// cell toggles free and fixed; a typed value is stored and reported as the
// changed key (*changed, 0 none): an integer clamped into its key's range; a
// real (a length divided by the current window's drawing scale) nudged by
// 1e-15 away from 0, truncated to two decimals and clamped, and refused (2)
// when it rounds to 0 for a rotation angle, a height or a size (keys 9,
// 11-16, 38, 45, 46). 0; 1 not a number of the key's kind; 2 refused.
KV_EXPORT int32_t apParamPanel(int32_t key, int32_t action, const char* typed, int32_t length, int32_t* changed);
// The window 290 handler: the table's (MaterialsApi.apParamTableEvent). A
// click on a key picture toggles free and fixed, one on a value starts the
// typing from the value shown; whatever ends it, the row shows the key's
// value again. A text that is not a number, or is refused, gives message 32
// and is typed again. *key the changed key (-1 or -2 a grid choice), *more
// the row typing goes on at when the caller calls again (0 none). The
// window's close empties the list.
KV_EXPORT void APPMNT(int32_t source, int32_t* event, int32_t* key, int32_t* more);
// Shows the keys as the table's rows in window 290 (opened when closed), as
// the table lays it out (MaterialsApi.apParamPanel): the list becomes the
// keys; with a section picture (ParamPanelPicture) it stands left of the
// rows, with a grid variant the nine placement buttons right of them; no
// keys closes the window. rebuild 1 draws the rows again under an
// unchanged list (ParamPanelRefresh 1). 0; 1 the window cannot be shown,
// or a key outside the table (the list is left as it was).
KV_EXPORT int32_t apParamPanelShow(const int32_t* keys, int32_t count, int32_t rebuild);

// Button f (1-9) of the placement grid chosen: it becomes the current
// variant's choice (variant 1 ParamAnchorPoint, variant 2 apBeamAnchor).
// -1 or -2 (the variant whose choice changed); 0 no grid shown or f outside
// 1-9 (nothing changed).
KV_EXPORT int32_t apParamGridPick(int32_t f);

// A layer value changed from previous to next: the heights of keys 15, 16
// and 47 that held exactly the previous value take the next one, their
// shown rows redrawn. Nothing for a next value within the length tolerance
// of 0.
KV_EXPORT void apParamFollowValue(double previous, double next);

// The face check of a figure's display geometry in the axonometric view
// function (flag 1: figure is a part of the parts database): 0 only faces
// and surfaces, 1 another element, 2 figure 0 or a geometry that cannot be
// read.
KV_EXPORT int32_t apcpts(int32_t figure, int32_t flag);

enum { kApPanelClick = 1, kApPanelTyped = 2 };

KV_END_C
