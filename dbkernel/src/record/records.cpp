// Typed records: creation, deletion, named-set membership of a record and the
// typed prefix fields.
//
// Invariants
//  - A new record is one zeroed cell with [type, initial prefix bytes, the
//    same]: no data words.
//  - The positions of typed fields do not depend on the prefix length: a
//    grown prefix keeps every field where it was.
#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "record/internal.h"
#include "record/links.h"
#include "store/kernel.h"
#include "store/smallcopy.h"

namespace kv::record {

bool gInlineWords = true;

void inlineWordsForTest(bool on) { gInlineWords = on; }

namespace {

// Words k to k + n - 1 of a record's first cell, on another page than the
// memo's, read as the cell routines read them (the same lookup, the same
// in-use check and damage): a change of page is the common reason the
// inline read fails, and the routines' own checks would pass. False when
// the routines must answer (no open database, a bad id or position, cells
// that are no chains, words beyond the first cell, the test hook off).
bool firstCellRead(const char* name, int32_t rec, int32_t k, int32_t n, int32_t* values, int32_t* got) {
    const kv::store::CurrentDb& c = kv::store::cur();
    if (!gInlineWords || !kv::store::currentOpen() || rec <= 0 || k <= 0 || n < 1 ||
        int64_t{k} + n - 1 > c.cellSize - 2 || kv::store::pool(1, 5) != 2)
        return false;
    const int32_t* w = kv::store::pageWord(kv::store::a1vp(rec));
    *got = 0;
    if (w[1] == 0) {
        kv::store::damaged(name, 3);
        return true;
    }
    kv::store::copyWords(w + k + 1, n, values);
    *got = n;
    return true;
}

}  // namespace

int32_t getSlow(int32_t rec, int32_t k) {
    int32_t v = 0, got = 0;
    if (!firstCellRead("a2get", rec, k, 1, &v, &got)) m_a2get(rec, k, &v, &got);
    return got == 1 ? v : 0;
}

void putSlow(int32_t rec, int32_t k, int32_t value) { m_a2put(rec, k, value); }

void getnSlow(int32_t rec, int32_t k, int32_t n, int32_t* values, int32_t* got) {
    if (!firstCellRead("a2getn", rec, k, n, values, got)) m_a2getn(rec, k, n, values, got);
}

void putnSlow(int32_t rec, int32_t k, int32_t n, const int32_t* values) { m_a2putn(rec, k, n, values); }

namespace {

constexpr std::array<int32_t, 11> kPrefixBytes = {48, 48, 48, 56, 48, 48, 48, 56, 40, 56, 16};

// Position of a typed field per type 1-11; 0 where the type has none.
using Row = std::array<int8_t, 11>;
constexpr Row kOwner = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0};
constexpr Row kNext = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0};
constexpr Row kPrevious = {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 0};
constexpr Row kName = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0};
constexpr Row kKeyBlock = {8, 8, 8, 8, 0, 8, 8, 8, 0, 8, 0};
constexpr Row kDefault = {0, 0, 9, 11, 9, 11, 11, 9, 9, 10, 0};
constexpr Row kHighWater = {0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0};
constexpr Row kFlag = {0, 0, 0, 10, 0, 0, 10, 0, 0, 0, 0};
constexpr Row kRootCache = {0, 0, 11, 13, 0, 0, 0, 0, 0, 0, 0};
constexpr Row kControl = {0, 0, 0, 0, 0, 0, 0, 11, 0, 0, 0};
constexpr Row kInt1 = {10, 10, 0, 9, 0, 0, 0, 13, 0, 12, 0};
constexpr Row kInt2 = {11, 11, 0, 0, 0, 0, 0, 14, 0, 13, 0};
constexpr Row kInt3 = {12, 12, 0, 0, 0, 0, 0, 0, 0, 14, 0};
// Integer field 1 of the named-set types 10000001-10000011.
constexpr Row kSetInt1 = {0, 7, 0, 0, 0, 0, 0, 0, 0, 9, 0};

// The field's word for the record's type; 0 (damage reported) when the type
// word, the record's own, has no such field.
int32_t fieldPosOf(int32_t type, const Row& row, const char* name, bool sets) {
    int32_t pos = 0;
    if (type >= 1 && type <= 11) {
        pos = row[size_t(type - 1)];
    } else if (sets && type > kSetBase && type <= kSetBase + 11) {
        pos = kSetInt1[size_t(type - kSetBase - 1)];
    }
    if (pos == 0) kv::store::damaged(name, 1);
    return pos;
}

int32_t fieldPos(int32_t rec, const Row& row, const char* name, bool sets = false) {
    return fieldPosOf(get(rec, 1), row, name, sets);
}

// The last word any typed field lies in.
constexpr int32_t kFieldWords = 14;

int32_t readField(int32_t rec, const Row& row, const char* name, bool sets = false) {
    m_a2Protect(1);
    int32_t v = 0;
    // Type and field in the first cell: one look-up answers both reads.
    if (const int32_t at = cellWordsAt(rec, 1, kFieldWords)) {
        const int32_t* w = kv::store::pageWord(at) + 2;  // words 1, 2, ...
        const int32_t pos = fieldPosOf(w[0], row, name, sets);
        v = pos == 0 ? 0 : w[pos - 1];
    } else {
        const int32_t pos = fieldPos(rec, row, name, sets);
        v = pos == 0 ? 0 : get(rec, pos);
    }
    m_a2Protect(0);
    return v;
}

int32_t writeField(int32_t rec, const Row& row, const char* name, int32_t value, bool sets = false) {
    m_a2Protect(1);
    const int32_t pos = fieldPos(rec, row, name, sets);
    const int32_t st = pos == 0 ? 1 : m_a2put(rec, pos, value);
    m_a2Protect(0);
    return st;
}

// Named-set types whose member chain starts in word 4.
bool chainInWord4(int32_t type) {
    return type == kSetBase + 1 || type == kSetBase + 2 || type == kSetBase + 3 ||
           type == kSetBase + 10;
}

// Valid in the page cache, azerr left alone.
bool cellValid(int32_t cell) {
    const int32_t saved = azerr;
    const bool ok = cell > 0 && m_a1vc(cell) != 0;
    azerr = saved;
    return ok;
}

}  // namespace

int32_t initialPrefixBytes(int32_t type) {
    if (type >= 1 && type <= 11) return kPrefixBytes[size_t(type - 1)];
    switch (type) {
    case kSetBase + 2: return 36;
    case kSetBase + 3: return 40;
    case kSetBase + 10: return 44;
    default: return 0;
    }
}

void freeChain(int32_t rec) {
    forgetCached(rec);
    m_a2fa(rec);
}

}  // namespace kv::record

using namespace kv::record;

KV_BEGIN_C

int32_t m_a4cinf(int32_t type, int32_t* record) {
    if (type < 1 || type > 11) stop("a4cinf", 1);
    m_a2Protect(1);
    int32_t cell = 0;
    if (m_a2ga(&cell) != 0) {
        m_a2Protect(0);
        return 3;
    }
    const int32_t bytes = initialPrefixBytes(type);
    const int32_t head[3] = {type, bytes, bytes};
    // Data written next starts where the header says, without reading it.
    if (!putInPlace(cell, 1, 3, head)) putnSlow(cell, 1, 3, head);
    else if (words(bytes) < kv::store::cur().cellSize - 2) cacheNew(cell, words(bytes));
    *record = cell;
    m_a2Protect(0);
    return 0;
}

int32_t m_a4cinfw(int32_t type, int32_t k, int32_t n, const int32_t* words, int32_t* record) {
    if (type < 1 || type > 11) stop("a4cinf", 1);
    const int32_t bytes = initialPrefixBytes(type);
    const int32_t prefix = kv::record::words(bytes);
    if (k < 1 || n < 1 || k + n - 1 > prefix) {
        if (const int32_t st = m_a4cinf(type, record)) return st;
        return m_a4pcn(*record, k, n, words);
    }
    m_a2Protect(1);
    int32_t cell = 0;
    if (m_a2ga(&cell) != 0) {
        m_a2Protect(0);
        return 3;
    }
    // The header and the words in the new cell at once when both lie in it
    // and the journal records nothing; else as the two calls write them.
    const int32_t head[3] = {type, bytes, bytes};
    const int32_t at = gInlineWords && !kv::store::a2urecording() ? cellWordsAt(cell, 1, k + n - 1) : 0;
    if (at != 0 && !kv::store::isScratch(at)) {
        kv::store::markDirty(kv::store::cur().memo.cpHandle);
        int32_t* w = kv::store::pageWord(at) + 2;
        std::copy_n(head, 3, w);
        std::copy_n(words, n, w + k - 1);
        if (prefix < kv::store::cur().cellSize - 2) cacheNew(cell, prefix);
    } else {
        putnSlow(cell, 1, 3, head);
        *record = cell;
        m_a2Protect(0);
        return m_a4pcn(cell, k, n, words);
    }
    *record = cell;
    m_a2Protect(0);
    return 0;
}

int32_t m_a4cuk(int32_t* r) { return m_a4cinf(1, r); }
int32_t m_a4ck(int32_t* r) { return m_a4cinf(2, r); }
int32_t m_a4cek(int32_t* r) { return m_a4cinf(3, r); }
int32_t m_a4crk(int32_t* r) { return m_a4cinf(4, r); }
int32_t m_a4chk(int32_t* r) { return m_a4cinf(5, r); }
int32_t m_a4cer(int32_t* r) { return m_a4cinf(6, r); }
int32_t m_a4crr(int32_t* r) { return m_a4cinf(7, r); }
int32_t m_a4ckcb(int32_t* r) { return m_a4cinf(8, r); }
int32_t m_a4crkk(int32_t* r) { return m_a4cinf(9, r); }
int32_t m_a4cd(int32_t* r) { return m_a4cinf(10, r); }
int32_t m_a4cwk(int32_t* r) { return m_a4cinf(11, r); }

int32_t m_a4ci(int32_t set, int32_t* record) {
    *record = 0;
    return refusing<int32_t>([&] {
        m_a2Protect(1);
        const int32_t member = get(set, 1) - kSetBase;
        if (member <= 0) stopWith("a4ci", 1, set);
        int32_t cell = 0;
        if (m_a2ga(&cell) != 0) {
            m_a2Protect(0);
            return kv::fail(1);
        }
        // A member type without an initial prefix of its own cannot occur in a
        // chain; m_a4ls refuses it below.
        const int32_t bytes = member <= 11 ? initialPrefixBytes(member) : 12;
        const int32_t head[3] = {member, bytes, bytes};
        m_a2putn(cell, 1, 3, head);
        try {
            m_a4ls(set, cell);
        } catch (const Refusal&) {
            freeChain(cell);
            throw;
        }
        *record = cell;
        m_a2Protect(0);
        return 0;
    });
}

int32_t m_a4ds(int32_t record) {
    return refusing<int32_t>([&] {
        m_a2Protect(1);
        const bool strict = modes().strict != 0;
        auto schemaError = [&]() -> int32_t {
            if (strict) {
                m_aziout1("スキーマ ERROR 1", record);
                m_azxxx();
            }
            m_a2Protect(0);
            return kv::fail(12);
        };
        if (strict && !cellValid(record)) return schemaError();
        const int32_t type = get(record, 1);
        if (type < 1 || type >= 11) {
            m_a2Protect(0);
            return 0;
        }
        const int32_t owner = get(record, 4);
        if (owner == 0) {
            m_a2Protect(0);
            return 0;
        }
        if (strict && !cellValid(owner)) return schemaError();
        if (!chainInWord4(get(owner, 1))) return schemaError();
        m_a4dh(owner, -4, record, -4);
        m_a2Protect(0);
        return 0;
    });
}

int32_t m_a4dsn(const int32_t* records, int32_t n) {
    // Members by the set that owns them, in the order first met; the rest
    // (no set, an owner word naming no set, strict links) one by one.
    std::vector<int32_t> owners, single;
    std::unordered_map<int32_t, std::vector<int32_t>> members;
    const int32_t st = refusing<int32_t>([&] {
        m_a2Protect(1);
        const bool strict = modes().strict != 0;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t record = records[i];
            const int32_t type = strict ? 0 : get(record, 1);
            const int32_t owner = type >= 1 && type < 11 ? get(record, 4) : 0;
            if (owner == 0 || !chainInWord4(get(owner, 1))) {
                single.push_back(record);
                continue;
            }
            std::vector<int32_t>& of = members[owner];
            if (of.empty()) owners.push_back(owner);
            of.push_back(record);
        }
        m_a2Protect(0);
        return 0;
    });
    if (st != 0) return st;
    for (const int32_t owner : owners) {
        const std::vector<int32_t>& of = members[owner];
        bool taken = false;
        refusing<void>([&] {
            m_a2Protect(1);
            taken = removeWord4Members(owner, of.data(), int32_t(of.size()));
            m_a2Protect(0);
        });
        if (!taken)
            for (const int32_t record : of) m_a4ds(record);
    }
    for (const int32_t record : single) m_a4ds(record);
    return 0;
}

void m_a4finf(int32_t record) {
    refusing<void>([&] {
        m_a2Protect(1);
        const int32_t type = get(record, 1);
        ChangeCheck& c = changeCheck();
        if (c.db != 0 && c.db == currentDb() && c.deleted == 0 && (type == 2 || type == 10)) c.deleted = 1;
        if (type > 0) m_a4ds(record);
        freeChain(record);
        m_a2Protect(0);
    });
}

int32_t m_a4gcc(int32_t record) {
    m_a2Protect(1);
    const int32_t t = get(record, 1);
    m_a2Protect(0);
    return t;
}

int32_t m_a4vc(int32_t record) { return m_a4vct(record) > 0 ? 1 : 0; }

int32_t m_a4vct(int32_t record) {
    if (record <= 0 || currentDb() == 0) return 0;
    // A cell on the memo page is found as m_a1vc would find it.
    int32_t pos = kv::store::memoPagePos(record);
    if (pos == 0) {
        const int32_t saved = azerr;
        pos = m_a1vc(record);
        azerr = saved;
    }
    if (pos == 0) return 0;
    const int32_t* w = kv::store::pageWord(pos);
    if (w[1] >= 0) return 0;   // free (0) or a later cell of a chain (> 0)
    // The type word of a chain's first cell is the word the cell routines
    // would read at the position just found.
    const bool chained = kv::store::pool(1, 5) == 2 && kv::store::cur().cellSize >= 3;
    const int32_t type = chained ? w[2] : get(record, 1);
    return type > 0 ? type : 0;
}

int32_t m_a4gsop(int32_t r) { return readField(r, kOwner, "a4gsop"); }
int32_t m_a4gsfp(int32_t r) { return readField(r, kNext, "a4gsfp"); }
int32_t m_a4gsbp(int32_t r) { return readField(r, kPrevious, "a4gsbp"); }
int32_t m_a4gcnp(int32_t r) { return readField(r, kName, "a4gcnp"); }
int32_t m_a4gckc(int32_t r) { return readField(r, kKeyBlock, "a4gckc"); }
int32_t m_a4gcop(int32_t r) { return readField(r, kDefault, "a4gcop"); }
int32_t m_a4gcpf(int32_t r) { return readField(r, kHighWater, "a4gcpf"); }
int32_t m_a4gof(int32_t r) { return readField(r, kFlag, "a4gof"); }
int32_t m_a4ghop(int32_t r) { return readField(r, kRootCache, "a4ghop"); }
int32_t m_a4gcob(int32_t r) { return readField(r, kControl, "a4gcob"); }
int32_t m_a4gci1(int32_t r) { return readField(r, kInt1, "a4gci1", true); }
int32_t m_a4gci2(int32_t r) { return readField(r, kInt2, "a4gci2"); }
int32_t m_a4gci3(int32_t r) { return readField(r, kInt3, "a4gci3"); }

int32_t m_a4ss(int32_t record, int32_t* owner) {
    m_a2Protect(1);
    const int32_t type = get(record, 1);
    *owner = type >= 1 && type <= 10 ? get(record, 4) : 0;
    m_a2Protect(0);
    return 0;
}

int32_t m_a4pci1(int32_t r, int32_t v) { return writeField(r, kInt1, "a4pci1", v, true); }
int32_t m_a4pci2(int32_t r, int32_t v) { return writeField(r, kInt2, "a4pci2", v); }
int32_t m_a4pci3(int32_t r, int32_t v) { return writeField(r, kInt3, "a4pci3", v); }
int32_t m_a4psof(int32_t r) { return writeField(r, kFlag, "a4psof", 1); }
int32_t m_a4prof(int32_t r) { return writeField(r, kFlag, "a4prof", 0); }

KV_END_C
