// Private to hlwa6: arrays of the routines whose arrays grow with the input
// (segments, pieces, faces, their grids). An array comes from the work
// memory, as every array of the kernel; while a loop Boolean runs (a
// HeapPast guard is open) an array that would take more than half of the
// work memory's free room comes from the heap instead, so that the work
// memory's fixed size sets no limit on the input and leaves room for the
// takes that follow.
//
// Invariants
//  - Without the guard a take is a plain take of the work memory: it fails
//    (and the work buffer reports it) where the plain take would.
//  - With the guard the room is measured before any take, so that no take
//    fails or reports; a refusal of the heap gives null, which the caller
//    turns into its no-memory status. Nothing throws.
//  - A work-memory array lives until the caller's work level closes, a heap
//    array as long as its Scratch; a Scratch lives inside its caller's level.
//    Taking again leaves a work-memory array in place (giveBack returns it
//    when it is the last area of the level) and frees a heap one.
//  - Arrays are not cleared, as areas taken from the work memory are not.
//  - Heap blocks given back are kept for the next takes (up to kKept bytes
//    in all), as the work memory keeps its pages: a fresh block costs a
//    page fault per page, which for large inputs cost more than the work.
//    Like the work memory, the blocks serve one thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "hlwad/takes.h"

namespace kv::a6 {

// Opens the heap past the work memory for the Scratch arrays taken while it
// lives.
class HeapPast {
public:
    HeapPast() { ++depth(); }
    ~HeapPast() { --depth(); }
    HeapPast(const HeapPast&) = delete;
    HeapPast& operator=(const HeapPast&) = delete;
    static bool open() { return depth() > 0; }

private:
    static int32_t& depth()
    {
        static int32_t d = 0;
        return d;
    }
};

// Heap blocks kept between takes.
class HeapBlocks {
public:
    struct Block {
        std::unique_ptr<std::byte[]> data;
        size_t size = 0;
    };
    // The smallest kept block of at least `bytes` (and not more than four
    // times as large), else a new one; an empty block when the heap refuses.
    static Block get(size_t bytes) noexcept
    {
        auto& kept = blocks();
        size_t best = kept.size();
        for (size_t k = 0; k < kept.size(); ++k)
            if (kept[k].size >= bytes && kept[k].size / 4 <= bytes &&
                (best == kept.size() || kept[k].size < kept[best].size))
                best = k;
        if (best < kept.size()) {
            Block b = std::move(kept[best]);
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(best));
            total() -= b.size;
            return b;
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                return Block{std::make_unique_for_overwrite<std::byte[]>(bytes), bytes};
            } catch (const std::bad_alloc&) {
                kept.clear();  // give the kept blocks back and try once more
                total() = 0;
            }
        }
        return Block{};
    }
    static void put(Block b) noexcept
    {
        if (b.data == nullptr) return;
        auto& kept = blocks();
        if (total() + b.size > kKept) return;
        try {
            kept.push_back(std::move(b));
            total() += kept.back().size;
        } catch (const std::bad_alloc&) {
        }
    }

private:
    static constexpr size_t kKept = size_t{1} << 30;
    static std::vector<Block>& blocks()
    {
        static std::vector<Block> b;
        return b;
    }
    static size_t& total()
    {
        static size_t t = 0;
        return t;
    }
};

template <class T>
class Scratch {
    static_assert(alignof(T) <= 8 && sizeof(T) <= 16);

public:
    Scratch() = default;
    ~Scratch() { HeapBlocks::put(std::move(heap_)); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    T* take(int64_t n) noexcept
    {
        HeapBlocks::put(std::move(heap_));
        heap_ = HeapBlocks::Block{};
        workWords_ = 0;
        if (n < 1) n = 1;
        const int64_t pairs = (n * static_cast<int64_t>(sizeof(T)) + 7) / 8;
        double* area = nullptr;
        if (!HeapPast::open()) {
            if (pairs > INT32_MAX || m_adgwbd(static_cast<int32_t>(pairs), &area) != 0) return nullptr;
            workWords_ = static_cast<int32_t>(2 * pairs);
            return reinterpret_cast<T*>(area);
        }
        int32_t room = 0;
        if (2 * pairs <= m_adlwb(2, &room) && m_adgwbd(static_cast<int32_t>(pairs), &area) == 0) {
            workWords_ = static_cast<int32_t>(2 * pairs);
            return reinterpret_cast<T*>(area);
        }
        heap_ = HeapBlocks::get(static_cast<size_t>(n) * sizeof(T));
        return reinterpret_cast<T*>(heap_.data.get());
    }
    // Takes n items into *out; false when there is no memory for them.
    bool take(int64_t n, T** out) noexcept
    {
        *out = take(n);
        return *out != nullptr;
    }
    // Takes n items from the heap whatever their size, so that they outlive
    // the work level open at the take; false when the heap refuses.
    bool takeFromHeap(int64_t n, T** out) noexcept
    {
        HeapBlocks::put(std::move(heap_));
        heap_ = HeapBlocks::Block{};
        workWords_ = 0;
        if (n < 1) n = 1;
        heap_ = HeapBlocks::get(static_cast<size_t>(n) * sizeof(T));
        *out = reinterpret_cast<T*>(heap_.data.get());
        return *out != nullptr;
    }
    // Gives the array back to the work memory, which must hold nothing
    // taken after it in the open level; a heap array stays until the next
    // take.
    void giveBack() noexcept
    {
        if (workWords_ > 0) m_adfwb(workWords_);
        workWords_ = 0;
    }

private:
    HeapBlocks::Block heap_;
    int32_t workWords_ = 0;
};

}  // namespace kv::a6
