// Link-list upkeep: moving an entry inside a list, ordered lists, and the
// conversion of stored back words between word positions and codes.
#include <algorithm>
#include <vector>

#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "record/links.h"

namespace kv::record {
namespace {

// Reads a word past the record's current end as 0, so callers can treat a relation word that was
// not yet stored like an empty one.
int32_t valueIfInside(int32_t rec, int32_t word) {
    return word >= 1 && word <= header(rec).total ? get(rec, word) : 0;
}

// Resolution shared by the order-flag routines; fatal reports after a dump.
Side orderSide(int32_t a, int32_t rel, const char* name) {
    if (rel < 0) stopWith(name, 1, a);
    const int32_t type = get(a, 1);
    // Other type words stop the routine here. Resolving with Use::Link lets an absent named slot
    // come back as newSlot, which m_a4psof2 needs in order to append it.
    if (type != 1 && type != 2 && type != 3 && type != 10) stopWith(name, 1, a);
    return resolveSide(a, rel, true, 0, Use::Link, name);
}

}  // namespace

// Resolves a's side again for each partner, because removeLink may change what a's relation word
// holds, and tidies a only once after the loop. The early return also guards ids[n - 1] at the
// end.
void a4dn(int32_t a, int32_t ra, const int32_t* ids, int32_t n, int32_t rc) {
    if (n < 1) return;
    m_a2Protect(1);
    ensureState();
    Side sc;
    int32_t previousType = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t c = ids[i];
        const Side sa = resolveSide(a, ra, true, c, Use::Unlink, "a4dn");
        const int32_t type = get(c, 1);
        // The resolved word is reused while consecutive partners share a type word, with only
        // sc.rec exchanged. In named-slot mode the position depends on the entries of that one
        // record, so it is resolved every time.
        if (i == 0 || type != previousType || inSlotMode(c)) sc = resolveSide(c, rc, false, a, Use::Unlink, "a4dn");
        sc.rec = c;
        previousType = type;
        if (sa.missing || sc.missing) {
            // Only strict mode treats an absent side as fatal; otherwise the partner is skipped
            // and the rest are still unlinked.
            if (modes().strict) stopWith("a4dn", 7, a, c);
            continue;
        }
        removeLink(sa, sc, "a4dn");
        tidySide(sc);
    }
    tidySide(resolveSide(a, ra, true, ids[n - 1], Use::Unlink, "a4dn"));
    m_a2Protect(0);
}

// Works in three cases: a's list already holds pairs and one word is written; a plain list is
// rewritten as pairs; or a direct partner gets a new one-pair list placed between a and it. Both
// records must be in named-slot mode, else the result is 2.
int32_t a4SetPairValue(int32_t a, int32_t ra, int32_t c, int32_t rc, int32_t value) {
    m_a2Protect(1);
    ensureState();
    // Returns after m_a2Protect(1) go through here, so the matching m_a2Protect(0) is not
    // forgotten.
    auto result = [](int32_t code) {
        m_a2Protect(0);
        return code == 0 ? 0 : kv::fail(code);
    };
    const int32_t aw = inSlotMode(a) ? slotWord(a, ra) : 0;
    const int32_t cw = inSlotMode(c) ? slotWord(c, rc) : 0;
    if (aw == 0 || cw == 0) return result(2);
    const int32_t v = get(a, aw);
    const int32_t cv = get(c, cw);
    // A partner that owns a list is entered in a's list by that list's id, not by its own.
    const int32_t y = ownList(cv, c) ? cv : c;
    if (ownList(v, a)) {
        int32_t pos = 0;
        m_a4bs(v, y, &pos);
        if (pos == 0) return result(2);
        if (pairMode(v)) {
            // In a pair the value comes first and the partner id second, so the value sits one
            // word before the found id.
            put(v, pos - 1, value);
            return result(0);
        }
        const Header h = header(v);
        const int32_t count = h.total - h.prefix;
        std::vector<int32_t> entries(static_cast<size_t>(count));
        std::vector<int32_t> pairs(static_cast<size_t>(2 * count), 0);
        int32_t got = 0;
        getn(v, h.prefix + 1, count, entries.data(), &got);
        // Entries e1, e2 become 0, e1, 0, e2. With prefix 14 and e2 found at word 16, the value
        // goes to index 2 * (16 - 14 - 1) = 2, just before e2; the other pairs keep value 0.
        for (int32_t i = 0; i < count; ++i) pairs[size_t(2 * i + 1)] = entries[size_t(i)];
        pairs[size_t(2 * (pos - h.prefix - 1))] = value;
        putn(v, h.prefix + 1, 2 * count, pairs.data());
        put(v, 9, 1);
        put(v, 2, 4 * (h.prefix + 2 * count));
        forgetCached(v);
        return result(0);
    }
    if (v != y) return result(2);
    // Finds the word on the partner's side that names a, since it must name the new list
    // afterwards. Nothing has been written yet, so a one-sided link returns 2 unchanged.
    int32_t back = cw;
    if (y != c) {
        m_a4bs(y, a, &back);
        if (back == 0) return result(2);
    } else if (get(c, cw) != a) {
        return result(2);
    }
    int32_t list = 0;
    if (m_a4crk(&list) != 0) stopWith("a4bl", 3, a, c);
    // Fills words 9 to 16: pair mode on, order flag off, owner a with its back word, two zeros,
    // then the single pair in words 15 and 16. The length in word 2 counts bytes, hence 4 * 16.
    const int32_t words[8] = {1, 0, a, backForm(a, aw, ra), 0, 0, value, y};
    putn(list, 9, 8, words);
    put(list, 2, 4 * 16);
    forgetCached(list);
    put(a, aw, list);
    put(y, back, list);
    fillRootCache(list);
    return result(0);
}

}  // namespace kv::record

using namespace kv::record;

KV_BEGIN_C

int32_t m_a4bcho(int32_t a, int32_t ra, int32_t c, int32_t rc, int32_t e) {
    return refusing<int32_t>([&] {
        if (c == e) return 0;
        m_a2Protect(1);
        ensureState();
        const Side sa = resolveSide(a, ra, true, c, Use::Link, "a4bcho");
        const int32_t list = sa.newSlot ? 0 : valueIfInside(a, sa.word);
        if (list == 0 || get(list, 1) != 4) {
            m_a2Protect(0);
            return 0;
        }
        const Side sc = resolveSide(c, rc, false, a, Use::Other, "a4bcho");
        if (sc.slot && sc.word == 0) stopWith("a4bcho", 6, a, c);
        const int32_t cw = valueIfInside(c, sc.word);
        const int32_t moving = ownList(cw, c) ? cw : c;
        int32_t target = 0;
        if (e != 0) {
            int32_t ew = 0;
            // Tries the cheaper ways to e's back word first: the schema, then c's word or the same
            // named slot for type 2. The search with m_a4bs is the fallback, and failing there is
            // fatal.
            if (modes().schemaLookup != 0) ew = schemaBackPos(a, sa.word, e);
            if (ew == 0 && modes().linkMode == 1 && get(e, 1) == 2) {
                if (inSlotMode(e)) {
                    ew = slotWord(e, rc);
                    if (ew == 0) stopWith("a4bcho", 6, a, e);
                } else {
                    ew = sc.word;
                }
            }
            if (ew == 0) {
                m_a4bs(e, list, &ew);
                if (ew == 0) stopWith("a4bcho", 7, a, e);
            }
            const int32_t v = valueIfInside(e, ew);
            target = ownList(v, e) ? v : e;
        }
        const Header h = header(list);
        std::vector<int32_t> entries(size_t(std::max(0, h.total - h.prefix)));
        int32_t got = 0;
        if (!entries.empty()) getn(list, h.prefix + 1, int32_t(entries.size()), entries.data(), &got);
        const auto ic = std::find(entries.begin(), entries.end(), moving);
        const auto ie = e == 0 ? entries.end() : std::find(entries.begin(), entries.end(), target);
        // An entry that is not in the list gives 2 before anything is written.
        if (ic == entries.end() || (e != 0 && ie == entries.end())) {
            m_a2Protect(0);
            return kv::fail(2);
        }
        const auto from = ic - entries.begin();
        const auto after = e == 0 ? -1 : ie - entries.begin();
        // New place of the moving entry: directly after e's entry.
        const auto to = after < from ? after + 1 : after;
        // Moving the first of A, B, C, D after C gives from 0, to 2 and B, C, A, D; moving D after
        // A gives from 3, to 1 and A, D, B, C. Only the words between the two places are written
        // back.
        if (to != from) {
            const auto lo = std::min(from, to), hi = std::max(from, to);
            if (from < to) std::rotate(entries.begin() + from, entries.begin() + from + 1, entries.begin() + to + 1);
            else std::rotate(entries.begin() + to, entries.begin() + from, entries.begin() + from + 1);
            putn(list, h.prefix + 1 + int32_t(lo), int32_t(hi - lo + 1), entries.data() + lo);
        }
        m_a2Protect(0);
        return 0;
    });
}

int32_t m_a4prof2(int32_t a, int32_t rel) {
    return refusing<int32_t>([&] {
        m_a2Protect(1);
        ensureState();
        const Side s = orderSide(a, rel, "a4prof");
        if (!s.newSlot && s.word <= header(a).total) {
            const int32_t v = get(a, s.word);
            // Only the flag is cleared; the list stays in place here, even if it has one entry or
            // none.
            if (ownList(v, a)) put(v, 10, 0);
        }
        m_a2Protect(0);
        return 0;
    });
}

// The order flag lives in word 10 of a list, so a relation that is empty or holds a direct partner
// first gets a list of its own.
int32_t m_a4psof2(int32_t a, int32_t rel) {
    return refusing<int32_t>([&] {
        m_a2Protect(1);
        ensureState();
        const Side s = orderSide(a, rel, "a4psof");
        const int32_t v = s.newSlot ? 0 : valueIfInside(a, s.word);
        if (ownList(v, a)) {
            put(v, 10, 1);
            m_a2Protect(0);
            return 0;
        }
        int32_t back = 0;
        // The back word is looked up while it still names a, and before the list is created, so a
        // failure stops with nothing changed.
        if (v != 0) {
            if (modes().schemaLookup != 0) back = schemaBackPos(a, s.word, v);
            if (back == 0) m_a4bs(v, a, &back);
            if (back == 0) stopWith("a4psof", 7, a, v);
        }
        int32_t list = 0;
        if (m_a4crk(&list) != 0) stopWith("a4psof", 3, a);
        put(list, 10, 1);
        // In named-slot mode the list records the relation code, or the negated word for code 0;
        // otherwise it records the word position.
        const int32_t ownerWord = inSlotMode(a) ? (rel != 0 ? rel : -s.word) : s.word;
        const int32_t owner[2] = {a, ownerWord};
        putn(list, 11, 2, owner);
        if (v != 0) {
            put(list, 15, v);
            put(list, 2, 4 * 15);
            put(v, back, list);
        }
        const int32_t total = header(a).total;
        // A new slot takes two words: with total 20, the tag goes to 21, the list to 22 and the
        // length becomes 88 bytes.
        if (s.newSlot) {
            put(a, total + 1, tagWord(kSlotPlain, rel));
            put(a, total + 2, list);
            put(a, 2, 4 * (total + 2));
        } else {
            put(a, s.word, list);
            if (s.word > total) put(a, 2, 4 * s.word);
        }
        forgetCached(a);
        fillRootCache(list);
        m_a2Protect(0);
        return 0;
    });
}

// Converts b's stored back words between positions and codes, to codes when mode is 1. Returns -1
// when b was an empty list its owner no longer holds, otherwise 0.
int32_t m_a4CnvOwd(int32_t mode, int32_t b) {
    return refusing<int32_t>([&] {
        m_a2Protect(1);
        const Header h = header(b);
        const int32_t layout = layoutType(h.type);
        const int32_t d = defaultWord(layout);
        auto done = [](int32_t r) {
            m_a2Protect(0);
            return r;
        };
        if (d == 0) return done(0);
        if (h.type == 4 && h.total == h.prefix) {
            // An empty list can be legitimate, as m_a4psof2 creates them, so it is given up only
            // when the owner has no word naming it.
            const int32_t owner = get(b, 11);
            int32_t holds = 0;
            if (m_a4vc(owner) == 1) m_a4bs(owner, b, &holds);
            if (holds == 0) {
                m_a4finf(b);
                return done(-1);
            }
        }
        const int32_t partner = m_a4sf1(b, 0);
        if (partner == 0) return done(0);
        // With partner prefix 20, position 23 becomes code 3 and position 7 becomes -7; the other
        // direction restores both. Running mode 1 twice would turn 3 into -3, so each direction
        // must be applied once.
        auto convert = [mode](int32_t w, int32_t p) {
            if (mode == 1) return w > p ? w - p : -w;
            return w < 0 ? -w : w + p;
        };
        if (get(partner, 1) > kSetBase) return done(0);
        put(b, d + 1, convert(get(b, d + 1), header(partner).prefix));
        // Types 3 and 4 carry a second record id and back word, in words 11 and 12 or 13 and 14,
        // converted with that record's own prefix.
        if (h.type == 3 || h.type == 4) {
            const int32_t cw = h.type == 3 ? 11 : 13;
            const int32_t root = get(b, cw);
            if (root > 0 && get(root, 1) <= kSetBase) put(b, cw + 1, convert(get(b, cw + 1), header(root).prefix));
        }
        return done(0);
    });
}

KV_END_C
