// What the DXF import (subsystem 44) offers its callers: the command that
// reads a DXF file into the current drawing and the switches around it.
// Until the import lands every entry keeps its neutral default; a caller
// that reads a switch presets the value it takes for "not built".
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// X(result, name, (parameters), absent value, contract)
#define KV_DXF_API(X)                                                                                            \
    X(int32_t, bdtxfi, (const char* name, int32_t length), 12,                                                   \
      "reads a DXF file into the current drawing as one undo step (length 0: the user picks the file, below 0: " \
      "the name ends at its NUL); 0 done or cancelled, else the failure code, also in azerr; 12 (the file "      \
      "cannot be opened) while not built")                                                                       \
    X(void, bdGetShowDialog, (int32_t * flag), 0,                                                                \
      "the show-dialog switch (1 at start: the options dialog and the import's messages) into *flag; *flag "     \
      "untouched while not built")                                                                               \
    X(void, bdSetShowDialog, (int32_t flag), 0, "sets the show-dialog switch; nothing while not built")          \
    X(void, bdSetOptionMode, (int32_t mode), 0, "sets the import's option mode (0 resets it); nothing while not built")

KV_PROVIDER_API(DxfApi, KV_DXF_API);

namespace kv::dxf {

inline const DxfApi& api() { return ::kv::lateTable<DxfApi>().get(); }

}  // namespace kv::dxf
