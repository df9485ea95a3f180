// Typed global-heap blocks.
#include "hlwad/heap.h"

#include <cstddef>

#include "kvsys/memory.h"

namespace {

// A negative n is refused before the cast to size_t, which would turn it into a huge count; 3
// doubles ask for 24 bytes.
template <typename T>
int32_t allocate(int32_t n, T** out) {
    *out = n < 0 ? nullptr : static_cast<T*>(kvsys::globalAlloc(static_cast<std::size_t>(n) * sizeof(T)));
    // The stored null is itself the failure sign, so out is written either way.
    return *out == nullptr ? -1 : 0;
}

}  // namespace

KV_BEGIN_C

int32_t m_adallocc(int32_t n, char** out) { return allocate(n, out); }
int32_t m_adallocs(int32_t n, int16_t** out) { return allocate(n, out); }
int32_t m_adallocf(int32_t n, float** out) { return allocate(n, out); }
int32_t m_adallocl(int32_t n, int32_t** out) { return allocate(n, out); }
int32_t m_adallocd(int32_t n, double** out) { return allocate(n, out); }

int32_t m_adfree(void* block) { return kvsys::globalFree(block) ? 0 : -1; }

KV_END_C
