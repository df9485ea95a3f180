// Numbers to text fields and back.
//
// Invariants
//  - A writer touches at most `size` bytes of its field; every writer except
//    m_aalltoa_ either writes the whole value or fills the field with '*'.
//  - Parsers never read past the given length and leave their out value alone
//    on failure, except the integer overflow, which stores the clamped value.
//  - Formatted texts are built in std::string, so no field size or decimal
//    count can overflow a working buffer; when memory for one cannot be had
//    the writer treats the value as not fitting. Parsers use no heap.
#include "hlwaz/numtext.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "hlwaz/status.h"
#include "sjis_bytes.h"

namespace {

constexpr int32_t kMaxFloatText = 50;     // decimal texts: bytes
constexpr int32_t kMaxFloatTextW = 20;    // decimal texts: UTF-16 characters
constexpr int32_t kMaxIntText = 20;
constexpr int32_t kMaxLongText = 40;

bool isDigit(unsigned c) { return c >= '0' && c <= '9'; }

// Filters a decimal text unit by unit into kept (room for length + 1 bytes,
// NUL-terminated); false on a byte the format does not allow. The conversion
// that follows skips leading blanks and stops where the number ends.
template <typename Unit>
bool filterDecimal(const Unit* text, int32_t length, char* kept)
{
    bool seenPoint = false;
    int32_t n = 0;
    for (int32_t i = 0; i < length; ++i) {
        unsigned c = static_cast<std::make_unsigned_t<Unit>>(text[i]);
        if (isDigit(c) || c == ' ') kept[n++] = static_cast<char>(c);
        else if (c == ',') continue;
        else if (c == '.' && !seenPoint) { seenPoint = true; kept[n++] = '.'; }
        else if (i == 0 && c == '+') continue;
        else if (i == 0 && c == '-') kept[n++] = '-';
        else return false;
    }
    kept[n] = '\0';
    return true;
}

// atoi-like conversion with saturation: blanks, a sign, digits up to the first
// other byte. *overflow tells that the value was clamped.
template <typename Int>
Int convertInteger(std::string_view text, bool* overflow)
{
    *overflow = false;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    using Wide = __int128;
    const Wide limit = negative ? -static_cast<Wide>(std::numeric_limits<Int>::min())
                                : static_cast<Wide>(std::numeric_limits<Int>::max());
    Wide value = 0;
    for (; i < text.size() && isDigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) {
            *overflow = true;
            return negative ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
        }
    }
    return static_cast<Int>(negative ? -value : value);
}

template <typename Int>
int32_t parseInteger(const char* text, int32_t length, int32_t maxLength, Int* out)
{
    if (length <= 0) { *out = 0; return 0; }
    if (length >= maxLength) return kv::fail(1);
    char kept[kMaxLongText];
    size_t n = 0;
    for (int32_t i = 0; i < length; ++i) {
        char c = text[i];
        if (i == 0 && c == '+') continue;
        if (i == 0 && c == '-') { kept[n++] = c; continue; }
        if (isDigit(static_cast<unsigned char>(c)) || c == ' ') kept[n++] = c;
        else if (c != ',') return kv::fail(1);
    }
    bool overflow = false;
    Int value = convertInteger<Int>(std::string_view(kept, n), &overflow);
    *out = value;
    return overflow ? kv::fail(1) : 0;
}

template <typename Int>
int32_t parseList(const char* text, int32_t length, char sep, Int* values, int32_t capacity,
                  int32_t* count)
{
    *count = 0;
    std::string_view list(text, length > 0 ? static_cast<size_t>(length) : 0);
    // Split at the separator, character by character so a trail byte never splits.
    size_t start = 0;
    auto handleItem = [&](std::string_view item) -> bool {
        size_t skip = item.find_first_not_of(' ');
        if (skip == std::string::npos) return true;
        item.remove_prefix(skip);
        size_t dash = item.find('-', 1);
        bool overflow = false;
        Int first = convertInteger<Int>(item.substr(0, dash), &overflow);
        Int last = first;
        if (dash != std::string::npos) last = convertInteger<Int>(item.substr(dash + 1), &overflow);
        const int step = first <= last ? 1 : -1;
        for (Int v = first;; v += step) {
            if (*count >= capacity) return false;
            values[(*count)++] = v;
            if (v == last) break;
        }
        return true;
    };
    size_t i = 0;
    while (i < list.size()) {
        auto b = static_cast<uint8_t>(list[i]);
        if (kv::sjis::isLead(b) && i + 1 < list.size()) { i += 2; continue; }
        if (list[i] == sep) {
            if (!handleItem(list.substr(start, i - start))) return 1;
            start = i + 1;
        }
        ++i;
    }
    if (!handleItem(list.substr(start))) return 1;
    return 0;
}

// ---- writers ---------------------------------------------------------------

int32_t fieldSize(int32_t size) { return size > 0 ? size : 0; }

void fillStars(char* field, int32_t size, int32_t* count)
{
    size = fieldSize(size);
    std::memset(field, '*', static_cast<size_t>(size));
    *count = size;
}

// Runs a writer; when its text cannot be had for want of memory the field is
// filled with '*' like any other value that cannot be written.
template <typename Body>
void guardWrite(int32_t size, char* field, int32_t* count, Body body)
{
    try {
        body();
    } catch (const std::bad_alloc&) {
        fillStars(field, size, count);
    }
}

std::string format(const char* fmt, ...)
{
    va_list args, again;
    va_start(args, fmt);
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, fmt, again);
    va_end(again);
    return text;
}

std::string decimalText(int64_t value)
{
    return std::to_string(value);
}

// Inserts thousands commas into the integer part of a "%f"-style text.
std::string grouped(const std::string& text)
{
    size_t signEnd = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    size_t point = text.find('.');
    size_t intEnd = point == std::string::npos ? text.size() : point;
    size_t digits = intEnd - signEnd;
    if (digits <= 3) return text;
    std::string out = text.substr(0, signEnd);
    for (size_t i = signEnd; i < intEnd; ++i) {
        out.push_back(text[i]);
        size_t left = intEnd - i - 1;
        if (left > 0 && left % 3 == 0) out.push_back(',');
    }
    out.append(text, intEnd, std::string::npos);
    return out;
}

// Left-aligned text; `terminate` adds a NUL when the field has room.
void writeLeft(const std::string& text, int32_t size, char* field, int32_t* count, bool terminate)
{
    auto n = static_cast<int32_t>(text.size());
    if (n > fieldSize(size)) return fillStars(field, size, count);
    std::memcpy(field, text.data(), text.size());
    if (terminate && n < size) field[n] = '\0';
    *count = n;
}

// Right-aligned with blanks in front; *count = the text length or the size.
void writeRight(const std::string& text, int32_t size, char* field, int32_t* count,
                bool countText)
{
    auto n = static_cast<int32_t>(text.size());
    if (n > fieldSize(size)) return fillStars(field, size, count);
    std::memset(field, ' ', static_cast<size_t>(size - n));
    std::memcpy(field + (size - n), text.data(), text.size());
    *count = countText ? n : size;
}

void writeZeroPadded(int64_t value, int32_t size, char* field, int32_t* count)
{
    std::string text = decimalText(value);
    auto n = static_cast<int32_t>(text.size());
    if (n > fieldSize(size)) return fillStars(field, size, count);
    size_t digitsAt = value < 0 ? 1 : 0;
    text.insert(digitsAt, static_cast<size_t>(size - n), '0');
    std::memcpy(field, text.data(), text.size());
    *count = size;
}

}  // namespace

KV_BEGIN_C

int32_t m_aaatof(const char* text, int32_t length, double* out)
{
    if (length >= kMaxFloatText) return kv::fail(1);
    char kept[kMaxFloatText + 1];
    if (!filterDecimal(text, length, kept)) return kv::fail(1);
    *out = std::strtod(kept, nullptr);
    return 0;
}

int32_t m_aaatofW(const char16_t* text, int32_t length, double* out)
{
    int32_t units = length / 2;
    if (units >= kMaxFloatTextW) return kv::fail(1);
    char kept[kMaxFloatTextW + 1];
    if (!filterDecimal(text, units, kept)) return kv::fail(1);
    *out = std::strtod(kept, nullptr);
    return 0;
}

int32_t m_aaatoi(const char* text, int32_t length, int32_t* out)
{
    return parseInteger(text, length, kMaxIntText, out);
}

int32_t m_aaatoll(const char* text, int32_t length, int64_t* out)
{
    return parseInteger(text, length, kMaxLongText, out);
}

int32_t m_aaxtoi(const char* text, int32_t length, int32_t* out)
{
    if (length < 1 || length > 8) return kv::fail(1);
    uint32_t value = 0;
    *out = 0;
    for (int32_t i = 0; i < length; ++i) {
        char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else return kv::fail(2);
        value = value << 4 | digit;
        *out = static_cast<int32_t>(value);
    }
    return 0;
}

int32_t m_aaatoin(const char* text, int32_t length, char sep, int32_t* values, int32_t capacity,
                  int32_t* count)
{
    return parseList(text, length, sep, values, capacity, count);
}

int32_t m_aaatolln(const char* text, int32_t length, char sep, int64_t* values, int32_t capacity,
                   int32_t* count)
{
    return parseList(text, length, sep, values, capacity, count);
}

int32_t m_aaatomoney(const char* text, int32_t length, double* value, int32_t* kind)
{
    using namespace kv::sjis;
    *kind = 0;
    // A kept text this long would fail as a decimal text anyway.
    char kept[kMaxFloatText];
    int32_t n = 0;
    int32_t i = 0;
    while (i < length) {
        uint8_t b = at(text, i);
        if (isLead(b)) {
            if (i + 1 < length && b == 0x89 && at(text, i + 1) == 0x7E) *kind = 2;  // 円
            i += 2;
        } else if (isSingle(b)) {
            if (b == '\\') *kind = 1;
            else if (b != ',') {
                if (n == kMaxFloatText) return kv::fail(1);
                kept[n++] = static_cast<char>(b);
            }
            i += 1;
        } else {
            i += 1;
        }
    }
    return m_aaatof(kept, n, value) == 0 ? 0 : 1;
}

void m_aaitoa(int32_t value, int32_t size, char* field, int32_t* count)
{
    guardWrite(size, field, count, [&] { writeLeft(decimalText(value), size, field, count, true); });
}

void m_aaitoa0(int32_t value, int32_t size, char* field, int32_t* count)
{
    guardWrite(size, field, count, [&] { writeZeroPadded(value, size, field, count); });
}

void m_aaitoa2(int32_t value, int32_t size, char* field, int32_t* count)
{
    guardWrite(size, field, count, [&] { writeRight(decimalText(value), size, field, count, false); });
}

void m_aaitoaC(int32_t value, int32_t size, char* field, int32_t* count)
{
    guardWrite(size, field, count, [&] { writeLeft(grouped(decimalText(value)), size, field, count, false); });
}

void m_aaitoa2C(int32_t value, int32_t size, char* field, int32_t* count)
{
    guardWrite(size, field, count, [&] { writeRight(grouped(decimalText(value)), size, field, count, true); });
}

void m_aalltoa(int64_t value, int32_t size, char* field, int32_t* count)
{
    guardWrite(size, field, count, [&] { writeLeft(decimalText(value), size, field, count, true); });
}

void m_aalltoa0(int64_t value, int32_t size, char* field, int32_t* count)
{
    guardWrite(size, field, count, [&] { writeZeroPadded(value, size, field, count); });
}

void m_aalltoa2(int64_t value, int32_t size, char* field, int32_t* count)
{
    guardWrite(size, field, count, [&] { writeRight(decimalText(value), size, field, count, false); });
}

void m_aalltoaC(int64_t value, int32_t size, char* field, int32_t* count)
{
    guardWrite(size, field, count, [&] { writeLeft(grouped(decimalText(value)), size, field, count, false); });
}

void m_aalltoa2C(int64_t value, int32_t size, char* field, int32_t* count)
{
    guardWrite(size, field, count, [&] { writeRight(grouped(decimalText(value)), size, field, count, true); });
}

void m_aalltoa_(int64_t value, int32_t size, char* field, int32_t* count)
{
    try {
        std::string text = decimalText(value);
        if (static_cast<int32_t>(text.size()) > fieldSize(size)) { *count = -1; return; }
        writeLeft(text, size, field, count, true);
    } catch (const std::bad_alloc&) {
        *count = -1;
    }
}

void m_aaftoa(double value, int32_t size, int32_t decimals, char* field, int32_t* count)
{
    guardWrite(size, field, count, [&] { writeLeft(format("%-.*f", decimals, value), size, field, count, true); });
}

void m_aaftoa2(double value, int32_t size, int32_t decimals, char* field, int32_t* count)
{
    guardWrite(size, field, count, [&] { writeRight(format("%*.*f", fieldSize(size), decimals, value), size, field, count, false); });
}

void m_aaetoa(double value, int32_t size, int32_t decimals, char* field, int32_t* count)
{
    guardWrite(size, field, count, [&] { writeLeft(format("%-.*e", decimals, value), size, field, count, true); });
}

void m_aaetoa2(double value, int32_t size, int32_t decimals, char* field, int32_t* count)
{
    guardWrite(size, field, count, [&] { writeRight(format("%*.*e", fieldSize(size), decimals, value), size, field, count, false); });
}

void m_aaftoaC(double value, int32_t size, int32_t decimals, char* field, int32_t* count)
{
    guardWrite(size, field, count, [&] { writeLeft(grouped(format("%-.*f", decimals, value)), size, field, count, false); });
}

void m_aaftoa2C(double value, int32_t size, int32_t decimals, char* field, int32_t* count)
{
    guardWrite(size, field, count, [&] { writeRight(grouped(format("%-.*f", decimals, value)), size, field, count, false); });
}

void m_aaftoa_45(double value, int32_t size, int32_t decimals, char* field, int32_t* count)
{
    m_aaftoa(value, size, decimals, field, count);
}

void m_aaftoa2_45(double value, int32_t size, int32_t decimals, char* field, int32_t* count)
{
    m_aaftoa2(value, size, decimals, field, count);
}

void m_aaftoaC_45(double value, int32_t size, int32_t decimals, char* field, int32_t* count)
{
    m_aaftoaC(value, size, decimals, field, count);
}

void m_aaftoa2C_45(double value, int32_t size, int32_t decimals, char* field, int32_t* count)
{
    m_aaftoa2C(value, size, decimals, field, count);
}

int32_t m_aamoneytoa(double value, int32_t decimals, int32_t kind, char* field, int32_t size,
                     int32_t* count)
{
    if (kind == 1) {
        if (size < 1) { *count = 0; return 0; }
        field[0] = '\\';
        int32_t rest = 0;
        m_aaftoaC(value, size - 1, decimals, field + 1, &rest);
        *count = 1 + rest;
        return *count;
    }
    m_aaftoaC(value, size, decimals, field, count);
    if (kind == 2) {
        static constexpr char kYen[] = "円";
        if (*count + 2 > size) {
            fillStars(field, size, count);
        } else {
            std::memcpy(field + *count, kYen, 2);
            *count += 2;
        }
    }
    return *count;
}

int32_t m_aapowi(int32_t base, int32_t exponent)
{
    if (exponent < 0) return 0;
    uint32_t result = 1;
    for (int32_t i = 0; i < exponent; ++i) result *= static_cast<uint32_t>(base);
    return static_cast<int32_t>(result);
}

int32_t m_aafchk(const char* text, int32_t length, int32_t* out)
{
    const void* hit = length > 0 ? std::memchr(text, '.', static_cast<size_t>(length)) : nullptr;
    int32_t digits = 0;
    if (hit) {
        for (int32_t i = static_cast<int32_t>(static_cast<const char*>(hit) - text) + 1;
             i < length && isDigit(static_cast<unsigned char>(text[i])); ++i)
            ++digits;
    }
    *out = digits;
    return digits;
}

int32_t m_aafchkW(const char16_t* text, int32_t length, int32_t* out)
{
    int32_t units = length / 2;
    int32_t digits = 0;
    int32_t i = 0;
    while (i < units && text[i] != u'.') ++i;
    if (i < units)
        for (++i; i < units && isDigit(text[i]); ++i) ++digits;
    *out = digits;
    return digits;
}

int32_t m_aafchkbk(const char* text, int32_t length, int32_t* out)
{
    int32_t after = 0;
    for (int32_t i = length - 1; i >= 0; --i) {
        if (text[i] == '.') { after = length - 1 - i; break; }
    }
    *out = after;
    return after;
}

int32_t m_aafchkbkW(const char16_t* text, int32_t length, int32_t* out)
{
    int32_t units = length / 2;
    int32_t after = 0;
    for (int32_t i = units - 1; i >= 0; --i) {
        if (text[i] == u'.') { after = units - 1 - i; break; }
    }
    *out = after;
    return after;
}

KV_END_C
