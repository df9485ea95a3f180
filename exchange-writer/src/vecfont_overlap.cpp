// Overlap test of a stroke glyph: strokes that run over one another show up as
// collinear segments that the kernel's merge joins.
//
// Invariant: the segment area of 3n doubles is never written past, even for
// damaged data: a stroke that claims more doubles than the glyph has left is
// cut at the glyph's end.
#include <algorithm>
#include <cstring>

#include "hlwa6/segment2.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "hlwcn/vecfont.h"

extern "C" KV_EXPORT int32_t m_beOverlapCheck(const double* data, int32_t n, int32_t* result)
{
    kv::WorkLevel level("beOverl");
    if (n <= 0) {
        *result = 0;
        return 0;
    }
    double* segments = nullptr;
    if (m_adgwbd(3 * n, &segments) != 0) return kv::fail(10);

    int32_t count = 0;
    for (int32_t pos = 0; pos < n;) {
        int32_t m = 0;
        std::memcpy(&m, reinterpret_cast<const char*>(&data[pos]) + 4, sizeof m);
        ++pos;
        m = std::clamp(m, 0, n - pos);
        const double* p = data + pos;
        for (int32_t i = 0; i + 1 < m / 2; ++i) {
            std::copy_n(p + 2 * i, 4, segments + 4 * count);
            ++count;
        }
        pos += m;
    }
    int32_t left = count;
    if (int32_t st = m_a6elns(segments, count, &left); st != 0) return kv::fail(st);
    *result = count - left;
    return 0;
}
