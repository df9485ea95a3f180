// The parts an owner holds that its display set lacks, shown before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "convert_fixture.h"
#include "hlwa4/record.h"
#include "hlwaz/latebound.h"
#include "parts/api.h"
#include "view/partial.h"
#include "view/targets.h"

namespace display_partcheck_test {

// Runs aopchk on a small tree of linked records and compares the groups it displays, in order,
// with an expected list. The fixture stands in for the surroundings: the parts table answers from
// the three vectors below, and the groupDisplay hook appends each group to shown() where drawing
// would happen. check() empties that list, makes the call and returns a copy, so each case is
// judged alone.
std::vector<int32_t>& shown()
{
    static std::vector<int32_t> groups;
    return groups;
}
// Neither SetUp nor TearDown empties these, so a test assigns all three before its first check().
std::vector<int32_t> gNested, gClass4, gClass3;

bool in(const std::vector<int32_t>& v, int32_t p) { return std::find(v.begin(), v.end(), p) != v.end(); }

class PartCheck : public convert_fixture::Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        DispTargetList& list = *aoDispTargets();
        // The target list belongs to the whole program; the range and entry 1 are kept here
        // because TearDown has to put them back.
        saved_ = {list.first, list.last};
        savedTarget_ = list.t[1];
        list.first = list.last = 1;
        list.t[1].set = 0;  // a set that holds nothing
        PartsApi parts{};
        parts.hasSubParts = [](int32_t p) -> int32_t { return in(gNested, p) ? 1 : 0; };
        // Class 4 is looked up first, then 3; a record in neither vector, such as "other" or
        // "inner", counts as class 2.
        parts.partClass = [](int32_t p) -> int32_t { return in(gClass4, p) ? 4 : in(gClass3, p) ? 3 : 2; };
        kv::lateTable<PartsApi>().install(&parts);
        aoGetDisplayHooks(&savedHooks_);
        // Starting from the hooks in force means that only groupDisplay differs during a test.
        AoDisplayHooks h = savedHooks_;
        h.groupDisplay = [](int32_t, int32_t, int32_t group, int32_t, double*, int32_t, double*, int32_t, double*,
                            int32_t, float*) -> int32_t {
            shown().push_back(group);
            return 0;
        };
        aoSetDisplayHooks(&h);
        shown().clear();
    }
    void TearDown() override
    {
        aoSetDisplayHooks(nullptr);
        kv::lateTable<PartsApi>().install(nullptr);
        DispTargetList& list = *aoDispTargets();
        list.first = saved_.first;
        list.last = saved_.second;
        list.t[1] = savedTarget_;
        Drawing::TearDown();
    }
    std::vector<int32_t> check(int32_t mode, int32_t owner)
    {
        shown().clear();
        // One zeroed buffer serves all three array arguments, since the test looks only at the
        // groups shown and the status.
        std::vector<double> b(16);
        EXPECT_EQ(aopchk(mode, 1, owner, 700, b.data(), 16, b.data(), 16, b.data(), 16), 0);
        return shown();
    }
    std::pair<int32_t, int32_t> saved_;
    DispTarget savedTarget_{};
    AoDisplayHooks savedHooks_{};
};

// Mode 1 finds the class-4 parts through every level of nested parts and
// shows the deepest first; mode 0 shows the owner's own parts but the
// nested ones and those of class 3. An owner without parts shows nothing.
TEST_F(PartCheck, AnOwnersMissingPartsAreShownThroughItsNestedParts)
{
    int32_t owner = 0, outer = 0, plain = 0, ignored = 0, inner = 0, deep = 0, deepest = 0, other = 0;
    for (int32_t* r : {&owner, &outer, &plain, &ignored, &inner, &deep, &deepest, &other}) ASSERT_EQ(m_a4ck(r), 0);
    const std::pair<int32_t, int32_t> links[] = {{owner, outer}, {owner, plain},   {owner, ignored}, {outer, inner},
                                                 {outer, deep},  {inner, deepest}, {inner, other}};
    // The holder takes role 21 and the held part role 20; swapping them would turn the tree upside
    // down.
    for (const auto& [a, b] : links) link(a, 21, b, 20);
    gNested = {outer, inner};
    gClass4 = {plain, deep, deepest};
    gClass3 = {ignored};
    struct Case {
        int32_t mode, owner;
        std::vector<int32_t> shown;
    };
    // Mode 1 on owner goes outer, inner, deepest, then back up to deep and plain; "other" is class
    // 2 and "ignored" class 3, so neither appears. Mode 0 passes over outer as nested and leaves
    // plain.
    const Case cases[] = {
        {1, owner, {deepest, deep, plain}},
        {0, owner, {plain}},
        {1, outer, {deepest, deep}},
        {1, plain, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(check(c.mode, c.owner), c.shown) << c.mode << " " << c.owner;
}

}  // namespace display_partcheck_test
