// The point input's seam to the guide registry.
#include "input/guidehooks.h"

#include "hlwaz/latebound.h"
#include "input/guides.h"

namespace kv::input {
namespace {

const InputGuideHooks kRealGuides = {aqGuideEntry, aqGuideFigure};
InputGuideHooks gGuides = kRealGuides;

}  // namespace

const InputGuideHooks& guideHooks() { return gGuides; }

void setGuideHooks(const InputGuideHooks* hooks) { kv::lateInstall(gGuides, hooks, kRealGuides); }

}  // namespace kv::input
