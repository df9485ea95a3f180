// The OpenGL display-list renderer: plays primitive streams into the display
// list being compiled (or, for overlays, straight into a buffer), keeping the
// drawing state that the streams' attribute records set.
//
// Streams and records are arrays of 8-byte words; an element is a header word
// (int32 code, int32 count of the words that follow) and its payload; cell k
// of a record is its k-th 32-bit half word (cells 0 and 1 are the header).
// Lengths count 8-byte words. Statuses are returned and also left in azerr.
//
// The renderer's state is one record (ajState) plus the words it shares with
// the window layer, each kept in one place only:
//   DrawState          GlAttrState (ajwAttrState), also written by ajwSetMaterial
//   ListOpen           RendererState::recording
//   LineWidthZoom      RendererState::lineWidthMode
//   overlay switch     RendererState::rendererSwitch == 0
//   InterruptMode      GlWrapperWords::overlayMode
//   LightingOn         GlWrapperWords::lightingOn
//   TextDepthOffset    ajwGetDrawDepth / ajwSetDrawDepth
//   StateLists entry k ajwGetStateList(k + 1)
//   OverrideList       display list 1
// The RendererState is the renderer's own (AjRenderer::Window), handed to the
// window layer at start-up.
#pragma once
#include <cstdint>
#include <vector>

#include "hlwaz/export.h"
#include "window/gllight.h"
#include "window/glservices.h"

// One level of the attribute level stack (ajPushAttrs).
struct AjAttrLevel {
    int32_t markStartKind = 0, markEndKind = 0;
    int32_t lineType = 1;
    float lineWidth = 0;
    int32_t fillMode = 1, fillAux = 0, fillPattern = 0;
    int32_t textureOn = 0, textureTranslucent = 0;
    float alpha = 1;
};

struct AjRenderer {
    // ---- switches set by other subsystems ----
    int32_t ShadingMode = 0;            // 3 smooth with lighting, otherwise flat (set per window)
    int32_t PatternLineSwitch = 0;      // 1: every line type drawn as geometry by the pattern walker
    int32_t IgnoreAttributes = 0;       // 1: a stream's attribute records change nothing
    int32_t HatchBackFill = 0;
    double DisplayScale = 1.0;
    double ViewScale = 1.0;             // paper lengths become model lengths by division by it
    float DefaultLineWidth = 0;         // paper mm, 0 one pixel
    int32_t VertexColoursOn = 0;
    int32_t DirectPlay = 0;             // 1 while a generator plays its output straight into the list
    int32_t WidthListsFollowScale = 0;
    double LineWidthReference = 0;      // the line-width scale pair (ajSetLineWidthScale)
    double LineWidthCurrent = 0;        // 0: DisplayScale

    // ---- drawer words ----
    // TexPlaneMapping and TexPlanesSet are the DrawState's (GlAttrState::
    // texPlaneMapping, texPlanesSet), which the material loader writes too.
    int32_t TextFaceMode = 0;           // 1 while text elements are drawn as faces
    int32_t FaceEdgeMode = 2;           // 1: the 2D face drawer also draws the edges
    int32_t TexGenState = 0;            // 1 automatic texture coordinates on, -1 off, 0 not yet set
    int32_t LastGlError = 0;
    int32_t NestState = 0;              // 0 none, 1 a nested figure began, 2 its attributes pushed
    int32_t NestWidthGiven = 0;
    int32_t WrapperPass = 0;            // 1 or 2 while wrapped content is drawn
    int32_t InScreenFixed = 0;
    int32_t ContinuousPattern = 0;
    int32_t TextLift = 0;
    int32_t TextBoxOutput = 0;
    float WidestLine = 0;
    int32_t CurrentColourNo = -1;       // colour number of the current colour, -1 given as RGB
    int32_t CurrentColourCacheList = 0; // cached colour list called for it, 0 set directly
    int32_t BracketOpen = 0;            // a drawer's glBegin is open (ajOpenBracket)

    // ---- counters ----
    int32_t OpenedListCount = 0;
    int32_t DeletedListCount = 0;

    // ---- array bookkeeping shared with the array drawer ----
    int64_t PendingArray[50] = {};      // a copy of the array element whose list is compiled
    int32_t RowLevelLists[10] = {};

    // ---- the attribute level (ajPushAttrs): one entry per open level ----
    std::vector<AjAttrLevel> AttrLevels;

    // ---- the window layer's words, owned here ----
    RendererState Window;
};

// The DrawState and the shared words by their names.
inline GlAttrState& ajDrawState() { return ajwAttrState(); }

extern "C" {
// ---- state ---------------------------------------------------------------------
KV_EXPORT AjRenderer* ajState(void);
// Back to the state at program start (tests).
KV_EXPORT void ajResetState(void);
// Fills the window layer's GlServices with the renderer's entries.
KV_EXPORT void ajStartRenderer(void);
// Aliases by the spellings of the generators: DirectPlay, TexGenState,
// PointMarkKind and TextFaceMode; TextureOn and TextureNo.
KV_EXPORT int32_t* GlDirectDraw(void);
KV_EXPORT int32_t* RendererTexGenState(void);
KV_EXPORT int32_t* RendererMarkerKind(void);
KV_EXPORT int32_t* RendererFaceSwitch(void);
KV_EXPORT void RendererTextureState(int32_t* textureOn, int32_t* textureNo);

// ---- player ---------------------------------------------------------------------
// Plays length words of stream; *flagsOut receives the DrawFlags word (bits:
// 1 lines, texts or faces outside a polyhedron; 2 translucent content; 4 a
// scale-dependent union; 16 a screen-dependent union; 32 point members; 64 an
// array drawn simplified; 0x200000 vertex lists with per-vertex colours or
// texture coordinates). 0 when the walk ended (also interrupted), else the
// status: 2 texture-coordinate stack overflow or a damaged stream, 10 no work
// buffer, 9999 GL out of memory, or a drawer's or a nested play's status.
KV_EXPORT int32_t ajdcrt(const void* stream, int32_t length, int32_t* flagsOut);
// kind -1 resets the depth; 0 pops one level (none at depth 0); 1, 2, 3 push
// and reset the attributes with a width of one pixel, DefaultLineWidth, or
// the width kept. elementClass: the caller's class (2, 3 re-call the
// translucency list after a translucent pop).
KV_EXPORT void ajPushAttrs(int32_t kind, int32_t elementClass);
// Class set-up: flags and class by address, updated.
KV_EXPORT void ajBeginLines(int32_t* linesFlag, int32_t* translucentFlag, int32_t* elementClass);
// polyhedronEnd: the end of the polyhedron being drawn, null outside one.
KV_EXPORT void ajBeginFaces(int32_t* linesFlag, int32_t* translucentFlag, int32_t* elementClass,
                            const void* polyhedronEnd);
KV_EXPORT void ajBeginSolids(int32_t* translucentFlag, int32_t* elementClass);
KV_EXPORT void ajTextureOff(void);
// A drawer's glBegin and glEnd, so that the error end closes only an open one.
KV_EXPORT void ajOpenBracket(uint32_t mode);
KV_EXPORT void ajCloseBracket(void);

// ---- display lists, scale-dependent lists, GL errors ----------------------------------
KV_EXPORT int32_t ajNewList(int32_t list);
KV_EXPORT void ajEndList(void);
KV_EXPORT void ajDeleteLists(const int32_t* lists, int32_t n);
// The GL error, reported on the debug channel and kept in LastGlError; 0 none.
KV_EXPORT int32_t ajGlErrorReport(void);
// A value <= 0 or not finite keeps the old scale.
KV_EXPORT void ajSetDisplayScale(double scale);
KV_EXPORT void ajSetMarkScale(double scale);
// frame: a 3D coordinate system (12 doubles). Returns ajGlErrorReport.
KV_EXPORT int32_t ajSetViewRotation(const double* frame);
KV_EXPORT void ajSetLineWidthScale(double reference, double current);
KV_EXPORT void ajBuildLineTypeLists(double scale);
// pair: stipple factor, 16-bit pattern (0xFFFF solid).
KV_EXPORT void ajSetStipple(const int32_t* pair);
KV_EXPORT void ajRebuildWidthLists(void);
KV_EXPORT void ajSetWidthListsFollowScale(int32_t value);
KV_EXPORT int32_t ajGetLineWidthZoom(void);
KV_EXPORT void ajSetLineWidthZoom(int32_t value);
// Not DrawFlags: the pixel-format choice flags (1 software only, 2 hardware only).
KV_EXPORT void ajGetDrawFlags(int32_t* out);
// 1 when a mouse move (a wheel turn) waits in the queue; nothing is removed.
// The wheel probe leaves an *out of 1 as it is.
KV_EXPORT void ajMouseMovePending(int32_t* out);
KV_EXPORT void ajMouseWheelPending(int32_t* out);

// ---- attribute records (each takes the record's address) --------------------------------
KV_EXPORT void ajSetMaterialColour(const void* record);  // 74
KV_EXPORT void ajApplyLineWidth(const void* record);     // 76
KV_EXPORT void ajCallWidthList(float width);
KV_EXPORT void ajSetPixelLineWidth(const void* record);  // 76, width in mm drawn at one mm per pixel
KV_EXPORT void ajLineWidthPixels(float width);
KV_EXPORT void ajApplyLineType(const void* record);      // 73
KV_EXPORT void ajApplyFill(const void* record);          // 72
KV_EXPORT void ajPolygonStipple(const uint8_t* bits);    // 32 x 32 bits
KV_EXPORT void ajSetTransparency(const void* record);    // 75
KV_EXPORT void ajSetAmbient(const void* record);         // 77
KV_EXPORT void ajSetDiffuse(const void* record);         // 78
KV_EXPORT void ajSetSpecular(const void* record);        // 79
KV_EXPORT void ajSetEmission(const void* record);        // 80
KV_EXPORT void ajSetShininess(const void* record);       // 81
KV_EXPORT void ajSetLineEndMarks(const void* record);    // 87
KV_EXPORT void ajSetTexture(const void* record);         // 82
KV_EXPORT void ajTextureOn(void);
KV_EXPORT void ajSetTexCoords(const void* record);       // 83
KV_EXPORT void ajSetTexParams(const void* record);       // 84
}
