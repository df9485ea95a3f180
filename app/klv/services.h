// The late-bound entries that klv fills at start-up with the subsystems
// built so far.
#pragma once

namespace klvstart {

// The screen toolkit's figure entries (reading, storing and replacing a
// figure) go to the figure store; its other entries are left as they are.
void bindServices();

}  // namespace klvstart
