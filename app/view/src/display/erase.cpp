// Erase and overdraw passes over a few elements, the damage repaint of
// rectangles from the existing lists, and the per-key class test.
//
// Invariants
//  - aopst0 leaves entry 127 of "NORIXCOL" and every context's colour class
//    as it found them.
//  - A damage repaint presents only its rectangle and ends with the scissor
//    off; front records are drawn last, translucent ones after the plain.
//  - A window's save-under is put back only while its back, in the
//    rectangle kept, is as the highlight it was kept for left it (the same
//    checksum), and neither the drawing nor the window's view moved since:
//    the pixels put back are then those the repaint would draw.
#include "view/displayhooks.h"
#include "view/erase.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "colourentry.h"
#include "hlwa4/database.h"
#include "hlwaz/diag.h"
#include "kvui/gl.h"
#include "hlwaz/status.h"
#include "view/boxcache.h"
#include "view/dispoptions.h"
#include "view/drawmode.h"
#include "view/edgeface.h"
#include "view/glbind.h"
#include "view/grid.h"
#include "view/keyset.h"
#include "view/projection.h"
#include "view/rectquery.h"
#include "view/services.h"
#include "view/subview.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/viewkind.h"
#include "window/glstate.h"
#include "recwords.h"

namespace {

using kv::view::table;

constexpr int32_t kMaxWindows = 100;
constexpr int32_t kRecWords = 11;
constexpr int32_t kHidden = 0x80;
constexpr int32_t kNoBox = 0x2000;
constexpr int32_t kFirstCapacity = 1000;
constexpr int32_t kMaxCapacity = 1000000;

int32_t gDeferCheck = 1;
int32_t gFreshHighlight = 0;
int64_t gPutBack = 0;
int32_t gEraseByOverdraw = 0;
int32_t gFullPaint = 0;
int32_t gPreviewShown = 0;
std::vector<int32_t> gPending;
// The open DamageRepaintDeferred scopes and the boxes waiting, by window.
int32_t gDeferring = 0;
std::vector<std::pair<int32_t, std::array<float, 4>>> gDeferred;
// The display keys the waiting repaint leaves out (leaveOutOfDeferredRepaint).
std::vector<int32_t> gDeferredOut;

using kvview::asFloat;

std::vector<int32_t> windowsOf(int32_t w)
{
    if (w != 0) return {w};
    std::vector<int32_t> out(kMaxWindows);
    int32_t count = 0, cursor = 0;
    awEnumWins14(out.data(), kMaxWindows, &count, &cursor);
    out.resize(static_cast<size_t>(std::clamp(count, 0, kMaxWindows)));
    return out;
}

bool minimised(int32_t w)
{
    const int s = kv::view::slotOf(kv::view::dcOwner(w));
    return s >= 0 && table().minimised[s] != 0;
}

int32_t rawKind(int32_t w)
{
    const int s = kv::view::slotOf(w);
    return s < 0 ? 0 : table().kind[s];
}

int32_t parentOf(int32_t w)
{
    const int s = kv::view::slotOf(w);
    return s < 0 ? 0 : table().parentWin[s];
}

bool hasSubViews(int32_t w)
{
    int32_t list[1] = {}, count = 0, cursor = 0;
    awEnumSubViews(w, list, 1, &count, &cursor);
    return count > 0;
}

std::vector<int32_t> subViewsOf(int32_t w)
{
    std::vector<int32_t> out;
    int32_t list[kMaxWindows] = {}, count = 0, cursor = 0;
    do {
        awEnumSubViews(w, list, kMaxWindows, &count, &cursor);
        out.insert(out.end(), list, list + std::clamp(count, 0, kMaxWindows));
    } while (cursor != 0 && count > 0);
    return out;
}

// One damage box (the record's list and its box in view coordinates).
void addDamage(int32_t w, const int32_t* rec, bool project)
{
    int32_t box[7] = {rec[0]};
    if (project) {
        float b[6] = {};
        if (kv::view::elementHooks().elemViewBox(w, rec, b) != 0) return;
        std::memcpy(box + 1, b, sizeof b);
    } else {
        std::memcpy(box + 1, rec + 1, 6 * sizeof(int32_t));
    }
    awAddDamageBoxes(w, gDeferCheck, box, 7);
}

// Millimetres of four screen pixels in w's view coordinates.
float fourPixels(int32_t w)
{
    double fx = 0, fy = 0;
    awGetDeviceFactors(w, &fx, &fy);
    const int s = kv::view::slotOf(w);
    const int32_t width = s < 0 ? 0 : table().clientRect[s][2] - table().clientRect[s][0];
    const double scale = s < 0 || table().viewScale[s] <= 0 ? 1.0 : table().viewScale[s];
    const double pixel = fx > 0 && width > 0 ? 2.0 / fx / width : 0.0;
    return static_cast<float>(4.0 * pixel / scale);
}

bool overlaps(const float* a, const float* b)
{
    return !(a[0] > b[2] || a[1] > b[3] || a[2] < b[0] || a[3] < b[1]);
}

void pending(int32_t w)
{
    const int32_t sheet = parentOf(w) > 0 ? parentOf(w) : w;
    if (std::find(gPending.begin(), gPending.end(), sheet) == gPending.end()) gPending.push_back(sheet);
}

// ---- the damage repaint ----

struct Collected {
    std::vector<int32_t> recs, windows, flags;
    int32_t n = 0;
    // Room for count records; the buffers only grow.
    void makeRoom(int32_t count)
    {
        const auto atLeast = [](std::vector<int32_t>& v, size_t size) {
            if (v.size() < size) v.resize(size);
        };
        atLeast(recs, static_cast<size_t>(count) * kRecWords);
        atLeast(windows, static_cast<size_t>(count));
        atLeast(flags, static_cast<size_t>(count));
    }
};

// The buffers of a repaint, kept for the next one (a repaint inside one
// takes others): filled anew for each, a big window's were zero-filled
// megabytes per repaint. The query writes every record it reports.
class LentBuffers {
public:
    LentBuffers()
    {
        if (spare().empty()) return;
        c_ = std::move(spare().back());
        spare().pop_back();
    }
    ~LentBuffers() { spare().push_back(std::move(c_)); }
    LentBuffers(const LentBuffers&) = delete;
    LentBuffers& operator=(const LentBuffers&) = delete;
    Collected* get() { return c_.get(); }

private:
    static std::vector<std::unique_ptr<Collected>>& spare()
    {
        static std::vector<std::unique_ptr<Collected>> s;
        return s;
    }
    std::unique_ptr<Collected> c_ = std::make_unique<Collected>();
};

// aoqdpr into buffers that grow while it reports them full: four times as
// large a try (not by 1,000 records, which asked again as many times as a
// window holds thousands of records; each try asks the whole query, so
// doubling asked a first big repaint five times over), up to the most
// records a repaint takes.
bool collect(int32_t a, const float* box, const int32_t* keys, int32_t nKeys, Collected* c)
{
    // A repaint starts at the room the last one needed: each try that fills
    // asks the whole query again, and a repaint of a big box is followed by
    // others of the same size.
    static int32_t lastNeed = kFirstCapacity;
    int32_t capacity = std::clamp(lastNeed, kFirstCapacity, kMaxCapacity);
    for (;;) {
        c->makeRoom(capacity);
        c->n = 0;
        const int32_t r = kv::view::highlightHooks().aoqdpr(a, box, 4, keys, nKeys, c->recs.data(), c->windows.data(),
                                                            c->flags.data(), capacity, &c->n);
        c->n = std::clamp(c->n, 0, capacity);
        if (r != 1) {
            lastNeed = std::max(kFirstCapacity, c->n + c->n / 4);
            return true;
        }
        if (capacity >= kMaxCapacity) return false;
        capacity = static_cast<int32_t>(std::min<int64_t>(int64_t{4} * capacity, kMaxCapacity));
    }
}

// Whether a record is drawn with culling on.
bool culls(const int32_t* rec, double cullDepth) { return (rec[7] & 0x1) == 0 && asFloat(rec[6]) <= cullDepth; }

void callRecord(const int32_t* rec, double cullDepth)
{
    const bool cull = culls(rec, cullDepth);
    if (cull) ajwGlEnable(8);
    ajwCallLists(rec, 1);
    if (cull) ajwGlDisable(8);
}

// List 1 and its fill part (state list 10), as the renderer calls them.
void callClassList()
{
    const int32_t lists[2] = {1, ajwGetStateList(10)};
    for (const int32_t list : lists)
        if (list != 0 && ajwIsList(list)) ajwCallLists(&list, 1);
}

// Records go to GL a stretch of equal culling at a time: a repaint in an
// elevation replays a thousand lists, and culling switched around each
// record of a shaded window made the driver draw them one by one.
void drawRun(const Collected& c, const std::vector<int32_t>& run, double cullDepth)
{
    static std::vector<int32_t> lists;
    lists.clear();
    bool culling = false;
    for (const int32_t i : run) {
        const int32_t* rec = &c.recs[static_cast<size_t>(i) * kRecWords];
        if (const bool cull = culls(rec, cullDepth); cull != culling) {
            ajwCallLists(lists.data(), static_cast<int32_t>(lists.size()));
            lists.clear();
            if (cull) ajwGlEnable(8);
            else ajwGlDisable(8);
            culling = cull;
        }
        lists.push_back(rec[0]);
    }
    ajwCallLists(lists.data(), static_cast<int32_t>(lists.size()));
    if (culling) ajwGlDisable(8);
}

// Plain records in runs of equal window and entry flags, in the run's class.
void drawPlain(int32_t a, const Collected& c, const std::vector<int32_t>& plain, double cullDepth)
{
    const auto& t = table();
    const int s = kv::view::slotOf(a);
    const int32_t d = t.viewOptions[s][kv::view::kOptDisplayMode];
    const bool smooth = t.renderSwitches[s][2] != 0;
    int32_t current = 0;
    for (size_t i = 0; i < plain.size();) {
        const int32_t win = c.windows[static_cast<size_t>(plain[i])];
        const int32_t flags = c.flags[static_cast<size_t>(plain[i])];
        std::vector<int32_t> run;
        while (i < plain.size() && c.windows[static_cast<size_t>(plain[i])] == win &&
               c.flags[static_cast<size_t>(plain[i])] == flags)
            run.push_back(plain[i++]);
        if (win != current) {
            awMakeCurrent(win, 0);
            current = win;
        }
        int32_t cls = d == 3 ? 5 : d == 4 ? 7 : d;
        const int32_t m = static_cast<int32_t>(static_cast<uint32_t>(flags) >> 16);
        if (m != 0) cls = d < 3 ? m * 100 : cls + m * 100;
        if (cls <= 2) {
            drawRun(c, run, cullDepth);
            if (smooth) {
                ajwSetSmoothLines(1);
                drawRun(c, run, cullDepth);
                ajwSetSmoothLines(0);
            }
        } else if (gPreviewShown == 1 || gFullPaint != 0) {
            drawRun(c, run, cullDepth);
        } else {
            const int passes = d == 3 || d == 4 ? 2 : 1;
            for (int p = 0; p < passes; ++p) {
                aoEdgeFaceState(win, cls + p, cls + p);
                callClassList();
                drawRun(c, run, cullDepth);
                aoEdgeFaceState(win, 0, cls + p);
            }
        }
    }
}

int32_t lightOf(int32_t w)
{
    const int s = kv::view::slotOf(w);
    return s < 0 ? 0 : table().viewOptions[s][kv::view::kOptLight];
}

void drawFront(int32_t a, const Collected& c, const std::vector<int32_t>& front)
{
    int32_t current = 0;
    // Unlit in GL too: a face list called before may have left lighting on
    // (ajwSetLighting only records the state list faces call).
    bool lit = false;
    auto restore = [&lit](int32_t w) {
        if (w == 0) return;
        if (lightOf(w) == 1) ajwSetLighting(1);
        if (lit) ajwGlEnable(3);
        lit = false;
        ajwDepthMode(1);
    };
    const bool perspective = table().viewOptions[static_cast<size_t>(a - 1)][kv::view::kOptProjection] == 2;
    for (const int32_t i : front) {
        const int32_t win = c.windows[static_cast<size_t>(i)];
        if (win != current) {
            restore(current);
            awMakeCurrent(win, 0);
            ajwSetLighting(0);
            lit = glIsEnabled(GL_LIGHTING) == GL_TRUE;
            if (lit) ajwGlDisable(3);
            ajwDepthMode(0);
            current = win;
        }
        const int32_t* rec = &c.recs[static_cast<size_t>(i) * kRecWords];
        if ((rec[7] & 0x10) != 0 && perspective) aoPerspMarkerScale(a, rec[0]);
        ajwCallLists(rec, 1);
    }
    restore(current);
}

// Whether window a's back is repainted whole for a box whose scissor was
// just set and whose records c holds: the scissor takes three quarters of
// the client area or more, no clip rectangle is in force, and few records
// lie outside the box (guessed from the box's own by its share of the
// area). Mesa's software driver clears a whole buffer in its fast path but
// draws a scissored clear as a rectangle through its whole pipeline, which
// costs about as much as painting a figure for every thousand pixels (a
// split over most of a window of 1,000 figures: the scissored clears of
// its two windows were a sixth of the command).
// The share of the client area the scissor just set takes, 0 when a clip
// rectangle is in force (then never painted whole).
double scissorShare(int32_t a)
{
    int32_t clip[4] = {};
    if (awScissorRect(a, &clip[0], &clip[1], &clip[2], &clip[3]) != -1) return 0;
    const double area = static_cast<double>(kv::view::clientWidth(a)) * kv::view::clientHeight(a);
    GLint scissor[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    return area > 0 ? static_cast<double>(scissor[2]) * scissor[3] / area : 0;
}

// By window: the records its last whole repaint drew, -1 unknown.
std::array<int32_t, kMaxWindows + 1>& wholeHeld()
{
    static std::array<int32_t, kMaxWindows + 1> held = [] {
        std::array<int32_t, kMaxWindows + 1> a{};
        a.fill(-1);
        return a;
    }();
    return held;
}

// Whether n records in the box are few enough outside it for a share.
bool paintsWhole(int32_t a, double share, int32_t n)
{
    const double area = static_cast<double>(kv::view::clientWidth(a)) * kv::view::clientHeight(a);
    return share >= 0.75 && n * (1 - share) / share <= area / 1000;
}

// The records of a query of a rectangle taking in box and whole (all)
// split into those meeting box (into known) and those meeting whole (kept
// in all), each in the query's order: what queries of each would give.
// all->n when every record of whole meets box too, else -1.
int32_t splitByBox(int32_t a, const float* box, const float* whole, Collected* all, Collected* known)
{
    known->makeRoom(all->n);
    known->n = 0;
    int32_t kept = 0;
    bool outside = false;
    const auto move = [](Collected* to, int32_t at, const Collected* from, int32_t i) {
        std::copy_n(&from->recs[static_cast<size_t>(i) * kRecWords], kRecWords,
                    &to->recs[static_cast<size_t>(at) * kRecWords]);
        to->windows[static_cast<size_t>(at)] = from->windows[static_cast<size_t>(i)];
        to->flags[static_cast<size_t>(at)] = from->flags[static_cast<size_t>(i)];
    };
    for (int32_t i = 0; i < all->n; ++i) {
        const int32_t* rec = &all->recs[static_cast<size_t>(i) * kRecWords];
        const bool inBox = kvview::rectQueryMeets(a, rec, box);
        if (inBox) move(known, known->n++, all, i);
        if (kvview::rectQueryMeets(a, rec, whole)) {
            outside = outside || !inBox;
            if (kept != i) move(all, kept, all, i);
            ++kept;
        }
    }
    all->n = kept;
    return outside ? -1 : kept;
}

// Steps 3 to 9 of one rectangle in window a (a plain window or a sub-view).
// known: the records of the box, collected already.
bool paintBox(int32_t a, const float* box, const int32_t* keys, int32_t nKeys, bool subView, int32_t* subMark,
              Collected* known = nullptr)
{
    auto& t = table();
    const int s = kv::view::slotOf(a);
    if (!subView) {
        awMakeCurrent(a, 0);
        if (*subMark == 2) glClear(GL_DEPTH_BUFFER_BIT);
        const bool twoD = t.viewOptions[s][kv::view::kOptDisplay] == 2;
        for (int g = 0; g < 3; ++g) {
            if (g == 0 && awGridTooDense(a, 1) != 0) continue;
            if (g == 1 && awGridTooDense(a, 0) != 0) continue;
            const int32_t* rec = &t.gridItems[s][static_cast<size_t>(g) * kRecWords];
            if (rec[0] == 0) continue;
            float b[6] = {};
            if (twoD) {
                for (int k = 0; k < 4; ++k) b[k] = asFloat(rec[1 + k]);
                const float r[4] = {b[0], b[1], b[2], b[3]};
                if (!overlaps(r, box)) continue;
            } else {
                if (kv::view::elementHooks().elemViewBox(a, rec, b) != 0) continue;
                const float r[4] = {b[0], b[1], b[3], b[4]};
                if (!overlaps(r, box)) continue;
            }
            ajwCallLists(rec, 1);
        }
    }
    std::optional<LentBuffers> lent;
    if (!known) lent.emplace();
    Collected& c = known ? *known : *lent->get();
    if (!known && !collect(a, box, keys, nKeys, &c)) return false;
    // The keys given are left out (the removal repaints without them).
    std::vector<int32_t> left;
    if (nKeys > 0) left.assign(keys, keys + nKeys);
    std::sort(left.begin(), left.end());
    std::vector<int32_t> order;
    for (int32_t i = 0; i < c.n; ++i) {
        const int32_t key = c.recs[static_cast<size_t>(i) * kRecWords];
        if (std::binary_search(left.begin(), left.end(), key)) continue;
        order.push_back(i);
    }
    if (!order.empty()) {
        if (*subMark == 1) *subMark = 2;
        auto flag = [&](int32_t i, int32_t bit) { return (c.recs[static_cast<size_t>(i) * kRecWords + 7] & bit) != 0; };
        const auto frontStart = std::stable_partition(order.begin(), order.end(), [&](int32_t i) { return !flag(i, 0x8); });
        const auto translucentStart =
            std::stable_partition(order.begin(), frontStart, [&](int32_t i) { return !flag(i, 0x2); });
        const std::vector<int32_t> plain(order.begin(), translucentStart), translucent(translucentStart, frontStart),
            front(frontStart, order.end());
        const double cullDepth =
            t.viewOptions[s][kv::view::kOptDisplayMode] == 1 ? t.depthRange[s][0] : -1.79769313486231570e308;
        drawPlain(a, c, plain, cullDepth);
        int32_t current = 0;
        for (const int32_t i : translucent) {
            const int32_t win = c.windows[static_cast<size_t>(i)];
            if (win != current) awMakeCurrent(win, 0), current = win;
            callRecord(&c.recs[static_cast<size_t>(i) * kRecWords], cullDepth);
        }
        drawFront(a, c, front);
    }
    aohlsw2(a, keys, nKeys);
    return true;
}

// The records of set ks read whole when the run of keys starting here
// (those whose parent is *parent) is a large share of it, in key order,
// instead of a walk down the tree for each key; null otherwise.
const std::vector<int32_t>* readWhole(KeySetNo ks, const int32_t* parent, int32_t left)
{
    int32_t run = 0;
    while (run < left && parent[run] == parent[0]) ++run;
    return kvview::keySetRecordsForLookups(ks, run);
}

// The box waits for the repaint of W, united with what waits already. The
// removal takes the records of the keys it leaves out before the repaint,
// so the repaint needs none left out, but those a caller takes after it
// (leaveOutOfDeferredRepaint).
void deferRepaint(int32_t W, const float* box)
{
    const auto at = std::find_if(gDeferred.begin(), gDeferred.end(), [W](const auto& d) { return d.first == W; });
    if (at == gDeferred.end()) {
        gDeferred.push_back({W, {box[0], box[1], box[2], box[3]}});
        return;
    }
    std::array<float, 4>& b = at->second;
    b = {std::min(b[0], box[0]), std::min(b[1], box[1]), std::max(b[2], box[2]), std::max(b[3], box[3])};
}

// The records of the keys a removal repaints in W (aopstd's collection;
// damage boxes added for a minimised window when mode asks).
std::vector<int32_t> removalRecords(int32_t mode, int32_t W, const int32_t* parents, const int32_t* keys, int32_t n,
                                    bool small)
{
    std::vector<int32_t> recs;
    int32_t lastParent = 0, entry[5] = {}, found = 0;
    const std::vector<int32_t>* whole = nullptr;
    size_t from = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (parents[i] == 0) continue;
        if (parents[i] != lastParent) {
            lastParent = parents[i];
            aoIdxLookup(W, lastParent, entry, &found);
            whole = found == 1 ? readWhole(entry[4], parents + i, n - i) : nullptr;
            from = 0;
        }
        if (found != 1) continue;
        int32_t rec[kRecWords] = {};
        if (whole) {
            const int32_t* held = kvview::keySetRecordOf(*whole, keys[i], &from);
            if (!held) continue;
            std::memcpy(rec, held, sizeof rec);
        } else if (const int32_t saved = azerr; aoIdxGet(entry[4], keys[i], rec) != 0) {
            azerr = saved;
            continue;
        }
        if ((rec[7] & kNoBox) != 0 || entry[2] < 2) continue;
        if (small && mode <= -2) addDamage(W, rec, true);
        recs.insert(recs.end(), rec, rec + kRecWords);
    }
    return recs;
}

// ---- the highlight's save-under ----
// What lay under the last highlight drawn in a window, kept when it was
// drawn, so that taking it off puts those pixels back instead of drawing
// again every figure under its box (in an elevation seen edge-on, a
// thousand).

// Highlights of more elements than this are taken off by the repaint.
constexpr int32_t kMostUnder = 64;

// By window: the redraw count while it may show a highlight taken off its
// list (highlightsLeftShown), -1 when it shows none.
std::array<int64_t, kMaxWindows + 1>& staleAt()
{
    static std::array<int64_t, kMaxWindows + 1> a = [] {
        std::array<int64_t, kMaxWindows + 1> s{};
        s.fill(-1);
        return s;
    }();
    return a;
}

// The write stamp of the drawing the windows show: the current database's,
// not all databases' (opening a window opens and writes the window
// database, and the stamp of all then left every other window without its
// save-under: each click repainted their damage instead). A database's
// stamp is never another's, so it tells the drawing too.
uint64_t drawingStamp()
{
    int32_t db = 0;
    m_a2qvcb(&db);
    return db == 0 ? 0 : a2WriteStamp(db);
}

// By window: the drawing's write stamp when it was last drawn whole (0:
// not since it opened). Only while the stamp stays does the back show every
// figure of its lists as drawn plain: a figure filed since may have been
// drawn in its highlight alone (a copy taken into the selection), and what
// lies under that highlight is not what a repaint draws there.
std::array<uint64_t, kMaxWindows + 1>& drawnWholeAt()
{
    static std::array<uint64_t, kMaxWindows + 1> a{};
    return a;
}

struct Under {
    uint64_t token = 0;         // of the platform's kept rectangle, 0: none
    uint64_t after = 0;         // the back's checksum as the highlight left it
    uint64_t stamp = 0;         // the drawing's write stamp
    std::vector<int32_t> keys;  // parent and key of each element, sorted pairs
    std::array<float, 4> box{};
    std::array<int32_t, 4> rect{};  // box's scissor, GL pixels inclusive
    std::vector<unsigned char> view;
};

std::array<Under, kMaxWindows + 1>& unders()
{
    static std::array<Under, kMaxWindows + 1> u{};
    return u;
}

Under* underOf(int32_t w) { return w >= 1 && w <= kMaxWindows ? &unders()[static_cast<size_t>(w)] : nullptr; }

template <class T>
void addBytes(std::vector<unsigned char>& out, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

// What of W's view the pixels under a highlight depend on, as bytes.
std::vector<unsigned char> viewBytes(int32_t W)
{
    const auto& t = table();
    const size_t i = static_cast<size_t>(W - 1);
    std::vector<unsigned char> out;
    addBytes(out, t.kind[i]);
    addBytes(out, t.func[i]);
    addBytes(out, t.awWinDrawMode[i]);
    addBytes(out, t.clientRect[i]);
    addBytes(out, t.viewOptions[i]);
    addBytes(out, t.renderSwitches[i]);
    addBytes(out, t.viewScale[i]);
    addBytes(out, t.drawScaleRatio[i]);
    addBytes(out, t.viewFrame[i]);
    addBytes(out, t.depthRange[i]);
    addBytes(out, t.projMatrix[i]);
    addBytes(out, t.viewExtents[i]);
    addBytes(out, t.gridItems[i]);
    addBytes(out, t.redrawCount[i]);
    return out;
}

std::vector<int32_t> pairsOf(const int32_t* parents, const int32_t* keys, int32_t n)
{
    std::vector<std::pair<int32_t, int32_t>> p;
    for (int32_t i = 0; i < n; ++i)
        if (parents[i] != 0) p.emplace_back(parents[i], keys[i]);
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    std::vector<int32_t> out;
    for (const auto& [a, b] : p) out.insert(out.end(), {a, b});
    return out;
}

// Whether a highlight in W may keep what lies under it: a plain window
// (no sheet, no sub-view) that is shown and drawn. (Its elements are drawn
// highlighted nowhere yet: FreshHighlight.)
bool underApplies(int32_t W, int32_t n)
{
    if (n <= 0 || n > kMostUnder || !kv::view::exists(W) || minimised(W) || parentOf(W) > 0 || hasSubViews(W))
        return false;
    int32_t drawMode = 0;
    awGetDrawMode(W, &drawMode);
    if (drawMode == 3) return false;
    const uint64_t whole = drawnWholeAt()[static_cast<size_t>(W)];
    if (whole == 0 || whole != drawingStamp()) return false;
    int64_t& stale = staleAt()[static_cast<size_t>(W)];
    if (stale >= 0 && stale == static_cast<int64_t>(table().redrawCount[static_cast<size_t>(W - 1)])) return false;
    stale = -1;
    return true;
}

// Keeps the back under the box the highlight's removal will repaint; W is
// current and nothing of the highlight drawn yet.
void keepUnder(int32_t W, const int32_t* parents, const int32_t* keys, int32_t n)
{
    Under* u = underOf(W);
    if (!u) return;
    *u = Under{};
    const std::vector<int32_t> recs = removalRecords(-1, W, parents, keys, n, false);
    if (recs.empty()) return;
    const int32_t saved = azerr;
    if (aoEntriesBox(W, recs.data(), static_cast<int32_t>(recs.size()), u->box.data()) != 0) {
        azerr = saved;
        return;
    }
    awScissorBoxRect(W, u->box.data(), u->rect.data());
    const auto& r = u->rect;
    u->token = kvui::gl::keepBack(r[0], r[1], r[2] - r[0] + 1, r[3] - r[1] + 1);
    if (u->token == 0) return;
    u->keys = pairsOf(parents, keys, n);
    u->stamp = drawingStamp();
    u->view = viewBytes(W);
}

// The highlight kept for is drawn: the back's checksum as it left it.
void underDrawn(int32_t W)
{
    Under* u = underOf(W);
    if (!u || u->token == 0) return;
    const auto& r = u->rect;
    u->after = kvui::gl::backChecksum(r[0], r[1], r[2] - r[0] + 1, r[3] - r[1] + 1);
    if (u->after == 0) *u = Under{};
}

// The removal of the highlight of these keys repaints box in W: done by
// putting back what lay under it when W's save-under still holds.
bool restoreUnder(int32_t W, const int32_t* parents, const int32_t* keys, int32_t n, const float* box)
{
    Under* u = underOf(W);
    if (!u || u->token == 0) return false;
    Under kept = std::move(*u);
    *u = Under{};
    if (kept.after == 0 || !std::equal(kept.box.begin(), kept.box.end(), box) || kept.stamp != drawingStamp() ||
        kept.keys != pairsOf(parents, keys, n) || kept.view != viewBytes(W))
        return false;
    awMakeCurrent(W, 0);
    std::array<int32_t, 4> r{};
    awScissorBoxRect(W, box, r.data());
    if (r != kept.rect || kvui::gl::backChecksum(r[0], r[1], r[2] - r[0] + 1, r[3] - r[1] + 1) != kept.after ||
        !kvui::gl::restoreBack(kept.token))
        return false;
    ++gPutBack;
    awSwapBox(W, box);
    awMakeCurrent(W, 0);
    awScissor(0, nullptr);
    kvui::gl::startDrawing();
    return true;
}

}  // namespace

void kvview::highlightsLeftShown()
{
    for (int32_t w = 1; w <= kMaxWindows; ++w) {
        if (Under* u = underOf(w)) *u = Under{};
        staleAt()[static_cast<size_t>(w)] =
            kv::view::exists(w) ? static_cast<int64_t>(table().redrawCount[static_cast<size_t>(w - 1)]) : -1;
    }
}

int64_t kvview::highlightUndersPutBack() { return gPutBack; }

void kvview::dropHighlightUnders()
{
    unders().fill(Under{});
    staleAt().fill(-1);
    drawnWholeAt().fill(0);
}

void kvview::dropWholeCounts() { wholeHeld().fill(-1); }

void kvview::windowDrawnWhole(int32_t w)
{
    if (w >= 1 && w <= kMaxWindows) drawnWholeAt()[static_cast<size_t>(w)] = drawingStamp();
}

kvview::FreshHighlight::FreshHighlight() { ++gFreshHighlight; }
kvview::FreshHighlight::~FreshHighlight() { --gFreshHighlight; }

kvview::DamageRepaintDeferred::DamageRepaintDeferred() { ++gDeferring; }

kvview::DamageRepaintDeferred::~DamageRepaintDeferred()
{
    if (--gDeferring > 0) return;
    std::vector<std::pair<int32_t, std::array<float, 4>>> waiting;
    waiting.swap(gDeferred);
    std::vector<int32_t> out;
    out.swap(gDeferredOut);
    const int32_t saved = azerr;
    for (const auto& [w, box] : waiting)
        if (kv::view::exists(w) && !minimised(w))
            aopstb(w, box.data(), 4, out.data(), static_cast<int32_t>(out.size()));
    azerr = saved;
}

bool kvview::leaveOutOfDeferredRepaint(const int32_t* parents, const int32_t* keys, int32_t n)
{
    // Within an outer scope the repaint would come after the caller took
    // them off, when their keys may name new records.
    if (gDeferring != 1 || n <= 0 || aoGetEraseByOverdraw() == 1) return false;
    for (const int32_t W : windowsOf(0))
        if (kv::view::exists(W) && (parentOf(W) > 0 || hasSubViews(W))) return false;
    aopstd(-3, 0, parents, keys, n);
    gDeferredOut.insert(gDeferredOut.end(), keys, keys + n);
    return true;
}

bool kvview::damageRepaintCovers(int32_t w, const float* box)
{
    if (gDeferring <= 0) return false;
    for (const auto& [W, b] : gDeferred)
        if (W == w) return box[0] >= b[0] && box[1] >= b[1] && box[2] <= b[2] && box[3] <= b[3];
    return false;
}

extern "C" {

void aoSetDamageDeferCheck(int32_t on) { gDeferCheck = on; }
int32_t aoGetDamageDeferCheck(void) { return gDeferCheck; }
void aoSetEraseByOverdraw(int32_t on) { gEraseByOverdraw = on; }
int32_t aoGetEraseByOverdraw(void) { return gEraseByOverdraw; }
void aoSetFullPaint(int32_t on) { gFullPaint = on; }
int32_t aoGetFullPaint(void) { return gFullPaint; }
void aoSetPreviewShown(int32_t on) { gPreviewShown = on; }

const int32_t* aoRedrawPendingWins(int32_t* n)
{
    *n = static_cast<int32_t>(gPending.size());
    return gPending.data();
}

void aoRedrawPendingClear(void) { gPending.clear(); }

void aopstd(int32_t mode, int32_t w, const int32_t* parents, const int32_t* keys, int32_t n)
{
    gPending.clear();
    const int32_t exclude = mode == -1 ? 0 : n;
    for (const int32_t W : windowsOf(w)) {
        if (!kv::view::exists(W)) continue;
        int32_t drawMode = 0;
        awGetDrawMode(W, &drawMode);
        if (drawMode == 3) continue;
        const bool small = minimised(W);
        const std::vector<int32_t> recs = removalRecords(mode, W, parents, keys, n, small);
        if (small || recs.empty()) {
            if (Under* u = underOf(W)) *u = Under{};
            continue;
        }
        float box[4] = {};
        const int32_t saved = azerr;
        if (aoEntriesBox(W, recs.data(), static_cast<int32_t>(recs.size()), box) != 0) {
            azerr = saved;
            continue;
        }
        if (parentOf(W) > 0 || hasSubViews(W)) {
            pending(W);
        } else if (gDeferring > 0 && mode == -3) {
            deferRepaint(W, box);
        } else if (mode != -1 || !restoreUnder(W, parents, keys, n, box)) {
            aopstb(W, box, 4, keys, exclude);
        }
    }
}

void aopst0(int32_t cls, int32_t w, const int32_t* parents, const int32_t* keys, int32_t n)
{
    const ViewServices& sv = awViewServices();
    const bool perElement = cls == 3;
    const int32_t effective = perElement ? 2 : cls;
    const int32_t model = sv.slotRootWindow(0), drawing = sv.slotRootWindow(1);
    int32_t saved127[3] = {};
    if (perElement) kvview::colourEntry(127, saved127);
    int32_t withModel = 0, withDrawing = 0;
    std::vector<int32_t> drawnUnder;
    for (const int32_t W : windowsOf(w)) {
        if (!kv::view::exists(W)) continue;
        if ((cls == 2 || cls == 3) && parentOf(W) > 0 && w == 0) continue;
        const int32_t master = rawKind(W) == 3 ? model : drawing;
        const bool cached = W == BoxCacheWindow;
        const bool small = minimised(W);
        float screen[4] = {0, 0, 0, 0};
        bool any = false, ownClass = false;
        // A highlight keeps what lies under it before its first drawing.
        const bool under = cls == 2 && gFreshHighlight > 0 && underApplies(W, n);
        bool kept = false;
        if (cls == 2)
            if (Under* u = underOf(W)) *u = Under{};
        const auto keep = [&] {
            if (!under || kept) return;
            kept = true;
            keepUnder(W, parents, keys, n);
        };
        std::vector<int32_t> drawn;
        int32_t lastParent = 0, lastColour = 0, entry[5] = {}, found = 0;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t parent = parents[i];
            if (parent == 0) continue;
            const int32_t key = perElement ? keys[2 * i] : keys[i];
            const int32_t colour = perElement ? keys[2 * i + 1] : 0;
            if (parent != lastParent || (perElement && colour != lastColour)) {
                const bool colourChanged = perElement && (colour != lastColour || lastParent == 0);
                lastParent = parent;
                lastColour = colour;
                aoIdxLookup(W, parent, entry, &found);
                if (found != 1) continue;
                int32_t refs = 0;
                aoIdxCount(entry[4], &refs);
                if (cls >= 0 && (entry[2] & 0x2) != 0 && !small) {
                    if (colourChanged) {
                        const uint32_t c = static_cast<uint32_t>(colour);
                        const int32_t rgb[3] = {static_cast<int32_t>((c >> 8) & 0xFF),
                                                static_cast<int32_t>((c >> 16) & 0xFF),
                                                static_cast<int32_t>((c >> 24) & 0xFF)};
                        kvview::setColourEntry(127, rgb);
                    }
                    if (refs != 0) {
                        const bool pseudo = parent >= -100 && parent <= 1;
                        const int32_t m = pseudo ? model : master;
                        awMakeCurrent(W, m);
                        keep();
                        if (cls > 0) {
                            (m == model ? withModel : withDrawing) = W;
                            aoEdgeFaceSetAll(W, effective);
                            callClassList();
                        }
                    } else {
                        awMakeCurrent(W, 0);
                        keep();
                        if (cls > 0) {
                            aoEdgeFaceSetAll(W, effective);
                            callClassList();
                            ownClass = true;
                        }
                    }
                }
            }
            if (found != 1 || (entry[2] & 0x2) == 0) continue;
            int32_t rec[kRecWords] = {};
            const int32_t saved = azerr;
            if (cached) {
                if (aoBoxCacheGet(parent, key, rec) != 0) {
                    azerr = saved;
                    continue;
                }
            } else if (aoIdxGet(entry[4], key, rec) != 0 || (rec[7] & kNoBox) != 0) {
                azerr = saved;
                continue;
            }
            if ((rec[7] & kHidden) != 0) continue;
            if (small) {
                if (cls == 1) addDamage(W, rec, !cached);
                continue;
            }
            aoPerspMarkerScale(W, key);
            ajwCallLists(&key, 1);
            if (cached) {
                const float b[4] = {asFloat(rec[1]), asFloat(rec[2]), asFloat(rec[4]), asFloat(rec[5])};
                if (!any) std::copy(b, b + 4, screen);
                screen[0] = std::min(screen[0], b[0]);
                screen[1] = std::min(screen[1], b[1]);
                screen[2] = std::max(screen[2], b[2]);
                screen[3] = std::max(screen[3], b[3]);
            }
            any = true;
            drawn.insert(drawn.end(), rec, rec + kRecWords);
        }
        if (kept) {
            // Its checksum waits for the driver to draw the highlight: all
            // windows' highlights are handed to the driver first, so that
            // their drawings overlap instead of being waited for in turn.
            kvui::gl::startDrawing();
            drawnUnder.push_back(W);
        }
        if (!small && any) {
            if (cached) {
                const float pad = fourPixels(W);
                const float box[4] = {screen[0] - pad, screen[1] - pad, screen[2] + pad, screen[3] + pad};
                awSwapBox(W, box);
            } else {
                float box[4] = {};
                const int32_t saved = azerr;
                if (aoEntriesBox(W, drawn.data(), static_cast<int32_t>(drawn.size()), box) == 0)
                    awSwapBox(W, box);
                else
                    azerr = saved;
            }
        }
        if (ownClass) {
            awMakeCurrent(W, 0);
            aoEdgeFaceReset(W);
        }
    }
    for (const int32_t W : drawnUnder) {
        awMakeCurrent(W, 0);
        underDrawn(W);
    }
    if (withModel != 0) {
        awMakeCurrent(withModel, model);
        aoEdgeFaceReset(withModel);
    }
    if (withDrawing != 0) {
        awMakeCurrent(withDrawing, drawing);
        aoEdgeFaceReset(withDrawing);
    }
    if (perElement) kvview::setColourEntry(127, saved127);
}

int32_t aopstb(int32_t a0, const float* boxes, int32_t nFloats, const int32_t* keys, int32_t nKeys)
{
    if (nFloats < 4 || !kv::view::exists(a0)) return 0;
    const bool sheet = rawKind(a0) == 1;
    for (int32_t b = 0; b + 4 <= nFloats; b += 4) {
        const float* B = boxes + b;
        awMakeCurrent(a0, 0);
        awScissorBox(a0, 1, B);
        // Only B is swapped: the front shows what it showed outside B.
        const float* painted = B;
        std::array<float, 4> whole{};
        std::optional<LentBuffers> lent, lentWhole;
        Collected* known = nullptr;
        const auto& e = table().viewExtents[static_cast<size_t>(kv::view::slotOf(a0))];
        if (!sheet && e[2] > e[0] && e[3] > e[1]) {
            // The view's extents with a margin: every figure that reaches a
            // pixel of the window is drawn.
            const double mx = (e[2] - e[0]) / 16, my = (e[3] - e[1]) / 16;
            whole = {static_cast<float>(e[0] - mx), static_cast<float>(e[1] - my), static_cast<float>(e[2] + mx),
                     static_cast<float>(e[3] + my)};
            const double share = scissorShare(a0);
            // The whole window's records are no fewer than the box's: when
            // the window held few enough at its last whole repaint, they are
            // asked for first, and if they pass the box's are not asked for
            // at all (a split over a window repainted it whole each time).
            int32_t unknown = -1;
            int32_t& held = a0 <= kMaxWindows ? wholeHeld()[static_cast<size_t>(a0)] : unknown;
            Collected* all = nullptr;
            const auto collectWhole = [&] {
                lentWhole.emplace();
                all = lentWhole->get();
                // More than a repaint takes: only the box can be painted.
                if (collect(a0, whole.data(), keys, nKeys, all)) held = all->n;
                else all = nullptr, held = -1;
            };
            if (held >= 0 && paintsWhole(a0, share, held)) collectWhole();
            bool paintWhole = all && paintsWhole(a0, share, all->n);
            if (!paintWhole) {
                lent.emplace();
                known = lent->get();
                // A box over most of the window: one query of it and the
                // window together gives the records of each (a query's
                // order does not depend on its rectangle). When none of
                // the window's lies outside the box, the window is painted
                // whole with them: the same pixels in the box, and the
                // driver's whole clear in place of a scissored one.
                bool split = false;
                if (!all && share >= 0.75) {
                    const float both[4] = {std::min(B[0], whole[0]), std::min(B[1], whole[1]), std::max(B[2], whole[2]),
                                           std::max(B[3], whole[3])};
                    lentWhole.emplace();
                    all = lentWhole->get();
                    split = collect(a0, both, keys, nKeys, all);
                    if (split) {
                        held = splitByBox(a0, B, whole.data(), all, known);
                        paintWhole = held >= 0;
                        if (held < 0) held = all->n;
                    } else {
                        all = nullptr;
                    }
                }
                if (!split && !collect(a0, B, keys, nKeys, known)) {
                    awScissor(0, nullptr);
                    return kv::fail(1);
                }
                paintWhole = paintWhole || paintsWhole(a0, share, known->n);
                if (paintWhole && !all) collectWhole();
            }
            if (paintWhole) {
                painted = whole.data();
                known = all;
                awScissor(0, nullptr);
            }
        }
        if (!minimised(a0)) ajwClearBuffers();
        int32_t subMark = 0;
        if (sheet) {
            for (const int32_t s : subViewsOf(a0)) {
                const double corners[6] = {B[0], B[1], 0, B[2], B[3], 0};
                double out[6] = {};
                if (awSheetToSubView(a0, corners, 2, s, out) != 0) continue;
                const float Bs[4] = {static_cast<float>(std::min(out[0], out[3])),
                                     static_cast<float>(std::min(out[1], out[4])),
                                     static_cast<float>(std::max(out[0], out[3])),
                                     static_cast<float>(std::max(out[1], out[4]))};
                const auto& e = table().viewExtents[static_cast<size_t>(s - 1)];
                const float ext[4] = {static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2]),
                                      static_cast<float>(e[3])};
                if (!overlaps(ext, Bs)) continue;
                awMakeCurrent(s, 0);
                awScissorBox(s, 1, Bs);
                subMark = 1;
                if (!paintBox(s, Bs, keys, nKeys, true, &subMark)) {
                    awScissor(0, nullptr);
                    return kv::fail(1);
                }
            }
        }
        if (!paintBox(a0, painted, keys, nKeys, false, &subMark, known)) {
            awScissor(0, nullptr);
            return kv::fail(1);
        }
        awSwapBox(a0, B);
    }
    awMakeCurrent(a0, 0);
    awScissor(0, nullptr);
    // Drawn on the driver's threads while the command goes on.
    kvui::gl::startDrawing();
    return 0;
}

int32_t aoClassShown(int32_t a, int32_t key)
{
    int32_t opts[9] = {};
    awGetViewOptions(a, opts);
    if (opts[kv::view::kOptDisplay] == 2 || key < -100 || key == 0) return 1;
    if (key == 1 || key == -3) return 0;
    aoReadDisplayOptions();
    // Both options on: the timing lines go to the debug file, switched once.
    static bool toDebugFile = false;
    if (!toDebugFile && AoDisplayMode != 0 && AoTimingOn != 0) {
        toDebugFile = true;
        m_azsoflg(1);
    }
    return 1;
}

}  // extern "C"
