// The schedule window's popups with their entries enabled by the selection
// and the chart's mode, and the in-place rename of a general row.
#include <cstring>
#include <string>

#include "forms/cells.h"
#include "forms/keyin.h"
#include "forms/messages.h"
#include "hlwaz/status.h"
#include "inputcore.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "schedule/paint.h"
#include "schedule/records.h"
#include "schedule/recording.h"
#include "state.h"
#include "window/events.h"

using kv::schedule::nameOf;
using kv::schedule::state;

namespace {

// Pairs a label, by which the popup's items are looked up, with the state to give them. The state
// is written both ways on every call, so a menu greyed for one selection is enabled again for the
// next.
struct Entry {
    const char* text;
    bool greyed;
};

// Greys or enables the popup's entries in their order; the set-up stops at
// an entry the popup lacks.
void setEntries(int32_t menu, std::initializer_list<Entry> entries)
{
    for (const Entry& entry : entries) {
        // One label may match several items, up to 16, and all those found get the same state.
        int32_t ids[16] = {}, n = 0, more = 0;
        bnFindItemsByName(menu, entry.text, static_cast<int32_t>(std::strlen(entry.text)), ids, 16, &n, &more);
        if (n <= 0) return;
        for (int32_t i = 0; i < n; ++i) bnSetItemDisabled(menu, ids[i], entry.greyed ? 1 : 0);
    }
}

}  // namespace

namespace kv::schedule::input {

// Keys the name in over the cell with the old name as the starting text, checks the result, then
// selects the row and repaints, whether or not the name was accepted.
int32_t renameRow(int32_t cellRow, bool* renamed)
{
    *renamed = false;
    ckViewState& v = state().view;
    // cellRow counts from 1 at the first row shown: with firstGeneral 10, cell row 3 is entry 12
    // of the general rows.
    const int32_t row = v.firstGeneral + cellRow - 1;
    if (cellRow < 1 || row < 0 || row >= v.generalCount) return 0;
    const int32_t record = v.general[row];
    const std::string old = nameOf(record, kCkNameCapacity);
    bxFrameCell(kWindow, 1, 5, cellRow, 1, 3, 4, 1);
    char buffer[256] = {};
    int32_t length = 0, window = kWindow, event = 0;
    const int32_t r = bxKeyInCell(kWindow, 1, 5, cellRow, 1, old.data(), static_cast<int32_t>(old.size()), buffer,
                                  sizeof buffer, &length, &window, &event);
    // Event 999 leaves before the name is stored and before the selection and the chart are
    // touched.
    if (event == 999) {
        azerr = 1;
        return 1;
    }
    // An empty key-in, a failed one or one ended by another event leaves the old name standing.
    if (r == 0 && event == kEvNone && length > 0) {
        const std::string name = cutName(buffer, std::min(length, static_cast<int32_t>(sizeof buffer)));
        // A special row's name is taken too: it would make the row one.
        const bool taken = ckSpecialRowKind(name.data(), static_cast<int32_t>(name.size())) != 0 ||
                           nameTaken(state().schedule, record, name, true);
        // An unchanged name is neither reported nor written, and renamed is set only when the
        // write succeeded.
        if (name != old && taken) azmShowError("ckhopn", 13702, 1);
        else if (name != old) *renamed = ckPutName(record, name.data(), static_cast<int32_t>(name.size())) == 0;
    }
    selectAlone(1, row, record);
    ckPaint();
    const ckSelectionState& s = ckSelection();
    // The repaint follows the marks selectAlone has shown, so the selection is inverted again over
    // the fresh rows.
    ckInvertSelection(s.kind, s.rows, s.ids, s.count);
    return 0;
}

}  // namespace kv::schedule::input

KV_BEGIN_C

int32_t ckRenameRowInPlace(int32_t cellRow)
{
    bool renamed = false;
    return kv::schedule::input::renameRow(cellRow, &renamed);
}

int32_t ckPopupMenu(int32_t count, int32_t window, int32_t pane, int32_t field)
{
    (void)pane;
    const char* name = field == 4                 ? "POPSCH3"
                       : field == 5 || field == 7 ? "POPSCH1"
                       : field == 6 || field == 8 ? "POPSCH2"
                                                  : nullptr;
    if (!name) return azerr = 1;
    int32_t menu = 0;
    // The 7 is the length shared by the three popup names above; a name of another length needs
    // this changed too.
    bnFindCommand(name, 7, &menu);
    if (menu == 0) return azerr = 1;
    const bool some = count > 0;
    if (field == 4) {
        const int32_t fit = state().view.fitMode;
        const bool timeSet = ckRecording().timeSet != 0;
        // Each fit mode greys its own entry and leaves the other two to be
        // chosen.
        setEntries(menu, {{"ｶﾚﾝﾄ時間表示", timeSet},
                          {"ｶﾚﾝﾄ時間非表示", !timeSet},
                          {"元に戻す", fit == 0},
                          {"全体表示", fit == 10},
                          {"週表示", fit == 6},
                          {"月表示", fit == 4}});
    } else if (field == 5 || field == 7) {
        const ckSelectionState& s = ckSelection();
        // Renaming needs exactly one general row: field 7 shares this popup, but its rows leave
        // the rename entry greyed.
        const bool oneGeneral = field == 5 && s.kind == 1 && count == 1;
        setEntries(menu, {{"新規", some}, {"削除", !some}, {"名称変更", !oneGeneral}});
    } else {
        // A new bar needs an empty selection, deletion needs at least one entry, and the
        // properties need exactly one.
        setEntries(menu, {{"新規", some}, {"削除", !some}, {"プロパティ", count != 1}});
    }
    return bnPopupMenu(menu, window) == 0 ? 0 : (azerr = 1);
}

KV_END_C
