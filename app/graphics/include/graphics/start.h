// The start routine of the graphics library: the renderer and the figure
// generators install themselves into the graphics tables.
#pragma once

namespace kv::graphics {

// The renderer's own drawers and the GL wrappers' renderer entries, then the
// shape-list dispatchers and the solid generators (sweeps along paths, ruled
// and width solids, free-form, height and polyface surfaces), the hatch
// entries with user hatching and work-plane grids, the 2D outline
// generators, and the text geometry, dimensions and markers, in that order;
// then the expansion engine's options, expansion, boxes, flattening and
// outline converters and the planar loops' strides, clips and boxes in the
// graphics' own tables, and the engine in the tables of the solid kernels,
// the figure store (expansion, options) and the window layer (options,
// expansion, the main frame's text fonts).
void start();

}  // namespace kv::graphics
