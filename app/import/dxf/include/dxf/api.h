// What the DXF import (subsystem 44) offers its callers: the command that
// reads a DXF file into the current drawing and the switches around it. An
// entry not bound keeps its neutral default; a caller that reads a switch
// presets the value it takes when the entry is unbound.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// The import-wide options (the options dialog's panes in brackets), kept
// with the settings as record 20046 together with eight further values the
// dialog does not show.
struct DxfImportOptions {
    int32_t unitMode = 0;                // 0 mm, 1 inches, 2 metres (pane 2)
    int32_t closedPolylineOutlines = 1;  // (pane 3)
    int32_t explodeInserts = 0;          // (pane 4)
    int32_t colourRange = 0;             // 0 all, 1 colours 0-15, 2 colours 0-7 (pane 5)
    int32_t pane6Choice = 1;             // 1 or 2 (pane 6)
    int32_t mergeFaces = 0;              // (pane 7)
    int32_t wipeOutOwnLayer = 0;         // (pane 8)
    int32_t importInvisible = 0;         // (pane 9)
    double offset[3] = {0, 0, 0};        // X, Y, Z in drawing units (pane 10)
    int32_t optimiseAttributes = 0;      // (pane 11)
    int32_t groupByArea = 0;             // (pane 12)
    int32_t joinCurves = 0;              // 0, 1 or 2 (pane 13)
    int32_t further[8] = {0, 0, 0, 1, 0, 0, 0, 1};
};

namespace kv::dxf::absent {
// The start values, kept until the import installs its own store.
extern DxfImportOptions startOptions;
}  // namespace kv::dxf::absent

// X(result, name, (parameters), absent value, contract)
#define KV_DXF_API(X)                                                                                                \
    X(int32_t, bdtxfi, (const char* name, int32_t length), 12,                                                       \
      "reads a DXF file into the current drawing as one undo step (length 0: the user picks the file, below 0: "     \
      "the name ends at its NUL); 0 done or cancelled, else the failure code, also in azerr; 12 (the file "          \
      "cannot be opened) when unbound")                                                                              \
    X(void, bdGetShowDialog, (int32_t * flag), 0,                                                                    \
      "the show-dialog switch (1 at start: the options dialog and the import's messages) into *flag; *flag "         \
      "untouched when unbound")                                                                                      \
    X(void, bdSetShowDialog, (int32_t flag), 0, "sets the show-dialog switch; nothing when unbound")                 \
    X(void, bdSetOptionMode, (int32_t mode), 0, "sets the import's option mode (0 resets it); nothing when unbound") \
    X(DxfImportOptions*, bdImportOptions, (void), &kv::dxf::absent::startOptions,                                    \
      "the import options the settings keep; a static record of the start values when unbound")

KV_PROVIDER_API(DxfApi, KV_DXF_API);

namespace kv::dxf {

inline const DxfApi& api() { return ::kv::lateTable<DxfApi>().get(); }

}  // namespace kv::dxf
