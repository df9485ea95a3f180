// Sub-window 281: the fitting text options dialog (apmcop, tool 118, its
// own loop on FittingTextSettings, the text pane cut off) and the text input
// dialog of the text transform editor (apTextDialogOpen and its handler
// apmjin, on TextSettings with the typed text).
//
// Invariants
//  - apmcop gives sub-window 281 back its defined rectangle on every way out.
//  - The direction only alternates between 0 and 3; the anchor runs 1 to 9.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "figset/dialogs.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "input/api.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/fonts.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/target.h"
#include "hlwa4/recmode.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "kvui/controls.h"
#include "kvui/winconst.h"
#include "kvui/window.h"
#include "view/table.h"
#include "settings_internal.h"
#include "window/controls.h"
#include "window/modal.h"

namespace {

// Both dialogs run on this one window, so pane 1 (cells) and pane 3 (buttons) carry the same field
// numbers in each, and the helpers below serve both through a Shape.
constexpr int32_t kWin = 281;
// Indexed by the stored direction. Clicks reach only entries 0 and 3; the two between are shown
// when the record already holds 1 or 2.
constexpr const char* kArrows[4] = {"→", "←", "↑", "↓"};
// Entry 0 is a filler, as anchors count from 1. The order runs down each column: 1 to 3 left, 4 to
// 6 middle, 7 to 9 right.
constexpr const char* kAnchors[10] = {"", "左上", "左中", "左下", "中上", "中中", "中下", "右上", "右中", "右下"};

// The fields a dialog of 281 edits, of either settings record.
struct Shape {
    int32_t* flags;
    int32_t* direction;
    int32_t* anchor;
    int32_t* italic;
    int32_t* weight;
    int32_t* fontNameLength;
    char* fontName;
    float* values[5];  // height, width, spacing, line gap, angle
    double scale;      // of columns 1-4
    const char* routine;
};

Shape fitting()
{
    FittingTextSettingsRecord& t = FittingTextSettings;
    return {&t.flags,   &t.direction,
            &t.anchor,  &t.italic,
            &t.weight,  &t.fontNameLength,
            t.fontName, {&t.charHeight, &t.charWidth, &t.charSpacing, &t.lineGap, &t.textAngle},
            1.0,        "apmcop"};
}

// A scale that is zero, negative or not finite becomes 1.0, because typeValue divides by it.
double drawScale()
{
    const double s = awGetDrawScale();
    return s > 0 && std::isfinite(s) ? s : 1.0;
}

// The scale is read on each call; apmjin builds a new Shape per event and so follows a scale
// changed while the dialog is open.
Shape textShape()
{
    TextSettingsRecord& t = TextSettings;
    return {&t.flags,    &t.direction,
            &t.anchor,   &t.italic,
            &t.weight,   &t.fontNameLength,
            t.fontName,  {&t.charHeight, &t.charWidth, &t.charSpacing, &t.lineGap, &t.textAngle},
            drawScale(), "apmjin"};
}

// Columns count from 1. Lengths are shown multiplied by the scale, the angle as stored: with scale
// 2 a stored height of 3.5 shows as 7, and typing 10 stores 5.
double shownValue(const Shape& s, int32_t column)
{
    const double v = *s.values[column - 1];
    return column <= 4 ? v * s.scale : v;
}

std::string formatted(double v)
{
    char field[16] = {};
    int32_t count = 0;
    m_aaftoa2(v, 10, 1, field, &count);
    // The clamp keeps the count inside the field whatever the conversion reports; a count of 0
    // gives an empty text.
    return std::string(field, static_cast<size_t>(std::clamp(count, 0, 10)));
}

// The pressed look swaps the values 3 and 4 of two arguments; typeValue uses it while the cell is
// being edited.
void drawValue(const Shape& s, int32_t column, bool pressed = false)
{
    const std::string text = formatted(shownValue(s, column));
    bxCellTextBoxed(kWin, 1, 5, 1, column, 0, text.data(), static_cast<int32_t>(text.size()), 0, pressed ? 4 : 3,
                    pressed ? 3 : 4, 0);
}

void drawDirection(const Shape& s)
{
    // The clamp guards the table index only; the record keeps its value.
    const int32_t d = std::clamp(*s.direction, 0, 3);
    const std::string text = std::string("   ") + kArrows[d] + "   ";
    // Eight bytes are three blanks, an arrow of two bytes and three blanks.
    bxCellTextBoxed(kWin, 1, 7, 1, 1, 0, text.data(), 8, 0, 3, 4, 0);
}

void drawAnchor(const Shape& s)
{
    const int32_t a = std::clamp(*s.anchor, 1, 9);
    const std::string text = std::string("  ") + kAnchors[a] + "  ";
    bxCellTextBoxed(kWin, 1, 8, 1, 1, 0, text.data(), 8, 0, 3, 4, 0);
}

// Gives null when bxControlHandle sets no handle; its status is not looked at.
Hwnd control(int32_t p, int32_t f)
{
    Hwnd h = nullptr;
    bxControlHandle(kWin, p, f, &h);
    return h;
}
bool checked(int32_t f) { return kvui::sendMessage(control(3, f), kvui::BM_GETCHECK, 0, 0) != 0; }
void check(int32_t f, bool on) { kvui::sendMessage(control(3, f), kvui::BM_SETCHECK, on ? 1 : 0, 0); }

void showFont(const Shape& s)
{
    // The name is taken by its length, at most 64 bytes, so it needs no closing zero in the
    // record.
    const std::string face(s.fontName, static_cast<size_t>(std::clamp(*s.fontNameLength, 0, 64)));
    kvui::setWindowText(control(3, 2), face.c_str());
    check(3, *s.italic == 1);
    // Only a weight of exactly 700 ticks the box; another weight shows as not bold.
    check(4, *s.weight == 700);
}

void fillShape(const Shape& s)
{
    for (int32_t c = 1; c <= 5; ++c) drawValue(s, c);
    drawDirection(s);
    drawAnchor(s);
    kvui::setWindowText(control(3, 1), "ベクトル");
    kvui::setWindowText(control(3, 3), "斜体");
    kvui::setWindowText(control(3, 4), "太字");
    kvui::setWindowText(control(3, 5), "Unicode");
    showFont(s);
    // Bit 2 of the flags selects the vector font, for which face, italic and bold are locked. The
    // tick of box 5 is not set here; apTextDialogOpen does that itself.
    const bool vector = (*s.flags & 2) != 0;
    check(1, vector);
    for (int32_t f : {2, 3, 4}) kvui::enableWindow(control(3, f), !vector);
}

void chooseFont(const Shape& s)
{
    // On 0 the display stays as it is; otherwise face, italic and weight may all have changed, so
    // all three are shown anew.
    if (apChooseSettingsFont(s.fontName, s.fontNameLength, s.italic, s.weight) == 0) return;
    showFont(s);
}

// What the caller does after a click: Wait for the next event, handle the Pending one that ended a
// number entry, or End on code 999.
enum class After { Wait, Pending, End };

// Numeric entry into column c of field 5.
After typeValue(const Shape& s, int32_t c, int32_t* window, int32_t* event)
{
    // Only a rejected number goes round again, and it starts over from the stored value, not from
    // the rejected text.
    for (;;) {
        const std::string initial = formatted(shownValue(s, c));
        std::string trimmed = initial;
        trimmed.erase(0, trimmed.find_first_not_of(' '));
        drawValue(s, c, true);
        char buffer[16] = {};
        int32_t length = 0, n = 0, code = -1;
        const int32_t st = bxKeyNumberInCell(2, kWin, 1, 5, 1, c, trimmed.data(), static_cast<int32_t>(trimmed.size()),
                                             buffer, 9, &length, &n, &code);
        // The caller's window and event are overwritten only when an event ended the entry.
        if (code != -1 && st != 1) {
            *window = n;
            *event = code;
        }
        // 999 is tested first, so it ends the dialog even with status 1; any other event needs a
        // status other than 1 to be passed on.
        const After next = code == 999 ? After::End : code != -1 && st != 1 ? After::Pending : After::Wait;
        // A failed or empty entry keeps the old value; the cell is redrawn only to lose its
        // pressed look.
        if (st != 0 || length <= 0) {
            drawValue(s, c);
            return next;
        }
        double v = 0;
        // Zero is accepted everywhere, a negative number only for the angle: -5 in column 1 brings
        // the message, in column 5 it is stored.
        if (m_aaatof(buffer, length, &v) != 0 || !std::isfinite(v) || (v < 0 && c != 5)) {
            azmShowError(s.routine, 32, azerr);
            continue;
        }
        *s.values[c - 1] = static_cast<float>(c <= 4 ? v / s.scale : v);
        drawValue(s, c);
        return next;
    }
}

// A click on a cell of pane 1: its effect; false when the field is not one
// of 5 to 8.
bool clickCell(const Shape& s, int32_t f, int32_t column, int32_t* window, int32_t* event, After* after)
{
    *after = After::Wait;
    if (f < 5 || f > 8) return false;
    if (f == 5) {
        if (column < 1 || column > 5 || column == 4) return true;  // the line gap is shown only
        *after = typeValue(s, column, window, event);
    } else if (f == 7) {
        *s.direction += 3;
        // Adding 3 and falling back to 0 gives 0, 3, 0; a stored 1 or 2 also goes to 0 on the
        // first click.
        if (*s.direction > 3) *s.direction = 0;
        drawDirection(s);
    } else if (f == 8) {
        *s.anchor += 1;
        if (*s.anchor > 9) *s.anchor = 1;
        drawAnchor(s);
    }
    // Field 6 gets here with nothing done: apmcop ends on it before calling, apmjin simply goes
    // on.
    return true;
}

// The common buttons 1-4 of pane 3.
void fontButton(const Shape& s, int32_t f, bool withUnicode)
{
    switch (f) {
        case 1: {
            const bool vector = checked(1);
            *s.flags = (*s.flags & ~3) | (vector ? 2 : 1);
            // The low two flag bits are exclusive, 1 for a named font and 2 for the vector font,
            // and the other bits survive: flags 9 become 10 when the box is ticked.
            for (int32_t c : {2, 3, 4}) kvui::enableWindow(control(3, c), !vector);
            if (withUnicode) kvui::enableWindow(control(3, 5), !vector);
            break;
        }
        case 2:
            chooseFont(s);
            break;
        case 3:
            *s.italic = checked(3) ? 1 : 0;
            break;
        case 4:
            *s.weight = checked(4) ? 700 : 0;
            break;
        default:
            break;
    }
}

// ---- the text input dialog's edit ----

// Rebuilds the edit of pane 2 as a Unicode (28) or Shift-JIS (14) edit
// holding the typed text.
void rebuildEdit(bool unicode)
{
    int32_t x = 0, y = 0, w = 0, h = 0, kind = 0, font = 0, spare = 0;
    // Place and font are read before the control is replaced, as the new one takes them over;
    // without a font it gets 10, which apTextDialogOpen provides.
    bxControlRect(kWin, 2, 1, &x, &y, &w, &h, &kind, &font, &spare);
    bxscls(kWin, 2);
    bxDefineControl(kWin, 2, 1, x, y, w, h, unicode ? 28 : 14, font > 0 ? font : 10);
    bxCreatePaneWindow(kWin, 2);
    const TextSettingsRecord& t = TextSettings;
    // Lengths count bytes in both encodings; the Unicode limit of 2048 is 1024 characters of two
    // bytes.
    const int32_t length = std::clamp(t.textLength, 0, unicode ? 2048 : t.textCapacity);
    if (unicode) {
        // An odd last byte is dropped: 7 bytes give 3 characters. The copy also avoids reading the
        // char buffer as char16_t in place.
        std::u16string text(static_cast<size_t>(length / 2), u'\0');
        std::memcpy(text.data(), t.textBuffer, text.size() * 2);
        bxSetFieldTextW(kWin, 2, 1, text.data(), static_cast<int32_t>(text.size() * 2), 2048);
    } else {
        bxSetFieldText(kWin, 2, 1, t.textBuffer, length, t.textCapacity);
    }
    bxhdsp(kWin);
}

}  // namespace

extern "C" {

// Runs until an ending event and returns 0 then, with the edits kept; a window that cannot be set
// up gives the failure status.
KV_EXPORT int32_t apmcop(void)
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    bxWindowRect(kWin, &x, &y, &width, &height);
    bool changed = false;
    // Every return goes through here. The change is reported only if a click or button may have
    // altered something, and the rectangle is restored after the window is closed.
    auto finish = [&](int32_t result) {
        if (changed) m_a4hflg(1);
        bxCloseWindow(kWin);
        if (width > 0 || height > 0) bxDefineWindow(kWin, x, y, width, height);
        return result == 0 ? 0 : kv::fail(result);
    };
    // Only the height changes, to 66; the open is not tried when the definition fails.
    if (bxDefineWindow(kWin, x, y, width, 66) != 0 || bxOpenWindow(kWin) != 0) return finish(2);
    kvui::showWindow(control(3, 5), kvui::SW_HIDE);
    const Shape s = fitting();
    fillShape(s);
    // The tip of the vector-font box names what it switches.
    myAddTipWindow(control(3, 1), 3, "フォント");
    if (bxhdsp(kWin) != 0) return finish(2);

    int32_t pendingWindow = 0, pendingEvent = 0;
    for (bool pending = false;;) {
        int32_t n = 0, code = 0;
        if (!pending) {
            while (kv::input::nextEvent(&n, &code) != 0) {
            }
            // Applied to fresh events only; one left over from a number entry is taken as it came.
            bxEscapeAsCancel(n, &code);
        } else {
            n = pendingWindow;
            code = pendingEvent;
        }
        pending = false;
        // Tested before the window number, so these codes end the dialog whichever window they
        // come from.
        if (code == 999 || code == 3 || code == 9 || code == 15) return finish(0);
        if (code == -1 || n != kWin) continue;
        if (code == 301) {
            int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
            bxEventTarget(kWin, code, &sub, &p, &f, &row, &column);
            changed = true;
            if (p == 3) fontButton(s, f, false);
            continue;
        }
        if (code != 1 && code != 7) continue;
        int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&sub, &p, &f, &row, &column);
        if (sub != kWin || p != 1 || f < 5 || f > 8) continue;
        // Left before the change is noted, since the line gap cannot be edited.
        if (f == 5 && column == 4) continue;
        changed = true;
        if (f == 6) return finish(0);
        After after = After::Wait;
        int32_t w = 0, e = 0;
        clickCell(s, f, column, &w, &e, &after);
        if (after == After::End) return finish(0);
        // The event that ended the entry is used in the next round instead of a new one, so
        // clicking the anchor while typing a height stores the height and then moves the anchor.
        if (after == After::Pending) {
            pending = true;
            pendingWindow = w;
            pendingEvent = e;
        }
    }
}

// Only sets the dialog up and returns; its events then go to apmjin one at a time.
KV_EXPORT int32_t apTextDialogOpen(void)
{
    TextSettingsRecord& t = TextSettings;
    // Font 10 of the edit goes with the dialog's close; made again on opening.
    char font[64];
    int32_t fontLength = 0;
    if (bxFontText(10, font, sizeof font, &fontLength) != 0) bxDefineFont(10, "14ＭＳ ゴシック", 15);
    if (bxOpenWindow(kWin) != 0) return kv::fail(2);
    // Vector font and Unicode exclude each other and the vector font wins: flags 10 become 2. This
    // must precede the boxes and the edit, which are built from the flags.
    if ((t.flags & 2) && (t.flags & 8)) t.flags &= ~8;
    const Shape s = textShape();
    fillShape(s);
    const bool unicode = (t.flags & 8) != 0, vector = (t.flags & 2) != 0;
    kvui::sendMessage(control(3, 5), kvui::BM_SETCHECK, unicode ? 1 : 0, 0);
    rebuildEdit(unicode);
    // Each of the two boxes is locked while the other is on, so the pair cannot be ticked
    // together.
    kvui::enableWindow(control(3, 5), !vector);
    kvui::enableWindow(control(3, 1), !unicode);
    if (bxhdsp(kWin) != 0) {
        bxCloseWindow(kWin);
        return kv::fail(2);
    }
    return 0;
}

// Returns 0 when the event is dealt with here, and 1 after closing, on code 17 or for a click
// outside fields 5 to 8 of pane 1.
KV_EXPORT int32_t apmjin(int32_t* window, int32_t* event)
{
    TextSettingsRecord& t = TextSettings;
    const Shape s = textShape();
    const int32_t code = *event;
    if (code == 15) {
        bxDeleteFont(10);
        bxCloseWindow(*window);
        return 1;
    }
    if (code == 17) return 1;
    if (code == 300 || code == 307 || code == 311) {
        int32_t n = 0, p = 0, f = 0;
        // The typed text is copied to the record only while the edit has the focus.
        if (bxFocusField(&n, &p, &f) == 0 && n == kWin && p == 2 && f == 1) {
            int32_t length = 0;
            if (t.flags & 8) {
                char16_t text[1024];
                bxGetControlTextW(kWin, 2, 1, text, 2048, &length);
                // The length is in bytes, so the clamp to 2048 matches the 1024 characters of the
                // local array.
                length = std::clamp(length, 0, 2048);
                std::memcpy(t.textBuffer, text, static_cast<size_t>(length));
            } else {
                bxGetControlText(kWin, 2, 1, t.textBuffer, std::min(t.textCapacity, 1024), &length);
                length = std::clamp(length, 0, 1024);
            }
            t.textLength = length;
        }
        return 0;
    }
    if (code == 301) {
        int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventTarget(kWin, code, &sub, &p, &f, &row, &column);
        if (sub != kWin || p != 3) return 0;
        if (f == 1) {
            fontButton(s, 1, true);
        } else if (f == 5) {
            const bool on = checked(5);
            if (on) {
                t.flags |= 8;
                kv::figset::convertEnteredText(true);
            } else {
                t.flags &= ~8;
                kv::figset::convertEnteredText(false);
            }
            // The edit is filled from the record, so the flag and the conversion come first; after
            // a failed conversion it comes up empty.
            rebuildEdit(on);
            kvui::enableWindow(control(3, 1), !on);
        } else {
            fontButton(s, f, true);
        }
        return 0;
    }
    // A second round happens only when a click in this window ended a number entry; the cell is
    // then read again for the new click.
    for (;;) {
        int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&sub, &p, &f, &row, &column);
        if (sub != kWin || p != 1 || f < 5 || f > 8) return 1;
        After after = After::Wait;
        int32_t w = *window, e = *event;
        clickCell(s, f, column, &w, &e, &after);
        // An entry ended by a click handles that click at once.
        if (after == After::Pending && e == 1) {
            *window = w;
            *event = e;
            // A click in another window goes back to the caller, with window and event already
            // replaced by the new ones.
            if (w != kWin) return 1;
            continue;
        }
        return 0;
    }
}

}  // extern "C"
