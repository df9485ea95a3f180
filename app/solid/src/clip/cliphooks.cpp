// The stream clippers' seam to the loop kernel's face clips.
#include "solid/cliphooks.h"

#include "hlwaz/latebound.h"
#include "solid/faceclip.h"

namespace kv::solid {
namespace {

const SolidClipHooks kRealClips = {a8lGPILTwin, a8lGPIL};
SolidClipHooks gClips = kRealClips;

}  // namespace

const SolidClipHooks& clipHooks() { return gClips; }

void setClipHooks(const SolidClipHooks* hooks) { kv::lateInstall(gClips, hooks, kRealClips); }

}  // namespace kv::solid
