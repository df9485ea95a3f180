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
#include <functional>

namespace kv::attributes {

// The rows of the attribute panel and the item list, reset by every reload
// (their rows name the previous drawing's items).
struct arPanelState {
    int32_t panelRows = 0, panelTop = 0, itemRows = 0, itemTop = 0;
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
