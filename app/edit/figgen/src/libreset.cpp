// The figure command line's one reset: its lists, parameter table, hooks and
// late-bound table.
#include "figgen/figgen.h"
#include "figgen/helpers.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "figgen/services.h"
#include "figgen/placement.h"
#include "figgen_internal.h"
#include "genframe.h"
#include "hlwaz/libreset.h"

namespace {
void resetFigGen()
{
    apFigGenReset();
    apParamReset();
    kv::figgen::setHooks(nullptr);
    apSetFigGenServices(nullptr);
    kv::figgen::noteViewWindow(1);
    kv::figgen::gridPlaneReset();
    kv::figgen::inputProgramsReset();
    kv::figgen::distanceTemplateReset();
    apBeamAnchor = 2;
    apInputMode = 0;
}
}  // namespace

KV_LIBRARY_RESET(kvfiggen, 11, resetFigGen)
