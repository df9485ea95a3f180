// Test helper: the lines a routine writes to the diagnostic channel while f
// runs, with the channel turned to standard output for the time.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "hlwaz/diag.h"

namespace kvtest {

template <class F>
std::string captureDiagnostics(F f)
{
    int32_t saved = 0;
    m_azqoflg(&saved);
    m_azsoflg(9);
    testing::internal::CaptureStdout();
    f();
    std::string out = testing::internal::GetCapturedStdout();
    m_azsoflg(saved);
    return out;
}

}  // namespace kvtest
