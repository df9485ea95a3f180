// Services of neighbouring subsystems, installed by their owners.
#include "window/services.h"
#include "layerstate.h"

#include "hlwaz/latebound.h"

using kv::window::layerState;

namespace {
// Each entry with the subsystem that fills it.
#define KV_WINDOW_ENTRIES(X)                \
    X(windowsVersion, "shell")              \
    X(textFontStart, "expansion engine")    \
    X(textFontStop, "expansion engine")     \
    X(variableAddress, "command language")  \
    X(paneRecord, "screen toolkit")         \
    X(frameToWindow, "screen toolkit")      \
    X(windowRect, "screen toolkit")         \
    X(mainSubWindowFrame, "screen toolkit") \
    X(opening, "screen toolkit")            \
    X(rebuildingStatusBar, "shell")         \
    X(swapRect, "view window core")         \
    X(stripDrag, "menus")                   \
    X(getDragMarks, "view window core")     \
    X(setDragMarks, "view window core")     \
    X(backupTick, "window layer")           \
    X(programTitle, "shell")                \
    X(hookWindowEnable, "shell")            \
    X(frameColour, "materials and lights")  \
    X(subWindowOpen, "screen toolkit")      \
    X(frameMoved, "screen toolkit")
KV_LATE_TABLE(WindowServices, KV_WINDOW_ENTRIES);

const WindowServices kDefaults{};
}  // namespace

void mySetWindowServices(const WindowServices* services)
{
    kv::lateInstall(layerState().services, services, kDefaults);
}

const WindowServices& myWindowServices() { return layerState().services; }

std::vector<kv::LateEntry> kv::unboundEntries(const WindowServices& table)
{
    return lateUnbound(table, kDefaults, kLateEntries);
}

int32_t& myAutoBackupTicks() { return layerState().backupTicks; }
