// Dispatch of messages that a busy loop takes from the queue for windows the
// program does not own: messages for the program's own frames and pane
// windows are dropped, so input aimed at them while it is busy is discarded.
#pragma once
#include "hlwaz/export.h"
#include "kvui/window.h"

extern "C" {
// Dispatches the message unless its window is a frame, a canvas or a panel of
// the window tables; a null message does nothing.
KV_EXPORT void myDispatchForeign(const kvui::Msg* msg);
}
