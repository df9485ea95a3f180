// The engine's point routines and the planar loops behind the evaluation's
// seam, the real ones by default.
#include "graphics/evalhooks.h"

#include "graphics/expand.h"
#include "hlwaz/latebound.h"
#include "solid/construct.h"
#include "solid/kinds.h"
#include "solid/measure.h"
#include "solid/outline.h"
#include "solid/streamtools.h"

namespace kv::graphics {
namespace {

void dropEmptyLevels(const double* stream, int32_t words, double* out, int32_t* wordsOut)
{
    a8TidyStream(0, stream, words, out, wordsOut);
}

const GraphicsEvalHooks kRealEval = {aegstn,        aeMidPoint,      a8StrideOf, a8ampvv, a8StreamBox3,
                                     a8FaceToFrame, dropEmptyLevels, a8lglp2,    a8clen};
GraphicsEvalHooks gEval = kRealEval;

}  // namespace

const GraphicsEvalHooks& graphicsEvalHooks() { return gEval; }

void setGraphicsEvalHooks(const GraphicsEvalHooks* hooks) { kv::lateInstall(gEval, hooks, kRealEval); }

}  // namespace kv::graphics
