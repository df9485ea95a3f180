// Reading a line field by field and writing fields as one comma-separated line.
//
// Lines are Shift-JIS (m_aaGetStrCsvU8: UTF-8), given as an address and a
// length in bytes, not terminated. A reader takes the byte offset *pos, returns
// the field there and advances *pos past it; on a failure *pos is left where
// it was. A double-byte character is never split and its trail byte is never
// taken for a delimiter or a quote. White space around fields: blank, backspace,
// tab and the full-width space (UTF-8: no-break space and ideographic space).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// One comma-separated field into buf (size bytes): quoted fields lose their
// quotes and doubled quotes; unquoted fields lose surrounding white space.
// *fieldLength = bytes copied; a NUL follows when buf has room. At the end of
// the line: *pos = length, *fieldLength = 0. 1 buffer too small, 2 closing quote
// missing, 3 text between the closing quote and the comma (azerr set).
KV_EXPORT int32_t m_aaGetStrCsv(const char* line, int32_t length, int32_t* pos, char* buf,
                                int32_t size, int32_t* fieldLength);
// The same on a UTF-8 line; also drops white space just inside the quotes.
// 2 also for a byte 0x80-0xBF where a character should start.
KV_EXPORT int32_t m_aaGetStrCsvU8(const char* line, int32_t length, int32_t* pos, char* buf,
                                  int32_t size, int32_t* fieldLength);
// Token up to any byte of delims (delimLength bytes); double quotes toggle a
// quoted state (unless '"' is a delimiter) and are kept. *delimiter = the byte
// that ended the token, or a blank at the end of the line (*pos = length).
// *count = bytes copied, no terminator. 1 (azerr 1) when out is full.
KV_EXPORT int32_t m_aagstok(const char* line, int32_t length, int32_t* pos, char* out,
                            int32_t size, int32_t* count, const char* delims,
                            int32_t delimLength, char* delimiter);
// CSV-style token: a lone '"' toggles quoting and is dropped, '""' gives '"'.
// At the end of the line *pos becomes one more than the offset reached (above
// length: no token left). *count = bytes copied. 5 when size is below the rest
// of the line, 1 when delims holds '"' (neither stored in azerr).
KV_EXPORT int32_t m_aastrtok(const char* line, int32_t length, int32_t* pos, const char* delims,
                             int32_t delimLength, char* out, int32_t size, int32_t* count);
// Quotes a field in place: '"', the bytes with each '"' doubled, '"', then a
// NUL. *length (in and out) in bytes, without the NUL; a length of 0 is left
// alone. 1 (azerr 1) when the result and its NUL exceed capacity, 2 (azerr 2)
// when no memory can be had for the copy (the field is then unchanged).
KV_EXPORT int32_t m_aaChgStrCsv(char* field, int32_t capacity, int32_t* length);
// One line from count fields: field i starts at text + offsets[i] and holds
// offsets[i+1] - offsets[i] - 1 bytes (the last is NUL-terminated). Fields are
// joined by sep[0]; a field holding '"', ',' or the separator is quoted, its
// '"' doubled. *lineLength = bytes written, no terminator. 1 sep[0] is '"',
// 2 no memory, 5 the line does not fit (none stored in azerr).
KV_EXPORT int32_t m_aaShapingToCSV(const char* text, const int32_t* offsets, int32_t count,
                                   const char* sep, char* out, int32_t size, int32_t* lineLength);
// As m_aaShapingToCSV on an array of NUL-terminated field texts.
KV_EXPORT int32_t m_aaShapingToCSVpp(const char* const* fields, int32_t count, const char* sep,
                                     char* out, int32_t size, int32_t* lineLength);

KV_END_C
