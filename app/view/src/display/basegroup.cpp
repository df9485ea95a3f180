// Element display requests and the base figure group: runs of elements
// built or redrawn per parent, the base group's lists removed and built per
// window, and its STEM groups.
//
// Invariants
//  - aoDisp keeps the caller's order: runs are consecutive elements.
//  - aobdel with mode 2 writes no journal record.
#include "view/basegroup.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "db/altsets.h"
#include "graphics/agoptions.h"
#include "graphics/render.h"
#include "graphics/viewproject.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/dispjournal.h"
#include "view/geometry.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/partial.h"
#include "view/redraw.h"
#include "view/removal.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"

namespace {

using kv::view::table;

// Displays elements in runs and keeps the lists that windows hold under index key -2, whose entry
// names a key set in its fifth word. aobdel drops a key's lists and those of the records that
// refer to it, and aobdsp builds groups for the display targets. The redraw calls chain the two,
// removal first. When the caller names no group, aobdsp takes the ones aoStemMembers finds in the
// current window. Many lookups put azerr back afterwards, because a miss is an ordinary answer
// here.
constexpr int32_t kRecWords = 11;
constexpr int32_t kBase = -2;
constexpr int32_t kMaxWins = 100;

// Gives 0 for an element that fails a test, so aoDisp still has one entry per element and its
// parallel arrays stay aligned.
int32_t keyElementOf(int32_t e)
{
    if (e <= 0 || m_a4vc(e) != 1) return 0;
    const int32_t t = m_a4gcc(e);
    if (t != 1 && t != 2 && t != 8 && t != 10) return 0;
    return m_a4gci1(e) == 1 ? m_a4gokk(e) : 0;
}

// Every entry of a key set, 11 words each.
std::vector<int32_t> allRecords(KeySetNo ks)
{
    std::vector<int32_t> out;
    int32_t batch[100 * kRecWords] = {}, count = 0, cursor = 0;
    // An empty batch ends the loop even when the cursor is not zero, so the loop cannot spin
    // without progress.
    do {
        aoIdxReadBatch(ks, batch, 100, &count, &cursor);
        const int32_t got = std::clamp(count, 0, 100);
        out.insert(out.end(), batch, batch + got * kRecWords);
    } while (cursor != 0 && count > 0);
    return out;
}

std::vector<int32_t> enumWins(int32_t filter14)
{
    std::vector<int32_t> out(kMaxWins);
    int32_t count = 0, cursor = 0;
    if (filter14)
        awEnumWins14(out.data(), kMaxWins, &count, &cursor);
    else
        awEnumWins10(out.data(), kMaxWins, &count, &cursor);
    out.resize(static_cast<size_t>(std::clamp(count, 0, kMaxWins)));
    return out;
}

}  // namespace

extern "C" {

// A failed run does not stop the later ones; the result is the last nonzero status, or 0 when
// there was none. An n of 0 or less is a successful no-op.
int32_t aoDisp(const int32_t* elements, int32_t n)
{
    kv::WorkLevel level("aoDisp");
    if (n <= 0) return 0;
    std::vector<int32_t> keys(static_cast<size_t>(n)), lists(keys.size()), keyElems(keys.size());
    for (int32_t i = 0; i < n; ++i) {
        aoElemKeys(elements[i], &keys[static_cast<size_t>(i)], &lists[static_cast<size_t>(i)]);
        keyElems[static_cast<size_t>(i)] = keyElementOf(elements[i]);
    }
    int32_t result = 0;
    for (int32_t g = 0; g < n;) {
        const int32_t key = keys[static_cast<size_t>(g)];
        // Equal keys that are not adjacent form separate groups: keys 5, 5, 7, 5 give three
        // groups, of 2, 1 and 1 elements.
        int32_t end = g;
        while (end < n && keys[static_cast<size_t>(end)] == key) ++end;
        int32_t windows[kMaxWins] = {}, records[5 * kMaxWins] = {}, count = 0;
        const int32_t saved = azerr;
        aoWinsShowing(key, windows, records, kMaxWins, &count);
        azerr = saved;
        if (key != 0 && count > 0) {
            // Presence is tested in the key set of the first window's record alone, and the answer
            // is applied to all windows showing the key.
            const KeySetNo set = records[4];
            for (int32_t r = g; r < end;) {
                int32_t rec[kRecWords] = {};
                auto held = [&](int32_t i) {
                    const int32_t se = azerr;
                    const bool in = aoIdxGet(set, elements[i], rec) == 0;
                    azerr = se;
                    return in;
                };
                const bool present = held(r);
                int32_t stop = r;
                while (stop < end && held(stop) == present) ++stop;
                // A run is a stretch of elements that are all present or all absent. Answers of
                // yes, yes, no split a group into runs of 2 and 1, and each run takes one branch
                // below.
                const int32_t m = stop - r;
                std::vector<int32_t> failed(static_cast<size_t>(m));
                int32_t nFailed = 0, s = 0;
                if (!present) {
                    if (aoDrawList(records, windows, count) == 0)
                        s = aodpkd(&keyElems[static_cast<size_t>(r)], elements + r, m, failed.data(), &nFailed);
                } else {
                    // The keys and lists were gathered at the top, before this deletion, so the
                    // redraw works from the values the elements had while still displayed.
                    aodel0(0, 0, &keys[static_cast<size_t>(r)], elements + r, m);
                    s = aordk0(0, 0, &keys[static_cast<size_t>(r)], &keyElems[static_cast<size_t>(r)], elements + r,
                               &lists[static_cast<size_t>(r)], m, failed.data(), &nFailed);
                }
                if (s != 0) result = s;
                r = stop;
            }
        }
        g = end;
    }
    return result;
}

// A w0 of 0 means every existing window. Modes of 1 and above only read the key's own index record
// and leave it in place, while 0 and below delete it.
void aobdel(int32_t w0, int32_t key, int32_t rec0, int32_t mode)
{
    kv::WorkLevel level("aobdel");
    const std::vector<int32_t> masters = enumWins(0);
    const int32_t master = masters.empty() ? 0 : masters.front();
    for (int32_t w = 1; w <= kMaxWins; ++w) {
        if (w0 != 0 && w != w0) continue;
        if (!kv::view::exists(w)) continue;
        int32_t entry[5] = {}, found = 0;
        aoIdxLookup(w, kBase, entry, &found);
        if (found != 1 || entry[4] == 0) continue;
        int32_t rec[kRecWords] = {};
        const int32_t saved = azerr;
        const bool got = mode >= 1 ? aoIdxGet(entry[4], key, rec) == 0 : aoIdxDelRec(entry[4], key, rec) == 0;
        azerr = saved;
        // Without a record there is nothing to journal and no dependants are searched, but a list
        // under this key is still deleted.
        if (!got) {
            awSelectGL(w, 0);
            ajDeleteLists(&key, 1);
            continue;
        }
        if (mode != 2) {
            // Mode -1 journals the record's own last word in place of rec0, and negative modes are
            // written as 0. The fifth word falls back to the key: a last word of 0 with key 40
            // gives 40.
            const int32_t j[5] = {key, w, mode < 0 ? 0 : mode, mode == -1 ? rec[10] : rec0,
                                  rec[10] != 0 ? rec[10] : key};
            aoJournalRec(7, j, 5);
        }
        const int s = kv::view::slotOf(w);
        // A window without a frame of its own is selected together with the first window that
        // awEnumWins10 lists.
        const bool ownFrame = table().frameWnd[s] != nullptr;
        if (!ownFrame && master == 0) continue;
        awSelectGL(w, ownFrame ? 0 : master);
        ajDeleteLists(&key, 1);
        if (mode == -1) continue;
        // The records are copied out before any is deleted, so the deletions below cannot disturb
        // a read in progress. Word 8 of a record is matched against the key and word 0 is the
        // dependant's own key; dependants lose their records in every mode that gets here, even
        // where the key keeps its own.
        const std::vector<int32_t> all = allRecords(entry[4]);
        for (size_t p = 0; p + kRecWords <= all.size(); p += kRecWords) {
            if (all[p + 8] != key) continue;
            const int32_t dk = all[p];
            ajDeleteLists(&dk, 1);
            int32_t gone[kRecWords] = {};
            const int32_t se = azerr;
            aoIdxDelRec(entry[4], dk, gone);
            azerr = se;
        }
    }
}

void aoBaseDel(int32_t key, int32_t mode) { aobdel(0, key, 0, mode); }

// Returns at the first failure, leaving groups already displayed as they are. The sign of mode is
// dropped, so -11 acts as 11.
int32_t aobdsp(int32_t w0, int32_t key, int32_t group, int32_t arg, int32_t mode)
{
    kv::WorkLevel level("aobdsp");
    int32_t boxMode = 0;
    agGetIntOption(12, &boxMode);
    agSetIntOption(12, 1);
    agSetIntOption(3, 0);
    const int32_t kind = aoGetDispBuildKind();
    aoSetDispBuildKind(2);
    const int32_t nested = aeNestedScaleFlag;
    aeNestedScaleFlag = 1;
    const int32_t m = mode < 0 ? -mode : mode;
    // The destructor puts the saved settings back on every return path, including the early
    // failures, so a new return needs no cleanup of its own.
    struct Restore {
        int32_t boxMode, kind, nested;
        ~Restore()
        {
            agSetIntOption(12, boxMode);
            aoSetDispBuildKind(kind);
            aeNestedScaleFlag = nested;
        }
    } restore{boxMode, kind, nested};

    int32_t cur = 0;
    awGetCurWin(&cur);
    const int cs = kv::view::slotOf(cur);
    const bool kind2 = cs >= 0 && table().kind[cs] == 2;
    std::vector<double> b0(kind2 ? 225000 : 250000), b1(kind2 ? 225000 : 200000);
    const ViewServices& sv = awViewServices();
    const int32_t model = sv.slotRootWindow(0), drawing = sv.slotRootWindow(1);

    int32_t st = 0;
    // A named window must have a base entry, or the call fails with 10. Mode 11 gathers the listed
    // windows that have one and fails with 10 if none does; other modes leave the preparation to
    // aoDispPrepare.
    if (w0 != 0) {
        int32_t entry[5] = {}, found = 0;
        aoIdxLookup(w0, kBase, entry, &found);
        if (found != 1) return kv::fail(10);
        int32_t ww = w0;
        st = aoDrawList(entry, &ww, 1);
    } else if (m == 11) {
        std::vector<int32_t> wins, recs;
        for (const int32_t w : enumWins(1)) {
            int32_t entry[5] = {}, found = 0;
            aoIdxLookup(w, kBase, entry, &found);
            if (found != 1) continue;
            wins.push_back(w);
            // Five words go in per window, in the same order as wins, so the record of window i
            // starts at 5 * i.
            recs.insert(recs.end(), entry, entry + 5);
        }
        st = wins.empty() ? 10 : aoDrawList(recs.data(), wins.data(), static_cast<int32_t>(wins.size()));
    } else {
        st = aoDispPrepare(kBase);
    }
    if (st != 0) return kv::fail(st);

    std::vector<int32_t> groups;
    if (group != 0) {
        groups.push_back(group);
    } else {
        int32_t ids[100] = {}, n = 0, more = 0;
        do {
            aoStemMembers(cur, ids, 100, &n, &more);
            groups.insert(groups.end(), ids, ids + std::clamp(n, 0, 100));
        } while (more != 0 && n > 0);
    }
    const DispTargetList& list = *aoDispTargets();
    for (const int32_t g : groups) {
        // A first of 0 or less gives no pass at all, since the test needs i to be at least 1.
        for (int32_t i = list.first; i >= 1 && i <= list.last; ++i) {
            const DispTarget& t = list.t[i];
            const int32_t v = t.owner < 0 ? -t.owner : t.owner;
            if (w0 != 0 && v != w0) continue;
            // The two root windows are taken without a look at the index. Another window needs a
            // base entry, and in mode 11 its key set must already hold the group.
            bool take = v == model || v == drawing;
            if (!take) {
                int32_t entry[5] = {}, found = 0;
                aoIdxLookup(v, kBase, entry, &found);
                take = found == 1;
                if (take && m == 11) {
                    int32_t held = 0;
                    aoIsIdxEntry(entry[4], g, &held);
                    take = held == 1;
                }
            }
            if (!take) continue;
            awSelectGL(t.window, v == t.window ? 0 : v);
            float out[7] = {};
            (void)arg;
            const int32_t r = aoGroupDisplay(m, i, g, key, b0.data(), static_cast<int32_t>(b0.size()), b1.data(),
                                             static_cast<int32_t>(b1.size()), b1.data(),
                                             static_cast<int32_t>(b1.size()), out);
            if (r != 0) return kv::fail(r);
        }
    }
    return 0;
}

void aoBaseRedrawWin(int32_t w, int32_t group)
{
    // Mode 2 keeps the index record, which the build in mode 11 relies on: with the record
    // deleted, a window other than the two roots would be passed over and the group would not come
    // back.
    aobdel(w, group, 0, 2);
    aobdsp(w, group, group, 0, 11);
}

void aoBaseRedraw(int32_t group) { aoBaseRedrawWin(0, group); }

// An error raised while looking up the class or its name is dropped, and the answer is then based
// on what was found.
int32_t aoIsStemGroup(int32_t element)
{
    if (element <= 0 || m_a4vc(element) != 1) return 0;
    int32_t cls = 0;
    const int32_t saved = azerr;
    b4FirstRelated(element, 15, &cls);
    if (cls == 0 || m_a4vc(cls) != 1) {
        azerr = saved;
        return 0;
    }
    char name[64] = {};
    int32_t length = 0;
    m_a5gnamx(cls, 1, name, 63, &length);
    azerr = saved;
    // The name must go on after the prefix: STEM alone has length 4 and gives 0, while STEM1 gives
    // 1.
    return length > 4 && std::memcmp(name, "STEM", 4) == 0 ? 1 : 0;
}

// The caller sets more to 0 for the first call and passes it back unchanged to continue; 0 on
// return means there is nothing further to read.
void aoStemMembers(int32_t w, int32_t* ids, int32_t capacity, int32_t* n, int32_t* more)
{
    *n = 0;
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(w, kBase, entry, &found);
    if (found != 1 || entry[4] == 0) {
        *more = 0;
        return;
    }
    int32_t batch[10 * kRecWords] = {}, count = 0;
    do {
        // Never more than fit, so the cursor never passes an entry not kept.
        const int32_t room = std::min(10, capacity - *n);
        // With a capacity of 100 and 95 ids kept, room is 5. Entries that are not STEM groups use
        // up the cursor but no room, so the loop reads on until the array is full or the entries
        // run out.
        aoIdxReadBatch(entry[4], batch, room, &count, more);
        for (int32_t k = 0; k < std::clamp(count, 0, room); ++k)
            if (aoIsStemGroup(batch[k * kRecWords]) == 1) ids[(*n)++] = batch[k * kRecWords];
    } while (*more != 0 && count > 0 && *n < capacity);
}

}  // extern "C"
