// Fuzz entry point: a GDSII path handed to the outline builder. The first
// byte chooses the dimension and path type, the second the output room;
// then the width and the points as doubles. The points are checked to come
// back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "import_kernel.h"
#include "importfig/gdsii.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::startImportKernel();
    if (size < 10 || size > (1 << 14)) return 0;
    const int32_t dim = 1 + data[0] % 4, type = (data[0] >> 2) % 5, room = 1 + data[1] * 4;
    double width = 0;
    std::memcpy(&width, data + 2, 8);
    const size_t n = (size - 10) / 16;
    std::vector<double> pts(2 * n);
    if (n == 0) return 0;
    std::memcpy(pts.data(), data + 10, pts.size() * 8);
    const std::vector<double> before = pts;
    std::vector<double> out(static_cast<size_t>(room));
    int32_t written = 0;
    a8GdsPa(dim, pts.data(), int32_t(n), type, width, out.data(), room, &written);
    if (std::memcmp(pts.data(), before.data(), pts.size() * 8) != 0) std::abort();
    return 0;
}
