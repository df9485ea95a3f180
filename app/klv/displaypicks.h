// The view core's saved window contents with their highlights, the
// highlight restore and the part groups, bound into the shell's table at
// start-up (neither library links the other).
#pragma once

namespace klvstart {
void bindDisplayPicks();
}  // namespace klvstart
