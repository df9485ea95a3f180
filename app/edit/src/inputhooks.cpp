// The point-input calls of the pick loop and the edit inputs.
#include "edit/inputhooks.h"

#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "input/driver.h"
#include "window/events.h"

namespace kv::edit {
namespace {

// Keeps one table of input calls that code reads through inputHooks(), and that setInputHooks()
// rebuilds from the real functions before laying the caller's non-null entries over them.
// lastKey() gives the event state's value the plain function shape the table needs.
int32_t lastKey() { return myEventState().value; }

constexpr InputHooks kReal{aqPick,   aqPointSnap,   myEventLButton,    myIsShiftDown,    myIsCtrlDown,
                           lastKey,  bxEventCell,   bxKeyNumberInCell, bxWindowOpenState};
InputHooks gHooks = kReal;

}  // namespace

const InputHooks& inputHooks() { return gHooks; }

// Overrides do not add up between calls: installing only aqPick puts back the real aqPointSnap,
// even if an earlier call had replaced it. Null restores the whole table.
void setInputHooks(const InputHooks* hooks)
{
    gHooks = kReal;
    if (!hooks) return;
    if (hooks->aqPick) gHooks.aqPick = hooks->aqPick;
    if (hooks->aqPointSnap) gHooks.aqPointSnap = hooks->aqPointSnap;
    if (hooks->myEventLButton) gHooks.myEventLButton = hooks->myEventLButton;
    if (hooks->myIsShiftDown) gHooks.myIsShiftDown = hooks->myIsShiftDown;
    if (hooks->myIsCtrlDown) gHooks.myIsCtrlDown = hooks->myIsCtrlDown;
    if (hooks->eventKey) gHooks.eventKey = hooks->eventKey;
    if (hooks->eventCell) gHooks.eventCell = hooks->eventCell;
    if (hooks->keyNumber) gHooks.keyNumber = hooks->keyNumber;
    if (hooks->windowOpenState) gHooks.windowOpenState = hooks->windowOpenState;
}

}  // namespace kv::edit
