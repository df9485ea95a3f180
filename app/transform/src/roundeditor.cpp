// The circle, polygon and sphere editor of the transform mode: a centre, a
// radius and a reference point, moved, resized and turned.
#include <cmath>
#include <cstring>

#include "editorloop.h"
#include "figgen/params.h"
#include "figset/hatchset.h"
#include "figset/params.h"
#include "forms/messages.h"
#include "graphics/expand.h"
#include "graphics/pointtest.h"
#include "hlwa6/line3.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "transform/context.h"
#include "transform/highlight.h"
#include "transform/shapeeditors.h"
#include "view/transform.h"
#include "words.h"

namespace kv::transform {
namespace {

// Compared with the element code modulo 10000, so 10 and 10010 are both a circle.
constexpr int32_t kCircle = 10, kPolygon = 124, kSphere = 128;

// press finds which handle was hit, update lets change rewrite the element in place and shows the
// result, and finish passes the reference point's displacement to settle. The element holds the
// reference point, the centre and the radius in that order, with a normal or axis after them in
// 3D, and change keeps the reference point and the radius in step.
class RoundEditor : public HandleLoop {
public:
    explicit RoundEditor(const EditorCall& c) : HandleLoop(c) {}

private:
    int32_t words() const { return highInt(el()) + 1; }
    // In 3D the reference point is at words 1 to 3, the centre at 4 to 6, the radius at 7 and N at
    // 8 to 10; in 2D they are at 1 to 2, 3 to 4 and 5, with no N.
    double* P() const { return el() + 1; }
    double* C() const { return el() + 1 + axes_; }
    double* r() const { return el() + 1 + 2 * axes_; }
    double* N() const { return el() + 8; }
    double length(const double* a, const double* b) const { return std::sqrt(dist2(a, b, axes_)); }

    bool setup() override;
    Next press() override;
    Next update(bool release) override;
    Next finish() override;
    void cancelled() override;
    // Keeps the reference point from before a parameter change; finish needs it to work out how
    // far the change moved it.
    void beforeParam() override { copyWords(paramP_, P(), axes_); }
    // Typed coordinates suit the reference point (1) and the centre (3); for kinds 4 and 5 change
    // closes the entry panel.
    bool typedAllowed() const override { return hitKind_ == 1 || hitKind_ == 3; }

    bool change();
    bool scalePolygon();
    bool sphereAxis();

    int32_t code_ = 0, hitKind_ = 0, window_ = 1;
    double* outline_ = nullptr;
    double* preview_ = nullptr;
    int32_t outlineRoom_ = 0;
    double last_[3] = {}, savedP_[3] = {}, paramP_[3] = {};
};

bool RoundEditor::setup()
{
    code_ = lowInt(el()) % 10000;
    // The last word each form needs: N ends at word 10 in 3D, the radius is word 5 in 2D.
    const int32_t least = axes_ == 3 ? 10 : 5;
    bool ok = highInt(el()) >= least && (code_ != kSphere || axes_ == 3);
    if (ok && code_ == kPolygon) {
        const double sides = el()[axes_ == 3 ? 11 : 6];
        ok = highInt(el()) >= least + 1 && sides >= 3 && sides <= 100000;
        // Room for the outline with its closing corner and a spare point.
        outlineRoom_ = ok ? (static_cast<int32_t>(sides) + 2) * axes_ + 4 : 0;
        ok = ok && m_adgwbd(outlineRoom_, &outline_) == 0;
    }
    // Beyond the element, the preview needs a header and two points for the radius line: 7 more
    // words in 3D, 5 in 2D.
    if (!ok || m_adgwbd(words() + 2 * axes_ + 1, &preview_) != 0) {
        *c_.event = -1;
        *c_.source = 0;
        result_ = 2;
        return false;
    }
    return true;
}

HandleLoop::Next RoundEditor::press()
{
    int32_t word = 0, kind = 0;
    if (aeTestPointOnElement(c_.point, el(), &word, &kind) != 0 || kind == 0) return Next::Wait;
    if (kind == 7) {
        result_ = 3;
        return Next::Leave;
    }
    if (kind != 1 && kind != 3 && kind != 4 && kind != 5) return Next::Wait;
    hitKind_ = kind;
    // A source that is not negative names no window, so the one used before stays.
    if (*c_.source < 0) window_ = -*c_.source;
    startAction();
    std::memcpy(grab_, c_.point, sizeof grab_);
    std::memcpy(current_, c_.point, sizeof current_);
    std::memcpy(last_, c_.point, sizeof last_);
    copyWords(savedP_, P(), axes_);
    if (axes_ == 3) {
        double normal[3] = {0, 0, 1};
        int32_t hold = 0;
        // The centre moves in the window's work plane; the other handles stay in the plane given
        // by the figure's own N.
        if (kind == 3) {
            bqInput()->workPlaneNormal(window_, normal);
            hold = 1;
        } else {
            std::memcpy(normal, N(), sizeof normal);
            hold = kind == 1 && code_ == kSphere ? 1 : 0;
        }
        heightOnPlane(C(), normal);
        aqSetHoldFlag(hold);
    }
    return Next::Ask;
}

// The sphere's axis at right angles to its radius direction, in the plane
// of the work plane's normal; the window's x direction when they are one.
bool RoundEditor::sphereAxis()
{
    double direction[3] = {}, axis[3] = {};
    for (int k = 0; k < 3; ++k) direction[k] = C()[k] - c_.point[k];
    // The result is built in a separate array and copied on success, so a failed cross product
    // does not touch N.
    if (apPlaneCross(window_, direction, axis) == 0) {
        std::memcpy(N(), axis, sizeof axis);
        return true;
    }
    const double x[3] = {1, 0, 0};
    awViewToModelVec(window_, x, 1, system_, N());
    return true;
}

// The polygon scaled about its centre so that its outline passes through
// the cursor along the ray from the centre; false when nothing changes.
bool RoundEditor::scalePolygon()
{
    int32_t written = 0;
    // Fewer than seven words cannot hold a header and two 3D points. Result 1 tells update to
    // leave the editor instead of carrying on with the drag.
    if (agExpand(el(), words(), outline_, outlineRoom_, &written) != 0 || written < 1 + 2 * 3) {
        m_azerr(1);
        result_ = 1;
        return false;
    }
    const double* c = C();
    double ray[6] = {c[0], c[1], c[2]};
    // The ray is a segment stretched 10000 times, so that a cursor close to the centre still
    // reaches the outline: 0.01 away becomes 100.
    for (int k = 0; k < 3; ++k) ray[3 + k] = c[k] + (c_.point[k] - c[k]) * 10000;
    const int32_t points = highInt(outline_) / 3;
    const double* first = outline_ + 1;
    auto crossing = [&](int32_t i, double* at) {
        const double* a = first + 3 * i;
        // The remainder joins the last point to the first again.
        const double* b = first + 3 * ((i + 1) % points);
        double edge[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
        int32_t kind = 0, onRay = 9, onEdge = 9;
        if (m_a63cc1(ray, edge, at, &kind) != 0 || kind != 1) return false;
        if (m_a63cn3(at, ray, &onRay) != 0 || m_a63cn3(at, edge, &onEdge) != 0) return false;
        // Values from -1 to 1 count as on the segment. The starting value 9 lies outside that
        // range, so an answer that was not set counts as a miss.
        return onRay >= -1 && onRay <= 1 && onEdge >= -1 && onEdge <= 1;
    };
    double at[3] = {};
    int32_t i = 0;
    while (i < points && !crossing(i, at)) ++i;
    // A crossing at the centre itself would make the division below run towards infinity.
    if (i == points || dist2(at, c, 3) <= tolerance2_) return false;
    // With the outline crossed 4 from the centre and the cursor at 6, the factor is 1.5 and a
    // radius of 10 becomes 15. The reference point is then set from the outline's first corner
    // with the same factor.
    const double f = std::sqrt(dist2(c_.point, c, 3) / dist2(at, c, 3));
    *r() *= f;
    for (int k = 0; k < 3; ++k) P()[k] = c[k] + (first[k] - c[k]) * f;
    return true;
}

// The update of the grabbed handle; false when it leaves the figure as it
// was (too short a radius or direction, no crossing).
bool RoundEditor::change()
{
    const int32_t d = axes_;
    double* p = P();
    double* c = C();
    // Gives the direction between two points, or false when they are too close together to have
    // one; the length is checked before the division.
    auto unitFrom = [&](const double* from, const double* to, double* u) {
        const double len = length(from, to);
        if (len < tolerance_) return false;
        for (int k = 0; k < d; ++k) u[k] = (to[k] - from[k]) / len;
        return true;
    };
    double u[3] = {};
    switch (hitKind_) {
    case 1: {
        bqOpenEntryPanel(d);
        entryValues(c_.point);
        const double len = length(c, c_.point);
        // Tested before anything is written, so a radius that is too short leaves the figure
        // whole.
        if (len < tolerance_) return false;
        copyWords(p, c_.point, d);
        *r() = len;
        if (code_ == kSphere) sphereAxis();
        return true;
    }
    case 3:
        bqOpenEntryPanel(d);
        entryValues(c_.point);
        for (int k = 0; k < d; ++k) {
            // The reference point is moved before the centre is overwritten, since the shift is
            // taken from the old centre: a centre going from 10 to 12 takes a reference point at
            // 15 to 17.
            p[k] += c_.point[k] - c[k];
            c[k] = c_.point[k];
        }
        return true;
    case 4: {
        bqCloseEntryPanel();
        // A 3D polygon is fitted to the cursor by its outline; the other figures take the cursor's
        // distance from the centre as the radius.
        if (code_ == kPolygon && d == 3) return scalePolygon();
        // The direction is taken before the point moves: with the centre at the origin and the
        // point at (3, 4), a distance of 10 gives (6, 8).
        if (!unitFrom(c, p, u)) return false;
        const double len = length(c, c_.point);
        if (len < tolerance_) return false;
        *r() = len;
        for (int k = 0; k < d; ++k) p[k] = c[k] + u[k] * len;
        return true;
    }
    case 5:
        bqCloseEntryPanel();
        if (!unitFrom(c, c_.point, u)) return false;
        // Turns the figure with its radius kept: radius 5 and a cursor at (0, 8) from the centre
        // put the point at (0, 5).
        for (int k = 0; k < d; ++k) p[k] = c[k] + u[k] * *r();
        return true;
    default: return false;
    }
}

HandleLoop::Next RoundEditor::update(bool release)
{
    if (!change()) {
        if (result_ == 1) {
            *c_.event = -1;
            *c_.source = 0;
            return Next::Leave;
        }
        // During the drag a position that cannot be used is passed over, so the cursor may cross
        // the centre; on release it is reported and the action cancelled.
        if (!release) return Next::Ask;
        azmShowError("bqh124", 10106, 1);
        return Next::Cancel;
    }
    const int32_t d = axes_;
    int32_t n = words();
    copyWords(preview_, el(), n);
    // The line from centre to reference point is left out for a sphere and while a polygon is
    // being resized.
    const bool radiusLine = code_ != kSphere && (hitKind_ != 4 || code_ == kCircle);
    if (radiusLine) {
        preview_[n] = makeHeader(d == 3 ? 5 : 10005, 2 * d);
        copyWords(preview_ + n + 1, C(), d);
        copyWords(preview_ + n + 1 + d, P(), d);
        n += 2 * d + 1;
    }
    refreshValues();
    if (release) return Next::Finish;
    showBand(preview_, n);
    return Next::Ask;
}

HandleLoop::Next RoundEditor::finish()
{
    const int32_t d = axes_;
    if (action_ == 0 && clicked()) return Next::Cancel;
    double displacement[3] = {};
    if (action_ == 2) {
        std::memcpy(current_, c_.point, sizeof current_);
        // A change from the parameter table has no cursor travel, so the shift is taken from the
        // point beforeParam kept.
        for (int k = 0; k < d; ++k) displacement[k] = P()[k] - paramP_[k];
    } else {
        // Worked out before last_ is moved on to the new point.
        for (int k = 0; k < d; ++k) displacement[k] = c_.point[k] - last_[k];
        std::memcpy(last_, c_.point, sizeof last_);
        std::memcpy(current_, c_.point, sizeof current_);
        // A drag carries the enclosing elements with the reference point.
        if (action_ == 0)
            for (int k = 0; k < d; ++k) displacement[k] = P()[k] - savedP_[k];
    }
    copyWords(savedP_, P(), d);
    return settle(displacement, 1);
}

void RoundEditor::cancelled()
{
    // Takes the reference point as the element now has it, so the next shift does not start from
    // the cancelled action.
    copyWords(savedP_, P(), axes_);
    if (rehighlight_) bqyodp(c_.stream, *c_.length, 1);
    rehighlight_ = false;
    refreshValues();
}

}  // namespace
}  // namespace kv::transform

extern "C" int32_t bqh124(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                          int32_t* source, int32_t* event, double* point, int32_t* pickedId)
{
    // Declared first, so it outlasts the editor; outline_ and preview_, taken while it is open,
    // are not given back by the class itself.
    kv::WorkLevel level("bqh124");
    kv::transform::RoundEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
    return e.run();
}
