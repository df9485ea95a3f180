// The view event reader.
//
// Invariants
//  - The key-repeat switch of the event pump is changed for one wait only
//    and given back at once.
//  - A held arrow key queues one step per repeat; a repeat whose key is no
//    longer down is dropped, so a release stops the scrolling at once.
//  - Only this reader queues "FDROP;".
#include "view/reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "cmdlang/levels.h"
#include "cmdlang/varstore.h"
#include "forms/opening.h"
#include "hlwaz/latebound.h"
#include "hlwaz/numtext.h"
#include "internal.h"
#include "kvui/window.h"
#include "materials/api.h"
#include "menus/menuwin.h"
#include "menus/scripts.h"
#include "view/gesture.h"
#include "view/placeswitch.h"
#include "view/strip2.h"
#include "view/tiling.h"
#include "view/transform.h"
#include "view/planepanel.h"
#include "view/resize.h"
#include "view/switch.h"
#include "view/toolkithooks.h"
#include "view/viewmemory.h"
#include "view/windowophooks.h"
#include "window/events.h"
#include "window/tables.h"
#include "window/winops.h"
#include "view/winhooks.h"
#include "window/frames.h"

int32_t popupAtCursor = 0;

namespace kv::view {
namespace {

int32_t shortcutKeys = 1;
int32_t arrowRepeat = 0;
bool taken = false;
int32_t mainSubWin = 0;
int32_t mainFrameKind = 0;

constexpr std::array<int32_t, 14> kPlanFlags = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};

bool viewSource(int32_t source) { return source >= 401 && source <= 500; }

// A text variable of the command language without its trailing blanks;
// empty when it does not exist.
std::string textVariable(const char* name)
{
    char* address = nullptr;
    int32_t length = 0;
    if (acTextVariableAddress(name, &address, &length) != 0 || !address || length <= 0) return {};
    std::string text(address, length);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

void runCloseItem()
{
    std::string menu = textVariable("ZMENUE1"), item = textVariable("ZMENUE2");
    if (menu.empty()) menu = "ファイル";
    if (item.empty()) item = "終了";
    bnRunItemNamed(menu.data(), static_cast<int32_t>(menu.size()), item.data(), static_cast<int32_t>(item.size()));
}

void moveNoticeToAll()
{
    int32_t list[100], count = 0, cursor = 0;
    do {
        awEnumWins13(list, 100, &count, &cursor);
        for (int32_t i = 0; i < count; ++i) ajwSendMove(T().canvasWnd[list[i] - 1]);
    } while (cursor != 0 && count > 0);
}

enum class Next { Cycle, Wait, Done };

// An arrow key scrolls by this part of the window.
constexpr double kArrowStep = 0.02;

// The arrow keys queue a step scroll of the current window.
Next arrowKey(int32_t key, int32_t* event)
{
    static constexpr const char* kPrefix[] = {"AWSCR2 4, ", "AWSCR2 1, ", "AWSCR2 3, ", "AWSCR2 2, "};
    char field[16] = {};
    int32_t count = 0;
    m_aaftoa(kArrowStep, 10, 3, field, &count);
    std::string text = kPrefix[key - 431];
    text.append(field, std::clamp<int32_t>(count, 0, 10));
    text += ';';
    acQueueCommandText(text.data(), static_cast<int32_t>(text.size()));
    arrowRepeat = 1;
    *event = 999;
    return Next::Done;
}

Next keyEvent(int32_t* source, int32_t* event)
{
    int32_t key = 0;
    myEventValue(&key);
    if (viewSource(*source)) *source = -(*source - 400);
    if (key == 8 || key == 9 || key == 13 || (key >= 27 && key <= 64) || (key >= 91 && key <= 96)) return Next::Done;
    const bool repeat = ((myEventState().lParam >> 30) & 1) != 0;
    if (key <= 122) {
        if (repeat) return Next::Wait;
    } else if (key >= 431 && key <= 434) {
        static constexpr int kVirtualKey[] = {0x25, 0x26, 0x27, 0x28};
        if (repeat && !(kvui::getAsyncKeyState(kVirtualKey[key - 431]) & 0x8000)) return Next::Wait;
        return arrowKey(key, event);
    }
    int32_t modifiers = 0;
    myModifierState(&modifiers);
    if (S().shortcutKey(key, modifiers) != 0) return Next::Done;
    if (scriptHooks().runMenuCommand() != 0) {
        *event = 999;
        return Next::Done;
    }
    return Next::Cycle;
}

Next wheelEvent(int32_t n, int32_t* source, int32_t* event)
{
    kvui::Hwnd window = nullptr;
    int32_t rotation = 0, x = 0, y = 0;
    myEventWheelPos(&window, &rotation, &x, &y);
    const int32_t k = rotation > 0 ? 1 : 2;
    int32_t mode = 0, length = 0;
    char text[64] = {};
    S().wheelEntry(k, &mode, text, 60, &length);
    if (rotation != 0 && mode == 0 && ViewNavOff == 0) {
        int32_t sub = 0, pane = 0;
        paneHooks().paneRecord(window, &sub, &pane);
        // On a display the wheel comes from the window under the cursor:
        // the GL canvas inside a view's pane, not the pane itself. The point
        // stays the canvas's, which is the view's drawing area.
        for (kvui::Hwnd up = window; sub == 0 && up != nullptr;) {
            up = kvui::getParent(up);
            if (up) paneHooks().paneRecord(up, &sub, &pane);
        }
        const int32_t w = sub - 400;
        if (w >= 1 && w <= kWindows && exists(w) && w != partnerMaster) {
            const double factor = wheelZoomFactor(rotation);
            if (awResizeWin != 0 && w != awResizeWin) {
                const auto& r = T().clientRect[awResizeWin - 1];
                windowOpHooks().zoomAt(awResizeWin, factor, x - std::min(r[0], r[2]), y - std::min(r[1], r[3]));
            } else {
                windowOpHooks().zoomAt(w, factor, x, y);
            }
        }
    } else if (rotation != 0 && mode == 2 && length > 0) {
        acQueueCommandText(text, std::min<int32_t>(length, 60));
        if (scriptHooks().runMenuCommand() != 0) {
            *source = 400 + n;
            *event = 999;
            return Next::Done;
        }
    }
    return Next::Wait;
}

// While a sheet mode works on the current sheet window (the placement
// flag), what happens over one of its synonym windows happens on the sheet:
// the synonym window would otherwise be activated and the press lost.
void routeToSheet(int32_t* source, double* point)
{
    const int32_t n = -*source;
    if (ViewPlaceFlag == 0 || !exists(n) || !exists(awCurWin)) return;
    if (T().parentWin[n - 1] != awCurWin || dcOwner(n) != awCurWin) return;
    // Through the pixel the synonym window shows in the sheet's canvas, a
    // quarter pixel inward so the truncation gives that pixel back.
    const auto& e = T().viewExtents[n - 1];
    const int32_t w = std::max(clientWidth(awCurWin), 1), h = std::max(clientHeight(awCurWin), 1);
    const double nudged[3] = {point[0] + 0.25 * (e[2] - e[0]) / w, point[1] - 0.25 * (e[3] - e[1]) / h, point[2]};
    int32_t px[2] = {};
    awViewToPixels(n, nudged, 1, px);
    const auto& r = T().clientRect[n - 1];
    px[0] += std::min(r[0], r[2]);
    px[1] += std::min(r[1], r[3]);
    double sheet[3] = {};
    awPixelsToView(awCurWin, px, 1, sheet);
    point[0] = sheet[0];
    point[1] = sheet[1];
    *source = -awCurWin;
}

Next drawingAreaEvent(int32_t setOnly, int32_t* source, int32_t* event, double* point)
{
    routeToSheet(source, point);
    const int32_t n = -*source;
    if (*event == 21) return wheelEvent(n, source, event);
    int32_t middle = 0;
    myEventMButton(&middle);
    const bool tracker = *event == 2 || *event == 5 || (*event == 10 && middle);
    if (!tracker && setOnly == 1 && awIsOtherSet(n) == 1) {
        if (*event != 1) return Next::Wait;
        awActivateWin(n);
        *event = 999;
        return Next::Done;
    }
    if (viewBusy == 0 && awueww(source, event, point) == 1) return Next::Cycle;
    if ((*event == 1 || *event == 7) && *source < 0 && awResizeWin != 0 && -*source != awResizeWin) {
        awActivateWin(-*source);
        *event = 999;
    }
    return Next::Done;
}

Next mainWindowEvent(int32_t* event)
{
    const int32_t e = *event;
    if (e >= 1280) return Next::Done;
    if (e == 15) {
        runCloseItem();
        *event = 999;
        return Next::Done;
    }
    if (e == 14) {
        moveNoticeToAll();
        return Next::Done;
    }
    if (e == 13) return Next::Wait;
    if (e == 11 || e == 12) {
        if (mainFrameKind > 0) return Next::Wait;
        awUpdateClientRect();
    }
    return Next::Done;
}

// A press in the strip of window n opens the popup of the button under the cursor.
Next stripPress(int32_t n, int32_t* event, int32_t atCursor)
{
    kvui::Point p{};
    kvui::getCursorPos(&p);
    popupAtCursor = atCursor;
    int32_t button = 0;
    if (stripHooks().stripButtonAt(n, p.x, p.y, &button) != 0) return Next::Wait;
    if (atCursor == 0 && awResizeWin != 0 && awResizeWin != n) {
        awEndSubViewResize();
        *event = 999;
        return Next::Done;
    }
    if (kv::view::stripPopupHooks().popupMenu(n, button) == 0) return Next::Wait;
    stripHooks().markStripButton(n, button);
    *event = 999;
    return Next::Done;
}

Next windowEvent(int32_t* source, int32_t* event)
{
    const int32_t n = *source - 400;
    const int32_t e = *event;
    if (!exists(n)) return e >= 10 && e <= 18 ? Next::Done : Next::Wait;
    if (e == 14 || e == 17) {
        if (T().minimised[n - 1]) return Next::Wait;
        if (e == 14) {
            if (awResizeWin != 0) awEndSubViewResize();
            T().shownMaximised[n - 1] = 0;
            int32_t x = 0, y = 0, w = 0, h = 0;
            myWindowArea(T().frameWnd[n - 1], &x, &y, &w, &h);
            awSetWinPixRect(n, x, y, w, h);
        }
        ajwSendMove(T().canvasWnd[n - 1]);
        if (awActivateWin(n) == 0) return Next::Wait;
        *event = 999;
        return Next::Done;
    }
    if (e >= 10 && e <= 18) return Next::Done;
    if (e == 1 || e == 7) return stripPress(n, event, 0);
    return Next::Wait;
}

}  // namespace

int32_t startShowMode()
{
    // 0 until the window classes took the program's show command.
    int32_t mode = 0;
    ajwGetStartShowMode(&mode);
    return mode > 0 ? mode : 1;
}

const PaneHooks kRealPanes = {bxPaneRecord};
PaneHooks gPanes = kRealPanes;

const PaneHooks& paneHooks() { return gPanes; }

void setPaneHooks(const PaneHooks* hooks) { kv::lateInstall(gPanes, hooks, kRealPanes); }

void resetReader()
{
    setPaneHooks(nullptr);
    shortcutKeys = 1;
    arrowRepeat = 0;
    taken = false;
    mainSubWin = mainFrameKind = 0;
    popupAtCursor = 0;
}

}  // namespace kv::view

using namespace kv::view;

void awReadEvent(int32_t mode, int32_t setOnly, int32_t* source, int32_t* event, double* point, int32_t* extra1,
                 int32_t* extra2, int32_t* extra3)
{
    if (extra1) *extra1 = 0;
    Next next = Next::Cycle;
    if (!taken) {
        taken = true;
        mainSubWin = 0;
        bxMainWindowNumber(&mainSubWin);
        mainFrameKind = kv::view::mainIsMdi() ? -1 : 1;
        const int32_t show = startShowMode();
        if ((show == 6 || show == 2 || show == 7) && myMainFrame())
            kvui::showWindow(myMainFrame(), kvui::SW_SHOWNORMAL);
    } else if (panWin != 0 && awueww(source, event, point) == 0) {
        next = Next::Done;
    }
    while (next != Next::Done) {
        if (next == Next::Cycle) {
            if (bnRefreshCycle() != 0) {
                *event = 999;
                break;
            }
            bnFlushItemRepaints();
            kv::materials::api().apParamPanel();
        }
        next = Next::Wait;
        int32_t repeat = 0;
        const bool repeatOn = arrowRepeat == 1;
        if (repeatOn) {
            ajwGetKeyRepeat(&repeat);
            ajwSetKeyRepeat(1);
        }
        // A right drag under way keeps the direction it reached: its release
        // runs that direction's command rather than the window's popup.
        if (rightGesture == 0) gestureState = 0;
        int32_t flag = 0, flag2 = 0;
        // setOnly is applied below through awIsOtherSet, so clicks in other
        // drawings reach the reader rather than being read past.
        awWaitWinEvent(mode, 0, source, event, point, &flag, extra2, mode == 1 && extra3 ? extra3 : &flag2);
        if (repeatOn) ajwSetKeyRepeat(repeat);
        arrowRepeat = 0;
        S().toolbar(source, event);
        awDragPartnerRect(source, event, point);
        awDragTileEdge(source, event);
        const int32_t e = *event;
        if (e == -1) {
            next = Next::Cycle;
        } else if (e == 999) {
            next = Next::Done;
        } else if (e == 20) {
            acQueueCommandText("FDROP;", 6);
            *event = 999;
            next = Next::Done;
        } else if (e == 19 && viewSource(*source)) {
            next = stripPress(*source - 400, event, 1);
        } else if (e == 30 && shortcutKeys == 1) {
            next = keyEvent(source, event);
        } else if (*source < 0) {
            next = drawingAreaEvent(setOnly, source, event, point);
        } else if (*source == mainSubWin) {
            next = mainWindowEvent(event);
        } else if (*source == 112) {
            awrhip(112, e);
        } else if (*source == 113) {
            awPlaneRecPanelEvent(*source, e);
        } else if (viewSource(*source)) {
            next = windowEvent(source, event);
        } else if (e != 13 && e != 14) {
            next = Next::Done;
        }
    }
    if (*event == 1) S().countClick();
    if (*source > 0) {
        if (*event == 1 || *event == 4) leftHeld = 0;
        if (*event == 3 || *event == 6) rightGesture = 0;
    }
}

void awMenuInput(int32_t* source, int32_t* event, double* point)
{
    int32_t a = 0, b = 0, c = 0;
    awReadEvent(0, 1, source, event, point, &a, &b, &c);
}

void awAnyInput(int32_t* source, int32_t* event, double* point)
{
    int32_t a = 0, b = 0, c = 0;
    awReadEvent(0, 0, source, event, point, &a, &b, &c);
}

void awMenuInputEx(int32_t* source, int32_t* event, double* point, int32_t* extra1, int32_t* extra2, int32_t* extra3)
{
    awReadEvent(1, 1, source, event, point, extra1, extra2, extra3);
}

void awAnyInputEx(int32_t* source, int32_t* event, double* point, int32_t* extra1, int32_t* extra2, int32_t* extra3)
{
    awReadEvent(1, 0, source, event, point, extra1, extra2, extra3);
}

int32_t awGetKeyinFlag(void) { return shortcutKeys; }
void awSetKeyinFlag(int32_t value) { shortcutKeys = value; }

int32_t awIsOtherSet(int32_t n)
{
    if (!exists(awCurWin) || !exists(n)) return 1;
    const int c = awCurWin - 1, i = n - 1;
    if (T().drawingSlot[i] != T().drawingSlot[c]) return 1;
    if (T().kind[c] == 1) return n == awCurWin ? 0 : 1;
    auto fold = [](int32_t k) { return k == 4 ? 3 : k; };
    return fold(T().kind[i]) == fold(T().kind[c]) ? 0 : 1;
}

int32_t awGetDimensionB(int32_t n) { return exists(n) ? T().viewOptions[n - 1][1] : 0; }

int32_t awFuncDefaultDimension(int32_t f)
{
    const FunctionRow* row = functionRow(f);
    return row ? row->options[1] : 0;
}

int32_t awIsPlanFunc(int32_t f) { return f >= 1 && f <= 14 ? kPlanFlags[f - 1] : 0; }

int32_t awIsPlanWin(int32_t n) { return exists(n) ? awIsPlanFunc(T().func[n - 1]) : 0; }
