// What the OpenGL wrappers take from the renderer, the materials, the view
// core, the expansion engine and the print output. Each is a function pointer
// installed by its owner at start-up; while one is missing the layer does the
// least the operation allows (stated per entry).
#pragma once
#include <cstdint>

#include <vector>

#include "hlwaz/export.h"
#include "hlwaz/latebound.h"

// The renderer's state words that the wrappers set around overlays and state
// lists. The renderer owns them (rendererState); until it is installed the
// layer keeps its own copy. The texture state lives in GlAttrState alone.
struct RendererState {
    int32_t recording = 0;       // a display list is being recorded (the renderer's ListOpen)
    int32_t pass = 0;            // the pass word
    int32_t lineWidthMode = 0;   // LineWidthZoom: 0 widths follow the pixel size; < 0 fixed width of that many pixels
    int32_t rendererSwitch = 1;  // cleared by the front-buffer overlay for its duration
    int32_t materialEmission = 0;
};

struct GlServices {
    // ajNewList / ajEndList; missing: the layer deletes and compiles the list
    // itself (GL_COMPILE) and keeps the recording flag.
    void (*newList)(int32_t list);
    // ajNewStateList, for the layer's state lists and the override list:
    // few, and called inside every figure's list, so left without the
    // padding of newList; missing: newList.
    void (*newStateList)(int32_t list);
    void (*endList)(void);
    // ajDeleteLists; missing: the layer deletes them.
    void (*deleteLists)(const int32_t* lists, int32_t count);
    // ajdcrt, ajdpln, ajDrawLines (streams of element records, lengths in
    // 32-bit units); missing: nothing drawn, status 0.
    void (*playStream)(const int32_t* stream, int32_t length, int32_t* status);
    void (*drawFaces)(const int32_t* stream, int32_t length, int32_t* status);
    void (*drawLines)(const int32_t* stream, int32_t length, int32_t* status);
    // ajTempBracket (1 open, 0 close; level kind 1); missing: nothing.
    void (*tempBracket)(int32_t open, int32_t kind);
    // ajSetLineWidth; missing: glLineWidth with the width (1 when not positive).
    void (*setLineWidth)(float width);
    // ajSetArrowAttr; missing: nothing.
    void (*setArrowAttr)(const int32_t* record);
    // ajMouseMovePending; missing: a peek of the queue for WM_MOUSEMOVE.
    int32_t (*mouseMovePending)(void);
    RendererState* (*rendererState)(void);
    // Forgets the renderer's two cached words (the texture state is cleared by
    // the layer in GlAttrState); missing: nothing more.
    void (*forgetCachedWords)(void);

    // awAllocFixedIds: one number of the permanent list range; missing: the
    // layer's own numbers from 2000000001 on.
    int32_t (*allocFixedId)(void);
    // The view-copy flag of the view commands; missing: 0.
    int32_t (*viewCopy)(void);

    // Expansion options (integer 17, real 101); missing: options 0. (The
    // expansion itself is the engine's own table, graphics/api.h.)
    int32_t (*expandIntOption)(int32_t number, int32_t set, int32_t value);
    double (*realOption)(int32_t number, int32_t set, double value);
    // a8Stream2Back: maps a primitive stream in a local 2D frame back to world
    // coordinates in place; missing: left as it is.
    void (*stream2Back)(const double* frame, int32_t* stream, int32_t length);
    // agBackgroundFigure: the figure of a kind as an element stream into a
    // buffer of room 32-bit units (200 eight-byte words); length in 32-bit
    // units; 0 ok; missing: failure (nothing drawn).
    int32_t (*backFigure)(int32_t kind, int32_t value, int32_t* buffer, int32_t room, int32_t* length);
};

// Installs the services (copied); nullptr removes them all.
void ajwSetGlServices(const GlServices* services);
const GlServices& ajwGlServices();
// The renderer's state words: the renderer's own once installed.
RendererState& ajwRendererState();
KV_LATE_TABLE_OF(GlServices);
