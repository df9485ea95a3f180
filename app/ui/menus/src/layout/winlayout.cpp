// The window layout settings records: saving where the sub-windows stand and
// applying a stored record when the settings are read back.
#include "menus/winlayout.h"

#include <algorithm>
#include <cstring>

#include "forms/defining.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "hlwaz/status.h"
#include "kvui/winconst.h"
#include "kvui/window.h"
#include "menus/menuwin.h"
#include "menus/services.h"
#include "window/tables.h"
#include "window/winops.h"
#include "../state.h"

namespace {

constexpr int32_t kLastSaved = 400;
constexpr int32_t kStatusBar = 152;
constexpr int32_t kLayerPanelA = 60, kLayerPanelB = 70;
constexpr int32_t kWindowWords = 8;  // payload of a window record, 32-bit words


bool isMenuWindow(int32_t n)
{
    int32_t menu = 0;
    return bnMenuOfWindow(n, &menu) >= 0;
}

bool handedOut(int32_t n) { return (bxWindowPool().stateBits[static_cast<size_t>(n - 1)] & 1) != 0; }

bool changedDefinition(int32_t n)
{
    const WindowPool& pool = bxWindowPool();
    return pool.loaded[static_cast<size_t>(n - 1)] != 0 && pool.editState[static_cast<size_t>(n - 1)] == kBxChanged;
}

int32_t openState(int32_t n)
{
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    return state;
}

void refitSides()
{
    if (auto dock = bnMenusServices().dockStrip) dock(0, 3);
}

void restoreMainWindow(const int32_t* rect, const int32_t* current)
{
    int32_t x = rect[0], y = rect[1], w = rect[2], h = rect[3];
    int32_t usableW = 0, usableH = 0;
    ajwUsableArea(&usableW, &usableH);
    if (w == 0) w = usableW, h = usableH;
    // A negative size cannot be applied (and the position rules negate it):
    // the record is skipped.
    if (w < 0 || h < 0) return;
    if (bnMenusServices().viewWindowCount() > 0) return;
    if (x == current[0] && y == current[1] && w == current[2] && h == current[3]) return;
    Hwnd frame = nullptr;
    bxWindowHandle(kBxMainWindow, &frame);
    if (frame) {
        int32_t iconic = 0;
        ajwIsIconic(frame, &iconic);
        if (iconic) kvui::showWindow(frame, kvui::SW_RESTORE);
    }
    w = std::min(w, usableW);
    h = std::min(h, usableH);
    if (x < 0) {
        if (x <= -w) x += usableW;
        x = std::max(x, 0);
    }
    if (y < 0) {
        if (y <= -h) y += usableH;
        y = std::max(y, 20);
    }
    if (x > usableW - 10) x = usableW - 50;
    if (y > usableH - 10) y = usableH - 50;
    const bool resized = w != current[2] || h != current[3];
    bxDefineWindow(kBxMainWindow, x, y, w, h);
    if (openState(kBxMainWindow) == 0 || !frame) return;
    myPlaceFrame(frame, x, y, w, h);
    if (!resized) return;
    bxShowToolBarStrip();
    bnMenusServices().updateClientRect();
    ajwRebuildStatusBar();
    myLayoutDocks();
    refitSides();
}

// A record of another resizable window: set aside while a buffer is lent,
// applied at once otherwise.
void setAside(const int32_t* record, int32_t count)
{
    if (kv::menus::menusState().winlayout.pending) {
        if (kv::menus::menusState().winlayout.pendingCapacity - kv::menus::menusState().winlayout.pendingUsed > count + 1) {
            std::memcpy(kv::menus::menusState().winlayout.pending + 2 * kv::menus::menusState().winlayout.pendingUsed, record, sizeof(int32_t) * static_cast<size_t>(2 * count + 2));
            kv::menus::menusState().winlayout.pendingUsed += count + 1;
        }
        return;
    }
    const int32_t n = record[3];
    const int32_t* rect = record + 4;
    if (openState(n) != 0) bxMoveWindow(n, rect[0], rect[1]);
    bxDefineWindow(n, rect[0], rect[1], rect[2], rect[3]);
}

// Room kept for a window's frame beyond its defined size.
constexpr int32_t kFrameMargin = 8;

void applyWindow(const int32_t* record, int32_t count)
{
    const int32_t* p = record + 2;
    const int32_t state = p[0], n = p[1];
    const int32_t* rect = p + 2;
    if (n < 1 || n > kLastSaved) return;
    if (isMenuWindow(n) || handedOut(n)) return;
    const int32_t saved = azerr;
    const int32_t loaded = bxLoadWindowDef(n);
    azerr = saved;
    if (loaded != 0 || handedOut(n)) return;
    int32_t current[4] = {};
    bxWindowRect(n, &current[0], &current[1], &current[2], &current[3]);
    int32_t kind = 0, resizable = 0, style = 0, minBox = 0, maxBox = 0;
    bxWindowStyle(n, &kind, &resizable, &style, &minBox, &maxBox);
    const int32_t open = openState(n);
    if (!resizable) {
        // A place kept on a wider or taller screen (the default environment
        // is made on the headless one) comes back whole on this one.
        int32_t x = rect[0], y = rect[1], usableW = 0, usableH = 0;
        ajwUsableArea(&usableW, &usableH);
        if (x >= 0 && usableW > 0) x = std::max(std::min(x, usableW - current[2] - kFrameMargin), 0);
        if (y >= 0 && usableH > 0) y = std::max(std::min(y, usableH - current[3] - kFrameMargin), 0);
        if (x == current[0] && y == current[1]) return;
        if (open != 0) bxMoveWindow(n, x, y);
        else bxDefineWindow(n, x, y, current[2], current[3]);
        return;
    }
    if (n == kBxMainWindow) {
        restoreMainWindow(rect, current);
        return;
    }
    if (n == kLayerPanelA || n == kLayerPanelB) {
        const bool unchanged = open != 0 && std::equal(rect, rect + 4, current);
        bnMenusServices().restoreLayerPanel(n, state, rect, unchanged ? 1 : 0);
        return;
    }
    if (n == kStatusBar && open != 0) return;
    setAside(record, count);
}

int32_t full()
{
    azerr = 1;
    return 1;
}

}  // namespace

void bxResetWinLayout()
{
    kv::menus::menusState().winlayout.numberEntry = 1;
    kv::menus::menusState().winlayout.maximised = 0;
    kv::menus::menusState().winlayout.pending = nullptr;
    kv::menus::menusState().winlayout.pendingCapacity = 0;
    kv::menus::menusState().winlayout.pendingUsed = 0;
    kv::menus::menusState().winlayout.commonToolBar = nullptr;
}

extern "C" {

KV_EXPORT int32_t bxNumberEntrySwitch(void) { return kv::menus::menusState().winlayout.numberEntry; }
KV_EXPORT void bxSetNumberEntrySwitch(int32_t value) { kv::menus::menusState().winlayout.numberEntry = value; }
KV_EXPORT int32_t bxMainMaximised(void) { return kv::menus::menusState().winlayout.maximised; }
KV_EXPORT void bxSetMainMaximised(int32_t value) { kv::menus::menusState().winlayout.maximised = value ? 1 : 0; }

KV_EXPORT void bxSetCommonToolBar(void* toolBar) { kv::menus::menusState().winlayout.commonToolBar = static_cast<Hwnd>(toolBar); }

KV_EXPORT void bxShowToolBarStrip(void)
{
    if (kv::menus::menusState().winlayout.commonToolBar) ajwShowToolBar(kv::menus::menusState().winlayout.commonToolBar, 1);
}

KV_EXPORT int32_t bxWinLayoutSave(int32_t* buffer, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (capacity < 2) return full();
    const int32_t header[4] = {kLayoutHeaderTag, 1, kv::menus::menusState().winlayout.numberEntry, kv::menus::menusState().winlayout.maximised};
    std::copy(header, header + 4, buffer);
    *written = 2;
    for (int32_t n = 1; n <= kLastSaved; ++n) {
        if (n == kStatusBar || isMenuWindow(n)) continue;
        const int32_t state = openState(n);
        if (state == 0 && !changedDefinition(n)) continue;
        if (handedOut(n)) continue;
        const int32_t saved = azerr;
        const int32_t loaded = bxLoadWindowDef(n);
        azerr = saved;
        if (loaded != 0) continue;
        if (*written + 5 > capacity) return full();
        int32_t* r = buffer + 2 * *written;
        r[0] = kLayoutWindowTag;
        r[1] = 4;
        r[2] = state;
        r[3] = n;
        bxWindowRect(n, &r[4], &r[5], &r[6], &r[7]);
        int32_t resizable = 0, minBox = 0, maxBox = 0;
        bxWindowStyle(n, &r[8], &resizable, &r[9], &minBox, &maxBox);
        *written += 5;
    }
    return 0;
}

KV_EXPORT void bxWinLayoutLoad(const int32_t* record, int32_t words)
{
    if (!record) return;
    int64_t at = 0;
    while (words - at >= 2) {
        const int32_t* r = record + at;
        const int64_t count = r[1];
        if (count < 0 || 2 * count > words - at - 2) return;  // damaged or cut short
        if (r[0] == kLayoutHeaderTag && count >= 1) {
            kv::menus::menusState().winlayout.numberEntry = r[2];
            kv::menus::menusState().winlayout.maximised = r[3] ? 1 : 0;
        } else if (r[0] == kLayoutWindowTag && 2 * count >= kWindowWords) {
            applyWindow(r, static_cast<int32_t>(count));
        }
        at += 2 + 2 * count;
    }
}

KV_EXPORT void bxWinLayoutBuffer(int32_t* buffer, int32_t capacity)
{
    kv::menus::menusState().winlayout.pending = capacity > 0 ? buffer : nullptr;
    kv::menus::menusState().winlayout.pendingCapacity = kv::menus::menusState().winlayout.pending ? capacity : 0;
    kv::menus::menusState().winlayout.pendingUsed = 0;
}

KV_EXPORT int32_t bxWinLayoutBufferUsed(void) { return kv::menus::menusState().winlayout.pendingUsed; }

KV_EXPORT int32_t bxLayoutSave(int32_t* buffer, int32_t capacity, int32_t* written)
{
    return bxWinLayoutSave(buffer, capacity, written);
}
KV_EXPORT int32_t bnWinLayoutSave(int32_t* buffer, int32_t capacity, int32_t* written)
{
    return bxWinLayoutSave(buffer, capacity, written);
}
KV_EXPORT int32_t bnWindowLayoutSave(int32_t* buffer, int32_t capacity, int32_t* written)
{
    return bxWinLayoutSave(buffer, capacity, written);
}
KV_EXPORT void bnWinLayoutLoad(const int32_t* record, int32_t words) { bxWinLayoutLoad(record, words); }
KV_EXPORT void bnWindowLayoutLoad(const int32_t* record, int32_t words) { bxWinLayoutLoad(record, words); }
}
