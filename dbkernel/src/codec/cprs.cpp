// Entry point of the byte codec: picks the method and applies the
// stored-unchanged rule shared by all of them.
//
// Invariant: an unknown method or direction leaves output untouched.
#include <cstring>
#include <span>
#include <vector>

#include "codec/bits.h"
#include "codec/methods.h"
#include "hlwa4/codec.h"

using namespace kv::codec;

extern "C" KV_EXPORT void m_cpxcprs_(const int32_t* method, const int32_t* direction,
                                     const int32_t* length, const void* input, void* output,
                                     int32_t* output_length)
{
    if (!output_length) return;
    *output_length = 0;
    if (!method || !direction || !length) return;
    const int32_t m = *method, d = *direction, n = *length;
    if (m < 0 || m > 4 || (d != 0 && d != 1)) return;
    if (n <= 0 || !input || !output) return;

    const auto in = std::span(static_cast<const uint8_t*>(input), size_t(n));
    auto* out = static_cast<uint8_t*>(output);
    try {
        std::optional<size_t> result;
        if (d == 0) {
            // The coded form must be shorter than the input.
            const auto room = std::span(out, size_t(n) - 1);
            try {
                switch (m) {
                case 0: result = codeHuffman(in, room); break;
                case 1: result = codeLzss(in, room); break;
                case 2: result = codePhrases(in, room); break;
                case 3: result = codeArithmetic(in, room); break;
                case 4: result = codeZeroPairs(in, room); break;
                }
            } catch (...) {
                result.reset();   // out of memory: the copy below is still a valid result
            }
            if (!result) {
                std::memmove(out, in.data(), in.size());
                result = in.size();
            }
        } else {
            switch (m) {
            case 0: result = expandHuffman(in, out); break;
            case 1: result = expandLzss(in, out); break;
            case 2: {
                auto e = expandPhrases(in, out, SIZE_MAX);
                if (e) result = e->produced;
                break;
            }
            case 3: result = expandArithmetic(in, out); break;
            case 4: result = expandZeroPairs(in, out); break;
            }
        }
        if (result && *result <= size_t{INT32_MAX}) *output_length = static_cast<int32_t>(*result);
    } catch (...) {
        *output_length = 0;
    }
}

extern "C" KV_EXPORT int32_t m_cpxexpand(int32_t method, const void* input, int32_t length, void* output,
                                         int32_t capacity, int32_t* produced)
{
    if (produced) *produced = 0;
    if (!produced || !input || !output || length <= 0 || capacity < 0) return 1;
    const auto in = std::span(static_cast<const uint8_t*>(input), size_t(length));
    auto* out = static_cast<uint8_t*>(output);
    try {
        std::optional<size_t> result;
        switch (method) {
        case 0:
        case 3: {
            // Both streams start with their plain length; the expander writes exactly that.
            if (in.size() < 4) return 1;
            const int32_t n = loadInt32(in.data());
            if (n < 0 || n > capacity) return 1;
            result = method == 0 ? expandHuffman(in, out) : expandArithmetic(in, out);
            break;
        }
        case 2: {
            auto e = expandPhrases(in, out, size_t(capacity));
            if (e) result = e->produced;
            break;
        }
        case 1:
        case 4: {
            // These expanders take no capacity: expand into a scratch area of
            // their worst case, which the input's length bounds.
            const size_t bound = method == 1 ? (in.size() + 16) / 17 * 144 : 2 * in.size();
            std::vector<uint8_t> scratch(bound);
            result = method == 1 ? expandLzss(in, scratch.data()) : expandZeroPairs(in, scratch.data());
            if (result && *result <= size_t(capacity)) std::memcpy(out, scratch.data(), *result);
            break;
        }
        default: return 1;
        }
        if (!result || *result > size_t(capacity)) return 1;
        *produced = static_cast<int32_t>(*result);
        return 0;
    } catch (...) {
        return 1;
    }
}
