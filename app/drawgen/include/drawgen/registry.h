// The drawing registry: generated drawings found by name through a root
// record "図面ルート" (the value of the named variable "ZUMEN   " of record 1)
// and a key file of 11-word entries (the 40-byte blank-padded name, then
// the drawing record), its control block the root's relation-6 record.
// Opened on first use and kept open until the drawing is closed.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The one registry of the program: key file id (0 closed), root record (0
// not found yet), the drawing slot it was set up for (0 none) and the
// database id last taken from that slot.
struct BzRegistryState {
    int32_t keyFile;
    int32_t root;
    int32_t slot;
    int32_t database;
};
KV_EXPORT struct BzRegistryState bzRegistryState(void);

// Opens the registry in the current drawing; 0, or 2 (azerr 2) when the key
// file cannot be opened, the registry then closed.
KV_EXPORT int32_t bzRegistryOpen(void);
// Opens the registry only when the drawing already holds one (0 either way
// unless an existing one cannot be opened): opening a drawing never changes it.
KV_EXPORT int32_t bzRegistryOpenExisting(void);
// The root record, found under "ZUMEN   " or made there (type 2); 0 in
// *root when it cannot be made.
KV_EXPORT void bzRegistryRoot(int32_t* root);
// Closes the key file when open and forgets everything.
KV_EXPORT void bzRegistryClose(void);
// Opens the key file whose control block is the record related to root
// through relation (made and linked back through backRelation, the file
// created, when there is none); 0, or 2.
KV_EXPORT int32_t bzOpenKeyFile(int32_t root, int32_t* keyFile, int32_t relation, int32_t backRelation,
                                int32_t keyWords, int32_t entryWords, int32_t nodeWords);
// The drawing registered under name (cut or blank-padded to 40 bytes) in
// *drawing (0 unknown); 0, 1 no registry, 2 another key-file error.
KV_EXPORT int32_t bzFindDrawing(const char* name, int32_t length, int32_t* drawing);
// The open key file and its database; 0, or 1 (both 0) when it is closed.
KV_EXPORT int32_t bzRegistryKeyFile(int32_t* keyFile, int32_t* database);

KV_END_C
