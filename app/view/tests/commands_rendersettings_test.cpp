// The rendering dialog (sub-window 38) and the global rendering values
// (sub-window 48) driven by scripted events and key-ins against spies, over
// windows made by awCreateWin; spot-light support moves a window's index
// entries to the other kind with their displays built again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "creation_fixture.h"
#include "drawgen/api.h"
#include "forms/messages.h"
#include "hlwa4/record.h"
#include "hlwa4/recmode.h"
#include "hlwaz/status.h"
#include "kvtest/glrecorder.h"
#include "kvtest/scratchdb.h"
#include "kvtest/viewevents.h"
#include "view/displayhooks.h"
#include "view/dispoptions.h"
#include "view/dispswitch.h"
#include "view/keyset.h"
#include "view/partial.h"
#include "view/register.h"
#include "view/rendersettings.h"
#include "view/services.h"
#include "view/strip2.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/tempdisp.h"
#include "view/toolkithooks.h"
#include "window/glstate.h"
#include "window/winops.h"

namespace rendersettings_test {

using kv::view::table;
using kvtest::ScriptedEvent;
using kvtest::ScriptedEvents;

// Copies the bits, not the value, because the index records carry their floats in int32_t words.
int32_t f2i(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

// Shared state between a test and the hooks. The hooks are lambdas without captures, as plain
// function pointers require, so they reach this through gSpy. A test fills in typed, cell,
// control, checked and defineResult before running a dialog and reads calls, errors, built and
// defined afterwards.
struct Spy {
    std::vector<std::string> calls;
    std::deque<std::string> typed;                    // key-ins, in order
    std::vector<std::pair<int32_t, int32_t>> errors;  // code, value
    std::vector<std::pair<int32_t, int32_t>> built;   // window, key
    std::array<int32_t, 5> cell{};                    // sub, pane, field, row, column
    std::array<int32_t, 3> control{};                 // sub, pane, field
    int32_t checked = 0;
    // Returned by panelDefine; any value but 0 plays a panel that could not be defined.
    int32_t defineResult = 0;
    // Sub-window, x, y, width and height of the last panelDefine call.
    int32_t defined[5] = {};
    double offset = 5.0;
    int32_t ownerRedraws = 0;
};
Spy* gSpy = nullptr;

class Render : public creation_fixture::Windows {
protected:
    Spy spy;
    kvtest::ScratchDatabases dbs;
    void SetUp() override
    {
        kvview::keySetResetAll();
        kvview::dispSwitchReset();
        aoDisplayOptionsReset();
        // Set before the base fixture runs, as the hooks use the pointer without testing it for
        // null.
        gSpy = &spy;
        ScriptedEvents::reset();
        creation_fixture::Windows::SetUp();
        dbs.open("render");
        AoDisplayHooks h{};
        // Stands in for building an element's display: it notes the window and key, hands back a
        // unit box and flags, and reports success. Tests read the notes to learn which records
        // were built again.
        h.elemDisplay = [](int32_t i, int32_t, int32_t key, double*, int32_t, double*, int32_t, double*, int32_t,
                           float* box, int32_t* flags) -> int32_t {
            gSpy->built.emplace_back(aoDispTargets()->t[i].window, key);
            const float b[6] = {0, 0, 0, 1, 1, 0};
            std::memcpy(box, b, sizeof b);
            *flags = 0x3;
            return 0;
        };
        aoSetDisplayHooks(&h);
        kvtest::GlRecorder::get().knowLists(600, 1000);
        ajwResetGlState();
        awCmdFromPopup = 0;
    }
    void TearDown() override
    {
        // The display hooks go first and gSpy last, so a hook that still runs while the base
        // fixture closes its windows finds a live spy.
        aoSetDisplayHooks(nullptr);
        kv::lateTable<DrawGenApi>().install(nullptr);
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
        gSpy = nullptr;
    }
    void install() override
    {
        // Starts from the fixture's own services and replaces only the entries these dialogs use.
        // The tables are handed over at the end, once every entry is filled in.
        ViewServices s = services();
        kv::view::DialogHooks dialog{};
        ScriptedEvents::install(s);
        s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
        kv::view::ElementHooks elements{};
        elements.aoElemColour = [](int32_t, int32_t* list, int32_t*, int32_t, int32_t* words) -> int32_t {
            *list = 0;
            *words = 0;
            return 0;
        };
        elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 1; };
        // The full panel is 30 high. The 2D dialog, with one row fewer, is expected to ask for 15.
        s.panelSize = [](int32_t, int32_t* w, int32_t* h) { *w = 180, *h = 30; };
        s.panelDefine = [](int32_t sub, int32_t x, int32_t y, int32_t w, int32_t h) -> int32_t {
            const int32_t d[5] = {sub, x, y, w, h};
            std::copy(d, d + 5, gSpy->defined);
            return gSpy->defineResult;
        };
        // The comma expression records the call and then yields 0 as the status.
        s.panelOpen = [](int32_t sub) -> int32_t { return gSpy->calls.push_back("open " + std::to_string(sub)), 0; };
        s.panelShow = [](int32_t) -> int32_t { return 0; };
        s.panelClose = [](int32_t sub) { gSpy->calls.push_back("close " + std::to_string(sub)); };
        // Each box becomes one string, such as "box 1:4 ｽﾑｰｽ 0" for pane 1, field 4, unchecked,
        // which tests compare whole.
        dialog.checkBoxSet = [](int32_t, int32_t pane, int32_t field, const char* caption, int32_t checked) {
            gSpy->calls.push_back("box " + std::to_string(pane) + ":" + std::to_string(field) + " " + caption + " " +
                                  std::to_string(checked));
        };
        // One answer serves all boxes; which box an event concerns comes from eventControl.
        dialog.checkBoxGet = [](int32_t, int32_t, int32_t) { return gSpy->checked; };
        dialog.eventControl = [](int32_t* sub, int32_t* pane, int32_t* field) {
            *sub = gSpy->control[0], *pane = gSpy->control[1], *field = gSpy->control[2];
        };
        s.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
            *sub = gSpy->cell[0], *pane = gSpy->cell[1], *field = gSpy->cell[2], *row = gSpy->cell[3],
            *column = gSpy->cell[4];
        };
        // Hands out the scripted key-ins one per call. An empty queue and "<cancel>" both return 1
        // with length 0, so a dialog that asks again after a refused entry ends its asking when
        // the script runs out.
        s.panelKeyIn = [](int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t, char* out,
                          int32_t capacity, int32_t* length, int32_t* source, int32_t* event) -> int32_t {
            if (gSpy->typed.empty()) return *length = 0, 1;
            const std::string t = gSpy->typed.front();
            gSpy->typed.pop_front();
            if (t == "<cancel>") return *length = 0, 1;
            *length = std::min(static_cast<int32_t>(t.size()), capacity - 1);
            // At most capacity - 1 bytes are copied, and the length tells the caller where the
            // text ends.
            std::copy_n(t.data(), *length, out);
            *source = 0;
            *event = -1;
            return 0;
        };
        azmSetErrorSink([](const char*, int32_t code, int32_t value) { gSpy->errors.push_back({code, value}); });
        // Points are read from the same script as other events, so one queue fixes the order of
        // everything a dialog receives.
        s.pointInput = [](int32_t* source, int32_t* event, double*) -> int32_t {
            ScriptedEvents::readEvent(source, event);
            return 0;
        };
        s.slotRootWindow = [](int32_t which) -> int32_t { return which == 1 ? 2 : 0; };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&s);
        kv::view::setDialogHooks(&dialog);
        // Keeps the real drawing interface except for the shadow offset, which is kept in the spy.
        // It begins at 5, the value the first global cases expect.
        DrawGenApi d = kv::drawgen::api();
        d.bhGetShadowOffset = [] { return gSpy->offset; };
        d.bhSetShadowOffset = [](double v) { gSpy->offset = v; };
        kv::lateTable<DrawGenApi>().install(&d);
    }
    static int32_t element()
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4ck(&id), 0);
        return id;
    }
    // Registers a key in window w and returns the key set made for it. Own sets are switched on
    // for this one call only, so that each entered key has its own set and later registrations are
    // not affected.
    static KeySetNo enter(int32_t w, int32_t key, int32_t flags = 3)
    {
        aoOwnSetsForAll(1);
        const int32_t in[4] = {key, 0, flags, f2i(0.65f)};
        int32_t set = 0;
        EXPECT_EQ(alect2(w, in, &set, 1), 0);
        aoOwnSetsForAll(0);
        return set;
    }
    // Puts a record for the key into a set, as 11 words: the key in word 0, 1.0f as bits in words
    // 4 and 5, and in word 7 the same flags that the elemDisplay hook reports.
    static void put(KeySetNo set, int32_t key)
    {
        std::vector<int32_t> r(11, 0);
        r[0] = key;
        r[4] = r[5] = f2i(1.0f);
        r[7] = 0x3;
        ASSERT_EQ(aoIdxPutOver(set, r.data(), 1), 0);
    }
    // Only the found count matters; the entry itself is read into e and dropped.
    static bool inIndex(int32_t w, int32_t key)
    {
        int32_t e[5] = {}, found = 0;
        aoIdxLookup(w, key, e, &found);
        return found == 1;
    }
    // A press on a cell of the dialog, and the key event of key k.
    void cell(int32_t sub, int32_t pane, int32_t field) { spy.cell = {sub, pane, field, 1, 1}; }
    // The key code travels in the last field, so key(38, 13) is Enter pressed in sub-window 38.
    static ScriptedEvent key(int32_t sub, int32_t k) { return ScriptedEvent{sub, 30, 0, 0, k}; }
};

// The dialog's rows follow the window's display: a 3D window offers spot-light
// support above smoothing, a 2D window smoothing only and never changes kind.
TEST_F(Render, RowsFollowTheDisplayAndUnchangedBoxesChangeNothing)
{
    ASSERT_EQ(make(1, 6), 0);  // axonometric: 3D
    ASSERT_EQ(make(3, 1), 0);  // a plan window shown in 2D
    // Row 2 is window 3. Only this entry makes it a 2D window; window 1 keeps 3 there, as checked
    // next.
    table().viewOptions[2][1] = 2;
    ASSERT_EQ(table().viewOptions[0][1], 3);
    // Field numbers depend on the window: smoothing is 1:4 below the spot-light row in 3D, but 1:1
    // where it is the only box. The same control therefore means different things in the two
    // windows.
    const struct {
        int32_t window, rows;
        std::vector<std::string> boxes;
    } cases[] = {{1, 30, {"box 1:1 ｽﾎﾟｯﾄ対応 0", "box 1:4 ｽﾑｰｽ 0"}}, {3, 15, {"box 1:1 ｽﾑｰｽ 0"}}};
    for (const auto& c : cases) {
        spy.calls.clear();
        // Kept to show that Enter with unchanged boxes does not count up the window's serial.
        const int32_t serial = table().viewSerial[c.window - 1];
        ScriptedEvents::queue = {key(38, 13)};
        int32_t w = c.window, event = 0;
        double p[3] = {};
        EXPECT_EQ(awrset(&w, &event, p), 0);
        EXPECT_EQ(event, -1) << "Enter";
        EXPECT_EQ(spy.defined[4], c.rows);
        // The panel's top is its height above the lower edge, so a picture 300 high with 30 rows
        // gives y = 270. The point is then converted to screen coordinates in place.
        int32_t at[2] = {152, kv::view::clientHeight(c.window) - c.rows};
        ajwClientToScreen(table().canvasWnd[c.window - 1], at, 1, at);
        EXPECT_EQ(spy.defined[1], at[0]);
        EXPECT_EQ(spy.defined[2], at[1]) << "on the lower edge of the picture";
        std::vector<std::string> boxes;
        for (const auto& s : spy.calls)
            if (s.rfind("box", 0) == 0) boxes.push_back(s);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(spy.calls.back(), "close 38");
        EXPECT_EQ(table().viewSerial[c.window - 1], serial) << "no repaint";
        EXPECT_EQ(viewBusy, 0);
    }
    // Smoothing switched on in the 2D window: applied at OK, the kind kept.
    spy.control = {38, 1, 1};
    // In this window control 1:1 is the smoothing box, so the switch is set while the kind stays
    // 3.
    spy.checked = 1;
    ScriptedEvents::queue = {{38, 301}, {38, 15}};
    int32_t w = 3, event = 0;
    double p[3] = {};
    EXPECT_EQ(awrset(&w, &event, p), 0);
    EXPECT_EQ(table().renderSwitches[2][2], 1);
    EXPECT_EQ(table().kind[2], 3);
    // Exactly one repaint over both runs, which confirms that the earlier run with unchanged boxes
    // added none.
    EXPECT_EQ(table().viewSerial[2], 1);
}

// Numbers typed in the pitch cell: text that is no number and values not above
// 0 are refused and asked again; a taken pitch stays when the dialog is
// cancelled, and the boxes are not applied.
TEST_F(Render, ThePitchAppliesAtOnceAndStaysWhenTheBoxesAreCancelled)
{
    ASSERT_EQ(make(1, 6), 0);
    EXPECT_EQ(ajwGetSpotPitch(), 1000.0) << "the initial pitch";
    // All three entries are used up by one click on the cell, because a refused entry is asked for
    // again. "0" and "12x" each add an error, and the comma in "1,000.5" is taken as a group
    // separator.
    spy.typed = {"0", "12x", "1,000.5"};
    spy.control = {38, 1, 1};
    spy.checked = 1;
    // The box is changed before the pitch is typed, so the cancel has a pending change to drop
    // while the pitch is already in force.
    ScriptedEvents::queue = {{38, 301}, {38, 1}, {401, 3}};
    cell(38, 2, 1);
    int32_t w = 1, event = 0;
    double p[3] = {};
    EXPECT_EQ(awrset(&w, &event, p), 0);
    EXPECT_EQ(ajwGetSpotPitch(), 1000.5);
    ASSERT_EQ(spy.errors.size(), 2u);
    EXPECT_EQ(spy.errors[0], (std::pair<int32_t, int32_t>{4001, 1}));
    EXPECT_EQ(spy.errors[1].first, 32);
    EXPECT_EQ(event, -1) << "the right click";
    EXPECT_EQ(table().kind[0], 3) << "the box is not applied";
    EXPECT_EQ(table().viewSerial[0], 0);

    // A click in another sub-window ends the dialog as OK and is left to the caller.
    spy.checked = 1;
    // Control 1:4 is smoothing in a 3D window, so ending as OK sets the switch and leaves the kind
    // at 3.
    spy.control = {38, 1, 4};
    ScriptedEvents::queue = {{38, 301}, {61, 1}};
    // The dialog writes the source of its last event back through w, as the 61 below shows, so the
    // window number must be set again before each call.
    w = 1;
    EXPECT_EQ(awrset(&w, &event, p), 0);
    EXPECT_EQ(w, 61);
    EXPECT_EQ(event, 1);
    EXPECT_EQ(table().renderSwitches[0][2], 1);
    EXPECT_EQ(table().kind[0], 3);
}

// Spot-light support switched on: every entry of the window's index is
// registered again under kind 4 and the displays of its records built again,
// the window repainted once.
TEST_F(Render, SpotSupportMovesEveryEntryToTheOtherKind)
{
    ASSERT_EQ(make(1, 6), 0);
    // Creates the pseudo entry with key -2, which has to move along with the real elements.
    ASSERT_EQ(aoIdxInitPseudo(1), 0);
    const int32_t a = element(), b = element(), figA = element(), figB = element();
    // Each element's own set holds one figure record. Those figures, not the elements, are the
    // keys looked for among the builds.
    put(enter(1, a), figA);
    put(enter(1, b), figB);
    ASSERT_TRUE(inIndex(1, -2));
    // Drops the builds caused by the setup, leaving only those made by the change of kind.
    spy.built.clear();
    spy.control = {38, 1, 1};
    spy.checked = 1;
    ScriptedEvents::queue = {{38, 301}, key(38, 13)};
    int32_t w = 1, event = 0;
    double p[3] = {};
    EXPECT_EQ(awrset(&w, &event, p), 0);
    EXPECT_EQ(table().kind[0], 4);
    EXPECT_EQ(table().viewSerial[0], 1);
    for (const int32_t key : {a, b, -2}) EXPECT_TRUE(inIndex(1, key)) << key;
    // A record may be built more than once and in any order, so the keys are sorted and made
    // unique, and only their presence is tested.
    std::vector<int32_t> keys;
    for (const auto& [win, key] : spy.built)
        if (win == 1) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    EXPECT_TRUE(std::find(keys.begin(), keys.end(), figA) != keys.end());
    EXPECT_TRUE(std::find(keys.begin(), keys.end(), figB) != keys.end());
    // Starting from -1 shows that the 0 was written by the call and is not left over.
    int32_t mode = -1;
    awGetDrawMode(1, &mode);
    EXPECT_EQ(mode, 0) << "the draw mode is put back";

    // And back again.
    spy.checked = 0;
    // Clearing the box takes the reverse path: the kind returns to 3 and the same three keys must
    // still be found.
    ScriptedEvents::queue = {{38, 301}, key(38, 13)};
    w = 1;
    EXPECT_EQ(awrset(&w, &event, p), 0);
    EXPECT_EQ(table().kind[0], 3);
    for (const int32_t key : {a, b, -2}) EXPECT_TRUE(inIndex(1, key)) << key;
}

// A set held while its lists are built outlives a release until the hold ends;
// a second hold while one is held is ignored.
TEST_F(Render, AHeldSetIsReleasedWhenItsHoldEnds)
{
    ASSERT_EQ(make(1, 6), 0);
    const int32_t a = element(), b = element(), fig = element();
    const KeySetNo first = enter(1, a), second = enter(1, b);
    // The same figure goes into both sets, so each read below depends only on whether its set
    // still exists.
    put(first, fig);
    put(second, fig);
    int32_t rec[11];
    aoIdxHold(first);
    // This hold has no effect because first is already held, which the immediate release of second
    // confirms at the end.
    aoIdxHold(second);
    // The release is only remembered: the set stays readable until its own hold ends. Ending the
    // hold of second must not trigger it.
    aoIdxRelease(first);
    EXPECT_EQ(aoIdxGet(first, fig, rec), 0) << "held";
    aoIdxUnhold(second);
    EXPECT_EQ(aoIdxGet(first, fig, rec), 0) << "not the held set";
    aoIdxUnhold(first);
    azerr = 0;
    EXPECT_NE(aoIdxGet(first, fig, rec), 0) << "released at the end of its hold";
    aoIdxRelease(second);
    EXPECT_NE(aoIdxGet(second, fig, rec), 0) << "never held";
    // The failed reads were expected, so their error number is cleared before teardown.
    azerr = 0;
}

TEST_F(Render, FailuresCloseWhatWasOpenedAndGiveBackTheBusySwitch)
{
    ASSERT_EQ(make(1, 6), 0);
    spy.calls.clear();  // making it current closed the window-bound panel
    // Defining the panel comes before opening it, so a failure here must leave no open or close in
    // the calls, and the busy switch must be back at 0.
    spy.defineResult = 1;
    int32_t w = 1, event = 0;
    double p[3] = {};
    azerr = 0;
    EXPECT_EQ(awrset(&w, &event, p), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(viewBusy, 0);
    EXPECT_TRUE(spy.calls.empty()) << "nothing opened";
}

// The global values: both numbers taken at once, the spot-light windows drawn
// again, the drawing marked changed only when a value was taken.
TEST_F(Render, GlobalValuesMarkTheDrawingChangedOnlyWhenTaken)
{
    ASSERT_EQ(make(1, 6), 0);
    ASSERT_EQ(make(2, 6), 0);
    // Window 2 becomes a spot-light window directly in the table. Window 1 stays at kind 3 to show
    // that other windows are not drawn again.
    table().kind[1] = 4;
    // The cases build on each other: the pitch of 250 from the third stays for the rest, and the
    // serial runs on through 0, 0, 1, 2, 3. In the fourth, "-1" is refused and "7.5" taken within
    // one click. The last, on field 5, takes no number and leaves the drawing unmarked, yet still
    // counts a redraw.
    const struct {
        std::vector<std::string> typed;
        std::vector<int32_t> fields;
        double pitch, offset;
        int32_t marked, serial;
    } cases[] = {
        {{}, {}, 1000, 5, 0, 0},      {{"<cancel>"}, {1}, 1000, 5, 0, 0},
        {{"250"}, {1}, 250, 5, 1, 1}, {{"-1", "7.5"}, {2}, 250, 7.5, 1, 2},
        {{}, {5}, 250, 7.5, 0, 3},
    };
    for (const auto& c : cases) {
        // Clears the changed mark, so the flag read at the end belongs to this case alone.
        m_a4hset();
        spy.typed.assign(c.typed.begin(), c.typed.end());
        ScriptedEvents::queue.clear();
        // Only the number of fields counts here, one click for each. The cell that is clicked is
        // set from the first field further down.
        for (const int32_t f : c.fields) {
            (void)f;
            ScriptedEvents::queue.push_back({48, 1});
        }
        // The closing event of every case; without it the script would hold nothing that ends the
        // dialog.
        ScriptedEvents::queue.push_back({48, 7});
        if (!c.fields.empty()) cell(48, 1, c.fields[0]);
        int32_t source = 0, event = 0;
        EXPECT_EQ(awrpra(&source, &event), 0);
        EXPECT_EQ(event, -1);
        EXPECT_EQ(ajwGetSpotPitch(), c.pitch);
        EXPECT_EQ(spy.offset, c.offset);
        int32_t flag = -1;
        m_a4hck2(&flag);
        EXPECT_EQ(flag, c.marked) << c.pitch << " " << c.offset;
        EXPECT_EQ(table().viewSerial[1], c.serial) << "the kind-4 window counts a redraw";
        EXPECT_EQ(table().viewSerial[0], 0);
        EXPECT_EQ(spy.calls.back(), "close 48");
    }
}

}  // namespace rendersettings_test
