// The start routine of the shell: installs into its own table what the
// libraries it links answer.
#pragma once

namespace kv::shell {

// Binds the menus' release of the native menu and tool bar tables at the
// program end, and the window layout loader's pending buffer that a
// settings load lends, into the shell's table.
void start();

}  // namespace kv::shell
