// Boxed-text placement: the text's position, its direction by a drag and
// the opposite corner of its box, with the text and its frame previewed.
//
// Invariants
//  - Only the text's frame and box sizes change, and only in the work copy
//    until the placement ends.
//  - A box size the text settings lock is never changed by the points.
#include <cmath>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "figgen/hooks.h"
#include "figgen/placement.h"
#include "figgen/services.h"
#include "figset/settings.h"
#include "genframe.h"
#include "leaderpanel.h"
#include "graphics/api.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"
#include "inputs.h"
#include "window/events.h"

namespace kv::figgen {
namespace {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::makeHeader;

constexpr double kPi = 3.14159265358979323846;
constexpr char kRoutine[] = "apmojbbox";

// Where the frame and the box sizes of a text element lie; false when the
// element cannot hold them.
struct TextLayout {
    int32_t frame = 0, dims = 3, box = 0;
    int32_t reference = 5;
};

// Fills t with offsets in doubles from the start of the element. A planar boxed text whose high
// integer is 3 has its frame at 5 and, six doubles on, its box at 11; its header must then count
// at least 13. Codes 47 and 10047 pass without box sizes, so a caller must check the code before
// touching text[t.box].
bool layoutOf(const double* text, int32_t words, TextLayout& t)
{
    if (words < 2 || !kv::db::elementFits(text, words, 0)) return false;
    const int32_t code = headerCode16(text);
    if (code != 44 && code != 10044 && code != 47 && code != 10047) return false;
    t.dims = code > 10000 ? 2 : 3;
    const int64_t a = kv::db::highInt(text + 1);
    if (a < 0) return false;
    t.frame = static_cast<int32_t>(a + 2);
    t.box = t.frame + (t.dims == 3 ? 12 : 6);
    unsigned char ref = 0;
    std::memcpy(&ref, reinterpret_cast<const char*>(text) + 18, 1);
    // Reference positions run 1 to 9; another value counts as 5, the middle of the box.
    t.reference = ref >= 1 && ref <= 9 ? ref : 5;
    const bool boxed = code == 44 || code == 10044;
    return int64_t{t.box} + (boxed ? 2 : 0) <= headerCount(text);
}

double eps() { double e = 0; m_a6z7eg(&e); return e; }

void cross(const double* a, const double* b, double* out)
{
    // All three components are worked out before out is written, so out may be one of the inputs.
    const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    out[0] = x, out[1] = y, out[2] = z;
}

bool unit(double* v)
{
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // The negated test also catches NaN. On false v is left as it was.
    if (!(l > 0) || !std::isfinite(l)) return false;
    for (int i = 0; i < 3; ++i) v[i] /= l;
    return true;
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The work plane's X turned about its Z by the text angle.
void textDirection(const double* plane, double* out)
{
    // A plane holds its origin, X, Y and Z in threes, so X starts at 3 and Z at 9. If Z has no
    // length, X is handed back unturned.
    for (int i = 0; i < 3; ++i) out[i] = plane[3 + i];
    const double angle = double(TextSettings.textAngle) * kPi / 180.0;
    if (angle == 0) return;
    double z[3] = {plane[9], plane[10], plane[11]};
    if (unit(z)) turnVector(z, angle, out);
}

}  // namespace
}  // namespace kv::figgen

using namespace kv::figgen;

// Mode 2 points X from p1 to p2, mode 3 also sizes the box by p3, and other modes keep the work
// plane's axes at p1. p2 is read in modes 2 and 3 and p3 in mode 3 alone, so they may be null
// otherwise. Each return of 1 comes before the first write to text or the settings, so a rejected
// point leaves both as they were.
int32_t apTextBoxFrame(int32_t mode, int32_t window, const double* p1, const double* p2, const double* p3,
                       double* text, int32_t words)
{
    TextLayout t;
    if (words < 1 || !layoutOf(text, words, t)) return 1;
    double plane[12];
    workPlaneOf(window, plane);
    double f[12];
    for (int i = 0; i < 3; ++i) {
        f[i] = p1[i];
        f[3 + i] = plane[3 + i];
        f[6 + i] = plane[6 + i];
        f[9 + i] = plane[9 + i];
    }
    const double e = eps(), e2 = e * e;
    double* x = f + 3;
    double* y = f + 6;
    double* z = f + 9;
    if (mode == 2 || mode == 3) {
        double r[3] = {p2[0] - p1[0], p2[1] - p1[1], t.dims == 3 ? p2[2] - p1[2] : 0};
        // Lengths are compared squared, and the negated form turns away NaN as well as points that
        // coincide.
        if (!(dot(r, r) > e2)) return 1;
        for (int i = 0; i < 3; ++i) x[i] = r[i];
        unit(x);
        if (t.dims == 2) {
            // The planar Y is X turned a quarter turn to the left: X (0.6, 0.8) gives Y (-0.8,
            // 0.6).
            y[0] = -x[1], y[1] = x[0], y[2] = 0;
        } else if (mode == 2) {
            // The foot of p2 on the plane through p1 along Z.
            double n[3] = {z[0], z[1], z[2]};
            unit(n);
            const double h = dot(r, n);
            const double foot[3] = {r[0] - h * n[0], r[1] - h * n[1], r[2] - h * n[2]};
            // With p2 straight along Z from p1 the foot vanishes and Z x X would have no length,
            // so the work plane's own Y is kept. Z is then taken again from X and Y, which tilts
            // the frame when p2 lies off the plane.
            if (dot(foot, foot) > e2) {
                cross(z, x, y);
                unit(y);
            }
            cross(x, y, z);
            unit(z);
        } else {
            const double d[3] = {p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
            const double dx = dot(d, x);
            // The squared length of d less its squared part along X is the squared distance of p3
            // from the text line. For d (3, 4, 0) and X (1, 0, 0) that is 25 - 9 = 16. A p3 on the
            // line spans no plane and is rejected.
            if (!(dot(d, d) > e2) || !(dot(d, d) - dx * dx > e2)) return 1;
            const double before[3] = {z[0], z[1], z[2]};
            cross(x, d, z);
            unit(z);
            cross(z, x, y);
            unit(y);
            // The text keeps facing the side the work plane's Z faced, whichever side of the line
            // p3 is on. Y and Z turn together so that the frame stays right-handed.
            if (dot(before, z) < 0)
                for (int i = 0; i < 3; ++i) y[i] = -y[i], z[i] = -z[i];
        }
    }
    if (mode == 3) {
        if (t.dims == 2) {
            const double d[3] = {p3[0] - p1[0], p3[1] - p1[1], 0};
            const double dx = dot(d, x);
            if (!(dot(d, d) > e2) || !(dot(d, d) - dx * dx > e2)) return 1;
        }
        double local[3];
        // In the frame's own coordinates p3 gives the box's signed width and height directly.
        m_a6tr3(f, p3, local);
        const bool boxed = headerCode16(text) == 44 || headerCode16(text) == 10044;
        double w = boxed ? text[t.box] : 0, h = boxed ? text[t.box + 1] : 0;
        // Mode 3 is a locked size: the element's own value stands. A free size is measured and
        // also stored in the settings.
        if (TextSettings.boxWidthMode != 3) {
            w = std::fabs(local[0]);
            TextSettings.boxWidth = w;
        }
        if (TextSettings.boxHeightMode != 3) {
            h = std::fabs(local[1]);
            TextSettings.boxHeight = h;
        }
        if (boxed) {
            text[t.box] = w;
            text[t.box + 1] = h;
        }
        // o starts at the lower left corner of the box, which is not p1 when p3 lies to its left
        // or below. It then moves to the reference position: 1 to 3 left, 4 to 6 centre, 7 to 9
        // right, each running top, middle, bottom. With p3 at (-40, 10), free sizes and reference
        // 5, o goes from (-40, 0) to (-20, 5).
        double o[3] = {std::min(local[0], 0.0), std::min(local[1], 0.0), 0};
        if (t.reference > 6) o[0] += w;
        else if (t.reference > 3) o[0] += w / 2;
        if (t.reference % 3 == 1) o[1] += h;
        else if (t.reference % 3 == 2) o[1] += h / 2;
        double origin[3];
        m_a6tri3(f, o, 1, origin);
        for (int i = 0; i < 3; ++i) f[i] = origin[i];
    }
    double* frame = text + t.frame;
    if (t.dims == 3) {
        for (int i = 0; i < 12; ++i) frame[i] = f[i];
    } else {
        const double two[6] = {f[0], f[1], f[3], f[4], f[6], f[7]};
        for (int i = 0; i < 6; ++i) frame[i] = two[i];
    }
    return 0;
}

namespace kv::figgen {
namespace {

// Runs the placement on work_, a copy of the text with room behind it for one frame record. text_
// is written in exitA alone, so a failing input or allocation leaves the caller's text untouched.
class TextPlacement {
public:
    TextPlacement(double* text, int32_t words, int32_t* source, int32_t* event)
        : text_(text), words_(words), source_(source), event_(event)
    {
        myGetMotionEvents(&motion_);
        mySetMotionEvents(1);
        hooks().setButtonUpEvents(1);
    }
    ~TextPlacement() { mySetMotionEvents(motion_); }
    int32_t run();

private:
    // Waits for the next event other than -1. A nonzero snap status goes straight back; otherwise
    // cancel keys have already been translated, so the stages test plain event numbers.
    int32_t input(double* p)
    {
        for (;;) {
            hooks().setOverlayMode(0);
            hooks().setOverlayMode(1);
            const int32_t st = hooks().aqPointSnap(source_, event_, p);
            if (st != 0) return st;
            if (*event_ == -1) continue;
            // A change in the text panel ends the placement: the caller
            // takes the new text and places it again.
            ownPanelEvent(source_, *event_);
            hooks().registryHook(*event_);
            hooks().escapeAsCancel(*source_, event_);
            return 0;
        }
    }
    // With both sizes fixed the corner has nothing to decide: the text is previewed from the first
    // point on and stage 3 is skipped.
    bool locked() const { return TextSettings.boxWidthMode == 3 && TextSettings.boxHeightMode == 3; }
    // The frame record measured and the text with it previewed.
    bool show()
    {
        const int32_t dims = FigDimMode == 3 ? 3 : 2;
        // The record sits right behind the text: a header and four corners, 13 doubles in space or
        // 9 in the plane. One preview call then draws both.
        double* frame = work_.data() + words_;
        frame[0] = makeHeader(dims == 3 ? 8 : 10008, dims * 4);
        if (kv::graphics::api().agmojnR(work_.data(), frame + 1) != 0) return false;
        preview_.show(work_.data(), int32_t(work_.size()), 0);
        return true;
    }
    int32_t exitA()
    {
        // Copies the text's words but not the frame record behind them. A cancel comes through
        // here too, so the caller tells the outcome by *event.
        std::copy(work_.begin(), work_.begin() + words_, text_);
        return 0;
    }

    PlacementScope scope_;
    double* text_;
    int32_t words_;
    int32_t* source_;
    int32_t* event_;
    int32_t motion_ = 0;
    std::vector<double> work_;
    Overlay preview_;
};

int32_t TextPlacement::run()
{
    const int32_t dims = FigDimMode == 3 ? 3 : 2;
    try {
        // A negative count is taken as 0, which still leaves room for the frame record.
        work_.assign(text_, text_ + std::max(words_, 0));
        work_.resize(size_t(std::max(words_, 0)) + size_t(dims * 4 + 1));
    } catch (const std::bad_alloc&) {
        return m_azerr(10);
    }
    double p1[3] = {}, p2[3] = {}, plane[12];
    int32_t window = 1;
    double e = 0;
    m_a6z7eg(&e);
    for (;;) {
        // Stage 1: the first point.
        if (TextSettings.panelMode != 2) hooks().heightMode(1, nullptr);
        hooks().guideSet(191);
        for (;;) {
            double p[3] = {};
            if (const int32_t st = input(p); st != 0) return st;
            const int32_t ev = *event_;
            if (ev == 999 || ev == 3 || ev == 9 || (*source_ > 0 && ev != 31)) return exitA();
            if (ev != 1 && ev != 10 && ev != 31) continue;
            preview_.erase();
            window = inputWindow(*source_);
            // A press without a text is refused here, so the later stages have one to work on.
            if (ev == 1 && words_ < 1) {
                hooks().showError(kRoutine, 24, 0);
                continue;
            }
            for (int i = 0; i < 3; ++i) p1[i] = p[i];
            if (locked()) {
                workPlaneOf(window, plane);
                double x[3];
                textDirection(plane, x);
                // q is p1 moved along the text direction, standing in for a second point. At angle
                // 0 mode 1 is used, which needs no second point.
                const double q[3] = {p1[0] + x[0], p1[1] + x[1], p1[2] + x[2]};
                const int32_t mode = TextSettings.textAngle != 0 ? 2 : 1;
                if (apTextBoxFrame(mode, window, p1, q, nullptr, work_.data(), words_) == 0) show();
            }
            if (ev == 1) break;
        }
        // Stage 2: the direction, while the button is held.
        hooks().heightMode(2, p1);
        hooks().rubberBand(1, p1);
        hooks().guideSet(72);
        bool apart = false, back = false;
        for (int32_t n = 0;; ++n) {
            double p[3] = {};
            if (const int32_t st = input(p); st != 0) {
                hooks().rubberBand(0, nullptr);
                return st;
            }
            const int32_t ev = *event_;
            if (ev == 999 || (*source_ > 0 && ev != 31)) {
                hooks().rubberBand(0, nullptr);
                return exitA();
            }
            if (ev == 3) {
                back = true;
                break;
            }
            // The button is up although event 4 did not arrive, so the drag is given up and stage
            // 1 starts again. The first event after the press is exempt.
            if (n > 0 && ev != 4 && hooks().leftButton() == 0) {
                preview_.erase();
                back = true;
                break;
            }
            if (ev != 4 && ev != 10 && ev != 31) continue;
            // Once the drag has gone far enough, apart stays true, and moving back near p1 still
            // sets the direction by the cursor. Until then the settings' angle gives it, so a
            // plain click places the text at that angle.
            if (!apart && hooks().pointsApart(window, p1, p, 5.0) != 0) apart = true;
            if (apart) {
                for (int i = 0; i < 3; ++i) p2[i] = p[i];
            } else {
                workPlaneOf(window, plane);
                double x[3];
                textDirection(plane, x);
                for (int i = 0; i < 3; ++i) p2[i] = p1[i] + x[i];
            }
            const double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
            // p2 must differ from p1, or apTextBoxFrame finds no direction for X.
            if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= e * e) p2[0] += 1;
            if (locked()) {
                if (apTextBoxFrame(2, window, p1, p2, nullptr, work_.data(), words_) == 0 && !show()) {
                    back = true;
                    break;
                }
            }
            if (ev == 4) {
                hooks().rubberBand(0, nullptr);
                // Releasing the button finishes a text with locked sizes; with a free size it
                // leads on to the corner.
                if (locked()) return exitA();
                break;
            }
        }
        if (back) {
            hooks().rubberBand(0, nullptr);
            continue;
        }
        // Stage 3: the box corner.
        hooks().heightMode(2, p2);
        hooks().guideSet(192);
        for (;;) {
            double p[3] = {};
            if (const int32_t st = input(p); st != 0) return st;
            const int32_t ev = *event_;
            if (ev == 999 || (*source_ > 0 && ev != 31)) return exitA();
            if (ev == 3) {
                preview_.erase();
                back = true;
                break;
            }
            if (ev != 1 && ev != 10 && ev != 31) continue;
            // A corner on the text line gives no box. It is passed over, even on a press, and the
            // stage waits for another point.
            if (apTextBoxFrame(3, window, p1, p2, p, work_.data(), words_) != 0) continue;
            if (!show()) {
                // A text that cannot be measured sends the placement back to the first point; the
                // work copy keeps the frame and sizes it has by now.
                back = true;
                break;
            }
            if (ev == 1) return exitA();
        }
    }
}

}  // namespace
}  // namespace kv::figgen

int32_t apmojbbox(double* text, int32_t words, int32_t* source, int32_t* event)
{
    // The object lives for this one call, so its destructor puts the motion event setting back on
    // every way out of run.
    TextPlacement placement(text, words, source, event);
    return placement.run();
}

int32_t apTextBoxPlace(double* text, int32_t words, int32_t* source, int32_t* event)
{
    return apmojbbox(text, words, source, event);
}
