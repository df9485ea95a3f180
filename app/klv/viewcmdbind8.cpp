// Binds the session records of view windows, the default grid, the input and
// cursor-overlay settings and the window settings into the shell's global
// save and load; the slot close, the coordinate read-out and the resets; and
// the view record as the window journal's form of one window.
//
// The settings the shell kept for these entries before they were bound are
// handed over once here and kept by the view commands from then on.
#include "viewcmdbind8.h"

#include <array>
#include <vector>

#include "hlwaz/status.h"
#include "input/coordbar.h"
#include "input/coordkeyin.h"
#include "input/core.h"
#include "input/services.h"
#include "shell/config.h"
#include "shell/envrec.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/timemarks.h"
#include "shell/toolcmds.h"
#include "shell/viewrecord.h"
#include "view/inputsettings.h"
#include "view/journal.h"
#include "view/services.h"
#include "view/sessionrec.h"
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

}  // namespace

void bindViewCommands8()
{
    // What the shell kept while these entries were unbound.
    bwCoordRelative = b1KeptSetting(36, 8) != 0 ? 1 : 0;
    if (const double angle = b1KeptSetting(36, 15); angle != 0.0) awSetCursorAngle(angle);
    if (const int32_t* kept = b1KeptOverlayColour())
        for (int k = 0; k < 3; ++k) awCursorColour[k] = kept[k];

    ShellServices shell = shellServices();
    shell.awWindowsSave = inStoreMode<awSaveViewRecords>;
    shell.awInputSettingsSave = inStoreMode<bwSaveInputSettings>;
    shell.awViewTableSave = inStoreMode<awSaveGridSettings>;
    shell.awViewTableLoad = awLoadGridSettings;
    shell.awInputSettingsLoad = bwLoadInputSettings;
    shell.awWindowSettingsLoad = awLoadWinSettings;
    shell.bwCloseSlotWindows = [](int32_t slot) {
        shellServices().awOpenViewWindows(nullptr, 0);
        awCloseDbWins(slot);
    };
    shell.bwFreeCaptureBlocks = awFreeImageSlots;
    shell.awSetCoordMode = bwSetCoordRelative;
    shell.awSetInputAngle = awSetCursorAngle;
    shell.awCursorOverlayColour = [] { return awCursorColour; };
    shell.awSetBackImage = [](int32_t n, int32_t kind, const char* name, int32_t length) {
        const int32_t saved = azerr;
        awSetBackImage(n, kind, name, length);
        azerr = saved;
    };
    shell.bwResetInputSettings = [] { bwResetInputState(0, 0); };
    shell.bwResetInputSwitches = bwInputDefaults;
    shell.awRefreshAllPopups = awRefreshAllWins;
    shell.awSubViewResizing = awGetResizeWin;
    shell.b1RestoreViews = restoreViews;
    setShellServices(&shell);

    ViewServices view = awViewServices();
    view.awSaveViewRecords = journalRecord;
    view.currentDrawingSlot = b1CurrentSlot;
    view.sysdefLoading = b1SysDefLoading;
    view.statusMode = b1CoordMode;
    view.statusField = [](int32_t field, const char* text, int32_t length, int32_t lit) {
        ajwStatusText(field, lit != 0 ? 1 : 0, text, length);
    };
    // The point input's key-in state: the locks, typed values and relative
    // origin cleared, the hover timer stopped.
    view.inputResetState = [] {
        CoordKeyInState& k = aqCoordKeyIn();
        for (int j = 0; j < 3; ++j) k.lock[j] = 0, k.value[j] = 0.0, k.origin[j] = 0.0;
        aqSnapHoldTimer(0);
    };
    view.coordToolbarOpen = [] { return aqCoordKeyIn().toolbarShown != 0 ? int32_t{1} : int32_t{0}; };
    view.coordToolbarRebuild = aqCoordToolbar;
    view.inputPoints = [](double* reference, double* shown, double* origin) {
        const CoordKeyInState& k = aqCoordKeyIn();
        for (int j = 0; j < 3; ++j) reference[j] = k.current[j], shown[j] = k.value[j], origin[j] = k.origin[j];
    };
    view.setShownPoint = [](const double* shown) {
        CoordKeyInState& k = aqCoordKeyIn();
        for (int j = 0; j < 3; ++j) k.value[j] = shown[j];
        k.displayRelative = bwCoordRelative;
    };
    awSetViewServices(&view);

    InputServices input = aqInputServices();
    input.ForceProjectOption = [] { return bwForceProject; };
    aqSetInputServices(&input);
}

}  // namespace klvstart
