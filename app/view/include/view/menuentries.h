// The view core's strip buttons as records of the menu database.
#pragma once
#include <cstdint>
#include <string>

namespace kv::view {

// The tool tip of a strip button: the tip its item carries (the name of
// what it does), else its item name (name, length bytes).
std::string stripButtonTip(int32_t item, const char* name, int32_t length);

}  // namespace kv::view
