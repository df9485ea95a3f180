// Ending the process, and child processes started by argument vector.
//
// Invariants
//  - A child is started from an absolute program path with an argument
//    vector, never through a shell; it inherits only standard input, output
//    and error (every other descriptor of the parent is closed in the child).
//  - A ChildProcess handle is owned by its starter: wait or release it once;
//    a released child is reaped in the background and never left a zombie.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kvsys/api.h"

namespace kvsys {

// Ends the process at once with code: buffered standard streams are flushed,
// and nothing else runs (no atexit handlers, no static destructors).
[[noreturn]] KVSYS_API void exitProcess(int code);
// The id of the current process.
KVSYS_API int processId();

struct ChildProcess {
    int pid = 0;         // 0: no child
    bool ended = false;  // set once its exit was collected
    int exitCode = 0;    // the exit code; 128 + signal number for a child ended by a signal
};

// Starts program (an absolute path) with argv (argv[0] included; empty: the
// path alone). 0 with child filled; 1 a relative path or empty program; 2 the
// program could not be started (missing, not executable) or no process could be made.
// With outputFile, the child's standard output and error go to that file
// (created or emptied, mode 0600); 2 when it cannot be opened. With folder,
// the child starts in that folder (2 when it is not one).
KVSYS_API int startProcess(const std::string& program, const std::vector<std::string>& argv, ChildProcess& child,
                           const std::string& outputFile = {}, const std::string& folder = {});
// 1 while the child runs; 0 once it has ended (exitCode then holds its code);
// -1 for a handle without a child.
KVSYS_API int processRunning(ChildProcess& child);
// Waits until the child ends; its exit code, -1 for a handle without a child.
KVSYS_API int waitProcess(ChildProcess& child);
// Lets the child run on alone: it is reaped when it ends; the handle is emptied.
KVSYS_API void releaseProcess(ChildProcess& child);
// Ends a running child by signal (SIGKILL when hard, else SIGTERM); 0 sent, 1 no child.
KVSYS_API int killProcess(const ChildProcess& child, bool hard);

}  // namespace kvsys
