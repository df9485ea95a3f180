// Fuzz entry point: drawing records as a view window delivers them to the
// print vector renderer, drawn onto a 64 x 64 page surface. The first byte
// chooses the output (bits 0-1: colour, black or grey; bit 2: output state
// 3; bits 3-4: the contrast switches; bit 5: a texture; bit 6: a sheet scale
// of one half; bit 7: the texture image is the input's); the second, with
// bit 7 set, the length of the texture image in 16-byte steps, which follows;
// the rest is the stream's words. The materials entries are doubles: a
// four-colour palette, a dash pattern for line type 5 and the texture.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "hlwad/stacks.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "kvui/gdi.h"
#include "materials/api.h"
#include "output/printrender.h"
#include "output/printsettings.h"
#include "view/overlay.h"
#include "view/table.h"
#include "window/tables.h"

namespace {

std::vector<uint8_t> gImage;

int32_t palette(const char*, int32_t first, int32_t count, int32_t* rgb)
{
    static constexpr int32_t kColours[4][3] = {{255, 255, 255}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
    if (first < 0 || count < 0 || first > 4 - count) return kv::fail(1);
    for (int32_t i = 0; i < count; ++i) std::memcpy(rgb + 3 * i, kColours[first + i], sizeof kColours[0]);
    return 0;
}
float difference(const int32_t* a, const int32_t* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] ? 0.0f : 1.0f;
}
void second(int32_t, const int32_t*, int32_t* out) { out[0] = 10, out[1] = 20, out[2] = 30; }
int32_t gContrast = 0;
void contrast(float* match, int32_t* threshold, int32_t* mode) { *match = 0.01f, *threshold = 30, *mode = gContrast; }
int32_t lineDef(int32_t number, int32_t* cells, int32_t capacity)
{
    if (capacity < 5) return kv::fail(1);
    const float dash[3] = {10, 6, 4};
    cells[0] = number == 5 ? 3 : 1;
    cells[1] = number == 5 ? 3 : 1;
    std::memcpy(cells + 2, dash, sizeof dash);
    return number == 1 || number == 5 ? 0 : kv::fail(1);
}
int32_t texSize(int32_t n) { return n == 7 ? static_cast<int32_t>(gImage.size()) : 0; }
int32_t texLoad(int32_t n, void* block)
{
    if (n != 7) return 1;
    std::memcpy(block, gImage.data(), gImage.size());
    return 0;
}

// An 8 x 8 24-bit image behind the 8 bytes the library puts first.
std::vector<uint8_t> ownImage()
{
    std::vector<uint8_t> image(8 + 40 + 8 * 8 * 3, 0x80);
    kvui::BITMAPINFOHEADER h;
    h.biWidth = 8;
    h.biHeight = 8;
    h.biBitCount = 24;
    h.biSizeImage = 8 * 8 * 3;
    std::memcpy(&image[8], &h, sizeof h);
    return image;
}

kvui::Surface gPage{64, 64, 0xFFFFFF};
MaterialsApi gMaterials{};

bool setup()
{
    m_adinit();
#ifdef KV_KIND_TABLES
    // 3D elements reach the page through their 2D form.
    a7ReadTypeTables(KV_KIND_TABLES, -1);
#endif
    ViewWinDesc desc;
    desc.kind = 3;
    desc.func = 1;
    desc.width = 64;
    desc.height = 64;
    desc.drawingSlot = 1;
    desc.frame = reinterpret_cast<kvui::Hwnd>(uintptr_t{0x1001});
    if (awRegisterWin(1, &desc) != 0) return false;
    mySetScreenPixels(64, 64);
    mySetScreenSizeMm(8, 8);
    outputWin = 1;
    const double band[4] = {-32, -32, 32, 32};
    std::memcpy(bandBox, band, sizeof band);
    outputDC = kvui::CreateSurfaceDC(&gPage);
    gMaterials = kv::materials::api();
    gMaterials.bcGetPaletteColors = palette;
    gMaterials.bcColorDifference = difference;
    gMaterials.bcSecondColor = second;
    gMaterials.bcContrastSettings = contrast;
    gMaterials.bcLineTypeDef = lineDef;
    gMaterials.bcTextureImageSize = texSize;
    gMaterials.bcLoadTextureImage = texLoad;
    kv::lateTable<MaterialsApi>().install(&gMaterials);
    return outputDC != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    if (!ready || size < 2 || size > 40000) return 0;
    const uint8_t which = data[0];
    size_t at = 1;
    if (which & 0x80) {
        const size_t bytes = 16 * static_cast<size_t>(data[1]);
        at = 2 + bytes;
        if (at > size) return 0;
        gImage.assign(data + 2, data + at);
    } else {
        gImage = ownImage();
    }
    std::vector<double> in((size - at) / 8);
    if (in.empty()) return 0;
    std::memcpy(in.data(), data + at, in.size() * 8);
    gPage = kvui::Surface(64, 64, 0xFFFFFF);
    awResetPrintState();
    brOutputMode = 1 + (which & 3) % 3;
    ajOutputState[0] = (which & 4) ? 3 : 0;
    gContrast = (which >> 3) & 3;
    brSheetScaleRatio = (which & 0x40) ? 0.5 : 1.0;
    awTexImage = (which & 0x20) ? 7 : 0;
    awdcrt(1, in.data(), static_cast<int32_t>(in.size()));
    awResetPrintState();
    brOutputMode = 0;
    return 0;
}
