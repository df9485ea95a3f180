// Boxes of like size sit in a uniform grid whose cell is about the median
// box's side, so a query reads the few cells its box covers; the boxes far
// larger than a cell are held by an R-tree. A grid none of whose cells
// would stay small (boxes heaped in one place) is not built, and every
// query goes to the tree.
#include "shape/boxpairs.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace kv::shape {
namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using Point = bg::model::point<double, 2, bg::cs::cartesian>;
using TreeBox = bg::model::box<Point>;
using Tree = bgi::rtree<std::pair<TreeBox, int32_t>, bgi::quadratic<16>>;

// Cells a side of a box the grid holds, and what a cell may hold.
constexpr int32_t kSpan = 4;
constexpr int32_t kMostInCell = 32;

// Boxes that merely touch count as meeting, as they do in the tree's intersects query, so both
// search paths give the same answer.
bool meets(const BoxPairs::Box& a, const BoxPairs::Box& b)
{
    return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

TreeBox treeBox(const BoxPairs::Box& b) { return TreeBox(Point(b[0], b[1]), Point(b[2], b[3])); }

}  // namespace

// The constructor tries to build the grid and leaves the flag false if it gives up, which sends
// queries to a tree of all placed boxes. Queries update the stamp, the seen marks and the lazily
// built tree, so calls on one object must not overlap.
struct BoxPairs::Impl {
    // A reference, not a copy: the caller's vector must outlive this object and keep its contents,
    // as queries read it again.
    const std::vector<Box>& boxes;
    std::vector<char> placed;
    bool grid = false;
    double x0 = 0, y0 = 0, side = 1;
    int32_t nx = 1, ny = 1;
    std::vector<int32_t> start, items;  // each cell's boxes, ascending
    std::vector<char> big;
    std::optional<Tree> bigTree, allTree;
    std::vector<int32_t> seen;
    int32_t stamp = 0;

    Impl(const std::vector<Box>& b, const std::vector<char>& p) : boxes(b), placed(p)
    {
        // Boxes without a flag of their own count as not placed.
        placed.resize(boxes.size(), 0);
        build();
    }

    int32_t cellOf(double v, double origin, int32_t cells) const
    {
        const double c = std::floor((v - origin) / side);
        // Clamped while still a double, so the cast stays in range and coordinates beyond the grid
        // land in its edge cells.
        return static_cast<int32_t>(std::clamp(c, 0.0, static_cast<double>(cells - 1)));
    }

    void build()
    {
        const size_t n = boxes.size();
        double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
        std::vector<double> sides;
        for (size_t i = 0; i < n; ++i) {
            if (!placed[i]) continue;
            const Box& b = boxes[i];
            lo[0] = std::min(lo[0], b[0]), lo[1] = std::min(lo[1], b[1]);
            hi[0] = std::max(hi[0], b[2]), hi[1] = std::max(hi[1], b[3]);
            sides.push_back(std::max(b[2] - b[0], b[3] - b[1]));
        }
        if (sides.empty()) return;
        const double w = hi[0] - lo[0], h = hi[1] - lo[1];
        if (!std::isfinite(w) || !std::isfinite(h)) return;
        const auto mid = sides.begin() + static_cast<std::ptrdiff_t>(sides.size() / 2);
        std::nth_element(sides.begin(), mid, sides.end());
        // Example: 50 boxes of side 1 spread over 1000 by 1000 get a cell side of 100 rather than
        // 1, because the square root of 1000000 / 100 is the largest of the three candidates. That
        // makes 11 by 11 cells.
        const double count = static_cast<double>(sides.size());
        // No more cells than a few a box, however the boxes lie.
        side = std::max({*mid, std::sqrt(w * h / (2 * count)), std::max(w, h) / (2 * count)});
        // When all boxes are the same point every candidate is zero, and the side becomes 1.
        if (!(side > 0) || !std::isfinite(side)) side = std::max({w, h, 1.0});
        const double mostCells = 4 * count + 64;
        while ((std::floor(w / side) + 1) * (std::floor(h / side) + 1) > mostCells) side *= 2;
        x0 = lo[0], y0 = lo[1];
        nx = static_cast<int32_t>(std::floor(w / side)) + 1;
        ny = static_cast<int32_t>(std::floor(h / side)) + 1;

        big.assign(n, 0);
        start.assign(static_cast<size_t>(nx) * static_cast<size_t>(ny) + 1, 0);
        std::vector<std::pair<TreeBox, int32_t>> bigOnes;
        const auto cells = [&](const Box& b, int32_t r[4]) {
            r[0] = cellOf(b[0], x0, nx), r[1] = cellOf(b[1], y0, ny);
            r[2] = cellOf(b[2], x0, nx), r[3] = cellOf(b[3], y0, ny);
        };
        for (size_t i = 0; i < n; ++i) {
            if (!placed[i]) continue;
            int32_t r[4];
            cells(boxes[i], r);
            // A box covering columns 2 to 5 stays in the grid; one covering 2 to 6 goes to the
            // tree. A gridded box is thus listed in 16 cells at most.
            if (r[2] - r[0] >= kSpan || r[3] - r[1] >= kSpan) {
                big[i] = 1;
                bigOnes.push_back({treeBox(boxes[i]), static_cast<int32_t>(i)});
                continue;
            }
            // Counts go one slot late so that the running sum turns them into offsets: cells
            // holding 2, 0 and 3 boxes give 0, 2, 2, 5.
            for (int32_t y = r[1]; y <= r[3]; ++y)
                for (int32_t x = r[0]; x <= r[2]; ++x) ++start[static_cast<size_t>(y) * nx + x + 1];
        }
        for (size_t c = 1; c < start.size(); ++c) {
            // The slot still holds its own cell's count here, as the sum is added afterwards.
            // Returning leaves the grid flag false, so the half-summed offsets are never read.
            if (start[c] > kMostInCell) return;
            start[c] += start[c - 1];
        }
        items.resize(static_cast<size_t>(start.back()));
        // Write positions, one for each cell. Filling in index order keeps every cell's list
        // ascending, which the binary search in partnersOf depends on.
        std::vector<int32_t> at(start.begin(), start.end() - 1);
        for (size_t i = 0; i < n; ++i) {
            if (!placed[i] || big[i]) continue;
            int32_t r[4];
            cells(boxes[i], r);
            for (int32_t y = r[1]; y <= r[3]; ++y)
                for (int32_t x = r[0]; x <= r[2]; ++x)
                    items[static_cast<size_t>(at[static_cast<size_t>(y) * nx + x]++)] = static_cast<int32_t>(i);
        }
        if (!bigOnes.empty()) bigTree.emplace(bigOnes.begin(), bigOnes.end());
        seen.assign(n, 0);
        grid = true;
    }

    void fromTree(const Tree& tree, int32_t i, std::vector<int32_t>& out) const
    {
        tree.query(bgi::intersects(treeBox(boxes[static_cast<size_t>(i)])),
                   boost::make_function_output_iterator([&](const std::pair<TreeBox, int32_t>& v) {
                       // Each pair is reported once, from its lower index, and a box never pairs
                       // with itself.
                       if (v.second > i) out.push_back(v.second);
                   }));
    }

    void partnersOf(int32_t i, std::vector<int32_t>& out)
    {
        out.clear();
        if (i < 0 || static_cast<size_t>(i) >= boxes.size() || !placed[static_cast<size_t>(i)]) return;
        // A large box would cover many cells, so it asks the tree of all boxes, which is built on
        // first need and then kept.
        if (!grid || big[static_cast<size_t>(i)]) {
            if (!allTree) {
                std::vector<std::pair<TreeBox, int32_t>> all;
                for (size_t k = 0; k < boxes.size(); ++k)
                    if (placed[k]) all.push_back({treeBox(boxes[k]), static_cast<int32_t>(k)});
                allTree.emplace(all.begin(), all.end());
            }
            fromTree(*allTree, i, out);
            std::sort(out.begin(), out.end());
            return;
        }
        const Box& b = boxes[static_cast<size_t>(i)];
        // Raised before use, so it never equals the initial zero marks. It lets a box listed in
        // several cells be tested once without clearing the marks between queries.
        ++stamp;
        const int32_t cx0 = cellOf(b[0], x0, nx), cy0 = cellOf(b[1], y0, ny);
        const int32_t cx1 = cellOf(b[2], x0, nx), cy1 = cellOf(b[3], y0, ny);
        for (int32_t y = cy0; y <= cy1; ++y)
            for (int32_t x = cx0; x <= cx1; ++x) {
                const size_t c = static_cast<size_t>(y) * nx + x;
                const auto last = items.begin() + start[c + 1];
                for (auto it = std::upper_bound(items.begin() + start[c], last, i); it != last; ++it) {
                    int32_t& s = seen[static_cast<size_t>(*it)];
                    if (s == stamp) continue;
                    s = stamp;
                    if (meets(b, boxes[static_cast<size_t>(*it)])) out.push_back(*it);
                }
            }
        // Large boxes are absent from the cells, so a small box has to look for them here.
        if (bigTree) fromTree(*bigTree, i, out);
        // Hits arrive cell by cell and then from the tree; sorting gives the same ascending order
        // on every path.
        std::sort(out.begin(), out.end());
    }
};

BoxPairs::BoxPairs(const std::vector<Box>& boxes, const std::vector<char>& placed)
    : impl_(std::make_unique<Impl>(boxes, placed))
{
}

// Defined here because destroying the unique_ptr needs the complete Impl type.
BoxPairs::~BoxPairs() = default;

void BoxPairs::partnersOf(int32_t i, std::vector<int32_t>& out) { impl_->partnersOf(i, out); }

bool BoxPairs::gridded() const { return impl_->grid; }

}  // namespace kv::shape
