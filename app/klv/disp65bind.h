// The group display of model display bound at start-up: groups and the
// figures their members place shown member by member.
#pragma once

namespace klvstart {
void bindGroupDisplay();
}  // namespace klvstart
