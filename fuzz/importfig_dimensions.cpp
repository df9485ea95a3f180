// Fuzz entry point: an imported block's words handed to the DXF import's
// figure builders: the four dimension-line builders, the regrouping by
// attribute context (into a separate output and in place), the joining of a
// composite curve and the shared-vertex test of two faces. The first byte
// chooses the route, the second the output room of a dimension; then the
// words: for a dimension its 12 point words, then the block. Every buffer is exactly its words, so a read or write
// past one is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/attrstack.h"
#include "import_kernel.h"
#include "importfig/dimfigure.h"
#include "importfig/dxfhelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::startImportKernel();
    if (size < 2 || size > (1 << 16)) return 0;
    const uint8_t route = data[0];
    const size_t n = (size - 2) / 8;
    if (n == 0) return 0;
    std::vector<double> words(n);
    std::memcpy(words.data(), data + 2, n * 8);
    const auto count = static_cast<int32_t>(n);
    if (route % 8 >= 4) {
        // A dimension: 12 point words, then the block.
        if (n <= 12) return 0;
        const double* points = words.data();
        std::vector<double> block(words.begin() + 12, words.end());
        const int32_t words32 = static_cast<int32_t>(block.size());
        const int32_t room = 1 + data[1] * 4;
        std::vector<double> out(static_cast<size_t>(room));
        int32_t written = 0;
        switch (route % 8) {
        case 4:
            m_a8RST(block.data(), words32, points, route & 8 ? -1.0 : points[8], points[9], out.data(), room, &written);
            break;
        case 5: m_a8RSTAgl(block.data(), words32, points, out.data(), room, &written); break;
        case 6: m_a8RSTDia(block.data(), words32, points, out.data(), room, &written); break;
        default: m_a8RSTRad(block.data(), words32, points, out.data(), room, &written); break;
        }
        a7AttrReset();
        return 0;
    }
    switch (route % 4) {
    case 0: {
        std::vector<double> out(n);
        int32_t written = 0;
        a8zord(words.data(), count, out.data(), &written);
        break;
    }
    case 1: {
        int32_t written = 0;
        a8zord(words.data(), count, words.data(), &written);
        break;
    }
    case 2: {
        int32_t length = count;
        a8JoinComposite(words.data(), &length);
        break;
    }
    default: {
        const int32_t half = count / 2;
        int32_t touch = 0;
        a8FacesTouch(words.data(), half, words.data() + half, count - half, &touch);
        break;
    }
    }
    a7AttrReset();
    return 0;
}
