// Dates and times to and from Shift-JIS text, with the Japanese era forms.
//
// Invariants
//  - The double-byte markers (年 月 日 時 分 秒 元) are searched character by
//    character from a character boundary, so the trail byte of one character
//    followed by the lead byte of the next is never taken for a marker.
//  - Writers never touch more than size bytes of their buffer and cut an
//    over-long text at a character boundary before the NUL.
//  - Parsers write the style as soon as the form is recognised and the
//    result only when the whole text has been read and checked.
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "date_calendar.h"
#include "hlwaz/date.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"

namespace {

using namespace std::string_view_literals;

constexpr int kBadText = 2;

// The markers are Shift-JIS, as every literal of the library.
constexpr std::string_view kYear = "年";
constexpr std::string_view kMonth = "月";
constexpr std::string_view kDay = "日";
constexpr std::string_view kHour = "時";
constexpr std::string_view kMinute = "分";
constexpr std::string_view kSecond = "秒";
constexpr std::string_view kFirstYear = "元";

struct Era {
    std::string_view name;   // two double-byte characters
    char initial;
    int year, month, day;    // first day; its year is era year 1
};

// Latest first: the era of a date is the first whose first day is not after it.
constexpr std::array<Era, 5> kEras = {{
    {"令和", 'R', 2019, 5, 1},
    {"平成", 'H', 1989, 1, 8},
    {"昭和", 'S', 1926, 12, 25},
    {"大正", 'T', 1912, 7, 30},
    {"明治", 'M', 1868, 1, 25},
}};

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Position of the character ch at or after from (a character boundary), or npos.
size_t findChar(std::string_view text, size_t from, std::string_view ch)
{
    size_t i = from;
    while (i < text.size()) {
        if (text.compare(i, ch.size(), ch) == 0) return i;
        i += isLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return std::string_view::npos;
}

// Numbers are read as integer fields (an empty field is 0). A failure there
// leaves its own code in azerr; the parse then fails as a whole and stores
// its code over it.
std::optional<int32_t> readInt(std::string_view field)
{
    int32_t value = 0;
    if (m_aaatoi(field.data(), static_cast<int32_t>(field.size()), &value) != 0) return std::nullopt;
    return value;
}

std::optional<int32_t> readBetween(std::string_view text, size_t begin, size_t end)
{
    return readInt(text.substr(begin, end - begin));
}

std::string decimal(uint32_t value, int minDigits = 1)
{
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    return digits;
}

// Copies text into buffer with its NUL, within size bytes; returns the count.
int32_t emit(const std::string& text, char* buffer, int32_t size)
{
    if (size <= 0) return 0;
    size_t n = text.size();
    if (n > static_cast<size_t>(size - 1)) {
        n = 0;
        // Walk characters so the cut never splits a double-byte character.
        for (size_t i = 0; i < text.size();) {
            const size_t step = isLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
            if (i + step > static_cast<size_t>(size - 1)) break;
            i += step;
            n = i;
        }
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

const Era* eraOf(int year, int month, int day)
{
    for (const Era& era : kEras) {
        if (year > era.year || (year == era.year && (month > era.month || (month == era.month && day >= era.day))))
            return &era;
    }
    return nullptr;
}

bool dateExists(int32_t year, int32_t month, int32_t day)
{
    if (month < 1 || month > 12 || day < 1) return false;
    return day <= kv::date::daysInMonth(year, month);
}

struct ParsedDate {
    int32_t year, month, day;
};

// Recognises the form, writes its style, and reads the numbers.
std::optional<ParsedDate> parseDate(std::string_view text, int32_t* style)
{
    for (const Era& era : kEras) {
        if (!text.starts_with(era.name)) continue;
        *style = 3;
        const size_t afterName = era.name.size();
        const size_t yearAt = findChar(text, afterName, kYear);
        if (yearAt == std::string_view::npos) return std::nullopt;
        const size_t monthAt = findChar(text, yearAt + kYear.size(), kMonth);
        if (monthAt == std::string_view::npos) return std::nullopt;
        const size_t dayAt = findChar(text, monthAt + kMonth.size(), kDay);
        if (dayAt == std::string_view::npos) return std::nullopt;
        std::optional<int32_t> eraYear = text.substr(afterName).starts_with(kFirstYear)
                                             ? std::optional<int32_t>(1)
                                             : readBetween(text, afterName, yearAt);
        const auto month = readBetween(text, yearAt + kYear.size(), monthAt);
        const auto day = readBetween(text, monthAt + kMonth.size(), dayAt);
        if (!eraYear || !month || !day) return std::nullopt;
        return ParsedDate{static_cast<int32_t>(era.year + int64_t{*eraYear} - 1), *month, *day};
    }
    if (!text.empty()) {
        for (const Era& era : kEras) {
            if (text[0] != era.initial) continue;
            *style = 4;
            const size_t dot1 = text.find('.', 1);
            if (dot1 == std::string_view::npos) return std::nullopt;
            const size_t dot2 = text.find('.', dot1 + 1);
            if (dot2 == std::string_view::npos) return std::nullopt;
            const auto eraYear = readBetween(text, 1, dot1);
            const auto month = readBetween(text, dot1 + 1, dot2);
            const auto day = readBetween(text, dot2 + 1, text.size());
            if (!eraYear || !month || !day) return std::nullopt;
            return ParsedDate{static_cast<int32_t>(era.year + int64_t{*eraYear} - 1), *month, *day};
        }
    }
    // '-', '/' and '.' lie below every trail byte, so a plain byte search is safe.
    for (const auto& [separator, form] : {std::pair{'-', 0}, std::pair{'/', 1}}) {
        const size_t first = text.find(separator);
        if (first == std::string_view::npos) continue;
        const size_t second = text.find(separator, first + 1);
        if (second == std::string_view::npos) continue;
        *style = form;
        const auto year = readBetween(text, 0, first);
        const auto month = readBetween(text, first + 1, second);
        const auto day = readBetween(text, second + 1, text.size());
        if (!year || !month || !day) return std::nullopt;
        return ParsedDate{*year, *month, *day};
    }
    const size_t yearAt = findChar(text, 0, kYear);
    if (yearAt != std::string_view::npos) {
        const size_t monthAt = findChar(text, yearAt + kYear.size(), kMonth);
        if (monthAt != std::string_view::npos &&
            findChar(text, monthAt + kMonth.size(), kDay) != std::string_view::npos) {
            *style = 2;
            // The day runs up to the last character, which is taken to be 日.
            const auto year = readBetween(text, 0, yearAt);
            const auto month = readBetween(text, yearAt + kYear.size(), monthAt);
            const auto day = readBetween(text, monthAt + kMonth.size(), text.size() - kDay.size());
            if (!year || !month || !day) return std::nullopt;
            return ParsedDate{*year, *month, *day};
        }
    }
    const size_t monthAt = findChar(text, 0, kMonth);
    if (monthAt != std::string_view::npos) {
        const size_t dayAt = findChar(text, monthAt + kMonth.size(), kDay);
        if (dayAt != std::string_view::npos) {
            *style = 5;
            const auto month = readBetween(text, 0, monthAt);
            const auto day = readBetween(text, monthAt + kMonth.size(), dayAt);
            if (!month || !day) return std::nullopt;
            return ParsedDate{0, *month, *day};
        }
    }
    return std::nullopt;
}

struct ParsedTime {
    int32_t hour, minute, second;
};

std::optional<ParsedTime> parseTime(std::string_view text, bool seconds, int32_t* style)
{
    const std::string_view prefix = text.substr(0, 2);
    const bool pm = prefix == "PM"sv || prefix == "pm"sv;
    if (pm || prefix == "AM"sv || prefix == "am"sv) {
        *style = 2;
        const size_t colon = text.find(':', 2);
        if (colon == std::string_view::npos) return std::nullopt;
        // The minute ends at the colon that this form's own writer puts after it.
        size_t minuteEnd = text.find(':', colon + 1);
        if (minuteEnd == std::string_view::npos) minuteEnd = text.size();
        const auto hour = readBetween(text, 2, colon);
        const auto minute = readBetween(text, colon + 1, minuteEnd);
        if (!hour || !minute) return std::nullopt;
        return ParsedTime{*hour + (pm ? 12 : 0), *minute, 0};
    }
    const size_t hourAt = findChar(text, 0, kHour);
    if (hourAt != std::string_view::npos) {
        const size_t minuteAt = findChar(text, hourAt + kHour.size(), kMinute);
        if (minuteAt == std::string_view::npos) return std::nullopt;
        const size_t secondAt = findChar(text, minuteAt + kMinute.size(), kSecond);
        *style = secondAt == std::string_view::npos ? 3 : 4;
        const auto hour = readBetween(text, 0, hourAt);
        const auto minute = readBetween(text, hourAt + kHour.size(), minuteAt);
        std::optional<int32_t> second = 0;
        if (secondAt != std::string_view::npos && seconds)
            second = readBetween(text, minuteAt + kMinute.size(), secondAt);
        if (!hour || !minute || !second) return std::nullopt;
        return ParsedTime{*hour, *minute, *second};
    }
    const size_t colon1 = text.find(':');
    if (colon1 != std::string_view::npos) {
        const size_t colon2 = text.find(':', colon1 + 1);
        *style = colon2 == std::string_view::npos ? 0 : 1;
        const auto hour = readBetween(text, 0, colon1);
        const auto minute = readBetween(text, colon1 + 1, colon2 == std::string_view::npos ? text.size() : colon2);
        std::optional<int32_t> second = 0;
        if (colon2 != std::string_view::npos && seconds) second = readBetween(text, colon2 + 1, text.size());
        if (!hour || !minute || !second) return std::nullopt;
        return ParsedTime{*hour, *minute, *second};
    }
    return std::nullopt;
}

std::string_view fieldOf(const char* text, int32_t length)
{
    return length > 0 ? std::string_view(text, static_cast<size_t>(length)) : std::string_view();
}

}  // namespace

KV_BEGIN_C

int32_t m_aadaytoa(int32_t packed, int32_t style, char* buffer, int32_t size, int32_t* count)
{
    const auto word = static_cast<uint32_t>(packed);
    const uint32_t year = word & 0xFFFF;
    const uint32_t month = (word >> 16) & 0xFF;
    const uint32_t day = word >> 24;
    std::string text;
    switch (style) {
    case 0: text = decimal(year) + "-" + decimal(month, 2) + "-" + decimal(day, 2); break;
    case 1: text = decimal(year) + "/" + decimal(month, 2) + "/" + decimal(day, 2); break;
    case 2: text = decimal(year) + std::string(kYear) + decimal(month) + std::string(kMonth) + decimal(day) + std::string(kDay); break;
    case 3:
    case 4: {
        const Era* era = eraOf(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
        if (!era) return *count;
        const uint32_t eraYear = year - static_cast<uint32_t>(era->year) + 1;
        if (style == 3)
            text = std::string(era->name) + (eraYear == 1 ? std::string(kFirstYear) : decimal(eraYear)) +
                   std::string(kYear) + decimal(month) + std::string(kMonth) + decimal(day) + std::string(kDay);
        else
            text = era->initial + decimal(eraYear) + "." + decimal(month, 2) + "." + decimal(day, 2);
        break;
    }
    case 5: text = decimal(month) + std::string(kMonth) + decimal(day) + std::string(kDay); break;
    default: return *count;
    }
    *count = emit(text, buffer, size);
    return *count;
}

int32_t m_aaatoday(const char* text, int32_t length, AzDateTime* out, int32_t* style)
{
    const auto date = parseDate(fieldOf(text, length), style);
    // The year must also fit the record's 16 bits, or it would be stored wrapped.
    if (!date || !dateExists(date->year, date->month, date->day) || date->year < INT16_MIN ||
        date->year > INT16_MAX)
        return kv::fail(kBadText);
    out->year = static_cast<int16_t>(date->year);
    out->month = static_cast<int8_t>(date->month);
    out->day = static_cast<int8_t>(date->day);
    return 0;
}

int32_t m_aatimetoa(int32_t time, int32_t flag, int32_t style, char* buffer, int32_t size, int32_t* count)
{
    const bool seconds = flag == 1;
    const int32_t hour = seconds ? time / 3600 : time / 60;
    const int32_t minute = seconds ? time / 60 % 60 : time % 60;
    const int32_t second = seconds ? time % 60 : 0;
    if (!seconds && style == 1) style = 0;
    if (!seconds && style == 4) style = 3;
    const auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    std::string text;
    switch (style) {
    case 0: text = decimal(u(hour), 2) + ":" + decimal(u(minute), 2); break;
    case 1: text = decimal(u(hour), 2) + ":" + decimal(u(minute), 2) + ":" + decimal(u(second), 2); break;
    case 2:
        text = (hour < 12 ? "AM " + decimal(u(hour), 2) : "PM " + decimal(u(hour - 12), 2)) + ":" +
               decimal(u(minute), 2) + ":";
        break;
    case 3: text = decimal(u(hour)) + std::string(kHour) + decimal(u(minute)) + std::string(kMinute); break;
    case 4:
        text = decimal(u(hour)) + std::string(kHour) + decimal(u(minute)) + std::string(kMinute) +
               decimal(u(second)) + std::string(kSecond);
        break;
    default: return *count;
    }
    *count = emit(text, buffer, size);
    return *count;
}

int32_t m_aaatotime(const char* text, int32_t length, int32_t flag, int32_t* time, int32_t* style)
{
    const bool seconds = flag == 1;
    const auto parsed = parseTime(fieldOf(text, length), seconds, style);
    if (!parsed || parsed->hour < 0 || parsed->hour > 23 || parsed->minute < 0 || parsed->minute > 59)
        return kv::fail(kBadText);
    const int64_t value = seconds ? int64_t{parsed->hour} * 3600 + parsed->minute * 60 + int64_t{parsed->second}
                                  : int64_t{parsed->hour} * 60 + parsed->minute;
    // The second is not range-checked, but it must not wrap the result.
    if (value > INT32_MAX || value < INT32_MIN) return kv::fail(kBadText);
    *time = static_cast<int32_t>(value);
    return 0;
}

KV_END_C
