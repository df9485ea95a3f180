// The view core's named work planes and the shell's screen records: neither
// library links the other.
#pragma once

struct GlobalWorkPlane;

namespace klvstart {
// The shell's release of the named planes.
void bindNamedPlanes();
// The named planes handed to the screen save and taken back from a restore.
void namedPlanesToScreen(GlobalWorkPlane& g);
void namedPlanesFromScreen(const GlobalWorkPlane& g);
}  // namespace klvstart
