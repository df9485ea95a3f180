// Test helper: the open work-buffer levels, and a level that holds all but a
// few words of the word stack, so that a routine's next take fails.
#pragma once
#include <cstdint>
#include <string>

#include "hlwad/stacks.h"
#include "hlwad/takes.h"

namespace kvtest {

// The names of the open levels, 9 bytes each (8 characters and a zero).
inline std::string openLevelNames()
{
    char names[1024];
    int32_t used = 0;
    m_adchek(names, sizeof names, &used);
    return std::string(names, static_cast<size_t>(used));
}

class ExhaustedWords {
public:
    explicit ExhaustedWords(int32_t leave = 2)
    {
        m_adowbn("exhaust");
        int32_t free = 0;
        m_adlwb(1, &free);
        int32_t* area = nullptr;
        m_adgwbi(free - leave, &area);
    }
    ~ExhaustedWords() { m_adcwbn("exhaust"); }
    ExhaustedWords(const ExhaustedWords&) = delete;
    ExhaustedWords& operator=(const ExhaustedWords&) = delete;
};

}  // namespace kvtest
