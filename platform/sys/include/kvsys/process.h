// Ending the process.
#pragma once
#include "kvsys/api.h"

namespace kvsys {

// Ends the process at once with code: buffered standard streams are flushed,
// and nothing else runs (no atexit handlers, no static destructors).
[[noreturn]] KVSYS_API void exitProcess(int code);
// The id of the current process.
KVSYS_API int processId();

}  // namespace kvsys
