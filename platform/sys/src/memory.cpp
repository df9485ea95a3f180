// Memory services on mmap/mprotect and the C heap.
//
// Invariants
//  - A reservation is one private anonymous mapping; commit and decommit only
//    change protections and backing inside it, never its extent.
//  - The block registry holds exactly the global-heap blocks handed out and
//    not yet freed.
#include <sys/sysinfo.h>
#include "kvsys/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <unordered_set>

namespace kvsys {
namespace {

std::size_t roundUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

struct BlockRegistry {
    std::mutex lock;
    std::unordered_set<void*> live;
};

BlockRegistry& blocks() {
    static BlockRegistry registry;
    return registry;
}

}  // namespace

std::size_t pageSize() {
    static const std::size_t size = [] {
        long value = ::sysconf(_SC_PAGESIZE);
        return value > 0 ? static_cast<std::size_t>(value) : std::size_t{4096};
    }();
    return size;
}

void* reserveAddressSpace(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    // No MAP_NORESERVE: the commit charge is taken page by page when pages
    // become writable, so a commit can fail cleanly where memory is short.
    void* start = ::mmap(nullptr, roundUp(bytes, pageSize()), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return start == MAP_FAILED ? nullptr : start;
}

bool commitPages(void* address, std::size_t bytes) {
    if (address == nullptr) return false;
    if (bytes == 0) return true;
    const std::size_t page = pageSize();
    const auto first = reinterpret_cast<std::uintptr_t>(address) / page * page;
    const auto end = roundUp(reinterpret_cast<std::uintptr_t>(address) + bytes, page);
    return ::mprotect(reinterpret_cast<void*>(first), end - first, PROT_READ | PROT_WRITE) == 0;
}

bool decommitPages(void* address, std::size_t bytes) {
    const std::size_t page = pageSize();
    if (address == nullptr || reinterpret_cast<std::uintptr_t>(address) % page != 0) return false;
    if (bytes == 0) return true;
    // A fresh inaccessible mapping over the range drops the old pages at once.
    void* again = ::mmap(address, roundUp(bytes, page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    return again != MAP_FAILED;
}

bool releaseAddressSpace(void* address, std::size_t bytes) {
    if (address == nullptr || bytes == 0) return false;
    return ::munmap(address, roundUp(bytes, pageSize())) == 0;
}

void prefaultPages(void* address, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    const std::uintptr_t page = pageSize(), at = reinterpret_cast<std::uintptr_t>(address);
    const std::uintptr_t from = (at + page - 1) / page * page, to = (at + bytes) / page * page;
    if (address && to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)address;
    (void)bytes;
#endif
}

void* globalAlloc(std::size_t bytes) {
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) return nullptr;
    auto& registry = blocks();
    std::lock_guard guard(registry.lock);
    try {
        registry.live.insert(block);
    } catch (...) {
        std::free(block);
        return nullptr;
    }
    return block;
}

bool globalFree(void* block) {
    if (block == nullptr) return true;
    auto& registry = blocks();
    {
        std::lock_guard guard(registry.lock);
        if (registry.live.erase(block) == 0) return false;
    }
    std::free(block);
    return true;
}

bool physicalMemoryBytes(unsigned long long* bytes)
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return false;
    *bytes = static_cast<unsigned long long>(info.totalram) * info.mem_unit;
    return true;
}

}  // namespace kvsys
