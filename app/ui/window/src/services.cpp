// Services of neighbouring subsystems, installed by their owners.
#include "window/services.h"
#include "layerstate.h"

#include "hlwaz/latebound.h"

using kv::window::layerState;

namespace {
// Each entry with the subsystem that fills it.
#define KV_WINDOW_ENTRIES(X)  \
    X(windowsVersion, 7)      \
    X(textFontStart, 16)      \
    X(textFontStop, 16)       \
    X(variableAddress, 8)     \
    X(paneRecord, 10)         \
    X(frameToWindow, 10)      \
    X(windowRect, 10)         \
    X(mainSubWindowFrame, 10) \
    X(opening, 10)            \
    X(rebuildingStatusBar, 7) \
    X(swapRect, 20)           \
    X(stripDrag, 11)          \
    X(getDragMarks, 20)       \
    X(setDragMarks, 20)       \
    X(backupTick, 7)          \
    X(programTitle, 7)        \
    X(hookWindowEnable, 7)    \
    X(subWindowOpen, 10)      \
    X(frameMoved, 10)
}  // namespace

// Every entry starts null: the layer answers a missing one itself.
KV_LATE_TABLE(WindowServices, 9, KV_WINDOW_ENTRIES, WindowServices{});

void mySetWindowServices(const WindowServices* services) { kv::lateTable<WindowServices>().install(services); }

const WindowServices& myWindowServices() { return kv::lateTable<WindowServices>().get(); }

int32_t& myAutoBackupTicks() { return layerState().backupTicks; }
