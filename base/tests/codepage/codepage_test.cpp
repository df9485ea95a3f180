#include "hlwaz/codepage.h"
#include "hlwaz/status.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Routine = int32_t (*)(const void*, int32_t, void*, int32_t, int32_t*);

Bytes bytes(std::initializer_list<int> list)
{
    Bytes out;
    for (int b : list) out.push_back(static_cast<uint8_t>(b));
    return out;
}

// UTF-16 little-endian bytes of the given code units.
Bytes utf16(std::initializer_list<char16_t> units)
{
    Bytes out;
    for (char16_t u : units) {
        out.push_back(static_cast<uint8_t>(u));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    return out;
}

std::string hex(const Bytes& b)
{
    std::string s;
    char part[4];
    for (uint8_t x : b) {
        std::snprintf(part, sizeof part, "%02X ", x);
        s += part;
    }
    return s;
}

// Converts with a query first, then into an exactly sized output.
Bytes run(Routine routine, const Bytes& in)
{
    int32_t needed = -1;
    EXPECT_EQ(routine(in.data(), static_cast<int32_t>(in.size()), nullptr, 0, &needed), 0) << hex(in);
    Bytes out(needed > 0 ? needed : 0, 0xEE);
    int32_t count = -1;
    EXPECT_EQ(routine(in.data(), static_cast<int32_t>(in.size()), out.data(), needed, &count), 0) << hex(in);
    EXPECT_EQ(count, needed) << hex(in);
    // With room for any text of this length the routine may skip measuring;
    // the result must be the same.
    Bytes roomy(4 * in.size() + 8, 0xEE);
    count = -1;
    EXPECT_EQ(routine(in.data(), static_cast<int32_t>(in.size()), roomy.data(), static_cast<int32_t>(roomy.size()),
                      &count),
              0)
        << hex(in);
    EXPECT_EQ(hex(Bytes(roomy.begin(), roomy.begin() + (count > 0 ? count : 0))), hex(out)) << hex(in);
    return out;
}

struct Case { Bytes in, out; };

void expectAll(Routine routine, const std::vector<Case>& cases)
{
    for (const auto& c : cases) EXPECT_EQ(hex(run(routine, c.in)), hex(c.out)) << "from " << hex(c.in);
}

}  // namespace

TEST(CodePageShiftJis, DecodesToUtf16)
{
    expectAll(m_aaConvSJIStoUTF16, {
        {bytes({0x41, 0x5C, 0x7E}), utf16({u'A', 0x5C, 0x7E})},
        {bytes({0x82, 0xA0}), utf16({0x3042})},             // あ
        {bytes({0xB1, 0xDF}), utf16({0xFF71, 0xFF9F})},     // ｱﾟ
        {bytes({0x8A, 0xBF}), utf16({0x6F22})},             // 漢
        {bytes({0x81, 0x60, 0x81, 0x7C}), utf16({0xFF5E, 0xFF0D})},
        {bytes({0x87, 0x40, 0xFA, 0x40, 0x81, 0xCA}), utf16({0x2460, 0x2170, 0xFFE2})},
        {bytes({0xF0, 0x40}), utf16({0xE000})},             // user-defined area
        {bytes({0x00}), utf16({0x0000})},
        // Malformed input becomes ・ (U+30FB) and the conversion goes on.
        {bytes({0x80, 0xA0, 0xFD, 0x41}), utf16({0x30FB, 0x30FB, 0x30FB, u'A'})},
        {bytes({0x82, 0x20}), utf16({0x30FB, u' '})},       // the byte after a bad trail starts anew
        {bytes({0x41, 0x82}), utf16({u'A', 0x30FB})},       // lead byte at the end
        {bytes({0x85, 0x40, 0x41}), utf16({0x30FB, u'A'})}, // unassigned pair: one replacement
    });
}

TEST(CodePageShiftJis, EncodesFromUtf16)
{
    expectAll(m_aaConvUTF16toSJIS, {
        {utf16({u'A', 0x3042, 0xFF71, 0x6F22}), bytes({0x41, 0x82, 0xA0, 0xB1, 0x8A, 0xBF})},
        // Characters with more than one Shift-JIS code take the vendor's choice.
        {utf16({0x2252, 0x2235, 0x2160, 0x2170, 0xFFE2}),
         bytes({0x81, 0xE0, 0x81, 0xE6, 0x87, 0x54, 0xFA, 0x40, 0x81, 0xCA})},
        {utf16({0x301C}), bytes({0x81, 0x60})},             // wave dash as the full-width tilde
        {utf16({0xE000}), bytes({0xF0, 0x40})},
        // No mapping: '?' once per character, a surrogate pair included.
        {utf16({0x00E9, 0xD83D, 0xDE00, u'A'}), bytes({'?', '?', 'A'})},
        {utf16({0xD800, u'A', 0xDC00}), bytes({'?', 'A', '?'})},
        {utf16({0x0000}), bytes({0x00})},
    });
}

TEST(CodePageEucJp, DecodesAndEncodes)
{
    expectAll(m_aaConvEUCtoUTF16, {
        {bytes({0x41, 0xA4, 0xA2, 0x8E, 0xB1, 0xB4, 0xC1}), utf16({u'A', 0x3042, 0xFF71, 0x6F22})},
        {bytes({0x8F, 0xB0, 0xA1, 0x8F, 0xAB, 0xB1}), utf16({0x4E02, 0x00E9})},   // JIS X 0212
        {bytes({0xA1, 0xC1, 0xAD, 0xA1}), utf16({0xFF5E, 0x2460})},
        {bytes({0xFF, 0xA4, 0x41, 0x8E, 0xE0, 0x41}), utf16({0x30FB, 0x30FB, u'A', 0x30FB, u'A'})},
        {bytes({0x8F, 0xB0, 0x41}), utf16({0x30FB, 0x30FB, u'A'})},
        {bytes({0x41, 0xA4}), utf16({u'A', 0x30FB})},
    });
    expectAll(m_aaConvUTF16toEUC, {
        {utf16({u'A', 0x3042, 0xFF71, 0x6F22}), bytes({0x41, 0xA4, 0xA2, 0x8E, 0xB1, 0xB4, 0xC1})},
        {utf16({0x4E02, 0x00E9, 0x2252}), bytes({0x8F, 0xB0, 0xA1, 0x8F, 0xAB, 0xB1, 0xA2, 0xE2})},
        {utf16({0xD83D, 0xDE00, 0x0E01}), bytes({'?', '?'})},
    });
}

TEST(CodePageUtf8, DecodesWithReplacementOfMalformedParts)
{
    expectAll(m_aaConvUTF8toUTF16, {
        {bytes({0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}),
         utf16({u'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00})},
        {bytes({0xEF, 0xBB, 0xBF, 0x41}), utf16({0xFEFF, u'A'})},          // a mark is kept as a character
        {bytes({0xC0, 0x80}), utf16({0xFFFD, 0xFFFD})},                    // overlong
        {bytes({0xE3, 0x81}), utf16({0xFFFD})},                            // cut short at the end
        {bytes({0xE3, 0x81, 0x41}), utf16({0xFFFD, u'A'})},
        {bytes({0xED, 0xA0, 0x80}), utf16({0xFFFD, 0xFFFD, 0xFFFD})},      // an encoded surrogate
        {bytes({0xF4, 0x90, 0x80, 0x80}), utf16({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})},   // past U+10FFFF
        {bytes({0xF4, 0x8F, 0xBF, 0xBF}), utf16({0xDBFF, 0xDFFF})},
        {bytes({0xFF, 0x41}), utf16({0xFFFD, u'A'})},
    });
    expectAll(m_aaConvUTF16toUTF8, {
        {utf16({u'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00}),
         bytes({0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80})},
        {utf16({0xD800, u'A'}), bytes({0xEF, 0xBF, 0xBD, 0x41})},         // lone surrogates
        {utf16({0xDC00}), bytes({0xEF, 0xBF, 0xBD})},
        {utf16({0x07FF, 0x0800, 0xFFFF}), bytes({0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF})},
    });
}

TEST(CodePageConvert, SizeQueryTooSmallAndUnmeasurable)
{
    const Bytes a = bytes({0x82, 0xA0});
    int32_t count = -1;
    azerr = 0;
    EXPECT_EQ(m_aaConvSJIStoUTF16(a.data(), 2, nullptr, 0, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(azerr, 0);

    uint8_t out[8] = {0xEE, 0xEE};
    count = -1;
    EXPECT_EQ(m_aaConvSJIStoUTF16(a.data(), 2, out, 1, &count), 5);
    EXPECT_EQ(azerr, 5);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(m_aaConvSJIStoUTF16(a.data(), 2, out, -4, &count), 5);
    EXPECT_EQ(m_aaConvSJIStoEUC(a.data(), 2, out, -4, &count), 5);
    EXPECT_EQ(count, -1);

    // An odd last byte of UTF-16 is ignored; nothing left cannot be measured.
    const Bytes ab = bytes({0x41, 0x00, 0x42});
    count = -1;
    EXPECT_EQ(m_aaConvUTF16toSJIS(ab.data(), 3, out, sizeof out, &count), 0);
    EXPECT_EQ(count, 1);

    struct Unmeasurable { Routine routine; int32_t length; };
    const Unmeasurable kCases[] = {
        {m_aaConvSJIStoUTF16, 0}, {m_aaConvUTF16toSJIS, 0}, {m_aaConvUTF16toSJIS, 1},
        {m_aaConvEUCtoUTF16, 0}, {m_aaConvUTF16toEUC, 0}, {m_aaConvUTF8toUTF16, 0},
        {m_aaConvUTF16toUTF8, 1}, {m_aaConvSJIStoUTF8, 0}, {m_aaConvUTF8toSJIS, 0},
        {m_aaConvSJIStoUTF16, -1}, {m_aaConvUTF8toUTF16, -5},
    };
    for (const auto& c : kCases) {
        azerr = 0;
        count = -1;
        EXPECT_EQ(c.routine(ab.data(), c.length, out, sizeof out, &count), 1) << c.length;
        EXPECT_EQ(azerr, 1);
        EXPECT_EQ(count, -1);
    }
    azerr = 0;
}

TEST(CodePageConvert, TwoStepsThroughUtf16)
{
    // 漢字abc
    const Bytes sjis = bytes({0x8A, 0xBF, 0x8E, 0x9A, 0x61, 0x62, 0x63});
    const Bytes utf8 = bytes({0xE6, 0xBC, 0xA2, 0xE5, 0xAD, 0x97, 0x61, 0x62, 0x63});
    EXPECT_EQ(hex(run(m_aaConvSJIStoUTF8, sjis)), hex(utf8));
    EXPECT_EQ(hex(run(m_aaConvUTF8toSJIS, utf8)), hex(sjis));

    // The second step's "too small" is reported as the second step failing.
    uint8_t out[16];
    int32_t count = -1;
    azerr = 0;
    EXPECT_EQ(m_aaConvSJIStoUTF8(sjis.data(), static_cast<int32_t>(sjis.size()), out, 8, &count), 3);
    EXPECT_EQ(azerr, 3);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(m_aaConvUTF8toSJIS(utf8.data(), static_cast<int32_t>(utf8.size()), out, 6, &count), 3);
    azerr = 0;
}

TEST(CodePageConvert, InPlaceAndOverlappingForEveryRoutine)
{
    // あいA in each encoding.
    const Bytes sjis = bytes({0x82, 0xA0, 0x82, 0xA2, 0x41});
    const Bytes euc = bytes({0xA4, 0xA2, 0xA4, 0xA4, 0x41});
    const Bytes u16 = utf16({0x3042, 0x3044, u'A'});
    const Bytes u8 = bytes({0xE3, 0x81, 0x82, 0xE3, 0x81, 0x84, 0x41});
    struct InPlace { const char* name; Routine routine; const Bytes& in; const Bytes& out; };
    const InPlace kCases[] = {
        {"SJIStoUTF16", m_aaConvSJIStoUTF16, sjis, u16}, {"UTF16toSJIS", m_aaConvUTF16toSJIS, u16, sjis},
        {"EUCtoUTF16", m_aaConvEUCtoUTF16, euc, u16},    {"UTF16toEUC", m_aaConvUTF16toEUC, u16, euc},
        {"UTF8toUTF16", m_aaConvUTF8toUTF16, u8, u16},   {"UTF16toUTF8", m_aaConvUTF16toUTF8, u16, u8},
        {"SJIStoUTF8", m_aaConvSJIStoUTF8, sjis, u8},    {"UTF8toSJIS", m_aaConvUTF8toSJIS, u8, sjis},
        {"SJIStoEUC", m_aaConvSJIStoEUC, sjis, euc},     {"EUCtoSJIS", m_aaConvEUCtoSJIS, euc, sjis},
    };
    for (const auto& c : kCases) {
        for (int shift : {0, 1, -1}) {   // the same buffer, and output starting one byte later or earlier
            Bytes buffer(32, 0);
            const int at = 8;
            std::memcpy(buffer.data() + at, c.in.data(), c.in.size());
            int32_t count = -1;
            ASSERT_EQ(c.routine(buffer.data() + at, static_cast<int32_t>(c.in.size()), buffer.data() + at + shift, 16,
                                &count),
                      0)
                << c.name << " shift " << shift;
            const Bytes got(buffer.begin() + at + shift, buffer.begin() + at + shift + count);
            EXPECT_EQ(hex(got), hex(c.out)) << c.name << " shift " << shift;
        }
    }
}

TEST(CodePageArithmetic, ShiftJisAndEucJpByteForByte)
{
    struct Pair { Bytes sjis, euc; };
    const Pair kCases[] = {
        {bytes({0x82, 0xA0}), bytes({0xA4, 0xA2})},      // あ
        {bytes({0xB1}), bytes({0x8E, 0xB1})},            // ｱ
        {bytes({0x81, 0x40}), bytes({0xA1, 0xA1})},      // ideographic space
        {bytes({0x81, 0x7E}), bytes({0xA1, 0xDF})},      // × (trail below 0x7F)
        {bytes({0x81, 0x80}), bytes({0xA1, 0xE0})},      // ÷ (trail above 0x7F)
        {bytes({0x81, 0x9E}), bytes({0xA1, 0xFE})},      // ◇, last trail of an odd JIS row
        {bytes({0x81, 0x9F}), bytes({0xA2, 0xA1})},      // ◆, first trail of an even JIS row
        {bytes({0x8A, 0xBF}), bytes({0xB4, 0xC1})},      // 漢
        {bytes({0xE0, 0x40}), bytes({0xDF, 0xA1})},      // first lead above 0x9F
        {bytes({0xEA, 0xA4}), bytes({0xF4, 0xA6})},      // 堯, the last JIS X 0208 character
        {bytes({0x41, 0x00}), bytes({0x41, 0x00})},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(hex(run(m_aaConvSJIStoEUC, c.sjis)), hex(c.euc)) << hex(c.sjis);
        EXPECT_EQ(hex(run(m_aaConvEUCtoSJIS, c.euc)), hex(c.sjis)) << hex(c.euc);
    }
}

TEST(CodePageArithmetic, RoomEmptyAndCutLeads)
{
    const Bytes text = bytes({0x41, 0x82, 0xA0});   // Aあ
    uint8_t out[8];
    std::memset(out, 0xEE, sizeof out);
    int32_t count = -1;
    azerr = 0;
    EXPECT_EQ(m_aaConvSJIStoEUC(text.data(), 3, out, 2, &count), 5);
    EXPECT_EQ(azerr, 5);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(out[1], 0xEE);   // a character is written whole or not at all
    EXPECT_EQ(m_aaConvSJIStoEUC(text.data(), 3, out, 0, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(m_aaConvSJIStoEUC(text.data(), 0, out, 8, &count), 0);
    EXPECT_EQ(count, 0);
    azerr = 0;

    // A lead byte that ends the text has no second byte to pair with: dropped.
    EXPECT_EQ(hex(run(m_aaConvSJIStoEUC, bytes({0x41, 0x82}))), hex(bytes({0x41})));
    EXPECT_EQ(hex(run(m_aaConvEUCtoSJIS, bytes({0x41, 0xA4}))), hex(bytes({0x41})));
    EXPECT_EQ(hex(run(m_aaConvEUCtoSJIS, bytes({0x41, 0x8E}))), hex(bytes({0x41})));
}

TEST(CodePageTables, EveryCharacterSurvivesARoundTrip)
{
    // Whatever a sequence decodes to must encode to a sequence that decodes
    // to the same character (duplicates may come back as their preferred code).
    struct Table { const char* name; Routine decode, encode; std::vector<Bytes> sequences; };
    std::vector<Table> tables = {{"932", m_aaConvSJIStoUTF16, m_aaConvUTF16toSJIS, {}},
                                 {"20932", m_aaConvEUCtoUTF16, m_aaConvUTF16toEUC, {}}};
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if ((lead <= 0x9F || lead >= 0xE0) && trail != 0x7F) tables[0].sequences.push_back(bytes({lead, trail}));
    for (int b = 0; b <= 0xFF; ++b) tables[0].sequences.push_back(bytes({b}));
    for (int x = 0xA1; x <= 0xFE; ++x)
        for (int y = 0xA1; y <= 0xFE; ++y) {
            tables[1].sequences.push_back(bytes({x, y}));
            tables[1].sequences.push_back(bytes({0x8F, x, y}));
        }
    for (int b = 0; b <= 0xFF; ++b) tables[1].sequences.push_back(bytes({0x8E, b}));

    for (const auto& t : tables) {
        int mapped = 0;
        for (const auto& seq : t.sequences) {
            const Bytes unit = run(t.decode, seq);
            if (unit.size() != 2) continue;
            if (unit == utf16({0x30FB}) && seq != bytes({0x81, 0x45}) && seq != bytes({0xA1, 0xA6})) continue;
            ++mapped;
            const Bytes again = run(t.encode, unit);
            EXPECT_EQ(hex(run(t.decode, again)), hex(unit)) << t.name << " " << hex(seq);
        }
        // JIS X 0208 alone has 6879 characters; both tables hold more.
        EXPECT_GT(mapped, 7000) << t.name;
    }
}

TEST(CodePageWholeStrings, EdgeHelpers)
{
    EXPECT_EQ(kv::codepage::sjisToUtf8(""), "");
    EXPECT_EQ(kv::codepage::utf8ToSjis(""), "");
    EXPECT_EQ(kv::codepage::sjisToUtf8("\x8A\xBF" "A"), "\xE6\xBC\xA2" "A");
    EXPECT_EQ(kv::codepage::utf8ToSjis("\xE6\xBC\xA2" "A"), "\x8A\xBF" "A");
    EXPECT_EQ(kv::codepage::sjisToUtf16("\x82\xA0"), std::u16string(1, u'\u3042'));
    EXPECT_EQ(kv::codepage::utf16ToSjis(u"\u3042A"), "\x82\xA0" "A");
    EXPECT_EQ(kv::codepage::utf8ToUtf16("\xC3\xA9"), std::u16string(1, u'\u00E9'));
    EXPECT_EQ(kv::codepage::utf16ToUtf8(u"\u00E9"), "\xC3\xA9");
}

TEST(TextEncoding, MarksEscapesAndScans)
{
    struct Guess { Bytes text; int32_t encoding; };
    const Guess kCases[] = {
        {bytes({}), 0},
        {bytes({'a', 'b', 'c'}), 0},
        {bytes({'a', 0x1B, '$', 'B', 'x'}), 4},
        {bytes({0x1B, '(', 'B'}), 4},
        {bytes({0x1B, '$', '(', 'D'}), 4},
        {bytes({'a', 0x1B, '$'}), 0},                                  // escape cut short
        {bytes({0xFF, 0xFE, 0x00, 0x00}), 8},
        {bytes({0x00, 0x00, 0xFE, 0xFF}), 9},
        {bytes({0xFF, 0xFE, 0x41, 0x00}), 6},
        {bytes({0xFF, 0xFE, 0x00}), 6},
        {bytes({0xFE, 0xFF}), 7},
        // 日本語 in each encoding, UTF-8 with and without a mark.
        {bytes({0xEF, 0xBB, 0xBF, 0xE6, 0x97, 0xA5, 0xE6, 0x9C, 0xAC, 0xE8, 0xAA, 0x9E}), 2},
        {bytes({0xE6, 0x97, 0xA5, 0xE6, 0x9C, 0xAC, 0xE8, 0xAA, 0x9E}), 3},
        {bytes({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}), 1},
        {bytes({0xC6, 0xFC, 0xCB, 0xDC, 0xB8, 0xEC}), 5},
        // An escape after the first high byte is not looked at.
        {bytes({0x82, 0xA0, 0x1B, '$', 'B'}), 1},
        {bytes({0x82}), -1},                                          // no scan accepts it
        {bytes({0xC3, 0xA9}), -1},                                    // UTF-8 and EUC-JP tie at 2
    };
    azerr = 0;
    for (const auto& c : kCases)
        EXPECT_EQ(m_aaGetTextEncoding(c.text.data(), static_cast<int32_t>(c.text.size())), c.encoding) << hex(c.text);
    EXPECT_EQ(m_aaGetTextEncoding("abc", -3), 0);
    EXPECT_EQ(azerr, 0);
}
