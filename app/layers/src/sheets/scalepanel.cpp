// The scale panel of the focus view in the view editing: a free sub-window
// beside the view with the arrow cross (field 1), fit (2), the view's scale
// on the sheet (3), the pop-up (4) and a scroll bar of the denominator.
//
// Invariants
//  - At most one panel is open; ViewPanelWin names it while it is (0 none).
//  - A denominator typed or scrolled in is applied only when it lies in
//    1..998; anything else leaves the view as it was.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/defining.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "db/sheetunits.h"
#include "layers/sheet.h"
#include "layers/viewedit.h"
#include "layers/viewpanel.h"
#include "view/drawmode.h"
#include "view/fitzoom.h"
#include "view/outline.h"
#include "view/placement.h"
#include "view/projection.h"
#include "view/resize.h"
#include "view/scroll.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/viewkind.h"

namespace kv::layers {

namespace {

constexpr int32_t kWidth = 54, kHeight = 325;
constexpr int32_t kArrows = 1, kFit = 2, kScale = 3, kPopup = 4, kPlus = 5, kMinus = 6, kBar = 7;
// Range and page of the scroll bar. The position set is at most range less page, 950 normally and
// 95 in perspective, so a denominator of 998 shows at 950.
constexpr int32_t kScrollRange = 1000, kScrollStep = 50, kPerspectiveRange = 100, kPerspectiveStep = 5;
constexpr char kPicture[] = "DESBKCW01";
// The arrow cross: (row, column) to scroll direction.
struct Arrow {
    int32_t row, column, direction;
};
// Cells of the 3 x 3 arrow field that scroll; the corners and the middle are not listed and a
// click there scrolls nothing. A click in row 2, column 3 gives direction 3.
constexpr std::array<Arrow, 4> kArrowCells = {{{1, 2, 2}, {2, 1, 4}, {2, 3, 3}, {3, 2, 1}}};
constexpr int32_t kPanelPress = 1, kPanelDouble = 7, kPanelScroll = 306, kTextEnd = 999, kRight = 3;

struct Panel {
    int32_t window = 0, view = 0, viewWindow = 0, sheetWindow = 0;
};
Panel gPanel;

void label(int32_t n, int32_t field, const char* text)
{
    bxCellTextFill(n, 1, field, 1, 1, text, static_cast<int32_t>(std::strlen(text)), 0);
}

bool perspective(int32_t w)
{
    std::array<int32_t, 9> options{};
    if (w > 0) awGetViewOptions(w, options.data());
    return options[0] == 2;
}

}  // namespace

// Gives n for the view's scale 1/n on the sheet: 0.02 x 1 / 1 gives 1 / 0.02 = 50. Results are
// whole numbers, and 0 means none: a ratio of 4 gives 0.25, which rounds to 0.
int32_t viewScaleDenominator(double viewScale, double sheetDrawScale, double sheetScale)
{
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // scales.
    if (!(viewScale > 0) || !(sheetDrawScale > 0) || !(sheetScale > 0)) return 0;
    const double s = viewScale * sheetDrawScale / sheetScale;
    const double n = std::round(1.0 / s);
    return n >= 1 && n < 2147483647.0 ? static_cast<int32_t>(n) : 0;
}

// Makes the text eight characters wide, with an odd blank on the right: "1/100" has five, so one
// blank goes before it and two after. Longer text loses its end.
std::string viewScaleText(int32_t denominator, bool isPerspective)
{
    if (isPerspective) return " *******";
    char text[24] = {};
    std::snprintf(text, sizeof text, "1/%d", denominator);
    std::string s = text;
    if (s.size() >= 8) return s.substr(0, 8);
    const size_t left = (8 - s.size()) / 2;
    return std::string(left, ' ') + s + std::string(8 - s.size() - left, ' ');
}

// Sheets kept at full scale measure in model units: their own scale
// denominator joins the drawing scale.
static double unitScale(int32_t sheetWindow)
{
    // Each case without a usable sheet scale answers 1.0, which leaves the drawing scale as it is
    // when divided by it.
    if (SheetUnitMode != 1) return 1.0;
    SheetParams params{};
    const int32_t sheet = awGetSheetNo(sheetWindow);
    if (sheet == 0 || cwReadSheetView(sheet, reinterpret_cast<int32_t*>(&params)) != 0 || params.scale < 1) return 1.0;
    return params.scale;
}

int32_t scalePanelDenominator()
{
    const Panel& p = gPanel;
    if (p.viewWindow <= 0 || p.sheetWindow <= 0) return 0;
    // Divides by unitScale() just as setViewDenominator() does; the two must stay inverses or the
    // panel would show another number than the one entered.
    return viewScaleDenominator(awGetViewScale(p.viewWindow), awSheetDrawScale(p.sheetWindow) / unitScale(p.sheetWindow),
                                awGetViewScale(p.sheetWindow));
}

// Applies 1/n: with a sheet scale of 1, a drawing scale of 2 and n = 50 the view scale becomes 1 /
// (50 x 2) = 0.01, and the panel reads back 0.01 x 2 = 0.02, again 50. A false answer means
// nothing was changed.
bool setViewDenominator(int32_t window, int32_t sheetWindow, int32_t n, bool centred)
{
    if (window <= 0 || sheetWindow <= 0 || n < 1 || n >= 999) return false;
    const double draw = awSheetDrawScale(sheetWindow) / unitScale(sheetWindow), sheet = awGetViewScale(sheetWindow);
    if (!(draw > 0) || !(sheet > 0)) return false;
    // 1/n on the sheet is a view scale of sheet / (n x drawing scale).
    const double scale = sheet / (static_cast<double>(n) * draw);
    if (centred) {
        awSetScaleCentred(window, scale);
    } else {
        // The middle of what the view shows now stays in place, taken from its extents; windows
        // count from 1, the table from 0.
        const auto& e = kv::view::table().viewExtents[window - 1];
        const double centre[3] = {(e[0] + e[2]) / 2, (e[1] + e[3]) / 2, 0};
        awSetScaleAt(window, centre, scale);
    }
    awRedrawWin(window);
    return true;
}

void refreshScalePanel()
{
    const Panel& p = gPanel;
    if (p.window == 0) return;
    const bool persp = perspective(p.viewWindow);
    const int32_t n = scalePanelDenominator();
    const std::string text = viewScaleText(n, persp);
    bxCellTextFill(p.window, 1, kScale, 1, 1, text.c_str(), static_cast<int32_t>(text.size()), 0);
    const int32_t range = persp ? kPerspectiveRange : kScrollRange, step = persp ? kPerspectiveStep : kScrollStep;
    const int32_t record[3] = {range, step, std::clamp(n, 0, range - step)};
    bxSetScrollBar(p.window, 2, kBar, record);
}

int32_t openScalePanel(int32_t sheetWindow, int32_t view, int32_t window)
{
    closeScalePanel();
    const int32_t n = bxFreeWindowNumber();
    if (n <= 0) return 0;
    // Beside the view: 60 pixels left of and 100 below its top-left corner.
    ViewRect r{};
    int32_t x = 0, y = 0;
    if (cwViewRangeRect(view, &r) == 0) {
        const double corner[3] = {r.x1, r.y2, 0};
        int32_t px[2] = {};
        awViewToPixels(sheetWindow, corner, 1, px);
        x = px[0] - 60;
        y = px[1] + 100;
    }
    if (bxDefineWindow(n, std::max(x, 0), std::max(y, 0), kWidth, kHeight) != 0) return 0;
    bxSetWindowStyle(n, 6, 0, 1, 0, 0);
    bxDefinePane(n, 1, 1, 0, 0, kWidth, kHeight);
    bximgd(n, 1, 0, 0, kPicture, static_cast<int32_t>(sizeof kPicture - 1));
    bxDefineField(n, 1, kArrows, 0, 0, 54, 60, 3, 3, 0, 0, 18, 20, 4);
    bxDefineField(n, 1, kFit, 0, 64, 54, 20, 1, 1, 0, 0, 54, 20, 4);
    bxDefineField(n, 1, kScale, 0, 88, 54, 20, 1, 1, 0, 0, 54, 20, 4);
    bxDefineField(n, 1, kPlus, 0, 112, 54, 18, 1, 1, 0, 0, 54, 18, 4);
    bxDefineField(n, 1, kMinus, 0, 282, 54, 18, 1, 1, 0, 0, 54, 18, 4);
    bxDefineField(n, 1, kPopup, 0, 304, 54, 20, 1, 1, 0, 0, 54, 20, 4);
    // A pane of its own for the bar, in the gap between the plus field, which ends at 112 + 18 =
    // 130, and the minus field at 282.
    bxDefinePane(n, 2, 2, 18, 130, 17, 150);
    bxDefineControl(n, 2, kBar, 0, 0, 17, 150, 11, 4);
    // Recorded before the window is opened, so that closeScalePanel() can delete the definition
    // when opening fails.
    gPanel = Panel{n, view, window, sheetWindow};
    ViewPanelWin = n;
    if (bxOpenWindow(n) != 0 || bxhdsp(n) != 0) {
        closeScalePanel();
        return 0;
    }
    label(n, kFit, "  ﾌｨｯﾄ");
    label(n, kPopup, " POP UP");
    label(n, kPlus, "   ＋");
    label(n, kMinus, "   －");
    refreshScalePanel();
    return n;
}

void closeScalePanel()
{
    if (gPanel.window != 0) {
        bxCloseWindow(gPanel.window);
        bxDeleteWindowDef(gPanel.window);
    }
    gPanel = Panel{};
    ViewPanelWin = 0;
}

// Answers 0 in the ordinary case, 1 when the pop-up has begun a resize of the view, and 2 when the
// scale key-in was ended by 999 or a right press; the panel is not refreshed for 1 or 2.
int32_t scalePanelEvent(int32_t code)
{
    Panel& p = gPanel;
    if (p.window == 0 || p.viewWindow <= 0) return 0;
    const bool persp = perspective(p.viewWindow);
    if (code == kPanelScroll) {
        int32_t sn = 0, sp = 0, sf = 0, sc = 0;
        bxScrollEvent(&sn, &sp, &sf, &sc);
        const int32_t range = persp ? kPerspectiveRange : kScrollRange, step = persp ? kPerspectiveStep : kScrollStep;
        // Built from the view's present scale, not from a remembered position, so the bar follows
        // changes made elsewhere.
        int32_t record[3] = {range, step, std::clamp(scalePanelDenominator(), 0, range - step)};
        bxApplyScroll(p.window, 2, kBar, sc, record);
        // The bar can stand at 0, which is no denominator, so the lowest value applied is 1.
        setViewDenominator(p.viewWindow, p.sheetWindow, std::max(record[2], 1), false);
        refreshScalePanel();
        return 0;
    }
    if (code != kPanelPress && code != kPanelDouble) return 0;
    int32_t n = 0, pane = 0, field = 0, row = 0, column = 0;
    bxEventCell(&n, &pane, &field, &row, &column);
    if (pane != 1) return 0;
    if (field == kArrows) {
        for (const Arrow& a : kArrowCells)
            if (a.row == row && a.column == column) {
                awScrollStep(p.viewWindow, a.direction, persp ? 0.02 : 1.0);
                awRedrawWin(p.viewWindow);
            }
    } else if (field == kFit) {
        awFitView(p.viewWindow);
    } else if (field == kScale && !persp) {
        char text[65] = {};
        int32_t length = 0, window = 0, event = 0;
        bxKeyInCell(p.window, 1, kScale, 1, 1, "", 0, text, 64, &length, &window, &event);
        if (event == kTextEnd || event == kRight) return 2;
        // Empty or non-numeric text becomes 0, which setViewDenominator() refuses; the refresh
        // below then writes the old scale back over it.
        const int32_t value = std::atoi(std::string(text, static_cast<size_t>(std::clamp(length, 0, 64))).c_str());
        setViewDenominator(p.viewWindow, p.sheetWindow, value, true);
    } else if (field == kPopup) {
        if (awBeginSubViewResize(p.viewWindow) == 0) return 1;
    }
    refreshScalePanel();
    return 0;
}

// Forgets the panel without closing its window or deleting the definition; closeScalePanel() is
// the one that does both.
void resetScalePanel()
{
    gPanel = Panel{};
    ViewPanelWin = 0;
}

}  // namespace kv::layers
