// What the SXF, GDSII and PLY import (subsystem 46) offers its callers: the
// three import commands, the SXF options and settings record, and the PLY
// importer's interactive switch. An entry not bound keeps its neutral default;
// a caller that reads a value presets the one it takes when the entry is
// unbound.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// X(result, name, (parameters), absent value, contract)
#define KV_SXF_API(X)                                                                                             \
    X(int32_t, bktxfi, (const char* name, int32_t length, int32_t scale, int32_t* sheet), 4,                      \
      "reads an SXF file onto a new sheet of the given scale as one undo step (length 0: the user picks the "     \
      "file, below 0: the name ends at its NUL); 0 with the new sheet in *sheet, else the failure result, also "  \
      "in azerr, with *sheet 0; 4 (the file cannot be opened) when unbound, *sheet untouched")                    \
    X(int32_t, bkOptionGet, (int32_t type, int32_t * value), 1,                                                   \
      "the SXF option of the type code (0 the interactive switch, 3 open a sheet window, ...) into *value; 0, "   \
      "or 1 for a type code without an option; 1 when unbound, *value untouched")                                 \
    X(int32_t, bkOptionSet, (int32_t type, int32_t value), 1,                                                     \
      "sets the SXF option of the type code; 0, or 1 for a type code without an option; 1 when unbound")          \
    X(int32_t, bkPutSxfSettings, (int64_t * buffer, int32_t capacity, int32_t * written), 0,                      \
      "the SXF settings record (tag 20049) into buffer (capacity 8-byte words), *written its words; 0, or 1 "     \
      "when fewer than four words fit (*written 0); 0 when unbound, *written untouched: the settings save "       \
      "goes on without the record")                                                                               \
    X(int32_t, bkLoadSxfSettings, (const int64_t* record, int32_t words), 0,                                      \
      "takes the SXF settings back from a record of tag 20049; 0, or 2 for another tag or a record shorter than " \
      "four words; 0 when unbound, the record ignored")                                                           \
    X(int32_t, bltxfi, (const char* name, int32_t length, int32_t* warnings), 12,                                 \
      "reads a GDSII stream file into the current drawing as one undo step (length 0: the user picks the file, "  \
      "below 0: the name ends at its NUL); 0 done, cancelled or nothing to import, with the status bits of a "    \
      "completed import in *warnings, else the failure status, also in azerr; 12 (the file cannot be read) "      \
      "when unbound, *warnings untouched")                                                                        \
    X(int32_t, BLPTXFI, (const char* name, int32_t length), 2,                                                    \
      "reads a PLY file into the model as one undo step (length 0: the user picks the file, below 0: the name "   \
      "ends at its NUL); 0 done or cancelled, else the failure status, also in azerr; 2 (the file cannot be "     \
      "opened) when unbound")                                                                                     \
    X(void, blpInteractiveGet, (int32_t * on), 0,                                                                 \
      "the PLY importer's interactive switch (1 at start: its import window and messages) into *on; *on "         \
      "untouched when unbound")                                                                                   \
    X(void, blpInteractiveSet, (int32_t on), 0, "sets the PLY importer's interactive switch; nothing when unbound")

// Declares the SxfApi type from the rows of KV_SXF_API; api.cpp expands the same list with
// subsystem number 46, so a row added, removed or retyped there changes both the declaration and
// the definition. The fourth item of a row is the result an unbound entry gives, and it can equal
// a real result. An unbound bkPutSxfSettings returns 0, the same as a record written, so only a
// *written preset to 0 tells the caller that there are no words to save. An unbound bkOptionGet
// returns 1, the same as for an unknown type code. The void rows carry a 0 there that no caller
// receives.
KV_PROVIDER_API(SxfApi, KV_SXF_API);

namespace kv::sxf {

// Fetches the table through lateTable on every call and keeps no copy of its own, so callers need
// no set-up step or pointer here. The reference is const: entries can be called through it but not
// replaced. Out parameters must be set before the call, because an unbound entry leaves them as
// they were. With a sheet variable preset to 0, an unbound bktxfi gives result 4 and the sheet
// stays 0; with a switch variable preset to 1, an unbound blpInteractiveGet leaves 1, and having
// no result it gives no other sign.
inline const SxfApi& api() { return ::kv::lateTable<SxfApi>().get(); }

}  // namespace kv::sxf
