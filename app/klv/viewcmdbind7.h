// The registered work planes, the work-plane panel and the origin panel
// bound into the tables at start-up.
#pragma once

struct GlobalWorkPlane;

namespace klvstart {
// Fills the view core's work-plane record entries and panel highlight, the
// shell's release of the named planes.
void bindViewCommands7();
// The named planes handed to the screen save and taken back from a restore.
void namedPlanesToScreen(GlobalWorkPlane& g);
void namedPlanesFromScreen(const GlobalWorkPlane& g);
}  // namespace klvstart
