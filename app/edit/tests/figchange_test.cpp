// The figure information window (29) on the headless toolkit, and the
// figure-change tool driven by scripted picks and window events: the
// window's size and rows, values typed or cancelled in their cells, texts
// edited in the text dialog, the undo steps "図形変更" and their merging,
// texts that change the stream's length, and the ways the tool ends.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/editstate.h"
#include "edit/edithooks.h"
#include "edit/figchange.h"
#include "edit/seltable.h"
#include "figwindows_fixture.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "kvtest/streambuilder.h"
#include "kvui/scrollbar.h"
#include "window/controls.h"
#include "window/events.h"

namespace figchange_cases {

using kvtest::StreamBuilder;
using Words = std::vector<double>;
using Cell = std::array<int32_t, 5>;  // window, pane, field, row, column

double ints(int32_t a, int32_t b)
{
    double w = 0;
    const int32_t v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}

// A boxed text of its settings record, frame and text.
Words boxedText(const std::string& t)
{
    Words s{0, ints(46, 4), 0, 0, 0, ints(0, 0)};
    for (double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 400.0, 100.0}) s.push_back(v);
    s.push_back(ints(0, static_cast<int32_t>(t.size())));
    const size_t at = s.size();
    s.resize(at + (t.size() + 7) / 8, 0.0);
    std::memcpy(&s[at], t.data(), t.size());
    s[0] = ints(44, static_cast<int32_t>(s.size()) - 1);
    return s;
}

// A colour bracket around a boxed text and a segment after it.
Words textFigure(const std::string& t)
{
    StreamBuilder head;
    head.element(137, {StreamBuilder::ints(3)}).colourRgb(1, 0, 0);
    Words s = head.build();
    const Words text = boxedText(t);
    s.insert(s.end(), text.begin(), text.end());
    const Words seg = StreamBuilder().seg({0, 0, 0}, {1, 0, 0}).build();
    s.insert(s.end(), seg.begin(), seg.end());
    s.push_back(ints(138, 1));
    s.push_back(0);
    return s;
}

Words circle(double r) { return StreamBuilder().circle({r, 0, 0}, {0, 0, 0}, r, {0, 0, 1}).build(); }

Words polyline(int32_t points)
{
    std::vector<double> p;
    for (int32_t i = 0; i < points; ++i)
        for (int32_t k = 0; k < 3; ++k) p.push_back(10.0 * (i + 1) + k);
    return StreamBuilder().record(6, p).build();
}

// One answer of the tool's pick loop: the event, the figures picked, the
// cell the event is in, and what the user does just before it.
struct Step {
    int32_t window = -1, event = 1;
    std::vector<int32_t> picked;
    Cell cell{};
    std::function<void()> before;
    int32_t key = 0;
};

struct Seen {
    std::deque<Step> steps;
    Cell cell{};
    std::deque<std::string> typed;  // number key-ins: "" is Esc
    std::deque<std::string> texts;  // text dialogs: "" is cancel
    std::vector<std::array<int32_t, 2>> dialogAt;
    std::vector<std::string> dialogShown;
};
Seen& seen()
{
    static Seen s;
    return s;
}

Step pick(std::vector<int32_t> figures) { return Step{-1, 1, std::move(figures), {}, {}, 0}; }
Step in(Cell cell, int32_t event = 1, std::function<void()> before = {})
{
    return Step{cell[0], event, {}, cell, std::move(before), 0};
}

class FigInfoWindow : public edittest::FigWindows {
protected:
    void SetUp() override
    {
        FigWindows::SetUp();
        seen() = Seen{};
        bxNumPadSwitch = 0;  // numbers typed into the cell, not on the pad
        kv::edit::InputHooks h{};
        h.eventKey = [] { return edittest::script().key; };
        h.eventCell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            const Cell& c = seen().cell;
            *n = c[0], *p = c[1], *f = c[2], *row = c[3], *column = c[4];
        };
        kv::edit::setInputHooks(&h);
        kv::edit::EditTextHooks e{};
        e.bcPickDialog = [](int32_t, int32_t x, int32_t y, const char*, int32_t*, int32_t*, char* text,
                            int32_t capacity, int32_t* length) {
            seen().dialogAt.push_back({x, y});
            seen().dialogShown.emplace_back(text, static_cast<size_t>(*length));
            if (seen().texts.empty() || seen().texts.front().empty()) {
                if (!seen().texts.empty()) seen().texts.pop_front();
                return int32_t{1};
            }
            const std::string t = seen().texts.front();
            seen().texts.pop_front();
            *length = std::min<int32_t>(capacity, static_cast<int32_t>(t.size()));
            std::memcpy(text, t.data(), static_cast<size_t>(*length));
            return int32_t{0};
        };
        kv::edit::setEditTextHooks(&e);
    }
    void TearDown() override
    {
        c7FigInfoClose();
        c7SelListClose();
        FigWindows::TearDown();
    }
    // Number key-ins answered from seen().typed (the real key-in is the
    // window tests' own).
    static void scriptKeyIns()
    {
        kv::edit::InputHooks h = kv::edit::inputHooks();
        h.keyNumber = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t, char* buffer,
                         int32_t, int32_t* length, int32_t*, int32_t* code) {
            std::string t;
            if (!seen().typed.empty()) {
                t = seen().typed.front();
                seen().typed.pop_front();
            }
            if (t.empty()) {
                *code = 30;  // Esc ends the key-in with its key event
                return int32_t{1};
            }
            std::memcpy(buffer, t.data(), t.size());
            *length = static_cast<int32_t>(t.size());
            *code = -1;
            return int32_t{0};
        };
        kv::edit::setInputHooks(&h);
    }
    // The tool's pick loop answered from seen().steps.
    static void scriptPicks()
    {
        kv::edit::CommandHooks c = kv::edit::commandHooks();
        c.pickLoop = [](int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count) {
            *count = 0;
            if (seen().steps.empty()) {
                *event = 999;
                return int32_t{0};
            }
            Step s = seen().steps.front();
            seen().steps.pop_front();
            if (s.before) s.before();
            seen().cell = s.cell;
            *window = s.window;
            *event = s.event;
            myEventState().value = s.key;
            for (int32_t v : s.picked)
                if (*count < capacity) buffer[(*count)++] = v;
            return int32_t{0};
        };
        kv::edit::setCommandHooks(&c);
    }
    static int32_t runTool()
    {
        int32_t source = -1, event = 0;
        EXPECT_EQ(c7FigChange(&source, &event), 0);
        return event;
    }
    // Hands window 29 one event as the tool does, committing an edit.
    static int32_t event29(int32_t event, Cell cell = {29, 0, 0, 0, 0})
    {
        seen().cell = cell;
        int32_t window = 29;
        c7FigInfoEvent(&window, &event);
        c7FigChangeCommit();
        return event;
    }
    static Words read(int32_t figure)
    {
        kv::db::ReadSettingsScope settings;
        a7SetReadFrame(0, 0);
        Words s(4000);
        int32_t length = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(figure, s.data(), 4000, &length, &cursor), 0);
        s.resize(static_cast<size_t>(std::max(length, 0)));
        return s;
    }
    // The word of the boxed text's header, and of its text's first word.
    static size_t textHeader(const Words& s)
    {
        for (size_t i = 0; i < s.size(); ++i) {
            int32_t h[2];
            std::memcpy(h, &s[i], 8);
            if (h[0] == 44) return i;
        }
        ADD_FAILURE() << "no text";
        return 0;
    }
    static size_t textWord(const Words& s)
    {
        const size_t at = textHeader(s);
        int32_t h[2];
        std::memcpy(h, &s[at], 8);
        return at + 1 + 20;  // the settings record (6 words), the frame (14), the length word
    }
    static int32_t rowOfKind(int32_t kind)
    {
        const FigInfoRowsState* t = c7FigInfoTable();
        for (int32_t r = 0; r < t->count; ++r)
            if (t->kind[r] == kind) return r;
        return -1;
    }
    // The cell of table row r in the value column (the table not scrolled).
    static Cell valueCell(int32_t r) { return {29, 1, 3, r + 1, 1}; }
};

constexpr int32_t kRadiusRow = 7;  // the rows of a circle: header, start, centre, radius ...

// ---- the window ----

TEST_F(FigInfoWindow, ANarrowedWindowComesBackTo374AndItsHeightSetsTheRows)
{
    const int32_t c = store(circle(500));
    ASSERT_EQ(c7FigInfoOpen(c, 0), 0);
    EXPECT_TRUE(shown(29));
    EXPECT_EQ(frameArea(29)[2], kFigInfoMinWidth);
    struct Case {
        int32_t width, height, shownWidth;
    };
    for (const Case& k : {Case{300, 390, 374}, Case{450, 210, 450}, Case{120, 102, 374}}) {
        resizeFrame(29, k.width, k.height);
        EXPECT_EQ(event29(11), 11);
        ASSERT_TRUE(shown(29)) << k.width;
        EXPECT_EQ(frameArea(29)[2], k.shownWidth) << k.width;
        EXPECT_EQ(frameArea(29)[3], k.height) << k.width;
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxFieldRect(29, 1, 2, &x, &y, &w, &h);
        EXPECT_EQ(h, (k.height - 30) / kFigInfoRowHeight * kFigInfoRowHeight) << k.width;
    }
    // 12 rows fit in 390 - 30 pixels: no scroll bar; 4 rows in 102 do not.
    kvui::Hwnd bar = nullptr;
    bxControlHandle(29, 2, 1, &bar);
    EXPECT_NE(bar, nullptr);
    resizeFrame(29, 400, 390);
    event29(11);
    bar = nullptr;
    bxControlHandle(29, 2, 1, &bar);
    EXPECT_EQ(bar, nullptr);
}

TEST_F(FigInfoWindow, EscInAValueCellKeepsTheValueAndEnterTakesTheTypedOne)
{
    const int32_t c = store(circle(500));
    ASSERT_EQ(c7FigInfoOpen(c, 0), 0);
    ASSERT_EQ(c7FigInfoTable()->kind[kRadiusRow], 5);
    steps.push_back([] {
        kvui::headless::typeText(u"750");
        kvui::headless::keyPress(kvui::VK_ESCAPE);
    });
    EXPECT_EQ(event29(1, valueCell(kRadiusRow)), 1);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(read(c)[7], 500.0);
    EXPECT_EQ(caption(), "");

    steps.push_back([] {
        kvui::headless::typeText(u"750");
        kvui::headless::keyPress(kvui::VK_RETURN);
    });
    event29(1, valueCell(kRadiusRow));
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(read(c)[7], 750.0);
    EXPECT_EQ(caption(), "図形変更");
    // A click on a name or on a header row edits nothing.
    event29(1, {29, 1, 2, kRadiusRow + 1, 1});
    event29(1, valueCell(0));
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(read(c)[7], 750.0);
}

TEST_F(FigInfoWindow, ATextIsEditedInTheDialogAtTheRightEdgeOfItsCell)
{
    const int32_t f = store(textFigure("ABCDEFGH"));
    ASSERT_EQ(c7FigInfoOpen(f, 0), 0);
    // The text row lies below the first screen: a taller window shows it.
    resizeFrame(29, 374, 900);
    event29(11);
    const int32_t r = rowOfKind(6);
    ASSERT_GT(r, 16);
    ASSERT_LT(r, (900 - 30) / kFigInfoRowHeight);
    const Words before = read(f);
    seen().texts = {"", "XY"};
    event29(1, valueCell(r));
    EXPECT_EQ(read(f), before);  // cancelled
    EXPECT_EQ(caption(), "");
    event29(1, valueCell(r));
    ASSERT_EQ(seen().dialogShown.size(), 2u);
    EXPECT_EQ(seen().dialogShown[0], "ABCDEFGH");
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRectScreen(29, &x, &y, &w, &h);
    EXPECT_EQ(seen().dialogAt[0][0], x + w);
    EXPECT_GT(seen().dialogAt[0][1], y + r * kFigInfoRowHeight);
    EXPECT_EQ(caption(), "図形変更");
    const Words after = read(f);
    char text[3] = {};
    std::memcpy(text, &after[textWord(after)], 2);
    EXPECT_EQ(std::string(text), "XY");
}

TEST_F(FigInfoWindow, ScrollingRemakesTheComboBoxesAndAChoiceShowsAnotherPoint)
{
    // Two circles, then a polyline of four points whose point group is
    // collapsed below the first screen.
    Words s = circle(500);
    const Words c2 = circle(300), p = polyline(4);
    s.insert(s.end(), c2.begin(), c2.end());
    s.insert(s.end(), p.begin(), p.end());
    const int32_t f = store(s);
    ASSERT_EQ(c7FigInfoOpen(f, 0), 0);
    resizeFrame(29, 374, 320);  // the window keeps the size it was last given
    event29(11);
    const FigInfoRowsState* t = c7FigInfoTable();
    const int32_t group = 25;
    ASSERT_EQ(t->count, 28);
    ASSERT_LT(t->number[group], 0);
    const int32_t shownRows = (320 - 30) / kFigInfoRowHeight;
    auto combo = [](int32_t field) {
        kvui::Hwnd h = nullptr;
        bxControlHandle(29, 2, field, &h);
        return h;
    };
    for (int32_t v = 1; v <= shownRows; ++v) EXPECT_EQ(combo(v + 3), nullptr) << v;

    kvui::Hwnd bar = nullptr;
    bxControlHandle(29, 2, 1, &bar);
    ASSERT_NE(bar, nullptr);
    myEventState().control = bar;
    myEventState().wParam = kvui::SB_PAGEDOWN;
    event29(306, {29, 2, 1, 0, 0});
    const int32_t first = std::min(shownRows, t->count - shownRows);
    const int32_t field = group - first + 4;
    kvui::Hwnd box = combo(field);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(myComboCount(box), 4);
    int32_t chosen = -1;
    myComboGetSel(box, &chosen);
    EXPECT_EQ(chosen, 0);

    const int32_t address = t->address[group];
    myComboSetSel(box, 2);
    event29(309, {29, 2, field, 0, 0});
    EXPECT_EQ(t->address[group], address + 2 * 24);  // the third point's x
    EXPECT_TRUE(shown(29));
}

TEST_F(FigInfoWindow, TheButtonExpandsAndFoldsAndAnUnreadableFigureClosesTheWindow)
{
    const int32_t f = store(polyline(3));
    ASSERT_EQ(c7FigInfoOpen(f, 0), 0);
    EXPECT_EQ(c7FigInfoTable()->count, 4);
    EXPECT_EQ(event29(301, {29, 2, 2, 0, 0}), -1);
    EXPECT_EQ(c7FigInfoTable()->count, 10);
    EXPECT_EQ(c7FigInfoTable()->number[9], 3);
    event29(301, {29, 2, 2, 0, 0});
    EXPECT_EQ(c7FigInfoTable()->count, 4);
    // Events of view windows and the right button go back to the tool.
    int32_t window = -1, event = 1;
    c7FigInfoEvent(&window, &event);
    EXPECT_EQ(event, -1);

    EXPECT_EQ(c7FigInfoOpen(f + 100000, 0), 1);
    EXPECT_FALSE(shown(29));
    EXPECT_EQ(c7FigInfoFigure(), 0);
}

TEST_F(FigInfoWindow, AFailedWriteLeavesNoStepAndTheTableShowsTheFigureAsStored)
{
    const int32_t c = store(circle(500));
    ASSERT_EQ(c7FigInfoOpen(c, 0), 0);
    // Another writer makes the figure a segment while the window shows the
    // circle: the circle's last word lies past what is stored.
    Words seg = StreamBuilder().seg({0, 0, 0}, {1, 0, 0}).build();
    int32_t figure = c, position = 0;
    ASSERT_EQ(a7WriteFigure(&figure, seg.data(), static_cast<int32_t>(seg.size()), &position), 0);
    ASSERT_EQ(figure, c);
    const std::string before = caption();
    const double rough = 2;
    ASSERT_EQ(c7FigInfoTable()->kind[11], 5);
    ASSERT_EQ(c7FigInfoSetEdit(11, &rough, 8), 0);
    EXPECT_NE(c7FigChangeCommit(), 0);
    EXPECT_EQ(caption(), before);
    EXPECT_EQ(read(c), seg);
    EXPECT_TRUE(shown(29));
    EXPECT_EQ(c7FigInfoTable()->firstCode, 5);
    EXPECT_EQ(c7FigInfoTable()->count, 7);
}

// ---- the tool ----

TEST_F(FigInfoWindow, ChangesToOneFigureMergeAndAnotherFigureBetweenMakesThreeSteps)
{
    scriptKeyIns();
    scriptPicks();
    const int32_t a = store(circle(500)), b = store(circle(500));
    seen().typed = {"600", "700", "800", "900"};
    seen().steps = {pick({a}), in(valueCell(kRadiusRow)), in(valueCell(kRadiusRow)),
                    pick({b}), in(valueCell(kRadiusRow)),
                    pick({a}), in(valueCell(kRadiusRow))};
    EXPECT_EQ(runTool(), 999);
    EXPECT_EQ(read(a)[7], 900.0);
    EXPECT_EQ(read(b)[7], 800.0);
    EXPECT_EQ(caption(), "図形変更");
    undo_back(1);
    EXPECT_EQ(read(a)[7], 700.0);
    EXPECT_EQ(caption(), "図形変更");
    undo_back(1);
    EXPECT_EQ(read(b)[7], 500.0);
    EXPECT_EQ(caption(), "図形変更");
    undo_back(1);
    EXPECT_EQ(read(a)[7], 500.0);  // 600 and 700 were one step
    EXPECT_EQ(caption(), "");
    // Every way out gives the windows back.
    EXPECT_FALSE(shown(29));
    EXPECT_FALSE(shown(kSelListWindow));
}

TEST_F(FigInfoWindow, ATextThatChangesItsWordCountMovesTheRestOfTheFigure)
{
    scriptPicks();
    const int32_t f = store(textFigure("ABCDEFGH"));
    const Words original = read(f);
    auto taller = [] { resizeFrame(29, 374, 900); };
    int32_t r = -1;
    {
        ASSERT_EQ(c7FigInfoOpen(f, 0), 0);
        r = rowOfKind(6);
        c7FigInfoClose();
    }
    ASSERT_GT(r, 0);
    // Longer by one word, back to one word, then the same length.
    seen().texts = {"ABCDEFGHIJ", "ABCDEFGH", "ZYXWVUTS"};
    seen().steps = {pick({f}), in({29, 0, 0, 0, 0}, 11, taller), in(valueCell(r))};
    EXPECT_EQ(runTool(), 999);
    const Words grown = read(f);
    ASSERT_EQ(grown.size(), original.size() + 1);
    // The text's header counts one word more; what follows moved whole.
    int32_t head[2] = {}, was[2] = {};
    const size_t text = textHeader(original);
    ASSERT_EQ(textHeader(grown), text);
    std::memcpy(head, &grown[text], 8);
    std::memcpy(was, &original[text], 8);
    EXPECT_EQ(head[1], was[1] + 1);
    const auto at = [](const Words& w, size_t i) { return w.begin() + static_cast<std::ptrdiff_t>(i); };
    const size_t tail = original.size() - text - 1 - static_cast<size_t>(was[1]);
    EXPECT_TRUE(std::equal(at(original, original.size() - tail), original.end(), at(grown, grown.size() - tail)));
    EXPECT_TRUE(std::equal(original.begin(), at(original, text), grown.begin())) << "the bracket stays";
    const size_t word = textWord(original);
    EXPECT_TRUE(std::equal(at(original, text + 1), at(original, word - 1), at(grown, text + 1)));
    int32_t length[2] = {};
    std::memcpy(length, &grown[word - 1], 8);
    EXPECT_EQ(length[1], 10);
    char bytes[11] = {};
    std::memcpy(bytes, &grown[word], 10);
    EXPECT_EQ(std::string(bytes), "ABCDEFGHIJ");

    seen().steps = {pick({f}), in({29, 0, 0, 0, 0}, 11, taller), in(valueCell(r)), in(valueCell(r))};
    EXPECT_EQ(runTool(), 999);
    const Words same = read(f);
    ASSERT_EQ(same.size(), original.size());
    Words expected = original;
    std::memcpy(&expected[word], "ZYXWVUTS", 8);
    EXPECT_EQ(same, expected);
    // The shrink and the same-size change, of one figure, are one step.
    undo_back(1);
    EXPECT_EQ(read(f), grown);
}

TEST_F(FigInfoWindow, TwoPicksOpenNoTableUntilOneIsChosenInTheList)
{
    scriptPicks();
    const int32_t a = store(circle(500)), b = store(circle(300));
    bool tableBeforeChoice = true, listShown = false;
    int32_t chosenFigure = 0;
    seen().steps = {pick({a, b}),
                    in({kSelListWindow, 1, 1, 1, 1}, 1,  // the kind's picture: opened, nothing chosen
                       [&] {
                           tableBeforeChoice = shown(29);
                           listShown = shown(kSelListWindow);
                       }),
                    in({kSelListWindow, 1, 1, 3, 3}, 1, [&] { tableBeforeChoice = tableBeforeChoice || shown(29); }),
                    Step{-1, 30, {}, {}, [&] { chosenFigure = c7FigInfoFigure(); }, 27}};
    EXPECT_EQ(runTool(), -1);  // Esc
    EXPECT_TRUE(listShown);
    EXPECT_FALSE(tableBeforeChoice);
    EXPECT_EQ(chosenFigure, std::max(a, b));  // the second element line, in id order
    EXPECT_EQ(SelectionList.count, 0);
    EXPECT_FALSE(shown(29));
    EXPECT_FALSE(shown(kSelListWindow));

    // The right button ends it the same way; one pick opens the table at once.
    bool opened = false;
    seen().steps = {pick({a}), Step{-1, 3, {}, {}, [&] { opened = c7FigInfoFigure() == a && shown(29); }, 0}};
    EXPECT_EQ(runTool(), -1);
    EXPECT_TRUE(opened);
    EXPECT_EQ(SelectionList.count, 0);
    EXPECT_FALSE(shown(kSelListWindow));
}

}  // namespace figchange_cases
