// Coordinate systems, the per-slot frame state and the transform cache.
//
// Invariants
//  - Every cache entry 1-20 is in exactly one list: the free list, one
//    slot's list, or (never taken yet) none; a slot's count is the length of
//    its list.
//  - A slot's list runs from the most to the least recently used entry; a
//    hit on the first entry does not reorder it.
//  - The identity of equal ids is a constant outside the pool and is never
//    evicted; an id that names no system is refused before any entry is
//    taken, so a bad lookup evicts nothing.
//  - Record work runs in schema mode (0, 2), restored on every exit.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "db/coordsys.h"
#include "db/kindtables.h"
#include "db/services.h"
#include "db/stream.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"
#include "records_internal.h"

namespace kv::db {
namespace {

// Moves points, vectors and frames between the coordinate systems of a drawing slot. A system
// record stores the frame that leads from the slot's work frame to itself, so a transform from a
// to b runs through the work frame: the inverse of a's frame, then b's. Lookups keep their results
// in one pool of entries shared by the slots, and the functions that move coordinates fetch a
// frame there before applying it. Re-rooting the slot rewrites stored frames and therefore drops
// the slot's cached transforms, while a new work plane drops the entries that name system -1.
constexpr int32_t kNoSystem = 7;
constexpr int32_t kFrameWord = 7;  // data word of a system's stored frame
constexpr int32_t kMaxWindow = 100;
constexpr int32_t kMaxOpenRecords = 20;
// Twelve doubles make a frame: the origin in 0-2, then the x, y and z axes in 3-5, 6-8 and 9-11.
constexpr double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

using Frame = std::array<double, 12>;

// One cached transform, keyed by the pair (source, target). The links are indices into the pool,
// with 0 for none, which is why entry 0 is never handed out.
struct CacheEntry {
    int32_t source = 0, target = 0;
    double frame[12] = {};
    int32_t next = 0, prev = 0;
};

struct List {
    int32_t first = 0, last = 0;
};

// State of one drawing slot. workPlane leads from work-frame coordinates to those of the work
// plane, system -1; workFrame is 0 until a first system is made or adopted.
struct DocFrameState {
    int32_t workFrame = 0;
    int32_t flag = 0;
    double workPlane[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t current = 0;
    List list;
    int32_t count = 0;
};

struct FrameTransformCache {
    CacheEntry entry[kA7FrameCache + 1];  // 1-based
    // Entries 1 to taken have been handed out at least once; those above belong to no list yet.
    int32_t taken = 0;
    List freeList;
};

FrameTransformCache gCache;
DocFrameState gSlots[kA7DrawingSlots];

// Slots are numbered from 1. Callers must handle the null returned for a number outside 1 to
// kA7DrawingSlots.
DocFrameState* currentState()
{
    const int32_t slot = serviceDrawingSlot();
    return slot >= 1 && slot <= kA7DrawingSlots ? &gSlots[slot - 1] : nullptr;
}

// Leaves the slot's count alone, since a move to the front of the same list uses it too; a caller
// that takes the entry away for good adjusts the count itself.
void unlink(List& l, int32_t i)
{
    CacheEntry& e = gCache.entry[i];
    if (e.prev) gCache.entry[e.prev].next = e.next;
    else l.first = e.next;
    if (e.next) gCache.entry[e.next].prev = e.prev;
    else l.last = e.prev;
    // The links are cleared here, so a loop that unlinks while walking has to fetch the next index
    // first.
    e.next = e.prev = 0;
}

void pushFront(List& l, int32_t i)
{
    CacheEntry& e = gCache.entry[i];
    e.prev = 0;
    e.next = l.first;
    if (l.first) gCache.entry[l.first].prev = i;
    l.first = i;
    if (!l.last) l.last = i;
}

// The entry for a miss in slot s, taken out of whatever list held it; 0 when
// none can be had.
int32_t obtainEntry(DocFrameState& s)
{
    // The order of sources keeps evictions rare: dropped entries first, then unused ones, then the
    // slot's own oldest, then another slot's. The count is raised here already, so the caller must
    // push the entry onto s.list.
    if (const int32_t i = gCache.freeList.first) {
        unlink(gCache.freeList, i);
        ++s.count;
        return i;
    }
    if (gCache.taken < kA7FrameCache) {
        ++s.count;
        return ++gCache.taken;
    }
    // The slot gives up its own oldest entry only while it holds three or more. The count stays as
    // it is because the entry comes straight back to this list.
    if (s.count > 2) {
        const int32_t i = s.list.last;
        unlink(s.list, i);
        return i;
    }
    for (DocFrameState& other : gSlots) {
        // Another slot is robbed only if it has more than two entries, so it keeps at least two of
        // its recent transforms.
        if (&other == &s || other.count <= 2) continue;
        const int32_t i = other.list.last;
        unlink(other.list, i);
        --other.count;
        ++s.count;
        return i;
    }
    // Last resort: a slot with one or two entries reuses its oldest. With an empty list, last is 0
    // and the lookup fails.
    const int32_t i = s.list.last;
    if (i) unlink(s.list, i);
    return i;
}

bool storedFrame(int32_t id, double* frame) { return isSystemFigure(id) && readDoubles(id, kFrameWord, 12, frame); }

void storeFrame(int32_t id, const double* frame) { writeDoubles(id, kFrameWord, 12, frame); }

void compose(const double* p, const double* q, double* r) { m_a6tcm3(p, q, r); }
void invert(const double* s, double* out) { m_a6tim3(s, out); }

// The frame that maps work-frame coordinates into system id's coordinates.
bool toLocal(const DocFrameState& s, int32_t id, double* out, bool viewAllowed = true)
{
    // System 1 is the work frame itself under a fixed id, hence the identity. Ids 0 and -2 to -10
    // match no case and give false.
    if (id == 1) {
        std::memcpy(out, kIdentity, sizeof kIdentity);
        return true;
    }
    if (id == -1) {
        std::memcpy(out, s.workPlane, sizeof s.workPlane);
        return true;
    }
    if (id > 1) return storedFrame(id, out);
    if (id <= -11 && viewAllowed) {
        // Window ids count down from -11: -11 is window 1 and -110 is window 100, while -111 gives
        // 101 and is refused.
        const int32_t window = -10 - id;
        if (window > kMaxWindow) return false;
        int32_t vf = 0;
        double view[12];
        if (serviceViewFrame(window, &vf, view) != 0) return false;
        // A view given relative to the work frame needs no further step; otherwise the frame of vf
        // is put in front of it.
        if (vf == s.workFrame) {
            std::memcpy(out, view, sizeof view);
            return true;
        }
        double outer[12];
        // Passing false stops a view frame from being defined through another view, so the
        // recursion is at most one level deep.
        if (!toLocal(s, vf, outer, false)) return false;
        compose(outer, view, out);
        return true;
    }
    return false;
}

// The frame from a to b, computed afresh.
bool computeFrame(const DocFrameState& s, int32_t a, int32_t b, double* out)
{
    // The pair (-1, -1) does not mean identity: it asks for the way from the work plane back to
    // the work frame.
    if (a == -1 && b == -1) {
        invert(s.workPlane, out);
        return true;
    }
    // local leads from the work frame to a, so its inverse leads from a to the work frame; target
    // then goes on to b. Where a or b is 1, that half is the identity and is left out.
    double local[12], toWork[12], target[12];
    if (!toLocal(s, a, local)) return false;
    if (b != 1 && !toLocal(s, b, target)) return false;
    if (a == 1) std::memcpy(toWork, kIdentity, sizeof kIdentity);
    else invert(local, toWork);
    if (b == 1) std::memcpy(out, toWork, sizeof toWork);
    else compose(toWork, target, out);
    return true;
}

// n values of `width` doubles each moved from system a to system c by
// apply(frame, in, n, out); a plain copy for equal systems other than -1,
// and (with the lookup's status) when the frame cannot be had.
template <class Apply>
int32_t moveBetween(int32_t a, const double* in, int32_t n, int32_t c, double* out, int32_t width, Apply apply)
{
    // With n below 1 nothing is written to out, and the systems are not even looked up.
    if (n < 1) return 0;
    auto copy = [&] {
        // memmove allows the input and output ranges to overlap.
        if (in != out) std::memmove(out, in, static_cast<size_t>(width) * n * 8);
    };
    if (a == c && a != -1) return copy(), 0;
    const double* f = nullptr;
    if (const int32_t status = a7FrameTransformIndex(a, c, &f)) return copy(), status;
    apply(f, in, n, out);
    return 0;
}

// Re-roots the slot's systems onto cs (the old work frame w).
void reroot(DocFrameState& s, int32_t cs)
{
    const int32_t w = s.workFrame;
    if (w == cs) return;
    // The new root is recorded before the checks, so it holds even when the old work frame is no
    // system figure or cs has no readable frame.
    s.workFrame = cs;
    double r[12];
    if (!isSystemFigure(w) || !storedFrame(cs, r)) return;
    FigureSchemaMode mode;
    double inverse[12];
    // r leads from w to cs, so its inverse is the frame of w as seen from cs, the new root, whose
    // own frame becomes the identity.
    invert(r, inverse);
    storeFrame(cs, kIdentity);
    storeFrame(w, inverse);
    // Links 4 and 3 tie a root to the systems under it. The pair w and cs changes roles here,
    // before the remaining systems are moved.
    m_a4d(w, 4, cs, 3);
    m_a4l(cs, 4, w, 3);
    for (const int32_t m : relatedRecords(w, 4)) {
        double f[12], moved[12];
        if (m == cs || !storedFrame(m, f)) continue;
        // From cs to w, then from w to m. With pure shifts, cs at x = 10 and m at x = 15 under w,
        // m ends up at x = 5 under cs.
        compose(inverse, f, moved);
        storeFrame(m, moved);
        m_a4d(w, 4, m, 3);
        m_a4l(cs, 4, m, 3);
    }
    // Every frame of the slot has changed.
    a7DropFrameTransforms(0, 0);
}

// The walk of a7FigureFrame over one record's layout.
struct OpenRecord {
    int32_t record;
    int32_t dataWords;
    LayoutPositionWalk walk;
};

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

void a7GetWorkFrame(int32_t* id)
{
    const DocFrameState* s = currentState();
    *id = s ? s->workFrame : 0;
}

int32_t a7CurrentCoordSystem(void)
{
    const DocFrameState* s = currentState();
    return s ? s->current : 0;
}

void a7SwapCoordSystem(int32_t cs, int32_t* previous)
{
    DocFrameState* s = currentState();
    // -1 and 0 are accepted as current systems; anything lower is refused with the current system
    // unchanged and 0 reported as the previous one.
    if (cs < -1 || !s) {
        *previous = 0;
        return;
    }
    *previous = s->current;
    s->current = cs;
}

// The frame is given relative to parent but stored relative to the work frame. Statuses: 7 for no
// slot, 2 for a parent above 1 that is no system figure, 1 when no record can be created.
int32_t a7NewCoordSystem(int32_t parent, const double* frame, int32_t* id)
{
    *id = 0;
    DocFrameState* s = currentState();
    if (!s) return kv::fail(kNoSystem);
    if (parent > 1 && !isSystemFigure(parent)) return kv::fail(2);
    FigureSchemaMode mode;
    int32_t rec = 0;
    if (m_a4cd(&rec) != 0) return kv::fail(1);
    m_a4pci1(rec, 1);
    m_a4pci2(rec, 1);
    const bool linked = parent > 1;
    int32_t w = s->workFrame;
    if (w == 0) {
        // The first system of a slot, when it has no parent, becomes the work frame; its stored
        // frame must then be the identity, so the caller's frame is not used.
        if (!linked) {
            storeFrame(rec, kIdentity);
            a7MakeWorkFrame(rec);
            *id = rec;
            return 0;
        }
        // With no work frame in the slot, the parent's own root is looked up. If it has none, the
        // parent becomes the root and the new record hangs under it twice: as its child (2, 1) and
        // as a system of the root (4, 3).
        w = m_a4sf1(parent, 3);
        if (w <= 0) {
            storeFrame(rec, frame);
            a7MakeWorkFrame(parent);
            w = parent;
            m_a4l(parent, 2, rec, 1);
            m_a4l(w, 4, rec, 3);
            *id = rec;
            return 0;
        }
    }
    double parentFrame[12], stored[12];
    // Relative to the work frame the given frame can be stored as it is. Under another parent it
    // is chained: with pure shifts, a parent at x = 10 and a frame at x = 5 store x = 15.
    if (!linked || parent == w || !storedFrame(parent, parentFrame)) {
        storeFrame(rec, frame);
    } else {
        compose(parentFrame, frame, stored);
        storeFrame(rec, stored);
    }
    if (linked) {
        m_a4l(parent, 2, rec, 1);
        if (isSystemFigure(w)) m_a4l(w, 4, rec, 3);
    }
    *id = rec;
    return 0;
}

void a7MakeWorkFrame(int32_t cs)
{
    DocFrameState* s = currentState();
    if (!s) return;
    if (s->workFrame == 0) {
        // When the slot has no work frame but cs already hangs under a root, that root is
        // installed first, because reroot needs the old root to rewrite the frames of its systems.
        const int32_t w = isSystemFigure(cs) ? m_a4sf1(cs, 3) : 0;
        if (cs < 1 || w <= 0) {
            s->workFrame = cs;
        } else {
            s->workFrame = w;
            reroot(*s, cs);
        }
    } else if (s->workFrame != cs) {
        reroot(*s, cs);
    }
    s->flag = cs;
}

// Gives a pointer into the cache, or to the identity for equal systems and on failure. Use it
// before the next lookup, which may evict the entry and overwrite its frame.
int32_t a7FrameTransformIndex(int32_t a, int32_t b, const double** frame)
{
    *frame = kIdentity;
    if (a == b && a != -1) return 0;
    DocFrameState* s = currentState();
    if (!s) return kv::fail(kNoSystem);
    for (int32_t i = s->list.first; i != 0; i = gCache.entry[i].next) {
        CacheEntry& e = gCache.entry[i];
        if (e.source != a || e.target != b) continue;
        // A hit moves to the front, so the last entry remains the one unused for longest, which is
        // what obtainEntry gives up.
        if (i != s->list.first) {
            unlink(s->list, i);
            pushFront(s->list, i);
        }
        *frame = e.frame;
        return 0;
    }
    double computed[12];
    if (!computeFrame(*s, a, b, computed)) return kv::fail(kNoSystem);
    const int32_t i = obtainEntry(*s);
    if (i == 0) return kv::fail(kNoSystem);
    CacheEntry& e = gCache.entry[i];
    e.source = a;
    e.target = b;
    std::memcpy(e.frame, computed, sizeof computed);
    pushFront(s->list, i);
    *frame = e.frame;
    return 0;
}

int32_t a7FrameTransform(int32_t a, int32_t b, double* frame)
{
    const double* f = nullptr;
    const int32_t r = a7FrameTransformIndex(a, b, &f);
    // The copy is made whatever the status, so after a failed lookup the caller holds the
    // identity.
    std::memcpy(frame, f, 12 * sizeof(double));
    return r;
}

// A 0 for a or b matches every source or target, so (0, 0) empties the current slot's list. Other
// slots keep their entries; the view matrices are dropped even when there is no current slot.
void a7DropFrameTransforms(int32_t a, int32_t b)
{
    if (DocFrameState* s = currentState()) {
        for (int32_t i = s->list.first; i != 0;) {
            const int32_t next = gCache.entry[i].next;
            const CacheEntry& e = gCache.entry[i];
            if ((a == 0 || e.source == a) && (b == 0 || e.target == b)) {
                unlink(s->list, i);
                pushFront(gCache.freeList, i);
                --s->count;
            }
            i = next;
        }
    }
    serviceDropViewMatrices(0, 0);
}

void a7ResetDocFrames(void)
{
    DocFrameState* s = currentState();
    if (!s) return;
    // The entries have to go back to the free list before the state is overwritten; clearing the
    // list head first would leave them in no list and lose them from the pool.
    a7DropFrameTransforms(0, 0);
    *s = DocFrameState{};
    m_a6tmi3(s->workPlane);
}

void a7ResetAllDocFrames(void)
{
    for (DocFrameState& s : gSlots) {
        s = DocFrameState{};
        m_a6tmi3(s.workPlane);
    }
    // The slots' lists and the pool are cleared together, since list heads left over would point
    // at entries the fresh pool hands out again.
    gCache = FrameTransformCache{};
    serviceDropViewMatrices(0, 0);
}

void a7SetWorkFrame(int32_t flag, int32_t cs, const double* frame)
{
    DocFrameState* s = currentState();
    if (!s) return;
    // Two calls are needed, one for entries that start at the work plane and one for those that
    // end there, because both arguments must match for an entry to go.
    a7DropFrameTransforms(-1, 0);
    a7DropFrameTransforms(0, -1);
    s->flag = flag;
    if (cs == s->workFrame || cs == 1) {
        std::memcpy(s->workPlane, frame, sizeof s->workPlane);
        return;
    }
    double toCs[12], plane[12];
    // The caller's frame leads from cs to the plane. Putting the step from the work frame to cs in
    // front gives the form in which workPlane is kept.
    a7FrameTransform(s->workFrame, cs, toCs);
    compose(toCs, frame, plane);
    std::memcpy(s->workPlane, plane, sizeof plane);
}

void a7GetWorkFrameMatrix(int32_t* flag, int32_t cs, double* frame)
{
    const DocFrameState* s = currentState();
    *flag = s ? s->flag : 0;
    // A flag of 0 means that no work plane is set or that there is no slot; frame is then left
    // untouched.
    if (*flag == 0) return;
    if (cs == s->workFrame || cs == 1) {
        std::memcpy(frame, s->workPlane, sizeof s->workPlane);
        return;
    }
    double toWork[12];
    a7FrameTransform(cs, s->workFrame, toWork);
    compose(toWork, s->workPlane, frame);
}

int32_t a7PointsBetween(int32_t a, const double* points, int32_t n, int32_t c, double* out)
{
    return moveBetween(a, points, n, c, out, 3,
                       [](const double* f, const double* in, int32_t k, double* o) { m_a6tr3n(f, in, k, o); });
}

int32_t a7NormalsBetween(int32_t a, const double* vectors, int32_t n, int32_t c, double* out)
{
    return moveBetween(a, vectors, n, c, out, 3,
                       [](const double* f, const double* in, int32_t k, double* o) { m_a6tr3v(f, in, k, o); });
}

int32_t a7PointsBetween2d(int32_t a, const double* points, int32_t n, int32_t c, double* out)
{
    return moveBetween(a, points, n, c, out, 2, [](const double* f, const double* in, int32_t k, double* o) {
        // The flat frame keeps the x and y parts of the origin, the x axis and the y axis, and
        // leaves out all z parts.
        const double plane[6] = {f[0], f[1], f[3], f[4], f[6], f[7]};
        m_a6tr2n(plane, in, k, o);
    });
}

int32_t a7VectorsBetween2d(int32_t a, const double* vectors, int32_t n, int32_t c, double* out)
{
    // Only the x axis row turns the vectors: a mirrored or sheared frame
    // turns them as a pure rotation.
    return moveBetween(a, vectors, n, c, out, 2, [](const double* f, const double* in, int32_t k, double* o) {
        const double cs = f[3], sn = f[4];
        for (int32_t i = 0; i < k; ++i) {
            // Both components are read before either is written, so in and out may be the same
            // array. With an x axis of (0, 1), the vector (0, 1) becomes (1, 0).
            const double x = in[2 * i], y = in[2 * i + 1];
            o[2 * i] = cs * x + sn * y;
            o[2 * i + 1] = -sn * x + cs * y;
        }
    });
}

int32_t a7FramePoints(int32_t a, const double* points, int32_t n, int32_t c, double* out)
{
    return a7PointsBetween(a, points, n, c, out);
}
int32_t a7FrameVectors(int32_t a, const double* vectors, int32_t n, int32_t c, double* out)
{
    return a7NormalsBetween(a, vectors, n, c, out);
}
int32_t a7Points2Between(int32_t a, const double* points, int32_t n, int32_t c, double* out)
{
    return a7PointsBetween2d(a, points, n, c, out);
}
int32_t a7Vectors2Between(int32_t a, const double* vectors, int32_t n, int32_t c, double* out)
{
    return a7VectorsBetween2d(a, vectors, n, c, out);
}

// Searches the figure's layout depth first for a field that names a coordinate system, descending
// into nested figures. Status 0 with *cs 0 means none was found.
int32_t a7FigureFrame(int32_t figure, int32_t* cs)
{
    *cs = 0;
    const ElementKindTables& t = *a7KindTables();
    std::vector<OpenRecord> open;
    auto enter = [&](int32_t record) -> int32_t {
        if (!isFigureRecord(record)) return 3;
        const int32_t slot = a7CodeIndex(kindOf(m_a4gci2(record)));
        if (slot == 0) return 3;
        // The limit bounds the nesting depth and also ends a chain of figures that contains
        // itself.
        if (static_cast<int32_t>(open.size()) >= kMaxOpenRecords) return 1;
        open.push_back(OpenRecord{record, m_a4gdsz(record), LayoutPositionWalk(t, slot)});
        return 0;
    };
    if (const int32_t r = enter(figure)) return kv::fail(r);
    FigureSchemaMode mode;
    while (!open.empty()) {
        // The walk is kept in the stack, so the parent resumes behind the nested field once the
        // child is popped. Entering a child may reallocate the stack, so top must not be used
        // after that.
        OpenRecord& top = open.back();
        LayoutStep step{};
        if (!top.walk.next(step) || step.position > top.dataWords || step.type == 16) {
            open.pop_back();
            continue;
        }
        const int32_t record = top.record;
        switch (step.type) {
        case 1:
        case 12: {
            // The first such field ends the whole search, even if it names no system or more than
            // one; *cs is 0 in those cases.
            const std::vector<int32_t> ids = relatedRecords(record, step.position, step.type == 1, 2);
            *cs = ids.size() == 1 ? ids[0] : 0;
            return 0;
        }
        case 2:
        case 3:
        case 8:
        case 10:
        case 26: {
            const std::vector<int32_t> ids = relatedRecords(record, step.position, false, 2);
            if (ids.size() > 1) return kv::fail(4);
            if (ids.size() == 1)
                if (const int32_t r = enter(ids[0])) return kv::fail(r);
            break;
        }
        default:
            if (step.type < 1 || step.type > 26) return kv::fail(3);
            break;
        }
    }
    return 0;
}

void a7AdoptWorkFrame(int32_t cs, int32_t* id)
{
    DocFrameState* s = currentState();
    if (!s) {
        *id = 0;
        return;
    }
    // Unlike a7MakeWorkFrame this never re-roots: an existing work frame stays, and otherwise the
    // root above cs is taken, or cs itself if it has none.
    if (s->workFrame == 0) {
        int32_t w = 0;
        if (isFigureRecord(cs)) {
            FigureSchemaMode mode;
            w = m_a4sf1(cs, 3);
        }
        s->workFrame = w > 0 ? w : cs;
        s->flag = s->workFrame;
    }
    *id = s->workFrame;
}

KV_END_C
