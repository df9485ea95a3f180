// The split: a click splits a figure into its parts, a dragged box splits
// every figure whose curve shows in the box at the crossings inside it.
//
// Invariants
//  - No curve is lost: a figure is replaced only when every piece of it
//    was written and filed.
//  - At most 10000 crossings are collected and 20000 figures made by one
//    box split; a full list stops the split after the last figure that
//    fitted.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/coordsys.h"
#include "db/delete.h"
#include "db/locate.h"
#include "db/stream.h"
#include "edit/outlines.h"
#include "edit/redraw.h"
#include "edit/notice.h"
#include "edit/selection.h"
#include "edits_internal.h"
#include "hlwa4/record.h"
#include "hlwa6/distance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "shape/boxpairs.h"
#include "shape/curve.h"
#include "shape/cut.h"
#include "shape/edits.h"
#include "shell/undo.h"
#include "view/boxcache.h"
#include "view/drawmode.h"
#include "view/erase.h"
#include "view/removal.h"
#include "view/transform.h"
#include "window/events.h"

namespace kv::shape::edits {
namespace {

constexpr int32_t kCrossings = 10000;
constexpr int32_t kMade = 20000;
constexpr int32_t kBoxes = 1000;
constexpr int32_t kPicked = 10;
const char* const kCaption = "分割";

struct Crossing {
    int32_t figure = 0, offset = 0;
    std::array<double, 3> point{};
};

// A figure's curve ready for the crossing search, read once: its stream,
// curve and piece boxes in the store of all the box's figures.
struct BoxedCurve {
    const double* curve = nullptr;
    const double* boxes = nullptr;
    int32_t boxCount = 0;
    const double* stream = nullptr;
    size_t words = 0;
};

// Where a figure's curve and boxes lie in the store, until it stops growing.
struct StoredCurve {
    size_t stream = 0, words = 0, curve = 0, boxes = 0;
    int32_t boxCount = 0;
};

// The figure's stream and piece boxes appended to store: one store for all
// the box's figures, not two allocations a figure (they cost more than
// reading a segment).
bool boxedCurve(int32_t figure, std::vector<double>& store, StoredCurve& c)
{
    static std::vector<double> read;
    if (!readFigure(figure, read)) return false;
    const Members m = locate(read, 2);
    if (m.curve < 0) return false;
    static std::vector<double> area(static_cast<size_t>(kBoxes) * 6);
    int32_t count = 0;
    b0glbx(read.data() + m.curve, area.data(), kBoxes, &count);
    if (count <= 0) return false;
    c.stream = store.size();
    c.words = read.size();
    c.curve = store.size() + static_cast<size_t>(m.curve);
    store.insert(store.end(), read.begin(), read.end());
    c.boxes = store.size();
    store.insert(store.end(), area.begin(), area.begin() + 6 * static_cast<std::ptrdiff_t>(count));
    c.boxCount = count;
    return true;
}

// The crossings of a with b (b null: with itself) appended while room lasts.
void collect(int32_t window, const double* box, int32_t keyA, const BoxedCurve& a, int32_t keyB, const BoxedCurve* b,
             std::vector<Crossing>& out)
{
    const int32_t room = kCrossings - static_cast<int32_t>(out.size());
    if (room <= 0) return;
    // The search writes only the crossings it reports.
    static std::vector<double> points(static_cast<size_t>(kCrossings) * 3);
    static std::vector<int32_t> pairs(static_cast<size_t>(kCrossings) * 2);
    const double none = kv::db::makeHeader(0, 0);
    const bool twoD =
        kv::db::is2DCode(kv::db::headerCode16(a.curve)) || (b && kv::db::is2DCode(kv::db::headerCode16(b->curve)));
    const int32_t d = twoD ? 2 : 3;
    int32_t count = 0;
    b0gcrc(window, box, keyA, a.curve, a.boxes, a.boxCount, b ? keyB : 0, b ? b->curve : &none, b ? b->boxes : nullptr,
           b ? b->boxCount : 0, points.data(), pairs.data(), room, &count);
    count = std::clamp(count, 0, room);
    for (int32_t k = 0; k < count; ++k) {
        Crossing c;
        c.figure = pairs[2 * static_cast<size_t>(k)];
        c.offset = pairs[2 * static_cast<size_t>(k) + 1];
        for (int32_t i = 0; i < d; ++i) c.point[i] = points[static_cast<size_t>(d * k + i)];
        out.push_back(c);
    }
}

using PlanBox = kv::shape::BoxPairs::Box;

// The x-y box of a curve's piece boxes, widened by the length tolerance;
// false when it is not finite.
bool planBox(const BoxedCurve& c, double margin, PlanBox* out)
{
    double lo[2] = {c.boxes[0], c.boxes[1]}, hi[2] = {c.boxes[3], c.boxes[4]};
    for (int32_t k = 1; k < c.boxCount; ++k)
        for (int i = 0; i < 2; ++i) {
            lo[i] = std::min(lo[i], c.boxes[6 * static_cast<size_t>(k) + i]);
            hi[i] = std::max(hi[i], c.boxes[6 * static_cast<size_t>(k) + 3 + i]);
        }
    for (int i = 0; i < 2; ++i)
        if (!std::isfinite(lo[i]) || !std::isfinite(hi[i]) || lo[i] > hi[i]) return false;
    *out = {lo[0] - margin, lo[1] - margin, hi[0] + margin, hi[1] + margin};
    return true;
}

// Scratch of cuttingOrder kept from figure to figure: a box split orders
// thousands of figures' few crossings, and buffers of their own cost more.
struct OrderScratch {
    std::vector<Crossing> mine;
    std::vector<double> length;
    std::vector<char> used;
};

// The figure's crossings in cutting order into order: by vertex offset,
// then along the curve; of crossings at one offset within eps of each
// other one is kept (a curve crossing itself meets one point at two
// offsets, both cuts).
void cuttingOrder(const double* curve, const Crossing* first, const Crossing* last, int32_t dim, OrderScratch& s,
                  std::vector<Crossing>& order)
{
    order.clear();
    std::vector<Crossing>& mine = s.mine;
    mine.assign(first, last);
    std::stable_sort(mine.begin(), mine.end(),
                     [](const Crossing& x, const Crossing& y) { return x.offset < y.offset; });
    const double e = eps();
    size_t groupStart = 0;
    const auto near = [&](const Crossing& c) {
        for (size_t i = groupStart; i < order.size(); ++i) {
            const Crossing& t = order[i];
            double dist = 0;
            m_a6bdpp(dim, c.point.data(), t.point.data(), &dist);
            if (dist < e) return true;
        }
        return false;
    };
    for (size_t g = 0; g < mine.size();) {
        size_t end = g;
        while (end < mine.size() && mine[end].offset == mine[g].offset) ++end;
        const size_t n = end - g;
        s.length.assign(n, 0.0);
        for (size_t i = 0; i < n; ++i)
            if (b0gsll(curve, mine[g + i].offset, mine[g + i].point.data(), &s.length[i]) != 0) s.length[i] = 0;
        s.used.assign(n, 0);
        groupStart = order.size();
        for (;;) {
            size_t best = n;
            for (size_t i = 0; i < n; ++i)
                if (!s.used[i] && (best == n || s.length[i] < s.length[best])) best = i;
            if (best == n) break;
            s.used[best] = 1;
            if (!near(mine[g + best])) order.push_back(mine[g + best]);
        }
        g = end;
    }
}

}  // namespace
}  // namespace kv::shape::edits

extern "C" int32_t b0cut2(int32_t window, const double* box, const int32_t* figures, int32_t n)
{
    using namespace kv::shape::edits;
    kv::shape::CopyFlagsOff flags;
    kv::WorkLevel level("b0cut2");
    // Each figure read once; only pairs whose boxes overlap can cross, and
    // they are searched in the order of the pairs (i, j > i) as before.
    n = std::max(n, 0);
    std::vector<BoxedCurve> curves(static_cast<size_t>(n));
    std::vector<char> usable(static_cast<size_t>(n), 0);
    std::vector<PlanBox> boxes(static_cast<size_t>(n));
    std::vector<char> placed(static_cast<size_t>(n), 0);
    std::vector<int32_t> unplaced;  // positions whose boxes the pair search cannot hold
    std::vector<double> store;
    {
        std::vector<StoredCurve> stored(static_cast<size_t>(n));
        std::unordered_map<int32_t, int32_t> first;
        first.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            const auto seen = first.find(figures[i]);
            if (seen != first.end()) {
                const size_t k = static_cast<size_t>(seen->second);
                stored[static_cast<size_t>(i)] = stored[k];
                usable[static_cast<size_t>(i)] = usable[k];
            } else {
                first.emplace(figures[i], i);
                usable[static_cast<size_t>(i)] = boxedCurve(figures[i], store, stored[static_cast<size_t>(i)]) ? 1 : 0;
            }
        }
        for (int32_t i = 0; i < n; ++i) {
            if (!usable[static_cast<size_t>(i)]) continue;
            const StoredCurve& at = stored[static_cast<size_t>(i)];
            curves[static_cast<size_t>(i)] = {store.data() + at.curve, store.data() + at.boxes, at.boxCount,
                                              store.data() + at.stream, at.words};
            if (planBox(curves[static_cast<size_t>(i)], eps(), &boxes[static_cast<size_t>(i)]))
                placed[static_cast<size_t>(i)] = 1;
            else unplaced.push_back(i);
        }
    }
    kv::shape::BoxPairs pairs(boxes, placed);
    std::vector<Crossing> all;
    std::vector<int32_t> partners;
    for (int32_t i = 0; i < n && static_cast<int32_t>(all.size()) < kCrossings; ++i) {
        if (!usable[static_cast<size_t>(i)]) continue;
        const BoxedCurve& a = curves[static_cast<size_t>(i)];
        collect(window, box, figures[i], a, 0, nullptr, all);
        partners.clear();
        if (kvview::spatialIndexIsOff() || std::binary_search(unplaced.begin(), unplaced.end(), i)) {
            for (int32_t j = i + 1; j < n; ++j) partners.push_back(j);
        } else {
            pairs.partnersOf(i, partners);
            if (!unplaced.empty()) {
                for (const int32_t j : unplaced)
                    if (j > i) partners.push_back(j);
                std::sort(partners.begin(), partners.end());
            }
        }
        for (const int32_t j : partners) {
            if (static_cast<int32_t>(all.size()) >= kCrossings) break;
            if (figures[j] == figures[i] || !usable[static_cast<size_t>(j)]) continue;
            collect(window, box, figures[i], a, figures[j], &curves[static_cast<size_t>(j)], all);
        }
    }
    if (all.empty()) return 0;

    // Each figure's crossings in the order they were found, in one sorted
    // table rather than a list a figure.
    const auto byFigure = [](const Crossing& x, const Crossing& y) { return x.figure < y.figure; };
    std::stable_sort(all.begin(), all.end(), byFigure);
    const auto crossingsOf = [&](int32_t figure) {
        return std::equal_range(all.begin(), all.end(), Crossing{figure, 0, {}}, byFigure);
    };
    std::vector<int32_t> created, split, made(static_cast<size_t>(kMade)), entries, offsets;
    std::vector<double> points;
    std::vector<Crossing> order;
    OrderScratch scratch;
    std::unordered_set<int32_t> done;
    std::optional<kv::shape::cut::PieceLinksHeld> links(std::in_place);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t figure = figures[i];
        if (done.count(figure) != 0) continue;
        const auto [first, last] = crossingsOf(figure);
        if (first == last) continue;
        // Cut from the words the search read: no figure changes before the
        // pieces are filed.
        if (!usable[static_cast<size_t>(i)]) continue;
        const BoxedCurve& read = curves[static_cast<size_t>(i)];
        const double* curve = read.curve;
        const int32_t d = kv::db::dimOf(kv::db::headerCode16(curve));
        cuttingOrder(curve, &*first, &*first + (last - first), d, scratch, order);
        offsets.clear();
        points.clear();
        for (const Crossing& c : order) {
            offsets.push_back(c.offset);
            points.insert(points.end(), c.point.begin(), c.point.begin() + d);
        }
        int32_t count = 0;
        b0pcrc(read.stream, static_cast<int32_t>(read.words), static_cast<int32_t>(read.curve - read.stream),
               offsets.data(), points.data(), static_cast<int32_t>(order.size()), made.data(), kMade, &count);
        if (count <= 0) continue;
        if (static_cast<int32_t>(created.size()) + count > kMade) {
            b4DeleteTree(made.data(), count);
            break;
        }
        // Every piece is filed, or none: a piece lost would lose curve.
        entries.resize(static_cast<size_t>(count));
        int32_t filed = 0;
        if (b0ReownNewFigures(figure, made.data(), count, entries.data(), &filed) != 0) {
            if (filed + 1 < count) b4DeleteTree(made.data() + filed + 1, count - filed - 1);
            if (filed > 0) b4DeleteTree(entries.data(), filed);
            continue;
        }
        created.insert(created.end(), made.begin(), made.begin() + count);
        split.push_back(figure);
        done.insert(figure);
    }
    links.reset();
    // The old figures' places are painted once, with their pieces in them
    // and without the old figures, whose displays and records go after the
    // repaint, while the driver draws it. A deletion hook, which may keep
    // them, is asked first, as before, and their displays go with its answer.
    const bool hooked = b0DeleteHookActive() != 0;
    const int32_t olds = static_cast<int32_t>(split.size());
    std::vector<int32_t> oldParents;
    bool displaysAfter = false;
    int32_t failed = 0;
    {
        const kvview::DamageRepaintDeferred oncePainted;
        if (!split.empty()) {
            if (hooked) {
                if (const int32_t r = B0CEE2(split.data(), olds); r != 0) return kv::fail(r);
            } else {
                oldParents.resize(split.size());
                aoggun(split.data(), olds, oldParents.data());
                displaysAfter = kvview::leaveOutOfDeferredRepaint(oldParents.data(), split.data(), olds);
                if (!displaysAfter) aodel0(1, 0, oldParents.data(), split.data(), olds);
            }
        }
        if (!created.empty()) {
            failed = replaceNotices(nullptr, 0, created.data(), static_cast<int32_t>(created.size()));
            if (failed != 0) B0CEE2(created.data(), static_cast<int32_t>(created.size()));
        }
    }
    if (displaysAfter) aodel0(99, 0, oldParents.data(), split.data(), olds);
    if (failed != 0) return kv::fail(failed);
    if (!hooked && !split.empty())
        if (const int32_t r = B0CEE2(split.data(), olds); r != 0) return kv::fail(r);
    return 0;
}

namespace kv::shape::edits {
namespace {

// The figures whose display boxes in the window meet the box in x and y,
// in the order of the buffer's entries and records, each once.
std::vector<int32_t> figuresInBox(int32_t window, const double* box)
{
    std::vector<int32_t> out;
    int32_t size = 0;
    aoSelStateGet(nullptr, 0, &size);
    if (size >= 0) return out;
    std::vector<int32_t> state(static_cast<size_t>(-size));
    int32_t saved = 0;
    if (aoSelStateGet(state.data(), -size, &saved) != 0) return out;
    float shown[6] = {};
    if (aoGetDispBox(window, 3, shown) == 0 && aoBoxBuf) {
        const int32_t start = aoBoxCtl[1], words = aoBoxCtl[3], cap = aoBoxCtl[0];
        const auto at = [&](int32_t p) { return aoBoxBuf[p - 1]; };
        const auto single = [](int32_t w) {
            float f;
            std::memcpy(&f, &w, sizeof f);
            return static_cast<double>(f);
        };
        const double rect[4] = {box[0], box[1], box[3], box[4]};
        std::vector<int32_t> near;
        kvview::boxCacheCandidates(rect, &near);
        std::unordered_set<int32_t> taken;
        for (int32_t g = start; g > 0 && g + 4 < start + words && g + 4 <= cap; g += 5) {
            const int32_t pos = at(g + 1), flags = at(g + 2), n = at(g + 4);
            if (pos < 1 || (flags & 2) == 0 || n < 1 || int64_t{pos} + n - 1 > cap) continue;
            for (auto c = std::lower_bound(near.begin(), near.end(), pos); c != near.end() && *c + 10 < pos + n; ++c) {
                const int32_t r = *c;
                if ((r - pos) % 11 != 0) continue;
                const int32_t key = at(r);
                if ((at(r + 7) & 0x80) != 0 || key == 0) continue;
                const double lx = single(at(r + 1)), ly = single(at(r + 2));
                const double ux = single(at(r + 4)), uy = single(at(r + 5));
                if (lx > box[3] || ly > box[4] || box[0] > ux || box[1] > uy) continue;
                int32_t figure = key;
                if (key < 0) figure = -key;
                else if (m_a4gcc(key) != 10) continue;
                int32_t kind = 0, main = 0, lead = 0, curve = 0;
                A7GJL1(figure, &kind, &main, &lead, &curve);
                if (curve <= 0) continue;
                if (taken.insert(figure).second) out.push_back(figure);
            }
        }
    }
    aoSelStatePut(state.data(), saved);
    return out;
}

void splitSelected(int32_t* keys, int32_t* count)
{
    undo_begin(kCaption);
    if (B0CUT1(keys, *count) != 0) undo_abort();
    else undo_end_plain();
    *count = 0;
}

}  // namespace
}  // namespace kv::shape::edits

extern "C" int32_t b0cutFigures(int32_t window, const double* box, int32_t* figures, int32_t capacity, int32_t* count)
{
    const std::vector<int32_t> found = kv::shape::edits::figuresInBox(window, box);
    *count = static_cast<int32_t>(std::min<size_t>(found.size(), static_cast<size_t>(std::max(capacity, 0))));
    std::copy(found.begin(), found.begin() + *count, figures);
    return 0;
}

extern "C" int32_t b0cut(int32_t* window, int32_t* keys, int32_t capacity, int32_t* count, int32_t* event)
{
    using namespace kv::shape::edits;
    kv::WorkLevel level("b0cut");
    SavedInputState saved;
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    aosdmd(0);
    struct GuideOff {
        ~GuideOff() { guideClear(); }
    } guideOff;
    const int32_t system = a7CurrentCoordSystem();
    capacity = std::max(capacity, 0);
    *count = std::clamp(*count, 0, capacity);
    if (*count > 0) {
        WaitCursor wait;
        awSetDrawModeCur(1);
        aosdmd(1);
        b0SelClear();
        aosdmd(0);
        splitSelected(keys, count);
        awSetDrawModeCur(0);
    }
    for (;;) {
        guide(391);
        int32_t picked[kPicked] = {}, n = 0;
        double point[3] = {};
        if (const int32_t st = pick(window, event, point, picked, kPicked, &n); st != 0) return st;
        const int32_t e = *event;
        if (e == 999) return 0;
        if (e == 3) {
            if (*count == 0) return 0;
            b0SelClear();
            *count = 0;
            continue;
        }
        if (e != 1 || *window >= 0) continue;
        const int32_t w = -*window;
        double second[3] = {};
        int32_t status = 0;
        const DragEnd end = trackDrag(window, event, point, second, &status);
        if (end == DragEnd::Failed) return status;
        if (end == DragEnd::Ended) return 0;
        if (end == DragEnd::Cancelled || end == DragEnd::Lost) continue;
        if (end == DragEnd::Click) {
            if (n > 0 && picked[0] > 0 && m_a4vc(picked[0]) == 1 && capacity >= 1) {
                keys[0] = picked[0];
                *count = 1;
                WaitCursor wait;
                awSetDrawModeCur(1);
                splitSelected(keys, count);
                awSetDrawModeCur(0);
            }
            continue;
        }
        WaitCursor wait;
        awSetDrawModeCur(1);
        const double corners[6] = {point[0], point[1], point[2], second[0], second[1], second[2]};
        double view[6] = {};
        awModelToView(system, corners, 2, w, view);
        const double box[6] = {std::min(view[0], view[3]), std::min(view[1], view[4]), std::min(view[2], view[5]),
                               std::max(view[0], view[3]), std::max(view[1], view[4]), std::max(view[2], view[5])};
        const std::vector<int32_t> figures = figuresInBox(w, box);
        if (!figures.empty()) {
            undo_begin(kCaption);
            if (b0cut2(w, box, figures.data(), static_cast<int32_t>(figures.size())) != 0) undo_abort();
            else undo_end_plain();
            *count = 0;
        }
        awSetDrawModeCur(0);
    }
}
