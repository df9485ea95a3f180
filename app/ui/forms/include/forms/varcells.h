// Command-language variables as table text: a parameter list over a list of
// variables (their descriptors in the command language's descriptor area),
// one element of a variable to and from the 10-character text of a cell,
// and a cursor moved over all elements of all variables of the list.
//
// Invariants
//  - An element is read or written only when its whole value lies inside its
//    area (numeric words or text bytes); a descriptor that says otherwise, or
//    names an unknown kind, gives status 1 and changes nothing.
//  - Parsing a text element never writes outside that element.
//  - The cell text always ends with a NUL at its 11th byte.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

// Words of a parameter list (ClVarCell).
inline constexpr int32_t kClVarCellWords = 10;
// Bytes of a cell text, its terminator included.
inline constexpr int32_t kClCellText = 11;

extern "C" {
// Sets up the ten words when both counts are at least 1 (0); else 1, list untouched.
KV_EXPORT int32_t clInitVarCell(int32_t* list, int32_t variables, int32_t second);
KV_EXPORT int32_t bxTableInit(int32_t* list, int32_t variables, int32_t second);
// Kind, 1-based value offset, element size (words for numbers, bytes for
// texts) and element count of descriptor d. 0; 1 unknown kind or a value out of its area.
KV_EXPORT int32_t clDescribeVariable(int32_t descriptor, int32_t* kind, int32_t* offset, int32_t* size,
                                     int32_t* count);
// The declared length of a text variable (kinds 4, 9), else 0.
KV_EXPORT void clTextLength(int32_t descriptor, int32_t* length);
// Element *k of variable v (descriptors[v - 1] its descriptor) into text
// (11 bytes), blank-padded to width (at most 10); *shown 1 and *k advanced
// (0 after the last). 0; 1 unknown kind.
KV_EXPORT int32_t clFormatElement(const int32_t* descriptors, const int32_t* list, int32_t v, char* text,
                                  int32_t width, int32_t* shown, int32_t* k);
KV_EXPORT int32_t bxValueText(const int32_t* descriptors, const int32_t* list, int32_t v, char* text, int32_t width,
                              int32_t* shown, int32_t* k);
// Stores the NUL-terminated text into element k of variable v. 0 (also when
// v or k is out of range: nothing stored); 1 unknown kind.
KV_EXPORT int32_t clParseElement(const int32_t* descriptors, const int32_t* list, int32_t v, int32_t k,
                                 const char* text);
KV_EXPORT int32_t bxValueFromText(const int32_t* descriptors, const int32_t* list, int32_t v, int32_t k,
                                  const char* text);
// From the list's current position: n 0 nothing, 1 the position itself,
// n > 1 n - 1 elements on, n < 0 -n back. *moved the elements moved, or
// moved - requested when the list ended first. 0; 1 unknown kind.
KV_EXPORT int32_t clMoveCursor(const int32_t* descriptors, const int32_t* list, int32_t n, int32_t* variable,
                               int32_t* element, int32_t* moved);
KV_EXPORT int32_t bxValueSeek(const int32_t* descriptors, const int32_t* list, int32_t n, int32_t* variable,
                              int32_t* element, int32_t* moved);
}
