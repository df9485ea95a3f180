// Fuzz entry point: a 2.5D point table and a line figure handed to the pipe
// builder and the height builder. The first byte chooses the mode and the
// wall-face switch, the second the output room, the third the number of
// points; then per point a count byte, and after the counts the doubles:
// the line (4), the positions and the values, the rest the figure's words.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "import_kernel.h"
#include "importfig/heights.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::startImportKernel();
    if (size < 3 || size > (1 << 16)) return 0;
    const int32_t mode = int32_t(data[0] % 3) - 1, room = 1 + data[1] * 8, n = data[2] % 16;
    if (size < size_t(3 + n)) return 0;
    std::vector<int32_t> keys(static_cast<size_t>(n), 1), counts(static_cast<size_t>(n));
    int64_t values = 0;
    for (int32_t i = 0; i < n; ++i) {
        counts[size_t(i)] = int32_t(data[3 + i] % 13) - 1;  // -1 a damaged count
        if (counts[size_t(i)] > 0) values += counts[size_t(i)];
        keys[size_t(i)] = data[3 + i] & 128 ? 2 : 1;
    }
    const size_t words = (size - 3 - size_t(n)) / 8;
    const size_t need = 4 + 2 * size_t(n) + size_t(values);
    if (words < need) return 0;
    std::vector<double> w(words);
    std::memcpy(w.data(), data + 3 + n, words * 8);
    const double* line = w.data();
    const double* pos = line + 4;
    const double* vals = pos + 2 * n;
    const double* figure = vals + values;
    const int32_t figureWords = int32_t(words - need);
    std::vector<double> out(static_cast<size_t>(room));
    int32_t written = 0, matched = 0;
    a8j2pipe(mode, 1, 0, line, keys.data(), pos, vals, counts.data(), n, out.data(), room, &written);
    a8j2SetWallFaces(data[0] & 8);
    a8j2ah(1, 0, figure, figureWords, keys.data(), pos, vals, counts.data(), n, &matched, out.data(), room, &written);
    ArcParams arc;
    std::memcpy(&arc, line, sizeof(double) * 4);
    arc.ratio = data[0] & 16 ? 0.1 : 1;
    arc.tilt = 0;
    arc.start = arc.end = 0;
    ArcHeights(1, 0, &arc, keys.data(), pos, vals, counts.data(), n, &matched, out.data(), room, &written);
    a8j2SetWallFaces(0);
    return 0;
}
