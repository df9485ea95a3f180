// Relation search: related records with alternative sets expanded or
// resolved, keyed-set members with their conditions, relation slots in
// use, and whether records relate outside a list.
//
// Invariants
//  - Only a relation that holds exactly one record is expanded; a link
//    record listing several is answered by the kernel as it is.
//  - A cursor handed out always names a position inside the set being
//    expanded, so a continuation never reads past its words.
#include <algorithm>
#include <set>
#include <vector>

#include "db/altsets.h"
#include "db/relations.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace kv::db {
namespace {

// Answers which records relate to a given record, replacing an alternative set by its members
// where the caller wants those instead of the set. b4SearchRel asks the kernel first and hands a
// lone set to expandKeyed or expandRanged, leaving its progress in gSearch for the next call.
// b4FirstRelatedKeyed walks the same entries but returns the conditions with each member and keeps
// its own progress. The remaining functions choose the kernel search by relation kind, list used
// slots and test whether a group of records has relations leading outside it.
constexpr int32_t kSetBase = 10000000;

// One search at a time can be continued: the cursor given to the caller is only half of the
// position, and a fresh b4SearchRel call discards the rest held here.
struct SearchState {
    int32_t mode = 0;      // 0 none, 1 ranged expansion, 2 plain continuation
    int32_t set = 0;
    int32_t words = 0;
    int32_t subkind = 0;
    int32_t inner = 0;     // kernel cursor inside one link word
};
SearchState gSearch;
// Kept apart from gSearch.inner so that a keyed listing and a b4SearchRel expansion can be in
// progress together without disturbing each other.
int32_t gKeyedInner = 0;

struct KeyedEntry {
    int32_t offset;    // 0-based word offset of the entry
    int32_t c;         // condition words
    int32_t link;      // link word value
    int32_t list, key; // the first pair
};
// Splits the words into entries of a count c, c condition words and one link word. {2, 11, 12,
// 900, 0, 901} gives offset 0 with pair 11, 12 and link 900, then offset 4 with no pair and link
// 901.
std::vector<KeyedEntry> keyedEntries(const std::vector<int32_t>& w)
{
    std::vector<KeyedEntry> out;
    for (size_t p = 0; p < w.size();) {
        const int32_t c = w[p];
        // A negative count or an entry running past the end stops the parse; the entries before it
        // are still returned. The sign is tested first because the cast would turn a negative
        // count into a huge one.
        if (c < 0 || p + size_t(c) + 1 >= w.size()) break;
        out.push_back({static_cast<int32_t>(p), c, w[p + size_t(c) + 1], c >= 2 ? w[p + 1] : 0, c >= 2 ? w[p + 2] : 0});
        p += size_t(c) + 2;
    }
    return out;
}

void expandKeyed(int32_t* ids, int32_t room, int32_t* count, int32_t* cursor)
{
    const int32_t s = gSearch.set;
    // The cursor is the entry's offset plus one, which leaves 0 free to mean both start and
    // finished.
    const int32_t start = *cursor == 0 ? 1 : *cursor;
    const std::vector<int32_t> w = recordWords(s);
    for (const KeyedEntry& e : keyedEntries(w)) {
        if (e.offset + 1 < start) continue;
        if (*count >= room) {
            *cursor = e.offset + 1;
            return;
        }
        int32_t n = 0;
        // Members are appended behind those already found. gSearch.inner remembers the place
        // inside this link word when they do not all fit.
        linkMembers(s, e.link, ids + *count, room - *count, &n, &gSearch.inner);
        if (n <= 0) gSearch.inner = 0;   // a listing that stalls ends the link word
        *count += std::max(n, 0);
        if (gSearch.inner != 0) {
            *cursor = e.offset + 1;
            return;
        }
    }
    *cursor = 0;
}

void expandRanged(int32_t* ids, int32_t room, int32_t* count, int32_t* cursor)
{
    const int32_t s = gSearch.set;
    const std::vector<int32_t> w = recordWords(s);
    // Reads words 6, 12, 18 and so on, counted from 1. A set of 13 words yields words 6 and 12, at
    // indexes 5 and 11. The cursor is the position of the next word to read.
    for (int32_t p = *cursor == 0 ? 6 : *cursor; p <= static_cast<int32_t>(w.size()); p += 6) {
        if (*count >= room) {
            *cursor = p;
            return;
        }
        const int32_t member = firstMember(s, w[size_t(p - 1)]);
        // An entry without a member is skipped and takes no room, so fewer results than words do
        // not mean the end; only cursor 0 does.
        if (member != 0) ids[(*count)++] = member;
    }
    *cursor = 0;
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

void b4SearchRel(int32_t a, int32_t r, int32_t* ids, int32_t room, int32_t* count, int32_t* cursor)
{
    *count = 0;
    if (*cursor == 0) {
        // Starting afresh drops whatever an unfinished earlier search had left.
        gSearch = SearchState{};
    } else if (gSearch.subkind == 3 && gSearch.set != 0) {
        expandKeyed(ids, room, count, cursor);
        return;
    } else if (gSearch.mode == 1) {
        expandRanged(ids, room, count, cursor);
        return;
    } else {
        gSearch.mode = 2;
    }
    // Noted now because the kernel call overwrites the cursor.
    const bool fresh = *cursor == 0;
    m_a4sf(a, r, ids, room, count, cursor);
    // Expansion needs a first call that found exactly one record with nothing to follow. Otherwise
    // the kernel's answer stands, and mode 2 sends later calls back to the kernel cursor.
    if (gSearch.mode == 2 || *count != 1 || !fresh || *cursor != 0) {
        if (*cursor != 0) gSearch.mode = 2;
        return;
    }
    const int32_t s = ids[0];
    if (!isAlternativeSet(s)) return;
    gSearch.set = s;
    // Subkind 3 selects the keyed entries here and on continued calls. The set sits in ids[0]
    // until the expansion overwrites it with a member.
    gSearch.subkind = m_a4gc(s, 13);
    *count = 0;
    if (gSearch.subkind == 3) {
        expandKeyed(ids, room, count, cursor);
        return;
    }
    b4RangeUpgrade(s);
    gSearch.mode = 1;
    gSearch.words = m_a4gdsz(s);
    expandRanged(ids, room, count, cursor);
}

int32_t b4FirstRelatedEx(int32_t a, int32_t r, int32_t* x, int32_t* cursor)
{
    *x = 0;
    int32_t s = 0, n = 0, first = 0;
    // Probes with a cursor of its own, so the caller's position is still unused when the real
    // search follows.
    m_a4sf(a, r, &s, 1, &n, &first);
    if (n < 1 || s == 0) {
        *cursor = 0;
        return 0;
    }
    if (!isAlternativeSet(s)) {
        m_a4sf(a, r, x, 1, &n, cursor);
        if (n < 1) {
            *x = 0;
            *cursor = 0;
        }
        return *x;
    }
    const int32_t subkind = m_a4gc(s, 13);
    if (subkind == 0) {
        b4RangeUpgrade(s);
        *x = firstMember(s, m_a4gdx(s, 6));
        // A figure record with value 103 in field 13 is only a step on the way: the answer is the
        // first record under its relation 5, or 0 if it has none.
        if (isFigureRecord(*x) && m_a4gc(*x, 13) == 103) {
            const int32_t via = *x;
            m_a4sf(via, 5, x, 1, &n, cursor);
            if (n < 1) {
                *x = 0;
                *cursor = 0;
            }
        }
        return *x;
    }
    if (subkind == 3) {
        int32_t range[2], keys[2], result = 0;
        b4ksf(a, r, range, keys, &result, cursor);
        *x = result == s ? 0 : result;
        return *x;
    }
    *x = s;
    return *x;
}

int32_t b4FirstRelated(int32_t a, int32_t r, int32_t* x)
{
    int32_t cursor = 0;
    return b4FirstRelatedEx(a, r, x, &cursor);
}

int32_t b4FirstRelatedKeyed(int32_t a, int32_t r, int32_t* lists, int32_t* keys, int32_t* ids, int32_t room,
                            int32_t* count, int32_t* cursor)
{
    *count = 0;
    int32_t s = 0, n = 0, first = 0;
    m_a4sf(a, r, &s, 1, &n, &first);
    if (n < 1 || s == 0) return kv::fail(2);
    if (!isAlternativeSet(s)) return 0;
    if (m_a4gc(s, 13) != 3) return kv::fail(2);
    int32_t start = 0;
    // A cursor of 5 resumes at offset 4. The place inside the link word is reset only on a fresh
    // start, since a continued call still needs it.
    if (*cursor == 0) gKeyedInner = 0;
    else start = *cursor - 1;
    const std::vector<int32_t> w = recordWords(s);
    for (const KeyedEntry& e : keyedEntries(w)) {
        if (e.offset < start) continue;
        // Each result carries exactly one pair, so an entry with any other number of condition
        // words ends the call with an error. Results stored before it remain counted.
        if (e.c != 2) return kv::fail(4);
        if (*count >= room) {
            *cursor = e.offset + 1;
            return 0;
        }
        while (e.link != 0) {
            int32_t id = 0, got = 0;
            // Fetches one member at a time, so that room can be checked between members and each
            // id is stored beside the pair of its entry.
            linkMembers(s, e.link, &id, 1, &got, &gKeyedInner);
            if (got <= 0) {
                gKeyedInner = 0;
                break;
            }
            lists[*count] = e.list;
            keys[*count] = e.key;
            ids[(*count)++] = id;
            if (gKeyedInner == 0) break;
            if (*count >= room) {
                *cursor = e.offset + 1;
                return 0;
            }
        }
    }
    *cursor = 0;
    return 0;
}

int32_t b4getkidl3(int32_t a, int32_t* lists, int32_t room, int32_t* count)
{
    *count = 0;
    const int32_t words = validRecord(a) ? m_a4gdsz(a) : 0;
    // Named relation slots are not numbered by data word: every owning
    // relation may be held.
    const bool named = m_a4qrmod() == 1 && words > 0;
    const int32_t slots = named ? std::max(b4RelInUseCount(), 1) : words;
    // At least one element, so that the array is not empty for a record without words.
    std::vector<int32_t> relations(size_t(std::max(slots, 1)));
    int32_t nr = 0;
    b4RelSelect(0, relations.data(), slots, &nr);
    for (int32_t i = 0; i < nr; ++i) {
        const int32_t r = relations[size_t(i)];
        // Leaving the loop relies on slots coming in ascending order; later ones would lie beyond
        // the record's words as well.
        if (!named && r > words) break;
        int32_t ids[100], n = 0, cursor = 0;
        do {
            m_a4sf(a, r, ids, 100, &n, &cursor);
            for (int32_t j = 0; j < n; ++j) {
                const int32_t s = ids[j];
                if (!isAlternativeSet(s) || m_a4gc(s, 13) != 3) continue;
                for (const KeyedEntry& e : keyedEntries(recordWords(s))) {
                    if (e.c != 2) return kv::fail(4);
                    // Each list value is returned once, in order of first appearance, however many
                    // entries or sets name it.
                    if (std::find(lists, lists + *count, e.list) != lists + *count) continue;
                    if (*count >= room) return kv::fail(1);
                    lists[(*count)++] = e.list;
                }
            }
        } while (cursor != 0 && n > 0);
    }
    return 0;
}

int32_t b4SharedRecord(int32_t a, int32_t* id)
{
    *id = 0;
    if (!validRecord(a)) return 0;
    if (m_a4gcc(a) > kSetBase) *id = a;
    else m_a4ss(a, id);
    return *id;
}

void b4SearchRelKind(int32_t a, int32_t r, int32_t* ids, int32_t room, int32_t* count, int32_t* cursor)
{
    *count = 0;
    // From 10000 up the record's members are listed and the relation is ignored.
    if (m_a4gcc(a) >= 10000) {
        m_a4sg(a, ids, room, count, cursor);
        return;
    }
    if (r == 0) {
        m_a4sf(a, 0, ids, room, count, cursor);
        return;
    }
    int32_t slot = 0;
    // The kernel wants the slot, which can differ from the relation: -3 is searched in slot -4. A
    // kind with no case below returns no records and a finished cursor.
    b4RelFlagGet(-2, r, &slot);
    switch (relKind(r)) {
    case kRelPlain: m_a4sf(a, slot, ids, room, count, cursor); return;
    case kRelPairList: m_a4sfp(a, slot, ids, room, count, cursor); return;
    case kRelChain: m_a4sfh(a, slot, ids, room, relPartner(r), count, cursor); return;
    default: *cursor = 0; return;
    }
}

void b4SearchRelInSet(int32_t a, int32_t r, int32_t set, int32_t* ids, int32_t room, int32_t* count,
                      int32_t* cursor)
{
    int32_t kept = 0;
    do {
        int32_t n = 0;
        b4SearchRelKind(a, r, ids + kept, room - kept, &n, cursor);
        const int32_t base = kept;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t id = ids[base + i];
            int32_t owner = 0;
            m_a4ss(id, &owner);
            // Filters in place: kept cannot pass the element being read, so nothing unread is
            // lost. With kept 2 and three new ids at 2..4, a match at 4 alone moves to 2, and the
            // loop then refills from 3.
            if (owner == set) ids[kept++] = id;
        }
        if (n == 0) break;
    } while (kept < room && *cursor != 0);
    *count = kept;
}

int32_t b4RelSlots(int32_t a, int32_t* relations, int32_t room, int32_t* count, int32_t* cursor)
{
    *count = 0;
    // With room for at least one, a stop on a full buffer comes at an index above 0, so a returned
    // cursor of 0 can only mean the end.
    if (room < 1) return kv::fail(2);
    if (m_a4qrmod() == 1) return m_a4rsf(a, relations, room, count, cursor);
    const std::vector<int32_t> w = recordWords(a);
    auto wanted = [&](size_t i) {
        const int32_t kind = relKind(static_cast<int32_t>(i + 1));
        // Word i belongs to relation i + 1. Empty words are left out, and so are the forward and
        // backward kinds.
        return w[i] != 0 && kind != kRelForward && kind != kRelBackward;
    };
    for (size_t i = size_t(std::max(*cursor, 0)); i < w.size(); ++i) {
        if (!wanted(i)) continue;
        if (*count >= room) {
            *cursor = static_cast<int32_t>(i);
            return 0;
        }
        relations[(*count)++] = static_cast<int32_t>(i + 1);
    }
    *cursor = 0;
    return 0;
}

int32_t b4RelLeaves(int32_t a, int32_t r, const int32_t* ids, int32_t n)
{
    // Relations 1, 20 and 21 and those of any kind but plain are not followed, so they do not
    // count as leading outside.
    if (r == 1 || r == 20 || r == 21 || relKind(r) != kRelPlain) return 0;
    const std::set<int32_t> list(ids, ids + std::max(n, 0));
    const int32_t partner = relPartner(r);
    int32_t related[100], count = 0, cursor = 0;
    do {
        m_a4sf(a, r, related, 100, &count, &cursor);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t t = related[i];
            const int32_t type = recordType(t);
            if (type == 2) {
                // A type 2 record only has to be in the list. A type 10 record is judged by what
                // it leads back to through the partner: any record other than a counts as outside,
                // even one in the list.
                if (list.count(t) == 0) return 1;
            } else if (type == 10) {
                int32_t back[100], nb = 0, cb = 0;
                do {
                    m_a4sf(t, partner, back, 100, &nb, &cb);
                    for (int32_t j = 0; j < nb; ++j)
                        if (back[j] != a) return 1;
                } while (cb != 0 && nb > 0);
            } else {
                return 1;
            }
        }
    } while (cursor != 0 && count > 0);
    return 0;
}

// Returns 1 as soon as one record relates outside the list and 0 when none does. Mode 1 tests only
// the given relations, mode 0 tests relations up to the record's word count, and other modes test
// those except the given ones. Invalid ids are passed over.
int32_t b4RelClosed(const int32_t* ids, int32_t n, int32_t mode, const int32_t* relations, int32_t m)
{
    for (int32_t i = 0; i < n; ++i) {
        const int32_t a = ids[i];
        if (!validRecord(a)) continue;
        if (mode == 1) {
            for (int32_t j = 0; j < m; ++j)
                if (b4RelLeaves(a, relations[j], ids, n) != 0) return 1;
            continue;
        }
        const int32_t words = m_a4gdsz(a);
        for (int32_t r = 1; r <= words; ++r) {
            if (mode != 0 && std::find(relations, relations + std::max(m, 0), r) != relations + std::max(m, 0))
                continue;
            if (b4RelLeaves(a, r, ids, n) != 0) return 1;
        }
    }
    return 0;
}

KV_END_C
