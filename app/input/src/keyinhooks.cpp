// The driver's seam to the offset keypad and the coordinate key-in.
#include "input/keyinhooks.h"

#include "hlwaz/latebound.h"
#include "input/coordkeyin.h"
#include "input/keypad.h"
#include "view/planeinput.h"

namespace kv::input {
namespace {

int32_t keypadOn()
{
    int32_t on = 0;
    bwGetGuideTrack(&on);
    return on;
}

const InputKeyInHooks kRealKeyIn = {keypadOn, aqKeypadShown, aqKeypadEvent, aqKeypadClose, aqKeypadTakeResult, aqspnt};
InputKeyInHooks gKeyIn = kRealKeyIn;

}  // namespace

const InputKeyInHooks& keyInHooks() { return gKeyIn; }

void setKeyInHooks(const InputKeyInHooks* hooks) { kv::lateInstall(gKeyIn, hooks, kRealKeyIn); }

}  // namespace kv::input
