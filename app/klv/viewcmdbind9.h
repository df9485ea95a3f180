// The walk-through panel and its scripts bound into the tables at start-up.
#pragma once

namespace klvstart {
// Fills the view core's walk-through entries (the panel's toolkit, file
// dialogs and playback poll) and the input loop's command 116.
void bindViewCommands9();
}  // namespace klvstart
