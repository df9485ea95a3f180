// Binds the view core and the shell into each other's tables: what one
// provides the other calls, and neither links the other.
#include "viewshell.h"

#include <cstring>
#include <vector>

#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "shell/drawfiles.h"
#include "shell/undo.h"
#include "view/capture.h"
#include "view/drawmode.h"
#include "view/glbind.h"
#include "view/checks.h"
#include "view/resize.h"
#include "view/transform.h"
#include "shell/config.h"
#include "shell/displayfile.h"
#include "shell/dialogs.h"
#include "shell/driver.h"
#include "shell/hooks.h"
#include "shell/slots.h"
#include "shell/services.h"
#include "shell/sessionparts.h"
#include "shell/toolcmds.h"
#include "shell/toolrows.h"
#include "view/cursor.h"
#include "view/dispswitch.h"
#include "view/dispjournal.h"
#include "view/members.h"
#include "view/dispundo.h"
#include "view/highlight.h"
#include "view/listbuild.h"
#include "view/partial.h"
#include "view/rectquery.h"
#include "view/redraw.h"
#include "view/targets.h"
#include "view/winindex.h"
#include "view/sheetbind.h"
#include "view/awmain.h"
#include "view/griddialog.h"
#include "view/memlimits.h"
#include "view/planecreate.h"
#include "view/planeorigin.h"
#include "view/rendersettings.h"
#include "view/scaledialog.h"
#include "view/inputpanels.h"
#include "view/layout.h"
#include "view/limits.h"
#include "view/planeinput.h"
#include "view/gesture.h"
#include "view/rotate.h"
#include "view/services.h"
#include "view/sessionrec.h"
#include "view/sheetmenu.h"
#include "view/strip2.h"
#include "view/table.h"
#include "view/tiling.h"
#include "view/winslots.h"

namespace klvstart {

namespace {

// awNoJournal as the shell switches it around a restore: off keeps what it
// was, on gives that back.
int32_t gJournalHeld = 0;

constexpr char kRoundSpeed[] = "ROUNDSPEED";

int32_t settingInt(const char* key, int32_t* value)
{
    if (!key || !value || std::strcmp(key, kRoundSpeed) != 0) return 1;
    *value = rotateSpeed;
    return 0;
}

void setSettingInt(const char* key, int32_t value)
{
    if (!key || std::strcmp(key, kRoundSpeed) != 0) return;
    rotateSpeed = value;
    b1SaveDisplaySettings(kDisplayRoundSpeed);
}

// Whether an open drawing keeps window n as one of its two windows.
int32_t windowReserved(int32_t n)
{
    if (n <= 0) return 0;
    const DrawingSlotTable& t = b1SlotTable();
    for (const DrawingSlot& s : t.entries)
        if (s.db != 0 && (s.views[0] == n || s.views[1] == n)) return 1;
    return 0;
}

int32_t viewSwitchSlot(int32_t slot)
{
    int32_t previous = 0;
    b1SwitchSlot(slot, &previous);
    return previous;
}

// No current drawing is no failure here: the view core just finds no window.
int32_t viewSlotRoot(int32_t which)
{
    const int32_t saved = azerr;
    int32_t window = 0;
    if (b1SlotRoot(b1CurrentSlot(), which, &window) != 0) window = 0;
    azerr = saved;
    return window;
}

// The view commands' settings dialogs and input panels, the view key-in
// loop and the memory limits' panel, run as tools.
int32_t viewTool(int32_t sub, int32_t* event, int32_t* pick, int32_t count, void** addresses, const int32_t* kinds)
{
    int32_t window = 0;
    switch (sub) {
    case 214: return awsper(&window, event);
    case 217: return bwKeyinTableOpen();
    case 108: {
        // The work-plane creation dialog; the pick's window comes back in pick.
        int32_t source = pick ? *pick : 0, e = event ? *event : 0;
        const int32_t r = bwtcre(&source, &e);
        if (pick) *pick = source;
        if (event) *event = e;
        return r;
    }
    case 717: return awScaleDialog(&window, event);
    case 219: return bwnspr(&window, event);
    case 224: return bwAuxLinePanel(&window, event);
    case 226: return bwCoordModePanel(&window, event);
    case 227: return bwSnapSoundPanel(&window, event);
    case 228: return bwProjectPanel(&window, event);
    case 236: return bwjspr(pick, event);
    case 223: return awrpra(pick, event);
    case 144: {
        // A work plane by point input of the type given first; the pick's
        // window comes back in pick.
        int32_t source = pick ? *pick : 0, e = event ? *event : 0;
        const int32_t r = bwPlaneInput(kv::shell::toolInteger(1, count, addresses, kinds), 0, &source, &e);
        if (pick) *pick = source;
        if (event) *event = e;
        return r;
    }
    case 101: {
        // The view key-in loop; its pick wait reports through pick and event.
        int32_t source = pick ? *pick : 0, value = 0;
        const int32_t r = AWMAIN(&source, &value, event);
        if (pick) *pick = source;
        return r;
    }
    case 225: return aoAccelPanel(&window, event);
    default: return 0;
    }
}

// The shell's build of a batch for the parent the last aoDrawList prepared:
// each figure is a display key (its list number, the record the conversion
// reads), owned by the element that files it.
void buildBatch(const int32_t* elements, const int32_t* figures, int32_t count)
{
    if (count <= 0) return;
    std::vector<int32_t> failed(static_cast<size_t>(count));
    int32_t nFailed = 0;
    aodpkd(elements, figures, count, failed.data(), &nFailed);
}

}  // namespace

void bindViewShell()
{
    // The shell's hooks around a resize and a window's close, its menu input
    // mode, key-in line and end of input for the view key-in loop AWMAIN.
    ViewServices view = awViewServices();
    KV_BIND(view, masterResizeHook, [](int32_t event) { hook_MasterResize(event); });
    KV_BIND(view, closeAfterHook, [](int32_t n) { hook_Window_Close_After(n); });
    KV_BIND(view, menuInputMode, b1MenuMode);
    KV_BIND(view, toggleMenuInputMode, b1ToggleMenuMode);
    KV_BIND(view, keyinLine,
            [](const char* title, const char* prompt, char* buffer, int32_t capacity, int32_t* length) -> int32_t {
                return keyin_read_line(title, prompt, "", 0, buffer, capacity, length);
            });
    KV_BIND(view, inputEnded, []() -> int32_t { return b1InputEnded() ? 1 : 0; });
    KV_BIND(view, windowReserved, windowReserved);
    // The rotation speed in the display settings file; the window-change hook.
    KV_BIND(view, settingInt, settingInt);
    KV_BIND(view, setSettingInt, setSettingInt);
    KV_BIND(view, windowChangeHook,
            [](int32_t oldWin, int32_t newWin) { hook_CurrentWindow_Change_After(oldWin, newWin); });
    // The background's image file dialog.
    KV_BIND(view, imageFileDialog, [](const char* folder, char* path, int32_t capacity, int32_t* length) -> int32_t {
        return openFileDialogDefault(20, 0, folder, path, capacity, length);
    });
    // The walk-through panel's file dialogs (kind 13).
    KV_BIND(view, walkFileDialog,
            [](int32_t save, const char* folder, const char* initial, char* path, int32_t capacity,
               int32_t* length) -> int32_t {
                return save ? saveFileDialogDefault(13, 0, folder, initial, path, capacity, length)
                            : openFileDialogDefault(13, 0, folder, path, capacity, length);
            });
    KV_BIND(view, switchDrawingSlot, viewSwitchSlot);
    KV_BIND(view, slotRootWindow, viewSlotRoot);
    // The view core's undo steps.
    KV_BIND(view, undoPause, undo_pause);
    KV_BIND(view, undoRestoreRecord, [](const int32_t* words, int32_t n) {
        return undo_add_restore_callback(awRestorePlacement, nullptr, words, n);
    });
    // Left-button presses in the view windows count towards the automatic backup.
    KV_BIND(view, countClick, b1BackupClick);
    // The input loop stops when the journal moved past a command's mark.
    KV_BIND(view, journalMarkMoved, undo_watch_changed);
    // Comment figures are the shell's.
    KV_BIND(view, isCommentFig, b1IsCommentFig);
    // The extension hook for part figures answers as absent itself when no
    // user library provides it.
    KV_BIND(view, dispGetZukei, hook_Disp_GetZukei);
    KV_BIND(view, temporaryFolder, [](char* folder, int32_t capacity) -> int32_t {
        int32_t length = 0;
        if (capacity < 2 || system_file_path("TEMPORARY", 9, folder, capacity - 1, &length) != 0 || length <= 0)
            return 1;
        folder[length] = '\0';
        return 0;
    });
    awSetViewServices(&view);

    ShellServices shell = shellServices();
    // What the settings dialogs and the measuring and layer tools take of the view windows.
    KV_BIND(shell, awGetDrawScale, [](int32_t) { return awGetDrawScale(); });
    KV_BIND(shell, awRedrawWin, awRedrawWin);
    KV_BIND(shell, awRedrawAllB, awRedrawAllB);
    KV_BIND(shell, awSetDrawModeCur, awSetDrawModeCur);
    KV_BIND(shell, awSetDrawMode, [](int32_t window, int32_t mode) { awSetDrawMode(window, mode); });
    KV_BIND(shell, awGetDrawMode, [](int32_t window) {
        int32_t mode = 0;
        awGetDrawMode(window, &mode);
        return mode;
    });
    KV_BIND(shell, awEnumWins14, [](int32_t* windows, int32_t capacity) {
        int32_t count = 0, cursor = 0;
        awEnumWins14(windows, capacity, &count, &cursor);
        return count;
    });
    KV_BIND(shell, awGetCurGL, [] {
        int32_t window = 0, owner = 0;
        awGetCurGL(&window, &owner);
    });
    KV_BIND(shell, awRoundSpeed, [] { return rotateSpeed; });
    KV_BIND(shell, awSetRoundSpeed, [](int32_t speed) { rotateSpeed = speed; });
    // The comment delete's windows.
    KV_BIND(shell, awEnumWins10, awEnumWins10);
    KV_BIND(shell, bwInitViewDefaults, awInitWinDefaults);
    KV_BIND(shell, awSetStartFlag, awSetStartFlag);
    // The display journal's replay and the release of a window's index.
    KV_BIND(shell, aoundo, [](int32_t direction, int32_t* words, int32_t n) { aoundo(direction, words, n); });
    KV_BIND(shell, aleadt, aleadt);
    // Leaving a session or a pick drops the member levels still open.
    KV_BIND(shell, aoReleaseTempRecs, aoReleaseTempRecs);
    // The display's buffers, highlight switch, drag flag, index marks, list
    // drawing and batches, and record redisplay.
    KV_BIND(shell, aoFreeDisplayBuffers, aoFreeDisplayBuffers);
    KV_BIND(shell, aoSetHlSwitch, aoSetHighlightAppendAll);
    KV_BIND(shell, aoSetDragFlag, aoSetDragFlag);
    KV_BIND(shell, aoGetDragFlag, aoGetDragFlag);
    KV_BIND(shell, aoIdxMark, [](int32_t window, const int32_t* entry, int32_t key, int32_t mark) {
        aoMarkDispRec(window, entry[0], entry[4], key, mark);
    });
    KV_BIND(shell, aoDrawList, [](const int32_t* entry, int32_t window, int32_t) {
        int32_t w = window;
        return aoDrawList(entry, &w, 1);
    });
    KV_BIND(shell, aodpkd, buildBatch);
    KV_BIND(shell, aoRedisplayRecord, aoRedisplayRecord);
    // The input settings dialog's cursor figure, kept as a setting as well.
    KV_BIND(shell, awCursorOverlayMode, [](int32_t on) {
        awCursorOverlayMode(on);
        b1KeepSetting(36, 11, on);
    });
    // The key-in table and the temporary lines of the work-plane input.
    KV_BIND(shell, bwOpenCoordPanel, [] { bwKeyinTableOpen(); });
    KV_BIND(shell, bwGetTempLinePoints, bwGetTempLinePoints);
    // Saved boxes come back without a redraw: the window is being rebuilt.
    KV_BIND(shell, awAddLimitBox, [](int32_t, int32_t n, const int32_t* box) { awAddLimitBox(1, n, box); });
    KV_BIND(shell, awSetToolButtonEnabled,
            [](int32_t button, int32_t enabled) { awSetToolButtonEnabled(button, enabled); });
    // Before a save the sheets' entries go and their windows close.
    KV_BIND(shell, awSheetsBeforeSave, awDropSheetEntries);
    // Window numbers and the main area.
    KV_BIND(shell, awgwid, awgwid);
    KV_BIND(shell, awUpdateClientRect, awUpdateClientRect);
    KV_BIND(shell, awMainArea, [](int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
        int32_t r[4];
        awGetDrawArea(r);
        *left = r[0];
        *top = r[3];
        *right = r[2];
        *bottom = r[1];
    });
    // The tiling's refit and the main frame's resize; the window journal
    // held around a restore.
    KV_BIND(shell, awRefitLayout, []() -> int32_t {
        int32_t window = 0, event = -1;
        awRefitFrameToLayout(&window, &event);
        return event;
    });
    KV_BIND(shell, awMainFrameEvent, [](int32_t event) { awMainFrameResized(151, &event); });
    KV_BIND(shell, awWindowJournal, [](int32_t on) {
        if (on == 0) {
            gJournalHeld = winJournalSuspend;
            winJournalSuspend = 1;
        } else {
            winJournalSuspend = gJournalHeld;
        }
    });
    KV_BIND(shell, bwGetInputOption, [](int32_t option) {
        int32_t value = 0;
        bwGetInputOption(option, &value);
        return value;
    });
    setShellServices(&shell);

    for (const int32_t sub : {214, 217, 108, 717, 219, 224, 226, 227, 228, 236, 223, 144, 101, 225})
        kv::shell::registerTool(sub, viewTool);
}

}  // namespace klvstart
