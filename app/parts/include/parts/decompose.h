// Part programs run for the display and for decomposition: the part's
// parameters as the variables of a local level of the command language
// around the fittings' run of its view text.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// Runs the part's program for a view function inside a local level: the
// part's parameter record (when it has one) loaded as its variables, values
// (count 32-bit words, null or 0: none) replacing the stored ones, then the
// fittings' run into out (*length words, *viewUsed the view drawn for).
// What it opened is closed on every way out, and declarations are common
// again unless they were local on entry. 0; 1 out too small; 11 no local
// declarations; 12 no level opened; 6 the parameters not loaded; 7 the
// program failed (its status in azerr); 3 the level not closed; 4 the
// declarations not made common again.
KV_EXPORT int32_t abRunPartProgramLocal(const int32_t* values, int32_t count, int32_t part, int32_t mode,
                                        int32_t* viewUsed, double* out, int32_t capacity, int32_t* length);

// The part a program is shown for: the record itself when it is a part,
// else the part its element, point or option member or owner places; 0.
KV_EXPORT int32_t abProgramPartOf(int32_t record);

// The display records of a program primitive from its parameter words (the
// placement's stored values, two 32-bit words an 8-byte word) for the part
// the element places. 0 with *written; 1 out too small; 2 no part; the
// runner's failure or the program's status otherwise (*written 0).
KV_EXPORT int32_t abProgramPrimitive(const double* parameters, int32_t words, int32_t element, int32_t viewFunc,
                                     double* out, int32_t capacity, int32_t* written);

// The part program of a program primitive (its stream of n words: the
// header, then the stored values) run for the part the figure belongs to.
// 0 with *len and *reprView; as abProgramPrimitive otherwise.
KV_EXPORT int32_t abRunPartProgram(const double* words, int32_t n, int32_t figure, int32_t viewFunc, int32_t* reprView,
                                   double* out, int32_t capacity, int32_t* len);

KV_END_C

KV_BEGIN_C

// Command 107 (and 116 with floor mapping off): placements are picked and
// each pick cycle decomposed in one undo step "部品分解". 0 after an empty
// pick; the pick's end code; azerr 108 no work buffer, 130 the new elements
// could not be announced, 150 the placements could not be deleted.
KV_EXPORT int32_t ABYJIT(void);
// The placements (figures or their elements) turned into elements of the
// current layer and group of their kind: abyjin in target mode -1.
KV_EXPORT int32_t abDecompose(const int32_t* ids, int32_t count, int32_t* newIds, int32_t capacity, int32_t* newCount);
// Appends the element records made for the listed placements to newIds.
// Only placements (point and option members) make elements; anything else is
// passed over. 0; 99 interrupted; 101 newIds full; 103 an expansion failed;
// 150 a record or cell could not be made; 170 a figure could not be read or
// written; nothing made stays behind on a failure.
KV_EXPORT int32_t abyjin(int32_t targetMode, const int32_t* ids, int32_t count, int32_t* newIds, int32_t capacity,
                         int32_t* newCount);
// The elements of the records the part contains, placed by the 3x4 matrix
// (rows the images of the part's axes, then the origin) into the target
// kind (1 sheet, 2 drawing, 3 model) and group. mode 1: the matrix scales
// unevenly and figures with sizes are expanded first. Appends to newIds.
KV_EXPORT int32_t abyjinContained(int32_t part, int32_t kind, int32_t group, const double* matrix, int32_t mode,
                                  int32_t* newIds, int32_t capacity, int32_t* newCount);
// The layer of kind the element goes to by its layer's name: into the model
// a name loses a leading "ST", elsewhere gains one (cut to 40 bytes at a
// whole character); made when missing. 0 with *layer; 2 no layer.
KV_EXPORT int32_t abMoveToNamedLayer(int32_t kind, int32_t element, int32_t* layer);

// The floor table of the part being decomposed: its floor levels (relation
// 30: a name, the level frame and the floor height). 0 built; -1 the part
// has none (azerr -1); 2 no memory (nothing kept). One table at a time.
KV_EXPORT int32_t abLevelTableBuild(int32_t part);
KV_EXPORT void abLevelTableFree(void);
// Matches the table's levels to the model groups at the heights the
// placement (figure) puts them: *flags bit 1 a level found no group, bit 2
// a group's frame differs from the placed level's. 0; 2 no work memory; 3 a
// model group lacks its frame or floor record; 4 a frame is no coordinate
// system.
KV_EXPORT int32_t abMatchPartLevels(int32_t placement, int32_t* flags);
// The model group a contained element goes to under floor mapping: the
// group of its level (0 without a table). 0; 6 its level is not the
// table's, or two levels of one name.
KV_EXPORT int32_t abLevelGroupOf(int32_t element, int32_t* group);

KV_END_C

namespace kv::parts {
// Where the decomposition's questions (789, 790) go (tests): null, a
// message box; the answer 1 yes.
using DecomposeQuestions = int32_t (*)(int32_t number);
void setDecomposeQuestions(DecomposeQuestions sink);
}  // namespace kv::parts
