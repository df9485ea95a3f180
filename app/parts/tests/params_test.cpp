// Part parameters: the type table, parameter records with their numbers,
// the reference elements before attribute elements, and the
// figure-parameter list built from a figure-parameter part.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hlwa4/namedset.h"
#include "hlwaz/status.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "parts/params.h"
#include "parts/placement.h"
#include "parts/slots.h"
#include "parts_fixture.h"

namespace {

using Words = std::vector<int32_t>;  // two a stream word

// Fixture for the parameter tests. It builds bare records and composite figures and reads a
// figure's stream back, so a test can compare whole streams. The figure-parameter list is shared
// between tests, so it is emptied first; entries left by one test could turn the next one's
// additions into duplicates.
class Params : public partstest::Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        abParamListClear();
    }
    static int32_t record()
    {
        int32_t r = 0;
        EXPECT_EQ(m_a4cd(&r), 0);
        return r;
    }
    static int32_t composite(const Words& stream, int32_t code = 48)
    {
        const int32_t f = record();
        m_a4pci1(f, 1);
        m_a4pci2(f, code);
        // Word 4 is written before the stream, which starts at word 5. An empty stream thus still
        // leaves the 4 leading words that stream() subtracts from the size.
        m_a4pd(f, 4, 0);
        if (!stream.empty()) m_a4pdn(f, 5, int32_t(stream.size()), stream.data());
        return f;
    }
    static Words stream(int32_t f)
    {
        Words w(size_t(m_a4gdsz(f) - 4));
        int32_t got = 0;
        if (!w.empty()) m_a4gdn(f, 5, int32_t(w.size()), w.data(), &got);
        return w;
    }
    // A line (code 5, 6 doubles) then a colour element (code 74, 3 words).
    static Words lineAndColour() { return {5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 74, 3, 1, 2, 3, 4, 5, 6}; }
};

TEST_F(Params, TheTypeTableBothWays)
{
    struct Case {
        int32_t type, code, offset, kind;
    };
    for (const Case c : {Case{1, 71, 8, 6}, Case{5, 74, 12, 25}, Case{7, 76, 8, 22}, Case{0, 71, 12, 22},
                         Case{-3, 71, 12, 22}, Case{8, 0, 0, 0}}) {
        int32_t code = -1, offset = -1, kind = -1;
        abParamTypeInfo(c.type, &code, &offset, &kind);
        EXPECT_EQ(code, c.code) << c.type;
        if (c.code != 0) {
            EXPECT_EQ(offset, c.offset) << c.type;
        }
        if (c.code != 0) {
            EXPECT_EQ(kind, c.kind) << c.type;
        }
    }
    int32_t type = -1;
    abParamTypeOf(76, 8, &type);
    EXPECT_EQ(type, 7);
    abParamTypeOf(71, 9, &type);
    EXPECT_EQ(type, 0);
    // The way back is not symmetric: 71 with 12 gives type 2, although types 0 and -3 lead to the
    // same pair. A pair without a type gives 0.
    abParamTypeOf(71, 12, &type);
    EXPECT_EQ(type, 2);
}

TEST_F(Params, NumbersAreChosenUpTo255AndNamesAreUnique)
{
    const int32_t part = record();
    for (int32_t i = 1; i <= 255; ++i) {
        const std::string name = "p" + std::to_string(i);
        int32_t number = 99;
        ASSERT_EQ(abAddParamAuto(part, name.data(), int32_t(name.size()), 6, 71, 8, &number), 0) << i;
        ASSERT_EQ(number, i);
    }
    EXPECT_EQ(m_a4gci3(part), 1);
    int32_t number = 0;
    EXPECT_EQ(abAddParamAuto(part, "p256", 4, 6, 71, 8, &number), 2);
    EXPECT_EQ(abAddParamAuto(part, "p17", 3, 6, 71, 8, &number), 1);
    int32_t kind = 0, code = 0, offset = 0;
    abFindParamByName(part, "p17", 3, &number, &kind, &code, &offset);
    EXPECT_EQ(number, 17);
    EXPECT_EQ(kind, 6);
    EXPECT_EQ(code, 71);
    EXPECT_EQ(offset, 8);
    // Length 1 cuts the text to "p", which begins all 255 names; a length of 2 would ask for p1,
    // which exists.
    abFindParamByName(part, "p1", 1, &number, &kind, &code, &offset);  // a prefix is no match
    EXPECT_EQ(number, 0);
}

TEST_F(Params, ReferencesAreAddedBeforeTheirElementOnceAndRemoved)
{
    const int32_t part = record();
    int32_t a = 0, b = 0;
    ASSERT_EQ(abAddParamAuto(part, "色", 2, 25, 74, 12, &a), 0);
    ASSERT_EQ(abAddParamAuto(part, "色2", 3, 25, 74, 12, &b), 0);
    const int32_t fig = composite(lineAndColour());
    const int32_t size = m_a4gdsz(fig);

    ASSERT_EQ(abpgidTwin(0, part, fig, a, 74, 1, 12), 0);
    EXPECT_EQ(abAddParamRef(part, fig, a, 2, 12), 3);
    // Position 2 is still the colour although a reference element now stands before it. Reference
    // elements are not counted, and so position 3 is refused further down.
    ASSERT_EQ(abAddParamRef(part, fig, b, 2, 8), 0);
    // An element is its code, its length in stream words, then twice that many numbers. The line
    // takes 2 + 12 = 14 entries, so the colour starts at index 14. The reference element put there
    // has code 69, length 2 and one number-offset pair per stream word, the pair added last
    // standing first.
    Words expected = lineAndColour();
    expected.insert(expected.begin() + 14, {69, 2, b, 8, a, 12});
    EXPECT_EQ(stream(fig), expected);

    struct Refused {
        int32_t part, figure, number, position, offset, status;
    };
    const int32_t plain = record();
    // Statuses by cause: 1 a record that is no composite, 2 a number the part does not have, 4 an
    // offset outside the element, 5 a position without an element. Offsets are bytes from the
    // element's start, so the line spans 8 + 6 * 8 = 56 bytes and 57 is outside.
    for (const Refused r :
         {Refused{part, plain, a, 1, 8, 1}, Refused{part, fig, 77, 1, 8, 2}, Refused{part, fig, a, 1, 57, 4},
          Refused{part, fig, a, 1, -1, 4}, Refused{part, fig, a, 3, 8, 5}, Refused{part, fig, a, 0, 8, 5}})
        EXPECT_EQ(abAddParamRef(r.part, r.figure, r.number, r.position, r.offset), r.status) << r.status;
    EXPECT_EQ(abpgidTwin(0, part, fig, a, 99, 1, 8), 5);
    EXPECT_EQ(stream(fig), expected);

    // One pair goes, then the last: the element with it, two stream words shorter.
    ASSERT_EQ(abRemoveParamRefs(fig, b, 2, 8), 0);
    EXPECT_EQ(m_a4gdsz(fig), size + 2 * 2);
    ASSERT_EQ(abpgidTwin(1, part, fig, a, 74, 1, 12), 0);
    EXPECT_EQ(stream(fig), lineAndColour());
    EXPECT_EQ(m_a4gdsz(fig), size);
    EXPECT_EQ(abRemoveParamRefs(composite({}, 49), a, 0, 0), 2);
}

TEST_F(Params, DamagedStreamsAreRefused)
{
    const int32_t part = record();
    int32_t a = 0;
    ASSERT_EQ(abAddParamAuto(part, "x", 1, 6, 71, 8, &a), 0);
    // Lengths that do not fit: 9 stream words claimed where 1 follows, a negative length, and 5
    // reference pairs claimed where 1 is present. A refused call must leave the stream untouched,
    // which the last comparison checks.
    for (const Words& bad : {Words{5, 9, 0, 0}, Words{5, -1, 0, 0}, Words{69, 5, a, 8}}) {
        const int32_t fig = composite(bad);
        EXPECT_EQ(abAddParamRef(part, fig, a, 1, 8), 1);
        EXPECT_EQ(abpgidTwin(0, part, fig, a, 5, 1, 8), 1);
        EXPECT_EQ(abRemoveParamRefs(fig, a, 0, 0), 1);
        EXPECT_EQ(stream(fig), bad);
    }
}

TEST_F(Params, TheListRefusesDuplicatesAndOverflowAndMovesLongerTexts)
{
    const int32_t v = 5;
    ASSERT_EQ(abParamListAdd(1, 6, "a", 1, &v, 4), 0);
    EXPECT_EQ(abParamListAdd(1, 6, "b", 1, &v, 4), 2);
    for (int32_t n = 2; n <= kv::parts::kListEntries; ++n) ASSERT_EQ(abParamListAdd(n, 6, "a", 1, &v, 4), 0);
    EXPECT_EQ(abParamListAdd(201, 6, "a", 1, &v, 4), 1);
    EXPECT_EQ(kv::parts::figureParamList().count, 200);

    abParamListClear();
    ASSERT_EQ(abParamListAdd(3, 24, "t", 1, "abc", 3), 0);
    const unsigned char* first = kv::parts::figureParamList().entries[0].value;
    // Six bytes replace three, so the value gets a new place; the two-byte text afterwards stays
    // there. A pointer to a value must therefore be fetched again after a change.
    ASSERT_EQ(abParamListSetValue(3, "abcdef", 6), 0);
    const unsigned char* moved = kv::parts::figureParamList().entries[0].value;
    EXPECT_NE(moved, first);
    ASSERT_EQ(abParamListSetValue(3, "xy", 2), 0);
    EXPECT_EQ(kv::parts::figureParamList().entries[0].value, moved);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(moved), 2), "xy");
    EXPECT_EQ(abParamListSetValue(4, "xy", 2), 2);
    std::vector<char> big(5001, 'x');
    EXPECT_EQ(abParamListSetValue(3, big.data(), 5001), 1);
    std::vector<int32_t> many(401);
    ASSERT_EQ(abParamListAdd(7, 6, "c", 1, &v, 4), 0);
    EXPECT_EQ(abParamListSetChoices(7, many.data(), 401), 1);
    EXPECT_EQ(abParamListSetChoices(7, many.data(), 400), 0);
    EXPECT_EQ(abParamListSetRange(9, &v, &v), 1);
}

// A figure-parameter part: a colour parameter with limits and choices used
// by the part's composite, and a parameter nothing refers to.
TEST_F(Params, TheListIsBuiltFromTheRecordsAndTheUsingFigure)
{
    const int32_t part = record();
    int32_t colour = 0, unused = 0;
    ASSERT_EQ(abAddParamAuto(part, "色", 2, 22, 74, 12, &colour), 0);
    ASSERT_EQ(abAddParamAuto(part, "幅", 2, 22, 76, 8, &unused), 0);
    const int32_t rec = abParamRecord(part, colour);
    const int32_t limits[9] = {7, 0, 1, 0, 9, 0, 3, 0, 0};  // words 3-11: attribute, has limits, 1..9, 3 choices
    m_a4pdn(rec, 3, 9, limits);
    const int32_t choices[3] = {2, 4, 6};
    // The choices start at word 11 and overwrite the last 0 of the limits, so they fill words 11
    // to 13.
    m_a4pdn(rec, 11, 3, choices);
    // The reference points at offset 16, not at the 12 the parameter was declared with. Counted
    // from the start of the colour element, 74 is at 0, 2 at 4, 10 at 8, 20 at 12 and 42 at 16, so
    // the list must show 42.
    const int32_t fig = composite({5, 0, 69, 1, colour, 16, 74, 2, 10, 20, 42, 0});
    m_a4l(part, 5, fig, 0);

    ASSERT_EQ(abParamListBuild(part), 0);
    const auto& l = kv::parts::figureParamList();
    ASSERT_EQ(l.count, 1);
    const auto& e = l.entries[0];
    EXPECT_EQ(e.number, colour);
    // Name lengths count bytes. The 2 given for this name fits a double-byte encoding of the
    // literals; in UTF-8 it would be 3 bytes and the comparison would fail.
    EXPECT_EQ(std::string(e.name, size_t(e.nameLength)), "色");
    int32_t value = 0;
    ASSERT_EQ(e.valueLength, 4);
    std::memcpy(&value, e.value, 4);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(e.attribute, 7);
    int32_t lower = 0, upper = 0;
    std::memcpy(&lower, e.lower, 4);
    std::memcpy(&upper, e.upper, 4);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 9);
    ASSERT_EQ(e.choiceBytes, 12);
    EXPECT_EQ(std::memcmp(e.choices, choices, 12), 0);

    // Too few words for its choices; a text whose length runs past the stream.
    int32_t got[2] = {}, count = 0;
    EXPECT_EQ(abParamChoices(part, colour, got, 2, &count), 2);
    int32_t text = 0;
    ASSERT_EQ(abAddParamAuto(part, "名", 2, 24, 71, 12, &text), 0);
    const int32_t named = composite({69, 1, text, 12, 71, 1, 400, 0});
    m_a4l(part, 6, named, 0);
    char out[100];
    int32_t length = -1;
    EXPECT_EQ(abpgdv(part, text, 24, out, 100, &length), 1);
    EXPECT_EQ(length, 0);
}

TEST_F(Params, ValuesAreCheckedAgainstTheirLimitsZeroAndChoices)
{
    const double v = 0, lo = 0, hi = 100;
    ASSERT_EQ(abParamListAdd(1, 4, "d", 1, &v, 8), 0);
    ASSERT_EQ(abParamListSetRange(1, &lo, &hi), 0);
    struct Case {
        int32_t flags;
        double value;
        int32_t refused;
    };
    // Flag 1 applies the limits and excludes the limits themselves: 0 and 100 fail, 50 passes.
    // Adding 4 and 8 lets both ends in, while 100.5 still fails. Flag 2 refuses zero.
    for (const Case c : {Case{1, 0, 1}, Case{1, 100, 1}, Case{1, 50, 0}, Case{1, -1, 1}, Case{1 + 4 + 8, 0, 0},
                         Case{1 + 4 + 8, 100, 0}, Case{1 + 4 + 8, 100.5, 1}, Case{2, 0, 1}, Case{2, 3, 0}}) {
        ASSERT_EQ(abParamListSetInt(1, c.flags), 0);
        EXPECT_EQ(abParamCheck(1, &c.value, 8), c.refused) << c.flags << " " << c.value;
    }
    ASSERT_EQ(abParamListAdd(2, 24, "t", 1, "A", 1), 0);
    // Choice texts are split by a zero byte and the last one needs none, so these 3 bytes are "A"
    // and "B". With flag 16 a value must equal one whole choice, which is why "AB" fails.
    ASSERT_EQ(abParamListSetChoices(2, "A\0B", 3), 0);
    ASSERT_EQ(abParamListSetInt(2, 16), 0);
    EXPECT_EQ(abParamCheck(2, "A", 1), 0);
    EXPECT_EQ(abParamCheck(2, "B", 1), 0);
    EXPECT_EQ(abParamCheck(2, "C", 1), 1);
    EXPECT_EQ(abParamCheck(2, "AB", 2), 1);
    EXPECT_EQ(abParamCheck(9, "A", 1), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(Params, ChoiceTextsPastTheBufferAreDroppedAndCounted)
{
    std::string many;
    // Ten texts of 8 bytes and thirty of 9, zero bytes included, make 350 bytes, more than the 256
    // of the buffer. The zero byte is added as a one-character string, since a "\0" literal would
    // append nothing.
    for (int i = 0; i < 40; ++i) many += "choice" + std::to_string(i) + std::string(1, '\0');
    char texts[256];
    int32_t count = 0, dropped = 0;
    const int32_t used = kv::parts::choiceTexts(24, reinterpret_cast<const unsigned char*>(many.data()),
                                                int32_t(many.size()), 1, texts, &count, &dropped);
    EXPECT_LE(used, 256);
    EXPECT_GT(count, 0);
    EXPECT_EQ(count + dropped, 40);
    EXPECT_STREQ(texts, "choice0");
    const double d[2] = {1.5, 20};
    kv::parts::choiceTexts(4, reinterpret_cast<const unsigned char*>(d), 16, 8, texts, &count, &dropped);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(texts, "1.50");
    EXPECT_STREQ(texts + 5, "20.00");
}

}  // namespace
