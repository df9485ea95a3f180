// Window display-object registration: filling a view window's element
// index from its cells or stored lists, copying per-cell display modes
// between windows, listing the layer-group cells of a kind and registering
// given cell entries in windows. Cell entries are 5 ints: cell, relation 4,
// flag word (bits 1, 2, 4, 8), float depth, sub-index number.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Fills window n's element index and builds its display lists. 0; azerr 10
// no work memory, 2 the model cells cannot be listed, 3 entries not
// entered, 4 a display entry not set up, 7 a batch not sorted. Display
// lists that cannot be built are listed on the diagnostic channel and kept.
KV_EXPORT int32_t B0SKHJ(int32_t n);
// Copies the per-cell display modes of the source window to the targets.
KV_EXPORT void b0whrs(int32_t source, const int32_t* targets, int32_t count);
// Every existing cell of the kind (0: the current kind), layers by groups.
// 0; 1 more than capacity (the first ones filled), 2 a list read short, 10.
KV_EXPORT int32_t B0XLGLA(int32_t kind, int32_t* out, int32_t capacity, int32_t* count);
KV_EXPORT int32_t b0ListModelCells(int32_t* out, int32_t capacity, int32_t* count);
// Registers the cells of the entries in each window. 0; azerr 10, 9 a
// display entry not set up, 3 a batch not sorted, 9999 interrupted.
KV_EXPORT int32_t b0hgu2(const int32_t* windows, int32_t nWindows, const int32_t* entries, int32_t nEntries);
// The display mode 0-7 of a flag word, and the flag bits of a mode.
KV_EXPORT int32_t b0CellDispMode(int32_t flags);
KV_EXPORT int32_t b0CellDispFlags(int32_t mode);
// Settings: the new-window display scope (1 all model cells, 2 none, other
// the current cell only; 1 at start) and the layer display scope (bit 0
// "ALL"; 1 at start).
KV_EXPORT void b0SetNewWinScope(int32_t value);
KV_EXPORT int32_t b0GetNewWinScope(void);
KV_EXPORT void b0SetLayerDispScope(int32_t value);
KV_EXPORT int32_t b0GetLayerDispScope(void);
// Sets (on 1) or clears the mark 0x80 of the record in sub-index ks of an
// element index, unjournaled; a record the sub-index lacks is made marked.
// 0; the model display's status when it cannot be written.
KV_EXPORT int32_t aoIdxSetMark(int32_t ks, int32_t record, int32_t on);

KV_END_C

#ifdef __cplusplus
#include <array>

namespace kv::edit {
// The flag bits of each per-cell display mode.
inline constexpr std::array<int32_t, 8> kModeFlags = {0, 2, 1 | 2 | 4, 8, 2 | 8, 1 | 2 | 4 | 8, 2 | 4, 2 | 4 | 8};
}  // namespace kv::edit
#endif
