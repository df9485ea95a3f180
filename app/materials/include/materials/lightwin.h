// The light list (sub-window 115) and the light property window (116) of
// the light command, the handler of their events, and the light command
// itself (tool 111).
//
// The list shows ten lights from the table's first list row with their
// kind and state, and the ambient light; a click on a row past the last
// light makes a new light. The property window is laid out for the kind of
// the selected light. Every change is one undoable operation captioned
// "光源変更" ("光源生成" a new light, "光源削除" a deleted one); changes to
// the light changed last merge into its step.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "hlwaz/export.h"

inline constexpr int32_t kLightList = 115;
inline constexpr int32_t kLightProperties = 116;

// What cjedit did with an event.
enum LightAction : int32_t {
    kLightNothing = 0,
    kLightSelect = 1,   // select the light given (-2: the property window was closed)
    kLightCreated = 2,  // a light was created
    kLightKind = 3,     // a light's kind changed
    kLightChanged = 4,  // a property changed
    kLightSwitched = 5  // a light was switched on or off
};

namespace kv::materials {
// A number typed into a cell of the property window: 0 typed (the text
// out), 1 cancelled; *code the event that ended it (-1 Enter). The default
// types in the cell itself; tests give their own.
using LightKeyIn = std::function<int32_t(int32_t pane, int32_t field, int32_t row, int32_t column, int32_t mode,
                                         const std::string& shown, std::string* typed, int32_t* code)>;
KV_EXPORT void setLightKeyIn(LightKeyIn keyIn);
// The property window's height for a kind (-1 the ambient light).
KV_EXPORT int32_t lightWindowHeight(int32_t kind);
// The direction's horizontal and vertical angle as the window shows them.
KV_EXPORT void lightAngles(const double* direction, double* horizontal, double* vertical);
// The attenuation level shown for a linear attenuation at a distance.
KV_EXPORT int32_t lightLevel(double linear, double distance);
// The cell event of a light window handled as cjedit does, the cell given.
KV_EXPORT void lightWindowCell(int32_t window, int32_t* event, int32_t pane, int32_t field, int32_t row, int32_t column,
                               int32_t create, int32_t* selection, int32_t* action);
// The selected light deleted (Delete in the light command): one undo step
// "光源削除"; the later lights move one place down with their kinds,
// states and OpenGL lights.
KV_EXPORT void deleteSelectedLight();
}  // namespace kv::materials

extern "C" {

// Row of light index (-1 the ambient row) drawn; an index outside the ten
// rows shown does nothing.
KV_EXPORT void cjShowListRow(int32_t index);
// The property window laid out for light index (-1 the ambient light) and
// filled. 0; 1 (azerr 1) it cannot be opened or shown (closed then).
KV_EXPORT int32_t cjShowProperties(int32_t index);
// One event of window 115 or 116 (codes of the point-input loop). *event
// comes back -1 used up, 3 the list closed (the command ends), unchanged
// when a key-in ended on another event; *selection a light index, -1 the
// ambient light, -2 none; *action a LightAction. Always 0.
KV_EXPORT int32_t cjedit(int32_t window, int32_t* event, const int32_t* keys, int32_t create, int32_t* word,
                         int32_t* selection, int32_t* action);
// The light command: the list and property windows open, the symbols shown
// in the three-dimensional views, picks, drags and Delete until the user
// ends it. 0; 1 (azerr 1) the list cannot be opened or shown.
KV_EXPORT int32_t cjeditTwin(int32_t* window, int32_t* event);

// The light figures' symbol colour: colour 108 of NORIXCOL on the light group.
KV_EXPORT void bcApplyLightFigureColor(void);
// An attribute put into a set record's display attributes (and its second
// record's), in place of one of its code; the members' figures, drawn with
// them, redrawn. 0; 1 (azerr 1) the record is missing or the attribute
// could not be stored.
KV_EXPORT int32_t arSetSetAttribute(int32_t record, const double* attribute, int32_t words);

}  // extern "C"
