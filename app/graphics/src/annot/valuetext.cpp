// Dimension value texts: a length, diameter, radius or angle with its
// rounding, trailing zeros, thousands separators and unit sign, or put into
// the format text of the dimension extension being expanded; Shift-JIS and
// UTF-16 forms from one template.
//
// Invariants
//  - The text is assembled in a work area of 256 bytes (128 characters); a
//    text that would not fit fails with 1 and nothing is written, unless
//    the number alone does not fit (or is not finite): that is a bad value,
//    2, which no larger output would mend.
//  - The format text is read only as far as the engine found it inside its
//    element.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "annot.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "hlwaz/status.h"

namespace kv::annot {
namespace {

template <typename Ch, int N>
class WorkText {
public:
    bool add(const Ch* s, int32_t n)
    {
        if (n < 0 || len_ + n > N) return false;
        std::memcpy(buf_ + len_, s, sizeof(Ch) * static_cast<size_t>(n));
        len_ += n;
        return true;
    }
    bool addAscii(const char* s, int32_t n)
    {
        if (n < 0 || len_ + n > N) return false;
        for (int32_t i = 0; i < n; ++i) buf_[len_ + i] = static_cast<Ch>(static_cast<unsigned char>(s[i]));
        len_ += n;
        return true;
    }
    const Ch* data() const { return buf_; }
    int32_t size() const { return len_; }

private:
    Ch buf_[N];
    int32_t len_ = 0;
};

// The format text of the dimension extension being expanded, in units of Ch.
template <typename Ch>
bool formatText(const Ch** text, int32_t* length)
{
    const double* ref = AgValueTextRef;
    if (!ref) return false;
    const int32_t bytes = kv::db::highInt(ref);
    if (bytes <= 0) return false;
    *text = reinterpret_cast<const Ch*>(ref + 1);
    *length = bytes / static_cast<int32_t>(sizeof(Ch));
    return true;
}

template <typename Ch>
bool placeholderAt(const Ch* f, int32_t n, int32_t i)
{
    return i + 1 < n && f[i] == Ch('%') && f[i + 1] == Ch('f');
}

// An integer part ("-" and digits) with a comma before every group of three
// digits while the separators are on.
std::string grouped(std::string_view whole)
{
    std::string text;
    const bool negative = !whole.empty() && whole.front() == '-';
    const std::string_view digits = negative ? whole.substr(1) : whole;
    if (negative) text += '-';
    const bool separators = intOpt(30) == 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (separators && i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

// Whether the value is already the double nearest to a number of the
// given decimals, as a value typed or computed to those decimals is: then
// rounding up leaves it as it is. A quotient by the unit, or a product with
// 10^d taken alone, is not exact enough for that (1.1 x 100 is
// 110.00000000000001).
bool exactAtDecimals(double value, int32_t decimals)
{
    if (decimals > 22) return true;  // past the exact powers of ten; six decimals are shown at most
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (!(std::fabs(scaled) < 0x1p53)) return true;  // no digit of the double is left below the unit
    return std::nearbyint(scaled) / scale == value;
}

// The number as its text: rounded, converted, separated and cut to its
// decimals (ASCII). False for a value that has no text (not finite).
bool numberText(double value, int32_t decimals, std::string& text)
{
    if (!std::isfinite(value)) return false;
    const int32_t mode = intOpt(32);
    // Beyond 10^9 a 32-bit quotient times the unit leaves 64 bits.
    decimals = std::max(decimals, -9);
    if (decimals >= 0) {
        const double unit = std::pow(10.0, -decimals);
        if (mode == 0) {
            value += value >= 0 ? 0.5 * unit : -0.5 * unit;
        } else if (mode == 2) {
            if (!exactAtDecimals(value, decimals)) value += value >= 0 ? unit : -unit;
        }
        char raw[400];
        std::snprintf(raw, sizeof raw, "%-f", value);
        const char* point = std::strchr(raw, '.');
        if (!point) return false;
        std::string_view whole(raw, static_cast<size_t>(point - raw));
        std::string_view frac(point + 1, std::min<size_t>(static_cast<size_t>(std::max(decimals, 0)), std::strlen(point + 1)));
        if (intOpt(31) == 1)
            while (!frac.empty() && frac.back() == '0') frac.remove_suffix(1);
        text = grouped(whole);
        if (!frac.empty()) {
            text += '.';
            text += frac;
        }
        return true;
    }
    const double unit = std::pow(10.0, -decimals);
    double q = value / unit;
    if (mode == 0) q += q >= 0 ? 0.5 : -0.5;
    else if (mode == 2 && q != std::trunc(q)) q += q >= 0 ? 1 : -1;
    // Outside the 32-bit range the quotient is held at its end.
    const double t = std::trunc(std::clamp(q, -2147483648.0, 2147483647.0));
    const long long shown = static_cast<long long>(static_cast<int64_t>(t) * static_cast<int64_t>(std::llround(unit)));
    char raw[40];
    std::snprintf(raw, sizeof raw, "%-lld", shown);
    text = grouped(raw);
    return true;
}

template <typename Ch, int N>
int32_t valueText(double value, int32_t kind, int32_t decimals, void* out, int32_t capacity, int32_t* outLength,
                  const Ch* diameter, const Ch* radius, const Ch* degree, int32_t signLength)
{
    if (kind < 0 || kind > 3) kind = 0;
    WorkText<Ch, N> t;
    const Ch* fmt = nullptr;
    int32_t fmtLength = 0;
    const bool formatted = formatText<Ch>(&fmt, &fmtLength);
    bool number = true;
    if (formatted) {
        int32_t at = -1;
        for (int32_t i = 0; i < fmtLength; ++i) {
            if (fmt[i] != Ch('%')) continue;
            if (i == fmtLength - 1) {
                at = fmtLength;  // a lone % at the end: no prefix
                break;
            }
            if (fmt[i + 1] == Ch('f')) {
                at = i;
                break;
            }
        }
        if (at < 0) {
            number = false;  // no placeholder: the format is the text
            if (!t.add(fmt, fmtLength)) return kv::fail(1);
        } else if (at < fmtLength && !t.add(fmt, at)) {
            return kv::fail(1);
        }
    } else if (kind == 1) {
        t.add(diameter, signLength);
    } else if (kind == 2) {
        t.add(radius, signLength);
    }
    if (number) {
        // A number without a text, or whose text alone overflows the work
        // area, is a bad value: more room would never take it.
        std::string digits;
        if (!numberText(value, decimals, digits) || digits.size() > size_t{N}) return kv::fail(2);
        if (!t.addAscii(digits.data(), static_cast<int32_t>(digits.size()))) return kv::fail(1);
        if (formatted) {
            int32_t last = -1;
            for (int32_t i = fmtLength - 2; i >= 0; --i)
                if (placeholderAt(fmt, fmtLength, i)) {
                    last = i;
                    break;
                }
            if (last >= 0 && !t.add(fmt + last + 2, fmtLength - last - 2)) return kv::fail(1);
        } else if (kind == 3 && !t.add(degree, signLength)) {
            return kv::fail(1);
        }
    }
    if (!out || !outLength || capacity < 2) return kv::fail(1);
    int32_t bytes = t.size() * static_cast<int32_t>(sizeof(Ch));
    const int64_t most = 4 * int64_t{capacity} - 8;
    if (bytes >= most) bytes = static_cast<int32_t>(most);
    const int32_t head[2] = {0, bytes};
    std::memcpy(out, head, sizeof head);
    std::memcpy(static_cast<char*>(out) + 8, t.data(), static_cast<size_t>(bytes));
    *outLength = bytes;
    return 0;
}

}  // namespace
}  // namespace kv::annot

using namespace kv::annot;

int32_t agDimValueText(double value, int32_t kind, int32_t decimals, void* out, int32_t capacity, int32_t* outLength)
{
    static const char diameter[] = "\x83\xD3", radius[] = "\x82\x92", degree[] = "\x81\x8B";
    return valueText<char, 256>(value, kind, decimals, out, capacity, outLength, diameter, radius, degree, 2);
}

int32_t agDimValueTextW(double value, int32_t kind, int32_t decimals, void* out, int32_t capacity, int32_t* outLength)
{
    static const char16_t diameter[] = {0x03C6}, radius[] = {0xFF52}, degree[] = {0x00B0};
    return valueText<char16_t, 128>(value, kind, decimals, out, capacity, outLength, diameter, radius, degree, 1);
}
