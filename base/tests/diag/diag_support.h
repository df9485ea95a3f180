// Shared helpers of the diagnostics tests: capture of the debugger output and
// a clean debug channel around each test.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "hlwaz/diag.h"
#include "kvsys/debugout.h"

namespace diagtest {

class DebugCapture {
public:
    DebugCapture() : previous_(kvsys::setDebugSink([this](std::string_view t) { text_.append(t); })) {}
    ~DebugCapture() { kvsys::setDebugSink(std::move(previous_)); }
    // What arrived since the last take.
    std::string take() { return std::exchange(text_, std::string()); }

private:
    std::string text_;
    kvsys::DebugSink previous_;
};

// Leaves the channel on the debugger output with no debug file open.
inline void resetChannel() {
    m_azsoflg(1);
    m_azsoflg(0);
}

}  // namespace diagtest
