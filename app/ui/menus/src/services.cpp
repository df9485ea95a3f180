// The table of late-bound entries of the menus.
#include "menus/services.h"

#include "hlwaz/export.h"
#include "forms/events.h"
#include "window/winops.h"

extern "C" {
KV_EXPORT int32_t FloatingMenuWord = 0;
}

namespace {

void defaultFrameMetrics(int32_t* caption, int32_t* menuBar, int32_t* frame)
{
    *caption = 18;
    *menuBar = 18;
    *frame = 1;
}

void defaultScreenSize(int32_t* width, int32_t* height) { ajwUsableArea(width, height); }

int32_t gInputMode = 1;

int32_t defaultInputMode(void) { return gInputMode; }
void defaultToggleInputMode(void) { gInputMode = gInputMode ? 0 : 1; }

int32_t defaultAqPoint(int32_t* event, int32_t* pick)
{
    int32_t n = 0, code = 0;
    bxWaitEvent(&n, &code);
    *event = code;
    *pick = code == 999 ? 999 : 0;
    return 0;
}

MenusServices defaults()
{
    MenusServices s{};
    s.frameMetrics = defaultFrameMetrics;
    s.screenSize = defaultScreenSize;
    s.aqPoint = defaultAqPoint;
    s.inputMode = defaultInputMode;
    s.toggleInputMode = defaultToggleInputMode;
    return s;
}

MenusServices gServices = defaults();

}  // namespace

void bnSetMenusServices(const MenusServices* services) { gServices = services ? *services : defaults(); }

const MenusServices& bnMenusServices() { return gServices; }

std::vector<std::string> bnMissingMenusServices()
{
    std::vector<std::string> out;
    const MenusServices& s = gServices;
    if (!s.refreshMenuBar) out.push_back("refreshMenuBar");
    if (!s.nativeItem) out.push_back("nativeItem");
    if (!s.buildToolBar) out.push_back("buildToolBar");
    if (!s.openTreeWindow) out.push_back("openTreeWindow");
    if (!s.closeTreeWindow) out.push_back("closeTreeWindow");
    if (!s.dragStrip) out.push_back("dragStrip");
    if (!s.farEndPopup) out.push_back("farEndPopup");
    if (!s.customizeStrip) out.push_back("customizeStrip");
    if (!s.dockStrip) out.push_back("dockStrip");
    if (!s.expandPixels) out.push_back("expandPixels");
    if (!s.readKeyinLine) out.push_back("readKeyinLine");
    if (s.aqPoint == defaultAqPoint) out.push_back("aqPoint");
    if (s.inputMode == defaultInputMode) out.push_back("inputMode");
    return out;
}

#include "internal.h"

void bnResetMenuState()
{
    kv::menus::resetRegistry();
    kv::menus::resetTables();
    kv::menus::resetRecordsState();
    kv::menus::resetScripts();
    kv::menus::resetOpenState();
    kv::menus::resetShowState();
    kv::menus::resetPaintState();
    kv::menus::resetDragState();
    kv::menus::resetShortcuts();
    kv::menus::resetBsmain();
    FloatingMenuWord = 0;
    gInputMode = 1;
}
