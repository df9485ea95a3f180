// 2.5D data texts into the height-point and pipe-point tables.
#include "jww/heights.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "hlwaz/sjis.h"
#include "jww/jwwread.h"

namespace {

constexpr int32_t kTokenRoom = 64;

double f64(const unsigned char* p)
{
    // Fields of a record start at odd offsets such as 15, so the bytes are copied rather than read
    // through a double pointer.
    double v;
    std::memcpy(&v, p, 8);
    return v;
}

// Whether the letter occurs as a single-byte character: the trail byte of a
// double-byte character is never taken for one.
bool hasLetter(const char* text, int32_t length, char letter)
{
    for (int32_t i = 0; i < length;) {
        if (m_aaachk(text + i) == 3) {
            i += 2;
            continue;
        }
        if (text[i] == letter) return true;
        ++i;
    }
    return false;
}

// The leading number of a token (C locale); 0 when it has none.
double leadingNumber(const char* token, int32_t length)
{
    int32_t i = 0;
    while (i < length && (token[i] == ' ' || token[i] == '\t')) ++i;
    // std::from_chars neither skips blanks nor takes a plus sign, so both are dealt with before it
    // is called.
    bool negative = false;
    if (i < length && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    const bool digitFirst = i < length && token[i] >= '0' && token[i] <= '9';
    const bool pointFirst = i + 1 < length && token[i] == '.' && token[i + 1] >= '0' && token[i + 1] <= '9';
    // A digit, or a point followed by a digit, is required because from_chars would otherwise
    // accept words such as "inf" and "nan".
    if (!digitFirst && !pointFirst) return 0.0;
    double value = 0.0;
    const auto r = std::from_chars(token + i, token + length, value, std::chars_format::general);
    // A number too large for a double also ends here and counts as 0.
    if (r.ec != std::errc{}) return 0.0;
    return negative ? -value : value;
}

// The numbers of the comma-separated tokens, at most limit of them; a token
// reads its first 63 characters.
int32_t tokens(const char* text, int32_t length, double* out, int32_t limit)
{
    int32_t n = 0, start = 0;
    while (n < limit) {
        int32_t end = start;
        while (end < length && text[end] != ',') ++end;
        int32_t size = end - start;
        // The cut shortens what is read, not the step: the next token still starts behind the
        // comma. Empty tokens count as 0, so "3,,5" gives 3, 0, 5 and an empty text gives a single
        // 0.
        if (size > kTokenRoom - 1) size = kTokenRoom - 1;
        out[n++] = leadingNumber(text + start, size);
        if (end >= length) break;
        start = end + 1;
    }
    return n;
}

}  // namespace

extern "C" int32_t bjw25dText(int32_t file, const unsigned char* record, HeightPointTable* heights,
                              PipePointTable* pipes, double scale, double levelFactor, double ox, double oy)
{
    const JwwRecordBase base = bjwRecordBase(record);
    const double x = (f64(record + 15) + ox) * scale;
    const double y = (f64(record + 23) + oy) * scale;
    // The same key as the layer table of the import uses: group 2 and layer 5 give 2 * 16 + 5 =
    // 37.
    const int32_t layer = (base.group & 15) * 16 + (base.layer & 15);
    std::vector<char> text(65536);
    int32_t length = 0;
    if (bjwReadString(file, text.data(), static_cast<int32_t>(text.size()), &length) != 0) return 1;
    // The second string overwrites the first, so the data is taken from the second. Both must be
    // read to leave the file at the next record.
    if (bjwReadString(file, text.data(), static_cast<int32_t>(text.size()), &length) != 0) return 1;
    if (length == 0) return 1;
    const char* content = text.data();

    int32_t kind = 0;
    const char letters[] = {'T', 't', 'D', 'd'};
    // The first letter of the list that occurs wins, wherever it stands in the text: with both a T
    // and a D in it the kind is 1.
    for (int32_t k = 0; k < 4 && kind == 0; ++k)
        if (hasLetter(content, length, letters[k])) kind = k + 1;

    if (kind != 0) {
        if (pipes->count >= kJwwPipePoints) return 2;
        const int32_t p = pipes->count;
        // The values of all pipe points share one array, each point's block starting where the one
        // before ended. The block is zeroed first because the text may hold fewer numbers than are
        // used below.
        double* v = pipes->value + pipes->used;
        for (int32_t i = 0; i < kJwwPipeValues; ++i) v[i] = 0.0;
        pipes->x[p] = x;
        pipes->y[p] = y;
        pipes->layer[p] = layer;
        double read[kJwwPipeValues];
        const int32_t n = tokens(content, length, read, kJwwPipeValues);
        for (int32_t i = 0; i < n && i < 5; ++i) v[i] = i < 3 ? read[i] * levelFactor : read[i];
        if (v[2] <= 0) v[2] = v[1];
        if (kind <= 2) {
            v[1] /= 2;
            v[2] /= 2;
            if (v[3] <= 0 || v[3] > 120) v[3] = 15;
            // Turns the fourth number into a count per full circle. The default 15 gives 24, and
            // 50 gives floor(7.2) = 7. The limit of 120 keeps the count at 3 or more.
            v[3] = std::floor(360.0 / v[3]);
            if (kind == 1) v[5] = 1;
            pipes->values[p] = 6;
        } else {
            if (kind == 3) v[4] = 1;
            pipes->values[p] = 5;
        }
        // Moves on by the 5 or 6 values this point keeps, so the next point starts directly behind
        // them.
        pipes->used += pipes->values[p];
        ++pipes->count;
        return 0;
    }

    if (heights->count >= kJwwHeightPoints) return 2;
    const int32_t h = heights->count;
    heights->x[h] = x;
    heights->y[h] = y;
    heights->layer[h] = layer;
    heights->oblique[h] = hasLetter(content, length, 'v') || hasLetter(content, length, 'V') ? 0 : 1;
    // Holds the index of the point, not its values; it must be taken before the count goes up.
    if (hasLetter(content, length, 'g') || hasLetter(content, length, 'G')) heights->sphere[heights->spheres++] = h;
    double* v = heights->value + heights->used;
    // The numbers go straight into the shared array and at least one is stored. The third, eighth
    // and eleventh are left as written, while the others are scaled by the level factor.
    const int32_t n = tokens(content, length, v, kJwwHeightValues);
    for (int32_t i = 0; i < n; ++i)
        if (i != 2 && i != 7 && i != 10) v[i] *= levelFactor;
    heights->values[h] = n;
    heights->used += n;
    ++heights->count;
    return 0;
}
