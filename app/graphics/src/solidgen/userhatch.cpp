// User hatching: a tile repeated over the cells of a grid (agdhatu,
// resumable by cell number) or a lattice (agdhatu2s), each cell classed
// against the region in the hatch frame: clipped on the boundary, placed
// whole (or as a point member) inside, skipped outside.
//
// Invariants
//  - Every walk ends on a count: a cell size within the length tolerance,
//    a lattice vector without a component above it, a step below the
//    spacing of the coordinates it is added to, or a grid of more than
//    kMaxCells cells (a lattice walk of more than kMaxLatticeSteps steps)
//    over the region is refused (2).
//  - A cell's records are written whole or not at all: the output position
//    moves only after a cell has been written completely.
//  - The resumable walk never reports a stop at its entry cell without
//    having written a word: that is a 1, so a caller's resume loop ends.
#include <cmath>

#include "db/projection.h"
#include "db/transform.h"
#include "hatchshare.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "solid/clip.h"
#include "solid/region.h"

namespace kv::solidgen {
namespace {

// Every cell is classified against the region, whether or not it writes
// anything: past a million cells a tile is far too small to see in any
// region that can be drawn, and the walk is seconds of work.
constexpr double kMaxCells = 1e6;
// The lattice writes its whole output in one call, into a room that holds
// some thousands of cells: its walk (rows, steps back, cells) ends sooner.
constexpr double kMaxLatticeSteps = 2e5;
constexpr int32_t kRoundingSteps = 4;

// What both walks share: the region in the hatch frame, the scaled tile
// and how one cell is written.
class Tiler {
public:
    Tiler(const double* e, double* out, int32_t capacity) : e_(e), out_(out), cap_(capacity) {}

    // Reads the region and builds the frame; tileAt is the word after the
    // frame. 0, or a status.
    int32_t prepare(int32_t* frameEnd)
    {
        dim_ = code32(e_) > 10000 ? 2 : 3;
        n_ = int64_t{countOf(e_)} + 1;
        if (countOf(e_) < 2) return 5;
        if (!readHatchRegion(e_, dim_, r_)) return 5;
        if (r_.frameAt + 2 * dim_ > n_) return 2;
        *frameEnd = static_cast<int32_t>(r_.frameAt + 2 * dim_);
        id_ = lowInt(e_ + 1);
        if (!hatchFrame(e_, dim_, r_, frame_)) {
            empty_ = true;
            return 0;
        }
        if (region_.takeRaw(size_t(std::max<int64_t>(cap_, 1)))) return 10;
        const int32_t room = static_cast<int32_t>(region_.size());
        const int32_t st = dim_ == 2 ? a8lTr2b(frame_, e_ + 3, r_.outlineWords, region_.data(), room, &rw_)
                                     : a8lTr32b(frame_, e_ + 3, r_.outlineWords, region_.data(), room, &rw_);
        if (st) return st;
        a8Box2D(region_.data(), rw_, box_, 0);
        if (!(box_[0] <= box_[2]) || !(box_[1] <= box_[3])) empty_ = true;
        // The placement axes: the hatch frame's, 3D.
        if (dim_ == 2) {
            const double a[9] = {frame_[2], frame_[3], 0, frame_[4], frame_[5], 0, 0, 0, 1};
            std::copy(a, a + 9, axes_);
        } else {
            std::copy(frame_ + 3, frame_ + 12, axes_);
        }
        return 0;
    }

    bool empty() const { return empty_; }
    const double* box() const { return box_; }
    int dim() const { return dim_; }
    const double* frame() const { return frame_; }
    int64_t words() const { return n_; }

    // The scaled tile (words) the cells place, and the scales of point members.
    void setTile(const double* tile, int32_t words, const double* scales)
    {
        tile_ = tile;
        tileWords_ = words;
        std::copy(scales, scales + 3, scales_);
    }

    // Writes one cell (local corners, insertion point P). 0, 1 the output
    // is full, or the status of a clip or a lift.
    int32_t cell(double left, double bottom, double right, double top, const double* P, WorkArray& moved,
                 WorkArray& clip, bool clip2dFailIsFull)
    {
        const double corners[8] = {left, bottom, right, bottom, right, top, left, top};
        const double cellBox[4] = {left, bottom, right, top};
        int32_t cls = 0;
        a8CellInRegion(region_.data(), rw_, box_, corners, cellBox, &cls);
        const int32_t room = static_cast<int32_t>(cap_ - at_);
        double* dst = out_ + at_;
        if (cls == 1 || cls == 3) {
            a8MoveStream2(P, tile_, tileWords_, moved.data());
            int32_t w = 0;
            if (dim_ == 2) {
                if (const int32_t st = a8lGZ2IL(moved.data(), tileWords_, region_.data(), rw_, box_, dst, room, &w))
                    return clip2dFailIsFull ? 1 : st;
                a8Stream2Back(frame_, dst, w, dst);
                at_ += w;
                return 0;
            }
            if (const int32_t st = a8lGZ2IL(moved.data(), tileWords_, region_.data(), rw_, box_, clip.data(),
                                            static_cast<int32_t>(clip.size()), &w))
                return st;
            int32_t w3 = 0;
            if (a8Stream2To3(frame_, clip.data(), w, dst, room, &w3)) return 1;
            at_ += w3;
            return 0;
        }
        if (cls != 2) return 0;
        double world[3] = {0, 0, 0};
        if (dim_ == 2)
            m_a6tri2(frame_, P, 1, world);
        else
            m_a6tri23(frame_, P, 1, world);
        if (agHatchMode == 0) {
            const int32_t need = dim_ == 2 ? 10 : 17;
            if (room < need) return 1;
            int32_t k = 0;
            dst[k++] = header(dim_ == 2 ? 10100 : 100, need - 1);
            dst[k++] = kv::db::intPair(id_, 0);
            for (int i = 0; i < dim_; ++i) dst[k++] = world[i];
            if (dim_ == 2) {
                for (int i : {2, 3, 4, 5}) dst[k++] = frame_[i];
            } else {
                for (int i = 3; i < 12; ++i) dst[k++] = frame_[i];
            }
            for (int i = 0; i < dim_; ++i) dst[k++] = scales_[i];
            at_ += need;
            return 0;
        }
        // The tile placed by the frame at P: the transforms take the inverse.
        double place[12], inverse[12];
        std::copy(world, world + 3, place);
        std::copy(axes_, axes_ + 9, place + 3);
        if (m_a6tim3(place, inverse) != 0) return 2;
        if (dim_ == 2) {
            if (tileWords_ > room) return 1;
            a7TransformMatrix(inverse, tile_, tileWords_, dst);
            at_ += tileWords_;
            return 0;
        }
        int32_t w = 0;
        if (const int32_t st = a7Transform2d(inverse, tile_, tileWords_, dst, room, &w)) return st;
        at_ += w;
        return 0;
    }

    int64_t at() const { return at_; }

private:
    const double* e_;
    double* out_;
    int64_t cap_;
    int64_t at_ = 0;
    int dim_ = 3;
    int64_t n_ = 0;
    int32_t id_ = 0;
    HatchRegion r_;
    bool empty_ = false;
    double frame_[12] = {};
    double axes_[9] = {};
    WorkArray region_;
    int32_t rw_ = 0;
    double box_[4] = {};
    const double* tile_ = nullptr;
    int32_t tileWords_ = 0;
    double scales_[3] = {1, 1, 1};
};

int32_t grid(const double* e, double* out, int32_t capacity, int32_t* written, int32_t* cellNo)
{
    const int32_t entry = std::max(*cellNo, 0);
    *written = 0;
    Tiler t(e, out, capacity);
    int32_t at = 0;
    if (const int32_t st = t.prepare(&at)) return st;
    const int64_t n = t.words();
    if (at + 3 > n) return 2;
    double s = e[at];
    if (!(s > 0)) s = 1;
    const double W = e[at + 1] * s, H = e[at + 2] * s;
    const double eps = lengthTolerance();
    if (!(W > eps) || !(H > eps) || !std::isfinite(W) || !std::isfinite(H)) return 2;
    const int32_t tileWords = static_cast<int32_t>(n - (at + 3));
    if (t.empty()) {
        *cellNo = 0;
        return 0;
    }
    WorkArray scaled, moved, clip;
    if (scaled.takeRaw(size_t(std::max(tileWords, 1))) || moved.takeRaw(size_t(std::max(tileWords, 1))) ||
        clip.takeRaw(size_t(std::max(capacity, 1))))
        return 10;
    a8ScaleStream2(s, e + at + 3, tileWords, scaled.data());
    const double scales[3] = {s, s, s};
    t.setTile(scaled.data(), tileWords, scales);
    const double* box = t.box();
    double x1 = W + W * std::trunc((box[0] - W) / W);
    if (x1 < box[0]) x1 += W;
    double y1 = H + H * std::trunc((box[1] - H) / H);
    if (y1 < box[1]) y1 += H;
    const double left0 = x1 - W, bottom0 = y1 - H;
    // A cell smaller than the spacing of the box's coordinates walks on the
    // spot.
    if (!(left0 + W > left0) || !(box[2] + W > box[2]) || !(bottom0 + H > bottom0) || !(box[3] + H > box[3])) return 2;
    double fc = std::trunc((box[2] - left0) / W);
    if (!(fc >= 0) || !(fc <= kMaxCells)) return 2;
    // The quotient's rounding leaves it a column short at most.
    for (int32_t k = 0; left0 + fc * W <= box[2]; ++k) {
        if (k == kRoundingSteps) return 2;
        fc += 1;
    }
    const double fr = std::floor((box[3] - bottom0) / H) + 1;
    if (!(fr >= 0) || !(fc * fr <= kMaxCells)) return 2;
    const int64_t cols = static_cast<int64_t>(fc);
    // The rows end on their count, one spare row for the quotient's
    // rounding, or on the first bottom above ymax.
    const int64_t rows = static_cast<int64_t>(fr) + 1;
    for (int64_t row = entry / std::max<int64_t>(cols, 1); row < rows; ++row) {
        const double bottom = bottom0 + double(row) * H;
        if (!(bottom <= box[3])) break;
        for (int64_t c = 0; c < cols; ++c) {
            const int64_t number = row * cols + c;
            if (number < entry) continue;
            const double left = left0 + double(c) * W;
            const double P[2] = {left, bottom};
            const int32_t st = t.cell(left, bottom, left + W, bottom + H, P, moved, clip, false);
            if (st == 0) continue;
            *written = static_cast<int32_t>(t.at());
            *cellNo = static_cast<int32_t>(number);
            if (st != 1) return st;
            return t.at() == 0 ? 1 : 0;
        }
    }
    *written = static_cast<int32_t>(t.at());
    *cellNo = 0;
    return 0;
}

int32_t lattice(const double* e, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    Tiler t(e, out, capacity);
    int32_t at = 0;
    if (const int32_t st = t.prepare(&at)) return st == 10 ? 1 : st;
    const int dim = t.dim();
    const int64_t n = t.words();
    const int64_t tileAt = at + 1 + 2 * dim + 6;
    if (tileAt > n) return 5;
    double sx = kv::db::lowFloat(e + at), sy = kv::db::highFloat(e + at);
    if (!(sx > 0)) sx = 1;
    if (!(sy > 0)) sy = 1;
    double A[3] = {}, B[3] = {};
    const double* v = e + at + 1;
    if (dim == 2) {
        m_a6tr2v(t.frame(), v, 1, A);
        m_a6tr2v(t.frame(), v + 2, 1, B);
    } else {
        m_a6tr3v(t.frame(), v, 1, A);
        m_a6tr3v(t.frame(), v + 3, 1, B);
    }
    const double* k = v + 2 * dim;
    for (int i = 0; i < 2; ++i) A[i] *= k[0], B[i] *= k[1];
    const double ox = k[2], oy = k[3], w = k[4], h = k[5];
    const double eps = lengthTolerance();
    auto leads = [&](const double* d) { return (d[0] > eps || d[1] > eps) && std::isfinite(d[0]) && std::isfinite(d[1]); };
    if (!leads(A) || !leads(B)) return 2;
    if (t.empty()) return 0;
    const int32_t tileWords = static_cast<int32_t>(n - tileAt);
    WorkArray scaled, moved, clip;
    const size_t area = size_t(std::max(capacity, 1));
    if (scaled.takeRaw(area) || moved.takeRaw(area) || clip.takeRaw(area)) return 10;
    int32_t scaledWords = tileWords;
    if (sx == sy) {
        if (tileWords > capacity) return 1;
        a8ScaleStream2(sx, e + tileAt, tileWords, scaled.data());
    } else if (a8ScaleStream2xy(sx, sy, e + tileAt, tileWords, scaled.data(), static_cast<int32_t>(area),
                                &scaledWords)) {
        return 1;
    }
    const double scales[3] = {sx, sy, 1.0};
    t.setTile(scaled.data(), scaledWords, scales);
    const double* box = t.box();
    double ex = w * sx, ey = h * sy;
    const double dx0 = ex - ox * sx, dy0 = ey - oy * sy;
    double steps = 0;
    auto tooMany = [&]() { return ++steps > kMaxLatticeSteps; };
    // One step of (x, y) by ±d; false when it leaves both where they were.
    auto step = [](double& x, double& y, const double* d, double sign) {
        const double nx = x + sign * d[0], ny = y + sign * d[1];
        const bool moved = nx != x || ny != y;
        x = nx, y = ny;
        return moved;
    };
    while (box[0] <= ex && box[1] <= ey) {
        if (tooMany() || !step(ex, ey, B, -1)) return 2;
    }
    step(ex, ey, B, 1);
    while (ex - dx0 <= box[2] && ey - dy0 <= box[3]) {
        // A row counts as a step: rows whose cells all lie past the box
        // would otherwise go on uncounted.
        if (tooMany()) return 2;
        double cx = ex, cy = ey;
        while (box[0] <= cx && box[1] <= cy) {
            if (tooMany() || !step(cx, cy, A, -1)) return 2;
        }
        step(cx, cy, A, 1);
        while (cx - dx0 <= box[2] && cy - dy0 <= box[3]) {
            if (tooMany()) return 2;
            // The tile's own corner (ox, oy), scaled, lands on the cell's.
            const double P[2] = {cx - dx0 - ox * sx, cy - dy0 - oy * sy};
            if (const int32_t st = t.cell(cx - dx0, cy - dy0, cx, cy, P, moved, clip, true)) return st;
            if (!step(cx, cy, A, 1)) return 2;
        }
        if (!step(ex, ey, B, 1)) return 2;
    }
    *written = static_cast<int32_t>(t.at());
    return 0;
}

}  // namespace
}  // namespace kv::solidgen

KV_BEGIN_C

KV_EXPORT int32_t agdhatu(const double* element, double* out, int32_t capacity, int32_t* written, int32_t* cell)
{
    int32_t w = 0, c = cell ? *cell : 0;
    kv::WorkLevel level("agdhatu");
    const int32_t s = element && out ? kv::solidgen::grid(element, out, capacity, &w, &c) : 5;
    if (written) *written = w;
    if (cell) *cell = c;
    return s ? kv::fail(s) : 0;
}

KV_EXPORT int32_t agdhatu2s(const double* element, double* out, int32_t capacity, int32_t* written)
{
    int32_t w = 0;
    kv::WorkLevel level("agdhatu2s");
    const int32_t s = element && out ? kv::solidgen::lattice(element, out, capacity, &w) : 5;
    if (written) *written = w;
    return s ? kv::fail(s) : 0;
}

KV_END_C
