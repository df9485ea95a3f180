// Removal of elements from the display: the erase, the GL lists and the
// display records of (parent key, display key) pairs, journaled as kind 3.
//
// Invariants
//  - A pair whose parent shares its set with a master is removed once, in
//    the master, never once per window.
//  - Pairs with and without flag 0x8 never share a journal record; a record
//    marked 0x80 is journaled with its key negated.
//  - The erase mode, the deferred-list check and the drag flag are put back
//    on every way out.
#include "view/removal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/altsets.h"
#include "graphics/render.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "view/boxcache.h"
#include "view/dispjournal.h"
#include "view/dispswitch.h"
#include "view/drawmode.h"
#include "view/erase.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/partial.h"
#include "view/overlayhooks.h"
#include "view/services.h"
#include "view/table.h"
#include "view/tempdisp.h"
#include "keptlists.h"

namespace {

// Size of the buffer handed to awEnumWins14 and the upper bound of the clamped count, so a pass
// covers at most 100 windows.
constexpr int32_t kMaxWindows = 100;
constexpr int32_t kJournalKind = 3;
// typeOf takes this off a type code that has reached it, so 10000002 and 2 both come out as type
// 2.
constexpr int32_t kSetBase = 10000000;
// Bound on the climbs in aoElemKeys: a chain of relations that runs in a circle ends after 10000
// steps instead of hanging.
constexpr int32_t kClimbLimit = 10000;

// When non-zero, removeIn also deletes the GL list of a key whose parent has no entry in the
// window's index. Only the pass over a window's own index does this, not a master's.
int32_t gDelAbsent = 0;
// aodel0 journals only while this is 0.
int32_t gBuildNesting = 0;
// Not owned. While set, mode 0 hands (window, key) pairs to it instead of deleting the lists, so
// whoever set it has to deal with those lists.
kvview::KeptLists* gKept = nullptr;

std::vector<int32_t> enumWindows()
{
    // Sized to the full limit first, because the call writes straight into the buffer; the resize
    // below cuts it to the count. The clamp keeps a negative count from turning into a huge
    // size_t.
    std::vector<int32_t> out(kMaxWindows);
    int32_t count = 0, cursor = 0;
    awEnumWins14(out.data(), kMaxWindows, &count, &cursor);
    out.resize(static_cast<size_t>(std::clamp(count, 0, kMaxWindows)));
    return out;
}

// Keys from -100 to 1 are index entries that aoggun must not report as the parent of an element.
bool pseudoKey(int32_t key) { return key >= -100 && key <= 1; }

// Gathered pairs of one journal record.
// Its vectors are taken from and handed back to one spare set, so a pass
// over a few pairs allocates nothing.
struct JournalBatch {
    struct Storage {
        std::vector<int32_t> keys, parents, words;
    };
    static Storage& spare()
    {
        // One spare set for the process. A batch made while another is alive finds it empty and
        // allocates its own vectors; nothing here guards it against use from two threads.
        static Storage s;
        return s;
    }
    static void giveBack(std::vector<int32_t>& mine, std::vector<int32_t>& kept)
    {
        mine.clear();
        // clear() keeps the capacity, and the swap happens only when the returned vector is the
        // roomier one, so the spare settles at the largest size needed so far.
        if (kept.capacity() < mine.capacity()) kept.swap(mine);
    }

    int32_t window = 0;
    // -1 while the batch is empty, otherwise the 0x8 state shared by all gathered pairs.
    int32_t flag8 = -1;
    std::vector<int32_t> keys, parents, words;

    JournalBatch()
    {
        keys.swap(spare().keys);
        parents.swap(spare().parents);
        words.swap(spare().words);
    }
    ~JournalBatch()
    {
        giveBack(keys, spare().keys);
        giveBack(parents, spare().parents);
        giveBack(words, spare().words);
    }
    // A copy would hand back storage twice and could journal the same pairs again.
    JournalBatch(const JournalBatch&) = delete;
    JournalBatch& operator=(const JournalBatch&) = delete;

    // Writes the gathered pairs as count, keys, parents, window, flag. Keys 50 and -51 under
    // parent 7 in window 3 without 0x8 give 2, 50, -51, 7, 7, 3, 0. An empty batch writes nothing,
    // so a flush at the end of a pass is harmless.
    void flush()
    {
        if (!keys.empty()) {
            const int32_t m = static_cast<int32_t>(keys.size());
            words.assign(1, m);
            words.insert(words.end(), keys.begin(), keys.end());
            words.insert(words.end(), parents.begin(), parents.end());
            words.push_back(window);
            words.push_back(flag8 == 1 ? 1 : 0);
            aoJournalRec(kJournalKind, words.data(), static_cast<int32_t>(words.size()));
        }
        keys.clear();
        parents.clear();
        flag8 = -1;
    }
    void add(int32_t key, int32_t parent, const int32_t rec[11])
    {
        const int32_t f8 = (rec[7] & 0x8) != 0 ? 1 : 0;
        // A record has one flag word for all its pairs, so a change of the 0x8 state closes the
        // current record before this pair is added.
        if (!keys.empty() && f8 != flag8) flush();
        flag8 = f8;
        keys.push_back((rec[7] & 0x80) != 0 ? -key : key);
        parents.push_back(parent);
    }
};

// The records of the sets a pass takes many keys from (a split's old
// figures), each set rewritten once without them (idxDeleteMany).
struct TakenAtOnce {
    struct Set {
        KeySetNo ks = 0;
        std::vector<int32_t> keys, recs;
        std::vector<uint8_t> taken;
    };
    std::vector<Set> sets;
    // 1 with the key's record, taken once; 0 the set did not hold it (or
    // it was taken before); -1 the set was not taken from at once.
    int take(KeySetNo ks, int32_t key, int32_t rec[11])
    {
        for (Set& s : sets) {
            if (s.ks != ks) continue;
            const auto at = std::lower_bound(s.keys.begin(), s.keys.end(), key);
            // The set was taken at once but without this key, so the caller must still try the
            // single delete.
            if (at == s.keys.end() || *at != key) return -1;
            const size_t i = static_cast<size_t>(at - s.keys.begin());
            if (s.taken[i] == 0) return 0;
            // Clearing the mark makes a repeated pair answer 0 the second time, so its list and
            // journal entry are not handled twice.
            s.taken[i] = 0;
            std::memcpy(rec, &s.recs[i * 11], 11 * sizeof(int32_t));
            return 1;
        }
        return -1;
    }
};

// The keys of each set of the pass, taken at once where they are many.
TakenAtOnce takeAtOnce(int32_t index, int32_t master, const int32_t* parents, const int32_t* keys, int32_t n)
{
    TakenAtOnce out;
    if (n < 2) return out;
    std::vector<std::pair<KeySetNo, int32_t>> pairs;
    int32_t lastParent = 0, entry[5] = {}, found = 0, refs = 0;
    const int32_t saved = azerr;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t parent = parents[i];
        if (parent == 0) continue;
        // The lookup is reused for a run of equal parents, so pairs grouped by parent cost one
        // lookup per group. Parent 0 is skipped above, which makes the initial 0 force the first
        // lookup.
        if (parent != lastParent) {
            lastParent = parent;
            aoIdxLookupAny(1, index, parent, entry, &found);
            refs = 0;
            if (found == 1 && entry[4] != 0) aoIdxCount(entry[4], &refs);
        }
        // Must match the tests in removeIn: a window's pass leaves shared sets alone, and a record
        // taken here but skipped there would vanish without its list being deleted.
        if (found != 1 || entry[4] == 0 || (master <= 0 && refs != 0)) continue;
        pairs.emplace_back(entry[4], keys[i]);
    }
    azerr = saved;
    // Sorting brings the keys of one set together and in ascending order, which the binary search
    // in take() relies on; the unique step drops repeated pairs.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    for (size_t a = 0; a < pairs.size();) {
        size_t z = a;
        while (z < pairs.size() && pairs[z].first == pairs[a].first) ++z;
        TakenAtOnce::Set s;
        s.ks = pairs[a].first;
        for (size_t i = a; i < z; ++i) s.keys.push_back(pairs[i].second);
        const auto m = static_cast<int32_t>(s.keys.size());
        s.recs.resize(s.keys.size() * 11);
        s.taken.resize(s.keys.size());
        // With pairs (4,10), (4,12), (9,5), set 4 is rewritten once and set 9, having one key, is
        // left to aoIdxDelRec. A failed bulk delete is not recorded either, so take() answers -1
        // and the single path runs.
        if (m > 1 && kvview::idxDeleteMany(s.ks, s.keys.data(), m, s.recs.data(), s.taken.data()) == 0)
            out.sets.push_back(std::move(s));
        a = z;
    }
    azerr = saved;
    return out;
}

// One window's pass over the pairs. master > 0: the pass in that master's
// index, its context made current once with `with`.
void removeIn(int32_t W, int32_t master, int32_t with, int32_t mode, bool journal, const int32_t* parents,
              const int32_t* keys, int32_t n, bool* sharedMet)
{
    const int32_t index = master > 0 ? master : W;
    // The pass reads nothing of the box buffer: its records leave it at once.
    const kvview::BoxCacheDeleteBatch batched;
    // The set under entry -6 holds keys of its own; a removed record marked 0x4 or 0x10 has to
    // leave it as well.
    int32_t e6[5] = {}, has6 = 0;
    aoIdxLookupAny(1, index, -6, e6, &has6);
    const KeySetNo set6 = has6 == 1 ? e6[4] : 0;
    JournalBatch batch;
    batch.window = index;
    bool current = false;
    // The context is switched at the first list deletion and only once, so a pass that finds
    // nothing to delete leaves the current context as it was.
    auto makeCurrent = [&] {
        if (current) return;
        current = true;
        // A master's lists are reached through the drawable of `with` when there is one, otherwise
        // through the master's own window.
        if (master > 0) awMakeCurrent(with > 0 ? with : master, master);
        else awMakeCurrent(W, 0);
    };
    // Only modes 1 and 99 remove records. In the other modes the records stay in their sets and
    // only the lists are dealt with.
    TakenAtOnce atOnce = mode == 1 || mode == 99 ? takeAtOnce(index, master, parents, keys, n) : TakenAtOnce{};
    int32_t lastParent = 0, entry[5] = {}, found = 0, refs = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t parent = parents[i], key = keys[i];
        if (parent == 0) continue;
        if (parent != lastParent) {
            lastParent = parent;
            aoIdxLookupAny(1, index, parent, entry, &found);
            refs = 0;
            if (found == 1 && entry[4] != 0) aoIdxCount(entry[4], &refs);
        }
        if (found != 1) {
            if (gDelAbsent != 0 && master <= 0) {
                makeCurrent();
                ajDeleteLists(&key, 1);
            }
            continue;
        }
        // The set is shared with a master. The window's pass leaves the pair and reports it, and
        // aodel0 then goes on to the masters' indexes.
        if (master <= 0 && refs != 0) {
            *sharedMet = true;
            continue;
        }
        int32_t rec[11] = {};
        if (mode == 1 || mode == 99) {
            const int32_t saved = azerr;
            // 0 means there is no record left to take, so neither a journal entry nor a list
            // deletion follows. A negative answer falls through to the single delete, whose
            // failure skips the pair with the status word put back.
            if (const int took = atOnce.take(entry[4], key, rec); took == 0) {
                continue;
            } else if (took < 0 && aoIdxDelRec(entry[4], key, rec) != 0) {
                azerr = saved;
                continue;
            }
            if ((rec[7] & (0x4 | 0x10)) != 0 && set6 != 0) {
                aoIdxDelete(set6, key);
                azerr = saved;
            }
        }
        if (mode == 0 && master <= 0 && gKept) {
            gKept->emplace_back(W, key);
            continue;
        }
        makeCurrent();
        // Pairs under parents 0, 1 or negative are not journaled. Journaling implies mode 1 or 99,
        // so rec has been filled by now.
        if (journal && parent > 1) batch.add(key, parent, rec);
        // Display list names are looked up in the current GL context, hence makeCurrent before
        // this.
        ajDeleteLists(&key, 1);
    }
    if (journal) batch.flush();
}

// Every entry of w's index (5 words each).
std::vector<int32_t> entriesOf(int32_t w)
{
    std::vector<int32_t> out, chunk(5 * 1000);
    int32_t cursor = 0;
    do {
        int32_t count = 0;
        alesstA(w, chunk.data(), 1000, &count, &cursor);
        out.insert(out.end(), chunk.begin(), chunk.begin() + 5 * std::clamp(count, 0, 1000));
        // Ends the loop if a call brings nothing while the cursor is still set, which would
        // otherwise repeat for ever.
        if (count <= 0) break;
    } while (cursor != 0);
    return out;
}

int32_t typeOf(int32_t rec)
{
    const int32_t t = m_a4gcc(rec);
    return t >= kSetBase ? t - kSetBase : t;
}

// Integer fields 1 and 2 exist for record types 1, 2, 8 and 10.
bool hasIntFields(int32_t rec)
{
    const int32_t t = m_a4gcc(rec);
    return t == 1 || t == 2 || t == 8 || t == 10;
}

// Asks for a single related record, through m_a4sfp for pairs and m_a4sf otherwise. Returns 0 when
// there is none or when m_a4vc does not accept the one found.
int32_t firstOf(int32_t rec, int32_t rel, bool pairs)
{
    int32_t id = 0, n = 0, cursor = 0;
    if (pairs) m_a4sfp(rec, rel, &id, 1, &n, &cursor);
    else m_a4sf(rec, rel, &id, 1, &n, &cursor);
    return n > 0 && m_a4vc(id) == 1 ? id : 0;
}

// The named set "部品ＤＢ" of the current database, kept per database.
int32_t partsDbSet()
{
    static int32_t cachedDb = 0, cachedSet = 0;
    int32_t db = 0;
    m_a2qvcb(&db);
    // A set that was not found is stored as 0 and searched for again at the next call, so one
    // created later is still picked up.
    if (db != cachedDb || cachedSet == 0) {
        cachedDb = db;
        cachedSet = 0;
        const int32_t saved = azerr;
        if (m_a5iqsi("部品ＤＢ", -1, &cachedSet) != 0) cachedSet = 0;
        azerr = saved;
    }
    return cachedSet;
}

}  // namespace

void kvview::keepErasedLists(KeptLists* kept) { gKept = kept; }

extern "C" {

// The erase mode deleteTemporaries switches to while it removes temporary figures.
int32_t DelRedrawSwitch = 1;

void aoSetDelRedraw(int32_t on) { DelRedrawSwitch = on; }

// Returns the former value so that a caller can put it back.
int32_t aoSetDelAbsent(int32_t on)
{
    const int32_t old = gDelAbsent;
    gDelAbsent = on;
    return old;
}

void aoSetBuildNesting(int32_t depth) { gBuildNesting = depth; }
int32_t aoGetBuildNesting(void) { return gBuildNesting; }

// Mode -1 only erases the picture; 0 erases and drops lists but keeps the records; 1 erases and
// removes records and lists; 99 removes records and lists without an erase. w = 0 means all
// enumerated windows. Pairs are parents[i] with keys[i], and a pair with parent 0 is skipped by
// the removal.
void aodel0(int32_t mode, int32_t w, const int32_t* parents, const int32_t* keys, int32_t n)
{
    if (n <= 0) return;
    const bool journal = gBuildNesting == 0 && (mode == 1 || mode == 99) &&
                         std::any_of(parents, parents + n, [](int32_t p) { return p > 1; });
    bool repaintAfter = false;
    // The erase gets the pairs before the removal below takes their records out of the sets.
    if (mode != 99) {
        const int32_t savedCheck = aoGetDamageDeferCheck();
        if (mode == 0) aoSetDamageDeferCheck(0);
        if (aoGetEraseByOverdraw() == 1) {
            aopst0(1, w, parents, keys, n);
        } else {
            aopstd(mode == 1 ? -3 : -2, w, parents, keys, n);
            repaintAfter = true;
        }
        aoSetDamageDeferCheck(savedCheck);
    }
    if (mode != -1) {
        bool sharedMet = false;
        const std::vector<int32_t> windows = w != 0 ? std::vector<int32_t>{w} : enumWindows();
        for (const int32_t W : windows)
            if (kv::view::exists(W)) removeIn(W, 0, 0, mode, journal, parents, keys, n, &sharedMet);
        if (sharedMet) {
            const int32_t model = awViewServices().slotRootWindow(0), drawing = awViewServices().slotRootWindow(1);
            int32_t cur = 0;
            awGetCurWin(&cur);
            for (const int32_t m : {model, drawing}) {
                if (m <= 0 || (m == drawing && drawing == model)) continue;
                removeIn(m, m, kv::view::exists(cur) ? cur : 0, mode, journal, parents, keys, n, &sharedMet);
            }
        }
    }
    // Only the aopstd branch leaves windows waiting for a redraw, and they are drawn after the
    // removal, so the new picture no longer calls the deleted lists.
    if (repaintAfter && aoGetFullPaint() == 0) aoDelRedrawPending();
}

// Each element is its own display key here and aoElemKeys supplies the parent. An element without
// a parent gets 0 and drops out in removeIn.
void aodeld(const int32_t* elems, int32_t n)
{
    if (n <= 0) return;
    std::vector<int32_t> parents(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        int32_t sub = 0;
        aoElemKeys(elems[i], &parents[static_cast<size_t>(i)], &sub);
    }
    aodel0(1, 0, parents.data(), elems, n);
}

// Unlike aodeld, the parents come from searching the display sets themselves, so the keys need not
// be valid elements.
void aoDelDispRecs(const int32_t* keys, int32_t n)
{
    if (n <= 0) return;
    std::vector<int32_t> parents(static_cast<size_t>(n));
    aoggun(keys, n, parents.data());
    aodel0(1, 0, parents.data(), keys, n);
}

void aodelk(const int32_t* elems, int32_t n)
{
    if (n <= 0) return;
    std::vector<int32_t> parents(static_cast<size_t>(n)), keys(static_cast<size_t>(n));
    aoElemParentKeys(elems, n, parents.data(), keys.data());
    aodel0(1, 0, parents.data(), keys.data(), n);
}

namespace {

void deleteTemporaries(int32_t four, const int32_t* ids, int32_t n)
{
    if (n <= 0) return;
    const kv::view::TempFigureHooks& temps = kv::view::tempFigureHooks();
    const int32_t savedErase = aoGetEraseByOverdraw();
    aoSetEraseByOverdraw(DelRedrawSwitch);
    std::vector<int32_t> parents(static_cast<size_t>(n), 0);
    if (temps.tempKeysOf(four, ids, n, parents.data()) == 0) aodel0(1, 0, parents.data(), ids, n);
    // Dropped even if the keys could not be resolved, but after aodel0, which still works with the
    // ids.
    temps.tempDrop(ids, n);
    aoSetEraseByOverdraw(savedErase);
}

}  // namespace

void aodelt(const int32_t* ids, int32_t n) { deleteTemporaries(0, ids, n); }

void aoDelTempAll(const int32_t* ids, int32_t n) { deleteTemporaries(1, ids, n); }

void aoDelMovePreview(int32_t list)
{
    // -4 is not above 1, so this removal is never journaled.
    const int32_t parent = -4;
    aodel0(1, 0, &parent, &list, 1);
}

void aodptzAll(const double* placement, const int32_t* ids, int32_t n, int32_t* list)
{
    aodptz(0, placement, ids, n, list);
}

// Finds the parent and sub key of an element. An element passing the `direct` test climbs relation
// 0 to a type 2 figure and reads the parent from there; others, and climbs that fail, go to the
// search in aoggun. Both results are 0 when nothing is found, and azerr is left as it was.
void aoElemKeys(int32_t elem, int32_t* parent, int32_t* sub)
{
    *parent = 0;
    *sub = 0;
    if (elem == 0) return;
    const int32_t saved = azerr;
    const bool valid = m_a4vc(elem) == 1;
    // hasIntFields comes first because the integer fields are missing on other record types.
    const bool direct =
        valid && hasIntFields(elem) && (m_a4gci1(elem) == 1 || (m_a4gci1(elem) == 2 && m_a4gci2(elem) == 3));
    if (!direct) {
        aoggun(&elem, 1, parent);
        azerr = saved;
        return;
    }
    int32_t figure = elem;
    for (int32_t step = 0; typeOf(figure) != 2; ++step) {
        const int32_t up = step < kClimbLimit ? firstOf(figure, 0, false) : 0;
        if (up == 0) {
            aoggun(&elem, 1, parent);
            azerr = saved;
            return;
        }
        figure = up;
    }
    *parent = firstOf(figure, 1, true);
    if (*parent == 0) m_a4ss(figure, parent);
    if (*parent != 0) {
        *sub = m_a4vc(*parent) == 1 ? firstOf(*parent, 17, false) : 0;
        if (*sub != 0) {
            azerr = saved;
            return;
        }
    }
    // No sub key was found: follow relation 7 to the topmost figure, whose shared record tells
    // whether the element belongs to the parts database. A figure related to itself ends the
    // climb.
    int32_t top = figure;
    for (int32_t step = 0; step < kClimbLimit; ++step) {
        const int32_t up = firstOf(top, 7, false);
        if (up == 0 || up == top) break;
        top = up;
    }
    int32_t shared = 0;
    b4SharedRecord(top, &shared);
    const int32_t parts = partsDbSet();
    // Without the test for 0, a database lacking the set would match figures that have no shared
    // record.
    if (parts != 0 && shared == parts) {
        // Parts-database elements are not displayed.
        *parent = 0;
        *sub = 0;
        azerr = saved;
        return;
    }
    *sub = 0;
    aoggun(&elem, 1, parent);
    azerr = saved;
}

// Finds the parent of each key by searching the display sets: the model and drawing masters first,
// then each window's own sets. The first hit stays, and keys found nowhere keep parent 0.
void aoggun(const int32_t* keys, int32_t n, int32_t* parents)
{
    if (n <= 0) return;
    std::fill(parents, parents + n, 0);
    int32_t left = n;
    const int32_t model = awViewServices().slotRootWindow(0), drawing = awViewServices().slotRootWindow(1);
    std::vector<std::pair<int32_t, bool>> order;
    if (model > 0) order.emplace_back(model, false);
    if (drawing > 0 && drawing != model) order.emplace_back(drawing, false);
    for (const int32_t w : enumWindows()) order.emplace_back(w, true);
    const int32_t saved = azerr;
    for (const auto& [w, ownOnly] : order) {
        const std::vector<int32_t> entries = entriesOf(w);
        for (size_t e = 0; e + 5 <= entries.size() && left > 0; e += 5) {
            const int32_t key = entries[e], set = entries[e + 4];
            if (pseudoKey(key) || set == 0) continue;
            int32_t count = 0;
            aoIdxCount(set, &count);
            // A set with references is shared and is searched through the masters, so looking
            // again in each window would only cost time.
            if (ownOnly && count != 0) continue;
            // The keys still looked for may be a large share of the set (a
            // split's old figures): its records read once, shared with the
            // removal's repaint and rewrite.
            const int32_t was = azerr;
            const std::vector<int32_t>* whole = kvview::keySetRecordsForLookups(set, left);
            azerr = was;
            // Search position carried from one lookup to the next; it belongs to this set's
            // records and starts again with each set.
            size_t from = 0;
            for (int32_t i = 0; i < n; ++i) {
                if (parents[i] != 0) continue;
                int32_t rec[11];
                if (whole ? kvview::keySetRecordOf(*whole, keys[i], &from) != nullptr
                          : aoIdxGet(set, keys[i], rec) == 0) {
                    parents[i] = key;
                    --left;
                }
            }
        }
        if (left == 0) break;
    }
    azerr = saved;
}

// Frees the lists of elements whose entry lacks flag 0x2, the flag repainting requires. Mode 0
// leaves their records in place, so the elements remain known to the index.
void aoDropHiddenLists(int32_t w)
{
    if (!kv::view::exists(w)) return;
    std::vector<int32_t> parents, keys;
    const std::vector<int32_t> entries = entriesOf(w);
    std::vector<int32_t> recs;
    for (size_t e = 0; e + 5 <= entries.size(); e += 5) {
        if ((entries[e + 2] & 0x2) != 0 || entries[e + 4] == 0) continue;
        // A shared set's lists are the master's and other views draw them.
        int32_t refs = 0;
        aoIdxCount(entries[e + 4], &refs);
        if (refs != 0) continue;
        recs.clear();
        if (!kvview::keySetRecords(entries[e + 4], &recs)) continue;
        for (size_t r = 0; r + 11 <= recs.size(); r += 11) {
            parents.push_back(entries[e]);
            keys.push_back(recs[r]);
        }
    }
    if (!keys.empty()) aodel0(0, w, parents.data(), keys.data(), static_cast<int32_t>(keys.size()));
}

void aoDelRedrawPending(void)
{
    int32_t n = 0;
    const int32_t* wins = aoRedrawPendingWins(&n);
    // Copied and cleared before the first redraw, since the pointer leads into the pending list
    // itself and a redraw may add to it.
    const std::vector<int32_t> todo(wins, wins + n);
    aoRedrawPendingClear();
    // With the drag flag at -1 the repaint calls existing lists and rebuilds none for size or
    // scale.
    kvview::DispSwitchGuard noRebuild(kvview::DispSwitch::Drag, -1);
    for (const int32_t w : todo)
        if (kv::view::exists(w)) awRedrawOrMark(w);
}

}  // extern "C"
