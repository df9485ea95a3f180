// The reading settings: process-wide values that the figure readers and the
// structured store take instead of arguments. Callers save them, set them
// around one read or write and restore them afterwards (nested reads from
// attribute texts see the same settings).
//
//   target system      results come in this CoordSystemId; 0 keeps every
//                      figure in its own system (0 at start)
//   attribute record   attached to every figure the structured store makes
//                      (0 none); the work frame of the moment is remembered
//                      with it
//   attribute mode     -1 raw, 0 levels entered (at start), 1 attributes left
//                      out, 2 display and material attributes left out, 3
//                      those selected by the mask left out
//   attribute mask     kind k (70-99) is bit (k - 71) mod 32 (0 at start)
//   compose mode       composite figures: 0 wrapped in one element, 1 parts
//                      directly (at start), 2 one top-level part a call, 3
//                      as 2 with sets, polyfaces and polyhedra opened
//   no attribute text  1 copies memo and boxed texts without fetching the
//                      texts of the items they name (0 at start)
//   store mode         the figure store's mode word: 2 while the part-group
//                      display shows a program primitive, 3 while it reads
//                      parts from a parts-database slot (0 at start); kept
//                      for the readers of the parts library
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

KV_EXPORT void a7SetReadFrame(int32_t target, int32_t attributeRecord);
KV_EXPORT void a7GetReadFrame(int32_t* target, int32_t* attributeRecord);
// The work frame remembered when the target was set.
KV_EXPORT int32_t a7GetReadWorkFrame(void);
// Values outside -1 to 3 are ignored.
KV_EXPORT void a7SetAttrMode(int32_t mode);
KV_EXPORT void a7GetAttrMode(int32_t* mode);
KV_EXPORT void a7SetAttrMask(int32_t mask);
KV_EXPORT void a7GetAttrMask(int32_t* mask);
// Stored without a range check.
KV_EXPORT void a7SetComposeDirect(int32_t mode);
KV_EXPORT void a7GetComposeDirect(int32_t* mode);
KV_EXPORT void a7SetNoAttrText(int32_t flag);
KV_EXPORT void a7GetStoreMode(int32_t* mode);
KV_EXPORT void a7SetStoreMode(int32_t mode);
KV_EXPORT void a7GetNoAttrText(int32_t* flag);

KV_END_C

#ifdef __cplusplus
namespace kv::db {

// All the settings at once, for the save-set-restore bracket.
struct ReadSettings {
    int32_t target = 0;
    int32_t attributeRecord = 0;
    int32_t workFrame = 0;
    int32_t attrMode = 0;
    int32_t attrMask = 0;
    int32_t composeMode = 1;
    int32_t noAttrText = 0;
    int32_t storeMode = 0;
};
const ReadSettings& readSettings();
void setReadSettings(const ReadSettings& settings);

// Sets some settings for the life of the guard and puts every one back.
class ReadSettingsScope {
public:
    ReadSettingsScope() : saved_(readSettings()) {}
    ~ReadSettingsScope() { setReadSettings(saved_); }
    ReadSettingsScope(const ReadSettingsScope&) = delete;
    ReadSettingsScope& operator=(const ReadSettingsScope&) = delete;

private:
    ReadSettings saved_;
};

}  // namespace kv::db
#endif
