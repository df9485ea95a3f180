// Shared set-up of the drawing-generation benchmarks: a scratch database on
// two files, view windows on a headless frame and the engine's services as
// the program binds them.
#pragma once
#include <cstdint>
#include <string>

#include "db/relations.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/coordsys.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "graphics/shapes.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/lateentry.h"
#include "kvbench/drawingdb.h"
#include "kvui/gdi_window.h"
#include "kvui/headless.h"
#include "solid/services.h"
#include "view/boxcache.h"
#include "view/elembox.h"
#include "view/repaint.h"
#include "view/services.h"
#include "view/table.h"
#include "window/frames.h"
#include "window/glformat.h"
#include "window/glservices.h"

namespace drawgenbench {

// A scratch database on stem.mst / stem.wrk, current after the open; 0 when
// refused.
inline int32_t openDb(const std::string& stem)
{
    m_a2sdbver(1);
    return kvbench::tryOpenDb(stem);
}

using kvbench::closeDb;

inline void bindSolidServices()
{
    SolidServices solid{};
    kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
    kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
    kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
    kv::setLateEntry(&GraphicsApi::agGetIntOption, agGetIntOption);
    kv::setLateEntry(&GraphicsApi::agSetIntOption, agSetIntOption);
    a8SetSolidServices(&solid);
}

// View window n of the kind and function with a GL canvas in an MDI child of
// one headless main frame, showing the drawing of the slot.
inline bool openWindow(int32_t n, int32_t kind, int32_t func, int32_t drawingSlot)
{
    static kvui::Hwnd main = nullptr;
    if (!main) {
        if (myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr) != 1) return false;
        myCreateFrame(&main, 0, 0, 900, 700, -1, 1, 1, 1, 1, 0, 0);
        if (!main) return false;
        kvui::showWindow(main, kvui::SW_SHOWNORMAL);
    }
    kvui::Hwnd child = nullptr;
    myCreateFrame(&child, 10, 10, 440, 360, kKindMdi, 1, 1, 1, 1, 0, 0);
    if (!child) return false;
    kvui::showWindow(child, kvui::SW_SHOWNORMAL);
    mySetCanvasNoBackBuffer(1);
    kvui::Hwnd canvas = nullptr;
    myCreateCanvas(child, &canvas, 0, 0, 400, 300, 1, 0, 0);
    if (!canvas) return false;
    kvui::showWindow(canvas, kvui::SW_SHOWNORMAL);
    kvui::HDC dc = kvui::GetDC(canvas);
    if (!dc || ajwPixelFormatNew(dc) != 0) return false;
    ViewWinDesc desc;
    desc.kind = kind;
    desc.func = func;
    desc.width = 400;
    desc.height = 300;
    desc.drawingSlot = drawingSlot;
    ajwCreateContext(dc, &desc.context);
    if (!desc.context) return false;
    desc.frame = child;
    desc.canvas = canvas;
    desc.dc = dc;
    return awRegisterWin(n, &desc) == 0;
}

// The generators, the solid services and the tolerance the expansion needs;
// the view services come back with the stored boxes bound, for the caller
// to complete and set.
inline ViewServices bindEngine()
{
    AgGenerators g = agGenerators();
    g.agOutlineToPointElement = agOutlineToPointElement;
    kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, agOutlineToPointElement2d);
    kv::setLateEntry(&GraphicsApi::agstol2d, agstol2d);
    g.agCoordSysAxes3 = agCoordSysAxes3;
    g.agCoordSysAxes2 = agCoordSysAxes2;
    agSetGenerators(&g);
    agStartSolidGenerators();
    bindSolidServices();
    m_a6z7es(0.001);
    return awViewServices();
}

}  // namespace drawgenbench
