// Work memory for the kernel's tests: fresh stacks per test, a check that
// every routine closed its levels, and a way to make the next take fail.
#pragma once
#include <gtest/gtest.h>

#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"

namespace a6test {

// Names of the open word and byte levels, 9 bytes each.
inline int32_t openLevels()
{
    char names[1024];
    int32_t used = 0;
    m_adchek(names, sizeof names, &used);
    return used / 9;
}

class WorkMemory : public testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        azerr = 0;
    }
    void TearDown() override
    {
        EXPECT_EQ(openLevels(), 0) << "a routine left a work level open";
        m_adterm();
    }
};

// Holds all but two words of the word stack in a level of its own, so
// that a routine can still open its level but its first real take fails.
class ExhaustedWords {
public:
    ExhaustedWords()
    {
        m_adowbn("exhaust");
        int32_t free = 0;
        m_adlwb(1, &free);
        int32_t* area = nullptr;
        m_adgwbi(free - 2, &area);
    }
    ~ExhaustedWords() { m_adcwbn("exhaust"); }
    ExhaustedWords(const ExhaustedWords&) = delete;
    ExhaustedWords& operator=(const ExhaustedWords&) = delete;
};

}  // namespace a6test
