// Scoped levels close on every path out of their scope.
#include <stdexcept>
#include <string>

#include "hlwad/worklevel.h"
#include "support.h"

namespace {

using wbtest::WorkBuffers;

int32_t levelsOpen() {
    char buffer[256];
    int32_t used = 0;
    return m_adchek(buffer, sizeof buffer, &used) / 9;
}

// A routine in the house style: one level, an early exit on bad input, a
// throw from a callee, and a normal return.
int32_t sumSquares(int32_t count, bool callerThrows) {
    kv::WorkLevel level("tsqsum");
    int32_t* squares = nullptr;
    if (count < 0) return kv::fail(3);
    if (m_adgwbi(count, &squares) != 0) return kv::fail(1);
    for (int32_t i = 0; i < count; ++i) squares[i] = i * i;
    if (callerThrows) throw std::runtime_error("callee failed");
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i) sum += squares[i];
    return sum;
}

TEST_F(WorkBuffers, ScopedLevelsCloseOnEveryPath) {
    EXPECT_EQ(sumSquares(4, false), 14);
    EXPECT_EQ(levelsOpen(), 0);
    EXPECT_EQ(sumSquares(-1, false), 3);
    EXPECT_EQ(levelsOpen(), 0);
    EXPECT_EQ(sumSquares(50'000'000, false), 1);   // no room
    EXPECT_EQ(levelsOpen(), 0);
    EXPECT_THROW(sumSquares(4, true), std::runtime_error);
    EXPECT_EQ(levelsOpen(), 0);
    EXPECT_EQ(wordTop(), 0);
}

TEST_F(WorkBuffers, ScopedLevelsKeepTheirOwnCopyOfTheName) {
    {
        std::string name = "a6avccLONGER";
        kv::WorkLevel words(name.c_str());
        name.assign("changed!");                     // the guard is not affected
        kv::ByteWorkLevel bytes("B0EDIT");
        char buffer[64];
        int32_t used = 0;
        ASSERT_EQ(m_adchek(buffer, sizeof buffer, &used), 18);
        EXPECT_EQ(std::string(buffer, 18), std::string("a6avccLO B0EDIT\0\0 ", 18));
    }
    EXPECT_EQ(levelsOpen(), 0);
    EXPECT_EQ(takeOutput(), "");
}

}  // namespace
