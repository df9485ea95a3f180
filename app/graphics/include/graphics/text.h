// Text geometry: text elements (44, 47 and their 2D forms 10044, 10047) and
// old-format texts (42, 10042) turned into strokes of the stroke font or
// filled TrueType outlines, with their macros, layout, frames, backgrounds
// and path pieces.
//
// Generators take (element, output, room in 8-byte words, words written) or
// the "n" form with the element's own words; they return 0 or a status that
// is also left in azerr: 1 no room (or a glyph not available), 2 a field out
// of range, 5 a damaged element, 10 no work storage.
//
// Invariants
//  - Every element is read through one bounds-checked reader: no word past
//    the element's own count is read; a damaged element fails with 5.
//  - The font state is process-wide; every text routine selects the font its
//    element asks for before it lays out or fetches glyphs.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"
#include "hlwaz/latebound.h"

// The metrics kept beside the text-font state (TextFontState holds the kind,
// the store and the DC): em size, ascent and descent in design units, the
// pitch, the weight and italic of the current TrueType font.
struct TextMetricsState {
    int32_t emSize;
    int32_t ascent;
    int32_t descent;
    int32_t proportional;
    int32_t weight;
    int32_t italic;
    int32_t vecfontKey;  // index of the VECFONT key, -1 until found
};

// What the text geometry takes from the shell: configuration entries and the
// current drawing's file name. Bound at start-up; an empty entry answers as
// "missing".
struct TextServices {
    // Index of a key (exact bytes), -1 when missing.
    int32_t (*configKeyIndex)(const char* name, int32_t length);
    // Value (which 0) or work value (1) of an entry; 0 and *length.
    int32_t (*configValueAt)(int32_t index, int32_t which, char* buffer, int32_t capacity, int32_t* length);
    int32_t (*setConfigValueAt)(int32_t index, int32_t which, const char* text, int32_t length);
    // The current drawing's file name into buffer (capacity bytes); its length.
    int32_t (*drawingFileName)(char* buffer, int32_t capacity);
};

#ifdef __cplusplus
// Installs the entries (copied; null entries keep "missing"); null restores them all.
void agSetTextServices(const TextServices* services);
const TextServices& agTextServices();
KV_LATE_TABLE_OF(TextServices);
#endif

KV_BEGIN_C

KV_EXPORT extern struct TextMetricsState agTextMetrics;
// Curve step count of the glyph sources, also the glyph buffer factor (500 x it doubles).
KV_EXPORT extern int32_t agCurveSteps;
// The default TrueType face of the text display: 64 bytes of Shift-JIS,
// NUL-padded, "ＭＳ ゴシック" at the start; texts and settings that name no
// face take it.
KV_EXPORT extern char TextDefaultFace[64];
// Puts the start value back (the library's reset).
KV_EXPORT void agTextDefaultFaceReset(void);

// ---- text element ------------------------------------------------------------------
// 0 when the element is a readable text element (44, 47, 10044, 10047), else 5.
KV_EXPORT int32_t agTextElementCheck(const double* element);

// ---- fonts -------------------------------------------------------------------------
// 2 selects the stroke font, any other value TrueType.
KV_EXPORT void agFontSelect(int32_t kind);
// Sets up a TrueType face (name, its length, italic, weight); always 0.
KV_EXPORT int32_t agTrueTypeFontSet(const char* face, int32_t length, int32_t italic, int32_t weight);
KV_EXPORT int32_t agSelectTrueTypeFace(const char* face, int32_t length, int32_t italic, int32_t weight);
KV_EXPORT int32_t agFontEmSize(void);
// The face with its ascent and descent (the figure store's trueTypeFont).
KV_EXPORT int32_t agTrueTypeFontMetrics(const char* face, int32_t length, int32_t italic, int32_t weight,
                                        int32_t* ascent, int32_t* descent);
// A text without a named face: face name length 0, ascent 12, descent -2.
KV_EXPORT void agForgetTrueTypeFace(void);

// ---- glyphs ------------------------------------------------------------------------
KV_EXPORT int32_t agStrokeGlyph(const char* character, double* points, int32_t capacity, int32_t* values,
                                int32_t* counts, int32_t countCapacity, int32_t* contours);
KV_EXPORT int32_t agGlyphContours(const char* character, double* points, int32_t capacity, int32_t* values,
                                  int32_t* counts, int32_t countCapacity, int32_t* contours);
KV_EXPORT int32_t agGlyphContoursW(const char* unit, double* points, int32_t capacity, int32_t* values,
                                   int32_t* counts, int32_t countCapacity, int32_t* contours);
// Room and written in doubles; 0, 1 room, 2 wrong number of control points.
KV_EXPORT int32_t agCubicToPoints(const double* control, int32_t n, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t agQuadraticToPoints(double* control, int32_t n, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t agCubicToPointsTan(const double* control, int32_t n, double* out, double* tangents, int32_t room,
                                     int32_t* written);
KV_EXPORT int32_t agQuadraticToPointsTan(double* control, int32_t n, double* out, double* tangents, int32_t room,
                                         int32_t* written);
KV_EXPORT void agGlyphFit(const double* element, const char* character, int32_t characterClass, double* points,
                          const int32_t* counts, int32_t contours, int32_t values);

// ---- macros, faces, layout -----------------------------------------------------------
KV_EXPORT int32_t agTextMacros(const char* text, int32_t length, char* out, int32_t capacity, int32_t* outLength);
KV_EXPORT int32_t agsmoj(double* points, const int32_t* counts, int32_t contours, double* out, int32_t capacity,
                         int32_t* written);
KV_EXPORT int32_t agmojnP(const double* element, int32_t* classes, double* boxSize, double* positions,
                          int32_t capacity, int32_t* count);
KV_EXPORT int32_t agmojnPTwin(const double* element, int32_t* classes, double* positions, int32_t capacity,
                              int32_t* count);
KV_EXPORT double agCharAdvance(const double* element, const char* character, double width, int32_t wide,
                               int32_t characterClass);

// ---- generators ----------------------------------------------------------------------
KV_EXPORT int32_t agmojn(const double* element, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t agTextBox(const double* element, double* box);
KV_EXPORT int32_t agTextExtent(const double* element, double* box);
KV_EXPORT int32_t agmojnR(const double* element, double* corners);
KV_EXPORT int32_t agmojnH(const double* element, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t agOldText3(const double* element, int32_t words, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t agTextTrueType(const double* element, int32_t words, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t agfmoj(const double* element, int32_t words, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t agmojnTwin(const double* element, int32_t words, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t agfmjn(const double* element, int32_t words, double* out, int32_t room, int32_t* written);
// Box of n 2D points (z 0) into 6 doubles; flag 1 also widens the running box.
KV_EXPORT void agBoxOf2dPoints(const double* points, int32_t n, double* box, int32_t flag);

// ---- path pieces ---------------------------------------------------------------------
KV_EXPORT int32_t agvect2v(const char* unit, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t agvect2vTwin(const char* character, double* out, int32_t room, int32_t* written);
KV_EXPORT void agGlyphPathFit(const double* element, const char* character, int32_t characterClass, double* stream,
                              int32_t words);
KV_EXPORT int32_t agrdmoj(const double* element, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t agrdmojTwin(const double* element, double* start, double* direction);

KV_END_C
