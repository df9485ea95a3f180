// The three colour-table entries of the repaint and their stand-ins.
#include "colourentry.h"

#include <cstring>

#include "hlwaz/status.h"
#include "materials/api.h"

namespace kvview {
namespace {

// Highlight red, a second highlight yellow and a grey face colour.
int32_t* ownColour(int32_t index)
{
    static int32_t c106[3] = {255, 255, 0}, c121[3] = {192, 192, 192}, c127[3] = {255, 0, 0};
    return index == 106 ? c106 : index == 121 ? c121 : index == 127 ? c127 : nullptr;
}

}  // namespace

void colourEntry(int32_t index, int32_t* rgb)
{
    // The stand-in answers a table that is missing, so its miss is no failure.
    const int32_t status = azerr;
    if (kv::materials::api().bcGetPaletteColors("NORIXCOL", index, 1, rgb) == 0) return;
    azerr = status;
    const int32_t* c = ownColour(index);
    for (int k = 0; k < 3; ++k) rgb[k] = c ? c[k] : 0;
}

void setColourEntry(int32_t index, const int32_t* rgb)
{
    const int32_t status = azerr;
    if (kv::materials::api().bcPutPaletteColors("NORIXCOL", index, 1, rgb) == 0) return;
    azerr = status;
    if (int32_t* c = ownColour(index)) std::memcpy(c, rgb, 3 * sizeof(int32_t));
}

}  // namespace kvview
