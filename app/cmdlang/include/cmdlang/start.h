// The start routine of the command language: installs into its own host
// table the routines the language carries out itself.
#pragma once

namespace kv::cmdlang {

// Binds the command file run, the level's leave, the command value swap and
// the level's owner into the host table (cmdlang/host.h), over the entries
// the libraries that link the language have bound there before.
void start();

}  // namespace kv::cmdlang
