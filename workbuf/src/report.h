// The lines the work-buffer manager writes on the debug channel, and the stop.
#pragma once
#include <cstdint>

namespace kv::workbuf {

void reportText(const char* label, const char* text);
void reportValue(const char* label, int32_t value);
void reportValues(const char* label, const int32_t* values, int32_t count);
void reportNames(const char* label, const char* names, int32_t length, int32_t count);
[[noreturn]] void stopProcess();

}  // namespace kv::workbuf
