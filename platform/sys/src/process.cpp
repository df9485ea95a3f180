#include "kvsys/process.h"

#include <unistd.h>

#include <cstdio>

namespace kvsys {

void exitProcess(int code) {
    std::fflush(nullptr);
    ::_exit(code);
}

int processId() { return static_cast<int>(::getpid()); }

}  // namespace kvsys
