// The calls the figure command line and its own generators make into the
// command language, the point input, the key-in window and the display,
// gathered so that tests can script them. They start on the real ones; null
// entries in a given set keep those.
#pragma once
#include <stdint.h>

namespace kv::figgen {

struct Hooks {
    int32_t (*findProgram)(const char* name, int32_t* index);
    int32_t (*pushProgram)(int32_t index);
    int32_t (*pullProgram)();
    int32_t (*nextCommand)(int32_t* number, int32_t* count, void** addresses, int32_t* kinds);
    int32_t (*queueText)(const char* text, int32_t length);
    int32_t (*queueCode)(const int32_t* code, int32_t words);
    int32_t (*levelText)(int32_t* kind, char* buffer, int32_t capacity, int32_t* length);
    int32_t (*bnacmd)();
    // Whether the user's input has ended (the program is closing): nothing
    // more is repeated then.
    int32_t (*inputEnded)();
    // 1 menu input, 0 key-in.
    int32_t (*menuInputMode)();
    int32_t (*keyinLine)(const char* title, const char* prompt, char* buffer, int32_t capacity, int32_t* length);
    int32_t (*aqPoint)(int32_t* source, int32_t* code, double* point);
    int32_t (*aqPointSnap)(int32_t* source, int32_t* code, double* point);
    void (*showError)(const char* routine, int32_t number, int32_t value);
    void (*guideSet)(int32_t number);
    void (*guideClear)();
    void (*appmnt)(int32_t source, int32_t* event, int32_t* key, int32_t* more);
    int32_t (*currentAttrs)(double* out, int32_t capacity, int32_t* written);
    // Redraws one element record (aordkWrap, count 1).
    void (*redraw)(int32_t key);
    void (*heightMode)(int32_t mode, const double* point);
    void (*rubberBand)(int32_t on, const double* anchor);
    // The generators' frame: overlay mode (0 off, 1 on) and aosdmd, the
    // preview overlays, the Esc-as-cancel filter, a view window's work plane
    // (12 doubles), the sub-window under the cursor (0 none) and the shown
    // value of a parameter key.
    int32_t (*overlayMode)();
    void (*setOverlayMode)(int32_t mode);
    int32_t (*overlayAdd)(const double* stream, int32_t words, int32_t* id);
    void (*overlayErase)(int32_t id);
    void (*escapeAsCancel)(int32_t source, int32_t* code);
    void (*workPlane)(int32_t window, double* plane);
    int32_t (*windowUnderCursor)();
    void (*paramKeyText)(int32_t key);
    // The loop tracer and the closed-loop command: a window's kind (1 a
    // sheet) and view function, points of the current system to the
    // window's view coordinates and back (n points of 3 doubles), view
    // points onto the window's work plane, the point input's last state, and
    // the command registry's hook on an event.
    int32_t (*windowKind)(int32_t window);
    int32_t (*viewFunction)(int32_t window);
    int32_t (*modelToView)(int32_t window, const double* points, int32_t n, double* out);
    void (*viewToModel)(int32_t window, const double* points, int32_t n, double* out);
    int32_t (*workPlanePoint)(int32_t window, const double* points, int32_t n, double* out);
    int32_t (*lastPointState)();
    void (*registryHook)(int32_t event);
    // Placement inputs: button-release events (1 on), the point input's hold
    // flag, the left button held (1), two points (3 doubles each) farther
    // apart in the window than pixels (<= 0 the default distance), the
    // rubber band of a type (0 off) at an anchor, the structural grid
    // (B8GTPL), the current model cell, an element pick (aqPick) and an
    // element's display geometry as the window shows it (aoElemGeom).
    int32_t (*buttonUpEvents)();
    void (*setButtonUpEvents)(int32_t on);
    int32_t (*holdFlag)();
    void (*setHoldFlag)(int32_t flag);
    int32_t (*leftButton)();
    int32_t (*pointsApart)(int32_t window, const double* a, const double* b, double pixels);
    void (*rubberShape)(int32_t type, const double* anchor);
    int32_t (*gridLines)(int32_t type, int32_t existing, int32_t window, const double* rectangle, double* out,
                         int32_t capacity, int32_t* count);
    int32_t (*modelCell)();
    int32_t (*pick)(int32_t* source, int32_t* code, double* point, int32_t* keys, int32_t capacity, int32_t* count);
    int32_t (*elemGeom)(int32_t key, int32_t window, double* out, int32_t capacity, int32_t* written,
                        int32_t* state);
    // A small dialog of sub-window n: opened and shown (0), closed, the text
    // of a cell of pane 1, field 1, column 1, the row of the last event's
    // cell (0 none), and a number edited in such a cell (0 with *length;
    // *code the event that ended the edit).
    int32_t (*dialogOpen)(int32_t n);
    void (*dialogClose)(int32_t n);
    void (*dialogCellText)(int32_t n, int32_t row, const char* text);
    int32_t (*dialogEventRow)(int32_t n);
    int32_t (*dialogEditNumber)(int32_t n, int32_t row, const char* initial, char* buffer, int32_t capacity,
                                int32_t* length, int32_t* code);
    // The window's grid rectangle (awBuildGrid mode 2) for a preview.
    void (*gridRecord)(int32_t window, double* out, int32_t capacity, int32_t* count);
    // The element search near a point: a figure's entry in a window's
    // element index (5 words), its display records in batches (11 words
    // each), the type-2 record above a key (0 none), the members of a
    // figure's relation 4 one per call, and the touch test of a probe
    // element (with its box, a 7-word segment record) against a record
    // (result 0 apart, -1 failed).
    void (*indexLookup)(int32_t window, int32_t key, int32_t* entry, int32_t* found);
    void (*indexBatch)(int32_t set, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor);
    int32_t (*ownerRecord)(int32_t key);
    void (*relationMembers)(int32_t figure, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor);
    int32_t (*touchTest)(const double* probe, int32_t words, const double* box, int32_t record, int32_t* result);
    // The transform from a coordinate system to window's work plane (12
    // doubles: origin, X, Y, Z as the kernel's local systems take them), and
    // the current window's drawing scale.
    void (*frameToWorkPlane)(int32_t system, int32_t window, double* out);
    double (*drawScale)();
    // The linear dimension builder of the figure settings: kind 1 along X
    // (aphsp1), 2 along Y (aphsp2), 4 along direction (aphsp4); second the
    // builders' second forms.
    int32_t (*dimBuild)(int32_t kind, int32_t second, int32_t window, const double* points, int32_t n,
                        const double* position, const double* direction, double* out, int32_t capacity,
                        int32_t* words);
    // The curve generators: the point input's height mode (2 fixed), the
    // value of the last key event, an XOR overlay, a stream shown as a
    // temporary element (*id in and out: replaced in place) and taken down,
    // an auxiliary line's two points (6 doubles; 0 found) and a figure read
    // whole (a7ReadFigure; 0, *words).
    int32_t (*heightModeNow)();
    int32_t (*eventValue)();
    int32_t (*overlayAddXor)(const double* stream, int32_t words, int32_t* id);
    int32_t (*tempShow)(const double* stream, int32_t words, int32_t* id);
    void (*tempDown)(int32_t id);
    int32_t (*tempLinePoints)(int32_t window, int32_t key, double* points);
    int32_t (*readFigure)(int32_t number, double* out, int32_t capacity, int32_t* words);
    // The parameter table window (290) showing the command's keys; no keys
    // close it.
    void (*paramPanel)(const int32_t* keys, int32_t count);
    // The dimension commands: the selection (one element number added,
    // removed, all cleared) and the dimension settings panel, plain (value
    // 0: markers only, 170) or with the value options (171), opened with a
    // variant (0 linear, 1 diameter, 2 radius, 3 angle), closed, and its
    // handler of one event (aphpraiInputTwin / aphpraiInput).
    void (*selAdd)(int32_t number);
    void (*selRemove)(int32_t number);
    void (*selClear)();
    int32_t (*dimPanelOpen)(int32_t value, int32_t variant);
    void (*dimPanelClose)(int32_t value);
    int32_t (*dimPanelInput)(int32_t value, int32_t* window, int32_t* event);
    // The diameter (radius 0) or radius (1) dimension builder, with the
    // value (value 1) or without, on a circle or arc element; and the point
    // input tied to a plane through a point with a normal (height state 3).
    int32_t (*circleDimBuild)(int32_t radius, int32_t value, int32_t window, const double* position,
                              const double* element, int32_t elementWords, double* out, int32_t capacity,
                              int32_t* words);
    void (*heightPlane)(const double* point, const double* normal);
    // The angle dimension builder (with the value or without): the
    // placement point, the pick positions on the two legs and the legs (two
    // points each).
    int32_t (*angleDimBuild)(int32_t value, int32_t window, const double* position, const double* side1,
                             const double* side2, const double* leg1, const double* leg2, double* out,
                             int32_t capacity, int32_t* words);
    // The text commands: the text panel (283) open or not, opened and
    // filled (0 done), its handler of one event (1 closed or activated),
    // refreshed (0 done) and closed; the boxed text of the text settings
    // built in a frame (apmjbbf) and placed (apTextBoxPlace).
    int32_t (*textPanelShown)();
    int32_t (*textPanelOpen)();
    int32_t (*textPanelInput)(int32_t* window, int32_t* event);
    int32_t (*textPanelRefresh)();
    void (*textPanelClose)();
    // The text typed into the panel's text field taken into the settings
    // (the field keeps its text while the cursor moves to a view window).
    void (*textPanelTake)();
    int32_t (*textBuild)(const double* frame, double* out, int32_t capacity, int32_t* words);
    int32_t (*textPlace)(double* text, int32_t words, int32_t* source, int32_t* event);
    // The text-box switch's placement: the figure (the text and its
    // outline) drawn through the frame (12 doubles) the mouse moves, as the
    // parts placement's abtipa mode 11; 1 when it places nothing (the text
    // goes to textPlace), else abtipa's answer. Null: always 1.
    int32_t (*textPlaceFrame)(const double* figure, int32_t words, double* frame, int32_t* source, int32_t* event);
    // Hatching: the hatch panel (52) opened in its variant, its handler of
    // one event (non-zero: closed), closed (user: the user-hatch variant
    // forgotten too); whether the hatch entries accept an element
    // (agshatTwin2, 0 yes); the first two vertices of a boundary's outline
    // (3 doubles each; 0 found).
    // An element pick without snapping (aqPickNoAux).
    int32_t (*pickNoAux)(int32_t* source, int32_t* code, double* point, int32_t* keys, int32_t capacity,
                         int32_t* count);
    int32_t (*hatchPanelOpen)();
    int32_t (*hatchPanelInput)(int32_t* window, int32_t* event);
    void (*hatchPanelClose)(int32_t user);
    int32_t (*hatchAccept)(const double* element);
    int32_t (*outlineVertices)(const double* boundary, int32_t words, int32_t dims, double* first, double* second);
};

const Hooks& hooks();
// The element's display geometry for the window as it is shown: the
// figure reader's attribute mode 1 for the read, the caller's put back.
int32_t elemGeomShown(int32_t key, int32_t window, double* out, int32_t capacity, int32_t* written, int32_t* state);
// Null: the real ones.
void setHooks(const Hooks* given);

}  // namespace kv::figgen
