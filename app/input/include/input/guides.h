// Guide figures of the auxiliary lines: the registry of the shown figures,
// their erasers by kind and their builders; the switches, reference slots
// and values they read.
//
// Invariants
//  - Every figure a builder shows is registered; when the registry is full
//    the figure is taken down again, so none is left on screen unerasable.
//  - An erased figure is gone from the snap buffer and the picked keys.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

// Registry kinds: 0 a reference's own display; -1/1 horizontal and vertical
// lines (input point / reference ends); -2/2 perpendicular and parallel
// through the point / perpendiculars at the ends; -3/3 tangents from the
// point / common tangents; 4 the length circle; 5 parallels at a distance;
// 6 lines at an angle; 7 division points.
constexpr int32_t kGuideCapacity = 40;
constexpr int32_t kGuideKinds = 7;
constexpr int32_t kSlotFigureWords = 20;

struct GuideRefSlots {
    int32_t order[2] = {};  // slot numbers in order of use, 0 empty
    int32_t key[2] = {};    // element key per slot, 0 free
    // The record the key's default relation leads to, read when the slot
    // is taken: a delete is announced after its records are gone.
    int32_t owner[2] = {};
    double figure[2][kSlotFigureWords] = {};  // the slot's record (work frame)
};
// Whether references are taken with Ctrl rather than by hovering is the
// view settings' bwAuxLineMode (1 Ctrl).
struct AuxLineState {
    int32_t hoverCount = 0, hoverKey = 0;
    double hoverSegment[7] = {};
    double length = 5000, distance = 5000, angle = 45;
    int32_t divisions = 5;
};

GuideRefSlots& aqGuideRefSlots();
AuxLineState& aqAuxLineState();
// GuideModes: the switches of kinds 1-7 (index kind - 1).
int32_t* aqGuideModes();

KV_BEGIN_C

// ---- registry ----
KV_EXPORT int32_t aqGuideRegister(int32_t slot, int32_t id, int32_t kind);
KV_EXPORT void aqGuideTake(int32_t slot, int32_t kind, int32_t* ids, int32_t capacity, int32_t* count);
KV_EXPORT int32_t aqIsNotGuide(int32_t id);
KV_EXPORT void aqGuideDropFromSnap(const int32_t* ids, int32_t n, int32_t* keys, int32_t* keyCount);
KV_EXPORT void aqGuideErase(int32_t kind, int32_t slot, int32_t* keys, int32_t* keyCount);
// Entry (1-based): its figure id and kind; 0, 1 no such entry. Its figure
// (the stream shown); 0, 2 not kept.
KV_EXPORT int32_t aqGuideEntry(int32_t entry, int32_t* id, int32_t* kind);
KV_EXPORT int32_t aqGuideFigure(int32_t entry, double* out, int32_t room, int32_t* words);
KV_EXPORT int32_t aqGuideCount(void);

// ---- erasers (slot 1, 2, or 0 every occupied slot) ----
KV_EXPORT void aqGuideEraseRefs(int32_t slot, int32_t* keys, int32_t* keyCount);
KV_EXPORT void aqGuideEraseHV1(int32_t slot, int32_t* keys, int32_t* keyCount);
KV_EXPORT void aqGuideEraseHV2(int32_t slot, int32_t* keys, int32_t* keyCount);
KV_EXPORT void aqGuideEraseTangents(int32_t slot, int32_t* keys, int32_t* keyCount);
KV_EXPORT void aqGuideEraseLength(int32_t slot, int32_t* keys, int32_t* keyCount);
KV_EXPORT void aqGuideEraseParallel(int32_t slot, int32_t* keys, int32_t* keyCount);
KV_EXPORT void aqGuideEraseAngle(int32_t slot, int32_t* keys, int32_t* keyCount);
KV_EXPORT void aqGuideEraseDivide(int32_t slot, int32_t* keys, int32_t* keyCount);

// ---- builders: 0, or azerr 1 display refused, 2 kernel failed, 3 unusable
// reference, 4 common tangents not computable ----
KV_EXPORT int32_t aqGuideHV1(int32_t window, int32_t slot);
KV_EXPORT int32_t aqGuideHV1AtPoint(int32_t window, const double* point, int32_t* keys, int32_t* keyCount);
KV_EXPORT int32_t aqGuideHV2(int32_t window, int32_t slot);
KV_EXPORT int32_t aqGuideHV2AtPoint(int32_t window, const double* point, int32_t* keys, int32_t* keyCount);
KV_EXPORT int32_t aqGuideTangent(int32_t window, int32_t slot);
KV_EXPORT int32_t aqGuideTangentAtPoint(const double* point, int32_t* keys, int32_t* keyCount);
KV_EXPORT int32_t aqGuideLength(int32_t window, int32_t spare, const double* point);
KV_EXPORT int32_t aqGuideParallel(int32_t window, int32_t slot);
KV_EXPORT int32_t aqGuideAngle(int32_t window, int32_t slot);
KV_EXPORT int32_t aqGuideDivide(int32_t window, int32_t slot);

// ---- release of references to deleted elements (mode 1 temporary keys,
// 2 record ids) ----
KV_EXPORT void aqAuxRefRelease(int32_t mode, const int32_t* list, int32_t n);
KV_EXPORT void aqAuxRefReleaseTemp(const int32_t* keys, int32_t n);
KV_EXPORT void aqAuxRefReleaseDb(const int32_t* ids, int32_t n);
KV_EXPORT void aqRefElemsDeleted(const int32_t* ids, int32_t n);
// Element keys whose figures were moved or changed: a slot whose element
// belongs to one of them is freed (as aqAuxRefReleaseDb).
KV_EXPORT void aqRefElemsChanged(const int32_t* keys, int32_t n);
// Slot 1 or 2 takes element key (0 frees it), with the record it belongs to.
KV_EXPORT void aqGuideRefHold(int32_t slot, int32_t key);

KV_END_C

KV_BEGIN_C
// Switches guide kind 1-7 (value 0 off, 1 on, -1 toggle); *state the
// switch before the call (0 for another kind, which changes nothing).
// Asking for the present state changes nothing.
KV_EXPORT void aqAuxLineKind(int32_t kind, int32_t value, int32_t* state);
// The guides after a point accepted in view window `window`.
KV_EXPORT void aqGuidesAtClick(int32_t window, const double* point, int32_t* keys, int32_t* keyCount);
// The length circle again at a point (a snap on an end point, a grid point
// or an intersection off a length circle).
KV_EXPORT void aqGuideLengthAt(int32_t window, const double* point);
KV_END_C

KV_BEGIN_C
// Reference acquisition from the elements under the cursor (their records
// in the snap buffer): 0; 4 no slot could be chosen.
KV_EXPORT int32_t aqAuxAcquire(int32_t source, const double* point, int32_t event, const int32_t* keys,
                               int32_t count);
// The displays of a slot's reference: its infinite line, the rest of its
// arc's circle (kind 0), the division points of a curve (kind 7).
KV_EXPORT int32_t aqAuxShowLine(int32_t slot);
KV_EXPORT int32_t aqAuxShowArc(int32_t slot);
KV_EXPORT int32_t aqAuxShowDivide(int32_t slot, const double* element);
KV_END_C

constexpr int32_t kAuxPanelWindow = 49;

KV_BEGIN_C
// Opens and fills the values panel while any of kinds 4-7 is on, closes it
// when none is. 0; 2 (azerr 2) when it cannot be opened or shown.
KV_EXPORT int32_t aqAuxPanelShow(int32_t kind);
KV_EXPORT void aqAuxPanelClose(void);
// The panel's events: 0 consumed; 1 (azerr 1) a value stored whose kind
// was off: its item is run and the event becomes 999; 2 another source.
KV_EXPORT int32_t aphhip(int32_t* source, int32_t* event, double* point);
// The length circles shown again with the current length about their
// centres.
KV_EXPORT void aqLengthGuideResize(int32_t window);
// A typed value of panel field 1-4 checked and reduced (the angle to its
// absolute value below 180): 0 and *value, 1 refused.
KV_EXPORT int32_t aqAuxValueCheck(int32_t field, double* value);
KV_END_C
