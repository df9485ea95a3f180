// Fuzz entry point: arbitrary bytes as an AVI file, read back and every
// frame (at most 16) decoded. The bytes are copied into an exact-size
// block, so a read past them is caught; a decoded frame must be a sound DIB.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kvimage/pixels.h"
#include "output/avi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    const std::vector<uint8_t> file(data, data + size);
    kv::output::AviInfo info;
    if (kv::output::readAvi(file.data(), file.size(), &info) != kv::output::AviStatus::ok) return 0;
    for (const kv::output::AviFrame& f : info.frames)
        if (f.offset > size || f.size > size - f.offset) std::abort();
    std::vector<uint8_t> dib;
    for (size_t i = 0; i < info.frames.size() && i < 16; ++i) {
        if (kv::output::aviFrameDib(info, file.data(), file.size(), i, &dib) != kv::output::AviStatus::ok) continue;
        kvimage::DibLayout l;
        if (!kvimage::dibLayout(dib.data(), dib.size(), &l)) std::abort();
    }
    return 0;
}
