// Deleting parts and classes of the slot's parts-database file (commands
// 203 and 204, inside the command loop's write session).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// Deletes a class of the slot's file with its parts and every placement of
// them. 0; 110 no file in the slot; 150 a part or placement not deleted;
// 113 the open item not closed; 111 the class not deleted.
KV_EXPORT int32_t ABYDHN(int32_t cls);
// Command 203: parts of the slot's file named or picked in its list, each
// deleted with its placements after an OK, until an empty name. 0; 150 a
// placement not deleted; 110 the part not deleted; the list's or input's.
KV_EXPORT int32_t abDeleteDbPart(void);
// Command 204: classes of the slot's file, each deleted with its parts
// after an OK. 0; 200 no box could ask; 114 the class not deleted; the
// list's or input's.
KV_EXPORT int32_t abDeleteDbClass(void);

KV_END_C

namespace kv::parts {

// What the deletions ask the user with; null: the list window and a box
// (the answer is the pressed button's place, 1 OK).
struct DbDeleteHooks {
    int32_t (*showList)(int32_t slot, int32_t kind);
    int32_t (*partName)(char* name, int32_t size, int32_t* flag, int32_t* length);
    int32_t (*className)(char* name, int32_t size, int32_t* flag, int32_t* length);
    int32_t (*ask)(int32_t number);
};
void setDbDeleteHooks(const DbDeleteHooks* hooks);

}  // namespace kv::parts
