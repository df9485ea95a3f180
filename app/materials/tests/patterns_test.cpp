// The line-type lists: the solid entry, the lookups by class, the matching
// of imported dashes, and the hatch-pattern list of the shipped table.
#include <gtest/gtest.h>

#include <array>

#include <cstdint>
#include <cstring>
#include <vector>

#include "figset/hatching.h"
#include "graphics/services.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "materials/colours.h"
#include "materials/linesamples.h"
#include "materials/patterns.h"

namespace {

using kv::materials::addDashPattern;
using kv::materials::addLineTypePattern;

class PatternLists : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        azerr = 0;
        bcInitTables();
    }
    void TearDown() override
    {
        bcFreeTables();
        kvtest::Fresh::TearDown();
    }
};

TEST_F(PatternLists, OnlyTheSolidLineIsListedUntilTheTablesLoad)
{
    int32_t count = 0;
    const LineTypeStipple* table = bcLineTypeTable(&count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(table[0].pattern, 0xFFFF);
    int32_t out[8] = {};
    EXPECT_EQ(bcLineTypeData(1, out, 3), 0);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 0xFFFF);
    struct Case {
        int32_t number, capacity, result;
    };
    // Unlisted numbers of every class and outside them: solid with room for it.
    for (const Case c : {Case{5, 3, 1}, Case{150, 3, 1}, Case{300, 3, 1}, Case{15000, 3, 1}, Case{0, 3, 1},
                         Case{20001, 3, 1}, Case{5, 2, 2}, Case{1, 2, 2}}) {
        // The cells start at 9 so that the solid line's {1, 1, 65535} must come from the call.
        // Result 1 means unlisted but filled in as solid, 2 means no room: the solid line needs 3
        // cells, and lack of room outranks an unlisted number, as 5 with 2 cells gives 2, not 1.
        int32_t cells[3] = {9, 9, 9};
        azerr = 0;
        EXPECT_EQ(bcLineTypeData(c.number, cells, c.capacity), c.result) << c.number;
        EXPECT_EQ(azerr, c.result) << c.number;
        if (c.result == 1) {
            EXPECT_EQ((std::vector<int32_t>(cells, cells + 3)), (std::vector<int32_t>{1, 1, 65535}));
        }
    }
    EXPECT_EQ(bcLineTypeList(2), 0);
}

TEST_F(PatternLists, LineTypeIdsAreCollectedOnceAndResumedWhereTheyStopped)
{
    const float dash[2] = {4.0f, -2.0f}, dots[2] = {1.0f, -1.0f};
    ASSERT_EQ(addLineTypePattern(2, dash, 2, 1, 0xFF00), 0);
    ASSERT_EQ(addLineTypePattern(3, dash, 2, 1, 0xF0F0), 0);
    ASSERT_EQ(addDashPattern(10001, dots, 2), 0);
    ASSERT_EQ(addDashPattern(10002, dots, 2), 0);
    int32_t n = 0;
    bcLidListCount(6, &n);
    ASSERT_EQ(n, 5) << "the solid line, two stipples, two dash patterns";
    // Five ids through a room of three: the rest from where it stopped.
    int32_t ids[8] = {}, count = 0, resume = 0;
    // The result 2 says that ids remain, and resume then holds how many have been given: 3 of 5.
    // Handing it back unchanged gets the last 2, written from ids[0] again, with count for that
    // call alone. The finished list sets resume to 0, ready for a new pass.
    EXPECT_EQ(bcGetLidList(6, ids, 3, &count, &resume), 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<int32_t>(ids, ids + 3), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(resume, 3);
    EXPECT_EQ(bcGetLidList(6, ids, 3, &count, &resume), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::vector<int32_t>(ids, ids + 2), (std::vector<int32_t>{10001, 10002}));
    EXPECT_EQ(resume, 0);
    // A pattern in the stipple and the pattern lists comes once.
    bcLidListCount(4, &n);
    // The count does not weed out duplicates: 3 entries among the stipples, the solid line
    // included, plus 2 patterns make 5, while the list below gives 3 ids. Use it as room enough,
    // not as the number of ids.
    EXPECT_EQ(n, 5);
    EXPECT_EQ(bcGetLidList(4, ids, 8, &count, &resume), 0);
    EXPECT_EQ(std::vector<int32_t>(ids, ids + count), (std::vector<int32_t>{1, 2, 3}));
    // A resume past the end gives nothing and stays.
    resume = 9;
    EXPECT_EQ(bcGetLidList(0, ids, 8, &count, &resume), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(resume, 9);
}

TEST_F(PatternLists, PatternsAreFoundInTheirClassAndNeedRoomBeyondTheirWords)
{
    const float dash[2] = {10, -5}, chain[4] = {20, -3, 2, -3}, dots[2] = {0, -2};
    ASSERT_EQ(addLineTypePattern(2, dash, 2, 1, 0xFF00), 0);
    ASSERT_EQ(addLineTypePattern(150, chain, 4, 2, 0xF0F0), 0);
    ASSERT_EQ(addDashPattern(10001, dots, 2), 0);
    EXPECT_EQ(addLineTypePattern(2, dash, 2, 1, 0xFF00), 1) << "numbers go up";
    EXPECT_EQ(addLineTypePattern(20000, dash, 2, 1, 0), 1) << "no class";

    int32_t out[8] = {};
    // The cells hold the kind, n + 1, the sum and then the n lengths, the floats copied bit for
    // bit into integers. For the 4 lengths here that is 3 + 4 = 7 cells, so a capacity of 7 is
    // just enough.
    EXPECT_EQ(bcLineTypeData(150, out, 7), 0);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 5) << "n + 1";
    float total = 0, first = 0;
    std::memcpy(&total, &out[2], 4);
    std::memcpy(&first, &out[3], 4);
    EXPECT_EQ(total, 28.0f) << "the absolute lengths' sum";
    EXPECT_EQ(first, 20.0f);
    EXPECT_EQ(bcLineTypeData(150, out, 6), 2) << "a pattern needs capacity > n + 2";
    EXPECT_EQ(bcLineTypeData(10001, out, 8), 0);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(bcLineTypeData(250, out, 8), 1) << "the third class is empty";
    EXPECT_EQ(out[2], 65535);

    int32_t count = 0;
    LineTypeStipple* table = bcLineTypeTable(&count);
    // These are the solid line and the stipples of 2 and 150; the dash pattern 10001 adds no entry
    // here.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(table[2].pattern, 0xF0F0) << "entry k + 1 the stipple of pattern k";
    // The returned table is the live one: what is written through it is what the lookup by number
    // reads next.
    table[2].list = 77;
    EXPECT_EQ(bcLineTypeList(150), 77);
    EXPECT_EQ(bcLineTypeList(10001), 0) << "dash patterns have no list";
}

TEST_F(PatternLists, ALineTypesStippleIsItsEntrysOrSolid)
{
    const float dash[2] = {10, -5}, chain[4] = {20, -3, 2, -3};
    ASSERT_EQ(addLineTypePattern(2, dash, 2, -3, 0xFF00), 0);
    ASSERT_EQ(addLineTypePattern(150, chain, 4, 2, 0), 0);  // listed without a stipple
    struct Case {
        int32_t number, result, kind, factor, pattern;
    } cases[] = {
        {1, 0, 1, 1, 0xFFFF},  {2, 0, 3, 3, 0xFF00},     {150, 1, 1, 1, 0xFFFF},
        {99, 1, 1, 1, 0xFFFF}, {10001, 1, 1, 1, 0xFFFF}, {0, 1, 1, 1, 0xFFFF},
    };
    for (const Case& c : cases) {
        azerr = 0;
        // All three outputs are written even when the result is 1, falling back to {1, 1, 0xFFFF};
        // the -1 would show one that was left alone. Type 150 takes that path although its dashes
        // are listed, because its stipple is 0.
        int32_t kind = -1, factor = -1, pattern = -1;
        EXPECT_EQ(bcGetLineTypeDef(c.number, &kind, &factor, &pattern), c.result) << c.number;
        EXPECT_EQ(azerr, c.result) << c.number;
        EXPECT_EQ((std::array<int32_t, 3>{kind, factor, pattern}),
                  (std::array<int32_t, 3>{c.kind, c.factor, c.pattern}))
            << c.number;
    }
}

TEST_F(PatternLists, TheListsGrowByTheirStepsAndKeepWhatTheyHold)
{
    int32_t s = 0, p = 0, d = 0, pool = 0;
    kv::materials::patternCapacities(&s, &p, &d, &pool);
    EXPECT_EQ(s, 50);
    EXPECT_EQ(pool, 400);
    // Type m gets the first length m - 1, so type 2 carries 1 and type 121 carries 120. Reading
    // both after the growth shows that old entries were kept and new ones landed in place.
    for (int32_t k = 0; k < 120; ++k) {
        const float lengths[2] = {float(k + 1), -1};
        ASSERT_EQ(addLineTypePattern(2 + k, lengths, 2, 1, 0xFF00), 0) << k;
    }
    kv::materials::patternCapacities(&s, &p, &d, &pool);
    EXPECT_EQ(s, 150);
    EXPECT_EQ(p, 150);
    // 120 patterns of 2 lengths need 240 places, which the first 400 would hold; the pool still
    // gains 400 with each growth of the stipple list, from 50 to 100 to 150.
    EXPECT_EQ(pool, 1200) << "the pool grows with the lists: twice for 121 stipples";
    int32_t out[8] = {};
    ASSERT_EQ(bcLineTypeData(2, out, 8), 0);
    float first = 0;
    std::memcpy(&first, &out[3], 4);
    EXPECT_EQ(first, 1.0f);
    ASSERT_EQ(bcLineTypeData(121, out, 8), 0);
    std::memcpy(&first, &out[3], 4);
    EXPECT_EQ(first, 120.0f);
}

TEST_F(PatternLists, ImportedDashesMatchTheClosestPatternOfTheirShape)
{
    const float a[2] = {20, -10}, b[2] = {11, -5}, c[2] = {40, -4}, dot[4] = {0, -3, 0, -3};
    ASSERT_EQ(addLineTypePattern(2, a, 2, 1, 0xFF00), 0);
    int32_t out = -1;
    const float mine[2] = {10, -5};
    EXPECT_EQ(m_bclchk(0, 2, mine, &out), 0);
    EXPECT_EQ(out, 2) << "(10, -5) and (20, -10): deviation 0";
    EXPECT_EQ(m_bclchk(0, 1, mine, &out), 0);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(m_bclchk(0, 0, mine, &out), 2);
    EXPECT_EQ(bcLineTypeMatch(2, mine, &out), 0);
    EXPECT_EQ(out, 2);

    // Two within the tolerance: the one whose first length is closer to 10 wins.
    ASSERT_EQ(addLineTypePattern(3, b, 2, 1, 0xFF00), 0);
    // Within the tolerance the better shape no longer decides: type 2 fits perfectly, but its
    // first length is 10 away from the one asked for, while type 3's is 1 away.
    EXPECT_EQ(m_bclchk(0, 2, mine, &out), 0);
    EXPECT_EQ(out, 3);
    // Mode 1 takes every candidate: the closest first length wins over the exact shape.
    ASSERT_EQ(addLineTypePattern(4, c, 2, 1, 0xFF00), 0);
    const float sharp[2] = {10, -1};
    EXPECT_EQ(m_bclchk(0, 2, sharp, &out), 0);
    EXPECT_EQ(out, 4) << "only (40, -4) lies within 0.1";
    // The first lengths 20, 11 and 40 lie 10, 1 and 30 away from 10, so the shape that decided in
    // mode 0 is passed over.
    EXPECT_EQ(m_bclchk(1, 2, sharp, &out), 0);
    EXPECT_EQ(out, 3) << "11 is the closest first length";
    // (29, -26) lies within 0.1 of none; all three are (long, short) as it is: the closest first length.
    const float far[2] = {29, -26};
    EXPECT_EQ(m_bclchk(0, 2, far, &out), 0);
    EXPECT_EQ(out, 2) << "20 is closer to 29 than 11 or 40";
    const float even[2] = {30, -30};
    // Finding no match is not an error: the result stays 0 and out becomes 0, so a caller must
    // test out before using it as a line type.
    EXPECT_EQ(m_bclchk(0, 2, even, &out), 0);
    EXPECT_EQ(out, 0) << "(short, short) is no candidate's shape";

    // A pattern starting with a dot goes to the dash patterns, by the second length.
    ASSERT_EQ(addDashPattern(10001, dot, 4), 0);
    const float dotted[4] = {0, -6, 0, -6};
    // The dash pattern has -3 where -6 is asked for and is still taken, being the nearest there
    // is. Three lengths, a count that no listed pattern has, give 0 below.
    EXPECT_EQ(m_bclchk(0, 4, dotted, &out), 0);
    EXPECT_EQ(out, 10001);
    const float three[3] = {0, -6, 0};
    EXPECT_EQ(m_bclchk(0, 3, three, &out), 0);
    EXPECT_EQ(out, 0);

    EXPECT_EQ(bcLineTypeExact(2, a, &out), 0);
    EXPECT_EQ(out, 2);
    EXPECT_EQ(bcLineTypeExact(2, mine, &out), 0);
    EXPECT_EQ(out, 0) << "the scale counts";
    // Pattern 10001 holds exactly these lengths, yet the exact lookup does not return it.
    EXPECT_EQ(bcLineTypeExact(4, dot, &out), 0);
    EXPECT_EQ(out, 0) << "a first length of 0";
}

TEST_F(PatternLists, StippleBitsMatchTheirRunsExactlyOrWithinARatio)
{
    ASSERT_EQ(addLineTypePattern(2, (const float[]){6, -2}, 2, 2, 0xFFF0), 0);  // runs 24, -8
    ASSERT_EQ(addLineTypePattern(3, (const float[]){2, -2}, 2, 1, 0xCCCC), 0);  // 2, -2 eight times
    int32_t out = 0;
    // The bits sit at the top of the word: the upper 4 of 0xCC000000 are 1100, runs of 2 and -2,
    // as in 0xCCCC.
    EXPECT_EQ(bcMatchLineBits(0xCC000000u, 4, 1, &out), 0);
    EXPECT_EQ(out, 3) << "entry 2: the runs of 4 bits repeat in the 16";
    EXPECT_EQ(bcMatchLineBits(0xFFFF0000u, 16, 1, &out), 0);
    EXPECT_EQ(out, 1) << "solid";
    // 3 on, 1 off in units of 8: 24, -8 exactly; 26, -8 within 1.1.
    EXPECT_EQ(bcMatchLineBits(0xE0000000u, 4, 8, &out), 0);
    EXPECT_EQ(out, 2);
    azerr = 0;
    // Unlike in the dash matching, a miss here is reported as a failure, by the result and by
    // azerr.
    EXPECT_EQ(bcMatchLineBits(0x80000000u, 8, 1, &out), 2) << "1 on, 7 off matches nothing within 2";
    EXPECT_EQ(azerr, 2);
}

class HatchList : public PatternLists {
protected:
    void SetUp() override
    {
        PatternLists::SetUp();
        ASSERT_EQ(apHatchTableLoad(KV_HATCH_TABLE_SHIPPED), 0);
    }
    void TearDown() override
    {
        apHatchTableFree();
        PatternLists::TearDown();
    }
    static int64_t head(int32_t a, int32_t b)
    {
        const int32_t v[2] = {a, b};
        int64_t w = 0;
        std::memcpy(&w, v, 8);
        return w;
    }
    // A hatching element of code carrying data at word d + offset.
    static std::vector<double> hatching(int32_t code, int32_t d, const std::vector<double>& data)
    {
        const int32_t offset = code >= 10000 ? 8 : 10;
        // The words before the data are zero except for the two heads: with d = 4 the data starts
        // at word 14 for code 136 and at word 12 for 10136. The count in word 0 leaves out that
        // word itself, and word 2 carries d in its second integer.
        std::vector<double> e(size_t(d + offset), 0.0);
        e.insert(e.end(), data.begin(), data.end());
        int64_t h = head(code, int32_t(e.size()) - 1), w2 = head(0, d);
        std::memcpy(&e[0], &h, 8);
        std::memcpy(&e[2], &w2, 8);
        return e;
    }
};

TEST_F(HatchList, EntriesAreTheShippedPatternsAndHatchingsFindTheirs)
{
    const HatchPatternTable* table = apHatchTableCurrent();
    ASSERT_GE(table->patterns.size(), 3u);
    const std::vector<double>& three = table->patterns[2].words;
    std::vector<double> out(256);
    int32_t count = 0;
    EXPECT_EQ(bcHatchPattern(3, out.data(), 256, &count), 0);
    // Patterns are numbered from 1, so number 3 is patterns[2]; its word 0 is not handed out,
    // hence one word fewer.
    ASSERT_EQ(count, int32_t(three.size()) - 1);
    EXPECT_EQ(std::memcmp(out.data(), three.data() + 1, size_t(count) * 8), 0);
    azerr = 0;
    EXPECT_EQ(bcHatchPattern(0, out.data(), 256, &count), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(bcHatchPattern(int32_t(table->patterns.size()) + 1, out.data(), 256, &count), 2);
    EXPECT_EQ(bcHatchPattern(3, out.data(), count, &count), 1) << "the data must be shorter than the room";

    const std::vector<double> data(three.begin() + 1, three.end());
    int32_t index = -1;
    for (int32_t code : {136, 130, 10136}) {
        std::vector<double> e = hatching(code, 4, data);
        EXPECT_EQ(bcHatchListIndex(e.data(), &index), 0) << code;
        EXPECT_EQ(index, 3) << code;
    }
    // A hatching that fits no pattern gives index 0 with result 0; the result 2 is for elements
    // that are refused, as below.
    std::vector<double> other = hatching(136, 0, std::vector<double>(data.begin(), data.end() - 1));
    EXPECT_EQ(bcHatchListIndex(other.data(), &index), 0);
    EXPECT_EQ(index, 0) << "a word short";

    // The offset past the element's end, or negative; another code.
    std::vector<double> e = hatching(136, 2, data);
    int64_t past = head(0, int32_t(e.size()));
    std::memcpy(&e[2], &past, 8);
    azerr = 0;
    EXPECT_EQ(bcHatchListIndex(e.data(), &index), 2);
    EXPECT_EQ(azerr, 2);
    // With the offset of 10 for this code, -20 puts the data at word -10, before the element.
    past = head(0, -20);
    std::memcpy(&e[2], &past, 8);
    EXPECT_EQ(bcHatchListIndex(e.data(), &index), 2);
    const int64_t line = head(11, 6);
    std::memcpy(&e[0], &line, 8);
    EXPECT_EQ(bcHatchListIndex(e.data(), &index), 2);

    EXPECT_EQ(bcFreeHatchList(), 0);
}

}  // namespace
