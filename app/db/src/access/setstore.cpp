// Set store: the stored form, loading with repair, set numbers, the basic
// write, the reads, and the write-back at save.
//
// Invariants
//  - A slot is positive exactly when its set record exists in the scratch
//    database; -1 means the number is taken and not yet written.
//  - Every member of every set record has exactly one member-index entry
//    naming that set; b5put checks before it writes, so a refused put leaves
//    no half-written set.
//  - freeCount equals the number of 0 slots at or below the highest number.
//  - Routines that switch to the scratch database give the caller's back.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "db/services.h"
#include "db/setstore.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/record.h"
#include "hlwa4/variable.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "access_internal.h"
#include "setstore_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kWorkRecord = 1;
constexpr int32_t kGrowth = 500;
constexpr int32_t kSetsRead = 10000;   // members read at once by b5get2Sets
// The highest set number the slot table takes: far beyond the sets of any
// drawing, so that a damaged stored number cannot ask for gigabytes.
constexpr int32_t kMaxSetNumber = 1 << 24;

int32_t gRepairSwitch = 0;

// The stored list's record, 0 when the drawing has none.
int32_t storedList()
{
    const auto key = variableKey("集合");
    int32_t list = 0, got = 0;
    if (m_a4gvlp(kWorkRecord, 0, key.data(), 1, &list, 1, &got) != 0 || got != 1) return 0;
    return validRecord(list) ? list : 0;
}

// Drops every set without writing: set records, the index, the table.
void releaseStore()
{
    SetStore& s = store();
    const int32_t work = serviceSessionWorkDb();
    {
        CurrentDb db(work);
        for (int32_t slot : s.slots)
            if (slot > 0 && validRecord(slot)) m_a4finf(slot);
        if (s.indexHandle != 0) {
            m_k4adel(s.indexHandle);
            m_k4clos(s.indexHandle);
        }
        if (s.indexRecord != 0 && validRecord(s.indexRecord)) m_a4finf(s.indexRecord);
    }
    s.slots.clear();
    s.slots.shrink_to_fit();
    s.capacity = s.highest = s.freeCount = 0;
    s.indexRecord = s.indexHandle = 0;
}

// Opens the member index, making its control record the first time.
int32_t openIndex()
{
    SetStore& s = store();
    if (s.indexHandle != 0) return 0;
    int32_t control = 0;
    if (s.indexRecord == 0 || !validRecord(s.indexRecord)) {
        if (m_a4ckcb(&control) != 0 || control == 0) return 3;
        s.indexRecord = control;
    }
    if (m_k4open(&s.indexHandle, s.indexRecord, 0, 0, 0, "DIRECT", "OUTIN", 1, 1, 2, 26) != 0) {
        s.indexHandle = 0;
        return 3;
    }
    return 0;
}

// Writes set n's record (members checked by the caller) and opens the index.
int32_t writeSet(int32_t n, int32_t count, const int32_t* members)
{
    SetStore& s = store();
    const int32_t work = serviceSessionWorkDb();
    if (work == 0) return 3;
    CurrentDb db(work);
    int32_t& slot = s.slots[size_t(n - 1)];
    if (slot <= 0) {
        int32_t record = 0;
        if (m_a4cwk(&record) != 0 || record == 0) return 3;
        slot = record;
    }
    std::vector<int32_t> words{n, count};
    words.insert(words.end(), members, members + std::max(count, 0));
    m_a4pdn(slot, 1, static_cast<int32_t>(words.size()), words.data());
    m_a4pdsz(slot, static_cast<int32_t>(words.size()));
    return openIndex();
}

// The members of a stored list, sorted, each with the position of its set's
// number word in the list: a key of the member (biased so that the order of
// the keys is that of the int32s) above the position.
std::vector<uint64_t> sortedMembers(const std::vector<int32_t>& words)
{
    std::vector<uint64_t> keys;
    const auto n = static_cast<int64_t>(words.size());
    keys.reserve(size_t(std::max<int64_t>(n, 0)));
    for (int64_t p = 0; p + 1 < n;) {
        const int32_t k = words[size_t(p + 1)];
        if (k < 0 || k > n - p - 2) break;
        for (int32_t i = 0; i < k; ++i) {
            const uint32_t biased = static_cast<uint32_t>(words[size_t(p + 2 + i)]) ^ 0x80000000u;
            keys.push_back(uint64_t{biased} << 32 | uint64_t(p));
        }
        p += int64_t{k} + 2;
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

int32_t memberOf(uint64_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key >> 32) ^ 0x80000000u); }

// Loads the words of the stored list into the empty store; 0, or the first
// failure (1, 2, or 5 for a contradiction that the repair can mend). The
// sets before a failure stay loaded, their members in the index.
//
// The store is empty when a load begins, so a member is refused exactly when
// it came earlier in the list: the members are sorted once, which finds the
// first set that repeats one, and the index is filled in one pass from the
// sorted entries of the sets loaded instead of searched once per member.
int32_t loadWords(const std::vector<int32_t>& words)
{
    const std::vector<uint64_t> keys = sortedMembers(words);
    // The first set, by position, holding a member that came before.
    int64_t repeats = std::numeric_limits<int64_t>::max();
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i] >> 32 == keys[i - 1] >> 32) repeats = std::min(repeats, int64_t(keys[i] & 0xffffffffu));
    // Puts the index entries of the sets before position end.
    auto flush = [&](int64_t end) {
        const SetStore& s = store();
        if (s.indexHandle == 0) return true;
        std::vector<int32_t> entries;
        entries.reserve(2 * keys.size());
        for (const uint64_t key : keys) {
            const auto at = int64_t(key & 0xffffffffu);
            if (at >= end) continue;
            entries.push_back(memberOf(key));
            entries.push_back(words[size_t(at)]);
        }
        if (entries.empty()) return true;
        const auto count = static_cast<int32_t>(entries.size() / 2);
        const int32_t saved = azerr;
        const int32_t r = m_k4fill(s.indexHandle, entries.data(), count);
        azerr = saved;
        if (r == 0) return true;
        // An index the fill cannot take (one too tall for its block) is put
        // entry by entry, as edits put them.
        for (int32_t i = 0; i < count; ++i)
            if (m_k4fput(s.indexHandle, &entries[size_t(2 * i)], 1, &entries[size_t(2 * i)], "TO") != 0) return false;
        return true;
    };
    auto fail = [&](int32_t r, int64_t at) { return flush(at) ? r : 5; };
    const auto n = static_cast<int64_t>(words.size());
    for (int64_t p = 0; p < n;) {
        if (p + 1 >= n) return fail(5, p);  // a number without its count
        const int32_t number = words[size_t(p)], k = words[size_t(p + 1)];
        if (k < 0 || k > n - p - 2) return fail(5, p);
        int32_t id = number == std::numeric_limits<int32_t>::min() ? number : -number;
        if (b5TakeNumber(&id) != 0) return fail(1, p);
        // b5put's checks, in its order: the number, the scratch database,
        // then the members.
        const int32_t set = setNumberOf(id);
        if (set > store().highest || set <= 0 || serviceSessionWorkDb() == 0) return fail(2, p);
        if (p == repeats) {
            m_azext3("b5put", 1);
            return fail(5, p);
        }
        if (writeSet(set, k, k > 0 ? &words[size_t(p + 2)] : nullptr) != 0) return fail(2, p);
        p += int64_t{k} + 2;
    }
    return fail(0, n);
}

int32_t lookup(int32_t member, int32_t* number)
{
    const SetStore& s = store();
    *number = 0;
    if (s.indexHandle == 0) return 1;
    int32_t entry[2] = {0, 0};
    const int32_t saved = azerr;
    const int32_t r = m_k4fget(s.indexHandle, &member, 1, entry);
    azerr = saved;
    if (r != 0) return 1;
    *number = entry[1];
    return 0;
}

}  // namespace

SetStore& store()
{
    static SetStore s;
    return s;
}

int32_t memberIndexNumber(int32_t member)
{
    int32_t n = 0;
    return lookup(member, &n) == 0 ? n : 0;
}

SetStoreState setStoreState()
{
    const SetStore& s = store();
    return {s.capacity, s.highest, s.freeCount, s.indexRecord, s.indexHandle, s.loadedDb};
}

int32_t setSlot(int32_t n)
{
    const SetStore& s = store();
    return n >= 1 && n <= s.highest ? s.slots[size_t(n - 1)] : 0;
}

void setRepairSwitch(int32_t value) { gRepairSwitch = value; }

void growSlots(int32_t capacity)
{
    SetStore& s = store();
    if (capacity <= s.capacity) return;
    s.slots.resize(size_t(capacity), 0);
    s.capacity = capacity;
}

}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t b5init(void)
{
    SetStore& s = store();
    if (!s.slots.empty() || s.indexRecord != 0) releaseStore();
    if (gRepairSwitch != 0) b5repa();
    int32_t db = 0;
    m_a4qvcb(&db);
    const int32_t list = storedList();
    if (list != 0) {
        int32_t r = loadWords(recordWords(list));
        if (r == 5) {
            // A list that contradicts itself is mended and loaded again.
            releaseStore();
            b5repa();
            r = loadWords(recordWords(list));
            if (r == 0) {
                m_aziout1("b5init repaired", list);
                s.loadedDb = db;
                return kv::fail(3);
            }
        }
        if (r != 0) return kv::fail(r == 5 ? 2 : r);
    }
    s.loadedDb = db;
    return 0;
}

void b5repa(void)
{
    const int32_t list = storedList();
    if (list == 0) return;
    std::vector<int32_t> words = recordWords(list);
    if (words.empty()) return;
    // First pass: members that name no entity record, or were met before.
    std::vector<int32_t> kept, removed;
    std::set<int32_t> seen, numbers;
    const auto n = static_cast<int64_t>(words.size());
    for (int64_t p = 0; p < n;) {
        const int32_t number = words[size_t(p)];
        const int32_t k = p + 1 < n ? static_cast<int32_t>(std::clamp<int64_t>(words[size_t(p + 1)], 0, n - p - 2)) : 0;
        std::vector<int32_t> members;
        for (int32_t i = 0; i < k; ++i) {
            const int32_t m = words[size_t(p + 2 + i)];
            const bool entity = m <= 0 || (validRecord(m) && m_a4gcc(m) == 2);
            if (!entity || !seen.insert(m).second) {
                m_aziout1("NG", m);
                continue;
            }
            members.push_back(m);
        }
        p += int64_t{k} + 2;
        if (!numbers.insert(number).second) {
            // A second set of the same number: its members go free.
            for (int32_t m : members) {
                m_aziout1("NG", m);
                seen.erase(m);
            }
            continue;
        }
        if (members.empty()) {
            removed.push_back(number);
            continue;
        }
        kept.push_back(number);
        kept.push_back(static_cast<int32_t>(members.size()));
        kept.insert(kept.end(), members.begin(), members.end());
    }
    // Later passes: the set ids of removed sets, until nothing more empties.
    while (!removed.empty() && !kept.empty()) {
        m_aziout("ID", removed.data(), static_cast<int32_t>(removed.size()));
        const std::set<int32_t> gone(removed.begin(), removed.end());
        std::vector<int32_t> next, newRemoved;
        for (size_t p = 0; p < kept.size();) {
            const int32_t number = kept[p], k = kept[p + 1];
            std::vector<int32_t> members;
            for (int32_t i = 0; i < k; ++i) {
                const int32_t m = kept[p + 2 + size_t(i)];
                // INT32_MIN names no set number (and has no negation).
                if (m < 0 && m != std::numeric_limits<int32_t>::min() && gone.count(-m) != 0) continue;
                members.push_back(m);
            }
            p += size_t(k) + 2;
            if (members.empty()) {
                newRemoved.push_back(number);
                continue;
            }
            next.push_back(number);
            next.push_back(static_cast<int32_t>(members.size()));
            next.insert(next.end(), members.begin(), members.end());
        }
        kept = std::move(next);
        removed = std::move(newRemoved);
    }
    if (!kept.empty()) m_a4pdn(list, 1, static_cast<int32_t>(kept.size()), kept.data());
    m_a4pdsz(list, static_cast<int32_t>(kept.size()));
}

int32_t b5TakeNumber(int32_t* id)
{
    SetStore& s = store();
    if (*id > 0 || (*id != 0 && setNumberOf(*id) == 0)) return kv::fail(2);
    int32_t n = 0;
    if (*id == 0) {
        if (s.freeCount > 0) {
            for (int32_t i = 1; i <= s.highest && n == 0; ++i)
                if (s.slots[size_t(i - 1)] == 0) n = i;
            if (n == 0) return kv::fail(1);
            --s.freeCount;
        } else {
            if (s.highest >= s.capacity) growSlots(s.capacity + kGrowth);
            n = ++s.highest;
            s.slots[size_t(n - 1)] = 0;
        }
    } else {
        n = setNumberOf(*id);
        if (n > kMaxSetNumber) return kv::fail(2);
        if (s.capacity < n) growSlots(n + kGrowth);
        if (n <= s.highest) {
            if (s.slots[size_t(n - 1)] > 0) return kv::fail(3);
            if (s.slots[size_t(n - 1)] == 0) --s.freeCount;
            // A slot of -1 (taken, not written) is taken again as it is.
        } else {
            s.freeCount += n - s.highest - 1;
            std::fill(s.slots.begin() + s.highest, s.slots.begin() + n, 0);
            s.highest = n;
        }
    }
    s.slots[size_t(n - 1)] = -1;
    *id = -n;
    return 0;
}

int32_t b5put(int32_t id, int32_t count, const int32_t* members)
{
    SetStore& s = store();
    const int32_t n = setNumberOf(id);
    if (n > s.highest) return kv::fail(1);
    if (n <= 0) return kv::fail(2);
    if (serviceSessionWorkDb() == 0) return kv::fail(3);
    std::set<int32_t> listed;
    for (int32_t i = 0; i < count; ++i) {
        if (b5SetOf(members[i]) != 0 || !listed.insert(members[i]).second) {
            m_azext3("b5put", 1);
            return kv::fail(5);
        }
    }
    if (writeSet(n, count, members) != 0) return kv::fail(3);
    for (int32_t i = 0; i < count; ++i) {
        int32_t entry[2] = {members[i], n};
        if (m_k4fput(s.indexHandle, &members[i], 1, entry, "TO") != 0) return kv::fail(4);
    }
    return 0;
}

int32_t b5SetOf(int32_t member)
{
    const int32_t n = memberIndexNumber(member);
    return n != 0 ? -n : 0;
}

int32_t b5RootSetOf(int32_t member)
{
    std::set<int32_t> passed;
    int32_t last = 0;
    for (int32_t key = member;;) {
        const int32_t set = b5SetOf(key);
        if (set == 0) return last;
        if (!passed.insert(set).second) {
            m_aziout1("b5RootSetOf cycle", set);
            return last;
        }
        last = set;
        key = set;
    }
}

int32_t b5Members(int32_t id, int32_t* buffer, int32_t size, int32_t* count)
{
    const SetStore& s = store();
    *count = 0;
    const int32_t n = setNumberOf(id);
    if (n < 1 || n > s.highest || s.slots[size_t(n - 1)] == 0) return kv::fail(2);
    const int32_t slot = s.slots[size_t(n - 1)];
    if (slot < 0) return 0;
    CurrentDb db(serviceSessionWorkDb());
    const int32_t k = std::max(0, m_a4gdsz(slot) - 2);
    *count = k;
    if (k > size) return kv::fail(1);
    int32_t got = 0;
    if (k > 0) m_a4gdn(slot, 3, k, buffer, &got);
    return 0;
}

int32_t b5get2(int32_t id, int32_t* buffer, int32_t size, int32_t* count)
{
    *count = 0;
    std::vector<int32_t> queue;
    queue.reserve(size_t(std::max(size, 0)));
    size_t next = 0;
    int32_t kept = 0;
    for (int32_t set = id;;) {
        int32_t got = 0;
        if (const int32_t r = b5Members(set, buffer + kept, size - kept, &got); r != 0) {
            *count = kept;
            return r;
        }
        const int32_t base = kept;
        for (int32_t i = 0; i < got; ++i) {
            const int32_t m = buffer[base + i];
            if (m > 0) {
                buffer[kept++] = m;
            } else {
                if (static_cast<int32_t>(queue.size()) >= size) {
                    *count = kept;
                    return kv::fail(2);
                }
                queue.push_back(m);
            }
        }
        if (next >= queue.size()) break;
        set = queue[next++];
    }
    *count = kept;
    return 0;
}

int32_t b5get2Sets(int32_t id, int32_t* buffer, int32_t size, int32_t* count)
{
    *count = 0;
    std::vector<int32_t> members(kSetsRead);
    int32_t found = 0, next = 0;
    for (int32_t set = id;;) {
        int32_t got = 0;
        if (const int32_t r = b5Members(set, members.data(), kSetsRead, &got); r != 0) {
            *count = found;
            return r;
        }
        for (int32_t i = 0; i < got; ++i) {
            if (members[size_t(i)] >= 0) continue;
            if (found >= size) {
                *count = found;
                return kv::fail(2);
            }
            buffer[found++] = members[size_t(i)];
        }
        if (next >= found) break;
        set = buffer[next++];
    }
    *count = found;
    return 0;
}

int32_t b5term(int32_t mode)
{
    SetStore& s = store();
    int32_t result = 0;
    int32_t current = 0;
    m_a4qvcb(&current);
    const bool anySet = std::any_of(s.slots.begin(), s.slots.begin() + std::min<size_t>(s.slots.size(), size_t(std::max(s.highest, 0))),
                                    [](int32_t slot) { return slot > 0; });
    if ((mode & 1) != 0 && anySet) {
        const auto key = variableKey("集合");
        int32_t list = 0, got = 0;
        const bool present = m_a4gvlp(kWorkRecord, 0, key.data(), 1, &list, 1, &got) == 0 && got == 1;
        if (!present || !validRecord(list) || m_a4gcc(list) == 2) {
            if (present && validRecord(list) && m_a4gcc(list) == 2) m_a4finf(list);
            list = 0;
            if (m_a4cwk(&list) != 0 || list == 0) list = 0;
            else m_a4pvlp(kWorkRecord, 0, key.data(), 1, &list, 1);
        }
        if (list == 0) {
            result = 1;
        } else {
            std::vector<int32_t> words;
            {
                CurrentDb db(serviceSessionWorkDb());
                for (int32_t i = 0; i < s.highest; ++i) {
                    const int32_t slot = s.slots[size_t(i)];
                    if (slot <= 0) continue;
                    const std::vector<int32_t> w = recordWords(slot);
                    words.insert(words.end(), w.begin(), w.end());
                }
            }
            if (!words.empty()) m_a4pdn(list, 1, static_cast<int32_t>(words.size()), words.data());
            m_a4pdsz(list, static_cast<int32_t>(words.size()));
        }
    } else if ((mode & 1) != 0 && s.loadedDb != 0 && s.loadedDb == current) {
        // Every set of this drawing was deleted: they must not come back.
        if (const int32_t list = storedList(); list != 0 && m_a4gcc(list) != 2) m_a4pdsz(list, 0);
    }
    if ((mode & 2) != 0) {
        releaseStore();
        s.loadedDb = 0;
    }
    return result == 0 ? 0 : kv::fail(result);
}

KV_END_C
