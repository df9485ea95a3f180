// The values panel of the auxiliary lines (sub-window 49).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "input/guides.h"
#include "internal.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/scripts.h"
#include "shell/driver.h"
#include "view/services.h"
#include "view/table.h"

namespace {

// Zero, negative and NaN scales fall back to 1.0, so the divisions by this value in aphhip cannot
// divide by zero.
double scale()
{
    const double s = awGetDrawScale();
    return s > 0 ? s : 1.0;
}

// The text of field f (1 length, 2 distance, 3 angle, 4 count).
int valueText(int32_t f, char* out, size_t room)
{
    const AuxLineState& a = aqAuxLineState();
    // Length and distance are stored in model units and shown in drawing units: a length of 5 at
    // scale 10 reads 50.0. Angle and count are not scaled.
    switch (f) {
    case 1: return std::snprintf(out, room, "%10.1f", a.length * scale());
    case 2: return std::snprintf(out, room, "%10.1f", a.distance * scale());
    case 3: return std::snprintf(out, room, "%6.1f", a.angle);
    default: return std::snprintf(out, room, "%10d", a.divisions);
    }
}

// Redraws one value cell from the current state; the pressed look comes from swapping the two edge
// colours.
void drawValue(int32_t f, bool pressed)
{
    char text[64];
    const int n = valueText(f, text, sizeof text);
    bxCellTextBoxed(kAuxPanelWindow, 1, f, 1, 1, kv::input::kCellFace, text, n < 0 ? 0 : n, kv::input::kCellInk, pressed ? 4 : 3, pressed ? 3 : 4, 1);
}

// State 1 alone counts as shown, while aqAuxPanelClose closes the window in any state but 0.
bool panelShown()
{
    int32_t state = 0;
    bxWindowOpenState(kAuxPanelWindow, &state);
    return state == 1;
}

// Applies a changed value to the guides of kind 5, 6 or 7: both slots' guides are erased, then
// those with a reference are built again. Without a current window the old ones still go.
void rebuild(int32_t kind)
{
    const int32_t window = awCurWin;
    const GuideRefSlots& s = aqGuideRefSlots();
    int32_t none = 0;
    aqGuideErase(kind, 1, nullptr, &none);
    aqGuideErase(kind, 2, nullptr, &none);
    if (window <= 0) return;
    for (int32_t slot = 1; slot <= 2; ++slot) {
        if (s.key[slot - 1] == 0) continue;
        if (kind == 5) aqGuideParallel(window, slot);
        if (kind == 6) aqGuideAngle(window, slot);
        if (kind == 7) aqGuideDivide(window, slot);
    }
}

}  // namespace

extern "C" {

// Returns 0 and writes the normalised value back, or returns 1 and leaves the caller's value as it
// was.
KV_EXPORT int32_t aqAuxValueCheck(int32_t field, double* value)
{
    double v = *value;
    switch (field) {
    case 1:
    case 2:
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // values.
        if (!(v > 0) || !std::isfinite(v)) return 1;
        break;
    case 3: {
        double e = 0.0;
        m_a6z7eg(&e);
        // The sign is dropped and the angle folded below 180: -30 becomes 30 and 200 becomes 20,
        // while 180 and 360 fold to 0 and are refused as too small.
        v = std::fabs(v);
        if (!std::isfinite(v)) return 1;
        if (v >= 180) v = std::fmod(v, 180.0);
        if (!(v > e)) return 1;
        break;
    }
    case 4:
        // Whole numbers from 2 to 100 pass; NaN is refused because it differs from its own floor.
        if (v < 2 || v > 100 || v != std::floor(v)) return 1;
        break;
    default: return 1;
    }
    *value = v;
    return 0;
}

// Opens or closes the panel to suit the switches, ignoring its argument. The kinds that count are
// 4 to 7, those with a value to edit; with all four off the panel closes.
KV_EXPORT int32_t aqAuxPanelShow(int32_t)
{
    bnFlushItemRepaints();
    const int32_t* modes = aqGuideModes();
    const bool wanted = modes[3] || modes[4] || modes[5] || modes[6];
    if (!wanted) {
        if (panelShown()) aqAuxPanelClose();
        return 0;
    }
    // A panel already up is left alone, so its cells are not redrawn here.
    if (panelShown()) return 0;
    if (bxOpenWindow(kAuxPanelWindow) != 0) return kv::fail(2);
    // The cells are filled between opening the window and displaying it, so that it appears with
    // its values.
    for (int32_t f = 1; f <= 4; ++f) drawValue(f, false);
    if (bxhdsp(kAuxPanelWindow) != 0) return kv::fail(2);
    return 0;
}

KV_EXPORT void aqAuxPanelClose(void)
{
    int32_t state = 0;
    bxWindowOpenState(kAuxPanelWindow, &state);
    if (state != 0) bxCloseWindow(kAuxPanelWindow);
}

// Handles the panel's events: 15 closes it, and a press on a value cell starts typing in that
// cell. The accepted value is stored, the guides that use it are redrawn, and a kind still off is
// switched on through its menu item.
KV_EXPORT int32_t aphhip(int32_t* source, int32_t* event, double*)
{
    if (*source != kAuxPanelWindow) return kv::fail(2);
    if (*event == 15) {
        aqAuxPanelClose();
        return 0;
    }
    if (*event != 1) return 0;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&n, &p, &f, &row, &column);
    if (n != kAuxPanelWindow || p != 1 || f < 1 || f > 4) return 0;
    drawValue(f, true);
    char initial[64];
    int len = 0;
    {
        // The same values as in valueText but without padding, so that the typing starts from the
        // bare number.
        const AuxLineState& a = aqAuxLineState();
        len = f == 1   ? std::snprintf(initial, sizeof initial, "%.1f", a.length * scale())
              : f == 2 ? std::snprintf(initial, sizeof initial, "%.1f", a.distance * scale())
              : f == 3 ? std::snprintf(initial, sizeof initial, "%.1f", a.angle)
                       : std::snprintf(initial, sizeof initial, "%d", a.divisions);
    }
    // The limits match the widths that valueText prints: 6 for the angle, 10 for the others.
    const int32_t chars = f == 3 ? 6 : 10;
    double value = 0.0;
    // Repeats until a value is accepted. Leaving the typing without a usable text redraws the old
    // value and changes nothing.
    for (;;) {
        char typed[16] = {};
        int32_t length = 0, outN = 0, outCode = 0;
        const int32_t r = bxKeyNumberInCell(f == 4 ? 1 : 2, kAuxPanelWindow, 1, f, 1, 1, initial, len, typed, chars,
                                            &length, &outN, &outCode);
        if (r != 0 || outCode != -1 || length <= 0) {
            drawValue(f, false);
            return 0;
        }
        bool parsed = false;
        if (f == 4) {
            int32_t count = 0;
            parsed = m_aaatoi(typed, length, &count) == 0;
            value = count;
        } else {
            parsed = m_aaatof(typed, length, &value) == 0;
        }
        // The check may rewrite the value, so a typed angle of 200 is stored as 20.
        if (parsed && aqAuxValueCheck(f, &value) == 0) break;
        b1Report("aphhip", 4001, 1);
        // Without this exit a bad value would ask again forever once no more input can come.
        if (b1InputEnded()) {
            drawValue(f, false);
            return 0;
        }
    }
    AuxLineState& a = aqAuxLineState();
    switch (f) {
    case 1:
        // The typed number is in drawing units: 50 at scale 10 is stored as 5.
        a.length = value / scale();
        // The length circle hangs on a point and not on a slot, so it is resized from its own
        // centre instead of through rebuild.
        aqLengthGuideResize(awCurWin);
        break;
    case 2:
        a.distance = value / scale();
        rebuild(5);
        break;
    case 3:
        a.angle = value;
        rebuild(6);
        break;
    default:
        a.divisions = static_cast<int32_t>(value);
        rebuild(7);
        break;
    }
    drawValue(f, false);
    // Fields 1 to 4 belong to kinds 4 to 7; if that kind is already on, the redraw above was
    // enough.
    const int32_t kind = f + 3;
    if (aqGuideModes()[kind - 1] != 0) return 0;
    static const char* const kItems[4] = {"長さ", "平行", "角度", "等分割"};
    int32_t menu = 0;
    const char strip[] = "補助線t";
    bnFindCommand(strip, static_cast<int32_t>(std::strlen(strip)), &menu);
    if (menu != 0) bnRunItemsByName(menu, kItems[f - 1]);
    *event = 999;
    // The event is now 999, which aqxyzi, for one, hands on without reading it as toolbar input.
    return kv::fail(1);
}

// Redraws the length circle with the current length around its old centre. The centre has to be
// read before the erasing, because it is kept nowhere but in the shown figure. If no circle is up,
// nothing is drawn.
KV_EXPORT void aqLengthGuideResize(int32_t window)
{
    if (window <= 0) return;
    // The centre of the circle shown now (one at a time), shown anew.
    std::vector<std::vector<double>> centres;
    // Entries are numbered from 1, and the first number that aqGuideEntry refuses ends the list.
    for (int32_t e = 1;; ++e) {
        int32_t id = 0, kind = 0;
        if (aqGuideEntry(e, &id, &kind) != 0) break;
        if (kind != 4) continue;
        double figure[16];
        int32_t words = 0;
        if (aqGuideFigure(e, figure, 16, &words) == 0 && words == 12 && kv::input::codeOf(figure) == 10)
            centres.push_back({figure[4], figure[5], figure[6]});
        if (!centres.empty()) break;
    }
    int32_t none = 0;
    aqGuideEraseLength(0, nullptr, &none);
    for (const auto& c : centres) aqGuideLength(window, 0, c.data());
}

}  // extern "C"
