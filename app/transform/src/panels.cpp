// The numeric entry panel: a mode button, three labels and three value rows.
#include "transform/panels.h"

#include <cstring>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "view/table.h"
#include "window/events.h"
#include "window/tables.h"

// Values are held in unscaled units: display multiplies by the drawing scale and typing divides by
// it. At scale 2, a typed 5 is stored as 2.5 and shown as 5 again.
struct EntryPanelValues entryPanelValues = {{0, 0, 0}, {0, 0, 0}, 3};
// 1 selects the relative values and anything else the absolute ones; a click on the mode button
// flips it.
int32_t entryRelative = 1;

namespace {

constexpr int32_t kPanel = 295;
constexpr int32_t kWidth = 10;
constexpr int32_t kTab = 9;

bool shown()
{
    int32_t state = 0;
    bxWindowOpenState(kPanel, &state);
    return state == 1;
}

// Returns the live array, not a copy, so writing through the pointer changes the stored values of
// the current mode.
double* modeValues() { return entryRelative == 1 ? entryPanelValues.relative : entryPanelValues.absolute; }

void drawButton()
{
    // Pressed (the frame colours swapped) while relative.
    if (entryRelative == 1) bxCellTextBoxedSwapped(kPanel, 1, 1, 1, 1, 0, " ", 1, 1, 3, 4, 1);
    else bxCellTextBoxed(kPanel, 1, 1, 1, 1, 0, " ", 1, 1, 3, 4, 1);
}

void drawLabels()
{
    static const char* const kAbsolute[3] = {" X", " Y", " Z"};
    static const char* const kRelative[3] = {"DX", "DY", "DZ"};
    const char* const* labels = entryRelative == 1 ? kRelative : kAbsolute;
    const int32_t n = entryPanelValues.axisCount == 3 ? 3 : 2;
    for (int32_t i = 0; i < n; ++i) bxCellText(kPanel, 1, 2 + i, 1, 1, 0, labels[i], 2, 1);
}

void drawValue(int32_t row, double value)
{
    char text[kWidth + 1] = {};
    int32_t count = 0;
    m_aaftoa2(value, kWidth, 1, text, &count);
    bxCellTextBoxed(kPanel, 1, 5, row, 1, 0, text, kWidth, 1, 3, 4, 1);
}

// The value as it would be shown fits the field.
bool fits(double value)
{
    char text[kWidth + 1] = {};
    int32_t count = 0;
    m_aaftoa2(value, kWidth, 1, text, &count);
    // A leading asterisk is taken as the sign that the number did not fit the width.
    return text[0] != '*';
}

double drawingScale()
{
    const double s = awGetDrawScale();
    // A zero scale counts as 1, which keeps the division of typed values defined.
    return s != 0.0 ? s : 1.0;
}

// Typed entry from row on; true when the values are to be applied.
bool typeValues(int32_t row, int32_t* event, double* entered)
{
    const double scale = drawingScale();
    for (;;) {
        // With two axes, row 3 ends the entry without applying anything, whether it was clicked or
        // reached by Tab or an arrow key. Values typed before that stay stored.
        if (row > entryPanelValues.axisCount) return false;
        double* values = modeValues();
        char initial[32] = {};
        int32_t initialLength = 0;
        const double shownValue = values[row - 1] * scale;
        // A number too wide for the field leaves the initial text empty, so the user does not
        // start from asterisks.
        if (fits(shownValue)) m_aaftoa(shownValue, kWidth, 1, initial, &initialLength);
        char buffer[32] = {};
        int32_t length = 0, outN = 0, outCode = 0;
        const int32_t cancelled = bxKeyNumberInCell(3, kPanel, 1, 5, row, 1, initial, initialLength, buffer, kWidth,
                                                    &length, &outN, &outCode);
        if (outCode == 999) {
            *event = 999;
            // Here entered is left unfilled, so a caller has to look at the event before using the
            // values.
            return true;
        }
        if (cancelled == 0 && length > 0) {
            double typed = 0.0;
            if (m_aaatof(buffer, length, &typed) != 0) {
                azmShowError("bqmedd", 32, 0);
                // The row is unchanged, so the same field is asked for again, starting from the
                // stored value.
                continue;
            }
            values[row - 1] = typed / scale;
        }
        // Also redraws after a cancelled or empty entry, which puts the stored value back in the
        // field.
        drawValue(row, values[row - 1] * scale);
        if (outCode != kEvControlKey && outCode != kEvKey) break;
        int32_t key = 0, shift = 0;
        bxEventValue(&key);
        myIsShiftDown(&shift);
        if (key == kTab) row += shift != 0 ? -1 : 1;
        else if (key == kKeyDown) ++row;
        else if (key == kKeyUp) --row;
        else break;
        // Wraps round: Shift+Tab from row 1 gives 0 and then 3, Tab from row 3 gives 4 and then 1.
        if (row < 1) row = 3;
        if (row > 3) row = 1;
    }
    // Three values are copied even with two axes, so entered needs room for three.
    std::memcpy(entered, modeValues(), 3 * sizeof(double));
    *event = -1;
    return true;
}

}  // namespace

// Cheap to call on every drag update: an open panel returns at once and keeps the axis count it
// was opened with. Any count other than 2 is taken as 3. The value rows are not filled here;
// bqShowEntryValues does that.
int32_t bqOpenEntryPanel(int32_t axisCount)
{
    if (shown()) return 0;
    entryPanelValues.axisCount = axisCount == 2 ? 2 : 3;
    // Beside the cursor, where the point is dragged, not over the menu bar.
    kvui::Point at{};
    myGetCursorPos(&at);
    bxMoveWindowNear(kPanel, at.x, at.y);
    if (bxOpenWindow(kPanel) != 0) return kv::fail(1);
    drawButton();
    drawLabels();
    if (bxhdsp(kPanel) != 0) return kv::fail(1);
    return 0;
}

void bqShowEntryValues(void)
{
    const double scale = drawingScale();
    const double* values = modeValues();
    for (int32_t row = 1; row <= entryPanelValues.axisCount && row <= 3; ++row) drawValue(row, values[row - 1] * scale);
}

// Returns 2 for a close event, 0 when typed values or event 999 are to be acted on, and 1 for the
// rest, including a mode switch already handled here.
int32_t bqmedd(int32_t* /*source*/, int32_t* event, double* entered)
{
    if (*event == kEvClose) return 2;
    if (*event != kEvLeftDown && *event != kEvLeftDouble) return 1;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&n, &p, &f, &row, &column);
    if (n != kPanel || p != 1) return 1;
    if (f == 1) {
        entryRelative = entryRelative == 1 ? 0 : 1;
        drawButton();
        drawLabels();
        bqShowEntryValues();
        return 1;
    }
    if (f != 5) return 1;
    return typeValues(row, event, entered) ? 0 : 1;
}

void bqCloseEntryPanel(void)
{
    int32_t state = 0;
    bxWindowOpenState(kPanel, &state);
    // Closes on any nonzero state, whereas shown() accepts only 1.
    if (state != 0) bxCloseWindow(kPanel);
}
