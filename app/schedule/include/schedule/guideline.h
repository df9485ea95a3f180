// Guide lines (準線) that figures of a task travel along: the drawing mode
// the input keeps between calls, and the lookups of a figure option's guide
// line. Statuses are also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

// The ways a guide line is given: an existing line, points, a smooth curve
// through points, arcs.
enum { kCkGuideReference = 0, kCkGuidePoints = 1, kCkGuideCurve = 2, kCkGuideArc = 3 };

KV_BEGIN_C

// The mode the guide-line input starts in (0 at start, kept between calls).
KV_EXPORT int32_t ckGuideMode(void);
// 0; 2 (status 2) a mode outside 0-3, the mode unchanged.
KV_EXPORT int32_t ckSetGuideMode(int32_t mode);
// The guide line (figure record) of a figure option element. 0; 1 option
// is no figure option element; 2 it cannot be read. *guide 0 on failure.
KV_EXPORT int32_t ckGetGuideLine(int32_t option, int32_t* guide);
// The guide line's stream (at most capacity words, *words of them) and the
// start and end fractions of a figure option element. 0, with *words 0
// when it has no guide line; 1 (status 1) the option or its guide line
// cannot be read.
KV_EXPORT int32_t ckReadGuideLine(int32_t option, float* fractions, double* stream, int32_t capacity, int32_t* words);
// The guide line the words of a figure or light option element name (its
// byte 12); 0 for anything else or too few words.
KV_EXPORT int32_t ckOptionWordsGuide(const double* option, int32_t length);
// 1 when the guide line's element record is linked to a task or guides two
// or more figures, else 0.
KV_EXPORT int32_t ckGuideLineShared(int32_t guide);

// ---- the input of a guide line ----
// Errors of ckiml: 1 a right press with no segment to take back, 2 a mode
// outside 0-3, 3 no work memory, 4 the program "CKIML" cannot be pushed, 5
// no layer, cell or element record, 6 the figure not written. An error
// leaves no guide line and nothing changed.
enum { kCkGuideMaxSegments = 500, kCkGuideStreamWords = 6000 };

// The guide line of a moving figure placed at start (3 doubles): drawn
// segment by segment in the current mode, or an existing line referred to.
// 0 with *guide the figure (0 none) and its start and end fractions (0 and
// 1 for a drawn one); *event -1 when a guide line was given, 999 when the
// command language ended the input, else the event of the click into
// another window. An error code otherwise.
KV_EXPORT int32_t ckiml(const double* start, int32_t* guide, float* from, float* to, int32_t* window, int32_t* event);
// The reference input: a line figure and two points on it. 0.
KV_EXPORT int32_t ckiml00(int32_t* figure, float* from, float* to, int32_t* window, int32_t* event);
// One segment from *point (the end point out): an open polyline, an open
// interpolating curve, an arc from the start to a second point through a
// third. more: segments before this one. The element is written at stream
// (room words available), *written its words (0 no segment). 0; 1 less
// room than the smallest element of the shape; the curve also 2 when it
// cannot be built, 3 without work memory.
KV_EXPORT int32_t ckimlPolyline(int32_t more, double* stream, int32_t room, int32_t* written, double* point,
                                double* end, int32_t* window, int32_t* event);
KV_EXPORT int32_t ckiml16(int32_t more, double* stream, int32_t room, int32_t* written, double* point, double* end,
                          int32_t* window, int32_t* event);
KV_EXPORT int32_t ckim11(int32_t more, double* stream, int32_t room, int32_t* written, double* point, double* end,
                         int32_t* window, int32_t* event);

// The readers the input takes its events from: the point input (aqPointSnap,
// and aqPick for a pick with capacity above 0) unless set; Enter arrives as
// event 7 and Esc as 3 either way. nullptr puts the point input back.
typedef void (*ckGuideEventReader)(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                                   int32_t* count);
KV_EXPORT void ckSetGuideEventReader(ckGuideEventReader reader);
// The Yes/No question before drawn segments are given up: 1 yes, else no.
typedef int32_t (*ckGuideQuestion)(const char* text);
KV_EXPORT void ckSetGuideQuestion(ckGuideQuestion question);

KV_END_C
