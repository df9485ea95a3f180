// The angle panel (sub-window 62) of the face slope and fold: angle mode
// takes an angle and shows the rise over the run, gradient mode takes rise
// and run and shows the angle; "±" turns the tilt over; the fold's panel
// adds the direction arrows.
//
// Invariants
//  - The angle stays within ±89.9 degrees and the run outside (-1, 1): a
//    typed value that would break either is refused and the old one kept.
//  - Angle and rise always agree: rise = tan(angle) x run.
#include <cmath>
#include <cstdio>
#include <string>

#include "edit/inputhooks.h"
#include "edits_internal.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "shape/faceslope.h"

// Holds one set of panel values (mode, direction, angle, rise, run) that the drawing, the key-in
// and the exported calls share. Opening the panel zeroes the tilt and draws the cells; after that
// b0menpnt turns a press on a cell into a mode switch, a key-in, a sign flip or a choice of arrow.
// Once a value has changed it derives the dependent one from the mode, so the mode decides which
// number is the master. Window calls are skipped in headless mode, while the text of the value
// cells is still recorded.
struct AnglePanelValuesT AnglePanelValues = {0, 0, 0.0, 0.0, 100.0};

namespace kv::shape {
namespace {

constexpr int32_t kWindow = 62;
constexpr int32_t kRadio = 1, kLabels = 2, kSlash = 3, kAngle = 4, kRise = 5, kRun = 6, kSign = 7;
constexpr int32_t kLeft = 11, kRight = 12;
constexpr int32_t kKeyChars = 7;
constexpr double kMaxAngle = 89.9;
constexpr double kPi = 3.14159265358979323846;

// State of the window itself, kept apart from the values so that closing the panel leaves mode,
// run and direction in place for the next opening.
struct Panel {
    bool open = false;
    bool arrows = false;
    bool headless = false;
    // Indexed directly by field number, so only entries 4 to 6 are ever filled.
    std::string shown[kRun + 1];
};
Panel gPanel;

AnglePanelValuesT& V() { return AnglePanelValues; }

bool editable(int32_t field)
{
    return V().mode == 0 ? field == kAngle : field == kRise || field == kRun;
}

double valueOf(int32_t field)
{
    return field == kAngle ? V().angle : field == kRise ? V().rise : V().run;
}

// The trimmed text is stored before the early return, so it can be read back even with no window.
// A field that the current mode doesn't let the user edit is drawn in a different style.
void drawValue(int32_t field)
{
    char text[32] = {};
    const int n = std::snprintf(text, sizeof text, "%-8.1f", valueOf(field));
    std::string s(text, static_cast<size_t>(n > 0 ? n : 0));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    gPanel.shown[field] = s;
    if (gPanel.headless || !gPanel.open) return;
    const bool e = editable(field);
    bxCellTextBoxed(kWindow, 1, field, 1, 1, e ? 0 : 3, text, n, 1, 3, 4, e ? 1 : 4);
}

void drawValues()
{
    drawValue(kAngle);
    drawValue(kRise);
    drawValue(kRun);
}

void drawText(int32_t field, int32_t row, const char* text, bool sunken = false)
{
    if (gPanel.headless || !gPanel.open) return;
    const int32_t n = static_cast<int32_t>(std::char_traits<char>::length(text));
    if (sunken) bxCellTextBoxedSwapped(kWindow, 1, field, row, 1, 0, text, n, 1, 3, 4, 1);
    else bxCellTextBoxed(kWindow, 1, field, row, 1, 0, text, n, 1, 3, 4, 1);
}

void drawRadios()
{
    if (gPanel.headless || !gPanel.open) return;
    bxdspb(kWindow, 1, kRadio, 1, 1, V().mode == 0 ? "RBON" : "RBOF");
    bxdspb(kWindow, 1, kRadio, 2, 1, V().mode == 1 ? "RBON" : "RBOF");
}

// The arrow matching the stored direction is drawn sunken, 0 for left and 1 for right, so both
// must be redrawn whenever the direction changes.
void drawArrows()
{
    if (!gPanel.arrows) return;
    drawText(kLeft, 1, "←", V().direction == 0);
    drawText(kRight, 1, "→", V().direction == 1);
}

void drawAll()
{
    drawRadios();
    drawText(kLabels, 1, "角度");
    drawText(kLabels, 2, "勾配");
    drawText(kSlash, 1, "/");
    drawText(kSign, 1, "±");
    drawValues();
    drawArrows();
}

double degrees(double r) { return r * 180.0 / kPi; }
double radians(double d) { return d * kPi / 180.0; }

// Field 4 in angle mode, 5 or 6 in gradient mode typed into: true when the
// value changed; the event handed back when another one ended the key-in.
bool keyIn(int32_t field, int32_t* window, int32_t* event, bool* handedBack)
{
    *handedBack = false;
    const kv::edit::InputHooks& in = kv::edit::inputHooks();
    char initial[32] = {};
    int32_t initialLength = 0;
    m_aaftoa(valueOf(field), kKeyChars, 1, initial, &initialLength);
    char typed[32] = {};
    int32_t length = 0, endN = 0, endCode = 0;
    const int32_t st = in.keyNumber(3, kWindow, 1, field, 1, 1, initial, initialLength, typed, kKeyChars, &length,
                                    &endN, &endCode);
    // Only a zero status with end code -1 and some text counts as an entry. Any other ending
    // redraws the old value over what was typed, and if another event ended the key-in, that event
    // replaces the caller's window and event.
    if (st != 0 || endCode != -1 || length <= 0) {
        drawValue(field);
        if (st == 0 && endCode != -1) {
            *window = endN;
            *event = endCode;
            *handedBack = true;
        }
        return false;
    }
    double value = 0;
    if (m_aaatof(typed, std::min(length, kKeyChars), &value) != 0 || !std::isfinite(value)) {
        kv::shape::edits::show("b0menpnt", 4001, 1);
        drawValue(field);
        return false;
    }
    bool ok = true;
    if (field == kAngle) {
        // Both ends are allowed, so 89.9 passes and 90, where the tangent has no finite value,
        // does not.
        ok = value >= -kMaxAngle && value <= kMaxAngle;
    } else if (field == kRun) {
        // A run between -1 and 1 is refused before its angle matters, which also keeps zero out of
        // the later division. The new run is tested against the present rise: with rise 600, a run
        // of 1 gives about 89.905 degrees and is refused.
        ok = !(value > -1.0 && value < 1.0) && std::fabs(degrees(std::atan(V().rise / value))) <= kMaxAngle;
    } else {
        ok = std::fabs(degrees(std::atan(value / V().run))) <= kMaxAngle;
    }
    if (!ok) {
        kv::shape::edits::show("b0menpnt", 4001, 1);
        drawValue(field);
        return false;
    }
    double& target = field == kAngle ? V().angle : field == kRise ? V().rise : V().run;
    // Retyping the value already held reports no change, so the caller of the panel isn't told to
    // rebuild anything.
    const bool changed = value != target;
    target = value;
    drawValue(field);
    return changed;
}

}  // namespace

void anglePanelHeadlessForTest(bool on) { gPanel.headless = on; }

// Puts the run back to 100 and also drops headless mode, so a test has to switch headless on after
// this call, not before it.
void resetAnglePanel()
{
    gPanel = Panel{};
    AnglePanelValues = {0, 0, 0.0, 0.0, 100.0};
}

const char* anglePanelShownForTest(int32_t field)
{
    return field >= kAngle && field <= kRun ? gPanel.shown[field].c_str() : "";
}

}  // namespace kv::shape

extern "C" {

int32_t b0AnglePanelOpen(int32_t arrows)
{
    using namespace kv::shape;
    // Opening twice closes the first window. Only angle and rise restart at zero; the mode, run
    // and direction last used carry over.
    if (gPanel.open) b0AnglePanelClose();
    V().angle = 0;
    V().rise = 0;
    gPanel.arrows = arrows != 0;
    if (!gPanel.headless) {
        if (bxDefineWindow(kWindow, 800, 110, 220, arrows != 0 ? 67 : 47) != 0 || bxOpenWindow(kWindow) != 0)
            return kv::fail(1);
    }
    // Must be set before drawAll, because the drawing helpers do nothing while the panel is marked
    // closed.
    gPanel.open = true;
    drawAll();
    if (!gPanel.headless && bxhdsp(kWindow) != 0) {
        bxCloseWindow(kWindow);
        gPanel.open = false;
        return kv::fail(1);
    }
    return 0;
}

void b0AnglePanelClose(void)
{
    using namespace kv::shape;
    if (gPanel.open && !gPanel.headless) bxCloseWindow(kWindow);
    gPanel.open = false;
}

// Returns 0 only when the angle or the direction has changed and both outputs are filled. On 1 the
// outputs are untouched, but window and event may hold a new event that ended a key-in.
int32_t b0menpnt(int32_t* window, int32_t* event, double* angle, int32_t* direction)
{
    using namespace kv::shape;
    if (*window != kWindow || (*event != 1 && *event != 7)) return 1;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    kv::edit::inputHooks().eventCell(&n, &p, &f, &row, &column);
    if (n != kWindow || p != 1) return 1;
    if (f == kRadio || f == kLabels || f == kSlash) {
        // The labels act like the radio buttons beside them: row 2 picks gradient mode and other
        // rows angle mode. The slash belongs to the gradient, so it picks that mode whatever the
        // row. No value is recomputed, only which cells are editable.
        V().mode = f == kSlash ? 1 : row == 2 ? 1 : 0;
        drawRadios();
        drawValues();
        drawText(kSign, 1, "±");
        return 1;
    }
    if (f == kAngle || f == kRise || f == kRun) {
        if (!editable(f)) return 1;
        bool handedBack = false;
        if (!keyIn(f, window, event, &handedBack)) return 1;
    } else if (f == kSign) {
        // Angle and rise flip together while the run stays, which keeps them in agreement: 30
        // degrees with rise 57.7 over run 100 becomes -30 with -57.7.
        V().angle = -V().angle;
        V().rise = -V().rise;
        drawValues();
    } else if ((f == kLeft || f == kRight) && gPanel.arrows) {
        const int32_t d = f == kLeft ? 0 : 1;
        if (d == V().direction) return 1;
        V().direction = d;
        drawArrows();
    } else {
        return 1;
    }
    // The edited side is kept and the other derived from it. In gradient mode rise 10 over run 100
    // gives about 5.71 degrees, shown as 5.7; in angle mode 45 degrees over run 100 gives rise
    // 100.
    if (V().mode == 1) {
        V().angle = degrees(std::atan(V().rise / V().run));
        drawValue(kAngle);
    } else {
        V().rise = std::tan(radians(V().angle)) * V().run;
        drawValue(kRise);
        drawValue(kRun);
    }
    *angle = V().angle;
    *direction = V().direction;
    return 0;
}

}  // extern "C"
