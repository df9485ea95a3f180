// The QVT text reader's handling of one line of a text stream before the
// command language cuts it into commands.
#pragma once
#include <stddef.h>

#include <string>

namespace kv::qvf {

// Bytes of a line the reader looks at.
inline constexpr size_t kQvtLineBytes = 1024;

// The command text of one line (Shift-JIS): false for a comment line, whose
// first two bytes are '/' (neither a lead byte). Within the first 1024 bytes
// the text ends at a line feed or NUL; a '{' outside single quotes stands for
// ';', so that a record opener "PMT code{" is a command; the bytes of a
// double-byte character are never taken for either.
bool qvtCommandText(const char* line, size_t length, std::string* text);

// The text of a UTF-16 line as a text field keeps it in UTF-16: what
// follows its first single quote up to a line feed, single quotes dropped
// but two in a row giving one, at most 1024 bytes.
std::u16string qvtUtf16Text(const char16_t* line, size_t units);

}  // namespace kv::qvf
