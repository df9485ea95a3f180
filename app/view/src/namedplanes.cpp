// The view core's named work planes in a drawing's saved screen.
#include "screensave.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "hlwaz/status.h"
#include "shell/screenblocks.h"
#include "view/planelist.h"
#include "view/services.h"

namespace kv::view {
namespace {

// The named planes as last handed to the screen code or taken from it: the
// list is rebuilt only when a restore changed them, so that planes named
// since are not lost to a later write-back.
struct Named {
    int32_t count = 0, kept = 0;
    std::vector<std::array<double, 12>> planes;
    std::vector<std::string> names;
    bool operator==(const Named&) const = default;
};
Named gHanded;

Named namedOf(const GlobalWorkPlane& g) { return {g.namedCount, g.namedKept, g.named, g.names}; }

}  // namespace

void namedPlanesToScreen(GlobalWorkPlane& g)
{
    g.namedCount = awPlaneListCount;
    g.namedCapacity = awPlaneListCap;
    g.namedKept = awPlaneListSel;
    g.named.assign(static_cast<size_t>(awPlaneListCount), {});
    g.names.assign(static_cast<size_t>(awPlaneListCount), {});
    for (int32_t k = 1; k <= awPlaneListCount; ++k) {
        awPlaneListGet(k, g.named[static_cast<size_t>(k - 1)].data());
        if (const char* name = awPlaneListNames[k - 1]) g.names[static_cast<size_t>(k - 1)] = name;
    }
    gHanded = namedOf(g);
}

void namedPlanesFromScreen(const GlobalWorkPlane& g)
{
    if (namedOf(g) == gHanded) return;
    gHanded = namedOf(g);
    const int32_t saved = azerr;
    awPlaneListFree();
    const int32_t count = std::clamp<int32_t>(g.namedCount, 0, static_cast<int32_t>(g.named.size()));
    if (count > 0) {
        awPlaneListCap = std::max(g.namedCapacity, count + 10);
        if (awPlaneListGrow() != 0) {
            awPlaneListCap = 0;
            azerr = saved;
            return;
        }
        for (int32_t k = 0; k < count; ++k) {
            int32_t n = 0;
            if (awPlaneListPut(&n, g.named[static_cast<size_t>(k)].data()) != 0) break;
            if (static_cast<size_t>(k) < g.names.size()) {
                const std::string& name = g.names[static_cast<size_t>(k)];
                awPlaneListSetName(n, name.data(), static_cast<int32_t>(name.size()));
            }
        }
        if (g.namedKept >= 1 && g.namedKept <= awPlaneListCount) awPlaneListSelect(g.namedKept);
    }
    azerr = saved;
}
}  // namespace kv::view
