// The drawing-scale dialog of a view window.
//
// Invariants
//  - Nothing is stored but at OK; the factor shown is always the chosen
//    denominator over the window's view denominator, which is never 0.
//  - The preset labels the dialog adds to its pane are taken off again when
//    it closes, so the stored definition does not grow from run to run.
#include <algorithm>
#include <cmath>
#include <string>

#include "../internal.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/lists.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "kvui/window.h"
#include "pickinput.h"
#include "view/hooks.h"
#include "view/projection.h"
#include "view/scaledialog.h"
#include "view/strip.h"
#include "view/strip2.h"
#include "view/toolkithooks.h"
#include "view/winaccess.h"
#include "window/controls.h"
#include "view/rotate.h"

// Runs a modal loop on panel 61 in which a denominator is picked from preset cells, a combo box,
// an edit field or a custom cell, and turns it into a factor of chosen over view denominator. Each
// accepted choice goes through Dialog::choose, which sets the pair, and then refresh, which
// repaints the cells and combo box from it. awScaleDialog positions the pane and adds the labels
// before opening it, and fills the combo box afterwards. Leaving the loop by a break leads to the
// store at the end, while the other ways out go through the close lambda and store nothing.
int32_t awScalePresets[20] = {1, 10, 30, 50, 100, 125, 200, 250, 500};
int32_t awScalePresetCount = 9;

namespace kv::view {
namespace {

constexpr int32_t kDialog = 61;
constexpr int32_t kCustomField = 12;
constexpr int32_t kLabelX[3] = {27, 82, 137};

// Preset k (from 1) sits in field k + 2, so nine presets fill fields 3 to 11. A tenth would land
// on the custom cell, field 12.
int32_t presetCount() { return std::clamp(awScalePresetCount, 0, 9); }

// size must not exceed the 16 characters of the buffer; the returned count is clamped to it before
// the string is built.
std::string integerText(int32_t value, int32_t size)
{
    char text[16] = {};
    int32_t count = 0;
    m_aaitoa(value, size, text, &count);
    return std::string(text, static_cast<size_t>(std::clamp(count, 0, size)));
}

// A whole number above 0 of 1 to max characters (blanks trimmed); 0 otherwise.
int32_t denominatorOf(std::string t, size_t max)
{
    const size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return 0;
    t = t.substr(a, t.find_last_not_of(' ') - a + 1);
    // The length is checked after trimming, and a sign, point or inner blank is refused: " 50 "
    // gives 50, while "1/50" gives 0.
    if (t.size() > max || t.find_first_not_of("0123456789") != std::string::npos) return 0;
    int32_t v = 0;
    if (m_aaatoi(t.data(), static_cast<int32_t>(t.size()), &v) != 0) return 0;
    return v > 0 ? v : 0;
}

kvui::Hwnd combo()
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(kDialog, 2, 1, &h);
    return h;
}

// The combo box's entry of text selected, added first when missing.
void selectInCombo(const std::string& text)
{
    kvui::Hwnd c = combo();
    if (!c) return;
    int32_t index = -1;
    // A denominator outside the presets is thus added as an entry of its own, which stays until
    // fillCombo clears the list at the next opening.
    if (myComboFind(c, text.c_str(), &index) != 0 || index < 0) myComboAdd(c, text.c_str(), &index);
    if (index >= 0) myComboSetSel(c, index);
}

// State of one run of the dialog. den comes from viewDenominator and is at least 1, so choose can
// divide by it.
struct Dialog {
    int32_t w;
    int32_t den;      // the window's view denominator
    int32_t d;        // the drawing-scale denominator chosen
    double f;         // the factor it gives
    std::string shown;  // the custom cell's text

    void drawCustom() const
    {
        bxCellTextBoxed(kDialog, 1, kCustomField, 1, 1, 2, shown.data(), static_cast<int32_t>(shown.size()), 1, 4,
                        3, 0);
    }
    void choose(int32_t denominator)
    {
        d = denominator;
        // The cast prevents integer division: d = 50 with den = 100 gives 0.5, not 0.
        f = static_cast<double>(d) / den;
    }
    // Switches every preset cell off, then on again for the first preset equal to d, so duplicates
    // in the table never show two marks. Without a match f is left as it is, so a factor read at
    // opening survives an OK with no new choice.
    void refresh()
    {
        int32_t chosen = 0;
        for (int32_t k = 1; k <= presetCount(); ++k) {
            kv::view::panelHooks().panelPicture(kDialog, 1, k + 2, 1, 1, "RBOF");
            if (chosen == 0 && awScalePresets[k - 1] == d) chosen = k;
        }
        std::string text;
        if (chosen != 0) {
            f = static_cast<double>(d) / den;
            kv::view::panelHooks().panelPicture(kDialog, 1, chosen + 2, 1, 1, "RBON");
            shown.clear();
            text = integerText(d, 5);
        } else {
            // Adding 0.5 rounds away floating-point loss: for d = 29 and den = 100, den * f comes
            // to just under 29 and would otherwise be cut to 28.
            shown = integerText(static_cast<int32_t>(den * f + 0.5), 5);
            text = shown;
        }
        drawCustom();
        selectInCombo(text);
    }
};

// The window's view denominator: its sheet view's, else its view scale's.
int32_t viewDenominator(int32_t w)
{
    const int i = w - 1;
    if (T().awWinScaleDen[i] > 0) return T().awWinScaleDen[i];
    const double s = T().viewScale[i];
    // Rounds the reciprocal: a scale of 0.02 gives 50. A scale of 4 gives 0.75, truncated to 0,
    // which the next line raises to 1. That line also keeps the cast within int32 range.
    const double den = s > 0 && std::isfinite(s) ? std::trunc(1.0 / s + 0.5) : 1.0;
    return den >= 1 && den < 2e9 ? static_cast<int32_t>(den) : 1;
}

void place(int32_t w)
{
    int32_t width = 0, height = 0;
    kv::view::panelHooks().panelSize(kDialog, &width, &height);
    // Opened from a popup, the pane goes to the cursor; otherwise it goes under the strip item,
    // whose x is converted from canvas to screen coordinates.
    if (awCmdFromPopup != 0) {
        kvui::Point p{};
        kvui::getCursorPos(&p);
        kv::view::panelHooks().panelMove(kDialog, p.x - 10, p.y - 10);
        return;
    }
    int32_t x = 0, h = 0;
    awStripItemPos(w, &x, &h);
    kvui::Point at{x, 0};
    if (kvui::Hwnd canvas = T().canvasWnd[w - 1]) kvui::clientToScreen(canvas, &at);
    kv::view::panelHooks().panelMove(kDialog, at.x, belowPicture(w, height));
}

// Lays the labels out three to a row. Index 4, preset 100, gives "1/100" at x 82, y 70. Colour 5
// marks the preset equal to the view denominator passed in, not the one chosen later.
void addLabels(int32_t den)
{
    bxClearPaneDrawing(kDialog, 1);
    for (int32_t k = 0; k < presetCount(); ++k) {
        const std::string t = "1/" + integerText(awScalePresets[k], 5);
        const int32_t colour = awScalePresets[k] == den ? 5 : 1;
        bxAddPaneText(kDialog, 1, kLabelX[k % 3], 50 + 20 * (k / 3), 0, t.data(), static_cast<int32_t>(t.size()),
                      colour);
    }
}

void fillCombo()
{
    kvui::Hwnd c = combo();
    if (!c) return;
    myComboClear(c);
    for (int32_t k = 0; k < presetCount(); ++k) {
        int32_t index = 0;
        myComboAdd(c, integerText(awScalePresets[k], 5).c_str(), &index);
    }
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

void awSetCurDrawScale(double factor)
{
    int32_t w = 0;
    awGetCurWin(&w);
    if (w <= 0) return;
    awSetWinDouble(w, factor);
    bwResetInputState(0, 0);
}

int32_t awScaleDialog(int32_t* source, int32_t* event)
{
    // While a rotation runs the call returns 0 and leaves source and event untouched.
    if (rotateRunning != 0) return 0;
    // From the menu bar no strip or popup names a window: the current one
    // is the window the user works in.
    const int32_t w = awMenuWin > 0 ? awMenuWin : awCurWin;
    if (w <= 0 || !exists(w)) return kv::fail(2);
    int32_t dummyS = 0, dummyE = 0;
    if (!source) source = &dummyS;
    if (!event) event = &dummyE;
    Dialog g{w, viewDenominator(w), 0, 1.0, {}};
    int32_t current = 0;
    awGetCurWin(&current);
    g.f = w == current ? awGetDrawScale() : awSheetDrawScale(w);
    // Written as a negated test so that NaN is replaced by 1 as well as zero and negative factors.
    if (!(g.f > 0) || !std::isfinite(g.f)) g.f = 1;
    // Clamped before the cast, since a double beyond int32 range cannot be converted.
    g.d = static_cast<int32_t>(std::clamp(g.den * g.f, 0.0, 2e9));
    place(w);
    addLabels(g.den);
    // Also used when opening fails, because the labels are already in the pane by then.
    const auto close = [&](int32_t r) {
        kv::view::panelHooks().panelClose(kDialog);
        bxClearPaneDrawing(kDialog, 1);
        return r == 0 ? 0 : kv::fail(r);
    };
    if (kv::view::panelHooks().panelOpen(kDialog) != 0) return close(2);
    fillCombo();
    const char ok[] = "  O  K ", cancel[] = " CANCEL";
    bxCellTextBoxed(kDialog, 1, 1, 1, 1, 0, ok, 7, 1, 3, 4, 1);
    bxCellTextBoxed(kDialog, 1, 2, 1, 1, 0, cancel, 7, 1, 3, 4, 1);
    g.refresh();

    double point[3] = {0, 0, 0};
    for (;;) {
        if (S().pointInput(source, event, point) != 0) return close(0);
        const int32_t e = *event;
        // These events end the dialog with result 0 and nothing stored; they remain in *source and
        // *event for the caller.
        if (e == 999 || e == -1 || e == 3 || (e == 15 && *source == kDialog)) return close(0);
        if (*source != kDialog) continue;
        if (e == 309) {
            kvui::Hwnd c = combo();
            int32_t index = -1;
            if (!c || myComboGetSel(c, &index) != 0 || index < 0) continue;
            char text[32] = {};
            int32_t length = 0;
            if (myComboGetText(c, index, text, sizeof text, &length) != 0) continue;
            if (const int32_t d = denominatorOf(std::string(text, static_cast<size_t>(std::clamp(length, 0, 31))), 5);
                d > 0) {
                g.choose(d);
                g.refresh();
            }
            continue;
        }
        if (e == 300) {
            char text[16] = {};
            int32_t length = 0;
            if (kv::view::dialogHooks().editGetText(kDialog, 2, text, sizeof text, &length) != 0) length = 0;
            const std::string typed(text, static_cast<size_t>(std::clamp(length, 0, 15)));
            // Three characters at most here, so up to 999; the combo box and custom cell accept
            // five. A failed read counts as empty text, and a refused entry blanks the field.
            const int32_t d = denominatorOf(typed, 3);
            if (d == 0) {
                kv::view::dialogHooks().editSetText(kDialog, 2, "", 0, 3);
                continue;
            }
            g.choose(d);
            g.refresh();
            continue;
        }
        if (e != 1) continue;
        int32_t sub = 0, pane = 0, field = 0, row = 0, column = 0;
        kv::view::panelHooks().panelEventCell(&sub, &pane, &field, &row, &column);
        if (sub != kDialog || pane != 1) continue;
        if (field == 1) break;
        if (field == 2) return close(0);
        if (field >= 3 && field < 3 + presetCount()) {
            // Field 5, for example, is index 2, preset 30.
            g.choose(awScalePresets[field - 3]);
            g.refresh();
            continue;
        }
        if (field != kCustomField) continue;
        // The custom denominator typed into its cell.
        for (;;) {
            char text[16] = {};
            int32_t length = 0, endSource = 0, endEvent = 0;
            const int32_t r = kv::view::panelHooks().panelKeyIn(kDialog, 1, kCustomField, 1, 1, g.shown.data(),
                                                                static_cast<int32_t>(g.shown.size()), text, 6, &length,
                                                                &endSource, &endEvent);
            if (r != 0) {
                g.drawCustom();
                g.refresh();
                break;
            }
            // The event that ended the key-in is handed to the caller, and the whole dialog closes
            // without storing.
            if (endEvent == 999 || endEvent == 15) {
                g.drawCustom();
                *source = endSource;
                *event = endEvent;
                return close(0);
            }
            // A click in a view window is no answer: the entry goes on.
            if (endSource < 0) continue;
            // Ends the entry with the choice unchanged and returns to the outer loop.
            if (endEvent == 1 || endEvent == 3) {
                g.drawCustom();
                break;
            }
            const int32_t d = denominatorOf(std::string(text, static_cast<size_t>(std::clamp(length, 0, 15))), 5);
            // A refused number starts the key-in again.
            if (d == 0) continue;
            g.choose(d);
            g.refresh();
            break;
        }
    }
    // OK: a sheet's factor is one undo step of the sheet; other windows keep
    // theirs in the window table.
    if (const int32_t sheet = awGetSheetNo(w); sheet != 0) S().cwSetSheetDrawScale(sheet, g.f);
    else if (w == current) awSetCurDrawScale(g.f);
    else awSetWinDouble(w, g.f);
    // The strip's scale cell shows the new scale at once.
    awtdsp(w);
    return close(0);
}
