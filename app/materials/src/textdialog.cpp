// The text dialog on sub-window 241: a multi-line edit under a bar of
// buttons, laid out over the window's defined size when it opens.
//
// Invariants
//  - Every way out closes the sub-window and gives it back its defined
//    place and size.
//  - The length comes back only at O K; the buffer always ends with a NUL
//    within maximum + 1 bytes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/defining.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "hlwaz/status.h"
#include "materials/povset.h"
#include "window/events.h"
#include "window/tables.h"

namespace kv::materials {
namespace {

constexpr int32_t kDialog = 241;
constexpr int32_t kEdit = 1, kBar = 2;
constexpr int32_t kOk = 1, kCancel = 2, kSelect = 3;
constexpr int32_t kBarHeight = 24;
constexpr int32_t kFont = 3;
constexpr int32_t kEditKind = 14, kButtonKind = 3;

int32_t noBrowser(int32_t*, int32_t* event, char*, int32_t, int32_t*)
{
    *event = kEvNone;
    return 1;
}
TextBrowser gBrowser = noBrowser;

struct Place {
    int32_t x, y, width, height;
};

// The defined or present size raised to the minimums, inside the screen.
Place placed(bool noSelect, int32_t x, int32_t y, int32_t width, int32_t height)
{
    Place p{x, y, std::max(width, noSelect ? 132 : 200), std::max(height, 124)};
    int32_t screenW = 0, screenH = 0;
    myScreenPixels(&screenW, &screenH);
    if (screenW > 0) p.x = std::min(p.x, screenW - p.width);
    if (screenH > 0) p.y = std::min(p.y, screenH - p.height);
    p.x = std::max(p.x, 10);
    p.y = std::max(p.y, 10);
    return p;
}

bool build(const Place& p, bool noSelect, const char* title)
{
    const int32_t n = kDialog;
    bool ok = bxDefineWindow(n, p.x, p.y, p.width, p.height) == 0 &&
              bxDefinePane(n, kBar, 2, 0, 0, p.width, kBarHeight) == 0 &&
              bxDefinePane(n, kEdit, 2, 0, kBarHeight, p.width, std::max(p.height - kBarHeight, 1)) == 0 &&
              bxDefineControl(n, kEdit, 1, 0, 0, p.width, std::max(p.height - kBarHeight, 1), kEditKind, kFont) == 0 &&
              bxDefineControl(n, kBar, kOk, 2, 2, 60, 18, kButtonKind, kFont) == 0 &&
              bxDefineControl(n, kBar, kCancel, 72, 2, 60, 18, kButtonKind, kFont) == 0;
    if (noSelect) bxDeleteField(n, kBar, kSelect);
    else ok = ok && bxDefineControl(n, kBar, kSelect, 152, 2, 48, 18, kButtonKind, kFont) == 0;
    if (!ok || bxOpenWindow(n) != 0) return false;
    if (title) bxSetWindowTitle(n, title);
    auto caption = [n](int32_t f, const char* text) {
        bxSetFieldText(n, kBar, f, text, static_cast<int32_t>(std::strlen(text)), 0);
    };
    caption(kOk, "O  K");
    caption(kCancel, "CANCEL");
    if (!noSelect) caption(kSelect, "選択>>");
    return bxhdsp(n) == 0;
}

void show(const char* buffer, int32_t length, int32_t maximum)
{
    bxSetFieldText(kDialog, kEdit, 1, buffer, length, maximum);
    bxFocusControl(kDialog, kEdit, 1, 0);
}

// The edit's text, cut to maximum, into the buffer with its NUL.
void take(char* buffer, int32_t maximum, int32_t* length)
{
    std::vector<char> text(static_cast<size_t>(maximum) + 1, '\0');
    int32_t got = 0;
    bxGetControlText(kDialog, kEdit, 1, text.data(), maximum + 1, &got);
    got = std::clamp(got, 0, maximum);
    std::memcpy(buffer, text.data(), static_cast<size_t>(got));
    buffer[got] = '\0';
    *length = got;
}

}  // namespace

TextBrowser& textDialogBrowser() { return gBrowser; }
void resetTextDialog() { gBrowser = noBrowser; }

}  // namespace kv::materials

using namespace kv::materials;

int32_t bcTextEditDialog(int32_t noSelect, int32_t x, int32_t y, const char* title, int32_t* window, int32_t* event,
                         char* buffer, int32_t maximum, int32_t* length)
{
    maximum = std::max(maximum, 0);
    // The buffer is the dialog's working text (a resize and the browser
    // leave the edit's text in it); the length is the caller's until O K.
    int32_t textLength = std::clamp(*length, 0, maximum);
    buffer[textLength] = '\0';
    int32_t definedX = 0, definedY = 0, definedW = 0, definedH = 0;
    bxWindowRect(kDialog, &definedX, &definedY, &definedW, &definedH);
    auto leave = [&](int32_t status) {
        bxCloseWindow(kDialog);
        bxDefineWindow(kDialog, definedX, definedY, definedW, definedH);
        if (event) *event = kEvNone;
        if (status != 0) azerr = status;
        return status;
    };
    Place place = placed(noSelect != 0, x, y, definedW, definedH);
    if (!build(place, noSelect != 0, title)) return leave(1);
    show(buffer, textLength, maximum);
    bool pending = false;
    for (;;) {
        int32_t n = 0, code = kEvNone;
        if (pending) {
            n = window ? *window : 0;
            code = event ? *event : kEvNone;
            pending = false;
        } else {
            bxWaitEvent(&n, &code);
            if (window) *window = n;
            if (event) *event = code;
        }
        if (code == kEvNone || code == kEvRightDown) continue;
        // The end of input cancels: nothing else will come.
        if (code == 999 || code == kEvClose) return leave(1);
        if (n != kDialog) continue;
        if (code == kEvResized) {
            take(buffer, maximum, &textLength);
            kvui::Hwnd frame = nullptr;
            bxWindowHandle(kDialog, &frame);
            int32_t nx = place.x, ny = place.y, nw = place.width, nh = place.height;
            if (frame) myWindowArea(frame, &nx, &ny, &nw, &nh);
            bxCloseWindow(kDialog);
            place = placed(noSelect != 0, nx, ny, nw, nh);
            if (!build(place, noSelect != 0, title)) return leave(1);
            show(buffer, textLength, maximum);
            continue;
        }
        if (code != kEvButton) continue;
        int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventTarget(kDialog, code, &sub, &p, &f, &row, &column);
        if (p != kBar || f == kCancel) return leave(1);
        if (f == kOk) {
            take(buffer, maximum, length);
            return leave(0);
        }
        if (f != kSelect || noSelect != 0) continue;
        int32_t w = n, e = code;
        if (gBrowser(&w, &e, buffer, maximum, &textLength) == 0) {
            textLength = std::clamp(textLength, 0, maximum);
            buffer[textLength] = '\0';
            show(buffer, textLength, maximum);
        } else if (e != kEvNone) {
            // The event the browser ended on is this loop's next.
            if (window) *window = w;
            if (event) *event = e;
            pending = true;
        }
    }
}
