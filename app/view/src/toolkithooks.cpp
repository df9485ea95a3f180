// The real routines behind the view's toolkit seams.
#include "view/toolkithooks.h"

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/imageread.h"
#include "forms/imagewrite.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwaz/latebound.h"
#include "kvui/window.h"
#include "view/strip2.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/winops.h"

namespace kv::view {

namespace {

// Waits, then takes one pending left press: 1 when it lay on "XSTOP".
int32_t walkPause(int32_t milliseconds)
{
    // Zero or a negative time skips the wait but still checks for a press.
    if (milliseconds > 0) ajwSleep(milliseconds);
    myFlushButtonUp(0, 0);
    kvui::Msg msg;
    // The null window accepts a press on any window of this thread, and PM_REMOVE takes it off the
    // queue even when it lies elsewhere, so such a click is used up by the pause. At most one
    // press is read each time.
    if (!kvui::peekMessage(&msg, nullptr, kvui::WM_LBUTTONDOWN, kvui::WM_LBUTTONDOWN, kvui::PM_REMOVE)) return 0;
    // Each half is cast to a signed 16-bit value so that a point left of or above the window stays
    // negative: 0xfff6 is -10, not 65526.
    const auto x = static_cast<int16_t>(msg.lParam & 0xffff), y = static_cast<int16_t>((msg.lParam >> 16) & 0xffff);
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxPointToCell(msg.hwnd, x, y, &n, &p, &f, &row, &column);
    return n == kWalkPanelSub && p == 1 && f == 1 && row == 1 && column == 4 ? 1 : 0;
}

// The entries are matched to the hook members by position alone, so a member added or moved in the
// struct needs the same change here and in the other sets below.
const WalkPanelHooks kRealWalkPanel = {
    [](int32_t x, int32_t y) -> int32_t {
        // Moved before it is opened, so that the panel comes up at the requested place.
        bxMoveWindow(kWalkPanelSub, x, y);
        return bxhopn(kWalkPanelSub, 0) != 0 ? 1 : 0;
    },
    [](int32_t pane) -> int32_t { return bxCreatePaneWindow(kWalkPanelSub, pane) != 0 ? 1 : 0; },
    [](int32_t pane) { bxscls(kWalkPanelSub, pane); },
    [](const int32_t* record) { bxDrawnBarPaintH(kWalkPanelSub, 2, record); },
    [](int32_t field, int32_t event, int32_t* record) {
        return bxDrawnBarTrackH(kWalkPanelSub, 2, field, event, record);
    },
    walkPause,
};
// The live copy, which starts out equal to the real set. Callers reach it through
// walkPanelHooks(), whose reference shows a later installation as well.
WalkPanelHooks gWalkPanel = kRealWalkPanel;

kvui::Hwnd control(int32_t sub, int32_t pane, int32_t field)
{
    // Stays null if the lookup writes nothing, and the check box routines below test for that
    // before touching the control.
    kvui::Hwnd handle = nullptr;
    bxControlHandle(sub, pane, field, &handle);
    return handle;
}

const DialogHooks kRealDialog = {
    [](const char* text, int32_t length, int32_t icon, int32_t buttons) -> int32_t {
        // Preset so that a box which delivers no answer is reported as kNoBoxAnswer and not as
        // some button.
        int32_t answer = kNoBoxAnswer;
        myMessageBox(text, length, icon, buttons, 1, &answer);
        return answer;
    },
    [](int32_t sub, int32_t pane, int32_t field, char* out, int32_t capacity, int32_t* length) {
        bxGetControlText(sub, pane, field, out, capacity, length);
    },
    [](int32_t sub, int32_t pane, int32_t field, const char* text, int32_t length) {
        // The length is passed a second time where the shorter form below passes a separate limit,
        // so here the limit always equals the given text.
        bxSetFieldText(sub, pane, field, text, length, length);
    },
    [](int32_t sub, int32_t pane, int32_t field) { bxFocusControl(sub, pane, field, 1); },
    [](int32_t sub, int32_t pane, const char* text, int32_t length, int32_t limit) {
        bxSetFieldText(sub, pane, 1, text, length, limit);
    },
    [](int32_t sub, int32_t pane, char* out, int32_t capacity, int32_t* length) -> int32_t {
        // The field is fixed at 1, as in the matching set and focus routines, and the result is 0
        // whatever was read.
        bxGetControlText(sub, pane, 1, out, capacity, length);
        return 0;
    },
    [](int32_t sub, int32_t pane) { bxFocusControl(sub, pane, 1, 1); },
    [](int32_t sub) -> int32_t {
        int32_t n = 0, p = 0, f = 0;
        bxFocusField(&n, &p, &f);
        // Focus in another sub-window is reported as 0, just like no pane at all.
        return n == sub ? p : 0;
    },
    [](int32_t sub, int32_t pane, int32_t field, const char* caption, int32_t checked) {
        // Caption and check mark are set together, and both are skipped when the control has no
        // handle.
        if (kvui::Hwnd box = control(sub, pane, field)) {
            mySetWindowText(box, caption);
            myButtonSetCheck(box, checked != 0 ? 1 : 0);
        }
    },
    [](int32_t sub, int32_t pane, int32_t field) -> int32_t {
        // A missing box therefore reads as unchecked.
        int32_t checked = 0;
        if (kvui::Hwnd box = control(sub, pane, field)) myButtonGetCheck(box, &checked);
        return checked != 0 ? 1 : 0;
    },
    [](int32_t* sub, int32_t* pane, int32_t* field) {
        kvui::Hwnd handle = nullptr;
        myEventControl(&handle);
        *sub = *pane = *field = 0;
        // With no control behind the event the three outputs keep the zeros set just above, so a
        // caller never sees values from an earlier event.
        if (handle) bxFindControl(handle, sub, pane, field);
    },
    [](int32_t* sub, int32_t* x, int32_t* y) {
        // The pane is fetched only because bxEventPos delivers it; the hook passes on just the
        // sub-window and the point.
        int32_t pane = 0;
        bxEventPos(sub, &pane, x, y);
    },
};
DialogHooks gDialog = kRealDialog;

// The information call goes through a lambda because biImageInfo has a second argument the hook
// lacks, filled here with null. The other three are used directly.
const ImageHooks kRealImages = {
    [](const char* path, int32_t* width, int32_t* height, int32_t* bits, int32_t* rowBytes,
       int32_t* dibBytes) -> int32_t { return ::biImageInfo(path, nullptr, width, height, bits, rowBytes, dibBytes); },
    ::biReadImage,
    ::biSaveImageByExt,
    ::bifsav,
};
ImageHooks gImages = kRealImages;

const GuideHooks kRealGuide = {azmGuideText, azmGuideSetShow};
GuideHooks gGuide = kRealGuide;

// pullProgram is wrapped so that the hook is a plain call without arguments or result.
const HostHooks kRealHost = {findProgram, pushProgram, [] { pullProgram(); }, nextCommand};
HostHooks gHost = kRealHost;

const StripPopupHooks kRealStripPopup = {awPopupMenu};
StripPopupHooks gStripPopup = kRealStripPopup;

}  // namespace

const WalkPanelHooks& walkPanelHooks() { return gWalkPanel; }
// Both the caller's set and the real one go to kv::lateInstall, which writes the live copy. The
// setters below follow the same pattern, each with its own pair.
void setWalkPanelHooks(const WalkPanelHooks* hooks) { kv::lateInstall(gWalkPanel, hooks, kRealWalkPanel); }

const DialogHooks& dialogHooks() { return gDialog; }
void setDialogHooks(const DialogHooks* hooks) { kv::lateInstall(gDialog, hooks, kRealDialog); }

const ImageHooks& imageHooks() { return gImages; }
void setImageHooks(const ImageHooks* hooks) { kv::lateInstall(gImages, hooks, kRealImages); }

const GuideHooks& guideHooks() { return gGuide; }
void setGuideHooks(const GuideHooks* hooks) { kv::lateInstall(gGuide, hooks, kRealGuide); }

const HostHooks& hostHooks() { return gHost; }
void setHostHooks(const HostHooks* hooks) { kv::lateInstall(gHost, hooks, kRealHost); }

const StripPopupHooks& stripPopupHooks() { return gStripPopup; }
void setStripPopupHooks(const StripPopupHooks* hooks) { kv::lateInstall(gStripPopup, hooks, kRealStripPopup); }

void resetToolkitHooks()
{
    // resetAll relies on this to leave no installed set behind, so a new hook set needs its own
    // line here.
    setWalkPanelHooks(nullptr);
    setDialogHooks(nullptr);
    setImageHooks(nullptr);
    setGuideHooks(nullptr);
    setHostHooks(nullptr);
    setStripPopupHooks(nullptr);
}

}  // namespace kv::view
