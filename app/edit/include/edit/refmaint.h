// Figure-reference upkeep after copies, moves and modifications, its
// switch, and the item types of attribute items.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Keeps the figure references (codes 146, 10146) of and to the changed
// elements valid: mode 0 (a translation, transform = 3 doubles) moves the
// ends that sit on a moved element, any other mode turns the references
// into plain figures and drops their 43/42 links. The referring elements
// updated in place go into out (*n, at most capacity). 0; 1 out is full, 2 a
// reference of the wrong shape, 3 a reference cannot be read or rewritten,
// 10 no work memory. Nothing while the switch is 0.
KV_EXPORT int32_t b0cesmnt(int32_t mode, const double* transform, const int32_t* keys, int32_t count, int32_t* out,
                           int32_t capacity, int32_t* n);
// The upkeep switch (1 at start).
KV_EXPORT int32_t b0cesmntGet(void);
KV_EXPORT void b0cesmntSet(int32_t value);
KV_EXPORT int32_t b0GetRefMaint(void);
KV_EXPORT void b0SetRefMaint(int32_t value);
// The type of an attribute item (1 integer, 4 text, 18-20 computed, 0 none):
// built in for 49001-49030, word 2 of the item's definition below. 0.
KV_EXPORT int32_t arItemTypeGet(int32_t item, int32_t* type);

KV_END_C

#ifdef __cplusplus
#include <array>

namespace kv::edit {
// The built-in item types of 49001-49030.
inline constexpr std::array<int32_t, 30> kBuiltinItemTypes = {4, 0, 4, 4, 4, 4, 1, 1, 1, 1, 0, 0, 0, 0, 0,
                                                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
inline constexpr int32_t kFirstBuiltinItem = 49001;
}  // namespace kv::edit
#endif
