// The view commands of the view input loop, by command number.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Carries out view command `number` for window n with the loop's arguments
// (kinds 1 int32, 2 float, 3 double); an unknown number or a missing window
// leaves the event as it is. 0.
KV_EXPORT int32_t awViewCommand(int32_t number, int32_t n, int32_t* source, int32_t* event, double* point,
                                void* const* arguments, const int32_t* kinds, int32_t count);

}  // extern "C"

namespace kv::view {

// The runner of one or more view commands: awViewCommand's signature.
using CommandRunner = int32_t (*)(int32_t number, int32_t n, int32_t* source, int32_t* event, double* point,
                                  void* const* arguments, const int32_t* kinds, int32_t count);

// The view commands' table: the subsystem that carries out a command
// registers its row from its start routine. 0; 0 again for the same runner
// (a second start); 1 when another runner holds the number or the table is
// full (the first keeps it).
KV_EXPORT int32_t registerCommand(int32_t number, CommandRunner run);

// The runner registered for the number, or null.
KV_EXPORT CommandRunner registeredCommand(int32_t number);

// Carries out view command `number`: by its registered row, else by the
// view commands' entry of the view core's table (awViewCommand).
KV_EXPORT int32_t runCommand(int32_t number, int32_t n, int32_t* source, int32_t* event, double* point,
                             void* const* arguments, const int32_t* kinds, int32_t count);

}  // namespace kv::view
