// The subsystems of the program by number, as docs/SUBSYSTEMS.md lists them
// (a test holds the two together). A late-bound entry names the subsystem
// that fills it by number, so an owner cannot be misspelt.
#pragma once

#ifdef __cplusplus
#include <string_view>

namespace kv {

// Turns a subsystem number into its display name at compile time or run time, from one table whose
// size is this count; a new subsystem needs both the count and the table extended.
inline constexpr int kSubsystemCount = 47;

// Subsystem n's name, n 1-47; empty for any other number.
constexpr std::string_view subsystemName(int n)
{
    // A name's position is its number less one, so inserting or reordering rows renumbers the
    // subsystems behind them, while tables elsewhere state their owner as a plain number. The
    // declared bound makes a surplus name a compile error, but a missing one only leaves an empty
    // view at the end.
    constexpr std::string_view kNames[kSubsystemCount] = {
        "base utility library",
        "work-buffer manager",
        "drawing database kernel",
        "geometry kernel: points, vectors, transforms, loops and tolerances",
        "geometry kernel: curves and 3D variants",
        "exchange record writer and vector-font store",
        "application shell and session",
        "command language",
        "window system and platform wrappers",
        "screen toolkit, messages and guidance",
        "menus, toolbars and command registry",
        "drawing database access and maintenance",
        "figure store and transforms",
        "element evaluation",
        "curve tessellation and shared geometry routines",
        "graphics expansion engine",
        "OpenGL display-list renderer",
        "loop and plane kernel",
        "planar loops, hatching, triangulation, area and volume",
        "view window core",
        "model display",
        "display of hatching and part groups, highlighting and display undo",
        "point input and snapping",
        "figure settings dialogs",
        "edit commands and change propagation",
        "figure generation commands",
        "annotation and text geometry",
        "solid and surface generators",
        "view commands, work planes and walk-through",
        "layers, groups and sheets",
        "shape-editing operations",
        "element transform editor",
        "parts library",
        "parametric fittings",
        "materials, textures, lights and ray-tracing output",
        "construction schedule and animation",
        "solid Boolean operations",
        "dimension and pipe figures",
        "dimension editing",
        "drawing generation, hidden surfaces and shadows",
        "print, PDF, video and image output",
        "exchange format import and export",
        "attributes and memos",
        "DXF import",
        "JWC, JWW and MPX import",
        "SXF, GDSII and PLY import",
        "image conversion server",
    };
    // The range test comes before the subtraction is used as an index: 37 reads kNames[36], "solid
    // Boolean operations", while 0 and 48 give an empty view. The result refers to a string
    // literal, so it stays valid after the local array is gone.
    return n >= 1 && n <= kSubsystemCount ? kNames[n - 1] : std::string_view{};
}

}  // namespace kv
#endif
