// The window settings dialog and the command strips of the open windows.
//
// Invariants
//  - Every way out closes sub-window 291 and clears the guidance line; the
//    strips change in the open windows once, at the end, and only when the
//    strip setting differs from the one the dialog started with.
#include "forms/messages.h"
#include "view/windialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "../internal.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "view/layout.h"
#include "view/toolkithooks.h"
#include "view/winsettings.h"
#include "window/controls.h"
#include "window/events.h"

namespace kv::view {
namespace {

constexpr int32_t kDialog = 291;
constexpr int32_t kStripHeight = 18;
// Frame sub-windows are numbered from this base, so window 3 has sub-window 403.
constexpr int32_t kFrameBase = 400;

// The ten settings the dialog edits, as they were when it opened.
struct Settings {
    // Scale mode 0 and size mode 3 are the choices that use typed values; only then are the
    // matching edits enabled.
    int32_t scale, scaleMode, sizeMode, width, height, layers;
    double eyeHeight;
    int32_t captionOff, autoScroll, wheel;

    static Settings now()
    {
        // The values are matched to the members by position alone. Two ints swapped here would
        // compile and restore the wrong settings, so keep this list and the declaration in step.
        return {awNewWinScale,  awNewWinScaleMode, awNewWinSizeMode, awNewWinWidth,  awNewWinHeight,
                awNewWinLayers, awPlanEyeHeight,   awWinCaptionOff,  awAutoScroll,   awWheelZoomDir};
    }
    void restore() const
    {
        awNewWinScale = scale, awNewWinScaleMode = scaleMode, awNewWinSizeMode = sizeMode;
        awNewWinWidth = width, awNewWinHeight = height, awNewWinLayers = layers;
        awPlanEyeHeight = eyeHeight;
        awWinCaptionOff = captionOff;
        // The strip height is not in the snapshot because it follows from captionOff, and it must
        // be set along with it.
        awWinCaptionHeight = captionOff == 1 ? 0 : kStripHeight;
        awAutoScroll = autoScroll, awWheelZoomDir = wheel;
    }
};

void drawPair(int32_t field, int32_t chosen, const char* first, const char* second)
{
    for (int32_t c = 1; c <= 2; ++c) {
        const char* t = c == 1 ? first : second;
        const auto n = static_cast<int32_t>(std::strlen(t));
        // The chosen cell is drawn with swapped colours, the other one plainly, so both are
        // redrawn on each change.
        if (c == chosen) bxCellTextBoxedSwapped(kDialog, 1, field, 1, c, 3, t, n, 1, 3, 4, 1);
        else bxCellTextBoxed(kDialog, 1, field, 1, c, 0, t, n, 4, 3, 4, 1);
    }
}

void drawRadio(int32_t field, int32_t rows, int32_t chosen)
{
    for (int32_t r = 1; r <= rows; ++r) S().panelPicture(kDialog, 1, field, r, 1, r == chosen ? "RBON" : "RBOF");
}

// Modes count from 0 and radio rows from 1, hence the added 1 here and for the size.
void drawScaleRadio() { drawRadio(2, 3, awNewWinScaleMode + 1); }
void drawSizeRadio() { drawRadio(4, 4, awNewWinSizeMode + 1); }
void drawLayerRadio() { drawRadio(6, 2, awNewWinLayers == 0 ? 1 : 2); }
void drawStripPair() { drawPair(8, awWinCaptionOff == 0 ? 1 : 2, " する ", "しない"); }
void drawScrollPair() { drawPair(9, awAutoScroll == 1 ? 1 : 2, " する ", "しない"); }
void drawWheelPair() { drawPair(10, awWheelZoomDir >= 1 ? 1 : 2, " 手前", "  奥 "); }

void enableEdit(int32_t pane, bool on)
{
    kvui::Hwnd control = nullptr;
    bxControlHandle(kDialog, pane, 1, &control);
    // The handle stays null when the pane has no control, and the call then does nothing.
    if (control) myEnableWindow(control, on ? 1 : 0);
}

void showInteger(int32_t pane, int32_t value, int32_t size)
{
    char text[16] = {};
    int32_t count = 0;
    m_aaitoa(value, size, text, &count);
    // The count from the conversion is used as the text length, so it is held within the width of
    // the edit.
    kv::view::dialogHooks().editSetText(kDialog, pane, text, std::clamp(count, 0, size), size);
}

void showEyeHeight()
{
    char text[32] = {};
    int32_t count = 0;
    m_aaftoa(awPlanEyeHeight, 10, 1, text, &count);
    // readEdits parses this text again at OK, so the setting then takes the value of the text as
    // shown.
    kv::view::dialogHooks().editSetText(kDialog, 3, text, std::clamp(count, 0, 10), 10);
}

// The text of a pane's edit with blanks trimmed.
std::string editText(int32_t pane, int32_t size)
{
    char text[32] = {};
    int32_t length = 0;
    // A failed read counts as an empty edit. The buffer of 32 leaves room for the widest edit, 10
    // characters, and one more.
    if (kv::view::dialogHooks().editGetText(kDialog, pane, text, size + 1, &length) != 0) length = 0;
    std::string t(text, static_cast<size_t>(std::clamp(length, 0, size)));
    const size_t first = t.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // Only blanks at the ends go: "  12 " has its first digit at 2 and its last at 3, which gives
    // the two characters "12".
    return t.substr(first, t.find_last_not_of(' ') - first + 1);
}

bool parseInteger(const std::string& t, int32_t* value)
{
    return !t.empty() && m_aaatoi(t.data(), static_cast<int32_t>(t.size()), value) == 0;
}

bool parseReal(const std::string& t, double* value)
{
    // Text that converts to an infinity or a NaN is refused too, so neither can reach the eye
    // height.
    return !t.empty() && m_aaatof(t.data(), static_cast<int32_t>(t.size()), value) == 0 && std::isfinite(*value);
}

void refuse(int32_t pane)
{
    // The error is shown first and the edit selected after it, so that the user can type over the
    // refused text.
    azmShowError("awwset", 4001, 1);
    kv::view::dialogHooks().editSelect(kDialog, pane);
}

// Enter in the edit of a pane.
void enterEdit(int32_t pane)
{
    switch (pane) {
    case 2: {
        const std::string t = editText(2, 5);
        // An empty scale edit means 1 here, whereas at OK an empty edit keeps the current scale.
        int32_t v = 1;
        if (!t.empty() && !parseInteger(t, &v)) return refuse(2);
        // Numbers below 1 are raised to 1, so 0 and -5 both become 1. The width and height below
        // refuse such numbers instead.
        awNewWinScale = std::max(v, 1);
        showInteger(2, awNewWinScale, 5);
        return;
    }
    case 3: {
        const std::string t = editText(3, 10);
        if (t.empty()) return;
        double v = 0;
        if (!parseReal(t, &v)) return refuse(3);
        awPlanEyeHeight = v;
        showEyeHeight();
        return;
    }
    case 4:
    case 5: {
        const std::string t = editText(pane, 4);
        if (t.empty()) return;
        int32_t v = 0;
        if (!parseInteger(t, &v) || v < 1) return refuse(pane);
        (pane == 4 ? awNewWinWidth : awNewWinHeight) = v;
        showInteger(pane, v, 4);
        return;
    }
    default: return;
    }
}

// The four edits read at OK; false (the dialog goes on) when one is refused.
bool readEdits(const Settings& start)
{
    // An empty edit keeps its setting. Values are stored pane by pane, so those before a refused
    // one have already changed; the dialog then goes on, and a later cancel brings back the start
    // values.
    std::string t = editText(2, 5);
    if (!t.empty()) {
        int32_t v = 0;
        if (!parseInteger(t, &v)) {
            // Bad text matters only while the typed scale is in use. In the other modes the edit
            // is disabled and the user could not correct it, so the starting scale is taken.
            if (awNewWinScaleMode == 0) return refuse(2), false;
            v = start.scale;
        }
        awNewWinScale = std::max(v, 1);
    }
    t = editText(3, 10);
    if (!t.empty()) {
        double v = 0;
        if (!parseReal(t, &v)) return refuse(3), false;
        awPlanEyeHeight = v;
    }
    for (int32_t pane : {4, 5}) {
        t = editText(pane, 4);
        if (t.empty()) continue;
        int32_t v = 0;
        if (!parseInteger(t, &v) || v < 1) {
            // Same rule for width and height, which are typed only in size mode 3.
            if (awNewWinSizeMode == 3) return refuse(pane), false;
            v = pane == 4 ? start.width : start.height;
        }
        (pane == 4 ? awNewWinWidth : awNewWinHeight) = v;
    }
    return true;
}

// A press on a cell of pane 1; true when it ends the dialog (*ok for OK).
bool press(int32_t field, int32_t row, int32_t column, bool* ok)
{
    switch (field) {
    case 1: *ok = column == 1; return true;
    case 2:
    case 3: {
        // Two fields lead to the same choice, and the row alone picks the mode: 1, 2 and anything
        // else give 0, 1 and 2.
        const int32_t mode = row == 1 ? 0 : row == 2 ? 1 : 2;
        if (mode != awNewWinScaleMode) {
            awNewWinScaleMode = mode;
            drawScaleRadio();
            enableEdit(2, mode == 0);
        }
        // Selecting the edit lies outside the change test, so pressing the choice already made
        // still moves the input there.
        if (mode == 0) kv::view::dialogHooks().editSelect(kDialog, 2);
        return false;
    }
    case 4:
    case 5: {
        const int32_t mode = row >= 1 && row <= 3 ? row - 1 : 3;
        if (mode != awNewWinSizeMode) {
            awNewWinSizeMode = mode;
            drawSizeRadio();
            enableEdit(4, mode == 3);
            enableEdit(5, mode == 3);
        }
        if (mode == 3) kv::view::dialogHooks().editSelect(kDialog, 4);
        return false;
    }
    case 6:
    case 7: {
        const int32_t layers = row == 1 ? 0 : 1;
        if (layers != awNewWinLayers) {
            awNewWinLayers = layers;
            drawLayerRadio();
        }
        return false;
    }
    case 8: {
        const int32_t off = column == 1 ? 0 : 1;
        if (off != awWinCaptionOff) {
            awWinCaptionOff = off;
            // The height is kept in step with the switch at once, because awSetCommandStrips
            // relies on it when the dialog ends.
            awWinCaptionHeight = off == 0 ? kStripHeight : 0;
            drawStripPair();
        }
        return false;
    }
    case 9: {
        const int32_t on = column == 1 ? 1 : 0;
        if (on != awAutoScroll) {
            awAutoScroll = on;
            drawScrollPair();
        }
        return false;
    }
    case 10: {
        const bool near = column == 1;
        // Direction is the sign of the setting and its size is kept, so 3 becomes -3. A press on
        // the direction already in force changes nothing.
        if (near ? awWheelZoomDir < 0 : awWheelZoomDir > 0) {
            awWheelZoomDir = -awWheelZoomDir;
            drawWheelPair();
        }
        return false;
    }
    default: return false;
    }
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

// A nonzero flag takes the strips away and 0 puts them back, in existing main windows only. Set
// awWinCaptionHeight first, as new strips are made with it. Call this only on a real change, since
// the removal moves the top edge even where no strip is found.
void awSetCommandStrips(int32_t flag)
{
    for (int32_t n = 1; n <= kWindows; ++n) {
        const int i = n - 1;
        if (!exists(n) || !T().frameWnd[i] || T().parentWin[i] != 0) continue;
        const int32_t sub = kFrameBase + n;
        // The frame keeps its place and size; only its drawing area changes
        // by the band the strips had.
        kvui::Hwnd strip = nullptr;
        bxPaneHandle(sub, 1, &strip);
        const auto r = T().clientRect[i];
        // Without the strip the drawing area grows upwards by its band: a top of 30 and bottom of
        // 430 become top 12 and height 418. The constant is needed because awWinCaptionHeight is
        // already 0 at this point.
        const int32_t top = r[3] - (flag != 0 ? kStripHeight : 0);
        const int32_t width = r[2] - r[0], height = r[1] - top;
        if (flag != 0) {
            if (strip) {
                bxscls(sub, 1);
                bxDeletePane(sub, 1);
            }
        } else if (!strip && bxDefinePane(sub, 1, 1, 0, 0, width, awWinCaptionHeight) == 0 &&
                   bxCreatePaneWindow(sub, 1) == 0) {
            bxRedrawPane(sub, 1);
        }
        awPlaceWinRect(n, r[0], top, width, height, 1);
    }
}

// Runs the dialog until it is accepted, cancelled or left. Any of the pointers may be null. Event
// -1 tells the caller that the dialog dealt with the ending itself; other codes, with their
// source, are passed on for the caller to handle.
int32_t awwset(int32_t* source, int32_t* event, double* point)
{
    int32_t dummy = 0;
    if (!event) event = &dummy;
    double here[3] = {0, 0, 0};
    if (!point) point = here;
    if (S().panelOpen(kDialog) != 0) {
        // The error number is read before the close call, which could change it. An azerr of 5
        // gives status 5001.
        const int32_t status = azerr * 1000 + 1;
        S().panelClose(kDialog);
        return kv::fail(status);
    }
    const char ok[] = "  O  K  ", cancel[] = " CANCEL ";
    bxCellTextBoxed(kDialog, 1, 1, 1, 1, 0, ok, 8, 1, 3, 4, 1);
    bxCellTextBoxed(kDialog, 1, 1, 1, 2, 0, cancel, 8, 1, 3, 4, 1);
    // The snapshot is taken before the first input, since presses write straight into the live
    // settings.
    const Settings start = Settings::now();
    showInteger(2, awNewWinScale, 5);
    enableEdit(2, awNewWinScaleMode == 0);
    drawScaleRadio();
    showInteger(4, awNewWinWidth, 4);
    showInteger(5, awNewWinHeight, 4);
    enableEdit(4, awNewWinSizeMode == 3);
    enableEdit(5, awNewWinSizeMode == 3);
    drawSizeRadio();
    drawLayerRadio();
    showEyeHeight();
    drawStripPair();
    drawScrollPair();
    drawWheelPair();
    kv::view::guideHooks().guideShow(900);

    int32_t s = source ? *source : 0, e = 0;
    for (;;) {
        if (S().pointInput(&s, &e, point) != 0) {
            // A failed input is turned into event 999, which leaves the loop, so the dialog cannot
            // spin on a lasting error.
            s = 0;
            e = 999;
        }
        bxEscapeAsCancel(s, &e);
        if (source) *source = s;
        *event = e;
        if (e == 999) break;
        // Event 3 cancels whichever sub-window it comes from, so it is tested before the source.
        bool accept = false, discard = e == 3;
        if (!discard) {
            if (e == 10 || s <= 0) continue;
            // Input in another sub-window ends the dialog and stays in source and event for the
            // caller. Settings pressed so far remain, as neither restore nor readEdits runs.
            if (s != kDialog) break;
            if (e == 15) {
                accept = true;
            } else if (e == 30 || e == 307) {
                int32_t key = 0;
                myEventValue(&key);
                if (key != kKeyEnter) continue;
                accept = true;
            } else if (e == 300) {
                // Enter in an edit takes over just the pane that has the focus and keeps the
                // dialog open.
                enterEdit(kv::view::dialogHooks().editFocusPane(kDialog));
                continue;
            } else if (e == 1 || e == 7) {
                int32_t sub = 0, pane = 0, field = 0, row = 0, column = 0;
                S().panelEventCell(&sub, &pane, &field, &row, &column);
                if (sub != kDialog) break;
                if (pane != 1) continue;
                bool okCell = false;
                if (!press(field, row, column, &okCell)) continue;
                accept = okCell;
                // press ends the dialog from the OK and CANCEL cells alone, so an end that is not
                // OK is a cancel.
                discard = !okCell;
            } else {
                continue;
            }
        }
        // A refused edit brings the loop round again with the dialog still open.
        if (accept && !readEdits(start)) continue;
        // Restoring comes before the strip comparison below, so after a cancel both sides are
        // equal and the open windows keep their strips.
        if (discard) start.restore();
        *event = -1;
        break;
    }
    if (awWinCaptionOff != start.captionOff) awSetCommandStrips(awWinCaptionOff);
    S().panelClose(kDialog);
    azmGuideClear();
    return 0;
}
