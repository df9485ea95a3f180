// The engine's hatch mode while one element is compiled for a window: in 3D
// and outside model windows the hatching is kept for the renderer, which
// draws its back fill and its lines; a 2D projection takes the hatch lines
// themselves. The face mode the engine starts in would leave the region
// alone.
#pragma once
#include <cstdint>

#include "graphics/agoptions.h"

namespace kvview {

class HatchModeScope {
public:
    explicit HatchModeScope(bool kept) : saved_(agHatchMode) { agHatchMode = kept ? 2 : 1; }
    ~HatchModeScope() { agHatchMode = saved_; }
    HatchModeScope(const HatchModeScope&) = delete;
    HatchModeScope& operator=(const HatchModeScope&) = delete;

private:
    int32_t saved_;
};

}  // namespace kvview
