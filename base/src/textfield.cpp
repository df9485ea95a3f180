// Text fields, searches and paths.
//
// Invariants
//  - Walks advance by whole characters (a lead byte takes the next byte with
//    it), so a trail byte is never seen as a blank, quote or separator.
//  - No routine writes past the length or size it is given; routines with an
//    output size either write a whole result or report that it did not fit.
#include "hlwaz/textfield.h"

#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "sjis_bytes.h"

using kv::sjis::at;
using kv::sjis::isLead;

namespace {

// Bytes of the character starting at i.
int32_t charLen(const char* text, int32_t length, int32_t i)
{
    // The trail byte is not checked for validity, unlike in isDoubleAt. A lead byte at the very
    // end counts as one byte, so a walk that adds this length never passes length.
    return (isLead(at(text, i)) && i + 1 < length) ? 2 : 1;
}

bool isFullSpaceAt(const char* text, int32_t length, int32_t i)
{
    return i + 1 < length && at(text, i) == 0x81 && at(text, i + 1) == 0x40;
}

// Bytes of a blank (1) or full-width space (2) at i, 0 for anything else.
int32_t spaceLen(const char* text, int32_t length, int32_t i)
{
    // A blank is below 0x40 and cannot be a trail byte, but i must still be a character start for
    // the full-width test to mean anything.
    if (text[i] == ' ') return 1;
    if (isFullSpaceAt(text, length, i)) return 2;
    return 0;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive equality of two Shift-JIS texts: only single-byte letters
// fold, never a trail byte.
bool equalNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    auto n = static_cast<int32_t>(a.size());
    for (int32_t i = 0; i < n;) {
        // Walking a alone is enough: a pair must match in both bytes, and where a has a single
        // byte, a lead byte in b already differs from it.
        int32_t step = charLen(a.data(), n, i);
        if (step == 2) {
            if (a.substr(i, 2) != b.substr(i, 2)) return false;
        } else if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
        i += step;
    }
    return true;
}

// Position of the first separator in a path at or after `from`, or npos.
size_t findSeparator(std::string_view path, size_t from = 0)
{
    auto n = static_cast<int32_t>(path.size());
    for (auto i = static_cast<int32_t>(from); i < n;) {
        // The walk matters because 0x5C, the backslash, is also a valid trail byte: in 0x95 0x5C
        // it belongs to the character and is stepped over. from must therefore be a character
        // start.
        if (isSeparator(path[i])) return static_cast<size_t>(i);
        i += charLen(path.data(), n, i);
    }
    return std::string_view::npos;
}

// First occurrence of needle in text at a character boundary, or npos.
size_t findText(std::string_view text, std::string_view needle)
{
    // An empty needle would match at once, and the loop in split that skips repeated separators
    // would then never end.
    if (needle.empty()) return std::string_view::npos;
    auto n = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i + static_cast<int32_t>(needle.size()) <= n;) {
        if (text.substr(i, needle.size()) == needle) return static_cast<size_t>(i);
        i += charLen(text.data(), n, i);
    }
    return std::string_view::npos;
}

// Copies src into dst of `size` bytes with a NUL, cut at a character boundary
// when it does not fit; false when it was cut.
bool copyBounded(std::string_view src, char* dst, int32_t size)
{
    if (size <= 0) return false;
    auto n = static_cast<int32_t>(src.size());
    // Strictly less, because the NUL needs a byte of its own.
    if (n < size) {
        std::memcpy(dst, src.data(), src.size());
        dst[n] = '\0';
        return true;
    }
    int32_t keep = 0;
    while (keep < n) {
        int32_t step = charLen(src.data(), n, keep);
        // With size 4 and the bytes 41 82 A0 82 A2, keep grows to 1 and 3, and the next pair would
        // reach 5, so three bytes and the NUL are written.
        if (keep + step > size - 1) break;
        keep += step;
    }
    std::memcpy(dst, src.data(), static_cast<size_t>(keep));
    dst[keep] = '\0';
    return false;
}

// The split shared by m_aasplit and m_aasplit_s.
int32_t split(std::string_view text, std::string_view sep, char* before, int32_t beforeSize,
              char* after, int32_t afterSize)
{
    size_t at = findText(text, sep);
    // Without a separator the whole text goes to before, and after is left untouched.
    if (at == std::string_view::npos) {
        if (!copyBounded(text, before, beforeSize)) return kv::fail(2);
        return kv::fail(1);
    }
    bool complete = copyBounded(text.substr(0, at), before, beforeSize);
    // A run of separators counts as one: "a,,b" split at "," gives "a" and "b". Each step skips a
    // full match, so rest never exceeds the text size and substr cannot throw.
    size_t rest = at + sep.size();
    while (text.substr(rest, sep.size()) == sep) rest += sep.size();
    // Nothing follows the separator, so after is not written and the code is the same 1 as for a
    // missing separator, unless before was cut.
    if (rest >= text.size()) return kv::fail(complete ? 1 : 2);
    // The copy stands before the && so that after is filled even when before was cut.
    complete = copyBounded(text.substr(rest), after, afterSize) && complete;
    return complete ? 0 : kv::fail(2);
}

// Quote doubling over 8- or 16-bit units; `isDouble` tells whether a unit
// starts a two-unit character. Sizes and counts in units.
template <typename Unit, typename IsDouble>
int32_t doubleQuotes(const Unit* text, int32_t length, Unit* out, int32_t size, int32_t* count,
                     IsDouble isDouble)
{
    *count = 0;
    std::vector<Unit> copy;
    const Unit* in = text;
    // Output grows with each quote, so writing over the input would destroy units not yet read.
    // Only then is a copy made; separate buffers need no allocation.
    bool overlaps = length > 0 && out < text + length && text < out + (size > 0 ? size : 0);
    if (overlaps) {
        try {
            copy.assign(text, text + length);
        } catch (const std::bad_alloc&) {
            return kv::fail(10);
        }
        in = copy.data();
    }
    for (int32_t i = 0; i < length;) {
        int32_t step = isDouble(in, length, i) ? 2 : 1;
        int32_t need = (step == 1 && in[i] == Unit('\'')) ? 2 : step;
        // Tested before each character, so a failure leaves whole characters in out and *count
        // gives the units written. "it's" needs 5 units for its 4.
        if (*count + need > size) return kv::fail(5);
        if (need == 2 && step == 1) {
            out[(*count)++] = Unit('\'');
            out[(*count)++] = Unit('\'');
        } else {
            for (int32_t k = 0; k < step; ++k) out[(*count)++] = in[i + k];
        }
        i += step;
    }
    return 0;
}

// Splits a drive letter off a path ("C:\x" -> 'c', "\x"); blank when none.
char takeDrive(std::string_view* path)
{
    // A colon is 0x3A, below every trail byte, so it cannot be half of a double-byte character.
    // Lower-casing the letter lets C: and c: compare equal.
    if (path->size() >= 2 && (*path)[1] == ':') {
        char drive = asciiLower((*path)[0]);
        path->remove_prefix(2);
        return drive;
    }
    return ' ';
}

// Removes the first component and its separator from a path.
std::string_view firstComponent(std::string_view path, std::string_view* rest)
{
    size_t sep = findSeparator(path);
    // The last component leaves rest empty, which is what ends the loops of the callers.
    if (sep == std::string_view::npos) {
        *rest = {};
        return path;
    }
    *rest = path.substr(sep + 1);
    return path.substr(0, sep);
}

int32_t countComponents(std::string_view path)
{
    int32_t n = 0;
    while (!path.empty()) {
        // path is passed by value and then overwritten through the pointer, so the call reads the
        // old view while it stores the new one. "b\c" and "b\c\" both count 2, since a trailing
        // separator leaves nothing behind.
        firstComponent(path, &path);
        ++n;
    }
    return n;
}

}  // namespace

KV_BEGIN_C

int32_t m_aalen(const char* field, int32_t size)
{
    // The field ends at size or at the first NUL, whichever comes first, and only then are blanks
    // trimmed. Going backwards by bytes works because no trail byte equals a blank; full-width
    // spaces stay.
    int32_t n = 0;
    while (n < size && field[n] != '\0') ++n;
    while (n > 0 && field[n - 1] == ' ') --n;
    return n;
}

int32_t m_aastrlx(const char* field, int32_t length, int32_t* out)
{
    // A negative length counts as 0. Unlike m_aalen this does not stop at a NUL, so all length
    // bytes must be readable.
    int32_t n = length > 0 ? length : 0;
    while (n > 0 && field[n - 1] == ' ') --n;
    *out = n;
    return n;
}

int32_t m_aastrl(char* text)
{
    // Shortens the text in place by moving its NUL, so it must be writable and terminated.
    auto n = static_cast<int32_t>(std::strlen(text));
    while (n > 0 && text[n - 1] == ' ') --n;
    text[n] = '\0';
    return n;
}

int32_t m_aastrc(char* field, int32_t length, int32_t* out)
{
    // End of the last character that is not a space, found walking forwards.
    int32_t start = -1, end = 0;
    // Going backwards could misread the bytes 83 81 40, a katakana followed by @, as ending in the
    // full-width space 81 40.
    for (int32_t i = 0; i < length;) {
        int32_t space = spaceLen(field, length, i);
        int32_t step = space ? space : charLen(field, length, i);
        if (!space) {
            if (start < 0) start = i;
            end = i + step;
        }
        i += step;
    }
    if (start < 0) {
        // Only spaces: nothing is left, the leading ones become blanks.
        std::memset(field, ' ', static_cast<size_t>(length > 0 ? length : 0));
        *out = 0;
        return 0;
    }
    int32_t kept = end - start;
    // For "  AB " start is 2 and end is 4: AB moves to the front, bytes 2 and 3 become blanks, and
    // byte 4 already was one. The ranges may overlap, hence memmove. Spaces from end onwards stay
    // as they were, full-width ones included.
    if (start > 0) {
        std::memmove(field, field + start, static_cast<size_t>(kept));
        std::memset(field + kept, ' ', static_cast<size_t>(start));
    }
    *out = kept;
    return 0;
}

int32_t m_aastrcx(char* field, int32_t length, int32_t* out)
{
    int32_t write = 0;
    for (int32_t i = 0; i < length;) {
        int32_t space = spaceLen(field, length, i);
        if (space) {
            i += space;
            continue;
        }
        int32_t step = charLen(field, length, i);
        // write never gets ahead of i, so packing in place only overwrites bytes already read.
        for (int32_t k = 0; k < step; ++k) field[write++] = field[i + k];
        i += step;
    }
    if (length > write) std::memset(field + write, ' ', static_cast<size_t>(length - write));
    *out = write;
    return 0;
}

int32_t m_aaChkYuukou(const char* field, int32_t length)
{
    // Returns 1 at the first character that is not blank, so no other character ever has to be
    // stepped over. A lone CR or LF counts as content, and an empty field gives 0.
    for (int32_t i = 0; i < length;) {
        if (isFullSpaceAt(field, length, i)) i += 2;
        else if (field[i] == '\r' && i + 1 < length && field[i + 1] == '\n') i += 2;
        else if (field[i] == ' ' || field[i] == '\t') i += 1;
        else return 1;
    }
    return 0;
}

int32_t m_aaChkYuukouW(const char16_t* field, int32_t length)
{
    // length is in bytes, the loop counts 16-bit units.
    int32_t units = length / 2;
    for (int32_t i = 0; i < units;) {
        char16_t u = field[i];
        if (u == 0x3000 || u == u' ' || u == u'\t') i += 1;
        else if (u == u'\r' && i + 1 < units && field[i + 1] == u'\n') i += 2;
        else return 1;
    }
    return 0;
}

int32_t m_aasmoj(const char* field, int32_t length, char ch, int32_t n, int32_t* out)
{
    int32_t seen = 0;
    for (int32_t i = 0; i < length;) {
        int32_t step = charLen(field, length, i);
        // seen rises only on a match, because the && stops earlier otherwise. It is 1 at the first
        // match, so n below 1 never succeeds. The position stored counts from 0.
        if (step == 1 && field[i] == ch && ++seen == n) {
            *out = i;
            return 0;
        }
        i += step;
    }
    return kv::fail(1);
}

int32_t m_aasmojn(const char* text, int32_t textLength, const char* pattern, int32_t patternLength,
                  int32_t* out)
{
    *out = 0;
    // A length of zero or less means the text is NUL-terminated and is measured here.
    if (textLength <= 0) textLength = static_cast<int32_t>(std::strlen(text));
    if (patternLength <= 0) patternLength = static_cast<int32_t>(std::strlen(pattern));
    if (textLength <= 0 || patternLength <= 0) return kv::fail(2);
    const int32_t patternClass = m_aaachk(pattern);
    // The condition keeps memcmp inside the text, and also ends the loop when a lead byte in last
    // place carries i one past the end.
    for (int32_t i = 0; textLength - i >= patternLength;) {
        int32_t cls = m_aaachk(text + i);
        if (cls == 0) return kv::fail(2);
        // Equal bytes imply equal classes, so the class test only spares the memcmp. The position
        // stored counts from 1, which leaves 0 for not found.
        if (cls == patternClass && std::memcmp(text + i, pattern, static_cast<size_t>(patternLength)) == 0) {
            *out = i + 1;
            return 0;
        }
        i += cls == 3 ? 2 : 1;
    }
    return kv::fail(1);
}

int32_t m_aayen(const char* path, int32_t length, int32_t* out)
{
    int32_t last = -1;
    for (int32_t i = 0; i < length;) {
        if (isSeparator(path[i])) last = i;
        i += charLen(path, length, i);
    }
    // On failure *out is not written.
    if (last < 0) return kv::fail(1);
    *out = last;
    return 0;
}

void m_aambcut(const char* text, int32_t length, int32_t n, int32_t* out)
{
    int32_t limit = n < length ? n : length;
    int32_t i = 0;
    while (i < limit) {
        // charLen gets length and not limit, so a character crossing the limit still shows its two
        // bytes and is left out. For 41 82 A0 and n = 2 the result is 1.
        int32_t step = charLen(text, length, i);
        if (i + step > limit) break;
        i += step;
    }
    *out = i > 0 ? i : 0;
}

int32_t m_aamatch(const char* pattern, const char* text)
{
    const char* starAt = nullptr;  // last '*' seen, to backtrack to
    const char* resumeText = nullptr;
    while (*text) {
        if (*pattern == '*') {
            starAt = pattern++;
            resumeText = text;
        } else if (*pattern != '\0' && (*pattern == '?' || *pattern == *text)) {
            ++pattern;
            ++text;
        } else if (starAt) {
            // The last star takes one more byte and the rest of the pattern is tried again. With
            // "a*bc" and "abbc", c fails against the second b, the star then takes the first b,
            // and bc matches the end.
            pattern = starAt + 1;
            text = ++resumeText;
        } else {
            return 0;
        }
    }
    while (*pattern == '*') ++pattern;
    // The text is used up, so what is left of the pattern may only be stars.
    return *pattern == '\0' ? 1 : 0;
}

int32_t m_aasplit(const char* text, const char* sep, char* before, char* after)
{
    std::string_view whole(text);
    // No size is passed in, so before and after must each hold the whole text and its NUL. With
    // that room no copy is cut, and the only failure code is 1.
    auto room = static_cast<int32_t>(whole.size()) + 1;
    return split(whole, std::string_view(sep), before, room, after, room);
}

int32_t m_aasplit_s(const char* text, int32_t /*unused*/, const char* sep, int32_t sepLength,
                    char* before, int32_t beforeSize, char* after, int32_t afterSize)
{
    std::string_view separator = sepLength > 0 ? std::string_view(sep, static_cast<size_t>(sepLength))
                                               : std::string_view(sep);
    return split(std::string_view(text), separator, before, beforeSize, after, afterSize);
}

int32_t m_aasqconv(const char* text, int32_t length, char* out, int32_t size, int32_t* count)
{
    return doubleQuotes(text, length, out, size, count,
                        [](const char* in, int32_t n, int32_t i) { return charLen(in, n, i) == 2; });
}

int32_t m_aasqconvW(const char16_t* text, int32_t length, char16_t* out, int32_t size,
                    int32_t* count)
{
    int32_t units = 0;
    // Sizes go in as units and the count comes back as bytes, also after a failure. Surrogate
    // halves never equal a quote, so treating every unit as a character changes nothing.
    int32_t r = doubleQuotes(text, length / 2, out, size / 2, &units,
                             [](const char16_t*, int32_t, int32_t) { return false; });
    *count = units * 2;
    return r;
}

int32_t m_aapa2r(const char* base, int32_t baseLength, const char* target, int32_t targetLength,
                 char* out, int32_t size, int32_t* length)
{
    std::string_view targetPath(target, static_cast<size_t>(targetLength > 0 ? targetLength : 0));
    auto copyTarget = [&]() {
        // The unchanged copy is bounded like every other output.
        if (targetLength >= size) {
            *length = 0;
            return kv::fail(2);
        }
        std::memcpy(out, target, targetPath.size());
        out[targetPath.size()] = '\0';
        *length = static_cast<int32_t>(targetPath.size());
        return kv::fail(1);
    };
    // This must come before basePath is built, where a negative length would turn into a huge
    // size.
    if (baseLength <= 0) return copyTarget();
    // The target has to fit in out with its NUL even if the relative form would be shorter.
    if (targetLength <= 0 || targetLength >= size) {
        *length = 0;
        return kv::fail(2);
    }
    std::string_view basePath(base, static_cast<size_t>(baseLength));
    std::string_view baseRest = basePath, targetRest = targetPath;
    // A path without a drive yields a blank here, so it never matches one that has a drive.
    if (takeDrive(&baseRest) != takeDrive(&targetRest)) return copyTarget();
    if (baseRest.empty() || targetRest.empty() || !isSeparator(baseRest[0]) || !isSeparator(targetRest[0]))
        return copyTarget();
    baseRest.remove_prefix(1);
    targetRest.remove_prefix(1);
    while (!baseRest.empty() && !targetRest.empty()) {
        std::string_view baseNext, targetNext;
        std::string_view a = firstComponent(baseRest, &baseNext);
        std::string_view b = firstComponent(targetRest, &targetNext);
        // Stops at the first differing component. What is left of the base is the levels to climb,
        // and what is left of the target is the path to append.
        if (!equalNoCase(a, b)) break;
        baseRest = baseNext;
        targetRest = targetNext;
    }
    const int32_t up = countComponents(baseRest);
    // From C:\a\b\c to c:\A\d\e.txt, b\c remains of the base, so up is 2 and the result
    // ..\..\d\e.txt has 6 + 7 = 13 bytes. The sum is 64-bit so that three bytes per level cannot
    // overflow.
    const int64_t total = (up == 0 ? 2 : 3 * int64_t{up}) + static_cast<int64_t>(targetRest.size());
    if (total + 1 > size) {
        *length = 0;
        return kv::fail(2);
    }
    char* p = out;
    // The target lies at or below the base, so the result starts with a dot and a separator, even
    // when both paths are equal.
    if (up == 0) {
        std::memcpy(p, ".\\", 2);
        p += 2;
    }
    for (int32_t i = 0; i < up; ++i, p += 3) std::memcpy(p, "..\\", 3);
    std::memcpy(p, targetRest.data(), targetRest.size());
    p[targetRest.size()] = '\0';
    *length = static_cast<int32_t>(total);
    return 0;
}

KV_END_C
