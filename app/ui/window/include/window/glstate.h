// OpenGL state and display-list wrappers of the view windows, the model
// display and the print output: capabilities by code, depth, polygon,
// lighting, texturing and blending state, matrices, clears, list calls and
// front-buffer overlays.
//
// State that must follow every compiled element is recorded into nine state
// display lists (numbered 1 to 9 here, their list numbers taken once at the
// first context creation); each wrapper records its list into the current
// context when that context's list does not already hold what it asks for.
// All calls act on the current context (ajwMakeCurrent).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "kvui/window.h"

using kvui::Hwnd;
namespace kvui {
struct GlContext;
}

// The words of this layer (one per program; the view core sets the
// per-window ones whenever a window's context becomes current).
struct GlWrapperWords {
    int32_t lightingOn = 1;
    int32_t polygonMode = 0;
    int32_t translucency = 0;
    int32_t smoothLines = 0;
    int32_t blendRequest = 0;
    int32_t texturing = 0;
    int32_t lightingModel = 3;   // 3: the current colour is also the ambient and diffuse material
    int32_t listCallMode = 0;    // 3: display lists are not called
    int32_t callsSuppressed = 0; // 1: clearing and list calls are skipped
    int32_t overlayMode = 0;     // 1 overlay on the front, 2 interruptible overlay
    double drawDepth = 1e-10;    // the renderer's TextDepthOffset: z of flat (2D) figures
    int32_t pollEvery = 10;
    double scaleFactor = 1.0;
    int32_t overlayColour = 127; // number in "NORIXCOL"
    int32_t overlayLineType = 1;
    int32_t overlayWidth = 1;
    int32_t displayFlag = 0;
    double renderParam = 1000.0;  // the spot-light sampling pitch
    float drawFactor = 1.0f;
    // The renderer's words the view core hands over when it binds a window:
    // the display dimension (2 or 3), the sheet (paper) mode, the display
    // style byte and whether the window is a model view of kind 4.
    int32_t displayDimension = 3;
    int32_t sheetMode = 0;
    int32_t styleByte = 0;
    int32_t variantFlag = 0;
};
GlWrapperWords& ajwGlWords();
// Takes the nine state list numbers when not yet taken (ajwCreateContext).
void ajwTakeStateLists();
// Restores every word, forgets the list numbers and the overlay colour (tests).
void ajwResetGlState();
// Forgets what the state lists of a context being deleted hold.
void ajwForgetContextLists(kvui::GlContext* context);

extern "C" {
// The display-list number of state list k (1 to 10); 0 before the first context.
// List 10 holds the fill part of the override list (see callOverrideList).
KV_EXPORT int32_t ajwGetStateList(int32_t k);

// Codes: 1 depth test, 2 logic op, 3 lighting, 4 colour material, 5 scissor
// test, 6 line and polygon smoothing, 7 polygon smoothing, 8 face culling.
KV_EXPORT void ajwGlEnable(int32_t code);
KV_EXPORT void ajwGlDisable(int32_t code);
KV_EXPORT void ajwNop(void);
KV_EXPORT void ajwSetDrawDepth(double depth);
KV_EXPORT double ajwGetDrawDepth(void);
// > 0 GL_LEQUAL over 0-1; 0 everything passes at the nearest depth; < 0 at the farthest.
KV_EXPORT void ajwDepthMode(int32_t mode);
KV_EXPORT void ajwPolygonMode(int32_t mode);
// Re-records state list 3. fill: null, or a record whose first value (a
// float) is >= 0 for a colour (three floats) or < 0 for a pattern (its number
// the int32 in the second word).
KV_EXPORT void ajwPolygonModeFill(int32_t mode, const void* fill);
KV_EXPORT void ajwSetLighting(int32_t on);
KV_EXPORT void ajwSetTexturing(int32_t on);
KV_EXPORT void ajwSetTranslucency(int32_t on);
KV_EXPORT void ajwSetSmoothLines(int32_t on);
KV_EXPORT void ajwBlendLists(int32_t request);
KV_EXPORT void ajwSetColour(float red, float green, float blue);
KV_EXPORT void ajwSetColourRgb(const int32_t* rgb);  // three values 0-255
KV_EXPORT void ajwSetBackColourA(float red, float green, float blue);
KV_EXPORT void ajwSetBackColourB(float red, float green, float blue);
KV_EXPORT void ajwClearColor(float red, float green, float blue);
KV_EXPORT void ajwClearBuffers(void);
KV_EXPORT void ajwCallLists(const int32_t* lists, int32_t count);
KV_EXPORT int32_t ajwIsList(int32_t list);
KV_EXPORT void ajwScissor(int32_t x, int32_t y, int32_t width, int32_t height);
KV_EXPORT void ajwViewport(int32_t x, int32_t y, int32_t width, int32_t height);
KV_EXPORT void ajwLoadProjection(const double* projection);  // 16 doubles, column order
KV_EXPORT void ajwLoadMatrices(const double* modelView, const double* projection);
// rectangle: x min, y min, x max, y max; a and b the eye-space z of the near
// and far planes; out: 16 doubles, column order.
KV_EXPORT void ajwOrthoMatrix(const double* rectangle, double a, double b, double* out);
KV_EXPORT void ajwFrustumMatrix(const double* rectangle, double a, double b, double* out);
KV_EXPORT void ajwInitGlState(void);
KV_EXPORT void ajwSetShadeModel(int32_t value);
KV_EXPORT void ajwSetListCallMode(int32_t value);
// The renderer's draw state is the list call mode: in state 3 display lists
// are not called.
KV_EXPORT void ajwSetDrawState(int32_t state);
KV_EXPORT void ajwSetDimension(int32_t dimension);
KV_EXPORT void ajwSetSheetMode(int32_t flag);
KV_EXPORT int32_t ajwGetSheetMode(void);
KV_EXPORT void ajwSetStyleByte(int32_t value);
KV_EXPORT void ajwSetVariantFlag(int32_t flag);
// Re-record the renderer's background colour list (state list 9, the one a
// colour record of number 0 calls) and foreground colour list (state list 8,
// the foreground colour number's) as colour and material, alpha 1.
KV_EXPORT void ajwSetBackColourList(float red, float green, float blue);
KV_EXPORT void ajwSetForeColourList(float red, float green, float blue);
KV_EXPORT void ajwSetRenderPass(int32_t pass);
KV_EXPORT int32_t ajwGetRenderPass(void);
KV_EXPORT void ajwSetDisplayFlag(int32_t flag);
KV_EXPORT int32_t ajwGetDisplayFlag(void);
KV_EXPORT void ajwSetRenderParam(double value);
KV_EXPORT double ajwGetRenderParam(void);
KV_EXPORT float ajwGetDrawFactor(void);
// Settings records (8-byte words: tag and count, then the payload word).
// 0 written, *used = 2; 1 (also in azerr) when capacity is below 2.
KV_EXPORT int32_t ajwSaveGlSettings(int64_t* buffer, int32_t capacity, int32_t* used);
KV_EXPORT int32_t ajwSaveLineWidthMode(int64_t* buffer, int32_t capacity, int32_t* used);
// Walks count words of records; 20026 sets the rendering parameter, 20044 the line-width mode.
KV_EXPORT void ajwLoadGlSettings(const int64_t* records, int32_t count);
KV_EXPORT int32_t ajwGetPollEvery(void);
KV_EXPORT void ajwSetPollEvery(int32_t count);  // 0 stores 10; negative: no polling

// Front-buffer drawing. flags: 1 keeps depth testing, 2 interruptible.
KV_EXPORT void ajwDrawOverlay(int32_t flags, int32_t unitMatrix, const int32_t* stream, int32_t length);
// frame: origin x, origin y and the axis (two values) of the figure's 2D system.
KV_EXPORT void ajwDrawXorPreview(int32_t xorOn, const double* frame, const int32_t* elements, int32_t length);

// The background figure of a kind (for the view background colours), inside
// the renderer's temporary drawing bracket: kinds 6 and 14 nothing; 1 faces;
// 9 and 10 one triangle of the figure's three points; 11 the loop and its
// faces as faces; others lines.
KV_EXPORT void ajwDrawBackFigure(int32_t kind, int32_t value);

// GDI drawing loops on a window. Records of 32-bit words: code, count n, n
// coordinates (x, y pairs in client pixels); codes 5 and 10005 are separate
// segments of four words, any other code one polyline. Styles: 0 solid,
// 1 dash, 2 dot, 3-4 dash-dot, 5-7 dash-dot-dot, other solid. The XOR forms
// draw colour a XOR b, so drawing the same records twice restores the
// picture; palette colours come from the window's palette (0 without one).
// With a copy buffer each drawn record is copied to the same place in it and
// *length becomes the words drawn; every poll-every records a waiting mouse
// move stops the loop.
KV_EXPORT void ajwXorSegments(Hwnd window, const int32_t* records, int32_t* length, int32_t* copy, int32_t width,
                              int32_t style, int32_t colourA, int32_t colourB);
KV_EXPORT void ajwXorSegmentsRgb(Hwnd window, const int32_t* records, int32_t* length, int32_t* copy, int32_t width,
                                 int32_t style, const int32_t* rgbA, const int32_t* rgbB);
KV_EXPORT void ajwXorSegmentsOnce(Hwnd window, const int32_t* records, int32_t length, int32_t width, int32_t style,
                                  int32_t colourA, int32_t colourB);
KV_EXPORT void ajwDrawSegmentsRgb(Hwnd window, const int32_t* records, int32_t length, int32_t width, int32_t style,
                                  const int32_t* rgb);
// A filled polygon of count / 2 points, 1-pixel solid pen and solid brush of the colour.
KV_EXPORT void ajwFillPolygonRgb(Hwnd window, const int32_t* points, int32_t count, const int32_t* rgb);
}
