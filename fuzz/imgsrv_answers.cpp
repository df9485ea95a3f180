// Fuzz entry point: arbitrary bytes as an area the image server answered in,
// read as the client reads it. The first byte chooses the request whose
// answer is read: even an information block (code 3) and then the picture
// of a load, odd the picture alone, at the first byte's offset in the area.
// The area is an exact-size heap block, so a read past it is caught; a
// picture taken out must be a sound DIB of the block's size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imgsrv/answers.h"
#include "kvimage/pixels.h"
#include "kvsys/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 22)) return 0;
    const size_t n = size - 1;
    std::vector<uint8_t> area(data + 1, data + size);
    const size_t at = static_cast<size_t>(data[0] >> 1) * 8;
    if (!(data[0] & 1)) {
        kvimage::ik::FileInfo info{};
        if (kv::imgsrv::answerInfo(area.data(), n, at, &info)) {
            const int64_t bound = kv::imgsrv::pictureBound(info);
            if (bound < 40 || int64_t{info.imageBytes} + 40 > bound) std::abort();
        }
    }
    void* picture = kv::imgsrv::answerPicture(area.data(), n, at);
    if (picture) {
        int32_t bytes = 0;
        std::memcpy(&bytes, area.data() + at, 4);
        kvimage::DibLayout l;
        if (!kvimage::dibLayout(static_cast<const uint8_t*>(picture), size_t(bytes), &l)) std::abort();
        kvsys::globalFree(picture);
    }
    return 0;
}
