// The trimming parameter window (sub-window 230): a value cell per row
// (extent along X, Y, Z and, for curves, a length), at most one row
// active with its value in model units, and the clear button.
//
// Invariants
//  - At most one row is active; its cell shows its value at the drawing
//    scale, every other cell "0.0".
//  - The length row takes input only when the window was opened for
//    curves.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "edit/inputhooks.h"
#include "edits_internal.h"
#include "forms/cells.h"
#include "forms/opening.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "shape/edits.h"
#include "shape/editstest.h"
#include "view/planeinput.h"
#include "view/table.h"

namespace kv::shape::edits {
namespace {

constexpr int32_t kWindow = 230;
constexpr int32_t kValueField = 1, kLabelField = 2, kButtonField = 3;
constexpr int32_t kRows = 4, kCellChars = 10;

// Rows count from 1, and row 0 means none is active. The value is held in model units, so it is
// multiplied by the drawing scale before it is shown.
struct ParamWindow {
    bool open = false;
    bool lengthRow = false;
    int32_t row = 0;
    double value = 0;
    // The text last formatted for each row's value cell, kept even when drawing is off. Indexed by
    // row number, hence the extra slot at 0.
    std::string shown[kRows + 1];
};
ParamWindow gWin;
bool gHeadless = false;
GuideLineFn gGuideLine = nullptr;

// A scale that is not positive counts as 1, so callers can divide by the result.
double drawScale()
{
    const double s = awGetDrawScale();
    return s > 0 ? s : 1.0;
}

void drawText(int32_t field, int32_t row, const char* text, int32_t n)
{
    // Only the drawing is skipped; showValue still records its text, so the cells can be read
    // without a window.
    if (gHeadless) return;
    bxCellTextBoxed(kWindow, 1, field, row, 1, 0, text, n, 1, 3, 4, 1);
}

// The value cell of a row showing a model value at the drawing scale.
void showValue(int32_t row, double model)
{
    char text[32] = {};
    int32_t n = 0;
    m_aaftoa2(model * drawScale(), kCellChars, 1, text, &n);
    drawText(kValueField, row, text, n);
    gWin.shown[row].assign(text, static_cast<size_t>(n));
}

// Sets the previously active row's cell back to zero before its number is overwritten. The new
// row's cell is not drawn here; the caller does that.
void makeActive(int32_t row, double model)
{
    if (gWin.row != 0 && gWin.row != row) showValue(gWin.row, 0);
    gWin.row = row;
    gWin.value = row == 0 ? 0 : model;
}

}  // namespace

std::string thinpShownForTest(int32_t row)
{
    if (row < 1 || row > kRows) return {};
    std::string s = gWin.shown[row];
    const auto b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b);
}

bool thinpLengthRowForTest() { return gWin.lengthRow; }

// Forgets the state without closing a window on screen, and also turns drawing and the default
// guide line source back on.
void resetTrimParamWindow()
{
    gWin = ParamWindow{};
    gHeadless = false;
    gGuideLine = nullptr;
}

void thinpHeadlessForTest(bool on) { gHeadless = on; }

void setGuideLineForTest(GuideLineFn fn) { gGuideLine = fn; }

GuideLineFn guideLine() { return gGuideLine ? gGuideLine : bwGetTempLinePoints; }

}  // namespace kv::shape::edits

extern "C" {

int32_t b0thinpOpen(int32_t entry)
{
    using namespace kv::shape::edits;
    // Clearing first means a failed opening leaves the state closed with no active row.
    gWin = ParamWindow{};
    if (!gHeadless && bxOpenWindow(kWindow) != 0) return kv::fail(1);
    gWin.open = true;
    gWin.lengthRow = entry == 1;
    for (int32_t row = 1; row <= 3; ++row) showValue(row, 0);
    if (gWin.lengthRow) {
        showValue(4, 0);
        const char* label = "長さ";
        drawText(kLabelField, 4, label, static_cast<int32_t>(std::strlen(label)));
    } else {
        // The fourth row's recorded text stays empty here, from the clearing at the top.
        drawText(kValueField, 4, "", 0);
        drawText(kLabelField, 4, "", 0);
    }
    const char* clear = "クリア";
    drawText(kButtonField, 1, clear, static_cast<int32_t>(std::strlen(clear)));
    if (!gHeadless && bxhdsp(kWindow) != 0) {
        bxCloseWindow(kWindow);
        gWin.open = false;
        return kv::fail(1);
    }
    return 0;
}

// Can be called twice: the window is closed only while marked open. The recorded cell texts stay
// until the next opening.
void b0thinpClose(void)
{
    using namespace kv::shape::edits;
    if (gWin.open && !gHeadless) bxCloseWindow(kWindow);
    gWin.open = false;
    gWin.row = 0;
    gWin.value = 0;
}

// Returns 0 when the event was used up (it becomes -1), 1 when the caller must handle the window
// and event, and 2 when event 15 ended the window. The changed flag is set only by the clear
// button or an accepted number.
int32_t b0thinp(int32_t* window, int32_t* event, int32_t* changed)
{
    using namespace kv::shape::edits;
    *changed = 0;
    if (*window != kWindow || *event == 999) return 1;
    if (*event == 15) {
        // The active row and value are kept here, but b0thinpGet fails from now on because the
        // window no longer counts as open.
        gWin.open = false;
        return 2;
    }
    if (*event != 1 && *event != 7) {
        *event = -1;
        return 0;
    }
    const kv::edit::InputHooks& in = kv::edit::inputHooks();
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    in.eventCell(&n, &p, &f, &row, &column);
    if (n != kWindow || p != 1) {
        *event = -1;
        return 0;
    }
    if (f == kButtonField && row == 1) {
        if (gWin.row != 0) {
            showValue(gWin.row, 0);
            gWin.row = 0;
            gWin.value = 0;
        }
        *changed = 1;
        *event = -1;
        return 0;
    }
    if (f != kValueField || row < 1 || row > kRows || (row == kRows && !gWin.lengthRow)) {
        *event = -1;
        return 0;
    }
    const double e = eps();
    // Repeats only after an entry that is not a usable number; each other outcome returns.
    for (;;) {
        char initial[32] = {};
        int32_t initialLength = 0;
        // The field starts from the active row's value at the drawing scale, or zero for another
        // row.
        m_aaftoa(gWin.row == row ? gWin.value * drawScale() : 0.0, kCellChars, 1, initial, &initialLength);
        char typed[32] = {};
        int32_t length = 0, endN = 0, endCode = 0;
        const int32_t st = in.keyNumber(3, kWindow, 1, kValueField, row, 1, initial, initialLength, typed,
                                        kCellChars, &length, &endN, &endCode);
        if (st != 0 || endCode != -1) {
            // Ended by another event: the cell as it was, the event handed back.
            showValue(row, gWin.row == row ? gWin.value : 0.0);
            if (st != 0) {
                *event = -1;
                return 0;
            }
            *window = endN;
            *event = endCode;
            return 1;
        }
        // Keeps the length within the cell's ten characters, and so inside the buffer, before the
        // text is parsed.
        length = std::clamp(length, 0, kCellChars);
        double value = 0;
        if (length == 0 || m_aaatof(typed, length, &value) != 0 || !std::isfinite(value)) {
            show("b0thinp", 4001, 1);
            continue;
        }
        // A number within the tolerance of zero clears the row instead of activating it. The
        // length row also treats a negative as a clear, while an extent keeps its sign: -5 is
        // stored in row 1 but clears row 4. Clearing a row that is not active leaves the active
        // one alone.
        if ((row == kRows && value < e) || value * value < e * e) {
            showValue(row, 0);
            if (gWin.row == row) {
                gWin.row = 0;
                gWin.value = 0;
            }
        } else {
            // The typed number is at the drawing scale: 10 typed at scale 0.5 is stored as 20. The
            // cell is then formatted from the typed number itself, not from the stored one.
            makeActive(row, value / drawScale());
            char text[32] = {};
            int32_t shown = 0;
            m_aaftoa2(value, kCellChars, 1, text, &shown);
            drawText(kValueField, row, text, shown);
            gWin.shown[row].assign(text, static_cast<size_t>(shown));
        }
        *changed = 1;
        *event = -1;
        return 0;
    }
}

// Takes the value in model units, unlike typed input. Row 0 clears the active row and ignores the
// value; a closed window or a row outside 0 to 4 fails and changes nothing.
int32_t b0thinpSet(int32_t row, double value)
{
    using namespace kv::shape::edits;
    if (!gWin.open || row < 0 || row > kRows) return kv::fail(1);
    if (row == 0) {
        if (gWin.row != 0) showValue(gWin.row, 0);
        gWin.row = 0;
        gWin.value = 0;
        return 0;
    }
    makeActive(row, value);
    showValue(row, value);
    return 0;
}

// Both outputs are zeroed before the check, so a closed window gives row 0 and value 0 along with
// the failure. Row 0 with a return of 0 means no row is active.
int32_t b0thinpGet(int32_t* row, double* value)
{
    using namespace kv::shape::edits;
    *row = 0;
    *value = 0;
    if (!gWin.open) return kv::fail(1);
    *row = gWin.row;
    *value = gWin.value;
    return 0;
}

}  // extern "C"
