// Window-wide operations on a window's element index: the rebuilds from the
// index, the full rebuild of the redraw command, the display-limit boxes,
// the release of an index, the base group after a function change, the
// target lists after a window went and the view-frame comparison.
//
// Invariants
//  - Every rebuild and box operation puts the window's draw mode back as it
//    found it, and the box operations the no-journal switch too.
//  - A shared display set leaves a window only by losing one reference; the
//    master's entry goes with its last reference.
//  - A build error does not stop a rebuild: the whole window is walked and
//    the first error is the result.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "db/altsets.h"
#include "db/coordsys.h"
#include "graphics/render.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/attrset.h"
#include "view/basegroup.h"
#include "view/boxcache.h"
#include "view/dispjournal.h"
#include "view/displayhooks.h"
#include "view/dispoptions.h"
#include "view/drawmode.h"
#include "view/edgeface.h"
#include "view/erase.h"
#include "view/glbind.h"
#include "view/keyremove.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/partial.h"
#include "view/register.h"
#include "view/removal.h"
#include "view/services.h"
#include "view/subview.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/transform.h"
#include "view/checks.h"
#include "view/winindex.h"
#include "view/bufkeys.h"
#include "window/glstate.h"
#include "recwords.h"

namespace {

using kv::view::table;

constexpr int32_t kRec = 11;
// Entries, records or keys per read; the buffers are sized by multiplying it with the words of one
// item.
constexpr int32_t kBatch = 1000;

using kvview::asFloat;
using kvview::bitsOf;

bool showsSolid(int32_t w) { return table().viewOptions[size_t(w - 1)][kv::view::kOptDisplay] == 3; }

// The entries of w's index through a listing (5 words each).
using Listing = void (*)(int32_t, int32_t*, int32_t, int32_t*, int32_t*);
// Returns a copy of the whole listing, so callers can remove records or change sets while they
// walk it. An empty batch ends the loop even if the cursor is not 0.
std::vector<int32_t> entriesOf(int32_t w, Listing list)
{
    std::vector<int32_t> out, chunk(size_t(5) * kBatch);
    int32_t cursor = 0;
    do {
        int32_t count = 0;
        list(w, chunk.data(), kBatch, &count, &cursor);
        if (count <= 0) break;
        out.insert(out.end(), chunk.begin(), chunk.begin() + 5 * count);
    } while (cursor != 0);
    return out;
}

// The records come back in one flat vector, 11 words each and independent of the set; set 0 gives
// an empty one.
std::vector<int32_t> recordsOf(KeySetNo ks)
{
    std::vector<int32_t> out;
    if (ks == 0) return out;
    std::vector<int32_t> chunk(size_t(kRec) * kBatch);
    int32_t cursor = 0;
    do {
        int32_t count = 0;
        aoIdxReadBatch(ks, chunk.data(), kBatch, &count, &cursor);
        if (count <= 0) break;
        out.insert(out.end(), chunk.begin(), chunk.begin() + kRec * count);
    } while (cursor != 0);
    return out;
}

std::vector<int32_t> keysOf(KeySetNo ks)
{
    std::vector<int32_t> out, chunk(kBatch);
    int32_t cursor = 0;
    do {
        int32_t count = 0;
        aoIdxListAll(ks, chunk.data(), kBatch, &count, &cursor);
        if (count <= 0) break;
        out.insert(out.end(), chunk.begin(), chunk.begin() + count);
    } while (cursor != 0);
    return out;
}

// w, then its sheet sub-views.
std::vector<int32_t> withSubViews(int32_t w)
{
    // w comes first, so a window without sub-views is handled by the same loop as a sheet.
    std::vector<int32_t> out{w}, chunk(100);
    int32_t cursor = 0;
    do {
        int32_t count = 0;
        awEnumSubViews(w, chunk.data(), 100, &count, &cursor);
        if (count <= 0) break;
        out.insert(out.end(), chunk.begin(), chunk.begin() + count);
    } while (cursor != 0);
    return out;
}

// The draw mode found, put back on every way out.
class DeferredDrawing {
public:
    explicit DeferredDrawing(int32_t w, bool always = true) : w_(w)
    {
        awGetDrawMode(w, &mode_);
        // With always false, a window already in mode 3 is not set to it again; the destructor
        // sets the saved mode in either case.
        if (always || mode_ != 3) awSetDrawMode(w, 3);
    }
    ~DeferredDrawing() { awSetDrawMode(w_, mode_); }
    DeferredDrawing(const DeferredDrawing&) = delete;
    DeferredDrawing& operator=(const DeferredDrawing&) = delete;

private:
    int32_t w_, mode_ = 0;
};

class NoJournal {
public:
    // The earlier value is saved rather than assumed to be 0, so a nested use leaves the switch on
    // for the outer one.
    NoJournal() : saved_(aoGetNoJournal()) { aoSetNoJournal(1); }
    ~NoJournal() { aoSetNoJournal(saved_); }
    NoJournal(const NoJournal&) = delete;
    NoJournal& operator=(const NoJournal&) = delete;

private:
    int32_t saved_;
};

// Keys 2D windows accept always, 3D windows among the pseudo keys only 0,
// 1 and -5..-2; element keys when their class is shown.
bool classAccepts(int32_t w, int32_t key)
{
    // Keys from -100 to 1 are the pseudo range and skip the class test. In a 3D window -3 passes
    // and -6 does not; -101 is judged by its class.
    if (key > 1 || key < -100) return aoClassShown(w, key) != 0;
    if (!showsSolid(w)) return true;
    return key == 0 || key == 1 || (key >= -5 && key <= -2);
}

// Rebuilds the lists of the elements the index already holds, for w and its sub-views. aoDrawList
// names the target and aodpkd then builds for it, so the two must stay in this order for each
// entry.
int32_t rebuildFromIndex(int32_t w, bool classTest)
{
    kv::WorkLevel level("aordw");
    if (!kv::view::exists(w)) return 0;
    DeferredDrawing deferred(w);
    awSelectGL(w, 0);
    int32_t first = 0;
    for (const int32_t win : withSubViews(w)) {
        const std::vector<int32_t> entries = entriesOf(win, alesstB);
        for (size_t e = 0; e + 5 <= entries.size(); e += 5) {
            const int32_t* entry = &entries[e];
            // Entries without flag 0x2 are rebuilt only while AoDisplayMode is 0.
            if ((entry[2] & 0x2) == 0 && AoDisplayMode != 0) continue;
            if (classTest && !classAccepts(win, entry[0])) continue;
            if (entry[4] == 0) continue;
            std::vector<int32_t> keys;
            for (const int32_t k : keysOf(entry[4]))
                if (k > 0) keys.push_back(k);  // temporaries keep their own lists
            if (keys.empty()) continue;
            std::vector<int32_t> owners;
            // owners runs parallel to keys, one for one; a key that fails the m_a4vc test gets
            // owner 0.
            for (const int32_t k : keys) owners.push_back(m_a4vc(k) == 1 ? m_a4gokk(k) : 0);
            int32_t in[5];
            std::copy(entry, entry + 5, in);
            // An entry that gives no usable target is passed over, not counted as an error, so
            // azerr is put back as if the attempt had not been made.
            const int32_t saved = azerr;
            if (aoDrawList(in, &win, 1) != 0 || aoCompileTargetAttrs() != 0) {
                azerr = saved;
                continue;
            }
            std::vector<int32_t> failed(keys.size(), 0);
            int32_t nFailed = 0;
            const int32_t st =
                aodpkd(owners.data(), keys.data(), int32_t(keys.size()), failed.data(), &nFailed);
            // Results 0, 7, 0, 9 give 7: later errors do not replace the first, and the walk goes
            // on.
            if (st != 0 && first == 0) first = st;
        }
    }
    return first != 0 ? kv::fail(first) : 0;
}

// The box test of a display-limit box: mode 0 the record box lies inside the
// widened box, other modes it overlaps it. dims 2 or 3 coordinates.
bool passes(const int32_t* limit, const float* box, int dims, double tol)
{
    // limit is seven words: the mode, three minima and three maxima as float bits. box holds dims
    // minima, then dims maxima. With limits 0 to 10 and tol 0.1, a box from 9 to 10.05 passes mode
    // 0; one from 9 to 12 fails it but passes the overlap test. With dims 2 the third limits are
    // not read.
    const int32_t mode = limit[0];
    for (int k = 0; k < dims; ++k) {
        const double lo = asFloat(limit[1 + k]) - tol, hi = asFloat(limit[4 + k]) + tol;
        const double b0 = box[k], b1 = box[dims + k];
        if (mode == 0) {
            if (b0 < lo || b1 > hi) return false;
        } else if (b1 < lo || b0 > hi) {
            return false;
        }
    }
    return true;
}

// The box a record is tested by: its own (2D: x, y only), or in a model
// window that shows 2D the element's 3D box; false when that cannot be had.
bool testBox(int32_t w, int32_t key, const int32_t* rec, float* box, int* dims)
{
    const int s = kv::view::slotOf(w);
    const bool model = table().kind[size_t(s)] == 3;
    if (model && !showsSolid(w)) {
        double b[6];
        // No box to test by: trimToBoxes then leaves the record in place.
        if (kv::view::elementHooks().algwbo(w, key, rec[0], b) != 0) return false;
        for (int k = 0; k < 6; ++k) box[k] = float(b[k]);
        *dims = 3;
        return true;
    }
    if (showsSolid(w)) {
        for (int k = 0; k < 6; ++k) box[k] = asFloat(rec[1 + k]);
        *dims = 3;
    } else {
        // A 2D record keeps x1, y1, x2, y2 in its first four box words, which is the order
        // passes() expects for dims 2.
        for (int k = 0; k < 4; ++k) box[k] = asFloat(rec[1 + k]);
        *dims = 2;
    }
    return true;
}

// The order of the tests matters: pseudo and temporary keys drop out before any database call, and
// m_a4gcc is asked only for a key that m_a4vc accepts.
bool elementKey(int32_t key) { return key > 1 && m_a4vc(key) == 1 && m_a4gcc(key) < 10000000; }

// Records of w's element entries that no box lets stay are removed.
void trimToBoxes(int32_t w, const std::vector<int32_t>& limits)
{
    double tol = 0;
    m_a6z7eg(&tol);
    // Entries and records are both copies, so the removals below do not disturb the walk.
    const std::vector<int32_t> entries = entriesOf(w, alesstA);
    for (size_t e = 0; e + 5 <= entries.size(); e += 5) {
        const int32_t key = entries[e], set = entries[e + 4];
        if (set == 0 || !elementKey(key)) continue;
        const std::vector<int32_t> recs = recordsOf(set);
        for (size_t r = 0; r + kRec <= recs.size(); r += kRec) {
            float box[6];
            int dims = 3;
            if (!testBox(w, key, &recs[r], box, &dims)) continue;
            bool stays = false;
            // One accepting box is enough. An empty list would let nothing stay, which is why
            // aosetBTwin never passes one.
            for (size_t b = 0; b + 7 <= limits.size() && !stays; b += 7) stays = passes(&limits[b], box, dims, tol);
            if (stays) continue;
            const int32_t displayKey = recs[r];
            aodel0(99, w, &key, &displayKey, 1);
        }
    }
}

std::vector<int32_t> limitBoxesOf(int32_t w, bool* ok)
{
    *ok = true;
    // Result 1 is taken as too little room and the buffer is doubled: 100, 200, 400 and so on. The
    // last try is with 1638400 boxes, the first size above 1 << 20. ok separates a failure from a
    // window that has no limit boxes.
    for (int32_t room = 100;; room *= 2) {
        std::vector<int32_t> boxes(size_t(room) * 7);
        int32_t count = 0;
        const int32_t st = awGetLimitBoxes(w, boxes.data(), room, &count);
        if (st == 0) {
            boxes.resize(size_t(std::max(count, 0)) * 7);
            return boxes;
        }
        if (st != 1 || room > (1 << 20)) break;
    }
    *ok = false;
    return {};
}

// View-frame comparison state.
struct FrameCompare {
    // Mode 3 is the resting state, with no pseudo frame and difference 0; aoViewFrameMode returns
    // to it when given type 3.
    int32_t mode = 3, pseudo = 0, difference = 0;
};
FrameCompare& frameCompare()
{
    // One state for the whole process, not one per window: the difference belongs to the window
    // last compared.
    static FrameCompare f;
    return f;
}

}  // namespace

extern "C" {

int32_t aordwTwin(int32_t w) { return rebuildFromIndex(w, false); }
int32_t aordwTwin2(int32_t w) { return rebuildFromIndex(w, true); }

// Unlike the two rebuilds above, this one throws the display records away: it deletes the lists,
// clears the sets and has registerCells fill them again, one batch of entries at a time.
int32_t aordw(int32_t w)
{
    kv::WorkLevel level("aordw");
    if (!kv::view::exists(w)) return 0;
    DeferredDrawing deferred(w);
    const int32_t base = -2;
    aoDelKeys2(w, &base, 1);
    // The base entry was just removed with its keys, so it is made anew here with flags 3 and
    // depth 0.63 before the windows are walked.
    const int32_t pseudo[4] = {-2, 0, 3, bitsOf(0.63f)};
    int32_t baseSet = 0;
    alect2(w, pseudo, &baseSet, 1);
    const ViewServices& sv = awViewServices();
    const int s = kv::view::slotOf(w);
    // The window whose context holds lists shared between solid windows; it stays w for a 2D
    // window or when no master exists.
    int32_t sharing = w;
    if (showsSolid(w)) {
        const int32_t master = sv.slotRootWindow(table().kind[size_t(s)] == 3 ? 0 : 1);
        if (kv::view::exists(master)) sharing = master;
    }
    awSelectGL(w, 0);
    // Cleared before anything is drawn, and after w has been selected, so that it is this window's
    // buffers that are emptied.
    ajwClearBuffers();
    // The background picture lies under everything; drawing it leaves its
    // own matrices loaded.
    if (const int32_t background = table().backList[size_t(s)]; background != 0) {
        ajwCallLists(&background, 1);
        awLoadViewMatrices(w);
    }
    for (const int32_t win : withSubViews(w)) {
        std::vector<int32_t> chunk(size_t(5) * kBatch);
        int32_t cursor = 0;
        do {
            int32_t count = 0;
            alesstB(win, chunk.data(), kBatch, &count, &cursor);
            if (count <= 0) break;
            // Records marked not found keep their mark through the rebuild.
            std::vector<std::pair<KeySetNo, int32_t>> marked;
            for (int32_t i = 0; i < count; ++i) {
                const int32_t* entry = &chunk[size_t(5) * i];
                const KeySetNo set = entry[4];
                if (set == 0) continue;
                // The records must be read before alkadt clears the set: they hold the list
                // numbers to delete and the 0x80 marks.
                const std::vector<int32_t> recs = recordsOf(set);
                std::vector<int32_t> lists;
                for (size_t r = 0; r + kRec <= recs.size(); r += kRec) {
                    lists.push_back(recs[r]);
                    if ((recs[r + 7] & 0x80) != 0) marked.emplace_back(set, recs[r]);
                }
                int32_t refs = 0;
                aoIdxCount(set, &refs);
                // A set with references is shared, and its lists live in the sharing window's
                // context; deleting them in another context would miss them.
                awSelectGL(win, refs != 0 ? sharing : 0);
                if (!lists.empty()) ajDeleteLists(lists.data(), int32_t(lists.size()));
                alkadt(set);
            }
            const int32_t st = sv.registerCells(&win, 1, chunk.data(), count);
            if (st != 0) return kv::fail(st);
            // registerCells builds new records that lack the 0x80 mark, so it can be set again
            // only after that call.
            for (const auto& [set, key] : marked) aoMarkDispRecQuiet(set, key, 1);
        } while (cursor != 0);
        aohlsw(win, 0);
    }
    return 0;
}

// With more at 0, w is trimmed to the one box. Any other value removes nothing and adds members of
// the shown entries that pass the box and are not displayed yet. box is one seven-word limit box
// as passes() reads it.
int32_t aosetB(int32_t w, int32_t more, const int32_t* box)
{
    kv::WorkLevel level("aosetB");
    if (!kv::view::exists(w) || box == nullptr) return 0;
    // Declared before the draw mode guard and therefore destroyed after it: the draw mode is put
    // back while the journal is still off.
    NoJournal quiet;
    DeferredDrawing deferred(w, false);
    if (more == 0) {
        trimToBoxes(w, std::vector<int32_t>(box, box + 7));
        return 0;
    }
    double tol = 0;
    m_a6z7eg(&tol);
    const ViewServices& sv = awViewServices();
    const std::vector<int32_t> entries = entriesOf(w, alesstA);
    std::vector<int32_t> members;
    try {
        members.resize(2000);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    for (size_t e = 0; e + 5 <= entries.size(); e += 5) {
        int32_t entry[5];
        std::copy(&entries[e], &entries[e] + 5, entry);
        if (entry[4] == 0 || !elementKey(entry[0])) continue;
        const int32_t saved = azerr;
        // aodpkd takes no window, so the target has to be set here before the members of the entry
        // are collected and built.
        if (aoDrawList(entry, &w, 1) != 0) {
            azerr = saved;
            continue;
        }
        int32_t cursor = 0;
        do {
            int32_t n = 0;
            m_a4sbh(entry[0], 4, members.data(), 2000, 1, &n, &cursor);
            std::vector<int32_t> owners, keys;
            for (int32_t i = 0; i < n; ++i) {
                const int32_t member = members[size_t(i)];
                // Another figure of a comment is shown with its main figure.
                if (sv.isCommentFig(member) == 0) continue;
                int32_t range[8] = {}, sel[8] = {}, related = 0;
                // A member without a related record is an ordinary case, so whatever the lookup
                // does to azerr is undone.
                const int32_t keep = azerr;
                b4ksfFirst(member, 5, range, sel, &related);
                azerr = keep;
                if (related == 0) continue;
                int32_t found = 0;
                // What the set already holds is skipped, so nothing is built a second time.
                aoIsIdxEntry(entry[4], related, &found);
                if (found) continue;
                double b[6];
                if (kv::view::elementHooks().algwbo(w, entry[0], related, b) != 0) continue;
                float fb[6];
                for (int k = 0; k < 6; ++k) fb[k] = float(b[k]);
                // The hook delivers a 3D box even for a 2D window, so all three axes are compared.
                if (!passes(box, fb, 3, tol)) continue;
                owners.push_back(member);
                keys.push_back(related);
            }
            // The accepted members of a batch are built in one call, while the target set for this
            // entry still applies.
            if (!keys.empty()) {
                std::vector<int32_t> failed(keys.size(), 0);
                int32_t nFailed = 0;
                aodpkd(owners.data(), keys.data(), int32_t(keys.size()), failed.data(), &nFailed);
            }
            // An empty batch ends the walk even if the cursor is not 0.
            if (n <= 0) break;
        } while (cursor != 0);
    }
    return 0;
}

int32_t aosetBTwin(int32_t w)
{
    kv::WorkLevel level("aosetB");
    if (!kv::view::exists(w)) return 0;
    bool ok = true;
    const std::vector<int32_t> limits = limitBoxesOf(w, &ok);
    if (!ok) return kv::fail(1);
    // Without limit boxes there is nothing to trim to, and records trimmed earlier have to come
    // back, so the window is rebuilt in full.
    if (limits.empty()) return aordw(w);
    NoJournal quiet;
    DeferredDrawing deferred(w, false);
    trimToBoxes(w, limits);
    return 0;
}

// Frees the sets that w alone holds, gives up one reference on the shared ones, then releases the
// index itself. azerr is put back around steps that may fail, so the release leaves no error of
// theirs behind.
void aleadt(int32_t w)
{
    kv::WorkLevel level("aleadt");
    const KeySetNo index = aoIdxWinSet(w);
    if (index == 0) return;
    // The cache may name the window with either sign. It is dropped before the sets are freed.
    if (std::abs(BoxCacheWindow) == w) aoBoxCacheDrop(0);
    if (aoIdxWinSize(w) != 0) {
        const std::vector<int32_t> entries = entriesOf(w, alesstA);
        for (size_t e = 0; e + 5 <= entries.size(); e += 5) {
            const int32_t key = entries[e], set = entries[e + 4];
            // A nonzero upper half of the flags word means an attribute set is attached; it is
            // taken off while the entry still exists.
            if ((uint32_t(entries[e + 2]) >> 16) != 0) {
                const int32_t saved = azerr;
                if (aoSetAttrSet(w, key, 0) != 0) azerr = saved;
            }
            if (set == 0) continue;
            int32_t refs = 0;
            // With a count of 2, the first sharing window to go leaves 1 and the set stays; the
            // second leaves 0 and goes on to free it. A set whose count was 0 from the start is
            // w's own and is freed directly.
            aoIdxCount(set, &refs);
            if (refs >= 1) {
                const int32_t master = aoMasterFor(w, key);
                // The count is of the views sharing the master's set: a
                // master going first leaves the set to them.
                if (master == w) continue;
                aoIdxCountPut(set, --refs);
                if (refs >= 1) continue;
                // The last reference of a set shared through the master. Its
                // entry goes with the set only when it still holds this set:
                // the master may have gone and come back with its own.
                const KeySetNo ms = master > 0 ? aoIdxWinSet(master) : 0;
                const int32_t saved = azerr;
                int32_t held[11] = {};
                // Equal set numbers are the proof that the master's entry still means this set; a
                // failed read counts as not holding it.
                const bool holds = ms != 0 && aoIdxGet(ms, key, held) == 0 && held[4] == set;
                azerr = saved;
                // The index size is counted in words, five to an entry.
                if (holds && aoIdxDelete(ms, key) == 0) aoIdxWinSizePut(master, aoIdxWinSize(master) - 5);
                azerr = saved;
            }
            // The contents are cleared while the set number is still valid, then the number is
            // given back.
            alkadt(set);
            alkfree(set);
        }
    }
    aoIdxRelease(index);
    // With the set number at 0, a second call for the same window returns at once.
    aoIdxWinSetPut(w, 0);
    aoIdxWinSizePut(w, 0);
}

int32_t aoBaseGroupRefresh(int32_t w)
{
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(w, -2, entry, &found);
    if (found != 1 || entry[4] == 0) return 0;
    std::vector<int32_t> recs;
    try {
        recs = recordsOf(entry[4]);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    // Runs from the last record to the first over a copy, so rec can still be read after aobdel.
    // With 22 words r is 22, then 11, then 0, where the loop stops; the unsigned r never wraps.
    for (size_t r = recs.size(); r >= size_t(kRec); r -= kRec) {
        const int32_t* rec = &recs[r - kRec];
        // Only records whose word 8 is 0 are taken out and displayed again.
        if (rec[8] != 0) continue;
        aobdel(w, rec[0], rec[10], 2);
        aobdsp(w, rec[8], rec[0], rec[10], 11);
    }
    return 0;
}

void aoDropWinTargets(int32_t w)
{
    DispTargetList* list = aoDispTargets();
    if (list->last < 1) return;
    for (int32_t i = 1; i <= list->last; ++i) {
        // Slots count from 1. The sign of the owner only tells a shared list from an own one, so
        // both forms match; the first match is removed and the search ends.
        if (std::abs(list->t[i].owner) != w) continue;
        // Every column moves down, the display set with the others.
        for (int32_t j = i; j < list->last; ++j) list->t[j] = list->t[j + 1];
        list->t[list->last] = DispTarget{};
        --list->last;
        break;
    }
    if (list->last < 1) {
        list->first = list->last = 0;
        return;
    }
    int32_t kind = 0;
    awGetWinKind(w, &kind);
    for (int32_t i = 1; i <= list->last; ++i) {
        if (list->t[i].window != w) continue;
        // A target still pointing at the lost window moves to its owner: owner -4 gives window 4.
        // If the owner is the lost window too, the window of the next target whose owner is of the
        // same kind is taken.
        int32_t replacement = std::abs(list->t[i].owner);
        for (int32_t j = i + 1; j <= list->last && replacement == w; ++j) {
            int32_t other = 0;
            awGetWinKind(std::abs(list->t[j].owner), &other);
            if (other == kind) {
                replacement = list->t[j].window;
                break;
            }
        }
        list->t[i].window = replacement;
    }
}

void aoViewFrameMode(int32_t type, int32_t w, int32_t* old)
{
    FrameCompare& f = frameCompare();
    *old = f.mode;
    if (type == f.mode) {
        // Repeating a mode does nothing, except for 2, which drops the cached transforms and
        // compares again.
        if (type != 2) return;
        // Transforms are dropped in both directions, to and from the pseudo frame, because either
        // could still describe the old view.
        a7DropFrameTransforms(f.pseudo, 0);
        a7DropFrameTransforms(0, f.pseudo);
    } else {
        f.mode = type;
        if (type == 3) {
            if (f.pseudo != 0) {
                a7DropFrameTransforms(f.pseudo, 0);
                a7DropFrameTransforms(0, f.pseudo);
            }
            f.pseudo = 0;
            f.difference = 0;
            return;
        }
    }
    const int s = kv::view::slotOf(w);
    // For a window without a slot the new mode is already set, but pseudo frame and difference
    // keep their earlier values.
    if (s < 0) return;
    // A negative number of its own for each window: window 3 gives -13.
    f.pseudo = -w - 10;
    int32_t flag = 0;
    double work[12] = {};
    a7GetWorkFrameMatrix(&flag, table().viewFrameCs[size_t(s)], work);
    const auto& view = table().viewFrame[size_t(s)];
    int32_t diff = 0;
    // The last nine values are tested first, at 0.01, and any excess gives 2. The first three
    // count only if those agree, at 100: a shift of 150 there gives 1, one of 80 gives 0.
    for (int k = 3; k < 12 && diff < 2; ++k)
        if (std::fabs(view[size_t(k)] - work[k]) > 0.01) diff = 2;
    for (int k = 0; k < 3 && diff == 0; ++k)
        if (std::fabs(view[size_t(k)] - work[k]) > 100.0) diff = 1;
    f.difference = diff;
}

// The result of the last comparison, not a new one; after a view has changed, aoViewFrameMode must
// be called with type 2 again to bring it up to date.
int32_t aoViewFrameDifference(void) { return frameCompare().difference; }

}  // extern "C"
