// The marker panels of the dimension commands: panel 170 (markers) and
// panel 171 (markers, value texts and value options). They run no loop of
// their own: the command hands each event to the handler, which edits
// DimSettings and says whether anything changed.
//
// Invariants
//  - MarkerPanelEvent is cleared on every call and describes the event
//    handled; its code is 0 when nothing changed.
//  - A value text typed into panel 171 keeps at most 18 bytes, cut at a
//    character boundary.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "figset/dialogs.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwaz/numtext.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "kvui/controls.h"
#include "kvui/window.h"
#include "materials/api.h"
#include "settings_internal.h"
#include "view/table.h"
#include "window/controls.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

enum class Value { None, Height, Width, Spacing, Decimals, Param, Size1, Size2, Inward, Gap, Ext, Prefix, Suffix };

struct Panel {
    int32_t n;
    int32_t rows;
    Value row[18];     // by row
    int32_t kindRow;   // the row beside the kind list
    int32_t fontPane;  // the pane of the font button
    int32_t linearHeight, otherHeight;
};

constexpr Panel kMarkers = {
    170,
    13,
    {Value::None, Value::Height, Value::Width, Value::Spacing, Value::Decimals, Value::Param, Value::None, Value::Size1,
     Value::Size2, Value::None, Value::Inward, Value::None, Value::Gap, Value::Ext},
    6,
    2,
    280,
    222};
constexpr Panel kValues = {171,
                           17,
                           {Value::None, Value::Height, Value::Width, Value::Spacing, Value::Decimals, Value::None,
                            Value::None, Value::Prefix, Value::Suffix, Value::Param, Value::None, Value::Size1,
                            Value::Size2, Value::None, Value::Inward, Value::None, Value::Gap, Value::Ext},
                           10,
                           12,
                           351,
                           294};

int32_t gValueKind = 0;  // the DimKind panel 171 was opened with
bool gNoSwatch = false;

double drawScale()
{
    const double s = awGetDrawScale();
    return s > 0 && std::isfinite(s) ? s : 1.0;
}

bool angleKind() { return apMarkerSize2IsAngle(DimSettings.markerKind) != 0; }

kv::figset::ValueText* kindTexts()
{
    static std::array<kv::figset::ValueText, 8> texts;
    texts = kv::figset::valueTexts(DimSettings);
    static constexpr size_t kPair[4] = {0, 2, 4, 6};  // linear, diameter, radius, angle
    if (gValueKind < 0 || gValueKind > 3) return nullptr;
    return &texts[kPair[gValueKind]];
}

std::string oneDecimal(double v)
{
    char field[32] = {};
    int32_t count = 0;
    m_aaftoa2(v, 16, 1, field, &count);
    std::string text(field, static_cast<size_t>(std::clamp(count, 0, 16)));
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

double shown(Value v)
{
    const DimSettingsRecord& d = DimSettings;
    const double s = drawScale();
    switch (v) {
        case Value::Height:
            return d.charHeight * s;
        case Value::Width:
            return d.charWidth * s;
        case Value::Spacing:
            return d.charSpacing * s;
        case Value::Decimals:
            return d.decimals;
        case Value::Param:
            return d.dimParamLength * s;
        case Value::Size1:
            return d.markerSize1;
        case Value::Size2:
            return angleKind() ? d.markerSize2 * 180.0 / kPi : d.markerSize2;
        case Value::Inward:
            return d.inwardLength * s;
        case Value::Gap:
            return d.extGap * s;
        case Value::Ext:
            return d.extLength * s;
        default:
            return 0;
    }
}

void drawRow(const Panel& p, int32_t row, bool sunken = false)
{
    const Value v = p.row[row];
    if (v == Value::None) return;
    const int32_t in = sunken ? 4 : 3, out = sunken ? 3 : 4;
    if (v == Value::Prefix || v == Value::Suffix) {
        const kv::figset::ValueText* t = kindTexts();
        if (!t) return;
        const kv::figset::ValueText& x = t[v == Value::Prefix ? 0 : 1];
        const int32_t length = std::clamp(*x.length, 0, 256);
        if (DimSettings.flags & 8)
            bxCellTextBoxedW(p.n, 1, 1, row, 2, 0, reinterpret_cast<const char16_t*>(x.bytes), length, 1, in, out, 0);
        else bxCellTextBoxed(p.n, 1, 1, row, 2, 0, x.bytes, length, 1, in, out, 0);
        return;
    }
    const std::string text = v == Value::Decimals ? std::to_string(DimSettings.decimals) : oneDecimal(shown(v));
    bxCellTextBoxed(p.n, 1, 1, row, 2, 0, text.data(), static_cast<int32_t>(text.size()), 1, in, out, 0);
}

int32_t rowOf(const Panel& p, Value v)
{
    for (int32_t r = 1; r <= p.rows; ++r)
        if (p.row[r] == v) return r;
    return 0;
}

void redraw(const Panel& p, Value v) { drawRow(p, rowOf(p, v)); }

void drawLabels(const Panel& p)
{
    const int32_t k = DimSettings.markerKind;
    for (int32_t r = 1; r <= 2; ++r) {
        const char* label = k == 5 ? "" : apMarkerSizeLabel(k, r);
        const auto length = static_cast<int32_t>(std::strlen(label));
        bxCellText(p.n, 1, 1, p.kindRow + r, 1, 0, length ? label : " ", length ? length : 1, 1);
    }
}

bool editable(Value v)
{
    const DimSettingsRecord& d = DimSettings;
    const int32_t k = d.markerKind;
    switch (v) {
        case Value::Height:
        case Value::Width:
        case Value::Spacing:
        case Value::Decimals:
        case Value::Param:
        case Value::Prefix:
        case Value::Suffix:
            return true;
        case Value::Size1:
            return k != 0;
        case Value::Size2:
            return k != 0 && k != 4 && k != 8 && k != 9;
        case Value::Inward:
            return d.inward == 1;
        case Value::Gap:
        case Value::Ext:
            return d.extLines == 3;
        default:
            return false;
    }
}

Hwnd control(const Panel& p, int32_t pane, int32_t f)
{
    Hwnd h = nullptr;
    bxControlHandle(p.n, pane, f, &h);
    return h;
}

void check(const Panel& p, int32_t f, bool on)
{
    kvui::sendMessage(control(p, 2, f), kvui::BM_SETCHECK, on ? 1 : 0, 0);
}
bool checked(const Panel& p, int32_t f) { return kvui::sendMessage(control(p, 2, f), kvui::BM_GETCHECK, 0, 0) != 0; }

void enableFont(const Panel& p)
{
    const bool vector = (DimSettings.flags & 2) != 0, unicode = (DimSettings.flags & 8) != 0;
    kvui::enableWindow(control(p, p.fontPane, 2), !vector);
    kvui::enableWindow(control(p, 2, 3), !vector);
    kvui::enableWindow(control(p, 2, 4), !vector);
    if (p.n == 171) {
        kvui::enableWindow(control(p, 2, 5), !vector);
        kvui::enableWindow(control(p, 2, 1), !unicode);
    }
}

void showFont(const Panel& p)
{
    const DimSettingsRecord& d = DimSettings;
    const std::string face(d.fontName, static_cast<size_t>(std::clamp(d.fontNameLength, 0, 64)));
    kvui::setWindowText(control(p, p.fontPane, 2), face.c_str());
    check(p, 3, d.italic == 1);
    check(p, 4, d.weight == 700);
}

void fillList(const Panel& p, int32_t pane, std::initializer_list<const char*> entries, int32_t current)
{
    const Hwnd h = control(p, pane, 1);
    if (!h) return;
    kvui::sendMessage(h, kvui::CB_RESETCONTENT, 0, 0);
    for (const char* e : entries) kvui::sendMessage(h, kvui::CB_ADDSTRING, 0, reinterpret_cast<kvui::LParam>(e));
    kvui::sendMessage(h, kvui::CB_SETCURSEL, static_cast<kvui::WParam>(current), 0);
}

void paintSwatch(const Panel& p, const int32_t* rgb)
{
    const int32_t colour[3] = {std::clamp(rgb[0], 0, 255), std::clamp(rgb[1], 0, 255), std::clamp(rgb[2], 0, 255)};
    bxFillCellRgb(p.n, 6, 1, 1, 1, colour);
}

int32_t open(const Panel& p, int32_t kind)
{
    gNoSwatch = kind >= 100;
    if (gNoSwatch) kind -= 100;
    DimSettingsRecord& d = DimSettings;
    if (p.n == 171 ? ((d.flags & 2) && (d.flags & 8)) : (d.flags & 8) != 0) apDimTextEncoding(0);
    bxCloseWindow(p.n);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(p.n, &x, &y, &w, &h);
    const bool linear = kind == 0;
    if (bxDefineWindow(p.n, x, y, w, linear ? p.linearHeight : p.otherHeight) != 0 || bxOpenWindow(p.n) != 0) {
        bxCloseWindow(p.n);
        return kv::fail(3);
    }
    if (!gNoSwatch) {
        float rgb[3] = {0, 0, 0};
        kv::materials::api().bcGetElemColor(rgb);
        const int32_t colour[3] = {static_cast<int32_t>(rgb[0] * 255), static_cast<int32_t>(rgb[1] * 255),
                                   static_cast<int32_t>(rgb[2] * 255)};
        paintSwatch(p, colour);
    }
    if (d.markerKind == 4 || d.markerKind == 8 || d.markerKind == 9) d.markerSize2 = 0.0f;
    if (d.markerKind == 0) d.markerSize1 = d.markerSize2 = 0.0f;
    if (p.n == 171) gValueKind = kind;
    for (int32_t r = 1; r <= p.rows; ++r) drawRow(p, r);
    drawLabels(p);
    apMarkerKindList(p.n);
    kvui::sendMessage(control(p, 3, 1), kvui::CB_SETCURSEL,
                      static_cast<kvui::WParam>(std::max(apMarkerKindToEntry(d.markerKind), 0)), 0);
    fillList(p, 4, {"外向き", "内向き"}, d.inward == 1 ? 1 : 0);
    if (p.n == 171) {
        fillList(p, 7, {"表示する", "表示しない"}, std::clamp(d.valueDisplay, 0, 1));
        fillList(p, 8, {"四捨五入", "切捨て", "切上げ"}, std::clamp(d.rounding, 0, 2));
    }
    if (linear) fillList(p, 5, {"有り", "無し"}, d.extLines == 0 ? 1 : 0);
    kvui::setWindowText(control(p, 2, 1), "ベクトル");
    kvui::setWindowText(control(p, 2, 3), "斜体");
    kvui::setWindowText(control(p, 2, 4), "太字");
    if (p.n == 171) kvui::setWindowText(control(p, 2, 5), "Unicode");
    showFont(p);
    check(p, 1, (d.flags & 2) != 0);
    if (p.n == 171) check(p, 5, (d.flags & 8) != 0);
    enableFont(p);
    if (bxhdsp(p.n) != 0) {
        bxCloseWindow(p.n);
        return kv::fail(3);
    }
    return 0;
}

// A Shift-JIS or UTF-16 text cut to at most 18 bytes at a character boundary.
int32_t cut18(const char* bytes, int32_t length, bool utf16)
{
    if (length <= 18) return length;
    if (utf16) {
        int32_t n = 18;
        uint16_t last = 0;
        std::memcpy(&last, bytes + n - 2, 2);
        if (last >= 0xD800 && last <= 0xDBFF) n -= 2;  // no half surrogate pair
        return n;
    }
    int32_t at = 0;
    while (at < length) {
        const int32_t step = (m_aaachk(bytes + at) == 3 && at + 1 < length) ? 2 : 1;
        if (at + step > 18) break;
        at += step;
    }
    return at;
}

void storeNumber(Value v, double x)
{
    DimSettingsRecord& d = DimSettings;
    const double s = drawScale();
    switch (v) {
        case Value::Height:
            d.charHeight = static_cast<float>(x / s);
            break;
        case Value::Width:
            d.charWidth = static_cast<float>(x / s);
            break;
        case Value::Spacing:
            d.charSpacing = static_cast<float>(x / s);
            break;
        case Value::Decimals:
            d.decimals = static_cast<int32_t>(std::min(x, 3.0));
            break;
        case Value::Param:
            d.dimParamLength = x / s;
            break;
        case Value::Size1:
            apMarkerSizeTyped(1, static_cast<float>(x));
            break;
        case Value::Size2:
            apMarkerSizeTyped(2, static_cast<float>(angleKind() ? x * kPi / 180.0 : x));
            break;
        case Value::Inward:
            d.inwardLength = static_cast<float>(x / s);
            break;
        case Value::Gap:
            d.extGap = x / s;
            break;
        case Value::Ext:
            d.extLength = x / s;
            break;
        default:
            break;
    }
}

// Typing into row r. Returns whether a value was stored; *ended the event
// that ended the entry in another cell (window, code), else code -1.
bool typeRow(const Panel& p, int32_t r, int32_t* endWindow, int32_t* endCode)
{
    const Value v = p.row[r];
    *endCode = -1;
    if (v == Value::Prefix || v == Value::Suffix) {
        kv::figset::ValueText* t = kindTexts();
        if (!t) return false;
        kv::figset::ValueText& x = t[v == Value::Prefix ? 0 : 1];
        const bool utf16 = (DimSettings.flags & 8) != 0;
        drawRow(p, r, true);
        char buffer[2048] = {};
        int32_t length = 0, n = 0, code = -1, st = 0;
        const int32_t old = std::clamp(*x.length, 0, 256);
        if (utf16)
            st = bxkeyiW(0, p.n, 1, 1, r, 2, reinterpret_cast<const char16_t*>(x.bytes), old,
                         reinterpret_cast<char16_t*>(buffer), 2048, &length, &n, &code);
        else st = bxKeyInCell(p.n, 1, 1, r, 2, x.bytes, old, buffer, 2048, &length, &n, &code);
        if (code != -1 && st != 1) {
            *endWindow = n;
            *endCode = code;
        }
        if (st != 0) {
            drawRow(p, r);
            return false;
        }
        length = cut18(buffer, std::clamp(length, 0, 2048), utf16);
        std::memcpy(x.bytes, buffer, static_cast<size_t>(length));
        *x.length = length;
        drawRow(p, r);
        return true;
    }
    for (;;) {
        const bool integer = v == Value::Decimals;
        const std::string initial = integer ? std::to_string(DimSettings.decimals) : oneDecimal(shown(v));
        drawRow(p, r, true);
        char buffer[16] = {};
        int32_t length = 0, n = 0, code = -1;
        const int32_t st =
            bxKeyNumberInCell(integer ? 1 : 2, p.n, 1, 1, r, 2, initial.data(), static_cast<int32_t>(initial.size()),
                              buffer, integer ? 2 : 9, &length, &n, &code);
        if (code != -1 && st != 1) {
            *endWindow = n;
            *endCode = code;
        }
        if (st != 0 || length <= 0) {
            drawRow(p, r);
            return false;
        }
        double x = 0;
        int32_t whole = 0;
        const bool number = integer ? m_aaatoi(buffer, length, &whole) == 0 : m_aaatof(buffer, length, &x) == 0;
        if (integer) x = whole;
        if (!number || x < 0 || !std::isfinite(x)) {
            azmShowError("aphpraiInput", 32, azerr);
            *endCode = -1;
            continue;
        }
        storeNumber(v, x);
        drawRow(p, r);
        return true;
    }
}

void chooseFont(const Panel& p, bool* changed)
{
    DimSettingsRecord& d = DimSettings;
    if (apChooseSettingsFont(d.fontName, &d.fontNameLength, &d.italic, &d.weight) == 0) return;
    showFont(p);
    *changed = true;
}

int32_t handle(const Panel& p, int32_t* window, int32_t* event, int32_t* changedOut)
{
    MarkerPanelEvent = MarkerPanelEventRecord{};
    if (changedOut) *changedOut = 0;
    if (*window != p.n) return kv::fail(1);
    const int32_t code = *event;
    if (code == 999 || code == -1) return 0;
    MarkerPanelEvent.code = code;
    MarkerPanelEvent.window = *window;
    if (code == 15 || code == 3 || code == 9) {
        *event = 3;
        return 0;
    }
    bool changed = false;
    DimSettingsRecord& d = DimSettings;
    if (code == 30) {
        *event = -1;
    } else if (code == 309 || code == 301) {
        int32_t sub = 0, pane = 0, f = 0, row = 0, column = 0;
        bxEventTarget(p.n, code, &sub, &pane, &f, &row, &column);
        MarkerPanelEvent.pane = pane;
        MarkerPanelEvent.field = f;
        if (code == 309) {
            const int32_t e = static_cast<int32_t>(kvui::sendMessage(control(p, pane, 1), kvui::CB_GETCURSEL, 0, 0));
            if (e >= 0) {
                changed = true;
                if (pane == 3) {
                    apMarkerKindSelect(e);
                    drawLabels(p);
                    redraw(p, Value::Size1);
                    redraw(p, Value::Size2);
                } else if (pane == 4) {
                    d.inward = e == 1 ? 1 : 0;
                    if (d.inward == 0) {
                        d.inwardLength = 0.0f;
                        redraw(p, Value::Inward);
                    }
                } else if (pane == 5) {
                    d.extLines = e == 0 ? 3 : 0;
                    if (d.extLines == 0) {
                        d.extGap = d.extLength = 0.0;
                        redraw(p, Value::Gap);
                        redraw(p, Value::Ext);
                    }
                } else if (pane == 7 && p.n == 171) {
                    d.valueDisplay = e;
                } else if (pane == 8 && p.n == 171) {
                    d.rounding = e;
                } else {
                    changed = false;
                }
            }
        } else if (f == 1 && pane == 2) {
            d.flags = (d.flags & ~3) | (checked(p, 1) ? 2 : 1);
            enableFont(p);
            changed = true;
        } else if (f == 2 && pane == p.fontPane) {
            chooseFont(p, &changed);
        } else if (f == 3 && pane == 2) {
            d.italic = checked(p, 3) ? 1 : 0;
            changed = true;
        } else if (f == 4 && pane == 2) {
            d.weight = checked(p, 4) ? 700 : 0;
            changed = true;
        } else if (f == 5 && pane == 2 && p.n == 171) {
            apDimTextEncoding(checked(p, 5) ? 1 : 0);
            enableFont(p);
            redraw(p, Value::Prefix);
            redraw(p, Value::Suffix);
        }
        *event = -1;
    } else if (code == 1) {
        int32_t sub = 0, pane = 0, f = 0, row = 0, column = 0;
        bxEventCell(&sub, &pane, &f, &row, &column);
        if (sub != p.n) return kv::fail(1);
        MarkerPanelEvent.row = row;
        MarkerPanelEvent.pane = pane;
        MarkerPanelEvent.field = f;
        *event = -1;
        if (pane == 6 && !gNoSwatch) {
            int32_t x = 0, y = 0, w = 0, h = 0;
            bxWindowRect(p.n, &x, &y, &w, &h);
            // One pick of the colour bar in mode 0, which applies it to the
            // current element colour; no change of the panel is reported.
            int32_t barWindow = p.n, barEvent = -1, record[10] = {}, words = 0, rgb[3] = {};
            kv::materials::api().bcColorCreate(0, &barWindow, &barEvent, x + 193, y, record, 10, &words, 0, rgb);
        } else if (pane == 1 && f == 1 && column == 2 && row >= 1 && row <= p.rows && editable(p.row[row])) {
            int32_t endWindow = 0, endCode = -1;
            changed = typeRow(p, row, &endWindow, &endCode);
            if (endCode != -1 && endWindow == p.n) {
                *window = endWindow;
                *event = endCode;
            }
        }
    } else {
        *event = -1;
    }
    if (!changed) MarkerPanelEvent.code = 0;
    if (changedOut) *changedOut = changed ? 1 : 0;
    return 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t apMarkerPanelOpen(int32_t kind) { return open(kMarkers, kind); }
KV_EXPORT int32_t apMarkerValuePanelOpen(int32_t kind) { return open(kValues, kind); }
KV_EXPORT void apMarkerPanelClose(void) { bxCloseWindow(kMarkers.n); }
KV_EXPORT void apMarkerValuePanelClose(void) { bxCloseWindow(kValues.n); }

KV_EXPORT void apMarkerPanelSwatch(const int32_t* colour)
{
    int32_t open = 0;
    bxWindowOpenState(kMarkers.n, &open);
    if (open && colour && !gNoSwatch) paintSwatch(kMarkers, colour);
}

KV_EXPORT void apMarkerValuePanelSwatch(const int32_t* colour)
{
    int32_t open = 0;
    bxWindowOpenState(kValues.n, &open);
    if (open && colour && !gNoSwatch) paintSwatch(kValues, colour);
}

KV_EXPORT int32_t aphpraiInputTwin(int32_t* window, int32_t* event, int32_t* changed)
{
    return handle(kMarkers, window, event, changed);
}

KV_EXPORT int32_t aphpraiInput(int32_t* window, int32_t* event, int32_t* changed)
{
    return handle(kValues, window, event, changed);
}

}  // extern "C"
