// The DXF group reader and the text helpers the table readers and text
// converters share: a group is two lines, a code and its value.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Opens a DXF file for reading: classifies its encoding into the import
// state, skips a UTF-8 byte-order mark and refuses the binary form before
// reading a group. 0; 12 the file cannot be opened or is a binary DXF file
// (*file stays null then).
KV_EXPORT int32_t bdOpenDxfFile(const char* name, FILE** file);
// 1 when the stream starts with the binary form's 22-byte sentinel, else 0;
// the stream is left where it was.
KV_EXPORT int32_t bdIsBinaryDxf(FILE* file);

// One group into *code and value (size bytes, at most size - 2 of text, NUL
// ended). 0 read; 10 the end of the file (code 0, value empty); 12 the code
// line is not an integer. A value line longer than the buffer is cut and the
// rest of it skipped, with the run's warning set.
KV_EXPORT int32_t bdReadGroup(FILE* file, int32_t* code, char* value, int32_t size);

// Copies a NUL-ended text into field without its terminator; *length its
// length. 0.
KV_EXPORT int32_t bdCopyName(const char* text, char* field, int32_t* length);

// *found 1 when the Shift-JIS text holds a backslash-U+ code with four
// hexadecimal digits at a single-byte position. 0.
KV_EXPORT int32_t bdHasUnicodeEscape(const char* text, int32_t length, int32_t* found);

// A Shift-JIS DXF text to UTF-16 (little-endian), backslash-U+ codes
// decoded, "\P" a line break unless keepParagraphs. A NUL byte follows the
// output; *outLength its length in bytes. 0; 1 (nothing written) when the
// area is smaller than the input or could not hold the output.
KV_EXPORT int32_t bdDxfTextToUtf16Ex(int32_t keepParagraphs, const char* text, int32_t length, void* area,
                                     int32_t areaSize, int32_t* outLength);
KV_EXPORT int32_t bdDxfTextToUtf16(const char* text, int32_t length, void* area, int32_t areaSize, int32_t* outLength);

// Converts a text that holds backslash-U+ codes to Shift-JIS in place within
// size bytes (NUL ended); texts without a code are left alone. *length the
// new length. 0; 1 the conversion failed (the text unchanged).
KV_EXPORT int32_t bdDecodeUnicodeEscapes(char* text, int32_t size, int32_t* length);

KV_END_C
