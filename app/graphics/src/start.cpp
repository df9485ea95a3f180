// The start of the graphics library: the renderer first, then the figure
// generators into their slots of the engine's tables, then the engine's own
// table, which the libraries below reach it through, and the engine's
// routines into the tables of the solid kernels, the figure store and the
// window layer, which it links.
#include "graphics/start.h"

#include <cstdint>

#include "graphics/annotation.h"
#include "graphics/hatching.h"
#include "graphics/outline2d.h"
#include "graphics/pathsweep.h"
#include "graphics/render.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"

#include "db/services.h"
#include "graphics/api.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/coordsys.h"
#include "graphics/curves.h"
#include "graphics/expand.h"
#include "graphics/faces.h"
#include "graphics/generators.h"
#include "graphics/nurbs.h"
#include "graphics/outlines.h"
#include "graphics/paths.h"
#include "graphics/text.h"
#include "graphics/textfont.h"
#include "graphics/viewexpand.h"
#include "graphics/viewproject.h"
#include "hlwaz/latebound.h"
#include "solid/services.h"
#include "solid/solidtables.h"
#include "window/glservices.h"
#include "window/services.h"

namespace kv::graphics {

namespace {

// The engine's options in the forms its callers' tables speak.
double realOption(int32_t number)
{
    double value = 0;
    agGetRealOption(number, &value);
    return value;
}
void setRealOption(int32_t number, double value) { agSetRealOption(number, value); }
int32_t hatchMode() { return agHatchMode; }
void setHatchMode(int32_t mode) { agHatchMode = mode; }

// The window layer counts in 32-bit units.
int32_t glIntOption(int32_t number, int32_t set, int32_t value)
{
    if (set) agSetIntOption(number, value);
    int32_t now = 0;
    agGetIntOption(number, &now);
    return now;
}
double glRealOption(int32_t number, int32_t set, double value)
{
    if (set) agSetRealOption(number, value);
    return realOption(number);
}

// The flattener in the shapes its callers' tables speak: a width fixed by
// the caller, and counts in points where a table asks for points.
int32_t flattenCountingPoints(const double* s, int32_t n, int32_t* stride, double* out, int32_t capacity,
                              int32_t* count)
{
    int32_t width = *stride, doubles = 0;
    if (const int32_t st = agstol0(s, n, &width, out, capacity, &doubles)) return st;
    *stride = width;
    *count = width > 0 ? doubles / width : 0;
    return 0;
}
int32_t pathEnds2d(const double* s, int32_t n, double* start, double* startDirection, double* end, double* endDirection)
{
    return agrdGetSETwin(s, n, start, startDirection, end, endDirection, nullptr);
}
int32_t polygonToPoints(const double* s, int32_t n, double* out, int32_t capacity, int32_t* written)
{
    int32_t width = 0;
    return agPolygonToPoints(s, n, &width, out, capacity, written);
}

// The solid kernels speak of the projection's depth range as two singles
// (lower, upper) and of its options as words; the first four are the view
// options.
int32_t projectForSolid(const double* system, double d, const float* range, const int32_t* options, double displayScale,
                        const double* stream, int32_t words, double* out, int32_t capacity, int32_t* written)
{
    const DepthRange depth{range[1], range[0]};
    const ViewOptions view{options[0], options[1], options[2], options[3]};
    return aegp(system, d, &depth, &view, displayScale, stream, words, out, capacity, written);
}

// The engine in its own table and in the tables of the libraries below it.
void bindEngine()
{
    // The engine's own table, which the libraries below reach it through.
    GraphicsApi api = kv::graphics::api();
    KV_BIND(api, agExpand, agExpand);
    KV_BIND(api, agGetIntOption, agGetIntOption);
    KV_BIND(api, agSetIntOption, agSetIntOption);
    KV_BIND(api, agGetRealOption, realOption);
    KV_BIND(api, agSetRealOption, setRealOption);
    KV_BIND(api, agBoxElements2, agBoxElements2);
    KV_BIND(api, agBoxElements3, agBoxElements3);
    KV_BIND(api, agOutlineToPolyline, agOutlineToPolyline);
    KV_BIND(api, agOutlineToPolyline2d, agOutlineToPolyline2d);
    KV_BIND(api, agOutlineToPointElement2d, agOutlineToPointElement2d);
    KV_BIND(api, agstol2d, agstol2d);
    kv::lateTable<GraphicsApi>().install(&api);

    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, intOption, agGetIntOption);
    kv::db::setFigureServices(&figures);

    // The expansion engine's own outline converters.
    AgGenerators generators = agGenerators();
    KV_BIND(generators, agOutlineToPointElement, agOutlineToPointElement);
    KV_BIND(generators, agPolygonToPoints, polygonToPoints);
    KV_BIND(generators, agCoordSysAxes3, agCoordSysAxes3);
    KV_BIND(generators, agCoordSysAxes2, agCoordSysAxes2);
    KV_BIND(generators, agHatchRegion, agHatchRegion);
    KV_BIND(generators, agBoxBitmap2, agBoxBitmapElement2);
    KV_BIND(generators, agTextureAttr, agTextureAttr);
    agSetGenerators(&generators);

    SolidServices solid = kv::solid::services();
    KV_BIND(solid, agGetHatchMode, hatchMode);
    KV_BIND(solid, agSetHatchMode, setHatchMode);
    KV_BIND(solid, flattenOutlinePoints, flattenCountingPoints);
    KV_BIND(solid, agrdGetSETwin, pathEnds2d);
    // NURBS reversal and Bezier lengths for the loops.
    KV_BIND(solid, agNurbsRev, agNurbsElemReverse);
    KV_BIND(solid, agBezElemLength, agBezElemLength);
    // Averaged vertex normals of the terrain surfaces.
    KV_BIND(solid, agampv, agampv);
    // The element evaluator's projection for the facing and silhouette areas.
    KV_BIND(solid, aegp, projectForSolid);
    KV_BIND(solid, aeSetProjFlag, aeSetProjFlag);
    a8SetSolidServices(&solid);

    GlServices gl = ajwGlServices();
    KV_BIND(gl, expandIntOption, glIntOption);
    KV_BIND(gl, realOption, glRealOption);
    ajwSetGlServices(&gl);

    // The main frame's text fonts.
    WindowServices window = myWindowServices();
    KV_BIND(window, textFontStart, agTextFontStart);
    KV_BIND(window, textFontStop, agTextFontStop);
    mySetWindowServices(&window);
}

}  // namespace

void start()
{
    ajStartRenderer();
    agStartSolidGenerators();
    // Sweeps along paths: axis-fixed, rotating, scaled and tapered, boards.
    agStartPathSweepGenerators();
    // Ruled and width solids, free-form, height, width and vertex-polyface
    // surfaces.
    agStartBandGenerators();
    agStartHatchGenerators();
    agStartOutline2dGenerators();
    agStartAnnotationGenerators();
    bindEngine();
}

}  // namespace kv::graphics
