// Key-set storage, per-window element indexes and their listings.
#include "view/keyset.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "hlwa4/area.h"
#include "hlwa4/keylist.h"
#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "kvsys/memory.h"
#include "view/boxcache.h"

namespace {

constexpr int32_t kBlockWords = 64;
constexpr int32_t kCellWords = 16;
// The kernel is given 60 words of each block, so 61-64 stay ours.
constexpr int32_t kKernelBlock = 60;
constexpr int32_t kGenWord = 61, kRefWord = 62, kOwnerWord = 63, kElemWord = 64;
// Kernel block words read here (1-based).
constexpr int32_t kAccessWord = 3, kModeWord = 4, kEntryWordsWord = 7, kCellDataWord = 8, kNodeWordsWord = 9,
                  kStatusWord = 13, kFirstLeafWord = 17;
constexpr int32_t kTableStep = 16;  // blocks per 4,096 bytes
constexpr int32_t kPoolStep = 64;   // cells per 4,096 bytes
constexpr int32_t kWinSlots = 104;

struct Storage {
    int32_t cellLimit = 512000;
    int32_t setLimit = 12800;
    int32_t* table = nullptr;
    int32_t* pool = nullptr;
    int32_t tableDesc[8] = {0, 0, 0, kBlockWords, 1, 1, 0, 1};
    int32_t poolDesc[8] = {0, 0, 0, kCellWords, 2, 1, 0, 1};
    int32_t winSet[kWinSlots] = {};
    int32_t winSize[kWinSlots] = {};
    int32_t winValue[kWinSlots] = {};
    int32_t startFlag = 0;
    int32_t indexMode = 0;
    KeySetNo bulkSet = 0;
    int32_t bulkMode = 0;
    AoNamedSetTest namedSet = nullptr;
    // By set slot: a key no smaller than every key put in the set since it
    // was made, so a larger key is surely absent; kUnbounded until made.
    std::vector<int32_t> keyBound;
};

constexpr int32_t kUnbounded = INT32_MAX;

Storage& st()
{
    static Storage s;
    return s;
}

[[noreturn]] void refused(const char* routine)
{
    azerr = 1;
    m_azext3(routine, 1);
    m_azxxx();
}

void reserveTable()
{
    Storage& s = st();
    if (s.table) return;
    const std::size_t bytes = std::size_t(s.setLimit) * kBlockWords * sizeof(int32_t);
    s.table = static_cast<int32_t*>(kvsys::reserveAddressSpace(bytes));
    if (!s.table) refused("alkga");
}

void reservePool()
{
    Storage& s = st();
    if (s.pool) return;
    const std::size_t bytes = std::size_t(s.cellLimit) * kCellWords * sizeof(int32_t);
    s.pool = static_cast<int32_t*>(kvsys::reserveAddressSpace(bytes));
    if (!s.pool) refused("alkput");
}

// Commits one more step of an array; false when at its limit or refused.
bool grow(int32_t* base, int32_t* desc, int32_t step, int32_t limit)
{
    const int32_t committed = desc[0];
    if (committed >= limit) return false;
    const int32_t add = std::min(step, limit - committed);
    int32_t* at = base + std::size_t(committed) * std::size_t(desc[3]);
    if (!kvsys::commitPages(at, std::size_t(add) * std::size_t(desc[3]) * sizeof(int32_t))) return false;
    desc[0] += add;
    desc[1] += add;
    return true;
}

// The pool grows by a quarter of what it holds, in whole steps: a large
// drawing's sets filled 4 KiB at a time asked the system for each.
int32_t poolStep(const int32_t* desc) { return std::max(kPoolStep, desc[0] / 4 / kPoolStep * kPoolStep); }

int32_t* block(KeySetNo ks) { return st().table + (ks - 1); }

bool validSet(KeySetNo ks)
{
    const Storage& s = st();
    return s.table && ks >= 1 && (ks - 1) % kBlockWords == 0 && (ks - 1) / kBlockWords < s.tableDesc[0];
}

void bump(KeySetNo ks) { ++block(ks)[kGenWord - 1]; }

size_t slotOf(KeySetNo ks) { return size_t(ks - 1) / kBlockWords; }

void setKeyBound(KeySetNo ks, int32_t bound)
{
    std::vector<int32_t>& b = st().keyBound;
    if (slotOf(ks) >= b.size()) b.resize(slotOf(ks) + 1, kUnbounded);
    b[slotOf(ks)] = bound;
}

// Before the put, whatever it then does: a failed put leaves a bound that
// is merely higher than needed.
void raiseKeyBound(KeySetNo ks, int32_t key)
{
    std::vector<int32_t>& b = st().keyBound;
    if (slotOf(ks) < b.size() && b[slotOf(ks)] < key) b[slotOf(ks)] = key;
}

int32_t kernelPut(KeySetNo ks, int32_t key, const int32_t* record, const char* mode)
{
    Storage& s = st();
    int32_t* b = block(ks);
    int32_t rec[11] = {};
    std::memcpy(rec, record, sizeof(int32_t) * std::size_t(std::min(b[kEntryWordsWord - 1], 11)));
    raiseKeyBound(ks, std::max(key, rec[0]));
    if (mode[0] == 'c') return m_k0fput(s.poolDesc, s.pool, b, &key, 0, rec, "OVER");
    return m_k0fput(s.poolDesc, s.pool, b, &key, 1, rec, mode);
}

int32_t kernelGet(KeySetNo ks, int32_t key, int32_t* rec)
{
    Storage& s = st();
    int32_t* b = block(ks);
    const bool bulk = s.bulkSet == ks;
    // A set in bulk-append mode cannot be searched: step out around the get.
    if (bulk) aoIdxBulkEnd(ks);
    const int32_t saved = azerr;
    const int32_t r = m_k0fget(s.poolDesc, s.pool, b, &key, 1, rec);
    if (r != 0) azerr = saved;
    if (bulk) aoIdxBulkBegin(ks);
    return r;
}

bool pseudo(int32_t key) { return key >= -100 && key <= 1; }

bool passes(int32_t filter, const int32_t* e)
{
    if (filter == 0) return true;
    if (pseudo(e[0])) return false;
    switch (filter) {
    case 2: return true;
    case 3: return (e[2] & 0x2) != 0;
    case 4: return (e[2] & 0x3) == 0x3;
    case 6: return st().namedSet && st().namedSet(e[0]) != 0;
    default: return true;
    }
}

// Resume point of a listing: the owner it belongs to, the cursor value it
// handed out and the last key delivered. Resuming searches that key again,
// so writes to the set in between neither skip nor repeat entries.
struct ListState {
    int32_t owner = 0;
    int32_t cursor = 0;
    int32_t lastKey = 0;
    bool valid = false;
};

ListState& indexList()
{
    static ListState s;
    return s;
}

ListState& setList()
{
    static ListState s;
    return s;
}

// Positions the set's sequential cursor for a listing; false when empty.
bool position(KeySetNo ks, ListState& ls, int32_t owner, int32_t cursor, int32_t recWords, int32_t skipWords)
{
    Storage& s = st();
    int32_t* b = block(ks);
    const int32_t saved = azerr;
    if (m_k0spos(s.poolDesc, s.pool, b) != 0) {
        azerr = saved;
        return false;
    }
    if (ls.valid && ls.owner == owner && ls.cursor == cursor && cursor != 0) {
        std::vector<int32_t> e(static_cast<std::size_t>(b[kEntryWordsWord - 1]));
        int32_t key = ls.lastKey;
        if (m_k0fget(s.poolDesc, s.pool, b, &key, 1, e.data()) == 0) return true;
        azerr = saved;
        // The last key left the set: walk to the first key above it.
        m_k0spos(s.poolDesc, s.pool, b);
        int32_t n = 0;
        m_k0qrn(b, &n);
        int32_t i = 0;
        for (; i < n; ++i) {
            if (m_k0fget(s.poolDesc, s.pool, b, nullptr, 0, e.data()) != 0) break;
            if (e[0] > ls.lastKey) break;
        }
        azerr = saved;
        m_k0spos(s.poolDesc, s.pool, b);
        int32_t moved = 0;
        if (i > 0) m_k0pos(s.poolDesc, s.pool, b, i, &moved);
        return true;
    }
    const int32_t skip = skipWords / recWords;
    int32_t moved = 0;
    if (skip > 0) m_k0pos(s.poolDesc, s.pool, b, skip, &moved);
    return true;
}

// Reads entries sequentially from the set's cursor, handing each that the
// keep test accepts to emit, until emit says the output is full or the set
// ends. Returns true when the set ended.
template <class Keep, class Emit>
bool walk(KeySetNo ks, int32_t* lastKey, Keep keep, Emit emit)
{
    Storage& s = st();
    int32_t* b = block(ks);
    std::vector<int32_t> e(static_cast<std::size_t>(b[kEntryWordsWord - 1]));
    const int32_t saved = azerr;
    for (;;) {
        if (m_k0fget(s.poolDesc, s.pool, b, nullptr, 0, e.data()) != 0) {
            azerr = saved;
            return true;
        }
        if (!keep(e.data())) continue;
        *lastKey = e[0];
        if (!emit(e.data())) return false;
    }
}

// The one set held while its lists are built, and whether its release waits.
KeySetNo heldSet = 0;
bool heldReleased = false;

}  // namespace

namespace kvview {

void keySetResetAll()
{
    Storage& s = st();
    heldSet = 0;
    heldReleased = false;
    if (s.table) kvsys::releaseAddressSpace(s.table, std::size_t(s.setLimit) * kBlockWords * sizeof(int32_t));
    if (s.pool) kvsys::releaseAddressSpace(s.pool, std::size_t(s.cellLimit) * kCellWords * sizeof(int32_t));
    s.table = nullptr;
    s.pool = nullptr;
    const int32_t td[8] = {0, 0, 0, kBlockWords, 1, 1, 0, 1};
    const int32_t pd[8] = {0, 0, 0, kCellWords, 2, 1, 0, 1};
    std::memcpy(s.tableDesc, td, sizeof td);
    std::memcpy(s.poolDesc, pd, sizeof pd);
    std::fill(std::begin(s.winSet), std::end(s.winSet), 0);
    std::fill(std::begin(s.winSize), std::end(s.winSize), 0);
    std::fill(std::begin(s.winValue), std::end(s.winValue), 0);
    s.bulkSet = 0;
    s.keyBound.clear();
    keySetIndexForget(0);
    aoBoxCacheDrop(0);
    indexList() = ListState{};
    setList() = ListState{};
}

KeySetStats keySetStats()
{
    const Storage& s = st();
    return {s.poolDesc[0], s.poolDesc[1], s.poolDesc[2], s.tableDesc[0]};
}

int32_t* keySetBlock(KeySetNo ks) { return validSet(ks) ? block(ks) : nullptr; }

bool keySetPoolGrow()
{
    reservePool();
    Storage& s = st();
    return grow(s.pool, s.poolDesc, kPoolStep, s.cellLimit);
}

bool keySetRecords(KeySetNo ks, std::vector<int32_t>* out)
{
    Storage& s = st();
    if (!validSet(ks)) return false;
    int32_t* b = block(ks);
    const int32_t saved = azerr;
    if (m_k0spos(s.poolDesc, s.pool, b) != 0) {
        azerr = saved;
        return true;
    }
    // The leaves are read in place, as the batch reader reads them: a
    // sequential get per record copied its whole leaf each time. The cursor
    // stays on the first record; listings place their own.
    int32_t n = 0;
    m_k0qrn(b, &n);
    const size_t at = out->size(), words = size_t(std::max(n, 0)) * size_t(b[kEntryWordsWord - 1]);
    int32_t pos = b[kFirstLeafWord - 1];
    const int32_t per = b[kCellDataWord - 1];
    const int32_t cont = (b[kNodeWordsWord - 1] + 2 + per - 1) / per - 1;
    for (size_t room = words + 64;; room *= 2) {
        out->resize(at + room);
        int32_t got = 0, more = 0, from = pos;
        aoIdxNodeRead(cont, &from, out->data() + at, int32_t(std::min<size_t>(room, INT32_MAX)), &got, &more);
        if (more == 0 || room > size_t(INT32_MAX) / 2) {
            out->resize(at + size_t(std::max(got, 0)));
            return true;
        }
    }
}

int32_t keySetWindow(KeySetNo ks)
{
    if (ks == 0) return 0;
    for (int32_t w = 1; w <= kWinSlots; ++w)
        if (st().winSet[w - 1] == ks) return w;
    return 0;
}

void keySetPool(int32_t** desc, int32_t** area)
{
    reservePool();
    *desc = st().poolDesc;
    *area = st().pool;
}

bool keySetLacks(KeySetNo ks, int32_t key)
{
    const std::vector<int32_t>& b = st().keyBound;
    return validSet(ks) && slotOf(ks) < b.size() && b[slotOf(ks)] != kUnbounded && key > b[slotOf(ks)];
}

int32_t idxDeleteTaking(KeySetNo ks, int32_t key, int32_t rec[11])
{
    Storage& s = st();
    if (!validSet(ks)) return kv::fail(1);
    const int32_t r = m_k0fdel(s.poolDesc, s.pool, block(ks), &key, 1, rec);
    if (r != 0) return r;
    bump(ks);
    // The box cache follows: a window's index entry empties it, a display
    // record leaves it.
    if (const int32_t w = keySetWindow(ks); w != 0) boxCacheEntryGone(w, key);
    else if (!boxCacheDeferDelete(aoIdxElemKey(ks), key)) aoBoxCacheDelete(aoIdxElemKey(ks), &key, 1);
    return 0;
}

}  // namespace kvview

extern "C" {

int32_t aoKeySetLimits(int32_t cells, int32_t sets)
{
    Storage& s = st();
    if (s.table || s.pool) return 1;
    if (cells > 0) s.cellLimit = cells;
    if (sets > 0) s.setLimit = sets;
    return 0;
}

void aoKeySetLimitsGet(int32_t* cells, int32_t* sets)
{
    *cells = st().cellLimit;
    *sets = st().setLimit;
}

void aoKeySetReserve(void)
{
    reserveTable();
    reservePool();
}

int32_t alkga(KeySetNo* out)
{
    Storage& s = st();
    reserveTable();
    int32_t* d = s.tableDesc;
    if (d[1] + d[2] == 0 && !grow(s.table, d, kTableStep, s.setLimit)) return kv::fail(1);
    int32_t cell = 0;
    if (m_a0ga(d, s.table, &cell) != 0) return kv::fail(1);
    *out = cell;
    return 0;
}

void alkfree(KeySetNo ks)
{
    Storage& s = st();
    if (!validSet(ks)) return;
    if (s.bulkSet == ks) s.bulkSet = 0;
    kvview::keySetIndexForget(ks);
    setKeyBound(ks, kUnbounded);
    m_a0fa(s.tableDesc, s.table, ks);
}

int32_t alkput(int32_t ks0, int32_t key, const int32_t* record, const char* mode)
{
    Storage& s = st();
    const kvview::KeySet ks = kvview::KeySet::fromWordPos(ks0);
    if (!validSet(ks.no)) return kv::fail(2);
    reservePool();
    int32_t reserve = 30;
    for (int attempt = 0;; ++attempt) {
        int32_t* d = s.poolDesc;
        while (d[1] + d[2] < reserve && grow(s.pool, d, poolStep(d), s.cellLimit)) {
        }
        const int32_t r = kernelPut(ks.no, key, record, mode);
        if (r == 0) {
            bump(ks.no);
            return 0;
        }
        if (r != 6 || attempt > 0) return azerr;
        reserve = 30 + kPoolStep;
    }
}

int32_t aoIdxCreate(KeySetNo ks, int32_t kind)
{
    Storage& s = st();
    if (!validSet(ks)) return kv::fail(2);
    reservePool();
    int32_t* b = block(ks);
    const int32_t entry = kind == 1 ? 5 : 11;
    const int32_t node = kind == 1 ? 40 : 66;
    const int32_t r = m_k0init(s.poolDesc, s.pool, b, kKernelBlock, 0, 0, 0, "DIRECT", "OUTIN", 1, 1, entry, node);
    if (r != 0) return r;
    b[kGenWord - 1] = 0;
    kvview::keySetIndexForget(ks);
    setKeyBound(ks, INT32_MIN);
    b[kRefWord - 1] = 0;
    b[kOwnerWord - 1] = 0;
    b[kElemWord - 1] = 0;
    return 0;
}

void aoIdxHold(KeySetNo ks)
{
    if (heldSet != 0 || !validSet(ks)) return;
    heldSet = ks;
    heldReleased = false;
}

void aoIdxUnhold(KeySetNo ks)
{
    if (ks == 0 || ks != heldSet) return;
    heldSet = 0;
    if (heldReleased) {
        heldReleased = false;
        aoIdxRelease(ks);
    }
}

void aoIdxRelease(KeySetNo ks)
{
    Storage& s = st();
    if (!validSet(ks)) return;
    if (ks == heldSet) {
        heldReleased = true;
        return;
    }
    if (s.bulkSet == ks) aoIdxBulkEnd(ks);
    m_k0adel(s.poolDesc, s.pool, block(ks));
    kvview::keySetIndexForget(ks);
    kvview::boxCacheSetGone(ks);
    alkfree(ks);
}

int32_t aoIdxDelete(KeySetNo ks, int32_t key)
{
    if (!validSet(ks)) return kv::fail(1);
    int32_t rec[11];
    return kvview::idxDeleteTaking(ks, key, rec);
}

void aoIdxBulkBegin(KeySetNo ks)
{
    Storage& s = st();
    if (s.bulkSet != 0 || !validSet(ks)) return;
    int32_t* b = block(ks);
    s.bulkSet = ks;
    s.bulkMode = b[kModeWord - 1];
    b[kAccessWord - 1] = 0;  // SEQUEN
    b[kModeWord - 1] = 1;    // OUT
}

void aoIdxBulkEnd(KeySetNo ks)
{
    Storage& s = st();
    if (s.bulkSet == 0 || s.bulkSet != ks) return;
    int32_t* b = block(ks);
    b[kModeWord - 1] = s.bulkMode;
    b[kAccessWord - 1] = 1;  // DIRECT
    s.bulkSet = 0;
}

int32_t aoIdxBulkTest(KeySetNo ks) { return ks != 0 && st().bulkSet == ks ? 1 : 0; }

KeySetNo aoIdxWinSet(int32_t w) { return w >= 1 && w <= kWinSlots ? st().winSet[w - 1] : 0; }
void aoIdxWinSetPut(int32_t w, KeySetNo ks)
{
    if (w < 1 || w > kWinSlots) return;
    // Another index for the cached window: what it held is not that index's.
    if (st().winSet[w - 1] != ks) aoBoxCacheDrop(w);
    st().winSet[w - 1] = ks;
}
int32_t aoIdxWinSize(int32_t w) { return w >= 1 && w <= kWinSlots ? st().winSize[w - 1] : 0; }
void aoIdxWinSizePut(int32_t w, int32_t size)
{
    if (w >= 1 && w <= kWinSlots) st().winSize[w - 1] = size;
}
int32_t aoIdxEntryCount(int32_t w) { return aoIdxWinSize(w) / 5; }

void aoIdxCount(KeySetNo ks, int32_t* out) { *out = validSet(ks) ? block(ks)[kRefWord - 1] : 0; }
void aoIdxCountPut(KeySetNo ks, int32_t count)
{
    if (validSet(ks)) block(ks)[kRefWord - 1] = count;
}
int32_t aoIdxOwner(KeySetNo ks) { return validSet(ks) ? block(ks)[kOwnerWord - 1] : 0; }
void aoIdxOwnerPut(KeySetNo ks, int32_t owner)
{
    if (validSet(ks)) block(ks)[kOwnerWord - 1] = owner;
}
int32_t aoIdxElemKey(KeySetNo ks) { return validSet(ks) ? block(ks)[kElemWord - 1] : 0; }
void aoIdxElemKeyPut(KeySetNo ks, int32_t key)
{
    if (validSet(ks)) block(ks)[kElemWord - 1] = key;
}

void aoIdxLookupAny(int32_t any, int32_t w, int32_t key, int32_t rec[5], int32_t* found)
{
    *found = 0;
    const KeySetNo ks = aoIdxWinSet(w);
    if (ks == 0 || aoIdxWinSize(w) == 0 || !validSet(ks)) return;
    int32_t e[5];
    if (kernelGet(ks, key, e) != 0) return;
    if ((e[2] & 0x10) != 0 && any != 1) return;
    std::memcpy(rec, e, sizeof e);
    *found = 1;
}

void aoIdxLookup(int32_t w, int32_t key, int32_t rec[5], int32_t* found) { aoIdxLookupAny(0, w, key, rec, found); }

int32_t aoIdxGet(KeySetNo ks, int32_t key, int32_t rec[11])
{
    if (!validSet(ks) || kernelGet(ks, key, rec) != 0) return kv::fail(1);
    return 0;
}

int32_t aoIdxHiddenMark(KeySetNo ks, int32_t key, int32_t* hidden)
{
    int32_t r[11];
    if (aoIdxGet(ks, key, r) != 0) return 1;
    *hidden = (r[7] & 0x80) != 0 ? 1 : 0;
    return 0;
}

namespace {
// vb: r's view box in window w when the caller has projected it (else null).
int32_t putOver(KeySetNo ks, const int32_t* r, bool current, int32_t w, const float* vb)
{
    if (alkput(ks - 1, r[0], r, current ? "c" : "OVER") != 0) {
        azerr = azerr * 1000 + 1;
        return azerr;
    }
    kvview::boxCachePutKnown(aoIdxOwner(ks), aoIdxElemKey(ks), r, w, vb);
    return 0;
}
}  // namespace

int32_t aoIdxPutOver(KeySetNo ks, int32_t* recs, int32_t n)
{
    const bool current = n < 0;
    const int32_t count = current ? -n : n;
    for (int32_t i = 0; i < count; ++i)
        if (putOver(ks, recs + std::size_t(i) * 11, current, 0, nullptr) != 0) return azerr;
    return 0;
}

int32_t aoIdxSetWord(KeySetNo ks, int32_t key, int32_t word, int32_t value)
{
    int32_t r[11];
    if (word < 0 || word > 10) return kv::fail(1);
    if (aoIdxGet(ks, key, r) != 0) return 1;
    if (r[word] == value) return 0;
    r[word] = value;
    return aoIdxPutOver(ks, r, 1);
}

void aoIdxNext(KeySetNo ks, int32_t* n)
{
    *n = 0;
    if (validSet(ks)) m_k0qrn(block(ks), n);
}

void aoIdxNodeRead(int32_t contCells, int32_t* pos, int32_t* dst, int32_t size, int32_t* got, int32_t* more)
{
    Storage& s = st();
    *got = 0;
    *more = 0;
    int32_t node = *pos;
    const int32_t limit = s.poolDesc[0] * kCellWords;
    while (node > 0 && node <= limit) {
        int32_t head[2] = {0, 0}, n = 0;
        m_a0getn(s.poolDesc, s.pool, node, 1, 2, head, &n);
        if (n != 2 || head[0] < 0) break;
        if (*got + head[0] > size) {
            *more = 1;
            *pos = node;
            return;
        }
        m_a0getn(s.poolDesc, s.pool, node, 3, head[0], dst + *got, &n);
        *got += n;
        int32_t c = node;
        // Cell word 1 links a chain's cells; a node's cells run on into the next node.
        for (int32_t i = 0; i <= contCells && c > 0; ++i) c = s.pool[c - 1];
        node = c;
    }
    *pos = 0;
}

void aoIdxReadBatch(KeySetNo ks, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor)
{
    Storage& s = st();
    *count = 0;
    if (!validSet(ks)) {
        *cursor = 0;
        return;
    }
    int32_t* b = block(ks);
    int32_t pos = *cursor;
    if (pos == 0) {
        const int32_t saved = azerr;
        if (m_k0spos(s.poolDesc, s.pool, b) != 0) {
            azerr = saved;
            return;
        }
        pos = b[kFirstLeafWord - 1];
    }
    const int32_t per = b[kCellDataWord - 1];
    const int32_t cont = (b[kNodeWordsWord - 1] + 2 + per - 1) / per - 1;
    int32_t got = 0, more = 0;
    aoIdxNodeRead(cont, &pos, dst, max * 11, &got, &more);
    *count = got / 11;
    *cursor = more ? pos : 0;
}

void alesst(int32_t nWords, int32_t filter, int32_t w, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor)
{
    *count = 0;
    const KeySetNo ks = aoIdxWinSet(w);
    ListState& ls = indexList();
    nWords = std::clamp(nWords, 0, 5);
    if (ks == 0 || !validSet(ks) || aoIdxWinSize(w) == 0 || max <= 0 || !position(ks, ls, w, *cursor, 5, *cursor)) {
        *cursor = 0;
        ls.valid = false;
        return;
    }
    int32_t lastKey = ls.lastKey;
    const bool ended = walk(
        ks, &lastKey, [&](const int32_t* e) { return passes(filter, e); },
        [&](const int32_t* e) {
            std::memcpy(dst + std::size_t(*count) * std::size_t(nWords), e, sizeof(int32_t) * std::size_t(nWords));
            return ++*count < max;
        });
    if (ended) {
        *cursor = 0;
        ls.valid = false;
        return;
    }
    *cursor += 5 * *count;
    ls = ListState{w, *cursor, lastKey, true};
}

void alesstA(int32_t w, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor)
{
    alesst(5, 0, w, dst, max, count, cursor);
}
void alesstB(int32_t w, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor)
{
    alesst(5, 2, w, dst, max, count, cursor);
}
void alesstC(int32_t w, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor)
{
    alesst(5, 3, w, dst, max, count, cursor);
}

void alkst2(KeySetNo ks, int32_t word, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor)
{
    *count = 0;
    ListState& ls = setList();
    const int32_t wd = word < 0 ? -word : word;
    if (!validSet(ks) || max <= 0 || wd > 10 || !position(ks, ls, ks, *cursor, 11, std::max(*cursor - 11, 0))) {
        *cursor = 0;
        ls.valid = false;
        return;
    }
    const int32_t before = *cursor > 0 ? *cursor / 11 - 1 : 0;
    int32_t lastKey = ls.lastKey;
    const bool ended = walk(
        ks, &lastKey, [](const int32_t*) { return true; },
        [&](const int32_t* e) {
            // A negative word lists the display keys, hidden members negated.
            int32_t v = word < 0 ? ((e[7] & 0x80) != 0 ? -e[0] : e[0]) : e[wd];
            dst[(*count)++] = v;
            return *count < max;
        });
    if (ended) {
        *cursor = 0;
        ls.valid = false;
        return;
    }
    *cursor = 11 * (before + *count + 1);
    ls = ListState{ks, *cursor, lastKey, true};
}

void aoIdxListAll(KeySetNo ks, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor)
{
    alkst2(ks, 0, dst, max, count, cursor);
}

void aoIdxSetNamedSetTest(AoNamedSetTest test) { st().namedSet = test; }

void aoSetStartFlag(int32_t flag) { st().startFlag = flag; }
int32_t aoGetStartFlag(void) { return st().startFlag; }

int32_t aoSetElemIndexMode(int32_t mode)
{
    const int32_t old = st().indexMode;
    st().indexMode = mode;
    return old;
}
int32_t aoGetElemIndexMode(void) { return st().indexMode; }

void aoSetWinDisplayValue(int32_t w, int32_t value)
{
    if (w >= 1 && w <= kWinSlots) st().winValue[w - 1] = value;
}
int32_t aoWinDisplayValue(int32_t w) { return w >= 1 && w <= kWinSlots ? st().winValue[w - 1] : 0; }
}

int32_t kvview::idxPutOverKnown(KeySetNo ks, const int32_t rec[11], int32_t w, const float vb[6])
{
    return putOver(ks, rec, false, w, vb);
}

namespace {

// Whether the keys (the first word of each stride words) strictly ascend.
bool ascending(const int32_t* words, int32_t n, std::size_t stride)
{
    for (int32_t i = 1; i < n; ++i)
        if (words[std::size_t(i) * stride] <= words[std::size_t(i - 1) * stride]) return false;
    return true;
}

// The held records of ks, read whole into old; false (azerr as saved) when
// they cannot be.
bool readWhole(KeySetNo ks, int32_t held, int32_t saved, std::vector<int32_t>* old)
{
    // Read once with the set's index for the removal's other readers.
    if (const std::vector<int32_t>* recs = kvview::keySetRecordsShared(ks);
        recs && recs->size() == std::size_t(held) * 11) {
        *old = *recs;
        return true;
    }
    azerr = saved;
    return false;
}

// Fills the set block b with count records in full nodes, growing the pool
// until they fit. A refusal leaves azerr and the status as they were: false
// when the pool cannot grow or the fill fails otherwise.
bool fillWhole(Storage& s, int32_t* b, const int32_t* recs, int32_t count, int32_t saved, int32_t status)
{
    for (;;) {
        const int32_t r = m_k0fill(s.poolDesc, s.pool, b, recs, count);
        if (r == 0) return true;
        azerr = saved;
        b[kStatusWord - 1] = status;
        if (r != 6 || !grow(s.pool, s.poolDesc, poolStep(s.poolDesc), s.cellLimit)) return false;
    }
}

// Rewrites ks whole as the count records; false with the set as it was
// (its held records of old) when the pool cannot hold them.
bool rewrite(KeySetNo ks, const int32_t* recs, int32_t count, const std::vector<int32_t>& old, int32_t held,
             int32_t saved)
{
    Storage& s = st();
    int32_t* b = block(ks);
    const int32_t status = m_k0sts(b);
    m_k0adel(s.poolDesc, s.pool, b);
    bump(ks);
    if (fillWhole(s, b, recs, count, saved, status)) return true;
    // The set as it was: its records take no more cells in full nodes than
    // they took before.
    if (m_k0fill(s.poolDesc, s.pool, b, old.data(), held) != 0)
        for (int32_t i = 0; i < held; ++i) kernelPut(ks, old[std::size_t(i) * 11], &old[std::size_t(i) * 11], "OVER");
    azerr = saved;
    b[kStatusWord - 1] = status;
    return false;
}

// The box cache after n records put (as after each idxPutOverKnown).
void cachePut(KeySetNo ks, const int32_t* recs, int32_t n, const int32_t* windows, const float* boxes,
              const int32_t* order = nullptr)
{
    const int32_t owner = aoIdxOwner(ks), elemKey = aoIdxElemKey(ks);
    for (int32_t k = 0; k < n; ++k) {
        const std::size_t i = std::size_t(order ? order[k] : k);
        kvview::boxCachePutKnown(owner, elemKey, recs + i * 11, windows[i], windows[i] != 0 ? boxes + i * 6 : nullptr);
    }
}

}  // namespace

int32_t kvview::idxFillNew(KeySetNo ks, const int32_t* recs, int32_t n, const int32_t* windows, const float* boxes)
{
    Storage& s = st();
    if (!validSet(ks) || n < 1 || s.bulkSet == ks) return 1;
    int32_t* b = block(ks);
    int32_t held = 0;
    m_k0qrn(b, &held);
    if (held != 0 || b[kEntryWordsWord - 1] != 11 || !ascending(recs, n, 11)) return 1;
    reservePool();
    raiseKeyBound(ks, recs[std::size_t(n - 1) * 11]);
    // The fill takes no cell unless all it needs are there.
    if (!fillWhole(s, b, recs, n, azerr, m_k0sts(b))) return 1;
    bump(ks);
    cachePut(ks, recs, n, windows, boxes);
    return 0;
}

int32_t kvview::idxDeleteMany(KeySetNo ks, const int32_t* keys, int32_t n, int32_t* recs, uint8_t* taken)
{
    Storage& s = st();
    if (!validSet(ks) || n < 1 || s.bulkSet == ks) return 1;
    int32_t* b = block(ks);
    int32_t held = 0;
    m_k0qrn(b, &held);
    if (held == 0 || b[kEntryWordsWord - 1] != 11 || !ascending(keys, n, 1)) return 1;
    const int32_t saved = azerr;
    if (int64_t{n} * 4 < held) {
        // Fewer than a quarter of the set: each is deleted where the one
        // before it left the set's cursor, without a rewrite of the rest.
        if (m_k0fdels(s.poolDesc, s.pool, b, keys, 1, n, recs, taken) != 0) {
            // A refusal comes before any deletion; taken says so too.
            std::fill(taken, taken + n, uint8_t{0});
            azerr = saved;
            return 1;
        }
        if (std::find(taken, taken + n, uint8_t{1}) == taken + n) return 0;
        bump(ks);
    } else {
        std::vector<int32_t> old;
        if (!readWhole(ks, held, saved, &old)) return 1;
        std::vector<int32_t> kept;
        kept.reserve(old.size());
        std::fill(taken, taken + n, uint8_t{0});
        int32_t k = 0, gone = 0;
        for (std::size_t at = 0; at < old.size(); at += 11) {
            const int32_t key = old[at];
            while (k < n && keys[k] < key) ++k;
            if (k < n && keys[k] == key) {
                std::copy_n(&old[at], 11, recs + std::size_t(k) * 11);
                taken[k] = 1;
                ++gone;
            } else {
                kept.insert(kept.end(), &old[at], &old[at] + 11);
            }
        }
        if (gone == 0) return 0;
        if (!rewrite(ks, kept.data(), held - gone, old, held, saved)) {
            std::fill(taken, taken + n, uint8_t{0});
            return 1;
        }
    }
    // The box cache follows, as after each idxDeleteTaking.
    const int32_t w = keySetWindow(ks), elemKey = aoIdxElemKey(ks);
    for (int32_t i = 0; i < n; ++i) {
        if (taken[i] == 0) continue;
        int32_t key = keys[i];
        if (w != 0) boxCacheEntryGone(w, key);
        else if (!boxCacheDeferDelete(elemKey, key)) aoBoxCacheDelete(elemKey, &key, 1);
    }
    return 0;
}

int32_t kvview::idxPutMany(KeySetNo ks, const int32_t* recs, int32_t n, const int32_t* windows, const float* boxes,
                           const int32_t* cacheOrder)
{
    Storage& s = st();
    if (!validSet(ks) || n < 1 || s.bulkSet == ks) return 1;
    int32_t* b = block(ks);
    int32_t held = 0;
    m_k0qrn(b, &held);
    if (held == 0) return idxFillNew(ks, recs, n, windows, boxes);
    // Few records go in one by one: the set is read and written whole.
    if (b[kEntryWordsWord - 1] != 11 || int64_t{n} * 4 < held || !ascending(recs, n, 11)) return 1;
    std::vector<int32_t> old;
    const int32_t saved = azerr;
    if (!readWhole(ks, held, saved, &old)) return 1;
    // The set's records and the new ones by key, a new one in place of a
    // record of its key (as a put over it).
    std::vector<int32_t> all;
    all.reserve(old.size() + std::size_t(n) * 11);
    const int32_t* x = old.data();
    const int32_t* const xEnd = x + old.size();
    const int32_t* y = recs;
    const int32_t* const yEnd = recs + std::size_t(n) * 11;
    while (x != xEnd || y != yEnd) {
        if (y == yEnd || (x != xEnd && x[0] < y[0])) {
            all.insert(all.end(), x, x + 11);
            x += 11;
        } else {
            if (x != xEnd && x[0] == y[0]) x += 11;
            all.insert(all.end(), y, y + 11);
            y += 11;
        }
    }
    const auto count = static_cast<int32_t>(all.size() / 11);
    reservePool();
    raiseKeyBound(ks, recs[std::size_t(n - 1) * 11]);
    if (!rewrite(ks, all.data(), count, old, held, saved)) return 1;
    cachePut(ks, recs, n, windows, boxes, cacheOrder);
    return 0;
}
