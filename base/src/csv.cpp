// Tokens and comma-separated fields.
//
// Invariants
//  - Lines are walked character by character from a character start, so a
//    quote, comma or delimiter is only ever recognised at a character start.
//  - No routine writes past the output size it is given; a reader that fails
//    leaves the caller's position where it was.
#include "hlwaz/csv.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "hlwaz/status.h"
#include "sjis_bytes.h"

namespace {

using kv::sjis::at;

// Shift-JIS lines: a lead byte takes the next byte with it.
struct ShiftJis {
    // A lead byte that ends the line counts as one byte, so a step does not run past length. The
    // result is never 0, and the byte after a lead is not checked.
    static int32_t charLen(const char* line, int32_t length, int32_t i)
    {
        return (kv::sjis::isLead(at(line, i)) && i + 1 < length) ? 2 : 1;
    }
    // Returns the width of the white space at i, or 0 if there is none. 81 40 is the full-width
    // space.
    static int32_t spaceLen(const char* line, int32_t length, int32_t i)
    {
        uint8_t b = at(line, i);
        if (b == ' ' || b == 0x08 || b == '\t') return 1;
        if (b == 0x81 && i + 1 < length && at(line, i + 1) == 0x40) return 2;
        return 0;
    }
    // Blanks between the quotes belong to the field here, while the UTF-8 reader drops them at
    // both ends.
    static constexpr bool kTrimInsideQuotes = false;
};

// UTF-8 lines: stepped by the lead byte; 0 marks a byte that cannot start one.
struct Utf8 {
    static int32_t charLen(const char* line, int32_t length, int32_t i)
    {
        uint8_t b = at(line, i);
        int32_t n;
        if (b < 0x80) n = 1;
        else if (b < 0xC0) return 0;
        else if (b < 0xE0) n = 2;
        else if (b >= 0xF0 && b <= 0xF7) n = 4;
        else n = 3;
        // A character cut off by the end of the line is shortened to what is left, so callers can
        // copy the step without reading past the line. Continuation bytes are not checked.
        return std::min(n, length - i);
    }
    // Besides the one-byte blanks this accepts C2 A0 (no-break space) and E3 80 80 (full-width
    // space).
    static int32_t spaceLen(const char* line, int32_t length, int32_t i)
    {
        uint8_t b = at(line, i);
        if (b == ' ' || b == 0x08 || b == '\t') return 1;
        if (b == 0xC2 && i + 1 < length && at(line, i + 1) == 0xA0) return 2;
        if (b == 0xE3 && i + 2 < length && at(line, i + 1) == 0x80 && at(line, i + 2) == 0x80) return 3;
        return 0;
    }
    static constexpr bool kTrimInsideQuotes = true;
};

template <typename Enc>
int32_t skipSpaces(const char* line, int32_t length, int32_t i)
{
    while (i < length) {
        int32_t s = Enc::spaceLen(line, length, i);
        if (s == 0) break;
        i += s;
    }
    return i;
}

// Drops white space at both ends of an unquoted text, walking by characters.
template <typename Enc>
std::string_view trimSpaces(std::string_view text)
{
    auto n = static_cast<int32_t>(text.size());
    int32_t start = skipSpaces<Enc>(text.data(), n, 0);
    // end moves only past characters that are not blank, so blanks inside the text stay, trailing
    // ones are cut, and a text of blanks gives an empty view.
    int32_t end = start;
    for (int32_t i = start; i < n;) {
        int32_t s = Enc::spaceLen(text.data(), n, i);
        if (s) { i += s; continue; }
        // The minimum of 1 keeps the loop moving where charLen returns 0.
        i += std::max(Enc::charLen(text.data(), n, i), 1);
        end = i;
    }
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// A text that fills the buffer exactly gets no terminator, so callers must go by the returned
// length.
void terminate(char* buf, int32_t size, int32_t n)
{
    if (n < size) buf[n] = '\0';
}

// Reads the field at *pos and moves *pos past the comma after it. *pos and *fieldLength are set
// only on success, but buf may already hold part of a quoted field when the call fails with 1.
template <typename Enc>
int32_t readField(const char* line, int32_t length, int32_t* pos, char* buf, int32_t size,
                  int32_t* fieldLength)
{
    int32_t i = skipSpaces<Enc>(line, length, std::max(*pos, 0));
    // At the end of the line the call still succeeds, with an empty field, so a caller's loop has
    // to compare the position with length.
    if (i >= length) {
        *pos = length;
        *fieldLength = 0;
        terminate(buf, size, 0);
        return 0;
    }
    if (line[i] == ',') {
        *pos = i + 1;
        *fieldLength = 0;
        terminate(buf, size, 0);
        return 0;
    }
    if (line[i] == '"') {
        // First pass: find the closing quote and the quoted text's extent.
        const int32_t open = i + 1;
        int32_t j = open;
        bool closed = false;
        while (j < length) {
            if (line[j] == '"') {
                // A doubled quote stands for one quote of text and does not close the field.
                if (j + 1 < length && line[j + 1] == '"') {
                    j += 2;
                    continue;
                }
                closed = true;
                break;
            }
            int32_t step = Enc::charLen(line, length, j);
            if (step == 0) return kv::fail(2);
            j += step;
        }
        if (!closed) return kv::fail(2);
        int32_t from = open, to = j;
        int32_t next = skipSpaces<Enc>(line, length, j + 1);
        // After the closing quote only blanks may come before the comma or the end of the line;
        // "a"b fails with 3.
        if (next < length && line[next] != ',') return kv::fail(3);
        if (Enc::kTrimInsideQuotes) {
            std::string_view kept = trimSpaces<Enc>(std::string_view(line + from, static_cast<size_t>(to - from)));
            from = static_cast<int32_t>(kept.data() - line);
            to = from + static_cast<int32_t>(kept.size());
        }
        // Second pass: copy with each doubled quote written once.
        int32_t n = 0;
        for (int32_t k = from; k < to;) {
            // The first pass stopped at the first single quote, so a quote met here has its twin
            // next to it. The raw text a""b is copied as a"b, three bytes out of four.
            const bool quote = line[k] == '"';  // always doubled inside the quotes
            const int32_t step = quote ? 2 : Enc::charLen(line, length, k);
            const int32_t width = quote ? 1 : step;
            // A quoted field may fill buf completely and then stays unterminated. The unquoted
            // path below needs one spare byte: abc fits in size 3 with quotes but needs size 4
            // without.
            if (n + width > size) return kv::fail(1);
            std::memcpy(buf + n, line + k, static_cast<size_t>(width));
            n += width;
            k += step;
        }
        terminate(buf, size, n);
        *fieldLength = n;
        *pos = next < length ? next + 1 : length;
        return 0;
    }
    int32_t start = i, end = i, j = i;
    while (j < length && line[j] != ',') {
        int32_t s = Enc::spaceLen(line, length, j);
        if (s) { j += s; continue; }
        int32_t step = Enc::charLen(line, length, j);
        if (step == 0) return kv::fail(2);
        j += step;
        // end follows the last character that is not blank. For "a b  ,c" without the quotes, end
        // is 3 and j stops at 5, so the field is "a b" and the next position is 6. A quote inside
        // such a field is ordinary text.
        end = j;
    }
    int32_t n = end - start;
    if (n >= size) return kv::fail(1);
    std::memcpy(buf, line + start, static_cast<size_t>(n));
    buf[n] = '\0';
    *fieldLength = n;
    *pos = j < length ? j + 1 : length;
    return 0;
}

bool holds(const char* set, int32_t setLength, char c)
{
    // The length test keeps a negative length from turning into a huge size_t for memchr.
    return setLength > 0 && std::memchr(set, c, static_cast<size_t>(setLength)) != nullptr;
}

// Appends one field to a line, quoted when it holds '"', ',' or the separator.
void appendField(std::string* line, std::string_view field, char sep)
{
    // Whether quotes are needed is known only after the last character, so the body is collected
    // first.
    std::string body;
    bool quote = false;
    auto n = static_cast<int32_t>(field.size());
    for (int32_t i = 0; i < n;) {
        int32_t step = ShiftJis::charLen(field.data(), n, i);
        char c = field[i];
        // The step test keeps the second byte of a two-byte character from being taken for a
        // separator such as '|'. A comma forces quotes even when the separator is another
        // character.
        if (step == 1 && (c == '"' || c == ',' || c == sep)) quote = true;
        if (step == 1 && c == '"') body.push_back('"');
        body.append(field.data() + i, static_cast<size_t>(step));
        i += step;
    }
    if (quote) line->push_back('"');
    *line += body;
    if (quote) line->push_back('"');
}

// Builds the line from fields given by `fieldAt`, shared by both writers.
template <typename FieldAt>
int32_t shapeLine(int32_t count, const char* sep, char* out, int32_t size, int32_t* lineLength,
                  FieldAt fieldAt)
{
    *lineLength = 0;
    // A quote as separator could not be told from the quotes around fields, so it is refused with
    // an empty line length.
    if (sep[0] == '"') return 1;
    try {
        std::string line;
        for (int32_t i = 0; i < count; ++i) {
            std::string entry;
            if (i > 0) entry.push_back(sep[0]);
            appendField(&entry, fieldAt(i), sep[0]);
            // Fields go in whole or not at all. With size 5 and the fields ab, cd and ef, the line
            // stops at "ab,cd" and the result is 5. No terminator is written, and a negative size
            // counts as 0.
            if (line.size() + entry.size() > static_cast<size_t>(std::max(size, 0))) {
                std::memcpy(out, line.data(), line.size());
                *lineLength = static_cast<int32_t>(line.size());
                return 5;
            }
            line += entry;
        }
        std::memcpy(out, line.data(), line.size());
        *lineLength = static_cast<int32_t>(line.size());
        return 0;
    } catch (const std::bad_alloc&) {
        // The exception must not leave through the C interface. Nothing has been written to out at
        // this point and the line length is still 0.
        return 2;
    }
}

}  // namespace

KV_BEGIN_C

int32_t m_aaGetStrCsv(const char* line, int32_t length, int32_t* pos, char* buf, int32_t size,
                      int32_t* fieldLength)
{
    return readField<ShiftJis>(line, length, pos, buf, size, fieldLength);
}

int32_t m_aaGetStrCsvU8(const char* line, int32_t length, int32_t* pos, char* buf, int32_t size,
                        int32_t* fieldLength)
{
    return readField<Utf8>(line, length, pos, buf, size, fieldLength);
}

int32_t m_aagstok(const char* line, int32_t length, int32_t* pos, char* out, int32_t size,
                  int32_t* count, const char* delims, int32_t delimLength, char* delimiter)
{
    *delimiter = ' ';
    // When the quote is itself a delimiter it splits tokens and no longer protects the delimiters
    // between quotes.
    const bool quotes = !holds(delims, delimLength, '"');
    bool quoted = false;
    int32_t n = 0;
    int32_t i = std::max(*pos, 0);
    while (i < length) {
        int32_t step = ShiftJis::charLen(line, length, i);
        char c = line[i];
        if (step == 1) {
            if (quotes && c == '"') {
                // The quote is still copied below: with ',' as delimiter, "a,b",c gives the token
                // "a,b" with its quotes, unlike m_aastrtok. An unclosed quote lets the token run
                // to the end of the line.
                quoted = !quoted;
            } else if (!quoted && holds(delims, delimLength, c)) {
                *delimiter = c;
                *pos = i + 1;
                *count = n;
                return 0;
            }
        }
        // On overflow *count tells how much was copied, while *pos stays at the start of the token
        // so that the call can be repeated with a larger buffer.
        if (n + step > size) {
            *count = n;
            return kv::fail(1);
        }
        std::memcpy(out + n, line + i, static_cast<size_t>(step));
        n += step;
        i += step;
    }
    *pos = length;
    *count = n;
    return 0;
}

int32_t m_aastrtok(const char* line, int32_t length, int32_t* pos, const char* delims,
                   int32_t delimLength, char* out, int32_t size, int32_t* count)
{
    int32_t i = std::max(*pos, 0);
    // The loop has no size checks because of this test: it writes at most as many bytes as it
    // reads, so the rest of the line is an upper bound.
    if (size < length - i) return 5;
    if (holds(delims, delimLength, '"')) return 1;
    bool quoted = false;
    int32_t n = 0;
    while (i < length) {
        int32_t step = ShiftJis::charLen(line, length, i);
        char c = line[i];
        if (step == 1 && c == '"') {
            // Two quotes in a row give one quote and leave the quoted state as it was, inside or
            // outside a quoted part.
            if (i + 1 < length && line[i + 1] == '"') {
                out[n++] = '"';
                i += 2;
            } else {
                // A single quote toggles the state and is dropped: "a,b",c gives a,b with count 3
                // and position 6.
                quoted = !quoted;
                i += 1;
            }
            continue;
        }
        if (step == 1 && !quoted && holds(delims, delimLength, c)) {
            *pos = i + 1;
            *count = n;
            return 0;
        }
        std::memcpy(out + n, line + i, static_cast<size_t>(step));
        n += step;
        i += step;
    }
    *pos = i + 1;
    *count = n;
    // A token that runs to the end leaves the position at length + 1, while one ended by a final
    // delimiter leaves it at length. After "a," one more call therefore returns the empty last
    // token.
    return 0;
}

int32_t m_aaChgStrCsv(char* field, int32_t capacity, int32_t* length)
{
    // An empty field stays as it is and does not become a pair of quotes.
    if (*length <= 0) return 0;
    try {
        // The input is copied aside: the quoted form overwrites it in place.
        std::string quoted;
        quoted.push_back('"');
        for (int32_t i = 0; i < *length;) {
            int32_t step = ShiftJis::charLen(field, *length, i);
            if (step == 1 && field[i] == '"') quoted.push_back('"');
            quoted.append(field + i, static_cast<size_t>(step));
            i += step;
        }
        quoted.push_back('"');
        // The quoted form is terminated, so it needs one byte more than its length.
        quoted.push_back('\0');
        // Tested before the copy, so a failure leaves field and *length unchanged. a"b becomes
        // "a""b", which is 6 bytes and needs a capacity of 7.
        if (static_cast<int64_t>(quoted.size()) > capacity) return kv::fail(1);
        std::memcpy(field, quoted.data(), quoted.size());
        *length = static_cast<int32_t>(quoted.size()) - 1;
        return 0;
    } catch (const std::bad_alloc&) {
        return kv::fail(2);
    }
}

// The fields lie one after another in text with one byte between them, and offsets must ascend.
// With offsets 0 and 3 the first field has 3 - 0 - 1 = 2 bytes.
int32_t m_aaShapingToCSV(const char* text, const int32_t* offsets, int32_t count, const char* sep,
                         char* out, int32_t size, int32_t* lineLength)
{
    return shapeLine(count, sep, out, size, lineLength, [&](int32_t i) {
        const char* start = text + offsets[i];
        // The last field has no next offset to end it, so it must be null-terminated.
        if (i + 1 == count) return std::string_view(start);
        int32_t n = offsets[i + 1] - offsets[i] - 1;
        return std::string_view(start, static_cast<size_t>(std::max(n, 0)));
    });
}

// The pointers must be non-null and lead to terminated strings, because the length of each field
// is found by searching for its terminator.
int32_t m_aaShapingToCSVpp(const char* const* fields, int32_t count, const char* sep, char* out,
                           int32_t size, int32_t* lineLength)
{
    return shapeLine(count, sep, out, size, lineLength,
                     [&](int32_t i) { return std::string_view(fields[i]); });
}

KV_END_C
