// Reader helpers shared by the compiler's files.
#pragma once
#include <cstdint>

namespace kv::cl {

// A lead byte at p with a byte after it.
bool isDoubleByteAt(const char* text, int32_t length, int32_t p);
// Numeric literal from p (after blanks and tabs); p ends just after it.
// kind 1 with intValue or kind 3 with realValue. 0; 1 too many digits; 2 malformed.
int32_t scanNumber(const char* text, int32_t length, int32_t& p, int32_t& kind, int32_t& intValue,
                   double& realValue);

}  // namespace kv::cl
