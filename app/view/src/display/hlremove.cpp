// Highlight removal, list deletion of a window, visibility switching and
// the representation swap.
//
// Invariants
//  - A window's drawing class is back at its own state (class 0) when these
//    routines return, and PreviewFlag is as found.
//  - A list that two or more windows use is never deleted here.
//  - A highlight pair taken off a list leaves it whole: the last pair fills
//    its place, so the list never holds a gap.
#include "parts/api.h"
#include "view/displayhooks.h"
#include "view/hlremove.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

#include "graphics/render.h"
#include "hlwa4/record.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/basegroup.h"
#include "view/boxes.h"
#include "view/dispjournal.h"
#include "view/dispoverlay.h"
#include "view/drawmode.h"
#include "view/edgeface.h"
#include "view/erase.h"
#include "view/glbind.h"
#include "view/highlight.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/partial.h"
#include "view/register.h"
#include "view/removal.h"
#include "view/repr.h"
#include "view/repaint.h"
#include "view/services.h"
#include "view/table.h"
#include "view/subview.h"
#include "view/targets.h"
#include "view/tempdisp.h"
#include "window/glstate.h"

namespace {

using kv::view::table;

// Words in one index record; the record loops below use it as their stride.
constexpr int32_t kRec = 11;
constexpr int32_t kSlice = 10000;

// True for highlights painted over the element's own display, which a repaint takes away. For
// other codes the marker is an overlay id and is handled through the overlay routines.
bool listOrColour(int32_t code) { return (code & 0xFF) == 1 || (code & 0xFF) == 2; }

// Collects the whole key set before returning, so a caller can delete what it names without
// disturbing the enumeration. A chunk without keys ends the loop even if the cursor is still set.
std::vector<int32_t> keysOf(KeySetNo ks)
{
    std::vector<int32_t> out, chunk(kSlice);
    int32_t cursor = 0;
    do {
        int32_t count = 0;
        aoIdxListAll(ks, chunk.data(), kSlice, &count, &cursor);
        if (count <= 0) break;
        out.insert(out.end(), chunk.begin(), chunk.begin() + count);
    } while (cursor != 0);
    return out;
}

// An entry takes five words while count is in entries, hence 5 * count. In an entry word 0 is the
// key, word 2 holds flags and word 4 the key set, 0 for none.
std::vector<int32_t> entriesOf(int32_t w)
{
    std::vector<int32_t> out, chunk(5 * 1000);
    int32_t cursor = 0;
    do {
        int32_t count = 0;
        alesstA(w, chunk.data(), 1000, &count, &cursor);
        if (count <= 0) break;
        out.insert(out.end(), chunk.begin(), chunk.begin() + 5 * count);
    } while (cursor != 0);
    return out;
}

void repaintPlain(int32_t w, const std::vector<int32_t>& parents, const std::vector<int32_t>& keys)
{
    // An empty selection returns before the pending-redraw call, so nothing at all is triggered.
    if (keys.empty()) return;
    aopstd(-1, w, parents.data(), keys.data(), int32_t(keys.size()));
    aoDelRedrawPending();
}

// The master whose context holds a window's shared lists.
int32_t masterOf(int32_t w)
{
    int32_t kind = 0;
    awGetWinKind(w, &kind);
    return awViewServices().slotRootWindow(kind == 3 ? 0 : 1);
}

// The resolution of element ids: parents from aoElemKeys.
void parentsOf(const int32_t* ids, int32_t n, std::vector<int32_t>* parents)
{
    // Also clears what the caller's vector held. A negative n gives an empty result.
    parents->assign(size_t(std::max(n, 0)), 0);
    for (int32_t i = 0; i < n; ++i) {
        int32_t sub = 0;
        aoElemKeys(ids[i], &(*parents)[size_t(i)], &sub);
    }
}

// One window's records of elements in more than one range swapped where
// their representative changed.
int32_t refreshWindow(int32_t win, int32_t func, int32_t k1, int32_t k2, int32_t k3, bool* stop)
{
    int32_t last = 0;
    std::vector<int32_t> collected;
    // Works on a copy of the entries, and further down on a copy of each set's records, because
    // aoReprSwap changes the index during the loop.
    const std::vector<int32_t> entries = entriesOf(win);
    for (size_t i = 0; i + 5 <= entries.size() && !*stop; i += 5) {
        const int32_t key = entries[i];
        if (!(key > 1 || key == -2) || entries[i + 4] == 0) continue;
        std::vector<int32_t> recs;
        if (!kvview::keySetRecords(entries[i + 4], &recs)) continue;
        for (size_t r = 0; r + kRec <= recs.size(); r += kRec) {
            const int32_t* rec = &recs[r];
            // Records without bit 0x8000 are left alone. aoReprSwap sets that bit on the list-less
            // records it writes, so they are examined again at the next refresh.
            if ((rec[7] & 0x8000) == 0) continue;
            int32_t e = rec[0] < 0 ? -rec[0] : rec[0], was = rec[10];
            if (key == -2) std::swap(e, was);
            int32_t vf = 0, repr = 0;
            const int32_t saved = azerr;
            aoViewRepr(e, func, &vf, &repr);
            azerr = saved;
            const int32_t kind1 = repr > 0 && m_a4vc(repr) == 1 ? m_a4gci1(repr) : 0;
            bool swap = false;
            if ((rec[7] & 0x2000) != 0) {
                // A record with 0x2000 and without 0x1000, such as 0xA000, stays as long as the
                // representation found now is of kind 2. In that case nothing has to be drawn or
                // deleted.
                swap = (rec[7] & 0x1000) != 0 || kind1 != 2;
            } else if ((rec[7] & 0x100000) != 0 || repr != was) {
                swap = true;
            } else if ((rec[7] & 0x1000) != 0) {
                int32_t hit = 0;
                // The three keys matter just for records with 0x1000 that the tests above left
                // alone. A failing test counts as no hit.
                swap = kv::parts::api().partKeyTest(k1, k2, k3, e, was, &hit) == 0 && hit != 0;
            }
            if (!swap) continue;
            const int32_t st = aoReprSwap(win, &entries[i], e, rec, repr);
            // An error is remembered and the loop goes on, so the last failure is reported. Status
            // 9999 is different: through stop it ends this window and the remaining ones.
            if (st != 0) last = st;
            if (st == 9999) {
                *stop = true;
                break;
            }
            if (key == -2 && collected.size() < 1000) collected.push_back(e);
        }
    }
    if (!collected.empty()) {
        // The boxes are brought up to date once for all swapped elements of key -2, at most 1000
        // of them. The status is put back so that this step does not alter the outcome of the
        // refresh.
        const int32_t saved = azerr;
        aoBRepALBox(win, collected.data(), int32_t(collected.size()));
        azerr = saved;
    }
    return last;
}

}  // namespace

extern "C" {

// Refreshes w first and then its subviews, with draw mode 3 set for the duration. The old mode is
// put back before the single redraw at the end, also after an early stop.
int32_t aoReprRefresh(int32_t w, int32_t k1, int32_t k2, int32_t k3)
{
    kv::WorkLevel level("aogpz1");
    if (!kv::view::exists(w)) return 0;
    int32_t mode = 0;
    awGetDrawMode(w, &mode);
    awSetDrawMode(w, 3);
    int32_t func = awGetWinFunc(w);
    // Window functions above 1000 are reduced to their base value: 1005 becomes 5, while 1000
    // stays as it is.
    if (func > 1000) func -= 1000;
    std::vector<int32_t> windows{w}, chunk(100);
    int32_t cursor = 0;
    do {
        int32_t count = 0;
        awEnumSubViews(w, chunk.data(), 100, &count, &cursor);
        if (count <= 0) break;
        windows.insert(windows.end(), chunk.begin(), chunk.begin() + count);
    } while (cursor != 0);
    int32_t last = 0;
    bool stop = false;
    for (const int32_t win : windows) {
        const int32_t st = refreshWindow(win, func, k1, k2, k3, &stop);
        if (st != 0) last = st;
        if (stop) break;
    }
    awSetDrawMode(w, mode);
    awRedrawWin(w);
    return last != 0 ? kv::fail(last) : 0;
}

int32_t aoReprRefreshAll(int32_t k1, int32_t k2, int32_t k3)
{
    std::vector<int32_t> windows(100);
    int32_t count = 0, cursor = 0, last = 0;
    awEnumWins(12, windows.data(), 100, &count, &cursor);
    // Shrinks the vector to the windows actually returned; the clamp keeps a count outside 0 to
    // 100 from giving a wrong size.
    windows.resize(size_t(std::clamp(count, 0, 100)));
    for (const int32_t w : windows) {
        const int32_t st = aoReprRefresh(w, k1, k2, k3);
        if (st != 0) last = st;
        if (st == 9999) break;
    }
    return last != 0 ? kv::fail(last) : 0;
}

// Takes each key's pair off the list and undoes it by kind. With keepDisplay 0, painted highlights
// are repainted plain and overlays erased; otherwise the pairs go while the picture is left as it
// is.
void aohlrList(int32_t keepDisplay, int32_t list, const int32_t* parents, const int32_t* keys, int32_t n)
{
    kv::WorkLevel level("aohlr0");
    if (n <= 0) return;
    std::vector<int32_t> repaintParents, repaintKeys;
    for (int32_t j = 0; j < n; ++j) {
        int32_t code = 0;
        // Keys that are not in the list are passed over, so no repaint is spent on elements that
        // were not highlighted there.
        if (aoHighlightListTake(list, keys[j], &code) == 0) continue;
        if (listOrColour(code)) {
            repaintParents.push_back(parents[j]);
            repaintKeys.push_back(keys[j]);
        } else if (keepDisplay != 0) {
            aoOverlayDropElem(code);
        } else {
            aoOverlayErase(code);
        }
    }
    // The repaint is gathered into one call, with the list number serving as the window. With
    // keepDisplay set, highlightsLeftShown is told that painted highlights remain without a pair.
    if (keepDisplay == 0) repaintPlain(list, repaintParents, repaintKeys);
    else if (!repaintKeys.empty()) kvview::highlightsLeftShown();
}

void aohlr(const int32_t* ids, int32_t n)
{
    if (n <= 0) return;
    std::vector<int32_t> parents(static_cast<size_t>(n)), keys(static_cast<size_t>(n));
    aoElemParentKeys(ids, n, parents.data(), keys.data());
    aohlrList(0, 0, parents.data(), keys.data(), n);
}

// Same as aohlr but with keepDisplay 1: the pairs leave the every-window list and no repaint
// follows.
void aohlr2(const int32_t* ids, int32_t n)
{
    if (n <= 0) return;
    std::vector<int32_t> parents(static_cast<size_t>(n)), keys(static_cast<size_t>(n));
    aoElemParentKeys(ids, n, parents.data(), keys.data());
    aohlrList(1, 0, parents.data(), keys.data(), n);
}

void aohlrd(const int32_t* ids, int32_t n) { aohlrdw(0, ids, n); }

// The ids are themselves the keys in the list, so the parents alone are looked up. aohlr, in
// contrast, has both resolved by aoElemParentKeys.
void aohlrdw(int32_t w, const int32_t* ids, int32_t n)
{
    if (n <= 0) return;
    std::vector<int32_t> parents;
    parentsOf(ids, n, &parents);
    aohlrList(0, w, parents.data(), ids, n);
}

void aohlrd2(const int32_t* keys, int32_t n)
{
    if (n <= 0) return;
    // The repaint needs each key's index entry as its parent.
    std::vector<int32_t> parents(static_cast<size_t>(n), 0);
    aoggun(keys, n, parents.data());
    aohlrList(0, 0, parents.data(), keys, n);
}

void aohlr0(int32_t keepDisplay) { aohlrw(keepDisplay, 0, 1); }

// Removes whole lists instead of chosen elements. The pairs are copied out first, then the lists
// are cleared, and the display is dealt with last from the copies.
void aohlrw(int32_t keepDisplay, int32_t w, int32_t which)
{
    kv::WorkLevel level("aohlr0");
    std::vector<int32_t> elems, overlays;
    bool shownLeft = false;
    auto collect = [&](int32_t list) {
        int32_t n = 0, dummy = 0;
        // Called with capacity 0 just to learn the size. The return value is ignored because a
        // list with content reports a failure here; the second call is the one that is checked.
        aoHighlightList(list, &dummy, 0, &n);
        if (n <= 0) return;
        std::vector<int32_t> words(static_cast<size_t>(n));
        if (aoHighlightList(list, words.data(), n, &n) != 0) return;
        for (size_t i = 0; i + 1 < words.size(); i += 2) {
            if (listOrColour(words[i + 1])) {
                if (keepDisplay == 0) elems.push_back(words[i]);
                else shownLeft = true;
            } else if (words[i + 1] != 0) {
                overlays.push_back(words[i + 1]);
            }
        }
    };
    if (which == 0 || which == 1) collect(0);
    if (w != 0 && (which == 0 || which == 2)) collect(w);
    if (which == 1 || w == 0) aoHighlightListClear(0);
    if (w != 0 && which != 1) aoHighlightListClear(w);
    if (keepDisplay == 0 && !elems.empty()) {
        std::vector<int32_t> parents;
        parentsOf(elems.data(), int32_t(elems.size()), &parents);
        repaintPlain(w, parents, elems);
    }
    if (!overlays.empty()) aordpc(keepDisplay, overlays.data(), int32_t(overlays.size()));
    if (shownLeft) kvview::highlightsLeftShown();
}

// Deletes the display lists of the given entries in two passes: sets with reference count 0 from
// the window's own context, then sets with count 1 from the master's. Sets with a higher count
// match neither pass and stay.
void aodell2(int32_t w, const int32_t* entries, int32_t n)
{
    kv::WorkLevel level("aodell2");
    if (!kv::view::exists(w) || n <= 0) return;
    const int32_t master = masterOf(w);
    for (int32_t pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            aoEdgeFaceReset(w);
            // Without a master window there is no context to delete the shared sets from, so the
            // second pass is dropped.
            if (!kv::view::exists(master)) break;
        }
        bool current = false;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t* e = entries + 5 * i;
            if (e[4] == 0) continue;
            int32_t refs = 0;
            aoIdxCount(e[4], &refs);
            if (refs != pass) continue;
            // The context and edge settings are switched when the first matching set turns up, and
            // once per pass, so a pass without work costs no switch.
            if (!current) {
                awSelectGL(w, pass == 0 ? 0 : master);
                aoEdgeFaceSetAll(w, 1);
                current = true;
            }
            const std::vector<int32_t> keys = keysOf(e[4]);
            // Goes through the keys in slices: 25000 keys make calls of 10000, 10000 and 5000.
            for (size_t at = 0; at < keys.size(); at += kSlice) {
                const int32_t count = int32_t(std::min<size_t>(kSlice, keys.size() - at));
                // The lists are run once under the edge settings made above before they are
                // deleted. The order matters, since a deleted list can no longer be called.
                ajwCallLists(keys.data() + at, count);
                ajDeleteLists(keys.data() + at, count);
            }
            int32_t attrList = 0, words = 0;
            std::vector<int32_t> recs(230);
            if (kv::view::elementHooks().aoElemColour(e[0], &attrList, recs.data(), 230, &words) == 0 && attrList != 0)
                ajDeleteLists(&attrList, 1);
        }
    }
    aoEdgeFaceReset(w);
}

void aodelwTwin(int32_t w)
{
    kv::WorkLevel level("aodelw");
    const int s = kv::view::slotOf(w);
    if (s < 0) return;
    const int32_t restore = table().propArea[size_t(s)];
    // With WinRestoreMode on and a negative propArea the display lists are kept, but the
    // highlights and the window's own records are still cleared below.
    if (!(WinRestoreMode != 0 && restore < 0)) {
        const std::vector<int32_t> entries = entriesOf(w);
        for (size_t i = 0; i + 5 <= entries.size(); i += 5) {
            const int32_t key = entries[i], set = entries[i + 4];
            if (set == 0) continue;
            int32_t refs = 0;
            aoIdxCount(set, &refs);
            // Own sets live in w's context; a set only w uses in the master's.
            if (refs > 1) continue;
            const bool element = key > 1 || key < -100;
            const int32_t owner = refs == 0 ? 0 : aoMasterFor(w, element ? key : -1);
            // The master's own set that a view still draws with.
            if (refs == 1 && (owner <= 0 || owner == w)) continue;
            awSelectGL(w, owner);
            // The entry's key names a display list of its own, which goes together with the lists
            // of the set.
            ajDeleteLists(&key, 1);
            const std::vector<int32_t> keys = keysOf(set);
            for (size_t at = 0; at < keys.size(); at += kSlice)
                ajDeleteLists(keys.data() + at, int32_t(std::min<size_t>(kSlice, keys.size() - at)));
        }
    }
    // Empties the window's own highlight list and leaves the every-window list alone. keepDisplay
    // is 1, so no repaint is spent on the window being taken down.
    aohlrw(1, w, 2);
    aodet1(w);
}

// Brings entries in line with their flag word: where bit 0x2 is clear the lists are run under the
// edge settings, where it is set the elements are drawn. The result is shown by one swap at the
// end.
void aovsb(int32_t w, const int32_t* entries, int32_t n)
{
    kv::WorkLevel level("aovsb");
    const int s = kv::view::slotOf(w);
    if (s < 0 || !kv::view::exists(w)) return;
    const auto& t = table();
    const int32_t preview = PreviewFlag;
    const bool solid = t.viewOptions[size_t(s)][kv::view::kOptDisplay] == 3;
    // The limit for the depth test on solid windows. Outside display mode 1 it is -DBL_MAX, which
    // any ordinary view[5] exceeds, so state 8 is then off for all records of a solid window.
    const double cull = t.viewOptions[size_t(s)][kv::view::kOptDisplayMode] == 1 ? t.depthRange[size_t(s)][0] : -DBL_MAX;
    const int32_t master = masterOf(w);
    bool erased = false;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t* e = entries + 5 * i;
        if (e[4] == 0) continue;
        int32_t refs = 0;
        aoIdxCount(e[4], &refs);
        // A set that is referenced is drawn from the master's context if that window exists;
        // otherwise the window's own context is used.
        awSelectGL(w, refs != 0 && kv::view::exists(master) ? master : 0);
        std::vector<int32_t> recs(size_t(kRec) * kSlice);
        int32_t cursor = 0;
        do {
            int32_t count = 0;
            aoIdxReadBatch(e[4], recs.data(), kSlice, &count, &cursor);
            if (count <= 0) break;
            for (int32_t r = 0; r < count; ++r) {
                const int32_t* rec = &recs[size_t(kRec) * r];
                if ((e[2] & 0x2) == 0) {
                    aoEdgeFaceSetAll(w, 1);
                    ajwCallLists(rec, 1);
                    aoEdgeFaceReset(w);
                    erased = true;
                    continue;
                }
                float view[6];
                // Records with bit 0x80 are skipped without the box being asked. For the rest the
                // call also fills view, whose last value the depth test below needs.
                if ((rec[7] & 0x80) != 0 || awCullBoxView(w, rec, view) != 0) continue;
                // A global that changes from record to record while drawing, which is why its
                // value was saved at the start and is put back at the end.
                PreviewFlag = (rec[7] & 0x8) != 0 ? 1 : 0;
                const bool noCull = (rec[7] & 0x3) != 0 || (solid && view[5] > cull);
                if (noCull) ajwGlDisable(8);
                else ajwGlEnable(8);
                // The depth mode is switched for this one record and set to 1 again right after
                // it, so the next record is not affected.
                if (PreviewFlag == 1) ajwDepthMode(0);
                aoDrawElemList(e[2], 0, rec, 1);
                if (PreviewFlag == 1) ajwDepthMode(1);
            }
        } while (cursor != 0);
    }
    // The loop leaves state 8 as the last record needed it, so it is turned off for whatever is
    // drawn next.
    ajwGlDisable(8);
    // Erasing can also have hit neighbouring elements, so the damage is registered before the
    // swap.
    if (erased) awAddDamageBoxes(w, 0, nullptr, -1);
    const auto& x = t.viewExtents[size_t(s)];
    const float box[4] = {float(x[0]), float(x[1]), float(x[2]), float(x[3])};
    awSwapBox(w, box);
    PreviewFlag = preview;
}

// Removes the old display of one element first, then brings in representation r. A group is
// recorded in the index without drawing; anything else is drawn, through aobdsp for key -2 and
// through aodpkd otherwise.
int32_t aoReprSwap(int32_t w, const int32_t* entry, int32_t rec, const int32_t* old, int32_t r)
{
    const int32_t key = entry[0];
    const KeySetNo set = entry[4];
    // The old display.
    if ((old[7] & 0x2000) != 0) {
        const int32_t j[5] = {w, key, old[0], old[8], old[10]};
        aoJournalRec(15, j, 5);
        aoIdxDelRecs(set, &old[0], 1);
        // A record with 0x2000 normally has no list. Bit 0x1000 marks one that does, and that list
        // is deleted from the window's own context.
        if ((old[7] & 0x1000) != 0) {
            awSelectGL(w, 0);
            ajDeleteLists(&old[0], 1);
        }
    } else if (key == -2) {
        aobdel(w, rec, old[10], 0);
    } else {
        aodel0(99, w, &key, &old[0], 1);
    }
    // The new one: a group record is kept without a list.
    if (r > 0 && m_a4vc(r) == 1 && m_a4gcc(r) == 2) {
        int32_t nr[kRec] = {};
        const bool base = key == -2;
        nr[0] = base ? rec : r;
        // 0xA000 is 0x8000 + 0x2000: the record takes part in later refreshes and counts as having
        // no list. Bit 0x1000 is clear, so the next swap has no list to delete for it.
        nr[7] = 0xA000;
        nr[8] = base ? old[8] : 0;
        nr[10] = base ? r : rec;
        const int32_t saved = azerr;
        if (alkput(set - 1, nr[0], nr, "OVER") != 0) azerr = saved;
        const int32_t j[5] = {w, key, nr[0], nr[8], nr[10]};
        aoJournalRec(16, j, 5);
        return 0;
    }
    if (key == -2) return aobdsp(w, old[8], rec, r, 6);
    int32_t e[5];
    // The caller's entry is const and aoDrawList takes a writable one, so it works on a copy. It
    // has to succeed before aodpkd may draw into the list.
    std::copy(entry, entry + 5, e);
    if (aoDrawList(e, &w, 1) != 0) return kv::fail(azerr);
    int32_t failed = 0, nFailed = 0;
    return aodpkd(&rec, &r, 1, &failed, &nFailed);
}

}  // extern "C"
