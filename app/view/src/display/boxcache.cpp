// Display boxes: fills of the box buffer, its cache and the in-place upkeep,
// and the spatial index of the buffer's records with the element pick's copy.
//
// Invariants
//  - Every change of the buffer's words bumps the content generation; a
//    refill, or a change of the low words' records, bumps the layout
//    generation too. The index answers for the layout it was built at, kept
//    up to date in place by the upkeep that rewrites, appends, inserts or
//    deletes a record (the records moved by an insertion or a deletion take
//    their index numbers along), and is built again on the first query
//    after the layout changed.
//  - A record filed past an entry's records is appended with a directory
//    entry of its own; when the spare directory words are used up they grow
//    by as many as are used, the records moved up once. The cache is dropped
//    only when the buffer cannot grow for it.
//  - The index's candidates hold every record whose box the plain scan's
//    overlap test would keep (boxes it cannot hold, inverted or not finite,
//    are always candidates).
#include "view/boxcache.h"
#include "view/displayhooks.h"
#include "view/elembox.h"
#include "view/pairpositions.h"
#include "view/readfigure.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hlwa6/matrix.h"
#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "db/stream.h"
#include "view/boxes.h"
#include "view/drawmode.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/repaint.h"
#include "view/services.h"
#include "view/table.h"
#include "view/viewkind.h"
#include "view/winhooks.h"
#include "recwords.h"

int32_t BoxCacheWindow = 0;
int32_t aoBoxCacheExtra = 0;
int32_t aoBoxCtl[6] = {};
int32_t* aoBoxBuf = nullptr;

namespace {

constexpr int32_t kStep = 2560000;
constexpr int32_t kMainStart = 401;
constexpr int32_t kSpare = 50;
constexpr int32_t kRec = 11;
constexpr int32_t kLowWords = 400;

int32_t gReads = 0;
bool gRefuseGrowth = false;

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using IndexPoint = bg::model::point<float, 2, bg::cs::cartesian>;
using IndexBox = bg::model::box<IndexPoint>;
using IndexValue = std::pair<IndexBox, int32_t>;

// Ascending and without repeats. A query in a drawing seen edge-on gives
// thousands of positions: counting passes over 11 bits at a time order them
// at a fraction of a comparison sort's cost.
void sortUnique(std::vector<int32_t>* v)
{
    constexpr size_t kFew = 256;
    constexpr int kBits = 11;
    constexpr uint32_t kMask = (1u << kBits) - 1;
    uint32_t most = 0;
    bool negative = false;
    for (const int32_t p : *v) {
        negative = negative || p < 0;
        most = std::max(most, static_cast<uint32_t>(p));
    }
    if (v->size() < kFew || negative) {
        std::sort(v->begin(), v->end());
    } else {
        std::vector<int32_t> other(v->size());
        for (int shift = 0; shift < 32 && (most >> shift) != 0; shift += kBits) {
            size_t at[kMask + 2] = {};
            for (const int32_t p : *v) ++at[((static_cast<uint32_t>(p) >> shift) & kMask) + 1];
            for (size_t d = 1; d < kMask + 2; ++d) at[d] += at[d - 1];
            for (const int32_t p : *v) other[at[(static_cast<uint32_t>(p) >> shift) & kMask]++] = p;
            v->swap(other);
        }
    }
    v->erase(std::unique(v->begin(), v->end()), v->end());
}

uint64_t gLayout = 1, gContent = 1;
constexpr size_t kRewritesKept = 512;  // rewrites the tree always follows
bool gIndexOff = false;

// The records are known to the index by a number of their own, not by
// their position: a deletion or an insertion that shifts the records after
// it (a whole cell's worth) then only moves the numbers' positions, and the
// tree keeps its boxes.
struct BufferIndex {
    uint64_t layout = 0;  // the layout it answers for, 0 none
    bgi::rtree<IndexValue, bgi::quadratic<16>> tree;
    std::vector<int32_t> odd;       // numbers of boxes the tree cannot hold
    std::vector<int32_t> position;  // by number: the record's position, 0 a free number
    std::vector<int32_t> freeNumbers;
    // By record slot of the main area (kRec words apart from slotBase): the
    // number of the record there, -1 none; records off those slots (the
    // low words) are few and listed apart.
    int32_t slotBase = 0;
    std::vector<int32_t> numberAt;
    std::vector<std::pair<int32_t, int32_t>> offSlot;  // position, number
    size_t rewrites = 0;                               // records rewritten since the tree was built
};

BufferIndex& bufferIndex()
{
    static BufferIndex index;
    return index;
}

// The appended directory entries (one record each, past the sorted ones)
// by (entry key, record key), so that a filing, a rewrite or a deletion
// finds its entry without a scan of them all. Taken again from the words
// whenever the directory changed in any way but through the upkeep.
struct AppendedEntries {
    kvview::PairPositions at;  // the pair: the entry's position
    // By record slot (kRec words apart from the first record position, so a
    // growth that moves every record keeps them): the appended entry whose
    // record it is, 0 none. Readers given candidates by the index visit
    // only the appended entries these name.
    std::vector<int32_t> bySlot;
    int32_t ctl[6] = {};
    uint64_t layout = 0;
};

AppendedEntries& appendedEntries()
{
    static AppendedEntries a;
    return a;
}

// The sorted directory entries that hold records, by the position of
// their first record, taken again whenever the buffer's words changed.
// ordered: their records lie in the directory's order, each entry's apart.
struct SortedEntries {
    uint64_t content = 0;
    int32_t ctl[6] = {};
    std::vector<int32_t> first, end, entry;
    bool ordered = false;
};

SortedEntries& sortedEntries()
{
    static SortedEntries s;
    return s;
}

struct PickCopy {
    uint64_t content = 0;
    int32_t window = 0, top = 0;
    std::vector<int32_t> words;
};

PickCopy& pickCopy()
{
    static PickCopy copy;
    return copy;
}

using kvview::asFloat;
using kvview::bitsOf;

void emptyBox(float* box)
{
    if (!box) return;
    for (int i = 0; i < 3; ++i) {
        box[i] = FLT_MAX;
        box[i + 3] = -FLT_MAX;
    }
}

void widen(float* box, const float* vb)
{
    if (!box) return;
    for (int i = 0; i < 3; ++i) {
        box[i] = std::min(box[i], vb[i]);
        box[i + 3] = std::max(box[i + 3], vb[i + 3]);
    }
}

void drop()
{
    BoxCacheWindow = 0;
    aoBoxCacheExtra = 0;
}

int32_t& word(int32_t p) { return aoBoxBuf[p - 1]; }

// ---- the index of the buffer's records ----

void layoutChanged()
{
    ++gLayout;
    ++gContent;
}

// The x-y box of the record at position p as the scans read it (words 1,
// 2 and 4, 5); false when the tree cannot hold it.
bool recordBox2(int32_t p, IndexBox* box)
{
    const float x0 = asFloat(word(p + 1)), y0 = asFloat(word(p + 2)), x1 = asFloat(word(p + 4)),
                y1 = asFloat(word(p + 5));
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || x0 > x1 || y0 > y1)
        return false;
    *box = IndexBox(IndexPoint(x0, y0), IndexPoint(x1, y1));
    return true;
}

bool indexCurrent() { return aoBoxBuf && bufferIndex().layout == gLayout; }

// The slot of position p in the main area, -1 off the slots.
int32_t slotOf(const BufferIndex& x, int32_t p)
{
    return p >= x.slotBase && x.slotBase > 0 && (p - x.slotBase) % kRec == 0 ? (p - x.slotBase) / kRec : -1;
}

// The number of the record at p, -1 when the index holds none there.
int32_t numberOf(const BufferIndex& x, int32_t p)
{
    const int32_t slot = slotOf(x, p);
    if (slot >= 0) return slot < static_cast<int32_t>(x.numberAt.size()) ? x.numberAt[static_cast<size_t>(slot)] : -1;
    for (const auto& o : x.offSlot)
        if (o.first == p) return o.second;
    return -1;
}

void placeNumber(BufferIndex& x, int32_t p, int32_t number)
{
    const int32_t slot = slotOf(x, p);
    if (slot >= 0) {
        if (slot >= static_cast<int32_t>(x.numberAt.size())) x.numberAt.resize(static_cast<size_t>(slot) + 1, -1);
        x.numberAt[static_cast<size_t>(slot)] = number;
        return;
    }
    auto o = std::find_if(x.offSlot.begin(), x.offSlot.end(), [&](const auto& e) { return e.first == p; });
    if (number < 0) {
        if (o != x.offSlot.end()) x.offSlot.erase(o);
    } else if (o != x.offSlot.end()) {
        o->second = number;
    } else {
        x.offSlot.emplace_back(p, number);
    }
}

void indexAdd(int32_t p)
{
    BufferIndex& x = bufferIndex();
    if (numberOf(x, p) >= 0) return;  // already there (read twice by the directory)
    int32_t number = 0;
    if (!x.freeNumbers.empty()) {
        number = x.freeNumbers.back();
        x.freeNumbers.pop_back();
        x.position[static_cast<size_t>(number)] = p;
    } else {
        number = static_cast<int32_t>(x.position.size());
        x.position.push_back(p);
    }
    placeNumber(x, p, number);
    IndexBox b;
    if (recordBox2(p, &b)) x.tree.insert({b, number});
    else x.odd.push_back(number);
}

void indexRemove(int32_t p)
{
    BufferIndex& x = bufferIndex();
    const int32_t number = numberOf(x, p);
    if (number < 0) return;
    IndexBox b;
    if (!recordBox2(p, &b) || x.tree.remove(IndexValue{b, number}) == 0) {
        const auto odd = std::find(x.odd.begin(), x.odd.end(), number);
        if (odd == x.odd.end()) {
            x.layout = 0;  // its box changed behind the index's back: built again
            return;
        }
        x.odd.erase(odd);
    }
    x.position[static_cast<size_t>(number)] = 0;
    x.freeNumbers.push_back(number);
    placeNumber(x, p, -1);
}

// The record at from moved to to (the slot it lands on held none): its
// number follows it. False when either is off the slots (the index must
// then be built again).
bool indexMove(int32_t from, int32_t to)
{
    BufferIndex& x = bufferIndex();
    const int32_t a = slotOf(x, from), b = slotOf(x, to);
    if (a < 0 || b < 0) return false;
    const size_t need = static_cast<size_t>(std::max(a, b)) + 1;
    if (x.numberAt.size() < need) x.numberAt.resize(need, -1);
    const int32_t number = x.numberAt[static_cast<size_t>(a)];
    x.numberAt[static_cast<size_t>(a)] = -1;
    x.numberAt[static_cast<size_t>(b)] = number;
    if (number >= 0) x.position[static_cast<size_t>(number)] = to;
    return true;
}

uint64_t pairOf(int32_t elemKey, int32_t key)
{
    return (uint64_t{static_cast<uint32_t>(elemKey)} << 32) | static_cast<uint32_t>(key);
}

void appendedInStep()
{
    AppendedEntries& a = appendedEntries();
    std::copy(std::begin(aoBoxCtl), std::end(aoBoxCtl), std::begin(a.ctl));
    a.layout = gLayout;
}

// The record slot of position p, -1 off the slots.
int32_t recordSlot(int32_t p)
{
    const int32_t d = p - aoBoxCtl[4];
    return d >= 0 && d % kRec == 0 ? d / kRec : -1;
}

// The records of the appended entry at q are marked as its (q), or as no
// entry's (0).
void markSlots(AppendedEntries& a, int32_t q, int32_t mark)
{
    const int32_t first = word(q + 1), n = word(q + 4), cap = aoBoxCtl[0];
    if (first < 1 || n < kRec || int64_t{first} + n - 1 > cap) return;
    for (int32_t r = first; r + kRec <= first + n; r += kRec) {
        const int32_t s = recordSlot(r);
        if (s < 0) continue;
        if (mark == 0) {
            if (s < static_cast<int32_t>(a.bySlot.size())) a.bySlot[static_cast<size_t>(s)] = 0;
            continue;
        }
        if (s >= static_cast<int32_t>(a.bySlot.size())) a.bySlot.resize(static_cast<size_t>(s) + 1, 0);
        a.bySlot[static_cast<size_t>(s)] = mark;
    }
}

AppendedEntries& appendedCurrent()
{
    AppendedEntries& a = appendedEntries();
    if (a.layout == gLayout && std::equal(aoBoxCtl + 1, aoBoxCtl + 6, a.ctl + 1)) return a;
    a.at.clear(static_cast<size_t>(std::max(0, aoBoxCtl[3] - aoBoxCtl[2]) / 5));
    a.bySlot.clear();
    const int32_t cap = aoBoxCtl[0];
    for (int32_t q = aoBoxCtl[1] + aoBoxCtl[2]; q + 4 < aoBoxCtl[1] + aoBoxCtl[3] && q + 4 <= cap; q += 5)
        if (const int32_t r = word(q + 1); r >= 1 && r <= cap) {
            a.at.put(pairOf(word(q), word(r)), q, true);
            markSlots(a, q, q);
        }
    appendedInStep();
    return a;
}

// The appended entry of record key in entry elemKey, 0 none.
int32_t findAppended(int32_t elemKey, int32_t key)
{
    if (!aoBoxBuf) return 0;
    const AppendedEntries& a = appendedCurrent();
    const int32_t* it = a.at.find(pairOf(elemKey, key));
    if (!it) return 0;
    const int32_t q = *it, r = q >= 1 ? word(q + 1) : 0;
    const bool sound = q >= aoBoxCtl[1] + aoBoxCtl[2] && q + 4 < aoBoxCtl[1] + aoBoxCtl[3] && r >= 1 &&
                       r <= aoBoxCtl[0] && word(q) == elemKey && word(r) == key;
    return sound ? q : 0;
}

// Room past the directory for one more appended entry and past the records
// for one more record. When the spare directory words are used up they grow
// by as many as the appended entries hold (at least the first spare), the
// records all moved up once: a run of filings then moves each record O(1)
// times on average. False when the buffer cannot grow.
bool appendRoom()
{
    appendedCurrent();
    const int32_t dirEnd = aoBoxCtl[1] + aoBoxCtl[3], oldFirst = aoBoxCtl[4], end = aoBoxCtl[5];
    const int32_t delta = dirEnd + 5 <= oldFirst ? 0 : std::max(kSpare, aoBoxCtl[3] - aoBoxCtl[2]);
    if (oldFirst < dirEnd || end < oldFirst) return false;
    while (int64_t{end} + delta + kRec - 1 > aoBoxCtl[0])
        if (almalc() != 0) return false;
    if (delta == 0) return true;
    std::memmove(&word(oldFirst + delta), &word(oldFirst), sizeof(int32_t) * std::size_t(end - oldFirst));
    for (int32_t d = aoBoxCtl[1]; d + 4 < dirEnd; d += 5)
        if (word(d + 1) >= oldFirst) word(d + 1) += delta;
    aoBoxCtl[4] += delta;
    aoBoxCtl[5] += delta;
    if (indexCurrent()) {
        // The numbers stay on their slots; only the slots' origin moves.
        BufferIndex& x = bufferIndex();
        if (x.slotBase == oldFirst) {
            x.slotBase += delta;
            for (int32_t& at : x.position)
                if (at >= oldFirst) at += delta;
        } else {
            x.layout = 0;
        }
    }
    appendedInStep();
    ++gContent;
    return true;
}

// Whether the tree follows n more boxes changed in place. A move or an
// undo of everything rewrites every record, a split deletes and files
// thousands: taking each box out of the tree or putting it in cost several
// times a packed build. Past a quarter of the records changed since it was
// built the tree is let go and built again at the next query, at most once
// per that many changes.
bool indexFollows(size_t n)
{
    if (!indexCurrent()) return false;
    BufferIndex& x = bufferIndex();
    x.rewrites += n;
    if (x.rewrites <= std::max<size_t>(kRewritesKept, x.position.size() / 4)) return true;
    x.layout = 0;
    return false;
}

// The record at p is rewritten by write: the index follows it.
template <class Write>
void rewriteRecord(int32_t p, Write write)
{
    const bool current = indexFollows(1);
    if (current) indexRemove(p);
    write();
    if (current) indexAdd(p);
    ++gContent;
}

// The position of every record of the directory's entries, entry by entry
// (a record two entries hold, twice).
template <class Visit>
void eachRecord(Visit visit)
{
    const int32_t start = aoBoxCtl[1], words = aoBoxCtl[3], cap = aoBoxCtl[0];
    for (int32_t d = start; d > 0 && d + 4 < start + words && d + 4 <= cap; d += 5) {
        const int32_t pos = word(d + 1), n = word(d + 4);
        if (pos < 1 || n < kRec) continue;
        for (int32_t r = pos; r + kRec - 1 < pos + n && r + kRec - 1 <= cap; r += kRec) visit(r);
    }
}

void buildIndex()
{
    BufferIndex& x = bufferIndex();
    x.odd.clear();
    x.position.clear();
    x.freeNumbers.clear();
    x.numberAt.clear();
    x.offSlot.clear();
    x.slotBase = aoBoxCtl[4];
    std::vector<IndexValue> values;
    eachRecord([&](int32_t r) {
        if (numberOf(x, r) >= 0) return;
        const int32_t number = static_cast<int32_t>(x.position.size());
        x.position.push_back(r);
        placeNumber(x, r, number);
        IndexBox b;
        if (recordBox2(r, &b)) values.push_back({b, number});
        else x.odd.push_back(number);
    });
    x.tree = bgi::rtree<IndexValue, bgi::quadratic<16>>(values.begin(), values.end());
    x.layout = gLayout;
    x.rewrites = 0;
}

using kvview::floatAbove;
using kvview::floatBelow;

// View option 2 (the dimension) of w, set from another window for a fill
// and put back on every way out.
class DimensionGuard {
public:
    DimensionGuard(int32_t w, int32_t dimWin) : w_(w)
    {
        if (kv::view::slotOf(w) < 0 || kv::view::slotOf(dimWin) < 0 || w == dimWin) return;
        auto& o = kv::view::table().viewOptions;
        saved_ = o[w - 1][1];
        if (o[dimWin - 1][1] != saved_) {
            o[w - 1][1] = o[dimWin - 1][1];
            set_ = true;
        }
    }
    ~DimensionGuard()
    {
        if (set_) kv::view::table().viewOptions[w_ - 1][1] = saved_;
    }
    DimensionGuard(const DimensionGuard&) = delete;
    DimensionGuard& operator=(const DimensionGuard&) = delete;

private:
    int32_t w_;
    int32_t saved_ = 0;
    bool set_ = false;
};

// The buffer a fill writes into: the main one may grow (and move).
struct Target {
    int32_t* ctl;
    int32_t* buf;
    bool main;

    int32_t* base() const { return main ? aoBoxBuf : buf; }
    int32_t& at(int32_t p) const { return base()[p - 1]; }
    // Capacity for words up to position last; false (azerr 1) when it cannot be had.
    bool room(int32_t last) const
    {
        while (last > ctl[0]) {
            if (!main || almalc() != 0) {
                azerr = 1;
                return false;
            }
        }
        return true;
    }
};

bool overlaps(const float* vb, const std::array<double, 4>& e)
{
    return !(vb[0] > e[2] || vb[3] < e[0] || vb[1] > e[3] || vb[4] < e[1]);
}

// Binary search of key among the 11-word records from position first over
// words words; the position found, else minus the insertion position.
int32_t findRecord(const int32_t* base, int32_t first, int32_t words, int32_t key)
{
    int32_t lo = 0, hi = words / kRec;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        const int32_t k = base[first + mid * kRec - 1];
        if (k == key) return first + mid * kRec;
        if (k < key) lo = mid + 1;
        else hi = mid;
    }
    return -(first + lo * kRec);
}

// The sorted directory entry of key, 0 when absent.
int32_t findEntry(int32_t key)
{
    if (!aoBoxBuf) return 0;
    int32_t lo = 0, hi = aoBoxCtl[2] / 5;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        const int32_t p = aoBoxCtl[1] + 5 * mid;
        if (word(p) == key) return p;
        if (word(p) < key) lo = mid + 1;
        else hi = mid;
    }
    return 0;
}

bool holdsRecords() { return BoxCacheWindow != 0 && aoBoxBuf && aoBoxCtl[2] != 0; }

// Key -1's records: culled against the view into words 1-400.
int32_t collectLow(int32_t w, int32_t mode, const Target& t, int32_t* entry)
{
    std::vector<int32_t> recs;
    if (!t.main || mode < 0 || entry[4] == 0 || !kvview::keySetRecords(entry[4], &recs)) {
        entry[1] = entry[4] = 0;
        return 0;
    }
    if (int32_t(recs.size()) > kLowWords) return kv::fail(1);
    int32_t out = 1;
    for (std::size_t i = 0; i < recs.size(); i += kRec) {
        const int32_t* r = &recs[i];
        float vb[6];
        const int32_t c = awCullBoxView(w, r, vb);
        if ((c & 8) != 0 || ((mode == 0 || mode == 3 || mode == 7) && c == 1)) continue;
        t.at(out) = r[0];
        for (int k = 0; k < 6; ++k) t.at(out + 1 + k) = bitsOf(vb[k]);
        for (int k = 7; k < kRec; ++k) t.at(out + k) = r[k];
        out += kRec;
    }
    entry[1] = 1;
    entry[4] = out - 1;
    return 0;
}

bool baseGroupKept(const int32_t* r) { return (r[7] & 0x40) != 0 && (r[7] & 0x1060) != 0x60 && r[8] != 0; }

struct Fill {
    int32_t w, mode, kind, dim, opt0;
    bool sheet;
    double depthFirst = 0;
    float* box;
    int32_t memberFrame = 0;
};

// A 2D member's 3D layout, refused when the member or its layout would
// overrun the buffers.
int32_t member3d(const double* member, int32_t words, double* out, int32_t capacity, int32_t* outWords)
{
    *outWords = 0;
    if (words < 1) return 1;
    const int32_t count = kv::db::headerCount(member);
    if (count < 0 || count + 1 > words || count + 9 > capacity) return 1;
    aoMember2Dto3D(member, out);
    *outWords = kv::db::headerCount(out) + 1;
    return *outWords <= capacity ? 0 : 1;
}

// Mode 1: a member placed in a frame of its own takes the stored box of the
// one figure it refers to, carried through its placement into the record
// (word 6 kept). False when any of that cannot be had.
bool memberFrameBox(const Fill& fl, int32_t* r)
{
    int32_t refs[2] = {}, n = 0, more = 0;
    kv::view::drawingHooks().memberRefs(r[0], refs, 2, &n, &more);
    if (n != 1 || more != 0) return false;
    double stored[6];
    if (aqPartsBox(refs[0], stored) != 0) return false;
    double member[100];
    int32_t words = 0;
    if (kv::view::readFigure(r[0], member, 100, &words) != 0 || words < 1 || words > 100) return false;
    if (kv::db::headerCode16(member) > 10000) {
        double layout[100];
        int32_t w3 = 0;
        if (member3d(member, words, layout, 100, &w3) != 0 || w3 < 1 || w3 > 100) return false;
        std::memcpy(member, layout, sizeof(double) * std::size_t(w3));
        words = w3;
    }
    if (words < 17) return false;
    // Origin words 2-4; each axis divided by its scale (words 14-16).
    double cs[12];
    for (int k = 0; k < 3; ++k) cs[k] = member[2 + k];
    for (int a = 0; a < 3; ++a) {
        const double scale = member[14 + a];
        if (scale == 0) return false;
        for (int k = 0; k < 3; ++k) cs[3 + 3 * a + k] = member[5 + 3 * a + k] / scale;
    }
    double inverse[12];
    if (m_a6tim3(cs, inverse) != 0) return false;
    const float in[6] = {float(stored[0]), float(stored[1]), float(stored[2]),
                         float(stored[3]), float(stored[4]), float(stored[5])};
    float out[6];
    aoBoxToWorld(3, inverse, in, out);
    for (int k = 0; k < 5; ++k) r[1 + k] = bitsOf(out[k]);
    if (!fl.sheet) r[6] = bitsOf(out[5]);
    return true;
}

// The box of one record brought up to date and culled: the cull result, or
// -1 when its box cannot be computed.
int32_t recordBox(const Fill& fl, int32_t entryKey, int32_t* r, float* vb)
{
    const kv::view::ElementHooks& s = kv::view::elementHooks();
    const int32_t flag2 = entryKey > 1 ? 2 : 0;
    const bool flat = fl.kind == 3 && fl.dim == 2;
    if (fl.mode == 1 && r[0] > 0 && (r[7] & 0x60) == 0x60 && fl.memberFrame != 0 && !flat && memberFrameBox(fl, r))
        return awCullBox(flag2, fl.w, r, vb);
    if (flat || r[0] == entryKey) {
        if (s.elemBoxShown(fl.w, r[0], vb) != 0) return -1;
        for (int k = 0; k < 6; ++k) r[1 + k] = bitsOf(vb[k]);
        return awCullBox(1 | flag2, fl.w, r, vb);
    }
    double b[6];
    // The stored box is read from the record in hand: looked up again through
    // the window's index and the set, it is this very record.
    const bool stored = s.elemBoxWin == &aoStoredBoxWin;
    if (stored ? !kvview::storedRecordBox(fl.w, r, b) : s.elemBoxWin(fl.w, entryKey, r[0], b) != 0) return -1;
    if (fl.dim == 2) {
        // 2D boxes are (x1, y1, x2, y2).
        const float two[6] = {float(b[0]), float(b[1]), float(b[3]), float(b[4]), 0, 0};
        for (int k = 0; k < 6; ++k) r[1 + k] = bitsOf(two[k]);
    } else {
        for (int k = 0; k < 6; ++k) r[1 + k] = bitsOf(float(b[k]));
    }
    return awCullBox(flag2, fl.w, r, vb);
}

bool modeKeeps(const Fill& fl, int32_t c, const float* vb, float depth)
{
    if ((c & 8) != 0) return false;
    switch (fl.mode) {
    case 0: return c == 0;
    case -1: return c == 0 && depth < 0;
    case -2: return c == 0 && depth >= 0;
    case 1:
    case 4: return c == 0 || c == 1;
    case 3:
    case 7: return (c & 6) == 0;
    // Compares the first view-box value with the first depth-range value,
    // exactly as the fill has always done.
    case 5: return (c & 6) == 0 && !(vb[0] > fl.depthFirst);
    default: return false;
    }
}

int32_t collectEntry(const Fill& fl, const Target& t, int32_t dirPos, int32_t* out)
{
    int32_t* e = &t.at(dirPos);
    const int32_t key = e[0], flags = e[2];
    const int32_t m = fl.mode;
    const bool taken = !(key == -6 || key == 0 || (key == -2 && m != 0 && m != 6 && m != -1) || (flags & 0x10) != 0 ||
                         ((m == 1 || m == 4) && (flags & 0x2) == 0) || (key == -2 && fl.opt0 == 2));
    const KeySetNo set = e[4];
    std::vector<int32_t> recs;
    if (!taken || set == 0 || !kvview::keySetRecords(set, &recs)) {
        e[1] = e[4] = 0;
        return 0;
    }
    if (!t.room(*out + int32_t(recs.size()))) return 1;
    const int32_t first = *out;
    for (std::size_t i = 0; i < recs.size(); i += kRec) {
        int32_t* r = &recs[i];
        if (key == -2) {
            if (!baseGroupKept(r)) continue;
        } else {
            if ((r[7] & 0x2000) != 0 && m != 7) continue;
            if (m == 1 && (r[7] & 0x80) != 0) continue;
            const int32_t depthBits = r[6];
            const float depth = fl.sheet ? asFloat(depthBits) : 0.0f;
            if (m != 2) {
                float vb[6];
                const int32_t c = recordBox(fl, key, r, vb);
                if (c < 0 || !modeKeeps(fl, c, vb, depth)) continue;
                for (int k = 0; k < 6; ++k) r[1 + k] = bitsOf(vb[k]);
                if (fl.sheet) r[6] = depthBits;
                if (m == 1 || m == 5) widen(fl.box, vb);
            }
        }
        std::memcpy(&t.at(*out), r, sizeof(int32_t) * kRec);
        *out += kRec;
    }
    e = &t.at(dirPos);
    e[1] = first;
    e[4] = *out - first;
    return 0;
}

// Mode 6: the cached fill culled again against the current view extents.
int32_t recull(int32_t w, const Target& t)
{
    const auto& ext = kv::view::table().viewExtents[w - 1];
    const bool sheet = [&] {
        int32_t kind = 0;
        awGetWinKind(w, &kind);
        return kind == 1;
    }();
    int32_t* ctl = t.ctl;
    int32_t out = ctl[4];
    for (int32_t p = ctl[1]; p < ctl[1] + ctl[3]; p += 5) {
        int32_t* e = &t.at(p);
        const int32_t key = e[0];
        const int32_t first = e[1], words = e[4];
        if (key == -1) {
            if (!t.main || first != 1) continue;
            int32_t low = 1;
            for (int32_t q = 1; q < 1 + words; q += kRec) {
                float vb[6];
                std::memcpy(vb, &t.at(q + 1), sizeof vb);
                if (!overlaps(vb, ext)) continue;
                if (low != q) std::memmove(&t.at(low), &t.at(q), sizeof(int32_t) * kRec);
                low += kRec;
            }
            t.at(p + 4) = low - 1;
            continue;
        }
        if (words == 0 || first == 0) continue;
        const int32_t start = out;
        for (int32_t q = first; q < first + words; q += kRec) {
            int32_t r[kRec];
            std::memcpy(r, &t.at(q), sizeof r);
            if (key != -2) {
                if ((r[7] & 0x14) != 0) {
                    int32_t entry[5], found = 0;
                    aoIdxLookup(w, key, entry, &found);
                    int32_t fresh[kRec];
                    const int32_t saved = azerr;
                    if (!found || aoIdxGet(entry[4], r[0], fresh) != 0) {
                        azerr = saved;
                        continue;
                    }
                    const int32_t depthBits = r[6];
                    float vb[6];
                    awCullBox(key > 1 ? 2 : 0, w, fresh, vb);
                    std::memcpy(r, fresh, sizeof r);
                    for (int k = 0; k < 6; ++k) r[1 + k] = bitsOf(vb[k]);
                    if (sheet) r[6] = depthBits;
                }
                float vb[6];
                std::memcpy(vb, &r[1], sizeof vb);
                if (!overlaps(vb, ext)) continue;
            }
            std::memcpy(&t.at(out), r, sizeof r);
            out += kRec;
        }
        e = &t.at(p);
        e[1] = start;
        e[4] = out - start;
    }
    ctl[5] = out;
    return 0;
}

int32_t collect(int32_t w, int32_t dimWin, int32_t mode, int32_t* ctl, int32_t* buf, int32_t start, float* box)
{
    const Target t{ctl, buf, ctl == aoBoxCtl};
    if (kv::view::slotOf(w) < 0) return kv::fail(1);
    if (mode == 6) return recull(w, t);
    const DimensionGuard dimension(w, dimWin);
    Fill fl{w, mode, 0, 0, 0, false, 0, box};
    int32_t options[9] = {};
    awGetWinKind(w, &fl.kind);
    awGetViewOptions(w, options);
    fl.opt0 = options[0];
    fl.dim = options[1];
    fl.sheet = fl.kind == 1;
    if (mode == 1 || mode == 5) emptyBox(box);
    if (mode == 5) fl.depthFirst = kv::view::table().depthRange[w - 1][0];
    if (mode == 1) {
        int32_t base[5], found = 0;
        aoIdxLookupAny(1, w, -2, base, &found);
        fl.memberFrame = found ? base[3] : 0;
    }

    ctl[1] = start;
    ctl[2] = ctl[3] = 0;
    ctl[4] = ctl[5] = start;
    const KeySetNo ks = aoIdxWinSet(w);
    std::vector<int32_t> dir;
    if (ks == 0 || aoIdxWinSize(w) == 0 || !kvview::keySetRecords(ks, &dir) || dir.empty()) return 0;
    ++gReads;
    const int32_t count = int32_t(dir.size());
    const int32_t first = start + count + (t.main ? kSpare : 0);
    if (!t.room(first)) return 1;
    std::memcpy(&t.at(start), dir.data(), sizeof(int32_t) * dir.size());
    ctl[2] = ctl[3] = count;
    ctl[4] = first;
    int32_t out = first;
    for (int32_t p = start; p < start + count; p += 5) {
        int32_t entry[5];
        std::memcpy(entry, &t.at(p), sizeof entry);
        if (entry[0] == -1) {
            if (collectLow(w, mode, t, entry) != 0) return 1;
            t.at(p + 1) = entry[1];
            t.at(p + 4) = entry[4];
            continue;
        }
        if (collectEntry(fl, t, p, &out) != 0) return 1;
    }
    ctl[5] = out;
    return 0;
}

int32_t getBox(int32_t w, int32_t dimWin, int32_t mode, float* box)
{
    if (mode == 0 && BoxCacheWindow == w && w != 0) return 0;
    const bool recull = (mode == 0 || mode == 6) && BoxCacheWindow == -w && w != 0 && aoBoxBuf;
    if (!aoBoxBuf && almalc() != 0) return azerr;
    const int32_t r = aoBoxCollect(w, dimWin, recull ? 6 : (mode == 6 ? 0 : mode), aoBoxCtl, aoBoxBuf, kMainStart, box);
    if (r != 0) {
        // The buffer was written over: what it held for another window is gone.
        drop();
        return azerr;
    }
    const bool kept = aoBoxCtl[2] != 0 && aoBoxCtl[5] > aoBoxCtl[4];
    // Only a mode-0 fill (or its re-cull) is what a later mode-0 request
    // may reuse; any other mode leaves the buffer holding something else.
    BoxCacheWindow = kept && (mode == 0 || mode == 6) ? w : 0;
    aoBoxCacheExtra = 0;
    return 0;
}

// Puts stored (a record of the entry at directory position p, not held
// yet) at its place among the entry's records, moving the records after it
// up and the directory's positions with them. False when the entry holds no
// place or the buffer cannot grow.
bool insertRecord(int32_t p, const int32_t* stored)
{
    const int32_t first = word(p + 1), words = word(p + 4), end = aoBoxCtl[5];
    if (first < aoBoxCtl[4] || words < 0 || first + words > end) return false;
    const int32_t found = findRecord(aoBoxBuf, first, words, stored[0]);
    if (found > 0) return false;
    const int32_t at = -found;
    while (end + kRec - 1 > aoBoxCtl[0])
        if (almalc() != 0) return false;
    std::memmove(&word(at + kRec), &word(at), sizeof(int32_t) * std::size_t(end - at));
    std::memcpy(&word(at), stored, sizeof(int32_t) * kRec);
    aoBoxCtl[5] += kRec;
    for (int32_t d = aoBoxCtl[1]; d < aoBoxCtl[1] + aoBoxCtl[3]; d += 5)
        if (d != p && word(d + 1) >= at) word(d + 1) += kRec;
    word(p + 4) += kRec;
    bool current = indexCurrent();
    for (int32_t q = end - kRec; current && q >= at; q -= kRec) current = indexMove(q, q + kRec);
    if (current) indexAdd(at);
    else layoutChanged();
    ++gContent;
    return true;
}

// Entry key and its appended entries leave the directory, their records
// the index (the records' words stay behind, read by no entry). False when
// the entry is not there.
bool removeEntry(int32_t key)
{
    const int32_t p = findEntry(key);
    const int32_t start = aoBoxCtl[1], tail = start + aoBoxCtl[2], dirEnd = start + aoBoxCtl[3];
    if (p == 0 || dirEnd > aoBoxCtl[4] || aoBoxCtl[3] < aoBoxCtl[2]) return false;
    const bool current = indexCurrent();
    auto forget = [&](int32_t q) {
        const int32_t first = word(q + 1), n = word(q + 4);
        if (!current || first < aoBoxCtl[4] || n <= 0) return;
        for (int32_t r = first; r + kRec <= first + n && r + kRec - 1 <= aoBoxCtl[0]; r += kRec) indexRemove(r);
    };
    forget(p);
    int32_t out = tail;
    for (int32_t q = tail; q + 4 < dirEnd; q += 5) {
        if (word(q) == key) {
            forget(q);
            continue;
        }
        if (out != q) std::memcpy(&word(out), &word(q), sizeof(int32_t) * 5);
        out += 5;
    }
    std::memmove(&word(p), &word(p + 5), sizeof(int32_t) * std::size_t(out - p - 5));
    aoBoxCtl[2] -= 5;
    aoBoxCtl[3] = out - 5 - start;
    appendedEntries().layout = 0;  // the appended entries moved
    ++gContent;
    return true;
}

}  // namespace

namespace kvview {

void boxCacheSetGone(int32_t ks)
{
    if (BoxCacheWindow == 0) return;
    const KeySetNo index = aoIdxWinSet(std::abs(BoxCacheWindow));
    std::vector<int32_t> entries;
    bool read = index == 0 || index == ks || !keySetRecords(index, &entries);
    for (size_t e = 0; !read && e + 5 <= entries.size(); e += 5) read = entries[e + 4] == ks;
    if (read) drop();
}

void boxCacheEntryGone(int32_t w, int32_t key)
{
    if (w == 0 || BoxCacheWindow == 0 || std::abs(BoxCacheWindow) != w) return;
    // The low words' entry is rebuilt by a fill; an emptied directory is
    // what a fill leaves uncached.
    if (!aoBoxBuf || key == -1 || !removeEntry(key) || aoBoxCtl[2] == 0) drop();
}

void boxCacheReset()
{
    std::free(aoBoxBuf);
    aoBoxBuf = nullptr;
    std::fill(std::begin(aoBoxCtl), std::end(aoBoxCtl), 0);
    drop();
    gReads = 0;
    gRefuseGrowth = false;
    gIndexOff = false;
    layoutChanged();
    bufferIndex() = BufferIndex();
    appendedEntries() = AppendedEntries{};
    sortedEntries() = SortedEntries{};
    pickCopy() = PickCopy{};
}

void boxCacheCandidates(const double* rect, std::vector<int32_t>* positions)
{
    positions->clear();
    if (!aoBoxBuf) return;
    if (!indexCurrent()) buildIndex();
    const BufferIndex& x = bufferIndex();
    auto at = [&](int32_t number) { return x.position[static_cast<size_t>(number)]; };
    if (gIndexOff || std::isnan(rect[0]) || std::isnan(rect[1]) || std::isnan(rect[2]) || std::isnan(rect[3])) {
        // Nothing is tested away against a rectangle that is not a number.
        for (const IndexValue& v : x.tree) positions->push_back(at(v.second));
    } else {
        const IndexBox q(IndexPoint(floatBelow(rect[0]), floatBelow(rect[1])),
                         IndexPoint(floatAbove(rect[2]), floatAbove(rect[3])));
        x.tree.query(bgi::intersects(q), boost::make_function_output_iterator(
                                             [&](const IndexValue& v) { positions->push_back(at(v.second)); }));
    }
    for (const int32_t number : x.odd) positions->push_back(at(number));
    sortUnique(positions);
}

void boxCacheAllPositions(std::vector<int32_t>* positions)
{
    positions->clear();
    if (!aoBoxBuf) return;
    // The records buildIndex numbers.
    eachRecord([&](int32_t r) { positions->push_back(r); });
    sortUnique(positions);
}

bool boxCacheSortedRanges(SortedEntryRanges* out)
{
    *out = SortedEntryRanges{};
    if (!aoBoxBuf) return false;
    SortedEntries& x = sortedEntries();
    if (x.content != gContent || !std::equal(aoBoxCtl, aoBoxCtl + 6, x.ctl)) {
        x.content = gContent;
        std::copy(aoBoxCtl, aoBoxCtl + 6, x.ctl);
        x.first.clear();
        x.end.clear();
        x.entry.clear();
        x.ordered = true;
        const int32_t start = aoBoxCtl[1], sorted = std::min(aoBoxCtl[2], aoBoxCtl[3]), cap = aoBoxCtl[0];
        for (int32_t d = start; d > 0 && d + 4 < start + sorted && d + 4 <= cap && x.ordered; d += 5) {
            const int32_t pos = word(d + 1), n = word(d + 4);
            if (pos < 1 || n <= 0) continue;
            x.ordered = x.end.empty() || pos >= x.end.back();
            x.first.push_back(pos);
            x.end.push_back(static_cast<int32_t>(std::min<int64_t>(int64_t{pos} + n, INT32_MAX)));
            x.entry.push_back(d);
        }
    }
    if (!x.ordered) return false;
    *out = {x.first.data(), x.end.data(), x.entry.data(), x.first.size()};
    return true;
}

void boxCacheAppendedHolding(const std::vector<int32_t>& positions, std::vector<int32_t>* entries)
{
    entries->clear();
    if (!aoBoxBuf || aoBoxCtl[3] <= aoBoxCtl[2]) return;
    const AppendedEntries& a = appendedCurrent();
    const int32_t tail = aoBoxCtl[1] + aoBoxCtl[2], dirEnd = aoBoxCtl[1] + aoBoxCtl[3];
    bool sound = true;
    for (const int32_t p : positions) {
        const int32_t s = recordSlot(p);
        if (s < 0 || s >= static_cast<int32_t>(a.bySlot.size())) continue;
        const int32_t q = a.bySlot[static_cast<size_t>(s)];
        if (q == 0) continue;
        if (q < tail || q + 4 >= dirEnd || (q - tail) % 5 != 0 || p < word(q + 1) || p >= word(q + 1) + word(q + 4)) {
            sound = false;
            break;
        }
        entries->push_back(q);
    }
    if (!sound) {
        // Not what the words say: every appended entry, as a plain walk.
        entries->clear();
        for (int32_t q = tail; q + 4 < dirEnd; q += 5) entries->push_back(q);
        return;
    }
    std::sort(entries->begin(), entries->end());
    entries->erase(std::unique(entries->begin(), entries->end()), entries->end());
}

int32_t boxCachePickCopy(int32_t w, const int32_t** words, int32_t* length, int32_t* topWords)
{
    *words = nullptr;
    *length = *topWords = 0;
    if (aoDispBoxFillChk(w, 0) != 0 || BoxCacheWindow != w || !aoBoxBuf) return 1;
    const int32_t dirStart = aoBoxCtl[1], dirWords = aoBoxCtl[3], end = aoBoxCtl[5];
    if (dirStart < 1 || dirWords < 0 || end < dirStart + dirWords || end - 1 > aoBoxCtl[0]) return 1;
    PickCopy& c = pickCopy();
    if (c.content != gContent || c.window != w) {
        c.words.assign(aoBoxBuf + dirStart - 1, aoBoxBuf + dirStart - 1 + dirWords);
        for (int32_t at = 0; at + 5 <= dirWords; at += 5)
            if (c.words[static_cast<size_t>(at) + 1] > 0) c.words[static_cast<size_t>(at) + 1] += dirWords;
        c.words.insert(c.words.end(), aoBoxBuf, aoBoxBuf + end - 1);
        c.content = gContent;
        c.window = w;
        c.top = dirWords;
    }
    *words = c.words.data();
    *length = static_cast<int32_t>(c.words.size());
    *topWords = c.top;
    return 0;
}

bool boxCachePickCandidates(const int32_t* words, const double* rect, std::vector<int32_t>* positions,
                            int32_t* sortedWords, std::vector<int32_t>* appended)
{
    const PickCopy& c = pickCopy();
    if (gIndexOff || !words || c.words.empty() || words != c.words.data() || c.content != gContent) return false;
    boxCacheCandidates(rect, positions);
    boxCacheAppendedHolding(*positions, appended);
    // The copy's directory starts at its word 0.
    for (int32_t& q : *appended) q -= aoBoxCtl[1];
    *sortedWords = std::min(aoBoxCtl[2], c.top);
    for (int32_t& p : *positions) p += c.top;
    return true;
}

int32_t boxCacheReads() { return gReads; }
void spatialIndexOff(bool off) { gIndexOff = off; }
bool spatialIndexIsOff() { return gIndexOff; }
void boxCacheRefuseGrowth(bool refuse) { gRefuseGrowth = refuse; }

namespace {

int32_t gDeleteBatch = 0;
std::vector<std::pair<int32_t, int32_t>> gBatched;  // (entry key, display key)
std::vector<int32_t> gBatchKeys;                    // a flush's keys of one entry

}  // namespace

BoxCacheDeleteBatch::BoxCacheDeleteBatch() { ++gDeleteBatch; }

BoxCacheDeleteBatch::~BoxCacheDeleteBatch()
{
    if (--gDeleteBatch > 0 || gBatched.empty()) return;
    std::vector<std::pair<int32_t, int32_t>> batched;
    batched.swap(gBatched);
    const auto byEntry = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Most batches hold one entry's keys: already in order, and a stable
    // sort would still take its buffer.
    if (!std::is_sorted(batched.begin(), batched.end(), byEntry))
        std::stable_sort(batched.begin(), batched.end(), byEntry);
    std::vector<int32_t> keys;
    keys.swap(gBatchKeys);
    for (size_t i = 0; i < batched.size();) {
        size_t j = i;
        keys.clear();
        for (; j < batched.size() && batched[j].first == batched[i].first; ++j) keys.push_back(batched[j].second);
        aoBoxCacheDelete(batched[i].first, keys.data(), static_cast<int32_t>(keys.size()));
        i = j;
    }
    // The next batch keeps the storage, unless one began meanwhile.
    batched.clear();
    if (gBatched.empty()) gBatched.swap(batched);
    if (gBatchKeys.empty()) gBatchKeys.swap(keys);
}

bool boxCacheDeferDelete(int32_t elemKey, int32_t key)
{
    if (gDeleteBatch == 0) return false;
    if (BoxCacheWindow != 0 && aoBoxBuf) gBatched.emplace_back(elemKey, key);
    return true;
}

}  // namespace kvview

extern "C" {

int32_t almalc(void)
{
    if (!aoBoxBuf) {
        void* p = std::malloc(std::size_t(kStep) * sizeof(int32_t));
        if (!p) {
            azerr = 1;
            m_azext3("almalc", 1);
            m_azxxx();
        }
        aoBoxBuf = static_cast<int32_t*>(p);
        aoBoxCtl[0] = kStep;
        return 0;
    }
    const std::size_t words = std::size_t(aoBoxCtl[0]) + kStep;
    void* p =
        gRefuseGrowth || words > std::size_t(INT32_MAX) ? nullptr : std::realloc(aoBoxBuf, words * sizeof(int32_t));
    if (!p) return kv::fail(1);
    aoBoxBuf = static_cast<int32_t*>(p);
    aoBoxCtl[0] = int32_t(words);
    return 0;
}

int32_t aoBoxCollect(int32_t w, int32_t dimWin, int32_t mode, int32_t* ctl, int32_t* buf, int32_t start, float* box)
{
    if (ctl == aoBoxCtl) layoutChanged();
    if (collect(w, dimWin, mode, ctl, buf, start, box) != 0) return azerr != 0 ? azerr : kv::fail(1);
    return 0;
}

int32_t aoEnsureBoxCache(int32_t w, int32_t dimWin, int32_t mode, int32_t* ctl, int32_t* buf, int32_t start, float* box)
{
    return aoBoxCollect(w, dimWin, mode, ctl, buf, start, box);
}

int32_t aoGetDispBox(int32_t w, int32_t mode, float* box) { return getBox(w, w, mode, box); }

int32_t aoGetDispBoxAs(int32_t w, int32_t dimWin, int32_t mode, float* box) { return getBox(w, dimWin, mode, box); }

int32_t aoDispBoxFill(int32_t w) { return aoGetDispBox(w, 0, nullptr); }

int32_t aoDispBoxFillChk(int32_t w, int32_t) { return aoDispBoxFill(w) != 0 ? azerr : 0; }

int32_t aoCellElements(int32_t key, int32_t* ids, int32_t max, int32_t* count, int32_t* cursor)
{
    *count = 0;
    if (max < 1 || *cursor < 0) {
        *cursor = 0;
        return kv::fail(1);
    }
    int32_t entry = findEntry(key);
    if (entry == 0 && aoBoxBuf)
        for (int32_t p = aoBoxCtl[1] + aoBoxCtl[2]; p + 4 < aoBoxCtl[1] + aoBoxCtl[3]; p += 5)
            if (word(p) == key) {
                entry = p;
                break;
            }
    if (entry == 0) {
        *cursor = 0;
        return 0;
    }
    const int32_t first = word(entry + 1), records = first > 0 ? word(entry + 4) / kRec : 0;
    // The cursor counts the records already looked at.
    int32_t r = *cursor;
    if (r > records) {
        *cursor = 0;
        return kv::fail(1);
    }
    for (; r < records; ++r) {
        const int32_t p = first + r * kRec;
        if ((word(p + 7) & 0x80) != 0) continue;
        if (*count == max) break;
        ids[(*count)++] = word(p);
    }
    *cursor = r < records ? r : 0;
    return 0;
}

void aoBoxCacheDrop(int32_t key)
{
    if (key == 0) {
        drop();
        return;
    }
    if (std::abs(key) != std::abs(BoxCacheWindow)) return;
    if (key < 0) BoxCacheWindow = key;
    else drop();
}

void aoBoxCachePut(int32_t owner, int32_t elemKey, const int32_t rec[11])
{
    kvview::boxCachePutKnown(owner, elemKey, rec, 0, nullptr);
}

}  // extern "C"

int32_t kvview::boxCacheProjectsInto(int32_t owner, int32_t elemKey, const int32_t rec[11])
{
    if (BoxCacheWindow == 0 || !aoBoxBuf) return 0;
    // The union reference points of -6 are no boxes; a fill leaves them out too.
    if (elemKey == -6) return 0;
    if (elemKey == -2 && ((rec[7] & 0x40) == 0 || rec[8] == 0)) return 0;
    const int32_t W = std::abs(BoxCacheWindow);
    if (owner != W) {
        int32_t options[9] = {};
        awGetViewOptions(W, options);
        if (options[1] == 2) return 0;
        int32_t kind = 0;
        awGetWinKind(owner, &kind);
        if (owner != awViewServices().slotRootWindow(kind == 3 ? 0 : 1)) return 0;
    }
    return aoBoxCtl[2] == 0 ? 0 : W;
}

void kvview::boxCachePutKnown(int32_t owner, int32_t elemKey, const int32_t rec[11], int32_t w, const float* known)
{
    const int32_t W = boxCacheProjectsInto(owner, elemKey, rec);
    if (W == 0) return;
    float vb[6];
    if (known && w == W) {
        std::memcpy(vb, known, sizeof vb);
    } else if (kv::view::elementHooks().elemViewBox(W, rec, vb) != 0) {
        // The rebuilt record has no box in W (a screen-fixed anchor behind
        // a perspective eye): the copy of the record it replaces goes, or
        // its old box and flags would stand for it.
        aoBoxCacheDelete(elemKey, &rec[0], 1);
        return;
    }
    int32_t ownerKind = 0;
    awGetWinKind(owner, &ownerKind);
    if (ownerKind == 1) vb[5] = asFloat(rec[6]);
    int32_t stored[kRec];
    stored[0] = rec[0];
    for (int k = 0; k < 6; ++k) stored[1 + k] = bitsOf(vb[k]);
    for (int k = 7; k < kRec; ++k) stored[k] = rec[k];

    const int32_t p = findEntry(elemKey);
    if (p == 0) return;
    int32_t* e = &word(p);
    if (elemKey == -1) {
        const int32_t n = e[4];
        if (aoBoxCtl[1] < n + kRec) {
            drop();
            return;
        }
        if (n == 0) {
            std::memcpy(&word(1), stored, sizeof stored);
            e[1] = 1;
            e[4] = kRec;
            layoutChanged();
            return;
        }
        const int32_t at = findRecord(aoBoxBuf, 1, n, rec[0]);
        if (at > 0) {
            rewriteRecord(at, [&] { std::memcpy(&word(at), stored, sizeof stored); });
            return;
        }
        const int32_t ins = -at;
        std::memmove(&word(ins + kRec), &word(ins), sizeof(int32_t) * std::size_t(1 + n - ins));
        std::memcpy(&word(ins), stored, sizeof stored);
        e[1] = 1;
        e[4] = n + kRec;
        layoutChanged();
        return;
    }
    if (e[4] > 0) {
        const int32_t at = findRecord(aoBoxBuf, e[1], e[4], rec[0]);
        if (at > 0) {
            rewriteRecord(at, [&] { std::memcpy(&word(at + 1), stored + 1, sizeof(int32_t) * 10); });
            return;
        }
    }
    if (const int32_t q = findAppended(elemKey, rec[0]); q != 0) {
        const int32_t at = word(q + 1);
        rewriteRecord(at, [&] { std::memcpy(&word(at + 1), stored + 1, sizeof(int32_t) * 10); });
        return;
    }
    if (appendRoom()) {
        const int32_t slot = aoBoxCtl[1] + aoBoxCtl[3], end = aoBoxCtl[5];
        const int32_t appended[5] = {elemKey, end, word(p + 2), word(p + 3), kRec};
        std::memcpy(&word(slot), appended, sizeof appended);
        std::memcpy(&word(end), stored, sizeof stored);
        aoBoxCtl[5] += kRec;
        aoBoxCtl[3] += 5;
        if (indexFollows(1)) indexAdd(end);
        appendedEntries().at.put(pairOf(elemKey, rec[0]), slot);
        markSlots(appendedEntries(), slot, slot);
        appendedInStep();
        ++gContent;
        return;
    }
    // No room to append: the record goes to its place among its entry's, as
    // a fill would have put it, the records after it moved up.
    if (insertRecord(p, stored)) return;
    drop();
}

extern "C" {

void aoBoxCacheDelete(int32_t elemKey, const int32_t* keys, int32_t n)
{
    if (BoxCacheWindow == 0 || !aoBoxBuf || n <= 0) return;
    if (elemKey > 0 && !holdsRecords()) return;
    if (elemKey == -1) {
        // The low words hold a few records: the index is built again.
        layoutChanged();
        if (const int32_t p = findEntry(-1); p != 0) {
            int32_t* e = &word(p);
            for (int32_t i = n - 1; i >= 0; --i) {
                if (e[4] <= 0) break;
                const int32_t at = findRecord(aoBoxBuf, e[1], e[4], keys[i]);
                if (at <= 0) continue;
                const int32_t end = e[1] + e[4];
                std::memmove(&word(at), &word(at + kRec), sizeof(int32_t) * std::size_t(end - at - kRec));
                e[4] -= kRec;
            }
        }
        return;
    }
    // The index follows in place: the records left close up in one pass,
    // each moved once, and take their numbers with them. A tree let go for
    // the number of changes is built again at the next query alone.
    bool current = indexCurrent(), letGo = false;
    const auto follows = [&](size_t n) {
        if (current && !indexFollows(n)) current = false, letGo = true;
    };
    ++gContent;
    if (const int32_t p = findEntry(elemKey); p != 0 && word(p + 4) > 0) {
        const int32_t first = word(p + 1), words = word(p + 4);
        std::vector<int32_t> gone;
        for (int32_t i = 0; i < n; ++i)
            if (const int32_t at = findRecord(aoBoxBuf, first, words, keys[i]); at > 0) gone.push_back(at);
        std::sort(gone.begin(), gone.end());
        gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
        if (!gone.empty()) {
            follows(gone.size());
            if (current)
                for (const int32_t at : gone) indexRemove(at);
            size_t next = 0;
            int32_t out = gone.front();
            for (int32_t q = gone.front(); q < first + words; q += kRec) {
                if (next < gone.size() && gone[next] == q) {
                    ++next;
                    continue;
                }
                std::memmove(&word(out), &word(q), sizeof(int32_t) * kRec);
                if (current && !indexMove(q, out)) current = false;
                out += kRec;
            }
            word(p + 4) = words - kRec * static_cast<int32_t>(gone.size());
        }
    }
    if (aoBoxCtl[3] > aoBoxCtl[2]) {
        AppendedEntries& a = appendedCurrent();
        for (int32_t i = 0; i < n; ++i)
            for (int32_t q = findAppended(elemKey, keys[i]); q != 0; q = findAppended(elemKey, keys[i])) {
                follows(1);
                if (current) indexRemove(word(q + 1));
                a.at.erase(pairOf(elemKey, keys[i]));
                markSlots(a, q, 0);
                const int32_t last = aoBoxCtl[1] + aoBoxCtl[3] - 5;
                if (q != last) {
                    std::memcpy(&word(q), &word(last), sizeof(int32_t) * 5);
                    a.at.put(pairOf(word(q), word(word(q + 1))), q);
                    markSlots(a, q, q);
                }
                aoBoxCtl[3] -= 5;
                appendedInStep();
            }
    }
    if (!current && !letGo) layoutChanged();
}

void aoBoxCacheSetWords(int32_t w, int32_t elemKey, const int32_t words[2])
{
    if (w == 0 || w != BoxCacheWindow || !holdsRecords()) return;
    ++gContent;
    if (const int32_t p = findEntry(elemKey); p != 0) {
        word(p + 2) = words[0];
        word(p + 3) = words[1];
    }
    if (elemKey == -1) return;
    for (int32_t q = aoBoxCtl[1] + aoBoxCtl[2]; q < aoBoxCtl[1] + aoBoxCtl[3]; q += 5)
        if (word(q) == elemKey) {
            word(q + 2) = words[0];
            word(q + 3) = words[1];
        }
}

int32_t aoBoxCacheGet(int32_t elemKey, int32_t key, int32_t rec[11])
{
    if (BoxCacheWindow == 0 || !aoBoxBuf) return kv::fail(1);
    const int32_t p = findEntry(elemKey);
    if (p == 0) return kv::fail(1);
    const int32_t* e = &word(p);
    if (e[4] > 0) {
        const int32_t at = findRecord(aoBoxBuf, e[1], e[4], key);
        if (at > 0) {
            std::memcpy(rec, &word(at), sizeof(int32_t) * kRec);
            return 0;
        }
    }
    if (elemKey != -1)
        if (const int32_t q = findAppended(elemKey, key); q != 0) {
            std::memcpy(rec, &word(word(q + 1)), sizeof(int32_t) * kRec);
            return 0;
        }
    return kv::fail(1);
}

int32_t aoSelStateGet(int32_t* dst, int32_t capacity, int32_t* size)
{
    const int32_t end = std::max(aoBoxBuf ? aoBoxCtl[5] : 0, 1);
    *size = end + 7;
    if (capacity < end + 7) {
        *size = -(end + 7);
        return kv::fail(1);
    }
    std::memcpy(dst, aoBoxCtl, sizeof aoBoxCtl);
    dst[6] = BoxCacheWindow;
    if (end > 1) std::memcpy(dst + 7, aoBoxBuf, sizeof(int32_t) * std::size_t(end - 1));
    return 0;
}

int32_t aoSelStatePut(const int32_t* src, int32_t size)
{
    if (size < 8 || src[5] < 0) return kv::fail(1);
    const int32_t end = std::max(src[5], 1);
    if (size != end + 7) return kv::fail(1);
    if (end > 1) {
        if (!aoBoxBuf && almalc() != 0) return kv::fail(1);
        while (aoBoxCtl[0] < end - 1)
            if (almalc() != 0) return kv::fail(1);
        std::memcpy(aoBoxBuf, src + 7, sizeof(int32_t) * std::size_t(end - 1));
    }
    const int32_t capacity = aoBoxCtl[0];
    std::memcpy(aoBoxCtl, src, sizeof aoBoxCtl);
    aoBoxCtl[0] = capacity;
    BoxCacheWindow = src[6];
    aoBoxCacheExtra = 0;
    layoutChanged();
    return 0;
}
}
