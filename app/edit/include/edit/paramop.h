// The figure edit dialog's analysis of a chosen figure and the parameter
// change: c7paramop fills the panels through which a figure's kind is
// edited (parameter rows and the parameter panel 290, the text-attribute
// panel 283 for boxed texts, the part-scale panel 20 for placed parts, a
// line-end marker panel 170/171 for dimensions); c7pch1 writes one changed
// row into every chosen figure.
//
// Both work on the same element analysis: the figure converted to the
// current record layouts (a8gpx1) and the element list of what follows its
// leading attribute data (EditServices.bqStructList, positions from the
// start of the converted stream), with the position of each entry's first
// parameter row in the parameter rows (ParamShownKeys of figset/params.h;
// -1 none). The rows hold parameter keys; a row's value is the key's entry
// of the parameter table (FigSetServices.ParamTable).
//
// Invariants
//  - The element list and its first-row list always have the same length
//    and describe the figure under edit (0: none).
//  - c7pch1 opens its own undoable operation and closes it on every way out.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

enum { kParamStreamWords = 600000, kParamElements = 60000 };

// The placement of the placed part under edit, as the part-scale panel
// edits it: origin, X, Y and Z axes, scales x, y, z; the panel's three
// integers (the mirror flags X, Y, Z); 1 for a 3D part; 1 when the scales
// are not all equal; 1 when the scale panel shows and takes sizes instead
// of factors; 1 when the rotation is locked; the part's extent along its
// axes (0 until a part sets it), which sizes are shown against.
struct PartScaleRecord {
    double frame[12];
    double scale[3];
    int32_t ints[3];
    int32_t is3d;
    int32_t nonUniform;
    int32_t sizeEntry;
    int32_t rotationLock;
    double baseSize[3];
};
KV_EXPORT extern struct PartScaleRecord PartScale;

// The editor class of an element code (3D form; 2D codes less 10000); 0
// for codes the dialog does not edit.
KV_EXPORT int32_t c7EditorClass(int32_t code);
// Sets up the panels for a figure. 0; 1 the figure cannot be edited (after
// message 10137 or 10132); 14 its element list cannot be built (message
// 10128). Figure 0 sets up the empty parameter panel and gives 0.
KV_EXPORT int32_t c7paramop(int32_t figure);
// The figure whose values the panels show (0 none).
KV_EXPORT int32_t c7FigureUnderEdit(void);
// Loads the text panel's settings from the boxed text at word `position` of
// the stream (words) and opens the panel. 0; 2 not a boxed text or damaged
// (nothing loaded), 3 the panel did not open.
KV_EXPORT int32_t c7TextPanelFill(const double* stream, int32_t words, int32_t position);
// Opens the marker panel of the dimension that starts the stream. 0; 2
// (azerr 2) not a dimension; 3 the panel did not open.
KV_EXPORT int32_t c7OpenMarkerPanel(const double* stream, int32_t words);
KV_EXPORT void c7CloseTextPanel(void);
KV_EXPORT void c7CloseMarkerPanel(void);

// Writes parameter row (key) r into each of the count figures, inside one
// undoable operation "パラメーター変更". 0 when every figure was handled;
// otherwise the status of the step that stopped it (the figures written
// before stay written).
KV_EXPORT int32_t c7pch1(int32_t row, const int32_t* figures, int32_t count);

KV_END_C

#ifdef __cplusplus
namespace kv::edit {

// The panels and windows the dialog drives, gathered so that tests can
// record them. They start on the real figure settings and screen toolkit;
// null entries in a given set keep those.
struct DialogHooks {
    int32_t (*openWindow)(int32_t n);  // 0 opened (and shown)
    void (*closeWindow)(int32_t n);
    int32_t (*windowShown)(int32_t n);  // 1 open
    void (*windowRect)(int32_t n, int32_t* x, int32_t* y, int32_t* w, int32_t* h);
    void (*moveWindow)(int32_t n, int32_t x, int32_t y);
    // The angle cell (1, 1) of field 1 of sub-window 234, boxed; align 1
    // left, 2 right.
    void (*angleCell)(const char* text, int32_t length, int32_t align);
    // The text-attribute panel: open (0 opened; its text control disabled),
    // its input handler (apmjbin: non-zero when the event was not for it),
    // close.
    int32_t (*textPanelOpen)(void);
    int32_t (*textPanelInput)(int32_t* window, int32_t* event);
    void (*textPanelClose)(void);
    // The marker panels: 0 plain (170), 1 with value options (171).
    int32_t (*markerPanelOpen)(int32_t valueOptions, int32_t variant);
    int32_t (*markerPanelInput)(int32_t valueOptions, int32_t* window, int32_t* event, int32_t* changed);
    void (*markerPanelClose)(int32_t valueOptions);
    // How far the open window's frame reaches above and below the area
    // windowRect gives (its caption and borders); zeros when not open.
    void (*frameInsets)(int32_t n, int32_t* top, int32_t* bottom);
};

const DialogHooks& dialogHooks();
void setDialogHooks(const DialogHooks* hooks);

// The element analysis the panels were set up from (tests read it).
struct ParamAnalysis {
    int32_t count;
    const int32_t* levels;
    const int32_t* positions;
    const int32_t* codes;
    const int32_t* firstRow;
};
ParamAnalysis paramAnalysis();

}  // namespace kv::edit
#endif
