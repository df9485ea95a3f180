// The window database's roots, the window pool and the loading, writing
// back and dropping of sub-window definitions.
//
// Invariants
//  - A number is loaded exactly when its loaded entry is non-zero; it is in
//    the recency list from the end of its load until it is dropped.
//  - A failed load leaves nothing of its tree in the pool, the loaded entry
//    0 and the edit state as it was, so a partial tree is never written back.
//  - A write-back makes the whole new tree first and enters it in the
//    directory; only then does the old stored tree go. A failed write-back
//    leaves no new records and the old tree stored.
//  - Outside a load, making room never drops the most recently used
//    definition (the one being edited): the write fails instead.
//  - Stored trees are outside input: record ids are checked before use (a
//    definition record is a work record other than record 1 and the roots),
//    each record is visited once, and counts never run past the words read.
#include "forms/pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "forms/services.h"
#include "hlwa4/area.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/variable.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "window/tables.h"
#include "state.h"

namespace {


constexpr int32_t kRecordWords = 1000;  // window, pane, option and list-data records
constexpr int32_t kFieldWords = 17;
// A control is written back with 16 words, although loading reads 17 for either kind of entry.
constexpr int32_t kControlWords = 16;
constexpr int32_t kDamaged = 3;  // a stored tree names a record that is not there

bool inRange(BxWindowNo n) { return n >= 1 && n <= kBxWindows; }
// Window numbers count from 1, the pool's arrays from 0.
size_t slot(BxWindowNo n) { return static_cast<size_t>(n - 1); }
int32_t* desc() { return kv::forms::formsState().pool.pool.descriptor.data(); }
int32_t* area() { return kv::forms::formsState().pool.pool.area.data(); }
// The free blocks are the sum of two descriptor words. The second, descriptor[2], is also the one
// bxReleaseWindowDef compares before and after a drop to learn how many blocks came back.
int32_t freeBlocks() { return kv::forms::formsState().pool.pool.descriptor[1] + kv::forms::formsState().pool.pool.descriptor[2]; }

// The low half is taken as a signed number and the upper half is ignored: 0x00020003 gives 3,
// 0x0000FFFF gives -1.
int32_t low16(int32_t w) { return static_cast<int16_t>(w & 0xFFFF); }
// In a pane of kind 3 the sign tells the entries apart: 7 is a field in record 7, -7 a control in
// record 7. In kind 1 every entry is a field, in other kinds none is.
bool isFieldEntry(int32_t paneKind, int32_t entry) { return paneKind == 1 || (paneKind == 3 && entry > 0); }
// INT32_MIN has no positive counterpart, so std::abs would overflow on it. It becomes 0, which
// walkTree skips and readStored refuses.
int32_t magnitude(int32_t v) { return v == INT32_MIN ? 0 : std::abs(v); }

// ---- reading records ------------------------------------------------------------------------

using Reader = std::function<int32_t(int32_t record, int32_t first, int32_t count, int32_t* out)>;

// Definition records are work records of their own: never record 1 (the
// database's own) nor a root, whatever a damaged tree names.
bool isDefinitionRecord(int32_t record) {
    if (record <= 1 || m_a4vc(record) != 1 || m_a4gcc(record) != 11) return false;
    const WindowRoots& r = kv::forms::formsState().pool.roots;
    return record != r.directory && record != r.titles && record != r.sizes && record != r.spare && record != r.fonts;
}

// A result of -1 means the id names no definition record; 0 or more is the number of words read.
// Callers thus tell a damaged link from an empty record.
int32_t readStored(int32_t record, int32_t first, int32_t count, int32_t* out) {
    if (!isDefinitionRecord(record)) return -1;
    int32_t got = 0;
    m_a4gdn(record, first, count, out, &got);
    return std::max(got, 0);
}

// Follows the contract of readStored for pool records, so walkTree can take either one as its
// reader.
int32_t readPooled(int32_t record, int32_t first, int32_t count, int32_t* out) {
    if (!bxPoolRecordValid(record)) return -1;
    int32_t got = 0;
    m_a0getn(desc(), area(), record, first, count, out, &got);
    return got;
}

// Every record of a tree, each once, children before their owners.
void walkTree(const Reader& read, int32_t window, const std::function<void(int32_t)>& visit) {
    // A record named twice must still be visited once, because bxhde1 frees it inside the visit.
    // The ids still to come are held in w, p and f, so freeing a child does not disturb the walk.
    std::set<int32_t> seen;
    auto once = [&](int32_t r) {
        if (r > 0 && seen.insert(r).second) visit(r);
    };
    std::vector<int32_t> w(kRecordWords), p(kRecordWords), f(kFieldWords);
    const int32_t wGot = read(window, 1, kRecordWords, w.data());
    if (wGot < 0) return;
    // Word 12 holds the pane count and the ids follow from word 13. The count is held to the words
    // actually read: a count of 5 in a record of 14 words gives min(5, 2) = 2 panes. A negative
    // count runs no loop.
    const int32_t panes = wGot >= 12 ? std::min(w[11], wGot - 12) : 0;
    for (int32_t i = 1; i <= panes; ++i) {
        const int32_t pane = w[static_cast<size_t>(11 + i)];
        if (pane <= 0 || seen.count(pane)) continue;
        const int32_t pGot = read(pane, 1, kRecordWords, p.data());
        if (pGot < 0) continue;
        const int32_t kind = pGot >= 2 ? low16(p[1]) : 0;
        // A pane has the same layout one word further on: the count in word 13, the entries from
        // word 14.
        const int32_t entries = pGot >= 13 ? std::min(p[12], pGot - 13) : 0;
        for (int32_t e = 1; e <= entries; ++e) {
            const int32_t entry = p[static_cast<size_t>(12 + e)];
            const int32_t id = magnitude(entry);
            if (id == 0 || seen.count(id)) continue;
            if (isFieldEntry(kind, entry)) {
                // A short read leaves the rest of f untouched, and the ids below are taken without
                // looking at the count, so leftovers of the previous field would name its records
                // again.
                std::fill(f.begin(), f.end(), 0);
                if (read(id, 1, kFieldWords, f.data()) >= 0) {
                    once(f[16]);
                    // Words 9 to 12 are record ids only when the low byte of word 6 is 2. loadTree
                    // and bxhpu0 make the same test, and the three must agree or a tree is copied
                    // or freed in part.
                    if (static_cast<int8_t>(f[5] & 0xFF) == 2)
                        for (int32_t k = 12; k >= 9; --k) once(f[static_cast<size_t>(k - 1)]);
                }
            }
            once(id);
        }
        // p is not cleared between panes, so word 9 counts only when this read reached it.
        if (pGot >= 9) once(p[8]);
        once(pane);
    }
    once(window);
}

// ---- the pool -----------------------------------------------------------------------------------

int32_t evict(bool spareMostRecent);

// Takes a pool record, making room while blocks are lacking; 0 or the status.
int32_t takeRecord(int32_t* record) {
    // Each round either gets a record or drops one definition. The loop ends because evict fails
    // once it finds nothing it may drop.
    for (;;) {
        if (m_a0ga(desc(), area(), record) == 0) return 0;
        // The most recently used definition is spared except during a load, when it may have to go
        // to make room for the new one.
        if (const int32_t st = evict(!kv::forms::formsState().pool.loading); st != 0) return st;
    }
}

int32_t putWords(int32_t record, int32_t first, int32_t count, const int32_t* values) {
    // A stored record without words gives a count of 0; that is success with nothing to write.
    if (count <= 0) return 0;
    return bxPoolPutN(desc(), area(), record, first, count, values);
}

// Words of a whole record without its trailing zeros (unwritten words read as 0).
int32_t trimmed(const int32_t* words, int32_t count) {
    while (count > 0 && words[count - 1] == 0) --count;
    // {5, 0, 7, 0, 0} gives 3: zeros inside the record stay, and a record of zeros alone gives 0.
    return count;
}

// Whether the frame slot of a loaded definition names a window.
bool hasWindow(BxWindowNo n) {
    // Word 1 of the window record holds the frame slot. A non-zero slot is not enough: it must
    // still resolve to a frame.
    int32_t slotWord = 0, found = 0;
    m_a0get(desc(), area(), kv::forms::formsState().pool.pool.loaded[slot(n)], 1, &slotWord, &found);
    if (!found || slotWord == 0) return false;
    Hwnd frame = nullptr;
    return myFrameFromSlot(slotWord, &frame) == 0 && frame != nullptr;
}

// Picks a victim in up to three passes, each from the oldest to the newest, and drops it through
// bxReleaseWindowDef, which writes it back first if it was changed. Returns 0 after a drop. An
// empty list, or only the spared definition left, gives status 1.
int32_t evict(bool spareMostRecent) {
    // recency[0] is the newest number and recency[1] the oldest; the newer links lead from one to
    // the other, and 0 ends the chain.
    const int32_t newest = kv::forms::formsState().pool.pool.recency[0], oldest = kv::forms::formsState().pool.pool.recency[1];
    if (oldest == 0) return kv::fail(1);
    auto walk = [&](auto&& qualifies) -> int32_t {
        for (int32_t n = oldest; n != 0; n = kv::forms::formsState().pool.pool.newer[slot(n)])
            if (qualifies(n)) return n;
        return 0;
    };
    // The first choice has no window, needs no write-back and is not the newest. Reloaded
    // definitions are passed over here as well as changed ones.
    int32_t chosen = walk([&](int32_t n) {
        return !hasWindow(n) && kv::forms::formsState().pool.pool.editState[slot(n)] == kBxUnchanged && n != newest;
    });
    // The second choice may be changed, at the cost of a write-back, but still has no window.
    if (!chosen) chosen = walk([&](int32_t n) { return !hasWindow(n) && !(spareMostRecent && n == newest); });
    // The last resort is the oldest even though it has a window. When oldest equals newest the
    // list has one entry, which is left alone if it is to be spared.
    if (!chosen && !(spareMostRecent && oldest == newest)) chosen = oldest;
    if (!chosen) return kv::fail(1);
    // The write-back behind this call only reads the pool and takes no pool records, so making
    // room does not call for more room.
    return bxReleaseWindowDef(chosen);
}

// Copies a stored record of up to `most` words into a new pool record.
int32_t copyIn(int32_t stored, int32_t most, int32_t* buffer, int32_t* pooled,
               std::vector<int32_t>& taken) {
    const int32_t got = readStored(stored, 1, most, buffer);
    if (got < 0) return kDamaged;
    if (const int32_t st = takeRecord(pooled); st != 0) return st;
    // Noted before the write, so that a failing putWords still leaves the record in the list bxhin
    // frees.
    taken.push_back(*pooled);
    return putWords(*pooled, 1, got, buffer);
}

// Copies the stored tree into the pool and swaps stored ids for pool ids on the way. An owner's
// record is taken before its children, because they carry its id, but is written after them,
// because it carries theirs. Any failure returns at once; bxhin then frees everything in taken and
// resets the loaded entry and edit state.
int32_t loadTree(BxWindowNo n, int32_t stored, std::vector<int32_t>& taken, int32_t* const buffers[5]) {
    int32_t* w = buffers[0];
    int32_t* p = buffers[1];
    int32_t* f = buffers[2];
    int32_t* other = buffers[3];
    int32_t* chunk = buffers[4];
    int32_t window = 0;
    if (const int32_t st = takeRecord(&window); st != 0) return st;
    taken.push_back(window);
    kv::forms::formsState().pool.pool.loaded[slot(n)] = window;
    int32_t& state = kv::forms::formsState().pool.pool.editState[slot(n)];
    // A definition that was changed before it was dropped comes back as reloaded, any other as
    // unchanged. bxReleaseWindowDef writes back neither until it is marked changed again.
    state = (state == kBxChanged || state == kBxReloaded) ? kBxReloaded : kBxUnchanged;

    // The buffer must start as zeros, because at least 12 words are written at the end even if
    // fewer were read.
    std::fill(w, w + kRecordWords, 0);
    const int32_t wGot = readStored(stored, 1, kRecordWords, w);
    if (wGot < 0) return kDamaged;
    const int32_t panes = wGot >= 12 ? std::min(w[11], wGot - 12) : 0;
    for (int32_t i = 1; i <= panes; ++i) {
        int32_t& paneWord = w[11 + i];
        if (paneWord == 0) continue;
        std::fill(p, p + kRecordWords, 0);
        const int32_t pGot = readStored(paneWord, 1, kRecordWords, p);
        if (pGot < 0) return kDamaged;
        int32_t pane = 0;
        if (const int32_t st = takeRecord(&pane); st != 0) return st;
        taken.push_back(pane);
        // Both directions change to pool ids: the pane's word 3 names the pool window, and the
        // window's entry names the pool pane.
        p[2] = window;
        paneWord = pane;
        const int32_t kind = low16(p[1]);
        const int32_t entries = pGot >= 13 ? std::min(p[12], pGot - 13) : 0;
        for (int32_t e = 1; e <= entries; ++e) {
            int32_t& entryWord = p[12 + e];
            if (entryWord == 0) continue;
            std::fill(f, f + kFieldWords, 0);
            // Only the read uses the magnitude. The sign of entryWord is still needed below to
            // tell a field from a control, so the entry is overwritten last.
            if (readStored(magnitude(entryWord), 1, kFieldWords, f) < 0) return kDamaged;
            int32_t record = 0;
            if (const int32_t st = takeRecord(&record); st != 0) return st;
            taken.push_back(record);
            if (isFieldEntry(kind, entryWord)) {
                // A field names its pane in word 5, a control in word 2.
                f[4] = pane;
                if (f[16] != 0)
                    if (const int32_t st = copyIn(f[16], kRecordWords, other, &f[16], taken); st != 0) return st;
                if (static_cast<int8_t>(f[5] & 0xFF) == 2)
                    for (int32_t k = 12; k >= 9; --k)
                        if (f[k - 1] != 0)
                            if (const int32_t st = copyIn(f[k - 1], kRecordWords, other, &f[k - 1], taken); st != 0)
                                return st;
                entryWord = record;
            } else {
                f[1] = pane;
                // The sign is put back in a pane of kind 3: a control given pool record 41 is
                // entered as -41, since 41 would be read as a field.
                entryWord = kind == 3 ? -record : record;
            }
            if (const int32_t st = putWords(record, 1, kFieldWords, f); st != 0) return st;
        }
        if (p[8] != 0) {
            const int32_t storedList = p[8];
            // Reading one word serves as the check of the id, which comes from the stored tree,
            // before m_a4gdsz is asked for its size.
            if (readStored(storedList, 1, 1, chunk) < 0) return kDamaged;
            const int32_t size = m_a4gdsz(storedList);
            int32_t list = 0;
            if (const int32_t st = takeRecord(&list); st != 0) return st;
            taken.push_back(list);
            // The list can be longer than a buffer and is copied in pieces: 2300 words go as 1000
            // from word 1, 1000 from word 1001 and 300 from word 2001.
            for (int32_t k = 1; k <= size; k += kRecordWords) {
                const int32_t got = readStored(storedList, k, std::min(kRecordWords, size - k + 1), chunk);
                // A list that yields fewer words than its size ends the copy early without failing
                // the load.
                if (got <= 0) break;
                if (const int32_t st = putWords(list, k, got, chunk); st != 0) return st;
            }
            p[8] = list;
        }
        // At least 13 words are written so that the entry count is there even for a pane stored
        // shorter; the cleared buffer supplies zeros.
        if (const int32_t st = putWords(pane, 1, std::max(pGot, 13), p); st != 0) return st;
    }
    // bxhpu0 trims trailing zeros, so a window without panes can be stored with fewer than 12
    // words. bxPaneRecordId fails if it does not find word 12, so the pool copy is filled up to
    // it.
    if (const int32_t st = putWords(window, 1, std::max(wGot, 12), w); st != 0) return st;
    return 0;
}

// ---- writing back ----------------------------------------------------------------------------

struct NewRecords {
    // Lists every record made, for undo. After the first failure make returns 0 and write does
    // nothing, so bxhpu0 can go on without testing each call and look at failed before it enters
    // the tree.
    std::vector<int32_t> made;
    bool failed = false;
    int32_t make() {
        int32_t r = 0;
        if (failed || m_a4cwk(&r) != 0 || r == 0) {
            failed = true;
            return 0;
        }
        made.push_back(r);
        return r;
    }
    void write(int32_t record, int32_t first, int32_t count, const int32_t* words) {
        // An empty record needs no write; that is not counted as a failure.
        if (!failed && record && count > 0 && m_a4pdn(record, first, count, words) != 0) failed = true;
    }
    void undo() {
        for (int32_t r : made) m_a4finf(r);
        made.clear();
    }
};

// Copies a pooled record whole into a new stored record; its new id.
int32_t copyOut(int32_t pooled, int32_t* buffer, NewRecords& out) {
    // A pooled id that cannot be read gives an empty new record, not a failure. At most 1000 words
    // are copied, the same limit copyIn is given.
    const int32_t record = out.make();
    const int32_t got = readPooled(pooled, 1, kRecordWords, buffer);
    out.write(record, 1, trimmed(buffer, std::max(got, 0)), buffer);
    return record;
}

// Gathers all the ids before the first record goes, so the walk reads an intact tree. walkTree
// passes some ids on without reading them, hence the check here on each one.
void deleteStoredTree(int32_t window) {
    std::vector<int32_t> doomed;
    walkTree(readStored, window, [&](int32_t r) {
        if (isDefinitionRecord(r)) doomed.push_back(r);
    });
    for (int32_t r : doomed) m_a4finf(r);
}

int32_t ensureRootsForWindowDb() { return bxEnsureWindowRoots() == 0 ? 0 : kv::fail(1); }

}  // namespace

WindowPool& bxWindowPool() { return kv::forms::formsState().pool.pool; }

int32_t bxPoolTake(int32_t* record) { return takeRecord(record); }

bool bxIsDefinitionRecord(int32_t record) { return isDefinitionRecord(record); }

bool bxPoolRecordValid(int32_t record) {
    // Records are named by the word index of their first cell.
    const int32_t cell = kv::forms::formsState().pool.pool.descriptor[3];
    // With a cell of 8 words and 100 cells the valid ids are 1, 9, 17 and so on up to 793. A cell
    // size of 0 makes no id valid.
    return cell > 0 && record >= 1 && record <= kv::forms::formsState().pool.pool.descriptor[0] * cell && (record - 1) % cell == 0;
}

// Only a loaded number may enter the list. bxReleaseWindowDef returns 0 for an unloaded one
// without unlinking it, so evict could choose it again and again and the loop in takeRecord would
// not end.
void bxPoolTouch(BxWindowNo n) {
    if (inRange(n) && kv::forms::formsState().pool.pool.loaded[slot(n)] != 0)
        m_a0an(kv::forms::formsState().pool.pool.recency.data(), kv::forms::formsState().pool.pool.older.data(), kv::forms::formsState().pool.pool.newer.data(), n);
}
WindowRoots& bxWindowRoots() { return kv::forms::formsState().pool.roots; }

// Discards the pool without writing anything back. The window database number is kept, so the
// cleared roots are opened again on the next use.
void bxResetWindowPool() {
    kv::forms::formsState().pool.pool = WindowPool{};
    kv::forms::formsState().pool.roots = WindowRoots{};
    kv::forms::formsState().pool.loading = false;
}

// Makes the window database current for the life of the object and puts the former one back
// afterwards. Scopes may nest, since each restores what it found; with no window database set, the
// current one stays.
BxWindowDbScope::BxWindowDbScope() {
    m_a4qvcb(&previous_);
    if (kv::forms::formsState().pool.windowDb == 0) return;
    m_a4svcb(kv::forms::formsState().pool.windowDb);
    kv::db::ReadSettings settings = kv::db::readSettings();
    settings.target = settings.attributeRecord = settings.workFrame = 0;
    kv::db::setReadSettings(settings);
}
BxWindowDbScope::~BxWindowDbScope() {
    if (previous_ != 0) m_a4svcb(previous_);
}

extern "C" {

KV_EXPORT void bxSetWindowDatabase(int32_t database) {
    // The cached roots belong to one database, so a different number drops them and
    // bxEnsureWindowRoots opens the new ones.
    if (database != kv::forms::formsState().pool.windowDb) kv::forms::formsState().pool.roots = WindowRoots{};
    kv::forms::formsState().pool.windowDb = database;
}

KV_EXPORT int32_t bxWindowDatabase(void) { return kv::forms::formsState().pool.windowDb; }

KV_EXPORT int32_t bxOpenWindowRoots(void) {
    // A lookup that finds nothing is normal in a new database, so the status from before is put
    // back after each one.
    const int32_t saved = azerr;
    int32_t key[1];
    std::memcpy(key, "表  ", 4);
    int32_t ids[4] = {}, length = 0;
    // The four roots stand or fall together: if one id is missing or names no usable record, all
    // four are made anew and entered.
    const bool found = m_a4gvlp(1, 0, key, 1, ids, 4, &length) == 0 && length == 4 &&
                       std::all_of(ids, ids + 4, [](int32_t r) { return r > 0 && m_a4vc(r) == 1; });
    azerr = saved;
    if (!found) {
        for (int32_t& r : ids)
            if (m_a4cwk(&r) != 0) return kv::fail(1);
        m_a4pvlp(1, 0, key, 1, ids, 4);
    }
    // The font table has a key of its own, so a database that has the other four roots gets only
    // this one added.
    int32_t fontKey[1], font = 0;
    std::memcpy(fontKey, "FONT", 4);
    const bool fontFound = m_a4gvlp(1, 0, fontKey, 1, &font, 1, &length) == 0 && font > 0 && m_a4vc(font) == 1;
    azerr = saved;
    if (!fontFound) {
        if (m_a4cwk(&font) != 0) return kv::fail(1);
        m_a4pvlp(1, 0, fontKey, 1, &font, 1);
    }
    // The roots are marked with the database that is current now, not with windowDb. Callers
    // therefore switch with BxWindowDbScope first; otherwise bxEnsureWindowRoots sees a mismatch
    // and opens them again on every call.
    int32_t current = 0;
    m_a4qvcb(&current);
    kv::forms::formsState().pool.roots = WindowRoots{current, ids[0], ids[1], ids[2], ids[3], font};
    return 0;
}

KV_EXPORT int32_t bxEnsureWindowRoots(void) {
    if (kv::forms::formsState().pool.windowDb == 0) return kv::fail(1);  // no window database: nothing to read or write
    if (kv::forms::formsState().pool.roots.database == kv::forms::formsState().pool.windowDb && kv::forms::formsState().pool.roots.directory != 0) return 0;
    return bxOpenWindowRoots();
}

// Loads definition n into the pool unless it is there already, in which case its place in the
// recency list does not change. A bad number or an empty directory entry gives status 1, other
// failures 1000 plus the inner status.
KV_EXPORT int32_t bxhin(BxWindowNo n) {
    kv::WorkLevel level("bxhin");
    if (!inRange(n)) return kv::fail(1);
    if (kv::forms::formsState().pool.pool.loaded[slot(n)] != 0) return 0;
    BxWindowDbScope scope;
    if (bxEnsureWindowRoots() != 0) return kv::fail(1000 + azerr);
    // The size is what bxReleaseWindowDef noted at the last drop. It only makes room ahead of
    // time; takeRecord still evicts if it proves too small.
    const int32_t need = m_a4gd(kv::forms::formsState().pool.roots.sizes, n);
    while (freeBlocks() < need)
        if (const int32_t st = evict(false); st != 0) return kv::fail(1000 + st);
    int32_t* buffers[5];
    for (int32_t*& b : buffers)
        if (m_adgwbl(kRecordWords, &b) != 0) return kv::fail(1000 + 1);
    const int32_t stored = m_a4gd(kv::forms::formsState().pool.roots.directory, n);
    if (stored == 0) return kv::fail(1);

    // loadTree changes the edit state at its start, so the old value is kept for a failed load.
    const int32_t stateBefore = kv::forms::formsState().pool.pool.editState[slot(n)];
    std::vector<int32_t> taken;
    kv::forms::formsState().pool.loading = true;
    const int32_t st = loadTree(n, stored, taken, buffers);
    kv::forms::formsState().pool.loading = false;
    if (st != 0) {
        for (int32_t r : taken) m_a0fa(desc(), area(), r);
        kv::forms::formsState().pool.pool.loaded[slot(n)] = 0;
        kv::forms::formsState().pool.pool.editState[slot(n)] = stateBefore;
        return kv::fail(1000 + st);
    }
    // Entered only when the tree is complete. Until then evict cannot find this number, so a load
    // cannot drop its own half-built tree.
    m_a0an(kv::forms::formsState().pool.pool.recency.data(), kv::forms::formsState().pool.pool.older.data(), kv::forms::formsState().pool.pool.newer.data(), n);
    return 0;
}

KV_EXPORT int32_t bxLoadWindowDef(BxWindowNo n) { return bxhin(n); }

// Loads the window if need be. Word 12 is the pane count and pane p is word 12 + p, so pane 3 is
// word 15. The id holds only while the definition stays in the pool; a later load or put may evict
// it.
KV_EXPORT int32_t bxPaneRecordId(BxWindowNo n, int32_t p, int32_t* id) {
    if (id) *id = 0;
    if (!inRange(n) || p < 1) return kv::fail(1);
    if (bxLoadWindowDef(n) != 0) return kv::fail(1);
    int32_t count = 0, pane = 0, found = 0;
    m_a0get(desc(), area(), kv::forms::formsState().pool.pool.loaded[slot(n)], 12, &count, &found);
    if (!found || p > count) return kv::fail(1);
    m_a0get(desc(), area(), kv::forms::formsState().pool.pool.loaded[slot(n)], 12 + p, &pane, &found);
    if (!found || pane == 0) return kv::fail(1);
    if (id) *id = pane;
    return 0;
}

// Room is always made in the window pool, whatever descriptor is passed, so the arguments must be
// that pool's own.
KV_EXPORT int32_t bxPoolPut(int32_t* descriptor, int32_t* pool, int32_t record, int32_t word, int32_t value) {
    for (;;) {
        if (m_a0put(descriptor, pool, record, word, value) == 0) return 0;
        if (const int32_t st = evict(!kv::forms::formsState().pool.loading); st != 0) return st;
    }
}

KV_EXPORT int32_t bxPoolPutN(int32_t* descriptor, int32_t* pool, int32_t record, int32_t first, int32_t count,
                             const int32_t* values) {
    for (;;) {
        // After an eviction the whole run of words is written again from first, not continued.
        if (m_a0putn(descriptor, pool, record, first, count, values) == 0) return 0;
        if (const int32_t st = evict(!kv::forms::formsState().pool.loading); st != 0) return st;
    }
}

// Unlike the put functions, this may drop the most recently used definition too.
KV_EXPORT int32_t bxPoolEvict(void) { return evict(false); }

// Writes the definition back if changed, frees its pool records, notes their number and only then
// unlinks it. If the write-back fails, the definition stays loaded and listed. A number that is
// not loaded gives 0.
KV_EXPORT int32_t bxReleaseWindowDef(BxWindowNo n) {
    if (!inRange(n)) return kv::fail(1);
    if (kv::forms::formsState().pool.pool.loaded[slot(n)] == 0) return 0;
    BxWindowDbScope scope;
    if (ensureRootsForWindowDb() != 0) return azerr;
    // The edit state is not reset after the write-back: loadTree turns kBxChanged into kBxReloaded
    // when the definition returns.
    if (kv::forms::formsState().pool.pool.editState[slot(n)] == kBxChanged) {
        // Read before bxhpu0 overwrites the entry, or the old tree could no longer be found for
        // deletion.
        const int32_t old = m_a4gd(kv::forms::formsState().pool.roots.directory, n);
        if (const int32_t st = bxhpu0(n); st != 0) return st;
        // The old tree goes only when the directory names a different one.
        if (old != 0 && old != m_a4gd(kv::forms::formsState().pool.roots.directory, n)) deleteStoredTree(old);
    }
    const int32_t freedBefore = kv::forms::formsState().pool.pool.descriptor[2];
    bxhde1(n);
    // With 40 before and 65 after, 25 blocks are noted for the next bxhin.
    m_a4pd(kv::forms::formsState().pool.roots.sizes, n, kv::forms::formsState().pool.pool.descriptor[2] - freedBefore);
    m_a0ad(kv::forms::formsState().pool.pool.recency.data(), kv::forms::formsState().pool.pool.older.data(), kv::forms::formsState().pool.pool.newer.data(), n);
    return 0;
}

// Turns the steps of loadTree round, pool to database, giving every record a new stored id. It
// changes only its buffers, so the pool copy keeps its own ids. The replaced tree is left to the
// caller, bxReleaseWindowDef; a number that is not loaded gives 0.
KV_EXPORT int32_t bxhpu0(BxWindowNo n) {
    kv::WorkLevel level("bxhpu0");
    if (!inRange(n) || kv::forms::formsState().pool.pool.loaded[slot(n)] == 0) return 0;
    BxWindowDbScope scope;
    if (ensureRootsForWindowDb() != 0) return kv::fail(2);
    std::vector<int32_t> w(kRecordWords), p(kRecordWords), f(kFieldWords), other(kRecordWords);
    NewRecords out;
    // Made first because every pane stores this id in its word 3.
    const int32_t newWindow = out.make();
    const int32_t wGot = std::max(readPooled(kv::forms::formsState().pool.pool.loaded[slot(n)], 1, kRecordWords, w.data()), 0);
    const int32_t panes = wGot >= 12 ? std::min(w[11], wGot - 12) : 0;
    for (int32_t i = 1; i <= panes && !out.failed; ++i) {
        int32_t& paneWord = w[static_cast<size_t>(11 + i)];
        if (paneWord == 0) continue;
        const int32_t pGot = std::max(readPooled(paneWord, 1, kRecordWords, p.data()), 0);
        const int32_t newPane = out.make();
        p[2] = newWindow;
        const int32_t kind = low16(p[1]);
        const int32_t entries = pGot >= 13 ? std::min(p[12], pGot - 13) : 0;
        for (int32_t e = 1; e <= entries && !out.failed; ++e) {
            int32_t& entryWord = p[static_cast<size_t>(12 + e)];
            if (entryWord == 0) continue;
            const bool field = isFieldEntry(kind, entryWord);
            std::fill(f.begin(), f.end(), 0);
            readPooled(magnitude(entryWord), 1, kFieldWords, f.data());
            const int32_t record = out.make();
            if (field) {
                f[4] = newPane;
                if (f[16] != 0) f[16] = copyOut(f[16], other.data(), out);
                if (static_cast<int8_t>(f[5] & 0xFF) == 2)
                    for (int32_t k = 12; k >= 9; --k)
                        if (f[static_cast<size_t>(k - 1)] != 0)
                            f[static_cast<size_t>(k - 1)] = copyOut(f[static_cast<size_t>(k - 1)], other.data(), out);
                out.write(record, 1, kFieldWords, f.data());
                entryWord = record;
            } else {
                f[1] = newPane;
                out.write(record, 1, kControlWords, f.data());
                entryWord = kind == 3 ? -record : record;
            }
        }
        if (p[8] != 0) {
            const int32_t pooledList = p[8];
            const int32_t list = out.make();
            // The length is not known beforehand, so reading goes on until a piece comes up short.
            // A list of exactly 1000 words needs a second read, which gives 0 words and writes
            // nothing.
            for (int32_t k = 1;; k += kRecordWords) {
                const int32_t got = std::max(readPooled(pooledList, k, kRecordWords, other.data()), 0);
                // A full piece is written untrimmed, since its zeros may have more words after
                // them. The last piece is trimmed, but ten words of zeros in the first piece still
                // keep one, so the list record is not left empty.
                const int32_t keep = got < kRecordWords ? std::max(trimmed(other.data(), got), k == 1 ? 1 : 0) : got;
                out.write(list, k, keep, other.data());
                if (got < kRecordWords || out.failed) break;
            }
            p[8] = list;
        }
        out.write(newPane, 1, trimmed(p.data(), pGot), p.data());
        paneWord = newPane;
    }
    out.write(newWindow, 1, trimmed(w.data(), wGot), w.data());
    if (out.failed || m_a4pd(kv::forms::formsState().pool.roots.directory, n, newWindow) != 0) {
        out.undo();
        return kv::fail(2);
    }
    return 0;
}

// Deletes the stored tree and leaves a pool copy alone. The directory entry is cleared first, so
// it never names a tree that is partly gone.
KV_EXPORT int32_t bxhde0(BxWindowNo n) {
    kv::WorkLevel level("bxhde0");
    if (!inRange(n)) return kv::fail(1);
    BxWindowDbScope scope;
    if (ensureRootsForWindowDb() != 0) return azerr;
    const int32_t stored = m_a4gd(kv::forms::formsState().pool.roots.directory, n);
    if (stored == 0) return 0;
    m_a4pd(kv::forms::formsState().pool.roots.directory, n, 0);
    deleteStoredTree(stored);
    return 0;
}

// Frees the pool records without writing back and without touching the recency list. The caller
// must unlink the number with m_a0ad, as bxReleaseWindowDef and dropUnfinished do.
KV_EXPORT int32_t bxhde1(BxWindowNo n) {
    kv::WorkLevel level("bxhde1");
    if (!inRange(n)) return kv::fail(1);
    const int32_t window = kv::forms::formsState().pool.pool.loaded[slot(n)];
    if (window == 0) return 0;
    walkTree(readPooled, window, [](int32_t r) { m_a0fa(desc(), area(), r); });
    kv::forms::formsState().pool.pool.loaded[slot(n)] = 0;
    return 0;
}

}  // extern "C"
