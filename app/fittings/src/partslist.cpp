// The parts library's picture list window laid out from its layout values.
#include <cstring>

#include "fittings/listing.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/opening.h"
#include "hlwaz/status.h"
#include "parts/listwindow.h"
#include "parts/pictures.h"

namespace {

constexpr int32_t kBars[9] = {3, 3, 3, 3, 3, 2, 1, 0, 2};

int32_t fail()
{
    azerr = 2;
    return 2;
}

}  // namespace

extern "C" int32_t fitLayoutPartsList(int32_t window)
{
    const AbListLayout& l = abListLayout;
    const int32_t mode = abListKind >= 0 && abListKind <= 8 ? abListKind : 0;
    const int32_t barHeight = l.headerRow, barWidth = l.sideColumn;
    const int32_t cellWidth = abImageWidth + 4;
    const int32_t cellHeight = abImageHeight + abImageNameLines * (2 * l.halfLine + 1) + 3;
    const int32_t gridWidth = cellWidth * l.columns, gridHeight = cellHeight * l.rows;
    const int32_t width = gridWidth + barWidth, height = gridHeight + barHeight * kBars[mode];

    int32_t x = 0, y = 0, oldWidth = 0, oldHeight = 0;
    bxWindowRect(window, &x, &y, &oldWidth, &oldHeight);
    int32_t kind = 0, resizable = 0, frameStyle = 0, minimizeBox = 0, maximizeBox = 0;
    bxWindowStyle(window, &kind, &resizable, &frameStyle, &minimizeBox, &maximizeBox);
    int32_t fx = 0, fy = 0, fw = 0, fh = 0, rows = 0, columns = 0, insetX = 0, insetY = 0, cw = 0, ch = 0, font = 0;
    bxFieldGeometry(window, 1, 2, &fx, &fy, &fw, &fh, &rows, &columns, &insetX, &insetY, &cw, &ch, &font);
    char title[81] = {};
    bxWindowTitle(window, title, sizeof title);

    bxDeleteWindowDef(window);
    if (bxDefineWindow(window, x, y, width, height) != 0) return fail();
    bxSetWindowStyle(window, kind, resizable, frameStyle, minimizeBox, maximizeBox);
    if (title[0] != '\0') bxSetWindowTitleText(window, title);
    if (bxDefinePane(window, 1, 1, 0, 0, width, height) != 0) return fail();
    if (bxSetPanePalette(window, 1, "NORIXCOL", 8) != 0) return fail();

    const auto field = [&](int32_t f, int32_t fx, int32_t fy, int32_t fw, int32_t fh, int32_t r, int32_t c,
                           int32_t cellW, int32_t cellH) {
        return bxDefineField(window, 1, f, fx, fy, fw, fh, r, c, insetX, insetY, cellW, cellH, font) == 0 &&
               bxSetFieldTextOffset(window, 1, f, 3, 4) == 0;
    };
    const auto bar = [&](int32_t f, int32_t fx, int32_t fy, int32_t fw, int32_t fh) {
        return field(f, fx, fy, fw, fh, 1, 1, fw, fh);
    };
    int32_t at = 0, secondWidth = width;
    if (mode <= 5 || mode == 8) {
        if (!bar(7, 0, at, width, barHeight)) return fail();
        at += barHeight;
        if (!bar(3, gridWidth, at, barWidth, barHeight)) return fail();
        secondWidth = width - barWidth;
    }
    if (mode <= 6 || mode == 8) {
        if (!bar(1, 0, at, secondWidth, barHeight)) return fail();
        if (!bar(6, secondWidth - barWidth, at, barWidth, barHeight)) return fail();
        at += barHeight;
    }
    if (!field(2, 0, at, gridWidth, gridHeight, l.rows, l.columns, cellWidth, cellHeight)) return fail();
    if (bxDefinePane(window, 2, 2, gridWidth, at, barWidth, gridHeight) != 0) return fail();
    if (bxDefineControl(window, 2, 1, 0, 0, barWidth, gridHeight, 11, font) != 0) return fail();
    at += gridHeight;
    if (mode <= 4) {
        if (!bar(5, 0, at, barWidth, barHeight)) return fail();
        if (!bar(4, barWidth, at, gridWidth, barHeight)) return fail();
    }
    return azerr = 0;
}
