// The command strips: icons found, run and pressed, panels placed at an
// icon; the display-mode panel (sub-window 298); the picture rectangle and
// drawing area following the frames; the partner outline dragged in its
// master window.
//
// Invariants
//  - One icon at most is pressed; the icon-set cache holds one function's
//    icons and is read again for another function.
//  - The display-mode panel is closed and its definition deleted on every
//    exit; awViewCommandBusy (viewBusy) is given back.
#include "view/overlayhooks.h"
#include "view/displayhooks.h"
#include "view/hooks.h"
#include "view/strip2.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../internal.h"
#include "viewstate.h"
#include "winarea.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/opening.h"
#include "forms/target.h"
#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/scripts.h"
#include "view/create.h"
#include "view/fitzoom.h"
#include "view/gesture.h"
#include "view/glbind.h"
#include "view/history.h"
#include "view/journal.h"
#include "view/layout.h"
#include "view/placement.h"
#include "view/reader.h"
#include "view/strip.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/windowophooks.h"
#include "view/winsettings.h"
#include "view/winslots.h"
#include "window/events.h"
#include "window/gditext.h"
#include "window/modal.h"
#include "window/tables.h"
#include "window/winops.h"
#include "view/rotate.h"
#include "view/winhooks.h"

int32_t awFuncShadeMode[20] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
int32_t awMenuWin = 0;
int32_t awCmdFromPopup = 0;

namespace kv::view {
namespace {

constexpr int32_t kPanel = 298;
constexpr int32_t kCell = 18, kPanelWidth = 30;

struct Icon {
    int32_t item = 0, width = 0, height = 0;
    std::string text;
};

// The icon set of a window (at most `most` icons).
std::vector<Icon> iconsOf(int32_t n, int32_t most)
{
    std::vector<Icon> out;
    if (!exists(n)) return out;
    const int32_t synonym = n == awResizeWin ? 1 : 0;
    for (int32_t i = 0; i < most; ++i) {
        ViewStripButton b;
        if (kv::view::stripMenuHooks().stripButton(synonym, T().func[n - 1], i, &b) != 0) break;
        out.push_back({b.item, b.width, b.height,
                       std::string(b.text, static_cast<size_t>(std::clamp<int32_t>(b.textLength, 0, 64)))});
    }
    return out;
}

// The pressed icon and the cached icon set of one function.
struct Pressed {
    int32_t win = 0, icon = 0;
    int32_t func = -1;
    std::vector<Icon> icons;
    int32_t stripWidth = 0;
} gPressed;

// The icon's rectangle inverted on the strip and shown.
void invertIcon()
{
    const int32_t n = gPressed.win;
    if (!exists(n)) return;
    if (gPressed.func != T().func[n - 1]) {
        gPressed.func = T().func[n - 1];
        gPressed.icons = iconsOf(n, 25);
    }
    kvui::Hwnd pane = nullptr;
    int32_t width = 0, height = 0;
    if (kv::view::stripMenuHooks().stripPane(n, &pane, &width, &height) != 0 || !pane) return;
    gPressed.stripWidth = width;
    if (gPressed.icon < 1 || gPressed.icon > static_cast<int32_t>(gPressed.icons.size())) return;
    int32_t left = 0;
    for (int32_t k = 1; k < gPressed.icon; ++k) left += gPressed.icons[static_cast<size_t>(k - 1)].width;
    const Icon& icon = gPressed.icons[static_cast<size_t>(gPressed.icon - 1)];
    if (left + icon.width > width) return;
    ajwInvertRect(pane, left, 0, icon.width - 1, icon.height);
    myPaintCanvasRect(pane, left, 0, icon.width, icon.height);
}

struct Mode {
    int32_t mode;
    const char* picture;
    const char* tip;
    bool modelOnly;
};
const std::array<Mode, 5> kModes{{
    {0, "MPNU0", "ALLワイヤー", false},
    {3, "MPNU3", "ALL隠面ワイヤー", true},
    {1, "MPNU1", "ALL塗りつぶし", false},
    {4, "MPNU4", "ALL塗りつぶし＆ワイヤー", true},
    {2, "MPNU2", "図形属性に従う", false},
}};

// The attached windows of n take its settings (or are placed again).
void followers(int32_t n)
{
    for (int32_t w = 1; w <= kWindows; ++w) {
        if (w == n || !exists(w) || T().parentWin[w - 1] != n) continue;
        if (askSubViewState(w) != 0) windowOpHooks().placeSubView(n, w);
        else awCopyWinSettings(n, w);
    }
}

}  // namespace

void resetStrips()
{
    gPressed = Pressed{};
    std::fill(std::begin(awFuncShadeMode), std::end(awFuncShadeMode), 2);
    awMenuWin = awCmdFromPopup = 0;
}

// The display modes the panel offers window n, in panel order.
std::vector<int32_t> shadeModesOf(int32_t n)
{
    std::vector<int32_t> out;
    const bool model = exists(n) && T().kind[n - 1] > 2;
    for (const Mode& m : kModes)
        if (!m.modelOnly || model) out.push_back(m.mode);
    return out;
}

void pressedStripItem(int32_t* w, int32_t* k)
{
    *w = gPressed.win;
    *k = gPressed.icon;
}

}  // namespace kv::view

using namespace kv::view;

int32_t awStripItemAt(int32_t n, int32_t x, int32_t y, int32_t* k)
{
    *k = 0;
    const std::vector<Icon> icons = iconsOf(n, 20);
    int32_t left = 0;
    for (size_t i = 0; i < icons.size(); ++i) {
        const Icon& icon = icons[i];
        // The strip is one row: a point below it is on no icon.
        if (icon.height > 0 && y / icon.height >= 1) return 1;
        if (left <= x && x < left + icon.width) {
            *k = static_cast<int32_t>(i) + 1;
            break;
        }
        left += icon.width;
    }
    if (*k != 0 && T().func[n - 1] == 15) {
        const int32_t cls = awViewClass(n), count = static_cast<int32_t>(icons.size());
        const int32_t hidden = cls == 3 ? 2 : cls == 4 ? 1 : cls == 5 ? 3 : 0;
        if (*k > count - hidden) *k = 0;
    }
    return *k != 0 ? 0 : 1;
}

int32_t awPopupMenu(int32_t n, int32_t k)
{
    winStoreHooks().setIntVariable("AWWID", n);
    const std::vector<Icon> icons = iconsOf(n, 20);
    if (k < 1 || k > static_cast<int32_t>(icons.size())) return 0;
    if (bnicnd(icons[static_cast<size_t>(k - 1)].item, 1) == 0 && scriptHooks().runMenuCommand() != 0)
        return kv::fail(1);
    return 0;
}

void awPressStripItem(int32_t w, int32_t k)
{
    if (w > 0) {
        if (gPressed.win != 0) invertIcon();
        gPressed.win = w;
        gPressed.icon = k;
    } else if (w < 0) {
        if (-w != gPressed.win) return;
    }
    if (gPressed.win == 0) return;
    invertIcon();
    if (w == 0) gPressed.win = gPressed.icon = 0;
}

int32_t awStripItemPos(int32_t n, int32_t* x, int32_t* y)
{
    *x = *y = 0;
    const std::vector<Icon> icons = iconsOf(n, 20);
    if (icons.empty()) return kv::fail(1);
    int32_t pane = 0, mx = 0, my = 0;
    S().eventPos(400 + n, &pane, &mx, &my);
    int32_t left = 0;
    for (const Icon& icon : icons) {
        if (left + icon.width > mx) {
            *x = left;
            *y = icon.height;
            return 0;
        }
        left += icon.width;
    }
    return kv::fail(1);
}

void awFindStripItem(int32_t n, const char* text, int32_t length, int32_t* k)
{
    *k = 0;
    if (!text || length < 0) return;
    const std::vector<Icon> icons = iconsOf(n, 20);
    for (int32_t i = static_cast<int32_t>(icons.size()); i >= 1; --i) {
        const std::string& t = icons[static_cast<size_t>(i - 1)].text;
        // The first two bytes are the icon's prefix (one Shift-JIS character).
        if (static_cast<int32_t>(t.size()) == length + 2 && std::memcmp(t.data() + 2, text, static_cast<size_t>(length)) == 0) {
            *k = i;
            break;
        }
    }
    if (*k == 0 || icons.empty() || icons[0].width <= 0) return;
    kvui::Hwnd pane = nullptr;
    int32_t width = 0, height = 0;
    if (kv::view::stripMenuHooks().stripPane(n, &pane, &width, &height) != 0) return;
    if (width / icons[0].width < *k) *k = 0;
}

int32_t awSelectStripMenu(int32_t n)
{
    const int32_t menu = kv::view::stripMenuHooks().findMenu("ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ");
    if (menu == 0) return kv::fail(1), 0;
    if (!exists(n)) return kv::fail(2), 0;
    int32_t page = 0, current = 0;
    bnFindPage(menu, T().func[n - 1], &page);
    if (page == 0) return kv::fail(2), 0;
    bnGetCurrentPage(menu, &current);
    if (current != page) bnSetCurrentPage(menu, page);
    awMenuWin = n;
    return 0;
}

int32_t awShadeModeMenu(int32_t* source, int32_t* event, double* point)
{
    if (rotateRunning != 0) return 0;
    const int32_t n = source && exists(std::abs(*source)) ? std::abs(*source) : awMenuWin;
    if (!exists(n)) return 0;
    const int32_t busy = viewBusy;
    viewBusy = 1;
    const int i = n - 1;
    int32_t& stored = T().viewOptions[i][kOptDisplayMode];
    if (stored > 4) stored = 2;
    const std::vector<int32_t> modes = shadeModesOf(n);
    const int32_t count = static_cast<int32_t>(modes.size());
    bool opened = false;
    const auto close = [&](int32_t status) {
        if (opened) {
            for (int32_t k = 1; k <= count; ++k) bxRemoveCellTip(kPanel, 1, k, k);
            bxCloseWindow(kPanel);
        }
        bxDeleteWindowDef(kPanel);
        viewBusy = busy;
        return status == 0 ? 0 : kv::fail(status);
    };
    if (bxDefineWindow(kPanel, 300, 90, kPanelWidth, 5 * kCell) != 0 ||
        bxSetWindowStyle(kPanel, 3, 0, 1, 0, 0) != 0 || bxDefinePane(kPanel, 1, 1, 0, 0, kPanelWidth, 5 * kCell) != 0)
        return close(3);
    bxSetDockSide(kPanel, 0);
    for (int32_t k = 0; k < count; ++k)
        bxDefineField(kPanel, 1, k + 1, 0, kCell * k, kPanelWidth, kCell, 1, 1, 0, 0, kPanelWidth, kCell, 0);
    // At the mouse for a popup command, else on the picture's lower edge at the icon.
    int32_t pos[2] = {0, 0};
    if (awCmdFromPopup == 1) {
        int32_t pane = 0;
        S().eventPos(400 + n, &pane, &pos[0], &pos[1]);
        pos[0] -= 10;
        pos[1] -= 10;
    } else {
        int32_t height = 0;
        awStripItemPos(n, &pos[0], &height);
        pos[1] = clientHeight(n) - kCell * count;
    }
    if (kvui::Hwnd canvas = T().canvasWnd[i]) ajwClientToScreen(canvas, pos, 1, pos);
    if (bxMoveWindow(kPanel, pos[0], pos[1]) != 0) return close(2);
    if (bxOpenWindow(kPanel) != 0) return close(3);
    opened = true;
    for (int32_t k = 0; k < count; ++k) {
        const auto m = std::find_if(kModes.begin(), kModes.end(), [&](const Mode& x) { return x.mode == modes[static_cast<size_t>(k)]; });
        kv::view::panelHooks().panelPicture(kPanel, 1, k + 1, 1, 1, m->picture);
        bxCellTip(kPanel, 1, k + 1, 1, 1, k + 1, m->tip);
        if (m->mode == stored) kv::view::panelHooks().panelInvertCell(kPanel, 1, k + 1, 1, 1);
    }
    kvui::Hwnd frame = nullptr;
    bxWindowHandle(kPanel, &frame);
    if (frame) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        myWindowArea(frame, &x, &y, &w, &h);
        const int32_t height = kCell * count;
        kvui::moveWindow(frame, x, y + h - height, w, height, true);
    }
    if (bxhdsp(kPanel) != 0) return close(3);

    for (;;) {
        int32_t from = 0, e = 0;
        double p[3] = {0, 0, 0};
        awMenuInput(&from, &e, p);
        if (e == 30 || e == 307) {
            int32_t key = 0;
            myEventValue(&key);
            if (key == kKeyEsc) e = 3;
            else if (key == 13 && from == kPanel) {
                if (event) *event = -1;
                return close(0);
            } else continue;
        }
        if (e == 999) {
            if (source) *source = from;
            if (event) *event = e;
            if (point) std::copy(p, p + 3, point);
            return close(0);
        }
        if (e == -1 || e == 10) continue;
        if (e == 7 || e == 3) {
            if (event) *event = -1;
            return close(0);
        }
        if (from < 0 || (from > 400 && from <= 500)) continue;
        if (from == kPanel) {
            if (e == 15) {
                if (event) *event = -1;
                return close(0);
            }
            if (e != 1) continue;
            int32_t sub = 0, pane = 0, f = 0, row = 0, column = 0;
            kv::view::panelHooks().panelEventCell(&sub, &pane, &f, &row, &column);
            if (pane != 1 || f < 1 || f > count) continue;
            const int32_t mode = modes[static_cast<size_t>(f - 1)];
            if (mode != stored) {
                stored = mode;
                const int32_t func = T().func[i] % 1000;
                if (func >= 1 && func <= 20) awFuncShadeMode[func - 1] = mode;
                awtdsp(n);
                followers(n);
                int32_t cursor = 0;
                myGetCursorShape(&cursor);
                if (cursor != 1) mySetCursorShape(1);
                {
                    const Drawing drawing(n);
                    displayListHooks().repaint(n);
                }
                if (cursor != 1) mySetCursorShape(cursor);
            }
            ++T().viewSerial[i];
            if (event) *event = -1;
            return close(0);
        }
        if (source) *source = from;
        if (event) *event = e;
        if (point) std::copy(p, p + 3, point);
        return close(0);
    }
}

void awSetWinPixRect(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!exists(n)) return;
    const int i = n - 1;
    T().clientRect[i] = {x, y + height, x + width, y + headerBand()};
    awBuildProjection(n);
    if (n == awCurWin) awLoadViewMatrices(n);
    else awSelectGL(n, 0);
    followers(n);
    ++T().viewSerial[i];
}

void awUpdateClientRect(void)
{
    int32_t r[4];
    awGetDrawArea(r);
    awAreaLeft = r[0];
    awAreaBottom = r[1];
    awAreaRight = r[2];
    awAreaTop = r[3];
    awAreaWidth = r[2] - r[0];
    awAreaHeight = r[1] - r[3];
    awCascadeX = r[0];
    awCascadeY = r[3];
}

void awRestoreWin(int32_t n)
{
    if (!exists(n)) return;
    const int i = n - 1;
    T().minimised[i] = 0;
    kvui::Hwnd frame = T().frameWnd[i];
    if (T().viewSerial[i] != 0) {
        awAddDamageBoxes(n, 0, nullptr, 0);
        windowOpHooks().flushPending(n);
    } else if (frame) {
        if (T().shownMaximised[i] != 0) {
            if (awWinFillFrame == 1) ajwMaximizeMdi(frame, 1);
            else kvui::showWindow(frame, startShowMode());
        }
        int32_t x = 0, y = 0, w = 0, h = 0;
        myWindowArea(frame, &x, &y, &w, &h);
        awPlaceWinRect(n, x, y, w, h, 4);
    }
    if (kvui::Hwnd canvas = T().canvasWnd[i]) ajwSendMove(canvas);
}

// The program never runs inside a host window here: nothing to fit.
void awFitToHost(void) {}

void awSetWinOptions(int32_t n, int32_t first, int32_t count, const int32_t* values)
{
    if (!exists(n) || !values || first < 1 || count < 1) return;
    auto& o = T().viewOptions[n - 1];
    for (int32_t k = 0; k < count && first - 1 + k < static_cast<int32_t>(o.size()); ++k)
        o[static_cast<size_t>(first - 1 + k)] = values[k];
}

int32_t awGetPartnerMaster(void) { return partnerMaster; }

int32_t awGetInputFlag(int32_t n, int32_t* flag)
{
    if (n != 1) return 1;
    if (flag) *flag = 0;
    return 0;
}

void awDragPartnerRect(int32_t* source, int32_t* event, double* point)
{
    if (!source || !event || !point) return;
    const int32_t master = partnerMaster;
    if (master <= 0 || !exists(master) || *source != -master || *event == 3 || awPartnerPair[3] == 1) return;
    const int32_t partner = awPartnerWin;
    if (!exists(partner)) {
        *event = -1;
        return;
    }
    if (*event != 1) return;
    mySetCursorShape(0);
    const double press[3] = {point[0], point[1], point[2]};
    int32_t pressPixel[2] = {0, 0};
    eventPixel(master, press, pressPixel);
    double stream[18];
    int32_t words = 0;
    awPartnerRectStream(partner, stream, 18, &words);
    const int32_t overlay = overlayHooks().setOverlayMode(0);
    int32_t shown = 0;
    double offset[3] = {0, 0, 0};
    bool released = false;
    for (;;) {
        overlayHooks().setOverlayMode(1);
        int32_t from = 0, e = 0, f1 = 0, r = 0, f2 = 0;
        double p[3] = {0, 0, 0};
        awWaitWinEvent(0, 0, &from, &e, p, &f1, &r, &f2);
        if (shown != 0) {
            overlayHooks().overlayErase(shown);
            shown = 0;
        }
        if (e == 999 || from != -master) {
            *source = from;
            *event = e;
            std::copy(p, p + 3, point);
            break;
        }
        if (e == 3) {
            *event = -1;
            break;
        }
        int32_t held = 0;
        myEventLButton(&held);
        if (e == 10 && held == 0) {
            *event = -1;
            break;
        }
        if (e == 4) {
            int32_t pixel[2] = {0, 0};
            eventPixel(master, p, pixel);
            if (std::abs(pixel[0] - pressPixel[0]) < 3 && std::abs(pixel[1] - pressPixel[1]) < 3) {
                // A click centres the partner's outline on it.
                const auto& e4 = T().viewExtents[partner - 1];
                const double centre[3] = {(e4[0] + e4[2]) / 2, (e4[1] + e4[3]) / 2, 0};
                double model[3], inMaster[3];
                const int32_t cs = T().viewFrameCs[master - 1];
                awViewToModel(partner, centre, 1, cs, model);
                awModelToView(cs, model, 1, master, inMaster);
                offset[0] = press[0] - inMaster[0];
                offset[1] = press[1] - inMaster[1];
            } else {
                offset[0] = p[0] - press[0];
                offset[1] = p[1] - press[1];
            }
            released = true;
            *event = -1;
            break;
        }
        if (e != 10 && e != 1) continue;
        std::vector<double> moved(stream, stream + std::min(words, 18));
        const double d[2] = {p[0] - press[0], p[1] - press[1]};
        for (size_t k = 1; k + 2 < moved.size(); k += 3) {
            moved[k] += d[0];
            moved[k + 1] += d[1];
        }
        if (!moved.empty())
            overlayHooks().overlayAddWin(master, moved.data(), static_cast<int32_t>(moved.size()), &shown);
        overlayHooks().setOverlayMode(0);
    }
    if (released) {
        const int32_t cs = T().viewFrameCs[master - 1];
        double model[3], inPartner[3];
        awViewToModelVec(master, offset, 1, cs, model);
        awModelToViewVec(cs, model, 1, partner, inPartner);
        double mx = 0, my = 0;
        pixelSize(&mx, &my);
        const double scale = T().viewScale[partner - 1];
        if (mx > 0 && my > 0 && scale > 0) {
            const auto dx = static_cast<int32_t>(inPartner[0] / (mx / scale));
            const auto dy = static_cast<int32_t>(inPartner[1] / (mx / scale));
            awPushViewHistory(partner);
            awPanView(partner, -dx, dy);
            awResetOverlays(partner);
        }
    }
    overlayHooks().setOverlayMode(overlay);
}
