// Placing one part with the mouse: the frame tool with its rubber band, the
// frame of a snapped face, the current part's placement through the
// template of the scale panel, and the element creation's placement command.
#include "parts/placement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "db/transform.h"
#include "edit/paramop.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "hlwa6/matrix.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/coordkeyin.h"
#include "input/driver.h"
#include "input/height.h"
#include "internal.h"
#include "parts/api.h"
#include "parts/content.h"
#include "parts/current.h"
#include "parts/listwindow.h"
#include "parts/slots.h"
#include "view/capture.h"
#include "view/dispoverlay.h"
#include "view/planeinput.h"
#include "window/events.h"

// Start angle of a new placement. abtipaPlace turns its first frame by it when it is not zero, and
// abtipa reads the angle back from that frame to turn the axes it derives later.
double abPlaceAngle = 0.0;

namespace {

using kv::parts::closeIfOpen;
using kv::parts::windowOpen;

// Window numbers as they arrive in *source. A positive source is a sub-window; a view arrives as
// its negated number, so -3 is view 3.
constexpr int32_t kList = 3, kClasses = 6, kSide = 5, kScalePanel = 20, kParamTable = 290, kParamList = 285,
                  kPopup = 165;
constexpr int32_t kPress = kEvLeftDown, kCancel = 3, kRelease = kEvLeftUp, kMotion = kEvMouseMove, kKeyed = 31,
                  kEnd = 999;
// Sizes in 8-byte words. The preview's 17 are one header, one part word, a 12-word frame and 3
// scales.
constexpr int32_t kAxesWords = 16, kFaceWords = 10000, kPreviewWords = 17, kPlaceRoom = 40000;

using kv::db::headerCode16;
using kv::db::headerCount;
// Packs two 32-bit integers into one 8-byte stream word. The bytes are copied, so the result means
// nothing as a floating-point number and must be read back as integers.
void putWord(double* w, int32_t low, int32_t high)
{
    const int32_t h[2] = {low, high};
    std::memcpy(w, h, sizeof h);
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double* a, const double* b, double* out)
{
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, c, sizeof c);
}
// A vector of exactly zero length is left as it was and reported as false, so the division never
// sees zero.
bool unit(double* v)
{
    const double n = std::sqrt(dot(v, v));
    if (n == 0) return false;
    for (int i = 0; i < 3; ++i) v[i] /= n;
    return true;
}
// A frame is 12 values: the origin in 0 to 2, then the x, y and z axes in 3 to 5, 6 to 8 and 9 to
// 11.
void identity(double* f)
{
    std::fill(f, f + 12, 0.0);
    f[3] = f[7] = f[11] = 1.0;
}
double lengthTolerance()
{
    // This default stands if the call below leaves eps unwritten.
    double eps = 0.001;
    m_a6z7eg(&eps);
    return eps;
}

// The 16-word axes cross: colour 117, then the identity frame.
void axesStream(double* s)
{
    // The high half of a header counts the words that follow it: 1 + 2 words here, then 1 + 12 for
    // the frame, make the 16 of kAxesWords.
    putWord(s, 74, 2);
    putWord(s + 1, 1, 117);
    s[2] = 0;
    putWord(s + 3, 1, 12);
    identity(s + 4);
}

// What abtipa changes and puts back on every exit.
class Saved {
public:
    Saved() { aqGetHoldFlag(&hold_); }
    // Runs on each return of abtipa, the early ones included. The Previews object there is
    // declared later and so destroyed first: its overlays are gone before the overlay mode is put
    // back.
    ~Saved()
    {
        modes_.restore();
        aqSetHoldFlag(hold_);
        // Shown at once: a caller that goes on without waiting for an event
        // would otherwise leave the last step's text on the line.
        azmGuideClearShow();
    }
    void heightBack() const { modes_.heightBack(); }
    int32_t hold() const { return hold_; }
    int32_t buttonUp() const { return modes_.buttonUp(); }

private:
    kv::parts::PlacingModes modes_;
    int32_t hold_ = 0;
};

// The previews of one abtipa call: the axes cross and the caller's stream,
// both drawn through the frame.
class Previews {
public:
    // Borrows both pointers for its whole life. work must hold the larger of the axes cross and
    // the stream, as each is transformed into it in turn.
    Previews(const double* stream, int32_t words, double* work) : stream_(stream), words_(words), work_(work)
    {
        axesStream(axes_);
    }
    ~Previews() { erase(); }
    // May be called at any time and repeatedly: an id of 0 means nothing is registered, and the
    // ids are cleared after use.
    void erase()
    {
        if (axesId_ != 0) aoOverlayErase(axesId_);
        if (streamId_ != 0) aoOverlayErase(streamId_);
        axesId_ = streamId_ = 0;
        window_ = 0;
    }
    int32_t window() const { return window_; }
    // Registers both drawn through frame; 0, or azerr x 1000 + 2.
    int32_t show(const double* frame, int32_t window)
    {
        erase();
        double inverse[12];
        // A frame that cannot be inverted is no error: the old previews are already gone and
        // nothing new is drawn.
        if (m_a6tim3(frame, inverse) != 0) return 0;
        // The transform starts from the untouched source stream on each call, so rounding does not
        // build up while the mouse moves. The cross has to be registered before work is reused for
        // the stream.
        a7TransformMatrix(inverse, axes_, kAxesWords, work_);
        if (aoOverlayAdd(work_, kAxesWords, &axesId_) != 0) return kv::fail(azerr * 1000 + 2);
        if (words_ > 0) {
            a7TransformMatrix(inverse, stream_, words_, work_);
            int32_t r = 1;
            // A part overlay draws the placed part itself; else, or when it
            // cannot be drawn so, its lines.
            if (!flat_ && headerCode16(stream_) % 10000 == 100) r = aordp(0, work_, words_, 3, &streamId_);
            // Once the part overlay has failed, flat_ stays set, and later calls go straight to
            // the lines without trying it again.
            if (r != 0 || streamId_ == 0) {
                flat_ = true;
                streamId_ = 0;
                if (aoOverlayAdd(work_, words_, &streamId_) != 0) return kv::fail(azerr * 1000 + 2);
            }
        }
        window_ = window;
        return 0;
    }

private:
    const double* stream_;
    int32_t words_;
    double* work_;
    double axes_[kAxesWords];
    int32_t axesId_ = 0, streamId_ = 0, window_ = 0;
    bool flat_ = false;
};

// Compares only the nine axis values. The origin is left out because the frame's origin follows
// the cursor while the plane's does not.
bool sameAxes(const double* a, const double* b, double eps)
{
    for (int i = 3; i < 12; ++i)
        if (std::fabs(a[i] - b[i]) > eps) return false;
    return true;
}

enum class FramePoint { Ended, Cancelled, Near, Point };

// The next point of the direction or tilt step: a fixing event (press or
// release), a move or a keyed point in a view, the previews erased for it.
// Until the cursor has once left the frame's origin by 5 pixels its points
// are Near, so a shaking press does not turn the frame. Ended: the input
// ended or a sub-window's event; Cancelled: back to the position.
FramePoint framePoint(int32_t window, const double* frame, int32_t fixing, bool attrOff, bool* moved, int32_t* source,
                      int32_t* event, double* point, Previews& previews)
{
    for (;;) {
        int32_t attr = 0;
        // The attribute mode is switched off just for the input call and put back before the
        // result is looked at, so a failed read cannot leave it changed.
        if (attrOff) {
            a7GetAttrMode(&attr);
            a7SetAttrMode(0);
        }
        const int32_t r = aqPointSnap(source, event, point);
        if (attrOff) a7SetAttrMode(attr);
        if (r != 0) continue;
        // Has to come before the tests below, so that Esc takes the same Cancelled path as the
        // cancel code.
        bxEscapeAsCancel(*source, event);
        const int32_t e = *event;
        if (e == kEnd) return FramePoint::Ended;
        if (e == kCancel) return FramePoint::Cancelled;
        if (e == -1) continue;
        // Motion and button-up over a sub-window are noise here. Other events there, except a
        // keyed point, end the input so that the caller can handle them with source and event
        // still set.
        if (*source > 0 && e != kKeyed) {
            if (e == kMotion || e == kRelease) continue;
            return FramePoint::Ended;
        }
        if (e != fixing && e != kMotion && e != kKeyed) continue;
        previews.erase();
        // moved belongs to the caller and stays set for the whole step: once the cursor has been 5
        // pixels away, later points near the origin count as real points.
        if (!*moved) {
            const double pair[6] = {frame[0], frame[1], frame[2], point[0], point[1], point[2]};
            int32_t apart = 0;
            awPointsApart(window, pair, 5.0, &apart);
            if (apart != 1) return FramePoint::Near;
            *moved = true;
        }
        return FramePoint::Point;
    }
}

}  // namespace

namespace kv::parts {

// Takes a snapshot of the input modes when constructed; restore() writes that same snapshot back
// and can be called on a const object.
PlacingModes::PlacingModes()
{
    myGetMotionEvents(&motion_);
    myGetButtonUpEvents(&buttonUp_);
    aoGetOverlayMode(&overlay_);
    aqGetHeightMode(&heightMode_);
    aqGetHeightState(&heightState_, heightRecord_);
    a7GetAttrMode(&attr_);
}

void PlacingModes::restore() const
{
    aosdmd(overlay_);
    heightBack();
    a7SetAttrMode(attr_);
    mySetMotionEvents(motion_);
    mySetButtonUpEvents(buttonUp_);
}

// Separate from restore() because abtipa's mode 11 starts its first attempt with the caller's
// height settings while the other modes are already changed.
void PlacingModes::heightBack() const
{
    aqSetHeightMode(heightMode_);
    aqSetHeightState(heightState_, heightRecord_);
}

// x runs along d, y is perpendicular to x and lies in the start plane, and z completes the
// right-handed set. With ys = (0,1,0), zs = (0,0,1) and d = foot = (0,2,0), x is (0,1,0), y is
// (-1,0,0) and z stays (0,0,1). The origin is not touched, and a d no longer than eps returns
// false with the frame unchanged.
bool frameFromDirection(double* frame, const double* d, const double* foot, const double* ys, const double* zs,
                        double eps)
{
    if (dot(d, d) <= eps * eps) return false;
    double x[3] = {d[0], d[1], d[2]};
    unit(x);
    double y[3];
    // d stands straight up from the start plane, so its foot gives no direction and the cross
    // product would vanish. The start y is used instead: d = (0,0,3) gives x = (0,0,1), y =
    // (0,1,0), z = (-1,0,0).
    if (dot(foot, foot) <= eps * eps) {
        std::memcpy(y, ys, sizeof y);
    } else {
        cross(zs, foot, y);
        unit(y);
    }
    double z[3];
    cross(x, y, z);
    unit(z);
    std::memcpy(frame + 3, x, sizeof x);
    std::memcpy(frame + 6, y, sizeof y);
    std::memcpy(frame + 9, z, sizeof z);
    return true;
}

// Turns the frame about its x axis, which must already have unit length, until y points to the
// side where d lies. For x = (1,0,0) and d = (5,0,2), z becomes (0,-1,0) and y (0,0,1).
bool frameFromTilt(double* frame, const double* d, double eps)
{
    const double* x = frame + 3;
    const double along = dot(d, x);
    // The second test is the squared distance of the point from the x axis, 29 - 25 = 4 in the
    // example above. A point on the axis fixes no tilt, and the frame keeps its old one.
    if (dot(d, d) <= eps * eps || dot(d, d) - along * along <= eps * eps) return false;
    double z[3], y[3];
    cross(x, d, z);
    unit(z);
    cross(z, x, y);
    unit(y);
    std::memcpy(frame + 6, y, sizeof y);
    std::memcpy(frame + 9, z, sizeof z);
    return true;
}

// Fills 15 values: the frame, then three scales. Mirroring is expressed by negating an axis, so
// mirror = {1,0,0} flips values 3 to 5 and makes the frame left-handed; the scales are copied as
// given.
void placementValues(const double* frame, const int32_t* mirror, const double* scale, double* values)
{
    std::copy(frame, frame + 12, values);
    for (int a = 0; a < 3; ++a)
        if (mirror[a] != 0)
            for (int i = 0; i < 3; ++i) values[3 + 3 * a + i] = -values[3 + 3 * a + i];
    std::copy(scale, scale + 3, values + 12);
}

}  // namespace kv::parts

void abFaceFrame(const double* face, int32_t words, const double* plane, double* frame)
{
    // The work plane is the answer for each early return below, so frame is always filled, even
    // without a usable face.
    std::copy(plane, plane + 12, frame);
    if (face == nullptr || words < 2) return;
    const int32_t code = headerCode16(face);
    if (code != 25 && code != 26) return;
    const int32_t values = headerCount(face + 1);
    const int32_t points = values / 3;
    // Two headers, the coordinates, and for code 25 three more words for the normal. Four points
    // give 2 + 12 = 14 words for code 26 and 17 for code 25. Both the caller's word count and the
    // stream's own header must cover this before anything is read.
    const int32_t need = 2 + values + (code == 25 ? 3 : 0);
    if (values <= 0 || points < (code == 25 ? 1 : 3) || need > words || headerCount(face) + 1 < need) return;
    const double* first = face + 2;
    // A point on the face followed by its normal. Code 25 carries the normal behind its points;
    // for code 26 it is computed from the points, which is why at least three are required.
    double facePlane[6];
    if (code == 25) {
        std::memcpy(facePlane, face + 2 + 3 * (points - 1), 3 * sizeof(double));
        std::memcpy(facePlane + 3, face + 2 + values, 3 * sizeof(double));
    } else {
        std::memcpy(facePlane, first, 3 * sizeof(double));
        if (m_a6pnr3(first, points, facePlane + 3) != 0) return;
    }
    double* n = facePlane + 3;
    if (!unit(n)) return;
    const double* wz = plane + 9;
    const double workPlane[6] = {plane[0], plane[1], plane[2], wz[0], wz[1], wz[2]};
    double line[6];
    int32_t flag = 0;
    m_a6pcpp(facePlane, workPlane, line, &flag);
    double x[3], y[3];
    // The planes meet in a line, and x is laid along it, so it is parallel to both the face and
    // the work plane.
    if (flag == 2) {
        x[0] = line[3] - line[0];
        x[1] = line[4] - line[1];
        x[2] = line[5] - line[2];
        unit(x);
        cross(n, x, y);
        // Keeps y pointing to the work plane's positive z side. Turning x and y together leaves
        // their cross product equal to n, so the frame stays right-handed.
        if (dot(wz, y) <= 0)
            for (int i = 0; i < 3; ++i) {
                x[i] = -x[i];
                y[i] = -y[i];
            }
    } else {
        // Without a line of intersection x is taken from the work plane. If the face normal points
        // against the plane's z, y is reversed too, so that x cross y still agrees with n.
        const double sign = dot(wz, n) > 0 ? 1.0 : -1.0;
        for (int i = 0; i < 3; ++i) {
            x[i] = plane[3 + i];
            y[i] = sign * plane[6 + i];
        }
    }
    std::memcpy(frame, first, 3 * sizeof(double));
    std::memcpy(frame + 3, x, sizeof x);
    std::memcpy(frame + 6, y, sizeof y);
    std::memcpy(frame + 9, n, 3 * sizeof(double));
}

// Up to three steps: position, direction and, in mode 2, tilt. Modes 0 and 1 are one drag, pressed
// at the origin and released at the direction; mode 2 takes separate presses. A return of 0 with
// *event -1 means that frame is finished; with another event the input ended early and the caller
// has to deal with that event.
int32_t abtipa(int32_t mode, const double* stream, int32_t words, double* frame, int32_t* source, int32_t* event,
               double* point)
{
    kv::WorkLevel level("abtipa");
    const Saved saved;
    const double eps = lengthTolerance();
    // Read before frame is overwritten: on entry the frame carries the start angle, which is
    // applied again to the axes found below.
    const double a0 = m_a6mtmagl(frame);
    double* work = nullptr;
    double* faceData = nullptr;
    words = std::max(words, 0);
    // work gets room for the stream and the cross together, more than either transform into it
    // needs.
    if (m_adgwbd(words + kAxesWords, &work) != 0 || m_adgwbd(kFaceWords, &faceData) != 0) return kv::fail(1);
    Previews previews(stream, words, work);
    bool keepHeight = mode == 11;
    // Mode 11 is mode 1 with the caller's height kept for the first attempt. Other values are
    // limited to 0 to 2, so 7 acts as 2 and -3 as 0.
    const int32_t n = mode == 11 ? 1 : std::clamp(mode, 0, 2);
    const int32_t fixing = n == 2 ? kPress : kRelease;
    // A cancel in the direction or tilt step comes back here and begins again with the position.
    // The modes are therefore set anew on each pass, since the later steps change height, hold
    // flag and button-up events.
    for (;;) {
        // An attempt.
        previews.erase();
        aosdmd(0);
        if (keepHeight) {
            saved.heightBack();
        } else {
            aqSetHeightMode(1);
            aqSetHeightState(1, nullptr);
        }
        keepHeight = false;
        aqSetHoldFlag(saved.hold());
        mySetMotionEvents(1);
        mySetButtonUpEvents(n == 2 ? 0 : 1);
        azmGuideSetShow(n == 2 ? 708 : 705);

        // The position.
        bool based = false, onFace = false;
        int32_t basedWindow = 0;
        for (;;) {
            aosdmd(1);
            int32_t attr = 0;
            a7GetAttrMode(&attr);
            a7SetAttrMode(0);
            int32_t keys[8] = {}, found = 0;
            const int32_t r = aqPick(source, event, point, keys, 8, &found);
            a7SetAttrMode(attr);
            if (r != 0) continue;
            // The guidance offers Esc beside the right click.
            bxEscapeAsCancel(*source, event);
            const int32_t e = *event;
            // Cancelling at the position leaves abtipa altogether, as there is no earlier step to
            // go back to.
            if (e == kEnd || e == kCancel) {
                aosdmd(0);
                return azerr = 0;
            }
            if (e == -1 || e == 30) continue;
            int32_t w = 0;
            if (*source < 0 && (e == kPress || e == kMotion || e == kKeyed)) {
                w = -*source;
            } else if (*source > 0 && e == kKeyed) {
                // A keyed point can come from a sub-window. The view is then taken from where the
                // event happened: window 402 gives view 2, and numbers up to 400 give none.
                int32_t p = 0, f = 0, x = 0, y = 0;
                bxEventWhere(&w, &p, &f, &x, &y);
                w = w >= 400 ? w - 400 : 0;
            }
            if (w <= 0) {
                if (*source < 0) continue;
                if (e == kMotion || e == kRelease) continue;
                aosdmd(0);
                return azerr = 0;
            }
            // The snap state counts only in modes 1 and 11. In modes 0 and 2 k stays 0, so the
            // frame follows the work plane.
            int32_t k = n == 1 ? aqGetLastPointState() : 0;
            // Coordinates typed into the status bar move the point off the
            // face under the pointer: the frame stays on the work plane.
            double typed[3];
            if ((k == 5 || k == 8) && aqKeyInLocks(typed) != 0) k = 0;
            double plane[12];
            awGetWorkPlane(w, plane);
            if (k == 5 || k == 8) {
                int32_t faceWords = 0;
                // If the face cannot be had, this point is skipped: the frame and the preview of
                // the previous point stay.
                if (aqPlaneAdjust(w, found > 0 ? keys[0] : 0, point, faceData, kFaceWords, &faceWords) != 0) continue;
                abFaceFrame(faceData, faceWords, plane, frame);
                onFace = true;
                based = true;
                basedWindow = w;
                previews.erase();
            } else if (k == 0 || k == 6) {
                // The work plane is copied again on leaving a face, on entering another view, or
                // when the axes differ from the plane's.
                if (!based || onFace || basedWindow != w || !sameAxes(plane, frame, eps)) {
                    std::copy(plane, plane + 12, frame);
                    based = true;
                    onFace = false;
                    basedWindow = w;
                }
            } else if (!based) {
                std::copy(plane, plane + 12, frame);
                based = true;
                basedWindow = w;
            }
            if (std::fabs(a0) > eps) m_a6mtmsagl(frame, a0);
            // Must come last, because the branches above may have written the origin of the face
            // or the work plane into the frame.
            std::memcpy(frame, point, 3 * sizeof(double));
            // Tested after the frame is built, so a press without any motion before it still has
            // valid axes. A keyed point does not fix the position; it only moves the preview.
            if (e == kPress) break;
            // The rubber band follows the point, drawn again through the frame.
            if (const int32_t st = previews.show(frame, w); st != 0) return st;
            aosdmd(0);
        }
        previews.erase();
        aosdmd(0);
        const int32_t window = basedWindow;

        // The direction.
        double record[6] = {frame[0], frame[1], frame[2], frame[9], frame[10], frame[11]};
        aqSetHeightMode(2);
        aqSetHeightState(3, record);
        azmGuideSetShow(702);
        double ys[3], zs[3];
        // Copied because frame is rewritten at each motion. Each direction is computed from the
        // axes of the position step, not from those of the previous preview.
        std::memcpy(ys, frame + 6, sizeof ys);
        std::memcpy(zs, frame + 9, sizeof zs);
        bool moved = false, restart = false;
        for (;;) {
            const FramePoint got = framePoint(window, frame, fixing, true, &moved, source, event, point, previews);
            if (got == FramePoint::Ended) return azerr = 0;
            if (got == FramePoint::Cancelled) {
                restart = true;
                break;
            }
            const int32_t e = *event;
            if (got == FramePoint::Near) {
                // Pressing and releasing on the spot keeps the axes of the position step. A
                // release gets here only in modes 0 and 1; in mode 2 a press this close is
                // ignored.
                if (e == kRelease) break;
                continue;
            }
            const double d[3] = {point[0] - frame[0], point[1] - frame[1], point[2] - frame[2]};
            double distance = 0, foot[3];
            m_a6pdf1(record, point, &distance, foot);
            const double dp[3] = {foot[0] - frame[0], foot[1] - frame[1], foot[2] - frame[2]};
            if (!kv::parts::frameFromDirection(frame, d, dp, ys, zs, eps)) {
                if (e == kRelease) break;
                continue;
            }
            // The frame has already taken in this point, so the fixing event itself sets the final
            // direction.
            if (e == fixing) break;
            if (const int32_t st = previews.show(frame, window); st != 0) return st;
        }
        // Put back before the restart test, so both ways out of the step leave the caller's
        // setting; a new attempt sets its own.
        mySetButtonUpEvents(saved.buttonUp());
        if (restart) continue;
        if (n != 2) break;

        // The tilt.
        azmGuideSetShow(707);
        // Now the plane normal is the frame's x, so points are taken square to the direction just
        // fixed.
        double tilt[6] = {frame[0], frame[1], frame[2], frame[3], frame[4], frame[5]};
        aqSetHeightState(3, tilt);
        aqSetHoldFlag(0);
        moved = false;
        bool done = false;
        while (!done && !restart) {
            const FramePoint got = framePoint(window, frame, kPress, false, &moved, source, event, point, previews);
            if (got == FramePoint::Ended) return azerr = 0;
            if (got == FramePoint::Cancelled) {
                restart = true;
                break;
            }
            if (got == FramePoint::Near) continue;
            const int32_t e = *event;
            const double d[3] = {point[0] - frame[0], point[1] - frame[1], point[2] - frame[2]};
            // A press on the x axis accepts the tilt reached so far; a motion there is passed
            // over.
            if (!kv::parts::frameFromTilt(frame, d, eps)) {
                if (e == kPress) done = true;
                continue;
            }
            if (e == kPress) {
                done = true;
                break;
            }
            if (const int32_t st = previews.show(frame, window); st != 0) return st;
        }
        if (restart) continue;
        break;
    }
    *event = -1;
    return azerr = 0;
}

namespace {

// A scale of 0 counts as 1, which also keeps the reciprocals in partPreview finite.
double factor(double s) { return s == 0 ? 1.0 : s; }

// The preview of the current part: a point member in the identity frame,
// drawn through the scale frame of the template.
void partPreview(double* preview)
{
    putWord(preview, 100, kPreviewWords - 1);
    putWord(preview + 1, abCurrentPart, 0);
    identity(preview + 2);
    preview[14] = preview[15] = preview[16] = 1.0;
    const PartScaleRecord& t = PartScale;
    double s[3];
    // The mirror flag goes into the sign of the scale here, whereas placementValues negates the
    // axis.
    for (int a = 0; a < 3; ++a) s[a] = factor(t.scale[a]) * (t.ints[a] != 0 ? -1.0 : 1.0);
    if (abCurrentPartKind == 1 || abCurrentPartKind == 2) {
        double g[12] = {};
        g[3] = s[0];
        g[7] = s[1];
        g[11] = s[2];
        double inverse[12];
        if (m_a6tim3(g, inverse) == 0) a7TransformMatrix(inverse, preview, kPreviewWords, preview);
    } else {
        // Reciprocals, as the preview matrix is stored inverted, like the inverse that
        // Previews::show passes on. A scale of 2 gives 0.5, and mirrored -0.5.
        preview[2 + 3] = 1.0 / s[0];
        preview[2 + 7] = 1.0 / s[1];
        preview[2 + 11] = 1.0 / s[2];
    }
}

}  // namespace

// Returns 0 with *length > 0 when a placement was built in out. With 0 and *length 0, source and
// event hold an input that the caller must handle.
int32_t abtipaPlace(double* out, int32_t capacity, int32_t* length, int32_t* source, int32_t* event, double* point)
{
    int32_t track = 0;
    bwGetGuideTrack(&track);
    bwSetGuideTrack(1);
    kv::WorkLevel level("abtipa");
    *length = 0;
    // Puts the guide track back and clears the guidance on every return, failures included.
    struct End {
        int32_t track;
        ~End()
        {
            bwSetGuideTrack(track);
            azmGuideClear();
        }
    } end{track};
    auto fail = [&](int32_t status) {
        *length = 0;
        return kv::fail(status);
    };
    for (;;) {
        if (abCurrentPart != 0) {
            double* preview = nullptr;
            if (m_adgwbd(kPlaceRoom, &preview) != 0) return fail(2);
            partPreview(preview);
            // Set up once for the part. When a panel event has been handled, abtipa is entered
            // again with the frame as the last call left it.
            double p[12];
            identity(p);
            if (std::fabs(abPlaceAngle) > 0) m_a6mtmsagl(p, abPlaceAngle);
            for (;;) {
                int32_t attr = 0;
                a7GetAttrMode(&attr);
                a7SetAttrMode(1);
                const int32_t r = abtipa(abPointInputMode, preview, kPreviewWords, p, source, event, point);
                a7SetAttrMode(attr);
                if (r != 0) return fail(r);
                if (*event == kEvNone) {
                    double values[15];
                    double scale[3];
                    // Taken without sign, because placementValues applies the mirror flags to the
                    // axes; signed factors would mirror twice.
                    for (int a = 0; a < 3; ++a) scale[a] = factor(PartScale.scale[a]);
                    kv::parts::placementValues(p, PartScale.ints, scale, values);
                    int32_t n = 0;
                    if (abBuildPlacement(values, out, capacity, &n) != 0) return fail(azerr * 1000 + 3);
                    *length = n;
                    return azerr = 0;
                }
                // The panel can be used in the middle of a placement: its event is handled, the
                // preview is rebuilt if a row was affected, and the position is asked for again.
                if (*source == kScalePanel && *event != kEnd) {
                    int32_t row = 0;
                    kv::parts::api().absinp(source, event, &row);
                    if (*event == kEnd) return azerr = 0;
                    if (row != 0) partPreview(preview);
                    continue;
                }
                if (*source == kParamTable && *event != kEnd) {
                    int32_t v = 0;
                    ABMHYO(source, event, &v);
                    if (*event == kEnd) return azerr = 0;
                    if (v == 0) partPreview(preview);
                    continue;
                }
                return azerr = 0;
            }
        }
        // No part yet: the list's choice comes back to the caller.
        azmGuideSet(741);
        const int32_t r = aqPoint(source, event, point);
        if (r != 0) continue;
        bxEscapeAsCancel(*source, event);
        const int32_t e = *event;
        if (e == kEnd || e == kCancel) return azerr = 0;
        if (e == -1) continue;
        if (*source == kScalePanel) {
            int32_t row = 0;
            kv::parts::api().absinp(source, event, &row);
            if (*event == kEnd) return azerr = 0;
            // Back to the top, where abCurrentPart is tested afresh.
            continue;
        }
        if (*source > 0 && e != kKeyed) return azerr = 0;
        if (e == kPress) azmGuideClear();
    }
}

namespace {

// The end of the placement command: its windows closed, the point-input
// mode given back and its program pulled.
// The point-input mode before the list was opened, kept over the
// placements the open list serves.
int32_t gSavedMode = 0;
// Tells whether gSavedMode holds a mode still to be given back. It outlives one ABTIP1 call
// because the list stays open between placements.
bool gModeSaved = false;

// There is no destructor, so each way out must call closeWindows or pull the program itself.
struct PlacementCommand {
    bool pushed = false;

    void closeWindows()
    {
        closeIfOpen(kPopup);
        if (windowOpen(kParamTable)) {
            closeIfOpen(kParamTable);
            closeIfOpen(kParamList);
        }
        // The parameters' level is closed as the part is ended.
        abSelectPart(0);
        abClosePartsList();
        if (gModeSaved) abPointInputMode = gSavedMode;
        gModeSaved = false;
        closeIfOpen(kSide);
        if (pushed) pullProgram();
        // Cleared so that a second call does not pull the program twice.
        pushed = false;
    }
};

}  // namespace

int32_t ABTIP1(double* buffer, int32_t capacity, int32_t* words, int32_t* source, int32_t* code)
{
    static int32_t program = 0;
    *words = 0;
    // Looked up once and kept in the static. A failed search leaves 0, so the next call tries
    // again.
    if (program == 0 && (findProgram("ABTIP1", &program) != 0 || program == 0)) {
        program = 0;
        return kv::fail(1);
    }
    PlacementCommand c;
    // Closes the command and reports no event to the caller, unlike finish, which leaves source
    // and code as they are.
    auto failEnd = [&](int32_t status) {
        *source = 0;
        *code = -1;
        c.closeWindows();
        return azerr = status;
    };
    if (pushProgram(program) != 0) return kv::fail(azerr * 1000 + 2);
    c.pushed = true;
    abSlotForCurrentWindow();
    const int32_t slot = abGetDbSlot();
    // The list the openings left open lists their classes: laid out anew.
    if (abListOpenings != 0) {
        if (windowOpen(kList)) abClosePartsList();
        abListOpenings = 0;
    }
    // Skipped when the list is still open from the last placement. Scales and input mode then
    // carry over, and gSavedMode is not overwritten with a mode this command set itself.
    if (!windowOpen(kList)) {
        for (double& s : PartScale.scale) s = 1.0;
        if (abSelectDbSlot(slot) != 0) return failEnd(azerr * 1000 + 3);
        gSavedMode = abPointInputMode;
        gModeSaved = true;
        if (slot == 4) abPointInputMode = 0;
        if (const int32_t st = abShowPartsList(kList, 0); st != 0) return failEnd(st);
    }
    auto finish = [&]() {
        c.closeWindows();
        return azerr = 0;
    };
    for (;;) {
        double point[3] = {};
        if (abtipaPlace(buffer, capacity, words, source, code, point) != 0) return failEnd(azerr * 1000 + 5);
        bool commandPhase = *code == kEnd;
        if (!commandPhase) {
            // A cancel in the list window does not end the command here; ABMHYO gets it below.
            if (*code == kCancel && *source != kList) return finish();
            if (*words > 0) {
                // Placed: the windows stay open for the next placement.
                pullProgram();
                // Only the program is pulled, without closeWindows; the next call pushes it again
                // and finds the list open.
                c.pushed = false;
                return azerr = 0;
            }
            const int32_t w = *source;
            if (w == kPopup) continue;
            if (w == kParamTable || w == kList || w == kClasses) {
                int32_t result = 0;
                // 0 goes on placing, 1 ends the command or, with the end code, turns to the next
                // command, 3 ends it, 6 hides the window, and other answers are failures.
                const int32_t answer = ABMHYO(source, code, &result);
                if (answer == 0) continue;
                if (answer == 1) {
                    if (*code != kEnd) return finish();
                    commandPhase = true;
                } else if (answer == 3) {
                    return finish();
                } else if (answer == 6) {
                    bxHideWindow(w);
                    continue;
                } else {
                    return failEnd(azerr);
                }
            } else if (w == kParamList) {
                int32_t changed = 0;
                abppinp(source, code, &changed);
                if (*code != kEnd) continue;
                commandPhase = true;
            } else {
                // An event from another window ends the placement and goes back to the caller
                // unchanged.
                return finish();
            }
        }
        if (commandPhase) {
            int32_t number = 0, count = 0, kinds[50] = {};
            void* addresses[50] = {};
            const int32_t st = nextCommand(&number, &count, addresses, kinds);
            // Answer 3 resumes placing; any other result closes the command with the end code.
            if (st == 3) continue;
            *code = kEnd;
            return finish();
        }
    }
}
