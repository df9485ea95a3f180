// The pieces of one element's figure for the hidden-surface and shadow
// passes: the figure cut into pieces, the pieces clipped by the faces of the
// same element or of another element's figure, what stays visible of each
// kept in a remainder area, and the figure's stream put together again.
//
// View coordinates: x to the right, y up, z toward the viewer (or the
// light); a face hides what lies behind it along -z. Stream words are 8-byte
// words; the remainder area counts 32-bit words. Results are stored in
// azerr as well.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The window's display style as the drawing-generation driver copied it (0
// and 3 are the wire-frame styles); read by the edge-on rule. 1 at start.
KV_EXPORT extern int32_t bzDisplayMode;

// The piece list of one figure: four parallel arrays of one capacity.
// length > 0: a drawable piece of that many words; < 0: an attribute record
// or the head of a container or hatching record (-(words), a container once
// closed -(1 + the entries it encloses)); 0: dropped or wholly hidden.
// handle: 0 untouched, else the remainder item holding what stays visible.
// box: 6 doubles a piece widened by eps; xmin azrmax for an attribute or
// container entry, azrmin for a hatching record.
struct BhPieceList {
    const double** address;
    int32_t* length;
    int32_t* handle;
    double* box;
    int32_t capacity;
    int32_t count;
    int32_t userHatching;  // 1 when user or unnamed hatching (134, 150) is present
};

// The remainder area: a chained word-chain area (cells of 40 32-bit words)
// over a work buffer; desc is its descriptor.
struct BhRemainderArea {
    int32_t desc[8];
    int32_t* words;
    int32_t size;  // 32-bit words
};

// The capacity a figure of `words` stream words starts with: the smallest
// multiple of 1000 not below words / 17 (at least 1000).
KV_EXPORT int32_t bhPieceCapacity(int32_t words);

// The pieces of a stream into the arrays (capacity entries). 0; 1 the list
// is full; 2 an element runs past the stream or its container; 12
// containers nest deeper than 20.
KV_EXPORT int32_t bhPieceList(const double* stream, int32_t words, double eps2, const double** address, int32_t* length,
                              double* box, int32_t capacity, int32_t* count, int32_t* userHatching);

// The piece list of a stream with its arrays taken from the current work
// level, retaken 1000 entries larger while full; handles 0. 0; 3 no work
// memory; bhPieceList's failures.
KV_EXPORT int32_t bhPieceListTake(const double* stream, int32_t words, double eps2, struct BhPieceList* list);

// A remainder area of max(255000, 2 * words) 32-bit words for a figure of
// `words` stream words, from the current work level. 0; 3 no work memory.
KV_EXPORT int32_t bhRemainderTake(struct BhRemainderArea* area, int32_t words);
// Before a candidate is read: an area with fewer than 10 free cells grows by
// 5000 words, in place when its block tops the work stack, else into a new
// block (the old one given back with the level). Call it at the level the
// area was taken in. 0; 3 no work memory (the area unchanged).
KV_EXPORT int32_t bhRemainderReserve(struct BhRemainderArea* area);
// Free cells of the area.
KV_EXPORT int32_t bhRemainderFree(const struct BhRemainderArea* area);

// What one occluder face (25, 65 or 26; anything else clips nothing) leaves
// visible of one piece, whose plane (a point and unit normal) is given. Text
// and dimensions (text 1) are clipped primitive by primitive. *changed 1:
// out holds the visible rest (*outWords, 0 wholly hidden); 0: the piece
// stands. *occluderBehind 1: the occluder lies behind the piece. 0; 1 out
// too small; 11 the text cannot be expanded; 12 nesting; -9999 a dimension
// would be cut; a8zc3zx's failures.
KV_EXPORT int32_t bhClipPiece(const double* piece, int32_t words, int32_t text, const double* plane,
                              const double* occluder, const double* occluderBox, double* out, int32_t capacity,
                              int32_t* outWords, int32_t* changed, int32_t* occluderBehind);

// Clips the pieces of an element by the faces of the same element. 0; 3 no
// work memory; 1 no area cell; bhClipPiece's failures.
KV_EXPORT int32_t bhSelfHide(struct BhPieceList* list, struct BhRemainderArea* area, int32_t* changed);

// Clips the pieces of an element by another element's figure (the
// candidate, with its box of 6 floats). *state 0 unchanged, 1 changed, 2
// wholly hidden; *candidateBehind 1 when no candidate piece stays in front.
// counter goes to the interrupt poll every tenth clip. 0; 3 no work memory;
// 1 no area cell; 9999 interrupted; -9999 a dimension would be cut;
// bhClipPiece's failures.
KV_EXPORT int32_t bhin3(int32_t counter, double eps2, struct BhPieceList* list, struct BhRemainderArea* area,
                        const double* candidate, int32_t words, const float* candidateBox, int32_t* state,
                        int32_t* candidateBehind);

// The element's stream rebuilt from its pieces (state 1; state below 1 gives
// no words). *out and *capacity name a block of the current work level (or
// null, 0); the output grows there. 0; 1 the output cannot grow; 8 a face
// cannot be rebuilt; 2 a list that does not match the stream.
KV_EXPORT int32_t bhAssemble(int32_t state, const double* stream, int32_t words, const struct BhPieceList* list,
                             struct BhRemainderArea* area, double** out, int32_t* capacity, int32_t* outWords);

// The current words of piece i (its remainder when it has one, else its
// own) into out, capacity words. 0; 1 out too small; 2 the remainder cannot
// be read.
KV_EXPORT int32_t bhReadPiece(struct BhRemainderArea* area, const struct BhPieceList* list, int32_t i, double* out,
                              int32_t capacity);

// The plane of a face (25 and 65: its first vertex and stored normal; 26:
// fitted) as a point and unit normal. 0; 2 no plane.
KV_EXPORT int32_t bhFacePlane(const double* face, double* plane);

// One poll of the interrupt service in force (the count shown); 1 when the
// user asked to stop.
KV_EXPORT int32_t bhPollInterrupt(int32_t count);

// The interrupt poll bhin3 calls (the count shown, 1 when the user asked to
// stop). Null puts the screen toolkit's bxInterruptPoll back.
typedef int32_t (*BhInterruptPoll)(int32_t count);
KV_EXPORT void bhSetInterruptPoll(BhInterruptPoll poll);

KV_END_C
