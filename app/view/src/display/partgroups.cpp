// Hatching and part groups brought up to date after their elements change.
//
// Invariants
//  - The no-journal switch is put back on every way out of aovsbb.
//  - BaseGroupCollect is present only while aovsbbCollect runs and never
//    holds more than 1000 list numbers.
//  - Every walk through relations is bounded, so a damaged drawing whose
//    relations loop cannot hang the display.
#include "parts/api.h"
#include "view/partgroups.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "db/altsets.h"
#include "db/fields.h"
#include "graphics/render.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "view/basegroup.h"
#include "view/dispjournal.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/partial.h"
#include "view/redraw.h"
#include "view/services.h"
#include "view/table.h"
#include "window/glstate.h"

// Brings a window's hatching and part-group display back in step after elements change. Callers
// enter through aovsbb, directly or by way of aovsbbCollect or aovsbbFull. It first gathers the
// records affected by the changed entries, then for each window redraws the figures depending on
// them and after that the part groups. Groups are recomposed from their members' display lists or,
// in mode 1, rebuilt in full. While a collection buffer is installed, the lists touched are noted
// in it, so that the window's boxes can be repaired at the end.
int32_t* BaseGroupCollect = nullptr;
// Number of valid entries in BaseGroupCollect. aovsbb restarts it for each window, so the limit of
// 1000 applies per window and not per call.
int32_t BaseGroupCollectCount = 0;

namespace {

// Words in one display record. As used here, word 0 is the key, words 1 to 6 the box as float bits
// (three lows, then three highs), word 7 the flags, word 8 the key of the group a base-group
// record belongs to, and word 10 a related record. Record walks step by this size and test k +
// kRec, so a truncated tail is never read.
constexpr int32_t kRec = 11;
constexpr int32_t kCollect = 1000;
constexpr int32_t kBatch = 100;
constexpr int32_t kRedrawBatch = 1000;
constexpr int32_t kClimb = 1000;
constexpr int32_t kDepth = 100;
// Bit in word 7 of a display record. aobpst sets and clears it, and aovsbbDependents reads it when
// choosing which figure to redraw.
constexpr int32_t kHidden = 0x2000;

bool gRefuse = false;
// Set by collect when the buffer is full and cleared at the start of aovsbbCollect, which turns it
// into an error code once the display is done.
bool gOverflow = false;

using List = std::vector<int32_t>;

bool reserveFor(List& v, size_t n)
{
    if (gRefuse) return false;
    try {
        // Grows by at least 1000 places at a time: with capacity 1000 and 1001 wanted, it asks for
        // 2000. Callers reserve before each push_back, so the push itself cannot run out of memory
        // and the failure arrives as a plain false.
        if (v.capacity() < n) v.reserve(std::max(n, v.capacity() + kCollect));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool holds(const List& v, int32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }
// A null array or a negative count is treated as empty.
bool holds(const int32_t* v, int32_t n, int32_t x) { return v && std::find(v, v + std::max(n, 0), x) != v + std::max(n, 0); }

bool valid(int32_t r) { return r > 0 && m_a4vc(r) == 1; }
bool namedSetRecord(int32_t r) { return valid(r) && m_a4gcc(r) >= 10000000; }
bool hasPair1(int32_t r) { return valid(r) && m_a4sfpn(r, 1) > 0; }

// Every record related through a relation, in batches of 100.
List related(int32_t r, int32_t relation)
{
    List out;
    if (!valid(r)) return out;
    int32_t ids[kBatch], n = 0, cursor = 0;
    do {
        m_a4sf(r, relation, ids, kBatch, &n, &cursor);
        // An empty batch ends the walk even if the cursor is still nonzero; otherwise a cursor
        // that never returns to zero would spin here.
        if (n <= 0) break;
        out.insert(out.end(), ids, ids + std::min(n, kBatch));
    } while (cursor != 0);
    return out;
}

// The last record reached up relation 7.
int32_t topThrough7(int32_t r)
{
    // A record related to itself stops the climb at once; a longer loop, such as A to B to A, is
    // cut off after 1000 steps and yields whichever record was reached.
    for (int32_t step = 0; step < kClimb && valid(r); ++step) {
        const int32_t up = m_a4sf1(r, 7);
        if (!valid(up) || up == r) break;
        r = up;
    }
    return r;
}

int32_t firstSlot5(int32_t r)
{
    int32_t range[2] = {}, keys[2] = {}, result = 0;
    const int32_t saved = azerr;
    // The keyed lookup comes first and the plain relation 5 is only the fallback. A failed lookup
    // is an expected outcome here, so the caller's azerr is put back.
    if (!valid(r) || b4ksfFirst(r, 5, range, keys, &result) != 0) result = 0;
    azerr = saved;
    return result != 0 ? result : (valid(r) ? m_a4sf1(r, 5) : 0);
}

int32_t sharedRecord(int32_t r)
{
    int32_t id = 0;
    const int32_t saved = azerr;
    if (valid(r)) b4SharedRecord(r, &id);
    azerr = saved;
    return id;
}

int32_t partsDbSetLookup()
{
    // The answer is kept per database: a change of the current database number forces a new
    // lookup, while a set already found is reused without one.
    static int32_t cachedDb = -1, cachedSet = 0;
    int32_t db = 0;
    m_a4qvcb(&db);
    // A set not found is looked up again: it may be made later.
    if (db != cachedDb || cachedSet == 0) {
        static const char kName[] = "部品ＤＢ";
        int32_t set = 0;
        const int32_t saved = azerr;
        if (m_a5iqsi(kName, static_cast<int32_t>(sizeof kName) - 1, &set) != 0) set = 0;
        azerr = saved;
        cachedDb = db;
        cachedSet = set;
    }
    return cachedSet;
}

// The owner figure of a part member: relation 8 of the record its default
// relation leads up to, as the database shares it.
int32_t ownerFigure(int32_t member)
{
    const int32_t up = valid(member) ? m_a4gokk(member) : 0;
    const int32_t owner = valid(up) ? m_a4sf1(up, 8) : 0;
    return valid(owner) ? sharedRecord(owner) : 0;
}

bool namedHatching(int32_t elem)
{
    const int32_t cls = valid(elem) ? m_a4sf1(elem, 15) : 0;
    if (!valid(cls)) return false;
    static const char kHatching[] = "ハッチング";
    char name[64] = {};
    int32_t length = 0;
    const int32_t saved = azerr;
    m_a5iqsn(cls, name, static_cast<int32_t>(sizeof name), &length);
    azerr = saved;
    const int32_t want = static_cast<int32_t>(sizeof kHatching) - 1;
    // The name must end right after the word or go on with a space, so a longer name that merely
    // begins with the same characters is not taken for hatching. The length is tested first, which
    // keeps the comparison within the bytes returned.
    return length >= want && std::memcmp(name, kHatching, size_t(want)) == 0 &&
           (length == want || name[want] == ' ');
}

// Entries are five words each with the key in front, so entry 3 has its key at word 15.
bool keysHold(const int32_t* entries, int32_t n, int32_t key)
{
    for (int32_t i = 0; i < n; ++i)
        if (entries[5 * i] == key) return true;
    return false;
}

// Does nothing unless aovsbbCollect has installed a buffer, so the drawing code can call it
// unconditionally. A full buffer drops the list number but records the loss in gOverflow.
void collect(int32_t list)
{
    if (!BaseGroupCollect) return;
    if (BaseGroupCollectCount >= kCollect) {
        gOverflow = true;
        return;
    }
    BaseGroupCollect[BaseGroupCollectCount++] = list;
}

// The base group's (-2) entry of w and its records; false when absent.
bool baseGroup(int32_t w, int32_t entry[5], List& recs)
{
    int32_t found = 0;
    aoIdxLookupAny(1, w, -2, entry, &found);
    recs.clear();
    // Word 4 of an index entry is the key set holding its display records; an entry without one
    // counts as absent.
    return found != 0 && entry[4] != 0 && kvview::keySetRecords(entry[4], &recs);
}

// A member rebuilt in full: its display taken out of the base group and
// built again.
void memberRebuild(int32_t w, int32_t elem) { aoBaseRedrawWin(w, elem); }

// Window 0 stands for all windows, enumerated in batches; another number gives just that window.
std::vector<int32_t> windowsOf(int32_t w)
{
    if (w != 0) return {w};
    std::vector<int32_t> out(kv::view::kWindows), all;
    int32_t n = 0, cursor = 0;
    do {
        awEnumWins10(out.data(), static_cast<int32_t>(out.size()), &n, &cursor);
        if (n <= 0) break;
        all.insert(all.end(), out.begin(), out.begin() + std::min(n, kv::view::kWindows));
    } while (cursor != 0);
    return all;
}

bool partsOwnedIn(int32_t figure, const int32_t* records, int32_t n, int32_t depth, int32_t* found);

}  // namespace

extern "C" {

// Returns 0 when the search ran, whether or not it matched; the answer is in found. Only a failed
// search returns an error, so callers must check both.
int32_t aorbalParts(int32_t figure, const int32_t* records, int32_t n, int32_t* found)
{
    *found = 0;
    if (gRefuse) return kv::fail(2);
    return partsOwnedIn(figure, records, n, 0, found) ? 0 : azerr;
}

// Tells whether a figure refers to parts owned by one of the given records. Figures of other kinds
// return 0 with found at 0, before the large reference buffer is allocated.
int32_t aorbalRefTest(int32_t figure, const int32_t* records, int32_t n, int32_t* found)
{
    *found = 0;
    if (!valid(figure) || m_a4gcc(figure) != 10 || m_a4gci1(figure) != 1) return 0;
    int32_t code = m_a4gci2(figure);
    // Codes come in two forms, plain and raised by 10000: 10115 becomes 115 and is accepted, while
    // 20115 becomes 10115 and is not.
    if (code > 10000) code -= 10000;
    if (code != 100 && code != 115 && code != 132 && code != 133 && code != 159) return 0;
    if (gRefuse) return kv::fail(2);
    List refs;
    try {
        refs.resize(10000);
    } catch (const std::bad_alloc&) {
        return kv::fail(2);
    }
    int32_t count = 0, cursor = 0;
    do {
        a7MemberRefs(figure, refs.data(), 10000, &count, &cursor);
        for (int32_t i = 0; i < std::clamp(count, 0, 10000); ++i) {
            if (const int32_t s = aorbalParts(refs[size_t(i)], records, n, found)) return s;
            if (*found) return 0;
        }
        if (count <= 0) break;
    } while (cursor != 0);
    return 0;
}

// Redraws the figures in one window that depend on the entries' sets. A group whose records cannot
// be read does not stop the others; the error is returned only after the remaining groups are
// done.
int32_t aovsbbDependents(int32_t w, const int32_t* entries, int32_t n)
{
    List sets;
    if (!reserveFor(sets, size_t(std::max(n, 0)))) return kv::fail(1);
    // An invalid entry still adds a 0, so sets keeps exactly n items and can be passed on with n
    // as its count.
    for (int32_t i = 0; i < n; ++i) sets.push_back(valid(entries[5 * i]) ? m_a4sf1(entries[5 * i], 7) : 0);
    const KeySetNo ks = aoIdxWinSet(w);
    List top, recs, batch;
    if (ks == 0 || aoIdxWinSize(w) == 0 || !kvview::keySetRecords(ks, &top)) return 0;
    auto flush = [&] {
        if (!batch.empty()) aorddw(w, batch.data(), static_cast<int32_t>(batch.size()));
        batch.clear();
    };
    int32_t status = 0;
    for (size_t t = 0; t + 5 <= top.size(); t += 5) {
        const int32_t key = top[t], sub = top[t + 4];
        const bool base = key == -2;
        // Takes the base group and ordinary positive keys; named-set entries and entries without a
        // key set are passed over.
        if (!(base || (key > 0 && !namedSetRecord(key))) || sub == 0) continue;
        if (!kvview::keySetRecords(sub, &recs)) {
            status = 2;
            continue;
        }
        for (size_t k = 0; k + kRec <= recs.size(); k += kRec) {
            const int32_t* r = &recs[k];
            int32_t figure = 0, relatedRec = 0;
            if (base) {
                // Base-group records carry the figure in word 10 and are themselves the related
                // record; in other groups the two roles are swapped, and both bits of 0x1020 are
                // required.
                if ((r[7] & 0x1000) == 0 || r[10] == 0) continue;
                figure = r[10], relatedRec = r[0];
            } else {
                if ((r[7] & 0x1020) != 0x1020) continue;
                figure = r[0], relatedRec = r[10];
            }
            int32_t found = 0;
            const int32_t saved = azerr;
            // A test that fails counts as no match, and its error is dropped so that one bad
            // figure does not end the walk.
            if (aorbalRefTest(figure, sets.data(), n, &found) != 0 || !found) {
                azerr = saved;
                continue;
            }
            // With either of these flags set, the figure drawn is the one found through slot 5 of
            // the related record instead of the one tested.
            if ((r[7] & (0x8000 | kHidden)) != 0) figure = firstSlot5(relatedRec);
            if (base) {
                // Base-group records are redrawn one by one and their lists collected; other
                // figures wait in a batch of up to 1000, which the flush after the loop completes.
                aobdsp(w, r[8], r[0], figure, 11);
                collect(r[0]);
            } else {
                batch.push_back(figure);
                if (static_cast<int32_t>(batch.size()) >= kRedrawBatch) flush();
            }
        }
    }
    flush();
    return status != 0 ? kv::fail(status) : 0;
}

// Recomposes the display list of group b from its members' existing lists, without rebuilding the
// members. Members are the base-group records whose word 8 is b. Each one's hidden bit is
// refreshed on the way, and b's own record receives the joined box at the end.
void aobpst(int32_t w, int32_t b)
{
    int32_t entry[5] = {};
    List recs;
    if (!baseGroup(w, entry, recs)) return;
    awSelectGL(w, 0);
    ajNewList(b);
    // Starts inverted so that the first shown member sets all six bounds. Members spanning 0 to 2
    // and 5 to 7 on one axis give 0 to 7.
    float box[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
    bool anyShown = false;
    int32_t own = -1;
    std::vector<int32_t> calls;
    for (size_t k = 0; k + kRec <= recs.size(); k += kRec) {
        int32_t* r = &recs[k];
        if (r[0] == b) own = static_cast<int32_t>(k);
        if (r[8] != b || r[0] == b) continue;
        const int32_t owner = ownerFigure(r[0]);
        bool shown = true;
        if (owner != 0) {
            int32_t e[5] = {}, found = 0;
            aoIdxLookupAny(1, w, owner, e, &found);
            // A member is hidden only when its owner figure has an entry in this window and that
            // entry lacks bit 2. With no owner, or no entry for it, the member stays shown.
            shown = !found || (e[2] & 2) != 0;
        }
        if (shown) {
            r[7] &= ~kHidden;
            for (int i = 0; i < 3; ++i) {
                float lo, hi;
                // The box is stored as float bits in integer words, so it is copied bytewise
                // rather than converted.
                std::memcpy(&lo, &r[1 + i], sizeof lo);
                std::memcpy(&hi, &r[4 + i], sizeof hi);
                box[i] = std::min(box[i], lo);
                box[3 + i] = std::max(box[3 + i], hi);
            }
            anyShown = true;
            calls.push_back(r[0]);
            if (static_cast<int32_t>(calls.size()) >= kBatch) {
                ajwCallLists(calls.data(), static_cast<int32_t>(calls.size()));
                calls.clear();
            }
        } else {
            r[7] |= kHidden;
        }
        aoIdxPutOver(entry[4], r, 1);
    }
    if (!calls.empty()) ajwCallLists(calls.data(), static_cast<int32_t>(calls.size()));
    ajEndList();
    if (own >= 0) {
        int32_t* r = &recs[size_t(own)];
        // With no member shown the list is left empty and the group is marked hidden; its stored
        // box is not touched, since the inverted start values must not be written.
        if (anyShown) {
            std::memcpy(&r[1], box, sizeof box);
            r[7] &= ~kHidden;
        } else {
            r[7] |= kHidden;
        }
        aoIdxPutOver(entry[4], r, 1);
    }
    collect(b);
}

// Works on a copy of the base group's records taken at the start, so redrawing during the walk
// does not disturb the loops. Mode 1 rebuilds a matching group in full; other modes only recompose
// it through aobpst.
void aovsbbPartGroups(int32_t mode, int32_t w, const int32_t* entries, int32_t n, const int32_t* figures, int32_t m)
{
    if (!kv::view::exists(w)) return;
    const int32_t parts = aoPartsDbSet();
    int32_t entry[5] = {};
    List base;
    if (!baseGroup(w, entry, base) || base.empty()) return;
    awSelectGL(w, 0);
    // First pass: the part-database members owned by the entries' elements.
    for (size_t k = 0; k + kRec <= base.size(); k += kRec) {
        const int32_t elem = base[k];
        if (parts == 0 || sharedRecord(elem) != parts || namedHatching(elem)) continue;
        // Looks for the group's first member whose owner figure is among the entries. One is
        // enough: the group is updated once and the scan ends.
        for (size_t f = 0; f + kRec <= base.size(); f += kRec) {
            if (base[f + 8] != elem) continue;
            if (!keysHold(entries, n, ownerFigure(base[f]))) continue;
            if (mode == 1) memberRebuild(w, elem);
            else aobpst(w, elem);
            if (m_a4gci3(elem) != 0) {
                List shownKeys;
                for (const int32_t r : related(elem, 20)) {
                    // Records with a pair 1 relation are redrawn together by key afterwards; the
                    // others are followed up relation 7 to the part-database record they belong
                    // to.
                    if (hasPair1(r)) {
                        shownKeys.push_back(r);
                        continue;
                    }
                    int32_t x = r;
                    for (int32_t step = 0; step < kClimb && valid(x) && sharedRecord(x) != parts; ++step) {
                        const int32_t up = m_a4sf1(x, 7);
                        x = up == x ? 0 : up;
                    }
                    // Checked again because the climb also ends on an invalid record, a
                    // self-relation or the step limit.
                    if (!valid(x) || sharedRecord(x) != parts) continue;
                    int32_t rec[kRec] = {};
                    const int32_t saved = azerr;
                    // Only a record already in this window's base group is rebuilt. A miss is
                    // normal, hence the restored azerr.
                    if (aoIdxGet(entry[4], x, rec) == 0) memberRebuild(w, x);
                    azerr = saved;
                }
                if (!shownKeys.empty()) aordkw(w, shownKeys.data(), static_cast<int32_t>(shownKeys.size()));
            }
            break;
        }
    }
    // Second pass: member-type entries referring to the collected figures.
    if (m <= 0) return;
    List top, recs;
    const KeySetNo ks = aoIdxWinSet(w);
    if (ks == 0 || !kvview::keySetRecords(ks, &top)) return;
    for (size_t t = 0; t + 5 <= top.size(); t += 5) {
        if (top[t + 4] == 0 || !kvview::keySetRecords(top[t + 4], &recs)) continue;
        for (size_t k = 0; k + kRec <= recs.size(); k += kRec) {
            if ((recs[k + 7] & 0x100000) == 0) continue;
            int32_t ref = 0, count = 0, cursor = 0;
            do {
                // References are fetched one at a time, and the first match ends the loop, so a
                // record naming several of the figures is redrawn once.
                a7MemberRefs(recs[k], &ref, 1, &count, &cursor);
                if (count <= 0) break;
                if (holds(figures, m, ref)) {
                    aorddw(w, &recs[k], 1);
                    break;
                }
            } while (cursor != 0);
        }
    }
}

void aovsbb(int32_t mode, int32_t w, const int32_t* entries, int32_t n)
{
    List list;
    // If memory runs out, collecting turns false and both gathering passes stop, but the windows
    // are still updated with whatever was listed so far.
    bool collecting = reserveFor(list, kCollect);
    const int32_t noJournal = aoGetNoJournal();
    aoSetNoJournal(1);
    // First pass: the set members' topmost records through relation 7.
    for (int32_t i = 0; i < n && collecting; ++i) {
        const int32_t set = valid(entries[5 * i]) ? m_a4sf1(entries[5 * i], 7) : 0;
        if (!valid(set)) continue;
        int32_t ids[kBatch], got = 0, cursor = 0;
        do {
            m_a4sgf(set, ids, kBatch, &got, &cursor);
            if (got <= 0) break;
            for (int32_t k = 0; k < std::min(got, kBatch) && collecting; ++k) {
                if (hasPair1(ids[k])) continue;
                const int32_t top = topThrough7(ids[k]);
                if (holds(list, top)) continue;
                if (!(collecting = reserveFor(list, list.size() + 1))) break;
                list.push_back(top);
            }
        } while (cursor != 0 && collecting);
    }
    // Second pass: what the listed records hold in relation 20, visited in turn.
    for (size_t at = 0; at < list.size() && collecting; ++at) {
        for (const int32_t r : related(list[at], 20)) {
            // A record listed already is not listed again: relations that
            // loop would otherwise grow the list without end.
            if (hasPair1(r) || holds(list, r)) continue;
            if (!(collecting = reserveFor(list, list.size() + 1))) break;
            list.push_back(r);
        }
    }
    for (const int32_t win : windowsOf(w)) {
        BaseGroupCollectCount = 0;
        const int32_t saved = azerr;
        // Dependents are redrawn before the groups, and both add to the same collection, so the
        // box repair below must come after the two of them.
        aovsbbDependents(win, entries, n);
        azerr = saved;
        aovsbbPartGroups(mode, win, entries, n, list.data(), static_cast<int32_t>(list.size()));
        if (BaseGroupCollect && BaseGroupCollectCount > 0) {
            aoBRepALBox(win, BaseGroupCollect, BaseGroupCollectCount);
            azerr = saved;
        }
    }
    aoSetNoJournal(noJournal);
}

void aovsbbCollect(int32_t w, const int32_t* entries, int32_t n)
{
    gOverflow = false;
    // Without the buffer the display is still updated; only the collection and the box repair are
    // skipped.
    int32_t* block = gRefuse ? nullptr : static_cast<int32_t*>(std::malloc(sizeof(int32_t) * kCollect));
    BaseGroupCollect = block;
    BaseGroupCollectCount = 0;
    aovsbb(0, w, entries, n);
    // Cleared before the block is freed, so that later calls of collect do not write into released
    // memory.
    BaseGroupCollect = nullptr;
    BaseGroupCollectCount = 0;
    std::free(block);
    // An incomplete display shows: the collection could not be had or overflowed.
    if (!block || gOverflow) azerr = 1;
}

void aovsbbFull(int32_t w, const int32_t* entries, int32_t n) { aovsbb(1, w, entries, n); }

int32_t aoPartsDbSet(void) { return partsDbSetLookup(); }

// Copies the window's named-set entries page by page; entries must have room for 5 * room words.
// The start position counts named-set entries only. With five of them, start 2 and room 2 give the
// third and fourth and set more to 1; start 4 gives the fifth and leaves more at 0.
int32_t aoIdxPartLayers(int32_t w, int32_t start, int32_t* entries, int32_t room, int32_t* n, int32_t* more)
{
    *n = *more = 0;
    List top;
    const KeySetNo ks = aoIdxWinSet(w);
    if (ks == 0 || !kvview::keySetRecords(ks, &top)) return 0;
    int32_t seen = 0;
    for (size_t t = 0; t + 5 <= top.size(); t += 5) {
        if (!namedSetRecord(top[t])) continue;
        if (seen++ < start) continue;
        if (*n >= room) {
            *more = 1;
            break;
        }
        std::copy_n(&top[t], 5, entries + 5 * *n);
        ++*n;
    }
    return 0;
}

}  // extern "C"

namespace kvview {

// While set, reserveFor, the two part searches and aovsbbCollect act as if their memory request
// had failed.
void partGroupsRefuseMemory(bool refuse) { gRefuse = refuse; }

}  // namespace kvview

namespace {

// Searches depth first through the figure's parts and, by relation 21, the figures below them,
// until a part's m_a4gsop value is among the records. The return value reports only whether the
// search worked; a match is told through found, which callers set to 0 beforehand.
bool partsOwnedIn(int32_t figure, const int32_t* records, int32_t n, int32_t depth, int32_t* found)
{
    // Past level 100 the branch counts as searched without a match, not as an error.
    if (depth > kDepth) return true;
    List keys;
    try {
        keys.resize(10000);
    } catch (const std::bad_alloc&) {
        kv::fail(2);
        return false;
    }
    int32_t cursor = 0;
    do {
        int32_t count = 0;
        if (kv::parts::api().abgetk(figure, keys.data(), 10000, &count, &cursor) != 0) {
            kv::fail(3);
            return false;
        }
        for (int32_t i = 0; i < std::clamp(count, 0, 10000); ++i) {
            const int32_t part = keys[size_t(i)];
            if (holds(records, n, m_a4gsop(part))) {
                *found = 1;
                return true;
            }
            for (const int32_t r : related(part, 21)) {
                if (!partsOwnedIn(r, records, n, depth + 1, found)) return false;
                if (*found) return true;
            }
        }
        if (count <= 0) break;
    } while (cursor != 0);
    return true;
}

}  // namespace
