// The chord tolerance of a parallel view window's curves, set at its pixel.
#pragma once
#include <cstdint>

#include "graphics/agoptions.h"
#include "view/table.h"
#include "window/tables.h"

namespace kvview {

// Curves of a parallel window flattened at its pixel while one lives: the
// base chord tolerance a quarter of a pixel of the window at its scale, and
// the chord factor 1; both put back on leaving. A list is replayed at the
// zooms that follow without being built again: at one pixel, chords showed
// as straight pieces once a wheel zoom had doubled the scale; at a quarter
// they are no coarser than a pixel up to four times it. A perspective
// window keeps the base tolerance.
class PixelChord {
public:
    explicit PixelChord(int32_t window)
    {
        agGetRealOption(105, &r105_);
        agGetRealOption(112, &r112_);
        const int i = window - 1;
        const auto& t = kv::view::table();
        if (i < 0 || i >= kv::view::kWindows || t.viewOptions[i][kv::view::kOptProjection] == 2) return;
        double px = 0, py = 0;
        myPixelSize(&px, &py);
        const double scale = t.viewScale[i];
        if (!(px > 0) || !(scale > 0)) return;
        constexpr double kZoomHeadroom = 4;
        agSetRealOption(112, px / scale / kZoomHeadroom);
        agSetRealOption(105, 1.0);
    }
    ~PixelChord()
    {
        agSetRealOption(105, r105_);
        agSetRealOption(112, r112_);
    }
    PixelChord(const PixelChord&) = delete;
    PixelChord& operator=(const PixelChord&) = delete;

private:
    double r105_ = 1.0, r112_ = 0.0;
};

}  // namespace kvview
