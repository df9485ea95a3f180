// Shift-JIS byte classes and the half-width / full-width table, shared by the
// text, number and CSV routines of this library (not exported).
#pragma once
#include <cstdint>

namespace kv::sjis {

constexpr bool isLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool isTrail(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
constexpr bool isSingle(uint8_t b) { return b <= 0x7F || (b >= 0xA1 && b <= 0xDF); }
constexpr bool isPrintSingle(uint8_t b) { return (b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF); }
constexpr bool isSpaceSingle(uint8_t b) { return (b >= 0x09 && b <= 0x0D) || b == 0x20; }

inline uint8_t at(const char* text, int32_t i) { return static_cast<uint8_t>(text[i]); }

// True when a double-byte character (lead and valid trail) starts at i.
inline bool isDoubleAt(const char* text, int32_t length, int32_t i)
{
    return i + 1 < length && isLead(at(text, i)) && isTrail(at(text, i + 1));
}

// Full-width code of a single-byte character, 0 when it has none.
uint16_t toFull(uint8_t b);

// Half-width form of a double-byte code: the byte, and in *mark 0xDE / 0xDF for
// a voiced / semi-voiced katakana (else 0). Returns 0 when there is none.
uint8_t toHalf(uint16_t code, uint8_t* mark);

}  // namespace kv::sjis
