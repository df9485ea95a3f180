// Hatching of the solid and surface generators: hatch lines with dash and
// marker patterns (ajdhat, also drawn straight on the print device), user
// tiles on grids and lattices (agdhatu, agdhatu2s), the hatch element
// entries the engine hands 130, 134, 136, 150 and 159 to, the region check
// of the hatching command, and the grid of a work plane (45, 10045).
//
// Element entries take (element, output, room in words, words written) and
// return 0 or a status also left in azerr: 1 the output is full (the
// caller grows it and calls again), 2 a region kind or a grid the entry
// cannot hatch, 5 an element shorter than its own counts say, 10 no work
// memory; a callee's status passes through. What was written before a
// failure stays, but the count written does not describe it.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Set by the print renderer around ajdhat: while it is not 0 the hatch
// lines are drawn on the print device at once and only the attribute
// records stay in the output. brDirectGdi is the print renderer's name
// for the same word.
KV_EXPORT extern int32_t ajdhatPrintSwitch;
KV_EXPORT int32_t* brDirectGdi(void);

// A hatching (130, 136, 10130, 10136) whose region outline is one closed
// polyline, as lines: every family clipped to the region, solid, dashed
// or as markers, inside one attribute level carrying the line widths.
// 1 also for a family of more than 99 pattern words; 5 a pattern count
// past its values or a family past the element.
KV_EXPORT int32_t ajdhat(const double* element, double* out, int32_t capacity, int32_t* written);
// Lays a working pattern (float[200]: kind 1 solid, 2 markers, 3 dashes
// starting with a dash, 13 starting with a gap; m + 1; total length T;
// the elements) along one piece from start to end (world points of dim
// coordinates, direction the unit line direction, length its length),
// starting in element *j at offset *e; both describe the position reached
// at the piece's end on return. A pattern with T not above 1e-12 draws the
// piece solid.
KV_EXPORT int32_t ajdhatDashes(int32_t dim, const double* start, const double* end, const double* direction,
                               double length, const float* pattern, int32_t* j, double* e, float width, double* out,
                               int32_t capacity, int32_t* written);

// User hatching on a grid (134, 10134), resumable: *cell in is the first
// cell to write (0 fresh), out 0 when every cell is written, else the cell
// at which the output ran full (status 0). 1 when not even the entry cell
// fits; 2 a cell width or height within the length tolerance or an
// element without them.
KV_EXPORT int32_t agdhatu(const double* element, double* out, int32_t capacity, int32_t* written, int32_t* cell);
// User hatching on a lattice (150, 10150), all cells or a failure. 2 a
// lattice vector without a component above the length tolerance.
KV_EXPORT int32_t agdhatu2s(const double* element, double* out, int32_t capacity, int32_t* written);

// The hatch element entries: hatchings and pattern hatchings in 3D
// (agshat: plane faces, surfaces given a height, ruled and translation
// surfaces) and 2D (agshatTwin: faces and what agpln2 turns into faces),
// user hatchings 134, 10134 and 10150, and line members copied.
KV_EXPORT int32_t agshat(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agshatTwin(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agshatUser(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agshatUser2d(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agshatUser2s2d(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agCopyElement(const double* element, int32_t words, double* out, int32_t capacity,
                                int32_t* written);

// Whether the entries accept a hatching's region: 0 yes (also for kinds
// not examined), 1 no, 10 no work memory.
KV_EXPORT int32_t agshatTwin2(const double* element);
// The start point (3 doubles) of the first drawable element of a path: 0;
// 1 no work memory, 2 an outline or text without a point, 3 no element
// with a start point, 5 a code outside 1-179 or without one.
KV_EXPORT int32_t agsssp(const double* path, int32_t words, double* start);

// The grid of a work plane (45; 10045) as segment or point records, or in
// drawing mode straight into the open display list from the output
// buffer (0 words). 1 the grid does not fit (nothing written or drawn).
KV_EXPORT int32_t agWorkPlaneGrid(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agWorkPlaneGrid2d(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agWorkPlane3(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agWorkPlane2(const double* element, double* out, int32_t capacity, int32_t* written);

// Installs the entries into the engine's generator table and the
// renderer's services (user hatching, lattices and work-plane grids).
KV_EXPORT void agStartHatchGenerators(void);

KV_END_C

#ifdef __cplusplus
#include <array>
// agsssp's class of each code 0-179: 0 none, 1 first point, 2 line, 3
// Bezier, 4 container, 5 attribute, 6-8 column and beam kinds 1-3, 9
// outline, 10 text.
extern const std::array<uint8_t, 180> agssspClassTable;
#endif
