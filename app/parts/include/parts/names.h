// The name index of a parts directory: classes in the directory's class
// index, parts in the own index of their class, every entry keyed by the
// first 24 bytes of the name (blank padded) and told apart by the whole
// name in the record's name record. Names are a text and a length; a
// negative length stands for the text's own length where the routine says so.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C
// One name in one index: 0 found (entry, 7 words, filled), 1 not found, 3 keyed-file error.
KV_EXPORT int32_t abfget(int32_t index, const int32_t* key, const char* name, int32_t length, int32_t* entry);
KV_EXPORT int32_t abFindNameIn(int32_t kind, const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t abFindName(const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t abFindLibraryName(const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t abFindClassId(int32_t kind, const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t abFindClass(const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t abFindLibraryClass(const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t abFindClassIn(int32_t kind, int32_t slot, const char* name, int32_t field, int32_t* id);
KV_EXPORT int32_t abFindInList(const char* name, int32_t field, int32_t slot, int32_t* id);
// The class in the slot's file when one is open there, else in the drawing's
// directory, made the open item; 0 (*id 0 when absent), 1, 2 as abFindClassIn.
KV_EXPORT int32_t abFindSlotClass(const char* name, int32_t field, int32_t slot, int32_t* id);
KV_EXPORT int32_t abFindInList2(const char* name, int32_t field, int32_t slot, int32_t* id);
KV_EXPORT int32_t abRegisterNameIn(int32_t kind, const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t abRegisterName(const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t abRegisterLibraryName(const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t abAddClassIn(int32_t reserved, int32_t kind, const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t abAddClassName(const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t abAddLibraryClass(const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t abFindOrAddEntry(int32_t reserved, int32_t kind, const char* name, int32_t length, int32_t slot,
                                   int32_t* id);
KV_EXPORT int32_t abFindOrAddClass(const char* name, int32_t length, int32_t slot, int32_t* id);
KV_EXPORT int32_t abFindOrAddLibraryClass(const char* name, int32_t length, int32_t slot, int32_t* id);
KV_EXPORT int32_t abRenameClassIn(int32_t kind, int32_t slot, int32_t cls, const char* name, int32_t length);
KV_EXPORT int32_t abRenameDrawingClass(int32_t cls, const char* name, int32_t length);
KV_EXPORT int32_t abRenameLibraryClass(int32_t cls, const char* name, int32_t length);
KV_EXPORT int32_t abRemoveName(int32_t kind, int32_t index, const char* name, int32_t length);
KV_EXPORT int32_t abRemoveCurrentName(const char* name, int32_t length);
KV_EXPORT int32_t abRemoveLibraryName(const char* name, int32_t length);
KV_EXPORT int32_t abRemoveItemName(int32_t kind, int32_t slot, int32_t item);
// The instance records of the parts (relation 20, data word 1 set; with
// lineOnly, those placing it as a line member), each once: 0, 1 more than
// capacity (count 0).
KV_EXPORT int32_t abqklst(const int32_t* parts, int32_t count, int32_t lineOnly, int32_t* out, int32_t capacity,
                          int32_t* n);
// Deletes a part or class entry of the current index and its record tree:
// 0, 1 deletion failed, 2 name or entry not found.
KV_EXPORT int32_t abdelk(int32_t kind, int32_t item);
KV_EXPORT int32_t abDeleteKey(int32_t item);
KV_EXPORT int32_t abDeleteLibraryKey(int32_t item);
// While on, deletions leave the global name index as it is.
KV_EXPORT void abSetKeepGlobalIndex(int32_t on);
// The parts that use the part through their instances, directly or through
// other parts (with lineOnly, only those whose instance places it as a line
// member): 0, 1 more than capacity (count 0).
KV_EXPORT int32_t abqblst(int32_t part, int32_t lineOnly, int32_t* out, int32_t capacity, int32_t* n);
// 1 when the part has instances or is used by another part, 0 not, 2 a listing failure.
KV_EXPORT int32_t abIsPartUsed(int32_t part, int32_t lineOnly);
// 1 when a figure the instance record relates to (one record through a
// data-side relation) is a line member (code 159) placing the part, else 0.
KV_EXPORT int32_t abIsLineMember(int32_t record, int32_t part);
// The first part of the current kind-1 index whose name begins with the
// text (at most 24 bytes): 0 (id 0 when none), 1 no index, status * 1000 + 2.
KV_EXPORT int32_t abFindKeyPrefix(const char* text, int32_t length, int32_t* id);
// Relation 16 of the item, from the cursor (0 first) as m_a4sf.
KV_EXPORT void abListMembers(int32_t item, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor);
KV_EXPORT void abListLibraryMembers(int32_t item, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor);
KV_EXPORT void abListInstances(int32_t item, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor);
KV_EXPORT int32_t abGetItemNameIn(int32_t kind, int32_t item, char* buffer, int32_t size, int32_t* length);
KV_EXPORT int32_t abGetItemName(int32_t item, char* buffer, int32_t size, int32_t* length);
KV_EXPORT int32_t abGetItemName2(int32_t item, char* buffer, int32_t size, int32_t* length);
KV_EXPORT int32_t abGetLibraryItemName(int32_t item, char* buffer, int32_t size, int32_t* length);
KV_EXPORT int32_t abGetLibraryItemName2(int32_t item, char* buffer, int32_t size, int32_t* length);
// 1 a text of 256 bytes or more, 2 "窓" or "扉", 3 "テクスチャー", 4 "ハッチング", 5 "%&...", else 0.
KV_EXPORT int32_t abIsReservedClass(const char* name, int32_t length);
// 1 when bit 0 of the part's integer field 2 is clear.
KV_EXPORT int32_t abPartFlagClear(int32_t part);
KV_EXPORT void abSetPartFlag(int32_t part, int32_t clear);
// The reserved class (2-5) of the part's class, else 0.
KV_EXPORT int32_t partClass(int32_t part);
KV_END_C

// Older names of the same routines.
inline constexpr auto* abGetOwnerSet = &abListMembers;
inline constexpr auto* abGetPartDbParents = &abListInstances;
inline constexpr auto* abListPlacements = &abListInstances;
inline constexpr auto* abRemoveNameLevel1 = &abRemoveCurrentName;
