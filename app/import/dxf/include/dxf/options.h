// The DXF import's options window (sub-window 174): one pane per option
// with a radio button per value, set the moment it is clicked, and the
// three offsets typed with one decimal. The layer dialog opens it from its
// OPTION button. Its input comes through kv::dxf::dxfDialogIo, which tests
// script.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "layers/importdialog.h"

#ifdef __cplusplus
inline constexpr int32_t kDxfOptionsWindow = 174;
#endif

KV_BEGIN_C

// Shows the options and runs the window's loop. 0: ended on an event it
// does not take, handed out in *window and *event (*event -1 after the
// right button or the close box); -1: input ended (999). When the window
// cannot be opened azerr is 1, shown 2, with *event -1 (result 0).
KV_EXPORT int32_t bdopsi(int32_t* window, int32_t* event);

KV_END_C

namespace kv::dxf {
// Where the options window and the layer dialog get their input and show
// their boxes; the defaults go through the point input and the toolkit.
struct DxfDialogIo : kv::layers::ImportDialogIo {
    // A warning box of the given text.
    void (*box)(const char* text) = nullptr;
    // A catalogue message for a routine with its value.
    void (*message)(const char* routine, int32_t number, int32_t value) = nullptr;
};
DxfDialogIo& dxfDialogIo();
void resetDxfDialogIo();
}  // namespace kv::dxf
