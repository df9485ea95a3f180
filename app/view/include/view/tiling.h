// The tiled grid of a window layout: the grid derived from the tiled
// frames' positions and the re-tiling of every frame to a new client size.
//
// Invariants
//  - A grid is whole or none: a hole, or more frames or cells than the
//    capacity, gives no grid (ncols = nrows = 0) and nothing is placed.
//  - Column 0 and row 0 never move when re-tiling; a line 9 pixels or less
//    after the one before keeps its place.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The grid of count frames ids[k] at rects (x, y, width, height, 4 words
// each), in listing order. cells: capacity words, row-major, +id at a
// frame's top-left cell and -id on the cells it covers; columnStarts and
// rowStarts: capacity + 1 words, the sorted distinct left (top) edges and
// then the largest right (bottom) edge. 0; 1 (ncols = nrows = 0) no grid.
KV_EXPORT int32_t awTileGrid(int32_t count, const int32_t* ids, const int32_t* rects, int32_t capacity,
                             int32_t* cells, int32_t* columnStarts, int32_t* ncols, int32_t* rowStarts,
                             int32_t* nrows);
// The rectangle (x, y, width, height) of the frame whose +id is at cell
// (r, c): to the first row and column not its own, less 2 borders unless it
// reaches the last line.
KV_EXPORT void awTileCellRect(const int32_t* cells, const int32_t* columnStarts, int32_t ncols,
                              const int32_t* rowStarts, int32_t nrows, int32_t r, int32_t c, int32_t bx,
                              int32_t by, int32_t* rect);
// The lines of a grid scaled to a client of width x height as re-tiling
// does (the 9-pixel rule from the right and bottom ends).
KV_EXPORT void awScaleTileLines(int32_t* columnStarts, int32_t ncols, int32_t* rowStarts, int32_t nrows,
                                int32_t width, int32_t height);

// The grid of the tiled view windows (sub-window 400 + n, in number order)
// and, after them, the schedule window 202 while it is open and docked.
KV_EXPORT int32_t awccwi(int32_t* cells, int32_t capacity, int32_t* columnStarts, int32_t* ncols,
                         int32_t* rowStarts, int32_t* nrows);
// Re-tiles every tiled view window to the present drawing area; width and
// height are ignored. out is left as it is (every listed frame is a view
// window). 0.
KV_EXPORT int32_t awRetile(int32_t n, int32_t width, int32_t height, int32_t* out);
// Gives the cells of tiled sub-window n to a neighbour (above; in the first
// row below; in a one-row grid right of the first window, else left) and
// moves the neighbour's frame over them. 0; 1 nothing done: no current
// window, a free arrangement, no grid or n not in it, no neighbour.
KV_EXPORT int32_t awCloseTileGap(int32_t n);
// Room in the tiling for sub-window a (a > 500: a panel, no view window):
// the tiled window under a's centre gives a the part of its span on a's
// side, or, in a single cell, the half nearer a's centre (side by side in
// a grid of several columns or for a wider than tall), 2 borders apart.
// The window is placed first, a last. 0; 1 nothing done: no current window,
// its frame hidden or minimised, no grid, or a's centre on no tiled window.
KV_EXPORT int32_t awMakeRoomForPanel(int32_t a);
// Event 11 (resized) or 12 (maximised) of the main sub-window 151: the
// docked panes laid out again, a locked arrangement re-tiled (or its
// maximised window shown maximised again), the status bar and drawing area
// rebuilt and the hook MasterResize run; *event becomes -1 unless a free
// current window is maximised. 0; 1 when n is not 151 or the event is
// none of 11, 12 (13, minimised, runs the hook and changes nothing).
KV_EXPORT int32_t awMainFrameResized(int32_t n, int32_t* event);
// Called after every input event of the view windows. A resize of the main
// frame goes to awMainFrameResized; a tiled view frame (sub-window *n)
// whose border was dragged moves the grid line it shares with its
// neighbours (kept 2 borders + 1 pixel from the next lines) and every tiled
// frame follows; a dragged outer border puts the frame back. *event -1
// when it acted.
KV_EXPORT void awDragTileEdge(int32_t* n, int32_t* event);
// After the user resized free view window w: up to three other free windows
// that tile the drawing area with it in four (layout code 1, or any four
// filling the area) or three (code 2) follow its new edges; a minimised
// window, a fifth, or (code 0) one within 5 pixels of the group leaves the
// others as they are. w's view is re-placed at its frame and activated.
KV_EXPORT void awFollowResizedWin(int32_t w);

}  // extern "C"
