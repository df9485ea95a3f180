// Display lists of elements deleted per window and attribute lists rebuilt.
//
// Invariants
//  - A list that another window still uses is never deleted, and its
//    display set is never emptied.
//  - Every context switched into the erase class is put back to class 0
//    before aodell returns (unless it was called quiet).
//  - A journal record is written only for lists that were really there.
#include "view/displayhooks.h"
#include "view/listdel.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "graphics/render.h"
#include "hlwaz/status.h"
#include "view/dispjournal.h"
#include "view/edgeface.h"
#include "view/glbind.h"
#include "view/keyremove.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/removal.h"
#include "view/services.h"
#include "view/table.h"
#include "view/viewkind.h"
#include "window/gllight.h"
#include "window/glstate.h"

namespace {

// Takes elements' display lists out of a window, and records an element's attribute list afresh in
// the windows that show it. Both paths ask sharedOwner for the GL context when the key set has
// references, else use the window's own, and select it before touching a list. aodell copies the
// list numbers from the set's records first, then draws, deletes and journals them, and empties
// the set last. A failed journal write is dropped by putting azerr back.
constexpr int32_t kRec = 11;
constexpr int32_t kAttrWords = 230;

// A window without a slot counts as not minimised.
bool minimised(int32_t w)
{
    const int s = kv::view::slotOf(w);
    return s >= 0 && kv::view::table().minimised[size_t(s)] != 0;
}

// The context whose lists a window's shared display set uses.
int32_t sharedOwner(int32_t w, int32_t key)
{
    // With options[1] equal to 2 the window is its own owner; otherwise the master for the key is,
    // or the window itself when there is none.
    int32_t options[9] = {};
    awGetViewOptions(w, options);
    if (options[1] == 2) return w;
    const int32_t root = aoMasterFor(w, key);
    return root > 0 ? root : w;
}

// Writes one journal record per run of neighbours with the same bit 8 in word 7. Flags 0, 0, 8
// give two records: {2, id, id, key, key, w, 0} and {1, id, key, w, 1}. Bit 0x80 negates the id,
// so the key is looked up with its absolute value.
void journalRuns(int32_t w, const std::vector<int32_t>& recs)
{
    size_t at = 0;
    while (at + kRec <= recs.size()) {
        const bool second = (recs[at + 7] & 8) != 0;
        std::vector<int32_t> ids, keys;
        for (; at + kRec <= recs.size() && ((recs[at + 7] & 8) != 0) == second; at += kRec) {
            const int32_t id = recs[at];
            ids.push_back((recs[at + 7] & 0x80) != 0 ? -id : id);
            int32_t parent = 0, sub = 0;
            aoElemKeys(std::abs(id), &parent, &sub);
            keys.push_back(parent);
        }
        std::vector<int32_t> payload{int32_t(ids.size())};
        payload.insert(payload.end(), ids.begin(), ids.end());
        payload.insert(payload.end(), keys.begin(), keys.end());
        payload.push_back(w);
        payload.push_back(second ? 1 : 0);
        const int32_t saved = azerr;
        if (aoJournalRec(3, payload.data(), int32_t(payload.size())) != 0) azerr = saved;
    }
}

}  // namespace

extern "C" {

// Each entry is five words: the element key in e[0], flags in e[2], the key set in e[4]. Option 1
// also deletes the attribute list, 2 leaves the set filled, and 4 (quiet) skips the erase drawing.
void aodell(int32_t w, const int32_t* entries, int32_t n, int32_t options)
{
    if (n <= 0 || !entries) return;
    const bool quiet = (options & 4) != 0, hidden = minimised(w);
    std::vector<int32_t> switched;   // contexts put into the erase class
    for (int32_t i = 0; i < n; ++i) {
        const int32_t* e = entries + 5 * i;
        const KeySetNo sub = e[4];
        std::vector<int32_t> recs;
        if (sub == 0 || !kvview::keySetRecords(sub, &recs) || recs.size() < size_t(kRec)) continue;
        int32_t refs = 0;
        aoIdxCount(sub, &refs);
        const int32_t ctx = refs > 0 ? sharedOwner(w, e[0]) : w;
        awSelectGL(w, ctx);
        const bool erase = e[2] >= 2 && !hidden && !quiet;
        // Several entries can share a context, so it is switched once and remembered for the loop
        // at the end.
        if (erase && std::find(switched.begin(), switched.end(), ctx) == switched.end()) {
            aoEdgeFaceState(w, 1, 0);
            switched.push_back(ctx);
        }
        std::vector<int32_t> lists;
        for (size_t at = 0; at + kRec <= recs.size(); at += kRec) lists.push_back(recs[at]);
        // Drawing must come before the deletion below, since a deleted list draws nothing.
        if (erase) ajwCallLists(lists.data(), int32_t(lists.size()));
        if (refs <= 1) ajDeleteLists(lists.data(), int32_t(lists.size()));
        if (aoGetNoJournal() == 0) {
            // Flag 0x20 journals the element key alone instead of its single lists.
            if ((e[2] & 0x20) != 0) {
                const int32_t payload[3] = {w, 1, e[0]};
                const int32_t saved = azerr;
                if (aoJournalRec(12, payload, 3) != 0) azerr = saved;
            } else {
                journalRuns(w, recs);
            }
        }
        // With two or more references only the drawing and the journal apply; the attribute list
        // and the set stay.
        if (refs > 1) continue;
        if (options & 1) {
            int32_t list = 0, words = 0;
            std::vector<int32_t> attrs(kAttrWords);
            if (kv::view::elementHooks().aoElemColour(e[0], &list, attrs.data(), kAttrWords, &words) == 0 && list != 0)
                ajDeleteLists(&list, 1);
        }
        if ((options & 2) == 0) alkadt(sub);
    }
    const auto& x = kv::view::table().viewExtents;
    if (const int s = kv::view::slotOf(w); s >= 0) {
        const float box[4] = {float(x[size_t(s)][0]), float(x[size_t(s)][1]), float(x[size_t(s)][2]),
                              float(x[size_t(s)][3])};
        awSwapBox(w, box);
    }
    if (!quiet)
        for (const int32_t ctx : switched) {
            awSelectGL(w, ctx);
            aoEdgeFaceState(w, 0, 0);
        }
}

// Returns 0 without touching a list when the element has no attribute data.
int32_t aoRebuildAttrList(int32_t element)
{
    int32_t list = 0, words = 0;
    std::vector<int32_t> attrs(kAttrWords);
    if (kv::view::elementHooks().aoElemColour(element, &list, attrs.data(), kAttrWords, &words) != 0 || words <= 0)
        return 0;
    words = std::min(words, kAttrWords);
    std::vector<int32_t> wins(100);
    int32_t count = 0, cursor = 0, rebuilt = 0, status = 0;
    bool sharedDone = false;
    // Windows come in pages of up to 100; a cursor of 0 marks the last page.
    do {
        awEnumWins14(wins.data(), int32_t(wins.size()), &count, &cursor);
        for (int32_t k = 0; k < count && status == 0; ++k) {
            const int32_t w = wins[size_t(k)];
            int32_t e[5] = {}, found = 0;
            aoIdxLookup(w, element, e, &found);
            if (!found) continue;
            int32_t refs = 0;
            if (e[4] != 0) aoIdxCount(e[4], &refs);
            // A referenced set is rebuilt through the first such window only; windows without
            // references each get their own rebuild.
            if (refs > 0 && sharedDone) continue;
            const int32_t ctx = refs > 0 ? sharedOwner(w, element) : w;
            awSelectGL(w, ctx);
            ajwSetMaterial(attrs.data(), std::min(2 * words, kAttrWords));
            ajDeleteLists(&list, 1);
            int32_t r = ajNewList(list);
            if (r == 0) {
                int32_t flags = 0;
                // The list is closed even if playing fails, otherwise it would stay open for later
                // GL calls.
                r = aoPlayAttrRecords(attrs.data(), words, &flags);
                ajEndList();
            }
            if (r != 0) {
                // 9999 is passed on from either source; other failures become 15.
                status = r == 9999 || azerr == 9999 ? 9999 : 15;
                break;
            }
            ++rebuilt;
            if (refs > 0) sharedDone = true;
        }
    } while (status == 0 && cursor != 0 && count > 0);
    // Lists rebuilt before a failure are still journaled.
    if (rebuilt > 0) {
        const int32_t saved = azerr;
        if (aoJournalRec(10, &element, 1) != 0) azerr = saved;
    }
    return status == 0 ? 0 : kv::fail(status);
}

int32_t aoRecompileLists(int32_t element) { return aoRebuildAttrList(element); }

}
