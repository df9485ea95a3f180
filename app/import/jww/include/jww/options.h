// The JWW import's options (kept between imports, saved as settings record
// 20048), its small import dialog and its option window.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

// The nine int32 values in record order; the first six are the import's
// switches, the last three are kept for the record.
struct JwwOptions {
    int32_t conversion25d;  // 1 height points, 2.5D texts and raising
    int32_t background;     // 1 system colour 1 from JW colour 0
    int32_t pipe;           // 0 wire pipe, 1 surface pipe
    int32_t layerNaming;    // 0 number and name, 1 number only, 2 name only
    int32_t groupLeftOut;   // 1 no group number in sheet layer names
    int32_t sheetScale;     // 0 none, 1 take over, 2 fit the paper
    int32_t further[3];
};
static_assert(sizeof(JwwOptions) == 9 * sizeof(int32_t), "nine values");

KV_BEGIN_C

// The options the importer and the settings record share.
KV_EXPORT JwwOptions* bjwOptionValues(void);
// The nine values as one array (JwwApi.bjwOptions).
KV_EXPORT int32_t* bjwOptionArray(void);
// Back to the start values.
KV_EXPORT void bjwOptionsReset(void);

// The import dialog (sub-window 178): 0 OK, -1 cancelled, 1 the window cannot
// be opened or shown (azerr 1). count names of at most entrySize bytes are
// copied into names at stride entrySize and checked for duplicates before
// OK is taken.
KV_EXPORT int32_t bjwthin(const char* file, int32_t length, const char* sources, int32_t stride, char* names,
                          int32_t entrySize, int32_t flags, int32_t count);
// The option window (sub-window 179): -1 ended on the end event, else 0;
// the sub-window and event that ended it are handed back.
KV_EXPORT int32_t bjwOption(int32_t* window, int32_t* event);

KV_END_C
