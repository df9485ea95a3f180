// The five methods of m_cpxcprs_, one coder and one expander each.
//
// Coders write into out (out.size() is the most they may produce) and return
// the coded size, or nothing when the coded form does not fit; the entry
// point then stores the input unchanged. Expanders return the number of
// bytes produced, or nothing for a stream they cannot expand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kv::codec {

// Method 0: static Huffman coding that sends its tree.
std::optional<size_t> codeHuffman(std::span<const uint8_t> in, std::span<uint8_t> out);
std::optional<size_t> expandHuffman(std::span<const uint8_t> in, uint8_t* out);

// Method 1: LZSS over a 4096-byte ring.
std::optional<size_t> codeLzss(std::span<const uint8_t> in, std::span<uint8_t> out);
std::optional<size_t> expandLzss(std::span<const uint8_t> in, uint8_t* out);

// Method 2: phrase dictionary coder. capacity is the number of codes the
// dictionary may hold (4096 for the stream format; smaller only in tests).
inline constexpr int kPhraseCodes = 4096;
std::optional<size_t> codePhrases(std::span<const uint8_t> in, std::span<uint8_t> out,
                                  int capacity = kPhraseCodes);

struct PhraseExpansion {
    size_t produced = 0;   // bytes placed in out: the stream's plain length
    size_t bitsUsed = 0;   // bits of the item stream read (after the length word)
};
// Expands a method-2 stream into out, which holds outCapacity bytes. Fails on an
// undefined code, on data that ends inside an item, and on a plain length that is
// negative or larger than outCapacity.
std::optional<PhraseExpansion> expandPhrases(std::span<const uint8_t> in, uint8_t* out,
                                             size_t outCapacity, int capacity = kPhraseCodes);

// Method 3: static arithmetic coding with 16-bit registers.
std::optional<size_t> codeArithmetic(std::span<const uint8_t> in, std::span<uint8_t> out);
std::optional<size_t> expandArithmetic(std::span<const uint8_t> in, uint8_t* out);

// Method 4: pairs of zero bytes replaced by a marker byte.
std::optional<size_t> codeZeroPairs(std::span<const uint8_t> in, std::span<uint8_t> out);
std::optional<size_t> expandZeroPairs(std::span<const uint8_t> in, uint8_t* out);

}  // namespace kv::codec
