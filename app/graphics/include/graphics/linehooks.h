// What the renderer's lines, line-end marks, curves, text boxes and user
// hatching take from the engine, the annotation geometry and the hatch
// generators: the real routines by default. Tests that must feed a mark's
// shape, its extent, a curve's points, a text's box or a hatching's batches
// set the seam, and the library's reset puts the real ones back. Not a
// late-bound table.
#pragma once
#include <cstdint>

#include "graphics/services.h"

namespace kv::graphics {

struct LineDrawHooks {
    // How far a line-end mark (int32 kind, float size, float third) reaches
    // back along its line, in paper mm.
    void (*agMarkerExtent)(const void* mark, double* length);
    // Cuts length off the start (flag 0) or the end (flag 1) of count points
    // of dimension (2 or 3) coordinates, measured along the line; out may be
    // points. Nothing for a length that is not positive.
    void (*agPolyCutLength)(int32_t flag, int32_t dimension, double length, const double* points, int32_t count,
                            double* out, int32_t* countOut);
    // A line-end mark at end pointing away from neighbour (2D points) as a 2D
    // primitive stream; sizes divided by sizeUnit. 0, or 1 (azerr 1) it does
    // not fit.
    int32_t (*agArrowShape)(const double* end, const double* neighbour, const void* mark, double sizeUnit, void* out,
                            int32_t capacity, int32_t* wordsOut);
    // Curve tolerance from a scale (0 counts as 1); *step the sampling step
    // of the evaluators.
    void (*agSetCurveTol)(double scale, double* step);
    // 100 x the distance between the points at t 0.495 and 0.505 of a cubic
    // Bezier segment (four 3D points).
    void (*agBezMidSpeed)(double* out, const double* control);
    // Widens the engine's running box by n 3D points.
    void (*agBoxAddPoints3)(const double* points, int32_t n);
    // agstol0 at a stride the caller fixes: an outline as one list of points
    // without header, stride values a point; *written counts doubles.
    int32_t (*flattenOutlineWords)(const double* outline, int32_t length, int32_t stride, double* out, int32_t capacity,
                                   int32_t* written);
    // The text-box builder: the box of a text element as a primitive stream;
    // 0 or a status.
    AjGenerator agmojnH;
    // User-pattern hatching in batches (*cell in: the cell to start at, 0
    // fresh; out: where the batch stopped, 0 when all cells are written).
    // 0 or a status.
    int32_t (*agdhatu)(const void* record, void* buffer, int32_t capacity, int32_t* wordsOut, int32_t* cell);
};

const LineDrawHooks& lineDrawHooks();
// Installs the routines (copied); null entries, or nullptr, keep or put back
// the real ones.
void setLineDrawHooks(const LineDrawHooks* hooks);

}  // namespace kv::graphics
