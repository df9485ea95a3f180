// Fuzz entry point: a stored figure of a sheet's range frame or view mask as
// it is read back (8-byte words, a figure head or 2D face first), walked for
// its closed 2D outline by the readers of the view editing and the masks,
// and a mask face as the mask commands take it. An outline found lies
// inside the words and inside its head's count.
#include <cstdint>
#include <cstring>
#include <vector>

#include "layers/viewedit.h"
#include "layers/viewmask.h"

namespace {
volatile double gSink = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    std::vector<double> words(size / 8);
    if (!words.empty()) std::memcpy(words.data(), data, words.size() * 8);
    const auto n = static_cast<int32_t>(words.size());
    double sum = 0;
    int32_t first = -1, length = -1;
    if (kv::layers::frameOutline(words.data(), n, &first, &length)) {
        if (first < 0 || length < 7 || first + length > n) __builtin_trap();
        for (int32_t i = first + 1; i < first + length; ++i) sum += words[static_cast<size_t>(i)];
    }
    ViewRect rect{};
    if (kv::layers::frameRect(words.data(), n, &rect)) {
        if (!(rect.x1 <= rect.x2) && rect.x1 == rect.x1 && rect.x2 == rect.x2) __builtin_trap();
        sum += rect.x1 + rect.y2;
    }
    if (kv::layers::maskFaceOutline(words.data(), n, &first, &length)) {
        if (first != 1 || length < 7 || first + length > n) __builtin_trap();
        for (int32_t i = first + 1; i < first + length; ++i) sum += words[static_cast<size_t>(i)];
    }
    gSink = sum;
    return 0;
}
