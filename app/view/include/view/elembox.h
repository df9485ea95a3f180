// Element boxes: a display-list entry's box projected into a window's view
// coordinates for the repaint cull test and the pick; an element's model box
// from what the display keeps or computed afresh from its display geometry;
// the box stored with a figure record (a segment record linked by relation
// 13), the union of the stored boxes of the parts a figure places, and the
// 2D box of an element as a window displays it.
//
// Boxes are minimum x, y, z then maximum x, y, z. Every routine returns 0 or
// a status that is also in azerr, and writes its out box only on success.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The box of display-list entry (11 words: key, six floats, flags, ...) in
// window n's view coordinates (6 floats). Flags: 0x10 the box holds screen
// offsets from the element's anchor, 4 it is kept at scale 1 about the
// anchor, bits 16-19 a margin; the anchor is the box's (minimum x, maximum
// y). A 3D box partly behind the eye of a perspective window is clipped to
// what lies in front. 0; 1 (azerr 1) nothing of it can be projected.
KV_EXPORT int32_t aqElemViewBox(int32_t n, const int32_t* entry, float* box);

// The model box (6 doubles) of element key b of figure record a: a 0 walks
// up from b to its type-2 record (none: 1); b 0 is a's first relation-5
// record under the scope of the first open window. From b's display-list
// entry in window 1's index (under the family parent of a), screen-size
// boxes rescaled by the current window's display scale and carried into the
// current coordinate system; else computed from the plan geometry; 3 when
// that fails too.
KV_EXPORT int32_t bggbx0(int32_t a, int32_t b, double* box);
KV_EXPORT int32_t aqElemBoxA(int32_t a, double* box);
KV_EXPORT int32_t aqElemBoxB(int32_t b, double* box);
// The model box of the display geometry for view function vf (above 10000:
// window vf - 10000's; parts-database elements through their negative key).
// 1 when the geometry cannot be had or stays empty (the conversion's
// temporary records released).
KV_EXPORT int32_t aqElemGeomBox(int32_t vf, int32_t a, int32_t b, double* box);
KV_EXPORT int32_t aqElemGeomBoxPlan(int32_t a, int32_t b, double* box);
KV_EXPORT int32_t aqElemBoxWin(int32_t n, int32_t a, int32_t b, double* box);
// The stored box of a figure record. Mode 0: 1 without one (or a figure
// with a relation-11 record) or when its record is short. Mode 1
// (aqStoredBoxMake): without one it is computed (aqElemBoxA) and stored; 3
// when that fails.
KV_EXPORT int32_t aqStoredBox(int32_t mode, int32_t figure, double* box);
KV_EXPORT int32_t aqStoredBoxMake(int32_t figure, double* box);
// Writes the box as the figure's stored box (its relation-13 record, made
// and linked when there is none); 1 when the figure store fails.
KV_EXPORT int32_t aqStoredBoxWrite(int32_t figure, const double* box);
// The union of the stored boxes of the parts placed in the figure: 1 for a
// figure with a relation-11 record, a short stored box or an empty union; 2
// for an inverted stored box.
KV_EXPORT int32_t aqPartsBox(int32_t figure, double* box);
// The 2D box of element b as window n displays it, texts expanded at the
// current scale: (minimum x, minimum y, 0, maximum x, maximum y, 0) as
// floats; the display geometry's status.
KV_EXPORT int32_t bgvbox(int32_t n, int32_t b, float* box);

}
