// The default lights of a drawing, applied to a window's GL context while
// the light sources are not bound, so that lit faces show as under a new
// drawing's light instead of under the bare GL ambient.
#include "view/defaultlight.h"

#include <cstring>

#include "kvui/gl.h"
#include "window/gllight.h"

namespace {

// One 8-byte word of two 4-byte halves.
template <class A, class B>
double word(A a, B b)
{
    static_assert(sizeof(A) == 4 && sizeof(B) == 4);
    double w = 0;
    std::memcpy(&w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &b, 4);
    return w;
}

// A light colour: flag 0 (set), red / green, blue, intensity.
void colour(double* at, float r, float g, float b, double intensity)
{
    at[0] = word(int32_t{0}, r);
    at[1] = word(g, b);
    at[2] = intensity;
}

}  // namespace

KV_BEGIN_C

void awDefaultLightElement(double light[29])
{
    static constexpr double kWords[13] = {0,
                                          0,
                                          0,
                                          10000.0,
                                          0.80778681496223,
                                          0.51264915924138,
                                          -0.29098333475007,
                                          0.0,
                                          -0.49363156409515,
                                          -0.86967113262944,
                                          -0.58947473361728,
                                          0.70250887429134,
                                          -0.39874906892525};
    std::memcpy(light, kWords, sizeof kWords);
    light[0] = word(int32_t{111}, int32_t{28});
    light[13] = 10000.0;
    colour(light + 14, 0, 0, 0, 1.0);
    colour(light + 17, 1, 1, 1, 1.0);
    colour(light + 20, 1, 1, 1, 1.0);
    light[23] = word(int32_t{0}, int32_t{1});  // parallel, lit in the views
    light[24] = 60.0;
    light[25] = 6.0;
    light[26] = 1.0;
    light[27] = 0.0;
    light[28] = 0.0;
}

void awDefaultAmbientElement(double ambient[4])
{
    ambient[0] = word(int32_t{112}, int32_t{3});
    colour(ambient + 1, 1, 1, 1, 0.3);
}

void awApplyDefaultLights(void)
{
    if (kvui::wglGetCurrentContext() == nullptr) return;
    double light[29], ambient[4];
    awDefaultLightElement(light);
    awDefaultAmbientElement(ambient);
    ajwSetLight(-1, ambient);
    ajwSetLight(0, light);
}

KV_END_C
