// View masks: outlines on the sheet layer "ST.非表示枠" inside which a
// view's synonym window shows nothing of the model. A mask is an entry of
// the layer's cell on the sheet whose figure is one 2D closed polyline,
// linked to its view (view relation 8, mask relation 7). Faces drawn on the
// sheet become masks; the three sheet commands create, delete and reshape
// them; b0select picks figures with the pick-mode menu "selectEX".
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The interactive commands on the current sheet window (window, event set
// to 0 and -1 on entry). Create: 0 ended by the user; 1 event 999; 2 no
// view; 9 point input failed. Delete and edit: 0; 1 event 999; 2 no mask
// (after the message); 9 point input failed.
KV_EXPORT int32_t cwSynMskCreate(int32_t* window, int32_t* event);
KV_EXPORT int32_t cwSynMskDelete(int32_t* window, int32_t* event);
KV_EXPORT int32_t cwSynMskEdit(int32_t* window, int32_t* event);

// Picks figures into list (at most max, *count in and out): 0 done; 1 the
// list is full (or *count is not below max); 3 no work memory; 4 the pick
// input failed. Event -1 when confirmed (Enter, double click).
KV_EXPORT int32_t b0select(int32_t* window, int32_t* event, int32_t* list, int32_t max, int32_t* count);

// A mask face is a stream of words 8-byte words whose first element is a
// 2D face (code 10026) and whose next word heads a 2D closed polyline
// (10008) of at least three points, both inside the words.
// The face's outline becomes a mask of view: 0; 2 not a mask face; 3 no
// "ST.非表示枠" layer; 4 no cell; 5 outline not stored; 6 window clipping
// failed; 7 change notice failed.
KV_EXPORT int32_t cwMaskFromFace(int32_t view, const double* stream, int32_t words, int32_t* mask);
// Deletes a mask with a change notice, its view's clipping rebuilt: 0; 2
// the mask has no view; 3 the deletion failed.
KV_EXPORT int32_t cwMaskDelete(int32_t mask);
// The first of n masks whose outline contains the point (x, y) or passes
// through it (*index -1 none); with capacity above 0 its outline stream
// copied to out (*words). 0; 1 the outline does not fit. A mask without a
// closed 2D polyline inside what was read is skipped.
KV_EXPORT int32_t cwMaskAtPoint(const int32_t* masks, int32_t n, const double* point, int32_t* index, double* out,
                                int32_t capacity, int32_t* words);
// The mask's outline written from a mask face: 0; 2 not a mask face, no
// figure or no view; 4 the outline cannot be written.
KV_EXPORT int32_t cwMaskReshape(int32_t mask, const double* stream, int32_t words);

KV_END_C

#ifdef __cplusplus
namespace kv::layers {
// The outline of a mask face: its polyline's first word and its length in
// words (header included); false when stream is no mask face.
bool maskFaceOutline(const double* stream, int32_t words, int32_t* first, int32_t* length);
// The same of a bare closed 2D polyline, the form a mask's figure is stored in.
bool maskOutline(const double* stream, int32_t words, int32_t* first, int32_t* length);
void resetViewMasks();
}  // namespace kv::layers
#endif
