// Sheet entries in the popup menus, the sheet menu's greying, sheet window
// captions, windows on sheet views and the undo of the entries.
#include "view/hooks.h"
#include "view/sheetmenu.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "db/sheetunits.h"
#include "../internal.h"
#include "hlwaz/status.h"
#include "layers/api.h"
#include "view/drawmode.h"
#include "view/fitzoom.h"
#include "view/history.h"
#include "view/layout.h"
#include "view/props.h"
#include "view/sheetbind.h"
#include "view/switch.h"
#include "view/winaccess.h"
#include "view/winslots.h"

extern "C" {
int32_t awSheetEntryCount = 0;
}

namespace kv::view::sheetmenu {

constexpr int32_t kNameMax = 40;
constexpr char kSheetMenu[] = "シート";

std::string key(int32_t sheet)
{
    char text[16];
    std::snprintf(text, sizeof text, "%2d", sheet);
    return text;
}

// The sheet's name, cut to 40 bytes; empty when it cannot be read.
std::string nameOf(int32_t sheet)
{
    std::array<char, 256> name{};
    const int32_t length = S().sheetName(sheet, name.data(), static_cast<int32_t>(name.size()));
    return std::string(name.data(), static_cast<size_t>(std::clamp(length, 0, kNameMax)));
}

std::string labelOf(const std::string& name, int32_t denominator)
{
    char tail[32];
    std::snprintf(tail, sizeof tail, "<1/%2d>", denominator);
    return name + tail;
}

// Redraw suspended for a scope, the previous switch given back.
struct Suspended {
    int32_t before;
    Suspended() : before(S().setRedrawSuspend(1)) {}
    ~Suspended() { S().setRedrawSuspend(before); }
};

}  // namespace kv::view::sheetmenu

using namespace kv::view;
using namespace kv::view::sheetmenu;

extern "C" {

void awSetSheetMenuItem(const char* name, int32_t a)
{
    kv::view::menuItemHooks().menuItemGrey(kSheetMenu, name, a == 1 ? 1 : 0);
}

void awDisableSheetMenu(void)
{
    if (awSheetEntryCount != 0) return;
    for (const char* item : {"シート削除", "シート編集", "OPEN", "ﾋﾞｭｰ貼付"}) awSetSheetMenuItem(item, 1);
}

void awEnableSheetMenu(void)
{
    if (awSheetEntryCount == 0) return;
    for (const char* item : {"シート削除", "シート編集", "OPEN", "ﾋﾞｭｰ貼付", "ﾋﾞｭｰ編集"}) awSetSheetMenuItem(item, 0);
}

void awAddSheetItem(const char* menu, const char* command, int32_t value, int32_t sheet)
{
    const std::string k = key(sheet);
    if (kv::view::menuItemHooks().menuItemFind(menu, k.c_str()) != 0) return;
    const std::string name = nameOf(sheet);
    if (name.empty()) return;
    int32_t record[7] = {};
    if (kv::layers::api().cwReadSheetView(sheet, record) != 0) return;
    char text[64];
    std::snprintf(text, sizeof text, "%s %2d %2d;", command, value, sheet);
    const std::string cmd = std::string(text).substr(0, 49);
    if (kv::view::menuItemHooks().menuItemAdd(menu, k.c_str(), labelOf(name, record[0]).c_str(), cmd.c_str()) == 0)
        kv::view::menuItemHooks().menuItemCheck(menu, k.c_str(), 0);
}

void awRemoveSheetItem(const char* menu, int32_t sheet)
{
    kv::view::menuItemHooks().menuItemRemove(menu, key(sheet).c_str());
}

void awSheetItemCheck(const char* menu, int32_t sheet, int32_t state)
{
    kv::view::menuItemHooks().menuItemCheck(menu, key(sheet).c_str(), state);
}

void awRenameSheetItem(int32_t, const char*, int32_t, const char* menu, int32_t sheet)
{
    const std::string name = nameOf(sheet);
    int32_t record[7] = {};
    if (name.empty() || kv::layers::api().cwReadSheetView(sheet, record) != 0) return;
    awRelabelMenuItem(menu, key(sheet).c_str(), labelOf(name, record[0]).c_str());
}

int32_t awRebuildSheetMenu(void)
{
    awSheetEntryCount = 0;
    awDisableSheetMenu();
    int32_t list[100], count = 0, cursor = 0;
    do {
        if (S().cwEnumSheets(list, 100, &count, &cursor) != 0) break;
        for (int32_t k = 0; k < count; ++k) S().updateSheetEntries(1, 0, list[k], 0);
    } while (cursor != 0);
    return count;
}

int32_t awDropSheetEntries(void)
{
    int32_t done = 0, result = 0;
    {
        const Suspended suspended;
        int32_t list[100], count = 0, cursor = 0;
        do {
            if (S().cwEnumSheets(list, 100, &count, &cursor) != 0) {
                result = 1;
                break;
            }
            for (int32_t k = 0; k < count; ++k) {
                S().updateSheetEntries(2, 0, list[k], 0);
                if (const int32_t w = awFindViewSlot(list[k]); w != 0) awDeleteWin(w);
                S().cwReleaseSheetWin(list[k]);
                ++done;
            }
        } while (cursor != 0);
    }
    // The removed entries' undo records would name entries that are gone.
    S().undoJournalReset();
    return result != 0 ? 1 : -done;
}

int32_t awDropSheetEntriesTo(int32_t* out) { return *out = awDropSheetEntries(); }

void awSetSheetWinTitle(int32_t n)
{
    const int32_t sheet = awGetSheetNo(n);
    if (!exists(n) || sheet == 0) return;
    const std::string name = nameOf(sheet);
    char caption[128];
    std::snprintf(caption, sizeof caption, "   < %s - 1/%d >", name.c_str(), T().awWinScaleDen[n - 1]);
    const std::string text = std::string(caption).substr(0, 78);
    awPutWinProp(n, "NAME", text.data(), static_cast<int32_t>(text.size()));
    awRefreshWinTitle(n);
}

int32_t awLoadViewFromSheet(int32_t a, int32_t b)
{
    int32_t record[7] = {};
    if (kv::layers::api().cwReadSheetView(a, record) != 0) return kv::fail(2);
    if (awBindSheetView(b, record, a) != 0) return kv::fail(3);
    return 0;
}

int32_t awOpenSheetViewWin(int32_t a, int32_t* window) { return awOpenSheetViewWinAt(a, nullptr, 0, window); }

int32_t awOpenSheetViewWinAt(int32_t a, const int32_t* placement, int32_t b, int32_t* window)
{
    const Suspended suspended;
    if (*window == 0) {
        const int32_t saved = azerr;
        int32_t n = 0;
        if (awgwid(&n) != 0 || n == 0) return kv::fail(1);
        azerr = saved;
    }
    int32_t record[7] = {};
    if (kv::layers::api().cwReadSheetView(a, record) != 0) return kv::fail(2);
    const bool viewScale = cwGetSheetUnits() != 0;
    if (b == 1 && !viewScale && placement) awSetPendingPlace(placement, 1);
    const double scale = viewScale && record[0] > 0 ? 1.0 / record[0] : 1.0;
    int32_t wins[4] = {}, event = 0, value = 0;
    if (awBuildLayout(12, wins, &event, &value, a, scale, 0) != 0 || !exists(wins[0])) return kv::fail(4);
    const int32_t w = wins[0];
    *window = w;
    if (awBindSheetView(w, record, a) != 0) return kv::fail(3);
    T().sheetNo[w - 1] = a;  // the caption and the sheet bookkeeping read it
    // The window became the layer table's target before it knew its sheet:
    // the sheet is made current now, with the layer toolbars.
    if (w == awCurWin) S().sheetSetCurrent(w);
    awSetDrawMode(w, 3);
    // The window was made before it was bound: what the sheet shows is
    // entered now (the frames, the views' range frames).
    S().B0SKHJ(w);
    awSetSheetWinTitle(w);
    awSnapViewState(w);
    int32_t members[100];
    const int32_t count = std::clamp(S().cwSheetMemberViews(a, members, 100), 0, 100);
    static constexpr char kProgress[] = "ビューを設定しています...";
    const bool progress =
        count > 1 && S().progressBegin(kProgress, static_cast<int32_t>(sizeof kProgress - 1), 0, count, 0) == 0;
    for (int32_t k = 0; k < count; ++k) {
        S().cwAddMemberSubView(members[k], w);
        if (progress) S().progressStep(k + 1);
    }
    if (progress) S().progressEnd();
    awSetDrawMode(w, -1);
    awFitView(w);
    awRedrawWin(w);
    awSwitchToWin(w);
    return 0;
}

void awAttachSheetViews(int32_t a, int32_t b)
{
    if (!exists(b)) return;
    int32_t members[100];
    const int32_t count = std::clamp(S().cwSheetMemberViews(a, members, 100), 0, 100);
    for (int32_t k = 0; k < count; ++k) {
        int32_t before[kWindows + 1] = {};
        for (int32_t n = 1; n <= kWindows; ++n) before[n] = exists(n) ? 1 : 0;
        S().cwAddMemberSubView(members[k], b);
        for (int32_t n = 1; n <= kWindows; ++n)
            if (exists(n) && before[n] == 0 && T().parentWin[n - 1] == b)
                T().subViewState[n - 1] = static_cast<int8_t>(b - 1);
    }
}

int32_t awRebuildSheetSubViews(int32_t a, int32_t b)
{
    awAttachSheetViews(a, b);
    awSwitchToWin(b);
    awFitView(b);
    awRedrawAllWins();
    return 0;
}

int32_t awSheetEntryUndo(int32_t* context, int32_t event)
{
    if (event == 0 || event == 1 || !context) return 1;
    int32_t& kind = context[0];
    const int32_t window = context[1], sheet = context[2];
    const int32_t shown = awFindViewSlot(sheet);
    switch (kind) {
    case 1:
        S().updateSheetEntries(2, window, sheet, 0);
        kind = 2;
        break;
    case 2:
        S().updateSheetEntries(1, shown, sheet, shown != 0 ? 1 : 0);
        kind = 1;
        break;
    case 3:
        if (!nameOf(sheet).empty()) {
            if (shown != 0) {
                int32_t record[7] = {};
                const double scale = S().sheetDrawScale49011(sheet);
                if (kv::layers::api().cwReadSheetView(sheet, record) == 0) awBindSheetView(shown, record, sheet);
                awSetWinDouble(shown, scale);
                awSetSheetWinTitle(shown);
            }
            S().updateSheetEntries(3, window, sheet, 0);
        }
        break;
    case 6: {
        double scales[2];
        std::memcpy(scales, context + 4, sizeof scales);
        awSetWinDouble(window, scales[0]);
        std::swap(scales[0], scales[1]);
        std::memcpy(context + 4, scales, sizeof scales);
        S().addRestoreCallback(
            [](const int32_t* words, int32_t n) -> int32_t {
                int32_t copy[8] = {};
                std::memcpy(copy, words, sizeof(int32_t) * static_cast<size_t>(std::clamp(n, 0, 8)));
                return awSheetEntryUndo(copy, 2);
            },
            context, 8);
        break;
    }
    default: break;
    }
    if ((kind == 2 || kind == 3) && shown != 0) {
        awSetSheetWinTitle(shown);
        S().updateSheetEntries(4, shown, sheet, 1);
    }
    return 0;
}

}  // extern "C"
