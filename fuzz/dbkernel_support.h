// Shared by the fuzz entries of the database kernel: a private folder for
// the files an entry writes, the writing of them, and quiet debugger output.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <string_view>

#include "kvsys/debugout.h"
#include "scratch.h"

namespace fuzzsupport {

// A folder of its own for this process, made on first use from a mkdtemp
// pattern such as "kvfuzz-db-XXXXXX" in the working folder (scratch.h).
inline std::string scratchFolder(const char* pattern) { return kvfuzz::newFolder(pattern); }

// The bytes as the whole of the file at path; a file that cannot be
// written ends the run.
inline void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size > 0 && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
}

// The libraries' debugger output, dropped: a fuzz run would spend its time
// printing diagnostics of refused input. A fatal stop is caught apart from
// this (fatal_stop.cpp): it aborts, so that the fuzzer keeps the input.
inline void quietDebugOutput()
{
    static const bool installed = [] {
        kvsys::setDebugSink([](std::string_view) {});
        return true;
    }();
    (void)installed;
}

}  // namespace fuzzsupport
