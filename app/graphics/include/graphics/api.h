// What the graphics expansion engine (subsystem 16) answers the libraries
// around it: the expansion of a stream into primitives, the engine's options,
// the boxes of streams, the outline converters and a text's frame. The solid
// kernels, the figure store and the window layer sit below the graphics and
// reach it only through this table; the graphics' own callers, the figure
// settings and the figure commands use it too, so one table is doubled by
// tests. The graphics' start fills it.
//
// Streams are arrays of 8-byte words (held as doubles); lengths and
// capacities count 8-byte words.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"
#include "hlwaz/status.h"

// X(result, name, (parameters), absent value, contract)
#define KV_GRAPHICS_API(X)                                                                                          \
    X(int32_t, agExpand, (const double* stream, int32_t words, double* out, int32_t capacity, int32_t* wordsOut),   \
      (wordsOut ? * wordsOut = 0 : 0, ::kv::fail(2)),                                                               \
      "the stream expanded into a primitive stream of at most capacity words, *wordsOut its length; 1 the room is " \
      "too small; 2 (azerr 2) with nothing written when unbound")                                                   \
    X(int32_t, agGetIntOption, (int32_t number, int32_t * value),                                                   \
      (number < 0 || number > 37 ? 1 : ((value ? (*value = (number == 2 ? 2 : 0)) : 0), 0)),                        \
      "integer option 0-37 into *value; 0, or 1 for another number; when unbound every option reads 0 but "         \
      "option 2 (curve tolerance mode), which reads 2")                                                             \
    X(int32_t, agSetIntOption, (int32_t number, int32_t value), (number < 0 || number > 37 ? 1 : 0),                \
      "sets integer option 0-37; 0, or 1 for another number; ignored when unbound")                                 \
    X(double, agGetRealOption, (int32_t number), 0.0,                                                               \
      "real option (101 the base chord tolerance, 108 the text lift); 0 when unbound")                              \
    X(void, agSetRealOption, (int32_t number, double value), 0, "sets a real option; ignored when unbound")         \
    X(int32_t, agBoxElements2, (const double* stream, int32_t words, double* box, int32_t mode), ::kv::fail(2),     \
      "widens the box (x, y, z min, x, y, z max) by a 2D stream's elements, written only when something was boxed " \
      "(mode 0 leaves the engine's running box alone); 0 or a status; 2, the box unchanged, when unbound")          \
    X(int32_t, agBoxElements3, (const double* stream, int32_t words, double* box, int32_t mode), ::kv::fail(2),     \
      "the same for a 3D stream; 2, the box unchanged, when unbound")                                               \
    X(int32_t, agOutlineToPolyline,                                                                                 \
      (const double* element, int32_t words, double* out, int32_t capacity, int32_t* wordsOut),                     \
      (wordsOut ? * wordsOut = 0 : 0, ::kv::fail(2)),                                                               \
      "one 3D polyline record (8 closed, 6 open) of a curve or outline record at the chord tolerance; 1 (azerr 1) " \
      "the room is too small; 2 with nothing written when unbound")                                                 \
    X(int32_t, agOutlineToPolyline2d,                                                                               \
      (const double* element, int32_t words, double* out, int32_t capacity, int32_t* wordsOut),                     \
      (wordsOut ? * wordsOut = 0 : 0, ::kv::fail(2)),                                                               \
      "one 2D polyline record (10008 closed, first point repeated at its end; 10006 open) of a 2D outline; "        \
      "non-zero also when the room is too small; 2 with nothing written when unbound")                              \
    X(int32_t, agOutlineToPointElement2d,                                                                           \
      (const double* element, int32_t words, double* out, int32_t capacity, int32_t* wordsOut),                     \
      (wordsOut ? * wordsOut = 0 : 0, ::kv::fail(2)),                                                               \
      "one 2D point element of a 2D outline record; 2 with nothing written when unbound")                           \
    X(int32_t, agstol2d, (const double* element, int32_t words, double* out, int32_t capacity, int32_t* doubles),   \
      (doubles ? * doubles = 0 : 0, ::kv::fail(2)),                                                                 \
      "a 2D outline record as a bare list of 2D points (no header), *doubles the doubles written; 2 with nothing "  \
      "written when unbound")                                                                                       \
    X(int32_t, agmojnR, (const double* text, double* corners), ::kv::fail(1),                                       \
      "the four corners of a text's frame (12 doubles 3D, 8 2D) in order around it; 0 or a status; 1 while not "    \
      "built")

KV_PROVIDER_API(GraphicsApi, KV_GRAPHICS_API);

namespace kv::graphics {

inline const GraphicsApi& api() { return ::kv::lateTable<GraphicsApi>().get(); }

}  // namespace kv::graphics
