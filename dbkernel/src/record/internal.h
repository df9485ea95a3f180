// Internal interface of the record layer: record headers, typed prefix
// positions, the sequential position cache, the process-wide modes and the
// per-database state that the relation routines read.
//
// Invariants
//  - A record is a cell chain whose words 1 to 3 are [type, total bytes,
//    prefix bytes]; every length is handled in whole words.
//  - The sequential cache never names a record whose length was changed or
//    that was freed since it was filled: such routines forget it.
//  - The per-database state belongs to the database named in it; routines
//    that read the named-slot modes reload it when another one is current.
#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

#include "store/kernel.h"

namespace kv::record {

constexpr int32_t kSetBase = 10000000;

// ---- words of a record through the cell layer ----
//
// Most accesses are of words in a record's first cell, while its page is
// the cache's memo page: those are answered inline as the cell layer would
// answer them (the same lookup, the same in-use check, no journal entry
// outside a recording). Everything else, damage included, goes the full way.

// Position in page memory of a cell (a record's first, or any cell of a
// chain with positions counted from it) when positions k to k + n - 1
// (n >= 1) lie in it, the database keeps chains, the cell is on the memo
// page and in use; 0 when the full routine must answer.
extern bool gInlineWords;
inline int32_t cellWordsAt(int32_t cell, int32_t k, int32_t n) {
    const kv::store::CurrentDb& c = kv::store::cur();
    // Without an open database, or for a cell <= 0, the memo answers 0.
    if (!gInlineWords || k <= 0 || n < 1 || int64_t{k} + n - 1 > c.cellSize - 2 || kv::store::pool(1, 5) != 2) return 0;
    const int32_t at = kv::store::memoPagePos(cell);
    if (at == 0 || kv::store::pageWord(at)[1] == 0) return 0;
    return at;
}

// Test hook: without the inline answers every word goes the full way.
void inlineWordsForTest(bool on);

int32_t getSlow(int32_t rec, int32_t k);
void putSlow(int32_t rec, int32_t k, int32_t value);
void getnSlow(int32_t rec, int32_t k, int32_t n, int32_t* values, int32_t* got);
void putnSlow(int32_t rec, int32_t k, int32_t n, const int32_t* values);

// 0 beyond the chain.
inline int32_t get(int32_t rec, int32_t k) {
    if (const int32_t at = cellWordsAt(rec, k, 1)) return kv::store::pageWord(at)[k + 1];
    return getSlow(rec, k);
}
// Reads positions k to k + n - 1 of a cell when they lie in it; false
// when the full routine must read them.
inline bool getInPlace(int32_t cell, int32_t k, int32_t n, int32_t* values) {
    const int32_t at = cellWordsAt(cell, k, n);
    if (at == 0) return false;
    const int32_t* w = kv::store::pageWord(at) + k + 1;
    for (int32_t i = 0; i < n; ++i) values[i] = w[i];
    return true;
}
// Writes in place when the journal records nothing; the page is marked
// changed as the cell layer marks it.
inline bool putInPlace(int32_t cell, int32_t k, int32_t n, const int32_t* values) {
    const int32_t at = cellWordsAt(cell, k, n);
    if (at == 0 || kv::store::isScratch(at) || kv::store::a2urecording()) return false;
    kv::store::markDirty(kv::store::cur().memo.cpHandle);
    int32_t* w = kv::store::pageWord(at) + k + 1;
    for (int32_t i = 0; i < n; ++i) w[i] = values[i];
    return true;
}
inline void getn(int32_t rec, int32_t k, int32_t n, int32_t* values, int32_t* got) {
    if (getInPlace(rec, k, n, values)) {
        *got = n;
        return;
    }
    getnSlow(rec, k, n, values, got);
}
inline void put(int32_t rec, int32_t k, int32_t value) {
    if (!putInPlace(rec, k, 1, &value)) putSlow(rec, k, value);
}
inline void putn(int32_t rec, int32_t k, int32_t n, const int32_t* values) {
    if (!putInPlace(rec, k, n, values)) putnSlow(rec, k, n, values);
}
// put(rec, k, value) followed by put(rec, 2, 4 * total): in place at once
// when the first cell holds word k.
inline void putWithLength(int32_t rec, int32_t k, int32_t value, int32_t total) {
    if (!kv::store::a2urecording()) {
        const int32_t at = cellWordsAt(rec, 2, k - 1);
        if (at != 0 && !kv::store::isScratch(at)) {
            kv::store::markDirty(kv::store::cur().memo.cpHandle);
            int32_t* w = kv::store::pageWord(at);
            w[k + 1] = value;
            w[3] = 4 * total;
            return;
        }
    }
    put(rec, k, value);
    put(rec, 2, 4 * total);
}

struct Header {
    int32_t type;
    int32_t total;    // T, words
    int32_t prefix;   // P, words
};
// Words 1 to 3 as read. Lengths that no record can have (negative, a
// prefix beyond the whole, more words than the current database's cells
// hold) come from a damaged first cell: the record then reads as one
// without words.
inline Header headerOf(const int32_t* w) {
    const int64_t total = (int64_t{w[1]} + 3) / 4, prefix = (int64_t{w[2]} + 3) / 4;
    const int64_t room = int64_t{kv::store::pool(1, 6)} * kv::store::cur().cellSize;
    if (w[1] < 0 || w[2] < 0 || prefix > total || total > room) {
        kv::store::damaged("a4hdr", 4);
        return {w[0], 0, 0};
    }
    return {w[0], static_cast<int32_t>(total), static_cast<int32_t>(prefix)};
}
inline Header header(int32_t rec) {
    int32_t w[3] = {0, 0, 0};
    int32_t got = 0;
    getn(rec, 1, 3, w, &got);
    if (got < 3) return {0, 0, 0};
    return headerOf(w);
}
inline int32_t words(int32_t bytes) { return static_cast<int32_t>((int64_t{bytes} + 3) / 4); }
// Type with the named-set offset taken off.
inline int32_t layoutType(int32_t type) { return type > kSetBase ? type - kSetBase : type; }
// Initial prefix in bytes of a type (1-11 and the set types), 0 when none.
int32_t initialPrefixBytes(int32_t type);

// Sets the total length to n words (as m_a4bpsz), cutting or
// extending the chain; stops fatally when no cell can be had.
void setTotal(int32_t rec, int32_t n);
// Frees a record's chain, forgetting it in the sequential cache first.
void freeChain(int32_t rec);

// ---- sequential cache and tail cursors ----
void forgetCached(int32_t rec);   // only when it is this record of the current database
// A record just made with its header written: prefix words and no data, its
// first data word after the prefix in its only cell.
void cacheNew(int32_t rec, int32_t prefix);
void forgetAll();
// Changes at the end of a long record (`total` its length in words) through
// its tail cursor, so that no walk of the chain is needed. Each returns false,
// having changed nothing, when the record has no such cursor (short, not a
// chain, damaged); the caller then takes the plain path.
// As put(rec, total + 1, value) followed by the length total + 1.
bool appendAtTail(int32_t rec, int32_t total, int32_t value);
// As getn(rec, total - n + 1, n, values).
bool readTail(int32_t rec, int32_t total, int32_t n, int32_t* values);
// As setTotal(rec, total - n).
bool cutTail(int32_t rec, int32_t total, int32_t n);
// True when the current database keeps records as cell chains (the cursor
// routines of the cell layer take only those).
bool chainedDb();
// Test hook: without tail cursors every change walks the chain as before.
void tailCursorsForTest(bool on);

// ---- fatal reports and refusals ----
[[noreturn]] void stop(const char* name, int32_t code);
// Index path of a record to the debug channel.
void dumpPath(int32_t rec);
// A check of the link upkeep that fails: the records' words contradict the
// change asked for (a partner that does not name its side back, a chain
// whose triples do not follow, a type that cannot hold the relation, no
// cell for a list). Every such check comes before the first word of the
// change is written. Under an exported routine that takes refusals
// (refusing below) the failure is damage: it is reported (kv::store::
// damaged: azerr, the database's first damage) and the outermost such
// routine returns the code with the change left undone. With strict links
// (a debugging aid), or outside such a routine, it stops after a dump.
[[noreturn]] void stopWith(const char* name, int32_t code, int32_t a, int32_t b = 0);

struct Refusal {
    int32_t code;
};
extern int32_t gRefusalDepth;
struct RefusalScope {
    RefusalScope() { ++gRefusalDepth; }
    ~RefusalScope() { --gRefusalDepth; }
    RefusalScope(const RefusalScope&) = delete;
    RefusalScope& operator=(const RefusalScope&) = delete;
};
// Runs the body of an exported routine that takes refusals: one met inside
// it, or inside the routines it calls, ends the outermost of them with the
// refusal's code (R not void) as its result.
template <class R, class F>
R refusing(F&& body) {
    RefusalScope scope;
    try {
        return body();
    } catch (const Refusal& r) {
        if (gRefusalDepth > 1) throw;
        if constexpr (!std::is_void_v<R>) return static_cast<R>(r.code);
    }
}

// ---- modes and per-database state ----
struct Modes {
    int32_t strict = 0;        // a4StrictLinks
    int32_t schemaLookup = 0;  // a4SchemaLookup
    int32_t linkMode = 1;      // a4LinkMode
};
// Asked on every link: the state is kept where an inline read finds it.
extern Modes gModes;
inline Modes& modes() { return gModes; }

struct DbState {
    int32_t schemaDb = 0;      // database whose state is loaded
    int32_t schemaKeyFile = 0; // opened by the record-level open (not here)
    int32_t slotType2 = 0;     // named-slot mode of type 2
    int32_t slotSets = 0;      // named-slot mode of type 10000002
};
extern DbState gDbState;
inline DbState& dbState() { return gDbState; }
inline int32_t currentDb() { return kv::store::cur().id; }
// Loads the state of the current database (another one's may be loaded).
void loadState();
// Loads the state of the current database when another one's is loaded.
inline void ensureState() {
    if (gDbState.schemaDb != currentDb()) loadState();
}
// True when record of this type word is in named-slot mode.
inline bool namedSlot(int32_t type) {
    return (type == 2 && gDbState.slotType2 == 1) || (type == kSetBase + 2 && gDbState.slotSets == 1);
}

struct ChangeCheck {
    int32_t db = 0;
    int32_t mark = 0;
    int32_t deleted = 0;
};
ChangeCheck& changeCheck();

}  // namespace kv::record
