// Entries that waited for routines of built subsystems: the renderer's words
// the view core hands over when it binds a window, the settings dialog's
// mark-list switch, the view layer's start flag, the database layer's close
// and record-layout steps, and the menus' script suspension and command mode.
#pragma once

namespace klvstart {
// Called last by start(), after bindStoreDisplay.
void bindRenderWords();
}  // namespace klvstart
