// Typed global-heap blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "hlwad/heap.h"
#include "hlwaz/status.h"

namespace {

// Zero items still yield a non-null block that has to be freed, while a negative count yields -1
// and a null pointer. A second free of the same address answers -1 rather than 0.
TEST(WorkBufferHeap, BlocksHoldTheirItemsAndAreFreedOnce) {
    struct Case {
        const char* what;
        std::size_t itemBytes;
        std::function<int32_t(int32_t, void**)> alloc;
    };
    const Case kCases[] = {
        {"chars", 1, [](int32_t n, void** out) { char* p; int32_t r = m_adallocc(n, &p); *out = p; return r; }},
        {"shorts", 2, [](int32_t n, void** out) { int16_t* p; int32_t r = m_adallocs(n, &p); *out = p; return r; }},
        {"floats", 4, [](int32_t n, void** out) { float* p; int32_t r = m_adallocf(n, &p); *out = p; return r; }},
        {"longs", 4, [](int32_t n, void** out) { int32_t* p; int32_t r = m_adallocl(n, &p); *out = p; return r; }},
        {"doubles", 8, [](int32_t n, void** out) { double* p; int32_t r = m_adallocd(n, &p); *out = p; return r; }},
    };
    azerr = 55;  // the heap routines never touch it
    for (const auto& c : kCases) {
        for (int32_t n : {0, 1, 1000}) {
            void* block = nullptr;
            ASSERT_EQ(c.alloc(n, &block), 0) << c.what << " " << n;
            ASSERT_NE(block, nullptr) << c.what << " " << n;
            // The address must be a multiple of the item size, so a block of doubles starts on a
            // multiple of 8.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % c.itemBytes, 0u) << c.what;
            auto* bytes = static_cast<unsigned char*>(block);
            // Touches the block to its last byte, 8000 of them for 1000 doubles; for n = 0 nothing
            // is written.
            for (std::size_t i = 0; i < n * c.itemBytes; ++i) bytes[i] = static_cast<unsigned char>(i);
            EXPECT_EQ(m_adfree(block), 0) << c.what << " " << n;
            EXPECT_EQ(m_adfree(block), -1) << c.what << " freed twice";
        }
        // Starts non-null, so the null check below proves that the refused call wrote to its out
        // parameter.
        void* block = &azerr;
        EXPECT_EQ(c.alloc(-1, &block), -1) << c.what;
        EXPECT_EQ(block, nullptr) << c.what;
    }
    int32_t local = 0;
    EXPECT_EQ(m_adfree(&local), -1);
    // Null is accepted with 0, unlike the address of a local variable.
    EXPECT_EQ(m_adfree(nullptr), 0);
    EXPECT_EQ(azerr, 55);
    azerr = 0;
}

}  // namespace
