// Where the fuzz entries put their scratch files: the process's working
// folder. The replay driver and scripts/fuzz run every entry in a private
// folder they make for the run and remove after it, so scratch goes with it
// even where the entry's own clean-up never runs (a fuzzer's child killed at
// a timeout or at the session's end runs no exit handler).
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kvfuzz {

// name as a path of the working folder the process started in; a name
// that is already absolute (a bench's own /tmp pattern) as it is.
inline std::string workPath(const std::string& name)
{
    if (!name.empty() && name.front() == '/') return name;
    static const std::string folder = [] {
        char buf[4096];
        if (!getcwd(buf, sizeof buf)) std::abort();
        return std::string(buf);
    }();
    return folder + "/" + name;
}

// A new folder of the working folder from a mkdtemp pattern such as
// "kvfuzz-db-XXXXXX"; a folder that cannot be made ends the run.
inline std::string newFolder(const char* pattern)
{
    std::string folder = workPath(pattern);
    if (!mkdtemp(folder.data())) std::abort();
    return folder;
}

}  // namespace kvfuzz
