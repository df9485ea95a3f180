// The spatial index of a display set: its records, read once in the set's
// order, with a Boost.Geometry R-tree over their stored boxes in each of the
// two forms the readers take them in.
//
// Invariants
//  - An index answers for the set's listing generation it was read at; a
//    write to the set bumps the generation and the next query reads the
//    set again. Making, releasing or emptying a set forgets its index.
//  - The candidates hold every record whose box the plain test keeps;
//    boxes the tree cannot hold (inverted or not finite) are always among
//    them.
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "view/boxcache.h"
#include "view/keyset.h"
#include "recwords.h"

namespace kvview {
namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using Point = bg::model::point<float, 2, bg::cs::cartesian>;
using Box = bg::model::box<Point>;
using Value = std::pair<Box, int32_t>;
using Tree = bgi::rtree<Value, bgi::quadratic<16>>;

constexpr int32_t kRec = 11;
constexpr int32_t kGenWord = 61;

struct Form {
    std::optional<Tree> tree;
    std::vector<int32_t> odd;  // ordinals of the boxes the tree cannot hold
};

struct SetIndex {
    int32_t generation = 0;
    std::vector<int32_t> records;
    Form forms[2];
};

std::map<KeySetNo, std::unique_ptr<SetIndex>>& indexes()
{
    static std::map<KeySetNo, std::unique_ptr<SetIndex>> m;
    return m;
}

using kvview::asFloat;

// Words 1-2 and 4-5 (3D records), or 1-2 and 3-4 (2D records).
bool boxOf(const int32_t* r, SetBoxForm form, Box* box)
{
    const int hi = form == SetBoxForm::TwoD ? 3 : 4;
    const float x0 = asFloat(r[1]), y0 = asFloat(r[2]), x1 = asFloat(r[hi]), y1 = asFloat(r[hi + 1]);
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || x0 > x1 || y0 > y1)
        return false;
    *box = Box(Point(x0, y0), Point(x1, y1));
    return true;
}

using kvview::floatAbove;
using kvview::floatBelow;

}  // namespace

const int32_t* keySetCandidates(KeySetNo ks, SetBoxForm form, const double* rect, std::vector<int32_t>* ordinals)
{
    ordinals->clear();
    const int32_t* block = keySetBlock(ks);
    if (!block) return nullptr;
    auto& slot = indexes()[ks];
    if (!slot || slot->generation != block[kGenWord - 1]) {
        slot = std::make_unique<SetIndex>();
        if (!keySetRecords(ks, &slot->records)) {
            indexes().erase(ks);
            return nullptr;
        }
        slot->generation = block[kGenWord - 1];
    }
    SetIndex& x = *slot;
    Form& f = x.forms[form == SetBoxForm::TwoD ? 1 : 0];
    const int32_t n = static_cast<int32_t>(x.records.size() / kRec);
    if (!f.tree) {
        std::vector<Value> values;
        for (int32_t i = 0; i < n; ++i) {
            Box b;
            if (boxOf(&x.records[static_cast<size_t>(i) * kRec], form, &b)) values.push_back({b, i});
            else f.odd.push_back(i);
        }
        f.tree.emplace(values.begin(), values.end());
    }
    if (spatialIndexIsOff() || std::isnan(rect[0]) || std::isnan(rect[1]) || std::isnan(rect[2]) ||
        std::isnan(rect[3])) {
        // Nothing is tested away against a rectangle that is not a number.
        for (int32_t i = 0; i < n; ++i) ordinals->push_back(i);
        return x.records.data();
    }
    const Box q(Point(floatBelow(rect[0]), floatBelow(rect[1])), Point(floatAbove(rect[2]), floatAbove(rect[3])));
    f.tree->query(bgi::intersects(q),
                  boost::make_function_output_iterator([&](const Value& v) { ordinals->push_back(v.second); }));
    ordinals->insert(ordinals->end(), f.odd.begin(), f.odd.end());
    std::sort(ordinals->begin(), ordinals->end());
    return x.records.data();
}

void keySetIndexForget(KeySetNo ks)
{
    if (ks == 0) indexes().clear();
    else indexes().erase(ks);
}

}  // namespace kvview
