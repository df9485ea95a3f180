// The transfer engine shared by blits and DIB transfers.
#pragma once
#include "gdi/gdi_internal.h"

namespace kvui {

struct BlitSource {
    PixelView px;
    bool mono = false;
    uint32_t bkPixel = 0xFFFFFF;   // the source DC's background colour (colour -> mono)
    RECT bounds{};                 // readable pixels, source device coordinates
    POINT shift{};                 // pixel (x, y) is px.row(y - shift.y)[x - shift.x]
    BitmapData* shadowOf = nullptr;
};

struct TransferOp {
    enum Kind { Rop, Transparent, Alpha } kind = Rop;
    DWORD rop = SRCCOPY;
    uint32_t key = 0;   // Transparent: the pixel value left out
    BLENDFUNCTION blend{};
};

uint32_t rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d);
BlitSource sourceOf(DeviceContext* dc);
// (x, y, w, h) in destination device pixels, (sx, sy, sw, sh) in source
// pixels; negative sizes mirror. False for a degenerate source.
bool transfer(DeviceContext* dst, int x, int y, int w, int h, const BlitSource* src, int sx, int sy, int sw, int sh,
              const TransferOp& op);

}  // namespace kvui
