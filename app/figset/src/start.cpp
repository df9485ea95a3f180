// The start of the figure settings: its own table's entries that the
// graphics library answers.
#include "figset/start.h"

#include "figset/services.h"
#include "graphics/render.h"
#include "graphics/text.h"
#include "hlwaz/latebound.h"

namespace kv::figset {

void start()
{
    FigSetServices figset = *apGetFigSetServices();
    KV_BIND(figset, TextDefaultFace, [] { return static_cast<const char*>(TextDefaultFace); });
    KV_BIND(figset, ajRenderModeGet, ajRenderModeGet);
    KV_BIND(figset, ajRenderModeSet, ajRenderModeSet);
    apSetFigSetServices(&figset);
}

}  // namespace kv::figset
