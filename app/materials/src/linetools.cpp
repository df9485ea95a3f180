// The current line type and width of set 1 as the pictures of the three
// line-type items of the tool menu "TOOLJ", each on its own item's ground.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "hlwaz/status.h"
#include "kvui/gdi.h"
#include "materials/colours.h"
#include "materials/linesamples.h"
#include "materials/matpage.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"

namespace kv::materials::linetools {
namespace {

constexpr const char* kItems[3] = {"線種線幅", "線種線幅２", "線種線幅３"};
constexpr int32_t kImageWords = 1000;
constexpr int64_t kMaxImageWords = 4000000;
// Items without a stored size: the line-type samples' own.
constexpr int32_t kDefaultWidth = 50, kDefaultHeight = 15;
constexpr uint32_t kButtonFace = 0xD4D0C8;

int32_t firstItem(int32_t menu, const char* name)
{
    int32_t ids[1] = {}, count = 0, more = 0;
    bnFindItemsByName(menu, name, static_cast<int32_t>(std::strlen(name)), ids, 1, &count, &more);
    return count > 0 ? ids[0] : 0;
}

// The item's off ground as 0xRRGGBB from the menu's colour table (entry 0
// when its style names none); the button face without a table.
uint32_t ground(int32_t menu, int32_t item)
{
    int32_t offBack = 0, offText = 0, onBack = 0, onText = 0;
    bnItemColours(item, &offBack, &offText, &onBack, &onText);
    char name[10] = {};
    bnItemPalette(menu, name, 9);
    int32_t n = 9;
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
    name[n] = '\0';
    int32_t rgb[3] = {};
    if (n == 0 || bcGetPaletteColors(name, std::max(offBack, 0), 1, rgb) != 0) return kButtonFace;
    return uint32_t(rgb[0] & 0xFF) << 16 | uint32_t(rgb[1] & 0xFF) << 8 | uint32_t(rgb[2] & 0xFF);
}

// Every pixel of colour from in the 24-bit DIB of a bitmap element turned
// to colour to.
void recolour(double* element, int32_t words, uint32_t from, uint32_t to)
{
    if (from == to || words < 2) return;
    auto* bytes = reinterpret_cast<uint8_t*>(element + 1);
    const size_t room = static_cast<size_t>(words - 1) * 8;
    kvui::BITMAPINFOHEADER h;
    if (room < sizeof h) return;
    std::memcpy(&h, bytes, sizeof h);
    if (h.biBitCount != 24 || h.biSize < 40 || h.biSize > room || h.biWidth <= 0 || h.biHeight == 0) return;
    const size_t rows = static_cast<size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    const size_t stride = kvui::DibRowBytes(h.biWidth, 24);
    if (h.biSize + stride * rows > room) return;
    const uint8_t fb = from & 0xFF, fg = (from >> 8) & 0xFF, fr = (from >> 16) & 0xFF;
    const uint8_t tb = to & 0xFF, tg = (to >> 8) & 0xFF, tr = (to >> 16) & 0xFF;
    for (size_t r = 0; r < rows; ++r) {
        uint8_t* p = bytes + h.biSize + r * stride;
        for (int32_t c = 0; c < h.biWidth; ++c, p += 3)
            if (p[0] == fb && p[1] == fg && p[2] == fr) p[0] = tb, p[1] = tg, p[2] = tr;
    }
}

}  // namespace
}  // namespace kv::materials::linetools

using namespace kv::materials::linetools;

extern "C" int32_t bcDrawLineTypeTools(void)
{
    int32_t menu = 0;
    bnFindCommand("TOOLJ", 5, &menu);
    if (menu == 0) return 0;
    int32_t items[3] = {};
    for (int i = 0; i < 3; ++i)
        if ((items[i] = firstItem(menu, kItems[i])) == 0) return 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bnItemExtent(items[0], &x, &y, &width, &height);
    if (width <= 0 || height <= 0) width = kDefaultWidth, height = kDefaultHeight;
    int32_t lineType = 1;
    float lineWidth = 0.3f;
    bcGetLineTypeWidthOf(1, &lineType, &lineWidth);
    uint32_t grounds[3];
    for (int i = 0; i < 3; ++i) grounds[i] = ground(menu, items[i]);
    const float back[3] = {float((grounds[0] >> 16) & 0xFF) / 255.0f, float((grounds[0] >> 8) & 0xFF) / 255.0f,
                           float(grounds[0] & 0xFF) / 255.0f};
    const float black[3] = {0, 0, 0};
    // Room for the 24-bit DIB of the item's size, at least the samples' own.
    const int64_t dibWords = (40 + int64_t{(width * 3 + 3) / 4 * 4} * height + 7) / 8 + 2;
    if (dibWords > kMaxImageWords) return 1;
    const auto room = static_cast<int32_t>(std::max<int64_t>(dibWords, kImageWords));
    std::vector<double> image(static_cast<size_t>(room));
    int32_t words = 0;
    if (bcjlimg(black, lineType, lineWidth, back, width, height, image.data(), room, &words) != 0) return 1;
    // The samples' own read-back keeps the ground it was given exactly:
    // each further item takes the picture on its own ground.
    if (bcSetItemPicture(items[0], 0, image.data(), words) != 0) return 1;
    recolour(image.data(), words, grounds[0], grounds[1]);
    if (bcSetItemPicture(items[1], 0, image.data(), words) != 0) return 1;
    recolour(image.data(), words, grounds[1], grounds[2]);
    if (bcSetItemPicture(items[2], 0, image.data(), words) != 0) return 1;
    // The pictures stay with the items; a menu shown now shows them at once.
    int32_t index = 0;
    bnWindowIndex(menu, &index);
    if (index > 0)
        for (const int32_t item : items) bnPaintItemState(menu, item);
    return 0;
}
