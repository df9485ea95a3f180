// The print vector renderer: a window's drawing records drawn onto the
// output job's device (brOutputDc) as polylines, filled polygons, texts and
// texture images, with an attribute state that carries from stream to
// stream within a job.
//
// Invariants
//  - Every element is read only within the stream it belongs to: an element
//    whose count runs past its stream is not drawn and ends the walk.
//  - awResetPrintState puts the attribute state, the levels and the caches
//    back to their start values; the job calls it first, so no job inherits
//    the last one's colour, line type or markers.
//  - Pens, brushes and fonts are created only when their width, colour or
//    font changes.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

struct PrintMarker {
    int32_t kind;  // low 16 bits the shape, high 16 a parameter in tenths
    float size;
    float width;
};

struct PrintAttrState {
    int32_t dimWidthFlag;
    double colourRecord[2];
    float widthMm;
    int32_t fill[3];  // third and second value of the fill record, then the fill mode
    PrintMarker start;
    PrintMarker end;
    float pointMarkerSize;
    int32_t pointMarkerKind;
    int32_t lineType;
    int32_t textStroke;
    int32_t dimState;
    int32_t widthPx;
    int32_t colour[3];
    int32_t displayStyle;
};

KV_EXPORT extern PrintAttrState awAttr;
KV_EXPORT extern int32_t awPrintWindow;
KV_EXPORT extern double awLineScale;
KV_EXPORT extern int32_t awPaperColour[3];
KV_EXPORT extern int32_t awTexImage;
KV_EXPORT extern int32_t awTexBitmapFlag;
KV_EXPORT extern double awTexFrame[12];
KV_EXPORT extern int32_t awInTextBox;
// The renderers' output state and its sub-state: 0 on screen; at 3 (white
// paper under a coloured screen background) white lines print black.
KV_EXPORT extern int32_t ajOutputState[2];

// Draws words 8-byte words of a primitive stream for the window. 0, or the
// azerr of the failure that ended the walk.
KV_EXPORT int32_t awdcrt(int32_t window, const double* stream, int32_t words);
KV_EXPORT void awSetPaperColour(const int32_t* rgb);
// kind 0 pops a level; 1 (width 1 pixel), 2 (the default width) and 3 (the
// width kept) push one, with the line type solid and the markers off.
KV_EXPORT void awAttrLevel(int32_t kind, int32_t reset);
KV_EXPORT int32_t awAttrDepth(void);
KV_EXPORT void awSetPointMarker(const double* record);
KV_EXPORT void awGdiPolygon(const int32_t* points, int32_t n, int32_t penWidth, const int32_t* pen,
                            const int32_t* brush);
KV_EXPORT void awGdiText(const int32_t* position, int32_t width, int32_t height, int32_t escapement, int32_t alignment,
                         const char* face, const char* text, int32_t length, const int32_t* rgb);
KV_EXPORT void awResetPrintState(void);
// Pens, brushes and fonts the renderer created so far (tests and benchmarks).
KV_EXPORT int32_t awGdiCreations(void);

}  // extern "C"
