// The menu, tool-bar and view-window button state that follows the history.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "cmdlang/varstore.h"
#include "hlwa4/record.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "shell/extmenu.h"
#include "shell/hooks.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "shell/undo.h"
#include "undo_internal.h"

namespace {

// Menu objects and items, found at first use (0: not found yet).
struct MenuCache {
    int32_t editMenu = 0, undoEntry = 0, redoEntry = 0;
    // An id stays cached until b1UndoMenuReset. An item not found when its menu was found stays 0,
    // and the calls for it do nothing.
    int32_t toolbar = 0, undoButton = 0, undo2Button = 0, redoButton = 0, redo2Button = 0;
    int32_t undoPopup = 0, redoPopup = 0;
    // These defaults stay in use when the first item of a popup has no command ending in a
    // semicolon.
    std::string undoPrefix = "B3UNDO ", redoPrefix = "B3REDO ";
} gMenus;

// Word 9 of a step record holds the caption length in bytes and the text starts at word 10.
constexpr int32_t kCaptionWord = 9, kCaptionBytes = 400, kPrefixBytes = 100;

// The menu named by a command-language text variable when it is set, else the default name.
int32_t findMenu(const char* variable, const char* fallback)
{
    char* address = nullptr;
    int32_t length = 0;
    std::string name = fallback;
    if (acTextVariableAddress(variable, &address, &length) == 0 && address && length > 0) {
        // The value is cut at its trailing blanks, so a variable holding nothing but blanks counts
        // as not set and the default name is used.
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

// The toolkit call takes a disabled flag, so the sense is inverted here. An id of 0 is skipped,
// which lets callers pass items that were never found.
void enable(int32_t menu, int32_t item, bool on)
{
    if (menu != 0 && item != 0) bnSetItemDisabled(menu, item, on ? 0 : 1);
}

// Enables or greys a button and gives it the picture of its state when that picture exists.
void button(int32_t menu, int32_t item, bool on, const char* onPicture, const char* offPicture)
{
    if (menu == 0 || item == 0) return;
    enable(menu, item, on);
    const std::string picture = on ? onPicture : offPicture;
    if (const int32_t face = kv::shell::shellUndoMenuHooks().findPicture(picture.data(), int32_t(picture.size()));
        face != 0) {
        // Both picture places of the item get the same face. Without a picture the item keeps the
        // faces it has and is not repainted here.
        bnLinkItem(item, 0, face);
        bnLinkItem(item, 1, face);
        bnPaintItemState(menu, item);
    }
}

// Finds a popup at first use and learns its prefix from its first item's
// command: "...;" gives "... ".
void findPopup(int32_t& popup, std::string& prefix, const char* name)
{
    // The prefix must be learned before rebuild replaces the items. Afterwards the first command
    // reads "B3UNDO 1;", which would give the wrong prefix "B3UNDO 1 ".
    if (popup != 0) return;
    popup = findMenu(name, name);
    const int32_t page = popup != 0 ? b1MenuItemList(popup) : 0;
    if (page == 0) return;
    int32_t first = 0, count = 0, cursor = 0;
    bnSearchItems(page, &first, 1, &count, &cursor);
    if (count < 1) return;
    char data[kPrefixBytes] = {};
    int32_t length = 0;
    if (bnReadItemText(first, 1, data, kPrefixBytes, &length) != 0 || length < 1) return;
    // "B3UNDO;" has length 7: the first 6 characters are kept and a blank is added, giving "B3UNDO
    // ".
    if (data[length - 1] == ';') prefix.assign(data, size_t(length - 1)).push_back(' ');
}

std::string stepCaption(int32_t step)
{
    // The stored length is not relied on: a negative one gives an empty caption, and 1000 is cut
    // to 400.
    const int32_t length = std::clamp(m_a4gd(step, kCaptionWord), 0, kCaptionBytes);
    std::string text(size_t(length), ' ');
    if (length > 0) m_a4gdcn(step, kCaptionWord + 1, length, text.data());
    return text;
}

// Empties the popup and lists the steps from first along link word
// (2 back, 1 forward), item i running prefix "i;".
void rebuild(int32_t popup, const std::string& prefix, int32_t first, int32_t link)
{
    // The old page goes first, so a first step of 0 leaves the popup with an empty page.
    if (const int32_t old = b1MenuItemList(popup); old != 0) bnDeletePage(old);
    int32_t page = 0;
    if (bnAddPage(popup, 1, &page) != 0 || page == 0) return;
    bnSetCurrentPage(popup, page);
    int32_t i = 1;
    // A damaged journal may link back to a step already listed: each step
    // is listed once, so the walk ends.
    std::unordered_set<int32_t> listed;
    // Step ids are read from the selected database, so the caller must have selected the undo
    // database. With back links 30, 20, 10, 0 and first 30, the items 1, 2 and 3 stand for steps
    // 30, 20 and 10.
    for (int32_t step = first; step > 0 && listed.insert(step).second; step = m_a4gd(step, link), ++i) {
        int32_t item = 0, face = 0;
        if (bnAddNamedItem(page, "term", 4, &item) != 0 || item == 0) return;
        const std::string caption = stepCaption(step);
        // A caption that cannot be made into a face leaves the item without one, but its command
        // is still set.
        if (bncdpr(caption.data(), int32_t(caption.size()), 0, 0, &face) == 0) {
            bnLinkItem(item, 0, face);
            bnLinkItem(item, 1, face);
        }
        // Item 3 of the undo popup gets "B3UNDO 3;" with the default prefix.
        const std::string command = prefix + std::to_string(i) + ";";
        bnSetItemData(item, 1, command.data(), int32_t(command.size()));
        kv::shell::shellUndoMenuHooks().setItemStyle(item, -2);
    }
}

}  // namespace

void b1UndoMenuReset() { gMenus = MenuCache{}; }

// Reads the undo and redo state once and applies it to the edit menu, tool bar, popups and
// view-window buttons, then reports it to the hook. The mode is only passed on to the hook.
extern "C" void undo_menu_refresh(int32_t mode)
{
    int32_t canUndo = 0, canRedo = 0;
    undo_state(&canUndo, &canRedo);
    MenuCache& m = gMenus;
    // Without a menu database the menu part is skipped, but the tool buttons and the hook are
    // still served.
    if (bnMenuDbId() != 0) {
        // A menu that was not found is searched for again at the next refresh, since its id is
        // still 0.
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
        button(m.toolbar, m.undoButton, canUndo != 0, "y001", "y002");
        enable(m.toolbar, m.undo2Button, canUndo != 0);
        button(m.toolbar, m.redoButton, canRedo != 0, "y003", "y004");
        enable(m.toolbar, m.redo2Button, canRedo != 0);
        // 3 is both bits: 1 for the undo popup and 2 for the redo popup.
        undo_popup_refresh(3);
    }
    const ShellServices& s = shellServices();
    s.awSetToolButtonEnabled(8, canUndo != 0 ? 1 : 0);
    s.awSetToolButtonEnabled(7, canRedo != 0 ? 1 : 0);
    hook_Undo_Rec_Change(mode, canUndo, canRedo);
}

// Returns 0 when the lists were built from the history, and 1 when there is no menu database or no
// step to list.
extern "C" int32_t undo_popup_refresh(int32_t which)
{
    namespace u = kv::shell::undo;
    const u::Journal& j = u::journal();
    // Without steps the popups are emptied instead of keeping stale entries.
    const bool history = j.database != 0 && j.position != 0;
    if (bnMenuDbId() == 0) return 1;
    MenuCache& m = gMenus;
    if (which & 1) findPopup(m.undoPopup, m.undoPrefix, "POPUNDO");
    if (which & 2) findPopup(m.redoPopup, m.redoPrefix, "POPREDO");
    if (!history) {
        // A first step of 0 means no step record is read, so the undo database need not be
        // selected here.
        if ((which & 1) && m.undoPopup != 0) rebuild(m.undoPopup, m.undoPrefix, 0, 2);
        if ((which & 2) && m.redoPopup != 0) rebuild(m.redoPopup, m.redoPrefix, 0, 1);
        return 1;
    }
    u::UndoDbSelected undoDb;
    // The sign of the position tells where the history stands. At 12 the undo list starts with
    // step 12; at -5 everything is undone, so the undo list is empty and the redo list starts with
    // step 5.
    if ((which & 1) && m.undoPopup != 0) rebuild(m.undoPopup, m.undoPrefix, std::max(j.position, 0), 2);
    if ((which & 2) && m.redoPopup != 0) {
        // Word 1 of a step is its forward link, so the redo list starts with the step after the
        // current one.
        const int32_t next = j.position < 0 ? -j.position : m_a4gd(j.position, 1);
        rebuild(m.redoPopup, m.redoPrefix, next, 1);
    }
    return 0;
}
