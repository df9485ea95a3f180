// The panels' own input (the point input's next event — the end of a
// scripted input closes the panel as event 999 —, the cell it hit and the
// key-ins into a cell) and their page of layer rows.
#include "panel_internal.h"

#include <cstring>

#include "forms/cells.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "input/driver.h"
#include "shell/driver.h"

namespace {

// Supplies the panels' default input functions and works the scrolled page of layer rows. Input
// goes through one process-wide table, gInput, which setPanelInput replaces or restores. The rows
// keep no marks of their own: every switch writes the caller's arrays and then redraws the cells
// concerned. MarkRows::start has to run before the other calls, as it fetches the number of lines
// on which page and scroll limits rest.
constexpr int32_t kEnd = 999;
constexpr int32_t kNameBytes = 40;

// Keeps asking until a point arrives or the input has ended, so it always returns 0; a failed read
// is seen by the caller only as event 999.
int32_t nextEvent(int32_t* subWindow, int32_t* eventCode)
{
    double point[3] = {};
    for (;;) {
        const int32_t r = aqPoint(subWindow, eventCode, point);
        if (r == 0) return 0;
        if (b1InputEnded()) {
            *eventCode = kEnd;
            return 0;
        }
    }
}

int32_t keyIn(int32_t subWindow, int32_t pane, int32_t field, const char* initial, int32_t initialLength, char* buffer,
              int32_t capacity, int32_t* length)
{
    int32_t n = 0, code = 0;
    return bxKeyInCell(subWindow, pane, field, 1, 1, initial, initialLength, buffer, capacity, length, &n, &code);
}

// Pad 3: the numeric pad of the cell.
int32_t keyNumber(int32_t subWindow, int32_t pane, int32_t field, const char* initial, int32_t initialLength,
                  char* buffer, int32_t capacity, int32_t* length)
{
    int32_t n = 0, code = 0;
    return bxKeyNumberInCell(3, subWindow, pane, field, 1, 1, initial, initialLength, buffer, capacity, length, &n,
                             &code);
}

const kv::drawgen::PanelInput kOwnInput{nextEvent, bxEventCell, keyIn, keyNumber};
// A copy, so replacing members here leaves the defaults intact for a later restore.
kv::drawgen::PanelInput gInput = kOwnInput;

}  // namespace

namespace kv::drawgen {

const PanelInput& panelInput() { return gInput; }

void MarkRows::start()
{
    int32_t columns = 0;
    bxFieldGrid(window_, 1, 4, &lines_, &columns);
    lines_ = std::max(lines_, 1);
    const int32_t bar[3] = {rows_ + 1, lines_, 0};
    bxSetScrollBar(window_, 2, 1, bar);
    drawPage();
}

void MarkRows::drawPage() const
{
    for (int32_t line = 1; line <= lines_; ++line) {
        const int32_t i = top_ + line - 1;
        // The length is the smaller of stride and 40, so a narrow row never runs into the next
        // row's name.
        if (i < rows_) bxCellTextFill(window_, 1, 4, line, 1, name(i), std::min(stride_, kNameBytes), 1);
        else bxCellTextFill(window_, 1, 4, line, 1, "", 0, 1);
        showMark(line, 1);
        showMark(line, 2);
    }
}

void MarkRows::showMark(int32_t line, int32_t column) const
{
    const int32_t i = top_ + line - 1;
    // Lines below the last row get an empty text, which clears marks left from an earlier page.
    const char* t = i < rows_ ? markText(marks_[column - 1][i]) : "";
    bxCellTextFill(window_, 1, 5, line, column, t, static_cast<int32_t>(std::strlen(t)), 1);
}

void MarkRows::scroll(int32_t code)
{
    int32_t record[3] = {rows_ + 1, lines_, top_};
    bxApplyScroll(window_, 2, 1, code, record);
    // With 5 rows and 10 lines the upper limit would be -4 and is raised to 0, so a short list
    // does not move.
    const int32_t now = std::clamp(record[2], 0, std::max(rows_ + 1 - lines_, 0));
    if (now != top_) top_ = now, drawPage();
}

void MarkRows::heading(int32_t column)
{
    int32_t* m = marks_[column - 1];
    int32_t first = -1;
    // Stops at the first mark that is 0 or 1; if all are fixed, first stays -1 and nothing
    // changes.
    for (int32_t i = 0; i < rows_ && first < 0; ++i)
        if (m[i] == 0 || m[i] == 1) first = m[i];
    if (first < 0) return;
    // Runs over all rows, not just the page. Marks -1, 1, 0 become -1, 0, 0, and a second press
    // makes them -1, 1, 1.
    for (int32_t i = 0; i < rows_; ++i)
        if (m[i] != -1) m[i] = first == 0 ? 1 : 0;
    drawPage();
}

// The line must lie within 1 to shown(), as it indexes the arrays unchecked. Marks 0,0 and 0,1
// both become 1,1, while 1,1 and 1,0 become 0,0; a fixed second mark stays, and a fixed first one
// blocks both.
void MarkRows::switchRow(int32_t line)
{
    const int32_t i = top_ + line - 1;
    int32_t& first = marks_[0][i];
    int32_t& second = marks_[1][i];
    if (first == 0) {
        first = 1;
        if (second == 0) second = 1;
    } else if (first == 1) {
        first = 0;
        if (second == 1) second = 0;
    }
    showMark(line, 1);
    showMark(line, 2);
}

void MarkRows::toggle(int32_t line, int32_t column)
{
    int32_t& m = marks_[column - 1][top_ + line - 1];
    if (m == 0 || m == 1) m = 1 - m;
    showMark(line, column);
}

void setPanelInput(const PanelInput* input)
{
    // The table is copied, so the caller's need not outlive the call; null brings back the panels'
    // own input.
    gInput = input ? *input : kOwnInput;
    // A table without a numeric key-in gets the default one, which keeps the pointer callable.
    if (gInput.keyNumber == nullptr) gInput.keyNumber = keyNumber;
}

}  // namespace kv::drawgen
