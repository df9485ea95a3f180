// Names written as comments on the head lines of QVT blocks.
#pragma once
#include <array>
#include <cstdint>

namespace hlwcn {

// Name of a record code for its comment; nullptr when the code has none
// (an element kind with an empty name gives "").
const char* qvtRecordName(int32_t code);

}  // namespace hlwcn
