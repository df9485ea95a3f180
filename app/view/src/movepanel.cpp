// The view movement panel's values in single-line edits: what the dialog
// writes into a cell goes into the edit there, Enter and the focus keys in
// an edit come back as that cell's events, and the typed text is read from
// the edit.
#include "view/movepanel.h"

#include "forms/events.h"
#include "forms/lists.h"
#include "window/events.h"

namespace kv::view {
namespace {

constexpr int32_t kEditPane = 2;
constexpr int32_t kCells = 3;
// Longer than any value the dialog formats (it cuts them at 31 bytes).
constexpr int32_t kTextLimit = 31;

bool isMovePanel(int32_t sub) { return sub == 123 || sub == 124; }

// The edit's handle; null when the panel is not open or has no such edit.
kvui::Hwnd editHandle(int32_t sub, int32_t control)
{
    kvui::Hwnd handle = nullptr;
    if (control != 0) bxControlHandle(sub, kEditPane, control, &handle);
    return handle;
}

}  // namespace

int32_t movePanelEdit(int32_t sub, int32_t pane, int32_t field, int32_t cell)
{
    if (!isMovePanel(sub) || pane != kEditPane || cell < 1 || cell > kCells) return 0;
    if (field != 2 && field != 4 && field != 6) return 0;
    return (field / 2 - 1) * kCells + cell;
}

bool movePanelEditText(int32_t sub, int32_t pane, int32_t field, int32_t cell, const char* text, int32_t length)
{
    const int32_t control = movePanelEdit(sub, pane, field, cell);
    if (control == 0) return false;
    bxSetFieldText(sub, kEditPane, control, text, length < 0 ? 0 : length, kTextLimit);
    return true;
}

void movePanelEventCell(int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column)
{
    const EventState& e = myEventState();
    if (e.code >= kEvEnter && e.code <= kEvDateChanged && e.control) {
        int32_t n = 0, p = 0, f = 0;
        bxFindControl(e.control, &n, &p, &f);
        if (isMovePanel(n) && p == kEditPane && f >= 1 && f <= 3 * kCells) {
            *sub = n;
            *pane = p;
            *field = 2 * ((f - 1) / kCells + 1);
            *row = 1;
            *column = (f - 1) % kCells + 1;
            return;
        }
    }
    bxEventCell(sub, pane, field, row, column);
}

int32_t movePanelCellText(int32_t sub, int32_t field, int32_t cell, char* out, int32_t capacity, int32_t* length)
{
    *length = 0;
    const int32_t control = movePanelEdit(sub, kEditPane, field, cell);
    if (!editHandle(sub, control) || !out || capacity < 1) return 1;
    bxGetControlText(sub, kEditPane, control, out, capacity, length);
    return 0;
}

// The whole text selected, so that what is typed replaces it.
void movePanelFocusCell(int32_t sub, int32_t field, int32_t cell)
{
    if (const int32_t control = movePanelEdit(sub, kEditPane, field, cell)) bxFocusControl(sub, kEditPane, control, 1);
}

}  // namespace kv::view
