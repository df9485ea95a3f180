// The start of the view core: its rows of the view commands' table, and the
// entries of its own table that libraries it links answer.
#include "view/listbuild.h"
#include "view/start.h"
#include "view/movepanel.h"

#include <cstring>

#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "db/coordsys.h"
#include "db/services.h"
#include "db/fields.h"
#include "forms/defining.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/imageread.h"
#include "forms/imagewrite.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "forms/services.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "graphics/agoptions.h"
#include "graphics/render.h"
#include "graphics/services.h"
#include "graphics/viewproject.h"
#include "menus/menuwin.h"
#include "menus/scripts.h"
#include "solid/services.h"
#include "menus/services.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "kvui/winconst.h"
#include "kvui/window.h"
#include "view/awmain.h"
#include "view/capture.h"
#include "view/glbind.h"
#include "view/reader.h"
#include "view/transform.h"
#include "view/background.h"
#include "view/clones.h"
#include "view/elembox.h"
#include "view/funcpanel.h"
#include "view/gesture.h"
#include "view/placement.h"
#include "view/rotate.h"
#include "view/groupdisp.h"
#include "view/layout.h"
#include "view/menuentries.h"
#include "view/limits.h"
#include "view/overlay.h"
#include "view/partial.h"
#include "view/pickview.h"
#include "view/planeinput.h"
#include "view/planelist.h"
#include "view/rendersettings.h"
#include "view/section.h"
#include "view/services.h"
#include "view/sessionrec.h"
#include "view/strip2.h"
#include "view/table.h"
#include "view/tiling.h"
#include "view/viewcmd.h"
#include "view/walkpanel.h"
#include "view/winsettings.h"
#include "view/winslots.h"
#include "view/windialog.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/glservices.h"
#include "window/glstate.h"
#include "window/modal.h"
#include "window/services.h"
#include "window/winops.h"

namespace kv::view {

namespace {

void setIntArgument(void* const* arguments, const int32_t* kinds, int32_t count, int32_t k, int32_t value)
{
    if (k >= count || !arguments || !kinds || !arguments[k]) return;
    switch (kinds[k]) {
    case 1: *static_cast<int32_t*>(arguments[k]) = value; break;
    case 2: *static_cast<float*>(arguments[k]) = static_cast<float>(value); break;
    case 3: *static_cast<double*>(arguments[k]) = value; break;
    default: break;
    }
}

// Without a window of its own: the strip's window, else the current one.
int32_t ownOrStripWindow(int32_t n) { return exists(n) ? n : exists(awMenuWin) ? awMenuWin : awCurWin; }

// 5 the render settings, 16 the background panel.
int32_t panelCommand(int32_t number, int32_t n, int32_t* source, int32_t* event, double* point, void* const*,
                     const int32_t*, int32_t)
{
    int32_t w = ownOrStripWindow(n);
    int32_t e = event ? *event : 0;
    double p[3] = {0, 0, 0};
    const int32_t r = (number == 16 ? awbtst : awrset)(&w, &e, point ? point : p);
    if (source) *source = w;
    if (event) *event = e;
    return r;
}

// 6 the view point (the depth panel for the section functions 9 and 10),
// 23 and 24 the views by picked axes.
int32_t pickedViewCommand(int32_t number, int32_t n, int32_t* source, int32_t* event, double* point, void* const*,
                          const int32_t*, int32_t)
{
    int32_t w = n, e = event ? *event : 0;
    double p[3] = {0, 0, 0};
    double* at = point ? point : p;
    int32_t r = 0;
    if (number == 23) {
        awjviw(&w, &e, at);
    } else if (number == 24) {
        awjviwTwin(&w, &e, at);
    } else {
        const int32_t f = n >= 1 && n <= 100 ? table().func[n - 1] % 1000 : 0;
        r = f == 9 || f == 10 ? awmviwd(&w, &e, at) : awviwp(&w, &e, at);
    }
    if (source) *source = w;
    if (event) *event = e;
    return r;
}

int32_t funcPanelCommand(int32_t, int32_t n, int32_t* source, int32_t* event, double* point, void* const*,
                         const int32_t*, int32_t)
{
    const int32_t w = ownOrStripWindow(n);
    if (source && event && point && exists(w)) {
        int32_t s = w;
        awFuncPanel(&s, event, point);
        *source = s;
    }
    return 0;
}

int32_t windowSettingsCommand(int32_t, int32_t, int32_t* source, int32_t* event, double* point, void* const*,
                              const int32_t*, int32_t)
{
    return awwset(source, event, point);
}

// The picked window and the pick's result go to the first two arguments.
int32_t pickWindowCommand(int32_t, int32_t, int32_t*, int32_t*, double*, void* const* arguments, const int32_t* kinds,
                          int32_t count)
{
    int32_t window = 0;
    const int32_t r = awPickWin(&window);
    setIntArgument(arguments, kinds, count, 0, window);
    setIntArgument(arguments, kinds, count, 1, r);
    return 0;
}

int32_t walkScriptCommand(int32_t, int32_t, int32_t* source, int32_t* event, double*, void* const*, const int32_t*,
                          int32_t)
{
    int32_t s = source ? *source : 0, e = event ? *event : 0;
    awWalkScriptEntry("demo.avb", 8, &s, &e);
    if (source) *source = s;
    if (event) *event = e;
    return 0;
}

// The view core hands out list numbers as a first number of a run; the
// renderer's tables take the whole run, 0s when it cannot be had.
void spreadIds(void (*take)(int32_t*, int32_t), int32_t* numbers, int32_t n)
{
    if (!numbers || n <= 0) return;
    int32_t first = 0;
    take(&first, n);
    for (int32_t k = 0; k < n; ++k)
        numbers[k] = first == 0 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(first) + static_cast<uint32_t>(k));
}
void viewFixedIds(int32_t* numbers, int32_t n) { spreadIds(awAllocFixedIds, numbers, n); }
void viewRingIds(int32_t* numbers, int32_t n) { spreadIds(awAllocRingIds, numbers, n); }
int32_t viewFixedId()
{
    int32_t first = 0;
    awAllocFixedIds(&first, 1);
    return first;
}

// The view core's answers in the tables of the libraries it links, and
// theirs in the view core's.
void bindLinked()
{
    // The view window core's frames.
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, viewFrame, awGetViewFrame);
    KV_BIND(figures, dropViewMatrices, awDropMatrixCache);
    kv::db::setFigureServices(&figures);

    GraphicsServices graphics = graphicsServices();
    KV_BIND(graphics, awAllocFixedIds, viewFixedIds);
    KV_BIND(graphics, awAllocRingIds, viewRingIds);
    setGraphicsServices(&graphics);

    // The structural grid lies on the view window's work plane.
    SolidServices solid = kv::solid::services();
    KV_BIND(solid, awGetWorkPlane, awGetWorkPlane);
    a8SetSolidServices(&solid);

    // The renderer's list numbers already come from the view core's ranges
    // (through the graphics table's allocator); a start without it takes them
    // here.
    GlServices gl = ajwGlServices();
    if (!gl.allocFixedId) KV_BIND(gl, allocFixedId, viewFixedId);
    ajwSetGlServices(&gl);

    // The key-in waits read through the view core, which names a view
    // window's drawing pane and keeps its key-in flag.
    FormsServices forms = bxFormsServices();
    KV_BIND(forms, readWinClick, awReadWinClick);
    KV_BIND(forms, getKeyinFlag, awGetKeyinFlag);
    KV_BIND(forms, setKeyinFlag, awSetKeyinFlag);
    bxSetFormsServices(&forms);

    // The view core's swap; the window layer keeps the view tracker's
    // held-button marks around nested input.
    WindowServices window = myWindowServices();
    KV_BIND(window, swapRect, awSwapRect);
    KV_BIND(window, getDragMarks, awGetMouseFlags);
    KV_BIND(window, setDragMarks, awSetMouseFlags);
    mySetWindowServices(&window);
}

}  // namespace

void start()
{
    registerCommand(5, panelCommand);
    registerCommand(16, panelCommand);
    registerCommand(6, pickedViewCommand);
    registerCommand(23, pickedViewCommand);
    registerCommand(24, pickedViewCommand);
    registerCommand(28, funcPanelCommand);
    registerCommand(100, windowSettingsCommand);
    registerCommand(101, pickWindowCommand);
    registerCommand(116, walkScriptCommand);

    MenusServices menus = bnMenusServices();
    KV_BIND(menus, updateClientRect, awUpdateClientRect);
    bnSetMenusServices(&menus);
    GlServices gl = ajwGlServices();
    KV_BIND(gl, viewCopy, awGetOffscreenOutput);
    ajwSetGlServices(&gl);
    FormsServices forms = bxFormsServices();
    KV_BIND(forms, viewCopying, awGetOffscreenOutput);
    bxSetFormsServices(&forms);

    GraphicsServices graphics = graphicsServices();
    KV_BIND(graphics, drawFigureBufferStub, awUploadImageTexture);
    // Hatch lines printed straight on the device: its records and pen.
    KV_BIND(graphics, awzstop, awzstop);
    KV_BIND(graphics, awGdiPolyline, awGdiPolyline);
    setGraphicsServices(&graphics);
    bindLinked();
    startViewCommandEntries();
    startDisplay();
    startOverlays();
    startFigureWindows();
}

}  // namespace kv::view
