// The MPX hatchings: "EXTPOLY" (the boundary) and "HATCH" (the hatch
// lines) groups are noted in the hatch-link table as the entity reader
// meets them; a hatch package (kind 48, package kind 5) naming them by its
// package key reads them back into one hatching (130, or 136 when a
// registered hatch pattern matches).
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "jww/mpxentities.h"

KV_BEGIN_C

struct MpxHatchLink {
    int32_t hatchKey, packageKey;
    int32_t boundary, hatch;  // file offsets of the groups' head records, 0 none
};

// The table the notes go into, room for capacity entries (null: none),
// emptied.
KV_EXPORT void bjmUseHatchLinks(MpxHatchLink* table, int32_t capacity);
// The entries in use.
KV_EXPORT int32_t bjmHatchLinkCount(void);
// The first entry whose hatch key (kind 1) or package key (kind 2) is key;
// -1 none; -2 another kind.
KV_EXPORT int32_t bjmFindHatchLink(int32_t kind, int32_t key);
// Note the group at the current-record position, then skip its further
// records. 0; 5 the table is full; 10 a read came short.
KV_EXPORT int32_t bjmNoteBoundary(int32_t file, const MpxRecord* head);
KV_EXPORT int32_t bjmNoteHatch(int32_t file, const MpxRecord* head);

// A package: kind 3 skipped (0 words); kind 5 of a noted boundary and hatch
// the hatching, the file then past the package's records; any other, 0
// words with the file at its first member. 0; 2 a failing boundary or
// pattern lookup; 5 no room; 10 short; 14 no work buffer.
KV_MPX_CONVERTER(bjmpackage);

KV_END_C
