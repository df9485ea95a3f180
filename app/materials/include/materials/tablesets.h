// The line-type, hatch-type and colour-map table sets of a database: the
// named sets LINETYPE, HATTING and COLORMAP under its attribute-table root,
// read into the in-memory tables at start-up and the colour maps stored back
// when the user changes colours.
//
// Invariants
//  - The sets are outside input: every count is checked against the words
//    its record holds, and a record that does not check is skipped.
//  - Loading never leaves a pattern half-copied; what was stored in the
//    pattern pool before a growth stays valid.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

struct LineTypeListsRecord;

extern "C" {

// The hatch types of the HATTING set: code, record id and a flag word; at
// most 100, in set order.
struct HatchTypeEntry {
    int32_t code = 0, record = 0, flag = 0;
};
struct HatchTypeTable {
    static constexpr int32_t kCapacity = 100;
    int32_t count = 0;
    HatchTypeEntry entries[kCapacity];
};
KV_EXPORT HatchTypeTable* bcHatchTypeTable(void);

// The three sets of the current database into the line-type lists, the hatch
// types (each one's stipple handed to the fill lists) and the colour tables.
// A missing set is skipped; records of other codes or names are ignored.
KV_EXPORT void bcGetTableSets(void);
KV_EXPORT void bcTableLoader(void);
// The whole named colour table into the COLORMAP set of the current database
// (one member a name, made when missing); another name does nothing.
KV_EXPORT void bcStoreColorMap(const char* name);
KV_EXPORT void bcSaveColorMap(const char* name);
// NORIXCOL entries first .. first + count - 1 set to the RGB triples, stored,
// each one's closeness to the background marked and its display list
// compiled again in every view. 0; 1 (azerr 1) a range outside the table.
KV_EXPORT int32_t bcSetPaletteColors(int32_t first, int32_t count, const int32_t* rgb);
// The record added to the set under the default relation. 0; 1 (azerr 1)
// already a member; 2 (azerr 2) a relation name that is not empty; 3 (azerr
// 3) not a set or a record.
KV_EXPORT int32_t bcAddSetMember(int32_t set, const char* relation, int32_t record);
// The CIE76 distance of two colours (0-255 each) over 100; 0 when equal.
KV_EXPORT float bcColorDistance(const int32_t* a, const int32_t* b);

}  // extern "C"

namespace kv::materials {

// The line-type lists as the figure settings read them: the plain (code 1)
// types, codes 2-10000 and codes 10001-20000 with their patterns. Rebuilt by
// each load.
const LineTypeListsRecord* lineTypeListsRecord();
// The hatch types and the record back to their start.
void resetTableSets();

}  // namespace kv::materials
