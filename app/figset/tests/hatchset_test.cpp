// The current hatch settings: the line index, the five line edits, the
// rebuild of hatching elements and the work-plane cross product.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "figset/hatching.h"
#include "figset/hatchset.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "figset_fixture.h"
#include "hlwaz/status.h"
#include "materials/api.h"

namespace {

using figtest::fhi;
using figtest::flo;
using figtest::floats;
using figtest::hi;
using figtest::ints;
using figtest::lo;

// Runs the hatch settings through edits, indexing and record rebuilding, all on the one global
// HatchSettings. A test loads its own line pattern with setOwn, edits it with aphtbufedit, runs
// aphtsettable again so that lineIndex and lineCount match the new buffer, then reads a line back
// with lineAt. The rebuild tests instead pack a whole hatching element and check what the current
// settings turn it into. Words are 8-byte doubles that may hold two 32-bit integers or floats, so
// the helpers pack and unpack halves. Line numbers given to aphtbufedit start at 1, those given to
// lineAt at 0.
class HatchSet : public figtest::FigSet {};

// A solid line of 8 words at angle a.
std::vector<double> solidLine(double a) { return {a, 0, 0, 0, 1.0, floats(0.3f, 0), ints(73, 1), ints(1, 0)}; }

// A dashed line with the given values (two to a word).
std::vector<double> dashedLine(const std::vector<float>& v)
{
    const int32_t n = static_cast<int32_t>(v.size());
    // k counts the words from word 7 on: the one holding n, then the values two to a word, rounded
    // up. Three values give k = 1 + 2 = 3, a line of 7 + 3 = 10 words.
    const int32_t k = 1 + (n + 1) / 2;
    std::vector<double> l = {0, 0, 0, 0, 1.0, floats(0.3f, 0), ints(73, k), ints(-1, n)};
    // With an odd n the last high half has no value and is filled with 0; n in word 7 tells that
    // it is not one.
    for (int32_t w = 0; w < k - 1; ++w) l.push_back(floats(v[2 * w], 2 * w + 1 < n ? v[2 * w + 1] : 0.0f));
    return l;
}

void setOwn(const std::vector<std::vector<double>>& lines)
{
    std::vector<double> words;
    for (const auto& l : lines) words.insert(words.end(), l.begin(), l.end());
    // Setting the pattern is followed by the index run, since lineAt and the edits rely on
    // lineIndex and lineCount. A failed assertion here leaves only this helper, not the calling
    // test.
    apHatchSettingsSetPattern(0, 2, words.data(), static_cast<int32_t>(words.size()));
    ASSERT_EQ(aphtsettable(), 0);
}

std::vector<double> lineAt(int32_t i)
{
    const HatchSettingsRecord& s = HatchSettings;
    const int32_t at = s.lineIndex[static_cast<size_t>(i)];
    // The line's length comes from its own word 6: 7 fixed words plus the count in the high half,
    // so a solid line gives 7 + 1 = 8. The index must be current, or this reads from the middle of
    // another line.
    const int32_t span = 7 + hi(s.patternBuffer[static_cast<size_t>(at + 6)]);
    return std::vector<double>(s.patternBuffer.begin() + at, s.patternBuffer.begin() + at + span);
}

void expectHatchWords(const std::vector<double>& got, const std::vector<double>& want)
{
    ASSERT_EQ(got.size(), want.size());
    // Bytes are compared, not doubles: packed halves can form a NaN, which is unequal to itself,
    // and 0 and -0 would pass as equal.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(std::memcmp(&got[i], &want[i], 8), 0) << "word " << i;
}

TEST_F(HatchSet, AddedLineSwitchedToDashedAndBack)
{
    setOwn({solidLine(0.5)});
    // Kind 4 adds a line, and its number must be one past the last. The new line is solid, with
    // angle and origin 0.
    ASSERT_EQ(aphtbufedit(HatchSettings.lineCount + 1, 4), 0);
    ASSERT_EQ(aphtsettable(), 0);
    ASSERT_EQ(HatchSettings.lineCount, 2);
    expectHatchWords(lineAt(1), {0, 0, 0, 0, 1.0, floats(0.3f, 0), ints(73, 1), ints(1, 0)});
    EXPECT_EQ(HatchSettings.lineWords, 16);

    // Kind 1 toggles the line. Solid to dashed brings in the pair 1, -1 and makes it 9 words; the
    // same call again drops the pair and returns it to 8.
    ASSERT_EQ(aphtbufedit(2, 1), 0);
    ASSERT_EQ(aphtsettable(), 0);
    expectHatchWords(lineAt(1), {0, 0, 0, 0, 1.0, floats(0.3f, 0), ints(73, 2), ints(-1, 2), floats(1.0f, -1.0f)});
    expectHatchWords(lineAt(0), solidLine(0.5));  // the other line copied as it was

    ASSERT_EQ(aphtbufedit(2, 1), 0);
    ASSERT_EQ(aphtsettable(), 0);
    EXPECT_EQ(lineAt(1).size(), 8u);
}

TEST_F(HatchSet, DashValuesAddedAndRemoved)
{
    struct Case {
        std::vector<float> values;
        int32_t kind;
        int32_t n, k;  // after
        std::vector<float> after;
    };
    // Kind 2 adds and kind 3 removes. An even count gains or loses a whole pair, while an odd
    // count changes by one value. In the last case k stays 3 although two values need only 2, so
    // the length must be read from k and not worked out from n.
    const Case cases[] = {
        {{2.0f, -1.0f}, 2, 4, 3, {2.0f, -1.0f, 1.0f, -1.0f}},       // a new pair after a gap
        {{2.0f, -1.0f, 3.0f}, 2, 4, 3, {2.0f, -1.0f, 3.0f, 1.0f}},  // the free half
        {{2.0f, -1.0f, 3.0f, -4.0f}, 3, 2, 2, {2.0f, -1.0f}},       // the last pair goes
        {{2.0f, -1.0f, 3.0f}, 3, 2, 3, {2.0f, -1.0f}},              // same length
    };
    for (const Case& c : cases) {
        setOwn({solidLine(0), dashedLine(c.values)});
        ASSERT_EQ(aphtbufedit(2, c.kind), 0);
        ASSERT_EQ(aphtsettable(), 0);
        const std::vector<double> l = lineAt(1);
        ASSERT_EQ(hi(l[6]), c.k);
        ASSERT_EQ(hi(l[7]), c.n);
        ASSERT_EQ(l.size(), static_cast<size_t>(7 + c.k));
        // Value i sits in word 8 + i / 2, even ones in the low half and odd ones in the high half:
        // value 3 is the high half of word 9.
        for (int32_t i = 0; i < c.n; ++i)
            EXPECT_FLOAT_EQ(i % 2 ? fhi(l[static_cast<size_t>(8 + i / 2)]) : flo(l[static_cast<size_t>(8 + i / 2)]),
                            c.after[static_cast<size_t>(i)])
                << "value " << i;
        // The solid line before it has 8 words; the first case gives 8 + 7 + 3 = 18.
        EXPECT_EQ(HatchSettings.lineWords, 8 + 7 + c.k);
    }
}

TEST_F(HatchSet, RefusedEditsChangeNothing)
{
    setOwn({solidLine(0), solidLine(1)});
    const std::vector<double> before = HatchSettings.patternBuffer;
    EXPECT_EQ(aphtbufedit(3, 5), 2);  // beyond lineCount
    EXPECT_EQ(aphtbufedit(-1, 4), 2);
    EXPECT_EQ(aphtbufedit(1, 6), 2);
    EXPECT_EQ(aphtbufedit(1, 0), 2);
    EXPECT_EQ(HatchSettings.lineWords, 16);
    EXPECT_EQ(HatchSettings.patternBuffer, before);
    apHatchSettingsSetPattern(0, 2, nullptr, 0);
    // Without own line words there is nothing to edit, whether the count is 1 or 0. With 0 the
    // index run is refused as well.
    HatchSettings.lineWords = 1;
    EXPECT_EQ(aphtbufedit(1, 4), 2);
    HatchSettings.lineWords = 0;
    EXPECT_EQ(aphtbufedit(1, 4), 2);
    EXPECT_EQ(aphtsettable(), 2);
}

TEST_F(HatchSet, AnEditWithoutWorkBufferChangesNothing)
{
    setOwn({solidLine(0), dashedLine({1, -2})});
    const std::vector<double> before = HatchSettings.patternBuffer;
    {
        // Work space is used up for as long as this object lives, so the inner block must end
        // before the last edit can succeed.
        figtest::ExhaustedWords full;
        // Each kind gets a line number it would otherwise accept, 3 for adding and 2 for the rest,
        // so status 10 can come only from the missing work space.
        for (int32_t kind = 1; kind <= 5; ++kind) EXPECT_EQ(aphtbufedit(kind == 4 ? 3 : 2, kind), 10) << kind;
    }
    EXPECT_EQ(HatchSettings.patternBuffer, before);
    // The solid line has 8 words and the dashed one with two values 9.
    EXPECT_EQ(HatchSettings.lineWords, 17);
    EXPECT_EQ(aphtbufedit(2, 2), 0);  // the stack is back
}

TEST_F(HatchSet, DeletingALineKeepsTheOthers)
{
    setOwn({solidLine(0), dashedLine({1, -2}), solidLine(2)});
    // Kind 5 deletes. The three lines differ in angle or dashes, so the checks below show that the
    // third moved down to second place unaltered.
    ASSERT_EQ(aphtbufedit(2, 5), 0);
    ASSERT_EQ(aphtsettable(), 0);
    ASSERT_EQ(HatchSettings.lineCount, 2);
    expectHatchWords(lineAt(0), solidLine(0));
    expectHatchWords(lineAt(1), solidLine(2));
}

TEST_F(HatchSet, ManyAddedLinesGrowTheBuffer)
{
    setOwn({solidLine(0)});
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(aphtbufedit(HatchSettings.lineCount + 1, 4), 0);
        ASSERT_EQ(aphtsettable(), 0);
    }
    EXPECT_EQ(HatchSettings.lineCount, 201);
    EXPECT_EQ(HatchSettings.lineWords, 201 * 8);
    // The line words start after word 0 of the buffer, hence one more than 201 * 8 = 1608.
    EXPECT_GE(HatchSettings.patternBuffer.size(), 1u + 201 * 8);
}

TEST_F(HatchSet, TablePatternLinesTakenAtIndexTime)
{
    HatchPatternTable t;
    int32_t bad = 0;
    std::string text = "pattern 0\nline 0 0 0 0 1 0.1\npattern 0\n";
    // Three dash values take two words, so each line is 7 + 1 + 2 = 10 words long.
    for (int i = 0; i < 21; ++i) text += "line " + std::to_string(i * 5) + " 0 0 0 2 0.1 dash 1 -1 2\n";
    ASSERT_EQ(apHatchSourceParse(text.data(), text.size(), &t, &bad, nullptr), 0) << bad;
    // Static because the functions below are lambdas without captures, as plain function pointers
    // need, and so cannot reach a local variable.
    static HatchPatternTable table;
    table = t;
    // The materials' table stands in place of the one read at start-up.
    MaterialsApi m = kv::materials::api();
    m.HatchPatternTable = [] { return static_cast<const HatchPatternTable*>(&table); };
    m.bcHatchPatternLines = [](int32_t number, double* out, int32_t capacity, int32_t* count) {
        return apHatchTableLines(&table, number, out, capacity, count);
    };
    kv::lateTable<MaterialsApi>().install(&m);

    // The argument counts patterns from 0 in the order of the text: 1 takes the second, with 21
    // lines, and 2 is refused further down.
    ASSERT_EQ(apHatchSettingsTakeTable(1), 0);
    EXPECT_EQ(lo(HatchSettings.patternBuffer[0]), 2);
    HatchSettings.lineWords = 1;  // as an element naming a table pattern leaves it
    // The index run itself fetches the lines from the table, raising lineWords from 1 to 210.
    ASSERT_EQ(aphtsettable(), 0);
    EXPECT_EQ(HatchSettings.lineCount, 21);
    EXPECT_EQ(HatchSettings.lineWords, 21 * 10);
    EXPECT_EQ(apHatchSettingsTakeTable(2), 2);
    kv::lateTable<MaterialsApi>().install(nullptr);
}

TEST_F(HatchSet, DamagedLineEndsTheIndex)
{
    std::vector<double> words = solidLine(0);
    std::vector<double> bad = solidLine(1);
    bad[6] = ints(73, 500);  // runs past the pattern
    words.insert(words.end(), bad.begin(), bad.end());
    apHatchSettingsSetPattern(0, 2, words.data(), static_cast<int32_t>(words.size()));
    // The run still reports success: it stops before the line whose length of 7 + 500 words passes
    // the end and keeps those ahead of it.
    ASSERT_EQ(aphtsettable(), 0);
    EXPECT_EQ(HatchSettings.lineCount, 1);
}

// A hatching element: head, word 1, the boundary (head with r), r words,
// the frame (2D words), the scale word, then own lines.
std::vector<double> hatchElement(int32_t code, int32_t r, int32_t D, const std::vector<double>& lines)
{
    std::vector<double> e = {0, ints(7, 2), ints(6, r)};
    // Boundary and frame words count up from 100 and 200, so a word copied to the wrong place
    // shows up in the checks.
    for (int32_t i = 0; i < r; ++i) e.push_back(100.0 + i);
    for (int32_t i = 0; i < 2 * D; ++i) e.push_back(200.0 + i);
    e.push_back(floats(2.0f, 2.0f));
    e.insert(e.end(), lines.begin(), lines.end());
    // The head holds the number of words after it, known only once everything else has been
    // appended.
    e[0] = ints(code, static_cast<int32_t>(e.size()) - 1);
    return e;
}

TEST_F(HatchSet, RebuildFollowsTheCurrentPattern)
{
    bcSetFigMode(3);
    // A table pattern is current: a 130 with lines becomes a 136.
    apHatchSettingsSetPattern(5, 1, nullptr, 0);
    HatchSettings.lineWords = 1;
    HatchSettings.patternIndex = 4;
    HatchSettings.unitMode = 1;
    HatchSettings.scale[0] = 3.0f;
    HatchSettings.scale[1] = 4.0f;
    std::vector<double> e = hatchElement(130, 5, 3, solidLine(0));
    int32_t size = 0;
    ASSERT_EQ(apHatchRecordSize(e.data(), &size), 0);
    // 3 leading words, 5 of boundary, 6 of frame and 1 of scale make 15; the 8 own line words of
    // the element are dropped.
    EXPECT_EQ(size, 15);
    std::vector<double> out(40, -1.0);
    int32_t words = 0;
    ASSERT_EQ(apHatchRecordRebuild(e.data(), out.data(), 40, &words), 0);
    EXPECT_EQ(words, 15);
    EXPECT_EQ(lo(out[0]), 136);
    EXPECT_EQ(hi(out[0]), 14);
    EXPECT_EQ(lo(out[1]), 5);
    EXPECT_EQ(hi(out[1]), 1);
    EXPECT_EQ(out[3], 100.0);
    EXPECT_EQ(out[13], 205.0);
    EXPECT_FLOAT_EQ(flo(out[14]), 3.0f);
    EXPECT_FLOAT_EQ(fhi(out[14]), 4.0f);
    // A successful rebuild also changes the head of the element passed in, so each later call gets
    // a fresh one.
    EXPECT_EQ(lo(e[0]), 136);

    // An own pattern of 12 line words: a 136 grows by 12.
    std::vector<double> own = dashedLine({1, -1, 1, -1, 1, -1, 1, -1});
    own.resize(12, 0.0);
    own[6] = ints(73, 5);
    // Eight values give k = 1 + 4 = 5 and a line of 7 + 5 = 12 words, which are copied behind the
    // 15 fixed ones.
    apHatchSettingsSetPattern(0, 2, own.data(), 12);
    HatchSettings.unitMode = 2;
    std::vector<double> t = hatchElement(136, 5, 3, {});
    ASSERT_EQ(apHatchRecordSize(t.data(), &size), 0);
    EXPECT_EQ(size, 15 + 12);
    ASSERT_EQ(apHatchRecordRebuild(t.data(), out.data(), 40, &words), 0);
    EXPECT_EQ(words, 27);
    EXPECT_EQ(lo(out[0]), 130);
    EXPECT_EQ(lo(out[1]), 0);
    EXPECT_EQ(hi(out[1]), 2);
    EXPECT_EQ(std::memcmp(&out[15], own.data(), 12 * 8), 0);

    // Too small: 1 and the given record untouched.
    std::vector<double> u = hatchElement(136, 5, 3, {});
    const std::vector<double> before = u;
    // 27 words are needed, so a capacity of 26 is the largest that must fail.
    EXPECT_EQ(apHatchRecordRebuild(u.data(), out.data(), 26, &words), 1);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(u, before);

    // The 2D figure mode writes the 2D codes.
    bcSetFigMode(2);
    std::vector<double> flat = hatchElement(10136, 3, 2, {});
    ASSERT_EQ(apHatchRecordRebuild(flat.data(), out.data(), 40, &words), 0);
    EXPECT_EQ(lo(out[0]), 10130);
    // 3 leading words and 3 of boundary, 4 of frame, 1 of scale and 12 of lines: 23.
    EXPECT_EQ(words, 3 + 4 + 4 + 12);
    bcSetFigMode(3);
}

TEST_F(HatchSet, RebuildRefusesOtherElements)
{
    const std::vector<double> seg = {ints(5, 6), 0, 0, 0, 1, 1, 1};
    // The outputs start at values other than 0 to show that a refusal clears them.
    int32_t size = 9;
    EXPECT_EQ(apHatchRecordSize(seg.data(), &size), 1);
    EXPECT_EQ(size, 0);
    std::vector<double> copy = seg, out(20);
    int32_t words = 3;
    azerr = 0;
    EXPECT_EQ(apHatchRecordRebuild(copy.data(), out.data(), 20, &words), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(words, 0);
    std::vector<double> h = hatchElement(130, 2, 3, {});
    // A capacity of 0 is refused as a bad argument with 2, unlike a buffer that is merely too
    // short, which gives 1.
    EXPECT_EQ(apHatchRecordRebuild(h.data(), out.data(), 0, &words), 2);
    EXPECT_EQ(apHatchNewLength(h.data(), &size), 0);
}

TEST_F(HatchSet, PlaneCrossOnTheXyPlane)
{
    struct Case {
        double v[3];
        int32_t status;
        double out[3];
    };
    const double r = 0.70710678118654757;
    // The results agree with v x (z x v) brought to length 1. For 1, 0, 1 the inner product is 0,
    // 1, 0 and the outer one -1, 0, 1, or -r, 0, r. A v along z or of length 0 makes the inner
    // product 0: status 2, with out left alone.
    const Case cases[] = {
        {{1, 0, 0}, 0, {0, 0, 1}},
        {{1, 0, 1}, 0, {-r, 0, r}},
        {{0, 0, 5}, 2, {9, 9, 9}},
        {{0, 0, 0}, 2, {9, 9, 9}},
    };
    for (const Case& c : cases) {
        double out[3] = {9, 9, 9};
        EXPECT_EQ(apPlaneCross(1, c.v, out), c.status);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.out[i], 1e-8);
    }
}

}  // namespace
