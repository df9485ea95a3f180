// The menu, tool-bar and view-window button state that follows the history.
#include <string>

#include "cmdlang/varstore.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "shell/hooks.h"
#include "shell/services.h"
#include "shell/undo.h"

namespace {

// Menu objects and items, found at first use (0: not found yet).
struct MenuCache {
    int32_t editMenu = 0, undoEntry = 0, redoEntry = 0;
    int32_t toolbar = 0, undoButton = 0, undo2Button = 0, redoButton = 0, redo2Button = 0;
} gMenus;

// The menu named by a command-language text variable when it is set, else the default name.
int32_t findMenu(const char* variable, const char* fallback)
{
    char* address = nullptr;
    int32_t length = 0;
    std::string name = fallback;
    if (acTextVariableAddress(variable, &address, &length) == 0 && address && length > 0) {
        std::string value(address, size_t(length));
        while (!value.empty() && value.back() == ' ') value.pop_back();
        if (!value.empty()) name = value;
    }
    int32_t id = 0;
    bnFindCommand(name.data(), int32_t(name.size()), &id);
    return id;
}

int32_t findItem(int32_t menu, const char* name)
{
    int32_t id = 0, count = 0, more = 0;
    bnFindItemsByName(menu, name, int32_t(std::char_traits<char>::length(name)), &id, 1, &count, &more);
    return count > 0 ? id : 0;
}

void enable(int32_t menu, int32_t item, bool on)
{
    if (menu != 0 && item != 0) bnSetItemDisabled(menu, item, on ? 0 : 1);
}

}  // namespace

void b1UndoMenuReset() { gMenus = MenuCache{}; }

extern "C" void undo_menu_refresh(int32_t mode)
{
    int32_t canUndo = 0, canRedo = 0;
    undo_state(&canUndo, &canRedo);
    MenuCache& m = gMenus;
    if (bnMenuDbId() != 0) {
        if (m.editMenu == 0) {
            m.editMenu = findMenu("ZMENU3", "編集");
            if (m.editMenu != 0) {
                m.undoEntry = findItem(m.editMenu, "アンドゥ");
                m.redoEntry = findItem(m.editMenu, "リドゥ");
            }
        }
        enable(m.editMenu, m.undoEntry, canUndo != 0);
        enable(m.editMenu, m.redoEntry, canRedo != 0);
        if (m.toolbar == 0) {
            m.toolbar = findMenu("ZMENU4", "TOOLBAR");
            if (m.toolbar != 0) {
                m.undoButton = findItem(m.toolbar, "UNDO");
                m.undo2Button = findItem(m.toolbar, "UNDO2");
                m.redoButton = findItem(m.toolbar, "REDO");
                m.redo2Button = findItem(m.toolbar, "REDO2");
            }
        }
        enable(m.toolbar, m.undoButton, canUndo != 0);
        enable(m.toolbar, m.undo2Button, canUndo != 0);
        enable(m.toolbar, m.redoButton, canRedo != 0);
        enable(m.toolbar, m.redo2Button, canRedo != 0);
    }
    const ShellServices& s = shellServices();
    s.awSetToolButtonEnabled(8, canUndo != 0 ? 1 : 0);
    s.awSetToolButtonEnabled(7, canRedo != 0 ? 1 : 0);
    hook_Undo_Rec_Change(mode, canUndo, canRedo);
}
