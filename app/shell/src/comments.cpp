// Comment delete (tool 133): picked comment figures are deleted whole, each
// pick as one undoable step, while the comments carry index kind 7 in every
// view window.
//
// Invariants
//  - The comment state is put back (kind 6) on every way out of atedit.
//  - A comment picked through several of its figures is deleted once.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "edit/api.h"
#include "forms/guidance.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "shell/comments.h"
#include "shell/driver.h"
#include "shell/services.h"
#include "shell/undo.h"
#include "records_internal.h"

namespace {

// Deletes whole comments from picked figures. atedit switches the comments' index kind, then loops
// on picks: commentHeads reduces each pick to comment heads, which are deleted with their related
// records inside one undo step. Two named sets are involved: atCommentState changes entries for
// the members of one, while commentHeads accepts only figures owned by the other. The switch back
// follows the loop and also runs when the second set is missing.
constexpr int32_t kListGrowth = 300;

int32_t namedSet(const char* name)
{
    int32_t n = static_cast<int32_t>(std::min<size_t>(std::strlen(name), 20));
    while (n > 0 && name[n - 1] == ' ') --n;
    int32_t set = 0;
    // The lookup may change azerr; restoring it makes a missing set a plain 0 for the callers.
    const int32_t saved = azerr;
    m_a5iqsi(name, n, &set);
    azerr = saved;
    return set > 0 && m_a4vc(set) == 1 ? set : 0;
}

// The heads of the comments among the picked keys, each once.
std::vector<int32_t> commentHeads(int32_t set, const int32_t* keys, int32_t count)
{
    std::vector<int32_t> heads;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t figure = m_a4gokk(keys[i]);
        if (figure <= 0) continue;
        int32_t owner = 0;
        m_a4ss(figure, &owner);
        if (owner != set) continue;
        int32_t head = 0, n = 0, cursor = 0;
        m_a4sf(figure, 7, &head, 1, &n, &cursor);
        // A figure with no relation 7 partner is its own head. Two picked figures that both lead
        // to head 50 add 50 once.
        if (n < 1 || head <= 0) head = figure;
        if (std::find(heads.begin(), heads.end(), head) == heads.end()) heads.push_back(head);
    }
    return heads;
}

}  // namespace

extern "C" {

void atCommentState(int32_t from, int32_t to)
{
    const ShellServices& s = shellServices();
    static const char kShown[] = "コメント";
    const int32_t set = namedSet(kShown);
    if (set == 0) return;
    const std::vector<int32_t> comments = kv::shell::setMembers(set);
    bool changed = false;
    std::array<int32_t, 100> windows{};
    int32_t n = 0, cursor = 0;
    do {
        s.awEnumWins10(windows.data(), static_cast<int32_t>(windows.size()), &n, &cursor);
        // n is clamped because it indexes the 100-entry array; a non-zero cursor brings the next
        // batch of windows.
        for (int32_t i = 0; i < std::clamp(n, 0, 100); ++i) {
            for (const int32_t comment : comments) {
                int32_t entry[5] = {};
                int32_t found = 0;
                s.aoIdxLookup(windows[static_cast<size_t>(i)], comment, entry, &found);
                if (found != 1 || (entry[2] & 0xFFFF) != from) continue;
                // Only the low 16 bits are the kind; the upper bits are kept. From 6 to 7,
                // 0x00030006 becomes 0x00030007.
                entry[2] = (entry[2] & ~0xFFFF) | (to & 0xFFFF);
                s.alect3(windows[static_cast<size_t>(i)], entry, 1);
                changed = true;
            }
        }
    } while (cursor != 0 && n > 0);
    if (changed) {
        kv::edit::api().b0LayerCellsRefresh();
        s.b0SetPendingName(0, kShown, static_cast<int32_t>(sizeof kShown - 1), 2);
    }
}

int32_t atedit(int32_t* status, int32_t* event)
{
    kv::WorkLevel level("atedit");
    atCommentState(6, 7);
    std::vector<int32_t> list(kListGrowth);
    if (const int32_t set = namedSet("@@コメント"); set != 0) {
        for (;;) {
            if (b1InputEnded()) {
                *event = 999;
                break;
            }
            azmGuideSet(3504);
            int32_t count = 0;
            // A non-zero result asks for a new pick, by way of the b1InputEnded test at the top,
            // which ends the loop once input has run out.
            if (shellPickLoop(status, event, list.data(), static_cast<int32_t>(list.size()), &count) != 0) continue;
            if (*event == 999) break;
            if (*event == 3) {
                *event = -1;
                break;
            }
            if (*status > 0) break;
            count = std::clamp(count, 0, static_cast<int32_t>(list.size()));
            if (count == 0) continue;
            std::vector<int32_t> doomed = commentHeads(set, list.data(), count);
            // Going back here keeps a pick without comments from opening an empty undo step.
            if (doomed.empty()) continue;
            // The count is fixed first because doomed grows in the loop: heads {A, B} may become
            // {A, B, A1, B1}, and only A and B are searched for related records.
            const size_t heads = doomed.size();
            for (size_t h = 0; h < heads; ++h) {
                const std::vector<int32_t> records = kv::shell::relatedRecords(doomed[h], 8);
                doomed.insert(doomed.end(), records.begin(), records.end());
            }
            undo_begin("コメント削除");
            if (kv::edit::api().b0ceDeleted(doomed.data(), static_cast<int32_t>(doomed.size())) != 0) {
                undo_abort();
            } else {
                undo_end_ex(1);
                kv::edit::api().b0LayerCellsRefresh();
            }
        }
    }
    azmGuideClear();
    atCommentState(7, 6);
    return 0;
}

}  // extern "C"
