// Points of a raised layer's figures moved onto the raise plane.
#include <cmath>
#include <vector>

#include "common.h"
#include "hlwa6/plane.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "importfig/heights.h"

namespace {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::highInt;

bool container(int32_t code) { return code == 35 || code == 38 || code == 39 || code == 48; }

// The point runs (first word, number of points) of the handled records of
// stream[from, to); false when a record runs past its container.
bool gather(const double* s, int64_t from, int64_t to, std::vector<std::pair<int64_t, int32_t>>& runs, int depth)
{
    if (depth > 64) return false;
    for (int64_t p = from; p < to;) {
        const int32_t c = headerCount(s + p);
        if (c < 0 || p + 1 + c > to) return false;
        const int32_t code = headerCode16(s + p);
        if (code == 5 || code == 6 || code == 8) {
            if (c % 3 != 0) return false;
            runs.push_back({p + 1, c / 3});
        } else if (code == 25) {
            if (c < 1) return false;
            const int32_t v = highInt(s + p + 1);
            if (v < 0 || v % 3 != 0 || v > c - 1) return false;
            runs.push_back({p + 2, v / 3});
        } else if (container(code)) {
            if (!gather(s, p + 1, p + 1 + c, runs, depth + 1)) return false;
        }
        p += 1 + c;
    }
    return true;
}

}  // namespace

extern "C" int32_t a8j2slant(const double* plane, double* stream, int32_t words)
{
    if (!plane || (words > 0 && !stream) || words < 0 || !kv::importfig::finite(plane, 6)) return kv::fail(3);
    std::vector<std::pair<int64_t, int32_t>> runs;
    if (!gather(stream, 0, words, runs, 0)) return kv::fail(3);
    const double up[3] = {0, 0, 1};
    double across[3], d[3] = {0, 0, 0};
    m_a6vep3(up, plane + 3, across);
    m_a6vep3(across, up, across);
    // A horizontal plane has no horizontal direction: points drop onto it.
    if (across[0] != 0 || across[1] != 0) m_a6vnrm3(across, d);
    for (const auto& [first, count] : runs)
        for (int32_t i = 0; i < count; ++i) {
            double* p = stream + first + 3 * i;
            double s = 0, foot[3];
            m_a6pdf1(plane, p, &s, foot);
            p[0] = foot[0] + s * d[0];
            p[1] = foot[1] + s * d[1];
            p[2] = foot[2];
        }
    return 0;
}
