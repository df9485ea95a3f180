// The text attribute panel of the text commands (sub-window 283): no loop
// of its own; the command hands each event to apTextPanelOpen, which edits
// TextSettings at once.
//
// Invariants
//  - A check field is drawn greyed whenever its setting cannot change at
//    present, and a click on it (or its label) then changes nothing.
//  - The direction is only ever 0 or 3 once the panel was filled.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "figset/dialogs.h"
#include "figset/settings.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/target.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "kvui/controls.h"
#include "kvui/window.h"
#include "view/table.h"
#include "settings_internal.h"
#include "window/controls.h"

namespace {

// apTextPanelOpen compares the caller's window with this number, and an event of another window is
// left unserved.
constexpr int32_t kWin = 283;
// Indexed by the direction code. Both callers of drawDirection bring the code to 0 or 3 first, so
// the first and the last arrow are the ones drawn.
constexpr const char* kArrows[4] = {"→", "←", "↑", "↓"};
// The order is the stored code: row e of the list is anchor e + 1, running down the left side,
// then the middle, then the right. So 右上 is row 6 and anchor 7, and reordering the entries would
// change what saved settings mean.
constexpr const char* kAnchors[9] = {"左上", "左中", "左下", "中上", "中中", "中下", "右上", "右中", "右下"};

// Falls back to 1 for a zero, negative or non-finite scale, because shown sizes are multiplied by
// it and typed sizes are divided by it.
double drawScale()
{
    const double s = awGetDrawScale();
    return s > 0 && std::isfinite(s) ? s : 1.0;
}

// The reported count is clamped to 0..10, so the string stays inside the 16-byte field; a negative
// count gives an empty text.
std::string formatted(double v)
{
    char field[16] = {};
    int32_t count = 0;
    m_aaftoa2(v, 10, 1, field, &count);
    return std::string(field, static_cast<size_t>(std::clamp(count, 0, 10)));
}

// Greying here is only the last argument, 4 instead of 1. Whether a click has an effect is decided
// separately in click, so the two conditions have to be changed together.
void drawText(int32_t f, const std::string& text, bool greyed)
{
    bxCellText(kWin, 1, f, 1, 1, 0, text.data(), static_cast<int32_t>(text.size()), greyed ? 4 : 1);
}

void drawNumberCell(int32_t f, double v, bool greyed = false)
{
    const std::string text = formatted(v);
    bxCellTextBoxed(kWin, 1, f, 1, 1, 0, text.data(), static_cast<int32_t>(text.size()), greyed ? 4 : 1, 3, 4, 0);
}

// The four picture names keep state and availability apart: a greyed check can still show that its
// setting is on.
void drawCheck(int32_t f, bool on, bool greyed)
{
    bxdspb(kWin, 1, f, 1, 1, greyed ? (on ? "CHON2" : "CHOF2") : (on ? "CHON" : "CHOF"));
}

// Bit 2 of the flags selects the vector font and bit 8 two-byte text. They exclude each other:
// apTextPanelFill drops bit 8 when both are set, and click refuses to switch either one while the
// other is on.
bool vectorFont() { return (TextSettings.flags & 2) != 0; }
bool unicode() { return (TextSettings.flags & 8) != 0; }

// The value of a number field as shown.
double shown(int32_t f)
{
    const TextSettingsRecord& t = TextSettings;
    // Sizes are stored without the drawing scale and shown multiplied by it; the two angles pass
    // through unchanged. At a scale of 50 a stored height of 3 reads 150, and typeNumber divides
    // by the same scale on the way back.
    const double s = drawScale();
    switch (f) {
        case 1:
            return t.charHeight * s;
        case 2:
            return t.charWidth * s;
        case 3:
            return t.charSpacing * s;
        case 4:
            return t.textAngle;
        case 6:
            return t.lineGap * s;
        case 7:
            return t.boxHeight * s;
        case 8:
            return t.boxWidth * s;
        case 11:
            return t.boxAngle;
        default:
            return 0;
    }
}

void drawDirection()
{
    const std::string text = std::string("  ") + kArrows[std::clamp(TextSettings.direction, 0, 3)] + "    ";
    // The length 8 counts two blanks, an arrow of two bytes as in Shift-JIS, and four blanks. With
    // longer arrow strings the last blanks would be cut off.
    bxCellTextBoxed(kWin, 1, 5, 1, 1, 0, text.data(), 8, 1, 3, 4, 0);
}

// Draws these fields as one group because they depend on the same two bits: Unicode greys the
// vector check, and a vector font greys the name, italic and bold, whose values stay readable.
void drawFontFields()
{
    const TextSettingsRecord& t = TextSettings;
    const bool vector = vectorFont();
    drawCheck(21, vector && !unicode(), unicode());
    drawText(31, "ﾍﾞｸﾀｰﾌｫﾝﾄ", unicode());
    // The name is taken by its length, not up to a terminator, and the clamp keeps the read within
    // 64 bytes.
    drawText(22, std::string(t.fontName, static_cast<size_t>(std::clamp(t.fontNameLength, 0, 64))), vector);
    drawCheck(23, t.italic == 1, vector);
    drawText(33, "ｲﾀﾘｯｸ", vector);
    // Bold means exactly 700; a weight such as 600 is shown as off, and the next click sets it to
    // 700.
    drawCheck(24, t.weight == 700, vector);
    drawText(34, "ﾎﾞｰﾙﾄﾞ", vector);
}

void drawUnicodeField()
{
    const TextSettingsRecord& t = TextSettings;
    // With attribute text the check is shown off and greyed whatever bit 8 says, which matches the
    // refusal in click.
    if (t.attrText) drawCheck(26, false, true);
    else drawCheck(26, unicode(), vectorFont());
    drawText(36, "UNI", vectorFont() && !unicode());
}

void drawBoxSwitch()
{
    drawCheck(28, TextBoxSwitch != 0, false);
    drawText(38, "文字枠", false);
}

Hwnd control(int32_t p)
{
    // The status of the call is not looked at; h starts as null, so a call that does not set it
    // gives the caller null.
    Hwnd h = nullptr;
    bxControlHandle(kWin, p, 1, &h);
    return h;
}

// Rebuilds the edit of pane 2 as a Unicode (28) or Shift-JIS (14) edit
// holding the text.
void rebuildEdit(bool wide)
{
    const TextSettingsRecord& t = TextSettings;
    int32_t x = 0, y = 0, w = 0, h = 0, kind = 0, font = 0, spare = 0;
    // The present rectangle is read first because a new edit has to be defined in the same place
    // as the old one.
    bxControlRect(kWin, 2, 1, &x, &y, &w, &h, &kind, &font, &spare);
    // The pane is defined and created again only when the edit is of the other kind; otherwise
    // just its text is replaced.
    if (kind != (wide ? 28 : 14)) {
        bxscls(kWin, 2);
        bxDefineControl(kWin, 2, 1, x, y, w, h, wide ? 28 : 14, font > 0 ? font : 3);
        bxCreatePaneWindow(kWin, 2);
    }
    // textLength counts bytes in both forms, so the Unicode branch halves it for code units: 10
    // bytes are 5 units, and an odd last byte is dropped.
    const int32_t length = std::clamp(t.textLength, 0, 2048);
    if (wide) {
        std::u16string text(static_cast<size_t>(length / 2), u'\0');
        // Copied as bytes, because textBuffer is a byte buffer and need not be aligned for 16-bit
        // access.
        std::memcpy(text.data(), t.textBuffer, text.size() * 2);
        bxSetFieldTextW(kWin, 2, 1, text.data(), static_cast<int32_t>(text.size() * 2), t.textCapacity);
    } else {
        bxSetFieldText(kWin, 2, 1, t.textBuffer, std::min(length, t.textCapacity), t.textCapacity);
    }
}

void fillList(int32_t p, std::initializer_list<const char*> entries, int32_t current)
{
    const Hwnd h = control(p);
    if (!h) return;
    // The list is emptied first, since the panel can be filled repeatedly and the entries would
    // otherwise be appended again. The selection comes last because it needs the rows to exist.
    kvui::sendMessage(h, kvui::CB_RESETCONTENT, 0, 0);
    for (const char* e : entries) kvui::sendMessage(h, kvui::CB_ADDSTRING, 0, reinterpret_cast<kvui::LParam>(e));
    kvui::sendMessage(h, kvui::CB_SETCURSEL, static_cast<kvui::WParam>(current), 0);
}

// Pending means that an entry ended with another click, already stored in the caller's window and
// event, so apTextPanelOpen may have to serve it before returning. Wait means that there is
// nothing more to serve.
enum class After { Wait, Pending };

// Numeric entry into field f.
After typeNumber(int32_t f, int32_t* window, int32_t* event)
{
    TextSettingsRecord& t = TextSettings;
    const double s = drawScale();
    // Goes round again only after a refused number; the next entry then starts from the stored
    // value.
    for (;;) {
        std::string initial = formatted(shown(f));
        // The formatted number is padded on the left, and those blanks would otherwise be part of
        // the text being edited.
        initial.erase(0, initial.find_first_not_of(' '));
        char buffer[16] = {};
        int32_t length = 0, n = 0, code = -1;
        const int32_t st = bxKeyNumberInCell(2, kWin, 1, f, 1, 1, initial.data(), static_cast<int32_t>(initial.size()),
                                             buffer, 9, &length, &n, &code);
        // An entry ended by a click leaves that click to be served, even when the typed number is
        // accepted or dropped below.
        const After next = code == 1 && st != 1 ? After::Pending : After::Wait;
        if (next == After::Pending) {
            *window = n;
            *event = code;
        }
        // An aborted or empty entry keeps the old value; drawing the cell from the settings
        // removes what was typed.
        if (st != 0 || length <= 0) {
            drawNumberCell(f, shown(f), (f == 7 || f == 8) && t.autoBox);
            return next;
        }
        double v = 0;
        const bool number = m_aaatof(buffer, length, &v) == 0 && std::isfinite(v);
        // Character and box sizes must be above zero, spacing and line gap may be zero, and the
        // two angles take any finite number.
        const bool positiveOnly = f == 1 || f == 2 || f == 7 || f == 8;
        const bool notNegative = f == 3 || f == 6;
        if (!number || (positiveOnly && v <= 0) || (notNegative && v < 0)) {
            azmShowError("apmjbin", 32, azerr);
            continue;
        }
        float* sizes[4] = {&t.charHeight, &t.charWidth, &t.charSpacing, &t.lineGap};
        // Null for the angles and the box sizes, which therefore never take part in the common
        // ratio.
        float* field = f == 1 ? sizes[0] : f == 2 ? sizes[1] : f == 3 ? sizes[2] : f == 6 ? sizes[3] : nullptr;
        // With the ratio kept, one typed size scales all four. Sizes 5, 4, 1 and 2 with 10 typed
        // for the first at scale 1 give ratio 2 and become 10, 8, 2 and 4. A typed or stored zero
        // yields no usable ratio, so that case just stores the one value.
        if (t.keepRatio && field && v > 0 && *field > 0) {
            // Computed before the loop, because the loop also changes *field.
            const double ratio = static_cast<float>(v / s) / *field;
            for (float* x : sizes) *x = static_cast<float>(*x * ratio);
            // apTextPanelOpen sets this to 0 before each event, so a nonzero value on return
            // belongs to the last event it served.
            TextPanelRatio = ratio;
            for (int32_t g : {1, 2, 3, 6}) drawNumberCell(g, shown(g));
        } else {
            switch (f) {
                case 1:
                case 2:
                case 3:
                case 6:
                    *field = static_cast<float>(v / s);
                    break;
                case 4:
                    t.textAngle = static_cast<float>(v);
                    break;
                case 11:
                    t.boxAngle = static_cast<float>(v);
                    break;
                case 7:
                    t.boxHeight = static_cast<float>(v / s);
                    // Typing a size also puts that dimension into mode 3, so its lamp has to be
                    // redrawn by apTextPanelBoxCells below.
                    t.boxHeightMode = 3;
                    break;
                case 8:
                    t.boxWidth = static_cast<float>(v / s);
                    t.boxWidthMode = 3;
                    break;
                default:
                    break;
            }
            drawNumberCell(f, shown(f));
            if (f == 7 || f == 8) apTextPanelBoxCells();
        }
        return next;
    }
}

void chooseFont()
{
    TextSettingsRecord& t = TextSettings;
    // The chooser gets pointers into TextSettings itself, so there is nothing to copy back; a
    // return of 0 skips the redraw.
    if (apChooseSettingsFont(t.fontName, &t.fontNameLength, &t.italic, &t.weight) == 0) return;
    drawFontFields();
}

// A click on field f of pane 1; Pending when an entry ended with a click.
After click(int32_t f, int32_t* window, int32_t* event)
{
    TextSettingsRecord& t = TextSettings;
    // Paired by index with checkOf, so that a click on label 31 acts as one on check 21. A new
    // pair needs an entry in both arrays and a higher loop bound. No check number is also a label
    // number, so f cannot be mapped twice.
    const int32_t labelOf[] = {19, 20, 31, 33, 34, 35, 36, 37, 38};
    const int32_t checkOf[] = {9, 10, 21, 23, 24, 25, 26, 27, 28};
    for (size_t i = 0; i < 9; ++i)
        if (f == labelOf[i]) f = checkOf[i];
    switch (f) {
        case 5:
            // Switches between the two allowed codes: 0 becomes 3, and 3 becomes 6, which wraps to
            // 0.
            t.direction += 3;
            if (t.direction > 3) t.direction = 0;
            drawDirection();
            break;
        case 9:
            // Mode 1 locks the automatic box and mode 2 the attribute text; apTextPanelFill greys
            // the same two checks in the same modes.
            if (t.panelMode == 1) break;
            t.autoBox = t.autoBox ? 0 : 1;
            // Switching on puts both dimensions into mode 2. Switching off leaves them there until
            // a size is typed or a lamp is clicked.
            if (t.autoBox) t.boxHeightMode = t.boxWidthMode = 2;
            drawCheck(9, t.autoBox != 0, false);
            apTextPanelBoxCells();
            break;
        case 10:
            if (t.panelMode == 2) break;
            t.attrText = t.attrText ? 0 : 1;
            // The text edit is disabled while attributes supply the text. The Unicode check also
            // depends on attrText and is redrawn below.
            kvui::enableWindow(control(2), !t.attrText);
            drawCheck(10, t.attrText != 0, false);
            drawUnicodeField();
            break;
        case 1:
        case 2:
        case 3:
        case 4:
        case 6:
        case 11:
            return typeNumber(f, window, event);
        case 7:
        case 8:
            // The sizes are greyed while the box is automatic, so no entry is started.
            if (t.autoBox) break;
            return typeNumber(f, window, event);
        case 17:
        case 18: {
            if (t.autoBox) break;
            int32_t& mode = f == 17 ? t.boxHeightMode : t.boxWidthMode;
            // Mode 3 goes to 2 and any other value to 3, so the first click on an unknown mode
            // lights the lamp.
            mode = mode == 3 ? 2 : 3;
            apTextPanelBoxCells();
            break;
        }
        case 21:
            if (unicode()) break;
            // Leaves exactly one of bits 1 and 2 set: 2 goes to 1, while 1 or neither goes to 2.
            // The record builder writes a font name only under bit 1.
            t.flags = (t.flags & ~3) | (vectorFont() ? 1 : 2);
            drawFontFields();
            drawUnicodeField();
            break;
        case 22:
            if (!vectorFont()) chooseFont();
            break;
        case 23:
            if (vectorFont()) break;
            t.italic = t.italic ? 0 : 1;
            drawFontFields();
            break;
        case 24:
            if (vectorFont()) break;
            t.weight = t.weight == 700 ? 0 : 700;
            drawFontFields();
            break;
        case 25:
            // Only 0 and 1 are flipped. Any other value is kept, and one above 1 is drawn greyed.
            if (t.frontToggle == 0 || t.frontToggle == 1) t.frontToggle = 1 - t.frontToggle;
            drawCheck(25, t.frontToggle == 1, t.frontToggle > 1);
            break;
        case 26: {
            if (t.attrText || vectorFont()) break;
            const bool on = !unicode();
            if (on) t.flags |= 8;
            else t.flags &= ~8;
            // The conversion has to come before rebuildEdit, which reads textBuffer in the new
            // form: as 16-bit units when on, as bytes when off.
            kv::figset::convertEnteredText(on);
            rebuildEdit(on);
            drawFontFields();
            drawUnicodeField();
            break;
        }
        case 27:
            t.keepRatio = t.keepRatio ? 0 : 1;
            drawCheck(27, t.keepRatio != 0, false);
            break;
        case 28:
            TextBoxSwitch = TextBoxSwitch ? 0 : 1;
            drawBoxSwitch();
            break;
        default:
            break;
    }
    return After::Wait;
}

}  // namespace

extern "C" {

// Draws both sizes and both lamps at once, because one change can touch them all: the automatic
// box greys the two sizes and resets the two modes.
KV_EXPORT void apTextPanelBoxCells(void)
{
    const TextSettingsRecord& t = TextSettings;
    drawNumberCell(7, shown(7), t.autoBox != 0);
    drawNumberCell(8, shown(8), t.autoBox != 0);
    bxdspb(kWin, 1, 17, 1, 1, t.boxHeightMode == 3 ? "LON" : "LOF");
    bxdspb(kWin, 1, 18, 1, 1, t.boxWidthMode == 3 ? "LON" : "LOF");
}

// Brings TextSettings into a state the panel can show while it draws: contradictory flags and
// directions are corrected in the record itself, whereas list positions are clamped for display
// only. Since it can run again on an open panel, each step must bear repeating.
KV_EXPORT int32_t apTextPanelFill(void)
{
    TextSettingsRecord& t = TextSettings;
    // When both bits are set the vector font wins, as the two exclude each other in the rest of
    // the panel.
    if (vectorFont() && unicode()) t.flags &= ~8;
    drawCheck(27, t.keepRatio != 0, false);
    drawText(37, "比率固定", false);
    for (int32_t f : {1, 2, 3, 11, 4, 6}) drawNumberCell(f, shown(f));
    // Codes 2 and above become 3 and the others 0, so a stored 1 turns into 0 and a 2 into 3.
    t.direction = t.direction >= 2 ? 3 : 0;
    drawDirection();
    const Hwnd anchors = control(12);
    // Mode 1 fixes the automatic box and the anchor, so both are locked; in the other modes they
    // are open, and mode 2 locks the attribute text instead.
    if (t.panelMode == 1) {
        drawText(20, "属性指定", false);
        drawCheck(10, t.attrText != 0, false);
        drawText(19, "自動調整", true);
        drawCheck(9, t.autoBox != 0, true);
        kvui::enableWindow(anchors, false);
    } else {
        drawText(19, "自動調整", false);
        drawCheck(9, t.autoBox != 0, false);
        drawText(20, "属性指定", t.panelMode == 2);
        if (t.panelMode == 2) drawCheck(10, false, true);
        else drawCheck(10, t.attrText != 0, false);
        kvui::enableWindow(anchors, true);
    }
    kvui::enableWindow(control(2), !t.attrText);
    apTextPanelBoxCells();
    fillList(10, {"上詰め", "下詰め", "中央揃え", "均等"}, std::clamp(t.alignV, 0, 3));
    fillList(11, {"左詰め", "右詰め", "中央揃え", "均等"}, std::clamp(t.alignH, 0, 3));
    const Hwnd h = control(12);
    if (h) {
        kvui::sendMessage(h, kvui::CB_RESETCONTENT, 0, 0);
        for (const char* a : kAnchors) kvui::sendMessage(h, kvui::CB_ADDSTRING, 0, reinterpret_cast<kvui::LParam>(a));
        // Anchors count from 1 and rows from 0, so anchor 5 selects row 4; a value outside 1..9 is
        // shown as the nearest end.
        kvui::sendMessage(h, kvui::CB_SETCURSEL, static_cast<kvui::WParam>(std::clamp(t.anchor, 1, 9) - 1), 0);
    }
    drawFontFields();
    drawText(35, "前面", false);
    drawCheck(25, t.frontToggle == 1, t.frontToggle > 1);
    // Has to precede rebuildEdit, which picks the kind of edit from bit 8; with attribute text the
    // edit is therefore the Shift-JIS one.
    if (t.attrText) t.flags &= ~8;
    rebuildEdit(unicode());
    drawUnicodeField();
    drawBoxSwitch();
    // With attribute text the edit was disabled above, so it is not given the focus.
    if (!t.attrText) bxFocusControl(kWin, 2, 1, 0);
    if (bxhdsp(kWin) != 0) return kv::fail(2);
    return 0;
}

KV_EXPORT int32_t apTextPanelRefresh(void) { return apTextPanelFill(); }

KV_EXPORT int32_t apTextPanelOpen2(void)
{
    if (bxOpenWindow(kWin) != 0) return kv::fail(2);
    if (apTextPanelFill() != 0) {
        // Closed again on failure, so a caller that gets an error has no open panel to clean up.
        bxCloseWindow(kWin);
        return kv::fail(2);
    }
    return 0;
}

KV_EXPORT void apTextPanelClose(void) { bxCloseWindow(kWin); }

// Serves one event the command has already received and opens nothing. A return of 0 covers both a
// served event and one of another window; MarkerPanelEvent.window tells them apart, staying 0 for
// the other window. A return of 1 means that the panel was closed or the event did not match
// anything here.
KV_EXPORT int32_t apTextPanelOpen(int32_t* window, int32_t* event)
{
    TextSettingsRecord& t = TextSettings;
    for (;;) {
        MarkerPanelEvent.field = MarkerPanelEvent.code = MarkerPanelEvent.window = 0;
        TextPanelRatio = 0.0;
        if (*window != kWin) return 0;
        MarkerPanelEvent.window = *window;
        MarkerPanelEvent.code = *event;
        const int32_t code = *event;
        if (code == 15) {
            apTextPanelClose();
            return 1;
        }
        if (code == 17) return 1;
        if (code == 309) {
            int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
            bxEventTarget(kWin, code, &sub, &p, &f, &row, &column);
            // 13 stands for "none of the three lists"; it gives e = -1 and so ends in the return
            // of 1.
            const int32_t pane = p == 10 || p == 11 || p == 12 ? p : 13;
            MarkerPanelEvent.field = pane;
            const int32_t e =
                pane == 13 ? -1 : static_cast<int32_t>(kvui::sendMessage(control(pane), kvui::CB_GETCURSEL, 0, 0));
            // CB_GETCURSEL gives -1 when no row is selected; the range tests keep that out of the
            // settings.
            if (pane == 10 && e >= 0 && e <= 3) t.alignV = e;
            else if (pane == 11 && e >= 0 && e <= 3) t.alignH = e;
            else if (pane == 12 && e >= 0 && e <= 8) t.anchor = e + 1;
            else return 1;
            return 0;
        }
        if (code == 300 || code == 307 || code == 311) {
            int32_t n = 0, p = 0, f = 0;
            bxFocusField(&n, &p, &f);
            // The text is taken over only while the focus is in the edit itself; in other cases
            // the event changes no setting.
            if (n == kWin && p == 2 && f == 1) {
                int32_t length = 0;
                if (unicode()) {
                    // 1024 units are the 2048 bytes asked for below. The length is in bytes, and
                    // its clamp bounds the copy into textBuffer.
                    char16_t text[1024];
                    bxGetControlTextW(kWin, 2, 1, text, 2048, &length);
                    length = std::clamp(length, 0, 2048);
                    std::memcpy(t.textBuffer, text, static_cast<size_t>(length));
                } else {
                    bxGetControlText(kWin, 2, 1, t.textBuffer, 1024, &length);
                    length = std::clamp(length, 0, 1024);
                }
                t.textLength = length;
            }
            return 0;
        }
        int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&sub, &p, &f, &row, &column);
        if (sub != kWin || p != 1) return 1;
        MarkerPanelEvent.field = f;
        // A click that ended an entry is served here only if it hit this panel. One in another
        // window stays in *window and *event for the caller.
        if (click(f, window, event) == After::Pending && *window == kWin) continue;
        return 0;
    }
}

}  // extern "C"
