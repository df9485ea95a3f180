// Converters between the multibyte code pages, UTF-8 and UTF-16 (little-
// endian, handled as bytes so that buffers need no alignment).
//
// Each converter takes the whole input and returns the size of the whole
// output (UTF-16 units or bytes); with a non-null out it also writes it, and
// out must have room for exactly that. Malformed or unmappable input never
// stops a conversion; it is replaced:
//  - a multibyte sequence that is malformed or has no mapping becomes
//    U+30FB (the code pages' default character); a lead byte followed by a
//    byte that cannot continue it is replaced alone, and the byte after it
//    starts the next character;
//  - a UTF-16 unit (or surrogate pair) without a mapping in a code page
//    becomes '?';
//  - malformed UTF-8 becomes U+FFFD per maximal ill-formed part, and a lone
//    surrogate written as UTF-8 becomes U+FFFD.
#pragma once
#include <cstddef>
#include <cstdint>

#include "codepage_tables.h"

namespace kv::cp {

size_t multiByteToUtf16(const CodePageTables& table, const uint8_t* in, size_t bytes, uint8_t* out);
size_t utf16ToMultiByte(const CodePageTables& table, const uint8_t* in, size_t units, uint8_t* out);
size_t utf8ToUtf16(const uint8_t* in, size_t bytes, uint8_t* out);
size_t utf16ToUtf8(const uint8_t* in, size_t units, uint8_t* out);

}  // namespace kv::cp
