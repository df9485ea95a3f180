// Fuzz entry point: a PLY mesh handed to the mesh-part cutter. The first
// byte gives k, the second the part limit, the third the output room; then
// nv, nf and the vertex numbers as int32, the positions as floats. Every
// part is asked for until the state comes back 0.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwad/stacks.h"
#include "importfig/meshparts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        m_adinit();
        return true;
    }();
    (void)ready;
    if (size < 11 || size > (1 << 16)) return 0;
    const int32_t k = 1 + data[0] % 6, limit = 1 + data[1], room = 1 + data[2] * 8;
    int32_t nv = 0, nf = 0;
    std::memcpy(&nv, data + 3, 4);
    std::memcpy(&nf, data + 7, 4);
    nv = nv % 512;
    nf = nf % 512;
    const size_t rest = size - 11;
    std::vector<int32_t> faces(size_t(nf > 0 ? nf : 0) * size_t(k), 0);
    if (!faces.empty()) std::memcpy(faces.data(), data + 11, std::min(rest, faces.size() * 4));
    std::vector<float> pos(size_t(nv > 0 ? nv : 0) * 3, 1.0f);
    std::vector<uint32_t> colours(size_t(nv > 0 ? nv : 0), 7u);
    std::vector<double> out(static_cast<size_t>(room));
    int32_t written = 0, state = 0;
    for (int call = 0; call < 1024; ++call) {
        if (A8PLS(pos.data(), (data[0] & 64) ? pos.data() : nullptr, (data[0] & 128) ? colours.data() : nullptr,
                  nullptr, nv, faces.data(), nf, k, limit, out.data(), room, &written, &state) != 0 ||
            state == 0)
            break;
    }
    // A call with state 0 leaves nothing behind.
    state = 0;
    A8PLS(nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, 0, &written, &state);
    return 0;
}
