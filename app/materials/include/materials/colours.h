// The three named colour tables, the nearest-colour search, the settings
// records that carry the tables, their start-up and end, the attribute
// tables a database keeps under its root, and the dock-bar colour.
//
// Tables: "NORIXCOL" 128 entries (0 the view background, 1-96 the user
// colours, 103 the foreground kept black or white against entry 0, the rest
// fixed colours of the display and the panels), "HYOCOL" 16 (the table
// windows), "RTBLCOL" 50. An entry is three int32, meant 0-255, stored as
// given. Names are compared exactly. Failures store their status in azerr.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// ---- table access ----
// count entries from start into out (3 * count int32). 0; 1 (azerr 1) for
// an unknown name, a negative start or count, or a range past the end:
// out untouched.
KV_EXPORT int32_t bcGetPaletteColors(const char* name, int32_t start, int32_t count, int32_t* out);
// Writes count entries from start; the same checks. Writing NORIXCOL from
// entry 0 then sets entry 103 to the contrast of the new entry 0.
KV_EXPORT int32_t bcPutPaletteColors(const char* name, int32_t start, int32_t count, const int32_t* in);
// *out 128, 16 or 50; 0 for any other name.
KV_EXPORT void bcPaletteSize(const char* name, int32_t* out);
KV_EXPORT void bcUserColorFirst(int32_t* out);  // 1
KV_EXPORT void bcUserColorLast(int32_t* out);   // 96
// Black when a component of in exceeds 128, else white.
KV_EXPORT void bcContrastColor(const int32_t* in, int32_t* out);

// ---- nearest colour ----
// *out the user colour (1-96) nearest to three floats 0-1 (times 255,
// truncated); ties give the lower number, nothing within reach gives 1. 0.
KV_EXPORT int32_t bcNearestColor(const float* rgb, int32_t* out);
// The same for three int32 0-255.
KV_EXPORT int32_t bcNearestColorRgb(const int32_t* rgb, int32_t* out);
// *out the 0-based index of the nearest of n entries (three int32 each) of
// list to rgb (clamped to 0-255); 0 when none is nearer than 65536. 0.
KV_EXPORT int32_t bcNearestInList(const int32_t* rgb, const int32_t* list, int32_t n, int32_t* out);

// ---- settings records ----
// Records 20017 (NORIXCOL, 194 words) and 20024 (HYOCOL, 25 words) at `at`
// with room for room 8-byte words; *used the words written (219). 0, or 1
// (azerr 1) when a record does not end strictly before the end of the room
// (20017 stays written when only 20024 does not fit).
KV_EXPORT int32_t bcPutColorTables(int64_t* at, int32_t room, int32_t* used);
// Applies the records 20017 among length 8-byte words of records: formats 0
// (192 payload words: entries 104, 105 get their defaults), 1 and 2 (mark 2
// in the last word); shorter ones and damaged headers are refused (a
// diagnostic line), 20024 is read and not applied. The display follows.
KV_EXPORT void bcLoadColorTables(const int64_t* records, int32_t length);

// ---- start-up and end ----
// The tables' names and the state the colour Parts keep, set up at start-up.
KV_EXPORT void bcInitTables(void);
// The three colour maps read from the window database (current meanwhile),
// then handed to the window layer's palettes.
KV_EXPORT void bcLoadColourTables(void);
// NORIXCOL, HYOCOL and RTBLCOL to palettes 0, 1, 2 of the window layer; a
// table never loaded leaves its palette as it is.
KV_EXPORT void bcPushPalettes(void);
// Frees the lists of the colour Parts at the end.
KV_EXPORT void bcFreeTables(void);

// ---- attribute tables of the current database ----
// *out the root of the attribute tables (variable "属性表" of record 1),
// made when missing; 0 when it cannot be made. Returns 0, 1 (azerr 1) none.
KV_EXPORT int32_t bcAttrTableRoot(int32_t* out);
// The named table under the root: 0 with *out, 1 none (*out 0).
KV_EXPORT int32_t bcFindAttrTable(const char* name, int32_t* out);
// The same; made and linked to the root when missing: 1 found, 0 made,
// 2 (azerr 2) it cannot be made (*out 0).
KV_EXPORT int32_t bcFindOrCreateAttrTable(const char* name, int32_t* out);
// The next member of a table (oldest first): *cursor 0 starts; *found 1
// with *member, 0 after the last (*cursor 0 then).
KV_EXPORT void bcNextTableMember(int32_t table, int32_t* cursor, int32_t* member, int32_t* found);
// count entries from start of the colour map `name` (up to 12 characters)
// of the COLORMAP table into out. 0; 1 (azerr 1) no table or member, a
// negative range, or one past the stored count or the member's words.
KV_EXPORT int32_t bcReadColorMap(const char* name, int32_t start, int32_t count, int32_t* out);
// Stores count entries of out as colour map `name` (made when missing). 0;
// 2 (azerr 2) the table or member cannot be made.
KV_EXPORT int32_t bcWriteColorMap(const char* name, const int32_t* entries, int32_t count);
// The display attributes of a record (relation 9, else those of its
// relation-7 record): n words from word 1 into out, *got read (0 none). 0.
KV_EXPORT int32_t bcGetPartAttrs(int32_t record, int32_t* out, int32_t n, int32_t* got);
// Replaces them with n words (n 0: the link removed, the attribute record
// deleted without owners). 0; 2 (azerr 2) the record cannot be stored.
KV_EXPORT int32_t bcPutPartAttrs(int32_t record, const int32_t* words, int32_t n);

// ---- dock bars ----
KV_EXPORT void bcSetDockBarColor(const int32_t* rgb);
KV_EXPORT void bcGetDockBarColor(int32_t* rgb);

}  // extern "C"

namespace kv::materials {

// The tables' capacities and the fixed entries other code names.
constexpr int32_t kNorixSize = 128, kHyoSize = 16, kRtblSize = 50;
constexpr int32_t kUserFirst = 1, kUserLast = 96, kForeground = 103;

// A colour component 0-1 as 0-255, times 255 and truncated; what lies far
// outside (a damaged record's float, NaN) is held to -1..256 first, so the
// conversion stays defined.
inline int32_t componentOf(double value)
{
    const double v = value * 255.0;
    return v >= -1.0 && v <= 256.0 ? static_cast<int32_t>(v) : (v > 256.0 ? 256 : -1);
}

// The entries of a table (null for an unknown name) and its size.
int32_t* tableEntries(const char* name, int32_t* size);
// The colours of NORIXCOL kept since start-up (no check).
inline int32_t* norix() { return tableEntries("NORIXCOL", nullptr); }

}  // namespace kv::materials
