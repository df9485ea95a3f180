// Member chains: insertion at the head, removal, member hubs for records in
// several chains through one word, and named-set membership.
//
// Invariants
//  - The owner's head word names the first member side; the last member's
//    next word is minus the member count and the first member's previous
//    word is minus the last member side.
//  - A record with a hub holds the hub's id in all three words of its
//    triple; every chain names the hub, never the record, as member side.
//  - Lookups that can fail happen before the first word is changed.
#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "record/links.h"

namespace kv::record {
namespace {

constexpr int32_t kHubTriples = 13;

// Lengthens a record to `last` words, the new words zero; `total` is its
// length, kept up to date.
void growTo(int32_t rec, int32_t last, int32_t& total) {
    if (last <= total) return;
    // A run of words at once: each write is a journal entry of its own.
    static constexpr std::array<int32_t, 256> kZeros{};
    for (int32_t k = total + 1; k <= last; k += int32_t(kZeros.size()))
        putn(rec, k, std::min(last - k + 1, int32_t(kZeros.size())), kZeros.data());
    put(rec, 2, 4 * last);
    forgetCached(rec);
    total = last;
}

void growTo(int32_t rec, int32_t last) {
    int32_t total = header(rec).total;
    growTo(rec, last, total);
}

void raiseHighWater(int32_t rec, int32_t layout, int32_t value) {
    if (layout == 10 && get(rec, 9) < value) put(rec, 9, value);
}

// Owner side of a chain: the head word; 0 for an absent named head entry.
int32_t headWord(int32_t a, const Header& h, int32_t ra, const char* name, bool insert) {
    const int32_t layout = layoutType(h.type);
    if (ra > 0) {
        const int32_t cls = dataClass(layout);
        if (cls < 1 || cls > 2) stopWith(name, 4, a);
        return inSlotMode(h) ? slotWord(a, ra) : h.prefix + ra;
    }
    if (ra == -4 && (!insert || (h.type > kSetBase && (layout == 2 || layout == 10)))) return 4;
    if (!insert && ra < 0) stopWith(name, 1, a);
    stopWith(name, 4, a);
}

int32_t memberWord(int32_t c, const Header& h, int32_t rc, const char* name, bool insert) {
    const int32_t layout = layoutType(h.type);
    if (rc > 0) {
        const int32_t cls = dataClass(layout);
        if (cls < 1 || cls > 2) stopWith(name, 4, c);
        return inSlotMode(h) ? slotWord(c, rc) : h.prefix + rc;
    }
    if (rc == 0 || -rc > h.prefix) stopWith(name, 4, c);
    if (rc == -4 && slotKind(layout, 4) == Kind::M) return 4;
    if (!insert && slotKind(layout, -rc) == Kind::None && rc != -4) return -rc;
    stopWith(name, 4, c);
}

// Where the old owner o keeps its head naming c (0 when not found).
int32_t oldHead(int32_t o, int32_t c, int32_t ra, int32_t sameAs) {
    if (modes().schemaLookup != 0) {
        const int32_t s = schemaBackPos(o, 0, c);
        if (s != 0 && get(o, s) == c) return s;
    }
    int32_t w = 0;
    if (modes().linkMode == 2) {
        m_a4bs(o, c, &w);
        if (w != 0) return w;
    }
    w = (ra > 0 && inSlotMode(o)) ? slotWord(o, ra) : sameAs;
    if (w >= 1 && w <= header(o).total && get(o, w) == c) return w;
    m_a4bs(o, c, &w);
    return w;
}

// Under link mode 2 a record that already names the owner or the chain's
// first side goes in through a hub.
bool namesOwnerOrFirst(int32_t c, int32_t a, int32_t first) {
    int32_t w1 = 0, w2 = 0;
    m_a4bs(c, a, &w1);
    if (first > 0) m_a4bs(c, first, &w2);
    return w1 != 0 || w2 != 0;
}

void insertMember(int32_t a, int32_t ra, int32_t hw, int32_t c, int32_t rc, int32_t tw) {
    const int32_t v = get(a, hw);
    int32_t t[3];
    int32_t got = 0;
    getn(c, tw, 3, t, &got);
    // Already a member of a's chain through this word: a member side holds
    // one triple per owner, so a second one could not be told apart from the
    // first and rewiring it corrupted c and the chain. Left as it is.
    const bool inHub = t[0] != 0 && get(t[0], 1) == 5;
    if (t[0] == a || (inHub && tripleOf(t[0], a, rc).holder != 0)) return;

    // Look everything up before changing anything.
    Triple vt, lastT;
    int32_t firstPrev = 0;
    if (v > 0) {
        vt = tripleOf(v, a, rc);
        if (vt.holder == 0) stopWith("a4bl", 80, a, c);
        const int32_t m = firstPrev = get(vt.holder, vt.pos + 2);
        if (m != 0) {
            lastT = -m == v ? vt : tripleOf(-m, a, rc);
            if (lastT.holder == 0) stopWith("a4bl", 80, a, c);
        }
    }
    bool makeHub = false;
    int32_t hub = 0;
    Triple nextT, prevT;
    int32_t oldHeadPos = 0;
    if (inHub) {
        hub = t[0];
    } else if (t[0] != 0) {
        makeHub = true;
        const int32_t o = t[0];
        if (t[1] > 0) {
            nextT = tripleOf(t[1], o, rc);
            if (nextT.holder == 0) stopWith("a4bl", 80, a, c);
        }
        if (t[2] < 1) {
            oldHeadPos = oldHead(o, c, ra, hw);
            if (oldHeadPos == 0) stopWith("a4bl", 80, a, c);
        } else {
            prevT = tripleOf(t[2], o, rc);
            if (prevT.holder == 0) stopWith("a4bl", 80, a, c);
        }
    } else if (modes().linkMode == 2) {
        makeHub = namesOwnerOrFirst(c, a, v);
    }
    if (makeHub && m_a4chk(&hub) != 0) stopWith("a4bl", 3, a, c);

    int32_t x = c, at = tw;
    if (hub != 0) {
        if (makeHub && t[0] != 0) {
            const int32_t o = t[0];
            int32_t copy[3] = {t[0], t[1], t[2] == -c ? -hub : t[2]};
            growTo(hub, kHubTriples + 2);
            putn(hub, kHubTriples, 3, copy);
            if (t[1] > 0) put(nextT.holder, nextT.pos + 2, hub);
            if (t[2] < 1) put(o, oldHeadPos, hub);
            else put(prevT.holder, prevT.pos + 1, hub);
            if (t[1] < 0 && t[2] > 0) {
                // c was the last of several: the old chain's first member
                // names it as the last side and must name the hub instead.
                Triple walk = prevT;
                for (int32_t guard = m_a2qpcn(); walk.holder != 0 && guard > 0; --guard) {
                    const int32_t before = get(walk.holder, walk.pos + 2);
                    if (before <= 0) break;
                    walk = tripleOf(before, o, rc);
                }
                if (walk.holder != 0 && get(walk.holder, walk.pos + 2) == -c) put(walk.holder, walk.pos + 2, -hub);
            }
        }
        const int32_t end = header(hub).total;
        at = std::max(end + 1, kHubTriples);
        growTo(hub, at + 2);
        const int32_t ids[3] = {hub, hub, hub};
        putn(c, tw, 3, ids);
        const int32_t owner[2] = {c, inSlotMode(c) ? rc : tw};
        putn(hub, 9, 2, owner);
        x = hub;
    }
    put(a, hw, x);
    const int32_t holder = hub != 0 ? hub : c;
    if (v <= 0) {
        const int32_t triple[3] = {a, -1, -x};
        putn(holder, at, 3, triple);
        return;
    }
    // The first member's previous word as read above, unless a write since
    // may have reached it (the hub's rewiring, or the head word itself).
    const bool unchanged = hub == 0 && !(vt.holder == a && vt.pos + 2 == hw);
    const int32_t m = unchanged ? firstPrev : get(vt.holder, vt.pos + 2);
    const int32_t triple[3] = {a, v, m};
    putn(holder, at, 3, triple);
    put(vt.holder, vt.pos + 2, x);
    if (m != 0) put(lastT.holder, lastT.pos + 1, get(lastT.holder, lastT.pos + 1) - 1);
}

// k records in no chain through word rc put at the head of a's chain
// (word ra) one after another, as m_a4lh leaves them: the head naming the
// last, each member between its neighbours, the old first naming the first
// of them and the last member's count raised by k. Each word is written
// once; false, with nothing written, when a member is not such a record or
// the chain not so (the caller then links them one by one).
bool insertFreshMembers(int32_t a, int32_t ra, const int32_t* cs, int32_t k, int32_t rc) {
    if (k < 2 || ra <= 0 || rc <= 0) return false;
    const Header ha = header(a);
    const int32_t la = layoutType(ha.type);
    const int32_t classA = dataClass(la);
    if (la >= kSetBase + 1 || classA < 1 || classA > 2) return false;
    const int32_t hw = inSlotMode(ha) ? slotWord(a, ha, ra) : ha.prefix + ra;
    if (hw < 1 || hw > ha.total) return false;
    const int32_t v0 = get(a, hw);
    static std::vector<int32_t> word, layout, sorted;
    word.resize(size_t(k));
    layout.resize(size_t(k));
    sorted.assign(cs, cs + k);
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
    const auto isNew = [&](int32_t r) { return std::binary_search(sorted.begin(), sorted.end(), r); };
    for (int32_t i = 0; i < k; ++i) {
        const int32_t c = cs[i];
        if (c <= 0 || c == a || c == v0) return false;
        const Header hc = header(c);
        const int32_t lc = layoutType(hc.type);
        const int32_t classC = dataClass(lc);
        if (lc >= kSetBase + 1 || classC < 1 || classC > 2) return false;
        const int32_t tw = inSlotMode(hc) ? slotWord(c, hc, rc) : hc.prefix + rc;
        if (tw < 1 || tw + 2 > hc.total) return false;
        int32_t t[3] = {0, 0, 0}, got = 0;
        getn(c, tw, 3, t, &got);
        if (got != 3 || t[0] != 0 || t[1] != 0 || t[2] != 0) return false;
        // The one-by-one insert would make a hub.
        if (modes().linkMode == 2 && namesOwnerOrFirst(c, a, i == 0 ? v0 : cs[i - 1])) return false;
        word[size_t(i)] = tw;
        layout[size_t(i)] = lc;
    }
    Triple vt, lt;
    int32_t m = 0;
    if (v0 > 0) {
        vt = tripleOf(v0, a, rc);
        if (vt.holder == 0 || vt.holder == a || isNew(vt.holder)) return false;
        m = get(vt.holder, vt.pos + 2);
        if (m != 0) {
            lt = -m == v0 ? vt : tripleOf(-m, a, rc);
            if (lt.holder == 0 || lt.holder == a || isNew(lt.holder)) return false;
        }
    }

    raiseHighWater(a, la, ra);
    for (int32_t i = 0; i < k; ++i) raiseHighWater(cs[i], layout[size_t(i)], rc + 2);
    put(a, hw, cs[k - 1]);
    for (int32_t i = 0; i < k; ++i) {
        const int32_t next = i > 0 ? cs[i - 1] : (v0 > 0 ? v0 : -k);
        const int32_t prev = i + 1 < k ? cs[i + 1] : (v0 > 0 ? m : -cs[0]);
        const int32_t triple[3] = {a, next, prev};
        putn(cs[i], word[size_t(i)], 3, triple);
    }
    if (v0 > 0) {
        put(vt.holder, vt.pos + 2, cs[0]);
        if (m != 0) put(lt.holder, lt.pos + 1, get(lt.holder, lt.pos + 1) - k);
    }
    return true;
}

void removeMember(int32_t a, int32_t hw, int32_t c, int32_t rc, int32_t tw) {
    const bool strict = modes().strict != 0;
    auto quiet = [&]() {
        if (strict) linkErrorStop(true, a, hw, c, tw);
    };
    const int32_t v = hw >= 1 && hw <= header(a).total ? get(a, hw) : 0;
    if (v <= 0) return quiet();
    int32_t t[3], got = 0;
    getn(c, tw, 3, t, &got);
    int32_t hub = 0;
    Triple xt;
    if (t[0] != 0 && get(t[0], 1) == 5) {
        hub = t[0];
        xt = tripleOf(hub, a, rc);
        if (xt.holder == 0) return quiet();
    } else if (t[0] == a) {
        xt = {c, tw};
    } else {
        return quiet();
    }
    const int32_t x = hub != 0 ? hub : c;
    if (strict) {
        // The member side must be reachable from the head.
        bool found = false;
        int32_t side = v;
        for (int32_t guard = m_a2qpcn(); side > 0 && guard > 0; --guard) {
            if (side == x) {
                found = true;
                break;
            }
            const Triple st = tripleOf(side, a, rc);
            if (st.holder == 0) break;
            side = get(st.holder, st.pos + 1);
        }
        if (!found) linkErrorStop(true, a, hw, c, tw);
    }
    // c's own triple was read above, and nothing is written before here.
    const bool own = hub == 0 && got == 3;
    const int32_t n = own ? t[1] : get(xt.holder, xt.pos + 1);
    const int32_t p = own ? t[2] : get(xt.holder, xt.pos + 2);
    Triple nt, pt, lt, vt;
    if (n > 0 && (nt = tripleOf(n, a, rc)).holder == 0) findBack(n, 0, a, hw);
    if (p > 0 && (pt = tripleOf(p, a, rc)).holder == 0) findBack(p, 0, a, hw);
    const bool only = n < 0 && p < 0;
    if (!only && n != 0 && p != 0) {
        if (p < 0) {
            if ((lt = tripleOf(-p, a, rc)).holder == 0) findBack(-p, 0, a, hw);
        } else {
            if ((vt = tripleOf(v, a, rc)).holder == 0) findBack(v, 0, a, hw);
            if (n > 0) {
                const int32_t last = -get(vt.holder, vt.pos + 2);
                if ((lt = tripleOf(last, a, rc)).holder == 0) findBack(last, 0, a, hw);
            }
        }
    }
    if (n > 0) put(nt.holder, nt.pos + 2, p);
    if (p > 0) put(pt.holder, pt.pos + 1, n < 0 ? n + 1 : n);
    else put(a, hw, n >= 1 ? n : 0);
    if (!only && n != 0 && p != 0) {
        if (p < 0) {
            if (-p != x) put(lt.holder, lt.pos + 1, get(lt.holder, lt.pos + 1) + 1);
        } else if (n < 0) {
            put(vt.holder, vt.pos + 2, -p);
        } else {
            put(lt.holder, lt.pos + 1, get(lt.holder, lt.pos + 1) + 1);
        }
    }
    const int32_t zero[3] = {0, 0, 0};
    if (hub != 0) {
        if (listRemoveEntry(hub, xt.pos)) {
            putn(c, tw, 3, zero);
            freeChain(hub);
        }
    } else {
        putn(c, tw, 3, zero);
    }
}

}  // namespace

// The one-by-one removal leaves one state whatever the order: survivors in
// their order, the last one's count raised once per member gone and the
// first one naming the last. So each run of neighbouring members is cut out
// by relinking its two surviving ends once, and the count and the first
// member's last word are written once for the batch.
bool removeWord4Members(int32_t a, const int32_t* members, int32_t k) {
    constexpr int32_t kWord = 4;
    if (k <= 0 || modes().strict != 0) return false;
    const Header ha = header(a);
    if (ha.total < kWord || layoutType(ha.type) > kSetBase + 1) return false;
    const int32_t v = get(a, kWord);
    if (v <= 0) return false;
    std::unordered_set<int32_t> gone;
    gone.reserve(size_t(k));
    struct Member {
        int32_t id, next, prev;
    };
    std::vector<Member> own;
    own.reserve(size_t(k));
    for (int32_t i = 0; i < k; ++i) {
        const int32_t c = members[i];
        if (!gone.insert(c).second) continue;
        const Header hc = header(c);
        if (layoutType(hc.type) >= kSetBase + 1 || hc.prefix < kWord + 2 || hc.total < kWord + 2 ||
            slotKind(layoutType(hc.type), kWord) != Kind::M)
            return false;
        int32_t t[3], got = 0;
        getn(c, kWord, 3, t, &got);
        if (got != 3 || t[0] != a || t[1] == 0 || t[2] == 0) return false;
        own.push_back({c, t[1], t[2]});
    }
    // The chain's last member as its first one names it.
    const Triple vt = tripleOf(v, a, -kWord);
    if (vt.holder == 0) return false;
    const int32_t last = -get(vt.holder, vt.pos + 2);
    if (last <= 0) return false;
    const Triple lt = tripleOf(last, a, -kWord);
    if (lt.holder == 0) return false;
    const int32_t count = get(lt.holder, lt.pos + 1);
    if (count >= 0) return false;

    std::unordered_map<int32_t, const Member*> byId;
    byId.reserve(own.size());
    for (const Member& m : own) byId.emplace(m.id, &m);
    struct Run {
        int32_t before, after;  // surviving ends: a side, or <= 0 at the chain's ends
    };
    std::vector<Run> runs;
    size_t visited = 0;
    for (const Member& m : own) {
        if (m.prev > 0 && gone.count(m.prev) != 0) continue;
        if ((m.prev < 0) != (m.id == v)) return false;
        const Member* at = &m;
        for (;;) {
            ++visited;
            if (visited > own.size()) return false;
            if (at->next < 0 || gone.count(at->next) == 0) break;
            at = byId.at(at->next);
        }
        if ((at->next < 0) != (at->id == last)) return false;
        runs.push_back({m.prev > 0 ? m.prev : 0, at->next > 0 ? at->next : 0});
    }
    if (visited != own.size()) return false;

    const int32_t removed = int32_t(own.size());
    bool empty = false;
    int32_t newLast = last;
    for (const Run& r : runs) {
        if (r.before == 0 && r.after == 0) empty = true;
        if (r.after == 0) newLast = r.before;
    }
    // Every surviving end found before the first write.
    std::vector<std::pair<Triple, Triple>> ends;
    ends.reserve(runs.size());
    for (const Run& r : runs) {
        Triple b, e;
        if (r.before > 0 && (b = tripleOf(r.before, a, -kWord)).holder == 0) return false;
        if (r.after > 0 && (e = tripleOf(r.after, a, -kWord)).holder == 0) return false;
        ends.push_back({b, e});
    }

    int32_t first = v;
    Triple ft = vt;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        const auto& [b, e] = ends[i];
        if (r.before > 0) put(b.holder, b.pos + 1, r.after > 0 ? r.after : count + removed);
        else first = r.after, ft = e;
        if (r.after > 0 && r.before > 0) put(e.holder, e.pos + 2, r.before);
    }
    if (empty || first != v) put(a, kWord, empty ? 0 : first);
    if (!empty) {
        if (newLast == last) put(lt.holder, lt.pos + 1, count + removed);
        if (first != v || newLast != last) put(ft.holder, ft.pos + 2, -newLast);
    }
    const int32_t zero[3] = {0, 0, 0};
    for (const Member& m : own) putn(m.id, kWord, 3, zero);
    if (empty && ha.total == kWord) setTotal(a, ha.total - 1);
    return true;
}

}  // namespace kv::record

using namespace kv::record;

KV_BEGIN_C

void m_a4lh(int32_t a, int32_t ra, int32_t c, int32_t rc) {
    refusing<void>([&] {
        m_a2Protect(1);
        ensureState();
        const Header ha = header(a);
        const int32_t la = layoutType(ha.type);
        if (la >= kSetBase + 1) stopWith("a4lh", 1, a, c);
        int32_t hw = headWord(a, ha, ra, "a4lh", true);
        const Header hc = header(c);
        const int32_t lc = layoutType(hc.type);
        if (lc >= kSetBase + 1) stopWith("a4lh", 1, a, c);
        int32_t tw = memberWord(c, hc, rc, "a4lh", true);
        // Both sides are usable: append missing named entries, raise high-water
        // marks and lengthen the records to their words.
        // The totals read above stay right: only these lines change them, and
        // c's is read again when it is a itself.
        int32_t totalA = ha.total;
        if (ra > 0 && hw == 0) {
            const int32_t at = totalA + 1;
            growTo(a, at + 1, totalA);
            put(a, at, tagWord(kSlotHead, ra));
            hw = at + 1;
        }
        if (ra > 0) raiseHighWater(a, la, ra);
        growTo(a, hw, totalA);
        int32_t totalC = c == a ? totalA : hc.total;
        if (rc > 0 && tw == 0) {
            const int32_t at = totalC + 1;
            growTo(c, at + 3, totalC);
            put(c, at, tagWord(kSlotMember, rc));
            tw = at + 1;
        }
        if (rc > 0) raiseHighWater(c, lc, rc + 2);
        growTo(c, tw + 2, totalC);
        insertMember(a, ra, hw, c, rc, tw);
        m_a2Protect(0);
    });
}

void m_a4lhn(int32_t a, int32_t ra, const int32_t* cs, int32_t k, int32_t rc) {
    if (k <= 0 || cs == nullptr) return;
    const int32_t batched = refusing<int32_t>([&] {
        m_a2Protect(1);
        ensureState();
        const bool done = insertFreshMembers(a, ra, cs, k, rc);
        m_a2Protect(0);
        return done ? -1 : 0;
    });
    if (batched == -1) return;
    for (int32_t i = 0; i < k; ++i) m_a4lh(a, ra, cs[i], rc);
}

void m_a4dh(int32_t a, int32_t ra, int32_t c, int32_t rc) {
    refusing<void>([&] {
        m_a2Protect(1);
        ensureState();
        const bool strict = modes().strict != 0;
        if (layoutType(get(a, 1)) > kSetBase + 1) stopWith("a4dh", 1, a, c);
        if (ra == 0) stopWith("a4dh", 4, a, c);
        const int32_t hw = headWord(a, header(a), ra, "a4dh", false);
        if (layoutType(get(c, 1)) > kSetBase + 1) stopWith("a4dh", 1, a, c);
        const int32_t tw = memberWord(c, header(c), rc, "a4dh", false);
        if ((ra > 0 && hw == 0) || (rc > 0 && tw == 0)) {
            if (strict) stopWith("a4dh", 7, a, c);
            m_a2Protect(0);
            return;
        }
        removeMember(a, hw, c, rc, tw);
        const Header ha = header(a);
        if (hw <= ha.total && get(a, hw) == 0) {
            if (ra > 0 && inSlotMode(ha)) cutSlotEntry(a, hw, 2);
            else if (hw == ha.total) setTotal(a, ha.total - 1);
        }
        const Header hc = header(c);
        if (tw <= hc.total && get(c, tw) == 0) {
            if (rc > 0 && inSlotMode(hc)) cutSlotEntry(c, tw, 4);
            else if (tw + 2 == hc.total && tw > hc.prefix) setTotal(c, tw - 1);
        }
        m_a2Protect(0);
    });
}

void m_a4ls(int32_t a, int32_t b) {
    refusing<void>([&] {
        const int32_t t = get(a, 1) - kSetBase;
        if (get(b, 1) != t) stopWith("a4ls", 11, a, b);
        m_a4lh(a, -setHeadWord(t), b, -setMemberWord(t));
    });
}

KV_END_C
