// The shell's calls that tests and the headless script replace: each seam
// holds the real routines unless one puts its own (null entries keep the
// real ones; nullptr puts them all back), and the shell library's reset
// puts them back.
#pragma once
#include <cstdint>

namespace kv::shell {

// Commands 101 and 102: a new drawing in slot 1, or the named one opened
// (the file dialog's without a name). 0, above 0 the failure.
struct ShellDrawingHooks {
    int32_t (*newDrawing)(void);
    int32_t (*openByName)(const char* name, int32_t length);
};
const ShellDrawingHooks& shellDrawingHooks();
void setShellDrawingHooks(const ShellDrawingHooks* hooks);

// The display settings file of the start-up and the session end: read (0;
// *flags the keys taken) and written (the selection of keys).
struct ShellDisplayFileHooks {
    int32_t (*readDisplaySettings)(int32_t* flags);
    void (*saveDisplaySettings)(int32_t mask);
};
const ShellDisplayFileHooks& shellDisplayFileHooks();
void setShellDisplayFileHooks(const ShellDisplayFileHooks* hooks);

// The files dropped on the main window: their count, the name of drop n
// (*length 0 when it does not fit), and their release.
struct ShellDropHooks {
    int32_t (*droppedFileCount)(void);
    int32_t (*droppedFile)(int32_t n, char* buffer, int32_t capacity, int32_t* length);
    void (*droppedFilesFree)(void);
};
const ShellDropHooks& shellDropHooks();
void setShellDropHooks(const ShellDropHooks* hooks);

// The external commands' entries as the native menus show them: a popup
// made for an entry is shown, an entry painted again.
struct ShellPopupHooks {
    int32_t (*registerPopup)(int32_t menu);
    void (*repaintItem)(int32_t menu, int32_t item);
};
const ShellPopupHooks& shellPopupHooks();
void setShellPopupHooks(const ShellPopupHooks* hooks);

// The file menu's lists: a drawing's name put on top of the recent drawings
// (the drawing files and the display file's load), and a sheet's entries
// added (1), removed (2), relabelled (3) or set (4) by the sheets.
struct ShellFileMenuHooks {
    void (*addRecent)(const char* path, int32_t length);
    void (*updateSheetEntries)(int32_t mode, int32_t window, int32_t sheet, int32_t state);
};
const ShellFileMenuHooks& shellFileMenuHooks();
void setShellFileMenuHooks(const ShellFileMenuHooks* hooks);

// The undo buttons' pictures by name (0 none named) and the history popups'
// item style.
struct ShellUndoMenuHooks {
    int32_t (*findPicture)(const char* name, int32_t length);
    void (*setItemStyle)(int32_t item, int32_t style);
};
const ShellUndoMenuHooks& shellUndoMenuHooks();
void setShellUndoMenuHooks(const ShellUndoMenuHooks* hooks);

// The start-up's guidance window, its menu item checked.
struct ShellStartWindowHooks {
    void (*openGuidance)(void);
};
const ShellStartWindowHooks& shellStartWindowHooks();
void setShellStartWindowHooks(const ShellStartWindowHooks* hooks);

// What the environment settings dialog reads and sets: whether the display
// settings fix the screen size (1), and the renderer's mark-list switch with
// the update switch it holds on while the windows are redrawn for it.
struct ShellSetDialogHooks {
    int32_t (*displaySizeFixed)(void);
    int32_t (*markListSwitch)(void);
    void (*setMarkListSwitch)(int32_t value);
    void (*setUpdateSwitch)(int32_t on);
};
const ShellSetDialogHooks& shellSetDialogHooks();
void setShellSetDialogHooks(const ShellSetDialogHooks* hooks);

// The image paste into the current layer: the clipboard's picture, or the
// named file's. 0; above 0 the failure.
struct ShellImagePasteHooks {
    int32_t (*pasteClipboard)(void);
    int32_t (*pasteFile)(const char* path, int32_t length);
};
const ShellImagePasteHooks& shellImagePasteHooks();
void setShellImagePasteHooks(const ShellImagePasteHooks* hooks);

// Every seam of the shell back on its real routines: these and those of
// recenthooks.h, menusettingshooks.h, versionhooks.h and screenrecordhooks.h.
// The library's reset and the shell's test fixture call it.
void resetShellHooks();

}  // namespace kv::shell
