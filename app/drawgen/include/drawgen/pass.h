// The occlusion pass of the hidden-surface removal: every element of the
// window's box buffer (view/boxcache.h, filled for the clone window) is
// clipped by the faces of the elements in front of it, and its visible
// remainder becomes a new figure of its owner (2D, or 3D for groups whose
// keep-3D flag is set); wholly hidden elements are deleted.
//
// Results: 0; 3 work memory; 9999 interrupted; 9990 some elements failed
// and were removed (the pass ran to its end); callee code x 1000 + 4 store,
// + 5 projection, + 6 delete. Also left in azerr.
#pragma once
#include <stdint.h>

#include "drawgen/pieces.h"
#include "hlwaz/export.h"

KV_BEGIN_C

// The driver's progress display: while bzProgressOn is non-zero the pass
// reports bzProgressPos to the progress service, advancing it as it goes.
KV_EXPORT extern int32_t bzProgressOn;
KV_EXPORT extern int32_t bzProgressPos;
// The output-mode word of the hidden-line pass (negative: the expanded
// parts of a re-expansion come out grouped). 0 at start.
KV_EXPORT int32_t bzGetOutputMode(void);
KV_EXPORT void bzSetOutputMode(int32_t mode);

// mode 0 plain; non-zero also stores a box child (relation 13) per element.
KV_EXPORT int32_t bhin0(int32_t mode);

// The progress service the pass calls (1 when the user asked to stop); null
// puts the shell's b1ProgressStep back.
typedef int32_t (*BhProgressStep)(int32_t position);
KV_EXPORT void bhSetProgressStep(BhProgressStep step);
// The clip of an element by one candidate (bhin3's form); null puts bhin3
// back. Tests count the candidates through it.
typedef int32_t (*BhCandidateClip)(int32_t counter, double eps2, struct BhPieceList* list, struct BhRemainderArea* area,
                                   const double* candidate, int32_t words, const float* candidateBox, int32_t* state,
                                   int32_t* candidateBehind);
KV_EXPORT void bhSetCandidateClip(BhCandidateClip clip);

KV_END_C
