// Checks that a fatal stop reached from inside a library aborts a fuzz entry
// (fatal_stop.cpp) rather than ending it with exit code 1: a key-file call
// with a handle that was never handed out stops the kernel.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "hlwa4/keyfile.h"
#include "kvsys/debugout.h"

int main()
{
    const pid_t child = fork();
    if (child == 0) {
        kvsys::setDebugSink([](std::string_view) {});
        int32_t entry[4] = {};
        m_k4fget(12345, nullptr, 0, entry);
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return 2;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) return 0;
    std::fprintf(stderr, "the fatal stop did not abort (status %#x)\n", unsigned(status));
    return 1;
}
