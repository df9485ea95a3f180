// Copying parts between the drawing and the slot's parts-database file: the
// lookups the copy and its callers share.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// The first figure the record holds through the relation (0: every
// data-side relation, 1 upwards) whose member references name the
// referenced record; *found 0 when none. 0 found, 1 not.
KV_EXPORT int32_t abFindKeyedRef(int32_t record, int32_t relation, int32_t referenced, int32_t* found);

// Empties a part of the current slot's kind (1 the drawing, 2 the file)
// before it is filled again: what it owns and contains is deleted, its
// nested parts only unlinked; the entry, its name and class stay. 0; 1 the
// owning relations not listed; 2 no such part or database; the deletion's.
KV_EXPORT int32_t abClearPartIn(int32_t kind, int32_t part);
KV_EXPORT int32_t abClearPart(int32_t part);

// The copy runs on the record copy of db/copyops.h and db/copyqueue.h: the
// graph copy into the target entry is b4CopyEntity with a5CopySetDbs, the
// nested parts come back under b4RelHandleGet(5, 21), a member reference is
// moved with a7SetMemberRef, option banks are b4OptBank/b4OptBankLoad/
// b4OptBankTerm. Not done: a colour map from the source, the record-copy
// check and the set bracket of the file (no routine of this program holds
// them).
//
// Copies one part of the current slot from one kind to the other (1 the
// drawing, 2 the file) with its figures, what they own, its nested parts
// and the shared data they refer to. Mode 0 reuses a target part of the
// same name, mode 1 overwrites it. *targetPart non-zero names a cleared
// part to fill. The register (capacity 0: none) lists +id for a part
// overwritten, -id for a part made, shared by the nested copies. 0; 11 no
// class (or a bitmap reference not rewritten), 12 a class without a name,
// 13 the name not registered, 14 the graph copy failed, 16 work memory or
// part keys, 17 the register full, 99 interrupted; the shared data's. A
// failed copy into the file deletes what it wrote there first.
KV_EXPORT int32_t abychn(int32_t mode, int32_t sourceKind, int32_t sourcePart, int32_t targetKind, int32_t* targetPart,
                         int32_t* textured, int32_t* reg, int32_t capacity, int32_t* count);
// abychn with the relation flags of a part copy: nested parts (21) handed
// back as links to follow, the class link (15) not copied; the open items
// of both kinds kept.
KV_EXPORT int32_t abCopyPart(int32_t mode, int32_t sourceKind, int32_t sourcePart, int32_t targetKind,
                             int32_t* targetPart, int32_t* reg, int32_t capacity, int32_t* count);
// The overwriting copy: the target (when given) cleared, every part it
// nests overwritten once, the overwritten internal parts redisplayed
// (textures excepted). 3 the register not sized; abychn's.
KV_EXPORT int32_t abychx(int32_t sourceKind, int32_t sourcePart, int32_t targetKind, int32_t* targetPart);
// The file's part into the drawing (a part of that name kept), the drawing's
// into the file, and the overwriting copy into the drawing.
KV_EXPORT int32_t abCopyToInternal(int32_t dbPart, int32_t* internalPart);
KV_EXPORT int32_t abCopyToDb(int32_t internalPart, int32_t* dbPart);
KV_EXPORT int32_t abOverwriteInternal(int32_t dbPart, int32_t* internalPart);
// Imports a part of the file: *result the internal part written, or minus
// the existing internal part the user chose to keep. The copy's status.
KV_EXPORT int32_t abImportOnePart(int32_t dbPart, int32_t* result);
// The internal part of the name, else the file's part of the name copied
// in. 0; 1 neither exists; 3 the copy failed.
KV_EXPORT int32_t abFindOrImportPart(const char* name, int32_t length, int32_t* part);
// The import command (110): parts picked or typed in the side list of the
// file are copied in, one undo step each.
KV_EXPORT int32_t ABYCHM(void);

// The shared data of copied records carried into the target.
// The named sets of the records made in the target kind. The first
// failure's status (160).
KV_EXPORT int32_t abCopyRecordSets(int32_t sourceKind, const int32_t* records, int32_t count, int32_t targetKind);
// The set of the source set's name in the target, made (with its partner
// and attribute record) when absent. 0; 160.
KV_EXPORT int32_t abycsk(int32_t sourceDb, int32_t targetDb, int32_t sourceSet, int32_t* targetSet);
// The attribute items of the copied part's records mapped onto the
// target's items. 0; 16 part keys; abCopyAttrItems'.
KV_EXPORT int32_t abycar(int32_t sourceKind, int32_t targetKind, int32_t targetPart);
// One attribute record of the target re-keyed: 0; 1 no free name or a
// sub-item numbered otherwise; 2 a fixed item under another number; 5 an
// item not made.
KV_EXPORT int32_t abCopyAttrItems(int32_t sourceDb, int32_t targetDb, int32_t record);
// The part's image file (a stored bitmap) carried over; a bitmap reference
// carries none. Mode 1 replaces a file of the same name. 0; 2 not
// written; 3 the figure not read.
KV_EXPORT int32_t abycbb(int32_t mode, int32_t sourceKind, int32_t targetKind, int32_t targetPart);
// The option tables the records use made in the target bank (bank 2 the
// file, written back). 0; 2-7 the step that failed.
KV_EXPORT int32_t abCopyOptionTables(int32_t sourceKind, const int32_t* records, int32_t count, int32_t targetKind);
// The option-table ids the records reach, each once. 0; 1 full; the
// reader's + 200.
KV_EXPORT int32_t abCollectOptionIds(const int32_t* records, int32_t count, int32_t* ids, int32_t capacity,
                                     int32_t* found);
// The option tables a figure's parts use (part keys, or without them its
// contained records) in the kind's database. 0; 1 full; a reader's + 100.
KV_EXPORT int32_t abgetopidl(int32_t useKeys, int32_t kind, int32_t figure, int32_t* ids, int32_t capacity,
                             int32_t* found);
KV_EXPORT int32_t abOptionIdsInternal(int32_t figure, int32_t* ids, int32_t capacity, int32_t* found);

KV_END_C

#ifdef __cplusplus
namespace kv::parts {
// Test seams of the copy: an interrupt at a progress position, a graph copy
// that fails into the kind; the user's answer to the overwrite question
// (1 yes), the names the import command is given (as ABYINH) and its side
// list (as abShowSideList).
struct CopyHooks {
    bool (*interrupted)(int32_t position);
    bool (*failGraph)(int32_t targetKind);
    int32_t (*overwrite)();
    int32_t (*input)(char* name, int32_t size, int32_t* flag, int32_t* length);
    int32_t (*showList)(int32_t kind);
};
void setCopyHooks(const CopyHooks* hooks);
const CopyHooks* copyHooks();
bool copyBusy();
// A named set, option table or internal file the running copy made in the
// file, deleted when it fails.
void noteSetMadeInFile(int32_t set);
void noteOptionMadeInFile(int32_t option);
void noteFileMadeInFile(int32_t number);
}  // namespace kv::parts
#endif
