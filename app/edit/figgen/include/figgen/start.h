// The start routine of the figure command line: installs what kvfiggen
// provides to the tables of other subsystems.
#pragma once

namespace kv::figgen {

// Fills the command line's generator slots and the entries the generators
// take from elsewhere, the edit commands' command line and parameter panel,
// and the figure settings' parameter table and table-window handler.
void start();

}  // namespace kv::figgen
