// Member display levels and the member display decision: the attribute
// overrides read by number.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

#ifdef __cplusplus
namespace kvview {
// Pops member levels back to the depth found at construction, so that a
// failing caller leaves no level open.
class MemberLevelGuard {
public:
    MemberLevelGuard();
    ~MemberLevelGuard();
    MemberLevelGuard(const MemberLevelGuard&) = delete;
    MemberLevelGuard& operator=(const MemberLevelGuard&) = delete;
    // Keeps the levels pushed since construction open.
    void release() { keep_ = true; }

private:
    int32_t depth_;
    bool keep_ = false;
};
}  // namespace kvview
#endif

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
// The work frame (in the world system) that open level L found when it was
// pushed, before its own placement: 0; 1 no such open level.
KV_EXPORT int32_t aoMemberLevelFrame(int32_t level, double* frame);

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

// Opens a member level for the member that follows the leading attribute
// records of s (n words): placement as the figure store's work frame,
// parameter values, the view representation, the figures to show (part
// figures or the member's expansion). *viewFunc is the view function for
// the representation lookup (replaced when the member forces one);
// *attrWords the leading words entered as an attribute level. 0; 20 the
// stack is full (nothing pushed); 2 no member after the attributes, or
// more than 1,000,000 figures listed or cut items repeated; s x 1000 + 11
// the attributes cannot be entered; 26 no work buffer, or an expansion
// that does not fit 2,560,000 words; 27 the expansion failed; s x 1053 the
// part key listing failed. After any error but 20 the level stays pushed
// and the caller pops it.
KV_EXPORT int32_t aoppsh(const double* s, int32_t n, int32_t* viewFunc, int32_t reserved, int32_t* attrWords);
// Closes the top level and undoes what its push set up. 0; 1 the bottom
// level was popped; 2 (azerr 2) no level is open.
KV_EXPORT int32_t aoMemberPop(void);
// Pops levels down to depth level; at 0 the parameter stack, the option-id
// store, the line-member frame and the placement mode start afresh.
KV_EXPORT void aoMemberPopTo(int32_t level);
// Every member level popped with what it held.
KV_EXPORT void aoReleaseTempRecs(void);
// The display-set identifier word (non-zero: part groups are registered).
KV_EXPORT void aoSetDispSetId(int32_t value);
KV_EXPORT int32_t aoGetDispSetId(void);
// The figures listed for level L: *count > 0 part figure ids (returned),
// < 0 expansion results (read them with aoMemberTempFigure), 0 none.
KV_EXPORT const int32_t* aoMemberFigures(int32_t level, int32_t* count);
// Expansion result i (0-based) of level L, *nWords its words; null when none.
KV_EXPORT const double* aoMemberTempFigure(int32_t level, int32_t i, int32_t* nWords);
// Level L's member code (negated for the first level of a split cut), its
// sign word, its attribute words and its member copy (*nWords words).
KV_EXPORT int32_t aoMemberLevelCode(int32_t level);
KV_EXPORT int32_t aoMemberLevelSign(int32_t level);
KV_EXPORT const double* aoMemberLevelCopy(int32_t level, int32_t* nWords);
// The view function the current level is shown in (0 none), the figure
// whose display is being built, and the top-level flags word (0x100000 an
// option member or parameter values were met).
KV_EXPORT int32_t aoGetMemberViewFunc(void);
KV_EXPORT void aoSetMemberViewFunc(int32_t f);
KV_EXPORT int32_t aoGetDispFigure(void);
KV_EXPORT void aoSetDispFigure(int32_t figure);
KV_EXPORT int32_t aoGetMemberTopFlags(void);
KV_EXPORT void aoSetMemberTopFlags(int32_t flags);
// The accumulated line-member frame (identity when none is open).
KV_EXPORT void aoGetLineMemberFrame(double* frame);

KV_END_C
