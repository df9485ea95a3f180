// The call stack of the current thread, for the fatal stop's trace.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "kvsys/api.h"

namespace kvsys {

// Return addresses of the current thread's frames, innermost first, without
// the frame of captureStack itself and `skip` more; at most `limit` entries.
KVSYS_API std::vector<uintptr_t> captureStack(int skip = 0, int limit = 256);

struct SymbolInfo {
    uintptr_t start = 0;   // the symbol's first address
    std::string name;      // its (mangled) name
    std::string module;    // path of the file that holds it
};

// The exported symbol that holds address, when the loader knows one.
KVSYS_API std::optional<SymbolInfo> symbolAt(uintptr_t address);

}  // namespace kvsys
