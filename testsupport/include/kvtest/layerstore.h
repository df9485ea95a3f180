// Test helper: the figure store's entries that the layer model provides,
// bound as klv binds them (groups and layers made unlisted-first, excluded
// layers, the current cell, the kinds' roots and the current kind). Callers
// add entries of their own before setting them.
#pragma once
#include <cstdint>

#include "db/services.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"

namespace kvtest {

inline FigureServices layerFigureServices()
{
    FigureServices f = kv::db::figureServices();
    f.newGroup = [](int32_t kind, const char* name, int32_t length, const double* values, int32_t* record) {
        return b0NewGroup(kind, 1, name, length, values, record);
    };
    f.newLayer = [](int32_t kind, const char* name, int32_t length, int32_t* record) {
        return b0NewLayer(kind, 1, name, length, record);
    };
    f.layerExcluded = b0IsExcludedModelLayer;
    f.setCurrentLayerGroup = [](int32_t kind, int32_t layer, int32_t group) { b0SetCurrent(kind, layer, group); };
    f.initKindRoots = [] {
        B0INITTwin();
        b0InitSheetSets();
    };
    f.currentKind = b0CurKind;
    return f;
}

}  // namespace kvtest
