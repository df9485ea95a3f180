// The window-function panel (sub-window 299), synonym-window deletion, the
// release helpers of a deleted window and the partner pick.
//
// Invariants
//  - The panel is closed and awViewCommandBusy (viewBusy) cleared on every
//    exit of awFuncPanel; the function change itself runs later, from the
//    queued "AWCFID" command.
//  - A synonym window's deletion is one undo step whose window journal
//    record holds its whole view record, so undo makes it again and redo
//    deletes it through the same routine.
#include "view/funcpanel.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cmdlang/levels.h"
#include "../internal.h"
#include "forms/guidance.h"
#include "graphics/render.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "view/background.h"
#include "view/clones.h"
#include "view/create.h"
#include "view/dispjournal.h"
#include "view/drawmode.h"
#include "view/glbind.h"
#include "view/gridslots.h"
#include "view/history.h"
#include "view/journal.h"
#include "view/layout.h"
#include "view/limits.h"
#include "view/overlayhooks.h"
#include "view/props.h"
#include "view/reader.h"
#include "view/removal.h"
#include "view/strip2.h"
#include "view/switch.h"
#include "view/table.h"
#include "view/toolkithooks.h"
#include "view/workplane.h"
#include "window/events.h"
#include "window/winops.h"
#include "shell/api.h"

namespace kv::view {
namespace {

constexpr int32_t kSheetFunction = 12;
constexpr int32_t kPanel = 299;
constexpr int32_t kSheetItem = 11;
constexpr int32_t kEsc = 27;

// Item (1..12) to function and to the standard view of an elevation; 0 none.
constexpr std::array<int32_t, 13> kItemToFunc{0, 6, 5, 1, 13, 2, 2, 2, 2, 14, 9, 12, 0};
constexpr std::array<int32_t, 13> kItemToView{0, 0, 0, 0, 0, 2, 3, 8, 7, 0, 0, 0, 0};
// Function (1..14) to the item that shows it; 0 none.
constexpr std::array<int32_t, 15> kFuncToItem{0, 3, 5, 5, 0, 2, 1, 5, 5, 10, 10, 0, 11, 4, 9};

// A model view that is neither attached, a sheet window nor the master.
bool partnerCandidate(int32_t w)
{
    if (!exists(w) || w == partnerMaster || w == awPartnerPair[0]) return false;
    const WindowTable& t = T();
    return (t.kind[w - 1] == 3 || t.kind[w - 1] == 4) && t.parentWin[w - 1] == 0 &&
           t.func[w - 1] % 1000 != kSheetFunction;
}

// The elevation item (5..8) whose standard view looks most nearly along
// window n's camera, turning about the vertical.
int32_t elevationItem(int32_t n)
{
    const auto& frame = T().viewFrame[n - 1];
    const double up[3] = {0, 0, 1};
    int32_t best = 5;
    double smallest = 0;
    for (int32_t item = 5; item <= 8; ++item) {
        const DefaultView* v = defaultView(kItemToView[static_cast<size_t>(item)]);
        double angle = 0;
        if (!v || m_a6vag3v(frame.data() + 9, v->frame.data() + 9, up, &angle) != 0) continue;
        if (angle > M_PI) angle -= 2 * M_PI;
        angle = std::fabs(angle);
        if (angle < M_PI / 4) return item;
        if (item == 5 || angle < smallest) {
            smallest = angle;
            best = item;
        }
    }
    return best;
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

int32_t awFuncToItem(int32_t f)
{
    f %= 1000;
    return f >= 1 && f <= 14 ? kFuncToItem[static_cast<size_t>(f)] : 0;
}

int32_t awItemToFunc(int32_t item) { return item >= 1 && item <= 12 ? kItemToFunc[static_cast<size_t>(item)] : 0; }

int32_t awItemToView(int32_t item) { return item >= 1 && item <= 12 ? kItemToView[static_cast<size_t>(item)] : 0; }

int32_t awFuncPanelItem(int32_t n)
{
    if (!exists(n)) return 0;
    const int32_t item = awFuncToItem(T().func[n - 1]);
    return item == 5 ? elevationItem(n) : item;
}

int32_t awFuncPanel(int32_t* source, int32_t* event, double* point)
{
    if (!source || !event || S().rotationRunning() != 0) return 0;
    const int32_t n = std::abs(*source);
    if (!exists(n)) return 0;
    viewBusy = 1;
    const int i = n - 1;
    bool opened = false;
    const auto close = [&](int32_t status) {
        if (opened) S().panelClose(kPanel);
        opened = false;
        viewBusy = 0;
        return status == 0 ? 0 : kv::fail(status);
    };
    const auto passOn = [&](int32_t from, int32_t e, const double* p) {
        *source = from;
        *event = e;
        if (point) std::copy(p, p + 3, point);
        return close(0);
    };
    // At the mouse for the popup's command, else on the picture's lower edge at the strip.
    int32_t pos[2] = {0, 0};
    if (awCmdFromPopup == 1) {
        int32_t pane = 0;
        S().eventPos(400 + n, &pane, &pos[0], &pos[1]);
        pos[0] -= 10;
        pos[1] -= 10;
    } else {
        int32_t height = 0, width = 0, panelHeight = 0;
        awStripItemPos(n, &pos[0], &height);
        S().panelSize(kPanel, &width, &panelHeight);
        pos[1] = clientHeight(n) - panelHeight;
    }
    if (kvui::Hwnd canvas = T().canvasWnd[i]) ajwClientToScreen(canvas, pos, 1, pos);
    if (S().panelMove(kPanel, pos[0], pos[1]) != 0) return close(2);
    if (S().panelOpen(kPanel) != 0) {
        S().panelClose(kPanel);
        return close(3);
    }
    opened = true;
    const int32_t chosen = awFuncPanelItem(n);
    if (chosen != 0) S().panelInvertCell(kPanel, 1, chosen, 1, 1);

    int32_t item = 0;
    for (;;) {
        kv::view::guideHooks().guideShow(3136);
        int32_t from = 0, e = 0;
        double p[3] = {0, 0, 0};
        awMenuInput(&from, &e, p);
        int32_t key = 0;
        if (e == 30) {
            myEventValue(&key);
            if (key == kEsc) e = 3;
        }
        if (e == 999) return passOn(from, e, p);
        if (e == -1 || e == 10) continue;
        if (e == 7 || e == 3) {
            *event = -1;
            return close(0);
        }
        if (from < 0) continue;
        if (from != kPanel) return passOn(from, e, p);
        if (e == 15 || (e == 30 && key == 13)) {
            *event = -1;
            return close(0);
        }
        if (e != 1) continue;
        int32_t sub = 0, pane = 0, f = 0, row = 0, column = 0;
        S().panelEventCell(&sub, &pane, &f, &row, &column);
        if (sub != kPanel) {
            *event = -1;
            return close(3);
        }
        if (pane != 1 || row != 1 || column != 1 || f < 1 || f > kSheetItem) continue;
        item = f;
        break;
    }

    int32_t sheet = 0;
    if (item == kSheetItem) {
        if (n == awResizeWin) {
            static const char kRefused[] = "シノニムウィンドウの場合、シートは選択できません。";
            kv::view::dialogHooks().askBox(kRefused, static_cast<int32_t>(sizeof kRefused - 1), 2, 1);
            *event = -1;
            return close(0);
        }
        close(0);
        viewBusy = 1;
        if (S().cwSheetListWindow(source, event, &sheet) != 0) {
            *event = -1;
            return close(0);
        }
        if (sheet == 0) return close(0);
        if (sheet == T().sheetView[i]) {
            *event = -1;
            return close(0);
        }
    } else {
        if (item == chosen) {
            *event = -1;
            return close(0);
        }
        close(0);
        viewBusy = 1;
    }
    const int32_t func = kItemToFunc[static_cast<size_t>(item)];
    if (func == 2) awSetFuncViewClass(2, kItemToView[static_cast<size_t>(item)]);
    char text[64];
    const int length = std::snprintf(text, sizeof text, "AWCFID %ld, %ld, %ld;", static_cast<long>(n),
                                     static_cast<long>(func), static_cast<long>(sheet));
    acQueueCommandText(text, length);
    *event = 999;
    return close(0);
}

void awFreeWinLists(int32_t n)
{
    const int i = slotOf(n);
    if (i < 0) return;
    int32_t& list = T().backList[i];
    int32_t& texture = T().backTex[i];
    if (list == 0 && texture == 0 && T().backTexObject[i] == 0) return;
    if (exists(n)) awSelectGL(n, 0);
    awDropBackTexture(n);
    if (list != 0) ajDeleteLists(&list, 1);
    // A negative texture is an image's list (a number of the recyclable
    // range); a positive one names a record.
    if (texture < 0) ajDeleteLists(&texture, 1);
    list = texture = 0;
}

int32_t awFindWinOnSheet(int32_t a)
{
    if (a <= 0) return 0;
    for (int32_t w = 1; w <= kWindows; ++w)
        if (T().subViewState[w - 1] == static_cast<int8_t>(a)) return w;
    return 0;
}

void awSetWinOnSheet(int32_t n, int32_t a)
{
    const int i = slotOf(n);
    if (i >= 0) T().subViewState[i] = static_cast<int8_t>(a & 0xFF);
}

int32_t awDeleteSynonymWin(int32_t n)
{
    const int i = slotOf(n);
    if (i < 0 || !exists(n) || T().parentWin[i] == 0) return 1;
    if (winJournalSuspend == 0) {
        const bool open = kv::shell::api().undoBegin("シノニムウィンドウ削除") == 0;
        awJournal(5, n);
        aodelw(n, 1);
        if (open) kv::shell::api().undoEnd();
    }
    awSetDrawMode(n, 3);
    aoDropHiddenLists(n);
    // Its element index goes with it: left behind, the next window opened
    // under this number would find the entries and take their sets, whose
    // display lists went with this window's context, as already built.
    awClearWinDisplays(n);
    awFreeWinLists(n);
    WindowTable& t = T();
    t.clipMode[i] = 0;
    t.clipRect[i] = {};
    t.clipWords[i] = {};
    t.hideRegion[i].clear();
    ++t.viewSerial[i];
    if (awMenuWin == n) awMenuWin = 0;
    {
        const int32_t suspend = winJournalSuspend;
        winJournalSuspend = 1;
        awClearLimitBoxes(n);
        winJournalSuspend = suspend;
    }
    // What the view core keeps of it: overlays, context, properties, slot.
    overlayHooks().aodet1(n);
    awFreeWinGL(n);
    awFreeWinProps(n);
    bumpReuseCount(n);
    awUnregisterWin(n);
    return 0;
}

void awReleaseWinDisplay(int32_t n) { awCloseWinDisplay(n); }

void awPickPartnerWin(int32_t* source, int32_t* event, double* point)
{
    viewBusy = 1;
    awPartnerPair[3] = 1;
    kv::view::guideHooks().guideShow(5201);
    int32_t picked = 0;
    for (;;) {
        awMenuInput(source, event, point);
        const int32_t e = *event;
        if (e == 999) break;
        if (e == 3) {
            *event = -1;
            break;
        }
        if ((e == 1 || e == 7) && *source < 0 && partnerCandidate(-*source)) {
            picked = -*source;
            break;
        }
    }
    if (picked != 0) {
        awPartnerPair[1] = picked;
        const int32_t master = awPartnerPair[0] != 0 ? awPartnerPair[0] : partnerMaster;
        if (master != 0) {
            awShowPartnerRect(master);
            awRefreshWinTitle(master);
        }
        *event = -1;
    }
    azmGuideClear();
    viewBusy = 0;
    awPartnerPair[3] = 0;
}
