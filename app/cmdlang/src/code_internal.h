// Instruction lengths shared by the compiler and the interpreter.
#pragma once
#include <cstdint>
#include "cmdlang/interp.h"

namespace kv::cl {

// Length in words of the instruction at 1-based position p of code, or 0 when
// the word there is no instruction or the instruction runs past the end.
inline int32_t instructionLength(const int32_t* code, int32_t codeLength, int32_t p)
{
    const int32_t op = code[p - 1];
    auto word = [&](int32_t k) -> int64_t {  // k-th word of the instruction, 1-based
        return p + k - 1 <= codeLength ? code[p + k - 2] : -1;
    };
    int64_t len;
    if (op >= kClLineMarker) return 1;
    switch (op) {
    case 101: case 102: case 103: case 104: case 105: case 106: case 107: case 108: case 109:
    case 110: case 111: case 112: case 113: case 114: case 115: case 116: case 117: case 118:
    case 142: case 147: case 148:
        len = 1;
        break;
    case 121: case 122: case 123: case 131: case 132: case 133: case 141: case 144: case 146:
    case 149: case 152: case 231: case 232: case 233:
        len = 2;  // a block's words are walked as instructions of their own
        break;
    case 124: case 134: case 145: case 150: case 234: len = 3; break;
    case 126: case 127: case 128: case 136: case 137: case 138: len = 3 + word(3); break;
    case 129: case 139: len = 4 + word(4); break;
    case 143: len = 2 + word(2); break;
    case 151: len = 4; break;
    case 153: {
        const int64_t n = word(4), element = word(2);
        len = 4 + (element == 121 || element == 122 ? n : element == 123 ? 2 * n : (n + 3) / 4);
        if (n < 0) len = 0;
        break;
    }
    case 154: len = 3 + (word(2) + 3) / 4; break;
    default:
        if (op >= 161 && op <= 173) {
            len = 2;
            break;
        }
        return 0;
    }
    if (len < 1 || p - 1 + len > codeLength) return 0;
    return static_cast<int32_t>(len);
}

}  // namespace kv::cl
