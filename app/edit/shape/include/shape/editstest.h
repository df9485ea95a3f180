// Test seams of the curve-editing dialogues: what the trimming parameter
// window shows, and its state forgotten.
#pragma once
#include <cstdint>
#include <string>

namespace kv::shape::edits {
// The text of a row's value cell without its leading blanks.
std::string thinpShownForTest(int32_t row);
// Whether the length row takes input.
bool thinpLengthRowForTest();
// The window's state forgotten (library reset).
void resetTrimParamWindow();
}  // namespace kv::shape::edits
