// The shape-list dispatch: faces, polyfaces, sets, meshes, surfaces,
// attributes and texts of a shape list expanded into primitive records
// (agpln3 for 3D, agpln2 for the 2D forms, code + 10000), and the table of
// the generators it hands surface elements to.
//
// Shape lists come from drawings: a count running past the list or past its
// polyface, a face whose outline runs past it or lacks its normal, a
// bracket longer than its level give 5 and nothing is read outside.
// Statuses, also in azerr: 1 the output is full (the caller grows it and
// calls again), 2 an eleventh open polyface or the attribute stack full at a
// face, 5 as above, a text of layout 2 or a 2D code below 1, 10 no work
// buffer in outline mode; a generator's, a converter's, the text's or the
// face check's status passes through. Output written before a failure is
// not rolled back. Options 8 and the attribute depth are as on entry on
// every exit; option 2 is left at 2 after the generators that set it.
#pragma once
#include <stdint.h>
#include "graphics/generators.h"
#include "hlwaz/export.h"

#ifdef __cplusplus
#include <array>
#include <vector>
#include "hlwaz/latebound.h"
#endif

// The generators the dispatchers call, filled by their owners; an empty
// entry writes nothing and returns 5. agsbz and agsMesh64 take the
// element's length too. The ruled, sweep, revolution, axis-fixed and
// rotating sweeps and the mesh faces are the engine's own generators
// (AgGenerators), which the dispatchers call too.
struct ShapeGenerators {
    AgGen agsmr, agshim, agswim, agsSectionFace, agsgfsv, agsVertexList;
    AgGenN agsbz, agsMesh64;
    AgGen agfRuledOutline, agfSweepSurface, agfsr, agfsmj, agfbov, agfswim, agfsgfsv;
};

KV_BEGIN_C

// words: the list's length in words; capacity and *written in words.
KV_EXPORT int32_t agpln3(const double* words, int32_t length, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agpln2(const double* words, int32_t length, double* out, int32_t capacity, int32_t* written);
// Installs agpln3 and agpln2 into the engine's generator table.
KV_EXPORT void agStartSolidGenerators(void);

KV_END_C

#ifdef __cplusplus
// The class of each 3D code 0-218 (entry 0 never read): 0 dropped, 2
// copied, 35 set, 38 polyface, 47 text, 70 attribute, 71 bracket, 25
// face, otherwise the generator of that class.
extern const std::array<uint8_t, 219> ShapeClassTable;

// Installs the entries (null ones, or a null table, take the defaults).
void agSetShapeGenerators(const ShapeGenerators* generators);
const ShapeGenerators& agShapeGenerators();
KV_LATE_TABLE_OF(ShapeGenerators);
#endif
