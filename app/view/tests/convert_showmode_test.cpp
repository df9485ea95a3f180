// The member display decision of the partial display.
#include <gtest/gtest.h>

#include "convert_fixture.h"
#include "parts/api.h"
#include "view/members.h"
#include "view/table.h"

namespace convert_showmode_test {

using namespace convert_fixture;
using kv::view::table;

// The answer of the partShown stub, which cannot capture and so reads it here. SetUp puts it back
// to 1 because it outlives a single test.
int32_t& shown()
{
    static int32_t s = 1;
    return s;
}

class ShowMode : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        shown() = 1;
        PartsApi s{};
        s.partShown = [](int32_t) -> int32_t { return shown(); };
        kv::lateTable<PartsApi>().install(&s);
        part_ = figure(2);
    }
    // A point member record: data words 5-6 the part and its flag int.
    int32_t member(int32_t words, int32_t flags, int32_t code = 100)
    {
        // The part goes to index 4 and the flags to index 5, so words must be at least 6. The
        // length itself matters too: 37 words change the decision where 30 do not.
        std::vector<int32_t> data(size_t(words), 0);
        data[4] = part_;
        data[5] = flags;
        return figure(code, data);
    }
    int32_t part_ = 0;
};

TEST_F(ShowMode, MembersShowThroughTheirMembersWhenAsked)
{
    struct Case {
        const char* what;
        int32_t rec;
        int32_t flags, show;
    };
    // A show mode of 1 displays the element itself and 0 goes through its members. In these cases
    // bit 0x1000 is set exactly where the mode is 0, and 0x20 marks the members, so the plain line
    // has neither.
    const Case cases[] = {
        {"plain point member", member(30, 0), 0x20, 1},
        {"37 data words", member(37, 0), 0x1020, 0},
        {"parameter values", member(30, 1), 0x1020, 0},
        {"representation code", member(30, 0x200), 0x1020, 0},
        {"level sign", member(30, 0x10000), 0x1020, 0},
        {"2D point member", member(30, 0, 10100), 0x20, 1},
        {"line member", member(30, 0, 159), 0x1020, 0},
        {"option member", member(30, 0, 115), 0x1020, 0},
        {"a line", figure(5), 0, 1},
    };
    for (const Case& c : cases) {
        aoMemberShowMode(0, 0, c.rec);
        EXPECT_EQ(aoMemberFlags(), c.flags) << c.what;
        EXPECT_EQ(aoShowMode(), c.show) << c.what;
    }
    // Read after the last case, so this is the dimension reported for the plain line.
    EXPECT_EQ(aoMemberDim(), 3);
    // No top element: an ordinary element.
    aoMemberShowMode(0, -1, member(37, 0));
    // The same kind of record with 37 words gave 0 in the table above. The -1 in place of the top
    // element is what turns it into 1.
    EXPECT_EQ(aoShowMode(), 1);
    // The parts library's display test answering 0.
    shown() = 0;
    aoMemberShowMode(0, 0, member(30, 0));
    EXPECT_EQ(aoShowMode(), 0);
    // A part with a relation-11 record.
    shown() = 1;
    // The link stays on the part for the rest of the test, so this check has to come last. With
    // shown() back at 1, the relation alone accounts for the 0.
    link(part_, 11, figure(1), 0);
    aoMemberShowMode(0, 0, member(30, 0));
    EXPECT_EQ(aoShowMode(), 0);
}

TEST_F(ShowMode, ModelWindowsShowingTwoDimensionsShowEverythingThroughMembers)
{
    ASSERT_EQ(fake(1, 3, 1), 1);
    // Row 0 belongs to window 1. The value 2 sends even a plain line through the members and sets
    // 0x1000, and the value 3 below undoes both, so nothing is left over from the first call.
    table().viewOptions[0][1] = 2;
    aoMemberShowMode(1, 0, figure(5));
    EXPECT_EQ(aoShowMode(), 0);
    EXPECT_EQ(aoMemberFlags(), 0x1000);
    table().viewOptions[0][1] = 3;
    aoMemberShowMode(1, 0, figure(5));
    EXPECT_EQ(aoShowMode(), 1);
    EXPECT_EQ(aoMemberFlags(), 0);
}

TEST_F(ShowMode, LineMembersEnterNoPartGroups)
{
    ASSERT_EQ(fake(1, 3, 1), 1);
    // Neither the line member of kind 159 nor a plain line gets a group, and both are answered
    // with 0.
    EXPECT_EQ(aorbal(1, member(30, 0, 159)), 0);
    EXPECT_EQ(aorbal(1, figure(5)), 0);
    // Cut structures without part keys are shown through their members.
    EXPECT_EQ(aoCutShowCheck(figure(158)), 0);
}

}  // namespace convert_showmode_test
