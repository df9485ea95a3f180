// Openings in walls: the wall under a picked point, a placement frame on its
// middle plane with its thickness, and the sizes handed to the part's
// command-language variables.
//
// Frames are 12 doubles: the origin, then the unit X, Y and Z axes, in the
// current coordinate system. Side widths are two doubles: the distances from
// the wall's reference plane to its two faces.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// The frame of the wall under the point in view window `window`: the picked
// element's wall when it is one, else the nearest wall the window shows. X
// along the wall, Z its height direction, Y into the wall away from the
// picked side, the origin on its middle plane. 0 (no-wall flag 0); 1 no wall
// near the point; 2 the nearness test failed; 3 the wall's geometry not
// read; 4 no frame from its faces (flag 1 and the origin the point in cases
// 1 to 4); 6 no work buffer (frame and flag untouched).
KV_EXPORT int32_t ABHSI1(int32_t window, int32_t picked, const double* point, double* frame, double* widths,
                         int32_t* noWall);
// The element (type-2 record) of the wall the last ABHSI1 call built its
// frame on; 0 when that call found no wall.
KV_EXPORT int32_t abLastWallElement(void);
// A wall frame (Z across the wall) turned for the opening: X and Z negated
// when the point lies behind it, then Y := -Z and Z := the old Y, so Z
// follows the wall's height and Y points into the wall away from the point.
KV_EXPORT void abOrientWallFrame(const double* point, double* frame);
// The frame from a wall's display geometry (words doubles; its first element
// decides the method), the frame's Z on entry the reference direction. 0;
// else the status in azerr plus 600 (no segment, no face, no thickness, the
// expansion failed), or plus 400 (a face whose normal cannot be computed).
KV_EXPORT int32_t abtmen(const double* point, const double* stream, int32_t words, double* frame, double* widths);
// The face of the stream that holds the point (faces 25 and 65, containers
// 39, 38, 35 and 48 stepped into) and a frame on it whose X is level to the
// entry frame's Z. 0 with *found the face's position (0-based); 6 none.
KV_EXPORT int32_t m_abtmen0(const double* point, const double* stream, int32_t words, int32_t* found, double* frame);
// "厚さD" := w1 + w2, 200 below 10. 0, or the lookup's status.
KV_EXPORT int32_t abSetWallThickness(const double* widths);
// In point-input mode 6 only: "幅W" := width (100 below 10), "長さL" :=
// length. 0, or the lookup's status.
KV_EXPORT int32_t abSetOpeningSize(double width, double length);

// The origin of an opening width x height placed at point k (1-9 of the
// parameter table's "配置点": rows top, middle, bottom, each left to right;
// 8 bottom centre) of the clicked point in the frame's X and Z. Another k
// counts as 8.
KV_EXPORT void abOpeningOrigin(int32_t k, double width, double height, const double* click, const double* frame,
                               double* origin);
// The placed stream (words of capacity) wrapped in an attribute level of
// the e attribute words: push (137, 1), a word of e and 0, the records, the
// stream, pull (138, 1), a word 0; *words grows by e + 4. Nothing for e 0.
// 0; azerr x 1000 + 5 (nothing changed) when it does not fit.
KV_EXPORT int32_t abWrapAttributeLevel(double* stream, int32_t* words, int32_t capacity, const double* attributes,
                                       int32_t e);

// The sill-height row of the part's parameter table (key 43 of the figure
// commands' keys): *state its key state (0 the table has no such row, 2
// from the input, 3 typed) and *value the height. 0.
KV_EXPORT int32_t abSillHeightKey(int32_t* state, double* value);
// which 0 or 1: the first or second parameter := value in its variable's
// kind (integers truncated), its row redrawn; 2: the sill height := value.
// 0; 1 no such numeric parameter.
KV_EXPORT int32_t abSetPickedParam(int32_t which, double value);
// The one-point input with on-face correction of the current part: clicks
// on a wall give the opening's frame on the wall's middle plane, by the
// placement point of the parameter table; the width from two clicks and the
// height from a third where the keys ask for them, then a drag to the side
// it faces. 0 with *length the placement (0 when the input ended or a
// sub-window's event came, *source its window); azerr x 1000 + 1 the
// preview, + 2 the placement not built.
KV_EXPORT int32_t abtipb(double* out, int32_t capacity, int32_t* length, int32_t* source, int32_t* event,
                         double* point);
// The wall element the last placement abtipb built stands in (its last
// located click found it); 0 when it found none or built no placement.
// The element creation attaches the new opening to it.
KV_EXPORT int32_t abOpeningWall(void);
// The element creation's opening command: program "ABTIP2" chooses the
// class (command 1) and part (3; 2 chooses it again) of slot 2, as does the
// list, and abtipb places it, wrapped in the attribute level of the current
// settings. 0 (*words the placement, or *code 999 the program ended); 1 no
// program; azerr x 1000 + 2 push, + 3 slot, + 4 the slot's file, + 5 input
// or no room, + 10 part, + 11-13 the table (*source 0, *code -1).
KV_EXPORT int32_t ABTIP2(double* buffer, int32_t capacity, int32_t* words, int32_t* source, int32_t* code);
// The transform editor's parameter table of a placed part: opened with the
// placement-point group (0; its status x 1000 + 5); filled, the part's
// numeric parameter values given in their order (*count, at most
// capacity; 0; its status x 1000 + 6); ended with the current part, whose
// values go back into its record and whose level closes.
KV_EXPORT int32_t abParamEditOpen(int32_t mode);
KV_EXPORT int32_t abParamEditFill(double* values, int32_t capacity, int32_t* count);
KV_EXPORT void abParamEditEnd(void);

KV_END_C
