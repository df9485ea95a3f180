// The figure edit dialog, B0EDIT's mode 28: figures picked in the view
// windows or marked in the selected-figure list (289) have their
// parameters, text settings, line-end markers and material shown in the
// figure commands' panels, and a change there is applied to all of them as
// the undo step "図形回転", "パラメーター変更" or "材質変更"; a repeated
// change of one kind merges into the step before until figures are chosen
// again. The dialog has no window of its own.
//
// Invariants
//  - Every way out restores the text settings, the part-scale record, the
//    parameter table (values and key states), point-input option 2 and the
//    material panel's mode, closes the panels it opened and frees its
//    blocks.
//  - Only one kind is edited at a time (the list marks one kind).
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// window and event are the caller's event words (left with the last
// event, 999 when input ended); ids the caller's selection (capacity,
// *count in and out). 0.
KV_EXPORT int32_t c7EditDialog(int32_t* window, int32_t* event, int32_t* ids, int32_t capacity, int32_t* count);
// The settings the dialog's panels overwrite, saved and put back.
KV_EXPORT void c7SaveTextSettings(void);
KV_EXPORT void c7RestoreTextSettings(void);
// Turns the first boxed text (44) of a figure to an absolute angle in
// degrees about the current window's work-plane normal. 0; the figure is
// left as it was when it has no boxed text or there is no current window.
KV_EXPORT int32_t c7ParamMoj(int32_t figure, double angle);

KV_END_C

#ifdef __cplusplus
namespace kv::edit {
// The selected-figure list's input as the dialog calls it (tests script
// it; null: c7SelListInput).
void setDialogListInput(int32_t (*input)(int32_t oneKind, int32_t window, int32_t event, int32_t* ids,
                                         int32_t capacity, int32_t* n));
}  // namespace kv::edit
#endif
