// The debug channel shared by the dumps, the log and the fatal stop.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::diag {

// Writes text unchanged to where the selector points (see hlwaz/diag.h).
void channelWrite(std::string_view text);
// The channel selector; setting 0 while it is 1 closes the debug file.
int32_t selector();
int32_t setSelector(int32_t mode);

// printf into a string of any length.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string formatV(const char* fmt, va_list args);

// A NUL-terminated name as printf may take it: a null pointer reads as "".
inline const char* text(const char* s) { return s ? s : ""; }

}  // namespace kv::diag
