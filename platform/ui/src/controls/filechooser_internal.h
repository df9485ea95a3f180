// What the file chooser's window and its rules share inside the controls.
#pragma once
#include "kvui/filechooser.h"

namespace kvui {
// The last folder forgotten (a reset of the window system).
void forgetFileDialogFolder();
namespace controls {
// The desktop's chooser installed, if any.
const DesktopFileChooser& installedDesktopChooser();
}  // namespace controls
}  // namespace kvui
