// Grid planes: an infinite plane by a point and a horizontal normal, placed
// by a click, by a drag along the wanted line, or as a series at a spacing
// chosen in a small dialog (sub-window 200), delivered one a call from the
// command line's pending list.
//
// Invariants
//  - A series never holds more planes than the pending list has room for.
//  - Each kind keeps its spacing, number, last point and last normal while
//    the program runs.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/stream.h"
#include "figgen/hooks.h"
#include "figgen/placement.h"
#include "figset/settings.h"
#include "figgen_internal.h"
#include "genframe.h"
#include "graphics/curves.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "inputs.h"

namespace kv::figgen {
namespace {

using kv::db::makeHeader;

// Produces one plane of seven words a call, either from the pending list or from a new round of
// input. A press in window 1 gives the plane at once with the kind's default normal; in other
// windows it starts a drag whose direction sets the normal. The dialog's first row turns the kept
// point, normal, spacing and number into pending points, which later calls hand out before asking
// for anything. KindState carries these values between calls, so the pending points rely on the
// normal staying as it was when they were made.
constexpr int32_t kDialog = 200;
constexpr char kRoutine[] = "aptori";
constexpr int32_t kEditChars = 10;
// Drags shorter than this on screen keep the default normal, so a click that shakes a little does
// not tilt the plane.
constexpr double kDragPixels = 5.0;

struct KindState {
    double spacing = 2000.0;
    int32_t number = 1;
    // Point the next series starts from; a series moves it on to its own last plane.
    double last[3] = {0, 0, 0};
    double normal[3];
};

KindState gKinds[2] = {{2000.0, 1, {0, 0, 0}, {1, 0, 0}}, {2000.0, 1, {0, 0, 0}, {0, 1, 0}}};

const double* defaultNormal(int32_t kind)
{
    static constexpr double kNormals[2][3] = {{1, 0, 0}, {0, 1, 0}};
    // A kind other than 1 falls to entry 0, the same choice that aptori makes for gKinds.
    return kNormals[kind == 1 ? 1 : 0];
}

void writePlane(double* buffer, const double* p, const double* n)
{
    // The count 6 leaves out the header word itself: three words of point and three of normal
    // follow, seven in all.
    buffer[0] = makeHeader(24, 6);
    for (int i = 0; i < 3; ++i) {
        buffer[1 + i] = p[i];
        buffer[4 + i] = n[i];
    }
}

// Owns the sub-window for the length of one call: the destructor closes it on whichever return is
// taken. If it could not be opened, or was closed early, the show methods do nothing and the
// generator works on without it.
class Dialog {
public:
    ~Dialog() { close(); }
    void open(double spacing, int32_t number)
    {
        open_ = hooks().dialogOpen(kDialog) == 0;
        if (!open_) return;
        hooks().dialogCellText(kDialog, 1, " O  K ");
        showSpacing(spacing);
        showNumber(number);
    }
    void close()
    {
        if (open_) hooks().dialogClose(kDialog);
        open_ = false;
    }
    void showSpacing(double v)
    {
        char t[32];
        std::snprintf(t, sizeof t, "%10.1f", v);
        if (open_) hooks().dialogCellText(kDialog, 2, t);
    }
    void showNumber(int32_t v)
    {
        char t[32];
        std::snprintf(t, sizeof t, "%10d", v);
        if (open_) hooks().dialogCellText(kDialog, 3, t);
    }

private:
    bool open_ = false;
};

enum class Edit { Ended, Kept, Typed };

// The cell's value edited; *text what was typed.
Edit edit(int32_t row, const char* initial, char* text, int32_t capacity)
{
    int32_t length = 0, code = 0;
    const int32_t st = hooks().dialogEditNumber(kDialog, row, initial, text, capacity, &length, &code);
    if (code == 999) return Edit::Ended;
    // Only status 0 with code -1 and at least one character counts as typed; anything else leaves
    // the old value.
    if (st != 0 || code != -1 || length <= 0) return Edit::Kept;
    // The end mark stays inside the buffer even if the reported length fills it: with capacity 12
    // and length 12 it goes to index 11.
    text[std::min(length, capacity - 1)] = '\0';
    return Edit::Typed;
}

// Accepts the text only if all of it is one finite number, with blanks allowed around it: "12.5  "
// passes, "12x" does not. *v may be changed even when the result is false.
bool parse(const char* text, double* v)
{
    char* end = nullptr;
    *v = std::strtod(text, &end);
    if (end == text || !std::isfinite(*v)) return false;
    while (*end == ' ') ++end;
    return *end == '\0';
}

void preview(Overlay& overlay, int32_t window, const double* plane, int32_t modeAtStart)
{
    double grid[100];
    int32_t count = 0;
    hooks().gridRecord(window, grid, 100, &count);
    // Without a grid record of at least 19 words there is nothing to cut the plane with, and no
    // preview is drawn.
    if (count < 19) return;
    double lines[10];
    int32_t written = 0;
    if (agExpandGridLines(plane, 7, grid, lines, 10, &written) != 0 || written <= 0) return;
    overlay.show(lines, written, modeAtStart);
}

}  // namespace
}  // namespace kv::figgen

using namespace kv::figgen;

int32_t aptori(int32_t kind, int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
               double* pending, int32_t pendingCapacity, int32_t* pendingCount)
{
    *words = 0;
    PlacementScope scope;
    // The drag below ends on event 4, the button's release, so releases have to be reported.
    hooks().setButtonUpEvents(1);
    if (FigDimMode != 3) {
        *event = -1;
        return m_azerr(6);
    }
    if (capacity < 7) return m_azerr(1);
    KindState& k = gKinds[kind == 1 ? 1 : 0];
    const double* normal0 = defaultNormal(kind);
    if (*pendingCount >= 1) {
        // The list is emptied from its end, so a series comes out farthest plane first. With a
        // count of 3, the point at words 6-8 goes out and 2 remain.
        --*pendingCount;
        writePlane(buffer, pending + 3 * static_cast<size_t>(*pendingCount), k.normal);
        *event = 1;
        *words = 7;
        return 0;
    }
    // Working copies: edits in the dialog reach the kept settings only when row 1 is pressed.
    double spacing = k.spacing;
    int32_t number = k.number;
    Dialog dialog;
    dialog.open(spacing, number);
    Overlay overlay;
    double eps = 0;
    m_a6z7eg(&eps);
    for (;;) {
        hooks().guideSet(31);
        double p[3] = {};
        askPoint(source, event, p);
        overlay.erase();
        const int32_t e = *event;
        if (e == 999 || e == 3 || e == 9) return 0;
        if (*source > 0 && e != 31) {
            // Moves and releases over a control are passed over; other events from a control that
            // is not the dialog go back to the caller.
            if (e == 10 || e == 4) continue;
            if (*source != kDialog) return 0;
            if (e == 15) {
                dialog.close();
                continue;
            }
            if (e != 1) continue;
            const int32_t row = hooks().dialogEventRow(kDialog);
            if (row == 1) {
                // Checked again here because the number may be one kept from an earlier call with
                // a longer list. The product is taken in 64 bits, so a large number cannot wrap
                // below the capacity.
                if (int64_t{number} * 3 > pendingCapacity) {
                    hooks().showError(kRoutine, 4001, 1);
                    continue;
                }
                k.spacing = spacing;
                k.number = number;
                for (int32_t i = 0; i < number; ++i) {
                    // The point moves before it is stored, so the series begins one spacing past
                    // the last point. From x = 0 with normal X, spacing 2000 and number 3, the
                    // planes lie at 2000, 4000 and 6000, and the next series goes on from 6000.
                    for (int c = 0; c < 3; ++c) k.last[c] += spacing * k.normal[c];
                    for (int c = 0; c < 3; ++c) pending[3 * static_cast<size_t>(i) + c] = k.last[c];
                }
                *pendingCount = number;
                *source = -1;
                *event = -1;
                // Returns with no words; the planes go out through the pending branch on the calls
                // that follow.
                return 0;
            }
            char text[kEditChars + 2];
            char initial[32];
            if (row == 2) {
                std::snprintf(initial, sizeof initial, "%.1f", spacing);
                const Edit r = edit(2, initial, text, sizeof text);
                if (r == Edit::Ended) return 0;
                double v = 0;
                if (r == Edit::Typed) {
                    // The size is tested without its sign, so a negative spacing is accepted and
                    // runs the series against the normal.
                    if (!parse(text, &v) || std::fabs(v) < eps) hooks().showError(kRoutine, 4001, 1);
                    else spacing = v;
                }
                dialog.showSpacing(spacing);
            } else if (row == 3) {
                std::snprintf(initial, sizeof initial, "%d", number);
                const Edit r = edit(3, initial, text, sizeof text);
                if (r == Edit::Ended) return 0;
                double v = 0;
                if (r == Edit::Typed) {
                    // The range is checked on the double, before the cast, so a typed value too
                    // big for an int32_t never reaches it.
                    if (!parse(text, &v) || v != std::floor(v) || v < 1 || v * 3 > pendingCapacity)
                        hooks().showError(kRoutine, 4001, 1);
                    else number = static_cast<int32_t>(v);
                }
                dialog.showNumber(number);
            }
            continue;
        }
        if (e != 1 && e != 10 && e != 31) continue;
        const int32_t window = inputWindow(*source);
        double plane[7];
        writePlane(plane, p, normal0);
        // Only a press goes further; the other events show the plane under the cursor and wait
        // again.
        if (e != 1) {
            preview(overlay, window, plane, scope.overlayAtStart());
            continue;
        }
        if (window == 1) {
            writePlane(buffer, p, normal0);
            *words = 7;
            return 0;
        }
        // Drag along the wanted line.
        const double p1[3] = {p[0], p[1], p[2]};
        hooks().heightMode(2, p1);
        hooks().guideSet(186);
        bool back = false;
        while (!back) {
            double p2[3] = {};
            askPoint(source, event, p2);
            overlay.erase();
            const int32_t d = *event;
            if (d == 999) return 0;
            if (d == 3 || d == 9) {
                back = true;
                break;
            }
            if (*source > 0 && d != 31) {
                if (d == 10) continue;
                if (d == 4) {
                    back = true;
                    break;
                }
                return 0;
            }
            // A move with the button already up means the release was not seen here, so the drag
            // is dropped instead of waiting for it.
            if (d == 10 && hooks().leftButton() == 0) {
                back = true;
                break;
            }
            if (d != 4 && d != 10 && d != 31) continue;
            double n[3] = {normal0[0], normal0[1], normal0[2]};
            const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
            const double len = std::sqrt(dx * dx + dy * dy);
            // The normal is the drag direction turned a quarter in plan. A drag of (300, 400) has
            // length 500 and gives (-0.8, 0.6, 0). The test on len keeps the division away from
            // zero when the drag is purely vertical.
            if (hooks().pointsApart(window, p1, p2, kDragPixels) != 0 && len > 0) {
                n[0] = -dy / len;
                n[1] = dx / len;
                n[2] = 0;
            }
            for (int c = 0; c < 3; ++c) {
                // A series from the dialog starts at this point and runs along this normal.
                k.last[c] = p1[c];
                k.normal[c] = n[c];
            }
            writePlane(plane, p1, n);
            if (d == 4) {
                writePlane(buffer, p1, n);
                *words = 7;
                return 0;
            }
            preview(overlay, window, plane, scope.overlayAtStart());
        }
        // Reached only when the drag was dropped: the height mode set for it is undone before a
        // first point is asked for again.
        hooks().heightMode(1, nullptr);
        hooks().rubberShape(0, nullptr);
        if (scope.overlayAtStart() == 0) hooks().setOverlayMode(0);
    }
}

namespace kv::figgen {
// Each kind's settings back to their start (tests, a new run).
void gridPlaneReset()
{
    // These values repeat the initialiser of gKinds and have to be changed together with it.
    gKinds[0] = {2000.0, 1, {0, 0, 0}, {1, 0, 0}};
    gKinds[1] = {2000.0, 1, {0, 0, 0}, {0, 1, 0}};
}
}  // namespace kv::figgen
