// Keeping the drawing's parts directories sound outside the commands: where
// a record lies in the parts tree, the clean-up of parts placed nowhere at
// optimisation, database ids renewed on saving, the data-version steps of
// parts, and the redisplay of door and window placements.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// The directory a record's outermost container belongs to: *directory 3
// the "BUHIN   " directory, 2 the "BUHIN2D " one; *kind the class's
// reserved kind when 2, 3 or 4, else 0. 0; 1 (azerr 1) neither directory.
KV_EXPORT int32_t abPartDirectoryOf(int32_t record, int32_t* directory, int32_t* kind);

// Deletes the parts placed nowhere of the kinds the flag bits ask (2
// parts, 4 textures, 8 hatchings), the parts only their placements inside
// them used with them, then the classes left empty (hatching classes with
// flag 8, the others but textures with flag 2; texture classes stay). The
// current slot is given back. 0; 2 no work memory; a deletion's status.
KV_EXPORT int32_t abcsdl(int32_t flags);
// Deletes one orphan part with its picture file and then, recursively, the
// parts its own placements used that are placed nowhere now (not those of
// later[0..laterCount), which the caller deletes itself). 0; abDeleteKey's.
KV_EXPORT int32_t abDeleteOrphanPart(int32_t part, int32_t flags, const int32_t* later, int32_t laterCount);

// Deletes a class of the current slot's internal parts with its parts and
// every placement of them (placements as drawing elements, with their
// change notice). 0; 150 a placement or part not deleted; 113 the open
// item not closed; 107 the class not deleted. Reports under "ABYDMN".
KV_EXPORT int32_t ABYDMN(int32_t cls);

// The maintenance commands of the drawing's internal parts, each change
// one undo step, each dialogue going on until the user ends it: 103 rename
// a part, 104 move a part to another class, 105 delete a part with its
// placements (refused, 18, for a part placed inside another part; ended,
// 7, for one placed in the 2D CAD group), 106 delete a class with its
// parts and their placements, 113 rename a class (17 for a reserved name).
// 0 ended by the user; else the failing step's status (the step rolled back).
KV_EXPORT int32_t ABYNMM(void);
KV_EXPORT int32_t ABYBUM(void);
KV_EXPORT int32_t ABYDLM(void);
KV_EXPORT int32_t ABYDBM(void);
KV_EXPORT int32_t abRenameClass(void);
// The popup's 部品削除: the list's current internal part deleted with its
// placements after an OK, one step. 0; 9 no internal part current; 2
// placed in a part (18) or in the 2D CAD group (7); 1 cancelled; 3 no
// answer; 4 a placement, 5 the part not deleted (the step rolled back).
KV_EXPORT int32_t abmhyo_del(void);
// The part's name entry moved into the new class's index, which moves its
// class link; equal classes: nothing. 0; 106 not removed; 104 not registered.
KV_EXPORT int32_t abMovePartToClass(int32_t part, int32_t oldClass, int32_t newClass);

// The slots' database ids that equal oldId become newId.
KV_EXPORT void abReplaceDbId(int32_t oldId, int32_t newId);

// The index control-block link of both directories and their classes moved
// up (direction 1: data relation 6 to prefix slot 8) or down (any other
// value). A link found at neither place is left and reported.
KV_EXPORT void abycb4Twin(int32_t direction);
// The figures of the parts' contents given their reference pass (the step
// from data version 15 to 16).
KV_EXPORT void abycb4(void);
// The figures the parts hold through unnamed relations, placed in a
// coordinate system, given their reference pass (18 to 19).
KV_EXPORT void abycb4Twin2(void);
// Door and window placements of 36 data words given the part's default
// values from word 37 (at most 12 words); parts and placements that cannot
// take them are reported on the diagnostic channel. 1 (azerr 1) when
// anything was reported, else 0 (the step from data version 9 to 10).
KV_EXPORT int32_t abCheckBuhinVar(void);

// Redraws the placements of the window class (mode 0), the door class (1)
// or both (2) of slot 2's internal parts; slot 2 stays current.
KV_EXPORT void abRedisplayDoorsWindows(int32_t mode);

KV_END_C

namespace kv::parts {

// What the internal parts' commands ask the user with; null entries: the
// parts list, the name input for parts and classes (a typed name or a pick),
// the OK/Cancel box (1 OK, 2 Cancel, 0 no answer) and the input box a new
// name is typed into, started with the old one.
struct InternalHooks {
    int32_t (*showList)(int32_t kind);
    int32_t (*name)(char* name, int32_t size, int32_t* flag, int32_t* length);
    int32_t (*className)(char* name, int32_t size, int32_t* flag, int32_t* length);
    int32_t (*ask)(int32_t number);
    int32_t (*newName)(const char* old, int32_t oldLength, char* out, int32_t capacity, int32_t* length);
};
void setInternalHooks(const InternalHooks* hooks);

}  // namespace kv::parts
