// The parameter change of elements: the numeric parameters of the selected
// elements (lengths, radii, angles, side lengths, section sizes) collected
// into the parameter table of the figure commands, shown there, and
// written back into the element's geometry when the user changes one.
//
// An element is addressed by its position in the caller's selection:
// starts[i] is its word offset in the stream, levels[i] its nesting level
// (null: all top level), firstKey[i] the position of its first key in the
// shown-keys list (-1 none collected).
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

enum { PARAM_SHOWN_MAX = 20 };

struct ParamShownKeysRecord {
    int32_t keys[PARAM_SHOWN_MAX];
    int32_t count;
};
KV_EXPORT extern struct ParamShownKeysRecord ParamShownKeys;
// What the parameter table's next refresh redraws while its rows stay: 2
// the values, 1 the picture and the grid's choice with them, 0 nothing.
// Taken back to 0 by it. The transform editors set 1 once they have
// registered their element's keys.
KV_EXPORT extern int32_t ParamPanelRefresh;
// Which table laid window 290 out last: 1 the running command's rows, 2 a
// part's parameters (0 none yet). A table draws into the window only while
// it is its own.
KV_EXPORT extern int32_t ParamWindowLayout;

// The keys of element `index` and their values: mode 0 refreshes the
// values (table and texts), mode 1 also appends its keys to the shown list
// when it has none yet. 0; 1 when more than 20 keys in all would be shown
// (nothing appended); kinds without parameters add nothing. A segment (or
// two-point polyline) that is the path of the nearest earlier element one
// level up, a move-rotate line, prism, pyramid or frustum, only refreshes
// its length (key 38) in mode 0; that length is changed through the solid.
KV_EXPORT int32_t apParamCollect(int32_t mode, const double* stream, int32_t words, int32_t index,
                                 const int32_t* starts, int32_t count, const int32_t* levels, int32_t* firstKey);
// Element >= 0: collects that one (mode 1). Negative: the selection in
// order, skipping negative flags, stopping at the first set, a simple curve
// (codes up to 23, or a polygon) after the second, a simple curve in second
// place unless the first is a face (25, 65), or the first failure.
KV_EXPORT int32_t apParamChangeAny(const double* stream, int32_t words, int32_t element, const int32_t* starts,
                                   int32_t count, const int32_t* flags, const int32_t* levels, int32_t* firstKey);
// Drops element's keys and all later ones when it is found in the
// selection at another position than the first and has keys.
KV_EXPORT void apParamDropFrom(int32_t element, int32_t count, int32_t* firstKey);
// Redraws key's value in its row of the parameter table window (290), as
// the table lays the window out.
KV_EXPORT void apParamKeyText(int32_t key);
// The signed lengths of the first side (vertex 1 to 2) and the second side
// (vertex 2 to 3) of a closed polyline (code 8, or 10008).
KV_EXPORT void apRectSides(const double* polyline, double* second, double* first);
KV_EXPORT void apRectSideSigns(const double* polyline, double* second, double* first);
// Runs the parameter table's handling of an event and writes each changed
// key back into its element of the stream; *changed 1 when an element was
// modified. `mode` says how an arc takes a new angle: 7 in 3D and 5 in 2D
// keep its chord (the radius follows), 1 turns the start, others the end.
KV_EXPORT void appch1(int32_t source, int32_t* event, double* stream, int32_t words, int32_t mode,
                      const int32_t* starts, const int32_t* firstKey, int32_t count, int32_t* changed);

KV_END_C
