// Keyed and ranged alternative sets: selection keys, conditions, the
// choice of an alternative, the legacy upgrade, and the entry of a record.
//
// Invariants
//  - Every entry walk stays inside the set's data words, whatever its
//    condition counts say.
//  - A ranged set is upgraded from its legacy 5-word form before any of
//    its entries is read.
//  - The selection keys hold at most two values.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "db/altsets.h"
#include "db/figureread.h"
#include "db/options.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace kv::db {
namespace {

// Picks the member of an alternative set that applies, either by evaluating option conditions
// (subkind 3) or by matching selection keys and ranges (the other subkinds), and answers the
// reverse question of which entry or range holds a given record. b4ksf is the forward path: it
// uses the keys last stored by b4SetSelectKeys, while conditions ask for the current option
// values. The reverse routines first find the set through the record's default relation and then
// compare the first member behind each link word. Both five-word and six-word ranged sets exist,
// so b4RangeUpgrade may rewrite a set during what looks like a lookup.
constexpr int32_t kAnd = 114, kOr = 115;
constexpr int32_t kStackValues = 20;
constexpr int32_t kCode103 = 103;
constexpr int32_t kComposite = 48;
// The words of a task figure option element.
constexpr int32_t kOptionWords = 22;

struct SelectionKeys {
    int32_t count = 0;
    int32_t key[2] = {0, 0};
};
SelectionKeys gKeys;
// The ranged-lookup mode a screen restore sets and a screen save records
// (0 or 1); its changes are undo steps of this layer.
int32_t gRangedMode = 1;

// One six-word entry of a ranged set. A bound of 0 is open, as is azimin for from and azimax for
// to.
struct RangeEntry {
    int32_t k0, k1, from, to, ref, link, position;   // position: data word of the link word
};

std::vector<RangeEntry> rangeEntries(int32_t set)
{
    const std::vector<int32_t> w = recordWords(set);
    std::vector<RangeEntry> out;
    // Only whole entries are taken, so a shorter tail is dropped and a five-word set yields
    // nothing. Positions count from 1: the entry at p = 6 has its link in data word 12.
    for (size_t p = 0; p + 6 <= w.size(); p += 6)
        out.push_back({w[p], w[p + 1], w[p + 2], w[p + 3], w[p + 4], w[p + 5], static_cast<int32_t>(p + 6)});
    return out;
}

bool openLow(int32_t from) { return from == 0 || from == azimin; }
bool openHigh(int32_t to) { return to == 0 || to == azimax; }

// The first type-10 record of kind 2 among those related to x through its
// default relation.
int32_t holdingSet(int32_t x)
{
    // Ids come in batches of 100. The n > 0 test ends the loop even if an empty batch leaves the
    // cursor set.
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sf(x, 0, ids, 100, &n, &cursor);
        for (int32_t i = 0; i < n; ++i)
            if (isAlternativeSet(ids[i])) return ids[i];
    } while (cursor != 0 && n > 0);
    return 0;
}

// Whether record m's default relation lists s.
bool pointsBack(int32_t m, int32_t s)
{
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sf(m, 0, ids, 100, &n, &cursor);
        for (int32_t i = 0; i < n; ++i)
            if (ids[i] == s) return true;
    } while (cursor != 0 && n > 0);
    return false;
}

}  // namespace

bool isAlternativeSet(int32_t id) { return validRecord(id) && m_a4gcc(id) == 10 && m_a4gc(id, 12) == 2; }
bool isFigureRecord(int32_t id) { return validRecord(id) && m_a4gcc(id) == 10 && m_a4gc(id, 12) == 1; }

// Returns the figure that an option element wraps, or 0. A plain record of code 103 reaches it
// through relation 5; a composite (48 or 10048) has to be opened, because the option element is
// the first thing in its stream.
int32_t optionWrapped(int32_t id)
{
    if (!isFigureRecord(id)) return 0;
    const int32_t code = m_a4gc(id, 13);
    if (code == kCode103) return m_a4sf1(id, 5);
    if (code != kComposite && code != kComposite + 10000) return 0;
    // The composite's stream, read as stored, up to the wrapped figure.
    ReadSettingsScope scope;
    ReadSettings settings = readSettings();
    settings.target = 0;
    setReadSettings(settings);
    std::array<double, kOptionWords> e{};
    int32_t n = 0, cursor = 0;
    // The read is only a probe, so whatever error it leaves in azerr must not reach the caller.
    const int32_t saved = azerr;
    const int32_t r = a7ReadFigure(id, e.data(), kOptionWords, &n, &cursor);
    azerr = saved;
    // Status 1 is accepted as well as 0, since only the start of the stream matters. The three
    // head integers take 12 bytes, hence the minimum of two 8-byte words.
    if ((r != 0 && r != 1) || n < 2) return 0;
    int32_t head[3] = {};
    std::memcpy(head, e.data(), sizeof head);
    if (head[0] != kCode103 || head[1] < 2 || !validRecord(head[2])) return 0;
    return head[2];
}

void linkMembers(int32_t record, int32_t linkValue, int32_t* ids, int32_t room, int32_t* count, int32_t* cursor)
{
    *count = 0;
    if (!validRecord(linkValue)) {
        *cursor = 0;   // a link word that names no record stands for nothing
        return;
    }
    m_a4sfd(record, linkValue, ids, room, count, cursor);
}

// Asks for a single id, so further members behind the same link are ignored; the reverse lookups
// therefore match a record only when it comes first.
int32_t firstMember(int32_t record, int32_t linkValue)
{
    int32_t id = 0, n = 0, cursor = 0;
    linkMembers(record, linkValue, &id, 1, &n, &cursor);
    return n > 0 ? id : 0;
}


// Unlike b4SetRangedMode, this registers no undo step.
void resetRangedMode() { gRangedMode = 1; }

}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

void b4SetRangedMode(int32_t mode)
{
    const int32_t previous = gRangedMode;
    gRangedMode = mode != 0 ? 1 : 0;
    // The replaced value is what gets registered. Undoing comes back through this function, so the
    // undo itself registers the value it replaces.
    serviceUndoAddRestore(b4RangedModeUndo, &previous, 1);
}

int32_t b4GetRangedMode(void) { return gRangedMode; }

int32_t b4RangedModeUndo(const int32_t* words, int32_t count)
{
    if (words && count >= 1) b4SetRangedMode(words[0]);
    return 0;
}

void b4SetSelectKeys(const int32_t* keys, int32_t count)
{
    // Extra keys are ignored and a negative count clears the selection. Old values stay in the
    // array, so count must be consulted before a key is used.
    gKeys.count = std::clamp(count, 0, 2);
    for (int32_t i = 0; i < gKeys.count; ++i) gKeys.key[i] = keys[i];
}

void b4GetSelectKeys(int32_t* keys, int32_t room, int32_t* count)
{
    *count = std::min(gKeys.count, std::max(room, 0));
    for (int32_t i = 0; i < *count; ++i) keys[i] = gKeys.key[i];
}

// Evaluates a postfix condition of word pairs: [option, key] pushes 1 or 0, and [0, 114] or [0,
// 115] joins the top two values by and / or. For example 5,1, 6,2, 0,114 is 1 only if both options
// match. Returns 1 when more than 20 values pile up and 2 for a malformed condition, which
// includes an empty one.
int32_t b4CondEval(const int32_t* words, int32_t length, int32_t* value)
{
    *value = 0;
    std::array<int32_t, kStackValues> stack{};
    int32_t top = 0;
    for (int32_t i = 0; i + 1 < length; i += 2) {
        const int32_t a = words[i], b = words[i + 1];
        if (a > 0) {
            if (top >= kStackValues) return 1;
            const int32_t saved = azerr;
            int32_t key = 0;
            // An option whose current key cannot be obtained counts as matching.
            stack[size_t(top++)] = b4OptCurrent(a, &key) != 0 ? 1 : key == b ? 1 : 0;
            azerr = saved;
        } else if (a == 0) {
            if (top < 2 || (b != kAnd && b != kOr)) return 2;
            const int32_t x = stack[size_t(top - 2)], y = stack[size_t(top - 1)];
            stack[size_t(top - 2)] = b == kAnd ? x * y : std::max(x, y);
            --top;
        }
    }
    if (top != 1) return 2;
    *value = stack[0];
    return 0;
}

// Resolves what a reaches through r. A first related record that is not an alternative set is
// itself the result. That case and subkind 3 leave range and keys untouched, so callers can rely
// on them only for ranged sets.
int32_t b4ksf(int32_t a, int32_t r, int32_t* range, int32_t* keys, int32_t* result, int32_t* cursor)
{
    *result = 0;
    int32_t s = 0, n = 0, first = 0;
    // The local cursor keeps this one-record probe from disturbing the caller's cursor.
    m_a4sf(a, r, &s, 1, &n, &first);
    if (n < 1 || s == 0) return 0;
    if (!isAlternativeSet(s)) return *result = s;
    if (m_a4gc(s, 13) == 3) {
        if (b4OptSwitchGet() == 0) {
            int32_t list = 0, key = 0, id = 0, count = 0;
            b4FirstRelatedKeyed(a, r, &list, &key, &id, 1, &count, cursor);
            return *result = count > 0 ? id : 0;
        }
        const std::vector<int32_t> w = recordWords(s);
        for (size_t p = 0; p < w.size();) {
            const int32_t c = w[p];
            // An entry is [c, c condition words, link]. With c = 4 the link is at p + 5 and the
            // next entry at p + 6. A count that is negative or would put the link past the data
            // ends the walk.
            if (c < 0 || p + size_t(c) + 1 >= w.size()) break;
            int32_t value = 0;
            // A condition that fails to evaluate is passed over like a false one; the first true
            // one wins. If none is true, the set itself is returned.
            if (b4CondEval(&w[p + 1], c, &value) == 0 && value == 1) {
                int32_t id = 0, count = 0;
                linkMembers(s, w[p + size_t(c) + 1], &id, 1, &count, cursor);
                return *result = count > 0 ? id : 0;
            }
            p += size_t(c) + 2;
        }
        return *result = s;
    }
    range[0] = azimin;
    range[1] = azimax;
    keys[0] = keys[1] = 0;
    // With no keys selected the range stays fully open. If the related record is wrapped by an
    // option figure, the wrapper is returned in its place.
    if (gKeys.count == 0) {
        int32_t x = 0;
        b4FirstRelated(a, r, &x);
        const int32_t up = defaultRelated(x);
        if (isFigureRecord(up) && (m_a4gc(up, 13) == kCode103 || optionWrapped(up) != 0)) x = up;
        return *result = x;
    }
    b4RangeUpgrade(s);
    const std::vector<RangeEntry> entries = rangeEntries(s);
    if (entries.empty()) return 0;
    const int32_t key0 = gKeys.key[0], key1 = gKeys.key[1];
    // -1 means no bound has decided yet, 1 that a start below key0 was found, 0 that the bounds
    // exclude a result.
    int32_t flag = -1;
    for (const RangeEntry& e : entries) {
        if (e.k0 == azimax || openLow(e.from)) continue;
        if (range[0] == azimin) {
            range[0] = e.from;
            if (e.from < key0) flag = 1;
        } else if (e.from < key0 && range[0] < e.from) {
            range[0] = e.from;
            flag = 1;
        }
    }
    // The last entry is the fallback when nothing hits. It may be one with k0 = azimax, which the
    // loop below passes over.
    size_t chosen = entries.size() - 1;
    for (size_t i = 0; i < entries.size(); ++i) {
        const RangeEntry& e = entries[i];
        if (e.k0 == azimax) continue;
        if (!openHigh(e.to) && range[1] == azimax) {
            if (range[0] < e.to) {
                range[1] = e.to;
                // With a start of 10, an end of 20 and key0 = 25, the range becomes 10 to 20 and
                // the flag 0, so no member is returned although range is filled.
                if (e.to < key0) flag = 0;
            } else if (key0 < range[0]) {
                range[0] = azimin;
                range[1] = e.to;
                flag = 0;
            }
        }
        // Two keys must both match exactly; a single key is compared by order, so the first entry
        // reaching it wins and entry order matters.
        const bool hit = gKeys.count >= 2 ? e.k0 == key0 && e.k1 == key1 : e.k0 > key0 || e.k1 >= key0;
        if (hit) {
            chosen = i;
            break;
        }
    }
    if (flag == 0) return 0;
    const RangeEntry& c = entries[chosen];
    int32_t id = 0, count = 0;
    linkMembers(s, c.link, &id, 1, &count, cursor);
    *result = count > 0 ? id : 0;
    keys[0] = c.k0;
    keys[1] = c.k1;
    // With the flag undecided, a later entry that starts below key0 withdraws the choice; the
    // entry's keys are still reported.
    if (flag == -1)
        for (size_t i = chosen + 1; i < entries.size(); ++i)
            if (!openLow(entries[i].from) && entries[i].from < key0) *result = 0;
    return *result;
}

int32_t b4ksfFirst(int32_t a, int32_t r, int32_t* range, int32_t* keys, int32_t* result)
{
    int32_t cursor = 0;
    return b4ksf(a, r, range, keys, result, &cursor);
}

// Rewrites [from, to, ref1, ref2, link] as one or two six-word entries. Two different references
// split the range: from 10, to 50 becomes 10 to open for the first and open to 50 for the second,
// both linked to the same member. Only a size of 5 is treated as the old form, so repeated calls
// do nothing.
void b4RangeUpgrade(int32_t s)
{
    if (!validRecord(s) || m_a4gdsz(s) != 5) return;
    int32_t w[5] = {}, got = 0;
    m_a4gdn(s, 1, 5, w, &got);
    const int32_t from = w[0], to = w[1];
    int32_t ref1 = w[2], ref2 = w[3];
    // The member is taken over only when it points back at the set: a
    // damaged word 5 is dropped, never unlinked.
    int32_t m = validRecord(m_a4gdx(s, 5)) ? m_a4sf1(s, 5) : 0;
    if (m != 0 && (!validRecord(m) || m_a4gcc(m) != 10 || !pointsBack(m, s))) m = 0;
    // Must come before the rewrite, since word 5 becomes the reference of the first entry.
    if (m != 0) m_a4d(s, 5, m, 0);
    if (ref1 == 0) ref1 = ref2;
    auto keysOf = [](int32_t ref, int32_t* k) {
        const int32_t attr = recordType(ref) == 2 ? m_a4sf1(ref, 6) : 0;
        k[0] = validRecord(attr) ? m_a4gdx(attr, 1) : 0;
        k[1] = validRecord(attr) ? m_a4gdx(attr, 2) : 0;
    };
    int32_t k[2];
    keysOf(ref1, k);
    if (ref2 == 0 || ref1 == ref2) {
        const int32_t entry[5] = {k[0], k[1], from, to, ref1};
        m_a4pdn(s, 1, 5, entry);
        if (m != 0) m_a4l(s, 6, m, 0);
        else m_a4pdsz(s, 6);
        return;
    }
    int32_t k2[2];
    keysOf(ref2, k2);
    const int32_t first[5] = {k[0], k[1], from, 0, ref1};
    const int32_t second[5] = {k2[0], k2[1], 0, to, ref2};
    m_a4pdn(s, 1, 5, first);
    m_a4pdn(s, 7, 5, second);
    if (m != 0) {
        m_a4l(s, 6, m, 0);
        m_a4l(s, 12, m, 0);
    } else {
        m_a4pdsz(s, 12);
    }
}

// Returns the subkind of the set holding x, with 0 reported as 1, and narrows range over the
// entries whose first member is x. For subkinds of 2 and up range is not written. The comparison
// key comes from the window scope, not from the selection keys.
int32_t b4RangeOfRecord(int32_t x, int32_t* range, int32_t* status)
{
    *status = 0;
    if (!isFigureRecord(x)) return 0;
    const int32_t s = holdingSet(x);
    if (s == 0) return 0;
    const int32_t subkind = m_a4gc(s, 13);
    const int32_t result = subkind == 0 ? 1 : subkind;
    if (subkind >= 2) return result;
    b4RangeUpgrade(s);
    range[0] = azimin;
    range[1] = azimax;
    int32_t scope[2] = {0, 0}, n = 0;
    serviceWinDbScope(0, scope, &n);
    if (n < 1) return result;
    const int32_t key0 = scope[0];
    std::vector<RangeEntry> mine;
    for (const RangeEntry& e : rangeEntries(s))
        if (firstMember(s, e.link) == x) mine.push_back(e);
    for (const RangeEntry& e : mine) {
        if (openLow(e.from)) continue;
        if (range[0] == azimin) range[0] = e.from;
        else if (e.from < key0 && range[0] < e.from) range[0] = e.from;
    }
    for (const RangeEntry& e : mine) {
        *status = 2;
        if (openHigh(e.to)) continue;
        // The nearest end above the start wins, so with a start of 10, ends 50 and 30 give 30.
        if (range[0] < e.to && e.to < range[1]) range[1] = e.to;
        if (range[0] >= e.to && key0 < range[0]) {
            range[0] = azimin;
            range[1] = e.to;
        }
    }
    return result;
}

// Copies out the entry that leads to x: the bare condition words for subkind 3, otherwise the two
// keys, both bounds and the reference. The words buffer has to take the whole condition, whose
// length is reported only through count.
int32_t b4EntryOfRecord(int32_t x, int32_t* words, int32_t* count)
{
    *count = 0;
    if (!isFigureRecord(x)) return 0;
    const int32_t s = holdingSet(x);
    if (s == 0) return 0;
    const int32_t subkind = m_a4gc(s, 13);
    if (subkind == 3) {
        const std::vector<int32_t> w = recordWords(s);
        for (size_t p = 0; p < w.size();) {
            const int32_t c = w[p];
            if (c < 0 || p + size_t(c) + 1 >= w.size()) break;
            if (firstMember(s, w[p + size_t(c) + 1]) == x) {
                std::copy(w.begin() + std::ptrdiff_t(p + 1), w.begin() + std::ptrdiff_t(p + 1 + size_t(c)), words);
                *count = c;
                return 3;
            }
            p += size_t(c) + 2;
        }
        return subkind;
    }
    const int32_t result = subkind == 0 ? 1 : subkind;
    b4RangeUpgrade(s);
    for (const RangeEntry& e : rangeEntries(s)) {
        if (firstMember(s, e.link) != x) continue;
        const int32_t entry[5] = {e.k0, e.k1, e.from, e.to, e.ref};
        std::copy(entry, entry + 5, words);
        *count = 5;
        // Without selection keys the first match is final. With them the search goes on past
        // entries failing this test, each match overwriting the last, so the final match remains
        // if none passes.
        if (gKeys.count == 0 || e.k0 > gKeys.key[0] || e.k1 > gKeys.key[0]) return result;
    }
    return result;
}

// Finds the entry valid at v whose first member is an option figure wrapping rec. Both bounds are
// inclusive: with entries 10 to 20 and 20 to 30, v = 20 tries the first one first. On success
// range gets the bounds as stored, so an open one may read 0.
int32_t b4MotionRecordAt(int32_t rec, int32_t v, int32_t c, int32_t* motion, int32_t* range)
{
    *motion = 0;
    range[0] = azimin;
    range[1] = azimax;
    if (c < 1 || !isFigureRecord(rec)) return 0;
    const int32_t s = holdingSet(rec);
    if (s == 0 || m_a4gc(s, 13) == 3) return 0;
    for (const RangeEntry& e : rangeEntries(s)) {
        if (e.k0 == azimax) continue;
        if (!openLow(e.from) && v < e.from) continue;
        if (!openHigh(e.to) && v > e.to) continue;
        const int32_t m = firstMember(s, e.link);
        if (optionWrapped(m) != rec) continue;
        *motion = m;
        range[0] = e.from;
        range[1] = e.to;
        return m;
    }
    return 0;
}

KV_END_C
