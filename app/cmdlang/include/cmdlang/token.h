// The command language's token reader over one line of text, shared with
// the readers of outside text files that split their lines the same way.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The next token of text[0 .. length) from *position: leading blanks and
// tabs are skipped; the token ends at a blank or tab (the blanks and tabs
// after it are passed over, and a delimiter right after them), at a byte of
// the delimiter set (*met that byte, else a blank) or at a line end (CR or
// LF); a Shift-JIS double-byte
// character is never split. *position moves behind the token (and behind a
// delimiter that ended it). The token goes to token (NUL added when room is
// left), *tokenLength its bytes. 0; 1 the token is longer than size
// (nothing stored, *position unchanged); 2 no token before the end of the
// text or the line.
KV_EXPORT int32_t acNextToken(const char* text, int32_t length, int32_t* position, char* token, int32_t size,
                              int32_t* tokenLength, const char* delimiters, int32_t delimiterCount, char* met);

KV_END_C
