// The generators and converters the expansion engine hands elements to, as
// one table of late-bound entries filled at start-up by their owners (the
// text and dimension geometry, the solid and surface generators, the point
// input, the solid Booleans, and the engine's own later converters). An
// empty entry writes nothing and returns 5 (azerr 5); tests install fakes.
//
// Element generators take (element, output, room in words, words written)
// or, the "n" form, (element, element words, output, room, words written);
// they return 0 or a status also left in azerr (1: the output is full).
#pragma once
#include <stdint.h>

#ifdef __cplusplus
#include <string_view>
#include <vector>

#include "hlwaz/latebound.h"
#endif

typedef int32_t (*AgGen)(const double* element, double* out, int32_t room, int32_t* written);
typedef int32_t (*AgGenN)(const double* element, int32_t words, double* out, int32_t room, int32_t* written);

struct AgGenerators {
    // ---- the engine's own later converters ----
    // (the 2D point element and the 2D point list of an outline are the
    // engine's own table, graphics/api.h)
    AgGenN agOutlineToPointElement, agPolygonToPoints;
    AgGen agCoordSysAxes3, agCoordSysAxes2, agHatchRegion;
    // The running box widened by a 2D memo bitmap (10051).
    int32_t (*agBoxBitmap2)(const double* element);
    // A texture attribute record (82, 83, 84) into TextureMapState.
    int32_t (*agTextureAttr)(const double* record);
    // ---- solid and surface generators ----
    AgGenN agpln3, agpln2, agLineMember;
    AgGen agslvn, agsmv, agsrv, agsmv1, agsmvj, agsphe, agsmrv, agsmrc, agsbv2, agsgsp;
    AgGen agshat, agshatTwin, agUserHatch3, agUserHatch2, agHatchRegion2;
    AgGen agWorkPlaneGrid, agWorkPlaneGrid2d;
    // ---- text and annotation geometry ----
    AgGenN agOldText3, agfmoj, agmojnTwin, agfmjn;
    AgGen agmojn, agLightSymbol, agcsrb, agfcsrb, aghan, aghir, aghbr;
    AgGen agDimLinear, aghsua, agDimCircle, agDimCircle2d;
    AgGenN agDimOldLinear, aghvgl, agDimOldDiameter;
    AgGenN agDimLinear2d, agfhsa, agDimOldLinear2d, agDimOldAngle2d, agDimOldDiameter2d;
    // Line-end marks for a written point element (which it may shorten in
    // place) with the six arrow settings.
    int32_t (*agarrow)(double* element, const float* settings, double* out, int32_t room, int32_t* written);
    // Extent of a text (44, 47): minimum then maximum corner (6 doubles).
    int32_t (*agTextBox)(const double* text, double* box);
    // ---- point input ----
    // Divides a line, polyline or arc record into n parts: n + 1 points.
    int32_t (*aqgdvn)(const double* element, int32_t n, double* points, double* second, int32_t* count);
    // ---- curve display of surfaces ----
    // A bicubic patch group (56) or a point-grid surface (57) to faces or a
    // mesh at out (room words, written words) under the seven-double
    // display control record.
    int32_t (*amcds3)(double* out, int32_t room, int32_t* written, const double* element, const double* record);
    int32_t (*amcds5)(double* out, int32_t room, int32_t* written, const double* element, const double* record);
    // ---- text geometry for the curve routines ----
    // The TrueType face selection (agSelectTrueTypeFace): face name (length
    // bytes), italic, bold; creates the text-font DC and font when needed.
    int32_t (*agTrueTypeFontSet)(const char* face, int32_t length, int32_t italic, int32_t bold);
    // A dimension value text (agValueText; W: UTF-16) of value with the unit
    // kind and decimals, into a text record (int32, int32 byte length, the
    // bytes) of at most limit bytes; its length in *length.
    int32_t (*agDimValueText)(double value, int32_t unit, int32_t decimals, void* text, int32_t limit,
                              int32_t* length);
    int32_t (*agDimValueTextW)(double value, int32_t unit, int32_t decimals, void* text, int32_t limit,
                               int32_t* length);
    // ---- solid generators, late ----
    // Hatch lines of a hatched region (150) for hatch mode 1.
    AgGen agdhatu2s;
    // Outline paths of swept and revolved shapes for the shape-to-path
    // interpreter: ruled (27), translational (28), revolution (29), rotated
    // (36), axis-fixed (40), extruded board (104), wall (107).
    AgGen agrdRuled, agrdsmv, agrdsr, agrdsmj, agrdsm1, agrdExtr, agrdwim;
    // ---- text geometry for paths ----
    // The strokes of a text (44, 47) as path pieces; the start and start
    // direction of its first stroke (3 doubles each).
    AgGen agrdmoj;
    int32_t (*agrdmojTwin)(const double* text, double* start, double* direction);
    // One 2D shape element to 2D path pieces.
    AgGen agrdPath2d;
    // ---- solid and surface generators, mesh faces ----
    // A mesh (53) turned into face records.
    AgGen agsmsh;
};

#ifdef __cplusplus
// Installs the entries (copied); null entries, or a null table, restore the defaults.
void agSetGenerators(const AgGenerators* generators);
// The installed entries, every one callable.
const AgGenerators& agGenerators();
KV_LATE_TABLE_OF(AgGenerators);
#endif
