// Element registration in windows.
//
// Both the normal end and the error exit store the window's index size and
// write the pending journal batch, so an undo sees every entry that was made.
#include "view/displayhooks.h"
#include "view/register.h"

#include <cstring>
#include <vector>

#include "graphics/render.h"
#include "hlwa4/record.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "view/boxcache.h"
#include "view/checks.h"
#include "view/dispjournal.h"
#include "view/drawmode.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/services.h"
#include "view/table.h"
#include "view/viewkind.h"

namespace {

// While non-zero, aoOwnSetTest answers 1 for every window and key, so registration shares no set
// with a master. It stays in force until aoOwnSetsForAll(0).
int32_t gOwnSetsForAll = 0;
int32_t gOverrideWin = 0;

constexpr int32_t kAdded = 4, kChanged = 17, kDepth = 28;
constexpr int32_t kAttrWords = 230;

// Both ends count: -100 and 1 are pseudo keys, 2 is not. Registration journals only keys above 1,
// so no pseudo entry reaches an undo record.
bool pseudoKey(int32_t k) { return k >= -100 && k <= 1; }

void journal(int32_t kind, const int32_t* words, int32_t n)
{
    if (aoJournalRec(kind, words, n) != 0)
        // The change stands without its undo record; leave a trace of it.
        m_azext3("aojournal", kind);
}

// One batch of added or changed entries: the window, then 4 words each.
struct Batch {
    int32_t w;
    int32_t kind = 0;
    std::vector<int32_t> words;

    void add(int32_t k, const int32_t* e)
    {
        words.insert(words.end(), e, e + 4);
        (void)k;
    }
    // The window is written once in front of all entries: two entries make a record of 1 + 2 x 4 =
    // 9 words. An empty batch writes nothing, so a repeated flush is harmless.
    void flush()
    {
        if (words.empty()) return;
        std::vector<int32_t> rec;
        rec.reserve(words.size() + 1);
        rec.push_back(w);
        rec.insert(rec.end(), words.begin(), words.end());
        journal(kind, rec.data(), int32_t(rec.size()));
        words.clear();
    }
    void to(int32_t k)
    {
        // Flushing has to come before the new kind is set, because flush journals under the
        // current one. Two added entries followed by a changed one give a 9-word record of kind 4,
        // then a 5-word record of kind 17.
        if (kind != k) flush();
        kind = k;
    }
};

// Returns 0 with the entry's first five words in e, or 1 with e untouched. A miss is a normal
// answer here, so azerr is put back.
int32_t getEntry(KeySetNo ks, int32_t key, int32_t* e)
{
    if (ks == 0) return 1;
    const int32_t saved = azerr;
    int32_t r[11];
    if (aoIdxGet(ks, key, r) != 0) {
        azerr = saved;
        return 1;
    }
    std::memcpy(e, r, 5 * sizeof(int32_t));
    return 0;
}

// Makes w's index when it has none; 0, 2 or azerr x 1000 + 3.
int32_t ensureIndex(int32_t w)
{
    if (aoIdxWinSet(w) != 0) return 0;
    KeySetNo ks = 0;
    if (alkga(&ks) != 0) return kv::fail(2);
    if (aoIdxCreate(ks, 1) != 0) {
        alkfree(ks);
        // The status packs the store's error with the failing step: azerr 7 gives 7003. In
        // registration, endings 1, 3 and 4 mean the entry store, the set creation and the state
        // list.
        return kv::fail(azerr * 1000 + 3);
    }
    aoIdxWinSetPut(w, ks);
    aoIdxWinSizePut(w, 0);
    return 0;
}

int32_t newSet(int32_t owner, int32_t key, KeySetNo* out)
{
    KeySetNo ks = 0;
    if (alkga(&ks) != 0) return kv::fail(2);
    if (aoIdxCreate(ks, 2) != 0) {
        alkfree(ks);
        return kv::fail(azerr * 1000 + 3);
    }
    aoIdxOwnerPut(ks, owner);
    aoIdxElemKeyPut(ks, key);
    *out = ks;
    return 0;
}

int32_t putEntry(int32_t w, const int32_t* e, const char* mode)
{
    if (alkput(aoIdxWinSet(w) - 1, e[0], e, mode) != 0) return kv::fail(azerr * 1000 + 1);
    // A new entry changes what a fill of w would read; a rewritten one only
    // its flags and depth.
    if (mode[0] == 'T') {
        aoBoxCacheDrop(w);
    } else {
        const int32_t words[2] = {e[2], e[3]};
        aoBoxCacheSetWords(w, e[0], words);
    }
    return 0;
}

enum class Variant { Two, Three, Cst };

struct Item {
    int32_t key, link, flags, depth;
};

// Items are taken in order and the first failure ends the loop; earlier items stay registered and
// have their slot in sets filled. A key that occurs twice is added the first time and takes the
// changed branch the second time.
int32_t registerItems(Variant v, int32_t w, const std::vector<Item>& items, KeySetNo* sets)
{
    int32_t kind = 0, options[9] = {};
    awGetWinKind(w, &kind);
    awGetViewOptions(w, options);
    const int32_t saved = azerr;
    const bool onscreen = awCheckWin(w) == 0;
    azerr = saved;
    const bool is3d = options[1] == 3;
    Batch batch{w, 0, {}};
    // A sheet's members follow their element to a new depth drawn into the
    // back buffer, presented once at the end.
    bool drawSwitched = false;
    // Depths travel as float bits in an int32_t (1.0 is 0x3F800000), so the test for an unchanged
    // depth compares bits. The call must precede the rewrite of e[3], since old[3] supplies the
    // depth to move from.
    auto moveMembers = [&](const int32_t* old, int32_t newDepth) {
        if (kind != 1 || old[0] <= 1 || old[3] == newDepth || old[4] == 0) return;
        if (m_a4vc(old[0]) == 0 || m_a4gcc(old[0]) != 2) return;
        int32_t mode = 0;
        awGetDrawMode(w, &mode);
        if (mode == 0) {
            awSetDrawMode(w, 1);
            drawSwitched = true;
        }
        float from = 0, to = 0;
        std::memcpy(&from, &old[3], sizeof from);
        std::memcpy(&to, &newDepth, sizeof to);
        const int32_t saved = azerr;
        // Failing to move the members does not fail the registration; azerr is restored and the
        // entry still gets its new depth.
        if (alkspr(old[4], from, to) != 0) azerr = saved;
    };
    int32_t status = ensureIndex(w);
    int32_t size = aoIdxWinSize(w);
    for (std::size_t i = 0; status == 0 && i < items.size(); ++i) {
        const Item& it = items[i];
        const int32_t k = it.key;
        int32_t e[5] = {};
        if (getEntry(aoIdxWinSet(w), k, e) != 0) {
            const int32_t in[5] = {k, it.link, v == Variant::Cst ? 7 : it.flags, it.depth, 0};
            if (k > 1) {
                batch.to(kAdded);
                batch.add(k, in);
            }
            const int32_t master = aoMasterFor(w, k);
            // A master window keeps its own sets; only the views share them.
            const bool share = master > 0 && master != w && (v == Variant::Cst || is3d) &&
                               aoOwnSetTest(w, k) == 0;
            KeySetNo set = 0;
            if (share) {
                int32_t m[5];
                // The first view to need the element creates the shared set and files it in the
                // master's index; later views find it there and take the same number.
                if (getEntry(aoIdxWinSet(master), k, m) == 0 && m[4] != 0) {
                    set = m[4];
                } else {
                    if ((status = newSet(1, k, &set)) != 0) break;
                    // This must run before the size is raised below, because a newly made index
                    // has its size reset to 0.
                    if ((status = ensureIndex(master)) != 0) break;
                    const int32_t me[5] = {k, it.link, v == Variant::Two ? 3 : 7, 0, set};
                    if ((status = putEntry(master, me, "TO")) != 0) break;
                    // Sizes count words, five per entry. The master is never w here, so the
                    // running size kept for w cannot go stale through this write.
                    aoIdxWinSizePut(master, aoIdxWinSize(master) + 5);
                    if (aoAttrListMaster(w, me, 1) != 0) {
                        status = kv::fail(azerr * 1000 + 4);
                        break;
                    }
                }
                int32_t refs = 0;
                aoIdxCount(set, &refs);
                // Each view entry newly filed on a shared set adds one reference; a set owned by w
                // alone is not counted here.
                aoIdxCountPut(set, refs + 1);
            } else {
                if ((status = newSet(w, k, &set)) != 0) break;
                const int32_t own[5] = {k, it.link, in[2], it.depth, set};
                if ((v != Variant::Three || onscreen) && aoAttrListOwn(w, own, 1) != 0) {
                    status = kv::fail(azerr * 1000 + 4);
                    break;
                }
            }
            const int32_t entry[5] = {k, it.link, in[2], it.depth, set};
            if ((status = putEntry(w, entry, "TO")) != 0) break;
            // Only an entry that was really stored counts: a size of 10 and three new items end at
            // 25. Rewritten entries leave the size alone.
            size += 5;
            sets[i] = set;
        } else {
            if (k > 1) {
                batch.to(kChanged);
                // The entry is batched before anything in it changes, so the undo record holds the
                // old link, flags and depth.
                batch.add(k, e);
            }
            moveMembers(e, it.depth);
            // This is a test for equality, not for a bit: flags of 0x14, or 0x10 with an attribute
            // number in the upper half, do not match. It reads the old flags, so it has to stand
            // before the switch.
            if (e[2] == 0x10 && onscreen && aoAttrListOwn(w, e, 1) != 0) {
                status = kv::fail(azerr * 1000 + 4);
                break;
            }
            // What an existing entry takes over depends on the variant: Two keeps its link, Cst
            // keeps link and flags. The set in e[4] is kept by all three.
            switch (v) {
            case Variant::Two: e[2] = it.flags; e[3] = it.depth; break;
            case Variant::Three: e[1] = it.link; e[2] = it.flags; e[3] = it.depth; break;
            case Variant::Cst: e[3] = it.depth; break;
            }
            if ((status = putEntry(w, e, "OVER")) != 0) break;
            sets[i] = e[4];
        }
    }
    aoIdxWinSizePut(w, size);
    if (v == Variant::Two || onscreen) batch.flush();
    if (drawSwitched) awSetDrawMode(w, 0);
    return status;
}

}  // namespace

extern "C" {

// Slot 0 serves pseudo keys other than -2 and every key of a kind 3 window; slot 1 serves the
// rest. So key 1 asks for slot 0, while -2 or 500 in a kind 1 window asks for slot 1.
int32_t aoMasterFor(int32_t w, int32_t key)
{
    int32_t kind = 0;
    awGetWinKind(w, &kind);
    const bool model = (pseudoKey(key) && key != -2) || kind == 3;
    return awViewServices().slotRootWindow(model ? 0 : 1);
}

void aoOwnSetsForAll(int32_t on) { gOwnSetsForAll = on; }

// Returns 1 when the window must have a set of its own, also when it fails awCheckWin. With
// options[1] at 2 that holds for all pseudo keys, otherwise for 1, 0 and -2 to -5: key -4 gives 1,
// key -1 gives 0.
int32_t aoOwnSetTest(int32_t w, int32_t key)
{
    const int32_t saved = azerr;
    const bool exists = awCheckWin(w) == 0;
    azerr = saved;
    if (gOwnSetsForAll != 0 || !exists) return 1;
    if (pseudoKey(key)) {
        int32_t options[9] = {};
        awGetViewOptions(w, options);
        if (options[1] == 2) return 1;
        return key == 1 || key == 0 || (key <= -2 && key >= -5) ? 1 : 0;
    }
    return kv::view::elementHooks().aoClassShown(w, key) != 0 ? 1 : 0;
}

// Entries are five words apart and only the key is read. An element that yields no colour records
// is skipped without failing the call.
int32_t aoAttrListBuild(int32_t w, int32_t owner, const int32_t* entries, int32_t n)
{
    awSelectGL(w, owner);
    std::vector<int32_t> recs(kAttrWords);
    for (int32_t i = 0; i < n; ++i) {
        int32_t list = 0, words = 0;
        if (kv::view::elementHooks().aoElemColour(entries[5 * i], &list, recs.data(), kAttrWords, &words) != 0 ||
            words <= 0)
            continue;
        // Called inside each of its figures' lists: a state list.
        int32_t r = ajNewStateList(list);
        if (r == 0) {
            int32_t flags = 0;
            r = aoPlayAttrRecords(recs.data(), words, &flags);
            // The list is closed even when the replay failed, as it was opened above; the replay's
            // status is judged afterwards.
            ajEndList();
        }
        // Status 9999 is passed on unchanged so callers can tell it apart; every other failure
        // becomes 15.
        if (r != 0) return kv::fail(r == 9999 ? 9999 : 15);
    }
    return 0;
}

int32_t aoAttrListMaster(int32_t w, const int32_t* entries, int32_t n)
{
    // The first entry alone picks the master, so all entries of one call should belong to the same
    // one. Without a master the lists are built for w.
    const int32_t master = n > 0 ? aoMasterFor(w, entries[0]) : 0;
    return aoAttrListBuild(w, master > 0 ? master : w, entries, n);
}

int32_t aoAttrListOwn(int32_t w, const int32_t* entries, int32_t n)
{
    return aoAttrListBuild(w, w, entries, n);
}

int32_t alect2(int32_t w, const int32_t* entries, int32_t* sets, int32_t n)
{
    std::vector<Item> items;
    for (int32_t i = 0; i < n; ++i)
        items.push_back({entries[4 * i], entries[4 * i + 1], entries[4 * i + 2], entries[4 * i + 3]});
    return registerItems(Variant::Two, w, items, sets);
}

int32_t alect3(int32_t w, int32_t* entries, int32_t n)
{
    std::vector<Item> items;
    for (int32_t i = 0; i < n; ++i)
        items.push_back({entries[5 * i], entries[5 * i + 1], entries[5 * i + 2], entries[5 * i + 3]});
    std::vector<KeySetNo> sets(std::size_t(n > 0 ? n : 0), 0);
    const int32_t r = registerItems(Variant::Three, w, items, sets.data());
    // Slots start at 0, so an item the registration did not reach keeps the fifth word the caller
    // passed in.
    for (int32_t i = 0; i < n; ++i)
        if (sets[std::size_t(i)] != 0) entries[5 * i + 4] = sets[std::size_t(i)];
    return r;
}

int32_t alecst(int32_t w, const int32_t* pairs, const float* depths, int32_t* sets, int32_t n)
{
    std::vector<Item> items;
    for (int32_t i = 0; i < n; ++i) {
        int32_t d = 0;
        std::memcpy(&d, &depths[i], sizeof d);
        items.push_back({pairs[2 * i], pairs[2 * i + 1], 7, d});
    }
    return registerItems(Variant::Cst, w, items, sets);
}

void aoSetDispDepth(int32_t w, int32_t parent, KeySetNo ks, int32_t key, float depth)
{
    int32_t r[11];
    const int32_t saved = azerr;
    if (aoIdxGet(ks, key, r) != 0) {
        azerr = saved;
        return;
    }
    int32_t bits = 0;
    std::memcpy(&bits, &depth, sizeof bits);
    if (r[6] == bits) return;
    // The record takes the old depth, so it must be built before r[6] is overwritten. An unchanged
    // depth has already returned and leaves no undo step.
    const int32_t rec[4] = {w, parent, key, r[6]};
    journal(kDepth, rec, 4);
    r[6] = bits;
    aoIdxPutOver(ks, r, 1);
}

void aoSetOverrideWin(int32_t w) { gOverrideWin = w; }
int32_t aoGetOverrideWin(void) { return gOverrideWin; }

}

extern "C" {

// Moves the members lying exactly at oldDepth and hands them to aordd in one call. A member that
// cannot be stored is passed over, and the call still returns 0.
int32_t alkspr(KeySetNo ks, float oldDepth, float newDepth)
{
    std::vector<int32_t> recs;
    if (ks == 0 || !kvview::keySetRecords(ks, &recs)) return kv::fail(2);
    std::vector<int32_t> moved;
    for (std::size_t i = 0; i + 11 <= recs.size(); i += 11) {
        int32_t* r = &recs[i];
        float depth = 0;
        std::memcpy(&depth, &r[6], sizeof depth);
        if (depth != oldDepth) continue;
        // An element with a depth of its own keeps it.
        if (r[0] > 0 && m_a4vc(r[0]) != 0 && m_a4gc(r[0], 8) != 0) continue;
        std::memcpy(&r[6], &newDepth, sizeof newDepth);
        if (aoIdxPutOver(ks, r, 1) != 0) continue;
        moved.push_back(r[0]);
    }
    if (!moved.empty()) kv::view::displayListHooks().aordd(moved.data(), int32_t(moved.size()));
    return 0;
}

// nWords counts words, not entries: 10 means two entries. An entry without members flagged 0x80
// goes to aledst0; otherwise the flagged members stay and only the others are deleted.
int32_t alectx(int32_t w, const int32_t* entries, int32_t nWords)
{
    for (int32_t at = 0; at < nWords; at += 5) {
        int32_t e[5];
        std::memcpy(e, entries + at, sizeof e);
        int32_t cur[5], found = 0;
        aoIdxLookupAny(1, w, e[0], cur, &found);
        std::vector<int32_t> recs;
        if (found && cur[4] != 0 && !kvview::keySetRecords(cur[4], &recs)) return kv::fail(2);
        bool hidden = false;
        for (std::size_t i = 0; i + 11 <= recs.size(); i += 11) hidden = hidden || (recs[i + 7] & 0x80) != 0;
        if (!hidden) {
            kv::view::displayListHooks().aledst0(w, e, 1, 5);
            continue;
        }
        for (std::size_t i = 0; i + 11 <= recs.size(); i += 11)
            if ((recs[i + 7] & 0x80) == 0) aoIdxDelete(cur[4], recs[i]);
        // The entry stays with its set but gets flags 0x10, the value that makes a later
        // registration in an on-screen window rebuild its state list.
        int32_t again[5] = {cur[0], cur[1], 0x10, cur[3], cur[4]};
        const int32_t saved = azerr;
        if (alect3(w, again, 1) != 0) azerr = saved;
    }
    return 0;
}

int32_t aoSetOverride(int32_t w, int32_t key, const int32_t* attrs, int32_t n)
{
    int32_t e[5], found = 0;
    aoIdxLookup(w, key, e, &found);
    if (!found) return 0;
    // The attribute set's number is the upper half of the flags word: 0x00050007 holds number 5.
    // The unsigned shift keeps large numbers positive.
    const int32_t old = int32_t(uint32_t(e[2]) >> 16);
    int32_t number = 0;
    if (n > 0) {
        if (kv::view::overrideHooks().aoAttrSetStore(&number, attrs, n) != 0) return kv::fail(azerr * 1000 + 1);
        if (number == old) return 0;
    } else if (old == 0) {
        return 0;
    }
    // With n at 0 or below, number is still 0 here, which clears the override. Cases that would
    // change nothing have returned before this.
    if (kv::view::overrideHooks().aoSetAttrSet(w, key, number) != 0) return kv::fail(azerr * 1000 + 2);
    return 0;
}

}
