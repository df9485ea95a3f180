// Record word access: prefix and data words, doubles, reals, characters and
// sizes, with the one-entry sequential position cache.
//
// Invariants
//  - The cache names (database, record, next index) and the chain cursor
//    (cell, offset) where data word `next` begins; an access at an index
//    >= next starts there instead of at the first cell.
//  - Every routine that shortens, moves or frees a record's words forgets
//    the cache when it names that record; writes that lengthen it keep the
//    cursor (the cells already walked stay) and the new total length.
//  - A tail cursor names (database, record, total length) and the last cell
//    of the record's chain, which holds word `total`, with that cell's
//    predecessor; it is forgotten with the sequential cache and checked
//    against the cell's own links before every use. It lives in memory only.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "record/internal.h"
#include "store/kernel.h"

namespace kv::record {
namespace {

struct SeqCache {
    int32_t db = 0;
    int32_t record = 0;
    int32_t next = 0;
    int32_t cell = 0;
    int32_t offset = 0;
    int32_t total = 0;
    int32_t prefix = 0;
    int32_t stale = 1;
};

SeqCache& seq() {
    static SeqCache c;
    return c;
}

bool cachedHere(int32_t rec) {
    const SeqCache& c = seq();
    return c.record == rec && c.record != 0 && c.db == currentDb();
}

// Where a data access at index i starts: the cached cursor, or the first
// cell after (re)filling the cache. T and P are loaded when stale.
struct Start {
    int32_t cell;
    int32_t pos;
};

Start startAt(int32_t rec, int32_t i) {
    SeqCache& c = seq();
    if (cachedHere(rec) && i >= c.next) {
        if (c.stale) {
            const Header h = header(rec);
            c.total = h.total;
            c.prefix = h.prefix;
            c.stale = 0;
        }
        return {c.cell, c.offset + (i - c.next)};
    }
    c.db = currentDb();
    c.record = rec;
    const Header h = header(rec);
    c.total = h.total;
    c.prefix = h.prefix;
    c.stale = 0;
    return {rec, h.prefix + i};
}

// Reads n data words from i (n fixed: the whole run must lie in the record).
bool readRun(int32_t rec, int32_t i, int32_t n, int32_t* values) {
    const Start s = startAt(rec, i);
    SeqCache& c = seq();
    if (int64_t{c.total} < int64_t{c.prefix} + i + n - 1) {
        c.record = 0;
        return false;
    }
    int32_t got = 0;
    if (getInPlace(s.cell, s.pos, n, values)) {
        got = n;
        c.cell = s.cell;
        c.offset = s.pos + n;
    } else {
        m_a2gn2(s.cell, s.pos, n, values, &got, &c.cell, &c.offset);
    }
    if (got < n) {
        // The chain ends before the length its header gives: damage.
        std::fill(values + std::max(got, 0), values + n, 0);
        c.record = 0;
        kv::store::damaged("a4gdn", 9);
        return false;
    }
    c.next = i + n;
    return true;
}

int32_t readData(int32_t rec, int32_t i) {
    if (i < 0) return m_a4gc(rec, -i);
    int32_t v = 0;
    return readRun(rec, i, 1, &v) ? v : 0;
}

// Writes n data words from i, lengthening the record; 1 when the chain cannot
// be extended (the header keeps the old length then).
int32_t writeRun(int32_t rec, int32_t i, int32_t n, const int32_t* values) {
    const Start s = startAt(rec, i);
    SeqCache& c = seq();
    const int32_t end = c.prefix + i + n - 1;
    // A short record lengthened: the run and the new length in its first
    // cell at once, as the two writes below leave them.
    if (s.cell == rec && c.total < end && !kv::store::a2urecording()) {
        const int32_t at = cellWordsAt(rec, 2, s.pos + n - 2);
        if (at != 0 && !kv::store::isScratch(at)) {
            kv::store::markDirty(kv::store::cur().memo.cpHandle);
            int32_t* w = kv::store::pageWord(at);
            for (int32_t k = 0; k < n; ++k) w[s.pos + 1 + k] = values[k];
            w[3] = 4 * end;
            c.cell = rec;
            c.offset = s.pos + n;
            c.next = i + n;
            c.total = end;
            c.stale = 0;
            return 0;
        }
    }
    int32_t cell = s.cell, offset = s.pos + n;
    if (!putInPlace(s.cell, s.pos, n, values) && m_a2pn2(s.cell, s.pos, n, values, &cell, &offset) != 0) {
        c.record = 0;
        return kv::fail(1);
    }
    c.cell = cell;
    c.offset = offset;
    c.next = i + n;
    if (c.total < end) {
        // The length just written is the one cached; read again only when
        // the write did not take.
        c.total = end;
        const int32_t bytes = 4 * end;
        c.stale = putInPlace(rec, 2, 1, &bytes) || m_a2put(rec, 2, bytes) == 0 ? 0 : 1;
    }
    return 0;
}

// Tail cursors of the long records last appended to or cut at their end
// (a link list of thousands of partners): without them each such change
// walks the whole chain. Kept in sets of a few ways chosen by the record, so
// that appends spread over many owners (each of a thousand owners growing
// its list in turn) find theirs too.
struct TailMemo {
    int32_t db = 0;
    int32_t record = 0;
    int32_t total = 0;
    int32_t cell = 0;
    int32_t pos = 0;    // data position of word `total` in `cell`
    int32_t prev = 0;   // the cell before `cell` in the chain
    uint32_t era = 0;   // forgetAll's count when kept: older ones are gone
};
constexpr size_t kTailWays = 4;
constexpr size_t kTailSets = 4096;
struct TailSet {
    std::array<TailMemo, kTailWays> way{};
    uint32_t next = 0;
};
struct Tails {
    std::array<TailSet, kTailSets> set{};
    uint32_t era = 1;
    bool any = false;  // a cursor kept in this era: none to look at when false
};
Tails& tails() {
    static Tails t;
    return t;
}

TailSet& tailSet(int32_t rec) {
    const uint32_t h = static_cast<uint32_t>(rec) * 2654435761u;
    return tails().set[(h >> 20) % kTailSets];
}

// Records shorter than this many cells are walked as before.
constexpr int32_t kTailCells = 4;

bool chained() { return kv::store::pool(1, 5) == 2; }

bool gTailsOn = true;

TailMemo* findTail(int32_t rec) {
    const Tails& t = tails();
    if (!t.any || rec == 0) return nullptr;
    for (TailMemo& m : tailSet(rec).way)
        if (m.record == rec && m.era == t.era && m.db == currentDb()) return &m;
    return nullptr;
}

void forgetTail(int32_t rec) {
    if (TailMemo* m = findTail(rec)) m->record = 0;
}

void keepTail(int32_t rec, int32_t total, int32_t cell, int32_t pos, int32_t prev) {
    Tails& t = tails();
    TailMemo* m = findTail(rec);
    if (m == nullptr) {
        // A way no cursor holds, else the set's ways in turn.
        TailSet& s = tailSet(rec);
        const auto unused = std::find_if(s.way.begin(), s.way.end(),
                                         [&](const TailMemo& w) { return w.record == 0 || w.era != t.era; });
        if (unused != s.way.end()) {
            m = &*unused;
        } else {
            m = &s.way[s.next];
            s.next = (s.next + 1) % kTailWays;
        }
    }
    *m = {currentDb(), rec, total, cell, pos, prev, t.era};
    t.any = true;
}

// Links (next, previous) of a cell, read without damage reports.
std::array<int32_t, 2> linksOf(int32_t cell) {
    std::array<int32_t, 2> w{0, 0};
    int32_t got = 0;
    kv::store::a2bgnu(cell, 1, 2, w.data(), &got);
    if (got < 2) w = {0, 0};
    return w;
}

// The tail cursor of rec whose length is `total` words: from the memo when
// its cell still ends the chain after the same predecessor, else found by
// one walk. false when the record is short, not a chain, or its chain does
// not end with the cell that holds word `total`.
bool tailOf(int32_t rec, int32_t total, TailMemo* out) {
    // The cell size as m_a2qcsz gives it (which stops without a current
    // database), asked of the pool directly: most records are short.
    const int32_t d = (kv::store::cur().slot != 0 ? kv::store::pool(1, 4) : m_a2qcsz()) - 2;
    if (!gTailsOn || d < 1 || total <= kTailCells * d || !chained()) return false;
    if (const TailMemo* m = findTail(rec); m != nullptr && m->total == total && m->prev > 0) {
        const auto w = linksOf(m->cell);
        if (w[0] < 1 && w[1] == m->prev && m->pos == (total - 1) % d + 1) {
            *out = *m;
            return true;
        }
        forgetTail(rec);
    }
    int32_t v = 0, got = 0, cell = 0, after = 0;
    m_a2gn2(rec, total, 1, &v, &got, &cell, &after);
    if (got != 1 || after < 2) return false;
    const auto w = linksOf(cell);
    if (w[0] >= 1 || w[1] <= 0 || after - 1 != (total - 1) % d + 1) return false;
    keepTail(rec, total, cell, after - 1, w[1]);
    *out = *findTail(rec);
    return true;
}

}  // namespace

void cacheNew(int32_t rec, int32_t prefix) {
    SeqCache& c = seq();
    c = SeqCache{currentDb(), rec, 1, rec, prefix + 1, prefix, prefix, 0};
}

void forgetCached(int32_t rec) {
    if (cachedHere(rec)) seq().record = 0;
    forgetTail(rec);
}

bool chainedDb() { return chained(); }

void tailCursorsForTest(bool on) {
    gTailsOn = on;
    forgetAll();
}

void forgetAll() {
    seq().record = 0;
    Tails& t = tails();
    if (!t.any) return;
    // A wrapped count could bring back a cursor of long ago: clear them then.
    if (++t.era == 0) {
        for (TailSet& s : t.set) s = TailSet{};
        t.era = 1;
    }
    t.any = false;
}

bool appendAtTail(int32_t rec, int32_t total, int32_t value) {
    TailMemo t;
    if (!tailOf(rec, total, &t)) return false;
    const int32_t d = m_a2qcsz() - 2;
    int32_t cell = 0, after = 0;
    // As put, a word that cannot be written still lengthens the record.
    const bool written = m_a2pn2(t.cell, t.pos + 1, 1, &value, &cell, &after) == 0;
    put(rec, 2, 4 * (total + 1));
    forgetCached(rec);
    if (written && after >= 2 && after - 1 == total % d + 1) keepTail(rec, total + 1, cell, after - 1, cell == t.cell ? t.prev : t.cell);
    return true;
}

bool readTail(int32_t rec, int32_t total, int32_t n, int32_t* values) {
    TailMemo t;
    if (n < 1 || !tailOf(rec, total, &t)) return false;
    const int32_t d = m_a2qcsz() - 2;
    int32_t cell = t.cell, pos = t.pos - n + 1;
    if (pos < 1) {
        cell = t.prev;
        pos += d;
        if (pos < 1) return false;
    }
    int32_t got = 0, nc = 0, np = 0;
    m_a2gn2(cell, pos, n, values, &got, &nc, &np);
    return got == n;
}

bool cutTail(int32_t rec, int32_t total, int32_t n) {
    TailMemo t;
    if (n < 1 || 4 * (total - n) < get(rec, 3) || !tailOf(rec, total, &t)) return false;
    const int32_t d = m_a2qcsz() - 2;
    // The cell and position of word total - n + 1, the first word to go.
    int32_t cell = t.cell, pos = t.pos - n + 1, prev = t.prev;
    if (pos < 1) {
        cell = t.prev;
        pos += d;
        prev = linksOf(cell)[1];
        if (pos < 1 || prev <= 0) return false;
    }
    put(rec, 2, 4 * (total - n));
    if (pos >= 2) m_a2cut(cell, pos);
    else m_a2cut(prev, d + 1);
    forgetCached(rec);
    if (pos >= 2) keepTail(rec, total - n, cell, pos - 1, prev);
    else if (const int32_t before = linksOf(prev)[1]; before > 0) keepTail(rec, total - n, prev, d, before);
    return true;
}

void setTotal(int32_t rec, int32_t n) {
    m_a2Protect(1);
    if (4 * n < get(rec, 3)) {
        m_a2Protect(0);
        return;
    }
    put(rec, 2, 4 * n);
    const int32_t perCell = m_a2qcsz() - 2;
    int32_t cell = rec;
    for (int32_t walked = 1; n - walked * perCell > 0; ++walked) {
        int32_t link = kv::store::pageWord(kv::store::a1vp(cell))[0];
        if (link < 1) {
            if (kv::store::a2ea(cell, &link) != 0) {
                // A damaged chain cannot be extended: refused. Without damage
                // no cell could be had at all.
                if (kv::store::damageOf(kv::store::cur().slot) != 0) break;
                dumpPath(rec);
                stop("a4bpsz", 1);
            }
        }
        cell = link;
    }
    m_a2cut(rec, std::max(n + 1, 2));
    forgetCached(rec);
    m_a2Protect(0);
}

}  // namespace kv::record

using namespace kv::record;

KV_BEGIN_C

int32_t m_a4gc(int32_t record, int32_t k) {
    if (k < 1) stop("a4gc", 2);
    m_a2Protect(1);
    int32_t v = 0;
    // Header and word in the first cell: one look-up answers both reads.
    if (const int32_t at = cellWordsAt(record, 1, std::max(k, 3))) {
        const int32_t* w = kv::store::pageWord(at) + 2;  // words 1, 2, ...
        v = k > headerOf(w).prefix ? 0 : w[k - 1];
    } else {
        v = k > header(record).prefix ? 0 : get(record, k);
    }
    m_a2Protect(0);
    return v;
}

void m_a4pc(int32_t record, int32_t k, int32_t value) {
    if (k < 1) stop("a4pc", 2);
    m_a2Protect(1);
    if (k > header(record).prefix) {
        kv::store::damaged("a4pc", 2);   // the prefix length is the record's own word
        m_a2Protect(0);
        return;
    }
    put(record, k, value);
    m_a2Protect(0);
}

int32_t m_a4gcn(int32_t record, int32_t k, int32_t n, int32_t* buffer, int32_t* got) {
    if (k < 1 || n < 1) return kv::fail(2);
    m_a2Protect(1);
    const int32_t p = header(record).prefix;
    *got = 0;
    if (k <= p) getn(record, k, std::min(n, p - k + 1), buffer, got);
    m_a2Protect(0);
    return 0;
}

int32_t m_a4pcn(int32_t record, int32_t k, int32_t n, const int32_t* buffer) {
    m_a2Protect(1);
    if (k < 1 || n < 1 || k + n - 1 > header(record).prefix) {
        m_a2Protect(0);
        m_azext3("a4pcn", 2);
        return kv::fail(2);
    }
    putn(record, k, n, buffer);
    m_a2Protect(0);
    return 0;
}

int32_t m_a4gd(int32_t record, int32_t i) {
    if (i < 0) return m_a4gc(record, -i);
    ensureState();
    // Named-slot mode is the database's own word: a damaged one turns it on.
    if (namedSlot(get(record, 1))) return kv::store::damaged("a4gd", 1), 0;
    return readData(record, i);
}

int32_t m_a4gdx(int32_t record, int32_t i) { return readData(record, i); }

int32_t m_a4gds(int32_t record, int32_t i) {
    ensureState();
    if (i > 0 && namedSlot(get(record, 1))) {
        int32_t word = 0;
        m_a4sid(record, i, &word);
        if (word == 0) return 0;
        return readData(record, word - get(record, 3) / 4);
    }
    return readData(record, i);
}

void m_a4gdn(int32_t record, int32_t i, int32_t n, int32_t* buffer, int32_t* got) {
    if (n < 1) stop("a4gdn", 2);
    if (i <= 0) {
        *got = 0;
        m_a4gcn(record, -i, n, buffer, got);
        return;
    }
    const Start s = startAt(record, i);
    auto& c = seq();
    const int32_t available = c.total - c.prefix - i + 1;
    if (available <= 0) {
        *got = 0;
        c.record = 0;
        return;
    }
    const int32_t take = std::min(n, available);
    int32_t read = 0;
    if (getInPlace(s.cell, s.pos, take, buffer)) {
        c.cell = s.cell;
        c.offset = s.pos + take;
    } else {
        m_a2gn2(s.cell, s.pos, take, buffer, &read, &c.cell, &c.offset);
    }
    c.next = i + take;
    *got = take;
}

double m_a4gdd(int32_t record, int32_t i) {
    int32_t w[2] = {0, 0};
    if (!readRun(record, i, 2, w)) return 0.0;
    double d;
    std::memcpy(&d, w, sizeof d);
    return d;
}

float m_a4gdr(int32_t record, int32_t i) {
    int32_t w = 0;
    if (!readRun(record, i, 1, &w)) return 0.0f;
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

int32_t m_a4pd(int32_t record, int32_t i, int32_t value) {
    if (i <= 0) {
        m_a4pc(record, -i, value);
        return 0;
    }
    return writeRun(record, i, 1, &value);
}

int32_t m_a4pdn(int32_t record, int32_t i, int32_t n, const int32_t* buffer) {
    if (n < 1) stop("a4pdn", 2);
    if (i < 1) return m_a4pcn(record, -i, n, buffer);
    return writeRun(record, i, n, buffer);
}

int32_t m_a4pdd(int32_t record, int32_t i, double value) {
    int32_t w[2];
    std::memcpy(w, &value, sizeof value);
    return m_a4pdn(record, i, 2, w);
}

void m_a4gdnk(int32_t record, int32_t i, int32_t n, int32_t* buffer, int32_t* got, int32_t* cursor) {
    if (n < 1 || i < 1) stop("a4gdnk", 2);
    *got = 0;
    const Header h = header(record);
    const int32_t available = h.total - h.prefix - i + 1;
    if (available <= 0) return;
    const int32_t take = std::min(n, available);
    const bool from = cursor[0] != 0;
    int32_t read = 0;
    m_a2gn2(from ? cursor[0] : record, from ? cursor[1] : h.prefix + i, take, buffer, &read, &cursor[0], &cursor[1]);
    *got = take;
}

int32_t m_a4pdnk(int32_t record, int32_t i, int32_t n, const int32_t* buffer, int32_t* cursor) {
    if (n < 1 || i < 1) stop("a4pdnk", 2);
    m_a2Protect(1);
    const Header h = header(record);
    const bool from = cursor[0] != 0;
    int32_t cell = 0, pos = 0;
    if (m_a2pn2(from ? cursor[0] : record, from ? cursor[1] : h.prefix + i, n, buffer, &cell, &pos) != 0) {
        forgetCached(record);
        cursor[0] = cursor[1] = 0;
        m_a2Protect(0);
        return kv::fail(1);
    }
    cursor[0] = cell;
    cursor[1] = pos;
    const int32_t end = h.prefix + i + n - 1;
    if (h.total < end) put(record, 2, 4 * end);
    forgetCached(record);
    m_a2Protect(0);
    return 0;
}

int32_t m_a4aclr(void) {
    forgetAll();
    return 0;
}

void m_a4gdcn(int32_t record, int32_t k, int32_t n, char* buffer) {
    if (record <= 0) stop("a4gdcn", 1);
    if (k <= 0) stop("a4gdcn", 2);
    if (n <= 0) stop("a4gdcn", 3);
    m_a2Protect(1);
    std::fill_n(buffer, n, ' ');
    const Header h = header(record);
    const int32_t d = h.total - h.prefix;
    if (d >= k) {
        constexpr int32_t kBlock = 1024;
        std::vector<int32_t> block(size_t(std::min(kBlock, n / 4 + 1)));
        const int32_t whole = std::min(n / 4, d - k + 1);
        int32_t done = 0;
        while (done < whole) {
            const int32_t take = std::min(kBlock, whole - done);
            int32_t got = 0;
            getn(record, h.prefix + k + done, take, block.data(), &got);
            std::memcpy(buffer + 4 * done, block.data(), size_t(got) * 4);
            done += take;
        }
        if (n % 4 != 0 && whole == n / 4 && d >= k + whole) {
            const int32_t w = get(record, h.prefix + k + whole);
            std::memcpy(buffer + 4 * whole, &w, size_t(n % 4));
        }
    }
    m_a2Protect(0);
}

int32_t m_a4pdcn(int32_t record, int32_t k, int32_t n, const char* buffer) {
    if (record <= 0) stop("A4PDCN", 1);
    if (k <= 0) stop("A4PDCN", 2);
    if (n <= 0) stop("A4PDCN", 3);
    m_a2Protect(1);
    const Header h = header(record);
    const int32_t count = (n + 3) / 4;
    std::vector<int32_t> block(size_t(count), 0x20202020);
    std::memcpy(block.data(), buffer, size_t(n));
    constexpr int32_t kBlock = 1024;
    int32_t cell = record, pos = h.prefix + k;
    for (int32_t done = 0; done < count;) {
        const int32_t take = std::min(kBlock, count - done);
        if (m_a2pn2(cell, pos, take, block.data() + done, &cell, &pos) != 0) {
            forgetCached(record);
            m_a2Protect(0);
            return kv::fail(1);
        }
        done += take;
    }
    const int32_t last = h.prefix + k + count - 1;
    if (last > h.total) {
        put(record, 2, 4 * last);
        forgetCached(record);
    }
    m_a2Protect(0);
    return 0;
}

int32_t m_a4gcsz(int32_t record) {
    m_a2Protect(1);
    const int32_t p = header(record).prefix;
    m_a2Protect(0);
    return p;
}

int32_t m_a4gdsz(int32_t record) {
    m_a2Protect(1);
    const Header h = header(record);
    m_a2Protect(0);
    return h.total - h.prefix;
}

void m_a4pdsz(int32_t record, int32_t n) { setTotal(record, header(record).prefix + n); }

void m_a4bpsz(int32_t record, int32_t n) { setTotal(record, n); }

void m_a4pcsz(int32_t record, int32_t n) {
    if (n < 3) stop("a4pcsz", 1);
    m_a2Protect(1);
    const Header h = header(record);
    const int32_t d = h.total - h.prefix;
    if (n < h.prefix) {
        if (d > 0) m_a2mv(record, h.prefix + 1, d, n - h.prefix);
        put(record, 3, 4 * n);
        setTotal(record, h.total - (h.prefix - n));
    } else if (n > h.prefix) {
        if (d > 0) m_a2mv(record, h.prefix + 1, d, n - h.prefix);
        const int32_t grow = 4 * (n - h.prefix);
        const int32_t w[2] = {get(record, 2) + grow, get(record, 3) + grow};
        putn(record, 2, 2, w);
    }
    forgetCached(record);
    m_a2Protect(0);
}

int32_t m_a4gokk(int32_t record) {
    for (int32_t r = record;;) {
        if (get(r, 1) == 2) return r;
        int32_t id = 0, n = 0, cursor = 0;
        m_a4sf(r, 0, &id, 1, &n, &cursor);
        if (n == 0 || id == 0) return 0;
        r = id;
    }
}

KV_END_C
