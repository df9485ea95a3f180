// Fuzz entry point: coded streams and database containers as they come from
// outside files. The first byte picks the method, the rest is the stream.
// Output areas are exact-size heap blocks of the size each method promises,
// so that any write past them is caught by the sanitizers; every coding must
// expand back to its input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codec/container.h"
#include "hlwa4/codec.h"

namespace {

using Bytes = std::vector<uint8_t>;

int32_t call(int32_t method, int32_t direction, const Bytes& in, Bytes& out)
{
    int32_t length = static_cast<int32_t>(in.size());
    int32_t got = -1;
    m_cpxcprs_(&method, &direction, &length, in.data(), out.data(), &got);
    if (got < 0 || size_t(got) > out.size()) std::abort();
    return got;
}

// What an expansion may produce: the stream's own length word for methods 0,
// 2 and 3, 144 bytes per 17 for method 1, two per byte for method 4.
size_t expansionRoom(int32_t method, const Bytes& in)
{
    switch (method) {
    case 1: return (in.size() + 16) / 17 * 144;
    case 4: return in.empty() ? 0 : 2 * (in.size() - 1);
    default: {
        if (in.size() < 4) return 0;
        int32_t n;
        std::memcpy(&n, in.data(), 4);
        return n < 0 || n > (1 << 22) ? SIZE_MAX : size_t(n);
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20)) return 0;
    const int32_t method = data[0] % 5;
    const Bytes in(data + 1, data + size);

    if (size_t room = expansionRoom(method, in); room != SIZE_MAX) {
        Bytes out(room);
        call(method, 1, in, out);
    }

    if (!in.empty()) {
        Bytes coded(in.size());
        const int32_t codedSize = call(method, 0, in, coded);
        if (codedSize < static_cast<int32_t>(in.size())) {
            coded.resize(size_t(codedSize));
            Bytes back(in.size());
            if (call(method, 1, coded, back) != static_cast<int32_t>(in.size()) || back != in)
                std::abort();
        } else if (coded != in) {
            std::abort();
        }
    }

    Bytes plain;
    kv::codec::expandContainer(in, plain);
    Bytes container;
    if (kv::codec::codeContainer(in, container) != 0 || kv::codec::expandContainer(container, plain) != 0)
        std::abort();
    Bytes expected = in;
    const uint8_t marker[4] = {0xEE, 0xD8, 0xFF, 0xFF};
    for (size_t i = 4; i < 8 && i < expected.size(); ++i) expected[i] = marker[i - 4];
    if (plain != expected) std::abort();
    return 0;
}
