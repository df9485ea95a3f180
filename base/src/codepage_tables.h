// Mapping tables of the two Japanese multibyte code pages, between their byte
// sequences and UTF-16 code units.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace kv::cp {

enum class ByteKind : uint8_t {
    Invalid,    // starts no character
    Single,     // a character of its own
    PairLead,   // first of two bytes
    TripleLead  // first of three bytes
};

struct CodePageTables {
    std::array<ByteKind, 256> kind{};
    std::array<char16_t, 256> single{};
    // Bytes that may follow a lead byte. A pair or triple made of a lead and
    // such bytes is one character, mapped or not; any other byte after a lead
    // ends the character at the lead and starts the next one.
    std::array<bool, 256> trail{};
    std::vector<char16_t> pair;     // [lead << 8 | trail]; 0 = no mapping
    std::vector<char16_t> triple;   // [second << 8 | third] after the triple lead; 0 = no mapping
    // [UTF-16 unit]: the encoded bytes, first byte in bits 0-7, then 8-15 and
    // 16-23, the byte count in bits 24-31; 0 = no mapping.
    std::vector<uint32_t> encode;
};

// The tables, built at first use; nullptr when the system's converters are
// not available to build them from.
const CodePageTables* shiftJisTables();   // code page 932
const CodePageTables* eucJpTables();      // code page 20932

}  // namespace kv::cp
