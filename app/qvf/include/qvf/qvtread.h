// The QVT text reader: the lines of a text stream handed to the
// command-language program "CETIN", which cuts them into numbered commands,
// and the commands assembled into binary exchange records (qvtmachine.h).
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>

#include "hlwaz/export.h"

namespace kv::qvf {

// Bytes of a line the reader looks at: the longest line the writer writes.
inline constexpr size_t kQvtLineBytes = 4096;

// The command text of one line (Shift-JIS): false for a comment line, whose
// first two bytes are '/' (neither a lead byte). Within the first 4096 bytes
// the text ends at a line feed or NUL; a '{' outside single quotes stands for
// ';', so that a record opener "PMT code{" is a command, and a full-width
// blank outside quotes becomes two blanks; the bytes of any other
// double-byte character are never taken for either.
bool qvtCommandText(const char* line, size_t length, std::string* text);

// The text of a UTF-16 line as a text field keeps it in UTF-16: what
// follows its first single quote up to a line feed, single quotes dropped
// but two in a row giving one, at most 4096 bytes.
std::u16string qvtUtf16Text(const char16_t* line, size_t units);

// The encoding the reader takes lines in (a text encoding code): 2 UTF-8
// after a byte-order mark and 3 UTF-8 are converted, anything else is read
// as Shift-JIS. The import sets it for the file it opens; it keeps its value.
void qvtSetEncoding(int32_t code);
int32_t qvtEncoding();

}  // namespace kv::qvf

KV_BEGIN_C

// The next top-level record of stream (with the records it holds) into area
// (capacity 8-byte words), *words the words from the area's start; *words 0
// when the stream ended before a record began. Also in azerr: 0; 1 the area
// is too small (the stream has moved on: seek back and call again with a
// larger area); 4 the program's local variables could not be opened; 5 the
// program "CETIN" could not be pushed; 9 a face normal cannot be computed;
// 1999 a line could not be read; 2000 damaged text (wrong values, a record
// left open at the end, nesting past 12, text behind a top-level "}", a value
// that is not finite); 2001 a field or scratch limit passed; 3000 + the
// interpreter's status when it stopped; a spline routine's own code.
KV_EXPORT int32_t CETIN(FILE* stream, double* area, int32_t capacity, int32_t* words);

KV_END_C
