// The sub-item panel, sub-window 59: the sub-items of one structure entry
// with their values, edited (sub-items added and deleted, sub-values keyed
// in) for the attribute command or offered as a chooser to the pickers.
// Statuses are also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Opens the panel on the structure entry (owner negative: inherited, read
// only); mode 1 places it beside the last mouse event. A shown panel keeps
// its place and editable flag. 0; 3 it cannot be moved; 4 it cannot be
// opened; else arSubFill's status.
KV_EXPORT int32_t arSubOpen(int32_t mode, int32_t editable, int32_t owner, int32_t item, int32_t occurrence);
// 0 loads the sub-items and the value, 1 reloads the sizes and the value,
// 2 redraws. 0; 1 no memory; 3 a read failed; 4 the value does not add up
// to the structure's sizes (drawn without values).
KV_EXPORT int32_t arSubFill(int32_t mode);
// Selects the 1-based sub-item when its row is visible.
KV_EXPORT void arSubSelect(int32_t number);
// One event: 0 go on (*chosen the 1-based sub-item a chooser's press
// took, else 0); -1 editing ends, the event consumed; -2 the event is
// another window's; 1 no memory; 3 a read or write failed; 4 the value
// does not add up.
KV_EXPORT int32_t arSubEvent(int32_t window, int32_t event, double* point, int32_t* keys, int32_t capacity,
                             int32_t* chosen);
// Closes the panel and frees its lists.
KV_EXPORT void arSubClose(void);
// Runs the panel in edit mode on the entry until it ends (*window, *event
// the event that ended it; -1 consumed). 0; 2 no owner; else the failure
// of what it called.
KV_EXPORT int32_t arSubEdit(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                            int32_t item, int32_t occurrence, int32_t owner);

KV_END_C

#ifdef __cplusplus
#include <vector>
namespace kv::attributes {
inline constexpr int32_t kSubWindow = 59;
// The panel's sub-item numbers, value offsets and value bytes (tests).
struct SubPanelLists {
    std::vector<int32_t> numbers, offsets;
    std::vector<unsigned char> value;
    int32_t style = 1;  // 2 read only
    bool damaged = false;
};
const SubPanelLists& subPanelLists();
// The size the dialog offers for a new text sub-item (16 at start).
int32_t& subTextSize();
}  // namespace kv::attributes
#endif
