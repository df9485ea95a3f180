// Sheet settings records of the session's settings: the one-word records
// 20018, 20019, 20020 and 20028, and record 20042 with the figures of the
// sheet layers of the sheets on screen as an exchange stream.
//
// A settings record is a run of 8-byte words: a header word (low half the
// tag, high half the count of payload words) and its payload words (low
// half first).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Selection of attached elements with their element ("付属物の自動選択").
KV_EXPORT extern int32_t AutoSelectAttachments;
KV_EXPORT extern int32_t OpenGlAccelerated;
// The snap and display switch kept with the session database's header.
KV_EXPORT extern int32_t SnapDisplaySwitch;
// Display-objects mode of view windows; target-window mode of the layer
// toolbar.
KV_EXPORT extern int32_t DisplayObjectsMode;
KV_EXPORT extern int32_t LayerTargetMode;

// The four one-word records; *n := 8 (words needed) always. 0; 1 (azerr 1)
// when room is below 8 (nothing written).
KV_EXPORT int32_t cwsEnvSave(int64_t* records, int32_t room, int32_t* n);
// Takes over the values of the records it knows among n words.
KV_EXPORT void cwsEnvLoad(const int64_t* records, int32_t n);
KV_EXPORT void cwSheetEnvLoad(const int64_t* records, int32_t n);
// Record 20042 of the sheet-layer figures of the sheets shown in a window,
// or nothing (*n 0). 0; 1 (azerr 1) the stream cannot be started in room;
// 2 a figure or the closing pass could not be written; 3 the version or
// mode record could not be written.
KV_EXPORT int32_t cwssav(int64_t* record, int32_t room, int32_t* n);
// Reads every record 20042 among n words into the current drawing, keeping
// the current kind, model group and layer and the snap switch. 0; 2
// (azerr 2) a stream cannot be read.
KV_EXPORT int32_t cwssavTwin(const int64_t* records, int32_t n);

KV_END_C

#ifdef __cplusplus
namespace kv::db {
// The switches above at their start (the library's reset).
void resetSheetSettings();
}  // namespace kv::db
#endif
