// The record-copy session: its databases, the queue with its overflow
// record and read window, and the visit marks in prefix word 4.
//
// Invariants
//  - The overflow record's words followed by the memory queue are the whole
//    queue in the order the entries were added.
//  - A record is in the queue at most once as a positive entry: its prefix
//    word 4 is negative from its add until it is unmarked.
//  - ovRead never exceeds ovWritten; readPos never exceeds count.
//  - The append and read cursors name where overflow words ovWritten + 1
//    and ovRead + 1 lie in the overflow record's chain (cell 0: found from
//    its first cell); they live in memory only and go with the record or
//    whenever the count they follow moves another way.
//  - Routines that switch the current database give the caller's back.
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "db/copyqueue.h"
#include "db/relations.h"
#include "db/services.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/relation.h"
#include "hlwa4/record.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace kv::db {
namespace {

struct Session {
    int32_t source = 0, target = 0, crossing = 0, home = 0;
    std::array<int32_t, kCopyQueueWords> queue{};
    int32_t readPos = 0, count = 0;
    int32_t overflow = 0, overflowDb = 0;
    int64_t ovRead = 0, ovWritten = 0;
    // Without them every spill and every window walks the chain from its
    // first cell, which made long queues quadratic.
    std::array<int32_t, 2> appendAt{}, readAt{};
    std::array<int32_t, kCopyQueueWords> window{};
    int32_t winStart = 0, winEnd = 0;
    int32_t entityList = 0, entityCount = 0;
    int32_t copiedList = 0, copiedCount = 0;
    bool open = false;
    // Prefix word 4 of a queued record names its copy only from the end of
    // pass 1 until the queue is unmarked; before, it holds the visit mark.
    bool copiesMade = false;
    bool failSpill = false;
    int32_t limit = kCopyQueueWords;   // smaller only in tests
    std::vector<std::pair<int32_t, int32_t>> deferredMembers;   // (set, copy)
};

Session& session()
{
    static const std::unique_ptr<Session> s = std::make_unique<Session>();
    return *s;
}

int32_t currentDb()
{
    int32_t db = 0;
    m_a2qvcb(&db);
    return db;
}

void makeCurrent(int32_t db)
{
    int32_t previous = 0;
    m_a2xvcb(db, &previous);
}

// The database that holds (or will hold) the overflow record.
int32_t overflowHome()
{
    const Session& s = session();
    if (const int32_t work = serviceSessionWorkDb(); work != 0) return work;
    if (s.crossing != 0 && s.home != 0) return s.home;
    return currentDb();
}

bool isCoordinateSystem(int32_t r) { return m_a4gcc(r) == 10 && m_a4gc(r, 12) == 1 && m_a4gc(r, 13) == 1; }

// Appends an entity id behind the last data word of the queued-entity list.
int32_t noteQueuedEntity(int32_t id)
{
    int32_t list = 0;
    b4RelHandleGet(0, 0, &list);
    if (list == 0) {
        if (m_a4cwk(&list) != 0 || list == 0) return 1;
        relHandleSet(0, 0, list);
    }
    return m_a4pd(list, m_a4gdsz(list) + 1, id) != 0 ? 1 : 0;
}

// form 1: copy entries; form 2: work-list entries.
int32_t addIds(int32_t form, const int32_t* ids, const int32_t* reach, int32_t n)
{
    Session& s = session();
    const int32_t entryWords = form == 1 ? 3 : 1;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = ids[i];
        if (id == 0 || id == std::numeric_limits<int32_t>::min()) continue;
        const int32_t r = id < 0 ? -id : id;
        if (!validRecord(r)) continue;   // an id that names no record is never queued
        if (form == 2 && isCoordinateSystem(r)) continue;
        const int32_t w = m_a4gc(r, 4);
        int32_t saved = 0;
        if (w < 0) {
            if (form == 2 || id > 0) continue;
            const int32_t mapped = -w;
            if (s.crossing != 0) {
                // The set that holds the mapped record in the target, found
                // by name in the source.
                makeCurrent(s.target);
                const int32_t owner = validRecord(mapped) ? m_a4gc(mapped, 4) : 0;
                char name[100];   // the longest name a named set takes
                int32_t length = 0;
                if (owner > 0 && validRecord(owner)) m_a5gnam2(owner, name, 100, &length);
                makeCurrent(s.source);
                int32_t set = 0;
                if (owner > 0) {
                    if (length <= 0 || m_a5iqsi(name, length, &set) != 0 || set == 0) return 2;
                }
                saved = set;
            } else {
                saved = validRecord(mapped) ? m_a4gc(mapped, 4) : 0;
            }
        } else {
            saved = w;
        }
        // Room first, so that a record is never marked without its entry.
        if (s.count + entryWords > s.limit && a5CopySpill() != 0) return 1;
        if (w >= 0) m_a4pc(r, 4, w == 0 ? -1 : -w);
        s.queue[size_t(s.count++)] = id;
        if (form == 1) {
            s.queue[size_t(s.count++)] = reach != nullptr ? reach[i] : 0;
            s.queue[size_t(s.count++)] = saved;
        }
        if (relFlag(0, 0) == 1 && m_a4gcc(r) == 2 && noteQueuedEntity(id) != 0) return 1;
    }
    return 0;
}

// Reads up to n words of the overflow record from word `from` (1-based),
// going on from the cursor where that word lies.
int32_t readOverflow(int64_t from, int32_t n, int32_t* out, std::array<int32_t, 2>& at)
{
    const Session& s = session();
    CurrentDb db(s.overflowDb);
    int32_t got = 0;
    if (n > 0 && validRecord(s.overflow)) m_a4gdnk(s.overflow, static_cast<int32_t>(from), n, out, &got, at.data());
    return got;
}

void forgetCursors()
{
    Session& s = session();
    s.appendAt = {0, 0};
    s.readAt = {0, 0};
}

}  // namespace

std::span<const int32_t> copyWindow()
{
    const Session& s = session();
    return {s.window.data() + s.winStart, size_t(s.winEnd - s.winStart)};
}

void copyRewind()
{
    Session& s = session();
    s.readPos = 0;
    s.ovRead = 0;
    s.readAt = {0, 0};
    s.winStart = s.winEnd = 0;
}

void copyResetLocal()
{
    Session& s = session();
    s.crossing = 0;
    s.readPos = s.count = 0;
    s.ovRead = s.ovWritten = 0;
    s.winStart = s.winEnd = 0;
    s.overflow = s.overflowDb = 0;
    s.copiesMade = false;
    forgetCursors();
}

void copyForEachWordImpl(void (*f)(int32_t word, void* context), void* context)
{
    const Session& s = session();
    std::vector<int32_t> chunk;
    std::array<int32_t, 2> at{};
    for (int64_t done = 0; done < s.ovWritten;) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(kCopyQueueWords, s.ovWritten - done));
        chunk.assign(size_t(n), 0);
        const int32_t got = readOverflow(done + 1, n, chunk.data(), at);
        for (int32_t i = 0; i < got; ++i) f(chunk[size_t(i)], context);
        if (got < n) break;
        done += got;
    }
    for (int32_t i = 0; i < s.count; ++i) f(s.queue[size_t(i)], context);
}

bool copySessionOpen() { return session().open; }

void copyNoteCopiesMade() { session().copiesMade = session().open; }
bool copyCopiesMade() { return session().copiesMade; }

CopyDbs copyDbs()
{
    const Session& s = session();
    return {s.source, s.target, s.crossing, s.home};
}

void copySetHome(int32_t db) { session().home = db; }

void copyFinish(bool endCrossing)
{
    Session& s = session();
    if (s.crossing != 0) makeCurrent(s.source);
    a5CopySpillFree();
    s.readPos = s.count = 0;
    s.ovRead = s.ovWritten = 0;
    s.winStart = s.winEnd = 0;
    s.deferredMembers.clear();
    if (s.entityList != 0 && validRecord(s.entityList)) m_a4finf(s.entityList);
    if (s.copiedList != 0) {
        // The copied-entity list lives beside the copies.
        CurrentDb db(s.crossing != 0 ? s.target : 0);
        if (validRecord(s.copiedList)) m_a4finf(s.copiedList);
    }
    s.entityList = s.copiedList = 0;
    s.entityCount = s.copiedCount = 0;
    s.open = false;
    s.copiesMade = false;
    if (s.crossing != 0) {
        makeCurrent(s.home);
        if (endCrossing) a5CopySetDbs(0, 0);
    }
}

int32_t& copyResultList(int32_t which) { return which == 0 ? session().entityList : session().copiedList; }
int32_t& copyResultCount(int32_t which) { return which == 0 ? session().entityCount : session().copiedCount; }

int64_t copyQueuedWords() { return session().ovWritten + session().count; }

void copyFailSpillForTest(bool fail) { session().failSpill = fail; }

void copyLimitForTest(int32_t words)
{
    session().limit = words >= 3 && words <= kCopyQueueWords ? words : kCopyQueueWords;
}

}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

void a5CopySetDbs(int32_t source, int32_t target)
{
    Session& s = session();
    s.source = source;
    s.target = target;
    s.crossing = source != 0 && target != 0 && source != target ? 1 : 0;
}

void a5CopyGetDbs(int32_t* source, int32_t* target)
{
    *source = session().source;
    *target = session().target;
}

void a5CopyBeginMode(int32_t mode)
{
    Session& s = session();
    s.readPos = s.count = 0;
    s.overflow = s.overflowDb = 0;
    s.ovRead = s.ovWritten = 0;
    forgetCursors();
    s.winStart = s.winEnd = 0;
    s.entityList = s.entityCount = s.copiedList = s.copiedCount = 0;
    s.copiesMade = false;
    if (mode == 1) {
        if (s.source != 0 && s.target != 0 && s.source != s.target) s.crossing = 1;
    } else {
        s.crossing = 0;
    }
    s.open = true;
}

void a5CopyBegin(void) { a5CopyBeginMode(1); }
void a5CopyBeginLocal(void) { a5CopyBeginMode(2); }
void a5CopyBeginLocal3(void) { a5CopyBeginMode(3); }

int32_t a5CopyAddRootsMode(int32_t mode, const int32_t* ids, int32_t n)
{
    Session& s = session();
    int32_t previous = 0;
    if (s.crossing != 0) {
        m_a2xvcb(s.source, &previous);
        s.home = previous;
    }
    int32_t result = 0;
    if (n < 1) {
        result = 2;
    } else if (mode == 3) {
        result = a5WorkListAdd(ids, n) != 0 ? 1 : 0;
    } else {
        result = a5CopyTableAdd(ids, nullptr, n) != 0 ? 1 : 0;
    }
    if (s.crossing != 0) makeCurrent(s.home);
    return result == 0 ? 0 : kv::fail(result);
}

int32_t a5CopyAddRoots(const int32_t* ids, int32_t n) { return a5CopyAddRootsMode(1, ids, n); }
int32_t a5CopyAddRoots2(const int32_t* ids, int32_t n) { return a5CopyAddRootsMode(2, ids, n); }
int32_t a5WorkListAddRoots(const int32_t* ids, int32_t n) { return a5CopyAddRootsMode(3, ids, n); }

int32_t a5CopyTableAdd(const int32_t* ids, const int32_t* reach, int32_t n)
{
    const int32_t r = addIds(1, ids, reach, n);
    return r == 0 ? 0 : kv::fail(r);
}

int32_t a5WorkListAdd(const int32_t* ids, int32_t n)
{
    const int32_t r = addIds(2, ids, nullptr, n);
    return r == 0 ? 0 : kv::fail(r);
}

int32_t a5CopyNextWindow(void)
{
    Session& s = session();
    if (s.crossing != 0) makeCurrent(s.home);
    int32_t result = 1;
    if (s.overflow == 0) {
        if (s.count > s.readPos) {
            std::copy(s.queue.begin() + s.readPos, s.queue.begin() + s.count, s.window.begin() + s.readPos);
            s.winStart = s.readPos;
            s.winEnd = s.count;
            s.readPos = s.count;
            result = 0;
        }
    } else if (s.count > 0 && a5CopySpill() != 0) {
        m_azext3("a5CopyNextWindow", 1);
        result = 2;
    } else if (s.ovWritten > s.ovRead) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(s.ovWritten - s.ovRead, s.limit));
        const int32_t got = readOverflow(s.ovRead + 1, n, s.window.data(), s.readAt);
        s.winStart = 0;
        s.winEnd = got;
        s.ovRead += got;
        result = got > 0 ? 0 : 2;
        if (got <= 0) m_azext3("a5CopyNextWindow", 2);
    }
    if (s.crossing != 0) makeCurrent(s.source);
    return result == 0 ? 0 : kv::fail(result);
}

int32_t a5CopySpill(void)
{
    Session& s = session();
    if (s.count == 0) return 0;
    if (s.failSpill) return kv::fail(1);
    const int32_t db = s.overflow != 0 ? s.overflowDb : overflowHome();
    CurrentDb current(db);
    if (s.overflow == 0) {
        int32_t id = 0;
        if (m_a4cwk(&id) != 0 || id == 0) return kv::fail(1);
        s.overflow = id;
        s.overflowDb = db;
        s.ovRead = s.ovWritten = 0;
        forgetCursors();
    }
    if (m_a4pdnk(s.overflow, static_cast<int32_t>(s.ovWritten + 1), s.count, s.queue.data(), s.appendAt.data()) != 0)
        return kv::fail(1);
    if (s.readPos != 0) s.readAt = {0, 0};
    s.ovRead += s.readPos;
    s.ovWritten += s.count;
    s.readPos = s.count = 0;
    return 0;
}

void a5CopySpillFree(void)
{
    Session& s = session();
    if (s.overflow != 0) {
        CurrentDb db(s.overflowDb);
        if (validRecord(s.overflow)) m_a4finf(s.overflow);
    }
    s.overflow = 0;
    forgetCursors();
}

void a5CopyUnmark(void)
{
    session().copiesMade = false;
    copyRewind();
    // Copy entries: [id, reach, saved word].
    int32_t phase = 0, id = 0;
    copyForEachWord([&](int32_t w) {
        if (phase == 0) id = w;
        if (phase == 2 && id != 0) {
            const int32_t r = id < 0 ? -id : id;
            if (validRecord(r)) m_a4pc(r, 4, w);
        }
        phase = (phase + 1) % 3;
    });
    Session& s = session();
    // Swapped out rather than moved: the list keeps its room for the next
    // copy (a split copies one entry a piece).
    static std::vector<std::pair<int32_t, int32_t>> deferred;
    deferred.clear();
    deferred.swap(s.deferredMembers);
    for (const auto& [set, copy] : deferred)
        if (validRecord(set) && validRecord(copy) && m_a4gc(copy, 4) == 0) m_a4ls(set, copy);
}

void a5CopyDeferMember(int32_t set, int32_t copy) { session().deferredMembers.emplace_back(set, copy); }

void a5CopyEnd(void) { copyFinish(true); }

int32_t b4MarkedOwner(int32_t record)
{
    const Session& s = session();
    CurrentDb db(s.crossing != 0 ? s.source : 0);
    if (!validRecord(record)) return 0;
    const int32_t w = m_a4gc(record, 4);
    return w < 0 ? -w : 0;
}

KV_END_C
