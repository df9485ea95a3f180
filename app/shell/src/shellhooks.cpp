// The real routines behind the shell's seams.
#include "shell/shellhooks.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "db/imagefigure.h"
#include "forms/guidance.h"
#include "graphics/render.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/native.h"
#include "menus/paint.h"
#include "shell/displayfile.h"
#include "shell/drawfiles.h"
#include "shell/menusettingshooks.h"
#include "shell/recent.h"
#include "shell/recenthooks.h"
#include "shell/screenrecordhooks.h"
#include "shell/versionhooks.h"
#include "window/events.h"

namespace kv::shell {

namespace {

// A popup made for an entry of a shown native menu (the external commands'
// under "ツール"): the entries named after it, which carry the drop-down
// flag by now, are painted again so that they open it.
int32_t showNewPopup(int32_t popup)
{
    // The name travels with its byte count to the search below, so nothing here looks for a
    // terminator.
    char name[64];
    int32_t length = 0;
    bnRecordName(popup, name, static_cast<int32_t>(sizeof name), &length);
    if (length <= 0) return 0;
    // The walk over the menus sets statuses of its own; the caller gets azerr back as it stood
    // here, whatever the lookups and paints made of it.
    const int32_t saved = azerr;
    for (int32_t index = 1; index <= bnMenuBarCount(); ++index) {
        int32_t menu = 0;
        uintptr_t handle = 0;
        // An entry that cannot be read or has no native handle is passed over, and the walk goes
        // on with the next one. Entries count from 1.
        if (bnMenuBarEntry(index, &menu, nullptr, &handle, nullptr) != 0 || handle == 0) continue;
        // The number may come with a minus sign, while the search and the paint take the plain
        // number.
        menu = std::abs(menu);
        // All matches of this menu are gathered first and painted afterwards, so no paint falls
        // between two calls of a search that is still running.
        std::vector<int32_t> openers;
        int32_t found[10], count = 0, more = 0;
        // The search hands out at most 10 items a call and sets more while others wait. With 23
        // matches the calls bring 10, 10 and 3, and the vector ends with 23.
        do {
            bnFindItemsByName(menu, name, length, found, 10, &count, &more);
            openers.insert(openers.end(), found, found + count);
        } while (more != 0);
        // Items that share the name but lack the drop-down flag are left alone.
        for (const int32_t item : openers)
            if (bnItemMenuFlag(item) == 1) bnPaintItem(menu, item);
    }
    azerr = saved;
    return 0;
}

// A name longer than the buffer is refused whole: a cut path names another file.
int32_t droppedFile(int32_t n, char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    // Files count from 0, so with 3 dropped files the valid numbers are 0 to 2. The return value
    // is 0 in every case; a caller tells success by a length above 0.
    if (!buffer || capacity < 2 || n < 0 || n >= myDropFileCount()) return 0;
    int32_t full = 0;
    myDropFileName(n, buffer, capacity, &full);
    // One byte stays reserved for the terminator: with a capacity of 260, a name of 259 bytes
    // passes and one of 260 leaves the length at 0. The buffer may have been written even then, so
    // only the length counts.
    if (full > 0 && full < capacity) *length = full;
    return 0;
}

// The picture's id, or 0 when none is named so; the lookup's status stays out of azerr.
int32_t findPicture(const char* name, int32_t length)
{
    const int32_t saved = azerr;
    int32_t picture = 0;
    // A failed search may have touched the id, hence the explicit 0.
    if (bnFindPicture(name, length, &picture) != 0) picture = 0;
    azerr = saved;
    return picture;
}

// Turns the counted path of the hook into the terminated string that b0gimgFile takes, and passes
// its status on unchanged.
int32_t pasteFile(const char* path, int32_t length)
{
    // A null path or a length of 0 or less gives an empty name, which still goes to b0gimgFile, so
    // that routine decides the status.
    const std::string file(path ? path : "", path && length > 0 ? static_cast<size_t>(length) : 0);
    return b0gimgFile(file.c_str());
}

// The entries of these tables are matched to the hook fields by position. Two routines of the same
// signature could change places without a word from the compiler, so a new field needs its routine
// at the same place.
const ShellDrawingHooks kRealDrawing = {b1NewDrawing, b1OpenByName};
const ShellDisplayFileHooks kRealDisplayFile = {b1LoadDisplaySettings,
                                                [](int32_t mask) { b1SaveDisplaySettings(mask); }};
const ShellDropHooks kRealDrop = {myDropFileCount, droppedFile, myFreeDropFiles};
const ShellPopupHooks kRealPopup = {showNewPopup, [](int32_t menu, int32_t item) { bnPaintItem(menu, item); }};
const ShellFileMenuHooks kRealFileMenu = {b1RecentAdd, updateSheetMenuEntries};
const ShellUndoMenuHooks kRealUndoMenu = {findPicture, bnSetItemGroup};
const ShellStartWindowHooks kRealStartWindow = {azmGuideWindowShow};
const ShellSetDialogHooks kRealSetDialog = {b1DisplaySizeFixed, ajGetMarkListSwitch, ajSetMarkListSwitch,
                                            ajSetUpdateSwitch};
const ShellImagePasteHooks kRealImagePaste = {b0gimgTwin, pasteFile};

// The tables in force start as copies of the real ones. The real ones are const and stay
// untouched, which is what lets a replacement be undone later.
ShellDrawingHooks gDrawing = kRealDrawing;
ShellDisplayFileHooks gDisplayFile = kRealDisplayFile;
ShellDropHooks gDrop = kRealDrop;
ShellPopupHooks gPopup = kRealPopup;
ShellFileMenuHooks gFileMenu = kRealFileMenu;
ShellUndoMenuHooks gUndoMenu = kRealUndoMenu;
ShellStartWindowHooks gStartWindow = kRealStartWindow;
ShellSetDialogHooks gSetDialog = kRealSetDialog;
ShellImagePasteHooks gImagePaste = kRealImagePaste;

}  // namespace

// The reference leads to the one table in force, so a caller that holds it also sees what a later
// installation puts there.
const ShellDrawingHooks& shellDrawingHooks() { return gDrawing; }
void setShellDrawingHooks(const ShellDrawingHooks* hooks) { kv::lateInstall(gDrawing, hooks, kRealDrawing); }

const ShellDisplayFileHooks& shellDisplayFileHooks() { return gDisplayFile; }
void setShellDisplayFileHooks(const ShellDisplayFileHooks* hooks)
{
    kv::lateInstall(gDisplayFile, hooks, kRealDisplayFile);
}

const ShellDropHooks& shellDropHooks() { return gDrop; }
void setShellDropHooks(const ShellDropHooks* hooks) { kv::lateInstall(gDrop, hooks, kRealDrop); }

const ShellPopupHooks& shellPopupHooks() { return gPopup; }
void setShellPopupHooks(const ShellPopupHooks* hooks) { kv::lateInstall(gPopup, hooks, kRealPopup); }

const ShellFileMenuHooks& shellFileMenuHooks() { return gFileMenu; }
void setShellFileMenuHooks(const ShellFileMenuHooks* hooks) { kv::lateInstall(gFileMenu, hooks, kRealFileMenu); }

const ShellUndoMenuHooks& shellUndoMenuHooks() { return gUndoMenu; }
void setShellUndoMenuHooks(const ShellUndoMenuHooks* hooks) { kv::lateInstall(gUndoMenu, hooks, kRealUndoMenu); }

const ShellStartWindowHooks& shellStartWindowHooks() { return gStartWindow; }
void setShellStartWindowHooks(const ShellStartWindowHooks* hooks)
{
    kv::lateInstall(gStartWindow, hooks, kRealStartWindow);
}

const ShellSetDialogHooks& shellSetDialogHooks() { return gSetDialog; }
void setShellSetDialogHooks(const ShellSetDialogHooks* hooks) { kv::lateInstall(gSetDialog, hooks, kRealSetDialog); }

const ShellImagePasteHooks& shellImagePasteHooks() { return gImagePaste; }
void setShellImagePasteHooks(const ShellImagePasteHooks* hooks)
{
    kv::lateInstall(gImagePaste, hooks, kRealImagePaste);
}

// Puts back the nine tables of this namespace block and the four whose setters are declared in
// other headers. A new hook table needs its own call here, or a replacement would outlive the
// reset.
void resetShellHooks()
{
    setShellDrawingHooks(nullptr);
    setShellDisplayFileHooks(nullptr);
    setShellDropHooks(nullptr);
    setShellPopupHooks(nullptr);
    setShellFileMenuHooks(nullptr);
    setShellUndoMenuHooks(nullptr);
    setShellStartWindowHooks(nullptr);
    setShellSetDialogHooks(nullptr);
    setShellImagePasteHooks(nullptr);
    setRecentHooks(nullptr);
    setMenuSettingsHooks(nullptr);
    setVersionHooks(nullptr);
    setScreenRecordHooks(nullptr);
}

}  // namespace kv::shell
