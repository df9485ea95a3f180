// The parts-database side of the user-hatch registration: each user hatch
// is a named entry of parts-database slot 3 under the class "ハッチング",
// with its frame element hung on it through "ＢＯＸ子" and its pattern
// through "図形子"; and the list of attribute tables the colour and texture
// panels refresh.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Registers a user-hatch name. 0 with the new id; 2 the registration
// failed; 3 slot 3 cannot be made current; 4 the name is registered
// already (*id the existing entry). The result is in azerr too.
KV_EXPORT int32_t apUHatRegisterName(const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t apUserHatchCreate(const char* name, int32_t length, int32_t* id);

// Stores the entry's two figures, each rewritten in place when the entry
// has it already, else written new and linked: the frame element (when
// *flag is 0) and the pattern stream (*flag the figure store's out flag).
// 0, or the figure store's status; 2 the relations are unknown. The
// reader's target frame is off for the writes and put back.
KV_EXPORT int32_t apUHatStoreFigures(int32_t entry, const double* pattern, int32_t words, const double* frame,
                                     int32_t* flag);
KV_EXPORT int32_t apUserHatchStore(int32_t entry, const double* pattern, int32_t words, const double* frame,
                                   int32_t* flag);

// The attribute-table kinds (element codes 72-84) changed since the panels
// last refreshed, each once; at most 32.
struct BcChangedTables {
    int32_t count;
    int32_t kinds[32];
};
KV_EXPORT extern struct BcChangedTables bcChangedTables;
KV_EXPORT void bcNoteTableChange(int32_t kind);
KV_EXPORT void bcAttrMarkHandOut(int32_t kind);

// Copies n 8-byte words.
KV_EXPORT void bcCopyWords(const double* source, int32_t n, double* target);

KV_END_C
