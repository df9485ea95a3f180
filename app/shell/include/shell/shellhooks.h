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

// Every seam back on its real routines.
void resetShellHooks();

}  // namespace kv::shell
