// The member list window (58): one list of members for the program, ten
// rows shown from the scroll position, with the add, delete and edit
// buttons and confirm in its full layout.
#include <algorithm>
#include <cstring>
#include <string>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/members.h"
#include "parts/names.h"
#include "window/events.h"

namespace {

constexpr int32_t kWindow = 58, kRows = 100, kShown = 10;
// The window's height per layout: the list with buttons and confirm, with confirm, alone.
constexpr int32_t kHeights[3] = {234, 196, 176};
constexpr int32_t kListBottom = 174, kButtonsHeight = 38, kConfirmHeight = 20;

struct MemberList {
    int32_t parts[kRows] = {};
    int32_t codes[kRows] = {};
    int32_t rows = 0, top = 0, selected = -1, pressed = 0, layout = -1;
};
MemberList gList;

bool isOpen() { return kv::parts::windowOpen(kWindow); }

void clampTop() { gList.top = std::clamp(gList.top, 0, std::max(gList.rows - kShown, 0)); }

const char* buttonText(int32_t b)
{
    static const char* const texts[4] = {" 線  追加 ", " ﾋﾟｯﾁ追加 ", "  削  除  ", "  編  集  "};
    return texts[b - 1];
}

void drawButton(int32_t b)
{
    if (b < 1 || b > 4 || gList.layout != 0 || !isOpen()) return;
    const int32_t row = (b - 1) / 2 + 1, column = (b - 1) % 2 + 1;
    const char* t = buttonText(b);
    const int32_t n = int32_t(std::strlen(t));
    if (gList.pressed == b) bxDrawButtonCellPressed(kWindow, 1, 3, row, column, 0, t, n, 2, 1, 5);
    else bxDrawButtonCell(kWindow, 1, 3, row, column, 0, t, n, 2, 1, 1);
}

// The fields of one layout: buttons and confirm below the list as it shows them.
void layOut(int32_t mode)
{
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kWindow, &x, &y, &w, &h);
    if (h != kHeights[mode]) bxDefineWindow(kWindow, x, y, w, kHeights[mode]);
    const int32_t confirmY = kListBottom + (mode == 0 ? kButtonsHeight : 0);
    if (mode == 0) bxDefineField(kWindow, 1, 3, 4, kListBottom, 200, kButtonsHeight, 2, 2, 0, 0, 100, 19, 4);
    else bxDeleteField(kWindow, 1, 3);
    if (mode == 2) bxDeleteField(kWindow, 1, 4);
    else bxDefineField(kWindow, 1, 4, 4, confirmY, 200, kConfirmHeight, 1, 1, 0, 0, 200, kConfirmHeight, 4);
    gList.layout = mode;
}

}  // namespace

int32_t abMemberListOpen(int32_t mode)
{
    mode = std::clamp(mode, 0, 2);
    gList.pressed = 0;
    if (isOpen() && gList.layout == mode) return 0;
    if (isOpen()) bxCloseWindow(kWindow);
    layOut(mode);
    if (bxOpenWindow(kWindow) != 0) return 1;
    abMemberListDraw();
    return 0;
}

void abMemberListClose(void)
{
    if (isOpen()) bxCloseWindow(kWindow);
}

void abMemberListDraw(void)
{
    if (!isOpen()) return;
    clampTop();
    for (int32_t r = 1; r <= kShown; ++r) {
        const int32_t i = gList.top + r - 1;
        char mark[8] = "  ";
        char name[40] = {};
        int32_t length = 0;
        if (i < gList.rows) {
            const int32_t c = gList.codes[i] % 10000;
            std::strcpy(mark, c == 159 ? "Ｌ" : c == 132 ? "Ｐ" : "  ");
            if (gList.parts[i] == 0 || abGetItemName(gList.parts[i], name, 32, &length) != 0) length = 0;
            length = std::clamp(length, 0, 32);
            // Names are kept in Shift-JIS; at most 16 bytes shown, cut at a whole character.
            length = kv::sjis::wholeCharacters(std::string(name, size_t(length)), std::min(length, 16));
        }
        bxCellText(kWindow, 1, 1, r, 1, 1, mark, int32_t(std::strlen(mark)), 0);
        bxCellText(kWindow, 1, 2, r, 1, 1, name, length, 0);
        if (i < gList.rows && i == gList.selected) {
            bxInvertCell(kWindow, 1, 1, r, 1);
            bxInvertCell(kWindow, 1, 2, r, 1);
        }
    }
    const int32_t bar[3] = {std::max(gList.rows, kShown), kShown, gList.top};
    bxSetScrollBar(kWindow, 2, 1, bar);
    if (gList.layout == 0)
        for (int32_t b = 1; b <= 4; ++b) drawButton(b);
    if (gList.layout != 2) {
        const char* t = " 確    定 ";
        bxDrawButtonCell(kWindow, 1, 4, 1, 1, 0, t, int32_t(std::strlen(t)), 2, 1, 1);
    }
    bxhdsp(kWindow);
}

int32_t abMemberListPut(int32_t row, const int32_t* parts, const int32_t* codes, int32_t n)
{
    n = std::max(n, 0);
    if (gList.rows + n > kRows) return azerr = 1;
    if (row < 0 || row >= gList.rows) row = gList.rows;
    std::copy_backward(gList.parts + row, gList.parts + gList.rows, gList.parts + gList.rows + n);
    std::copy_backward(gList.codes + row, gList.codes + gList.rows, gList.codes + gList.rows + n);
    std::copy(parts, parts + n, gList.parts + row);
    std::copy(codes, codes + n, gList.codes + row);
    gList.rows += n;
    gList.top = row;
    clampTop();
    gList.selected = -1;
    return azerr = 0;
}

void abMemberListRemove(int32_t row, int32_t n)
{
    if (row < 0) {
        gList.rows = 0;
    } else if (row < gList.rows) {
        n = std::clamp(n, 0, gList.rows - row);
        std::copy(gList.parts + row + n, gList.parts + gList.rows, gList.parts + row);
        std::copy(gList.codes + row + n, gList.codes + gList.rows, gList.codes + row);
        gList.rows -= n;
    }
    clampTop();
    gList.selected = -1;
}

void abMemberListSelect(int32_t row)
{
    if (row < 0 || row >= gList.rows) row = -1;
    if (row == gList.selected) return;
    gList.selected = row;
    abMemberListDraw();
}

int32_t abMemberListSelected(void) { return gList.selected; }

void abMemberListSetMode(int32_t mode)
{
    if (mode < 0 || mode > 4) mode = 0;
    const int32_t before = gList.pressed;
    gList.pressed = mode;
    drawButton(before);
    drawButton(mode);
}

int32_t abMemberListMode(void) { return gList.pressed; }

int32_t abMemberListEvent(int32_t* eventValue, int32_t* eventCode, int32_t* what, int32_t* arg)
{
    *what = 0;
    *arg = 0;
    if (*eventValue != kWindow) return 1;
    const int32_t e = *eventCode;
    if (e == kEvClose) {
        *what = 3;
        return 0;
    }
    if (e == kEvScroll) {
        int32_t n = 0, p = 0, f = 0, code = 0;
        bxScrollEvent(&n, &p, &f, &code);
        if (n == kWindow && p == 2 && f == 1) {
            int32_t bar[3] = {std::max(gList.rows, kShown), kShown, gList.top};
            bxApplyScroll(kWindow, 2, 1, code, bar);
            gList.top = bar[2];
            clampTop();
            abMemberListDraw();
        }
        return 0;
    }
    if (e != kEvLeftDown) return 0;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&n, &p, &f, &row, &column);
    if (n != kWindow || p != 1) return 0;
    if ((f == 1 || f == 2) && row >= 1 && row <= kShown) {
        const int32_t i = gList.top + row - 1;
        if (i < gList.rows) {
            *what = 1;
            *arg = i;
        }
    } else if (f == 3 && gList.layout == 0 && row >= 1 && row <= 2 && column >= 1 && column <= 2) {
        *what = 4;
        *arg = (row - 1) * 2 + column;
    } else if (f == 4 && gList.layout != 2) {
        *what = 2;
    }
    return 0;
}

int32_t abMemberListRows(void) { return gList.rows; }

void abMemberListRow(int32_t row, int32_t* part, int32_t* code)
{
    const bool in = row >= 0 && row < gList.rows;
    *part = in ? gList.parts[row] : 0;
    *code = in ? gList.codes[row] : 0;
}

int32_t abMemberListTop(void) { return gList.top; }
