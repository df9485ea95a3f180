// Numbers to text fields and back.
//
// A field is an address and a size in bytes, not terminated. Writers never run
// past the field: a value that does not fit fills the whole field with '*' and
// the count becomes the field size (a negative size counts as 0). Parsers
// return 0, or store their code in azerr and return it, leaving the out value
// untouched unless a contract says otherwise.
#pragma once
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif
#include "hlwaz/export.h"

KV_BEGIN_C

// ---- Parsing --------------------------------------------------------------
// Decimal text (digits, blanks, ',' dropped, one '.', a sign only first), length
// under 50 bytes; converted up to the first character that ends the number, so
// "12 34" gives 12 and a blank field 0. 1 on a bad byte or length.
KV_EXPORT int32_t m_aaatof(const char* text, int32_t length, double* out);
// The same on UTF-16 text; length in bytes, under 20 characters.
KV_EXPORT int32_t m_aaatofW(const char16_t* text, int32_t length, double* out);
// Integer text (sign first, digits, blanks, ',' dropped). Length <= 0 gives 0;
// length 20 or more fails with 1; out of range stores the clamped value and fails 1.
KV_EXPORT int32_t m_aaatoi(const char* text, int32_t length, int32_t* out);
// As m_aaatoi for int64; length under 40 bytes.
KV_EXPORT int32_t m_aaatoll(const char* text, int32_t length, int64_t* out);
// 1 to 8 hexadecimal digits: 1 bad length (out untouched); 2 bad digit (out holds
// the value of the digits before it).
KV_EXPORT int32_t m_aaxtoi(const char* text, int32_t length, int32_t* out);
// Number list split at sep with ranges ("1,3-5, 9-7" -> 1 3 4 5 9 8 7) into
// values[0..capacity); *count = values stored. 1 (not in azerr) when full.
KV_EXPORT int32_t m_aaatoin(const char* text, int32_t length, char sep, int32_t* values,
                            int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_aaatolln(const char* text, int32_t length, char sep, int64_t* values,
                             int32_t capacity, int32_t* count);
// Money text: ',' dropped, '\' (kind 1) and "円" (kind 2) dropped, other double-byte
// characters dropped; the rest parsed as by m_aaatof. *kind starts at 0. 1 on failure.
KV_EXPORT int32_t m_aaatomoney(const char* text, int32_t length, double* value, int32_t* kind);

// ---- Integer writers: value, field size, field, count out ----------------
// Left-aligned; a NUL follows when the field has room. *count = text length.
KV_EXPORT void m_aaitoa(int32_t value, int32_t size, char* field, int32_t* count);
// Zero-padded over the whole field, sign first (-42 in 5: "-0042"). *count = size.
KV_EXPORT void m_aaitoa0(int32_t value, int32_t size, char* field, int32_t* count);
// Right-aligned with blanks in front. *count = size.
KV_EXPORT void m_aaitoa2(int32_t value, int32_t size, char* field, int32_t* count);
// Thousands commas, left-aligned, no terminator. *count = grouped length.
KV_EXPORT void m_aaitoaC(int32_t value, int32_t size, char* field, int32_t* count);
// Thousands commas, right-aligned with blanks in front. *count = grouped length.
KV_EXPORT void m_aaitoa2C(int32_t value, int32_t size, char* field, int32_t* count);
KV_EXPORT void m_aalltoa(int64_t value, int32_t size, char* field, int32_t* count);
KV_EXPORT void m_aalltoa0(int64_t value, int32_t size, char* field, int32_t* count);
KV_EXPORT void m_aalltoa2(int64_t value, int32_t size, char* field, int32_t* count);
KV_EXPORT void m_aalltoaC(int64_t value, int32_t size, char* field, int32_t* count);
KV_EXPORT void m_aalltoa2C(int64_t value, int32_t size, char* field, int32_t* count);
// As m_aalltoa, but a value that does not fit leaves the field untouched, *count -1.
KV_EXPORT void m_aalltoa_(int64_t value, int32_t size, char* field, int32_t* count);

// ---- Floating-point writers: value, field size, decimals, field, count out
// "%-.*f" left-aligned; a NUL follows when there is room. *count = text length.
KV_EXPORT void m_aaftoa(double value, int32_t size, int32_t decimals, char* field, int32_t* count);
// "%*.*f" with the field size as width, no terminator. *count = size.
KV_EXPORT void m_aaftoa2(double value, int32_t size, int32_t decimals, char* field, int32_t* count);
// "%-.*e" left-aligned; a NUL follows when there is room. *count = text length.
KV_EXPORT void m_aaetoa(double value, int32_t size, int32_t decimals, char* field, int32_t* count);
// "%*.*e" with the field size as width. *count = size.
KV_EXPORT void m_aaetoa2(double value, int32_t size, int32_t decimals, char* field, int32_t* count);
// "%-.*f" with thousands commas, left-aligned, no terminator. *count = grouped length.
KV_EXPORT void m_aaftoaC(double value, int32_t size, int32_t decimals, char* field, int32_t* count);
// As m_aaftoaC, moved to the right end with blanks in front. *count = size.
KV_EXPORT void m_aaftoa2C(double value, int32_t size, int32_t decimals, char* field, int32_t* count);
// Same as the routines without the suffix.
KV_EXPORT void m_aaftoa_45(double value, int32_t size, int32_t decimals, char* field, int32_t* count);
KV_EXPORT void m_aaftoa2_45(double value, int32_t size, int32_t decimals, char* field, int32_t* count);
KV_EXPORT void m_aaftoaC_45(double value, int32_t size, int32_t decimals, char* field, int32_t* count);
KV_EXPORT void m_aaftoa2C_45(double value, int32_t size, int32_t decimals, char* field, int32_t* count);
// Money: kind 1 "\" then the grouped number in the remaining size - 1 bytes;
// kind 2 the grouped number then "円"; other kinds the grouped number alone.
// A kind 2 text without room for "円" fills the field with '*'.
// Returns the total bytes written, also stored in *count.
KV_EXPORT int32_t m_aamoneytoa(double value, int32_t decimals, int32_t kind, char* field,
                               int32_t size, int32_t* count);

// ---- Other ---------------------------------------------------------------
// base ** exponent by wrapping 32-bit multiplication; 0 for a negative exponent.
KV_EXPORT int32_t m_aapowi(int32_t base, int32_t exponent);
// Digits directly following the first '.' (0 without one); returned and in *out.
KV_EXPORT int32_t m_aafchk(const char* text, int32_t length, int32_t* out);
// UTF-16 form; length in bytes, count in characters.
KV_EXPORT int32_t m_aafchkW(const char16_t* text, int32_t length, int32_t* out);
// Bytes after the last '.' (0 without one); returned and in *out.
KV_EXPORT int32_t m_aafchkbk(const char* text, int32_t length, int32_t* out);
// UTF-16 form; length in bytes, count in characters.
KV_EXPORT int32_t m_aafchkbkW(const char16_t* text, int32_t length, int32_t* out);

KV_END_C
