// Shadows: the offset by which a shadow is lifted off the face it falls on
// (kept with the settings as record 20027), the shadow pass over a light
// view's box buffer, and the shadow command with its panel (sub-window 161).
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The distance a shadow face is moved along its normal; 5.0 at start.
KV_EXPORT extern double ShadowOffset;

KV_EXPORT void bhShadowOffsetGet(double* value);
// No check here: the panels that call it accept only values above 0.
KV_EXPORT void bhShadowOffsetSet(double value);
// The settings record (tag 20027, count 1, the offset) at buffer; *used 2.
// 0; 1 (azerr 1, nothing written, *used 0) with a capacity below 2 words.
KV_EXPORT int32_t bhShadowOffsetSave(int64_t* buffer, int32_t capacity, int32_t* used);
// Walks the settings records (tag, count, count words) of the given words;
// each record 20027 with a count of at least 1 sets the offset, the last
// one winning. The walk ends at a record running past the words.
KV_EXPORT void bhShadowOffsetLoad(const int64_t* records, int32_t words);

// Leaves in the work drawing only shadow figures: for every face of a
// receiving group's elements that faces the light (+z of the box buffer's
// view), the parts other faces hide from the light, lifted off the face by
// the offset; elements wholly in shadow keep their whole figure (several
// elements become one set in black material); everything else goes with
// its owner. The groups' fourth word is the role: 0 none, 1 casts, 2
// receives, other both. 0; 3 work memory; 9999 interrupted; 9990 some
// elements failed and count as wholly in shadow; callee code x 1000 + 4
// store or material change, + 6 delete. Also left in azerr.
KV_EXPORT int32_t bhShadowPass(void);

// The shadow settings panel (sub-window 161). names: rows names of
// nameStride bytes; marks1 the casts marks (column 1), marks2 the receives
// marks (column 2), 1 ○ or 0 ×, read and written; groupName holds the
// proposed name and receives the chosen one (capacity bytes, at most 40
// used, blank-padded; *groupNameLength its length); a name some model group
// has is refused (message 10138). The offset cell sets the shadow offset.
// 0 accepted (*eventCode -1) or left through another window's event (both
// event words kept); 1 cancelled (*eventCode -1); else the callee's azerr x
// 1000 + 4 the sub-window cannot be opened, + 5 a cell cannot be drawn.
KV_EXPORT int32_t BZSSET(const char* names, int32_t nameStride, int32_t* marks2, int32_t* marks1, int32_t rows,
                         char* groupName, int32_t capacity, int32_t* groupNameLength, int32_t* subWindow,
                         int32_t* eventCode);

// The first light of the light table that is switched on (state not 0)
// and parallel (its light element's kind 0): *frame its 12 doubles after
// the element's header (position, then the X, Y and Z axes; Z the way it
// shines), read in the read frame's system. Sets *subWindow 0 and
// *eventCode -1. 0; 1 no such light; 2 its figure cannot be read.
KV_EXPORT int32_t bzFirstParallelLight(double* frame, int32_t* subWindow, int32_t* eventCode);

// The shadow command (403): the shown model layers' shadows cast from the
// first parallel light into a new model group "影"n, one cell a row whose
// figures received shadows, one undoable step "影". 0 made, refused (message
// 36 no model view or layer, 37 no parallel light) or left in the panel; 9999
// interrupted (nothing left, no message); else the failure's code (message
// 10120, nothing left): 21 rows or work database, 23 a figure not written, 24
// the group, 25 a cell, its attributes or a row's projection, 26 memory, or a
// callee's code. Also in azerr.
KV_EXPORT int32_t BZSHYO(int32_t* subWindow, int32_t* eventCode);

KV_END_C

#ifdef __cplusplus
namespace kv::drawgen {

// The row step the shadow command runs per row (bzzct2's form); tests put
// another in (nullptr: bzzct2).
using ShadowRowStep = int32_t (*)(int32_t window, const int32_t* cells, int32_t count, int32_t hidden, int32_t keep3D,
                                  const char* name, int32_t nameLength, int32_t clone, int32_t workDb,
                                  int32_t* rowRecord);
void setShadowRowStep(ShadowRowStep step);
// The writer the copy into the shadow group uses (a7WriteFigure's form);
// nullptr puts a7WriteFigure back.
using ShadowFigureWrite = int32_t (*)(int32_t* figure, double* words, int32_t n, int32_t* position);
void setShadowFigureWrite(ShadowFigureWrite write);
// The shadow stage the command runs (bhShadowPass's form); nullptr puts
// bhShadowPass back.
using ShadowStage = int32_t (*)(void);
void setShadowStage(ShadowStage stage);

}  // namespace kv::drawgen
#endif
