// Binds model display and the shell into each other's tables, neither
// linking the other: the start-up's storage limits and reservation, the
// display settings record and the element-index entries of the shell; the
// undo core's display journal, restore records, numbered messages, display
// settings and progress in the view core's.
#include "displaybind.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/painting.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "shell/displayfile.h"
#include "shell/driver.h"
#include "shell/progress.h"
#include "shell/screenblocks.h"
#include "shell/services.h"
#include "shell/undo.h"
#include "solid/services.h"
#include "view/boxcache.h"
#include "view/dispjournal.h"
#include "view/keyset.h"
#include "view/memlimits.h"
#include "view/register.h"
#include "view/services.h"
#include "view/subst.h"
#include "window/glformat.h"
#include "window/modal.h"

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

// The shell's put of a member record into the display set of a window's entry.
int32_t shellPutMember(int32_t window, const int32_t* entry, const int32_t* member, int32_t)
{
    int32_t e[5], found = 0;
    aoIdxLookupAny(1, window, entry[0], e, &found);
    if (!found || e[4] == 0) return 1;
    int32_t rec[11];
    std::memcpy(rec, member, sizeof rec);
    return aoIdxPutOver(e[4], rec, 1);
}

}  // namespace

int32_t shellWinContents(int32_t window, WinContents* contents)
{
    contents->value = aoWinDisplayValue(window);
    contents->entries.clear();
    const KeySetNo ks = aoIdxWinSet(window);
    std::vector<int32_t> entries, recs;
    if (ks == 0 || aoIdxWinSize(window) == 0 || !kvview::keySetRecords(ks, &entries)) return 0;
    for (std::size_t i = 0; i + 5 <= entries.size(); i += 5) {
        WinContentsEntry e;
        std::copy(entries.begin() + std::ptrdiff_t(i), entries.begin() + std::ptrdiff_t(i + 5), e.words.begin());
        recs.clear();
        if (e.words[4] != 0 && kvview::keySetRecords(e.words[4], &recs))
            for (std::size_t k = 0; k + 11 <= recs.size(); k += 11) e.elements.emplace_back(recs[k], recs[k + 7]);
        contents->entries.push_back(std::move(e));
    }
    return 0;
}

namespace {

int32_t restoreCallback(int32_t (*restore)(const int32_t*, int32_t), const int32_t* words, int32_t n)
{
    return undo_add_restore_callback(restore, nullptr, words, n);
}

}  // namespace

void bindModelDisplay()
{
    ShellServices shell = shellServices();
    KV_BIND(shell, aoSizeBuffers, sizeBuffers);
    KV_BIND(shell, aoDisplaySettingsSave, settingsSave);
    KV_BIND(shell, aoDisplaySettingsLoad, settingsLoad);
    KV_BIND(shell, aoIdxLookup, shellLookup);
    KV_BIND(shell, alect3, shellRegister);
    KV_BIND(shell, aouRec, aouRec);
    KV_BIND(shell, aoSetStartFlag, aoSetStartFlag);
    KV_BIND(shell, aoIdxPutOver, shellPutMember);
    KV_BIND(shell, aoIdxPutAll, aoIdxPutAll);
    KV_BIND(shell, aoSetWinDisplayValue, aoSetWinDisplayValue);
    KV_BIND(shell, alSubstSave, alSubstSave);
    setShellServices(&shell);

    ViewServices view = awViewServices();
    KV_BIND(view, displayJournalAppend, undo_display_journal_append);
    KV_BIND(view, displayJournalSize, undo_display_journal_size);
    KV_BIND(view, displayJournalRead, undo_display_journal_read);
    KV_BIND(view, displayJournalWrite, undo_display_journal_write);
    KV_BIND(view, addRestoreCallback, restoreCallback);
    KV_BIND(view, messageBox, [](int32_t number) {
        int32_t answer = 0;
        messageBoxByNumber(number, 1, 1, 1, &answer);
    });
    KV_BIND(view, saveDisplaySettings, b1SaveDisplaySettings);
    // The display's progress level nests in the shell's.
    KV_BIND(view, progressBegin, b1ProgressBegin);
    KV_BIND(view, progressStep, b1ProgressStep);
    KV_BIND(view, progressEnd, b1ProgressEnd);
    KV_BIND(view, progressDepth, b1ProgressDepth);
    KV_BIND(view, progressPosition, b1ProgressPosition);
    awSetViewServices(&view);
}

}  // namespace klvstart
