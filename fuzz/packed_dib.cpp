// Fuzz entry point: a packed device-independent bitmap (header, colour table
// or bit-field masks, pixel rows) as it comes from the clipboard or a file,
// drawn onto a DC, stretched, made into a DIB section and read back in every
// depth. The block is handed over the way a careful caller does: padded to
// the size its own header claims, so that the drawing layer is held to
// reading only that.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kvui/gdi.h"

using namespace kvui;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < sizeof(BITMAPINFOHEADER) + 4 || size > 65536) return 0;
    // The first four bytes steer the calls; the rest is the packed DIB.
    const uint8_t steer[4] = {data[0], data[1], data[2], data[3]};
    data += 4;
    size -= 4;
    BITMAPINFOHEADER h;
    std::memcpy(&h, data, sizeof h);
    if (h.biSize < 40 || h.biSize > 124) return 0;
    int64_t w = h.biWidth, rows = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
    if (w < 0 || w > 512 || rows > 512) return 0;
    int64_t entries = h.biBitCount <= 8 ? (int64_t{1} << (h.biBitCount & 15)) : 0;
    if (h.biClrUsed && h.biClrUsed < entries) entries = h.biClrUsed;
    int64_t table = h.biSize + (h.biCompression == BI_BITFIELDS && h.biSize == 40 ? 12 : 0) + 4 * entries;
    int64_t pixels = ((w * h.biBitCount + 31) / 32) * 4 * rows;
    std::vector<uint8_t> block(static_cast<size_t>(table + pixels), 0);
    std::memcpy(block.data(), data, std::min(block.size(), size));
    const auto* info = reinterpret_cast<const BITMAPINFO*>(block.data());
    const uint8_t* bits = block.data() + table;
    const unsigned usage = steer[0] & 1 ? DIB_PAL_COLORS : DIB_RGB_COLORS;

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(nullptr, 64, 64);
    HGDIOBJ old = SelectObject(dc, target);
    int x = static_cast<int8_t>(steer[1]) / 4, y = static_cast<int8_t>(steer[2]) / 4;
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(w), static_cast<DWORD>(rows), steer[3] % 4, steer[3] / 64, 0,
                      static_cast<unsigned>(rows), bits, info, usage);
    SetStretchBltMode(dc, 1 + steer[1] % 4);
    StretchDIBits(dc, x, y, 48 - steer[2] % 96, 40, steer[3] % 8 - 2, steer[0] % 8 - 2, static_cast<int>(w),
                  static_cast<int>(rows) - steer[1] % 3, bits, info, usage, steer[2] & 1 ? SRCCOPY : SRCINVERT);
    void* sectionBits = nullptr;
    HBITMAP section = CreateDIBSection(dc, info, usage, &sectionBits, nullptr, 0);
    if (section) {
        if (!sectionBits) std::abort();
        std::memcpy(sectionBits, bits, static_cast<size_t>(pixels));
        HDC sdc = CreateCompatibleDC(nullptr);
        HGDIOBJ sold = SelectObject(sdc, section);
        MoveToEx(sdc, -1, -1, nullptr);
        LineTo(sdc, static_cast<int>(w) + 1, static_cast<int>(rows) + 1);
        BitBlt(dc, 0, 0, 64, 64, sdc, 0, 0, SRCCOPY);
        SelectObject(sdc, sold);
        DeleteDC(sdc);
    }
    SetDIBits(dc, target, 0, static_cast<unsigned>(rows), bits, info, usage);
    // Read back in every depth into exact-size blocks.
    for (uint16_t depth : {1, 4, 8, 16, 24, 32}) {
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD table[256];
        } out{};
        out.h.biSize = 40;
        out.h.biWidth = 64;
        out.h.biHeight = steer[0] & 2 ? -64 : 64;
        out.h.biPlanes = 1;
        out.h.biBitCount = depth;
        std::vector<uint8_t> rowsOut(static_cast<size_t>(((64 * depth + 31) / 32) * 4 * 64));
        if (GetDIBits(dc, target, 0, 64, rowsOut.data(), reinterpret_cast<BITMAPINFO*>(&out), DIB_RGB_COLORS) != 64)
            std::abort();
        if (section)
            GetDIBits(dc, section, 0, static_cast<unsigned>(rows), nullptr, reinterpret_cast<BITMAPINFO*>(&out),
                      DIB_RGB_COLORS);
    }
    SelectObject(dc, old);
    if (section && !DeleteObject(section)) std::abort();
    DeleteObject(target);
    DeleteDC(dc);
    return 0;
}
