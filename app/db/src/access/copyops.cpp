// The compound copy operations: copy with what is owned, place in place,
// copy then place, the parts library's stepped and re-framed copies.
//
// Invariants
//  - Every operation that opens a record copy closes it on every way out:
//    marks restored, overflow record deleted, engine empty, the drawing
//    current at the call current again.
//  - A mapped (negated) root refers to itself: its prefix word 4 holds
//    minus its own id while the copy runs and its old value afterwards.
#include <algorithm>
#include <array>
#include <new>
#include <utility>
#include <vector>

#include "db/copyops.h"
#include "db/copyqueue.h"
#include "db/placement.h"
#include "db/recordcopy.h"
#include "db/relations.h"
#include "db/setcopy.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "copy_internal.h"

namespace kv::db {
namespace {

// Chains the steps of a compound copy in a fixed order: queue the roots, walk to what they own,
// make copies, read their ids, place them, copy set membership, finish. The steps share the
// session's queue and prefix word 4 of the queued records, so their order matters. CopyRun opens
// and closes the session for the operations that take root ids; b4PlaceListed, b4CopyFillPlaced,
// b4CopyQueueList and b4CopySessionEnd work on a session the caller keeps. Whether a copy crosses
// databases is settled beforehand through a5CopySetDbs.
constexpr int32_t kKeyFileNote = 1003;


// An op outside 1 to 4 has no parameters, so allZero reports true for it and placement is skipped.
int32_t paramCount(int32_t op)
{
    switch (op) {
    case 1: return 3;
    case 2: return 12;
    case 3: return 6;
    case 4: return 4;
    default: return 0;
    }
}
// The comparison is exact, and -0.0 counts as zero. An identity matrix given to op 2 contains
// ones, so it still counts as a placement.
bool allZero(int32_t op, const double* prm)
{
    const int32_t n = paramCount(op);
    for (int32_t i = 0; i < n; ++i)
        if (prm[i] != 0.0) return false;
    return true;
}

// One record copy opened by an operation and closed by its destructor.
class CopyRun {
public:
    CopyRun()
    {
        // Taken before the session switches databases, because the destructor has to give this one
        // back.
        home_ = activeDatabase();
        a5CopyBeginMode(1);
        // Read after a5CopyBeginMode, which settles the crossing flag. That call leaves the
        // session's home as it was, so a crossing run sets it here for a5CopyNextWindow and
        // copyFinish.
        const CopyDbs d = copyDbs();
        crossing_ = d.crossing != 0;
        source_ = d.source;
        target_ = d.target;
        if (crossing_) {
            copySetHome(home_);
            makeActive(source_);
        }
    }
    // The order matters. The marks lie in the source, so that is made current first. a5CopyUnmark
    // reads the saved words from the queue, so it must run before copyFinish deletes the overflow
    // record and empties the queue. For a mapped root the saved word may be the temporary
    // self-reference, so its real old value is written after the unmarking.
    ~CopyRun()
    {
        selectSource();
        a5CopyUnmark();
        for (const auto& [id, word] : mapped_)
            if (validRecord(id)) m_a4pc(id, 4, word);
        copyFinish(false);
        makeActive(home_);
    }
    CopyRun(const CopyRun&) = delete;
    CopyRun& operator=(const CopyRun&) = delete;

    // Enters the roots; a negated id is mapped to itself. 0 or 1.
    int32_t enter(const int32_t* ids, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) {
            const int32_t id = ids[i];
            // Positive ids need no mapping. INT32_MIN is passed over because its negation does not
            // fit in 32 bits.
            if (id >= 0 || id == INT32_MIN || !validRecord(-id)) continue;
            const int32_t r = -id;
            // A negative word means the root is already marked, for instance because it is listed
            // twice; keeping it again would replace the real old value with the mark.
            if (m_a4gc(r, 4) < 0) continue;
            mapped_.push_back({r, m_a4gc(r, 4)});
            // This must come before the add below. With the word negative, a5CopyTableAdd takes
            // the root as already mapped and queues it under its negated id without marking it
            // again.
            m_a4pc(r, 4, -r);
        }
        return a5CopyTableAdd(ids, nullptr, n) != 0 ? 1 : 0;
    }
    // The new id of each root after pass 1.
    void newIds(const int32_t* ids, int32_t n, int32_t* out) const
    {
        for (int32_t i = 0; i < n; ++i) {
            const int32_t id = ids[i];
            // After pass 1 word 4 holds minus the copy's id: root 12 with word -340 gives 340,
            // while a mapped root -12 gives 12, itself. Call this while the run is alive, since
            // the destructor overwrites these words.
            out[i] = id < 0 ? -id : (validRecord(id) ? -m_a4gc(id, 4) : 0);
        }
    }
    void selectSource() const
    {
        if (crossing_) makeActive(source_);
    }
    bool crossing() const { return crossing_; }
    int32_t target() const { return target_; }

private:
    int32_t home_ = 0, source_ = 0, target_ = 0;
    bool crossing_ = false;
    // Each mapped root with the value its word 4 had before the run.
    std::vector<std::pair<int32_t, int32_t>> mapped_;
};

// The walk's status as a copying operation reports it.
int32_t walkStatus(int32_t walk, bool noteFails)
{
    // The note says that a key file was met during a walk that otherwise completed. An operation
    // either ignores it or reports it as 1; other statuses pass unchanged.
    if (walk == kKeyFileNote) return noteFails ? 1 : 0;
    return walk;
}

void placeCopies(int32_t op, int32_t system, const double* prm)
{
    switch (op) {
    case 1: a5mvMoveCopies(system, prm); break;
    case 2: a5mvMatrixCopies(system, prm); break;
    case 3: a5mvMirrorCopies(system, prm); break;
    case 4: a5mvScaleCopies(system, prm); break;
    default: break;
    }
}

int32_t copyWithOwned(const int32_t* ids, int32_t n, int32_t* newIds)
{
    CopyRun run;
    // An early return from here on still restores the marks through the destructor of run.
    if (run.enter(ids, n) != 0) return 1;
    // A plain copy accepts a key file among what the roots reach; the placing operations below
    // refuse it.
    if (const int32_t w = walkStatus(b4CopyQueue(1), false); w != 0) return w;
    if (copyRecordsByType() != 0) return 4;
    run.newIds(ids, n, newIds);
    if (b4SetCopyGet() != 0 && b4CopySetMembers() != 0) return 4;
    return 0;
}

int32_t placeOwned(int32_t op, const int32_t* ids, int32_t n, int32_t system, const double* prm)
{
    if (n < 1) return 2;
    if (op < 1 || op > 4 || prm == nullptr) return 2;
    CopyRun run;
    if (run.enter(ids, n) != 0) return 1;
    // Mirroring walks in mode 3, which also follows figure fields whose flag is 2. The other
    // operations walk in mode 2, which leaves those fields out.
    if (const int32_t w = walkStatus(b4CopyQueue(op == 3 ? 3 : 2), true); w != 0) return w;
    // Placement works on the originals here, so there is no copy pass and no new ids; the second
    // argument is 0 where a5mvFinish gets 1 after a copy.
    a5mv00(op, 0, system, prm);
    a5mvFinish(op, 0, prm);
    return 0;
}

int32_t copyThenPlace(int32_t op, const int32_t* ids, int32_t n, int32_t system, const double* prm,
                      int32_t* newIds)
{
    if (n < 1) return 2;
    if (op < 1 || op > 4 || prm == nullptr) return 2;
    CopyRun run;
    if (run.enter(ids, n) != 0) return 1;
    if (const int32_t w = walkStatus(b4CopyQueue(1), true); w != 0) return w;
    if (copyRecordsByType() != 0) return 4;
    run.newIds(ids, n, newIds);
    // All-zero parameters turn the operation into a plain copy, and a5mvFinish is then told op 0.
    const bool still = allZero(op, prm);
    if (!still) placeCopies(op, system, prm);
    run.selectSource();
    if (b4SetCopyGet() != 0 && b4CopySetMembers() != 0) return 4;
    // Nothing placed: nothing to repair.
    a5mvFinish(still ? 0 : op, 1, prm);
    return 0;
}

// Appends ids to a work record at the engine's count of result list `which`.
bool appendToList(int32_t which, int32_t id)
{
    // Both are references into the session, so a list created here is kept there at once and
    // copyFinish can delete it later.
    int32_t& list = copyResultList(which);
    int32_t& count = copyResultCount(which);
    if (list == 0 && (m_a4cwk(&list) != 0 || list == 0)) return false;
    // Data words count from 1: with 4 ids stored the next goes to word 5. The count moves only
    // after the write succeeded, so a failed word is written over by the next append.
    if (m_a4pd(list, count + 1, id) != 0) return false;
    ++count;
    return true;
}

// The positive ids of the queue whose records (read where asked) pass f.
template <class F>
void forEachQueued(F f)
{
    // An earlier reader leaves the read position at the end, so without the rewind f would see
    // nothing.
    copyRewind();
    while (a5CopyNextWindow() == 0) {
        const auto window = copyWindow();
        // An entry is three words, id, reach and saved word, and f gets the id with its sign.
        // Mapped roots arrive negated, so callers test the sign themselves. In a crossing copy
        // a5CopyNextWindow leaves the source current, which is where f reads.
        for (size_t i = 0; i + 3 <= window.size(); i += 3) f(window[i]);
    }
}


}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t b4CopyWithOwned(const int32_t* ids, int32_t n, int32_t* newIds)
{
    // The CopyRun lives inside the lambda, so marks and current database are already restored when
    // the guarded step returns.
    return guardedCopyStep([&] { return copyWithOwned(ids, n, newIds); });
}

int32_t b4PlaceOwnedOp(int32_t op, const int32_t* ids, int32_t n, int32_t system, const double* prm)
{
    return guardedCopyStep([&] { return placeOwned(op, ids, n, system, prm); });
}
int32_t b4PlaceOwned1(const int32_t* ids, int32_t n, int32_t s, const double* p) { return b4PlaceOwnedOp(1, ids, n, s, p); }
int32_t b4PlaceOwned2(const int32_t* ids, int32_t n, int32_t s, const double* p) { return b4PlaceOwnedOp(2, ids, n, s, p); }
int32_t b4PlaceOwned3(const int32_t* ids, int32_t n, int32_t s, const double* p) { return b4PlaceOwnedOp(3, ids, n, s, p); }
int32_t b4PlaceOwned4(const int32_t* ids, int32_t n, int32_t s, const double* p) { return b4PlaceOwnedOp(4, ids, n, s, p); }

int32_t b4CopyThenPlace(int32_t op, const int32_t* ids, int32_t n, int32_t system, const double* prm, int32_t* newIds)
{
    return guardedCopyStep([&] { return copyThenPlace(op, ids, n, system, prm, newIds); });
}
int32_t b4CopyThenPlace1(const int32_t* ids, int32_t n, int32_t s, const double* p, int32_t* out)
{
    return b4CopyThenPlace(1, ids, n, s, p, out);
}
int32_t b4CopyThenPlace2(const int32_t* ids, int32_t n, int32_t s, const double* p, int32_t* out)
{
    return b4CopyThenPlace(2, ids, n, s, p, out);
}
int32_t b4CopyThenPlace3(const int32_t* ids, int32_t n, int32_t s, const double* p, int32_t* out)
{
    return b4CopyThenPlace(3, ids, n, s, p, out);
}
int32_t b4CopyThenPlace4(const int32_t* ids, int32_t n, int32_t s, const double* p, int32_t* out)
{
    return b4CopyThenPlace(4, ids, n, s, p, out);
}

// Opens no CopyRun, so queue, marks and current database remain the caller's to clean up.
int32_t b4PlaceListed(int32_t op, int32_t system, const double* prm)
{
    const int32_t done = op == 1 || op == 2 ? op : 3;
    a5mv00(done, 0, system, prm);
    a5mvFinish(op, 0, prm);
    return 0;
}
int32_t b4PlaceListed1(int32_t system, const double* prm) { return b4PlaceListed(1, system, prm); }
int32_t b4PlaceListed2(int32_t system, const double* prm) { return b4PlaceListed(2, system, prm); }
int32_t b4PlaceListed3(int32_t system, const double* prm) { return b4PlaceListed(3, system, prm); }

// Reads the queue, so it must run before copyFinish empties it. Mapped roots are included by their
// plain id.
int32_t b4CopySetMembers(void)
{
    const CopyDbs d = copyDbs();
    const int32_t home = activeDatabase();
    if (d.crossing != 0) makeActive(d.source);
    std::vector<int32_t> entities;
    try {
        forEachQueued([&](int32_t id) {
            const int32_t r = id < 0 ? -id : id;
            if (recordType(r) == 2) entities.push_back(r);
        });
    } catch (const std::bad_alloc&) {
        makeActive(home);
        return kv::fail(1);
    }
    // Database 0 on both sides stands for a copy within the current database.
    const int32_t r = b5copy(d.crossing != 0 ? d.source : 0, entities.data(), static_cast<int32_t>(entities.size()),
                             d.crossing != 0 ? d.target : 0);
    makeActive(home);
    // A failure is scaled by 100, so 3 from b5copy is reported as 300 and stays apart from the
    // small step codes.
    return r == 0 ? 0 : kv::fail(r * 100);
}

int32_t b4CopyReframed(const int32_t* ids, int32_t n, int32_t system, const double* matrix, int32_t* newIds,
                       int32_t* sourceList, int32_t* copyList)
{
    *sourceList = *copyList = 0;
    return guardedCopyStep([&]() -> int32_t {
        if (n < 1 || matrix == nullptr) return 2;
        CopyRun run;
        if (run.enter(ids, n) != 0) return 1;
        if (const int32_t w = walkStatus(b4CopyQueue(1), true); w != 0) return w;
        if (copyRecordsByType() != 0) return 4;
        run.newIds(ids, n, newIds);
        a5mvc(system, matrix);
        run.selectSource();
        std::vector<int32_t> sources, copies;
        std::vector<int32_t> cleared;
        forEachQueued([&](int32_t id) {
            // Mapped roots refer to themselves and have no copy to pair or clear.
            if (id <= 0 || !validRecord(id)) return;
            const int32_t t = m_a4gcc(id);
            if (t == 2) {
                sources.push_back(id);
                // Pushed together with its source, so that word i of one list always matches word
                // i of the other.
                copies.push_back(-m_a4gc(id, 4));
            } else if (t == 10 && m_a4gc(id, 8) != 0) {
                cleared.push_back(-m_a4gc(id, 4));
            }
        });
        if (!cleared.empty()) {
            // The copies lie in the target of a crossing copy, while the loop above needed the
            // source. Collecting first means one switch of database is enough.
            CurrentDb db(run.crossing() ? run.target() : 0);
            for (int32_t c : cleared)
                if (validRecord(c)) m_a4pc(c, 8, 0);
        }
        int32_t first = 0, second = 0;
        if (m_a4cwk(&first) != 0 || first == 0 || m_a4cwk(&second) != 0 || second == 0) {
            // Either creation may have failed, so whichever record does exist is deleted before
            // giving up.
            if (first != 0 && validRecord(first)) m_a4finf(first);
            if (second != 0 && validRecord(second)) m_a4finf(second);
            return 5;
        }
        // Written in batches of 1000 to 1-based words: 2500 sources go to words 1, 1001 and 2001
        // in runs of 1000, 1000 and 500. Both lists belong to the caller, as copyFinish deletes
        // just the session's own lists.
        for (size_t from = 0; from < sources.size(); from += 1000) {
            const int32_t k = static_cast<int32_t>(std::min<size_t>(1000, sources.size() - from));
            m_a4pdn(first, static_cast<int32_t>(from) + 1, k, sources.data() + from);
            m_a4pdn(second, static_cast<int32_t>(from) + 1, k, copies.data() + from);
        }
        *sourceList = first;
        *copyList = second;
        if (b4SetCopyGet() != 0 && b4CopySetMembers() != 0) return 4;
        return 0;
    });
}

int32_t b4CopyFillPlaced(int32_t op, int32_t system, const double* prm, int32_t* list)
{
    *list = 0;
    const CopyDbs d = copyDbs();
    const int32_t home = activeDatabase();
    if (d.crossing != 0) makeActive(d.source);
    // The session must already be open with its queue walked; this starts at the copy pass and
    // leaves the marks in place.
    const int32_t copied = copyRecordsByType();
    if (copied != 0) {
        makeActive(home);
        return kv::fail(copied);
    }
    if (prm != nullptr && !allZero(op, prm)) placeCopies(op, system, prm);
    if (d.crossing != 0) makeActive(d.source);
    std::vector<int32_t> copies;
    // Gathered before anything is appended, because reading a window makes the source current
    // while the list has to be written beside the copies.
    forEachQueued([&](int32_t id) {
        if (id > 0 && validRecord(id) && m_a4gc(id, 4) != 0) copies.push_back(-m_a4gc(id, 4));
    });
    {
        CurrentDb db(d.crossing != 0 ? d.target : 0);
        int32_t& rec = copyResultList(1);
        // Created even when no entity was copied, so the caller gets a valid empty list. On
        // failure the id is reset to 0, which keeps copyFinish from deleting a record that was not
        // made.
        if (rec == 0 && (m_a4cwk(&rec) != 0 || rec == 0)) {
            rec = 0;
            makeActive(home);
            return kv::fail(1);
        }
        for (int32_t c : copies)
            if (recordType(c) == 2) appendToList(1, c);
        *list = rec;
    }
    if (b4SetCopyGet() != 0 && b4CopySetMembers() != 0) {
        makeActive(home);
        return kv::fail(3);
    }
    a5mvFinish(prm != nullptr && !allZero(op, prm) ? op : 0, 1, prm);
    makeActive(home);
    return 0;
}
int32_t b4CopyFillPlaced1(int32_t s, const double* p, int32_t* l) { return b4CopyFillPlaced(1, s, p, l); }
int32_t b4CopyFillPlaced2(int32_t s, const double* p, int32_t* l) { return b4CopyFillPlaced(2, s, p, l); }
int32_t b4CopyFillPlaced3(int32_t s, const double* p, int32_t* l) { return b4CopyFillPlaced(3, s, p, l); }

int32_t b4CopyQueueList(int32_t mode, int32_t* list)
{
    *list = 0;
    const CopyDbs d = copyDbs();
    const int32_t home = activeDatabase();
    if (d.crossing != 0) makeActive(d.source);
    const int32_t w = b4CopyQueue(mode);
    // A key file does not stop the listing. On any other failure b4CopyQueue has already restored
    // the marks.
    if (w != 0 && w != kKeyFileNote) {
        makeActive(home);
        return kv::fail(w);
    }
    int32_t& rec = copyResultList(0);
    if (rec == 0 && (m_a4cwk(&rec) != 0 || rec == 0)) {
        rec = 0;
        makeActive(home);
        return kv::fail(1);
    }
    std::vector<int32_t> entities;
    forEachQueued([&](int32_t id) {
        if (id > 0 && recordType(id) == 2) entities.push_back(id);
    });
    for (int32_t e : entities) appendToList(0, e);
    *list = rec;
    makeActive(home);
    return 0;
}
int32_t b4CopyQueueList1(int32_t* list) { return b4CopyQueueList(1, list); }
int32_t b4CopyQueueList2(int32_t* list) { return b4CopyQueueList(2, list); }

// Marks are not restored here. a5CopyUnmark reads saved words from the overflow record, so it has
// to run before this call deletes that record.
void b4CopySessionEnd(void)
{
    a5CopySpillFree();
    copyRewind();
    int32_t& rec = copyResultList(0);
    const CopyDbs d = copyDbs();
    CurrentDb db(d.crossing != 0 ? d.source : 0);
    if (rec != 0 && validRecord(rec)) m_a4finf(rec);
    rec = 0;
    copyResultCount(0) = 0;
}

KV_END_C
