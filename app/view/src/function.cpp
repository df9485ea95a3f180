// Changing a view window's function.
//
// Invariants
//  - An in-place change keeps the window's frame, GL context and display
//    lists; a rebuild keeps its number and placement.
//  - Journaling is suspended only by whoever found it off, and switched
//    back on by that same caller (nested rebuilds and undo replay record
//    nothing).
//  - A model view rebuilt as a model view gets its displayed elements back,
//    or is not rebuilt at all.
#include "view/displayhooks.h"
#include "view/function.h"

#include <vector>

#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "view/keyset.h"
#include "view/boxcache.h"
#include "view/create.h"
#include "view/cursor.h"
#include "view/dispjournal.h"
#include "view/drawmode.h"
#include "view/fitzoom.h"
#include "view/glbind.h"
#include "view/highlight.h"
#include "view/removal.h"
#include "view/sheetmenu.h"
#include "view/strip.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/viewpanel.h"
#include "view/windowophooks.h"
#include "window/modal.h"
#include "shell/api.h"

namespace kv::view {
namespace {

constexpr int32_t kTitleBar = 18;
constexpr int32_t kFree3dGroup = 1;
constexpr int32_t kMaxIndexEntries = 1 << 20;

// Sets winJournalSuspend for its lifetime when it was 0.
class JournalSuspended {
public:
    JournalSuspended() : set_(winJournalSuspend == 0)
    {
        if (set_) winJournalSuspend = 1;
    }
    ~JournalSuspended()
    {
        if (set_) winJournalSuspend = 0;
    }
    JournalSuspended(const JournalSuspended&) = delete;
    JournalSuspended& operator=(const JournalSuspended&) = delete;

private:
    bool set_;
};

int32_t defaultKind(int32_t f) { return functionRow(f)->kind; }

// The frame area (left, bottom, right, top - 18) the window is reopened in.
std::array<int32_t, 4> placementOf(int32_t n)
{
    const int i = n - 1;
    const int32_t s = T().parentWin[i];
    if (s == 0) {
        const auto& r = T().clientRect[i];
        return {r[0], r[1], r[2], r[3] - kTitleBar};
    }
    const auto& p = T().subViewPlacement[i];
    const double corners[6] = {p[0], p[1], 0, p[2], p[3], 0};
    int32_t px[4];
    awViewToPixels(s, corners, 2, px);
    return {px[0], px[1], px[2], px[3] - kTitleBar};
}

// The view definition of f, keeping view option 5 and the drawing scale
// ratio; the viewpoint too when asked.
void applyFunction(int32_t n, int32_t f, bool keepViewpoint)
{
    const int i = n - 1;
    const FunctionRow* row = functionRow(f);
    const DefaultView* base = defaultView(row->base);
    const int32_t surface = T().viewOptions[i][5];
    T().func[i] = f;
    T().viewOptions[i] = row->options;
    T().viewOptions[i][5] = surface;
    if (!keepViewpoint) {
        T().viewFrame[i] = base->frame;
        T().viewTarget[i] = base->target;
    }
    awBuildProjection(n);
}

void changeInPlace(int32_t n, int32_t old, int32_t f)
{
    awMenuRemoveWin(n);
    awMenuAddWin(n);
    const bool keep = functionRow(old)->group == kFree3dGroup && functionRow(f)->group == kFree3dGroup;
    applyFunction(n, f, keep);
    awSetWinTitle(n);
    awLoadViewMatrices(n);
    awResetWinMarks(n);
    awDropOverlayMarks(n);
    awResetGridAndPlane(n);
    awRestoreLimitBox(n);
    awtdsp(n);
    awUpdatePopups(n);
    const bool perspectives = (old == 5 || old == 6) && (f == 5 || f == 6);
    if (!perspectives) aoDropHiddenLists(n);
    JournalSuspended suspended;
    awRefreshAfterView(n, 2);
    awMenuRemoveWin(n);
    awMenuAddWin(n);
    S().sheetFunctionLabel(n);
}

int32_t rebuild(int32_t n, int32_t old, int32_t f, int32_t sheet)
{
    const int i = n - 1;
    const int32_t fKind = defaultKind(f);
    const std::array<int32_t, 4> placement = placementOf(n);
    double scale = old == 12 || T().viewOptions[i][0] == 2 ? 200.0 : 1.0 / T().viewScale[i];

    std::vector<int32_t> saved;
    const bool keepElements = T().kind[i] == 3 && fKind == 3;
    if (keepElements) {
        int32_t count = 0;
        saved.resize(5 * 4096);
        int32_t status = displayListHooks().readElemIndex(n, saved.data(), 4096, &count);
        if (status == 1 && count <= kMaxIndexEntries) {  // more than fit: read them all
            saved.resize(5 * static_cast<size_t>(count));
            status = displayListHooks().readElemIndex(n, saved.data(), count, &count);
        }
        if (status != 0) return kv::fail(10);
        saved.resize(5 * static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k) saved[5 * k + 2] &= 0xFFFF;
    }
    if (winJournalSuspend == 0 && defaultKind(old) != fKind && (defaultKind(old) == 1 || fKind == 1))
        T().styleByte[i] = 0;
    const int32_t redraw = S().setRedrawSuspend(1);
    if (T().kind[i] == 1) S().detachSheetViews(n);
    {
        JournalSuspended suspended;
        const int32_t busy = viewBusy;
        viewBusy = 2;
        windowOpHooks().closeWindow(n);
        awSelectGL(0, 0);
        viewBusy = busy;
    }
    if (fKind == 1) {
        awLoadViewFromSheet(sheet, n);
        if (T().awWinScaleDen[i] > 0) scale = 1.0 / T().awWinScaleDen[i];
    }
    int32_t opened = 0;
    {
        JournalSuspended suspended;
        const int32_t mode = keepElements ? aoSetElemIndexMode(2) : 0;
        opened = windowOpHooks().openWindowAs(n, f, placement.data(), scale);
        if (keepElements) aoSetElemIndexMode(mode);
    }
    if (opened == 0 && fKind == 1) {
        // Opening started the window's slot afresh, dropping the sheet's
        // view record loaded for the scale: it is bound again, and what the
        // sheet shows (its paper frame, the views' range frames) entered
        // with it, as a sheet window opened from the sheet menu has them.
        awLoadViewFromSheet(sheet, n);
        if (T().awWinScaleDen[i] > 0) T().viewScale[i] = 1.0 / T().awWinScaleDen[i];
        T().sheetNo[i] = sheet;
        S().B0SKHJ(n);
        awAttachSheetViews(sheet, n);
        windowOpHooks().fitView(n);
        awSetSheetWinTitle(n);
        S().updateSheetEntries(4, n, sheet, 1);
    }
    if (opened == 0 && keepElements) {
        displayListHooks().registerElemIndex(n, saved.data(), static_cast<int32_t>(saved.size() / 5));
        JournalSuspended suspended;
        awRefreshAfterView(n, 1);
    }
    S().setRedrawSuspend(redraw);
    return opened == 0 ? 0 : kv::fail(opened);
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

int32_t awcfid(int32_t n, int32_t f, int32_t sheet)
{
    if (!exists(n) || !functionRow(f)) return kv::fail(2);
    const int i = n - 1;
    const int32_t highlight = aoSetHighlightSuspend(1);
    kv::WorkLevel level("awcfid");
    const int32_t old = T().func[i];
    int32_t status = 0;
    const bool same = f == old && defaultKind(f) != 1 && old != 2;
    const bool subToSheet = T().parentWin[i] != 0 && f == 12;
    if (!same && !subToSheet && functionRow(old)) {
        if (winJournalSuspend == 0 && (winJournalFlags & 1) == 0) {
            const int32_t opened = kv::shell::api().undoBegin("ウィンドウ機能変更");
            S().journalWindow(2, n, old, T().sheetNo[i]);
            if (f == 12 || old == 12) aodelw(n, 1);
            if (opened == 0) kv::shell::api().undoEnd();
        }
        const int32_t fDim = functionRow(f)->options[1];
        const int32_t dim = T().viewOptions[i][1];
        const bool rebuilds =
            fDim != dim || defaultKind(f) == 1 || defaultKind(old) == 1 || (dim == 2 && T().kind[i] != defaultKind(f));
        if (rebuilds) status = rebuild(n, old, f, sheet);
        else changeInPlace(n, old, f);
    }
    awReshowViewPanel();
    aoSetHighlightSuspend(highlight);
    return status;
}

int32_t awChangeWinFunction(int32_t n, int32_t f, int32_t sheet)
{
    if (!exists(n)) return kv::fail(2);
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    int32_t mode = 0;
    awGetDrawMode(n, &mode);
    if (mode == 0) awSetDrawMode(n, 1);
    if (T().viewOptions[n - 1][5] > 2) T().viewOptions[n - 1][5] = 2;
    const bool journal = (winJournalFlags & 1) == 0;
    const int32_t opened = journal ? kv::shell::api().undoBegin("ウィンドウ機能変更") : 1;
    const int32_t status = awcfid(n, f, sheet);
    if (exists(n)) awtdsp(n);
    if (opened == 0) {
        if (status == 0) kv::shell::api().undoEnd();
        else kv::shell::api().undoAbort();
    }
    if (mode == 0 && exists(n)) awSetDrawMode(n, 0);
    mySetCursorShape(cursor);
    if (exists(n)) {
        ++T().redrawCount[n - 1];
        aoBoxCacheDrop(n);
    }
    return status;
}

int32_t awChangeFuncNotSheet(int32_t n, int32_t f)
{
    const FunctionRow* row = functionRow(f);
    if (!row || row->kind == 1) return 0;
    return awcfid(n, f, 0);
}
