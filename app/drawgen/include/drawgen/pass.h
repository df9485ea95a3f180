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

#ifdef __cplusplus
#include <vector>
#endif

#include "drawgen/clipping.h"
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
// One step of the progress service in force; 1 when the user asked to stop.
KV_EXPORT int32_t bhProgressStepTo(int32_t position);
// The clip of an element by one candidate (bhin3's form); null puts bhin3
// back. Tests count the candidates through it.
typedef int32_t (*BhCandidateClip)(int32_t counter, double eps2, struct BhPieceList* list, struct BhRemainderArea* area,
                                   const double* candidate, int32_t words, const float* candidateBox, int32_t* state,
                                   int32_t* candidateBehind);
KV_EXPORT void bhSetCandidateClip(BhCandidateClip clip);

// The second stage, after bhin0: the elements of keep-3D groups become
// outline segments (10005) of their faces, without the parts lying on a
// coplanar face, beside the 2D form of everything else, stored as the
// owner's only figure; the openings of the fittings touching a wall row are
// cut out of its figure. 0; 3 work memory; 1 a face too large for the
// scratch; 2 no plane fits a face; 7 a set inside a set; callee code x 1000
// + 2 projection or coplanar split, + 3 store, + 5 delete, + 6 loops; the
// codes of bhmhh and bhpchk. A failure takes back the outlines already made.
KV_EXPORT int32_t bhmh0(void);

// Splits count segments (x1, y1, x2, y2; capacity segments) against the
// faces of a stream coplanar with the given face (plane: a point and unit
// normal; box: 6 doubles), dropping the parts lying on them; skip is a face
// of the stream left out (or null). 0; callee code x 1000 + 2 split, + 3
// plane fit.
KV_EXPORT int32_t bhmh1(double* segments, int32_t capacity, int32_t* count, const double* plane, const double* box,
                        const double* stream, int32_t words, const double* skip);

// The segments as 2D segment records (5 words each). 0; 1 capacity < 5n.
KV_EXPORT int32_t bhSegOut(const double* segments, int32_t n, double* out, int32_t capacity, int32_t* outWords);

// Cuts the openings of the owner's attachment children out of a 2D stream
// (replaced in place, capacity words). 0 something was cut; -1 nothing;
// callee code x 1000 + 3 read, + 4 Boolean failure.
KV_EXPORT int32_t bhmhh(int32_t owner, double* stream, int32_t capacity, int32_t* words);

// Links the owner, as attachment child, to every element owner whose
// opening touches the stream (box: the element's 6 view-box floats). 0;
// callee code x 1000 + 6 read, + 7 touch test.
KV_EXPORT int32_t bhpchk(int32_t owner, int32_t figure, const double* stream, int32_t words, const float* box);

KV_END_C

#ifdef __cplusplus
// The wall mark of each layer row the driver put in the box buffer (a row
// whose layer name begins with "壁" in a plan view), and of each element
// record whose figure the wall commands made (in any view): the second stage
// cuts openings out of the walls' figures, and the first leaves an opening
// and the wall it stands in unhidden by each other.
struct BzRowTable {
    void clear()
    {
        walls.clear();
        wallElements.clear();
    }
    void mark(int32_t row, bool wall);
    bool wall(int32_t row) const;
    void markWallElement(int32_t record);
    bool wallElement(int32_t record) const;
    std::vector<int32_t> walls;         // sorted
    std::vector<int32_t> wallElements;  // sorted
};
// The table of the current pass.
BzRowTable& bzRowTable();
#endif
