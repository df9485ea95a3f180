// Fuzz entry point: a block expanded into a file as a zlib or gzip stream.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "scratch.h"
#include "output/zlibfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 200000) return 0;
    static const std::string path = kvfuzz::workPath("kv_fuzz_zlib_" + std::to_string(getpid()));
    biZlibFile(0, data, static_cast<int32_t>(size), path.c_str());
    std::remove(path.c_str());
    return 0;
}
