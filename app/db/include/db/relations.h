// Relation names and relation tables of the drawing-database layer.
//
// The kernel knows relations as numbers (0 the default relation, -k prefix
// slot k, +k data-side slot k). This layer names 48 of them (1-48) and four
// prefix relations (-1 ＯＷＮＥＲ, -3 スキーマ親, -4 スキーマ子, -7 名称子) and
// keeps per relation number -10..100 the tables that tell copy and delete
// how to treat it:
//   -1 name order (relation at name position 1..48), -2 kernel slot,
//   -3 partner, -4 kind (1 plain, 2 pair list, 3 member chain, 4 forward,
//   5 backward pointer), -5 category (0 between elements, 1 structural,
//   2 internal), 1 copy follow (first copy mode), 2 copy follow (other
//   modes), 3 delete follow (0 unlink, 1 unless still held, 2 always),
//   4 copy link, 5 and 6 run-time flags (6: the delete collects what it
//   reaches); type 0 the scalar switch (the copy records queued entities).
// Tables 5 and 6 and the scalar have list records (work records of the
// database current when they were made) behind handles.
//
// Names are 12 bytes of Shift-JIS padded with zero bytes; lookups compare
// all 12 bytes unsigned. Every table is process-wide.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Table entry (type 0: the scalar switch whatever the relation); 0 for a
// relation out of range or another type. Also the result.
KV_EXPORT int32_t b4RelFlagGet(int32_t type, int32_t relation, int32_t* value);
KV_EXPORT void b4RelFlagSet(int32_t type, int32_t relation, int32_t value);
// Types 1-6: relations 1..100 take the value; type 0: the scalar switch.
KV_EXPORT void b4RelFlagFill(int32_t type, int32_t value);
// restore 0 saves relations 1..100 of the type (type 0: the scalar) into
// that type's own save area, non-zero puts them back; a restore of a type
// that was never saved changes nothing.
KV_EXPORT void b4RelFlagSave(int32_t type, int32_t restore);
// List record of table 5 or 6 for a relation, or of the scalar (type 0); 0
// when none. Also the result.
KV_EXPORT int32_t b4RelHandleGet(int32_t type, int32_t relation, int32_t* id);
// Deletes that list record (the database that holds it must be current)
// and clears the handle.
KV_EXPORT void b4RelHandleFree(int32_t type, int32_t relation);

KV_EXPORT int32_t b4SetCopyGet(void);
KV_EXPORT void b4SetCopySet(int32_t flag);

// The relation of a name (first 12 bytes, a shorter name zero-padded) and
// its partner (-1 when the partner table says 0); both 0 when unknown.
KV_EXPORT void b4RelByName(const char* name, int32_t length, int32_t* relation, int32_t* partner);
// The relation's name into length bytes (zero-padded, bytes beyond 12 zero);
// 0 gives ＯＷＮＥＲ, -4 スキーマ子, -7 名称子; anything else blanks.
KV_EXPORT void b4RelName(int32_t relation, char* buffer, int32_t length);
// The named relations by number, each name into its slot of slotLength
// bytes; at most room.
KV_EXPORT void b4RelNameList(char* names, int32_t slotLength, int32_t* numbers, int32_t room, int32_t* count);
// Relation numbers in name order; 1 when more than room exist.
KV_EXPORT int32_t b4RelNumbers(int32_t* numbers, int32_t room, int32_t* count);
// Slots of the named relations whose partner is the value, by number; 1
// when a further one did not fit.
KV_EXPORT int32_t b4RelSelect(int32_t partner, int32_t* slots, int32_t room, int32_t* count);
// Number of relations the name table holds a name for: room enough for any
// b4RelSelect.
KV_EXPORT int32_t b4RelInUseCount(void);
// Relations between elements (partner set, kind below 4, category 0),
// ascending; relations null: count only. 0, 5 more than room, 9 no room to
// list them (also in azerr).
KV_EXPORT int32_t c4RelGetIdAll(int32_t* relations, int32_t room, int32_t* count);

// Initialises the layer for the current drawing: sorts the names once per
// run, then loads (or creates) the drawing's schema. Returns 0.
KV_EXPORT int32_t b4DbInit(void);
KV_EXPORT int32_t b4DbInitMode(int32_t mode);
// Forgets the loaded schema of the current drawing. Returns 0.
KV_EXPORT int32_t b4DbTerm(void);

KV_END_C

#ifdef __cplusplus
namespace kv::db {

enum RelationKind : int32_t { kRelNone = 0, kRelPlain = 1, kRelPairList = 2, kRelChain = 3, kRelForward = 4,
                              kRelBackward = 5 };

// Fast readers for the workers (same answers as b4RelFlagGet).
int32_t relPartner(int32_t relation);
int32_t relKind(int32_t relation);
int32_t relDeleteFollow(int32_t relation);
int32_t relFlag(int32_t type, int32_t relation);
// Sets the list record of table 5 or 6 or of the scalar (type 0).
void relHandleSet(int32_t type, int32_t relation, int32_t id);
// Puts the tables back to their start values (tests).
void resetRelationTables();

}  // namespace kv::db
#endif
