// The PLY import window (sub-window 178: CANCEL, O K, OPTION) and its
// option window (187: the unit factor, the use of normals and colours).
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "layers/importdialog.h"

KV_BEGIN_C

// The import window; neither argument is read. 0 go on with the import, -1
// cancelled, 1 the window cannot be opened or shown.
KV_EXPORT int32_t blpImportWindow(const char* name, int32_t length);
// The option window: 0 left normally (the check boxes read), -1 left with
// the end-input event (the options put back), 1 it cannot be opened, 2 it
// cannot be shown. *window and *event the event it was left with (*event -1
// for a cancel or close, or when the window cannot be opened or shown).
KV_EXPORT int32_t blpOptionWindow(int32_t* window, int32_t* event);

KV_END_C

namespace kv::sxf {
// Where the two windows take their events from; tests replace them.
using PlyWindowIo = kv::layers::ImportDialogIo;
PlyWindowIo& plyWindowIo();
void resetPlyWindowIo();
}  // namespace kv::sxf
