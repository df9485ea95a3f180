// A panel's frame resized by the user: its area is not the sub-window's
// definition until the panel takes it, as it lays itself out again.
#pragma once
#include <cstdint>

#include "forms/defining.h"
#include "forms/opening.h"
#include "window/tables.h"

namespace kv::materials {

inline void takeFrameArea(int32_t n)
{
    kvui::Hwnd frame = nullptr;
    bxWindowHandle(n, &frame);
    if (!frame) return;
    int32_t x = 0, y = 0, w = 0, h = 0;
    myWindowArea(frame, &x, &y, &w, &h);
    if (w > 0 && h > 0) bxDefineWindow(n, x, y, w, h);
}

}  // namespace kv::materials
