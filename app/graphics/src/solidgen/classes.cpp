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

#define KV_SHAPE_GENERATOR_ENTRIES(X)                     \
    X(agslvn, "solid and surface generators")            \
    X(agsmv, "solid and surface generators")             \
    X(agsrv, "solid and surface generators")             \
    X(agsmr, "solid and surface generators")             \
    X(agsmvj, "solid and surface generators")            \
    X(agsmv1, "solid and surface generators")            \
    X(agsmsh, "solid and surface generators")            \
    X(agshim, "solid and surface generators")            \
    X(agswim, "solid and surface generators")            \
    X(agsSectionFace, "solid and surface generators")    \
    X(agsgfsv, "solid and surface generators")           \
    X(agsVertexList, "solid and surface generators")     \
    X(agsbz, "solid and surface generators")             \
    X(agsMesh64, "solid and surface generators")         \
    X(agfRuledOutline, "solid and surface generators")   \
    X(agfSweepSurface, "solid and surface generators")   \
    X(agfsr, "solid and surface generators")             \
    X(agfsmj, "solid and surface generators")            \
    X(agfbov, "solid and surface generators")            \
    X(agfswim, "solid and surface generators")           \
    X(agfsgfsv, "solid and surface generators")

KV_LATE_TABLE(ShapeGenerators, KV_SHAPE_GENERATOR_ENTRIES);

ShapeGenerators makeDefaults()
{
    ShapeGenerators d{};
    d.agslvn = d.agsmv = d.agsrv = d.agsmr = d.agsmvj = d.agsmv1 = d.agsmsh = none;
    d.agshim = d.agswim = d.agsSectionFace = d.agsgfsv = d.agsVertexList = none;
    d.agsbz = d.agsMesh64 = noneN;
    d.agfRuledOutline = d.agfSweepSurface = d.agfsr = d.agfsmj = d.agfbov = d.agfswim = d.agfsgfsv = none;
    return d;
}

const ShapeGenerators kDefaults = makeDefaults();
ShapeGenerators installed = kDefaults;

}  // namespace

constexpr std::array<uint8_t, 219> kShapeClasses = makeClasses();
const std::array<uint8_t, 219> ShapeClassTable = kShapeClasses;

void agSetShapeGenerators(const ShapeGenerators* generators) { kv::lateInstall(installed, generators, kDefaults); }

const ShapeGenerators& agShapeGenerators() { return installed; }

std::vector<kv::LateEntry> kv::unboundEntries(const ShapeGenerators& table)
{
    return lateUnbound(table, kDefaults, kLateEntries);
}
