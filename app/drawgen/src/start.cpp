// The start of drawing generation, hidden surfaces and shadows: installs the subsystem's routines.
#include "drawgen/start.h"

#include "drawgen/api.h"
#include "drawgen/commands.h"
#include "drawgen/project2d.h"
#include "drawgen/registry.h"
#include "drawgen/shadows.h"

namespace kv::drawgen {
namespace {

// Installs the routines of drawing generation in a shared table of entry points. start copies the
// present table, binds its own routines over it and installs the result; shadowOffset adapts
// bhShadowOffsetGet, which writes through a pointer, to an entry that returns the value.
double shadowOffset()
{
    double d = 0;
    bhShadowOffsetGet(&d);
    return d;
}

}  // namespace

void start()
{
    // Entries not bound below keep what the copied table held.
    DrawGenApi table = api();
    KV_BIND(table, bhArcMoveEnd, bhArcEndMove);
    KV_BIND(table, bzDrawingRoot, bzRegistryOpenExisting);
    KV_BIND(table, bzCloseWorkKeyFiles, bzRegistryClose);
    KV_BIND(table, b0DrawingKeyFile, bzRegistryKeyFile);
    KV_BIND(table, bzzhyo, ::bzzhyo);
    KV_BIND(table, BZSHYO, ::BZSHYO);
    KV_BIND(table, bhSettingsSave, bhShadowOffsetSave);
    KV_BIND(table, bhSettingsLoad, bhShadowOffsetLoad);
    KV_BIND(table, bhGetShadowOffset, shadowOffset);
    KV_BIND(table, bhSetShadowOffset, bhShadowOffsetSet);
    ::kv::lateTable<DrawGenApi>().install(&table);
}

}  // namespace kv::drawgen
