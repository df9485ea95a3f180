// The figure option element (element code 103): one figure of a task
// wrapped with its movement along a guide line, turning, scaling, sway,
// bounce, fading and flashing, read with the defaults of older layouts and
// written back in the current one.
//
// Layout (bytes from the element's start; 22 words of 8 bytes, 15 in the
// short form the figure parameters write): 0 code, 4 words following, 8 the
// wrapped figure, 12 the guide line, 16/20 start and end fraction, 24 mode,
// 28 layout version, 32-55 vector, 56/60 speeds, 64-72 base angles, 76-84
// turns, 88/92 turning speeds, 96/100 transparencies, 104/108 flash counts,
// 112 laps, 116-136 scales, 140 scale cycles, 144-156 sways, 160-168 bounce,
// 172 reserved.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

enum { kCkOptionCode = 103, kCkOptionWords = 22, kCkOptionShortWords = 15, kCkOptionVersion = 18 };

// The fields in memory: angles in degrees, transparencies in percent.
struct ckOptionParams {
    int32_t mode = 1;
    double vector[3] = {0, 0, 0};
    float speed[2] = {1.0f, 1.0f};
    float baseAngle[3] = {0, 0, 0};
    float turn[3] = {0, 0, 0};
    float turnSpeed[2] = {1.0f, 1.0f};
    float transparency[2] = {0, 0};
    int32_t flash[2] = {0, 0};
    float laps = 1.0f;
    int32_t guide = 0;
    float fraction[2] = {0, 0};
    int32_t scaleStart[3] = {100, 100, 100};
    int32_t scaleEnd[3] = {100, 100, 100};
    int32_t scaleCycles = 1;
    int32_t swayAmplitude[2] = {0, 0};
    int32_t swayFrequency[2] = {0, 0};
    int32_t bounceHeight = 0, bounces = 0, bounceDecay = 0;
};

KV_BEGIN_C

// Decodes an element of n words (a code-103 element, or anything else for
// the defaults of a plain figure): the fields its version holds, the rest
// and whatever lies past its words defaulted. *version the layout version
// (11 for a plain figure), *figure the wrapped figure. 0; 1 version 7.
KV_EXPORT int32_t ckDecodeOption(const double* element, int32_t n, ckOptionParams* params, int32_t* version,
                                 int32_t* figure);
// The 22 words of a version-18 element wrapping figure (the effect test
// applied to the mode).
KV_EXPORT void ckEncodeOption(const ckOptionParams* params, int32_t figure, double* element);
// The 15 words of the short form (figure parameters only: version 11).
KV_EXPORT void ckEncodeShortOption(int32_t figure, const float* transparencyPercent, const int32_t* flash,
                                   double* element);
// The mode after the effect test: 0 without effect, a mode of 0 as 1 with one.
KV_EXPORT int32_t ckOptionMode(const ckOptionParams* params);

// 1 when the figure record holds an option element (its stream's first
// element has code 103), else 0.
KV_EXPORT int32_t ckIsOptionRecord(int32_t figure);
// The figure an option record wraps (its element's word, not a relation:
// the record's owner slot is its element record's); 0 for any other record
// or one that cannot be read.
KV_EXPORT int32_t ckOptionFigure(int32_t record);
// The parameters of a stored figure: a code-103 record decoded, any other
// the defaults. 0; 1 version 7; 2 + 1000 x the reader's code when unread.
KV_EXPORT int32_t ckGetOption(int32_t figure, ckOptionParams* params);
// Writes params: a code-103 record in place (*written = figure), any other
// as a new record wrapping it (*written the new one); the guide-line
// partners linked (+19 to the guide's element record +18). 0; 1 a new one
// not stored; 2 + 1000 x the store's code an existing one not rewritten.
KV_EXPORT int32_t ckPutOption(int32_t figure, const ckOptionParams* params, int32_t* written);
// A new record holding the short form wrapping figure. 0; 1 not stored.
KV_EXPORT int32_t ckStoreShortOption(int32_t figure, const float* transparencyPercent, const int32_t* flash,
                                     int32_t* written);
// The figure a task's link entry on element record shows (0 none).
KV_EXPORT int32_t ckTaskFigure(int32_t task, int32_t element);
// The link entry of the task pointed at figure. 0; 1 no entry.
KV_EXPORT int32_t ckPointTaskAt(int32_t task, int32_t element, int32_t figure);

// ---- the dialogs of a task figure (sub-windows 198 and 195) ----
// Filled from the figure's option element (a plain figure: the defaults, in
// 195 zeros); closed.
KV_EXPORT void ckMoveParamFill(int32_t figure);
KV_EXPORT void ckFigureParamFill(int32_t figure);
KV_EXPORT void ckMoveParamClose(void);
KV_EXPORT void ckFigureParamClose(void);
// The open dialog read into the figure of task on element record (a plain
// figure wrapped, the link entry pointed at the written element, the figure
// redisplayed). 0, also when the dialog is not open; 1 (message 32) not
// stored.
KV_EXPORT int32_t ckPutMoveOption(int32_t task, int32_t element);
KV_EXPORT int32_t ckPutZukeiOption(int32_t task, int32_t element);
// The dialogs' loops: the last event left in *window, *event for the caller
// (-1 when the dialog took it); picks in the views count in *count. 198
// applies in the undo step "工程表タスク移動パラメータ" (cancel, right press or
// Esc discard); 195 stores what was touched in "工程表タスク図形パラメータ"
// even when ended by Esc. 0; 1 from 195 ended by a sub-window from 196 on
// (nothing applied).
KV_EXPORT int32_t ckMoveParamDialog(int32_t task, int32_t element, int32_t* window, int32_t* event, int32_t* keys,
                                    int32_t capacity, int32_t* count);
KV_EXPORT int32_t ckFigureParamDialog(int32_t task, int32_t element, int32_t* window, int32_t* event, int32_t* keys,
                                      int32_t capacity, int32_t* count);

KV_END_C
