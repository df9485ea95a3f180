// Fuzz entry point: element streams from stored figures through the display
// conversion, the set-member expansion, value texts and the stored value
// formats. Byte 0 chooses the routine, byte 1 the hatch conversion mode and
// the output room; the rest is 8-byte words (or format bytes) in a buffer of
// exactly their size, and the output has exactly its room, so a read or a
// write out of bounds is caught by the sanitizers. No database is open: every
// record read fails, as for a figure that names records that are gone.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "view/convert.h"
#include "view/dispswitch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 20)) return 0;
    const uint8_t which = data[0] % 4, knobs = data[1];
    const uint8_t* rest = data + 2;
    const size_t bytes = size - 2;
    std::vector<double> words(bytes / 8);
    if (!words.empty()) std::memcpy(words.data(), rest, words.size() * 8);
    const int32_t n = static_cast<int32_t>(words.size());
    const int32_t room = 1 + (knobs >> 3) * 8 + n;
    std::vector<double> out(static_cast<size_t>(room));
    int32_t written = 0;
    switch (which) {
    case 0: {
        aoSetHatchConv(knobs % 5);
        aoSetConvMode(knobs & 1);
        int32_t resume = 0;
        const int32_t r = aogpz1(0, 0, 0, words.data(), n, out.data(), room, &written, &resume);
        if (r == 0 && (written < 0 || written >= room)) __builtin_trap();
        aoSetHatchConv(1);
        aoSetConvMode(0);
        break;
    }
    case 1: {
        const int32_t r = aoSetMemberExpand(words.data(), n, out.data(), room, &written);
        if (r == 0 && (written < 0 || written > room)) __builtin_trap();
        break;
    }
    case 2:
        aogpz1Twin(words.data(), n, out.data(), room, &written);
        break;
    default: {
        std::vector<uint8_t> format(rest, rest + bytes);
        std::vector<uint8_t> text(64);
        const int32_t wide = knobs & 1;
        const int32_t units = static_cast<int32_t>(wide ? bytes / 2 : bytes);
        const int32_t r = aoFormatValue(format.data(), units, wide, 12.5, text.data(), wide ? 32 : 64);
        if (r > (wide ? 32 : 64)) __builtin_trap();
        break;
    }
    }
    return 0;
}
