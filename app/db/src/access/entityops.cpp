// Entity-level operations over the record copy and the delete: the copy of
// one entity into another drawing, the entities an edit would carry along,
// cutting and restoring links through a journal, reverse listings and the
// delete of named records.
//
// Invariants
//  - b4CopyEntity gives the entity back every relation it unlinked, on
//    every way out.
//  - b4CollectEntities changes nothing: every mark it sets is restored.
//  - A journal is read as outside data: a quadruple naming no record, or
//    a set that is none, is passed over.
#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "db/copyops.h"
#include "db/copyqueue.h"
#include "db/delete.h"
#include "db/recordcopy.h"
#include "db/relations.h"
#include "hlwa4/namedset.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "copy_internal.h"

namespace kv::db {
namespace {

int32_t gMaxRelated = 100000;   // smaller only in tests
constexpr int32_t kSearch = 10000;


// One link of the entity being copied: the record at the far end and the relation of the entity
// that lists it. A record linked through two relations is gathered twice.
struct Gathered {
    int32_t record, relation;
};

// Makes the link between a and x again through relation r of a. For kind 2 the call is written
// from x's side, with the partner relation first, which mirrors how copyEntity takes the links
// off. The same helper serves the original entity and its copy.
void linkBack(int32_t a, int32_t r, int32_t x)
{
    const int32_t p = relPartner(r);
    switch (relationKindOf(r)) {
    case 1: m_a4l(a, r, x, p); break;
    case 2: m_a4lh(x, p, a, r); break;
    case 3: m_a4lh(a, r, x, p); break;
    default: break;
    }
}

// The related records are gathered and unlinked from a, copied without it, and then both the new
// entity and a are linked up. Until the unlinking starts, a failure can simply return; after that
// the code must run on to the last loop, which gives a its links back. Status 5 means a is no
// entity, 2 an unexpected relation kind, 1 too many links, 3 a failed copy and 4 a failed
// creation.
int32_t copyEntity(int32_t a, int32_t* newEntity)
{
    const CopyDbs d = copyDbs();
    const int32_t home = activeDatabase();
    const bool crossing = d.crossing != 0;
    if (crossing) makeActive(d.source);
    // Between two drawings the source was made active above, so the caller's drawing has to become
    // active again and the pair of copy drawings is reset. Within one drawing neither was touched
    // here.
    auto finish = [&](int32_t status) {
        if (crossing) {
            makeActive(home);
            a5CopySetDbs(0, 0);
        }
        return status;
    };
    if (recordType(a) != 2) return finish(5);
    std::vector<Gathered> gathered;
    for (const EntitySlot& s : entitySlots(recordWords(a), namedSlotLayout())) {
        const int32_t r = s.relation, k = relationKindOf(r);
        if (s.value == 0 || relFlag(1, r) == 0 || k == 0 || k == 4 || k == 5) continue;
        if (k > 5 || k < 0) return finish(2);
        auto take = [&](int32_t x) {
            if (x != 0) gathered.push_back({x, r});
        };
        if (k == 1) forEachListed(m_a4sf, a, r, kSearch, take);
        else if (k == 2) forEachListed(m_a4sbp, a, r, kSearch, take);
        else forEachChained(m_a4sfh, a, r, relPartner(r), kSearch, take);
        // Tested once per slot, after all its records are in. With the usual limit, exactly 100000
        // links pass, while 99990 followed by a slot of 20 gives 100010 and status 1, with nothing
        // unlinked yet.
        if (static_cast<int64_t>(gathered.size()) > gMaxRelated) return finish(1);
    }
    for (const Gathered& g : gathered) {
        const int32_t p = relPartner(g.relation);
        switch (relationKindOf(g.relation)) {
        case 1: m_a4d(a, g.relation, g.record, p); break;
        case 2: m_a4dh(g.record, p, a, g.relation); break;
        default: m_a4dh(a, g.relation, g.record, p); break;
        }
    }
    int32_t status = 0;
    std::vector<int32_t> ids, copies;
    for (const Gathered& g : gathered) ids.push_back(g.record);
    // The copy runs with the caller's drawing active. copies[i] answers gathered[i], and the
    // relinking below depends on that pairing. An entity without gathered links skips the copy and
    // still gets its new entity.
    if (!ids.empty()) {
        copies.resize(ids.size());
        makeActive(home);
        if (b4CopyWithOwned(ids.data(), static_cast<int32_t>(ids.size()), copies.data()) != 0) status = 3;
    }
    if (status == 0) {
        std::array<int32_t, 5> words{};
        {
            // Prefix words 8 to 12 are read in the source drawing. The block ends this object
            // before the target drawing is made active below.
            CurrentDb source(crossing ? d.source : 0);
            int32_t got = 0;
            m_a4gcn(a, 8, 5, words.data(), &got);
        }
        makeActive(crossing ? d.target : home);
        // A nonzero value from the caller names an existing entity: it receives the links but
        // keeps its own prefix words. Only an entity created here gets the five words of a.
        int32_t e = *newEntity;
        if (e == 0) {
            if (m_a4ck(&e) != 0 || e == 0) status = 4;
            else m_a4pcn(e, 8, 5, words.data());
        }
        if (status == 0) {
            for (size_t i = 0; i < gathered.size(); ++i) linkBack(e, gathered[i].relation, copies[i]);
            *newEntity = e;
        }
    }
    // a and its records live in the source drawing, so that one must be active for the relinking.
    // This also runs after status 3 or 4, because the links were taken off before either could
    // arise.
    makeActive(crossing ? d.source : home);
    for (const Gathered& g : gathered) linkBack(a, g.relation, g.record);
    return finish(status);
}

// Zero and invalid records are passed over in silence. A refused entry throws, so the walkers
// below need no status check after each call.
void enter(int32_t x)
{
    if (x != 0 && validRecord(x) && a5WorkListAdd(&x, 1) != 0) throw CopyStop{1};
}
// A negative prefix word 4 is the mark of a listed record. The delete's unmark reads -1 back as 0
// and -57 as 57, so the mark hides the set number without losing it.
bool met(int32_t x) { return validRecord(x) && m_a4gc(x, 4) < 0; }
bool isFigure(int32_t x) { return recordType(x) == 10; }
// Zero words do not count, so a list without any entries is met. An entry naming an invalid record
// makes the answer false.
bool allMet(int32_t list)
{
    for (int32_t u : recordWords(list))
        if (u != 0 && !met(u)) return false;
    return true;
}

// Enters what the deletion of one entity reaches. The follow value f steers it: 0 leaves the
// related records alone, 1 takes them under further conditions, and other values take them without
// those. The sign of entry matters only at the end, where a negative one leaves out the record in
// prefix word 7.
void reachEntity(int32_t entry)
{
    const int32_t e = entry < 0 ? -entry : entry;
    const bool named = namedSlotLayout();
    for (const EntitySlot& s : entitySlots(recordWords(e), named)) {
        const int32_t r = s.relation, x = s.value;
        if (x == 0 || r < 1) continue;
        const int32_t k = relationKindOf(r), p = relPartner(r), f = relDeleteFollow(r);
        if (k == 3) {
            // The members are read out in full before the first is entered, since entering must
            // not happen while the chain is still being walked.
            std::vector<int32_t> members;
            forEachChained(m_a4sfh, e, r, p, 1000, [&](int32_t m) { members.push_back(m); });
            for (int32_t m : members) {
                if (!validRecord(m) || met(m) || f == 0) continue;
                // Under follow value 1 the member's own value for the partner relation decides: if
                // it is a record of type 5, the member stays out. Where that value is read depends
                // on the partner and on the slot layout.
                if (f == 1) {
                    int32_t holder = 0;
                    if (p == 0) holder = defaultRelated(m);
                    else if (named && m_a4gcc(m) == 2) holder = m_a4gds(m, p);
                    else holder = m_a4gdx(m, p);
                    if (recordType(holder) == 5) continue;
                }
                enter(m);
            }
            continue;
        }
        if (k != 1 || met(x) || f == 0 || !validRecord(x)) continue;
        switch (memberType(m_a4gcc(x))) {
        case 2: case 11: enter(x); break;
        case 10: break;
        case 3:
            // Under follow value 1 a list stays when its word 9 names something other than e and
            // at least one of its entries is not yet met. If word 9 is e, or all entries are met,
            // it goes along.
            if (f == 1 && m_a4gc(x, 9) != e && !allMet(x)) break;
            enter(x);
            break;
        case 4:
            // The link record x itself is not entered. When its word 11 names e, its members are
            // considered one by one; otherwise only the record in word 11 can be entered, and
            // under follow value 1 only once all of the link's members are met.
            if (m_a4gc(x, 11) == e) {
                for (int32_t mm : recordWords(x)) {
                    if (mm == 0 || !validRecord(mm)) continue;
                    const int32_t mt = m_a4gcc(mm);
                    if (mt == 4) {
                        if (f == 1 && !allMet(mm)) continue;
                        const int32_t o = m_a4gc(mm, 11);
                        if (!isFigure(o) && !met(o)) enter(o);
                    } else if (mt == 3) {
                        // Zero is stricter than unmarked: a list with a positive word 4, that is
                        // one in a named set, stays out as well.
                        if (m_a4gc(mm, 4) == 0) enter(mm);
                    } else if (!met(mm)) {
                        enter(mm);
                    }
                }
            } else if (f != 1 || allMet(x)) {
                const int32_t o = m_a4gc(x, 11);
                if (!isFigure(o) && !met(o)) enter(o);
            }
            break;
        default: break;
        }
    }
    if (entry > 0 && validRecord(e)) enter(m_a4gc(e, 7));
}

// Enters what the deletion of a list reaches, first through its word 9 and then through its
// entries. Link records owned by the list are replaced by their members, and figures are not
// entered.
void reachList(int32_t a)
{
    const int32_t d = m_a4gc(a, 9);
    if (validRecord(d) && !met(d)) {
        const int32_t dt = m_a4gcc(d);
        if (dt == 4 && m_a4gc(d, 11) == a) {
            for (int32_t u : recordWords(d)) {
                const int32_t ut = recordType(u);
                // This comes down to every type except 0, 4 and 10: neither links nor figures
                // among the members are entered here.
                if (ut != 0 && (ut == 3 || (ut != 4 && ut != 10)) && !met(u)) enter(u);
            }
        } else if (dt != 10) {
            enter(d);
        }
    }
    for (int32_t u : recordWords(a)) {
        if (u == 0 || !validRecord(u) || isFigure(u)) continue;
        if (m_a4gcc(u) == 4 && m_a4gc(u, 11) == a) {
            for (int32_t mm : recordWords(u)) {
                if (mm == 0 || !validRecord(mm)) continue;
                if (met(mm)) break;
                const int32_t x = m_a4gcc(mm) == 4 ? m_a4gc(mm, 11) : mm;
                if (!isFigure(x)) enter(x);
            }
        } else if (m_a4gcc(u) == 4) {
            const int32_t o = m_a4gc(u, 11);
            if (!isFigure(o) && !met(o)) enter(o);
        } else if (!met(u)) {
            enter(u);
        }
    }
}

// Walks the work list while the walkers append to it, so records found on the way get their turn
// in later windows. Only entities are written to out; lists and links are just walked through.
// Returns 1 when the seed is refused, 3 when out is full and 4 when a walker fails.
int32_t collect(int32_t mode, const int32_t* ids, int32_t n, int32_t* out, int32_t capacity, int32_t* count)
{
    // Mode 3 uses the delete's work list with one signed word per entry; the other modes use the
    // copy table with three words, the second of which goes to the list and link walkers.
    const int32_t stride = mode == 3 ? 1 : 3;
    if (mode == 3) {
        if (a5WorkListAdd(ids, n) != 0) return 1;
    } else {
        if (a5CopyTableAdd(ids, nullptr, n) != 0) return 1;
    }
    copyRewind();
    while (a5CopyNextWindow() == 0) {
        const auto window = copyWindow();
        for (size_t i = 0; i + size_t(stride) <= window.size(); i += size_t(stride)) {
            const int32_t id = window[i];
            const int32_t r = id < 0 ? -id : id;
            int32_t status = 0;
            switch (recordType(r)) {
            case 2:
                // Checked before the write: with room for 2, the third entity gives 3 while count
                // stays 2 and both entries remain filled.
                if (*count + 1 > capacity) return 3;
                out[(*count)++] = r;
                status = mode == 3 ? b4ReachEntity(id) : a5WalkEntity(r, mode);
                break;
            case 3: status = mode == 3 ? b4ReachList(r) : a5WalkList(r, window[i + 1], mode); break;
            case 4:
                if (mode != 3) status = a5WalkLink(r, window[i + 1], mode);
                break;
            default: break;
            }
            if (status != 0) return 4;
        }
    }
    return 0;
}

// The journal's write buffer: quadruples are flushed 1,000 words at a time.
class Journal {
public:
    explicit Journal(int32_t id) : id_(id) {}
    void add(int32_t a, int32_t r, int32_t x, int32_t p)
    {
        // 250 quadruples fill the buffer exactly; the 251st first writes those 1000 words and
        // moves the position from 1 to 1001. Nothing is written on destruction, so the user must
        // call flush at the end.
        if (buffer_.size() + 4 > 1000) flush();
        buffer_.insert(buffer_.end(), {a, r, x, p});
    }
    void flush()
    {
        if (!buffer_.empty()) m_a4pdn(id_, position_, static_cast<int32_t>(buffer_.size()), buffer_.data());
        position_ += static_cast<int32_t>(buffer_.size());
        buffer_.clear();
    }

private:
    int32_t id_, position_ = 1;
    std::vector<int32_t> buffer_;
};

// The one record relation r of a lists first by its kind, 0 when none.
int32_t firstByKind(int32_t a, int32_t r, int32_t k, int32_t p)
{
    int32_t id = 0, n = 0, cursor = 0;
    if (k == 2) m_a4sfp(a, r, &id, 1, &n, &cursor);
    else if (k == 3) m_a4sbh(a, r, &id, 1, p, &n, &cursor);
    else m_a4sf(a, r, &id, 1, &n, &cursor);
    return n > 0 ? id : 0;
}

// Takes the entity out of its set and cuts the relations that the delete does not follow, noting
// each step. The first quadruple stands for the set, with the number negated: entity 12 in set 57
// gives 12, 0, -57, 0. Relations with a nonzero follow value stay linked.
void cutEntity(int32_t id, Journal& journal)
{
    const int32_t s = m_a4gc(id, 4);
    if (s >= 1) {
        m_a4ds(id);
        journal.add(id, 0, -s, 0);
    } else {
        journal.add(id, 0, 0, 0);
    }
    for (const EntitySlot& slot : entitySlots(recordWords(id), namedSlotLayout())) {
        const int32_t r = slot.relation;
        const int32_t k = relationKindOf(r), p = relPartner(r);
        if (slot.value <= 0 || k < 1 || k > 3 || relDeleteFollow(r) != 0) continue;
        // Each cut shortens the listing, so asking for the first record again yields the next one
        // without a cursor that the cut could upset.
        for (int32_t last = 0;;) {
            const int32_t x = firstByKind(id, r, k, p);
            if (x == 0 || x == last || !validRecord(x)) break;   // a cut that did not take ends the slot
            if (k == 2) m_a4dh(x, p, id, r);
            else if (k == 3) m_a4dh(id, r, x, p);
            else m_a4d(id, r, x, p);
            journal.add(id, r, x, p);
            last = x;
        }
    }
}

// Whether a journal quadruple is one a cut writes and the kernel can relink:
// an entity's relation of the tables with its partner, to an entity through
// a partner relation, or (partner 0) to a figure or a free list record. The
// journal is stored in the drawing; anything else would stop the kernel.
bool relinkable(int32_t id, int32_t r, int32_t x, int32_t p)
{
    // The partner must agree with the tables, and negative partners are refused. A list record
    // counts as free when its word 9 is 0.
    const int32_t k = relationKindOf(r);
    if (k < 1 || k > 3 || p != relPartner(r) || p < 0) return false;
    const int32_t type = memberType(recordType(x));
    if (p > 0) return type == 2 && x != id;
    if (k != 1) return false;
    return type == 10 || (type == 3 && m_a4gc(x, 9) == 0);
}

// Replays the quadruples in the order they were written, then frees the journal, so it can be used
// only once. Words after the last full quadruple are ignored.
void restoreLinks(int32_t journal)
{
    const std::vector<int32_t> w = recordWords(journal);
    for (size_t i = 0; i + 4 <= w.size(); i += 4) {
        const int32_t id = w[i], r = w[i + 1], x = w[i + 2], p = w[i + 3];
        if (memberType(recordType(id)) != 2) continue;
        if (x < 0) {
            // A negative x names a set. INT32_MIN is excluded first because it cannot be negated.
            // The entity joins only if its word 4 is 0, so one already in a set, or marked, is
            // left where it is.
            if (x != INT32_MIN && validRecord(-x) && m_a4gcc(-x) >= 10000000 && m_a4gc(id, 4) == 0) m_a4ls(-x, id);
            continue;
        }
        if (!relinkable(id, r, x, p)) continue;
        switch (relationKindOf(r)) {
        case 2: m_a4lh(x, p, id, r); break;
        case 3: m_a4lh(id, r, x, p); break;
        default: m_a4l(id, r, x, p); break;
        }
    }
    m_a4finf(journal);
}


}  // namespace

void copyEntityLimitForTest(int32_t records) { gMaxRelated = records > 0 ? records : 100000; }

}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t b4CopyEntity(int32_t a, int32_t* newEntity)
{
    return guardedCopyStep([&] { return copyEntity(a, newEntity); });
}

int32_t b4CollectEntities(int32_t mode, const int32_t* ids, int32_t n, int32_t* entities, int32_t capacity,
                          int32_t* count)
{
    *count = 0;
    if (mode < 1 || mode > 3) return kv::fail(2);
    if (n < 1) return 0;
    return guardedCopyStep([&] {
        a5CopyBeginMode(2);
        // Running out of memory is caught here rather than outside, so that the marks are still
        // taken back and the session ended; 10 is then the status reported.
        int32_t status = 10;
        try {
            status = collect(mode, ids, n, entities, capacity, count);
        } catch (const std::bad_alloc&) {
        }
        // The marks must go before the session ends, because b4ReachUnmark finds the marked
        // records by reading the session's own list.
        if (mode == 3) b4ReachUnmark();
        else a5CopyUnmark();
        a5CopyEnd();
        return status;
    });
}

int32_t b4ReachEntity(int32_t entity)
{
    return guardedCopyStep([&] { reachEntity(entity); return 0; });
}

int32_t b4ReachList(int32_t list)
{
    // The sign is dropped because reachList makes no use of it, whereas reachEntity does.
    return guardedCopyStep([&] { reachList(list < 0 ? -list : list); return 0; });
}

int32_t b4CutLinks(const int32_t* ids, int32_t n, int32_t* journal)
{
    *journal = 0;
    if (n <= 0) return 0;
    int32_t j = 0;
    if (m_a4cwk(&j) != 0 || j == 0) return kv::fail(1);
    Journal out(j);
    for (int32_t i = 0; i < n; ++i)
        if (recordType(ids[i]) == 2) cutEntity(ids[i], out);
    // Writes the quadruples still in the buffer; without it a short journal would stay empty.
    out.flush();
    *journal = j;
    return 0;
}

int32_t b4RestoreLinks(int32_t journal)
{
    if (journal > 0 && recordType(journal) == 11) restoreLinks(journal);
    return 0;
}

int32_t b4RestoreDelete(const int32_t* ids, int32_t n, int32_t journal)
{
    if (n <= 0) return 0;
    // The links come back before the delete so that it works on the relinked records. With n of 0
    // or less the journal is neither read nor freed.
    if (journal > 0) b4RestoreLinks(journal);
    return b4DeleteTree(ids, n);
}

void b4ListBack(int32_t a, int32_t relation, int32_t* ids, int32_t max, int32_t* count, int32_t* cursor)
{
    *count = 0;
    if (!validRecord(a)) {
        *cursor = 0;
        return;
    }
    // From 10000 up the record is listed as a set and the relation is ignored.
    if (m_a4gcc(a) >= 10000) {
        m_a4sg(a, ids, max, count, cursor);
        return;
    }
    if (relation == 0) {
        m_a4sf(a, 0, ids, max, count, cursor);
        return;
    }
    // The back listings take this slot number, not the relation itself.
    const int32_t slot = relFlag(-2, relation);
    switch (relationKindOf(relation)) {
    case 1: m_a4sb(a, slot, ids, max, count, cursor); break;
    case 2: m_a4sbp(a, slot, ids, max, count, cursor); break;
    case 3: m_a4sbh(a, slot, ids, max, relPartner(relation), count, cursor); break;
    default: *cursor = 0; break;
    }
}

// Clears the relations of the named record n in turn and deletes n as a set last, since every
// look-up before that reads n.
int32_t b4DeleteNamed(const char* name, int32_t length)
{
    int32_t n = 0;
    if (m_a5iqsi(name, length, &n) != 0 || n == 0) return kv::fail(1);
    struct Peer {
        int32_t relation, partner;
    };
    // Records under these relations are only unlinked from n; they are not deleted here.
    constexpr Peer kUnlinked[] = {{7, 8}, {8, 7}, {10, 11}, {11, 10}, {12, 13}, {13, 12}, {35, 34}, {37, 36}};
    if (const int32_t x = m_a4sf1(n, 1); validRecord(x)) {
        m_a4d(n, 1, x, 0);
        // The delete's result is packed into the status: a result of 2 is passed on as 2002.
        if (const int32_t r = b4DeleteTree(&x, 1); r != 0) return kv::fail(r * 1000 + 2);
    }
    for (int32_t rel : {3, 9})
        if (const int32_t x = m_a4sf1(n, rel); validRecord(x)) m_a4finf(x);
    if (const int32_t x = m_a4sf1(n, 6); validRecord(x)) {
        m_a4d(n, 6, x, -7);
        b4DeleteNamedSet(x);
    }
    for (const Peer& p : kUnlinked)
        if (const int32_t x = m_a4sf1(n, p.relation); validRecord(x)) m_a4d(n, p.relation, x, p.partner);
    const int32_t r = b4DeleteNamedSet(n);
    return r == 0 ? 0 : kv::fail(r);
}

KV_END_C
