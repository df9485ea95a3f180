// Grid-axis figures redrawn after a grid rebuild, and the window lights.
//
// Invariants
//  - A light is placed only with a GL number (1 and up) and state 1.
#include "layers/gridlights.h"

#include "db/lights.h"
#include "hlwa4/relation.h"
#include "internal.h"
#include "layers/layerhooks.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "kvui/gl.h"
#include "materials/api.h"
#include "window/gllight.h"

using namespace kv::layers;

namespace {

constexpr int32_t kGridAxisClass = 1;
constexpr int32_t kBatch = 100;

void redrawCell(int32_t window, int32_t cell)
{
    int32_t keys[kBatch], n = 0, cursor = 0;
    do {
        m_a4sbh(cell, 4, keys, kBatch, 1, &n, &cursor);
        if (n > 0) kv::layers::layerDisplayHooks().aordkWrap(window, keys, n);
    } while (cursor != 0 && n > 0);
}

}  // namespace

extern "C" {

void cwRedrawGridAxes(int32_t window)
{
    const LayerGroupBlock* b = b0KindBlock(kKindModel);
    if (!b) return;
    // From the first position: a grid-axis layer may stand before LAYER1.
    for (int32_t i = 1; i <= b->layerCount; ++i) {
        const int32_t layer = b0GetLayerId(kKindModel, i);
        if (layer <= 0 || b0LayerClass(1, layer) != kGridAxisClass) continue;
        for (int32_t j = 1; j <= b->groupCount; ++j) {
            int32_t cell = 0;
            b0ModelCell(layer, b0GetGroupId(kKindModel, j), &cell);
            if (cell <= 0) break;
            redrawCell(window, cell);
        }
    }
}

void awPlaceLights(void)
{
    const int32_t count = kv::materials::api().lightCount();
    for (int32_t i = 0; i < count; ++i) {
        LightPlacement light{};
        if (kv::materials::api().lightPlacement(i, &light) != 0 || light.state != 1 || light.glPlusOne < 1) continue;
        ajwSetLightPosition(light.glPlusOne - 1, light.kind != 0 ? 1 : 0, light.direction, light.position);
    }
}

void awSetupLights(void)
{
    if (kvui::wglGetCurrentContext() == nullptr) return;
    cjSetGlLights();
}

}  // extern "C"
