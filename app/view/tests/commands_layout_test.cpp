// Window numbers, layouts, the partner window, the cascade/multi switch and
// the command strips, on a headless main frame whose MDI client is 1200 x
// 800 with frame borders of 4.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "creation_fixture.h"
#include "forms/messages.h"
#include "view/displayhooks.h"
#include "view/history.h"
#include "view/hooks.h"
#include "view/transform.h"
#include "view/journal.h"
#include "view/layout.h"
#include "view/strip2.h"
#include "view/switch.h"
#include "view/viewcmd.h"
#include "view/winsettings.h"
#include "view/winslots.h"
#include "window/winops.h"
#include "shell/api.h"
#include "view/winhooks.h"

namespace layout_test {

using kv::view::exists;
using kv::view::table;
using Rect = std::array<int32_t, 4>;

// A small undo journal: steps of window records, replayed by awundo.
struct Step {
    // Taken from the outermost begin; captions of nested begins are dropped.
    std::string caption;
    // Records laid end to end as kind, count, words, count. Kind 9 with the single word 1 would be
    // stored as 9, 1, 1, 1. The count on both sides lets a reader walk from either end.
    std::vector<int32_t> words;
};
// Begins may nest. Only the end that brings the depth back to 0 stores the open step, and only an
// abort that does so is counted. A depth of 0 after a call therefore proves that its begins and
// ends were balanced.
struct Journal {
    std::vector<Step> steps;
    Step open;
    int32_t depth = 0, aborted = 0;
};

// The hooks installed by the fixture read their answers from here and write what they saw back. A
// test steers the view code by changing these fields in mid-run.
struct Watch {
    Journal journal;
    int32_t drawing = 1;
    std::set<int32_t> reserved;
    // The frame opening that is to fail, counted from 1 over the whole test. The counter is raised
    // before the comparison, so 0 lets them all succeed.
    int32_t failFrameAt = 0, frames = 0;
    std::vector<int32_t> errors;
    std::vector<int32_t> repaints;
    // Strip icons: width and text of each.
    std::vector<std::pair<int32_t, std::string>> icons;
};
// One static instance, reachable from hook lambdas that cannot capture. It lives through the whole
// run, so install() must reset it for the next test.
Watch& watch()
{
    static Watch w;
    return w;
}

using OpenFrame = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, kvui::Hwnd*, kvui::Hwnd*);
// Keeps the frame opener that was in place before the hook below replaces it, so the hook can
// count an opening and still make a real frame.
OpenFrame& coreOpen()
{
    static OpenFrame f = nullptr;
    return f;
}

class Layouts : public creation_fixture::Windows {
protected:
    // Hook tables are copied, changed and set back whole, so entries not named here keep their
    // former behaviour. The frame opener has to be saved before its table is replaced, or the hook
    // would have nothing to pass the call on to.
    void install() override
    {
        watch() = Watch{};
        awSetViewServices(nullptr);
        kv::view::setDisplayListHooks(nullptr);
        coreOpen() = kv::view::frameHooks().openFrame;
        ViewServices s = services();
        kv::view::StripMenuHooks strips = kv::view::stripMenuHooks();
        {
            kv::view::DrawingHooks drawing = kv::view::drawingHooks();
            drawing.drawingOpen = [] { return watch().drawing; };
            kv::view::setDrawingHooks(&drawing);
        }
        // The strip's buttons below name no menu items to take tips from.
        strips.popupTips = [](int32_t, int32_t) {};
        s.windowReserved = [](int32_t n) -> int32_t { return watch().reserved.count(n) ? 1 : 0; };
        azmSetErrorSink([](const char*, int32_t code, int32_t) { watch().errors.push_back(code); });
        kv::view::FrameHooks frames = kv::view::frameHooks();
        frames.openFrame = [](int32_t n, int32_t x, int32_t y, int32_t w, int32_t h, kvui::Hwnd* f, kvui::Hwnd* c) {
            // The failure is returned before the real opener runs, so the failed window leaves no
            // frame behind.
            if (++watch().frames == watch().failFrameAt) return int32_t{1};
            return coreOpen()(n, x, y, w, h, f, c);
        };
        kv::view::setFrameHooks(&frames);
        ShellApi undoSteps = kv::shell::api();
        undoSteps.undoBegin = [](const char* caption) -> int32_t {
            Journal& j = watch().journal;
            // The depth is tested before it is raised, so only the outermost begin starts a fresh
            // step and clears the open records.
            if (j.depth++ == 0) j.open = Step{caption, {}};
            return 0;
        };
        undoSteps.undoEnd = []() -> int32_t {
            Journal& j = watch().journal;
            // An end without a begin is ignored instead of driving the depth below 0.
            if (j.depth > 0 && --j.depth == 0) j.steps.push_back(j.open);
            return 0;
        };
        undoSteps.undoAbort = []() -> int32_t {
            Journal& j = watch().journal;
            // The open step is left where it is and not stored; the next outermost begin
            // overwrites it.
            if (j.depth > 0 && --j.depth == 0) ++j.aborted;
            return 0;
        };
        s.undoJournalWindow = [](int32_t kind, const int32_t* words, int32_t n) -> int32_t {
            auto& w = watch().journal.open.words;
            w.push_back(kind);
            w.push_back(n);
            w.insert(w.end(), words, words + n);
            w.push_back(n);
            return 0;
        };
        strips.stripButton = [](int32_t, int32_t, int32_t index, ViewStripButton* out) -> int32_t {
            const auto& icons = watch().icons;
            // Index counts from 0 while the item number written below counts from 1. Returning 1
            // past the last icon tells the caller where the strip ends.
            if (index < 0 || index >= static_cast<int32_t>(icons.size())) return 1;
            *out = ViewStripButton{};
            out->item = index + 1;
            out->width = icons[static_cast<size_t>(index)].first;
            out->height = 18;
            const std::string& t = icons[static_cast<size_t>(index)].second;
            std::copy(t.begin(), t.end(), out->text);
            // The text is copied without a terminator of its own, so its length is passed beside
            // it.
            out->textLength = static_cast<int32_t>(t.size());
            return 0;
        };
        strips.stripPane = [](int32_t n, kvui::Hwnd* pane, int32_t* width, int32_t* height) -> int32_t {
            *pane = table().canvasWnd[n - 1];
            *width = 200;
            *height = 18;
            // A window without a canvas has no strip, reported as 1.
            return *pane ? 0 : 1;
        };
        kv::view::DisplayListHooks lists{};
        lists.repaint = [](int32_t n) { watch().repaints.push_back(n); };
        // The icons are sizes and names only: no menu database holds their pictures.
        strips.itemPicture = [](int32_t, double*, int32_t, int32_t* words) -> int32_t { return *words = 0, 1; };
        strips.statePicture = [](const char*, double*, int32_t, int32_t* words) -> int32_t { return *words = 0, 1; };
        kv::lateTable<ShellApi>().install(&undoSteps);
        kv::view::setDisplayListHooks(&lists);
        awSetViewServices(&s);
        kv::view::setStripMenuHooks(&strips);
        // The MDI client of 1200 x 800.
        int32_t x = 0, y = 0, w = 0, h = 0;
        // The client size cannot be set directly. The main frame is resized by the difference
        // between the wanted and the present client, so its borders and bars need not be known.
        // With a client of 1000 across, the frame grows by 200.
        ajwMdiClientRect(&x, &y, &w, &h);
        kvui::Rect outer;
        kvui::getWindowRect(seen().main, &outer);
        kvui::moveWindow(seen().main, 0, 0, outer.width() + 1200 - w, outer.height() + 800 - h, true);
        // Must follow the move, so that the stored client rectangle is the new one.
        awUpdateClientRect();
    }
    static creation_fixture::Seen& seen() { return creation_fixture::seen(); }

    // Left, bottom, right, top in pixels with y running down. The client rectangle begins below
    // the 18-pixel command strip, so the strip is added back at the top to compare with the space
    // a layout hands out.
    static Rect rectOf(int32_t n)
    {
        const auto& r = table().clientRect[n - 1];
        return {r[0], r[1], r[2], r[3] - 18};
    }
    static std::vector<int32_t> open()
    {
        std::vector<int32_t> out;
        for (int32_t n = 1; n <= kv::view::kWindows; ++n)
            if (exists(n)) out.push_back(n);
        return out;
    }
    // Builds a layout and optionally hands back its windows in slot order. The array starts at
    // zero, so an unfilled slot reads as no window.
    int32_t build(int32_t code, std::array<int32_t, 4>* wins = nullptr)
    {
        std::array<int32_t, 4> w{};
        int32_t e = 5, v = 5;
        const int32_t r = awBuildLayoutPlain(code, w.data(), &e, &v);
        if (wins) *wins = w;
        return r;
    }
    // A free window of function f with its frame at rect.
    int32_t freeAt(int32_t n, int32_t f, Rect r) { return awCreateWin(n, f, r.data(), 100, 1); }
    // Replays the last stored step, which stays in the journal, so the same words serve for undo
    // and then redo. Direction 1 undoes; the tests use 0 and 2 to redo.
    void replay(int32_t direction)
    {
        auto& words = watch().journal.steps.back().words;
        awundo(direction, words.data(), static_cast<int32_t>(words.size()));
    }
};

TEST_F(Layouts, DrawingAreaAndWindowNumbers)
{
    int32_t area[4];
    awGetDrawArea(area);
    EXPECT_EQ(awFrameBorderX, 4);
    EXPECT_EQ(awFrameBorderY, 4);
    awSetArrangeLock(1);
    awGetDrawArea(area);
    // The client of 1200 by 800 less a border of 4 on each side, as left, bottom, right, top.
    EXPECT_EQ((Rect{area[0], area[1], area[2], area[3]}), (Rect{4, 796, 1196, 4}));

    // Numbers 1 and 3 are taken, leaving 2 as the lowest free one. Once 2 is reserved, the search
    // must go on past 3 to 4.
    ASSERT_EQ(freeAt(1, 1, {10, 300, 300, 10}), 0);
    ASSERT_EQ(freeAt(3, 1, {20, 300, 300, 20}), 0);
    int32_t n = -1;
    EXPECT_EQ(awgwid(&n), 0);
    EXPECT_EQ(n, 2);
    watch().reserved = {2};
    EXPECT_EQ(awgwid(&n), 0);
    EXPECT_EQ(n, 4) << "a number a drawing keeps is not handed out";
    // Without an open drawing the number is set to 0 and the call fails, though free numbers
    // remain.
    watch().drawing = 0;
    EXPECT_EQ(awgwid(&n), 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(watch().errors.back(), 10035);
}

TEST_F(Layouts, FortyWindowsAndEveryNumberTaken)
{
    // Registers table entries only up to the limit for ordinary windows. Numbers up to 100 exist,
    // so the clone search still finds 41.
    for (int32_t n = 1; n <= 40; ++n) ASSERT_EQ(fake(n, 3, 1), n);
    int32_t n = -1;
    EXPECT_EQ(awgwid(&n), 2);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(watch().errors.back(), 10034);
    EXPECT_EQ(awgwid2(&n), 0);
    EXPECT_EQ(n, 41) << "clones have no 40-window limit";
    for (int32_t k = 41; k <= 100; ++k) ASSERT_EQ(fake(k, 3, 1), k);
    // Preset to -1 so that the 0 expected below is known to be written by the failing call.
    n = -1;
    EXPECT_EQ(awgwid2(&n), 2) << "no free number is a failure, never window 0";
    EXPECT_EQ(n, 0);
    EXPECT_EQ(azerr, 2);
    for (int32_t k = 1; k <= 100; ++k) awUnregisterWin(k);
}

// One row per layout. A current slot of -1 leaves the current window unchecked.
struct LayoutCase {
    int32_t code;
    std::vector<Rect> rects;  // in slot order
    std::vector<int32_t> funcs;
    int32_t layoutCode;
    int32_t current;  // slot of the current window
};

TEST_F(Layouts, FixedLayoutsFillTheArea)
{
    // Neighbouring frames leave 8 pixels between them, a border of 4 from each: halves run 4 to
    // 596 and 604 to 1196. Layout 10001 instead gives the left window 888 pixels and the right
    // column 296, three to one.
    const std::vector<LayoutCase> cases = {
        {10000,
         {{4, 396, 596, 4}, {604, 396, 1196, 4}, {4, 796, 596, 404}, {604, 796, 1196, 404}},
         {1, 6, 2, 2},
         1,
         0},
        {10001, {{4, 796, 892, 4}, {900, 396, 1196, 4}, {900, 796, 1196, 404}}, {5, 1, 2}, 2, 0},
        {10003, {{4, 796, 596, 4}, {604, 796, 1196, 4}}, {5, 1}, 3, 0},
        {10004, {{4, 396, 1196, 4}, {4, 796, 1196, 404}}, {5, 1}, 4, 1},
        {20003, {{4, 796, 1196, 4}}, {3}, 5, -1},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.code);
        std::array<int32_t, 4> wins{};
        ASSERT_EQ(build(c.code, &wins), 0);
        // The cases run on one fixture without closing anything between them, so an exact count
        // also proves that the layout before was cleared away.
        EXPECT_EQ(open().size(), c.rects.size()) << "the windows before are closed";
        for (size_t k = 0; k < c.rects.size(); ++k) {
            ASSERT_TRUE(exists(wins[k]));
            EXPECT_EQ(rectOf(wins[k]), c.rects[k]) << "slot " << k + 1;
            EXPECT_EQ(table().func[wins[k] - 1], c.funcs[k]);
        }
        EXPECT_EQ(awLayoutCode, c.layoutCode);
        if (c.current >= 0) { EXPECT_EQ(awCurWin, wins[static_cast<size_t>(c.current)]); }
        EXPECT_EQ(awLayoutLock, 1);
        EXPECT_EQ(seen().greys.back(), 1) << "the arrangement items are greyed";
    }
}

TEST_F(Layouts, FourWindowsTakeTheirViewsAndUndoRedo)
{
    std::array<int32_t, 4> wins{};
    ASSERT_EQ(build(10000, &wins), 0);
    EXPECT_EQ(wins, (std::array<int32_t, 4>{1, 2, 3, 4}));
    // Slot 4 starts from default view 3 although its window function is 2, so the view cannot be
    // derived from the function.
    const int32_t views[4] = {1, 6, 2, 3};
    for (int k = 0; k < 4; ++k) {
        const auto* dv = kv::view::defaultView(views[k]);
        EXPECT_EQ(table().viewFrame[wins[static_cast<size_t>(k)] - 1], dv->frame) << "slot " << k + 1;
    }
    // The four creations nest inside one step, so a single undo takes the whole layout back.
    ASSERT_EQ(watch().journal.steps.size(), 1u);
    EXPECT_EQ(watch().journal.steps[0].caption, "ウィンドウ生成");

    replay(1);
    EXPECT_TRUE(open().empty()) << "undo deletes the four windows";
    EXPECT_EQ(awLayoutCode, 0);
    replay(0);
    // Redo must give the windows their old numbers, since other journal records refer to windows
    // by number.
    EXPECT_EQ(open(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(awLayoutCode, 1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(table().func[k], awLayout4Funcs[k]);
}

TEST_F(Layouts, RefusedAndFailedLayoutsLeaveNothing)
{
    // Function 12 is a sheet window, which this layout does not accept. The refusal comes before
    // the undo step is begun, hence no abort is counted.
    awLayout4Funcs[1] = 12;
    EXPECT_EQ(build(10000), 2);
    EXPECT_TRUE(open().empty());
    EXPECT_TRUE(watch().journal.steps.empty());
    EXPECT_EQ(watch().journal.aborted, 0) << "refused before anything began";
    // The function table is global and has to be valid again for the build below.
    awLayout4Funcs[1] = 6;

    // The refused build opened no frame, so the third opening is the third slot of the next build.
    // By then two windows exist and a step is open, and both must be undone.
    watch().failFrameAt = 3;
    EXPECT_EQ(build(10000), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_TRUE(open().empty()) << "the two windows made are closed again";
    EXPECT_TRUE(watch().journal.steps.empty());
    EXPECT_EQ(watch().journal.aborted, 1);
    EXPECT_EQ(watch().journal.depth, 0);
}

TEST_F(Layouts, FreeWindowsCascadeAndCloseALayout)
{
    ASSERT_EQ(build(10003), 0);
    ASSERT_EQ(open().size(), 2u);
    std::array<int32_t, 4> wins{};
    // A free window cannot stand beside a fixed layout: the two tiled windows close, the layout
    // code returns to 0 and the cascade starts at the area's corner.
    ASSERT_EQ(build(5, &wins), 0);
    EXPECT_EQ(open(), (std::vector<int32_t>{wins[0]}));
    EXPECT_EQ(awLayoutCode, 0);
    const Rect first = rectOf(wins[0]);
    EXPECT_EQ(first[0], awAreaLeft);
    EXPECT_EQ(first[3], awAreaTop);

    // The offset of one cascade step, just enough to leave the caption of the window beneath
    // visible.
    const int32_t step = awFrameBorderY + awChildCaption;
    ASSERT_EQ(build(1, &wins), 0);
    EXPECT_EQ(rectOf(wins[0])[0], awAreaLeft + step);
    EXPECT_EQ(rectOf(wins[0])[3], awAreaTop + step);
    // Set by hand just over the limit to reach the restart without opening a long row of windows.
    awCascadeX = 201;
    ASSERT_EQ(build(1, &wins), 0);
    EXPECT_EQ(rectOf(wins[0])[0], awAreaLeft) << "past 200 the cascade starts again";

    // Code -1 replaces everything open by one maximised window of function 1.
    ASSERT_EQ(build(-1, &wins), 0);
    EXPECT_EQ(open(), (std::vector<int32_t>{wins[0]}));
    EXPECT_EQ(table().func[wins[0] - 1], 1);
    EXPECT_EQ(table().shownMaximised[wins[0] - 1], 1);
}

TEST_F(Layouts, PartnerWindow)
{
    ASSERT_EQ(freeAt(1, 1, {10, 300, 300, 10}), 0);
    // The partner window is made for the current window, so this choice decides what the pair's
    // second entry holds.
    awSwitchToWin(1);
    std::array<int32_t, 4> wins{};
    ASSERT_EQ(build(1000, &wins), 0);
    const int32_t master = wins[0];
    ASSERT_TRUE(exists(master));
    EXPECT_EQ(table().func[master - 1], 1001);
    EXPECT_EQ(partnerMaster, master);
    EXPECT_EQ(awPartnerPair[1], 1);
    const Rect r = rectOf(master);
    EXPECT_EQ(r[2] - r[0], 200);
    EXPECT_EQ(r[1] - r[3], 200);
    EXPECT_EQ(r[2], 1200) << "at the top right";
    // Taken after the first creation, which is journaled. Asking again or showing a hidden partner
    // must add nothing to it.
    const size_t steps = watch().journal.steps.size();

    ASSERT_EQ(build(1000, &wins), 0);
    EXPECT_EQ(wins[0], master) << "again: the same window";
    // The sign carries the visibility: a negative number is a hidden master that still exists.
    // Asking for a partner turns it positive again and makes no new window.
    partnerMaster = -master;
    ASSERT_EQ(build(1000, &wins), 0);
    EXPECT_EQ(wins[0], master) << "a hidden partner is shown again";
    EXPECT_EQ(partnerMaster, master);
    EXPECT_EQ(watch().journal.steps.size(), steps) << "no undo step for either";

    // Closing must clear both the master number and the pair, or the next request would refer to a
    // window that is gone.
    awwwdd(master);
    EXPECT_EQ(partnerMaster, 0) << "closing the master clears the pair";
    EXPECT_EQ(awPartnerPair[0], 0);
}

TEST_F(Layouts, PartnerOfADrawingWindowAndFittedTableFunctions)
{
    ASSERT_EQ(freeAt(1, 11, {10, 300, 300, 10}), 0);
    awSwitchToWin(1);
    std::array<int32_t, 4> wins{};
    ASSERT_EQ(build(1000, &wins), 0);
    EXPECT_EQ(table().func[wins[0] - 1], 1001);
    EXPECT_EQ(awPartnerPair[1], 0) << "a drawing window has no partner";

    awNewWinScaleMode = 1;
    // Function 1001 belongs to the partner window. In a fixed layout the slot is opened with plain
    // function 1 instead.
    awLayout4Funcs[0] = 1001;
    ASSERT_EQ(build(10000, &wins), 0);
    EXPECT_EQ(table().func[wins[0] - 1], 1);
    EXPECT_EQ(awNewWinScaleMode, 1) << "the scale mode is back";
}

TEST_F(Layouts, CascadeMultiSwitch)
{
    // Two windows side by side or stacked by their corners.
    const struct {
        Rect a, b;
        // The larger offset between the two top left corners decides. In the first pair it is 290
        // across against 30 down, giving code 3, side by side. In the second it is 30 against 290,
        // giving code 4, one above the other.
        int32_t code;
    } pairs[] = {{{10, 200, 200, 10}, {300, 230, 500, 40}, 3}, {{10, 200, 200, 10}, {40, 500, 200, 300}, 4}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.code);
        awSetArrangeLock(0);
        ASSERT_EQ(freeAt(1, 1, p.a), 0);
        ASSERT_EQ(freeAt(2, 1, p.b), 0);
        awSwitchToWin(1);
        EXPECT_EQ(awchgwin(), 0);
        EXPECT_EQ(awLayoutCode, p.code);
        awDeleteWin(1);
        awDeleteWin(2);
        // Cleared by hand so that the second pair starts as free windows; with a layout code set,
        // the switch would go the other way.
        awLayoutCode = 0;
    }

    awSetArrangeLock(0);
    for (int32_t n = 1; n <= 3; ++n) ASSERT_EQ(freeAt(n, 1, {10 * n, 200, 200, 10 * n}), 0);
    // Makes the highest number current, so that its place at the top left cannot come from
    // numbering order.
    awSwitchToWin(3);
    ASSERT_EQ(awchgwin(), 0);
    EXPECT_EQ(rectOf(3)[0], awAreaLeft) << "the current window goes top left";
    EXPECT_EQ(rectOf(3)[3], awAreaTop);
    EXPECT_EQ(awLayoutCode, 2);
    EXPECT_EQ(watch().journal.steps.back().caption, "ｶｽｹｰﾄﾞ/ﾏﾙﾁ切替");

    // Two more make five windows, one more than the largest layout has slots. The switch must
    // refuse before it journals anything.
    ASSERT_EQ(freeAt(4, 1, {10, 200, 200, 10}), 0);
    ASSERT_EQ(freeAt(5, 1, {10, 200, 200, 10}), 0);
    const size_t steps = watch().journal.steps.size();
    EXPECT_EQ(awchgwin(), 1);
    EXPECT_EQ(watch().errors.back(), 21022);
    EXPECT_EQ(watch().journal.steps.size(), steps);
}

TEST_F(Layouts, TiledBackToFreeAndUndo)
{
    ASSERT_EQ(build(10000), 0);
    const Rect before = rectOf(2);
    ASSERT_EQ(awchgwin(), 0);
    EXPECT_EQ(awLayoutCode, 0);
    EXPECT_EQ(awLayoutLock, 0);
    const int32_t cap = awChildCaption;
    // Only the top edge moves. The caption takes its height from the picture, while the left and
    // bottom edges stay where the tiling put them.
    const Rect after = rectOf(2);
    EXPECT_EQ(after[0], before[0]) << "the picture stays in place";
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[3], before[3] + cap) << "the frame regains its caption";

    replay(1);
    EXPECT_EQ(awLayoutCode, 1);
    EXPECT_EQ(awLayoutLock, 1);
    EXPECT_EQ(rectOf(2), before);
}

TEST_F(Layouts, UndoingTheSwitchGivesTheFramesTheirCaptionsAsTheSwitchDid)
{
    // Each open window's frame has its caption (true) or not.
    const auto captions = [] {
        std::vector<bool> c;
        for (int32_t n : open())
            c.push_back((kvui::getWindowLong(table().frameWnd[n - 1], kvui::GWL_STYLE) & kvui::WS_CAPTION) != 0);
        return c;
    };
    const std::vector<bool> none(4, false), all(4, true);
    // Tiled to free: undo tiles the frames again, redo frees them.
    ASSERT_EQ(build(10000), 0);
    ASSERT_EQ(captions(), none);
    ASSERT_EQ(awchgwin(), 0);
    ASSERT_EQ(captions(), all);
    replay(1);
    EXPECT_EQ(captions(), none);
    replay(2);
    EXPECT_EQ(captions(), all);
    // Free to tiled: the other way round.
    ASSERT_EQ(awchgwin(), 0);
    ASSERT_EQ(captions(), none);
    // The last stored step is now the second switch, so this replay undoes the tiling, not the
    // freeing tested above.
    replay(1);
    EXPECT_EQ(captions(), all);
    replay(2);
    EXPECT_EQ(captions(), none);
}

TEST_F(Layouts, StripIcons)
{
    watch().icons = {{24, "@@AWSCR;"}, {24, "@@AWINIT;"}, {24, "@@AWZOOM;"}};
    ASSERT_EQ(freeAt(1, 1, {10, 300, 300, 10}), 0);
    ASSERT_EQ(freeAt(2, 1, {20, 300, 300, 20}), 0);
    int32_t k = -1;
    // The icons are 24 pixels wide and laid side by side, so x = 30 falls in the second, which
    // spans 24 to 47. At x = 80 the point is past the strip's end at 72, and the item comes back
    // as 0.
    EXPECT_EQ(awStripItemAt(1, 30, 5, &k), 0);
    EXPECT_EQ(k, 2);
    EXPECT_EQ(awStripItemAt(1, 80, 5, &k), 1);
    EXPECT_EQ(k, 0);
    // The stored text is "@@AWINIT;", so the search matches the name after the two leading signs.
    // The length 7 includes the semicolon.
    awFindStripItem(1, "AWINIT;", 7, &k);
    EXPECT_EQ(k, 2);
    awFindStripItem(1, "AWNONE;", 7, &k);
    EXPECT_EQ(k, 0);

    int32_t w = 0, icon = 0;
    awPressStripItem(1, 2);
    kv::view::pressedStripItem(&w, &icon);
    EXPECT_EQ(w, 1);
    // One pressed icon is remembered for all windows together, so the pair of window and icon is
    // replaced as a whole.
    awPressStripItem(2, 1);
    kv::view::pressedStripItem(&w, &icon);
    EXPECT_EQ(w, 2) << "pressing another window's icon releases the first";
    EXPECT_EQ(icon, 1);
    awPressStripItem(0, 0);
    kv::view::pressedStripItem(&w, &icon);
    EXPECT_EQ(w, 0);
    awPressStripItem(1, 9);
    kv::view::pressedStripItem(&w, &icon);
    EXPECT_EQ(icon, 9) << "an icon beyond the strip is remembered but not drawn";
    // The pressed icon is kept outside the windows and would otherwise outlast them.
    awPressStripItem(0, 0);
}

TEST_F(Layouts, DisplayModePanelButtons)
{
    ASSERT_EQ(freeAt(1, 11, {10, 300, 300, 10}), 0);
    ASSERT_EQ(freeAt(2, 5, {20, 300, 300, 20}), 0);
    // The list is in button order, which is not numeric order: in the five-button panel mode 3
    // comes before mode 1.
    EXPECT_EQ(kv::view::shadeModesOf(1), (std::vector<int32_t>{0, 1, 2})) << "3 buttons, 54 pixels";
    EXPECT_EQ(kv::view::shadeModesOf(2), (std::vector<int32_t>{0, 3, 1, 4, 2})) << "5 buttons, 90 pixels";
}

TEST_F(Layouts, DispatcherOpensLayoutsAndSwitches)
{
    int32_t source = 0, event = 0;
    double point[3] = {};
    int32_t code = 10003, first = -1;
    // Arguments are passed by address, and the command uses them both ways: it reads the layout
    // code from the first and writes the window number to the second.
    void* args[2] = {&code, &first};
    const int32_t kinds[2] = {1, 1};
    awViewCommand(103, 0, &source, &event, point, args, kinds, 2);
    EXPECT_EQ(first, 1) << "the second argument receives the first window";
    EXPECT_EQ(awLayoutCode, 3);
    // The layout just built is tiled, so the switch command frees it and the layout code falls to
    // 0.
    awViewCommand(120, awCurWin, &source, &event, point, nullptr, nullptr, 0);
    EXPECT_EQ(awLayoutCode, 0);
    int32_t f = 2, v = 8;
    void* set[2] = {&f, &v};
    // The first argument picks the entry and the second is the value stored there, read back
    // below.
    awViewCommand(118, 0, &source, &event, point, set, kinds, 2);
    EXPECT_EQ(awGetWinFlagByte(2), 8);
}

// The centre of window 1's view as the master window sees it.
void centreInMaster(int32_t master, double* out)
{
    // Goes through model space because the two windows share no view coordinates. Both projections
    // must be current for the result to hold.
    const auto& e = table().viewExtents[0];
    const double centre[3] = {(e[0] + e[2]) / 2, (e[1] + e[3]) / 2, 0};
    double model[3];
    awViewToModel(1, centre, 1, 1, model);
    awModelToView(1, model, 1, master, out);
}

// A click 2 pixels from the press in the master centres the partner's
// outline on it, with one entry in the partner's history.
TEST_F(Layouts, PartnerClickCentresThePartner)
{
    ASSERT_EQ(freeAt(1, 1, {10, 300, 300, 10}), 0);
    awSwitchToWin(1);
    std::array<int32_t, 4> wins{};
    ASSERT_EQ(build(1000, &wins), 0);
    const int32_t master = wins[0];
    // The master sees ten times as much as the partner.
    table().viewScale[master - 1] = table().viewScale[0] / 10;
    // The scale was changed directly in the table, so the projection has to be rebuilt before
    // pixels or points of the master are converted.
    awBuildProjection(master);
    ViewServices s = awViewServices();
    // Static because the hook below cannot capture the local number.
    static int32_t gMaster = 0;
    gMaster = master;
    // Delivers the same event at every read, and the position hook puts it at x = 62, two pixels
    // right of the press, so the gesture counts as a click and not a drag.
    s.readEvent = [](int32_t* source, int32_t* code) { *source = 400 + gMaster, *code = 4; };
    s.eventPos = [](int32_t, int32_t* pane, int32_t* x, int32_t* y) { *pane = 2, *x = 62, *y = 40; };
    awSetViewServices(&s);

    const int32_t pressPixel[2] = {60, 40};
    double press[3] = {};
    awPixelsToView(master, pressPixel, 1, press);
    // The pixel next to the press gives the length of one pixel in the master's view units, the
    // measure for the tolerances below.
    const int32_t one[2] = {61, 40};
    double next[3] = {};
    awPixelsToView(master, one, 1, next);
    const double pixel = std::abs(next[0] - press[0]);
    double was[3];
    centreInMaster(master, was);
    // Guards the test itself: had the press been near the partner's centre already, doing nothing
    // would pass too.
    ASSERT_GT(std::hypot(was[0] - press[0], was[1] - press[1]), 10 * pixel) << "the click lies off the centre";
    int32_t before[3] = {};
    awGetViewHistoryPos(1, before);
    int32_t source = -master, event = 1;
    double point[3] = {press[0], press[1], press[2]};
    awDragPartnerRect(&source, &event, point);
    EXPECT_EQ(event, -1);
    int32_t after[3] = {};
    awGetViewHistoryPos(1, after);
    // The second number is the newest slot, which moves when the partner's old view is pushed.
    EXPECT_NE(after[1], before[1]) << "one history entry";

    // The partner's centre, seen in the master, lies at the press point.
    double seenAt[3];
    centreInMaster(master, seenAt);
    // The tolerance of 1.5 pixels is below the 2 pixels between press and release, so the centre
    // must have gone to the press point.
    EXPECT_NEAR(seenAt[0], press[0], 1.5 * pixel);
    EXPECT_NEAR(seenAt[1], press[1], 1.5 * pixel);
}

}  // namespace layout_test
