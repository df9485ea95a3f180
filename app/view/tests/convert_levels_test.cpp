// Option-member identifiers kept per member level, and the split test of
// cut structures.
#include <gtest/gtest.h>

#include "convert_fixture.h"
#include "parts/api.h"
#include "view/members.h"

namespace convert_levels_test {

using namespace convert_fixture;

// Builds an option member: header word, a nested member of 17 words (its own header plus 16), then
// the identifiers from word 18, two to a word.
Words optionMember(std::initializer_list<int32_t> ids)
{
    Words m = {0, ints(100, 16), ints(9, 0)};
    m.resize(18, 0.0);
    std::vector<int32_t> v(ids);
    // An odd list gets a filler 0, as a word takes a pair: three identifiers would fill two words.
    if (v.size() % 2) v.push_back(0);
    for (size_t i = 0; i < v.size(); i += 2) m.push_back(ints(v[i], v[i + 1]));
    // The count leaves out the header itself, so it is set last: four identifiers make 20 words
    // and a count of 19.
    m[0] = ints(115, int32_t(m.size()) - 1);
    return m;
}

TEST(OptionIds, KeptPerLevelAndGivenBack)
{
    const Words a = optionMember({11, 12, 13, 14}), b = optionMember({21, 22});
    ASSERT_EQ(aoOptMemberPush(0, a.data()), 0);
    ASSERT_EQ(aoOptMemberPush(1, b.data()), 0);
    int32_t n = 0;
    const int32_t* ids = aoOptMemberIds(0, &n);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(ids[0], 11);
    EXPECT_EQ(ids[3], 14);
    ids = aoOptMemberIds(1, &n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(ids[1], 22);
    aoOptMemberPop(1);
    EXPECT_EQ(aoOptMemberIds(1, &n), nullptr);
    // A point member keeps none; a nested member running past its option
    // member is refused.
    const Words point = line3(0, 0, 1, 1);
    ASSERT_EQ(aoOptMemberPush(1, point.data()), 0);
    EXPECT_EQ(aoOptMemberIds(1, &n), nullptr);
    Words broken = optionMember({});
    // The nested count of 40 exceeds the 17 words that follow the option header.
    broken[1] = ints(100, 40);
    EXPECT_EQ(aoOptMemberPush(1, broken.data()), 9);
    // Many identifiers grow the store.
    std::vector<int32_t> many(3000, 7);
    Words big = {0, ints(100, 16)};
    big.resize(18, 0.0);
    for (size_t i = 0; i < many.size(); i += 2) big.push_back(ints(many[i], many[i + 1]));
    big[0] = ints(115, int32_t(big.size()) - 1);
    ASSERT_EQ(aoOptMemberPush(1, big.data()), 0);
    aoOptMemberIds(1, &n);
    EXPECT_EQ(n, 3000);
    EXPECT_EQ(aoOptMemberIds(0, &n)[2], 13);  // level 0 untouched
    aoOptMemberPop(1);
    aoOptMemberPop(0);
}

struct Keys {
    std::vector<int32_t> keys;
};
// The stub lambda captures nothing, so it reads its keys through this static; it outlives each
// test, hence the clearing in SetUp.
Keys& keys()
{
    static Keys k;
    return k;
}

class CutLevels : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        keys() = Keys{};
        PartsApi s{};
        // Gives the same keys whatever figure is asked for, cut at the capacity, with more set to
        // 1 when some did not fit.
        s.abgetk = [](int32_t, int32_t* out, int32_t capacity, int32_t* count, int32_t* more) -> int32_t {
            const auto& k = keys().keys;
            *count = std::min<int32_t>(capacity, int32_t(k.size()));
            std::copy(k.begin(), k.begin() + *count, out);
            *more = int32_t(k.size()) > capacity ? 1 : 0;
            return 0;
        };
        kv::lateTable<PartsApi>().install(&s);
    }
};

TEST_F(CutLevels, SplitWhenManyKeysOrAPlainFigure)
{
    const Words cut = {ints(158, 18), ints(100, 16), ints(5, 0)};
    EXPECT_EQ(aoCutNeedsLevel(cut.data()), 0);  // no keys
    const int32_t composite48 = figure(1), plain = figure(1);
    m_a4pci2(composite48, 48);
    m_a4pci2(plain, 5);
    const int32_t k1 = figure(2), k2 = figure(2);
    // Relation 5 leads k1 to the figure of code 48 and k2 to the one of code 5.
    link(k1, 5, composite48, 0);
    link(k2, 5, plain, 0);
    keys().keys = {k1};
    EXPECT_EQ(aoCutNeedsLevel(cut.data()), 0);
    keys().keys = {k1, k2};
    EXPECT_EQ(aoCutNeedsLevel(cut.data()), 1);
    // The same key ten times: k1 alone needs no level, so here the number of keys decides, repeats
    // included.
    keys().keys.assign(10, k1);
    EXPECT_EQ(aoCutNeedsLevel(cut.data()), 1);
}

}  // namespace convert_levels_test
