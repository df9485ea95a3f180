// The class of each 3D element code in a shape list, and the table of the
// generators the dispatchers hand surface elements to.
//
// Invariants
//  - The installed generator table never holds a null entry.
//  - Every entry is named in KV_SHAPE_GENERATOR_ENTRIES in its place.
#include "graphics/shapes.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"

namespace {

// Sorts element codes 0 to 218 into classes through a table worked out at compile time, and keeps
// the replaceable table of generators for surface elements. Codes that no call names stay in class
// 0. Until agSetShapeGenerators installs real generators, agShapeGenerators hands out stand-by
// functions that refuse the work, so a caller can call an entry without testing it for null.
constexpr std::array<uint8_t, 219> makeClasses()
{
    std::array<uint8_t, 219> t{};  // 0: dropped
    const auto set = [&t](int from, int to, uint8_t cls) {
        for (int c = from; c <= to; ++c) t[static_cast<size_t>(c)] = cls;
    };
    for (int c : {24, 31, 32, 33, 34, 42, 43, 45, 129}) set(c, c, 2);
    for (int c : {25, 26, 65}) set(c, c, 25);
    set(27, 27, 27);
    set(28, 28, 28);
    set(29, 29, 29);
    set(30, 30, 30);
    for (int c : {35, 37, 48}) set(c, c, 35);
    for (int c : {36, 116}) set(c, c, 36);
    set(38, 38, 38);
    set(40, 40, 40);
    for (int c : {44, 47}) set(c, c, 47);
    set(56, 63, 58);
    set(64, 64, 64);
    set(70, 99, 70);
    set(137, 138, 71);
    set(104, 104, 104);
    set(107, 107, 107);
    set(53, 54, 113);
    set(117, 122, 191);
    set(191, 212, 191);
    set(213, 213, 213);
    set(214, 217, 214);
    return t;
}

// Reports zero words as well as failing with 5, so the caller's count holds no stale length.
int32_t none(const double*, double*, int32_t, int32_t* written)
{
    if (written) *written = 0;
    return kv::fail(5);
}
int32_t noneN(const double*, int32_t, double*, int32_t, int32_t* written)
{
    if (written) *written = 0;
    return kv::fail(5);
}

// A new generator needs a line here and a default in makeDefaults; without the default its entry
// would start out null.
#define KV_SHAPE_GENERATOR_ENTRIES(X) \
    X(agsmr, 28)                      \
    X(agshim, 28)                     \
    X(agswim, 28)                     \
    X(agsSectionFace, 28)             \
    X(agsgfsv, 28)                    \
    X(agsVertexList, 28)              \
    X(agsbz, 28)                      \
    X(agsMesh64, 28)                  \
    X(agfRuledOutline, 28)            \
    X(agfSweepSurface, 28)            \
    X(agfsr, 28)                      \
    X(agfsmj, 28)                     \
    X(agfbov, 28)                     \
    X(agfswim, 28)                    \
    X(agfsgfsv, 28)

ShapeGenerators makeDefaults()
{
    ShapeGenerators d{};
    d.agsmr = none;
    d.agshim = d.agswim = d.agsSectionFace = d.agsgfsv = d.agsVertexList = none;
    d.agsbz = d.agsMesh64 = noneN;
    d.agfRuledOutline = d.agfSweepSurface = d.agfsr = d.agfsmj = d.agfbov = d.agfswim = d.agfsgfsv = none;
    return d;
}

}  // namespace

KV_LATE_TABLE(ShapeGenerators, 28, KV_SHAPE_GENERATOR_ENTRIES, makeDefaults());

// Being constexpr, this forces makeClasses to run in the compiler, where a code beyond 218 would
// stop the build.
constexpr std::array<uint8_t, 219> kShapeClasses = makeClasses();
const std::array<uint8_t, 219> ShapeClassTable = kShapeClasses;

void agSetShapeGenerators(const ShapeGenerators* generators) { kv::lateTable<ShapeGenerators>().install(generators); }

const ShapeGenerators& agShapeGenerators() { return kv::lateTable<ShapeGenerators>().get(); }
