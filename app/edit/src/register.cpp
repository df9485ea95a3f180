// Display registration of new elements in the windows that show their
// layer-group cells.
//
// Invariants
//  - Elements are grouped by cell in the order given; each group's windows
//    are looked up once.
//  - Only windows of the current database receive display objects.
//  - Table 3 of relations 8 and 47, the front-drawing flag, the work level
//    and the progress window are put back on every path.
#include "edit/register.h"

#include <algorithm>
#include <array>
#include <vector>

#include "db/delete.h"
#include "db/importhelpers.h"
#include "db/relations.h"
#include "hlwa4/database.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "layers/lists.h"
#include "notice_internal.h"
#include "shell/progress.h"
#include "shell/services.h"
#include "shell/sessionparts.h"
#include "shell/slots.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/transform.h"

namespace {

// Caps the windows one cell group can hold: aoWinsOfCell stops at this room, and the stack arrays
// in b0hcre are sized from it, 100 window ids and 500 entry values.
constexpr int32_t kMaxWindows = 100;

// Scope guard for the whole of b0hcre. The deletion that flush may start runs while both flags are
// 0, and the destructor restores them on each way out of the function. Copying is deleted because
// a second owner would restore the flags twice.
class DeleteFollowOff {
public:
    DeleteFollowOff()
    {
        b4RelFlagGet(3, 8, &saved_[0]);
        b4RelFlagGet(3, 47, &saved_[1]);
        b4RelFlagSet(3, 8, 0);
        b4RelFlagSet(3, 47, 0);
    }
    ~DeleteFollowOff()
    {
        b4RelFlagSet(3, 8, saved_[0]);
        b4RelFlagSet(3, 47, saved_[1]);
    }
    DeleteFollowOff(const DeleteFollowOff&) = delete;
    DeleteFollowOff& operator=(const DeleteFollowOff&) = delete;

private:
    int32_t saved_[2] = {};
};

// Two pairs of parallel lists: entries[i] is the index entry of the cell in windows[i], and
// figures[i] belongs to keys[i]. Cell 0 means no group yet, which no accepted key can match.
struct Group {
    int32_t cell = 0;
    std::vector<int32_t> windows;
    std::vector<std::array<int32_t, 5>> entries;
    std::vector<int32_t> keys, figures;
};

// Builds the group's lists in all its windows at once, so that a display
// set the windows share is compiled once, in its master. 0, or the build's
// code when its failures count.
int32_t flush(Group& g, int32_t collect, int32_t* failed, int32_t* failedCount)
{
    // Reached with no keys on the first group change and after a cell without windows; front()
    // below needs at least one.
    if (g.keys.empty()) return 0;
    const ShellServices& s = shellServices();
    // The class of the first key decides for the whole group.
    const int32_t klass = b0LayerClass(3, g.keys.front());
    const bool front = klass == 2 || klass == 3;
    if (front) s.aoSetPreviewFlag(1);
    std::vector<int32_t> entries;
    // aoDrawList takes the entries as one flat array in window order, five values a window, so
    // three windows give 15.
    for (const auto& e : g.entries) entries.insert(entries.end(), e.begin(), e.end());
    const auto n = static_cast<int32_t>(g.keys.size());
    std::vector<int32_t> failedOwners(g.keys.size());
    int32_t nFailed = 0, code = 0;
    const int32_t saved = azerr;
    if (aoDrawList(entries.data(), g.windows.data(), static_cast<int32_t>(g.windows.size())) == 0) {
        code = aodpkd(g.keys.data(), g.figures.data(), n, failedOwners.data(), &nFailed);
    }
    azerr = saved;
    if (front) s.aoSetPreviewFlag(0);
    // The cell and its windows stay; b0hcre replaces the whole group itself when the cell changes.
    g.keys.clear();
    g.figures.clear();
    if (code == 0 || nFailed <= 0) return 0;
    if (collect == 1 && failed && failedCount) {
        // Appends behind the failures of earlier groups: with 3 already counted, 2 more go to
        // indices 3 and 4. The caller's array needs room for as many failures as it passed keys.
        std::copy(failedOwners.begin(), failedOwners.begin() + nFailed, failed + *failedCount);
        *failedCount += nFailed;
    }
    // Starts at 1, so failed elements are kept unless the setting says 0. Only the 0 case deletes
    // them and reports the code.
    int32_t keep = 1;
    b0GetKeepFailed(&keep);
    if (keep != 0) return 0;
    b4DeleteTree(failedOwners.data(), nFailed);
    return code;
}

}  // namespace

extern "C" {

// Walks the windows ten at a time and writes matching ones as parallel results: window k has its
// entry at entries[5k] to entries[5k + 4]. It stops silently once room is reached.
int32_t aoWinsOfCell(int32_t cell, int32_t* windows, int32_t* entries, int32_t room, int32_t* n)
{
    *n = 0;
    int32_t list[10], got = 0, cursor = 0;
    do {
        awEnumWins10(list, 10, &got, &cursor);
        for (int32_t i = 0; i < got && *n < room; ++i) {
            int32_t entry[5] = {}, found = 0;
            aoIdxLookup(list[i], cell, entry, &found);
            if (!found) continue;
            windows[*n] = list[i];
            std::copy(entry, entry + 5, entries + 5 * *n);
            ++*n;
        }
        // An empty batch ends the walk even if the cursor is not 0, which would otherwise loop
        // forever.
        if (got <= 0) break;
    } while (cursor != 0 && *n < room);
    return 0;
}

// Only neighbouring keys share a group: cells A, A, B, A make three groups and three window
// lookups, so callers gain from passing keys sorted by cell.
int32_t b0hcre(int32_t collect, const int32_t* keys, int32_t count, int32_t* failed, int32_t* failedCount)
{
    // Must be 0 before the first flush, which uses it as the append position.
    if (failedCount) *failedCount = 0;
    kv::WorkLevel level("b0hcre");
    DeleteFollowOff follow;
    int32_t db = 0;
    m_a2qvcb(&db);
    const bool progress = count > 2;
    if (progress) b1ProgressBegin("ウィンドウに表示物を登録しています...", -1, 1, count + 1, 0);
    int32_t position = 1;
    Group g;
    int32_t status = 0, code = 0;
    // One name lookup for the batch, not one a key.
    const int32_t comments = count > 0 ? b1CommentSet() : 0;
    for (int32_t i = 0; i < count && status == 0; ++i) {
        const int32_t key = keys[i];
        if (key <= 0 || b1IsCommentFigIn(comments, key) == 0) continue;
        const int32_t cell = kv::edit::soleCell(key);
        if (cell <= 0) continue;
        const int32_t figure = kv::edit::scopedFigure(key);
        if (figure <= 0) continue;
        // The test for empty windows forces a new lookup after a cell that no window shows.
        if (cell != g.cell || g.windows.empty()) {
            // A failing group does not stop the loop; the code of the last failing group is the
            // one reported.
            if (const int32_t c = flush(g, collect, failed, failedCount); c != 0) code = c;
            if (progress) b1ProgressStep(position += 1);
            g = Group{};
            int32_t windows[kMaxWindows], entries[kMaxWindows * 5], n = 0;
            aoWinsOfCell(cell, windows, entries, kMaxWindows, &n);
            if (n == 0) continue;
            for (int32_t w = 0; w < n; ++w) {
                if (b1SlotDbId(awGetWinDb(windows[w])) != db) continue;
                g.windows.push_back(windows[w]);
                std::array<int32_t, 5> e{};
                std::copy(entries + 5 * w, entries + 5 * w + 5, e.begin());
                g.entries.push_back(e);
            }
            // Windows show the cell, but none belongs to the current database: this ends the batch
            // with status 1, whereas a cell without windows is just skipped. The previous group
            // was flushed above, so no collected keys are lost.
            if (g.windows.empty()) {
                status = 1;
                break;
            }
            g.cell = cell;
        }
        g.keys.push_back(key);
        g.figures.push_back(figure);
    }
    if (status == 0) {
        // The loop flushes only on a change of cell, so the last group is built here.
        if (const int32_t c = flush(g, collect, failed, failedCount); c != 0) code = c;
        // Packs the build code into the status: code 4 becomes 403.
        if (code != 0) status = code * 100 + 3;
    }
    if (progress) b1ProgressEnd();
    return status == 0 ? 0 : kv::fail(status);
}

void b0hcre0(const int32_t* keys, int32_t count, int32_t* result)
{
    int32_t failed = 0;
    const int32_t r = b0hcre(0, keys, count, nullptr, &failed);
    if (result) *result = r;
}

}  // extern "C"
