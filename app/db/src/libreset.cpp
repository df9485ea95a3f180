// The drawing-database access library's one reset: option banks, relation
// tables, the ranged-lookup mode, the attribute stack, the reading settings and
// every slot's frames and the sheet switches at their start, and the record-tree
// seam on the real routines (tests).
#include "db/altsets.h"
#include "db/attrstack.h"
#include "db/coordsys.h"
#include "db/options.h"
#include "db/readsettings.h"
#include "db/relations.h"
#include "db/sheetsettings.h"
#include "db/treehooks.h"
#include "hlwaz/libreset.h"

namespace kv::db {

void resetLibrary()
{
    resetOptionStore();
    resetRelationTables();
    resetRangedMode();
    a7AttrReset();
    // Every slot's: the slot a closed drawing's shell left current may be
    // none, and the next test's slot keeps that drawing's frames otherwise.
    a7ResetAllDocFrames();
    // A read frame left by one drawing names another figure in the next.
    setReadSettings(ReadSettings{});
    resetSheetSettings();
    setTreeHooks(nullptr);
}

}  // namespace kv::db

KV_LIBRARY_RESET(kvdb, 3, kv::db::resetLibrary)
