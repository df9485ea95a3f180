// The spatial index of a display set: its records, read once in the set's
// order, with a Boost.Geometry R-tree over their stored boxes in each of the
// two forms the readers take them in, and a tree of their 3D boxes that
// finds what a parallel view shows inside a rectangle.
//
// Invariants
//  - An index answers for the set's listing generation it was read at; a
//    write to the set bumps the generation and the next query reads the
//    set again. Making, releasing or emptying a set forgets its index.
//  - A view tree carried over to a new listing holds only records whose
//    words are unchanged, by their ordinals now; every other record is
//    tested one by one or handed out as odd, as a fresh build would.
//  - The candidates hold every record whose box the plain test keeps;
//    boxes the tree cannot hold (inverted or not finite) are always among
//    them, and so, in a view, are the records whose view box is not the
//    projection of their 3D box (screen-sized, scaled about their anchor).
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "view/boxcache.h"
#include "view/displayhooks.h"
#include "view/elembox.h"
#include "view/keyset.h"
#include "view/outline.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "recwords.h"

namespace kvview {
namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using Point = bg::model::point<float, 2, bg::cs::cartesian>;
using Box = bg::model::box<Point>;
using Value = std::pair<Box, int32_t>;
using Tree = bgi::rtree<Value, bgi::quadratic<16>>;

constexpr int32_t kRec = 11;
constexpr int32_t kGenWord = 61;

struct Form {
    std::optional<Tree> tree;
    std::vector<int32_t> odd;  // ordinals of the boxes the tree cannot hold
};

// A bounding-box tree over the records' 3D boxes (words 1-6), split at the
// median of the longest side down to leaves of a few records. A node's box
// holds its records' boxes, so a linear map of it holds their images.
struct Space {
    struct Node {
        std::array<float, 6> box{};    // x0, y0, z0, x1, y1, z1
        int32_t first = 0, count = 0;  // leaf: order[first, first + count)
        int32_t second = 0;            // inner: the second child (the first follows the node)
    };
    bool built = false;
    std::vector<Node> nodes;
    std::vector<int32_t> order;  // ordinals of the boxed records, leaf by leaf
    std::vector<int32_t> odd;    // ordinals always handed out
    int32_t margin = 0;          // the widest margin the records' flags give their view boxes
    // Carried over from an earlier listing (carrySpace): by ordinal in order,
    // the record's ordinal now, -1 gone or changed (empty: the same); and
    // the boxed records the nodes do not hold, each tested in a query.
    std::vector<int32_t> now;
    std::vector<int32_t> extra;
    size_t stale = 0;  // entries of order that are gone
    // Records tested one by one (extra) and skipped (stale) by the queries
    // since the tree was built: past twice the records, a build is cheaper.
    size_t looseWork = 0;
};

struct SetIndex {
    int32_t generation = 0;
    std::vector<int32_t> records;
    Form forms[2];
    Space space;
    // The listing before the last write, while its tree may be carried over.
    std::unique_ptr<SetIndex> before;
    // Whether the records' keys ascend (-1 not asked yet): asked of every
    // lookup's listing, and the same for the listing's life.
    int8_t ascending = -1;
};

std::map<KeySetNo, std::unique_ptr<SetIndex>>& indexes()
{
    static std::map<KeySetNo, std::unique_ptr<SetIndex>> m;
    return m;
}

using kvview::asFloat;

// Words 1-2 and 4-5 (3D records), or 1-2 and 3-4 (2D records).
bool boxOf(const int32_t* r, SetBoxForm form, Box* box)
{
    const int hi = form == SetBoxForm::TwoD ? 3 : 4;
    const float x0 = asFloat(r[1]), y0 = asFloat(r[2]), x1 = asFloat(r[hi]), y1 = asFloat(r[hi + 1]);
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || x0 > x1 || y0 > y1)
        return false;
    *box = Box(Point(x0, y0), Point(x1, y1));
    return true;
}

using kvview::floatAbove;
using kvview::floatBelow;

// Ordinals below n, each once, put in ascending order: by a sort when they
// are few, else by marking them in a bitmap of n and reading it back (many
// candidates, as an area pick finds, sort slower than n / 64 words read).
void inOrder(std::vector<int32_t>& ordinals, int32_t n)
{
    const size_t k = ordinals.size();
    if (k < 64 || k * 16 < size_t(std::max(n, 0)) / 64) {
        std::sort(ordinals.begin(), ordinals.end());
        return;
    }
    static std::vector<uint64_t> bits;
    bits.assign((size_t(n) + 63) / 64, 0);
    for (const int32_t o : ordinals) bits[size_t(o) / 64] |= uint64_t{1} << (size_t(o) % 64);
    ordinals.clear();
    for (size_t w = 0; w < bits.size(); ++w)
        for (uint64_t b = bits[w]; b != 0; b &= b - 1)
            ordinals.push_back(static_cast<int32_t>(w * 64 + size_t(std::countr_zero(b))));
}

constexpr int32_t kLeafRecords = 8;
constexpr int32_t kScreenSized = 0x10, kScaledAboutAnchor = 4;

// A boxed record while the tree is made: its box's centre and its ordinal.
struct Item {
    std::array<float, 3> centre;
    int32_t ordinal;
};

std::array<float, 6> unite(const std::array<float, 6>& a, const std::array<float, 6>& b)
{
    return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::min(a[2], b[2]),
            std::max(a[3], b[3]), std::max(a[4], b[4]), std::max(a[5], b[5])};
}

// The node over items[first, last), its children made below it, split at
// the median centre along the side over which the centres spread most.
int32_t buildNode(Space& sp, std::vector<Item>& items, const std::vector<std::array<float, 6>>& boxes, int32_t first,
                  int32_t last)
{
    const int32_t at = static_cast<int32_t>(sp.nodes.size());
    sp.nodes.emplace_back();
    if (last - first <= kLeafRecords) {
        std::array<float, 6> box = boxes[size_t(items[size_t(first)].ordinal)];
        for (int32_t i = first; i < last; ++i) {
            sp.order.push_back(items[size_t(i)].ordinal);
            box = unite(box, boxes[size_t(items[size_t(i)].ordinal)]);
        }
        Space::Node& leaf = sp.nodes[size_t(at)];
        leaf.box = box;
        leaf.first = static_cast<int32_t>(sp.order.size()) - (last - first);
        leaf.count = last - first;
        return at;
    }
    std::array<float, 3> lo = items[size_t(first)].centre, hi = lo;
    for (int32_t i = first + 1; i < last; ++i)
        for (int k = 0; k < 3; ++k) {
            lo[size_t(k)] = std::min(lo[size_t(k)], items[size_t(i)].centre[size_t(k)]);
            hi[size_t(k)] = std::max(hi[size_t(k)], items[size_t(i)].centre[size_t(k)]);
        }
    size_t axis = 0;
    for (size_t k = 1; k < 3; ++k)
        if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
    const int32_t mid = first + (last - first) / 2;
    std::nth_element(
        items.begin() + first, items.begin() + mid, items.begin() + last, [axis](const Item& a, const Item& b) {
            return a.centre[axis] < b.centre[axis] || (a.centre[axis] == b.centre[axis] && a.ordinal < b.ordinal);
        });
    buildNode(sp, items, boxes, first, mid);
    const int32_t second = buildNode(sp, items, boxes, mid, last);
    Space::Node& node = sp.nodes[size_t(at)];
    node.second = second;
    node.box = unite(sp.nodes[size_t(at) + 1].box, sp.nodes[size_t(second)].box);
    return at;
}

// Whether a record's 3D box is one the tree holds (into b when it is).
bool plainBox(const int32_t* r, std::array<float, 6>& b)
{
    bool plain = (r[7] & (kScreenSized | kScaledAboutAnchor)) == 0;
    for (int k = 0; k < 6 && plain; ++k) {
        b[size_t(k)] = asFloat(r[1 + k]);
        plain = std::isfinite(b[size_t(k)]);
    }
    for (int k = 0; k < 3 && plain; ++k) plain = b[size_t(k)] <= b[size_t(k) + 3];
    return plain;
}

int64_t gTreesBuilt = 0, gTreesCarried = 0;

void buildSpace(const std::vector<int32_t>& records, Space& sp)
{
    ++gTreesBuilt;
    sp.built = true;
    const int32_t n = static_cast<int32_t>(records.size() / kRec);
    std::vector<std::array<float, 6>> boxes(size_t(std::max(n, 0)));
    std::vector<Item> items;
    items.reserve(boxes.size());
    for (int32_t i = 0; i < n; ++i) {
        const int32_t* r = &records[size_t(i) * kRec];
        sp.margin = std::max(sp.margin, (r[7] >> 16) & 0xF);
        std::array<float, 6>& b = boxes[size_t(i)];
        if (plainBox(r, b)) items.push_back({{(b[0] + b[3]) / 2, (b[1] + b[4]) / 2, (b[2] + b[5]) / 2}, i});
        else sp.odd.push_back(i);
    }
    sp.order.reserve(items.size());
    sp.nodes.reserve(items.size() / 4 + 1);
    if (!items.empty()) buildNode(sp, items, boxes, 0, static_cast<int32_t>(items.size()));
}

// Whether a listing's keys ascend (the set's order; a merge by key needs it).
bool keysAscend(const std::vector<int32_t>& records)
{
    for (size_t i = kRec; i < records.size(); i += kRec)
        if (records[i] <= records[i - kRec]) return false;
    return true;
}

bool keysAscend(SetIndex& index)
{
    if (index.ascending < 0) index.ascending = keysAscend(index.records) ? 1 : 0;
    return index.ascending == 1;
}

// The tree of listing `old` made to answer for `records`, the listing after
// a write, without building it again: a split deletes a few hundred records
// and files their pieces, and the build cost more than the repaint's whole
// query. A record kept with the same words keeps its place in the nodes,
// one gone or changed is skipped there, and new or changed ones are tested
// one by one until the queries have tested more of them than twice the
// records (a build's worth), when the tree is built anew. False when it
// cannot be carried over.
bool carrySpace(SetIndex& old, SetIndex& now, Space& sp)
{
    const Space& was = old.space;
    const std::vector<int32_t>& records = now.records;
    if (!was.built || !keysAscend(old) || !keysAscend(now)) return false;
    const size_t n0 = old.records.size() / kRec, n = records.size() / kRec;
    // By old ordinal: the ordinal of the same record now, -1 none.
    std::vector<int32_t> to(n0, -1);
    std::vector<uint8_t> kept(n, 0);
    for (size_t i = 0, j = 0; i < n0 && j < n;) {
        const int32_t* a = &old.records[i * kRec];
        const int32_t* b = &records[j * kRec];
        if (a[0] < b[0]) {
            ++i;
        } else if (b[0] < a[0]) {
            ++j;
        } else {
            if (std::equal(a, a + kRec, b)) {
                to[i] = static_cast<int32_t>(j);
                kept[j] = 1;
            }
            ++i, ++j;
        }
    }
    const auto moved = [&](int32_t o) { return o >= 0 && size_t(o) < n0 ? to[size_t(o)] : -1; };
    sp.looseWork = was.looseWork;
    sp.nodes = was.nodes;
    sp.order = was.order;
    sp.now.resize(sp.order.size());
    sp.stale = 0;
    for (size_t k = 0; k < sp.order.size(); ++k) {
        const int32_t at = was.now.empty() ? sp.order[k] : was.now[size_t(sp.order[k])];
        sp.now[k] = moved(at);
        if (sp.now[k] < 0) ++sp.stale;
    }
    // now is by position in order from here on: the leaves index it so.
    for (size_t k = 0; k < sp.order.size(); ++k) sp.order[k] = static_cast<int32_t>(k);
    sp.odd.clear();
    sp.extra.clear();
    for (const int32_t o : was.odd)
        if (const int32_t m = moved(o); m >= 0) sp.odd.push_back(m);
    for (const int32_t o : was.extra)
        if (const int32_t m = moved(o); m >= 0) sp.extra.push_back(m);
    sp.margin = 0;
    for (size_t j = 0; j < n; ++j) {
        const int32_t* r = &records[j * kRec];
        sp.margin = std::max(sp.margin, (r[7] >> 16) & 0xF);
        if (kept[j]) continue;
        std::array<float, 6> b{};
        (plainBox(r, b) ? sp.extra : sp.odd).push_back(static_cast<int32_t>(j));
    }
    if (sp.extra.size() + sp.stale > n || sp.looseWork > 2 * n) {
        sp = Space{};
        return false;
    }
    sp.built = true;
    ++gTreesCarried;
    return true;
}

// Window w's view as a linear map of its coordinate system's points (x and
// y rows: three factors and a constant each); false for a view that is no
// such map (a perspective, or points that do not project).
bool parallelView(int32_t w, std::array<double, 8>* map)
{
    int32_t options[9] = {};
    awGetViewOptions(w, options);
    int32_t cs = 0;
    if (options[0] == 2 || awGetViewFrame(w, &cs, nullptr) != 0) return false;
    constexpr double kStep = 1024;
    const double model[15] = {0, 0, 0, kStep, 0, 0, 0, kStep, 0, 0, 0, kStep, kStep, -kStep, kStep};
    double view[15];
    const int32_t saved = azerr;
    const bool projected = awModelToView(cs, model, 5, w, view) == 0;
    azerr = saved;
    if (!projected) return false;
    for (int row = 0; row < 2; ++row) {
        double* m = map->data() + 4 * row;
        for (int k = 0; k < 3; ++k) m[k] = (view[3 * (k + 1) + row] - view[row]) / kStep;
        m[3] = view[row];
        // A fifth point off the axes lands where the map puts it.
        const double there = m[0] * model[12] + m[1] * model[13] + m[2] * model[14] + m[3];
        if (!std::isfinite(there) || std::fabs(there - view[12 + row]) > 1e-6 * (1 + std::fabs(there))) return false;
    }
    return true;
}

// The interval the map's row takes over a box.
std::pair<double, double> imageOf(const double* m, const std::array<float, 6>& b)
{
    double lo = m[3], hi = m[3];
    for (int k = 0; k < 3; ++k) {
        const double a = m[k] * b[size_t(k)], z = m[k] * b[size_t(k) + 3];
        lo += std::min(a, z);
        hi += std::max(a, z);
    }
    return {lo, hi};
}

// The index of set ks for its listing as it stands, its records read again
// when the set was written since; null when ks is not a set or cannot be
// read.
SetIndex* currentIndex(KeySetNo ks)
{
    const int32_t* block = keySetBlock(ks);
    if (!block) return nullptr;
    auto& slot = indexes()[ks];
    if (!slot || slot->generation != block[kGenWord - 1]) {
        auto fresh = std::make_unique<SetIndex>();
        if (!keySetRecords(ks, &fresh->records)) {
            indexes().erase(ks);
            return nullptr;
        }
        fresh->generation = block[kGenWord - 1];
        // Only a built tree is worth carrying: the last listing's, or the
        // one it would have carried (a reader of the records alone read
        // the set in between).
        if (slot && slot->space.built) {
            slot->before.reset();
            slot->forms[0].tree.reset();
            slot->forms[1].tree.reset();
            fresh->before = std::move(slot);
        } else if (slot) {
            fresh->before = std::move(slot->before);
        }
        slot = std::move(fresh);
    }
    return slot.get();
}

}  // namespace

const std::vector<int32_t>* keySetRecordsShared(KeySetNo ks)
{
    const SetIndex* slot = currentIndex(ks);
    return slot ? &slot->records : nullptr;
}

const std::vector<int32_t>* keySetRecordsForLookups(KeySetNo ks, int32_t looked)
{
    int32_t size = 0;
    aoIdxNext(ks, &size);
    if (size <= 0 || int64_t{looked} * 8 < size || aoIdxBulkTest(ks) != 0) return nullptr;
    SetIndex* slot = currentIndex(ks);
    if (!slot || slot->records.size() != size_t(size) * kRec || !keysAscend(*slot)) return nullptr;
    return &slot->records;
}

const int32_t* keySetRecordOf(const std::vector<int32_t>& recs, int32_t key)
{
    size_t from = recs.size();
    return keySetRecordOf(recs, key, &from);
}

const int32_t* keySetRecordOf(const std::vector<int32_t>& recs, int32_t key, size_t* from)
{
    const size_t n = recs.size() / kRec;
    size_t lo = 0, hi = n;
    // A key at or past the last one's place: the search gallops on from
    // there, over the few records between, not down the whole set.
    if (*from < n && recs[*from * kRec] <= key) {
        lo = *from;
        size_t step = 1;
        while (lo + step < n && recs[(lo + step) * kRec] < key) {
            lo += step;
            step *= 2;
        }
        hi = std::min(n, lo + step + 1);
    }
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (recs[mid * kRec] < key) lo = mid + 1;
        else hi = mid;
    }
    *from = lo;
    return lo < n && recs[lo * kRec] == key ? &recs[lo * kRec] : nullptr;
}

const int32_t* keySetViewCandidates(KeySetNo ks, int32_t w, const float* rects, int32_t nRect,
                                    std::vector<int32_t>* ordinals)
{
    ordinals->clear();
    std::array<double, 8> map{};
    if (spatialIndexIsOff() || kv::view::elementHooks().elemViewBox != aqElemViewBox || !parallelView(w, &map))
        return nullptr;
    for (int32_t i = 0; i + 4 <= nRect; i += 4)
        if (std::isnan(rects[i]) || std::isnan(rects[i + 1]) || std::isnan(rects[i + 2]) || std::isnan(rects[i + 3]))
            return nullptr;
    SetIndex* slot = currentIndex(ks);
    if (!slot) return nullptr;
    Space& sp = slot->space;
    if (sp.built && sp.looseWork > 2 * (slot->records.size() / kRec)) sp = Space{};
    if (!sp.built && !(slot->before && carrySpace(*slot->before, *slot, sp))) buildSpace(slot->records, sp);
    slot->before.reset();
    sp.looseWork += sp.extra.size() + sp.stale;
    // The rectangles widened for rounding and for the widest margin of the
    // records' view boxes (margin / scale, as the box hook widens them).
    double scale = awGetViewScale(w);
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    std::vector<std::array<double, 4>> wide;
    for (int32_t i = 0; i + 4 <= nRect; i += 4) {
        const float* r = rects + i;
        double reach = 1;
        for (int k = 0; k < 4; ++k) reach = std::max(reach, std::fabs(double{r[k]}));
        const double pad = sp.margin / scale + 1e-5 * reach;
        wide.push_back({r[0] - pad, r[1] - pad, r[2] + pad, r[3] + pad});
    }
    const auto meets = [&](const std::array<float, 6>& b) {
        const auto [x0, x1] = imageOf(map.data(), b);
        const auto [y0, y1] = imageOf(map.data() + 4, b);
        for (const auto& r : wide)
            if (!(x0 > r[2] || y0 > r[3] || r[0] > x1 || r[1] > y1)) return true;
        return false;
    };
    const auto boxAt = [&](int32_t o) {
        std::array<float, 6> b{};
        for (int k = 0; k < 6; ++k) b[size_t(k)] = asFloat(slot->records[size_t(o) * kRec + 1 + size_t(k)]);
        return b;
    };
    for (const int32_t o : sp.extra)
        if (meets(boxAt(o))) ordinals->push_back(o);
    if (!sp.nodes.empty()) {
        std::vector<int32_t> stack{0};
        while (!stack.empty()) {
            const Space::Node& node = sp.nodes[size_t(stack.back())];
            const int32_t at = stack.back();
            stack.pop_back();
            if (!meets(node.box)) continue;
            if (node.count > 0) {
                for (int32_t i = node.first; i < node.first + node.count; ++i) {
                    const int32_t o = sp.now.empty() ? sp.order[size_t(i)] : sp.now[size_t(i)];
                    if (o < 0) continue;
                    if (meets(boxAt(o))) ordinals->push_back(o);
                }
                continue;
            }
            stack.push_back(node.second);
            stack.push_back(at + 1);
        }
    }
    ordinals->insert(ordinals->end(), sp.odd.begin(), sp.odd.end());
    inOrder(*ordinals, static_cast<int32_t>(slot->records.size() / kRec));
    return slot->records.data();
}

const int32_t* keySetCandidates(KeySetNo ks, SetBoxForm form, const double* rect, std::vector<int32_t>* ordinals)
{
    ordinals->clear();
    SetIndex* found = currentIndex(ks);
    if (!found) return nullptr;
    SetIndex& x = *found;
    Form& f = x.forms[form == SetBoxForm::TwoD ? 1 : 0];
    const int32_t n = static_cast<int32_t>(x.records.size() / kRec);
    if (!f.tree) {
        std::vector<Value> values;
        for (int32_t i = 0; i < n; ++i) {
            Box b;
            if (boxOf(&x.records[static_cast<size_t>(i) * kRec], form, &b)) values.push_back({b, i});
            else f.odd.push_back(i);
        }
        f.tree.emplace(values.begin(), values.end());
    }
    if (spatialIndexIsOff() || std::isnan(rect[0]) || std::isnan(rect[1]) || std::isnan(rect[2]) ||
        std::isnan(rect[3])) {
        // Nothing is tested away against a rectangle that is not a number.
        for (int32_t i = 0; i < n; ++i) ordinals->push_back(i);
        return x.records.data();
    }
    const Box q(Point(floatBelow(rect[0]), floatBelow(rect[1])), Point(floatAbove(rect[2]), floatAbove(rect[3])));
    f.tree->query(bgi::intersects(q),
                  boost::make_function_output_iterator([&](const Value& v) { ordinals->push_back(v.second); }));
    ordinals->insert(ordinals->end(), f.odd.begin(), f.odd.end());
    inOrder(*ordinals, n);
    return x.records.data();
}

int64_t keySetViewTreesBuilt() { return gTreesBuilt; }
int64_t keySetViewTreesCarried() { return gTreesCarried; }

void keySetIndexForget(KeySetNo ks)
{
    if (ks == 0) indexes().clear();
    else indexes().erase(ks);
}

}  // namespace kvview
