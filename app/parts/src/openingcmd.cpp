// Openings placed into walls: the element creation's opening command with
// its program "ABTIP2", the one-point input with on-face correction that
// turns clicks on a wall into the opening's frame, and the parameter-table
// helpers the transform editor shares.
//
// Invariants
//  - abtipb puts back every switch it changes and erases its preview on
//    every way out; the guidance line is cleared.
//  - p1 and p2, the offsets of the placement point, are the part's sizes as
//    the input began: the width and height phases change the parameters,
//    not the offsets.
//  - ABTIP2 pulls its program and ends or aborts the undo step it began on
//    every way out.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "db/readsettings.h"
#include "figgen/params.h"
#include "figset/attrs.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "forms/varcells.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/height.h"
#include "internal.h"
#include "materials/api.h"
#include "parts/content.h"
#include "parts/copy.h"
#include "parts/current.h"
#include "parts/listwindow.h"
#include "parts/names.h"
#include "parts/openings.h"
#include "parts/paramtable.h"
#include "parts/placement.h"
#include "parts/slots.h"
#include "shell/undo.h"
#include "view/dispoverlay.h"
#include "view/capture.h"
#include "view/planeinput.h"
#include "view/table.h"
#include "window/events.h"

namespace {

using kv::parts::closeIfOpen;
using kv::parts::windowOpen;

// Window numbers. They are passed to windowOpen and closeIfOpen and are also compared with the
// event source in ABTIP2, so an event from one of these forms can be sent to its handler.
constexpr int32_t kList = 3, kClasses = 6, kSide = 5, kParamTable = 290, kParamList = 285, kPopup = 165;
constexpr int32_t kPress = kEvLeftDown, kRelease = kEvLeftUp, kMotion = kEvMouseMove, kDouble = kEvLeftDouble,
                  kCancel = 3, kKeyed = 31, kEnd = 999;
// kPreviewRoom and kAttrRoom count doubles; kPickKeys counts the picked keys one pick can return.
constexpr int32_t kSlot = 2, kSillKey = 43, kPreviewRoom = 40000, kAttrRoom = 100, kPickKeys = 8;

using Vec = std::array<double, 3>;
Vec at(const double* p) { return {p[0], p[1], p[2]}; }
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// A zero vector comes back unchanged, so nothing is divided by zero; callers that need a true
// direction must rule that case out first.
Vec unit(const Vec& v)
{
    const double n = std::sqrt(dot(v, v));
    return n > 0 ? Vec{v[0] / n, v[1] / n, v[2] / n} : v;
}
// A frame is 12 doubles: slot 0 is the origin and slots 1 to 3 are the x, y and z axes. Slot 3
// therefore fills elements 9 to 11.
void put(double* frame, int32_t slot, const Vec& v) { std::copy(v.begin(), v.end(), frame + 3 * slot); }
Vec axis(const double* frame, int32_t slot) { return at(frame + 3 * slot); }
// Flips two axes together. This is a half turn about the third one, so a right-handed frame stays
// right-handed; flipping a single axis would mirror the opening.
void negate(double* frame, int32_t a, int32_t b)
{
    for (int32_t i = 0; i < 3; ++i) {
        frame[3 * a + i] = -frame[3 * a + i];
        frame[3 * b + i] = -frame[3 * b + i];
    }
}

double tolerance()
{
    double eps = 0.001;
    m_a6z7eg(&eps);
    return eps;
}

// Used both as a factor and as a divisor for the sill height, so zero, negative and non-finite
// scales are replaced by 1.
double drawScale()
{
    const double s = awGetDrawScale();
    return s > 0 && std::isfinite(s) ? s : 1.0;
}

// The numeric kind of a variable: 1 integer, 2 single, 3 double; 0 other.
int32_t numericKind(int32_t descriptor)
{
    int32_t kind = 0, offset = 0, size = 0, count = 0;
    if (descriptor <= 0 || clDescribeVariable(descriptor, &kind, &offset, &size, &count) != 0) return 0;
    // Two descriptor kinds share each numeric storage form, for example 1 and 6 are both read as a
    // 4-byte integer.
    if (kind == 1 || kind == 6) return 1;
    if (kind == 2 || kind == 7) return 2;
    if (kind == 3 || kind == 8) return 3;
    return 0;
}

// Parameter i (0-based) of the current part as a number; 0 when it has none.
double paramValue(int32_t i)
{
    const kv::parts::CurrentParams& p = kv::parts::currentParams();
    // Covers a part without loaded variables as well as an index past its parameters. The
    // placement offsets then become 0 instead of reading a foreign descriptor.
    if (p.load != kv::parts::ParamLoad::variables || i < 0 || i >= p.count) return 0;
    void* address = nullptr;
    acSlotAddress(p.descriptors[i], &address);
    if (address == nullptr) return 0;
    switch (numericKind(p.descriptors[i])) {
    case 1: {
        int32_t v = 0;
        // The value is copied bytewise because the slot address is untyped and need not be aligned
        // for the type.
        std::memcpy(&v, address, sizeof v);
        return v;
    }
    case 2: {
        float v = 0;
        std::memcpy(&v, address, sizeof v);
        return v;
    }
    case 3: {
        double v = 0;
        std::memcpy(&v, address, sizeof v);
        return v;
    }
    default: return 0;
    }
}

// The key state of parameter i: 2 from the input, 3 typed, 1 no key.
int32_t paramKey(int32_t i)
{
    const kv::parts::CurrentParams& p = kv::parts::currentParams();
    // Answering 1 here matches neither 2 nor 3, so a part without parameters goes through the
    // plain point phase with no width or height input.
    if (p.load != kv::parts::ParamLoad::variables || i < 0 || i >= p.count) return 1;
    return p.keys[i];
}

// What abtipb changes and puts back on every exit.
class Saved {
public:
    // Passing 0 switches the forcing off and hands the former value to force_. The guide track is
    // read before it is set to 1, otherwise the destructor would put back the 1.
    Saved()
    {
        bwSwapForceProject(0, &force_);
        bwGetGuideTrack(&track_);
        bwSetGuideTrack(1);
    }
    ~Saved()
    {
        modes_.restore();
        int32_t ignored = 0;
        bwSwapForceProject(force_, &ignored);
        bwSetGuideTrack(track_);
        azmGuideClearShow();
    }
    // Ends a height restriction in the middle of the input, while the other saved modes stay
    // changed until the destructor runs. It is const so that the const Saved object in abtipb can
    // call it.
    void heightBack() const { modes_.heightBack(); }

private:
    kv::parts::PlacingModes modes_;
    int32_t force_ = 0, track_ = 0;
};

// The opening drawn where it would be placed.
class Preview {
public:
    ~Preview() { erase(); }
    // An id of 0 means nothing is drawn, so erasing twice, or before the first show, does no harm.
    void erase()
    {
        if (id_ != 0) aoOverlayErase(id_);
        id_ = 0;
    }
    // 0, or azerr x 1000 + 1.
    int32_t show(const double* values)
    {
        // The old picture goes first, since id_ can hold one overlay and a second would be left on
        // the screen with no id to erase it by.
        erase();
        // Allocated at the first preview and kept, so the many redraws during mouse motion reuse
        // the same 40000 doubles.
        if (buffer_.empty()) buffer_.resize(kPreviewRoom);
        int32_t n = 0;
        // An error code of 7 becomes 7001. An azerr of 0 is counted as 1 and gives 1001, so a
        // failure cannot be returned as success.
        if (abBuildPlacement(values, buffer_.data(), kPreviewRoom, &n) != 0 || n <= 0)
            return azerr = (azerr != 0 ? azerr : 1) * 1000 + 1;
        int32_t attr = 0;
        // The attribute mode is put back before the result is tested, so a failed draw does not
        // leave it changed.
        a7GetAttrMode(&attr);
        a7SetAttrMode(1);
        int32_t r = aordp(0, buffer_.data(), n, 3, &id_);
        // When aordp fails or gives no id, the same elements are drawn through aoOverlayAdd. The
        // id is reset first so that a leftover from the failed call is not kept.
        if (r != 0 || id_ == 0) {
            id_ = 0;
            r = aoOverlayAdd(buffer_.data(), n, &id_);
        }
        a7SetAttrMode(attr);
        if (r != 0) return azerr = (azerr != 0 ? azerr : 1) * 1000 + 1;
        return 0;
    }

private:
    std::vector<double> buffer_;
    int32_t id_ = 0;
};

// End, Cancel and Leave normally make abtipb return without a placement, though some phases step
// back on Cancel. Ignore means wait for the next event, and Point means *window names a view.
enum class Got { End, Cancel, Leave, Ignore, Point };

// What an event means to every phase; *window the view window of a point.
Got classify(int32_t source, int32_t* event, int32_t* window)
{
    // This has to run before the event is read, because it can replace the event code.
    bxEscapeAsCancel(source, event);
    const int32_t e = *event;
    *window = 0;
    if (e == kEnd || e == kCancel) return e == kEnd ? Got::End : Got::Cancel;
    if (e == kDouble || e == -1 || e == 30) return Got::Ignore;
    if (source > 0) {
        if (e == kKeyed) {
            int32_t w = 0, p = 0, f = 0, x = 0, y = 0;
            bxEventWhere(&w, &p, &f, &x, &y);
            // A keyed point arrives with a form as its source, so the view is asked for
            // separately. Window numbers above 400 stand for views: 403 gives view 3. A key with
            // no view behind it leaves the input.
            if (w > 400) {
                *window = w - 400;
                return Got::Point;
            }
            return Got::Leave;
        }
        // Moving over a form or releasing a button there must not end the input, but other events
        // on it, such as a press, belong to that form and are left to the caller.
        return e == kMotion || e == kRelease ? Got::Ignore : Got::Leave;
    }
    // Views report themselves as negative sources, so -3 is view 3. A source of 0 has no window
    // and is ignored.
    if (source < 0) *window = -source;
    return *window > 0 ? Got::Point : Got::Ignore;
}

// The parameter table's row of the thickness the wall gave, drawn again.
void redrawThicknessRow()
{
    const kv::parts::CurrentParams& p = kv::parts::currentParams();
    if (p.load != kv::parts::ParamLoad::variables) return;
    int32_t descriptor = 0;
    // A part without this variable is a normal case, so the lookup must not disturb the caller's
    // azerr.
    const int32_t saved = azerr;
    if (acLookupVariable("厚さD", &descriptor) == 0 && descriptor > 0)
        for (int32_t row = 0; row < p.count; ++row)
            if (p.descriptors[row] == descriptor) kv::parts::redrawParamRow(row + 1);
    azerr = saved;
}

// The wall the last placement built stands in, for the element creation.
int32_t gOpeningWall = 0;

// One abtipb call's placement: the frame, the wall found and its sides.
struct Placing {
    double frame[12] = {};
    double widths[2] = {};
    bool wall = false;
    int32_t wallElement = 0;
    // With 8, both the column and the row factor are 0, so the opening's origin lies exactly on
    // the placement point.
    int32_t k = 8;
    double p1 = 0, p2 = 0, eps = 0.001;

    // Produces the 15 values abBuildPlacement takes, used alike for the preview and the final
    // build: the 12 of the frame, then three factors of 1.
    void values(double* v) const
    {
        std::copy(frame, frame + 12, v);
        v[12] = v[13] = v[14] = 1.0;
    }
};

// The frame of a click: the wall under it, else the window's work plane at
// the point; then the sill height.
void locate(Placing& s, int32_t window, int32_t picked, const double* point)
{
    // Starts as "no wall", so the work plane is used unless ABHSI1 reports one. Missing a wall is
    // an ordinary result, which is why azerr is put back after the call.
    int32_t noWall = 1;
    double widths[2] = {};
    const int32_t saved = azerr;
    ABHSI1(window, picked, point, s.frame, widths, &noWall);
    azerr = saved;
    s.wall = noWall == 0;
    s.wallElement = s.wall ? abLastWallElement() : 0;
    // Off a wall, the axes come from the window's work plane and the clicked point replaces its
    // origin. The zero widths make abtipb skip the thickness step before the final build.
    if (!s.wall) {
        awGetWorkPlane(window, s.frame);
        std::copy(point, point + 3, s.frame);
        s.widths[0] = s.widths[1] = 0;
    } else {
        s.widths[0] = widths[0];
        s.widths[1] = widths[1];
        // The wall's thickness goes into the part's parameters at once, so the preview that
        // follows is built with it and the open table shows it.
        if (abSetWallThickness(widths) == 0) redrawThicknessRow();
        azerr = saved;
    }
    int32_t state = 0;
    double sill = 0;
    abSillHeightKey(&state, &sill);
    // With state 2 the click decides and its height is written to the table. With state 3 the
    // typed height replaces the frame's z, but only if the z axis is vertical within eps: a z
    // component of 0.9 misses by 0.1, far above 0.001, and leaves the point alone.
    if (state == 2) abSetPickedParam(2, point[2]);
    else if (state == 3 && 1 - std::fabs(s.frame[11]) <= s.eps) s.frame[2] = sill;
}

// The next event with the pick (the picked element's key) or the snap.
int32_t nextPick(int32_t* source, int32_t* event, double* point, int32_t* picked)
{
    int32_t keys[kPickKeys] = {}, found = 0;
    int32_t attr = 0;
    // The pick runs with attribute mode 0. The mode is restored before the result is examined, so
    // failed picks put it back too.
    a7GetAttrMode(&attr);
    a7SetAttrMode(0);
    const int32_t r = aqPick(source, event, point, keys, kPickKeys, &found);
    a7SetAttrMode(attr);
    *picked = r == 0 && found > 0 ? keys[0] : 0;
    // The end of the input counts whatever the point input made of it.
    return *event == kEnd ? 0 : r;
}

enum class Phase { Point, Width, Height };
enum class Ends { Done, Restart, Stop, Leave };

}  // namespace

extern "C" {

int32_t abSillHeightKey(int32_t* state, double* value)
{
    *state = 0;
    *value = 0;
    const PartsParamTable& t = abParamTableState;
    // The row count is capped at the array size so that refs is not read past its end. When no row
    // carries the sill key, both outputs stay 0 and the result is still 0.
    for (int32_t r = 0; r < std::min(t.rows, kPartTableRows); ++r) {
        if (t.refs[r] != kSillKey) continue;
        *state = apParamKeyStates[kSillKey];
        *value = apParamValuesD[kSillKey] * drawScale();
        return 0;
    }
    return 0;
}

int32_t abSetPickedParam(int32_t which, double value)
{
    // Selector 2 is the sill height in the key table, while 0 and 1 are the part's own first two
    // parameters, its width and height. The sill therefore needs no loaded part.
    if (which == 2) {
        apParamValuesD[kSillKey] = value / drawScale();
        kv::parts::redrawKeyRow(kSillKey);
        return 0;
    }
    if (which != 0 && which != 1) return azerr = 1;
    const kv::parts::CurrentParams& p = kv::parts::currentParams();
    if (p.load != kv::parts::ParamLoad::variables || which >= p.count) return azerr = 1;
    void* address = nullptr;
    acSlotAddress(p.descriptors[which], &address);
    if (address == nullptr) return azerr = 1;
    switch (numericKind(p.descriptors[which])) {
    case 1: {
        // Integer parameters drop the fraction, so a measured 899.9 is stored as 899.
        const auto v = static_cast<int32_t>(std::trunc(value));
        std::memcpy(address, &v, sizeof v);
        break;
    }
    case 2: {
        const auto v = static_cast<float>(value);
        std::memcpy(address, &v, sizeof v);
        break;
    }
    case 3: std::memcpy(address, &value, sizeof value); break;
    default: return azerr = 1;  // a text or a list keeps its value
    }
    // Table rows count from 1, parameters from 0.
    kv::parts::redrawParamRow(which + 1);
    return 0;
}

int32_t abtipb(double* out, int32_t capacity, int32_t* length, int32_t* source, int32_t* event, double* point)
{
    // The declaration order matters. Destruction runs backwards, so the preview is erased first,
    // then the switches are put back, and the work level closes last.
    kv::WorkLevel level("abtipb");
    const Saved saved;
    Preview preview;
    *length = 0;
    // Cleared at the start and set only after a successful build, so after a cancelled input
    // abOpeningWall does not report the wall of an earlier opening.
    gOpeningWall = 0;
    Placing s;
    s.eps = tolerance();

    // The guidance tag: the current part's name, or the input's own.
    {
        std::string tag = "１点入力(面上補正)";
        if (abCurrentPart != 0) {
            std::string name(abCurrentPartName, sizeof abCurrentPartName);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
            // The name can contain two-byte characters, and a plain cut at 19 bytes could split
            // one; wholeCharacters supplies the length to keep.
            if (!name.empty()) tag = name.substr(0, size_t(kv::sjis::wholeCharacters(name, 19)));
        }
        azmGuideSetTag(0, tag.c_str());
    }

    // No part yet: the caller's list or program chooses one.
    while (abCurrentPart == 0) {
        azmGuideSet(741);
        if (aqPoint(source, event, point) != 0 && *event != kEnd) continue;
        int32_t w = 0;
        const Got g = classify(*source, event, &w);
        // Returning 0 with *length still 0 is the signal that nothing was placed. ABTIP2 then
        // looks at *source and *event to decide which form or command gets the event.
        if (g == Got::End || g == Got::Cancel || g == Got::Leave) return azerr = 0;
        if (g == Got::Point && *event == kPress) azmGuideClear();
    }

    // Read once, before the attempts begin. The width and height phases overwrite these parameters
    // while the mouse moves, and rereading them would make the offset drift.
    s.p1 = paramValue(0);
    s.p2 = paramValue(1);
    // The clamp keeps k - 1 inside the two nine-element tables. Other kinds keep the default of 8.
    if (DoorWindowKind == 1 || DoorWindowKind == 2) s.k = std::clamp(DoorWindowKeys[DoorWindowKind - 1], 1, 9);
    // Factors that lead from the clicked reference point to the frame origin, in three columns and
    // three rows. With k = 1, width 800 and height 2000, the origin moves +400 along x and -2000
    // along z.
    static constexpr double kColumn[9] = {0.5, 0, -0.5, 0.5, 0, -0.5, 0.5, 0, -0.5};
    static constexpr double kRow[9] = {-1, -1, -1, -0.5, -0.5, -0.5, 0, 0, 0};
    const double c = kColumn[s.k - 1], r = kRow[s.k - 1];
    // The width phase passes false, because its two clicks already fix the extent along x and only
    // the share along z is left to apply.
    auto offset = [&](bool along) {
        const Vec x = axis(s.frame, 1), z = axis(s.frame, 3);
        for (int32_t i = 0; i < 3; ++i) s.frame[i] += (along ? s.p1 * c * x[i] : 0) + s.p2 * r * z[i];
    };
    auto show = [&]() {
        double v[15];
        s.values(v);
        return preview.show(v);
    };

    // Each turn is one complete attempt. A restart comes back here so that the key states are read
    // again and the phases chosen anew.
    for (;;) {
        // The phases of this attempt.
        preview.erase();
        mySetMotionEvents(1);
        mySetButtonUpEvents(1);
        azmGuideSetShow(704);
        // An attempt broken off in the height or orientation phase can leave the height
        // restriction on, and it would bind the first click of the next attempt.
        saved.heightBack();
        // Key state 2 means the value is to be taken from the picks: for the first parameter this
        // selects the two-click width phase, for the second it adds the height phase.
        Phase first = paramKey(0) == 2 ? Phase::Width : Phase::Point;
        bool height = paramKey(1) == 2;
        int32_t confirming = 0;
        Ends end = Ends::Done;

        // The point or width phase.
        if (first == Phase::Point) {
            for (;;) {
                int32_t picked = 0;
                if (nextPick(source, event, point, &picked) != 0) continue;
                int32_t w = 0;
                const Got g = classify(*source, event, &w);
                if (g == Got::End || g == Got::Cancel || g == Got::Leave) return azerr = 0;
                // The user may change a key in the table while the input waits. The phases chosen
                // at the start then no longer fit, so the attempt begins again, even on an event
                // that would otherwise be ignored.
                if (height && paramKey(1) == 3) {
                    end = Ends::Restart;
                    break;
                }
                if (paramKey(0) == 2 || (!height && paramKey(1) == 2)) {
                    end = Ends::Restart;
                    break;
                }
                if (g != Got::Point) continue;
                const int32_t e = *event;
                if (e != kMotion && e != kKeyed && e != kPress) continue;
                // locate rebuilds the whole frame from the new point before the offset is added,
                // so the offsets of successive mouse moves do not add up.
                locate(s, w, picked, point);
                offset(true);
                if (e == kPress) {
                    confirming = w;
                    break;
                }
                if (const int32_t st = show(); st != 0) return st;
            }
        } else {
            // The first click fixes B, without moves or releases until it is made.
            Placing b;
            bool haveB = false;
            mySetMotionEvents(0);
            mySetButtonUpEvents(0);
            for (;;) {
                int32_t picked = 0;
                if (nextPick(source, event, point, &picked) != 0) continue;
                int32_t w = 0;
                const Got g = classify(*source, event, &w);
                if (g == Got::End) return azerr = 0;
                if (g == Got::Cancel) {
                    // Cancel steps back one click: with B set it returns to waiting for B, without
                    // B it leaves the input.
                    if (!haveB) return azerr = 0;
                    haveB = false;
                    preview.erase();
                    mySetMotionEvents(0);
                    mySetButtonUpEvents(0);
                    continue;
                }
                if (g == Got::Leave) return azerr = 0;
                if (paramKey(0) == 3 || (height && paramKey(1) == 3)) {
                    end = Ends::Restart;
                    break;
                }
                if (g != Got::Point) continue;
                const int32_t e = *event;
                if (!haveB) {
                    if (e != kPress && e != kKeyed) continue;
                    locate(s, w, picked, point);
                    offset(false);
                    // B keeps the full placement, not just the point, because its wall flag and
                    // axes are needed when the second point is evaluated.
                    b = s;
                    haveB = true;
                    mySetMotionEvents(1);
                    mySetButtonUpEvents(1);
                    continue;
                }
                if (e != kMotion && e != kKeyed && e != kPress) continue;
                locate(s, w, picked, point);
                offset(false);
                const Vec o = at(s.frame), bo = at(b.frame);
                const Vec d = sub(o, bo);
                const double distance = std::sqrt(dot(d, d));
                // Points closer than the tolerance are passed over, a press included. They give no
                // usable width or direction, and the division by distance below relies on this.
                if (distance <= s.eps) continue;
                abSetPickedParam(0, distance);
                // The wall's frame is kept only if both points lie on walls whose x axes point the
                // same way. Opposite axes have a dot product of -1, which is 2 away from 1 and
                // fails the test.
                const bool sameWall =
                    s.wall && b.wall && std::fabs(1 - dot(axis(s.frame, 1), axis(b.frame, 1))) <= s.eps;
                if (!sameWall) {
                    const Vec x = {d[0] / distance, d[1] / distance, d[2] / distance};
                    // The new x axis runs from B to the current point. If exactly one of the two
                    // points is on a wall, that one supplies the up direction; otherwise the
                    // current point does.
                    const Placing& f = s.wall && !b.wall ? s : (b.wall && !s.wall ? b : s);
                    const Vec fz = axis(f.frame, 3);
                    Vec y, z;
                    // When x runs along the reference z axis, their cross product is nearly zero
                    // and gives no direction, so the reference y axis is used instead. Both
                    // branches yield a right-handed frame: x = (1,0,0) and z = (0,0,1) give y =
                    // (0,1,0).
                    if (1 - std::fabs(dot(x, fz)) <= s.eps) {
                        z = unit(cross(x, axis(f.frame, 2)));
                        y = cross(z, x);
                    } else {
                        y = unit(cross(fz, x));
                        z = cross(x, y);
                    }
                    put(s.frame, 1, x);
                    put(s.frame, 2, y);
                    put(s.frame, 3, z);
                }
                // The origin lies midway between the two points: B at 0 and the second point at
                // 900 along x give a width of 900 and an origin at 450.
                for (int32_t i = 0; i < 3; ++i) s.frame[i] = (o[i] + bo[i]) / 2;
                if (e == kPress) {
                    confirming = w;
                    break;
                }
                if (const int32_t st = show(); st != 0) return st;
            }
        }
        if (end == Ends::Restart) continue;

        // The height phase.
        if (height) {
            // The held line is the frame's origin with its z axis. It is copied here, so flipping
            // the frame during this phase does not turn the line the input is bound to.
            const double hold[6] = {s.frame[0], s.frame[1], s.frame[2], s.frame[9], s.frame[10], s.frame[11]};
            aqSetHeightMode(3);
            aqSetHeightState(3, hold);
            for (;;) {
                int32_t picked = 0;
                if (nextPick(source, event, point, &picked) != 0) continue;
                int32_t w = 0;
                const Got g = classify(*source, event, &w);
                if (g == Got::End || g == Got::Leave) return azerr = 0;
                // Cancel here goes back to the first click instead of leaving. A typed height does
                // the same, since the new attempt then runs without this phase.
                if (g == Got::Cancel || paramKey(1) == 3) {
                    end = Ends::Restart;
                    break;
                }
                if (g != Got::Point) continue;
                const int32_t e = *event;
                if (e != kMotion && e != kKeyed && e != kPress) continue;
                const Vec d = sub(at(point), at(s.frame));
                const double l = std::sqrt(dot(d, d));
                if (l <= s.eps) continue;
                abSetPickedParam(1, l);
                // A point below the origin keeps the height positive and turns the frame instead:
                // 2000 downwards stores 2000 and reverses z. The x axis is reversed along with it
                // to keep the frame right-handed.
                if (dot(d, axis(s.frame, 3)) < 0) negate(s.frame, 1, 3);
                if (e == kPress) {
                    saved.heightBack();
                    confirming = w;
                    break;
                }
                if (const int32_t st = show(); st != 0) return st;
            }
            if (end == Ends::Restart) continue;
        }

        // The orientation: a drag to the side the opening faces.
        if (confirming != 1) {
            if (const int32_t st = show(); st != 0) return st;
            azmGuideSetShow(706);
            double plane[12];
            // The point is now held to the confirming window's work plane through the opening's
            // origin, using that plane's normal, because only the side of the drag matters.
            awGetWorkPlane(confirming, plane);
            const double hold[6] = {s.frame[0], s.frame[1], s.frame[2], plane[9], plane[10], plane[11]};
            aqSetHeightMode(2);
            aqSetHeightState(3, hold);
            bool restart = false;
            for (;;) {
                if (aqPointSnap(source, event, point) != 0 && *event != kEnd) continue;
                bxEscapeAsCancel(*source, event);
                const int32_t e = *event;
                if (e == kEnd || e == kPress) return azerr = 0;
                if (e == kCancel) {
                    restart = true;
                    break;
                }
                // Letting go of the button confirms the side shown last; a release without a drag
                // keeps the original one.
                if (e == kRelease || e == kDouble) break;
                if (e != kMotion && e != kKeyed) continue;
                // The pointer is behind the opening's y side, so the frame is turned half round
                // about z. Afterwards the point lies on the positive side, and redrawing is needed
                // only when it crosses over again.
                if (dot(sub(at(point), at(s.frame)), axis(s.frame, 2)) < 0) {
                    negate(s.frame, 1, 2);
                    if (const int32_t st = show(); st != 0) return st;
                }
            }
            saved.heightBack();
            if (restart) continue;
        }
        break;
    }

    preview.erase();
    // Sets the thickness once more so that the final build, and the values ABTIP2 stores
    // afterwards, use the wall's widths. A failure here is dropped and azerr put back.
    if (s.widths[0] + s.widths[1] > 0) {
        const int32_t kept = azerr;
        abSetWallThickness(s.widths);
        azerr = kept;
    }
    double v[15];
    s.values(v);
    int32_t n = 0;
    if (abBuildPlacement(v, out, capacity, &n) != 0) {
        *length = 0;
        // Ending in 2 where the preview's failures end in 1, so the final build can be told apart:
        // azerr 7 gives 7002.
        return azerr = (azerr != 0 ? azerr : 1) * 1000 + 2;
    }
    *length = n;
    *event = -1;
    gOpeningWall = s.wallElement;
    return azerr = 0;
}

int32_t abOpeningWall(void) { return gOpeningWall; }

int32_t abParamEditOpen(int32_t)
{
    int32_t status = 0;
    abBuildParamTable(1, &status);
    // A status of 3 is reported as 3005; the last digit tells this step from the table filling,
    // which uses 6.
    return status != 0 ? azerr = status * 1000 + 5 : 0;
}

int32_t abParamEditFill(double* values, int32_t capacity, int32_t* count)
{
    const kv::parts::CurrentParams& p = kv::parts::currentParams();
    const int32_t table[10] = {10, p.count, 0, 0, p.count, 1, 1, 1, 1, 0};
    int32_t status = 0;
    if (p.count > 0) abFillParamTable(kParamTable, table, &p.names[0][0], 12, p.descriptors, p.count, &status);
    if (status != 0) return azerr = status * 1000 + 6;
    // At most capacity values are written and *count holds the number written, so it can be
    // smaller than the part's parameter count. A negative capacity counts as 0.
    const int32_t n = p.load == kv::parts::ParamLoad::variables ? std::min(p.count, std::max(capacity, 0)) : 0;
    for (int32_t i = 0; i < n; ++i) values[i] = paramValue(i);
    *count = n;
    return 0;
}

void abParamEditEnd(void)
{
    // The table goes first because its cells were filled from the variables whose level is closed
    // when the part ends.
    if (windowOpen(kParamTable)) abCloseParamTable();
    // Ending the part writes its values back and closes their level.
    abSelectPart(0);
    // The name field is padded with blanks and not terminated, which is why readers such as abtipb
    // build it by its size and trim it.
    std::memset(abCurrentPartName, ' ', sizeof abCurrentPartName);
    abCurrentPart = 0;
    abCurrentPartKind = 0;
}

}  // extern "C"

namespace {

// The state of one ABTIP2 call.
struct OpeningCommand {
    // The database that was current on entry. home switches back to it after steps that may have
    // changed it, and does nothing when it is already current.
    int32_t database = 0;
    bool pushed = false, stepOpen = false, stepBegun = false;
    int32_t chosen = 0;  // the part chosen by the program's command 3

    void home() const
    {
        int32_t now = 0;
        m_a2qvcb(&now);
        if (database != 0 && now != database) {
            int32_t previous = 0;
            m_a5xvcb(database, &previous);
        }
    }
    // stepBegun stays set after endStep, so one call tries to open at most one step. stepOpen is
    // set only if that succeeded, and decides whether there is anything to end or abort.
    void beginStep()
    {
        if (stepBegun) return;
        if (undo_begin("開口登録") == 0) stepOpen = true;
        stepBegun = true;
    }
    void endStep()
    {
        if (stepOpen) undo_end_plain();
        stepOpen = false;
    }
    // The forms showing the part's values close before the part ends, and the return to the entry
    // database comes before the values are written back.
    void closeWindows()
    {
        closeIfOpen(kPopup);
        closeIfOpen(kParamList);
        if (windowOpen(kParamTable)) abCloseParamTable();
        home();
        // Ending the part writes its values back and closes their level.
        abSelectPart(0);
        abClosePartsList();
        closeIfOpen(kSide);
        abListOpenings = 0;
    }
};

// The part made current with its table or list. 0, or the status.
int32_t selectOpening(OpeningCommand& c, int32_t part)
{
    c.home();
    if (abSelectPart(part) != 0) return azerr * 1000 + 10;
    abCurrentPart = part;
    // Kind 0 has nothing to edit, so both forms are closed; kind 1 gets the parameter table; other
    // kinds get the list.
    if (abCurrentPartKind == 0) {
        closeIfOpen(kParamList);
        if (windowOpen(kParamTable)) abCloseParamTable();
    } else if (abCurrentPartKind == 1) {
        closeIfOpen(kParamList);
        int32_t status = 0;
        // A table left from the previous part is closed and built anew, because its rows point to
        // that part's variables.
        closeIfOpen(kParamTable);
        abBuildParamTable(1, &status);
        if (status != 0) return azerr * 1000 + 11;
        const kv::parts::CurrentParams& p = kv::parts::currentParams();
        const int32_t table[10] = {10, p.count, 0, 0, p.count, 1, 1, 1, 1, 0};
        if (p.count > 0) abFillParamTable(kParamTable, table, &p.names[0][0], 12, p.descriptors, p.count, &status);
        if (status != 0) return azerr * 1000 + 12;
        if (bxhdsp(kParamTable) != 0) return azerr * 1000 + 13;
    } else {
        abShowParamList();
    }
    return 0;
}

std::string argText(void* address, int32_t kind)
{
    // A negative kind is a text length, so -8 means 8 bytes at the address. Numbers and absent
    // arguments give an empty string, which the commands skip.
    if (address == nullptr || kind >= 0) return {};
    std::string t(static_cast<const char*>(address), size_t(-kind));
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.pop_back();
    return t;
}

}  // namespace

extern "C" int32_t ABTIP2(double* buffer, int32_t capacity, int32_t* words, int32_t* source, int32_t* code)
{
    static int32_t program = 0;
    *words = 0;
    OpeningCommand c;
    m_a2qvcb(&c.database);
    // The program handle is kept between calls. A failed search leaves it at 0, so the next call
    // searches again.
    if (program == 0 && (findProgram("ABTIP2", &program) != 0 || program == 0)) {
        program = 0;
        return azerr = 1;
    }
    if (pushProgram(program) != 0) return azerr = azerr * 1000 + 2;
    c.pushed = true;
    // The status argument is computed before the clean-up starts, so it still holds the original
    // azerr even if closing windows or aborting the step changes it.
    auto failEnd = [&](int32_t status) {
        if (c.pushed) pullProgram();
        c.pushed = false;
        if (c.stepOpen) undo_abort();
        c.stepOpen = false;
        *source = 0;
        *code = -1;
        c.closeWindows();
        c.home();
        return azerr = status;
    };
    // With closing false the list, the table and the current part stay as they are, so the next
    // call can place the same opening again. Closing happens before the step ends, so values
    // written back fall inside an open step.
    auto end = [&](bool closing) {
        if (closing) c.closeWindows();
        c.endStep();
        if (c.pushed) pullProgram();
        c.pushed = false;
        c.home();
        return azerr = 0;
    };

    // Slot 2 with its parts-database file, listed for the choice.
    if (abGetDbSlot() != kSlot || abGetDbSlotDb(kSlot) == 0) {
        if (abSelectDbSlot(kSlot) != 0) return failEnd(azerr * 1000 + 3);
    }
    abSetDbSlot(kSlot);
    // If the slot has no open file yet, its configured one is opened. Without a file name the slot
    // stays as it is and the list is shown with parts kind 1.
    if (const PartsDirCache* file = kv::parts::dirCache(2, kSlot); file == nullptr || file->database == 0) {
        char name[261] = {};
        int32_t n = 0;
        abSlotFileName(kSlot, name, 260, &n);
        if (n > 0 && abOpenDbSlot(kSlot, name, n, 1) != 0) return failEnd(azerr * 1000 + 4);
    }
    c.home();
    // A list opened for something else than openings is closed and shown again in openings mode.
    if (!windowOpen(kList) || abListOpenings == 0) {
        if (windowOpen(kList)) abClosePartsList();
        abListOpenings = 1;
        const PartsDirCache* file = kv::parts::dirCache(2, kSlot);
        abSetPartsKind(file != nullptr && file->database != 0 ? 2 : 1);
        abEnsureCurrentClass(abGetPartsKind(), kSlot);
        c.home();
        if (const int32_t st = abShowPartsList(kList, 0); st != 0) return failEnd(st);
    }

    for (;;) {
        int32_t number = 0, count = 0, kinds[50] = {};
        void* addresses[50] = {};
        const int32_t st = nextCommand(&number, &count, addresses, kinds);
        // Status 1 ends the command, 2 and 4 move on to the next command and 0 carries one to run.
        // Other values mean the program is waiting, which leads to the input below.
        if (st == 1) {
            *code = kEnd;
            return end(true);
        }
        if (st == 2 || st == 4) continue;
        if (st == 0) {
            if (number == 1 && count >= 1) {
                const std::string name = argText(addresses[0], kinds[0]);
                int32_t id = 0;
                if (name.empty() || abFindOrAddLibraryClass(name.c_str(), -int32_t(name.size()), kSlot, &id) != 0 ||
                    id == 0)
                    continue;
                int32_t own = 0;
                if (abFindInList(name.c_str(), int32_t(name.size()), kSlot, &own) != 0 || own == 0) {
                    // The undo step is begun only when something has to be created, so choosing a
                    // class or part that already exists leaves no step behind.
                    c.beginStep();
                    abFindOrAddClass(name.c_str(), int32_t(name.size()), kSlot, &own);
                }
            } else if (number == 2) {
                if (c.chosen != 0)
                    if (const int32_t r = selectOpening(c, c.chosen); r != 0) return failEnd(r);
            } else if (number == 3 && count >= 1) {
                const std::string name = argText(addresses[0], kinds[0]);
                if (name.empty()) continue;
                c.home();
                int32_t part = 0;
                if (abFindName(name.c_str(), int32_t(name.size()), &part) != 0 || part == 0) {
                    c.beginStep();
                    if (abFindOrImportPart(name.c_str(), int32_t(name.size()), &part) != 0) part = 0;
                }
                if (part == 0) continue;
                // Remembered so that command 2 can select this part again later in the program.
                c.chosen = part;
                if (const int32_t r = selectOpening(c, part); r != 0) return failEnd(r);
            }
            continue;
        }

        // The program waits: the input.
        for (;;) {
            c.home();
            // Imports made by the preceding commands are closed off as their own undo step before
            // the user starts placing.
            c.endStep();
            double point[3] = {};
            if (abtipb(buffer, capacity, words, source, code, point) != 0) return failEnd(azerr * 1000 + 5);
            // Breaking out goes back to nextCommand, so the program also learns of the end before
            // the call finishes.
            if (*code == kEnd) break;
            // Only a cancel from a view, or without a window, ends the command here; one from a
            // form goes on to that form's handler.
            if (*code == kCancel && *source <= 0) return end(true);
            if (*words > 0) {
                // The part's drawings run with its stored values: the placed
                // ones (the wall's thickness among them) go there, so that the
                // new opening shows, and cuts its wall, as placed.
                c.home();
                abKeepCurrentValues();
                double attrs[kAttrRoom];
                int32_t e = 0;
                apCurrentAttrs(attrs, kAttrRoom, &e);
                if (e > 0) {
                    // The attributes are wrapped around the drawing in the same buffer, so both
                    // plus 4 further doubles must fit. The sum is 64-bit to keep it from
                    // overflowing.
                    if (int64_t{e} + *words + 4 > capacity) return failEnd(azerr * 1000 + 5);
                    // The attribute doubles are passed on as pairs of 32-bit words, so e doubles
                    // become 2 * e integers.
                    std::array<int32_t, 2 * kAttrRoom> packed{};
                    std::memcpy(packed.data(), attrs, size_t(e) * sizeof(double));
                    kv::materials::api().bcTexMapCoordsB(packed.data(), 2 * e, buffer, *words);
                    abWrapAttributeLevel(buffer, words, capacity, attrs, e);
                }
                return end(false);
            }
            const int32_t w = *source;
            if (w == kPopup) continue;
            if (w == kList || w == kClasses || w == kParamTable || w == kSide) {
                int32_t result = 0;
                const int32_t answer = ABMHYO(source, code, &result);
                if (answer == 4 || *code == kEnd) break;
                if (answer == 3) return end(true);
                if (answer != 0 && answer != 1 && answer != 6) return failEnd(azerr != 0 ? azerr : answer);
                // w was taken before ABMHYO ran, since that call receives the source by pointer
                // and may change it.
                if (answer == 6) bxHideWindow(w);
                // A part of the file was copied in: the copy is the opening.
                if ((w == kList || w == kSide) && abCurrentPart < 0 && result > 0)
                    if (const int32_t r = selectOpening(c, result); r != 0) return failEnd(r);
                continue;
            }
            if (w == kParamList) {
                int32_t changed = 0;
                abppinp(source, code, &changed);
                if (*code == kEnd) break;
                continue;
            }
            // An event from another window, or one no phase used, ends the command and closes its
            // forms.
            return end(true);
        }
    }
}
