// Set search and copy, the second set store and the sheet-group set.
//
// Invariants
//  - At most one second store; the live store is the primary one unless
//    b5OpenSecond or b5SwapStore(1) made the second one live.
//  - b5copy makes the database and store live at its call live again on
//    every way out.
#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include "db/setcopy.h"
#include "db/setstore.h"
#include "hlwa4/namedset.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "access_internal.h"
#include "setstore_internal.h"

namespace kv::db {
namespace {

// Finds the sets that hold given records and copies them, within one store or between the primary
// and a second one. Only one store is live, the one store() returns; the other waits in spare, and
// b5SwapStore exchanges them. Reading or creating sets on the other side therefore needs both the
// active database and the live store switched. A copy first collects the complete sets with
// findSets, then creates them inner sets first. The sheet-group functions work separately on one
// named set, whose members are found by name.
struct SecondStore {
    int32_t db = 0;    // 0 while none is open
    int32_t live = 0;  // 0 primary, 1 second
    // Holds whichever store is not live, so after a swap to the second store this is the primary
    // one.
    SetStore spare;
};
SecondStore& second()
{
    static SecondStore s;
    return s;
}

// The members of a set, growing the buffer by 100 while it is too small.
int32_t readMembers(int32_t set, std::vector<int32_t>& out)
{
    out.resize(std::max<size_t>(out.size(), 100));
    for (;;) {
        int32_t count = 0;
        const int32_t r = b5Members(set, out.data(), static_cast<int32_t>(out.size()), &count);
        if (r == 1) {
            // Grows by 100 or to the reported count, whichever is larger, so one retry is enough
            // when the count gives the full size.
            out.resize(std::max(out.size() + 100, size_t(count)));
            continue;
        }
        if (r != 0) return r;
        out.resize(size_t(count));
        return 0;
    }
}

// Works outward from the records: each round looks up the sets of the current ids, and new sets
// become the ids of the next round. Negative members are sets, positive ones records. With ids 5
// and 6, a set {5, 7} is accepted by kind 0, dropped by kind 1 and ends kind 2 with -1.
int32_t findSets(int32_t kind, const int32_t* ids, int32_t n, int32_t* out, int32_t size, int32_t* count)
{
    *count = 0;
    const std::unordered_set<int32_t> given(ids, ids + std::max(n, 0));
    std::vector<int32_t> list(ids, ids + std::max(n, 0)), members;
    int32_t f = 0;
    auto found = [&](int32_t s) { return std::find(out, out + f, s) != out + f; };
    while (!list.empty()) {
        std::vector<int32_t> added;
        for (int32_t id : list) {
            const int32_t s = b5SetOf(id);
            if (s == 0 || found(s)) continue;
            // Result 1 asks for a larger array; copySets and b5fidAll grow theirs by 100 and start
            // over.
            if (f == size) {
                *count = f;
                return 1;
            }
            out[f++] = s;
            if (readMembers(s, members) != 0) continue;
            if (kind != 0) {
                // Only records are judged here. A nested set may not have been found yet, so the
                // closing loop checks those once the search is complete.
                const bool foreign = std::any_of(members.begin(), members.end(),
                                                 [&](int32_t m) { return m > 0 && m != id && given.count(m) == 0; });
                if (foreign) {
                    if (kind == 2) {
                        *count = f;
                        return -1;
                    }
                    // The rejected set was the last one stored, so stepping back removes it. It is
                    // not searched further outward either.
                    --f;
                    continue;
                }
            }
            added.push_back(s);
        }
        list = std::move(added);
    }
    *count = f;
    if (kind == 0) return 0;
    for (int32_t i = 0; i < f; ++i) {
        if (readMembers(out[i], members) != 0) return 1;
        for (int32_t m : members)
            if (m < 0 && !found(m)) return -1;
    }
    return 0;
}

int32_t copySets(int32_t a, const int32_t* ids, int32_t n, int32_t b)
{
    SecondStore& sec = second();
    int32_t from = sec.live, to = sec.live;
    if (a != 0 || b != 0) {
        // The primary store is in spare while the second one is live.
        const int32_t primaryDb = sec.live == 0 ? store().loadedDb : sec.spare.loadedDb;
        // A source equal to the second store's database copies second to primary; otherwise the
        // source must be the primary database and the target the second one. With both databases 0
        // the copy stays in the live store.
        if (a != 0 && a == sec.db) {
            if (primaryDb != b && primaryDb != 0) return 2;
            from = 1;
            to = 0;
        } else {
            if (primaryDb == 0 && sec.db == 0) return 0;
            if (a != primaryDb || b != sec.db || b == 0) return 2;
            from = 0;
            to = 1;
        }
    }
    if (a != 0) {
        makeActive(a);
        b5SwapStore(from);
    }
    std::vector<int32_t> sets(size_t(2 * std::max(n, 0) + 100));
    int32_t f = 0;
    for (;;) {
        const int32_t r = findSets(2, ids, n, sets.data(), static_cast<int32_t>(sets.size()), &f);
        if (r == 1) {
            sets.resize(sets.size() + 100);
            continue;
        }
        if (r != 0) return r;
        break;
    }
    // Zero marks a set that has not been copied yet.
    std::vector<int32_t> copies(size_t(f), 0), members;
    // Repeats until a pass copies nothing, because a set can only be built once its nested sets
    // have copies. If {-1, 7} comes before set -1, the first pass skips it and copies -1, and the
    // second pass copies the outer set.
    for (bool progress = true; progress;) {
        progress = false;
        for (int32_t i = 0; i < f; ++i) {
            if (copies[size_t(i)] != 0) continue;
            if (readMembers(sets[size_t(i)], members) != 0) continue;
            std::vector<int32_t> translated;
            bool waits = false;
            for (int32_t m : members) {
                if (m > 0) {
                    // The source record's field 4 must hold the negated number of its copy: -812
                    // puts 812 in the new set. Records that are invalid or lack such a value are
                    // left out without an error.
                    const int32_t w = validRecord(m) ? m_a4gc(m, 4) : 0;
                    if (w < 0) translated.push_back(-w);
                    continue;
                }
                const auto at = std::find(sets.begin(), sets.begin() + f, m);
                if (at == sets.begin() + f) return 3;
                const int32_t c = copies[size_t(at - sets.begin())];
                if (c == 0) {
                    waits = true;
                    break;
                }
                translated.push_back(c);
            }
            if (waits) continue;
            // Only the creation runs on the target side. The source is made active again at once,
            // even before the result is tested, because the next members are read there.
            if (a != 0) {
                makeActive(b);
                b5SwapStore(to);
            }
            int32_t id = 0;
            const int32_t r = b5NewSet(&id, static_cast<int32_t>(translated.size()), translated.data());
            if (a != 0) {
                makeActive(a);
                b5SwapStore(from);
            }
            if (r != 0) return r;
            copies[size_t(i)] = id;
            progress = true;
        }
    }
    return 0;
}

constexpr char kSheetGroups[] = "%&SheetGr";
// Counts the bytes of the name above without its terminator; the two must change together.
constexpr int32_t kSheetGroupsLength = 9;
int32_t gSheetDb = 0, gSheetSet = 0;

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t b5fid(int32_t kind, const int32_t* ids, int32_t n, int32_t* sets, int32_t size, int32_t* count)
{
    const int32_t r = findSets(kind, ids, n, sets, size, count);
    return r == 0 ? 0 : kv::fail(r);
}

int32_t b5copy(int32_t source, const int32_t* ids, int32_t n, int32_t target)
{
    // Both are noted before copySets, which may return while the other database and store are
    // active.
    const int32_t db = activeDatabase(), live = second().live;
    const int32_t r = copySets(source, ids, n, target);
    makeActive(db);
    b5SwapStore(live);
    return r == 0 ? 0 : kv::fail(r);
}

// Runs the strict search for its result alone: 0 means the records form complete sets, and the
// sets found are discarded.
int32_t b5fidAll(const int32_t* ids, int32_t n)
{
    std::vector<int32_t> sets(size_t(2 * std::max(n, 0) + 100));
    for (;;) {
        int32_t count = 0;
        const int32_t r = findSets(2, ids, n, sets.data(), static_cast<int32_t>(sets.size()), &count);
        if (r == 1) {
            sets.resize(sets.size() + 100);
            continue;
        }
        return r == 0 ? 0 : kv::fail(r);
    }
}

int32_t b5OpenSecond(void)
{
    SecondStore& sec = second();
    if (sec.db != 0) return kv::fail(1);
    const int32_t db = activeDatabase();
    // The second store is opened for the active database, so the caller must first switch to one
    // other than the live store's.
    if (db == store().loadedDb) return kv::fail(2);
    // The primary store is set aside before b5init fills an empty one in its place. On failure it
    // is moved back, and sec.db, still 0, shows that none is open.
    sec.spare = std::move(store());
    store() = SetStore{};
    const int32_t r = b5init();
    if (r != 0 && r != 3) {
        b5term(2);
        store() = std::move(sec.spare);
        sec.spare = SetStore{};
        return kv::fail(3);
    }
    sec.db = db;
    sec.live = 1;
    return 0;
}

int32_t b5CloseSecond(int32_t mode)
{
    SecondStore& sec = second();
    if (sec.db == 0) return kv::fail(1);
    // b5term works on the live store, so the second store and its database are both brought
    // forward first. The primary store returns afterwards, but no switch back to its database
    // follows here.
    makeActive(sec.db);
    if (sec.live == 0) b5SwapStore(1);
    b5term(mode | 2);
    store() = std::move(sec.spare);
    sec.spare = SetStore{};
    sec.db = 0;
    sec.live = 0;
    return 0;
}

void b5SwapStore(int32_t which)
{
    SecondStore& sec = second();
    // Asking for the store that is already live, for an unknown one or without a second store does
    // nothing, so callers such as b5copy need not check first.
    if (sec.db == 0 || which == sec.live || (which != 0 && which != 1)) return;
    std::swap(store(), sec.spare);
    sec.live = which;
}

int32_t b5SessionBegin(void) { return b5OpenSecond(); }

// Only the lowest bit is passed on; b5CloseSecond adds 2, so b5term receives 2 or 3.
int32_t b5SessionEnd(int32_t disposition) { return b5CloseSecond(disposition & 1); }

void b5SessionSetMode(int32_t mode)
{
    if (mode == 1 || mode == 2) b5SwapStore(mode == 1 ? 1 : 0);
}

void b5RekeyDb(int32_t oldDb, int32_t newDb)
{
    SecondStore& sec = second();
    // Finds the primary store wherever it is at the moment. The second store's own database number
    // is not changed.
    SetStore& primary = sec.live == 0 ? store() : sec.spare;
    if (primary.loadedDb == oldDb) primary.loadedDb = newDb;
}

int32_t b5SetCount(void)
{
    const SetStore& s = store();
    // With a highest number of 12 and 3 free ones the count is 9; a store without capacity counts
    // as empty.
    return s.capacity == 0 ? 0 : s.highest - s.freeCount;
}

void b4SheetGroupName(int32_t mode, int32_t* db, int32_t* set)
{
    *db = activeDatabase();
    *set = 0;
    m_a5iqsi(kSheetGroups, kSheetGroupsLength, set);
    // Mode 1 creates the set when none is found. b4SheetGroupGet uses that mode, so even a lookup
    // by b5sgid can create it.
    if (*set == 0 && mode == 1) m_a5cs(kSheetGroups, kSheetGroupsLength, 2, set);
    gSheetDb = *db;
    gSheetSet = *set;
}

void b4SheetGroupGet(int32_t* db, int32_t* set) { b4SheetGroupName(1, db, set); }

void b5sgid(const char* name, int32_t length, int32_t* record)
{
    *record = 0;
    int32_t db = 0, set = 0;
    b4SheetGroupGet(&db, &set);
    if (set == 0 || length < 0) return;
    std::vector<char> buffer(size_t(length) + 2);
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sg(set, ids, 100, &n, &cursor);
        // The second bound keeps the loop inside ids if the reported count exceeds the array.
        for (int32_t i = 0; i < n && i < 100; ++i) {
            int32_t got = 0;
            // One byte more than asked shows a longer name.
            const int32_t r = m_a5gnam(ids[i], buffer.data(), length + 1, &got);
            // Asking for length + 1 bytes makes a longer name report a different length, so a mere
            // prefix does not match.
            if (r == 0 && got == length && std::memcmp(buffer.data(), name, size_t(length)) == 0) {
                *record = ids[i];
                return;
            }
        }
    } while (cursor != 0 && n > 0);
}

int32_t b4SheetGroupAdd(const char* name, int32_t length, int32_t* record)
{
    *record = 0;
    int32_t db = 0, set = 0;
    b4SheetGroupGet(&db, &set);
    if (set == 0) return kv::fail(2);
    int32_t existing = 0;
    b5sgid(name, length, &existing);
    // A name already in use is an error, yet the caller still receives the existing record in
    // addition to code 10.
    if (existing != 0) {
        *record = existing;
        return kv::fail(10);
    }
    int32_t id = 0;
    if (m_a4ci(set, &id) != 0 || id == 0) return kv::fail(2);
    m_a5pnam(id, name, length);
    *record = id;
    return 0;
}

int32_t b4StubGetMode(void) { return 0; }
void b4StubSetMode(int32_t) {}

KV_END_C
