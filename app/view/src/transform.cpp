// View transforms and the transform cache.
//
// Invariants
//  - A cache entry is in the use list, in the free list, or not yet handed
//    out (number > used); keys are unique within the use list.
//  - The most recent key is remembered with its entry, so a repeated lookup
//    walks nothing; it is forgotten when its entry is released.
//  - Pixel results are clamped to +-2^29 before the integer conversion.
#include "view/transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "db/coordsys.h"
#include "graphics/render.h"
#include "hlwa6/matrix.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "view/glbind.h"
#include "view/checks.h"
#include "window/glstate.h"

namespace kv::view {
namespace {

// Converts points and vectors between a coordinate system, a window's view, normalised device
// coordinates and pixels, and builds the projections behind the last two steps. The model
// conversions ask awGetViewMatrix for a matrix position; on a miss it has awViewTransformFor work
// the matrix out from the window table and keeps it with its inverse. Cached matrices do not
// notice a changed view frame, so such a change must be followed by awDropMatrixCache. The pixel
// conversions read the projection and inverse that awBuildProjection stored, so it has to run
// after extents, depth range or client rectangle change.
constexpr int kCacheSize = 100;

// Entries are numbered from 1, so 0 can mean "none" in the links, in head, tail and free, and in
// lastEntry. The link and key arrays therefore have one element more than the capacity, while the
// matrices are packed without a gap: entry e starts at 12 * (e - 1).
struct XformCache {
    int32_t capacity = kCacheSize;
    int32_t used = 0;
    int32_t lastCs = 0, lastWin = 0, lastEntry = 0;
    int32_t head = 0, tail = 0, free = 0;
    std::array<int32_t, kCacheSize + 1> next{}, prev{};
    std::array<std::array<int32_t, 2>, kCacheSize + 1> key{};
    std::array<double, 12 * kCacheSize> viewToCs{}, csToView{};
    int64_t computed = 0;
};

XformCache gCache;

// Also works for an entry that is in no list: its links are 0 and neither head nor tail names it,
// so nothing changes. awGetViewMatrix relies on this for an entry it has just taken.
void unlink(XformCache& c, int32_t e)
{
    const int32_t p = c.prev[e], nx = c.next[e];
    if (p) c.next[p] = nx;
    else if (c.head == e) c.head = nx;
    if (nx) c.prev[nx] = p;
    else if (c.tail == e) c.tail = p;
    c.next[e] = c.prev[e] = 0;
}

// The entry must be unlinked first, as its old links are overwritten here. In an empty list it
// becomes the tail as well.
void pushHead(XformCache& c, int32_t e)
{
    c.prev[e] = 0;
    c.next[e] = c.head;
    if (c.head) c.prev[c.head] = e;
    c.head = e;
    if (!c.tail) c.tail = e;
}

void release(XformCache& c, int32_t e)
{
    // Must run before unlink, which zeroes the link to the next entry. With no next entry all
    // three remembered values become 0.
    if (c.lastEntry == e) {
        // The remembered lookup moves to the next most recent entry.
        const int32_t nx = c.next[e];
        c.lastEntry = nx;
        c.lastCs = nx ? c.key[nx][0] : 0;
        c.lastWin = nx ? c.key[nx][1] : 0;
    }
    unlink(c, e);
    c.key[e] = {0, 0};
    c.next[e] = c.free;
    if (c.free) c.prev[c.free] = 0;
    c.free = e;
}

// The coordinate-system-to-view matrix is worked out first and the other is its inverse, so the
// two of an entry belong together. Entry 3, for example, fills elements 24 to 35 of both arrays.
void compute(int32_t e, int32_t w, int32_t cs)
{
    double* toCs = &gCache.viewToCs[12 * (e - 1)];
    double* toView = &gCache.csToView[12 * (e - 1)];
    awViewTransformFor(w, cs, toView);
    m_a6tim3(toView, toCs);
    ++gCache.computed;
}

// The pointer leads into the cache itself, so use it before another lookup can recycle the entry
// or a drop can release it.
const double* csToView(int32_t w, int32_t cs)
{
    int32_t pos = 0;
    awGetViewMatrix(w, cs, &pos);
    return &gCache.csToView[pos - 1];
}

const double* viewToCs(int32_t w, int32_t cs)
{
    int32_t pos = 0;
    awGetViewMatrix(w, cs, &pos);
    return &gCache.viewToCs[pos - 1];
}

// The remainder makes functions 11 and 1011 count alike. The slot test comes first because it
// guards the table index.
bool drawingWindow(int32_t w) { return slotOf(w) >= 0 && T().func[w - 1] % 1000 == 11; }
bool perspective(int32_t w) { return slotOf(w) >= 0 && T().viewOptions[w - 1][0] == 2; }
double eps()
{
    double e = 0;
    m_a6z7eg(&e);
    return e;
}

int32_t toPixel(double v)
{
    constexpr double kLimit = 536870912.0;  // 2^29
    // Only a NaN differs from itself. The clamp would let it through, and converting it to an
    // integer is undefined.
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -kLimit, kLimit));
}

// Normalised device x, y of view (x, y) under window w's projection.
void toDevice(int32_t w, double x, double y, double* nx, double* ny)
{
    const auto& P = T().projMatrix[w - 1];
    if (perspective(w)) {
        // Expects x and y already scaled to the picture plane at depth -D, as awModelToView leaves
        // them. Dividing by D moves the point to depth -1, where the perspective divisor is 1;
        // that is why the third column is subtracted and no division follows.
        const double D = T().perspDistance[w - 1];
        const double u = x / D, v = y / D;
        *nx = P[0] * u + P[4] * v - P[8] + P[12];
        *ny = P[1] * u + P[5] * v - P[9] + P[13];
    } else {
        *nx = P[0] * x + P[4] * y + P[12];
        *ny = P[1] * x + P[5] * y + P[13];
    }
}

// The extents are left, bottom, right, top, and the matrix is stored by columns. Extents 0 to 4
// across give m[0] = 0.5 and m[12] = -1, so x = 4 lands on 1. Opposite sides, and near and far,
// must differ.
void ortho(const std::array<double, 4>& e, double n, double f, double* m)
{
    std::fill(m, m + 16, 0.0);
    m[0] = 2 / (e[2] - e[0]);
    m[5] = 2 / (e[3] - e[1]);
    m[10] = -2 / (f - n);
    m[12] = -(e[2] + e[0]) / (e[2] - e[0]);
    m[13] = -(e[3] + e[1]) / (e[3] - e[1]);
    m[14] = -(f + n) / (f - n);
    m[15] = 1;
}

// The extents are measured on the near plane, hence the factor n. m[11] = -1 makes the divisor -z,
// and m[8] and m[9] are not 0 when the extents lie off centre.
void frustum(const std::array<double, 4>& e, double n, double f, double* m)
{
    std::fill(m, m + 16, 0.0);
    m[0] = 2 * n / (e[2] - e[0]);
    m[5] = 2 * n / (e[3] - e[1]);
    m[8] = (e[2] + e[0]) / (e[2] - e[0]);
    m[9] = (e[3] + e[1]) / (e[3] - e[1]);
    m[10] = -(f + n) / (f - n);
    m[11] = -1;
    m[14] = -2 * f * n / (f - n);
}

}  // namespace

void resetTransformCache()
{
    // The count of computations outlives the reset, so it keeps rising across drops of the whole
    // cache.
    const int64_t computed = gCache.computed;
    gCache = XformCache{};
    gCache.computed = computed;
}

int32_t cacheUsed() { return gCache.used; }
int64_t cacheComputations() { return gCache.computed; }

}  // namespace kv::view

using namespace kv::view;

// Gives the 1-based position of the pair's matrices in the flat arrays: entry 1 is at 1, entry 2
// at 13. The entry found or filled moves to the head of the use list, which keeps the list in
// order of last use.
void awGetViewMatrix(int32_t w, int32_t cs, int32_t* position)
{
    XformCache& c = gCache;
    int32_t e = 0;
    // The test of head matters: in an empty cache the remembered values are all 0 and would match
    // a request for window 0 and coordinate system 0.
    if (c.head && c.lastEntry == c.head && c.lastCs == cs && c.lastWin == w) {
        *position = 12 * (c.head - 1) + 1;
        return;
    }
    for (int32_t k = c.head; k; k = c.next[k])
        if (c.key[k][0] == cs && c.key[k][1] == w) {
            e = k;
            break;
        }
    if (!e) {
        // Released entries are used up first, then entries not yet handed out.
        if (c.free) {
            e = c.free;
            c.free = c.next[e];
            if (c.free) c.prev[c.free] = 0;
            c.next[e] = c.prev[e] = 0;
        } else if (c.used < c.capacity) {
            e = ++c.used;
            c.next[e] = c.prev[e] = 0;
        } else {
            // With the cache full, the least recently used pair gives up its entry. It is still
            // linked here; the move to the head below unlinks it.
            e = c.tail;
        }
        c.key[e] = {cs, w};
        compute(e, w, cs);
    }
    c.lastCs = cs;
    c.lastWin = w;
    c.lastEntry = e;
    if (c.head != e) {
        unlink(c, e);
        pushHead(c, e);
    }
    *position = 12 * (e - 1) + 1;
}

void awViewMatrixArrays(const double** toCs, const double** toView)
{
    if (toCs) *toCs = gCache.viewToCs.data();
    if (toView) *toView = gCache.csToView.data();
}

// Zero stands for "any": window 3 with system 0 drops what is cached for window 3, window 0 with
// system 5 drops system 5 for all windows, and two zeros reset the whole cache.
void awDropMatrixCache(int32_t w, int32_t cs)
{
    XformCache& c = gCache;
    if (w == 0 && cs == 0) {
        resetTransformCache();
        return;
    }
    for (int32_t k = c.head; k;) {
        // Read ahead, because release reuses this link for the free list.
        const int32_t nx = c.next[k];
        const bool match = w != 0 ? c.key[k][1] == w && (cs == 0 || c.key[k][0] == cs) : c.key[k][0] == cs;
        if (match) release(c, k);
        k = nx;
    }
}

void awViewTransformFor(int32_t w, int32_t cs, double* out)
{
    if (slotOf(w) < 0) {
        m_a6tmi3(out);
        return;
    }
    WindowTable& t = T();
    // The frame's coordinate systems are looked up with the window's own drawing slot switched in,
    // and the former slot is put back afterwards.
    const int32_t previous = S().switchDrawingSlot(t.drawingSlot[w - 1]);
    double between[12];
    // A failed lookup is not reported, so the error value is put back as it was.
    const int32_t before = azerr;
    a7FrameTransform(t.viewFrameCs[w - 1], cs, between);  // the identity when it cannot be had
    azerr = before;
    if (previous) S().switchDrawingSlot(previous);
    double inverse[12], viewToCsFrame[12];
    m_a6tim3(t.viewFrame[w - 1].data(), inverse);
    m_a6tcm3(inverse, between, viewToCsFrame);
    m_a6tim3(viewToCsFrame, out);
}

void awViewToCsXform(int32_t w, int32_t cs, double* out) { awViewTransformFor(w, cs, out); }

// In a perspective window x and y are also scaled to the picture plane while z keeps the true
// depth, which awViewToModel needs for the way back. With D = 10, a view point (4, 2, -20) gets
// factor 0.5 and becomes (2, 1, -20). Drawing windows and windows without a slot get a plain copy.
int32_t awModelToView(int32_t cs, const double* points, int32_t n, int32_t w, double* out)
{
    if (n <= 0) return 0;
    if (drawingWindow(w) || slotOf(w) < 0) {
        if (out != points) std::memmove(out, points, 3 * sizeof(double) * n);
        return 0;
    }
    m_a6tr3n(csToView(w, cs), points, n, out);
    if (!perspective(w)) return 0;
    const double e = eps(), D = T().perspDistance[w - 1];
    int32_t status = 0;
    for (int32_t i = 0; i < n; ++i) {
        double* p = out + 3 * i;
        double f;
        // A positive depth lies behind the eye. The point is still scaled and the rest are still
        // converted; the status is reported after the loop.
        if (p[2] > e) {
            f = D / p[2];
            status = 1;
        } else if (p[2] < -e) {
            f = -D / p[2];
        } else {
            // Too close to the eye plane to divide by z, so the tolerance takes its place.
            f = -D / e;
        }
        p[0] *= f;
        p[1] *= f;
    }
    return status ? kv::fail(1) : 0;
}

void awViewToModel(int32_t w, const double* points, int32_t n, int32_t cs, double* out)
{
    if (n <= 0) return;
    if (drawingWindow(w) || slotOf(w) < 0) {
        if (out != points) std::memmove(out, points, 3 * sizeof(double) * n);
        return;
    }
    if (perspective(w)) {
        const double e = eps(), D = T().perspDistance[w - 1];
        for (int32_t i = 0; i < n; ++i) {
            const double z = points[3 * i + 2];
            // Undoes the scaling of awModelToView: with D = 10 and z = -20 the factor is 2, so (2,
            // 1, -20) becomes (4, 2, -20) again.
            const double f = std::fabs(z) > e ? std::fabs(z) / D : -e / D;
            out[3 * i] = points[3 * i] * f;
            out[3 * i + 1] = points[3 * i + 1] * f;
            out[3 * i + 2] = z;
        }
        m_a6tr3n(viewToCs(w, cs), out, n, out);
    } else {
        m_a6tr3n(viewToCs(w, cs), points, n, out);
    }
}

void awModelToViewVec(int32_t cs, const double* vectors, int32_t n, int32_t w, double* out)
{
    if (n <= 0) return;
    if (drawingWindow(w) || slotOf(w) < 0) {
        if (out != vectors) std::memmove(out, vectors, 3 * sizeof(double) * n);
        return;
    }
    // Vectors get no perspective scaling, whatever the window's projection.
    m_a6tr3v(csToView(w, cs), vectors, n, out);
}

void awViewToModelVec(int32_t w, const double* vectors, int32_t n, int32_t cs, double* out)
{
    if (n <= 0) return;
    if (drawingWindow(w) || slotOf(w) < 0) {
        if (out != vectors) std::memmove(out, vectors, 3 * sizeof(double) * n);
        return;
    }
    m_a6tr3v(viewToCs(w, cs), vectors, n, out);
}

// Takes a point already in view coordinates and, unlike awModelToView, replaces its depth by that
// of the picture plane: with D = 10, (4, 2, -20) becomes (2, 1, -10).
void awProjectToPicture(int32_t w, const double* point, double* out)
{
    const double D = slotOf(w) >= 0 ? T().perspDistance[w - 1] : 1.0, e = eps();
    const double z = point[2];
    const double f = z > e ? D / z : z < -e ? -D / z : -D / e;
    out[0] = point[0] * f;
    out[1] = point[1] * f;
    out[2] = -D;
}

// Scales to the client area of the window dcOwner names, then shifts a sub-view's pixels to its
// own top left. In an 800 by 600 client, nx = ny = 0.5 gives (600, 150), since pixel rows count
// downwards; a sub-view with left = 100 gets 500 across.
void awViewToPixels(int32_t w, const double* points, int32_t n, int32_t* out)
{
    if (slotOf(w) < 0 || n <= 0) return;
    const int32_t owner = dcOwner(w);
    double hw = clientWidth(owner) / 2.0, hh = clientHeight(owner) / 2.0;
    if (hw <= 0) hw = 1;
    if (hh <= 0) hh = 1;
    const bool sub = owner != w;
    const int32_t left = sub ? T().clientRect[w - 1][0] : 0, top = sub ? T().clientRect[w - 1][3] : 0;
    for (int32_t i = 0; i < n; ++i) {
        double nx, ny;
        toDevice(w, points[3 * i], points[3 * i + 1], &nx, &ny);
        out[2 * i] = toPixel(std::trunc((nx + 1) * hw)) - left;
        out[2 * i + 1] = toPixel(std::trunc((1 - ny) * hh)) - top;
    }
}

// Takes x, y pairs instead of triples, and leaves a sub-view's pixels relative to the owner's
// client area.
void awRecPointsToPixels(int32_t w, const double* points, int32_t n, int32_t* out)
{
    if (slotOf(w) < 0 || n <= 0) return;
    const int32_t owner = dcOwner(w);
    const double hw = clientWidth(owner) / 2.0, hh = clientHeight(owner) / 2.0;
    for (int32_t i = 0; i < n; ++i) {
        double nx, ny;
        toDevice(w, points[2 * i], points[2 * i + 1], &nx, &ny);
        out[2 * i] = toPixel(std::trunc((nx + 1) * hw));
        out[2 * i + 1] = toPixel(std::trunc((1 - ny) * hh));
    }
}

void awPixelsToView(int32_t w, const int32_t* pixels, int32_t n, double* out)
{
    if (slotOf(w) < 0 || n <= 0) return;
    // The inverse of awViewToPixels: a sheet sub-view's projection spans its
    // sheet window, so its pixels are taken back to the sheet window's frame.
    const int32_t owner = dcOwner(w);
    const bool sub = owner != w;
    const double left = sub ? T().clientRect[w - 1][0] : 0, top = sub ? T().clientRect[w - 1][3] : 0;
    double hw = clientWidth(owner) / 2.0;
    if (hw <= 0) hw = 1;
    const double H = std::max(clientHeight(owner), 2), hh = H / 2;
    const auto& I = T().projInverse[w - 1];
    const double D = T().perspDistance[w - 1];
    const bool persp = perspective(w);
    for (int32_t i = 0; i < n; ++i) {
        // In an 800 by 600 client, pixel (600, 150) gives 0.5 both ways, as in awViewToPixels.
        const double nx = (pixels[2 * i] + left) / hw - 1, ny = (H - (pixels[2 * i + 1] + top)) / hh - 1;
        double x = I[0] * nx + I[4] * ny + I[12], y = I[1] * nx + I[5] * ny + I[13];
        // The inverse projection yields a point at depth -1; D brings it out to the picture plane.
        if (persp) {
            x *= D;
            y *= D;
        }
        out[3 * i] = x;
        out[3 * i + 1] = y;
        out[3 * i + 2] = -D;
    }
}

int32_t awLoadViewMatrices(int32_t w)
{
    if (slotOf(w) >= 0 && w == awGlWin && !placeholder(w)) {
        WindowTable& t = T();
        const int i = w - 1;
        // A window whose second view option is 2 gets its projection and view rotation but no
        // model-view matrix or lights, unless its kind is 1.
        if (t.viewOptions[i][1] != 2 || t.kind[i] == 1) {
            double modelView[16];
            m_a6ttm34(t.viewFrame[i].data(), modelView);
            ajwLoadMatrices(modelView, t.projMatrix[i].data());
            ajSetViewRotation(t.viewFrame[i].data());
            S().reapplyLights();
        } else {
            ajwLoadProjection(t.projMatrix[i].data());
            ajSetViewRotation(t.viewFrame[i].data());
        }
    }
    // Runs even when nothing was loaded, so calling this after a frame change is enough to refresh
    // the cached matrices.
    awDropMatrixCache(w, 0);
    return 0;
}

int32_t awGetViewFrame(int32_t w, int32_t* cs, double* frame)
{
    if (!exists(w)) return kv::fail(1);
    if (cs) *cs = T().viewFrameCs[w - 1];
    if (frame) std::memcpy(frame, T().viewFrame[w - 1].data(), 12 * sizeof(double));
    return 0;
}

int32_t awGetViewFrameEx(int32_t w, double* frame, double* target, double* distance, double* depth)
{
    if (slotOf(w) < 0) return kv::fail(1);
    const WindowTable& t = T();
    if (frame) std::memcpy(frame, t.viewFrame[w - 1].data(), 12 * sizeof(double));
    if (target) std::memcpy(target, t.viewTarget[w - 1].data(), 3 * sizeof(double));
    if (distance) *distance = t.perspDistance[w - 1];
    if (depth) std::memcpy(depth, t.depthRange[w - 1].data(), 2 * sizeof(double));
    return 0;
}

int32_t awGetViewFrameCs(int32_t w, int32_t* cs, double* frame, double* target, double* distance, double* depth)
{
    if (slotOf(w) < 0) return kv::fail(1);
    if (cs) *cs = T().viewFrameCs[w - 1];
    return awGetViewFrameEx(w, frame, target, distance, depth);
}

int32_t awGetProjection(int32_t w) { return slotOf(w) >= 0 ? T().viewOptions[w - 1][0] : 0; }
int32_t awGetDimension(int32_t w) { return slotOf(w) >= 0 ? T().viewOptions[w - 1][1] : 0; }

int32_t awFuncDefault0(int32_t func)
{
    const FunctionRow* row = functionRow(func);
    return row ? row->options[0] : 0;
}

int32_t awGetWinDb(int32_t w) { return slotOf(w) >= 0 ? T().drawingSlot[w - 1] : 0; }

int32_t awBuildProjection(int32_t n)
{
    if (slotOf(n) < 0) return 0;
    WindowTable& t = T();
    const int i = n - 1;
    const int32_t savedErr = azerr;
    const bool clone = exists(n) && awCheckWin(n) == 1;
    azerr = savedErr;
    const auto& r = t.clientRect[i];
    // An empty client rectangle leaves the stored projection as it is.
    if (r[0] >= r[2] || r[3] >= r[1]) return 0;
    std::array<double, 4> e = t.viewExtents[i];
    const int32_t sheet = t.parentWin[i];
    if (sheet > 0 && slotOf(sheet) >= 0) {
        const auto& q = t.subViewPlacement[i];
        const auto& s = t.viewExtents[sheet - 1];
        // Widens a sub-view's extents to span its whole sheet window, k being view units per sheet
        // unit. Extents -5 to 5 placed at 10 to 30 on a sheet running from 0 to 100 give k = 0.5
        // and new extents of -10 to 40.
        if (q[2] != q[0]) {
            const double k = (e[2] - e[0]) / (q[2] - q[0]);
            e = {e[0] - (q[0] - s[0]) * k, e[1] - (q[1] - s[1]) * k, e[2] + (s[2] - q[2]) * k, e[3] + (s[3] - q[3]) * k};
        }
    }
    if (!clone) {
        // The depth range holds view z values, negative in front of the eye, while ortho and
        // frustum want distances.
        const double nearZ = -t.depthRange[i][0];
        double farZ = -t.depthRange[i][1];
        if (t.viewOptions[i][0] == 2) {
            frustum(e, nearZ, farZ, t.projMatrix[i].data());
        } else {
            if (t.viewOptions[i][1] == 2 && t.viewOptions[i][2] == 3 && t.kind[i] != 1)
                farZ = -(t.depthRange[i][1] - 10);
            ortho(e, nearZ, farZ, t.projMatrix[i].data());
        }
        const int32_t before = azerr;
        m_a6ti44(t.projMatrix[i].data(), t.projInverse[i].data());
        azerr = before;
    }
    if (n == awGlWin && t.clipMode[i] == 1) awReselectGL(n, awGlOwner == n ? 0 : awGlOwner);
    return 0;
}
