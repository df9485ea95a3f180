// The set-up helpers on a drawing's named roots (coordinate system,
// reference time, saved window data), the queries other subsystems make of
// them (comment figures, where a cell belongs), the recorded id lists of the
// scratch database, and the deletion of a drawing's stored screen information.
//
// Invariants
//  - A record of the drawing is only unlinked through the relation the kernel
//    finds holding it on the other side; a link that cannot be found is left
//    as it is, so damaged window data never stops the program.
//  - The recorded id lists are never opened: every report is refused.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
// Finds or creates the drawing's coordinate system and makes it current. 0;
// 1 (azerr 1) no member or figure can be created.
KV_EXPORT int32_t b1InitCoordSystem(void);
// Reads "基準時間" of the current drawing into the shell's copy.
KV_EXPORT void b1LoadReferenceTime(void);
// The shell's copy: the unit (0 minutes, 1 seconds) and date and time words.
KV_EXPORT void b1ReferenceTime(int32_t* unit, int32_t* dateTime);
// Deletes the saved window records and work planes of the current drawing.
// 0; 1 (azerr 1) a deletion failed.
KV_EXPORT int32_t B1WSDL(void);
// Discards the id lists and the window environment record of the scratch database. 0.
KV_EXPORT int32_t b1DropCadEnvView(int32_t flag);
// 0 to 11: where a type-2 record belongs (paired item, set member, cell of
// the sheet, drawing or model; sheet group 10; parts database 11).
KV_EXPORT int32_t b1CellPlace(int32_t record);
// The window-data save into a record of the current database.
KV_EXPORT int32_t b1hszv0(int32_t record);
// Deletes the stored screen information of the current drawing. 0; 2 (azerr
// 2) the window element indexes cannot be deleted.
KV_EXPORT int32_t b1DeleteScreenInfo(void);

// ---- recorded id lists (closed for the whole run) ----
// Refuses the report: 1 (azerr 1), nothing written.
KV_EXPORT int32_t b1WorkListAppend(int32_t kind, const int32_t* ids, int32_t n);
// Switches the deletion recording of the current database off.
KV_EXPORT void b1WorkListDiscard(int32_t flag);
// The records the relation table tool may take its root from: none (*count
// 0, nothing written), whatever the variable "RDB " holds.
KV_EXPORT void b1RootListStub(int32_t* ids, int32_t capacity, int32_t* count);
}

// The relation of partner that holds record (directly or in its own link
// list); false when the kernel shows none.
bool b1PartnerRelation(int32_t partner, int32_t record, int32_t* relation);
// Fills the shell's and the database layer's entries with the routines above.
void b1BindNamedRoots();
