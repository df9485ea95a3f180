// The solid and surface generators bound into the tables at start-up.
#pragma once

namespace klvstart {
// Installs the shape-list dispatchers into the engine's generator table.
void bindSolidGenerators();
}  // namespace klvstart
