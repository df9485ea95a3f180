// What solid Boolean operations (subsystem 37) offers its callers: the Boolean
// of two element streams and its worker, the set-operation and opening-cut
// tools of the edit command, and the face-set services the planar-loop
// routines share with the engines (point against a closed face set, plain
// faces, the segments a line has in two faces). One entry a routine, whichever
// library calls it; an entry not bound answers with its neutral default (the
// absent value of its row).  Streams are arrays of 8-byte words held as
// doubles; "words" count them.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"
#include "hlwaz/status.h"

extern "C" {

// The face set of one figure: its expanded stream's length in words (also the
// doubles of 2D scratch the classifier takes), its class (2 an open set of
// faces, 3 a closed one), the number of faces (the length of every parallel
// face table), the range still to settle, the near faces' end, the start of
// the faces on a dividing surface, and the next free slot of a store of plane
// frames, 12 doubles each, with room for one a face.
struct avFaceSet {
    int32_t expandedLength;
    int32_t figureClass;
    int32_t faceCount;
    int32_t firstUnsettled;
    int32_t nearEnd;
    int32_t onSurfaceStart;
    double* frameStore;
};

// A point against a closed face set.
enum avPointClass : int32_t { avInside = 1, avOutside = 0, avOnFace = -1, avUndecided = -2 };

// A point against a list of planar faces (3D: in front of their planes 0,
// behind 1, in the planes of all but on none -2, mixed -3; 2D: in none 1).
enum avFaceListClass : int32_t {
    avListOnFace = -1,
    avListInFront = 0,
    avListBehind = 1,
    avListInPlanes = -2,
    avListMixed = -3,
};

}  // extern "C"

// X(result, name, (parameters), absent value, contract)
#define KV_BOOLEANS_API(X)                                                                                            \
    X(int32_t, avBooleanOp,                                                                                           \
      (int32_t type, const double* a, int32_t na, const double* b, int32_t nb, double* out, int32_t capacity,         \
       int32_t* written),                                                                                             \
      (written && (*written = 0), kv::fail(5)),                                                                       \
      "type 1 union, 2 difference, 3 intersection of two primitive streams into out, *written words; 5 (azerr) "      \
      "when unbound, nothing written")                                                                                \
    X(int32_t, avvcpt,                                                                                                \
      (const double* point, avFaceSet* set, const double* const* faces, double* const* boxes, double** frames,        \
       int32_t* cls, const double** face),                                                                            \
      (cls && (*cls = 0), kv::fail(2)),                                                                               \
      "a 3D point against the closed face set (plain faces, boxes, frames filled from frameStore when null): *cls 1 " \
      "inside, 0 outside, -1 on *face, -2 undecided; 0, 20 no work memory, 9 the kernel refused; 2 (azerr) when "     \
      "unbound, class 0")                                                                                             \
    X(int32_t, avPlainFaces,                                                                                          \
      (const double* const* faces, int32_t n, double* buffer, const double** plain, int32_t* used),                   \
      (used && (*used = 0), kv::fail(2)),                                                                             \
      "a table of the faces in plain form (point kind 8, the normal after the points but for 26), copies written "    \
      "into buffer, *used its words; 0; 2 (azerr) when unbound, nothing written")                                     \
    X(int32_t, avpcll,                                                                                                \
      (const double* line, const double* faceA, double* frameA, const double* faceB, double* frameB, double* out,     \
       int32_t capacity, int32_t* words, int32_t* contact),                                                           \
      (words && (*words = 0), contact && (*contact = 0), kv::fail(2)),                                                \
      "the pieces of a line (two points) inside two plain planar faces, 6 doubles a piece, *words doubles; frames "   \
      "of 12 doubles, all zero ones made; *contact 1 when the faces meet on it; 0, 1 output full, 20, 9; 2 (azerr) "  \
      "when unbound, nothing written")                                                                                \
    X(int32_t, avoprt,                                                                                                \
      (int32_t op, const double* a, int32_t na, const double* b, int32_t nb, double* out, int32_t capacity,           \
       int32_t* len),                                                                                                 \
      (len && (*len = 0), 1),                                                                                         \
      "a Boolean of two element streams (2 difference, 3 intersection) into out, *len words; -10 they do not meet; "  \
      "1 (not cut) when unbound, len 0")                                                                              \
    X(int32_t, avzwa0,                                                                                                \
      (const int32_t* numbers, int32_t count, int32_t* results, int32_t capacity, int32_t* n, int32_t* consumed,      \
       int32_t* m, int32_t* window, int32_t* event),                                                                  \
      (n && (*n = 0), m && (*m = 0), 1),                                                                              \
      "set operations on the selection: results (n) and consumed originals (m); 0; 1 (nothing made) when unbound")    \
    X(int32_t, AV1CUT, (int32_t * window, int32_t * event, int32_t * numbers, int32_t capacity, int32_t * count), 1,  \
      "the opening cut on the selection (count in and out); 0; 1 (nothing made) when unbound")                        \
    X(void, avSetModeWindow, (int32_t window), 0,                                                                     \
      "the view window the set operation runs in (0 the current one); nothing when unbound")

KV_PROVIDER_API(BooleansApi, KV_BOOLEANS_API);

namespace kv::booleans {

inline const BooleansApi& api() { return ::kv::lateTable<BooleansApi>().get(); }

}  // namespace kv::booleans
