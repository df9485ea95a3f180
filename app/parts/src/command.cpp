// The parts command loop and the helpers its commands share.
//
// Invariants
//  - ABMAIN leaves the program stack as it found it, on every way out.
//  - A number the table does not list reports 10025 and ends the loop.
//  - The options a command changes for its handler are given back after it.
#include "parts/command.h"
#include "parts/dbdelete.h"
#include "parts/decompose.h"
#include "parts/dbmaintain.h"
#include "parts/maintain.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "forms/target.h"
#include "hlwaz/codepage.h"
#include "parts/current.h"
#include "parts/listwindow.h"
#include "parts/members.h"
#include "shell/services.h"
#include "window/events.h"
#include "hlwa4/namedset.h"
#include "hlwa4/relation.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/api.h"
#include "parts/copy.h"
#include "parts/names.h"
#include "parts/register.h"
#include "parts/replace.h"
#include "parts/slots.h"
#include "shell/driver.h"
#include "shell/undo.h"

namespace {

constexpr const char* kRoutine = "abmain";

// One instance serves the whole library, reached through state(). In options, the accessors and
// withOption use word 6 (selector 0) and word 7 (any other selector).
struct CommandState {
    int32_t options[8] = {0, 0, 0, 0, 0, 0, 1, 0};  // abKeepFramesOn starts on
    int32_t placementVariant = 0;
    int32_t command = 0;  // the command being run
    std::string chosenDb;
    // Blank-padded and not terminated. It has no initializer here, so state() and resetCommand
    // each fill it with blanks after making a fresh CommandState.
    char selectedName[24];
    int32_t selectedId = 0;
    // event and pick are the pointers ABMAIN was called with, held while its loop runs and null
    // otherwise; handlers that use them test for null first.
    int32_t* event = nullptr;
    int32_t* pick = nullptr;
};

CommandState& state()
{
    static CommandState s = [] {
        CommandState fresh;
        std::memset(fresh.selectedName, ' ', sizeof fresh.selectedName);
        return fresh;
    }();
    return s;
}

void resetCommand()
{
    state() = CommandState{};
    // The assignment above leaves the name as zero bytes, while readers expect blanks.
    std::memset(state().selectedName, ' ', sizeof state().selectedName);
}

void report(int32_t number, int32_t value) { b1Report(kRoutine, number, value); }

// A check before the command: 0 none, else the kind of abCheckClasses.
using Handler = void (*)();

// check is 0 for a command that runs without looking at the classes; 1 to 3 go to abCheckClasses,
// and the handler is skipped when that finds no suitable class.
struct CommandRow {
    int32_t number;
    int32_t check;
    Handler handler;
};

// Runs the handler with one option switched off. An option that was 1 is 1 again afterwards,
// whatever the handler did to it; an option with another value is not touched here, so a change
// the handler makes to it stays.
void withOption(int32_t word, Handler handler)
{
    int32_t& option = state().options[word];
    const bool was = option == 1;
    if (was) option = 0;
    handler();
    if (was) option = 1;
}

void writeSession(Handler handler)
{
    // The slot is settled before the session opens, so that the handler and both ends of the
    // bracket start from the slot of the current window.
    abSlotForCurrentWindow();
    abLibraryWriteBracket(1);
    handler();
    abLibraryWriteBracket(0);
}

void genericPart()
{
    int32_t first = 0, second = 0;
    abRegisterGenericPart(&first, &second);
}

// Command 206: the current slot's file written back and opened again read only.
void writeBack()
{
    azmGuideSet(783);
    const int32_t slot = abGetDbSlot();
    // The open class and the file name are noted before the close, because both are needed to
    // bring the slot back to the same place afterwards.
    const PartsDirCache* c = kv::parts::dirCache(2, slot);
    const int32_t item = c ? c->openItem : 0;
    char name[261] = {};
    int32_t length = 0;
    abSlotFileName(slot, name, 260, &length);
    // A failed write-back leaves the slot open, so the reopening below must be skipped and the
    // error reported instead.
    if (const int32_t r = abCloseDbSlot(slot, "OVER"); r != 0) {
        report(10012, r);
        azmGuideClear();
        return;
    }
    if (length > 0 && abOpenDbSlot(slot, name, length, 1) == 0 && item != 0) abOpenLibraryItemInSlot(item, slot);
    azmGuideSet(784);
}

void tool()
{
    int32_t spare = 0;
    // Stands in for both the event and the pick when no ABMAIN call has supplied them, so B1TOOL
    // gets valid pointers.
    int32_t none = 0;
    B1TOOL(state().event ? state().event : &none, &spare, state().pick ? state().pick : &none);
}

void nothing() {}

// Command 114: the picked set member's members edited in the drawing.
void setEdit()
{
    // The event that started the command goes in, and the one that ended the editing is handed
    // back to ABMAIN's caller; the window that comes back in source is dropped.
    int32_t source = 0, code = state().event ? *state().event : 0;
    abstoki(&source, &code);
    if (state().event) *state().event = code;
}

// The lambdas capture nothing, so they convert to Handler while fixing arguments and discarding
// results. Numbers 109, 802 and 803 are listed with an empty handler because an unlisted number
// would end the command loop.
constexpr CommandRow kCommands[] = {
    {101, 0, &abRegisterMode2},
    {102, 0, &abRegisterMode1},
    {103, 2, [] { ABYNMM(); }},
    {104, 2, [] { ABYBUM(); }},
    {105, 2, [] { ABYDLM(); }},
    {106, 1, [] { ABYDBM(); }},
    {107, 3, [] { ABYJIT(); }},
    {108, 2, [] { abYOKI(0); }},
    {109, 0, &nothing},
    {110, 0, [] { ABYCHM(); }},
    {111, 2, [] { abYOKI(1); }},
    {112, 2, [] { abYOKI(2); }},
    {113, 1, [] { abRenameClass(); }},
    {114, 2, &setEdit},  // edit a set member in the drawing
    {115, 0, [] { withOption(6, &abRegisterMode1); }},
    {116, 3, [] { withOption(7, [] { ABYJIT(); }); }},
    {117, 0, &abRegisterMode4},
    {201, 0, [] { ABYNMH(); }},
    {202, 0, [] { ABYBUH(); }},
    {203, 0, [] { writeSession([] { abDeleteDbPart(); }); }},
    {204, 0, [] { writeSession([] { abDeleteDbClass(); }); }},
    {205, 0, [] { ABYCMH(); }},
    {206, 0, &writeBack},
    {207, 0, [] { writeSession(&genericPart); }},
    {802, 0, &nothing},
    {803, 0, &nothing},
    {804, 0, &tool},
};

const CommandRow* rowOf(int32_t number)
{
    // Numbers 801 and 805 to 900 share one row and 802 to 804 come from the table: 850 toggles the
    // menu mode, 804 runs the tool. A null result makes ABMAIN stop.
    if (number == 801 || (number >= 805 && number <= 900)) {
        static constexpr CommandRow toggle{801, 0, &b1ToggleMenuMode};
        return &toggle;
    }
    for (const CommandRow& r : kCommands)
        if (r.number == number) return &r;
    return nullptr;
}

}  // namespace

KV_LIBRARY_RESET(kvparts_command, 10, resetCommand)

extern "C" {

int32_t ABMAIN(int32_t* event, int32_t* pick)
{
    CommandState& s = state();
    s.event = event;
    s.pick = pick;
    abSlotForCurrentWindow();
    abSelectDbSlot(abGetDbSlot());
    int32_t program = 0;
    // Both early returns come before a program has been pushed successfully, so they must not
    // reach the pullProgram at the end.
    if (findProgram("ABMAIN", &program) != 0 || program == 0) {
        report(10018, 0);
        return 0;
    }
    if (const int32_t r = pushProgram(program); r != 0) {
        report(10023, r);
        return 0;
    }
    for (;;) {
        int32_t number = 0, count = 0, kinds[56] = {};
        void* addresses[56] = {};
        const int32_t status = nextCommand(&number, &count, addresses, kinds);
        // Status 5 asks for another round; 1 and 3 end the loop silently, 2 and 4 end it with a
        // report, and any other nonzero status also ends it silently. Leaving is by break, never
        // by return, so that the pushed program is pulled.
        if (status == 5) continue;
        if (status == 1 || status == 3) break;
        if (status == 2 || status == 4) {
            report(status == 2 ? 10018 : 10019, status);
            break;
        }
        if (status != 0) break;
        // Too many arguments ends the loop; the session goes on.
        if (count > 20) {
            report(10024, count);
            break;
        }
        // This must come before the table lookup: 999 falls in group 9, which has no row, and
        // would end the loop with 10025.
        if (number == 999) continue;
        // Subtracting 1 puts the round hundred in the group below it: 101 to 200 give 1, 201 to
        // 300 give 2, and 801 to 900 give 8.
        const int32_t group = (number - 1) / 100;
        const CommandRow* row = group == 1 || group == 2 || group == 8 ? rowOf(number) : nullptr;
        if (!row) {
            report(10025, 0);
            break;
        }
        if (row->check != 0) {
            int32_t enough = 0;
            // A missing class refuses just this command; the loop goes on to the next one.
            if (abCheckClasses(row->check, &enough) == 0) {
                report(10111, 0);
                continue;
            }
        }
        s.command = number;
        row->handler();
        s.command = 0;
    }
    azmGuideClear();
    if (const int32_t r = pullProgram(); r != 0) report(10023, r);
    // The pointers belong to the caller and may be gone after the return.
    s.event = s.pick = nullptr;
    return 0;
}

// Walks the classes of the drawing's directory and stops at the first that suits. Check 1 takes an
// unreserved class even when empty, check 2 an unreserved class with parts, and check 3 a class
// with parts whose reserved code is not 3. So a reserved class of code 1 holding parts satisfies
// check 3 but not 1 or 2. Without a built directory cache the answer is 0.
int32_t abCheckClasses(int32_t check, int32_t* result)
{
    *result = 0;
    const PartsDirCache* c = kv::parts::dirCache(1, abGetDbSlot());
    if (!c || c->database == 0) return 0;
    // The record calls below work on the current database, so the drawing's is made current for
    // the length of this function.
    kv::parts::DbScope scope(c->database);
    if (kv::parts::recordType(c->directory) != 2) return 0;
    int32_t cursor = 0;
    do {
        int32_t cls = 0, n = 0;
        m_a4sf(c->directory, kv::parts::kMembers, &cls, 1, &n, &cursor);
        // In a do-while, continue goes to the cursor test, so a skipped entry still moves on and
        // the walk ends when the cursor returns to 0.
        if (n != 1 || kv::parts::recordType(cls) != 2) continue;
        char name[24];
        int32_t length = 0;
        // Reading the name may set azerr; the old value is put back so that a mere check leaves no
        // error behind.
        const int32_t saved = azerr;
        m_a5gnam(cls, name, 24, &length);
        azerr = saved;
        length = std::clamp(length, 0, 24);
        const int32_t reserved = abIsReservedClass(name, length);
        const bool parts = m_a4sfn(cls, kv::parts::kMembers) > 0;
        const bool texture = reserved == 3;
        if ((check == 1 && reserved == 0) || (check == 2 && reserved == 0 && parts) ||
            (check == 3 && !texture && parts)) {
            *result = 1;
            return 1;
        }
    } while (cursor != 0);
    return 0;
}

void abGetPartsOption(int32_t selector, int32_t* value) { *value = state().options[selector == 0 ? 6 : 7]; }
void abSetPartsOption(int32_t selector, int32_t value) { state().options[selector == 0 ? 6 : 7] = value; }

void abSetPlacementVariant(int32_t value) { state().placementVariant = value; }
int32_t abGetPlacementVariant(void) { return state().placementVariant; }

void abRegisterMode1(void)
{
    int32_t part = 0;
    abycrt(1, nullptr, 0, &part);
}
void abRegisterMode2(void)
{
    int32_t part = 0;
    abycrt(2, nullptr, 0, &part);
}
void abRegisterMode4(void)
{
    int32_t part = 0;
    abycrt(4, nullptr, 0, &part);
}

int32_t abMakePartOfElements(const int32_t* keys, int32_t count, int32_t* part)
{
    abSlotForCurrentWindow();
    // Goes through the PartsApi entry, whereas the mode 1, 2 and 4 wrappers call abycrt directly.
    return kv::parts::api().abycrt(3, keys, count, part);
}

void abRegisterGenericPart(int32_t* first, int32_t* second)
{
    *first = 0;
    *second = -1;
    // The parts kind is switched to 2 for the registration and given back as the last step; there
    // is no return in between.
    const int32_t kind = abGetPartsKind();
    abSetPartsKind(2);
    // The part is first made in the drawing inside this undo step, copied to the file, and then
    // removed by undo_abort. The copy has to come before the abort, since it reads the drawing's
    // part.
    undo_begin("汎用部品登録");
    int32_t part = 0;
    const int32_t made = abycrt(4, nullptr, 0, &part);
    // The new part goes into the chosen parts-database file.
    char file[261] = {};
    int32_t length = 0;
    // A name too long for the buffer gives a negative length, which fails the length test below,
    // so nothing is copied and *first stays 0.
    abChosenDbName(file, 259, &length);
    while (length > 0 && file[length - 1] == ' ') --length;
    if (made == 0 && part > 0 && length > 0) {
        const int32_t slot = abGetDbSlot();
        if (abOpenDbSlot(slot, file, length, 2) == 0) {
            int32_t copy = 0;
            // The file is marked here when a write session is open, as it is under command 207;
            // the end of that session then writes it.
            if (abCopyToDb(part, &copy) == 0 && (kv::parts::writeSessionFlags() & 1) != 0)
                kv::parts::markLibraryChanged();
            *first = copy;
        }
    }
    // The drawing is left as it was.
    undo_abort();
    abSetPartsKind(kind);
}

void abChosenDbName(char* buffer, int32_t size, int32_t* length)
{
    const std::string& n = state().chosenDb;
    const int32_t total = static_cast<int32_t>(n.size());
    // A short buffer gets as many bytes as fit and the full length negated: a 30-byte name with
    // size 24 gives 24 bytes and -30. A name that fits is followed by one blank if there is room,
    // never by a terminator.
    if (total > size) {
        std::memcpy(buffer, n.data(), static_cast<size_t>(std::max(size, 0)));
        *length = -total;
        return;
    }
    std::memcpy(buffer, n.data(), n.size());
    if (total < size) buffer[total] = ' ';
    *length = total;
}

void abSetChosenDbName(const char* name, int32_t length)
{
    // A null name clears the choice; a length outside 0 to 260 is clamped.
    state().chosenDb.assign(name ? name : "", static_cast<size_t>(name ? std::clamp(length, 0, 260) : 0));
}

void abCloseHelpWindow(void) { bxCloseWindow(15); }

void abCloseGridWindows(void)
{
    bxCloseWindow(179);
    bxCloseWindow(208);
}

void abClosePopupWindow(void) { kv::parts::closeIfOpen(285); }

void abResetSelection(void)
{
    bxCloseWindow(5);
    std::memset(state().selectedName, ' ', sizeof state().selectedName);
    state().selectedId = 0;
}

// windows selects 1 the parts list, 2 window 33, 0 both. Item 0 keeps the class already open, and
// item is ignored for windows 2. With windows 0, failure 120 returns while the parts list is
// already showing.
int32_t abOpenInputWindows(int32_t item, int32_t windows)
{
    abSetPartsKind(1);
    if (windows == 0 || windows == 1) {
        const int32_t slot = abGetDbSlot();
        if (item != 0 && abOpenItemInSlot(1, item, slot) != 0) return kv::fail(102);
        if (abShowPartsList(3, 3) != 0) return kv::fail(102);
    }
    if (windows == 0 || windows == 2) {
        if (bxOpenWindow(33) != 0 || bxhdsp(33) != 0) return kv::fail(120);
    }
    return 0;
}

void abCloseInputWindows(void)
{
    abClosePartsList();
    abResetSelection();
    kv::parts::closeIfOpen(33);
}

void abSelectedPart(char* name24, int32_t* id)
{
    // Copies the full 24 bytes, blanks included, so the caller's buffer must hold that many.
    std::memcpy(name24, state().selectedName, sizeof state().selectedName);
    *id = state().selectedId;
}

void abGetOpenItems(int32_t slot, int32_t* drawingItem, int32_t* libraryItem)
{
    const PartsDirCache* a = kv::parts::dirCache(1, slot);
    const PartsDirCache* b = kv::parts::dirCache(2, slot);
    *drawingItem = a ? a->openItem : 0;
    *libraryItem = b ? b->openItem : 0;
}

// The list is both the result and the work queue: each entry's relation-8 records are read, and
// their relation-21 records are appended behind it, until the loop catches up with the end. Since
// a record is entered once, links that run in a circle still come to an end. An invalid starting
// record gives an empty list and 0.
int32_t abCollectLinked(int32_t record, int32_t capacity, int32_t* list, int32_t* count)
{
    *count = 0;
    if (capacity < 0) return kv::fail(1);
    int32_t n = 0;
    bool full = false;
    // Appends the relation-21 records of one record, each once.
    auto append = [&](int32_t from) {
        if (!kv::parts::validRecord(from)) return;
        int32_t cursor = 0;
        do {
            std::array<int32_t, 100> got{};
            int32_t k = 0;
            m_a4sf(from, 21, got.data(), 100, &k, &cursor);
            for (int32_t i = 0; i < k; ++i) {
                const int32_t r = got[static_cast<size_t>(i)];
                // Duplicates are passed over before the capacity test, so a full list fails only
                // when a new record turns up. With capacity 2, links A, B, A succeed; A, B, C fail
                // with A and B in the list and *count 2.
                if (std::find(list, list + n, r) != list + n) continue;
                if (n >= capacity) {
                    full = true;
                    return;
                }
                list[n++] = r;
            }
        } while (cursor != 0);
    };
    append(record);
    for (int32_t i = 0; i < n && !full; ++i) {
        if (!kv::parts::validRecord(list[i])) continue;
        int32_t cursor = 0;
        do {
            std::array<int32_t, 100> batch{};
            int32_t k = 0;
            m_a4sf(list[i], 8, batch.data(), 100, &k, &cursor);
            for (int32_t j = 0; j < k && !full; ++j) append(batch[static_cast<size_t>(j)]);
        } while (cursor != 0 && !full);
    }
    *count = n;
    return full ? kv::fail(1) : 0;
}

}  // extern "C"

namespace {

// The current part's name without trailing blanks; flag 0 for a database part.
int32_t takeSelected(char* name, int32_t size, int32_t* flag, int32_t* length)
{
    int32_t n = static_cast<int32_t>(sizeof abCurrentPartName);
    while (n > 0 && abCurrentPartName[n - 1] == ' ') --n;
    n = std::min(n, size);
    std::memcpy(name, abCurrentPartName, static_cast<size_t>(n));
    *length = n;
    // For any other part the flag keeps the 1 that ABYINH set at its start.
    if (abCurrentPart < 0) *flag = 0;
    return 0;
}

}  // namespace

// Waits until a name is typed or a part is picked. Returns 0 with *length above 0 for a name, 0
// with *length 0 when the user backs out, 1 when the input failed or ended, and 103 when a
// window's handler failed.
int32_t ABYINH(char* name, int32_t size, int32_t* flag, int32_t* length)
{
    if (size > 0) std::memset(name, ' ', static_cast<size_t>(size));
    *length = 0;
    *flag = 1;
    for (;;) {
        int32_t window = 0, event = 0;
        double point[3] = {};
        if (shellServices().aqPointSnap(&window, &event, point) != 0 || event == 999) return 1;
        if (event == kEvRightDown) return 0;
        if (event == kEvNone) continue;
        if (window < 1) {
            report(21015, 0);
            continue;
        }
        if (window == 151) continue;
        if (window == 33) {
            // Typing in window 33 is left alone until Enter; the text is then taken, limited to 24
            // bytes or the caller's size if smaller, and *flag stays 1.
            if (event != kEvEnter) continue;
            int32_t n = 0, p = 0, f = 0, count = 0;
            char16_t wide[64] = {};
            bxFocusTextW(&n, &p, &f, wide, static_cast<int32_t>(sizeof wide), &count);
            *length = kv::parts::typedName(wide, count, name, std::min(24, size));
            return 0;
        }
        int32_t result = 0;
        if (window == 5) {
            const int32_t st = abSideListEvent(window, event, &result);
            if (st == 3) return 0;
            if (st != 0) return 103;
        } else {
            azmGuidePush();
            int32_t st = ABMHYO(&window, &event, &result);
            azmGuidePop();
            // Status 6 is turned into a close: the window is hidden and the close test below
            // decides whether to go on.
            if (st == 6) {
                bxHideWindow(window);
                event = kEvClose;
                st = 0;
            }
            if (st != 0) return 103;
            if (event == kEvClose) {
                // Closing some other window while window 3 is open does not end the input; once
                // window 3 is gone there is nothing left to pick from, and the call returns
                // without a name.
                int32_t open = 0;
                bxWindowOpenState(3, &open);
                if (open == 0) return 0;
                continue;
            }
        }
        // A result that is not the current part is ignored, because takeSelected reads the current
        // part's name and not that of the result.
        if (result != 0 && result == abCurrentPart) return takeSelected(name, size, flag, length);
    }
}
