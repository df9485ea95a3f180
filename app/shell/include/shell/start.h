// The start routine of the shell: installs into its own table what the
// libraries it links answer, and into theirs what the shell answers.
#pragma once

namespace kv::shell {

// Binds the menus' release of the native menu and tool bar tables at the
// program end, and the window layout loader's pending buffer that a
// settings load lends, and the drawing conversion's line-end markers, into
// the shell's table; the settings' keys and values and the current
// drawing's name into the text display's.
void start();

}  // namespace kv::shell
