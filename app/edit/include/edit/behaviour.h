// Layer behaviour programs: small command-language programs a layer
// carries, one per notice type, that say how its elements relink and colour
// when a notice or the creation command runs them.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

enum { kBehaviourAreaWords = 500, kBehaviourTypes = 10 };

// The compiled program of each notice type in the behaviour area: 1-based
// (start, end) word positions, (0, 0) none.
typedef struct BehaviourProgramTableState {
    int32_t pairs[kBehaviourTypes][2];
} BehaviourProgramTableState;
KV_EXPORT extern BehaviourProgramTableState BehaviourProgramTable;

// Makes the table describe the layer's programs (layer < 1: cleared).
KV_EXPORT void b0BehaviourLoad(int32_t layer);
// The records named by one text of a behaviour command (length < 0: up to
// the NUL): model layers of that class name, or with a leading "@@" their
// element sets. Appended to out. 0; 1 (azerr 1) out is full.
KV_EXPORT int32_t b0KindSetsByName(const char* text, int32_t length, int32_t* out, int32_t capacity, int32_t* count);
KV_EXPORT int32_t b0LayersByKey(const char* text, int32_t length, int32_t* out, int32_t capacity, int32_t* count);
// Clears the cached field 3 of the elements' member figures.
KV_EXPORT void b0FigCacheReset(const int32_t* elements, int32_t count);
// The program area's code words (the loaded programs).
KV_EXPORT const int32_t* b0BehaviourArea(void);

KV_END_C

#ifdef __cplusplus
namespace kv::edit {
// How many times programs were loaded (not taken from the cache), for tests.
int32_t behaviourLoadsForTest();
void resetBehaviour();
}  // namespace kv::edit
#endif
