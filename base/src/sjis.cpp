// Shift-JIS character tests and width conversion.
//
// Invariants
//  - Every walk advances by whole characters: a lead byte followed by a valid
//    trail byte is one character, so a trail byte is never classified alone.
//  - Narrowing is the exact inverse of widening, except the voiced and
//    semi-voiced katakana, which narrow to their base and a mark byte; so a
//    widened-again narrow character differs from its input only for those.
//  - No routine writes past the output size it is given.
#include "hlwaz/sjis.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <new>
#include <vector>

#include "hlwaz/status.h"
#include "sjis_bytes.h"

namespace kv::sjis {
namespace {

// Full-width forms of 0x20..0x7E.
constexpr std::array<uint16_t, 95> kAsciiFull = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166,  // ' '..'\''
    0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E,  // '('..'/'
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,  // '0'..'7'
    0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148,  // '8'..'?'
    0x8197, 0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266,  // '@'..'G'
    0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E,  // 'H'..'O'
    0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276,  // 'P'..'W'
    0x8277, 0x8278, 0x8279, 0x816D, 0x818F, 0x816E, 0x814F, 0x8151,  // 'X'..'_'
    0x814D, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287,  // '`'..'g'
    0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F,  // 'h'..'o'
    0x8290, 0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297,  // 'p'..'w'
    0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8150,          // 'x'..'~'
};

// Full-width forms of the half-width katakana 0xA1..0xDF.
constexpr std::array<uint16_t, 63> kKanaFull = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342,  // A1..A8
    0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362, 0x815B,  // A9..B0
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E,  // B1..B8
    0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E,  // B9..C0
    0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C,  // C1..C8
    0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E,  // C9..D0
    0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A,  // D1..D8
    0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,          // D9..DF
};

// The mark is not stored: toHalf derives it from the distance between code and the full-width form
// of base.
struct Voiced { uint16_t code; uint8_t base; };
// Voiced (base + 1) and semi-voiced (base + 2) katakana, and ヴ.
constexpr std::array<Voiced, 26> kVoiced = {{
    {0x834B, 0xB6}, {0x834D, 0xB7}, {0x834F, 0xB8}, {0x8351, 0xB9}, {0x8353, 0xBA},  // ガ..ゴ
    {0x8355, 0xBB}, {0x8357, 0xBC}, {0x8359, 0xBD}, {0x835B, 0xBE}, {0x835D, 0xBF},  // ザ..ゾ
    {0x835F, 0xC0}, {0x8361, 0xC1}, {0x8364, 0xC2}, {0x8366, 0xC3}, {0x8368, 0xC4},  // ダ..ド
    {0x836F, 0xCA}, {0x8372, 0xCB}, {0x8375, 0xCC}, {0x8378, 0xCD}, {0x837B, 0xCE},  // バ..ボ
    {0x8370, 0xCA}, {0x8373, 0xCB}, {0x8376, 0xCC}, {0x8379, 0xCD}, {0x837C, 0xCE},  // パ..ポ
    {0x8394, 0xB3},                                                                    // ヴ
}};

}  // namespace

// Each range indexes its own table from its first byte: 0xB6 reads kKanaFull[0x15], which is
// 0x834A. Controls, 0x7F and lead bytes fall through to 0, which widen drops and widenedCodes
// replaces with the byte itself.
uint16_t toFull(uint8_t b)
{
    if (b >= 0x20 && b <= 0x7E) return kAsciiFull[b - 0x20];
    if (b >= 0xA1 && b <= 0xDF) return kKanaFull[b - 0xA1];
    return 0;
}

// Scans the three tables in turn for the code, so a kanji costs a full pass over all of them. No
// code stands in two tables, so their order does not change the result. mark is written first and
// must not be null.
uint8_t toHalf(uint16_t code, uint8_t* mark)
{
    *mark = 0;
    for (std::size_t i = 0; i < kAsciiFull.size(); ++i)
        if (kAsciiFull[i] == code) return static_cast<uint8_t>(0x20 + i);
    for (std::size_t i = 0; i < kKanaFull.size(); ++i)
        if (kKanaFull[i] == code) return static_cast<uint8_t>(0xA1 + i);
    // A semi-voiced code lies two past its plain form: 0x8370 is 0x836E + 2, so it returns 0xCA
    // with 0xDF, while 0x836F returns 0xCA with 0xDE. 0x8394 is not a neighbour of its plain form
    // 0x8345 and so takes the 0xDE default.
    for (const auto& v : kVoiced) {
        if (v.code == code) {
            *mark = (code == toFull(v.base) + 2) ? 0xDF : 0xDE;
            return v.base;
        }
    }
    return 0;
}

}  // namespace kv::sjis

using namespace kv::sjis;

namespace {

// Appends one full-width code to out; false when it does not fit.
bool putCode(char* out, int32_t size, int32_t* count, uint16_t code)
{
    *count += 2;
    // The count has already moved past the new pair, so the writes below index back from it. After
    // a failure it stays 2 above the bytes really written.
    if (*count > size) return false;
    out[*count - 2] = static_cast<char>(code >> 8);
    out[*count - 1] = static_cast<char>(code & 0xFF);
    return true;
}

// Shared body of the two Shift-JIS wideners.
int32_t widen(const char* text, int32_t length, char* out, int32_t size, int32_t* count,
              int32_t* flags, bool keepCrLf)
{
    *count = 0;
    int32_t chars = 0;
    int32_t i = 0;
    while (i < length) {
        uint8_t b = at(text, i);
        uint16_t code = 0;
        int32_t flag = 0;
        // A lead byte without a valid trail leaves code at 0 and is dropped together with the byte
        // after it. As the last byte it steps past length, which just ends the loop.
        if (isLead(b)) {
            if (isDoubleAt(text, length, i)) {
                code = static_cast<uint16_t>(b << 8 | at(text, i + 1));
                flag = 1;
            }
            i += 2;
        } else if (isPrintSingle(b)) {
            code = toFull(b);
            i += 1;
        } else if (keepCrLf && b == '\r' && i + 1 < length && at(text, i + 1) == '\n') {
            // The line break travels as one code: putCode writes the high byte 0x0D and then 0x0A,
            // so the pair comes out unchanged. A lone CR or LF goes to the last branch and is
            // dropped.
            code = 0x0D0A;
            i += 2;
        } else {
            i += 1;
        }
        if (code == 0) continue;
        if (!putCode(out, size, count, code)) return kv::fail(1);
        // Written only after putCode succeeded, so flags lines up with the output characters, not
        // with the input, and needs at most size / 2 entries. 1 marks a character that was already
        // double-byte, 0 a widened one.
        if (flags) flags[chars] = flag;
        ++chars;
    }
    return 0;
}

// Widened form of a NUL-terminated text as 16-bit codes; a byte without a
// full-width form keeps its value with a zero high byte.
std::vector<uint16_t> widenedCodes(const char* text)
{
    std::vector<uint16_t> codes;
    for (std::size_t i = 0; text[i] != 0;) {
        uint8_t b = static_cast<uint8_t>(text[i]);
        // A lead byte right before the NUL is not paired, or the step of 2 would jump over the
        // terminator. It has no full-width form either, so it is kept as its own value.
        if (isLead(b) && text[i + 1] != 0) {
            codes.push_back(static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(text[i + 1])));
            i += 2;
        } else {
            uint16_t full = toFull(b);
            codes.push_back(full ? full : b);
            i += 1;
        }
    }
    return codes;
}

}  // namespace

KV_BEGIN_C

int32_t m_aaachk(const char* byte)
{
    // Only this one byte is judged, so the answer holds only at the start of a character. A NUL
    // counts as single and gives 1.
    uint8_t b = static_cast<uint8_t>(*byte);
    if (isSingle(b)) return 1;
    if (isLead(b)) return 3;
    return 0;
}

// Position n counts from 1, and the walk starts at the front because a byte's role depends on
// those before it. For 0x83 0x41 and n = 2 the result is 4, although 0x41 alone would be the
// letter A. An unclassifiable byte on the way gives 0.
int32_t m_aaachkn(const char* text, int32_t length, int32_t n)
{
    if (n < 1 || n > length) return 0;
    int32_t pos = 1;
    while (pos <= n) {
        uint8_t b = at(text, pos - 1);
        if (isSingle(b)) {
            if (pos == n) return 1;
            pos += 1;
        } else if (isLead(b)) {
            if (pos == n) return 3;
            if (pos + 1 == n) return 4;
            pos += 2;
        } else {
            return 0;
        }
    }
    return 0;
}

int32_t m_aaachkW(const char16_t* unit)
{
    uint16_t u = *unit;
    if ((u >= 0x0020 && u <= 0x007E) || (u >= 0x00A0 && u <= 0x00DF)) return 1;
    // The narrow ranges below 0x0100 have already returned, so what is left here is controls and
    // 0xE0..0xFF.
    if (u < 0x0100) return 0;
    if (u <= 0xFEFF) return 3;
    if (u >= 0xFF01 && u <= 0xFF5E) return 3;
    if ((u >= 0xFF61 && u <= 0xFF9F) || (u >= 0xFFE0 && u <= 0xFFEE)) return 1;
    return 0;
}

int32_t m_aacchk(const char* text, int32_t length)
{
    int32_t i = 0;
    while (i < length) {
        uint8_t b = at(text, i);
        if (isDoubleAt(text, length, i)) {
            i += 2;
        } else if (isSingle(b) && (isPrintSingle(b) || isSpaceSingle(b))) {
            i += 1;
        } else {
            // The failure code is the position counted from 1, so an error at the first byte
            // cannot be confused with the 0 for success. A bad trail is reported at its lead byte.
            return kv::fail(i + 1);
        }
    }
    return 0;
}

// Counts the characters that lie wholly within the first n bytes or before the NUL. A double-byte
// character cut by either end is not counted: 0x82 0xA0 0x82 with n = 3 gives 1.
int32_t m_aabtom(const char* text, int32_t n)
{
    int32_t chars = 0;
    int32_t i = 0;
    while (i < n && text[i] != 0) {
        if (isLead(at(text, i))) {
            if (i + 1 >= n || text[i + 1] == 0) break;
            i += 2;
        } else {
            i += 1;
        }
        ++chars;
    }
    return chars;
}

int32_t m_aaakkj(const char* text, int32_t length, char* out, int32_t size, int32_t* count)
{
    return widen(text, length, out, size, count, nullptr, true);
}

int32_t m_aaakkk(const char* text, int32_t length, char* out, int32_t size, int32_t* count,
                 int32_t* flags)
{
    return widen(text, length, out, size, count, flags, false);
}

int32_t m_aaakkjW(const char16_t* text, int32_t length, char16_t* out, int32_t size,
                  int32_t* count)
{
    // Both sizes are in bytes, while the loop below runs over 16-bit units.
    if (size < length) return kv::fail(-1);
    int32_t units = length / 2;
    for (int32_t i = 0; i < units; ++i) {
        char16_t u = text[i];
        // The space needs its own case: adding 0xFEE0 would give 0xFF00 instead of the ideographic
        // space 0x3000. For the rest the offset fits, as 0x0041 becomes 0xFF21.
        if (u == 0x0020) u = 0x3000;
        else if (u >= 0x0021 && u <= 0x007D) u = static_cast<char16_t>(u + 0xFEE0);
        out[i] = u;
    }
    *count = length;
    return 0;
}

int32_t m_aakjak(const char* text, int32_t length, char* out, int32_t size, int32_t* count)
{
    *count = 0;
    // Checks the room for the whole group before writing any of it, so a base never goes out
    // without its mark and *count always equals the bytes written.
    auto put = [&](std::initializer_list<uint8_t> bytes) {
        if (*count + static_cast<int32_t>(bytes.size()) > size) return false;
        for (uint8_t b : bytes) out[(*count)++] = static_cast<char>(b);
        return true;
    };
    int32_t i = 0;
    while (i < length) {
        uint8_t b = at(text, i);
        bool ok = true;
        // A pair yields at most two bytes and a single at most one, so the output is never longer
        // than the input and a size of at least length cannot fail.
        if (isDoubleAt(text, length, i)) {
            uint8_t trail = at(text, i + 1);
            uint8_t mark = 0;
            uint8_t half = toHalf(static_cast<uint16_t>(b << 8 | trail), &mark);
            if (half == 0) ok = put({b, trail});
            else if (!isPrintSingle(half)) ok = true;
            else if (mark != 0) ok = put({half, mark});
            else ok = put({half});
            i += 2;
        } else if (isLead(b)) {
            i += 2;
        } else {
            if (isSingle(b) && isPrintSingle(b)) ok = put({b});
            i += 1;
        }
        if (!ok) return kv::fail(1);
    }
    return 0;
}

int32_t m_aambcmp(const char* a, const char* b)
{
    // The vectors may throw, and the catch below keeps that from leaving the exported function.
    try {
        std::vector<uint16_t> wa = widenedCodes(a);
        std::vector<uint16_t> wb = widenedCodes(b);
        // Sizes are in characters, so a half-width A and 0x8260 both count as one and compare
        // equal. Different sizes give 1 whichever text is longer, so the result is no sort order.
        if (wa.size() != wb.size()) return 1;
        for (std::size_t i = 0; i < wa.size(); ++i)
            if (wa[i] != wb[i]) return wa[i] < wb[i] ? -1 : 1;
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;  // texts that cannot be compared are not equal
    }
}

int32_t m_aamcmp(const char* a, const char* b, int32_t n)
{
    int32_t i = 0;
    while (i < n) {
        uint8_t ca = static_cast<uint8_t>(a[i]);
        uint8_t cb = static_cast<uint8_t>(b[i]);
        // Whole codes are compared, not bytes: 0xB1 sorts before the pair 0x88 0x9F, although its
        // first byte is the larger one.
        uint32_t codeA = ca, codeB = cb;
        int32_t step = 1;
        // A lead byte at the last compared position is compared alone.
        if (i + 1 < n) {
            if (isLead(ca) && a[i + 1] != 0) codeA = ca << 8 | static_cast<uint8_t>(a[i + 1]);
            if (isLead(cb) && b[i + 1] != 0) codeB = cb << 8 | static_cast<uint8_t>(b[i + 1]);
        }
        if (codeA != codeB) return codeA < codeB ? -1 : 1;
        // Both texts ended together here, since the codes are equal. Equal codes also have the
        // same width, so one step serves both.
        if (codeA == 0) return 0;
        if (codeA > 0xFF) step = 2;
        i += step;
    }
    return 0;
}

KV_END_C
