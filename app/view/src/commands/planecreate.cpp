// The work-plane creation dialog, its handles, the transform of a click or
// drag and the frame of a picked face.
//
// Invariants
//  - W, the plane being built, is a right-handed frame of unit axes in the
//    work frame; a change that cannot be computed leaves it as it was.
//  - Every way out of the dialog puts back the height mode and state (when
//    it held them), the overlay mode and the move and release switches,
//    takes down the four handles and the outline and closes sub-window 79.
#include "forms/messages.h"
#include "view/overlayhooks.h"
#include "view/planecreate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../internal.h"
#include "db/coordsys.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "hlwa4/recmode.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/plane.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "planesession.h"
#include "snapwalk.h"
#include "view/capture.h"
#include "view/planeinput.h"
#include "view/planepanel.h"
#include "view/strip.h"
#include "view/toolkithooks.h"
#include "view/transform.h"
#include "view/workplane.h"
#include "window/events.h"
#include "window/modal.h"

using namespace kv::view;
using namespace kv::view::planes;

namespace {

constexpr int32_t kDialog = 79;
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr int32_t kHandleColour = 117, kHandleHiColour = 114;
constexpr char kFont[] = "ＭＳ ゴシック";
// A frame is its origin followed by its X, Y and Z axes, three doubles each; the offsets 3 + 3 * a
// used below rely on this order.
constexpr Frame kIdentity = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// An element stream of 8-byte words.
struct Words {
    // Each entry is eight raw bytes. The packing methods copy bits, so a packed word has no
    // meaning when read as a double; only coordinates are stored as real doubles.
    std::vector<double> w;
    void pair(int32_t a, int32_t b)
    {
        const int32_t v[2] = {a, b};
        double d;
        std::memcpy(&d, v, 8);
        w.push_back(d);
    }
    void intFloat(int32_t a, float b)
    {
        char raw[8];
        std::memcpy(raw, &a, 4);
        std::memcpy(raw + 4, &b, 4);
        double d;
        std::memcpy(&d, raw, 8);
        w.push_back(d);
    }
    void floats(float a, float b)
    {
        const float v[2] = {a, b};
        double d;
        std::memcpy(&d, v, 8);
        w.push_back(d);
    }
    void points(const double* p, int n) { w.insert(w.end(), p, p + 3 * n); }
};

void rotate(double* v, const double* axis, double angle) { turnVector(v, axis, angle); }

// Frame points (u, v, w along its axes) into the current system of window n.
void framePoints(int32_t n, const double* f, const double* local, int count, double* out)
{
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            out[3 * i + k] = f[k] + local[3 * i] * f[3 + k] + local[3 * i + 1] * f[6 + k] + local[3 * i + 2] * f[9 + k];
    // A last argument of 0 takes points out of the work frame; bwPlaneDragXform passes 1 for the
    // way back.
    S().workFramePoints(n, out, count, 0);
}

// One handle: the attribute bracket around a point, or a segment with its label.
std::vector<double> handleStream(int32_t n, const double* f, int which, bool lit)
{
    // which is 0 for the origin point and 1 to 3 for the X, Y and Z axes. The axes reach to the
    // grid limits, Z taking the larger of the two.
    const int i = n - 1;
    const double xm = T().gridXMax[i], ym = T().gridYMax[i];
    const double len[3] = {xm, ym, std::max(xm, ym)};
    float rgb[3] = {1, 1, 1};
    static constexpr float kWhite[3] = {1, 1, 1};
    tableColour(lit ? kHandleHiColour : kHandleColour, kWhite, rgb);
    Words s;
    s.pair(137, 1);
    s.pair(12, 0);
    s.pair(71, 1);
    s.intFloat(1, 2.0f);
    s.pair(72, 2);
    s.pair(1, 0);
    s.w.push_back(0.0);
    s.pair(73, 1);
    s.pair(1, 0);
    s.pair(74, 2);
    s.intFloat(0, rgb[0]);
    s.floats(rgb[1], rgb[2]);
    s.pair(76, 1);
    s.intFloat(0, 0.3f);
    if (which == 0) {
        const double o[3] = {0, 0, 0};
        double p[3];
        framePoints(n, f, o, 1, p);
        s.pair(2, 3);
        s.points(p, 1);
    } else {
        const int a = which - 1;
        const double scale = T().viewScale[i] != 0 ? T().viewScale[i] : 1.0;
        // Dividing by the view scale keeps the label the same size on the screen: 5 model units at
        // scale 1, 2.5 at scale 2.
        const double k = 5.0 / scale;
        // Three local points: the origin (left zero), the end of the axis, and the label's place
        // one text height beyond it. Only the first two belong to the segment, hence the count of
        // 6 values below.
        double local[9] = {};
        local[3 + a] = len[a];
        local[6 + a] = len[a] + k;
        double p[9];
        framePoints(n, f, local, 3, p);
        s.pair(5, 6);
        s.points(p, 2);
        // The label faces the viewer.
        std::string font(kFont);
        // The name is padded with blanks to whole words: 10 bytes take 2 words. The true byte
        // length is still written separately below.
        const int32_t nw = static_cast<int32_t>((font.size() + 7) / 8);
        font.resize(8 * static_cast<size_t>(nw), ' ');
        double viewAxes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, axes[9];
        awViewToModelVec(n, viewAxes, 3, a7CurrentCoordSystem(), axes);
        // Both counts must match what follows. nw + 4 covers the three size words, the length word
        // and the font name; nw + 19 adds the inner header, the position (3), the axes (9) and two
        // words for the text. Adding or removing a word means changing them.
        s.pair(47, nw + 19);
        s.pair(46, nw + 4);
        s.intFloat(327681, static_cast<float>(k));
        s.floats(static_cast<float>(k), 0.0f);
        s.floats(90.0f, 0.0f);
        s.pair(0, static_cast<int32_t>(std::strlen(kFont)));
        for (int32_t q = 0; q < nw; ++q) {
            double d;
            std::memcpy(&d, font.data() + 8 * q, 8);
            s.w.push_back(d);
        }
        s.points(p + 6, 1);
        s.w.insert(s.w.end(), axes, axes + 9);
        s.pair(0, 1);
        static constexpr char kLabel[3] = {'X', 'Y', 'Z'};
        double label = 0;
        // One character goes into the first byte; the rest of the word is zero because label
        // starts as 0.0.
        std::memcpy(&label, &kLabel[a], 1);
        s.w.push_back(label);
    }
    s.pair(138, 1);
    s.pair(0, 0);
    return s.w;
}

// The rotation of v by angle about unit axis k as a matrix (columns).
void rotationMatrix(const double* k, double angle, double* q)
{
    // Column c is the image of unit vector c, stored row by row, so q[3 * r + c] is row r.
    for (int c = 0; c < 3; ++c) {
        double e[3] = {0, 0, 0};
        e[c] = 1;
        rotate(e, k, angle);
        for (int r = 0; r < 3; ++r) q[3 * r + c] = e[r];
    }
}

// The system whose world-to-local map is p -> Q (p - o) + o + t.
void systemOf(const double* q, const double* o, const double* t, double* out)
{
    double shifted[3] = {o[0] + t[0], o[1] + t[1], o[2] + t[2]};
    // Axes are the rows of Q; the origin o - Q^T (o + t).
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 3; ++k) out[3 + 3 * a + k] = q[3 * a + k];
    // Q is a rotation, so its transpose undoes it. With Q the identity and t = (5, 0, 0) the
    // origin is (-5, 0, 0), and a point at zero reads as 5 in the new system, which is the wanted
    // shift.
    for (int k = 0; k < 3; ++k) {
        double qt = 0;
        for (int r = 0; r < 3; ++r) qt += q[3 * r + k] * shifted[r];
        out[k] = o[k] - qt;
    }
}

void identity(double* out) { std::copy(kIdentity.begin(), kIdentity.end(), out); }

// The transform of bwPlaneDragXform with its points already in the work frame.
void dragXform(int32_t c, int32_t h, const double* f, double* s, double* p, double* out)
{
    // Every early return below leaves this identity, which means no movement.
    identity(out);
    const double eps = lengthTolerance();
    const double* o = f;
    // With a handle held, the drag is measured from W's origin and not from where the handle was
    // pressed, so an axis turns to point at the cursor.
    if (h >= 2) std::copy_n(o, 3, s);
    static constexpr double kNone[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Handle 2 is the origin, and choice 2 without a handle acts the same way: W is shifted and
    // its axes are kept.
    if (h == 2 || (h < 2 && c == 2)) {
        const double t[3] = {p[0] - s[0], p[1] - s[1], p[2] - s[2]};
        systemOf(kNone, o, t, out);
        return;
    }
    if (h < 2 && c == 1) return;
    // A held axis handle decides which axis turns; without one it is the chosen axis. Both number
    // X, Y and Z as 3, 4 and 5.
    const int va = h >= 3 ? h - 3 : c - 3;
    if (va < 0 || va > 2) return;
    double v[3];
    std::copy_n(f + 3 + 3 * va, 3, v);
    if (c >= 3 && c <= 5 && h >= 3 && h != c) {
        // Held to the plane through O perpendicular to the chosen axis.
        const double* n = f + 3 + 3 * (c - 3);
        // With Z chosen (c = 5) and the X handle held (h = 3), both points lose their Z part. X
        // and the drag then lie in one plane, so the turn is about Z and the chosen axis keeps its
        // line.
        for (double* q : {s, p}) {
            const double d[3] = {q[0] - o[0], q[1] - o[1], q[2] - o[2]};
            const double along = dot3(d, n);
            for (int k = 0; k < 3; ++k) q[k] -= along * n[k];
        }
    }
    double d[3] = {p[0] - s[0], p[1] - s[1], p[2] - s[2]};
    const double dl = std::sqrt(dot3(d, d));
    double axis[3];
    cross(v, d, axis);
    // A drag along v, forward or backward, gives the cross product no direction, so a frame axis
    // picked by c stands in.
    if (!unit(axis, 1e-12 * std::max(1.0, dl))) {
        const int fallback = c == 3 ? 2 : c == 4 ? 0 : c == 5 ? 1 : 2;
        std::copy_n(f + 3 + 3 * fallback, 3, axis);
    }
    if (!(dl > eps)) return;
    double vd[3];
    cross(v, d, vd);
    // The length of d cancels out, so it need not be a unit vector. For v = (1, 0, 0) and d = (0,
    // 2, 0) the axis is Z and atan2(2, 0) gives a quarter turn.
    double angle = std::atan2(dot3(vd, axis), dot3(v, d));
    if (!std::isfinite(angle)) return;
    if (angle < 0) angle += 2 * 3.14159265358979323846;
    double q[9];
    rotationMatrix(axis, angle, q);
    const double t[3] = {0, 0, 0};
    systemOf(q, o, t, out);
}

// W mapped through a transform of dragXform.
void moveFrame(const double* xform, double* f)
{
    double o[3], axes[9];
    // The origin is mapped as a point and the axes as directions. Both results are held apart
    // until the end, so the frame is replaced in one go.
    m_a6tr3n(xform, f, 1, o);
    m_a6tr3v(xform, f + 3, 3, axes);
    std::copy_n(o, 3, f);
    std::copy_n(axes, 9, f + 3);
}

// Azimuth (0..360) and elevation of a direction, in degrees.
void anglesOf(const double* v, double* az, double* el)
{
    double a = 0, e = 0;
    const double flat[3] = {v[0], v[1], 0};
    // A failed library call counts as angle 0. The azimuth is taken from the direction flattened
    // into the XY plane: (0, 1, 1) gives azimuth 90 and elevation 45.
    if (m_a6vax2(flat, &a) != 0) a = 0;
    if (m_a6vaxy(v, &e) != 0) e = 0;
    *az = a / kDegree;
    *el = e / kDegree;
}

std::string fixed(double v, int32_t size, bool right)
{
    char text[48] = {};
    int32_t count = 0;
    if (right) m_aaftoa2(v, size, 1, text, &count);
    else m_aaftoa(v, size, 1, text, &count);
    return std::string(text, static_cast<size_t>(std::clamp(count, 0, 47)));
}

// Holds one run of the dialog. The constructor saves the event switches, overlay mode and height
// state and starts W from the common plane; run() changes W through cells, picks and drags; the
// destructor undoes the settings whichever way run() returns. W reaches the window only through
// confirm().
class Dialog {
public:
    Dialog(int32_t* source, int32_t* event) : source_(source), event_(event)
    {
        // The present switches must be read before they are set to 1, since the destructor puts
        // these values back.
        myGetMotionEvents(&motion_);
        myGetButtonUpEvents(&release_);
        mySetMotionEvents(1);
        mySetButtonUpEvents(1);
        overlays_ = overlayHooks().setOverlayMode(0);
        S().getPointInput(&input_);
        heightState_ = S().heightState(heightRecord_.data());
        std::copy_n(awCommonPlane, 12, w_.begin());
        awGetCurWin(&v_);
    }
    ~Dialog()
    {
        release();
        dropHandles();
        dropOutline();
        S().panelClose(kDialog);
        azmGuideClear();
        overlayHooks().setOverlayMode(overlays_);
        mySetButtonUpEvents(release_);
        mySetMotionEvents(motion_);
    }
    int32_t run();

private:
    // Both pointers belong to the caller. They carry each event into the loop and the last one out
    // to the caller.
    int32_t* source_;
    int32_t* event_;
    int32_t motion_ = 0, release_ = 0, overlays_ = 0, heightState_ = 1;
    std::array<double, 6> heightRecord_{};
    ViewPointInput input_{};
    Frame w_{};
    int32_t v_ = 0;
    // c_ is the choice: 1 pick, 2 origin, 3 to 5 the X, Y and Z axes. m_ is 1 to show and type
    // values in model axes, 2 in the common plane's.
    int32_t c_ = 1, m_ = 1;
    // Keys of the shown handles in the order origin, X, Y, Z; 0 marks one that is not shown.
    std::array<int32_t, 4> keys_{};
    int32_t outline_ = 0;
    bool constrained_ = false;
    // Set when *source_ and *event_ already hold an event to handle, so run() skips its next wait.
    bool pending_ = false;
    double point_[3] = {};
    int32_t pickKeys_[10] = {};
    int32_t pickCount_ = 0;

    // The window the handles were drawn in. v_ can change before they are deleted, so it cannot be
    // used for that.
    int32_t handlesWin_ = 0;
    void dropHandles()
    {
        for (int32_t& k : keys_) {
            if (k != 0) tempFigureHooks().tempDelete(&handlesWin_, &k, 1);
            k = 0;
        }
    }
    void release()
    {
        // Puts the height input back once; later calls do nothing, so drag() and the destructor
        // can both call it.
        if (!constrained_) return;
        S().setPointInput(&input_);
        S().setHeightState(heightState_, heightRecord_.data());
        constrained_ = false;
    }
    void dropOutline()
    {
        if (outline_ != 0) overlayHooks().overlayErase(outline_);
        outline_ = 0;
    }
    void showOutline(const Frame& f)
    {
        dropOutline();
        double records[34];
        int32_t words = 0;
        if (v_ > 0 && bwPlanePreview(v_, f.data(), records, 34, &words) == 0)
            overlayHooks().overlayAddWin(v_, records, words, &outline_);
    }
    // D: W as shown, in model axes or in the common plane's.
    Frame shown() const
    {
        // For a common plane with its origin at (100, 0, 0) and unaltered axes, a W origin of
        // (130, 0, 0) is shown as 130 in mode 1 and as 30 in mode 2.
        if (m_ == 1) return w_;
        Frame d;
        m_a6tr3n(awCommonPlane, w_.data(), 1, d.data());
        m_a6tr3v(awCommonPlane, w_.data() + 3, 3, d.data() + 3);
        return d;
    }
    void drawChoices()
    {
        static const char* const kChoices[5] = {"pick", "原点", "Ｘ軸", "Ｙ軸", "Ｚ軸"};
        for (int32_t k = 1; k <= 5; ++k) cell(k, 1, kChoices[k - 1], k == c_);
        cell(6, 1, "基準", m_ == 1);
        cell(6, 2, "任意", m_ == 2);
    }
    static void cell(int32_t field, int32_t column, const char* text, bool active)
    {
        const auto n = static_cast<int32_t>(std::strlen(text));
        if (active) bxCellTextBoxed(kDialog, 1, field, 1, column, 0, text, n, 1, 4, 3, 1);
        else bxCellTextBoxed(kDialog, 1, field, 1, column, 0, text, n, 1, 3, 4, 1);
    }
    void redisplay()
    {
        const Frame d = shown();
        for (int32_t r = 1; r <= 3; ++r) {
            const std::string t = fixed(d[static_cast<size_t>(r - 1)], 10, true);
            bxCellText(kDialog, 1, 9, r, 1, 0, t.data(), static_cast<int32_t>(t.size()), 1);
        }
        for (int a = 0; a < 3; ++a) {
            double az = 0, el = 0;
            anglesOf(d.data() + 3 + 3 * a, &az, &el);
            const std::string ta = fixed(az, 6, true), te = fixed(el, 6, true);
            bxCellText(kDialog, 1, 10 + a, 1, 1, 0, ta.data(), static_cast<int32_t>(ta.size()), 1);
            bxCellText(kDialog, 1, 13 + a, 1, 1, 0, te.data(), static_cast<int32_t>(te.size()), 1);
        }
        // Handles in the former window go first, while handlesWin_ still names it.
        if (v_ != handlesWin_) dropHandles();
        handlesWin_ = v_;
        // bwPlaneHandles counts its choice from 1 at the origin, so c_ - 1 lights the origin for
        // choice 2 and nothing for choice 1.
        if (v_ > 0) bwPlaneHandles(c_ - 1, v_, w_.data(), keys_.data());
        // drag() switches the overlay mode to 1 and does not reset it; this call does so on the
        // next pass of the loop.
        overlayHooks().setOverlayMode(0);
    }
    // A number typed into a cell; false when the dialog is to end.
    enum class KeyIn { Value, Ended, Again };
    KeyIn keyIn(int32_t field, int32_t row, int32_t size, double now, double* value)
    {
        for (;;) {
            // Also the value used when the cell is left blank. A number that cannot be read shows
            // an error and starts the entry again from this text.
            const std::string start = fixed(now, size, false);
            char text[24] = {};
            int32_t length = 0, s = 0, e = 0;
            if (S().panelKeyIn(kDialog, 1, field, row, 1, start.data(), static_cast<int32_t>(start.size()), text,
                               size + 1, &length, &s, &e) != 0)
                return KeyIn::Again;
            if (e == 999) {
                *source_ = s;
                *event_ = 999;
                return KeyIn::Ended;
            }
            std::string t(text, static_cast<size_t>(std::clamp(length, 0, size)));
            if (t.find_first_not_of(' ') == std::string::npos) t = start;
            if (m_aaatof(t.data(), static_cast<int32_t>(t.size()), value) != 0 || !std::isfinite(*value)) {
                azmShowError("bwtcre", 4002, 1);
                continue;
            }
            if (e != -1 && s != 0) {
                // The event that ended the entry is handled next.
                *source_ = s;
                *event_ = e;
                pending_ = true;
            }
            return KeyIn::Value;
        }
    }
    void typeOrigin(int32_t row, double x)
    {
        Frame d = shown();
        d[static_cast<size_t>(row - 1)] = x;
        if (m_ == 1) {
            w_[static_cast<size_t>(row - 1)] = x;
            return;
        }
        // Taken in the common plane's frame: its axes, then its origin.
        double o[3];
        // The typed origin is turned back as a direction, then the common plane's origin is added.
        // With that origin at (100, 0, 0) and unaltered axes, typing 30 in the first row makes W's
        // first coordinate 130.
        m_a6tri3v(awCommonPlane, d.data(), 1, o);
        for (int k = 0; k < 3; ++k) w_[static_cast<size_t>(k)] = awCommonPlane[k] + o[k];
    }
    void typeAngle(int32_t field, double value)
    {
        const int a = field <= 12 ? field - 10 : field - 13;
        double az = 0, el = 0;
        // The other angle keeps its present value, so azimuth and elevation can be typed one at a
        // time. Azimuth 90 with elevation 0 gives the direction (0, 1, 0).
        anglesOf(shown().data() + 3 + 3 * a, &az, &el);
        (field <= 12 ? az : el) = value;
        double q[3] = {std::cos(el * kDegree) * std::cos(az * kDegree), std::cos(el * kDegree) * std::sin(az * kDegree),
                       std::sin(el * kDegree)};
        if (m_ == 2) {
            double model[3];
            m_a6tri3v(awCommonPlane, q, 1, model);
            std::copy_n(model, 3, q);
        }
        const double eps = lengthTolerance();
        if (!unit(q, eps)) return;
        double* axis = w_.data() + 3 + 3 * a;
        const double cosT = std::clamp(dot3(axis, q), -1.0, 1.0);
        const double theta = std::acos(cosT);
        double k[3];
        cross(axis, q, k);
        // If the axis already points along q or exactly against it, the cross product has no
        // direction and W is left as it is.
        if (!std::isfinite(theta) || !unit(k, 1e-12)) return;
        // The whole frame takes the turn that brings the edited axis onto q, so the axes stay at
        // right angles. k and theta are worked out beforehand because the loop overwrites axis.
        for (int b = 0; b < 3; ++b) rotate(w_.data() + 3 + 3 * b, k, theta);
    }
    void confirm()
    {
        if (v_ > 0) {
            int32_t mode = 0;
            awGetDrawMode(v_, &mode);
            awSetDrawMode(v_, 3);
            awResetWorkPlane(v_, w_.data());
            awSetDrawMode(v_, 0);
            awRedrawWin(v_);
            awtdsp(v_);
        }
        awWorkPlanePanel(-1);
        m_a4hflg(1);
        *event_ = -1;
    }
    int32_t handleOf(const int32_t* keys, int32_t n) const
    {
        for (int h = 0; h < 4; ++h) {
            if (keys_[static_cast<size_t>(h)] == 0) continue;
            // A picked key matches with either sign. The result is 2 for the origin and 3 to 5 for
            // the axes, the same numbers as c_; 0 means no handle was hit.
            for (int32_t i = 0; i < n; ++i)
                if (keys[i] == keys_[static_cast<size_t>(h)] || keys[i] == -keys_[static_cast<size_t>(h)]) return h + 2;
        }
        return 0;
    }
    enum class Drag { Again, Ended, Failed };
    Drag drag(int32_t h, const double* p1, int32_t* status);
    bool press(int32_t w, int32_t* status);
};

Dialog::Drag Dialog::drag(int32_t h, const double* p1, int32_t* status)
{
    overlayHooks().setOverlayMode(1);
    for (;;) {
        double p[3] = {0, 0, 0};
        // The status is made nonzero even if azerr is 0, because run() takes a zero status as a
        // normal end.
        if (S().pointSnap(source_, event_, p) != 0) {
            *status = azerr != 0 ? azerr : 1;
            return Drag::Failed;
        }
        const int32_t e = *event_, s = *source_;
        if (e == 999) return Drag::Ended;
        if (s > 0 || e == 30 || e == 307) continue;
        if (e == 10 || e == 31) {
            if (e == 10) {
                // A move with the button already up means the release was not delivered here, so
                // the drag is dropped and W stays as it was.
                int32_t down = 1;
                myEventLButton(&down);
                if (!down) {
                    dropOutline();
                    release();
                    return Drag::Again;
                }
            }
            double xform[12], a[3] = {p1[0], p1[1], p1[2]}, b[3] = {p[0], p[1], p[2]};
            bwPlaneDragXform(c_, h, w_.data(), a, b, xform);
            // Each preview starts again from the unmoved W, so the steps of a drag do not add up.
            Frame moved = w_;
            moveFrame(xform, moved.data());
            showOutline(moved);
            continue;
        }
        release();
        dropOutline();
        if (e != 4) return Drag::Again;
        // Sources below zero are view windows, so the drag may end in another window than it began
        // in.
        if (s < 0) v_ = -s;
        double pair[6] = {p1[0], p1[1], p1[2], p[0], p[1], p[2]};
        int32_t apart = 1;
        awPointsApart(v_, pair, 0, &apart);
        double xform[12];
        if (!apart) {
            // A press and release in place on a handle only chooses it; W does not move.
            if (h >= 2) {
                c_ = h;
                return Drag::Again;
            }
            // A click turns or moves W from its origin toward the point.
            double o[3] = {w_[0], w_[1], w_[2]};
            // W's origin is taken out of the work frame because bwPlaneDragXform brings its points
            // back in. With the origin as start and the click as end, choice 2 moves W there and
            // an axis choice turns that axis toward it.
            S().workFramePoints(v_, o, 1, 0);
            bwPlaneDragXform(c_, h, w_.data(), o, p1, xform);
        } else {
            bwPlaneDragXform(c_, h, w_.data(), p1, p, xform);
            // The choice changes after the transform is computed, since c_ takes part in it.
            if ((c_ == 1 || c_ == 2) && h >= 3) c_ = h;
        }
        moveFrame(xform, w_.data());
        return Drag::Again;
    }
}

// A left press in view window w; false when the dialog is to end.
bool Dialog::press(int32_t w, int32_t* status)
{
    v_ = w;
    const int32_t h = handleOf(pickKeys_, pickCount_);
    if (h != 0) {
        // The limit is needed only when an axis is chosen and the handle of a different axis is
        // pressed, for example Z chosen and X held.
        if (!(c_ == 1 || c_ == 2 || h == 2 || h == c_)) {
            // Held to the plane through W's origin across the chosen axis.
            const double* axis = w_.data() + 3 + 3 * (c_ - 3);
            // workFramePoints converts positions, so the axis goes through as two points and its
            // direction is recovered as their difference.
            double ends[6] = {w_[0], w_[1], w_[2], w_[0] + axis[0], w_[1] + axis[1], w_[2] + axis[2]};
            S().workFramePoints(v_, ends, 2, 0);
            const double record[6] = {ends[0], ends[1], ends[2], ends[3] - ends[0], ends[4] - ends[1], ends[5] - ends[2]};
            // A copy is altered so that input_ still holds the original settings for release().
            ViewPointInput held = input_;
            held.heightMode = 1;
            S().setPointInput(&held);
            S().setHeightState(3, record);
            constrained_ = true;
        }
    } else if (c_ == 1) {
        if (pickCount_ > 0) {
            const int32_t state = S().lastPointState();
            if (state == 5 || state == 8) {
                Frame f;
                bwFaceFrame(w, point_, pickKeys_[0], f.data());
                w_ = f;
            }
        }
        return true;
    }
    const double p1[3] = {point_[0], point_[1], point_[2]};
    return drag(h, p1, status) == Drag::Again;
}

int32_t Dialog::run()
{
    if (S().panelOpen(kDialog) != 0) return kv::fail(azerr + 4000);
    cell(7, 1, " O  K ", false);
    cell(8, 1, "CANCEL", false);
    for (;;) {
        drawChoices();
        redisplay();
        // An event that ended a cell entry is handled in this pass instead of waiting for a new
        // one.
        if (!pending_) {
            kv::view::guideHooks().guideShow(10 + c_);
            pickCount_ = 0;
            if (S().pointPick(source_, event_, point_, pickKeys_, 10, &pickCount_) != 0)
                return kv::fail(azerr != 0 ? azerr : 1);
            // handleOf() reads this many keys, so the count is kept within the array of 10.
            pickCount_ = std::clamp(pickCount_, 0, 10);
            bxEscapeAsCancel(*source_, event_);
        }
        pending_ = false;
        const int32_t e = *event_, s = *source_;
        if (e == 999) return 0;
        if (e == 10) continue;
        if (e == 7) return confirm(), 0;
        if (e == 3) return *event_ = -1, 0;
        if (s == kDialog) {
            if (e == 15) return *event_ = -1, 0;
            if (e != 1) continue;
            int32_t sub = 0, pane = 0, field = 0, row = 0, column = 0;
            S().panelEventCell(&sub, &pane, &field, &row, &column);
            if (sub != kDialog || pane != 1) continue;
            if (field == 6) {
                m_ = column == 2 ? 2 : 1;
            } else if (field == 7) {
                return confirm(), 0;
            } else if (field == 8) {
                return *event_ = -1, 0;
            } else if (field >= 1 && field <= 5) {
                c_ = field;
            } else if (field == 9 && row >= 1 && row <= 3) {
                double x = 0;
                const KeyIn k = keyIn(9, row, 10, shown()[static_cast<size_t>(row - 1)], &x);
                if (k == KeyIn::Ended) return 0;
                if (k == KeyIn::Value) typeOrigin(row, x);
            } else if (field >= 10 && field <= 15) {
                const int a = field <= 12 ? field - 10 : field - 13;
                double az = 0, el = 0, x = 0;
                anglesOf(shown().data() + 3 + 3 * a, &az, &el);
                const KeyIn k = keyIn(field, 1, 6, field <= 12 ? az : el, &x);
                if (k == KeyIn::Ended) return 0;
                if (k == KeyIn::Value) typeAngle(field, x);
            }
            continue;
        }
        if (s > 0 || e != 1) continue;
        int32_t status = 0;
        // press() gives false with status 0 when event 999 ended the drag, and with a nonzero
        // status when reading a point failed.
        if (!press(-s, &status)) return status == 0 ? 0 : kv::fail(status);
    }
}

}  // namespace

void bwPlaneHandles(int32_t chosen, int32_t w, const double* frame, int32_t* keys)
{
    if (!keys) return;
    if (w <= 0 || !exists(w) || !frame || std::strlen(kFont) > 80) {
        std::fill_n(keys, 4, 0);
        return;
    }
    for (int h = 0; h < 4; ++h) {
        const std::vector<double> s = handleStream(w, frame, h, h == chosen - 1);
        // A handle that could not be shown gets key 0, which handleOf() and dropHandles() pass
        // over.
        if (tempFigureHooks().tempShow(w, s.data(), static_cast<int32_t>(s.size()), &keys[h]) != 0) keys[h] = 0;
    }
}

void bwPlaneDragXform(int32_t c, int32_t h, const double* frame, const double* start, const double* current,
                      double* out)
{
    if (!out) return;
    identity(out);
    if (!frame || !start || !current) return;
    int32_t w = 0;
    awGetCurWin(&w);
    // dragXform alters its points, so it works on copies and the caller's stay unchanged.
    double s[3] = {start[0], start[1], start[2]}, p[3] = {current[0], current[1], current[2]};
    S().workFramePoints(w, s, 1, 1);
    S().workFramePoints(w, p, 1, 1);
    dragXform(c, h, frame, s, p, out);
}

void bwFaceFrame(int32_t w, const double* point, int32_t key, double* out)
{
    if (!out) return;
    identity(out);
    if (!point || !exists(w)) return;
    const double eps = lengthTolerance();
    const int32_t cs = a7CurrentCoordSystem();
    bool done = false;
    // The callback returns true to go on to the next record and false to stop. Until a face is
    // accepted, out keeps the identity set above.
    walkSnapStream(key, [&](const double* r, int32_t n) {
        const int32_t code = recordCode(r);
        if (code != 25 && code != 26 && code != 65) return true;
        if (n < 2 || recordCode(r + 1) != 8) return false;
        int32_t values = recordCount(r + 1);
        // A face needs at least three vertices, and the record must be long enough to hold all the
        // values it announces.
        if (values < 9 || values + 2 > n) return true;
        int32_t vertices = values / 3;
        if (values > 300) vertices = 100;
        std::vector<double> model(static_cast<size_t>(3 * vertices));
        awViewToModel(w, r + 2, vertices, cs, model.data());
        double normal[3];
        if (m_a6pnr3(model.data(), 3, normal) != 0) return true;
        double plane[6] = {model[0], model[1], model[2], normal[0], normal[1], normal[2]};
        // side starts at 1, so a face counts as hit only when m_a6pcnp sets it to 0 for a point on
        // its plane; otherwise the search goes on.
        int32_t side = 1;
        m_a6pcnp(plane, point, &side);
        if (side != 0) return true;
        double f[12];
        if (m_a6tmlz(model.data(), vertices, normal, f) != 0) return false;
        Frame frame;
        std::copy_n(f, 12, frame.begin());
        double pts[12];
        // The origin and the three axis tips are converted as points; subtracting the converted
        // origin and scaling to length 1 then gives the axes in the work frame.
        for (int a = 0; a < 4; ++a)
            for (int k = 0; k < 3; ++k) pts[3 * a + k] = f[k] + (a == 0 ? 0.0 : f[3 * a + k]);
        S().workFramePoints(w, pts, 4, 1);
        std::copy_n(pts, 3, frame.begin());
        for (int a = 1; a < 4; ++a) {
            double d[3] = {pts[3 * a] - pts[0], pts[3 * a + 1] - pts[1], pts[3 * a + 2] - pts[2]};
            if (!unit(d, eps)) return false;
            std::copy_n(d, 3, frame.begin() + 3 * a);
        }
        std::copy(frame.begin(), frame.end(), out);
        done = true;
        return false;
    });
    (void)done;
}

int32_t bwtcre(int32_t* source, int32_t* event)
{
    int32_t s = 0, e = 0;
    // Either pointer may be null; the dialog then uses a local that is discarded.
    if (!source) source = &s;
    if (!event) event = &e;
    Dialog dialog(source, event);
    return dialog.run();
}
