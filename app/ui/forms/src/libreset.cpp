// The toolkit's one reset: the window pool, fonts, picture index, target,
// progress poll and guidance line back at their start-of-run values, and the
// figure seam on the real routines (tests).
#include "forms/figurehooks.h"
#include "forms/fonts.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "forms/pictures.h"
#include "forms/pool.h"
#include "forms/target.h"
#include "hlwaz/libreset.h"

namespace kv::forms {

void resetLibrary()
{
    bxResetFonts();
    bxResetWindowPool();
    bxResetPictureIndex();
    bxResetTarget();
    bxResetProgressPoll();
    azmResetGuideLine();
    azmSetErrorSink(nullptr);
    setFigureHooks(nullptr);
}

}  // namespace kv::forms

KV_LIBRARY_RESET(kvforms, 6, kv::forms::resetLibrary)
