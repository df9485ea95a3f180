// The crossing computation of the box split: chooses the step by the kinds
// of the two elements, follows Bezier curves as polylines of their expansion
// and reports every cut on such a curve at its first word.
#include <optional>

#include "../curve/curve_internal.h"
#include "crossing_internal.h"
#include "hlwad/worklevel.h"
#include "shape/crossings.h"

namespace kv::shape {
namespace {

enum class Kind { None, Straight, Circle, Arc, Bezier, Other };

Kind kindOf(const Elem& e)
{
    switch (e.code) {
    case 0: return e.count == 0 ? Kind::None : Kind::Other;
    case 5: case 6: case 8: return Kind::Straight;
    case 10: return Kind::Circle;
    case 11: return Kind::Arc;
    case 16: case 17: return Kind::Bezier;
    default: return Kind::Other;
    }
}

// Makes the Bezier e the polyline of its expansion (from a copy, the
// caller's words stay as they are); false when that cannot be done.
bool expandBezier(Elem& e)
{
    curve::Element polyline;
    if (curve::expandBezier(curve::read(e.words), &polyline) != 0) return false;
    Elem p = readElem(polyline.words, e.key, e.boxes, e.boxCount, e.endMode);
    if (kindOf(p) != Kind::Straight) return false;
    e = p;
    return true;
}

void indexToOne(const CrossList& out, int32_t key)
{
    for (int32_t k = 0; k < *out.count; ++k)
        if (out.records[2 * k] == key) out.records[2 * k + 1] = 1;
}

}  // namespace
}  // namespace kv::shape

using namespace kv::shape;

void b0gcrs(int32_t window, const double* rect, int32_t key1, const double* element1, const double* boxes1,
            int32_t boxCount1, int32_t key2, const double* element2, const double* boxes2, int32_t boxCount2,
            double* points, int32_t* records, int32_t capacity, int32_t* count, int32_t endMode1, int32_t endMode2)
{
    if (!count) return;
    *count = 0;
    if (!rect || !points || !records || capacity <= 0 || !element1 || !element2) return;
    Elem a = readElem(element1, key1, boxes1, boxCount1, endMode1);
    Elem b = readElem(element2, key2, boxes2, boxCount2, endMode2);
    Kind ka = kindOf(a), kb = kindOf(b);
    if (ka == Kind::Other || kb == Kind::Other || ka == Kind::None) return;
    if (kb == Kind::None && (ka == Kind::Circle || ka == Kind::Arc)) return;
    const int32_t dim = pairDim(element1, element2);
    CrossList out{points, records, capacity, count, dim};
    const ViewRect view = viewRect(window, rect);

    std::optional<kv::WorkLevel> level;
    const bool expandA = ka == Kind::Bezier, expandB = kb == Kind::Bezier;
    if (expandA || expandB) {
        level.emplace("b0gcrs");
        if ((expandA && !expandBezier(a)) || (expandB && !expandBezier(b))) return;
        if (expandA) ka = Kind::Straight;
        if (expandB) kb = Kind::Straight;
    }
    // The straight or circular element goes first.
    const bool swap = (kb == Kind::Straight && ka != Kind::Straight) || (ka == Kind::Arc && kb == Kind::Circle);
    const Elem& first = swap ? b : a;
    const Elem& second = swap ? a : b;
    const Kind k1 = swap ? kb : ka, k2 = swap ? ka : kb;
    if (k1 == Kind::Straight) {
        if (k2 == Kind::Straight || k2 == Kind::None) crossSeg(view, first, second, dim, out);
        if (k2 == Kind::Circle) crossSegCir(view, first, second, dim, out);
        if (k2 == Kind::Arc) crossSegArc(view, first, second, dim, out);
    } else if (k1 == Kind::Circle) {
        if (k2 == Kind::Circle) crossCirCir(view, first, second, dim, out);
        if (k2 == Kind::Arc) crossCirArc(view, first, second, dim, out);
    } else if (k1 == Kind::Arc && k2 == Kind::Arc) {
        crossArcArc(view, first, second, dim, out);
    }
    if (expandB) indexToOne(out, key2);
    level.reset();
    if (expandA) indexToOne(out, key1);
}
