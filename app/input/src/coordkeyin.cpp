// Coordinate key-in on the status bar and the cursor's read-out.
#include "input/coordkeyin.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "db/coordsys.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "input/coordbar.h"
#include "input/driver.h"
#include "input/height.h"
#include "internal.h"
#include "menus/menudb.h"
#include "menus/scripts.h"
#include "shell/driver.h"
#include "shell/timemarks.h"
#include "view/inputpanels.h"
#include "view/table.h"
#include "window/events.h"
#include "window/gditext.h"

namespace kv::input {
namespace {

// The status bar, the key-in table and the toolbar share this one state. The member current is a
// point of the current coordinate system, while origin and value are in the work frame, so the two
// kinds mix only after toWork or fromWork.
CoordKeyInState gK;

constexpr const char kLampLetters[3][2] = {"x", "y", "z"};
constexpr int32_t kLampFields[3] = {StatusField::LampX, StatusField::LampY, StatusField::LampZ};
constexpr int32_t kValueFields[3] = {StatusField::ValueX, StatusField::ValueY, StatusField::ValueZ};
// Typed values are at most 10 characters.
constexpr int32_t kValueChars = 10;

double drawScale()
{
    // Typed numbers are divided by this scale, so a zero or negative one has to become 1.
    const double s = awGetDrawScale();
    return s > 0 ? s : 1.0;
}

// A point of the current system in the work frame (and back).
void toWork(const double* in, double* out)
{
    int32_t frame = 0;
    a7GetWorkFrame(&frame);
    const int32_t cs = a7CurrentCoordSystem();
    // When both frames are the same, or the conversion fails, the coordinates pass through
    // unchanged, so out is filled on either path.
    if (frame == cs || a7PointsBetween(cs, in, 1, frame, out) != 0) std::memcpy(out, in, 3 * sizeof(double));
}
void fromWork(const double* in, double* out)
{
    int32_t frame = 0;
    a7GetWorkFrame(&frame);
    const int32_t cs = a7CurrentCoordSystem();
    if (frame == cs || a7PointsBetween(frame, in, 1, cs, out) != 0) std::memcpy(out, in, 3 * sizeof(double));
}

int32_t lockCount() { return gK.lock[0] + gK.lock[1] + gK.lock[2]; }

// The current point in the work frame, minus the origin when relative.
void currentShown(double* out)
{
    // The origin is held in the work frame, so it can be subtracted only after the conversion.
    toWork(gK.current, out);
    if (gK.displayRelative)
        for (int i = 0; i < 3; ++i) out[i] -= gK.origin[i];
}

// A length as shown with 1 decimal: one that rounds to zero reads 0.0, not -0.0.
double readable(double model)
{
    const double shown = model * drawScale();
    // 0.05 is half of the last shown digit: -0.04 would print as -0.0 and becomes 0.0, while -0.06
    // still prints as -0.1.
    return std::fabs(shown) < 0.05 ? 0.0 : shown;
}

// Drawing units, right-aligned in 10 characters with 1 decimal.
void showValue(int32_t field, double model)
{
    char text[64];
    // The 10 is a minimum width: 12345.6 gets three leading spaces, and a longer number simply
    // grows.
    const int n = std::snprintf(text, sizeof text, "%10.1f", readable(model));
    ajwStatusForce(1);
    ajwStatusText(field, 0, text, n < 0 ? 0 : n);
}

void showLamp(int32_t i) { ajwStatusText(kLampFields[i], gK.lock[i] ? 1 : 0, kLampLetters[i], 1); }

void showValues(const double* v)
{
    for (int i = 0; i < 3; ++i) showValue(kValueFields[i], v[i]);
}

void showRelative()
{
    const char* text = gK.displayRelative ? "相対値" : "絶対値";
    ajwStatusText(StatusField::Relative, 0, text, static_cast<int32_t>(std::strlen(text)));
}

// The height field: free height while the user holds the height.
void heightField()
{
    int32_t hold = 0;
    aqGetHoldFlag(&hold);
    // A locked coordinate blocks the change, so the height is freed only while no lamp is lit.
    if (hold == 0 || lockCount() != 0) return;
    aqHeightFreeHold();
}

// Switches between absolute and relative display without moving anything. Locked values are
// rewritten by the origin so that they go on meaning the same place: with origin 100, a locked 150
// turns into 50 and returns to 150 on the next switch.
void relativeField()
{
    double p[3];
    toWork(gK.current, p);
    if (gK.displayRelative == 0) {
        gK.displayRelative = 1;
        for (int i = 0; i < 3; ++i) {
            p[i] -= gK.origin[i];
            if (gK.lock[i]) gK.value[i] -= gK.origin[i];
        }
    } else {
        gK.displayRelative = 0;
        for (int i = 0; i < 3; ++i)
            if (gK.lock[i]) gK.value[i] += gK.origin[i];
    }
    showRelative();
    showValues(p);
    // aqKeyInRelative answers with this copy, and through it the grid rounding learns whether to
    // count from the origin.
    gK.toolbarRelative = gK.displayRelative;
}

// A lit lamp is released; a dark one locks only while fewer than two are lit. The third lock would
// complete a point, and that is left to valueField, so with two lamps lit a click on the third
// just redraws it dark.
void lampField(int32_t i)
{
    if (gK.lock[i]) {
        gK.lock[i] = 0;
    } else if (lockCount() < 2) {
        // This refreshes all three values from the current point, not just the one about to be
        // locked.
        currentShown(gK.value);
        gK.lock[i] = 1;
    }
    showLamp(i);
}

bool enterLike(int32_t code)
{
    // Return (13) and Tab (9) are among the keys that confirm an entry, and code -1 counts as a
    // confirmation too. With any other ending valueField shows the number but sets no lock.
    if (code == -1) return true;
    if (code != 30 && code != 31 && code != 307) return false;
    int32_t key = 0;
    bxEventValue(&key);
    return key == 13 || key == 9 || key == 432 || key == 434;
}

// The value cell of coordinate i: 0 consumed (event -1), 1 a point or an end,
// 2 cancelled (event unchanged).
int32_t valueField(int32_t i, int32_t cell, int32_t* source, int32_t* event, double* point)
{
    const double scale = drawScale();
    double shown[3];
    currentShown(shown);
    char initial[64];
    int n = std::snprintf(initial, sizeof initial, "%.1f", shown[i] * scale);
    // A longer initial text is cut to the cell's width: 123456789.5 has 11 characters and is
    // offered as "123456789.".
    if (n < 0 || n > kValueChars) n = kValueChars;
    char typed[kValueChars + 1];
    int32_t length = 0, outN = 0, outCode = 0;
    double number = 0.0;
    // Asks again after an empty or unreadable entry. The loop ends with a number, with event 999,
    // on a cancel, or once the input has ended, since asking again would then go on for ever.
    for (;;) {
        std::memset(typed, 0, sizeof typed);
        const int32_t r = bxKeyNumberInCell(2, kStatusBarWindow, 1, cell, 1, 1, initial, n, typed, kValueChars,
                                            &length, &outN, &outCode);
        if (r != 0) return 2;
        if (outCode == 999) break;
        if (length > 0 && length <= kValueChars && m_aaatof(typed, length, &number) == 0) break;
        b1Report("aqspnt", 4001, 1);
        if (b1InputEnded()) return 2;
    }
    if (outCode == 999) {
        *source = outN;
        *event = 999;
        azerr = 1;
        return 1;
    }
    // Reverses the scaling of the display: at scale 0.5 a typed 50 stands for 100 in the model.
    shown[i] = number / scale;
    showValue(kValueFields[i], shown[i]);
    // Left without a confirming key, the number stays visible in its cell, but the current point
    // and the locks are unchanged.
    if (!enterLike(outCode)) {
        *event = -1;
        return 0;
    }
    double work[3];
    // In relative display all three numbers are offsets, so the origin goes back on before the
    // point is stored: origin 100 and a typed 50 give 150.
    for (int k = 0; k < 3; ++k) work[k] = shown[k] + (gK.displayRelative ? gK.origin[k] : 0.0);
    fromWork(work, gK.current);
    currentShown(gK.value);
    gK.lock[i] = 1;
    // The third confirmed coordinate completes a point. It is reported as event 1 from source -1,
    // as if it had been given in view window 1.
    if (lockCount() == 3) {
        std::memcpy(point, gK.current, 3 * sizeof(double));
        *source = -1;
        *event = 1;
        // The locks are dropped before the point is handed over, so the next point starts with all
        // coordinates free.
        gK.lock[0] = gK.lock[1] = gK.lock[2] = 0;
        for (int k = 0; k < 3; ++k) showLamp(k);
        showValues(gK.value);
        azerr = 1;
        return 1;
    }
    showLamp(i);
    showValue(kValueFields[i], gK.value[i]);
    *event = -1;
    return 0;
}

}  // namespace

// Only the state is reset; the lamps and values on the status bar are not redrawn here.
void resetCoordKeyIn() { gK = CoordKeyInState{}; }

void releaseCoordLocks()
{
    if (lockCount() == 0) return;
    gK.lock[0] = gK.lock[1] = gK.lock[2] = 0;
    // The lamps are redrawn only in coordinate mode 0, the one mode in which aqspnt accepts clicks
    // on them.
    if (b1CoordMode() == 0)
        for (int k = 0; k < 3; ++k) showLamp(k);
    if (gK.toolbarShown) aqCoordToolbar();
}

}  // namespace kv::input

using kv::input::gK;

CoordKeyInState& aqCoordKeyIn() { return gK; }

extern "C" {

// Handles an event of the status bar. A return of 1 leaves the event to the caller, and source,
// event and point may then hold a completed point. A return of 0 with event -1 means it was
// consumed; 0 with the event unchanged means nothing was done with it or a value entry was
// cancelled.
KV_EXPORT int32_t aqspnt(int32_t* source, int32_t* event, double* point)
{
    using namespace kv::input;
    if (*source != kStatusBarWindow) {
        azerr = 1;
        return 1;
    }
    if (b1CoordMode() != 0) {
        *event = -1;
        return 0;
    }
    const int32_t ev = *event;
    if (ev != 1 && ev != 7 && ev != 10) return 0;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&n, &p, &f, &row, &column);
    // The cell's window is checked as well as the source, because the field numbers below mean
    // something only on the status bar.
    if (n != kStatusBarWindow) {
        azerr = 1;
        return 1;
    }
    if (p != 1) {
        *event = -1;
        return 0;
    }
    if (ev == 10) {
        int32_t down = 0;
        myEventLButton(&down);
        // Event 10 gets through only over the height cell and with the left button down.
        if (f != StatusBarCell::Height || down == 0) return 0;
    }
    switch (f) {
    case StatusBarCell::Height: heightField(); break;
    case StatusBarCell::Relative: relativeField(); break;
    case StatusBarCell::LampX:
    case StatusBarCell::LampY:
    case StatusBarCell::LampZ: lampField((f - StatusBarCell::LampX) / 2); break;
    case StatusBarCell::ValueX:
    case StatusBarCell::ValueY:
    case StatusBarCell::ValueZ: {
        // The cell number gives the coordinate: 6 or 7 leads to 0, 8 or 9 to 1, and 10 or 11 to 2.
        const int32_t r = valueField(f / 2 - 3, f, source, event, point);
        if (r == 1) return 1;
        if (r == 2) return 0;
        return 0;
    }
    default: break;
    }
    *event = -1;
    return 0;
}

// Updates the read-out and remembers the point of a view window, which has a negative source. A
// return of 1 means the event belonged to the key-in table and is finished; the remembered point
// then stays as it was.
KV_EXPORT int32_t aqKeyInTrack(int32_t source, int32_t event, const double* point)
{
    using namespace kv::input;
    // The mode is taken afresh on each call. A negative one writes to the status bar, a positive
    // one to the cells of the table window.
    gK.tableMode = bwKeyinTableShown;
    if (gK.tableMode != 0 && event != 999) {
        if (source < 0 && (event == 10 || event == 1 || event == 4 || event == 31)) {
            double p[3];
            toWork(point, p);
            const int32_t mode = b1CoordMode();
            // Mode 2 shows two coordinates, in the Y and Z fields, and does so before the origin
            // is subtracted, so they stay absolute.
            if (gK.tableMode < 0 && mode == 2) {
                showValue(StatusField::ValueY, p[0]);
                showValue(StatusField::ValueZ, p[1]);
            }
            if (gK.displayRelative)
                for (int i = 0; i < 3; ++i) p[i] -= gK.origin[i];
            if (gK.tableMode < 0 && mode == 0) showValues(p);
            if (gK.tableMode > 0)
                for (int i = 0; i < 3; ++i) {
                    char text[64];
                    const int len = std::snprintf(text, sizeof text, "%-10.1f", readable(p[i]));
                    bxCellText(gK.tableWindow, 1, i + 1, 1, 1, kCellFace, text, len < 0 ? 0 : len, kCellInk);
                }
        } else if (source == gK.tableWindow && event != 10) {
            if (event == 15) {
                aqKeyInTableClose();
            } else if (event == 1 && gK.tableMode > 0) {
                int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
                bxEventCell(&n, &p, &f, &row, &column);
                if (n == gK.tableWindow && p == 1 && f == 7) {
                    gK.displayRelative = gK.displayRelative ? 0 : 1;
                    if (gK.displayRelative) bxCellTextBoxed(n, 1, 7, 1, 1, kCellFace, "", 0, kCellInk, 4, 3, 1);
                    else bxCellTextBoxed(n, 1, 7, 1, 1, kCellFace, "", 0, kCellInk, 3, 4, 1);
                    double last[3], shown[3];
                    // A click in the table carries no model point, so the rows are refilled from
                    // the last ring point.
                    aqRingPoint(last);
                    toWork(last, shown);
                    static const char* const kAbsolute[3] = {" X:", " Y:", " Z:"};
                    static const char* const kRelative[3] = {"DX:", "DY:", "DZ:"};
                    for (int i = 0; i < 3; ++i) {
                        if (gK.displayRelative) shown[i] -= gK.origin[i];
                        char text[64];
                        const int len = std::snprintf(text, sizeof text, "%-10.1f", readable(shown[i]));
                        bxCellText(n, 1, i + 1, 1, 1, kCellFace, text, len < 0 ? 0 : len, kCellInk);
                        bxCellText(n, 1, i + 4, 1, 1, kCellFace, gK.displayRelative ? kRelative[i] : kAbsolute[i], 3, kCellInk);
                    }
                }
            }
            azerr = 1;
            return 1;
        }
    }
    // Stored unconverted in the current coordinate system, as toWork expects of it.
    if (source < 0) {
        std::memcpy(gK.current, point, sizeof gK.current);
        gK.currentSource = source;
    }
    return 0;
}

KV_EXPORT void aqKeyInTableClose(void)
{
    int32_t open = 0;
    bxWindowOpenState(gK.tableWindow, &open);
    if (open != 0) bxCloseWindow(gK.tableWindow);
    gK.tableMode = 0;
    bwKeyinTableShown = 0;
    char caption[64];
    int32_t length = 0;
    bnDisplayCaption(caption, sizeof caption, &length);
    // From here on only the menu's check mark is at stake, so giving up early still leaves the
    // table closed and both flags cleared.
    if (length <= 0) return;
    int32_t menu = 0;
    bnFindCommand(caption, length, &menu);
    if (menu == 0) return;
    int32_t item = 0, found = 0, more = 0;
    const char name[] = "キーイン表";
    bnFindItemsByName(menu, name, static_cast<int32_t>(std::strlen(name)), &item, 1, &found, &more);
    if (found > 0) bnCheckItem(menu, item, 0);
}

KV_EXPORT void aqKeyInPoint(int32_t* source, double* point)
{
    *source = gK.currentSource;
    std::memcpy(point, gK.current, sizeof gK.current);
}

// Replaces the remembered point only; locks, locked values and the display are left alone.
KV_EXPORT void aqSetKeyInPoint(int32_t source, const double* point)
{
    gK.currentSource = source;
    std::memcpy(gK.current, point, sizeof gK.current);
}

// The result has one bit per locked coordinate, 1 for x, 2 for y and 4 for z, so x and z together
// give 5. The values come as displayed, which means relative to the origin in relative display.
KV_EXPORT int32_t aqKeyInLocks(double* values)
{
    std::memcpy(values, gK.value, sizeof gK.value);
    return (gK.lock[0] ? 1 : 0) | (gK.lock[1] ? 2 : 0) | (gK.lock[2] ? 4 : 0);
}

KV_EXPORT int32_t aqKeyInRelative(double* origin)
{
    std::memcpy(origin, gK.origin, sizeof gK.origin);
    return gK.toolbarRelative;
}

}  // extern "C"
