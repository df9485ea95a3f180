// Scoped work-buffer levels: open on construction under the routine's own
// name, close under the same name on every path out of the scope.
//
//     kv::WorkLevel level("a6avcc");
//     int32_t* ids = nullptr;
//     if (m_adgwbi(count, &ids) != 0) return kv::fail(...);  // still closed
#pragma once
#include <cstdint>
#include <cstring>
#include "hlwad/stacks.h"

namespace kv {
namespace detail {
// A level keeps at most 8 significant characters; the guard keeps its own
// copy so that the name given need not outlive it.
class LevelName {
public:
    explicit LevelName(const char* name) noexcept { std::memcpy(text_, name, strnlen(name, 8)); }
    const char* c_str() const noexcept { return text_; }

private:
    char text_[9] = {};
};
}  // namespace detail

// A level of the word stack.
class WorkLevel {
public:
    explicit WorkLevel(const char* name) noexcept : name_(name) { m_adowbn(name_.c_str()); }
    ~WorkLevel() { m_adcwbn(name_.c_str()); }
    WorkLevel(const WorkLevel&) = delete;
    WorkLevel& operator=(const WorkLevel&) = delete;

private:
    detail::LevelName name_;
};

// A level of the byte stack.
class ByteWorkLevel {
public:
    explicit ByteWorkLevel(const char* name) noexcept : name_(name) { m_adobnc(name_.c_str()); }
    ~ByteWorkLevel() { m_adcbnc(name_.c_str()); }
    ByteWorkLevel(const ByteWorkLevel&) = delete;
    ByteWorkLevel& operator=(const ByteWorkLevel&) = delete;

private:
    detail::LevelName name_;
};

}  // namespace kv
