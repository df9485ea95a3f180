// SXF texts, the text attribute, and the polyline and leader writers.
#include "sxf/texts.h"

#include <cmath>
#include <cstring>

#include "db/stream.h"
#include "frame.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "sfc/records.h"
#include "sxf/tables.h"

using namespace kv::sxf::frame;

namespace {

// Writes SXF texts, polylines and leaders as runs of 8-byte words, each a header that counts the
// words after it. bkiTextFig builds a text in stages: it looks the font up in the table filled by
// bkiFontTable, makes the attribute with bkiTextAttr in a local buffer, and has bkiBoxedTextRec
// copy that into the figure together with the position, axes, box and characters. bkiLeaderRec in
// the same way wraps a finished text and polyline. The writers set *written to 0 first and check
// the room before they write.
constexpr int32_t kTextAttr = 46 + kPlane;
constexpr int32_t kBoxedText = 44 + kPlane;
constexpr int32_t kPolyline = 6 + kPlane;
constexpr int32_t kLeader = 139 + kPlane;

// The angle unit SXF texts were always converted with.
constexpr double kTextPi = 3.1415926535;

// SXF base points count row by row from the bottom left, the program's
// column by column from the top left.
constexpr int32_t kBasePoints[9] = {3, 6, 9, 2, 5, 8, 1, 4, 7};

struct ArrowClassEntry {
    int32_t kind, arrowClass;
};
constexpr ArrowClassEntry kArrowClasses[] = {
    {0, 0},  {1, 1},  {4, 2},  {5, 2},  {8, 2}, {9, 2}, {6, 3},  {7, 3},  {14, 3},
    {15, 3}, {17, 3}, {11, 4}, {12, 4}, {2, 5}, {3, 5}, {10, 6}, {13, 7},
};

// Rounds up: 0 bytes need 0 words, 8 need 1 and 13 need 2.
int32_t wordsFor(int64_t bytes) { return static_cast<int32_t>((bytes + 7) / 8); }

// Touches the first four bytes of the word; the other four keep what they hold, which
// bkiBoxedTextRec relies on for the text length.
void putBytes(double* word, int32_t b0, int32_t b1, int32_t b2, int32_t b3)
{
    unsigned char* p = reinterpret_cast<unsigned char*>(word);
    p[0] = static_cast<unsigned char>(b0);
    p[1] = static_cast<unsigned char>(b1);
    p[2] = static_cast<unsigned char>(b2);
    p[3] = static_cast<unsigned char>(b3);
}

// n bytes into whole words, the rest of the last word zero.
void putText(double* words, const char* text, int32_t n)
{
    const int32_t w = wordsFor(n);
    if (w > 0) std::memset(words, 0, static_cast<size_t>(w) * 8);
    if (n > 0) std::memcpy(words, text, static_cast<size_t>(n));
}

size_t fieldLength(const char* text) { return strnlen(text, SXF_TEXT_FIELD); }

}  // namespace

extern "C" {

// The header, four fixed words and the name make g + 5 words: a font name of 13 bytes takes 2, so
// 7 words with a header count of 6. A null name or a negative length is taken as no name.
int32_t bkiTextAttr(int32_t kindFlag, int32_t directionCode, int32_t basePoint, int32_t slantFlag, float height,
                    float width, float spacing, float further1, float further2, int32_t furtherInt, int32_t nameLength,
                    const char* name, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (nameLength < 0 || (nameLength > 0 && !name)) nameLength = 0;
    const int32_t g = wordsFor(nameLength);
    if (static_cast<int64_t>(g) + 5 > capacity) return 1;
    putPair(out, kTextAttr, g + 4);
    putBytes(out + 1, kindFlag, directionCode, basePoint, slantFlag);
    std::memcpy(reinterpret_cast<char*>(out + 1) + 4, &height, 4);
    putFloats(out + 2, width, spacing);
    putFloats(out + 3, further1, further2);
    putPair(out + 4, furtherInt, nameLength);
    putText(out + 5, name, nameLength);
    *written = g + 5;
    return 0;
}

// attr is a whole record as bkiTextAttr makes it, copied with its header, so its count t decides
// the length. With t = 6 and a text of 2 bytes the result is 6 + 1 + 11 = 18 words.
int32_t bkiBoxedTextRec(const double* attr, double x, double y, const double* xAxis, const double* yAxis,
                        double boxWidth, double boxHeight, int32_t flag0, int32_t flag1, int32_t flag2,
                        int32_t textLength, const char* text, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (textLength < 0 || (textLength > 0 && !text)) textLength = 0;
    const int32_t t = kv::db::headerCount(attr);
    const int32_t m = wordsFor(textLength);
    if (t < 0) return 1;
    const int64_t need = static_cast<int64_t>(t) + m + 11;
    if (need > capacity) return 1;
    Out o(out, capacity);
    o.header(kBoxedText, t + m + 10);
    std::memcpy(o.at(), attr, static_cast<size_t>(t + 1) * 8);
    o.skip(t + 1);
    o.value(x);
    o.value(y);
    o.value(xAxis[0]);
    o.value(xAxis[1]);
    o.value(yAxis[0]);
    o.value(yAxis[1]);
    o.value(boxWidth);
    o.value(boxHeight);
    // putPair fills both halves, so the flags have to come second; they replace the 0 and leave
    // the length.
    putPair(o.at(), 0, textLength);
    putBytes(o.at(), flag0, flag1, flag2, 0);
    o.skip(1);
    putText(o.at(), text, textLength);
    o.skip(m);
    *written = o.used();
    return 0;
}

// Code 1, bottom left, becomes 3, and 9 becomes 7. A code out of range gives 2 but still sets 1,
// the top left, which bkiTextFig goes on with.
int32_t bkiBasePoint(int32_t sxfCode, int32_t* programCode)
{
    if (sxfCode < 1 || sxfCode > 9) {
        *programCode = 1;
        return 2;
    }
    *programCode = kBasePoints[sxfCode - 1];
    return 0;
}

// 0 means yes and 9 no: 0x83 gives 0, 0x41 gives 9. The mask lets a sign-extended char count as
// its byte value.
int32_t bkiIsDbcsFirst(int32_t byte)
{
    const int32_t b = byte & 0xFF;
    return ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 0 : 9;
}

int32_t bkiCharCount(const char* text, int32_t* count)
{
    *count = 0;
    if (!text) return 1;
    const size_t n = fieldLength(text);
    int32_t c = 0;
    // A first byte with nothing after it counts as one character, so the index does not step past
    // the field.
    for (size_t i = 0; i < n; ++i, ++c)
        if (bkiIsDbcsFirst(static_cast<unsigned char>(text[i])) == 0 && i + 1 < n) ++i;
    *count = c;
    return 0;
}

int32_t bkiCharSize(const char* text, double total, int32_t mode, double spacing, float* size)
{
    int32_t c = 0;
    if (const int32_t r = bkiCharCount(text, &c)) return r;
    const double b = static_cast<double>(fieldLength(text));
    if (c == 0) {
        *size = static_cast<float>(total);
        return 0;
    }
    // c characters have c - 1 gaps. For AB over a total of 6 without spacing, mode 1 gives 6 / 2 =
    // 3 and mode 0 gives 6 / (2 / 2) = 6.
    const double room = total - spacing * (c - 1);
    // Mode 0 measures in full-width characters, two bytes each.
    *size = static_cast<float>(mode == 1 ? room / c : room / (b / 2.0));
    return 0;
}

int32_t bkiFontName(int32_t number, char* name, int32_t size, int32_t* length)
{
    *length = 0;
    if (name && size > 0) name[0] = '\0';
    if (name && size > 0)
        for (const kv::sxf::SxfFontEntry& e : kv::sxf::bkiTables().fonts.entries) {
            if (e.number != number || !e.name) continue;
            const size_t n = std::strlen(e.name.get());
            if (static_cast<int64_t>(n) >= static_cast<int64_t>(size) - 1) continue;
            std::memcpy(name, e.name.get(), n + 1);
            *length = static_cast<int32_t>(n);
            return 0;
        }
    azerr = 1;
    return 1;
}

int32_t bkiTextFig(const void* record, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    const auto& r = *static_cast<const SxfTextRecord*>(record);
    double attr[512] = {};
    const int32_t len = static_cast<int32_t>(fieldLength(r.text));

    int32_t directionCode = 0;
    float attrWidth = 0, attrHeight = 0;
    double boxWidth = 0, boxHeight = 0;
    // A horizontal text divides its width among the characters, a vertical one its height; the
    // other measure is taken as it stands.
    if (r.direction == 1) {
        bkiCharSize(r.text, r.width, 0, r.spacing, &attrWidth);
        attrHeight = static_cast<float>(r.height);
        boxWidth = r.width;
        boxHeight = static_cast<float>(r.height);
    } else {
        directionCode = 3;
        bkiCharSize(r.text, r.height, 1, r.spacing, &attrHeight);
        attrWidth = static_cast<float>(r.width);
        boxWidth = static_cast<float>(r.width);
        boxHeight = r.height;
    }
    int32_t basePoint = 1;
    bkiBasePoint(r.basePoint, &basePoint);
    const int32_t slant = (r.slant < -0.001 || r.slant > 0.001) ? 1 : 0;
    char font[SXF_TEXT_FIELD];
    int32_t fontLength = 0;
    // bkiFontName sets azerr when it finds nothing; an unknown font is no error here, so the old
    // value is put back.
    const int32_t saved = azerr;
    if (bkiFontName(r.font, font, sizeof font, &fontLength) != 0) azerr = saved;  // an unknown font: no name

    int32_t attrWords = 0;
    if (bkiTextAttr(1, directionCode, basePoint, slant, attrHeight, attrWidth, static_cast<float>(r.spacing), 0, 0, 0,
                    fontLength, font, attr, 512, &attrWords) != 0)
        return 2;

    const double a = r.angle * kTextPi / 180.0, b = (r.angle + 90.0) * kTextPi / 180.0;
    const double xAxis[2] = {std::cos(a), std::sin(a)}, yAxis[2] = {std::cos(b), std::sin(b)};
    double x = r.x, y = r.y;
    if (r.direction == 2) {
        bool singleBytes = true;
        for (int32_t i = 0; i < len && singleBytes; ++i) singleBytes = m_aaachk(r.text + i) == 1;
        // A vertical run of half-width characters stands a quarter of the
        // width off the column the program centres it on.
        const double shift = attrWidth / 4.0;
        // The codes are the program's here: 1 to 3 are the left column, 7 to 9 the right, and 4 to
        // 6 need no shift. With attrWidth 4 and angle 0, x moves by 1.
        if (singleBytes && basePoint >= 1 && basePoint <= 3) {
            x += shift * xAxis[0];
            y += shift * xAxis[1];
        } else if (singleBytes && basePoint >= 7 && basePoint <= 9) {
            x -= shift * xAxis[0];
            y -= shift * xAxis[1];
        }
    }
    return bkiBoxedTextRec(attr, x, y, xAxis, yAxis, boxWidth, boxHeight, 0, 0, 1, len, r.text, out, capacity,
                           written) == 0
               ? 0
               : 1;
}

int32_t bkiPolylineRec(const void* record, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    const auto& r = *static_cast<const SxfPolylineRecord*>(record);
    const int32_t n = r.count;
    if (n < 0) return 3;
    // Both arrays must hold at least n values. With n = 0 they may be null, and the record is a
    // header alone.
    if (n > 0 && (!r.xs.data || !r.ys.data || r.xs.count < n || r.ys.count < n)) return 3;
    // Three points take 2 * 3 + 1 = 7 words; the product is made in 64 bits, so a large count is
    // refused, not wrapped.
    if (2 * static_cast<int64_t>(n) + 1 > capacity) return 1;
    Out o(out, capacity);
    o.header(kPolyline, 2 * n);
    const double* xs = static_cast<const double*>(r.xs.data);
    const double* ys = static_cast<const double*>(r.ys.data);
    for (int32_t i = 0; i < n; ++i) {
        o.value(xs[i]);
        o.value(ys[i]);
    }
    *written = o.used();
    return 0;
}

int32_t bkiLeaderRec(const double* text, const double* polyline, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    // text may be null, polyline may not. A text of 18 words and a polyline of 7 give a header
    // count of 25 and 26 words written.
    const int64_t a = text ? static_cast<int64_t>(kv::db::headerCount(text)) + 1 : 0;
    const int64_t b = static_cast<int64_t>(kv::db::headerCount(polyline)) + 1;
    if (a < 0 || b < 1 || a + b + 1 > capacity) return 1;
    Out o(out, capacity);
    o.header(kLeader, static_cast<int32_t>(a + b));
    if (a > 0) std::memcpy(o.at(), text, static_cast<size_t>(a) * 8);
    o.skip(static_cast<int32_t>(a));
    std::memcpy(o.at(), polyline, static_cast<size_t>(b) * 8);
    o.skip(static_cast<int32_t>(b));
    *written = o.used();
    return 0;
}

int32_t bkiArrowClass(int32_t kind, int32_t* arrowClass)
{
    // A kind that is not in the table, such as 16, leaves *arrowClass as it was and still returns
    // 0, so the caller has to set it beforehand.
    for (const ArrowClassEntry& e : kArrowClasses)
        if (e.kind == kind) {
            *arrowClass = e.arrowClass;
            break;
        }
    return 0;
}
}
