// The screen save and restore of the view core: the named work planes in a
// drawing's saved screen, and the shell's screen entries it answers.
#pragma once

struct GlobalWorkPlane;

namespace kv::view {
// The named planes handed to the screen save and taken back from a restore.
void namedPlanesToScreen(GlobalWorkPlane& g);
void namedPlanesFromScreen(const GlobalWorkPlane& g);
// The shell's screen save and restore entries the view core answers (window
// layout, work planes, view records, window switching, the named planes'
// release); start() calls it.
void startScreenSave();
}  // namespace kv::view
