// Memory services: address space reserved once and committed page by page,
// and fixed blocks of the global heap.
//
// A reservation is address space without memory behind it; touching it faults
// until its pages are committed. Committed pages of a fresh reservation read
// as zeros. Decommitted pages lose their contents and read as zeros when
// committed again. Addresses never move while the reservation lives.
//
// Global-heap blocks are fixed (never moved), aligned for any scalar type and
// not initialised. The layer knows every block it handed out, so freeing a
// block twice, or an address it never gave, fails instead of corrupting the
// heap.
#pragma once
#include <cstddef>
#include "kvsys/api.h"

namespace kvsys {

// Size of a page of the operating system in bytes (4096 on most machines).
KVSYS_API std::size_t pageSize();

// Reserves bytes of address space (rounded up to whole pages) with no access.
// Returns its page-aligned start, or nullptr when the space cannot be reserved.
KVSYS_API void* reserveAddressSpace(std::size_t bytes);

// Backs [address, address + bytes) inside a reservation with readable,
// writable memory; the range is widened to whole pages. False when the
// system refuses (out of memory or outside a reservation). A null address
// always fails.
KVSYS_API bool commitPages(void* address, std::size_t bytes);

// Gives the memory of [address, address + bytes) back to the system and makes
// the range inaccessible again; it stays reserved. address must be a page
// boundary; bytes is widened to whole pages.
KVSYS_API bool decommitPages(void* address, std::size_t bytes);

// Ends a reservation made by reserveAddressSpace with the same size.
KVSYS_API bool releaseAddressSpace(void* address, std::size_t bytes);

// Makes the pages of [address, address + bytes) resident now, in one call of
// the system, for a block about to be written whole (a fault a page costs
// more than the writing). Only a hint: nothing happens where the system
// cannot.
KVSYS_API void prefaultPages(void* address, std::size_t bytes);

// A fixed global-heap block of bytes (0 gives a distinct, empty block);
// nullptr when memory is exhausted.
KVSYS_API void* globalAlloc(std::size_t bytes);

// Frees a block from globalAlloc; a null address is nothing to free (true).
// False, with nothing freed, for a block already freed or an address the heap
// never gave.
KVSYS_API bool globalFree(void* block);

// Physical memory of the machine in bytes; false when it cannot be read.
KVSYS_API bool physicalMemoryBytes(unsigned long long* bytes);

}  // namespace kvsys
