// The renderer's drawers behind the player's seam, the real ones by default.
#include "graphics/playerhooks.h"

#include "graphics/render.h"
#include "hlwaz/latebound.h"

namespace kv::graphics {
namespace {

int32_t drawLineRun(const void* stream, int32_t words, int32_t* consumed)
{
    ajdLines(stream, words, consumed);
    return 0;
}

const PlayerDrawHooks kRealDrawers = {
    ajdpln,       ajdplv, drawLineRun,     ajdcir,  ajdPointMark, ajdmsh, ajdsmv, ajdslv,           ajdsmvj, ajdTextBox,
    ajdTextFaces, ajdmjn, ajHatchBackFill, ajdhat2, ajdhatTwin,   ajsagy, agmtz,  ajArrayLevelLists};
PlayerDrawHooks gDrawers = kRealDrawers;

}  // namespace

const PlayerDrawHooks& playerDrawHooks() { return gDrawers; }

void setPlayerDrawHooks(const PlayerDrawHooks* hooks) { kv::lateInstall(gDrawers, hooks, kRealDrawers); }

}  // namespace kv::graphics
