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

// Registers elements as an internal part of the slot. mode 1 (command
// 102) and 2 (101): a name from the parts list or typed, the elements, the
// base frame; 1 attaches each element, 2 merges them into one figure; the
// next name is asked after each part. 3: the given element keys through
// the registration dialog, once. 4 (117): a selection, then the dialog,
// again and again. An existing part of the name is overwritten (not a
// parametric one, message 6; not by elements that place it, 10017). One
// undo step a part ("部品登録", "部品化"); a slot without an open class
// gets "分類1" in a step of its own. *part the part (mode 3, or when the
// parts kind was 2). 0 (also when the user ended); 104 the name cannot be
// registered; 105 no base frame; 106 no work buffer; 140 the dialog
// cancelled; 150 refused or the old content not deleted; the creation's.
KV_EXPORT int32_t abycrt(int32_t mode, const int32_t* keys, int32_t count, int32_t* part);

KV_END_C

namespace kv::parts {

// What abycrt asks the user with; null: the real dialogue.
struct RegisterHooks {
    int32_t (*nameInput)(char* name, int32_t size, int32_t* flag, int32_t* length);
    int32_t (*select)(int32_t* keys, int32_t capacity, int32_t* count);
    int32_t (*dialog)(const int32_t* keys, int32_t count, double* frame, char* cls, int32_t* clsLength, char* name,
                      int32_t* nameLength);
    int32_t (*baseFrame)(double* frame, int32_t* window, int32_t* event);
};
void setRegisterHooks(const RegisterHooks* hooks);

// Where the selection's warnings go: null (the start) shows each in its
// message box.
void setSelectionWarnings(void (*warn)(int32_t number));

}  // namespace kv::parts
