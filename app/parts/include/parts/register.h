// Registering elements of the drawing as parts: the selection cleared of
// what may not become part content, and the base frame's input.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// Drops in place, keeping their order, the keys that may not become part
// content: a member of an operation system (its relation 動作系統親, flag
// 1), an element on a grid-line layer (flag 2) or on a memo layer (flag 4).
// *kept the keys left. Each raised flag is told once, in that order, by a
// warning box (messages 822, 821, 820). The flags.
KV_EXPORT int32_t abFilterSelection(int32_t* keys, int32_t count, int32_t* kept);
// The base frame of a part being registered, placed with the frame tool in
// abPointInputMode from the identity frame. The list's mode cell (window 3,
// pane 3, field 4) cycles the mode meanwhile; a closed list window (3, 5 or
// 6) is closed and the input goes on; other events of windows 5 and 6 are
// passed over. Ends on a placement (*event -1), an end (999), a cancel (3)
// or another window's event: *window the event's source. 0, or abtipa's
// status.
KV_EXPORT int32_t abPickBaseFrame(double* frame, int32_t* window, int32_t* event, double* point);

KV_END_C

namespace kv::parts {

// Where the selection's warnings go: null (the start) shows each in its
// message box.
void setSelectionWarnings(void (*warn)(int32_t number));

}  // namespace kv::parts
