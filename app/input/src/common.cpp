// Helpers the point input's sources share: window facts and the conversion
// of element points between a window's view and the current system.
#include <cmath>

#include "db/coordsys.h"
#include "internal.h"
#include "view/table.h"
#include "view/transform.h"

namespace kv::input {

// A window that does not exist or has no positive scale yields 1.0, so callers can divide by the
// result.
double displayScale(int32_t window)
{
    if (!kv::view::exists(window)) return 1.0;
    const double s = kv::view::table().viewScale[window - 1];
    return s > 0 ? s : 1.0;
}

// A window that does not exist yields 0.
int32_t windowKind(int32_t window)
{
    int32_t kind = 0;
    if (kv::view::exists(window)) awGetWinKind(window, &kind);
    return kind;
}

int32_t projectionOf(int32_t window) { return awGetProjection(window) == 2 ? 2 : 1; }

int32_t currentCs() { return a7CurrentCoordSystem(); }

// Returns the header plus its values, or 0 if they do not fit before the end. With 7 words left a
// count of 6 gives 7, and a count of 7 is refused. Walkers of a stream must stop at 0.
int32_t elementWords(const double* h, const double* end)
{
    if (h >= end) return 0;
    const int32_t count = countOf(h);
    if (count < 0 || count >= end - h) return 0;
    return count + 1;
}

namespace {

// Converts in place. No points counts as success, and just the model-to-view direction can report
// a failure.
bool convertPoints3(int32_t window, double* p, int32_t n, bool toView)
{
    if (n <= 0) return true;
    if (toView) return awModelToView(currentCs(), p, n, window, p) == 0;
    awViewToModel(window, p, n, currentCs(), p);
    return true;
}

// Each pair is lifted to z 0, converted and stored without its z. A failure midway leaves the
// earlier pairs already converted.
bool convertPoints2(int32_t window, double* p, int32_t n, bool toView)
{
    for (int32_t i = 0; i < n; ++i) {
        double q[3] = {p[2 * i], p[2 * i + 1], 0.0};
        if (!convertPoints3(window, q, 1, toView)) return false;
        p[2 * i] = q[0];
        p[2 * i + 1] = q[1];
    }
    return true;
}

// Directions go through the vector calls instead of the point calls, so that an origin shift does
// not apply to them.
bool convertVector(int32_t window, double* v, bool toView)
{
    if (toView) awModelToViewVec(currentCs(), v, 1, window, v);
    else awViewToModelVec(window, v, 1, currentCs(), v);
    return true;
}

}  // namespace

// Converts an element in place according to its code. False means an unknown code, too few values
// or a failed conversion; after a failed conversion the element may be partly changed, so it
// should not be used.
bool convertElement(int32_t window, double* e, bool toView)
{
    const int32_t code = codeOf(e), count = countOf(e);
    double* p = e + 1;
    switch (code) {
    case 2: return count >= 3 && convertPoints3(window, p, 1, toView);
    case 4:
    case 5: return count >= 6 && convertPoints3(window, p, 2, toView);
    case 6:
    // The division drops an incomplete last triple, which stays unconverted.
    case 8: return convertPoints3(window, p, count / 3, toView);
    case 10002: return count >= 2 && convertPoints2(window, p, 1, toView);
    case 10004:
    case 10005: return count >= 4 && convertPoints2(window, p, 2, toView);
    case 10006:
    case 10008: return convertPoints2(window, p, count / 2, toView);
    case 10:
        // Ten values: two points, the radius at p[6] and a vector at p[7].
        if (count < 10) return false;
        if (!convertPoints3(window, p, 2, toView)) return false;
        if (!convertVector(window, p + 7, toView)) return false;
        // The radius is a length of the system: the view keeps the scale of
        // the model, so it stays.
        return true;
    case 11:
        // Thirteen values: three points, the radius at p[9], left as it is, and a vector at p[10].
        if (count < 13) return false;
        if (!convertPoints3(window, p, 3, toView)) return false;
        return convertVector(window, p + 10, toView);
    case 25:
    case 26: {
        if (count < 1) return false;
        // The first value is itself a header, of a nested point list that must fit inside the
        // outer count.
        const int32_t fmt = codeOf(p), values = countOf(p);
        if (fmt != 8 || values < 0 || values + 1 > count) return false;
        if (!convertPoints3(window, p + 1, values / 3, toView)) return false;
        // Code 25 may carry a vector after the points. With 12 point values the nested list takes
        // 13 words, so the vector starts at p[13] and the count must be at least 16.
        if (code == 25 && count >= values + 4) return convertVector(window, p + 1 + values, toView);
        return true;
    }
    case 10026: {
        if (count < 1) return false;
        const int32_t fmt = codeOf(p), values = countOf(p);
        // The 2D form of the same nesting, with pairs and no trailing vector.
        if (fmt != 10008 || values < 0 || values + 1 > count) return false;
        return convertPoints2(window, p + 1, values / 2, toView);
    }
    default: return false;
    }
}

}  // namespace kv::input
