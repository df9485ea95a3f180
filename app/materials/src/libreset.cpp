// The subsystem's state back to its start-of-run values (tests).
#include "hlwaz/libreset.h"
#include "internal.h"
#include "materials/attrsets.h"
#include "materials/colourlists.h"
#include "materials/glresources.h"
#include "materials/importopts.h"
#include "materials/matchange.h"
#include "materials/matpage.h"
#include "materials/panels.h"
#include "materials/paramtable.h"
#include "materials/patterns.h"
#include "materials/pickers.h"
#include "materials/povset.h"
#include "materials/tablesets.h"

namespace {

// Calls the reset function of one part of the library after another, sets the material redisplay
// to null and clears ParamPanelRefresh directly, so that nothing set in one test carries over into
// the next through these parts.
void resetMaterials()
{
    kv::materials::resetTables();
    kv::materials::resetColourLists();
    kv::materials::resetAttrSets();
    kv::materials::resetAttrSetOps();
    kv::materials::freePatternLists();
    kv::materials::resetPovSettings();
    kv::materials::resetPovDialogIo();
    kv::materials::resetTextDialog();
    kv::materials::resetImportExtra();
    kv::materials::resetPanels();
    kv::materials::resetGlResources();
    kv::materials::resetToolPanels();
    kv::materials::resetMaterialPage();
    kv::materials::setMaterialRedisplay(nullptr);
    kv::materials::resetPovBrowser();
    kv::materials::resetTableSets();
    apParamTableReset();
    ParamPanelRefresh = 0;
}

}  // namespace

// resetMaterials sits in an unnamed namespace and cannot be called by name from another source, so
// this registration is the way to it.
KV_LIBRARY_RESET(kvmaterials, 12, resetMaterials)
