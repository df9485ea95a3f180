// Delete of records with what they own: seed, closure, free; the named-set
// delete and the deletion watches.
//
// Invariants
//  - Nothing is freed unless seed and closure both succeeded; on any
//    failure every listed record gets its prefix word 4 back.
//  - The record-copy session belongs to the delete for its whole run and is
//    left empty; a delete never starts while a record copy is open.
//  - Deleted figures are reported to the enabled watches in batches of at
//    most 1000.
#include <algorithm>
#include <vector>

#include "db/copyqueue.h"
#include "db/copyops.h"
#include "db/delete.h"
#include "db/figurewrite.h"
#include "db/relations.h"
#include "db/services.h"
#include "db/setstore.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "access_internal.h"
#include "delete_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kReportBatch = 1000;

int32_t gSelectionSwitch = 1;

struct Watch {
    int32_t db = 0;
    int32_t enabled = 0;
};
Watch gWatches[2];

int32_t currentDb()
{
    int32_t db = 0;
    m_a2qvcb(&db);
    return db;
}

// Puts prefix word 4 of the valid record r back; the word as it was.
int32_t unmarkValid(int32_t r)
{
    const int32_t w = m_a4gc(r, 4);
    if (w >= 0) return w;
    const int32_t restored = w == -1 ? 0 : -w;
    m_a4pc(r, 4, restored);
    return restored;
}

// Puts prefix word 4 of a listed record back; the word as it was.
int32_t unmark(int32_t id)
{
    const int32_t r = id < 0 ? -id : id;
    return validRecord(r) ? unmarkValid(r) : 0;
}

void endSession()
{
    a5CopySpillFree();
    copyResetLocal();
}

int32_t closure()
{
    const ClosureLists lists;
    copyRewind();
    for (;;) {
        const int32_t r = a5CopyNextWindow();
        if (r == 1) break;
        if (r != 0) return 2;
        for (const int32_t entry : copyWindow()) {
            const int32_t id = entry < 0 ? -entry : entry;
            int32_t result = 0;
            switch (recordType(id)) {
            case 2: result = b4DelEntity(entry); break;
            case 3: result = b4DelList(entry); break;
            case 10: result = b4DelFigure(entry); break;
            case 4: case 11: break;
            default: return 2;
            }
            if (result != 0) return 1;
        }
    }
    if (lists.writeCollected() != 0) return 1;
    for (int32_t rel = -10; rel <= 100; ++rel) {
        int32_t list = 0;
        if (relFlag(6, rel) != 1 || b4RelHandleGet(6, rel, &list) == 0) continue;
        if (!validRecord(list) || m_a4gdsz(list) == 0) b4RelHandleFree(6, rel);
    }
    return 0;
}

void freeListed()
{
    const int32_t db = currentDb();
    const bool watched = std::any_of(std::begin(gWatches), std::end(gWatches),
                                     [&](const Watch& w) { return w.enabled != 0 && w.db == db; });
    // Every mark goes first: a named set's member chain is walked through
    // its members' owner words, so no listed neighbour may still hold a mark
    // when one member leaves the set. The listed records then leave their
    // sets' chains together: one at a time relinked each one's neighbours
    // and the chain's count again.
    std::vector<int32_t> listed;
    copyRewind();
    while (a5CopyNextWindow() == 0)
        for (const int32_t entry : copyWindow()) {
            // One validity look-up: putting word 4 back leaves it as it was.
            const int32_t r = entry < 0 ? -entry : entry;
            if (!validRecord(r)) continue;
            unmarkValid(r);
            if (entry > 0) listed.push_back(entry);
        }
    m_a4dsn(listed.data(), static_cast<int32_t>(listed.size()));
    std::vector<int32_t> batch;
    copyRewind();
    while (a5CopyNextWindow() == 0) {
        for (const int32_t entry : copyWindow()) {
            if (entry <= 0 || !validRecord(entry)) continue;
            int32_t owner = 0;
            m_a4ss(entry, &owner);
            if (owner != 0) m_a4ds(entry);
            const int32_t type = m_a4gcc(entry);
            if (type == 2) b5RemoveMember(entry);
            if (type == 10 && m_a4gc(entry, 12) == 1 && watched) {
                batch.push_back(entry);
                if (static_cast<int32_t>(batch.size()) == kReportBatch) {
                    b4DeleteNotify(batch.data(), kReportBatch);
                    batch.clear();
                }
            }
            m_a4finf(entry);
        }
    }
    if (!batch.empty()) b4DeleteNotify(batch.data(), static_cast<int32_t>(batch.size()));
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t b4DeleteTree(const int32_t* ids, int32_t n)
{
    // A figure whose system link is still held must join its chain before
    // it goes, or the chain would name a freed record.
    flushHeldSystemLinks();
    if (copySessionOpen()) return kv::fail(3);
    if (gSelectionSwitch != 0 && currentDb() == serviceOpenDbEntry(1)) serviceClearSavedSelection();
    copyResetLocal();
    int32_t result = 0;
    if (n > 0 && a5WorkListAdd(ids, n) != 0) result = 1;
    else if (closure() != 0) result = 2;
    if (result != 0) {
        copyForEachWord([](int32_t entry) { unmark(entry); });
        endSession();
        return kv::fail(result);
    }
    freeListed();
    endSession();
    return 0;
}

int32_t b4DeleteSelSwitch(int32_t value)
{
    const int32_t previous = gSelectionSwitch;
    gSelectionSwitch = value;
    return previous;
}

int32_t b4DeleteNamedSet(int32_t set)
{
    constexpr int32_t kTake = 26;
    int32_t ids[kTake];
    for (;;) {
        int32_t count = 0, cursor = 0;
        m_a4sg(set, ids, kTake, &count, &cursor);
        if (count <= 0) break;
        if (const int32_t r = b4DeleteTree(ids, count); r != 0) return kv::failFrom(r, 2);
        // Members the delete keeps (coordinate systems) leave the set, so
        // that the listing shrinks every round.
        for (int32_t i = 0; i < count; ++i) {
            int32_t owner = 0;
            if (validRecord(ids[i]) && m_a4ss(ids[i], &owner) == 0 && owner == set) m_a4ds(ids[i]);
        }
    }
    const int32_t r = m_a5ds0(set);
    return r == 0 ? 0 : kv::fail(r);
}

void b4DeleteListenerSet(int32_t slot, int32_t flag)
{
    if (slot < 0 || slot > 1) return;
    gWatches[slot].db = currentDb();
    gWatches[slot].enabled = flag;
}

int32_t b4DeleteListenerGet(int32_t slot) { return slot >= 0 && slot <= 1 ? gWatches[slot].enabled : 0; }

void b4DeleteNotify(const int32_t* ids, int32_t count)
{
    if (gWatches[0].enabled != 0) serviceSheetDeleteNotice(ids, count);
    if (gWatches[1].enabled != 0) serviceWorkListAppend(10, ids, count);
}

void b4ReachUnmark(void)
{
    copyRewind();
    copyForEachWord([](int32_t entry) { unmark(entry); });
}

KV_END_C
