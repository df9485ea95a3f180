// The reading settings.
#include "db/readsettings.h"

#include "db/coordsys.h"

namespace kv::db {
// One set for the whole process. readSettings() hands out a reference to it, so a holder sees
// later changes by the setters.
ReadSettings gSettings;

const ReadSettings& readSettings() { return gSettings; }
void setReadSettings(const ReadSettings& settings) { gSettings = settings; }

}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

void a7SetReadFrame(int32_t target, int32_t attributeRecord)
{
    gSettings.target = target;
    gSettings.attributeRecord = attributeRecord;
    // Takes a snapshot of the work frame along with the target. a7GetReadWorkFrame returns that
    // snapshot until this is called again or the whole set is replaced.
    a7GetWorkFrame(&gSettings.workFrame);
}

void a7GetReadFrame(int32_t* target, int32_t* attributeRecord)
{
    *target = gSettings.target;
    *attributeRecord = gSettings.attributeRecord;
}

int32_t a7GetReadWorkFrame(void) { return gSettings.workFrame; }

void a7SetAttrMode(int32_t mode)
{
    // A mode outside -1 to 3 is ignored without a report, so 4 leaves the earlier mode in force.
    // The other setters store what they are given.
    if (mode >= -1 && mode <= 3) gSettings.attrMode = mode;
}
void a7GetAttrMode(int32_t* mode) { *mode = gSettings.attrMode; }
void a7SetAttrMask(int32_t mask) { gSettings.attrMask = mask; }
void a7GetAttrMask(int32_t* mask) { *mask = gSettings.attrMask; }
void a7SetComposeDirect(int32_t mode) { gSettings.composeMode = mode; }
void a7GetComposeDirect(int32_t* mode) { *mode = gSettings.composeMode; }
void a7SetNoAttrText(int32_t flag) { gSettings.noAttrText = flag; }
void a7GetNoAttrText(int32_t* flag) { *flag = gSettings.noAttrText; }
void a7GetStoreMode(int32_t* mode) { *mode = gSettings.storeMode; }
void a7SetStoreMode(int32_t mode) { gSettings.storeMode = mode; }

KV_END_C
