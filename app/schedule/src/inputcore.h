// What the parts of the schedule window's handler share: the event as the
// handler reads it, the row areas, the selection and outline helpers and the
// queueing of command text.
#pragma once
#include <cstdint>
#include <string>

#include "schedule/chart.h"
#include "schedule/input.h"
#include "schedule/taskops.h"

namespace kv::schedule::input {

inline constexpr int32_t kWindow = 202;
// A release this close to its press, in the row pressed, is a click.
inline constexpr int32_t kDragDistance = 2;
inline constexpr int32_t kCursorLink = 6, kCursorEdge = 76, kCursorSplitter = 77, kCursorCopy = 78;

// The event as the handler reads it: the cell hit, the pointer in its pane
// and the keys and left button held at it.
struct Event {
    int32_t code = -1;
    int32_t n = 0, pane = 0, field = 0, cellRow = 0, column = 0;
    int32_t x = 0, y = 0;
    bool ctrl = false, shift = false, held = false;
};
Event readEvent(int32_t code);

// A row area: the general rows (fields 5, 6) or the special rows (7, 8).
struct Area {
    bool special = false;
    int32_t namesField = 5, chartField = 6, rowKind = 1, barKind = 2;
    const int32_t* table = nullptr;
    int32_t count = 0, first = 0, shown = 0;
    int32_t record(int32_t row) const { return row >= 0 && row < count ? table[row] : 0; }
};
Area areaOf(int32_t field);

// What one event comes to: the result, with the event set as it leaves.
struct Outcome {
    int32_t* window;
    int32_t* event;
    int32_t result = 0;
    // Ends with the event passed on as code (999 to run the queued text).
    int32_t pass(int32_t code)
    {
        *event = code;
        return result = 1;
    }
};

// The selection: cleared (its entries inverted back), one entry alone, and
// the list given as a whole, each shown at once.
void clearSelection();
void selectAlone(int32_t kind, int32_t row, int32_t id);
void selectList(int32_t kind, const int32_t* rows, const int32_t* ids, int32_t n);
int32_t selectedAt(int32_t row, int32_t id);
// A ctrl-click's entry: dropped when selected, else added as of kind (while
// there is room), shown at once.
void toggleSelected(int32_t kind, int32_t row, int32_t id);
// The chart scale dialog beside the pane point (x, y), the button releases
// kept from the handler meanwhile; the dialog's status, the event that ended
// it in *window and *event.
int32_t scaleDialogAt(int32_t x, int32_t y, int32_t* window, int32_t* event);

void setCursor(int32_t shape);
// The splitter between the row areas: the bottom of field 6.
int32_t splitterY();
bool nearSplitter(int32_t y);
void startSplitter();
void moveSplitter(const Event& e);
void dropSplitter(const Event& e);
// Ends the drag in progress with its outline erased.
void endDrag();
// The outline of the dragged bar with its guide lines, drawn again (which
// erases it).
void drawBarOutline();
// The in-place rename of a general row; renamed tells whether the name
// changed. 1 when the key-in was ended by event 999.
int32_t renameRow(int32_t cellRow, bool* renamed);

// Draws a line of a row outline in pane 1 (XOR, solid, black): the chart's
// line drawer while the window is there.
void drawOutlineLine(int32_t field, const int32_t* line);

// Queues command text (nothing while a play loop runs); true when queued.
bool queue(const std::string& text);
std::string text(const char* word, std::initializer_list<int32_t> numbers);

// Field 6 and 8: presses, moves, releases, double and right clicks.
int32_t chartEvent(const Event& e, Outcome& out);

}  // namespace kv::schedule::input
