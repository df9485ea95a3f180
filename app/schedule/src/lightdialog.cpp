// The light option window (sub-window 194) of a light of a light task:
// filled from the light's options, its turning axis shown in the views and
// dragged there, read back into the options in one undo step.
//
// Invariants
//  - While the window is open one parameter record holds what is edited;
//    the window's fields are read into it only when it is stored.
//  - Whatever way the window ends, the axis display is removed and the
//    event switches are given back.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/height.h"
#include "schedule/dialogs.h"
#include "schedule/display.h"
#include "schedule/lightoptions.h"
#include "schedule/options.h"
#include "shell/driver.h"
#include "shell/undo.h"
#include "state.h"
#include "view/dispoverlay.h"
#include "view/tempdisp.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/process_colour.h"

namespace {

using kv::db::EC;

constexpr int32_t W = kCkLightOptionWindow;
constexpr char kCaption[] = "工程表光源タスクプロパティ";
constexpr const char* kModes[3] = {"軸回転", "平行", "Z軸固定"};
// Radians in one degree: multiplying converts to radians, dividing converts back, so 90 * kDegree
// is about 1.5708.
constexpr double kDegree = 6.2831855 / 360;
constexpr int32_t kAmbient = EC::AmbientLight;

// Places a number entry in its pane: the edit box, the up-down control that holds its value, and
// the inclusive range that both setField and getField clamp to.
struct Field {
    int32_t pane, edit, upDown, low, high;
};
constexpr Field kSpeed[2] = {{1, 1, 21, -10, 10}, {1, 2, 22, -10, 10}};
constexpr Field kLaps = {1, 3, 23, 0, 100};
constexpr Field kAngle = {1, 4, 24, 0, 360};
constexpr Field kElevation = {1, 5, 25, -90, 90};
constexpr Field kTurn = {1, 6, 26, -36000, 36000};
constexpr Field kTurnSpeed[2] = {{1, 7, 27, -10, 10}, {1, 8, 28, -10, 10}};
constexpr Field kFlash[2] = {{1, 9, 29, 0, 100}, {1, 10, 30, 0, 100}};
constexpr Field kIntensity[2] = {{4, 1, 21, 0, 100}, {4, 2, 22, 0, 100}};
constexpr const char* kLabels[6] = {"速度 始・終", "周回数",          "回転軸 方位・仰角",
                                    "回転角度",    "回転速度 始・終", "点滅 表示・非表示"};

// The window's state while it is open.
struct Editing {
    // The record being edited. Its axis points are in the work frame and follow each change of
    // direction at once; the numeric fields reach it only in ckPutLightMoveOption.
    ckLightOptionParams params;
    // The start and end colours as the swatches show them, copied into params when the options are
    // stored.
    float colour[2][3] = {};
    int32_t axisId = 0;
    // The two axis points as displayed, in the current coordinate system and stretched to the
    // display length, so they are not interchangeable with params.axis.
    double axisShown[6] = {};
    // True while the rubber band is on, so that a run of mouse moves starts it once.
    bool band = false;
};
// One record serves the whole file, so a single dialog can be edited at a time;
// ckLightOptionDialog resets it on entry.
Editing gEdit;

kvui::Hwnd control(int32_t p, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(W, p, f, &h);
    return h;
}

// Clamps before showing. As the store reads the fields back, an out-of-range value is also saved
// clamped: 250 laps are shown as 100 and stored as 100.
void setField(const Field& f, int32_t value)
{
    kvui::Hwnd edit = control(f.pane, f.edit), upDown = control(f.pane, f.upDown);
    if (!upDown) return;
    ajwUpDownSetBuddy(upDown, edit);
    ajwUpDownSetRange(upDown, f.low, f.high);
    ajwUpDownSetPos(upDown, std::clamp(value, f.low, f.high));
}

// A missing control reads as 0, brought into the field's range.
int32_t getField(const Field& f)
{
    int32_t v = 0;
    if (kvui::Hwnd upDown = control(f.pane, f.upDown)) ajwUpDownGetPos(upDown, &v);
    return std::clamp(v, f.low, f.high);
}

void enable(const Field& f, bool on)
{
    if (kvui::Hwnd h = control(f.pane, f.edit)) myEnableWindow(h, on ? 1 : 0);
}

bool isOpen()
{
    int32_t open = 0;
    bxWindowOpenState(W, &open);
    return open != 0;
}

// Reads the element with coordinates in the work frame. An empty vector means it could not be
// read, so callers test the size before indexing.
std::vector<double> readFigure(int32_t figure, int32_t capacity)
{
    std::vector<double> out(size_t(std::max(capacity, 1)));
    int32_t n = 0, cursor = 0;
    int32_t frame = 0, saved = 0, attributes = 0;
    a7GetWorkFrame(&frame);
    a7GetReadFrame(&saved, &attributes);
    a7SetReadFrame(frame, 0);
    int32_t r = a7ReadFigure(figure, out.data(), capacity, &n, &cursor);
    // The caller's read frame is put back before the status is looked at, so a failed read leaves
    // it unchanged too.
    a7SetReadFrame(saved, attributes);
    // Status 1 is taken as a full buffer: the words that fitted are kept as a usable, shortened
    // element.
    if (r == 1) r = 0, n = capacity;
    if (r != 0 || n < 1) return {};
    out.resize(size_t(n));
    return out;
}

// The light a figure stands for: itself, or the light its option wraps.
int32_t baseLight(int32_t figure)
{
    if (ckIsOptionRecord(figure) == 0) return figure;
    const std::vector<double> e = readFigure(figure, kCkLightOptionWords + 8);
    // The low half of the second word is byte 8 of the element, where ckEncodeLightOption puts the
    // wrapped light's number.
    return e.size() >= 2 ? kv::db::lowInt(e.data() + 1) : 0;
}

// 0 ambient, 1 point, 2 directed; -1 unread.
int32_t lightClass(const std::vector<double>& light)
{
    if (light.empty()) return -1;
    if (kv::db::headerCode16(light.data()) == kAmbient) return 0;
    // An element too short to hold word 23 counts as directed.
    return light.size() > 23 && kv::db::lowInt(&light[23]) == 1 ? 1 : 2;
}

// The axis direction as angle from +X and elevation, in degrees.
void directionOf(const ckLightOptionParams& p, double* angle, double* elevation)
{
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = p.axis[1][i] - p.axis[0][i];
    const double l = std::hypot(d[0], d[1], d[2]);
    *angle = *elevation = 0;
    // Two coinciding points have no direction; both angles stay 0 and the division below is
    // avoided.
    if (l <= 0) return;
    *angle = std::atan2(d[1], d[0]) / kDegree;
    // atan2 gives -180 to 180 while the angle field runs from 0 to 360: an axis along -Y comes out
    // as -90 and becomes 270.
    if (*angle < 0) *angle += 360;
    *elevation = std::asin(std::clamp(d[2] / l, -1.0, 1.0)) / kDegree;
}

void paintSwatch(int32_t f, const float* rgb)
{
    // The clamp also covers the -1 that marks a colour as unset, which paints as 0. Fractions are
    // cut, so 0.5 gives 127.
    const int32_t c[3] = {int32_t(std::clamp(rgb[0], 0.0f, 1.0f) * 255), int32_t(std::clamp(rgb[1], 0.0f, 1.0f) * 255),
                          int32_t(std::clamp(rgb[2], 0.0f, 1.0f) * 255)};
    bxFillCellRgb(W, 3, f, 1, 1, c);
}

void removeAxis()
{
    // With the number cleared after deletion, a second call does nothing; the dialog's end can
    // therefore call this whether or not an axis is up.
    if (gEdit.axisId != 0) aodelp(&gEdit.axisId, 1);
    gEdit.axisId = 0;
}

// The axis from the record's points: the second placed at length from the
// first, both in the current coordinate system.
void showAxis(int32_t figure)
{
    // The old display goes first, so at most one axis is up. If the new one cannot be shown,
    // axisId becomes 0 and a later pick cannot match it.
    removeAxis();
    double axis[6];
    int32_t id = 0;
    if (ckShowLightAxis(figure, axis, &id) == 0) std::memcpy(gEdit.axisShown, axis, sizeof axis);
    gEdit.axisId = id;
}

void axisFromAngles()
{
    const double a = getField(kAngle) * kDegree, e = getField(kElevation) * kDegree;
    for (int i = 0; i < 3; ++i) {
        const double d[3] = {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
        // Places the second point 1000 from the first in the direction of the two fields: angle 90
        // with elevation 0 gives the first point plus (0, 1000, 0), within rounding.
        gEdit.params.axis[1][i] = gEdit.params.axis[0][i] + 1000 * d[i];
    }
}

}  // namespace

KV_BEGIN_C

int32_t ckShowLightAxis(int32_t figure, double* axis, int32_t* id)
{
    *id = 0;
    const int32_t base = baseLight(figure);
    const std::vector<double> light = readFigure(base, 50);
    // An axis is drawn for a directed light only; ambient, point and unread lights fail here, with
    // *id already 0.
    if (lightClass(light) != 2) return kv::fail(1);
    // As long as the symbol is, at least a thousand.
    const double length = std::max(light.size() > 13 ? 2 * light[13] : 0.0, 1000.0);
    // The direction comes from the record being edited, not from the figure, so changes not yet
    // stored are shown.
    const ckLightOptionParams& p = gEdit.params;
    double d[3], l = 0;
    for (int i = 0; i < 3; ++i) d[i] = p.axis[1][i] - p.axis[0][i], l += d[i] * d[i];
    l = std::sqrt(l);
    if (l <= 0) return kv::fail(1);
    double work[6];
    // Keeps the first point and direction but replaces the length: with d = (0, 0, 500) and a
    // length of 1000, the second point lies 1000 above the first.
    for (int i = 0; i < 3; ++i) work[i] = p.axis[0][i], work[3 + i] = p.axis[0][i] + d[i] * length / l;
    int32_t frame = 0;
    a7GetWorkFrame(&frame);
    a7PointsBetween(frame, work, 2, a7CurrentCoordSystem(), axis);
    using kv::db::intPair;
    using kv::db::makeHeader;
    // The stream built below takes 27 words: 14 for the blue segment with its attributes and 13
    // for the green point with its own. Anything added must enlarge this array.
    double s[28] = {};
    int32_t at = 0;
    // A colour takes a header and two words: red in the high half of the first, green and blue in
    // the low and high halves of the second.
    const auto colour = [&](float r, float g, float b) {
        s[at++] = makeHeader(EC::Colour, 2);
        s[at] = intPair(0, 0), kv::db::setHighFloat(&s[at], r), ++at;
        s[at] = 0, kv::db::setLowFloat(&s[at], g), kv::db::setHighFloat(&s[at], b), ++at;
    };
    s[at++] = makeHeader(EC::AttrPush, 1), s[at++] = intPair(3, 0);
    colour(0, 0, 1);
    s[at++] = makeHeader(EC::Segment, 6);
    for (int i = 0; i < 6; ++i) s[at++] = axis[i];
    s[at++] = makeHeader(EC::AttrPull, 1), s[at++] = intPair(0, 0);
    s[at++] = makeHeader(EC::AttrPush, 1), s[at++] = intPair(5, 0);
    s[at++] = makeHeader(EC::Marker, 1), s[at] = intPair(3, 0), kv::db::setHighFloat(&s[at], 3.0f), ++at;
    colour(0, 1, 0);
    s[at++] = makeHeader(EC::Point, 3);
    // The point marks the first end of the axis, the one that stays in place when the axis is
    // dragged.
    for (int i = 0; i < 3; ++i) s[at++] = axis[i];
    s[at++] = makeHeader(EC::AttrPull, 1), s[at++] = intPair(0, 0);
    int32_t shown = 0;
    // A failed display still returns 0 with axis filled in; the caller learns of it from *id
    // staying 0.
    if (aoTempShowKeep(s, at, &shown) == 0) *id = shown;
    return 0;
}

// Loads the figure's options into gEdit.params and from there into the controls. Enabling depends
// on two things: the guide line governs mode, speed and laps, the light's class governs the axis
// and turning fields.
void ckLightOptionFill(int32_t figure)
{
    ckLightOptionParams& p = gEdit.params;
    if (ckGetLightOption(figure, &p) != 0) p = ckLightOptionParams{};
    const bool guide = p.guide != 0;
    const int32_t base = baseLight(figure);
    const std::vector<double> light = readFigure(base, 50);
    const int32_t kind = lightClass(light);
    for (int32_t r = 0; r < 6; ++r)
        if (kvui::Hwnd h = control(1, 101 + r)) mySetWindowText(h, kLabels[r]);
    if (kvui::Hwnd h = control(2, 100)) mySetWindowText(h, "向き");
    if (kvui::Hwnd h = control(4, 101)) mySetWindowText(h, "強度 始・終 %");
    kvui::Hwnd combo = control(2, 1);
    // Emptied first, as a second fill would otherwise add the three modes again.
    myComboClear(combo);
    for (const char* text : kModes) {
        int32_t index = 0;
        myComboAdd(combo, text, &index);
    }
    if (combo) {
        myEnableWindow(combo, guide ? 1 : 0);
        // Stored modes 4 to 6 are list entries 0 to 2, so mode 5 selects \"平行\". Without a guide
        // line nothing is selected, which the store reads back as mode 5.
        if (guide) myComboSetSel(combo, std::clamp(p.mode, 4, 6) - 4);
    }
    for (int k = 0; k < 2; ++k) setField(kSpeed[k], int32_t(p.speed[k]));
    setField(kLaps, int32_t(p.laps));
    double angle = 0, elevation = 0;
    directionOf(p, &angle, &elevation);
    // The angle is never negative, so adding 0.5 and cutting rounds it: 89.6 becomes 90. The
    // elevation can be negative and needs lround, which takes -30.6 to -31.
    setField(kAngle, int32_t(angle + 0.5));
    setField(kElevation, int32_t(std::lround(elevation)));
    setField(kTurn, int32_t(p.turn));
    for (int k = 0; k < 2; ++k) setField(kTurnSpeed[k], int32_t(p.turnSpeed[k]));
    for (const Field& f : {kSpeed[0], kSpeed[1], kLaps}) enable(f, guide);
    for (const Field& f : {kAngle, kElevation, kTurn, kTurnSpeed[0], kTurnSpeed[1]}) enable(f, kind == 2);
    // A first red component of -1 means the options carry no colour, so the light's own colour and
    // intensity are taken as both start and end.
    if (p.colour[0][0] == -1.0f && !light.empty()) {
        // The light's own: a light's diffuse block, an ambient light's one.
        const size_t at = kind == 0 ? 1 : 17;
        // Three words are needed from at on: two with the colour and one with the intensity.
        if (light.size() > at + 2) {
            const float rgb[3] = {kv::db::highFloat(&light[at]), kv::db::lowFloat(&light[at + 1]),
                                  kv::db::highFloat(&light[at + 1])};
            for (int s = 0; s < 2; ++s) std::copy(rgb, rgb + 3, p.colour[s]);
            p.intensity[0] = p.intensity[1] = static_cast<float>(light[at + 2]);
        }
    }
    for (int s = 0; s < 2; ++s) {
        std::copy(p.colour[s], p.colour[s] + 3, gEdit.colour[s]);
        paintSwatch(1 + s, gEdit.colour[s]);
    }
    // Intensity is a fraction in the record and a percentage in the window: 0.5 is shown as 50.
    for (int k = 0; k < 2; ++k) setField(kIntensity[k], int32_t(p.intensity[k] * 100));
    for (int k = 0; k < 2; ++k) setField(kFlash[k], p.flash[k]);
}

// Gathers the window's fields into gEdit.params and writes them to the task's figure. It opens no
// undo step itself; the dialog wraps the call in one.
int32_t ckPutLightMoveOption(int32_t task, int32_t element)
{
    // The values live in the controls, so with the window closed there is nothing to store and the
    // call succeeds without writing.
    if (!isOpen()) return 0;
    const int32_t figure = ckTaskFigure(task, element);
    if (figure == 0) return 0;
    // The two angle fields are not read here, because the axis points already follow them through
    // axisFromAngles or the drag.
    ckLightOptionParams& p = gEdit.params;
    for (int k = 0; k < 2; ++k) p.speed[k] = float(getField(kSpeed[k]));
    p.laps = float(getField(kLaps));
    p.turn = float(getField(kTurn));
    for (int k = 0; k < 2; ++k) p.turnSpeed[k] = float(getField(kTurnSpeed[k]));
    for (int s = 0; s < 2; ++s) std::copy(gEdit.colour[s], gEdit.colour[s] + 3, p.colour[s]);
    for (int k = 0; k < 2; ++k) p.intensity[k] = float(getField(kIntensity[k])) / 100;
    for (int k = 0; k < 2; ++k) p.flash[k] = getField(kFlash[k]);
    int32_t written = 0;
    if (ckIsOptionRecord(figure) != 0) {
        int32_t selected = -1;
        myComboGetSel(control(2, 1), &selected);
        // List entries 0 to 2 go back to modes 4 to 6; no selection gives 5.
        p.mode = selected >= 0 && selected <= 2 ? selected + 4 : 5;
        if (ckPutLightOption(figure, &p, &written) != 0) {
            b1Report("ckPutMoveOption", 32, 1);
            return kv::fail(1);
        }
    } else {
        // A plain light's first store: always "平行", without a guide line.
        ckLightOptionParams first = p;
        first.mode = 5, first.guide = 0, first.fraction[0] = first.fraction[1] = 0;
        // The encoder writes colour, intensity and flash only when this component is not negative,
        // so an unset -1 is raised to 0 to have them stored.
        if (first.colour[0][0] < 0) first.colour[0][0] = 0;
        if (ckPutLightOption(figure, &first, &written) != 0) {
            b1Report("ckPutMoveOption", 32, 1);
            return kv::fail(1);
        }
    }
    // Storing on a plain light creates a new option record around it, and the task must then show
    // that record instead. A rewrite in place keeps the number.
    if (written != figure) ckPointTaskAt(task, element, written);
    ckRefreshFigure(element);
    return 0;
}

int32_t ckLightOptionClose(void)
{
    bxCloseWindow(W);
    return 0;
}

// Runs until an event ends it, returning 0 normally, 1 when an event came from a higher-numbered
// window, 11 when the window could not be opened and 12 when reading an event failed.
int32_t ckLightOptionDialog(int32_t task, int32_t element, int32_t* window, int32_t* event, double* point,
                            int32_t* keys, int32_t capacity, int32_t* count)
{
    gEdit = Editing{};
    int32_t motion = 0, buttonUp = 0;
    // The switches' former values are kept for the end handler, as the dialog needs both motion
    // and release events for dragging the axis.
    myGetMotionEvents(&motion);
    myGetButtonUpEvents(&buttonUp);
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    int32_t result = 0;
    bool store = false;
    const int32_t figure = ckTaskFigure(task, element);
    // The common way out. The store must come before the close, since it reads the open window's
    // controls; a failed store is undone as a whole. Set store and result before calling it.
    const auto end = [&] {
        if (store) {
            undo_begin(kCaption);
            if (ckPutLightMoveOption(task, element) == 0) undo_end_plain();
            else undo_abort();
        }
        mySetMotionEvents(motion);
        mySetButtonUpEvents(buttonUp);
        removeAxis();
        aqSetRubberBand(0, nullptr, 0);
        ckLightOptionClose();
        return result;
    };
    // Nothing has been opened or changed yet, so this ends with store still false.
    if (figure == 0 || ckGetLightOption(figure, &gEdit.params) != 0) return end();
    bxCloseWindow(W);
    if (bxLoadWindowDef(W) != 0 || bxOpenWindow(W) != 0 || bxhdsp(W) != 0) {
        result = 11;
        return end();
    }
    ckLightOptionFill(figure);
    showAxis(figure);
    const double none[6] = {};
    // When pending is set, the event that broke off a drag is handled by this loop as if just
    // read, instead of being lost to the next read.
    for (bool pending = false;;) {
        if (!pending) {
            // A test's reader stands for the views' picks.
            const bool scripted = kv::schedule::state().reader != nullptr;
            if (scripted) ckReadEvent(window, event);
            // A scripted event brings no picked elements; a stale count would let the axis test
            // below look at old keys.
            if (scripted && count) *count = 0;
            const int32_t r = scripted ? 0 : aqPick(window, event, point, keys, capacity, count);
            if (r != 0 && r != 3) {
                result = 12;
                return end();
            }
        }
        pending = false;
        bxEscapeAsCancel(*window, event);
        // Taken after the escape handling, which may have changed *event.
        const int32_t code = *event;
        // Event 999 is left in *event for the caller, while a right click or a close is consumed
        // by setting kEvNone.
        if (code == 999) {
            store = true;
            return end();
        }
        if (code == kEvNone || code == kEvActivated || code == kEvMouseMove || code == 31) continue;
        if (code == kEvRightDown) {
            *event = kEvNone;
            store = true;
            return end();
        }
        if (*window == W) {
            if (code == kEvKey) {
                int32_t key = 0;
                bxEventValue(&key);
                if (key == kKeyEnter) {
                    store = true;
                    return end();
                }
                continue;
            }
            if (code == kEvClose) {
                *event = kEvNone;
                store = true;
                return end();
            }
            if (code == kEvEnter || code == kEvScroll || code == kEvControlKey) {
                kvui::Hwnd h = nullptr;
                myEventControl(&h);
                int32_t n = 0, p = 0, item = 0;
                if (h) bxFindControl(h, &n, &p, &item);
                // These are the edit and up-down numbers of kAngle and kElevation, and must change
                // with them. Either one moves the displayed axis at once.
                if (p == 1 && (item == 4 || item == 5 || item == 24 || item == 25)) {
                    axisFromAngles();
                    showAxis(figure);
                }
                continue;
            }
            if (code == kEvLeftDown) {
                int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
                bxEventCell(&n, &p, &f, &row, &column);
                if (p == 3 && (f == 1 || f == 2)) {
                    float* c = gEdit.colour[f - 1];
                    int32_t rgb[3] = {int32_t(std::clamp(c[0], 0.0f, 1.0f) * 255),
                                      int32_t(std::clamp(c[1], 0.0f, 1.0f) * 255),
                                      int32_t(std::clamp(c[2], 0.0f, 1.0f) * 255)};
                    // The chosen colour goes to the working copy and its swatch; a dialog ended
                    // otherwise leaves both as they were.
                    if (ajwChooseColor(0, rgb) == 0) {
                        for (int i = 0; i < 3; ++i) c[i] = float(rgb[i] & 0xFF) / 255;
                        paintSwatch(f, c);
                    }
                }
            }
            continue;
        }
        // An event of a higher-numbered window stores the options and is passed back untouched,
        // with result 1 for the caller to act on.
        if (*window > W) {
            store = true;
            result = 1;
            return end();
        }
        if (code != kEvLeftDown || !count || *count < 1) continue;
        // A pick that does not hit the displayed axis ends the dialog and stores; a hit starts the
        // drag below.
        if (gEdit.axisId == 0 || std::find(keys, keys + *count, gEdit.axisId) == keys + *count) {
            store = true;
            return end();
        }
        // The axis dragged by its end: height fixed at the picked point.
        double plane[6] = {point[0], point[1], point[2], 0, 0, 1};
        aqSetHeightMode(2);
        aqSetHeightState(2, plane);
        aosdmd(1);
        for (bool dragging = true; dragging;) {
            double at[3] = {};
            const int32_t r = aqPointSnap(window, event, at);
            if (r != 0 && r != 3) {
                result = 12;
                return end();
            }
            bxEscapeAsCancel(*window, event);
            const int32_t c = *event;
            if (c == 999) return end();
            if (c == kEvNone || c == kEvKey) continue;
            // Ends the drag by resetting the height mode, the rubber band and the drag display.
            // The axis in params is left alone, so stopping before a release keeps the old
            // direction.
            const auto stop = [&] {
                aqSetHeightMode(1);
                aqSetHeightState(1, none);
                aqSetRubberBand(0, nullptr, 0);
                gEdit.band = false;
                aosdmd(0);
                dragging = false;
            };
            if (c == kEvRightDown) {
                stop();
                break;
            }
            if (c == kEvMouseMove || c == 31) {
                if (!gEdit.band) aqSetRubberBand(1, gEdit.axisShown, 1), gEdit.band = true;
                int32_t held = 0;
                myEventLButton(&held);
                // A move without the button held means the release went unseen, so the drag is
                // dropped without a change.
                if (!held) stop();
                continue;
            }
            aqSetRubberBand(0, nullptr, 0);
            gEdit.band = false;
            // The event belongs to a window, not to the views: the drag ends and the outer loop
            // takes the event over.
            if (*window >= 0) {
                stop();
                pending = true;
                break;
            }
            if (c != kEvLeftUp) {
                aosdmd(0);
                aqSetHeightMode(1);
                aqSetHeightState(1, none);
                continue;
            }
            double second[3];
            for (int i = 0; i < 3; ++i) second[i] = gEdit.axisShown[i] + (at[i] - gEdit.axisShown[i]);
            int32_t frame = 0;
            a7GetWorkFrame(&frame);
            double inWork[3];
            a7PointsBetween(a7CurrentCoordSystem(), second, 1, frame, inWork);
            // The second point keeps the direction from the first as stored.
            double d[3], l = 0, first[3];
            // The displayed first point is converted as well, so that the difference is taken
            // between two points in the same frame.
            a7PointsBetween(a7CurrentCoordSystem(), gEdit.axisShown, 1, frame, first);
            for (int i = 0; i < 3; ++i) d[i] = inWork[i] - first[i], l += d[i] * d[i];
            // A release on the first point gives no direction and leaves the axis as it was.
            if (l > 0)
                for (int i = 0; i < 3; ++i) gEdit.params.axis[1][i] = gEdit.params.axis[0][i] + d[i];
            showAxis(figure);
            double angle = 0, elevation = 0;
            directionOf(gEdit.params, &angle, &elevation);
            // The fields must follow the drag, because a later change to one of them rebuilds the
            // axis from both.
            setField(kAngle, int32_t(angle));
            setField(kElevation, int32_t(elevation));
            stop();
        }
    }
}

KV_END_C
