// View kinds, names and window titles.
//
// Invariants
//  - A label is built whole before it is stored, so a label that does not
//    fit leaves the old one.
//  - The function table is the only store of a function's default view.
#include "view/viewkind.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "db/sheetunits.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "view/journal.h"
#include "view/props.h"
#include "view/projection.h"
#include "view/resize.h"
#include "view/transform.h"
#include "view/hooks.h"
#include "view/windowophooks.h"
#include "window/tables.h"

namespace kv::view {

// Sets up a window's view from its function's table row and a default view, and names windows for
// their titles and the display menu. awDefineView does the setup: it fills the window table first,
// then has the projection and device factors built from it; awInitWindowOf and awDefineViewDefault
// only prepare its arguments. Titles are built from function name and window number, stored as the
// window's "KINO" property and read back from there by the menu code. The remaining queries answer
// from the function and window tables.
void pixelSize(double* x, double* y)
{
    myPixelSize(x, y);
    if (!(*x > 0)) *x = 0.25;
    if (!(*y > 0)) *y = 0.25;
}

namespace {

// Counts a closing zero: storeLabel accepts at most 49 bytes, which is also what awSetSubViewTitle
// reads back.
constexpr int32_t kLabelBytes = 50;

// A 16-byte name up to its first blank or zero.
std::string nameOf(int32_t func)
{
    const FunctionRow* row = functionRow(func);
    if (!row) return {};
    // A name that fills all 16 bytes has no closing zero, so the length is bounded.
    std::string name(row->name, strnlen(row->name, 16));
    const size_t cut = name.find(' ');
    return cut == std::string::npos ? name : name.substr(0, cut);
}

// The number shown is one less than the window number and padded to two places: window 3 ends in "
// 2", window 12 in "11".
std::string numbered(int32_t func, int32_t n)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%2d", n - 1);
    return nameOf(func) + digits;
}

bool isSheetSubView(int32_t n)
{
    const int i = slotOf(n);
    if (i < 0 || T().parentWin[i] <= 0) return false;
    const int p = slotOf(T().parentWin[i]);
    return p >= 0 && T().kind[p] == 1;
}

int32_t storeLabel(int32_t n, const std::string& label)
{
    if (label.size() >= static_cast<size_t>(kLabelBytes)) return kv::fail(1);
    if (winStoreHooks().awPutWinProp(n, "KINO", label.data(), static_cast<int32_t>(label.size())) != 0)
        return kv::fail(1);
    return 0;
}

}  // namespace

std::string winMenuLabel(int32_t func, int32_t n) { return numbered(func, n); }

}  // namespace kv::view

using namespace kv::view;

// A window without a parent gets its complete view state here. One with a parent keeps its stored
// options, frame and depth range, and has its extents worked out again around the centre. The
// arguments are checked before the table is touched, so a refusal changes nothing.
int32_t awDefineView(int32_t n, int32_t func, const int32_t* rect, double scale, int32_t view)
{
    const int i = slotOf(n);
    const FunctionRow* row = functionRow(func);
    const DefaultView* dv = defaultView(view);
    if (i < 0 || !row || !dv || !rect || !(scale > 0)) return kv::fail(2);
    WindowTable& t = T();
    std::array<double, 2> origin = dv->origin;
    const bool hasParent = t.parentWin[i] > 0;
    const bool placed = hasParent && t.subViewState[i] != 0;
    double mx = 0, my = 0;
    pixelSize(&mx, &my);
    if (hasParent) {
        // A sub-view not yet placed keeps the rectangle it already has.
        if (placed) t.clientRect[i] = {rect[0], rect[1], rect[2], rect[3]};
        origin = {0.5, 0.5};
    } else {
        t.func[i] = func;
        const int32_t partner = awPartnerWin;
        // A window paired with the partner window takes over its options, switches and kind in
        // place of the function's defaults. The sign of partnerMaster does not matter here.
        if (partnerMaster != 0 && std::abs(partnerMaster) == n && exists(partner)) {
            t.viewOptions[i] = t.viewOptions[partner - 1];
            t.renderSwitches[i] = t.renderSwitches[partner - 1];
            t.kind[i] = t.kind[partner - 1];
        } else {
            t.viewOptions[i] = row->options;
            t.viewOptions[i][5] = 2;
            t.renderSwitches[i] = {1, 1, 0};
            t.kind[i] = row->kind;
        }
        t.viewFrameCs[i] = 1;
        t.viewFrame[i] = dv->frame;
        t.viewTarget[i] = dv->target;
        // The frame was just replaced, so matrices cached from the old one must go.
        awDropMatrixCache(n, 0);
        t.clientRect[i] = {rect[0], rect[1], rect[2], rect[3] + headerBand()};
        t.depthRange[i] = dv->depth;
        // An inverted, empty range: the first height merged into it becomes both minimum and
        // maximum.
        t.heightRange[i] = {1.7976931348623157e308, -1.7976931348623157e308};
        t.perspDistance[i] = dv->distance;
        if (row->viewClass == 3) t.planHeight[i] = dv->frame[2];
        t.viewScale[i] = 1.0 / scale;
        t.awWinScaleDen[i] = static_cast<int32_t>(std::lround(scale));
        t.drawScale[i] = 1.0;
        t.drawScaleRatio[i] = t.kind[i] == 1 ? (cwGetSheetUnits() != 0 ? 1.0 / scale : 1.0) : 1.0 / 200.0;
        t.sheetFlag[i] = t.kind[i] == 1 ? 1 : 0;
    }
    const auto& r = t.clientRect[i];
    // One factor for both sides: a model unit covers as many pixels down as
    // across even where the screen's millimetres per pixel differ.
    double W = (r[2] - r[0]) * mx * scale, H = (r[1] - r[3]) * mx * scale;
    if (t.viewOptions[i][0] != 1) {
        // Puts the eye where the view's width fills 60 degrees: a width of 1000 gives a distance
        // of about 866 from the target, along the frame's third axis.
        const double d = W * std::tan(M_PI / 3) / 2;
        auto& f = t.viewFrame[i];
        for (int k = 0; k < 3; ++k) f[k] = t.viewTarget[i][k] + f[9 + k] * d;
        t.depthRange[i][0] = -t.perspDistance[i];
        if (d > 0 && t.perspDistance[i] > 0) {
            // The width was measured at the target, but the projection wants it on the near plane,
            // which lies at the perspective distance. With distance 100 and d = 866 the ratio is
            // about 0.115, so a width of 1000 shrinks to about 115.
            const double ratio = t.perspDistance[i] / d;
            W *= ratio;
            H *= ratio;
            t.viewScale[i] /= ratio;
        }
        // The eye has moved since the first drop, and a window with a parent did not pass that
        // one.
        awDropMatrixCache(n, 0);
    }
    // Without a placement, the origin tells what share of the window lies left of and below zero:
    // a width of 400 with origin 0.25 runs from -100 to 300.
    if (placed) t.viewExtents[i] = {-W / 2, -H / 2, W / 2, H / 2};
    else t.viewExtents[i] = {-W * origin[0], -H * origin[1], -W * origin[0] + W, -H * origin[1] + H};
    // Reads the rectangle, extents and depth range set above, so it cannot move up.
    awBuildProjection(n);
    awSetDeviceFactors(n);
    if (!hasParent) {
        // A slot already assigned is kept; otherwise the current window's is taken, or 1 when
        // there is none.
        if (t.drawingSlot[i] == 0) t.drawingSlot[i] = exists(awCurWin) ? t.drawingSlot[awCurWin - 1] : 1;
        t.styleByte[i] = 0;
        t.clipMode[i] = 0;
    }
    return 0;
}

int32_t awDefineViewDefault(int32_t n, int32_t func, const int32_t* rect, double scale)
{
    const FunctionRow* row = functionRow(func);
    if (!row) return kv::fail(2);
    return awDefineView(n, func, rect, scale, row->base);
}

int32_t awInitWindowOf(int32_t n, int32_t func, const int32_t* rect, int32_t scale)
{
    const int i = slotOf(n);
    const FunctionRow* row = functionRow(func);
    if (i < 0 || !row || !rect || scale <= 0 || rect[2] <= rect[0] || rect[1] <= rect[3]) return kv::fail(2);
    // The view is defined as for a window of its own; an attachment only
    // tells how the slot's context is released.
    WindowTable& t = T();
    const int32_t parent = t.parentWin[i];
    // With the parent hidden, awDefineView takes the branch for a window of its own. It is put
    // back whatever the status.
    t.parentWin[i] = 0;
    // Cancels the band awDefineView adds to the bottom: with a band of 20, a bottom of 600 goes in
    // as 580 and is stored as 600.
    const int32_t r[4] = {rect[0], rect[1], rect[2], rect[3] - headerBand()};
    const int32_t status = awDefineView(n, func, r, scale, row->base);
    t.parentWin[i] = parent;
    return status;
}

// Functions above 1000 are titled as the whole view, with the partner window's label in brackets
// when another window is the partner.
int32_t awSetWinTitle(int32_t n)
{
    if (n < 1 || !exists(n)) return 0;
    const int32_t f = T().func[n - 1];
    std::string label;
    if (f <= 1000) {
        label = numbered(f, n);
    } else if (!exists(awPartnerWin) || awPartnerWin == n) {
        label = "全体";
    } else {
        label = "全体(" + numbered(T().func[awPartnerWin - 1], awPartnerWin) + ")";
    }
    return storeLabel(n, label);
}

int32_t awSetSubViewTitle(int32_t n)
{
    // Gives a title only while n is the window being resized; otherwise the sheet is 0 and the
    // stored title stays.
    const int32_t sheet = awResizeWin == n && exists(n) ? awResizeSheet : 0;
    if (!exists(sheet) || T().kind[sheet - 1] != 1) return 0;
    char name[kLabelBytes] = {};
    int32_t length = 0;
    // A sheet whose title cannot be read contributes an empty name; the sub-view is still titled.
    if (awgvlp(sheet, "KINO", name, 49, &length) != 0) length = 0;
    const int32_t f = T().func[n - 1];
    std::string label = std::string(name, static_cast<size_t>(std::clamp(length, 0, 49))) + " ビュー : " +
                        numbered(f, n) + (f > 1000 ? ")" : "");
    return storeLabel(n, label);
}

// The item is keyed by the built label and shows the stored title, or the label when there is
// none. The current window's item is ticked once it was added.
void awMenuAddWin(int32_t n)
{
    if (!exists(n) || std::abs(partnerMaster) == n || T().func[n - 1] > 1000 || isSheetSubView(n)) return;
    const std::string label = numbered(T().func[n - 1], n);
    std::string text(256, '\0');
    int32_t length = 0;
    if (awgvlp(n, "KINO", text.data(), 255, &length) != 0 || length <= 0) text = label;
    else text.resize(static_cast<size_t>(length));
    char command[16];
    std::snprintf(command, sizeof command, "AWICOF %2d;", n);
    const MenuItemHooks& items = menuItemHooks();
    if (items.menuItemAdd(kDisplayMenu, label.c_str(), text.c_str(), command) == 0)
        items.menuItemCheck(kDisplayMenu, label.c_str(), n == awCurWin ? 1 : 0);
}

// Rebuilds the label from the window's function, so it must be called before that function
// changes.
void awMenuRemoveWin(int32_t n)
{
    if (!exists(n) || isSheetSubView(n) || T().func[n - 1] > 1000) return;
    menuItemHooks().menuItemRemove(kDisplayMenu, numbered(T().func[n - 1], n).c_str());
}

void awMenuCheckWin(int32_t n)
{
    if (!exists(n) || isSheetSubView(n)) return;
    char label[256] = {};
    int32_t length = 0;
    if (awgvlp(n, "KINO", label, 255, &length) != 0 || length <= 0) return;
    label[std::min(length, 255)] = '\0';
    menuItemHooks().menuItemCheck(kDisplayMenu, label, n == awCurWin ? 1 : 0);
}

void awFuncKind(int32_t func, int32_t* kind)
{
    const FunctionRow* row = func >= 1 && func <= 14 ? functionRow(func) : nullptr;
    if (kind) *kind = row ? row->kind : 0;
}

// Functions 1001 to 1014 share the class of 1 to 14. Numbers outside both ranges have class 0.
int32_t awFuncViewClass(int32_t func)
{
    if (func > 1000 && func < 2000) func -= 1000;
    const FunctionRow* row = func >= 1 && func <= 14 ? functionRow(func) : nullptr;
    return row ? row->viewClass : 0;
}

int32_t awViewClass(int32_t n) { return slotOf(n) >= 0 ? awFuncViewClass(T().func[n - 1]) : 0; }

// Prefers the current window if it is open and of class 2. Otherwise takes the largest open window
// of that class without a parent, from the same drawing slot when a current window is open.
// Returns 0 if none fits.
int32_t awPick3DWindow(void)
{
    const WindowTable& t = T();
    const int cur = slotOf(awCurWin);
    const bool open = cur >= 0 && t.frameWnd[size_t(cur)];
    if (open && awViewClass(awCurWin) == 2) return awCurWin;
    int32_t best = 0;
    // Below any real area, so even a window with an empty rectangle can be picked. On equal areas
    // the lower number wins.
    int64_t bestArea = -1;
    for (int s = 0; s < kWindows; ++s) {
        if (!t.frameWnd[size_t(s)] || t.parentWin[size_t(s)] != 0 || awViewClass(s + 1) != 2) continue;
        if (open && t.drawingSlot[size_t(s)] != t.drawingSlot[size_t(cur)]) continue;
        const auto& r = t.clientRect[size_t(s)];  // left, bottom, right, top
        const int64_t area = std::max<int64_t>(0, int64_t(r[2]) - r[0]) * std::max<int64_t>(0, int64_t(r[1]) - r[3]);
        if (area > bestArea) best = s + 1, bestArea = area;
    }
    return best;
}

int32_t awFuncViewGroup(int32_t func)
{
    const FunctionRow* row = func >= 1 && func <= 14 ? functionRow(func) : nullptr;
    return row ? row->group : 0;
}

int32_t awWinViewGroup(int32_t n) { return slotOf(n) >= 0 ? awFuncViewGroup(T().func[n - 1] % 1000) : 0; }

// The caller's array needs room for nine words; a window without a slot gets them zeroed.
void awGetViewOptions(int32_t n, int32_t* options)
{
    if (!options) return;
    // Asked for every figure displayed and every box projected: the table
    // is looked up once, not once a word.
    const int i = slotOf(n);
    if (i < 0) {
        std::fill_n(options, 9, 0);
        return;
    }
    const auto& row = T().viewOptions[i];
    std::copy(row.begin(), row.end(), options);
}

void awGetViewOptionRange(int32_t n, int32_t first, int32_t count, int32_t* out, int32_t* got)
{
    int32_t taken = 0;
    const int i = slotOf(n);
    if (i >= 0 && first >= 1 && first <= 9 && count > 0) {
        // Words are numbered from 1 to 9: asking for 5 from word 8 yields 2.
        taken = std::min(count, 10 - first);
        for (int k = 0; k < taken; ++k) out[k] = T().viewOptions[i][first - 1 + k];
    }
    if (got) *got = taken;
}

// Start with a cursor of 0 and call again until it comes back 0. With sub-views 3, 5 and 7 and
// room for two, the first call gives 3 and 5 and sets the cursor to 7; the second gives 7 and sets
// it to 0.
int32_t awListSubViews(int32_t s, int32_t* out, int32_t capacity, int32_t* count, int32_t* cursor)
{
    *count = 0;
    if (s <= 0 || capacity <= 0) {
        *cursor = 0;
        return kv::fail(1);
    }
    for (int32_t w = std::max(*cursor, 1); w <= kWindows; ++w) {
        if (!exists(w) || T().parentWin[w - 1] != s) continue;
        if (*count >= capacity) {
            *cursor = w;
            return 0;
        }
        out[(*count)++] = w;
    }
    *cursor = 0;
    return 0;
}

int32_t awListSubViewsOf(int32_t s, int32_t* out, int32_t capacity, int32_t* count, int32_t* cursor)
{
    return awListSubViews(s, out, capacity, count, cursor);
}
