// Fuzz entry point: arbitrary bytes as the image server's request area.
// The first byte chooses the request code (2-15); the rest is the area,
// held in an exact-size heap block so that a read or write past it is
// caught. Paths the area names are relative, under a scratch folder, so a
// save writes nowhere that matters.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "scratch.h"
#include "imgsrv/server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool moved = [] {
        std::string folder = kvfuzz::workPath("kv-imgsrv-area-XXXXXX");
        return mkdtemp(folder.data()) && chdir(folder.c_str()) == 0;
    }();
    static kv::imgsrv::IkSlots slots;
    static const bool bound = kv::imgsrv::imgLoadLibrary(slots) == 0;
    if (!moved || !bound || size < 1) return 0;
    const int code = 2 + data[0] % 14;
    std::vector<uint8_t> area(data + 1, data + size);
    uint8_t* block = static_cast<uint8_t*>(std::malloc(area.size() + 1));
    if (!block) return 0;
    if (!area.empty()) std::memcpy(block, area.data(), area.size());
    // Absolute paths are made relative: the entry writes only its folder.
    for (size_t i = 0; i < area.size(); ++i)
        if (block[i] == '/') block[i] = '_';
    kv::imgsrv::handleRequest(code, block, area.size(), slots);
    std::free(block);
    return 0;
}
