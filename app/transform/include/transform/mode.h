// The transform mode ("変形"): one figure taken into the mode's work
// streams, listed in the class table and highlighted, then reshaped by the
// editor of the chosen entry's class, by the popup's whole-element
// conversions and the structure table, each finished change one step that
// can be taken back; the changed stream delivered at the end. Its entry for
// one element of the drawing writes that stream back as one undo step
// "変形" after the extension hook agreed.
//
// Invariants
//  - The mode refuses a figure before it changes any switch when its work
//    levels cannot give their arrays.
//  - Every way out puts back each switch it saved (one snapshot taken on
//    entry), pulls "BQEDIT" when it pushed it, closes its work levels and
//    leaves no figure under edit.
//  - An edit error delivers nothing: the figure keeps its stored form.
//  - A conversion that does not expand, or whose enclosing elements cannot
//    follow, is taken back at once.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
#include <array>
#include <cstddef>
#endif

#include "hlwaz/export.h"
#include "transform/editors.h"

KV_BEGIN_C

// The mode on figure record (0: the pick state). The changed stream goes to
// result (capacity words, *resultLength; 0 when nothing is delivered);
// source, event and point carry the event in and the one that ended the
// mode out; *nextRecord the figure picked outside the one under edit (0
// none). 0 a changed stream delivered; 1 nothing to deliver (also a refused
// figure); 11-20 an edit error.
KV_EXPORT int32_t bqeditD(int32_t record, double* result, int32_t capacity, int32_t* resultLength, int32_t* source,
                          int32_t* event, double* point, int32_t* nextRecord);

// The mode on one element of the drawing, written back as one undo step
// "変形": image planes and screen-dependent unions go to their own editors.
// 0 written (or handed on); 1 nothing changed; 11-20 an edit error; the
// extension hook's refusal; 5 the stored figure not read back; 6 the write
// failed; 7 the links could not be dropped; 8 the change notice failed (the
// undo step aborted in 6-8).
KV_EXPORT int32_t bqedit(int32_t record, int32_t* source, int32_t* event, double* point, int32_t* nextRecord);

// The mode as the view-mask editor calls it: the figure from a pressed
// point, the edited stream into out (capacity words, *words). 0 only when a
// changed stream was delivered; 1 otherwise (a command left queued by the
// mode is dropped: the mask loop goes on at its pick).
KV_EXPORT int32_t bqeditMask(int32_t figure, const double* point, double* out, int32_t capacity, int32_t* words);

// 1 when the figure (its stream) is an image plane: a textured polyface of
// a rectangular outline; 0 not; -1 no work memory; -2 the class walk failed.
KV_EXPORT int32_t bqIsTex038(int32_t record);
KV_EXPORT int32_t bqIsTex038Stream(const double* stream, int32_t words);

// An event of a sub-window the structure table and the parameter panel do
// not take, for the material panels: the records a panel click gives put
// around each selected element of a placed part as an attribute bracket, or
// merged into the bracket it sits in. 0 done or nothing to do; 1 no panel
// took it; 2 refused (10116, the panel control put back); 3 no room in the
// stream or the class table (everything as before the click).
KV_EXPORT int32_t bqbcchg(int32_t* source, int32_t* event);

// What the mode reads, builds and asks through, one table so that tests can
// inject failures and answers. Defaults: a7ReadFigure, bqClassWalk, bqyodp,
// a8gpx1, agExpand, ACGCMD, bxOpenWindow, messageBoxByNumber,
// b1InputTextBox, b0TPlanEdit, hook_Zukei_Change_Before, a7WriteFigure,
// B0CEE62.
struct BqModeServices {
    int32_t (*readFigure)(int32_t figure, double* out, int32_t capacity, int32_t* length, int32_t* cursor);
    int32_t (*classWalk)(const double* stream, int32_t words, int32_t* levels, int32_t* positions, int32_t* kinds,
                         int32_t capacity, int32_t* count);
    int32_t (*highlight)(double* stream, int32_t length, int32_t mode);
    int32_t (*cleanCopy)(const double* source, int32_t words, double* destination, int32_t capacity, int32_t* written);
    int32_t (*expand)(const double* in, int32_t n, double* out, int32_t capacity, int32_t* written);
    int32_t (*nextCommand)(int32_t* number, int32_t* count, int32_t* positions, int32_t* kinds);
    int32_t (*openWindow)(int32_t window);
    void (*question)(int32_t number, int32_t icon, int32_t buttons, int32_t defaultButton, int32_t* answer);
    int32_t (*textBox)(int32_t x, int32_t y, const char* guideText, const char* prompt, const char* defaultText,
                       int32_t defaultLength, char* result, int32_t capacity, int32_t* length);
    int32_t (*imagePlane)(int32_t* figure, int32_t* source, int32_t* event, int32_t* picked);
    int32_t (*changeHook)(int32_t key, const double* figure, int32_t words);
    int32_t (*writeFigure)(int32_t* figure, double* stream, int32_t n, int32_t* position);
    int32_t (*changeNotice)(const int32_t* numbers, int32_t count);
};
KV_EXPORT const struct BqModeServices* bqModeServices(void);
// nullptr restores the defaults.
KV_EXPORT void bqSetModeServices(const struct BqModeServices* services);

// The tolerance angle of 曲面化 (radians; 0 until first asked).
KV_EXPORT extern double bqSmoothAngle;

KV_END_C

#ifdef __cplusplus
namespace kv::transform {

// The editor of each editor class that has one; a class without a row
// leaves its entry chosen and waits, as class 1000 does.
struct EditorRow {
    int16_t editorClass;
    BqEditorFn editor;
};
BqEditorFn editorOfClass(int32_t editorClass);

// The first entry to edit of a stream: past a leading attribute push, and
// past a face or figure reference to its first part.
int32_t firstEntryToEdit(const double* stream, int32_t words);

}  // namespace kv::transform
#endif
