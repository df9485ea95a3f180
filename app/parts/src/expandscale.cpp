// The kind-dependent expansion scale.
#include "parts/expandscale.h"

#include "graphics/agoptions.h"
#include "hlwaz/libreset.h"
#include "view/outline.h"
#include "window/tables.h"

namespace {

constexpr int32_t kScaleOption = 101;
constexpr int32_t kDrawingKind = 2;

// The scale before the first drawing window; held while a drawing's is in force.
double gKept = 0.0;
bool gHeld = false;

void resetExpandScale()
{
    gKept = 0.0;
    gHeld = false;
}

}  // namespace

KV_LIBRARY_RESET(kvparts_expandscale, 10, resetExpandScale)

void abKindExpandScale(int32_t window, int32_t kind, int32_t previous)
{
    if (kind == previous) return;
    if (kind == kDrawingKind) {
        double mmx = 0.0, mmy = 0.0;
        myPixelSize(&mmx, &mmy);
        const double scale = awGetViewScale(window);
        if (!(scale > 0.0) || !(mmx > 0.0)) return;
        // A second drawing in a row keeps the scale of the kind before both.
        if (!gHeld) {
            agGetRealOption(kScaleOption, &gKept);
            gHeld = true;
        }
        agSetRealOption(kScaleOption, mmx / scale);
        return;
    }
    if (!gHeld) return;
    agSetRealOption(kScaleOption, gKept);
    gHeld = false;
}
