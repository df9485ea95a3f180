/*
 * Checks that the command compiler links and reports mode 3.
 */
#include <gtest/gtest.h>
#include "cmdlang/compiler.h"
TEST(Smoke, Builds) { EXPECT_EQ(acCompileMode(), 3); }
