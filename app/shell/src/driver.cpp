// Program entry, start-up steps, the main command loop and the session end.
//
// Invariants
//  - Every start-up step that fails ends the run after its diagnostic line
//    and "NORIX ERROR"; nothing after it runs.
//  - The session end runs every step in order whatever fails, and reports
//    the last failure.
//  - A command never runs with a text argument copied past the 1024-byte
//    text buffer: such a command is skipped.
#include "attributes/api.h"
#include "drawgen/api.h"
#include "output/api.h"
#include "parts/api.h"
#include "qvf/api.h"
#include "schedule/api.h"
#include "shell/driver.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cmdlang/external.h"
#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/outside.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "db/dbhelpers.h"
#include "db/intfile.h"
#include "db/kindtables.h"
#include "db/relations.h"
#include "dxf/api.h"
#include "forms/defining.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "graphics/expand.h"
#include "graphics/render.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/recordlayer.h"
#include "hlwad/stacks.h"
#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "hlwaz/log.h"
#include "hlwaz/status.h"
#include "jww/api.h"
#include "kvsys/debugout.h"
#include "kvsys/path.h"
#include "kvui/window.h"
#include "materials/api.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "menus/shortcuts.h"
#include "hlwa4/namedset.h"
#include "shell/api.h"
#include "shell/bgsave.h"
#include "shell/captions.h"
#include "shell/compact.h"
#include "shell/config.h"
#include "shell/displayfile.h"
#include "shell/drawfiles.h"
#include "shell/envrec.h"
#include "shell/files.h"
#include "shell/hooks.h"
#include "shell/mainwin.h"
#include "shell/recent.h"
#include "shell/script.h"
#include "shell/screeninfo.h"
#include "shell/services.h"
#include "shell/sessionparts.h"
#include "shell/shellhooks.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "sxf/api.h"
#include "window/frames.h"
#include "window/modal.h"
#include "window/process_host.h"

namespace {

// Counts the closing NUL, so the longest text a command may pass is 1023 bytes. Arguments::tooLong
// therefore refuses a kind of -1024 and lets -1023 through, and openIdleMenus compares its command
// text with the same limit.
constexpr int32_t kTextBuffer = 1024;

std::vector<std::string> gArguments;
// The two end flags act at different moments. The main loop tests both at the top of a turn, but
// the wait for input inside a turn watches this one alone, so b1RequestEnd can end a wait while
// command 107, which sets gShutdown, takes effect once its own turn is over.
bool gEndRequested = false;
bool gShutdown = false;
// Set to 1 once the ZMENU1/ZMENU2 menus have come up, and put back to 0 by b1Dispatch at the start
// of each command. That is what limits the automatic opening to one per idle period.
int32_t gMenuShown = 0;
// Number of the program KLVMAIN, 0 until mainDriver has found it. It is kept for the whole run
// because the loop pushes the same program again when nextCommand returns 1.
int32_t gKlvmain = 0;
int32_t gConfigDb = 0;
// Names of the session-end steps in the order they were reached, for b1TermSteps. B1TERM and
// b1ResetDriver empty the list, so it describes one session end.
std::vector<std::string> gTermSteps;
void (*gMessageSink)(const char*, int32_t, int32_t) = nullptr;

// Common exit for numbered messages, also reached through b1Report. The trace line is written
// first in either case; after that an installed sink takes the message in place of azmShowError,
// so with a sink nothing is displayed from here.
void report(const char* routine, int32_t number, int32_t value)
{
    if (b1Trace())
        kvsys::debugOutput(std::string("message ") + routine + " " + std::to_string(number) + " " +
                           std::to_string(value) + "\n");
    if (gMessageSink) gMessageSink(routine, number, value);
    else azmShowError(routine, number, value);
}

void box(const char* text)
{
    if (b1Trace()) kvsys::debugOutput(std::string("box ") + text + "\n");
    int32_t answer = 0;
    myMessageBox(text, -1, 1, 1, 1, &answer);
}

void closeSystemDatabases();

// A failed start leaves no work copy behind: what start-up opened is closed.
int32_t fatalEnd()
{
    // The databases go before the error line is written, and the result is 1 for whichever
    // start-up step failed. mainDriver returns it directly without going through shutdown, so
    // B1TERM does not run after a failed start.
    closeSystemDatabases();
    m_aziout1("NORIX ERROR", 0);
    return 1;
}

// The arguments of a command as the dispatch reads them.
class Arguments {
public:
    // Keeps a reference and copies nothing, so the HostCommand must outlive this object and store
    // writes straight into the variables the command passed. Argument numbers start at 1; k - 1
    // indexes the arrays and a k of 0 is not caught. Kinds 1, 2 and 3 are int32, float and double,
    // and a negative kind is a text of that many bytes.
    explicit Arguments(HostCommand& c) : c_(c) {}
    int32_t count() const { return c_.count; }
    // Floating values are cut towards zero: 2.9 gives 2 and -2.9 gives -2. A text or an absent
    // argument gives 0, the same as a real 0, so commands with another default look at count()
    // first, as 202 and 204 do for their one step.
    int32_t integer(int32_t k) const
    {
        if (k > c_.count || !c_.addresses[k - 1]) return 0;
        switch (c_.kinds[k - 1]) {
        case 1: return *static_cast<const int32_t*>(c_.addresses[k - 1]);
        case 2: return static_cast<int32_t>(*static_cast<const float*>(c_.addresses[k - 1]));
        case 3: return static_cast<int32_t>(*static_cast<const double*>(c_.addresses[k - 1]));
        default: return 0;
        }
    }
    // Text argument k: its text; empty for a missing or numeric argument.
    std::string text(int32_t k) const
    {
        // The length comes from the kind and not from a NUL: kind -5 gives five bytes, trailing
        // blanks included. Callers that must keep to the text buffer ask tooLong before this.
        if (k > c_.count || c_.kinds[k - 1] >= 0 || !c_.addresses[k - 1]) return {};
        return std::string(static_cast<const char*>(c_.addresses[k - 1]), static_cast<size_t>(-c_.kinds[k - 1]));
    }
    // A text argument that would not fit the text buffer with its NUL.
    bool tooLong(int32_t k) const { return k <= c_.count && c_.kinds[k - 1] <= -kTextBuffer; }
    // Does nothing for an argument that is absent, without an address or a text. Commands can thus
    // store their result unconditionally, even when a menu pick started them with no arguments.
    void store(int32_t k, int32_t value) const
    {
        if (k > c_.count || !c_.addresses[k - 1]) return;
        switch (c_.kinds[k - 1]) {
        case 1: *static_cast<int32_t*>(c_.addresses[k - 1]) = value; break;
        case 2: *static_cast<float*>(c_.addresses[k - 1]) = static_cast<float>(value); break;
        case 3: *static_cast<double*>(c_.addresses[k - 1]) = value; break;
        default: break;
        }
    }

private:
    HostCommand& c_;
};

// The id starts at 0 and 0 is what the callers take as "no such menu", so it has to be tested
// before the number is handed to another menu call.
int32_t menuOf(const std::string& name)
{
    int32_t id = 0;
    bnFindCommand(name.c_str(), static_cast<int32_t>(name.size()), &id);
    return id;
}

// Asks for room for one item, so with several items of the same name the first one reported is
// used. 0 means that the menu has none of that name.
int32_t firstItem(int32_t menu, const std::string& name)
{
    int32_t item = 0, found = 0, more = 0;
    bnFindItemsByName(menu, name.c_str(), static_cast<int32_t>(name.size()), &item, 1, &found, &more);
    return found > 0 ? item : 0;
}

// The main program's menu commands 703-719 are the menu program's by-name
// operations under other numbers (703 is its operation 3, and so on).
// The scripts they queue start in the menu program, as a pick's do.
int32_t menuItemsByName(int32_t command, int32_t menu, const char* name, int32_t length)
{
    int32_t r = 0;
    switch (command) {
    case 703: r = bnActivateByName(menu, name, length); break;
    case 705: r = bnReleaseByNameEx(menu, name, length); break;
    case 708: r = bnReleaseRunByName(menu, name, length); break;
    case 717: return bnSwitchOnByName(menu, name, length);
    case 718: return bnReleaseByName(menu, name, length);
    case 719: r = bnPressByName(menu, name, length); break;
    default: return kv::fail(1);
    }
    // Reached by 703, 705, 708 and 719, and then only on success. 717 and 718 have returned above,
    // so switching an item on or releasing it that way does not start BNACMD.
    if (r == 0) BNACMD();
    return r;
}

// Start-up takes items off a native menu by their names.
void deleteNativeItem(const char* menuName, const char* itemName)
{
    const int32_t menu = menuOf(menuName);
    if (menu == 0) return;
    int32_t item = 0, found = 0, cursor = 0;
    bnFindItemsByName(menu, itemName, static_cast<int32_t>(std::strlen(itemName)), &item, 1, &found, &cursor);
    if (found == 1) bnDeleteMenuItem(menu, item);
}

// Command 804: without the help pages the shell says so itself (in its
// trace too), once.
int32_t showHelpPages()
{
    // The error_code overload keeps a file system error from throwing; such an error counts as
    // absent help pages and gives 1, on which command 804 shows its message box.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(kHelpIndex, ec)) return 1;
    myShowHelp();
    return 0;
}

// The pixel-format choice decides the start-up view mode.
int32_t drawFlags()
{
    int32_t flags = 0;
    ajGetDrawFlags(&flags);
    return flags;
}

int32_t openSessionWorkDb()
{
    int32_t id = 0;
    return B1TMOP(&id);
}

// Import with pending kind k: three arguments name the file, else the pending file of that kind, else a dialog.
int32_t importPending(const Arguments& a, int32_t kind, int32_t status, int32_t (*import)(const char*, int32_t))
{
    // In the three-argument form argument 1 is the name, 2 its length and 3 receives the import's
    // result. The length is capped by the text: a 20-byte text with length 12 passes 12 bytes,
    // with length 50 it passes 20. The function then returns the incoming status, so the caller
    // learns of a failure from argument 3 alone.
    if (a.count() == 3) {
        const std::string name = a.text(1);
        a.store(3, import(name.c_str(), std::min<int32_t>(a.integer(2), static_cast<int32_t>(name.size()))));
        return status;
    }
    // An importer takes the pending file of its own kind and no other: 602 takes kind 2, 613 takes
    // 4, 621 takes 9, 624 takes 10 and 634 takes 12. A file of another kind stays pending for its
    // own command. The kind is cleared before the import runs, so a file whose import fails is not
    // picked up again by the next command.
    PendingFile& p = b1PendingFile();
    if (p.kind == kind) {
        const std::string path(p.path, static_cast<size_t>(p.length));
        p.kind = 0;
        return import(path.c_str(), static_cast<int32_t>(path.size()));
    }
    import("", 0);
    // The result of the import without a name is dropped and the incoming status goes back, unlike
    // the pending branch above, which returns what the importer returned.
    return status;
}

template <typename F>
int32_t memoBracket(F f)
{
    // The release follows f whatever number f returns, and that number is passed on unchanged.
    // Work that needs the bracket belongs inside f.
    kv::attributes::api().alememo();
    const int32_t r = f();
    kv::attributes::api().alMemoRelease();
    return r;
}

// With a current window of function 11 the command level is left and true tells the caller to
// stop. Commands 301, 302, 304 and 306 to 308 ask this before B0PCRE; for 306 to 308 the placement
// slot is then not set either.
bool guarded()
{
    const ShellServices& s = shellServices();
    if (s.awWinFunc(s.awGetCurWin()) == 11) {
        acLeaveLevel();
        return true;
    }
    return false;
}

void showOpenResult(int32_t r)
{
    if (r != 0) report("KLVMAIN", 10123, 0);
}

void requestDrawingMode();

// A drawing opened onto a screen without view windows comes up with the
// windows saved with it, or with the default environment's when it has
// none, as tool 102 brings them: a user never lands on an empty client
// area with nothing to draw in. Its failure leaves the drawing open.
void screenAfterOpen(int32_t r)
{
    if (r != 0) return;
    // The open has already succeeded here, so whatever the mode switch and the window restore do
    // to azerr is undone at the end. Otherwise a failed restore would look like a failed open to
    // code that reads azerr later.
    const int32_t saved = azerr;
    // The menus take the open drawing's mode first: applied after the
    // restore, it would take back the greying of a restored layout.
    requestDrawingMode();
    bnSwitchMode(bnRequestedMode());
    b1ScreenAfterOpen();
    azerr = saved;
}

// Most commands of this group take the result variable as argument 1 and the optional name or mode
// as argument 2. They return the incoming status even after a failure, which goes out through
// argument 1 and a message. A sub-view resize still in progress is ended before any of them runs.
int32_t group1(int32_t n, const Arguments& a, int32_t status)
{
    const ShellServices& s = shellServices();
    s.awEndSubViewResize();
    auto nameArg = [&](std::string& name) {
        // The name is read with exactly two arguments. With another count it stays empty, and for
        // 104 an empty name leads b1SaveAsCmd to the save dialog. False is returned for a text
        // that is too long, and the command is then skipped without storing a result.
        if (a.count() != 2) return true;
        if (a.tooLong(2)) return false;
        name = a.text(2);
        return true;
    };
    std::string name;
    switch (n) {
    case 101: {
        const int32_t r = kv::shell::shellDrawingHooks().newDrawing();
        a.store(1, r);
        showOpenResult(r);
        screenAfterOpen(r);
        return status;
    }
    case 102: {
        if (!nameArg(name)) return status;
        const int32_t r = kv::shell::shellDrawingHooks().openByName(name.c_str(), static_cast<int32_t>(name.size()));
        a.store(1, r);
        // Without a name the drawing came from the file dialog (the menu's
        // OPEN passes no argument): a failure is said here. A named open
        // says its own.
        if (r > 0 && a.count() <= 1) report("KLVMAIN", 10123, 0);
        screenAfterOpen(r);
        return status;
    }
    case 103: {
        // A cancelled save dialog and a drawing opened with mode 1 both come back as 0 from
        // B1FOSAV, so neither gives message 10124 and the caller's result variable reads 0.
        // Non-zero stands for a save that was tried and failed, or for no open drawing in slot 1.
        const int32_t r = B1FOSAV();
        a.store(1, r);
        if (r != 0) report("KLVMAIN", 10124, 0);
        return status;
    }
    case 104: {
        if (!nameArg(name)) return status;
        const int32_t r = b1SaveAsCmd(name.c_str(), static_cast<int32_t>(name.size()));
        a.store(1, r);
        if (r != 0) report("KLVMAIN", 10124, 0);
        return status;
    }
    case 105:
    case 106: return status;
    // Sets the flag and nothing more. The turn of the loop still finishes, including the close of
    // damaged drawings, and shutdown starts at the top of the next one.
    case 107: gShutdown = true; return status;
    // Without a second argument the mode is 0, in which b1FXCLS asks the save question if the
    // drawing has changed. The stored result is 0 for closed or nothing to close, 1 for refused or
    // cancelled, and 3 when the close itself failed.
    case 108: a.store(1, b1FXCLS(a.count() == 2 ? a.integer(2) : 0)); return status;
    case 109: {
        if (!nameArg(name)) return status;
        const int32_t r = b1OpenReadOnly(name.c_str(), static_cast<int32_t>(name.size()));
        a.store(1, r);
        showOpenResult(r);
        screenAfterOpen(r);
        return status;
    }
    case 110: b1DropFiles(); return status;
    case 111: a.store(1, hookSystemEndBefore()); return status;
    case 112:
    case 113: {
        const int32_t r = n == 112 ? b1CompactCmd() : b1SaveOldFormatCmd();
        a.store(1, r);
        if (r != 0) report("KLVMAIN", 10124, 0);
        return status;
    }
    case 114: {
        if (a.tooLong(1)) return status;
        const std::string path = a.text(1);
        b1TakeDroppedFile(path.c_str(), static_cast<int32_t>(path.size()));
        return status;
    }
    default: report("KLVMAIN", 10025, status); return status;
    }
}

// Names the commands after which a waiting event 70 leads on into B0MAIN. The list must match the
// cases in b1Dispatch that leave their switch by break: a command added here whose case returns
// directly would never reach the test, and one that breaks without being listed just returns its
// result.
bool afterCommand(int32_t n)
{
    switch (n) {
    case 303:
    case 305:
    case 401:
    case 402:
    case 403:
    case 605:
    case 629:
    case 630: return true;
    default: return false;
    }
}

int32_t group7(int32_t n, const Arguments& a, int32_t status)
{
    // Argument 1 names the menu for the whole group, and a name that is too long or unknown ends
    // the command without a message. This holds for 721 and 722 as well: they do not use the menu
    // but get past this point only with a valid name.
    if (a.tooLong(1)) return status;
    const int32_t menu = menuOf(a.text(1));
    if (menu == 0) return status;
    // Reports a non-zero result as message 10098 and returns nothing, which is why the cases write
    // "return fail(1), status": the message goes out and the incoming status is still what the
    // loop gets.
    auto fail = [&](int32_t r) {
        if (r != 0) report("KLVMAIN", 10098, r);
    };
    switch (n) {
    case 701:
    case 707: {
        int32_t second = 0;
        // The second menu is optional. An absent or empty text leaves it 0, but a name that is
        // given and not found stops the command with a message, so a misspelt name does not pass
        // for an omitted one.
        if (a.count() >= 2 && !a.text(2).empty()) {
            if (a.tooLong(2) || (second = menuOf(a.text(2))) == 0) return fail(1), status;
        }
        std::string itemName;
        if (a.count() >= 3) {
            itemName = a.text(3);
            if (itemName.size() > 11) return fail(1), status;
        }
        int32_t entry = 0;
        // Both commands use one call and the sign of the menu number tells them apart: for menu
        // 12, command 701 passes 12 and 707 passes -12. An entry still 0 afterwards counts as a
        // failure.
        bnOpenSubmenu(n == 707 ? -menu : menu, second, itemName.c_str(), static_cast<int32_t>(itemName.size()), &entry);
        if (entry == 0) fail(1);
        return status;
    }
    case 702: artgid(menu); return status;
    case 703:
    case 705:
    case 708:
    case 717:
    case 718:
    case 719: {
        if (a.tooLong(2)) return status;
        const std::string name = a.text(2);
        fail(menuItemsByName(n, menu, name.c_str(), static_cast<int32_t>(name.size())));
        return status;
    }
    case 704: {
        int32_t child = 0;
        bnFindPage(menu, a.integer(2), &child);
        // A page that cannot be found leaves child at 0; it is reported as 1 and the selection is
        // not attempted with an invalid number.
        fail(child == 0 ? 1 : bnSelectItem(menu, child));
        return status;
    }
    case 706: {
        if (a.tooLong(2)) return status;
        const int32_t item = firstItem(menu, a.text(2));
        // An item that is not found stores 0 and gives no message, so a script can use this
        // command to probe for an item.
        a.store(1, item ? bnClassWord1(item) : 0);
        return status;
    }
    case 709: {
        int32_t left = 0, top = 0, width = 0, height = 0;
        bnItemExtent(menu, &left, &top, &width, &height);
        a.store(2, left);
        a.store(3, top);
        return status;
    }
    case 710: fail(bnMoveMenu(menu, a.integer(2), a.integer(3))); return status;
    case 711: bnRefreshMenuWindow(menu); return status;
    case 712: return status;
    case 713:
    case 715:
    case 716: {
        if (a.tooLong(2)) return status;
        const int32_t item = firstItem(menu, a.text(2));
        if (item == 0) return fail(1), status;
        fail(n == 713 ? bnPaintItemState(menu, item) : n == 715 ? bnAttachTree(menu, item) : bnPaintItem(menu, item));
        return status;
    }
    // Arguments 1 and 2 name one menu and item, 3 and 4 the other pair, and 5 is a number passed
    // through. The second search is skipped when its menu is unknown, and if either item is absent
    // nothing is changed and nothing is reported.
    case 714: {
        if (a.tooLong(2) || a.tooLong(3) || a.tooLong(4)) return status;
        const int32_t other = menuOf(a.text(3));
        const int32_t item = firstItem(menu, a.text(2)), otherItem = other ? firstItem(other, a.text(4)) : 0;
        if (item != 0 && otherItem != 0) bnShareFace(item, a.integer(5), otherItem);
        return status;
    }
    case 720: {
        int32_t index = 0;
        bnWindowIndex(menu, &index);
        a.store(2, index);
        return status;
    }
    case 721: {
        // Scripts stay suspended for the length of the refresh cycle and are resumed whatever it
        // returns; an early return between the two calls would leave them suspended. The cycle's
        // own result is returned here in place of the incoming status.
        bnSuspendScripts(1);
        const int32_t r = bnRefreshCycle();
        bnSuspendScripts(0);
        return r;
    }
    case 722: b1RecentMenuBuild(); return status;
    default: report("KLVMAIN", 10025, status); return status;
    }
}

}  // namespace

// Runs one command read by the main loop. Commands without a result of their own return the
// incoming status unchanged, while the interactive ones return what their routine gave. event and
// pick belong to the loop and keep their values between commands, so a routine finds in them what
// the last wait for input left.
int32_t b1Dispatch(HostCommand& c, int32_t status, int32_t* event, int32_t* pick)
{
    const ShellServices& s = shellServices();
    gMenuShown = 0;
    const Arguments a(c);
    const int32_t n = c.number;
    // Negative numbers are external commands and go out before the grouping, with the addresses
    // and kinds passed on raw. The length check on text arguments is therefore not applied to them
    // here.
    if (n < 0) return acCallExternal(n, c.count, c.addresses, c.kinds);
    if (n == 999) return status;
    // Subtracting 1 puts the round hundreds at the end of a group: 701 gives 7, and 800 still
    // gives 7. Number 0 falls into group 0, which has no case and is reported as unknown.
    const int32_t group = (n - 1) / 100;
    int32_t r = status;
    switch (group) {
    case 1: return group1(n, a, status);
    case 2:
        switch (n) {
        case 201: return s.B0MAIN(event, pick);
        case 202:
            s.awEndSubViewResize();
            s.undo_back(a.count() > 0 ? a.integer(1) : 1);
            return status;
        case 203: return s.B0SUB(event, pick);
        case 204:
            s.awEndSubViewResize();
            s.undo_forward(a.count() > 0 ? a.integer(1) : 1);
            return status;
        case 205: s.b1UndoOn(); return status;
        case 206: s.b1UndoOff(); return status;
        default: report("KLVMAIN", 10025, status); return status;
        }
    case 3:
        switch (n) {
        case 301:
        case 302:
        case 304:
            if (guarded()) return status;
            // The operation code is derived from the command number here and in the case of 306 to
            // 308, and the two ranges join up: 301, 302 and 304 give 1, 2 and 3, then 306, 307 and
            // 308 give 4, 5 and 6. Command 303 lies between them with a routine of its own.
            return s.B0PCRE(n == 304 ? 3 : n - 300, event, pick);
        case 303: {
            int32_t work[100] = {};
            r = s.B0EDIT(a.integer(1), a.integer(2), event, pick, work);
            break;
        }
        case 305: r = s.b0del(event, pick); break;
        case 306:
        case 307:
        case 308:
            if (guarded()) return status;
            // The slot has to be set before B0PCRE starts, since the call below passes on just the
            // operation code, event and pick.
            kv::parts::api().abSetPlacementSlot(a.integer(1));
            return s.B0PCRE(n - 302, event, pick);
        default: report("KLVMAIN", 10025, status); return status;
        }
        break;
    case 4:
        switch (n) {
        // Has no work of its own. Setting r to 0 drops the incoming status, so the test after the
        // switch depends on event and pick alone and can go straight on into B0MAIN; 605 and 630
        // do the same.
        case 401: r = 0; break;
        case 402:
            s.awEndSubViewResize();
            r = kv::drawgen::api().bzzhyo(event, pick);
            break;
        case 403: r = kv::drawgen::api().BZSHYO(event, pick); break;
        case 404: s.awRefreshWinState(); return status;
        case 405:
            // The message does not stop the command: the window function is changed afterwards for
            // 12 as for other values.
            if (a.integer(2) == 12) report("KLVMAIN", 67, 1);
            s.awChangeWinFunc(a.integer(1), a.integer(2), a.integer(3));
            return status;
        case 406: s.awWheelZoom(a.integer(1), a.integer(2), a.integer(3)); return status;
        case 407:
        case 408: {
            s.awEndSubViewResize();
            const int32_t argument = a.count() > 0 ? a.integer(1) : 0;
            const auto& output = kv::output::api();
            if (n == 407) output.brPdfCommand(argument);
            else output.brPrintCommand(argument);
            return status;
        }
        default: report("KLVMAIN", 10025, status); return status;
        }
        break;
    case 5:
        if (n == 501) return kv::parts::api().ABMAIN(event, pick);
        report("KLVMAIN", 10025, status);
        return status;
    case 6:
        switch (n) {
        case 601: {
            int32_t spare = 0;
            return B1TOOL(event, &spare, pick);
        }
        case 602:
            s.awEndSubViewResize();
            kv::dxf::api().bdSetOptionMode(0);
            return importPending(a, 2, status, kv::dxf::api().bdtxfi);
        case 603:
        case 618:
        case 620:
        case 628:
            if (n != 628) s.awEndSubViewResize();
            return memoBracket([] { return 0; });
        case 604:
        case 609:
        case 610:
        case 614:
        case 616: return status;
        case 605:
        case 630:
            s.awEndSubViewResize();
            r = 0;
            break;
        case 606: s.awEndSubViewResize(); return b1ImportPendingFile();
        case 607: {
            s.awEndSubViewResize();
            // Same rule as importPending, written out because the importer's result is returned in
            // both cases: the kind is cleared first, then the path is passed. The temporary string
            // lives until the call has returned, so its pointer holds for the length of the
            // import.
            PendingFile& p = b1PendingFile();
            if (p.kind == 8) {
                p.kind = 0;
                return kv::qvf::api().ceifil(std::string(p.path, static_cast<size_t>(p.length)).c_str(), p.length);
            }
            return kv::qvf::api().ceifil("", 0);
        }
        case 608: {
            s.awEndSubViewResize();
            // The export runs for windows of kind 1 or 3. Another kind, or no current window at
            // all (kind taken as 0), leaves the command level instead, and the incoming status
            // goes back.
            const int32_t win = s.awGetCurWin();
            // A sheet's window exports its placed views with the sheet.
            const int32_t kind = win != 0 ? s.awWinKind(win) : 0;
            if (kind == 1 || kind == 3) return kv::qvf::api().ceofil("", 0);
            acLeaveLevel();
            return status;
        }
        case 611: return status;
        case 612: B1AUEX(event, pick); return status;
        case 613: s.awEndSubViewResize(); return importPending(a, 4, status, kv::jww::api().bjcadi);
        case 615: return kv::schedule::api().CKMAIN(event, pick);
        case 617: b1IgnoreValue(a.integer(1)); return status;
        case 619: {
            s.awEndSubViewResize();
            a.store(1, kv::materials::api().cvsprm(pick, event));
            return status;
        }
        case 621: s.awEndSubViewResize(); return importPending(a, 9, status, kv::jww::api().BJWIMPJW);
        case 622: {
            s.awEndSubViewResize();
            if (a.tooLong(1) || a.tooLong(2)) return status;
            const std::string first = a.text(1), second = a.text(2);
            // Two texts define the external commands, any other count adds those of the first text
            // alone. A failure is both reported and returned, since neither text argument can
            // receive a result.
            const int32_t rr = a.count() == 2
                                   ? acDefineExternalCommands(first.c_str(), static_cast<int32_t>(first.size()),
                                                              second.c_str(), static_cast<int32_t>(second.size()))
                                   : acAddExternalCommands(first.c_str(), static_cast<int32_t>(first.size()));
            if (rr != 0) report("KLVMAIN", 10019, rr);
            return rr;
        }
        case 623: {
            s.awEndSubViewResize();
            if (a.tooLong(1) || a.tooLong(2)) return status;
            const std::string first = a.text(1), second = a.text(2);
            return s.b1ExternalCommandEntries(first.c_str(), static_cast<int32_t>(first.size()), second.c_str(),
                                              static_cast<int32_t>(second.size()));
        }
        case 624: s.awEndSubViewResize(); return importPending(a, 10, status, kv::jww::api().bjmtxfi);
        case 625: {
            s.awEndSubViewResize();
            if (a.count() == 3) return status;
            PendingFile& p = b1PendingFile();
            int32_t sheet = 0;
            if (p.kind == 11) {
                p.kind = 0;
                return kv::sxf::api().bktxfi(std::string(p.path, static_cast<size_t>(p.length)).c_str(), p.length, 100,
                                             &sheet);
            }
            return kv::sxf::api().bktxfi("", 0, 100, &sheet);
        }
        case 626:
        case 632: {
            s.awEndSubViewResize();
            const int32_t win = s.awGetCurWin();
            if (win == 0 || s.awWinSheet(win) == 0) return status;
            if (a.count() == 3) {
                if (a.tooLong(1)) return status;
                a.store(3, memoBracket([] { return 0; }));
                return status;
            }
            return memoBracket([] { return 0; });
        }
        // GDSII and STL take no pending file: a pending DXF belongs to the DXF import.
        case 627:
            // The lambda captures nothing, so it converts to the plain function pointer
            // importPending expects. It hides the extra output of bltxfi, whose warning count is
            // dropped.
            return importPending(a, -1, status, [](const char* name, int32_t length) {
                int32_t warnings = 0;
                return kv::sxf::api().bltxfi(name, length, &warnings);
            });
        case 629: r = s.aqInterferenceCheck(event, pick); break;
        case 631: {
            s.awEndSubViewResize();
            if (a.tooLong(1)) return status;
            const std::string name = a.text(1);
            const int32_t rr = acLoadUserCommands(name.c_str(), static_cast<int32_t>(name.size()));
            if (rr != 0) report("KLVMAIN", 10019, rr);
            return rr;
        }
        case 633: return importPending(a, -1, status, b1StubImportStl);
        case 634:
            s.awEndSubViewResize();
            kv::dxf::api().bdSetOptionMode(0);
            return importPending(a, 12, status, kv::sxf::api().BLPTXFI);
        // The material panels' switches of the point input, also when no
        // command waits for a point: the colour palette, the material page,
        // the line panel and the material pick (its commands 10, 11, 12, 7).
        case 640: kv::materials::api().materialCommand(10, 0, 0); return status;
        case 641: kv::materials::api().materialCommand(11, 0, 0); return status;
        case 642: kv::materials::api().materialCommand(12, 0, 0); return status;
        case 643: kv::materials::api().materialCommand(7, 0, 0); return status;
        // The texture browser and the registration window (13, 14).
        case 644: kv::materials::api().materialCommand(13, 0, 0); return status;
        case 645: kv::materials::api().materialCommand(14, 0, 0); return status;
        case 646:
            s.awEndSubViewResize();
            kv::materials::api().cvPovRenderCommand();
            return status;
        default: report("KLVMAIN", 10025, status); return status;
        }
        break;
    case 7: return group7(n, a, status);
    case 8:
        switch (n) {
        case 801: b1ToggleMenuMode(); return status;
        case 802:
        case 803: return status;
        case 804:
            s.awEndSubViewResize();
            if (showHelpPages() != 0) box("ヘルプファイルがありません。右メニューHPよりダウンロードして下さい。");
            return status;
        case 805:
            s.awEndSubViewResize();
            myShowAbout();
            return status;
        case 806: s.aqToggleOption(a.integer(1), -1); return status;
        case 807: s.awEndSubViewResize(); return s.CWMAIN(event, pick);
        case 808: report("KLVMAIN", a.integer(1), a.integer(2)); return status;
        default: report("KLVMAIN", 10025, status); return status;
        }
    default: report("KLVMAIN", 10025, status); return status;
    }
    // The commands that reach here hand the loop their result and go on as after a command.
    if (afterCommand(n) && r == 0 && *pick != 999 && *event == 70) r = s.B0MAIN(event, pick);
    return r;
}

namespace {

// WWWVER exists for menu mode, which sets it to the platform version.
int32_t* versionVariable()
{
    // The variable is created on first use and its address is asked for a second time, because the
    // first lookup gave none. The pointer can still be null if the definition fails, which is why
    // openIdleMenus tests it before writing.
    void* address = nullptr;
    if (acVariableAddress("WWWVER", &address) == 1) {
        int32_t descriptor = 0;
        acDefineVariable("WWWVER", 6, 1, &descriptor);
        acVariableAddress("WWWVER", &address);
    }
    return static_cast<int32_t*>(address);
}

std::string textVariable(const char* name)
{
    // A variable that does not exist, has no address or has length 0 gives an empty string, so
    // callers have one case to test. The bytes are copied by length, and blanks at the end come
    // along.
    char* address = nullptr;
    int32_t length = 0;
    if (acTextVariableAddress(name, &address, &length) != 0 || !address || length <= 0) return {};
    return std::string(address, static_cast<size_t>(length));
}

// Items that need a drawing carry a mode mask: with none open the menus
// work in mode 0, which greys them; an open drawing gives mode 1. The next
// refresh cycle applies the mode.
void requestDrawingMode()
{
    // One open slot is enough: with slot 1 closed and slot 2 open the mode is still 1. The main
    // loop calls this after every dispatched command, so opening and closing code need not set the
    // mode itself.
    bool open = false;
    for (const DrawingSlot& e : b1SlotTable().entries) open = open || e.db != 0;
    bnRequestMode(open ? 1 : 0);
}

// Menu mode's first turn of an idle period: the menus named by ZMENU1/ZMENU2
// open. true when they did.
bool openIdleMenus(int32_t* version)
{
    // ZMENU1 names a menu and ZMENU2 an item in it, which is pressed as command 719 would do it.
    // When a step fails the result is false and gMenuShown stays 0, so the next pass of the
    // waiting loop tries again. On true the caller leaves the wait and asks nextCommand for what
    // the press queued.
    const std::string menuName = textVariable("ZMENU1"), command = textVariable("ZMENU2");
    if (menuName.empty() || command.empty()) return false;
    int32_t major = 0, minor = 0, x = 0, y = 0, z = 0;
    b1WindowsVersion(&major, &minor, &x, &y, &z);
    // One number holds both parts: 6 and 1 from b1WindowsVersion give 61. It is written even if
    // the menu is then not found, so programs can read WWWVER regardless.
    if (version) *version = major * 10 + minor;
    myMainRefs().windowsVersion = major * 10 + minor;
    std::string trimmed = menuName;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    const int32_t menu = menuOf(trimmed);
    // The length is tested before the trailing blanks are cut, so 1024 bytes are refused even if
    // most of them are blanks.
    if (menu == 0 || command.size() >= kTextBuffer) return false;
    std::string name = command;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (menuItemsByName(719, menu, name.c_str(), static_cast<int32_t>(name.size())) != 0) return false;
    gMenuShown = 1;
    return true;
}

// The log lines naming work files of ended sessions that hold changes no
// drawing received.
std::vector<std::string> gUnsavedWork;

// Whether a work file holds a save of its database (a backup's flush, or the
// changes of a save that failed) that no later save retired: changes that
// never reached the drawing. The work file does not name its drawing.
bool holdsUnsavedWork(const std::string& path)
{
    // The check reads the work file first; with it a save, only the master's
    // open (of no file) fails.
    return m_a2mwchk("", kvsys::programPath(path).c_str()) == 11;
}

std::string unsavedWorkLine(const std::string& path) { return "未保存の作業が残っています: " + path; }

// Deletes the leftovers of earlier runs in the temporary folder: regular
// files directly in it named KLV*.TMP or *.XXX that no running program holds.
// A work file with changes that never reached its drawing is kept and named
// in the log instead.
void cleanTemporaryFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    // Passing ec makes a folder that cannot be opened look empty, and start-up goes on without a
    // clean-up.
    std::error_code ec;
    const fs::path dir = kvsys::nativePath(folder);
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // The match ignores case, so klv12.tmp is a candidate as well as KLV12.TMP. Files of other
        // names in the folder are not touched.
        if (fnmatch("KLV*.TMP", name.c_str(), FNM_CASEFOLD) != 0 && fnmatch("*.XXX", name.c_str(), FNM_CASEFOLD) != 0)
            continue;
        // O_NOFOLLOW refuses a symbolic link, so a link is not followed to a file elsewhere.
        // O_NONBLOCK keeps the open from hanging on a pipe nobody writes to; the check for a
        // regular file below then passes such an entry over.
        const int fd = ::open(e.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // The exclusive lock fails while a running program has the file open.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The check opens the file itself, which our lock would refuse.
            ::flock(fd, LOCK_UN);
            if (holdsUnsavedWork(e.path().string())) {
                // The line is kept in memory as well as sent to the debug output, because the log
                // file is opened later, in b1Init3, which writes the collected lines and clears
                // them.
                gUnsavedWork.push_back(unsavedWorkLine(kvsys::programPath(e.path().string())));
                kvsys::debugOutput(gUnsavedWork.back() + "\n");
            } else ::unlink(e.path().c_str());
        }
        ::close(fd);
    }
}

// An unknown key and a key without a value both come back as an empty string. A caller that raises
// the capacity has to stay within the 5001-byte buffer.
std::string keyValue(const char* key, int32_t capacity = 259)
{
    char buffer[5001];
    int32_t length = 0;
    if (system_file_path(key, static_cast<int32_t>(std::strlen(key)), buffer, capacity, &length) != 0) return {};
    return std::string(buffer, static_cast<size_t>(length));
}

// Empty until b1Init3 reads the key TEMPORARY. makeWorkName falls back to the current folder while
// it is empty, and b1Init1 has made that the program folder.
std::string gTempFolder;

// A unique work name in the temporary folder (the program folder when none is configured).
bool makeWorkName(std::string& work)
{
    char name[261] = {};
    const std::string folder = gTempFolder.empty() ? std::string(".") : gTempFolder;
    if (m_aigtmp(folder.c_str(), name) != 0) return false;
    work = name;
    return true;
}

// Opens the database of a configuration key through a fresh work copy.
int32_t openKeyDb(const char* key)
{
    // The key must be in the configuration table, as the index is used without a test. Both uses
    // in b1Init3 look the key up first and skip the open when it is absent.
    const int32_t index = b1ConfigKeyIndex(key, static_cast<int32_t>(std::strlen(key)));
    ConfigKey& e = b1ConfigTable().entries[index];
    std::string work;
    if (!makeWorkName(work)) return kv::fail(1);
    // The work name goes into the key's second value at once. closeKeyDb reads it from there at
    // the end of the session to delete the file, so no other record of the name is needed.
    b1SetConfigValueAt(index, 1, work.data(), static_cast<int32_t>(work.size()));
    const std::string master = keyValue(key);
    int32_t masterFile = 0, workFile = 0, db = 0;
    // Takes back just what was opened, work file before master, and deletes the work copy. The
    // code is an argument and so is read from azerr before these closes can change it; a 0 is
    // turned into 1 so that a failure cannot be returned as success.
    auto undo = [&](int32_t code) {
        if (workFile > 0) m_aiccls(workFile);
        if (masterFile > 0) m_aiccls(masterFile);
        m_aicdel(work.c_str());
        return kv::fail(code ? code : 1);
    };
    if (master.empty() || m_aicopn(master.c_str(), "I", "INTO", &masterFile) != 0) return undo(azerr);
    if (m_aicopn(work.c_str(), "OI", "INTO", &workFile) != 0) return undo(azerr);
    if (m_a4init(&db, masterFile, workFile) != 0) return undo(azerr);
    if (m_a4open(0) != 0) {
        // The database goes before the two files under it, which undo closes next.
        m_a4term(db);
        return undo(azerr);
    }
    // The entry is filled in once the open has fully succeeded. After a failure openDb is
    // therefore not set from here, and closeKeyDb, which tests it, has nothing to close for this
    // key.
    e.fileNo = masterFile;
    e.workFileNo = workFile;
    e.openDb = db;
    e.openSerial = ++b1OpenCounter();
    return 0;
}

int32_t init3Fail(const char* text, int32_t code, int32_t previous)
{
    box(text);
    int32_t ignored = 0;
    if (previous) m_a5xvcb(previous, &ignored);
    // Joins the earlier error and the step into one number: azerr 7 at step 6 gives 706, and azerr
    // 0 gives just 6. Before that the database that was current when b1Init3 began is selected
    // again, if there was one.
    azerr = azerr * 100 + code;
    return azerr;
}

void term(const char* step)
{
    gTermSteps.emplace_back(step);
    if (b1Trace()) kvsys::debugOutput(std::string("B1TERM ") + step + "\n");
}

// Closes a key's database and deletes its work copy; the deletion's failure shows the message.
int32_t closeKeyDb(const char* key, int32_t message, int32_t& failure)
{
    // The return value is 0 in every case; failures are reported through the reference, which
    // keeps its value on success. That lets B1TERM pass one variable through several closes and
    // still hold an earlier failure at the end. A key that is absent or not open is passed over.
    const int32_t index = b1ConfigKeyIndex(key, static_cast<int32_t>(std::strlen(key)));
    if (index < 0) return 0;
    ConfigKey& e = b1ConfigTable().entries[index];
    if (e.openDb == 0) return 0;
    // A failed close is noted but does not stop the function, so the work copy is deleted all the
    // same. If the deletion fails too, its 1 replaces the close's code.
    if (const int32_t r = b1CloseDb(e.fileNo, e.workFileNo, &e.openDb, "CANCEL", " ", 0); r != 0) failure = r;
    char work[261];
    int32_t length = 0;
    // The capacity is one less than the buffer, which leaves room for the NUL set on the next line
    // even for a name of 260 bytes.
    b1ConfigValueAt(index, 1, work, 260, &length);
    work[length] = '\0';
    if (length > 0 && m_aicdel(work) != 0) {
        report("B1TERM", message, 1);
        failure = 1;
    }
    return 0;
}

// Made for a start that broke off at an unknown point: databases that never opened are passed over
// by closeKeyDb, and failures are ignored because the run is ending with an error anyway. The
// window pool lets go of the CONFIG database before that is closed, as in B1TERM.
void closeSystemDatabases()
{
    int32_t ignored = 0;
    bnCloseMenuDb();
    closeKeyDb("MENUE", 10050, ignored);
    azmClose("CANCEL");
    bxResetWindowPool();
    bxSetWindowDatabase(0);
    closeKeyDb("CONFIG", 10059, ignored);
    gConfigDb = 0;
    b0ConfigDbSet(0);
}

// The fault guard: a fault in the program writes its code to the debug file
// and standard error and ends the run. Only async-signal-safe calls here.
void writeHex(int fd, uint32_t code)
{
    char line[] = "例外コード = 00000000\n";
    // Points at the first of the eight zeros, two bytes past the equals sign. The loop fills them
    // from the right, four bits at a time: for 0xC0000005 the last place gets 5, the next six get
    // 0 and the first gets C.
    char* digits = std::strchr(line, '=') + 2;
    for (int i = 7; i >= 0; --i) {
        digits[i] = "0123456789ABCDEF"[code & 15];
        code >>= 4;
    }
    (void)!::write(fd, line, std::strlen(line));
}

extern "C" void onFault(int signal)
{
    uint32_t code = 0xC0000005;  // access violation
    if (signal == SIGFPE) code = 0xC0000094;
    if (signal == SIGILL) code = 0xC000001D;
    if (signal == SIGBUS) code = 0xC0000006;
    // The name is relative, so the file lands in the program folder once b1Init1 has changed to
    // it. O_TRUNC replaces the record of an earlier fault, and if the file cannot be opened the
    // code still goes to standard error.
    const int fd = ::open("klvdebug.dbg", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeHex(fd, code);
        ::close(fd);
    }
    writeHex(2, code);
    // Ends the process without exit handlers, destructors or B1TERM, as the state of the program
    // can no longer be relied on. Work files in the temporary folder stay behind, and the next
    // start's cleanTemporaryFolder deletes them or keeps those with unsaved work.
    _exit(1);
}

}  // namespace

void b1InstallFaultGuard()
{
    struct sigaction action {};
    action.sa_handler = onFault;
    sigemptyset(&action.sa_mask);
    // The handler is taken off when it first runs, so the same fault inside it gets the default
    // action and ends the process instead of entering it again.
    action.sa_flags = SA_RESETHAND;
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigaction(s, &action, nullptr);
}

namespace {

// Returns 0 even when a step failed; failures are written out as lines and do not become the exit
// code. The order matters for the last step: the stack depth is looked at after B1TERM, whose
// compiler reset normally leaves nothing to pull.
int32_t shutdown()
{
    const ShellServices& s = shellServices();
    s.awEndSubViewResize();
    const int32_t status = B1TERM();
    hookSystemTerm();
    s.b1UndoReleaseSlots();
    if (status != 0) m_aziout1("B1TERM ERROR", status);
    // The compiler reset of the session end has emptied the stack already.
    if (acProgramStackDepth() > 0)
        if (const int32_t r = pullProgram(); r != 0) m_aziout1("ACPULL ERROR", r);
    return 0;
}

}  // namespace

// Has to be called before mainDriver, since b1Init1 reads the arguments. b1ResetDriver does not
// clear them.
void b1SetCommandLine(const std::vector<std::string>& arguments) { gArguments = arguments; }
void b1RequestEnd() { gEndRequested = true; }
bool b1InputEnded() { return gEndRequested; }
void b1Box(const char* text) { box(text); }
void b1Report(const char* routine, int32_t number, int32_t value) { report(routine, number, value); }
// A null pointer brings back the normal display. The sink also outlasts b1ResetDriver, so it can
// be set before the run starts.
void b1SetMessageSink(void (*sink)(const char*, int32_t, int32_t)) { gMessageSink = sink; }
const std::vector<std::string>& b1TermSteps() { return gTermSteps; }

// Lets mainDriver run again in the same process without an old end request stopping it at once.
// Menu mode is set back to 1, so a run begins in the menus and not at the key-in line.
void b1ResetDriver()
{
    gEndRequested = gShutdown = false;
    gMenuShown = 0;
    gKlvmain = 0;
    gTermSteps.clear();
    b1ConfigTable().menuMode = 1;
}

extern "C" {

int32_t b1MenuMode(void) { return b1ConfigTable().menuMode; }

void b1MenuWaitPress(int32_t event, int32_t pick)
{
    // A negative event carries a window number with its sign changed: event -4 with pick 1, 2 or 3
    // switches to window 4. Other combinations are left alone.
    if (event < 0 && pick >= 1 && pick <= 3) shellServices().awSwitchToWin(-event);
}
void b1ToggleMenuMode(void) { b1ConfigTable().menuMode = b1ConfigTable().menuMode ? 0 : 1; }
void b1IgnoreValue(int32_t) {}
int32_t b1ConfigDb(void) { return gConfigDb; }

int32_t b1WindowsVersion(int32_t* major, int32_t* minor, int32_t* a, int32_t* b, int32_t* c)
{
    *major = 6;
    *minor = 1;
    *a = 9;
    *b = 1;
    *c = 0;
    return 0;
}

void drawFigureBufferStub(void*, int32_t) {}

int32_t b1StubImportStl(const char*, int32_t)
{
    box("STLインポートは実装されていません。メニューから外すことを忘れないようにしましょう。");
    return 0;
}

// Changes to the program folder first, because names such as klvdebug.dbg and the fallback folder
// for work files are relative to the current one. Of the arguments just the first is used, as a
// file to open, and if b1TakeDroppedFile returns 0 for it the start fails.
int32_t b1Init1(void)
{
    const std::string folder = kvsys::programFolder();
    if (folder.empty()) return kv::fail(1);
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (ec || std::filesystem::current_path(ec).empty()) {
        box("EXEへのﾊﾟｽが見つかりません。");
        m_azxxx();
    }
    if (gArguments.empty()) return 0;
    const std::string first = kvsys::programPath(gArguments[0]);
    if (b1TakeDroppedFile(first.c_str(), static_cast<int32_t>(first.size())) == 0) return kv::fail(1);
    return 0;
}

int32_t b1Init2(void)
{
    b1RunSystemFile();
    const std::string temporary = keyValue("TEMPORARY");
    // Done before this run makes work files of its own, which begin with b1Init3, so the sweep
    // meets nothing but files of other or earlier runs.
    if (!temporary.empty()) cleanTemporaryFolder(temporary);
    m_adinit();
    const std::string source = keyValue("COMMAND.SRC"), store = keyValue("COMMAND.DAT");
    if (source.empty() || store.empty()) {
        box("BLMAINが見つかりません");
        return kv::fail(1);
    }
    if (acLoadPrograms(source.c_str(), store.c_str()) == 0) return 0;
    box("ｼｽﾃﾑﾌｧｲﾙが見つかりません。");
    // Builds a non-zero result in either case: azerr 3 becomes 30, and an azerr still at 0 becomes
    // 10.
    azerr = (azerr ? azerr : 1) * 10;
    return azerr;
}

// Opens the system databases, the catalogue, the tables and the windows in the order they need one
// another. Up to the main window a failure goes through init3Fail and ends the start. The set-ups
// further down that write an ERROR line through m_azcout do not: the program comes up without
// them. The database current on entry is selected again at the end.
int32_t b1Init3(void)
{
    const ShellServices& s = shellServices();
    int32_t previous = 0;
    m_a2qvcb(&previous);
    m_k4init();
    m_a2sdbver(1);
    gTempFolder = keyValue("TEMPORARY");
    if (const std::string log = keyValue("LOGFILE"); !log.empty()) m_azLogFileOpen(log.c_str(), 1);
    // The clean-up ran before the log was opened.
    for (const std::string& line : gUnsavedWork) m_azLogOut(line.c_str());
    gUnsavedWork.clear();
    // The key is optional. Without it gConfigDb stays as it was and start-up goes on; with it a
    // failed open ends the start.
    if (b1ConfigKeyIndex("CONFIG", 6) >= 0) {
        if (openKeyDb("CONFIG") != 0) return init3Fail("ｺﾝﾌｨｸﾞﾚｰｼｮﾝDBがｵｰﾌﾟﾝ出来ません。。", 6, previous);
        gConfigDb = b1ConfigTable().entries[b1ConfigKeyIndex("CONFIG", 6)].openDb;
        b0ConfigDbSet(gConfigDb);
        b4DbInit();
        bxSetWindowDatabase(gConfigDb);
    }
    int32_t flags = 0;
    if (kv::shell::shellDisplayFileHooks().readDisplaySettings(&flags) != 0) {
        b1AskAccelerator();
        kv::shell::shellDisplayFileHooks().saveDisplaySettings(-1);
    } else {
        if ((flags & 2) == 0) b1AskAccelerator();
        // Finds the settings the file did not supply and saves those alone. Flags 0x7FD give 0x7FF
        // without 0x7FD, so 2 is saved. With bit 0 clear that bit is left out of the base value
        // too: flags 0x7FC give 2 and flags 0x7FE give 0, in which case nothing is written.
        const int32_t mask = ((flags & 1) == 0 ? 0x7FE : 0x7FF) & ~flags;
        if (mask != 0) kv::shell::shellDisplayFileHooks().saveDisplaySettings(mask);
    }
    s.awSetViewMode(drawFlags() == 1 ? 1 : 0);
    kv::materials::api().bcInitTables();
    kv::materials::api().bcResetWorkTables();
    kv::materials::api().bcLoadColourTables();
    b1DefaultPaneColours();
    if (const int32_t index = b1ConfigKeyIndex("MESSAGE", 7); index >= 0) {
        std::string work;
        if (!makeWorkName(work)) return init3Fail("ﾒｯｾｰｼﾞDBが ｵｰﾌﾟﾝ出来ません。", 9, previous);
        // The catalogue makes its work file itself, exclusively.
        m_aicdel(work.c_str());
        b1SetConfigValueAt(index, 1, work.data(), static_cast<int32_t>(work.size()));
        const ConfigKey& e = b1ConfigTable().entries[index];
        azmSetFiles(keyValue("MESSAGE").c_str(), e.fileNo, work.c_str(), e.workFileNo);
        if (azmOpen() != 0) return init3Fail("ﾒｯｾｰｼﾞDBが ｵｰﾌﾟﾝ出来ません。", 9, previous);
        b1ConfigTable().entries[index].openSerial = ++b1OpenCounter();
    }
    for (int32_t slot : {1, 2}) {
        const std::string name = keyValue(slot == 1 ? "BUHIN" : "BUHIN2");
        if (!name.empty()) kv::parts::api().abSetDbSlotName(slot, name.c_str(), static_cast<int32_t>(name.size()));
    }
    {
        const std::string source = keyValue("ZUKEI.SRC"), tables = keyValue("ZUKEI.DAT");
        if (source.empty() || tables.empty() || a7ElementTables(source.c_str(), -1, tables.c_str(), -1) != 0)
            return init3Fail("図形ﾃﾞｰﾀﾌｧｲﾙが ｵｰﾌﾟﾝ出来ません。", 3, previous);
    }
    b1Sysdef(0);
    // Stays 0 without the key MENUE. bnOpenMenuDb is called even so, and its refusal ends the
    // start.
    int32_t menuDb = 0;
    if (b1ConfigKeyIndex("MENUE", 5) >= 0) {
        if (openKeyDb("MENUE") != 0) return init3Fail("ﾒﾆｭｰDBが ｵｰﾌﾟﾝ出来ません。", 4, previous);
        menuDb = b1ConfigTable().entries[b1ConfigKeyIndex("MENUE", 5)].openDb;
    }
    if (bnOpenMenuDb(menuDb) != 0) return init3Fail("ﾒﾆｭｰDBの内容が不正です。", 5, previous);
    if (const std::string env = keyValue("KANKYOU"); !env.empty()) {
        b1svld(env.c_str());
    } else if (b1CreateMainWindow() != 0) {
        return init3Fail("Windowが開けません。", 2, previous);
    }
    int32_t mainWindow = 0, kind = 0;
    bxMainWindowNumber(&mainWindow);
    bxWindowKind(mainWindow, &kind);
    if (kind < 0) {
        // The display menu's two items switch windows of their own: they go
        // only when the guidance line is drawn into the status bar.
        int32_t guideKind = 0;
        bxWindowKind(kGuideWindow, &guideKind);
        if (guideKind < 0) {
            deleteNativeItem("表示", "ガイダンスメッセージ");
            deleteNativeItem("表示", "キーイン表");
        }
        b1StatusCoordinates();
    }
    s.awUpdateClientRect();
    s.aoSizeBuffers();
    s.aqSnapBufferInit();
    s.b0SelectionInit();
    b1OpenStartWindows();
    if (s.aoiset() != 0) m_azcout("AOISET ERROR", "");
    if (B1ZOKU() != 0) m_azcout("B1ZOKU ERROR", "");
    if (s.apInitHatches() != 0) m_azcout("APINITHP ERROR", "");
    s.myClearClipboardState();
    if (openSessionWorkDb() != 0) m_azcout("B1TMOP ERROR", "");
    if (bnInitFunctionList() != 0) m_azcout("BSINIT ERROR", "");
    // The drawings the display settings listed were read before the menus existed.
    b1RecentMenuBuild();
    bnShowStartMenus();
    int32_t ignored = 0;
    if (previous) m_a5xvcb(previous, &ignored);
    return 0;
}

// An absent key or a value that begins with a blank or a NUL means there is no file to run and
// counts as success. Otherwise azerr of the failed run is returned; mainDriver has messages for 1,
// 2, 3 and 5, and the program goes on whatever the number.
int32_t b1RunInitFile(void)
{
    const int32_t index = b1ConfigKeyIndex("INIT", 4);
    if (index < 0) return 0;
    const ConfigKey& e = b1ConfigTable().entries[index];
    if (e.value[0] == ' ' || e.value[0] == '\0') return 0;
    const std::string name = keyValue("INIT");
    if (acRunCommandFile(name.c_str(), static_cast<int32_t>(name.size())) != 0) return azerr;
    return 0;
}

void b1DisableAbsentMenus(void)
{
    struct Pair {
        const char* menu;
        std::vector<const char*> items;
    };
    const Pair pairs[] = {
        {"ウィンMENU", {"検討中"}},
        {"ﾚﾝﾀﾞﾘﾝｸﾞ", {"レイトレーシング"}},
        {"ファイル", {"印刷", "ＤＸＦ出力", "POV-Ray出力"}},
        {"エクスポート", {"ＤＸＦ出力", "ＳＸＦ出力", "ＰＤＦ出力", "POV-Ray出力"}},
        {"編集", {"イメージコピー"}},
        {"設定", {"パスワード", "特別フォント"}},
        {"TOOLBAR", {"レンダリング"}},
        {"TOOLJ-IO", {"印刷", "ＤＸＦ出力", "POV-Ray出力"}},
    };
    // Menus and items that are not found are passed over without a message, so the table may name
    // entries that a given menu database does not have. In each menu the first item of the name is
    // the one disabled.
    for (const Pair& p : pairs) {
        const int32_t menu = menuOf(p.menu);
        if (menu == 0) continue;
        for (const char* name : p.items)
            if (const int32_t item = firstItem(menu, name); item != 0) bnSetItemDisabled(menu, item, 1);
    }
}

// Takes the session down from the drawings to the databases beneath them. A step that fails is
// noted in failure and the next one still runs, so a later failure replaces an earlier one. Each
// step is entered in gTermSteps before its work begins, so the last entry shows how far the end
// came.
int32_t B1TERM(void)
{
    const ShellServices& s = shellServices();
    gTermSteps.clear();
    int32_t failure = 0;
    // While the strips are still up: those shown now come back at the next start.
    if (const int32_t index = b1ConfigKeyIndex("MENUE", 5); index >= 0 && b1ConfigTable().entries[index].openDb != 0)
        b1KeepMenuLayout();
    b1CloseDrawingsAtEnd();
    term("parts databases");
    // Goes over four slots although start-up names two of them, so databases opened later in the
    // others are closed too.
    for (int32_t slot = 1; slot <= 4; ++slot)
        if (const int32_t r = kv::parts::api().abCloseDbSlot(slot, "CANCEL"); r != 0) {
            report("B1TERM", 10051, r);
            failure = r;
        }
    term("session work database");
    // The attribute catalogues' key files live in the session's work
    // database: they go before it does.
    kv::attributes::api().arCloseKeyFiles(0);
    if (const int32_t r = b1CloseSessionWorkDb(); r != 0) failure = r;
    term("stacked sub-windows");
    {
        WindowPool& pool = bxWindowPool();
        // Walks from the top of the stack down with an index taken at the start, so entries that
        // disappear as windows close do not shift those still to come. Entries can be negative,
        // and the window number is their absolute value.
        for (int32_t i = pool.openCount; i-- > 0;) bxCloseWindow(std::abs(pool.openStack[static_cast<size_t>(i)]));
    }
    term("module memory");
    kv::materials::api().bcFreeTables();
    b4IntFileFreeTables();
    b1CloseMainWindow();
    s.apFreeHatches();
    s.aoFreeSnapFigures();
    term("display settings");
    kv::shell::shellDisplayFileHooks().saveDisplaySettings(0x79C);
    term("menu database");
    // The toolbars are saved while the menu database is still open, then the menu module lets go
    // of it, and after that its files are closed and the work copy deleted.
    if (const int32_t index = b1ConfigKeyIndex("MENUE", 5); index >= 0 && b1ConfigTable().entries[index].openDb != 0) {
        s.bnSaveToolbars();
        bnCloseMenuDb();
        closeKeyDb("MENUE", 10050, failure);
    }
    term("message catalogue");
    azmClose("CANCEL");
    s.myClearClipboardState();
    s.awEnd();
    term("configuration database");
    if (b1ConfigKeyIndex("CONFIG", 6) >= 0) {
        // The window pool and the window module use this database, so both are detached before it
        // closes, and gConfigDb is cleared so that b1ConfigDb does not hand out a closed number.
        bxResetWindowPool();
        bxSetWindowDatabase(0);
        closeKeyDb("CONFIG", 10059, failure);
        gConfigDb = 0;
        b0ConfigDbSet(0);
    }
    term("releases");
    m_azLogFileClose();
    acCompilerReset();
    acCompilerFree();
    s.b1FreeExternalLibraries();
    bnFreeToolbars();
    bnFreeKeyTables();
    b1ReleaseSaverHandles();
    s.b0SelectionFree();
    s.aqSnapBufferFree();
    agFreeBuffer();
    s.aoFreeDisplayBuffers();
    b0ReleaseImageLists();
    if (failure != 0) {
        // Moves the failure clear of the step digit: a failure of 3 gives 3002.
        azerr = failure * 1000 + 2;
        return azerr;
    }
    return 0;
}

int32_t mainDriver(void)
{
    const ShellServices& s = shellServices();
    b1ResetDriver();
    b1SetTitle();
    if (const int32_t r = b1Init1(); r != 0) {
        m_aziout1("B1INIT1 ERROR", r);
        return fatalEnd();
    }
    {
        // The dock bars take the colour of inactive window borders.
        const uint32_t border = kvui::getSysColor(kvui::COLOR_INACTIVEBORDER);
        // The colour holds its three parts lowest byte first: 0xC8D0D4 is passed on as 212, 208,
        // 200.
        kv::materials::api().bcSetFrameColour(static_cast<int32_t>(border & 0xFF),
                                              static_cast<int32_t>((border >> 8) & 0xFF),
                                              static_cast<int32_t>((border >> 16) & 0xFF));
    }
    load_event_hooks();
    if (hookSystemStart() != 0) return fatalEnd();
    myRegisterDockBarClass();
    if (const int32_t r = b1Init2(); r != 0) {
        m_aziout1("B1INIT2 ERROR", r);
        return fatalEnd();
    }
    if (const int32_t r = b1Init3(); r != 0) {
        m_aziout1("B1INIT3 ERROR", r);
        return fatalEnd();
    }
    b1RefreshCaption();
    b1DisableAbsentMenus();
    // After the settings, whose keys stay as the user set them.
    b1LoadShortcutFiles();
    requestDrawingMode();
    // Nothing can be taken back yet: undo and redo start greyed.
    undo_menu_refresh(0);
    s.awSetStartFlag(1);
    s.aoSetStartFlag(1);
    s.b1UndoRegisterSlots();
    if (hookSystemInit() != 0) return fatalEnd();
    // The program must be on the stack before the loop first asks for a command, and before the
    // INIT file runs. The search is done once per run because b1ResetDriver has set the number to
    // 0.
    if (gKlvmain == 0) findProgram("KLVMAIN", &gKlvmain);
    if (gKlvmain == 0) {
        m_aziout1("ACFIND ERROR", 0);
        return fatalEnd();
    }
    if (const int32_t r = pushProgram(gKlvmain); r != 0) {
        m_aziout1("ACPUSH ERROR", r);
        return fatalEnd();
    }
    switch (const int32_t r = b1RunInitFile()) {
    case 1: report("KLVMAIN", 10020, r); break;
    case 2: report("KLVMAIN", 10021, r); break;
    case 3: report("KLVMAIN", 10022, r); break;
    case 5: report("KLVMAIN", 10099, r); break;
    default: break;
    }
    int32_t status = 0, event = 0, pick = 0;
    for (;;) {
        // The one place where the loop ends normally, between two commands. A command that asks
        // for the end is thus completed first, and no backup is started after the request.
        if (gShutdown || gEndRequested) return shutdown();
        b1AutoBackup();
        // Built anew for each turn, so count, addresses and kinds of one command do not reach the
        // next.
        HostCommand c;
        status = nextCommand(&c.number, &c.count, c.addresses, c.kinds);
        int32_t* version = versionVariable();
        if (c.count > 20) {
            // The command is dropped; ending the program here would lose unsaved work.
            m_aziout1("COMMAND OVERFLOW", c.count);
            report("KLVMAIN", 10019, c.count);
            continue;
        }
        if (status == 1) {
            acDumpBuffers(1);
            // The push is an argument of the message call, so it would go if the message were
            // removed. KLVMAIN is put back on the stack to give the next turn a program to read
            // from, and the message goes out for a successful push as well.
            report("KLVMAIN", 0, pushProgram(gKlvmain));
            continue;
        }
        if (status == 2 || status == 4) {
            report("KLVMAIN", status == 2 ? 10018 : 10019, status);
            continue;
        }
        if (status != 3) {
            // A new command starts without the last one's pending point input.
            s.aqInputNewCommand();
            // The returned status is replaced by nextCommand on the next turn before anything
            // reads it. A command that fails must therefore report the failure itself or store it
            // in one of its arguments.
            status = b1Dispatch(c, status, &event, &pick);
            // A drawing found damaged by the command is closed unwritten; the
            // program goes on.
            b1CloseDamagedDrawings();
            requestDrawingMode();
            continue;
        }
        // Waiting for input, until a line or a pick arrives.
        bool arrived = false;
        // Leaving by break, without an arrival, sends the outer loop back to nextCommand: this is
        // how queued menu scripts are picked up, and how a typed mode change or a refused line
        // ends the wait. A continue stays in the wait.
        while (!arrived && !gEndRequested) {
            if (b1MenuMode() == 1) {
                if (gMenuShown != 1 && openIdleMenus(version)) break;
                const ScriptBetweenCommands between;
                if (b1MenuPointWait(&event, &pick) != 0) continue;
                b1MenuWaitPress(event, pick);
                // A press in another window, for example event -4 with pick 1, has just switched
                // windows and is not input for a command, so the wait goes on. Pick 999 or a
                // positive event ends it.
                arrived = pick == 999 || event > 0;
                continue;
            }
            azmGuideSet(316);
            char line[kTextBuffer];
            int32_t length = 0;
            const int32_t r =
                kv::shell::api().readKeyinLine("NORIX CAD KEYIN WINDOW", "COMMAND>", "", 0, line, 80, &length);
            azmGuideClear();
            if (r != 0) continue;  // no line: wait again in the same mode
            // An empty line is the way from the key-in line back to the menus: with menuMode 0 the
            // toggle sets it to 1.
            if (length == 0) {
                b1ToggleMenuMode();
                break;
            }
            const int32_t q = acQueueCommandText(line, length);
            // Results 1 to 3 are refused lines and map to messages 10020 to 10022. Another result
            // counts as queued, and nextCommand finds the text on the next turn.
            if (q >= 1 && q <= 3) {
                report("KLVMAIN", 10019 + q, q);
                break;
            }
            // A typed line brings no point or pick, so the values of the last menu wait are
            // overwritten; otherwise an old event 70 could still be taken for input by the
            // commands that follow.
            event = 0;
            pick = -1;
            arrived = true;
        }
        if (arrived && status == 0 && pick != 999 && event == 70) status = s.B0MAIN(&event, &pick);
    }
}

int32_t b1WinMain(void)
{
    // The window classes come first, and a failure here returns 1 before the fault guard or the
    // driver has started.
    if (myRegisterClasses(1, 0, "", 1, nullptr) != 1) return 1;
    b1InstallFaultGuard();
    const int32_t status = mainDriver();
    // A test script that could not be carried out fails a run that ended well.
    return status != 0 ? status : b1ScriptExitStatus();
}

}  // extern "C"
