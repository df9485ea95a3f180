// The floating-menu switch: sub-window 282 with the cells " ON " and " OFF",
// the one matching FloatingMenuWord drawn sunken.
//
// Invariants
//  - The window is closed on every way out.
//  - FloatingMenuWord is only ever set to 0 or 1 here.
#include <cstring>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "menus/services.h"
#include "menus/shortcuts.h"
#include "window/events.h"

namespace {

constexpr int32_t kWindow = 282;
const char kOn[] = " ON ";
const char kOff[] = " OFF";
const char kTitle[] = "ﾌﾛｰﾃｨﾝｸﾞﾒﾆｭｰ表示";

void drawCell(int32_t column, bool sunken)
{
    const char* text = column == 1 ? kOn : kOff;
    const auto length = static_cast<int32_t>(std::strlen(text));
    if (sunken) bxDrawButtonCellPressed(kWindow, 1, 1, 1, column, 3, text, length, 0, 0, 1);
    else bxDrawButtonCell(kWindow, 1, 1, 1, column, 0, text, length, 0, 0, 1);
}

void draw()
{
    const bool off = FloatingMenuWord == 1;
    drawCell(1, !off);
    drawCell(2, off);
}

// Events that say nothing to the switch: they neither act nor end it.
bool passing(int32_t code)
{
    return code == kEvNone || code == kEvMouseMove || code == kEvLeftUp || code == kEvMiddleUp ||
           code == kEvRightUp || code == kEvTimer || code == kEvActivated;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t bnFloatingMenuSwitch(int32_t* window, int32_t* event)
{
    if (bxOpenWindow(kWindow) != 0) return kv::fail(azerr * 1000 + 1);
    struct Closer {
        ~Closer() { bxCloseWindow(kWindow); }
    } closer;
    if (bxhdsp(kWindow) != 0) return kv::fail(azerr * 1000 + 1);
    bxPaneText(kWindow, 1, 2, 5, 3, kTitle, static_cast<int32_t>(std::strlen(kTitle)), 1);
    draw();
    for (;;) {
        int32_t n = 0, code = 0;
        if (kv::menus::waitEvent(&n, &code) != 0) return kv::fail(azerr * 1000 + 2);
        if (passing(code)) continue;
        *window = n;
        *event = code;
        if (code == 999) return 0;
        if (code == kEvRightDown || code == kEvClose) {
            *event = -1;
            return 0;
        }
        if (n != kWindow) return 0;
        if (code != kEvLeftDown) continue;
        int32_t s = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&s, &p, &f, &row, &column);
        if (s != kWindow || p != 1 || f != 1 || row != 1) continue;
        if (column == 1 && FloatingMenuWord == 1) FloatingMenuWord = 0;
        else if (column == 2 && FloatingMenuWord != 1) FloatingMenuWord = 1;
        else continue;
        draw();
    }
}

}  // extern "C"
