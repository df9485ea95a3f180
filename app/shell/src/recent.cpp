// The recent-drawings entries of the file menu and the sheet popup entries.
#include "shell/recent.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "cmdlang/compiler.h"
#include "cmdlang/varstore.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/native.h"
#include "shell/displayfile.h"
#include "shell/extmenu.h"
#include "shell/recenthooks.h"
#include "shell/services.h"
#include "shell/undo.h"
#include "window/winops.h"

namespace {

// Keeps the recent drawings newest first and mirrors them as items of the file menu, placed before
// its exit item. Adding a name changes the list, then the shown menu, then the copy for the
// display settings file; a rebuild shows the list afresh. Both rest on the menu ids cached in
// gRecent and do nothing inside a host window. An item is made in the menu database first and
// shown second, through replaceable hooks. The sheet part changes popup entries and counts the
// sheets, so that the first and the last switch the sheet menu.
constexpr int32_t kLongestName = 260;
constexpr int32_t kLongestLiteral = 256;
constexpr std::string_view kSeparator = "dumy";

// Entry 0 is the newest. An item of 0 means the entry has no menu item, and a negative caption
// marks the entry that was placed right before the anchor, at the bottom of the list.
RecentDbList gRecent;
int32_t gSheetEntryCount = 0;

// A text variable of the command language, or the default when it is missing or blank.
std::string menuName(const char* variable, std::string_view fallback)
{
    char* address = nullptr;
    int32_t length = 0;
    std::string text;
    if (acTextVariableAddress(variable, &address, &length) == 0 && address && length > 0) text.assign(address, size_t(length));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text.empty() ? std::string(fallback) : text;
}

// A menu name of a text variable as a literal of the command language (the default when it cannot be one).
std::string quoted(const char* variable, std::string_view fallback)
{
    const std::string name = menuName(variable, fallback);
    std::string literal;
    if (!b1RecentLiteral(name.data(), static_cast<int32_t>(name.size()), literal))
        b1RecentLiteral(fallback.data(), static_cast<int32_t>(fallback.size()), literal);
    return literal;
}

bool embedded() { return ajwGetHostWindow() != nullptr; }

// The cached file menu, its item list and the anchor; found on first use.
bool findMenus()
{
    RecentDbList& r = gRecent;
    if (r.menu != 0 && r.subMenu != 0 && r.anchor != 0) return true;
    const std::string file = menuName("DBMEN1", "ファイル"), exit = menuName("DBTRM1", "終了");
    int32_t menu = 0, anchor = 0, count = 0, more = 0;
    bnFindCommand(file.data(), static_cast<int32_t>(file.size()), &menu);
    if (menu == 0) return false;
    const int32_t page = b1MenuItemList(menu);
    bnFindItemsByName(menu, exit.data(), static_cast<int32_t>(exit.size()), &anchor, 1, &count, &more);
    // Nothing is stored until all three ids are known, so a failed search is simply repeated by
    // the next call.
    if (page == 0 || count < 1 || anchor == 0) return false;
    r.menu = menu;
    r.subMenu = page;
    r.anchor = anchor;
    return true;
}

int32_t find(std::string_view name)
{
    const auto& e = gRecent.entries;
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

// An entry's item out of the shown menu and out of the menu database.
void dropItem(RecentDbEntry& e)
{
    if (e.item == 0) return;
    kv::shell::recentHooks().bnDeleteWinItem(gRecent.menu, e.item);
    bnRemoveItem(gRecent.menu, e.item);
    e.item = e.caption = 0;
}

// The separator below the list: made and shown before the anchor.
void addSeparator()
{
    RecentDbList& r = gRecent;
    int32_t item = 0;
    if (bnAddNamedItem(r.subMenu, kSeparator.data(), static_cast<int32_t>(kSeparator.size()), &item) != 0 || item == 0)
        return;
    r.separator = item;
    // What is inserted before the anchor last stands nearest to it, so the separator must follow
    // the bottom entry to stand below it.
    kv::shell::recentHooks().bndtrwi(r.menu, item, r.anchor);
}

void dropSeparator()
{
    RecentDbList& r = gRecent;
    if (r.separator == 0) return;
    kv::shell::recentHooks().bnDeleteWinItem(r.menu, r.separator);
    bnRemoveItem(r.menu, r.separator);
    r.separator = 0;
}

// Saved state of a change of sheet entries: mode, window, sheet and state.
int32_t replaySheetEntries(const int32_t* words, int32_t n) { return shellServices().awSheetEntryUndo(words, n); }

// The display settings file keeps the list between runs: it is written from this copy.
void keepForDisplayFile()
{
    RecentFileList& f = b1RecentFiles();
    f = RecentFileList{};
    for (const RecentDbEntry& e : gRecent.entries) {
        if (f.count == RecentFileList::kCapacity) break;
        // A name that would leave no byte free in its path slot is left out rather than cut; the
        // entries after it still get their turn.
        if (e.name.empty() || e.name.size() >= sizeof f.paths[0]) continue;
        std::copy(e.name.begin(), e.name.end(), f.paths[f.count]);
        f.lengths[f.count++] = static_cast<int32_t>(e.name.size());
    }
}

constexpr std::array<const char*, 3> kSheetCommands = {"シート削除", "シート編集", "OPEN"};
constexpr std::array<const char*, 3> kSheetTexts = {"CWMAIN;DELETE", "CWMAIN;EDITS", "AZEMSG 'KLVMAIN',67,1;CWMAIN;OPEN"};

// bnDeleteMenuItem's status says nothing the list acts on.
void deleteShownItem(int32_t menu, int32_t item) { bnDeleteMenuItem(menu, item); }

const kv::shell::ShellRecentHooks kRealRecentHooks = {bndtrwi, deleteShownItem, bnDeleteWinItemBefore};
kv::shell::ShellRecentHooks gRecentHooks = kRealRecentHooks;

}  // namespace

namespace kv::shell {

const ShellRecentHooks& recentHooks() { return gRecentHooks; }

void setRecentHooks(const ShellRecentHooks* hooks) { kv::lateInstall(gRecentHooks, hooks, kRealRecentHooks); }

}  // namespace kv::shell

RecentDbList& b1RecentList() { return gRecent; }

void b1ResetRecentList()
{
    kv::shell::setRecentHooks(nullptr);
    gRecent = RecentDbList{};
    gSheetEntryCount = 0;
}

int32_t b1SheetEntryCount() { return gSheetEntryCount; }

bool b1RecentLiteral(const char* name, int32_t length, std::string& literal)
{
    literal.clear();
    if (!name || length <= 0 || length > kLongestName) return false;
    const std::string_view text(name, size_t(length));
    literal = "'";
    // Both kinds of quote are doubled: O'K of 3 bytes becomes 'O''K' of 6.
    for (const char c : text) {
        literal += c;
        if (c == '\'' || c == '"') literal += c;
    }
    literal += '\'';
    // Read it back as the command language does: what comes back must be the name.
    std::array<char, kLongestLiteral> back{};
    int32_t position = 1, got = 0;
    char closing = 0;
    const auto size = static_cast<int32_t>(literal.size());
    // The literal holds only if it parses without error, is used up to its last byte and gives the
    // same bytes back. A name that fails is refused here, before it can become part of a menu
    // command.
    if (acQuotedText(literal.data(), size, &position, back.data(), kLongestLiteral, &got, &closing) != 0 ||
        position != size || std::string_view(back.data(), size_t(got)) != text) {
        literal.clear();
        return false;
    }
    return true;
}

extern "C" {

void b1RecentMenu(int32_t* menu, int32_t* subMenu, int32_t* anchor)
{
    const bool found = findMenus();
    *menu = found ? gRecent.menu : 0;
    *subMenu = found ? gRecent.subMenu : 0;
    *anchor = found ? gRecent.anchor : 0;
}

int32_t b1RecentRemoveSeparator(void)
{
    if (!findMenus()) return 1;
    return kv::shell::recentHooks().bnDeleteWinItemBefore(gRecent.menu, gRecent.anchor) == 0 ? 0 : 1;
}

// Makes the item and its command but does not show it; the caller inserts it at its place. Both
// outputs stay 0 unless everything succeeds. Fails with 1 without the file menu and with 2 for a
// name or database call that is refused.
int32_t b1RecentMakeItem(const char* name, int32_t length, int32_t* item, int32_t* text)
{
    *item = *text = 0;
    if (!findMenus()) return kv::fail(1);
    std::string literal;
    if (!b1RecentLiteral(name, length, literal)) return kv::fail(2);
    RecentDbList& r = gRecent;
    // Every item of the run has its own name, past 99 too.
    const std::string itemName = "DB" + std::to_string(++r.itemSerial);
    int32_t made = 0, face = 0;
    if (bnAddNamedItem(r.subMenu, itemName.data(), static_cast<int32_t>(itemName.size()), &made) != 0 || made == 0)
        return kv::fail(2);
    if (bncdpr(name, length, 0, 0, &face) != 0 || face == 0) {
        bnRemoveItem(r.menu, made);
        return kv::fail(2);
    }
    bnLinkItem(made, 0, face);
    bnLinkItem(made, 1, face);
    // With the default menu names, A.DWG gives the command B1SDBN 'A.DWG';BNMAV3 'ファイル','開く';
    const std::string command = "B1SDBN " + literal + ";BNMAV3 " + quoted("DBMEN2", "ファイル") + "," +
                                quoted("DBTRM2", "開く") + ";";
    if (bnSetItemData(made, 1, command.data(), static_cast<int32_t>(command.size())) != 0) {
        bnRemoveItem(r.menu, made);
        return kv::fail(2);
    }
    *item = made;
    *text = face;
    return 0;
}

static void addEntry(const char* name, int32_t length)
{
    RecentDbList& r = gRecent;
    std::string literal;
    // A capacity of 0 switches the list off. The literal is built only as a test, so that no entry
    // is kept that b1RecentMakeItem would refuse for its name.
    if (length > kLongestName || r.capacity <= 0 || embedded() || !b1RecentLiteral(name, length, literal)) return;
    const std::string path(name, size_t(length));
    // Without the menu the list still changes; its new entry keeps item 0 until b1RecentMenuBuild
    // runs.
    const bool shown = findMenus();
    auto& e = r.entries;
    if (const int32_t p = find(path); p >= 0) {
        if (p == 0) return;
        RecentDbEntry moved = e[size_t(p)];
        if (shown && moved.item != 0) {
            // Opening C in the list A, B, C moves its item before that of A and gives C, A, B. The
            // item leaves only the shown menu, because the same id is inserted again.
            kv::shell::recentHooks().bnDeleteWinItem(r.menu, moved.item);
            if (moved.caption < 0) {
                // The minus sign is only a mark and no part of the id, so it is taken off before
                // the caption is linked.
                moved.caption = -moved.caption;
                bnLinkItem(moved.item, 0, moved.caption);
                bnLinkItem(moved.item, 1, moved.caption);
            }
            // e[0] is still the old top here; the list itself is reordered after the menu.
            kv::shell::recentHooks().bndtrwi(r.menu, moved.item, e[0].item != 0 ? e[0].item : r.anchor);
        }
        e.erase(e.begin() + p);
        e.insert(e.begin(), moved);
        return;
    }
    const bool wasEmpty = e.empty();
    e.insert(e.begin(), RecentDbEntry{path, 0, 0});
    // The new entry is already in, so a capacity of 4 lets the list reach 5 for a moment and drops
    // the oldest.
    if (static_cast<int32_t>(e.size()) > r.capacity) {
        if (shown) dropItem(e.back());
        e.pop_back();
    }
    if (!shown) return;
    RecentDbEntry& top = e[0];
    if (b1RecentMakeItem(name, length, &top.item, &top.caption) != 0) return;
    int32_t before = r.anchor;
    if (e.size() == 1)
        top.caption = -top.caption;
    else if (e[1].item != 0)
        before = e[1].item;
    kv::shell::recentHooks().bndtrwi(r.menu, top.item, before);
    if (wasEmpty && r.separator == 0) addSeparator();
}

void b1RecentAdd(const char* name, int32_t length)
{
    if (embedded()) return;  // the host keeps its own list; the file's stays as read
    addEntry(name, length);
    keepForDisplayFile();
}

void b1RecentMenuBuild(void)
{
    if (embedded() || !findMenus()) return;
    RecentDbList& r = gRecent;
    // A rebuild replaces what an earlier one showed.
    for (RecentDbEntry& e : r.entries) dropItem(e);
    dropSeparator();
    const auto count = static_cast<int32_t>(r.entries.size());
    // Built from the oldest up, because each item is inserted before the one below it and needs
    // its id. For A, B, C the order is C before the anchor, the separator between them, B before
    // C, A before B.
    for (int32_t i = count - 1; i >= 0; --i) {
        RecentDbEntry& e = r.entries[size_t(i)];
        const bool last = i == count - 1;
        // Stopping leaves the entries not yet reached with item 0, which the other methods take as
        // not shown.
        if (b1RecentMakeItem(e.name.data(), static_cast<int32_t>(e.name.size()), &e.item, &e.caption) != 0) return;
        if (last) e.caption = -e.caption;
        kv::shell::recentHooks().bndtrwi(r.menu, e.item, last ? r.anchor : r.entries[size_t(i + 1)].item);
        if (last) {
            addSeparator();
            if (r.separator == 0) return;
        }
    }
}

// Mode 1 adds a sheet's entries, 2 removes them, 3 renames them and 4 sets their state. A change
// that was carried out is recorded for undo; a refused mode or sheet, or a sheet without a name,
// returns before that.
void updateSheetMenuEntries(int32_t mode, int32_t windowNo, int32_t sheetNo, int32_t state)
{
    const ShellServices& s = shellServices();
    if (mode < 1 || mode > 4 || sheetNo <= 0) return;
    switch (mode) {
    case 1:
        for (size_t c = 0; c < kSheetCommands.size(); ++c)
            s.awAddSheetEntry(kSheetCommands[c], kSheetTexts[c], static_cast<int32_t>(c) + 2, sheetNo);
        // Of the additions only the one from 0 to 1 disables the sheet menu; later sheets just
        // count.
        if (++gSheetEntryCount == 1) s.awDisableSheetMenu();
        [[fallthrough]];
    case 4:
        for (const char* command : kSheetCommands) s.awSetSheetEntryState(command, sheetNo, state);
        if (windowNo != 0) s.awSetSheetWinTitle(windowNo);
        break;
    case 2:
        for (const char* command : kSheetCommands) s.awRemoveSheetEntry(command, sheetNo);
        // The guard keeps a removal without a counted sheet from taking the count below 0, which
        // would put the enabling out of step.
        if (gSheetEntryCount > 0 && --gSheetEntryCount == 0) s.awEnableSheetMenu();
        break;
    case 3: {
        std::array<char, 40> name{};
        int32_t length = 0;
        s.b0SheetName(sheetNo, name.data(), static_cast<int32_t>(name.size()), &length);
        length = std::clamp(length, 0, static_cast<int32_t>(name.size()));
        if (length == 0) return;
        for (const char* command : kSheetCommands) s.awRenameSheetEntry(windowNo, name.data(), length, command, sheetNo);
        break;
    }
    }
    // The view's undo of the entries reads {kind, window, sheet, state}.
    const int32_t saved[4] = {mode, windowNo, sheetNo, state};
    undo_add_restore_callback(replaySheetEntries, nullptr, saved, 4);
}

void b1RebuildSheetEntries(void)
{
    const ShellServices& s = shellServices();
    // The count starts at 0 and the menu enabled, so the first sheet added below disables it
    // again; with no sheets it stays enabled.
    gSheetEntryCount = 0;
    s.awEnableSheetMenu();
    std::array<int32_t, 1000> sheets{};
    int32_t count = 0;
    s.b0SheetNumbers(sheets.data(), static_cast<int32_t>(sheets.size()), &count);
    count = std::clamp(count, 0, static_cast<int32_t>(sheets.size()));
    for (int32_t i = 0; i < count; ++i) updateSheetMenuEntries(1, 0, sheets[size_t(i)], 0);
}

}  // extern "C"
