// Shared by the fuzz entries of the database kernel: a private folder for
// the files an entry writes, and fatal stops turned into crashes.
#pragma once
#include <stdlib.h>

#include <string>
#include <string_view>

#include "kvsys/debugout.h"

namespace fuzzsupport {

// A folder of its own for this process, made on first use from a mkdtemp
// pattern such as "/tmp/kvfuzz-db-XXXXXX".
inline std::string scratchFolder(const char* pattern)
{
    std::string folder = pattern;
    if (!mkdtemp(folder.data())) abort();
    return folder;
}

// A fatal stop of the libraries ends the process quietly with exit code 1;
// here it aborts, so that the fuzzer keeps the input as a finding. The rest
// of the debugger output is dropped.
inline void abortOnFatalStop()
{
    static const bool installed = [] {
        kvsys::setDebugSink([](std::string_view text) {
            if (text.starts_with("* ")) abort();
        });
        return true;
    }();
    (void)installed;
}

}  // namespace fuzzsupport
