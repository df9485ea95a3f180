// Keyed and ranged alternative sets: insert, attach, remove, collapse and
// dissolve.
//
// Invariants
//  - Checks come before changes: a failing status leaves the drawing as
//    it was.
//  - An entry's length word is read from the drawing: one that runs past
//    the set's data is damage and refused with a status (walks stop there).
//  - Every link word moved to another position is empty (0) before the
//    kernel links into it, and the members of a moved link record learn
//    their new slot in prefix word 11.
#include <algorithm>
#include <array>
#include <vector>

#include "db/altsets.h"
#include "db/keyededit.h"
#include "db/options.h"
#include "db/services.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/relation.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace kv::db {
namespace {

// The value that marks a keyed set: keyedInsert stores it with m_a4pci2 and the tests read it back
// as prefix word 13. keyedDelete treats an alternative set with any other value as ranged.
constexpr int32_t kKeyed = 3;

struct Related {
    int32_t first = 0;
    bool more = false;
};
// Asks for two ids although only the first is handed back: the second, or a cursor that is not 0,
// is what tells a single related record from several. With nothing related, first is 0 and more is
// false.
Related firstRelated(int32_t a, int32_t r)
{
    int32_t ids[2] = {0, 0}, n = 0, cursor = 0;
    m_a4sf(a, r, ids, 2, &n, &cursor);
    return {n > 0 ? ids[0] : 0, n > 1 || cursor != 0};
}

// Collects all records related to a through r, in batches of 100 that continue from the cursor. An
// empty batch also ends the loop, so a cursor that stays set cannot keep it running.
std::vector<int32_t> related(int32_t a, int32_t r)
{
    std::vector<int32_t> all(100);
    std::vector<int32_t> out;
    int32_t n = 0, cursor = 0;
    do {
        m_a4sf(a, r, all.data(), 100, &n, &cursor);
        out.insert(out.end(), all.begin(), all.begin() + std::clamp(n, 0, 100));
    } while (cursor != 0 && n > 0);
    return out;
}

bool isKeyed(int32_t s) { return isAlternativeSet(s) && m_a4gc(s, 13) == kKeyed; }

struct Entry {
    int32_t start, length, link;   // data positions: the length word, the link word
};
// The entries of a keyed set; false for damage (a length past the data).
bool keyedEntries(const std::vector<int32_t>& w, std::vector<Entry>& out)
{
    // An entry is a length word c, then c condition words, then one link word, so it takes c + 2
    // words and positions count from 1. The data {2, 7, 9, L, 1, 5, M} gives the entries (1, 2, 4)
    // and (5, 1, 7) as start, length and link.
    out.clear();
    const int64_t size = static_cast<int64_t>(w.size());
    // The position is 64 bits wide so that adding a huge length word from damaged data cannot
    // overflow before the comparison with size.
    for (int64_t p = 1; p <= size;) {
        const int32_t c = w[size_t(p - 1)];
        if (c < 0 || p + c + 1 > size) return false;
        // A link word holds nothing or a record of this database.
        if (const int32_t link = w[size_t(p + c)]; link != 0 && !validRecord(link)) return false;
        // A length of 0 is accepted: the entry then has no condition words and its link word
        // follows the length word directly.
        out.push_back({static_cast<int32_t>(p), c, static_cast<int32_t>(p + c + 1)});
        p += int64_t{c} + 2;
    }
    return true;
}
// Whether link word `word` of set s can be unlinked by the kernel: empty,
// s's own link record, or a member (or a member's link record) that lists
// s back through `side`, the relation the unlink uses (0: its default one,
// which only figures and list records have). A record met twice is damage
// too: a link word rewritten in a file would otherwise stop the kernel.
bool soundLinkWord(int32_t s, int32_t word, int32_t side, std::vector<int32_t>& seen)
{
    int32_t v = m_a4gdx(s, word);
    if (v == 0) return true;
    const bool ownList = recordType(v) == 4 && m_a4gc(v, 11) == s;
    // A list record that s does not own is taken to belong to the partner, so the check goes on
    // with the record named in its word 11.
    if (recordType(v) == 4 && !ownList) v = m_a4gc(v, 11);
    if (!validRecord(v) || std::find(seen.begin(), seen.end(), v) != seen.end()) return false;
    // seen is shared by all link words of one set, which is how a record named by two entries is
    // noticed.
    seen.push_back(v);
    if (ownList) return true;
    const int32_t type = recordType(v);
    if (!(type == 10 || type == 3 || (side > 0 && type == 2))) return false;
    const std::vector<int32_t> back = related(v, side);
    return std::find(back.begin(), back.end(), s) != back.end();
}
// The entries of a keyed set whose link words are all sound.
bool soundKeyed(int32_t s, const std::vector<int32_t>& w, int32_t side, std::vector<Entry>& out)
{
    if (!keyedEntries(w, out)) return false;
    std::vector<int32_t> seen;
    return std::all_of(out.begin(), out.end(),
                       [&](const Entry& en) { return soundLinkWord(s, en.link, side, seen); });
}

bool sameCondition(const std::vector<int32_t>& w, const Entry& e, const int32_t* cond, int32_t n)
{
    // start counts from 1 and names the length word, so w.begin() + start is already the first
    // condition word. The lengths are compared first, which keeps std::equal inside the entry.
    return e.length == n && std::equal(cond, cond + n, w.begin() + e.start);
}

// Writes prefix word 11 of every member of link record v: the slot
// position `slot` (counted from the start of the holding record).
void renumberMembers(int32_t v, int32_t slot)
{
    for (int32_t m : recordWords(v))
        if (validRecord(m)) m_a4pc(m, 11, slot);
}

bool ownedLinkRecord(int32_t v, int32_t s) { return recordType(v) == 4 && m_a4gc(v, 11) == s; }

// A link record is the storage of its owner's slot, not a partner: moving
// it rewrites the slot, its owner words (11 owner, 12 slot position) and
// the slot position in every member's word 11.
void detachLinkRecord(int32_t owner, int32_t slot, int32_t list)
{
    // The slot is emptied without the kernel's unlink, so the members stay in the list. Until
    // attachLinkRecord runs, the list has no owner and the members still carry their old slot
    // position.
    m_a4pd(owner, slot, 0);
    m_a4pc(list, 11, 0);
    m_a4pc(list, 12, 0);
}
void attachLinkRecord(int32_t owner, int32_t slot, int32_t list)
{
    // Word 12 and the members count from the start of the record, prefix included, while slot
    // counts data words only. With a prefix of 20 words, slot 4 is stored as 24.
    const int32_t position = m_a4gcsz(owner) + slot;
    m_a4pd(owner, slot, list);
    m_a4pc(list, 11, owner);
    m_a4pc(list, 12, position);
    renumberMembers(list, position);
}

// The entity above a record through its default relations.
int32_t entityOf(int32_t x)
{
    // The limit of 100 steps ends the climb when damaged relations form a circle; the result is
    // then 0, as it is when the chain runs out.
    for (int guard = 0; guard < 100 && validRecord(x); ++guard) {
        if (m_a4gcc(x) == 2) return x;
        x = defaultRelated(x);
    }
    return 0;
}

void deleteUnlessHeld(int32_t m, int32_t d)
{
    // Meant to be called after the unlink: m is deleted only if nothing is left related to it
    // through d, so a record still used elsewhere survives.
    if (validRecord(m) && m_a4sfn(m, d) == 0) m_a4finf(m);
}

// Files d under a condition. What a holds through b decides the way: a keyed set gets another
// entry, or another member in a matching entry; a single plain record or a list is first moved
// into a new set; an empty relation just gets a new set.
int32_t keyedInsert(int32_t a, int32_t b, const int32_t* key, int32_t length, int32_t d, int32_t e)
{
    const Related rel = firstRelated(a, b);
    int32_t s = rel.first, filed = d, fileRel = e, moved = 0;
    bool append = false;
    if (s != 0 && isAlternativeSet(s)) {
        // An alternative set has to be the only thing related through b and has to be keyed; a
        // ranged set is refused here.
        if (rel.more || m_a4gc(s, 13) != kKeyed) return 2;
        const std::vector<int32_t> w = recordWords(s);
        std::vector<Entry> entries;
        if (!soundKeyed(s, w, e, entries)) return 2;
        for (const Entry& en : entries) {
            if (sameCondition(w, en, key, length)) {
                // The condition is already there, so d joins that entry's link word and the data
                // does not grow.
                m_a4l(s, en.link, d, e);
                return 0;
            }
        }
        append = true;
    } else if (s != 0 && !rel.more) {
        // A single plain record can only be given a condition itself: when it is not d the call is
        // refused, since it would otherwise be left without a condition.
        if (s != d) return 1;
        m_a4d(a, b, s, e);
        s = 0;
    } else if (s != 0) {
        const std::vector<int32_t> all = related(a, b);
        // With several records under a, d has to be one of them, and the whole list then moves
        // under the new condition, not d alone.
        if (std::find(all.begin(), all.end(), d) == all.end()) return 3;
        const int32_t list = m_a4gdx(a, b);
        // The list record is moved by rewriting its owner words, so it has to be one that a owns.
        if (recordType(list) != 4 || m_a4gc(list, 11) != a) return 3;
        detachLinkRecord(a, b, list);
        filed = moved = list;
        fileRel = 0;
        s = 0;
    }
    if (!append) {
        if (m_a4cd(&s) != 0 || s == 0) return 1;
        m_a4l(a, b, s, 0);
        m_a4pci1(s, 2);
        m_a4pci2(s, kKeyed);
    }
    // The new entry goes behind the present data. With size 4 and a condition of one word, the
    // length is written at 5, the condition at 6 and the link word at 4 + 1 + 2 = 7.
    const int32_t size = m_a4gdsz(s);
    std::vector<int32_t> words{length};
    words.insert(words.end(), key, key + length);
    m_a4pdn(s, size + 1, static_cast<int32_t>(words.size()), words.data());
    const int32_t link = size + length + 2;
    m_a4pd(s, link, 0);
    if (moved != 0) {
        attachLinkRecord(s, link, moved);
        return 0;
    }
    int32_t lookup = 0, mode = 0;
    // The kernel's two mode values are saved and put back, so that the changed setting applies to
    // this one link and not to later calls.
    m_a4qmod(&lookup, &mode);
    m_a4smod(0, 2);
    m_a4l(s, link, filed, fileRel);
    m_a4smod(lookup, mode);
    return 0;
}

// Declared ahead of its definition because keyedDelete dissolves ranged sets as well.
bool soundRanged(int32_t s, int32_t side);

// Dissolves the set between a and b. Record c, if it is found in the set, is linked directly under
// a; the other members are unlinked and deleted unless something still holds them through d.
void keyedDelete(int32_t a, int32_t b, int32_t c, int32_t d)
{
    const int32_t s = firstRelated(a, b).first;
    if (s == 0 || !isAlternativeSet(s)) return;
    bool found = false;
    if (m_a4gc(s, 13) == kKeyed) {
        const std::vector<int32_t> w = recordWords(s);
        std::vector<Entry> entries;
        if (!soundKeyed(s, w, d, entries)) return;   // damage stays as it is
        bool done = false;
        // With one entry left and no record named, there is no doubt what should stay, so the
        // entry's content goes back under a instead of being deleted.
        if (entries.size() == 1 && c == 0) {
            const int32_t link = entries[0].link;
            const int32_t v = m_a4gdx(s, link);
            if (v == 0) {
                done = true;
            } else if (ownedLinkRecord(v, s)) {
                // The list under the single condition goes back under a.
                detachLinkRecord(s, link, v);
                // The set has to leave a's slot before the list is attached, because
                // attachLinkRecord overwrites that slot.
                m_a4d(a, b, s, 0);
                m_a4finf(s);
                attachLinkRecord(a, b, v);
                return;
            } else if (recordType(v) != 4 && validRecord(v)) {
                // The single member is unlinked here and treated as if the caller had named it, so
                // the link at the end of the routine puts it under a.
                m_a4d(s, link, v, 0);
                c = v;
                found = done = true;
            }
        }
        if (!done) {
            for (const Entry& en : entries) {
                // Each pass takes the first member anew because the unlink shortens the list. The
                // loop depends on every unlink succeeding, which is why soundKeyed has to pass
                // first.
                for (int32_t m; (m = m_a4sf1(s, en.link)) != 0;) {
                    m_a4d(s, en.link, m, d);
                    if (m == c) found = true;
                    else deleteUnlessHeld(m, d);
                }
            }
        }
    } else {
        if (!soundRanged(s, d)) return;
        const int32_t size = m_a4gdsz(s);
        // Ranged entries are six words long with the link word last, so the link words are at 6,
        // 12, 18 and so on.
        for (int32_t link = 6; link <= size; link += 6) {
            const int32_t m = m_a4sf1(s, link);
            if (m == 0) continue;
            int32_t out = 0;
            b4UnlinkMember(s, link, m, d, &out);
            // The comparison uses the record b4UnlinkMember hands back, which can differ from the
            // linked one when that was a record of subtype 103.
            if (out == c && c != 0) found = true;
            else deleteUnlessHeld(out, d);
        }
    }
    m_a4d(a, b, s, 0);
    m_a4finf(s);
    if (c != 0 && found) m_a4l(a, b, c, d);
}

// Moves a keyed entry (its words and what its link word holds) from
// position `from` to `to`.
void moveKeyedEntry(int32_t s, const std::vector<int32_t>& w, const Entry& en, int32_t to, int32_t e)
{
    // The link word keeps its distance from the length word: an entry of length 2 moved from 5 to
    // 1 has its link word moved from 8 to 4.
    const int32_t newLink = to + en.length + 1;
    const int32_t v = m_a4gdx(s, en.link);
    // The words come from the copy w taken before any change, so entries already moved in the
    // record cannot spoil them.
    const std::vector<int32_t> head(w.begin() + (en.start - 1), w.begin() + en.link - 1);
    if (v != 0 && ownedLinkRecord(v, s)) {
        detachLinkRecord(s, en.link, v);
        m_a4pdn(s, to, static_cast<int32_t>(head.size()), head.data());
        attachLinkRecord(s, newLink, v);
    } else if (v != 0) {
        const int32_t member = m_a4sf1(s, en.link);
        // The unlink comes before the words are written, while the old link position is still
        // intact. That position is reused by a later entry or cut off when the set shrinks.
        m_a4d(s, en.link, member, e);
        m_a4pdn(s, to, static_cast<int32_t>(head.size()), head.data());
        m_a4pd(s, newLink, 0);
        m_a4l(s, newLink, member, e);
    } else {
        m_a4pdn(s, to, static_cast<int32_t>(head.size()), head.data());
        m_a4pd(s, newLink, 0);
    }
}

// Takes d, or every member when d is 0, out of the entry with this condition. An entry left empty
// is removed, and a set whose only entry would go is dissolved. In mode 1 the unlinked ids are
// handed to the caller; members are not deleted here.
int32_t keyedRemove(int32_t mode, int32_t a, int32_t r, const int32_t* cond, int32_t n, int32_t d, int32_t e,
                    int32_t* ids, int32_t room, int32_t* count)
{
    const int32_t s = firstRelated(a, r).first;
    if (s == 0) return 3;
    if (!isAlternativeSet(s)) return 4;
    if (m_a4gc(s, 13) != kKeyed) return 5;
    const std::vector<int32_t> w = recordWords(s);
    std::vector<Entry> entries;
    if (!soundKeyed(s, w, e, entries)) return 2;
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const Entry& en) { return sameCondition(w, en, cond, n); });
    if (it == entries.end()) return 2;
    const Entry target = *it;
    const std::vector<int32_t> members = related(s, target.link);
    const int32_t j = static_cast<int32_t>(members.size());
    if (d != 0 && std::find(members.begin(), members.end(), d) == members.end()) return 6;
    // The room is checked before the first unlink, so ids cannot overflow halfway through the
    // removal.
    if (mode == 1 && room < (d != 0 ? 1 : j)) return 1;
    // The data consists of this one entry alone. keyedDelete puts d, or with d 0 the entry's whole
    // content, directly under a; no id is reported because the records stay related to a.
    if (static_cast<int32_t>(w.size()) == n + 2 && (j == 1 || d == 0)) {
        keyedDelete(a, r, d, e);
        if (mode == 1) *count = 0;
        return 0;
    }
    if (d != 0) {
        if (mode == 1) {
            ids[0] = d;
            *count = 1;
        }
        m_a4d(s, target.link, d, e);
        // Other members still stand under the condition, so the entry and its words remain.
        if (j > 1) return 0;
    } else {
        if (mode == 1) *count = 0;
        for (int32_t m; (m = m_a4sf1(s, target.link)) != 0;) {
            m_a4d(s, target.link, m, e);
            if (mode == 1) ids[(*count)++] = m;
        }
    }
    // Close the gap: later entries move down by the removed entry's length.
    const int32_t gap = n + 2;
    // Going upwards, each entry lands on space that the removed entry or the one before it has
    // given up. Removing a two-word condition at 1 gives a gap of 4, so entries at 5 and 8 move to
    // 1 and 4.
    for (auto later = it + 1; later != entries.end(); ++later) moveKeyedEntry(s, w, *later, later->start - gap, e);
    m_a4pdsz(s, static_cast<int32_t>(w.size()) - gap);
    return 0;
}

// Keeps only what stands under the given condition and puts it directly under a, without the set.
// Members of the other entries are deleted unless held; if no entry matches, a ends up with
// nothing in this relation.
int32_t keyedCollapse(int32_t a, int32_t r, const int32_t* cond, int32_t n, int32_t e)
{
    const int32_t s = firstRelated(a, r).first;
    if (s == 0) return 0;
    if (!isKeyed(s)) return 2;
    const std::vector<int32_t> w = recordWords(s);
    std::vector<Entry> entries;
    if (!soundKeyed(s, w, e, entries)) return 2;
    const Entry* kept = nullptr;
    for (const Entry& en : entries) {
        if (sameCondition(w, en, cond, n)) {
            kept = &en;
            continue;
        }
        for (int32_t m; (m = m_a4sf1(s, en.link)) != 0;) {
            m_a4d(s, en.link, m, e);
            deleteUnlessHeld(m, e);
        }
    }
    int32_t held = 0;
    bool list = false;
    if (kept != nullptr) {
        // The kept content is taken out of the set before the set is deleted, and goes back only
        // after a's slot is free. A list moves as a whole, a single member by unlink and link.
        held = m_a4gdx(s, kept->link);
        list = held != 0 && ownedLinkRecord(held, s);
        if (list) detachLinkRecord(s, kept->link, held);
        else if ((held = m_a4sf1(s, kept->link)) != 0) m_a4d(s, kept->link, held, e);
    }
    m_a4d(a, r, s, 0);
    m_a4finf(s);
    if (held != 0 && list) attachLinkRecord(a, r, held);
    else if (held != 0) m_a4l(a, r, held, e);
    return 0;
}

// ---- ranged sets ----

using RangeWords = std::array<int32_t, 5>;

// Entries count from 0 here but data positions from 1: entry k has its five words from 6 * k + 1
// and its link word at 6 * k + 6. Entry 2 therefore fills 13 to 17, with the link word at 18.
RangeWords rangeWordsAt(int32_t s, int32_t start)
{
    RangeWords w{};
    int32_t got = 0;
    m_a4gdn(s, start, 5, w.data(), &got);
    return w;
}
int32_t entryCount(int32_t s) { return m_a4gdsz(s) / 6; }
bool soundRanged(int32_t s, int32_t side)
{
    std::vector<int32_t> seen;
    for (int32_t k = 0; k < entryCount(s); ++k)
        if (!soundLinkWord(s, 6 * k + 6, side, seen)) return false;
    return true;
}
// The fifth word of an entry is its reference, by which entries are found whatever their range
// words say; the result is the entry index, or -1.
int32_t findRef(int32_t s, int32_t ref, int32_t entries)
{
    for (int32_t k = 0; k < entries; ++k)
        if (m_a4gdx(s, 6 * k + 5) == ref) return k;
    return -1;
}
// Moves entry k (its words and its record) to entry place `to`.
void moveRangeEntry(int32_t s, int32_t k, int32_t to, int32_t d)
{
    const RangeWords w = rangeWordsAt(s, 6 * k + 1);
    // The record is unlinked before its words are copied, and the target link word is emptied
    // before the new link. The target place must be free, because its words are overwritten.
    const int32_t held = m_a4sf1(s, 6 * k + 6);
    if (held != 0) m_a4d(s, 6 * k + 6, held, d);
    m_a4pdn(s, 6 * to + 1, 5, w.data());
    m_a4pd(s, 6 * to + 6, 0);
    if (held != 0) m_a4l(s, 6 * to + 6, held, d);
}

// Files c under the five words of e. An entry with the same reference is replaced; otherwise a new
// one is inserted so that the first words stay in ascending order, with entries starting with
// azimax passed over.
int32_t rangePut(int32_t a, int32_t b, const int32_t* e, int32_t c, int32_t d)
{
    int32_t s = firstRelated(a, b).first;
    int32_t entries = 0;
    if (s != 0 && isAlternativeSet(s)) {
        b4RangeUpgrade(s);
        if (!soundRanged(s, d)) return 2;
        entries = entryCount(s);
        const int32_t k = findRef(s, e[4], entries);
        if (k >= 0) {
            const int32_t link = 6 * k + 6;
            const int32_t held = m_a4sf1(s, link);
            // The order cannot change when there is just one entry or the first word is the same,
            // so the entry is overwritten in place. The link is touched only if the record
            // differs.
            if (entries == 1 || m_a4gdx(s, 6 * k + 1) == e[0]) {
                m_a4pdn(s, 6 * k + 1, 5, e);
                if (held != c) {
                    int32_t out = 0;
                    if (held != 0) b4UnlinkMember(s, link, held, d, &out);
                    m_a4l(s, link, c, d);
                }
                return 0;
            }
            // If the entry already holds c, a plain unlink is enough, since c is linked again
            // below. Any other record goes through b4UnlinkMember, which also clears away a
            // subtype 103 record.
            if (held == c) m_a4d(s, link, c, d);
            else if (held != 0) {
                int32_t out = 0;
                b4UnlinkMember(s, link, held, d, &out);
            }
            for (int32_t i = k + 1; i < entries; ++i) moveRangeEntry(s, i, i - 1, d);
            --entries;   // the record keeps its size; the insertion refills it
        }
    } else {
        int32_t dflt = 0;
        if (s != 0) {
            m_a4d(a, b, s, d);
            // A plain record already under a becomes the default entry of the new set, with
            // reference 0. If it is c itself no default is made, as c gets the new entry.
            if (s != c) dflt = s;
        }
        s = 0;
        if (m_a4cd(&s) != 0 || s == 0) return 1;
        m_a4l(a, b, s, 0);
        m_a4pci1(s, 2);
        if (dflt != 0) {
            const int32_t def[5] = {azimax, azimin, azimax, azimin, 0};
            m_a4pdn(s, 1, 5, def);
            m_a4pd(s, 6, 0);
            m_a4l(s, 6, dflt, d);
            entries = 1;
        }
    }
    int32_t at = entries;
    for (int32_t i = 0; i < entries; ++i) {
        const int32_t from = m_a4gdx(s, 6 * i + 1);
        // Entries starting with azimax do not count for the order. With first words azimax, 10, 30
        // and a new 20, the result is place 2; an equal first word leaves the new entry behind the
        // old one.
        if (from != azimax && from > e[0]) {
            at = i;
            break;
        }
    }
    if (m_a4gdsz(s) < 6 * (entries + 1)) m_a4pdsz(s, 6 * (entries + 1));
    // The entries are moved from the last one down, so that each goes to a place already vacated.
    // Going upwards would overwrite the next entry.
    for (int32_t i = entries - 1; i >= at; --i) moveRangeEntry(s, i, i + 1, d);
    m_a4pdn(s, 6 * at + 1, 5, e);
    m_a4pd(s, 6 * at + 6, 0);
    m_a4l(s, 6 * at + 6, c, d);
    return 0;
}

// Removes the entry with reference e[4]; the other words of e are not looked at. A record c other
// than 0 must be the one the entry holds, else status 2 comes back with the set's entries
// unchanged.
int32_t rangeRemove(int32_t a, int32_t b, const int32_t* e, int32_t c, int32_t d)
{
    const int32_t s = firstRelated(a, b).first;
    if (s == 0 || !isAlternativeSet(s)) return 1;
    b4RangeUpgrade(s);
    if (!soundRanged(s, d)) return 3;
    const int32_t entries = entryCount(s);
    const int32_t k = findRef(s, e[4], entries);
    if (k < 0) return 1;
    const int32_t link = 6 * k + 6;
    const int32_t held = m_a4sf1(s, link);
    if (c != 0 && held != c) {
        m_aziout1("b4RangeRemove unexpected record", held);
        return 2;
    }
    const int32_t size = m_a4gdsz(s);
    // Six words are exactly one entry, so the set itself is dissolved, and keyedDelete links c
    // under a if it finds it.
    if (size == 6) {
        keyedDelete(a, b, c, d);
        return 0;
    }
    if (held != 0) {
        int32_t out = 0;
        b4UnlinkMember(s, link, held, d, &out);
    }
    // The entries behind move down one place before the last six words are cut off, by which time
    // the last link word has been emptied.
    for (int32_t i = k + 1; i < entries; ++i) moveRangeEntry(s, i, i - 1, d);
    m_a4pdsz(s, size - 6);
    return 0;
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t b4kl3(int32_t a, int32_t b, const int32_t* condition, int32_t length, int32_t d, int32_t e)
{
    if (!validRecord(a) || length < 0 || !validRecord(d)) return kv::fail(1);
    const int32_t r = keyedInsert(a, b, condition, length, d, e);
    return r == 0 ? 0 : kv::fail(r);
}

int32_t b4KeyedAttach(int32_t a, int32_t b, int32_t option, int32_t key, int32_t e)
{
    const int32_t owner = validRecord(a) ? m_a4gc(a, 4) : 0;
    char name[104];
    int32_t length = 0;
    // Only an owner whose name begins with "@@" is accepted; the length test comes first so that
    // both characters exist.
    if (owner <= 0 || !validRecord(owner) || m_a5gnam2(owner, name, 100, &length) != 0 || length < 2 ||
        name[0] != '@' || name[1] != '@')
        return kv::fail(3);
    int32_t p1 = 0, p2 = 0;
    if (b4OptKeyIndex(option, key, &p1, &p2) != 0) return kv::fail(2);
    const int32_t cond[2] = {option, key};
    // The option and key form a condition of two words. Insert statuses are raised by 100 to keep
    // them apart from the codes above: a 3 from the insert arrives as 103.
    if (const int32_t r = b4kl3(a, b, cond, 2, e, 0); r != 0) return kv::fail(r + 100);
    int32_t set = 0;
    if (m_a4gci1(e) == 3 && serviceClassAttributeSet(a, &set) == 0 && validRecord(set)) {
        const int32_t now = m_a4gc(e, 4);
        if (now != set) {
            // e is taken out of its present set before it joins the class's attribute set; nothing
            // is done if it is there already.
            if (now > 0) m_a4ds(e);
            m_a4ls(set, e);
        }
    }
    return 0;
}

void b4kdel(int32_t a, int32_t b, int32_t c, int32_t d)
{
    if (validRecord(a)) keyedDelete(a, b, c, d);
}

// Unlinks c from link word b of a and hands back the record that was meant. For most records that
// is c itself; a type 10 record of subtype 103 only stands in between, so the record in its slot 5
// is handed back and c is deleted.
void b4UnlinkMember(int32_t a, int32_t b, int32_t c, int32_t d, int32_t* out)
{
    *out = c;
    if (!validRecord(c)) return;
    if (m_a4gcc(c) != 10 || m_a4gci2(c) != 103) {
        m_a4d(a, b, c, d);
        return;
    }
    if (const int32_t f = m_a4gdx(c, 6); f != 0 && validRecord(f)) {
        // The relation between the two entities is taken away first, while c is still linked and
        // its word 6 can still be read.
        const int32_t ea = entityOf(a), ef = entityOf(f);
        if (ea != 0 && ef != 0) m_a4d(ea, 19, ef, 18);
    }
    *out = m_a4sf1(c, 5);
    // The record handed back is released from c before c is deleted, so the caller gets a record
    // that c no longer holds.
    if (*out != 0) m_a4d(c, 5, *out, 0);
    m_a4d(a, b, c, d);
    // There is room for two ids so that one holder can be told from several; the extra unlink is
    // done only for exactly one.
    int32_t pair[2] = {0, 0}, n = 0, cursor = 0;
    m_a4sfp(c, 1, pair, 2, &n, &cursor);
    if (n == 1 && validRecord(pair[0])) m_a4dh(pair[0], 5, c, 1);
    m_a4finf(c);
}

int32_t b4KeyedRemove(int32_t mode, int32_t a, int32_t r, const int32_t* condition, int32_t n, int32_t d, int32_t e,
                      int32_t* ids, int32_t room, int32_t* count)
{
    if (!validRecord(a)) return kv::fail(3);
    const int32_t s = keyedRemove(mode, a, r, condition, n, d, e, ids, room, count);
    return s == 0 ? 0 : kv::fail(s);
}

int32_t b4KeyedRemovePair(int32_t mode, int32_t a, int32_t r, int32_t list, int32_t key, int32_t d, int32_t* ids,
                          int32_t room, int32_t* count)
{
    const int32_t cond[2] = {list, key};
    const int32_t s = b4KeyedRemove(mode, a, r, cond, 2, d, 0, ids, room, count);
    // A lack of room comes back as 2 and the other statuses with 100 added, so a condition that is
    // not found is 102.
    if (s == 1) return kv::fail(2);
    if (s != 0) return kv::fail(100 + s);
    if (r == 6 && d != 0 && validRecord(d) && m_a4gcop(d) == 0 && m_a4gc(d, 4) > 0) m_a4ds(d);
    return 0;
}

int32_t b4KeyedDrop(int32_t a, int32_t r, const int32_t* condition, int32_t n, int32_t d, int32_t e)
{
    int32_t ids[1], count = 0;
    // Mode 0 never writes to ids or count; they are passed only to fill the parameters.
    return b4KeyedRemove(0, a, r, condition, n, d, e, ids, 1, &count);
}

int32_t b4KeyedDropPair(int32_t a, int32_t r, int32_t list, int32_t key, int32_t d)
{
    int32_t ids[1], count = 0;
    return b4KeyedRemovePair(0, a, r, list, key, d, ids, 1, &count);
}

int32_t b4kdelTwin(int32_t a, int32_t r, const int32_t* condition, int32_t n, int32_t e)
{
    // An invalid a counts as nothing to collapse and gives 0, just as an empty relation does.
    if (!validRecord(a)) return 0;
    const int32_t s = keyedCollapse(a, r, condition, n, e);
    return s == 0 ? 0 : kv::fail(s);
}

int32_t b4KeyedFix(int32_t a, int32_t r, int32_t list, int32_t key)
{
    const int32_t cond[2] = {list, key};
    return b4kdelTwin(a, r, cond, 2, 0) == 0 ? 0 : kv::fail(2);
}

int32_t b4RangePut(int32_t a, int32_t b, const int32_t* entry, int32_t c, int32_t d)
{
    if (!validRecord(a) || !validRecord(c)) return kv::fail(1);
    const int32_t r = rangePut(a, b, entry, c, d);
    return r == 0 ? 0 : kv::fail(r);
}

// Looks an entry up by its reference. entry needs room for five words and is left as it was when
// nothing is found; record is 0 then, and also when the entry found has an empty link word.
void b4RangeFind(int32_t a, int32_t b, int32_t ref, int32_t* record, int32_t* entry)
{
    *record = 0;
    if (!validRecord(a)) return;
    const int32_t s = firstRelated(a, b).first;
    if (s == 0 || !isAlternativeSet(s)) return;
    // The upgrade has to come before the lookup, because the positions used below assume entries
    // of six words.
    b4RangeUpgrade(s);
    const int32_t k = findRef(s, ref, entryCount(s));
    if (k < 0) return;
    const RangeWords w = rangeWordsAt(s, 6 * k + 1);
    std::copy(w.begin(), w.end(), entry);
    *record = m_a4sf1(s, 6 * k + 6);
}

int32_t b4RangeRemove(int32_t a, int32_t b, const int32_t* entry, int32_t c, int32_t d)
{
    if (!validRecord(a)) return kv::fail(1);
    const int32_t r = rangeRemove(a, b, entry, c, d);
    return r == 0 ? 0 : kv::fail(r);
}

KV_END_C
