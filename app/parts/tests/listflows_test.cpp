// The list's registration flows: new part names refused with 3704, reserved
// or blank class names with 17, an existing class found and a new one made in
// its own undo step; a typed name given content from picked elements in one
// step, and new content for an existing part with its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "content_fixture.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "materials/api.h"
#include "parts/current.h"
#include "parts/listflows.h"
#include "parts/listwindow.h"
#include "parts/names.h"
#include "parts/pictures.h"
#include "shell/driver.h"
#include "shell/undo.h"
#include "window/events.h"

namespace listflows_test {

// Runs the part list's registration flows without a user. A scripted text box, selection and base
// frame stand in as hooks, and they share one static User record with the message sink, which
// collects the reports. A test fills the script, calls a flow and then checks the names, the
// relations and the undo steps left behind. The materials table is replaced by a copy whose point
// check refuses chosen figures. SetUp empties the record and installs these doubles; TearDown
// takes them out again, since they are process-wide.
constexpr int32_t kAttached = 8;

// What the scripted user types and picks: the names one after another (none
// left: the box cancelled), the selections (an empty one cancels), the
// base frame's event; what the flows reported and the hidden part seen.
struct User {
    std::vector<std::string> names;
    std::vector<std::vector<int32_t>> selections;
    int32_t frameEvent = 0;
    std::vector<int32_t> hiddenWhileAsked;
    std::vector<std::pair<int32_t, int32_t>> reports;
    // Figures for which the replaced point check answers 5.
    std::vector<int32_t> refusedPoints;
};
// The hooks and the sink are plain functions without a context argument, so they reach the script
// and the record through this one static.
User& user()
{
    static User u;
    return u;
}

int32_t textBox(int32_t, int32_t, char* name, int32_t capacity, int32_t* length)
{
    return partstest::typeNext(user().names, name, capacity, length, -1);
}

int32_t select(int32_t* keys, int32_t capacity, int32_t* count)
{
    // Logged before the pick is served, so a selection that is then cancelled leaves an entry too.
    user().hiddenWhileAsked.push_back(abHiddenPart);
    return partstest::pickNext(user().selections, keys, capacity, count);
}

int32_t baseFrame(double* frame, int32_t* window, int32_t* event)
{
    user().hiddenWhileAsked.push_back(abHiddenPart);
    // Read in threes: the point (0, 0, 0), then the unit vectors along x, y and z, which is a
    // frame that moves and turns nothing.
    static constexpr double kAt[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(kAt, kAt + 12, frame);
    *window = 0;
    *event = user().frameEvent;
    // The status is 0 even when the user cancels or ends; the flow has to learn that from the
    // event alone.
    return 0;
}

// The routine's name is dropped, so reports compare by number and value.
void sink(const char*, int32_t number, int32_t value) { user().reports.emplace_back(number, value); }

class ListFlows : public partstest::PartContent {
protected:
    void SetUp() override
    {
        PartContent::SetUp();
        // The record outlives a test, so names or picks that one test left unused would otherwise
        // be served to the next.
        user() = {};
        static const kv::parts::ListFlowHooks hooks{&textBox, &select, &baseFrame};
        kv::parts::setListFlowHooks(&hooks);
        b1SetMessageSink(&sink);
        savedKind_ = abListKind;
        // Starts from the whole table in force, so that only the point check differs.
        m_ = saved_;
        m_.apcpts = [](int32_t figure, int32_t) -> int32_t {
            const auto& r = user().refusedPoints;
            return std::find(r.begin(), r.end(), figure) != r.end() ? 5 : 0;
        };
        kv::lateTable<MaterialsApi>().install(&m_);
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp, with the base fixture last.
        kv::lateTable<MaterialsApi>().install(&saved_);
        abListKind = savedKind_;
        b1SetMessageSink(nullptr);
        kv::parts::setListFlowHooks(nullptr);
        PartContent::TearDown();
    }
    static int32_t find(const std::string& name)
    {
        // Stays 0 when the name is not found; the tests read 0 as "no such part".
        int32_t id = 0;
        abFindName(name.data(), int32_t(name.size()), &id);
        return id;
    }
    static std::string caption()
    {
        char text[64] = {};
        const int32_t n = undo_step_caption(text, 64);
        // A negative count is raised to 0 first, because as a size_t it would become a huge
        // length.
        return std::string(text, size_t(std::max(n, 0)));
    }
    // A record linked to the part through the relation.
    static int32_t hang(int32_t part, int32_t relation)
    {
        int32_t r = 0;
        EXPECT_EQ(m_a4cd(&r), 0);
        m_a4l(part, relation, r, 0);
        return r;
    }
    // New content for the existing part in a step of the test's, rolled
    // back unless the flow succeeds.
    static int32_t contentOf(int32_t part)
    {
        EXPECT_EQ(undo_begin("部品登録"), 0);
        const int32_t r = kv::parts::newPartContent(part, true);
        if (r == 0) undo_end("部品登録");
        else undo_abort();
        // The step is closed before the status goes back, so the caller reads either the finished
        // content or, after a refusal, the state from before the call.
        return r;
    }

    // Copied while the fixture is constructed, before SetUp installs the double.
    MaterialsApi saved_ = kv::materials::api();
    MaterialsApi m_{};
    int32_t savedKind_ = 0;
};

TEST_F(ListFlows, NewPartNamesBeginWithNoBlankAndNameNoPartYet)
{
    // The last name is written as two literals because a hex escape swallows every hex digit after
    // it: joined, \x69 and 2 would be read as \x692.
    const struct {
        std::string name;
        int32_t status;
    } cases[] = {
        {"P1", 3704},          // names the fixture's part
        {" P2", 3704},         // a blank first
        {"\x81\x40P2", 3704},  // the full-width blank first
        {"", 3704},            // nothing typed
        {"P2", 0},
        {"\x95\x94\x95\x69"
         "2",
         0},  // 部品2
    };
    for (const auto& c : cases)
        EXPECT_EQ(kv::parts::checkNewPartName(c.name.data(), int32_t(c.name.size())), c.status) << c.name;
}

TEST_F(ListFlows, ClassNamesAreCheckedFoundOrMadeInTheirOwnStep)
{
    // Starts at -1 so that the 0 expected after the refusal must have been written by the call.
    int32_t klass = -1;
    // "窓" is reserved; a blank first is refused too.
    EXPECT_EQ(kv::parts::newListClass("\x91\x8b", 2, &klass), 17);
    EXPECT_EQ(klass, 0);
    EXPECT_EQ(kv::parts::newListClass(" C", 2, &klass), 17);

    int32_t existing = 0;
    ASSERT_EQ(abFindOrAddEntry(1, 1, "分類1", -1, 1, &existing), 0);
    const int32_t steps = undo_current_step();
    // The length counts bytes, not characters, so it is taken from a std::string of the same
    // literal.
    ASSERT_EQ(kv::parts::newListClass("分類1", int32_t(std::string("分類1").size()), &klass), 0);
    EXPECT_EQ(klass, existing);
    EXPECT_EQ(undo_current_step(), steps) << "nothing made, no step";

    ASSERT_EQ(kv::parts::newListClass("C2", 2, &klass), 0);
    EXPECT_NE(klass, 0);
    EXPECT_NE(klass, existing);
    EXPECT_GT(undo_current_step(), steps);
    char caption[32] = {};
    const int32_t n = undo_step_caption(caption, 32);
    EXPECT_EQ(std::string(caption, size_t(n)), "分類生成");
}

TEST_F(ListFlows, ATypedNameBecomesAPartOfThePickedElementsInOneStep)
{
    abListKind = 0;
    const auto keys = elements(4, 4);
    ASSERT_EQ(keys.size(), 3u);
    // Refused twice, the box opens again each time.
    user().names = {"P1", "\x81\x40P2", "P2"};
    // One selection serves three typed names: the two refused ones never get as far as picking.
    user().selections = {keys};
    const int32_t steps = undo_current_step();
    int32_t result = 0;
    ASSERT_EQ(kv::parts::typeNewPartName(100, 100, &result), 0);
    const int32_t made = find("P2");
    ASSERT_GT(made, 0);
    EXPECT_EQ(result, made);
    EXPECT_EQ(abCurrentPart, made);
    EXPECT_EQ(user().reports, (std::vector<std::pair<int32_t, int32_t>>{{3704, 0}, {3704, 0}}));
    EXPECT_EQ(related(made, kAttached).size(), 3u) << "each picked element attached";
    // Two entries, one from the selection and one from the base frame. For a new part 42 both are
    // -42, and the value is back at 1 once the flow ends.
    EXPECT_EQ(user().hiddenWhileAsked, (std::vector<int32_t>{-made, -made})) << "while picking and framing";
    EXPECT_EQ(abHiddenPart, 1);
    EXPECT_GT(undo_current_step(), steps);
    EXPECT_EQ(caption(), "部品登録");
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(find("P2"), 0) << "one step undoes the name and its content";
}

TEST_F(ListFlows, AnAbandonedNewPartLeavesNothingBehindAndListKind1OnlyHandsTheNameBack)
{
    abListKind = 0;
    const auto keys = elements(4, 4);
    const int32_t steps = undo_current_step();
    // A cancel answers 0 just as success does, so only the missing name and the unchanged step
    // count show that nothing was made. Event 999 alone answers 1.
    struct Case {
        const char* what;
        std::vector<std::vector<int32_t>> selections;
        int32_t frameEvent, status;
    } cases[] = {
        {"selection cancelled", {{}}, 0, 0},
        {"frame cancelled by the right button", {keys}, kEvRightDown, 0},
        {"ended by the user", {keys}, 999, 1},
    };
    for (const Case& c : cases) {
        user().names = {"P2"};
        user().selections = c.selections;
        user().frameEvent = c.frameEvent;
        int32_t result = 0;
        EXPECT_EQ(kv::parts::typeNewPartName(100, 100, &result), c.status) << c.what;
        EXPECT_EQ(find("P2"), 0) << c.what;
        EXPECT_EQ(undo_current_step(), steps) << c.what;
        EXPECT_EQ(abHiddenPart, 1) << c.what;
        EXPECT_EQ(elements(4, 4), keys) << c.what << ": the elements stay";
    }

    abListKind = 1;
    user().names = {"P3"};
    user().selections = {keys};
    int32_t result = 0;
    ASSERT_EQ(kv::parts::typeNewPartName(100, 100, &result), 0);
    // In this kind the result is 1 and no part id, since the name is not registered yet; it waits
    // in abCurrentPartName, blank-padded, which is why three bytes are compared.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(abCurrentPart, 1);
    EXPECT_EQ(std::string(abCurrentPartName, 3), "P3 ");
    EXPECT_EQ(find("P3"), 0) << "the registration registers it";
    EXPECT_EQ(user().selections.size(), 1u) << "nothing picked";
}

TEST_F(ListFlows, NewContentReplacesThePartsPictureMenuAndBox)
{
    const auto keys = elements(4, 4);
    // Hung on the part by hand, so that each has a live record before the flow runs; m_a4vc reads
    // 0 once a record is gone.
    const int32_t picture = hang(part_, 40), menu = hang(part_, 32), box = hang(part_, 13);
    user().selections = {{keys[0]}};
    ASSERT_EQ(contentOf(part_), 0);
    EXPECT_EQ(m_a4vc(picture), 0);
    EXPECT_EQ(m_a4vc(menu), 0);
    EXPECT_EQ(m_a4vc(box), 0);
    EXPECT_EQ(related(part_, kAttached).size(), 1u);
    EXPECT_EQ(caption(), "部品登録");
}

TEST_F(ListFlows, NewContentThatPlacesThePartOrTooMuchForItsPlacementsIsRefused)
{
    const auto keys = elements(4, 4);
    ASSERT_GE(keys.size(), 3u);
    user().selections = {{keys[0]}};
    ASSERT_EQ(contentOf(part_), 0);
    // The accepted content that every refusal below must leave in place.
    const std::vector<int32_t> content = related(part_, kAttached);
    const int32_t menu = hang(part_, 32);
    // An element placing P1 through another part's content.
    int32_t other = 0, nested = 0, placing = 0;
    ASSERT_EQ(abRegisterName("P9", 2, &other), 0);
    ASSERT_EQ(m_a4ck(&nested), 0);
    m_a4l(other, kAttached, nested, 7);
    m_a4l(nested, 21, part_, 20);
    ASSERT_EQ(m_a4ck(&placing), 0);
    m_a4l(placing, 21, other, 20);
    user().reports.clear();
    // Accepting this pick would close a ring: P1 holds placing, placing places P9, P9 holds
    // nested, and nested places P1.
    user().selections = {{keys[1], placing}};
    EXPECT_EQ(contentOf(part_), 2);
    EXPECT_EQ(user().reports, (std::vector<std::pair<int32_t, int32_t>>{{10017, 1}}));
    EXPECT_EQ(related(part_, kAttached), content);
    EXPECT_NE(m_a4vc(menu), 0) << "the rolled-back step gives the menu record back";

    // Placed elsewhere: one element whose points can be collected.
    int32_t placed = 0;
    ASSERT_EQ(m_a4ck(&placed), 0);
    m_a4pdsz(placed, 2);
    m_a4pd(placed, 1, 1);
    m_a4l(placed, 21, part_, 20);
    user().refusedPoints = {keys[2]};
    // Once the part is placed, two elements are refused with value 0, although keys[2] among them
    // fails the point check. Alone, keys[2] gets as far as that check, and its answer 5 becomes
    // the reported value.
    const struct {
        std::vector<int32_t> picked;
        int32_t value;
    } refusals[] = {{{keys[1], keys[2]}, 0}, {{keys[2]}, 5}};
    for (const auto& r : refusals) {
        user().reports.clear();
        user().selections = {r.picked};
        EXPECT_EQ(contentOf(part_), 2);
        EXPECT_EQ(user().reports, (std::vector<std::pair<int32_t, int32_t>>{{21017, r.value}}));
        EXPECT_EQ(related(part_, kAttached), content);
    }
    // A single element that passes the point check is still accepted for a placed part.
    user().selections = {{keys[1]}};
    ASSERT_EQ(contentOf(part_), 0);
    EXPECT_NE(related(part_, kAttached), content);
}

}  // namespace listflows_test
