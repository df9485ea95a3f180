// The texture windows of the material panels: the browser (244), a grid of
// the library's top-level textures; the registration window (243), a grid
// of the registration folder's image files; the texture maintenance behind
// them (in-use checks, renaming, deletion, reload) and making a texture the
// current one.
//
// Invariants
//  - Every change of the library made here is one undoable step with its
//    caption; a deletion's attribute-set changes belong to the same step.
//  - A texture used by an element, a layer-group cell or a view background
//    is never deleted.
//  - Grids are laid out again at every opening and after a resize; the first
//    visible index survives closing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/export.h"

extern "C" {

// Lays out 244 unless it is shown, opens it and draws it. 0; 1 (azerr 1).
KV_EXPORT int32_t bcOpenTexBrowser(void);
// Redraws the browser's grid (nothing when 244 is not shown). 0; 1 (azerr 1).
KV_EXPORT int32_t BCZBDP(void);
// The undo and redo restore: the browser redrawn.
KV_EXPORT int32_t bcTexBrowserUndoHook(const int32_t* words, int32_t count);
// The material panel's colours and the browser redrawn.
KV_EXPORT void bcTexBrowserRefresh(void);
// An event of 244. Mode 0: a chosen texture becomes current and the changed
// records go into buffer (*count words); mode 1 (a one-word buffer): *count
// the chosen texture's id, nothing changes. 0 consumed, 1 not handled.
KV_EXPORT int32_t BCZBPT(int32_t mode, int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity,
                         int32_t* count);

// Lays out, opens and draws 243. 0; 1 (azerr 1).
KV_EXPORT int32_t bcOpenTexRegister(void);
// An event of 243: a file clicked is registered and made current.
KV_EXPORT int32_t BCZAPT(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count);

// 1 when elements use the texture (or a used tile cut from it), else 0.
KV_EXPORT int32_t bcTexIsLinked(int32_t texture);
// 1 when a layer-group cell's attributes name the texture (or the cells
// cannot be listed), else 0.
KV_EXPORT int32_t BCTDCKL(int32_t texture);
// 1 when one of the view windows shows the texture behind it, else 0.
KV_EXPORT int32_t bcTexIsBackground(int32_t texture);
// Deletes the texture with its tiles (level 1). 0; 1 (azerr 1).
KV_EXPORT int32_t bctdelTwin(int32_t level, int32_t texture);
// Reloads the texture's display in every view after its image changed.
KV_EXPORT void bcrtdl(int32_t texture);
// The texture becomes the current set's, sized from its pixels (640 pixels
// give 500), and shows in the panels.
KV_EXPORT void bcShowTexture(int32_t texture);

}  // extern "C"

namespace kv::materials {

// The cells (70 x 80 slots) of a width x height grid.
void texGridSize(int32_t width, int32_t height, int32_t* rows, int32_t* columns);
// The browser's grid, scroll flag and first visible index now.
void texBrowserGrid(int32_t* rows, int32_t* columns, int32_t* scroll, int32_t* first);
void setTexBrowserFirst(int32_t first);
// The registration window's grid and first visible index, its files.
void texRegisterGrid(int32_t* rows, int32_t* columns, int32_t* scroll, int32_t* first);
const std::vector<std::string>& texRegisterFiles();

// The browser's popup commands on a texture (2 rename, 3 delete). Rename:
// 0 renamed, 1 nothing to do, 2 a texture has the name (13002), 3 failed.
// Delete: 0 deleted, 1 in use (13006), 3 failed.
int32_t texRenameCommand(int32_t texture, const char* name, int32_t length);
int32_t texDeleteCommand(int32_t texture);

// What the texture windows wait on and tell, replaceable by tests.
struct TexWindowsIo {
    // The cell of the last event.
    void (*cell)(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) = nullptr;
    // A name typed over a cell of 244: 0 entered, else cancelled.
    int32_t (*keyIn)(int32_t row, int32_t column, const char* initial, int32_t initialLength, char* buffer,
                     int32_t capacity, int32_t* length) = nullptr;
    // The popup of a texture shown (its 編集 greyed or not).
    void (*popup)(int32_t menu) = nullptr;
    // The next command of the popup's program: 0 with *command, else none.
    int32_t (*command)(int32_t* command) = nullptr;
    void (*message)(int32_t number, int32_t value) = nullptr;
};
TexWindowsIo& texWindowsIo();
// The windows' state back to its start.
void resetTexWindows();

}  // namespace kv::materials

// ---- the texture parameter panel (246) ----

extern "C" {

// Opens 246 (spin pictures, combo entries the first time), draws it. 0; 1 (azerr 1).
KV_EXPORT int32_t bcOpenTexParams(void);
// Redraws 246 from the current set: preview, list button, the five values, combos.
KV_EXPORT void bcDrawTexParamPanel(void);
// Fit mode without a change: the page's ﾌｨｯﾄ pressed and the panel's two
// sizes grey.
KV_EXPORT void bcShowFitSizes(void);
// The panel's preview cell filled with its ground (when the panel is shown).
KV_EXPORT void bcClearTexPreview(void);
// An event of 246: buttons, combos, spins on the repeat timer, key-in.
KV_EXPORT int32_t BCZTPT(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count);
// The mapping-axis combo's entry: the axis state, -1 free (no entry).
KV_EXPORT int32_t TexBrowserListSel(void);

}  // extern "C"

namespace kv::materials {

// The axis state (-1 free, 0 自動, 1 Ｘ指定, 2 Ｙ指定, 3 Ｚ指定) and the
// texture angle in degrees the panel keeps.
void texAxisState(int32_t* state, double* angle);
void setTexAxisState(int32_t state, double angle);
// The frame axes of a state turned about its w axis by angle (state 0 the
// other way); origin untouched.
void texBaseFrame(int32_t state, double angle, double* u, double* v, double* w);
// 1 while the spin repeat timer runs.
int32_t texRepeatTimer();

// What the parameter panel waits on and asks, replaceable by tests.
struct TexParamsIo {
    void (*cell)(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) = nullptr;
    // The control of a button or combo event (pane, field; 0 none).
    void (*control)(int32_t* p, int32_t* f) = nullptr;
    // The selection of combo (4, f), -1 none.
    int32_t (*comboSelection)(int32_t f) = nullptr;
    // A number typed over value row: 0 entered, else cancelled.
    int32_t (*keyIn)(int32_t row, const char* initial, int32_t initialLength, char* buffer, int32_t capacity,
                     int32_t* length) = nullptr;
    // The timer of an event 18, whether the left button is held, the cell under the mouse.
    int32_t (*timerId)() = nullptr;
    int32_t (*leftHeld)() = nullptr;
    void (*cellUnderMouse)(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) = nullptr;
    // The repeat timer started (1) or stopped (0).
    void (*timer)(int32_t on) = nullptr;
    // The image through the edit dialog: *count its words, 0 cancelled.
    int32_t (*edit)(double* image, int32_t capacity, int32_t* count) = nullptr;
    void (*message)(int32_t number, int32_t value) = nullptr;
};
TexParamsIo& texParamsIo();
void resetTexParams();

}  // namespace kv::materials
