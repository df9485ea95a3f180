// Removal of keyed groups from the group lists of a figure and of its
// member figures.
#include "db/groupdel.h"
#include "figuredb.h"

namespace groupdeltest {

using Ints = std::vector<int32_t>;

// Sets with group lists are nested in one another, and a7zGroupDel is run on the outermost one. A
// list is a flat run of groups: a key, a count, and two integers for each unit of that count, so
// 7, 1, 70, 71 is one group and 8, 0 another. The groups to remove are given in the same form and
// matched by key alone. Slot 4 holds the list and slot 5 the member through which the removal
// descends.
class GroupDel : public dbtest::FigureDatabase {
protected:
    // A set figure with a group list at its slot 4 and, when part > 0, a member.
    int32_t set(const Ints& groups, int32_t part = 0)
    {
        const int32_t id = figure(35, Ints(5, 0));
        if (!groups.empty()) link(id, 4, figure(70, groups), 0);
        if (part > 0) link(id, 5, part, 0);
        return id;
    }
    static Ints list(int32_t figure) { return relatedData(figure, 4); }
};

TEST_F(GroupDel, GroupsGoFromTheFigureAndItsMembers)
{
    const Ints groups = {7, 1, 70, 71, 8, 0, 7, 1, 72, 73};
    const int32_t member = set(groups);
    const int32_t top = set({8, 0}, member);
    // The 7 is named twice and with count 0, yet it removes groups that carry values.
    const Ints remove = {7, 0, 7, 0, 9, 0};
    ASSERT_EQ(a7zGroupDel(top, remove.data(), int32_t(remove.size())), 0);
    EXPECT_EQ(list(member), (Ints{8, 0}));  // both 7s gone, 9 matched nothing
    EXPECT_EQ(list(top), (Ints{8, 0}));
    const Ints only = {8, 0};
    ASSERT_EQ(a7zGroupDel(top, only.data(), 2), 0);
    // When its last group goes, the list is unlinked from the figure and not kept empty.
    EXPECT_TRUE(related(top, 4).empty());
    EXPECT_TRUE(related(member, 4).empty());
    EXPECT_EQ(a7zGroupDel(top, only.data(), 0), 1);
}

TEST_F(GroupDel, LongListsAreHandledWhole)
{
    Ints groups;
    for (int32_t k = 1; k <= 60; ++k) groups.insert(groups.end(), {k, 1, k, k});
    const int32_t fig = set(groups);
    const Ints remove = {60, 0};
    ASSERT_EQ(a7zGroupDel(fig, remove.data(), 2), 0);
    // Group 60 is the last four of 240 integers, so 236 must remain unchanged.
    groups.resize(groups.size() - 4);
    EXPECT_EQ(list(fig), groups);
}

TEST_F(GroupDel, MembersNestedAtMost46Deep)
{
    const Ints groups = {5, 0};
    int32_t deepest = set(groups), top = deepest;
    for (int i = 0; i < 46; ++i) top = set({}, top);
    ASSERT_EQ(a7zGroupDel(top, groups.data(), 2), 0);
    EXPECT_TRUE(related(deepest, 4).empty());
    deepest = set(groups);
    top = deepest;
    for (int i = 0; i < 47; ++i) top = set({}, top);
    // One level too many gives 4, and the deepest list keeps its group.
    EXPECT_EQ(a7zGroupDel(top, groups.data(), 2), 4);
    EXPECT_EQ(list(deepest), groups);
}

}  // namespace groupdeltest
