// Moving figure record graphs between coordinate systems (A7CCC2) and
// between owners (a7CollectRefs with its visit queue).
//
// Invariants
//  - Both walks are iterative with bounded memory: A7CCC2 keeps at most 10
//    open records; the visit queue holds at most 30,000 ids in memory and
//    spills the rest into one work record.
//  - Every id enters the visit queue once (its mark in prefix word 4 says
//    so), and every id that entered it is unmarked before a7CollectRefs
//    returns, whatever it returns.
//  - The overflow record keeps every id enqueued since the first spill
//    together with those before it, so that the unmarking pass sees all.
#include <array>
#include <cstring>
#include <vector>

#include "db/coordsys.h"
#include "db/copyqueue.h"
#include "db/graphmove.h"
#include "db/kindtables.h"
#include "db/stream.h"
#include "db/transform.h"
#include "hlwaz/status.h"
#include "records_internal.h"

namespace kv::db {
namespace {

// ---- A7CCC2 ----

constexpr int32_t kMaxOpen = 10;

struct OpenRecord {
    // source is 0 until the walk has met the record's system slot, -1 if that slot is empty, and
    // otherwise the system's id. Coordinates met while it is 0 are left as they are.
    int32_t record, code, source, size;
    LayoutPositionWalk walk;
};

// Converts one point or vector in place. Vectors go through calls of their own, because a
// direction must not take on the shift between two origins.
int32_t convertPoints(int32_t from, int32_t to, double* p, bool flat, bool vectors)
{
    if (flat) return vectors ? a7VectorsBetween2d(from, p, 1, to, p) : a7PointsBetween2d(from, p, 1, to, p);
    return vectors ? a7NormalsBetween(from, p, 1, to, p) : a7PointsBetween(from, p, 1, to, p);
}

// Moves record `id` (its triple at rc) from chain 5 of `from` to that of
// `to`, as far as each is a record.
void moveMembership(int32_t id, int32_t rc, int32_t from, int32_t to)
{
    // The old chain is left before the new one is joined, as both links use the same triple.
    // Values of 0 or -1 stand for no system and are passed over.
    if (from > 0) m_a4dh(from, 5, id, rc);
    if (to > 0) m_a4lh(to, 5, id, rc);
}

// Walks a figure and the records below it depth first. The top of the stack is the record being
// read; a child is pushed on it, and when the child is done its parent goes on from the step its
// walk had reached.
class Reexpress {
public:
    explicit Reexpress(int32_t target) : target_(target) {}

    int32_t run(int32_t figure)
    {
        if (const int32_t r = enter(figure)) return r;
        while (!stack_.empty()) {
            OpenRecord& o = stack_.back();
            LayoutStep s{};
            // The layout may describe more than this record holds, so a position outside its size
            // ends the record and not the whole run.
            if (!o.walk.next(s) || s.position < 1 || s.position > o.size) {
                stack_.pop_back();
                continue;
            }
            if (s.type < 1 || s.type > 26) return 2;
            bool finished = false;
            // item() may push a child and thereby move the stack's storage, so o must not be used
            // after this call.
            if (const int32_t r = item(o, s, finished)) return r;
            if (finished) stack_.pop_back();
        }
        return 0;
    }

private:
    int32_t enter(int32_t record)
    {
        const int32_t code = m_a4gci2(record);
        const int32_t slot = a7CodeIndex(code);
        if (slot == 0) return 1;
        const ElementKindTables& t = *a7KindTables();
        // Slots count from 1 and the table rows from 0. A zero at either end of the range means
        // that the kind has no layout to walk.
        if (t.layoutRange[slot - 1][0] == 0 || t.layoutRange[slot - 1][1] == 0) return 1;
        if (static_cast<int32_t>(stack_.size()) >= kMaxOpen + 1) return 5;
        stack_.push_back(OpenRecord{record, code, 0, m_a4gdsz(record), LayoutPositionWalk(t, slot)});
        return 0;
    }

    // The one record related at pos, or 0.
    static int32_t only(int32_t record, int32_t pos)
    {
        // Asking for two is enough to tell a single relation from several.
        const std::vector<int32_t> r = relatedRecords(record, pos, false, 2);
        return r.size() == 1 ? r[0] : 0;
    }

    int32_t item(OpenRecord& o, const LayoutStep& s, bool& finished)
    {
        const bool flat = is2DCode(o.code);
        const int32_t dim = flat ? 2 : 3;
        switch (s.type) {
        case 1: {
            const int32_t entry = soleRelated(o.record, s.position, true);
            // An empty slot becomes -1, the same value A7CCC2 uses for a target of 0, so a figure
            // without a system compares equal to a target without one.
            o.source = entry > 0 ? entry : -1;
            if (o.source != target_) moveMembership(o.record, s.position, entry > 0 ? entry : 0, target_);
            return 0;
        }
        case 4: case 5: {
            if (o.source == 0 || o.source == target_) return 0;
            double p[3];
            if (!readDoubles(o.record, s.position, dim, p)) return 3;
            convertPoints(o.source, target_, p, flat, s.type == 5);
            writeDoubles(o.record, s.position, dim, p);
            return 0;
        }
        // The child is opened here and read by later turns of the loop in run(); this record stays
        // on the stack meanwhile.
        case 3: case 19: {
            const int32_t child = only(o.record, s.position);
            if (child == 0) return 3;
            if (static_cast<int32_t>(stack_.size()) >= kMaxOpen + 1) return 5;
            return enter(child);
        }
        case 8: case 10: {
            const int32_t pt = only(o.record, s.position);
            if (pt == 0) return 3;
            const int32_t want = s.type == 8 ? EC::Point : EC::PointVec;
            if (kindOf(m_a4gci2(pt)) != want) return 3;
            // A point record has a system link of its own, so it is converted from there and not
            // from the source of the record that refers to it. A point already in the target is
            // left alone, even when it is reached twice.
            const int32_t own = soleRelated(pt, 1, true);
            const int32_t from = own > 0 ? own : -1;
            if (from == target_) return 0;
            const bool pflat = s.type == 8 && flat;
            double p[6];
            // Type 10 holds a position in the first three doubles and a direction in the last
            // three, which are converted separately below. Two doubles are read only for a type 8
            // point of a 2D record.
            const int32_t words = s.type == 10 ? 6 : (pflat ? 2 : 3);
            // Read before the membership changes, so a failed read leaves the point in its old
            // system.
            if (!readDoubles(pt, 5, words, p)) return 3;
            moveMembership(pt, 1, own > 0 ? own : 0, target_);
            convertPoints(from, target_, p, pflat, false);
            if (s.type == 10) convertPoints(from, target_, p + 3, false, true);
            writeDoubles(pt, 5, words, p);
            return 0;
        }
        case 15: {
            finished = true;
            if (o.source == 0 || o.source == target_) return 0;
            // The stream runs to the end of the record, two words to a double: size 30 and
            // position 11 leave 20 words, so 10 doubles. Nothing can follow it, hence finished.
            const int32_t words = (o.size - s.position + 1) / 2;
            if (words <= 0) return 0;
            std::vector<double> stream(static_cast<size_t>(words)), out(static_cast<size_t>(words));
            if (!readDoubles(o.record, s.position, words, stream.data())) return 3;
            double frame[12];
            a7FrameTransform(o.source, target_, frame);
            a7TransformMatrix(frame, stream.data(), words, out.data());
            writeDoubles(o.record, s.position, words, out.data());
            return 0;
        }
        case 16: case 24:
            finished = true;
            return 0;
        case 9: case 12:
            return 4;
        default:
            return 0;
        }
    }

    int32_t target_;
    std::vector<OpenRecord> stack_;
};

// A composite keeps its stream in its own system, linked at its first slot;
// the kind tables give it no layout for the walk.
int32_t reexpressComposite(int32_t figure, int32_t target)
{
    const int32_t own = soleRelated(figure, 1, true);
    if (own < 0) return 3;
    const int32_t source = own > 0 ? own : -1;
    if (source == target) return 0;
    std::vector<double> stream = compositeStream(figure);
    if (!stream.empty()) {
        double frame[12];
        if (a7FrameTransform(source, target, frame) != 0) return 3;
        std::vector<double> out(stream.size());
        const auto n = static_cast<int32_t>(stream.size());
        a7TransformMatrix(frame, stream.data(), n, out.data());
        // The system link moves only after the converted stream is stored, so a failed write
        // leaves the figure in its old system.
        if (writeDoubles(figure, 5, n, out.data()) != 0) return 3;
    }
    moveMembership(figure, 1, own, target);
    return 0;
}

// ---- the visit queue ----

struct VisitQueue {
    // The ids being visited; those from processed up to filled are still to do.
    std::array<int32_t, kA7VisitBatch> batch{};
    int32_t processed = 0, filled = 0;
    // Enqueued ids not yet spilled. The first taken of them have been handed out but stay here,
    // because unmarkAll needs them.
    std::array<int32_t, kA7VisitBatch> staging{};
    int32_t staged = 0, taken = 0;
    int32_t overflow = 0;
    // Ids put into and fetched from the overflow record, counted from its start.
    int64_t written = 0, read = 0;
};
VisitQueue gQueue;

void resetQueue()
{
    // The counters alone bound what is valid, so the arrays need no clearing.
    gQueue.processed = gQueue.filled = gQueue.staged = gQueue.taken = 0;
    gQueue.overflow = 0;
    gQueue.written = gQueue.read = 0;
}

// A mark is a negative prefix word 4: 5 becomes -5, and 0, which has no negative, becomes -1.
int32_t markOf(int32_t v) { return v == 0 ? -1 : -v; }
int32_t unmarkOf(int32_t v) { return v == -1 ? 0 : -v; }

// Puts back prefix word 4 of every id the queue ever held.
void unmarkAll()
{
    auto unmark = [](int32_t id) {
        if (id > 0 && m_a4vc(id)) m_a4pc(id, 4, unmarkOf(m_a4gc(id, 4)));
    };
    if (gQueue.overflow > 0) {
        // Moves the ids still staged into the record, so that the pass over it reaches them too.
        a7FlushVisitQueue();
        std::vector<int32_t> chunk(kA7VisitBatch);
        for (int64_t at = 0; at < gQueue.written; at += kA7VisitBatch) {
            const int32_t n = static_cast<int32_t>(std::min<int64_t>(kA7VisitBatch, gQueue.written - at));
            int32_t got = 0;
            m_a4gdn(gQueue.overflow, static_cast<int32_t>(at + 1), n, chunk.data(), &got);
            for (int32_t i = 0; i < got; ++i) unmark(chunk[static_cast<size_t>(i)]);
        }
        // Staged ids are left here only if the flush above failed; they are unmarked from memory
        // instead.
        for (int32_t i = 0; i < gQueue.staged; ++i) unmark(gQueue.staging[static_cast<size_t>(i)]);
        m_a4finf(gQueue.overflow);
    } else {
        for (int32_t i = 0; i < gQueue.staged; ++i) unmark(gQueue.staging[static_cast<size_t>(i)]);
    }
    resetQueue();
}

// Visits records breadth first, moving links to owner and queueing the records reached through
// owned fields. It returns 1 if an id can't be queued and 2 if a field that should relate to one
// record relates to several.
int32_t collect(int32_t owner, const int32_t* ids, int32_t count)
{
    if (a7EnqueueRecords(ids, count) != 0) return 1;
    const ElementKindTables& t = *a7KindTables();
    while (a7NextVisitBatch() == 0) {
        for (; gQueue.processed < gQueue.filled; ++gQueue.processed) {
            const int32_t id = gQueue.batch[static_cast<size_t>(gQueue.processed)];
            if (id <= 0 || !m_a4vc(id)) continue;
            int32_t cls[3] = {};
            int32_t got = 0;
            m_a4gcn(id, 12, 3, cls, &got);
            if (got < 3) continue;
            const int32_t slot = a7CodeIndex(cls[1]);
            if (slot == 0 || (t.fieldRange[slot - 1][0] == 0 && t.fieldRange[slot - 1][1] == 0)) continue;
            const int32_t size = m_a4gdsz(id);
            FieldWalk walk(t, slot);
            FieldStep f{};
            while (walk.next(f)) {
                // Kind 99 ends the fields of a record, as does a position beyond its size.
                if (f.position > size || f.kind == 99) break;
                if (f.kind == 0) continue;
                int32_t follow = 0;
                if (f.kind == 2) {
                    const std::vector<int32_t> entry = relatedRecords(id, f.position, true, 2);
                    if (entry.size() > 1) return 2;
                    if (!entry.empty()) {
                        // The link to the former entry is taken out before the one to owner is
                        // made. With owner 0 or less the record is only unlinked.
                        m_a4dh(entry[0], f.partner, id, f.position);
                        if (owner > 0) m_a4lh(owner, f.partner, id, f.position);
                        follow = entry[0];
                    }
                } else if (f.kind == 1 || f.kind == 3) {
                    // Fields that are not owned are neither looked up nor followed.
                    if (t.fieldOwned[f.index - 1] != 1) continue;
                    std::vector<int32_t> r;
                    if (f.kind == 1) {
                        r = relatedRecords(id, f.position, false, 2);
                    } else {
                        int32_t found[2], n = 0, cursor = 0;
                        m_a4sbh(id, f.position, found, 2, f.partner, &n, &cursor);
                        r.assign(found, found + n);
                    }
                    if (r.size() > 1) return 2;
                    if (!r.empty()) follow = r[0];
                }
                // Records already queued are ignored by a7EnqueueRecords, so relations that form a
                // loop do not keep the walk going.
                if (follow > 0 && t.fieldOwned[f.index - 1] == 1 && a7EnqueueRecords(&follow, 1) != 0) return 1;
            }
        }
    }
    return 0;
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t A7CCC2(int32_t target, int32_t figure)
{
    FigureSchemaMode schema;
    if (!isFigureRecord(figure)) return kv::fail(1);
    if (kindOf(m_a4gci2(figure)) == EC::Composite) {
        // Target 0 means no system and is turned into -1, because 0 in OpenRecord means that no
        // system slot has been met yet.
        const int32_t r = reexpressComposite(figure, target == 0 ? -1 : target);
        return r ? kv::fail(r) : 0;
    }
    Reexpress walk(target == 0 ? -1 : target);
    const int32_t r = walk.run(figure);
    return r ? kv::fail(r) : 0;
}

int32_t a7EnqueueRecords(const int32_t* ids, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = ids[i];
        if (id <= 0 || !m_a4vc(id)) continue;
        const int32_t v = m_a4gc(id, 4);
        if (v < 0) continue;
        // Space is made before the id is marked, so a failed spill does not leave a mark on an id
        // the queue doesn't hold.
        if (gQueue.staged == kA7VisitBatch && a7FlushVisitQueue() != 0) return kv::fail(1);
        m_a4pc(id, 4, markOf(v));
        gQueue.staging[static_cast<size_t>(gQueue.staged++)] = id;
    }
    return 0;
}

int32_t a7FlushVisitQueue(void)
{
    if (gQueue.staged == 0) return 0;
    // The first spill creates the work record and starts reading behind the ids already handed
    // out: with 12,000 of 30,000 taken, read starts at 12,000.
    if (gQueue.overflow == 0) {
        if (m_a4cwk(&gQueue.overflow) != 0 || gQueue.overflow <= 0) {
            gQueue.overflow = 0;
            return kv::fail(1);
        }
        // Ids handed out before the first spill count as read.
        gQueue.read = gQueue.taken;
    }
    // Record positions count from 1. On failure staged keeps its value, so the ids can still be
    // unmarked from staging.
    if (m_a4pdn(gQueue.overflow, static_cast<int32_t>(gQueue.written + 1), gQueue.staged, gQueue.staging.data()) != 0)
        return kv::fail(1);
    gQueue.written += gQueue.staged;
    gQueue.staged = gQueue.taken = 0;
    return 0;
}

// Fills batch with the next ids and returns 0, or returns nonzero when none are left, which ends
// the loop in collect().
int32_t a7NextVisitBatch(void)
{
    VisitQueue& q = gQueue;
    if (q.overflow > 0) {
        // Once a record exists, new ids pass through it as well, which keeps them in the order
        // they were queued.
        if (a7FlushVisitQueue() != 0) return kv::fail(1);
        if (q.read >= q.written) return kv::fail(1);
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(kA7VisitBatch, q.written - q.read));
        int32_t got = 0;
        m_a4gdn(q.overflow, static_cast<int32_t>(q.read + 1), n, q.batch.data(), &got);
        if (got <= 0) return kv::fail(1);
        q.processed = 0;
        q.filled = got;
        // Advances by what was really fetched, so a short read is continued by the next call.
        q.read += got;
        return 0;
    }
    if (q.taken >= q.staged) return kv::fail(1);
    // Before any spill, batch uses the same indexes as staging. With taken 3 and staged 8, entries
    // 3 to 7 are copied and visited.
    std::memcpy(q.batch.data() + q.taken, q.staging.data() + q.taken,
                static_cast<size_t>(q.staged - q.taken) * sizeof(int32_t));
    q.processed = q.taken;
    q.filled = q.staged;
    q.taken = q.staged;
    return 0;
}

int32_t a7CollectRefs(int32_t owner, const int32_t* ids, int32_t count)
{
    if (copySessionOpen()) return kv::fail(3);
    FigureSchemaMode schema;
    // The end of the queue is reported through kv::fail, so a successful run would otherwise leave
    // an error status behind. A real failure sets it again in the return below.
    const int32_t saved = azerr;
    resetQueue();
    const int32_t r = collect(owner, ids, count);
    unmarkAll();
    azerr = saved;
    return r ? kv::fail(r) : 0;
}

KV_END_C
