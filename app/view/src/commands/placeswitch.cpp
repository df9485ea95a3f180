// The placement switches of the view windows.
//
// Invariants
//  - Each switch holds 0 or 1.
#include "view/placeswitch.h"

extern "C" {

int32_t ViewNavOff = 0;
int32_t ViewPlaceFlag = 0;

int32_t awSetNavOff(int32_t on)
{
    const int32_t before = ViewNavOff;
    ViewNavOff = on != 0 ? 1 : 0;
    return before;
}

int32_t awSetPlaceFlag(int32_t on)
{
    const int32_t before = ViewPlaceFlag;
    ViewPlaceFlag = on != 0 ? 1 : 0;
    return before;
}

int32_t awGetPlaceFlag(void) { return ViewPlaceFlag; }

}  // extern "C"
