// The movement parameter dialog (sub-window 198) and the figure parameter
// dialog (195) of a task's figure, opened from the task property dialog:
// filled from the figure's option element, read back into it.
//
// Invariants
//  - Only the turn of the selected axis survives a store.
//  - Nothing is stored while the dialog is not open; a refused store leaves
//    the task's link entry on its old figure.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "forms/events.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "hlwaz/status.h"
#include "schedule/dialogs.h"
#include "schedule/display.h"
#include "schedule/options.h"
#include "shell/driver.h"
#include "shell/undo.h"
#include "window/controls.h"
#include "window/events.h"

namespace {

constexpr int32_t kMove = 198, kFigure = 195;
// The order is that of modes 1 to 3: the fill selects entry mode - 1, and the store adds 1 to the
// selected index.
constexpr const char* kModes[3] = {"軸回転", "平行", "Z軸固定"};

// Gives null when the lookup leaves h alone, so callers test the handle instead of a status.
kvui::Hwnd control(int32_t n, int32_t p, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(n, p, f, &h);
    return h;
}

// One number field: the items of its edit and its up-down in pane 1, and the inclusive range. Both
// setField and getField clamp to that range, so a value outside it comes back as the nearer bound.
struct Field {
    int32_t edit, upDown, low, high;
};
// The number fields of 198 (pane 1) in the order of ckOptionParams' values.
constexpr Field kBase[3] = {{1, 21, -360, 360}, {2, 22, -360, 360}, {3, 23, -360, 360}};
constexpr Field kSpeed[2] = {{4, 24, -10, 10}, {5, 25, -10, 10}};
// The index is the axis number, the same k that radio items 41 + k use in selectedAxis and
// chooseAxis.
constexpr Field kTurn[3] = {{6, 26, -36000, 36000}, {7, 27, -36000, 36000}, {8, 28, -36000, 36000}};
constexpr Field kTurnSpeed[2] = {{9, 29, -10, 10}, {10, 30, -10, 10}};
constexpr Field kTransparency[2] = {{11, 31, 0, 100}, {12, 32, 0, 100}};
constexpr Field kLaps = {13, 33, 0, 100};
constexpr Field kFlash[2] = {{16, 36, 0, 100}, {17, 37, 0, 100}};
// Start and end items alternate, one pair to an axis: 51 and 52 belong to the first, 53 and 54 to
// the second. Values are percent, and 100 is the size that ckOptionMode counts as no scaling.
constexpr Field kScaleStart[3] = {{51, 61, 1, 10000}, {53, 63, 1, 10000}, {55, 65, 1, 10000}};
constexpr Field kScaleEnd[3] = {{52, 62, 1, 10000}, {54, 64, 1, 10000}, {56, 66, 1, 10000}};
constexpr Field kCycles = {57, 67, 0, 100};
constexpr Field kSwayAmplitude[2] = {{71, 81, 0, 10000}, {72, 82, 0, 10000}};
constexpr Field kSwayFrequency[2] = {{73, 83, 0, 10000}, {74, 84, 0, 10000}};
// Three unlike values share this table by index: 0 is the height, 1 the number of bounces, 2 the
// decay.
constexpr Field kBounce[3] = {{75, 85, -1000000, 1000000}, {76, 86, 0, 1000}, {77, 87, 0, 500}};
constexpr const char* kMoveLabels[14] = {"基本角度",        "速度 始・終",          "回転軸",   "回転角度",
                                         "回転速度 始・終", "透明度 始・終",        "周回数",   "点滅 表示・非表示",
                                         "拡大率 始 XYZ",   "拡大率 終 XYZ",        "拡大回数", "揺れ 振幅",
                                         "揺れ 周期",       "跳ね 高さ・回数・減衰"};
// Entries 0 and 1 are the transparency, 2 and 3 the flash. ckFigureParamFill and ckPutZukeiOption
// both rely on this order.
constexpr Field kFigureFields[4] = {{1, 21, 0, 100}, {2, 22, 0, 100}, {3, 23, 0, 100}, {4, 24, 0, 100}};

// Rounds instead of cutting off, because angles are stored in radians as floats: 90 degrees may
// come back as 89.99999, which a plain cast would turn into 89.
int32_t whole(double v) { return static_cast<int32_t>(std::lround(v)); }

void setField(int32_t n, const Field& f, double value)
{
    kvui::Hwnd edit = control(n, 1, f.edit), upDown = control(n, 1, f.upDown);
    if (!upDown) return;
    ajwUpDownSetBuddy(upDown, edit);
    // The range goes in before the position, because an up-down holds its position within the
    // range it has at that moment.
    ajwUpDownSetRange(upDown, f.low, f.high);
    ajwUpDownSetPos(upDown, std::clamp(whole(value), f.low, f.high));
}

int32_t getField(int32_t n, const Field& f)
{
    // Without an up-down the value stays 0 and is still clamped, so a scale field would give 1 and
    // most others 0.
    int32_t v = 0;
    if (kvui::Hwnd upDown = control(n, 1, f.upDown)) ajwUpDownGetPos(upDown, &v);
    return std::clamp(v, f.low, f.high);
}

void enable(int32_t n, int32_t item, bool on)
{
    if (kvui::Hwnd h = control(n, 1, item)) myEnableWindow(h, on ? 1 : 0);
}

// The first checked button wins. With none checked the answer is the third axis, the same one
// ckMoveParamFill picks when all turns are 0.
int32_t selectedAxis(int32_t n)
{
    for (int32_t k = 0; k < 3; ++k) {
        int32_t checked = 0;
        if (kvui::Hwnd h = control(n, 1, 41 + k)) myButtonGetCheck(h, &checked);
        if (checked != 0) return k;
    }
    return 2;
}

// Sets all three buttons, so exactly one is left checked, and enables the edit of that axis alone.
// The numbers in the other two fields are not touched: switching back before a store finds them
// again, while a store writes 0 for them.
void chooseAxis(int32_t n, int32_t axis)
{
    for (int32_t k = 0; k < 3; ++k) {
        if (kvui::Hwnd h = control(n, 1, 41 + k)) myButtonSetCheck(h, k == axis ? 1 : 0);
        enable(n, kTurn[k].edit, k == axis);
    }
}

bool isOpen(int32_t n)
{
    int32_t open = 0;
    bxWindowOpenState(n, &open);
    return open != 0;
}

// The event of the dialog's loop, and the cell or control it came from.
struct Event {
    // A code of -1 stands for no event, which both dialog loops skip.
    int32_t window = 0, code = -1, pane = 0, item = 0, value = 0;
};
// Reads one event and completes it: pane and item are filled for buttons and combos, value for
// keys. Otherwise they stay 0, so a test on them must check the code first.
Event next()
{
    Event e;
    ckReadEvent(&e.window, &e.code);
    if (e.code == kEvButton || e.code == kEvComboSelect) {
        kvui::Hwnd h = nullptr;
        myEventControl(&h);
        int32_t n = 0;
        // The window number found here is dropped; e.window stays what ckReadEvent reported.
        if (h) bxFindControl(h, &n, &e.pane, &e.item);
    }
    if (e.code == kEvKey || e.code == kEvControlKey) bxEventValue(&e.value);
    return e;
}

// A caller may pass no count at all, which is taken as nothing picked.
bool picked(const int32_t* count) { return count && *count > 0; }

}  // namespace

KV_BEGIN_C

void ckMoveParamFill(int32_t figure)
{
    const int32_t n = kMove;
    ckOptionParams p;
    // The result can be ignored: ckGetOption sets the defaults before it reads, so a plain figure
    // or a failed read shows those.
    ckGetOption(figure, &p);
    const bool guide = p.guide != 0;
    for (int32_t r = 0; r < 14; ++r)
        if (kvui::Hwnd h = control(n, 1, 101 + r)) mySetWindowText(h, kMoveLabels[r]);
    const char* axes[3] = {"軸1", "軸2", "軸3"};
    for (int32_t k = 0; k < 3; ++k)
        if (kvui::Hwnd h = control(n, 1, 41 + k)) mySetWindowText(h, axes[k]);
    if (kvui::Hwnd h = control(n, 2, 2)) mySetWindowText(h, "OK");
    if (kvui::Hwnd h = control(n, 2, 3)) mySetWindowText(h, "キャンセル");
    kvui::Hwnd combo = control(n, 2, 1);
    // Cleared first, so that another fill does not add the three modes a second time.
    myComboClear(combo);
    for (const char* text : kModes) {
        int32_t at = 0;
        myComboAdd(combo, text, &at);
    }
    // The decoded mode is 0 when nothing moves; the clamp then shows the first entry. Mode 3
    // selects index 2.
    myComboSetSel(combo, std::clamp(p.mode, 1, 3) - 1);
    if (combo) myEnableWindow(combo, guide ? 1 : 0);
    for (int k = 0; k < 3; ++k) setField(n, kBase[k], p.baseAngle[k]);
    for (int k = 0; k < 2; ++k) setField(n, kSpeed[k], p.speed[k]);
    for (int k = 0; k < 3; ++k) setField(n, kTurn[k], p.turn[k]);
    for (int k = 0; k < 2; ++k) setField(n, kTurnSpeed[k], p.turnSpeed[k]);
    for (int k = 0; k < 2; ++k) setField(n, kTransparency[k], p.transparency[k]);
    setField(n, kLaps, p.laps);
    for (int k = 0; k < 2; ++k) setField(n, kFlash[k], p.flash[k]);
    for (int k = 0; k < 3; ++k) setField(n, kScaleStart[k], p.scaleStart[k]);
    for (int k = 0; k < 3; ++k) setField(n, kScaleEnd[k], p.scaleEnd[k]);
    setField(n, kCycles, p.scaleCycles);
    for (int k = 0; k < 2; ++k) setField(n, kSwayAmplitude[k], p.swayAmplitude[k]);
    for (int k = 0; k < 2; ++k) setField(n, kSwayFrequency[k], p.swayFrequency[k]);
    setField(n, kBounce[0], p.bounceHeight);
    setField(n, kBounce[1], p.bounces);
    setField(n, kBounce[2], p.bounceDecay);
    // The two speeds and the laps belong to movement along a guide. ckOptionMode likewise ignores
    // the speeds when there is none.
    for (const Field& f : {kSpeed[0], kSpeed[1], kLaps}) enable(n, f.edit, guide);
    // The first axis with a turn is chosen, so turns of 0, 90, 45 select the second axis, and a
    // store then writes 0, 90, 0.
    chooseAxis(n, p.turn[0] != 0 ? 0 : p.turn[1] != 0 ? 1 : 2);
}

void ckFigureParamFill(int32_t figure)
{
    const int32_t n = kFigure;
    // A figure that is no option element shows zeros.
    ckOptionParams p;
    // Both tests are needed, because ckGetOption also returns 0 for a figure that is no option
    // element, with the defaults in p instead of zeros.
    const bool option = ckIsOptionRecord(figure) != 0 && ckGetOption(figure, &p) == 0;
    const char* labels[2] = {"透明度 始・終", "点滅 表示・非表示"};
    for (int32_t r = 0; r < 2; ++r)
        if (kvui::Hwnd h = control(n, 1, 101 + r)) mySetWindowText(h, labels[r]);
    const double values[4] = {option ? p.transparency[0] : 0.0, option ? p.transparency[1] : 0.0,
                              option ? double(p.flash[0]) : 0.0, option ? double(p.flash[1]) : 0.0};
    for (int k = 0; k < 4; ++k) setField(n, kFigureFields[k], values[k]);
}

void ckMoveParamClose(void) { bxCloseWindow(kMove); }
void ckFigureParamClose(void) { bxCloseWindow(kFigure); }

int32_t ckPutMoveOption(int32_t task, int32_t element)
{
    const int32_t n = kMove;
    // A closed dialog or a task without a figure is no error: 0 lets the caller end its undo step
    // normally.
    if (!isOpen(n)) return 0;
    const int32_t figure = ckTaskFigure(task, element);
    if (figure == 0) return 0;
    ckOptionParams p;
    // Starts from the stored values, so what has no field in this dialog, such as the guide, the
    // fractions and the vector, goes back unchanged.
    ckGetOption(figure, &p);
    for (int k = 0; k < 3; ++k) p.baseAngle[k] = float(getField(n, kBase[k]));
    for (int k = 0; k < 2; ++k) p.speed[k] = float(getField(n, kSpeed[k]));
    const int32_t axis = selectedAxis(n);
    for (int k = 0; k < 3; ++k) p.turn[k] = k == axis ? float(getField(n, kTurn[k])) : 0.0f;
    for (int k = 0; k < 2; ++k) p.turnSpeed[k] = float(getField(n, kTurnSpeed[k]));
    for (int k = 0; k < 2; ++k) p.transparency[k] = float(getField(n, kTransparency[k]));
    p.laps = float(getField(n, kLaps));
    for (int k = 0; k < 2; ++k) p.flash[k] = getField(n, kFlash[k]);
    for (int k = 0; k < 3; ++k) p.scaleStart[k] = getField(n, kScaleStart[k]);
    for (int k = 0; k < 3; ++k) p.scaleEnd[k] = getField(n, kScaleEnd[k]);
    p.scaleCycles = getField(n, kCycles);
    for (int k = 0; k < 2; ++k) p.swayAmplitude[k] = getField(n, kSwayAmplitude[k]);
    for (int k = 0; k < 2; ++k) p.swayFrequency[k] = getField(n, kSwayFrequency[k]);
    p.bounceHeight = getField(n, kBounce[0]);
    p.bounces = getField(n, kBounce[1]);
    p.bounceDecay = getField(n, kBounce[2]);
    // The combo is enabled only with a guide, so without one the stored mode stands. An index
    // below 0 is clamped and gives mode 1.
    if (ckIsOptionRecord(figure) != 0 && p.guide != 0) {
        int32_t selected = 0;
        myComboGetSel(control(n, 2, 1), &selected);
        p.mode = std::clamp(selected, 0, 2) + 1;
    }
    // Worked out again from the new values: raising the bounces from 0 to 3 turns mode 0 into 1,
    // and taking away the last effect gives 0. It must be current before the encode, since
    // putFields tests p.mode itself.
    p.mode = ckOptionMode(&p);
    int32_t written = 0;
    // A refusal returns before the link entry is touched, and the non-zero result makes the dialog
    // abort its undo step.
    if (ckPutOption(figure, &p, &written) != 0) {
        b1Report("ckPutMoveOption", 32, 1);
        return kv::fail(1);
    }
    // The number differs when a plain figure was wrapped in a new element; the task must then show
    // that element. An element rewritten in place keeps its number and its entry.
    if (written != figure) ckPointTaskAt(task, element, written);
    ckRefreshFigure(element);
    return 0;
}

int32_t ckPutZukeiOption(int32_t task, int32_t element)
{
    const int32_t n = kFigure;
    if (!isOpen(n)) return 0;
    const int32_t figure = ckTaskFigure(task, element);
    if (figure == 0) return 0;
    int32_t v[4];
    for (int k = 0; k < 4; ++k) v[k] = getField(n, kFigureFields[k]);
    int32_t written = 0;
    // An existing element is rewritten with just these four values replaced, so its movement
    // survives. A plain figure is left as it is and wrapped in a new short element.
    if (ckIsOptionRecord(figure) != 0) {
        ckOptionParams p;
        ckGetOption(figure, &p);
        p.transparency[0] = float(v[0]), p.transparency[1] = float(v[1]);
        p.flash[0] = v[2], p.flash[1] = v[3];
        if (ckPutOption(figure, &p, &written) != 0) {
            b1Report("ckPutZukeiOption", 32, 1);
            return kv::fail(1);
        }
    } else {
        const float transparency[2] = {float(v[0]), float(v[1])};
        const int32_t flash[2] = {v[2], v[3]};
        if (ckStoreShortOption(figure, transparency, flash, &written) != 0) {
            b1Report("ckPutZukeiOption", 32, 1);
            return kv::fail(1);
        }
    }
    if (written != figure) ckPointTaskAt(task, element, written);
    ckRefreshFigure(element);
    return 0;
}

// Runs its own event loop and returns 0 in every case. What the caller does next depends on window
// and event: -1 means the dialog is finished, anything else is an event handed on. Both stay
// untouched if the dialog cannot be shown.
int32_t ckMoveParamDialog(int32_t task, int32_t element, int32_t* window, int32_t* event, int32_t* keys,
                          int32_t capacity, int32_t* count)
{
    (void)keys, (void)capacity;
    const int32_t n = kMove;
    bxCloseWindow(n);
    if (bxLoadWindowDef(n) != 0 || bxOpenWindow(n) != 0) return 0;
    ckMoveParamFill(ckTaskFigure(task, element));
    // The window is already open here, so a failure has to close it again.
    if (bxhdsp(n) != 0) {
        bxCloseWindow(n);
        return 0;
    }
    // Set on every way out except Esc, the right button and the cancel button.
    bool apply = false;
    for (;;) {
        const Event e = next();
        if (e.code == 999) {
            apply = true;
            *window = e.window, *event = 999;
            break;
        }
        // These are dropped before any window is compared; otherwise a mere mouse move in a
        // higher-numbered window would end the dialog below.
        if (e.code == -1 || e.code == kEvActivated || e.code == kEvMouseMove || e.code == 31) continue;
        // Tested before the window, so cancelling works wherever the event came from.
        if (e.code == kEvRightDown || (e.code == kEvKey && e.value == kKeyEsc)) {
            *window = n, *event = -1;
            break;
        }
        if (e.window == n) {
            // Closing the window stores the values just as Enter does.
            if (e.code == kEvClose || e.code == kEvEnter || (e.code == kEvKey && e.value == kKeyEnter)) {
                apply = true;
                *window = n, *event = -1;
                break;
            }
            if (e.code == kEvButton && e.pane == 2 && (e.item == 2 || e.item == 3)) {
                apply = e.item == 2;
                *window = n, *event = -1;
                break;
            }
            // Items 41 to 43 give axes 0 to 2; item 42 chooses axis 1. The dialog stays open.
            if (e.code == kEvButton && e.pane == 1 && e.item >= 41 && e.item <= 43) chooseAxis(n, e.item - 41);
            continue;
        }
        const bool press = e.code == kEvLeftDown || e.code == kEvLeftUp;
        // A lower-numbered window ends the dialog only by a left press or release with something
        // picked, while a higher one does so by any event that gets here. Both store the values
        // and pass the event on.
        if ((e.window < n && press && picked(count)) || e.window > n) {
            apply = true;
            *window = e.window, *event = e.code;
            break;
        }
    }
    if (apply) {
        // The store reads the controls and does nothing unless the dialog is open, so the close
        // must come after it.
        undo_begin("工程表タスク移動パラメータ");
        if (ckPutMoveOption(task, element) == 0) undo_end_plain();
        else undo_abort();
    }
    ckMoveParamClose();
    return 0;
}

// Works like the movement dialog but stores only after a change. It returns 1 when a window
// numbered 196 or above took over, otherwise 0.
int32_t ckFigureParamDialog(int32_t task, int32_t element, int32_t* window, int32_t* event, int32_t* keys,
                            int32_t capacity, int32_t* count)
{
    (void)keys, (void)capacity;
    const int32_t n = kFigure;
    bxCloseWindow(n);
    if (bxLoadWindowDef(n) != 0 || bxOpenWindow(n) != 0) return 0;
    ckFigureParamFill(ckTaskFigure(task, element));
    if (bxhdsp(n) != 0) {
        bxCloseWindow(n);
        return 0;
    }
    bool changed = false;
    int32_t result = 0;
    for (;;) {
        const Event e = next();
        if (e.code == 999) {
            *window = e.window, *event = 999;
            break;
        }
        if (e.code == -1 || e.code == kEvActivated || e.code == kEvMouseMove || e.code == 31) continue;
        // Every one of these ends the dialog in the same way; a change noted earlier is still
        // stored, even after Esc.
        if (e.code == kEvRightDown || (e.code == kEvKey && (e.value == kKeyEsc || e.value == kKeyEnter)) ||
            (e.window == n && (e.code == kEvClose || e.code == kEvEnter))) {
            *window = n, *event = -1;
            break;
        }
        if (e.window == n) {
            // Any event of this window that gets here and is no key counts as a change, even if no
            // number moved.
            if (e.code != kEvKey && e.code != kEvControlKey) changed = true;
            continue;
        }
        if (e.window >= 196) {
            result = 1;
            // Changes are dropped when such a window takes over; the result of 1 tells the caller
            // so.
            changed = false;
            *window = e.window, *event = e.code;
            break;
        }
        const bool press = e.code == kEvLeftDown || e.code == kEvLeftUp;
        if (press && picked(count)) {
            *window = e.window, *event = e.code;
            break;
        }
    }
    // Without a change there is no undo step, and a plain figure is not wrapped in an element
    // merely because the dialog was opened.
    if (changed) {
        undo_begin("工程表タスク図形パラメータ");
        if (ckPutZukeiOption(task, element) == 0) undo_end_plain();
        else undo_abort();
    }
    ckFigureParamClose();
    return result;
}

KV_END_C
