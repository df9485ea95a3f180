// The renderer's drawers behind the player's seam, the real ones by default.
#include "graphics/playerhooks.h"

#include <algorithm>

#include "graphics/meshout.h"
#include "graphics/render.h"
#include "hlwaz/latebound.h"

namespace kv::graphics {
namespace {

// Adapts ajdLines to a hook that returns a status: the result is a constant 0, so callers learn of
// progress only through consumed.
int32_t drawLineRun(const void* stream, int32_t words, int32_t* consumed)
{
    ajdLines(stream, words, consumed);
    return 0;
}
void meshNormals(const double* points, int32_t m, int32_t n, double* normals)
{
    // On failure every normal becomes zero, so a 2 by 3 grid clears 18 doubles; the 64-bit product
    // avoids int32_t overflow.
    if (agmeshv(points, m, n, normals) != 0 && m > 0 && n > 0) std::fill(normals, normals + 3 * int64_t{m} * n, 0.0);
}

// Entries are matched by position, so their order must follow the member order of PlayerDrawHooks.
const PlayerDrawHooks kRealDrawers = {
    ajdpln,     ajdplv,       drawLineRun, ajdcir,          ajdPointMark, ajdmsh,     ajdsmv, ajdslv, ajdsmvj,
    ajdTextBox, ajdTextFaces, ajdmjn,      ajHatchBackFill, ajdhat2,      ajdhatTwin, ajsagy, agmtz,  ajArrayLevelLists,
    meshNormals};
PlayerDrawHooks gDrawers = kRealDrawers;

}  // namespace

const PlayerDrawHooks& playerDrawHooks() { return gDrawers; }

void setPlayerDrawHooks(const PlayerDrawHooks* hooks) { kv::lateInstall(gDrawers, hooks, kRealDrawers); }

}  // namespace kv::graphics
