// Replacing placed parts: what kind of part a placement places.
#pragma once
#include <cstdint>
#include <vector>

#include "hlwaz/export.h"

KV_BEGIN_C

// The part's parameter record (its first on relation 11) with its data
// words 1, 2, 3, 4, 6 and 8. 0; 1 the part has none; 2 its first 8 data
// words are not there.
KV_EXPORT int32_t abGetParamHeader(int32_t part, int32_t* record, int32_t* w1, int32_t* w2, int32_t* w3, int32_t* w4,
                                   int32_t* w6, int32_t* w8);
// Whether part b may replace the placements of part a: 4 both ordinary, 0
// both parametric with the same parameter definitions; it may not: 1 the
// definitions differ (or a parameter record cannot be read), 2 an ordinary
// part by a parametric one, 3 the other way, 6 no work buffer.
KV_EXPORT int32_t ABBUFU(int32_t a, int32_t b);
// kind 1 abPlacedPartParametric, 2 abIsParametricPart, 3
// abPlacementNeedsOwnDisplay, of the record (an element, or for kind 2 the
// part).
KV_EXPORT int32_t abPartKindOf(int32_t kind, int32_t record);
// -1 when a figure of the element is not a point member (or an option
// member wrapping one); 1 when the part it places has a parameter record;
// else 0.
KV_EXPORT int32_t abPlacedPartParametric(int32_t element);
// 1 for a part with a parameter record and no figure-parameter list.
KV_EXPORT int32_t abIsParametricPart(int32_t part);
// 1 when each placement of the part the element places draws its own
// values rather than a display shared by the part's placements: a
// parametric or figure-parameter part, a part whose type field 2 has bit 0
// set, a point member carrying its values (from its word 37). The element
// may also be given by its point member figure.
KV_EXPORT int32_t abPlacementNeedsOwnDisplay(int32_t element);

// Picks placements with the element pick loop until Enter, a double click,
// a close or an event of another window (left in *source and *event for
// the caller). flags: 1 the picks as element records; accepted placements 2
// point and option members of plain parts, 4 of parametric parts, 8 line
// members, 16 pitch members, 32 set members, 64 cut structures. A click
// starts a new selection; with Shift it toggles, a box with Shift only adds.
// The list (capacity) sorted by id, *count of them; the highlight is
// cleared at the end. 0 done; 1 ended (999); 2 cancelled; 99 the list is
// full; 108 no work buffer.
KV_EXPORT int32_t abysen(int32_t* source, int32_t* event, int32_t flags, int32_t* list, int32_t capacity,
                         int32_t* count);
// abysen where the caller needs no event back.
KV_EXPORT int32_t abSelectParts(int32_t flags, int32_t* list, int32_t capacity, int32_t* count);
// The replace command: mode 0 point and option members (command 108), 1
// line members (111), 2 pitch members (112). Placements are picked, a part
// chosen in the parts list replaces the one each places, where it fits
// (ABBUFU), one undo step "部品置換" each time; the picks stay for the next
// part. 0, or azerr: 108 no work buffer, 130 the change notice failed.
KV_EXPORT int32_t abYOKI(int32_t mode);

KV_END_C

namespace kv::parts {

// What abysen picks with: the pick loop, the Shift key and a view
// window's kind (1 sheet, 2 drawing, 3 and 4 model). Null: the real ones.
struct PickHooks {
    int32_t (*pick)(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count);
    int32_t (*shiftDown)();
    int32_t (*windowKind)(int32_t window);
};
void setPickHooks(const PickHooks* hooks);

// Gives the placements the new part where it may replace theirs: the point
// member's part word (mode 0 the pick itself, modes 1 and 2 the member
// the line or pitch member places) and the element's relation-21 link.
// Option members are passed over. The elements of the picks (other than
// option members) are appended to *touched once each. The count changed.
int32_t replacePlacements(int32_t mode, int32_t part, const int32_t* picks, int32_t count,
                          std::vector<int32_t>* touched);

}  // namespace kv::parts
