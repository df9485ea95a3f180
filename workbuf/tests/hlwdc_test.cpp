/*
 * Checks that m_dcStart returns its argument unchanged, 32-bit extremes included.
 */
#include "hlwdc/hlwdc.h"

#include <gtest/gtest.h>

TEST(Hlwdc, StartReturnsItsArgument) {
    for (int32_t v : {0, 1, -1, 2147483647, -2147483647 - 1}) EXPECT_EQ(m_dcStart(v), v);
}
