// The crossing search's seam to the crossing computation.
#include "shape/crossinghooks.h"

#include "hlwaz/latebound.h"
#include "shape/crossings.h"

namespace kv::shape {
namespace {

const ShapeCrossingHooks kRealCrossings = {b0gcrs};
ShapeCrossingHooks gCrossings = kRealCrossings;

}  // namespace

const ShapeCrossingHooks& crossingHooks() { return gCrossings; }

void setCrossingHooks(const ShapeCrossingHooks* hooks) { kv::lateInstall(gCrossings, hooks, kRealCrossings); }

}  // namespace kv::shape
