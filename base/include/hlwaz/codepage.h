// Code-page conversion and text-encoding detection.
//
// Inside the program all text is Shift-JIS (code page 932, the ANSI code
// page); text crossing its edges (file names, the desktop, imported and
// exported files) is converted here from or to UTF-16, UTF-8 or EUC-JP (code
// page 20932).
//
// Calling convention of every m_aaConv* routine:
//   (source, source length, output, output size, count out)
//  - Lengths and sizes are in bytes, UTF-16 ones included. UTF-16 is
//    little-endian and needs no alignment; an odd last byte of a UTF-16
//    source is ignored.
//  - Output size 0 is a size query: *count gets the bytes the output needs,
//    nothing is written, the result is 0. A negative size is too small.
//  - Otherwise the whole text is converted or nothing is: on success *count
//    gets the bytes written (no terminator is added); on failure *count is
//    left alone and the output may hold part of the text.
//  - Source and output may be the same buffer or overlap.
//  - Malformed or unmappable input never stops a conversion: a malformed or
//    unmapped Shift-JIS or EUC-JP sequence becomes U+30FB (・); a character
//    without a Shift-JIS or EUC-JP form becomes '?'; malformed UTF-8 and
//    lone UTF-16 surrogates become U+FFFD.
//  - Result codes (also stored in azerr; 0 leaves azerr alone):
//      1  the text cannot be measured: an empty source (or one of a single
//         UTF-16 byte), a negative source length, an output that would pass
//         2 GB, or code-page tables that the system cannot provide;
//      2  the conversion pass failed;
//      3  no memory for the copy of an overlapping source (Shift-JIS and
//         EUC-JP routines), or the second step of a two-step routine failed
//         (its output too small included);
//      5  the output is too small;
//      10 no memory (UTF-8 routines: the copy of an overlapping source;
//         two-step routines: the intermediate UTF-16 text).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Shift-JIS <-> UTF-16.
KV_EXPORT int32_t m_aaConvSJIStoUTF16(const void* source, int32_t length, void* output, int32_t size, int32_t* count);
KV_EXPORT int32_t m_aaConvUTF16toSJIS(const void* source, int32_t length, void* output, int32_t size, int32_t* count);
// EUC-JP <-> UTF-16 (JIS X 0208, half-width katakana after 0x8E, JIS X 0212
// after 0x8F, with the vendor extensions Shift-JIS has).
KV_EXPORT int32_t m_aaConvEUCtoUTF16(const void* source, int32_t length, void* output, int32_t size, int32_t* count);
KV_EXPORT int32_t m_aaConvUTF16toEUC(const void* source, int32_t length, void* output, int32_t size, int32_t* count);
// UTF-8 <-> UTF-16 (no byte order mark is added or removed).
KV_EXPORT int32_t m_aaConvUTF8toUTF16(const void* source, int32_t length, void* output, int32_t size, int32_t* count);
KV_EXPORT int32_t m_aaConvUTF16toUTF8(const void* source, int32_t length, void* output, int32_t size, int32_t* count);
// Shift-JIS <-> UTF-8, through an intermediate UTF-16 text.
KV_EXPORT int32_t m_aaConvSJIStoUTF8(const void* source, int32_t length, void* output, int32_t size, int32_t* count);
KV_EXPORT int32_t m_aaConvUTF8toSJIS(const void* source, int32_t length, void* output, int32_t size, int32_t* count);
// Shift-JIS <-> EUC-JP by the arithmetic relation of their JIS X 0208 codes,
// byte for byte, without tables: half-width katakana gain or lose 0x8E;
// three-byte EUC-JP is not recognised; a lead byte that ends the source is
// dropped. An empty source gives count 0 and result 0; results 3 and 5 only.
KV_EXPORT int32_t m_aaConvSJIStoEUC(const void* source, int32_t length, void* output, int32_t size, int32_t* count);
KV_EXPORT int32_t m_aaConvEUCtoSJIS(const void* source, int32_t length, void* output, int32_t size, int32_t* count);

// Guessed encoding of a byte buffer without a declared encoding.
// Touches no azerr; a negative length counts as 0.
typedef enum AzTextEncoding {
    AZ_TEXT_UNKNOWN = -1,
    AZ_TEXT_ASCII = 0,          // no byte above 0x7F
    AZ_TEXT_SJIS = 1,
    AZ_TEXT_UTF8_BOM = 2,
    AZ_TEXT_UTF8 = 3,
    AZ_TEXT_JIS = 4,            // ISO-2022-JP
    AZ_TEXT_EUC = 5,
    AZ_TEXT_UTF16LE = 6,        // by byte order mark only
    AZ_TEXT_UTF16BE = 7,
    AZ_TEXT_UTF32LE = 8,
    AZ_TEXT_UTF32BE = 9
} AzTextEncoding;
KV_EXPORT int32_t m_aaGetTextEncoding(const void* buffer, int32_t length);

KV_END_C

#ifdef __cplusplus
#include <string>
#include <string_view>

// Whole-string forms for code at the program's edges. Empty in gives empty
// out, and so does a text of 2 GB or more or a failure (no memory, no
// tables; azerr then holds the routine's code).
namespace kv::codepage {

namespace detail {
template <class Out, class In>
Out convert(int32_t (*routine)(const void*, int32_t, void*, int32_t, int32_t*), In text)
{
    using Unit = typename Out::value_type;
    constexpr size_t kUnitBytes = sizeof(typename In::value_type);
    if (text.empty() || text.size() > INT32_MAX / kUnitBytes) return Out();
    const auto bytes = static_cast<int32_t>(text.size() * kUnitBytes);
    int32_t needed = 0;
    if (routine(text.data(), bytes, nullptr, 0, &needed) != 0) return Out();
    Out out(static_cast<size_t>(needed) / sizeof(Unit), Unit());
    int32_t written = 0;
    if (routine(text.data(), bytes, out.data(), needed, &written) != 0) return Out();
    out.resize(static_cast<size_t>(written) / sizeof(Unit));
    return out;
}
}  // namespace detail

inline std::string sjisToUtf8(std::string_view sjis) { return detail::convert<std::string>(m_aaConvSJIStoUTF8, sjis); }
inline std::string utf8ToSjis(std::string_view utf8) { return detail::convert<std::string>(m_aaConvUTF8toSJIS, utf8); }
inline std::u16string sjisToUtf16(std::string_view sjis)
{
    return detail::convert<std::u16string>(m_aaConvSJIStoUTF16, sjis);
}
inline std::string utf16ToSjis(std::u16string_view utf16)
{
    return detail::convert<std::string>(m_aaConvUTF16toSJIS, utf16);
}
inline std::u16string utf8ToUtf16(std::string_view utf8)
{
    return detail::convert<std::u16string>(m_aaConvUTF8toUTF16, utf8);
}
inline std::string utf16ToUtf8(std::u16string_view utf16)
{
    return detail::convert<std::string>(m_aaConvUTF16toUTF8, utf16);
}

}  // namespace kv::codepage
#endif
