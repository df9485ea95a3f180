// The JWW import's options, kept between imports and saved as settings
// record 20048.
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

KV_END_C
