// The colour settings panel (sub-window 293) and the colour bar (286).
//
// Invariants
//  - A panel's loop ends on the events that end input (999, 3, 7, 15) and
//    closes its sub-window on every way out.
//  - A cancelled colour chooser changes nothing.
//  - Only the user colours 1-96 are written from the colour bar.
#include <array>
#include <cstring>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "forms/target.h"
#include "hlwa4/recmode.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "internal.h"
#include "materials/attrsets.h"
#include "materials/colourlists.h"
#include "materials/colours.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/gditext.h"
#include "window/process_colour.h"

namespace kv::materials {
namespace {

// The form calls take these ids as their window argument, and aqPoint reports the same ids as the
// source of an event, which is how each loop tells presses on its own window from others.
constexpr int32_t kSettings = 293, kBar = 286;
// The end of all input (999) besides the window layer's event codes.
constexpr int32_t kQuit = 999;
// Serves both as the fill colour of a swatch cell, and so as the rim left round its colour, and as
// the colour of the title text.
constexpr int32_t kPanelText = 116;

// Indexed directly by field number 1-16; the empty entry 0 only keeps the index and the field
// number equal. A new field needs its tip here and the loops' limit of 16 raised with it.
constexpr std::array<const char*, 17> kTips = {
    "",
    "背景色を変更します",
    "選択図形の色を変更します",
    "変形時の要素図形の色を変更します",
    "変形時の選択図形の色を変更します",
    "基準線（Ｘ軸）の色を変更します",
    "基準線（Ｙ軸）の色を変更します",
    "基準線（Ｚ軸）の色を変更します",
    "分割作業面の色を変更します",
    "エッジ表示した場合のエッジ色を変更します",
    "窓部品の窓枠の色を変更します",
    "窓部品の窓サッシの色を変更します",
    "窓部品の窓台の色を変更します",
    "扉部品の扉枠の色を変更します",
    "レイヤ表の選択色を変更します",
    "光源図形の色を変更します",
    "部屋面積表示の文字色を変更します",
};

// A left double press counts as an end here. bcColorCreate takes it out again, because the colour
// bar accepts it as a pick.
bool ends(int32_t code) { return code == kQuit || code == kEvRightDown || code == kEvLeftDouble || code == kEvClose; }

// A cell filled in the panels' text colour with the colour inset by a pixel.
void swatch(int32_t n, int32_t f, int32_t row, int32_t column, const int32_t* rgb)
{
    // The whole cell is filled first, so a cell whose rectangle can't be had still shows the plain
    // fill.
    bxFillCell(n, 1, f, row, column, kPanelText);
    kvui::Hwnd canvas{};
    int32_t l = 0, t = 0, r = 0, b = 0;
    kvui::HFONT font{};
    if (bxCellRectChecked(n, 1, f, row, column, &canvas, &l, &t, &r, &b, &font) != 0) return;
    // The corner moves in by 1 and the size shrinks by 2: with l = 10 and r = 30 the colour starts
    // at 11 and is 18 wide, which leaves one pixel on either side.
    myFillRectRgb(canvas, l + 1, t + 1, r - l - 2, b - t - 2, rgb);
}

// Field f is not itself a palette index; bcSysColorEntry maps it to one. The colour is read from
// the palette at each call, so a repaint after a change has to come after the palette is written.
void sysSwatch(int32_t f)
{
    int32_t rgb[3] = {};
    bcGetPaletteColors("NORIXCOL", bcSysColorEntry(f), 1, rgb);
    swatch(kSettings, f, 1, 1, rgb);
}

// Shared by the normal end, the toggle and the failed display. It uses nothing from the event
// loop, since the toggle reaches it in a later call than the one that opened the window.
void closeSettings(bool changed)
{
    if (changed) {
        m_a4hflg(1);
        storeNorixMap();
    }
    // Each tip was registered under its field's number, hence f twice. The tips go while the
    // window is still open.
    for (int32_t f = 1; f <= 16; ++f) bxRemoveCellTip(kSettings, 1, f, f);
    bxCloseWindow(kSettings);
}

// The colour bar's state: the current colour and the last one picked.
struct Bar {
    // Zero means no colour has been chosen yet. The value outlives the bar, so the next opening
    // goes on from it when the caller passes no valid colour.
    int32_t current = 0;
    std::array<int32_t, 3> picked{};
};
Bar gBar;

// 16 columns by 6 rows give 96 cells, one for each user colour; changing either breaks that match.
constexpr int32_t kColumns = 16, kRows = 6;

constexpr int32_t kTitleField = 4;

// The title cell (colour creation) below the grid, laid out as the bar opens.
void drawTitle()
{
    // The docked bar's fill-mode and expander cells give way to the title.
    bxDeleteField(kBar, 1, 2);
    bxDeleteField(kBar, 1, 3);
    // The field is defined anew at each opening, before the calls below that address it by number.
    bxDefineField(kBar, 1, kTitleField, 0, 55, 161, 16, 1, 1, 1, 0, 161, 16, 3);
    bxSetFieldTextOffset(kBar, 1, kTitleField, 50, 2);
    const int32_t grey[3] = {210, 210, 210};
    bxFillCellRgb(kBar, 1, kTitleField, 1, 1, grey);
    const char* title = "色の作成";
    // The text goes on after the fill, which would otherwise cover it. The length passed is in
    // bytes, not characters.
    bxCellTextOnly(kBar, 1, kTitleField, 1, 1, title, static_cast<int32_t>(std::strlen(title)), kPanelText);
    bxFrameCell(kBar, 1, kTitleField, 1, 1, 123, 124, 0);
}

void drawBar()
{
    for (int32_t row = 1; row <= kRows; ++row)
        for (int32_t column = 1; column <= kColumns; ++column) {
            // Cells are numbered along the rows from 1: row 2, column 3 is 19 and the last cell is
            // 96. bcColorCreate turns a press back into a number with the same rule, so the two
            // must change together.
            const int32_t n = (row - 1) * kColumns + column;
            int32_t rgb[3] = {};
            bcGetPaletteColors("NORIXCOL", n <= kUserLast ? n : 0, 1, rgb);
            swatch(kBar, 1, row, column, rgb);
        }
}

// The attribute record of a pick (3 words) for the current set's colour form.
void pickRecord(int32_t n, int32_t* stream, int32_t capacity, int32_t* count)
{
    *count = 0;
    // capacity and count are in 8-byte words although stream is an int32_t pointer: the 3 words
    // fill six int32_t elements. With less room nothing is written and count stays 0.
    if (!stream || capacity < 3) return;
    const int64_t* slot = attrSlot(bcCurrentAttrSet() == 1 ? 1 : 2, 74);
    int32_t form = 0;
    // The form is the first half of the word after the slot's header. Without a slot it stays 0,
    // which gives the record in RGB form.
    if (slot) std::memcpy(&form, slot + 1, 4);
    int32_t words[6] = {74, 2, 0, 0, 0, 0};
    // Form 1 refers to the palette entry, so entry 5 gives 74, 2, 1, 5, 0, 0. Any other form
    // carries the colour itself as fractions of 255, so pure red gives 74, 2, 0, 1.0, 0, 0.
    if (form == 1) {
        words[2] = 1;
        words[3] = n;
    } else {
        int32_t rgb[3] = {};
        bcGetPaletteColors("NORIXCOL", n, 1, rgb);
        const float f[3] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
        std::memcpy(&words[3], &f[0], 4);
        std::memcpy(&words[4], &f[1], 4);
        std::memcpy(&words[5], &f[2], 4);
    }
    std::memcpy(stream, words, sizeof words);
    *count = 3;
}

}  // namespace

// Forgets the remembered colour, so the title cell starts from kUserFirst again unless a caller
// passes a valid current colour.
void resetPanels() { gBar = Bar{}; }

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

void bcColorSettings(void)
{
    int32_t state = 0;
    // The command works as a toggle: called while the panel is open, it closes it and doesn't
    // enter the loop.
    bxWindowOpenState(kSettings, &state);
    if (state != 0) {
        closeSettings(false);
        return;
    }
    if (bxOpenWindow(kSettings) != 0) return;
    for (int32_t f = 1; f <= 16; ++f) {
        sysSwatch(f);
        bxCellTip(kSettings, 1, f, 1, 1, f, kTips[static_cast<size_t>(f)]);
    }
    if (bxhdsp(kSettings) != 0) {
        closeSettings(false);
        return;
    }
    bool changed = false;
    for (;;) {
        // Set on each turn, because the chooser's guidance 3002 replaces it and a cancelled choice
        // comes straight back here.
        azmGuideSetShow(3001);
        int32_t source = 0, code = 0;
        double point[3] = {};
        aqPoint(&source, &code, point);
        if (ends(code)) break;
        if (code != kEvLeftDown || source != kSettings) continue;
        int32_t en = 0, ep = 0, f = 0, row = 0, column = 0;
        bxEventCell(&en, &ep, &f, &row, &column);
        if (en != kSettings || ep != 1 || f < 1 || f > 16) continue;
        // From here e addresses the palette and f the panel's field; the two numbers aren't
        // interchangeable.
        const int32_t e = bcSysColorEntry(f);
        int32_t rgb[3] = {};
        bcGetPaletteColors("NORIXCOL", e, 1, rgb);
        azmGuideSetShow(3002);
        // The chooser works on a local copy, so leaving here on cancel keeps palette, swatch and
        // changed as they were.
        if (ajwChooseColor(0, rgb) != 0) continue;
        // The palette is written first because sysSwatch reads the new colour back from it.
        bcPutPaletteColors("NORIXCOL", e, 1, rgb);
        storeNorixMap();
        ajwSetPalette(0, "NORIXCOL", norix(), kNorixSize);
        sysSwatch(f);
        bcSysColorRefresh(f);
        changed = true;
    }
    azmGuideClearShow();
    closeSettings(changed);
}

// Returns 0 after a pick, but also after a press on another part of the bar, where count is 0.
// Returns 1 when the bar can't be shown, when input ends or the chooser is cancelled (window is
// then 0), and when another window was pressed, which window and event then name.
int32_t bcColorCreate(int32_t mode, int32_t* window, int32_t* event, int32_t x, int32_t y, int32_t* stream,
                      int32_t capacity, int32_t* count, int32_t current, int32_t* rgb)
{
    *count = 0;
    int32_t state = 0;
    bxWindowOpenState(kBar, &state);
    // A bar that is already open is reused and only redrawn.
    if (state == 0 && bxOpenWindow(kBar) != 0) return 1;
    if (x > 0 && y > 0) bxMoveWindow(kBar, x, y + 6);
    // A value outside the user range is ignored and the colour remembered from the last use stays.
    if (current >= kUserFirst && current <= kUserLast) gBar.current = current;
    drawBar();
    drawTitle();
    if (bxhdsp(kBar) != 0) {
        bxCloseWindow(kBar);
        return 1;
    }
    for (;;) {
        int32_t source = 0, code = 0;
        double point[3] = {};
        aqPoint(&source, &code, point);
        if (ends(code) && code != kEvLeftDouble) break;
        if (code != kEvLeftDown && code != kEvLeftDouble) continue;
        if (source != kBar) {
            // A press on another window goes back to the caller.
            *window = source;
            *event = code;
            bxCloseWindow(kBar);
            return 1;
        }
        int32_t en = 0, ep = 0, f = 0, row = 0, column = 0;
        bxEventCell(&en, &ep, &f, &row, &column);
        if (en == kBar && ep == 1 && f == kTitleField) {
            // Colour creation: the current user colour changed in the chooser.
            const int32_t n = gBar.current >= kUserFirst ? gBar.current : kUserFirst;
            int32_t chosen[3] = {};
            bcGetPaletteColors("NORIXCOL", n, 1, chosen);
            // Cancelling leaves through the common exit below, before the palette, the remembered
            // colour or the caller's rgb is touched.
            if (ajwChooseColor(0, chosen) != 0) break;
            // Stored before pickRecord, which in the RGB form reads entry n from the palette.
            bcStoreUserColors(n, 1, chosen);
            pickRecord(n, stream, capacity, count);
            // Only mode 0 also makes the pick the current colour; other modes just hand it back.
            if (mode == 0) bcSetCurrentColorEntry(n);
            gBar.current = n;
            std::memcpy(gBar.picked.data(), chosen, sizeof chosen);
            if (rgb) std::memcpy(rgb, chosen, sizeof chosen);
            bxCloseWindow(kBar);
            return 0;
        }
        if (en != kBar || ep != 1 || f != 1) {
            bxCloseWindow(kBar);
            return 0;
        }
        // Row 3, column 4 gives 1 + 32 + 3 = 36, the number drawBar used for that cell.
        const int32_t n = 1 + (row - 1) * kColumns + column - 1;
        if (n < kUserFirst || n > kUserLast) break;
        pickRecord(n, stream, capacity, count);
        if (mode == 0) bcSetCurrentColorEntry(n);
        gBar.current = n;
        bcGetPaletteColors("NORIXCOL", n, 1, gBar.picked.data());
        if (rgb) std::memcpy(rgb, gBar.picked.data(), sizeof gBar.picked);
        bxCloseWindow(kBar);
        return 0;
    }
    *window = 0;
    bxCloseWindow(kBar);
    *count = 0;
    return 1;
}

int32_t bcColorPick(int32_t* window, int32_t* event, int32_t x, int32_t y, int32_t* stream, int32_t capacity,
                    int32_t* count, int32_t current, int32_t* rgb)
{
    return bcColorCreate(0, window, event, x, y, stream, capacity, count, current, rgb);
}

}  // extern "C"
