// Pens and brushes on pixels: lines (the end pixel left out), polylines,
// polygons, rectangles, ellipses, single pixels, filled and inverted
// rectangles and flood fill.
//
// Invariants
//  - A one-pixel line steps along its major axis one pixel per step, from
//    its first point to the pixel before its last; the pen's dash pattern
//    advances one unit per step and runs on across the points of a polyline.
//  - Every figure is first collected as a coverage mask and then painted once
//    through ROP2, so XOR drawing never hits a pixel twice within one call
//    (the overlapping ends of a wide polyline's segments included).
//  - A pixel is inside a filled figure when its centre (x + 0.5, y + 0.5) is;
//    this leaves out the right and bottom edges as the customary fill does.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi/gdi_internal.h"

namespace kvui {
namespace {

// Coverage over a device rectangle, one byte a pixel.
struct Mask {
    RECT box{};
    int w = 0;
    int h = 0;
    std::vector<uint8_t> bits;
    explicit Mask(RECT b) : box(b) {
        // An empty box becomes the zero rectangle, so w and h cannot be negative when the byte
        // count is computed, and the bounds tests below then turn every pixel away.
        if (isEmpty(b)) box = RECT{};
        w = box.right - box.left;
        h = box.bottom - box.top;
        bits.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    }
    void set(int x, int y) {
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom)
            bits[static_cast<size_t>(y - box.top) * w + (x - box.left)] = 1;
    }
    // Marks the half-open run [x0, x1), cut to the box. With a box from 10 to 20, span(y, 5, 12)
    // marks pixels 10 and 11. Callers may therefore pass runs that reach outside the box.
    void span(int y, int x0, int x1) {
        if (y < box.top || y >= box.bottom) return;
        x0 = std::max(x0, static_cast<int>(box.left));
        x1 = std::min(x1, static_cast<int>(box.right));
        if (x0 < x1) std::memset(&bits[static_cast<size_t>(y - box.top) * w + (x0 - box.left)], 1, static_cast<size_t>(x1 - x0));
    }
    bool get(int x, int y) const {
        return x >= box.left && x < box.right && y >= box.top && y < box.bottom &&
               bits[static_cast<size_t>(y - box.top) * w + (x - box.left)];
    }
    // Calls f(y, x0, x1) for each run of covered pixels.
    template <class F> void runs(F f) const {
        for (int y = 0; y < h; ++y) {
            const uint8_t* r = &bits[static_cast<size_t>(y) * w];
            int x = 0;
            while (x < w) {
                while (x < w && !r[x]) ++x;
                int s = x;
                while (x < w && r[x]) ++x;
                // Blank pixels at the end of a row leave s == x, and no run is reported for them.
                // A row of 0 1 1 0 1 with box.left 10 reports [11, 13) and [14, 15).
                if (s < x) f(box.top + y, box.left + s, box.left + x);
            }
        }
    }
};

// A point in device space with fractions. The pixel (x, y) has its centre at (x + 0.5, y + 0.5),
// so integer points are moved by a half before they become a Pt.
struct Pt {
    double x, y;
};

// Coverage kept as sorted, merged runs per row: cheap for long thin figures
// whose bounding box is large. The rows' storage is kept from figure to
// figure (a page of wide lines made and freed a vector a row a segment);
// a mask made while another is alive has its own.
struct SpanMask {
    using Row = std::vector<std::pair<int, int>>;
    RECT box{};
    explicit SpanMask(RECT b) : box(b) {
        if (isEmpty(b)) box = RECT{};
        Pool& p = pool();
        // The first mask alive on a thread takes the pool, and one made while it lives falls back
        // to `own`. The `owner` flag records which of the two happened, so that only the holder
        // gives the pool back.
        if (!p.busy) {
            p.busy = owner = true;
            rows = &p.rows;
        } else {
            rows = &own;
        }
        const auto h = static_cast<size_t>(box.bottom - box.top);
        // The row list only grows. Rows past this mask's height may exist from a taller one, but
        // they are empty and all loops stop at the box height.
        if (rows->size() < h) rows->resize(h);
    }
    ~SpanMask() {
        // Every row of the pool is empty while no mask holds it.
        for (size_t i = 0, h = static_cast<size_t>(box.bottom - box.top); i < h; ++i) (*rows)[i].clear();
        if (owner) pool().busy = false;
    }
    // A copy would share the row pointer, and both destructors would clear the same rows and
    // release the pool.
    SpanMask(const SpanMask&) = delete;
    SpanMask& operator=(const SpanMask&) = delete;
    void span(int y, int x0, int x1) {
        if (y < box.top || y >= box.bottom) return;
        x0 = std::max(x0, static_cast<int>(box.left));
        x1 = std::min(x1, static_cast<int>(box.right));
        // Runs are stored as they come, unsorted and possibly overlapping; sorting and merging
        // wait until runs() is called.
        if (x0 < x1) (*rows)[static_cast<size_t>(y - box.top)].push_back({x0, x1});
    }
    // Sorts each row in place, which is why it isn't const, then sweeps it from the left and joins
    // runs. The runs {4, 9}, {12, 14}, {2, 6} come out as [2, 9) and [12, 14), so f sees each
    // covered pixel once.
    template <class F> void runs(F f) {
        for (size_t i = 0, h = static_cast<size_t>(box.bottom - box.top); i < h; ++i) {
            auto& r = (*rows)[i];
            if (r.empty()) continue;
            if (r.size() > 1) std::sort(r.begin(), r.end());
            int y = box.top + static_cast<int>(i);
            int s0 = r[0].first, s1 = r[0].second;
            for (size_t k = 1; k < r.size(); ++k) {
                // The test is <= because the ends are exclusive: [2, 5) and [5, 9) touch without
                // overlapping and are reported as one run.
                if (r[k].first <= s1) {
                    s1 = std::max(s1, r[k].second);
                } else {
                    f(y, s0, s1);
                    s0 = r[k].first;
                    s1 = r[k].second;
                }
            }
            f(y, s0, s1);
        }
    }

private:
    struct Pool {
        std::vector<Row> rows;
        bool busy = false;
    };
    static Pool& pool() {
        // One pool a thread, so neither the rows nor the busy flag need a lock.
        thread_local Pool p;
        return p;
    }
    std::vector<Row>* rows = nullptr;
    std::vector<Row> own;
    bool owner = false;
};

// A polygon side turned to run downwards: y0 < y1 holds for each edge made by edgesOf, which is
// what makes the division by y1 - y0 in fillEdges valid. `dir` keeps the direction it had before,
// 1 for down and -1 for up.
struct Edge {
    double x0, y0, x1, y1;
    int dir;
};

// Fills the figure bounded by the edges into `m` by sampling pixel centres.
template <class M>
void fillEdges(M& m, const Edge* edges, size_t count, int fillMode) {
    if (count == 0) return;
    // As y0 is the upper end of every edge, only y0 can lower `lo` and only y1 can raise `hi`.
    double lo = edges[0].y0, hi = edges[0].y1;
    for (size_t i = 0; i < count; ++i) {
        lo = std::min(lo, edges[i].y0);
        hi = std::max(hi, edges[i].y1);
    }
    // Rows outside the mask's box are never visited. The extra half pixel at either end may add a
    // row without crossings, which then paints nothing.
    int yStart = static_cast<int>(std::max<double>(m.box.top, std::floor(lo - 0.5)));
    int yEnd = static_cast<int>(std::min<double>(m.box.bottom, std::ceil(hi + 0.5)));
    // A row crosses each edge at most once: a few edges keep their crossings here.
    using Crossing = std::pair<double, int>;
    // The four edges at most of a wide line's segment fit in the array on the stack, so drawing
    // many segments allocates nothing here.
    constexpr size_t kFew = 16;
    Crossing few[kFew];
    std::vector<Crossing> many(count > kFew ? count : 0);
    Crossing* xs = count > kFew ? many.data() : few;
    for (int y = yStart; y < yEnd; ++y) {
        double sy = y + 0.5;
        size_t n = 0;
        for (size_t i = 0; i < count; ++i) {
            const Edge& e = edges[i];
            // The upper end counts and the lower one doesn't, so a vertex lying exactly on a
            // sample row is crossed once by two sides that continue through it. Vertices moved by
            // a half always lie on such rows: an edge from y 2.5 to 5.5 is hit in rows 2, 3 and 4,
            // but not in 5.
            if (e.y0 <= sy && sy < e.y1) xs[n++] = {e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir};
        }
        if (n == 2) {
            if (xs[1] < xs[0]) std::swap(xs[0], xs[1]);
        } else if (n > 2) {
            std::sort(xs, xs + n);
        }
        int wind = 0;
        for (size_t i = 0; i + 1 < n; ++i) {
            wind += xs[i].second;
            // Decides for the gap between crossing i and i + 1. For two nested squares drawn in
            // the same direction the sums are 1, 2, 1: WINDING fills all three gaps, the other
            // mode only the first and third, leaving a hole.
            bool inside = fillMode == WINDING ? wind != 0 : (i & 1) == 0;
            if (inside) {
                // Pixels whose centres lie in [xl, xr).
                int x0 = static_cast<int>(std::ceil(xs[i].first - 0.5));
                // Crossings at 2.5 and 6.5 give x0 = 2 and x1 = 6, so pixels 2 to 5. The same
                // rounding at both ends means that neighbouring gaps share a boundary without a
                // missing or doubled pixel.
                int x1 = static_cast<int>(std::ceil(xs[i + 1].first - 0.5));
                m.span(y, x0, x1);
            }
        }
    }
}

// The edges of a polygon from point i to i + 1 (and the last to the first),
// horizontal ones left out; at most n.
size_t edgesOf(const Pt* poly, size_t n, Edge* out) {
    // `out` must have room for n edges. Two points are allowed: they give the same side once down
    // and once up, and the empty span between these covers nothing.
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) {
        Pt a = poly[i], b = poly[(i + 1) % n];
        if (a.y == b.y) continue;
        if (a.y < b.y) out[count++] = {a.x, a.y, b.x, b.y, 1};
        else out[count++] = {b.x, b.y, a.x, a.y, -1};
    }
    return count;
}

// Fills the polygons into `m` by sampling pixel centres.
template <class M>
void fillPolygons(M& m, const std::vector<std::vector<Pt>>& polys, int fillMode) {
    size_t total = 0;
    for (const auto& poly : polys) total += poly.size();
    std::vector<Edge> edges(total);
    size_t count = 0;
    // The edges of all polygons go into one list, so the fill rule works across them and one
    // polygon can cut a hole in another.
    for (const auto& poly : polys) count += edgesOf(poly.data(), poly.size(), edges.data() + count);
    fillEdges(m, edges.data(), count, fillMode);
}

template <class M> void fillDisc(M& m, double cx, double cy, double r) {
    int y0 = static_cast<int>(std::floor(cy - r)), y1 = static_cast<int>(std::ceil(cy + r));
    for (int y = y0; y <= y1; ++y) {
        double dy = y + 0.5 - cy;
        double d = r * r - dy * dy;
        if (d < 0) continue;
        double hw = std::sqrt(d);
        m.span(y, static_cast<int>(std::ceil(cx - hw - 0.5)), static_cast<int>(std::ceil(cx + hw - 0.5)));
    }
}

// Dash patterns of the cosmetic pen styles (on, off, ...), in pixel steps.
struct Dashes {
    // The number of entries of `len` in use. It must be even, as the parity of an entry's index
    // tells whether it is drawn or a gap.
    int n;
    int len[6];
};
constexpr Dashes kDash{2, {18, 6}};
constexpr Dashes kDot{2, {3, 3}};
constexpr Dashes kDashDot{4, {9, 6, 3, 6}};
constexpr Dashes kDashDotDot{6, {9, 3, 3, 3, 3, 3}};

const Dashes* dashesOf(int style) {
    switch (style) {
        case PS_DASH: return &kDash;
        case PS_DOT: return &kDot;
        case PS_DASHDOT: return &kDashDot;
        case PS_DASHDOTDOT: return &kDashDotDot;
        default: return nullptr;
    }
}

// The DC's pen resolved to pixel values for one target. It is a snapshot for one stroke; only
// dashPos changes while drawing, since thinLine takes the struct by reference.
struct PenPaint {
    bool none = true;
    int width = 1;
    int style = PS_SOLID;
    uint32_t colour = 0;
    uint32_t bk = 0;
    bool opaque = false;
    const Dashes* dashes = nullptr;
    int dashPos = 0;   // position along the pattern, in steps
};

PenPaint penPaint(DeviceContext* dc, const Target& t) {
    PenPaint p;
    const PenData* pen = dc->st.pen;
    // Returns with `none` still true, which strokePath takes as nothing to draw.
    if (!pen || pen->style == PS_NULL) return p;
    p.none = false;
    p.width = pen->width;
    p.style = pen->style;
    // A dcPen has no colour of its own here; it takes the DC's current pen colour each time
    // something is drawn.
    p.colour = resolvePixel(dc, pen->dcPen ? dc->st.dcPenColour : pen->colour);
    p.bk = resolvePixel(dc, dc->st.bkColour);
    if (t.mono) {
        p.colour = monoPixel(p.colour);
        p.bk = monoPixel(p.bk);
    }
    p.opaque = dc->st.bkMode == OPAQUE;
    // Styles apply to one-pixel pens only; wider ones draw solid.
    p.dashes = p.width <= 1 ? dashesOf(pen->style) : nullptr;
    return p;
}

void paintPixel(const Target& t, int rop2, uint32_t colour, int x, int y) {
    const RECT& L = t.limit;
    // The only clipping on the way to the pixel: row() is indexed right after it, so the test must
    // come first.
    if (x < L.left || x >= L.right || y < L.top || y >= L.bottom) return;
    uint32_t* p = t.px.row(y) + x;
    *p = applyRop2(rop2, colour, *p);
}

// One-pixel line from a to b, the end pixel left out; dashes advance `pos`.
// Only the steps whose major coordinate lies inside the limit are walked, so
// a line from far outside costs no more than its visible part.
void thinLine(const Target& t, int rop2, PenPaint& pen, POINT a, POINT b) {
    // The distance is taken in 64 bits because the difference of two 32-bit coordinates can be too
    // large for 32 bits.
    int64_t dx = std::llabs(static_cast<int64_t>(b.x) - a.x), dy = std::llabs(static_cast<int64_t>(b.y) - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    // An exact diagonal counts as x-major, so the major distance is zero only when a and b are the
    // same point.
    bool xMajor = dx >= dy;
    int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    int64_t steps = major;
    // Steps i in [lo, hi) keep the major coordinate inside the limit.
    int64_t m0 = xMajor ? a.x : a.y;
    int sm = xMajor ? sx : sy;
    int64_t lim0 = xMajor ? t.limit.left : t.limit.top, lim1 = xMajor ? t.limit.right : t.limit.bottom;
    // With a limit from 0 to 100, a line going right from -50 gets lo = 50 and hi = 150. One going
    // left from 120 gets lo = 21, which is x = 99, and hi = 121, whose last step is x = 0.
    int64_t lo = sm > 0 ? lim0 - m0 : m0 - lim1 + 1;
    int64_t hi = sm > 0 ? lim1 - m0 : m0 - lim0 + 1;
    lo = std::max<int64_t>(lo, 0);
    // Stopping at `steps` leaves out the end pixel. When a equals b, hi is at most 0 and the block
    // below is skipped, which also avoids dividing by a zero `major`.
    hi = std::min<int64_t>(hi, steps);
    int patLen = 0;
    if (pen.dashes)
        for (int i = 0; i < pen.dashes->n; ++i) patLen += pen.dashes->len[i];
    if (lo < hi) {
        // Bresenham's state after `lo` steps, in closed form.
        int64_t k = lo > 0 ? (2 * lo * minor + major - 1) / (2 * major) : 0;
        int64_t err = 2 * lo * minor - 2 * major * k;
        int64_t x = a.x + (xMajor ? sx * lo : sx * k), y = a.y + (xMajor ? sy * k : sy * lo);
        const RECT& L = t.limit;
        if (!pen.dashes && rop2 == R2_COPYPEN) {
            // The common solid copy: no pattern, no raster operation.
            uint32_t c = pen.colour & 0xFFFFFF;
            for (int64_t i = lo; i < hi; ++i) {
                // Only the major coordinate was limited beforehand, so the minor one can still lie
                // outside and must be tested at each step.
                if (y >= L.top && y < L.bottom && x >= L.left && x < L.right)
                    t.px.row(static_cast<int>(y))[x] = c;
                err += 2 * minor;
                if (err > major) {
                    err -= 2 * major;
                    if (xMajor) y += sy;
                    else x += sx;
                }
                if (xMajor) x += sx;
                else y += sy;
            }
            hi = lo;   // done
        }
        for (int64_t i = lo; i < hi; ++i) {
            bool on = true;
            if (pen.dashes) {
                // i counts from the line's real start, not from the first visible step, so
                // clipping doesn't shift the dashes. The loop then subtracts entries until it
                // finds the one in force: for {18, 6}, position 20 leaves 2 in entry 1, a gap.
                int pos = static_cast<int>((pen.dashPos + i) % patLen);
                int j = 0;
                while (pos >= pen.dashes->len[j]) pos -= pen.dashes->len[j++];
                on = (j & 1) == 0;
            }
            // Gaps get the background colour, also through ROP2, when the background mode is
            // opaque; otherwise their pixels stay as they are.
            if (on) paintPixel(t, rop2, pen.colour, static_cast<int>(x), static_cast<int>(y));
            else if (pen.opaque) paintPixel(t, rop2, pen.bk, static_cast<int>(x), static_cast<int>(y));
            err += 2 * minor;
            if (xMajor) {
                x += sx;
                if (err > major) {
                    y += sy;
                    err -= 2 * major;
                }
            } else {
                y += sy;
                if (err > major) {
                    x += sx;
                    err -= 2 * major;
                }
            }
        }
    }
    // Advances by the full length, visible or not. After 30 steps of the {18, 6} pattern from 0,
    // the next segment begins at position 6. This is also why a line wholly outside the limit
    // can't simply be skipped by the caller.
    if (pen.dashes) pen.dashPos = static_cast<int>((pen.dashPos + steps) % patLen);
}

// `pts` must not be empty. The extra 1 turns the last pixel into an exclusive edge: the single
// point (5, 5) with grow 1 gives {4, 4, 7, 7}.
RECT boundsOf(const std::vector<POINT>& pts, int grow) {
    RECT r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const POINT& p : pts) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return RECT{r.left - grow, r.top - grow, r.right + grow + 1, r.bottom + grow + 1};
}

// Cuts each run to the limit because the span painters write to the row without any bounds test.
// `m` isn't const, since SpanMask sorts its rows while reporting them.
template <class M> void paintMask(const Target& t, int rop2, uint32_t colour, M& m) {
    m.runs([&](int y, int x0, int x1) {
        x0 = std::max(x0, static_cast<int>(t.limit.left));
        x1 = std::min(x1, static_cast<int>(t.limit.right));
        if (y >= t.limit.top && y < t.limit.bottom && x0 < x1) paintSpanSolid(t, rop2, colour, y, x0, x1);
    });
}

template <class M> void paintMaskBrush(const Target& t, const BrushPaint& b, M& m) {
    m.runs([&](int y, int x0, int x1) {
        x0 = std::max(x0, static_cast<int>(t.limit.left));
        x1 = std::min(x1, static_cast<int>(t.limit.right));
        if (y >= t.limit.top && y < t.limit.bottom && x0 < x1) paintSpanBrush(t, b, y, x0, x1);
    });
}

// Wide pen: segments as quadrilaterals with round ends and joins.
void wideLines(const Target& t, int rop2, const PenPaint& pen, const std::vector<POINT>& pts, bool closed) {
    double r = pen.width / 2.0;
    // Growing by the whole width, twice the radius, leaves room for the round ends. The mask is
    // cut to the limit, so parts of the figure outside it take no storage.
    SpanMask m(intersect(boundsOf(pts, pen.width), t.limit));
    if (isEmpty(m.box)) return;
    size_t n = pts.size();
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        Pt a{pts[i].x + 0.5, pts[i].y + 0.5}, b{pts[(i + 1) % n].x + 0.5, pts[(i + 1) % n].y + 0.5};
        double vx = b.x - a.x, vy = b.y - a.y, len = std::hypot(vx, vy);
        if (len > 0) {
            // A vector of length r at right angles to the segment. For a horizontal line going
            // right it is (0, r), and the quadrilateral reaches r above and r below the line.
            double nx = -vy / len * r, ny = vx / len * r;
            const Pt quad[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
            Edge edges[4];
            // Quadrilaterals and discs overlap on purpose; the mask merges them, and colour is
            // applied only once after the loop.
            fillEdges(m, edges, edgesOf(quad, 4, edges), WINDING);
        }
        // Drawn for zero-length segments too, so two equal points give a round dot. Where segments
        // meet, the discs form the round join.
        fillDisc(m, a.x, a.y, r);
        fillDisc(m, b.x, b.y, r);
    }
    paintMask(t, rop2, pen.colour, m);
}

// Draws the pen along the points; `closed` joins the last to the first.
void strokePath(DeviceContext* dc, const Target& t, const std::vector<POINT>& pts, bool closed) {
    PenPaint pen = penPaint(dc, t);
    // A single point draws nothing, and the size check also protects boundsOf, which reads the
    // first point.
    if (pen.none || pts.size() < 2) return;
    RECT touched = intersect(boundsOf(pts, pen.width), t.limit);
    beginTouch(t, touched);
    if (pen.width <= 1) {
        // The same `pen` goes to every call, so the dash position carries over. The end pixel one
        // segment leaves out is the first pixel of the next, which keeps joints from being painted
        // twice under XOR.
        for (size_t i = 0; i + 1 < pts.size(); ++i) thinLine(t, dc->st.rop2, pen, pts[i], pts[i + 1]);
        // The closing line stops one pixel short of the first point, which the first segment has
        // already drawn.
        if (closed) thinLine(t, dc->st.rop2, pen, pts.back(), pts.front());
    } else {
        wideLines(t, dc->st.rop2, pen, pts, closed);
    }
    endTouch(t, touched);
}

std::vector<POINT> toDevice(const DeviceContext* dc, const POINT* pts, int count) {
    std::vector<POINT> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) out[static_cast<size_t>(i)] = POINT{devX(dc, pts[i].x), devY(dc, pts[i].y)};
    return out;
}

DeviceContext* checked(HDC dc) { return isLiveDC(dc) ? dc : nullptr; }

// The frame and interior boxes of a rectangle-like figure for the DC's pen.
struct FrameBoxes {
    RECT outer;
    RECT inner;
};
// Callers fill `inner` with the brush and paint `outer` minus `inner` with the pen, so the two
// never share a pixel. `inner` may come out empty or inverted for small figures, and callers must
// cope with that.
FrameBoxes frameBoxes(const PenData* pen, RECT r) {
    bool nullPen = !pen || pen->style == PS_NULL;
    if (nullPen) {
        // Without a pen the figure is one pixel smaller on the right and bottom.
        RECT in{r.left, r.top, r.right - 1, r.bottom - 1};
        return {in, in};
    }
    int w = std::max(1, pen->width);
    if (pen->style == PS_INSIDEFRAME || w == 1) {
        // A wide pen inside the frame is held to half the smaller side. For a 10 x 6 box and a pen
        // of 8, the width becomes 3 and the inner box has no height left: the frame covers
        // everything.
        int ww = std::min({w, (r.right - r.left) / 2, (r.bottom - r.top) / 2});
        if (w > 1) w = std::max(1, ww);
        return {r, RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}};
    }
    // Other wide pens are centred on the border pixels. Width 3 on {10, 10, 20, 20} gives an outer
    // box {9, 9, 21, 21} and an inner one {12, 12, 18, 18}: the left side covers 9 to 11 around
    // 10, the right side 18 to 20 around 19.
    int h0 = w / 2, h1 = w - h0;
    RECT outer{r.left - h0, r.top - h0, r.right - 1 + h1, r.bottom - 1 + h1};
    return {outer, RECT{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w}};
}

// Lets callers give the corners in any order, and undoes a mapping that flips an axis.
RECT ordered(int l, int t, int r, int b) {
    return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

}  // namespace

// ---- spans -----------------------------------------------------------------------------------------
void paintSpanSolid(const Target& t, int rop2, uint32_t colour, int y, int x0, int x1) {
    // No clipping is done here: y, x0 and x1 must already lie inside the target.
    uint32_t* p = t.px.row(y);
    colour &= 0xFFFFFF;
    switch (rop2) {
        case R2_COPYPEN:
            std::fill(p + x0, p + x1, colour);
            return;
        case R2_XORPEN:
            // The masks here and in the R2_NOT case keep the top byte of the pixel at zero.
            for (int x = x0; x < x1; ++x) p[x] = (p[x] ^ colour) & 0xFFFFFF;
            return;
        case R2_NOT:
            for (int x = x0; x < x1; ++x) p[x] = ~p[x] & 0xFFFFFF;
            return;
        case R2_NOP: return;
        default:
            for (int x = x0; x < x1; ++x) p[x] = applyRop2(rop2, colour, p[x]);
    }
}

BrushPaint brushPaint(DeviceContext* dc, const BrushData* brush, int rop2) {
    BrushPaint b;
    // Returns a paint without a brush, which callers recognise through none() and skip.
    if (!brush || brush->style == BS_NULL) return b;
    // Only the pointer is kept, so the BrushData must outlive the paint.
    b.brush = brush;
    b.rop2 = rop2;
    b.org = dc->st.brushOrg;
    b.opaque = dc->st.bkMode == OPAQUE;
    // A monochrome pattern has no colours of its own: its zero pixels take the DC's text colour
    // and the others its background colour. Both are resolved anew for each drawing call, so a
    // later change of the DC's colours shows.
    if (brush->style == BS_PATTERN && brush->patMono) {
        b.fg = resolvePixel(dc, dc->st.textColour);
        b.bg = resolvePixel(dc, dc->st.bkColour);
        b.opaque = true;
    } else {
        // A system colour is looked up first and wins over both the DC's brush colour and the
        // brush's own.
        b.fg = brush->sysColour >= 0 ? sysColourPixel(brush->sysColour)
                                     : resolvePixel(dc, brush->dcBrush ? dc->st.dcBrushColour : brush->colour);
        b.bg = resolvePixel(dc, dc->st.bkColour);
    }
    Target t = targetOf(dc);
    if (t.mono) {
        b.fg = monoPixel(b.fg);
        b.bg = monoPixel(b.bg);
    }
    return b;
}

namespace {
// Hatch rows, bit 7 the leftmost pixel of the 8 x 8 cell.
constexpr uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},   // horizontal
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},   // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},   // forward diagonal (top left to bottom right)
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},   // backward diagonal
    {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10},   // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},   // diagonal cross
};
int wrap(int v, int n) {
    // In C++ the remainder of a negative number is negative: -3 % 8 is -3, which becomes 5 here.
    // Without this the pattern tables would be read before their start for pixels left of or above
    // the brush origin.
    int r = v % n;
    return r < 0 ? r + n : r;
}
}  // namespace

// Returns false when the pixel must stay as it is, which happens only in the gaps of a hatch with
// a transparent background; `out` is then not written. The paint must hold a brush, so callers
// check none() first.
bool brushPixel(const BrushPaint& b, int x, int y, uint32_t* out) {
    const BrushData* br = b.brush;
    switch (br->style) {
        case BS_HATCHED: {
            int hx = wrap(x - b.org.x, 8), hy = wrap(y - b.org.y, 8);
            bool on = (kHatch[br->hatch][hy] >> (7 - hx)) & 1;
            if (on) *out = b.fg;
            else if (b.opaque) *out = b.bg;
            else return false;
            return true;
        }
        case BS_PATTERN: {
            // The pattern repeats from the brush origin, not from the figure's corner, so
            // neighbouring figures painted with the same origin join without a seam.
            int px = wrap(x - b.org.x, br->patWidth), py = wrap(y - b.org.y, br->patHeight);
            uint32_t v = br->pattern[static_cast<size_t>(py) * br->patWidth + px];
            if (br->patMono) *out = (v & 0xFFFFFF) ? b.bg : b.fg;
            else *out = v & 0xFFFFFF;
            return true;
        }
        default: *out = b.fg; return true;
    }
}

void paintSpanBrush(const Target& t, const BrushPaint& b, int y, int x0, int x1) {
    if (b.none()) return;
    // Solid brushes take the span routine, which chooses the raster operation once a span rather
    // than once a pixel.
    if (b.brush->style == BS_SOLID) {
        paintSpanSolid(t, b.rop2, b.fg, y, x0, x1);
        return;
    }
    uint32_t* p = t.px.row(y);
    for (int x = x0; x < x1; ++x) {
        uint32_t c;
        // A transparent gap skips the raster operation as well, so even an inverting ROP2 leaves
        // that pixel alone.
        if (brushPixel(b, x, y, &c)) p[x] = applyRop2(b.rop2, c, p[x]);
    }
}

// ---- lines -----------------------------------------------------------------------------------------
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
    DeviceContext* dc = checked(hdc);
    if (!dc) return 0;
    if (previous) *previous = dc->st.current;
    // The position is kept in logical units and converted only when a line is drawn, so a change
    // of mapping in between also moves the start of that line.
    dc->st.current = POINT{x, y};
    return 1;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* out) {
    DeviceContext* dc = checked(hdc);
    if (!dc || !out) return 0;
    *out = dc->st.current;
    return 1;
}

BOOL LineTo(HDC hdc, int x, int y) {
    DeviceContext* dc = checked(hdc);
    if (!dc) return 0;
    POINT from = dc->st.current;
    // The position moves even when the target can't be drawn on; the call then still returns 1.
    dc->st.current = POINT{x, y};
    Target t = targetOf(dc);
    // Each call builds a fresh pen, so dashes start again at every LineTo; only the points of one
    // Polyline or PolylineTo share a running pattern.
    if (t.ok()) strokePath(dc, t, {POINT{devX(dc, from.x), devY(dc, from.y)}, POINT{devX(dc, x), devY(dc, y)}}, false);
    return 1;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    DeviceContext* dc = checked(hdc);
    if (!dc || !points || count < 2) return 0;
    Target t = targetOf(dc);
    if (t.ok()) strokePath(dc, t, toDevice(dc, points, count), false);
    return 1;
}

BOOL PolylineTo(HDC hdc, const POINT* points, int count) {
    DeviceContext* dc = checked(hdc);
    if (!dc || !points || count < 1) return 0;
    // The current position becomes the first point, which is why a count of 1 is enough here while
    // Polyline needs 2.
    std::vector<POINT> all{dc->st.current};
    all.insert(all.end(), points, points + count);
    dc->st.current = points[count - 1];
    Target t = targetOf(dc);
    if (t.ok()) strokePath(dc, t, toDevice(dc, all.data(), static_cast<int>(all.size())), false);
    return 1;
}

// ---- filled figures ------------------------------------------------------------------------------------
BOOL PolyPolygon(HDC hdc, const POINT* points, const int* counts, int polygons) {
    DeviceContext* dc = checked(hdc);
    if (!dc || !points || !counts || polygons < 1) return 0;
    std::vector<std::vector<POINT>> devPolys;
    int offset = 0;
    for (int i = 0; i < polygons; ++i) {
        // All counts are checked while converting, before anything is painted, so a bad count in a
        // later polygon doesn't leave a half-drawn figure.
        if (counts[i] < 2) return 0;
        devPolys.push_back(toDevice(dc, points + offset, counts[i]));
        offset += counts[i];
    }
    Target t = targetOf(dc);
    if (!t.ok()) return 1;
    std::vector<POINT> all;
    for (auto& p : devPolys) all.insert(all.end(), p.begin(), p.end());
    int penW = dc->st.pen ? dc->st.pen->width : 1;
    RECT touched = intersect(boundsOf(all, penW), t.limit);
    beginTouch(t, touched);
    BrushPaint b = brushPaint(dc, dc->st.brush, dc->st.rop2);
    if (!b.none()) {
        SpanMask m(touched);
        std::vector<std::vector<Pt>> polys;
        for (auto& p : devPolys) {
            std::vector<Pt> q;
            // Vertices sit on pixel centres. The square (0, 0), (4, 0), (4, 4), (0, 4) fills rows
            // and columns 0 to 3, and the outline, which runs through the vertices themselves,
            // adds row and column 4.
            for (const POINT& v : p) q.push_back(Pt{v.x + 0.5, v.y + 0.5});
            polys.push_back(std::move(q));
        }
        fillPolygons(m, polys, dc->st.fillMode);
        paintMaskBrush(t, b, m);
    }
    // Closed before the outlines, since strokePath opens and closes its own touched area.
    endTouch(t, touched);
    // The outlines lie over the fill, and each polygon starts its dash pattern afresh.
    for (auto& p : devPolys) strokePath(dc, t, p, true);
    return 1;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    return PolyPolygon(hdc, points, &count, 1);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = checked(hdc);
    if (!dc) return 0;
    RECT r = ordered(devX(dc, left), devY(dc, top), devX(dc, right), devY(dc, bottom));
    if (r.right - r.left < 2 || r.bottom - r.top < 2) return 1;   // nothing to draw, as GDI
    Target t = targetOf(dc);
    if (!t.ok()) return 1;
    FrameBoxes fb = frameBoxes(dc->st.pen, r);
    RECT touched = intersect(fb.outer, t.limit);
    beginTouch(t, touched);
    BrushPaint b = brushPaint(dc, dc->st.brush, dc->st.rop2);
    // An inner box left empty by a thick pen gives loops or spans without pixels, so a figure that
    // is all frame needs no special case here.
    RECT in = intersect(fb.inner, t.limit);
    if (!b.none())
        for (int y = in.top; y < in.bottom; ++y) paintSpanBrush(t, b, y, in.left, in.right);
    const PenData* pen = dc->st.pen;
    if (pen && pen->style != PS_NULL) {
        PenPaint pp = penPaint(dc, t);
        if (pp.dashes) {
            // A styled one-pixel frame is its four sides as lines.
            endTouch(t, touched);
            // `r` excludes its right and bottom edges, so the last pixels lie at right - 1 and
            // bottom - 1. Each side leaves out its end pixel, and the four corners are drawn once
            // each.
            std::vector<POINT> pts{{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
            strokePath(dc, t, pts, true);
            return 1;
        }
        Mask m(touched);
        for (int y = touched.top; y < touched.bottom; ++y) {
            // Rows through the interior get two pieces, the rest one full span. For outer {0, 0,
            // 10, 10} and inner {1, 1, 9, 9}, row 0 is [0, 10) and row 4 is [0, 1) and [9, 10). If
            // the inner box has no width, its rows take the full span too.
            if (y >= fb.inner.top && y < fb.inner.bottom && fb.inner.left < fb.inner.right) {
                m.span(y, fb.outer.left, fb.inner.left);
                m.span(y, fb.inner.right, fb.outer.right);
            } else {
                m.span(y, fb.outer.left, fb.outer.right);
            }
        }
        paintMask(t, dc->st.rop2, pp.colour, m);
    }
    endTouch(t, touched);
    return 1;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = checked(hdc);
    if (!dc) return 0;
    RECT r = ordered(devX(dc, left), devY(dc, top), devX(dc, right), devY(dc, bottom));
    if (r.right - r.left < 2 || r.bottom - r.top < 2) return 1;
    Target t = targetOf(dc);
    if (!t.ok()) return 1;
    FrameBoxes fb = frameBoxes(dc->st.pen, r);
    RECT touched = intersect(fb.outer, t.limit);
    if (isEmpty(touched)) return 1;
    // Pixel centres inside the ellipse inscribed in `box`.
    auto inside = [](const RECT& box, Mask& m) {
        double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
        double a = (box.right - box.left) / 2.0, b = (box.bottom - box.top) / 2.0;
        // A box without width or height leaves the mask empty, and it would otherwise divide by
        // zero below. An empty inner mask makes the ring the whole outer ellipse.
        if (a <= 0 || b <= 0) return;
        for (int y = std::max(box.top, m.box.top); y < std::min(box.bottom, m.box.bottom); ++y) {
            double dy = (y + 0.5 - cy) / b;
            double d = 1 - dy * dy;
            if (d < 0) continue;
            // For a 4 x 4 box at the origin, row 0 has d = 0.4375 and hw about 1.32, which covers
            // pixels 1 and 2; row 1 has hw about 1.94 and covers 0 to 3.
            double hw = a * std::sqrt(d);
            m.span(y, static_cast<int>(std::ceil(cx - hw - 0.5)), static_cast<int>(std::ceil(cx + hw - 0.5)));
        }
    };
    beginTouch(t, touched);
    // Both masks use the same box although their ellipses differ, so that the bytes at one index
    // mean the same pixel when the ring is built below.
    Mask outer(touched), inner(touched);
    inside(fb.outer, outer);
    inside(fb.inner, inner);
    BrushPaint b = brushPaint(dc, dc->st.brush, dc->st.rop2);
    if (!b.none()) paintMaskBrush(t, b, inner);
    const PenData* pen = dc->st.pen;
    if (pen && pen->style != PS_NULL) {
        Mask ring(touched);
        // The ring is whatever the brush didn't get, so pen and brush meet without a gap or an
        // overlap, however the two ellipses round.
        for (size_t i = 0; i < ring.bits.size(); ++i) ring.bits[i] = outer.bits[i] && !inner.bits[i];
        paintMask(t, dc->st.rop2, penPaint(dc, t).colour, ring);
    }
    endTouch(t, touched);
    return 1;
}

// ---- pixels ------------------------------------------------------------------------------------------
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    DeviceContext* dc = checked(hdc);
    if (!dc) return CLR_INVALID;
    Target t = targetOf(dc);
    int dx = devX(dc, x), dy = devY(dc, y);
    if (!t.ok() || dx < t.limit.left || dx >= t.limit.right || dy < t.limit.top || dy >= t.limit.bottom)
        return CLR_INVALID;
    uint32_t px = resolvePixel(dc, colour);
    if (t.mono) px = monoPixel(px);
    RECT one{dx, dy, dx + 1, dy + 1};
    beginTouch(t, one);
    t.px.row(dy)[dx] = px;   // not subject to ROP2
    endTouch(t, one);
    // Reports the pixel as stored, which on a monochrome target can differ from the colour asked
    // for.
    return colorRefFromPixel(px);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour) {
    return SetPixel(dc, x, y, colour) != CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DeviceContext* dc = checked(hdc);
    if (!dc) return CLR_INVALID;
    Target t = targetOf(dc);
    int dx = devX(dc, x), dy = devY(dc, y);
    if (!t.ok() || dx < t.limit.left || dx >= t.limit.right || dy < t.limit.top || dy >= t.limit.bottom)
        return CLR_INVALID;
    RECT one{dx, dy, dx + 1, dy + 1};
    beginTouch(t, one);
    return colorRefFromPixel(t.px.row(dy)[dx] & 0xFFFFFF);
}

// ---- rectangles ------------------------------------------------------------------------------------------
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = checked(hdc);
    const BrushData* br = live<BrushData>(brush);
    // A handle that is no live brush may still stand for a system colour; only when both lookups
    // fail does the call return 0.
    if (!br) br = sysColourBrushOf(brush);
    if (!dc || !rect || !br) return 0;
    Target t = targetOf(dc);
    if (!t.ok()) return 1;
    // Unlike in Rectangle, the corners aren't put in order.
    RECT r = intersect(RECT{devX(dc, rect->left), devY(dc, rect->top), devX(dc, rect->right), devY(dc, rect->bottom)},
                       t.limit);
    if (isEmpty(r)) return 1;
    // The DC's ROP2 is ignored: the brush always replaces what is there.
    BrushPaint b = brushPaint(dc, br, R2_COPYPEN);
    b.opaque = true;   // PATCOPY: hatch background in the bk colour
    beginTouch(t, r);
    for (int y = r.top; y < r.bottom; ++y) paintSpanBrush(t, b, y, r.left, r.right);
    endTouch(t, r);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    if (!rect) return 0;
    const RECT& r = *rect;
    if (r.right <= r.left || r.bottom <= r.top) return 0;
    // The frame is one logical unit thick. The upright sides leave out the top and bottom rows, so
    // no corner is filled twice.
    RECT sides[4] = {{r.left, r.top, r.right, r.top + 1},
                     {r.left, r.bottom - 1, r.right, r.bottom},
                     {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                     {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
    int ok = 1;
    for (const RECT& s : sides)
        if (s.left < s.right && s.top < s.bottom) ok &= FillRect(hdc, &s, brush);
    return ok;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    DeviceContext* dc = checked(hdc);
    if (!dc || !rect) return 0;
    Target t = targetOf(dc);
    if (!t.ok()) return 1;
    RECT r = intersect(RECT{devX(dc, rect->left), devY(dc, rect->top), devX(dc, rect->right), devY(dc, rect->bottom)},
                       t.limit);
    if (isEmpty(r)) return 1;
    beginTouch(t, r);
    // R2_NOT ignores the colour passed, and inverting the same rectangle twice brings the old
    // pixels back.
    for (int y = r.top; y < r.bottom; ++y) paintSpanSolid(t, R2_NOT, 0, y, r.left, r.right);
    endTouch(t, r);
    return 1;
}

// ---- flood fill --------------------------------------------------------------------------------------------
BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF colour, unsigned type) {
    DeviceContext* dc = checked(hdc);
    if (!dc || type > FLOODFILLSURFACE) return 0;
    Target t = targetOf(dc);
    int sx = devX(dc, x), sy = devY(dc, y);
    const RECT& L = t.limit;
    if (!t.ok() || sx < L.left || sx >= L.right || sy < L.top || sy >= L.bottom) return 0;
    beginTouch(t, L);
    uint32_t key = resolvePixel(dc, colour);
    if (t.mono) key = monoPixel(key);
    auto fillable = [&](int px, int py) {
        uint32_t v = t.px.row(py)[px] & 0xFFFFFF;
        // With FLOODFILLBORDER the fill runs until it meets `key`; with the other type it covers
        // the connected pixels that equal `key`.
        return type == FLOODFILLBORDER ? v != key : v == key;
    };
    if (!fillable(sx, sy)) return 0;
    // Scanline fill into a mask first: the brush may leave pixels fillable.
    Mask m(L);
    std::vector<POINT> stack{{sx, sy}};
    while (!stack.empty()) {
        POINT p = stack.back();
        stack.pop_back();
        // A point can be covered by another run between being pushed and being popped, so it is
        // tested again here.
        if (m.get(p.x, p.y) || !fillable(p.x, p.y)) continue;
        int x0 = p.x, x1 = p.x + 1;
        while (x0 > L.left && !m.get(x0 - 1, p.y) && fillable(x0 - 1, p.y)) --x0;
        while (x1 < L.right && !m.get(x1, p.y) && fillable(x1, p.y)) ++x1;
        // Marked before the rows above and below are scanned, so the runs found there can't lead
        // back to this one. That is what makes the loop end.
        m.span(p.y, x0, x1);
        for (int ny : {p.y - 1, p.y + 1}) {
            if (ny < L.top || ny >= L.bottom) continue;
            bool inRun = false;
            for (int nx = x0; nx < x1; ++nx) {
                bool f = !m.get(nx, ny) && fillable(nx, ny);
                // One start point a run is enough, as popping it widens the run both ways. Between
                // x0 = 2 and x1 = 10, fillable pixels at 3, 4, 5 and 8 push only 3 and 8.
                if (f && !inRun) stack.push_back(POINT{nx, ny});
                inRun = f;
            }
        }
    }
    BrushPaint b = brushPaint(dc, dc->st.brush, R2_COPYPEN);
    // The gaps of a hatch are filled with the background colour whatever the DC's background mode.
    b.opaque = true;
    paintMaskBrush(t, b, m);
    endTouch(t, L);
    return 1;
}

BOOL FloodFill(HDC dc, int x, int y, COLORREF border) {
    return ExtFloodFill(dc, x, y, border, FLOODFILLBORDER);
}

}  // namespace kvui
