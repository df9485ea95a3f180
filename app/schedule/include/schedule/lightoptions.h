// The light options: the light form of the figure option element (code
// 103, modes 4 "軸回転", 5 "平行", 6 "Z軸固定") that wraps a light of a light
// task with its travel along a guide line, its turning about an axis, its
// colour and intensity from the task's start to its end, and its flashing.
//
// Layout (bytes from the element's start; 17 words in version 13, 22 in
// version 18): 0 code, 4 words following, 8 the wrapped light, 12 the guide
// line, 16/20 start and end fraction, 24 mode, 28 version, 32-55 three
// doubles carried over, 56/60 speeds, 64 laps, 68 0, 72-95 first axis
// point, 96-119 second axis point (work frame), 120 total turn (radians),
// 124/128 turning speeds, 132 0; version 18 only: 136-147 colour at the
// start, 148-159 at the end, 160/164 intensities, 168/172 flash frames on
// and off.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

enum { kCkLightOptionWords = 22, kCkLightOptionShortWords = 17, kCkLightOptionWindow = 194 };

// The fields in memory: the turn in degrees; a colour or intensity of -1
// is not set (the light's own shows).
struct ckLightOptionParams {
    int32_t mode = 5;
    double carried[3] = {0, 0, 0};
    float speed[2] = {1.0f, 1.0f};
    float laps = 1.0f;
    double axis[2][3] = {{0, 0, 0}, {0, 0, 1000}};
    float turn = 0;
    float turnSpeed[2] = {1.0f, 1.0f};
    float colour[2][3] = {{-1, -1, -1}, {-1, -1, -1}};
    float intensity[2] = {-1, -1};
    int32_t flash[2] = {0, 0};
    int32_t guide = 0;
    float fraction[2] = {0, 0};
};

KV_BEGIN_C

// The fields of an element of n words (a code-103 element of the light
// form; anything else gives nothing): *version, *light the wrapped light.
// 0; 1 not a light option element or too short for its version.
KV_EXPORT int32_t ckDecodeLightOption(const double* element, int32_t n, ckLightOptionParams* params, int32_t* version,
                                      int32_t* light);
// The element wrapping light: version 18 (22 words) when the start colour's
// red is 0 or more, else 13 (17 words); a mode of 0 written as 5. *words.
KV_EXPORT void ckEncodeLightOption(const ckLightOptionParams* params, int32_t light, double* element, int32_t* words);
// The options of a stored figure: a light option element as stored, any
// other figure (a plain light) the defaults with its position as the first
// axis point (an ambient light: the origin). 0; 2 + 1000 x the reader's
// code when it cannot be read.
KV_EXPORT int32_t ckGetLightOption(int32_t figure, ckLightOptionParams* params);
// Writes params: a light option element in place (*written = figure), any
// other figure wrapped in a new record (*written); the guide line's
// partners linked as a figure option's. 0; 1 a new one not stored; 2 +
// 1000 x the store's code an existing one not rewritten.
KV_EXPORT int32_t ckPutLightOption(int32_t figure, const ckLightOptionParams* params, int32_t* written);

// The light option records that the light tasks of the current schedule
// show in place of a light, in the order of the rows and tasks, at most
// capacity; their number.
KV_EXPORT int32_t ckLightOptionsOf(int32_t light, int32_t* options, int32_t capacity);
// The axis points of a light option record (the light command's view of
// it: position and aim). 0; 1 not a light option.
KV_EXPORT int32_t ckLightTaskGet(int32_t option, double* position, double* aim);
KV_EXPORT int32_t ckLightTaskPut(int32_t option, const double* position, const double* aim);
// The words of the n-th (from 0) light option wrapping a light, at most
// capacity. 0; 1 no such option or unread.
KV_EXPORT int32_t ckLightOptionWords(int32_t light, int32_t n, double* words, int32_t capacity, int32_t* length);
// Those words written back over that option (the light option layout
// checked first). 0; 1 no such option, damaged words or not stored.
KV_EXPORT int32_t ckPutLightOptionWords(int32_t light, int32_t n, const double* words, int32_t length);

// ---- the light option window (sub-window 194) ----
// The open window filled from the figure's light options, which become the
// record being edited: the mode combo and speeds and laps only with a
// guide line, the axis fields not for an ambient or point light, the
// colours and intensities the light's own while none are set.
KV_EXPORT void ckLightOptionFill(int32_t figure);
// The open window read into the options of the light task's light on
// element record (a plain light wrapped: mode 5, version 18), the link
// entry pointed at the written element and the element redisplayed. 0,
// also when the window is not open; 1 (message 32 of "ckPutMoveOption")
// not stored.
KV_EXPORT int32_t ckPutLightMoveOption(int32_t task, int32_t element);
KV_EXPORT int32_t ckLightOptionClose(void);
// The turning axis of the record being edited shown for a directed light
// as a temporary display (blue, its first point a green mark), as long as
// the light's symbol (at least 1000); axis the two points shown (current
// coordinate system). 0; 1 (*id 0) an ambient or point light.
KV_EXPORT int32_t ckShowLightAxis(int32_t figure, double* axis, int32_t* id);
// The window's loop over the light of task on element record: the axis
// dragged by its end in the views, the swatches' colours chosen, every way
// out but 999 in a drag and a window that cannot show storing in one undo
// step "工程表光源タスクプロパティ". 0 left (the event of a view window for the
// caller); 1 stored and ended by a sub-window above 194 (its event kept);
// 11 the window cannot be shown; 12 the point input failed.
KV_EXPORT int32_t ckLightOptionDialog(int32_t task, int32_t element, int32_t* window, int32_t* event, double* point,
                                      int32_t* keys, int32_t capacity, int32_t* count);

KV_END_C
