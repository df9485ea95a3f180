// The view windows' creation, fitting, deletion and window journal bound
// to the shell, the menus, the screen toolkit and the command language.
#pragma once

namespace klvstart {

// Fills the view core's entries of window creation and its neighbours'
// entries that the view core answers.
void bindViewWindows();

}  // namespace klvstart
