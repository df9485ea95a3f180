// Method 4: every pair of zero bytes becomes one marker byte, a value that
// does not occur in the input.
//
// Invariant: a coded result is always shorter than its input, so that a result
// as long as the input can only be the input stored unchanged.
#include <array>

#include "codec/methods.h"

namespace kv::codec {

std::optional<size_t> codeZeroPairs(std::span<const uint8_t> in, std::span<uint8_t> out)
{
    const size_t n = in.size();
    std::array<bool, 256> present{};
    for (uint8_t b : in) present[b] = true;
    int marker = 0;
    for (int v = 1; v < 256 && marker == 0; ++v)
        if (!present[v]) marker = v;
    if (!present[0] || marker == 0) return std::nullopt;

    size_t written = 0;
    auto put = [&](uint8_t b) {
        if (written >= out.size()) return false;
        out[written++] = b;
        return true;
    };
    if (!put(static_cast<uint8_t>(marker))) return std::nullopt;
    size_t i = 0;
    // A pair is taken only when neither of its bytes is one of the last two.
    while (i + 3 < n) {
        if (in[i] == 0 && in[i + 1] == 0) {
            if (!put(static_cast<uint8_t>(marker))) return std::nullopt;
            i += 2;
        } else {
            if (!put(in[i])) return std::nullopt;
            ++i;
        }
    }
    for (; i < n; ++i)
        if (!put(in[i])) return std::nullopt;
    return written;
}

std::optional<size_t> expandZeroPairs(std::span<const uint8_t> in, uint8_t* out)
{
    if (in.empty()) return size_t{0};
    const uint8_t marker = in[0];
    size_t produced = 0;
    for (size_t i = 1; i < in.size(); ++i) {
        if (in[i] == marker) {
            out[produced++] = 0;
            out[produced++] = 0;
        } else {
            out[produced++] = in[i];
        }
    }
    return produced;
}

}  // namespace kv::codec
