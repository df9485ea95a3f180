// Control blocks of up to 25 databases and the one current database.
//
// Invariants
//  - The table is an area of 25 fixed cells of 70 words; a free block holds
//    the area's free-list link (0 or negative) in its word 1, an allocated one
//    its positive master file number.
//  - cur() is all zeros when no database is current. Its memo is put aside
//    when another database becomes current and taken back when it returns,
//    unless a page has left the cache since (clearMemo): a memo put aside
//    then could name a slot that holds another page now.
#include <array>
#include <cstring>

#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "store/kernel.h"

namespace kv::store {
namespace {

struct Blocks {
    // Area descriptor words 1-8, word 9 the count of open databases.
    std::array<int32_t, 10> desc{kMaxDatabases, kMaxDatabases, 0, kBlockWords, 1, 1, 0, 0, 0, 0};
    std::array<int32_t, kMaxDatabases> ids{};
    int32_t serial = 0;
    int32_t version = 0;
    int32_t snapshot = 0;
};

Blocks& blocks() {
    static Blocks b;
    return b;
}

int32_t takeBlock() {
    auto& d = blocks().desc;
    int32_t slot;
    if (d[6] != 0) {
        slot = -d[6];
        d[6] = cbWord(slot, 1);
        --d[2];
    } else {
        if (d[1] <= 0) return 0;
        slot = d[5];
        d[5] += kBlockWords;
        --d[1];
    }
    return slot;
}

void releaseBlock(int32_t slot) {
    auto& d = blocks().desc;
    if (d[6] != 0 && -d[6] == slot) stop("a0fa", 3);
    cbWord(slot, 1) = d[6];
    d[6] = -slot;
    ++d[2];
}

}  // namespace

// Zero-initialised before any code runs, so the inline accessors need no
// guard of first use.
constinit std::array<int32_t, kTableWords> gBlockTable{};
constinit CurrentDb gCurrentDb{};
// Moves on whenever a page leaves the cache: memos put aside before are not
// taken back.
constinit uint64_t gMemoEpoch = 1;
constinit uint64_t gStampClock = 0;
constinit std::array<uint64_t, kMaxDatabases> gWriteStamps{};
int32_t& highWaterSnapshot() { return blocks().snapshot; }
int32_t dbVersion() { return blocks().version; }
int32_t idOfSlot(int32_t slot) { return blockInUse(slot) ? blocks().ids[dbIndex(slot)] : 0; }

bool blockInUse(int32_t slot) {
    if (slot <= 0 || slot > kTableWords || (slot - 1) % kBlockWords != 0) return false;
    const auto& d = blocks().desc;
    if (d[6] != 0 && -d[6] == slot) return false;
    // Never-used blocks lie at or beyond the area's next never-used cell.
    if (slot >= d[5]) return false;
    return cbWord(slot, 1) > 0;
}

namespace {

// The lookup memo of a database while another one is current. The undo
// journal's database is made current for every entry it appends, between
// two writes of the journaled one: without these each switch would cost
// both databases their memo pages.
struct AsideMemo {
    int32_t id = 0;
    uint64_t epoch = 0;
    LookupMemo memo;
};
struct Memos {
    std::array<AsideMemo, kMaxDatabases> aside{};
};
Memos& memos() {
    static Memos m;
    return m;
}

void putMemoAside(const CurrentDb& c) {
    if (c.slot == 0) return;
    memos().aside[size_t(dbIndex(c.slot))] = {c.id, gMemoEpoch, c.memo};
}

void takeMemoBack(CurrentDb& c) {
    const AsideMemo& m = memos().aside[size_t(dbIndex(c.slot))];
    c.memo = m.id == c.id && m.epoch == gMemoEpoch ? m.memo : LookupMemo{};
}

}  // namespace

void clearMemo() {
    cur().memo = LookupMemo{};
    ++gMemoEpoch;
}

void refreshCurrent() {
    CurrentDb& c = cur();
    if (c.slot == 0) return;
    const int32_t size = poolWord(c.slot, 1, 4);
    const int32_t root = cbWord(c.slot, 3);
    // The last cell's position holds only for the root and cell size it was found under.
    if (root == 0 || root != c.root || size != c.cellSize) c.memo.lastCell = 0;
    c.cellSize = size;
    c.cellsPerPage = c.cellSize > 0 ? kPageWords / c.cellSize : 0;
    c.root = root;
    for (int32_t b = 0; b < 6; ++b) c.poolPos[b] = c.slot + 10 * (b + 1);
    c.master = cbWord(c.slot, 1);
    c.work = cbWord(c.slot, 2);
}

void selectDb(int32_t id) {
    CurrentDb& c = cur();
    putMemoAside(c);
    const int32_t slot = id != 0 ? slotOf(id) : 0;
    if (slot == 0 || !blockInUse(slot)) {
        c = CurrentDb{};
        return;
    }
    c.slot = slot;
    c.id = id;
    takeMemoBack(c);
    refreshCurrent();
}

CurrentDbGuard::CurrentDbGuard() : saved_(cur().id) {}
CurrentDbGuard::~CurrentDbGuard() {
    if (cur().id != saved_) a2uswap(cur().id, saved_);
    selectDb(saved_);
}

void stop(const char* name, int32_t code) {
    azerr = code;
    m_azext3(name, code);
    m_azxxx();
}

void a2QueryFiles(int32_t id, int32_t* master, int32_t* work) {
    CurrentDbGuard guard;
    int32_t previous = 0;
    m_a2xvcb(id, &previous);
    *master = cur().master;
    *work = cur().work;
}

int32_t a2KernelInfo(int32_t, int32_t* info, int32_t, int32_t, int32_t* flag) {
    info[0] = 9;
    info[1] = 5;
    info[2] = 7;
    info[3] = 26;
    *flag = 0;
    return 0;
}

}  // namespace kv::store

using namespace kv::store;

KV_BEGIN_C

int32_t m_a2init(int32_t* id, int32_t master, int32_t work) {
    m_a1init();
    if (master == 0 || work == 0) return kv::fail(1);
    if (master == work) return kv::fail(3);
    const int32_t slot = takeBlock();
    if (slot == 0) return kv::fail(2);
    Blocks& b = blocks();
    const int32_t newId = slot * 100000 + b.serial;
    if (++b.serial >= 100000) b.serial = 0;
    std::memset(&cbWord(slot, 1), 0, kBlockWords * sizeof(int32_t));
    cbWord(slot, 1) = master;
    cbWord(slot, 2) = work;
    cbWord(slot, 3) = 0;
    poolWord(slot, 1, 4) = 32;
    poolWord(slot, 1, 5) = 2;
    b.ids[dbIndex(slot)] = newId;
    memos().aside[size_t(dbIndex(slot))] = AsideMemo{};
    ++b.desc[8];
    workSaveMark(slot) = 0;
    workSessionMark(slot) = 0;
    damageOf(slot) = 0;
    freedSinceOrder(slot) = 0;
    a2uinit(dbIndex(slot));
    stampDb(slot);
    *id = newId;
    return 0;
}

int32_t m_a2term(int32_t id) {
    const int32_t slot = slotOf(id);
    if (id == 0 || slot == 0) {
        azerr = 1;
        return 1;
    }
    // A database released while still open would leave pages in the cache
    // that an eviction could later try to write for a block that is gone.
    if (blockInUse(slot) && cbWord(slot, 3) != 0) {
        releaseDbPages(slot);
        cbWord(slot, 3) = 0;
    }
    releaseBlock(slot);
    stampDb(slot);
    blocks().ids[dbIndex(slot)] = 0;
    memos().aside[size_t(dbIndex(slot))] = AsideMemo{};
    --blocks().desc[8];
    if (cur().id == id || cur().slot == slot) cur() = CurrentDb{};
    return 0;
}

int32_t* m_a2xvcb(int32_t id, int32_t* previous) {
    *previous = cur().id;
    if (id == cur().id || id == 0) return previous;
    const int32_t slot = slotOf(id);
    if (slot == 0 || !blockInUse(slot)) return previous;
    const int32_t old = cur().id;
    selectDb(id);
    a2uswap(old, id);
    return previous;
}

int32_t m_a2qvcb(int32_t* id) {
    *id = cur().id;
    return *id;
}

int32_t m_a2ccsz(int32_t id, int32_t kind, int32_t size) {
    const int32_t slot = slotOf(id);
    if (id <= 0 || slot <= 0) return kv::fail(1);
    if (cbWord(slot, 3) != 0) return kv::fail(2);
    if (kind < 1 || kind > 3) return kv::fail(3);
    poolWord(slot, 1, 5) = kind;
    if (size < 1 || size > kPageWords) return kv::fail(3);
    poolWord(slot, 1, 4) = size;
    if (cur().slot == slot) refreshCurrent();
    return 0;
}

int32_t m_a2qcsz(void) {
    requireCurrent("a2qcsz");
    return pool(1, 4);
}

int32_t m_a2qpcn(void) {
    requireCurrent("a2qpcn");
    return pool(1, 6) - 1;
}

void m_a2hsid(void) {
    if (cur().slot == 0) return;
    blocks().snapshot = pool(1, 6);
}

void m_a2sdbver(int32_t version) { blocks().version = version; }
int32_t m_a2qdbver(void) { return blocks().version; }

uint64_t a2WriteStamp(int32_t id) {
    if (id == 0) return gStampClock;
    const int32_t slot = slotOf(id);
    if (id <= 0 || !blockInUse(slot) || idOfSlot(slot) != id) return 0;
    return gWriteStamps[size_t(dbIndex(slot))];
}

KV_END_C

namespace kv::store {
// The descriptor of the table for the cache dump.
const int32_t* blockDescriptor() { return blocks().desc.data(); }
}  // namespace kv::store
