// The schedule window's handler: the cases of input.cases (selections,
// drags and the command text they queue), each queued text compiled
// against the shipped program store, the outlines erased whichever way a
// drag ends, the views the handler leaves alone, a full queue and a play
// loop, the corner cell and the popups.
#include <cstring>
#include <functional>
#include <set>
#include <tuple>
#include <fstream>
#include <regex>
#include <sstream>

#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "forms/cells.h"
#include "forms/lists.h"
#include "input/driver.h"
#include "input_fixture.h"
#include "kvtest/reference.h"
#include "kvui/gdi.h"
#include "kvui/scrollbar.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/services.h"
#include "schedule/paint.h"
#include "schedule/playback.h"
#include "schedule/pending.h"
#include "schedule/recording.h"
#include "view/table.h"
#include "window/tables.h"

namespace {

using scheduletest::gQueueAnswer;
using scheduletest::gQueued;
using scheduletest::ScheduleInput;

// One case of input.cases: its lines after the title.
struct Case {
    std::string title;
    int line = 0;
    // The file line number goes with each step so that a failure can be traced to the line of
    // input.cases that caused it.
    std::vector<std::pair<int, std::string>> steps;
};

// A line starting with "case " opens a case, and the lines after it become its steps until the
// next one. Indentation, blank lines and # lines are dropped, an "end" line is skipped, and steps
// before the first case are ignored. A file that can't be opened gives an empty list, which the
// caller's minimum count catches.
std::vector<Case> readCases()
{
    std::ifstream in(KV_SCHEDULE_TEST_DATA "/input.cases");
    std::vector<Case> out;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        const size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos || text[first] == '#') continue;
        text = text.substr(first);
        if (text.rfind("case ", 0) == 0) {
            out.push_back({text.substr(5), line, {}});
        } else if (text != "end" && !out.empty()) {
            out.back().steps.emplace_back(line, text);
        }
    }
    return out;
}

// Plays the steps of a case against the window: event steps go through send, the other steps set
// up figures or compare the handler's state with the words on the line.
class InputCases : public ScheduleInput {
protected:
    // ${name}, ${name.s}, ${name.e} with +N or -N minutes.
    std::string expand(const std::string& text) const
    {
        // Group 1 is the recorded name, group 2 the optional s or e, group 3 the optional signed
        // offset. ${b1.s+60} takes element 0 of b1's data and adds 60, ${b1.e} takes element 1,
        // and ${b1} alone gives the record id. Without a suffix, a name that was not recorded
        // expands to 0.
        static const std::regex kPlace(R"(\$\{(\w+)(?:\.([se]))?([+-]\d+)?\})");
        std::string out;
        auto at = text.cbegin();
        for (std::sregex_iterator it(text.begin(), text.end(), kPlace), end; it != end; ++it) {
            const std::smatch& m = *it;
            out.append(at, m[0].first);
            const int32_t record = id(m[1]);
            int32_t value = record;
            if (m[2].matched) value = data(record).at(m[2] == "s" ? 0 : 1);
            if (m[3].matched) value += std::stoi(m[3]);
            out += std::to_string(value);
            at = m[0].second;
        }
        // The text after the last match, or the whole text when nothing matched.
        out.append(at, text.cend());
        return out;
    }
    // Runs the steps in order on a freshly opened window. The queued texts are cleared by
    // openWindow and not between steps, so a "queued" step compares everything queued since the
    // case began, not just what the last event added.
    void run(const Case& c)
    {
        openWindow();
        // Holds the answer of the latest event for a "result" step; before any event its fields
        // are zero.
        Sent last;
        for (const auto& [line, text] : c.steps) {
            SCOPED_TRACE("input.cases line " + std::to_string(line));
            std::istringstream words(text);
            std::string what;
            words >> what;
            std::vector<std::string> rest;
            for (std::string w; words >> w;) rest.push_back(w);
            // Flags such as ctrl, shift and held may stand anywhere after the step's word.
            const auto has = [&](const char* word) { return std::find(rest.begin(), rest.end(), word) != rest.end(); };
            uint32_t keys = (has("ctrl") ? kvui::MK_CONTROL : 0u) | (has("shift") ? kvui::MK_SHIFT : 0u);
            // Throws on a missing or non-numeric word, so a malformed step can't pass as a zero.
            const auto number = [&](size_t k) { return std::stoi(rest.at(k)); };
            if (what == "down" || what == "move" || what == "double") {
                // Code 1 is a press, 10 a move and 7 a double click. All three carry the left
                // button in the keys, which is what makes this move a drag rather than a hover.
                last = send(what == "down"   ? 1
                            : what == "move" ? 10
                                             : 7,
                            number(0), number(1), keys | kvui::MK_LBUTTON);
            } else if (what == "up" || what == "hover") {
                // A release reports the left button as already up, and a hover is the same code 10
                // as a move but with no button held.
                last = send(what == "up" ? 4 : 10, number(0), number(1), keys);
            } else if (what == "right") {
                last = send(3, number(0), number(1), keys | kvui::MK_RBUTTON);
            } else if (what == "key") {
                // The key code travels in the value, not the position. "held" adds the left
                // button, for a key pressed in the middle of a drag.
                last = send(30, 0, 0, keys | (has("held") ? kvui::MK_LBUTTON : 0u), number(0));
            } else if (what == "view") {
                // Here the number is the event code itself; window -1 makes send leave the pane
                // handle null, as for an event of a view window.
                last = send(number(0), 0, 0, keys, 0, -1);
            } else if (what == "figures") {
                // Fills the selection list with ids from 9000 up; the fixture's array has room for
                // 8.
                figures(number(0));
            } else if (what == "queued") {
                // Stays empty for "queued none", so that form asserts that nothing was queued.
                std::vector<std::string> want;
                if (rest.size() != 1 || rest[0] != "none") {
                    // Works on the raw line past the 7 characters of "queued ", because the texts
                    // contain spaces that the split into words has already broken. Whatever stands
                    // between a pair of quotes is one expected text, with its ${...} places
                    // expanded.
                    std::string all = text.substr(7);
                    for (size_t q = all.find('"'); q != std::string::npos; q = all.find('"', q)) {
                        const size_t e = all.find('"', q + 1);
                        want.push_back(expand(all.substr(q + 1, e - q - 1)));
                        q = e + 1;
                    }
                }
                EXPECT_EQ(gQueued, want);
            } else if (what == "result") {
                // Both values matter: the handler returns a result and also rewrites the event
                // number it was passed.
                EXPECT_EQ(last.result, number(0));
                EXPECT_EQ(last.event, number(1));
            } else if (what == "selection") {
                const ckSelectionState& s = ckSelection();
                // The ids are compared in order, so a case must name the records in the order in
                // which they were selected.
                std::vector<int32_t> want, got(s.ids, s.ids + s.count);
                if (rest.at(0) != "none") {
                    // The kind is the first word and the names follow it. For "none" just the
                    // empty list is checked, whatever kind is left behind.
                    EXPECT_EQ(s.kind, number(0));
                    for (size_t k = 1; k < rest.size(); ++k) want.push_back(id(rest[k]));
                }
                EXPECT_EQ(got, want);
            } else if (what == "pending") {
                EXPECT_EQ(ckPendingFigures().count, number(0));
            } else if (what == "rows") {
                EXPECT_EQ(ckView().generalShown, number(0));
                EXPECT_EQ(ckView().specialShown, number(1));
            } else if (what == "mode") {
                EXPECT_EQ(ckDragState().mode, number(0));
            } else if (what == "cursor") {
                EXPECT_EQ(ckDragState().cursorChanged, number(0));
            } else {
                // A mistyped step fails the case instead of being passed over.
                ADD_FAILURE() << "unknown step " << what;
            }
        }
    }
};

// The command a text runs as the program store compiles it: the program
// of its first word, then each word after it to its number.
std::vector<int32_t> compiled(const std::string& text)
{
    // Stays empty when the program can't be found or pushed, which then fails the comparison with
    // the expected numbers.
    std::vector<int32_t> numbers;
    // The program name stands before the first semicolon and the command words after it.
    const size_t cut = text.find(';');
    const std::string program = text.substr(0, cut), rest = text.substr(cut + 1);
    int32_t index = 0;
    if (findProgram(program.c_str(), &index) != 0 || pushProgram(index) != 0) return numbers;
    // Counts the programs pushed, so that as many are pulled at the end whichever way the loop is
    // left.
    int32_t pushed = 1;
    EXPECT_EQ(acQueueCommandText(rest.data(), static_cast<int32_t>(rest.size())), 0);
    // An ordinary text gives one number and leaves after the first pass. A B1TOOL text needs a
    // second pass with CKCOMD on the program stack, which is how {139, 7} comes about.
    for (int k = 0; k < 2; ++k) {
        int32_t number = 0, count = 0, kinds[64] = {};
        void* addresses[64] = {};
        // A nonzero answer ends the reading, and the numbers gathered so far are returned.
        if (nextCommand(&number, &count, addresses, kinds) != 0) break;
        numbers.push_back(number);
        // The tool command's own words come from the program "CKCOMD".
        if (program != "B1TOOL" || findProgram("CKCOMD", &index) != 0 || pushProgram(index) != 0) break;
        // For B1TOOL the second pass pushes CKCOMD once more before the loop runs out, and this
        // count covers that push as well.
        ++pushed;
    }
    while (pushed-- > 0) pullProgram();
    acResetLevels();
    return numbers;
}

TEST_F(InputCases, EachCaseQueuesItsTextAndLeavesItsSelection)
{
    const std::vector<Case> cases = readCases();
    // A missing or truncated case file would otherwise let the loop below pass with little or
    // nothing checked.
    ASSERT_GE(cases.size(), 30u);
    std::vector<std::string> all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + " (input.cases line " + std::to_string(c.line) + ")");
        run(c);
        // Gathered here because the next run clears the queue when it reopens the window.
        all.insert(all.end(), gQueued.begin(), gQueued.end());
        // Whatever a case left, the point input's option is back.
        EXPECT_EQ(aqGetInputOption(3), 0);
    }
    // Every text queued is one command of the program store's vocabulary.
    ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
    // Command word to the numbers expected from compiled. CKCOMD is the one entry with two: the
    // tool command's number first, then that of its own word.
    const std::map<std::string, std::vector<int32_t>> operations = {
        {"CKMVTL", {1}}, {"CKCPTL", {2}}, {"CKCLTZ", {3}}, {"CKLTZ", {4}},  {"CKDT", {5}},       {"CKCTL", {6}},
        {"CKCT", {7}},   {"CKCPT", {8}},  {"CKMVT", {9}},  {"CKCHT", {10}}, {"CKCOMD", {139, 7}}};
    std::set<std::string> words;
    for (const std::string& text : all) {
        SCOPED_TRACE(text);
        // The command word runs from behind the semicolon to the next space or semicolon: "P;CKMVT
        // 5 6" gives CKMVT.
        const size_t from = text.find(';') + 1;
        const std::string word = text.substr(from, text.find_first_of(" ;", from) - from);
        words.insert(word);
        // Checked before the lookup below, where an unknown word would throw.
        ASSERT_TRUE(operations.count(word));
        EXPECT_EQ(compiled(text), operations.at(word));
    }
    // Each word seen was found in the table above, so equal sizes mean that all of the commands
    // were queued by some case.
    EXPECT_EQ(words.size(), operations.size());
}

// The pane as shown once its paints have run.
kvui::Surface shown()
{
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(202, 1, &pane);
    // Forces the outstanding paints now; otherwise the composed picture could still show the state
    // before the last event.
    kvui::updateWindow(pane);
    return kvui::headless::composeWindow(pane);
}

// The same fixture under its own suite name, for tests that send their events directly.
class Input : public ScheduleInput {};

TEST_F(Input, EveryWayADragEndsErasesItsOutline)
{
    // One way through a drag: start presses the button, end finishes or breaks off the drag. The
    // move between the two is common to all of them.
    struct Way {
        const char* what;
        std::function<void()> start, end;
    };
    const Way ways[] = {
        {"a bar, by a right press in a view window", [] { send(1, 186, 49, kvui::MK_LBUTTON); },
         [] { send(3, 0, 0, kvui::MK_RBUTTON, 0, -1); }},
        {"a bar, by a release in the names", [] { send(1, 186, 49, kvui::MK_LBUTTON); }, [] { send(4, 60, 49, 0); }},
        {"a bar, by its drop", [] { send(1, 186, 49, kvui::MK_LBUTTON); }, [] { send(4, 266, 89, 0); }},
        {"an edge, by a press elsewhere", [] { send(1, 166, 49, kvui::MK_LBUTTON); }, [] { send(4, 300, 49, 0); }},
        {"the splitter, by the Delete key", [] { send(1, 300, 178, kvui::MK_LBUTTON); },
         [] { send(30, 0, 0, 0, 127); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // Reopened for each way, so that neither a selection nor a drag carries over into the
        // plain picture taken next.
        openWindow();
        const kvui::Surface plain = shown();
        way.start();
        // The same target for each way, away from every starting point, so the outline has to
        // differ from the plain picture.
        send(10, 240, 120, kvui::MK_LBUTTON);
        EXPECT_GT(kvtest::differingPixels(plain, shown(), 0), 0) << "the outline is shown";
        way.end();
        EXPECT_EQ(ckDragState().mode, 0);
        // The picture can match even after the drop, because the fixture's queue merely keeps the
        // command text: nothing runs it, so the bar stays where it was.
        EXPECT_EQ(kvtest::differingPixels(plain, shown(), 0), 0);
    }
    // Rows: their outline goes, the selection stays shown.
    openWindow();
    const kvui::Surface plain = shown();
    // A press and release at one spot selects the row without dragging it, which gives the picture
    // to measure the row drag against.
    send(1, 60, 49, kvui::MK_LBUTTON);
    send(4, 60, 49, 0);
    const kvui::Surface selected = shown();
    // The second press is on the selected row and the move takes it down to y 90. The comparison
    // is with the selected picture, since the selection alone already differs from the plain one.
    send(1, 60, 49, kvui::MK_LBUTTON);
    send(10, 60, 90, kvui::MK_LBUTTON);
    EXPECT_GT(kvtest::differingPixels(selected, shown(), 0), 0);
    // No release is sent first: a fresh press elsewhere has to end the row drag by itself.
    send(1, 560, 130, kvui::MK_LBUTTON);
    EXPECT_EQ(kvtest::differingPixels(plain, shown(), 0), 0) << "the new press cleared the selection too";
}

TEST_F(Input, WithAnotherKindOfViewCurrentOnlyResizeAndCloseAct)
{
    ViewWinDesc desc;
    desc.kind = 2;
    // A bare number cast to a handle; the test makes no real window behind it.
    desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
    ASSERT_EQ(awRegisterWin(1, &desc), 0);
    // Makes the registered view of kind 2 the current one, which is the state the handler has to
    // respect.
    awCurWin = 1;
    // A press, a double click, a key and a right press. For the key, code 30, the third number is
    // the key code 127 and not a y position, and the send below sorts the two out.
    for (const auto& [code, x, y] : {std::tuple{1, 186, 49}, {7, 400, 69}, {30, 0, 127}, {3, 560, 49}}) {
        const Sent s =
            send(code, x, code == 30 ? 0 : y, code == 1 || code == 7 ? kvui::MK_LBUTTON : 0u, code == 30 ? 127 : 0);
        // Result 0 with the event set to -1 is the handler's answer when it has nothing to pass
        // on.
        EXPECT_EQ(s.result, 0);
        EXPECT_EQ(s.event, -1);
    }
    EXPECT_TRUE(gQueued.empty());
    EXPECT_EQ(ckDragState().mode, 0);
    // The close event still has to work with this view current.
    send(15, 0, 0, 0);
    // Starts at 1 so that the 0 expected below must have been written by the call.
    int32_t open = 1;
    bxWindowOpenState(202, &open);
    EXPECT_EQ(open, 0) << "closed";
    // The current view and the registration are global, so they are put back for the tests that
    // follow.
    awCurWin = 0;
    awUnregisterWin(1);
}

TEST_F(Input, NoTextIsQueuedOnAFullQueueOrWhilePlaying)
{
    // A nonzero answer makes the fixture's queue refuse the text and keep nothing.
    gQueueAnswer = 3;
    Sent s = send(30, 0, 0, 0, 127);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.event, -1);
    // The bar drag and drop of the outline test, this time ending at a queue that refuses the
    // text.
    send(1, 186, 49, kvui::MK_LBUTTON);
    s = send(4, 266, 89, 0);
    EXPECT_EQ(s.result, 0) << "no 999 without a text behind it";
    EXPECT_EQ(s.event, -1);
    // The queue accepts texts again, so an empty queue after the double click can be put down to
    // the playing flag alone.
    gQueueAnswer = 0;
    ckSetPlaying(1);
    s = send(7, 400, 69, kvui::MK_LBUTTON);
    ckSetPlaying(0);
    EXPECT_EQ(s.result, 0);
    EXPECT_TRUE(gQueued.empty());
}

// A scroll bar of the window moved as its panel hears of it.
void scrollBy(int32_t pane, uint32_t message, int action)
{
    // The message goes to the panel with the bar's handle in the last parameter, the way a scroll
    // bar notifies its parent. The handler is then called directly with event 306, in place of the
    // pump.
    kvui::Hwnd panel = nullptr, bar = nullptr;
    bxPaneHandle(202, pane, &panel);
    bxControlHandle(202, pane, 1, &bar);
    // In a helper this leaves just the helper; the test that called it carries on and reports its
    // own failures too.
    ASSERT_TRUE(panel && bar);
    kvui::sendMessage(panel, message, static_cast<kvui::WParam>(action), reinterpret_cast<kvui::LParam>(bar));
    int32_t window = 202, event = 306;
    EXPECT_EQ(ckhopn(&window, &event), 0);
}

TEST_F(Input, ScrollingMovesTheRowsAndGrowsTheScaleAtItsEnds)
{
    ckViewState& v = ckView();
    // Pane 3 holds the vertical bar and pane 2 the horizontal one.
    scrollBy(3, kvui::WM_VSCROLL, kvui::SB_LINEDOWN);
    EXPECT_EQ(v.firstGeneral, 1);
    scrollBy(3, kvui::WM_VSCROLL, kvui::SB_LINEUP);
    EXPECT_EQ(v.firstGeneral, 0);
    // Left of the first column the origin moves back half a window (and the
    // column before it outside a fit).
    const int32_t origin = v.origin, half = v.visibleColumns / 2;
    // A column is one day here, 1440 minutes. With 11 columns visible, half is 5 and the origin
    // moves back 6 * 1440 = 8640 minutes.
    scrollBy(2, kvui::WM_HSCROLL, kvui::SB_LINELEFT);
    // The first column stays 0: the scale itself moved, not the position within it.
    EXPECT_EQ(v.firstColumn, 0);
    EXPECT_EQ(v.origin, origin - (half + 1) * 1440);
    // At the right end the scale grows by half a window.
    v.firstColumn = v.columnCount - v.visibleColumns;
    // The fields were set directly, so the window is painted before the baseline is read; whatever
    // the paint settles is then part of it.
    ckPaint();
    const int32_t first = v.firstColumn, count = v.columnCount;
    scrollBy(2, kvui::WM_HSCROLL, kvui::SB_LINERIGHT);
    // Position and length grow by the same amount, so a view at the end stays there: with 11 of 40
    // columns visible, the first goes from 29 to 34 while the count goes to 45.
    EXPECT_EQ(v.firstColumn, first + half);
    EXPECT_EQ(v.columnCount, count + half);
    // In the week fit a page is a week.
    v.fitMode = 6;
    v.firstColumn = 0;
    // At least 40 columns, so that a page of 7 from column 0 does not run into the right end,
    // where the scale would grow instead.
    v.columnCount = std::max(v.columnCount, 40);
    ckPaint();
    scrollBy(2, kvui::WM_HSCROLL, kvui::SB_PAGERIGHT);
    EXPECT_EQ(v.firstColumn, 7);
    v.fitMode = 0;
}

TEST_F(Input, TheCornerCellFloatsADockedWindow)
{
    int32_t kind = 0, resizable = 0, frameStyle = 0, minimize = 0, maximize = 0;
    bxWindowStyle(202, &kind, &resizable, &frameStyle, &minimize, &maximize);
    // The sign of the kind tells docked from floating: 6 becomes -6 here, and resizing is switched
    // off with it. The other style values are passed back unchanged.
    ASSERT_EQ(bxSetWindowStyle(202, -kind, 0, frameStyle, minimize, maximize), 0);
    ASSERT_EQ(ckOpenWindow(), 0);
    // Selects a row, so that the right press has something to clear.
    send(1, 60, 49, kvui::MK_LBUTTON);
    send(4, 60, 49, 0);
    // A right press clears the selection only.
    send(3, 20, 10, kvui::MK_RBUTTON);
    EXPECT_EQ(ckSelection().count, 0);
    bxWindowStyle(202, &kind, &resizable, nullptr, nullptr, nullptr);
    // Still negative, so the right press in the corner did not float the window.
    EXPECT_EQ(kind, -6);
    send(1, 20, 10, kvui::MK_LBUTTON);
    bxWindowStyle(202, &kind, &resizable, nullptr, nullptr, nullptr);
    // The left press turned -6 back into 6 and made the frame resizable again, and the window is
    // still open afterwards.
    EXPECT_EQ(kind, 6);
    EXPECT_EQ(resizable, 1);
    int32_t open = 0;
    bxWindowOpenState(202, &open);
    EXPECT_EQ(open, 1);
    // Without a tiled view window there is no room to dock into.
    send(1, 20, 10, kvui::MK_LBUTTON);
    bxWindowStyle(202, &kind, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(kind, 6);
}

// While a loop plays, its button shows pressed; while the forward loop hands
// messages on, no frame can be resized or minimised. Both as before after.
TEST_F(Input, APlayLoopHoldsItsButtonInvertedAndTheForwardLoopTheFramesFixed)
{
    ckView().playUnit = 1;
    ckView().playCount = 10;
    // Reads one pixel just inside the top left corner of a button's cell, enough to tell a normal
    // face from an inverted one. A cell that can't be found gives CLR_INVALID, which the test
    // checks for.
    const auto pixel = [](int32_t column) {
        kvui::Hwnd canvas = nullptr;
        int32_t l = 0, t = 0, r = 0, b = 0;
        kvui::HFONT font = nullptr;
        if (bxCellRectChecked(202, 4, 4, 1, column, &canvas, &l, &t, &r, &b, &font) != 0) return kvui::CLR_INVALID;
        // The canvas the cells are drawn on; the window shows it at its next paint.
        return kvui::GetPixel(myCanvasDC(canvas), l + 2, t + 2);
    };
    kvui::Hwnd frame = nullptr;
    bxWindowHandle(202, &frame);
    ASSERT_NE(frame, nullptr);
    const auto sizable = [](kvui::Hwnd h) {
        return (uint32_t(kvui::getWindowLong(h, kvui::GWL_STYLE)) & kvui::WS_THICKFRAME) != 0;
    };
    // The frame must start out resizable, or the check for a fixed frame would prove nothing.
    ASSERT_TRUE(sizable(frame));
    struct Case {
        int32_t direction, column;
        bool fixed;
    };
    // Directions 0, 1 and 2 belong to the buttons in columns 5, 3 and 1. Direction 0 is the one
    // whose loop fixes the frames.
    for (const Case c : {Case{0, 5, true}, Case{1, 3, false}, Case{2, 1, false}}) {
        SCOPED_TRACE(c.column);
        ckRecording().timeSet = 0;
        const kvui::COLORREF before = pixel(c.column);
        ASSERT_NE(before, kvui::CLR_INVALID);
        std::vector<kvui::COLORREF> during;
        std::vector<bool> frames;
        // ckPlay calls this service while it plays, which lets the test look at the button and the
        // frame in mid loop. Answering true reports a waiting press and stops the loop, so one
        // sample is taken.
        kv::schedule::playbackServices().leftPressWaiting = [&](bool) {
            during.push_back(pixel(c.column));
            frames.push_back(sizable(frame));
            return true;
        };
        ckPlay(c.direction);
        // Put back before the checks: the service refers to locals of this round and must not
        // outlive them, even when an assertion leaves the test early.
        kv::schedule::resetPlaybackServices();
        ASSERT_EQ(during.size(), 1u);
        // Inverting flips all 24 colour bits, so a face of 0xC0C0C0 would read 0x3F3F3F.
        EXPECT_EQ(during[0], before ^ 0xFFFFFFu) << "inverted while it plays";
        EXPECT_EQ(frames[0], !c.fixed);
        EXPECT_EQ(pixel(c.column), before);
        EXPECT_TRUE(sizable(frame));
    }
}

}  // namespace

#ifdef KV_MENUS_SHIPPED
namespace {

// The popups of the shipped menu database.
class Popups : public ScheduleInput {
protected:
    void SetUp() override
    {
        ScheduleInput::SetUp();
        bnResetMenuState();
        // Works on a copy, so the shipped menu file itself is not the one opened.
        const int32_t database = menus_.openCopy(KV_MENUS_SHIPPED, "MENU.KLV").id;
        ASSERT_NE(database, 0);
        ASSERT_EQ(bnOpenMenuDb(database), 0);
        // Opening leaves the menu database current: the drawing's again.
        m_a4svcb(db_->id());
    }
    void TearDown() override
    {
        // The menu database is closed before the base fixture takes down the drawing.
        bnCloseMenuDb();
        bnResetMenuState();
        ScheduleInput::TearDown();
    }
    // The greyed entries of a popup among the named ones.
    static std::vector<std::string> greyed(const char* popup, std::initializer_list<const char*> names)
    {
        // Looks the popup up by name, then each entry within it. The names come back in the order
        // they were asked for, so the expected lists follow that order.
        int32_t menu = 0;
        bnFindCommand(popup, static_cast<int32_t>(std::strlen(popup)), &menu);
        std::vector<std::string> out;
        for (const char* name : names) {
            int32_t ids[2] = {}, n = 0, more = 0;
            bnFindItemsByName(menu, name, static_cast<int32_t>(std::strlen(name)), ids, 2, &n, &more);
            // An entry missing from the menu is reported here; otherwise it would pass for one
            // that is not greyed.
            EXPECT_GT(n, 0) << name;
            if (n > 0 && bnItemIsDisabled(ids[0]) != 0) out.push_back(name);
        }
        return out;
    }
    kvtest::ScratchDatabases menus_;
};

using Names = std::vector<std::string>;

TEST_F(Popups, TheChartPopupEnablesWhatTheSelectionAllows)
{
    // A press on an empty spot of the chart: with nothing selected, a new bar is all that can be
    // made.
    send(3, 560, 69, kvui::MK_RBUTTON);
    EXPECT_EQ(greyed("POPSCH2", {"新規", "削除", "プロパティ"}), (Names{"削除", "プロパティ"}));
    // The right press itself selects the bar under it, and that swaps the greyed entries around.
    send(3, 266, 49, kvui::MK_RBUTTON);
    EXPECT_EQ(ckSelection().count, 1);
    EXPECT_EQ(greyed("POPSCH2", {"新規", "削除", "プロパティ"}), (Names{"新規"}));
    // The pressed cell and position are kept beside the popup, so that they are still known once
    // an entry is chosen.
    EXPECT_EQ(ckPopupCell().field, 6);
    EXPECT_EQ(ckPopupCell().cellRow, 1);
    EXPECT_EQ(ckPopupCell().x, 266);
}

TEST_F(Popups, TheNamesPopupRenamesOneGeneralRowOnly)
{
    // A general row can be deleted and renamed.
    send(3, 60, 49, kvui::MK_RBUTTON);
    EXPECT_EQ(greyed("POPSCH1", {"新規", "削除", "名称変更"}), (Names{"新規"}));
    // This press is below the splitter, on a special row, which can be deleted but not renamed.
    send(3, 60, 189, kvui::MK_RBUTTON);
    EXPECT_EQ(greyed("POPSCH1", {"新規", "削除", "名称変更"}), (Names{"新規", "名称変更"}));
    // No row lies at this height, so the press leaves nothing selected and just the new entry is
    // open.
    send(3, 60, 149, kvui::MK_RBUTTON);
    EXPECT_EQ(ckSelection().count, 0);
    EXPECT_EQ(greyed("POPSCH1", {"新規", "削除", "名称変更"}), (Names{"削除", "名称変更"}));
}

TEST_F(Popups, TheScalePopupGreysTheFitShownAndNoOther)
{
    // Deduced as an initializer list of C strings, which is the type greyed takes; the array
    // behind it lives as long as this variable.
    const auto fits = {"元に戻す", "全体表示", "週表示", "月表示"};
    send(3, 300, 20, kvui::MK_RBUTTON);
    EXPECT_EQ(greyed("POPSCH3", {"ｶﾚﾝﾄ時間表示", "ｶﾚﾝﾄ時間非表示"}), (Names{"ｶﾚﾝﾄ時間非表示"}));
    EXPECT_EQ(greyed("POPSCH3", fits), (Names{"元に戻す"}));
    for (const auto& [fit, want] : {std::pair{4, "月表示"}, {6, "週表示"}, {10, "全体表示"}}) {
        // The mode is set directly and the popup opened anew, since the greying is worked out as
        // it opens.
        ckView().fitMode = fit;
        send(3, 300, 20, kvui::MK_RBUTTON);
        EXPECT_EQ(greyed("POPSCH3", fits), (Names{want})) << fit;
    }
    ckView().fitMode = 0;
}

}  // namespace
#endif
