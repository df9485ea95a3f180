// Element handlers of the expansion engine that write little or nothing:
// coordinate systems as axes, the box of a 2D memo bitmap, hatched regions
// (code 150) by the hatch mode, and the texture attributes (82 on/off, 83
// mapping, 84 parameters) that set TextureMapState.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Colour numbers of the x, y and z axes (display colour settings).
KV_EXPORT extern int32_t AgAxisColours[3];

// Code 1: colour, line type 2 and a segment back along each axis, line
// type 1 and a segment 4500 ahead: 63 words. 5 another code, 1 room below
// 63. In box mode the words widen the running box (mode 2 reports 0).
KV_EXPORT int32_t agCoordSysAxes3(const double* element, double* out, int32_t room, int32_t* written);
// Code 10001: two 3000-long axis segments, 10 words; 1 unless room > 20.
// In box mode the running box takes the square of origin +- 3000.
KV_EXPORT int32_t agCoordSysAxes2(const double* element, double* out, int32_t room, int32_t* written);
// The corners (x, y - height, 0), (x + width, y, 0); feed 1 widens the
// running box by them.
KV_EXPORT void agBoxBitmap2(const double* point, double width, double height, double* box, int32_t feed);
// The same for a memo bitmap element (10051); 5 an element too short.
KV_EXPORT int32_t agBoxBitmapElement2(const double* element);
// Code 150 by the hatch mode: the record with its outline flattened (option
// 0 = 1 or hatch mode 2), the flattened outline as a face (mode 0; a bare
// polyline with option 17 > 0), or hatch lines (mode 1). Options 8 and 2
// are restored on every path.
KV_EXPORT int32_t agHatchRegion(const double* element, double* out, int32_t room, int32_t* written);
KV_EXPORT void agTexOnOff(const double* record);
KV_EXPORT void agTexMapping(const double* record);
KV_EXPORT void agTexParams(const double* record);
// Any of the three records; always 0.
KV_EXPORT int32_t agTextureAttr(const double* record);
// Takes the texture records of a stream's top level while options 7 and 26 are set.
KV_EXPORT void agScanTextureAttrs(const double* stream, int32_t words);
KV_EXPORT void agTexReset(void);

KV_END_C
