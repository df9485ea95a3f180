// The messages of the QVF commands, traced for a test script as the main
// driver traces its own.
#pragma once
#include <cstdint>
#include <string>

#include "forms/messages.h"
#include "kvsys/debugout.h"
#include "shell/script.h"

namespace kv::qvf {

inline void report(const char* routine, int32_t number, int32_t value)
{
    if (b1Trace())
        kvsys::debugOutput(std::string("message ") + routine + " " + std::to_string(number) + " " +
                           std::to_string(value) + "\n");
    azmShowError(routine, number, value);
}

}  // namespace kv::qvf
