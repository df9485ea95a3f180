// The JWW import command: a JWW drawing read into the model (groups, layers
// and figures, blocks as parts, elevations raised) or into the current
// sheet, as one undoable step.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "jww/heights.h"

KV_BEGIN_C

// Reads a JWW file into the current drawing as the undo step "JWW入力"
// (length > 0: that many bytes of name; < 0: up to its NUL; 0: the user
// picks the file). 0 done or the dialog cancelled; 12 on failure (also in
// azerr), the drawing as it was.
KV_EXPORT int32_t BJWIMPJW(const char* name, int32_t length);
// The points of a record of a "#lh" layer as height points of its layer key
// with the heights h1, h2 ((h + oz) x levelFactor), one per place within
// 0.1 squared. 0; 1 the table would pass 20000 points (message shown).
KV_EXPORT int32_t bjwLevelPoints(const unsigned char* record, int32_t kind, int32_t subKind, int32_t layerKey,
                                 double h1, double h2, double scale, double levelFactor, const double* offset,
                                 HeightPointTable* heights);
// The ends of a line (6 doubles) in order: smaller x first, at equal x
// smaller y first.
KV_EXPORT void bjwPointOrder(double* line);

KV_END_C
