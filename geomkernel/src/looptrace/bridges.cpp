// Many holes bridged into one outer loop through a linked outline.
//
// Bridging a hole into a plain array scans the whole merged outline for the
// edges above and below the hole and copies it; with thousands of holes that
// grows quadratic. Here the outline is a linked list whose points and edges
// sit in a uniform grid, so each hole asks only the cells along its vertical
// ray, around its leftmost point and over its bridge triangle.
//
// Invariants
//  - The result is the one that bridging the holes one by one through
//    bridgeHole gives: where that routine takes the first of several equal
//    candidates in outline order, the candidates here are ordered by labels
//    that follow the outline order (relabelled when a gap runs out).
//  - A node's position never changes and no node is removed; when a bridge
//    replaces the edge that leaves node c, the last node inserted after c
//    takes over that edge's geometry and its cells. Grid entries left behind
//    by a replaced edge are harmless: every candidate is tested on the edge
//    its node has now.
//  - Every edge is listed in every cell its segment, grown by the margin,
//    meets; every node in the cell of its point.
//  - All arrays come from the caller's work level.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "hlwa6/inpolygon.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"
#include "kernel.h"
#include "looptrace.h"
#include "plane2.h"

using kv::a6::at;
using kv::a6::eps2;

namespace kv::a6 {

namespace {

constexpr uint64_t kLabelEnd = uint64_t{1} << 63;

class Outline {
public:
    // The outline starts as the no points of outer; room for `nodes` in all.
    // box: the region of the outline and its holes. 0 or 10.
    int32_t start(const double* outer, int32_t no, int32_t nodes, const double* box);

    // Bridges the hole of nh points (no closing copy) in. 0, or 2 when no
    // outline edge lies above or below its leftmost point; 10 when work
    // memory fails.
    int32_t bridge(const double* hole, int32_t nh);

    int32_t count() const { return count_; }
    void write(double* out) const;

private:
    const double* xy(int32_t n) const { return xy_ + 2 * static_cast<std::ptrdiff_t>(n); }
    int32_t col(double x) const;
    int32_t row(double y) const;
    template <class Visit>
    void edgeCells(const double* a, const double* b, Visit visit) const;
    bool addEntry(int32_t* heads, int32_t cell, int32_t node);
    bool addEdge(int32_t node);
    bool addPoint(int32_t node);
    // Inserts the m points after node c and gives each new node its edge.
    int32_t insertAfter(int32_t c, const double* hole, int32_t nh, int32_t first, int32_t m,
                        bool copyOfC);
    void relabel();
    // Room for m nodes after c: the nodes around c, a run twice as long each
    // time, are spread over the labels between the run's neighbours once
    // those leave gaps of kRoomyGap; the whole outline at the last.
    void makeRoom(int32_t c, int32_t m);
    bool newQuery();
    // Nodes within eps of H, in outline order.
    int32_t near(const double* H, int32_t* list);
    void ray(const double* H, double* up, int32_t* upEdge, double* down, int32_t* downEdge);
    int32_t inTriangle(const double* H, const double* A, const double* DL, const double* B,
                       int32_t ul, int32_t dl, int32_t* list);

    double* xy_ = nullptr;
    int32_t* next_ = nullptr;
    int32_t* prev_ = nullptr;
    uint64_t* label_ = nullptr;
    int32_t nodes_ = 0, used_ = 0, count_ = 0, first_ = 0;
    uint64_t spacing_ = 1;

    double x0_ = 0, y0_ = 0, cell_ = 1, margin_ = 0;
    int32_t cols_ = 1, rows_ = 1;
    int32_t* edgeHead_ = nullptr;   // per cell: first entry listing an edge (by its start node)
    int32_t* pointHead_ = nullptr;  // per cell: first entry listing a node's point
    int32_t* columnPoints_ = nullptr;  // per column: nodes listed in it
    int32_t* entryNode_ = nullptr;
    int32_t* entryNext_ = nullptr;
    int32_t entries_ = 0, entryRoom_ = 0;
    int32_t* stamp_ = nullptr;
    int32_t query_ = 0;
    int32_t* scratch_ = nullptr;    // candidate lists, nodes_ long
};

int32_t Outline::col(double x) const
{
    const double c = std::floor((x - x0_) / cell_);
    return static_cast<int32_t>(std::clamp(c, 0.0, static_cast<double>(cols_ - 1)));
}

int32_t Outline::row(double y) const
{
    const double r = std::floor((y - y0_) / cell_);
    return static_cast<int32_t>(std::clamp(r, 0.0, static_cast<double>(rows_ - 1)));
}

// Column by column, the rows that the segment ab, grown by the margin, meets.
template <class Visit>
void Outline::edgeCells(const double* a, const double* b, Visit visit) const
{
    const double xa = std::min(a[0], b[0]), xb = std::max(a[0], b[0]);
    const int32_t c0 = col(xa - margin_), c1 = col(xb + margin_);
    for (int32_t c = c0; c <= c1; ++c) {
        double ylo = std::min(a[1], b[1]), yhi = std::max(a[1], b[1]);
        if (a[0] != b[0] && c0 != c1) {
            const double sa = std::max(xa, x0_ + c * cell_ - margin_);
            const double sb = std::min(xb, x0_ + (c + 1) * cell_ + margin_);
            const double ya = a[1] + (sa - a[0]) / (b[0] - a[0]) * (b[1] - a[1]);
            const double yb = a[1] + (sb - a[0]) / (b[0] - a[0]) * (b[1] - a[1]);
            ylo = std::max(ylo, std::min(ya, yb));
            yhi = std::min(yhi, std::max(ya, yb));
        }
        for (int32_t r = row(ylo - margin_), r1 = row(yhi + margin_); r <= r1; ++r)
            visit(r * cols_ + c);
    }
}

bool Outline::addEntry(int32_t* heads, int32_t cell, int32_t node)
{
    if (entries_ == entryRoom_) {
        // Out of entries: larger arrays from the same level (the old ones
        // go back when it closes).
        const int32_t room = entryRoom_ > (1 << 29) ? 0x7ffffff0 : 2 * entryRoom_;
        int32_t* nodes = nullptr;
        int32_t* nexts = nullptr;
        if (room <= entryRoom_ || m_adgwbl(room, &nodes) != 0 || m_adgwbl(room, &nexts) != 0)
            return false;
        std::memcpy(nodes, entryNode_, sizeof(int32_t) * static_cast<size_t>(entries_));
        std::memcpy(nexts, entryNext_, sizeof(int32_t) * static_cast<size_t>(entries_));
        entryNode_ = nodes, entryNext_ = nexts, entryRoom_ = room;
    }
    entryNode_[entries_] = node;
    entryNext_[entries_] = heads[cell];
    heads[cell] = entries_++;
    return true;
}

bool Outline::addEdge(int32_t node)
{
    bool ok = true;
    edgeCells(xy(node), xy(next_[node]), [&](int32_t cell) { ok = ok && addEntry(edgeHead_, cell, node); });
    return ok;
}

bool Outline::addPoint(int32_t node)
{
    ++columnPoints_[col(xy(node)[0])];
    return addEntry(pointHead_, row(xy(node)[1]) * cols_ + col(xy(node)[0]), node);
}

int32_t Outline::start(const double* outer, int32_t no, int32_t nodes, const double* box)
{
    nodes_ = nodes;
    double* labels = nullptr;
    if (m_adgwbd(2 * nodes, &xy_) != 0 || m_adgwbl(nodes, &next_) != 0 ||
        m_adgwbl(nodes, &prev_) != 0 || m_adgwbd(nodes, &labels) != 0 ||
        m_adgwbl(nodes, &stamp_) != 0 || m_adgwbl(nodes, &scratch_) != 0)
        return 10;
    label_ = reinterpret_cast<uint64_t*>(labels);
    spacing_ = (kLabelEnd >> 1) / (static_cast<uint64_t>(nodes) + 1);
    std::memcpy(xy_, outer, sizeof(double) * 2 * static_cast<size_t>(no));
    for (int32_t k = 0; k < no; ++k) {
        next_[k] = k + 1 < no ? k + 1 : 0;
        prev_[k] = k > 0 ? k - 1 : no - 1;
        label_[k] = (static_cast<uint64_t>(k) + 1) * spacing_;
    }
    std::fill(stamp_, stamp_ + nodes, 0);
    used_ = count_ = no;
    first_ = 0;

    const double w = box[2] - box[0], h = box[3] - box[1];
    const double size = std::max({w, h, std::fabs(box[0]), std::fabs(box[1]), std::fabs(box[2]),
                                  std::fabs(box[3]), 1e-300});
    // Rounding in the cell formulas must never lose a cell.
    margin_ = size * 1e-12;
    double cell = std::sqrt(std::max(w, size * 1e-9) * std::max(h, size * 1e-9) / nodes);
    if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
    x0_ = box[0] - margin_;
    y0_ = box[1] - margin_;
    for (;; cell *= 1.5) {
        const double cw = std::floor((w + 2 * margin_) / cell) + 1;
        const double ch = std::floor((h + 2 * margin_) / cell) + 1;
        if (cw * ch <= 2.0 * nodes + 64) {
            cols_ = static_cast<int32_t>(cw);
            rows_ = static_cast<int32_t>(ch);
            break;
        }
    }
    cell_ = cell;
    const int32_t cells = cols_ * rows_;
    entryRoom_ = 4 * nodes + 64;
    if (m_adgwbl(cells, &edgeHead_) != 0 || m_adgwbl(cells, &pointHead_) != 0 || m_adgwbl(cols_, &columnPoints_) != 0 ||
        m_adgwbl(entryRoom_, &entryNode_) != 0 || m_adgwbl(entryRoom_, &entryNext_) != 0)
        return 10;
    std::fill(edgeHead_, edgeHead_ + cells, -1);
    std::fill(pointHead_, pointHead_ + cells, -1);
    std::fill(columnPoints_, columnPoints_ + cols_, 0);
    entries_ = 0;
    for (int32_t k = 0; k < no; ++k)
        if (!addEdge(k) || !addPoint(k)) return 10;
    return 0;
}

void Outline::relabel()
{
    int32_t n = first_;
    for (int32_t k = 0; k < count_; ++k, n = next_[n])
        label_[n] = (static_cast<uint64_t>(k) + 1) * spacing_;
}

void Outline::makeRoom(int32_t c, int32_t m)
{
    constexpr uint64_t kRoomyGap = uint64_t{1} << 24;
    int32_t left = c, right = c;
    int64_t size = 1;
    for (int64_t want = 2;; want *= 2) {
        while (size < want && (left != first_ || next_[right] != first_)) {
            if (left != first_) left = prev_[left], ++size;
            if (size < want && next_[right] != first_) right = next_[right], ++size;
        }
        if (left == first_ && next_[right] == first_) break;
        const uint64_t lo = left == first_ ? 0 : label_[prev_[left]];
        const uint64_t hi = next_[right] == first_ ? kLabelEnd : label_[next_[right]];
        const uint64_t gap = (hi - lo) / (static_cast<uint64_t>(size) + static_cast<uint64_t>(m) + 1);
        const uint64_t spread = (hi - lo) / (static_cast<uint64_t>(size) + 1);
        if (gap < kRoomyGap || spread <= static_cast<uint64_t>(m)) continue;
        uint64_t label = lo;
        for (int32_t n = left;; n = next_[n]) {
            label_[n] = label += spread;
            if (n == right) break;
        }
        return;
    }
    relabel();
}

bool Outline::newQuery()
{
    if (++query_ == 0x7fffffff) {
        std::fill(stamp_, stamp_ + nodes_, 0);
        query_ = 1;
    }
    return true;
}

int32_t Outline::near(const double* H, int32_t* list)
{
    newQuery();
    const double reach = std::sqrt(eps2()) + margin_;
    int32_t found = 0;
    for (int32_t r = row(H[1] - reach), r1 = row(H[1] + reach); r <= r1; ++r)
        for (int32_t c = col(H[0] - reach), c1 = col(H[0] + reach); c <= c1; ++c)
            for (int32_t e = pointHead_[r * cols_ + c]; e >= 0; e = entryNext_[e]) {
                const int32_t n = entryNode_[e];
                if (stamp_[n] == query_) continue;
                stamp_[n] = query_;
                if (dist2(xy(n), H) <= eps2()) list[found++] = n;
            }
    std::sort(list, list + found, [&](int32_t a, int32_t b) { return label_[a] < label_[b]; });
    return found;
}

// The nearest edges that the vertical line through H crosses above it and
// at or below it, by bridgeHole's test; of equal crossings the first in
// outline order.
void Outline::ray(const double* H, double* up, int32_t* upEdge, double* down, int32_t* downEdge)
{
    newQuery();
    *up = azdmax, *down = azdmin;
    *upEdge = *downEdge = -1;
    const int32_t c0 = col(H[0] - margin_), c1 = col(H[0] + margin_);
    auto visitRow = [&](int32_t r) {
        for (int32_t c = c0; c <= c1; ++c)
            for (int32_t e = edgeHead_[r * cols_ + c]; e >= 0; e = entryNext_[e]) {
                const int32_t k = entryNode_[e];
                if (stamp_[k] == query_) continue;
                stamp_[k] = query_;
                const double* a = xy(k);
                const double* b = xy(next_[k]);
                const double da = a[0] - H[0], db = b[0] - H[0];
                if (da * db > 0 || db == 0) continue;
                const double h = (da * b[1] - db * a[1]) / (da - db) - H[1];
                if (h > 0) {
                    if (h < *up || (h == *up && label_[k] < label_[*upEdge])) *up = h, *upEdge = k;
                } else if (h > *down || (h == *down && label_[k] < label_[*downEdge])) {
                    *down = h, *downEdge = k;
                }
            }
    };
    // Rows beyond one whose far side passes the best crossing found hold
    // no nearer one.
    for (int32_t r = row(H[1] - margin_); r < rows_; ++r) {
        visitRow(r);
        if (*upEdge >= 0 && H[1] + *up < y0_ + (r + 1) * cell_ - 2 * margin_) break;
    }
    for (int32_t r = row(H[1] + margin_); r >= 0; --r) {
        visitRow(r);
        if (*downEdge >= 0 && H[1] + *down > y0_ + r * cell_ + 2 * margin_) break;
    }
}

// The nodes strictly inside the triangle A DL B that bridgeHole's scan can
// take and that lie farthest right, in outline order: only those can be
// the bridge point (BridgePoint passes over points behind its choice, and
// a farther one replaces it). Columns are searched from H leftwards, and
// in each only the rows the triangle spans over it; the first column with
// a node inside holds the farthest right, so a bridge to a near neighbour
// never visits the points of all the holes bridged before it.
int32_t Outline::inTriangle(const double* H, const double* A, const double* DL, const double* B, int32_t ul, int32_t dl,
                            int32_t* list)
{
    newQuery();
    const double lo = std::min(B[1], DL[1]), hi = std::max(A[1], DL[1]);
    // The triangle's sides from DL, as heights over x; slack covers the
    // rounding of the cell bounds and of these heights.
    const double run = H[0] - DL[0];
    const double slack = 8 * margin_ + 1e-9 * (hi - lo);
    auto spanAt = [&](double x, double* ylo, double* yhi) {
        const double t = run > 0 ? std::clamp((x - DL[0]) / run, 0.0, 1.0) : 1.0;
        const double ya = DL[1] + t * (A[1] - DL[1]), yb = DL[1] + t * (B[1] - DL[1]);
        *ylo = std::min({*ylo, ya, yb});
        *yhi = std::max({*yhi, ya, yb});
    };
    int32_t found = 0;
    for (int32_t c = col(H[0] + margin_), c0 = col(DL[0] - margin_); c >= c0 && found == 0; --c) {
        if (columnPoints_[c] == 0) continue;
        double ylo = azdmax, yhi = azdmin;
        spanAt(x0_ + c * cell_ - margin_, &ylo, &yhi);
        spanAt(x0_ + (c + 1) * cell_ + margin_, &ylo, &yhi);
        ylo = std::max(ylo - slack, lo - margin_);
        yhi = std::min(yhi + slack, hi + margin_);
        if (ylo > yhi) continue;
        for (int32_t r = row(ylo), r1 = row(yhi); r <= r1; ++r)
            for (int32_t e = pointHead_[r * cols_ + c]; e >= 0; e = entryNext_[e]) {
                const int32_t k = entryNode_[e];
                if (stamp_[k] == query_ || k == ul || k == dl) continue;
                stamp_[k] = query_;
                const double* v = xy(k);
                if (v[0] > H[0] || v[0] < DL[0] || v[1] < lo || v[1] > hi) continue;
                if (m_a6lcp30(v, A, DL, B) >= 0) continue;
                list[found++] = k;
            }
    }
    double right = azdmin;
    for (int32_t q = 0; q < found; ++q) right = std::max(right, xy(list[q])[0]);
    found =
        static_cast<int32_t>(std::remove_if(list, list + found, [&](int32_t k) { return xy(k)[0] < right; }) - list);
    std::sort(list, list + found, [&](int32_t a, int32_t b) { return label_[a] < label_[b]; });
    return found;
}

int32_t Outline::insertAfter(int32_t c, const double* hole, int32_t nh, int32_t first, int32_t m,
                             bool copyOfC)
{
    const int32_t total = m + (copyOfC ? 1 : 0);
    const int32_t after = next_[c];
    uint64_t hiLabel = after == first_ ? kLabelEnd : label_[after];
    if ((hiLabel - label_[c]) / (static_cast<uint64_t>(total) + 1) == 0) {
        makeRoom(c, total);
        hiLabel = after == first_ ? kLabelEnd : label_[after];
    }
    const uint64_t step = (hiLabel - label_[c]) / (static_cast<uint64_t>(total) + 1);
    int32_t last = c;
    for (int32_t i = 0; i < total; ++i) {
        const int32_t n = used_++;
        const double* p = i < m ? at(hole, (first + i) % nh) : xy(c);
        xy_[2 * n] = p[0];
        xy_[2 * n + 1] = p[1];
        label_[n] = label_[c] + (static_cast<uint64_t>(i) + 1) * step;
        prev_[n] = last;
        next_[last] = n;
        last = n;
    }
    next_[last] = after;
    prev_[after] = last;
    count_ += total;
    // The last new node leaves along the edge that c left by before.
    for (int32_t n = c; n != after; n = next_[n])
        if (!addEdge(n) || (n != c && !addPoint(n))) return 10;
    return 0;
}

int32_t Outline::bridge(const double* hole, int32_t nh)
{
    const int32_t hi = leftmostPoint(hole, nh);
    const double* H = at(hole, hi);
    int32_t* list = scratch_;
    if (const int32_t found = near(H, list); found > 0) {
        // Of the outline points it touches, the first whose corner opens
        // towards the hole.
        const double* towards = at(hole, (hi + 1) % nh);
        int32_t c = list[0];
        for (int32_t q = 0; q < found; ++q) {
            const int32_t k = list[q];
            double opening = 0, inward = 0;
            if (m_a6vsag2(xy(next_[k]), xy(k), xy(prev_[k]), 1.0, &opening) == 0 &&
                m_a6vsag2(xy(next_[k]), xy(k), towards, 1.0, &inward) == 0 && inward < opening) {
                c = list[q];
                break;
            }
        }
        const bool same = xy(c)[0] == H[0] && xy(c)[1] == H[1];
        return same ? insertAfter(c, hole, nh, hi + 1, nh, false)
                    : insertAfter(c, hole, nh, hi, nh + 1, true);
    }
    double up = 0, down = 0;
    int32_t upEdge = -1, downEdge = -1;
    ray(H, &up, &upEdge, &down, &downEdge);
    if (upEdge < 0 || downEdge < 0) return 2;
    const double A[2] = {H[0], H[1] + up};
    const double B[2] = {H[0], H[1] + down};
    auto leftEnd = [&](int32_t k) { return xy(next_[k])[0] < H[0] ? next_[k] : k; };
    const int32_t ul = leftEnd(upEdge), dl = leftEnd(downEdge);
    const double* DL = xy(dl);
    const int32_t found = inTriangle(H, A, DL, B, ul, dl, list);
    BridgePoint pick(dl, DL);
    for (int32_t q = 0; q < found; ++q)
        if (!pick.offer(list[q], xy(list[q]))) return 1;
    const int32_t c = pick.choose(
        H, [&](int32_t k) { return xy(k); }, [&](int32_t k) { return xy(next_[k]); });
    return insertAfter(c, hole, nh, hi, nh + 1, true);
}

void Outline::write(double* out) const
{
    int32_t n = first_;
    for (int32_t k = 0; k < count_; ++k, n = next_[n]) {
        out[2 * k] = xy(n)[0];
        out[2 * k + 1] = xy(n)[1];
    }
}

}  // namespace

int32_t bridgeHoles(const double* outer, int32_t nOuter, const double* const* holes,
                    const int32_t* counts, int32_t nHoles, const int32_t* rooms, double* out,
                    int32_t* count)
{
    const int32_t no = withoutRepeat(outer, nOuter);
    // An outline that still closes on its first point after one repeat is
    // dropped loses that point again at every hole: left to the plain path.
    if (no < 1 || withoutRepeat(outer, no) != no) return -1;
    int64_t nodes = no;
    double box[4] = {azdmax, azdmax, azdmin, azdmin};
    auto grow = [&](const double* p, int32_t n) {
        for (int32_t k = 0; k < n; ++k) {
            box[0] = std::min(box[0], at(p, k)[0]), box[1] = std::min(box[1], at(p, k)[1]);
            box[2] = std::max(box[2], at(p, k)[0]), box[3] = std::max(box[3], at(p, k)[1]);
        }
    };
    grow(outer, no);
    for (int32_t i = 0; i < nHoles; ++i) {
        nodes += withoutRepeat(holes[i], counts[i]) + 2;
        grow(holes[i], counts[i]);
    }
    if (nodes > (int64_t{1} << 26)) return -1;
    Outline outline;
    if (outline.start(outer, no, static_cast<int32_t>(nodes), box) != 0) return 10;
    for (int32_t i = 0; i < nHoles; ++i) {
        const int32_t nh = withoutRepeat(holes[i], counts[i]);
        if (outline.count() + nh + 2 > rooms[i % 2]) return 1;
        if (nh < 1) return 2;
        if (const int32_t s = outline.bridge(holes[i], nh); s != 0) return s;
    }
    outline.write(out);
    *count = outline.count();
    return 0;
}

}  // namespace kv::a6
