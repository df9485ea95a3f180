// Every library of the test program back at its start-of-run state: the one
// reset each library registers (hlwaz/libreset.h), highest layer first. A
// fixture that means "reset everything" derives from Fresh or calls resetAll
// instead of listing the libraries' own reset routines.
#pragma once
#include <gtest/gtest.h>

#include "hlwaz/libreset.h"

namespace kvtest {

inline void resetAll() { kv::resetLibraries(); }

class Fresh : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
};

}  // namespace kvtest
