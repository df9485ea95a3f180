// The point input's element pick reads elements placed by point members
// member by member from the model display, bound at start-up.
#pragma once

namespace klvstart {
void bindMemberPick();
}  // namespace klvstart
