// The JWW import's options, kept between imports and saved as settings
// record 20048.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "layers/importdialog.h"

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

// The JWW import dialog (sub-window 178): CANCEL, O K and OPTION. 0 O K,
// -1 cancelled, 1 (azerr 1) the window cannot be opened or shown. The file
// name is not used. count names of sourceNames (one every sourceStride
// bytes, at most entrySize taken) are copied into nameTable (entrySize bytes
// each, NUL padded) and must differ pairwise before O K is taken; flags is
// kept for callers that pass names.
KV_EXPORT int32_t bjwthin(const char* name, int32_t length, const char* sourceNames, int32_t sourceStride,
                          char* nameTable, int32_t entrySize, const int32_t* flags, int32_t count);
// The option window (sub-window 179): the radio buttons set the options
// the moment they are clicked. Ends on an event of another sub-window
// (handed back in *window, *event), on 3 or 15 (*event -1) or on 999
// (result -1); otherwise 0. azerr 1 when it cannot be opened, 2 when it
// cannot be shown (*event -1 for both).
KV_EXPORT int32_t bjwOption(int32_t* window, int32_t* event);

KV_END_C

namespace kv::jww {
// Where the JWW, JWC and MPX windows get their input; tests script it.
using JwwDialogIo = kv::layers::ImportDialogIo;
JwwDialogIo& jwwDialogIo();
void resetJwwDialogIo();
}  // namespace kv::jww
