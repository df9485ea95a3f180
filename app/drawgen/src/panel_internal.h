// What the drawing-generation and shadow panels share: the input they read
// (the program's own or a test's), a row mark's text and a typed name
// without its padding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "drawgen/commands.h"

namespace kv::drawgen {

// The input in force; its keyNumber is never null.
const PanelInput& panelInput();

inline const char* markText(int32_t mark) { return mark == 1 ? "○" : mark == 0 ? "×" : "－"; }

inline std::string trimmed(const char* text, size_t length)
{
    std::string s(text, length);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

}  // namespace kv::drawgen
