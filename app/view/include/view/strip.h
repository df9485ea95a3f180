// The button strip along the top of a view window (pane 1 of its sub-window
// 400 + n): the buttons of the window function's submenu, three of them
// showing the window's state and one its drawing scale.
#pragma once
#include <cstdint>
#include <string>

#include "hlwaz/export.h"

extern "C" {

// Paints window n's strip; 0 (also when its menu, buttons or pane are
// missing: the strip keeps what it showed); 1 (azerr 1) without a work
// buffer of 5000 doubles.
KV_EXPORT int32_t awtdsp(int32_t n);

}  // extern "C"

namespace kv::view {
// The scale text of a button w x h pixels for the value: "1:" and the digits,
// the digits alone, or "***" when even they do not fit.
std::string scaleText(int32_t value, int32_t w, int32_t h);
}  // namespace kv::view
