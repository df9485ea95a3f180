// The menus' one reset: every menu table and cached value, the native menus
// and layout records, and the window-layout switches at their start.
#include "hlwaz/libreset.h"
#include "menus/layoutrec.h"
#include "menus/services.h"
#include "menus/winlayout.h"

namespace kv::menus {

void resetLibrary()
{
    bnResetMenuState();
    bnResetLayoutRecords();
    bxResetWinLayout();
}

}  // namespace kv::menus

KV_LIBRARY_RESET(kvmenus, 7, kv::menus::resetLibrary)
