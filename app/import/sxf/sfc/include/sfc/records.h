// The records the .sfc reader hands out, laid out as the SXF importer's
// converters read them: every field sits at a fixed byte offset, checked
// below, because the layout is the library's interface. Texts are
// NUL-terminated Shift-JIS in 257-byte fields; point and id lists are
// growable arrays (SxfArray).
#pragma once
#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include "hlwaz/export.h"

// Plain C structs carry each table entry, assembly or feature from the .sfc reader to the
// converters, and compile-time checks below them pin the field offsets. The feature structs all
// begin with the layer number, and those that also hold a line style continue with colour, line
// type and line width at offsets 4, 8 and 12. Names and texts are embedded whole, while lists of
// varying length lie outside the record and are reached through an embedded SxfArray. No struct
// carries a tag naming its own type, so code handed a void pointer must learn from elsewhere which
// one it holds.
KV_BEGIN_C

enum { SXF_TEXT_FIELD = 257, SXF_PITCH_MAX = 16, SXF_HATCH_FAMILIES = 4 };

// A growable array: `data` holds `count` elements (double or int32).
typedef struct SxfArray {
    void* owner;
    // The element type is not recorded here; the field that embeds the array decides it.
    // Coordinate lists hold doubles and curve id lists hold int32, so three elements take 24 bytes
    // in the one case and 12 in the other.
    void* data;
    // Counts elements, not bytes, and is 64 bits wide, while the records that embed an array also
    // carry their own 32-bit count beside it.
    int64_t count;
    int64_t capacity;
    int64_t reserved;
} SxfArray;

// Tables (SXFread_table fills a caller's SxfTableRecord).
typedef struct SxfLayerRecord {
    char name[SXF_TEXT_FIELD];
    int32_t shown;
} SxfLayerRecord;
// Predefined colours and line types arrive as a name alone, to be matched by the importer, whereas
// the user-defined records carry the actual values.
typedef struct SxfPreColourRecord {
    char name[SXF_TEXT_FIELD];
} SxfPreColourRecord;
typedef struct SxfUserColourRecord {
    int32_t red, green, blue;
} SxfUserColourRecord;
typedef struct SxfPreLineTypeRecord {
    char name[SXF_TEXT_FIELD];
} SxfPreLineTypeRecord;
typedef struct SxfUserLineTypeRecord {
    char name[SXF_TEXT_FIELD];
    // Tells how many leading entries of pitches are in use; the array has room for SXF_PITCH_MAX,
    // so an index must stay below both.
    int32_t count;
    double pitches[SXF_PITCH_MAX];
} SxfUserLineTypeRecord;
typedef struct SxfWidthRecord {
    double width;
} SxfWidthRecord;
typedef struct SxfFontRecord {
    char name[SXF_TEXT_FIELD];
} SxfFontRecord;

// All members start at offset 0 and share the same bytes, so only the member belonging to the
// table just read is meaningful. The user line type is the largest: 264 bytes before the pitches
// plus 16 * 8 gives 392, which sets the size a caller reserves.
typedef union SxfTableRecord {
    SxfLayerRecord layer;
    SxfPreColourRecord preColour;
    SxfUserColourRecord userColour;
    SxfPreLineTypeRecord preLineType;
    SxfUserLineTypeRecord userLineType;
    SxfWidthRecord width;
    SxfFontRecord font;
} SxfTableRecord;

// Assemblies: 1 the sheet, 2 a sub-figure, 3 a composite curve.
typedef struct SxfSheetRecord {
    char name[SXF_TEXT_FIELD];
    // The 257-byte name is followed by three bytes of padding, which puts the first integer at
    // 260, the next multiple of 4.
    int32_t paper, orientation, width, height;
} SxfSheetRecord;
typedef struct SxfSubFigureRecord {
    char name[SXF_TEXT_FIELD];
    int32_t kind;
} SxfSubFigureRecord;
// Unlike the features, a composite curve has no layer field: its first integer is the colour, so
// code that reads a layer at offset 0 must not be given this record.
typedef struct SxfCurveRecord {
    int32_t colour, lineType, lineWidth, shown;
} SxfCurveRecord;

// Features. A kind the reader does not know is served as SxfLayerOnlyRecord.
typedef struct SxfLayerOnlyRecord {
    // Since every feature struct starts with this same integer, the layer can be taken from offset
    // 0 whatever the feature's kind.
    int32_t layer;
} SxfLayerOnlyRecord;
typedef struct SxfPointMarkerRecord {
    int32_t layer, colour;
    double x, y;
    int32_t marker;
    double angle, scale;
} SxfPointMarkerRecord;
typedef struct SxfLineRecord {
    int32_t layer, colour, lineType, lineWidth;
    double x1, y1, x2, y2;
} SxfLineRecord;
typedef struct SxfPolylineRecord {
    int32_t layer, colour, lineType, lineWidth;
    int32_t count;
    // Vertex i is the pair xs[i], ys[i], kept in two parallel arrays. At 40 bytes each they start
    // at 24 and 64, the offsets bkiPolylineRec reads.
    SxfArray xs, ys;
} SxfPolylineRecord;
typedef struct SxfCircleRecord {
    int32_t layer, colour, lineType, lineWidth;
    double cx, cy, radius;
} SxfCircleRecord;
typedef struct SxfArcRecord {
    int32_t layer, colour, lineType, lineWidth;
    double cx, cy, radius;
    // Four bytes of padding follow this integer so that start falls on a multiple of 8: 40 + 4 + 4
    // = 48.
    int32_t direction;
    double start, end;
} SxfArcRecord;
typedef struct SxfEllipseRecord {
    int32_t layer, colour, lineType, lineWidth;
    double cx, cy, rx, ry, angle;
} SxfEllipseRecord;
typedef struct SxfEllipseArcRecord {
    int32_t layer, colour, lineType, lineWidth;
    double cx, cy, rx, ry;
    // Sits at offset 48, where SxfEllipseRecord has its angle, and pushes the angle here to 56.
    // The two records agree only up to ry, so one cannot be read as the other beyond it.
    int32_t direction;
    double angle, start, end;
} SxfEllipseArcRecord;
typedef struct SxfSplineRecord {
    int32_t layer, colour, lineType, lineWidth;
    // The vertex count is at 20 here, not at 16 as in a polyline, although the arrays have the
    // same offsets. Code written for the polyline layout would take the open flag for the count.
    int32_t open, count;
    SxfArray xs, ys;
} SxfSplineRecord;
typedef struct SxfTextRecord {
    int32_t layer, colour, font;
    char text[SXF_TEXT_FIELD];
    // The text starts at 12 and ends at 12 + 257 = 269, so the doubles begin at 272 after three
    // bytes of padding.
    double x, y, height, width, spacing, angle, slant;
    int32_t basePoint, direction;
} SxfTextRecord;

// The value text of a dimension, shared tail of the four dimension records.
#define SXF_DIM_TEXT_FIELDS                      \
    int32_t textFlag, font;                      \
    char text[SXF_TEXT_FIELD];                   \
    double textX, textY, height, width, spacing; \
    double textAngle, slant;                     \
    int32_t basePoint, direction

// Holds the dimension line, then two projection blocks of 56 bytes (an integer and six doubles),
// two arrow blocks of 32 bytes and the value text, which therefore starts at 48 + 2 * 56 + 2 * 32
// = 224.
typedef struct SxfLinearDimRecord {
    int32_t layer, colour, lineType, lineWidth;
    double sx, sy, ex, ey;
    int32_t proj1;
    double p1bx, p1by, p1sx, p1sy, p1ex, p1ey;
    int32_t proj2;
    double p2bx, p2by, p2sx, p2sy, p2ex, p2ey;
    int32_t arrow1Type, arrow1Place;
    double arrow1x, arrow1y, arrow1Scale;
    int32_t arrow2Type, arrow2Place;
    double arrow2x, arrow2y, arrow2Scale;
    // The macro leaves its last declaration without a semicolon, so the one here completes it. In
    // each dimension record the tail starts on a multiple of 8, which gives its fields the same
    // distances from textFlag everywhere.
    SXF_DIM_TEXT_FIELDS;
} SxfLinearDimRecord;
typedef struct SxfDiameterDimRecord {
    int32_t layer, colour, lineType, lineWidth;
    double sx, sy, ex, ey;
    int32_t arrow1Type, arrow1Place;
    double arrow1x, arrow1y, arrow1Scale;
    int32_t arrow2Type, arrow2Place;
    double arrow2x, arrow2y, arrow2Scale;
    SXF_DIM_TEXT_FIELDS;
} SxfDiameterDimRecord;
// Has a single arrow block, so the value text starts at 80, 32 bytes earlier than in the diameter
// record.
typedef struct SxfRadiusDimRecord {
    int32_t layer, colour, lineType, lineWidth;
    double sx, sy, ex, ey;
    int32_t arrowType, arrowPlace;
    double arrowx, arrowy, arrowScale;
    SXF_DIM_TEXT_FIELDS;
} SxfRadiusDimRecord;
// Five doubles describe the arc where the linear record has four for its line, so everything from
// proj1 on lies 8 bytes later than there.
typedef struct SxfAngularDimRecord {
    int32_t layer, colour, lineType, lineWidth;
    double cx, cy, radius, start, end;
    int32_t proj1;
    double p1bx, p1by, p1sx, p1sy, p1ex, p1ey;
    int32_t proj2;
    double p2bx, p2by, p2sx, p2sy, p2ex, p2ey;
    int32_t arrow1Type, arrow1Place;
    double arrow1x, arrow1y, arrow1Scale;
    int32_t arrow2Type, arrow2Place;
    double arrow2x, arrow2y, arrow2Scale;
    SXF_DIM_TEXT_FIELDS;
} SxfAngularDimRecord;
// Count and arrays have the polyline's offsets, so bkiPolylineRec can take a label record
// directly. The text fields are written out because the angle is named differently from the
// dimension tail, but they keep the same spacing.
typedef struct SxfLabelRecord {
    int32_t layer, colour, lineType, lineWidth;
    int32_t count;
    SxfArray xs, ys;
    int32_t arrowCode;
    double arrowSize;
    int32_t textFlag, font;
    char text[SXF_TEXT_FIELD];
    double textX, textY, height, width, spacing, angle, slant;
    int32_t basePoint, direction;
} SxfLabelRecord;
// The colour is at offset 8 because a flag takes the place it has in other features. The name is
// at 12, where bkiSymbolFig looks for it.
typedef struct SxfSymbolRecord {
    int32_t layer, colourFlag, colour;
    char name[SXF_TEXT_FIELD];
    double x, y, angle, scale;
} SxfSymbolRecord;
typedef struct SxfFillColourRecord {
    int32_t layer, colour, outer, innerCount;
    // Lists the inner boundaries by integer id, while the single outer boundary is held in the
    // record itself.
    SxfArray inner;
} SxfFillColourRecord;
typedef struct SxfFillHatchRecord {
    int32_t layer, families, colour;
    // Must stay even though nothing is served in it: these 12 bytes keep lineType at offset 24,
    // and without them every later field would move.
    int32_t unread[3];
    // Each property has its own array, and index i selects the same hatch family in all of them.
    // Only the first families entries count, out of room for SXF_HATCH_FAMILIES.
    int32_t lineType[SXF_HATCH_FAMILIES], lineWidth[SXF_HATCH_FAMILIES];
    double x[SXF_HATCH_FAMILIES], y[SXF_HATCH_FAMILIES];
    double spacing[SXF_HATCH_FAMILIES], angle[SXF_HATCH_FAMILIES];
    int32_t outer, innerCount;
    SxfArray inner;
} SxfFillHatchRecord;
typedef struct SxfFillTilesRecord {
    int32_t layer;
    // The name follows the layer directly, at 4 rather than at 12 as in SxfSymbolRecord, so this
    // record cannot be passed where a symbol record is expected.
    char name[SXF_TEXT_FIELD];
    int32_t colour;
    double x, y, length1, direction1, length2, direction2, scaleX, scaleY, angle;
    int32_t outer, innerCount;
    SxfArray inner;
} SxfFillTilesRecord;
// No integer stands between the name and the coordinates, so x starts at 264: 4 + 257 = 261,
// rounded up to a multiple of 8.
typedef struct SxfLocateRecord {
    int32_t layer;
    char name[SXF_TEXT_FIELD];
    double x, y, angle, scaleX, scaleY;
} SxfLocateRecord;

KV_END_C

#define SXF_AT(type, field, offset) static_assert(offsetof(type, field) == (offset), #type "." #field)

SXF_AT(SxfArray, data, 8);
SXF_AT(SxfArray, count, 16);
// The data offset of 8 and this size presuppose 8-byte pointers; a build with 4-byte pointers
// stops at these checks instead of misreading records. The size matters as well as the offsets,
// since every field after an embedded array depends on it.
static_assert(sizeof(SxfArray) == 40, "SxfArray is 40 bytes");

SXF_AT(SxfLayerRecord, name, 0);
SXF_AT(SxfUserColourRecord, red, 0);
SXF_AT(SxfUserColourRecord, green, 4);
SXF_AT(SxfUserColourRecord, blue, 8);
SXF_AT(SxfUserLineTypeRecord, count, 260);
SXF_AT(SxfUserLineTypeRecord, pitches, 264);
SXF_AT(SxfWidthRecord, width, 0);
SXF_AT(SxfFontRecord, name, 0);

SXF_AT(SxfSheetRecord, paper, 260);
SXF_AT(SxfSheetRecord, orientation, 264);
SXF_AT(SxfSheetRecord, width, 268);
SXF_AT(SxfSheetRecord, height, 272);
SXF_AT(SxfSubFigureRecord, kind, 260);
SXF_AT(SxfCurveRecord, colour, 0);
SXF_AT(SxfCurveRecord, lineType, 4);
SXF_AT(SxfCurveRecord, lineWidth, 8);
SXF_AT(SxfCurveRecord, shown, 12);

// Not every field is checked. Swapping two unchecked fields of equal size, such as colour and
// lineType in SxfLineRecord, would still compile, so the declared order is part of the interface
// too.
SXF_AT(SxfPointMarkerRecord, colour, 4);
SXF_AT(SxfPointMarkerRecord, x, 8);
SXF_AT(SxfPointMarkerRecord, y, 16);
SXF_AT(SxfPointMarkerRecord, marker, 24);
SXF_AT(SxfPointMarkerRecord, angle, 32);
SXF_AT(SxfPointMarkerRecord, scale, 40);
SXF_AT(SxfLineRecord, lineWidth, 12);
SXF_AT(SxfLineRecord, x1, 16);
SXF_AT(SxfLineRecord, y1, 24);
SXF_AT(SxfLineRecord, x2, 32);
SXF_AT(SxfLineRecord, y2, 40);
SXF_AT(SxfPolylineRecord, count, 16);
SXF_AT(SxfPolylineRecord, xs, 24);
SXF_AT(SxfPolylineRecord, ys, 64);
SXF_AT(SxfCircleRecord, cx, 16);
SXF_AT(SxfCircleRecord, cy, 24);
SXF_AT(SxfCircleRecord, radius, 32);
SXF_AT(SxfArcRecord, radius, 32);
SXF_AT(SxfArcRecord, direction, 40);
SXF_AT(SxfArcRecord, start, 48);
SXF_AT(SxfArcRecord, end, 56);
SXF_AT(SxfEllipseRecord, rx, 32);
SXF_AT(SxfEllipseRecord, ry, 40);
SXF_AT(SxfEllipseRecord, angle, 48);
SXF_AT(SxfEllipseArcRecord, direction, 48);
SXF_AT(SxfEllipseArcRecord, angle, 56);
SXF_AT(SxfEllipseArcRecord, start, 64);
SXF_AT(SxfEllipseArcRecord, end, 72);
SXF_AT(SxfSplineRecord, open, 16);
SXF_AT(SxfSplineRecord, count, 20);
SXF_AT(SxfSplineRecord, xs, 24);
SXF_AT(SxfSplineRecord, ys, 64);
SXF_AT(SxfTextRecord, font, 8);
SXF_AT(SxfTextRecord, text, 12);
SXF_AT(SxfTextRecord, x, 272);
SXF_AT(SxfTextRecord, y, 280);
SXF_AT(SxfTextRecord, height, 288);
SXF_AT(SxfTextRecord, width, 296);
SXF_AT(SxfTextRecord, spacing, 304);
SXF_AT(SxfTextRecord, angle, 312);
SXF_AT(SxfTextRecord, slant, 320);
SXF_AT(SxfTextRecord, basePoint, 328);
SXF_AT(SxfTextRecord, direction, 332);

SXF_AT(SxfLinearDimRecord, sx, 16);
SXF_AT(SxfLinearDimRecord, ex, 32);
SXF_AT(SxfLinearDimRecord, proj1, 48);
SXF_AT(SxfLinearDimRecord, p1bx, 56);
SXF_AT(SxfLinearDimRecord, p1sx, 72);
SXF_AT(SxfLinearDimRecord, p1ex, 88);
SXF_AT(SxfLinearDimRecord, proj2, 104);
SXF_AT(SxfLinearDimRecord, p2bx, 112);
SXF_AT(SxfLinearDimRecord, p2ey, 152);
SXF_AT(SxfLinearDimRecord, arrow1Type, 160);
SXF_AT(SxfLinearDimRecord, arrow1Place, 164);
SXF_AT(SxfLinearDimRecord, arrow1x, 168);
SXF_AT(SxfLinearDimRecord, arrow1Scale, 184);
SXF_AT(SxfLinearDimRecord, arrow2Type, 192);
SXF_AT(SxfLinearDimRecord, arrow2Place, 196);
SXF_AT(SxfLinearDimRecord, arrow2x, 200);
SXF_AT(SxfLinearDimRecord, arrow2Scale, 216);
// Offsets in the text tail follow from this one: text at +8, textX at +272, height at +288, slant
// at +320, basePoint at +328. Here that gives 232, 496, 512, 544 and 552, and the same sums hold
// for the other dimension records.
SXF_AT(SxfLinearDimRecord, textFlag, 224);
SXF_AT(SxfLinearDimRecord, font, 228);
SXF_AT(SxfLinearDimRecord, text, 232);
SXF_AT(SxfLinearDimRecord, textX, 496);
SXF_AT(SxfLinearDimRecord, height, 512);
SXF_AT(SxfLinearDimRecord, spacing, 528);
SXF_AT(SxfLinearDimRecord, textAngle, 536);
SXF_AT(SxfLinearDimRecord, slant, 544);
SXF_AT(SxfLinearDimRecord, basePoint, 552);
SXF_AT(SxfLinearDimRecord, direction, 556);
SXF_AT(SxfDiameterDimRecord, arrow1Type, 48);
SXF_AT(SxfDiameterDimRecord, arrow1Place, 52);
SXF_AT(SxfDiameterDimRecord, arrow1x, 56);
SXF_AT(SxfDiameterDimRecord, arrow1Scale, 72);
SXF_AT(SxfDiameterDimRecord, arrow2Type, 80);
SXF_AT(SxfDiameterDimRecord, arrow2x, 88);
SXF_AT(SxfDiameterDimRecord, arrow2Scale, 104);
SXF_AT(SxfDiameterDimRecord, textFlag, 112);
SXF_AT(SxfDiameterDimRecord, font, 116);
SXF_AT(SxfDiameterDimRecord, text, 120);
SXF_AT(SxfDiameterDimRecord, textX, 384);
SXF_AT(SxfDiameterDimRecord, height, 400);
SXF_AT(SxfDiameterDimRecord, slant, 432);
SXF_AT(SxfDiameterDimRecord, basePoint, 440);
SXF_AT(SxfDiameterDimRecord, direction, 444);
SXF_AT(SxfRadiusDimRecord, arrowType, 48);
SXF_AT(SxfRadiusDimRecord, arrowPlace, 52);
SXF_AT(SxfRadiusDimRecord, arrowx, 56);
SXF_AT(SxfRadiusDimRecord, arrowScale, 72);
SXF_AT(SxfRadiusDimRecord, textFlag, 80);
SXF_AT(SxfRadiusDimRecord, font, 84);
SXF_AT(SxfRadiusDimRecord, text, 88);
SXF_AT(SxfRadiusDimRecord, textX, 352);
SXF_AT(SxfRadiusDimRecord, height, 368);
SXF_AT(SxfRadiusDimRecord, slant, 400);
SXF_AT(SxfRadiusDimRecord, basePoint, 408);
SXF_AT(SxfRadiusDimRecord, direction, 412);
SXF_AT(SxfAngularDimRecord, cx, 16);
SXF_AT(SxfAngularDimRecord, radius, 32);
SXF_AT(SxfAngularDimRecord, start, 40);
SXF_AT(SxfAngularDimRecord, end, 48);
SXF_AT(SxfAngularDimRecord, proj1, 56);
SXF_AT(SxfAngularDimRecord, p1bx, 64);
SXF_AT(SxfAngularDimRecord, p1ey, 104);
SXF_AT(SxfAngularDimRecord, proj2, 112);
SXF_AT(SxfAngularDimRecord, p2bx, 120);
SXF_AT(SxfAngularDimRecord, p2ey, 160);
SXF_AT(SxfAngularDimRecord, arrow1Type, 168);
SXF_AT(SxfAngularDimRecord, arrow1Place, 172);
SXF_AT(SxfAngularDimRecord, arrow1x, 176);
SXF_AT(SxfAngularDimRecord, arrow1Scale, 192);
SXF_AT(SxfAngularDimRecord, arrow2Type, 200);
SXF_AT(SxfAngularDimRecord, arrow2Place, 204);
SXF_AT(SxfAngularDimRecord, arrow2x, 208);
SXF_AT(SxfAngularDimRecord, arrow2Scale, 224);
SXF_AT(SxfAngularDimRecord, textFlag, 232);
SXF_AT(SxfAngularDimRecord, font, 236);
SXF_AT(SxfAngularDimRecord, text, 240);
SXF_AT(SxfAngularDimRecord, textX, 504);
SXF_AT(SxfAngularDimRecord, height, 520);
SXF_AT(SxfAngularDimRecord, slant, 552);
SXF_AT(SxfAngularDimRecord, basePoint, 560);
SXF_AT(SxfAngularDimRecord, direction, 564);
SXF_AT(SxfLabelRecord, count, 16);
SXF_AT(SxfLabelRecord, xs, 24);
SXF_AT(SxfLabelRecord, ys, 64);
SXF_AT(SxfLabelRecord, arrowCode, 104);
SXF_AT(SxfLabelRecord, arrowSize, 112);
// The label's text block obeys the same distances as the dimension tail: 120 + 272 = 392 for textX
// and 120 + 332 = 452 for direction.
SXF_AT(SxfLabelRecord, textFlag, 120);
SXF_AT(SxfLabelRecord, font, 124);
SXF_AT(SxfLabelRecord, text, 128);
SXF_AT(SxfLabelRecord, textX, 392);
SXF_AT(SxfLabelRecord, textY, 400);
SXF_AT(SxfLabelRecord, height, 408);
SXF_AT(SxfLabelRecord, width, 416);
SXF_AT(SxfLabelRecord, spacing, 424);
SXF_AT(SxfLabelRecord, angle, 432);
SXF_AT(SxfLabelRecord, slant, 440);
SXF_AT(SxfLabelRecord, basePoint, 448);
SXF_AT(SxfLabelRecord, direction, 452);
SXF_AT(SxfSymbolRecord, colourFlag, 4);
SXF_AT(SxfSymbolRecord, colour, 8);
SXF_AT(SxfSymbolRecord, name, 12);
SXF_AT(SxfSymbolRecord, x, 272);
SXF_AT(SxfSymbolRecord, y, 280);
SXF_AT(SxfSymbolRecord, angle, 288);
SXF_AT(SxfSymbolRecord, scale, 296);
SXF_AT(SxfFillColourRecord, colour, 4);
SXF_AT(SxfFillColourRecord, outer, 8);
SXF_AT(SxfFillColourRecord, innerCount, 12);
SXF_AT(SxfFillColourRecord, inner, 16);
SXF_AT(SxfFillHatchRecord, families, 4);
SXF_AT(SxfFillHatchRecord, colour, 8);
// Four 4-byte entries separate lineType from lineWidth, and four doubles separate each of the
// following arrays, so changing SXF_HATCH_FAMILIES shifts the layout and fails here.
SXF_AT(SxfFillHatchRecord, lineType, 24);
SXF_AT(SxfFillHatchRecord, lineWidth, 40);
SXF_AT(SxfFillHatchRecord, x, 56);
SXF_AT(SxfFillHatchRecord, y, 88);
SXF_AT(SxfFillHatchRecord, spacing, 120);
SXF_AT(SxfFillHatchRecord, angle, 152);
SXF_AT(SxfFillHatchRecord, outer, 184);
SXF_AT(SxfFillHatchRecord, innerCount, 188);
SXF_AT(SxfFillHatchRecord, inner, 192);
SXF_AT(SxfFillTilesRecord, name, 4);
SXF_AT(SxfFillTilesRecord, colour, 264);
// Four bytes of padding after colour bring x to 272; nine doubles then run to 344, where the
// boundary ids begin.
SXF_AT(SxfFillTilesRecord, x, 272);
SXF_AT(SxfFillTilesRecord, y, 280);
SXF_AT(SxfFillTilesRecord, length1, 288);
SXF_AT(SxfFillTilesRecord, direction1, 296);
SXF_AT(SxfFillTilesRecord, length2, 304);
SXF_AT(SxfFillTilesRecord, direction2, 312);
SXF_AT(SxfFillTilesRecord, scaleX, 320);
SXF_AT(SxfFillTilesRecord, scaleY, 328);
SXF_AT(SxfFillTilesRecord, angle, 336);
SXF_AT(SxfFillTilesRecord, outer, 344);
SXF_AT(SxfFillTilesRecord, innerCount, 348);
SXF_AT(SxfFillTilesRecord, inner, 352);
SXF_AT(SxfLocateRecord, name, 4);
SXF_AT(SxfLocateRecord, x, 264);
SXF_AT(SxfLocateRecord, y, 272);
SXF_AT(SxfLocateRecord, angle, 280);
SXF_AT(SxfLocateRecord, scaleX, 288);
SXF_AT(SxfLocateRecord, scaleY, 296);

#undef SXF_AT
