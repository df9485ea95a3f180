// The start of the figure settings: its own table's entries that the
// graphics library answers.
#include "figset/start.h"

#include "figset/hatching.h"
#include "figset/services.h"
#include "graphics/render.h"
#include "graphics/text.h"
#include "hlwaz/latebound.h"
#include "view/services.h"

namespace kv::figset {

void start()
{
    FigSetServices figset = *apGetFigSetServices();
    KV_BIND(figset, TextDefaultFace, [] { return static_cast<const char*>(TextDefaultFace); });
    KV_BIND(figset, ajRenderModeGet, ajRenderModeGet);
    KV_BIND(figset, ajRenderModeSet, ajRenderModeSet);
    apSetFigSetServices(&figset);

    // A pattern hatching's lines, read from the settings' pattern table.
    ViewServices view = awViewServices();
    KV_BIND(view, hatchListEntry, [](int32_t entry, double* out, int32_t capacity, int32_t* words) {
        return apHatchPatternLines(entry, out, capacity, words);
    });
    awSetViewServices(&view);
}

}  // namespace kv::figset
