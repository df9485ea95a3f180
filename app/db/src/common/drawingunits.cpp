// The drawing-units switch.
#include "db/drawingunits.h"

int32_t dbDrawingUnitsFlag = 1;
