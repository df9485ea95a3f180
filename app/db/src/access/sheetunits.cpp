// Sheet units: full-scale or paper-size sheet contents.
#include "db/sheetunits.h"

#include "db/services.h"
#include "access_internal.h"

extern "C" {

int32_t SheetUnitMode = 1;

int32_t cwSetSheetUnits(int32_t a)
{
    if (a != 0 && a != 1) return 1;
    SheetUnitMode = a;
    // The mode is stored in any case; the window defaults change only while slot 1 holds the
    // active database.
    const int32_t slotDb = kv::db::serviceSlotDatabase(1);
    if (slotDb != 0 && slotDb == kv::db::activeDatabase()) {
        const double scale = a == 1 ? 100.0 : 1.0;
        // Mode 1 gives the box -1000, -1000, 41000, 30000 and the step argument 1000; mode 0 gives
        // -10, -10, 410, 300 and 10.
        const double box[4] = {-10 * scale, -10 * scale, 410 * scale, 300 * scale};
        kv::db::serviceSetSheetWindowDefaults(box, 10 * scale);
    }
    return 0;
}

int32_t cwGetSheetUnits(void) { return SheetUnitMode; }

}  // extern "C"
