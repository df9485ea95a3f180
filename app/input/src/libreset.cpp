// The point input's one reset: every state of the driver, the core loop,
// the height constraint, the pick, the snap search, the trace and the
// feedback back to its start-of-run values, and the key-in, guide and pick
// seams on the real routines (tests).
#include "hlwaz/libreset.h"
#include "input/driver.h"
#include "input/guidehooks.h"
#include "input/keyinhooks.h"
#include "input/pickhooks.h"
#include "internal.h"

namespace kv::input {
void resetLibrary()
{
    resetCore();
    resetDriver();
    resetFeedback();
    resetHeight();
    resetPick();
    resetSnap();
    resetTrace();
    resetServicesState();
    resetCoordKeyIn();
    resetCoordBar();
    resetKeypad();
    resetGuides();
    resetInterference();
    resetMemberPick();
    aqSetInputServices(nullptr);
    setKeyInHooks(nullptr);
    setGuideHooks(nullptr);
    setPickHooks(nullptr);
}
}  // namespace kv::input

KV_LIBRARY_RESET(kvinput, 9, kv::input::resetLibrary)
