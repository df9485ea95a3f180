// The parameter table window (290) showing a given list of keys, as the
// figure edit dialog shows the parameters of a chosen figure.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "figgen/params.h"
#include "figgen/placement.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/pool.h"
#include "figgen_internal.h"
#include "hlwaz/status.h"
#include "kvui/window.h"
#include "view/projection.h"
#include "view/table.h"
#include "window/controls.h"

namespace {

constexpr int32_t kWindow = 290;

void drawRow(int32_t row, int32_t key)
{
    ParamTableRow r{};
    if (apParamRow(key, &r) != 0) return;
    const auto label = static_cast<int32_t>(strnlen(r.label, sizeof r.label));
    // A free key is marked so that the user sees it follows the input.
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%s%.*s", r.state == 2 ? "*" : " ", label, r.label);
    bxCellText(kWindow, 1, 1, row, 1, 0, text, std::clamp(n, 0, 31), 1);
    char value[32];
    const int32_t m = kv::figgen::paramValueText(key, value, sizeof value);
    bxCellTextBoxed(kWindow, 1, 1, row, 2, 0, value, m, 1, 3, 4, 0);
}

// The section picture beside the table and the nine-point grid after it.
constexpr int32_t kPicturePane = 20, kGridPane = 21;
constexpr int32_t kTableWidth = 204, kTableHeight = 364;
constexpr int32_t kPictureSide = 80, kGridWidth = 65;

struct Layout {
    int32_t picture = -1, variant = -1;
};
Layout gLaidOut;  // as the window's definition stands now
// The user closed the table: it stays closed until its command's keys go.
bool gClosedByUser = false;

int32_t shownPicture()
{
    const int32_t p = ParamPanelPicture;
    return p == 117 || p == 119 || p == 122 ? p : 0;
}

int32_t shownVariant() { return -apParamGrid(); }

int32_t& gridChoice(int32_t variant) { return variant == 1 ? ParamAnchorPoint : apBeamAnchor; }

// The definition of window 290 for a picture and a grid variant (0 none);
// the window is closed first when the layout changes.
int32_t layOut(int32_t picture, int32_t variant)
{
    if (gLaidOut.picture == picture && gLaidOut.variant == variant) return 0;
    bxCloseWindow(kWindow);
    if (bxLoadWindowDef(kWindow) != 0) return 1;
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kWindow, &x, &y, &w, &h);
    const int32_t shift = picture ? kPictureSide : 0;
    const int32_t width = kTableWidth + shift + (variant ? kGridWidth : 0);
    // The table's pane and field as the stored definition has them: the
    // parts' table (app/materials) lays the same window out with fields of
    // its own, which the loaded definition keeps.
    bxDeletePane(kWindow, 1);
    if (bxDefineWindow(kWindow, x, y, width, kTableHeight) != 0 ||
        bxDefinePane(kWindow, 1, 1, shift, 0, kTableWidth, kTableHeight) != 0 ||
        bxDefineField(kWindow, 1, 1, 2, 2, kTableWidth - 4, kTableHeight - 4, kApParamListMax, 2, 0, 0, 100, 18, 4) !=
            0)
        return 1;
    bxSetPaneColour(kWindow, 1, 0);
    if (picture) {
        if (bxDefinePane(kWindow, kPicturePane, 1, 0, 0, kPictureSide, kTableHeight) != 0 ||
            bxDefineField(kWindow, kPicturePane, 1, 0, 0, kPictureSide, kPictureSide, 1, 1, 0, 0, kPictureSide,
                          kPictureSide, 3) != 0)
            return 1;
        bxSetPaneColour(kWindow, kPicturePane, 0);
    } else {
        bxDeletePane(kWindow, kPicturePane);
    }
    if (variant) {
        // Nine radio buttons, numbered row by row from the top left, under
        // the caption of the grid.
        if (bxDefinePane(kWindow, kGridPane, 2, shift + kTableWidth, 0, kGridWidth, kTableHeight) != 0) return 1;
        for (int32_t f = 1; f <= 9; ++f) {
            const int32_t bx = 10 + 15 * ((f - 1) % 3), by = 20 + 15 * ((f - 1) / 3);
            if (bxDefineControl(kWindow, kGridPane, f, bx, by, 15, 15, 16, 3) != 0) return 1;
        }
        bxClearPaneDrawing(kWindow, kGridPane);
        bxAddPaneText(kWindow, kGridPane, 12, 2, 3, "配置点", 6, 1);
    } else {
        bxDeletePane(kWindow, kGridPane);
    }
    gLaidOut = {picture, variant};
    return 0;
}

void drawPictureAndGrid(int32_t picture, int32_t variant)
{
    if (picture) {
        char name[8];
        std::snprintf(name, sizeof name, "APP%d", picture);
        bxdspa(kWindow, kPicturePane, 1, 1, 1, name);
    }
    if (variant) {
        const int32_t chosen = gridChoice(variant);
        for (int32_t f = 1; f <= 9; ++f) {
            kvui::Hwnd button = nullptr;
            bxControlHandle(kWindow, kGridPane, f, &button);
            if (!button) continue;
            myButtonSetCheck(button, f == chosen ? 1 : 0);
            kvui::invalidateRect(button, nullptr, true);
        }
    }
}

}  // namespace

void kv::figgen::paramPanelLayoutReset()
{
    gLaidOut = {};
    gClosedByUser = false;
}

double kv::figgen::paramDrawingScale()
{
    const double scale = awSheetDrawScale(awCurWin);
    return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

int32_t kv::figgen::paramValueText(int32_t key, char* text, int32_t capacity)
{
    ParamTableRow r{};
    if (capacity <= 0 || apParamRow(key, &r) != 0) {
        if (capacity > 0) text[0] = '\0';
        return 0;
    }
    // A length shows at the drawing scale it is typed at.
    const double value = r.kind == 7 ? r.value * paramDrawingScale() : r.value;
    const int n = r.kind == 1 ? std::snprintf(text, static_cast<size_t>(capacity), "%d", r.intValue)
                              : std::snprintf(text, static_cast<size_t>(capacity), "%.2f", value);
    return std::clamp(n, 0, capacity - 1);
}

void kv::figgen::paramRowShow(int32_t row)
{
    int32_t list[kApParamListMax];
    const int32_t n = std::min(apParamList(list, kApParamListMax), static_cast<int32_t>(kApParamListMax));
    if (row < 1 || row > n) return;
    drawRow(row, list[row - 1]);
    bxhdsp(kWindow);
}

void kv::figgen::paramRowRefresh(int32_t row)
{
    int32_t state = 0;
    bxWindowOpenState(kWindow, &state);
    if (state > 0) paramRowShow(row);
}

void kv::figgen::paramPanelClosedByUser()
{
    gClosedByUser = true;
    bxCloseWindow(kWindow);
}

void kv::figgen::paramPanelFollowList()
{
    int32_t state = 0;
    bxWindowOpenState(kWindow, &state);
    if (state <= 0 && !gClosedByUser) return;
    int32_t list[kApParamListMax];
    const int32_t n = std::min(apParamList(list, kApParamListMax), static_cast<int32_t>(kApParamListMax));
    apParamPanelShow(list, n, 0);
}

extern "C" int32_t apParamPanelHeld(void)
{
    if (gClosedByUser) return 1;
    int32_t state = 0;
    bxWindowOpenState(kWindow, &state);
    return state > 0 && gLaidOut.picture >= 0 ? 1 : 0;
}

extern "C" void apParamPanelLayoutLost(void) { gLaidOut = {}; }

extern "C" int32_t apParamGridPick(int32_t field)
{
    const int32_t variant = shownVariant();
    if (variant == 0 || field < 1 || field > 9) return 0;
    gridChoice(variant) = field;
    return -variant;
}

extern "C" int32_t apParamPanelShow(const int32_t* keys, int32_t count, int32_t rebuild)
{
    count = std::clamp(count, 0, static_cast<int32_t>(kApParamListMax));
    std::vector<int32_t> old(kApParamListMax);
    const int32_t had = std::min(apParamList(old.data(), kApParamListMax), static_cast<int32_t>(kApParamListMax));
    kv::figgen::paramListRemove(old.data(), had);
    if (count > 0 && apParamAdd(keys, count) != 0) {
        apParamAdd(old.data(), had);
        return kv::fail(1);
    }
    if (count == 0) {
        gClosedByUser = false;
        bxCloseWindow(kWindow);
        return 0;
    }
    if (gClosedByUser) return 0;
    const int32_t picture = shownPicture(), variant = shownVariant();
    if (layOut(picture, variant) != 0) return kv::fail(1);
    int32_t state = 0;
    bxWindowOpenState(kWindow, &state);
    if (state <= 0 && bxOpenWindow(kWindow) != 0) return kv::fail(1);
    drawPictureAndGrid(picture, variant);
    const bool all = rebuild != 0 || state <= 0 || had != count;
    for (int32_t r = 1; r <= kApParamListMax; ++r) {
        if (r <= count) drawRow(r, keys[r - 1]);
        else if (all) {
            bxCellText(kWindow, 1, 1, r, 1, 0, " ", 1, 1);
            bxCellText(kWindow, 1, 1, r, 2, 0, " ", 1, 1);
        }
    }
    return bxhdsp(kWindow) != 0 ? kv::fail(1) : 0;
}
