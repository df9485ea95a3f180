// Part content made from elements of the drawing and the placement element
// that puts a part into the drawing: the elements expressed in the part's
// frame and attached to it (each element, or one merged figure), the look
// their layer-group cells gave them, the coordinate systems they were drawn
// on, the point member (code 100, 2D 10100) that replaces them, and the
// redisplay of every placed copy after a part's content changed. Statuses
// are also left in azerr.
#pragma once
#include <cstdint>
#include <vector>

#include "hlwaz/export.h"

namespace kv::parts {

// Storage kinds of part content.
inline constexpr int32_t kEachElement = 1;   // every element attached ("付属子")
inline constexpr int32_t kMergedFigure = 2;  // one figure of them all ("図形子")

// Placement values: the frame (origin, X, Y and Z axes) then the three scale factors.
inline constexpr int32_t kPlacementValueCount = 15;
inline constexpr int32_t kPlacementWords = 17;
inline constexpr int32_t kPlacementWords2D = 10;
inline constexpr int32_t kMaxParamWords = 5000;
// More elements than this show the progress window.
inline constexpr int32_t kQuietElements = 50;

// The parts and placements abyrdp redisplays for the parts: each part, then
// the placements that use it inside other parts, those parts' in turn.
std::vector<int32_t> placementsToRedisplay(const int32_t* parts, int32_t count);

}  // namespace kv::parts

KV_BEGIN_C

// 1: registered elements are replaced by a placement of the new part; 0
// (the start) they stay and the part holds copies.
KV_EXPORT extern int32_t abMakeIntoPart;

// Stores the elements as the part's content in its frame (12 doubles in the
// current coordinate system), storage kind 1 or 2, in one undo step of its
// own (nested in the caller's) that a failure rolls back, the drawing and
// the part as before. 0; 13 a set or a reference leaves the list; 11 too
// many records; 99 interrupted; the stage's status x 1000 plus 2 (copy), 3
// (cell attributes), 4 (old content), 5 (old merged figure), 6 (coordinate
// systems, or reading for the merged figure), 7 (writing it), 8 (its
// references), 10 (placement), 12 (the elements not taken from the
// drawing). abCurrentPart is the part afterwards.
KV_EXPORT int32_t abycrz(int32_t part, int32_t kind, const int32_t* keys, int32_t count, const double* frame);
// Writes the attributes the source elements inherited from their cells into
// the figures of the stored elements (parallel lists). 0; 6 no work memory;
// code x 1000 plus 1 (cell attributes or a figure unreadable), 2 (a figure
// not written), 3 (the attribute stack not saved).
KV_EXPORT int32_t ABYZCP(const int32_t* sources, int32_t count, const int32_t* stored);
// Keeps, when the elements lie on more than one coordinate system, one
// named record a system ("部品属性" of the part) holding it in the part frame
// with its attribute value, and links each stored element to its own. 0; 1
// no work memory; 2 a record not made; 3 a system missing; 4 not a system.
KV_EXPORT int32_t abKeepFrames(int32_t part, const double* frame, const int32_t* sources, int32_t count,
                               const int32_t* stored);
// While abMakeIntoPart is on: a placement of the current part filed in the
// current cell, *element its element record. 0; status x 1000 plus 1 (the
// placement) or 2 (the cell or the notice).
KV_EXPORT int32_t abShowPlacement(const double* values, int32_t* element);
// The placement stream of the current part (8-byte words, *length). 0; 1
// capacity below 17 (10 in slot 4); 2 the parameter words do not fit or a
// part of the parts-database file not copied in; 3 such a part found in
// neither kind; 4 no current part.
KV_EXPORT int32_t abBuildPlacement(const double* values, double* buffer, int32_t capacity, int32_t* length);
// The placement stored as a new figure, *figure it and *part the part. 0,
// the build's status, or 10 + the store's.
KV_EXPORT int32_t abPlacementElement(const double* values, int32_t* figure, int32_t* part);
// A new figure holding one part-instance element: the part, a count and
// the placement values (15 for kind 1, code 100; 8 otherwise, code 10100).
// 0; 1 the figure is not stored.
KV_EXPORT int32_t abWritePartInstance(int32_t kind, int32_t part, const double* values, int32_t count, int32_t* figure);
KV_EXPORT int32_t abWritePartInstance3D(int32_t part, const double* values, int32_t count, int32_t* figure);
// Whether a placement element record places the part in a way the redisplay follows.
KV_EXPORT int32_t abPlacementUsesPart(int32_t placement, int32_t part);
// Redisplays the parts and every placed copy of them. 0; 2 no work memory.
KV_EXPORT int32_t abyrdp(const int32_t* parts, int32_t count);
KV_EXPORT int32_t abRedisplayPart(int32_t part);

KV_END_C
