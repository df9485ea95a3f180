// Layer creation and the filing of converted figures: the drawing layers
// and cells of a run's DXF layers, the batches of figures read from the
// ENTITIES section and their filing as elements of those cells.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "hlwaz/export.h"

struct DxfLayerEntry;

// The slots of the batch being read, for the join of consecutive curves:
// their figures, DXF layers and joinable words (0 not joinable; bit 16 the
// figure took the next curve, bit 17 it took one by an open join), and the
// slot of the entity at hand, which the join may step back by one.
struct DxfJoinSlots {
    int32_t* figures;
    const int32_t* layers;
    int32_t* joinable;
    int32_t* slot;
};

// The passes of curve joining and grouping by area, set by the code that
// provides them; a pass left null is not run.
struct DxfPassHooks {
    // Joins a converted stream with its attribute words onto the figure of
    // the slot before (same DXF layer, option joinCurves 1): 0 joined (the
    // entity is absorbed), 1 not joined, else the joined figure could not be
    // rewritten.
    int32_t (*joinOnto)(DxfJoinSlots* slots, double* stream, int32_t length, const int32_t* attrs, int32_t attrCount);
    // After the entities, on the cell of each DXF layer (its id by magnitude,
    // excluded layers skipped): the connected curves joined (joinCurves 2),
    // the figures grouped by area in steps dx, dy (groupByArea).
    int32_t (*joinCell)(int32_t cell);
    int32_t (*groupCell)(int32_t cell, double dx, double dy);
};

KV_BEGIN_C

// 1 when the first element of a converted stream is a curve the joins take
// (segment, open polyline, arc, elliptic arc, open Bezier, 18, open
// composite; 2D forms alike).
KV_EXPORT int32_t bdJoinableCode(int32_t code);

// The display priority of a picture filed in a sheet: 0.0 (single
// precision) in the figure's prefix word 8, when the record has that word.
KV_EXPORT void bdSheetImagePriority(int32_t figure);

// Installs the passes (null: none); the previous set is replaced.
KV_EXPORT void bdSetPassHooks(const DxfPassHooks* hooks);
KV_EXPORT const DxfPassHooks* bdPassHooks(void);

// The layers and cells of entries 0..n-1 into cells (one word each: 0 for
// an excluded entry, the cell id, negated for a hidden layer). 0; 1 no
// target group; 2 a layer name cannot be made or passes 255 bytes; 3 the
// cell cannot be made; 5 a part layer's attribute record cannot be stored;
// 20 the name is held by a named record that is not a layer.
KV_EXPORT int32_t bdMakeLayers(DxfLayerEntry* layers, int32_t n, int32_t* cells);
// The WipeOut layer of entry n, made when an entity first lands on it.
// 0, 2 or 3 as above.
KV_EXPORT int32_t bdMakeWipeOutLayer(DxfLayerEntry* layers, int32_t n, int32_t* cells);
// The target group of the run, kept by bdMakeLayers.
KV_EXPORT int32_t bdTargetGroup(void);

// Up to capacity converted figures stored as figure records into figures,
// their DXF layer indexes into layers. 0 with *count and *more (1 when the
// batch filled up); 1 the entity reader failed; 2 a figure cannot be
// stored; 13 a converted figure of one word or none; 14 no work memory. On
// a failure *count and *more are 0.
KV_EXPORT int32_t bdtxfrx(FILE* file, int32_t* figures, int32_t capacity, int32_t* count, int32_t* layers,
                          int32_t* more);
// 1 when a converted entity's stream and attribute list (32-bit records)
// name nothing the filing links an element to: only geometry, texts, faces,
// their containers and attributes other than a texture, no member, boxed
// text, distance text or figure reference; 0 otherwise and for damage.
KV_EXPORT int32_t bdNamesNothing(const double* stream, int32_t length, const int32_t* attrs, int32_t attrCount);
// Files the batch as elements of the cells of their layers (cells as from
// bdMakeLayers, layerCount words). A figure the last bdtxfrx stored in the
// same slot that names nothing (bdNamesNothing) is filed without reading it
// back for links. While asPart is set every figure of a
// layer is merged into the layer's one part figure (partFigures and
// partPositions, a word per layer, zeroed before the first batch), filed
// when it is made. 0; 10 no work memory; 13 a figure cannot be merged; 14
// an element cannot be made or linked.
KV_EXPORT int32_t bdRelD(const int32_t* cells, int32_t* partFigures, int32_t* partPositions, int32_t layerCount,
                         const int32_t* figures, const int32_t* layers, int32_t count);
// Merges figure into the layer's part figure *part (0: made here, a set
// enclosing everything, opened while a new part is filled by the layer's
// attributes between a push and the pull bdClosePartFigures appends),
// appending at *position. buffer of capacity words is the work area. 0; 13
// the figure has one word or none; 14 it cannot be read, converted or
// written (the warning set).
KV_EXPORT int32_t bdcdpr(int32_t layer, int32_t figure, int32_t* part, int32_t* position, double* buffer,
                         int32_t capacity);
// The element of a part figure in a new part: a new member of the layer
// record's relation-7 partner, linked to the new part by relation 8. 0 with
// *element; 14.
KV_EXPORT int32_t bdcbkr(int32_t layer, int32_t figure, int32_t* element);
// After the entities: each part figure closed, its attribute bracket pulled
// (a new part only; a failure sets the warning) and its set made to cover
// the whole figure.
KV_EXPORT void bdClosePartFigures(const int32_t* partFigures, int32_t* partPositions, int32_t layerCount);

// After the entities: the run class's member parts that nothing places and
// that hold no figure (bdbudel), and its anonymous dimension blocks ("*D...")
// that no placement references (bdbudelD), lose their keys in the parts
// library. 0; 1 no work memory; else the last part whose key stayed.
KV_EXPORT int32_t bdbudel(int32_t cls);
KV_EXPORT int32_t bdbudelD(int32_t cls);

KV_END_C
