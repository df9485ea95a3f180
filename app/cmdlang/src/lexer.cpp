// Word, literal and digit readers of the compiler.
//
// The readers never change the text. A Shift-JIS lead byte with a byte after
// it forms one character whose bytes never count as blanks or delimiters.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "cmdlang/compiler.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "lexer_internal.h"

namespace kv::cl {

bool isDoubleByteAt(const char* text, int32_t length, int32_t p)
{
    return p + 1 < length && m_aaachk(text + p) == 3;
}

int32_t scanNumber(const char* text, int32_t length, int32_t& p, int32_t& kind, int32_t& intValue,
                   double& realValue)
{
    auto isDigit = [&](int32_t i) { return i < length && text[i] >= '0' && text[i] <= '9'; };
    while (p < length && (text[p] == ' ' || text[p] == '\t')) ++p;
    kind = 1;
    intValue = 0;
    realValue = 0;
    if (p + 1 < length && text[p] == '0' && text[p + 1] == 'x') {
        p += 2;
        const int32_t start = p;
        while (p < length && ((text[p] >= '0' && text[p] <= '9') || (text[p] >= 'A' && text[p] <= 'F'))) ++p;
        if (p - start > 80) return kv::fail(1);
        acHexDigits(text + start, p - start, &intValue);
        return 0;
    }
    const int32_t start = p;
    while (isDigit(p)) ++p;
    if (p - start > 80) return kv::fail(1);
    if (p == start && !(p < length && text[p] == '.')) return kv::fail(2);
    acDecimalDigits(text + start, p - start, &intValue);
    if (p < length && text[p] == '.') {
        ++p;
        const int32_t fracStart = p;
        while (isDigit(p)) ++p;
        if (p - fracStart > 80) return kv::fail(1);
        double fraction = 0;
        acFractionDigits(text + fracStart, p - fracStart, &fraction);
        kind = 3;
        realValue = static_cast<double>(intValue) + fraction;
    }
    if (p < length && (text[p] == 'E' || text[p] == 'e')) {
        ++p;
        int sign = 1;
        if (p < length && (text[p] == '+' || text[p] == '-')) {
            if (text[p] == '-') sign = -1;
            ++p;
        }
        const int32_t expStart = p;
        while (isDigit(p)) ++p;
        if (p == expStart) return kv::fail(2);
        if (p - expStart > 80) return kv::fail(1);
        int32_t exponent = 0;
        acDecimalDigits(text + expStart, p - expStart, &exponent);
        if (kind == 1) realValue = static_cast<double>(intValue);
        kind = 3;
        realValue *= std::pow(10.0, static_cast<double>(sign) * exponent);
    }
    // Whole numbers past the 32-bit range are reals; reals are read
    // correctly rounded, so that a value printed with 16 or 17 digits comes
    // back as it was written.
    if (kind == 1 && p - start > 9) {
        double whole = 0;
        for (int32_t i = start; i < p; ++i) whole = whole * 10 + (text[i] - '0');
        if (whole > 2147483648.0) {
            kind = 3;
            realValue = whole;
        }
    }
    if (kind == 3 && std::isfinite(realValue) && p - start < 400) {
        char digits[400];
        std::memcpy(digits, text + start, static_cast<size_t>(p - start));
        digits[p - start] = '\0';
        realValue = std::strtod(digits, nullptr);
    }
    return 0;
}

}  // namespace kv::cl

using namespace kv::cl;

KV_BEGIN_C

int32_t acNextWord(const char* text, int32_t length, int32_t* position, char* word,
                   int32_t capacity, int32_t* wordLength, const char* delimiters,
                   int32_t delimiterCount, char* delimiter)
{
    const bool tabDelimits = std::memchr(delimiters, '\t', static_cast<size_t>(delimiterCount)) != nullptr;
    auto isDelimiter = [&](char c) {
        return std::memchr(delimiters, c, static_cast<size_t>(delimiterCount)) != nullptr;
    };
    int32_t p = *position;
    *wordLength = 0;
    *delimiter = ' ';
    while (p < length && (text[p] == ' ' || (text[p] == '\t' && !tabDelimits))) ++p;
    if (p >= length) {
        *position = p;
        return kv::fail(2);
    }
    int32_t n = 0;
    bool blankPassed = false;
    int32_t status = 0;
    while (p < length) {
        const char c = text[p];
        if (isDoubleByteAt(text, length, p)) {
            if (blankPassed) break;
            if (n + 2 > capacity) {
                status = 1;
                break;
            }
            word[n++] = text[p];
            word[n++] = text[p + 1];
            p += 2;
            continue;
        }
        if (isDelimiter(c)) {
            *delimiter = c;
            ++p;
            break;
        }
        if (c == '\r') {
            ++p;
            if (p < length && text[p] == '\n') ++p;
            break;
        }
        if (c == ' ' || c == '\t') {
            ++p;
            blankPassed = true;
            continue;
        }
        if (blankPassed) break;
        if (n >= capacity) {
            status = 1;
            break;
        }
        word[n++] = c;
        ++p;
    }
    *position = p;
    *wordLength = n;
    return status ? kv::fail(status) : 0;
}

int32_t acQuotedText(const char* text, int32_t length, int32_t* position, char* out,
                     int32_t capacity, int32_t* textLength, char* closingQuote)
{
    int32_t p = *position;
    const char opening = p > 0 ? text[p - 1] : '\'';
    int32_t n = 0;
    *textLength = 0;
    *closingQuote = 0;
    while (p < length) {
        if (isDoubleByteAt(text, length, p)) {
            if (n + 2 > capacity) return kv::fail(1);
            out[n++] = text[p];
            out[n++] = text[p + 1];
            p += 2;
            continue;
        }
        const char c = text[p];
        if (c == '\'' || c == '"') {
            if (p + 1 < length && text[p + 1] == c) {
                if (n >= capacity) return kv::fail(1);
                out[n++] = c;
                p += 2;
                continue;
            }
            *closingQuote = c;
            *position = p + 1;
            *textLength = n;
            return c == opening ? 0 : kv::fail(2);
        }
        if (n >= capacity) return kv::fail(1);
        out[n++] = c;
        ++p;
    }
    *position = p;
    *textLength = n;
    return kv::fail(2);
}

int32_t acScanDigits(const char* text, int32_t length, int32_t* position, char* out,
                     int32_t capacity, int32_t* count, char* delimiter)
{
    int32_t p = *position;
    *count = 0;
    *delimiter = ' ';
    while (p < length && (text[p] == ' ' || text[p] == '\t')) ++p;
    if (p >= length) {
        *position = p;
        return kv::fail(2);
    }
    int32_t n = 0;
    while (p < length && text[p] >= '0' && text[p] <= '9') {
        if (n >= capacity) {
            *position = p;
            *count = n;
            return kv::fail(1);
        }
        out[n++] = text[p++];
    }
    *position = p;
    *count = n;
    if (p < length) *delimiter = text[p];
    return 0;
}

int32_t acDecimalDigits(const char* digits, int32_t count, int32_t* value)
{
    uint32_t v = 0;
    for (int32_t i = 0; i < count; ++i) v = v * 10u + static_cast<uint32_t>(digits[i] - '0');
    *value = static_cast<int32_t>(v);
    return 0;
}

int32_t acFractionDigits(const char* digits, int32_t count, double* value)
{
    double scale = 1, v = 0;
    for (int32_t i = 0; i < count; ++i) {
        scale /= 10;
        v += (digits[i] - '0') * scale;
    }
    *value = v;
    return 0;
}

int32_t acHexDigits(const char* digits, int32_t count, int32_t* value)
{
    uint32_t v = 0;
    for (int32_t i = 0; i < count; ++i) {
        const char c = digits[i];
        uint32_t d;
        if (c >= 'A' && c <= 'Z')
            d = static_cast<uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'z')
            d = static_cast<uint32_t>(c - 'a' + 10);
        else
            d = static_cast<uint32_t>(c - '0');
        v = v * 16u + d;
    }
    *value = static_cast<int32_t>(v);
    return 0;
}

int32_t acFindText(const char* text, int32_t length, int32_t* position, const char* key,
                   int32_t keyLength)
{
    if (keyLength <= 0) return kv::fail(1);
    for (int32_t p = *position < 0 ? 0 : *position; p + keyLength <= length; ++p) {
        if (std::memcmp(text + p, key, static_cast<size_t>(keyLength)) == 0) {
            *position = p;
            return 0;
        }
    }
    return kv::fail(1);
}

int32_t acScanNumber(const char* text, int32_t length, int32_t* position, int32_t* kind,
                     void* value8, char* delimiter)
{
    int32_t p = *position, intValue = 0;
    double realValue = 0;
    std::memset(value8, 0, 8);
    *delimiter = ' ';
    const int32_t r = scanNumber(text, length, p, *kind, intValue, realValue);
    if (r != 0) {
        *position = p;
        return r;
    }
    if (*kind == 1)
        std::memcpy(value8, &intValue, 4);
    else
        std::memcpy(value8, &realValue, 8);
    if (p < length) {
        *delimiter = text[p];
        *position = p;
    } else {
        *position = length - 1;
    }
    return 0;
}

KV_END_C
