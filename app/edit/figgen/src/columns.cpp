// Columns placed by one click: a prism over a square, circular or H-steel
// section, anchored at one of nine points of the section, turned by an
// inclination typed or dragged, or repeated at every grid crossing inside a
// dragged box (served one a call from the command line's pending list).
//
// Invariants
//  - The template keeps the rows' values; the buffer gets the template
//    placed and turned, never more words than the wrapper set.
//  - Crossings are served from the end of the pending list.
#include <cmath>
#include <vector>

#include "db/stream.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "figgen/placement.h"
#include "figset/settings.h"
#include "genframe.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "inputs.h"

namespace kv::figgen {
namespace {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::makeHeader;

// Builds a column's record from the parameter table and runs the dialogue that puts it on a work
// plane. column() lays out an unplaced record and apColumnInput() hands it to ColumnInput, whose
// run() repeats placement() until a step finishes; placement() may pass on to box() or
// inclination(). Typed section values reach the kept template through apColumnBuild(), while
// place() and turned() derive the output buffer from it. The pending list and its count belong to
// the caller and carry crossings between calls, so a call that finds a positive count serves a
// point without asking for input.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDragPixels = 5.0;

struct Factors {
    double t1, t2;
};
// Entry a - 1 serves anchor a and gives the shift from P to the section's origin in widths and
// depths. Anchor 1 is {0.5, -0.5}: for a 400 by 600 section the origin lies 200 along x and -300
// along y from P, so P sits on the corner at -x, +y. Entry 4 has no shift and also serves values
// outside 1 to 9.
constexpr Factors kAnchors[9] = {{0.5, -0.5}, {0, -0.5}, {-0.5, -0.5}, {0.5, 0},   {0, 0},
                                 {-0.5, 0},   {0.5, 0.5}, {0, 0.5},     {-0.5, 0.5}};

Factors anchor()
{
    const int32_t a = ParamAnchorPoint;
    return a >= 1 && a <= 9 ? kAnchors[a - 1] : kAnchors[4];
}

// The section's width, depth and factor f of the placement.
struct Section {
    int32_t code = 0;
    double w = 0, d = 0, f = 1;
    int32_t axisAt = 0;  // word of the axis polyline's header
};

// Word 0 is the outer header and word 1 the section's; words 2 to 4 are the origin, 5 to 13 the
// three frame vectors, and the section's values start at word 14. Use s only when this returns
// true, as code is written before it is checked.
bool sectionOf(const double* c, Section& s)
{
    if (headerCode16(c) != 125) return false;
    s.code = headerCode16(c + 1);
    if (s.code != 117 && s.code != 119 && s.code != 122) return false;
    // The words counted by the section header follow it directly, so a count of 16 fills words 2
    // to 17 and puts the axis header at 16 + 2 = 18; a count of 18 puts it at 20.
    s.axisAt = headerCount(c + 1) + 2;
    // The round section has one value, measured from its centre. With f = 2 and an anchor factor
    // of 0.5 the shift becomes the whole value: 2 * 300 * 0.5 = 300.
    if (s.code == 119) {
        s.w = s.d = c[14];
        s.f = 2;
    } else {
        s.w = c[14];
        s.d = c[15];
        s.f = 1;
    }
    return true;
}

bool hasAxis(const double* c, const Section& s)
{
    return headerCode16(c + s.axisAt) == 6 && headerCount(c + s.axisAt) == 6;
}

// Origin and both axis ends shift together, so the axis keeps its length and its place relative to
// the section. The axis words are written unchecked, so hasAxis() must hold first.
void move(double* c, const Section& s, const double* by)
{
    for (int i = 0; i < 3; ++i) {
        c[2 + i] += by[i];
        c[s.axisAt + 1 + i] += by[i];
        c[s.axisAt + 4 + i] += by[i];
    }
}

// The template on the plane at P: origin from the anchor, frame, axis.
void place(double* t, const double* plane, const double* p)
{
    // Origin, frame and axis are written afresh rather than adjusted, so nothing of an earlier
    // point or turn survives. Only the section values from word 14 on are read from the template.
    Section s;
    if (!sectionOf(t, s)) return;
    const Factors a = anchor();
    const double* x = plane + 3;
    const double* y = plane + 6;
    const double* z = plane + 9;
    const double h = apParamValuesD[16];
    for (int i = 0; i < 3; ++i) {
        const double o = p[i] + s.f * s.w * a.t1 * x[i] + s.f * s.d * a.t2 * y[i];
        t[2 + i] = o;
        t[5 + i] = x[i];
        t[8 + i] = y[i];
        t[11 + i] = z[i];
        t[s.axisAt + 1 + i] = o;
        t[s.axisAt + 4 + i] = o + h * z[i];
    }
}

// The template turned about the line through P along the plane's normal by
// the inclination into out; unturned when no turn can be formed.
void turned(const double* t, int32_t words, const double* plane, const double* p, double angle, double* out)
{
    // The copy comes first, so an early return still leaves a whole, unturned column in out, and
    // the template stays unturned for the next angle. Below, the origin and axis ends turn about
    // P, while the frame vectors only change direction.
    for (int32_t i = 0; i < words; ++i) out[i] = t[i];
    Section s;
    if (!sectionOf(out, s)) return;
    double z[3] = {plane[9], plane[10], plane[11]};
    if (m_a6vnrm3(z, z) != 0 || !std::isfinite(angle)) return;
    turnPoint(p, z, angle, out + 2);
    for (int k = 0; k < 3; ++k) turnVector(z, angle, out + 5 + 3 * k);
    turnPoint(p, z, angle, out + s.axisAt + 1);
    turnPoint(p, z, angle, out + s.axisAt + 4);
}

// Row 49 holds degrees and the turning helpers take radians, so 90 gives pi / 2.
double rowInclination() { return apParamValuesD[49] * kPi / 180.0; }

bool apart(int32_t window, const double* a, const double* b, double pixels)
{
    return hooks().pointsApart(window, a, b, pixels) != 0;
}

class ColumnInput {
public:
    ColumnInput(int32_t* source, int32_t* event, double* buffer, int32_t* words, double* pending, int32_t capacity,
                int32_t* count)
        : source_(source), event_(event), buffer_(buffer), words_(words), pending_(pending), capacity_(capacity),
          count_(count), template_(buffer, buffer + *words)
    {
        // The initialiser has already copied the caller's unplaced words into template_; that
        // needs *words above zero and must come before build() rewrites the buffer. The world
        // plane applies until a point names a window, so a table change before then still has axes
        // to work with.
        cell_ = hooks().modelCell();
        eps2_ = epsSquared();
        static constexpr double kWorld[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int i = 0; i < 12; ++i) plane_[i] = kWorld[i];
    }
    int32_t run();

private:
    enum class Next { Placement, Done, Ended };
    Next placement();
    Next box();
    Next inclination();
    void serveCrossing();
    void backToPlacement()
    {
        hooks().heightMode(1, nullptr);
        hooks().setOverlayMode(0);
    }
    // Placing comes first, as turned() starts from the template that place() has just written.
    void build(const double* p)
    {
        place(template_.data(), plane_, p);
        turned(template_.data(), *words_, plane_, p, rowInclination(), buffer_);
    }
    void ended() { *words_ = 0; }

    PlacementScope scope_;
    int32_t* source_;
    int32_t* event_;
    double* buffer_;
    int32_t* words_;
    double* pending_;
    int32_t capacity_;
    int32_t* count_;
    std::vector<double> template_;
    int32_t cell_ = 0;
    double eps2_ = 0;
    double plane_[12];
    int32_t window_ = 1;
    double p_[3] = {};
    Overlay preview_, segment_;
};

int32_t ColumnInput::run()
{
    // Crossings left by an earlier box go out one a call, and input is asked for again only once
    // the count is back at zero. The window is taken from *source, which serveCrossing() leaves as
    // -window_.
    if (*count_ > 0) {
        window_ = inputWindow(*source_);
        serveCrossing();
        return 0;
    }
    for (;;) {
        switch (placement()) {
        case Next::Placement: continue;
        case Next::Done: return 0;
        case Next::Ended: ended(); return 0;
        }
    }
}

void ColumnInput::serveCrossing()
{
    // The count drops first, so it is also the index of the point served: with 3 pending, point 2
    // is read from words 6 to 8. The plane is fetched again because a new ColumnInput starts on
    // the world plane. The result is reported like a press in that window.
    --*count_;
    const double* p = pending_ + 3 * static_cast<size_t>(*count_);
    for (int i = 0; i < 3; ++i) p_[i] = p[i];
    workPlaneOf(window_, plane_);
    build(p_);
    *source_ = -window_;
    *event_ = 1;
}

ColumnInput::Next ColumnInput::placement()
{
    hooks().setButtonUpEvents(1);
    std::vector<int32_t> changed;
    for (;;) {
        hooks().guideSet(31);
        double p[3] = {};
        askPoint(source_, event_, p);
        preview_.erase();
        const int32_t e = *event_;
        if (e == 999 || e == 3 || e == 9) return Next::Ended;
        if (*source_ == kTableWindow && e != 31) {
            if (!tableChanges(*source_, event_, changed)) return Next::Ended;
            // Only the section values matter here: any shift of the position is overwritten when
            // build() places the template at the next point. Key -1 changes nothing in the
            // template and takes effect there too, through anchor().
            for (const int32_t key : changed) apColumnBuild(plane_, key, template_.data());
            continue;
        }
        if (*source_ > 0) {
            if (e == 10 || e == 4) continue;
            return Next::Ended;
        }
        if (e != 1 && e != 10 && e != 31) continue;
        window_ = inputWindow(*source_);
        workPlaneOf(window_, plane_);
        for (int i = 0; i < 3; ++i) p_[i] = p[i];
        build(p_);
        // The buffer already holds the finished column for P at this point, so a press can return
        // Done without building again, while a move only shows it.
        if (e != 1) {
            preview_.show(buffer_, *words_, scope_.overlayAtStart());
            continue;
        }
        // A state of 2 for row 49 sends the press to the inclination step, which therefore comes
        // before any grid box.
        if (apParamKeyStates[49] == 2) return inclination();
        if (window_ == 1) return Next::Done;
        double none[6] = {-azrmax, -azrmax, 0, azrmax, azrmax, 0};
        int32_t found = 0;
        // This call passes room for no points and a box reaching from -azrmax to azrmax. A result
        // of 1 leads on to box(); any other ends with the single column at P.
        if (hooks().gridLines(1, cell_, window_, none, pending_, 0, &found) != 1) return Next::Done;
        return box();
    }
}

ColumnInput::Next ColumnInput::box()
{
    hooks().heightMode(2, p_);
    hooks().rubberShape(2, p_);
    std::vector<int32_t> changed;
    // Takes the rubber shape down on the way out; only a return to placement also resets the
    // height and overlay modes, which box() would otherwise leave set for the next point.
    auto leave = [&](Next n) {
        hooks().rubberShape(0, nullptr);
        if (n == Next::Placement) backToPlacement();
        return n;
    };
    for (;;) {
        double q[3] = {};
        askPoint(source_, event_, q);
        preview_.erase();
        const int32_t e = *event_;
        if (e == 999) return leave(Next::Ended);
        if (e == 3 || e == 9) return leave(Next::Placement);
        if (*source_ == kTableWindow && e != 31 && e != 4) {
            if (!tableChanges(*source_, event_, changed)) return leave(Next::Ended);
            // The buffer still holds the column with its old values, so the box is given up and
            // placement() builds from the changed template at the next point.
            for (const int32_t key : changed) apColumnBuild(plane_, key, template_.data());
            return leave(Next::Placement);
        }
        if (*source_ > 0) {
            if (e == 4) return leave(Next::Placement);
            if (e == 10) continue;
            return leave(Next::Ended);
        }
        if (e == 4) {
            // A release still on P is a plain click, and the buffer has held the column at P since
            // placement(). Otherwise P and the release point are opposite corners of the box.
            if (!apart(window_, p_, q, 0)) return leave(Next::Done);
            double rect[6] = {p_[0], p_[1], p_[2], q[0], q[1], q[2]};
            int32_t found = 0;
            if (hooks().gridLines(1, cell_, window_, rect, pending_, capacity_, &found) != 0 || found <= 0) {
                *count_ = 0;
                return leave(Next::Placement);
            }
            *count_ = found;
            // The rubber shape goes down here because this exit does not use leave(). The last
            // crossing is placed at once and the rest wait for later calls: 12 found leaves a
            // count of 11.
            hooks().rubberShape(0, nullptr);
            serveCrossing();
            return Next::Done;
        }
        if (e != 10 && e != 31) continue;
        // A move with the button up means the drag ended without its release being handled here,
        // so the box is dropped rather than left following the pointer.
        if (hooks().leftButton() == 0) return leave(Next::Placement);
        if (!apart(window_, p_, q, 0)) preview_.show(buffer_, *words_, scope_.overlayAtStart());
    }
}

ColumnInput::Next ColumnInput::inclination()
{
    // Drag mode 0 until the first move away from P (1); click-click mode 2
    // in window 1 or after a release near P.
    int32_t mode = window_ == 1 ? 2 : 0;
    hooks().heightMode(2, p_);
    hooks().setHoldFlag(0);
    // Click-click mode finishes on a press, so releases are not wanted; leave() switches them on
    // again for placement(), which needs them for a drag.
    if (mode == 2) hooks().setButtonUpEvents(0);
    hooks().guideSet(702);
    preview_.show(buffer_, *words_, scope_.overlayAtStart());
    std::vector<int32_t> changed;
    auto leave = [&](Next n) {
        segment_.erase();
        if (n == Next::Placement) {
            backToPlacement();
            hooks().setButtonUpEvents(1);
        }
        return n;
    };
    const double* x = plane_ + 3;
    for (;;) {
        double q[3] = {};
        askPoint(source_, event_, q);
        const int32_t e = *event_;
        if (e == 999) return leave(Next::Ended);
        if (e == 3 || e == 9) {
            preview_.erase();
            return leave(Next::Placement);
        }
        if (*source_ == kTableWindow && e != 31 && e != 4) {
            if (!tableChanges(*source_, event_, changed)) return leave(Next::Ended);
            if (mode != 2) {
                preview_.erase();
                return leave(Next::Placement);
            }
            bool finished = false;
            for (const int32_t key : changed) {
                if (key == -1) {
                    // The anchor moves along the plane's own axes.
                    Section s;
                    if (!sectionOf(template_.data(), s) || !hasAxis(template_.data(), s)) continue;
                    const Factors a = anchor();
                    double* t = template_.data();
                    for (int i = 0; i < 3; ++i) {
                        const double o = p_[i] + s.f * s.w * a.t1 * plane_[3 + i] + s.f * s.d * a.t2 * plane_[6 + i];
                        t[2 + i] = o;
                        t[s.axisAt + 1 + i] = o;
                        t[s.axisAt + 4 + i] = o + apParamValuesD[16] * plane_[9 + i];
                    }
                } else {
                    apColumnBuild(plane_, key, template_.data());
                    if (key == 49) finished = true;
                }
            }
            // A typed inclination finishes the column without a second point. *source is turned
            // from the table back to the placement window, so the caller gets the window the
            // column lies in.
            if (finished) {
                for (int32_t i = 0; i < *words_; ++i) buffer_[i] = template_[size_t(i)];
                *source_ = -window_;
                preview_.erase();
                return leave(Next::Done);
            }
            for (int32_t i = 0; i < *words_; ++i) buffer_[i] = template_[size_t(i)];
            preview_.show(buffer_, *words_, scope_.overlayAtStart());
            continue;
        }
        if (*source_ > 0) {
            if (e == 4) {
                preview_.erase();
                return leave(Next::Placement);
            }
            if (e == 10) continue;
            return leave(Next::Ended);
        }
        if (e != 1 && e != 4 && e != 10 && e != 31) continue;
        const bool near = !apart(window_, p_, q, kDragPixels);
        // In mode 0 points within 5 pixels of P are ignored, except that a release there changes
        // to click-click. The first point farther off makes it a drag for good, even if the
        // pointer comes back near P. A release that is itself the first far point sets mode 1 and
        // finishes below in the same pass.
        if (mode == 0) {
            if (e == 4 && near) {
                mode = 2;
                hooks().setButtonUpEvents(0);
                continue;
            }
            if (near) continue;
            mode = 1;
        }
        const double d[3] = {q[0] - p_[0], q[1] - p_[1], q[2] - p_[2]};
        // At P itself no direction can be formed, so a point that close keeps the last angle and
        // buffer, also when it finishes the step.
        if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > eps2_) {
            const double ref[3] = {p_[0] + x[0], p_[1] + x[1], p_[2] + x[2]};
            double angle = 0;
            // The angle is taken at P from the plane's x axis to the point, about the plane's
            // normal. Row 49 gets it in degrees, so pi / 4 shows as 45. Putting azerr back keeps a
            // failed angle from leaving an error number behind.
            const int32_t saved = azerr;
            if (m_a6vag3(ref, p_, q, plane_ + 9, &angle) == 0) {
                apParamValuesD[49] = angle * 180.0 / kPi;
                hooks().paramKeyText(49);
                // Typed rows may have shifted the template since the last turn, so it is set back
                // to its plain placement first. Each turn thus starts from zero and angles do not
                // add up.
                place(template_.data(), plane_, p_);
                turned(template_.data(), *words_, plane_, p_, angle, buffer_);
            }
            azerr = saved;
        }
        if ((mode == 2 && e == 1) || (mode == 1 && e == 4)) {
            preview_.erase();
            return leave(Next::Done);
        }
        preview_.show(buffer_, *words_, scope_.overlayAtStart());
        double seg[7] = {makeHeader(5, 6), p_[0], p_[1], p_[2], q[0], q[1], q[2]};
        segment_.show(seg, 7, scope_.overlayAtStart());
    }
}

// The rows each column adds, then the placement-grid variant.
constexpr int32_t kSquareKeys[] = {16, 18, 26, 32, 33, 49, -1};
constexpr int32_t kRoundKeys[] = {16, 3, 32, 33, 41, 49, -1};
constexpr int32_t kHKeys[] = {16, 18, 26, 28, 30, 32, 33, 49, -1};

int32_t column(int32_t code, const int32_t* keys, int32_t nKeys, int32_t* source, int32_t* event, double* buffer,
               int32_t capacity, int32_t* words, double* pending, int32_t pendingCapacity, int32_t* pendingCount)
{
    *words = 0;
    ParamPanelPicture = code;
    apParamAdd(keys, nKeys);
    // The destructor removes the rows and clears the panel picture on every return below, the
    // early ones included.
    struct Rows {
        const int32_t* keys;
        int32_t n;
        ~Rows()
        {
            ParamPanelPicture = 0;
            apParamRemove(keys, n);
        }
    } rows{keys, nKeys};
    // Columns are made only in dimension mode 3; in another mode the caller gets event -1 and no
    // words.
    if (FigDimMode != 3) {
        *event = -1;
        return 0;
    }
    // One outer header, a section header with 16 words and an axis header with 6 make 1 + 17 + 7 =
    // 25. Code 122 has two more values, hence 27. Capacity is checked before the first write.
    const int32_t length = code == 122 ? 27 : 25;
    if (length > capacity) return m_azerr(1);
    const double* v = apParamValuesD;
    buffer[0] = makeHeader(125, length - 1);
    buffer[1] = makeHeader(code, length == 27 ? 18 : 16);
    for (int32_t i = 2; i < length; ++i) buffer[i] = 0;
    int32_t axis = 18;
    // These word positions must agree with the ones apColumnBuild() writes, or a typed row would
    // change the wrong value. Origin, frame and axis points stay zero until place() fills them.
    if (code == 117) {
        buffer[14] = v[18], buffer[15] = v[26], buffer[16] = v[32], buffer[17] = v[33];
    } else if (code == 119) {
        buffer[14] = v[3], buffer[15] = v[32], buffer[16] = v[33], buffer[17] = v[41];
    } else {
        buffer[14] = v[18], buffer[15] = v[26], buffer[16] = v[28], buffer[17] = v[30];
        buffer[18] = v[32], buffer[19] = v[33];
        axis = 20;
    }
    buffer[axis] = makeHeader(6, 6);
    *words = length;
    return apColumnInput(source, event, buffer, words, pending, pendingCapacity, pendingCount);
}

}  // namespace
}  // namespace kv::figgen

using namespace kv::figgen;

int32_t apColumnInput(int32_t* source, int32_t* event, double* buffer, int32_t* words, double* pending,
                      int32_t pendingCapacity, int32_t* pendingCount)
{
    // The constructor copies *words words from the buffer, so a zero or negative count must not
    // reach it.
    if (*words <= 0) return 0;
    ColumnInput input(source, event, buffer, words, pending, pendingCapacity, pendingCount);
    return input.run();
}

// Applies one row's current value to a column record in place. Returns 0 when handled, 1 when c is
// no column or lacks the axis that key 16 needs, and 2 when the section has no such row.
int32_t apColumnBuild(const double* plane, int32_t key, double* c)
{
    Section s;
    if (!sectionOf(c, s)) return 1;
    const double* x = plane + 3;
    const double* y = plane + 6;
    const double* z = plane + 9;
    const double* v = apParamValuesD;
    const Factors a = anchor();
    auto shift = [&](int32_t word, double value, double ax, double ay) {
        // The origin moves by the anchor's share of the change, so the anchor point stays where it
        // is. Widening 400 to 600 at anchor 1 gives 200 * 0.5 = 100 along x, the same as placing
        // anew. The old value is needed for this, so c[word] is written last.
        const double delta = (value - c[word]) * s.f;
        double by[3];
        for (int i = 0; i < 3; ++i) by[i] = delta * (ax * x[i] + ay * y[i]);
        if (hasAxis(c, s)) move(c, s, by);
        else
            for (int i = 0; i < 3; ++i) c[2 + i] += by[i];
        c[word] = value;
        return 0;
    };
    if (key == 16) {
        if (!hasAxis(c, s)) return 1;
        // The start of the axis stays and only its far end moves, so the height follows the
        // plane's normal and not the old length.
        for (int i = 0; i < 3; ++i) c[s.axisAt + 4 + i] = c[s.axisAt + 1 + i] + v[16] * z[i];
        return 0;
    }
    if (key == 49) {
        // The normal is copied because it is normalised in place and the plane is read-only here.
        // If that fails, the frame stays as it was and the key still counts as handled.
        double n[3] = {z[0], z[1], z[2]};
        if (m_a6vnrm3(n, n) != 0) return 0;
        const double angle = v[49] * kPi / 180.0;
        turnVector(n, angle, c + 5);
        turnVector(n, angle, c + 8);
        return 0;
    }
    if (s.code == 119) {
        switch (key) {
        // One value serves as width and depth, so both anchor factors apply to its change.
        case 3: return shift(14, v[3], a.t1, a.t2);
        case 32: c[15] = v[32]; return 0;
        case 33: c[16] = v[33]; return 0;
        case 41: c[17] = v[41]; return 0;
        default: return 2;
        }
    }
    // Codes 117 and 122 share words 14 and 15 but differ after them: row 32 is word 16 in the
    // first and word 18 in the second.
    switch (key) {
    case 18: return shift(14, v[18], a.t1, 0);
    case 26: return shift(15, v[26], 0, a.t2);
    default: break;
    }
    if (s.code == 117) {
        switch (key) {
        case 32: c[16] = v[32]; return 0;
        case 33: c[17] = v[33]; return 0;
        default: return 2;
        }
    }
    switch (key) {
    case 28: c[16] = v[28]; return 0;
    case 30: c[17] = v[30]; return 0;
    case 32: c[18] = v[32]; return 0;
    case 33: c[19] = v[33]; return 0;
    default: return 2;
    }
}

int32_t apGenSquareColumn(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w, double* p, int32_t pc,
                          int32_t* pn)
{
    return column(117, kSquareKeys, 7, s, e, b, c, w, p, pc, pn);
}

int32_t apGenRoundColumn(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w, double* p, int32_t pc, int32_t* pn)
{
    return column(119, kRoundKeys, 7, s, e, b, c, w, p, pc, pn);
}

int32_t apGenHColumn(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w, double* p, int32_t pc, int32_t* pn)
{
    return column(122, kHKeys, 9, s, e, b, c, w, p, pc, pn);
}

// The short names keep no state of their own, so a pending list begun through one name can be
// served through the other.
int32_t apcolsq(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w, double* p, int32_t pc, int32_t* pn)
{
    return apGenSquareColumn(s, e, b, c, w, p, pc, pn);
}
int32_t apcolrd(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w, double* p, int32_t pc, int32_t* pn)
{
    return apGenRoundColumn(s, e, b, c, w, p, pc, pn);
}
int32_t apcolh(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w, double* p, int32_t pc, int32_t* pn)
{
    return apGenHColumn(s, e, b, c, w, p, pc, pn);
}
