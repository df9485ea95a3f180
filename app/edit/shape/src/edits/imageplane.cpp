// The image-plane edit: a rectangular plane figure shown with handles on
// its corners and edges; a corner or edge dragged scales it about the
// opposite corner or edge middle, a drag inside moves it. Each change is
// one operation merged into the previous one of the same caption, and the
// plane stays in edit until the user leaves.
//
// States: picking (no plane) -> plane in edit (handles shown) -> dragging a
// handle or the plane -> plane in edit again with the figure read anew.
//
// Invariants
//  - Every way out removes the handles and the drag's overlay and puts
//    back the event switches, overlay mode, height constraint and the
//    guidance line it found.
//  - A press and release on one pixel changes nothing.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "db/readsettings.h"
#include "db/stream.h"
#include "db/transform.h"
#include "edit/outlines.h"
#include "edit/inputhooks.h"
#include "edit/edithooks.h"
#include "edit/notice.h"
#include "edits_internal.h"
#include "forms/guidance.h"
#include "hlwa6/loopdiv.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/height.h"
#include "shape/imageplane.h"
#include "shell/undo.h"
#include "solid/measure.h"
#include "solid/outline.h"
#include "view/capture.h"
#include "view/drawmode.h"
#include "view/inputsettings.h"
#include "view/table.h"
#include "window/events.h"

namespace kv::shape::plane {
namespace {

using kv::db::EC;

constexpr int32_t kPicks = 20;
constexpr int32_t kOutlineArea = 1000;
constexpr int32_t kHandles = 8;

// Anchor (fixed point) and dragged point of each handle as corner indices:
// a corner by itself, an edge middle by the pair of corners it lies
// between.
struct Anchor {
    int32_t a1, a2, d1, d2;
};
constexpr std::array<Anchor, kHandles> kAnchors = {{
    {2, 2, 0, 0},  // corner P0 about P2
    {3, 3, 1, 1},
    {0, 0, 2, 2},
    {1, 1, 3, 3},
    {2, 3, 0, 1},  // edge P0P1 about the middle of P2P3
    {3, 0, 1, 2},
    {0, 1, 2, 3},
    {1, 2, 3, 0},
}};

using P3 = std::array<double, 3>;

P3 sub(const P3& a, const P3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const P3& a, const P3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double len(const P3& a) { return std::sqrt(dot(a, a)); }
P3 mid(const P3& a, const P3& b) { return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}; }

// The plane in edit: its corners and local frame.
struct Plane {
    int32_t figure = 0;
    P3 p[4] = {};
    P3 u = {}, v = {}, n = {};
    double w = 0, h = 0;
    std::vector<double> outline;  // the closed polyline element

    P3 corner(int32_t i, int32_t j) const { return i == j ? p[i] : mid(p[i], p[j]); }
    // Local (x, y) of a model point.
    std::array<double, 2> local(const P3& q) const
    {
        const P3 d = sub(q, p[0]);
        return {dot(d, u), dot(d, v)};
    }
};

// The figure's outline as a rectangle; false when it is not one.
bool planeOf(int32_t figure, Plane& out)
{
    int32_t mode = 0;
    a7GetAttrMode(&mode);
    a7SetAttrMode(1);
    std::vector<double> stream;
    const bool read = kv::shape::edits::readFigure(figure, stream);
    a7SetAttrMode(mode);
    if (!read) return false;
    std::vector<double> outline(kOutlineArea);
    int32_t written = 0;
    for (;;) {
        const int32_t r = a8gtl(stream.data(), static_cast<int32_t>(stream.size()), outline.data(),
                                static_cast<int32_t>(outline.size()), &written);
        if (r == 0) break;
        if (r != 1 || outline.size() >= 300000) return false;
        outline.resize(outline.size() + kOutlineArea);
    }
    if (written < 1 || !kv::db::elementFits(outline.data(), written, 0)) return false;
    const int32_t code = kv::db::headerCode16(outline.data());
    if (code != EC::ClosedPolyline && code != kv::db::to2DCode(EC::ClosedPolyline)) return false;
    const int32_t d = kv::db::dimOf(code);
    const int32_t count = kv::db::headerCount(outline.data());
    if (count < 4 * d || count % d != 0 || 1 + count > written) return false;
    std::vector<double> reduced(static_cast<size_t>(count) + 1);
    int32_t kept = 0;
    const double* pts = outline.data() + 1;
    if (d == 3) m_a63lelns(pts, count / 3, reduced.data() + 1, &kept);
    else m_a6lelns(pts, count / 2, reduced.data() + 1, &kept);
    if (kept < 4) return false;
    reduced[0] = kv::db::makeHeader(code, kept * d);
    int32_t notRect = 1;
    a8IsRect(reduced.data(), &notRect);
    if (notRect != 0) return false;
    out = Plane{};
    out.figure = figure;
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t c = 0; c < 3; ++c) out.p[i][c] = c < d ? reduced[size_t(1 + i * d + c)] : 0.0;
    const P3 e1 = sub(out.p[1], out.p[0]), e2 = sub(out.p[2], out.p[1]);
    out.w = len(e1);
    out.h = len(e2);
    if (out.w <= 0 || out.h <= 0) return false;
    for (int c = 0; c < 3; ++c) {
        out.u[c] = e1[c] / out.w;
        out.v[c] = e2[c] / out.h;
    }
    out.n = {out.u[1] * out.v[2] - out.u[2] * out.v[1], out.u[2] * out.v[0] - out.u[0] * out.v[2],
             out.u[0] * out.v[1] - out.u[1] * out.v[0]};
    // The outline drawn while dragging: the four corners, always in 3D.
    out.outline = {kv::db::makeHeader(EC::ClosedPolyline, 12)};
    for (const P3& q : out.p) out.outline.insert(out.outline.end(), q.begin(), q.end());
    return true;
}

class Edit {
public:
    Edit(int32_t* figure, int32_t* window, int32_t* event, int32_t* picked)
        : figure_(figure), window_(window), event_(event), picked_(picked)
    {
        *picked_ = 0;
        mySetMotionEvents(1);
        mySetButtonUpEvents(1);
        aosdmd(0);
        aqGetHeightMode(&heightMode_);
        aqGetHeightState(&heightState_, heightRecord_);
        freeHeight();
        azmGuidePush();
    }
    ~Edit()
    {
        removeOverlay();
        removeHandles();
        aqSetHeightMode(heightMode_);
        aqSetHeightState(heightState_, heightRecord_);
        azmGuideClear();
        azmGuidePop();
    }
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

    int32_t run();

private:
    enum class Go { On, End, Failed };

    static void freeHeight()
    {
        const double none[6] = {};
        aqSetHeightMode(1);
        aqSetHeightState(1, none);
    }
    void constrain()
    {
        const double plane[6] = {plane_.p[0][0], plane_.p[0][1], plane_.p[0][2],
                                 plane_.n[0],    plane_.n[1],    plane_.n[2]};
        aqSetHeightMode(2);
        aqSetHeightState(3, plane);
    }
    int32_t wait(bool snap, int32_t* keys, int32_t* n, double* point)
    {
        const kv::edit::InputHooks& in = kv::edit::inputHooks();
        *n = 0;
        const int32_t st = snap ? in.aqPointSnap(window_, event_, point)
                                : in.aqPick(window_, event_, point, keys, kPicks, n);
        *n = std::clamp(*n, 0, kPicks);
        return st;
    }
    bool escOrEnter() const
    {
        if (*event_ != 30) return false;
        const int32_t key = kv::edit::inputHooks().eventKey();
        return key == 27 || key == 13;
    }
    void showHandles();
    void removeHandles()
    {
        for (int32_t& id : handles_) {
            if (id != 0) kv::edit::editInputHooks().aodelp(&id, 1);
            id = 0;
        }
    }
    void showOverlay(const std::vector<double>& s)
    {
        removeOverlay();
        b0OutlineAdd(s.data(), static_cast<int32_t>(s.size()), &overlay_);
    }
    void removeOverlay()
    {
        if (overlay_ != 0) b0OutlineErase(overlay_);
        overlay_ = 0;
    }
    // A model point onto the plane along the window's view ray.
    bool onPlane(const double* point, P3& out) const
    {
        const double plane[6] = {plane_.p[0][0], plane_.p[0][1], plane_.p[0][2],
                                 plane_.n[0],    plane_.n[1],    plane_.n[2]};
        double q[3] = {};
        if (aqViewToPlane(-*window_, plane, point, 1, q) != 0) return false;
        out = {q[0], q[1], q[2]};
        return true;
    }
    double factor(int32_t handle, const P3& cursor) const;
    int32_t handleAt(const P3& pressed) const;
    bool inside(const P3& pressed) const
    {
        const auto l = plane_.local(pressed);
        const double e = kv::shape::edits::eps();
        return l[0] >= -e && l[0] <= plane_.w + e && l[1] >= -e && l[1] <= plane_.h + e;
    }
    Go pickPlane();
    Go handleLoop();
    Go drag(int32_t handle, const P3& pressed, const double* pressedRaw);

    int32_t* figure_;
    int32_t* window_;
    int32_t* event_;
    int32_t* picked_;
    Plane plane_;
    std::array<int32_t, kHandles> handles_ = {};
    int32_t overlay_ = 0, status_ = 0;
    int32_t heightMode_ = 1, heightState_ = 1;
    double heightRecord_[6] = {};
    kv::shape::edits::SavedInputState saved_;
    kv::WorkLevel level_{"b0TPlanEdit"};
};

void Edit::showHandles()
{
    removeHandles();
    const kv::edit::EditInputHooks& s = kv::edit::editInputHooks();
    double colour[3] = {kv::db::makeHeader(EC::Colour, 2), kv::db::intPair(1, 127), 0};
    for (int32_t i = 0; i < 4; ++i) {
        double h[9] = {};
        h[0] = kv::db::makeHeader(EC::Marker, 1);
        kv::db::setLowInt(&h[1], 1);
        kv::db::setHighFloat(&h[1], 2.0f);
        std::copy(colour, colour + 3, h + 2);
        h[5] = kv::db::makeHeader(EC::Point, 3);
        std::copy(plane_.p[i].begin(), plane_.p[i].end(), h + 6);
        s.aoTempShowPreview(h, 9, &handles_[size_t(i)]);
    }
    for (int32_t i = 0; i < 4; ++i) {
        double h[14] = {};
        h[0] = kv::db::makeHeader(EC::LineType, 1);
        h[1] = kv::db::intPair(1, 0);
        std::copy(colour, colour + 3, h + 2);
        h[5] = kv::db::makeHeader(EC::LineWidth, 1);
        kv::db::setLowFloat(&h[6], 1.0f);
        kv::db::setHighInt(&h[6], 0);
        h[7] = kv::db::makeHeader(EC::Segment, 6);
        const P3& a = plane_.p[i];
        const P3& b = plane_.p[(i + 1) % 4];
        std::copy(a.begin(), a.end(), h + 8);
        std::copy(b.begin(), b.end(), h + 11);
        s.aoTempShowPreview(h, 14, &handles_[size_t(4 + i)]);
    }
}

double Edit::factor(int32_t handle, const P3& cursor) const
{
    const Anchor& k = kAnchors[size_t(handle)];
    const auto a = plane_.local(plane_.corner(k.a1, k.a2));
    const auto d = plane_.local(plane_.corner(k.d1, k.d2));
    const auto c = plane_.local(cursor);
    const double dirX = d[0] - a[0], dirY = d[1] - a[1];
    double dx = c[0] - a[0], dy = c[1] - a[1];
    // Dragged past the anchor: the plane is not turned over, only made small.
    if (dx * dirX <= 0) dx = 0.1 * plane_.w;
    if (dy * dirY <= 0) dy = 0.1 * plane_.h;
    dx = std::fabs(dx);
    dy = std::fabs(dy);
    if (handle == 4 || handle == 6) return dy / plane_.h;
    if (handle == 5 || handle == 7) return dx / plane_.w;
    return std::max(dx / plane_.w, dy / plane_.h);
}

// The handle under a press on the plane, -1 for none: the pick never
// returns the handles, being temporary previews, so the press is measured
// against their points with the pick's own aperture.
int32_t Edit::handleAt(const P3& pressed) const
{
    const int32_t w = -*window_;
    const double scale = kv::view::exists(w) ? kv::view::table().viewScale[size_t(w - 1)] : 0.0;
    const double aperture = bwPickAperture / (scale > 0 ? scale : 1.0);
    for (int32_t i = 0; i < kHandles; ++i) {
        const Anchor& k = kAnchors[size_t(i)];
        if (len(sub(pressed, plane_.corner(k.d1, k.d2))) <= aperture) return i;
    }
    return -1;
}

Edit::Go Edit::pickPlane()
{
    for (;;) {
        std::vector<int32_t> candidates;
        if (*figure_ > 0) {
            candidates.push_back(*figure_);
        } else {
            kv::shape::edits::guide(86);
            for (;;) {
                int32_t keys[kPicks] = {}, n = 0;
                double point[3] = {};
                if (const int32_t st = wait(false, keys, &n, point); st != 0) {
                    status_ = st;
                    return Go::Failed;
                }
                const int32_t e = *event_;
                if (e == 999 || e == 3 || (e == 30 && escOrEnter())) return Go::End;
                if (*window_ >= 0) {
                    if (e == 10) continue;
                    return Go::End;
                }
                if (e != 1 || n < 1) continue;
                candidates.assign(keys, keys + n);
                break;
            }
        }
        for (const int32_t c : candidates)
            if (c > 0 && planeOf(c, plane_)) {
                *figure_ = c;
                showHandles();
                return Go::On;
            }
        *figure_ = 0;
    }
}

Edit::Go Edit::drag(int32_t handle, const P3& pressed, const double* pressedRaw)
{
    if (!kv::shape::edits::leftButtonHeld()) return Go::On;
    constrain();
    const auto lift = [&] {
        removeOverlay();
        freeHeight();
    };
    double point[3] = {};
    std::vector<double> shown(plane_.outline.size());
    const Anchor* k = handle >= 0 ? &kAnchors[size_t(handle)] : nullptr;
    const P3 anchor = k ? plane_.corner(k->a1, k->a2) : P3{};
    for (;;) {
        int32_t keys[kPicks] = {}, n = 0;
        if (const int32_t st = wait(true, keys, &n, point); st != 0) {
            lift();
            status_ = st;
            return Go::Failed;
        }
        const int32_t e = *event_;
        if (e == 999 || *window_ >= 0) {
            lift();
            return Go::End;
        }
        if (e == 3 || (e == 30 && escOrEnter())) {
            lift();
            return Go::On;
        }
        P3 cursor{};
        const bool at = onPlane(point, cursor);
        if (e == 10 || e == -1) {
            if (!at) continue;
            const int32_t words = static_cast<int32_t>(plane_.outline.size());
            if (k) {
                const double cf[4] = {anchor[0], anchor[1], anchor[2], factor(handle, cursor)};
                a7Scale(cf, plane_.outline.data(), words, shown.data());
            } else {
                const double vec[3] = {cursor[0] - pressed[0], cursor[1] - pressed[1], cursor[2] - pressed[2]};
                a7Translate(vec, plane_.outline.data(), words, shown.data());
            }
            showOverlay(shown);
            continue;
        }
        if (e != 4) {
            if (kv::shape::edits::leftButtonHeld()) continue;
            lift();
            return Go::On;
        }
        lift();
        if (!at) return Go::On;
        const double pair[6] = {pressedRaw[0], pressedRaw[1], pressedRaw[2], point[0], point[1], point[2]};
        int32_t apart = 0;
        awPointsApart(-*window_, pair, 1, &apart);
        if (apart != 1) return Go::On;
        // The change is drawn in the back buffer and shown whole.
        kv::shape::edits::drawBracket(true);
        removeHandles();
        double transform[4] = {};
        int32_t mode = 1;
        if (k) {
            mode = 4;
            transform[0] = anchor[0];
            transform[1] = anchor[1];
            transform[2] = anchor[2];
            transform[3] = factor(handle, cursor);
            undo_begin("変形-イメージ面拡大・縮小");
        } else {
            for (int c = 0; c < 3; ++c) transform[c] = cursor[c] - pressed[c];
            undo_begin("変形-イメージ面移動");
        }
        if (B0CEE4(&plane_.figure, 1, mode, transform) != 0) undo_abort();
        else undo_end_merge();
        const bool still = planeOf(plane_.figure, plane_);
        if (still) showHandles();
        kv::shape::edits::drawBracket(false);
        // The handles taken away leave their old place to a partial
        // repaint that misses the figure drawn anew over it.
        awRedrawAllC();
        if (!still) {
            *figure_ = 0;
            return Go::End;
        }
        return Go::On;
    }
}

Edit::Go Edit::handleLoop()
{
    for (;;) {
        kv::shape::edits::guide(30);
        int32_t keys[kPicks] = {}, n = 0;
        double point[3] = {};
        if (const int32_t st = wait(false, keys, &n, point); st != 0) {
            status_ = st;
            return Go::Failed;
        }
        const int32_t e = *event_;
        if (e == 999) return Go::End;
        if (e == 3) {
            *event_ = -1;
            return Go::End;
        }
        if (e == 30 && escOrEnter()) {
            removeHandles();
            *figure_ = 0;
            return Go::End;
        }
        if (e == 7) continue;
        if (e != 1) continue;
        if (*window_ >= 0) return Go::End;
        // A press is measured on the plane first: a plan window picks a
        // face only by its edges, so a press inside picks nothing.
        P3 pressed{};
        const bool at = onPlane(point, pressed);
        const int32_t handle = at ? handleAt(pressed) : -1;
        if (handle < 0 && !(at && inside(pressed))) {
            if (n < 1) {
                removeHandles();
                *figure_ = 0;
                return Go::End;
            }
            if (!at) continue;
            *picked_ = keys[0];
            return Go::End;
        }
        const Go g = drag(handle, pressed, point);
        if (g != Go::On) return g;
        if (*figure_ == 0) return Go::End;
    }
}

int32_t Edit::run()
{
    if (pickPlane() != Go::On) return status_ != 0 ? kv::fail(3) : 0;
    const Go g = handleLoop();
    if (g == Go::Failed) return kv::fail(3);
    return 0;
}

}  // namespace
}  // namespace kv::shape::plane

extern "C" int32_t b0TPlanEdit(int32_t* figure, int32_t* window, int32_t* event, int32_t* picked)
{
    kv::shape::plane::Edit edit(figure, window, event, picked);
    return edit.run();
}
