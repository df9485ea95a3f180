// The axes and grid-range frame block of a view window's gathered records.
#include "output/axesblock.h"

#include <cstring>

#include "db/coordsys.h"
#include "hlwaz/status.h"
#include "view/table.h"
#include "view/workplane.h"

namespace {

// Copies code and count bit for bit into one double, which is a record header and not a number to
// calculate with.
double header(int32_t code, int32_t count)
{
    const int32_t words[2] = {code, count};
    double h = 0;
    std::memcpy(&h, words, sizeof h);
    return h;
}

}  // namespace

void awAxesBlock(int32_t n, double* out)
{
    if (!out) return;
    // Cleared first, so an n that names no window yields all zeros.
    std::fill(out, out + kAxesBlockWords, 0.0);
    if (!kv::view::exists(n)) return;
    const kv::view::WindowTable& t = kv::view::table();
    const int i = n - 1;
    const double x0 = t.gridXMin[i], y0 = t.gridYMin[i], x1 = t.gridXMax[i], y1 = t.gridYMax[i];
    // Half the longer grid side: 400 by 300 gives 200, so each axis runs from -200 to 200.
    const double h = (x1 - x0 > y1 - y0 ? x1 - x0 : y1 - y0) / 2;
    const int32_t current = a7CurrentCoordSystem();
    int32_t frame = 0;
    a7GetWorkFrame(&frame);
    const int32_t saved = azerr;
    for (int a = 0; a < 3; ++a) {
        // One header and six coordinates each: the axes fill words 0 to 20.
        double* seg = out + 7 * a;
        seg[0] = header(5, 6);
        double ends[6] = {};
        ends[a] = -h;
        ends[3 + a] = h;
        a7NormalsBetween(frame, ends, 2, current, seg + 1);
    }
    double* rect = out + 21;
    rect[0] = header(8, 12);
    const double corners[12] = {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0};
    awPlaneToModelPts(n, corners, 4, current, rect + 1);
    // Hides any status the conversions above set.
    azerr = saved;
}
