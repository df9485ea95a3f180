// The line-end marker settings dialog (sub-window 169, tool 234) and the
// marker kind list that it and the marker panels show. Every change goes
// into DimSettings at once; there is no cancel.
//
// Invariants
//  - Sub-window 169 is closed on every way out.
//  - Lengths are shown times the drawing scale and stored divided by it; the
//    marker sizes are shown as held, size 2 of an angle kind in degrees.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "figset/dialogs.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "input/api.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/images.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "kvui/controls.h"
#include "kvui/window.h"
#include "view/table.h"
#include "window/controls.h"
#include "window/winops.h"

namespace {

// Shows the line-end marker settings in a sub-window and writes each accepted change straight into
// DimSettings. aphpra opens the window, fill() draws the settings, and run() hands events on:
// value cells on pane 1 to type(), the font controls on pane 2 to button(), the lists on panes 3
// to 5 to listChosen(). These change DimSettings and redraw what depends on it. The window and
// event that ended the dialog go back to the caller through the two pointers. apMarkerKindList
// also serves other windows with a list at pane 3, control 1.
constexpr int32_t kWin = 169;
constexpr double kPi = 3.14159265358979323846;

// The kind lists' pictures, 50 x 15 in 24-bit colour, made when first
// needed (and again after the window layer let its lists go).
ImageListHandle kindImages()
{
    static ImageListHandle list{};
    if (!list || myImageListCount(list) < 0) bxImageListCreate(&list, 50, 15, 0x18);
    return list;
}

// Falls back to 1 for a zero, negative, infinite or NaN scale, so store() can divide by it.
double drawScale()
{
    const double s = awGetDrawScale();
    return s > 0 && std::isfinite(s) ? s : 1.0;
}

std::string oneDecimal(double value)
{
    char field[32] = {};
    int32_t count = 0;
    m_aaftoa2(value, 16, 1, field, &count);
    // The count is limited to the 16 characters asked for, so the text stays within field. Leading
    // blanks go, because the text also serves as the starting text for typing.
    std::string text(field, static_cast<size_t>(std::clamp(count, 0, 16)));
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

bool angleKind() { return apMarkerSize2IsAngle(DimSettings.markerKind) != 0; }

// The value a field shows.
double shown(int32_t f)
{
    const DimSettingsRecord& d = DimSettings;
    const double s = drawScale();
    switch (f) {
        case 1:
            return d.charHeight * s;
        case 2:
            return d.charWidth * s;
        case 3:
            return d.charSpacing * s;
        case 4:
            return d.decimals;
        case 5:
            return d.dimParamLength * s;
        case 7:
            return d.markerSize1;
        case 8:
            return angleKind() ? d.markerSize2 * 180.0 / kPi : d.markerSize2;
        case 10:
            return d.inwardLength * s;
        case 12:
            return d.extGap * s;
        case 13:
            return d.extLength * s;
        default:
            return 0;
    }
}

std::string shownText(int32_t f)
{
    // Decimals are a whole number and are shown without a decimal point, in the form the integer
    // entry reads back.
    if (f == 4) return std::to_string(DimSettings.decimals);
    return oneDecimal(shown(f));
}

// Fields that do not apply to the present settings are still drawn, but run() ignores clicks on
// them. Size 1 needs a marker, the inward length an inward marker, and fields 12 and 13 need
// extLines at 3.
bool editable(int32_t f)
{
    const DimSettingsRecord& d = DimSettings;
    const int32_t k = d.markerKind;
    switch (f) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            return true;
        case 7:
            return k != 0;
        case 8:
            return k != 0 && k != 4 && k != 5 && k != 8 && k != 9;
        case 10:
            return d.inward == 1;
        case 12:
        case 13:
            return d.extLines == 3;
        default:
            return false;
    }
}

// The sunken form marks the cell being typed in; type() draws it flat again on each return that
// keeps the dialog open.
void drawValue(int32_t f, bool sunken = false)
{
    const std::string text = shownText(f);
    bxCellTextBoxed(kWin, 1, f, 1, 2, 0, text.data(), static_cast<int32_t>(text.size()), 0, sunken ? 4 : 3,
                    sunken ? 3 : 4, 0);
}

void drawLabels()
{
    const int32_t k = DimSettings.markerKind;
    for (int32_t row = 1; row <= 2; ++row) {
        const char* label = k == 5 ? "" : apMarkerSizeLabel(k, row);
        const auto length = static_cast<int32_t>(std::strlen(label));
        // Rows 1 and 2 label fields 7 and 8. An empty label is sent as one blank, never with
        // length 0.
        bxCellText(kWin, 1, 6 + row, 1, 1, 0, length ? label : " ", length ? length : 1, 1);
    }
}

Hwnd control(int32_t p, int32_t f)
{
    Hwnd h = nullptr;
    bxControlHandle(kWin, p, f, &h);
    return h;
}

bool checked(int32_t f) { return kvui::sendMessage(control(2, f), kvui::BM_GETCHECK, 0, 0) != 0; }
void check(int32_t f, bool on) { kvui::sendMessage(control(2, f), kvui::BM_SETCHECK, on ? 1 : 0, 0); }

// The font button, italic, bold and Unicode follow the vector-font box;
// the vector-font box follows the Unicode box.
void enableFontControls()
{
    // Flag 2 is the vector font and flag 8 Unicode. Each locks the other's box, so with both set
    // neither could be unticked; aphpra rules that state out before the window opens.
    const bool vector = (DimSettings.flags & 2) != 0, unicode = (DimSettings.flags & 8) != 0;
    for (int32_t f : {2, 3, 4, 5}) kvui::enableWindow(control(2, f), !vector);
    kvui::enableWindow(control(2, 1), !unicode);
}

void showFontName()
{
    const DimSettingsRecord& d = DimSettings;
    // The name is taken by its stored length, limited to 0 to 64, and the string adds the
    // terminator that setWindowText needs.
    const std::string face(d.fontName, static_cast<size_t>(std::clamp(d.fontNameLength, 0, 64)));
    kvui::setWindowText(control(2, 2), face.c_str());
}

// The order of the two texts matters: listChosen() interprets the entry number, 0 for `first` and
// 1 for `second`.
void fillList(int32_t p, const char* first, const char* second, int32_t current)
{
    const Hwnd h = control(p, 1);
    kvui::sendMessage(h, kvui::CB_RESETCONTENT, 0, 0);
    kvui::sendMessage(h, kvui::CB_ADDSTRING, 0, reinterpret_cast<kvui::LParam>(first));
    kvui::sendMessage(h, kvui::CB_ADDSTRING, 0, reinterpret_cast<kvui::LParam>(second));
    kvui::sendMessage(h, kvui::CB_SETCURSEL, static_cast<kvui::WParam>(current), 0);
}

// CB_GETCURSEL gives -1 when nothing is selected; listChosen() drops that.
int32_t listChoice(int32_t p)
{
    return static_cast<int32_t>(kvui::sendMessage(control(p, 1), kvui::CB_GETCURSEL, 0, 0));
}

void fill()
{
    DimSettingsRecord& d = DimSettings;
    // Sizes without meaning for the kind are cleared before the cells are drawn, so they show 0.0.
    // Opening the dialog can therefore change DimSettings by itself.
    if (d.markerKind == 4 || d.markerKind == 8 || d.markerKind == 9) d.markerSize2 = 0.0f;
    if (d.markerKind == 0) d.markerSize1 = d.markerSize2 = 0.0f;
    for (int32_t f : {1, 2, 3, 4, 5, 7, 8, 10, 12, 13}) drawValue(f);
    drawLabels();
    bxCellTextBoxed(kWin, 1, 29, 1, 1, 0, "    閉じる", 10, 0, 3, 4, 0);

    kvui::setWindowText(control(2, 1), "ベクトルフォント");
    kvui::setWindowText(control(2, 3), "斜体");
    kvui::setWindowText(control(2, 4), "太字");
    kvui::setWindowText(control(2, 5), "Unicode");
    showFontName();
    check(1, (d.flags & 2) != 0);
    check(3, d.italic == 1);
    check(4, d.weight == 700);
    check(5, (d.flags & 8) != 0);
    enableFontControls();

    // The list must be filled before the selection is set, because filling empties it first. A
    // kind without an entry falls back to entry 0.
    apMarkerKindList(kWin);
    kvui::sendMessage(control(3, 1), kvui::CB_SETCURSEL,
                      static_cast<kvui::WParam>(std::max(apMarkerKindToEntry(d.markerKind), 0)), 0);
    fillList(4, "外向き", "内向き", d.inward == 1 ? 1 : 0);
    fillList(5, "有り", "無し", d.extLines == 0 ? 1 : 0);
}

// Stores a typed value of field f (already checked: a number, not negative).
void store(int32_t f, double v)
{
    DimSettingsRecord& d = DimSettings;
    const double s = drawScale();
    switch (f) {
        case 1:
            d.charHeight = static_cast<float>(v / s);
            break;
        case 2:
            d.charWidth = static_cast<float>(v / s);
            break;
        case 3:
            d.charSpacing = static_cast<float>(v / s);
            break;
        case 4:
            // More than 3 decimals are cut to 3: a typed 7 is stored as 3, and the redraw after
            // store() shows the 3.
            d.decimals = static_cast<int32_t>(std::min(v, 3.0));
            break;
        case 5:
            d.dimParamLength = v / s;
            break;
        case 7:
            apMarkerSizeTyped(1, static_cast<float>(v));
            break;
        case 8:
            // Degrees go back to radians for the angle kinds, so a typed 30 is passed on as about
            // 0.5236.
            apMarkerSizeTyped(2, static_cast<float>(angleKind() ? v * kPi / 180.0 : v));
            break;
        case 10:
            d.inwardLength = static_cast<float>(v / s);
            break;
        case 12:
            d.extGap = v / s;
            break;
        case 13:
            d.extLength = v / s;
            break;
        default:
            break;
    }
}

// Wait fetches a new event, Pending means that the event which ended the typing is still to be
// handled, and End closes the dialog.
enum class After { Wait, Pending, End };

// Typing into the value cell of field f.
After type(int32_t f, int32_t* window, int32_t* event)
{
    for (;;) {
        const std::string initial = shownText(f);
        drawValue(f, true);
        char buffer[16] = {};  // capacities count the terminator: 1 or 8 characters
        int32_t length = 0, n = 0, code = -1;
        const bool integer = f == 4;
        const int32_t st =
            bxKeyNumberInCell(integer ? 1 : 2, kWin, 1, f, 1, 2, initial.data(), static_cast<int32_t>(initial.size()),
                              buffer, integer ? 2 : 9, &length, &n, &code);
        // Event 999 ends the dialog at once: the typed text is dropped and the caller receives the
        // event.
        if (code == 999) {
            *window = n;
            *event = 999;
            return After::End;
        }
        // A cancel's own key is not handled again.
        const After next = code != -1 && st != 1 ? After::Pending : After::Wait;
        if (next == After::Pending) {
            *window = n;
            *event = code;
        }
        // A cancel or an empty entry keeps the stored value; drawing it again removes the typed
        // text.
        if (st == 1 || (st == 0 && length <= 0)) {
            drawValue(f);
            return next;
        }
        if (st != 0) {
            drawValue(f);
            return next;
        }
        double v = 0;
        int32_t whole = 0;
        const bool number = integer ? m_aaatoi(buffer, length, &whole) == 0 : m_aaatof(buffer, length, &v) == 0;
        if (integer) v = whole;
        // A refused entry starts again with the stored value. The event that ended it is dropped,
        // as the next round sets its own.
        if (!number || v < 0 || !std::isfinite(v)) {
            azmShowError("aphpra", 32, azerr);
            continue;  // the same cell again
        }
        store(f, v);
        drawValue(f);
        return next;
    }
}

void chooseFont()
{
    DimSettingsRecord& d = DimSettings;
    // A 0 result leaves the controls as they are. Otherwise the call may have changed name, slant
    // and weight through the pointers, so all three are shown anew.
    if (apChooseSettingsFont(d.fontName, &d.fontNameLength, &d.italic, &d.weight) == 0) return;
    showFontName();
    check(3, d.italic == 1);
    check(4, d.weight == 700);
}

void button(int32_t f)
{
    DimSettingsRecord& d = DimSettings;
    switch (f) {
        case 1:
            // Flags 1 and 2 exclude each other, and the other bits are kept: flags of 5 become 6
            // when the box is ticked and 5 again when it is cleared.
            d.flags = (d.flags & ~3) | (checked(1) ? 2 : 1);
            enableFontControls();
            break;
        case 2:
            chooseFont();
            break;
        case 3:
            d.italic = checked(3) ? 1 : 0;
            break;
        case 4:
            // The box knows just two weights. Another weight, such as 400 from the font choice,
            // shows as unticked and stays until this box is clicked.
            d.weight = checked(4) ? 700 : 0;
            break;
        case 5:
            apDimTextEncoding(checked(5) ? 1 : 0);
            enableFontControls();
            break;
        default:
            break;
    }
}

void listChosen(int32_t p)
{
    DimSettingsRecord& d = DimSettings;
    const int32_t e = listChoice(p);
    if (e < 0) return;
    if (p == 3) {
        // The kind decides the size labels, whether size 2 is an angle, and which sizes apply, so
        // both labels and both values are drawn again.
        apMarkerKindSelect(e);
        drawLabels();
        drawValue(7);
        drawValue(8);
    } else if (p == 4) {
        d.inward = e == 1 ? 1 : 0;
        // Going outward clears the inward length, so a later return to inward starts from 0.0 and
        // not from the former value.
        if (d.inward == 0) {
            d.inwardLength = 0.0f;
            drawValue(10);
        }
    } else if (p == 5) {
        // The list offers just the states 3 and 0. Choosing none also clears fields 12 and 13,
        // which editable() then closes to typing.
        d.extLines = e == 0 ? 3 : 0;
        if (d.extLines == 0) {
            d.extGap = d.extLength = 0.0;
            drawValue(12);
            drawValue(13);
        }
    }
}

int32_t run(int32_t* window, int32_t* event)
{
    for (bool pending = false;;) {
        // After typing, the event that ended the entry is already in *window and *event; fetching
        // another here would lose it.
        if (!pending && kv::input::nextEvent(window, event) != 0) return kv::fail(2);
        pending = false;
        // Must run before the code is read, since it may change *event.
        bxEscapeAsCancel(*window, event);
        const int32_t n = *window, code = *event;
        if (code == 999) return 0;
        if (code == -1 || code == 30) continue;
        // These three codes close the dialog when they come from its own window, and the caller
        // sees all of them as 3.
        if (code == 15 || code == 3 || code == 9) {
            if (n != kWin) continue;
            *event = 3;
            return 0;
        }
        if (code == 309 || code == 301) {
            int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
            bxEventTarget(n > 0 ? n : kWin, code, &sub, &p, &f, &row, &column);
            if (sub != kWin) continue;
            if (code == 309 && f == 1 && p >= 3 && p <= 5) listChosen(p);
            if (code == 301 && p == 2) button(f);
            continue;
        }
        if (code != 1) continue;
        if (n < 0) continue;      // a view window: ignored
        // *window and *event stay as they are, so the caller can act on the click after the dialog
        // has closed.
        if (n != kWin) return 0;  // another sub-window: the caller's
        int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&sub, &p, &f, &row, &column);
        if (sub != kWin || p != 1) continue;
        if (f == 29) return 0;
        // Column 1 holds the labels; typing starts from the value in column 2.
        if (column != 2 || !editable(f)) continue;
        const After next = type(f, window, event);
        if (next == After::End) return 0;
        pending = next == After::Pending;
    }
}

}  // namespace

extern "C" {

KV_EXPORT void apMarkerKindList(int32_t window)
{
    Hwnd combo = nullptr, pane = nullptr;
    bxControlHandle(window, 3, 1, &combo);
    bxPaneHandle(window, 3, &pane);
    if (!combo) return;
    const ImageListHandle list = kindImages();
    kvui::sendMessage(combo, kvui::CB_RESETCONTENT, 0, 0);
    kvui::sendMessage(combo, kvui::CBEM_SETIMAGELIST, 0, static_cast<kvui::LParam>(list));
    // The picture list outlives the window, so a later opening normally takes this short way.
    // Adding the pictures again would make the list grow each time.
    if (myImageListCount(list) >= 15) {
        // The pictures are in the list already: only the entries.
        for (int32_t e = 0; e < 15; ++e) {
            kvui::ComboBoxExItemA item;
            item.mask = kvui::CBEIF_IMAGE | kvui::CBEIF_SELECTEDIMAGE;
            item.item = e;
            // Entry e must show picture e, so the entries go in by rising number, matching the
            // order in which the loop below adds the pictures.
            item.image = item.selectedImage = e;
            kvui::sendMessage(combo, kvui::CBEM_INSERTITEMA, 0, reinterpret_cast<kvui::LParam>(&item));
        }
        return;
    }
    for (int32_t e = 0; e < 15; ++e) BXIMAGELISTADD(list, pane, combo, apMarkerPicture(e), 6, e);
}

KV_EXPORT int32_t aphpra(int32_t* window, int32_t* event)
{
    // With both flags set the two boxes would lock each other, so Unicode is switched off and the
    // vector font stays.
    if ((DimSettings.flags & 2) && (DimSettings.flags & 8)) apDimTextEncoding(0);
    // Declared before the window is opened, so the close also runs when opening or displaying
    // fails.
    struct Closer {
        ~Closer() { bxCloseWindow(kWin); }
    } closer;
    if (bxOpenWindow(kWin) != 0) return kv::fail(3);
    // Needs the open window, because it asks for the handles of its controls; the window is
    // displayed once they are filled.
    fill();
    if (bxhdsp(kWin) != 0) return kv::fail(3);
    return run(window, event);
}

}  // extern "C"
