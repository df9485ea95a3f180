// The solid library's one reset: the hidden-line pass's view state, the
// outside clip's region cache and the stream clippers' seam at program
// start (tests). The late-bound
// table is left as it is, as the other libraries below the shell leave
// theirs: test programs bind it once for their whole run.
#include "hlwaz/libreset.h"
#include "solid/cliphooks.h"
#include "solid/occlusion.h"

namespace kv::solid {
namespace loops {
void resetRegionCache();
}

void resetLibrary()
{
    a8SetHiddenViewState(1, 1.0);
    loops::resetRegionCache();
    setClipHooks(nullptr);
}

}  // namespace kv::solid

KV_LIBRARY_RESET(kvsolid, 4, kv::solid::resetLibrary)
