// The shared steps of the dimension figure builders.
#include "common.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "hlwad/takes.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "solid/dimension.h"

namespace kv::importfig {

using kv::db::EC;
using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::highInt;

// Fills t only after every check has passed, so a refused record leaves it as it was. The record
// and bytes pointers lead into the caller's stream, which must outlive t.
bool readText(const double* record, int64_t words, BlockText* t)
{
    const int32_t code = headerCode16(record);
    if (code != kv::db::to2DCode(EC::Text) && code != kv::db::to2DCode(EC::BoxedText)) return false;
    if (words < 2) return false;
    const int32_t e = highInt(record + 1);
    // Computed in 64 bits so that a damaged count cannot overflow. A plain text with e = 3 has its
    // length word at 11; 10 bytes of text then take two more words, so the record needs at least
    // 14.
    const int64_t frameEnd = int64_t{e} + 8 + (code == kv::db::to2DCode(EC::BoxedText) ? 2 : 0);
    // The attribute words, the frame and the text field's word must lie inside.
    if (e < 1 || frameEnd + 1 > words) return false;
    const int32_t length = highInt(record + frameEnd);
    if (length < 0 || frameEnd + 1 + (int64_t{length} + 7) / 8 > words) return false;
    // The first attribute word packs the UTF-16 flag in byte 0, the alignment in byte 2 and the
    // height as a float in bytes 4 to 7. It exists because e is at least 1.
    uint8_t flags[8];
    std::memcpy(flags, record + 2, 8);
    float height = 0;
    std::memcpy(&height, flags + 4, 4);
    t->record = record;
    t->e = e;
    t->utf16 = (flags[0] & 0x08) != 0;
    t->align = flags[2];
    t->height = std::isfinite(height) ? height : 0.0;
    t->origin = pointAt(record + e + 2);
    t->xAxis = pointAt(record + e + 4);
    t->yAxis = pointAt(record + e + 6);
    t->bytes = reinterpret_cast<const char*>(record + frameEnd + 1);
    t->length = length;
    return true;
}

bool firstText(const double* stream, int32_t n, BlockText* t)
{
    // The walk ends at the first text that reads well; a text record with damaged fields is passed
    // over and the search goes on.
    bool found = false;
    walkBlock(stream, n, [&](const double* h, int64_t words) {
        found = readText(h, words, t);
        return !found;
    });
    return found;
}

// Lengths are handed over in bytes for both encodings; an odd last byte of a UTF-16 field is
// dropped.
int32_t decimalsOf(const BlockText& t)
{
    int32_t d = 0;
    if (t.utf16) {
        std::vector<char16_t> text(size_t(t.length / 2));
        if (!text.empty()) std::memcpy(text.data(), t.bytes, text.size() * 2);
        m_aafchkW(text.data(), int32_t(text.size() * 2), &d);
    } else {
        m_aafchk(t.bytes, t.length, &d);
    }
    return d;
}

namespace {

bool numberChar(char16_t c) { return c == '+' || c == '-' || c == '.' || c == ',' || (c >= '0' && c <= '9'); }

}  // namespace

// Cuts the text down to the stretch from its first to its last number character, so "R12.5 mm" is
// read as "12.5". Characters between those two stay in, and the conversion decides whether the
// whole stretch is a number.
bool numberOf(const BlockText& t, double* value)
{
    std::vector<char16_t> chars;
    if (t.utf16) {
        chars.resize(size_t(t.length / 2));
        if (!chars.empty()) std::memcpy(chars.data(), t.bytes, chars.size() * 2);
    } else {
        // One entry for each byte keeps first and last valid as offsets into t.bytes below.
        for (int32_t i = 0; i < t.length; ++i) chars.push_back(static_cast<unsigned char>(t.bytes[i]));
    }
    size_t first = 0, last = chars.size();
    while (first < chars.size() && !numberChar(chars[first])) ++first;
    while (last > first && !numberChar(chars[last - 1])) --last;
    if (first >= last) return false;
    if (t.utf16) {
        std::vector<char16_t> span(chars.begin() + long(first), chars.begin() + long(last));
        return quiet([&] { return m_aaatofW(span.data(), int32_t(span.size() * 2), value); }) == 0;
    }
    const std::string span(t.bytes + first, t.bytes + last);
    return quiet([&] { return m_aaatof(span.data(), int32_t(span.size()), value); }) == 0;
}

// Both results are set at once, so a text without a finite number leaves mode 1 and 0.
void valueCheck(const BlockText& t, int32_t decimals, double measured, int32_t* mode, double* stored)
{
    *mode = 1;
    *stored = 0.0;
    double number = 0;
    if (!numberOf(t, &number) || !std::isfinite(number)) return;
    // The comparison is made in integers of the text's precision; beyond
    // what an int32 holds the text's number is kept.
    bool same = false;
    // With decimals outside 0 to 9, or a measured value that is not finite, no comparison is made
    // and the text's number is stored with mode 2.
    if (decimals >= 0 && decimals <= 9 && std::isfinite(measured)) {
        const double p = std::pow(10.0, decimals);
        // The added half rounds a measured value of zero or more when the cast truncates: at one
        // decimal 12.46 gives 125.1 and so 125, which equals the 125 of a shown 12.5.
        const double a = measured * p + 0.5, b = number * p;
        constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
        // The range is tested before the casts, because converting a double that does not fit an
        // int32 is undefined.
        if (a > lo - 1 && a < hi + 1.0 && b > lo - 1 && b < hi + 1.0)
            same = static_cast<int32_t>(a) == static_cast<int32_t>(b);
    }
    if (!same) {
        *mode = 2;
        *stored = number;
    }
}

// A null dir2 is passed on as null, not as a zero vector, so the analysis can tell that there is
// no extension direction.
Terminators analyse(int32_t kind, const double* stream, int32_t n, Vec2 a, Vec2 b, Vec2 dir, const Vec2* dir2)
{
    Terminators t;
    const double line[4] = {a.x, a.y, b.x, b.y};
    const double d[2] = {dir.x, dir.y};
    double e[2] = {0, 0};
    if (dir2) e[0] = dir2->x, e[1] = dir2->y;
    double s1 = 0, s2 = 0, attrs[20];
    int32_t k = 0, m = 0;
    const int32_t r = quiet(
        [&] { return dimTermAnalysis(kind, stream, n, line, d, dir2 ? e : nullptr, &k, &s1, &s2, attrs, 20, &m); });
    // Sizes a float cannot hold are no sizes.
    const auto size = [](double v) {
        return std::isfinite(v) && std::fabs(v) <= 3.0e38 ? static_cast<float>(v) : 0.0f;
    };
    t.kind = k;
    t.size1 = size(s1);
    t.size2 = size(s2);
    // Attribute words are taken only from a successful analysis whose count fits the buffer of 20;
    // otherwise the list stays empty and writeOutput writes no bracket.
    if (r == 0 && m > 0 && m <= 20) t.attrs.assign(attrs, attrs + m);
    return t;
}

int32_t writeOutput(const std::vector<double>& record, const Terminators& t, double* out, int32_t outCapacity,
                    int32_t* outCount)
{
    const int64_t m = int64_t(t.attrs.size());
    // The bracket costs four words besides its attributes, a header and a count word at each end:
    // a record of 32 words with 3 attributes takes 39.
    const int64_t total = int64_t(record.size()) + (m > 0 ? m + 4 : 0);
    // This check also bounds the writes below, since the work array has outCapacity words. Nothing
    // reaches out or outCount on failure.
    if (outCapacity < 1 || total > outCapacity) return kv::fail(5);
    double* work = nullptr;
    if (m_adgwbd(outCapacity, &work) != 0 || !work) return kv::fail(14);
    int64_t w = 0;
    if (m > 0) {
        work[w++] = kv::db::makeHeader(EC::AttrPush, 1);
        work[w++] = intsWord(static_cast<int32_t>(m), 0);
        for (double v : t.attrs) work[w++] = v;
    }
    for (double v : record) work[w++] = v;
    if (m > 0) {
        work[w++] = kv::db::makeHeader(EC::AttrPull, 1);
        work[w++] = intsWord(0, 0);
    }
    std::memcpy(out, work, size_t(w) * sizeof(double));
    *outCount = static_cast<int32_t>(w);
    azerr = 0;
    return 0;
}

// Needs words to be at least t.e + 8. For e = 3 the first copy fills words 1 to 4 and the second
// words 5 to 10, the origin and both axes; the remaining words stay zero for the builder to fill.
std::vector<double> recordStart(int32_t code, int32_t words, const BlockText& t)
{
    std::vector<double> r(size_t(words), 0.0);
    r[0] = kv::db::makeHeader(code, words - 1);
    std::memcpy(r.data() + 1, t.record + 1, size_t(t.e + 1) * sizeof(double));
    std::memcpy(r.data() + t.e + 2, t.record + t.e + 2, 6 * sizeof(double));
    return r;
}

double intsWord(int32_t lo, int32_t hi) { return kv::db::intPair(lo, hi); }

double intFloatWord(int32_t lo, float hi)
{
    double w = 0;
    kv::db::setLowInt(&w, lo);
    kv::db::setHighFloat(&w, hi);
    return w;
}

double floatIntWord(float lo, int32_t hi)
{
    double w = 0;
    kv::db::setLowFloat(&w, lo);
    kv::db::setHighInt(&w, hi);
    return w;
}

// Any alignment outside these two groups adds nothing.
double heightShare(int32_t align, double height)
{
    if (align == 1 || align == 4 || align == 7) return height;
    if (align == 2 || align == 5 || align == 8) return height / 2;
    return 0;
}

}  // namespace kv::importfig
