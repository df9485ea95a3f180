// Registering elements of the drawing as parts: the selection cleared of
// what may not become part content.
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

KV_END_C

namespace kv::parts {

// Where the selection's warnings go: null (the start) shows each in its
// message box.
void setSelectionWarnings(void (*warn)(int32_t number));

}  // namespace kv::parts
