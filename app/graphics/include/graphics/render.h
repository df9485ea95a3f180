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
//   OverrideList       display list 1, then its fill part, state list 10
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
    int32_t VertexColoursOn = 1;        // per-vertex colours of vertex lists used; overlays clear it
    int32_t DirectPlay = 0;             // 1 while a generator plays its output straight into the list
    int32_t WidthListsFollowScale = 0;
    double LineWidthReference = 0;      // the line-width scale pair (ajSetLineWidthScale)
    double LineWidthCurrent = 0;        // 0: DisplayScale
    int32_t MarkListSwitch = 0;         // the settings dialog's mark-list choice: 0, 10 or -1
    int32_t UpdateSwitch = 0;           // 1 while the windows are redrawn for a new mark-list switch
    int32_t RenderMode = 0;             // set by the callers for a run of drawing and given back after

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
    double aj2dDepth = 1e-10;          // z of directly drawn 2D text glyphs
    float WidestLine = 0;
    int32_t CurrentColourNo = -1;       // colour number of the current colour, -1 given as RGB
    int32_t CurrentColourCacheList = 0; // cached colour list called for it, 0 set directly
    int32_t BracketOpen = 0;            // a drawer's glBegin is open (ajOpenBracket)
    int32_t OverrideFillDue = 0;        // list 1 called without its fill part (plain lines)
    double HatchFrame[9] = {};          // the rotation (X, Y, Z axes) of the hatching being drawn,
    int32_t HatchFrameActive = 0;       // into whose plane point marks then turn

    // ---- counters ----
    int32_t OpenedListCount = 0;
    int32_t DeletedListCount = 0;

    // ---- array bookkeeping shared with the array drawer ----
    std::vector<int64_t> PendingArray;  // a copy of the array element whose list is compiled
    int32_t RowLevelLists[10] = {};
    int32_t ColumnLevelLists[10] = {};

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
// The renderer's mode word: read, and set (kept as given).
KV_EXPORT int32_t ajRenderModeGet(void);
KV_EXPORT void ajRenderModeSet(int32_t mode);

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

// ---- faces ---------------------------------------------------------------------------
// The face drawers take the stream at the first element of a run, the words
// from there to the stream's end, and write the words consumed; they draw
// the run of elements they handle and stop at the first they do not.
// 3D faces (25, 26, 65; sets 35, 38, 39 entered): 0, or 2 a point kind
// outside the table, 9 a face that failed every repair, 10 no work buffer,
// 101-108 the planarity repair failed (its status + 100); a failing face is
// dumped under "エラーの面" and counted in *out.
KV_EXPORT int32_t ajdpln(const void* stream, int32_t words, int32_t* out);
// 2D faces (10026; 10035, 10038 entered) at the depth TextDepthOffset: 0, or
// 3 a point kind outside the table, 9, 10; *out is not written on an error.
KV_EXPORT int32_t ajdplv(const void* stream, int32_t words, int32_t* out);
// The edges of a run of faces (25 and 10026 without their bridge edges, 65
// as stored); *out 0 when no work buffer could be had.
KV_EXPORT void ajdple(const void* stream, int32_t words, int32_t* out);
// Own drawing of a run of faces with vertex arrays: triangles, quadrilaterals
// and convex faces directly, concave ones triangulated in fill mode 4 only.
// *out: the words drawn (0: the first face is left to the caller). 0, or 2
// no plane for a concave face, 3 a point kind outside the table, 9 the
// triangulation failed, 10 no work buffer; *out is not written on an error.
KV_EXPORT int32_t ajtria(const void* stream, int32_t words, int32_t* out);
KV_EXPORT int32_t ajtria2(const void* stream, int32_t words, int32_t* out);
// A run of faces of 3 and 4 vertices (25, 26; point kinds 8, 9) drawn from
// shared-vertex arrays; faces of 5 and more through ajdpln one by one. 0, or
// 10 no work buffer (then nothing is drawn and *out is 0).
KV_EXPORT int32_t agpl2pl(const void* stream, int32_t words, int32_t* out);
// GLU callbacks of the face and text tessellators. The error callback
// raises LastGlError; the vertex callbacks take the vertex data handed to
// gluTessVertex: x y z nx ny nz; x y z u v; x y u v; x y z nx ny nz u v.
KV_EXPORT void ajTessError(uint32_t error);
KV_EXPORT void ajTessVertexNormal(void* vertex);
KV_EXPORT void ajTessVertexTexture(void* vertex);
KV_EXPORT void ajTessVertexTexture2d(void* vertex);
KV_EXPORT void ajTessVertexNormalTexture(void* vertex);
// The combine callback: a new vertex record (x y z, four interpolated
// values) on the list that ajFreeCombinedVertices empties.
KV_EXPORT void ajTessCombine(const double* coords, void* const* neighbours, const float* weights, void** out);
KV_EXPORT void ajFreeCombinedVertices(void);
// Texture planes of a face (25, 26, 65 / 10026): 0 loaded or nothing to
// do, 1 not such a face, or a face without a direction (zero area).
KV_EXPORT int32_t ajFaceTexPlanes(const void* element);
KV_EXPORT int32_t ajFaceTexPlanes2d(const void* element);
// record: 12 doubles, the face normal in 9-11; receives the turned U and V
// axes in 3-5 and 6-8.
KV_EXPORT void ajSetTexPlanes(double* record);

// ---- meshes, polyfaces, solids, point members, vertex lists --------------------------------
// An m x n grid: points (3 doubles), normals (3 doubles) or null, texture
// coordinates (2 doubles) or null, colours (components floats) or null.
// 0, or 10 no work buffer.
KV_EXPORT int32_t ajdmeshvt(const double* points, const double* normals, const double* texCoords,
                            const float* colours, int32_t components, int32_t m, int32_t n);
// Meshes of code 64, and of codes 53 and 54: 0, 2 a mesh whose sizes do not
// match its words (dumped), or 10.
KV_EXPORT int32_t ajdmeshvtEntry(const void* element);
KV_EXPORT int32_t ajdmsh(const void* element);
// A run of polyfaces of a vertex list (213; 35, 38, 39 entered); *flags gets
// 0x200000 for vertex lists with colours or texture coordinates. 0, or 2 an
// unknown vertex format, an index outside the vertex list or a count cell
// past the record (dumped), 10.
KV_EXPORT int32_t ajdply(const void* stream, int32_t words, int32_t* out, int32_t* flags);
// Solids expanded by their generators and played: 0 or the generator's status (10 no work buffer).
KV_EXPORT int32_t ajdslv(const void* element);
KV_EXPORT int32_t ajdsmv(const void* element);
KV_EXPORT int32_t ajdsmv1(const void* element);
KV_EXPORT int32_t ajdsmvjTwin(const void* element);
KV_EXPORT int32_t ajdsph(const void* element);
KV_EXPORT int32_t ajdsrv(const void* element);
// The list of a point member (100, 10100) called under its placement.
KV_EXPORT void ajDrawPointMember(const void* element);
// A run of vertex lists (214-217; 35, 38, 39 entered) as points: 0, or 3 no
// memory for the index array (dumped).
KV_EXPORT int32_t ajdVertexPoints(const void* stream, int32_t words, int32_t* out, int32_t* flags);
// Tests: the allocation of those index arrays (m_adallocl unless set; null
// restores it). Returns the one in force before.
typedef int32_t (*AjIndexAllocator)(int32_t n, int32_t** out);
KV_EXPORT AjIndexAllocator ajSetIndexAllocator(AjIndexAllocator allocate);

// ---- display lists, scale-dependent lists, GL errors ----------------------------------
KV_EXPORT int32_t ajNewList(int32_t list);
// As ajNewList, for a list of state that figures' lists call (colours, line
// widths and types, drawing classes): kept small in the driver, cheaper to
// call, for lists compiled seldom (kvui::gl::newStateList).
KV_EXPORT int32_t ajNewStateList(int32_t list);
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
// The mark-list switch (0, 10 or -1) and the
// update switch (0 or 1) set around a change of it.
KV_EXPORT int32_t ajGetMarkListSwitch(void);
KV_EXPORT void ajSetMarkListSwitch(int32_t value);
KV_EXPORT int32_t ajGetUpdateSwitch(void);
KV_EXPORT void ajSetUpdateSwitch(int32_t on);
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

// ---- lines, marks and curves --------------------------------------------------------------
// Line records (5-9, 14, 15; 10005, 10006, 10008, 10014) from words, at most
// n words; stops at any other record; *consumed the words used. Lines of a
// software line type or with end marks go through ajdcdcE; records it does
// not take (with vectors, textured) are drawn plainly here.
KV_EXPORT void ajdLines(const void* words, int32_t n, int32_t* consumed);
// Segments and polylines (5, 6, 8 and their 2D forms) with end marks, cut
// back for them, and patterned by the current line type; the flags say
// whether each record's start and end are real line ends. 0, or 10 no work
// buffer; stops at any other code.
KV_EXPORT int32_t ajdcdcE(const void* words, int32_t startEnd, int32_t endEnd, int32_t n, int32_t* consumed);
// Point marks: a code-71 record; one point record, or the run when the mark
// is a GL point (16 for a symbol mark, 0 else); a run of point records.
KV_EXPORT void ajdSetPointMark(const void* record);
KV_EXPORT int32_t ajdPointMark(const void* record, int32_t n, int32_t* consumed);
KV_EXPORT void ajdPointList(const void* records, int32_t n, int32_t* consumed);
// A line-end mark (int32 kind, float size, float third) at end, pointing
// away from neighbour (dim 2 or 3 coordinates). 0, 1 its shape cannot be
// had, or the curve drawer's status.
KV_EXPORT int32_t ajdLineEndMark(int32_t dim, const double* end, const double* neighbour, const void* mark);
// Curves (10-13, 16-19, 21, 55, composites 22 and 23 and their line
// members; 2D forms but 10021): 0, 10 no work buffer, or ajdcdcE's status.
// The end marks are as on entry when it returns.
KV_EXPORT int32_t ajdcir(const void* words, int32_t n, int32_t* consumed);
// The cubic segments of a Bezier record (16, 17, 55) through GL evaluators.
KV_EXPORT void ajdBezierEval(const void* record);
// The offset, column step and row step of an array record (153, 158 and
// their 2D forms) as the engine lays its copies out (what the renderer
// draws by): 0, or 2 a record too short.
KV_EXPORT int32_t ajArrayEngineSteps(const void* array, double* offset, double* columnStep, double* rowStep);
// An array element (153, 158 and their 2D forms): simplified (ArraySimplifyMode),
// instanced (ArrayListNo set: calls of its level lists) or plain; adds its
// DrawFlags bits (0x40 simplified, 0x20 instanced point members). 0, 10 no
// work buffer, or the player's status.
KV_EXPORT int32_t agmtz(const void* record, int32_t* flags);
// The level lists of the pending array, compiled when the element's list closes.
KV_EXPORT void ajArrayLevelLists(void);

// ---- text outlines ---------------------------------------------------------------------------
// Face streams of the text builder: 3D faces of point kind 8 with their
// normals, and 2D faces of 10008, filled under the non-zero rule (a face the
// tessellator refuses is triangulated by the kernel; with option 2 of the
// engine not 2 the 3D outlines are drawn as lines too). 0, 1 a triangle
// refused, 10 no work buffer, or the kernel's status.
KV_EXPORT int32_t ajdplnmoj(const void* stream, int32_t words);
KV_EXPORT int32_t ajdplvmoj(const void* stream, int32_t words);
// Contour sets (points contour after contour, points per contour). Always
// 0: a set the tessellator rejects is left incomplete and not reported.
KV_EXPORT int32_t ajTextContours(const double* normal, const double* points, const int32_t* counts,
                                 int32_t contours);
// The 2D form; its outlines are always drawn. 0, or 10 no work buffer.
KV_EXPORT int32_t ajdplvmojTwin(const double* points, const int32_t* counts, int32_t contours);
// A source-text record (154, 10154): strokes or outline faces. 0, or the
// face drawers' status.
KV_EXPORT int32_t ajdTextFaces(const void* record);

// ---- texts and bitmaps ------------------------------------------------------------------------
// Note: ajdsmvj draws texts; the sweep solid drawer is ajdsmvjTwin.
// Texts (44, 47, and the text of a memo) through the text builder, played
// straight into the list: 0, 10 no work buffer, or the builder's status.
KV_EXPORT int32_t ajdsmvj(const void* record);
KV_EXPORT int32_t ajdsmvjEntry(const void* record);
// The box of a text (kind bit 0x04) through the text-box builder, in colour
// number 0, or (bit 0x20) in the text's colour leaving colour number 0 for
// the text; lighting is left off. 0 or the builder's status.
KV_EXPORT int32_t ajdTextBox(const void* record);
// An old text (42) as a screen bitmap at its point, placed by its alignment 1-9.
KV_EXPORT void ajdTextBitmap(const void* record);
// A memo picture (51): its 1-bit picture scaled to its size on the screen
// and drawn with glBitmap. 0, 4 a picture that cannot be read or is not 1
// bit a pixel, 10 no work buffer.
KV_EXPORT int32_t ajdmjn(const void* record);
// Resizes a packed DIB in place in a buffer of bufferBytes to width x height
// (mode 1 black on white, 2 colour on colour, 3 white on black, else
// halftone). 0 with *newBytes; 1 the buffer is too small (*newBytes 0, the
// header already gives the new size); 4 not a picture it can read.
KV_EXPORT int32_t ajStretchDib(int32_t mode, int32_t width, int32_t height, void* dib, int32_t bufferBytes,
                               int32_t* newBytes);

// ---- hatching and work planes --------------------------------------------------------------
// Note: ajdhat2 draws the renderer's hatching records; the planar-loop
// subsystem's ajdhat is another routine. Hatching (130, 10130): 0, 1 a
// family's pattern of 100 or more words (azerr 1), 10 no work buffer.
KV_EXPORT int32_t ajdhat2(const void* record);
// User-pattern hatching (134) in chunks and two-scale (150) in one go through
// their generators, then played: 0, 1 no work buffer, or the generator's or
// the player's status.
KV_EXPORT int32_t ajdhatTwin(const void* record);
KV_EXPORT int32_t ajdhatTwin2(const void* record);
// A work plane (45, 10045) played straight into the list by its builder: 0,
// 10 no work buffer, or the builder's status.
KV_EXPORT int32_t ajsagy(const void* record);
// With HatchBackFill set, the region of a hatching (130, 134) filled with the
// background colour behind its lines: 0 or the face drawer's status.
KV_EXPORT int32_t ajHatchBackFill(const void* element);
KV_EXPORT int32_t ajGetHatchBackFill(void);
KV_EXPORT void ajSetHatchBackFill(int32_t value);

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
// The texture put in force again after records have been played (the
// generators' name for ajTextureOn).
KV_EXPORT void ajdReapplyTexture(void);
KV_EXPORT void ajSetTexCoords(const void* record);       // 83
KV_EXPORT void ajSetTexParams(const void* record);       // 84
}
