// The start of the image conversion server (subsystem 47), the whole run
// of the program klvimgsrv.
#pragma once

namespace kv::imgsrv {

// Serves the client named by the command line (its process id) until its
// main window is gone; the process's exit code. Not built yet: 1, the exit
// of a server that finds no client window to serve.
int start(const char* commandLine);

}  // namespace kv::imgsrv
