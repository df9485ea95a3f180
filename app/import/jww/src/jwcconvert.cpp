// The attribute records and text edits of the JWC figure conversion.
#include "jww/jwcconvert.h"

#include <cstring>
#include <vector>

#include "db/stream.h"
#include "hlwaz/sjis.h"

namespace {

using kv::db::EC;

double floats(float low, float high)
{
    double w;
    std::memcpy(&w, &low, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &high, 4);
    return w;
}

// Relies on the character check answering 3 for the first byte of a two-byte character.
bool lead(const char* p) { return m_aaachk(p) == 3; }

// The starts of the characters of a text.
std::vector<int32_t> characters(const char* text, int32_t length)
{
    std::vector<int32_t> at;
    // A lead byte in the last position counts as a single byte, so the scan never looks past the
    // end.
    for (int32_t i = 0; i < length; i += i + 1 < length && lead(text + i) ? 2 : 1) at.push_back(i);
    return at;
}

}  // namespace

extern "C" {

void bjcPenColour(int32_t pen, double* out)
{
    static constexpr unsigned char kRgb[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 255}, {0, 255, 0},
                                                 {255, 255, 0},   {255, 0, 255}, {0, 0, 255},     {0, 0, 255}};
    // Pens outside 1 to 7 borrow entry 2, white; entry 0 is never picked.
    const unsigned char* c = kRgb[pen >= 1 && pen <= 7 ? pen : 2];
    // int32 0 and red; green and blue.
    const float r = c[0] / 255.0f, g = c[1] / 255.0f, b = c[2] / 255.0f;
    out[0] = kv::db::makeHeader(EC::Colour, 2);
    out[1] = floats(0.0f, r);
    std::memset(&out[1], 0, 4);
    out[2] = floats(g, b);
}

void bjcLineType(int32_t lineType, double* out)
{
    // Indexed by line type; entry 0 serves types outside 1 to 9. Type 4 is written as 6, and types
    // 5 and 6 both as 4.
    static constexpr int32_t kWritten[10] = {1, 1, 3, 2, 6, 4, 4, 7, 7, 8};
    out[0] = kv::db::makeHeader(EC::LineType, 1);
    out[1] = kv::db::intPair(kWritten[lineType >= 1 && lineType <= 9 ? lineType : 0], 0);
}

// Rewrites in place and returns the new length. A match of 4 or 5 bytes shrinks to 2, so the
// result always fits the caller's buffer.
int32_t bjcSquareMetre(char* text, int32_t length)
{
    static const char kSquare[] = "㎡";
    static const char kWideM[] = "ｍ";
    std::vector<char> out;
    for (int32_t i = 0; i < length;) {
        const int32_t m = text[i] == 'm' ? 1 : i + 1 < length && std::memcmp(text + i, kWideM, 2) == 0 ? 2 : 0;
        if (m > 0 && i + m + 3 <= length && std::memcmp(text + i + m, "^u2", 3) == 0) {
            out.insert(out.end(), kSquare, kSquare + 2);
            i += m + 3;
            continue;
        }
        // Steps by whole characters, because the second byte of a two-byte character can equal 'm'
        // and would otherwise be matched.
        const int32_t n = i + 1 < length && lead(text + i) ? 2 : 1;
        out.insert(out.end(), text + i, text + i + n);
        i += n;
    }
    std::memcpy(text, out.data(), out.size());
    return int32_t(out.size());
}

// Cuts middle dots from the end and reports the characters counted before and after. Four
// single-byte characters ending in two dots give 4 and 2, and the return value is 2 bytes.
int32_t bjcTrimDots(char* text, int32_t length, int32_t* before, int32_t* after)
{
    static const char kDot[] = "・";
    const std::vector<int32_t> at = characters(text, length);
    *before = int32_t(at.size());
    size_t keep = at.size();
    while (keep > 0) {
        const int32_t s = at[keep - 1];
        const int32_t n = (keep < at.size() ? at[keep] : length) - s;
        const bool dot =
            (n == 1 && static_cast<unsigned char>(text[s]) == 0xA5) || (n == 2 && std::memcmp(text + s, kDot, 2) == 0);
        if (!dot) break;
        --keep;
    }
    *after = int32_t(keep);
    // Turns the count of kept characters back into bytes: the start of the first dropped character
    // is the new length.
    return keep < at.size() ? at[keep] : length;
}

}  // extern "C"
