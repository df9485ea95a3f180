// The frame of the hatch panel (sub-window 52) placed at its defined
// position and width, its panes given `height` pixels below the caption.
#pragma once
#include <algorithm>
#include <cstdint>

#include "forms/defining.h"
#include "forms/cells.h"
#include "forms/opening.h"
#include "kvui/winconst.h"
#include "kvui/window.h"

namespace kv::figset {

inline void placeHatchFrame(int32_t height)
{
    constexpr int32_t kWin = 52;
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kWin, &x, &y, &w, &h);
    if (h != height) bxDefineWindow(kWin, x, y, w, height);
    Hwnd frame = nullptr;
    bxWindowHandle(kWin, &frame);
    if (!frame) return;
    // The title strip and the borders come on top, so that the last row of
    // panes is not cut off: pane 1 starts at the top of the panes.
    kvui::Rect outer, client, first;
    Hwnd pane = nullptr;
    bxPaneHandle(kWin, 1, &pane);
    int32_t chrome = 0;
    if (pane && kvui::getWindowRect(frame, &outer) && kvui::getClientRect(frame, &client) &&
        kvui::getWindowRect(pane, &first)) {
        const int32_t border = std::max(((outer.right - outer.left) - (client.right - client.left)) / 2, 0);
        chrome = std::max(first.top - outer.top, 0) + border;
    }
    kvui::setWindowPos(frame, nullptr, 0, 0, w, height + chrome, kvui::SWP_NOMOVE | kvui::SWP_NOZORDER);
}

}  // namespace kv::figset
