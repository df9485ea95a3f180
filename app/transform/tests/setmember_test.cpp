// The transform mode on a set of members: one member chosen in the parts
// list (a double of the parts library's list and set entries), edited by
// its editor and delivered back inside the set with the set's leading
// bracket.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "figgen/params.h"
#include "hlwaz/providerapi.h"
#include "mode_fixture.h"
#include "parts/api.h"
#include "transform/membereditors.h"
#include "transform/mode.h"
#include "window/events.h"

namespace setmember_cases {

using transformtest::Event;
using transformtest::Words;

struct List {
    bool opens = true;
    int32_t action = 1;  // what an event of the list does
    std::vector<std::pair<int32_t, int32_t>> rows;
    int32_t replaced = 0;
};
List* list = nullptr;

// The set as the filter leaves it: ( 133 ( 132 ... ) ); its member at word 1.
int32_t memberWords(const double* set)
{
    int32_t n = 0;
    std::memcpy(&n, reinterpret_cast<const char*>(set + 1) + 4, 4);
    return n + 1;
}

class SetMember : public transformtest::ModeTest {
protected:
    void SetUp() override
    {
        ModeTest::SetUp();
        list = &state;
        parts = PartsApi{};
        parts.abMemberListOpen = [](int32_t mode) { return mode == 2 && list->opens ? int32_t{0} : int32_t{1}; };
        parts.abMemberListPut = [](int32_t record, int32_t kind) {
            list->rows.emplace_back(record, kind);
            return int32_t{0};
        };
        parts.abMemberListEvent = [](int32_t*, int32_t* event, int32_t* action, int32_t* row) {
            *action = list->action;
            *row = 0;
            *event = -1;
            return int32_t{0};
        };
        parts.abSetMembers = [](const double*, int32_t, int32_t* at, int32_t, int32_t* count) {
            at[0] = 1;
            *count = 1;
            return int32_t{0};
        };
        parts.abSetMemberExtract = [](const double* set, int32_t, int32_t at, double* out, int32_t, int32_t* words) {
            *words = memberWords(set);
            std::memcpy(out, set + at, sizeof(double) * static_cast<size_t>(*words));
            return int32_t{0};
        };
        parts.abstzrep = [](double* set, int32_t, int32_t*, int32_t at, const double* member, int32_t words) {
            ++list->replaced;
            std::memcpy(set + at, member, sizeof(double) * static_cast<size_t>(words));
            return int32_t{0};
        };
        parts.abPitchPanel = [](int32_t) { return int32_t{0}; };
        parts.abpthpt = [](int32_t, int32_t, int32_t* changed) {
            apParamValuesI[59] = 41;
            *changed = 1;
            return int32_t{0};
        };
        kv::lateTable<PartsApi>().install(&parts);
    }
    void TearDown() override
    {
        kv::lateTable<PartsApi>().install(nullptr);
        list = nullptr;
        ModeTest::TearDown();
    }
    PartsApi parts{};
    List state;
};

// A pitch member: its solid and its path, then the three lengths.
const std::string kMember = "( 132 i:32:0 ( 2 0 0 0 ) ( 5 0 0 0 1000 0 0 ) 100 200 300 )";
const std::string kSet = "( 133 " + kMember + " )";
const Event kListRow{58, 1}, kPanel{56, 1};

// A set in a colour bracket with a line width after the colour: the member
// chosen, its path kind changed in the pitch panel and the mode ended: the
// set comes back in the same bracket, the line width gone, the set
// selected; a bracket of 150 words comes back whole.
TEST_F(SetMember, AnEditedMemberComesBackInsideItsSetAndBracket)
{
    struct Case {
        const char* what;
        int32_t records;  // colour records in the leading bracket
    };
    for (const Case& c : {Case{"a colour bracket", 1}, Case{"a bracket of 150 words", 50}}) {
        SCOPED_TRACE(c.what);
        std::string bracket;
        for (int32_t i = 0; i < c.records; ++i) bracket += " ( 74 i:1:5 0 )";
        const int32_t words = 3 * c.records;
        figure(7, "( 137 i:" + std::to_string(words) + ":0 )" + bracket + " ( 76 f:0.6:0 ) " + kSet + " ( 138 i:0:0 )");
        state = List{};
        s.events = {kListRow, kPanel, transformtest::key(13), transformtest::key(13)};
        const Outcome o = edit(7);
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(o.next, 7);
        EXPECT_EQ(state.replaced, 1);
        ASSERT_EQ(state.rows.size(), 1u);
        EXPECT_EQ(state.rows[0].second, 132);
        std::string member = kMember;
        member.replace(member.find("i:32:0"), 6, "i:41:0");
        const Words want = kvtest::ElementText::parse("( 137 i:" + std::to_string(words) + ":0 )" + bracket +
                                                      " ( 133 " + member + " ) ( 138 0 )");
        EXPECT_EQ(o.stream, want);
        EXPECT_EQ(o.length, static_cast<int32_t>(kvtest::ElementText::parse(kSet).size()) + words + 4);
    }
}

// The choice left without a member: the list closed, a right press, or a
// list that does not open: the mode ends and delivers nothing.
TEST_F(SetMember, AChoiceWithoutAMemberDeliversNothing)
{
    figure(7, "( 137 i:3:0 ) ( 74 i:1:5 0 ) " + kSet + " ( 138 i:0:0 )");
    struct Case {
        const char* what;
        std::vector<Event> events;
        int32_t action;
        bool opens;
    };
    const Case cases[] = {
        {"the list closed", {kListRow, transformtest::key(13)}, 3, true},
        {"a right press", {{-1, kEvRightDown}}, 1, true},
        {"no list", {transformtest::key(13)}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state = List{};
        state.action = c.action;
        state.opens = c.opens;
        s.events.assign(c.events.begin(), c.events.end());
        const Outcome o = edit(7);
        EXPECT_EQ(o.result, 1);
        EXPECT_EQ(o.length, 0);
        EXPECT_EQ(state.replaced, 0);
    }
}

}  // namespace setmember_cases
