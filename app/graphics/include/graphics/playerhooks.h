// The renderer's drawers as the stream player, the face and line runs and the
// array and mark walkers reach them. The defaults are the real drawers; tests
// that must record the dispatch or make a drawer fail set the seam, and the
// library's reset puts the real ones back. Not a late-bound table.
#pragma once
#include <cstdint>

#include "graphics/services.h"

namespace kv::graphics {

struct PlayerDrawHooks {
    // Runs of 3D and 2D faces, lines, curves and point marks: draw from the
    // first element on and write the words consumed.
    AjRunDrawer ajdpln, ajdplv, ajdLines, ajdcir, ajdPointMark;
    // One element each: meshes, sweeps, ruled solids, texts, text boxes, text
    // faces, memo texts, hatch back fills, hatches, user hatches, work planes.
    AjElementDrawer ajdmsh, ajdsmv, ajdslv, ajdsmvj, ajdTextBox, ajdTextFaces, ajdmjn;
    AjElementDrawer ajHatchBackFill, ajdhat2, ajdhatTwin, ajsagy;
    // Array elements, adding their bits to the DrawFlags word.
    int32_t (*agmtz)(const void* element, int32_t* flags);
    // The level lists of the array whose list ajEndList has just closed.
    void (*ajArrayLevelLists)(void);
    // The vertex normals (3 doubles each) of an m x n grid of points that the
    // mesh drawer shades with; zero normals when they cannot be had.
    void (*agmeshv)(const double* points, int32_t m, int32_t n, double* normals);
};

const PlayerDrawHooks& playerDrawHooks();
// Installs the drawers (copied); null entries, or nullptr, keep or put back
// the real ones.
void setPlayerDrawHooks(const PlayerDrawHooks* hooks);

}  // namespace kv::graphics
