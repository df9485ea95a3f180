// Stack capture with backtrace(3); symbols from the loader's dynamic tables,
// so only exported names are found.
#include "kvsys/stacktrace.h"

#include <dlfcn.h>
#include <execinfo.h>

namespace kvsys {

std::vector<uintptr_t> captureStack(int skip, int limit) {
    if (skip < 0) skip = 0;
    if (limit <= 0) return {};
    std::vector<void*> frames(static_cast<size_t>(limit) + static_cast<size_t>(skip) + 1);
    const int n = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    std::vector<uintptr_t> out;
    for (int i = skip + 1; i < n && static_cast<int>(out.size()) < limit; ++i)
        out.push_back(reinterpret_cast<uintptr_t>(frames[static_cast<size_t>(i)]));
    return out;
}

std::optional<SymbolInfo> symbolAt(uintptr_t address) {
    Dl_info info{};
    if (address == 0 || ::dladdr(reinterpret_cast<void*>(address), &info) == 0) return std::nullopt;
    if (!info.dli_sname || !info.dli_saddr) return std::nullopt;
    SymbolInfo s;
    s.start = reinterpret_cast<uintptr_t>(info.dli_saddr);
    s.name = info.dli_sname;
    if (info.dli_fname) s.module = info.dli_fname;
    return s;
}

}  // namespace kvsys
