// The face slope and the dialogue it shares with the face fold: pick a
// face, then its axis (an edge under the cursor as a guide line, or two
// points), then type the angle into the panel; each new angle is applied
// at once as the preview step that the next one replaces, and a click in a
// view window keeps it.
//
// States: face step -> axis step (guide line or first point) -> second-point
// step; the panel is open once an axis is chosen, and a cancel goes one
// step back, taking a preview with it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "edit/outlines.h"
#include "edit/edithooks.h"
#include "edit/notice.h"
#include "edit/selection.h"
#include "edits_internal.h"
#include "hlwa6/plane.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/height.h"
#include "shape/editstest.h"
#include "shape/faceslope.h"
#include "shell/undo.h"
#include "tilt_internal.h"
#include "view/dispoverlay.h"
#include "view/drawmode.h"
#include "view/planeinput.h"
#include "view/removal.h"
#include "window/events.h"

namespace kv::shape::tilt {

using kv::db::EC;

// Reads the word layout of a face element: its header, the polyline header, the vertices and, for
// a face with a normal, three closing words. The element must fill exactly the given words, and
// out is fully set only when the result is true.
bool faceLayout(const double* face, int64_t words, FaceLayout& out)
{
    if (words < 3) return false;
    const int32_t code = kv::db::headerCode16(face);
    if (code != EC::Face && code != EC::FaceNoNormal) return false;
    if (kv::db::elementWords(face) != words) return false;
    const int32_t format = kv::db::headerCode16(face + 1);
    const int32_t values = kv::db::headerCount(face + 1);
    if (format != EC::ClosedPolyline && format != EC::ClosedPolylineVec) return false;
    // A stride of 6 is a point followed by a vector of its own.
    out.stride = format == EC::ClosedPolyline ? 3 : 6;
    out.normal = code == EC::Face;
    out.first = 2;
    // The room is what the two headers and the normal leave. A 17-word face with a normal has room
    // for 12 values, which is 4 vertices at stride 3. Fewer than three vertices are refused.
    const int64_t room = words - 2 - (out.normal ? 3 : 0);
    if (values < 3 * out.stride || values > room || values % out.stride != 0) return false;
    out.vertices = values / out.stride;
    return true;
}

// The plane as the first vertex and a unit normal. 1 means the element is no usable face, 29 that
// no normal can be had from it; the dialogue has a message of its own for 29, so keep the two
// apart.
int32_t facePlane(const double* face, int64_t words, double* origin, double* normal)
{
    FaceLayout f;
    if (!faceLayout(face, words, f)) return 1;
    std::copy(face + f.first, face + f.first + 3, origin);
    if (f.normal) {
        const double* n = face + words - 3;
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (len < 1e-12) return 29;
        for (int i = 0; i < 3; ++i) normal[i] = n[i] / len;
        return 0;
    }
    // The points are packed without their vectors, because the normal routine gets plain triples
    // and the vertex count.
    std::vector<double> points;
    for (int32_t v = 0; v < f.vertices; ++v) {
        const double* p = face + f.first + int64_t{v} * f.stride;
        points.insert(points.end(), p, p + 3);
    }
    return m_a6pnr3(points.data(), f.vertices, normal) == 0 ? 0 : 29;
}

namespace {

// Turns a vector about the unit axis u by the angle whose cosine and sine are c and s. With u =
// (0, 0, 1) and 90 degrees, (1, 0, 0) becomes (0, 1, 0). A u that is not of length 1 would also
// scale the result.
struct Rotation {
    double u[3] = {}, c = 1, s = 0;
    void apply(const double* v, double* out) const
    {
        const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
        const double cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        for (int i = 0; i < 3; ++i) out[i] = v[i] * c + cross[i] * s + u[i] * dot * (1 - c);
    }
};

}  // namespace

// Tilts the face in place, so its word count and the offsets around it stay as they are. The angle
// is in radians, and the axis is two points that should lie in the face plane. An unusable face or
// an axis without length leaves the words untouched.
void tiltFace(double* face, int64_t words, const double* axis, double angle)
{
    FaceLayout f;
    if (!faceLayout(face, words, f)) return;
    Rotation r;
    const double d[3] = {axis[3] - axis[0], axis[4] - axis[1], axis[5] - axis[2]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len <= 0) return;
    for (int i = 0; i < 3; ++i) r.u[i] = d[i] / len;
    r.c = std::cos(angle);
    r.s = std::sin(angle);
    // Turning by the angle shortens the plan distance from the axis by its cosine, and this factor
    // undoes that. With the axis along x through the origin and 60 degrees, (4, 10, 0) turns to
    // (4, 5, 8.66); the part off the axis is doubled, giving (4, 10, 17.32), so y is still 10. The
    // factor grows without bound towards 90 degrees.
    const double stretch = 1.0 / r.c;
    for (int32_t v = 0; v < f.vertices; ++v) {
        double* p = face + f.first + int64_t{v} * f.stride;
        const double rel[3] = {p[0] - axis[0], p[1] - axis[1], p[2] - axis[2]};
        double turned[3];
        r.apply(rel, turned);
        // The foot on the axis stays; the rest is stretched so the plan
        // seen along the old normal keeps its place.
        const double along = turned[0] * r.u[0] + turned[1] * r.u[1] + turned[2] * r.u[2];
        for (int i = 0; i < 3; ++i) {
            const double foot = along * r.u[i];
            p[i] = axis[i] + foot + (turned[i] - foot) * stretch;
        }
        // Vertex vectors and the normal are directions: they are turned but not stretched, so they
        // keep their length.
        if (f.stride == 6) {
            double vec[3];
            r.apply(p + 3, vec);
            std::copy(vec, vec + 3, p + 3);
        }
    }
    if (f.normal) {
        double* n = face + words - 3;
        double turned[3];
        r.apply(n, turned);
        std::copy(turned, turned + 3, n);
    }
}

// Writes the axis as a line element with both ends moved out by 2000000. An axis from (0, 0, 0) to
// (100, 0, 0) becomes a line from x = -2000000 to x = 2000100. The direction is kept, which
// matters because b0FoldSides tells the sides by it. Running the result through again just
// lengthens it. A zero-length axis stays as it is.
void foldLine(const double* axis, double* line)
{
    const double d[3] = {axis[3] - axis[0], axis[4] - axis[1], axis[5] - axis[2]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    line[0] = kv::db::makeHeader(EC::Line, 6);
    for (int i = 0; i < 3; ++i) {
        const double u = len > 0 ? d[i] / len : 0;
        line[1 + i] = axis[i] - 2000000.0 * u;
        line[4 + i] = axis[3 + i] + 2000000.0 * u;
    }
}

}  // namespace kv::shape::tilt

extern "C" {

// Accepts a stream with exactly one face, bare or inside one wrapper, with attributes and brackets
// around it. The face offset counts from the start of the stream and stays -1 on failure. 1 means
// another structure, 5 that the attributes do not fit. attrs may be null when they are not wanted.
int32_t b0FaceOfFigure(const double* stream, int32_t words, int32_t* face, int32_t* faceWords, double* attrs,
                       int32_t capacity, int32_t* attrWords)
{
    using kv::db::EC;
    *face = -1;
    *faceWords = 0;
    if (attrWords) *attrWords = 0;
    if (!stream || words < 1) return 1;
    int64_t end = words, pos = 0;
    bool wrapped = false, pulled = false;
    int32_t found = -1, found2 = 0, copied = 0;
    while (pos < end) {
        if (!kv::db::elementFits(stream, end, pos)) return 1;
        const double* h = stream + pos;
        const int32_t code = kv::db::headerCode16(h);
        const int64_t n = kv::db::elementWords(h);
        if (code == EC::AttrPush) {
            pos += n;
            continue;
        }
        if (code == EC::AttrPull) {
            pulled = true;
            pos += n;
            continue;
        }
        if (kv::db::isAttributeCode(code)) {
            // Attributes are gathered up to the first closing bracket. The brackets themselves are
            // not copied, so whoever writes the attributes out again must put new ones around
            // them.
            if (!pulled && attrs) {
                if (copied + n > capacity) return 5;
                std::copy(h, h + n, attrs + copied);
                copied += static_cast<int32_t>(n);
            }
            pos += n;
            continue;
        }
        if ((code == EC::Set || code == EC::Polyface) && !wrapped && found < 0) {
            // One wrapper: its members are walked as top-level ones.
            wrapped = true;
            // The walk now ends with the wrapper, and stepping over its header alone makes the
            // first member the next element.
            end = pos + n;
            pos += 1;
            continue;
        }
        if ((code == EC::Face || code == EC::FaceNoNormal) && found < 0) {
            kv::shape::tilt::FaceLayout f;
            if (!kv::shape::tilt::faceLayout(h, n, f)) return 1;
            found = static_cast<int32_t>(pos);
            found2 = static_cast<int32_t>(n);
            pos += n;
            continue;
        }
        // A second face, a nested wrapper or any other kind of element ends here, so a polyface
        // with two faces is refused.
        return 1;
    }
    if (wrapped && end != words) {
        // Nothing but attributes may follow the wrapper.
        for (int64_t p = end; p < words;) {
            if (!kv::db::elementFits(stream, words, p)) return 1;
            const int32_t code = kv::db::headerCode16(stream + p);
            if (!kv::db::isAttributeCode(code) && !kv::db::isBracketCode(code)) return 1;
            p += kv::db::elementWords(stream + p);
        }
    }
    if (found < 0) return 1;
    *face = found;
    *faceWords = found2;
    if (attrWords) *attrWords = copied;
    return 0;
}

// Drops both axis points onto the face plane. The results are in the same order as the input, so a
// caller can compare them pairwise to see whether the axis already lay in the plane. The status of
// facePlane, 29 included, is passed on.
int32_t b0FaceAxisProject(const double* stream, int32_t words, const double* axis, double* projected)
{
    int32_t at = 0, n = 0;
    if (b0FaceOfFigure(stream, words, &at, &n, nullptr, 0, nullptr) != 0) return 1;
    double origin[3], normal[3];
    const int32_t r = kv::shape::tilt::facePlane(stream + at, n, origin, normal);
    if (r != 0) return r;
    for (int k = 0; k < 2; ++k) {
        double distance = 0;
        m_a6pdf1v(origin, normal, axis + 3 * k, &distance, projected + 3 * k);
    }
    return 0;
}

}  // extern "C"

namespace kv::shape::tilt {
namespace {

using kv::shape::edits::eps;
using kv::shape::edits::guide;
using kv::shape::edits::guideClear;

// The window number by which run tells events of the angle panel from those of the views.
constexpr int32_t kPanel = 62;
constexpr int32_t kPicks = 10;
constexpr double kPi = 3.14159265358979323846;

double dist(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// One run of either dialogue. The constructor notes the input settings and the destructor puts
// them back, so run may return from anywhere. What is drawn or highlighted is tracked by an id or
// a flag, which lets the remove methods be called at any time, also when there is nothing to
// remove.
class Dialogue {
public:
    Dialogue(bool fold, int32_t* window, int32_t* event)
        : fold_(fold), window_(window), event_(event), level_(fold ? "B0MENORI" : "B0MENKEI")
    {
        // All settings are read before freeHeight overwrites the height mode and state; the other
        // way round the destructor would restore the dialogue's own values.
        aqGetHoldFlag(&hold_);
        bwSwapForceProject(1, &project_);
        a7GetAttrMode(&attrMode_);
        aqGetHeightMode(&heightMode_);
        aqGetHeightState(&heightState_, heightRecord_);
        freeHeight();
    }
    ~Dialogue()
    {
        removeRubber();
        removeAxis();
        unhighlight();
        guideClear();
        b0AnglePanelClose();
        // Clears the mark without an undo, so a preview still showing when the dialogue ends stays
        // as an ordinary step.
        undo_mark_step(0);
        aqSetHeightMode(heightMode_);
        aqSetHeightState(heightState_, heightRecord_);
        aqSetHoldFlag(hold_);
        int32_t ignored = 0;
        bwSwapForceProject(project_, &ignored);
        a7SetAttrMode(attrMode_);
    }
    Dialogue(const Dialogue&) = delete;
    Dialogue& operator=(const Dialogue&) = delete;

    int32_t run();

private:
    enum class Step { Face, Axis, Second };
    enum class Go { On, End };

    const char* routine() const { return fold_ ? "B0MENORI" : "B0MENKEI"; }
    int32_t guidance() const
    {
        // An open panel outranks the step, since an axis can be chosen from the guide line or from
        // two points.
        if (chosen_) return 5504;
        switch (step_) {
        case Step::Face: return fold_ ? 5506 : 5501;
        case Step::Axis: return fold_ ? 5505 : 5502;
        default: return fold_ ? 5507 : 5503;
        }
    }

    static void freeHeight()
    {
        const double none[6] = {};
        aqSetHeightMode(1);
        aqSetHeightState(1, none);
    }
    // Hands the plane of the picked face to the point input and switches mouse moves on, which the
    // axis and rubber-band displays in view depend on. saved_ puts the move events back at the
    // end, freeHeight takes the plane away earlier.
    void constrain()
    {
        const double plane[6] = {origin_[0], origin_[1], origin_[2], normal_[0], normal_[1], normal_[2]};
        aqSetHeightMode(2);
        aqSetHeightState(3, plane);
        aqSetHoldFlag(0);
        int32_t ignored = 0;
        bwSwapForceProject(1, &ignored);
        mySetMotionEvents(1);
    }
    void highlight()
    {
        // The flag keeps additions and removals paired: a second call would otherwise add the
        // figure to the selection again.
        if (highlighted_ || figure_ <= 0) return;
        b0SelAddKeys(&figure_, 1);
        highlighted_ = true;
    }
    void unhighlight()
    {
        if (!highlighted_) return;
        b0SelRemove(figure_);
        highlighted_ = false;
    }
    void showAxis(const double* axis)
    {
        // The old axis goes first because there is one id; drawing over it would lose the number
        // needed to delete it.
        removeAxis();
        double s[9] = {};
        s[0] = kv::db::makeHeader(EC::LineWidth, 1);
        kv::db::setLowFloat(&s[1], 2.0f);
        kv::db::setHighInt(&s[1], 0);
        s[2] = kv::db::makeHeader(EC::Line, 6);
        std::copy(axis, axis + 6, s + 3);
        kv::edit::editInputHooks().aoTempShow(s, 9, &axisId_);
    }
    void removeAxis()
    {
        if (axisId_ != 0) aodelt(&axisId_, 1);
        axisId_ = 0;
    }
    void showRubber(const double* to)
    {
        removeRubber();
        double s[7] = {};
        s[0] = kv::db::makeHeader(EC::Line, 6);
        std::copy(first_, first_ + 3, s + 1);
        std::copy(to, to + 3, s + 4);
        aoOverlayAddXor(s, 7, &rubberId_);
    }
    void removeRubber()
    {
        if (rubberId_ != 0) b0OutlineErase(rubberId_);
        rubberId_ = 0;
    }
    // The preview step taken back.
    void dropPreview()
    {
        // The undo takes back whatever step is last, so nothing may open another undo step while
        // applied_ is true.
        if (!applied_) return;
        // The highlight comes off first, so that the undo's redisplay draws
        // the figure as it was (as the edit command's own undo of its last
        // step does).
        const bool lit = highlighted_;
        unhighlight();
        undo_back(1);
        undo_mark_step(0);
        applied_ = false;
        // During a fold preview the source figure is not highlighted, because apply switched that
        // off. The undo brings the figure back, so it is lit again here even though lit is false.
        if (lit || fold_) highlight();
        awRedrawAllC();
    }
    void openPanel(const double* axis)
    {
        std::copy(axis, axis + 6, axis_);
        showAxis(axis_);
        b0AnglePanelOpen(fold_ ? 1 : 0);
        chosen_ = true;
        // Zero stands for the untilted face, so a first entry of 0 makes no step in apply.
        shownAngle_ = 0;
    }
    void closePanel()
    {
        b0AnglePanelClose();
        chosen_ = false;
        shownAngle_ = 0;
    }
    // Back to the face step: preview kept as an ordinary step.
    void restart()
    {
        // Reached by the click that keeps a preview and by a failed apply, whose step is already
        // aborted. Clearing applied_ without dropPreview is what keeps the result.
        undo_mark_step(0);
        applied_ = false;
        removeRubber();
        removeAxis();
        unhighlight();
        freeHeight();
        closePanel();
        step_ = Step::Face;
    }

    bool takeFace(int32_t figure);
    // An axis candidate of the axis step (a guide line) or the second
    // point: 0 usable with the projected axis, else the reason.
    int32_t candidate(const double* axis, bool guideLine, double* projected);
    Go view(int32_t e, int32_t n, const int32_t* keys, const double* point);
    Go cancel();
    Go apply(double angle, int32_t direction);

    bool fold_;
    int32_t* window_;
    int32_t* event_;
    Step step_ = Step::Face;
    int32_t figure_ = 0;
    // The figure's stream as it was picked. The slope starts from it for each angle, so angles do
    // not add up: 10 and then 15 gives 15 degrees, not 25.
    std::vector<double> copy_;
    double origin_[3] = {}, normal_[3] = {}, first_[3] = {}, axis_[6] = {};
    // applied_ means that the last undo step is the preview; chosen_ means that axis_ is set and
    // the panel was opened for it.
    bool highlighted_ = false, chosen_ = false, applied_ = false;
    double shownAngle_ = 0;
    int32_t axisId_ = 0, rubberId_ = 0;
    int32_t hold_ = 0, project_ = 0, attrMode_ = 0, heightMode_ = 1, heightState_ = 1;
    double heightRecord_[6] = {};
    kv::shape::edits::SavedInputState saved_;
    kv::WorkLevel level_;
};

bool Dialogue::takeFace(int32_t figure)
{
    std::vector<double> s;
    if (!kv::shape::edits::readFigure(figure, s)) return false;
    int32_t at = 0, n = 0;
    if (b0FaceOfFigure(s.data(), static_cast<int32_t>(s.size()), &at, &n, nullptr, 0, nullptr) != 0) return false;
    if (facePlane(s.data() + at, n, origin_, normal_) != 0) return false;
    // Set after all tests have passed, so a refused pick leaves the figure and its copy as they
    // were.
    figure_ = figure;
    copy_ = std::move(s);
    return true;
}

int32_t Dialogue::candidate(const double* axis, bool guideLine, double* projected)
{
    const double e = eps();
    // A fold has stricter rules, with both sides needing a face, but shares the codes: 2 is
    // reported with the same message as an axis that is too short.
    if (fold_) return foldCandidate(copy_, axis, projected);
    const int32_t r = b0FaceAxisProject(copy_.data(), static_cast<int32_t>(copy_.size()), axis, projected);
    if (r != 0) return r;
    // A guide line must already lie in the face plane, within the tolerance. Two free points are
    // simply taken at their projections.
    if (guideLine && (dist(axis, projected) > e || dist(axis + 3, projected + 3) > e)) return 1;
    if (dist(projected, projected + 3) <= e) return 2;
    return 0;
}

Dialogue::Go Dialogue::cancel()
{
    if (step_ == Step::Face) return Go::End;
    if (step_ == Step::Second) {
        removeRubber();
        removeAxis();
        dropPreview();
        closePanel();
        step_ = Step::Axis;
        return Go::On;
    }
    // A guide line merely shown under the cursor counts too, so the first cancel clears it and the
    // next one gives up the face.
    if (axisId_ != 0 || chosen_) {
        removeAxis();
        dropPreview();
        closePanel();
        return Go::On;
    }
    unhighlight();
    freeHeight();
    closePanel();
    step_ = Step::Face;
    return Go::On;
}

Dialogue::Go Dialogue::view(int32_t e, int32_t n, const int32_t* keys, const double* point)
{
    if (step_ == Step::Face) {
        if (e != 1 || n < 1) return Go::On;
        if (!takeFace(keys[0])) {
            kv::shape::edits::show(routine(), 8, 1);
            return Go::On;
        }
        highlight();
        constrain();
        step_ = Step::Axis;
        return Go::On;
    }
    if (e != 1 && e != 10) return Go::On;
    // Tested before the steps, so with a preview showing a click is never taken as a new axis or
    // point.
    if (e == 1 && applied_) {
        restart();
        return Go::On;
    }
    if (step_ == Step::Axis) {
        if (chosen_) return Go::On;
        // Removed on each move as well, so the shown axis disappears when the cursor leaves the
        // guide line.
        removeAxis();
        const int32_t state = aqGetLastPointState();
        double line[6] = {};
        // View windows have negative numbers here, as run lets no others through; the lookup takes
        // the number without its sign.
        const bool onLine = n > 0 && (state == 2 || state == 3) &&
                            kv::shape::edits::guideLine()(-*window_, keys[0], line) == 0;
        if (!onLine) {
            // A click away from any guide line becomes the first of two points.
            if (e == 1) {
                std::copy(point, point + 3, first_);
                step_ = Step::Second;
            }
            return Go::On;
        }
        double projected[6] = {};
        if (candidate(line, true, projected) != 0) return Go::On;
        if (e == 10) {
            showAxis(projected);
            return Go::On;
        }
        openPanel(projected);
        return Go::On;
    }
    // The second point.
    if (e == 10) {
        if (axisId_ == 0) showRubber(point);
        return Go::On;
    }
    removeRubber();
    // The axis is already chosen but has no preview yet, so the click changes nothing.
    if (axisId_ != 0) return Go::On;
    const double pair[6] = {first_[0], first_[1], first_[2], point[0], point[1], point[2]};
    double projected[6] = {};
    // On a refusal the step and the first point stay, and the next click is tried as another
    // second point.
    const int32_t r = candidate(pair, false, projected);
    if (r == 29) kv::shape::edits::show(routine(), 5501, 1);
    if (r == 2) kv::shape::edits::show(routine(), 5502, 1);
    if (r != 0) return Go::On;
    openPanel(projected);
    return Go::On;
}

Dialogue::Go Dialogue::apply(double angle, int32_t direction)
{
    // The angle is compared only while no preview is up. With one, the same angle goes through
    // again, so a changed direction takes effect.
    if (!applied_ && std::fabs(angle - shownAngle_) < eps()) return Go::On;
    const double t = angle * kPi / 180.0;
    std::vector<double> working = copy_;
    double projected[6] = {};
    if (!fold_) {
        const int32_t r = candidate(axis_, false, projected);
        if (r != 0) {
            kv::shape::edits::show(routine(), r == 29 ? 5501 : 5502, 1);
            chosen_ = false;
            return Go::On;
        }
        int32_t at = 0, n = 0;
        b0FaceOfFigure(working.data(), static_cast<int32_t>(working.size()), &at, &n, nullptr, 0, nullptr);
        tiltFace(working.data() + at, n, projected, t);
    }
    bool ok = true, undone = false;
    {
        kv::shape::edits::WaitCursor wait;
        // Noted now because dropPreview clears applied_, and the full repaint after the bracket
        // depends on it.
        undone = applied_;
        // The preview is taken back before the drawing bracket opens: the
        // undo repaints whole windows, which the bracket's back-buffer
        // drawing would leave unshown.
        dropPreview();
        // The fold replaces the figure by its pieces, so its highlight must not stay on.
        // dropPreview may just have lit it again.
        if (fold_) unhighlight();
        kv::shape::edits::drawBracket(true);
        undo_begin(fold_ ? "面の折り曲げ" : "面の傾斜");
        if (fold_) {
            double line[7];
            foldLine(axis_, line);
            ok = B0MOC1(&figure_, 1, line, direction, angle) == 0;
        } else {
            // The known id makes this an overwrite: the figure keeps its number, and copy_ still
            // holds the untilted face for the next angle.
            int32_t id = figure_, position = 0;
            ok = a7WriteFigure(&id, working.data(), static_cast<int32_t>(working.size()), &position) == 0 &&
                 B0CEE62(&figure_, 1) == 0;
        }
        if (ok) {
            undo_end_plain();
            // The mark goes on once the step is closed; dropPreview, restart and the destructor
            // take it off again.
            undo_mark_step(1);
            applied_ = true;
            shownAngle_ = angle;
            showAxis(axis_);
        } else {
            undo_abort();
        }
        kv::shape::edits::drawBracket(false);
    }
    if (!ok) restart();
    // A change drawn right after the undo of a preview leaves the windows
    // half drawn (the figure, the axis and the grid under them missing):
    // they are repainted whole.
    else if (undone) awRedrawAllC();
    return Go::On;
}

// Gives 0 for an ordinary end, else the status of the failed pick. The window and event that ended
// the dialogue stay in the caller's variables.
int32_t Dialogue::run()
{
    for (;;) {
        guide(guidance());
        int32_t keys[kPicks] = {}, n = 0;
        double point[3] = {};
        if (const int32_t st = kv::shape::edits::pick(window_, event_, point, keys, kPicks, &n); st != 0) return st;
        const int32_t e = *event_;
        if (e == -1 || e == 30 || e == 31) continue;
        if (e == 999 || e == 33) return 0;
        if (*window_ == kPanel) {
            double angle = 0;
            int32_t direction = 0;
            // A result of 0 brings an angle to apply. Otherwise the panel may have changed the
            // event itself, hence the second look for 999.
            if (b0menpnt(window_, event_, &angle, &direction) == 0) {
                apply(angle, direction);
                continue;
            }
            if (*event_ == 999) return 0;
            continue;
        }
        if (e == 3) {
            if (cancel() == Go::End) return 0;
            continue;
        }
        // Moves over other windows are ignored, while any other event there ends the dialogue and
        // is left for the caller to handle.
        if (*window_ >= 0) {
            if (e == 10) continue;
            return 0;
        }
        view(e, n, keys, point);
    }
}

}  // namespace

int32_t runDialogue(bool fold, int32_t* window, int32_t* event)
{
    // The destructor runs after the status is taken, so the settings are restored whichever way
    // run ends.
    Dialogue d(fold, window, event);
    return d.run();
}

}  // namespace kv::shape::tilt

extern "C" int32_t B0MENKEI(int32_t* window, int32_t* event)
{
    return kv::shape::tilt::runDialogue(false, window, event);
}

extern "C" int32_t B0MENORI(int32_t* window, int32_t* event)
{
    return kv::shape::tilt::runDialogue(true, window, event);
}
