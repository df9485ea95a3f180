// The button strip of a view window.
//
// Invariants
//  - At most 20 buttons are painted, left to right in link order from x = 0.
//  - The picture buffer lives on the work-buffer stack for one call only.
//  - A button whose picture cannot be had keeps what its rectangle showed.
#include "view/hooks.h"
#include "view/strip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "view/projection.h"
#include "view/strip2.h"
#include "view/windowophooks.h"
#include "window/backbuffer.h"
#include "window/gditext.h"
#include "window/tables.h"

namespace kv::view {
namespace {

// Upper bound of the button loop in awtdsp; the strip ends sooner when the stripButton hook
// returns non-zero.
constexpr int kMaxButtons = 20;
// Both the size requested for the picture buffer and the capacity passed to the picture hooks, so
// the two cannot drift apart.
constexpr int32_t kPictureWords = 5000;
constexpr int32_t kBitmapCode = 110;

std::string_view nameOf(const ViewStripButton& b)
{
    // The stored length is capped at the size of the text array, so the view stays inside it. The
    // first 2 bytes are skipped, and a length of 2 or less gives an empty name. The view points
    // into b and must not outlive it.
    const int32_t length = std::min<int32_t>(b.textLength, sizeof b.text);
    return length > 2 ? std::string_view(b.text + 2, length - 2) : std::string_view();
}

bool named(const ViewStripButton& b, const char* name)
{
    // 12 is the 2 skipped bytes plus 10 compared ones. name must hold at least 10 bytes, because
    // the view is built without looking for a terminator.
    return b.textLength == 12 && nameOf(b).substr(0, 10) == std::string_view(name, 10);
}

// The state picture a button shows instead of its own, or null.
const char* statePictureOf(int32_t n, const ViewStripButton& b)
{
    const int s = n - 1;
    if (named(b, "塗りつぶし")) {
        static constexpr const char* kSurface[] = {"MPNU0", "MPNU1", "MPNU2", "MPNU3"};
        const int32_t mode = T().viewOptions[s][5];
        return mode >= 0 && mode <= 3 ? kSurface[mode] : "MPNU4";
    }
    if (named(b, "作業面変更")) {
        if (T().workPlaneState[s] != 1) return "MPSAB";
        // The sign of the axis is dropped: -2 and 2 both show MPSA2, and anything other than 1 or
        // 2 falls to MPSA3.
        const int32_t axis = std::abs(T().workPlaneAxis[s]);
        return axis == 1 ? "MPSA1" : axis == 2 ? "MPSA2" : "MPSA3";
    }
    if (named(b, "カレント化")) return n == awCurWin ? "MPCU0" : "MPCU1";
    return nullptr;
}

}  // namespace

std::string scaleText(int32_t value, int32_t w, int32_t h)
{
    char field[8] = {};
    int32_t count = 0;
    m_aaitoa(value, 5, field, &count);
    std::string_view digits(field, std::clamp<int32_t>(count, 0, 5));
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
    const int32_t d = static_cast<int32_t>(digits.size());
    // Cell width of one character, a third of the height rounded up: h = 30 gives 10, h = 31 gives
    // 11. paintScale centres with the same formula, so change both together.
    const int32_t c = static_cast<int32_t>(h / 3.0 + 0.9);
    // The prefix needs two more cells. With h = 30 and value 50, a width of 40 or more gives
    // "1:50", 20 to 39 gives "50", and less gives "***".
    if (w >= c * (d + 2)) return "1:" + std::string(digits);
    if (w < c * d) return "***";
    return std::string(digits);
}

namespace {

void paintScale(int32_t n, kvui::Hwnd pane, int32_t x, int32_t w, int32_t h)
{
    myFillRectPalette(pane, x, 0, w, h, 1);
    // The smaller second fill leaves one line of the first colour at the top, right and bottom.
    myFillRectPalette(pane, x, 1, w - 1, h - 2, 3);
    // The factor is a fraction as often as not (1:50 on a 1/100 window):
    // rounded to a whole number first, the cell showed the window's scale.
    double s = awSheetDrawScale(n);
    if (s == 0) s = 1;
    const int32_t den = T().awWinScaleDen[n - 1];
    // Adding 0.5 before the cast rounds to the nearest whole number, and the clamp keeps the value
    // within int32_t. A denominator of 100 with factor 0.5 gives 50.
    const int32_t v = static_cast<int32_t>(std::clamp(den * s + 0.5, 0.0, 2e9));
    const std::string text = scaleText(v, w, h);
    const int32_t c = static_cast<int32_t>(h / 3.0 + 0.9);
    // The third component is lit only in the current window, and only while the shown scale equals
    // the window's own denominator.
    const int32_t colour[3] = {0, 0, n == awCurWin && v == den ? 255 : 0};
    const int32_t height = static_cast<int32_t>(0.7 * h);
    kvui::HFONT font = nullptr;
    ajwCreateFont("ＭＳ ゴシック", 0, height, 0, &font);
    const int32_t chars = static_cast<int32_t>(text.size());
    ajwDrawTextRgb(pane, x + (w - c * chars) / 2, (h - height) / 2, text.data(), chars, colour, font);
    if (font) ajwDeleteObject(font);
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

int32_t awtdsp(int32_t n)
{
    if (!exists(n) || placeholder(n)) return 0;
    kv::WorkLevel level("awtdsp");
    double* picture = nullptr;
    if (m_adgwbd(kPictureWords, &picture) != 0 || !picture) return kv::fail(1);
    const int32_t synonym = n == awResizeWin ? 1 : 0;
    const int32_t func = T().func[n - 1];
    kvui::Hwnd pane = nullptr;
    int32_t stripWidth = 0, stripHeight = 0;
    if (kv::view::stripMenuHooks().stripPane(n, &pane, &stripWidth, &stripHeight) != 0 || !pane) return 0;
    int32_t x = 0;
    for (int i = 0; i < kMaxButtons; ++i) {
        ViewStripButton b;
        if (kv::view::stripMenuHooks().stripButton(synonym, func, i, &b) != 0) break;
        const int32_t w = b.width, h = b.height;
        // got starts as a failure so that the scale cell, which paints itself, skips the bitmap
        // step below.
        int32_t words = 0, got = 1;
        if (nameOf(b).substr(0, 8) == std::string_view("作図縮尺", 8)) {
            paintScale(n, pane, x, w, h);
        } else if (const char* state = statePictureOf(n, b)) {
            got = kv::view::stripMenuHooks().statePicture(state, picture, kPictureWords, &words);
        } else {
            got = kv::view::stripMenuHooks().itemPicture(b.item, picture, kPictureWords, &words);
        }
        // words is tested before the header is read. The header fills the first double, so the
        // bitmap starts at picture + 1.
        if (got == 0 && words >= 1 && headerAt(picture).code == kBitmapCode)
            ajwDrawDib(pane, x, 0, 0, 0, picture + 1, 0);
        // The width counts even when no picture was drawn, so later buttons keep their places.
        x += w;
    }
    if (x < stripWidth) myFillRectPalette(pane, x, 0, stripWidth - x + 2, stripHeight, 0);
    myPaintCanvasRect(pane, 0, 0, stripWidth, stripHeight);
    if (n > 0) awPressStripItem(-n, 0);
    return 0;
}
