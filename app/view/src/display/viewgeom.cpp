// The box of a figure for the view commands: figures that place members are
// taken into display geometry first, slice by slice, so the box is the one
// of what the windows show.
#include "view/viewgeom.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/boxes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/geometry.h"

namespace {

constexpr int32_t kSliceWords = 50000;

bool placesMembers(const double* s, int32_t n)
{
    if (n < 1) return false;
    int32_t code = 0;
    std::memcpy(&code, s, 4);
    if (code > 10000) code -= 10000;
    return code == 100 || code == 159 || code == 132 || code == 133 || code == 158;
}

}  // namespace

extern "C" {

int32_t aogbox(const double* s, int32_t n, double* record)
{
    if (!placesMembers(s, n)) return aggbox(s, n, record);
    kv::WorkLevel level("aogbox");
    std::vector<double> slice;
    try {
        slice.resize(kSliceWords);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    double box[6] = {DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
    int32_t state = 0, slices = 0;
    do {
        int32_t got = 0;
        const int32_t st = aoDispGeomClip(s, n, 5, slice.data(), kSliceWords, &got, &state);
        if (st != 0) return kv::fail(st < 0 ? -st : st);
        if (got > 0) {
            double r[8];
            if (aggboxInit(slice.data(), got, r) == 0 && r[1] <= r[4])
                for (int k = 0; k < 3; ++k) {
                    box[k] = std::min(box[k], r[1 + k]);
                    box[3 + k] = std::max(box[3 + k], r[4 + k]);
                }
        }
        // A delivery that never finishes is not followed for ever.
    } while (state != 0 && ++slices < 100000);
    const int32_t h[2] = {5, 6};
    std::memcpy(record, h, 8);
    std::copy(box, box + 6, record + 1);
    if (box[0] > box[3]) return kv::fail(15);
    return 0;
}

}  // extern "C"
