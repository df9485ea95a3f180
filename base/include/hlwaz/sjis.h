// Shift-JIS (code page 932) character tests and half-width / full-width conversion.
//
// Texts are fields: an address and a length in bytes, not terminated, unless a
// contract says NUL-terminated. UTF-16 lengths are counted in bytes. Every
// routine walks a text character by character, so a trail byte is never taken
// for a character of its own. Failures store their code in azerr and return it.
//
// Byte classes: lead bytes 0x81-0x9F and 0xE0-0xFC; single-byte characters
// 0x00-0x7F and 0xA1-0xDF; trail bytes 0x40-0x7E and 0x80-0xFC; 0x80, 0xA0 and
// 0xFD-0xFF start no character. The process always runs under code page 932.
//
// Half-width to full-width mapping (one table, used both ways):
//  - 0x20 -> 0x8140 (ideographic space); letters, digits and most signs -> their
//    JIS X 0208 full-width forms; half-width katakana 0xA1-0xDF -> full-width
//    katakana and punctuation (0xDC -> 0x838F, 0xDE -> 0x814A, 0xDF -> 0x814B).
//  - 0x5C -> 0x818F (full-width yen sign): the program shows 0x5C as the yen sign.
//  - 0x7E -> 0x8150 (full-width overline), its JIS-Roman meaning.
//  - 0x22 -> 0x8168 and 0x27 -> 0x8166 (closing double / single quotation marks),
//    0x60 -> 0x814D (grave accent): the JIS X 0208 forms, not the vendor
//    extensions 0xEEFC / 0xEEFB.
// Narrowing is the exact inverse of this table, plus the voiced and semi-voiced
// full-width katakana (ガ, パ, ヴ, ...), which narrow to their base and a mark.
// Other full-width characters (0x815F backslash, 0x8160 wave dash, hiragana)
// have no half-width form.
#pragma once
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif
#include "hlwaz/export.h"

KV_BEGIN_C

// Class of the byte at `byte`: 1 single-byte character, 3 lead byte, 0 neither.
KV_EXPORT int32_t m_aaachk(const char* byte);
// Class of the 1-based byte n of text (walked from the start): 1 single-byte,
// 3 lead, 4 trail of a double-byte character, 0 past the end or after a byte
// that starts no character.
KV_EXPORT int32_t m_aaachkn(const char* text, int32_t length, int32_t n);
// Display width class of one UTF-16 code unit: 1 half-width, 3 full-width, 0 other.
KV_EXPORT int32_t m_aaachkW(const char16_t* unit);
// 0 when every character is printable or white space; else the 1-based byte
// position of the first other character or invalid byte (also stored in azerr).
KV_EXPORT int32_t m_aacchk(const char* text, int32_t length);
// Number of whole characters in the first n bytes of a NUL-terminated text.
KV_EXPORT int32_t m_aabtom(const char* text, int32_t n);

// Full-width copy of text into out (size bytes); *count = bytes written.
// CR LF pairs are kept; other control and invalid bytes are dropped.
// 0, or 1 (azerr 1) when a character does not fit (*count then includes it).
KV_EXPORT int32_t m_aaakkj(const char* text, int32_t length, char* out, int32_t size,
                           int32_t* count);
// As m_aaakkj without the CR LF rule; flags[i] (one per output character) is 1
// for a character that was double-byte already, 0 for a widened one.
KV_EXPORT int32_t m_aaakkk(const char* text, int32_t length, char* out, int32_t size,
                           int32_t* count, int32_t* flags);
// Full-width UTF-16 copy: U+0020 -> U+3000, U+0021..U+007D -> +0xFEE0, others
// copied. Lengths in bytes; *count = length. -1 (azerr -1) when size < length.
KV_EXPORT int32_t m_aaakkjW(const char16_t* text, int32_t length, char16_t* out, int32_t size,
                            int32_t* count);
// Half-width copy of text into out (size bytes); *count = bytes written.
// Characters without a half-width form are copied; non-printable bytes dropped.
// 0, or 1 (azerr 1) when a byte does not fit.
KV_EXPORT int32_t m_aakjak(const char* text, int32_t length, char* out, int32_t size,
                           int32_t* count);
// Compares two NUL-terminated texts after widening both: 0 equal, 1 when the
// widened lengths differ, else negative / positive for their order.
KV_EXPORT int32_t m_aambcmp(const char* a, const char* b);
// Compares at most n bytes of two texts character by character (double-byte
// characters as 16-bit codes), stopping at a NUL: 0 equal, -1 / 1 for the order.
KV_EXPORT int32_t m_aamcmp(const char* a, const char* b, int32_t n);

KV_END_C

#ifdef __cplusplus
#include <string_view>
namespace kv::sjis {
// How many of the first `room` bytes of a text form whole characters: room,
// or one less when byte room + 1 is the trail byte of a character that the
// cut would split. The text ends at its length or at a NUL, whichever is first.
inline int32_t wholeCharacters(std::string_view text, int32_t room) {
    const size_t nul = text.find('\0');
    const auto length = static_cast<int32_t>(nul == std::string_view::npos ? text.size() : nul);
    if (room >= length) return length;
    if (room <= 0) return 0;
    return m_aaachkn(text.data(), length, room + 1) == 4 ? room - 1 : room;
}
}  // namespace kv::sjis
#endif

