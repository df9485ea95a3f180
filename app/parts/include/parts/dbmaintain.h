// Renaming, reclassifying and copying parts of the slot's parts-database
// file (commands 201, 202 and 205): one part a run, without undo; the file
// is written back when the slot is closed with a disposition that writes it.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// Command 201: a part of the file renamed. The new name is registered
// before the old one is removed, so a failure keeps the part under its old
// name. 0; 104 the new name not registered; 106 the old one not removed;
// 150 the derived record not deleted; the list's or input's.
KV_EXPORT int32_t ABYNMH(void);
// Command 202: a part of the file moved to a class of the file (made when
// the file lacks it). 0; abMoveDbPartToClass's; the list's or input's.
KV_EXPORT int32_t ABYBUH(void);
// Command 205: an internal part copied into the file, unless the file holds
// that name already. 0; abCopyToDb's; the list's or input's.
KV_EXPORT int32_t ABYCMH(void);
// The part's name entry moved from the old class's index to the new one's,
// which moves its class link. 0; 109 not removed; 108 not registered.
KV_EXPORT int32_t abMoveDbPartToClass(int32_t part, int32_t oldClass, int32_t newClass);

KV_END_C

namespace kv::parts {

// What the commands ask the user with; null entries: the parts list, the
// name input (a typed name or a pick) and the key-in window 33.
struct DbFileHooks {
    int32_t (*showList)(int32_t slot, int32_t kind);
    int32_t (*name)(char* name, int32_t size, int32_t* flag, int32_t* length);
    int32_t (*keyIn)();
    // The removal of a file part's name (tests inject its failure).
    int32_t (*removeName)(const char* name, int32_t length);
};
void setDbFileHooks(const DbFileHooks* hooks);

}  // namespace kv::parts
