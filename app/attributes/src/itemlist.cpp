// The item list (sub-window 10): the drawing's item definitions with their
// type pictures and the 新規 cell, and the item dialog (sub-window 13) that
// names a new item or sub-item and chooses its type.
//
// Invariants
//  - At most kPanelRows - 1 items are listed.
//  - The dialog gives the offered types back as it found them on every exit.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "attributes/cache.h"
#include "attributes/itemlist.h"
#include "attributes/items.h"
#include "attributes/panel.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/height.h"
#include "kvui/winconst.h"
#include "kvui/window.h"
#include "shell/undo.h"
#include "state.h"
#include "window/events.h"
#include "view/reader.h"
#include "window/controls.h"

namespace {

using kv::attributes::kPanelRows;
constexpr int32_t W = 10, kDialog = 13;
constexpr int32_t kEnd = 999;
constexpr int32_t kListedNames = 9, kNameBytes = 255;
constexpr int32_t kDialogWidth = 300, kShort = 88, kTall = 126;

kv::attributes::arPanelState& S() { return kv::attributes::panelState(); }

std::array<uint8_t, 36> offeredDefault()
{
    std::array<uint8_t, 36> t{};
    for (const int32_t type : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 17, 18, 19, 20, 21}) t[size_t(type - 1)] = 1;
    return t;
}
std::array<uint8_t, 36> gOffered = offeredDefault();
int32_t gRemembered = 0;

bool shown(int32_t n)
{
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    return state > 0;
}

int32_t rows(int32_t n, int32_t p, int32_t f)
{
    int32_t x = 0, y = 0, w = 0, h = 0, r = 0, c = 0, ix = 0, iy = 0, cw = 0, ch = 0, font = 0;
    bxFieldGeometry(n, p, f, &x, &y, &w, &h, &r, &c, &ix, &iy, &cw, &ch, &font);
    return std::max(r, 0);
}

// The offered types in type order.
std::vector<int32_t> offeredTypes()
{
    std::vector<int32_t> types;
    for (int32_t t = 1; t <= 36; ++t)
        if (gOffered[size_t(t - 1)]) types.push_back(t);
    return types;
}

void frameDialog(int32_t structure)
{
    const bool number = structure != 0 && gRemembered + 1 == 4;
    const int32_t height = number ? kTall : kShort;
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kDialog, &x, &y, &w, &h);
    if (w <= 0) w = kDialogWidth;
    if (h != height) bxDefineWindow(kDialog, x, y, w, height);
    // An open dialog's frame follows: its caption and borders on top.
    Hwnd frame = nullptr;
    bxWindowHandle(kDialog, &frame);
    kvui::Rect outer, client;
    if (!frame || !kvui::getWindowRect(frame, &outer) || !kvui::getClientRect(frame, &client)) return;
    const int32_t chrome = std::max((outer.bottom - outer.top) - (client.bottom - client.top), 0);
    kvui::setWindowPos(frame, nullptr, 0, 0, outer.right - outer.left, height + chrome,
                       kvui::SWP_NOMOVE | kvui::SWP_NOZORDER);
}

std::string controlText(int32_t p)
{
    char buffer[kNameBytes + 2] = {};
    int32_t length = 0;
    bxGetControlText(kDialog, p, 1, buffer, int32_t(sizeof buffer), &length);
    return std::string(buffer, size_t(std::clamp(length, 0, kNameBytes + 1)));
}

}  // namespace

namespace kv::attributes {
std::array<uint8_t, 36>& itemOfferTable() { return gOffered; }
int32_t& rememberedType() { return gRemembered; }
}  // namespace kv::attributes

extern "C" {

int32_t arItemListFill(void)
{
    kv::attributes::ensureLoaded();
    if (!shown(W) && bxOpenWindow(W) != 0) return kv::fail(1);
    S().itemCount = 0;
    int32_t cursor = 0;
    while (S().itemCount < kPanelRows - 1) {
        int32_t id = 0, length = 0, type = 0;
        char name[kNameBytes + 1] = {};
        if (artgsv(&id, name, kNameBytes, &length, &type, &cursor) != 0 || id == 0 || length <= 0) break;
        S().itemIds[size_t(S().itemCount++)] = id;
        if (cursor == 0) break;
    }
    S().itemScroll = std::clamp(S().itemScroll, 0, std::max(S().itemCount - 1, 0));
    arItemListDraw();
    return azerr = 0;
}

void arItemListClose(void)
{
    S().itemHighlight = 0;
    bxCloseWindow(W);
}

void arItemListDraw(void)
{
    kv::attributes::ensureLoaded();
    if (!shown(W)) return;
    S().itemHighlight = 0;
    bxFillPaneBackground(W, 1);
    bxFillPaneBackground(W, 2);
    bxPaintField(W, 1, 1);
    bxPaintField(W, 1, 2);
    bxCellText(W, 1, 1, 1, 1, 0, "新規", 4, 1);
    const int32_t v = rows(W, 2, 1);
    for (int32_t i = 1; i <= std::min(kListedNames, v); ++i) {
        const int32_t k = S().itemScroll + i - 1;
        if (k >= S().itemCount) break;
        char name[kNameBytes + 1] = {};
        int32_t length = 0, type = 0;
        const int32_t saved = azerr;
        arItemName(S().itemIds[size_t(k)], name, kNameBytes, &length, &type);
        type = kv::attributes::itemType(S().itemIds[size_t(k)]);
        length = std::clamp(length, 0, kNameBytes);
        bxCellText(W, 1, 2, i, 1, 0, length > 0 ? name : " ", length > 0 ? length : 1, 1);
        if (const char* picture = kv::attributes::arTypePicture(type)) bxdspa(W, 2, 1, i, 1, picture);
        azerr = saved;
    }
    const int32_t bar[3] = {S().itemCount, std::max(v - 1, 1), S().itemScroll};
    bxSetScrollBar(W, 4, 1, bar);
    bxhdsp(W);
}

int32_t AR2PNT(int32_t window, int32_t event, int32_t* item)
{
    *item = 0;
    if (window != W) return 0;
    if (event == kEvScroll) {
        int32_t n = 0, p = 0, f = 0, code = 0;
        bxScrollEvent(&n, &p, &f, &code);
        int32_t bar[3] = {S().itemCount, std::max(rows(W, 2, 1) - 1, 1), S().itemScroll};
        bxApplyScroll(W, 4, 1, code, bar);
        S().itemScroll = std::clamp(bar[2], 0, std::max(S().itemCount - 1, 0));
        arItemListDraw();
        return 1;
    }
    if (event == kEvClose) {
        arItemListClose();
        return 0;
    }
    if (event != kEvLeftDown && event != kEvLeftDouble) return 1;
    S().panelHighlight = 0;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&n, &p, &f, &row, &column);
    if (n != W || p != 1 || row < 1) return 1;
    const int32_t v = rows(W, 2, 1);
    const int32_t k = row + S().itemScroll - 1;
    const bool fresh = f == 1 || (f == 2 && (row >= v || k >= S().itemCount));
    if (!fresh) {
        if (f == 2) *item = S().itemIds[size_t(k)];
        return 1;
    }
    if (S().itemCount >= kPanelRows - 1) {
        azmShowError("AR2PNT", 13701, 0);
        return 1;
    }
    char name[kNameBytes + 1] = {};
    int32_t length = 0, type = 0, w = window, e = event;
    arItemNewDialog(500, 200, name, kNameBytes, &length, &type, &w, &e);
    if (length <= 0) return 1;
    undo_begin("属性項目定義");
    int32_t id = 0;
    if (artpvl(name, length, type, &id) != 0 || id <= 0) {
        undo_abort();
        return 1;
    }
    undo_end_ex(0);
    S().itemIds[size_t(S().itemCount++)] = id;
    if (S().itemCount > v - 1) S().itemScroll = std::max(S().itemCount - v + 1, 0);
    const int32_t keep = S().itemScroll;
    arItemListFill();
    S().itemScroll = keep;
    arItemListDraw();
    return 1;
}

void arItemNewDialog(int32_t x, int32_t y, char* name, int32_t capacity, int32_t* length, int32_t* type,
                     int32_t* window, int32_t* event)
{
    int32_t number = 0;
    AR3SEL(0, x, y, name, capacity, length, type, &number, window, event);
}

int32_t arItemNewWindowOpen(int32_t x, int32_t y)
{
    if (shown(kDialog)) return 0;
    if (x >= 0 && y >= 0) {
        int32_t wx = 0, wy = 0, w = 0, h = 0;
        bxWindowRect(kDialog, &wx, &wy, &w, &h);
        bxDefineWindow(kDialog, x, y, w > 0 ? w : kDialogWidth, h > 0 ? h : kShort);
    }
    if (bxOpenWindow(kDialog) != 0) return kv::fail(1);
    Hwnd combo = nullptr;
    bxControlHandle(kDialog, 3, 1, &combo);
    if (combo) {
        myComboClear(combo);
        for (const int32_t t : offeredTypes()) {
            const std::string label(kv::attributes::arItemTypeNames[size_t(t - 1)]);
            int32_t index = 0;
            myComboAdd(combo, label.c_str(), &index);
        }
    }
    // The labels about centred: a half-width character is 6 pixels.
    bxDrawButtonCell(kDialog, 1, 1, 1, 1, 0, "OK", 2, 36, 4, 1);
    bxDrawButtonCell(kDialog, 1, 2, 1, 1, 0, "キャンセル", 10, 12, 4, 1);
    bxhdsp(kDialog);
    return 0;
}

int32_t AR3SEL(int32_t structure, int32_t x, int32_t y, char* name, int32_t capacity, int32_t* length, int32_t* type,
               int32_t* number, int32_t* window, int32_t* event)
{
    kv::attributes::ensureLoaded();
    *length = 0;
    const int32_t start = gRemembered;
    const std::vector<int32_t> types = offeredTypes();
    if (types.empty()) return azerr = 0;
    if (!gOffered[size_t(std::clamp(gRemembered, 0, 35))]) gRemembered = types.front() - 1;
    bxCloseWindow(kDialog);
    frameDialog(structure);
    const auto cancel = [&](int32_t code) {
        gRemembered = start;
        *length = 0;
        *event = code;
        bxCloseWindow(kDialog);
        return azerr = 0;
    };
    if (arItemNewWindowOpen(x, y) != 0) return cancel(kEvNone);
    Hwnd combo = nullptr;
    bxControlHandle(kDialog, 3, 1, &combo);
    const auto position = std::find(types.begin(), types.end(), gRemembered + 1) - types.begin();
    if (combo) myComboSetSel(combo, int32_t(position));
    if (structure) {
        const std::string text = std::to_string(std::max(*number, 0));
        bxSetFieldValue(kDialog, 4, 1, text.c_str(), int32_t(text.size()));
    }
    bxFocusControl(kDialog, 2, 1, 0);
    azmGuideSet(3705);
    for (;;) {
        double point[3] = {};
        aqSetHoldFlag(0);
        awSetKeyinFlag(0);
        const int32_t st = aqPoint(window, event, point);
        aqSetHoldFlag(1);
        awSetKeyinFlag(1);
        if (st != 0 && *event != kEnd) return cancel(kEvNone);
        if (*event == kEvMouseMove || *event == kEvNone) continue;
        if (*event == kEnd) {
            *length = 0;
            *type = gRemembered + 1;
            bxCloseWindow(kDialog);
            return azerr = 0;
        }
        if (*window != kDialog) {
            if (*event == kEvRightDown) return cancel(kEvNone);
            continue;
        }
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0, value = 0;
        bxEventValue(&value);
        if (*event == kEvComboSelect) {
            int32_t sel = -1;
            if (combo) myComboGetSel(combo, &sel);
            if (sel >= 0 && sel < int32_t(types.size())) gRemembered = types[size_t(sel)] - 1;
            if (structure) {
                frameDialog(structure);
                bxhdsp(kDialog);
            }
            continue;
        }
        bool accept = *event == kEvEnter || value == kKeyEnter || value == kEvFocusLeft || *event == kEvClose;
        if (*event == kEvLeftDown) {
            bxEventCell(&n, &p, &f, &row, &column);
            if (n == kDialog && p == 1 && f == 2) return cancel(kEvNone);
            if (n == kDialog && p == 1 && f == 1) accept = true;
        }
        if (!accept) continue;
        const std::string text = controlText(2);
        const int32_t got = std::min(int32_t(text.size()), std::max(capacity, 0));
        bool ok = got > 0;
        if (ok && structure) {
            if (gRemembered + 1 == 4) {
                const std::string digits = controlText(4);
                char* end = nullptr;
                const long v = std::strtol(digits.c_str(), &end, 10);
                ok = end != digits.c_str() && *end == '\0' && v > 0 && v <= 999999;
                if (ok) *number = int32_t(v);
            }
        } else if (ok) {
            int32_t id = 0, t = 0;
            const int32_t saved = azerr;
            arFindItemByName(text.data(), got, &id, &t);
            azerr = saved;
            ok = id == 0;
        }
        if (ok) {
            std::copy(text.begin(), text.begin() + got, name);
            *length = got;
            *type = gRemembered + 1;
            *event = kEvNone;
            bxCloseWindow(kDialog);
            return azerr = 0;
        }
        if (*event == kEvClose) return cancel(kEvNone);
        azmShowError("AR3SEL", 3702, 0);
        bxFocusControl(kDialog, 2, 1, 0);
    }
}

}  // extern "C"
