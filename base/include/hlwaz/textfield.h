// Fixed-length, blank-padded text fields: lengths, trimming, blank tests,
// searches, wildcard matching, splitting, SQL quoting and relative paths.
//
// A field is an address and a length in bytes (not terminated) unless a
// contract says NUL-terminated. Positions are 0-based byte offsets unless said
// otherwise. Every routine walks Shift-JIS character by character, so a trail
// byte (0x5C in "表") is never taken for a separator, quote or blank. Paths
// accept '\' and '/' alike as separators. Failure codes are stored in azerr.
#pragma once
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif
#include "hlwaz/export.h"

KV_BEGIN_C

// Length up to the first NUL (or size), less trailing blanks.
KV_EXPORT int32_t m_aalen(const char* field, int32_t size);
// Length less trailing blanks; returned and written to *out.
KV_EXPORT int32_t m_aastrlx(const char* field, int32_t length, int32_t* out);
// Writes a NUL after the last non-blank byte of a NUL-terminated text; returns
// the new length.
KV_EXPORT int32_t m_aastrl(char* text);
// Trims blanks and full-width spaces at both ends and moves the text to the
// start, blanking as many bytes behind it as were skipped at the front. *out =
// the new length; returns 0.
KV_EXPORT int32_t m_aastrc(char* field, int32_t length, int32_t* out);
// Removes every blank and full-width space, closes the gaps and blanks the
// freed end. *out = the new length; returns 0.
KV_EXPORT int32_t m_aastrcx(char* field, int32_t length, int32_t* out);
// 1 when the field holds anything but blanks, tabs, CR LF pairs and full-width
// spaces, else 0.
KV_EXPORT int32_t m_aaChkYuukou(const char* field, int32_t length);
// The same on UTF-16 (U+3000, blank, tab, CR LF); length in bytes.
KV_EXPORT int32_t m_aaChkYuukouW(const char16_t* field, int32_t length);
// *out = position of the n-th (1-based) occurrence of the single-byte ch.
// 1 when there are fewer than n (*out untouched).
KV_EXPORT int32_t m_aasmoj(const char* field, int32_t length, char ch, int32_t n, int32_t* out);
// *out = 1-based byte position of the first occurrence of pattern in text. A
// length <= 0 means NUL-terminated. 1 no match, 2 empty text or pattern or a
// byte that starts no character; *out = 0 on failure.
KV_EXPORT int32_t m_aasmojn(const char* text, int32_t textLength, const char* pattern,
                            int32_t patternLength, int32_t* out);
// *out = position of the last '\' or '/'; 1 when there is none (*out untouched).
KV_EXPORT int32_t m_aayen(const char* path, int32_t length, int32_t* out);
// *out = the largest prefix length of at most n bytes that splits no
// double-byte character.
KV_EXPORT void m_aambcut(const char* text, int32_t length, int32_t n, int32_t* out);
// 1 when the NUL-terminated text matches the pattern ('*' any run, '?' any one
// byte, byte by byte), else 0.
KV_EXPORT int32_t m_aamatch(const char* pattern, const char* text);
// Splits a NUL-terminated text at the first sep: before gets the text in front
// of it, after (repeated separators skipped) the rest. 1 when there is no
// separator (before gets the whole text) or nothing follows it (after not
// written), else 0. before and after must hold strlen(text) + 1 bytes.
KV_EXPORT int32_t m_aasplit(const char* text, const char* sep, char* before, char* after);
// As m_aasplit with a separator of sepLength bytes (<= 0: NUL-terminated) and
// output sizes. An output too small for its part gets what fits up to a whole
// character and a NUL, and the result is 2.
KV_EXPORT int32_t m_aasplit_s(const char* text, int32_t unused, const char* sep, int32_t sepLength,
                              char* before, int32_t beforeSize, char* after, int32_t afterSize);
// Copies text doubling every single quote; *count = bytes written. 5 when the
// next character does not fit, 10 when a copy of an overlapping input cannot
// be had. out may be text itself.
KV_EXPORT int32_t m_aasqconv(const char* text, int32_t length, char* out, int32_t size,
                             int32_t* count);
// UTF-16 form; lengths, sizes and *count in bytes.
KV_EXPORT int32_t m_aasqconvW(const char16_t* text, int32_t length, char16_t* out, int32_t size,
                              int32_t* count);
// Target path relative to the base folder (".\x" below it, "..\x" beside it),
// NUL-terminated in out; *length = its length. 1 when it cannot be made
// relative (the target is copied unchanged), 2 when the output is too small or
// the target empty (*length 0, nothing written).
KV_EXPORT int32_t m_aapa2r(const char* base, int32_t baseLength, const char* target,
                           int32_t targetLength, char* out, int32_t size, int32_t* length);

KV_END_C
