// Reading relations: partners of a relation word, entries of a link list,
// chain members from either end, owners of the chains a record belongs to,
// and the names of a record's named slots.
//
// Invariants
//  - No routine here changes a relation; the only write is the repair of a
//    chain of the older form when it is counted (m_a4sfhn).
//  - A cursor names the position after which the next call continues; no
//    call writes more than max ids.
#include <algorithm>
#include <array>
#include <vector>

#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "record/links.h"
#include "store/kernel.h"

namespace kv::record {

int32_t memberOf(int32_t side) { return side > 0 && get(side, 1) == 5 ? get(side, 9) : side; }

Triple tripleOf(int32_t x, int32_t owner, int32_t rc) {
    const Header h = header(x);
    // A member whose type no record has is a damaged word, not a caller's
    // misuse: the back search would stop the program on it.
    if (layoutType(h.type) > kSetBase + 1) return {};
    if (h.type == 5) {
        // Read a run of whole triples at a time: every link through a hub
        // asks here, and a buffer from the heap cost more than the search.
        std::array<int32_t, 96> data;
        const int32_t words = std::max(0, h.total - h.prefix);
        for (int32_t from = 0; from + 2 < words; from += int32_t(data.size())) {
            int32_t got = 0;
            getn(x, h.prefix + 1 + from, std::min(words - from, int32_t(data.size())), data.data(), &got);
            for (int32_t i = 0; i + 2 < got; i += 3)
                if (data[size_t(i)] == owner) return {x, h.prefix + 1 + from + i};
            if (got < int32_t(data.size())) break;
        }
        return {};
    }
    int32_t candidate = 0;
    if (rc < 0) candidate = -rc;
    else if (inSlotMode(h)) candidate = slotWord(x, h, rc);
    else candidate = h.prefix + rc;
    if (candidate >= 1 && candidate <= h.total && get(x, candidate) == owner) return {x, candidate};
    const int32_t found = locateBack(x, 0, owner, 0);
    return found != 0 ? Triple{x, found} : Triple{};
}

// The word a relation code names in rec, 0 when none. A code the record's
// type does not have, or a prefix too short for it, is damage: type and
// prefix are the record's own words.
int32_t readWord(int32_t rec, int32_t code, ReadKind kind, const char* name) {
    const Header h = header(rec);
    const int32_t layout = layoutType(h.type);
    auto refuse = [&](int32_t status) { return kv::store::damaged(name, status), 0; };
    if (layout >= kSetBase + 1) return refuse(1);
    const bool chain = kind == ReadKind::Chain || kind == ReadKind::Owners;
    if (code == 0) {
        const int32_t d = chain ? 0 : defaultWord(layout);
        if (d == 0 || (kind == ReadKind::Backward && layout == 5)) return refuse(4);
        return d;
    }
    if (code < 0) {
        const int32_t k = -code;
        if (chain) {
            if (k != 4 || k > h.prefix) return refuse(4);
            return 4;
        }
        if (k > h.prefix) return refuse(4);
        if (kind == ReadKind::Partners && h.type > kSetBase && (k == 5 || k == 6)) return k;
        const Kind kd = slotKind(layout, k);
        if (kd != Kind::S && kd != Kind::F && kd != Kind::K) return refuse(4);
        return k;
    }
    const int32_t cls = dataClass(layout);
    if (chain ? (cls < 1 || cls > 2) : (cls < 1 || cls > 3)) return refuse(4);
    if (inSlotMode(h)) return slotWord(rec, h, code);
    const int64_t w = int64_t{h.prefix} + code;
    return w <= h.total ? static_cast<int32_t>(w) : 0;
}

namespace {

int32_t valueAt(int32_t rec, int32_t word) { return word == 0 ? 0 : get(rec, word); }

// Entries of a's own list v from entry word s on (forwards).
void listForward(int32_t v, bool pairs, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor) {
    const Header h = header(v);
    const int32_t s = *cursor < 1 ? 1 : *cursor + 1;
    const int32_t w = h.total - h.prefix;
    int32_t count = w - s + 1;
    if (pairs) count /= 2;
    *n = 0;
    if (count < 1 || max < 1) {
        *cursor = 0;
        return;
    }
    if (max < count) {
        *n = max;
        *cursor = s - 1 + (pairs ? 2 * max : max);
    } else {
        *n = count;
        *cursor = 0;
    }
    int32_t got = 0;
    if (!pairs) {
        getn(v, h.prefix + s, *n, ids, &got);
        return;
    }
    std::vector<int32_t> buffer(size_t(2 * *n));
    getn(v, h.prefix + s, 2 * *n, buffer.data(), &got);
    for (int32_t i = 0; i < *n; ++i) ids[i] = buffer[size_t(2 * i + 1)];
}

// Member side after (dir 1) or before (dir 2) x in owner a's chain.
int32_t neighbour(int32_t dir, int32_t a, int32_t x, int32_t rc) {
    // A member that does not name its owner ends the chain there (damage).
    const Triple t = tripleOf(x, a, rc);
    if (t.holder == 0) return kv::store::damaged("a4sh0", 4), 0;
    return get(t.holder, t.pos + dir);
}

// The tail of the chain that starts at f.
int32_t tail(int32_t a, int32_t f, int32_t rc) {
    const int32_t p = neighbour(2, a, f, rc);
    if (p < 0) return -p;
    int32_t last = f;
    for (int32_t guard = m_a2qpcn(); guard > 0; --guard) {
        const int32_t nx = neighbour(1, a, last, rc);
        if (nx < 1) break;
        last = nx;
    }
    return last;
}

void walk(int32_t dir, int32_t a, int32_t x, int32_t rc, int32_t* ids, int32_t max, int32_t* n,
          int32_t* cursor) {
    int32_t last = 0;
    while (max > 0 && x > 0) {
        const int32_t y = neighbour(dir, a, x, rc);
        ids[(*n)++] = memberOf(x);
        last = x;
        if (*n == max) break;
        x = y;
    }
    if (*n == max && last != 0) {
        const int32_t after = neighbour(dir, a, last, rc);
        *cursor = (dir == 1 ? after != 0 : after > 0) ? last : 0;
    } else {
        *cursor = 0;
    }
}

// Whether record w is a hub (type 5), the owner's word of a chain that
// has several owners. A figure read asks it of its system, one record for
// thousands of figures on a page of its own: reading its type word for
// each moved the lookup memo there and back, two full lookups a figure.
// The answer holds while nothing is written (the stamp clock, which also
// moves when a database is opened, closed or let go) under the memo
// epoch and the current database it was read in.
bool isHub(int32_t w) {
    struct Known {
        uint64_t clock = 0, epoch = 0;
        int32_t id = 0, slot = 0, record = 0, type = 0;
    };
    static Known known;
    const kv::store::CurrentDb& c = kv::store::cur();
    if (known.record == w && w > 0 && known.clock == kv::store::gStampClock && known.epoch == kv::store::memoEpoch() &&
        known.id == c.id && known.slot == c.slot)
        return known.type == 5;
    const int32_t type = get(w, 1);
    // Only a record's own type is kept: a word read from no cell is not.
    if (type > 0 && w > 0) known = {kv::store::gStampClock, kv::store::memoEpoch(), c.id, c.slot, w, type};
    return type == 5;
}

void ownersOf(bool backward, int32_t c, int32_t rel, int32_t* ids, int32_t max, int32_t* n,
              int32_t* cursor, const char* name) {
    ensureState();
    const int32_t word = readWord(c, rel, ReadKind::Owners, name);
    const int32_t w = valueAt(c, word);
    *n = 0;
    if (w == 0) {
        *cursor = 0;
        return;
    }
    if (!isHub(w)) {
        if (max >= 1) {
            ids[0] = w;
            *n = 1;
        }
        *cursor = 0;
        return;
    }
    const Header h = header(w);
    const int32_t data = h.total - h.prefix;
    int32_t start = 1, count = 0;
    if (!backward) {
        start = *cursor < 1 ? 1 : *cursor + 3;
        count = (data - start + 1) / 3;
        if (max < count) {
            *n = std::max(max, 0);
            *cursor = start + 3 * *n - 3;
        } else {
            *n = std::max(count, 0);
            *cursor = 0;
        }
    } else {
        const int32_t d = *cursor > 0 ? *cursor - 1 : data;
        count = d / 3;
        if (max < count) {
            *n = std::max(max, 0);
            start = d - 3 * *n + 1;
            *cursor = start;
        } else {
            *n = std::max(count, 0);
            *cursor = 0;
        }
    }
    if (*n == 0) {
        *cursor = 0;
        return;
    }
    std::vector<int32_t> triples(size_t(3 * *n));
    constexpr int32_t kBlock = 90;
    for (int32_t done = 0; done < 3 * *n;) {
        const int32_t take = std::min(kBlock, 3 * *n - done);
        int32_t got = 0;
        getn(w, h.prefix + start + done, take, triples.data() + done, &got);
        done += take;
    }
    for (int32_t i = 0; i < *n; ++i) ids[i] = triples[size_t(3 * i)];
}

void collectLock(int32_t a, const int32_t* ids, int32_t count, std::vector<int32_t>& out) {
    (void)a;
    out.reserve(size_t(std::max(3 * count, 1)));
    for (int32_t i = 0; i < count; ++i) out.push_back(ids[i]);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t r = ids[i];
        if (r <= 0 || get(r, 1) != 2 || !inSlotMode(r)) continue;
        int32_t cursor = 0;
        do {
            std::array<int32_t, 64> names{};
            int32_t got = 0;
            if (m_a4rsf(r, names.data(), int32_t(names.size()), &got, &cursor) != 0) break;
            for (int32_t k = 0; k < got; ++k) {
                // A name below 1 is no data-side code: as a relation code it
                // would address a prefix word and stop the process.
                if (names[size_t(k)] < 1) continue;
                const int32_t first = m_a4sf1(r, names[size_t(k)]);
                if (first == 0 || get(first, 1) == 2) continue;
                int32_t c2 = 0;
                do {
                    std::array<int32_t, 64> partners{};
                    int32_t n = 0;
                    m_a4sf(r, names[size_t(k)], partners.data(), int32_t(partners.size()), &n, &c2);
                    out.insert(out.end(), partners.begin(), partners.begin() + n);
                } while (c2 != 0);
            }
        } while (cursor != 0);
    }
}

}  // namespace
}  // namespace kv::record

using namespace kv::record;

KV_BEGIN_C

void m_a4sf(int32_t a, int32_t rel, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor) {
    m_a2Protect(1);
    if (rel > 0) ensureState();
    const int32_t word = readWord(a, rel, ReadKind::Partners, "a4sf");
    const int32_t v = valueAt(a, word);
    *n = 0;
    if (v == 0) {
        *cursor = 0;
    } else if (ownList(v, a)) {
        listForward(v, pairMode(v), ids, max, n, cursor);
        for (int32_t i = 0; i < *n; ++i) ids[i] = resolvePartner(ids[i], 0);
    } else {
        if (*cursor == 0 && max >= 1) {
            ids[0] = resolvePartner(v, a);
            *n = 1;
        }
        *cursor = 0;
    }
    m_a2Protect(0);
}

int32_t m_a4sf1(int32_t a, int32_t rel) {
    int32_t id = 0, n = 0, cursor = 0;
    m_a4sf(a, rel, &id, 1, &n, &cursor);
    return n == 1 ? id : 0;
}

int32_t m_a4sfn(int32_t a, int32_t rel) {
    m_a2Protect(1);
    if (rel > 0) ensureState();
    const int32_t v = valueAt(a, readWord(a, rel, ReadKind::Partners, "a4sf"));
    int32_t count = 0;
    if (v != 0 && ownList(v, a)) {
        const Header h = header(v);
        count = h.total - h.prefix;
        if (pairMode(v)) count /= 2;
    } else if (v != 0) {
        count = 1;
    }
    m_a2Protect(0);
    return count;
}

void m_a4sb(int32_t a, int32_t rel, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor) {
    m_a2Protect(1);
    if (rel > 0) ensureState();
    const int32_t v = valueAt(a, readWord(a, rel, ReadKind::Backward, "a4sb"));
    *n = 0;
    if (v == 0) {
        *cursor = 0;
    } else if (ownList(v, a)) {
        const Header h = header(v);
        const int32_t c = *cursor > 0 ? *cursor - 1 : h.total - h.prefix;
        if (c < 1 || max < 1) {
            *cursor = 0;
        } else {
            int32_t first = 1;
            if (max < c) {
                first = c - max + 1;
                *n = max;
                *cursor = first;
            } else {
                *n = c;
                *cursor = 0;
            }
            int32_t got = 0;
            getn(v, h.prefix + first, *n, ids, &got);
            std::reverse(ids, ids + *n);
            for (int32_t i = 0; i < *n; ++i) ids[i] = resolvePartner(ids[i], 0);
        }
    } else {
        if (max >= 1) {
            ids[0] = resolvePartner(v, a);
            *n = 1;
        }
        *cursor = 0;
    }
    m_a2Protect(0);
}

void m_a4sfd(int32_t a, int32_t list, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor) {
    m_a2Protect(1);
    *n = 0;
    if (list == 0) {
        *cursor = 0;
    } else if (ownList(list, a)) {
        listForward(list, false, ids, max, n, cursor);
        for (int32_t i = 0; i < *n; ++i) ids[i] = resolvePartner(ids[i], list);
    } else {
        if (max >= 1) {
            ids[0] = resolvePartner(list, a);
            *n = 1;
        }
        *cursor = 0;
    }
    m_a2Protect(0);
}

void m_a4sbh(int32_t a, int32_t rel, int32_t* ids, int32_t max, int32_t rc, int32_t* n, int32_t* cursor) {
    m_a2Protect(1);
    ensureState();
    const int32_t word = readWord(a, rel, ReadKind::Chain, "a4sbh");
    *n = 0;
    const int32_t x = *cursor < 1 ? valueAt(a, word) : neighbour(1, a, *cursor, rc);
    if (x <= 0) *cursor = 0;
    else walk(1, a, x, rc, ids, max, n, cursor);
    m_a2Protect(0);
}

void m_a4sfh(int32_t a, int32_t rel, int32_t* ids, int32_t max, int32_t rc, int32_t* n, int32_t* cursor) {
    m_a2Protect(1);
    ensureState();
    const int32_t word = readWord(a, rel, ReadKind::Chain, "a4sfh");
    *n = 0;
    int32_t x = 0;
    if (*cursor < 1) {
        const int32_t f = valueAt(a, word);
        if (f > 0) x = tail(a, f, rc);
    } else {
        x = neighbour(2, a, *cursor, rc);
    }
    if (x <= 0) *cursor = 0;
    else walk(2, a, x, rc, ids, max, n, cursor);
    m_a2Protect(0);
}

int32_t m_a4sfhn(int32_t a, int32_t rel, int32_t rc) {
    m_a2Protect(1);
    ensureState();
    const int32_t f = valueAt(a, readWord(a, rel, ReadKind::Chain, "a4sfh"));
    int32_t count = 0;
    if (f > 0) {
        const Triple tf = tripleOf(f, a, rc);
        if (tf.holder == 0) {
            // The first member does not name the owner back.
            kv::store::damaged("a4sfhn", 7);
            m_a2Protect(0);
            return 0;
        }
        const int32_t nf = get(tf.holder, tf.pos + 1);
        const int32_t pf = get(tf.holder, tf.pos + 2);
        if (pf >= 0) {
            int32_t last = f;
            count = 1;
            for (int32_t guard = m_a2qpcn(); guard > 0; --guard) {
                const int32_t nx = neighbour(1, a, last, rc);
                if (nx < 1) break;
                last = nx;
                ++count;
            }
            put(tf.holder, tf.pos + 2, -last);
            const Triple tl = tripleOf(last, a, rc);
            put(tl.holder, tl.pos + 1, -count);
        } else if (f == -pf) {
            count = -nf;
        } else {
            count = -neighbour(1, a, -pf, rc);
        }
    }
    m_a2Protect(0);
    return count;
}

void m_a4sg(int32_t a, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor) {
    const int32_t t = get(a, 1) - kSetBase;
    if (t < 1) {
        // No set: what named it as one was damaged.
        kv::store::damaged("a4sg", 1);
        *n = 0;
        *cursor = 0;
        return;
    }
    m_a4sbh(a, -setHeadWord(t), ids, max, -setMemberWord(t), n, cursor);
}

void m_a4sgf(int32_t a, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor) {
    const int32_t t = get(a, 1) - kSetBase;
    if (t < 1) {
        // No set: what named it as one was damaged.
        kv::store::damaged("A4SGF", 1);
        *n = 0;
        *cursor = 0;
        return;
    }
    m_a4sfh(a, -setHeadWord(t), ids, max, -setMemberWord(t), n, cursor);
}

void m_a4sfp(int32_t c, int32_t rel, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor) {
    m_a2Protect(1);
    ownersOf(false, c, rel, ids, max, n, cursor, "a4sfp");
    m_a2Protect(0);
}

void m_a4sbp(int32_t c, int32_t rel, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor) {
    m_a2Protect(1);
    ownersOf(true, c, rel, ids, max, n, cursor, "a4sbp");
    m_a2Protect(0);
}

int32_t m_a4sfpn(int32_t c, int32_t rel) {
    m_a2Protect(1);
    ensureState();
    const int32_t w = valueAt(c, readWord(c, rel, ReadKind::Owners, "a4sfp"));
    int32_t count = 0;
    if (w != 0 && get(w, 1) == 5) {
        const Header h = header(w);
        count = (h.total - h.prefix) / 3;
    } else if (w != 0) {
        count = 1;
    }
    m_a2Protect(0);
    return count;
}

int32_t m_a4rsf(int32_t a, int32_t* names, int32_t max, int32_t* n, int32_t* cursor) {
    m_a2Protect(1);
    ensureState();
    const int32_t type = m_a4gcc(a);
    *n = 0;
    if ((type != 2 && type != kSetBase + 2) || dbState().slotType2 != 1) {
        m_a2Protect(0);
        return kv::fail(1);
    }
    if (max < 0) {
        m_a2Protect(0);
        return kv::fail(2);
    }
    const Header h = header(a);
    const int32_t count = h.total - h.prefix;
    std::vector<int32_t> data(size_t(std::max(count, 0)));
    int32_t got = 0;
    constexpr int32_t kBlock = 100;
    for (int32_t done = 0; done < count; done += kBlock)
        getn(a, h.prefix + 1 + done, std::min(kBlock, count - done), data.data() + done, &got);
    int32_t offset = 0;
    for (; offset < count; offset += slotEntrySize(data[size_t(offset)])) {
        if (offset < *cursor) continue;
        if (*n == max) {
            *cursor = offset;
            m_a2Protect(0);
            return 0;
        }
        names[(*n)++] = tagName(data[size_t(offset)]);
    }
    *cursor = 0;
    m_a2Protect(0);
    return 0;
}

int32_t m_a4slock(int32_t a, const int32_t* ids, int32_t count, int32_t x) {
    (void)x;
    std::vector<int32_t> closure;
    collectLock(a, ids, count, closure);
    return 0;
}

int32_t m_a4qlock(int32_t a, const int32_t* ids, int32_t count, int32_t x) {
    (void)x;
    std::vector<int32_t> closure;
    collectLock(a, ids, count, closure);
    return 0;
}

KV_END_C
