// The exchange work state shared by the import, the export, the clipboard
// copy and paste and the sheet settings: five keyed id lists in the
// session's scratch database, the ids of three named frame sets of the
// current drawing, the stream position, the export switches and the part
// target of a drawing registered as a part.
//
// Lists (key -> value): 1 objects, 2 figures and other records, 3 groups,
// layers, cells, parts and the like, 4 attribute items and sets, 5 pairs
// (attribute record, item) whose values are re-mapped after an import.
// Lists 1-4 hold one entry per key; list 5 may repeat a key but never a
// pair. Statuses are returned and left in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

// The cached ids of the current drawing's frame sets (0: none).
typedef struct ExchangeFrameCache {
    int32_t database;
    int32_t paper;        // "ST.用紙枠"
    int32_t range;        // "ST.範囲枠"
    int32_t rangeParent;  // its first relation-7 record
    int32_t openings;     // "@@開口"
    int32_t parts;        // "部品ＤＢ", the set the parts belong to
} ExchangeFrameCache;

// Where the stream stands: kind 1 sheet, 2 drawing, 3 model.
typedef struct ExchangeImportState {
    int32_t kind;
    int32_t version;
    int32_t layer;
    int32_t group;
    int32_t cell;  // 0 not known, -1 none
    int32_t frame;
    int32_t sheetCreated;
    int32_t groupCreated;
    int32_t newLayers;
    int32_t partSkip;  // > 0 an existing part skipped, < 0 minus a part being made
    int32_t savedCell;
    int32_t savedFrame;
    int32_t target;  // the record a drawing import fills
} ExchangeImportState;

KV_BEGIN_C

KV_EXPORT void ceRefreshFrameIds(void);
KV_EXPORT void ceKeySetsDrop(void);
KV_EXPORT int32_t ceWorkListGet(int32_t list, int32_t key, int32_t* value);
KV_EXPORT int32_t cekput(int32_t list, int32_t key, int32_t value);
KV_EXPORT int32_t ceWorkListAdd(int32_t list, int32_t key, int32_t value);
KV_EXPORT int32_t ceWorkListHasPair(int32_t list, int32_t key, int32_t value);
KV_EXPORT int32_t ceWorkListDelete(int32_t list, int32_t key);
KV_EXPORT int32_t ceWorkListMarkSkipped(int32_t list, int32_t key);
KV_EXPORT void ceWorkListCounts(int32_t* counts);
// All entries in key order; 0 and *n; 1 more than capacity (*n unset); -2 a
// read failed.
KV_EXPORT int32_t ceWorkListDump(int32_t list, int32_t* keys, int32_t* values, int32_t capacity, int32_t* n);
KV_EXPORT int32_t ceNewObjectId(int32_t id);
KV_EXPORT int32_t ceNewPackedItem(int32_t word);
KV_EXPORT int32_t ceExportOptionGet(int32_t n);
KV_EXPORT void ceExportOptionSet(int32_t n, int32_t value);
// 0 prepared; 1 the part exists; 2 a name over 256 bytes; 3 no member record.
KV_EXPORT int32_t ceImportPartTarget(const char* className, int32_t classLength, const char* partName,
                                     int32_t partLength);
// The prepared target: 0; 1 none prepared (nothing written).
KV_EXPORT int32_t ceImportPartTargetGet(char* className, int32_t* classLength, char* partName, int32_t* partLength,
                                        int32_t* record);

KV_END_C

#ifdef __cplusplus
namespace kv::qvf {

ExchangeImportState& importState();
const ExchangeFrameCache& frameCache();

// The part target a drawing import fills.
struct PartTarget {
    char className[257];
    int32_t classLength;
    char partName[257];
    int32_t partLength;
    int32_t record;
};
const PartTarget& partTarget();

// Selects the scratch database for its lifetime and gives the caller's
// current database back.
class ScratchScope {
public:
    ScratchScope();
    ~ScratchScope();
    ScratchScope(const ScratchScope&) = delete;
    ScratchScope& operator=(const ScratchScope&) = delete;
    bool ok() const { return scratch_ > 0; }

private:
    int32_t previous_ = 0;
    int32_t scratch_ = 0;
};

// The record importer's own state, put back with the work state.
void resetRecordState();
// Empties what the importer maps across the records of one read.
void resetImportMaps();

// Tests: the list files and the scratch database in use (0: the session's).
void setScratchDatabase(int32_t db);
int32_t listFile(int32_t list);

}  // namespace kv::qvf
#endif
