// Member display levels and the member display decision: the attribute
// overrides read by number.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The number of member levels open (the depth of the member level stack).
KV_EXPORT int32_t aoMemberDepth(void);
// The placement frame (12 doubles: origin, X, Y, Z) of the member being
// delivered: read and set.
KV_EXPORT void aoGetMemberPlaceFrame(double* frame);
KV_EXPORT void aoSetMemberPlaceFrame(const double* frame);
// 3: records are placed record by record (the outermost member is 3D);
// else by the matrix transform.
KV_EXPORT int32_t aoGetPlaceTransformMode(void);
KV_EXPORT void aoSetPlaceTransformMode(int32_t mode);

// Places display records by a frame: directly for an unscaled or evenly
// scaled frame at member depth 1 or less, else expanded into primitives
// first and repaired (face order under mirroring, normals, hatch spacing,
// text size). records holds *words words of capacity. 0; 1 the expansion
// ran out of room; s x 1000 + 12 the transform, + 14 the expansion failed.
KV_EXPORT int32_t aotr(const double* frame, double* records, int32_t capacity, int32_t* words);
// Point members whose part is a hatching part replaced by the part's figure
// placed by the member. 0; 1 no room; 2 a member that is not a hatching
// part or cannot be read whole; 3 more than 20 nested sets; after 2 and 3
// out holds the source unchanged and *written = nWords.
KV_EXPORT int32_t aoHatchPartExpand(const double* source, int32_t nWords, double* out, int32_t capacity,
                                    int32_t* written);

// Reads attribute override number (its records, 8-byte words) into buf: 0
// with *nWords; 1 (azerr 1) it holds more than capacity words; 2 (azerr 2)
// number < 1 or no such override.
KV_EXPORT int32_t aoReadIdxData(int32_t number, double* buf, int32_t capacity, int32_t* nWords);

// Whether element rec (top: the element being displayed, negative none) is
// shown in window w as one ordinary element or through its members: sets
// the member flags word (0, or 0x20 for a member kind, + 0x1000 when not
// shown as one element), the show mode (1 ordinary, 0 through members) and
// the member dimension word (3 when a member test gives 0).
KV_EXPORT void aoMemberShowMode(int32_t w, int32_t top, int32_t rec);
KV_EXPORT int32_t aoMemberFlags(void);
KV_EXPORT int32_t aoShowMode(void);
KV_EXPORT int32_t aoMemberDim(void);
// 1 a cut structure is shown as one element, 0 through its members.
KV_EXPORT int32_t aoCutShowCheck(int32_t rec);
// Enters in window w's element index the part groups owning the parts that
// a member figure refers to. 0 (also for other kinds); 1 the work list
// cannot grow; a part key listing's error unchanged.
KV_EXPORT int32_t aorbal(int32_t w, int32_t fig);

// Keeps the identifiers that follow an option member's nested point member
// for level L (none for other elements). 0; 2 (azerr 2) the store cannot
// grow; 9 (azerr 9) the identifiers run past the element.
KV_EXPORT int32_t aoOptMemberPush(int32_t level, const double* member);
// Gives back level L's identifiers.
KV_EXPORT void aoOptMemberPop(int32_t level);
// The identifiers kept for level L (*count of them); null when none.
KV_EXPORT const int32_t* aoOptMemberIds(int32_t level, int32_t* count);
// 1 when a cut structure gets two member levels: its part has 10 or more
// part keys (or more than the listing gives), or a key whose figure is not
// a figure-information composite; else 0.
KV_EXPORT int32_t aoCutNeedsLevel(const double* cut);

KV_END_C
