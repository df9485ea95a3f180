// Binds the session records of view windows, the default grid, the input and
// cursor-overlay settings and the window settings into the shell's global
// save and load; the slot close, the coordinate read-out and the resets; and
// the view record as the window journal's form of one window.
//
// The settings the shell kept for these entries before they were bound are
// handed over once here and kept by the view commands from then on.
#include "viewsession.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "hlwaz/status.h"
#include "edit/services.h"
#include "input/coordbar.h"
#include "input/coordkeyin.h"
#include "input/core.h"
#include "input/services.h"
#include "layers/services.h"
#include "menus/menudb.h"
#include "menus/native.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "shell/config.h"
#include "shell/envrec.h"
#include "shell/services.h"
#include "shell/recent.h"
#include "shell/slots.h"
#include "shell/timemarks.h"
#include "shell/toolcmds.h"
#include "shell/undo.h"
#include "shell/viewrecord.h"
#include "view/inputsettings.h"
#include "view/journal.h"
#include "view/services.h"
#include "view/sessionrec.h"
#include "view/sheetmenu.h"
#include "view/viewrecord.h"
#include "view/table.h"
#include "view/winaccess.h"
#include "window/gditext.h"

namespace klvstart {
namespace {

// The drawing's own copy of the settings is written in settings mode.
template <int32_t (*Writer)(int64_t*, int32_t, int32_t*)>
int32_t inStoreMode(int64_t* at, int32_t room, int32_t* written)
{
    const int32_t mode = awWinStoreMode;
    if (b1DrawingScope() == 1) awWinStoreMode = 1;
    // Records the shell holds for open windows go back to the table first.
    shellServices().awOpenViewWindows(nullptr, 0);
    const int32_t r = Writer(at, room, written);
    awWinStoreMode = mode;
    return r;
}

// One window's record for the window journal: 0, 1 too small, 2 none.
int32_t journalRecord(int32_t n, int64_t* words, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (n <= 0) return 2;
    const int32_t saved = azerr;
    const int32_t r = awWinViewRecord(n, words, capacity, count);
    azerr = saved;
    if (r != 0) return *count = 0, 1;
    return *count > 0 ? 0 : 2;
}

// The session's windows re-created from their records, then given their
// scale and, under the session's layout lock, tiled as they were saved.
int32_t restoreViews(const int64_t* records, int32_t units)
{
    std::array<bool, kv::view::kWindows + 1> before{};
    for (int32_t n = 1; n <= kv::view::kWindows; ++n) before[static_cast<size_t>(n)] = kv::view::exists(n);
    const int32_t locked = awMultiMode;
    const int32_t r = b1OpenViewsFromSettings(records, units);
    std::vector<int32_t> fresh;
    for (int32_t n = 1; n <= kv::view::kWindows; ++n)
        if (kv::view::exists(n) && !before[static_cast<size_t>(n)]) fresh.push_back(n);
    shellServices().awOpenViewWindows(nullptr, 0);
    awSessionWinsRestored(fresh.data(), static_cast<int32_t>(fresh.size()), locked);
    return r;
}

// ---- popup menus of the menu database by name --------------------------------------------------

int32_t menuNamed(const char* name)
{
    int32_t menu = 0;
    bnFindCommand(name, static_cast<int32_t>(std::strlen(name)), &menu);
    return menu;
}

// The first item of menu named name (a sheet entry's key text); 0 none.
int32_t itemNamed(int32_t menu, const char* name)
{
    if (menu == 0) return 0;
    int32_t item = 0, count = 0, more = 0;
    bnFindItemsByName(menu, name, static_cast<int32_t>(std::strlen(name)), &item, 1, &count, &more);
    if (more) {
        // The search keeps its place for the next call: finish it.
        int32_t rest = 0;
        more = 0;
        bnFindItemsByName(0, "", 0, &rest, 1, &count, &more);
        count = 1;
    }
    return count > 0 ? item : 0;
}

void linkLabel(int32_t item, const char* label)
{
    int32_t face = 0;
    if (bncdpr(label, static_cast<int32_t>(std::strlen(label)), 1, 0, &face) != 0) return;
    bnLinkItem(item, 0, face);
    bnLinkItem(item, 1, face);
}

int32_t menuItemAdd(const char* name, const char* key, const char* label, const char* command)
{
    const int32_t menu = menuNamed(name);
    if (menu == 0) return 1;
    int32_t page = 0, item = 0;
    bnFindPage(menu, 1, &page);
    if (page == 0 || bnAddNamedItem(page, key, static_cast<int32_t>(std::strlen(key)), &item) != 0 || item == 0)
        return 1;
    linkLabel(item, label);
    bnSetItemData(item, 1, command, static_cast<int32_t>(std::strlen(command)));
    bnPaintItem(menu, item);
    return 0;
}

// The shell reports its first sheet entry added through its disable entry
// and its last one removed through its enable entry: the sheet menu is
// enabled on the first and greyed after the last.
void firstSheetAdded()
{
    awSheetEntryCount = 1;
    awEnableSheetMenu();
}
void lastSheetRemoved()
{
    awSheetEntryCount = 0;
    awDisableSheetMenu();
}

}  // namespace

void bindViewSession()
{
    // What the shell kept while these entries were unbound.
    bwCoordRelative = b1KeptSetting(36, 8) != 0 ? 1 : 0;
    if (const double angle = b1KeptSetting(36, 15); angle != 0.0) awSetCursorAngle(angle);
    if (const int32_t* kept = b1KeptOverlayColour())
        for (int k = 0; k < 3; ++k) awCursorColour[k] = kept[k];

    ShellServices shell = shellServices();
    KV_BIND(shell, awWindowsSave, inStoreMode<awSaveViewRecords>);
    KV_BIND(shell, awInputSettingsSave, inStoreMode<bwSaveInputSettings>);
    KV_BIND(shell, awViewTableSave, inStoreMode<awSaveGridSettings>);
    KV_BIND(shell, awViewTableLoad, awLoadGridSettings);
    KV_BIND(shell, awInputSettingsLoad, bwLoadInputSettings);
    KV_BIND(shell, awWindowSettingsLoad, awLoadWinSettings);
    KV_BIND(shell, bwCloseSlotWindows, [](int32_t slot) {
        shellServices().awOpenViewWindows(nullptr, 0);
        awCloseDbWins(slot);
    });
    KV_BIND(shell, bwFreeCaptureBlocks, awFreeImageSlots);
    // The program end closes what windows the drawings' closing left.
    KV_BIND(shell, awEnd, awTermWinModule);
    KV_BIND(shell, awSetCoordMode, bwSetCoordRelative);
    KV_BIND(shell, awSetInputAngle, awSetCursorAngle);
    KV_BIND(shell, awCursorOverlayColour, [] { return awCursorColour; });
    KV_BIND(shell, awSetBackImage, [](int32_t n, int32_t kind, const char* name, int32_t length) {
        const int32_t saved = azerr;
        awSetBackImage(n, kind, name, length);
        azerr = saved;
    });
    KV_BIND(shell, bwResetInputSettings, [] { bwResetInputState(0, 0); });
    KV_BIND(shell, bwResetInputSwitches, bwInputDefaults);
    KV_BIND(shell, awRefreshAllPopups, awRefreshAllWins);
    KV_BIND(shell, awSubViewResizing, awGetResizeWin);
    KV_BIND(shell, b1RestoreViews, restoreViews);
    // Sheet entries of the popup menus.
    KV_BIND(shell, awRebuildSheetEntries, [] { awRebuildSheetMenu(); });
    KV_BIND(shell, awDisableSheetMenu, firstSheetAdded);
    KV_BIND(shell, awEnableSheetMenu, lastSheetRemoved);
    KV_BIND(shell, awAddSheetEntry, [](const char* menu, const char* text, int32_t value, int32_t sheet) -> int32_t {
        awAddSheetItem(menu, text, value, sheet);
        return 0;
    });
    KV_BIND(shell, awSetSheetEntryState, awSheetItemCheck);
    KV_BIND(shell, awRemoveSheetEntry, awRemoveSheetItem);
    KV_BIND(shell, awRenameSheetEntry, awRenameSheetItem);
    KV_BIND(shell, awSetSheetWinTitle, awSetSheetWinTitle);
    KV_BIND(shell, awSheetEntryUndo, [](const int32_t* words, int32_t n) -> int32_t {
        int32_t context[8] = {};
        std::memcpy(context, words, sizeof(int32_t) * static_cast<size_t>(std::clamp(n, 0, 8)));
        return awSheetEntryUndo(context, 2);
    });
    KV_BIND(shell, awLoadViewFromSheet, [](int32_t sheet, int32_t window) {
        const int32_t saved = azerr;
        awLoadViewFromSheet(sheet, window);
        azerr = saved;
    });
    setShellServices(&shell);

    ViewServices view = awViewServices();
    KV_BIND(view, awSaveViewRecords, journalRecord);
    KV_BIND(view, currentDrawingSlot, b1CurrentSlot);
    KV_BIND(view, sysdefLoading, b1SysDefLoading);
    KV_BIND(view, statusMode, b1CoordMode);
    KV_BIND(view, statusField, [](int32_t field, const char* text, int32_t length, int32_t lit) {
        ajwStatusText(field, lit != 0 ? 1 : 0, text, length);
    });
    // The point input's key-in state: the locks, typed values and relative
    // origin cleared, the hover timer stopped.
    KV_BIND(view, inputResetState, [] {
        CoordKeyInState& k = aqCoordKeyIn();
        for (int j = 0; j < 3; ++j) k.lock[j] = 0, k.value[j] = 0.0, k.origin[j] = 0.0;
        aqSnapHoldTimer(0);
    });
    KV_BIND(view, coordToolbarOpen, [] { return aqCoordKeyIn().toolbarShown != 0 ? int32_t{1} : int32_t{0}; });
    KV_BIND(view, coordToolbarRebuild, aqCoordToolbar);
    KV_BIND(view, inputPoints, [](double* reference, double* shown, double* origin) {
        const CoordKeyInState& k = aqCoordKeyIn();
        for (int j = 0; j < 3; ++j) reference[j] = k.current[j], shown[j] = k.value[j], origin[j] = k.origin[j];
    });
    KV_BIND(view, setShownPoint, [](const double* shown) {
        CoordKeyInState& k = aqCoordKeyIn();
        for (int j = 0; j < 3; ++j) k.value[j] = shown[j];
        k.displayRelative = bwCoordRelative;
    });
    KV_BIND(view, menuItemAdd, menuItemAdd);
    KV_BIND(view, menuItemFind,
            [](const char* menu, const char* key) -> int32_t { return itemNamed(menuNamed(menu), key) != 0 ? 1 : 0; });
    KV_BIND(view, menuItemRemove, [](const char* name, const char* key) {
        const int32_t menu = menuNamed(name);
        if (const int32_t item = itemNamed(menu, key); item != 0) {
            bnDeleteMenuItem(menu, item);
            bnRemoveItem(menu, item);
        }
    });
    KV_BIND(view, menuItemCheck, [](const char* name, const char* key, int32_t state) {
        const int32_t menu = menuNamed(name);
        if (const int32_t item = itemNamed(menu, key); item != 0) bnCheckItem(menu, item, state);
    });
    KV_BIND(view, menuItemRelabel, [](const char* name, const char* key, const char*, int32_t, const char* label) {
        const int32_t menu = menuNamed(name);
        if (const int32_t item = itemNamed(menu, key); item != 0) {
            linkLabel(item, label);
            bnPaintItem(menu, item);
        }
    });
    KV_BIND(view, menuItemGrey, [](const char* name, const char* itemName, int32_t grey) {
        const int32_t menu = menuNamed(name);
        if (const int32_t item = itemNamed(menu, itemName); item != 0) bnSetItemDisabled(menu, item, grey);
    });
    KV_BIND(view, updateSheetEntries, updateSheetMenuEntries);
    KV_BIND(view, undoJournalReset, [] { undo_clear(); });
    KV_BIND(view, loadViewFromSheet, awLoadViewFromSheet);
    awSetViewServices(&view);

    // The drawing's work value and the work-plane origin of the layers.
    LayerServices layers = b0LayerServices();
    KV_BIND(layers, bwGetDbWorkValue, bwGetDbWorkValue);
    KV_BIND(layers, bwSetWorkPlaneOrigin, [](int32_t window, const double* point) -> int32_t {
        const int32_t saved = azerr;
        const int32_t r = awSetPlaneOriginAbs(window, point);
        azerr = saved;
        return r;
    });
    b0SetLayerServices(&layers);

    InputServices input = aqInputServices();
    KV_BIND(input, ForceProjectOption, [] { return bwForceProject; });
    aqSetInputServices(&input);

    // The edit commands ask whether a window is the partner master.
    EditServices edit = b0EditServices();
    KV_BIND(edit, awIsPartnerWin, awIsPartnerWin);
    b0SetEditServices(&edit);
}

}  // namespace klvstart
