// The drawing-generation settings panel on the shipped sub-windows 160 and
// 163: the proposed name, the fixed marks by view type, headings, rows and
// marks switched, the name list, a registered name refused, and the ways
// out. The events, the cells they hit and the typed names are scripted.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "drawgen/commands.h"
#include "drawgen/registry.h"
#include "drawgen/shadows.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/database.h"
#include "kvtest/shippedwindows.h"
#include "kvtest/tempdir.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "shell/driver.h"
#include "window/frames.h"

namespace panel_test {

#if defined(KV_WINDOWS_SHIPPED)

// One scripted input: the event, and for a press the cell it hits.
struct Step {
    int32_t window, event;
    int32_t pane = 1, field = 0, row = 0, column = 0;
};

// Everything the scripted callbacks share: next() takes from steps, keyIn() takes from typed, and
// both queues are used up as the panel runs. A test that assigns only steps keeps whatever is left
// in typed and the running keyIns count.
struct Script {
    std::deque<Step> steps;
    std::deque<std::string> typed;  // "\x1b": a cancelled key-in
    // The event handed out most recently; cell() answers from it, so a cell query describes the
    // latest press and is meaningful only after next() has delivered one.
    Step last{};
    // Counts every request for text, including those cancelled or made with nothing left to type.
    int32_t keyIns = 0;
};
Script gScript;

int32_t next(int32_t* window, int32_t* event)
{
    // A script that runs dry yields event 999 on window 0, which ends the panel with result 0, so
    // a script without an accepting press still finishes instead of waiting forever. The last step
    // stays as it was.
    if (gScript.steps.empty()) {
        *window = 0;
        *event = 999;
        return 0;
    }
    gScript.last = gScript.steps.front();
    gScript.steps.pop_front();
    *window = gScript.last.window;
    *event = gScript.last.event;
    return 0;
}
void cell(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column)
{
    *n = gScript.last.window;
    *p = gScript.last.pane;
    *f = gScript.last.field;
    *row = gScript.last.row;
    *column = gScript.last.column;
}
int32_t keyIn(int32_t, int32_t, int32_t, const char*, int32_t, char* buffer, int32_t capacity, int32_t* length)
{
    ++gScript.keyIns;
    // With nothing left to type the key-in counts as cancelled, which also ends a loop that asks
    // again after each refused name.
    if (gScript.typed.empty()) return 1;
    const std::string t = gScript.typed.front();
    gScript.typed.pop_front();
    if (t == "\x1b") return 1;
    *length = std::min(static_cast<int32_t>(t.size()), capacity);
    std::memcpy(buffer, t.data(), static_cast<size_t>(*length));
    return 0;
}
// Has static storage because the panel is handed its address and uses it for as long as a test
// runs.
const kv::drawgen::PanelInput kScripted{next, cell, keyIn};

// A left press, event 1 in pane 1. In these tests field 6 holds the buttons, row 1 accepting and
// row 2 cancelling; field 4 is a row name, field 5 a mark and field 3 a heading, the column
// choosing which of the two marks.
Step press(int32_t field, int32_t row = 1, int32_t column = 1, int32_t window = 160)
{
    return {window, 1, 1, field, row, column};
}

// Runs BZZSET against a scratch drawing and the shipped windows. rows() prepares names and marks,
// run() plays gScript, and the results are then read from keep_, hidden_, chosen(), window_ and
// event_.
class Panel : public kvforms_test::ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(windows.open(dbs.dir(), KV_WINDOWS_SHIPPED));
        myCreateFrame(&main_, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        drawing_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("d"));
        // The script is a global and would otherwise carry steps, typed names and the key-in count
        // over from the previous test.
        gScript = Script{};
        kv::drawgen::setPanelInput(&kScripted);
        messages().clear();
        // The sink is a plain function pointer, so the lambda can capture nothing and reaches its
        // list through the static messages(). The text argument is dropped; tests compare number
        // and value only.
        b1SetMessageSink([](const char*, int32_t number, int32_t value) { messages().push_back({number, value}); });
    }
    void TearDown() override
    {
        // The hooks come off first, then the registry is closed while its drawing still exists,
        // and only then do the database and the windows go.
        b1SetMessageSink(nullptr);
        kv::drawgen::setPanelInput(nullptr);
        bzRegistryClose();
        drawing_.reset();
        windows.close();
        ToolkitTest::TearDown();
    }
    static std::vector<std::pair<int32_t, int32_t>>& messages()
    {
        static std::vector<std::pair<int32_t, int32_t>> m;
        return m;
    }
    // A fatal assertion here leaves only this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    static void registerName(const char* name)
    {
        int32_t drawing = 0, keyFile = 0;
        ASSERT_EQ(bzNewDrawing(name, static_cast<int32_t>(std::strlen(name)), &drawing, &keyFile), 0) << name;
    }
    // Lays the names out as consecutive 40-byte records padded with blanks and without
    // terminators, so a name may take at most 40 bytes. Every call also resets the marks to keep 0
    // and hidden 1; marks a test wants to differ must be set afterwards.
    void rows(const std::vector<const char*>& names)
    {
        names_.assign(names.size() * 40, ' ');
        for (size_t i = 0; i < names.size(); ++i) std::memcpy(&names_[i * 40], names[i], std::strlen(names[i]));
        keep_.assign(names.size(), 0);
        hidden_.assign(names.size(), 1);
    }
    // The marks are passed in place and not reset, so a second run without rows() goes on from the
    // marks the first one left. The capacity must stay within the 64 bytes of name_.
    int32_t run(int32_t viewType = 1, int32_t capacity = 38)
    {
        std::memset(name_, 0, sizeof name_);
        window_ = 0;
        event_ = 0;
        // The hidden marks go before the keep marks in this call, the reverse of the order of the
        // columns on the panel.
        return BZZSET(viewType, names_.data(), 40, hidden_.data(), keep_.data(), static_cast<int32_t>(keep_.size()),
                      name_, capacity, &window_, &event_);
    }
    std::string chosen() const
    {
        // Bounded by the default capacity, so a name that fills all 38 bytes without a terminator
        // is still read correctly; blank padding is then stripped.
        std::string s(name_, strnlen(name_, 38));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    static bool open(int32_t n)
    {
        int32_t state = 0;
        bxWindowOpenState(n, &state);
        return state != 0;
    }

    kvtest::ShippedWindows windows;
    kvtest::TempDir dir_;
    // Declared after dir_, so it is destroyed before the directory that holds its file.
    std::unique_ptr<kvtest::ScratchDatabase> drawing_;
    std::vector<char> names_;
    std::vector<int32_t> keep_, hidden_;
    char name_[64] = {};
    int32_t window_ = 0, event_ = 0;
    kvui::Hwnd main_ = nullptr;
};

TEST_F(Panel, TheFirstFreeNameIsProposedAndAcceptedWithTheMarksAsTheyStand)
{
    for (const char* n : {"ZUMEN1", "ZUMEN2", "ZUMEN3"}) ASSERT_NO_FATAL_FAILURE(registerName(n));
    rows({"壁", "柱"});
    gScript.steps = {press(6, 1)};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(chosen(), "ZUMEN4");
    EXPECT_EQ(event_, -1);
    EXPECT_EQ(keep_, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(hidden_, (std::vector<int32_t>{1, 1}));
    EXPECT_FALSE(open(160));
    EXPECT_FALSE(open(163));

    // The script is already used up here, so a panel that did open would end with 0; result 2
    // shows the call was refused on the capacity.
    EXPECT_EQ(run(1, 8), 2) << "a name buffer shorter than 9 bytes";
}

TEST_F(Panel, WindowsDoorsAndGridLinesKeepFixedMarksByViewType)
{
    struct Case {
        int32_t viewType;
        std::vector<int32_t> keep, hidden;
    };
    // Rows 窓1, 扉, Ｘ通り芯A, 壁: plan 1, elevation 2, section 9. The
    // presses: 窓1's row, both its marks; Ｘ通り芯A's row, its second
    // mark, its row again. A switchable mark follows them, a fixed one not.
    const Case cases[] = {
        {1, {-1, -1, 0, 0}, {-1, -1, -1, 1}},
        {2, {-1, -1, 0, 0}, {0, 1, 0, 1}},
        {9, {-1, -1, 0, 0}, {0, 1, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewType);
        rows({"窓1", "扉", "Ｘ通り芯A", "壁"});
        // Ｘ通り芯A in view type 2, as (keep, hidden): (0, 1) → (1, 1) by its row, (1, 0) by its
        // second mark, (0, 0) by its row again. From (1, 0) the row press clears both, so the
        // first mark decides. 窓1 stays at (-1, 1) on its row press, as the first mark is fixed,
        // and its second mark then gives 0.
        gScript.steps = {press(4, 1),    press(5, 1, 1), press(5, 1, 2), press(4, 3),
                         press(5, 3, 2), press(4, 3),    press(6, 1)};
        ASSERT_EQ(run(c.viewType), 0);
        const std::vector<int32_t> keep = c.keep, hidden = c.hidden;
        EXPECT_EQ(keep_, keep);
        EXPECT_EQ(hidden_, hidden);
    }
}

TEST_F(Panel, HeadingsRowsAndMarksSwitch)
{
    rows({"窓", "壁", "柱"});
    // Heading 2: the first switchable mark (壁's 1) decides: every
    // switchable one becomes ×, the － kept.
    gScript.steps = {press(3, 1, 2), press(6, 1)};
    ASSERT_EQ(run(), 0);
    // The first row stays at -1 because run() uses view type 1, where a window row has both marks
    // fixed.
    EXPECT_EQ(hidden_, (std::vector<int32_t>{-1, 0, 0}));
    // Heading 1 with the first switchable 0: all ○.
    rows({"窓", "壁", "柱"});
    gScript.steps = {press(3, 1, 1), press(6, 1)};
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(keep_, (std::vector<int32_t>{-1, 1, 1}));

    // A row name: (0, 1) → (1, 1); again → (0, 0); a mark alone 0 ↔ 1; a
    // press below the last row does nothing.
    rows({"壁"});
    gScript.steps = {press(4, 1), press(6, 1)};
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(keep_[0], 1);
    EXPECT_EQ(hidden_[0], 1);
    // rows() is not called again, so this press starts from the (1, 1) just checked.
    gScript.steps = {press(4, 1), press(6, 1)};
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(keep_[0], 0);
    EXPECT_EQ(hidden_[0], 0);
    // From (0, 0) the second mark goes to 1. The next two presses name row 2 of a list with one
    // row and must leave both marks alone.
    gScript.steps = {press(5, 1, 2), press(4, 2), press(5, 2, 1), press(6, 1)};
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(keep_[0], 0);
    EXPECT_EQ(hidden_[0], 1);
}

TEST_F(Panel, TheNameListOpensClosesAndAListedNameIsRefusedAsTaken)
{
    for (const char* n : {"ZUMEN2", "ZUMEN1"}) ASSERT_NO_FATAL_FAILURE(registerName(n));
    rows({"壁"});
    // The picture twice: open, then closed.
    gScript.steps = {press(2), press(2), press(6, 1)};
    // The names were registered in reverse order, yet the proposal is still the first number not
    // in use.
    ASSERT_EQ(run(), 0);
    EXPECT_FALSE(open(163));
    EXPECT_EQ(chosen(), "ZUMEN3");

    // A listed name (key order: ZUMEN1 first) picked, accepted: message 33
    // and a key-in; the typed free name is taken.
    gScript.steps = {press(2), press(2, 1, 1, 163), press(6, 1)};
    gScript.typed = {"平面図A"};
    messages().clear();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(chosen(), "平面図A");
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().front(), std::make_pair(33, 1));
    // The count runs on from the first run of this test, which asked for nothing, so 1 is the
    // single key-in after the refusal.
    EXPECT_EQ(gScript.keyIns, 1);

    // The same with an empty key-in: cancelled, result 1.
    gScript = Script{};
    // Row 2 of the list is ZUMEN2, again a registered name, so accepting it leads to the same
    // question.
    gScript.steps = {press(2), press(2, 2, 1, 163), press(6, 1)};
    gScript.typed = {""};
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(event_, -1);
    EXPECT_FALSE(open(160));
    EXPECT_FALSE(open(163));
}

TEST_F(Panel, TheNameFieldRefusesATakenNameAndKeepsTheOldOnAnEmptyOne)
{
    ASSERT_NO_FATAL_FAILURE(registerName("ZUMEN1"));
    rows({"壁"});
    gScript.steps = {press(1), press(1), press(6, 1)};
    // The first press uses up two entries: ZUMEN1 is refused and the field asks again, taking 平面.
    // The second press gets the last entry and leaves 平面 standing, with no further message.
    gScript.typed = {"ZUMEN1", "平面", ""};
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(chosen(), "平面");
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front(), std::make_pair(33, 1));
}

TEST_F(Panel, WaysOut)
{
    rows({"壁"});
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int32_t result, window, event;
    };
    // Event -1 means the panel dealt with the last event itself, accepting with result 0 or
    // cancelling with 1. Any other event is handed back with result 0 and its own window, so a
    // caller must look at the event as well as the result.
    const Case cases[] = {
        {"the cancel button", {press(6, 2)}, 1, 160, -1},
        {"a right press on a button", {{160, 3, 1, 6, 1, 1}}, 1, 160, -1},
        {"closing the panel", {{160, 15}}, 1, 160, -1},
        {"a right press elsewhere", {{0, 3}}, 1, 0, -1},
        {"a press in a view window's drawing area waits", {{-1, 1}, press(6, 1)}, 0, 160, -1},
        {"a click into window 401 is left for the caller", {{401, 1}}, 0, 401, 1},
        {"the end of the input", {{0, 999}}, 0, 0, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case may end with steps unread, and these must not run into the next one.
        gScript = Script{};
        gScript.steps.assign(c.steps.begin(), c.steps.end());
        EXPECT_EQ(run(), c.result);
        EXPECT_EQ(window_, c.window);
        EXPECT_EQ(event_, c.event);
        EXPECT_FALSE(open(160));
        EXPECT_FALSE(open(163));
    }
}

// The shadow panel (sub-window 161) on the same scripted input: typed
// numbers come from the same queue as typed names.
int32_t keyNumber(int32_t w, int32_t p, int32_t f, const char* initial, int32_t n, char* buffer, int32_t capacity,
                  int32_t* length)
{
    return keyIn(w, p, f, initial, n, buffer, capacity, length);
}
// Adds the number key-in that the shadow panel's offset cell needs; the table for the other panel
// gives none.
const kv::drawgen::PanelInput kScriptedNumbers{next, cell, keyIn, keyNumber};

class ShadowSettings : public Panel {
protected:
    void SetUp() override
    {
        Panel::SetUp();
        // Must follow Panel::SetUp(), which installs the table without a number key-in. The
        // inherited TearDown() removes this one too.
        kv::drawgen::setPanelInput(&kScriptedNumbers);
        // The offset lives outside the fixture and outlasts a run, so each test starts it from a
        // known value.
        bhShadowOffsetSet(5.0);
    }
    int32_t runShadow(const char* proposed = "影1")
    {
        std::memset(name_, ' ', 40);
        std::memcpy(name_, proposed, std::strlen(proposed));
        length_ = 0;
        window_ = 0;
        event_ = 0;
        // The panel works on copies: the results are in casts_ and receives_, while keep_ and
        // hidden_ hold the starting marks, so repeated runs begin alike.
        casts_ = keep_;
        receives_ = hidden_;
        // Receives goes in before casts, although casts is column 1 on the panel. The name buffer
        // is blank-padded to 40 bytes and the used length comes back in length_.
        return BZSSET(names_.data(), 40, receives_.data(), casts_.data(), static_cast<int32_t>(casts_.size()), name_,
                      40, &length_, &window_, &event_);
    }
    // Goes by the returned length, since the proposed name was copied in without a terminator.
    std::string group() const { return std::string(name_, static_cast<size_t>(length_)); }
    std::vector<int32_t> casts_, receives_;
    int32_t length_ = 0;
};

TEST_F(ShadowSettings, TheOffsetCellTakesOnlyPositiveNumbers)
{
    rows({"壁", "床"});
    gScript.steps = {press(7, 1, 1, 161), press(6, 1, 1, 161)};
    gScript.typed = {"0", "1a", "2.5"};
    ASSERT_EQ(runShadow(), 0);
    // One message per refusal, in the order typed: 4001 for 0, then 32 for 1a, while 2.5 passes
    // without any.
    EXPECT_EQ(messages(), (std::vector<std::pair<int32_t, int32_t>>{{4001, 1}, {32, 1}}));
    double offset = 0;
    bhShadowOffsetGet(&offset);
    EXPECT_EQ(offset, 2.5);
    EXPECT_EQ(gScript.keyIns, 3) << "asked again after each refusal";
    EXPECT_EQ(group(), "影1");
    EXPECT_EQ(event_, -1);
    EXPECT_FALSE(open(161));

    // A cancelled key-in keeps the value.
    messages().clear();
    gScript.steps = {press(7, 1, 1, 161), press(6, 1, 1, 161)};
    gScript.typed = {"\x1b"};
    ASSERT_EQ(runShadow(), 0);
    bhShadowOffsetGet(&offset);
    // Still 2.5 from the run before, not the 5.0 of SetUp(), since the accepted offset carries
    // over between runs.
    EXPECT_EQ(offset, 2.5);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ShadowSettings, MarksSwitchByHeadingRowAndCell)
{
    rows({"壁", "床", "柱"});
    keep_ = {1, 1, 1};
    hidden_ = {1, 1, 1};
    // Casts heading on ○: every casts mark ×; 床's row: casts back to ○ (its
    // receives already ○); 柱's receives cell: ×.
    gScript.steps = {press(3, 1, 1, 161), press(4, 2, 1, 161), press(5, 3, 2, 161), press(6, 1, 1, 161)};
    ASSERT_EQ(runShadow(), 0);
    EXPECT_EQ(casts_, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(receives_, (std::vector<int32_t>{1, 1, 0}));
    // A row of × both ways: its press makes both ○; again, both ×.
    keep_ = {0};
    hidden_ = {0};
    rows({"壁"});
    // Set again because rows() has just put keep 0 and hidden 1, and this case needs both marks
    // off.
    keep_ = {0};
    hidden_ = {0};
    gScript.steps = {press(4, 1, 1, 161), press(6, 1, 1, 161)};
    ASSERT_EQ(runShadow(), 0);
    EXPECT_EQ(casts_, (std::vector<int32_t>{1}));
    EXPECT_EQ(receives_, (std::vector<int32_t>{1}));
}

extern "C" void B0INIT(void);

TEST_F(ShadowSettings, AGroupNameInUseIsRefusedAndTheWaysOutCancel)
{
    B0INIT();
    int32_t taken = 0;
    // The name must be in use before the panel runs, as the check is made when the proposed name
    // is accepted.
    ASSERT_EQ(b0ModelGroupNew("影1", static_cast<int32_t>(std::strlen("影1")), nullptr, &taken), 0);
    rows({"壁"});
    // Accepting the proposed name in use asks again; 影2 is taken.
    gScript.steps = {press(6, 1, 1, 161)};
    gScript.typed = {"影2"};
    ASSERT_EQ(runShadow("影1"), 0);
    EXPECT_EQ(group(), "影2");
    EXPECT_EQ(messages(), (std::vector<std::pair<int32_t, int32_t>>{{10138, 1}}));

    struct Out {
        const char* what;
        std::vector<Step> steps;
        int32_t result, window, event;
    };
    // Unlike the name panel, which hands a click in window 401 back to its caller, this one keeps
    // waiting on it; window 94 serves as the event that is handed back.
    const Out outs[] = {
        {"the cancel button", {press(6, 2, 1, 161)}, 1, 161, -1},
        {"the close box", {{161, 15}}, 1, 161, -1},
        {"a right press elsewhere", {{0, 3}}, 1, 0, -1},
        {"a press in a view window waits", {{401, 1}, press(6, 1, 1, 161)}, 0, 161, -1},
        {"another window's event is left for the caller", {{94, 1}}, 0, 94, 1},
    };
    for (const Out& o : outs) {
        // Only the steps are replaced: 影2 has already been taken from the typed queue, and 影3 is
        // free, so no case here needs a key-in.
        gScript.steps = std::deque<Step>(o.steps.begin(), o.steps.end());
        EXPECT_EQ(runShadow("影3"), o.result) << o.what;
        EXPECT_EQ(window_, o.window) << o.what;
        EXPECT_EQ(event_, o.event) << o.what;
        EXPECT_FALSE(open(161)) << o.what;
    }
}

#endif

}  // namespace panel_test
