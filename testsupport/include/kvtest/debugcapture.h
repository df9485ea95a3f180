// Test helper: captures what the program writes to the debugger output (the
// debug channel's default) for the life of the scope.
#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "kvsys/debugout.h"

namespace kvtest {

class DebugCapture {
public:
    DebugCapture() : previous_(kvsys::setDebugSink([this](std::string_view t) { text_.append(t); })) {}
    ~DebugCapture() { kvsys::setDebugSink(std::move(previous_)); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    std::string text_;
    kvsys::DebugSink previous_;
};

}  // namespace kvtest
