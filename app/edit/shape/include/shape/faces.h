// Small services of the edit command: a figure's faces turned over, a
// figure's material picked up for the material panel, and the edit inputs'
// option panel and transform handle under the names the shape edits use.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Turns every face of the figure over and recomputes the stored normals,
// writing the figure back and sending the modified notice. 0 (also with
// message 4019 when it has no face or polyface); 1 reading reported a
// status; 2 the figure cannot be read or stored; 3 the notice failed.
KV_EXPORT int32_t b0rvpl(int32_t figure);
// The attributes in force at the figure's first element (its cell's
// attribute record under them) with its texture mapping: mode 0 into
// buffer (capacity and *words in 4-byte words), modes 1 and 2 into the
// material panel. 0; 1 buffer too small; 2 the attribute stack cannot be
// saved, pushed or read; 3 the figure cannot be read or is empty.
KV_EXPORT int32_t B0ZHPZ(int32_t mode, int32_t figure, int32_t* buffer, int32_t capacity, int32_t* words);
// B0ZHPZ for modes 1 and 2 without a buffer.
KV_EXPORT void b0ZhpzPick(int32_t mode, int32_t figure);

// The option sub-window of an option kind (0, 1, 2, 4) in edit mode 1 or
// 2, opened with the values and shown; *window 0 when there is none or it
// cannot be shown. Returns 0.
KV_EXPORT int32_t b0EditOptionPanel(int32_t mode, int32_t kind, const double* values, int32_t count,
                                    int32_t* window);
// The copy count last entered.
KV_EXPORT void b0EditCopyCount(int32_t* count);
// Closes an option sub-window (0: none).
KV_EXPORT void b0CloseOptionPanel(int32_t window);
// The transform handle of kind 3 at the figures' box as shown in the view
// window, sized by its largest half extent; and taken away.
KV_EXPORT void b0EditHandleShow(int32_t window, const int32_t* figures, int32_t count);
KV_EXPORT void b0EditHandleErase(void);

KV_END_C
