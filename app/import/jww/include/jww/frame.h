// The frame every CAD importer shares: its interactive switch, the SXF
// importer's typed switches, the target kind of an import and the free
// numbered prefixes an import names its groups, classes and sheet layers
// with.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

// The importers, as indexes of the per-importer values below.
enum BjImporter : int32_t { kBjJwc = 0, kBjJww = 1, kBjMpx = 2, kBjGds = 3, kBjPly = 4, kBjImporters = 5 };

KV_BEGIN_C

// Interactive switches: 1 at start (option dialog and messages), never saved.
KV_EXPORT void bjcInteractiveGet(int32_t* on);
KV_EXPORT void bjcInteractiveSet(int32_t on);
KV_EXPORT void bjwInteractiveGet(int32_t* on);
KV_EXPORT void bjwInteractiveSet(int32_t on);
KV_EXPORT void bjmInteractiveGet(int32_t* on);
KV_EXPORT void bjmInteractiveSet(int32_t on);
KV_EXPORT void blInteractiveGet(int32_t* on);
KV_EXPORT void blInteractiveSet(int32_t on);
KV_EXPORT void blpInteractiveGet(int32_t* on);
KV_EXPORT void blpInteractiveSet(int32_t on);
// The switch of an importer (BjImporter); 0 for another index.
KV_EXPORT int32_t bjInteractive(int32_t importer);

// The SXF importer's typed switches (types 0, 1, 3, 4, 5, 11, 12, 13, 14),
// the only store of them (the SXF importer reads and writes them here): 0,
// or 1 for another type or a null value (nothing read or written).
KV_EXPORT int32_t bkOptionGet(int32_t type, int32_t* value);
KV_EXPORT int32_t bkOptionSet(int32_t type, int32_t value);
// The typed switches back to their start values (the SXF importer's reset).
KV_EXPORT void bkOptionReset(void);

// 1 (the current sheet) when the current view window is a sheet window, 3
// (the model) for any other window or none.
KV_EXPORT int32_t bjTargetKind(void);
// The target kind an importer's finder reads (3 at start).
KV_EXPORT void bjSetImportTarget(int32_t importer, int32_t kind);
KV_EXPORT int32_t bjImportTarget(int32_t importer);

// The importer's two prefix fields (40 bytes and a NUL each): the model
// group or parts-class name, and the sheet-layer prefix. Null for another
// index.
KV_EXPORT char* bjModelPrefix(int32_t importer);
KV_EXPORT char* bjSheetPrefix(int32_t importer);
// The parts class a GDSII import remembers between imports; blclr1 forgets it.
KV_EXPORT int32_t* blGdsClass(void);

// Free-prefix finders: the lowest free number for the importer's target
// kind into its prefix fields. 0; 14 when a list's work buffer is refused or
// no number up to 99999 is free.
KV_EXPORT int32_t bjclr1(void);
KV_EXPORT int32_t bjwclr1(void);
KV_EXPORT int32_t bjmclr1(void);
KV_EXPORT int32_t blclr1(void);
KV_EXPORT int32_t blpclr1(void);

KV_END_C

namespace kv::jww {
// Where an importer's message goes: a message box while its switch is 1,
// the log otherwise. Tests install a sink that sees every message (null:
// back to the program's way).
using MessageSink = void (*)(const char* text);
void setMessageSink(MessageSink sink);
void report(int32_t importer, const char* text);
// A message of the catalogue: its number and value shown from the catalogue
// while the importer's switch is 1 (traced as "message ROUTINE N V"), its
// text logged otherwise; the sink gets the text.
void report(int32_t importer, const char* routine, int32_t number, int32_t value, const char* text);
// The messages reported since the program started: an importer that fails
// tells why when none was reported on the way.
int32_t reportCount();
}  // namespace kv::jww
