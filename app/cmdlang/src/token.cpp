// The token reader of one line of text.
#include "cmdlang/token.h"

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }
bool lineEnd(char c) { return c == '\r' || c == '\n'; }
// These are the lead-byte ranges of two-byte Shift-JIS characters.
bool leadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool delimiter(char c, const char* set, int32_t count)
{
    for (int32_t i = 0; set && i < count; ++i)
        if (set[i] == c) return true;
    return false;
}

}  // namespace

// Returns 0 for a token, 1 when it does not fit and 2 when the line has none left. After 1 the
// position is unchanged, so the call can be repeated with a larger buffer.
extern "C" int32_t acNextToken(const char* text, int32_t length, int32_t* position, char* token, int32_t size,
                               int32_t* tokenLength, const char* delimiters, int32_t delimiterCount, char* met)
{
    if (tokenLength) *tokenLength = 0;
    if (met) *met = ' ';
    if (!text || !position || length <= 0) return 2;
    int32_t at = *position < 0 ? 0 : *position;
    while (at < length && blank(text[at])) ++at;
    if (at >= length || lineEnd(text[at])) {
        *position = at;
        return 2;
    }
    const int32_t start = at;
    char ended = ' ';
    int32_t end = at;
    while (end < length) {
        const char c = text[end];
        // A delimiter that is itself a blank ends the token as a blank does.
        if (blank(c) || lineEnd(c)) break;
        if (delimiter(c, delimiters, delimiterCount)) {
            ended = c;
            break;
        }
        // Both bytes are skipped together, because a trail byte can have the same value as a
        // delimiter.
        end += leadByte(static_cast<unsigned char>(c)) && end + 1 < length ? 2 : 1;
    }
    const int32_t n = end - start;
    if (n > size || !token) return 1;
    for (int32_t i = 0; i < n; ++i) token[i] = text[start + i];
    // A token that fills the buffer gets no terminator, so its length must come from tokenLength.
    if (n < size) token[n] = '\0';
    at = end;
    // The delimiter is consumed here, so "A,,B" yields A, then an empty token, then B.
    if (ended != ' ') {
        ++at;
    } else {
        while (at < length && blank(text[at])) ++at;
        // A delimiter after the blanks still belongs to this token's end.
        if (at < length && !blank(text[at]) && delimiter(text[at], delimiters, delimiterCount)) ended = text[at++];
    }
    *position = at;
    if (tokenLength) *tokenLength = n;
    if (met) *met = ended;
    return 0;
}
