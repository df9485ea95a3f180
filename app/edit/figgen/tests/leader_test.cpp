// The leader and the attribute item pick on scripted input in plan views on
// the world XY plane, over a text builder double that writes a boxed text
// of known length laid out as the real one: the attribute header's count
// c, the anchor byte, the gap and the position at word 2 + c.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "attributes/api.h"
#include "db/stream.h"
#include "figgen/curves.h"
#include "figgen/hooks.h"
#include "figgen/annotate.h"
#include "figgen/leader.h"
#include "figgen/services.h"
#include "figset/settings.h"
#include "genharness.h"

namespace leader_cases {

using figgentest::Ev;
using figgentest::GenHarness;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::highFloat;
using kv::db::highInt;
inline figgentest::Record& rec() { return figgentest::rec(); }

constexpr int32_t kW = 12;  // the canned text's words
constexpr int32_t kC = 4;   // its attribute record's count: position at word 6
// The gap that the canned text starts with. Tests change its sign to show that the leader decides
// the final sign.
float gStartGap = 2.5f;
int32_t gLinkedBuilds = 0;  // texts built while linked to an item

// Builds an event from source -1 with z = 0. In these scripts code 1 is a press that gives a
// point, 3 cancels, and 10 is a position sent ahead of the final press.
Ev at(int32_t code, double x, double y) { return Ev{-1, code, x, y, 0}; }

// Returns 0 with kW words written, 1 when the capacity is too small and 2 when there is no text.
// The word count is zeroed first, so both failures report 0 words.
int32_t cannedText(const double* frame, double* out, int32_t capacity, int32_t* words)
{
    *words = 0;
    if (rec().textWords == 0) return 2;
    // Counted before the capacity check, so a linked build that does not fit is counted as well.
    if (TextSettings.attrText) ++gLinkedBuilds;
    if (capacity < kW) return 1;
    for (int32_t i = 0; i < kW; ++i) out[i] = 0;
    // A header's count leaves out the header word itself, so a text of 12 words carries 11.
    out[0] = kv::db::makeHeader(44, kW - 1);
    out[1] = kv::db::makeHeader(46, kC);
    // The anchor starts at 5, which is neither of the values the leader should choose. A 3 or 9
    // found later must have been written by the leader.
    reinterpret_cast<unsigned char*>(&out[2])[2] = 5;
    kv::db::setHighFloat(&out[3], gStartGap);
    // Only the first three values of the frame are used. They fill words 6 to 8, inside the
    // 12-word text.
    for (int i = 0; i < 3; ++i) out[2 + kC + i] = frame[i];
    *words = kW;
    return 0;
}

// Runs the leader command on scripted events with the canned text in place of the real builder.
// Tests compare the stream left in buffer_ and words_, then call expectEnded for the state that a
// finished command must leave behind.
class Leader : public GenHarness {
protected:
    void SetUp() override
    {
        // The harness comes first, so that the hooks and record values set below are the ones in
        // force.
        GenHarness::SetUp();
        const kv::figgen::Hooks h = hooks();
        kv::figgen::setHooks(&h);
        rec().textWords = kW;
        gStartGap = 2.5f;
        gLinkedBuilds = 0;
        // A text command can leave its link filled in after it returns, so the global is emptied
        // before each test.
        apTextLink = ApTextLink{};
    }
    void TearDown() override
    {
        apSetFigGenServices(nullptr);
        GenHarness::TearDown();
    }
    // Element numbers are their own keys.
    static kv::figgen::Hooks hooks()
    {
        // Starts from the scripted set and swaps two entries. Tests that need another panel
        // handler take this set, change it and install it again.
        kv::figgen::Hooks h = figgentest::scriptedHooks();
        h.textBuild = cannedText;
        h.ownerRecord = [](int32_t n) { return n; };
        return h;
    }
    // Reads the byte that cannedText presets, the third byte of word 2. The argument must point at
    // the text's own header, not at the leader's.
    static unsigned anchorOf(const double* text) { return reinterpret_cast<const unsigned char*>(&text[2])[2]; }
    // Checks what must hold however the command ended, whether by a finished leader, a cancel, a
    // missing text or a full buffer.
    void expectEnded()
    {
        EXPECT_EQ(rec().shown, 0) << "an overlay was left standing";
        for (const ApHighlightSlot& s : apHighlightSlots) EXPECT_EQ(s.id, 0);
        EXPECT_EQ(rec().temps, 0) << "the temporary polyline was left";
        EXPECT_FALSE(rec().textPanel) << "the text panel was left open";
        EXPECT_EQ(rec().overlayMode, 0);
        // back() needs a non-empty list. A failure here leaves only this helper, and the calling
        // test goes on.
        ASSERT_FALSE(rec().heightModes.empty());
        EXPECT_EQ(rec().heightModes.back(), 1);
        EXPECT_EQ(TextSettings.attrText, 0);
    }
};

TEST_F(Leader, TheShoulderSideChoosesTheAnchorAndTheGapSign)
{
    // The elbow is at x = 100, so 300 is a shoulder to the right and -200 one to the left. Each
    // side is tried with both starting signs, because the sign must follow the side and not the
    // text's earlier gap.
    struct Case {
        double x;
        float startGap;
        unsigned anchor;
        float gap;
    } cases[] = {
        {300, 2.5f, 3, 2.5f},
        {300, -2.5f, 3, 2.5f},
        {-200, 2.5f, 9, -2.5f},
        {-200, -2.5f, 9, -2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        gStartGap = c.startGap;
        // The cases share one harness record, so the overlay count is cleared before each run.
        rec().shown = 0;
        ASSERT_EQ(run(apLeader, 200, {at(1, 0, 0), at(1, 100, 50), at(10, c.x, 80), at(1, c.x, 90)}), 0);
        // The total is 23 words: the leader's header, 12 of text, the polyline's header and three
        // points of three. The header count is one less, 22.
        ASSERT_EQ(words_, kW + 3 * 3 + 2);
        const double* b = buffer_.data();
        EXPECT_EQ(headerCode32(b), 139);
        EXPECT_EQ(headerCount(b), kW + 3 * 3 + 1);
        const double* text = b + 1;
        EXPECT_EQ(headerCode32(text), 44);
        EXPECT_EQ(anchorOf(text), c.anchor);
        EXPECT_FLOAT_EQ(highFloat(&text[3]), c.gap);
        // The polyline follows the text directly, so its header is at word 13 of the buffer.
        const double* poly = b + 1 + kW;
        EXPECT_EQ(headerCode32(poly), 6);
        EXPECT_EQ(headerCount(poly), 9);
        // Arrow, elbow, and the shoulder end level with the elbow along X.
        const double want[9] = {0, 0, 0, 100, 50, 0, c.x, 50, 0};
        for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(poly[1 + i], want[i]) << i;
        // The text sits the gap beyond the shoulder's end.
        EXPECT_DOUBLE_EQ(text[2 + kC], c.x + c.gap);
        // The height is the elbow's 50, although the last press was at 90.
        EXPECT_DOUBLE_EQ(text[2 + kC + 1], 50);
        expectEnded();
    }
}

TEST_F(Leader, InThe2DFormThePointsHaveTwoCoordinates)
{
    // Mode 2 selects the 2D form, whose codes here are the 3D ones plus 10000. The text keeps its
    // 12 words and the three points take six, which gives 20 words and a header count of 19.
    FigDimMode = 2;
    ASSERT_EQ(run(apLeader, 200, {at(1, 0, 0), at(1, 10, 10), at(1, 40, 20)}), 0);
    ASSERT_EQ(words_, kW + 6 + 2);
    EXPECT_EQ(headerCode32(buffer_.data()), 10139);
    EXPECT_EQ(headerCount(buffer_.data()), kW + 7);
    const double* poly = buffer_.data() + 1 + kW;
    EXPECT_EQ(headerCode32(poly), 10006);
    EXPECT_EQ(headerCount(poly), 6);
    // The last press at 40, 20 is levelled to the elbow's y of 10, as in 3D.
    const double want[6] = {0, 0, 10, 10, 40, 10};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(poly[1 + i], want[i]) << i;
}

TEST_F(Leader, WithoutATextOnlyTheLinesAreShownAndAPressMakesNothing)
{
    // Makes the builder return 2. The command still succeeds, with an output of 0 words.
    rec().textWords = 0;
    ASSERT_EQ(run(apLeader, 200, {at(1, 0, 0), at(1, 100, 50), at(10, 300, 50), at(1, 300, 50)}), 0);
    EXPECT_EQ(words_, 0);
    // Every overlay shown was a line: the polyline and the shoulder.
    ASSERT_FALSE(rec().overlays.empty());
    for (const auto& o : rec().overlays) EXPECT_EQ(headerCode32(o.data()), 6);
    expectEnded();
}

TEST_F(Leader, ABufferThatCannotTakeTheLeaderFails)
{
    azerr = 0;
    // The finished leader has exactly 23 words, yet a buffer of 23 is refused and one of 24
    // accepted: the command needs one word to spare.
    EXPECT_EQ(run(apLeader, kW + 3 * 3 + 2, {at(1, 0, 0), at(1, 100, 50), at(1, 300, 50)}), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(words_, 0);
    expectEnded();
    EXPECT_EQ(run(apLeader, kW + 3 * 3 + 3, {at(1, 0, 0), at(1, 100, 50), at(1, 300, 50)}), 0);
    EXPECT_EQ(words_, kW + 3 * 3 + 2);
}

TEST_F(Leader, CancelsStepBackOnePointAtATime)
{
    // Cancel at the shoulder goes back to the elbow; a new elbow is taken.
    ASSERT_EQ(run(apLeader, 200, {at(1, 0, 0), at(1, 100, 50), at(3, 0, 0), at(1, 50, 100), at(1, 200, 0)}), 0);
    // The script takes 0, 0 and 100, 50, cancels the elbow, then takes 50, 100. The final press at
    // 200, 0 gives a shoulder at 200, 100, so the old elbow leaves no trace.
    ASSERT_EQ(words_, kW + 11);
    const double* poly = buffer_.data() + 1 + kW;
    EXPECT_DOUBLE_EQ(poly[4], 50);
    EXPECT_DOUBLE_EQ(poly[5], 100);
    EXPECT_DOUBLE_EQ(poly[8], 100);
    EXPECT_EQ(rec().textOpens, 2) << "the panel closes on the way back and opens at the new elbow";
    expectEnded();
    // Cancel after the first point drops it; with none the command ends.
    ASSERT_EQ(run(apLeader, 200, {at(1, 0, 0), at(3, 0, 0), at(3, 0, 0), at(1, 5, 5)}), 0);
    EXPECT_EQ(words_, 0);
    // The harness removes events as they are read. One left over means that the press after the
    // second cancel was never fetched.
    EXPECT_EQ(rec().events.size(), 1u) << "the second cancel ended the command";
    expectEnded();
}

TEST_F(Leader, AnElbowOnTheArrowPointOrAShoulderOnTheElbowIsPassedOver)
{
    // The second 0, 0 and the second 10, 10 would make segments of no length. They are skipped,
    // and the command waits for a usable point, ending with 0, 0 then 10, 10 then 40, 10.
    ASSERT_EQ(run(apLeader, 200, {at(1, 0, 0), at(1, 0, 0), at(1, 10, 10), at(1, 10, 10), at(1, 40, 10)}), 0);
    ASSERT_EQ(words_, kW + 11);
    const double* poly = buffer_.data() + 1 + kW;
    EXPECT_DOUBLE_EQ(poly[4], 10);
    EXPECT_DOUBLE_EQ(poly[7], 40);
}

// The attribute services as an attribute subsystem would answer: element 7
// has a record with items 1 (text) and 2 (not showable); the list window 9
// chooses the item in the event's row.
class Link : public Leader {
protected:
    // Installs the attribute double on top of the leader's setup. Value initialization leaves the
    // services not assigned here null.
    void SetUp() override
    {
        Leader::SetUp();
        AttributesApi s{};
        // 0 means that the element has an attribute record and 1 that it has none, the reverse of
        // a yes/no result.
        s.arElemAttrRecord = [](int32_t key) { return int32_t(key == 7 ? 0 : 1); };
        s.arFigureAttrRecord = [](int32_t key, int32_t* record) {
            *record = key == 7 ? 70 : 0;
            return int32_t{0};
        };
        s.arItemTextable = [](int32_t item) { return int32_t(item == 1 ? 1 : 0); };
        // Takes the row of the latest event as the item number, so a test picks an item by setting
        // row. The index is fixed at 1.
        s.AR1PNTZ = [](int32_t*, int32_t*, int32_t* item, int32_t* index) {
            *item = rec().last.row;
            *index = 1;
            return int32_t{0};
        };
        // Supplies a text of one character. The length is returned separately and no terminator is
        // written.
        s.ARGIDAT = [](int32_t, int32_t, int32_t, void* buffer, int32_t, int32_t* length) {
            static_cast<char*>(buffer)[0] = 'A';
            *length = 1;
            return int32_t{0};
        };
        kv::lateTable<AttributesApi>().install(&s);
    }
    void TearDown() override
    {
        // The table is shared by the whole process and must not carry the double into later tests.
        kv::lateTable<AttributesApi>().install(nullptr);
        Leader::TearDown();
    }
    // Runs the item choice alone on a fresh script. The results start at -1, so one that was never
    // filled in stands out. The return value is 0 when an item was chosen or an event is handed
    // back, and 1 when the choice ended.
    int32_t pickItem(std::vector<Ev> events)
    {
        rec().events.assign(events.begin(), events.end());
        element_ = item_ = index_ = -1;
        return apleli(&source_, &event_, &element_, &item_, &index_);
    }
    int32_t element_ = 0, item_ = 0, index_ = 0;
};

TEST_F(Link, AnElementWithoutAttributesOrAnUnshowableItemIsAskedAgain)
{
    Ev pick3 = at(1, 0, 0);
    pick3.keys = {3};
    Ev pick7 = at(1, 0, 0);
    pick7.keys = {7};
    Ev row2{9, 1};
    row2.row = 2;
    Ev row1{9, 1};
    row1.row = 1;
    // Element 3 has no record and gives message 10135. Element 7 is accepted, its item 2 is
    // refused with 10134, and item 1 ends the choice. The message order shows that only the failed
    // step is repeated.
    ASSERT_EQ(pickItem({pick3, pick7, row2, row1}), 0);
    EXPECT_EQ(rec().messages, (std::vector<int32_t>{10135, 10134}));
    EXPECT_EQ(element_, 7);
    EXPECT_EQ(item_, 1);
    EXPECT_EQ(event_, -1);
    EXPECT_TRUE(rec().selection.empty()) << "the element stays selected";
}

TEST_F(Link, CancelOrTheListsClosingEndsTheChoiceAndPanelEventsGoBack)
{
    EXPECT_EQ(pickItem({{-1, 3}}), 1);
    EXPECT_EQ(pickItem({{59, 15}}), 1);
    // An event from source 283 also ends the call with 0, so the caller must look at event_: -1
    // after a real choice, otherwise the event still to be handled.
    EXPECT_EQ(pickItem({{283, 307}}), 0);
    EXPECT_EQ(event_, 307) << "the caller handles the panel's event";
}

TEST_F(Link, WithoutAttributeServicesEveryElementIsRefused)
{
    kv::lateTable<AttributesApi>().install(nullptr);
    Ev pick = at(1, 0, 0);
    pick.keys = {7};
    // Element 7 would be accepted with the double installed. The cancel is needed because a
    // refusal only asks again.
    EXPECT_EQ(pickItem({pick, {-1, 3}}), 1);
    EXPECT_EQ(rec().messages, (std::vector<int32_t>{10135}));
}

TEST_F(Link, TheLinkOptionTicksInTheLeaderTakeTheItemsText)
{
    // The panel's handler ticks the option (属性指定) on its first event.
    kv::figgen::Hooks h = hooks();
    // Stands in for the panel's handler and only sets the option, which leaves the item choice to
    // the command that called it.
    h.textPanelInput = [](int32_t*, int32_t*) {
        TextSettings.attrText = 1;
        return int32_t{0};
    };
    kv::figgen::setHooks(&h);
    Ev pick = at(1, 0, 0);
    pick.keys = {7};
    Ev row1{9, 1};
    row1.row = 1;
    // After two points, the panel event switches the option on. The next two events then belong to
    // the item choice, element 7 and row 1, and the last press is again a leader point, the
    // shoulder.
    ASSERT_EQ(run(apLeader, 200, {at(1, 0, 0), at(1, 10, 10), {283, 307}, pick, row1, at(1, 40, 10)}), 0);
    // The text may be built more than once while the leader is drawn, so only a minimum is
    // checked.
    EXPECT_GE(gLinkedBuilds, 1) << "the text was not built from the linked item";
    EXPECT_EQ(words_, kW + 11);
    EXPECT_EQ(rec().messages.size(), 0u);
    EXPECT_EQ(apTextLink.linked, 0) << "the link is let go at the end";
    expectEnded();
}

TEST_F(Link, TheTextCommandTakesTheLinkOptionToo)
{
    kv::figgen::Hooks h = hooks();
    h.textPanelInput = [](int32_t*, int32_t*) {
        TextSettings.attrText = 1;
        return int32_t{0};
    };
    kv::figgen::setHooks(&h);
    Ev pick = at(1, 0, 0);
    pick.keys = {7};
    Ev row1{9, 1};
    row1.row = 1;
    // The panel event sets the option, the pick and the row answer the item choice, and the final
    // press places the text.
    rec().events = {{283, 307}, pick, row1, {-1, 1}};
    rec().textWords = kW;
    // words starts at -1 to tell an untouched count from a text of 0 words.
    int32_t source = 0, event = 0, words = -1;
    std::vector<double> buffer(100);
    ASSERT_EQ(apmojbs(&source, &event, buffer.data(), 100, &words), 0);
    EXPECT_EQ(words, kW);
    EXPECT_GE(gLinkedBuilds, 1);
    // Unlike the leader, which clears linked, this command leaves the chosen element and item
    // readable after it returns.
    EXPECT_EQ(apTextLink.element, 7);
    EXPECT_EQ(apTextLink.item, 1);
    // The text's link names the element's attribute record.
    EXPECT_EQ(TextSettings.attrKeys[0], 70);
}

}  // namespace leader_cases
