// Point marker figures: the shapes a marker record names, drawn as lines
// around a point in the plane z = 0.
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/annotation.h"
#include "hlwaz/status.h"

namespace {

// Builds the figure of one point marker as a run of records, each a header word followed by x, y,
// z triples. agPointMarkFigure checks the marker record, lets a shape append its records to a
// local vector through polyline and header, and copies them out only when all fit. A header packs
// two 32-bit integers into one double, so its bytes are moved with memcpy and never used as a
// number.
void header(std::vector<double>& out, int32_t code, int32_t count)
{
    double w;
    const int32_t h[2] = {code, count};
    std::memcpy(&w, h, 8);
    out.push_back(w);
}

void polyline(std::vector<double>& out, int32_t code, const std::vector<double>& xy)
{
    // The count is in words after the header, with z added: two points arrive as 4 values and give
    // 4 / 2 * 3 = 6.
    header(out, code, static_cast<int32_t>(xy.size() / 2 * 3));
    for (size_t k = 0; k + 1 < xy.size(); k += 2) {
        out.push_back(xy[k]);
        out.push_back(xy[k + 1]);
        out.push_back(0.0);
    }
}

}  // namespace

KV_EXPORT int32_t agPointMarkFigure(const double* record, const double* point, double* out, int32_t capacity,
                                    int32_t* written)
{
    *written = 0;
    int32_t head[2];
    std::memcpy(head, record, 8);
    if (head[0] != 71 || head[1] < 1) return kv::fail(1);
    int32_t kind;
    float size;
    std::memcpy(&kind, record + 1, 4);
    std::memcpy(&size, reinterpret_cast<const char*>(record + 1) + 4, 4);
    // Written as !(size > 0) so that a NaN is refused along with zero and negative sizes.
    if (!(size > 0) || !std::isfinite(size)) return kv::fail(1);
    const double x = point[0], y = point[1], r = size / 2.0;
    std::vector<double> f;
    const auto plus = [&] {
        polyline(f, 5, {x - r, y, x + r, y});
        polyline(f, 5, {x, y - r, x, y + r});
    };
    const auto cross = [&] {
        polyline(f, 5, {x - r, y - r, x + r, y + r});
        polyline(f, 5, {x - r, y + r, x + r, y - r});
    };
    switch (kind) {
    case 1: plus(); break;
    case 2: cross(); break;
    case 3: polyline(f, 8, {x - r, y - r, x + r, y - r, x + r, y + r, x - r, y + r, x - r, y - r}); break;
    case 4: {
        std::vector<double> c;
        for (int k = 0; k <= 24; ++k) {
            // The 25th point has k % 24 = 0, so it repeats the first exactly and closes the circle
            // without a rounding gap.
            const double a = 2.0 * 3.14159265358979323846 * (k % 24) / 24.0;
            c.push_back(x + r * std::cos(a));
            c.push_back(y + r * std::sin(a));
        }
        polyline(f, 8, c);
        break;
    }
    case 5: polyline(f, 8, {x - r, y - r, x + r, y - r, x, y + r, x - r, y - r}); break;
    case 6:
        plus();
        cross();
        break;
    default: polyline(f, 2, {x, y}); break;
    }
    if (static_cast<int64_t>(f.size()) > capacity) return kv::fail(1);
    std::memcpy(out, f.data(), f.size() * sizeof(double));
    *written = static_cast<int32_t>(f.size());
    return 0;
}
