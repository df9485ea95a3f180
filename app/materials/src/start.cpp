// What the materials subsystem installs at start-up.
#include "materials/api.h"

namespace kv::materials {

void start()
{
    // Nothing of the subsystem is built yet: every entry keeps its neutral
    // default. Its routines are bound here as they land.
    MaterialsApi api = kv::materials::api();
    ::kv::lateTable<MaterialsApi>().install(&api);
}

}  // namespace kv::materials
