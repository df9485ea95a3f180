// The coordinate toolbar: typed and locked coordinates, absolute or
// relative, the origin edited, followed and marked in the view windows.
#include "input/coordbar.h"

#include <cstdio>
#include <cstring>

#include "db/coordsys.h"
#include "db/services.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "input/coordkeyin.h"
#include "internal.h"
#include "menus/menudb.h"
#include "menus/scripts.h"
#include "shell/driver.h"
#include "shell/timemarks.h"
#include "view/dispoverlay.h"
#include "view/table.h"
#include "window/gditext.h"

namespace kv::input {
namespace {

// Limits both the value shown in an edit and the text accepted from one: readEdit refuses a longer
// text.
constexpr int32_t kValueChars = 10;
// The five records of aqOriginMarkStream take 2, 2, 3, 4 and 2 words, 13 together.
constexpr int32_t kMarkWords = 13;
// The shared colour number of highlight marks in "NORIXCOL".
constexpr int32_t kMarkColour = 117;
constexpr int32_t kKeyTab = 9, kKeyEnter = 13, kKeyUp = 432, kKeyDown = 434;

// What is kept between calls. The command id has three cases: -1 not looked up yet, 0 looked up
// and not found, otherwise the id.
struct BarState {
    double mark[kMarkWords] = {};
    bool markBuilt = false;
    int32_t toolbarCommand = -1;  // id of the command "TOOLBAR", looked up once
};
BarState gB;

CoordKeyInState& K() { return aqCoordKeyIn(); }

// A scale that is not positive falls back to 1.0, as readEdit divides by it.
double drawScale()
{
    const double s = awGetDrawScale();
    return s > 0 ? s : 1.0;
}

// The origin and the edits' values are held in the work frame, while points enter and leave in the
// current system. Equal frames or a failed conversion copy the point unchanged.
void toWork(const double* in, double* out)
{
    int32_t frame = 0;
    a7GetWorkFrame(&frame);
    const int32_t cs = a7CurrentCoordSystem();
    if (frame == cs || a7PointsBetween(cs, in, 1, frame, out) != 0) std::memcpy(out, in, 3 * sizeof(double));
}
// The way back, with the same fallback, used for points returned to the caller and for placing the
// mark.
void fromWork(const double* in, double* out)
{
    int32_t frame = 0;
    a7GetWorkFrame(&frame);
    const int32_t cs = a7CurrentCoordSystem();
    if (frame == cs || a7PointsBetween(frame, in, 1, cs, out) != 0) std::memcpy(out, in, 3 * sizeof(double));
}

int32_t lockCount() { return K().lock[0] + K().lock[1] + K().lock[2]; }
bool extended() { return K().toolbarVariant == 2; }

// Drawing units, left-aligned, 1 decimal.
int32_t valueText(double model, char* text, size_t size)
{
    const int n = std::snprintf(text, size, "%.1f", model * drawScale());
    // A longer text is cut to ten characters, and a formatting error gives an empty one.
    return n < 0 ? 0 : n > kValueChars ? kValueChars : n;
}

// The two edge colours are swapped to make a cell look pressed or raised.
void pressedCell(int32_t f, int32_t row, int32_t column, const char* text, bool pressed)
{
    const int32_t w = aqCoordToolbarWindow();
    const auto len = static_cast<int32_t>(std::strlen(text));
    if (pressed) bxCellTextBoxed(w, 1, f, row, column, kCellFace, text, len, kCellInk, 4, 3, 1);
    else bxCellTextBoxed(w, 1, f, row, column, kCellFace, text, len, kCellInk, 3, 4, 1);
}

void drawRelative() { pressedCell(CoordBarField::Relative, 1, 1, K().toolbarRelative ? "相対値" : "絶対値", true); }
void drawLamp(int32_t i)
{
    // Coordinates count from 0 here, while the cell rows count from 1.
    bxdspa(aqCoordToolbarWindow(), 1, CoordBarField::Lamp, i + 1, 1, K().lock[i] ? "LON" : "LOF");
}
void drawLabels()
{
    static const char* const kAbsolute[3] = {" X", " Y", " Z"};
    static const char* const kRelative[3] = {"DX", "DY", "DZ"};
    for (int32_t i = 0; i < 3; ++i)
        bxCellText(aqCoordToolbarWindow(), 1, CoordBarField::Label, i + 1, 1, kCellFace,
                   K().toolbarRelative ? kRelative[i] : kAbsolute[i], 2, kCellInk);
}
void drawEdit(int32_t i)
{
    char text[64];
    const int32_t n = valueText(K().value[i], text, sizeof text);
    // Coordinates 0 to 2 sit in panes 2 to 4, as pane 1 holds the cells; focusedPane relies on the
    // same shift.
    bxSetFieldText(aqCoordToolbarWindow(), i + 2, 1, text, n, kValueChars);
}
void drawEdits()
{
    for (int32_t i = 0; i < 3; ++i) drawEdit(i);
}
void drawOrigin()
{
    // Just the extended variant has the origin cells, so the other one skips the drawing.
    if (!extended()) return;
    for (int32_t i = 0; i < 3; ++i) {
        char text[64];
        const int n = std::snprintf(text, sizeof text, "%-10.1f", K().origin[i] * drawScale());
        bxCellText(aqCoordToolbarWindow(), 1, CoordBarField::Origin, i + 1, 1, kCellPaper, text, n < 0 ? 0 : n, kCellInk);
    }
}
void drawOriginEdit()
{
    if (extended()) pressedCell(CoordBarField::OriginEdit, 1, 1, "原点", K().originEdit != 0);
}
void drawFollow()
{
    if (!extended()) return;
    pressedCell(CoordBarField::Follow, 1, 1, " する ", K().originFollow == 1);
    pressedCell(CoordBarField::Follow, 1, 2, "しない", K().originFollow == 0);
}

// Paints the whole toolbar from the state, so the state must be settled before the call.
void drawAll()
{
    const int32_t w = aqCoordToolbarWindow();
    drawRelative();
    for (int32_t i = 0; i < 3; ++i) drawLamp(i);
    drawLabels();
    drawEdits();
    bxdspa(w, 1, CoordBarField::Variant, 1, 1, extended() ? "TRL" : "TRR");
    if (extended()) {
        static const char* const kOrigin[3] = {"OX", "OY", "OZ"};
        drawOriginEdit();
        drawOrigin();
        for (int32_t i = 0; i < 3; ++i) bxCellText(w, 1, CoordBarField::OriginLabel, i + 1, 1, kCellFace, kOrigin[i], 2, kCellInk);
        drawFollow();
    }
    pressedCell(CoordBarField::Confirm, 1, 1, "確定", false);
}

// The items "座標値入力" of the display menu and of "ツール" checked, and
// those of the command "TOOLBAR" run on or released.
void checkToolbarItems(int32_t on)
{
    static const char kItem[] = "座標値入力";
    const auto itemLength = static_cast<int32_t>(std::strlen(kItem));
    auto check = [&](const char* name, int32_t length) {
        int32_t menu = 0;
        if (length <= 0) return;
        bnFindCommand(name, length, &menu);
        if (menu == 0) return;
        int32_t items[8] = {}, found = 0, more = 0;
        bnFindItemsByName(menu, kItem, itemLength, items, 8, &found, &more);
        // The count found may exceed the array, so the loop is bounded by 8 as well.
        for (int32_t i = 0; i < found && i < 8; ++i) bnCheckItem(menu, items[i], on);
    };
    char caption[64];
    int32_t length = 0;
    bnDisplayCaption(caption, sizeof caption, &length);
    check(caption, length);
    static const char kTools[] = "ツール";
    check(kTools, static_cast<int32_t>(std::strlen(kTools)));
    // Looked up at the first use and remembered, even when it is not found.
    if (gB.toolbarCommand < 0) {
        int32_t id = 0;
        bnFindCommand("TOOLBAR", 7, &id);
        gB.toolbarCommand = id;
    }
    if (gB.toolbarCommand == 0) return;
    if (on) bnRunItemsByName(gB.toolbarCommand, kItem);
    else bnReleaseByName(gB.toolbarCommand, kItem, itemLength);
}

// The status bar's lamp letter and value of coordinate i.
void statusValue(int32_t field, double model)
{
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%10.1f", model * drawScale());
    ajwStatusForce(1);
    ajwStatusText(field, 0, text, n < 0 ? 0 : n);
}
void statusLamp(int32_t i)
{
    static const int32_t kLampFields[3] = {StatusField::LampX, StatusField::LampY, StatusField::LampZ};
    static const char kLetters[3][2] = {"x", "y", "z"};
    ajwStatusText(kLampFields[i], K().lock[i] ? 1 : 0, kLetters[i], 1);
}
constexpr int32_t kStatusValues[3] = {StatusField::ValueX, StatusField::ValueY, StatusField::ValueZ};

// Reads edit i as a model value. A text that is not a number keeps the old
// value: message 4000, the focus back into the edit with its text selected.
bool readEdit(int32_t i, double* model)
{
    const int32_t w = aqCoordToolbarWindow();
    char text[64];
    int32_t length = 0;
    bxGetControlText(w, i + 2, 1, text, sizeof text, &length);
    double number = 0.0;
    // An empty text, one over ten characters or one that does not parse is refused. A good number
    // is in drawing units and is divided by the scale: 50 at scale 10 gives 5.
    if (length > 0 && length <= kValueChars && m_aaatof(text, length, &number) == 0) {
        *model = number / drawScale();
        return true;
    }
    b1Report("aqxyzi", 4000, 1);
    bxFocusControl(w, i + 2, 1, 1);
    return false;
}

// The edits into the values; false (nothing changed) at the first bad one.
bool readEdits()
{
    // The three numbers are gathered aside first, so that a bad third edit does not leave the
    // first two already changed.
    double v[3];
    for (int32_t i = 0; i < 3; ++i)
        if (!readEdit(i, &v[i])) return false;
    std::memcpy(K().value, v, sizeof v);
    return true;
}

// The values as a point of the work frame.
void valuesPoint(double* work)
{
    // In relative mode the values are offsets from the origin: 5 with an origin of 100 gives 105.
    for (int32_t i = 0; i < 3; ++i) work[i] = K().value[i] + (K().toolbarRelative ? K().origin[i] : 0.0);
}

// Takes a work-frame point as the origin and ends the origin editing, so one point is taken per
// press of the origin cell.
void setOrigin(const double* work)
{
    std::memcpy(K().origin, work, sizeof K().origin);
    drawOrigin();
    K().originEdit = 0;
    drawOriginEdit();
}

// The mark is wanted while the origin is being edited or the values are relative to it, and goes
// otherwise.
void markFollows()
{
    if (K().originEdit || K().toolbarRelative) aqOriginMarkShow();
    else aqOriginMarkErase();
}

// The end of every path the toolbar does not consume.
int32_t followStep(int32_t source, int32_t event, const double* point)
{
    // With following on, a picked point becomes the new origin. A point confirmed by Enter counts
    // too, since confirm returns it as event 1, but one from the confirm cell comes as event 7 and
    // leaves the origin alone.
    if (K().originFollow == 1 && source < 1 && event == 1) {
        toWork(point, K().origin);
        if (K().toolbarShown) {
            drawOrigin();
            markFollows();
        }
    }
    return 0;
}

// The focused coordinate pane (2-4), or 0.
int32_t focusedPane()
{
    int32_t n = 0, p = 0, f = 0;
    if (bxFocusField(&n, &p, &f) != 0 || n != aqCoordToolbarWindow() || p < 2 || p > 4) return 0;
    return p;
}

// Tab, Down or Up: the focused edit is taken and the focus moves on.
void stepFocus(int32_t by)
{
    // Nothing moves when no coordinate edit has the focus. A bad number stops the step too, and
    // readEdit keeps the focus in that edit.
    const int32_t p = focusedPane();
    if (p == 0) return;
    const int32_t i = p - 2;
    double v = 0.0;
    if (!readEdit(i, &v)) return;
    K().value[i] = v;
    drawEdit(i);
    // Adding 3 keeps the sum from going negative when stepping up: from coordinate 0 by -1 it
    // gives 2, and from 2 by 1 it gives 0.
    const int32_t next = (i + by + 3) % 3;
    bxFocusControl(aqCoordToolbarWindow(), next + 2, 1, 1);
}

// Relative switch: the values keep their model position.
void toggleRelative()
{
    auto& k = K();
    k.toolbarRelative = k.toolbarRelative ? 0 : 1;
    // With an origin of 100, an absolute 105 becomes 5 on switching to relative and 105 again on
    // switching back.
    for (int32_t i = 0; i < 3; ++i) k.value[i] += k.toolbarRelative ? -k.origin[i] : k.origin[i];
    drawRelative();
    drawLabels();
    drawEdits();
    k.displayRelative = k.toolbarRelative;
    double p[3];
    toWork(k.current, p);
    const int32_t mode = b1CoordMode();
    // In mode 2 the status bar shows the first two coordinates in its Y and Z fields; in mode 0 it
    // shows three, less the origin when relative.
    if (mode == 2) {
        statusValue(StatusField::ValueY, p[0]);
        statusValue(StatusField::ValueZ, p[1]);
    } else if (mode == 0) {
        const char* text = k.displayRelative ? "相対値" : "絶対値";
        ajwStatusText(StatusField::Relative, 0, text, static_cast<int32_t>(std::strlen(text)));
        for (int32_t i = 0; i < 3; ++i) statusValue(kStatusValues[i], p[i] - (k.displayRelative ? k.origin[i] : 0.0));
    }
}

// Locking takes the number in the edit as the locked value, so a bad text prevents the lock. With
// two locks set, pressing a third lamp stores its value but sets no lock.
void toggleLock(int32_t i)
{
    auto& k = K();
    if (k.lock[i]) {
        k.lock[i] = 0;
    } else {
        double v = 0.0;
        if (!readEdit(i, &v)) return;
        k.value[i] = v;
        // Only the status bar completes a point by its third lock.
        if (lockCount() < 2) k.lock[i] = 1;
    }
    drawLamp(i);
    // The status bar has its own lamps in mode 0, which are redrawn to match.
    if (b1CoordMode() == 0)
        for (int32_t c = 0; c < 3; ++c) {
            statusLamp(c);
            if (k.lock[c]) statusValue(kStatusValues[c], k.value[c]);
        }
}

// Enter or "確定": 1 consumed, 0 a point returned.
int32_t confirm(int32_t code, int32_t* source, int32_t* event, double* point)
{
    const int32_t w = aqCoordToolbarWindow();
    // Noted here so that Enter can give the focus back to the edit it came from.
    const int32_t p = focusedPane();
    // A bad number consumes the event, so the user stays in the toolbar to correct it.
    if (!readEdits()) return 1;
    if (code == 7) {
        // The panes are redrawn while the cell is pressed so that the press can be seen before the
        // cell is raised again.
        pressedCell(CoordBarField::Confirm, 1, 1, "確定", true);
        bxRedrawPanes(w);
        pressedCell(CoordBarField::Confirm, 1, 1, "確定", false);
    }
    drawEdits();
    double work[3];
    valuesPoint(work);
    // Enter (code 1) keeps the focus in the toolbar, in the first edit if none had it, and during
    // origin editing sets the origin instead of returning a point. The confirm cell (code 7) gives
    // the focus to the main window and returns the point even then.
    if (code == 1) {
        bxFocusControl(w, p == 0 ? 2 : p, 1, 1);
        if (K().originEdit) {
            setOrigin(work);
            return 1;
        }
    } else {
        int32_t main = 0;
        bxMainWindowNumber(&main);
        bxFocusWindow(main);
    }
    fromWork(work, point);
    *source = -1;
    *event = code;
    return 0;
}

// A press in pane 1 of the toolbar.
void press(int32_t f, int32_t row, int32_t column)
{
    // Handles the cells that just change state. Variant and Confirm are dealt with in aqxyzi,
    // because they swap the window or return a point.
    auto& k = K();
    switch (f) {
    case CoordBarField::Relative: toggleRelative(); break;
    case CoordBarField::Lamp:
        if (row >= 1 && row <= 3) toggleLock(row - 1);
        break;
    case CoordBarField::OriginEdit:
        if (!extended()) break;
        k.originEdit = k.originEdit ? 0 : 1;
        drawOriginEdit();
        break;
    case CoordBarField::Follow:
        if (!extended() || (column != 1 && column != 2)) break;
        // The two cells exclude one another: column 1 turns following on and column 2 turns it
        // off.
        k.originFollow = column == 1 ? 1 : 0;
        drawFollow();
        break;
    default: break;
    }
}

}  // namespace

// Drops the built mark and the remembered command id, so that both are made again at the next use.
void resetCoordBar() { gB = BarState{}; }

}  // namespace kv::input

// The variants are two windows numbered base plus 1 and base plus 2, so the result changes as soon
// as the variant does.
int32_t aqCoordToolbarWindow() { return aqCoordKeyIn().toolbarBase + aqCoordKeyIn().toolbarVariant; }

extern "C" {

// Filters an event for the toolbar. It returns 1 with azerr set when the event is consumed, and 0
// when it goes on, possibly with source, event and point replaced by a confirmed point.
KV_EXPORT int32_t aqxyzi(int32_t* source, int32_t* event, double* point)
{
    using namespace kv::input;
    auto& k = K();
    const int32_t w = aqCoordToolbarWindow();
    if (!k.toolbarShown || *event == 999) return followStep(*source, *event, point);
    if (*source != w) {
        int32_t n = 0, p = 0, f = 0;
        if (bxFocusField(&n, &p, &f) != 0) return followStep(*source, *event, point);
        // Input elsewhere takes the focus out of the toolbar and gives it to the main window.
        if (n == w) {
            int32_t main = 0;
            bxMainWindowNumber(&main);
            bxFocusWindow(main);
        }
        // A picked point is shown in the edits. While the origin is being edited it becomes the
        // origin and is consumed; otherwise it goes on to the caller.
        if (*source < 1 && *event == 1) {
            double work[3];
            toWork(point, work);
            for (int32_t i = 0; i < 3; ++i) k.value[i] = work[i] - (k.toolbarRelative ? k.origin[i] : 0.0);
            drawEdits();
            if (k.originEdit) {
                setOrigin(work);
                markFollows();
                azerr = 1;
                return 1;
            }
        }
        return followStep(*source, *event, point);
    }
    const int32_t ev = *event;
    // Moves over the toolbar pass through with no change and without the origin following.
    if (ev == 10) return 0;
    switch (ev) {
    case 15:
        aqOriginMarkErase();
        aqCoordToolbarHide();
        azerr = 1;
        return 1;
    case 307:
    case 30:
    case 31: {
        int32_t key = 0;
        bxEventValue(&key);
        if (key == kKeyEnter && ev != 307) {
            if (confirm(1, source, event, point) == 0) return followStep(*source, *event, point);
        } else if (key == kKeyTab || key == kKeyDown) {
            stepFocus(1);
        } else if (key == kKeyUp) {
            // Another key in a locked coordinate's edit releases its lock, since the value is
            // being changed.
            stepFocus(-1);
        } else if (const int32_t p = focusedPane(); p != 0 && k.lock[p - 2]) {
            k.lock[p - 2] = 0;
            drawLamp(p - 2);
            if (b1CoordMode() == 0) statusLamp(p - 2);
        }
        break;
    }
    case 300:
        if (confirm(1, source, event, point) == 0) return followStep(*source, *event, point);
        break;
    case 1: {
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&n, &p, &f, &row, &column);
        if (n != w || p != 1) break;
        if (f == CoordBarField::Variant) {
            // Hiding comes before the change of variant: it works out the window to close from the
            // variant and puts the other one in its place.
            aqCoordToolbarHide();
            k.toolbarVariant = k.toolbarVariant == 1 ? 2 : 1;
            k.originEdit = 0;
            aqCoordToolbar();
            azerr = 1;
            return 1;
        }
        if (f == CoordBarField::Confirm) {
            if (confirm(7, source, event, point) == 0) return followStep(*source, *event, point);
            break;
        }
        press(f, row, column);
        break;
    }
    default: break;
    }
    // Relative mode or origin editing may just have changed, so the mark is brought in line once
    // for these paths.
    if (k.toolbarShown) markFollows();
    azerr = 1;
    return 1;
}

KV_EXPORT void aqCoordToolbar(void)
{
    using namespace kv::input;
    auto& k = K();
    // Hidden first if already up, so that the call also serves as a fresh start.
    if (k.toolbarShown) aqCoordToolbarHide();
    const int32_t w = aqCoordToolbarWindow();
    int32_t open = 0;
    bxWindowOpenState(w, &open);
    if (bxhdsp(w) != 0) {
        bxCloseWindow(w);
        azerr = 1;
        return;
    }
    bxWindowOpenState(w, &open);
    // The display call succeeding is not enough: the window must also report state 1, or it is
    // closed and azerr set.
    if (open != 1) {
        bxCloseWindow(w);
        azerr = 1;
        return;
    }
    // Set before the drawing below, because aqOriginMarkShow erases the mark instead of showing it
    // while the toolbar counts as hidden.
    k.toolbarShown = 1;
    drawAll();
    if (k.originMark == 0) aqOriginMarkShow();
    checkToolbarItems(1);
}

// Closes the current variant and ends origin editing; the values, locks and relative mode stay for
// the next opening. The mark is not touched, so a caller that wants it gone erases it.
KV_EXPORT void aqCoordToolbarHide(void)
{
    using namespace kv::input;
    auto& k = K();
    if (!k.toolbarShown) return;
    const int32_t w = aqCoordToolbarWindow();
    // The other variant opens where this one is.
    int32_t x = 0, y = 0, width = 0, height = 0;
    bxWindowRect(w, &x, &y, &width, &height);
    bxMoveWindow(k.toolbarBase + (k.toolbarVariant == 1 ? 2 : 1), x, y);
    bxCloseWindow(w);
    k.toolbarShown = 0;
    k.originEdit = 0;
    checkToolbarItems(0);
}

// Moves the origin to a point given in the current system, if following is on. The mark is drawn
// anew because the one on display still stands at the old origin.
KV_EXPORT void aqOriginFollow(const double* point)
{
    using namespace kv::input;
    auto& k = K();
    if (k.originFollow != 1) return;
    toWork(point, k.origin);
    if (k.toolbarShown && extended() && (k.toolbarRelative || k.originEdit)) {
        drawOrigin();
        aqOriginMarkShow();
    }
}

// Writes the 13-word stream of the origin mark, so the caller must provide that room. The fixed
// words are built once and kept; the position is filled in on each call.
KV_EXPORT void aqOriginMarkStream(double* s)
{
    using namespace kv::input;
    if (!gB.markBuilt) {
        int32_t rgb[3] = {255, 0, 0};
        // If the palette gives no colour, the mark is red.
        if (kv::db::servicePaletteColors("NORIXCOL", kMarkColour, 1, rgb) != 0) {
            rgb[0] = 255;
            rgb[1] = rgb[2] = 0;
        }
        double* m = gB.mark;
        m[0] = header(137, 1);
        m[1] = snapWord(5, 0);
        m[2] = header(71, 1);
        const int32_t kind = 2;
        const float size = 2.0f;
        // One word holds two 4-byte parts, an integer followed by a float, copied as bytes.
        std::memcpy(reinterpret_cast<char*>(&m[3]), &kind, 4);
        std::memcpy(reinterpret_cast<char*>(&m[3]) + 4, &size, 4);
        m[4] = header(74, 2);
        const int32_t zero = 0;
        const float colour[3] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
        char* c = reinterpret_cast<char*>(&m[5]);
        // Words 5 and 6 hold four 4-byte parts: a zero and the three colour shares, where 255
        // becomes 1.0.
        std::memcpy(c, &zero, 4);
        std::memcpy(c + 4, colour, sizeof colour);
        // A point element: its header is word 7 and its coordinates are words 8 to 10, left for
        // the line that fills in the origin.
        m[7] = header(2, 3);
        m[11] = header(138, 1);
        m[12] = snapWord(0, 0);
        gB.markBuilt = true;
    }
    fromWork(K().origin, gB.mark + 8);
    std::memcpy(s, gB.mark, sizeof gB.mark);
}

// Replaces the mark instead of moving it: the old overlay goes before the new one is added. A
// stored id of 0 means that no mark is up, which is also the state after a failed add.
KV_EXPORT void aqOriginMarkShow(void)
{
    using namespace kv::input;
    auto& k = K();
    if (!k.toolbarShown || !(k.originEdit || k.toolbarRelative)) {
        aqOriginMarkErase();
        return;
    }
    if (k.originMark != 0) aoOverlayErase(k.originMark);
    k.originMark = 0;
    double s[kMarkWords];
    aqOriginMarkStream(s);
    int32_t id = 0;
    if (aoOverlayAdd(s, kMarkWords, &id) == 0) k.originMark = id;
}

// May be called at any time, as an id of 0 skips the overlay call.
KV_EXPORT void aqOriginMarkErase(void)
{
    using namespace kv::input;
    auto& k = K();
    if (k.originMark != 0) aoOverlayErase(k.originMark);
    k.originMark = 0;
}

}  // extern "C"
