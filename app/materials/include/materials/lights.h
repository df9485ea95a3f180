// The drawing's light sources: the table of lights kept in memory for the
// drawing in slot 1, their figures and member records, and the OpenGL
// lights of the three-dimensional views.
//
// A light element (code 111) has 29 words (34 for an area light): position
// (1-3), local X and Y axes (4-9), direction (10-12), symbol length (13),
// ambient, diffuse and specular colours (14-22: flag and red, green and
// blue, intensity), kind and state (23: low and high half), the spot
// angle or cylinder radius (24), exponent (25) and the attenuations
// (26-28). Kinds: 0 parallel, 1 point, 2 spot, 3 cylinder, 4 area. States:
// 0 off, 1 lit through one of the eight OpenGL lights, 2 on without one.
// The ambient element (code 112) holds one colour in words 1-3.
//
// Light figures are stored in the drawing's work frame: each routine here
// sets the work frame as the reading target while it reads or writes them
// and gives the previous target back.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

inline constexpr int32_t kLightCapacity = 128;
inline constexpr int32_t kGlLights = 8;
inline constexpr int32_t kLightWords = 29;
inline constexpr int32_t kAreaLightWords = 34;
// Every reader of a light figure takes at least this many words.
inline constexpr int32_t kLightRoom = 50;

struct LightTable {
    int32_t lastChanged = -2;                // the light changed last by the light command; -2 none
    int32_t glNumbers[kLightCapacity] = {};  // 1-8, 0 none
    int32_t glLimit = kGlLights;
    int32_t firstRow = 0;                // the light in the list's first row
    double referenceDistance = 30000.0;  // where the property window shows attenuation
    int32_t selected = -2;               // an index, -1 the ambient light, -2 none
    int32_t group = 0;                   // the light group: the first member of "光源"
    double ambient[4] = {};              // the ambient element
    int32_t ambientFigure = 0;
    double directions[kLightCapacity][3] = {};
    double positions[kLightCapacity][3] = {};
    int32_t states[kLightCapacity] = {};
    int32_t kinds[kLightCapacity] = {};
    int32_t figures[kLightCapacity] = {};
    // The undo journal keeps capacity and count as one block of two words.
    int32_t capacity = kLightCapacity;
    int32_t count = 0;
};

namespace kv::materials {
// What the light input window waits on, replaceable by tests (null: the
// cell of the last event, the key-in in the cell, the colour bar).
struct LightInputIo {
    void (*cell)(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) = nullptr;
    int32_t (*keyIn)(const char* initial, char* buffer, int32_t capacity, int32_t* length, int32_t* outN,
                     int32_t* outCode) = nullptr;
    int32_t (*pick)(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count, int32_t current,
                    int32_t* rgb) = nullptr;
};
KV_EXPORT LightInputIo& lightInputIo();
// The one table (slot 1's drawing).
KV_EXPORT LightTable& lightTable();
// Empty table, as at start.
KV_EXPORT void resetLightTable();
}  // namespace kv::materials

extern "C" {

// The light input window (55) of the material page: the ambient, diffuse,
// specular and emission colours and the shininess (percent x 1.28) of the
// panel mode's set, each change handed out as attribute records (count
// out). 0, or 1 (or the colour bar's result) when an event is handed back
// through window and event; messages under "bclighinp".
KV_EXPORT int32_t bclighinp(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count);
// 0 opened, shown and filled; 1 already shown or it cannot be shown.
KV_EXPORT int32_t bcOpenLightInput(void);
// 0 closed; 1 it was not open.
KV_EXPORT int32_t bcCloseLightInput(void);
// The five rows from the set: a record that is off shows its default.
KV_EXPORT void bcDrawLightInput(void);
// The undo journal's saved blocks of the materials: the light table's
// capacity and count (9) and its figures (10), the current user hatching's
// id (11) and its place in the user-hatch list (12); nullptr for any other n.
KV_EXPORT void* bcUndoStateBlock(int32_t n);

// Stores a light: index = count appends a new light (figure, member record
// of "@@光源" in the light group's chain, linked through relation 5), index
// below the count rewrites that light's figure. A light switched on takes
// the lowest free OpenGL light; with none free an existing light gets
// state 2 and a new one state 0, written into the element too. The table
// takes kind, state, position and direction; a light with an OpenGL light is
// applied to the views, which are marked for a full redraw. 0; 1 index
// outside the table or the table full; 2 not a light element; 3 the figure
// or its records could not be written (azerr the same).
KV_EXPORT int32_t cjRegisterLight(int32_t index, double* element);
// The index of the light whose figure the member record links to; -1 none.
KV_EXPORT int32_t cjFindLight(int32_t member);
// The member record of "@@光源" a light figure belongs to; 0 none.
KV_EXPORT int32_t lightMemberOf(int32_t figure);
// The lowest OpenGL light (1-8) no light in state 1 holds; 0 none.
KV_EXPORT int32_t cjFreeGlLight(void);
// *index the count while the table has room, else -1.
KV_EXPORT void cjNextLightIndex(int32_t* index);
// Light index (-1 the ambient model) applied from an element through its
// OpenGL light; nothing for a light without one.
KV_EXPORT void cjApplyLightElement(int32_t index, const double* element);
// OpenGL light n (from 0; -1 the ambient model) set from an element in every
// three-dimensional view of the current drawing and in the first one's
// context for each of the slot's two root windows. The GL binding current
// before is given back.
KV_EXPORT void cjApplyGlLight(int32_t n, const double* element);
// Writes an element as the figure *record (0: a new one, its id out), its
// coordinates those of the work frame whatever the reading target; the
// figure store's status.
KV_EXPORT int32_t cjcpx(int32_t* record, double* element, int32_t length);
// The back-face switch the display-list renderer sets while it draws.
KV_EXPORT void cjSetBackFaceTest(int32_t flag);
KV_EXPORT int32_t cjBackFaceTest(void);

// The same under the names other parts of the program use.
KV_EXPORT int32_t cjStoreLight(int32_t index, double* element);
KV_EXPORT int32_t cjFreeGlNumber(void);
KV_EXPORT void cjNextIndex(int32_t* index);
KV_EXPORT void cjSetGlLight(int32_t n, const double* element);

// The set-up of a drawing's lights and of the table, when a drawing opens
// into slot 1: the sets "光源" and "@@光源", the light group with its two
// attribute records, the ambient light and a default parallel light for a
// new drawing; an existing drawing's lights are loaded (at most 128; a
// ninth light in state 1 gets state 2, in its figure too).
KV_EXPORT void cjSetupLights(void);
KV_EXPORT void bcInitLights(void);
// Writes the default light (parallel, state 1) as a new member of the light
// group; *figure its figure, 0 when the sets are missing or a write failed.
KV_EXPORT void cjCreateDefaultLight(int32_t* figure);
// Kinds, states, positions and directions read again from the figures, and
// the ambient element; the OpenGL numbers are kept.
KV_EXPORT void cjReloadTable(void);
// The default element of a new light, its position (0, 0, 10000) of the work
// frame in the current coordinate system. 0 with *words 29; 1 (azerr 1,
// *words 0) capacity below 29.
KV_EXPORT int32_t cjNewLightElement(double* buffer, int32_t capacity, int32_t* words);
// Light index (-1 the ambient light) read from its figure and applied to
// its OpenGL light in every three-dimensional view; nothing without one.
KV_EXPORT void cjApplyLight(int32_t index);
// The undo journal's restore step of the light editor and command: one word
// (the index of a changed light) or 2 + 2n words (index, direction flag,
// OpenGL light, the n-word element of a created or deleted light). 0.
KV_EXPORT int32_t cjUndoRestore(const int32_t* data, int32_t length);

// The light symbols fitted to view window w (task 0 the light command's
// lights; 1 only lights with a figure version for the selection keys):
// selector -1 every light, -2 every light only redrawn, else that light.
// Symbol lengths 10 / scale (parallel times f1 = centre depth / near depth,
// the others times f2 = eye distance / -near depth, spot, cylinder and area
// x 1.5; both 1 without perspective scaling); a parallel light placed the
// offset 0.4 x view size x f1 from the view centre on the work plane against
// its direction and kept in the window's box. Out: the view centre in view
// and model coordinates, the view size and the offset. 0; 1 (azerr 1) no
// such window, or a light's figure cannot be read or written (the lights
// before stay done).
KV_EXPORT int32_t cjFitSymbols(int32_t task, int32_t w, int32_t selector, double* centreView, double* centreModel,
                               double* viewSize, double* offset);
KV_EXPORT int32_t cjFitSymbolsEdit(int32_t w, int32_t selector, double* centreView, double* centreModel,
                                   double* viewSize, double* offset);
KV_EXPORT int32_t cjFitSymbolsTask(int32_t w, int32_t selector, double* centreView, double* centreModel,
                                   double* viewSize, double* offset);
// A parallel light element's position moved along its direction into w's
// box and depth range; the offset used up as it moves, the centre moved in
// depth with it.
KV_EXPORT void cjKeepInView(int32_t w, double* element, double* centreView, double* centreModel, double* offset);

}  // extern "C"
