// The pick's and the interference check's seam to the model display.
#include "input/pickhooks.h"

#include "hlwaz/latebound.h"
#include "internal.h"
#include "view/boxcache.h"
#include "view/overlap.h"
#include "view/pickfeed.h"

namespace kv::input {
namespace {

// The pick reads top-level entries from word 0 and finds each entry's
// records at its word 1 counted from the same start, while the box buffer
// keeps its directory behind the records of key -1: the pick gets the view
// core's copy with the directory first.
const InputPickHooks kRealPick = {kvview::boxCachePickCopy, aoElemGeomWin, memberPickRead, aoElemRecordsIn,
                                  bgpchkDefault};
InputPickHooks gPick = kRealPick;

}  // namespace

const InputPickHooks& pickHooks() { return gPick; }

void setPickHooks(const InputPickHooks* hooks) { kv::lateInstall(gPick, hooks, kRealPick); }

}  // namespace kv::input
