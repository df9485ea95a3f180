// Fuzz entry point: an image file read into a picture element. The bytes
// are written to a file named .bmp (the direct reader), .png, .jpg or .tif
// (the converter and the image library's loaders), as the first byte's low
// two bits choose, and read with a buffer of a capacity the first byte
// chooses; a DIB that is taken is then drawn, so that what the reader hands
// on is held to its own header.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scratch.h"
#include "forms/imageread.h"
#include "kvui/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 200000) return 0;
    static const char* const kinds[4] = {".bmp", ".png", ".jpg", ".tif"};
    const std::string path = kvfuzz::workPath("kv_fuzz_picture_" + std::to_string(getpid())) + kinds[data[0] & 3];
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    const int32_t capacity = data[0] == 0 ? 4 : static_cast<int32_t>(size / 8 + data[0]);
    std::vector<double> element(static_cast<size_t>(capacity), 0.0);
    int32_t words = 0;
    if (biReadImage(path.c_str(), element.data(), capacity, &words) == 0) {
        if (words < 1 || words > capacity) std::abort();
        const auto* info = reinterpret_cast<const kvui::BITMAPINFO*>(element.data() + 1);
        const kvui::BITMAPINFOHEADER& h = info->bmiHeader;
        // The table holds biClrUsed entries when fewer than the depth allows, else 2^depth.
        uint32_t entries = h.biBitCount <= 8 ? (1u << h.biBitCount) : 0;
        if (h.biClrUsed && h.biClrUsed < entries) entries = h.biClrUsed;
        const auto* bits = reinterpret_cast<const uint8_t*>(element.data() + 1) + h.biSize + 4 * entries;
        kvui::HDC dc = kvui::CreateCompatibleDC(nullptr);
        kvui::HBITMAP target = kvui::CreateCompatibleBitmap(nullptr, 32, 32);
        kvui::HGDIOBJ old = kvui::SelectObject(dc, target);
        kvui::SetDIBitsToDevice(dc, 0, 0, 32, 32, 0, 0, 0, 32, bits, info, kvui::DIB_RGB_COLORS);
        kvui::SelectObject(dc, old);
        kvui::DeleteObject(target);
        kvui::DeleteDC(dc);
    }
    int32_t w = 0, h = 0, b = 0, r = 0, d = 0;
    biImageInfo(path.c_str(), nullptr, &w, &h, &b, &r, &d);
    std::remove(path.c_str());
    return 0;
}
