// Window layouts: one free window, the fixed layouts of four to one
// windows, the partner overview and the full-area window, each one undo
// step; the drawing area and the functions' default standard views.
//
// Invariants
//  - A layout that fails part-way closes the windows it made (without
//    journal records) before its undo step is aborted.
//  - Guidance, cursor, progress, the pending placement and the new-window
//    scale mode are given back on every exit.
#include "view/layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../internal.h"
#include "forms/guidance.h"
#include "view/dispjournal.h"
#include "winarea.h"
#include "hlwa4/recmode.h"
#include "hlwaz/status.h"
#include "view/create.h"
#include "view/fitzoom.h"
#include "view/history.h"
#include "view/journal.h"
#include "view/movewin.h"
#include "view/props.h"
#include "view/sheetmenu.h"
#include "view/strip2.h"
#include "view/toolkithooks.h"
#include "view/viewkind.h"
#include "view/winsettings.h"
#include "view/winslots.h"
#include "window/modal.h"
#include "window/winops.h"
#include "shell/api.h"

// Opens view windows by a numeric code and turns the whole opening into one undo step.
// awOpenLayout and awBuildLayoutPlain are short forms of awBuildLayout, which closes what must go,
// picks one of the builders by the code, then either journals the new windows or takes them back.
// The builders share a Run, which holds the windows by slot and the list to close on failure, and
// they take their space from the area globals. In the layout tables a function above 1000 stands
// for the one 1000 lower, fitted to its window after creation.
int32_t awLayout4Funcs[4] = {1, 6, 2, 2};
int32_t awLayout4Views[4] = {1, 6, 2, 3};
int32_t awLayout3Funcs[3] = {5, 1, 2};
int32_t awLayout3Views[3] = {5, 1, 2};
int32_t awLayout2HFuncs[2] = {5, 1};
int32_t awLayout2HViews[2] = {5, 1};
int32_t awLayout2VFuncs[2] = {5, 1};
int32_t awLayout2VViews[2] = {5, 1};
int32_t awLayout1Func = 5;
int32_t awLayout1View = 5;

// Any nonzero value is replaced by the frame metric in awGetDrawArea, while 0 stays 0 and switches
// the border off. The layouts count the starting -1 as 0.
int32_t awFrameBorderX = -1;
int32_t awFrameBorderY = -1;
int32_t awAreaLeft = 0;
int32_t awAreaTop = 0;
int32_t awAreaWidth = 400;
int32_t awAreaHeight = 300;
int32_t awCascadeX = 56;
int32_t awCascadeY = 86;
// Entry 0 is the flag, 1 to 4 are the rectangle as left, bottom, right, top, and 5 is a scale
// denominator that counts only when positive.
int32_t awPendingPlace[6] = {};
int32_t awPartnerDocked = 0;

// These four are second names for variables kept elsewhere; writing one changes the other.
int32_t& awLayoutLock = awMultiMode;
int32_t& awChildCaption = awCaptionHeight;
int32_t& awAreaRight = awClientRight;
int32_t& awAreaBottom = awClientBottom;

namespace kv::view {
namespace {

constexpr int32_t kSheet = 12;

// The pair exists as two single variables and as the first two array entries; both forms have to
// agree.
void setPartner(int32_t master, int32_t partner)
{
    partnerMaster = awPartnerPair[0] = master;
    awPartnerWin = awPartnerPair[1] = partner;
}

// Windows with a parent do not count.
bool anyOpen()
{
    for (int32_t w = 1; w <= kWindows; ++w)
        if (exists(w) && T().parentWin[w - 1] <= 0) return true;
    return false;
}

// The windows of one run of awBuildLayout and what it must give back.
struct Run {
    // Indexed by slot, while made follows the order of creation. A slot may also hold an overview
    // that was open before, which is then not in made.
    std::array<int32_t, 4> wins{};
    std::vector<int32_t> made;
    bool journal = false, open = false;
    int32_t planned = 0;
    // Read when the Run is constructed, so construct it before anything changes the mode; the
    // builders restore from this copy.
    int32_t scaleMode = awNewWinScaleMode;

    void step() { S().progressStep(static_cast<int32_t>(made.size())); }

    // Window `slot` of a fixed layout with table function g and view v.
    int32_t one(int32_t slot, int32_t g, const int32_t* rect, int32_t s, int32_t v)
    {
        int32_t w = 0;
        if (awgwid(&w) != 0 || w == 0) return kv::fail(1);
        return make(slot, w, g, rect, s, v);
    }

    int32_t make(int32_t slot, int32_t w, int32_t g, const int32_t* rect, int32_t s, int32_t v)
    {
        wins[static_cast<size_t>(slot)] = w;
        // An entry of 1005 creates function 5 in scale mode 2 and then fits its view.
        const bool fitted = g > 1000;
        if (fitted) awNewWinScaleMode = 2;
        const int32_t f = fitted ? g - 1000 : g;
        const int32_t r = awCreateWin(w, f, rect, s, v > 0 ? v : awGetWinFlagByte(f));
        if (r == 0 && fitted) {
            // The fit may set azerr, and its outcome must not replace that of the creation.
            const int32_t saved = azerr;
            awFitView(w);
            azerr = saved;
        }
        if (fitted) awNewWinScaleMode = scaleMode;
        // The slot is emptied and the window never enters made, so unmake leaves it alone.
        if (r != 0 || !exists(w)) {
            wins[static_cast<size_t>(slot)] = 0;
            return kv::fail(2);
        }
        // From here on a later failure closes this window too.
        made.push_back(w);
        // A window of a fixed layout is a pane: no caption, no sizing border.
        setTiledFrame(w, true);
        awMakePane(w, rect, nullptr);
        step();
        return 0;
    }

    // The windows made so far closed again without journal records.
    void unmake()
    {
        // The old value is put back rather than 0, since the journal may already have been
        // suspended by the caller.
        const int32_t saved = winJournalSuspend;
        winJournalSuspend = 1;
        // Last made, first closed.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (exists(*it)) awDeleteWin(*it);
        winJournalSuspend = saved;
        made.clear();
        wins = {};
    }
};

// The scale denominator of a new window.
int32_t scaleFor(double scale)
{
    // The fraction is cut off and the result kept at 1 or more: 0.25 gives 4, 0.03 gives 33, and
    // 2.0 gives 0, raised to 1.
    if (scale != 0.0) return std::max<int32_t>(1, static_cast<int32_t>(1.0 / scale));
    if (awNewWinScaleMode == 1 && exists(awCurWin) && T().viewScale[awCurWin - 1] > 0)
        return std::max<int32_t>(1, static_cast<int32_t>(1.0 / T().viewScale[awCurWin - 1]));
    return std::max<int32_t>(1, awNewWinScale);
}

// Callers take area() after this, because area() copies the globals as they stand at that moment.
void lockLayout(int32_t code)
{
    awSetArrangeLock(1);
    awLayoutCode = code;
    awUpdateClientRect();
}

// The area as the layouts read it {L, B, R, T} with borders and caption.
struct Area {
    int32_t L, B, R, T, W, H, bx, by, cap;
};
Area area()
{
    // W and H start as 0 and are filled in below. The vertical axis runs downwards, so the height
    // is bottom minus top.
    Area a{awAreaLeft,
           awAreaBottom,
           awAreaRight,
           awAreaTop,
           0,
           0,
           std::max(awFrameBorderX, 0),
           std::max(awFrameBorderY, 0),
           awChildCaption};
    a.W = a.R - a.L;
    a.H = a.B - a.T;
    return a;
}

// A failing window returns at once; those made before it stay in run.made for awBuildLayout to
// close.
int32_t fixedLayout(int32_t n, Run& run, int32_t s)
{
    switch (n) {
    case 10000: {
        lockLayout(1);
        const Area a = area();
        const int32_t rect[4] = {a.L, a.B, a.R, a.T};
        for (int32_t k = 0; k < 4; ++k) {
            const auto r = tiledRect(4, 1, k, rect, a.cap);
            if (const int32_t e = run.one(k, awLayout4Funcs[k], r.data(), s, awLayout4Views[k])) return e;
        }
        break;
    }
    case 10001: {
        lockLayout(2);
        const Area a = area();
        // The big window gets three quarters of the width, the other two share the last quarter.
        // With W 808, H 628, borders of 4 and a caption of 20, q is 200 and ch is 300: the first
        // window spans 0 to 600 across, the right column 608 to 808, its upper window 0 to 300
        // down and its lower one 328 to 628.
        const int32_t q = (a.W - 2 * a.bx) / 4, ch = (a.H - 2 * a.by - a.cap) / 2;
        const int32_t r1[4] = {a.L, a.B, a.L + 3 * q, a.T};
        const int32_t r2[4] = {a.L + 2 * a.bx + 3 * q, a.T + ch, a.L + 2 * a.bx + 4 * q, a.T};
        const int32_t r3[4] = {a.L + 2 * a.bx + 3 * q, a.B, a.L + 2 * a.bx + 4 * q, a.T + 2 * a.by + a.cap + ch};
        if (const int32_t e = run.one(0, awLayout3Funcs[0], r1, s, awLayout3Views[0])) return e;
        if (const int32_t e = run.one(1, awLayout3Funcs[1], r2, s, awLayout3Views[1])) return e;
        // The third window takes the second one's scale.
        const double second = T().viewScale[run.wins[1] - 1];
        // Read back only after the second window exists, as its creation may settle on another
        // scale than s. Without a positive scale there, s is kept.
        const int32_t s3 = second > 0 ? std::max<int32_t>(1, static_cast<int32_t>(1.0 / second)) : s;
        if (const int32_t e = run.one(2, awLayout3Funcs[2], r3, s3, awLayout3Views[2])) return e;
        break;
    }
    case 10003:
    case 10004: {
        const bool side = n == 10003;
        lockLayout(side ? 3 : 4);
        const Area a = area();
        const int32_t* funcs = side ? awLayout2HFuncs : awLayout2VFuncs;
        const int32_t* views = side ? awLayout2HViews : awLayout2VViews;
        const int32_t rect[4] = {a.L, a.B, a.R, a.T};
        const auto r1 = tiledRect(2, side ? 3 : 4, 0, rect, a.cap), r2 = tiledRect(2, side ? 3 : 4, 1, rect, a.cap);
        // Side by side the right window may be the partner of the left one;
        // stacked the lower one is made first and the upper may be its partner.
        const int32_t firstSlot = side ? 0 : 1, secondSlot = side ? 1 : 0;
        const auto& rFirst = side ? r1 : r2;
        const auto& rSecond = side ? r2 : r1;
        if (const int32_t e = run.one(firstSlot, funcs[firstSlot], rFirst.data(), s, views[firstSlot])) return e;
        // The number is taken here and not by run.one, because the partner pair and the record
        // need it before the window is made.
        int32_t w = 0;
        if (awgwid(&w) != 0 || w == 0) return kv::fail(1);
        if (funcs[secondSlot] > 1000) {
            setPartner(w, run.wins[static_cast<size_t>(firstSlot)]);
            awPartnerDocked = 1;
            if (run.journal) awRec(15, w, nullptr);
        }
        if (const int32_t e = run.make(secondSlot, w, funcs[secondSlot], rSecond.data(), s, views[secondSlot])) {
            // A pair naming a window that was never made must not remain.
            if (funcs[secondSlot] > 1000) setPartner(0, 0);
            return e;
        }
        break;
    }
    default: break;
    }
    const Area a = area();
    const int32_t rect[4] = {a.L, a.B, a.R, a.T};
    setSplitLines(run.planned, awLayoutCode, rect, a.cap);
    awSwitchToWin(run.made.empty() ? 0 : run.made.front());
    return 0;
}

int32_t oneWindow(Run& run, int32_t s)
{
    lockLayout(5);
    const Area a = area();
    // The bottom edge lies one caption height above the bottom of the area.
    const int32_t rect[4] = {a.L, a.T + a.H - a.cap, a.L + a.W, a.T};
    if (const int32_t e = run.one(0, awLayout1Func, rect, s, awLayout1View)) return e;
    awSwitchToWin(run.made.front());
    return 0;
}

int32_t fullArea(int32_t f, Run& run, int32_t s)
{
    lockLayout(5);
    const Area a = area();
    const int32_t rect[4] = {a.L, a.B, a.R, a.T};
    int32_t w = 0;
    if (awgwid(&w) != 0 || w == 0) return kv::fail(1);
    run.wins[0] = w;
    // Takes the function's default view from its table row, so no view is passed in from the
    // layout tables.
    if (awCreateWinStd(w, f, rect, s) != 0 || !exists(w)) {
        run.wins[0] = 0;
        return kv::fail(2);
    }
    run.made.push_back(w);
    setTiledFrame(w, true);
    awMakePane(w, rect, nullptr);
    return 0;
}

int32_t partnerWindow(int32_t code, Run& run, int32_t s)
{
    // A positive master is an overview already showing, and its number is simply returned. Since
    // made stays empty, awBuildLayout neither records nor closes it.
    if (partnerMaster > 0 && exists(partnerMaster)) {
        run.wins[0] = partnerMaster;
        return 0;
    }
    // A negative master is a hidden overview kept under its negated number; it is shown again
    // instead of being created anew.
    if (partnerMaster < 0 && exists(-partnerMaster)) {
        const int32_t w = -partnerMaster;
        partnerMaster = awPartnerPair[0] = w;
        T().minimised[w - 1] = 0;
        if (kvui::Hwnd frame = T().frameWnd[w - 1]) kvui::showWindow(frame, kvui::SW_SHOWNORMAL);
        awSetWinTitle(w);
        awRefreshWinMenus(w);
        awRedrawWin(w);
        if (awPartnerPair[2] == 0) awShowPartnerRect(w);
        run.wins[0] = w;
        return 0;
    }
    int32_t partner = exists(awCurWin) ? awCurWin : 0;
    // A current window of kind 1 or 2 is not taken as partner; the overview then opens without
    // one.
    if (partner != 0 && (T().kind[partner - 1] == 1 || T().kind[partner - 1] == 2)) partner = 0;
    awPartnerWin = awPartnerPair[1] = partner;
    // Code 1000 takes over the partner's function: both 5 and 1005 lead to 1005. Without a partner
    // it becomes 1001.
    if (code == 1000) {
        const int32_t f = partner != 0 ? T().func[partner - 1] : 0;
        code = partner != 0 ? 1000 + (f > 1000 ? f - 1000 : f) : 1001;
    }
    int32_t w = 0;
    if (awgwid(&w) != 0 || w == 0) return kv::fail(1);
    // A floating overview of 200 x 200 at the top right of the drawing area.
    int32_t cx = 0, cy = 0, cw = 0, chh = 0;
    ajwMdiClientRect(&cx, &cy, &cw, &chh);
    if (cw <= 0) cw = awAreaRight + std::max(awFrameBorderX, 0);
    // With a caption of 20 and a border of 4 the top is at 92 and the bottom at 292; a client
    // width of 1000 puts the sides at 800 and 1000.
    const int32_t y0 = 4 * awChildCaption + 3 * std::max(awFrameBorderY, 0);
    const int32_t rect[4] = {cw - 200, y0 + 200, cw, y0};
    setPartner(w, partner);
    awPartnerDocked = 0;
    if (run.journal) awRec(15, w, nullptr);
    awNewWinScaleMode = 2;
    const int32_t r = awCreateWinStd(w, code, rect, s);
    // Restored before the result is tested, so the failing exit gives it back as well.
    awNewWinScaleMode = run.scaleMode;
    if (r != 0 || !exists(w)) {
        partnerMaster = awPartnerPair[0] = 0;
        return kv::fail(2);
    }
    run.wins[0] = w;
    run.made.push_back(w);
    const int32_t saved = azerr;
    awFitView(w);
    azerr = saved;
    awShowPartnerRect(w);
    return 0;
}

int32_t freeWindow(int32_t code, Run& run, int32_t s, int32_t view, int32_t sheetItem)
{
    const int32_t n = std::abs(code);
    awLayoutCode = 0;
    // While windows are being restored the lock stays as it was found.
    if (WinRestoreMode == 0) awSetArrangeLock(awWinFillFrame);
    int32_t r[4];
    awGetDrawArea(r);
    const int32_t v = view != 0 ? view : awGetWinFlagByte(n);
    // Read after awGetDrawArea, which refreshes the border and caption globals, and that call in
    // turn follows the lock, which decides whether a caption counts.
    const int32_t by = std::max(awFrameBorderY, 0), cap = awChildCaption;
    const bool others = anyOpen();
    // Each new window steps down and right by border plus caption. The test sees the position
    // before the step: with steps of 24 from 56, a window still moves from 200 to 224, and the
    // next one starts again at the area's corner.
    if (!others || awCascadeX > 200) {
        awCascadeX = awAreaLeft;
        awCascadeY = awAreaTop;
    } else {
        awCascadeX += by + cap;
        awCascadeY += by + cap;
    }
    int32_t w = 0;
    if ((WinRestoreMode != 0 ? awgwid2(&w) : awgwid(&w)) != 0 || w == 0) return kv::fail(1);
    const bool sheet = n % 1000 == kSheet;
    // The sheet's view is loaded under the new number before the window exists, and the scale mode
    // is held at 2 for its creation only.
    if (sheet) {
        awLoadViewFromSheet(sheetItem, w);
        awNewWinScaleMode = 2;
    }
    int32_t rect[4] = {r[0], r[1], r[2], r[3]};
    int32_t scale = s;
    // A pending placement overrides both the size mode and the cascade, and is used once.
    if (awPendingPlace[0] != 0) {
        awPendingPlace[0] = 0;
        std::copy(awPendingPlace + 1, awPendingPlace + 5, rect);
        if (awPendingPlace[5] > 0) scale = awPendingPlace[5];
    } else {
        // The right and bottom edges of the drawing area serve here as width and height, and are
        // shifted to the cascade position afterwards. Mode 1 divides first, so 1000 becomes 666.
        switch (awNewWinSizeMode) {
        case 1:
            rect[1] = rect[1] / 3 * 2;
            rect[2] = rect[2] / 3 * 2;
            break;
        case 2:
            rect[1] /= 2;
            rect[2] /= 2;
            break;
        case 3:
            rect[1] = rect[3] + awNewWinHeight + (awWinCaptionOff == 0 ? awWinCaptionHeight : 0);
            rect[2] = rect[0] + awNewWinWidth - std::max(awFrameBorderX, 0);
            break;
        default: break;
        }
        rect[0] = awCascadeX;
        // A height of 300 at cascade position 86, with border 4 and caption 20, ends at 362.
        rect[1] = awCascadeY - by - cap + rect[1];
        rect[2] = rect[2] + awCascadeX;
        rect[3] = awCascadeY;
        rect[1] = std::min(rect[1], awAreaBottom);
        rect[2] = std::min(rect[2], awAreaRight);
        // When other windows are open, the bottom also stays a border and a caption clear of the
        // area's edge.
        if (others) rect[1] = std::min(rect[1], awAreaBottom - by - cap);
    }
    run.wins[0] = w;
    const int32_t created = awCreateWin(w, n, rect, scale, v > 0 ? v : 1);
    if (sheet) awNewWinScaleMode = run.scaleMode;
    if (created != 0 || !exists(w)) {
        run.wins[0] = 0;
        return kv::fail(2);
    }
    run.made.push_back(w);
    // Its frame is captioned with the label and scale the creation stored.
    awSetFrameCaption(w);
    if (code < 0) {
        // Opened maximised.
        T().shownMaximised[w - 1] = 1;
        if (kvui::Hwnd frame = T().frameWnd[w - 1]) S().maximiseFrame(frame, 1);
    }
    return 0;
}

// Every open view window but the partner master closed.
void closeAll()
{
    // The master is negative while the overview is hidden, so the absolute value spares it in both
    // states.
    const int32_t keep = std::abs(partnerMaster);
    for (int32_t w = 1; w <= kWindows; ++w)
        if (exists(w) && T().parentWin[w - 1] <= 0 && w != keep) {
            // The windows are saved with the drawing: closing one changes it.
            m_a4hflg(1);
            awwwdd(w);
        }
}

// Function 12 needs a sheet item, which only freeWindow uses, so a layout naming it is refused.
bool namesSheet(int32_t n)
{
    const auto has = [](const int32_t* f, int count) {
        return std::any_of(f, f + count, [](int32_t g) { return g == kSheet; });
    };
    switch (n) {
    case 10000: return has(awLayout4Funcs, 4);
    case 10001: return has(awLayout3Funcs, 3);
    case 10003: return has(awLayout2HFuncs, 2);
    case 10004: return has(awLayout2VFuncs, 2);
    case 10005: return awLayout1Func == kSheet;
    default: return false;
    }
}

}  // namespace

void resetLayouts()
{
    // These repeat the initial values at the top of the file; change both together.
    const int32_t f4[4] = {1, 6, 2, 2}, v4[4] = {1, 6, 2, 3}, f3[3] = {5, 1, 2};
    std::copy(f4, f4 + 4, awLayout4Funcs);
    std::copy(v4, v4 + 4, awLayout4Views);
    std::copy(f3, f3 + 3, awLayout3Funcs);
    std::copy(f3, f3 + 3, awLayout3Views);
    awLayout2HFuncs[0] = awLayout2HViews[0] = awLayout2VFuncs[0] = awLayout2VViews[0] = 5;
    awLayout2HFuncs[1] = awLayout2HViews[1] = awLayout2VFuncs[1] = awLayout2VViews[1] = 1;
    awLayout1Func = awLayout1View = 5;
    awFrameBorderX = awFrameBorderY = -1;
    awAreaLeft = awAreaTop = 0;
    awAreaWidth = 400;
    awAreaHeight = 300;
    awCascadeX = 56;
    awCascadeY = 86;
    std::fill(std::begin(awPendingPlace), std::end(awPendingPlace), 0);
    awPartnerDocked = 0;
    resetStrips();
}

}  // namespace kv::view

using namespace kv::view;

void awGetDrawArea(int32_t* rect)
{
    if (!rect) return;
    int32_t x = 0, y = 0, width = 0, height = 0;
    ajwMdiClientRect(&x, &y, &width, &height);
    // Only when neither dimension is usable does the main frame's client area stand in.
    if (width <= 0 && height <= 0) {
        if (kvui::Hwnd main = S().mainFrame()) {
            kvui::Rect r;
            kvui::getClientRect(main, &r);
            width = r.width();
            height = r.height();
        }
    }
    int32_t caption = 0, menu = 0, fw = 0, fh = 0;
    ajwFrameMetrics(&caption, &menu, &fw, &fh);
    if (awFrameBorderX != 0) awFrameBorderX = fw;
    if (awFrameBorderY != 0) awFrameBorderY = fh;
    // Under the arrangement lock windows have no caption, so none is reserved at the top.
    awChildCaption = awLayoutLock == 0 ? caption : 0;
    // The order is left, bottom, right, top. For 1000 by 700 with borders of 4 and a caption of 20
    // the result is 4, 696, 996, 24.
    rect[0] = awFrameBorderX;
    rect[1] = height - awFrameBorderY;
    rect[2] = width - awFrameBorderX;
    rect[3] = awFrameBorderY + awChildCaption;
}

int32_t awOpenLayout(int32_t code, int32_t* first, int32_t* event, int32_t* value)
{
    int32_t windows[4] = {};
    const int32_t r = awBuildLayoutPlain(code, windows, event, value);
    if (first) *first = windows[0];
    return r;
}

int32_t awBuildLayoutPlain(int32_t code, int32_t* windows, int32_t* event, int32_t* value)
{
    return awBuildLayout(code, windows, event, value, 0, 0.0, 0);
}

int32_t awBuildLayout(int32_t code, int32_t* windows, int32_t* event, int32_t* value, int32_t sheetItem, double scale,
                      int32_t view)
{
    const int32_t n = std::abs(code);
    // Returned before the guidance, cursor or undo step is touched, so there is nothing to give
    // back.
    if (namesSheet(n)) return 2;
    azmGuidePush();
    kv::view::guideHooks().guideShow(1302);
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    if (cursor != 1) mySetCursorShape(1);
    Run run;
    run.journal = winJournalSuspend == 0;
    if (run.journal) {
        aoSetNoJournal(1);
        // If the step cannot be begun the records are still written, but neither the end nor the
        // abort is called.
        run.open = kv::shell::api().undoBegin("ウィンドウ生成") == 0;
        if (awLayoutCode != 0) awRec(7, 0, nullptr);
    }
    const int32_t oldCode = awLayoutCode;
    if (event) *event = 0;
    if (value) *value = -1;
    const bool partner = n >= 1000 && n <= 1999;
    // Worked out before closeAll, since it may read the scale of the current window, which is
    // about to close.
    const int32_t s = scaleFor(scale);
    // Everything open goes for a layout code, for a maximised window, or when a layout is being
    // left. Code 3 with no layout active keeps the other windows; with layout 2 active it closes
    // them.
    if (WinRestoreMode == 0 && !partner && (code >= 10000 || awLayoutCode != 0 || code < 0)) closeAll();
    const bool fixed = n >= 10000 && n <= 10004;
    run.planned = n == 10000 ? 4 : n == 10001 ? 3 : n == 10003 || n == 10004 ? 2 : 1;
    if (fixed) {
        static const char kCaption[] = "ウィンドウをオープンしています...";
        S().progressBegin(kCaption, static_cast<int32_t>(sizeof kCaption - 1), 0, run.planned, 0);
    }

    int32_t result = 0;
    if (fixed) result = fixedLayout(n, run, s);
    else if (n == 10005) result = oneWindow(run, s);
    else if (n > 20000 && n < 21000) result = fullArea(n - 20000, run, s);
    else if (partner) result = partnerWindow(n, run, s);
    else if (n >= 1 && n <= 999) result = freeWindow(code, run, s, view, sheetItem);
    else result = kv::fail(2);

    // An overview shown again made no window, so it is not recorded.
    if (result == 0 && !run.made.empty() && run.journal) {
        // A window opened is as much a change of the drawing's screen as
        // one closed, whichever command opened it.
        m_a4hflg(1);
        // The old layout code is recorded ahead of the windows, and record 8 follows them; keep
        // that order.
        if (awLayoutCode != oldCode) awRec(6, oldCode, nullptr);
        for (const int32_t w : run.wins)
            if (w != 0 && exists(w)) {
                awRec(1, w, nullptr);
                aodelw(w, 1);
            }
        if (awLayoutCode != 0) awRec(8, 0, nullptr);
        if (run.open) kv::shell::api().undoEnd();
        // Keeps the abort further down from running on a finished step.
        run.open = false;
    }
    if (result != 0) {
        // Also clears the slots, so the caller gets zeros for a failed layout.
        run.unmake();
        // The arrangement goes back with the step: aborting it brings back
        // what the layout closed first.
        if (!partner && awLayoutCode != oldCode && WinRestoreMode == 0) {
            awSetArrangeLock(oldCode != 0 ? 1 : awWinFillFrame);
            awLayoutCode = oldCode;
        }
    }
    // A restore keeps the layout code it started with, even after success.
    if (WinRestoreMode != 0) awLayoutCode = oldCode;
    const int32_t first = run.made.empty() ? 0 : run.made.front();
    if (exists(first) && T().canvasWnd[first - 1]) ajwSendMove(T().canvasWnd[first - 1]);
    // A step still open here belongs to a run that failed or made no window.
    if (run.open) kv::shell::api().undoAbort();
    if (run.journal) aoSetNoJournal(0);
    if (cursor != 1) mySetCursorShape(cursor);
    azmGuideClear();
    azmGuidePop();
    // Dropped even if no builder used it, or a later opening would pick it up.
    awPendingPlace[0] = 0;
    if (fixed) S().progressEnd();
    // All four slots are copied whatever the code, so the caller's array must hold four.
    if (windows) std::copy(run.wins.begin(), run.wins.end(), windows);
    return result;
}

int32_t awGetWinFlagByte(int32_t f)
{
    // Functions outside 1 to 14 give 0, which freeWindow turns into view 1.
    const FunctionRow* row = f >= 1 && f <= 14 ? functionRow(f) : nullptr;
    return row ? row->base : 0;
}

void awSetFuncViewClass(int32_t f, int32_t v)
{
    // Only the low byte is stored: 0x103 becomes 3.
    if (f >= 1 && f <= 14) setFunctionDefaultView(f, v & 0xFF);
}

int32_t awCreateWinStd(int32_t n, int32_t f, const int32_t* rect, int32_t scale)
{
    // The row is looked up without sign and thousands, so 1005 uses row 5, but awCreateWin
    // receives f unchanged.
    const FunctionRow* row = functionRow(std::abs(f) % 1000);
    if (!row) return kv::fail(2);
    return awCreateWin(n, f, rect, scale, row->base);
}

void awSetArrangeLock(int32_t flag) { awSetMultiMode(flag); }

void awPlaceWinRect(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, int32_t mode)
{
    awMoveWin(n, x, y, width, height, mode);
}
