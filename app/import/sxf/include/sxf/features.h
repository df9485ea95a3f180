// SXF features into 2D element streams: the dispatch by kind name, the
// attribute frame every converter shares, and the point and curve
// converters. Streams are 8-byte words in a caller's buffer of a capacity
// in words; nothing is written past it.
#pragma once
#include <cstdint>

namespace kv::sxf {

// One entry of the dispatch: a kind name the library hands out, the code
// a failure of it reports, and whether its stream is brought to the
// drawing unit afterwards.
using SxfConverter = int32_t (*)(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);
struct SxfFeatureKind {
    const char* name;
    SxfConverter convert;  // null: the kind's converter is not part of this library yet
    int32_t failureCode;
    bool scaled;
};
inline constexpr int32_t kSxfUnknownKind = 29;

// Table searches of bkiAttr's line-type and width lookups since the last
// library reset (the lookups remember their last answer).
int64_t bkiAttrSearches();

}  // namespace kv::sxf

extern "C" {

// The feature of kind name (as the library names it) into stream: 0 with
// *written words (scaled by 1 / the import's unit divisor but for the fill
// areas) and *cell the layer cell of its layer (0 when unknown), or the
// kind's failure code (29 an unknown kind), also in azerr, logged and kept
// as stage code 3; the stream is then undefined.
int32_t bkiFeature(const char* kind, const void* record, int32_t* cell, double* stream, int32_t capacity,
                   int32_t* written);

// The attribute elements of a colour, line-type and width number (0: none)
// at position: 0 with *written words, 1 no room, 9 a number missing from
// its table.
int32_t bkiAttr(int32_t colour, int32_t lineType, int32_t width, double* position, int32_t capacity, int32_t* written);

// The converters: (record, out layer cell, stream, capacity, out words) ->
// 0, 1 no room, 2 the attributes failed, 3 a point count beyond its list.
int32_t bkiPoint(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);
int32_t bkiLine(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);
int32_t bkiPoly(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);
int32_t bkiCircle(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);
int32_t bkiArc(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);
int32_t bkiEllipse(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);
int32_t bkiEllArc(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);
int32_t bkiSpline(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);

// The marker kind of an SXF marker code (rotated: the angle is over 90
// degrees). 0.
int32_t bkiMarkerKind(int32_t code, int32_t rotated, int32_t* kind);
}
