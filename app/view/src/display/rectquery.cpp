// Displayed elements by screen rectangle: from the box buffer when it holds
// the window, else from the window's index in ascending depth order.
//
// Invariants
//  - The output never takes more than capacity matches; the matches found
//    before it filled stay.
//  - The base figure group (-2) never comes out; from the cache neither do
//    the pseudo entries -1 and -6.
#include "view/rectquery.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "hlwaz/status.h"
#include "view/attrset.h"
#include "view/boxcache.h"
#include "view/drawmode.h"
#include "view/erase.h"
#include "view/highlight.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/table.h"
#include "view/viewkind.h"
#include "recwords.h"

namespace {

constexpr int32_t kRec = 11;
bool refuseBuffer = false;
bool scanWhole = true;
int64_t scans = 0;

using kvview::asFloat;

// A rectangle misses a box only when it lies wholly to one side.
bool meets(const float* rects, int32_t nRect, float lx, float ly, float ux, float uy)
{
    for (int32_t i = 0; i + 4 <= nRect; i += 4) {
        const float* r = rects + i;
        if (!(r[0] > ux || r[1] > uy || lx > r[2] || ly > r[3])) return true;
    }
    return false;
}

struct Output {
    int32_t* entries;
    int32_t* owners;
    int32_t* flags;
    int32_t capacity;
    int32_t n = 0;
    // False when full: the search ends.
    bool put(const int32_t* rec, int32_t owner, int32_t flag)
    {
        if (n >= capacity) return false;
        std::memcpy(entries + size_t(n) * kRec, rec, kRec * sizeof(int32_t));
        owners[n] = owner;
        flags[n] = flag;
        ++n;
        return true;
    }
};

bool is3d(int32_t w)
{
    int32_t opts[9] = {};
    awGetViewOptions(w, opts);
    return opts[1] == 3;
}

bool is2d(int32_t w)
{
    int32_t opts[9] = {};
    awGetViewOptions(w, opts);
    return opts[1] == 2;
}

// Whether one of the rectangles takes in half of w's view or more (a
// repaint of the window or of most of it). The records they meet are then
// most of the window's: every record is walked and tested, in the order
// the index gives its candidates, which costs less than asking the index,
// and far less than building it again after an edit that changed many
// records (a split).
bool takesMostOfView(int32_t w, const float* rects, int32_t nRect)
{
    const int s = kv::view::slotOf(w);
    if (!scanWhole || s < 0) return false;
    const auto& e = kv::view::table().viewExtents[static_cast<size_t>(s)];
    const double area = (e[2] - e[0]) * (e[3] - e[1]);
    if (!(e[2] > e[0] && e[3] > e[1]) || !std::isfinite(area)) return false;
    for (int32_t i = 0; i + 4 <= nRect; i += 4) {
        const float* r = rects + i;
        const double x = std::min<double>(r[2], e[2]) - std::max<double>(r[0], e[0]);
        const double y = std::min<double>(r[3], e[3]) - std::max<double>(r[1], e[1]);
        if (x > 0 && y > 0 && x * y >= area / 2) return true;
    }
    return false;
}

// The candidates of the rectangles from the index (their union),
// ascending, into all; a query answers one rectangle, ascending.
template <class Query>
void unionOf(const float* rects, int32_t nRect, Query query, std::vector<int32_t>* all)
{
    all->clear();
    if (nRect >= 4 && nRect < 8) {
        const double r[4] = {rects[0], rects[1], rects[2], rects[3]};
        query(r, all);
        return;
    }
    std::vector<int32_t> some;
    for (int32_t i = 0; i + 4 <= nRect; i += 4) {
        const double r[4] = {rects[i], rects[i + 1], rects[i + 2], rects[i + 3]};
        query(r, &some);
        all->insert(all->end(), some.begin(), some.end());
    }
    std::sort(all->begin(), all->end());
    all->erase(std::unique(all->begin(), all->end()), all->end());
}

template <class Query>
std::vector<int32_t> unionOf(const float* rects, int32_t nRect, Query query)
{
    std::vector<int32_t> all;
    unionOf(rects, nRect, query, &all);
    return all;
}

// The lists a query from the box buffer works in, kept from query to query
// (a query of a small rectangle finds a few records; four allocations cost
// as much as finding them). A query made while one runs gets its own.
struct CacheLists {
    std::vector<int32_t> near, appended;
};

class Scratch {
public:
    Scratch()
    {
        static CacheLists kept;
        static bool busy = false;
        if (!busy) {
            busy = true;
            busy_ = &busy;
            lists_ = &kept;
        } else {
            lists_ = &own_;
        }
    }
    ~Scratch()
    {
        if (busy_) *busy_ = false;
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    CacheLists& operator*() { return *lists_; }

private:
    CacheLists own_;
    CacheLists* lists_ = nullptr;
    bool* busy_ = nullptr;
};

// Returns false when the output filled.
bool cachePath(int32_t w, const float* rects, int32_t nRect, const std::vector<int32_t>& excl, bool scan, Output& out)
{
    if (!aoBoxBuf) return true;
    const int32_t start = aoBoxCtl[1], words = aoBoxCtl[3], end = aoBoxCtl[5], cap = aoBoxCtl[0];
    const bool threeD = is3d(w);
    Scratch scratch;
    CacheLists& lists = *scratch;
    // The buffer's index gives the records near any rectangle; each entry
    // takes its own, in order.
    if (scan) kvview::boxCacheAllPositions(&lists.near);
    else
        unionOf(
            rects, nRect, [](const double* r, std::vector<int32_t>* c) { kvview::boxCacheCandidates(r, c); },
            &lists.near);
    const std::vector<int32_t>& near = lists.near;
    // An entry's own tests; false when none of its records can come out.
    const int32_t bound = std::min(end, cap);
    auto entryShows = [&](const int32_t* e) {
        const int32_t key = e[0], pos = e[1], flag = e[2], n = e[4];
        if (key == -1 || key == -2 || key == -6 || (flag & 2) == 0) return false;
        return !(pos < 1 || n <= 0 || int64_t{pos} + n - 1 > bound);
    };
    auto ownerOf = [&](int32_t key) { return threeD && aoClassShown(w, key) == 0 ? aoMasterFor(w, key) : w; };
    // False when the output filled.
    auto take = [&](int32_t c, int32_t owner, int32_t flag) {
        const int32_t* rec = aoBoxBuf + (c - 1);
        if ((rec[7] & 0x80) != 0) return true;
        if (std::binary_search(excl.begin(), excl.end(), rec[0])) return true;
        if (!meets(rects, nRect, asFloat(rec[1]), asFloat(rec[2]), asFloat(rec[4]), asFloat(rec[5]))) return true;
        return out.put(rec, owner, flag);
    };
    auto visit = [&](int32_t d) {
        const int32_t* e = aoBoxBuf + (d - 1);
        if (!entryShows(e)) return true;
        const int32_t pos = e[1], n = e[4];
        auto c = std::lower_bound(near.begin(), near.end(), pos);
        if (c == near.end() || *c + kRec > pos + n) return true;
        const int32_t owner = ownerOf(e[0]);
        for (; c != near.end() && *c + kRec <= pos + n; ++c) {
            if ((*c - pos) % kRec != 0) continue;
            if (!take(*c, owner, e[2])) return false;
        }
        return true;
    };
    const int32_t sorted = std::min(aoBoxCtl[2], words);
    kvview::SortedEntryRanges ranges;
    if (kvview::boxCacheSortedRanges(&ranges)) {
        // The candidates ascend, and so do the entries holding them: each is
        // found once, by halving, for the run of candidates it holds.
        size_t held = SIZE_MAX;
        const int32_t* e = nullptr;
        bool shows = false;
        int32_t owner = 0;
        for (const int32_t c : near) {
            if (held == SIZE_MAX || c >= ranges.end[held]) {
                const int32_t* at =
                    std::upper_bound(ranges.first + (held == SIZE_MAX ? 0 : held), ranges.first + ranges.count, c);
                if (at == ranges.first) continue;
                const size_t i = static_cast<size_t>(at - ranges.first) - 1;
                if (c >= ranges.end[i]) continue;
                held = i;
                e = aoBoxBuf + (ranges.entry[i] - 1);
                shows = entryShows(e);
                if (shows) owner = ownerOf(e[0]);
            }
            if (!shows || c + kRec > e[1] + e[4] || (c - e[1]) % kRec != 0) continue;
            if (!take(c, owner, e[2])) return false;
        }
    } else {
        for (int32_t d = start; d > 0 && d + 4 < start + sorted && d + 4 <= cap; d += 5)
            if (!visit(d)) return false;
    }
    // The entries filed since the fill (one a record) are visited only when
    // they hold a candidate.
    kvview::boxCacheAppendedHolding(near, &lists.appended);
    for (const int32_t d : lists.appended)
        if (d > 0 && d + 4 < start + words && d + 4 <= cap && !visit(d)) return false;
    return true;
}

bool indexPath(int32_t w, const float* rects, int32_t nRect, const std::vector<int32_t>& excl, bool scan, Output& out)
{
    const KeySetNo ks = aoIdxWinSet(w);
    std::vector<int32_t> top;
    if (ks == 0 || !kvview::keySetRecords(ks, &top)) return true;
    const size_t entries = top.size() / 5;
    std::vector<size_t> order(entries);
    for (size_t i = 0; i < entries; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return asFloat(top[a * 5 + 3]) < asFloat(top[b * 5 + 3]); });
    const bool twoD = is2d(w);
    std::vector<int32_t> recs;
    for (const size_t i : order) {
        const int32_t* e = &top[i * 5];
        if ((e[2] & 2) == 0 || e[0] == -2 || e[4] == 0) continue;
        recs.clear();
        // The records tested: the candidates copied into recs, or a scan's
        // every record of the set where they lie.
        const std::vector<int32_t>* tested = &recs;
        if (scan) {
            // The set's records as the indexes hand them, all of them
            // candidates (null only for what is no set).
            tested = kvview::keySetRecordsShared(e[4]);
            if (!tested) continue;
        } else if (twoD) {
            // A 2D set's stored boxes are the view's: its index gives the
            // records near the rectangles.
            const int32_t* all = nullptr;
            const std::vector<int32_t> near = unionOf(rects, nRect, [&](const double* r, std::vector<int32_t>* c) {
                all = kvview::keySetCandidates(e[4], kvview::SetBoxForm::TwoD, r, c);
            });
            if (!all && nRect >= 4) continue;
            if (all)
                for (const int32_t k : near) recs.insert(recs.end(), all + kRec * k, all + kRec * k + kRec);
        } else if (std::vector<int32_t> near;
                   const int32_t* all = kvview::keySetViewCandidates(e[4], w, rects, nRect, &near)) {
            // The set's 3D boxes as the view projects them give the records
            // that may show in the rectangles; each is culled as below.
            for (const int32_t k : near) recs.insert(recs.end(), all + kRec * k, all + kRec * k + kRec);
        } else if (!kvview::keySetRecords(e[4], &recs)) {
            continue;
        }
        if (tested->empty()) continue;
        int32_t refs = 0;
        aoIdxCount(e[4], &refs);
        const int32_t owner = refs > 0 ? aoMasterFor(w, e[0]) : w;
        for (size_t r = 0; r + kRec <= tested->size(); r += kRec) {
            const int32_t* rec = tested->data() + r;
            if ((rec[7] & 0x80) != 0) continue;
            float view[6] = {};
            int32_t copy[kRec] = {};
            if (twoD) {
                if (std::binary_search(excl.begin(), excl.end(), rec[0])) continue;
                if (awCullBoxView(w, rec, view) != 0) continue;
                if (!meets(rects, nRect, asFloat(rec[1]), asFloat(rec[2]), asFloat(rec[3]), asFloat(rec[4]))) continue;
                std::memcpy(copy, rec, 10 * sizeof(int32_t));
            } else {
                if (std::binary_search(excl.begin(), excl.end(), rec[0])) continue;
                if (awCullBoxView(w, rec, view) != 0) continue;
                if (!meets(rects, nRect, view[0], view[1], view[3], view[4])) continue;
                copy[0] = rec[0];
                std::memcpy(copy + 1, view, sizeof view);
                std::memcpy(copy + 7, rec + 7, 3 * sizeof(int32_t));
            }
            if (!out.put(copy, owner, e[2])) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" {

int32_t aoqdpr(int32_t w, const float* rects, int32_t nRect, const int32_t* excl, int32_t nExcl, int32_t* entries,
               int32_t* owners, int32_t* flags, int32_t capacity, int32_t* n)
{
    *n = 0;
    std::vector<int32_t> sorted;
    if (nExcl >= 1 && excl) {
        if (refuseBuffer) return kv::fail(2);
        try {
            sorted.assign(excl, excl + nExcl);
        } catch (const std::bad_alloc&) {
            return kv::fail(2);
        }
        std::sort(sorted.begin(), sorted.end());
    }
    Output out{entries, owners, flags, std::max(capacity, 0)};
    const bool scan = takesMostOfView(w, rects, nRect);
    scans += scan ? 1 : 0;
    const bool whole = w != 0 && BoxCacheWindow == w ? cachePath(w, rects, nRect, sorted, scan, out)
                                                     : indexPath(w, rects, nRect, sorted, scan, out);
    *n = out.n;
    return whole ? 0 : kv::fail(1);
}

int32_t aoTempGroupBox(int32_t w, int32_t element, float* box)
{
    int32_t status = 1;
    // The root window by the window's kind: -2 is the key that follows it.
    for (const int32_t win : {w, aoMasterFor(w, -2)}) {
        int32_t e[5] = {}, found = 0;
        if (win <= 0) continue;
        aoIdxLookup(win, -6, e, &found);
        if (!found || e[4] == 0) {
            status = 1;
            continue;
        }
        int32_t rec[kRec];
        const int32_t saved = azerr;
        if (aoIdxGet(e[4], element, rec) != 0) {
            azerr = saved;
            status = 2;
            continue;
        }
        std::memcpy(box, rec + 1, 6 * sizeof(float));
        return 0;
    }
    return kv::fail(status);
}

void aoFreeDisplayBuffers(void)
{
    kvview::boxCacheReset();
    kvview::highlightReset();
    kvview::attrSetReset();
    kvview::keySetResetAll();
}

}

namespace kvview {

void rectQueryRefuseBuffer(bool refuse) { refuseBuffer = refuse; }
void rectQueryScanWhole(bool on) { scanWhole = on; }

bool rectQueryMeets(int32_t w, const int32_t* rec, const float* rect)
{
    // The box words each path tests: a 2D index's records hold their view
    // box in words 1-4, the buffer's and the projected ones in 1-2, 4-5.
    const bool twoDIndex = !(w != 0 && BoxCacheWindow == w) && is2d(w);
    return twoDIndex ? meets(rect, 4, asFloat(rec[1]), asFloat(rec[2]), asFloat(rec[3]), asFloat(rec[4]))
                     : meets(rect, 4, asFloat(rec[1]), asFloat(rec[2]), asFloat(rec[4]), asFloat(rec[5]));
}
int64_t rectQueryScans() { return scans; }

}  // namespace kvview
