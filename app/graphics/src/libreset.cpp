// The graphics library's one reset: the engine's options and state, the view
// expansion levels, texture records and the renderer at program start.
#include "graphics/agoptions.h"
#include "graphics/coordsys.h"
#include "graphics/evalhooks.h"
#include "graphics/facerepairhooks.h"
#include "graphics/hlrswitches.h"
#include "graphics/linehooks.h"
#include "graphics/playerhooks.h"
#include "graphics/render.h"
#include "graphics/text.h"
#include "graphics/viewexpand.h"
#include "hlwaz/libreset.h"

namespace kv::graphics {

void resetGroupOutput();

void resetLibrary()
{
    ajResetState();
    agTexReset();
    aeResetLevels();
    agResetEngine();
    agTextDefaultFaceReset();
    resetGroupOutput();
    resetHlrSwitches();
    setPlayerDrawHooks(nullptr);
    setLineDrawHooks(nullptr);
    setFaceRepairHooks(nullptr);
    setGraphicsEvalHooks(nullptr);
}

}  // namespace kv::graphics

KV_LIBRARY_RESET(kvgraphics, 5, kv::graphics::resetLibrary)
