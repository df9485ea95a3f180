// Binds model display: the start-up's storage limits and reservation, the
// display settings record, the element-index entries of the shell, the view
// core and the structural grid, and the display journal of the undo core.
#include "displaybind.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "shell/services.h"
#include "shell/undo.h"
#include "solid/services.h"
#include "view/dispjournal.h"
#include "view/keyset.h"
#include "view/memlimits.h"
#include "view/register.h"
#include "view/services.h"

namespace klvstart {

namespace {

// The limits follow the machine, then both pools are reserved before any
// drawing can be open, so a refused reservation stops with nothing to lose.
void sizeBuffers()
{
    aoMemLimits();
    aoKeySetReserve();
}

int32_t settingsSave(int64_t* at, int32_t room, int32_t* written)
{
    int32_t count = 0;
    const int32_t r = aoFitSwitchSave(reinterpret_cast<int32_t*>(at), room, &count);
    *written = r == 0 ? count : 0;
    return r;
}

void settingsLoad(const int64_t* record, int32_t units)
{
    aoFitSwitchRestore(reinterpret_cast<const int32_t*>(record), units);
}

int32_t shellLookup(int32_t window, int32_t key, int32_t* entry, int32_t* found)
{
    aoIdxLookup(window, key, entry, found);
    return 0;
}

// A restored window's entries (5 words each, count of them).
int32_t shellRegister(int32_t window, const int32_t* entries, int32_t count)
{
    if (count <= 0) return 0;
    std::vector<int32_t> copy(entries, entries + 5 * count);
    return alect3(window, copy.data(), count);
}

int32_t readIndex(int32_t n, int32_t* entries, int32_t capacity, int32_t* count)
{
    *count = aoIdxEntryCount(n);
    if (*count == 0) return 0;
    std::vector<int32_t> all(static_cast<std::size_t>(*count) * 5);
    int32_t got = 0, cursor = 0, total = 0;
    do {
        alesstA(n, all.data() + total * 5, *count - total, &got, &cursor);
        total += got;
    } while (cursor != 0 && got > 0 && total < *count);
    *count = total;
    std::memcpy(entries, all.data(), sizeof(int32_t) * 5 * static_cast<std::size_t>(std::min(total, capacity)));
    return total > capacity ? 1 : 0;
}

void registerIndex(int32_t n, const int32_t* entries, int32_t count)
{
    shellRegister(n, entries, count);
}

int32_t solidList(int32_t mode, int32_t kind, int32_t window, int32_t* entries, int32_t capacity,
                  int32_t* count, int32_t* cursor)
{
    alesst(mode, kind, window, entries, capacity, count, cursor);
    return 0;
}

int32_t solidListAll(int32_t list, int32_t* elements, int32_t capacity, int32_t* count, int32_t* cursor)
{
    aoIdxListAll(list, elements, capacity, count, cursor);
    return 0;
}

}  // namespace

void bindModelDisplay()
{
    ShellServices shell = shellServices();
    shell.aoSizeBuffers = sizeBuffers;
    shell.aoDisplaySettingsSave = settingsSave;
    shell.aoDisplaySettingsLoad = settingsLoad;
    shell.aoIdxLookup = shellLookup;
    shell.alect3 = shellRegister;
    shell.aouRec = aouRec;
    setShellServices(&shell);

    ViewServices view = awViewServices();
    view.readElemIndex = readIndex;
    view.registerElemIndex = registerIndex;
    view.displayJournalAppend = undo_display_journal_append;
    view.displayJournalSize = undo_display_journal_size;
    view.displayJournalRead = undo_display_journal_read;
    view.displayJournalWrite = undo_display_journal_write;
    view.aoSetNoJournal = aoSetNoJournal;
    awSetViewServices(&view);

    SolidServices solid = kv::solid::services();
    solid.alesst = solidList;
    solid.aoIdxListAll = solidListAll;
    a8SetSolidServices(&solid);
}

}  // namespace klvstart
