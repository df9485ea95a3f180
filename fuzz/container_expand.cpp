// Fuzz entry point: a database container as it comes from disk, expanded in
// place on disk and in memory. Both must agree; a refused container must be
// left as it was; an expanded one must code back and expand to the same bytes.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "codec/container.h"
#include "dbkernel_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string& path()
{
    static const std::string file = fuzzsupport::scratchFolder("kvfuzz-container-XXXXXX") + "/DRAWING.KLV3";
    return file;
}

void writeFile(const Bytes& bytes)
{
    FILE* f = fopen(path().c_str(), "wb");
    if (!f || (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())) abort();
    fclose(f);
}

Bytes readFile()
{
    Bytes bytes;
    FILE* f = fopen(path().c_str(), "rb");
    if (!f) abort();
    uint8_t chunk[65536];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 21)) return 0;
    const Bytes container(data, data + size);
    Bytes plain;
    const int32_t status = kv::codec::expandContainer(container, plain);

    writeFile(container);
    const int32_t fileStatus = kv::codec::expandContainerFile(path());
    if (fileStatus != status) abort();
    const Bytes onDisk = readFile();
    if (status != 0) {
        if (onDisk != container) abort();   // a refused container stays as it was
        return 0;
    }
    if (onDisk != plain) abort();

    Bytes again, back;
    if (kv::codec::codeContainer(plain, again) != 0 || kv::codec::expandContainer(again, back) != 0) abort();
    if (back != plain) abort();
    return 0;
}
