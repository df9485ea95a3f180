// The frames of the AVI output tasks: the effects of the running task
// (relief, sepia, grey, an overlay picture, a glow and a canvas texture)
// applied to each captured frame, and POV-Ray frames while recording.
//
// A frame is a packed device-independent bitmap: a header of at least 40
// bytes (size at 0, width at 4, height at 8, bits per pixel as int16 at 14,
// image bytes at 20), then bottom-up rows of blue, green, red (and at 32
// bits a fourth byte left alone), each padded to 4 bytes, with no colour
// table. The effects take a source and a destination (the same buffer
// allowed); 0, or a code also in azerr: 1 a depth other than 24 or 32 or
// a header that is not sound, 2 frames of different size.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

// The overlay picture is read into a buffer of this many bytes; a frame
// larger than it takes a buffer of its own size.
constexpr int32_t kCkOverlayBytes = 5000000;

KV_BEGIN_C

// The effects of the running AVI output task: kind 0 none, 1 relief, 2
// sepia, 3 grey, 4 overlay, 5 glow, 6 overlay and glow; the canvas flag;
// the POV-Ray flag. All 0 at start.
KV_EXPORT void ckSetFrameEffects(int32_t kind, int32_t canvas, int32_t pov);
KV_EXPORT void ckGetFrameEffects(int32_t* kind, int32_t* canvas, int32_t* pov);
// The frame of window n, width x height, with the effects into buffer
// (size bytes): from POV-Ray when its flag is set, n is perspective, the
// play bar records and a play runs, else (or when the renderer fails) the
// window's pixels. 0; 1 not taken.
KV_EXPORT int32_t ckGet(int32_t n, int32_t width, int32_t height, void* buffer, int32_t size);

// The effects of ckSetFrameEffects applied to the frame in place.
KV_EXPORT void ckApplyFrameEffects(void* frame);

// The effects.
KV_EXPORT int32_t biEmboss(const void* source, void* destination);
KV_EXPORT int32_t biGrey(const void* source, void* destination);
KV_EXPORT int32_t biSepia(const void* source, void* destination);
KV_EXPORT int32_t bifilt(const void* source, void* destination);
// The frame woven into a canvas texture of 64 x 64 pixels.
KV_EXPORT int32_t biCanvasEffect(const void* source, void* destination);
// Frame and other mixed channel by channel: mode 0 a(1 - f) + b f, 1 the
// sum cut at 255, 2 the difference cut at 0, 3 the smaller, 4 the larger,
// 5 AND, 6 OR, 7 a's hue with lightness and saturation mixed by f; other
// modes leave a.
KV_EXPORT int32_t biBlend(const void* frame, const void* other, int32_t mode, double factor, void* destination);
// The picture "bidat" n (two digits) ".bmp" of the program folder into
// buffer (capacity 8-byte words), *size the words it takes. 0; 1 the path
// too long, else the picture reader's status.
KV_EXPORT int32_t bidat(int32_t n, double* buffer, int32_t capacity, int32_t* size);

KV_END_C
