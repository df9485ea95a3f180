// Texture references of figures: the ids of their texture records (82)
// rewritten through a table and the links of element records to the
// textures their figures use (element relation 21, texture relation 20).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C
// 1 when the record is a member of the class "テクスチャー" (the whole
// trimmed class name; a prefix does not count).
KV_EXPORT int32_t bcIsTexRecord(int32_t record);
// The texture records of a stream rewritten in place: an id found in old
// (the last entry first) becomes the new id of that entry.
KV_EXPORT void bcRelinkTexIds(int64_t* stream, int32_t words, const int32_t* oldIds, const int32_t* newIds,
                              int32_t table);
// The figures' texture ids rewritten through the table. 0, 1 (azerr 1) the
// first figure not read or written; those before keep their new ids.
KV_EXPORT int32_t bctkch(const int32_t* figures, int32_t count, const int32_t* oldIds, const int32_t* newIds,
                         int32_t table);
// The element links of each figure made to match the textures its stream
// uses; links to records outside the library stay. 0, 1 (azerr 1).
KV_EXPORT int32_t bctkln(const int32_t* figures, int32_t count);
// The placement of the first texture-coordinate record (83) of attrs
// derived from the figure's largest face (order 0: face frame first), with
// the texture's size measured on the face when fitting. 0 (also when there
// is nothing to do); 1 no memory; 2 an expansion or member failed; 3 a face
// of a format that cannot be measured. attrs only changes on success.
KV_EXPORT int32_t bctzch(int32_t order, int32_t* attrs, int32_t attrWords, const double* figure, int32_t figureWords);
KV_EXPORT int32_t bcTexMapCoords(int32_t* attrs, int32_t attrWords, const double* figure, int32_t figureWords);
KV_EXPORT int32_t bcTexMapCoordsB(int32_t* attrs, int32_t attrWords, const double* figure, int32_t figureWords);
// The fit switch of the mapping: 0 none, 1 fit, negative one pending fit.
KV_EXPORT int32_t* bcTexFitMode(void);
KV_END_C
