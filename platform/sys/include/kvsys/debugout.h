// Debugger output: where the program's OutputDebugString-style text goes.
// Standard error by default; tests redirect it to capture what was sent.
#pragma once
#include <functional>
#include <string_view>
#include "kvsys/api.h"

namespace kvsys {

using DebugSink = std::function<void(std::string_view)>;

// Sends text unchanged to the debugger output.
KVSYS_API void debugOutput(std::string_view text);
// Replaces the sink; an empty sink restores standard error. Returns the previous sink.
KVSYS_API DebugSink setDebugSink(DebugSink sink);

}  // namespace kvsys
