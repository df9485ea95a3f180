// The attribute cache of the current drawing: its item set, the two key
// files that index its item definitions by name and by id (kept per drawing
// in the session's scratch database, never saved) and the last item id given
// out. Statuses are also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Reloads the cache for the current drawing (older catalogues converted
// first). 0; 1 the conversion failed; 0 at once while a reload runs.
KV_EXPORT int32_t arLoadAttrItems(void);
// Makes the current drawing the cache owner, building its key files on its
// first use. 0; 1 no memory for the table, 3 no control-block record, 4 a key
// file cannot be opened, 5 a put was refused: the drawing is then served by
// scans of its item set.
KV_EXPORT int32_t arTablesOpen(void);
// Closes the key files of a drawing: 1 the current one, 0 all (the table is
// freed), else a database id.
KV_EXPORT void arCloseKeyFiles(int32_t database);
// An open drawing continues under another database id.
KV_EXPORT void arRenameCacheOwner(int32_t oldDatabase, int32_t newDatabase);

KV_END_C

#ifdef __cplusplus
#include <array>
#include <functional>

namespace kv::attributes {

inline constexpr int32_t kPanelRows = 1200;

// The one record the attribute command, the attribute panel, the item list
// and the sub-item panel share, reset by every reload (its rows name the
// previous drawing's items). Row k of the panel is (panelOwners[k],
// panelItems[k]): the owner positive for the element's own record, minus
// the record inherited from its part definition.
struct arPanelState {
    int32_t listSelection = 0;   // the item chosen in the item list by a right click
    int32_t occurrence = 0;      // of the current item, 1 the first
    int32_t item = 0;            // the current item, 0 none
    int32_t subSelection = -1;   // 0-based sub-item row, -1 none
    int32_t itemHighlight = 0;   // absolute row + 1 of the item list, 0 none
    int32_t panelHighlight = 0;  // absolute row + 1 of the panel, 0 none
    int32_t subScroll = 0, itemScroll = 0, panelScroll = 0;
    int32_t structOccurrence = 0, structItem = 0, structOwner = 0;
    int32_t subEditable = 0;
    int32_t subCount = 0, subCapacity = 0;
    int32_t itemCount = 0;
    std::array<int32_t, kPanelRows> itemIds{};
    int32_t panelCount = 0;
    std::array<int32_t, kPanelRows> panelOwners{}, panelItems{};
};
arPanelState& panelState();
// Called by every reload after the panel rows were cleared.
void setPanelResetHook(std::function<void()> hook);

// The database that holds the key files: the session's scratch database,
// else the one given here (tests); 0 restores the default.
void setKeyFileDatabase(int32_t database);
// Refuses every key-file open from now on (tests of the scan fallback).
void refuseKeyFiles(bool refuse);
// The cache owner and the key-file ids in use (0: scans).
int32_t cacheOwner();
int32_t nameKeyFile();
int32_t idKeyFile();

}  // namespace kv::attributes
#endif
