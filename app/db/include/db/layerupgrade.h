// Upgrade steps of older drawings for layers, groups and attributes, run by
// the shell when a drawing is opened (B0LayerVars, arcnv20) and by its
// version loop (b0itoj version 9, arcnv090204 version 11, b0RepairCood
// version 15, b0RepairCompanions version 18). Each works on the current
// database. A step returns non-zero only when it cannot start, so that a
// retry never converts twice; records it must pass over are listed on the
// diagnostic channel.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The six layer and group list variables name plain work records (type 11,
// 4 prefix words, the ids kept).
KV_EXPORT void B0LayerVars(void);
// Attribute item definitions: the set "属性項目" becomes "%&属性項目" and each
// item's name moves from its data words to its name record. 0 (also when
// the variable is missing); 1 (azerr 1) the set cannot be renamed.
KV_EXPORT int32_t arcnv20(void);
// Point-member figures of the groups' cells whose data word 1 is 0 join the
// chain of their group's coordinate-system figure. 0; 1 no memory.
KV_EXPORT int32_t b0itoj(void);
// Members of kind 0 in the attribute sets ("+&...") become attribute
// records (kind 3). 0; 1 no memory or the sets cannot be listed.
KV_EXPORT int32_t arcnv090204(void);
// Every member figure of the groups' cells is re-filed into its group's
// coordinate system. 0; 10 no memory.
KV_EXPORT int32_t b0RepairCood(void);
// Every named set of member type 2 with two or more related records ends
// with exactly one companion "@@" + its name. 0 when nothing was wrong,
// else the last problem noted: 1 a related set without an "@@" name, 2 a
// set that has a companion already, 3 a set not ending with exactly one.
KV_EXPORT int32_t b0RepairCompanions(void);

KV_END_C
