// The tools of the tool command (B1TOOL) that other subsystems carry out,
// by sub-command number: each registers its rows from its start routine.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

namespace kv::shell {

// The runner of one or more tools: the shell's runTool entry's signature
// (the sub-command, the loop's event and pick, and the arguments with their
// kinds, 1 an int32).
using ToolRunner = int32_t (*)(int32_t sub, int32_t* event, int32_t* pick, int32_t count, void** addresses,
                               const int32_t* kinds);

// Registers the row of tool `sub`. 0; 0 again for the same runner (a second
// start); 1 when another runner holds the number, the runner is null or the
// table is full (the first keeps it).
KV_EXPORT int32_t registerTool(int32_t sub, ToolRunner run);

// The runner registered for the tool, or null.
KV_EXPORT ToolRunner registeredTool(int32_t sub);

// Carries out tool `sub` by its registered row; 0 (nothing done) for a tool
// no subsystem has registered. The shell's runTool entry.
KV_EXPORT int32_t shellRunTool(int32_t sub, int32_t* event, int32_t* pick, int32_t count, void** addresses,
                               const int32_t* kinds);

// The k-th (from 1) argument of a tool when it is an int32, else 0.
int32_t toolInteger(int32_t k, int32_t count, void* const* addresses, const int32_t* kinds);

}  // namespace kv::shell
