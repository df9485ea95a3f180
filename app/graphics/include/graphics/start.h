// The start routine of the graphics library: the renderer and the figure
// generators install themselves into the graphics tables.
#pragma once

namespace kv::graphics {

// The renderer's own drawers and the GL wrappers' renderer entries, then the
// shape-list dispatchers and the solid generators (sweeps along paths, ruled
// and width solids, free-form, height and polyface surfaces), the hatch
// entries with user hatching and work-plane grids, the 2D outline
// generators, and the text geometry, dimensions and markers (a text's frame
// in the engine's own table, graphics/api.h), in that order; then the
// engine's own table (expansion, options, boxes, outline converters), its
// flattening and the planar loops' strides, clips and boxes in the
// graphics' tables, and the engine in the tables of the solid kernels
// (hatch mode, flattening), the figure store (options) and the window layer
// (options, the main frame's text fonts).
void start();

}  // namespace kv::graphics
