// The reachability walk of the record copy: from the queued roots to
// everything they own, through the relation tables and the kinds' relation
// fields.
//
// Invariants
//  - A record enters the queue at most once: the add marks it and every
//    walker skips marked records (a5CopyTableAdd also refuses them).
//  - The walk reads only; it changes nothing but the visit marks, and every
//    failure of b4CopyQueue restores them all.
//  - A value that names no record is damage: the walker ends with 3 before
//    it follows it.
#include "db/copyqueue.h"
#include "db/kindtables.h"
#include "db/recordcopy.h"
#include "db/relations.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "copy_internal.h"

namespace kv::db {
namespace {

// Grows the copy queue until it holds everything the roots reach. b4CopyQueue takes entries window
// by window and hands each to the walker for its record type, which appends what it finds to the
// same queue; the loop ends when no unread entry is left. The visit mark in prefix word 4 stops
// cycles and duplicates. The reach word travels with an entry and tells the list and link walkers
// which relation or field led to it. Walkers stop by throwing CopyStop inside the guarded a5Walk
// entry points.
constexpr int32_t kBatch = 1000;
// Not a failure: the walk completes and the marks stay. copyops.cpp tests for the same value, so
// the two must change together.
constexpr int32_t kKeyFileNote = 1003;

void append(int32_t id, int32_t reach)
{
    if (a5CopyTableAdd(&id, &reach, 1) != 0) throw CopyStop{1};
}
void appendUnlessQueued(int32_t id, int32_t reach)
{
    if (!queuedRecord(id)) append(id, reach);
}

// Checks the id before reading the type, so a damaged reference ends the walk with 3 instead of
// being followed.
int32_t typeOrDamage(int32_t x)
{
    if (!validRecord(x)) throw CopyStop{3};
    return m_a4gcc(x);
}

// Modes 2 and 3 share the second flag table. They part only in walkFigure, over fields whose flag
// is 2.
int32_t followFlag(int32_t r, int32_t mode) { return relFlag(mode == 1 ? 1 : 2, r); }
int32_t fieldFollow(int32_t l, int32_t mode)
{
    const KindField f = kindField(l);
    return mode == 1 ? f.followFirst : f.followOther;
}

// The figure's owner list: a link record in word 10 is queued as soon as
// one of the records that share it is queued.
void ownerList(int32_t a)
{
    const int32_t w = m_a4gc(a, 10);
    // Only an unqueued link record is worth the scan. Once it is queued, later figures sharing it
    // return here.
    if (w <= 0 || !validRecord(w) || m_a4gcc(w) != 4 || queuedRecord(w)) return;
    std::vector<int32_t> ids(kBatch);
    int32_t n = 0, cursor = 0;
    do {
        m_a4sf(a, 0, ids.data(), kBatch, &n, &cursor);
        for (int32_t i = 0; i < n && i < kBatch; ++i) {
            if (queuedRecord(ids[size_t(i)])) {
                append(w, 0);
                return;
            }
        }
    } while (cursor != 0 && n > 0);
}

int32_t walkEntity(int32_t a, int32_t mode)
{
    bool keyFile = false;
    const EntityView entity(a, namedSlotLayout());
    for (const EntitySlot& s : entity.slots()) {
        const int32_t r = s.relation, v = s.value;
        const int32_t kind = relationKindOf(r);
        if (kind == kRelNone || kind == kRelForward || kind == kRelBackward || v == 0) continue;
        // Only a plain reference may be skipped for being queued. In a chain or pair list v is
        // just one member, and others may still be unqueued.
        if (kind == kRelPlain && queuedRecord(v)) continue;
        const int32_t f = followFlag(r, mode);
        const int32_t partner = relPartner(r);
        switch (memberType(typeOrDamage(v))) {
        case 4:
            // A link owned by this entity comes along whatever the flag says and carries the
            // relation as its reach. Another owner's link needs flag 1 and gets reach 0, which
            // makes walkLink queue that owner.
            if (m_a4gc(v, 11) == a) append(v, r);
            else if (f == 1) append(v, 0);
            break;
        case 3:
            if (f == 0) break;
            if (m_a4gc(v, 9) == a) append(v, r);
            else if (!queuedRecord(m_a4gc(v, 9))) append(v, 0);
            break;
        case 5:
            if (f == 0) break;
            // Word 9 naming this entity means the value is listed under it, so the partners are
            // followed. Otherwise the entity is itself a member, and the chain is followed. A
            // relation kind that does not fit ends with 2.
            if (m_a4gc(v, 9) == a) {
                if (kind != kRelPairList) throw CopyStop{2};
                forEachListed(m_a4sbp, a, r, kBatch, [&](int32_t u) {
                    if (u == 0 || !validRecord(u) || queuedRecord(u)) return;
                    append(u, m_a4gcc(u) == 2 ? 0 : r);
                });
            } else {
                if (kind != kRelChain) throw CopyStop{2};
                forEachChained(m_a4sfh, a, r, partner, kBatch, [&](int32_t u) { appendUnlessQueued(u, r); });
            }
            break;
        case 2:
        case 10:
            if (f == 0) break;
            if (kind == kRelPlain) append(v, 0);
            else if (kind == kRelChain)
                forEachChained(m_a4sfh, a, r, partner, kBatch, [&](int32_t u) { appendUnlessQueued(u, 0); });
            else if (kind == kRelPairList)
                forEachListed(m_a4sbp, a, r, kBatch, [&](int32_t u) { appendUnlessQueued(u, 0); });
            else throw CopyStop{2};
            break;
        case 11:
            if (f == 0) break;
            if (kind != kRelPlain) throw CopyStop{2};
            append(v, 0);
            break;
        case 8:
            // Key files are noted but not queued, so the caller can decide whether the operation
            // may go on.
            keyFile = true;
            break;
        default:
            throw CopyStop{3};
        }
    }
    return keyFile ? kKeyFileNote : 0;
}

// Records held in the data words of a list or link record, 100 at a time.
template <class F>
void forEachDataWord(int32_t a, F f)
{
    const int32_t size = m_a4gdsz(a);
    int32_t words[100];
    // Data words count from 1, so a record of 250 words is read from 1, 101 and 201, the last time
    // for 50. A short read ends the loop.
    for (int32_t from = 1; from <= size; from += 100) {
        int32_t got = 0;
        m_a4gdn(a, from, std::min(100, size - from + 1), words, &got);
        for (int32_t i = 0; i < got; ++i) f(words[i]);
        if (got < 100) break;
    }
}

void walkList(int32_t a, int32_t r, int32_t mode)
{
    const int32_t o = listOwner(a);
    if (o == 0) return;
    const int32_t ot = memberType(typeOrDamage(o));
    // Reach 0 means the list was not reached through its owner. Only the owner is queued, and the
    // members are left alone.
    if (r == 0) {
        if (ot == 2 || ot == 10 || ot == 3) appendUnlessQueued(o, 0);
        else throw CopyStop{2};
        return;
    }
    int32_t flag = 0;
    // The meaning of r depends on the owner: a relation number under types 2 and 3, a field index
    // under a figure.
    if (ot == 2 || ot == 3) flag = followFlag(r, mode);
    else if (ot == 10) flag = fieldFollow(r, mode);
    else throw CopyStop{2};
    if (flag != 1) return;
    forEachDataWord(a, [&](int32_t u) {
        if (u == 0 || queuedRecord(u)) return;
        switch (memberType(typeOrDamage(u))) {
        case 2: case 10: append(u, 0); break;
        // The reach is passed on only to a member this list owns. Any other gets 0, so its own
        // visit leads to its owner.
        case 4: append(u, m_a4gc(u, 11) == a ? r : 0); break;
        case 3: append(u, m_a4gc(u, 9) == a ? r : 0); break;
        default: throw CopyStop{2};
        }
    });
}

void walkLink(int32_t a, int32_t r, int32_t mode)
{
    const int32_t o = m_a4gc(a, 11);
    const int32_t ot = memberType(typeOrDamage(o));
    if (r == 0) {
        appendUnlessQueued(o, 0);
        return;
    }
    int32_t flag = 0;
    if (ot == 2 || ot == 3) flag = followFlag(r, mode);
    else if (ot == 10) flag = m_a4gc(o, 12) == 2 ? 1 : fieldFollow(r, mode);
    else throw CopyStop{2};
    if (flag != 1) return;
    forEachDataWord(a, [&](int32_t u) {
        if (u == 0 || queuedRecord(u)) return;
        switch (memberType(typeOrDamage(u))) {
        case 2: case 10: case 4: append(u, 0); break;
        case 3: append(u, m_a4gc(u, 9) == a ? r : 0); break;
        default: throw CopyStop{2};
        }
    });
}

void walkComposite(int32_t a)
{
    const int32_t form = m_a4gc(a, 13);
    if (form != 0 && form != 3) throw CopyStop{3};
    ownerList(a);
    const std::vector<int32_t> w = recordWords(a);
    const int64_t n = static_cast<int64_t>(w.size());
    // Takes the 1-based position of a reference word; zero and already queued records are passed
    // over. The position becomes the reach of a link this figure owns, and as it starts at 1 it
    // cannot be mistaken for reach 0.
    auto at = [&](int64_t p) {
        const int32_t v = w[size_t(p - 1)];
        if (v == 0 || queuedRecord(v)) return;
        const int32_t t = typeOrDamage(v);
        if (t == 4) {
            const int32_t owner = m_a4gc(v, 11);
            if (owner == a) append(v, static_cast<int32_t>(p));
            else if (!queuedRecord(owner)) append(v, 0);
        } else if (t == 10) {
            append(v, 0);
        } else {
            throw CopyStop{2};
        }
    };
    if (form == 0) {
        // In form 0 every sixth word is a reference: 6, 12, 18 and so on.
        for (int64_t p = 6; p <= n; p += 6) at(p);
        return;
    }
    // In form 3 a length word is followed by that many words and then a reference. With length 4
    // in word 1 the reference is word 6 and the next length is word 7. The position is 64 bits
    // wide so that a huge length runs past n instead of wrapping, and a negative one is damage.
    for (int64_t p = 0;;) {
        p += 1;
        if (p > n) break;
        const int32_t length = w[size_t(p - 1)];
        if (length < 0) throw CopyStop{3};
        p += int64_t{length} + 1;
        if (p > n) break;
        at(p);
    }
}

void walkFigure(int32_t a, int32_t mode)
{
    if (m_a4gcc(a) != 10) return;
    const int32_t layout = m_a4gc(a, 12);
    if (layout == 2) {
        walkComposite(a);
        return;
    }
    // Done before the layout is tested, so figures without a field list still bring in their
    // shared link record.
    ownerList(a);
    if (layout != 1) return;
    const int32_t k = a7CodeIndex(m_a4gc(a, 13));
    if (k == 0 || !hasFieldList(k)) return;
    const int32_t size = m_a4gdsz(a);
    FieldWalk walk(*a7KindTables(), k);
    for (FieldStep s{}; walk.next(s);) {
        const int32_t p = s.position, q = s.partner, t = s.kind, l = s.index;
        if (p > size) return;
        if (t == 0 || p < 1) continue;
        if (t == 99) return;
        const int32_t v = m_a4gdx(a, p);
        // As with entities, only a single reference (kind 1) can be skipped when queued; list and
        // chain fields may have other members to visit.
        if (v == 0 || (t == 1 && queuedRecord(v))) continue;
        const int32_t flag = fieldFollow(l, mode);
        switch (typeOrDamage(v)) {
        case 4: {
            const int32_t owner = m_a4gc(v, 11);
            // An owned link is queued regardless of the flag, with the field index that walkLink
            // later looks up.
            if (owner == a) append(v, l);
            else if (flag == 1 && !queuedRecord(owner)) append(v, 0);
            break;
        }
        case 5:
            if (flag != 1) break;
            // The same split as in walkEntity: word 9 naming this figure calls for a list field of
            // kind 2, otherwise for a chain field of kind 3. A mismatch counts as damage here.
            if (m_a4gc(v, 9) == a) {
                if (t != 2) throw CopyStop{3};
                // Every entry of every batch is followed.
                forEachListed(m_a4sfp, a, p, kBatch, [&](int32_t u) {
                    if (u == 0 || !validRecord(u) || queuedRecord(u)) return;
                    append(u, m_a4gcc(u) == 10 ? 0 : l);
                });
            } else {
                if (t != 3) throw CopyStop{3};
                forEachChained(m_a4sbh, a, p, q, kBatch, [&](int32_t u) { appendUnlessQueued(u, l); });
            }
            break;
        case 2:
        case 10:
            // Flag 2 is a conditional follow: mode 3 takes the field, modes 1 and 2 leave it out.
            if (flag == 0 || (flag == 2 && mode != 3)) break;
            if (t == 1) append(v, 0);
            else if (t == 3) forEachChained(m_a4sbh, a, p, q, kBatch, [&](int32_t u) { appendUnlessQueued(u, 0); });
            else if (t == 2) forEachListed(m_a4sbp, a, p, kBatch, [&](int32_t u) { appendUnlessQueued(u, 0); });
            else throw CopyStop{2};
            break;
        default:
            throw CopyStop{2};
        }
    }
}


}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a5WalkEntity(int32_t id, int32_t mode)
{
    return guardedCopyStep([&] { return walkEntity(id, mode); });
}
int32_t a5WalkList(int32_t id, int32_t reach, int32_t mode)
{
    // The list, link and figure walkers have no note to report, so finishing without a throw is 0.
    return guardedCopyStep([&] { walkList(id, reach, mode); return 0; });
}
int32_t a5WalkLink(int32_t id, int32_t reach, int32_t mode)
{
    return guardedCopyStep([&] { walkLink(id, reach, mode); return 0; });
}
int32_t a5WalkFigure(int32_t id, int32_t mode)
{
    return guardedCopyStep([&] { walkFigure(id, mode); return 0; });
}
int32_t a5WalkComposite(int32_t id)
{
    return guardedCopyStep([&] { walkComposite(id); return 0; });
}

// On success the marks are left in place, because the copying or placing steps that follow rely on
// them. On failure they are restored but the entries stay queued until the session is closed.
int32_t b4CopyQueue(int32_t mode)
{
    copyRewind();
    bool keyFile = false;
    int32_t failure = 0;
    while (failure == 0) {
        const int32_t next = a5CopyNextWindow();
        // 1 means no unread words remain. Entries appended while the last window was walked count
        // as unread, so the loop comes back for them.
        if (next == 1) break;
        if (next != 0) {
            failure = 1;   // the queue could not be read back
            break;
        }
        // The window is a separate copy of the words, so walkers may append to the queue, or spill
        // it, while this loop reads.
        const auto window = copyWindow();
        for (size_t i = 0; i + 3 <= window.size() && failure == 0; i += 3) {
            const int32_t id = window[i], reach = window[i + 1];
            if (id == 0) continue;
            // A mapped root is walked like any other, so what it owns is queued too.
            const int32_t r = id < 0 ? -id : id;
            int32_t result = 0;
            switch (recordType(r)) {
            case 2: result = a5WalkEntity(r, mode); break;
            case 3: result = a5WalkList(r, reach, mode); break;
            case 4: result = a5WalkLink(r, reach, mode); break;
            case 10: result = a5WalkFigure(r, mode); break;
            // Nothing is followed from this type; the record itself stays queued.
            case 11: break;
            case 8: keyFile = true; break;
            default: failure = 3; break;   // type 5, an unknown type or no record at all
            }
            // Walker codes are folded: 1, a failed append, stays 1, while 2 and 3 both become 2. A
            // 3 from this function therefore means an entry whose type cannot be walked.
            if (result == kKeyFileNote) keyFile = true;
            else if (result != 0) failure = result == 1 ? 1 : 2;
        }
    }
    if (failure != 0) {
        a5CopyUnmark();
        return kv::fail(failure);
    }
    return keyFile ? kKeyFileNote : 0;
}

KV_END_C
