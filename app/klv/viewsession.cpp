// The view core and the shell, neither linking the other. Binds the session
// records of view windows, the default grid, the input and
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
    KV_BIND(view, sysdefLoading, b1SysDefLoading);
    KV_BIND(view, statusMode, b1CoordMode);
    KV_BIND(view, updateSheetEntries, updateSheetMenuEntries);
    KV_BIND(view, undoJournalReset, [] { undo_clear(); });
    awSetViewServices(&view);
}

}  // namespace klvstart
