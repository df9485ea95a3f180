// Small tool commands: the image paste, the layer-table sort, the layer panel
// and guidance window switches and the main-window flag; the tool numbers the
// shell runs itself and the settings it keeps while their owners are not there.
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

#include "edit/api.h"
#include "forms/guidance.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "shell/files.h"
#include "shell/mainwin.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "shell/toolcmds.h"
#include "shell/undo.h"

namespace {

// Start values of the settings as their owners give them.
double startValue(int32_t window, int32_t item)
{
    static const std::map<std::pair<int32_t, int32_t>, double> starts = {
        {{37, 9}, 1.0},    {{36, 2}, 1.0},    {{36, 3}, 3.5},  {{36, 5}, 5.0},
        {{36, 13}, 1000.0}, {{36, 14}, 1000.0}, {{36, 4}, 1.0},
    };
    const auto it = starts.find({window, item});
    // A pair without an entry starts at 0.0: window 36, item 3 gives 3.5, while window 36, item 6
    // gives 0.0.
    return it == starts.end() ? 0.0 : it->second;
}

// Held inside the function, the map is built on first use and so is ready even for a call made
// during static initialisation.
std::map<std::pair<int32_t, int32_t>, double>& kept()
{
    static std::map<std::pair<int32_t, int32_t>, double> values;
    return values;
}

std::array<int32_t, 3>& keptColour()
{
    static std::array<int32_t, 3> rgb = {255, 0, 0};
    return rgb;
}

// Arguments count from 1. One that is missing, null or not of kind 1 reads as 0, so tool 116
// called without an argument becomes TEXBMP(0), the clipboard paste.
int32_t integerArg(int32_t k, int32_t count, void** addresses, const int32_t* kinds)
{
    if (k > count || kinds[k - 1] != 1 || !addresses[k - 1]) return 0;
    return *static_cast<int32_t*>(addresses[k - 1]);
}

// Runs either paste as one undo step. Any status other than 0 aborts the step, and the status
// itself goes no further.
void paste(bool clipboard, const char* path, int32_t length)
{
    undo_begin("イメージ貼り付け");
    const int32_t r = clipboard ? kv::shell::shellImagePasteHooks().pasteClipboard()
                                : kv::shell::shellImagePasteHooks().pasteFile(path, length);
    if (r != 0) undo_abort();
    else undo_end_plain();
}

}  // namespace

// A kept value wins over the start value even when it is 0.0. Looking one up adds nothing to the
// map.
double b1KeptSetting(int32_t window, int32_t item)
{
    const auto it = kept().find({window, item});
    return it == kept().end() ? startValue(window, item) : it->second;
}

void b1KeepSetting(int32_t window, int32_t item, double value) { kept()[{window, item}] = value; }

// The pointer gives write access to the three kept numbers. It stays valid for the whole run,
// because the reset assigns into the same array.
int32_t* b1KeptOverlayColour() { return keptColour().data(); }

void b1ResetKeptSettings()
{
    kept().clear();
    keptColour() = {255, 0, 0};
    b1PendingPixelFormat() = -1;
}

// True says that the number belongs to this switch, not that the tool succeeded; false means that
// nothing was done.
bool b1RunShellTool(int32_t sub, int32_t* window, int32_t* event, int32_t count, void** addresses,
                    const int32_t* kinds)
{
    switch (sub) {
    case 104: bvDistance(window, event); return true;
    case 105: bvvtst(); return true;
    case 106: BVCANG(); return true;
    case 116: TEXBMP(integerArg(1, count, addresses, kinds)); return true;
    case 141: B0BULH(window, event); return true;
    case 149: b0lhsort(); return true;
    case 215: b0ToggleLayerPanel(); return true;
    case 220: azmGuideWindowToggle(); return true;
    case 230: b1seti(window, event); return true;
    case 231: b1sete(window, event); return true;
    case 233:
        if (count >= 1 && kinds[0] == 1 && addresses[0]) b1MainWindowPlaced(static_cast<int32_t*>(addresses[0]));
        return true;
    default: return false;
    }
}

extern "C" {

// Takes the image from the clipboard for flag 0, otherwise from a waiting file of kind 7, and only
// without one from the file dialog.
KV_EXPORT void TEXBMP(int32_t flag)
{
    if (flag == 0) {
        paste(true, nullptr, 0);
        return;
    }
    char path[260] = {};
    int32_t length = 0;
    PendingFile& pending = b1PendingFile();
    if (pending.kind == 7) {
        // A path too long to hold is dropped; the paste of an empty name then fails.
        if (pending.length < 260) {
            length = std::max(pending.length, 0);
            std::memcpy(path, pending.path, static_cast<size_t>(length));
        }
        // Cleared before the paste, and also for a path that was too long, so a waiting file is
        // used up by one call.
        pending.kind = 0;
        paste(false, path, length);
        return;
    }
    char folder[260] = {};
    int32_t folderLength = 0;
    // A failed lookup counts as no folder. The length must be settled before the terminator is
    // written at that index.
    if (system_file_path("TEXBMP", 6, folder, 259, &folderLength) != 0) folderLength = 0;
    folder[folderLength] = '\0';
    if (folderLength > 0 && m_aicacc(folder, 0) != 0) folder[0] = '\0';
    azmGuideSetShow(505);
    const int32_t r = openFileDialogDefault(20, 0, folder[0] ? folder : nullptr, path, 259, &length);
    // The guidance goes away before the status is looked at, so a cancelled dialog does not leave
    // it on screen.
    azmGuideClear();
    if (r != 0) return;
    path[length] = '\0';
    int32_t separator = -1;
    const int32_t saved = azerr;
    // The folder is kept with its separator: for C:\pic\a.bmp the separator is at index 6 and 7
    // bytes are stored. This happens before the paste, so the folder is remembered even if the
    // paste fails.
    if (m_aayen(path, length, &separator) == 0) b1SetConfigValue("TEXBMP", 6, path, separator + 1);
    azerr = saved;  // a name without a folder is no error
    paste(false, path, length);
}

// Sorts the layer table by name in three stages: read ids and names, work out the order, write the
// ids back. Each early return comes before the write, so a failed read leaves the table as it was.
KV_EXPORT void b0lhsort(void)
{
    const ShellServices& s = shellServices();
    const int32_t kind = s.b1CurDocKind();
    int32_t table = 0, n = 0;
    if (s.b0LayerTable(kind, &table, &n) != 0 || table <= 0 || n <= 1) return;
    std::vector<int32_t> ids(static_cast<size_t>(n));
    int32_t got = 0;
    m_a4gdn(table, 1, n, ids.data(), &got);
    // A short read would leave zeros among the ids, and these would be written back as layers.
    if (got < n) return;
    // Names in fields of 40 bytes filled with zero bytes, compared byte-wise.
    constexpr size_t kKey = 40;
    // The zero fill puts a short name before a longer one that begins with it, AB before ABC. Byte
    // order also puts B before a.
    std::vector<unsigned char> keys(static_cast<size_t>(n) * kKey, 0);
    for (int32_t i = 0; i < n; ++i) {
        char name[kKey] = {};
        int32_t length = 0;
        if (kv::edit::api().b0LayerNameOf(kind, ids[size_t(i)], name, static_cast<int32_t>(kKey), &length) != 0) return;
        std::memcpy(&keys[size_t(i) * kKey], name, static_cast<size_t>(std::clamp(length, 0, int32_t(kKey))));
    }
    std::vector<int32_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Positions are sorted, not ids. Being stable, the sort keeps layers with equal keys in their
    // present order, so a second run finds nothing to change.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return std::memcmp(&keys[size_t(a) * kKey], &keys[size_t(b) * kKey], kKey) < 0;
    });
    bool same = true;
    std::vector<int32_t> sorted(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        // For ids 7, 3, 9 named C, A, B the order is 1, 2, 0 and the sorted ids are 3, 9, 7.
        sorted[size_t(i)] = ids[size_t(order[size_t(i)])];
        same = same && order[size_t(i)] == i;
    }
    // A table already in order makes no undo step and no redraw.
    if (same) return;
    undo_begin("レイヤー表並び替え");
    // The current layer is remembered by id, since its place in the table may change, and is set
    // again after the write.
    const int32_t current = s.b0GetCurLayerId();
    m_a4pdn(table, 1, n, sorted.data());
    kv::edit::api().b0RedrawDeferred();
    s.b0SetCurLayer(current);
    undo_end_plain();
}

KV_EXPORT void b0ToggleLayerPanel(void)
{
    const ShellServices& s = shellServices();
    // Read before the panel opens, so that the sheet current until then can be made current again
    // afterwards. Closing does not need this.
    const int32_t window = s.awGetCurWin();
    if (s.b0LayerPanelOpen() == 0) {
        s.b0LayerToolbar();
        kv::edit::api().b0RedrawDeferred();
        if (window != 0) s.cwSetCurrentSheet(window);
    } else {
        s.b0LayerTableToolbar();
    }
}

KV_EXPORT void b1MainWindowPlaced(int32_t* flags)
{
    if (flags) *flags = b1MainWinFlags();
}

}  // extern "C"
